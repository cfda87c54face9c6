// Fuzzes the catalogue readers: the game's parser of "item.bytes" and "compose.bytes" (the input is
// one file, its first byte choosing which), and the compiler's reader of the readable source.
// fuzz-link: zorvo_game_data
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "game/data/CatalogueSource.h"
#include "game/data/ConfigManager.h"
#include "game/data/SceneModel.h"

using namespace Game::Data;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        Engine::Log::SetSink([](Engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    switch (data[0] % 3) {
        case 0:
            ConfigManager::ParseFile({"item", bytes});
            // Lookups over whatever was read.
            SceneModel::Instance().GetItemDataByShoesId(0);
            break;
        case 1:
            ConfigManager::ParseFile({"compose", bytes});
            SceneModel::Instance().GetComposeData(0);
            break;
        default: {
            nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
            if (doc.is_discarded()) return 0;
            Catalogue c;
            try {
                CatalogueSource::Add(c, doc, "fuzz");
                CatalogueSource::Validate(c);
                CatalogueSource::ItemBytes(c.items);
                CatalogueSource::ComposeBytes(c.compose);
            } catch (const CatalogueSourceError&) {
            }
            break;
        }
    }
    return 0;
}
