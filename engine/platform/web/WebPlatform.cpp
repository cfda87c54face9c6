/*
 * Runs the game inside a browser page, with SDL supplying the window, WebGL context and input
 * events, and Emscripten calls handling the canvas size and the page's script. Init registers the
 * object in g_web, through which the exported page functions reach it until Shutdown. PollEvents
 * first matches the canvas to the page, then reports a returned page, then drains SDL's queue. It
 * shares one focus flag with TakeFocusLoss, so a loss already handled inside a page event is not
 * reported again. The save folder functions are static and use no instance state, so they can run
 * before Init.
 */
#include "engine/platform/web/WebPlatform.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <ctime>
#include <functional>

#include "engine/core/Log.h"
#include "engine/platform/SdlPointer.h"

namespace Engine {

namespace {
constexpr const char* CANVAS = "#canvas";
constexpr const char* SAVE_FOLDER = "/save/";  // Module.zorvoMountSave mounts it
// Not owned. While it is null, the page's calls do nothing.
WebPlatform* g_web = nullptr;
}  // namespace

struct WebPlatform::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool sdlStarted = false;
    // Starts true, so the first loss is reported and a focus gain at startup is not.
    bool focused = true;
    bool pageShown = false;  ///< the page came back since the last poll
};

// Called by the page's script: the page is being hidden or left. The browser may run no further
// frame, so the focus loss (and with it the save) happens now, inside the event.
extern "C" EMSCRIPTEN_KEEPALIVE void zorvo_web_page_hidden() {
    if (!g_web || !g_web->pageHidden) return;
    g_web->pageHidden();
}

extern "C" EMSCRIPTEN_KEEPALIVE void zorvo_web_page_shown() {
    // Only a flag is set here; the focus gain itself is delivered by the next PollEvents.
    if (g_web) g_web->NotePageShown();
}

WebPlatform::WebPlatform() : impl_(std::make_unique<Impl>()) {}
WebPlatform::~WebPlatform() {
    Shutdown();
}

void WebPlatform::MountDataFolder() {
    EM_ASM(Module.zorvoMountSave("/save"));
}

bool WebPlatform::DataFolderReady() {
    // A flag the script has not set yet reads as not ready.
    return EM_ASM_INT(return Module.zorvoSaveReady ? 1 : 0) != 0;
}

void WebPlatform::SyncDataFolder() {
    EM_ASM(Module.zorvoSync());
}

