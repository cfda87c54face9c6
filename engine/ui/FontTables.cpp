/*
 * Walks the big-endian tables of a TrueType font or collection and decides for one face whether
 * the structures stay inside the given bytes. FaceCount tells a single font from a collection,
 * FaceOffset turns a face index into the offset of its table directory, and CheckFace starts from
 * such an offset. CheckFace goes from the directory to table sizes, character map and glyph
 * outlines, an order it needs because later steps use offsets and counts checked earlier. A
 * failure in those steps ends the check with a reason, while a bad kerning or positioning table
 * only leaves its flag false.
 */
#include "engine/ui/FontTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Engine::FontTables {
namespace {

// Composite glyphs nest at most this deep (the rasteriser follows them by recursion).
constexpr int MAX_COMPONENT_DEPTH = 8;
// Outline coordinates are stored by the rasteriser as 16-bit integers.
constexpr double MAX_COORDINATE = 32000;

// A view of the font's bytes that reads big-endian numbers at absolute offsets. It does not own
// the bytes, so they must outlive it. The readers do not test their offset: callers ask Has for
// the range first.
class Bytes {
public:
    Bytes(const uint8_t* d, size_t n) : d_(d), n_(n) {}
    // Compares length with what is left after offset, so a huge value cannot wrap round as offset
    // + length could. With 100 bytes, Has(96, 4) is true and Has(97, 4) is false.
    bool Has(uint64_t offset, uint64_t length) const { return offset <= n_ && length <= n_ - offset; }
    uint8_t U8(uint64_t o) const { return d_[o]; }
    uint16_t U16(uint64_t o) const { return uint16_t((d_[o] << 8) | d_[o + 1]); }
    int16_t S16(uint64_t o) const { return int16_t(U16(o)); }
    uint32_t U32(uint64_t o) const {
        // Each high byte is widened before its shift: as an int, a byte of 128 or more shifted by
        // 24 would run into the sign bit.
        return (uint32_t(d_[o]) << 24) | (uint32_t(d_[o + 1]) << 16) | (uint32_t(d_[o + 2]) << 8) | d_[o + 3];
    }
    bool Tag(uint64_t o, const char* tag) const { return std::memcmp(d_ + o, tag, 4) == 0; }

private:
    const uint8_t* d_;
    size_t n_;
};

// A table's place as its directory record gives it, offset counting from the start of the file.
// present stays false until CheckFace has found the table and accepted its range.
struct Table {
    uint32_t offset = 0;
    uint32_t length = 0;
    bool present = false;
};

// Needs four readable bytes at o. An OTTO tag passes here, but CheckFace still asks for the glyf
// and loca tables and refuses a face without them.
bool IsFontTag(const Bytes& b, uint64_t o) {
    static const uint8_t ONE[4] = {'1', 0, 0, 0}, TRUE_TYPE[4] = {0, 1, 0, 0};
    uint8_t t[4] = {b.U8(o), b.U8(o + 1), b.U8(o + 2), b.U8(o + 3)};
    return std::memcmp(t, ONE, 4) == 0 || std::memcmp(t, TRUE_TYPE, 4) == 0 || b.Tag(o, "typ1") ||
           b.Tag(o, "OTTO") || b.Tag(o, "true");
}

// The character map subtable the rasteriser picks (the last Windows Unicode or Unicode record).
bool CheckCharacterMap(const Bytes& b, const Table& cmap, std::string& error) {
    if (cmap.length < 4) return (error = "character map too short", false);
    uint32_t count = b.U16(cmap.offset + 2);
    if (!b.Has(cmap.offset, 4 + 8ull * count)) return (error = "character map records past the end", false);
    uint64_t map = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t rec = cmap.offset + 4 + 8ull * i;
        uint16_t platform = b.U16(rec), encoding = b.U16(rec + 2);
        // The loop goes on after a match, so of two fitting records the later one is kept. map ==
        // 0 can stand for "none found" because CheckFace refuses a table that starts before byte
        // 12.
        if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0)
            map = cmap.offset + uint64_t(b.U32(rec + 4));
    }
    if (map == 0) return (error = "no Unicode character map", false);
    if (!b.Has(map, 4)) return (error = "character map subtable past the end", false);
    switch (b.U16(map)) {
        case 0:
            // Takes the length the subtable states for itself, but no less than its 6 header
            // bytes.
            if (!b.Has(map, std::max<uint32_t>(6, b.U16(map + 2))))
                return (error = "character map subtable past the end", false);
            return true;
        case 6:
            if (!b.Has(map, 10) || !b.Has(map, 10 + 2ull * b.U16(map + 8)))
                return (error = "character map subtable past the end", false);
            return true;
        case 12:
        case 13:
            // The group count is read only once the 16 header bytes are known to exist. Each group
            // takes 12 bytes, so 3 groups need 52; the product is 64-bit and cannot overflow.
            if (!b.Has(map, 16) || !b.Has(map, 16 + 12ull * b.U32(map + 12)))
                return (error = "character map groups past the end", false);
            return true;
        case 4: {
            if (!b.Has(map, 14)) return (error = "character map subtable past the end", false);
            uint32_t segments = b.U16(map + 6) / 2;
            if (segments == 0) return (error = "character map without segments", false);
            // The binary search follows the header's search fields: only the values that match the
            // segment count keep it inside the segment arrays.
            uint32_t range = 1, selector = 0;
            while (range * 2 <= segments) range *= 2, ++selector;
            // For 39 segments the loop ends with range 32 and selector 5, so the header must hold
            // 64, 5 and 78 - 64 = 14.
            if (b.U16(map + 8) != 2 * range || b.U16(map + 10) != selector ||
                b.U16(map + 12) != 2 * segments - 2 * range)
                return (error = "character map search fields do not match its segments", false);
            if (!b.Has(map, 16 + 8ull * segments))
                return (error = "character map segments past the end", false);
            // After the header come the segment ends, two spare bytes, the starts, the deltas and
            // the range offsets, two bytes per segment each. For 39 segments, ends is at 14,
            // starts at 94 and ranges at 250, which ends at 328 = 16 + 8 * 39.
            uint64_t ends = map + 14, starts = ends + 2ull * segments + 2, ranges = starts + 4ull * segments;
            for (uint32_t i = 0; i < segments; ++i) {
                uint32_t start = b.U16(starts + 2ull * i), end = b.U16(ends + 2ull * i);
                uint32_t rangeOffset = b.U16(ranges + 2ull * i);
                // A range offset of 0 means the glyph comes from the delta alone, so there is no
                // array to check.
                if (rangeOffset == 0 || start > end) continue;
                // A range offset counts from the position of its own entry, not from the start of
                // the subtable. A segment from 65 to 90 then needs 26 glyph numbers, 52 bytes,
                // from there.
                uint64_t first = ranges + 2ull * i + rangeOffset;
                if (!b.Has(first, 2ull * (end - start + 1)))
                    return (error = "character map glyph array past the end", false);
            }
            return true;
        }
        default:
            return (error = "unsupported character map format " + std::to_string(b.U16(map)), false);
    }
}

