#pragma once
// Small helpers shared by the kernel's tests.

#include "geomcore/shared/AlgoException.h"

namespace algotest {

inline constexpr double kPi = 3.14159265358979323846;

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
