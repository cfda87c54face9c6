// Culture-free number text: "." as the decimal separator whatever the process locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Game::Data {

struct NumberText {
    /// Fixed notation with that many decimals, correctly rounded from the float's exact value, "-" for
    /// negatives ("F2" .. "F5" of the archive). A tiny negative may print as "-0.00".
    static std::string Fixed(float value, int decimals);
    /// Shortest decimal text that reads back as the same float ("0.1" for 0.1f).
    static std::string ShortestFloat(float value);
    /// The double nearest to ShortestFloat(value): a JSON writer that prints doubles in their shortest
    /// form then prints the float's shortest form, and a reader gets the same float back.
    static double ShortestFloatAsDouble(float value);
    /// Decimal integer ("-12"); the whole text must be the number, surrounding spaces allowed.
    static bool ParseInt(std::string_view text, int32_t& out);
    static bool ParseInt64(std::string_view text, int64_t& out);
    /// Decimal number with "." ("4.25000", "-1", "1e-3"); the whole text must be the number.
    static bool ParseFloat(std::string_view text, float& out);
    static bool ParseDouble(std::string_view text, double& out);
};

}  // namespace Game::Data
