// The interface: the canvas of the main scene, its "UILayer" (where screens go) and "UICamera", the
// event system, and the list of shown screens (the one shown last at the end). It also keeps the
// screen that draws above all others (the loading screen) as the last child of the UI layer.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"
#include "game/core/EventObject.h"

namespace Game::Screens {

class BaseView;

class UIManager : public Core::Singleton<UIManager> {
public:
    UIManager();

    Engine::Handle<Engine::Node> canvas;            ///< the main scene's "Canvas"
    Engine::Handle<Engine::Node> uiLayer;           ///< its child "UILayer": where screens go
    Engine::Handle<Engine::Node> uiCamera;          ///< its child "UICamera"
    Engine::Handle<Engine::EventSystem> evtSystem;  ///< the event system of "EventSystem"
    std::vector<BaseView*> views;                   ///< shown screens, the one shown last at the end
    std::vector<Engine::RaycastResult> resultList;  ///< scratch of the last hit test

    /// The UI layer (found again when the scene was rebuilt), or nullptr without a canvas.
    Engine::Node* UILayer();

    /// Moves view to the end of views.
    void AddView(BaseView* view);
    void RemoveView(BaseView* view);
    /// Called when a view hides or goes: the remaining views keep their draw order.
    void CloseView(BaseView* view);

    /// Interface graphics under a screen point (pixels, lower-left origin), top-most first.
    const std::vector<Engine::RaycastResult>& GetRaycastObjects(Engine::Vec2 position);
    bool IsPointerOverUI(Engine::Vec2 position);

private:
    void FindSceneObjects();
    void KeepTopViewsLast();
};

}  // namespace Game::Screens
