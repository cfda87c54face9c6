// Bundles of the test content set (tests/content, built into tests/content/assets).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/AssetWorker.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// The trailing slash matters: bundle names are appended directly to form the file path.
const std::string ASSETS = std::string(ZORVO_BINARY_DIR) + "/tests/content/assets/";

// Open bundles and resident assets are process-wide state, so every test here starts and ends by
// closing all bundles and purging. Without that, a bundle left open by one test would make the
// next test's open fail as "already open", and the resident counts would be off.
class AssetBundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderComponents();
        AssetBundle::UnloadAllAssetBundles(true);
        AssetBundle::UnloadUnusedAssets();
        // A missing manifest means that the content set was not built; stopping here gives one
        // clear message instead of a failure in each load.
        ASSERT_TRUE(fs::exists(ASSETS + "manifest")) << "build the target zorvo_content_test first";
    }
    void TearDown() override {
        AssetBundle::UnloadAllAssetBundles(true);
        AssetBundle::UnloadUnusedAssets();
    }
    // The worker has certainly finished; only the frame rule can hold a result back now.
    static void Settle() { AssetWorker::Get().Drain(); }
    // No application loop runs in these tests, so the frame counter moves only when a test moves
    // it.
    static void NextFrame() { ++Time::frameCount; }

    // Checks both halves of the frame rule for one operation. It must be called in the frame that
    // started the operation, with no NextFrame in between, or the first check fails. On return the
    // counter is one frame further and the result can be read.
    template <class Op>
    static void AwaitNextFrame(const std::shared_ptr<Op>& op) {
        // Draining first gives the next check its meaning: the work is finished, so a "not done"
        // can come only from the frame rule and not from a slow worker.
        Settle();
        EXPECT_FALSE(op->IsDone()) << "done in the frame it started";
        NextFrame();
        EXPECT_TRUE(op->IsDone());
    }
};

}  // namespace

TEST_F(AssetBundleTest, OpenAndLoadAreSeenDoneOnlyFromTheNextFrame) {
    auto open = AssetBundle::LoadFromFileAsync(ASSETS + "assets/sprite/testitems");
    AwaitNextFrame(open);
    auto bundle = open->GetBundle();
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->Name(), "assets/sprite/testitems");
    // The open bundle is found by its own name, without the directory it was read from.
    EXPECT_EQ(AssetBundle::FindOpen("assets/sprite/testitems"), bundle);

    auto load = bundle->LoadAssetAsync("TestItems");  // the atlas, by its name without extension
    AwaitNextFrame(load);
    auto atlas = load->Get<SpriteAtlasAsset>();
    ASSERT_TRUE(atlas && atlas->Atlas());
    auto cup = atlas->Atlas()->Find("cup");
    ASSERT_TRUE(cup);
    // 80 x 100 picture pixels are 0.8 x 1 world units; its pivot is its bottom centre.
    EXPECT_NEAR(cup->Size().x, 0.8f, 1e-5);
    EXPECT_NEAR(cup->Size().y, 1.0f, 1e-5);
    EXPECT_NEAR(cup->PivotNormalized().x, 0.5f, 1e-5);
    EXPECT_NEAR(cup->PivotNormalized().y, 0.0f, 1e-5);
    // Variants of the parametric family are in the same atlas.
    EXPECT_TRUE(atlas->Atlas()->Find("ball_red"));
    EXPECT_TRUE(atlas->Atlas()->Find("ball_green"));
}

// The dependencies are opened before the template is loaded, because the template collects its
// atlases from the bundles open at that time. Sprite names in the template are then resolved
// across both atlases when it is instantiated.
TEST_F(AssetBundleTest, TemplateSpritesComeFromItsBundleAndItsOpenDependencies) {
    // The returned pointers are dropped at once; the set of open bundles keeps these two alive for
    // the load below.
    for (const char* dep : {"assets/sprite/testplace", "assets/sprite/testitems"})
        ASSERT_TRUE(AssetBundle::LoadFromFile(ASSETS + dep));
    auto map = AssetBundle::LoadFromFile(ASSETS + "prefabs/map/map1");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->Dependencies(),
              (std::vector<std::string>{"assets/sprite/testplace", "assets/sprite/testitems"}));
    // The asset is stored in lower case and looked up without regard to case, while the root node
    // keeps the name "Map1" written inside the template.
    auto t = std::dynamic_pointer_cast<TemplateAsset>(map->LoadAsset("Map1.prefab"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Atlases().size(), 2u);
    World world;
    Node* root = t->Instantiate(world);
    EXPECT_EQ(root->Name(), "Map1");
    auto* floor = root->Find("SceneLayer/Floor")->GetComponent<SpriteRenderer>();
    auto* plate = root->Find("SceneLayer/Plate")->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(floor && floor->sprite && plate && plate->sprite);
    EXPECT_EQ(floor->sprite->Name(), "floor");  // from testplace
    EXPECT_EQ(plate->sprite->Name(), "plate");  // from testitems
    EXPECT_EQ(root->Find("SceneLayer/Floor")->Layer(), 8);
    EXPECT_EQ(root->Find("DistLayer")->LocalScale(), (Vec3{2, 2, 1}));
}

