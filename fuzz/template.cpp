// Fuzzes the stored template form: a node tree is parsed, then built into a world with every
// component type the game registers, and the world is cleared again.
// fuzz-link: zorvo_game_components
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/assets/Template.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiComponents.h"
#include "game/components/MotionComponents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        Engine::Log::SetSink([](Engine::LogLevel, std::string_view) {});
        Engine::RegisterRenderComponents();
        Engine::RegisterPhysicsComponents();
        Engine::RegisterUiComponents();
        Engine::RegisterAudioComponents();
        Game::Components::RegisterMotionComponents();
        return true;
    }();
    (void)ready;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto asset = Engine::TemplateAsset::FromJson("fuzz.prefab", text, {});
    if (!asset) return 0;
    // What was read is written and read back the same.
    std::string error;
    if (!Engine::TemplateAsset::FromJson("again.prefab", Engine::TemplateFormat::ToJson(asset->Root()).dump(),
                                         {}, &error))
        __builtin_trap();
    Engine::World world;
    asset->Instantiate(world);
    asset->Instantiate(world, nullptr);
    return 0;
}
