// Full-screen video playback (white background, a tap cancels it, scaled to fill keeping the aspect).
#pragma once

#include <string>

namespace Engine {

struct VideoPlayer {
    /// Plays the file and returns when it has ended or was cancelled. A missing or undecodable
    /// file ends at once with a log line.
    static void PlayFullScreen(const std::string& path);
};

}  // namespace Engine
