// Interface components built from template values, and copies of interface trees.
#include <gtest/gtest.h>

#include <map>

#include "UiTestUtil.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectClip.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"

using namespace Engine;
using namespace UiTest;

namespace {
class Context : public TemplateContext {
public:
    // Filled by the test; a name not in here counts as unknown.
    std::map<std::string, std::shared_ptr<Sprite>> sprites;
    // Mutable because Warn is const in the interface but has to record its message.
    mutable std::vector<std::string> warnings;
    std::shared_ptr<Sprite> FindSprite(std::string_view name) const override {
        // The map's default ordering can't look up a string_view, so the name is copied into a
        // string first.
        auto it = sprites.find(std::string(name));
        return it == sprites.end() ? nullptr : it->second;
    }
    void Warn(const std::string& m) const override { warnings.push_back(m); }
    // Looks for a part of the text, so tests depend on the name of the faulty field and not on the
    // full wording. Warnings pile up for as long as the Context lives.
    bool Warned(const std::string& part) const {
        for (auto& w : warnings)
            if (w.find(part) != std::string::npos) return true;
        return false;
    }
};

// Builds a component the way templates do: finds the factory by type name, hands it the parsed
// values and checks the result's real type. The type must have been registered before.
template <class T>
std::unique_ptr<T> Make(const char* type, const char* values, const Context& ctx) {
    const ComponentFactory* f = ComponentRegistry::Find(type);
    EXPECT_TRUE(f) << type;
    // ASSERT macros can't be used in a function that returns a value, so the missing factory is
    // handled by hand before it is called.
    if (!f) return nullptr;
    std::unique_ptr<Component> c = (*f)(nlohmann::json::parse(values), ctx);
    auto* t = dynamic_cast<T*>(c.get());
    EXPECT_TRUE(t) << type;
    // Both pointers refer to the same object. Ownership is let go here so that the returned
    // pointer alone deletes it.
    c.release();
    return std::unique_ptr<T>(t);
}
}  // namespace

TEST(UiTemplates, FactoriesReadTheirFieldsAndReportMistakes) {
    // Has to come before the first Make, which looks the factories up by name.
    RegisterUiComponents();
    Context ctx;
    auto tex = Texture::CreateWritable(32, 32, TextureFormat::RGBA8);
    ctx.sprites["ring"] = std::make_shared<Sprite>("ring", tex, Rect{0, 0, 32, 32}, Vec2{16, 16});

    auto img =
        Make<Image>("Image", R"({"sprite": "ring", "type": "filled", "fillAmount": 0.4, "fillOrigin": 2,
        "fillClockwise": false, "color": [125, 174, 244], "raycastTarget": false})",
                    ctx);
    EXPECT_EQ(ctx.sprites["ring"], img->sprite);
    EXPECT_EQ(Image::Type::Filled, img->type);
    EXPECT_FLOAT_EQ(0.4f, img->fillAmount);
    EXPECT_EQ(2, img->fillOrigin);
    EXPECT_FALSE(img->fillClockwise);
    EXPECT_FALSE(img->raycastTarget);
    // Colours are given as bytes and stored as 0..1, so 174 becomes about 0.682. The list has no
    // fourth value, and alpha is then 1.
    EXPECT_NEAR(174 / 255.0f, img->color.g, 1e-6);
    EXPECT_FLOAT_EQ(1, img->color.a);
    // Checked before the faulty values below, because the same context goes on collecting
    // warnings.
    EXPECT_TRUE(ctx.warnings.empty());

    // Three kinds of mistake at once: a sprite that doesn't exist, text where a number belongs and
    // an unknown key. The component is still built, and each mistake leaves a warning naming it.
    auto bad = Make<Image>("Image", R"({"sprite": "nope", "fillAmount": "half", "colour": [1, 2, 3]})", ctx);
    EXPECT_FALSE(bad->sprite);
    // A value of the wrong type leaves the field at its default.
    EXPECT_FLOAT_EQ(1, bad->fillAmount);
    EXPECT_TRUE(ctx.Warned("nope"));
    EXPECT_TRUE(ctx.Warned("fillAmount"));
    EXPECT_TRUE(ctx.Warned("colour"));

    auto text = Make<Text>("Text", R"({"text": "Title", "fontSize": 28, "alignment": "middleCenter",
        "color": "#22255BFF", "wrap": false})",
                           ctx);
    EXPECT_EQ("Title", text->text);
    EXPECT_FLOAT_EQ(28, text->fontSize);
    EXPECT_EQ(TextAnchor::MiddleCenter, text->alignment);
    EXPECT_FALSE(text->wrap);
    // Colours may also be hex text, two digits per channel: the third pair, 5B, is 91, so blue is
    // about 0.357.
    EXPECT_NEAR(0x5B / 255.0f, text->color.b, 1e-6);

    auto sv = Make<ScrollView>("ScrollView", R"({"content": "Area", "viewport": "", "vertical": false,
        "movementType": "unrestricted", "decelerationRate": 0.2})",
                               ctx);
    EXPECT_EQ("Area", sv->contentPath);
    EXPECT_EQ("", sv->viewportPath);
    EXPECT_FALSE(sv->vertical);
    // Enum fields are given by name in the template and must arrive as the matching enum value.
    EXPECT_EQ(ScrollView::MovementType::Unrestricted, sv->movementType);

    auto rt = Make<RectTransform>("RectTransform", R"({"anchorMin": [0, 0], "anchorMax": [1, 1],
        "pivot": [0, 1], "anchoredPosition": [-20, 5], "sizeDelta": [10, 20]})",
                                  ctx);
    // Anchors, position and size are read back through the getters, since the factory has to fill
    // in a whole layout and not just plain fields.
    EXPECT_EQ(Vec2(1, 1), rt->AnchorMax());
    EXPECT_EQ(Vec2(-20, 5), rt->AnchoredPosition());
    EXPECT_EQ(Vec2(10, 20), rt->SizeDelta());

    auto canvas = Make<Canvas>("Canvas", R"({"referenceResolution": [1280, 720], "sortingOrder": 100,
        "overrideSorting": true})",
                               ctx);
    EXPECT_EQ(Vec2(1280, 720), canvas->referenceResolution);
    EXPECT_EQ(100, canvas->sortingOrder);
    EXPECT_TRUE(canvas->overrideSorting);

    auto group = Make<CanvasGroup>("CanvasGroup", R"({"alpha": 0.25, "blocksRaycasts": false})", ctx);
    EXPECT_FLOAT_EQ(0.25f, group->alpha);
    EXPECT_FALSE(group->blocksRaycasts);
    // An empty object is enough, as no field is required.
    EXPECT_TRUE(Make<RectClip>("RectClip", "{}", ctx));
    EXPECT_FLOAT_EQ(20, Make<EventSystem>("EventSystem", R"({"dragThreshold": 20})", ctx)->dragThreshold);
}

