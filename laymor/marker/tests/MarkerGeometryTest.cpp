// Geometry of marker pieces: areas, clipped areas and placed extents beside GEOS, outline
// renumbering, used length with notches and folds, cut chains and the table lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <random>

#include "laymor/marker/AreaQueries.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/OutlineOps.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Placement.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"
#include "misc/Point.h"

using namespace laymor;
using laymortest::HoledSquare;
using laymortest::MakePiece;
using laymortest::MarkerTest;
using laymortest::PlacePiece;
using laymortest::Rect;

namespace {

using Outline = std::vector<InterfacePoint>;

// A star-shaped outline of n points round (cx, cy): concave, like a garment piece's.
Outline RandomOutline(std::mt19937& rng, int n, double cx, double cy, double size)
{
    std::uniform_real_distribution<double> u(0.55, 1.0);
    Outline p;
    for (int i = 0; i < n; ++i) {
        double t = 2 * M_PI * i / n;
        double r = size * u(rng);
        p.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    return p;
}

using Geos = laymortest::MarkerGeos;

Outline Placed(const Outline& p, const PlacementTransform& t)
{
    Outline out;
    for (const InterfacePoint& q : p) {
        double x = q.x * std::cos(t.angle) - q.y * std::sin(t.angle) + t.dx;
        double y = q.x * std::sin(t.angle) + q.y * std::cos(t.angle) + t.dy;
        out.push_back({x, y});
    }
    if (t.flipped) {
        double lo = out[0].y, hi = out[0].y;
        for (const InterfacePoint& q : out) {
            lo = std::min(lo, q.y);
            hi = std::max(hi, q.y);
        }
        for (InterfacePoint& q : out)
            q.y = lo + hi - q.y;
    }
    return out;
}

}  // namespace

using MarkerGeometry = MarkerTest;

TEST_F(MarkerGeometry, AreasPerimetersAndClippedAreasAgreeWithGeos)
{
    Geos geos;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-30.0, 30.0);
    for (int k = 0; k < 200; ++k) {
        Outline p = RandomOutline(rng, 8 + k % 60, u(rng), u(rng), 5 + k % 20);
        if (k % 2)
            std::reverse(p.begin(), p.end());
        PieceRecord* piece = MakePiece(p);
        GEOSGeometry* g = geos.Polygon(p);
        double area = 0, perimeter = 0;
        std::uint32_t clockwise = 0;
        ComputeAreaAndPerimeter(piece, &area, &perimeter, &clockwise);
        EXPECT_NEAR(area, geos.Area(g), 1e-9 * (1 + area));
        EXPECT_NEAR(perimeter, geos.Length(g), 1e-9 * perimeter);
        EXPECT_EQ(clockwise, k % 2 ? 1u : 0u);

        double x0 = u(rng), y0 = u(rng);
        double x1 = x0 + 2 + std::fabs(u(rng)), y1 = y0 + 2 + std::fabs(u(rng));
        GEOSGeometry* box = geos.Polygon(Rect(x0, y0, x1, y1));
        EXPECT_NEAR(ClippedOutlineArea(piece, x0, y0, x1, y1), geos.IntersectionArea(g, box),
                    1e-6 * (1 + area))
            << "outline " << k;
        geos.Destroy(box);
        geos.Destroy(g);
        FreePieceRecord(piece, 1);
    }
}

TEST_F(MarkerGeometry, PlacedExtentsAreTheBoxOfTheTransformedOutline)
{
    Geos geos;
    std::mt19937 rng(11);
    const double angles[] = {0, M_PI / 2, M_PI, -M_PI / 2, 0.0005, 0.01, 0.7, 2.5};
    for (int k = 0; k < 200; ++k) {
        Outline p = RandomOutline(rng, 10 + k % 40, 3, -2, 8);
        PieceRecord* piece = MakePiece(p);
        PlacementTransform t;
        t.dx = 50 + k;
        t.dy = 20;
        t.angle = angles[k % 8] + (k % 16 >= 8 ? 2 * M_PI : 0);
        t.flipped = k % 3 == 0;
        int index = PlacePiece(piece, t.dx, t.dy, t.angle, t.flipped);
        ASSERT_EQ(UpdateItemBounds(index, 0), 1);
        // The marker takes angles within a thousandth of a radian of a whole turn as 0.
        PlacementTransform exact = t;
        exact.angle = tfNormAngle(t.angle);
        GEOSGeometry* g = geos.Polygon(Placed(p, exact));
        double x0, y0, x1, y1;
        geos.Bounds(g, &x0, &y0, &x1, &y1);
        const PlacedItem& item = *ItemAt(index);
        const double tol = 1e-9;
        EXPECT_NEAR(item.minX, x0, tol) << k;
        EXPECT_NEAR(item.minY, y0, tol) << k;
        EXPECT_NEAR(item.maxX, x1, tol) << k;
        EXPECT_NEAR(item.maxY, y1, tol) << k;
        EXPECT_NEAR(item.transform.mirrorY, (item.minY + item.maxY) / 2, 1e-9);

        double ex0, ey0, ex1, ey1;
        PlacementTransform copy = t;
        GetPlacedPieceExtents(piece, &copy, &ex0, &ey0, &ex1, &ey1);
        EXPECT_NEAR(ex0, x0, tol);
        EXPECT_NEAR(ey1, y1, tol);

        // The area of the placed item inside a rectangle, by outline: edges within 0.001 of a
        // border count as lying on it, so the measure may differ by that band's area.
        GEOSGeometry* box = geos.Polygon(Rect(x0, y0, (x0 + x1) / 2, (y0 + y1) / 2));
        EXPECT_NEAR(GetItemAreaInRect(index, x0, y0, (x0 + x1) / 2, (y0 + y1) / 2, 0),
                    geos.IntersectionArea(g, box), 0.001 * geos.Length(g))
            << k << " angle " << t.angle << " flipped " << t.flipped;
        geos.Destroy(box);
        geos.Destroy(g);
    }
    EXPECT_EQ(Marker().Scratch.inUse, 0);
}

// A piece whose buffer applies to selected items only: unselected it is placed by its net
// outline, `inset` in from each side.
PieceRecord* SelectedOnlyBuffer(double size, double inset)
{
    PieceRecord* piece = MakePiece(Rect(0, 0, size, size));
    piece->netOutline = MakePiece(Rect(inset, inset, size - inset, size - inset));
    piece->bufferCode = -200;
    piece->bufferSize = inset;
    return piece;
}

