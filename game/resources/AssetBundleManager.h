// The table of open asset bundles with their reference counts, the bundle manifest, the common font
// bundle, the character model with its tops icons, the sprite shaders, and the unused-asset purge.
//
// Start-up: Init() opens the manifest bundle and the font bundle, then dispatches
// "load.load_complete" on the manager ("load.load_error" first when the manifest is missing).
// Every other load goes through a ResourceLoader (ResourceLoader.h), whose routine counts itself in
// loadingResNum while in flight; the entry object's frame loop subtracts that count from its start
// limit.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/core/Node.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "game/core/EventObject.h"
#include "game/data/ConfigManager.h"
#include "game/resources/ResourceLoader.h"

namespace Game::Resources {

/// One open or opening bundle of the table.
class AssetBundleData {
public:
    int quoteNum = 0;  ///< users; the bundle is closed when it drops to 0
    std::shared_ptr<Engine::AssetBundleCreateRequest> www;  ///< the open request
    std::shared_ptr<Engine::AssetBundle> assetBundle;       ///< the open bundle once it succeeded
    std::shared_ptr<Engine::AssetBundleRequest> request;    ///< an asset request (not used by loaders)
    std::shared_ptr<Engine::Asset> resource;                ///< what a loader loaded from it
    std::string resourceName;                               ///< the name resource was loaded under

    /// Closes the bundle keeping the assets already taken from it, and forgets everything.
    void Dispose();
};

/// One dependency opened by a loader.
struct AssetBundleRequestData {
    std::shared_ptr<Engine::AssetBundleCreateRequest> www;
    std::string url;           ///< the dependency's full file path
    bool dontDestroy = false;  ///< keep it open when its count drops to 0
};

/// The configuration manager's bundle step: opens the configuration bundle and loads every text asset
/// of it (each reported by its name without extension), then closes the bundle keeping them.
class BundleConfigSource : public Data::IConfigSource {
public:
    void Open(const std::string& path) override;
    bool IsDone() const override;
    std::optional<std::vector<Data::TextAsset>> TakeTextAssets() override;

    /// The same at once, outside the frame loop (the catalogue dump); none when it cannot be read.
    static std::optional<std::vector<Data::TextAsset>> ReadNow(const std::string& path);
    /// Makes the configuration manager read its bundle through this class (done by the manager's
    /// constructor; callable earlier, for the catalogue dump).
    static void Install();

private:
    std::shared_ptr<Engine::AssetBundleCreateRequest> open_;
    mutable std::shared_ptr<Engine::AssetBundleRequest> load_;
};

class AssetBundleManager : public Core::Singleton<AssetBundleManager> {
public:
    static constexpr const char* CHARACTER_MODEL = "charactermodel";
    /// The common font bundle and the font in it.
    static constexpr const char* FONT_BUNDLE = "assets/font/myfont";
    static constexpr const char* FONT_ASSET = "myfont.ttf";
    /// Bundles opened as dependencies whose path contains this stay open for loaders that ask so.
    static constexpr const char* SPRITE_BUNDLE_MARK = "assets/sprite/";
    /// An unforced purge does nothing within this many seconds of the last one.
    static constexpr double UNLOAD_INTERVAL = 5.0;

    std::shared_ptr<Engine::AssetBundle> mainAssetBundle;   ///< the manifest bundle while it is read
    std::shared_ptr<Engine::AssetBundleManifest> manifest;  ///< bundle dependencies; none if it failed
    /// Bundles opened once at start-up, never counted or closed (the font bundle).
    std::map<std::string, std::shared_ptr<Engine::AssetBundle>> commonResources;
    /// Open or opening bundles by full file path.
    std::unordered_map<std::string, std::shared_ptr<AssetBundleData>> loadedResources;
    /// The four sprite shaders by name.
    std::map<std::string, const Engine::Shader*> shaders;
    /// The character model, instantiated once and kept inactive for the whole run.
    Engine::Handle<Engine::Node> characterResource;
    /// The character model's sprite list.
    std::vector<std::shared_ptr<Engine::Sprite>> topsIcons;
    /// "myfont.ttf" of the font bundle; empty when it failed.
    std::shared_ptr<Engine::FontAsset> font;
    int loadingResNum = 0;      ///< ResourceLoader routines in flight
    double lastUnloadTime = 0;  ///< engine time of the last purge request, seconds
    int needLoadResNum = 0;     ///< character bundles still loading

    /// Starts the start-up routine (hosted by nothing, as the entry object's routines are).
    void Init();
    /// Completes at once when the character model exists; otherwise loads it and dispatches
    /// "load.load_complete" on the manager when done.
    void LoadCharacterResources();
    /// The tops icon "tops_icon_<id>" from the character model's sprite list, or nullptr.
    std::shared_ptr<Engine::Sprite> GetTopsIcon(int id) const;
    /// The registered shader of that name, or nullptr.
    const Engine::Shader* GetShader(const std::string& name) const;
    /// Purges unused assets, at most once per UNLOAD_INTERVAL unless forced.
    void UnloadUnusedAssets(bool isForce);
    /// Zeroes the in-flight count; with isDisposeResources closes every bundle of the table; then
    /// purges unused assets.
    void ClearAssets(bool isDisposeResources);

    // ---- used by the loaders ----
    /// The table's entry for url, its count raised by one, or a new entry (count 1) opening url.
    std::shared_ptr<AssetBundleData> ShareOrOpen(const std::string& url);
    /// Lowers the count of url's entry; at 0 or below (and unless keepOpen) disposes and removes it.
    void Release(const std::string& url, bool keepOpen);
    /// One load fewer in flight (never below zero).
    void LoadFinished();

private:
    friend class Core::Singleton<AssetBundleManager>;
    AssetBundleManager();
    static Engine::Co InitRoutine(AssetBundleManager* self);
    void OnCharacterResLoadComplete(Core::BaseEvent& evt);

    std::vector<std::shared_ptr<ResourceLoader>> characterLoaders;
};

}  // namespace Game::Resources
