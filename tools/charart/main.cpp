// zorvo-charart: expands the character part descriptions (content/art/char_*/*.parts.json) into the
// variants files the art tool rasterises and into the character library template.
//   zorvo-charart ART_DIR LIBRARY.json           writes what changed
//   zorvo-charart --check ART_DIR LIBRARY.json   fails when a written file is not up to date
// A failure prints "zorvo-charart: FILE: REASON" and exits with status 1.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <algorithm>

#include "tools/charart/CharArt.h"

namespace fs = std::filesystem;

namespace {

// Loads the whole file in binary mode, so Put compares exact bytes with no line-ending
// translation. When the file can't be opened it returns false and leaves out untouched, which Put
// treats the same as a file with different text.
bool Read(const fs::path& p, std::string& out) {
    std::ifstream f(p, std::ios::binary);
    if (!f) return false;
    std::ostringstream s;
    s << f.rdbuf();
    out = s.str();
    return true;
}

// Writes (or, checking, compares) one file; true when it was already up to date.
bool Put(const fs::path& p, const std::string& text, bool check) {
    // A missing file fails Read and so counts as out of date. Skipping identical text leaves the
    // file's modification time alone. In check mode nothing is written and false is the only sign
    // of a difference.
    std::string old;
    if (Read(p, old) && old == text) return true;
    if (check) {
        std::fprintf(stderr, "zorvo-charart: %s is not up to date; run zorvo-charart\n", p.string().c_str());
        return false;
    }
    std::ofstream f(p, std::ios::binary);
    f << text;
    if (!f) throw CharArt::Error(p.string() + ": cannot be written");
    std::printf("[charart] wrote %s\n", p.string().c_str());
    return true;
}

}  // namespace

// Returns 0 on success, 1 for a failure or, with --check, for a stale file, and 2 for wrong
// arguments.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool check = !args.empty() && args[0] == "--check";
    if (check) args.erase(args.begin());
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: zorvo-charart [--check] ART_DIR LIBRARY.json\n");
        return 2;
    }
    try {
        std::vector<fs::path> families;
        for (const auto& e : fs::directory_iterator(args[0]))
            if (e.is_directory() && e.path().filename().string().rfind("char_", 0) == 0)
                families.push_back(e.path());
        // Directory iteration has no set order. Sorting folders here and descriptions below gives
        // LibraryText the same input order on each run, without which --check could report
        // differences that aren't there.
        std::sort(families.begin(), families.end());
        std::vector<CharArt::Output> outputs;
        std::vector<std::string> deps;
        bool upToDate = true;
        for (const auto& dir : families) {
            std::vector<fs::path> descriptions;
            for (const auto& e : fs::directory_iterator(dir)) {
                std::string n = e.path().filename().string();
                if (n.size() > 11 && n.compare(n.size() - 11, 11, ".parts.json") == 0)
                    descriptions.push_back(e.path());
            }
            // A char_ folder without descriptions adds no sprite bundle and also skips the
            // clean-up of old variants files below.
            if (descriptions.empty()) continue;
            std::sort(descriptions.begin(), descriptions.end());
            deps.push_back("assets/sprite/" + dir.filename().string());
            std::set<std::string> written;
            for (const auto& file : descriptions) {
                std::string text;
                if (!Read(file, text)) throw CharArt::Error(file.string() + ": cannot be read");
                auto doc = nlohmann::ordered_json::parse(text, nullptr, false);
                if (doc.is_discarded()) throw CharArt::Error(file.string() + ": is not valid JSON");
                outputs.push_back(CharArt::Expand(doc, file.string()));
                CharArt::CheckComplete(outputs.back());
                for (const auto& [name, body] : outputs.back().variantFiles) {
                    // Put stands before upToDate so that it runs even after an earlier mismatch.
                    // Swapped, && would stop at the first stale file and the rest would be neither
                    // reported nor written.
                    upToDate = Put(dir / name, body, check) && upToDate;
                    written.insert(name);
                }
            }
            // A generated file whose piece is gone would still be rasterised: remove it.
            for (const auto& e : fs::directory_iterator(dir)) {
                std::string n = e.path().filename().string();
                if (n.find(".variants.json") == std::string::npos || written.count(n)) continue;
                std::string text;
                // Only files that contain the "generatedBy" key are candidates for removal, so a
                // variants file made by hand in the same folder stays.
                if (!Read(e.path(), text) || text.find("\"generatedBy\"") == std::string::npos) continue;
                if (check) {
                    std::fprintf(stderr, "zorvo-charart: %s is no longer generated\n",
                                 e.path().string().c_str());
                    upToDate = false;
                } else {
                    fs::remove(e.path());
                }
            }
        }
        // The library comes last: an Error from any description jumps to the catch and leaves it
        // as it was, although variants files of earlier descriptions may already be written.
        upToDate = Put(args[1], CharArt::LibraryText(outputs, deps), check) && upToDate;
        return upToDate ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorvo-charart: %s\n", e.what());
        return 1;
    }
}