// The bounds of an item at any angle, mirrored or not, by its own or its net outline, are
// to the bit those of its outline placed point by point, and so are the normalised angle
// and mirror axis left in its placement; the same for a record's placed extents.
TEST_F(MarkerGeometry, PlacedBoundsEqualThoseOfThePlacedOutlineExactly)
{
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> turn(-7.0, 7.0);
    for (int k = 0; k < 120; ++k) {
        SCOPED_TRACE(k);
        PieceRecord* piece = MakePiece(RandomOutline(rng, 3 + k % 50, -4 + k % 7, 2, 6));
        if (k % 4 == 3) {
            piece->netOutline = MakePiece(RandomOutline(rng, 5 + k % 20, -4 + k % 7, 2, 4));
            piece->bufferCode = -200;
            piece->bufferSize = 1;
        }
        const double angle = turn(rng);
        if (IsRightAngle(angle)) {
            FreePieceRecord(piece, 1);
            continue;
        }
        int index = PlacePiece(piece, 30 + k, 10 + k % 9, angle, k % 3 == 0);
        if (k % 8 == 7)
            ItemAt(index)->flags |= ItemSelected;
        ItemAt(index)->transform.mirrorY = 5.0 + k;
        ASSERT_EQ(UpdateItemBounds(index, 0), 1);
        const PlacedItem bounded = *ItemAt(index);

        ItemAt(index)->transform.angle = angle;
        ItemAt(index)->transform.mirrorY = 5.0 + k;
        PieceRecord* scratch = AllocScratchPiece();
        ASSERT_EQ(GetPlacedOutline(scratch, index, 0), 1);
        ReleaseScratchPiece();
        const PlacedItem& placed = *ItemAt(index);
        EXPECT_EQ(bounded.minX, placed.minX);
        EXPECT_EQ(bounded.minY, placed.minY);
        EXPECT_EQ(bounded.maxX, placed.maxX);
        EXPECT_EQ(bounded.maxY, placed.maxY);
        EXPECT_EQ(bounded.transform.angle, placed.transform.angle);
        EXPECT_EQ(bounded.transform.mirrorY, placed.transform.mirrorY);

        PlacementTransform t{1.5 * k, -3.0, 7.0, angle, k % 2};
        double x0, y0, x1, y1;
        GetPlacedPieceExtents(piece, &t, &x0, &y0, &x1, &y1);
        PieceRecord* copy = AllocScratchPiece();
        ASSERT_EQ(CopyPieceRecord(copy, piece), 1);
        PlacementTransform u{1.5 * k, -3.0, 7.0, angle, k % 2};
        TransformPieceRecord(copy, &u, 1);
        double ex0, ey0, ex1, ey1;
        GetPieceBounds(copy, &ex0, &ey0, &ex1, &ey1);
        ReleaseScratchPiece();
        EXPECT_EQ(x0, ex0);
        EXPECT_EQ(y0, ey0);
        EXPECT_EQ(x1, ex1);
        EXPECT_EQ(y1, ey1);
    }
    EXPECT_EQ(Marker().Scratch.inUse, 0);
}

// By outline, the area of an item cut by the rectangle's border is to the bit what clipping
// its placed outline gives, at any angle, mirrored or not, open, holed or by its net outline;
// and the item's bounds and placement end as placing its outline leaves them.
TEST_F(MarkerGeometry, AreaInRectOfACutItemEqualsThatOfItsPlacedOutlineExactly)
{
    std::mt19937 rng(41);
    std::uniform_real_distribution<double> turn(-7.0, 7.0), part(0.2, 0.8);
    for (int k = 0; k < 90; ++k) {
        SCOPED_TRACE(k);
        PieceRecord* piece =
            k % 9 == 4 ? HoledSquare(12, 3) : MakePiece(RandomOutline(rng, 4 + k % 45, 1, -1, 6));
        if (k % 7 == 5)
            piece->isOpen = 1;
        if (k % 6 == 1) {
            piece->netOutline = MakePiece(RandomOutline(rng, 6 + k % 13, 1, -1, 4));
            piece->bufferCode = -200;
            piece->bufferSize = 1;
        }
        const double angle = k % 5 == 0 ? M_PI / 2 * (k % 4) : turn(rng);
        const int index = PlacePiece(piece, 40 + 3 * k, 25 + k % 11, angle, k % 3 != 1);
        ASSERT_EQ(UpdateItemBounds(index, 0), 1);
        const PlacedItem before = *ItemAt(index);
        // A rectangle through the item's box, so that its outline is clipped.
        const double cx = before.minX + part(rng) * (before.maxX - before.minX);
        const double cy = before.minY + part(rng) * (before.maxY - before.minY);
        const double rx0 = k % 2 ? cx : before.minX - 5, rx1 = k % 2 ? before.maxX + 5 : cx;
        const double ry0 = k % 4 < 2 ? cy : before.minY - 5, ry1 = k % 4 < 2 ? before.maxY + 5 : cy;
        ItemAt(index)->transform.mirrorY = -3.0;
        const double area = GetItemAreaInRect(index, rx0, ry0, rx1, ry1, 0);
        const PlacedItem after = *ItemAt(index);

        *ItemAt(index) = before;
        ItemAt(index)->transform.mirrorY = -3.0;
        PieceRecord* scratch = AllocScratchPiece();
        ASSERT_EQ(GetPlacedOutline(scratch, index, 0), 1);
        const double expected = ClippedOutlineArea(scratch, rx0, ry0, rx1, ry1);
        ReleaseScratchPiece();
        const PlacedItem& placed = *ItemAt(index);
        EXPECT_GT(expected, 0.0);
        EXPECT_EQ(area, expected);
        EXPECT_EQ(after.minX, placed.minX);
        EXPECT_EQ(after.minY, placed.minY);
        EXPECT_EQ(after.maxX, placed.maxX);
        EXPECT_EQ(after.maxY, placed.maxY);
        EXPECT_EQ(after.transform.angle, placed.transform.angle);
        EXPECT_EQ(after.transform.mirrorY, placed.transform.mirrorY);
    }
    EXPECT_EQ(Marker().Scratch.inUse, 0);
}

