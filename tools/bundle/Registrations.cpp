// Every component type a template may name. The game registers the same types at start-up; a type
// that is missing here makes the bundle tool reject templates that use it.
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Renderer.h"
#include "tools/bundle/BundleTool.h"

namespace BundleTool {

void RegisterContentComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::RegisterRenderComponents();
    Engine::RegisterPhysicsComponents();
}

}  // namespace BundleTool
