// What the layers below the entry object may ask of it: to queue a load for the frame loop, and a
// component to run routines on so that they stop with the entry object. The entry object (Client)
// sits above every subsystem it starts and registers itself here when it is made; with none
// registered (tests, tools) loads start at once and routines run on no host.
// Also the controller the entry object drives, which the screens implement.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "game/core/LoaderQueue.h"

namespace Game::Core {

/// What the entry object drives once start-up is complete (the scene controller).
class IClientController {
public:
    virtual ~IClientController() = default;
    virtual void Update() = 0;
    virtual void LateUpdate() = 0;
    virtual void ReleaseAllTouch() = 0;
    virtual void SaveSceneArchive() = 0;
};

class IClient {
public:
    virtual ~IClient() = default;

    /// Appends a loader to the queue; the frame loop starts it when the limit allows.
    virtual void AddResourceLoaderLoader(std::shared_ptr<IQueuedLoader> loader) = 0;
    /// The component routines run on: they stop when the entry object goes.
    virtual Engine::Component& RoutineHost() = 0;

    /// The running entry object, or nullptr.
    static IClient* Current() { return current_; }

protected:
    static void SetCurrent(IClient* client) { current_ = client; }

private:
    static inline IClient* current_ = nullptr;
};

}  // namespace Game::Core