TEST_F(MarkerGeometry, AreaInRectTakesWholeOutlinesWithoutPlacingThem)
{
    // Items wholly inside the rectangle cover their outline record's area; the others are
    // clipped. Either way the measure is that of the placed outline.
    const double x0 = 0, y0 = 0, x1 = 100, y1 = 60;
    std::mt19937 rng(5);
    struct Case {
        const char* name;
        PieceRecord* piece;
        double dx, dy, angle;
        int flipped;
        bool selected;
        double whole;  // the area when wholly inside; -1 for one cut by a border
    };
    PieceRecord* star = MakePiece(RandomOutline(rng, 40, 0, 0, 6));
    const double starArea = star->area;
    const Case cases[] = {
        {"a square", MakePiece(Rect(0, 0, 10, 10)), 5, 5, 0, 0, false, 100},
        {"rotated", star, 30, 20, 0.7, 0, false, starArea},
        {"a right angle", MakePiece(RandomOutline(rng, 30, 0, 0, 6)), 50, 20, M_PI / 2, 0, false, -2},
        {"mirrored and rotated", MakePiece(RandomOutline(rng, 50, 0, 0, 6)), 70, 30, 2.5, 1, false, -2},
        {"mirrored at a right angle", MakePiece(RandomOutline(rng, 25, 0, 0, 5)), 15, 45, -M_PI, 1, false,
         -2},
        {"by its net outline", SelectedOnlyBuffer(12, 1), 80, 40, 0, 0, false, 100},
        {"selected, by its buffered outline", SelectedOnlyBuffer(12, 1), 60, 42, 0.3, 0, true, 144},
        {"holed, its outer outline", HoledSquare(20, 5), 30, 35, 0, 1, false, 400},
        {"rotated across the right border", MakePiece(RandomOutline(rng, 60, 0, 0, 6)), 98, 30, 1.1, 0, false,
         -1},
        {"holed and mirrored across the bottom", HoledSquare(20, 5), 40, -5, 0.2, 1, false, -1},
        {"by its net outline across the top", SelectedOnlyBuffer(12, 1), 10, 55, 0, 0, false, -1},
        {"within the tolerance of a corner", MakePiece(Rect(0, 0, 10, 10)), 90.0005, -0.0005, 0, 0, false,
         100},
    };
    for (const Case& c : cases) {
        int index = PlacePiece(c.piece, c.dx, c.dy, c.angle, c.flipped);
        if (c.selected)
            ItemAt(index)->flags |= ItemSelected;
        ASSERT_EQ(UpdateItemBounds(index, 0), 1) << c.name;
    }
    // Taken unselected while its box lay inside, then selected: its buffered outline now
    // crosses the border although the box kept from before does not.
    int late = PlacePiece(SelectedOnlyBuffer(12, 1), 88.5, 2, 0, 0);
    ASSERT_EQ(UpdateItemBounds(late, 0), 1);
    ASSERT_LE(ItemAt(late)->maxX, x1);
    ItemAt(late)->flags |= ItemSelected;

    std::vector<double> quick;
    for (int i = 0; i < Marker().Items.count; ++i)
        quick.push_back(GetItemAreaInRect(i, x0, y0, x1, y1, 0));
    const double sum = SumItemAreaInRect(-1, x0, y0, x1, y1, 0);
    const double selectedSum = SumItemAreaInRect(1, x0, y0, x1, y1, 0);

    double outlineSum = 0, outlineSelected = 0;
    for (int i = 0; i < Marker().Items.count; ++i) {
        PieceRecord* scratch = AllocScratchPiece();
        ASSERT_EQ(GetPlacedOutline(scratch, i, 0), 1);
        const double clipped = ClippedOutlineArea(scratch, x0, y0, x1, y1);
        ReleaseScratchPiece();
        const char* name = i < static_cast<int>(std::size(cases)) ? cases[i].name : "selected late";
        EXPECT_NEAR(quick[static_cast<std::size_t>(i)], clipped, 1e-9 * clipped) << name;
        if (i < static_cast<int>(std::size(cases))) {
            const double whole = cases[i].whole == -2 ? cases[i].piece->area : cases[i].whole;
            if (whole >= 0)
                EXPECT_NEAR(clipped, whole, 1e-9 * whole) << name;
            else
                EXPECT_GT(clipped, 1) << name;
        }
        outlineSum += clipped;
        if (ItemAt(i)->flags & ItemSelected)
            outlineSelected += clipped;
    }
    EXPECT_NEAR(quick.back(), (x1 - 88.5) * 12, 1e-9);
    EXPECT_NEAR(sum, outlineSum, 1e-9 * outlineSum);
    EXPECT_NEAR(selectedSum, outlineSelected, 1e-9 * outlineSelected);
    EXPECT_EQ(Marker().Scratch.inUse, 0);
}

TEST_F(MarkerGeometry, ATransformMapsAndMapsBack)
{
    PlacementTransform t;
    t.dx = 3;
    t.dy = 4;
    double x = 1, y = 1;
    ApplyPlacement(&x, &y, 1, &t, 0);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 5);
    ApplyInversePlacement(&x, &y, 1, &t);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);

    PlacementTransform m;
    m.mirrorY = 10;
    m.flipped = 1;
    x = 0;
    y = 2;
    ApplyPlacement(&x, &y, 1, &m, 0);
    EXPECT_EQ(y, 18);

    double xs[2] = {0, 0}, ys[2] = {2, 6};
    ApplyPlacement(xs, ys, 2, &m, 1);
    EXPECT_EQ(m.mirrorY, 4);
    EXPECT_EQ(ys[0], 6);
    EXPECT_EQ(ys[1], 2);
    m.mirrorY = 7;
    ApplyPlacement(xs, ys, 0, &m, 1);
    EXPECT_EQ(m.mirrorY, 7);

    // A mirrored closed outline keeps point 0 first and its sense of travel.
    PieceRecord* piece = MakePiece(Rect(0, 0, 4, 2));
    std::uint32_t before = piece->clockwise;
    PlacementTransform f;
    f.flipped = 1;
    TransformPieceRecord(piece, &f, 1);
    EXPECT_EQ(piece->points[0].x, 0);
    EXPECT_EQ(piece->points[0].y, 2);
    UpdatePieceGeometry(piece);
    EXPECT_EQ(piece->clockwise, before);
    FreePieceRecord(piece, 1);
}

TEST_F(MarkerGeometry, RestartingAnOutlineRenumbersPointsArcsAndMarks)
{
    Outline ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back({std::cos(2 * M_PI * i / 10), std::sin(2 * M_PI * i / 10)});
    PieceRecord* r = MakePiece(ten);
    r->markPointA = 2;
    r->markPointB = 6;
    r->arcs = new ArcBlock{{2, 6, 1.0}};
    r->arcCount = 1;
    int oldMinX = r->minXIndex;
    RestartOutline(r, 4);
    EXPECT_EQ(r->points[0].x, ten[4].x);
    EXPECT_EQ(r->markPointA, 8);
    EXPECT_EQ(r->markPointB, 2);
    EXPECT_EQ(r->minXIndex, (oldMinX - 4 + 10) % 10);
    ASSERT_EQ(r->arcCount, 2);
    EXPECT_EQ((*r->arcs)[0].from, 0);
    EXPECT_EQ((*r->arcs)[0].to, 2);
    EXPECT_EQ((*r->arcs)[1].from, 8);
    EXPECT_EQ((*r->arcs)[1].to, 10);
    FreePieceRecord(r, 1);

    r = MakePiece(ten);
    RestartOutline(r, ~3);
    EXPECT_EQ(r->points[0].x, ten[3].x);
    EXPECT_EQ(r->points[1].x, ten[2].x);
    FreePieceRecord(r, 1);

    r = MakePiece(ten);
    r->isOpen = 1;
    RestartOutline(r, 5);
    EXPECT_EQ(r->points[0].x, ten[0].x);
    RestartOutline(r, ~5);
    EXPECT_EQ(r->points[0].x, ten[0].x);
    EXPECT_EQ(r->points[1].x, ten[9].x);
    FreePieceRecord(r, 1);
}

