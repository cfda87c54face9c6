// Damaged fonts are refused before the rasteriser reads them; sound ones keep working.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "engine/ui/Font.h"
#include "engine/ui/FontTables.h"

using namespace Engine;

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> Tiny() {
    return ReadFile(std::string(ZORVO_TEST_DATA_DIR) + "/fuzz/font/tiny.ttf");
}

// Reads a big-endian number, the byte order of font files: the bytes 00 01 00 00 give 0x10000.
// There is no bounds check, so o + 3 has to lie inside b.
uint32_t U32(const std::vector<uint8_t>& b, size_t o) {
    return uint32_t(b[o]) << 24 | uint32_t(b[o + 1]) << 16 | uint32_t(b[o + 2]) << 8 | b[o + 3];
}
// Overwrites two bytes in place, high byte first. It never grows the vector, so o + 1 must already
// exist.
void Put16(std::vector<uint8_t>& b, size_t o, uint16_t v) {
    b[o] = uint8_t(v >> 8);
    b[o + 1] = uint8_t(v);
}
void Put32(std::vector<uint8_t>& b, size_t o, uint32_t v) {
    Put16(b, o, uint16_t(v >> 16));
    Put16(b, o + 2, uint16_t(v));
}
// Offset of a table's directory record in a single font.
size_t Record(const std::vector<uint8_t>& b, const char* tag) {
    // A 12-byte header comes before the directory, and each record takes 16 bytes: tag, checksum,
    // offset, length. The table count in the header is not consulted. The scan stops at the first
    // matching tag or when no whole record is left.
    for (size_t r = 12; r + 16 <= b.size(); r += 16)
        if (std::equal(tag, tag + 4, b.begin() + long(r))) return r;
    // ADD_FAILURE marks the test as failed but does not leave it, so a value still has to be
    // returned.
    ADD_FAILURE() << "no table " << tag;
    return 0;
}
// The record's offset field sits 8 bytes in and its length 12 bytes in. Cases that damage the
// directory use Record, while cases that damage a table's contents use TableAt.
size_t TableAt(const std::vector<uint8_t>& b, const char* tag) {
    return U32(b, Record(b, tag) + 8);
}

// The composite glyph 'B' of the seed font (after the 32 bytes of the triangle).
size_t Composite(const std::vector<uint8_t>& b) {
    return TableAt(b, "glyf") + 32;
}

}  // namespace

TEST(FontTables, TheSeedFontsAndTheGameFontReadDrawAndKern) {
    auto tiny = Font::FromBytes(Tiny(), 0, "tiny");
    ASSERT_TRUE(tiny);
    EXPECT_TRUE(tiny->HasGlyph('A'));
    EXPECT_TRUE(tiny->HasGlyph('B'));
    EXPECT_FALSE(tiny->HasGlyph('C'));
    // A negative value pulls the pair together. The kerning case in the damage test expects
    // exactly 0 here instead.
    EXPECT_LT(tiny->Kerning('A', 'B', 100), 0);  // the kerning table's one pair
    EXPECT_GT(tiny->Glyph('A', 64).width, 0);
    EXPECT_GT(tiny->Glyph('B', 64).width, 0);  // the composite, drawn from its component

    auto collection = ReadFile(std::string(ZORVO_TEST_DATA_DIR) + "/fuzz/font/tiny.ttc");
    EXPECT_EQ(2, FontTables::FaceCount(collection.data(), collection.size()));
    for (int face : {0, 1}) {
        auto f = Font::FromBytes(collection, face, "tiny.ttc");
        ASSERT_TRUE(f) << face;
        EXPECT_TRUE(f->HasGlyph('B')) << face;
    }
    // The collection has two faces, numbered from 0, so 2 is the first index past the end.
    EXPECT_FALSE(Font::FromBytes(collection, 2, "tiny.ttc"));

    // This font comes from the system and not from the test data, so the test fails on a machine
    // that lacks it at this path.
    auto game = Font::FromFile("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 1);
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->HasGlyph(0x4E2D));
}

