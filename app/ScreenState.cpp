/*
 * Gathers what the scenario runner needs to know about the shown screen, reading everything
 * through the client's scene controller. Current fills a SceneDumpState in stages: screen and
 * loading flag, open views, then items and drawer if the screen is a place. Ready and
 * ResolveInterfacePath answer the runner's other two questions, whether it may go on and where an
 * interface node lies. Nothing is cached, so each call reflects the game at that moment, and every
 * position is given in top-left pixels.
 */
#include "app/ScreenState.h"

#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Client.h"
#include "game/scene/Scene.h"
#include "game/scene/StorageBox.h"
#include "game/screens/SceneController.h"
#include "game/screens/UIManager.h"

namespace App {

namespace {

// Null while there is no client, while it has no controller, or when its controller is of another
// type. Callers treat all three alike.
Game::Screens::SceneController* Controller() {
    auto* client = Game::Core::Client::Instance();
    return client ? dynamic_cast<Game::Screens::SceneController*>(client->SceneClr()) : nullptr;
}

float ScreenHeight() {
    if (Engine::Camera* c = Engine::Camera::Main()) return c->ScreenSize().y;
    if (Engine::Platform* p = Engine::GetPlatform()) return float(p->ScreenHeight());
    return 720;
}

// The drawer's open/close button: its node is renamed "Open" or "Close" as the drawer opens and shuts.
Engine::Node* FindDrawerButton(Engine::Node* node) {
    // Depth first, testing a node before its children, so the first match in child order is
    // returned.
    if (!node) return nullptr;
    if (node->Name() == "Open" || node->Name() == "Close") return node;
    for (Engine::Node* c : node->Children())
        if (Engine::Node* found = FindDrawerButton(c)) return found;
    return nullptr;
}

}  // namespace

SceneDumpState ScreenState::Current() {
    SceneDumpState st;
    Game::Screens::SceneController* clr = Controller();
    if (!clr) {
        st.loading = true;  // still starting: the start screen is on its way
        return st;
    }
    st.screen = Game::Screens::SceneTypeName(clr->sceneType);
    st.loading = clr->IsLoading();
    if (Game::Screens::UIManager::HasInstance())
        for (const Game::Screens::BaseView* view : Game::Screens::UIManager::Instance().views)
            if (view && view->IsOpen()) st.views.push_back(view->viewName);
    // The scene is asked for only past this point; on any other screen the items stay empty and
    // the drawer unset.
    if (!Game::Screens::IsPlace(clr->sceneType)) return st;
    Game::Scene::Scene& scene = Game::Scene::Scene::Instance();
    st.items = scene.LiveItems();
    if (auto* box = scene.storageBox.get()) {
        SceneDumpState::Drawer drawer;
        drawer.open = box->isOpen;
        Engine::Node* button = FindDrawerButton(box->storageBox.Get());
        // Without a named button the drawer's own node supplies the position. If that is missing
        // as well, the button stays at its default while the open flag is still reported.
        if (!button) button = box->storageBox.Get();
        if (button) {
            Engine::Vec3 world = button->Position();
            Engine::Vec2 lowerLeft{world.x, world.y};
            if (Engine::Camera* cam = Engine::Camera::Main()) {
                Engine::Vec3 s = cam->WorldToScreen(world);
                lowerLeft = {s.x, s.y};
            }
            drawer.button = {lowerLeft.x, ScreenHeight() - lowerLeft.y};
        }
        st.drawer = drawer;
    }
    return st;
}

bool ScreenState::Ready() {
    Game::Screens::SceneController* clr = Controller();
    return clr && clr->IsReady();
}

std::optional<Engine::Vec2> ScreenState::ResolveInterfacePath(const std::string& name) {
    if (name.size() < 2 || name[0] != '/') return std::nullopt;
    Engine::World* world = Engine::World::Current();
    Engine::Node* layer = world ? world->Find("Canvas/UILayer") : nullptr;
    // The slash is cut off: "/MapView/Area" is looked up as "MapView/Area" below the layer. A bare
    // "/" was refused above, so the path is not empty here.
    Engine::Node* node = layer ? layer->Find(std::string_view(name).substr(1)) : nullptr;
    if (!node || !node->ActiveInHierarchy()) return std::nullopt;
    Engine::Rect r;
    if (!Engine::RectTransform::ScreenRect(node, r)) return std::nullopt;
    // The rectangle's y counts from the bottom. With y 100, height 40 and a screen 720 high, the
    // centre is 120 from the bottom and 600 from the top.
    return Engine::Vec2{r.x + r.width / 2, ScreenHeight() - (r.y + r.height / 2)};
}

}  // namespace App
