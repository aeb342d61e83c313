// Slash and spread: the piece cut from a point of its top edge to a pivot on the bottom
// edge, opened about the pivot by the dart's width, and the dart built in the opening.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/DartSpread.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

class DartSpread : public PieceModelFixture {
protected:
    // 0 (0, 0), 1 (0, 10), 2 (5, 10), 3 (10, 10), 4 (10, 0): clockwise, the inside below the top.
    Celement* Square()
    {
        Sizes(1, 0);
        Celement* piece =
            PieceBuilder({{0, 0}, {0, 10}, {5, 10}, {10, 10}, {10, 0}}).AsNewPiece().Current().Add();
        return piece;
    }
};

struct SpreadCase {
    std::string name;
    double startWidth, endWidth;
    bool spread;
};

TEST_F(DartSpread, TheSidesTurnAboutThePivotByTheirWidths)
{
    const std::vector<SpreadCase> cases = {
        {"end side", 0, 2, true},
        {"both sides", 1, 1, true},
        {"wider than twice the distance counts as none", 25, 0, false},
        {"nothing to open", 0.0005, 0, false},
    };
    for (const SpreadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Celement* piece = Square();
        CContourPoint* p = piece->GetPointAt(2);
        CContourPoint* v = InsertPiecePoint(*piece, piece->GetPointAt(4), 5, 0);
        ASSERT_NE(v, nullptr);
        std::vector<double> before;
        for (int i = 0; i < 5; ++i)
            before.push_back(std::hypot(At(*piece->GetPointAt(i), 0).x - 5, At(*piece->GetPointAt(i), 0).y));
        const bool done = SpreadAtPoint(*piece, p, v, c.startWidth, c.endWidth, 10.0);
        if (!c.spread) {
            // A width past the diameter turns nothing but the point is still cut open.
            EXPECT_EQ(done, c.startWidth >= 0.001);
            continue;
        }
        ASSERT_TRUE(done);
        ASSERT_EQ(piece->GetPointCount(), 7);
        const Cpoint_type a = At(*piece->GetPointAt(2), 0), f = At(*piece->GetPointAt(3), 0);
        // The opening is the chord of both turns together.
        const double turn = std::asin(c.startWidth / 20) + std::asin(c.endWidth / 20);
        EXPECT_NEAR(std::hypot(a.x - f.x, a.y - f.y), 20 * std::sin(turn), 1e-9);
        // Every turned point keeps its distance from the pivot; the side without width stays.
        for (int i = 0; i < 6; ++i) {
            const Cpoint_type q = At(*piece->GetPointAt(i), 0);
            EXPECT_NEAR(std::hypot(q.x - 5, q.y), before[i < 3 ? i : i - 1], 1e-9) << i;
        }
        if (c.startWidth == 0) {
            EXPECT_NEAR(a.x, 5, 1e-12);
        }
    }
}

TEST_F(DartSpread, ADartIsBuiltInTheOpening)
{
    Celement* piece = Square();
    CSpreadDartValues values;
    Cmatper* dart = SpreadDartAtPoint(*piece, piece->GetPointAt(2), 0.0, 0.0, 6.0, 2.0, values);
    ASSERT_NE(dart, nullptr);
    // 0, 1, P, cap, the duplicate, the two turned corners, the pivot.
    ASSERT_EQ(piece->GetPointCount(), 8);
    const double a = 2 * std::asin(0.1);
    const Cpoint_type p = At(*piece->GetPointAt(2), 0), f = At(*piece->GetPointAt(4), 0);
    EXPECT_NEAR(f.x, 5 + 10 * std::sin(a), 1e-9);
    EXPECT_NEAR(f.y, 10 * std::cos(a), 1e-9);
    EXPECT_NEAR(At(*piece->GetPointAt(7), 0).x, 5, 1e-9);
    EXPECT_NEAR(At(*piece->GetPointAt(7), 0).y, 0, 1e-9);
    EXPECT_EQ(piece->GetPointAt(2)->GetFirstAttached(), dart);
    EXPECT_EQ(dart->FindEndPoint(*piece, *piece->GetPointAt(2)), piece->GetPointAt(4));
    double x = 0, y = 0;
    dart->GetPosition(x, y, 0, 0);
    const Cpoint_type m{(p.x + f.x) / 2, (p.y + f.y) / 2};
    EXPECT_NEAR(std::hypot(x - m.x, y - m.y), 6.0, 1e-9);
    EXPECT_NEAR(std::hypot(x - p.x, y - p.y), std::hypot(x - f.x, y - f.y), 1e-9);
    EXPECT_LT(y, m.y);
}

