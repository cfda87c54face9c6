// The parental gate and the promotion list built from the game's own templates and driven by real
// frames and touches. What the screens ask of the rest of the game (the list, closing, sounds, the
// browser) is recorded; the pictures come from a stand-in web client.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

#include "engine/app/Application.h"
#include "engine/assets/Template.h"
#include "engine/assets/TemplateSource.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/render/ImageCodec.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiTestUtil.h"
#include "game/core/TextConst.h"
#include "game/data/SceneModel.h"
#include "game/screens/PromoView.h"
#include "game/screens/ValidationView.h"
#include "game/screens/WebPicture.h"

using namespace Engine;
using Game::Components::WebRequest;
using Game::Components::WWWImage;
using Game::Screens::PromoView;
using Game::Screens::ValidationView;

namespace {

// The step given to the application for each frame and the unit Seconds() divides by; the two must
// agree, or the timing checks below count the wrong number of frames.
constexpr float DT = 1.0f / 60;
// The year the fake platform reports, so that ages do not drift with the machine's clock: a typed
// 1985 is 42 years, 1920 is 107.
constexpr int THIS_YEAR = 2027;

// Reads a screen's template from the content folder, expands it and builds the asset once per file
// name; later calls return the cached asset, which tests share and only instantiate.
std::shared_ptr<TemplateAsset> ScreenTemplate(const std::string& file) {
    static std::map<std::string, std::shared_ptr<TemplateAsset>> loaded;
    // The reference points into the static map, so the assignment at the end fills the cache. A
    // first call finds a null entry here and goes on to load.
    auto& tmpl = loaded[file];
    if (tmpl) return tmpl;
    RegisterUiComponents();
    std::ifstream in(std::string(ZORVO_TEST_DATA_DIR) + "/../../content/templates/prefabs/ui/scene/" + file +
                     ".json");
    // If the file could not be opened the text stays empty and the JSON parse throws, so a wrong
    // path fails the test at this point.
    std::stringstream text;
    text << in.rdbuf();
    TemplateSource::Document doc;
    std::vector<std::string> errors;
    TemplateSource::Expand(nlohmann::ordered_json::parse(text.str()), file, {}, doc, errors);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    tmpl = TemplateAsset::FromJson(file, doc.stored.dump(), {});
    return tmpl;
}

// A canvas on a screen of 1280 x 720, real frames, touches by one finger.
struct Screen {
    // Declared before the application, which takes references to both platform and world; members
    // die in reverse order, so the application goes first.
    UiTest::FakePlatform platform{1280, 720};
    World world;
    Application app{platform, world, RunOptions{DT, -1, false}};
    // Down and Up must carry the same id to count as one finger's touch.
    uint64_t finger = 3;

