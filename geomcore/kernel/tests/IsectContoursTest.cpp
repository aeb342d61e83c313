// Contacts between two runs of segments: the box sweep must hand the kernel every
// pair the all-pairs loop would find anything in, and the contacts must come out
// record for record as the all-pairs loop gives them.

#include "AlgoTestUtil.h"
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "geomcore/kernel/ContourIntersection.h"
#include "geomcore/kernel/TempSegments.h"

namespace {

using algotest::CodeOf;
using algotest::kPi;
using algotest::Lcg;

GeomBoundBox Box(double x0, double y0, double x1, double y1)
{
    GeomBoundBox b;
    b.xmin = x0;
    b.ymin = y0;
    b.xmax = x1;
    b.ymax = y1;
    return b;
}

std::vector<std::pair<int, int>> AllMeetingPairs(const std::vector<GeomBoundBox>& a,
                                                 const std::vector<GeomBoundBox>& b, double tol)
{
    std::vector<std::pair<int, int>> pairs;
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            if (GeomBoundBox::Overlaps(a[i], b[j], tol))
                pairs.emplace_back(static_cast<int>(i), static_cast<int>(j));
    return pairs;
}

TEST(IsectContours, SweepFindsExactlyThePairsWhoseBoxesMeet)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Lcg rng{777u};
    auto random = [&](int n, double w, double h, double size) {
        std::vector<GeomBoundBox> boxes;
        for (int i = 0; i < n; ++i) {
            const double x = rng.In(0, w), y = rng.In(0, h);
            boxes.push_back(Box(x, y, x + rng.In(0, size), y + rng.In(0, size)));
        }
        return boxes;
    };
    // Unit cells on a grid: neighbours share an edge or a corner exactly.
    auto grid = [](int n, double shift) {
        std::vector<GeomBoundBox> boxes;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                boxes.push_back(Box(i + shift, j, i + 1 + shift, j + 1));
        return boxes;
    };
    // The boxes of horizontal and vertical lines and of single points, on integer
    // coordinates so that many ends coincide.
    auto flat = [&](int n) {
        std::vector<GeomBoundBox> boxes;
        for (int i = 0; i < n; ++i) {
            const double x = rng.Below(6), y = rng.Below(6), len = rng.Below(3);
            switch (i % 3) {
            case 0: boxes.push_back(Box(x, y, x + len, y)); break;
            case 1: boxes.push_back(Box(x, y, x, y + len)); break;
            default: boxes.push_back(Box(x, y, x, y));
            }
        }
        return boxes;
    };
    struct Case {
        std::string name;
        std::vector<GeomBoundBox> a, b;
    };
    std::vector<Case> cases = {
        {"random", random(300, 100, 100, 8), random(300, 100, 100, 8)},
        {"tall and narrow (sweeps along y)", random(200, 5, 400, 6), random(200, 5, 400, 6)},
        {"one wide box against many small", {Box(-1, 40, 101, 41)}, random(200, 100, 100, 3)},
        {"touching grid cells", grid(8, 0.0), grid(8, 0.0)},
        {"grid against half-shifted grid", grid(8, 0.0), grid(8, 0.5)},
        {"lines and points on shared coordinates", flat(150), flat(150)},
        {"identical boxes", std::vector<GeomBoundBox>(20, Box(1, 1, 2, 3)),
         std::vector<GeomBoundBox>(7, Box(1, 1, 2, 3))},
        {"empty first run", {}, random(10, 10, 10, 3)},
        {"empty second run", random(10, 10, 10, 3), {}},
        {"empty boxes", {GeomBoundBox(), Box(0, 0, 1, 1)}, {Box(0, 0, 1, 1), GeomBoundBox()}},
        {"infinite boxes",
         {Box(-inf, 0, inf, 1), Box(0, -inf, 1, inf), Box(2, 2, 3, 3), Box(inf, inf, inf, inf)},
         {Box(-inf, -inf, -inf, -inf), Box(0.5, 0.5, 0.6, 0.6), Box(5, -inf, 6, 0.5), Box(inf, 0, inf, 1)}},
        {"NaN in boxes",
         {Box(nan, 0, 1, 1), Box(0, nan, 1, 1), Box(0, 0, nan, nan), Box(0.5, 0.5, 2, 2),
          Box(nan, nan, nan, nan)},
         {Box(0, 0, 1, 1), Box(nan, 0, 3, 3), Box(1, 1, nan, 2), Box(9, 9, 10, 10)}},
    };
    for (const Case& c : cases) {
        for (double tol : {0.0, 1e-9, 0.25, 1.0, -0.1, inf, nan}) {
            SCOPED_TRACE(testing::Message() << c.name << ", tol " << tol);
            EXPECT_EQ(MeetingBoxPairs(c.a, c.b, tol), AllMeetingPairs(c.a, c.b, tol));
        }
    }
}

