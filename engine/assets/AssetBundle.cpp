/*
 * Opens bundle files and turns their entries into shared assets, splitting the job between a
 * worker and the main thread. StartLoad copies what the worker needs into a Work, RunWork reads
 * and decodes into it, and Complete later builds the objects through Finish, which registers them
 * as resident. The synchronous calls take the same path without the worker or the wait for a new
 * frame. The registry holds strong references and the bundles' caches weak ones, so a cache entry
 * is good for as long as its asset lives. Registry and caches have no lock and must be used from
 * the main thread.
 */
#include "engine/assets/AssetBundle.h"

#include <algorithm>
#include <unordered_set>

#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/AssetName.h"
#include "engine/assets/AssetWorker.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"

namespace Engine {

// Passed between threads rather than shared: the main thread fills it before posting, the worker
// owns it until MarkWorkDone, and Complete reads it afterwards. Paths and entries are copies, so
// the worker does not touch the AssetBundle itself.
struct AssetBundleRequest::Work {
    struct Item {
        std::string path;
        std::string bundleName;
        BundleEntry entry;
        // Weak, so a pending load does not keep its bundle alive. If the bundle is gone by
        // completion, the asset is still made but not cached.
        std::weak_ptr<AssetBundle> owner;
        // Being a strong reference, this also protects the asset from a purge while the request is
        // pending.
        std::shared_ptr<Asset> cached;  // already alive: nothing to do
        // Filled by the worker.
        std::vector<uint8_t> bytes;
        TemplateNode node;
        std::vector<std::string> warnings;
        std::shared_ptr<AssetBundleManifest> manifest;
        std::shared_ptr<Texture> texture;
        std::string description;
        std::string error;
    };
    std::string path;
    std::vector<Item> targets;
    std::vector<Item> atlases;  // sprite atlases templates look their sprites up in
    std::string failure;        // the request as a whole could not be served
};

namespace {

struct Registry {
    std::vector<std::shared_ptr<AssetBundle>> open;
    std::vector<std::shared_ptr<Asset>> resident;
    AssetStats stats;
};

Registry& Reg() {
    static Registry r;
    return r;
}

// Works on its own item alone and stores problems in it instead of logging them; Finish reports
// them later on the main thread. One bad item does not stop the others.
void RunItem(AssetBundleRequest::Work::Item& item) {
    if (item.cached) return;
    std::vector<uint8_t> bytes;
    if (!BundleFormat::ReadEntry(item.path, item.entry, bytes, item.error)) return;
    switch (item.entry.kind) {
        case AssetKind::Template: {
            std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            // Finish recognises a failure by a non-empty error, so a parser that fails without
            // giving a reason needs one here. Otherwise its half-filled node would become a
            // template.
            if (!TemplateFormat::Parse(text, item.node, item.error, item.warnings) && item.error.empty())
                item.error = "malformed template";
            break;
        }
        case AssetKind::Manifest: {
            std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            item.manifest = AssetBundleManifest::Parse(text, item.error);
            break;
        }
        case AssetKind::SpriteAtlas: {
            const uint8_t* png = nullptr;
            size_t pngSize = 0;
            if (!BundleFormat::UnpackAtlas(bytes, item.description, png, pngSize)) {
                item.error = "malformed sprite atlas";
                break;
            }
            std::string err;
            item.texture = Texture::Decode(png, pngSize, item.entry.name, false, &err);
            if (!item.texture) item.error = "picture cannot be decoded: " + err;
            break;
        }
        case AssetKind::Bytes:
        case AssetKind::Font:
            item.bytes = std::move(bytes);
            break;
    }
}

void RunWork(AssetBundleRequest::Work& work) {
    for (auto& item : work.atlases) RunItem(item);
    for (auto& item : work.targets) RunItem(item);
}

void Warn(const std::string& path, const std::string& what) {
    Log::Warning("asset bundle '" + path + "': " + what);
}

// Makes the object of a finished item on the main thread (or takes the live one).
std::shared_ptr<Asset> Finish(AssetBundleRequest::Work::Item& item,
                              const std::vector<std::shared_ptr<SpriteAtlasAsset>>& atlases) {
    // Returning before the registration below matters: a second resident entry for the same asset
    // would hold its use count above 1, and the purge could not drop it.
    if (item.cached) return item.cached;
    if (!item.error.empty()) {
        Warn(item.path, "asset '" + item.entry.name + "': " + item.error);
        return nullptr;
    }
    std::shared_ptr<Asset> asset;
    switch (item.entry.kind) {
        case AssetKind::Template: {
            // The node is moved out here, as font and text bytes are below, so an item can be
            // finished just once.
            auto t = std::make_shared<TemplateAsset>(item.entry.name, std::move(item.node), atlases);
            for (const auto& w : item.warnings) Log::Warning("template '" + item.entry.name + "': " + w);
            asset = t;
            break;
        }
        case AssetKind::Manifest:
            asset = item.manifest;
            break;
        case AssetKind::SpriteAtlas: {
            std::string err;
            std::vector<std::string> warnings;
            auto atlas = SpriteAtlas::FromTexture(std::string(AssetName::Stem(item.entry.name)), item.texture,
                                                  item.description, &err, &warnings);
            for (const auto& w : warnings) Warn(item.path, "atlas '" + item.entry.name + "': " + w);
            if (!atlas) {
                Warn(item.path, "atlas '" + item.entry.name + "': " + err);
                return nullptr;
            }
            asset = std::make_shared<SpriteAtlasAsset>(item.entry.name, std::move(atlas));
            break;
        }
        case AssetKind::Font:
            asset = std::make_shared<FontAsset>(item.entry.name, std::move(item.bytes));
            break;
        case AssetKind::Bytes:
            asset = std::make_shared<TextAsset>(item.entry.name, std::move(item.bytes));
            break;
    }
    if (!asset) return nullptr;
    // Unload compares this name when it picks the resident assets that belong to a bundle.
    asset->SetBundleName(item.bundleName);
    Reg().resident.push_back(asset);
    return asset;
}

}  // namespace

// ---- AsyncOperation ----

AsyncOperation::AsyncOperation() : startFrame_(Time::frameCount) {}

// An operation started in frame 10 answers false all through frame 10, even if the worker is
// ready, and can be done from frame 11. The acquire load pairs with the release in MarkWorkDone,
// so everything the worker wrote is visible to Complete. Completion happens inside this poll: if
// nobody polls, no objects are made.
bool AsyncOperation::IsDone() {
    if (completed_) return true;
    if (Time::frameCount <= startFrame_) return false;
    if (!workDone_.load(std::memory_order_acquire)) return false;
    // Set before the call, so that polling again from within Complete returns true instead of
    // completing twice.
    completed_ = true;
    Complete();
    return true;
}

// Checks neither the frame nor workDone_, so the caller must have finished the work already.
void AsyncOperation::FinishNow() {
    if (completed_) return;
    completed_ = true;
    Complete();
}

// ---- opening ----

void AssetBundleCreateRequest::Complete() {
    if (!table_) {
        Warn(path_, error_.empty() ? "cannot be opened" : error_);
        return;
    }
    // Tested at completion rather than at the start, because the name is known only once the table
    // is read. If two requests for one bundle are pending, the first to complete opens it and the
    // other ends without a bundle.
    if (AssetBundle::FindOpen(table_->name)) {
        error_ = "a bundle named '" + table_->name + "' is already open";
        Warn(path_, error_);
        return;
    }
    bundle_ = std::make_shared<AssetBundle>(path_, table_);
    // The registry's reference keeps the bundle open after the request is dropped.
    Reg().open.push_back(bundle_);
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
    auto req = std::make_shared<AssetBundleCreateRequest>(path);
    // Counted before the outcome is known, so failed opens are included.
    Reg().stats.bundleOpens++;
    Reg().stats.opensByPath[path]++;
    // The job holds the request, so the caller may drop it while the worker is still writing to
    // it. MarkWorkDone has to come last, since the main thread may read the results straight after
    // it.
    AssetWorker::Get().Post([req] {
        auto table = std::make_shared<BundleTable>();
        std::string error;
        if (BundleFormat::ReadTable(req->path_, *table, error))
            req->table_ = std::move(table);
        else
            req->error_ = error;
        req->MarkWorkDone();
    });
    return req;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, std::string* error) {
    auto req = std::make_shared<AssetBundleCreateRequest>(path);
    Reg().stats.bundleOpens++;
    Reg().stats.opensByPath[path]++;
    auto table = std::make_shared<BundleTable>();
    std::string err;
    if (BundleFormat::ReadTable(path, *table, err))
        req->table_ = std::move(table);
    else
        req->error_ = err;
    req->MarkWorkDone();
    req->FinishNow();
    // The caller's string is written on failure alone; on success it keeps its old content.
    if (!req->GetBundle() && error) *error = req->Error();
    return req->GetBundle();
}

AssetBundle::AssetBundle(std::string path, std::shared_ptr<const BundleTable> table)
    : path_(std::move(path)), table_(std::move(table)) {}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const auto& e : table_->entries) names.push_back(e.name);
    return names;
}