// An unopened dependency is no load error: the template loads with an empty atlas list, and the
// gap shows only as null sprites in the nodes made from it.
TEST_F(AssetBundleTest, WithoutItsDependenciesATemplateLoadsAndItsSpritesAreMissing) {
    auto map = AssetBundle::LoadFromFile(ASSETS + "prefabs/map/map1");
    ASSERT_TRUE(map);
    auto t = std::dynamic_pointer_cast<TemplateAsset>(map->LoadAsset("map1"));
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->Atlases().empty());
    // The capture starts after the load, so the message found below must come from Instantiate.
    LogCapture log;
    World world;
    Node* root = t->Instantiate(world);
    ASSERT_TRUE(root->Find("SceneLayer/Table"));
    // The renderer itself is still created; only its sprite is null, so users of such a node have
    // to check the sprite.
    EXPECT_FALSE(root->Find("SceneLayer/Table")->GetComponent<SpriteRenderer>()->sprite);
    EXPECT_TRUE(log.Contains("missing sprite 'table'"));
}

TEST_F(AssetBundleTest, LoadingAgainGivesTheLiveObjectAndUnloadKeepsWhatWasTaken) {
    auto bundle = AssetBundle::LoadFromFile(ASSETS + "assets/sprite/testitems");
    ASSERT_TRUE(bundle);
    auto first = bundle->LoadAsset("testitems");
    // With or without its extension the name leads to the same asset, and the second load returns
    // the live object instead of decoding another.
    EXPECT_EQ(bundle->LoadAsset("testitems.atlas"), first);
    auto async = bundle->LoadAssetAsync("testitems");
    // The object is already in memory, yet the asynchronous path still reports it only in the next
    // frame, so callers see the same timing in both cases.
    AwaitNextFrame(async);
    EXPECT_EQ(async->GetAsset(), first);

    // Unload(false) closes the bundle but leaves the assets already taken from it intact; the
    // atlas is used again below.
    bundle->Unload(false);
    EXPECT_FALSE(bundle->IsOpen());
    EXPECT_FALSE(AssetBundle::FindOpen("assets/sprite/testitems"));
    auto atlas = std::dynamic_pointer_cast<SpriteAtlasAsset>(first);
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(atlas->Atlas()->Find("plate"));  // still usable
    LogCapture log;
    // After closing, a load gives null even for an asset that is still resident. The asynchronous
    // form also finishes, with a null asset, so a routine waiting on it does not hang.
    EXPECT_FALSE(bundle->LoadAsset("testitems"));
    auto late = bundle->LoadAssetAsync("testitems");
    AwaitNextFrame(late);
    EXPECT_FALSE(late->GetAsset());
    EXPECT_TRUE(log.Contains("closed"));

    // Resident until a purge finds nothing else holding it.
    size_t before = AssetBundle::ResidentAssetCount();
    // Nothing can go yet: first, atlas and the finished operation async each still hold the asset.
    EXPECT_EQ(AssetBundle::UnloadUnusedAssets(), 0u);
    std::weak_ptr<Asset> watch = first;
    first.reset();
    atlas.reset();
    async.reset();
    // Dropping the three outside references does not free the asset by itself; the resident set
    // holds the last one until the purge.
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(AssetBundle::UnloadUnusedAssets(), 1u);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(AssetBundle::ResidentAssetCount(), before - 1);
}

// The atlas is never asked for by name here: loading the template brings it in from the open items
// bundle, which is why two assets are resident.
TEST_F(AssetBundleTest, APurgeLetsAnUnusedTemplateAndThenItsAtlasesGo) {
    auto items = AssetBundle::LoadFromFile(ASSETS + "assets/sprite/testitems");
    auto cup = AssetBundle::LoadFromFile(ASSETS + "prefabs/model/testcup");
    ASSERT_TRUE(items && cup);
    // Only a weak pointer is kept, so once this statement ends the test itself no longer holds the
    // template.
    std::weak_ptr<Asset> t = cup->LoadAsset("testcup");
    ASSERT_FALSE(t.expired());
    items->Unload(false);
    cup->Unload(false);
    // The atlas becomes unused only when the template that held it is gone, so one call has to go
    // on until nothing more can be released; a single pass could stop at 1.
    EXPECT_EQ(AssetBundle::UnloadUnusedAssets(), 2u);  // the template, then the atlas it held
    EXPECT_TRUE(t.expired());
    EXPECT_EQ(AssetBundle::ResidentAssetCount(), 0u);
}

