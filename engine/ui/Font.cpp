/*
 * Builds fonts from TrueType data and turns their glyphs into bitmaps packed in atlas textures.
 * FromBytes checks the tables before stb_truetype reads them, and metrics, kerning and drawing
 * then go through the one stbtt_fontinfo it set up. Glyph is the drawing path: it looks in the
 * cache, and on a miss rasterises the outline, or a hollow box for a missing character, which
 * Store copies to the spot Place reserves. Metrics scale with the em size, as the bitmaps do, so
 * both agree for the same size.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/ui/FontTables.h"

// A private copy of the rasteriser: every function is static to this file.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace Engine {

namespace {
// Created on first use, so it does not depend on the initialisation order of other statics; the
// reference lets SetDefault assign through it.
std::shared_ptr<Font>& DefaultFont() {
    static std::shared_ptr<Font> font;
    return font;
}
constexpr int PADDING = 1;  // empty pixels around each glyph (no bleeding under linear filtering)
// Fallback box proportions, of the em size.
constexpr float BOX_ADVANCE = 0.66f;
constexpr float BOX_WIDTH = 0.5f;
constexpr float BOX_HEIGHT = 0.7f;
constexpr float BOX_LEFT = 0.08f;
}  // namespace

// info keeps a raw pointer into bytes_, so that buffer must stay unchanged as long as the font
// lives.
struct Font::Impl {
    stbtt_fontinfo info{};
    int glyphCount = 0;

    // The glyph of a code point; 0 (missing) for what the character map names beyond the glyphs.
    int Find(uint32_t codepoint) const {
        // The limit is the last Unicode code point, and it also keeps the cast to int in range.
        if (codepoint > 0x10FFFF) return 0;
        int g = stbtt_FindGlyphIndex(&info, int(codepoint));
        return g > 0 && g < glyphCount ? g : 0;
    }
};

// Defined here because destroying the owned Impl needs its complete type.
Font::~Font() = default;

std::shared_ptr<Font> Font::FromBytes(std::vector<uint8_t> bytes, int faceIndex, std::string name,
                                      std::string* error) {
    auto fail = [&](const char* why) -> std::shared_ptr<Font> {
        if (error) *error = why;
        return nullptr;
    };
    // The table directory alone needs 12 bytes; anything shorter cannot be a font.
    if (bytes.size() < 12) return fail("not a font file (too short)");
    if (faceIndex < 0) return fail("negative face index");
    int faces = FontTables::FaceCount(bytes.data(), bytes.size());
    if (faces <= 0) return fail("not a font file");
    if (faceIndex >= faces) return fail("the font file has no such face");
    long offset = FontTables::FaceOffset(bytes.data(), bytes.size(), faceIndex);
    if (offset < 0) return fail("the font file has no such face");
    // The rasteriser reads the tables without bounds: they are checked against the bytes first.
    FontTables::FaceCheck check = FontTables::CheckFace(bytes.data(), bytes.size(), size_t(offset));
    if (!check.usable) {
        if (error) *error = "damaged font tables: " + check.error;
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->name_ = std::move(name);
    // The bytes must be in their final place before stbtt_InitFont, which stores their address.
    font->bytes_ = std::move(bytes);
    font->impl_ = std::make_unique<Impl>();
    if (!stbtt_InitFont(&font->impl_->info, font->bytes_.data(), int(offset)))
        return fail("unreadable font tables");
    // A damaged kerning table only loses the kerning.
    if (!check.positioning) font->impl_->info.gpos = 0;
    // stb takes a table offset of 0 as absent, and Kerning tests the same two fields.
    if (!check.kerningTable) font->impl_->info.kern = 0;
    // The smaller count wins, so Find never returns an index that either source does not cover.
    font->impl_->glyphCount = std::min(font->impl_->info.numGlyphs, check.glyphCount);
    return font;
}

std::shared_ptr<Font> Font::FromFile(const std::string& path, int faceIndex) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Font: cannot open " + path);
        return nullptr;
    }
    // An empty file gives an empty vector, which FromBytes rejects by its length.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto font = FromBytes(std::move(bytes), faceIndex, path, &error);
    if (!font) Log::Error("Font: " + path + ": " + error);
    return font;
}

void Font::SetDefault(std::shared_ptr<Font> font) {
    DefaultFont() = std::move(font);
}

std::shared_ptr<Font> Font::Default() {
    return DefaultFont();
}

bool Font::HasGlyph(uint32_t codepoint) const {
    return impl_->Find(codepoint) != 0;
}

// stb reports font units; one scale turns all three into pixels. Descent keeps its sign, normally
// negative for below the baseline.
void Font::VerticalMetrics(float size, float& ascent, float& descent, float& lineGap) const {
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&impl_->info, &a, &d, &g);
    float s = stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
    ascent = a * s;
    descent = d * s;
    lineGap = g * s;
}

float Font::Advance(uint32_t codepoint, float size) const {
    int g = impl_->Find(codepoint);
    // Matches the fallback box: at size 20 the advance is 13.2, and the box covers 2 to 12.
    if (g == 0) return BOX_ADVANCE * size;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, g, &adv, &lsb);
    return adv * stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
}

// The order of the pair matters. A missing character is drawn as a box, so it has no kerning with
// its neighbours.
float Font::Kerning(uint32_t a, uint32_t b, float size) const {
    if (!impl_->info.kern && !impl_->info.gpos) return 0;
    int ga = impl_->Find(a), gb = impl_->Find(b);
    if (ga == 0 || gb == 0) return 0;
    return stbtt_GetGlyphKernAdvance(&impl_->info, ga, gb) *
           stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
}

// Packs cells left to right on shelves, and shelves upwards, on the newest page only. A 10 x 14
// glyph takes a 12 x 16 cell, and x and y point one pixel inside it.
bool Font::Place(int w, int h, int& x, int& y, Texture*& page) {
    w += 2 * PADDING;
    h += 2 * PADDING;
    if (w > ATLAS_SIZE || h > ATLAS_SIZE) return false;
    if (pages_.empty() || shelfX_ + w > ATLAS_SIZE) {
        // Next shelf (the first one of a new page starts at the bottom).
        if (!pages_.empty()) {
            shelfY_ += shelfH_;
            shelfX_ = 0;
            shelfH_ = 0;
        }
    }
    // Must follow the shelf step, since shelfY_ may just have moved up. A cell too tall for the
    // room left also starts a page.
    if (pages_.empty() || shelfY_ + h > ATLAS_SIZE) {
        auto tex = Texture::CreateWritable(ATLAS_SIZE, ATLAS_SIZE, TextureFormat::Alpha8, {0, 0, 0, 0},
                                           name_ + " glyphs " + std::to_string(pages_.size()));
        if (!tex) return false;
        pages_.push_back(std::move(tex));
        shelfX_ = shelfY_ = shelfH_ = 0;
    }
    x = shelfX_ + PADDING;
    y = shelfY_ + PADDING;
    shelfX_ += w;
    // The tallest cell sets where the next shelf begins, so shelves cannot overlap.
    shelfH_ = std::max(shelfH_, h);
    page = pages_.back().get();
    return true;
}

GlyphBitmap Font::Rasterise(int glyphIndex, int pixelSize) {
    GlyphBitmap out;
    float s = stbtt_ScaleForMappingEmToPixels(&impl_->info, float(pixelSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&impl_->info, glyphIndex, s, s, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return out;  // nothing to draw (a space)
    // A box bigger than an atlas page cannot be stored (a damaged glyph header claims any size).
    if (w > ATLAS_SIZE - 2 * PADDING || h > ATLAS_SIZE - 2 * PADDING) return out;
    std::vector<uint8_t> top(size_t(w) * size_t(h));
    stbtt_MakeGlyphBitmap(&impl_->info, top.data(), w, h, w, s, s, glyphIndex);
    // The atlas is stored bottom-up: flip the rows.
    std::vector<uint8_t> rows(top.size());
    // With h = 3, output row 0 comes from row 2, the lowest one.
    for (int r = 0; r < h; ++r) std::copy_n(&top[size_t(h - 1 - r) * w], w, &rows[size_t(r) * w]);
    if (!Store(w, h, rows, out)) return out;
    out.x0 = float(x0);
    out.y0 = float(-y1);  // stb counts y downwards from the baseline
    return out;
}

// Place returns the corner inside the padding, so the texture coordinates cover the glyph's own
// pixels only. The texture pointer is borrowed from pages_.
bool Font::Store(int w, int h, const std::vector<uint8_t>& rows, GlyphBitmap& out) {
    int px = 0, py = 0;
    Texture* page = nullptr;
    if (!Place(w, h, px, py, page)) return false;
    page->SetRegion(px, py, w, h, rows.data());
    out.texture = page;
    out.u0 = float(px) / ATLAS_SIZE;
    out.v0 = float(py) / ATLAS_SIZE;
    out.u1 = float(px + w) / ATLAS_SIZE;
    out.v1 = float(py + h) / ATLAS_SIZE;
    out.width = float(w);
    out.height = float(h);
    return true;
}

GlyphBitmap Font::RasteriseFallback(int pixelSize) {
    GlyphBitmap out;
    // The minimum of 3 leaves a hole inside a one-pixel stroke. At size 28 the box is 14 x 20 with
    // a stroke of 2.
    int w = std::max(3, int(std::lround(BOX_WIDTH * pixelSize)));
    int h = std::max(3, int(std::lround(BOX_HEIGHT * pixelSize)));
    int t = std::max(1, pixelSize / 14);  // stroke width
    std::vector<uint8_t> rows(size_t(w) * size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < t || y < t || x >= w - t || y >= h - t) rows[size_t(y) * w + x] = 255;
    if (!Store(w, h, rows, out)) return out;
    out.x0 = std::round(BOX_LEFT * pixelSize);
    out.y0 = 0;
    return out;
}

// The size fills the low 16 bits of the key and the code point the bits above: 65 at size 20 gives
// 65 * 65536 + 20 = 4259860. Clamping first keeps a negative size from spilling into the code
// point's bits. Blank results are cached too, so a space is rasterised once per size.
const GlyphBitmap& Font::Glyph(uint32_t codepoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, MAX_PIXEL_SIZE);
    uint64_t key = (uint64_t(codepoint) << 16) | uint64_t(pixelSize);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    int g = impl_->Find(codepoint);
    GlyphBitmap bmp = g != 0 ? Rasterise(g, pixelSize) : RasteriseFallback(pixelSize);
    return glyphs_.emplace(key, bmp).first->second;
}

}  // namespace Engine
