// zorvo-bundle: the packing steps of the content build.
//   zorvo-bundle pack --name NAME --out FILE [--dep B]... [--atlas-list L]... [--sprites L]...
//                     [--template T.json]... [--file NAME=PATH]... [--font NAME=PATH[#FACE]]...
//   zorvo-bundle manifest --out FILE BUNDLE_FILE...
//   zorvo-bundle dump FILE
// A failure prints "zorvo-bundle: FILE: REASON" and exits with status 1, which fails the build.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tools/bundle/BundleTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fprintf(stderr, "usage: zorvo-bundle pack|manifest|dump ...\n");
        return 2;
    }
    Engine::Log::verbose = false;
    std::string command = args.front();
    args.erase(args.begin());
    try {
        if (command == "pack") return BundleTool::PackCommand(args);
        if (command == "manifest") return BundleTool::ManifestCommand(args);
        if (command == "dump") return BundleTool::DumpCommand(args);
        std::fprintf(stderr, "zorvo-bundle: unknown command '%s'\n", command.c_str());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorvo-bundle: %s\n", e.what());
        return 1;
    }
}
