// Template factories and copies of the physics components.
#include <nlohmann/json.hpp>

#include "PhysicsFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PolygonCollider.h"

using namespace Engine;
using nlohmann::json;
using PhysicsTest::Calls;

namespace {

// Keeps the messages so that tests can count and search them. The list is mutable because Warn is
// const in the interface.
class Warnings : public TemplateContext {
public:
    std::shared_ptr<Sprite> FindSprite(std::string_view) const override { return nullptr; }
    void Warn(const std::string& message) const override { seen.push_back(message); }
    mutable std::vector<std::string> seen;
};

class Factories : public PhysicsTest::Fixture {
protected:
    void SetUp() override { RegisterPhysicsComponents(); }
    // Builds a component the way a template does, through the registry by type name, but without a
    // node; the caller owns the result. An unknown type records a failure and gives null.
    std::unique_ptr<Component> Make(const char* type, const json& values) {
        const ComponentFactory* f = ComponentRegistry::Find(type);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used
        // in a function that returns one.
        EXPECT_NE(f, nullptr) << type;
        return f ? (*f)(values, warnings) : nullptr;
    }
    Warnings warnings;
};

TEST_F(Factories, BoxColliderReadsItsFieldsAndReportsTheRest) {
    auto c = Make("BoxCollider", json::parse(R"({"type": "BoxCollider", "size": [2, 3], "offset": [0.5, -1],
                                                "isTrigger": true, "enabled": false, "colour": 1})"));
    auto* box = dynamic_cast<BoxCollider*>(c.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Size(), (Vec2{2, 3}));
    EXPECT_EQ(box->Offset(), (Vec2{0.5f, -1}));
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_FALSE(box->Enabled());
    // Only the unknown "colour" is reported; the "type" key passes without a warning.
    ASSERT_EQ(warnings.seen.size(), 1u);
    EXPECT_NE(warnings.seen[0].find("colour"), std::string::npos);
}

TEST_F(Factories, WrongValuesAreReportedAndDefaultsKept) {
    struct Case {
        const char* json;
        size_t warnings;
    };
    // Each wrong field gives one warning, so two bad flags give 2, while a value that is not an
    // object gives 1 as a whole. A vector with one or three numbers is refused rather than padded
    // or cut.
    for (Case k :
         {Case{R"({"size": "big"})", 1}, Case{R"({"size": [1, 2, 3]})", 1}, Case{R"({"offset": [1]})", 1},
          Case{R"({"isTrigger": 1, "enabled": "yes"})", 2}, Case{R"([1, 2])", 1}, Case{R"({})", 0}}) {
        SCOPED_TRACE(k.json);
        // The cases share one fixture, so the messages of the previous case must go first.
        warnings.seen.clear();
        auto c = Make("BoxCollider", json::parse(k.json));
        auto* box = dynamic_cast<BoxCollider*>(c.get());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(warnings.seen.size(), k.warnings);
        EXPECT_EQ(box->Size(), (Vec2{1, 1}));
        EXPECT_EQ(box->Offset(), (Vec2{0, 0}));
        EXPECT_FALSE(box->IsTrigger());
        EXPECT_TRUE(box->Enabled());
    }
}

TEST_F(Factories, PolygonEdgeAndBody) {
    auto p =
        Make("PolygonCollider", json::parse(R"({"points": [[0, 0], [1, 0], [0, 1]], "isTrigger": true})"));
    auto* poly = dynamic_cast<PolygonCollider*>(p.get());
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->Points().size(), 3u);
    EXPECT_TRUE(poly->IsTrigger());
    auto e = Make("EdgeCollider", json::parse(R"({"points": [[0, 0], "x"]})"));
    auto* edge = dynamic_cast<EdgeCollider*>(e.get());
    ASSERT_NE(edge, nullptr);
    // One bad point rejects the whole list, with a single warning, instead of keeping the good
    // point before it.
    EXPECT_TRUE(edge->Points().empty());
    EXPECT_EQ(warnings.seen.size(), 1u);
    warnings.seen.clear();
    EXPECT_NE(
        dynamic_cast<Rigidbody2D*>(Make("Rigidbody2D", json::parse(R"({"bodyType": "Kinematic"})")).get()),
        nullptr);
    EXPECT_TRUE(warnings.seen.empty());
    EXPECT_NE(dynamic_cast<Rigidbody2D*>(
                  Make("Rigidbody2D", json::parse(R"({"bodyType": "Dynamic", "mass": 2})")).get()),
              nullptr);
    // Both settings are reported, yet the component is still made.
    EXPECT_EQ(warnings.seen.size(), 2u);
}

// A copy carries the configured values, is a new collider (its own creation order) and, under its
// own body, meets the original.
TEST_F(Factories, CopiesKeepValuesAndTakePart) {
    Node* item = world.CreateNode("Item");
    item->AddComponent<Rigidbody2D>();
    // The collider sits on a child, so its body has to be found on an ancestor; this is what the
    // BodyNode check on the copy relies on.
    Node* model = world.CreateNode("Model", item);
    auto* box = model->AddComponent<BoxCollider>();
    box->SetSize({2, 0.5f});
    box->SetOffset({0.25f, 0});
    box->SetIsTrigger(true);
    model->AddComponent<PhysicsTest::Recorder>(&log, "Original");
    Node* shape = world.CreateNode("ShapeHolder", item);
    auto* holder = shape->AddComponent<PolygonCollider>();
    holder->SetPoints({{0, 0}, {1, 0}, {1, 1}});
    // Disabled to show that the copy takes over the enabled flag as well as the points.
    holder->SetEnabled(false);

    Node* copy = world.Instantiate(item, nullptr);
    // Looked up below the copy, so the original's child of the same name cannot be found by
    // mistake.
    auto* copyBox = copy->Find("Model")->GetComponent<BoxCollider>();
    ASSERT_NE(copyBox, nullptr);
    EXPECT_EQ(copyBox->Size(), box->Size());
    EXPECT_EQ(copyBox->Offset(), box->Offset());
    EXPECT_TRUE(copyBox->IsTrigger());
    // Creation order decides who is told first about a contact, so a copy must not inherit the
    // original's number.
    EXPECT_GT(copyBox->CreationSeq(), box->CreationSeq());
    ASSERT_NE(copy->GetComponent<Rigidbody2D>(), nullptr);
    // The body is the copy's own, not the original's; with a shared body the two boxes could not
    // meet below.
    EXPECT_EQ(copyBox->BodyNode(), copy);
    auto* copyHolder = copy->Find("ShapeHolder")->GetComponent<PolygonCollider>();
    ASSERT_NE(copyHolder, nullptr);
    EXPECT_FALSE(copyHolder->Enabled());
    EXPECT_EQ(copyHolder->Points(), holder->Points());
    EXPECT_EQ(copyHolder->Bounds().max, (Vec2{1, 1})) << "a disabled shape holder still has bounds";

    // Original and copy lie at the same place under different bodies, and both boxes are triggers,
    // so they qualify as a pair.
    Step();
    // The copy's recorder is not a physics component, so it was not copied: only the original hears.
    EXPECT_EQ(Take(), Calls{"Original+Model"});
}

}  // namespace
