// The trigger step inside real frames: once per frame, before the update pass, on the transforms the
// previous frame left.
#include "PhysicsFixture.h"
#include "engine/app/Application.h"
#include "engine/core/Time.h"
#include "engine/platform/SdlPlatform.h"

using namespace Engine;
using PhysicsTest::Calls;

namespace {

// Moves its node onto the other box in the update pass of frame 2 and notes every update.
class Mover : public Component {
public:
    explicit Mover(std::vector<std::string>* log) : log_(log) { receivesUpdate = true; }
    void Update() override {
        log_->push_back("update " + std::to_string(Time::frameCount));
        if (Time::frameCount == 2) GetNode()->SetLocalPosition({0.5f, 0, 0});
    }

private:
    std::vector<std::string>* log_;
};

TEST(PhysicsInFrames, OneStepPerFrameBeforeUpdatesOnLastFramesTransforms) {
    SdlPlatform platform;
    PlatformOptions options;
    options.headless = true;
    options.width = 320;
    options.height = 240;
    std::string error;
    ASSERT_TRUE(platform.Init(options, error)) << error;
    std::vector<std::string> log;
    {
        World world;
        RunOptions run;
        run.fixedDt = 1.0 / 60.0;
        run.paceTo60 = false;
        Application app(platform, world, run);
        int64_t first = Time::frameCount;
        Node* a = world.CreateNode("A");
        a->SetLocalPosition({5, 0, 0});
        a->AddComponent<Rigidbody2D>();
        auto* box = a->AddComponent<BoxCollider>();
        box->SetIsTrigger(true);
        a->AddComponent<PhysicsTest::Recorder>(&log, "A");
        world.CreateNode("B")->AddComponent<BoxCollider>();
        a->AddComponent<Mover>(&log);
        for (int i = 0; i < 4; ++i) app.RunFrame();
        auto f = [&](int k) { return "update " + std::to_string(first + k); };
        // Moved in frame 2's update: the step of frame 3 sees it, before frame 3's updates.
        EXPECT_EQ(log, (Calls{f(1), f(2), "A+B", f(3), f(4)}));
    }
    platform.Shutdown();
}

}  // namespace
