#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "game/items/DepthSystem.h"

using namespace Game::Items;

namespace {
struct FakeItem : IDepthItem {
    float y = 0;
    std::vector<std::string>* hooks = nullptr;
    std::string name;
    float DepthSortY() const override { return y; }
    void UpdateFrontDepth() override {
        if (hooks) hooks->push_back(name + ".front");
    }
    void UpdateBackDepth() override {
        if (hooks) hooks->push_back(name + ".back");
    }
};

// A small place: a scene root at z 0 and items whose nodes are children of their holder's node.
struct Place {
    std::vector<std::string> hooks;
    Engine::World world;
    Engine::Node* rootNode = world.CreateNode("SceneLayer");
    DepthSystem root{rootNode};
    std::vector<std::unique_ptr<FakeItem>> items;
    std::vector<std::unique_ptr<DepthSystem>> nodes;
    Place() { root.baseNode = &root; }
    DepthSystem* Add(const std::string& name, float y, DepthSystem* parent, DepthType type,
                     bool force = false) {
        auto item = std::make_unique<FakeItem>();
        item->y = y;
        item->name = name;
        item->hooks = &hooks;
        Engine::Node* parentNode = parent->transform.Get();
        Engine::Node* n = world.CreateNode(name, parentNode);
        nodes.push_back(std::make_unique<DepthSystem>(item.get(), n));
        items.push_back(std::move(item));
        parent->AddChildNode(nodes.back().get(), type, force);
        return nodes.back().get();
    }
    static float Z(DepthSystem* n) { return n->transform->Position().z; }
};
}  // namespace

TEST(DepthSystem, LowerItemsBehindTheRootAreNearer) {
    Place p;
    DepthSystem* high = p.Add("high", 2, &p.root, DepthType::Behind);
    DepthSystem* low = p.Add("low", 1, &p.root, DepthType::Behind);
    p.root.SortSelf(true);
    EXPECT_NEAR(0.001f, Place::Z(low), 1e-6f);
    EXPECT_NEAR(0.002f, Place::Z(high), 1e-6f);
}

TEST(DepthSystem, ACupAheadOfATableSitsInsideTheTablesSlab) {
    Place p;
    DepthSystem* table = p.Add("table", 0.5f, &p.root, DepthType::Behind);
    DepthSystem* cup = p.Add("cup", 1.2f, table, DepthType::Ahead);
    DepthSystem* shelf = p.Add("shelf", 3, &p.root, DepthType::Behind);
    EXPECT_NEAR(0.001f, table->frontThickness, 1e-7f);
    p.root.SortSelf(true);
    EXPECT_NEAR(0.002f, Place::Z(table), 1e-6f);
    EXPECT_NEAR(0.001f, Place::Z(cup), 1e-6f);
    EXPECT_NEAR(0.003f, Place::Z(shelf), 1e-6f);
    // The hooks run after the z is set: front children, the node, then the back side from last to first.
    EXPECT_EQ("cup.front", p.hooks[0]);
}

TEST(DepthSystem, ForcedFrontChildrenStayLastAndTheirCountFollowsRemovals) {
    Place p;
    DepthSystem* character = p.Add("character", 0, &p.root, DepthType::Behind);
    DepthSystem* held = p.Add("held", 0, character, DepthType::Front, true);
    DepthSystem* hat = p.Add("hat", 0, character, DepthType::Front);
    ASSERT_EQ(2u, character->frontNodes.size());
    EXPECT_EQ(hat, character->frontNodes[0]);
    EXPECT_EQ(held, character->frontNodes[1]);
    EXPECT_EQ(1, character->frontForceFrontAmount);
    p.root.SortSelf(true);
    EXPECT_LT(Place::Z(held), Place::Z(hat));  // the held item is nearest the viewer

    character->RemoveChildNode(held);
    EXPECT_EQ(0, character->frontForceFrontAmount);
    character->RemoveChildNode(held);  // no longer a child: the count stays
    EXPECT_EQ(0, character->frontForceFrontAmount);
    DepthSystem* glasses = p.Add("glasses", 0, character, DepthType::Front);
    EXPECT_EQ(glasses, character->frontNodes.back());
}

TEST(DepthSystem, ThicknessesFollowAddsAndRemovalsDeepInTheTree) {
    Place p;
    DepthSystem* chair = p.Add("chair", 0, &p.root, DepthType::Behind);
    DepthSystem* character = p.Add("character", 0, chair, DepthType::Ahead);
    DepthSystem* cup = p.Add("cup", 0, character, DepthType::Front, true);
    EXPECT_NEAR(0.003f, p.root.backThickness, 1e-7f);
    EXPECT_NEAR(0.002f, chair->frontThickness, 1e-7f);
    p.Add("backpack", 0, character, DepthType::Back);
    EXPECT_NEAR(0.003f, chair->frontThickness, 1e-7f);
    EXPECT_NEAR(0.004f, p.root.backThickness, 1e-7f);

    // Re-adding with the same parent and type changes nothing.
    character->AddChildNode(cup, DepthType::Front, true);
    EXPECT_EQ(1u, character->frontNodes.size());
    EXPECT_NEAR(0.004f, p.root.backThickness, 1e-7f);

    chair->RemoveChildNode(character);
    EXPECT_NEAR(0.0f, chair->frontThickness, 1e-7f);
    EXPECT_NEAR(0.001f, p.root.backThickness, 1e-7f);
    chair->RemoveChildNode(character);  // not in the list: nothing changes
    EXPECT_NEAR(0.001f, p.root.backThickness, 1e-7f);
}

TEST(DepthSystem, SubtreesAreContiguousSlabsAndEqualHeightsKeepTheirOrder) {
    Place p;
    DepthSystem* a = p.Add("a", 1, &p.root, DepthType::Behind);
    DepthSystem* aCup = p.Add("aCup", 1, a, DepthType::Ahead);
    DepthSystem* aBack = p.Add("aBack", 1, a, DepthType::Behind);
    DepthSystem* b = p.Add("b", 1, &p.root, DepthType::Behind);
    p.root.SortSelf(true);
    // Same height: the list keeps the order of adding, and the back side is placed from its last
    // entry, so b (added later) lies nearer the viewer, wholly in front of a's slab.
    float aLo = Place::Z(aCup), aHi = Place::Z(aBack);
    EXPECT_LT(aLo, Place::Z(a));
    EXPECT_LT(Place::Z(a), aHi);
    EXPECT_LT(Place::Z(b), aLo);
    EXPECT_NEAR(0.001f, Place::Z(b), 1e-6f);
}

TEST(DepthSystem, SortingWithoutPositionsOnlyComputesDepths) {
    Place p;
    DepthSystem* low = p.Add("low", 1, &p.root, DepthType::Behind);
    p.root.SortSelf(false);
    EXPECT_NEAR(0.001f, low->depth, 1e-7f);
    EXPECT_EQ(0.0f, Place::Z(low));
}
