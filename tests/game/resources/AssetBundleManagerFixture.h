// What the bundle manager and loader tests share: the test content set as the asset folder, a world
// with the entry object, frames driven by hand (entry update with its loader queue, routine slot,
// end-of-frame slot, deferred destroys) and a listener for the load events.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetWorker.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Renderer.h"
#include "game/core/Client.h"
#include "game/core/ClientConfig.h"
#include "game/core/EventObject.h"
#include "game/core/GameEvent.h"
#include "game/resources/AssetBundleManager.h"
#include "game/resources/ResourceLoader.h"

namespace ResourcesTesting {

inline const std::string ASSETS = std::string(ZORVO_BINARY_DIR) + "/tests/content/assets/";

/// Counts "load.load_complete" and "load.load_error" on one event object, in order.
struct Listener {
    Game::Core::EventObject* target = nullptr;
    std::vector<std::string> events;
    std::vector<int64_t> frames;
    int complete = 0;
    int error = 0;
    std::function<void()> onComplete;  ///< runs inside the handler

    explicit Listener(Game::Core::EventObject& obj) : target(&obj) {
        obj.Bind(Game::Core::LoadEvent::LOAD_COMPLETE,
                 Game::Core::EventObjectHandler::Make(this, &Listener::OnComplete));
        obj.Bind(Game::Core::LoadEvent::LOAD_ERROR,
                 Game::Core::EventObjectHandler::Make(this, &Listener::OnError));
    }
    ~Listener() {
        target->UnBind(Game::Core::LoadEvent::LOAD_COMPLETE,
                       Game::Core::EventObjectHandler::Make(this, &Listener::OnComplete));
        target->UnBind(Game::Core::LoadEvent::LOAD_ERROR,
                       Game::Core::EventObjectHandler::Make(this, &Listener::OnError));
    }
    void OnComplete(Game::Core::BaseEvent&) {
        ++complete;
        events.push_back("complete");
        frames.push_back(Engine::Time::frameCount);
        if (onComplete) onComplete();
    }
    void OnError(Game::Core::BaseEvent&) {
        ++error;
        events.push_back("error");
        frames.push_back(Engine::Time::frameCount);
    }
};

class ResourcesTest : public ::testing::Test {
protected:
    Game::Resources::AssetBundleManager& mgr = Game::Resources::AssetBundleManager::Instance();
    std::unique_ptr<Engine::World> world;
    Game::Core::Client* client = nullptr;

    void SetUp() override {
        Engine::RegisterRenderComponents();
        Engine::RegisterPhysicsComponents();
        Engine::RoutineScheduler::Get().StopAll();
        Engine::Time::time = 0;
        Engine::Time::frameCount = 1;
        world = std::make_unique<Engine::World>();
        client = world->CreateNode("Client")->AddComponent<Game::Core::Client>();
        Game::Core::ClientConfig::ROOT_PATH = ASSETS;
        Game::Core::ClientConfig::showLog = true;  // loader messages reach the log
        ResetManager();
        ASSERT_TRUE(std::filesystem::exists(ASSETS + "manifest"))
            << "build the target zorvo_content_test first";
    }
    void TearDown() override {
        Engine::RoutineScheduler::Get().StopAll();
        ResetManager();
        world.reset();
        Game::Core::ClientConfig::showLog = false;
    }

    void ResetManager() {
        mgr.ClearAssets(true);
        mgr.manifest.reset();
        mgr.mainAssetBundle.reset();
        for (auto& [name, bundle] : mgr.commonResources)
            if (bundle) bundle->Unload(false);
        mgr.commonResources = {{Game::Resources::AssetBundleManager::FONT_BUNDLE, nullptr}};
        mgr.font.reset();
        if (mgr.characterResource && world) world->DestroyImmediate(mgr.characterResource.Get());
        mgr.characterResource.Reset();
        mgr.topsIcons.clear();
        mgr.loadingResNum = 0;
        mgr.lastUnloadTime = 0;
        mgr.needLoadResNum = 0;
        Engine::AssetBundle::UnloadAllAssetBundles(true);
        Engine::AssetBundle::UnloadUnusedAssets();
        Engine::AssetBundle::ResetStats();
    }

    /// One frame: time, the entry object's update (its loader queue), the routine slot, the
    /// end-of-frame slot and deferred destroys. The worker is drained first so that results depend on
    /// frames only.
    void Frame() {
        Engine::AssetWorker::Get().Drain();
        Engine::Time::frameCount += 1;
        Engine::Time::time += 1.0 / 60.0;
        client->Update();
        Engine::RoutineScheduler::Get().ResumeFrameSlot(Engine::Time::time);
        world->ProcessDestroys();
        Engine::RoutineScheduler::Get().ResumeEndOfFrameSlot();
        world->ProcessDestroys();
    }
    /// Frames until the predicate holds; false after max frames.
    template <class Pred>
    bool FramesUntil(Pred pred, int max = 30) {
        for (int i = 0; i < max && !pred(); ++i) Frame();
        return pred();
    }
    /// Init with its completion.
    void InitManager() {
        Listener l(mgr);
        mgr.Init();
        ASSERT_TRUE(FramesUntil([&] { return l.complete > 0; }));
        ASSERT_TRUE(mgr.manifest);
    }
    std::shared_ptr<Game::Resources::AssetBundleData> Entry(const std::string& bundle) {
        auto it = mgr.loadedResources.find(Game::Core::ClientConfig::GetPath(bundle));
        return it == mgr.loadedResources.end() ? nullptr : it->second;
    }
    static int Opens(const std::string& bundle) {
        auto& m = Engine::AssetBundle::Stats().opensByPath;
        auto it = m.find(Game::Core::ClientConfig::GetPath(bundle));
        return it == m.end() ? 0 : it->second;
    }
};

}  // namespace ResourcesTesting