// The state of the glyph walk, shared by Check and Walk, which call each other for composite
// glyphs. The three vectors must have count entries before the first Check. Results are kept per
// glyph, so a component used by many glyphs is walked once.
struct Glyphs {
    const Bytes& b;
    uint64_t glyf = 0, glyfLength = 0, loca = 0;
    bool longOffsets = false;
    uint32_t count = 0;
    std::vector<double> extent;   // largest coordinate magnitude of each glyph's vertices; <0 unknown
    std::vector<uint8_t> state;   // 0 unvisited, 1 on the current path, 2 done
    std::vector<uint8_t> height;  // levels of components below each glyph

    // Short offsets are stored halved: an entry of 150 means byte 300. g may equal count, because
    // a glyph ends where the next one starts; CheckFace has made sure that loca holds count + 1
    // entries.
    uint64_t Start(uint32_t g) const {
        return longOffsets ? b.U32(loca + 4ull * g) : 2ull * b.U16(loca + 2ull * g);
    }

    // Walks glyph g's outline or components; false with error when it would be read past its bytes.
    bool Check(uint32_t g, int depth, std::string& error) {
        if (g >= count) return true;  // the rasteriser draws nothing for it
        if (state[g] == 2) return true;
        // State 1 means the path has come back to a glyph whose walk is not finished. Without this
        // test such a cycle would recurse until the depth limit.
        if (state[g] == 1 || depth > MAX_COMPONENT_DEPTH)
            return (error = "glyph " + std::to_string(g) + " contains itself", false);
        state[g] = 1;
        bool ok = Walk(g, depth, error);
        // Set after a failure too: the first false travels up to CheckFace, which stops there, so
        // a failed glyph is not asked for again.
        state[g] = 2;
        return ok;
    }

