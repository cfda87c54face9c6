// The one scrambled byte of each catalogue file in the configuration bundle. The game and the
// catalogue compiler both take the setting from here, so the two can never disagree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Game::Data {

struct CatalogueScramble {
    /// Offset of the scrambled byte from the start of the file.
    static constexpr size_t POSITION = 3;
    /// Exclusive-or mask applied to that byte.
    static constexpr uint8_t MASK = 0x5A;

    /// Scrambles or restores (the operation is its own inverse). A file too short to hold the byte is
    /// left as it is.
    static void Apply(std::vector<uint8_t>& bytes) {
        if (bytes.size() > POSITION) bytes[POSITION] ^= MASK;
    }
};

}  // namespace Game::Data