TEST_F(DartSpread, OnACurveTheAxisLeavesAlongTheCurvesNormal)
{
    Sizes(1, 0);
    // The top a curve through (1, 13), (4, 15) and (12, 14): at (4, 15) the chords to its
    // neighbours lean some degrees away from the curve's own direction.
    Celement* piece = PieceBuilder({{0, 0}, {0, 10}})
                          .Curve(1, 13)
                          .Curve(4, 15)
                          .Curve(12, 14)
                          .Through({{12, 10}, {12, 0}})
                          .AsNewPiece()
                          .Current()
                          .Add();
    piece->Recalc(-1, 1, 0);
    CContourPath* path = piece->GetSizePath(0);
    ASSERT_NE(path, nullptr);
    const Cpoint_type before = path->PointOnSegmentAtDistance(3, 1e-4, 0),
                      after = path->PointOnSegmentAtDistance(3, 1e-4, 1);
    const double tangent = std::atan2(after.y - before.y, after.x - before.x);
    const Cpoint_type p = At(*piece->GetPointAt(3), 0);
    CSpreadDartValues values;
    ASSERT_NE(SpreadDartAtPoint(*piece, piece->GetPointAt(3), 0.0, 0.0, 3.0, 0.5, values), nullptr);
    // The pivot: the new point on the bottom edge.
    const CContourPoint* pivot = nullptr;
    for (int i = 0; i < piece->GetPointCount(); ++i) {
        const Cpoint_type q = At(*piece->GetPointAt(i), 0);
        if (std::fabs(q.y) < 1e-9 && q.x > 1e-6 && q.x < 12 - 1e-6)
            pivot = piece->GetPointAt(i);
    }
    ASSERT_NE(pivot, nullptr);
    const Cpoint_type v = At(*pivot, 0);
    const double axis = std::atan2(v.y - p.y, v.x - p.x);
    EXPECT_NEAR(std::remainder(axis - tangent, 2 * std::numbers::pi), -std::numbers::pi / 2,
                0.5 * std::numbers::pi / 180);
}

TEST_F(DartSpread, AnAxisPointingOutOfThePieceBuildsNoDart)
{
    Celement* piece = Square();
    CSpreadDartValues values;
    // The far crossing of an outward axis is the cut point itself: only the pivot stays.
    EXPECT_EQ(SpreadDartAtPoint(*piece, piece->GetPointAt(2), 0.0, 0.0, -6.0, 2.0, values), nullptr);
    EXPECT_EQ(piece->GetPointCount(), 6);
    EXPECT_EQ(piece->GetPointAt(2)->GetFirstAttached(), nullptr);
}

TEST_F(DartSpread, ClosingASpreadDartGivesTheOutlineItsLengthsBack)
{
    Celement* piece = Square();
    CSpreadDartValues values;
    Cmatper* dart = SpreadDartAtPoint(*piece, piece->GetPointAt(2), 0.0, 0.0, 6.0, 2.0, values);
    ASSERT_NE(dart, nullptr);
    CContourPoint* s = piece->GetPointAt(2);
    CContourPoint* pivot = nullptr;
    CloseDart(*piece, s, dart, &pivot);
    ASSERT_NE(pivot, nullptr);
    // Cap and end point gone, one pivot more: 0, 1, S, two corners, the pivots.
    ASSERT_EQ(piece->GetPointCount(), 7);
    EXPECT_EQ(piece->GetPointAt(2), s);
    auto at = [&](int i) { return At(*piece->GetPointAt(i), 0); };
    auto len = [&](int i, int j) { return std::hypot(at(i).x - at(j).x, at(i).y - at(j).y); };
    // Each side turned back by half the opening: the square's edges come back.
    EXPECT_NEAR(len(0, 1), 10, 1e-9);
    EXPECT_NEAR(len(1, 2), 5, 1e-9);
    EXPECT_NEAR(len(2, 3), 5, 1e-9);
    EXPECT_NEAR(len(3, 4), 10, 1e-9);
    const Cpoint_type v = At(*pivot, 0);
    EXPECT_NEAR(v.x, 5, 1e-9);
    EXPECT_NEAR(v.y, 0, 1e-9);
    EXPECT_NEAR(std::hypot(at(2).x - v.x, at(2).y - v.y), 10, 1e-9);
}

