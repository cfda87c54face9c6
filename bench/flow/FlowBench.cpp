// Whole runs of the game on the test content, headless with a fixed frame time: launch until the
// start screen takes touches, launch until the map does (start pressed), and launch until a place
// does (start, then a place button). Each iteration is one process from launch to quit; the phases
// are the differences between the three. Counters give each run's frames and seconds of game time
// at the moment it was ready (the fades and the start-button zoom are frame-time animations).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

const std::string GAME = std::string(ZORVO_BINARY_DIR) + "/app/zorvotown";
const std::string ASSETS = std::string(ZORVO_BINARY_DIR) + "/tests/content/assets";

const char* TO_START = "ready 30\ndump ready.json\nquit\n";
const char* TO_MAP = "ready 30\ntap @/MainView/BtnStart\nready 30\ndump ready.json\nquit\n";
const char* TO_PLACE =
    "ready 30\ntap @/MainView/BtnStart\nready 30\ntap @/MapView/ScrollView/Area/BtnSceneD/Image\nready 30\n"
    "dump ready.json\nquit\n";

void Run(benchmark::State& state, const char* script) {
    if (!fs::exists(GAME) || !fs::exists(ASSETS + "/manifest")) {
        state.SkipWithError("build zorvotown and zorvo_content_test first");
        return;
    }
    const fs::path work = fs::temp_directory_path() / ("zorvo_bench_flow_" + std::to_string(state.range(0)));
    fs::create_directories(work);
    std::ofstream(work / "script.txt") << script;
    const std::string cmd = "cd '" + work.string() + "' && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null '" +
                            GAME + "' --headless --fixed-dt 0.0166667 --seed 1 --assets '" + ASSETS +
                            "' --store store.db --script script.txt > run.log 2>&1";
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

void BM_LaunchToStartScreen(benchmark::State& state) {
    Run(state, TO_START);
}
void BM_LaunchToMap(benchmark::State& state) {
    Run(state, TO_MAP);
}
void BM_LaunchToPlace(benchmark::State& state) {
    Run(state, TO_PLACE);
}

BENCHMARK(BM_LaunchToStartScreen)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LaunchToMap)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LaunchToPlace)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
