// Asset bundles: opening bundle files and loading the assets in them, asynchronously.
//
//   auto open = AssetBundle::LoadFromFileAsync(path);
//   co_await WaitUntil{[open] { return open->IsDone(); }};
//   if (auto bundle = open->GetBundle()) {
//       auto load = bundle->LoadAssetAsync("Cup");
//       co_await WaitUntil{[load] { return load->IsDone(); }};
//       auto cup = load->Get<TemplateAsset>();
//   }
//
// Timing: an operation never completes inside the call that starts it, and is seen done at the
// earliest in the next frame (Time::frameCount has advanced), whatever the worker thread did in
// between. File reads, decompression and picture decoding run on the worker thread (AssetWorker.h);
// the finished objects are made, and cached, on the main thread when IsDone first returns true.
//
// Failures never throw: a missing, truncated or corrupt file gives a request that is done without a
// bundle; a missing or corrupt asset gives a request that is done without an asset. Each is logged
// once as a warning with the file and the reason.
//
// Lifetime: an open bundle stays open until Unload. Assets are shared pointers; the engine keeps every
// loaded asset resident until UnloadUnusedAssets drops the ones that nothing else holds. Loading the
// same asset again while it is still alive gives the same object.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/BundleFormat.h"

namespace Engine {

class AssetBundle;

/// Something that finishes later; polled on the main thread.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    /// Whether the operation has finished, successfully or not. False in the frame it started;
    /// main thread only (finishing makes the resulting objects).
    bool IsDone();
    /// Time::frameCount when it started.
    int64_t StartFrame() const { return startFrame_; }
    /// Why it failed; empty on success or while running.
    const std::string& Error() const { return error_; }

protected:
    AsyncOperation();
    /// Main thread, once, after the worker has finished.
    virtual void Complete() = 0;
    /// Synchronous forms: finish now, whatever the frame.
    void FinishNow();
    void MarkWorkDone() { workDone_.store(true, std::memory_order_release); }

    std::string error_;

private:
    std::atomic<bool> workDone_{false};
    bool completed_ = false;
    int64_t startFrame_ = 0;
};

/// Opening a bundle file.
class AssetBundleCreateRequest : public AsyncOperation {
public:
    /// The open bundle once done, or nullptr when the file could not be opened.
    const std::shared_ptr<AssetBundle>& GetBundle() const { return bundle_; }
    const std::string& Path() const { return path_; }

    explicit AssetBundleCreateRequest(std::string path) : path_(std::move(path)) {}

private:
    friend class AssetBundle;
    void Complete() override;
    std::string path_;
    std::shared_ptr<const BundleTable> table_;  // filled by the worker
    std::shared_ptr<AssetBundle> bundle_;
};

/// Loading one asset, or every asset of a kind, from a bundle.
class AssetBundleRequest : public AsyncOperation {
public:
    /// The first asset loaded (the asset asked for), or nullptr.
    std::shared_ptr<Asset> GetAsset() const { return assets_.empty() ? nullptr : assets_.front(); }
    template <class T>
    std::shared_ptr<T> Get() const {
        return std::dynamic_pointer_cast<T>(GetAsset());
    }
    /// Every asset loaded, in the bundle's order (failed ones left out).
    const std::vector<std::shared_ptr<Asset>>& GetAllAssets() const { return assets_; }

    struct Work;  // what the worker does (AssetBundle.cpp)
    explicit AssetBundleRequest(std::shared_ptr<Work> work) : work_(std::move(work)) {}

private:
    friend class AssetBundle;
    void Complete() override;
    std::shared_ptr<Work> work_;
    std::vector<std::shared_ptr<Asset>> assets_;
};

/// Counters for tests and benchmarks.
struct AssetStats {
    uint64_t bundleOpens = 0;                ///< LoadFromFile(Async) calls
    uint64_t assetLoads = 0;                 ///< LoadAsset(Async) and LoadAllAssets(Async) calls
    uint64_t purges = 0;                     ///< UnloadUnusedAssets calls
    uint64_t purgedAssets = 0;               ///< assets let go by those calls
    std::map<std::string, int> opensByPath;  ///< bundle opens per file path
};

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
public:
    /// Starts opening a bundle file (the worker reads its table).
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
    /// Opens a bundle file at once (tools, tests); nullptr with the reason in error.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, std::string* error = nullptr);

    /// The bundle's own name ("prefabs/model/cup") and the file it was opened from.
    const std::string& Name() const { return table_->name; }
    const std::string& Path() const { return path_; }
    /// Direct dependencies written into the bundle by the tool.
    const std::vector<std::string>& Dependencies() const { return table_->dependencies; }
    const BundleTable& Table() const { return *table_; }
    /// Lower-case file names of every asset, in the bundle's order.
    std::vector<std::string> GetAllAssetNames() const;
    /// Whether an asset of that name exists (case-insensitive, with or without extension).
    bool Contains(std::string_view name) const { return table_->Find(name) != nullptr; }
    bool IsOpen() const { return open_; }

    /// Starts loading the named asset. Templates also load the sprite atlases of this bundle and of
    /// its open dependencies, which their sprites are looked up in.
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name);
    /// Starts loading every asset of a kind.
    std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(AssetKind kind);
    /// Synchronous forms (tools, tests).
    std::shared_ptr<Asset> LoadAsset(std::string_view name);
    std::vector<std::shared_ptr<Asset>> LoadAllAssets(AssetKind kind);

    /// Closes the bundle. false: the assets already taken from it stay as they are. true: they also
    /// stop being resident (they go as soon as nothing else holds them).
    void Unload(bool unloadAllLoadedObjects);

    /// The open bundle of that name, or nullptr.
    static std::shared_ptr<AssetBundle> FindOpen(std::string_view name);
    static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
    /// Closes every open bundle.
    static void UnloadAllAssetBundles(bool unloadAllObjects);

    /// Lets go of every resident asset that nothing else holds. Returns how many went.
    static size_t UnloadUnusedAssets();
    /// Number of resident assets.
    static size_t ResidentAssetCount();
    static const AssetStats& Stats();
    static void ResetStats();

    AssetBundle(std::string path, std::shared_ptr<const BundleTable> table);

private:
    friend class AssetBundleRequest;
    std::shared_ptr<AssetBundleRequest> StartLoad(std::vector<const BundleEntry*> targets, bool now);
    std::shared_ptr<Asset> Cached(const std::string& entryName) const;
    void Cache(const std::shared_ptr<Asset>& asset);

    std::string path_;
    std::shared_ptr<const BundleTable> table_;
    std::unordered_map<std::string, std::weak_ptr<Asset>> cache_;
    bool open_ = true;
};

}  // namespace Engine
