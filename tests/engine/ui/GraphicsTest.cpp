// Images (radial and linear fills) and texts (font loading, glyphs, line breaking, alignment).
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestUtil.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

using namespace Engine;
using namespace UiTest;

namespace {
// Checks the geometry behind images and texts without drawing anything: fill polygons in the unit
// square, glyph bitmaps in the font's atlas, and the placement of glyphs in lines. The fill tests
// measure corner points and signed areas. The text tests take their widths and heights from the
// font itself, so the expected line breaks and pen positions hold for its real metrics. They need
// the font at this path; the shared TestFont loads it once, and tests that count glyphs load their
// own.
const char* FONT_PATH = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Loads the font on the first call and hands out the same object afterwards. A failed load is kept
// as well, so a null result stays null for the whole run and callers must check it before use.
std::shared_ptr<Font> TestFont() {
    static std::shared_ptr<Font> f = Font::FromFile(FONT_PATH, 0);
    return f;
}

// Area of a polygon given as a fan around its first point.
float FanArea(const std::vector<Vec2>& p) {
    float a = 0;
    // Adds up the triangles of the fan. Each has half the cross product of its two sides, positive
    // when it turns counter-clockwise, so the sign tells the fill direction. With fewer than three
    // points the loop does not run and the area is 0.
    for (size_t i = 1; i + 1 < p.size(); ++i) a += Vec2::Cross(p[i] - p[0], p[i + 1] - p[0]) * 0.5f;
    return a;
}
}  // namespace

TEST(ImageFill, RadialFillStartsAtItsOriginAndTurnsItsWay) {
    Image img;
    img.type = Image::Type::Filled;
    img.fillAmount = 0.25f;
    img.fillOrigin = int(Image::Origin360::Bottom);
    img.fillClockwise = true;
    auto p = img.FillPolygon();
    ASSERT_GE(p.size(), 3u);
    // The first point is the centre of the picture, and the following ones run along the border
    // from the origin to the end of the fill.
    EXPECT_EQ(Vec2(0.5f, 0.5f), p[0]);
    EXPECT_NEAR(0.5f, p[1].x, 1e-5);  // bottom middle
    EXPECT_NEAR(0.0f, p[1].y, 1e-5);
    EXPECT_NEAR(0.0f, p.back().x, 1e-5);  // a quarter turn clockwise from the bottom: the left middle
    EXPECT_NEAR(0.5f, p.back().y, 1e-5);
    EXPECT_NEAR(-0.25f, FanArea(p), 1e-5) << "a clockwise quarter of the unit square";

    img.fillClockwise = false;
    p = img.FillPolygon();
    EXPECT_NEAR(1.0f, p.back().x, 1e-5);  // counter-clockwise: the right middle
    EXPECT_NEAR(0.25f, FanArea(p), 1e-5);

    struct Case {
        float amount;
        float area;
    } cases[] = {{0.5f, 0.5f}, {0.75f, 0.75f}, {0.125f, 0.125f}};
    for (const Case& c : cases) {
        img.fillAmount = c.amount;
        img.fillOrigin = int(Image::Origin360::Top);
        // Amount and area agree here because each amount is a multiple of 1/8 turn: 45° reaches
        // from an edge middle to a corner, a triangle of 0.5 × 0.5 / 2 = 0.125. At 1/16 turn the
        // area would be about 0.052, not 0.0625. The sign is dropped since only the size matters.
        EXPECT_NEAR(c.area, std::fabs(FanArea(img.FillPolygon())), 1e-5) << c.amount;
    }
    img.fillAmount = 0;
    EXPECT_TRUE(img.FillPolygon().empty()) << "an empty ring draws nothing";
    img.fillAmount = 1;
    // A full ring is just the four corners, with no centre point and no seam.
    EXPECT_EQ(4u, img.FillPolygon().size()) << "a full ring is the whole picture";
}

TEST(ImageFill, LinearFillsCutFromTheirOrigin) {
    Image img;
    img.type = Image::Type::Filled;
    img.fillAmount = 0.3f;
    img.fillMethod = Image::FillMethod::Horizontal;
    EXPECT_NEAR(0.3f, img.FillPolygon()[1].x, 1e-6);
    // For a horizontal fill, origin 1 is the right side: the visible part runs from 1 - 0.3 = 0.7
    // to 1, so now the left edge moves.
    img.fillOrigin = 1;
    EXPECT_NEAR(0.7f, img.FillPolygon()[0].x, 1e-6);
    img.fillMethod = Image::FillMethod::Vertical;
    // The origin is a plain number read according to the method, so the 1 left from the horizontal
    // case would fill from the opposite end here.
    img.fillOrigin = 0;
    EXPECT_NEAR(0.3f, img.FillPolygon()[2].y, 1e-6);
}

