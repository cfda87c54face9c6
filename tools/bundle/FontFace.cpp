/*
 * Pulls one face out of a TrueType collection and rebuilds it in memory as a font of its own.
 * ExtractFontFace reads the big-endian fields through Be32 and Be16, copies the face's header,
 * then appends the tables one by one and writes a directory record with each new offset. Since the
 * tables move and the directory changes, the checksums tied to the head table are recomputed last,
 * by Sum over the finished bytes. A file that is already a single font is copied through
 * unchanged.
 */
#include "tools/bundle/FontFace.h"

#include <cstring>

namespace BundleTool {
namespace {

// Does no bounds check: the caller must first show that at + 3 lies inside d.
uint32_t Be32(const std::vector<uint8_t>& d, size_t at) {
    return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
}
uint16_t Be16(const std::vector<uint8_t>& d, size_t at) {
    return uint16_t(d[at] << 8 | d[at + 1]);
}
void Put32(std::vector<uint8_t>& d, size_t at, uint32_t v) {
    d[at] = uint8_t(v >> 24);
    d[at + 1] = uint8_t(v >> 16);
    d[at + 2] = uint8_t(v >> 8);
    d[at + 3] = uint8_t(v);
}
// Adds big-endian 32-bit words, wrapping at 2^32. A last partial word is filled with zeros: the
// five bytes 00 00 00 01 02 give 0x00000001 + 0x02000000 = 0x02000001.
uint32_t Sum(const std::vector<uint8_t>& d, size_t at, size_t len) {
    uint32_t s = 0;
    for (size_t i = 0; i < len; i += 4) {
        uint32_t w = 0;
        for (size_t k = 0; k < 4; ++k)
            w = (w << 8) | (at + i + k < d.size() && i + k < len ? d[at + i + k] : 0);
        s += w;
    }
    return s;
}
bool IsFontVersion(uint32_t v) {
    return v == 0x00010000u || v == 0x74727565u /* 'true' */ || v == 0x4F54544Fu /* 'OTTO' */;
}

}  // namespace

bool ExtractFontFace(const std::vector<uint8_t>& file, int face, std::vector<uint8_t>& out,
                     std::string& error) {
    if (file.size() < 12) {
        error = "not a font file";
        return false;
    }
    size_t base = 0;
    if (std::memcmp(file.data(), "ttcf", 4) == 0) {
        uint32_t count = Be32(file, 8);
        // The face offsets start at byte 12, four bytes each: a count of 3 needs 24 bytes, and
        // face 2 has its offset at byte 20.
        if (face < 0 || uint32_t(face) >= count || 12 + 4 * size_t(count) > file.size()) {
            error = "the collection has no face " + std::to_string(face);
            return false;
        }
        base = Be32(file, 12 + 4 * size_t(face));
    } else {
        if (!IsFontVersion(Be32(file, 0))) {
            error = "not a font file";
            return false;
        }
        if (face != 0) {
            error = "a single font has only face 0";
            return false;
        }
        out = file;
        return true;
    }
    if (base + 12 > file.size() || !IsFontVersion(Be32(file, base))) {
        error = "face " + std::to_string(face) + " is not a font";
        return false;
    }
    uint16_t numTables = Be16(file, base + 4);
    size_t records = base + 12;
    if (records + 16 * size_t(numTables) > file.size()) {
        error = "truncated table directory";
        return false;
    }
    // Header and directory, then every table 4-byte aligned at its new offset.
    out.assign(file.begin() + long(base), file.begin() + long(base + 12));
    // The directory's space is reserved before any table is added, so out.size() is each table's
    // true offset. With 10 tables the first lands at 12 + 160 = 172.
    out.resize(12 + 16 * size_t(numTables), 0);
    size_t headRecord = 0, headOffset = 0;
    bool hasHead = false;
    for (uint16_t i = 0; i < numTables; ++i) {
        size_t rec = records + 16 * size_t(i);
        uint32_t tag = Be32(file, rec), sum = Be32(file, rec + 4), off = Be32(file, rec + 8),
                 len = Be32(file, rec + 12);
        // Table offsets in a collection count from the start of the whole file, so base is not
        // added.
        if (size_t(off) + len > file.size()) {
            error = "table " + std::to_string(i) + " lies outside the file";
            return false;
        }
        while (out.size() % 4) out.push_back(0);
        size_t newOff = out.size();
        out.insert(out.end(), file.begin() + long(off), file.begin() + long(off + len));
        size_t outRec = 12 + 16 * size_t(i);
        Put32(out, outRec, tag);
        Put32(out, outRec + 4, sum);
        Put32(out, outRec + 8, uint32_t(newOff));
        Put32(out, outRec + 12, len);
        // The adjustment written below fills bytes 8 to 11 of the table, hence the minimum length.
        if (tag == 0x68656164u /* 'head' */ && len >= 12) {
            hasHead = true;
            headRecord = outRec;
            headOffset = newOff;
        }
    }
    while (out.size() % 4) out.push_back(0);
    if (hasHead) {
        // The whole-file checksum adjustment, as a font of its own needs.
        Put32(out, headOffset + 8, 0);
        // Must run while the adjustment is still zero, and before the whole-file sum, which
        // includes this directory record.
        Put32(out, headRecord + 4, Sum(out, headOffset, Be32(out, headRecord + 12)));
        Put32(out, headOffset + 8, 0xB1B0AFBAu - Sum(out, 0, out.size()));
    }
    return true;
}

}  // namespace BundleTool
