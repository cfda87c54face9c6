#include "game/screens/UIManager.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/screens/BaseView.h"

namespace Game::Screens {

UIManager::UIManager() {
    FindSceneObjects();
}

void UIManager::FindSceneObjects() {
    Engine::World* world = Engine::World::Current();
    if (!world) return;
    // The canvas root is laid out in canvas space whatever its node's offset: its anchored position
    // of (-20, 5) in the main scene's layout has nothing to move here.
    canvas = world->FindRoot("Canvas");
    uiLayer = canvas ? canvas->FindChild("UILayer") : nullptr;
    uiCamera = canvas ? canvas->FindChild("UICamera") : nullptr;
    Engine::Node* es = world->FindRoot("EventSystem");
    evtSystem = es ? es->GetComponent<Engine::EventSystem>() : nullptr;
}

Engine::Node* UIManager::UILayer() {
    // Tests and tools rebuild the main scene; the handles then read as empty and are found again.
    if (!uiLayer) FindSceneObjects();
    return uiLayer.Get();
}

void UIManager::AddView(BaseView* view) {
    RemoveView(view);
    views.push_back(view);
    KeepTopViewsLast();
}

void UIManager::RemoveView(BaseView* view) {
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

void UIManager::CloseView(BaseView*) {
    KeepTopViewsLast();
}

void UIManager::KeepTopViewsLast() {
    // Screens are drawn in child order under the UI layer; a screen opened behind the loading screen
    // would otherwise cover it while it is still opaque.
    for (BaseView* v : views) {
        if (!v->AlwaysOnTop()) continue;
        Engine::Node* node = v->prefab.Get();
        if (node && node->Parent()) node->SetAsLastSibling();
    }
}

const std::vector<Engine::RaycastResult>& UIManager::GetRaycastObjects(Engine::Vec2 position) {
    resultList = Engine::EventSystem::RaycastAll(position);
    return resultList;
}

bool UIManager::IsPointerOverUI(Engine::Vec2 position) {
    return !GetRaycastObjects(position).empty();
}

}  // namespace Game::Screens
