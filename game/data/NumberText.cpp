#include "game/data/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <sstream>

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

// Decimal text to double whatever the process locale. Standard libraries without floating-point
// from_chars (the web build's) read through a stream fixed to the classic locale.
bool ParseWholeDouble(std::string_view text, double& out) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    return ParseWhole(text, out);
#else
    std::string_view s = Trim(text);
    if (s.empty()) return false;
    std::istringstream in{std::string(s)};
    in.imbue(std::locale::classic());
    double v;
    in >> v;
    if (in.fail() || in.peek() != std::char_traits<char>::eof()) return false;
    out = v;
    return true;
#endif
}

}  // namespace

std::string NumberText::Fixed(float value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    char buf[128];
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    auto r = std::to_chars(buf, buf + sizeof(buf), double(value), std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
#else
    std::snprintf(buf, sizeof(buf), "%.*f", decimals, double(value));  // the process runs in the C locale
    return buf;
#endif
}

std::string NumberText::ShortestFloat(float value) {
    char buf[64];
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    auto r = std::to_chars(buf, buf + sizeof(buf), value);
    return std::string(buf, r.ptr);
#else
    for (int digits = 6; digits <= 9; ++digits) {  // the fewest significant digits that read back
        std::snprintf(buf, sizeof(buf), "%.*g", digits, double(value));
        double back;
        if (ParseWholeDouble(buf, back) && float(back) == value) break;
    }
    return buf;
#endif
}

double NumberText::ShortestFloatAsDouble(float value) {
    if (!std::isfinite(value)) return double(value);
    double d = 0;
    ParseWholeDouble(ShortestFloat(value), d);
    return d;
}

bool NumberText::ParseInt(std::string_view text, int32_t& out) {
    return ParseWhole(text, out);
}
bool NumberText::ParseInt64(std::string_view text, int64_t& out) {
    return ParseWhole(text, out);
}
bool NumberText::ParseFloat(std::string_view text, float& out) {
    // Through double: a float's decimal text of up to nine digits rounds to the same float this way.
    double d;
    if (!ParseWholeDouble(text, d)) return false;
    if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
    out = float(d);
    return true;
}
bool NumberText::ParseDouble(std::string_view text, double& out) {
    return ParseWholeDouble(text, out);
}

}  // namespace Game::Data