// An asset that has died leaves an expired entry behind, which gives nullptr just like a missing
// one.
std::shared_ptr<Asset> AssetBundle::Cached(const std::string& entryName) const {
    auto it = cache_.find(entryName);
    return it == cache_.end() ? nullptr : it->second.lock();
}

void AssetBundle::Cache(const std::shared_ptr<Asset>& asset) {
    // A load that completes after Unload must not refill the cache of a closed bundle. The key is
    // the lower-case file name, while Cached looks up the entry name as stored in the table.
    if (open_ && asset) cache_[asset->FileName()] = asset;
}

// ---- loading ----

std::shared_ptr<AssetBundleRequest> AssetBundle::StartLoad(std::vector<const BundleEntry*> targets,
                                                           bool now) {
    // One call counts as one load, however many targets it has.
    Reg().stats.assetLoads++;
    auto work = std::make_shared<AssetBundleRequest::Work>();
    work->path = path_;
    // Needs the bundle to be owned by a shared pointer; on one that is not, this throws
    // std::bad_weak_ptr.
    auto self = shared_from_this();
    auto makeItem = [&](const std::shared_ptr<AssetBundle>& b, const BundleEntry& e) {
        AssetBundleRequest::Work::Item item;
        item.path = b->path_;
        item.bundleName = b->Name();
        item.entry = e;
        item.owner = b;
        item.cached = b->Cached(e.name);
        return item;
    };
    // A closed bundle still gives a request, which fails in Complete like any other, so callers
    // have one way to learn of errors.
    if (!open_) work->failure = "the bundle is closed";
    bool needsAtlases = false;
    for (const BundleEntry* e : targets) {
        work->targets.push_back(makeItem(self, *e));
        needsAtlases = needsAtlases || e->kind == AssetKind::Template;
    }
    if (needsAtlases && open_) {
        // This bundle's atlases, then those of its dependencies (and theirs) that are open.
        std::vector<std::shared_ptr<AssetBundle>> chain{self};
        // Names already met are skipped, so shared dependencies appear once and cycles end. If A
        // needs B and C, and B needs C, the chain becomes A, B, C. A dependency that is not open
        // is passed over, and its own dependencies are not followed through it.
        std::unordered_set<std::string> seen{Name()};
        // Walks by index because the loop appends to chain, which would invalidate iterators.
        for (size_t i = 0; i < chain.size(); ++i)
            for (const std::string& dep : chain[i]->Dependencies())
                if (seen.insert(dep).second)
                    if (auto b = FindOpen(dep)) chain.push_back(b);
        for (const auto& b : chain)
            for (const BundleEntry& e : b->table_->entries)
                if (e.kind == AssetKind::SpriteAtlas) work->atlases.push_back(makeItem(b, e));
    }
    auto req = std::make_shared<AssetBundleRequest>(work);
    if (!work->failure.empty()) {
        req->MarkWorkDone();
    } else if (now) {
        RunWork(*work);
        req->MarkWorkDone();
    } else {
        AssetWorker::Get().Post([req, work] {
            RunWork(*work);
            req->MarkWorkDone();
        });
    }
    // The work was done above on this thread, so the request is returned already completed.
    if (now) req->FinishNow();
    return req;
}

