#include "game/resources/ResourceLoader.h"

#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/ClientConfig.h"
#include "game/core/IClient.h"
#include "game/core/GameEvent.h"
#include "game/resources/AssetBundleManager.h"

namespace Game::Resources {

using Core::BaseEvent;
using Core::ClientConfig;
using Core::LoadEvent;
using Core::PlatformType;
using Core::Trace;

namespace {
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}
}  // namespace

ResourceLoader::ResourceLoader(const std::string& path_, const std::string& resourceName_,
                               bool dontDestroySprite_)
    : Core::EventObject("ResourceLoader"),
      path(Lower(path_)),
      resourceName(Lower(resourceName_)),
      dontDestroySprite(dontDestroySprite_) {}

std::shared_ptr<ResourceLoader> ResourceLoader::Create(const std::string& path,
                                                       const std::string& resourceName,
                                                       bool dontDestroySprite) {
    return std::make_shared<ResourceLoader>(path, resourceName, dontDestroySprite);
}

void ResourceLoader::Load() {
    if (path.empty()) {
        Fire(BaseEvent(LoadEvent::LOAD_ERROR));
        return;
    }
    if (resource) {
        Fire(BaseEvent(LoadEvent::LOAD_COMPLETE));
        return;
    }
    auto self = weak_from_this().lock();
    if (!self) {
        Engine::Log::Error("ResourceLoader for '" + path + "' is not held by a shared pointer; use Create");
        Fire(BaseEvent(LoadEvent::LOAD_ERROR));
        return;
    }
    if (Core::IClient* client = Core::IClient::Current())
        client->AddResourceLoaderLoader(self);
    else
        BeginLoad();
}

void ResourceLoader::BeginLoad() {
    if (started && !finished) return;  // already in flight
    auto self = weak_from_this().lock();
    if (!self) return;
    started = true;
    finished = false;
    failed = false;
    Engine::StartRoutine(LoadRoutine(self));
}

void ResourceLoader::Destroy() {
    Core::EventObject::Destroy();
    resource.reset();
}

Engine::Co ResourceLoader::LoadRoutine(std::shared_ptr<ResourceLoader> self) {
    AssetBundleManager& mgr = AssetBundleManager::Instance();
    const bool editor = ClientConfig::PLATFORM == PlatformType::Editor;

    // 1. Count this load; its dependencies come from the manifest (none without one).
    mgr.loadingResNum += 1;
    std::vector<std::string> deps;
    if (mgr.manifest) deps = mgr.manifest->GetAllDependencies(self->path);
    std::vector<std::optional<AssetBundleRequestData>> slots(deps.size());

    // 2. Open or share every dependency, in manifest order.
    for (size_t i = 0; i < deps.size(); ++i) {
        if (mgr.commonResources.count(deps[i])) continue;
        std::string url = ClientConfig::GetPath(deps[i]);
        // A shared entry is waited on one frame at a time, exactly like an own request.
        std::shared_ptr<AssetBundleData> entry = mgr.ShareOrOpen(url);
        while (entry->www && !entry->www->IsDone()) co_await Engine::NextFrame{};
        if (entry->www && entry->www->GetBundle()) {
            entry->assetBundle = entry->www->GetBundle();
            AssetBundleRequestData slot;
            slot.www = entry->www;
            slot.url = url;
            slot.dontDestroy = self->dontDestroySprite &&
                               url.find(AssetBundleManager::SPRITE_BUNDLE_MARK) != std::string::npos;
            slots[i] = std::move(slot);
        } else {
            Trace::LogWarning("依赖资源加载失败：" + url);
        }
    }

    // 3. The bundle itself, opened or shared the same way.
    std::string url = ClientConfig::GetPath(self->path);
    {
        // A shared entry is waited on one frame at a time, exactly like an own request.
        std::shared_ptr<AssetBundleData> entry = mgr.ShareOrOpen(url);
        while (entry->www && !entry->www->IsDone()) co_await Engine::NextFrame{};

        // 4. The asset.
        auto it = mgr.loadedResources.find(url);
        bool opened =
            it != mgr.loadedResources.end() && it->second == entry && entry->www && entry->www->GetBundle();
        if (opened) {
            entry->assetBundle = entry->www->GetBundle();
            std::shared_ptr<Engine::Asset> asset;
            // The entry keeps what the last loader of this bundle loaded; it serves only a loader that
            // asks for the same asset.
            if (entry->resource && entry->resourceName == self->resourceName) {
                asset = entry->resource;
            } else {
                auto req = entry->assetBundle->LoadAssetAsync(self->resourceName);
                while (!req->IsDone()) co_await Engine::NextFrame{};
                asset = req->GetAsset();
                if (asset) {
                    entry->resource = asset;
                    entry->resourceName = self->resourceName;
                }
            }
            if (asset) {
                self->resource = asset;
                self->Fire(BaseEvent(LoadEvent::LOAD_COMPLETE));
            } else {
                // The bundle opened but holds no such asset: reported like a bundle that failed.
                Trace::Log("资源加载失败：" + url + " " + self->resourceName);
                self->failed = true;
                self->Fire(BaseEvent(LoadEvent::LOAD_ERROR));
            }
            mgr.Release(url, false);
        } else {
            Trace::Log("资源加载失败：" + url);
            self->failed = true;
            self->Fire(BaseEvent(LoadEvent::LOAD_ERROR));
        }
    }

    // 5. Let the handlers finish their frame before the dependencies may close.
    if (!editor) {
        co_await Engine::EndOfFrame{};
    } else {
        mgr.LoadFinished();
        co_await Engine::WaitSeconds{20};
    }

    // 6. Release the dependencies.
    for (auto& slot : slots)
        if (slot) mgr.Release(slot->url, slot->dontDestroy);

    // 7.
    self->finished = true;
    if (self->failed) self->Destroy();
    if (!editor) mgr.LoadFinished();
}

}  // namespace Game::Resources
