// Every test executable runs headless and silent unless the caller chose otherwise: the offscreen
// video driver and the null sound driver, set before any test starts.
#include <cstdlib>

namespace {
struct HeadlessDefaults {
    HeadlessDefaults() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
    }
} g_headlessDefaults;
}  // namespace
