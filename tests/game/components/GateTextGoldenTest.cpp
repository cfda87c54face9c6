// The parental gate's texts in each of the game's 16 languages, drawn by the interface with the
// game's font headless, compared with a stored picture. The last row shows the box drawn for a
// character the font lacks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/World.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/TextConst.h"

using namespace Engine;
using Game::Const::SystemLanguage;
using Game::Const::TextConst;

namespace {
const char* FONT_PATH = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// The window, the canvas's reference resolution and the stored picture share this size, and the
// pixel loops index their buffers by it.
constexpr int W = 1024, H = 768;

// The order sets the rows of the picture, so a language moved or added needs the stored picture
// written anew. Sixteen rows of 46 from 6 end at 742, and the box row of 24 ends at 766, just
// inside the height of 768.
const SystemLanguage LANGUAGES[16] = {
    SystemLanguage::English,
    SystemLanguage::ChineseSimplified,
    SystemLanguage::ChineseTraditional,
    SystemLanguage::Danish,
    SystemLanguage::Dutch,
    SystemLanguage::Finnish,
    SystemLanguage::French,
    SystemLanguage::German,
    SystemLanguage::Indonesian,
    SystemLanguage::Japanese,
    SystemLanguage::Korean,
    SystemLanguage::Portuguese,
    SystemLanguage::Russian,
    SystemLanguage::Spanish,
    SystemLanguage::Swedish,
    SystemLanguage::Turkish,
};

// Built on the first call and never deleted, so the platform handed to SetPlatform stays valid for
// tests that run later in the process.
SdlPlatform& HeadlessPlatform() {
    static SdlPlatform* platform = [] {
        auto* p = new SdlPlatform();
        PlatformOptions o;
        o.headless = true;
        o.width = W;
        o.height = H;
        std::string error;
        // An ASSERT macro returns void and cannot stand in a lambda that returns a pointer, so a
        // failed Init is recorded with ADD_FAILURE.
        if (!p->Init(o, error)) ADD_FAILURE() << "headless platform: " << error;
        SetPlatform(p);
        return p;
    }();
    return *platform;
}

// Both anchors lie on the parent's top edge and span its width, so the -24 leaves 12 units free at
// each side. The pivot is the top middle and top counts downward, which is why it is negated.
Text* AddText(Node* parent, const std::string& s, float size, float top, float height) {
    Node* n = parent->GetWorld().CreateNode("Text", parent);
    auto* rt = n->AddComponent<RectTransform>();
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({-24, height});
    rt->SetAnchoredPosition({0, -top});
    auto* t = n->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->color = {0.15f, 0.12f, 0.1f, 1};
    return t;
}

// Returns the share of pixels in which at least one colour channel differs by more than tol. The
// break counts a pixel once however many channels differ, and alpha is not looked at. The first
// buffer has four bytes a pixel, the second three.
double Compare(const std::vector<uint8_t>& rgba, const std::vector<uint8_t>& goldenRgb, int tol) {
    size_t bad = 0, n = size_t(W) * size_t(H);
    for (size_t i = 0; i < n; ++i)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(rgba[i * 4 + c]) - int(goldenRgb[i * 3 + c])) > tol) {
                ++bad;
                break;
            }
    return double(bad) / double(n);
}
}  // namespace

TEST(GateTexts, EveryCharacterOfEveryLanguageIsInTheFont) {
    auto font = Font::FromFile(FONT_PATH, 0);
    ASSERT_TRUE(font);
    for (SystemLanguage lang : LANGUAGES) {
        TextConst::InitLanguage(lang);
        for (const std::string* s : {&TextConst::TEXT_3, &TextConst::TEXT_4})
            for (uint32_t cp : Text::DecodeUtf8(*s))
                EXPECT_TRUE(font->HasGlyph(cp))
                    << "U+" << std::hex << cp << " of language " << std::dec << int(lang);
    }
}

TEST(GateTexts, AllSixteenLanguagesRenderAsTheGoldenImage) {
    HeadlessPlatform();
    World world;
    Renderer::Get().Install(world);
    if (!Renderer::Get().HasDevice()) {
        // GTEST_SKIP leaves the test at once, so the renderer has to let go of the local world
        // before it.
        Renderer::Get().Uninstall();
        GTEST_SKIP() << "no drawing context";
    }
    Font::SetDefault(Font::FromFile(FONT_PATH, 0));
    ASSERT_TRUE(Font::Default());
    Node* canvasNode = world.CreateNode("Canvas");
    auto* canvas = canvasNode->AddComponent<Canvas>();
    canvas->referenceResolution = {W, H};
    float y = 6;
    for (SystemLanguage lang : LANGUAGES) {
        TextConst::InitLanguage(lang);
        // For the first language TEXT_3 covers 6 to 28 and TEXT_4 27 to 47; the next pair starts
        // at 52.
        AddText(canvasNode, TextConst::TEXT_3, 17, y, 22);
        AddText(canvasNode, TextConst::TEXT_4, 13, y + 21, 20);
        y += 46;
    }
    // A character the font lacks shows as a box between the two words.
    AddText(canvasNode, "box \xF0\x9F\x98\x80 box", 17, y, 24)->alignment = TextAnchor::UpperRight;

    Renderer::Get().RenderFrame();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(Renderer::Get().ReadFrame(rgba, w, h));
    Renderer::Get().Uninstall();
    Font::SetDefault(nullptr);
    ASSERT_EQ(W, w);
    ASSERT_EQ(H, h);

    std::vector<uint8_t> rgb(size_t(W) * size_t(H) * 3);
    for (size_t i = 0; i < size_t(W) * size_t(H); ++i)
        for (size_t c = 0; c < 3; ++c) rgb[i * 3 + c] = rgba[i * 4 + c];
    std::string actual = std::string(ZORVO_BINARY_DIR) + "/gate_texts_actual.png";
    // Written before any comparison, so a failed run leaves a picture to look at.
    ImageCodec::WritePng(actual, rgb.data(), W, H, 3);

    std::string golden = std::string(ZORVO_TEST_DATA_DIR) + "/ui/gate_texts.png";
    // With the variable set, whatever its value, the drawn picture becomes the stored one and
    // nothing is compared.
    if (std::getenv("ZORVO_UPDATE_GOLDEN")) {
        ASSERT_TRUE(ImageCodec::WritePng(golden, rgb.data(), W, H, 3));
        return;
    }
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in) << "missing golden image " << golden << " (set ZORVO_UPDATE_GOLDEN=1 to write it)";
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<uint8_t> gpx;
    int gw = 0, gh = 0, gc = 0;
    std::string error;
    ASSERT_TRUE(ImageCodec::Decode(bytes.data(), bytes.size(), false, gpx, gw, gh, gc, error)) << error;
    ASSERT_EQ(W, gw);
    ASSERT_EQ(H, gh);
    ASSERT_EQ(3, gc);
    // Decoded rows are bottom-up; the frame read back is top-down.
    std::vector<uint8_t> topDown(gpx.size());
    size_t row = size_t(W) * 3;
    for (int r = 0; r < H; ++r) std::memcpy(&topDown[size_t(r) * row], &gpx[size_t(H - 1 - r) * row], row);
    // Of the 786432 pixels at most 1572 may be off by more than 24 in a channel.
    EXPECT_LE(Compare(rgba, topDown, 24), 0.002) << "differs from " << golden << "; see " << actual;
}
