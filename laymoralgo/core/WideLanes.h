#pragma once
// Eight doubles at a time where the processor has AVX-512, chosen at run time: a function
// marked VELMORA_WIDE_LANES_TARGET may use the AVX-512 intrinsics, and is called only where
// WideLanesHere() says the processor (and its system) can run them.

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__)
#define VELMORA_WIDE_LANES 1
#define VELMORA_WIDE_LANES_TARGET __attribute__((target("avx512f")))
#include <immintrin.h>

inline bool WideLanesHere()
{
    static const bool here = __builtin_cpu_supports("avx512f");
    return here;
}
#endif