void AssetBundleRequest::Complete() {
    Work& w = *work_;
    if (!w.failure.empty()) {
        error_ = w.failure;
        Warn(w.path, error_);
        return;
    }
    // Atlases come first because the templates below are built with this list.
    std::vector<std::shared_ptr<SpriteAtlasAsset>> atlases;
    for (auto& item : w.atlases) {
        auto owner = item.owner.lock();
        // Another request may have made the asset since this one started. With two loads of the
        // same entry pending, the first to complete makes the object; the second finds it here and
        // its own decoded data is discarded, so both callers share one asset.
        if (!item.cached && owner) item.cached = owner->Cached(item.entry.name);
        auto a = std::dynamic_pointer_cast<SpriteAtlasAsset>(Finish(item, {}));
        // A failed atlas is logged by Finish but does not set error_; the templates are still
        // made, without it.
        if (!a) continue;
        if (owner) owner->Cache(a);
        atlases.push_back(std::move(a));
    }
    for (auto& item : w.targets) {
        auto owner = item.owner.lock();
        if (!item.cached && owner) item.cached = owner->Cached(item.entry.name);
        // The loop above may already have made this atlas. A closed or vanished owner has not
        // cached it, so it is matched by file and bundle name to avoid making a second object.
        if (!item.cached && item.entry.kind == AssetKind::SpriteAtlas)
            for (auto& a : atlases)
                if (a->FileName() == item.entry.name && a->BundleName() == item.bundleName) item.cached = a;
        auto asset = Finish(item, atlases);
        if (!asset) {
            // Keeps the first failure; later ones appear in the log alone.
            if (error_.empty()) error_ = "asset '" + item.entry.name + "' could not be loaded";
            continue;
        }
        if (owner) owner->Cache(asset);
        assets_.push_back(std::move(asset));
    }
    // Frees the decoded data and the references in the items, which would otherwise keep assets
    // from being purged. The assets in assets_ stay held for as long as the request does.
    work_.reset();
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view name) {
    const BundleEntry* e = table_->Find(name);
    // An unknown name is not reported here: the request fails on a later frame, when IsDone runs
    // Complete.
    if (!e) {
        auto work = std::make_shared<AssetBundleRequest::Work>();
        work->path = path_;
        work->failure = "no asset named '" + std::string(name) + "'";
        Reg().stats.assetLoads++;
        auto req = std::make_shared<AssetBundleRequest>(work);
        req->MarkWorkDone();
        return req;
    }
    return StartLoad({e}, false);
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(AssetKind kind) {
    std::vector<const BundleEntry*> targets;
    for (const auto& e : table_->entries)
        if (e.kind == kind) targets.push_back(&e);
    // If no entry is of this kind, the request completes with an empty list and no error.
    return StartLoad(std::move(targets), false);
}

std::shared_ptr<Asset> AssetBundle::LoadAsset(std::string_view name) {
    const BundleEntry* e = table_->Find(name);
    if (!e) {
        Warn(path_, "no asset named '" + std::string(name) + "'");
        return nullptr;
    }
    return StartLoad({e}, true)->GetAsset();
}

std::vector<std::shared_ptr<Asset>> AssetBundle::LoadAllAssets(AssetKind kind) {
    std::vector<const BundleEntry*> targets;
    for (const auto& e : table_->entries)
        if (e.kind == kind) targets.push_back(&e);
    // GetAllAssets returns a reference into the temporary request; returning by value copies the
    // list before the request goes.
    return StartLoad(std::move(targets), true)->GetAllAssets();
}

// ---- closing and purging ----

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (!open_) return;
    open_ = false;
    auto& open = Reg().open;
    // This may drop the registry's reference, and members are still used below, so the caller must
    // hold a shared pointer to the bundle.
    open.erase(std::remove_if(open.begin(), open.end(), [this](const auto& b) { return b.get() == this; }),
               open.end());
    if (unloadAllLoadedObjects) {
        auto& res = Reg().resident;
        res.erase(std::remove_if(res.begin(), res.end(),
                                 [this](const auto& a) {
                                     // The name alone is not enough: a bundle opened earlier under
                                     // the same name may have left assets resident. Just those
                                     // that this bundle's cache points to are let go, which is why
                                     // cache_ is cleared afterwards.
                                     auto it = cache_.find(a->FileName());
                                     return a->BundleName() == Name() && it != cache_.end() &&
                                            it->second.lock() == a;
                                 }),
                  res.end());
    }
    cache_.clear();
}

