// The game's own screen and effect templates, opened from the built assets as the game opens them:
// every node the screen code looks for by name is there, the map's ambience prefixes name only what
// they are meant to, and every effect the catalogue may name is a particle system with its picture.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/Template.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "game/components/MotionComponents.h"

using namespace Engine;

namespace {

// Ends with a slash because Bundle appends the bundle name directly.
const std::string ASSETS = std::string(ZORVO_BINARY_DIR) + "/app/assets/";

// Tests call Open, which fetches bundles through Bundle and builds the tree in world. The bundles
// are shared by the whole suite, while world is new for each test, so changes to one test's nodes
// do not reach the next.
class ScreenTemplates : public ::testing::Test {
protected:
    // Runs once before the first test, so the component kinds are registered before a template is
    // instantiated.
    static void SetUpTestSuite() {
        RegisterRenderComponents();
        RegisterUiComponents();
        Game::Components::RegisterMotionComponents();
    }

    // Unloading waits until the last test has ended and its world is gone, so no tree is still
    // using the assets.
    static void TearDownTestSuite() { AssetBundle::UnloadAllAssetBundles(true); }

    // A bundle of the built assets, opened once for the whole suite.
    static std::shared_ptr<AssetBundle> Bundle(const std::string& name) {
        // The lookup takes the bare bundle name, while loading takes the full path under ASSETS.
        if (auto b = AssetBundle::FindOpen(name)) return b;
        std::string error;
        auto b = AssetBundle::LoadFromFile(ASSETS + name, &error);
        // The failure is recorded here, so a caller that gets nullptr only has to stop.
        if (!b) ADD_FAILURE() << error;
        return b;
    }

    // Opens a template bundle with its dependencies (from the manifest) and makes its tree.
    Node* Open(const std::string& bundle, const std::string& asset) {
        auto manifestBundle = Bundle(AssetBundleManifest::MANIFEST_BUNDLE);
        auto manifest = manifestBundle ? std::dynamic_pointer_cast<AssetBundleManifest>(
                                             manifestBundle->LoadAsset(AssetBundleManifest::MANIFEST_ASSET))
                                       : nullptr;
        // Reached both when the manifest bundle did not open and when its asset is missing or of
        // another type, since the cast then gives nullptr.
        if (!manifest) {
            ADD_FAILURE() << "no manifest in " << ASSETS;
            return nullptr;
        }
        // Dependencies are opened before the template's own bundle. The first one that fails ends
        // the attempt, already reported by Bundle.
        for (const auto& dep : manifest->GetAllDependencies(bundle))
            if (!Bundle(dep)) return nullptr;
        auto b = Bundle(bundle);
        if (!b) return nullptr;
        auto tmpl = std::dynamic_pointer_cast<TemplateAsset>(b->LoadAsset(asset));
        if (!tmpl) {
            ADD_FAILURE() << bundle << " holds no template " << asset;
            return nullptr;
        }
        // Each tree goes into the fixture's world, so one test can open several templates side by
        // side.
        return tmpl->Instantiate(world);
    }

    // Visits a node before its children and does not look at the active state; a caller that cares
    // about hidden nodes must filter them itself.
    static void Walk(Node* n, const std::function<void(Node*)>& f) {
        f(n);
        for (Node* c : n->Children()) Walk(c, f);
    }

