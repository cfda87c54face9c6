// The one interface between the engine and the operating system: window and drawing surface, input
// events, clocks, device language and local time, folders, URL opening.
// Backends: SdlPlatform (desktop window, or headless on the offscreen video driver).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace Engine {

struct LocalDateTime {
    int year = 2000, month = 1, day = 1, hour = 12, minute = 0, second = 0;
};

struct PlatformEvent {
    enum class Type { Quit, FocusLost, FocusGained, Pointer, Key } type = Type::Quit;
    RawPointerEvent pointer;
    Key key = Key::Left;
    bool keyDown = false;
};

struct PlatformOptions {
    bool headless = false;  ///< offscreen drawing, no sound device, no window
    int width = 1280;       ///< logical screen size in pixels
    int height = 720;
    std::string title = "Zorvo Town";
};

class Platform {
public:
    virtual ~Platform() = default;

    /// Opens the window (or the offscreen surface). On failure fills error and returns false.
    virtual bool Init(const PlatformOptions& options, std::string& error) = 0;
    virtual void Shutdown() = 0;
    virtual void PollEvents(std::vector<PlatformEvent>& out) = 0;
    /// Shows the drawn frame.
    virtual void Present() = 0;
    virtual bool IsHeadless() const = 0;
    /// Whether a drawing context exists (false when even the offscreen surface failed).
    virtual bool HasGraphics() const = 0;

    /// Logical screen size, fixed for the run.
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    /// Changes the logical back-buffer size (full screen on devices).
    virtual void SetResolution(int width, int height, bool fullScreen) = 0;
    /// Size of the drawable surface in real pixels.
    virtual void DrawableSize(int& width, int& height) const = 0;

    /// First preferred locale, such as "en-US", "zh-Hant-TW" or "pt-BR".
    virtual std::string PreferredLocale() const = 0;
    virtual LocalDateTime LocalTime() const = 0;
    /// Seconds of a monotonic clock.
    virtual double MonotonicSeconds() const = 0;
    /// Folder for saved data and crash reports (created when missing).
    virtual std::string DataFolder() const = 0;
    /// Folder of the running executable, with a trailing separator.
    virtual std::string ExecutableFolder() const = 0;

    virtual void SetSleepTimeout(int /*seconds*/) {}
    virtual bool OpenURL(const std::string& /*url*/) { return false; }
    /// The application's version text.
    virtual std::string AppVersion() const { return "1.2"; }
};

/// The platform in use (set by the application at start-up).
Platform* GetPlatform();
void SetPlatform(Platform* platform);

}  // namespace Engine
