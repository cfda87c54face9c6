// The entry object: sets the process up, creates the managers in their order, chains the start-up
// steps through named events, then drives every frame (controller update, queued loads).
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "game/core/BaseEvent.h"
#include "game/core/IClient.h"
#include "game/core/LoaderQueue.h"

namespace Game::Core {

class Client : public Engine::Component, public IClient {
public:
    Client();
    ~Client() override;

    static Client* Instance() { return instance; }

    /// Appends a loader to the queue; the frame loop starts it when the limit allows.
    void AddResourceLoaderLoader(std::shared_ptr<IQueuedLoader> loader) override;
    Engine::Component& RoutineHost() override { return *this; }
    const LoaderList& Loaders() const { return loaders; }

    IClientController* SceneClr() const { return sceneClr.get(); }
    /// Sets the controller (the start-up chain's last step; tests set their own).
    void SetController(std::unique_ptr<IClientController> controller) { sceneClr = std::move(controller); }

    /// Makes the controller at the end of start-up (the screens register the scene controller).
    static inline std::function<std::unique_ptr<IClientController>()> controllerFactory;
    /// Whether the start-up chain reached its end (catalogue parsed, controller made).
    bool StartupComplete() const { return startupComplete; }

    /// Loads in flight, counted by the asset-bundle manager.
    static int LoadsInFlight();
    /// Start limit of one frame: 10 on iOS, 12 elsewhere, minus the loads in flight.
    static int LoadLimit();

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnApplicationFocus(bool focused) override;

private:
    /// Steps 4 on: crash reports, managers, texts, then the asynchronous chain.
    void StartAfterSplash();
    void CreateManagers();
    void OnABManagerInit(BaseEvent& evt);
    void OnParseConfig(BaseEvent& evt);
    void InitController();

    static inline Client* instance = nullptr;
    LoaderList loaders;
    std::unique_ptr<IClientController> sceneClr;
    bool startupComplete = false;
    bool splashPlaying = false;
};

}  // namespace Game::Core
