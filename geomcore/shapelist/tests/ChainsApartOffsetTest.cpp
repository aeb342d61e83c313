// The offset read off chains that meet nowhere against the sweep over the same
// chains: seeded garment outlines grown and shrunk, round and mitred, alone and as
// a hole inside a frame, and a square shrunk past its collapse (a chain turned
// inside out, which encloses nothing).

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "../../boolean/tests/BooleanTestUtil.h"
#include "GarmentOutlines.h"
#include "geomcore/boolean/ShapeFunctions.h"
#include "geomcore/kernel/SegmentReverse.h"
#include "geomcore/kernel/SegmentStore.h"
#include "geomcore/shapelist/SweepOffset.h"

namespace {

struct Fed {
    PointDeque points;
    GeomSegmentStore store;
    std::vector<GeomSegment*> Lines(const std::vector<InterfacePoint>& pts, bool reversed)
    {
        std::vector<InterfacePoint*> at;
        for (const InterfacePoint& p : pts) {
            points.push_back(p);
            at.push_back(&points.back());
        }
        if (reversed)
            std::reverse(at.begin(), at.end());
        std::vector<GeomSegment*> lines;
        for (std::size_t i = 0; i < at.size(); ++i)
            lines.push_back(store.AddLine(at[i], at[(i + 1) % at.size()]));
        return lines;
    }
};

// The area of the offset the chains give without the sweep (outer contour
// clockwise, a hole counter-clockwise), with its contour count.
double ApartArea(const std::vector<const GeomContour*>& contours)
{
    double area = 0.0;
    for (const GeomContour* c : contours)
        area -= ContourArea(c->segments, c->segments.front()->start);
    return area;
}

struct Case {
    unsigned seed;
    double distance;
    double ratio;
    bool hole;  // the outline turned round, inside a frame square
};

TEST(ChainsApartOffset, ReadOffTheChainsAsTheSweepGivesThem)
{
    std::vector<Case> cases;
    for (unsigned seed = 0; seed < 12; ++seed)
        for (double d : {0.5, -0.5, 0.2, -2.0})
            for (double ratio : {-1.0, 3.0})
                cases.push_back({seed, d, ratio, seed % 3 == 2});
    int apart = 0;
    for (const Case& c : cases) {
        Fed fed;
        const auto outline = garmentoutline::Outline(700u + c.seed, c.seed % 2 == 0 ? 200 : 1000);
        const std::vector<GeomSegment*> lines = fed.Lines(outline, c.hole);
        SweepOffset op(c.distance, 1e-4, &fed.points, &fed.store, c.ratio, 0.01);
        if (c.hole)
            op.AddSquareChain({{500, 500}, {500, -500}, {-500, -500}, {-500, 500}});
        op.BeginChain();
        for (GeomSegment* s : lines)
            op.AddSegment(s, nullptr);
        op.CloseChain();
        std::vector<const GeomContour*> contours;
        const bool isApart = op.ContoursApart(&contours);
        const double area = ApartArea(contours);
        const std::size_t count = contours.size();
        op.Run();
        std::deque<InterfaceShape*> out;
        CollectResultShapes(&op, out, false);
        if (isApart) {
            ++apart;
            std::size_t swept = 0;
            for (const InterfaceShape* s : out)
                swept += s->contours.size();
            EXPECT_EQ(count, swept) << c.seed << " " << c.distance;
            EXPECT_NEAR(area, booltest::TotalArea(out), 1e-9 * std::max(1.0, area))
                << c.seed << " " << c.distance;
        }
        AlgoShapesDelete(out);
    }
    // Most of these outlines' offsets cross themselves nowhere.
    EXPECT_GT(apart, static_cast<int>(cases.size()) / 2);
}

TEST(ChainsApartOffset, AChainTurnedInsideOutEnclosesNothing)
{
    Fed fed;
    const std::vector<GeomSegment*> lines = fed.Lines({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, false);
    SweepOffset op(-6.0, 1e-4, &fed.points, &fed.store, 1.0, 0.01);
    op.BeginChain();
    for (GeomSegment* s : lines)
        op.AddSegment(s, nullptr);
    op.CloseChain();
    std::vector<const GeomContour*> contours;
    ASSERT_TRUE(op.ContoursApart(&contours));
    EXPECT_TRUE(contours.empty());
    op.Run();
    std::deque<InterfaceShape*> out;
    CollectResultShapes(&op, out, false);
    EXPECT_TRUE(out.empty());
    AlgoShapesDelete(out);
}

}  // namespace
