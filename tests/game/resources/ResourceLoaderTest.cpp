/*
 * Runs ResourceLoader from request to finished asset and checks the count of loads in flight along
 * the way. Load() either ends inside the call, when the asset is already held or the path is
 * empty, or puts the loader in the client's queue. The frame loop takes loaders from there through
 * StartQueuedLoads, as many as 12 minus mgr.loadingResNum allows. The count rises when a load
 * begins and falls at the end of the frame in which it completes, after the listeners have been
 * called. InitManager() comes first in each test.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/LoaderQueue.h"
#include "tests/game/resources/AssetBundleManagerFixture.h"

using namespace ResourcesTesting;
using Game::Resources::ResourceLoader;

TEST_F(ResourcesTest, ALoadIsQueuedAndCompletesNoEarlierThanTheNextFrame) {
    InitManager();
    auto loader = ResourceLoader::Create("prefabs/model/testcup", "testcup");
    Listener l(*loader);
    int inFlightAtCompletion = -1;
    // Reads the count from inside the callback, because by the time FramesUntil returns the frame
    // has ended and it is back at 0.
    l.onComplete = [&] { inFlightAtCompletion = mgr.loadingResNum; };
    loader->Load();
    EXPECT_EQ(l.complete, 0);
    ASSERT_EQ(client->Loaders().size(), 1u);
    EXPECT_EQ(mgr.loadingResNum, 0);  // not started before the frame loop
    Frame();
    int64_t startFrame = Engine::Time::frameCount;
    EXPECT_TRUE(client->Loaders().empty());
    EXPECT_EQ(l.complete, 0);
    ASSERT_TRUE(FramesUntil([&] { return l.complete > 0; }));
    EXPECT_GT(l.frames[0], startFrame);
    EXPECT_EQ(inFlightAtCompletion, 1);  // counted until the end of the frame of its completion
    EXPECT_EQ(mgr.loadingResNum, 0);
    EXPECT_TRUE(loader->IsFinished());
    EXPECT_FALSE(loader->IsFailed());
}

TEST_F(ResourcesTest, AnAssetAlreadyHeldCompletesInsideLoad) {
    InitManager();
    auto loader = ResourceLoader::Create("prefabs/model/testcup", "testcup");
    Listener l(*loader);
    loader->Load();
    // Waiting for the count as well as the callback makes sure the first load is entirely over
    // before the number of opened bundles is noted.
    ASSERT_TRUE(FramesUntil([&] { return l.complete > 0 && mgr.loadingResNum == 0; }));
    int opens = Engine::AssetBundle::Stats().bundleOpens;
    loader->Load();
    // One completion from each Load() call. The second came from the asset the loader still holds,
    // so no bundle was opened.
    EXPECT_EQ(l.complete, 2);  // before Load returned
    EXPECT_TRUE(client->Loaders().empty());
    EXPECT_EQ(int(Engine::AssetBundle::Stats().bundleOpens), opens);
}

TEST_F(ResourcesTest, WithoutAPathOrWithoutTheAssetTheLoadFails) {
    InitManager();
    auto none = ResourceLoader::Create("", "x");
    Listener ln(*none);
    none->Load();
    EXPECT_EQ(ln.error, 1);  // at once
    EXPECT_TRUE(client->Loaders().empty());

    // The bundle exists but has no such asset. That shows only after loading, so this error takes
    // some frames, unlike the empty path.
    auto wrongName = ResourceLoader::Create("prefabs/model/testcup", "saucer");
    Listener lw(*wrongName);
    wrongName->Load();
    ASSERT_TRUE(FramesUntil([&] { return lw.error > 0 && mgr.loadingResNum == 0; }));
    EXPECT_EQ(lw.complete, 0);
    EXPECT_FALSE(Entry("prefabs/model/testcup"));  // its bundle was still released
}

TEST_F(ResourcesTest, TheFrameLoopStartsTwelveMinusTheLoadsInFlight) {
    InitManager();
    // Three real loads in flight.
    std::vector<std::shared_ptr<ResourceLoader>> flying;
    for (int i = 0; i < 3; ++i) {
        flying.push_back(ResourceLoader::Create("prefabs/model/testcup", "testcup"));
        // BeginLoad() skips the queue and counts at once. Three loaders for the same asset count
        // as three.
        flying.back()->BeginLoad();
    }
    EXPECT_EQ(mgr.loadingResNum, 3);
    // Twelve queued.
    std::vector<std::shared_ptr<ResourceLoader>> queued;
    // The list holds weak references, so the queued vector above has to keep the loaders alive
    // until they are started.
    Game::Core::LoaderList queue;
    for (int i = 0; i < 12; ++i) {
        queued.push_back(ResourceLoader::Create(i % 2 ? "prefabs/map/map1" : "assets/effect/efc_test",
                                                i % 2 ? "map1" : "efc_test"));
        queue.push_back(queued.back());
    }
    // 12 - 3 = 9 may start, which brings the count to 12. The three left behind are numbers 9 to
    // 11, still in their order.
    int started = Game::Core::StartQueuedLoads(queue, 12 - mgr.loadingResNum);
    EXPECT_EQ(started, 9);
    EXPECT_EQ(mgr.loadingResNum, 12);
    ASSERT_EQ(queue.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(queue[size_t(i)].lock(), queued[size_t(9 + i)]);
    // With twelve in flight nothing starts and the queue stays as it was.
    EXPECT_EQ(Game::Core::StartQueuedLoads(queue, 12 - mgr.loadingResNum), 0);
    EXPECT_EQ(queue.size(), 3u);
    ASSERT_TRUE(FramesUntil([&] { return mgr.loadingResNum == 0; }));
    // The limit is 12 again, but only the three waiting loaders are there to start.
    EXPECT_EQ(Game::Core::StartQueuedLoads(queue, 12 - mgr.loadingResNum), 3);
    ASSERT_TRUE(FramesUntil([&] { return mgr.loadingResNum == 0; }));
    for (auto& l : queued) EXPECT_TRUE(l->resource) << l->path;
    for (auto& l : flying) EXPECT_TRUE(l->resource) << l->path;
}

TEST_F(ResourcesTest, ClearingAssetsWhileLoadsFinishNeverDrivesTheCountBelowZero) {
    InitManager();
    auto a = ResourceLoader::Create("prefabs/model/testcup", "testcup");
    // The callback runs while the loader is still counted, so ClearAssets and the loader's own end
    // could both take off the same load. It may come off only once.
    Listener l(*a);
    // As the play scene does when the last model of a place has come: the loader is still in flight.
    l.onComplete = [&] {
        EXPECT_EQ(mgr.loadingResNum, 1);
        mgr.ClearAssets(false);
    };
    a->Load();
    ASSERT_TRUE(FramesUntil([&] { return l.complete > 0; }));
    EXPECT_EQ(mgr.loadingResNum, 0);  // the loader's own end did not take it to -1
    // One more frame would bring out a late second decrease.
    Frame();
    EXPECT_EQ(mgr.loadingResNum, 0);
}

TEST_F(ResourcesTest, ALoadedModelBuildsItsSpritesAndCollidersFromTheContentSet) {
    InitManager();
    // The asset is asked for as "TestCup" here and as "testcup" above, and both spellings find it.
    auto loader = ResourceLoader::Create("prefabs/model/testcup", "TestCup", true);
    Listener l(*loader);
    loader->Load();
    ASSERT_TRUE(FramesUntil([&] { return l.complete > 0; }));
    auto t = loader->GetTemplate();
    ASSERT_TRUE(t);
    // Two copies from one template, to tell what they share from what each owns.
    Engine::Node* cup = t->Instantiate(*world);
    Engine::Node* cup2 = t->Instantiate(*world);
    ASSERT_TRUE(cup && cup2);
    EXPECT_EQ(cup->Name(), "TestCup");
    Engine::Node* model = cup->Find("Model");
    ASSERT_TRUE(model);
    EXPECT_EQ(model->Layer(), 9);
    auto* sr = model->GetComponent<Engine::SpriteRenderer>();
    ASSERT_TRUE(sr && sr->sprite);
    EXPECT_EQ(sr->sprite->Name(), "cup");
    auto* box = model->GetComponent<Engine::BoxCollider>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Size(), (Engine::Vec2{0.8f, 1.0f}));
    EXPECT_EQ(box->Offset(), (Engine::Vec2{0, 0.5f}));
    EXPECT_TRUE(box->IsTrigger());
    Engine::Node* front = cup->Find("Model/Front");
    EXPECT_EQ(front->LocalScale(), (Engine::Vec3{-1, 1, 1}));
    EXPECT_FLOAT_EQ(front->LocalPosition().z, -0.0001f);
    EXPECT_EQ(front->GetComponent<Engine::SpriteRenderer>()->sprite->Name(), "ball_red");
    Engine::Node* back = cup->Find("Model/Back");
    EXPECT_FALSE(back->ActiveSelf());
    EXPECT_EQ(back->GetComponent<Engine::SpriteRenderer>()->sortingOrder, -1);
    EXPECT_EQ(cup->Find("SitPoint")->LocalPosition(), (Engine::Vec3{0, 1.1f, 0}));
    // The two copies share sprites but nothing else.
    EXPECT_NE(cup2->Find("Model"), model);
    // Compares pointers: both renderers use the very same sprite object, though their "Model"
    // nodes differ.
    EXPECT_EQ(cup2->Find("Model")->GetComponent<Engine::SpriteRenderer>()->sprite, sr->sprite);

    auto character = ResourceLoader::Create("prefabs/model/charactermodel", "charactermodel");
    Listener lc(*character);
    character->Load();
    ASSERT_TRUE(FramesUntil([&] { return lc.complete > 0; }));
    Engine::Node* ch = character->GetTemplate()->Instantiate(*world);
    EXPECT_TRUE(ch->GetComponent<Engine::Rigidbody2D>());
    // The angle is compared with a tolerance, since a rotation need not come back as exactly 90.
    EXPECT_NEAR(ch->Find("Plate")->LocalEulerZ(), 90, 1e-3);
}
