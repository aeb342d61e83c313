#pragma once
// atan2(y, x) to the bit, as the C library works it out, without the wrapper around it
// that sets errno where the result underflows: for the loops that take one per point
// (the grading's directions), which read no errno. The GNU library keeps that same
// function (its own atan2 calls it) under __atan2_finite for programs linked against
// it before 2.31; it is found once, at the first call, and std::atan2 serves where
// the library has none.

#include <atomic>
#include <cmath>

#if defined(__GLIBC__) && defined(__x86_64__)
#include <dlfcn.h>
#endif

namespace libraryatan2 {

using Fn = double (*)(double, double);

inline double Plain(double y, double x) { return std::atan2(y, x); }

double FindAndCall(double y, double x);

// The function a call goes to: FindAndCall until it has found the library's.
inline std::atomic<Fn> to{&FindAndCall};

inline double FindAndCall(double y, double x)
{
    Fn f = &Plain;
#if defined(__GLIBC__) && defined(__x86_64__)
    if (void* found = ::dlvsym(RTLD_DEFAULT, "__atan2_finite", "GLIBC_2.15"))
        f = reinterpret_cast<Fn>(found);
#endif
    to.store(f, std::memory_order_relaxed);
    return f(y, x);
}

}  // namespace libraryatan2

inline double LibraryAtan2(double y, double x)
{
    return libraryatan2::to.load(std::memory_order_relaxed)(y, x);
}