    World world;
};

// Reports a missing node but lets the test go on, returning nullptr. Callers that dereference the
// result need an ASSERT or a null-tolerant check such as HasImage first. The path is relative to
// root, and a null root counts as a failure too.
Node* Need(Node* root, const std::string& path) {
    Node* n = root ? root->Find(path) : nullptr;
    EXPECT_TRUE(n) << (root ? root->Name() : std::string("?")) << " has no " << path;
    return n;
}

// Accepts nullptr, so the result of Need can be passed straight in; a missing node then shows up
// as two failures.
bool HasImage(Node* n) {
    return n && n->GetComponent<Image>();
}

TEST_F(ScreenTemplates, StartLoadingAndInGameScreensHoldTheNodesTheirCodeFinds) {
    Node* main = Open("prefabs/ui/scene/mainview", "MainView");
    ASSERT_TRUE(main);
    for (const char* path : {"Logo", "BGIcon", "BtnStart"}) Need(main, path);
    EXPECT_TRUE(HasImage(Need(main, "BtnStart"))) << "the start button takes the touch itself";
    Node* promo = Need(main, "BtnRecommend");
    ASSERT_TRUE(promo);
    EXPECT_FALSE(promo->ActiveSelf()) << "the promotion button waits for its picture";
    EXPECT_TRUE(HasImage(promo));
    Node* mask = Need(main, "Mask");
    ASSERT_TRUE(mask);
    EXPECT_FALSE(mask->ActiveSelf());
    // Hidden at first, the mask must still be set to catch touches for when it is shown. HasImage
    // comes first in the condition because the right side dereferences the component.
    EXPECT_TRUE(HasImage(mask) && mask->GetComponent<Image>()->raycastTarget);

    Node* loading = Open("prefabs/ui/scene/loadingview", "LoadingView");
    ASSERT_TRUE(loading);
    EXPECT_TRUE(loading->GetComponent<CanvasGroup>());
    Node* icon = Need(loading, "Icon");
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->GetComponent<CanvasGroup>());
    EXPECT_GE(icon->Children().size(), 4u) << "one picture is drawn at random for each switch";

    Node* game = Open("prefabs/ui/scene/gameview", "GameView");
    ASSERT_TRUE(game);
    EXPECT_TRUE(HasImage(Need(game, "BtnBack")));
    Node* blocker = Need(game, "Mask");
    // No ASSERT is needed for blocker: HasImage is false for nullptr and the right side is then
    // not evaluated.
    EXPECT_TRUE(HasImage(blocker) && blocker->GetComponent<Image>()->raycastTarget);
}

bool HasText(Node* n) {
    return n && n->GetComponent<Text>();
}

TEST_F(ScreenTemplates, GateAndPromotionListHoldTheNodesTheirCodeFinds) {
    Node* gate = Open("prefabs/ui/scene/validationview", "ValidationView");
    ASSERT_TRUE(gate);
    EXPECT_TRUE(HasText(Need(gate, "TxtVerify")));
    EXPECT_TRUE(HasText(Need(gate, "TxtTips")));
    EXPECT_TRUE(HasImage(Need(gate, "BtnClose")));
    Need(gate, "Icon");
    Node* year = Need(gate, "Year");
    ASSERT_TRUE(year);
    ASSERT_EQ(4u, year->Children().size()) << "one slot for each digit of the year";
    for (Node* slot : year->Children()) EXPECT_TRUE(HasText(slot)) << slot->Name();
    Node* nums = Need(gate, "Nums");
    ASSERT_TRUE(nums);
    // Eleven children, together with the eleven names looked up below, leave no room for an extra
    // or misnamed key.
    EXPECT_EQ(11u, nums->Children().size());
    for (const char* key : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "X"}) {
        // FindChild reports nothing itself; a missing key fails in the next check, which names the
        // key.
        Node* k = nums->FindChild(key);
        EXPECT_TRUE(HasImage(k) && k->GetComponent<Image>()->raycastTarget) << "key " << key;
    }
    Node* mask = Need(gate, "Mask");
    ASSERT_TRUE(mask);
    EXPECT_FALSE(mask->ActiveSelf());

    Node* promo = Open("prefabs/ui/scene/promoview", "PromoView");
    ASSERT_TRUE(promo);
    EXPECT_TRUE(HasImage(Need(promo, "Content/BtnClose")));
    Node* scroll = Need(promo, "Content/ScrollView");
    ASSERT_TRUE(scroll && scroll->GetComponent<ScrollView>());
    EXPECT_TRUE(scroll->GetComponent<ScrollView>()->vertical);
    Node* content = Need(promo, "Content/ScrollView/Viewport/Content");
    ASSERT_TRUE(content && content->GetComponent<RectTransform>());
    // The search starts again at content, so the paths below are relative to the list and then to
    // the row.
    Node* row = Need(content, "Demo");
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->ActiveSelf()) << "the row template is shown only in its copies";
    EXPECT_TRUE(HasText(Need(row, "Title")));
    EXPECT_TRUE(HasText(Need(row, "Description")));
    EXPECT_TRUE(HasImage(Need(row, "Icon")));
    for (const char* path : {"Btn/Complete", "Btn/Down", "Stars/0"})
        EXPECT_TRUE(HasImage(Need(row, path))) << path;
}

