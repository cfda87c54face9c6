// A look at a downloaded picture before it is decoded: pictures from the promotion service are
// outside input, and a small file can claim a picture big enough to exhaust memory when decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Game::Screens {

struct WebPicture {
    /// Longest side, in pixels, of a picture taken from the web (buttons and row icons).
    static constexpr int MAX_SIDE = 2048;

    /// False, with the reason, when a PNG or JPEG header names a side of 0 or above maxSide; true
    /// for anything else (the decoder judges the rest).
    static bool Fits(const uint8_t* bytes, size_t size, std::string& why, int maxSide = MAX_SIDE);
};

}  // namespace Game::Screens