    // Reads one glyph and leaves in extent[g] a bound on its coordinates, and for a composite in
    // height[g] the levels below it. Needs g < count, which Check has tested.
    bool Walk(uint32_t g, int depth, std::string& error) {
        uint64_t s = Start(g), e = Start(g + 1);
        auto bad = [&](const char* why) {
            return (error = "glyph " + std::to_string(g) + ": " + why, false);
        };
        // With s <= e and e inside the table, e - s cannot wrap and the glyph's bytes lie within
        // glyf.
        if (s > e || e > glyfLength) return bad("outside the glyph table");
        extent[g] = 0;
        // Equal offsets mark a glyph with no outline, such as a space; its extent stays 0.
        if (s == e) return true;
        uint64_t at = glyf + s, length = e - s;
        if (length < 10) return bad("too short");
        int contours = b.S16(at);
        if (contours == 0) return true;
        if (contours > 0) {
            uint64_t pos = 10 + 2ull * uint64_t(contours);
            if (pos + 2 > length) return bad("contour ends past its end");
            int last = -1;
            for (int c = 0; c < contours; ++c) {
                int endPoint = b.U16(at + 10 + 2ull * c);
                // Strictly rising ends give each contour at least one point and make the last end
                // the highest, so ends 3 and 7 mean 8 points. last starts at -1 so that a first
                // end of 0 is accepted.
                if (endPoint <= last) return bad("contour ends out of order");
                last = endPoint;
            }
            uint64_t points = uint64_t(last) + 1;
            // This may put pos beyond the glyph's end; the test at the top of the flag loop
            // catches that before the next read.
            pos += 2 + b.U16(at + pos);  // instructions
            std::vector<uint8_t> flags;
            flags.reserve(points);
            while (flags.size() < points) {
                if (pos >= length) return bad("point flags past its end");
                uint8_t f = b.U8(at + pos++);
                uint32_t repeat = 0;
                if (f & 8) {
                    if (pos >= length) return bad("point flags past its end");
                    repeat = b.U8(at + pos++);
                }
                // A repeat count of 3 stores the flag four times. Copies beyond the last point are
                // dropped, so flags ends with exactly one entry per point.
                for (uint32_t r = 0; r <= repeat && flags.size() < points; ++r) flags.push_back(f);
            }
            // A contour that starts off the curve has its next point read as well: the last contour
            // of one such point would have it read past the outline's points.
            int start = 0;
            for (int c = 0; c < contours; ++c) {
                int endPoint = b.U16(at + 10 + 2ull * c);
                if (endPoint == start && !(flags[size_t(start)] & 1))
                    return bad("a contour of one off-curve point");
                start = endPoint + 1;
            }
            double largest = 0;
            // The x steps of all points come before the y steps, so pos carries on from one axis
            // to the next while v starts again at 0.
            for (int axis = 0; axis < 2; ++axis) {
                uint8_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
                int32_t v = 0;
                for (uint8_t f : flags) {
                    if (f & shortBit) {
                        if (pos + 1 > length) return bad("coordinates past its end");
                        int d = b.U8(at + pos++);
                        // For a one-byte step sameBit is the sign: a byte of 40 moves +40 with it
                        // and -40 without. For the long form it means "unchanged", and no bytes
                        // are stored.
                        v += (f & sameBit) ? d : -d;
                    } else if (!(f & sameBit)) {
                        if (pos + 2 > length) return bad("coordinates past its end");
                        v += b.S16(at + pos);
                        pos += 2;
                    }
                    // v is the running sum of the steps, narrowed here to the 16 bits the
                    // rasteriser keeps: a sum of 32770 counts as -32766.
                    largest = std::max(largest, std::fabs(double(int16_t(v))));
                }
            }
            extent[g] = largest;
            return true;
        }
        // Components: flags, glyph, offsets, then an optional scale or matrix.
        uint64_t pos = 10;
        double largest = 0;
        for (bool more = true; more;) {
            if (pos + 4 > length) return bad("component past its end");
            uint16_t f = b.U16(at + pos);
            uint32_t child = b.U16(at + pos + 2);
            pos += 4;
            // Without this bit the two arguments are point numbers instead of offsets, so dx and
            // dy for the bound below could not be read from them.
            if (!(f & 2)) return bad("component placed by matching points");
            double dx, dy;
            if (f & 1) {
                if (pos + 4 > length) return bad("component past its end");
                dx = b.S16(at + pos), dy = b.S16(at + pos + 2);
                pos += 4;
            } else {
                if (pos + 2 > length) return bad("component past its end");
                dx = int8_t(b.U8(at + pos)), dy = int8_t(b.U8(at + pos + 1));
                pos += 2;
            }
            double m[4] = {1, 0, 0, 1};
            // Signed fixed point with 14 fraction bits: 0x4000 is 1 and 0x2000 is 0.5.
            auto fixed = [&](uint64_t o) { return b.S16(at + o) / 16384.0; };
            if (f & 8) {
                if (pos + 2 > length) return bad("component past its end");
                m[0] = m[3] = fixed(pos);
                pos += 2;
            } else if (f & 64) {
                if (pos + 4 > length) return bad("component past its end");
                m[0] = fixed(pos), m[3] = fixed(pos + 2);
                pos += 4;
            } else if (f & 128) {
                if (pos + 8 > length) return bad("component past its end");
                m[0] = fixed(pos), m[1] = fixed(pos + 2), m[2] = fixed(pos + 4), m[3] = fixed(pos + 6);
                pos += 8;
            }
            more = (f & 32) != 0;
            // The child has to be walked first, since its height and extent are used just below.
            if (!Check(child, depth + 1, error)) return false;
            if (child < count) {
                // depth alone misses levels below a child that is already done, because Check
                // returns early for it. If that child has height 8, this glyph gets 9 and is
                // refused.
                height[g] = std::max<uint8_t>(height[g], uint8_t(height[child] + 1));
                if (height[g] > MAX_COMPONENT_DEPTH) return bad("components nested too deep");
            }
            double inner = child < count ? extent[child] : 0;
            // The rasteriser scales the transformed point again by the length of each matrix column.
            double sx = std::sqrt(m[0] * m[0] + m[1] * m[1]), sy = std::sqrt(m[2] * m[2] + m[3] * m[3]);
            // Both child coordinates may reach inner, so the magnitudes are added. With a plain
            // scale of 0.5, inner 1000 and dx 200, sx is 0.5 and x is 0.5 * (500 + 200) = 350.
            double x = sx * ((std::fabs(m[0]) + std::fabs(m[2])) * inner + std::fabs(dx));
            double y = sy * ((std::fabs(m[1]) + std::fabs(m[3])) * inner + std::fabs(dy));
            largest = std::max({largest, x, y});
            if (largest > MAX_COORDINATE) return bad("components placed too far out");
        }
        extent[g] = largest;
        return true;
    }
};

