/*
 * Compares, splits and checks names byte by byte, folding only A to Z, so the result does not
 * depend on the locale. Extension and Matches both rest on Stem, which alone decides where an
 * extension starts.
 */
#include "engine/assets/AssetName.h"

namespace Engine::AssetName {
namespace {
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}
}  // namespace

std::string ToLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

std::string_view Stem(std::string_view name) {
    size_t slash = name.find_last_of('/');
    size_t dot = name.find_last_of('.');
    // A dot at index 0 or before the last slash starts no extension: ".cfg" and "a.b/c" come back
    // whole.
    if (dot == std::string_view::npos || dot == 0 || (slash != std::string_view::npos && dot < slash))
        return name;
    return name.substr(0, dot);
}

std::string_view Extension(std::string_view name) {
    std::string_view stem = Stem(name);
    return name.substr(stem.size());
}

bool Matches(std::string_view stored, std::string_view query) {
    if (query.empty()) return false;
    if (EqualNoCase(stored, query)) return true;
    // One side at a time loses its extension, so the query "cup.png" does not match a stored
    // "cup.prefab".
    if (EqualNoCase(Stem(stored), query)) return true;
    return EqualNoCase(stored, Stem(query));
}

bool IsValidBundleName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    size_t start = 0;
    // In "a/b" the segments start at 0 and 2; start then becomes 4, past the size of 3, and the
    // loop ends.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view seg = name.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        start = end + 1;
    }
    for (char c : name)
        if ((c >= 'A' && c <= 'Z') || c == '\\' || c == ':' || c == '\0') return false;
    return true;
}

}  // namespace Engine::AssetName
