// The drawer on its test template with characters of the test content: the stack layout, the scroll
// ranges, adding and removing characters, opening and closing, the button's wiggle, the screen edge.
#include "engine/physics/BoxCollider.h"
#include "game/characters/CharacterFixture.h"
#include "game/components/FrameAnimation.h"
#include "game/components/MotionComponents.h"
#include "game/core/Constants.h"
#include "game/scene/StorageBox.h"

using Game::Characters::CharacterItem;
using Game::Scene::StorageBox;

namespace {
struct StorageBoxTest : CharactersTest::CharacterFixture {
    StorageBox drawer;

    void SetUp() override {
        CharacterFixture::SetUp();
        Game::Components::RegisterMotionComponents();
        auto t = CharactersTest::LoadTemplate("prefabs/map/storagebox.json", {});
        ASSERT_TRUE(t);
        Engine::Node* root = t->Instantiate(world, nullptr, place->context);
        // The template's item names are for the place build; the tests put real characters in.
        for (Engine::Node* n : std::vector<Engine::Node*>(root->Find("Floor/Anchor/Box/Item")->Children()))
            world.DestroyImmediate(n);
        drawer.Build(root);
        drawer.screenHalfWidth = 9;
    }
    void TearDown() override {
        drawer.Clear();
        CharacterFixture::TearDown();
    }
    /// A character put under the drawer's item node at local height y.
    CharacterItem* InDrawer(float y) {
        CharacterItem* c = MakeCharacter(22001);
        c->GetNode()->SetParent(drawer.itemTrans.Get(), false);
        c->SetLocalPosition(0, y);
        return c;
    }
    float LocalY(const CharacterItem* c) const { return c->GetNode()->LocalPosition().y; }
};
}  // namespace

TEST_F(StorageBoxTest, TheTemplateGivesTheDrawersNodes) {
    ASSERT_TRUE(drawer.storageBox);
    EXPECT_EQ(drawer.storageBox->Name(), "StorageBox");
    EXPECT_FLOAT_EQ(drawer.storageBox->Position().z, Game::Const::ZAxisConst::STORAGE_BOX_Z);
    EXPECT_EQ(drawer.box->Name(), "Box");
    EXPECT_FLOAT_EQ(drawer.itemTrans->LocalPosition().z, -0.1f);
    ASSERT_TRUE(drawer.floorColl);
    EXPECT_FALSE(drawer.floorColl->Enabled());
    EXPECT_EQ(drawer.floor->Layer(), Game::Const::LayerConst::STORAGE_BOX);
    ASSERT_TRUE(drawer.btn && drawer.btnAnim);
    EXPECT_EQ(drawer.btn->Layer(), Game::Const::LayerConst::STORAGE_BOX_BTN);

    // Without a template the drawer still has the nodes its characters need.
    StorageBox bare;
    bare.Build(nullptr);
    ASSERT_TRUE(bare.itemTrans);
    EXPECT_EQ(bare.itemTrans->Path(), "StorageBox/Floor/Anchor/Box/Item");
    bare.Clear();
}

TEST_F(StorageBoxTest, TheStackIsCentredAndItsRangesFollowItsHeight) {
    struct Case {
        int count;
        float height, staticMax, moveMax;
    };
    for (const Case k : {Case{3, 9.9f, 0, 3}, Case{5, 16.5f, 3.13f, 6.13f}, Case{0, 0, 0, 3}}) {
        SCOPED_TRACE(k.count);
        std::vector<CharacterItem*> cs;
        for (int i = 0; i < k.count; ++i) cs.push_back(InDrawer(float(i)));
        drawer.InitStorageBoxItems();
        EXPECT_NEAR(drawer.boxHeight, k.height, 1e-4);
        EXPECT_NEAR(drawer.boxStaticMaxY, k.staticMax, 1e-4);
        EXPECT_NEAR(drawer.boxStaticMinY, -k.staticMax, 1e-4);
        EXPECT_NEAR(drawer.boxMoveMaxY, k.moveMax, 1e-4);
        EXPECT_NEAR(drawer.boxMoveMinY, -k.moveMax, 1e-4);
        for (int i = 0; i < k.count; ++i)
            EXPECT_NEAR(LocalY(cs[size_t(i)]), -k.height / 2 + 3.3f * float(i), 1e-4);
        EXPECT_NEAR(drawer.CalBoxMoveY(100), k.moveMax, 1e-4);
        EXPECT_NEAR(drawer.CalBoxMoveY(-100), -k.moveMax, 1e-4);
        EXPECT_NEAR(drawer.CalBoxStaticY(2), std::min(2.0f, k.staticMax), 1e-4);
        EXPECT_FLOAT_EQ(drawer.CalBoxStaticY(0.5f * k.staticMax), 0.5f * k.staticMax);
        EXPECT_FALSE(drawer.floor->ActiveSelf());  // a fresh drawer is closed
        for (CharacterItem* c : cs) world.DestroyImmediate(c->GetNode());
        place->items.clear();
    }
    // The three-character slots of the layout.
    std::vector<CharacterItem*> cs{InDrawer(0), InDrawer(1), InDrawer(2)};
    drawer.InitStorageBoxItems();
    EXPECT_NEAR(LocalY(cs[0]), -4.95f, 1e-4);
    EXPECT_NEAR(LocalY(cs[1]), -1.65f, 1e-4);
    EXPECT_NEAR(LocalY(cs[2]), 1.65f, 1e-4);
}

