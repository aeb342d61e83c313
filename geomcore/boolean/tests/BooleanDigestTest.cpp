// The exact results of the shape functions, pinned: every family of seeded inputs
// runs ShapeOr, ShapeAnd (all shapes and at least two), ShapeCombine, ShapePunch
// and ShapeStamp, and hashes each result code, shape tag, contour kind and every
// double of every result segment in order. A change to the sweep that is meant to
// be faster only must leave every digest as it is; a digest that moves means the
// results moved.
//
// The inputs are built from the tests' own generator and sine (additions,
// multiplications and divisions only), and the hash is FNV-1a over the
// little-endian bytes of each value, so a digest does not depend on the standard
// library. Pairs of polygons are also checked for the area identity
// |A or B| + |A and B| = |A| + |B|.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "BooleanTestUtil.h"

using namespace booltest;

namespace {

constexpr double kPi = algotest::kPi;

struct Digest {
    uint64_t value = 14695981039346656037ull;
    void Word(uint64_t w)
    {
        for (int i = 0; i < 8; ++i) {
            value ^= (w >> (8 * i)) & 0xFF;
            value *= 1099511628211ull;
        }
    }
    void Int(int64_t i) { Word(static_cast<uint64_t>(i)); }
    void Real(double d) { Word(std::bit_cast<uint64_t>(d)); }
};

// sin(x) by its Taylor series after reduction to [-pi, pi]; only exact IEEE steps.
double Sine(double x)
{
    x -= 2 * kPi * std::nearbyint(x / (2 * kPi));
    const double x2 = x * x;
    double term = 1.0;
    for (int k = 23; k > 1; k -= 2)
        term = 1.0 - term * x2 / (k * (k - 1));
    return x * term;
}
double Cosine(double x) { return Sine(x + kPi / 2); }

using PointList = std::vector<InterfacePoint>;

PointList Star(algotest::Lcg& rng, double spread)
{
    const double cx = rng.In(0, spread), cy = rng.In(0, spread);
    const int n = 3 + rng.Below(12);
    PointList pts;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * (i + rng.In(0, 0.8)) / n, r = rng.In(0.5, 3.5);
        pts.push_back({cx + r * Cosine(a), cy + r * Sine(a)});
    }
    return pts;
}

// Rectangles and right triangles on a small integer grid: shared edges and corners.
PointList GridPiece(algotest::Lcg& rng)
{
    const double x0 = rng.Below(6), y0 = rng.Below(6), w = 1 + rng.Below(3), h = 1 + rng.Below(3);
    if (rng.Below(2))
        return Rect(x0, y0, x0 + w, y0 + h);
    return {{x0, y0}, {x0 + w, y0}, {x0, y0 + h}};
}

PointList WavyRing(int n, double cx, double phase, int waves, double amp)
{
    PointList pts;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n, r = 1000 + amp * Sine(waves * a + phase);
        pts.push_back({cx + r * Cosine(a), r * Sine(a)});
    }
    return pts;
}

// A polygon whose edges become arcs of small bulge at random.
InterfaceContour* Bulged(const PointList& pts, algotest::Lcg& rng)
{
    InterfaceContour* c = Polygon(pts);
    for (InterfaceSegment* s : c->segments) {
        if (rng.Below(3) == 0) {
            s->kind = InterfaceKindArc;
            s->bulge = (rng.Below(5) - 2) * 0.1;
        }
    }
    return c;
}

void Hash(Digest& d, int code, const std::deque<InterfaceShape*>& out)
{
    d.Int(code);
    d.Int(static_cast<int64_t>(out.size()));
    for (const InterfaceShape* s : out) {
        d.Int(static_cast<int64_t>(reinterpret_cast<intptr_t>(s->tag)));
        d.Int(static_cast<int64_t>(s->contours.size()));
        for (const InterfaceContour* c : s->contours) {
            d.Int(c->outer);
            d.Int(static_cast<int64_t>(c->segments.size()));
            for (const InterfaceSegment* g : c->segments) {
                d.Int(g->kind);
                d.Real(g->start.x);
                d.Real(g->start.y);
                d.Real(g->end.x);
                d.Real(g->end.y);
                d.Real(g->bulge);
            }
        }
    }
}

