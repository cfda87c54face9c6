// SVG to PNG: rasterises with rsvg-convert at 100 pixels per world unit (one SVG pixel is one
// picture pixel at zoom 1) and writes the sprite's pivot beside the picture.
//
// The pivot comes from the root <svg> element:
//   data-pivot="x y"     normalised, x from the left edge, y from the bottom edge (0.5 0 = bottom centre)
//   data-pivot-px="x y"  SVG pixels from the top-left corner, y downwards
//   (neither: the centre). data-zoom="z" scales the picture (default 1).
//
// Parametric families: NAME.variants.json next to an SVG template whose text holds {{key}} marks:
//   {"template": "shirt.svgt", "variants": [{"name": "shirt_red", "values": {"main": "#e33030"}}]}
// makes one picture per variant, named after it.
#pragma once

#include <string>
#include <vector>

namespace ArtTool {

/// zorvo-art raster IN.svg OUT.png [--zoom Z]
int RasterCommand(const std::vector<std::string>& args);
/// zorvo-art variants FILE.variants.json OUT_DIR LIST_FILE
int VariantsCommand(const std::vector<std::string>& args);

/// Rasterises SVG text (file names the source for messages). Throws Failure.
void RasterSvg(const std::string& svgText, const std::string& sourceFile, const std::string& pngPath,
               double zoom);

}  // namespace ArtTool
