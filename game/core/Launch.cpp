/*
 * Fits the screen resolution on Android, then starts the splash video and hands the caller's
 * continuation to the player, or runs it directly when the splash is switched off.
 */
#include "game/core/Launch.h"

#include <cmath>

#include "engine/platform/Platform.h"
#include "engine/core/Log.h"
#include "engine/video/VideoPlayer.h"

namespace Game::Core {

std::optional<std::pair<int, int>> Launch::FitResolution(int w, int h, PlatformType platform) {
    if (platform != PlatformType::Android) return std::nullopt;
    // Both sides must exceed the 1280 x 720 target, which also keeps the divisor below above zero.
    // 2000 x 1000 has ratio 2 and becomes 1440 x 720; 1920 x 1280 has ratio 1.5 and becomes 1280 x
    // 853.
    if (w <= 1280 || h <= 720) return std::nullopt;
    volatile float r = float(w) / float(h);  // single precision, as the device computes it
    const float wide = 1.7777778f;
    if (r > wide) return std::pair<int, int>{int(std::ceil(r * 720.0f)), 720};
    if (r < wide) return std::pair<int, int>{1280, int(std::floor(1280.0f / r))};
    return std::pair<int, int>{1280, 720};
}

std::string Launch::SplashFileFor(int screenHeight) {
    if (screenHeight > 700) return "ZorvoH.mp4";
    if (screenHeight <= 500) return "ZorvoL.mp4";
    return "ZorvoM.mp4";
}

void Launch::PlaySplash(std::function<void()> then) {
    if (!splashEnabled) {
        Engine::Log::Info("splash video switched off, skipped");
        if (then) then();
        return;
    }
    Engine::Platform* p = Engine::GetPlatform();
    // With no platform the height counts as 720, which selects ZorvoH.mp4.
    int h = p ? p->ScreenHeight() : 720;
    Engine::VideoPlayer::PlayFullScreen(ClientConfig::GetPath(SplashFileFor(h)), std::move(then));
}

void Launch::Run(std::function<void()> then) {
    if (Engine::Platform* p = Engine::GetPlatform()) {
        if (auto fit = FitResolution(p->ScreenWidth(), p->ScreenHeight(), ClientConfig::PLATFORM))
            p->SetResolution(fit->first, fit->second, true);
    }
    PlaySplash(std::move(then));
}

}  // namespace Game::Core
