// The Vorbis decoder's implementation, compiled once for the whole engine.
//
// The decoder checks a codebook's size by converting floor(entries^(1/dimensions)) to an int; a
// damaged codebook of no dimensions makes that an infinity, whose conversion is undefined. Its floor
// is clamped into the int range here, which leaves every finite in-range result as it was and turns
// the infinity into a value the decoder's next check refuses.
#include <assert.h>
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <cmath>

namespace {
double ClampedFloor(double x) {
    if (std::isnan(x)) return -1;
    return std::floor(std::fmin(std::fmax(x, double(INT_MIN)), double(INT_MAX)));
}
}  // namespace

#define floor ClampedFloor
#include <stb/stb_vorbis.h>
#undef floor