// A failed step returns at once and leaves the earlier ones in place; Shutdown or the destructor
// releases them.
bool WebPlatform::Init(const PlatformOptions& options, std::string& error) {
    g_web = this;
    // SDL would otherwise synthesise mouse events from touches and touches from the mouse, and one
    // press would arrive twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, CANVAS);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = std::string("could not start SDL: ") + SDL_GetError();
        return false;
    }
    impl_->sdlStarted = true;
    // An OpenGL ES 2.0 context is what becomes WebGL 1 in the browser.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);  // an opaque canvas: the page never shows through
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(CANVAS, &cssW, &cssH);
    width_ = cssW > 0 ? int(cssW) : options.width;
    height_ = cssH > 0 ? int(cssH) : options.height;
    // Not resizable for SDL: the page's size is followed here, frame by frame (FollowPageSize).
    impl_->window = SDL_CreateWindow(options.title.c_str(), 0, 0, width_, height_, SDL_WINDOW_OPENGL);
    if (!impl_->window) {
        error = std::string("could not open the canvas: ") + SDL_GetError();
        return false;
    }
    impl_->gl = SDL_GL_CreateContext(impl_->window);
    if (!impl_->gl) {
        error = std::string("could not create a WebGL context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(impl_->window, impl_->gl);
    FollowPageSize();
    EM_ASM(Module.zorvoInstallPageHooks());
    return true;
}

void WebPlatform::NotePageShown() {
    impl_->pageShown = true;
}

// Clears the focus flag as it answers, so a focus-lost event from SDL for the same change finds no
// transition left to report.
bool WebPlatform::TakeFocusLoss() {
    if (!impl_->focused) return false;
    impl_->focused = false;
    return true;
}

// Each handle is cleared once released, which makes a second call, such as the destructor's,
// harmless. g_web is reset only if it still points here, so another registered instance stays
// reachable.
void WebPlatform::Shutdown() {
    if (impl_->gl) SDL_GL_DeleteContext(impl_->gl);
    impl_->gl = nullptr;
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    impl_->window = nullptr;
    if (impl_->sdlStarted) SDL_Quit();
    impl_->sdlStarted = false;
    if (g_web == this) g_web = nullptr;
}

bool WebPlatform::HasGraphics() const {
    return impl_->gl != nullptr;
}

// The logical size is in CSS pixels and the drawing buffer in device pixels: a 390 x 844 page at
// ratio 3 gets a 1170 x 2532 buffer. A failed query or a size below 1 keeps the last values.
void WebPlatform::FollowPageSize() {
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size(CANVAS, &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS) return;
    if (cssW < 1 || cssH < 1) return;
    width_ = int(cssW);
    height_ = int(cssH);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int pixelsW = int(cssW * ratio + 0.5), pixelsH = int(cssH * ratio + 0.5);
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(CANVAS, &w, &h);
    // Setting a canvas's size clears its contents even when the numbers are the same, so it is
    // done only on a change.
    if (w != pixelsW || h != pixelsH) emscripten_set_canvas_element_size(CANVAS, pixelsW, pixelsH);
}

void WebPlatform::DrawableSize(int& width, int& height) const {
    // The logical size stands in if the canvas cannot be queried.
    width = width_;
    height = height_;
    emscripten_get_canvas_element_size(CANVAS, &width, &height);
}

// Events are appended; out is not cleared first.
void WebPlatform::PollEvents(std::vector<PlatformEvent>& out) {
    FollowPageSize();
    auto focus = [&](bool gained) {
        if (impl_->focused == gained) return;  // one event per transition
        impl_->focused = gained;
        PlatformEvent pe;
        pe.type = gained ? PlatformEvent::Type::FocusGained : PlatformEvent::Type::FocusLost;
        out.push_back(pe);
    };
    if (impl_->pageShown) {
        impl_->pageShown = false;
        focus(true);
    }
    // SDL's window can differ from the page's current size. With an 800 x 600 window on a 400 x
    // 300 page, a mouse at (200, 150) scales to (100, 75) and flips to (100, 225).
    int ww = width_, wh = height_;
    if (impl_->window) SDL_GetWindowSize(impl_->window, &ww, &wh);
    auto fromMouse = [&](float x, float y) {
        // SDL reports the mouse in its window's units, whatever the canvas's shown size.
        float sx = ww > 0 ? float(width_) / float(ww) : 1.0f;
        float sy = wh > 0 ? float(height_) / float(wh) : 1.0f;
        return Vec2{x * sx, float(height_) - y * sy};  // lower-left origin
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        PlatformEvent pe;
        switch (e.type) {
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
                // False means the event gives nothing to pass on.
                if (TranslateSdlPointer(e, fromMouse, width_, height_, pe)) out.push_back(pe);
                break;
            default:
                break;
        }
    }
}

std::string WebPlatform::PreferredLocale() const {
    std::string result = "en-US";
    // The first entry is the user's top preference: "pt" with "BR" gives "pt-BR", and "de" without
    // a country stays "de". The list is a single allocation, freed once.
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            result = locales[0].language;
            if (locales[0].country) result += std::string("-") + locales[0].country;
        }
        SDL_free(locales);
    }
    return result;
}

LocalDateTime WebPlatform::LocalTime() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

double WebPlatform::MonotonicSeconds() const {
    // The browser's clock counts milliseconds: 2500 becomes 2.5.
    return emscripten_get_now() / 1000.0;
}

std::string WebPlatform::DataFolder() const {
    return SAVE_FOLDER;
}

}  // namespace Engine
