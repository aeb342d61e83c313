#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "geomcore/shared/Atan2.h"

namespace {

// LibraryAtan2 is std::atan2 to the bit: every pair of signed edges (zeros, the
// smallest subnormal, where the result underflows, one, huge, infinite, NaN) and seeded
// pairs of every magnitude and ratio, the first call included.
TEST(LibraryAtan2, IsTheLibrarysAtan2)
{
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (a != a && b != b); };
    EXPECT_TRUE(same(LibraryAtan2(1.0, 3.0), std::atan2(1.0, 3.0)));
    const double edges[] = {0.0,
                            0x1p-1074,
                            0x1p-1022,
                            0x1p-600,
                            0x1p-54,
                            1.0,
                            0x1p54,
                            0x1p600,
                            1.7976931348623157e308,
                            std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    for (double a : edges)
        for (double b : edges)
            for (double sa : {1.0, -1.0})
                for (double sb : {1.0, -1.0})
                    EXPECT_TRUE(same(LibraryAtan2(sa * a, sb * b), std::atan2(sa * a, sb * b)))
                        << a << " " << b;
    std::mt19937_64 random(47);
    auto unit = [&] { return static_cast<double>(random() >> 11) * 0x1p-53; };
    for (int i = 0; i < 200000; ++i) {
        const int e =
            i % 4 == 0 ? static_cast<int>(random() % 2100) - 1070 : static_cast<int>(random() % 60) - 30;
        const double y = std::ldexp(unit() - 0.5, e);
        const double x = std::ldexp(unit() - 0.5, i % 3 == 0 ? e + static_cast<int>(random() % 120) - 60 : e);
        ASSERT_TRUE(same(LibraryAtan2(y, x), std::atan2(y, x))) << y << " " << x;
    }
}

}  // namespace
