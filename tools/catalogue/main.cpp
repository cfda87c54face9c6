// zorvo-catalogue: compiles the readable catalogue into the binary files of the configuration
// bundle, and turns binary files back into the readable form for inspection.
//
//   zorvo-catalogue compile --out DIR [--models DIR] SOURCE.json...
//                                                        writes DIR/item.bytes and DIR/compose.bytes;
//                                                        with --models, every model an entry names
//                                                        must have its template in that folder
//   zorvo-catalogue decompile DIR [-o FILE]              reads DIR/item.bytes and DIR/compose.bytes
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

namespace fs = std::filesystem;
using Game::Data::Catalogue;
using Game::Data::CatalogueSource;
using Game::Data::CatalogueSourceError;

namespace {

const char* USAGE =
    "usage: zorvo-catalogue compile --out DIR [--models DIR] SOURCE.json...\n"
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

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The bundle paths below "prefabs/model/" that the templates in dir become (lower-cased relative
// paths without ".json", as the content build names template bundles).
std::set<std::string> ModelTemplates(const fs::path& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        fs::path rel = fs::relative(it->path(), dir, ec).replace_extension();
        names.insert(Lower(rel.generic_string()));
    }
    return names;
}

// Every entry whose model has no template is refused: the game would ask for a bundle that is not
// there and the item would never appear. Entries without a model load nothing and are left alone.
void CheckModels(const Catalogue& catalogue, const std::vector<std::string>& fileOfItem,
                 const fs::path& dir) {
    std::set<std::string> models = ModelTemplates(dir);
    std::string problems;
    for (size_t i = 0; i < catalogue.items.size(); ++i) {
        const auto& item = catalogue.items[i];
        if (item.model.empty() || models.count(Lower(item.model))) continue;
        problems += (problems.empty() ? "" : "\nzorvo-catalogue: ") + fileOfItem[i] + ": item " +
                    std::to_string(item.id) + " \"" + item.name + "\": model \"" + item.model +
                    "\" has no template prefabs/model/" + Lower(item.model) + " in " + dir.string();
    }
    if (!problems.empty()) throw CatalogueSourceError(problems);
}

int Compile(const std::vector<std::string>& args) {
    std::string outDir, modelsDir;
    std::vector<std::string> sources;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size())
            outDir = args[++i];
        else if (args[i] == "--models" && i + 1 < args.size())
            modelsDir = args[++i];
        else
            sources.push_back(args[i]);
    }
    if (outDir.empty() || sources.empty()) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    Catalogue catalogue;
    std::vector<std::string> fileOfItem;  // the source of each record, for messages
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
            fileOfItem.resize(catalogue.items.size(), src);
        }
        CatalogueSource::Validate(catalogue);
        if (!modelsDir.empty()) CheckModels(catalogue, fileOfItem, modelsDir);
    } catch (const CatalogueSourceError& e) {
        std::fprintf(stderr, "zorvo-catalogue: %s\n", e.what());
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
