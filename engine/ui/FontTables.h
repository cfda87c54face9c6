// Checks a font file's tables before the rasteriser sees them. The rasteriser trusts every offset and
// count it reads (table directory, character map, glyph locations, outlines, kerning); these checks
// walk the same structures against the size of the bytes, so a cut or damaged font is refused instead
// of being read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Engine::FontTables {

/// The number of faces in a font file (1 for a single font, the count of a collection), 0 when the
/// bytes are neither; a collection whose offset list runs past the end counts as neither.
int FaceCount(const uint8_t* data, size_t size);
/// The offset of face faceIndex's table directory, or -1.
long FaceOffset(const uint8_t* data, size_t size, int faceIndex);
/// What the check of one face found.
struct FaceCheck {
    bool usable = false;        ///< outlines, character map and metrics can be read safely
    std::string error;          ///< why not
    bool positioning = false;   ///< the "GPOS" table is present and safe to read for pair kerning
    bool kerningTable = false;  ///< the "kern" table is present and safe to read
    int glyphCount = 0;         ///< glyphs whose outlines and metrics were checked
};
/// Checks the face whose table directory starts at offset. A damaged kerning table leaves the face
/// usable without that table.
FaceCheck CheckFace(const uint8_t* data, size_t size, size_t offset);

}  // namespace Engine::FontTables
