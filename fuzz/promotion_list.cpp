// Fuzzes the promotion service's index (the JSON naming the icon, its link and its place) and the
// version and position texts read beside it.
// fuzz-link: zorvo_game_screens
// fuzz-options: -use_value_profile=1
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/screens/PromotionDownload.h"

using Game::Screens::PromotionDownload;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto index = PromotionDownload::ParseIndex(text, error);
    if (!index && error.empty()) __builtin_trap();
    PromotionDownload::MinorVersion(text);
    PromotionDownload::ParsePos(text);
    return 0;
}
