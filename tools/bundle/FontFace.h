// Font files for the font bundle: one face of a TrueType collection (.ttc) written out as a plain
// TrueType font, so the game's font code reads it without knowing about collections.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace BundleTool {

/// A plain font is returned as it is (face must be 0). False with the reason when the data is not a
/// font or the face does not exist.
bool ExtractFontFace(const std::vector<uint8_t>& file, int face, std::vector<uint8_t>& out,
                     std::string& error);

}  // namespace BundleTool