// The kerning table as the rasteriser reads it: the first subtable's pairs, when it is horizontal.
bool KerningTableReadable(const Bytes& b, const Table& kern) {
    if (!b.Has(kern.offset, 4)) return false;
    if (b.U16(kern.offset + 2) < 1) return true;  // no subtables: never read further
    if (!b.Has(kern.offset, 18)) return false;
    if (b.U16(kern.offset + 8) != 1) return true;
    // Pairs take 6 bytes each after 18 bytes of headers, so 100 pairs need 618 bytes from the
    // table's start.
    return b.Has(kern.offset + 18, 6ull * b.U16(kern.offset + 10));
}

// A glyph coverage table; largest receives the largest coverage index it can give.
bool CoverageReadable(const Bytes& b, uint64_t at, uint64_t& largest) {
    if (!b.Has(at, 4)) return false;
    uint32_t count = b.U16(at + 2);
    largest = 0;
    switch (b.U16(at)) {
        case 1:
            // An empty list gives 0, the same as a list of one glyph, so the caller still checks
            // the entry at index 0.
            largest = count ? count - 1 : 0;
            return b.Has(at + 4, 2ull * count);
        case 2:
            if (!b.Has(at + 4, 6ull * count)) return false;
            for (uint32_t i = 0; i < count; ++i) {
                uint64_t r = at + 4 + 6ull * i;
                uint32_t start = b.U16(r), end = b.U16(r + 2), first = b.U16(r + 4);
                // Indices count up from first across the range: start 10, end 14 and first 3 reach
                // 7. A reversed range adds nothing.
                if (end >= start) largest = std::max<uint64_t>(largest, uint64_t(first) + end - start);
            }
            return true;
        default:
            return true;  // never matches
    }
}