// Every start, forwards and backwards, on outlines of a few lengths: point i of the result
// is old point start + i (start - i backwards), the extreme indices follow their points.
TEST_F(MarkerGeometry, RestartingAnOutlineAtAnyStartMovesEveryPoint)
{
    std::mt19937 rng(11);
    for (int n : {2, 3, 7, 64, 1000}) {
        const Outline before = RandomOutline(rng, n, 0, 0, 10);
        for (int start : {0, 1, 2, n - 1, n, n + 3, 2 * n + 1, 3 * n - 1, 5 * n / 7, 12345}) {
            for (bool backwards : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << n << " points, start " << start << (backwards ? " back" : ""));
                PieceRecord* r = MakePiece(before);
                const int code = backwards ? ~start : start;
                const int s = ((start % n) + n) % n;
                const InterfacePoint minX = r->points[static_cast<std::size_t>(r->minXIndex)];
                const InterfacePoint maxY = r->points[static_cast<std::size_t>(r->maxYIndex)];
                RestartOutline(r, code);
                ASSERT_EQ(r->pointCount, n);
                for (int i = 0; i < n; ++i) {
                    const int from = backwards ? ((s - i) % n + n) % n : (s + i) % n;
                    ASSERT_EQ(r->points[static_cast<std::size_t>(i)].x,
                              before[static_cast<std::size_t>(from)].x)
                        << i;
                    ASSERT_EQ(r->points[static_cast<std::size_t>(i)].y,
                              before[static_cast<std::size_t>(from)].y)
                        << i;
                }
                EXPECT_EQ(r->points[static_cast<std::size_t>(r->minXIndex)].x, minX.x);
                EXPECT_EQ(r->points[static_cast<std::size_t>(r->maxYIndex)].y, maxY.y);
                FreePieceRecord(r, 1);
            }
        }
    }
}

TEST_F(MarkerGeometry, CornersSymmetryAndCentre)
{
    PieceRecord* square = MakePiece({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_NEAR(GetInteriorAngle(square, 0), M_PI / 2, 1e-12);
    EXPECT_NEAR(GetInteriorAngle(square, 1), M_PI, 1e-12);
    EXPECT_EQ(IsCornerPoint(square, 0, 0, 0, nullptr), 1);
    EXPECT_EQ(IsCornerPoint(square, 1, 0, 0, nullptr), 0);
    EXPECT_EQ(GetSymmetryAxes(square, 0.001), 3);
    double cx, cy;
    EXPECT_EQ(GetOutlineCentre(square, &cx, &cy), 1);
    EXPECT_NEAR(cx, 5, 1e-12);
    EXPECT_NEAR(cy, 5, 1e-12);

    // A cut notch on the corner keeps a cut from starting there.
    square->internals = new InternalBlock(1);
    (*square->internals)[0].kind = NotchT;
    (*square->internals)[0].modeCode = 20000;
    square->internalCount = 1;
    EXPECT_EQ(IsCornerPoint(square, 0, 0, 1, nullptr), 0);
    (*square->internals)[0].modeCode = 20010;  // drawn only
    EXPECT_EQ(IsCornerPoint(square, 0, 0, 1, nullptr), 1);

    PieceRecord* ell = MakePiece({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}});
    EXPECT_EQ(GetSymmetryAxes(ell, 0.001), 0);
    FreePieceRecord(square, 1);
    FreePieceRecord(ell, 1);
}

TEST_F(MarkerGeometry, UsedLengthFollowsFoldsAndProtrudingNotches)
{
    MarkerState& m = Marker();
    m.MarkerLength = 500;
    m.MarkerWidth = 150;
    EXPECT_EQ(GetMarkerUsedLength(0), 0);
    EXPECT_EQ(GetMarkerUsedWidth(0), 0);

    // A U notch 1 cm wide whose inner end lies 0.3 cm beyond the right edge at x = 20.
    PieceRecord* piece = MakePiece(Rect(0, 0, 20, 10));
    InternalObject& notch = laymortest::AddInternal(piece, NotchU, 19.5, 5, 20.3, 5, 1.0);
    int index = PlacePiece(piece, 100, 0);
    UpdateItemBounds(index, 0);
    // The count of notches off the outline is stale: nothing is scanned.
    EXPECT_DOUBLE_EQ(GetMarkerUsedLength(0), 120);
    piece->offOutlineNotchCount = 1;
    EXPECT_NEAR(GetMarkerUsedLength(0), 120.8, 1e-12);
    notch.kind = NotchT;
    EXPECT_NEAR(GetMarkerUsedLength(0), 120.3, 1e-12);
    EXPECT_DOUBLE_EQ(GetMarkerUsedWidth(0), 10);

    ItemAt(index)->foldCode = DirRight;
    EXPECT_NEAR(GetMarkerUsedLength(0), 500, 1e-12);
    ItemAt(index)->foldCode = 0;

    // A piece parked right of the nesting window does not lengthen the marker.
    int parked = PlacePiece(MakePiece(Rect(0, 0, 10, 10)), 450, 0);
    UpdateItemBounds(parked, 0);
    m.NestingWindow = {0, 400, 0, 150, 1};
    EXPECT_DOUBLE_EQ(GetMarkerUsedLength(0), 460);
    EXPECT_NEAR(GetMarkerUsedLength(1), 120.3, 1e-12);
    EXPECT_EQ(m.Pieces.locked, 0);
}

// The used length and width item by item, each item's extents with its notches and folds
// (skipping the items outside the nesting window when asked): what the scans must give.
namespace {
struct UsedReach {
    double length = 0.0, width = 0.0;
};
UsedReach UsedReachOfItems(int count, int skipOutside)
{
    UsedReach r;
    for (int i = 0; i < count; ++i) {
        if (skipOutside && GetItemOutsideSide(i) != 0)
            continue;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        GetItemExtentsWithNotches(i, &x0, &y0, &x1, &y1);
        r.length = std::max(r.length, x1);
        r.width = std::max(r.width, y1);
    }
    return r;
}
}  // namespace

// The used length and width are the farthest reach of any one item (GetItemExtentsWithNotches),
// whichever place in the table that item has; items beyond the window count only when asked.
TEST_F(MarkerGeometry, UsedLengthIsTheFarthestReachOfAnyItem)
{
    MarkerState& m = Marker();
    const std::int32_t folds[] = {0,          0,       0,           DirRight,     DirUp,
                                  DirRightUp, DirLeft, DirLeftDown, DirRightDown, -2};
    std::mt19937 rng(2718);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    // Rounds where no record has notches standing out, which the scan answers from the
    // items alone, and rounds where some have (records of earlier tests run in the same
    // process may have them too).
    const bool noneBefore = ProtrudingNotchRecords() == 0;
    int withoutNotches = 0, withNotches = 0;
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 40, 41, 64, 65, 130}) {
        for (int round = 0; round < 12; ++round) {
            ResetMarkerState();
            m.MarkerLength = 300;
            m.MarkerWidth = 150;
            for (int i = 0; i < n; ++i) {
                PieceRecord* piece = MakePiece(Rect(0, 0, 5 + 20 * u(rng), 5 + 10 * u(rng)));
                if (u(rng) < 0.3) {  // a U notch reaching 0.4 to 3.4 cm past its right side
                    laymortest::AddInternal(piece, NotchU, piece->points[1].x - 0.5, 2,
                                            piece->points[1].x + 3 * u(rng), 2, 0.8);
                    piece->offOutlineNotchCount = 1;
                }
                int index = PlacePiece(piece, 360 * u(rng), 150 * u(rng), u(rng) < 0.5 ? 0.0 : M_PI / 2);
                UpdateItemBounds(index, 0);
                ItemAt(index)->foldCode = folds[static_cast<std::size_t>(rng() % std::size(folds))];
            }
            m.NestingWindow = {20, 250, 10, 120, round % 2};
            ++(ProtrudingNotchRecords() == 0 ? withoutNotches : withNotches);
            for (int skip : {0, 1}) {
                const UsedReach fresh = UsedReachOfItems(n, skip);
                EXPECT_DOUBLE_EQ(GetMarkerUsedLength(skip), fresh.length) << n << " items, round " << round;
                EXPECT_DOUBLE_EQ(GetMarkerUsedWidth(skip), fresh.width) << n << " items, round " << round;
            }
            EXPECT_EQ(m.Pieces.locked, 0);
        }
    }
    if (noneBefore) {
        EXPECT_GT(withoutNotches, 10);
    }
    EXPECT_GT(withNotches, 10);
}

