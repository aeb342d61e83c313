#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "geomcore/shared/Hypot.h"

namespace {

// The same double to the bit (any NaN is the same as any other).
bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (a != a && b != b); }

// Edge magnitudes: zero, the smallest subnormal, the bounds of the square root's range,
// the largest double, infinity, NaN and a few ordinary values between.
const double edges[] = {0.0,
                        -0.0,
                        0x1p-1074,
                        0x1p-459,
                        0x1.0000000000001p-459,
                        0x1p-54,
                        1.0,
                        -3.0e5,
                        0x1p511,
                        0x1.fffffffffffffp510,
                        0x1p512,
                        1.7976931348623157e308,
                        std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN()};

// ExactHypot is the C library's hypot to the bit: seeded differences
// of every magnitude and ratio (both branches of its correction, the edges where the
// call takes over: tiny, huge, negligible, zero, infinite, NaN) and their signs.
TEST(ExactHypot, IsTheLibrarysHypot)
{
    for (double a : edges)
        for (double b : edges)
            for (double sa : {1.0, -1.0}) {
                EXPECT_TRUE(same(ExactHypot(sa * a, b), std::hypot(sa * a, b))) << a << " " << b;
                EXPECT_TRUE(same(ExactHypot(b, sa * a), std::hypot(b, sa * a))) << a << " " << b;
            }
    std::mt19937_64 random(46);
    auto unit = [&] { return static_cast<double>(random() >> 11) * 0x1p-53; };
    for (int i = 0; i < 2000000; ++i) {
        // A magnitude anywhere in the doubles, mostly near the plane's, and a ratio of the
        // two that is mostly near 1 or near the correction's turn (about 0.577).
        const int e =
            i % 4 == 0 ? static_cast<int>(random() % 2100) - 1070 : static_cast<int>(random() % 60) - 30;
        const double a = std::ldexp(1.0 + unit(), e);
        const int kind = i % 5;
        const double ratio = kind == 0   ? unit()
                             : kind == 1 ? 0.57735026918962573 * (1.0 + (unit() - 0.5) * 1e-6)
                             : kind == 2 ? std::ldexp(unit(), -static_cast<int>(random() % 70))
                                         : 1.0 - unit() * 1e-3;
        const double b = a * ratio * (random() & 1 ? -1.0 : 1.0);
        const double dx = random() & 2 ? -a : a;
        ASSERT_TRUE(same(ExactHypot(dx, b), std::hypot(dx, b))) << dx << " " << b;
        ASSERT_TRUE(same(ExactHypot(b, dx), std::hypot(b, dx))) << dx << " " << b;
    }
}

// ExactHypotPair gives each of its two lengths the library's bits: every edge beside
// an ordinary pair in either lane (one lane outside the square root's range sends
// both their own way), and seeded pairs across both forms of the correction.
TEST(ExactHypotPair, IsTheLibrarysHypotInEachLane)
{
    auto check = [&](double dx0, double dy0, double dx1, double dy1) {
        const HypotPair h = ExactHypotPair(HypotPair{dx0, dx1}, HypotPair{dy0, dy1});
        return same(h[0], std::hypot(dx0, dy0)) && same(h[1], std::hypot(dx1, dy1));
    };
    for (double a : edges)
        for (double b : edges) {
            EXPECT_TRUE(check(a, b, 3.0, -4.0)) << a << " " << b;
            EXPECT_TRUE(check(-3.0, 4.5, b, a)) << a << " " << b;
        }
    std::mt19937_64 random(47);
    auto unit = [&] { return static_cast<double>(random() >> 11) * 0x1p-53; };
    auto difference = [&] { return std::ldexp(unit() - 0.5, static_cast<int>(random() % 40) - 20); };
    for (int i = 0; i < 500000; ++i) {
        const double dx0 = difference(), dx1 = difference();
        // Ratios near the correction's turn (about 0.577) in some pairs.
        const double dy0 =
            i % 3 == 0 ? dx0 * 0.57735026918962573 * (1.0 + (unit() - 0.5) * 1e-6) : difference();
        const double dy1 = difference();
        ASSERT_TRUE(check(dx0, dy0, dx1, dy1)) << dx0 << " " << dy0 << " " << dx1 << " " << dy1;
    }
}

}  // namespace
