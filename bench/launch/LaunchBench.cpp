// Launch of the game on its own content until the start screen takes touches, in real time (no fixed
// frame time, frames as fast as the machine runs them, the splash video on the wall clock): with the
// splash video, and with --no-splash for the start-up alone. Each iteration is one process from
// launch to quit. Counters: the game time at the moment the start screen was ready, and its frames.
// The goal for the whole launch, splash included, is 3 seconds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

const std::string GAME = std::string(ZORVO_BINARY_DIR) + "/app/zorvotown";
const std::string ASSETS = std::string(ZORVO_BINARY_DIR) + "/app/assets";

void Launch(benchmark::State& state, bool splash) {
    if (!fs::exists(GAME) || !fs::exists(ASSETS + "/ZorvoH.mp4")) {
        state.SkipWithError("build zorvotown first (it builds the game's content and splash videos)");
        return;
    }
    const fs::path work = fs::temp_directory_path() / ("zorvo_bench_launch_" + std::to_string(splash));
    fs::create_directories(work);
    std::ofstream(work / "script.txt") << "ready 30\ndump ready.json\nquit\n";
    const std::string cmd = "cd '" + work.string() + "' && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null '" +
                            GAME + "' --headless --seed 1 --store store.db --script script.txt" +
                            (splash ? "" : " --no-splash") + " > run.log 2>&1";
    double frames = 0, gameSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(work / "store.db");
        fs::remove(work / "ready.json");
        state.ResumeTiming();
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError(("the run failed; see " + (work / "run.log").string()).c_str());
            break;
        }
        state.PauseTiming();
        std::ifstream in(work / "ready.json");
        nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
        if (dump.is_discarded() || !dump.contains("frame")) {
            state.SkipWithError("the run wrote no dump");
            break;
        }
        frames = dump["frame"].get<double>();
        gameSeconds = dump["time"].get<double>();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    state.counters["game_s"] = gameSeconds;
}

void BM_LaunchToStartScreenWithSplash(benchmark::State& state) {
    Launch(state, true);
}
void BM_LaunchToStartScreenWithoutSplash(benchmark::State& state) {
    Launch(state, false);
}

}  // namespace

BENCHMARK(BM_LaunchToStartScreenWithSplash)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LaunchToStartScreenWithoutSplash)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
