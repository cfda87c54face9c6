// Start-up of the asset folder: the manifest bundle and the common font bundle, as the bundle
// manager's Init does it (asynchronous opens and loads, one poll per frame), and the same work done
// synchronously to show what the frames add.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/core/ClientConfig.h"
#include "game/core/GameEvent.h"
#include "game/resources/AssetBundleManager.h"

namespace {

// Times loading the manifest and the font in two ways. The first benchmark drives the bundle
// manager by hand, advancing the frame count and resuming routines until a completion event sets a
// flag; the second opens the same bundles with direct calls. Both drop what they loaded while the
// timer is paused, so the next pass has to open the bundles again.
const std::string ASSETS = std::string(ZORVO_BINARY_DIR) + "/app/assets/";

// The event handler keeps this object's address, so it must stay alive until the handler is
// unbound.
struct Done {
    bool complete = false;
    void OnComplete(Game::Core::BaseEvent&) { complete = true; }
};

// Takes the manager back to nothing loaded. The font key stays in the map with a null bundle, and
// the manager's own references go before the global unload, so they do not keep the assets in use.
void Reset(Game::Resources::AssetBundleManager& mgr) {
    for (auto& [name, bundle] : mgr.commonResources)
        if (bundle) bundle->Unload(false);
    mgr.commonResources = {{Game::Resources::AssetBundleManager::FONT_BUNDLE, nullptr}};
    mgr.font.reset();
    mgr.manifest.reset();
    Engine::AssetBundle::UnloadAllAssetBundles(true);
    Engine::AssetBundle::UnloadUnusedAssets();
}

void BM_ManagerInit(benchmark::State& state) {
    if (!std::filesystem::exists(ASSETS + "manifest")) {
        state.SkipWithError("build the target zorvo_content_game first");
        return;
    }
    Game::Core::ClientConfig::ROOT_PATH = ASSETS;
    auto& mgr = Game::Resources::AssetBundleManager::Instance();
    Done done;
    auto handler = Game::Core::EventObjectHandler::Make(&done, &Done::OnComplete);
    mgr.Bind(Game::Core::LoadEvent::LOAD_COMPLETE, handler);
    int64_t polls = 0;  // frames of a spinning loop: each one polls once
    for (auto _ : state) {
        done.complete = false;
        mgr.Init();
        // Only the completion event ends this loop; there is no limit on polls. The frame count
        // moves on but the time passed in is not advanced here.
        while (!done.complete) {
            ++Engine::Time::frameCount;
            ++polls;
            Engine::RoutineScheduler::Get().ResumeFrameSlot(Engine::Time::time);
        }
        if (!mgr.font || !mgr.manifest) state.SkipWithError("the font or the manifest did not load");
        state.PauseTiming();
        Reset(mgr);
        state.ResumeTiming();
    }
    // The manager is a singleton that outlives this function, while the handler points at the
    // local flag.
    mgr.UnBind(Game::Core::LoadEvent::LOAD_COMPLETE, handler);
    // Averaged over the passes: 30 polls in 10 passes are reported as 3.
    state.counters["polls"] = benchmark::Counter(double(polls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ManagerInit)->Unit(benchmark::kMillisecond);

void BM_ManifestAndFontSync(benchmark::State& state) {
    if (!std::filesystem::exists(ASSETS + "manifest")) {
        state.SkipWithError("build the target zorvo_content_game first");
        return;
    }
    size_t fontBytes = 0;
    for (auto _ : state) {
        // Each step tolerates a null from the one before, so a missing bundle or asset ends in the
        // single check below.
        auto m = Engine::AssetBundle::LoadFromFile(ASSETS + Engine::AssetBundleManifest::MANIFEST_BUNDLE);
        auto manifest = m ? m->LoadAsset(Engine::AssetBundleManifest::MANIFEST_ASSET) : nullptr;
        // Passing false closes the bundle but keeps the manifest asset loaded from it.
        if (m) m->Unload(false);
        auto f = Engine::AssetBundle::LoadFromFile(ASSETS + Game::Resources::AssetBundleManager::FONT_BUNDLE);
        auto font = f ? std::dynamic_pointer_cast<Engine::FontAsset>(f->LoadAsset("myfont.ttf")) : nullptr;
        if (!manifest || !font) {
            state.SkipWithError("the font or the manifest did not load");
            break;
        }
        fontBytes = font->Bytes().size();
        benchmark::DoNotOptimize(font->Bytes().data());
        state.PauseTiming();
        // Local references go first, so the unload calls do not find the assets still held.
        manifest.reset();
        font.reset();
        Engine::AssetBundle::UnloadAllAssetBundles(true);
        Engine::AssetBundle::UnloadUnusedAssets();
        state.ResumeTiming();
    }
    state.counters["fontBytes"] = double(fontBytes);
}
BENCHMARK(BM_ManifestAndFontSync)->Unit(benchmark::kMillisecond);

}  // namespace
