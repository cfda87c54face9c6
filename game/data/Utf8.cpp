/*
 * Checks and repairs UTF-8 by stepping through the bytes one sequence at a time. Both public
 * functions rely on SequenceAt, which either gives the length to advance or reports how many bytes
 * form one faulty unit.
 */
#include "game/data/Utf8.h"

#include <cstdint>

namespace Game::Data {
namespace {

// Length of the well-formed sequence starting at i, or 0 with the length of the maximal ill-formed
// prefix in bad (at least 1), following the Unicode recommendation for replacement.
size_t SequenceAt(std::string_view s, size_t i, size_t& bad) {
    // Plain char may be signed, so bytes from 0x80 up need the cast to compare correctly.
    auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t c = b(i);
    bad = 1;
    if (c < 0x80) return 1;
    size_t need;
    // Only the second byte has narrower limits: E0 and F0 raise the minimum to exclude overlong
    // forms, ED lowers the maximum to exclude surrogates, and F4 stops at U+10FFFF.
    uint8_t lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    for (size_t k = 1; k <= need; ++k) {
        if (i + k >= s.size()) return 0;
        uint8_t t = b(i + k);
        uint8_t l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
        if (t < l || t > h) return 0;
        // For E2 82 41 bad ends at 2, so Sanitize emits one U+FFFD and then reads 41 as "A".
        bad = k + 1;
    }
    return need + 1;
}

}  // namespace

bool Utf8::IsValid(std::string_view s) {
    size_t bad;
    for (size_t i = 0; i < s.size();) {
        size_t n = SequenceAt(s, i, bad);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string Utf8::Sanitize(std::string_view s) {
    if (IsValid(s)) return std::string(s);
    std::string out;
    out.reserve(s.size() + 8);
    size_t bad;
    for (size_t i = 0; i < s.size();) {
        size_t n = SequenceAt(s, i, bad);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            i += bad;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

}  // namespace Game::Data
