// Outline unions and polygon distances: the gap bridging cases, GEOS's union as the judge
// of coverage and closeness, and the refusal of a union too large for an outline.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>

#include "compact/tests/CompactTestUtil.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/Styles.h"
#include "laymor/placement/OutlineUnion.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;
using compacttest::Square;
using Outline = std::vector<InterfacePoint>;

namespace {

using OutlineUnionTest = laymortest::MarkerTest;

// Keeps outlines together with the parallel arrays of boxes, counts and raw point pointers that
// the union and distance calls take, index i meaning the same polygon in each. The pointers lead
// into the vectors held in outlines, so those must not be resized after construction, and a copy
// of the struct would still point into its source.
struct Polygons {
    std::vector<Outline> outlines;
    std::vector<CDoubleRect> boxes;
    std::vector<int> counts;
    std::vector<const InterfacePoint*> points;
    explicit Polygons(std::vector<Outline> o) : outlines(std::move(o))
    {
        for (const Outline& p : outlines) {
            counts.push_back(static_cast<int>(p.size()));
            points.push_back(p.data());
            // Uses the count pushed just above, so the count has to go in first.
            boxes.push_back(PolygonBox(counts.back(), p.data()));
        }
    }
    int size() const { return static_cast<int>(outlines.size()); }
    bool Unite(Outline* out, double buffer) const
    {
        // The union writes through a bare pointer, so the buffer gets its full capacity before the
        // call and is cut to the reported count afterwards. With count starting at 0, a refusal
        // that leaves it alone yields an empty outline.
        out->assign(kMaxOutlinePoints, {});
        int count = 0;
        const bool ok =
            UniteOutlines(&count, out->data(), size(), boxes.data(), counts.data(), points.data(), buffer);
        out->resize(static_cast<std::size_t>(count));
        return ok;
    }
};

// Passes 0.001 as the smallest distance to report, so polygons that overlap give 0.001 and not 0.
double Distance(const Polygons& p, int a, int b)
{
    return PolygonDistance(p.counts[static_cast<std::size_t>(a)], p.points[static_cast<std::size_t>(a)],
                           p.boxes[static_cast<std::size_t>(a)], p.counts[static_cast<std::size_t>(b)],
                           p.points[static_cast<std::size_t>(b)], p.boxes[static_cast<std::size_t>(b)], 0.001,
                           nullptr, nullptr);
}

}  // namespace

TEST_F(OutlineUnionTest, DistancesAndTheConnectingGap)
{
    // The squares span x 0 to 10, 11 to 21 and 25 to 35, which leaves gaps of 1 and 4.
    const Polygons row({Square(0, 0, 10), Square(11, 0, 10), Square(25, 0, 10)});
    double dx = 0, dy = 0;
    EXPECT_NEAR(
        PolygonDistance(4, row.points[0], row.boxes[0], 4, row.points[1], row.boxes[1], 0.001, &dx, &dy), 1.0,
        1e-12);
    // The vector runs from the first polygon towards the second, hence +1 in x.
    EXPECT_NEAR(dx, 1.0, 1e-12);
    EXPECT_NEAR(dy, 0.0, 1e-12);
    EXPECT_NEAR(Distance(row, 1, 2), 4.0, 1e-12);
    // The gap that links the whole row is the larger of the neighbouring gaps, 4, and not the 15
    // between the outer squares.
    EXPECT_NEAR(ConnectingGap(3, row.boxes.data(), row.counts.data(), row.points.data(), 0.001), 4.0, 1e-12);
    const Polygons same({Square(0, 0, 10), compacttest::Reversed(Square(0, 0, 10))});
    // Coinciding outlines of opposite winding return the given minimum itself, so the comparison
    // is exact.
    EXPECT_EQ(
        PolygonDistance(4, same.points[0], same.boxes[0], 4, same.points[1], same.boxes[1], 0.3, &dx, &dy),
        0.3);
    const Polygons overlap({Square(0, 0, 10), Square(5, 5, 10)});
    EXPECT_EQ(Distance(overlap, 0, 1), 0.001);
}

