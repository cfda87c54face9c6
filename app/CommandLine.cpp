/*
 * Turns the argument list into a CommandLine in one pass from left to right. An option either sets
 * a flag or takes the argument after it as its value, and numeric values are checked against their
 * ranges. The first bad option ends the parse with a message in error and no result, so a
 * half-filled value never reaches the caller. A repeated option is accepted and its last value
 * wins. The list must hold options alone, because a leading program name would be refused as an
 * unknown option.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace App {
namespace {
/// A whole finite number: "nan", "inf" and overflowing texts are refused.
bool ParseDouble(const std::string& s, double& out) {
    // strtod leaves end at the first character it could not use, so "0.5s" fails the terminator
    // test. Empty text needs its own test, since end then already points at a terminator.
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == 0 && std::isfinite(out);
}
// from_chars skips no spaces and accepts no plus sign. Comparing ptr with the end of the text
// refuses "12px", and a number too large for 64 bits comes back as an error code.
bool ParseInt(const std::string& s, int64_t& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

const char* CommandLine::Usage() {
    return "usage: zorvotown [options]\n"
           "  --assets DIR        built assets (default: next to the binary)\n"
           "  --store PATH        save database (default: the user's data folder)\n"
           "  --place N           open place N (1-6) straight after start-up\n"
           "  --headless          no window, no sound device (offscreen drawing)\n"
           "  --size WxH          logical screen size in pixels (default 1280x720)\n"
           "  --fixed-dt S        fixed frame time, 0.0001 to 1 seconds (deterministic runs;\n"
           "                      real time then advances by it too)\n"
           "  --seed N            random seed\n"
           "  --frames N          quit after N frames\n"
           "  --no-splash         start without the splash video\n"
           "  --script FILE       play a scenario and quit at its end\n"
           "  --dump-catalogue    print the parsed catalogue as JSON and quit\n"
           "  --dump-store        print every saved key as JSON and quit\n";
}

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine c;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop does not read it as an option next. The argument is
        // taken as it stands, even when it starts with dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            c.headless = true;
        } else if (a == "--no-splash") {
            c.noSplash = true;
        } else if (a == "--help" || a == "-h") {
            c.help = true;
        } else if (a == "--dump-catalogue") {
            c.dumpCatalogue = true;
        } else if (a == "--dump-store") {
            c.dumpStore = true;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            size_t x = v.find('x');
            int64_t w = 0, h = 0;
            // "1280x720" splits at the first 'x' into 1280 and 720, while "1280x720x2" leaves
            // "720x2", which ParseInt refuses. The bounds are tested in 64 bits, before the
            // narrowing to int.
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) ||
                w < 64 || h < 64 || w > 16384 || h > 16384) {
                error = "--size wants WxH in pixels (64 to 16384), got '" + v + "'";
                return std::nullopt;
            }
            c.width = int(w);
            c.height = int(h);
        } else if (a == "--fixed-dt") {
            if (!value(v)) return std::nullopt;
            // The lower bound also refuses 0, so a fixedDt of 0 in the result means the option was
            // not given.
            if (!ParseDouble(v, c.fixedDt) || c.fixedDt < MIN_FIXED_DT || c.fixedDt > MAX_FIXED_DT) {
                error = "--fixed-dt wants seconds from 0.0001 to 1, got '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            int64_t s = 0;
            if (!ParseInt(v, s) || s < 0) {
                error = "--seed wants a non-negative integer, got '" + v + "'";
                return std::nullopt;
            }
            c.seed = uint64_t(s);
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            // 0 is a valid count and stays distinct from the default of -1, which marks the option
            // as absent.
            if (!ParseInt(v, c.frames) || c.frames < 0) {
                error = "--frames wants a non-negative integer, got '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--script") {
            if (!value(c.scriptPath)) return std::nullopt;
        } else if (a == "--assets") {
            if (!value(c.assetsDir)) return std::nullopt;
        } else if (a == "--store") {
            if (!value(c.storePath)) return std::nullopt;
        } else if (a == "--place") {
            std::string v;
            if (!value(v)) return std::nullopt;
            // Testing one character refuses "07" and "+3", and makes the subtraction below enough:
            // "4" gives 4.
            if (v.size() != 1 || v[0] < '1' || v[0] > '6') {
                error = "--place wants a place number from 1 to 6, got '" + v + "'";
                return std::nullopt;
            }
            c.place = v[0] - '0';
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    return c;
}

}  // namespace App