// Failures follow the same path as successes: the operation finishes in the next frame with a null
// result, and the reason goes to the log or the error string.
TEST_F(AssetBundleTest, MissingTruncatedAndDoubleOpenedBundlesFailCleanly) {
    // The process id keeps test processes running side by side out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("zorvo_bundles_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string truncated = (dir / "half").string();
    {
        std::ifstream in(ASSETS + "assets/sprite/testitems", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream out(truncated, std::ios::binary);
        // Half the bytes still contain the whole table, so the reason expected below is truncated
        // data. The enclosing scope closes the stream, and so flushes the file, before it is
        // opened as a bundle.
        out.write(bytes.data(), std::streamsize(bytes.size() / 2));
    }
    LogCapture log;
    auto missing = AssetBundle::LoadFromFileAsync(ASSETS + "prefabs/model/nothing");
    auto half = AssetBundle::LoadFromFileAsync(truncated);
    Settle();
    // Both operations were started in the same frame and the worker is drained, so a failure too
    // is held back until the next frame.
    EXPECT_FALSE(missing->IsDone() || half->IsDone());
    NextFrame();
    EXPECT_TRUE(missing->IsDone() && half->IsDone());
    EXPECT_FALSE(missing->GetBundle());
    EXPECT_FALSE(half->GetBundle());
    EXPECT_TRUE(log.Contains("prefabs/model/nothing': cannot open file"));
    EXPECT_TRUE(log.Contains("half': truncated data"));

    ASSERT_TRUE(AssetBundle::LoadFromFile(ASSETS + "assets/sprite/testitems"));
    std::string err;
    // The first open's pointer was not kept, yet the bundle counts as open until it is unloaded,
    // so the second open is refused.
    EXPECT_FALSE(AssetBundle::LoadFromFile(ASSETS + "assets/sprite/testitems", &err));
    EXPECT_NE(err.find("already open"), std::string::npos);

    auto bundle = AssetBundle::FindOpen("assets/sprite/testitems");
    auto nothing = bundle->LoadAssetAsync("nothing");
    AwaitNextFrame(nothing);
    EXPECT_FALSE(nothing->GetAsset());
    EXPECT_TRUE(log.Contains("no asset named 'nothing'"));
    fs::remove_all(dir);
}

TEST_F(AssetBundleTest, FilesFontsAndTheManifestComeOutAsPacked) {
    auto config = AssetBundle::LoadFromFile(ASSETS + "prefabs/config/testconfig");
    ASSERT_TRUE(config);
    // The kind acts as a filter: only entries stored as Bytes are returned, here exactly one.
    auto all = config->LoadAllAssetsAsync(AssetKind::Bytes);
    AwaitNextFrame(all);
    ASSERT_EQ(all->GetAllAssets().size(), 1u);
    auto hello = std::dynamic_pointer_cast<TextAsset>(all->GetAllAssets()[0]);
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->Name(), "hello");
    EXPECT_EQ(hello->FileName(), "hello.bytes");
    EXPECT_EQ(hello->Text(), "hello bundle\n");
    EXPECT_EQ(hello->BundleName(), "prefabs/config/testconfig");

    auto fontBundle = AssetBundle::LoadFromFile(ASSETS + "assets/font/myfont");
    ASSERT_TRUE(fontBundle);
    auto font = std::dynamic_pointer_cast<FontAsset>(fontBundle->LoadAsset("myfont.ttf"));
    ASSERT_TRUE(font);
    ASSERT_GT(font->Bytes().size(), 1000000u);
    // One face of the collection, as a plain TrueType font.
    EXPECT_EQ(std::vector<uint8_t>(font->Bytes().begin(), font->Bytes().begin() + 4),
              (std::vector<uint8_t>{0, 1, 0, 0}));

    auto manifestBundle = AssetBundle::LoadFromFile(ASSETS + AssetBundleManifest::MANIFEST_BUNDLE);
    ASSERT_TRUE(manifestBundle);
    auto manifest = std::dynamic_pointer_cast<AssetBundleManifest>(manifestBundle->LoadAsset("manifest"));
    ASSERT_TRUE(manifest);
    EXPECT_TRUE(manifest->Contains("prefabs/model/testcup"));
    // The manifest gives the same list in the same order as the map bundle's own dependency table
    // in the test above.
    EXPECT_EQ(manifest->GetAllDependencies("prefabs/map/map1"),
              (std::vector<std::string>{"assets/sprite/testplace", "assets/sprite/testitems"}));
    EXPECT_TRUE(manifest->GetAllDependencies("assets/font/myfont").empty());
}