TEST_F(OutlineUnionTest, EdgeCases)
{
    Outline out;
    const Polygons one({Square(0, 0, 10)});
    ASSERT_TRUE(one.Unite(&out, 0));
    EXPECT_EQ(out.size(), 4u);
    EXPECT_EQ(out[2].x, 10);
    const Polygons apart({Square(0, 0, 20), Square(21, 0, 20)});
    // With a buffer of 0 the gap of 1 is still bridged: two squares of 20 become 41 by 20, so 820
    // instead of 800.
    ASSERT_TRUE(apart.Unite(&out, 0));
    EXPECT_NEAR(std::fabs(compacttest::SignedArea(out)), 41.0 * 20.0, 0.5);
    const Polygons far({Square(0, 0, 20), Square(30, 0, 20)});
    // A gap of 10 is too wide for an explicit buffer of 2, and the refusal leaves no points
    // behind.
    EXPECT_FALSE(far.Unite(&out, 2));
    EXPECT_TRUE(out.empty());
    const Polygons none({});
    EXPECT_FALSE(none.Unite(&out, 0));
    // The winding of the inputs does not matter.
    const Polygons reversed({compacttest::Reversed(Square(0, 0, 20)), Square(21, 0, 20)});
    Outline again;
    ASSERT_TRUE(reversed.Unite(&again, 0));
    ASSERT_TRUE(apart.Unite(&out, 0));
    EXPECT_NEAR(std::fabs(compacttest::SignedArea(again)), std::fabs(compacttest::SignedArea(out)), 1e-6);
}

// Seeded garment outlines scattered a little apart: the union covers every input and stays
// within g + 0.002 of GEOS's union of them.
TEST_F(OutlineUnionTest, UnionsAgreeWithGeos)
{
    compacttest::Geos geos;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::vector<Outline> pieces;
        for (int k = 0; k < 4; ++k) {
            Outline piece = compacttest::GarmentPiece(120, 30, seed * 10 + k);
            if (k > 0) {
                // Moved along x until it is the wanted distance from the one before
                // (overlapping it for the last).
                const double wanted = k == 3 ? 0.001 : 0.3 * k;
                // This reference into pieces stays valid because the push_back comes after its
                // last use.
                const Outline& before = pieces.back();
                piece = compacttest::Moved(piece, 60.0, 0.0);
                for (int round = 0; round < 30; ++round) {
                    const CDoubleRect a = PolygonBox(static_cast<int>(before.size()), before.data());
                    const CDoubleRect b = PolygonBox(static_cast<int>(piece.size()), piece.data());
                    const double d = PolygonDistance(static_cast<int>(before.size()), before.data(), a,
                                                     static_cast<int>(piece.size()), piece.data(), b, 0.001,
                                                     nullptr, nullptr);
                    // Each round removes 0.9 of the remaining error, so an excess of 10 shrinks to
                    // about 1, then 0.1. For the last piece the factor 1.5 overshoots on purpose:
                    // at d = 2.001 it moves 3 and ends inside its neighbour, where d reads 0.001,
                    // equals wanted, and the piece stops moving.
                    piece = compacttest::Moved(piece, -(d - wanted) * (k == 3 ? 1.5 : 0.9), 0.0);
                }
            }
            pieces.push_back(piece);
        }
        const Polygons p(pieces);
        // The last argument makes 0.3 the least gap reported, even where the pieces lie closer.
        const double g = ConnectingGap(p.size(), p.boxes.data(), p.counts.data(), p.points.data(), 0.01 * 30);
        Outline out;
        ASSERT_TRUE(p.Unite(&out, 0)) << seed;
        GEOSGeometry* mine = geos.Polygon(out);
        EXPECT_EQ(GEOSisValid_r(geos.h, mine), 1);
        std::vector<GEOSGeometry*> parts;
        for (const Outline& piece : pieces)
            parts.push_back(geos.Polygon(piece));
        // The collection takes ownership of the parts, so they are freed with it and must not be
        // freed singly.
        GEOSGeometry* collection = GEOSGeom_createCollection_r(geos.h, GEOS_MULTIPOLYGON, parts.data(),
                                                               static_cast<unsigned>(parts.size()));
        GEOSGeometry* theirs = GEOSUnaryUnion_r(geos.h, collection);
        // Covered up to the shape union's own tolerance (0.01).
        GEOSGeometry* grown = GEOSBuffer_r(geos.h, mine, 0.01, 8);
        // Needed just for the failure message, which prints the area left uncovered.
        GEOSGeometry* uncovered = GEOSDifference_r(geos.h, theirs, grown);
        EXPECT_EQ(GEOSCovers_r(geos.h, grown, theirs), 1) << seed << " uncovered " << geos.Area(uncovered);
        geos.Free(uncovered);
        GEOSGeometry* boundary = GEOSBoundary_r(geos.h, mine);
        double worst = 0.0;
        GEOSHausdorffDistance_r(geos.h, boundary, theirs, &worst);
        // Every point of the union's outline lies within g + 0.002 of the pieces.
        double farthest = 0.0;
        for (const InterfacePoint& v : out) {
            GEOSGeometry* pt = geos.Point(v.x, v.y);
            // The distance to an area is 0 for a point inside it, so this measures how far the
            // outline strays outwards, as it does across bridged gaps.
            farthest = std::max(farthest, geos.Distance(pt, theirs));
            geos.Free(pt);
        }
        EXPECT_LE(farthest, g + 0.002) << seed;
        for (GEOSGeometry* x : {mine, collection, theirs, grown, boundary})
            geos.Free(x);
    }
}

