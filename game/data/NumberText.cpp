#include "game/data/NumberText.h"

#include <charconv>
#include <cmath>

namespace Game::Data {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);  // from_chars takes no leading "+"
    return s;
}

template <class T>
bool ParseWhole(std::string_view text, T& out) {
    std::string_view s = Trim(text);
    if (s.empty()) return false;
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    out = v;
    return true;
}

}  // namespace

std::string NumberText::Fixed(float value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    char buf[128];
    auto r = std::to_chars(buf, buf + sizeof(buf), double(value), std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

std::string NumberText::ShortestFloat(float value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof(buf), value);
    return std::string(buf, r.ptr);
}

double NumberText::ShortestFloatAsDouble(float value) {
    if (!std::isfinite(value)) return double(value);
    std::string s = ShortestFloat(value);
    double d = 0;
    std::from_chars(s.data(), s.data() + s.size(), d);
    return d;
}

bool NumberText::ParseInt(std::string_view text, int32_t& out) {
    return ParseWhole(text, out);
}
bool NumberText::ParseInt64(std::string_view text, int64_t& out) {
    return ParseWhole(text, out);
}
bool NumberText::ParseFloat(std::string_view text, float& out) {
    return ParseWhole(text, out);
}
bool NumberText::ParseDouble(std::string_view text, double& out) {
    return ParseWhole(text, out);
}

}  // namespace Game::Data
