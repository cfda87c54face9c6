/*
 * Opens asset bundles and shares them between users through a table keyed by file path:
 * ShareOrOpen raises an entry's count, Release lowers it, and the entry is closed once nobody
 * needs it. Start-up runs as a routine that reads the manifest and then the font, reporting by
 * events on the manager, and a failure in either does not stop it. The character model takes a
 * separate path, through loaders whose completion and error events both end in one handler. The
 * configuration source stands apart from the table and opens and closes its own bundle.
 */
#include "game/resources/AssetBundleManager.h"

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/core/ClientConfig.h"
#include "game/core/Constants.h"
#include "game/core/GameEvent.h"
#include "game/components/SpriteAssets.h"

namespace Game::Resources {

using Core::BaseEvent;
using Core::ClientConfig;
using Core::LoadEvent;
using Core::Trace;

// Unload(false) closes the bundle but leaves assets already handed out usable. quoteNum is not
// touched, and anyone still holding this shared entry finds its pointers null afterwards.
void AssetBundleData::Dispose() {
    if (assetBundle) assetBundle->Unload(false);
    www.reset();
    assetBundle.reset();
    request.reset();
    resource.reset();
    resourceName.clear();
}

namespace {
// Null assets and assets of another type are skipped, so the result can be shorter than the input;
// the order is kept.
std::vector<Data::TextAsset> ToTextAssets(const std::vector<std::shared_ptr<Engine::Asset>>& assets) {
    std::vector<Data::TextAsset> out;
    for (const auto& a : assets)
        if (auto t = std::dynamic_pointer_cast<Engine::TextAsset>(a)) out.push_back({t->Name(), t->Bytes()});
    return out;
}
}  // namespace

void BundleConfigSource::Open(const std::string& path) {
    open_ = Engine::AssetBundle::LoadFromFileAsync(path);
}

// Polling drives the work: the first call that finds the bundle open starts the asset load, which
// is why load_ is mutable. A bundle that failed to open also counts as done, so the poller stops
// waiting and learns of the failure from TakeTextAssets.
bool BundleConfigSource::IsDone() const {
    if (!open_) return true;
    if (!open_->IsDone()) return false;
    auto bundle = open_->GetBundle();
    if (!bundle) return true;
    if (!load_) load_ = bundle->LoadAllAssetsAsync(Engine::AssetKind::Bytes);
    return load_->IsDone();
}

// Needs IsDone to have been polled until true, because only IsDone starts the load. An empty
// optional means failure or not ready, whereas a readable bundle without text assets gives an
// empty list.
std::optional<std::vector<Data::TextAsset>> BundleConfigSource::TakeTextAssets() {
    if (!open_ || !open_->IsDone() || !open_->GetBundle() || !load_ || !load_->IsDone()) return std::nullopt;
    std::vector<Data::TextAsset> out = ToTextAssets(load_->GetAllAssets());
    // Closed only after the names and bytes have been taken out of the assets.
    open_->GetBundle()->Unload(false);
    return out;
}

std::optional<std::vector<Data::TextAsset>> BundleConfigSource::ReadNow(const std::string& path) {
    std::string error;
    auto bundle = Engine::AssetBundle::LoadFromFile(path, &error);
    if (!bundle) return std::nullopt;
    std::vector<Data::TextAsset> out = ToTextAssets(bundle->LoadAllAssets(Engine::AssetKind::Bytes));
    bundle->Unload(false);
    return out;
}

// Sets both ways of reading: the factory makes a new source for each call, since a source holds
// the state of one load, and ReadNow serves callers that cannot wait for frames.
void BundleConfigSource::Install() {
    Data::ConfigManager::sourceFactory = [] { return std::make_unique<BundleConfigSource>(); };
    Data::ConfigManager::readBundleNow = &BundleConfigSource::ReadNow;
}

AssetBundleManager::AssetBundleManager() {
    BundleConfigSource::Install();
    // The null entry registers the name, so that InitRoutine finds it and opens the bundle; it
    // stays null if the opening fails.
    commonResources[FONT_BUNDLE] = nullptr;
    for (const char* name : {Const::ShaderConst::DIFFUSE, Const::ShaderConst::FILL, Const::ShaderConst::WATER,
                             Const::ShaderConst::WATER_FILL})
        shaders[name] = Engine::Shader::Find(name);
}

void AssetBundleManager::Init() {
    Engine::StartRoutine(InitRoutine(this));
}

// self is used again after every wait, so the manager must outlive this routine.
Engine::Co AssetBundleManager::InitRoutine(AssetBundleManager* self) {
    // 1-2. The manifest.
    auto www = Engine::AssetBundle::LoadFromFileAsync(
        ClientConfig::GetPath(Engine::AssetBundleManifest::MANIFEST_BUNDLE));
    while (!www->IsDone()) co_await Engine::NextFrame{};
    if (auto bundle = www->GetBundle()) {
        self->mainAssetBundle = bundle;
        auto req = bundle->LoadAssetAsync(Engine::AssetBundleManifest::MANIFEST_ASSET);
        while (!req->IsDone()) co_await Engine::NextFrame{};
        self->manifest = req->Get<Engine::AssetBundleManifest>();
        // The manifest has been taken out by now, so the bundle can close while self->manifest
        // stays valid.
        bundle->Unload(false);
        self->mainAssetBundle.reset();
        if (!self->manifest) {
            // An unreadable manifest is as good as none: tell the listeners the same way.
            Trace::LogWarning("依赖清单加载失败");
            self->Fire(BaseEvent(LoadEvent::LOAD_ERROR));
        }
    } else {
        self->Fire(BaseEvent(LoadEvent::LOAD_ERROR));
    }
    // 3.
    self->loadedResources.clear();
    // 4. The common bundles: the font.
    std::vector<std::string> names;
    // The names are copied first so that the loop below, which waits across frames, holds no
    // iterator into the map.
    for (const auto& [name, bundle] : self->commonResources) names.push_back(name);
    for (const std::string& name : names) {
        // rfind with position 0 tests for a prefix: "assets/font/myfont" passes, and a name with
        // the text further in is skipped.
        if (name.rfind("assets/font", 0) != 0) continue;
        auto open = Engine::AssetBundle::LoadFromFileAsync(ClientConfig::GetPath(name));
        while (!open->IsDone()) co_await Engine::NextFrame{};
        auto bundle = open->GetBundle();
        if (!bundle) {
            Trace::Log("字体资源加载失败");
            continue;
        }
        auto req = bundle->LoadAssetAsync(FONT_ASSET);
        while (!req->IsDone()) co_await Engine::NextFrame{};
        self->font = req->Get<Engine::FontAsset>();
        if (!self->font) Trace::Log("字体资源加载失败");
        // Unlike the manifest bundle, this one is stored and left open, even when the font itself
        // could not be read from it.
        self->commonResources[name] = bundle;
    }
    // 5.
    self->Fire(BaseEvent(LoadEvent::LOAD_COMPLETE));
}

void AssetBundleManager::LoadCharacterResources() {
    // The event fires inside this call, so listeners must be bound before calling.
    if (characterResource) {
        Fire(BaseEvent(LoadEvent::LOAD_COMPLETE));
        return;
    }
    needLoadResNum = 0;
    std::vector<std::shared_ptr<ResourceLoader>> loaders;
    for (const char* name : {CHARACTER_MODEL}) {
        auto loader = ResourceLoader::Create(std::string(Const::PathConst::MODEL) + name, name);
        loader->Bind(LoadEvent::LOAD_COMPLETE,
                     Core::EventObjectHandler::Make(this, &AssetBundleManager::OnCharacterResLoadComplete));
        // A failed model must not leave the waiting scene stalled: it counts as done, without a model.
        loader->Bind(LoadEvent::LOAD_ERROR,
                     Core::EventObjectHandler::Make(this, &AssetBundleManager::OnCharacterResLoadComplete));
        ++needLoadResNum;
        loaders.push_back(loader);
    }
    // Loading starts only after all loaders are counted. Otherwise one that finished inside Load
    // could bring the count to 0 and announce completion while others had not started.
    for (auto& loader : loaders) {
        characterLoaders.push_back(loader);
        loader->Load();
    }
}

// Runs for success and failure alike. A failed load leaves characterResource empty, so completion
// is still announced and a later LoadCharacterResources call tries again.
void AssetBundleManager::OnCharacterResLoadComplete(BaseEvent& evt) {
    --needLoadResNum;
    auto* loader = dynamic_cast<ResourceLoader*>(evt.sender);
    if (loader && loader->resource && loader->resourceName.find(CHARACTER_MODEL) != std::string::npos) {
        auto tmpl = loader->GetTemplate();
        Engine::World* world = Engine::World::Current();
        // The characterResource test keeps a second completion from creating another instance.
        if (tmpl && world && !characterResource) {
            Engine::Node* instance = tmpl->Instantiate(*world, nullptr);
            if (instance) {
                // The instance serves as a hidden source of the model and its icons, so it must
                // not show or run in the world.
                instance->SetActive(false);
                characterResource = instance;
                topsIcons.clear();
                // The model's sprite list (its SpriteAssets).
                if (auto* assets = instance->GetComponentInChildren<Components::SpriteAssets>(true))
                    if (assets->data) topsIcons = assets->data->sprites;
            }
        } else if (!tmpl) {
            Engine::Log::Warning("character model '" + loader->resourceName + "' is not a template");
        }
    }
    if (loader) {
        for (auto it = characterLoaders.begin(); it != characterLoaders.end(); ++it)
            if (it->get() == loader) {
                characterLoaders.erase(it);
                break;
            }
        loader->Destroy();
    }
    if (needLoadResNum <= 0) Fire(BaseEvent(LoadEvent::LOAD_COMPLETE));
}

// For id 7 the name sought is "tops_icon_7", and the first match wins. Until the model has loaded
// the list is empty and the result is nullptr.
std::shared_ptr<Engine::Sprite> AssetBundleManager::GetTopsIcon(int id) const {
    std::string name = "tops_icon_" + std::to_string(id);
    for (const auto& s : topsIcons)
        if (s && s->Name() == name) return s;
    return nullptr;
}

const Engine::Shader* AssetBundleManager::GetShader(const std::string& name) const {
    // find is used rather than the index operator, which would add an empty entry for an unknown
    // name.
    auto it = shaders.find(name);
    return it == shaders.end() ? nullptr : it->second;
}

void AssetBundleManager::UnloadUnusedAssets(bool isForce) {
    // The limit is inclusive: after a purge at 10 s, an unforced call at 15 s is still ignored and
    // one at 15.1 s goes through. Forced purges restart the interval too.
    if (!isForce && Engine::Time::time - lastUnloadTime <= UNLOAD_INTERVAL) return;
    lastUnloadTime = Engine::Time::time;
    Engine::AssetBundle::UnloadUnusedAssets();
}

void AssetBundleManager::ClearAssets(bool isDisposeResources) {
    loadingResNum = 0;
    if (isDisposeResources) {
        // Entries are closed whatever their count; a later Release for a path no longer in the
        // table simply returns.
        for (auto& [url, data] : loadedResources)
            if (data) data->Dispose();
        loadedResources.clear();
    }
    lastUnloadTime = Engine::Time::time;
    Engine::AssetBundle::UnloadUnusedAssets();
}

std::shared_ptr<AssetBundleData> AssetBundleManager::ShareOrOpen(const std::string& url) {
    auto it = loadedResources.find(url);
    if (it != loadedResources.end() && it->second) {
        it->second->quoteNum += 1;
        return it->second;
    }
    auto data = std::make_shared<AssetBundleData>();
    data->quoteNum = 1;
    data->www = Engine::AssetBundle::LoadFromFileAsync(url);
    loadedResources[url] = data;
    return data;
}

void AssetBundleManager::Release(const std::string& url, bool keepOpen) {
    auto it = loadedResources.find(url);
    if (it == loadedResources.end() || !it->second) return;
    std::shared_ptr<AssetBundleData> data = it->second;
    data->quoteNum -= 1;
    // With two users the count goes 2, 1, 0 and the second Release closes the bundle. With
    // keepOpen the entry stays in the table at 0, ready for the next ShareOrOpen.
    if (!keepOpen && data->quoteNum <= 0) {
        data->Dispose();
        loadedResources.erase(it);
    }
}

void AssetBundleManager::LoadFinished() {
    // ClearAssets zeroes the count while loaders may still be finishing; they must not drive it
    // below zero (a negative count would raise the frame loop's start limit).
    if (loadingResNum > 0) --loadingResNum;
}

}  // namespace Game::Resources
