// zorvo-bundle manifest: the manifest bundle of a set of bundle files (their names and direct
// dependencies, read from the files themselves); a dependency that names no bundle of the set fails.
// zorvo-bundle dump: prints a bundle's table.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/BundleFormat.h"
#include "tools/bundle/BundleTool.h"

namespace BundleTool {

// Faults in the input files are collected, so one run reports all of them, while a missing --out
// or a failure to build or write the output throws at once. The dependencies are read into maps
// first, then checked, then stored as JSON in the single asset of a new bundle.
int ManifestCommand(const std::vector<std::string>& args) {
    std::string out;
    std::vector<std::string> inputs;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size())
            out = args[++i];
        else
            inputs.push_back(args[i]);
    }
    if (out.empty()) throw Failure("zorvo-bundle manifest", "--out is required");
    std::map<std::string, std::vector<std::string>> bundles;  // sorted by name
    std::map<std::string, std::string> fileOf;
    std::vector<std::string> errors;
    for (const auto& file : inputs) {
        Engine::BundleTable table;
        std::string err;
        if (!Engine::BundleFormat::ReadTable(file, table, err)) {
            errors.push_back(file + ": " + err);
            continue;
        }
        if (table.name == Engine::AssetBundleManifest::MANIFEST_BUNDLE) {
            errors.push_back(file + ": '" + table.name + "' is the manifest's own name");
            continue;
        }
        // The first file to use a name keeps it. A later one is only reported, so its dependencies
        // never replace those of the first.
        if (fileOf.count(table.name)) {
            errors.push_back(file + ": bundle '" + table.name + "' also comes from " + fileOf[table.name]);
            continue;
        }
        fileOf[table.name] = file;
        bundles[table.name] = table.dependencies;
    }
    auto manifest = std::make_shared<Engine::AssetBundleManifest>();
    // Runs once all tables are read, so a bundle may depend on one that comes later on the command
    // line. A file rejected above is absent from bundles, so whatever depends on it is reported
    // too.
    for (const auto& [name, deps] : bundles) {
        for (const auto& d : deps)
            if (!bundles.count(d))
                errors.push_back(fileOf[name] + ": depends on '" + d + "', which no bundle provides");
        manifest->Set(name, deps);
    }
    // Nothing has been written yet, so a fault leaves an earlier output file as it was.
    if (!errors.empty()) {
        for (const auto& e : errors) std::fprintf(stderr, "zorvo-bundle: %s\n", e.c_str());
        return 1;
    }
    std::string json = manifest->ToJson();
    Engine::BundleFormat::Writer writer(Engine::AssetBundleManifest::MANIFEST_BUNDLE);
    std::string err;
    if (!writer.Add(Engine::AssetBundleManifest::MANIFEST_ASSET, Engine::AssetKind::Manifest,
                    std::vector<uint8_t>(json.begin(), json.end()), true, err))
        throw Failure(out, err);
    std::filesystem::create_directories(std::filesystem::path(out).parent_path());
    if (!writer.WriteFile(out, err)) throw Failure(out, err);
    std::printf("[bundle] manifest: %zu bundles\n", bundles.size());
    return 0;
}

// Prints the dependencies and then the entries, from the table alone. Arguments after the first
// are ignored, and a table that cannot be read throws, which main turns into status 1.
int DumpCommand(const std::vector<std::string>& args) {
    if (args.empty()) throw Failure("zorvo-bundle dump", "a bundle file is required");
    Engine::BundleTable table;
    std::string err;
    if (!Engine::BundleFormat::ReadTable(args[0], table, err)) throw Failure(args[0], err);
    // The cast matches %ju, which takes a uintmax_t whatever the width of the size field.
    std::printf("bundle %s (%ju bytes)\n", table.name.c_str(), uintmax_t(table.fileSize));
    for (const auto& d : table.dependencies) std::printf("  needs %s\n", d.c_str());
    for (const auto& e : table.entries)
        std::printf("  %-32s %-12s %10ju bytes%s\n", e.name.c_str(), Engine::AssetKindName(e.kind),
                    uintmax_t(e.rawSize), e.compressed ? " (compressed)" : "");
    return 0;
}

}  // namespace BundleTool
