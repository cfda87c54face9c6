// Full-screen video playback over the running frames: a white screen with the video scaled to fill
// it keeping its aspect ratio (what overflows is cut off), above everything else. The video's clock
// is the frame clock, so a run with a fixed frame time shows the same pictures in the same frames.
// A tap (any touch or mouse press) cancels it. A sound track plays through the engine's mixer from
// the first picture on.
#pragma once

#include <functional>
#include <string>

namespace Engine {

struct VideoPlayer {
    /// Starts playing path in the running application; onEnded runs once, in the frame the video
    /// ends or is cancelled. A missing or undecodable file ends at once with a log line: then
    /// onEnded has already run when this returns false. A video already playing is stopped first
    /// (its onEnded does not run).
    static bool PlayFullScreen(const std::string& path, std::function<void()> onEnded);
    static bool IsPlaying();
    /// Ends playback without calling onEnded (shutdown).
    static void Stop();
    /// Pictures shown so far by the current (or last) playback.
    static int PicturesShown();
};

}  // namespace Engine
