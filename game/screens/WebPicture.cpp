/*
 * Reads the size a picture's header claims, without decoding pixels, and holds it against a limit.
 * Fits recognises the format by its first bytes, finds the two sides and leaves the verdict to
 * Check, which fills why only when it refuses.
 */
#include "game/screens/WebPicture.h"

#include <algorithm>

namespace Game::Screens {

namespace {

uint32_t Big32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint32_t Big16(const uint8_t* p) {
    return uint32_t(p[0]) << 8 | uint32_t(p[1]);
}

bool Check(uint32_t w, uint32_t h, int maxSide, std::string& why) {
    if (w == 0 || h == 0 || w > uint32_t(maxSide) || h > uint32_t(maxSide)) {
        why = "picture of " + std::to_string(w) + "x" + std::to_string(h) + " pixels refused (at most " +
              std::to_string(maxSide) + " a side)";
        return false;
    }
    return true;
}

}  // namespace

bool WebPicture::Fits(const uint8_t* bytes, size_t size, std::string& why, int maxSide) {
    static const uint8_t PNG[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature takes 8 bytes and the first chunk's length and type 8 more, so width starts at
    // 16 and height ends at 24.
    if (size >= 24 && std::equal(PNG, PNG + 8, bytes))
        return Check(Big32(bytes + 16), Big32(bytes + 20), maxSide, why);
    if (size >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
        // The frame header (a start-of-frame marker) carries the size; walk the segments to it.
        size_t at = 2;
        while (at + 4 <= size) {
            if (bytes[at] != 0xFF) return true;  // not a segment: the decoder will refuse it
            const uint8_t marker = bytes[at + 1];
            if (marker == 0xFF) {
                ++at;  // fill byte
                continue;
            }
            if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
                at += 2;
                continue;
            }
            if (marker == 0xD9 || marker == 0xDA) return true;  // no frame header before the data
            const size_t length = Big16(bytes + at + 2);
            // C4, C8 and CC lie within the range but are not frame headers.
            const bool frame =
                marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            // Height comes before width here, so the offsets are swapped for Check.
            if (frame && at + 9 <= size)
                return Check(Big16(bytes + at + 7), Big16(bytes + at + 5), maxSide, why);
            if (length < 2) return true;
            // The length counts its own two bytes but not the marker: 16 moves on by 18.
            at += 2 + length;
        }
    }
    return true;
}

}  // namespace Game::Screens
