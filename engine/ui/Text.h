// An interface text: a UTF-8 string drawn with a TrueType font inside the node's rectangle, aligned
// and wrapped. Lines break at '\n'; when wrapping, after spaces and between characters of scripts
// written without spaces (CJK ideographs, kana, Hangul syllables may break anywhere too), and inside a
// word that is wider than the rectangle. Text that does not fit vertically overflows the rectangle.
// Characters the font lacks show as a hollow box; invalid UTF-8 shows as U+FFFD (or the box).
//
// Template fields (besides those of Graphic.h; the default raycastTarget of a text is false):
//   "text": "..."           the string [""]
//   "fontSize": f           em size in canvas units [14]
//   "alignment": "upperLeft" | "upperCenter" | "upperRight" | "middleLeft" | "middleCenter" |
//                "middleRight" | "lowerLeft" | "lowerCenter" | "lowerRight"   ["upperLeft"]
//   "wrap": bool            wrap lines at the rectangle's width [true]
//   "lineSpacing": f        factor of the font's line height [1]
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace Engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// One laid-out character: its code point and pen position on the baseline, in the text's local
/// units (canvas units, relative to the node's pivot).
struct TextGlyphPlacement {
    uint32_t codepoint = 0;
    Vec2 pen;
};

/// A laid-out line: the range of placements it holds and its width.
struct TextLine {
    size_t begin = 0, end = 0;
    float width = 0;
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    // ---- fields ----
    std::string text;     ///< UTF-8
    float fontSize = 14;  ///< em size, canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;            ///< wrap at the rectangle's width
    float lineSpacing = 1;       ///< factor of the font's line height
    std::shared_ptr<Font> font;  ///< nullptr: Font::Default()

    const std::string& GetText() const { return text; }
    void SetText(std::string s) { text = std::move(s); }
    /// The font in use (own or default); nullptr when there is none at all.
    Font* UsedFont() const;

    /// Lays the text out in rect (local units); lines and placements in reading order. Whitespace
    /// and line breaks take no placement. Returns false without a font.
    bool Layout(const Rect& rect, std::vector<TextGlyphPlacement>& glyphs,
                std::vector<TextLine>& lines) const;

    void Paint(ScreenPainter& painter, const Affine& localToScreen, const Rect& rect, float alpha) override;
    std::unique_ptr<Component> Clone() const override;

    /// Decodes UTF-8; malformed sequences become U+FFFD.
    static std::vector<uint32_t> DecodeUtf8(const std::string& s);

private:
    // Cache of the last layout (texts rarely change between frames).
    struct Cache {
        std::string text;
        float fontSize = 0, lineSpacing = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = false;
        Rect rect;
        const Font* font = nullptr;
        std::vector<TextGlyphPlacement> glyphs;
        std::vector<TextLine> lines;
    };
    Cache cache_;
};

}  // namespace Engine
