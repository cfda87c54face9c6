/*
 * Follows a template through its forms: the compact authoring form, the stored form, and the live
 * nodes made from it. TemplateSource expands the first into the second, TemplateFormat parses the
 * second into a node tree, and TemplateAsset instantiates that tree in a World through factories
 * in the component registry. Faults are treated differently at each stage: a malformed stored form
 * is refused, an authoring document reports its faults together, and a bad component is logged
 * while the rest is built. The registry is shared by the whole process, so a test registers its
 * component types before instantiating.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/assets/Template.h"
#include "engine/assets/TemplateSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"

using namespace Engine;

namespace {

// A component of the test: records what its factory was given and when it woke.
struct Marker : Component {
    std::string label;
    // Stays -1 when Awake never ran, which no real child count can equal.
    int childCountAtAwake = -1;
    void Awake() override { childCountAtAwake = int(GetNode()->ChildCount()); }
};

void RegisterTestComponents() {
    RegisterRenderComponents();
    ComponentRegistry::Register("Marker", [](const nlohmann::json& v, const TemplateContext& ctx) {
        // An unknown field is only reported; the factory goes on and still returns a usable
        // component.
        ComponentRegistry::CheckFields(v, {"label"}, "Marker", ctx);
        auto m = std::make_unique<Marker>();
        m->label = v.value("label", "");
        return m;
    });
    // The explicit return type is needed: the body only throws, so the lambda would otherwise
    // return void and not fit a factory.
    ComponentRegistry::Register(
        "Throws", [](const nlohmann::json&, const TemplateContext&) -> std::unique_ptr<Component> {
            throw std::runtime_error("bad value");
        });
}

// An atlas made in memory, so templates can be tested without a bundle. 4 x 4 pixels of 4 bytes
// are the 64 bytes given; "dot" is its only sprite, which is why "gone" cannot be found.
std::shared_ptr<SpriteAtlasAsset> SmallAtlas() {
    auto tex = Texture::FromPixels(4, 4, TextureFormat::RGBA8, std::vector<uint8_t>(64, 255), "small");
    auto atlas = SpriteAtlas::FromTexture(
        "small", tex, R"({"sprites": [{"name": "dot", "x": 0, "y": 0, "w": 2, "h": 2}]})");
    return std::make_shared<SpriteAtlasAsset>("small.atlas", atlas);
}

// One template for both the good and the bad cases. "Model" is inactive itself, while "Deep" is
// inactive only through it. "Broken" has an unknown type, a throwing factory, an unknown field and
// a missing sprite, in that order, so the last two components show that building goes on after a
// failure.
const char* CUP = R"({"format": 1, "root": {
  "name": "Cup", "pos": [1, 2, 3], "rot": 90, "scale": [-1, 1, 1], "layer": 9,
  "components": [{"type": "Marker", "label": "root"}],
  "children": [
    {"name": "Model", "active": false, "components": [{"type": "SpriteRenderer", "sprite": "dot", "sortingOrder": 4}],
     "children": [{"name": "Deep"}]},
    {"name": "Broken", "components": [{"type": "NoSuchThing"}, {"type": "Throws"}, {"type": "Marker", "colour": 1},
                                      {"type": "SpriteRenderer", "sprite": "gone"}]}
  ]}})";

}  // namespace

TEST(Template, StoredFormFaultsAreRefusedWithTheirPlace) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // Each text has one fault, and the reason must point to it. In the nested case the path "/A/B"
    // leads to the node. The stored form wants all three numbers of "pos"; two are accepted only
    // in the compact form.
    const Case cases[] = {
        {"[]", "JSON object"},
        {"{}", "root"},
        {R"({"root": {"pos": [0, 0, 0]}})", "needs a name"},
        {R"({"root": {"name": "A", "children": [{"name": "B", "pos": [1, 2]}]}})", "/A/B: \"pos\""},
        {R"({"root": {"name": "A", "layer": 40}})", "layer"},
        {R"({"root": {"name": "A", "components": [{"sprite": "x"}]}})", "type"},
        {R"({"format": 2, "root": {"name": "A"}})", "format"},
        {"{not json", "malformed"},
    };
    for (const Case& c : cases) {
        TemplateNode root;
        std::string err;
        std::vector<std::string> warnings;
        EXPECT_FALSE(TemplateFormat::Parse(std::string_view(c.json), root, err, warnings)) << c.json;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.json << " -> " << err;
    }
    TemplateNode root;
    std::string err;
    std::vector<std::string> warnings;
    // An unknown field is a warning, not a fault: parsing succeeds and the field is named in the
    // warnings.
    EXPECT_TRUE(TemplateFormat::Parse(std::string_view(R"({"root": {"name": "A", "colour": 1}})"), root, err,
                                      warnings));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("colour"), std::string::npos);
}

TEST(Template, InstantiatesNodesTransformsFlagsAndComponentsAndGoesOnPastBadOnes) {
    RegisterTestComponents();
    LogCapture log;
    std::string err;
    auto t = TemplateAsset::FromJson("cup.prefab", CUP, {SmallAtlas()}, &err);
    ASSERT_TRUE(t) << err;
    World world;
    Node* parent = world.CreateNode("Parent");
    // The offset parent tells local from world values: had the position been taken as a world
    // position, the local x would be 1 - 10 = -9 and not 1.
    parent->SetLocalPosition({10, 0, 0});
    Node* cup = t->Instantiate(world, parent);
    ASSERT_TRUE(cup);
    EXPECT_EQ(cup->Parent(), parent);
    EXPECT_EQ(cup->LocalPosition(), (Vec3{1, 2, 3}));  // local values kept under the parent
    EXPECT_NEAR(cup->LocalEulerZ(), 90, 1e-3);
    EXPECT_EQ(cup->LocalScale(), (Vec3{-1, 1, 1}));
    EXPECT_EQ(cup->Layer(), 9);
    ASSERT_EQ(cup->ChildCount(), 2u);
    EXPECT_EQ(cup->Child(0)->Name(), "Model");
    EXPECT_FALSE(cup->Child(0)->ActiveSelf());
    EXPECT_FALSE(cup->Find("Model/Deep")->ActiveInHierarchy());

    auto* marker = cup->GetComponent<Marker>();
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->label, "root");
    // Were Awake called while the tree was being built, the root's marker would see fewer than its
    // two children.
    EXPECT_EQ(marker->childCountAtAwake, 2);  // the tree exists before any component wakes

    auto* sr = cup->Find("Model")->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(sr && sr->sprite);
    EXPECT_EQ(sr->sprite->Name(), "dot");
    EXPECT_EQ(sr->sortingOrder, 4);

    // The broken node: unknown type and throwing factory skipped, the rest built and logged.
    Node* broken = cup->Find("Broken");
    // Having its field "colour" reported does not cost the node its Marker.
    EXPECT_TRUE(broken->GetComponent<Marker>());
    EXPECT_TRUE(broken->GetComponent<SpriteRenderer>());
    EXPECT_TRUE(log.Contains("unknown component 'NoSuchThing'"));
    EXPECT_TRUE(log.Contains("bad value"));
    EXPECT_TRUE(log.Contains("unknown field 'colour'"));
    EXPECT_TRUE(log.Contains("missing sprite 'gone'"));

    // A second copy is independent and logs nothing new: each problem is told once per template.
    size_t problems = t->Problems().size();
    log.Clear();
    Node* again = t->Instantiate(world, nullptr);
    EXPECT_NE(again, cup);
    EXPECT_EQ(again->Parent(), nullptr);
    // The nodes are separate, but both copies point to the same sprite object of the template's
    // atlas.
    EXPECT_EQ(again->Find("Model")->GetComponent<SpriteRenderer>()->sprite, sr->sprite);
    EXPECT_FALSE(log.Contains("NoSuchThing"));
    EXPECT_EQ(t->Problems().size(), problems);
}

TEST(Template, AnInactiveRootStaysInactiveAndItsComponentsAreNotEnabled) {
    struct Counter : Component {
        int* enables = nullptr;
        void OnEnable() override { ++*enables; }
    };
    // Static storage lets the factory use the counter without a capture and keeps the address
    // valid after the test, since the registered factory stays in the registry.
    static int enables = 0;
    // A static keeps its value when the test is repeated in the same process, so it is reset here.
    enables = 0;
    ComponentRegistry::Register("Counter", [](const nlohmann::json&, const TemplateContext&) {
        auto c = std::make_unique<Counter>();
        c->enables = &enables;
        return c;
    });
    auto t = TemplateAsset::FromJson(
        "view.prefab", R"({"root": {"name": "View", "active": false, "components": [{"type": "Counter"}]}})",
        {});
    ASSERT_TRUE(t);
    World world;
    Node* v = t->Instantiate(world);
    EXPECT_FALSE(v->ActiveSelf());
    EXPECT_EQ(enables, 0);
    v->SetActive(true);
    // The enabling held back at instantiation happens exactly once, when the node is first
    // activated.
    EXPECT_EQ(enables, 1);
}

TEST(TemplateSource, CompactFormExpandsToTheStoredForm) {
    // The ordered JSON type matters: components written as an object become an array in the order
    // of their keys, and the checks below use indices. Plain json would sort the keys and put
    // Icons before Marker.
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(R"({
      "asset": "MainView", "deps": ["assets/sprite/ui"],
      "root": {"pos": [1, 2], "scale": 2, "sprite": "bg",
               "components": {"Marker": {"label": "x"}, "Icons": {"list": {"$sprites": "tops_icon_"}}},
               "children": [{"name": "Btn", "scale": [-1, 1], "sprite": "btn",
                             "components": [{"type": "SpriteRenderer", "sortingOrder": 2}]}]}})");
    std::vector<std::string> sprites = {"bg", "btn", "tops_icon_10", "tops_icon_2", "tops_icon_1", "other"};
    TemplateSource::Document out;
    std::vector<std::string> errors;
    // The second argument is a fallback name; this document has its own "asset", which is used
    // instead.
    ASSERT_TRUE(TemplateSource::Expand(doc, "ignored", sprites, out, errors)) << errors.front();
    EXPECT_EQ(out.assetName, "mainview.prefab");
    EXPECT_EQ(out.deps, (std::vector<std::string>{"assets/sprite/ui"}));
    const auto& root = out.stored["root"];
    // The root has no name of its own and takes the asset's name with its capitals, while the file
    // name above is in lower case.
    EXPECT_EQ(root["name"], "MainView");
    // Two numbers are filled up with 0 for a position and 1 for a scale; a single scale number
    // applies to x and y, so 2 becomes [2, 2, 1].
    EXPECT_EQ(root["pos"], nlohmann::ordered_json::parse("[1, 2, 0]"));
    EXPECT_EQ(root["scale"], nlohmann::ordered_json::parse("[2, 2, 1]"));
    ASSERT_EQ(root["components"].size(), 3u);
    // The renderer made from the "sprite" shorthand goes in front of the listed components, so
    // Marker is at index 1 and Icons at 2.
    EXPECT_EQ(root["components"][0],
              nlohmann::ordered_json::parse(R"({"type": "SpriteRenderer", "sprite": "bg"})"));
    // The prefix picks the matching sprites and sorts them by number: 1, 2, 10. Sorting as text
    // would put 10 before 2.
    EXPECT_EQ(root["components"][2]["list"],
              nlohmann::ordered_json::parse(R"(["tops_icon_1", "tops_icon_2", "tops_icon_10"])"));
    const auto& btn = root["children"][0];
    EXPECT_EQ(btn["scale"], nlohmann::ordered_json::parse("[-1, 1, 1]"));
    ASSERT_EQ(btn["components"].size(), 1u);  // the shorthand merged into the existing renderer
    EXPECT_EQ(btn["components"][0]["sprite"], "btn");
    EXPECT_EQ(btn["components"][0]["sortingOrder"], 2);

    // The expanded form is what the engine reads.
    TemplateNode node;
    std::string err;
    std::vector<std::string> warnings;
    EXPECT_TRUE(TemplateFormat::Parse(nlohmann::json(out.stored), node, err, warnings)) << err;
    // The root and its one child "Btn".
    EXPECT_EQ(node.CountNodes(), 2u);
}

// Expansion does not stop at the first fault, so an author sees them together; faults from the
// document, a node and a nested component must all be in the one list.
TEST(TemplateSource, AuthoringFaultsAreAllReported) {
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(R"({
      "deps": ["Bad/Name"], "extra": 1,
      "root": {"colour": 1, "children": [{"pos": [1]}, {"name": "X", "components": {"Icons": {"l": {"$sprites": "zz"}}}}]}})");
    TemplateSource::Document out;
    std::vector<std::string> errors;
    EXPECT_FALSE(TemplateSource::Expand(doc, "cup", {"a"}, out, errors));
    std::string all;
    for (auto& e : errors) all += e + "\n";
    for (const char* expected : {"Bad/Name", "unknown template field 'extra'", "unknown node field 'colour'",
                                 "a node needs a name", "\"pos\"", "no sprite starts with 'zz'"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
    // Without an "asset" field the fallback name is used, and it is set even though the expansion
    // fails.
    EXPECT_EQ(out.assetName, "cup.prefab");
}