// The scans read the items' entries, which the items' own stores keep: whatever way an item
// in the table is written (a field, a whole item, copies, swaps, a fill, a put back), the
// entries say what the items hold and the used length is the farthest reach; when the
// table's storage is another than the entries echo (replaced under them), they are made
// anew from it before a scan.
TEST_F(MarkerGeometry, ScanEntriesFollowEveryWayTheItemsAreWritten)
{
    MarkerState& m = Marker();
    m.MarkerLength = 400;
    m.MarkerWidth = 150;
    for (int i = 0; i < 4; ++i)
        UpdateItemBounds(PlacePiece(MakePiece(Rect(0, 0, 10 + i, 10)), 30.0 * i, 0), 0);
    std::vector<PlacedItem>& items = m.Items.items;
    const auto expectFarthest = [&](const char* after) {
        laymortest::ExpectScanEntriesMatchItems();
        EXPECT_DOUBLE_EQ(GetMarkerUsedLength(0), UsedReachOfItems(m.Items.count, 0).length) << after;
        EXPECT_DOUBLE_EQ(GetMarkerUsedWidth(0), UsedReachOfItems(m.Items.count, 0).width) << after;
    };
    expectFarthest("placing");
    items[1].maxX = 250;
    items[2].maxY += 40;
    expectFarthest("a field");
    items[0] = items[3];
    items[3].foldCode = DirUp;
    expectFarthest("a whole item");
    std::swap(items[0], items[1]);
    expectFarthest("a swap");
    std::vector<PlacedItem> kept(items.begin(), items.begin() + m.Items.count);
    std::fill(items.begin(), items.begin() + m.Items.count, PlacedItem{});
    expectFarthest("a fill");
    std::copy(kept.begin(), kept.end(), items.begin());
    expectFarthest("a put back");
    PlacedItem& last = items[static_cast<std::size_t>(m.Items.count - 1)];
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    GetPieceBounds(last.piece, &x0, &y0, &x1, &y1);
    SetItemBounds(last, x0 + 300, y0, x1 + 300, y1);
    expectFarthest("new bounds");

    // The storage replaced: what is then stored into the old one reaches no entry the scans
    // use.
    std::vector<PlacedItem> other(items.size());
    std::copy(items.begin(), items.begin() + m.Items.count, other.begin());
    other[0].maxX = 390;
    items.swap(other);
    other[1].maxX = 1000;
    EXPECT_DOUBLE_EQ(GetMarkerUsedLength(0), 390);
    laymortest::ExpectScanEntriesMatchItems();
    items[2].maxX = 395;
    EXPECT_DOUBLE_EQ(GetMarkerUsedLength(0), 395);
}

