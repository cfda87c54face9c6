// Fuzzes opening a bundle file and loading everything in it: its table, each asset's stored bytes
// (compressed or not, checked by CRC), templates, sprite atlases (description and picture), fonts and
// the bundle manifest, whose dependencies are then followed.
// fuzz-link: zorvo_engine
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"

using namespace Engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        Log::SetSink([](LogLevel, std::string_view) {});
        return "/tmp/zorvo_fuzz_bundle_" + std::to_string(getpid()) + ".bundle";
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    auto bundle = AssetBundle::LoadFromFile(path);
    if (bundle) {
        for (AssetKind kind : {AssetKind::Manifest, AssetKind::SpriteAtlas, AssetKind::Template,
                               AssetKind::Font, AssetKind::Bytes}) {
            for (const auto& asset : bundle->LoadAllAssets(kind)) {
                if (auto manifest = std::dynamic_pointer_cast<AssetBundleManifest>(asset)) {
                    std::string error;
                    auto again = AssetBundleManifest::Parse(manifest->ToJson(), error);
                    if (!again) __builtin_trap();  // what it wrote it must read back
                    for (const auto& name : bundle->GetAllAssetNames()) manifest->GetAllDependencies(name);
                    manifest->GetAllDependencies(bundle->Name());
                } else if (auto font = std::dynamic_pointer_cast<FontAsset>(asset)) {
                    Font::FromBytes(font->Bytes(), 0, font->FileName());
                }
            }
        }
        bundle->Unload(true);
    }
    AssetBundle::UnloadUnusedAssets();
    return 0;
}