using Chain = std::vector<std::unique_ptr<GeomSegment>>;

std::vector<GeomSegment*> Pointers(const Chain& run)
{
    std::vector<GeomSegment*> out;
    for (const auto& s : run)
        out.push_back(s.get());
    return out;
}

// The reference: the kernel on every pair, appended to *out as it goes.
void EveryPair(std::vector<ContourContact>* out, const std::vector<GeomSegment*>& a,
               const std::vector<GeomSegment*>& b, double tol)
{
    IntersectionRecord rec[IntersectionCapacity];
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j) {
            const short n = IntersectSegments(rec, a[i], b[j], tol);
            for (int k = 0; k < n; ++k)
                out->push_back({static_cast<int>(i), static_cast<int>(j), rec[k]});
        }
}

// Bit for bit, so that a kernel call with other arguments cannot pass unnoticed.
void ExpectSameContacts(const std::vector<ContourContact>& got, const std::vector<ContourContact>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k) {
        SCOPED_TRACE(testing::Message()
                     << "contact " << k << " of segments " << want[k].first << "/" << want[k].second);
        EXPECT_EQ(got[k].first, want[k].first);
        EXPECT_EQ(got[k].second, want[k].second);
        const IntersectionRecord& g = got[k].record;
        const IntersectionRecord& w = want[k].record;
        EXPECT_EQ(std::bit_cast<uint64_t>(g.point.x), std::bit_cast<uint64_t>(w.point.x));
        EXPECT_EQ(std::bit_cast<uint64_t>(g.point.y), std::bit_cast<uint64_t>(w.point.y));
        EXPECT_EQ(std::bit_cast<uint64_t>(g.ratio1), std::bit_cast<uint64_t>(w.ratio1));
        EXPECT_EQ(std::bit_cast<uint64_t>(g.ratio2), std::bit_cast<uint64_t>(w.ratio2));
        EXPECT_EQ(g.contact, w.contact);
    }
}

std::unique_ptr<GeomSegment> Line(InterfacePoint p, InterfacePoint q)
{
    return std::make_unique<TempLine>(p, q);
}

Chain RandomChain(Lcg& rng, int n, double size)
{
    Chain run;
    auto pt = [&] { return InterfacePoint{rng.In(0, size), rng.In(0, size)}; };
    for (int i = 0; i < n; ++i) {
        const InterfacePoint p = pt(), q = pt();
        switch (i % 3) {
        case 0: run.push_back(Line(p, q)); break;
        case 1: run.push_back(std::make_unique<TempArc>(p, q, rng.In(-1.8, 1.8))); break;
        default: run.push_back(std::make_unique<TempBezier3>(p, pt(), pt(), q));
        }
    }
    return run;
}

// A closed wavy ring of lines, arcs and cubics in turn (consecutive segments share ends).
Chain WavyRing(int n, double phase, double cx)
{
    auto at = [&](double a) {
        const double r = 10.0 + 0.8 * std::sin(9 * a + phase);
        return InterfacePoint{cx + r * std::cos(a), r * std::sin(a)};
    };
    Chain run;
    const double step = 2 * kPi / n;
    for (int i = 0; i < n; ++i) {
        const double a0 = i * step;
        const InterfacePoint p = at(a0), q = at(a0 + step);
        switch (i % 3) {
        case 0: run.push_back(Line(p, q)); break;
        case 1: run.push_back(std::make_unique<TempArc>(p, q, i % 2 ? 0.3 : -0.3)); break;
        default: run.push_back(std::make_unique<TempBezier3>(p, at(a0 + step / 3), at(a0 + 2 * step / 3), q));
        }
    }
    return run;
}

// An axis-parallel staircase from (x, y): every box has zero width or zero height.
Chain Staircase(double x, double y, double step, int steps)
{
    Chain run;
    for (int i = 0; i < steps; ++i) {
        run.push_back(Line({x, y}, {x + step, y}));
        x += step;
        run.push_back(Line({x, y}, {x, y + step}));
        y += step;
    }
    return run;
}

// Arcs near full circles and cubics with far-out control points: each box is much
// wider than the chord, and the chain's ends meet.
Chain Bulging(double x0, double y0)
{
    Chain run;
    InterfacePoint p{x0, y0};
    for (int i = 0; i < 8; ++i) {
        const InterfacePoint q{p.x + 1.0, p.y + (i % 2 ? 0.5 : -0.5)};
        if (i % 2)
            run.push_back(std::make_unique<TempArc>(p, q, i % 4 == 1 ? 6.0 : -0.95));
        else
            run.push_back(std::make_unique<TempBezier3>(p, InterfacePoint{p.x - 3, p.y + 4},
                                                        InterfacePoint{q.x + 3, q.y + 4}, q));
        p = q;
    }
    return run;
}