// While some record has notches standing out, the scans note beside each item a piece they
// found without; whatever then happens to the pieces under the items (counts set and
// cleared, an item turned to another record, a record freed and another made at its
// address, items copied, moved and removed, an item kept aside and put back later, work
// records taking copies of pieces) the used length and width stay the farthest reach of
// any item, as GetItemExtentsWithNotches gives it afresh.
TEST_F(MarkerGeometry, UsedLengthFollowsPiecesChangingUnderTheItemsNotes)
{
    MarkerState& m = Marker();
    m.MarkerLength = 400;
    m.MarkerWidth = 150;
    // Outside the table, so its notches count for no item but keep the scans reading.
    PieceRecord outsider;
    outsider.offOutlineNotchCount = 1;
    ASSERT_NE(ProtrudingNotchRecords(), 0);

    std::mt19937 rng(90210);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    // A record 5 to 25 cm long whose U notch reaches 1 to 4 cm past its right and top
    // sides; the notches stand out only while its count says so.
    auto outline = [&](PieceRecord* r) {
        InitPieceRecord(r, 4);
        const std::vector<InterfacePoint> corners = Rect(0, 0, 5 + 20 * u(rng), 5 + 10 * u(rng));
        for (std::size_t k = 0; k < corners.size(); ++k)
            r->points[k] = corners[k];
        UpdatePieceGeometry(r);
    };
    auto addNotches = [&](PieceRecord* r) {
        const double w = r->points[1].x, h = r->points[2].y;
        laymortest::AddInternal(r, NotchU, w - 0.5, 2, w + 1 + 3 * u(rng), 2, 0.8);
        laymortest::AddInternal(r, NotchU, 2, h - 0.5, 2, h + 1 + 3 * u(rng), 0.8);
    };
    auto shape = [&](PieceRecord* r, int count) {
        outline(r);
        addNotches(r);
        r->offOutlineNotchCount = count;
    };
    // Outlines with a count of their own, for records made as copies of them (no blocks).
    PieceRecord plainModel, notchedModel;
    outline(&plainModel);
    outline(&notchedModel);
    notchedModel.offOutlineNotchCount = 1;
    constexpr int kRecords = 10;
    for (int k = 0; k < kRecords; ++k) {
        PieceRecord* r = NewPieceRecord();
        shape(r, k % 3 == 0);
        ASSERT_TRUE(AppendPiece(r));
    }
    auto record = [&](std::size_t k) { return m.Pieces.handles[k]; };
    auto place = [&](PieceRecord* piece) {
        PlacedItem item;
        item.piece = piece;
        item.transform.dx = 360 * u(rng);
        item.transform.dy = 140 * u(rng);
        item.transform.angle = u(rng) < 0.5 ? 0.0 : M_PI / 2;
        const int index = AppendPlacedItem(item);
        UpdateItemBounds(index, 0);
        return index;
    };
    for (int i = 0; i < 30; ++i)
        place(record(rng() % kRecords));
    auto itemAt = [&](int i) -> PlacedItem& { return m.Items.items[static_cast<std::size_t>(i)]; };
    auto anyItem = [&] { return static_cast<int>(rng() % static_cast<unsigned>(m.Items.count)); };
    // A record's bounds changed under its items: the items' bounds follow.
    auto rebound = [&](const PieceRecord* r) {
        for (int i = 0; i < m.Items.count; ++i)
            if (itemAt(i).piece == r)
                UpdateItemBounds(i, 0);
    };

    // An item kept aside, as an undo step keeps one, to be put back some edits later.
    PlacedItem aside = itemAt(0);
    int edits[12] = {};
    for (int step = 0; step < 1800; ++step) {
        const std::size_t k = rng() % kRecords;
        PieceRecord* r = record(k);
        const int edit = static_cast<int>(rng() % std::size(edits));
        ++edits[edit];
        switch (edit) {
        case 0:  // a count set or cleared after the scans
            r->offOutlineNotchCount = static_cast<int>(rng() % 3);
            break;
        case 1:  // an item turned to another record, or to the one outside the table
            itemAt(anyItem()).piece = rng() % 4 == 0 ? &outsider : record(rng() % kRecords);
            break;
        case 2: {  // a record freed and another made where it lay, by construction or copy
            const bool notched = rng() % 2 == 0;
            FreePieceRecordData(r, 1);
            r->~PieceRecord();
            if (rng() % 2 == 0) {
                ::new (static_cast<void*>(r)) PieceRecord();
                shape(r, notched);
            } else {  // the count comes with the copy, not set after it
                ::new (static_cast<void*>(r)) PieceRecord(notched ? notchedModel : plainModel);
                addNotches(r);
            }
            rebound(r);
            break;
        }
        case 3: {  // a record freed to the pool and the next one taken from it
            PieceRecord* freed = r;
            FreePieceRecord(freed, 1);
            PieceRecord* next = NewPieceRecord();
            shape(next, rng() % 2 == 0);
            m.Pieces.handles[k] = next;
            for (int i = 0; i < m.Items.count; ++i)
                if (itemAt(i).piece == r)
                    itemAt(i).piece = next;
            if (aside.piece == r)
                aside.piece = next;
            rebound(next);
            break;
        }
        case 4:  // an item copied over another
            itemAt(anyItem()) = itemAt(anyItem());
            break;
        case 5:  // an item copied to the end of the table
            if (m.Items.count < 60)
                AppendPlacedItem(itemAt(anyItem()));
            break;
        case 6:  // an item removed: those after it move up
            if (m.Items.count > 10)
                RemovePlacedItem(anyItem(), 0);
            break;
        case 7:  // a new item for a record
            if (m.Items.count < 60)
                place(rng() % 8 == 0 ? &outsider : r);
            break;
        case 8: {  // an item's placed outline copied into a work record, which an item may take
            ScratchPiece work;
            ASSERT_NE(work.get(), nullptr);
            GetPlacedOutline(work.get(), anyItem(), 0);
            if (rng() % 4 == 0)
                itemAt(anyItem()).piece = work.get();
            if (rng() % 2 == 0)
                work.get()->offOutlineNotchCount = static_cast<int>(rng() % 2);
            break;
        }
        case 9:  // several counts turned from 0 at once: up to as many as the scans keep, or more
            for (std::size_t n = 1 + rng() % 6, j = 0; j < n; ++j) {
                PieceRecord* turning = record((k + j) % kRecords);
                turning->offOutlineNotchCount = 0;
                turning->offOutlineNotchCount = 1 + static_cast<int>(rng() % 2);
                if (rng() % 2 == 0)
                    turning->offOutlineNotchCount = 0;
            }
            break;
        case 10:  // the item kept aside put back over another, and another kept
            itemAt(anyItem()) = aside;
            aside = itemAt(anyItem());
            break;
        default: {  // a fold or none; the nesting window on or off
            const std::int32_t folds[] = {0, 0, DirRight, DirUp, DirLeftDown, -2};
            itemAt(anyItem()).foldCode = folds[rng() % std::size(folds)];
            m.NestingWindow = {20, 300, 10, 120, static_cast<std::int32_t>(rng() % 2)};
            break;
        }
        }
        ASSERT_NE(ProtrudingNotchRecords(), 0);
        // A note the scans would take is never wrong, whatever happened since it was made:
        // one of this epoch, or of an epoch a few turns back but for the records that turned.
        const void* turned[ProtrudingNotchCount::kTurnsKept] = {};
        std::uint64_t now = 0;
        const int turns = m.Items.plainEpoch == ProtrudingNotchEpoch()
                              ? 0
                              : ProtrudingNotchCount::TurnedSince(m.Items.plainEpoch, turned, &now);
        for (int i = 0; i < m.Items.count; ++i) {
            const PlacedItem& item = itemAt(i);
            const void** turnedEnd = turned + std::max(turns, 0);
            const bool turnedSince =
                item.piece != nullptr &&
                std::find(turned, turnedEnd, &item.piece->offOutlineNotchCount) != turnedEnd;
            const bool taken = turns >= 0 && !turnedSince && i < m.Items.plainCount &&
                               m.Items.plainPieces[static_cast<std::size_t>(i)] == item.piece;
            ASSERT_FALSE(taken && item.piece != nullptr && item.piece->offOutlineNotchCount != 0)
                << "step " << step << ", edit " << edit;
        }
        for (int skip : {0, 1}) {
            const UsedReach fresh = UsedReachOfItems(m.Items.count, skip);
            // Twice each: the second scan goes by the notes the first left.
            for (int again = 0; again < 2; ++again) {
                ASSERT_DOUBLE_EQ(GetMarkerUsedLength(skip), fresh.length)
                    << "step " << step << ", edit " << edit;
                ASSERT_DOUBLE_EQ(GetMarkerUsedWidth(skip), fresh.width)
                    << "step " << step << ", edit " << edit;
            }
        }
    }
    for (int edit : edits)
        EXPECT_GT(edit, 100);
}

// A cut chain's length is the sum, edge after edge in the chain's order, of the distances
// of the outline points it passes, across point 0 either way and from starts beyond the
// outline's count.
TEST_F(MarkerGeometry, CutLengthSumsTheChainsEdgesInOrder)
{
    std::mt19937 rng(3);
    PieceRecord* poly = MakePiece(RandomOutline(rng, 37, 1, 2, 9));
    const int n = poly->pointCount;
    struct Case {
        std::int32_t start, count;
    } const cases[] = {{0, 36}, {30, 20}, {~5, 12}, {~0, 37}, {40, 3}, {-3, 5}, {~40, 50}, {36, 1}};
    CutSegment chain[std::size(cases)];
    double whole = 0.0;
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        chain[c] = {cases[c].start, cases[c].count, 0, c + 1 < std::size(cases) ? &chain[c + 1] : nullptr};
        const bool backward = cases[c].start < 0;
        int i = ((backward ? ~cases[c].start : cases[c].start) % n + n) % n;
        double expected = 0.0;
        for (int k = 0; k < cases[c].count; ++k) {
            const int j = backward ? (i + n - 1) % n : (i + 1) % n;
            expected += OutlinePointDistance(poly, i, j);
            whole += OutlinePointDistance(poly, i, j);
            i = j;
        }
        CutSegment one = chain[c];
        one.next = nullptr;
        EXPECT_EQ(GetCutLength(poly, &one), expected) << c;
    }
    EXPECT_EQ(GetCutLength(poly, chain), whole);
    FreePieceRecord(poly, 1);
}

