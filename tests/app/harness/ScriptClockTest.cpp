// Scripted touches on a real item under a fixed frame time: the quick-tap rule reads the real-time
// clock, which then advances by the fixed step, so a scripted tap is a quick tap and a slow drag is
// not, however fast the headless frames actually run.
#include <gtest/gtest.h>

#include "app/ScriptRunner.h"
#include "engine/app/Application.h"
#include "engine/core/Input.h"
#include "engine/platform/SdlPlatform.h"
#include "game/items/TestPlace.h"
#include "game/items/TouchEventData.h"

using Game::Items::BaseItem;

namespace {

const char* PLACE =
    R"({"name": "Map1", "children": [{"name": "SceneLayer", "children": [{"name": "Item"}]}]})";
const char* CATALOGUE = R"({"defaults": {"scale": 1.0, "canDrag": true},
  "items": [{"id": 21203, "name": "cup", "model": "Cup"}]})";

struct Counting : BaseItem {
    int quick = 0;
    void QuicklyTouch(Game::Scene::TouchEventData& data) override {
        ++quick;
        BaseItem::QuicklyTouch(data);
    }
};

// Hands finger 0's presses and releases to the item, as the place's touch routing does.
class FingerToItem : public Engine::Component {
public:
    explicit FingerToItem(BaseItem* item) : item_(item) { receivesUpdate = true; }
    void Update() override {
        for (const Engine::Touch& t : Engine::Input::Touches()) {
            Game::Scene::TouchEventData data(t.fingerId);
            data.curPos = {0, 1};
            if (t.phase == Engine::TouchPhase::Began) item_->TouchDown(data);
            if (t.phase == Engine::TouchPhase::Ended) item_->TouchUp(data);
        }
    }

private:
    BaseItem* item_;
};

Engine::SdlPlatform& Platform() {
    static Engine::SdlPlatform* platform = [] {
        auto* p = new Engine::SdlPlatform();
        Engine::PlatformOptions o;
        o.headless = true;
        o.width = 320;
        o.height = 240;
        std::string error;
        if (!p->Init(o, error)) ADD_FAILURE() << "headless platform: " << error;
        return p;
    }();
    return *platform;
}

}  // namespace

TEST(ScriptClock, AScriptedTapIsAQuickTapAndASlowDragOrHoldIsNot) {
    struct Case {
        const char* script;
        int quick;
    } cases[] = {
        {"tap 100 100\n", 1},
        {"drag 100 100 200 150 0.6\n", 0},
        {"drag 100 100 200 150 0.1\n", 1},
        {"hold 100 100 0.15\n", 1},
        {"hold 100 100 0.25\n", 0},
        {"tap 100 100\nwait 1\ntap 100 100\nhold 100 100 2\n", 2},
    };
    for (const Case& c : cases) {
        Engine::World world;
        ItemsTest::TestPlace place(world);
        place.LoadCatalogue(CATALOGUE);
        place.Build(PLACE);
        auto rec = BaseItem::CreateBasicData(place.Find(21203), 0, 0, 1, false);
        rec->index = place.nextIndex++;
        auto* cup = place.MakeModelNode("Cup")->AddComponent<Counting>();
        cup->Init(rec);
        place.SetItemParent(cup);
        place.items.push_back(cup);
        world.CreateNode("Fingers")->AddComponent<FingerToItem>(cup);

        App::ScriptRunner runner;
        std::string error;
        ASSERT_TRUE(runner.Load(c.script, error)) << error;
        Engine::RunOptions o;
        o.fixedDt = 1.0 / 60.0;
        o.paceTo60 = false;
        o.maxFrames = 100000;
        {
            Engine::Application app(Platform(), world, o);
            app.beforeFrame = [&] { runner.BeforeFrame(app); };
            EXPECT_EQ(0, app.Run()) << runner.Failure();
        }
        EXPECT_EQ(c.quick, cup->quick) << c.script;
        world.Clear();
    }
}
