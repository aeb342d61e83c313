// Grading between grade points, the grade clipboard and the whole-grading operations.

#include <cmath>
#include <span>
#include <vector>

#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/ReplaceSpecials.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/testing/BlockDimensionRefs.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/tests/GradingTestEnv.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Dart.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"

namespace {

// One point of a test contour, written inline as {x, y, grade}. MakePiece turns the flag into the
// 1 or 0 that the builder takes; points with false are the ones the grading is expected to fill
// in.
struct P {
    double x, y;
    bool grade;
};

class GradeBetweenTest : public GradingTestBase {
protected:
    // A current piece through the given points; sizes 0 .. 2 with base 1.
    Celement* MakePiece(const std::vector<P>& pts)
    {
        // The sizes are set on every call, so a loop that clears the global state after a case
        // gets them back with its next piece. With base 1, sizes 0 and 2 both lie one step from
        // the base, so here a step equals the whole offset from the base place.
        Sizes(3, 1);
        PieceBuilder piece;
        for (const P& p : pts)
            piece.Point(p.x, p.y, p.grade ? 1 : 0);
        return piece.Current().Add();
    }
    // Works on a CPointPosition, so contour points, darts, button positions and the clipboard's
    // work point all go through the same helper. It writes one size and leaves the others as they
    // were.
    static void SetSteps(CPointPosition& p, int k, double dx, double dy)
    {
        p.SetDX(k, dx);
        p.SetDY(k, dy);
    }
    // The label is printed with the size on failure, which is what identifies the failing row in
    // the table-driven tests, where many cases share one line of code.
    static void ExpectSteps(const CPointPosition& p, int k, double dx, double dy, const char* what)
    {
        EXPECT_NEAR(p.GetDX(k), dx, 1e-9) << what << " size " << k;
        EXPECT_NEAR(p.GetDY(k), dy, 1e-9) << what << " size " << k;
    }
};

// F = (0, 0) and T with steps at size 2; where S lands, by hand.
TEST_F(GradeBetweenTest, PointBetweenTwoGradePointsFollowsTheChord)
{
    // The expected step is S carried along by the turn, stretch and move that take the base chord
    // F-T to the chord at size 2. Example, quarter turn: T goes from (10, 0) to (0, 10), so S at
    // (5, 5) goes to (-5, 5), a step of (-10, 0). Example, slanting: F moves to (2, 0) and T to
    // (10, 12), so S, halfway along, lands at (6, 6), a step of (1, 1). If the moved chord has no
    // length, S falls onto the point where its ends meet.
    struct Case {
        const char* name;
        double tx, ty;    // T's base position
        double sx, sy;    // S's base position
        double fdx, fdy;  // F's step
        double tdx, tdy;  // T's step
        double wantX, wantY;
    } cases[] = {
        {"chord grows by 2", 10, 0, 5, 0, 0, 0, 2, 0, 1, 0},
        {"chord turns 45 degrees", 10, 0, 5, 0, 0, 0, 0, 10, 0, 5},
        {"both ends move alike", 10, 0, 5, 0, 1, 1, 1, 1, 1, 1},
        {"point off the chord, chord doubles", 10, 0, 5, 5, 0, 0, 10, 0, 5, 5},
        {"chord turns a quarter, point above", 10, 0, 5, 5, 0, 0, -10, 10, -10, 0},
        {"moved chord of no length", 10, 0, 5, 0, 0, 0, -10, 0, -5, 0},
        {"upright chord turns a quarter", 0, 10, 0, 5, 0, 0, -10, -10, -5, -5},
        {"upright chord turns, point aside", 0, 10, 5, 5, 0, 0, -10, -10, -10, 0},
        {"start moves, chord slants", 10, 10, 5, 5, 2, 0, 0, 2, 1, 1},
    };
    for (const Case& c : cases) {
        // S sits at index 1 between the two grade points, so it is the one point the call has to
        // grade.
        Celement* piece = MakePiece({{0, 0, true}, {c.sx, c.sy, false}, {c.tx, c.ty, true}});
        CContourPoint* f = piece->GetPointAt(0);
        CContourPoint* t = piece->GetPointAt(2);
        SetSteps(*f, 2, c.fdx, c.fdy);
        SetSteps(*t, 2, c.tdx, c.tdy);
        GradeBetweenPoints(*piece, f, t);
        ExpectSteps(*piece->GetPointAt(1), 2, c.wantX, c.wantY, c.name);
        // The base size has no step of its own: whatever happens at size 2, the entry at size 1
        // has to stay zero.
        ExpectSteps(*piece->GetPointAt(1), 1, 0, 0, c.name);
        // The next case builds a new current piece, so the global state is emptied first. The
        // piece and point pointers of this round are not used after this.
        ResetPatronaState();
    }
}

TEST_F(GradeBetweenTest, EndsAtTheSameBasePlaceGiveTheMeanStep)
{
    // Both ends start at (3, 3), so the base chord has no length or direction from which to derive
    // a turn or stretch. The points between then take the mean of the end steps wherever they lie:
    // (1, 2) and (3, -4) give (2, -1).
    Celement* piece = MakePiece({{3, 3, true}, {5, 0, false}, {6, 1, false}, {3, 3, true}});
    SetSteps(*piece->GetPointAt(0), 0, 1, 2);
    SetSteps(*piece->GetPointAt(3), 0, 3, -4);
    GradeBetweenPoints(*piece, piece->GetPointAt(0), piece->GetPointAt(3));
    ExpectSteps(*piece->GetPointAt(1), 0, 2, -1, "first");
    ExpectSteps(*piece->GetPointAt(2), 0, 2, -1, "second");
}

TEST_F(GradeBetweenTest, MissingEndChangesNothing)
{
    Celement* piece = MakePiece({{0, 0, true}, {5, 0, false}, {10, 0, true}});
    // The end that is present carries a step of (4, 4), so a point graded from that end alone
    // would show up as a nonzero step.
    SetSteps(*piece->GetPointAt(0), 2, 4, 4);
    // Either end may be null, and the missing one is tried on both sides. The call then has to
    // return without touching the points.
    GradeBetweenPoints(*piece, piece->GetPointAt(0), nullptr);
    GradeBetweenPoints(*piece, nullptr, piece->GetPointAt(0));
    ExpectSteps(*piece->GetPointAt(1), 2, 0, 0, "between");
}

// A closed square-ish contour: grade points at 0 and 2, the run 3, 4 wraps back to 0.
TEST_F(GradeBetweenTest, ClosedContourGradesTheRunThatWraps)
{
    // Points 3 and 4 follow the last grade point, so their chord runs from point 2 over the end of
    // the contour to point 0. Point 1 lies on the ordinary chord from 0 to 2.
    Celement* piece =
        MakePiece({{0, 0, true}, {5, 0, false}, {10, 0, true}, {10, 10, false}, {0, 10, false}});
    CContourPoint* p2 = piece->GetPointAt(2);
    SetSteps(*p2, 2, 2, 0);   // above the base the base chord grows by a fifth
    SetSteps(*p2, 0, -2, 0);  // below it shrinks by a fifth
    GradeIntermediatePoints(*piece, 1);
    // At size 2 the chord from point 2 to point 0 is 12 long instead of 10. Scaled by 1.2 about
    // the fixed origin, point 3 goes from (10, 10) to (12, 12), a step of (2, 2), and point 4 from
    // (0, 10) to (0, 12), a step of (0, 2). At size 0 the factor is 0.8 and the signs turn round.
    // The remaining rows check the grade points and the base size.
    struct Want {
        int point, size;
        double dx, dy;
    } wants[] = {
        {1, 2, 1, 0},  {3, 2, 2, 2}, {4, 2, 0, 2}, {1, 0, -1, 0}, {3, 0, -2, -2},
        {4, 0, 0, -2}, {0, 2, 0, 0}, {2, 2, 2, 0}, {2, 0, -2, 0}, {3, 1, 0, 0},
    };
    for (const Want& w : wants)
        ExpectSteps(*piece->GetPointAt(w.point), w.size, w.dx, w.dy, "point");
}

TEST_F(GradeBetweenTest, GradePointsKeepTheirGrading)
{
    Celement* piece = MakePiece({{0, 0, true}, {4, 1, false}, {9, 0, true}, {9, 9, true}, {3, 8, false}});
    const double steps[][2] = {{1.5, -0.5}, {0, 0}, {2, 3}};
    for (int i : {0, 2, 3})
        for (int k : {0, 2})
            SetSteps(*piece->GetPointAt(i), k, steps[i % 3][0] + k, steps[i % 3][1] - i);
    // The values differ by point and by size, so a mix-up between either would be noticed. Point 3
    // at size 2, for instance, holds (1.5 + 2, -0.5 - 3) = (3.5, -3.5). The same expressions are
    // evaluated again below as the expected values.
    GradeIntermediatePoints(*piece, 0);
    for (int i : {0, 2, 3})
        for (int k : {0, 2})
            ExpectSteps(*piece->GetPointAt(i), k, steps[i % 3][0] + k, steps[i % 3][1] - i, "grade point");
}

TEST_F(GradeBetweenTest, OneGradePointMovesTheContourRigidlyInBothSets)
{
    // A single grade point offers no chord to turn or stretch, so the other points copy its step
    // unchanged, whatever their distance from it.
    Celement* piece = MakePiece({{0, 0, false}, {10, 0, true}, {10, 10, false}, {0, 10, false}});
    // The second set has two sizes with base 0, which leaves size 1 as its one graded size. The
    // steps (7, 8) are unlike those of the first set, so data taken from the wrong set would be
    // seen.
    SecondSizes(2, 0);
    CContourPoint* g = piece->GetPointAt(1);
    SetSteps(*g, 0, -1, -2);
    SetSteps(*g, 2, 3, 4);
    g->GetSecondSetData().SetDX(1, 7);
    g->GetSecondSetData().SetDY(1, 8);
    GradeIntermediatePoints(*piece, 1);
    // The grade point now leads the contour.
    ASSERT_EQ(piece->GetFirstPoint(), g);
    // Starts at 1 because index 0 is now the grade point itself, from which the others took their
    // steps.
    for (int i = 1; i < piece->GetPointCount(); ++i) {
        const CContourPoint& p = *piece->GetPointAt(i);
        ExpectSteps(p, 0, -1, -2, "below");
        ExpectSteps(p, 2, 3, 4, "above");
        EXPECT_DOUBLE_EQ(p.GetSecondSetData().GetDX(1), 7);
        EXPECT_DOUBLE_EQ(p.GetSecondSetData().GetDY(1), 8);
    }
}

TEST_F(GradeBetweenTest, ContourWithoutGradePointGetsItsFirstPointAsOne)
{
    // With no grade point at all there is nothing to grade from, so the first point is promoted
    // and then acts as the single one: its step (1, 1) goes to the others and replaces the (5, 5)
    // already stored on point 1.
    Celement* piece = MakePiece({{0, 0, false}, {10, 0, false}, {10, 10, false}});
    CContourPoint* first = piece->GetPointAt(0);
    SetSteps(*first, 2, 1, 1);
    SetSteps(*piece->GetPointAt(1), 2, 5, 5);
    GradeIntermediatePoints(*piece, 1);
    EXPECT_EQ(piece->GetFirstPoint(), first);
    EXPECT_TRUE(first->IsGradePoint());
    ExpectSteps(*piece->GetPointAt(1), 2, 1, 1, "second");
    ExpectSteps(*piece->GetPointAt(2), 2, 1, 1, "third");
}

TEST_F(GradeBetweenTest, FirstGradePointLeadsAndTheOrderStays)
{
    Celement* piece =
        MakePiece({{0, 0, false}, {5, 0, false}, {10, 0, true}, {10, 10, false}, {0, 10, true}});
    // The pointers are kept to compare identity, not coordinates: turning the contour has to
    // relink the existing points, since other data may refer to them.
    std::vector<CContourPoint*> before;
    for (int i = 0; i < piece->GetPointCount(); ++i)
        before.push_back(piece->GetPointAt(i));
    // The dimension refers to the points by index, so these numbers must be rewritten when the
    // contour turns or they would name different points afterwards.
    AddBlockDimension(*piece, {0, 1, 2, 3, 4});
    GradeIntermediatePoints(*piece, 1);
    // Old point 2 is the first grade point and moves to the front, with the rest following
    // cyclically. The stored index of a point has to agree with its new place.
    const int order[] = {2, 3, 4, 0, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(piece->GetPointAt(i), before[static_cast<size_t>(order[i])]) << i;
        EXPECT_EQ(piece->GetPointAt(i)->GetIndex(), i);
    }
    // Old index i becomes (i + 3) % 5, so the references 0, 1, 2, 3, 4 turn into 3, 4, 0, 1, 2 and
    // still name the same points.
    EXPECT_EQ(ReferencedPoints(*piece), (std::vector<int>{3, 4, 0, 1, 2}));

    // Already led by a grade point: no turn, the references stay.
    GradeIntermediatePoints(*piece, 1);
    EXPECT_EQ(ReferencedPoints(*piece), (std::vector<int>{3, 4, 0, 1, 2}));
}

TEST_F(GradeBetweenTest, LayerSectionsStayOnTheirPointsWhenTheContourTurns)
{
    Celement* piece =
        MakePiece({{0, 0, false}, {5, 0, false}, {10, 0, true}, {10, 10, false}, {0, 10, true}});
    piece->AddLayerSection(1, 2, 7);   // points 1 .. 3
    // A backward section stores its start as -index - 1, so -4 means point 3. The offset of one
    // lets point 0 be written as a backward start too.
    piece->AddLayerSection(-4, 2, 8);  // backwards from point 3 to point 1
    CContourPoint* forward = piece->GetPointAt(1);
    CContourPoint* backward = piece->GetPointAt(3);
    GradeIntermediatePoints(*piece, 1);
    int seen = 0;
    for (const CLayerSection* s = piece->GetLayerSections(); s; s = s->next, ++seen) {
        // The span counts from the start and is not affected by the turn. The forward section now
        // starts at index 4 and runs over the contour's end through 0 to 1.
        EXPECT_EQ(s->span, 2);
        // The sections are told apart by layer number, so the test does not depend on their order
        // in the list. The backward start is decoded with -start - 1: old point 3 now has index 1,
        // stored as -2.
        if (s->layer == 7)
            EXPECT_EQ(piece->GetPointAt(s->start), forward);
        else
            EXPECT_EQ(piece->GetPointAt(-s->start - 1), backward);
    }
    EXPECT_EQ(seen, 2);
}

TEST_F(GradeBetweenTest, OneSizeOnlyChangesNothing)
{
    Celement* piece = MakePiece({{0, 0, false}, {5, 0, false}, {10, 0, true}});
    // Must come after MakePiece, which sets three sizes itself.
    Sizes(1, 0);
    GradeIntermediatePoints(*piece, 1);
    // With several sizes, the grade point at index 2 would be turned to the front. With one size
    // the call has to leave before it changes the order or promotes a point.
    EXPECT_EQ(piece->GetPointAt(2)->GetIndex(), 2);
    EXPECT_FALSE(piece->GetPointAt(0)->IsGradePoint());
}

TEST_F(GradeBetweenTest, InternalContoursFollowTheirGradePoints)
{
    // The outer contour consists of grade points, so what changes here can be seen on the internal
    // contour alone.
    Celement* piece = MakePiece({{0, 0, true}, {20, 0, true}, {20, 20, true}});
    Ccont line;
    line.AppendNewPoint(0, 0);
    line.AppendNewPoint(5, 0)->SetGradePoint(0);
    line.AppendNewPoint(10, 0);
    const std::vector<const CContourPoint*> points{line.GetPointAt(0), line.GetPointAt(1),
                                                   line.GetPointAt(2)};
    auto* special = new CspContour(std::span<const CContourPoint* const>(points), false, nullptr, 0, 0, "");
    // The special element keeps points of its own: the source contour is emptied here, and the
    // test goes on through special->Contour().
    line.DeleteAll();
    piece->SetFirstSpecial(special);
    Ccont& inner = special->Contour();
    for (int keepNotches : {0, 1}) {
        // The middle point is put back to zero before each round; otherwise the result of the
        // first round would satisfy the check in the second.
        SetSteps(*inner.GetPointAt(1), 2, 0, 0);
        SetSteps(*inner.GetPointAt(2), 2, 2, 0);
        GradeIntermediatePoints(*piece, keepNotches);
        ExpectSteps(*inner.GetPointAt(1), 2, 1, 0, "internal");
    }
}

TEST_F(GradeBetweenTest, SizeSetSyncRegradesIntermediatePoints)
{
    Celement* piece = MakePiece({{0, 0, true}, {5, 0, false}, {10, 0, true}});
    SetSteps(*piece->GetPointAt(2), 2, 2, 0);
    // No grading call is made here: bringing the size sets in line has to regrade the points
    // between grade points itself. The chord grows from 10 to 12, so the midpoint moves by 1.
    piece->SyncSizeSets(1);
    ExpectSteps(*piece->GetPointAt(1), 2, 1, 0, "between");
}

// ---- clipboard -------------------------------------------------------------------------

class GradeClipboardTest : public GradeBetweenTest {
protected:
    // A 10 x 10 square piece (centre (5, 5)) and a clipboard holding x steps
    // (1, 0, -2) and y steps (-3, 0, 4).
    Celement* Square()
    {
        // MakePiece goes first because it sets the sizes that the work point's steps belong to.
        // The clipboard is filled through the work point, so the steps have to be there before the
        // copy.
        Celement* piece = MakePiece({{0, 0, true}, {10, 0, true}, {10, 10, true}, {0, 10, true}});
        SetSteps(GradeWorkPoint(), 0, 1, -3);
        SetSteps(GradeWorkPoint(), 2, -2, 4);
        CopyGradingToClipboard();
        return piece;
    }
};

TEST_F(GradeClipboardTest, PasteFollowsTheDecisionTable)
{
    // A symmetric paste picks the sign by the side of the centre (5, 5) on which the point lies.
    // At (8, 8) size 2 gets (2, 4), away from the centre, and size 0 gets (-1, -3), towards it; at
    // (2, 2) the signs are the reverse. On a centre line there is no side and the plain amounts
    // are used: (1, 3) and (2, 4). A straight paste takes the clipboard's signs as they are.
    struct Case {
        const char* name;
        int symmetric, pasteX, pasteY;
        double x, y;                // the point's base place
        double below[2], above[2];  // steps expected at sizes 0 and 2
    } cases[] = {
        {"straight", 0, 1, 1, 2, 2, {1, -3}, {-2, 4}},
        {"straight x only", 0, 1, 0, 2, 2, {1, 9}, {-2, 9}},
        {"straight y only", 0, 0, 1, 2, 2, {9, -3}, {9, 4}},
        {"left and low of the centre", 1, 1, 1, 2, 2, {1, 3}, {-2, -4}},
        {"right and high of the centre", 1, 1, 1, 8, 8, {-1, -3}, {2, 4}},
        {"on both centre lines", 1, 1, 1, 5, 5, {1, 3}, {2, 4}},
        {"left, x only", 1, 1, 0, 2, 8, {1, 9}, {-2, 9}},
        {"high, y only", 1, 0, 1, 2, 8, {9, -3}, {9, 4}},
    };
    for (const Case& c : cases) {
        Celement* piece = Square();
        CPointPosition point;
        point.SetX(c.x);
        point.SetY(c.y);
        // The 9 marks an axis that was not pasted: if pasteX or pasteY is 0, the steps of that
        // axis must still be 9 afterwards.
        SetSteps(point, 0, 9, 9);
        SetSteps(point, 2, 9, 9);
        PasteGrading(c.symmetric, point, *piece, c.pasteX, c.pasteY);
        ExpectSteps(point, 0, c.below[0], c.below[1], c.name);
        ExpectSteps(point, 2, c.above[0], c.above[1], c.name);
        ExpectSteps(point, 1, 0, 0, c.name);
        ResetPatronaState();
    }
}

TEST_F(GradeClipboardTest, EmptyClipboardPastesNothing)
{
    Celement* piece = Square();
    // Just the flag is cleared, and the steps from Square() stay in the clipboard. Pasting
    // therefore has to go by the flag, in the straight and in the symmetric mode.
    GradeClipboardValid() = 0;
    CPointPosition point;
    SetSteps(point, 2, 9, 9);
    PasteGrading(0, point, *piece, 1, 1);
    PasteGrading(1, point, *piece, 1, 1);
    ExpectSteps(point, 2, 9, 9, "point");
}

TEST_F(GradeClipboardTest, ResetEmptiesTheClipboard)
{
    Square();
    EXPECT_EQ(GradeClipboardValid(), 1);
    ResetPatronaState();
    EXPECT_EQ(GradeClipboardValid(), 0);
    // The reset clears the stored steps as well as the flag; before it, the x step at size 2 was
    // -2.
    EXPECT_DOUBLE_EQ(GradeClipboard().GetDX(2), 0.0);
}

TEST_F(GradeClipboardTest, CopyTurnsIntoTheGradeFrameOnlyWhenAsked)
{
    Sizes(3, 1);
    CContourPoint& work = GradeWorkPoint();
    // The angle is set before the first copy too, which shows that an angle on the point has no
    // effect while the setting is off.
    work.SetGradeAngle(M_PI / 2);
    SetSteps(work, 2, 3, 0);
    CopyGradingToClipboard();
    ExpectSteps(GradeClipboard(), 2, 3, 0, "setting off");

    GradeBetweenHooks().GradeAngleSetting = [] { return true; };
    CopyGradingToClipboard();
    const CContourPoint& copy = GradeClipboard();
    // A step of (3, 0) turned by a quarter keeps its length 3 and loses its x part. The two checks
    // accept (0, 3) as well as (0, -3), so the direction of the turn is not fixed here.
    EXPECT_NEAR(std::hypot(copy.GetDX(2), copy.GetDY(2)), 3.0, 1e-9);
    EXPECT_NEAR(copy.GetDX(2), 0.0, 1e-9);
    // The work point itself keeps its steps.
    ExpectSteps(work, 2, 3, 0, "work point");
}

// ---- whole gradings --------------------------------------------------------------------

TEST_F(GradeBetweenTest, MirrorTwiceGivesTheOriginalBack)
{
    Celement* piece = MakePiece({{0, 0, true}, {5, 1, false}, {10, 0, true}, {10, 10, true}});
    SetSteps(*piece->GetPointAt(2), 2, 2, 1);
    SetSteps(*piece->GetPointAt(2), 0, -1, -3);
    SetSteps(*piece->GetPointAt(3), 2, 4, 5);
    piece->GetPointAt(2)->SetSelected(1);
    piece->GetPointAt(1)->SetSelected(1);  // not a grade point: re-graded, not mirrored
    // Point 1 is graded from its neighbours before the snapshot. Mirroring regrades it as well, so
    // without this call the original could not come back after two mirrorings.
    GradeIntermediatePoints(*piece, 1);
    // Collects the steps of the whole contour in a fixed order, 4 points x 3 sizes x 2 axes = 24
    // numbers, so that a change on any point is noticed.
    auto snapshot = [&] {
        std::vector<double> out;
        for (int i = 0; i < piece->GetPointCount(); ++i)
            for (int k = 0; k < 3; ++k) {
                out.push_back(piece->GetPointAt(i)->GetDX(k));
                out.push_back(piece->GetPointAt(i)->GetDY(k));
            }
        return out;
    };
    const std::vector<double> original = snapshot();
    int undoRecords = 0;
    ModelHooks().SavePieceForUndo = [&](int, int, Celement*) { ++undoRecords; };

    for (int axis : {0, 1}) {
        MirrorSelectedGrading(axis);
        // Axis 0 flips the x steps and axis 1 the y steps, so exactly one of the two factors is
        // -1. The step (2, 1) becomes (-2, 1) for axis 0 and (2, -1) for axis 1.
        const int dx = axis == 0 ? -1 : 1, dy = -dx;
        ExpectSteps(*piece->GetPointAt(2), 2, 2 * dx, 1 * dy, "mirrored");
        ExpectSteps(*piece->GetPointAt(2), 0, -1 * dx, -3 * dy, "mirrored");
        ExpectSteps(*piece->GetPointAt(3), 2, 4, 5, "not selected");
        MirrorSelectedGrading(axis);
        ExpectNear(snapshot(), original);
    }
    // Two axes with two mirrorings each: a mirroring saves the piece for undo once, not once per
    // selected point.
    EXPECT_EQ(undoRecords, 4);
    EXPECT_EQ(Design().DocumentModified, 1);
}

TEST_F(GradeBetweenTest, MirrorTakesTheSelectedDartBeforeThePoints)
{
    // Point, dart and button end up selected together, and a call mirrors just the first kind it
    // finds: internal element, then dart, then contour point.
    Celement* piece = MakePiece({{0, 0, true}, {10, 0, true}, {10, 10, true}});
    CContourPoint* p = piece->GetPointAt(1);
    p->SetSelected(1);
    SetSteps(*p, 2, 2, 3);
    CDartRecord record;
    record.x.SetAt(0, 5);
    record.y.SetAt(0, 5);
    auto* dart = new Cmatper(record);
    p->SetFirstAttached(dart);
    dart->SetSelected(p, piece, 1, 1);
    // The base place is set so that the check below can tell mirrored steps from a mirrored
    // position: X has to stay 5.
    dart->SetX(5);
    SetSteps(*dart, 2, 1, -1);
    MirrorSelectedGrading(0);
    ExpectSteps(*dart, 2, -1, -1, "dart");
    EXPECT_DOUBLE_EQ(dart->GetX(), 5);
    ExpectSteps(*p, 2, 2, 3, "point under the dart");

    // A selected internal element goes first of all.
    auto* button = new CspButton(5, 5, 0, nullptr, "", 0.2, 0, "");
    button->Position().SyncSizes();
    SetSteps(button->Position(), 2, 1, 4);
    button->SetSelection(1);
    ReplaceSpecials(*piece, button);
    // Axis 1 turns the button's step (1, 4) into (1, -4). The dart is still selected and keeps the
    // (-1, -1) from the first call, so the search stopped at the button.
    MirrorSelectedGrading(1);
    ExpectSteps(button->Position(), 2, 1, -4, "button");
    ExpectSteps(*dart, 2, -1, -1, "dart");
    // Kept last, because the checks above still read the dart through its pointer.
    p->DeleteAttached();
}

TEST_F(GradeBetweenTest, ScaleMultipliesEveryStep)
{
    Sizes(3, 1);
    CPointPosition p;
    SetSteps(p, 0, 1, -2);
    SetSteps(p, 2, 3, 4);
    // A negative factor reverses the direction as well as changing the length: (1, -2) times -1.5
    // gives (-1.5, 3).
    ScalePointGrading(p, -1.5);
    ExpectSteps(p, 0, -1.5, 3, "below");
    ExpectSteps(p, 2, -4.5, -6, "above");
    ExpectSteps(p, 1, 0, 0, "base");
}

TEST_F(GradeBetweenTest, DevicePositionsSumTheStepsOutwardsFromTheBase)
{
    Sizes(5, 2);
    CPointPosition p;
    p.SetX(10);
    p.SetY(20);
    SetSteps(p, 0, -1, -1);
    SetSteps(p, 1, -2, 0);
    SetSteps(p, 3, 3, 1);
    SetSteps(p, 4, 4, 2);
    // The filler -7 makes entries that the call does not write recognisable afterwards.
    std::vector<int> table(PointDeviceTableSize, -7);
    PointDevicePositions(p, table.data());
    // Steps are differences between neighbouring sizes, added up from base size 2 in both
    // directions. In x, size 1 is 10 - 2 = 8 and size 0 is 8 - 1 = 7; upwards, 10 + 3 = 13 and 13
    // + 4 = 17.
    const double xs[] = {7, 8, 10, 13, 17}, ys[] = {19, 20, 20, 21, 23};
    const CDeviceMapping& view = BoardMapping();
    for (int k = 0; k < 5; ++k) {
        // The expected values pass through the same board mapping, so the test holds for any scale
        // of the view. The x values start at entry 1, not 0.
        EXPECT_EQ(table[static_cast<size_t>(1 + k)], view.WorldToDeviceX(xs[k])) << k;
        EXPECT_EQ(table[static_cast<size_t>(PointDeviceYOffset + k)], view.WorldToDeviceY(ys[k])) << k;
    }
    // Entry 0 and the one after the five x values lie outside the sizes in use and must not be
    // written.
    EXPECT_EQ(table[0], -7);
    EXPECT_EQ(table[6], -7);
}

TEST_F(GradeBetweenTest, ApexFollowsTheTwoPointsAtEverySize)
{
    Sizes(3, 1);
    CPointPosition p1, p2;
    p2.SetX(10);
    SetSteps(p2, 2, 2, 0);   // size 2: p2 at (12, 0)
    SetSteps(p1, 0, 0, -4);  // size 0: p1 at (0, -4)
    // The call fills one entry per size, so the arrays need room for the three sizes set above.
    double xs[3], ys[3];
    // A right angle at the click: the apex is the click point at the base size.
    ApexPositionsPerSize(p1, p2, 5, 5, xs, ys);
    EXPECT_NEAR(xs[1], 5, 1e-9);
    EXPECT_NEAR(ys[1], 5, 1e-9);
    // The triangle p1, p2, apex keeps its shape while its base line changes. At size 2 the base
    // line is 12 long, so the apex is at (6, 6). At size 0 it runs from (0, -4) to (10, 0); half
    // of it plus half of its quarter turn is (5, 2) + (-2, 5) = (3, 7), which from p1 gives (3,
    // 3).
    EXPECT_NEAR(xs[2], 6, 1e-9);
    EXPECT_NEAR(ys[2], 6, 1e-9);
    EXPECT_NEAR(xs[0], 3, 1e-9);
    EXPECT_NEAR(ys[0], 3, 1e-9);
    EXPECT_EQ(Design().DocumentModified, 1);
}

}  // namespace