TEST_F(OutlineUnionTest, UnionBeyondTheCapacityIsRefused)
{
    // Two combs of fine teeth, touching: their union needs more than 2000 points.
    Outline a, b;
    // Each comb ends up with 1403 points, which fits an outline alone, while the two together have
    // 2806.
    for (int i = 0; i < 700; ++i) {
        a.push_back({i * 0.2, 0.0});
        a.push_back({i * 0.2 + 0.1, 3.0});
        b.push_back({i * 0.2, 10.0});
        b.push_back({i * 0.2 + 0.1, 7.0});
    }
    a.push_back({140.0, 0.0});
    a.push_back({140.0, -5.0});
    a.push_back({0.0, -5.0});
    b.push_back({140.0, 10.0});
    b.push_back({140.0, 15.0});
    b.push_back({0.0, 15.0});
    // Reversing b gives both combs the same clockwise winding.
    const Polygons p({a, compacttest::Reversed(b)});
    Outline out;
    EXPECT_FALSE(p.Unite(&out, 0.0));
    EXPECT_TRUE(out.empty());
}

TEST_F(OutlineUnionTest, UnionBlockOfTheSelection)
{
    const int first = laymortest::PlacePiece(laymortest::MakePiece(Square(0, 0, 20)), 0, 0);
    const int second = laymortest::PlacePiece(laymortest::MakePiece(Square(0, 0, 20)), 21, 0);
    EXPECT_EQ(MakeUnionBlock(0.5), nullptr);  // nothing selected
    // Bit 1 of the flags marks an item as selected; or-ing it in keeps the other bits.
    Marker().Items.items[static_cast<std::size_t>(first)].flags |= 1;
    Marker().Items.items[static_cast<std::size_t>(second)].flags |= 1;
    // Counted after both pieces are placed, so the block accounts for the whole increase.
    const int before = Marker().Pieces.count;
    PieceRecord* block = MakeUnionBlock(0.5);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Marker().Pieces.count, before + 1);
    EXPECT_EQ(block->isBlock, 1);
    EXPECT_EQ(block->locked, 1);
    EXPECT_EQ(block->quantity, 1);
    const StyleEntry& style = Marker().Styles.styles[static_cast<std::size_t>(block->styleIndex)];
    EXPECT_STREQ(style.name, "###");
    EXPECT_STREQ(style.sizes[block->sizeIndex].name, "# 1");
    // More than 820 means the gap between the squares is filled as well.
    EXPECT_GT(block->area, 41.0 * 20.0);
}
