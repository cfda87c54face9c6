// PNG pictures to sprite atlases: packs the pictures with stb_rect_pack onto pages of at most
// --max pixels a side (2048 by default), each page the smallest power-of-two size that holds what it
// gets, and writes for each page the PNG and its description in the renderer's atlas format
// (engine/render/SpriteAtlas.h). Each sprite's edge pixels are repeated one pixel outwards and one
// clear pixel separates neighbours, so filtering never picks up a neighbour's colour.
//
// The list file names the pages: {"atlas": NAME, "pages": [{"name": "NAME", "png": ..., "desc": ...},
// {"name": "NAME_1", ...}]}.
#pragma once

#include <string>
#include <vector>

namespace ArtTool {

/// zorvo-art pack --name NAME --out-dir DIR --list LIST [--max N] PICTURE.png|@LIST...
int PackCommand(const std::vector<std::string>& args);

}  // namespace ArtTool