TEST(IsectContours, SameContactsAsEveryPair)
{
    Lcg rng{4242u};
    struct Case {
        std::string name;
        Chain a, b;
    };
    std::vector<Case> cases;
    cases.push_back({"random segments", RandomChain(rng, 60, 10), RandomChain(rng, 60, 10)});
    cases.push_back({"crossing wavy rings", WavyRing(90, 0.0, 0.0), WavyRing(90, 1.3, 0.7)});
    cases.push_back({"ring against itself", WavyRing(45, 0.0, 0.0), WavyRing(45, 0.0, 0.0)});
    cases.push_back({"staircase against itself", Staircase(0, 0, 1, 10), Staircase(0, 0, 1, 10)});
    cases.push_back(
        {"staircase against one shifted half a step", Staircase(0, 0, 1, 10), Staircase(0.5, 0, 1, 10)});
    // Ends shared, boxes touching edge to edge and corner to corner.
    cases.push_back(
        {"staircase against one shifted a whole step", Staircase(0, 0, 1, 10), Staircase(1, 0, 1, 10)});
    {
        // Collinear lines along one horizontal and one vertical line, overlapping and
        // meeting end to end.
        Case c{"overlapping collinear lines", {}, {}};
        for (int i = 0; i < 12; ++i) {
            c.a.push_back(Line({i * 0.5, 2}, {i * 0.5 + 1.5, 2}));
            c.b.push_back(Line({i * 0.75, 2}, {i * 0.75 + 0.75, 2}));
            c.a.push_back(Line({3, i * 0.5}, {3, i * 0.5 + 1}));
            c.b.push_back(Line({3, i * 0.25}, {3, i * 0.25 + 0.25}));
        }
        cases.push_back(std::move(c));
    }
    cases.push_back({"curves wider than their chords", Bulging(0, 0), Bulging(0.4, 0.3)});
    cases.push_back({"curves against a staircase", Bulging(0, -2), Staircase(-1, -3, 0.7, 12)});
    for (const Case& c : cases) {
        const std::vector<GeomSegment*> a = Pointers(c.a), b = Pointers(c.b);
        for (double tol : {0.0, 1e-7, 1e-4, 0.3}) {
            SCOPED_TRACE(testing::Message() << c.name << ", tol " << tol);
            // Where the kernel throws, the same error at the same pair.
            std::vector<ContourContact> want, got;
            const int code = CodeOf([&] { EveryPair(&want, a, b, tol); });
            int count = -1;
            EXPECT_EQ(CodeOf([&] { count = IntersectContours(&got, a, b, tol); }), code);
            if (code < 0) {
                EXPECT_EQ(count, static_cast<int>(want.size()));
            }
            ExpectSameContacts(got, want);
        }
    }
}

TEST(IsectContours, AppendsAndSkipsNullSegments)
{
    Chain a = Staircase(0, 0, 1, 4), b = Staircase(0.5, 0, 1, 4);
    std::vector<GeomSegment*> pa = Pointers(a), pb = Pointers(b);
    pa.insert(pa.begin() + 3, nullptr);
    pb.push_back(nullptr);
    std::vector<ContourContact> want;
    EveryPair(&want, pa, pb, 1e-7);
    ASSERT_FALSE(want.empty());
    std::vector<ContourContact> got = {ContourContact{}};
    EXPECT_EQ(IntersectContours(&got, pa, pb, 1e-7), static_cast<int>(want.size()));
    ASSERT_EQ(got.size(), want.size() + 1);
    got.erase(got.begin());
    ExpectSameContacts(got, want);
}

// A segment whose class does not match its kind makes the kernel throw at the first
// pair whose boxes meet; what came before it is kept, as the all-pairs loop keeps it.
TEST(IsectContours, KernelErrorKeepsTheContactsBeforeIt)
{
    Chain a = WavyRing(30, 0.0, 0.0), b = WavyRing(30, 1.0, 0.5);
    a[17]->kind = a[17]->kind == GeomKindLine ? GeomKindArc : GeomKindLine;
    const std::vector<GeomSegment*> pa = Pointers(a), pb = Pointers(b);
    std::vector<ContourContact> want, got;
    ASSERT_EQ(CodeOf([&] { EveryPair(&want, pa, pb, 1e-7); }), AlgoNoMemory);
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(CodeOf([&] { IntersectContours(&got, pa, pb, 1e-7); }), AlgoNoMemory);
    ExpectSameContacts(got, want);
}

}  // namespace