    // Builds the least a screen needs: a canvas of the platform's own size, so that rectangles and
    // touch points use the same pixels, the UILayer node that Show() finds by path, and an event
    // system to deliver touches.
    Screen() {
        platform.localTime.year = THIS_YEAR;
        SetPlatform(&platform);
        Input::Reset();
        Node* canvas = world.CreateNode("Canvas");
        canvas->SetLayer(5);
        canvas->AddComponent<Canvas>()->screenSizeOverride = {1280, 720};
        world.CreateNode("UILayer", canvas)->SetLayer(5);
        world.CreateNode("EventSystem")->AddComponent<EventSystem>();
    }
    // Routines stop before the world is cleared, so none is resumed on nodes that are gone. The
    // global platform pointer is dropped because it points at a member that dies right after this
    // body. Members of a derived struct, such as the view, are already destroyed by then.
    ~Screen() {
        RoutineScheduler::Get().StopAll();
        world.Clear();
        Input::Reset();
        SetPlatform(nullptr);
    }
    // What the screen framework does once a template has loaded.
    template <class View>
    void Show(View& view, const std::string& file) {
        // Each call makes a fresh copy under UILayer. The view's prefab and transform are set
        // before ActiveView() and OnLoaded(), and one frame runs before the test looks at the
        // screen or touches it.
        Node* copy = ScreenTemplate(file)->Instantiate(world, world.Find("Canvas/UILayer"));
        copy->SetName(view.viewName);
        view.prefab = copy;
        view.transform = copy;
        view.ActiveView();
        view.OnLoaded();
        view.isInitComplete = true;
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.RunFrame();
    }
    // Rounds to the nearest frame; without the added half, a quotient just below a whole number
    // would lose a frame. 0.4 s gives 24 frames, 0.15 s gives 9.
    void Seconds(float s) { Frames(int(s / DT + 0.5f)); }
    // A null node or one without a screen rectangle is recorded as a failure, but the test runs
    // on.
    Vec2 Centre(Node* n) const {
        Rect r;
        EXPECT_TRUE(n && RectTransform::ScreenRect(n, r));
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Press and release get a frame each, so a tap takes 1/30 s of game time. It goes in as a raw
    // pointer event at a screen position, so whatever covers the node can keep the touch from it.
    void Tap(Node* n) {
        Vec2 p = Centre(n);
        app.InjectPointer({RawPointerEvent::Kind::Down, finger, p});
        app.RunFrame();
        app.InjectPointer({RawPointerEvent::Kind::Up, finger, p});
        app.RunFrame();
    }
};

// ---- the gate ----

class RecordingGate : public ValidationView {
public:
    RecordingGate() : ValidationView(nullptr) {}
    // One log for closing, the promotion and sounds, so that tests can check their order as well
    // as their number.
    std::vector<std::string> calls;
    int Count(const std::string& c) const { return int(std::count(calls.begin(), calls.end(), c)); }

protected:
    void OpenPromotion() override { calls.push_back("promotion"); }
    // Recorded before the base version runs, which still does the real hiding that IsOpen()
    // reports.
    void CloseGate() override {
        calls.push_back("close");
        ValidationView::CloseGate();  // without a controller: hides itself
    }
    void PlaySound(const char* name) override { calls.push_back(name); }
};

// The gate on its screen, shown from the constructor. The prompt text is set before Show(), since
// the test expects to find it in the template's text afterwards.
struct Gate : Screen {
    RecordingGate gate;
    explicit Gate(int type = ValidationView::TYPE_PROMOTION) {
        Game::Const::TextConst::TEXT_3 = "Year of birth?";
        gate.validationType = type;
        Show(gate, "validationview");
    }
    int Count(const std::string& c) const { return gate.Count(c); }
    Node* Key(const std::string& k) { return gate.prefab->Find("Nums/" + k); }
    // One tap per character, X being the delete key; "198" therefore takes six frames.
    void Type(const std::string& keys) {
        for (char c : keys) Tap(Key(c == 'X' ? "X" : std::string(1, c)));
    }
    // Writes an empty slot as an underscore, so that a single string shows both the digits and how
    // far the input has come.
    std::string Slots() const {
        std::string s;
        for (const auto& t : gate.numTxts) s += t->GetText().empty() ? "_" : t->GetText();
        return s;
    }
    float IconX() const {
        return gate.prefab->Find("Icon")->GetComponent<RectTransform>()->AnchoredPosition().x;
    }
    bool MaskShown() const { return gate.prefab->Find("Mask")->ActiveSelf(); }
};

}  // namespace

TEST(Gate, TheAgeRangeLetsAdultsThroughAndKeepsChildrenOut) {
    // The build's range (18 to 99 unless the build says otherwise), its edges, children, the future.
    const int lo = ValidationView::MIN_AGE, hi = ValidationView::MIN_AGE + ValidationView::AGE_SPAN;
    EXPECT_GE(lo, 16) << "a gate for parents";
    EXPECT_GE(hi, 90) << "grandparents too";
    // The lower edge is inside the range and the upper one outside. With 18 and 99 in the year
    // 2027, 2009 passes and 2010 does not, 1929 (98 years) passes and 1928 (99 years) does not.
    // Years to come give negative ages, and 0 and -1 give ages far above the range.
    struct Case {
        int year;
        bool accepted;
    } cases[] = {{THIS_YEAR - lo, true},
                 {THIS_YEAR - lo + 1, false},
                 {THIS_YEAR - 40, true},
                 {THIS_YEAR - hi + 1, true},
                 {THIS_YEAR - hi, false},
                 {THIS_YEAR - 6, false},
                 {THIS_YEAR - 3, false},
                 {THIS_YEAR, false},
                 {THIS_YEAR + 1, false},
                 {THIS_YEAR + 30, false},
                 {0, false},
                 {-1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(ValidationView::IsAccepted(THIS_YEAR, c.year), c.accepted) << c.year;
}

// Runs the same accepted year through both gate types. They differ only in the "promotion" entry,
// which must come before "close" when the type asks for the list.
TEST(Gate, AnAdultsYearOpensThePromotionListAndClosesCleanHalfASecondLater) {
    for (int type : {ValidationView::TYPE_PROMOTION, ValidationView::TYPE_CLOSE_ONLY}) {
        SCOPED_TRACE(type);
        Gate g(type);
        EXPECT_EQ(g.Slots(), "____");
        EXPECT_EQ(g.gate.prefab->Find("TxtVerify")->GetComponent<Text>()->GetText(), "Year of birth?");
        // Three digits must not start the check; the mask appears only with the fourth.
        g.Type("198");
        EXPECT_EQ(g.Slots(), "198_");
        EXPECT_FALSE(g.MaskShown());
        g.Type("5");
        EXPECT_EQ(g.Count("sound_btn_start"), 4);
        EXPECT_TRUE(g.MaskShown());
        EXPECT_TRUE(g.gate.IsChecking());
        float x0 = g.IconX();
        // The two waits bracket the half second: nothing has happened after 24 frames, and all of
        // it has after 33. The last entry still being a key's sound shows that no call was added.
        g.Seconds(0.4f);
        EXPECT_TRUE(g.gate.calls.back() == "sound_btn_start") << "nothing before half a second";
        g.Seconds(0.15f);
        std::vector<std::string> expected = {"close"};
        if (type == ValidationView::TYPE_PROMOTION) expected.insert(expected.begin(), "promotion");
        // Compares only the tail of the log, because the four key sounds stand before it.
        EXPECT_EQ(std::vector<std::string>(g.gate.calls.end() - long(expected.size()), g.gate.calls.end()),
                  expected);
        EXPECT_FALSE(g.gate.IsOpen());
        EXPECT_EQ(g.IconX(), x0) << "an accepted year does not shake the picture";
        // Clean for the next opening.
        EXPECT_EQ(g.Slots(), "____");
        EXPECT_EQ(g.gate.curNumIndex, 0);
        EXPECT_FALSE(g.MaskShown());
        // Opens the same view again: the digit must land in the first slot, which proves that the
        // index was reset along with the texts.
        g.gate.Open();
        g.Frames(1);
        g.Type("1");
        EXPECT_EQ(g.Slots(), "1___");
    }
}

// Typing 2023 gives an age of 4. The refusal runs in two parts, 0.8 s of shaking and a pause of
// 0.4 s, and the gate must stay open through both.
TEST(Gate, AChildsYearShakesThePictureTwiceAndClosesWithoutOpeningAnything) {
    Gate g;
    const float x0 = g.IconX();
    g.Type(std::to_string(THIS_YEAR - 4));
    EXPECT_TRUE(g.MaskShown());
    // The timer runs at 5 a second: out to +10 at 0.1 s, back at 0.2 s, out to -10 at 0.3 s, ...
    std::vector<float> xs;
    // 48 frames are 0.8 s. One swing out, back, out to the other side and back takes 0.4 s, so the
    // loop covers two.
    for (int i = 0; i < 48; ++i) {
        g.Frames(1);
        xs.push_back(g.IconX() - x0);
    }
    const float top = *std::max_element(xs.begin(), xs.end());
    const float bottom = *std::min_element(xs.begin(), xs.end());
    // The picture is sampled once a frame and moves about 1.67 units in that time, so a peak can
    // fall between two samples; the tolerance allows for it.
    EXPECT_NEAR(top, 10, 0.8f);
    EXPECT_NEAR(bottom, -10, 0.8f);
    // A tenth of a second is six frames, and both samples lie on the first rise, so their
    // difference is one sixth of 10.
    EXPECT_NEAR(xs[2] - xs[1], 10.0f / 6, 0.05f) << "rising 10 units in a tenth of a second";
    EXPECT_NEAR(g.IconX(), x0, 0.01f) << "back where it was after 0.8 s";
    EXPECT_TRUE(g.gate.IsOpen());
    EXPECT_EQ(g.Count("close"), 0);
    // 0.3 s and then 0.15 s more put the 0.4 s pause between the two checks.
    g.Seconds(0.3f);
    EXPECT_TRUE(g.gate.IsOpen()) << "a pause of 0.4 s before closing";
    g.Seconds(0.15f);
    EXPECT_FALSE(g.gate.IsOpen());
    EXPECT_EQ(g.Count("close"), 1);
    EXPECT_EQ(g.Count("promotion"), 0);
    EXPECT_EQ(g.Slots(), "____");
    EXPECT_FALSE(g.MaskShown());
}

// Follows the slots through deletes at every fill level, including deletes on an empty pad, which
// must leave the index at 0.
TEST(Gate, DeleteStepsBackAndTheFourthDigitBlocksThePad) {
    Gate g;
    g.Type("X");
    EXPECT_EQ(g.Slots(), "____");
    EXPECT_EQ(g.gate.curNumIndex, 0);
    EXPECT_EQ(g.Count("sound_btn_start"), 1) << "the key still sounds";
    g.Type("20X");
    EXPECT_EQ(g.Slots(), "2___");
    // The first X removes the 2, the second finds nothing to remove, and 1 and 9 then fill the
    // first two slots.
    g.Type("XX19");
    EXPECT_EQ(g.Slots(), "19__");
    // The fourth digit starts the check: the mask covers the pad, a delete or a digit reaches nothing.
    g.Type("20");
    EXPECT_EQ(g.Slots(), "1920");
    // The size of the log is kept because a blocked key must not even sound.
    const size_t calls = g.gate.calls.size();
    g.Type("X7");
    EXPECT_EQ(g.Slots(), "1920");
    EXPECT_EQ(g.gate.calls.size(), calls);
    // Clicks that reach the pad in code are refused as well.
    g.gate.OnNumClick("X");
    EXPECT_EQ(g.Slots(), "1920");
    // Longer than the shake and the pause together (1.2 s), so the refusal has run to its end.
    g.Seconds(1.5f);
    EXPECT_EQ(g.Count("close"), 1);
    EXPECT_EQ(g.Count("promotion"), 0) << "107 years is past the range";
}

// Two separate blocks, so that the first screen is torn down, with its global platform and input
// state, before the second is built.
TEST(Gate, TheCloseButtonHidesTheGateAndAGoneGateEndsItsResult) {
    {
        Gate g;
        Node* close = g.gate.prefab->Find("BtnClose");
        g.Tap(close);
        EXPECT_FALSE(g.gate.IsOpen());
        EXPECT_TRUE(g.gate.prefab) << "hidden, not destroyed";
        EXPECT_EQ(g.Count("close"), 1);
    }
    {
        Gate g;
        g.Type("1980");
        // 1980 is an accepted year whose result is still waiting for its half second. Destroying
        // the gate now must end that routine: the list is not opened later and the scheduler is
        // left empty.
        g.gate.Destroy();
        g.Seconds(1.5f);
        EXPECT_EQ(g.Count("promotion"), 0);
        EXPECT_EQ(RoutineScheduler::Get().Count(), 0u);
    }
}

// ---- the promotion list ----

namespace {

class RecordingPromo : public PromoView {
public:
    RecordingPromo() : PromoView(nullptr) {}
    std::vector<std::string> opened;
    // The qualified call goes past the override below to the base version, so one test can check
    // the real opening while the others only record addresses.
    void OpenForReal(const std::string& url) { PromoView::OpenAddress(url); }

protected:
    void OpenAddress(const std::string& url) override { opened.push_back(url); }
};

// A web client whose answers the test hands out one by one.
struct FakeWeb {
    // A request that stays unfinished until Answer() fills it in, so the test decides when and in
    // which order pictures arrive.
    struct Request : WebRequest {
        std::string url;
        bool done = false, error = false;
        std::vector<uint8_t> bytes;
        bool IsDone() const override { return done; }
        bool HasError() const override { return error; }
        const std::vector<uint8_t>& Bytes() const override { return bytes; }
    };
    // Kept in the order asked; the index is what Answer() takes, and it must name a request
    // already made.
    std::vector<std::shared_ptr<Request>> requests;
    // Called once the screen exists: a promotion screen installs the engine's web client.
    void Install() {
        installed = true;
        // The lambda holds this object's address, so the requester must be replaced before the
        // object dies; the destructor does that.
        WWWImage::SetRequester([this](const std::string& url) {
            auto r = std::make_shared<Request>();
            r->url = url;
            requests.push_back(r);
            return r;
        });
    }
    // Puts the engine's web client back, but only if this object had replaced it; a test with real
    // requests never calls Install().
    ~FakeWeb() {
        if (installed) Game::Screens::InstallWebPictureRequests();
    }
    bool installed = false;
    size_t Waiting() const {
        return size_t(
            std::count_if(requests.begin(), requests.end(), [](const auto& r) { return !r->done; }));
    }
    // Every byte of the picture is 200; the tests care only about its size and that it decodes.
    static std::vector<uint8_t> Png(int w, int h) {
        std::vector<uint8_t> pixels(size_t(w * h * 4), 200), out;
        ImageCodec::EncodePng(pixels.data(), w, h, 4, out);
        return out;
    }
    // Only changes the request; the screen notices the answer in a later frame, which is why tests
    // run frames after each call.
    void Answer(size_t i, std::vector<uint8_t> bytes, bool error = false) {
        requests[i]->bytes = std::move(bytes);
        requests[i]->error = error;
        requests[i]->done = true;
    }
};

// Bakery stands in the middle, so moving it to the end when installed is visible, and the star
// counts differ so that a row with another app's stars would show.
const char* THREE_APPS = R"([
  {"id": "com.zorvo.farm", "title": "Farm", "des": "Feed the animals", "icon": "http://127.0.0.1/farm.png",
   "url": "https://example.org/farm", "star": 4},
  {"id": "com.zorvo.bakery", "title": "Bakery", "des": "Bake bread", "icon": "http://127.0.0.1/bakery.png",
   "url": "https://example.org/bakery", "star": 1},
  {"id": "com.zorvo.sea", "title": "Sea", "des": "Swim with the fish", "icon": "http://127.0.0.1/sea.png",
   "url": "https://example.org/sea", "star": 3}])";

struct Promo : Screen {
    // Declared before the view, so the view is destroyed first and the requester is restored after
    // it.
    FakeWeb web;
    RecordingPromo promo;
    /// realWeb: the pictures are asked of the engine's web client, as in the game.
    explicit Promo(const std::string& list, std::vector<std::string> installed = {}, bool realWeb = false) {
        // The list text and the installed apps are set before Show(), which builds the rows from
        // them. The source lambda holds its own copy of the names.
        Game::Data::SceneModel::Instance().promoTxt = list;
        PromoView::installedAppsSource = [installed] { return installed; };
        // The view member is already constructed here, so this replaces the web client it
        // installed, and it comes before Show(), so that no picture is asked of the real one.
        if (!realWeb) web.Install();
        Show(promo, "promoview");
    }
    // Both settings outlive the screen, so they are cleared for the next test.
    ~Promo() {
        PromoView::installedAppsSource = nullptr;
        Game::Data::SceneModel::Instance().promoTxt.clear();
    }
    Node* List() const { return promo.prefab->Find("Content/ScrollView/Viewport/Content"); }
    // Rows are named by their index. Past the last row this is null, which the tests use to find
    // the end of the list.
    Node* Row(int i) const { return List()->FindChild(std::to_string(i)); }
    std::string Title(int i) const { return Row(i)->Find("Title")->GetComponent<Text>()->GetText(); }
    Vec2 Anchored(Node* n) const { return n->GetComponent<RectTransform>()->AnchoredPosition(); }
    Image* Icon(int i) const { return Row(i)->Find("Icon")->GetComponent<Image>(); }
};

}  // namespace

// Installed apps go to the end and the others keep their order: Farm, Bakery, Sea with Bakery
// installed becomes Farm, Sea, Bakery.
TEST(Promo, RowsShowTheAppsNotInstalledFirstAtTheirPlacesWithTheirStars) {
    Promo p(THREE_APPS, {"com.zorvo.bakery"});
    ASSERT_TRUE(p.Row(0) && p.Row(1) && p.Row(2));
    EXPECT_FALSE(p.Row(3));
    EXPECT_FALSE(p.List()->FindChild("Demo")->ActiveSelf());
    const char* titles[] = {"Farm", "Sea", "Bakery"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(p.Row(i)->ActiveSelf());
        EXPECT_EQ(p.Title(i), titles[i]);
        EXPECT_EQ(p.Anchored(p.Row(i)).x, -300);
        // Rows are 170 apart below a margin of 20: -20, -190 and -360. The same numbers give the
        // content height checked below, 530 for three rows.
        EXPECT_EQ(p.Anchored(p.Row(i)).y, -20 - 170 * i);
        const bool installed = i == 2;
        EXPECT_EQ(p.Row(i)->Find("Btn/Complete")->ActiveSelf(), installed);
        EXPECT_EQ(p.Row(i)->Find("Btn/Down")->ActiveSelf(), !installed);
    }
    EXPECT_EQ(p.Row(0)->Find("Description")->GetComponent<Text>()->GetText(), "Feed the animals");
    EXPECT_EQ(p.List()->GetComponent<RectTransform>()->SizeDelta().y, 170 * 3 + 20);
    // Four stars: the template's and three copies at 24, 48 and 72; one star: the template's alone.
    Node* stars = p.Row(0)->FindChild("Stars");
    ASSERT_EQ(stars->ChildCount(), 4u);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(p.Anchored(stars->Child(size_t(k))).x, 24 * k) << k;
    EXPECT_EQ(p.Row(2)->FindChild("Stars")->ChildCount(), 1u);
    EXPECT_EQ(p.Row(1)->FindChild("Stars")->ChildCount(), 3u);
    EXPECT_EQ(p.promo.Rows()[2].install, true);

    // A tap on a row asks for its address; the close button hides the list.
    p.Tap(p.Row(1));
    p.Tap(p.Row(2));
    EXPECT_EQ(p.promo.opened,
              (std::vector<std::string>{"https://example.org/sea", "https://example.org/bakery"}));
    p.Tap(p.promo.prefab->Find("Content/BtnClose"));
    EXPECT_FALSE(p.promo.IsOpen());
}

// Drives the queue by hand: each request appears only after the one before it has been answered,
// whether that answer was a picture, bytes that do not decode or an error.
TEST(Promo, PicturesLoadOneAfterAnotherAndAFailureStartsTheNext) {
    Promo p(THREE_APPS);
    p.Frames(2);
    // One picture at a time, in row order.
    ASSERT_EQ(p.web.requests.size(), 1u);
    EXPECT_EQ(p.web.requests[0]->url, "http://127.0.0.1/farm.png");
    p.web.Answer(0, FakeWeb::Png(30, 20));
    p.Frames(2);
    ASSERT_EQ(p.web.requests.size(), 2u);
    EXPECT_EQ(p.web.requests[1]->url, "http://127.0.0.1/bakery.png");
    EXPECT_EQ(p.web.Waiting(), 1u);
    ASSERT_TRUE(p.Icon(0)->sprite);
    // The icon takes the size of the picture that arrived.
    EXPECT_EQ(p.Icon(0)->GetNode()->GetComponent<RectTransform>()->SizeDelta(), (Vec2{30, 20}));
    // Bytes that are no picture: that row keeps its empty frame, the next one loads.
    p.web.Answer(1, {'n', 'o', 't', ' ', 'p', 'n', 'g'});
    p.Frames(2);
    ASSERT_EQ(p.web.requests.size(), 3u);
    EXPECT_FALSE(p.Icon(2)->sprite);
    // A failed request likewise; then nothing more is asked.
    p.web.Answer(2, {}, true);
    p.Frames(3);
    // Still three after more frames: a failed picture is not asked for again.
    EXPECT_EQ(p.web.requests.size(), 3u);
    EXPECT_TRUE(p.promo.iconLoaders.empty());
    EXPECT_FALSE(p.Icon(1)->sprite);
}

TEST(Promo, ABadListShowsNoRowsAndLeavesOutBadEntries) {
    // Text that is not a JSON list gives no rows. Inside a list, an entry with a member of the
    // wrong type is dropped alone, while a missing member is accepted. A star count of 2.5 drops
    // its entry, but whole numbers out of range are kept and limited.
    struct Case {
        const char* text;
        std::vector<std::string> titles;
    } cases[] = {
        {"", {}},
        {"not json at all", {}},
        {R"({"title": "an object, not a list"})", {}},
        {"[1, \"two\", null]", {}},
        {R"([{"title": 5}, {"title": "ok"}, {"star": "4", "title": "bad star"}, {"url": ["x"]}])", {"ok"}},
        {R"([{"title": "no other member"}])", {"no other member"}},
        {R"([{"title": "a", "star": -3}, {"title": "b", "star": 99999999999}, {"title": "c", "star": 2.5}])",
         {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Promo p(c.text);
        std::vector<std::string> titles;
        // Stops at the first missing row, so a gap in the numbering would show up as missing
        // titles.
        for (int i = 0; p.Row(i); ++i) titles.push_back(p.Title(i));
        EXPECT_EQ(titles, c.titles);
        p.Tap(p.promo.prefab->Find("Content/BtnClose"));
        EXPECT_FALSE(p.promo.IsOpen()) << "the close button works whatever the list";
    }
    // Stars are held to 0..5; a long list to its first 50 rows.
    std::string error;
    // 99999999999 does not fit in 32 bits, so it must be limited rather than cut down to some
    // other number.
    auto apps = PromoView::ParseList(R"([{"star": -3}, {"star": 99999999999}, {"star": 5}])", error);
    ASSERT_TRUE(apps);
    EXPECT_EQ((*apps)[0].star, 0);
    EXPECT_EQ((*apps)[1].star, PromoView::MAX_STARS);
    std::string many = "[";
    // A comma goes before every entry but the first, which keeps the text valid JSON.
    for (int i = 0; i < 100000; ++i) many += std::string(i ? "," : "") + R"({"title": "app", "star": 3})";
    many += "]";
    size_t skipped = 0;
    apps = PromoView::ParseList(many, error, &skipped);
    ASSERT_TRUE(apps);
    EXPECT_EQ(apps->size(), PromoView::MAX_ROWS);
    // Entries beyond the row limit are counted as skipped, so kept and skipped add up to all
    // 100000.
    EXPECT_EQ(skipped, 100000 - PromoView::MAX_ROWS);
    Promo big(many);
    EXPECT_TRUE(big.Row(int(PromoView::MAX_ROWS) - 1));
    EXPECT_FALSE(big.Row(int(PromoView::MAX_ROWS)));
    // A huge title is cut, at a character's edge.
    apps = PromoView::ParseList("[{\"title\": \"" + std::string(300, 'a') + "\\u00e9\\u00e9\"}]", error);
    ASSERT_TRUE(apps);
    // The title is 304 bytes in UTF-8, 300 letters and two characters of two bytes each; the limit
    // counts bytes, not characters.
    EXPECT_LE((*apps)[0].title.size(), PromoView::MAX_TEXT_BYTES);
}

TEST(Promo, OnlyWebAddressesAreOpenedAndAHeadlessRunLogsThem) {
    // The scheme must be http or https in either case, followed by a host that is not empty; a
    // space or line break anywhere refuses the address, even at its start.
    struct Case {
        const char* url;
        bool web;
    } cases[] = {{"https://example.org/app", true},
                 {"http://example.org", true},
                 {"HTTPS://Example.org/a?b=c", true},
                 {"https://", false},
                 {"https:///path", false},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"market://details?id=x", false},
                 {"", false},
                 {"https://exa mple.org", false},
                 {"https://example.org/\n", false},
                 {" https://example.org", false}};
    for (const auto& c : cases) EXPECT_EQ(PromoView::IsWebAddress(c.url), c.web) << c.url;

    // An empty list is enough here, since the base version is called directly. The log capture
    // starts after the screen is up and holds only what the two calls write.
    Promo p("[]");
    LogCapture log;
    p.promo.OpenForReal("https://example.org/app");
    p.promo.OpenForReal("file:///etc/passwd");
    EXPECT_TRUE(log.Contains("promotion: would open https://example.org/app"));
    EXPECT_TRUE(log.Contains("not opened"));
    EXPECT_FALSE(log.Contains("would open file:"));
}

TEST(Promo, APictureClaimingAHugeSizeIsRefusedBeforeDecoding) {
    using Game::Screens::WebPicture;
    std::string why;
    // The wide picture has few pixels in all, so it is the length of one side that gets it
    // refused.
    std::vector<uint8_t> small = FakeWeb::Png(64, 40), wide = FakeWeb::Png(3000, 2);
    EXPECT_TRUE(WebPicture::Fits(small.data(), small.size(), why));
    EXPECT_FALSE(WebPicture::Fits(wide.data(), wide.size(), why));
    EXPECT_NE(why.find("3000x2"), std::string::npos) << why;
    // A PNG header naming 100000 x 100000 pixels (a bomb of a few bytes).
    std::vector<uint8_t> bomb = small;
    // In a PNG the width starts at byte 16 and the height at byte 20, each four bytes with the
    // highest first: 00 01 86 A0 is 65536 + 34304 + 160 = 100000.
    for (int i : {16, 20}) {
        bomb[size_t(i)] = 0, bomb[size_t(i) + 1] = 0x01, bomb[size_t(i) + 2] = 0x86,
        bomb[size_t(i) + 3] = 0xA0;
    }
    EXPECT_FALSE(WebPicture::Fits(bomb.data(), bomb.size(), why));
    // A JPEG's frame header after another segment: 60000 high, 80 wide; and one of 80 x 60.
    auto jpeg = [](uint16_t h, uint16_t w) {
        // Start marker, an FFE0 segment of length 4 (the two length bytes and two of data), then
        // the FFC0 frame header with height before width, highest byte first. The size is found
        // only by stepping over the first segment. The data ends inside the header, so there is no
        // picture to decode.
        return std::vector<uint8_t>{0xFF,       0xD8,
                                    0xFF,       0xE0,
                                    0x00,       0x04,
                                    0x00,       0x00,
                                    0xFF,       0xC0,
                                    0x00,       0x11,
                                    0x08,       uint8_t(h >> 8),
                                    uint8_t(h), uint8_t(w >> 8),
                                    uint8_t(w), 0x03};
    };
    auto tall = jpeg(60000, 80), fine = jpeg(60, 80);
    EXPECT_FALSE(WebPicture::Fits(tall.data(), tall.size(), why));
    EXPECT_TRUE(WebPicture::Fits(fine.data(), fine.size(), why));
    // Anything else is the decoder's to refuse.
    const uint8_t text[] = "not a picture";
    // Data with no known header passes, and so does a null pointer with length 0; this check
    // refuses only on a size it has read.
    EXPECT_TRUE(WebPicture::Fits(text, sizeof text, why));
    EXPECT_TRUE(WebPicture::Fits(nullptr, 0, why));
}

TEST(Promo, PicturesFromAnAddressThatAnswersNothingLeaveTheRowsAndTheFramesGoingOn) {
    // Nothing listens on port 1; the other addresses are no web addresses at all.
    Promo p(R"([{"title": "a", "icon": "http://127.0.0.1:1/a.png"}, {"title": "b", "icon": "ftp://x/b.png"},
                {"title": "c", "icon": "http://127.0.0.1:1/c.png"}, {"title": "d", "icon": ""}])",
            {}, true);
    // The real client needs real time, while frames here advance game time by a fixed step however
    // fast they run. The sleep gives it up to about 5 s in all, and the loop ends early once no
    // loader is left.
    for (int i = 0; i < 500 && !p.promo.iconLoaders.empty(); ++i) {
        p.Frames(1);
        ::usleep(10000);
    }
    EXPECT_TRUE(p.promo.iconLoaders.empty());
    // Every row must keep its title and an empty icon, whether its address failed to connect, had
    // another scheme or was empty.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.Title(i), std::string(1, char('a' + i)));
        EXPECT_FALSE(p.Icon(i)->sprite);
    }
    p.Tap(p.promo.prefab->Find("Content/BtnClose"));
    EXPECT_FALSE(p.promo.IsOpen());
}
