// Loads one asset from one bundle after opening the bundle's dependencies. A loader waits in the
// entry object's queue until the frame loop starts it, and announces its end on itself with
// "load.load_complete" (the asset is in `resource`) or "load.load_error".
//
//   auto loader = ResourceLoader::Create("prefabs/model/cup", "cup.prefab", true);
//   loader->Bind(LoadEvent::LOAD_COMPLETE, EventObjectHandler::Make(this, &Owner::OnLoaded));
//   loader->Load();
//
// Loaders are one-shot: the owner takes the asset in its handler and destroys the loader.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"
#include "engine/core/Routine.h"
#include "game/core/EventObject.h"
#include "game/core/LoaderQueue.h"

namespace Game::Resources {

class ResourceLoader : public Core::EventObject,
                       public Core::IQueuedLoader,
                       public std::enable_shared_from_this<ResourceLoader> {
public:
    /// path: bundle name; resourceName: asset name in it (both lower-cased here).
    /// dontDestroySprite: keep the "assets/sprite/" bundles it opens as dependencies open for good.
    ResourceLoader(const std::string& path, const std::string& resourceName, bool dontDestroySprite = false);
    /// Loaders live in shared pointers (the queue holds them weakly, the routine strongly).
    static std::shared_ptr<ResourceLoader> Create(const std::string& path, const std::string& resourceName,
                                                  bool dontDestroySprite = false);

    /// Without a path: "load.load_error" at once. With the asset already held: "load.load_complete"
    /// at once, before returning. Otherwise queued on the entry object; with no entry object (tools,
    /// bare tests) the load starts at once instead (it still ends in a later frame).
    void Load();
    /// Starts the loading routine (the frame loop calls it).
    void BeginLoad() override;
    /// Drops every handler and forgets the asset.
    void Destroy() override;

    /// The loaded asset as a template, or nullptr.
    std::shared_ptr<Engine::TemplateAsset> GetTemplate() const {
        return std::dynamic_pointer_cast<Engine::TemplateAsset>(resource);
    }
    /// Whether the routine has run to its end (completed or failed).
    bool IsFinished() const { return finished; }
    bool IsFailed() const { return failed; }

    std::string path;          ///< bundle name, lower case
    std::string resourceName;  ///< asset name in the bundle, lower case
    std::shared_ptr<Engine::Asset> resource;
    bool dontDestroySprite = false;

private:
    static Engine::Co LoadRoutine(std::shared_ptr<ResourceLoader> self);
    bool started = false;
    bool finished = false;
    bool failed = false;
};

}  // namespace Game::Resources
