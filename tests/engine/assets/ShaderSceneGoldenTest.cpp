// A template from a real bundle of the test content set, with a sprite in each of the sprite shaders
// (lit, lit with fill, under water, under water with fill, unlit and mirrored, two overlapping by z),
// drawn through real frames of the application on the offscreen platform and compared with a stored
// picture. ZORVO_UPDATE_GOLDEN=1 writes the picture anew (look at it before committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Template.h"
#include "engine/core/Routine.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

using namespace Engine;

namespace {
const std::string ASSETS = std::string(ZORVO_BINARY_DIR) + "/tests/content/assets/";
const std::string GOLDEN = std::string(ZORVO_TEST_DATA_DIR) + "/assets/shader_scene.png";
constexpr int W = 640, H = 360;
}  // namespace

TEST(ShaderSceneGolden, TemplateFromABundleDrawsLikeTheStoredPicture) {
    SdlPlatform platform;
    PlatformOptions options;
    options.headless = true;
    options.width = W;
    options.height = H;
    std::string error;
    ASSERT_TRUE(platform.Init(options, error)) << error;
    if (!platform.HasGraphics()) GTEST_SKIP() << "no drawing context on this machine";
    SetPlatform(&platform);
    {
        World world;
        RunOptions run;
        run.fixedDt = 1.0 / 60.0;
        Application app(platform, world, run);
        Renderer::Get().Install(world);
        RegisterRenderComponents();

        Node* cameraNode = world.CreateNode("Main Camera");
        cameraNode->SetLocalPosition({float(W) / H * 5.12f, 5.12f, -6});
        cameraNode->AddComponent<Camera>()->clearColor = {0.85f, 0.93f, 1.0f, 1};
        world.CreateNode("Light")->AddComponent<Light>()->intensity = 0.1f;

        std::vector<std::shared_ptr<AssetBundle>> open;
        for (const char* dep : {"assets/sprite/testplace", "assets/sprite/testitems"}) {
            open.push_back(AssetBundle::LoadFromFile(ASSETS + dep, &error));
            ASSERT_TRUE(open.back()) << error;
        }
        auto bundle = AssetBundle::LoadFromFile(ASSETS + "prefabs/test/shaders", &error);
        ASSERT_TRUE(bundle) << error;
        auto tmpl = std::dynamic_pointer_cast<TemplateAsset>(bundle->LoadAsset("Shaders"));
        ASSERT_TRUE(tmpl);
        Node* root = tmpl->Instantiate(world);
        ASSERT_TRUE(root);
        // Fill heights count from the sprite's own rows in its atlas, as the game sets them for cups.
        for (const char* name : {"Fill", "WaterFill"}) {
            auto* r = root->Find(name)->GetComponent<SpriteRenderer>();
            ASSERT_TRUE(r && r->sprite);
            float texH = float(r->sprite->GetTexture()->Height());
            r->material.SetFloat("_StartY", r->sprite->TextureRect().y / texH);
            r->material.SetFloat("_TotalY", r->sprite->TextureRect().height / texH);
        }

        for (int i = 0; i < 3; ++i) app.RunFrame();
        EXPECT_EQ(8, Renderer::Stats().spritesDrawn);

        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(Renderer::Get().ReadFrame(rgba, w, h));
        ASSERT_EQ(W, w);
        ASSERT_EQ(H, h);
        if (std::getenv("ZORVO_UPDATE_GOLDEN")) {
            ASSERT_TRUE(ImageCodec::WritePng(GOLDEN, rgba.data(), w, h, 4));
        } else {
            std::ifstream in(GOLDEN, std::ios::binary);
            std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ASSERT_FALSE(bytes.empty()) << "missing " << GOLDEN;
            std::vector<uint8_t> golden;
            int gw = 0, gh = 0, channels = 0;
            ASSERT_TRUE(ImageCodec::Decode(bytes.data(), bytes.size(), true, golden, gw, gh, channels, error))
                << error;
            ASSERT_EQ(w, gw);
            ASSERT_EQ(h, gh);
            // The frame is read top row first, the decoded picture bottom row first.
            size_t off = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    size_t a = (size_t(y) * size_t(w) + size_t(x)) * 4;
                    size_t b = (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4;
                    for (int c = 0; c < 3; ++c)
                        if (std::abs(int(rgba[a + size_t(c)]) - int(golden[b + size_t(c)])) > 6) {
                            ++off;
                            break;
                        }
                }
            EXPECT_LT(double(off) / double(w * h), 0.005) << off << " pixels differ";
        }
        RoutineScheduler::Get().StopAll();
        world.Clear();
        Renderer::Get().Uninstall();
    }
    SetPlatform(nullptr);
}
