/*
 * Runs the window, the OpenGL ES context, the event queue and the system queries on SDL2. Init
 * starts SDL, then creates the window, then the context, recording each in the shared Impl so that
 * Shutdown can undo whatever part was reached. PollEvents turns SDL events into engine events,
 * handing mouse and finger events to TranslateSdlPointer. The logical size in width_ and height_
 * is kept apart from the window's real size, and pointer positions are scaled from one to the
 * other.
 */
#include "engine/platform/SdlPlatform.h"

#include <SDL.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/SdlPointer.h"

namespace Engine {

struct SdlPlatform::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool focused = true;
    bool sdlStarted = false;
    // Stays 1 until Init reads the real frequency, so MonotonicSeconds never divides by zero.
    double perfFreq = 1;
};

SdlPlatform::SdlPlatform() : impl_(std::make_unique<Impl>()) {}
SdlPlatform::~SdlPlatform() {
    Shutdown();
}

bool SdlPlatform::Init(const PlatformOptions& options, std::string& error) {
    options_ = options;
    width_ = options.width;
    height_ = options.height;
    if (options.headless) {
        // The last argument overwrites a driver already set in the environment, so headless wins
        // over it; it must happen before SDL_Init, which picks the driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    } else if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
               !std::getenv("SDL_VIDEODRIVER")) {
        error =
            "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); start it under a desktop "
            "session or run with --headless";
        return false;
    }
    // Stops SDL from making mouse events out of touches and touches out of mouse events; otherwise
    // one press could arrive as two pointers.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = std::string("could not open the display: ") + SDL_GetError();
        return false;
    }
    // Set as soon as SDL runs, so that Shutdown also calls SDL_Quit when the window or context
    // below fails.
    impl_->sdlStarted = true;
    impl_->perfFreq = double(SDL_GetPerformanceFrequency());
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | (options.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     width_, height_, flags);
    if (!impl_->window) {
        error = std::string("could not open a window: ") + SDL_GetError();
        return false;
    }
    impl_->gl = SDL_GL_CreateContext(impl_->window);
    if (!impl_->gl) {
        if (!options.headless) {
            error = std::string("could not create an OpenGL ES 2.0 context: ") + SDL_GetError();
            return false;
        }
        // Headless runs go on without a context: Init still succeeds, HasGraphics answers false
        // and Present does nothing.
        Log::Warning(std::string("no drawing context in headless mode, frames are not drawn: ") +
                     SDL_GetError());
    } else {
        SDL_GL_MakeCurrent(impl_->window, impl_->gl);
        // An interval of 1 makes Present wait for the display's refresh; headless runs use 0 and
        // go on without waiting.
        SDL_GL_SetSwapInterval(options.headless ? 0 : 1);
    }
    return true;
}

// Releases in reverse order of creation: the context needs its window, and both need SDL. Clearing
// each member makes a second call harmless, which matters because the destructor calls this again
// after an explicit Shutdown.
void SdlPlatform::Shutdown() {
    if (impl_->gl) SDL_GL_DeleteContext(impl_->gl);
    impl_->gl = nullptr;
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    impl_->window = nullptr;
    if (impl_->sdlStarted) SDL_Quit();
    impl_->sdlStarted = false;
}

bool SdlPlatform::HasGraphics() const {
    return impl_->gl != nullptr;
}

