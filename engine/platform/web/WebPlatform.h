// Browser backend: the page's canvas (filling the page and following its size and orientation) with
// a WebGL 1 context for the GLES 2 renderer, touches through SDL's touch events (the mouse is one
// more finger), and a save folder on the browser's persistent file system.
//
// The save folder lives in IndexedDB: MountDataFolder starts loading it, DataFolderReady tells when
// the game may open its store, and SyncDataFolder writes the folder back (after each store commit and
// when the page is hidden or left, which the backend reports as a focus loss).
#pragma once

#include <functional>
#include <memory>

#include "engine/platform/Platform.h"

namespace Engine {

class WebPlatform final : public Platform {
public:
    WebPlatform();
    ~WebPlatform() override;

    bool Init(const PlatformOptions& options, std::string& error) override;
    void Shutdown() override;
    void PollEvents(std::vector<PlatformEvent>& out) override;
    void Present() override {}  // the browser shows the frame when the frame callback returns
    bool IsHeadless() const override { return false; }
    bool HasGraphics() const override;
    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }
    /// The page decides the size: the canvas always fills it.
    void SetResolution(int /*width*/, int /*height*/, bool /*fullScreen*/) override {}
    void DrawableSize(int& width, int& height) const override;
    std::string PreferredLocale() const override;
    LocalDateTime LocalTime() const override;
    double MonotonicSeconds() const override;
    std::string DataFolder() const override;
    std::string ExecutableFolder() const override { return "/"; }

    /// Mounts the persistent save folder and starts reading it from the browser's storage.
    static void MountDataFolder();
    static bool DataFolderReady();
    /// Writes the save folder back to the browser's storage (coalesced while a write is running).
    static void SyncDataFolder();

    /// Run by the page's script, inside the event, when the page is hidden or left: the application
    /// handles the focus loss at once (see TakeFocusLoss).
    std::function<void()> pageHidden;
    /// Whether a focus loss is due (true once per loss of focus; the next poll then reports none).
    bool TakeFocusLoss();
    void NotePageShown();

private:
    void FollowPageSize();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    int width_ = 0, height_ = 0;
};

}  // namespace Engine
