/*
 * Produces random numbers from one 64-bit state shared by all callers: every draw advances it
 * through NextU32, and the ranged functions shape that output.
 */
#include "engine/core/Random.h"

#include <chrono>

namespace Engine {
namespace {
uint64_t g_state = 0x853c49e6748fea9bULL;
const uint64_t kInc = 0xda3e39cb94b95bdbULL;
struct AutoSeed {
    AutoSeed() { Random::Seed(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())); }
} g_autoSeed;
}  // namespace

void Random::Seed(uint64_t seed) {
    g_state = 0;
    NextU32();
    g_state += seed;
    NextU32();
}

uint32_t Random::NextU32() {
    uint64_t old = g_state;
    g_state = old * 6364136223846793005ULL + kInc;
    uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = uint32_t(old >> 59u);
    // Masking the left shift turns rot 0 into a shift by 0, since shifting 32 bits by 32 is
    // undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::RandInt(int a, int b) {
    if (b < a) return a;
    // RandInt(1, 6) gives range 6 and limit 4294967292, so the top four draws are thrown away.
    uint64_t range = uint64_t(int64_t(b) - int64_t(a)) + 1;
    // Rejection sampling keeps every value equally likely.
    uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % range);
    uint64_t r;
    do r = NextU32();
    while (r >= limit);
    return int(int64_t(a) + int64_t(r % range));
}

float Random::RandFloat(float a, float b) {
    double u = double(NextU32()) / 4294967295.0;  // [0, 1] inclusive
    return float(a + (double(b) - a) * u);
}

}  // namespace Engine
