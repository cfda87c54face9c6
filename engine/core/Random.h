// One global random generator (PCG32), seeded from the clock or by the caller for repeatable runs.
#pragma once

#include <cstdint>

namespace Engine {

struct Random {
    static void Seed(uint64_t seed);
    static uint32_t NextU32();
    /// Integer in [a, b], both ends included.
    static int RandInt(int a, int b);
    /// Index in [0, n - 1]; 0 when n <= 0.
    static int RandIndex(int n) { return n <= 0 ? 0 : RandInt(0, n - 1); }
    /// Float in [a, b], both ends included.
    static float RandFloat(float a, float b);
};

}  // namespace Engine