TEST_F(DartSpread, ADartWithUnequalLegsIsTruedBeforeItCloses)
{
    Sizes(1, 0);
    Celement* piece =
        PieceBuilder({{0, 0}, {0, 10}, {4, 10}, {6, 10}, {10, 10}, {10, 0}}).AsNewPiece().Current().Add();
    // The dart point off the bisector x = 5 of its leg ends: its centre line would meet the
    // bottom at x = 6; trued first, it meets it at x = 5.
    Cmatper* dart = CreateDart(piece->GetPointAt(2), piece->GetPointAt(3), 1, 5.5, 5, piece, DartDrillNone,
                               0.0, 0.25, -1, "");
    ASSERT_NE(dart, nullptr);
    ASSERT_EQ(piece->GetPointCount(), 7);
    CContourPoint* s = piece->GetPointAt(2);
    CContourPoint* pivot = nullptr;
    CloseDart(*piece, s, dart, &pivot);
    ASSERT_NE(pivot, nullptr);
    EXPECT_NEAR(At(*pivot, 0).x, 5, 1e-9);
    EXPECT_NEAR(At(*pivot, 0).y, 0, 1e-9);
    // The middle point and the end point went, the pivot came.
    EXPECT_EQ(piece->GetPointCount(), 6);
    // Both sides turned by half the opening: S lies on the bisector above the pivot.
    EXPECT_NEAR(At(*s, 0).x, 5, 1e-9);
}

TEST_F(DartSpread, ADartWhoseOffsetRunsBackwardClosesAgainstTheNextPoint)
{
    Celement* piece = Square();
    CDartRecord r;
    r.x.SetAt(0, 7.5);
    r.y.SetAt(0, 5);
    r.pointOffset = -2;
    auto* dart = new Cmatper(r);
    CContourPoint* s = piece->GetPointAt(2);
    s->SetFirstAttached(dart);
    const CContourPoint* next = piece->GetPointAt(3);
    CContourPoint* pivot = nullptr;
    CloseDart(*piece, s, dart, &pivot);
    ASSERT_NE(pivot, nullptr);
    // The point after the start went, the pivot came; the two before the start stayed.
    EXPECT_EQ(piece->GetPointCount(), 5);
    for (int i = 0; i < piece->GetPointCount(); ++i)
        EXPECT_NE(piece->GetPointAt(i), next);
    EXPECT_EQ(piece->GetPointAt(2), s);
    EXPECT_EQ(s->GetFirstAttached(), dart);
}

struct OverlapCase {
    std::string name;
    int first, last;    // the run
    int point, offset;  // the dart: the point it hangs on and its offset
    bool removed;
};

