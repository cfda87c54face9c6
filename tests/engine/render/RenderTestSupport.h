// Shared pieces of the renderer tests: a headless platform with a drawing context, a world with a
// main camera, textures made in code and a template context.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace RenderTest {

/// One headless platform for the whole test run (a drawing context on llvmpipe when available).
inline Engine::SdlPlatform& Platform() {
    static Engine::SdlPlatform* platform = [] {
        auto* p = new Engine::SdlPlatform();
        Engine::PlatformOptions o;
        o.headless = true;
        o.width = 320;
        o.height = 200;
        std::string error;
        if (!p->Init(o, error)) ADD_FAILURE() << "headless platform: " << error;
        Engine::SetPlatform(p);
        return p;
    }();
    return *platform;
}

/// A world with "Main Camera" (orthographic, screen size fixed by the test) and the renderer hooked in.
class Scene {
public:
    explicit Scene(Engine::Vec2 screen = {320, 200}, Engine::Vec3 cameraPos = {0, 0, -6}) {
        Platform();
        cameraNode = world.CreateNode("Main Camera");
        cameraNode->SetLocalPosition(cameraPos);
        camera = cameraNode->AddComponent<Engine::Camera>();
        camera->screenSizeOverride = screen;
        Engine::Renderer::Get().Install(world);
    }
    ~Scene() {
        Engine::Renderer::Get().Uninstall();
        world.Clear();
    }
    Engine::World world;
    Engine::Node* cameraNode;
    Engine::Camera* camera;
};

/// A solid RGBA texture.
inline std::shared_ptr<Engine::Texture> Solid(int w, int h, Engine::Color32 c, std::string name = "solid") {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    return Engine::Texture::FromPixels(w, h, Engine::TextureFormat::RGBA8, std::move(px), std::move(name),
                                       true);
}

class FakeContext : public Engine::TemplateContext {
public:
    std::map<std::string, std::shared_ptr<Engine::Sprite>> sprites;
    mutable std::vector<std::string> warnings;
    std::shared_ptr<Engine::Sprite> FindSprite(std::string_view name) const override {
        auto it = sprites.find(std::string(name));
        return it == sprites.end() ? nullptr : it->second;
    }
    void Warn(const std::string& message) const override { warnings.push_back(message); }
    bool Warned(std::string_view part) const {
        for (const auto& w : warnings)
            if (w.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace RenderTest
