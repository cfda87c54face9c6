// The launcher's steps: fit the resolution on Android, choose and play the splash video.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "game/core/ClientConfig.h"

namespace Game::Core {

struct Launch {
    /// The resolution to set full screen for a w x h screen, or nothing to leave it as it is.
    /// Android only; the ratio is computed and compared in single precision.
    static std::optional<std::pair<int, int>> FitResolution(int w, int h, PlatformType platform);
    /// "ZorvoH.mp4" above 700 pixels high, "ZorvoL.mp4" at 500 or less, else "ZorvoM.mp4".
    static std::string SplashFileFor(int screenHeight);
    /// Plays the splash full screen through the engine's video player over the coming frames;
    /// then runs in the frame it ends, is tapped away, or at once when it cannot play.
    static void PlaySplash(std::function<void()> then);
    /// The launcher scene: fit the resolution and play the splash, once per run.
    static void Run(std::function<void()> then);
    /// False skips the splash (the --no-splash switch of scripted runs).
    static inline bool splashEnabled = true;
};

}  // namespace Game::Core