TEST(Font, ReadsFaceZeroOfTheCollectionAndRejectsBadBytes) {
    ASSERT_TRUE(TestFont()) << FONT_PATH;
    EXPECT_TRUE(TestFont()->HasGlyph('A'));
    EXPECT_TRUE(TestFont()->HasGlyph(0x4E2D));  // 中
    EXPECT_TRUE(TestFont()->HasGlyph(0xD55C));  // 한
    std::string error;
    EXPECT_FALSE(Font::FromBytes({1, 2, 3}, 0, "tiny", &error));
    EXPECT_FALSE(error.empty());
    // Long enough to hold a font header but without a valid one, so rejection cannot rest on the
    // length alone.
    EXPECT_FALSE(Font::FromBytes(std::vector<uint8_t>(4096, 0x41), 0, "junk", &error));
    // The capture has to be in place before the load, as FromFile reports its failure through the
    // log and not through an error string.
    LogCapture log;
    EXPECT_FALSE(Font::FromFile("/nonexistent/font.ttf"));
    EXPECT_TRUE(log.Contains("/nonexistent/font.ttf"));
}

TEST(Font, GlyphsGoIntoTheAtlasOnceAndMissingOnesAreABox) {
    // A font of its own, not TestFont: GlyphCount below must start from zero, and other tests may
    // already have filled the shared one.
    auto font = Font::FromFile(FONT_PATH, 0);
    ASSERT_TRUE(font);
    const GlyphBitmap& a = font->Glyph('A', 32);
    ASSERT_TRUE(a.texture);
    EXPECT_GT(a.width, 10);
    EXPECT_GT(a.height, 15);
    // Comparing addresses shows that the second request returns the stored entry and does not
    // build an equal copy.
    EXPECT_EQ(&a, &font->Glyph('A', 32)) << "cached";
    EXPECT_EQ(1u, font->GlyphCount());
    EXPECT_FALSE(font->Glyph(' ', 32).texture) << "a space has nothing to draw";

    // U+1F600 is not in the font: a hollow box is drawn instead.
    ASSERT_FALSE(font->HasGlyph(0x1F600));
    const GlyphBitmap& box = font->Glyph(0x1F600, 40);
    ASSERT_TRUE(box.texture);
    EXPECT_GT(box.width, 10);
    // u0 and v0 are fractions of the atlas, so multiplying by its size gives the pixel of the
    // box's corner.
    int bx = int(box.u0 * Font::ATLAS_SIZE), by = int(box.v0 * Font::ATLAS_SIZE);
    EXPECT_EQ(255, box.texture->GetPixel(bx, by).a) << "edge";
    EXPECT_EQ(0, box.texture->GetPixel(bx + int(box.width) / 2, by + int(box.height) / 2).a) << "hollow";
    // A missing character still moves the pen, so the text after it does not land on the box.
    EXPECT_GT(font->Advance(0x1F600, 40), 0);
}