double InputArea(const InterfaceShape& s)
{
    double a = 0.0;
    for (const InterfaceContour* c : s.contours)
        a += std::fabs(ContourSignedArea(*c));
    return a;
}

constexpr double kTolerance = 0.01;

// Every operation over one set of input shapes, into the digest.
void RunOperations(Shapes& in, Digest& d, bool checkArea)
{
    Shapes orOut, andOut, atLeastTwo, combined, punched, stamped;
    Hash(d, ShapeOr(in.list, orOut.list, kTolerance, nullptr, {}), orOut.list);
    Hash(d, ShapeAnd(in.list, andOut.list, kTolerance, -1, false, nullptr, {}), andOut.list);
    Hash(d, ShapeAnd(in.list, atLeastTwo.list, kTolerance, 2, false, nullptr, {}), atLeastTwo.list);
    Hash(d, ShapeCombine(in.list, combined.list, kTolerance, nullptr, {}), combined.list);
    InterfaceShape& a = *in.list[0];
    InterfaceShape& b = *in.list[1];
    Hash(d, ShapePunch(a, b, punched.list, kTolerance, false, nullptr, {}), punched.list);
    Hash(d, ShapeStamp(a, b, stamped.list, kTolerance, false, nullptr, {}), stamped.list);
    if (checkArea && in.list.size() == 2) {
        const double inputs = InputArea(a) + InputArea(b);
        EXPECT_NEAR(TotalArea(orOut.list) + TotalArea(andOut.list), inputs, 1e-6 * inputs);
    }
}

struct Family {
    const char* name;
    int sets;
    std::function<void(Shapes&, algotest::Lcg&, int)> build;  // set index from 0
    // Pairs of simple polygons: the area identity holds to rounding. A bulged star
    // may cross itself where two arcs meet at a sharp point, and then it need not.
    bool checkArea;
    uint64_t digest;
};

const Family kFamilies[] = {
    {"Stars", 1000,
     [](Shapes& s, algotest::Lcg& rng, int set) {
         const int k = 2 + rng.Below(4);
         for (int i = 0; i < k; ++i)
             s.Add({Polygon(Star(rng, set % 2 ? 10.0 : 4.0))}, i + 1);
     },
     true, 0xe08b7f6581319eddull},
    {"Grid", 1000,
     [](Shapes& s, algotest::Lcg& rng, int) {
         const int k = 2 + rng.Below(3);
         for (int i = 0; i < k; ++i)
             s.Add({Polygon(GridPiece(rng))}, i + 1);
     },
     true, 0x716049541f779c4full},
    {"Arcs", 400,
     [](Shapes& s, algotest::Lcg& rng, int) {
         const int k = 2 + rng.Below(3);
         for (int i = 0; i < k; ++i)
             s.Add({Bulged(Star(rng, 6.0), rng)}, i + 1);
     },
     false, 0xf599f81c452666a3ull},
    {"Crowds", 16,
     [](Shapes& s, algotest::Lcg& rng, int) {
         for (int i = 0; i < 30; ++i)
             s.Add({Polygon(Star(rng, 30.0))}, i + 1);
     },
     true, 0x34558074ae1480deull},
    {"Rings", 4,
     [](Shapes& s, algotest::Lcg&, int set) {
         const int n = set < 2 ? 1000 : 4000;
         s.Add({Polygon(WavyRing(n, 0, 0, 97, 60))}, 1);
         s.Add({Polygon(WavyRing(n, 38.0 + set, 1.3, 96 - set, 60))}, 2);
     },
     true, 0x102f58d65ce84e80ull},
};

void PrintTo(const Family& family, std::ostream* os) { *os << family.name; }

class BooleanDigestTest : public testing::TestWithParam<Family> {};

TEST_P(BooleanDigestTest, ResultsKeepTheirDigest)
{
    const Family& family = GetParam();
    Digest d;
    for (int set = 0; set < family.sets; ++set) {
        algotest::Lcg rng{static_cast<uint32_t>(set + 1)};
        Shapes in;
        family.build(in, rng, set);
        RunOperations(in, d, family.checkArea);
    }
    EXPECT_EQ(d.value, family.digest) << std::hex << "0x" << d.value;
}

INSTANTIATE_TEST_SUITE_P(Families, BooleanDigestTest, testing::ValuesIn(kFamilies),
                         [](const testing::TestParamInfo<Family>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
