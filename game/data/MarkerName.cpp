/*
 * Splits text at a separator and converts single fields to numbers, reporting bad text by a false
 * result instead of an exception.
 */
#include "game/data/MarkerName.h"

#include <climits>
#include <sstream>

namespace Game::Data {

std::vector<std::string> MarkerName::Fields(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::stringstream ss(text);
    while (std::getline(ss, part, sep)) out.push_back(part);
    // getline yields nothing after a final separator, so "1,2," would lose its empty third field
    // without this. Empty text gives no fields.
    if (!text.empty() && text.back() == sep) out.emplace_back();
    return out;
}

bool MarkerName::WholeInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    size_t used = 0;
    try {
        long v = std::stol(text, &used, 10);
        // long can be wider than int, hence the range check; "5x" fails because only one of two
        // characters was used.
        if (used != text.size() || v < INT_MIN || v > INT_MAX) return false;
        out = static_cast<int>(v);
        return true;
    } catch (...) {
        return false;
    }
}

bool MarkerName::WholeFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    size_t used = 0;
    try {
        // out is written before the length check, so it may change even when the result is false.
        out = std::stof(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

}  // namespace Game::Data
