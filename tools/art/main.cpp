// zorvo-art: the art steps of the content build.
//   zorvo-art raster IN.svg OUT.png [--zoom Z]
//   zorvo-art variants FILE.variants.json OUT_DIR LIST_FILE
//   zorvo-art pack --name NAME --out-dir DIR --list LIST [--max N] PICTURE.png|@LIST...
// A failure prints "zorvo-art: FILE: REASON" and exits with status 1, which fails the build.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/art/ArtCommon.h"
#include "tools/art/Pack.h"
#include "tools/art/Raster.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fprintf(stderr, "usage: zorvo-art raster|variants|pack ...\n");
        return 2;
    }
    std::string command = args.front();
    args.erase(args.begin());
    try {
        if (command == "raster") return ArtTool::RasterCommand(args);
        if (command == "variants") return ArtTool::VariantsCommand(args);
        if (command == "pack") return ArtTool::PackCommand(args);
        std::fprintf(stderr, "zorvo-art: unknown command '%s'\n", command.c_str());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorvo-art: %s\n", e.what());
        return 1;
    }
}
