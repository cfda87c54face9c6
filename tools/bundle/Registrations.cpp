// Every component type a template may name: the engine's and the game's. The game registers the same
// types at start-up; a type missing here makes the bundle tool reject the templates that use it.
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiComponents.h"
#include "game/components/MotionComponents.h"
#include "tools/bundle/BundleTool.h"

namespace BundleTool {

void RegisterContentComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::RegisterRenderComponents();
    Engine::RegisterPhysicsComponents();
    Engine::RegisterUiComponents();
    Engine::RegisterAudioComponents();
    Game::Components::RegisterMotionComponents();
}

}  // namespace BundleTool
