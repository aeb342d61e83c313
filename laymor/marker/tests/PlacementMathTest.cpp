/*
 * Checks the geometry that carries outlines between a piece's own coordinates and the marker,
 * turns arcs into chords and keeps notches on the outline. A PlacementTransform passes through a
 * forward call, which may update its mirror axis, and then through the inverse, which must restore
 * the points. The arc tests go from a single arc to whole pieces, where inserting points also
 * shifts section indices and notch positions. Flattening tolerance and default notch depth are
 * shared marker state, so tests that depend on particular values set them before the calls.
 * Records made within a test are freed there as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "laymor/marker/ArcFlattening.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/NotchKeeping.h"
#include "laymor/marker/Placement.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;
using laymortest::MakePiece;

namespace {

class PlacementMath : public laymortest::MarkerTest {};

// Runs the cases through three equivalent forms: separate coordinate arrays, an array of points,
// and arrays with a sine and cosine worked out by the caller. With resetAxis the forward call
// replaces mirrorY by the middle of the outline, so the inverse must be given the same transform
// object, not a copy made earlier.
TEST_F(PlacementMath, PlacementThenInverseIsTheIdentity)
{
    // The angles include negative ones and 7.0, which is more than a full turn. Some cases ask for
    // a new axis without a flip, which must not disturb the round trip.
    struct Case {
        double dx, dy, mirrorY, angle;
        int flipped, resetAxis;
    } cases[] = {
        {0, 0, 0, 0, 0, 0},     {3, 4, 0, 0, 0, 0},       {-12.5, 7, 0, 1.1, 0, 0},
        {5, -3, 10, 0.4, 1, 0}, {5, -3, 10, 0.4, 1, 1},   {100, 40, -2, M_PI, 1, 1},
        {0, 0, 0, -2.7, 1, 1},  {1e4, 2e3, 5, 7.0, 0, 1}, {-8, 9, 3, -M_PI / 2, 1, 0},
    };
    const std::vector<InterfacePoint> shape = {{0, 0}, {10, 0}, {10, 4}, {3, 7.5}, {-2, 1}};
    for (const Case& c : cases) {
        for (int form = 0; form < 3; ++form) {
            PlacementTransform t;
            t.dx = c.dx;
            t.dy = c.dy;
            t.mirrorY = c.mirrorY;
            t.angle = c.angle;
            t.flipped = c.flipped;
            std::vector<InterfacePoint> points = shape;
            std::vector<double> xs, ys;
            for (const InterfacePoint& p : shape) {
                xs.push_back(p.x);
                ys.push_back(p.y);
            }
            const int n = static_cast<int>(shape.size());
            if (form == 0) {
                ApplyPlacement(xs.data(), ys.data(), n, &t, c.resetAxis);
                ApplyInversePlacement(xs.data(), ys.data(), n, &t);
            } else if (form == 1) {
                ApplyPlacementToPoints(points.data(), n, &t, c.resetAxis);
                ApplyInversePlacementToPoints(points.data(), n, &t);
            } else {
                // Both values must belong to t.angle, since this form gets them from the caller.
                const double s = std::sin(t.angle), co = std::cos(t.angle);
                ApplyPlacementSinCos(xs.data(), ys.data(), n, &t, s, co, c.resetAxis);
                ApplyInversePlacementSinCos(xs.data(), ys.data(), n, &t, s, co);
            }
            for (int i = 0; i < n; ++i) {
                const double x =
                    form == 1 ? points[static_cast<std::size_t>(i)].x : xs[static_cast<std::size_t>(i)];
                const double y =
                    form == 1 ? points[static_cast<std::size_t>(i)].y : ys[static_cast<std::size_t>(i)];
                EXPECT_NEAR(x, shape[static_cast<std::size_t>(i)].x, 1e-9)
                    << "form " << form << " angle " << c.angle;
                EXPECT_NEAR(y, shape[static_cast<std::size_t>(i)].y, 1e-9)
                    << "form " << form << " angle " << c.angle;
            }
            if (c.resetAxis && c.flipped) {
                // Mirrored about its own middle: the mapped piece keeps its y range.
                ApplyPlacement(xs.data(), ys.data(), n, &t, 1);
                PlacementTransform plain = t;
                plain.flipped = 0;
                std::vector<double> px, py;
                for (const InterfacePoint& p : shape) {
                    px.push_back(p.x);
                    py.push_back(p.y);
                }
                ApplyPlacement(px.data(), py.data(), n, &plain, 0);
                EXPECT_NEAR(*std::min_element(ys.begin(), ys.end()), *std::min_element(py.begin(), py.end()),
                            1e-9);
                EXPECT_NEAR(*std::max_element(ys.begin(), ys.end()), *std::max_element(py.begin(), py.end()),
                            1e-9);
            }
        }
    }
}

// A null transform counts as no movement in both directions.
TEST_F(PlacementMath, NullTransformsLeaveArraysAlone)
{
    double x = 2, y = 3;
    ApplyPlacement(&x, &y, 1, nullptr, 1);
    ApplyInversePlacement(&x, &y, 1, nullptr);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 3);
}

TEST_F(PlacementMath, WholeRecordsNormaliseTheAngleAndKeepOpenContoursInOrder)
{
    PieceRecord* piece = MakePiece(laymortest::Rect(0, 0, 4, 2));
    PlacementTransform t;
    t.angle = 7.0;
    // The angle is written back to the caller's transform within one turn: 7.0 - 2 pi is about
    // 0.717.
    TransformPieceRecord(piece, &t, 0);
    EXPECT_NEAR(t.angle, 7.0 - 2 * M_PI, 1e-12);
    FreePieceRecord(piece, 1);

    PieceRecord* open = MakePiece({{0, 0}, {1, 1}, {2, 0}, {3, 5}});
    open->isOpen = 1;
    PlacementTransform m;
    m.flipped = 1;
    // The last argument asks for a new mirror axis, the middle of the y range 0 to 5. Each y
    // becomes 5 - y, while the points keep their order, as the unchanged x values 0 to 3 show.
    TransformPieceRecord(open, &m, 1);
    EXPECT_EQ(m.mirrorY, 2.5);
    const double wantY[] = {5, 4, 5, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(open->points[static_cast<std::size_t>(i)].x, i);
        EXPECT_EQ(open->points[static_cast<std::size_t>(i)].y, wantY[i]);
    }
    // The extreme indices have to follow the mirrored heights. Points 0 and 2 now share the
    // greatest height of 5, and the first of them is recorded.
    EXPECT_EQ(open->minYIndex, 3);
    EXPECT_EQ(open->maxYIndex, 0);
    FreePieceRecord(open, 1);
}

// Positive angles turn counterclockwise. A point almost at the origin is returned unchanged.
TEST_F(PlacementMath, RotatingAPointAboutTheOrigin)
{
    struct Case {
        double x, y, angle, wantX, wantY;
    } cases[] = {
        {1, 0, M_PI / 2, 0, 1},
        {-1, 0, M_PI / 2, 0, -1},
        {3, 4, M_PI, -3, -4},
        {0.0005, 0.0002, 1.0, 0.0005, 0.0002},  // closer than 0.001: not turned
    };
    for (const Case& c : cases) {
        double x = 0, y = 0;
        RotatePointAboutOrigin(c.x, c.y, c.angle, &x, &y);
        EXPECT_NEAR(x, c.wantX, 1e-12) << c.x << "," << c.y;
        EXPECT_NEAR(y, c.wantY, 1e-12) << c.x << "," << c.y;
    }
}

TEST_F(PlacementMath, FlattenArcChordCounts)
{
    // A chord may leave the arc by at most this much. For radius 10 that allows 2 * acos(1 - 0.02
    // / 10), about 0.1265 radians a step, and pi / 0.1265 = 24.8 rounds up to 25 steps or 26
    // points.
    Marker().FlatteningTolerance = 0.02;
    // At radius 100 the tolerance alone would ask for steps of about 2.3 degrees, but a step is
    // not made finer than 5. So 62 / 5 = 12.4 rounds up to 13 steps.
    const double turn62 = 62.0 * M_PI / 180.0;
    const double chord62 = 2 * 100 * std::sin(turn62 / 2);
    struct Case {
        double r;
        InterfacePoint s, e;
        int maxSteps, points;
    } cases[] = {
        {10, {0, 0}, {20, 0}, 2000, 26},        // semicircle: 25 tolerance steps
        {-10, {0, 0}, {20, 0}, 2000, 26},       // the other sense of turning
        {100, {0, 0}, {chord62, 0}, 2000, 14},  // 13 steps of the 5-degree floor
        {10, {0, 0}, {20, 0}, 7, 8},            // limited by the caller
        {10, {0, 0}, {20, 0}, 0, 2},            // but at least one step
        {4, {0, 0}, {20, 0}, 2000, 2},          // radius below half the chord: the chord
        {0, {0, 0}, {20, 0}, 2000, 2},
    };
    for (const Case& c : cases) {
        // Room for 40 is enough because the largest case writes 26 points. A smaller tolerance or
        // a higher limit on the steps may need longer arrays.
        double xs[40], ys[40];
        const int written = FlattenArc(c.r, c.s, c.e, xs, ys, c.maxSteps);
        ASSERT_EQ(written, c.points) << c.r << " " << c.maxSteps;
        EXPECT_EQ(xs[0], c.s.x);
        EXPECT_EQ(ys[0], c.s.y);
        EXPECT_NEAR(xs[written - 1], c.e.x, 1e-9);
        EXPECT_NEAR(ys[written - 1], c.e.y, 1e-9);
        if (written > 2) {
            // Every point lies on the circle, on the side the sign of the radius turns to.
            const double cx = (c.s.x + c.e.x) / 2;
            // Distance from the chord to the centre: 0 for the semicircles and about 85.7 for
            // radius 100. The max keeps a rounding error below zero from reaching the square root.
            const double h = std::sqrt(std::max(0.0, c.r * c.r - (c.e.x - c.s.x) * (c.e.x - c.s.x) / 4));
            // With a positive radius the centre lies below this left-to-right chord and the arc
            // bows upwards; a negative radius mirrors that.
            const double cy = c.r > 0 ? -h : h;
            for (int i = 0; i < written; ++i)
                EXPECT_NEAR(std::hypot(xs[i] - cx, ys[i] - cy), std::fabs(c.r), 1e-9) << i;
            EXPECT_EQ(ys[written / 2] > 0, c.r > 0) << c.r;
        }
    }
}

TEST_F(PlacementMath, ExpandingArcsRenumbersSectionsAndMovesNotches)
{
    Marker().FlatteningTolerance = 0.02;
    PieceRecord* source = MakePiece(laymortest::Rect(0, 0, 20, 20));
    source->internals = new InternalBlock;
    InternalObject notch;
    notch.kind = NotchV;
    notch.x = 10;  // on the top chord, midway
    notch.y = 20;
    notch.x2 = 10;
    notch.y2 = 19;
    source->internals->push_back(notch);
    source->internalCount = 1;
    // The top edge from (20,20) to (0,20) as a semicircle turning clockwise: it bows into
    // the square, down to y = 10.
    ArcSection arcs[] = {{2, 3, 10.0}};
    PieceRecord* dest = NewPieceRecord(kMaxOutlinePoints);
    ASSERT_EQ(ExpandPieceArcs(source, dest, arcs, 1, nullptr), 1);
    // The semicircle takes 25 steps, which puts 24 new points between its two ends. The end of the
    // section therefore moves from index 3 to 2 + 25 = 27.
    EXPECT_EQ(dest->pointCount, 4 + 24);
    EXPECT_EQ(arcs[0].from, 2);
    EXPECT_EQ(arcs[0].to, 27);
    const InternalObject& moved = (*dest->internals)[0];
    EXPECT_NEAR(moved.x, 10, 1e-6);
    // With an odd number of steps the middle of the arc falls on a chord and not on a point. That
    // chord lies about 0.02 above y = 10, within the margin used here.
    EXPECT_NEAR(moved.y, 10, 0.05);              // on the arc, not the chord
    EXPECT_NEAR(moved.y - moved.y2, 1.0, 1e-9);  // the notch kept its vector
    // The dest shares the internals block of the source (a shallow copy).
    dest->internals = nullptr;
    FreePieceRecord(dest, 1);
    FreePieceRecord(source, 1);
}

TEST_F(PlacementMath, ExpandingArcsNeverPassesTheOutlineLimit)
{
    Marker().FlatteningTolerance = 0.02;
    // 1990 points on a circle-like outline, every one the start of a semicircle arc.
    const int n = 1990;
    std::vector<InterfacePoint> outline;
    for (int i = 0; i < n; ++i)
        outline.push_back({std::cos(2 * M_PI * i / n) * 500, std::sin(2 * M_PI * i / n) * 500});
    PieceRecord* source = MakePiece(outline);
    std::vector<ArcSection> arcs;
    for (int i = 0; i < n; ++i)
        arcs.push_back({i, i + 1, -0.8});
    // Half the distance between neighbouring points is about 0.789, so a radius of 0.8 just
    // reaches and each arc would need several steps. The last section ends at n, one past the last
    // index, which stands for the closing edge back to point 0.
    PieceRecord* dest = NewPieceRecord(kMaxOutlinePoints);
    ASSERT_EQ(ExpandPieceArcs(source, dest, arcs.data(), n, nullptr), 1);
    EXPECT_LE(dest->pointCount, kMaxOutlinePoints);
    EXPECT_GT(dest->pointCount, n);  // the first arcs found room
    for (const ArcSection& a : arcs)
        EXPECT_LE(a.to, dest->pointCount);
    FreePieceRecord(dest, 1);
    FreePieceRecord(source, 1);
}

// The finished outline is turned round so that it starts at the anchor's position (20, 20), and
// the section indices are shifted by the same amount.
TEST_F(PlacementMath, ExpandingArcsRestartsAtTheAnchor)
{
    PieceRecord* source = MakePiece(laymortest::Rect(0, 0, 20, 20));
    ArcSection arcs[] = {{0, 1, 10.0}};
    PieceRecord* dest = NewPieceRecord(kMaxOutlinePoints);
    const ArcAnchor anchor{1, 20, 20};
    ASSERT_EQ(ExpandPieceArcs(source, dest, arcs, 1, &anchor), 1);
    EXPECT_EQ(dest->points[0].x, 20);
    EXPECT_EQ(dest->points[0].y, 20);
    const int d = dest->pointCount - 2;  // the anchor was the second to last point
    // The index is shifted without wrapping round: the arc started at 0, so moving the start by d
    // points leaves -d. A reader of the sections has to expect negative values.
    EXPECT_EQ(arcs[0].from, -d);
    FreePieceRecord(dest, 1);
    FreePieceRecord(source, 1);
}

// A notch is given by its foot (x, y) on the outline and its tip (tx, ty), followed by where both
// should end up.
struct NotchCase {
    const char* what;
    double x, y, tx, ty;
    double wantX, wantY, wantTx, wantTy;
};

// Foot and tip move by the same vector, so a notch keeps its length and direction. For the one
// beyond the corner, (13, -3) to (10, 0) is a shift of (-3, 3), which takes the tip from (13, -2)
// to (10, 1).
TEST_F(PlacementMath, SnappingNotchesOntoTheOutline)
{
    // Used only for a notch without length, whose tip is then set this far out along the edge's
    // normal: 10 + 1.5 = 11.5.
    Marker().DefaultNotchDepth = 1.5;
    const NotchCase cases[] = {
        {"on an edge with a length: kept", 5, 0, 5, 1, 5, 0, 5, 1},
        {"on a corner with a length: kept", 10, 10, 9, 9, 10, 10, 9, 9},
        {"2 cm outside an edge: moved with its tip", 5, -2, 5, -1, 5, 0, 5, 1},
        {"no length: the default depth on the normal", 10, 4, 10, 4, 10, 4, 11.5, 4},
        {"beyond a corner: on the corner", 13, -3, 13, -2, 10, 0, 10, 1},
    };
    for (const NotchCase& c : cases) {
        PieceRecord* piece = MakePiece(laymortest::Rect(0, 0, 10, 10));
        piece->internals = new InternalBlock;
        InternalObject notch;
        notch.kind = NotchT;
        notch.x = c.x;
        notch.y = c.y;
        notch.x2 = c.tx;
        notch.y2 = c.ty;
        piece->internals->push_back(notch);
        // Lies far outside the outline and would be pulled in if the snapping did not pass over
        // internals that are not notches.
        InternalObject button;
        button.kind = InternalButton;
        button.x = 50;
        piece->internals->push_back(button);
        piece->internalCount = 2;
        SnapNotchesToOutline(piece);
        const InternalObject& n = (*piece->internals)[0];
        EXPECT_NEAR(n.x, c.wantX, 1e-9) << c.what;
        EXPECT_NEAR(n.y, c.wantY, 1e-9) << c.what;
        EXPECT_NEAR(n.x2, c.wantTx, 1e-9) << c.what;
        EXPECT_NEAR(n.y2, c.wantTy, 1e-9) << c.what;
        EXPECT_EQ((*piece->internals)[1].x, 50) << "a button stays";
        FreePieceRecord(piece, 1);
    }
}

TEST_F(PlacementMath, NotchesAtAnArcsEndsStay)
{
    Marker().FlatteningTolerance = 0.02;
    PieceRecord* piece = MakePiece(laymortest::Rect(0, 0, 20, 20));
    double xs[40], ys[40];
    const int written = FlattenArc(10, {20, 20}, {0, 20}, xs, ys, 2000);
    std::vector<InterfacePoint> outline = {{0, 0}, {20, 0}};
    for (int i = 0; i < written; ++i)
        outline.push_back({xs[i], ys[i]});
    PieceRecord* arcPiece = MakePiece(outline);
    arcPiece->internals = new InternalBlock;
    // Both notches stand exactly on the ends shared by the arc and its chord, where there is
    // nothing to move, so their height must come back as exactly 20.
    for (double x : {20.0, 0.0}) {
        InternalObject notch;
        notch.kind = NotchI;
        notch.x = x;
        notch.y = 20;
        notch.x2 = x;
        notch.y2 = 21;
        arcPiece->internals->push_back(notch);
    }
    // The second index is the last point of the arc and not one past it; the arc starts at 2,
    // behind the two straight corners.
    MoveNotchesOntoArcPoints(arcPiece, 2, 2 + written - 1);
    for (const InternalObject& n : *arcPiece->internals)
        EXPECT_EQ(n.y, 20);
    FreePieceRecord(arcPiece, 1);
    FreePieceRecord(piece, 1);
}

}  // namespace
