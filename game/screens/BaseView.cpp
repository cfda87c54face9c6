#include "game/screens/BaseView.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/ClientConfig.h"
#include "game/core/GameEvent.h"
#include "game/resources/AssetBundleManager.h"
#include "game/resources/ResourceLoader.h"
#include "game/screens/UIEventSystem.h"
#include "game/screens/UIManager.h"

namespace Game::Screens {

using Core::EventObjectHandler;

BaseView::BaseView(std::string prefabPath, std::string viewName)
    : EventObject(viewName), prefabPath(std::move(prefabPath)), viewName(std::move(viewName)) {
    parent = UIManager::Instance().UILayer();
}

BaseView::BaseView(std::string prefabPath, std::string viewName, Engine::Node* parent)
    : EventObject(viewName),
      parent(parent),
      prefabPath(std::move(prefabPath)),
      viewName(std::move(viewName)) {
    parentGiven = true;
}

BaseView::~BaseView() {
    // A view dropped without Destroy must not be called back by its loader or listed as shown.
    DropLoader();
    if (UIManager::HasInstance()) UIManager::Instance().RemoveView(this);
}

void BaseView::Destroy() {
    EventObject::Destroy();
    Close(true);
}

void BaseView::Open() {
    if (!prefab) {
        if (isLoad) return;
        isLoad = true;
        loadFailed = false;
        Load();
        return;
    }
    ActiveView();
    Fire(Core::BaseEvent(Core::ViewEvent::VIEW_OPEN));
}

void BaseView::Load() {
    DropLoader();
    loader = Resources::ResourceLoader::Create(prefabPath, viewName);
    loader->Bind(Core::LoadEvent::LOAD_COMPLETE, EventObjectHandler::Make(this, &BaseView::OnLoadComplete));
    loader->Bind(Core::LoadEvent::LOAD_ERROR, EventObjectHandler::Make(this, &BaseView::OnLoadError));
    // The loader may complete inside Load when its asset is held already; keep it alive meanwhile.
    auto keep = loader;
    keep->Load();
}

void BaseView::OnLoadComplete(Core::BaseEvent& evt) {
    // The loader goes in every case, after the view is shown; held here until then.
    std::shared_ptr<Resources::ResourceLoader> keep = std::move(loader);
    isLoad = false;
    auto* sender = dynamic_cast<Resources::ResourceLoader*>(evt.sender);
    std::shared_ptr<Engine::TemplateAsset> tmpl = sender ? sender->GetTemplate() : nullptr;
    Engine::World* world = Engine::World::Current();
    if (!tmpl) {
        loadFailed = true;
        Engine::Log::Error("screen " + viewName + ": " + prefabPath + " holds no template");
    } else if (!parent || !world) {
        Engine::Log::Error("screen " + viewName + " has nowhere to go: no interface layer");
    } else if (!prefab) {
        Engine::Node* node = tmpl->Instantiate(*world, parent.Get());
        node->SetName(viewName);
        prefab = node;
        transform = node;
        std::weak_ptr<int> token = alive;
        ActiveView();
        OnLoaded();
        if (!token.expired()) {
            isInitComplete = true;
            Fire(Core::BaseEvent(Core::ViewEvent::VIEW_OPEN));
        }
    }
    if (sender) sender->Destroy();
}

void BaseView::OnLoadError(Core::BaseEvent& evt) {
    // The loader has logged why; the view stays unloaded and a later Open tries again.
    Core::Trace::LogWarning("screen " + viewName + " could not be loaded");
    loadFailed = true;
    if (loader.get() == evt.sender) loader.reset();
    isLoad = false;
    if (auto* sender = dynamic_cast<Resources::ResourceLoader*>(evt.sender)) sender->Destroy();
}

void BaseView::DropLoader() {
    if (!loader) return;
    loader->Destroy();
    loader.reset();
    isLoad = false;
}

void BaseView::ActiveView() {
    if (Engine::Node* node = prefab.Get()) node->SetActive(true);
    UIManager::Instance().AddView(this);
}

void BaseView::Close(bool isDestroy) {
    if (!IsOpen() && !isDestroy) return;
    UIManager& ui = UIManager::Instance();
    if (isDestroy) {
        ui.RemoveView(this);
        DropLoader();
        if (Engine::Node* node = prefab.Get()) {
            // The buttons' callbacks point at this view, which may go before the copy is freed at
            // the end of the frame: nothing may call them from now on.
            std::vector<UIEventSystem*> handlers;
            node->GetComponentsInChildren(handlers, true);
            for (UIEventSystem* h : handlers) UIEventSystem::ClearEvents(h->GetNode());
            if (Engine::World* world = Engine::World::Current()) world->Destroy(node);
        }
        prefab.Reset();
        transform.Reset();
        isInitComplete = false;
        Resources::AssetBundleManager::Instance().UnloadUnusedAssets(false);
    } else if (Engine::Node* node = prefab.Get()) {
        node->SetActive(false);
    }
    ui.CloseView(this);
}

bool BaseView::IsOpen() const {
    Engine::Node* node = prefab.Get();
    return node && node->ActiveSelf();
}

Engine::Node* BaseView::GetChild(const std::string& name) const {
    Engine::Node* node = prefab.Get();
    Engine::Node* child = node ? node->Find(name) : nullptr;
    if (!child) Core::Trace::Log("screen " + viewName + " has no child " + name);
    return child;
}

}  // namespace Game::Screens
