/*
 * Checks arcs that run counter-clockwise from a start to an end angle, with a centre and angles
 * per size and one radius. Most cases build an arc through the fixture's Make, change or query it
 * and compare with values worked out by hand, usually on a circle of radius 2 about the origin.
 * The later groups check the exported call through a recording job and feed in extreme angles to
 * see that queries return. Cases that change the base size do so in the shared design.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "patrona/internals/ArcSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/piece/PathPieces.h"
#include "patrona/testing/RecordingOutput.h"

namespace {

constexpr double Pi = std::numbers::pi;

class ArcSpecial : public PatronaTest {
protected:
    static std::unique_ptr<CspArc> Make(double a0, double a1, double r = 2.0, int count = 1, double x = 0.0,
                                        double y = 0.0)
    {
        // Each size gets the same centre and angles. The vectors end with this call while the arc
        // is used afterwards, so the tests rely on the arc holding its own values.
        std::vector<double> cx(size_t(count), x), cy(size_t(count), y), s(size_t(count), a0),
            e(size_t(count), a1);
        return std::make_unique<CspArc>(cx.data(), cy.data(), r, s.data(), e.data(), count, nullptr, 10001,
                                        "m", 3, "arc");
    }
    static void ExpectExtents(CspArc& arc, double x0, double y0, double x1, double y1)
    {
        // The order is lowest x, lowest y, highest x, highest y, taken at size 0.
        double a = 0, b = 0, c = 0, d = 0;
        arc.GetExtents(0, a, b, c, d);
        EXPECT_NEAR(a, x0, 1e-9);
        EXPECT_NEAR(b, y0, 1e-9);
        EXPECT_NEAR(c, x1, 1e-9);
        EXPECT_NEAR(d, y1, 1e-9);
    }
};

TEST_F(ArcSpecial, EndPointsAndExtentsFollowTheCounterClockwiseRun)
{
    auto quarter = Make(0, Pi / 2);
    EXPECT_NEAR(quarter->StartPoint(0).x, 2.0, 1e-12);
    EXPECT_NEAR(quarter->EndPoint(0).y, 2.0, 1e-12);
    ExpectExtents(*quarter, 0, 0, 2, 2);
    // End below start: the long way round, through (-2, 0) and (0, -2).
    auto rest = Make(Pi / 2, 0);
    // The first quadrant is not covered, yet the box is full: the ends (0, 2) and (2, 0)
    // themselves touch its top and right sides.
    ExpectExtents(*rest, -2, -2, 2, 2);
    // Coinciding ends: the whole circle.
    auto whole = Make(0.3, 0.3);
    ExpectExtents(*whole, -2, -2, 2, 2);
}

// Decision: the end angle is kept within one turn above the start angle, so the numbers
// describe the arc that is drawn.
TEST_F(ArcSpecial, TheEndAngleIsKeptWithinOneTurnAboveTheStart)
{
    auto rest = Make(Pi / 2, 0);
    // The end 0 lies below the start pi / 2, so one turn is added to it.
    EXPECT_NEAR(rest->EndAngle(0), 2 * Pi, 1e-12);
    auto turned = Make(3 * Pi / 2, 2 * Pi);
    // The sums are 5 pi / 2 and 3 pi. Both come back by one turn, which keeps the opening at a
    // quarter.
    turned->Rotate(Pi, 0, 0, -1, 0, 0, 0);
    EXPECT_NEAR(turned->StartAngle(0), Pi / 2, 1e-12);
    EXPECT_NEAR(turned->EndAngle(0), Pi, 1e-12);
    // Past 2 pi the start comes back by one turn; the end stays above it.
    auto past = Make(3 * Pi / 2, 2 * Pi);
    past->Rotate(Pi / 4, 0, 0, -1, 0, 0, 0);
    EXPECT_NEAR(past->StartAngle(0), 7 * Pi / 4, 1e-12);
    EXPECT_NEAR(past->EndAngle(0), 9 * Pi / 4, 1e-12);

    auto up = Make(0, Pi / 2);
    // A mirror reverses the direction of the run, so the ends change places. Across y = 0 the old
    // end pi / 2 becomes the start -pi / 2, kept as 3 pi / 2, and the old start 0 becomes the end
    // 2 pi.
    up->Mirror(1, 0, 0);
    EXPECT_NEAR(up->StartAngle(0), 3 * Pi / 2, 1e-12);
    EXPECT_NEAR(up->EndAngle(0), 2 * Pi, 1e-12);
    auto side = Make(0, Pi / 2);
    // Across x = 0 an angle a becomes pi - a: the old end gives the start pi / 2 and the old start
    // gives the end pi.
    side->Mirror(0, 0, 0);
    EXPECT_NEAR(side->StartAngle(0), Pi / 2, 1e-12);
    EXPECT_NEAR(side->EndAngle(0), Pi, 1e-12);
}

TEST_F(ArcSpecial, DistanceCountsTheCircleOnlyInsideTheOpening)
{
    // The ends are (2, 0) and (0, 2). From (-2, 0) they are 4 and about 2.83 away, so the second
    // one sets the distance expected outside the opening.
    auto arc = Make(0, Pi / 2);
    // On the circle inside the opening.
    EXPECT_NEAR(arc->DistanceTo(std::sqrt(2.0), std::sqrt(2.0), 0), 0.0, 1e-12);
    // On the circle outside it: the nearer end point.
    EXPECT_NEAR(arc->DistanceTo(-2, 0, 0), std::hypot(2.0, 2.0), 1e-12);
    // The long arc from pi/2 round to 2 pi holds (-2, 0).
    auto rest = Make(Pi / 2, 0);
    EXPECT_NEAR(rest->DistanceTo(-2, 0, 0), 0.0, 1e-12);
}

TEST_F(ArcSpecial, HitTestPrefersTheStartThenTheCentre)
{
    auto arc = Make(0, Pi / 2);
    Cpoint_type out;
    int choice = 0;
    // Choices 1, 2 and 3 are centre, start and end. Here the start is about 1.55 away, the end
    // 1.68 and the centre 2.19.
    arc->HitTestPoint(out, 0, {1.6, 1.5}, choice);  // nearer the start than the end
    EXPECT_EQ(choice, 2);
    // Both distances are 1, and the centre wins the tie.
    arc->HitTestPoint(out, 0, {1.0, 0.0}, choice);  // as far from the centre as from the start
    EXPECT_EQ(choice, 1);
    arc->HitTestPoint(out, 0, {0.1, 2.1}, choice);
    EXPECT_EQ(choice, 3);
}

// Decision: stepping runs centre, start, end round; backward the other way.
TEST_F(ArcSpecial, SteppingRunsRoundTheThreePoints)
{
    auto arc = Make(0, Pi / 2);
    std::vector<int> seen;
    // Four steps over three points, so that the last one shows the return to the first.
    for (int k = 0; k < 4; ++k) {
        arc->SelectNextPoint(true);
        seen.push_back(arc->GetSelection());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 1}));
    // With nothing selected, a backward step enters at the end point, 3.
    arc->SetSelection(0);
    seen.clear();
    for (int k = 0; k < 4; ++k) {
        arc->SelectNextPoint(false);
        seen.push_back(arc->GetSelection());
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 2, 1, 3}));
}

TEST_F(ArcSpecial, SizeEditsCopyTheRightNeighbour)
{
    auto one = Make(0, 1, 2, 1, 5, 6);
    one->AddSizes(2);
    ASSERT_EQ(one->GetSizeCount(), 3);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(one->CentreAt(s).x, 5.0);
        EXPECT_EQ(one->EndAngle(s), 1.0);
    }
    struct Case {
        int base;
        double expected;
    } const cases[] = {{0, 1.0}, {3, 2.0}};
    // The two new sizes land between the old sizes 1 and 2. With base 0 they copy the lower
    // neighbour, giving 1, 1, 1, 2, 3 from index 1 on; with base 3 they copy the upper one, giving
    // 1, 2, 2, 2, 3.
    for (const Case& c : cases) {
        Design().BaseSizeIndex = c.base;
        const double xs[] = {0, 1, 2, 3}, zero[] = {0, 0, 0, 0}, ends[] = {1, 1, 1, 1};
        CspArc four(xs, zero, 1.0, zero, ends, 4, nullptr, 1, "", -1, "");
        four.InsertSizes(1, 2);
        ASSERT_EQ(four.GetSizeCount(), 6);
        EXPECT_EQ(four.CentreAt(2).x, c.expected);
        EXPECT_EQ(four.CentreAt(3).x, c.expected);
        EXPECT_EQ(four.CentreAt(4).x, 2.0);
        EXPECT_EQ(four.CentreAt(5).x, 3.0);
        four.DeleteSize(0);
        EXPECT_EQ(four.GetSizeCount(), 5);
        // After the deletion old size 1 comes first, which also shows that the insertion left it
        // in place.
        EXPECT_EQ(four.CentreAt(0).x, 1.0);
    }
    // A piece given more sizes sets the count first and then inserts each new size: the
    // arrays hold every size counted all along.
    auto grown = Make(0, 1, 2, 1, 5, 6);
    // The count goes from 1 to 3, and the two insertions at 1 and 2 bring it to 5. All sizes hold
    // the same centre, so it does not show which neighbour is copied.
    grown->SetSizeCount(3);
    ASSERT_EQ(grown->GetSizeCount(), 3);
    for (int at = 1; at < 3; ++at)
        grown->InsertSizes(at, 1);
    ASSERT_EQ(grown->GetSizeCount(), 5);
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(grown->CentreAt(s).x, 5.0) << s;
    grown->SetSizeCount(2);
    EXPECT_EQ(grown->GetSizeCount(), 2);
    EXPECT_EQ(grown->CentreAt(4).y, 6.0);  // cut to the last size held
    auto moved = Make(0, 1, 2, 2);
    moved->Move(1, 1, 0, 0);
    EXPECT_EQ(moved->CentreAt(1).x, 0.0);
    moved->Move(1, 1, -1, 0);
    EXPECT_EQ(moved->CentreAt(0).x, 1.0);
    EXPECT_EQ(moved->CentreAt(1).y, 1.0);
}

TEST_F(ArcSpecial, AContourOfSixPointsFromStartToEnd)
{
    auto arc = Make(0, Pi, 5);
    std::unique_ptr<CspContour> contour(arc->ToContour());
    ASSERT_NE(contour, nullptr);
    ASSERT_EQ(contour->GetPointCount(), 6);
    EXPECT_FALSE(contour->IsClosed());
    // Six points make five steps of pi / 5 over the half circle. The angles stay within 0 to pi,
    // so atan2 gives them back without folding. Only the two ends are grade points; those between
    // are curve points.
    for (int j = 0; j < 6; ++j) {
        const Cpoint_type p = contour->GetPointAtSize(j, 0);
        EXPECT_NEAR(std::atan2(p.y, p.x), j * Pi / 5, 1e-9) << j;
        EXPECT_EQ(contour->IsGradePoint(j) != 0, j == 0 || j == 5);
        EXPECT_EQ(contour->IsCurvePoint(j) != 0, j != 0 && j != 5);
    }
    EXPECT_EQ(contour->GetCode(), 10001);
    EXPECT_EQ(contour->GetLayer(), 3);
    // A radius of 0 gives no contour, and callers have to expect null.
    auto tiny = Make(0, Pi, 0.0);
    EXPECT_EQ(tiny->ToContour(), nullptr);
}

TEST_F(ArcSpecial, PathPiecesSplitAtQuarterTurns)
{
    // The run from -45 to 135 degrees is cut where it crosses 0 and 90, giving pieces of 45, 90
    // and 45 degrees. Cutting into quarters from the start would give only two.
    auto arc = Make(-Pi / 4, 3 * Pi / 4);
    CPathPieceNode* list = arc->GetPathPieces(0);
    int count = 0;
    for (CPathPieceNode* n = list; n; n = n->next)
        ++count;
    EXPECT_EQ(count, 3);
    FreePathPieceList(list);
}

TEST_F(ArcSpecial, CloneCarriesTheNameButNoMovieName)
{
    auto arc = Make(0, 1, 2, 2);
    std::unique_ptr<Cspecial_list> copy(arc->Clone(0));
    auto* a = dynamic_cast<CspArc*>(copy.get());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetName(), "arc");
    EXPECT_EQ(a->GetMovieName(), "");
    EXPECT_EQ(a->GetSizeCount(), 2);
    EXPECT_EQ(a->GetLayer(), 3);
    CSpecialData data;
    // The record carries the radius in value5 and the end angle in value4.
    arc->GetSpecialData(data, 0);
    EXPECT_EQ(data.kind, SpecialDataArc);
    EXPECT_EQ(data.value5, 2.0);
    EXPECT_EQ(data.value4, 1.0);
}

}  // namespace

namespace {

class ArcDamaged : public PatronaTest {};

class ArcOutput : public PatronaTest {};

// (Its drawing, one system arc, is the output layer's: output/tests/SpecialKindDrawingTest.cpp.)
TEST_F(ArcOutput, ExportedAsOneArc)
{
    const double cx[] = {1, 2}, cy[] = {1, 3}, a0[] = {0, 0.5}, a1[] = {1, 1.5};
    CspArc arc(cx, cy, 2.0, a0, a1, 2, nullptr, 10001, "", -1, "");
    testing_output::RecordingExportJob job;
    // Size 1 has its centre at (2, 3), and the shift of 10 in x makes it 12. Size 0 would have
    // given 11 and 1, so a wrong size shows.
    arc.ExportToBlock(job, 10.0, 0.0, "L", 1, 0);
    ASSERT_EQ(job.calls.size(), 1u);
    // Only the beginning is compared: the centre and the radius. The angles that follow are not
    // checked here.
    EXPECT_EQ(job.calls[0].rfind("arc 12 3 2 ", 0), 0u) << job.calls[0];
}

// Angles from a damaged file: every query still ends.
TEST_F(ArcDamaged, AbsurdAnglesEndEveryQuery)
{
    // At 1e300 adding 1 or taking off a turn leaves the number unchanged, so a loop that steps by
    // 2 pi would never end, and comparisons with nan are false. The results are not compared; the
    // calls only have to return.
    for (double a0 : {1e300, -1e300, std::nan("")}) {
        const double cx = 0, cy = 0, start = a0, end = a0 + 1.0;
        CspArc arc(&cx, &cy, 2.0, &start, &end, 1, nullptr, 1, "", -1, "");
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        arc.GetExtents(0, x0, y0, x1, y1);
        (void)arc.DistanceTo(1, 1, 0);
        FreePathPieceList(arc.GetPathPieces(0));
    }
    SUCCEED();
}

}  // namespace
