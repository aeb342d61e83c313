#pragma once
// hypot(dx, dy) to the bit, written out inline for the loops that take one per point
// (chord lengths of splines, the grading's chords): the C library's own square root
// with its one correction step (Borges' "An Improved Algorithm for hypot(a, b)", as
// the GNU library takes it without a fused multiply-add) where the smaller difference
// is neither tiny nor negligible beside the larger, and the library's call everywhere
// else (scaling, infinities, NaN). Where the compiler may fuse multiplies and adds,
// the call is taken always.

#include <cmath>

#if defined(__SSE2__) && !(defined(__FMA__) || defined(__FP_FAST_FMA))
#include <emmintrin.h>
#define EXACT_HYPOT_PAIR_SSE2 1
#endif

inline double ExactHypot(double dx, double dy)
{
#if defined(__FMA__) || defined(__FP_FAST_FMA)
    return std::hypot(dx, dy);
#else
    double ax = std::fabs(dx), ay = std::fabs(dy);
    if (ay > ax) {
        const double t = ax;
        ax = ay;
        ay = t;
    }
    if (!(ax <= 0x1p511 && ay >= 0x1p-459 && ay > ax * 0x1p-54))
        return std::hypot(dx, dy);
    const double h = std::sqrt(ax * ax + ay * ay);
    double t1, t2;
    if (h <= 2.0 * ay) {
        const double delta = h - ay;
        t1 = ax * (2.0 * delta - ax);
        t2 = (delta - 2.0 * (ax - ay)) * delta;
    } else {
        const double delta = h - ax;
        t1 = 2.0 * delta * (ax - 2.0 * ay);
        t2 = (4.0 * delta - ay) * ay + delta * delta;
    }
    return h - (t1 + t2) / (2.0 * h);
#endif
}

// Two doubles side by side: two differences, or two lengths.
typedef double HypotPair __attribute__((vector_size(2 * sizeof(double))));

// ExactHypot of (dx[0], dy[0]) and of (dx[1], dy[1]), each to its bits. Where both
// take the square root and its correction, both are worked out at once, each step on
// both (the correction's two forms both made, each length taking its own); else each
// goes its own way.
[[gnu::always_inline]] inline HypotPair ExactHypotPair(HypotPair dx, HypotPair dy)
{
#if defined(EXACT_HYPOT_PAIR_SSE2)
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d fx = _mm_andnot_pd(sign, static_cast<__m128d>(dx));
    const __m128d fy = _mm_andnot_pd(sign, static_cast<__m128d>(dy));
    const __m128d ax = _mm_max_pd(fx, fy), ay = _mm_min_pd(fx, fy);
    // ExactHypot's test, with NaN (which max and min would pass over) kept out.
    const __m128d inside =
        _mm_and_pd(_mm_and_pd(_mm_cmpord_pd(fx, fy), _mm_cmple_pd(ax, _mm_set1_pd(0x1p511))),
                   _mm_and_pd(_mm_cmpge_pd(ay, _mm_set1_pd(0x1p-459)),
                              _mm_cmpgt_pd(ay, _mm_mul_pd(ax, _mm_set1_pd(0x1p-54)))));
    if (_mm_movemask_pd(inside) != 3)
        return HypotPair{ExactHypot(dx[0], dy[0]), ExactHypot(dx[1], dy[1])};
    const __m128d two = _mm_set1_pd(2.0);
    const __m128d h = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(ax, ax), _mm_mul_pd(ay, ay)));
    const __m128d nearY = _mm_cmple_pd(h, _mm_mul_pd(two, ay));
    // h <= 2 ay
    const __m128d dY = _mm_sub_pd(h, ay);
    const __m128d sY = _mm_add_pd(_mm_mul_pd(ax, _mm_sub_pd(_mm_mul_pd(two, dY), ax)),
                                  _mm_mul_pd(_mm_sub_pd(dY, _mm_mul_pd(two, _mm_sub_pd(ax, ay))), dY));
    // else
    const __m128d dX = _mm_sub_pd(h, ax);
    const __m128d sX = _mm_add_pd(
        _mm_mul_pd(_mm_mul_pd(two, dX), _mm_sub_pd(ax, _mm_mul_pd(two, ay))),
        _mm_add_pd(_mm_mul_pd(_mm_sub_pd(_mm_mul_pd(_mm_set1_pd(4.0), dX), ay), ay), _mm_mul_pd(dX, dX)));
    const __m128d s = _mm_or_pd(_mm_and_pd(nearY, sY), _mm_andnot_pd(nearY, sX));
    return static_cast<HypotPair>(_mm_sub_pd(h, _mm_div_pd(s, _mm_mul_pd(two, h))));
#else
    return HypotPair{ExactHypot(dx[0], dy[0]), ExactHypot(dx[1], dy[1])};
#endif
}