TEST_F(StorageBoxTest, ADroppedCharacterTakesTheSlotOfItsHeightAndTheOthersGlide) {
    CharacterItem* a = InDrawer(5);
    CharacterItem* b = InDrawer(0);  // listed bottom first by height, whatever the child order
    CharacterItem* c = InDrawer(9);
    drawer.InitStorageBoxItems();
    ASSERT_EQ(drawer.items.size(), 3u);
    EXPECT_EQ(drawer.items[0].Get(), b);
    EXPECT_EQ(drawer.items[1].Get(), a);
    EXPECT_EQ(drawer.items[2].Get(), c);
    drawer.SetFloorVisible(true);  // open: its characters move

    // Dropped between the second and the third: it becomes the third.
    CharacterItem* d = InDrawer(LocalY(a) + 1);
    drawer.AddItem(d);
    ASSERT_EQ(drawer.items.size(), 4u);
    EXPECT_EQ(drawer.items[2].Get(), d);
    EXPECT_NEAR(drawer.boxHeight, 13.2f, 1e-4);
    EXPECT_EQ(c->moveAnimType, Game::Items::MoveAnimType::MoveToLocalPoint);
    Frames(120);
    EXPECT_NEAR(LocalY(c), -6.6f + 3 * 3.3f, 1e-3);
    EXPECT_NEAR(LocalY(d), -6.6f + 2 * 3.3f, 1e-3);

    // Listed again: only the layout; not a character, or not listed: nothing.
    drawer.AddItem(d);
    EXPECT_EQ(drawer.items.size(), 4u);
    BaseItem* mug = Make(22020);
    drawer.AddItem(mug);
    drawer.RemoveItem(mug, true);
    EXPECT_EQ(drawer.items.size(), 4u);

    // Taken out, the stack shrinks at once and the rest glide together.
    drawer.RemoveItem(b, true);
    EXPECT_EQ(drawer.items.size(), 3u);
    EXPECT_NEAR(drawer.boxHeight, 9.9f, 1e-4);
    drawer.RemoveItem(b, true);
    EXPECT_NEAR(drawer.boxHeight, 9.9f, 1e-4);
    Frames(120);
    EXPECT_NEAR(LocalY(a), -4.95f, 1e-3);

    // A character that grew in the drawer (a hat worn high) takes more room at the next layout.
    d->characterHeight = 4;
    drawer.AddItem(d);
    EXPECT_NEAR(drawer.boxHeight, 3.3f * 2 + 4.4f, 1e-4);
    drawer.RemoveItem(d, true);
    EXPECT_NEAR(drawer.boxHeight, 6.6f, 1e-4);
}

TEST_F(StorageBoxTest, OpeningRenamesTheButtonAndTheClosedButtonWigglesAfterNineSeconds) {
    drawer.IsOpen(true);
    EXPECT_EQ(drawer.btn->Name(), "Close");
    EXPECT_TRUE(drawer.btnAnim->isPlaying);
    EXPECT_FALSE(drawer.btnAnim->isReversed);
    for (int i = 0; i < 60 * 20; ++i) drawer.LatedUpdate();
    EXPECT_FLOAT_EQ(drawer.btnTrans->LocalEulerZ(), 0);  // never while open

    drawer.IsOpen(false);
    EXPECT_EQ(drawer.btn->Name(), "Open");
    EXPECT_TRUE(drawer.btnAnim->isReversed);
    int firstMove = -1;
    float widest = 0;
    for (int i = 0; i < 60 * 12; ++i) {
        drawer.LatedUpdate();
        float a = drawer.btnTrans->LocalEulerZ();
        if (a > 180) a -= 360;
        if (a != 0 && firstMove < 0) firstMove = i;
        widest = std::max(widest, std::fabs(a));
    }
    EXPECT_NEAR(firstMove / 60.0f, 9.0f, 0.05f);
    EXPECT_NEAR(widest, 5, 0.1f);
    drawer.IsOpen(false);
    EXPECT_FLOAT_EQ(drawer.btnTrans->LocalEulerZ(), 0);
}

TEST_F(StorageBoxTest, ItKeepsToTheRightScreenEdgeAndItsPanelAndColliderSwitch) {
    drawer.SetPositionX(4);
    EXPECT_FLOAT_EQ(drawer.storageBox->Position().x, 13);
    drawer.difValX = 2;
    drawer.SetPositionX(4);
    EXPECT_FLOAT_EQ(drawer.storageBox->Position().x, 11);
    drawer.SetBoxY(2.5f);
    EXPECT_FLOAT_EQ(drawer.GetBoxY(), 2.5f);
    EXPECT_FLOAT_EQ(drawer.box->LocalPosition().z, 0);
    drawer.SetFloorVisible(true);
    EXPECT_TRUE(drawer.floor->ActiveSelf());
    drawer.SetFloorColliderEnabled(true);
    EXPECT_TRUE(drawer.floorColl->Enabled());
}

TEST_F(StorageBoxTest, TheStackIsOrderedByHeightKeepingTheOrderOfEqualHeights) {
    // Heights with many ties, in a scrambled child order; the order must be that of the stable
    // bubble sort (swap only when the lower entry stands strictly higher).
    std::vector<CharacterItem*> cs;
    for (int i = 0; i < 40; ++i) cs.push_back(InDrawer(float((i * 7) % 5)));
    drawer.InitStorageBoxItems();
    std::vector<CharacterItem*> expected = cs;  // child order, then the reference sort on the heights
    std::vector<float> heights;
    for (int i = 0; i < 40; ++i) heights.push_back(float((i * 7) % 5));
    for (int i = 0; i <= 38; ++i)
        for (int j = 38; j >= i; --j)
            if (heights[size_t(j)] > heights[size_t(j) + 1]) {
                std::swap(heights[size_t(j)], heights[size_t(j) + 1]);
                std::swap(expected[size_t(j)], expected[size_t(j) + 1]);
            }
    ASSERT_EQ(drawer.items.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(drawer.items[i].Get(), expected[i]) << i;
}