void SdlPlatform::SetResolution(int width, int height, bool fullScreen) {
    width_ = width;
    height_ = height;
    if (impl_->window && !options_.headless) {
        SDL_SetWindowSize(impl_->window, width, height);
        // Desktop full screen keeps the display's current mode, so the window may end up larger
        // than the logical size; PollEvents and DrawableSize therefore ask SDL for the actual
        // size.
        SDL_SetWindowFullscreen(impl_->window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
}

void SdlPlatform::DrawableSize(int& width, int& height) const {
    // The logical size is the answer when there is no window or context to ask.
    width = width_;
    height = height_;
    if (impl_->window && impl_->gl) SDL_GL_GetDrawableSize(impl_->window, &width, &height);
}

void SdlPlatform::PollEvents(std::vector<PlatformEvent>& out) {
    SDL_Event e;
    int ww = width_, wh = height_;
    if (impl_->window) SDL_GetWindowSize(impl_->window, &ww, &wh);
    // Scales window units to logical pixels and flips y. With a logical size of 1280 x 720 in a
    // 2560 x 1440 window, the mouse at (640, 360) becomes (320, 720 - 180) = (320, 540). A window
    // side of 0 falls back to a scale of 1.
    auto toLogical = [&](float wx, float wy) {
        float sx = ww > 0 ? float(width_) / float(ww) : 1.0f;
        float sy = wh > 0 ? float(height_) / float(wh) : 1.0f;
        return Vec2{wx * sx, float(height_) - wy * sy};  // lower-left origin
    };
    auto focus = [&](bool gained) {
        // Application and window events can both report the same change; the stored state lets
        // only the first through.
        if (impl_->focused == gained) return;  // one call per transition
        impl_->focused = gained;
        PlatformEvent pe;
        pe.type = gained ? PlatformEvent::Type::FocusGained : PlatformEvent::Type::FocusLost;
        out.push_back(pe);
    };
    while (SDL_PollEvent(&e)) {
        PlatformEvent pe;
        switch (e.type) {
            case SDL_QUIT:
                pe.type = PlatformEvent::Type::Quit;
                out.push_back(pe);
                break;
            case SDL_APP_TERMINATING:  // the system ends the application: it quits as on a close
                pe.type = PlatformEvent::Type::Quit;
                out.push_back(pe);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                focus(false);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                focus(true);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focus(false);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focus(true);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION:
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                // Rejected pointer events leave pe partly filled, so it is queued only on true.
                if (TranslateSdlPointer(e, toLogical, width_, height_, pe)) out.push_back(pe);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                Key k;
                switch (e.key.keysym.sym) {
                    case SDLK_LEFT:
                        k = Key::Left;
                        break;
                    case SDLK_RIGHT:
                        k = Key::Right;
                        break;
                    case SDLK_UP:
                        k = Key::Up;
                        break;
                    case SDLK_DOWN:
                        k = Key::Down;
                        break;
                    case SDLK_ESCAPE:
                        k = Key::Escape;
                        break;
                    default:
                        // Leaves both switches and goes on with the next event of the while loop,
                        // so k is never read unset.
                        continue;
                }
                pe.type = PlatformEvent::Type::Key;
                pe.key = k;
                pe.keyDown = e.type == SDL_KEYDOWN;
                out.push_back(pe);
                break;
            }
            default:
                break;
        }
    }
}

void SdlPlatform::Present() {
    if (impl_->window && impl_->gl) SDL_GL_SwapWindow(impl_->window);
}

std::string SdlPlatform::PreferredLocale() const {
    // The environment variable takes precedence over the system's list and is returned unchanged.
    if (const char* forced = std::getenv("ZORVO_LOCALE")) return forced;
    std::string result = "en-US";
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            result = locales[0].language;
            // The country may be null: "pt" with "BR" gives "pt-BR", "pt" alone stays "pt".
            if (locales[0].country) result += std::string("-") + locales[0].country;
        }
        SDL_free(locales);
    }
    return result;
}

LocalDateTime SdlPlatform::LocalTime() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

double SdlPlatform::MonotonicSeconds() const {
    return double(SDL_GetPerformanceCounter()) / impl_->perfFreq;
}

std::string SdlPlatform::DataFolder() const {
    std::string path;
    // SDL allocates this string and the caller frees it. It ends with a separator, as does the
    // fallback, which CrashReporter relies on when it appends its file name.
    if (char* p = SDL_GetPrefPath("Zorvo", "ZorvoTown")) {
        path = p;
        SDL_free(p);
    } else {
        path = (std::filesystem::temp_directory_path() / "zorvotown/").string();
    }
    std::error_code ec;
    // With an error code the call does not throw; the path is returned even if the folder could
    // not be created.
    std::filesystem::create_directories(path, ec);
    return path;
}

std::string SdlPlatform::ExecutableFolder() const {
    std::error_code ec;
    // Linux keeps a link to the running executable here; if it cannot be read, the current
    // directory stands in.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "./";
    return exe.parent_path().string() + "/";
}

bool SdlPlatform::OpenURL(const std::string& url) {
    return SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace Engine
