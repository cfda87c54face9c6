/*
 * Turns a UTF-8 string into positioned glyph quads. Layout decodes the text, fills rows up to the
 * wrap width, then places them by alignment, in the node's local units with y pointing up. Paint
 * runs Layout again only when the text, font, rectangle or another layout field differs from what
 * cache_ was built with; it then picks a pixel size from the transform, fetches the bitmaps from
 * the font and draws a quad for each one that has a texture. Colour and screen scale stay outside
 * the cache, so fading or zooming costs no new layout.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/ScreenPainter.h"

namespace Engine {

namespace {
constexpr uint32_t REPLACEMENT = 0xFFFD;

// U+3000 is the ideographic space. The no-break space U+00A0 is left out, so it does not open a
// break the way a space does.
bool IsSpace(uint32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

// Scripts written without spaces between words: a line may break before or after any of these.
bool IsCjk(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||  // radicals, CJK punctuation, kana, ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
           (c >= 0x20000 && c <= 0x2FFFF);  // supplementary ideographs
}

// Punctuation that must not start a line, and brackets that must not end one.
bool NoBreakBefore(uint32_t c) {
    // Layout asks this only next to a CJK character. After a space the break is already recorded,
    // so a comma there can still open a line.
    switch (c) {
        case ',':
        case '.':
        case '!':
        case '?':
        case ':':
        case ';':
        case ')':
        case ']':
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF01:
        case 0xFF1F:
        case 0xFF1A:
        case 0xFF1B:
        case 0xFF09:
        case 0x300D:
        case 0x300F:
        case 0x3011:
        case 0x30FC:
        case 0x3005:
            return true;
        default:
            return false;
    }
}
bool NoBreakAfter(uint32_t c) {
    switch (c) {
        case '(':
        case '[':
        case 0xFF08:
        case 0x300C:
        case 0x300E:
        case 0x3010:
            return true;
        default:
            return false;
    }
}
}  // namespace

// Each step consumes at least one byte and yields one code point, so the loop ends on any input
// and the result has at most s.size() entries. The euro sign E2 82 AC starts with cp 0x02, becomes
// 0x82, then 0x20AC.
std::vector<uint32_t> Text::DecodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        int len = 0;
        // min is the smallest code point that needs this many bytes; a smaller result is an
        // overlong form. C0 AF decodes to 0x2F, below 0x80, and becomes one U+FFFD.
        uint32_t cp = 0, min = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
            min = 0x10000;
        } else {
            out.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        // A malformed sequence (cut short, overlong, a surrogate, beyond U+10FFFF) is one U+FFFD for
        // its lead byte and the continuation bytes that follow it.
        size_t consumed = 1;
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            if (i + size_t(k) >= n) {
                ok = false;
                break;
            }
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            // The offending byte is not counted in consumed, so it is decoded afresh: E2 82 41
            // gives U+FFFD and then 'A'.
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
            ++consumed;
        }
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(REPLACEMENT);
            i += consumed;
            continue;
        }
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

Font* Text::UsedFont() const {
    if (font) return font.get();
    return Font::Default().get();
}

// Two passes: the first splits the code points into rows, since the vertical start depends on how
// many there are; the second writes the placements. Both outputs are cleared first, so a false
// return leaves them empty.
bool Text::Layout(const Rect& rect, std::vector<TextGlyphPlacement>& glyphs,
                  std::vector<TextLine>& lines) const {
    glyphs.clear();
    lines.clear();
    Font* f = UsedFont();
    if (!f) return false;
    const float size = fontSize;
    const float maxWidth = wrap ? rect.width : std::numeric_limits<float>::infinity();
    std::vector<uint32_t> cps = DecodeUtf8(text);

    struct Piece {
        uint32_t cp;
        float kern;     // kerning with the piece before it on the line
        float advance;  // the glyph's own advance
        size_t source;  // index in cps
    };
    std::vector<std::vector<Piece>> rows;
    std::vector<Piece> cur;
    float curWidth = 0;
    size_t breakAt = 0;  // where the line may break (index in cur); 0: nowhere yet
    bool wrapped = false;
    // byWrap decides what happens to leading spaces of the next line: after a wrap they are
    // dropped, after '\n' they stay as indentation.
    auto endLine = [&](bool byWrap) {
        rows.push_back(std::move(cur));
        cur.clear();
        curWidth = 0;
        breakAt = 0;
        wrapped = byWrap;
    };
    for (size_t i = 0; i < cps.size(); ++i) {
        uint32_t cp = cps[i];
        if (cp == '\r') continue;
        if (cp == '\n') {
            endLine(false);
            continue;
        }
        if (cp == '\t') cp = ' ';
        const bool space = IsSpace(cp);
        if (space && cur.empty() && wrapped) continue;  // a wrapped line does not start with spaces
        float kern = cur.empty() ? 0 : f->Kerning(cur.back().cp, cp, size);
        const float adv = f->Advance(cp, size);
        // Spaces never trigger a wrap; they may run past maxWidth and are trimmed later. Skipping
        // the test on an empty line lets its first character in at any width, so even a zero width
        // makes progress.
        if (!space && !cur.empty()) {
            uint32_t prev = cur.back().cp;
            if ((IsCjk(cp) || IsCjk(prev)) && !NoBreakBefore(cp) && !NoBreakAfter(prev)) breakAt = cur.size();
            if (curWidth + kern + adv > maxWidth) {
                // With advances of 10 and a maxWidth of 45, "ab cd" overflows at 'd' with breakAt
                // 3. i becomes 2, the loop's ++i makes it 3, and 'c' begins the next line. A
                // breakAt above 0 means source is at least 1, so the subtraction cannot underflow.
                if (breakAt > 0 && breakAt < cur.size()) {
                    // Break earlier on the line: what follows the break is laid out again.
                    i = cur[breakAt].source - 1;
                    cur.resize(breakAt);
                    endLine(true);
                    continue;
                }
                // Break right here: at a break opportunity, or inside a word wider than the line.
                endLine(true);
                kern = 0;
            }
        }
        cur.push_back({cp, kern, adv, i});
        curWidth += kern + adv;
        if (space) breakAt = cur.size();
    }
    // Pushed even when empty, so rows.size() - 1 below cannot underflow and a trailing '\n' yields
    // an empty last line.
    rows.push_back(std::move(cur));

    float ascent = 0, descent = 0, gap = 0;
    f->VerticalMetrics(size, ascent, descent, gap);
    const float lineHeight = (ascent - descent + gap) * lineSpacing;
    // Line spacing counts only between lines: ascent 11, descent -3, gap 1 and three lines give 14
    // + 2 × 15 = 44 at lineSpacing 1.
    const float blockHeight = (ascent - descent) + lineHeight * float(rows.size() - 1);
    // Relies on TextAnchor being declared row by row: MiddleRight is 5, so h = 2 and v = 1.
    const int h = int(alignment) % 3, v = int(alignment) / 3;
    float top = rect.y + rect.height;
    if (v == 1) top = rect.y + rect.height * 0.5f + blockHeight * 0.5f;
    if (v == 2) top = rect.y + blockHeight;
    float baseline = top - ascent;
    for (auto& row : rows) {
        // Trailing spaces do not count for alignment.
        size_t end = row.size();
        while (end > 0 && IsSpace(row[end - 1].cp)) --end;
        float width = 0;
        for (size_t k = 0; k < end; ++k) width += row[k].kern + row[k].advance;
        float x = rect.x;
        if (h == 1) x = rect.x + (rect.width - width) * 0.5f;
        if (h == 2) x = rect.x + rect.width - width;
        TextLine line;
        line.begin = glyphs.size();
        line.width = width;
        float pen = x;
        for (size_t k = 0; k < end; ++k) {
            pen += row[k].kern;
            if (!IsSpace(row[k].cp)) glyphs.push_back({row[k].cp, {pen, baseline}});
            pen += row[k].advance;
        }
        line.end = glyphs.size();
        lines.push_back(line);
        baseline -= lineHeight;
    }
    return true;
}

void Text::Paint(ScreenPainter& painter, const Affine& localToScreen, const Rect& r, float alpha) {
    Font* f = UsedFont();
    if (!f || text.empty() || fontSize <= 0) return;
    Color32 tint = TintBytes(alpha);
    if (tint.a == 0) return;
    // A field that Layout reads has to be compared here and stored below; one left out would keep
    // the old layout on screen.
    bool same = cache_.font == f && cache_.text == text && cache_.fontSize == fontSize &&
                cache_.lineSpacing == lineSpacing && cache_.alignment == alignment && cache_.wrap == wrap &&
                cache_.rect.x == r.x && cache_.rect.y == r.y && cache_.rect.width == r.width &&
                cache_.rect.height == r.height;
    if (!same) {
        Layout(r, cache_.glyphs, cache_.lines);
        cache_.font = f;
        cache_.text = text;
        cache_.fontSize = fontSize;
        cache_.lineSpacing = lineSpacing;
        cache_.alignment = alignment;
        cache_.wrap = wrap;
        cache_.rect = r;
    }
    // Rasterise at the size the text has on screen, so glyphs are drawn pixel for pixel.
    float screenScale = std::sqrt(std::fabs(localToScreen.m[0][0] * localToScreen.m[1][1] -
                                            localToScreen.m[0][1] * localToScreen.m[1][0]));
    // The scale is the root of the determinant: 14 units at scale 2 give 28 pixels and 0.5 units
    // per pixel. The lower bound of 1 keeps the next division from hitting zero.
    int pixelSize = std::clamp(int(std::lround(fontSize * screenScale)), 1, Font::MAX_PIXEL_SIZE);
    float unitsPerPixel = fontSize / float(pixelSize);
    // First every glyph into the atlas, then the quads: the atlas is complete before it is drawn.
    std::vector<const GlyphBitmap*> bitmaps;
    bitmaps.reserve(cache_.glyphs.size());
    for (const auto& g : cache_.glyphs) bitmaps.push_back(&f->Glyph(g.codepoint, pixelSize));
    for (size_t i = 0; i < cache_.glyphs.size(); ++i) {
        const GlyphBitmap& b = *bitmaps[i];
        if (!b.texture) continue;
        Vec2 pen = cache_.glyphs[i].pen;
        float x0 = pen.x + b.x0 * unitsPerPixel, y0 = pen.y + b.y0 * unitsPerPixel;
        float x1 = x0 + b.width * unitsPerPixel, y1 = y0 + b.height * unitsPerPixel;
        auto at = [&](float x, float y, float u, float v) {
            Vec3 p = localToScreen.MulPoint({x, y, 0});
            return ScreenVertex{{p.x, p.y}, {u, v}, tint};
        };
        ScreenVertex q[4] = {at(x0, y0, b.u0, b.v0), at(x1, y0, b.u1, b.v0), at(x1, y1, b.u1, b.v1),
                             at(x0, y1, b.u0, b.v1)};
        painter.DrawQuad(b.texture, q);
    }
}

// cache_ is not copied: its font starts null, so the copy lays itself out at its first real Paint.
// The font object is shared.
std::unique_ptr<Component> Text::Clone() const {
    auto c = std::make_unique<Text>();
    CopyGraphicFields(*c);
    c->text = text;
    c->fontSize = fontSize;
    c->alignment = alignment;
    c->wrap = wrap;
    c->lineSpacing = lineSpacing;
    c->font = font;
    return c;
}

}  // namespace Engine
