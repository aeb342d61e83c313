// The exact signs against integer arithmetic: coordinates that are whole multiples of a
// power of two, so that __int128 holds every determinant exactly, near collinear and near
// co-circular (the point moved by one unit of the grid off the line or the circle), where
// plain doubles get the sign wrong.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "drapix/cloth/ExactPredicates.h"

namespace {

using I = __int128;

int Sign(I v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

struct Q {
    long long x, y;  // in units of 2^-shift
};

int OrientExact(Q a, Q b, Q c) { return Sign(I(a.x - c.x) * I(b.y - c.y) - I(a.y - c.y) * I(b.x - c.x)); }

int InCircleExact(Q a, Q b, Q c, Q d)
{
    const I adx = a.x - d.x, ady = a.y - d.y, bdx = b.x - d.x, bdy = b.y - d.y, cdx = c.x - d.x,
            cdy = c.y - d.y;
    return Sign((adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) +
                (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
                (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady));
}

}  // namespace

TEST(ExactPredicates, SignsAgreeWithIntegerArithmetic)
{
    struct Case {
        const char* name;
        int shift;       // coordinates are integers times 2^-shift
        long long span;  // integers up to this size
        bool circle;
    };
    const Case cases[] = {
        {"near collinear, large offsets", 20, 1LL << 45, false},
        {"near collinear, small", 50, 1LL << 40, false},
        {"near co-circular", 30, 1LL << 26, true},
        {"near co-circular, tiny", 60, 1LL << 26, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937_64 rng(7);
        std::uniform_int_distribution<long long> coord(-c.span, c.span), nudge(-1, 1);
        const double unit = std::ldexp(1.0, -c.shift);
        auto real = [&](Q q) { return std::pair<double, double>(q.x * unit, q.y * unit); };
        int zeros = 0, nonzeros = 0;
        for (int k = 0; k < 3000; ++k) {
            if (!c.circle) {
                // a, b on a line through o with a whole step; c on it moved by one unit.
                const Q o{coord(rng) / 4, coord(rng) / 4};
                const long long sx = coord(rng) / 64, sy = coord(rng) / 64;
                const Q a{o.x + sx, o.y + sy}, b{o.x + 3 * sx, o.y + 3 * sy};
                const Q p{o.x - 2 * sx + nudge(rng), o.y - 2 * sy + nudge(rng)};
                const auto [ax, ay] = real(a);
                const auto [bx, by] = real(b);
                const auto [px, py] = real(p);
                const int want = OrientExact(a, b, p);
                (want == 0 ? zeros : nonzeros)++;
                ASSERT_EQ(drapix::OrientSign(ax, ay, bx, by, px, py), want) << k;
                ASSERT_EQ(drapix::OrientSign(bx, by, px, py, ax, ay), want) << k;
            } else {
                // Four points on the circle of radius 5 r round o (3-4-5 triangles), the
                // last moved by one unit.
                const Q o{coord(rng), coord(rng)};
                const long long r = std::max(1LL, std::llabs(coord(rng)) / 8);
                const Q a{o.x + 5 * r, o.y}, b{o.x + 3 * r, o.y + 4 * r}, d0{o.x - 4 * r, o.y + 3 * r};
                const Q q{o.x + 4 * r + nudge(rng), o.y - 3 * r + nudge(rng)};
                const auto [ax, ay] = real(a);
                const auto [bx, by] = real(b);
                const auto [dx, dy] = real(d0);
                const auto [qx, qy] = real(q);
                const int want = InCircleExact(a, b, d0, q);
                (want == 0 ? zeros : nonzeros)++;
                ASSERT_EQ(drapix::InCircleSign(ax, ay, bx, by, dx, dy, qx, qy), want) << k;
            }
        }
        EXPECT_GT(zeros, 100);
        EXPECT_GT(nonzeros, 1000);
    }
}
