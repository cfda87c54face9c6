// zorvo-catalogue: compiles the readable catalogue into the binary files of the configuration
// bundle, and turns binary files back into the readable form for inspection.
//
//   zorvo-catalogue compile --out DIR [--models DIR] [--templates DIR] [--check-place-types]
//                           SOURCE.json...
//       writes DIR/item.bytes and DIR/compose.bytes. Every recipe must name existing items.
//       --models DIR        every model an entry names must have its template in that folder
//       --templates DIR     every item marker of the place templates (map<N>.json) and the drawer
//                           template (storagebox.json) in that folder must name a catalogue item
//       --check-place-types every place type a platform accepts must be had by some item, and
//                           every item's place type must be accepted by some platform
//       Every fault is reported with its file and entry, and nothing is written.
//   zorvo-catalogue decompile DIR [-o FILE]
//       reads DIR/item.bytes and DIR/compose.bytes
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "game/data/CatalogueCodec.h"
#include "game/data/CatalogueScramble.h"
#include "game/data/CatalogueSource.h"
#include "tools/catalogue/ContentChecks.h"

namespace fs = std::filesystem;
using Game::Data::Catalogue;
using Game::Data::CatalogueSource;
using Game::Data::CatalogueSourceError;

namespace {

const char* USAGE =
    "usage: zorvo-catalogue compile --out DIR [--models DIR] [--templates DIR] [--check-place-types]\n"
    "                               SOURCE.json...\n"
    "       zorvo-catalogue decompile DIR [-o FILE]\n";

bool ReadFile(const fs::path& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteFileAtomically(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

int Compile(const std::vector<std::string>& args) {
    std::string outDir, modelsDir, templatesDir;
    bool checkPlaceTypes = false;
    std::vector<std::string> sources;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size())
            outDir = args[++i];
        else if (args[i] == "--models" && i + 1 < args.size())
            modelsDir = args[++i];
        else if (args[i] == "--templates" && i + 1 < args.size())
            templatesDir = args[++i];
        else if (args[i] == "--check-place-types")
            checkPlaceTypes = true;
        else
            sources.push_back(args[i]);
    }
    if (outDir.empty() || sources.empty()) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    Catalogue catalogue;
    CatalogueTool::Origins origins;  // the source of each record, for messages
    std::vector<std::string> problems;
    try {
        for (const auto& src : sources) {
            std::vector<uint8_t> text;
            if (!ReadFile(src, text)) throw CatalogueSourceError(src + ": cannot be read");
            nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
            if (doc.is_discarded()) {
                // Parse again with exceptions for the position of the fault.
                try {
                    doc = nlohmann::json::parse(text.begin(), text.end());
                } catch (const nlohmann::json::exception& e) {
                    throw CatalogueSourceError(src + ": not valid JSON: " + e.what());
                }
            }
            CatalogueSource::Add(catalogue, doc, src);
            origins.itemFile.resize(catalogue.items.size(), src);
            origins.composeFile.resize(catalogue.compose.size(), src);
        }
        // Faults of the whole catalogue are gathered, so that one build shows all of them.
        std::vector<size_t> badRecipes;
        auto add = [&](std::vector<std::string> found) {
            problems.insert(problems.end(), found.begin(), found.end());
        };
        add(CatalogueTool::CheckRecipes(catalogue, origins, badRecipes));
        try {
            // The other whole-catalogue rules, on the recipes that have not been reported already.
            Catalogue rest;
            rest.items = catalogue.items;
            for (size_t i = 0; i < catalogue.compose.size(); ++i)
                if (!std::binary_search(badRecipes.begin(), badRecipes.end(), i))
                    rest.compose.push_back(catalogue.compose[i]);
            CatalogueSource::Validate(rest);
        } catch (const CatalogueSourceError& e) {
            problems.push_back(e.what());
        }
        if (checkPlaceTypes) add(CatalogueTool::CheckPlaceTypes(catalogue, origins));
        if (!modelsDir.empty()) add(CatalogueTool::CheckModels(catalogue, origins, modelsDir));
        if (!templatesDir.empty()) add(CatalogueTool::CheckTemplates(catalogue, templatesDir));
    } catch (const CatalogueSourceError& e) {
        problems.push_back(e.what());
    }
    if (!problems.empty()) {
        for (const auto& p : problems) std::fprintf(stderr, "zorvo-catalogue: %s\n", p.c_str());
        std::fprintf(stderr, "zorvo-catalogue: %zu fault%s, nothing written\n", problems.size(),
                     problems.size() == 1 ? "" : "s");
        return 1;
    }
    std::error_code ec;
    fs::create_directories(outDir, ec);
    fs::path dir(outDir);
    if (!WriteFileAtomically(dir / "item.bytes", CatalogueSource::ItemBytes(catalogue.items)) ||
        !WriteFileAtomically(dir / "compose.bytes", CatalogueSource::ComposeBytes(catalogue.compose))) {
        std::fprintf(stderr, "zorvo-catalogue: cannot write into %s\n", outDir.c_str());
        return 1;
    }
    std::printf("zorvo-catalogue: %zu items, %zu recipes -> %s\n", catalogue.items.size(),
                catalogue.compose.size(), outDir.c_str());
    return 0;
}

// Reads one restored file, and says where it does not end where its records do.
template <class F>
bool ReadBinary(const fs::path& path, F parse, std::string& problem) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, bytes)) {
        problem = path.string() + ": cannot be read";
        return false;
    }
    Game::Data::CatalogueScramble::Apply(bytes);
    Game::Data::ByteStream s(bytes);
    int32_t count = Game::Data::ParseUtil::ReadInt32(s);
    s.SetPosition(0);
    size_t records = parse(s);
    if (s.Position() < s.Length())
        problem = path.string() + ": " + std::to_string(s.Length() - s.Position()) +
                  " bytes follow the last record";
    else if (count < 0 || size_t(count) != records)
        problem = path.string() + ": the count says " + std::to_string(count) + " records, the file holds " +
                  std::to_string(records);
    return true;
}

int Decompile(const std::vector<std::string>& args) {
    std::string dir, outFile;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size())
            outFile = args[++i];
        else
            dir = args[i];
    }
    if (dir.empty()) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    Catalogue catalogue;
    std::string itemProblem, composeProblem;
    bool ok = ReadBinary(
        fs::path(dir) / "item.bytes",
        [&](Game::Data::ByteStream& s) {
            catalogue.items = Game::Data::CatalogueCodec::ReadItems(s);
            return catalogue.items.size();
        },
        itemProblem);
    ok = ReadBinary(
             fs::path(dir) / "compose.bytes",
             [&](Game::Data::ByteStream& s) {
                 catalogue.compose = Game::Data::CatalogueCodec::ReadComposes(s);
                 return catalogue.compose.size();
             },
             composeProblem) &&
         ok;
    for (const auto& p : {itemProblem, composeProblem})
        if (!p.empty()) std::fprintf(stderr, "zorvo-catalogue: %s\n", p.c_str());
    if (!ok) return 1;
    std::string text =
        CatalogueSource::ToJson(catalogue).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    if (outFile.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
    } else if (!WriteFileAtomically(outFile, std::vector<uint8_t>(text.begin(), text.end()))) {
        std::fprintf(stderr, "zorvo-catalogue: cannot write %s\n", outFile.c_str());
        return 1;
    }
    return itemProblem.empty() && composeProblem.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    std::string command = args.front();
    args.erase(args.begin());
    if (command == "compile") return Compile(args);
    if (command == "decompile") return Decompile(args);
    std::fputs(USAGE, stderr);
    return 2;
}
