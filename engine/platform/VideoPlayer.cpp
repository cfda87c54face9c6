#include "engine/platform/VideoPlayer.h"

#include <filesystem>

#include "engine/core/Log.h"

namespace Engine {

void VideoPlayer::PlayFullScreen(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Log::Info("splash video not found, skipped: " + path);
        return;
    }
    // Decoding arrives with the screens; until then an existing file is skipped the same way.
    Log::Info("splash video playback is not available in this build, skipped: " + path);
}

}  // namespace Engine