TEST(FontTables, EveryCutOfAFontIsRefusedWithoutReadingPastIt) {
    std::vector<uint8_t> whole = Tiny();
    for (size_t n = 0; n < whole.size(); ++n) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(n));
        std::string error;
        // The last table's padding may be cut without losing anything.
        if (n + 4 > whole.size()) continue;
        // Only cuts that lose at least four bytes get here, starting with the empty file at n = 0.
        EXPECT_FALSE(Font::FromBytes(cut, 0, "cut", &error)) << n;
    }
    // Found by the font fuzzer: a last contour of a single off-curve point, whose next point the
    // rasteriser reads past the outline.
    EXPECT_FALSE(Font::FromBytes(
        ReadFile(std::string(ZORVO_TEST_DATA_DIR) + "/fuzz/font/single_off_curve_point"), 0, "one point"));
    auto collection = ReadFile(std::string(ZORVO_TEST_DATA_DIR) + "/fuzz/font/tiny.ttc");
    // A collection starts with 12 bytes of tag, version and face count, followed by a 4-byte
    // offset per face. So 12 leaves no offset, 16 leaves only that of face 0, and 19 lacks the
    // last byte of face 1's. The two longer cuts keep the offsets but lose font data.
    for (size_t n : {size_t(12), size_t(16), size_t(19), size_t(100), collection.size() - 300}) {
        std::vector<uint8_t> cut(collection.begin(), collection.begin() + long(n));
        EXPECT_FALSE(Font::FromBytes(cut, 1, "cut collection")) << n;
    }
}

TEST(FontTables, DamagedTablesAreRefusedAndADamagedKerningTableOnlyLosesTheKerning) {
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        bool usable;
    };
    const Case cases[] = {
        {"a table past the end", [](auto& b) { Put32(b, Record(b, "hmtx") + 12, 0x10000); }, false},
        {"a collection of a million faces",
         [](auto& b) {
             // The count bytes 00 0f 42 40 are 1,000,000, yet only one face offset follows. It is
             // 16, which points just behind this header to where the font is appended.
             std::vector<uint8_t> c = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0x0f, 0x42, 0x40, 0, 0, 0, 16};
             c.insert(c.end(), b.begin(), b.end());
             b = c;
         },
         false},
        {"no horizontal metrics", [](auto& b) { Put16(b, TableAt(b, "hhea") + 34, 0); }, false},
        {"more glyphs than locations", [](auto& b) { Put16(b, TableAt(b, "maxp") + 4, 500); }, false},
        {"a glyph location past the outlines", [](auto& b) { Put32(b, TableAt(b, "loca") + 8, 0x100000); },
         false},
        {"a composite that contains itself", [](auto& b) { Put16(b, Composite(b) + 12, 2); }, false},
        {"a composite scaled past the coordinates",
         [](auto& b) {
             // As a signed 16-bit offset 0x7fff is 32767. The scale below is a fixed-point number
             // with 14 fraction bits, so the same bytes there mean 32767 / 16384, just under 2.
             Put16(b, Composite(b) + 14, 0x7fff);  // moved far right
             Put16(b, Composite(b) + 18, 0x7fff);  // and doubled
         },
         false},
        {"a character map subtable past the end", [](auto& b) { Put32(b, TableAt(b, "cmap") + 8, 0x7fffff); },
         false},
        {"character map search fields that lead out",
         [](auto& b) { Put16(b, TableAt(b, "cmap") + 12 + 8, 0xfffe); }, false},
        {"no units per em", [](auto& b) { Put16(b, TableAt(b, "head") + 18, 0); }, false},
        // The rasteriser takes a table at offset 0 for a missing one (found by the font fuzzer).
        {"a table at offset 0", [](auto& b) { Put32(b, Record(b, "maxp") + 8, 0); }, false},
        {"a kerning table claiming many pairs", [](auto& b) { Put16(b, TableAt(b, "kern") + 10, 0x7fff); },
         true},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so damage does not add up from one case to the next.
        std::vector<uint8_t> b = Tiny();
        c.damage(b);
        std::string error;
        auto font = Font::FromBytes(b, 0, c.what, &error);
        EXPECT_EQ(c.usable, bool(font)) << c.what << ": " << error;
        if (font) {
            // The undamaged font gives a negative value for this pair, so 0 shows that the kerning
            // was dropped while the composite still draws.
            EXPECT_EQ(0, font->Kerning('A', 'B', 100)) << c.what;
            EXPECT_GT(font->Glyph('B', 32).width, 0) << c.what;
        } else {
            EXPECT_FALSE(error.empty()) << c.what;
        }
    }
}