// Checks a class table in either layout: one class per glyph after 6 header bytes, or 6-byte
// ranges after 4. For another format nothing beyond the format number is read.
bool ClassesReadable(const Bytes& b, uint64_t at, uint32_t& largest) {
    if (!b.Has(at, 2)) return false;
    largest = 0;
    switch (b.U16(at)) {
        case 1: {
            if (!b.Has(at, 6)) return false;
            uint32_t count = b.U16(at + 4);
            if (!b.Has(at + 6, 2ull * count)) return false;
            for (uint32_t i = 0; i < count; ++i)
                largest = std::max<uint32_t>(largest, b.U16(at + 6 + 2ull * i));
            return true;
        }
        case 2: {
            if (!b.Has(at, 4)) return false;
            uint32_t count = b.U16(at + 2);
            if (!b.Has(at + 4, 6ull * count)) return false;
            for (uint32_t i = 0; i < count; ++i)
                largest = std::max<uint32_t>(largest, b.U16(at + 4 + 6ull * i + 4));
            return true;
        }
        default:
            return true;
    }
}

// The pair adjustments of the positioning table, walked as the rasteriser walks them for kerning.
bool PositioningReadable(const Bytes& b, const Table& gpos) {
    uint64_t base = gpos.offset;
    if (!b.Has(base, 4)) return false;
    if (b.U16(base) != 1 || b.U16(base + 2) != 0) return true;  // another version: never read further
    if (!b.Has(base, 10)) return false;
    // Offsets count from the structure that holds them: the lookup list from the table, a lookup
    // from the list, a subtable from its lookup, and coverage, classes and pair sets from the
    // subtable.
    uint64_t list = base + b.U16(base + 8);
    if (!b.Has(list, 2)) return false;
    uint32_t lookups = b.U16(list);
    if (!b.Has(list + 2, 2ull * lookups)) return false;
    for (uint32_t i = 0; i < lookups; ++i) {
        uint64_t lookup = list + b.U16(list + 2 + 2ull * i);
        if (!b.Has(lookup, 6)) return false;
        if (b.U16(lookup) != 2) continue;
        uint32_t subtables = b.U16(lookup + 4);
        if (!b.Has(lookup + 6, 2ull * subtables)) return false;
        for (uint32_t s = 0; s < subtables; ++s) {
            uint64_t t = lookup + b.U16(lookup + 6 + 2ull * s);
            if (!b.Has(t, 4)) return false;
            uint64_t coverageLargest = 0;
            if (!CoverageReadable(b, t + b.U16(t + 2), coverageLargest)) return false;
            uint16_t format = b.U16(t);
            if (format == 1) {
                if (!b.Has(t, 10)) return false;
                // Only subtables that adjust the first glyph's advance and nothing else are
                // followed. Their pair records are 4 bytes each: the second glyph and one value.
                if (b.U16(t + 4) != 4 || b.U16(t + 6) != 0) continue;
                // Pair sets are looked up by coverage index before it is compared with their count.
                if (!b.Has(t + 10, 2 * (coverageLargest + 1))) return false;
                uint32_t sets = b.U16(t + 8);
                // Runs to the largest coverage index, not to the set count. With largest 5 and 4
                // sets, the offsets and counts of entries 0 to 5 must be readable, but pair
                // records only for 0 to 3.
                for (uint64_t k = 0; k <= coverageLargest; ++k) {
                    uint64_t set = t + b.U16(t + 10 + 2 * k);
                    if (!b.Has(set, 2)) return false;
                    if (k < sets && !b.Has(set + 2, 4ull * b.U16(set))) return false;
                }
            } else if (format == 2) {
                if (!b.Has(t, 16)) return false;
                if (b.U16(t + 4) != 4 || b.U16(t + 6) != 0) continue;
                uint32_t largest1 = 0, largest2 = 0;
                if (!ClassesReadable(b, t + b.U16(t + 8), largest1) ||
                    !ClassesReadable(b, t + b.U16(t + 10), largest2))
                    return false;
                uint64_t class1 = b.U16(t + 12), class2 = b.U16(t + 14);
                // One 2-byte value for each pair of classes follows the 16 header bytes: 3 by 4
                // classes need 24 bytes.
                if (!b.Has(t + 16, 2 * class1 * class2)) return false;
            }
        }
    }
    return true;
}

}  // namespace

