// Options of the zorvotown executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace App {

struct CommandLine {
    /// The range of --fixed-dt: a step below a tenth of a millisecond would make every wait of a
    /// script run for millions of frames.
    static constexpr double MIN_FIXED_DT = 0.0001;
    static constexpr double MAX_FIXED_DT = 1;

    bool headless = false;
    int width = 1280;
    int height = 720;
    double fixedDt = 0;
    std::optional<uint64_t> seed;
    int64_t frames = -1;
    std::string scriptPath;
    std::string assetsDir;  ///< empty: next to the executable
    std::string storePath;  ///< empty: the user's data folder
    bool dumpCatalogue = false;
    bool dumpStore = false;
    int place = 0;          ///< 1..6: open that place straight after start-up (0: the normal start screen)
    bool noSplash = false;  ///< skip the splash video (scripted runs that do not look at it)
    bool help = false;

    /// Parses argv; on a malformed command line returns nothing and sets error.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
    static const char* Usage();
};

}  // namespace App
