/*
 * Runs the bundle manager, its loaders and the configuration reading on real bundles from the
 * built test content. A call only starts a load; hand-driven frames carry it on, and a Listener
 * notes the completion or error event. The manager, the table of open bundles and ROOT_PATH are
 * shared by the whole process, so the fixture resets them before each test, and a test may point
 * ROOT_PATH at a folder of its own. Most loads need InitManager first, because the manifest tells
 * a loader which other bundles to open.
 */
#include <filesystem>

#include "game/components/SpriteAssets.h"
#include "game/data/ConfigManager.h"
#include "game/data/SceneModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/render/Shader.h"
#include "tests/game/resources/AssetBundleManagerFixture.h"

using namespace ResourcesTesting;
using Game::Core::ClientConfig;
using Game::Resources::AssetBundleManager;
using Game::Resources::ResourceLoader;
namespace fs = std::filesystem;

namespace {

// The game's sprite-list component, built the way its own factory builds it (that factory lives in
// the components library, which this test does not link).
void RegisterSpriteAssets() {
    Engine::ComponentRegistry::Register("SpriteAssets",
                                        [](const nlohmann::json& v, const Engine::TemplateContext& ctx) {
                                            auto c = std::make_unique<Game::Components::SpriteAssets>();
                                            // A missing "sprites" key counts as an empty list, and
                                            // a name without a sprite is skipped, so the list can
                                            // be shorter than the one in the template.
                                            for (const auto& n : v.value("sprites", nlohmann::json::array()))
                                                if (auto s = ctx.FindSprite(n.get<std::string>()))
                                                    c->data->sprites.push_back(s);
                                            return c;
                                        });
}

// Gives a test its own copy of the content to damage. The process id keeps parallel runs apart,
// and a folder left under the same name is removed first so that old files do not mix with the
// copy. The caller deletes the folder.
fs::path CopyOfTestAssets(const std::string& tag) {
    fs::path dir = fs::temp_directory_path() / ("zorvo_abm_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(ASSETS, dir, fs::copy_options::recursive);
    return dir;
}

}  // namespace

TEST_F(ResourcesTest, InitLoadsTheManifestAndTheFontAndCompletesInALaterFrame) {
    Listener l(mgr);
    int64_t started = Engine::Time::frameCount;
    mgr.Init();
    // Nothing may be reported inside Init itself; a caller that binds its handler right after the
    // call would otherwise miss the event.
    EXPECT_EQ(l.complete, 0);
    ASSERT_TRUE(FramesUntil([&] { return l.complete > 0; }));
    EXPECT_GT(l.frames[0], started);
    EXPECT_EQ(l.events, (std::vector<std::string>{"complete"}));
    ASSERT_TRUE(mgr.manifest);
    EXPECT_TRUE(mgr.manifest->Contains("prefabs/model/testcup"));
    EXPECT_FALSE(Engine::AssetBundle::FindOpen("manifest"));  // closed, the manifest kept
    ASSERT_TRUE(mgr.font);
    EXPECT_EQ(mgr.font->FileName(), "myfont.ttf");
    EXPECT_TRUE(mgr.commonResources.at(AssetBundleManager::FONT_BUNDLE));
    // The font bundle is kept in commonResources, so it does not appear among the counted bundles.
    EXPECT_TRUE(mgr.loadedResources.empty());
}

TEST_F(ResourcesTest, AMissingManifestAndFontReportTheErrorAndStartUpStillCompletes) {
    fs::path empty = fs::temp_directory_path() / ("zorvo_abm_empty_" + std::to_string(::getpid()));
    fs::create_directories(empty);
    // Paths are built by appending to ROOT_PATH, so it ends in a slash just as ASSETS does.
    ClientConfig::ROOT_PATH = empty.string() + "/";
    Engine::LogCapture log;
    Listener l(mgr);
    mgr.Init();
    ASSERT_TRUE(FramesUntil([&] { return l.complete > 0; }));
    // Two things are missing, yet one error event is expected, followed by the completion. The
    // failed font is checked through its log message below.
    EXPECT_EQ(l.events, (std::vector<std::string>{"error", "complete"}));
    EXPECT_FALSE(mgr.manifest);
    EXPECT_FALSE(mgr.font);
    EXPECT_TRUE(log.Contains("字体资源加载失败"));

    // Without a manifest a load still works; it simply opens no dependencies.
    ClientConfig::ROOT_PATH = ASSETS;
    auto loader = ResourceLoader::Create("prefabs/model/testcup", "testcup");
    Listener ll(*loader);
    loader->Load();
    ASSERT_TRUE(FramesUntil([&] { return ll.complete > 0; }));
    // With a manifest the same model opens this sprite bundle once, as the next test shows.
    EXPECT_EQ(Opens("assets/sprite/testitems"), 0);
    fs::remove_all(empty);
}

TEST_F(ResourcesTest, TwoLoadersOfOneBundleInOneFrameOpenItOnceAndCountTwoThenZero) {
    InitManager();
    auto a = ResourceLoader::Create("prefabs/model/testcup", "TestCup");
    // Differs from the first loader in letter case and in the .prefab ending, and must still lead
    // to the same bundle and asset.
    auto b = ResourceLoader::Create("Prefabs/Model/TestCup", "testcup.prefab");
    Listener la(*a), lb(*b);
    a->Load();
    b->Load();
    // Load puts the loader in the client's queue; the work begins with the client's next update.
    EXPECT_EQ(client->Loaders().size(), 2u);
    Frame();  // both start in this frame's update
    EXPECT_EQ(mgr.loadingResNum, 2);
    ASSERT_TRUE(Entry("assets/sprite/testitems"));
    // quoteNum counts the loaders using a bundle. Two loaders give 2, although the file is opened
    // once.
    EXPECT_EQ(Entry("assets/sprite/testitems")->quoteNum, 2);
    ASSERT_TRUE(FramesUntil([&] { return la.complete && lb.complete; }));
    EXPECT_EQ(Opens("prefabs/model/testcup"), 1);
    EXPECT_EQ(Opens("assets/sprite/testitems"), 1);
    ASSERT_TRUE(a->resource);
    EXPECT_EQ(a->resource, b->resource);  // the second takes what the first loaded
    // Completion comes before the loaders let go of their bundles, so the test waits again until
    // loadingResNum is zero before looking for closed ones.
    ASSERT_TRUE(FramesUntil([&] { return mgr.loadingResNum == 0; }));
    EXPECT_FALSE(Entry("prefabs/model/testcup"));
    EXPECT_FALSE(Entry("assets/sprite/testitems"));
    EXPECT_FALSE(Engine::AssetBundle::FindOpen("prefabs/model/testcup"));
    EXPECT_FALSE(Engine::AssetBundle::FindOpen("assets/sprite/testitems"));
    EXPECT_TRUE(a->GetTemplate());  // assets taken stay usable after their bundles closed
}

TEST_F(ResourcesTest, SpriteBundlesStayOpenForLoadersThatKeepThem) {
    InitManager();
    // The third argument asks for the sprite bundles to be kept. Compare the test above, where the
    // entry vanished once its count fell to zero.
    auto keep = ResourceLoader::Create("prefabs/model/testcup", "testcup", true);
    Listener l(*keep);
    keep->Load();
    ASSERT_TRUE(FramesUntil([&] { return l.complete && mgr.loadingResNum == 0; }));
    ASSERT_TRUE(Entry("assets/sprite/testitems"));
    EXPECT_EQ(Entry("assets/sprite/testitems")->quoteNum, 0);
    EXPECT_TRUE(Engine::AssetBundle::FindOpen("assets/sprite/testitems"));
    // Keeping applies to the sprite bundle; the model's own bundle is closed as usual.
    EXPECT_FALSE(Entry("prefabs/model/testcup"));

    // A second model reuses the open sprite bundle without opening it again.
    auto again = ResourceLoader::Create("prefabs/map/map1", "map1", true);
    Listener l2(*again);
    again->Load();
    ASSERT_TRUE(FramesUntil([&] { return l2.complete && mgr.loadingResNum == 0; }));
    EXPECT_EQ(Opens("assets/sprite/testitems"), 1);
    EXPECT_TRUE(Entry("assets/sprite/testplace"));

    mgr.ClearAssets(true);
    EXPECT_TRUE(mgr.loadedResources.empty());
    EXPECT_FALSE(Engine::AssetBundle::FindOpen("assets/sprite/testitems"));
    EXPECT_FALSE(Engine::AssetBundle::FindOpen("assets/sprite/testplace"));
}

TEST_F(ResourcesTest, AMissingBundleReportsTheErrorAndKeepsItsFailedEntry) {
    InitManager();
    Engine::LogCapture log;
    auto bad = ResourceLoader::Create("prefabs/model/nothing", "nothing");
    auto good = ResourceLoader::Create("prefabs/model/testcup", "testcup");
    Listener lb(*bad), lg(*good);
    bad->Load();
    good->Load();
    // The failed load must also bring loadingResNum back down, and it must not hold up the good
    // one queued behind it.
    ASSERT_TRUE(FramesUntil([&] { return lb.error && lg.complete && mgr.loadingResNum == 0; }));
    EXPECT_EQ(lb.complete, 0);
    EXPECT_TRUE(log.Contains("资源加载失败：" + ClientConfig::GetPath("prefabs/model/nothing")));
    EXPECT_TRUE(bad->IsFailed());
    // The Listener is still alive and has not unbound, so the binding was removed by the loader
    // itself.
    EXPECT_FALSE(bad->HasEvent(Game::Core::LoadEvent::LOAD_COMPLETE));  // destroyed at its end
    ASSERT_TRUE(Entry("prefabs/model/nothing"));
    EXPECT_EQ(Entry("prefabs/model/nothing")->quoteNum, 1);
}

TEST_F(ResourcesTest, UnforcedPurgesWithinFiveSecondsOfTheLastDoNothing) {
    auto purges = [] { return Engine::AssetBundle::Stats().purges; };
    // The fixture set lastUnloadTime to 0, so at 10 the first unforced purge is allowed.
    Engine::Time::time = 10;
    uint64_t p0 = purges();
    mgr.UnloadUnusedAssets(false);
    EXPECT_EQ(purges(), p0 + 1);
    Engine::Time::time = 15;  // exactly five seconds later: still too soon
    mgr.UnloadUnusedAssets(false);
    EXPECT_EQ(purges(), p0 + 1);
    mgr.UnloadUnusedAssets(true);
    EXPECT_EQ(purges(), p0 + 2);
    // A forced purge restarts the wait too: the next check counts from 15, and 20.01 - 15 = 5.01
    // is just over five seconds.
    EXPECT_EQ(mgr.lastUnloadTime, 15);
    Engine::Time::time = 20.01;
    mgr.UnloadUnusedAssets(false);
    EXPECT_EQ(purges(), p0 + 3);
    mgr.ClearAssets(false);  // records the time and purges too
    EXPECT_EQ(purges(), p0 + 4);
    mgr.UnloadUnusedAssets(false);
    EXPECT_EQ(purges(), p0 + 4);
}

TEST_F(ResourcesTest, CharacterResourcesLoadOnceAndThenCompleteAtOnce) {
    InitManager();
    Listener l(mgr);
    mgr.LoadCharacterResources();
    EXPECT_EQ(l.complete, 0);
    ASSERT_TRUE(FramesUntil([&] { return l.complete > 0; }));
    ASSERT_TRUE(mgr.characterResource);
    EXPECT_FALSE(mgr.characterResource->ActiveSelf());
    EXPECT_TRUE(mgr.characterResource->Find("Body"));
    int opens = Opens("prefabs/model/charactermodel");
    EXPECT_EQ(opens, 1);

    mgr.LoadCharacterResources();
    EXPECT_EQ(l.complete, 2);  // inside the call
    // A few more frames show that the immediate completion is not followed by a second, delayed
    // one.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(l.complete, 2);
    EXPECT_EQ(Opens("prefabs/model/charactermodel"), opens);
}

TEST_F(ResourcesTest, AFailedCharacterModelStillCompletesWithoutAModel) {
    fs::path dir = CopyOfTestAssets("nochar");
    fs::remove(dir / "prefabs/model/charactermodel");
    ClientConfig::ROOT_PATH = dir.string() + "/";
    InitManager();
    Listener l(mgr);
    mgr.LoadCharacterResources();
    ASSERT_TRUE(FramesUntil([&] { return l.complete > 0; }));
    EXPECT_FALSE(mgr.characterResource);
    // The failed load is counted off like a successful one; otherwise the manager would go on
    // waiting for it.
    EXPECT_EQ(mgr.needLoadResNum, 0);
    fs::remove_all(dir);
}

TEST_F(ResourcesTest, TopsIconsComeFromTheCharacterModelsSpriteList) {
    // Must come before the model is loaded, so that the component is known when the template is
    // turned into nodes.
    RegisterSpriteAssets();
    InitManager();
    Listener l(mgr);
    mgr.LoadCharacterResources();
    ASSERT_TRUE(FramesUntil([&] { return l.complete > 0; }));
    // The content's list is every "tops_icon_" sprite of the model's atlas, in natural order.
    ASSERT_EQ(mgr.topsIcons.size(), 3u);
    // Natural order compares the numbers: 1, 7, 10. Plain text order would put 10 ahead of 7.
    EXPECT_EQ(mgr.topsIcons[2]->Name(), "tops_icon_10");
    ASSERT_TRUE(mgr.GetTopsIcon(7));
    EXPECT_EQ(mgr.GetTopsIcon(7)->Name(), "tops_icon_7");
    EXPECT_EQ(mgr.GetTopsIcon(1)->Name(), "tops_icon_1");
    // Icons are found by the number in their name, not by position: the list has an index 2, but
    // no icon numbered 2.
    EXPECT_FALSE(mgr.GetTopsIcon(2));
}

TEST_F(ResourcesTest, TheFourSpriteShadersAreRegisteredByName) {
    for (const char* name :
         {"Sprites/Diffuse", "Sprites/DiffuseFill", "Sprites/DiffuseWater", "Sprites/DiffuseWaterFill"}) {
        ASSERT_TRUE(mgr.GetShader(name)) << name;
        EXPECT_EQ(mgr.GetShader(name), Engine::Shader::Find(name));  // the shared object itself
        EXPECT_EQ(mgr.GetShader(name)->Name(), name);
    }
    EXPECT_FALSE(mgr.GetShader("Sprites/Default"));
}

TEST_F(ResourcesTest, TheConfigurationBundleReachesTheCatalogueParser) {
    // The bundle step alone: every text asset, by its name without extension.
    auto now =
        Game::Resources::BundleConfigSource::ReadNow(ClientConfig::GetPath("prefabs/config/gameconfig"));
    ASSERT_TRUE(now);
    // Checked with ASSERT because the lines below index into the list.
    ASSERT_EQ(now->size(), 2u);
    EXPECT_EQ((*now)[0].name, "item");
    EXPECT_EQ((*now)[1].name, "compose");
    EXPECT_FALSE(
        Game::Resources::BundleConfigSource::ReadNow(ClientConfig::GetPath("prefabs/config/nothing")));

    // And through the configuration manager, as start-up runs it.
    struct Parsed {
        std::vector<Game::Core::BoxedValue> last;
        void On(Game::Core::BaseEvent& e) { last = e.Parameters().Array(); }
    } parsed;
    auto& config = Game::Data::ConfigManager::Instance();
    // Kept in a variable so that Bind and UnBind are given the same handler.
    auto handler = Game::Core::EventObjectHandler::Make(&parsed, &Parsed::On);
    config.Bind(Game::Core::GameEvent::PARSE_CONFIG, handler);
    config.index = 0;
    config.Init();
    EXPECT_TRUE(parsed.last.empty());  // never inside Init
    // The first parameter turns true when parsing is finished; events before that report progress.
    bool done = FramesUntil(
        [&] { return !parsed.last.empty() && Game::Core::EventPayload::Get<bool>(parsed.last[0], false); });
    // Unbinding comes before the ASSERT, which leaves the test on failure. The handler points to
    // the local parsed and must not stay bound after it is gone.
    config.UnBind(Game::Core::GameEvent::PARSE_CONFIG, handler);
    ASSERT_TRUE(done);
    // The third parameter matches the two text assets read directly above.
    EXPECT_EQ(Game::Core::EventPayload::Get<int32_t>(parsed.last[2], 0), 2);
    EXPECT_TRUE(Game::Data::SceneModel::Instance().GetItemData(1001));
    EXPECT_FALSE(Engine::AssetBundle::FindOpen("prefabs/config/gameconfig"));  // closed once read
}
