// A TrueType font (a .ttf file or one face of a .ttc collection) read from bytes, with its glyphs
// rasterised on demand into glyph atlas textures (Alpha8 pages of ATLAS_SIZE², drawn as white × alpha
// tinted by the text's colour).
//
// Glyphs are rasterised per whole pixel size, so the same text at the same screen size reuses them.
// A character the font lacks is drawn as a hollow box (the fallback glyph), never skipped.
// Glyphs are made and drawn on the main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace Engine {

/// A rasterised glyph as placed in an atlas page.
struct GlyphBitmap {
    Texture* texture = nullptr;            ///< atlas page; nullptr for glyphs with nothing to draw (spaces)
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  ///< texture coordinates (v up)
    float x0 = 0, y0 = 0;                  ///< lower-left corner relative to the pen on the baseline, pixels
    float width = 0, height = 0;           ///< bitmap size, pixels
};

class Font {
public:
    /// Side of each atlas page in pixels.
    static constexpr int ATLAS_SIZE = 1024;
    /// Largest pixel size rasterised; bigger texts scale the glyphs of this size.
    static constexpr int MAX_PIXEL_SIZE = 256;

    /// Reads face faceIndex of a font file's bytes. nullptr with the reason in error when the bytes
    /// are not a font or the face does not exist.
    static std::shared_ptr<Font> FromBytes(std::vector<uint8_t> bytes, int faceIndex, std::string name,
                                           std::string* error = nullptr);
    /// Reads a font file (logged on failure).
    static std::shared_ptr<Font> FromFile(const std::string& path, int faceIndex = 0);

    /// The font texts use when they have none of their own (the game sets its font bundle's font).
    static void SetDefault(std::shared_ptr<Font> font);
    static std::shared_ptr<Font> Default();

    ~Font();
    const std::string& Name() const { return name_; }

    /// Whether the font has a glyph for the code point.
    bool HasGlyph(uint32_t codepoint) const;
    /// Vertical metrics at a size (em size in any unit; results in the same unit): ascent above the
    /// baseline (positive), descent below it (negative), gap between lines.
    void VerticalMetrics(float size, float& ascent, float& descent, float& lineGap) const;
    /// Horizontal advance of a code point at a size (the fallback box's for missing glyphs).
    float Advance(uint32_t codepoint, float size) const;
    /// Kerning between two code points at a size (0 when the font has none).
    float Kerning(uint32_t a, uint32_t b, float size) const;

    /// The glyph of a code point rasterised at a whole pixel size (em size in pixels, clamped to
    /// 1..MAX_PIXEL_SIZE). The reference stays valid for the font's life.
    const GlyphBitmap& Glyph(uint32_t codepoint, int pixelSize);

    /// Atlas pages made so far (tests).
    size_t PageCount() const { return pages_.size(); }
    /// Glyphs rasterised so far (tests, benchmarks).
    size_t GlyphCount() const { return glyphs_.size(); }

private:
    Font() = default;
    struct Impl;
    bool Place(int w, int h, int& x, int& y, Texture*& page);
    GlyphBitmap Rasterise(int glyphIndex, int pixelSize);
    GlyphBitmap RasteriseFallback(int pixelSize);
    /// Copies bottom-up rows into a free place of the glyph pages and fills out's texture fields.
    bool Store(int w, int h, const std::vector<uint8_t>& rows, GlyphBitmap& out);

    std::string name_;
    std::vector<uint8_t> bytes_;
    std::unique_ptr<Impl> impl_;
    std::vector<std::shared_ptr<Texture>> pages_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;  // packing cursor of the last page
    std::unordered_map<uint64_t, GlyphBitmap> glyphs_;
};

}  // namespace Engine