TEST(TextLayout, WrapsAtSpacesAndAnywhereInCjkAndBreaksAtNewlines) {
    Text t;
    t.font = TestFont();
    ASSERT_TRUE(t.font);
    t.fontSize = 20;
    std::vector<TextGlyphPlacement> g;
    std::vector<TextLine> lines;

    t.text = "aaaa aaaa abcd";
    float word = t.font->Advance('a', 20) * 4;
    float space = t.font->Advance(' ', 20);
    // Two words and one space fit with half a space to spare; the third word does not, so it has
    // to wrap.
    t.Layout({0, 0, word * 2 + space * 1.5f, 200}, g, lines);
    ASSERT_EQ(2u, lines.size());
    // The line has 9 characters but 8 placements: the space gets none. Indices into g therefore
    // count placed glyphs, not characters of the text.
    EXPECT_EQ(8u, lines[0].end - lines[0].begin);  // "aaaa aaaa"
    EXPECT_EQ(4u, lines[1].end - lines[1].begin);
    EXPECT_EQ(U'b', g[lines[1].begin + 1].codepoint);
    EXPECT_NEAR(0, g[lines[1].begin].pen.x, 1e-4) << "a wrapped line starts at the left edge";

    t.text = "请输入你的出生年份以继续";
    float ideo = t.font->Advance(0x8BF7, 20);
    // Room for 5.5 ideographs means 5 on a line, so the 12 characters split into 5, 5 and 2
    // without a space to break at.
    t.Layout({0, 0, ideo * 5.5f, 200}, g, lines);
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(5u, lines[0].end - lines[0].begin);
    EXPECT_EQ(2u, lines[2].end - lines[2].begin);

    t.text = "one\ntwo";
    t.Layout({0, 0, 1000, 200}, g, lines);
    ASSERT_EQ(2u, lines.size());
    // y grows upward, so a later line has the smaller pen.y.
    EXPECT_LT(g[lines[1].begin].pen.y, g[lines[0].begin].pen.y);

    t.text = "abcdefghijklmnop";  // a word wider than the line breaks inside
    t.Layout({0, 0, word, 200}, g, lines);
    EXPECT_GE(lines.size(), 3u);
    // Breaking inside a word must not lose a letter: all 16 are still placed.
    EXPECT_EQ(16u, g.size());

    t.wrap = false;
    t.Layout({0, 0, word, 200}, g, lines);
    EXPECT_EQ(1u, lines.size());
}

TEST(TextLayout, AlignmentPlacesLinesInTheRectangle) {
    Text t;
    t.font = TestFont();
    t.fontSize = 20;
    t.text = "ab";
    float w = t.font->Advance('a', 20) + t.font->Advance('b', 20) + t.font->Kerning('a', 'b', 20);
    float ascent, descent, gap;
    // The descent is negative, so a line is ascent - descent high. With an ascent of 19 and a
    // descent of -5 that is 24; the centred baseline is 12 - 19 = -7, and the lower one is -50 + 5
    // = -45.
    t.font->VerticalMetrics(20, ascent, descent, gap);
    Rect r{-100, -50, 200, 100};
    std::vector<TextGlyphPlacement> g;
    std::vector<TextLine> lines;
    struct Case {
        TextAnchor a;
        float x, baseline;
    } cases[] = {
        {TextAnchor::UpperLeft, -100, 50 - ascent},
        {TextAnchor::MiddleCenter, -w / 2, (ascent - descent) / 2 - ascent},
        {TextAnchor::LowerRight, 100 - w, -50 - descent},
    };
    for (const Case& c : cases) {
        t.alignment = c.a;
        t.Layout(r, g, lines);
        ASSERT_EQ(2u, g.size());
        EXPECT_NEAR(c.x, g[0].pen.x, 1e-3) << int(c.a);
        EXPECT_NEAR(c.baseline, g[0].pen.y, 1e-3) << int(c.a);
    }
}

TEST(TextLayout, MalformedUtf8BecomesReplacementCharacters) {
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xff escape.
    EXPECT_EQ((std::vector<uint32_t>{'a', 0xFFFD, 'b'}), Text::DecodeUtf8("a\xff"
                                                                          "b"));
    EXPECT_EQ((std::vector<uint32_t>{0xFFFD}), Text::DecodeUtf8("\xe4\xb8"));        // cut short
    // The two overlong bytes give one replacement together, and decoding goes on with the x after
    // them.
    EXPECT_EQ((std::vector<uint32_t>{0xFFFD, 'x'}), Text::DecodeUtf8("\xc0\xafx"));  // overlong
    EXPECT_EQ((std::vector<uint32_t>{0x4E2D, 0x1F600}), Text::DecodeUtf8("中\xf0\x9f\x98\x80"));
}

TEST(TextLayout, ATextWithoutAnyFontDrawsNothingAndDoesNotFail) {
    Text t;
    t.text = "hello";
    std::vector<TextGlyphPlacement> g;
    std::vector<TextLine> lines;
    // The default font is global state, so it is cleared first in case something set it earlier,
    // and cleared again at the end for the tests that follow.
    Font::SetDefault(nullptr);
    EXPECT_FALSE(t.Layout({0, 0, 100, 100}, g, lines));
    EXPECT_EQ(nullptr, t.UsedFont());
    Font::SetDefault(TestFont());
    // A text without a font of its own falls back to the default at the time of the call, so no
    // new setup of the text is needed.
    EXPECT_EQ(TestFont().get(), t.UsedFont());
    Font::SetDefault(nullptr);
}