TEST_F(ScreenTemplates, MapHoldsItsButtonsSkyAndResetRing) {
    Node* map = Open("prefabs/ui/scene/mapview", "MapView");
    ASSERT_TRUE(map);
    Node* scroll = Need(map, "ScrollView");
    ASSERT_TRUE(scroll && scroll->GetComponent<ScrollView>());
    EXPECT_TRUE(scroll->GetComponent<ScrollView>()->horizontal);
    Node* area = Need(map, "ScrollView/Area");
    ASSERT_TRUE(area && area->GetComponent<RectTransform>());
    float width = area->GetComponent<RectTransform>()->SizeDelta().x;
    // The run from -2400 to 2400 is 4800 wide; the two bounds allow 400 less or 400 more.
    EXPECT_GE(width, 4400);  // cars and clouds run from -2400 to 2400
    EXPECT_LE(width, 5200);
    for (const char* b : {"BtnSceneA", "BtnSceneB", "BtnSceneC", "BtnSceneD", "BtnSceneE", "BtnSceneF"}) {
        // For the places the touch target is the child Image, not the button node, so
        // raycastTarget is checked there.
        Node* image = Need(area, std::string(b) + "/Image");
        EXPECT_TRUE(HasImage(image) && image->GetComponent<Image>()->raycastTarget) << b;
    }
    Node* lamp = Need(area, "BtnLight/Image");
    EXPECT_TRUE(HasImage(lamp));
    EXPECT_TRUE(HasImage(Need(area, "BtnLight"))) << "the lamp is clickable while its light is off";
    // Checks four paths, Sun/Eye, Sun/Light, Moon/Eye and Moon/Light, for existence only.
    for (const char* body : {"Sun", "Moon"})
        for (const char* part : {"Eye", "Light"}) Need(area, std::string(body) + "/" + part);
    for (const char* path : {"BtnBack", "BtnValidation", "BtnReset", "BtnReset/Icon", "Sky"})
        EXPECT_TRUE(HasImage(Need(map, path))) << path;
    Node* ring = Need(map, "BtnReset/FillBG");
    ASSERT_TRUE(HasImage(ring));
    // The ASSERT above has already proved the component exists, so fill can be used without a null
    // check.
    const Image* fill = ring->GetComponent<Image>();
    EXPECT_EQ(Image::Type::Filled, fill->type);
    EXPECT_EQ(Image::FillMethod::Radial360, fill->fillMethod);
    EXPECT_EQ(0.0f, fill->fillAmount) << "the ring starts empty";
    Node* flash = Need(map, "Mask");
    ASSERT_TRUE(HasImage(flash));
    EXPECT_FALSE(flash->ActiveSelf());
}