TEST(UiTemplates, ACopiedViewKeepsEveryInterfaceComponentAndWorksOnItsOwn) {
    World world;
    Canvas* c = MakeCanvas(world, {1024, 768});
    // A view template, kept inactive: a scroll view with a content and a faded group.
    RectTransform* view = MakeRect(c->GetNode(), "PromoView", {0, 0}, {600, 400});
    // Being inactive keeps the template out of what is drawn, which the count at the end relies
    // on.
    view->GetNode()->SetActive(false);
    view->GetNode()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    RectTransform* viewport = MakeRect(view->GetNode(), "Viewport", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    // The content is 1200 high in a viewport of 400, so there are 800 units to scroll and
    // positions 0 and 1 are truly different places.
    RectTransform* content =
        MakeRect(viewport->GetNode(), "Content", {0, 0}, {0, 1200}, {0, 1}, {1, 1}, {0.5f, 1});
    Image* row = MakeImage(content->GetNode(), "Row", {0, -100}, {500, 150});
    row->color = {1, 0, 0, 1};
    auto* sv = view->GetNode()->AddComponent<ScrollView>();
    sv->horizontal = false;

    Node* copy = world.Instantiate(view->GetNode(), c->GetNode());
    // Switches on the copy alone; the template stays inactive.
    copy->SetActive(true);
    auto* copySv = copy->GetComponent<ScrollView>();
    ASSERT_TRUE(copySv);
    EXPECT_FALSE(copySv->horizontal);
    // The reference must lead to the content inside the copy. If it still led to the template's,
    // scrolling the copy would move the template.
    EXPECT_EQ(copy->Find("Viewport/Content")->GetComponent<RectTransform>(), copySv->Content())
        << "the copy scrolls its own content";
    // The test never adds a RectClip, so the one found here comes from the scroll view.
    EXPECT_TRUE(copy->Find("Viewport")->GetComponent<RectClip>());
    // Sends the copy to its bottom end while the template should stay at its top, so shared
    // content would show in one of the next two checks.
    copySv->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(1, sv->VerticalNormalizedPosition(), 1e-5) << "the template did not move";
    EXPECT_NEAR(0, copySv->VerticalNormalizedPosition(), 1e-5);
    auto* copyRow = copy->Find("Viewport/Content/Row")->GetComponent<Image>();
    ASSERT_TRUE(copyRow);
    EXPECT_EQ(row->color, copyRow->color);
    EXPECT_EQ(Vec2(0, -100), copyRow->GetRectTransform()->AnchoredPosition());
    auto list = Canvas::CollectAll();
    // The row is the one image in each tree, so a single entry means the copy's row is listed and
    // the template's is not. It is an ASSERT because the next line reads the first entry.
    ASSERT_EQ(1u, list.size()) << "only the active copy is drawn";
    // The row's own colour is opaque, so the half comes from the group that was copied with the
    // view.
    EXPECT_FLOAT_EQ(0.5f, list[0].alpha);
}