TEST_F(MarkerGeometry, ExtentsByRotationCutLengthAndScaling)
{
    PieceRecord* piece = MakePiece(Rect(0, 0, 10, 4));
    piece->rotationAllowance = 3;
    EXPECT_EQ(GetMinLengthExtent(piece), 4);
    EXPECT_EQ(GetMaxLengthExtent(piece), 10);
    piece->rotationAllowance = 1;
    EXPECT_EQ(GetMinLengthExtent(piece), 10);
    EXPECT_EQ(GetMaxLengthExtent(piece), 10);
    EXPECT_EQ(GetMinWidthExtent(piece), 4);

    Outline ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back({static_cast<double>(i * i), 0.5 * i});
    PieceRecord* poly = MakePiece(ten);
    CutSegment back{~3, 2, 0, nullptr};
    double expected = OutlinePointDistance(poly, 3, 2) + OutlinePointDistance(poly, 2, 1);
    EXPECT_NEAR(GetCutLength(poly, &back), expected, 1e-12);
    CutSegment whole{0, 0, 0, nullptr};
    EXPECT_NEAR(GetCutLength(poly, &whole), poly->perimeter, 1e-12);

    // Scaling by 2 % about the centre: area by 1.0404, perimeter by 1.02, sizes kept.
    PieceRecord* scaled = MakePiece(Rect(0, 0, 10, 10));
    PieceRecord* hole = MakePiece(Rect(6, 6, 8, 8));
    scaled->holes = new HoleBlock{hole};
    scaled->holeCount = 1;
    UpdatePieceGeometry(scaled);
    scaled->internals = new InternalBlock(2);
    (*scaled->internals)[0] = {};
    (*scaled->internals)[0].kind = InternalButton;
    (*scaled->internals)[0].x = 9;
    (*scaled->internals)[0].x2 = 0.8;
    (*scaled->internals)[1].kind = InternalCircle;
    (*scaled->internals)[1].size = 1.5;
    scaled->internalCount = 2;
    double area = scaled->area, perimeter = scaled->perimeter;
    ScalePieceRecord(scaled, 1.02, 1.02, 1, 1);
    EXPECT_NEAR(scaled->area, area * 1.0404, 1e-9);
    EXPECT_NEAR(scaled->perimeter, perimeter * 1.02, 1e-9);
    EXPECT_NEAR((*scaled->internals)[0].x, 5 + 4 * 1.02, 1e-12);
    EXPECT_EQ((*scaled->internals)[0].x2, 0.8);
    EXPECT_EQ((*scaled->internals)[1].size, 1.5);
    EXPECT_NEAR(hole->points[0].x, 5 + 1 * 1.02, 1e-12);
    FreePieceRecord(piece, 1);
    FreePieceRecord(poly, 1);
    FreePieceRecord(scaled, 1);
}

TEST_F(MarkerGeometry, LineIntervalsAreTheHullOfTheCrossings)
{
    // An L crossed through both arms at y = 2, and a line along its bottom edge.
    int index = PlacePiece(MakePiece({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}), 0, 0);
    UpdateItemBounds(index, 0);
    Interval span;
    EXPECT_EQ(GetItemLineInterval(&span, 2, -5, 20, index, 0), 2);
    EXPECT_EQ(span.lo, 0);
    EXPECT_EQ(span.hi, 10);
    EXPECT_EQ(GetItemLineInterval(&span, 7, -5, 20, index, 0), 2);
    EXPECT_EQ(span.hi, 4);
    EXPECT_EQ(GetItemLineInterval(&span, 0, -5, 20, index, 0), 2);
    EXPECT_EQ(span.lo, 0);
    EXPECT_EQ(span.hi, 10);
    EXPECT_EQ(GetItemLineInterval(&span, 12, -5, 20, index, 0), 0);

    // A corner square of 10 on a 10 by 10 rectangle's centre covers 25 either way.
    int square = PlacePiece(MakePiece(Rect(0, 0, 10, 10)), 105, 105);
    UpdateItemBounds(square, 0);
    EXPECT_NEAR(GetItemAreaInRect(square, 100, 100, 110, 110, 0), 25, 1e-9);
    EXPECT_NEAR(GetItemAreaInRect(square, 100, 100, 110, 110, 1), 25, 1e-9);
    Marker().MarkerLength = 300;
    Marker().MarkerWidth = 300;
    EXPECT_NEAR(GetFreeAreaInRect(200, 200, 210, 220), 200, 1e-9);
    EXPECT_EQ(GetNeighbourhoodDensity(-1, 1, 0, 0, 1, 1), 0);  // nothing selected

    // Items wholly beyond an active nesting window are left out of the sums; an item the
    // window's edge touches is not.
    EXPECT_NEAR(SumItemAreaInRect(-1, 100, 100, 110, 110, 1), 25, 1e-9);
    Marker().NestingWindow = {0, 104, 0, 300, 1};
    EXPECT_EQ(GetItemOutsideSide(square), 3);
    EXPECT_EQ(SumItemAreaInRect(-1, 100, 100, 110, 110, 1), 0);
    Marker().NestingWindow.x1 = 105;
    EXPECT_NEAR(SumItemAreaInRect(-1, 100, 100, 110, 110, 0), 25, 1e-9);
    Marker().NestingWindow = {0, 300, 116, 300, 1};
    EXPECT_EQ(SumItemAreaInRect(-1, 100, 100, 110, 110, 1), 0);
    Marker().NestingWindow.active = 0;
    EXPECT_NEAR(SumItemAreaInRect(-1, 100, 100, 110, 110, 1), 25, 1e-9);
}

