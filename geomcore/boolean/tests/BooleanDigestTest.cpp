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

#include "BooleanFixtures.h"

using namespace booltest;

namespace {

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
    FixtureFamily inputs;
    uint64_t digest;
};

const Family kFamilies[] = {
    {kFixtureFamilies[0], 0xe08b7f6581319eddull}, {kFixtureFamilies[1], 0x716049541f779c4full},
    {kFixtureFamilies[2], 0xf599f81c452666a3ull}, {kFixtureFamilies[3], 0x34558074ae1480deull},
    {kFixtureFamilies[4], 0x102f58d65ce84e80ull},
};

void PrintTo(const Family& family, std::ostream* os) { *os << family.inputs.name; }

class BooleanDigestTest : public testing::TestWithParam<Family> {};

TEST_P(BooleanDigestTest, ResultsKeepTheirDigest)
{
    const Family& family = GetParam();
    Digest d;
    for (int set = 0; set < family.inputs.sets; ++set) {
        algotest::Lcg rng{static_cast<uint32_t>(set + 1)};
        Shapes in;
        family.inputs.build(in, rng, set);
        RunOperations(in, d, family.inputs.checkArea);
    }
    EXPECT_EQ(d.value, family.digest) << std::hex << "0x" << d.value;
}

INSTANTIATE_TEST_SUITE_P(Families, BooleanDigestTest, testing::ValuesIn(kFamilies),
                         [](const testing::TestParamInfo<Family>& info) {
                             return std::string(info.param.inputs.name);
                         });

}  // namespace