int FaceCount(const uint8_t* data, size_t size) {
    Bytes b(data, size);
    if (!b.Has(0, 12)) return 0;
    if (IsFontTag(b, 0)) return 1;
    if (!b.Tag(0, "ttcf")) return 0;
    uint32_t version = b.U32(4);
    if (version != 0x00010000 && version != 0x00020000) return 0;
    uint32_t faces = b.U32(8);
    if (faces == 0 || faces > 0x7fff || !b.Has(12, 4ull * faces)) return 0;
    return int(faces);
}

long FaceOffset(const uint8_t* data, size_t size, int faceIndex) {
    int faces = FaceCount(data, size);
    // faces is 0 when the bytes are no font, so every index is refused then.
    if (faceIndex < 0 || faceIndex >= faces) return -1;
    Bytes b(data, size);
    if (!b.Tag(0, "ttcf")) return 0;
    uint32_t offset = b.U32(12 + 4ull * uint64_t(faceIndex));
    // Only the 12 header bytes are checked here; CheckFace tests the tag and the directory behind
    // them.
    return b.Has(offset, 12) ? long(offset) : -1;
}

FaceCheck CheckFace(const uint8_t* data, size_t size, size_t offset) {
    FaceCheck out;
    Bytes b(data, size);
    // Returns a copy of out with the reason set; usable is still false at every call.
    auto fail = [&](std::string why) {
        out.error = std::move(why);
        return out;
    };
    if (!b.Has(offset, 12) || !IsFontTag(b, offset)) return fail("no font at the face's offset");
    uint32_t tables = b.U16(offset + 4);
    if (!b.Has(offset + 12, 16ull * tables)) return fail("table directory past the end");
    Table cmap, head, hhea, hmtx, loca, glyf, maxp, kern, gpos;
    struct Named {
        const char* tag;
        Table* table;
    } named[] = {{"cmap", &cmap}, {"head", &head}, {"hhea", &hhea}, {"hmtx", &hmtx}, {"loca", &loca},
                 {"glyf", &glyf}, {"maxp", &maxp}, {"kern", &kern}, {"GPOS", &gpos}};
    for (uint32_t i = 0; i < tables; ++i) {
        uint64_t rec = offset + 12 + 16ull * i;
        // The offset counts from the start of the file even inside a collection, so several faces
        // can point at the same table.
        uint32_t at = b.U32(rec + 8), length = b.U32(rec + 12);
        for (Named& n : named) {
            if (!b.Tag(rec, n.tag) || n.table->present) continue;  // the first of a tag is the one read
            if (!b.Has(at, length)) return fail(std::string("table '") + n.tag + "' lies past the end");
            // The rasteriser takes a table at offset 0 for a missing one (and guesses in its place).
            if (at < 12) return fail(std::string("table '") + n.tag + "' overlaps the table directory");
            *n.table = {at, length, true};
        }
    }
    for (Named& n : named)
        if (!n.table->present && n.table != &kern && n.table != &gpos)
            return fail(std::string("no '") + n.tag + "' table (only TrueType outlines are read)");
    if (head.length < 54) return fail("'head' table too short");
    uint16_t unitsPerEm = b.U16(head.offset + 18);
    if (unitsPerEm < 16 || unitsPerEm > 16384) return fail("units per em out of range");
    uint16_t locaFormat = b.U16(head.offset + 50);
    if (locaFormat > 1) return fail("unknown glyph location format");
    if (maxp.length < 6) return fail("'maxp' table too short");
    uint32_t glyphCount = b.U16(maxp.offset + 4);
    if (hhea.length < 36) return fail("'hhea' table too short");
    uint32_t metrics = b.U16(hhea.offset + 34);
    if (metrics == 0) return fail("no horizontal metrics");
    // The first metrics glyphs have 4 bytes each, an advance and a side bearing, and the rest only
    // a 2-byte bearing. With 5 glyphs and 3 metrics that is 12 + 4 = 16 bytes.
    uint64_t metricsBytes = 4ull * metrics + (glyphCount > metrics ? 2ull * (glyphCount - metrics) : 0);
    if (hmtx.length < metricsBytes) return fail("'hmtx' table too short for its glyphs");
    if (loca.length < (glyphCount + 1ull) * (locaFormat ? 4 : 2)) return fail("'loca' table too short");
    if (!CheckCharacterMap(b, cmap, out.error)) return out;

    Glyphs glyphs{b, glyf.offset, glyf.length, loca.offset, locaFormat == 1, glyphCount, {}, {}, {}};
    glyphs.extent.assign(glyphCount, -1);
    glyphs.state.assign(glyphCount, 0);
    glyphs.height.assign(glyphCount, 0);
    // Starts from every glyph, so those not used as a component are covered too; glyphs already
    // reached through a composite return at once.
    for (uint32_t g = 0; g < glyphCount; ++g)
        if (!glyphs.Check(g, 0, out.error)) return out;

    out.kerningTable = kern.present && KerningTableReadable(b, kern);
    out.positioning = gpos.present && PositioningReadable(b, gpos);
    out.glyphCount = glyphCount;
    // Set only after all required checks, so every earlier return reports the face as not usable.
    out.usable = true;
    return out;
}

}  // namespace Engine::FontTables
