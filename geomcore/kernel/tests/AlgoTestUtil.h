#pragma once
// Small helpers shared by the kernel's tests.

#include <cstdint>

#include "geomcore/shared/AlgoException.h"

namespace algotest {

inline constexpr double kPi = 3.14159265358979323846;

// A small fixed random sequence, the same on every platform.
struct Lcg {
    uint32_t state;
    double Next()  // in [0, 1)
    {
        state = state * 1103515245u + 12345u;
        return static_cast<double>((state >> 8) & 0xFFFFFF) / 16777216.0;
    }
    double In(double lo, double hi) { return lo + (hi - lo) * Next(); }
    int Below(int n) { return static_cast<int>(Next() * n); }
};

// The code of the AlgoException that f throws, or -1 when it returns normally.
template <typename F>
int CodeOf(F&& f)
{
    try {
        f();
    } catch (AlgoException e) {
        return static_cast<int>(e);
    }
    return -1;
}

}  // namespace algotest