namespace {

// The neighbourhood density read cell by cell, as the rating is defined.
double DensityCellByCell(int index, double angle, int grid, int boxMode)
{
    const PlacedItem* item = ItemAt(index);
    double x0 = item->minX, y0 = item->minY, x1 = item->maxX, y1 = item->maxY;
    const double c = std::cos(angle), s = std::sin(angle);
    auto push = [](double& lo, double& hi, double d) {
        const double w = hi - lo;
        if (d > 0.001) {
            lo += 0.2 * w;
            hi += 0.4 * w;
        } else if (d < -0.001) {
            lo -= 0.4 * w;
            hi -= 0.2 * w;
        }
    };
    push(x0, x1, c);
    push(y0, y1, s);
    double wx0, wy0, wx1, wy1;
    GetWorkingArea(&wx0, &wy0, &wx1, &wy1);
    const double cw = (x1 - x0) / grid, ch = (y1 - y0) / grid;
    const int leadCol = c > 0 ? grid - 1 : 0, leadRow = s > 0 ? grid - 1 : 0;
    double occupied = 0;
    int counted = 0;
    for (int row = 0; row < grid; ++row)
        for (int col = 0; col < grid; ++col) {
            const double cx0 = x0 + col * cw, cy0 = y0 + row * ch;
            double area;
            if (grid == 1 || (col == leadCol && row == leadRow)) {
                area = SumItemAreaInRect(-1, cx0, cy0, cx0 + cw, cy0 + ch, boxMode);
            } else {
                area = SumItemAreaInRect(1, cx0, cy0, cx0 + cw, cy0 + ch, boxMode);
                if (area < 0.001)
                    continue;
                area += SumItemAreaInRect(0, cx0, cy0, cx0 + cw, cy0 + ch, boxMode);
            }
            ++counted;
            if (area > 0.001) {
                if (col == 0 && x0 < wx0)
                    area += (wx0 - x0) * ch;
                if (row == 0 && y0 < wy0)
                    area += (wy0 - y0) * cw;
                if (row == grid - 1 && y1 > wy1)
                    area += cw * (y1 - wy1);
            }
            occupied += area;
        }
    return counted == 0 ? 0 : occupied / (counted * cw * ch);
}

}  // namespace

TEST_F(MarkerGeometry, NeighbourhoodDensityOnFineGridsMatchesItsCells)
{
    // A trial piece among neighbours by the window's bottom edge, rated while nesting runs
    // on grids up to cells below the threshold (where only the leading cell counts).
    laymortest::SetSheet(400, 150, 1);
    Marker().NestingBusyState = 1;
    for (auto [x, y, w, h] :
         {std::array<double, 4>{0, 0, 30, 62}, {0, 63, 40, 20}, {31, 0, 12, 9}, {45, 3, 7, 30}})
        UpdateItemBounds(PlacePiece(MakePiece(Rect(0, 0, w, h)), x, y), 0);
    const int trial = PlacePiece(MakePiece({{0, 0}, {28, 0}, {26, 20}, {14, 8}, {0, 24}}), 44, 1);
    UpdateItemBounds(trial, 0);
    ItemAt(trial)->flags |= ItemSelected;
    const double kPi = 3.14159265358979323846;
    for (double angle : {-0.95 * kPi, 0.96 * kPi, -0.5 * kPi, 0.0, 0.3 * kPi})
        for (int grid : {1, 2, 3, 7, 40, 160, 700})
            for (int boxMode : {1, 0}) {
                if (!boxMode && grid > 160)
                    continue;
                SCOPED_TRACE(testing::Message()
                             << "angle " << angle << " grid " << grid << " box " << boxMode);
                const double expected = DensityCellByCell(trial, angle, grid, boxMode);
                EXPECT_NEAR(GetNeighbourhoodDensity(trial, 1, 1, angle, grid, boxMode), expected, 1e-9);
            }
    Marker().NestingBusyState = 0;
}

TEST_F(MarkerGeometry, NeighbourhoodDensityOfAFirstPieceOnItsAreaGridIsARatio)
{
    // The first piece of a run rated by its outline on a grid of its area in cells: cells
    // close to the tolerance in size must not count many times their own area.
    laymortest::SetSheet(151, 150, 1);
    Marker().NestingBusyState = 1;
    const double kPi = 3.14159265358979323846;
    for (auto [x, y] : {std::array<double, 2>{0, 0}, {0, 88}, {60, 40}}) {
        PieceRecord* shape =
            MakePiece({{0, 0}, {0, 60}, {8, 62}, {14, 58}, {22, 61}, {26, 48}, {24, 40}, {28, 30}, {28, 0}});
        const int grid = static_cast<int>(std::fabs(shape->area));
        const int index = PlacePiece(shape, x, y);
        UpdateItemBounds(index, 0);
        ItemAt(index)->flags |= ItemSelected;
        for (double angle : {-0.81 * kPi, 0.8 * kPi, -0.95 * kPi}) {
            SCOPED_TRACE(testing::Message() << "at " << x << ", " << y << " angle " << angle);
            const double d = GetNeighbourhoodDensity(index, 1, 1, angle, grid, 0);
            EXPECT_GE(d, 0.0);
            EXPECT_LE(d, 1.0);
        }
        // Out of the window, out of the next sums.
        ItemAt(index)->flags &= ~ItemSelected;
        ItemAt(index)->transform.dx += 5000;
        UpdateItemBounds(index, 0);
    }
    Marker().NestingBusyState = 0;
}

TEST_F(MarkerGeometry, TheTableLockNestsAndCutChainsCopyApart)
{
    PieceRecord* a = MakePiece(Rect(0, 0, 1, 1));
    AppendPiece(a);
    EXPECT_EQ(LockAllPieces(), 0);
    PieceRecord* b = MakePiece(Rect(0, 0, 1, 1));
    PieceRecord* c = MakePiece(Rect(0, 0, 1, 1));
    AppendPiece(b);
    AppendPiece(c);
    EXPECT_EQ(Marker().Pieces.lockedPointers[1], nullptr);
    EXPECT_EQ(LockAllPieces(), 1);
    EXPECT_EQ(Marker().Pieces.lockedPointers[2], c);
    UnlockAllPieces();
    AppendPiece(a);
    EXPECT_EQ(FindPieceIndex(a), 3);
    Marker().Pieces.count = 3;  // the second handle of a is not the table's to free

    CutSegment first{0, 1, 0, new CutSegment{1, 1, 0, new CutSegment{2, 1, 0, nullptr}}};
    CutSegment copy = first;
    std::vector<CutSegment*> handles;
    EXPECT_EQ(DuplicateCutChain(&copy, &handles), 2);
    ASSERT_EQ(handles.size(), 3u);
    EXPECT_EQ(handles[2], nullptr);
    EXPECT_NE(copy.next, first.next);
    EXPECT_NE(copy.next->next, first.next->next);
    FreeCutChain(&copy);
    EXPECT_EQ(copy.next, nullptr);
    EXPECT_EQ(first.next->next->start, 2);

    struct Case {
        int start, reversed;
    } cases[] = {{3, ~7}, {~3, 7}, {0, ~0}};
    for (const Case& k : cases) {
        CutSegment s{k.start, 1, 0, nullptr};
        ReverseCutChain(&s, 10);
        EXPECT_EQ(s.start, k.reversed) << k.start;
    }
    first.tool = -1;
    SetCutChainTool(&first, 4);
    EXPECT_EQ(first.tool, -1);
    EXPECT_EQ(first.next->tool, 4);
    FreeCutChain(&first);

    // A net outline is dropped from a copy of a piece of one point.
    PieceRecord* one = MakePiece({{1, 1}});
    one->netOutline = MakePiece(Rect(0, 0, 1, 1));
    PieceRecord* dup = DuplicatePieceRecord(one, 1, 1, 1, 1, 0);
    EXPECT_EQ(dup->netOutline, nullptr);
    FreePieceRecord(dup, 1);
    FreePieceRecord(one, 1);
}
