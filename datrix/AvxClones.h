#pragma once
// AVX_CLONES before a function's definition compiles it twice where the processor's
// kind is chosen at run time: for one with AVX, whose three-operand forms spare a loop
// its register copies, and for any other. Both make the same operations in the same
// order (AVX brings no fused multiply-add), so the same bits. What the function calls
// out of line stays in one form: a loop that is to gain must be made inline in it.
// GCC only: clang wants the attribute on a function's first declaration (for a
// member, in its class), so under clang (the fuzz build) there is one plain form.

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__) && !defined(__AVX__)
#define AVX_CLONES __attribute__((target_clones("avx", "default")))
#else
#define AVX_CLONES
#endif
