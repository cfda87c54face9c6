// A screen: loads its interface template from a bundle the first time it is opened, puts the copy
// under the canvas's "UILayer" (or the parent it was given), and announces "view.open" on itself
// each time it becomes visible. Subclasses find their children and wire their buttons in OnLoaded.
//
//   auto view = std::make_unique<BaseView>("prefabs/ui/scene/mapview", "MapView");
//   view->Bind(ViewEvent::VIEW_OPEN, EventObjectHandler::Make(this, &Owner::OnOpen));
//   view->Open();  // loads; "view.open" follows in a later frame
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "game/core/EventObject.h"

namespace Game::Resources {
class ResourceLoader;
}

namespace Game::Screens {

class BaseView : public Core::EventObject {
public:
    /// prefabPath: the template's bundle; viewName: its asset name, also the copy's node name.
    /// parent: where the copy goes; the canvas's UI layer when none is given.
    BaseView(std::string prefabPath, std::string viewName);
    BaseView(std::string prefabPath, std::string viewName, Engine::Node* parent);
    ~BaseView() override;

    Engine::Handle<Engine::Node> prefab;     ///< the copy of the template; empty until loaded
    Engine::Handle<Engine::Node> transform;  ///< the copy's root node (the same node)
    Engine::Handle<Engine::Node> parent;     ///< where the copy is put
    std::string prefabPath;                  ///< bundle of the template
    std::string viewName;                    ///< asset name in the bundle and the copy's name
    bool isLoad = false;                     ///< the template is being loaded
    bool isInitComplete = false;             ///< the copy exists and OnLoaded has run
    bool loadFailed = false;                 ///< the last load gave no template

    /// Drops every handler bound on the view, then Close(true).
    void Destroy() override;
    /// Shows the view: loads it the first time (a second call while loading does nothing), else
    /// activates it and announces "view.open" at once.
    virtual void Open();
    /// Hides the view (nothing when it is hidden already), or with isDestroy destroys its copy and
    /// forgets it, even when hidden.
    virtual void Close(bool isDestroy);
    /// Starts loading the template.
    virtual void Load();
    /// Activates the copy and puts the view last in the interface's list of views.
    virtual void ActiveView();
    /// Finds the children and wires the buttons; empty here.
    virtual void OnLoaded() {}
    /// Whether the shown view takes touches (open, and nothing of its own blocking them).
    virtual bool AcceptsTouches() const { return IsOpen(); }
    /// Whether the view draws above every other view (the loading screen).
    virtual bool AlwaysOnTop() const { return false; }

    /// The copy exists and is active.
    bool IsOpen() const;
    /// The copy exists and OnLoaded has run.
    bool IsInitComplete() const { return prefab && isInitComplete; }
    /// The descendant of the copy at the slash path name, or nullptr (logged through Trace).
    Engine::Node* GetChild(const std::string& name) const;

    /// A token that dies with the view: routines that outlive a frame hold it weakly and stop once
    /// it is gone, whatever happened to the copy.
    std::weak_ptr<void> AliveToken() const { return alive; }
    /// A pointer-event callback that runs f only while this view exists: the copy's buttons may be
    /// reached after the view has gone (its copy is freed at the end of the frame).
    std::function<void(Engine::PointerEventData&)> Guard(std::function<void()> f) const {
        return [token = AliveToken(), f = std::move(f)](Engine::PointerEventData&) {
            if (!token.expired()) f();
        };
    }

protected:
    void OnLoadComplete(Core::BaseEvent& evt);
    void OnLoadError(Core::BaseEvent& evt);
    void DropLoader();

    std::shared_ptr<Resources::ResourceLoader> loader;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    bool parentGiven = false;
};

}  // namespace Game::Screens