// The map gives behaviours to every active node under the picture by the start of its name, in the
// order "Character", "Cars", "Cat", "Clound": a node that only happens to share a prefix would get
// a behaviour it has no parts for.
TEST_F(ScreenTemplates, MapAmbiencePrefixesNameOnlyWhatTheyAnimate) {
    Node* map = Open("prefabs/ui/scene/mapview", "MapView");
    ASSERT_TRUE(map);
    Node* area = Need(map, "ScrollView/Area");
    ASSERT_TRUE(area);
    // Searching backwards from position 0 can match only at the very start: "Cat1" matches "Cat",
    // "BigCat" does not.
    auto starts = [](const std::string& s, const char* p) { return s.rfind(p, 0) == 0; };
    int characters = 0, roads = 0, cats = 0, clouds = 0;
    Walk(area, [&](Node* n) {
        // Returning here skips only this node's checks; Walk still goes on to its children.
        if (n == area || !n->ActiveInHierarchy()) return;
        const std::string& name = n->Name();
        // None of the four prefixes begins another, so a node falls into one branch at most. The
        // match is case-sensitive, and names outside all four are ignored.
        if (starts(name, "Character")) {
            ++characters;
            for (const char* part : {"Eye", "LeftHand", "RightHand"})
                EXPECT_TRUE(n->FindChild(part)) << name << " waves without " << part;
        } else if (starts(name, "Cars")) {
            ++roads;
            EXPECT_TRUE(n->FindChild("Top") && n->FindChild("Bottom")) << name << " needs both roads";
            int templates = 0;
            for (Node* car : n->Children()) {
                // Passes over Top and Bottom, which are children of the same node but not cars.
                if (!starts(car->Name(), "Car")) continue;
                ++templates;
                // Walk reaches the cars as well. One named "Car1" matches none of the outer
                // branches, but "Cars1" would be counted as a second road and "Cat1" as a cat.
                EXPECT_FALSE(starts(car->Name(), "Cars") || starts(car->Name(), "Cat")) << car->Name();
                EXPECT_TRUE(car->FindChild("LeftTyre") && car->FindChild("RightTyre")) << car->Name();
                EXPECT_TRUE(car->ActiveSelf()) << car->Name() << ": copies of a hidden car stay hidden";
            }
            EXPECT_GE(templates, 1) << name;
        } else if (starts(name, "Cat")) {
            ++cats;
            EXPECT_TRUE(n->FindChild("Eye")) << name << " blinks without an Eye";
        } else if (starts(name, "Clound")) {
            ++clouds;
            EXPECT_TRUE(HasImage(n)) << name;
        }
    });
    EXPECT_GE(characters, 3);
    // The road count is exact, while the other three are minimums, so more characters, cats or
    // clouds can be added to the map without touching this test.
    EXPECT_EQ(1, roads);
    EXPECT_GE(cats, 1);
    EXPECT_GE(clouds, 4);
}

TEST_F(ScreenTemplates, EveryEffectIsAParticleSystemWithAPicture) {
    struct Case {
        const char* name;
        bool loops;
    };
    // The water ring runs for as long as an item floats; the drag trails run while an item is held
    // (the game switches their looping off at release); the rest play once.
    const Case cases[] = {{"efc_water_wave", true}, {"efc_water_fall", false}, {"efc_explode_1", false},
                          {"efc_blink_1", false},   {"efc_drag_stars", true},  {"efc_drag_bubbles", true},
                          {"efc_drag_notes", true}, {"efc_drag_hearts", true}};
    for (const Case& c : cases) {
        // The bundle name has no extension but the asset in it does: "assets/effect/efc_blink_1"
        // holds "efc_blink_1.prefab". The screen templates above are named without one.
        Node* root = Open(std::string("assets/effect/") + c.name, std::string(c.name) + ".prefab");
        // A failed ASSERT leaves the whole test, so the effects later in the table are then not
        // checked.
        ASSERT_TRUE(root) << c.name;
        auto* system = root->GetComponent<ParticleSystem>();
        ASSERT_TRUE(system) << c.name << ": the root carries the system the game switches";
        // Looping is compared on the root system only; systems further down are free to differ.
        EXPECT_EQ(c.loops, system->looping) << c.name;
        // Includes the root itself and hidden nodes. Nodes without a particle system are passed
        // over, so an effect may hold plain grouping nodes.
        Walk(root, [&](Node* n) {
            if (auto* ps = n->GetComponent<ParticleSystem>()) {
                EXPECT_TRUE(ps->sprite) << c.name << "/" << n->Name();
            }
        });
    }
}

}  // namespace
