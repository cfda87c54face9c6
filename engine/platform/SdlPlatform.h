// SDL2 backend: a real window with an OpenGL ES 2.0 context, or the offscreen video driver headless.
#pragma once

#include <memory>

#include "engine/platform/Platform.h"

namespace Engine {

// Answers the headless flag and the screen size straight from stored members, while the other
// calls are implemented out of line. Impl is only declared here, so code that includes this header
// depends on no SDL types.
class SdlPlatform final : public Platform {
public:
    SdlPlatform();
    // Must be defined where Impl is a complete type, because destroying the unique_ptr deletes it.
    ~SdlPlatform() override;

    bool Init(const PlatformOptions& options, std::string& error) override;
    void Shutdown() override;
    void PollEvents(std::vector<PlatformEvent>& out) override;
    void Present() override;
    bool IsHeadless() const override { return options_.headless; }
    bool HasGraphics() const override;
    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }
    void SetResolution(int width, int height, bool fullScreen) override;
    void DrawableSize(int& width, int& height) const override;
    std::string PreferredLocale() const override;
    LocalDateTime LocalTime() const override;
    double MonotonicSeconds() const override;
    std::string DataFolder() const override;
    std::string ExecutableFolder() const override;
    bool OpenURL(const std::string& url) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    PlatformOptions options_;
    // Both are 0 until a size is stored, and ScreenWidth and ScreenHeight then report 0.
    int width_ = 0, height_ = 0;
};

}  // namespace Engine