TEST_F(DartSpread, ARowRemovesTheDartsThatOverlapItsRun)
{
    Sizes(1, 0);
    const std::vector<OverlapCase> cases = {
        {"inside the run", 2, 6, 3, 2, true},
        {"starts before the run and ends after it", 2, 6, 1, 6, false},
        {"ends inside the run", 2, 6, 0, 3, true},
        {"ends on the run's first point", 2, 6, 0, 2, false},
        {"starts on the run's last point", 2, 6, 6, 2, false},
        {"passes the last point and ends inside the run", 2, 6, 11, 4, true},
        {"passes the last point and ends before the run", 2, 6, 10, 4, false},
        {"passes the last point and spans the run", 2, 6, 10, 9, true},
        {"runs backward to the run's first point", 2, 6, 2, -2, false},
        {"between the ends of a run past the last point", 9, 3, 5, 2, false},
        {"inside a run past the last point", 9, 3, 10, 1, true},
        {"into a run past the last point", 9, 3, 8, 2, true},
        {"a run of one point", 4, 4, 4, 2, false},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A clockwise 12-gon: no three points in a line.
        std::vector<PieceBuilder::XY> corners;
        for (int i = 0; i < 12; ++i)
            corners.push_back({10 * std::cos(-2 * std::numbers::pi * i / 12),
                               10 * std::sin(-2 * std::numbers::pi * i / 12)});
        Celement* piece = PieceBuilder(corners).AsNewPiece().Current().Add();
        CDartRecord r;
        r.x.SetAt(0, 0);
        r.y.SetAt(0, 0);
        r.pointOffset = c.offset;
        r.name = "the dart";
        piece->GetPointAt(c.point)->SetFirstAttached(new Cmatper(r));
        // One dart of no width: the row only clears the run.
        CDartRowValues row;
        row.count = 1;
        row.width = row.lastWidth = 0.0;
        InsertDartsAlongRange(*piece, piece->GetPointAt(c.first), piece->GetPointAt(c.last), row);
        int darts = 0;
        for (int i = 0; i < piece->GetPointCount(); ++i)
            for (CAttachedObject* o = piece->GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
                darts += dynamic_cast<Cmatper*>(o) != nullptr;
        EXPECT_EQ(darts, c.removed ? 0 : 1);
        EXPECT_EQ(piece->GetPointCount(), 12) << "nothing spread";
    }
}

TEST_F(DartSpread, ADartPointOnItsMouthOnlyLosesTheMiddlePoints)
{
    Celement* piece = Square();
    CPointPosition tip;
    tip.SetXYAtSize(0, 5, 10);
    CContourPoint* pivot = nullptr;
    CloseDartGeometry(piece->GetPointAt(1), piece->GetPointAt(3), *piece, tip, &pivot);
    EXPECT_EQ(pivot, nullptr);
    EXPECT_EQ(piece->GetPointCount(), 4);
}

TEST_F(DartSpread, ARowOfThreeSharesItsValuesOutAlongTheRun)
{
    Sizes(1, 0);
    Celement* piece =
        PieceBuilder({{0, 0}, {0, 20}, {5, 20}, {25, 20}, {30, 20}, {30, 0}}).AsNewPiece().Current().Add();
    CDartRowValues row;
    row.count = 3;
    row.depth = 4, row.lastDepth = 8;
    row.width = 1, row.lastWidth = 3;
    row.drillDistance = 0, row.lastDrillDistance = 2;
    row.dart.drillMode = DartDrillDrill;
    InsertDartsAlongRange(*piece, piece->GetPointAt(2), piece->GetPointAt(3), row);
    struct Made {
        CContourPoint* start;
        Cmatper* dart;
    };
    std::vector<Made> darts;
    for (int i = 0; i < piece->GetPointCount(); ++i)
        for (CAttachedObject* o = piece->GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
            if (o->IsDart())
                darts.push_back({piece->GetPointAt(i), static_cast<Cmatper*>(o)});
    ASSERT_EQ(darts.size(), 3u);
    const double wantDepth[3] = {4, 6, 8}, wantWidth[3] = {1, 2, 3}, wantDrill[3] = {0, 1, 2};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const Made& d = darts[static_cast<size_t>(k)];
        const CContourPoint* e = d.dart->FindEndPoint(*piece, *d.start);
        ASSERT_NE(e, nullptr);
        const Cpoint_type s0 = At(*d.start, 0), e0 = At(*e, 0);
        double x = 0, y = 0;
        d.dart->GetPosition(x, y, 0, 0);
        EXPECT_NEAR(std::hypot(x - (s0.x + e0.x) / 2, y - (s0.y + e0.y) / 2), wantDepth[k], 1e-9);
        EXPECT_NEAR(std::hypot(s0.x - e0.x, s0.y - e0.y), wantWidth[k], 1e-9);
        EXPECT_NEAR(d.dart->GetDrillDistance(), wantDrill[k], 1e-12);
    }
    // The middle dart starts 10 along the outline from the first dart's end point.
    const CContourPoint* firstEnd = darts[0].dart->FindEndPoint(*piece, *darts[0].start);
    EXPECT_NEAR(piece->LengthBetweenPoints(0, firstEnd, darts[1].start, 1), 10, 1e-6);
    EXPECT_NEAR(At(*darts[0].start, 0).x, 5, 1e-9);
}

}  // namespace