std::shared_ptr<AssetBundle> AssetBundle::FindOpen(std::string_view name) {
    for (const auto& b : Reg().open)
        if (b->Name() == name) return b;
    return nullptr;
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
    return Reg().open;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // Works on a copy because Unload erases from the registry's list. The copy also keeps the
    // bundles alive during their own Unload.
    auto open = Reg().open;
    for (const auto& b : open) b->Unload(unloadAllObjects);
}

size_t AssetBundle::UnloadUnusedAssets() {
    auto& res = Reg().resident;
    size_t freed = 0;
    // Assets hold one another (a template holds its atlases): repeat until nothing more goes.
    for (bool again = true; again;) {
        again = false;
        // Walks backwards so that erasing does not skip an element. A count of 1 means the
        // registry is the last holder. With an atlas at index 5 held by an unused template at
        // index 2, the first pass finds the atlas at count 2 and frees the template, the second
        // frees the atlas, and the third finds nothing and ends the loop.
        for (size_t i = res.size(); i-- > 0;)
            if (res[i].use_count() == 1) {
                res.erase(res.begin() + long(i));
                ++freed;
                again = true;
            }
    }
    Reg().stats.purges++;
    Reg().stats.purgedAssets += freed;
    return freed;
}

size_t AssetBundle::ResidentAssetCount() {
    return Reg().resident.size();
}

const AssetStats& AssetBundle::Stats() {
    return Reg().stats;
}

void AssetBundle::ResetStats() {
    Reg().stats = AssetStats{};
}

}  // namespace Engine
