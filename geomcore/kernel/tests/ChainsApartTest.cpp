#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "geomcore/kernel/ChainsApart.h"
#include "geomcore/kernel/GeomArc.h"
#include "geomcore/kernel/GeomLine.h"
#include "geomcore/kernel/SegmentStore.h"

namespace {

constexpr double kTol = 1e-4;

// A closed chain through the points, each segment a line where its bulge is 0,
// else an arc of that bulge; neighbours share their point objects.
struct Chain {
    std::deque<GeomSegment*> segments;
};

class ChainMaker {
public:
    Chain Make(const std::vector<InterfacePoint>& pts, const std::vector<double>& bulges = {})
    {
        std::vector<InterfacePoint*> at;
        for (const InterfacePoint& p : pts) {
            m_points.push_back(p);
            at.push_back(&m_points.back());
        }
        Chain c;
        for (std::size_t i = 0; i < at.size(); ++i) {
            InterfacePoint* a = at[i];
            InterfacePoint* b = at[(i + 1) % at.size()];
            const double bulge = i < bulges.size() ? bulges[i] : 0.0;
            c.segments.push_back(bulge == 0.0 ? static_cast<GeomSegment*>(m_store.AddLine(a, b))
                                              : m_store.Adopt(new GeomArc(a, b, bulge)));
        }
        return c;
    }

private:
    PointDeque m_points;
    GeomSegmentStore m_store;
};

std::vector<InterfacePoint> Square(double x, double y, double s)
{
    return {{x, y + s}, {x + s, y + s}, {x + s, y}, {x, y}};
}

// A hairpin of unit width: ten pieces along y = 0, and back along y = 1 but for a
// dip in the middle down to y = dip, above the middle of the long straight arm.
std::vector<InterfacePoint> Hairpin(double dip)
{
    std::vector<InterfacePoint> pts;
    for (int x = 0; x <= 10; ++x)
        pts.push_back({double(x), 0.0});
    for (int x = 10; x >= 7; --x)
        pts.push_back({double(x), 1.0});
    pts.push_back({5.5, dip});
    for (int x = 4; x >= 0; --x)
        pts.push_back({double(x), 1.0});
    return pts;
}

TEST(ChainsApart, TellChainsThatMeetFromChainsApart)
{
    ChainMaker make;
    const double half = std::tan(std::acos(-1.0) / 8.0);  // bulge of a quarter circle
    struct Case {
        const char* what;
        std::vector<Chain> chains;
        bool apart;
    };
    const std::vector<Case> cases = {
        {"a square", {make.Make(Square(0, 0, 10))}, true},
        // The dip meets a piece far along the straight arm, not a neighbour of it.
        {"a hairpin dipping to within the tolerance of its other arm", {make.Make(Hairpin(kTol))}, false},
        {"a hairpin dipping short of its other arm", {make.Make(Hairpin(10 * kTol))}, true},
        {"a bow tie crosses itself", {make.Make({{0, 0}, {10, 10}, {10, 0}, {0, 10}})}, false},
        {"two squares apart", {make.Make(Square(0, 0, 10)), make.Make(Square(20, 0, 10))}, true},
        {"two squares overlapping", {make.Make(Square(0, 0, 10)), make.Make(Square(5, 5, 10))}, false},
        {"a square inside another", {make.Make(Square(0, 0, 10)), make.Make(Square(2, 2, 6))}, true},
        {"two squares nearer than the tolerance",
         {make.Make(Square(0, 0, 10)), make.Make(Square(10.0 + 0.5 * kTol, 0, 10))},
         false},
        {"a spike folding back onto its edge",
         {make.Make({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {4, 0}, {8, 0}})},
         false},
        {"a segment shorter than four tolerances",
         {make.Make({{0, 0}, {0, 10}, {10, 10}, {10, 2 * kTol}, {10, 0}})},
         false},
        // Lines and quarter circles following on from one another at their tangents.
        {"a rounded square",
         {make.Make({{1, 0}, {0, 1}, {0, 9}, {1, 10}, {9, 10}, {10, 9}, {10, 1}, {9, 0}},
                    {half, 0, half, 0, half, 0, half, 0})},
         true},
        // A half circle bulging across the square's far side.
        {"an arc reaching across the chain",
         {make.Make({{0, 0}, {0, 10}, {4, 10}, {4, 4}, {6, 4}, {6, 10}, {10, 10}, {10, 0}},
                    {0, 0, 0, 2.0, 0, 0, 0, 0})},
         false},
        // Three quarters of a circle leaving the line ahead of it and coming round
        // to cross it again behind: a second contact of two neighbours.
        {"an arc coming round across the line before it",
         {make.Make({{0, 4}, {4, 4}, {2, 3}, {-1, -1}, {-3, 0}, {-3, 5}},
                    {0, -std::tan(3.0 * std::acos(-1.0) / 8.0), 0, 0, 0, 0})},
         false},
    };
    for (const Case& c : cases) {
        std::vector<const std::deque<GeomSegment*>*> chains;
        for (const Chain& chain : c.chains)
            chains.push_back(&chain.segments);
        EXPECT_EQ(ChainsMeetNowhere(chains, kTol), c.apart) << c.what;
    }
}

}  // namespace
