// Equal-segment members compared with their sets and made equal: shapes carried over,
// lengths set at the base size or per size, and edits passed on to the other members.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "patrona/geomops/ContourLength.h"
#include "patrona/geomops/EqualSegmentCompare.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/geomops/tests/EqualSegmentTestEnv.h"

namespace {

// Checks how members of an equal-segment set are compared with the set's reference and changed to
// match it. A typical test puts a set's head on one piece and a raw member on a second, then goes
// through IsEqual and Apply. Both locate the member afresh on each call and hand its piece,
// contour and end indices to the set. The reference is separate from the head's outline, so an
// edited head counts after RebuildReference or PropagateEqualSegments has run. Sets and pieces
// live in shared state, so the table-driven tests delete the set and then the pieces after each
// case.
class EqualSegmentCompare : public EqualSegmentFixture {
protected:
    static Points Shifted(const Points& points, double dx, double dy)
    {
        Points out;
        for (const auto& [x, y] : points)
            out.emplace_back(x + dx, y + dy);
        return out;
    }
    // A set whose head is piece's stretch from..to.
    static CEqualSegmentSet* MakeSet(int kind, Celement* piece, int from, int to)
    {
        // The two marks are how the stretch reaches CreateEqualSegmentSet, which is given the
        // piece but no indices, so they must be set first.
        piece->SetMarkedPointA(piece->GetPointAt(from));
        piece->SetMarkedPointB(piece->GetPointAt(to));
        return CreateEqualSegmentSet("E", kind, piece, nullptr);
    }
    // Returns the set's verdict, 1 for equal and 0 for different. A failed Locate is recorded with
    // EXPECT because the fatal ASSERT form cannot be used in a function that returns a value.
    static int IsEqual(CEqualSegmentSet* set, CEqualSegment* m)
    {
        Celement* piece = nullptr;
        Ccont* contour = nullptr;
        int a = 0, b = 0;
        EXPECT_EQ(m->Locate(piece, contour, a, b), 1);
        return set->IsMemberEqual(*m, piece, contour, a, b);
    }
    // Changes the member's piece in place, so its point count and indices may differ afterwards.
    // The ASSERT leaves this helper when Locate fails but does not stop the calling test.
    static void Apply(CEqualSegmentSet* set, CEqualSegment* m)
    {
        Celement* piece = nullptr;
        Ccont* contour = nullptr;
        int a = 0, b = 0;
        ASSERT_EQ(m->Locate(piece, contour, a, b), 1);
        set->ApplyToMember(*m, piece, contour, a, b);
    }
    // Measures along the contour from one point to the other, not along the chord. Tests of graded
    // lengths name a size; the others pass the default -1 on.
    static double Length(Celement* piece, int from, int to, int size = -1)
    {
        return GetContourDistance(*piece, size, piece->GetPointAt(from), piece->GetPointAt(to));
    }
    static void ExpectAt(const CContourPoint& p, double x, double y)
    {
        EXPECT_NEAR(p.GetX(), x, 1e-9);
        EXPECT_NEAR(p.GetY(), y, 1e-9);
    }
};

// A piece whose stretch 1..4 bulges upwards between (0, 10) and (10, 10).
const Points kBulge = {{0, 0}, {0, 10}, {3, 12}, {7, 12}, {10, 10}, {10, 0}};

// One edit of the second piece and the verdict expected after it. The edit runs before the member
// is added, so the member starts out on the changed outline.
struct MutationCase {
    std::string name;
    std::function<void(Celement&)> change;
    int equal;
};

TEST_F(EqualSegmentCompare, ShapeComparisonSeesEveryDifference)
{
    // A second size must exist, or the grading case below would have no size 1 to move a point in.
    Sizes(2, 0);
    const std::vector<MutationCase> cases = {
        {"moved elsewhere", [](Celement&) {}, 1},
        {"turned a quarter",
         [](Celement& p) {
             for (int i = 0; i < p.GetPointCount(); ++i) {
                 CContourPoint& q = *p.GetPointAt(i);
                 // The old x is kept because SetX overwrites it before SetY needs it. Point 1 of
                 // the shifted piece goes from (20, 15) to (-15, 20).
                 const double x = q.GetX();
                 q.SetX(-q.GetY());
                 q.SetY(x);
             }
         },
         1},
        {"inner point moved", [](Celement& p) { p.GetPointAt(2)->SetY(p.GetPointAt(2)->GetY() + 0.1); }, 0},
        {"inner point a curve point", [](Celement& p) { p.GetPointAt(3)->SetCurve(1); }, 0},
        {"end point not a grade point", [](Celement& p) { p.GetPointAt(4)->SetGradePoint(0); }, 0},
        {"seam width", [](Celement& p) { p.GetPointAt(2)->SetSeamWidth(1.0); }, 0},
        {"seam width of the end point", [](Celement& p) { p.GetPointAt(4)->SetSeamWidth(1.0); }, 1},
        {"a notch inside",
         [&](Celement& p) {
             // Point 2 lies inside the stretch 1..4, so the extra notch makes the shapes differ.
             AddNotch(*p.GetPointAt(2), {1.0, 1.0});
         },
         0},
        {"a notch before the start",
         [&](Celement& p) {
             // A negative distance puts the notch on the side before its point. Point 1 is the
             // start of the stretch, so this notch lies outside it and must not count.
             AddNotch(*p.GetPointAt(1), {-1.0, -1.0});
         },
         1},
        {"grading of one point", [](Celement& p) { p.GetPointAt(2)->SetXYAtSize(1, 30.0, 30.0); }, 0},
        {"one point more",
         [](Celement& p) {
             const CContourPoint extra(25.0, 12.5, 0, 0);
             p.InsertPoint(extra, p.GetPointAt(2), 1, 0);
         },
         0},
    };
    for (const MutationCase& c : cases) {
        SCOPED_TRACE(c.name);
        Celement* a = AddPiece(kBulge);
        Celement* b = AddPiece(Shifted(kBulge, 20, 5));
        c.change(*b);
        // The case moved points directly, so paths held for the old outline must be dropped before
        // anything is compared.
        b->InvalidatePaths();
        // The reference comes from the untouched piece a, so a difference can stem from the edit
        // of b alone.
        CEqualSegmentSet* set = MakeSet(EqualSegmentShape, a, 1, 4);
        CEqualSegment* m = AddRawMember(set, b, 1, 4);
        EXPECT_EQ(IsEqual(set, m), c.equal);
        // Names, pieces and members must not carry over into the next case, which builds its own
        // pair.
        DeleteEqualSegmentSet(set);
        Design().PieceArray->DeleteAll();
    }
}

// The second piece is the first one flipped by x to -x - 5, with the points in the same order. Its
// stretch runs from (-5, 10) to (-15, 10), so start still matches start and the member needs
// Mirrored but not Reversed.
TEST_F(EqualSegmentCompare, MirroredMemberOnAMirroredPieceIsEqual)
{
    Points mirrored;
    for (const auto& [x, y] : kBulge)
        mirrored.emplace_back(-x - 5.0, y);
    Celement* a = AddPiece(kBulge);
    Celement* b = AddPiece(mirrored);
    CEqualSegmentSet* set = MakeSet(EqualSegmentShape, a, 1, 4);
    CEqualSegment* m = AddRawMember(set, b, 1, 4, 1, 0, 0);
    EXPECT_EQ(IsEqual(set, m), 1);
    // Without the flag the member may be moved and turned but not flipped. The reference bulges to
    // the left of its running direction and this stretch to the right, so no turn brings them
    // together.
    m->Mirrored = 0;
    EXPECT_EQ(IsEqual(set, m), 0);
}

TEST_F(EqualSegmentCompare, LongerStretchLosesPointsBeforeItsEndAndTakesTheShape)
{
    // Six points where the reference has four, the chord one longer.
    const Points longer = {{20, 0}, {20, 10}, {21, 11}, {23, 12}, {25, 13}, {27, 12}, {31, 10}, {31, 0}};
    // The end named by anchorAtEnd keeps its place while the other one moves to give the
    // reference's chord of 10. The member's chord runs from 20 to 31, so holding the start puts
    // the end at 30, and holding the end puts the start at 21.
    struct AnchorCase {
        int anchorAtEnd;
        std::vector<std::pair<double, double>> want;
    };
    const std::vector<AnchorCase> cases = {
        {0, {{20, 10}, {23, 12}, {27, 12}, {30, 10}}},
        {1, {{21, 10}, {24, 12}, {28, 12}, {31, 10}}},
    };
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.anchorAtEnd);
        Celement* a = AddPiece(kBulge);
        Celement* b = AddPiece(longer);
        CEqualSegmentSet* set = MakeSet(EqualSegmentShape, a, 1, 4);
        CEqualSegment* m = AddRawMember(set, b, 1, 6, 0, 0, c.anchorAtEnd);
        Apply(set, m);
        // Two of the eight points must go, leaving four on the stretch and one outside it at
        // either side. The check is fatal because the indices used next depend on it.
        ASSERT_EQ(b->GetPointCount(), 6);
        for (int t = 0; t < 4; ++t)
            ExpectAt(*b->GetPointAt(1 + t), c.want[static_cast<size_t>(t)].first,
                     c.want[static_cast<size_t>(t)].second);
        // The member is located again here, so it must still be found after its stretch shrank
        // from 1..6 to 1..4.
        EXPECT_EQ(IsEqual(set, m), 1);
        DeleteEqualSegmentSet(set);
        Design().PieceArray->DeleteAll();
    }
}

TEST_F(EqualSegmentCompare, ShorterStretchGainsPointsAndTheReferenceNotches)
{
    Celement* a = AddPiece(kBulge);
    // The notch has to be on the head before MakeSet, so that it is in the reference when the set
    // is made.
    Cnotch* notch = AddNotch(*a->GetPointAt(2), {2.0});
    notch->Kind = NotchKindV;
    // The stretch 1..2 is a straight line from (20, 10) to (30, 10). Its chord equals the
    // reference's, so the inner points are expected at the reference's own positions moved by 20:
    // (3, 12) becomes (23, 12).
    Celement* b = AddPiece({{20, 0}, {20, 10}, {30, 10}, {30, 0}});
    CEqualSegmentSet* set = MakeSet(EqualSegmentShape, a, 1, 4);
    CEqualSegment* m = AddRawMember(set, b, 1, 2);
    ASSERT_EQ(IsEqual(set, m), 0);
    Apply(set, m);
    ASSERT_EQ(b->GetPointCount(), 6);
    ExpectAt(*b->GetPointAt(2), 23, 12);
    ExpectAt(*b->GetPointAt(3), 27, 12);
    // The notch must arrive on the new point that corresponds to its point on the head, and keep
    // its kind.
    ASSERT_EQ(b->GetPointAt(2)->GetNotches().GetSize(), 1);
    EXPECT_EQ(b->GetPointAt(2)->GetNotches()[0]->Kind, NotchKindV);
    EXPECT_EQ(IsEqual(set, m), 1);
}

// The member's outline, its stretch and the length it must reach. A stretch with from greater than
// to runs on past the last point: 4..1 on five points covers 4, 0 and 1.
struct BaseLengthCase {
    std::string name;
    Points member;
    int from;
    int to;
    double target;
    bool straightScale;  // scaled about the start instead of bent
};

TEST_F(EqualSegmentCompare, BaseLengthMembersReachTheReferenceLength)
{
    // With this height the two slanted sides are each sqrt(0.25 + 0.75) = 1 long, so the stretch
    // measures 1 + 8 + 1 = 10.
    const double h = std::sqrt(0.75);
    const std::vector<BaseLengthCase> cases = {
        // 10 long on a chord of 9 towards 12: its inner points move sideways.
        {"bent longer", {{20, 0}, {20.5, h}, {28.5, h}, {29, 0}, {29, -10}, {20, -10}}, 0, 3, 12.0, false},
        // Straight 10 towards 9: scaled by 0.9 about its start.
        {"straight shorter", {{20, 0}, {25, 0}, {30, 0}, {30, -10}, {20, -10}}, 0, 2, 9.0, true},
        // Wrapping past the first point.
        {"wrapping", {{25, 0}, {30, 0}, {30, -10}, {20, -10}, {20, 0}}, 4, 1, 9.0, true},
    };
    for (const BaseLengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The reference is a straight edge of the target length, split in the middle, so that 0..2
        // measures exactly c.target.
        Celement* a = AddPiece({{0, 0}, {0, c.target / 2}, {0, c.target}, {10, c.target}, {10, 0}});
        Celement* b = AddPiece(c.member);
        CEqualSegmentSet* set = MakeSet(EqualSegmentBaseLength, a, 0, 2);
        CEqualSegment* m = AddRawMember(set, b, c.from, c.to);
        ASSERT_EQ(IsEqual(set, m), 0);
        // Taken as a value before Apply changes the outline, to prove afterwards that the anchored
        // start did not move.
        const Cpoint_type start = At(*b->GetPointAt(c.from), 0);
        Apply(set, m);
        // The length is required to within the design's tolerance, while the start is held to
        // 1e-9.
        EXPECT_NEAR(Length(b, c.from, c.to), c.target, Design().Tolerance);
        EXPECT_EQ(IsEqual(set, m), 1);
        ExpectAt(*b->GetPointAt(c.from), start.x, start.y);
        // A straight member must stay on its line: 20..30 scaled by 0.9 ends at (29, 0). The bent
        // member's end is left unchecked here.
        if (c.straightScale) {
            EXPECT_NEAR(b->GetPointAt(c.to)->GetY(), 0.0, 1e-9);
        }
        DeleteEqualSegmentSet(set);
        Design().PieceArray->DeleteAll();
    }
}

TEST_F(EqualSegmentCompare, PartThatCannotBeLengthenedIsReported)
{
    std::vector<std::string> messages;
    // Collects the message texts in place of a dialog, so the test can run unattended and count
    // them.
    ModelHooks().AppMessageBox = [&](const std::string& text, int) {
        messages.push_back(text);
        return 0;
    };
    // A reference fifteen times the member's length: no part can grow that far.
    Celement* a = AddPiece({{0, 0}, {0, 75}, {0, 150}, {10, 150}, {10, 0}});
    const double h = std::sqrt(0.75);
    Celement* b = AddPiece({{20, 0}, {20.5, h}, {28.5, h}, {29, 0}, {29, -10}, {20, -10}});
    CEqualSegmentSet* set = MakeSet(EqualSegmentBaseLength, a, 0, 2);
    CEqualSegment* m = AddRawMember(set, b, 0, 3);
    const std::vector<std::pair<double, double>> before = ContourXY(*b);
    // Called directly rather than through Apply, because the return value is what tells success
    // from failure.
    EXPECT_EQ(set->EqualizeBaseLength(*m, b, 0, 3, false), 0);
    EXPECT_EQ(messages.size(), 1u);
    // A failed attempt must leave the outline exactly as it was, with no half-finished
    // lengthening.
    EXPECT_EQ(ContourXY(*b), before);
}

TEST_F(EqualSegmentCompare, ProportionalMemberKeepsItsFactor)
{
    Celement* a = AddPiece({{0, 0}, {0, 10}, {0, 20}, {10, 20}, {10, 0}});
    Celement* b = AddPiece({{20, 0}, {25, 0}, {30, 0}, {30, -10}, {20, -10}});
    CEqualSegmentSet* set = MakeSet(EqualSegmentBaseProportion, a, 0, 2);
    set->ReferenceLength = 1.0;
    set->Members->Factor = 1.0;
    CEqualSegment* m = AddRawMember(set, b, 0, 2);
    // The first comparison has no earlier ratio to hold the member to, so it accepts the member
    // and records its share: 10 / 20 = 0.5.
    EXPECT_EQ(IsEqual(set, m), 1);
    EXPECT_DOUBLE_EQ(m->Factor, 0.5);

    // The reference grows to 30: the member follows to 15.
    a->GetPointAt(2)->SetY(30);
    // Both ends of the top edge go up together, so the edge stays level and the stretch 0..2 grows
    // from 20 to 30.
    a->GetPointAt(3)->SetY(30);
    a->InvalidatePaths();
    // The comparison uses the set's reference and not the head's outline, so the new length has to
    // be taken over first.
    set->RebuildReference();
    EXPECT_EQ(IsEqual(set, m), 0);
    Apply(set, m);
    // The target is the factor times the new reference length, 0.5 * 30 = 15. The factor must stay
    // 0.5 and not be worked out anew from the old 10, or the member would count as equal without
    // following.
    EXPECT_NEAR(Length(b, 0, 2), 15.0, Design().Tolerance);
    EXPECT_DOUBLE_EQ(m->Factor, 0.5);
}

TEST_F(EqualSegmentCompare, GradedLengthsFollowSizeBySize)
{
    // Three sizes with the base at index 1, so there is one graded size on either side of it.
    Sizes(3, 1);
    Celement* a = AddPiece({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    // The reference stretch 0..1 is 9, 10 and 12 long.
    a->GetPointAt(1)->SetXYAtSize(0, 0, 9);
    a->GetPointAt(1)->SetXYAtSize(2, 0, 12);
    Celement* b = AddPiece({{20, 0}, {30, 0}, {30, -10}, {20, -10}});
    CEqualSegmentSet* set = MakeSet(EqualSegmentAllLengths, a, 0, 1);
    CEqualSegment* m = AddRawMember(set, b, 0, 1);
    // The member is 10 long in every size. It agrees with the reference at the base size, but not
    // at 9 and 12, and this kind of set compares them all.
    ASSERT_EQ(IsEqual(set, m), 0);
    Apply(set, m);
    EXPECT_NEAR(Length(b, 0, 1, 0), 9.0, 1e-9);
    EXPECT_NEAR(Length(b, 0, 1, 1), 10.0, 1e-9);
    EXPECT_NEAR(Length(b, 0, 1, 2), 12.0, 1e-9);
    EXPECT_EQ(IsEqual(set, m), 1);
}

TEST_F(EqualSegmentCompare, ShadowMembersAreNeverEqualised)
{
    Celement* a = AddPiece(kBulge);
    Celement* b = AddPiece({{20, 0}, {20, 10}, {30, 10}, {30, 0}});
    CEqualSegmentSet* set = MakeSet(EqualSegmentShape, a, 1, 4);
    CEqualSegment* m = AddRawMember(set, b, 1, 2);
    // A negative piece id marks a shadow member.
    m->PieceId = -m->PieceId;
    // The indices are given by hand, so the test does not rely on Locate for a member with a
    // negative id. An ordinary member on this outline would gain two points and end with six, as
    // in the shorter-stretch test.
    set->ApplyToMember(*m, b, b, 1, 2);
    EXPECT_EQ(b->GetPointCount(), 4);
}

TEST_F(EqualSegmentCompare, PropagationMovesTheMatchingEndOfTheOtherMember)
{
    const Points arch = {{0, 0}, {0, 10}, {5, 12}, {10, 10}, {10, 0}};
    // Tells which end of the other member must stay and which must move, with their indices on
    // that piece. The chord grows from 10 to 11, so the moved end shifts by 1 along it.
    struct PropagationCase {
        std::string name;
        Points other;
        int reversed;
        int movedPoint;  // 1: the edited member's start was moved, 0: none named
        std::pair<double, double> fixedEnd, movedEnd;
        int fixedIndex, movedIndex;
    };
    // The reversed piece runs the other way round, so its stretch starts at the far end.
    const Points reversedArch = {{30, 0}, {30, 10}, {25, 12}, {20, 10}, {20, 0}};
    const std::vector<PropagationCase> cases = {
        {"same direction", Shifted(arch, 20, 0), 0, 1, {30, 10}, {19, 10}, 3, 1},
        {"reversed", reversedArch, 1, 1, {30, 10}, {19, 10}, 1, 3},
        {"no point named: own anchor", Shifted(arch, 20, 0), 0, 0, {20, 10}, {31, 10}, 1, 3},
    };
    for (const PropagationCase& c : cases) {
        SCOPED_TRACE(c.name);
        Celement* a = AddPiece(arch);
        Celement* b = AddPiece(c.other);
        CEqualSegmentSet* set = MakeSet(EqualSegmentShape, a, 1, 3);
        CEqualSegment* m = AddRawMember(set, b, 1, 3, 0, c.reversed, 0);
        ASSERT_EQ(IsEqual(set, m), 1);
        // The start of the edited stretch is pulled 1 cm outwards along its chord.
        a->GetPointAt(1)->SetX(-1.0);
        a->InvalidatePaths();
        // The id of the moved point decides the end that follows: the start of a same-direction
        // member, the end of a reversed one. With 0 the member's own anchor decides, so its start
        // stays at (20, 10) and its end goes to (31, 10). The reference is not rebuilt by hand, so
        // this call has to take over the edited head.
        PropagateEqualSegments(0, c.movedPoint ? a->GetPointAt(1)->GetId() : 0);
        ExpectAt(*b->GetPointAt(c.fixedIndex), c.fixedEnd.first, c.fixedEnd.second);
        ExpectAt(*b->GetPointAt(c.movedIndex), c.movedEnd.first, c.movedEnd.second);
        // Holding the far end applies to this one propagation. The member's stored anchor must not
        // change, although the first two cases held the end opposite to the edit.
        EXPECT_EQ(m->AnchorAtEnd, 0);
        EXPECT_EQ(IsEqual(set, m), 1);
        DeleteEqualSegmentSet(set);
        Design().PieceArray->DeleteAll();
    }
}

TEST_F(EqualSegmentCompare, ScalingAboutTheAnchorKeepsTheOtherSizes)
{
    Sizes(2, 0);
    auto piece = MakePiece({{0, 0}, {4, 0}, {8, 0}, {8, -5}});
    piece->GetPointAt(2)->SetXYAtSize(1, 10, 0);
    // Factor 0.5 about the end at x = 8: the middle point goes to 8 - 4 * 0.5 = 6 and the start to
    // 8 - 8 * 0.5 = 4.
    ScaleStretchAboutAnchor(*piece, 0, 2, 0.5, 0, false, true);
    ExpectAt(*piece->GetPointAt(2), 8, 0);
    ExpectAt(*piece->GetPointAt(1), 6, 0);
    ExpectAt(*piece->GetPointAt(0), 4, 0);
    EXPECT_NEAR(piece->GetPointAt(2)->GetXAtSize(1), 10.0, 1e-9);
    // The start moved by 4 at size 0, yet its position at size 1 is still 0. Scaling one size must
    // not drag the others along.
    EXPECT_NEAR(piece->GetPointAt(0)->GetXAtSize(1), 0.0, 1e-9);
}

// What hangs on a stretch: an axis from one point to another, a dart over the next point.
struct AttachedCase {
    std::string name;
    int from, to;                            // the head's stretch on kBulge
    std::vector<std::pair<int, int>> axes;   // anchor point, span
    std::vector<std::pair<int, int>> darts;  // start point, point offset
};

// Adds an axis that starts at the anchor point and ends span points further on; a negative span
// counts backwards.
Caxe* AddAxis(Celement& piece, int anchor, int span)
{
    auto* axis = new Caxe(span, 1, nullptr, 0, "");
    CContourPoint& p = *piece.GetPointAt(anchor);
    // Attached objects form a chain from the point's first one. The new axis is linked in front of
    // the old first before it takes that place, otherwise the objects already there would drop out
    // of the chain.
    if (CAttachedObject* first = p.GetFirstAttached())
        axis->InsertBefore(first);
    p.SetFirstAttached(axis);
    return axis;
}

// Attaches a dart from the start point to the point offset places further on. Its own position
// lies 0.5 to the right of the start and 3 below it, which is inside kBulge for the points used:
// (3, 12) gives (3.5, 9).
void AddDart(Celement& piece, int start, int offset)
{
    CDartRecord r;
    r.x.SetAt(0, piece.GetPointAt(start)->GetX() + 0.5);
    r.y.SetAt(0, piece.GetPointAt(start)->GetY() - 3.0);
    r.pointOffset = offset;
    CContourPoint& p = *piece.GetPointAt(start);
    auto* dart = new Cmatper(r);
    if (CAttachedObject* first = p.GetFirstAttached())
        dart->InsertBefore(first);
    p.SetFirstAttached(dart);
}

int AxisCount(const Celement& piece)
{
    int n = 0;
    // Darts hang in the same chains as axes, so the cast picks out the axes.
    for (int i = 0; i < piece.GetPointCount(); ++i)
        for (const CAttachedObject* o = piece.GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
            n += dynamic_cast<const Caxe*>(o) != nullptr;
    return n;
}

TEST_F(EqualSegmentCompare, TheHeadEqualsItsOwnReferenceWhateverHangsOnIt)
{
    // Whether an object belongs to the stretch depends on where it ends. On six points the axis
    // {2, 3} and the dart {3, 2} both end at 5, outside 1..4. On the wrapped stretch 4, 5, 0, 1
    // the axis {5, -4} ends at 1, and {4, 3} ends at (4 + 3) % 6 = 1.
    const std::vector<AttachedCase> cases = {
        {"bare", 1, 4, {}, {}},
        {"an axis inside", 1, 4, {{1, 2}}, {}},
        {"an axis backwards inside", 1, 4, {{4, -3}}, {}},
        {"an axis leaving the stretch", 1, 4, {{2, 3}}, {}},
        {"a dart inside", 1, 4, {}, {{2, 1}}},
        {"a dart leaving the stretch", 1, 4, {}, {{3, 2}}},
        {"an axis and a dart", 1, 4, {{1, 3}}, {{2, 1}}},
        {"an axis across the wrap", 4, 1, {{5, -4}}, {}},
        {"an axis spanning the wrap", 4, 1, {{4, 3}}, {}},
    };
    for (const AttachedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Celement* a = AddPiece(kBulge);
        for (const auto& [at, span] : c.axes)
            AddAxis(*a, at, span);
        for (const auto& [at, offset] : c.darts)
            AddDart(*a, at, offset);
        CEqualSegmentSet* set = MakeSet(EqualSegmentShape, a, c.from, c.to);
        ASSERT_NE(set, nullptr);
        // IsEqual relies on Locate, so the head is resolved first and a failure ends the test
        // here.
        ASSERT_EQ(set->Members->Resolve(), 1);
        EXPECT_EQ(IsEqual(set, set->Members), 1);
        // Refilled by a validation, the reference still matches its head.
        UpdateEqualSegments(1);
        EXPECT_EQ(IsEqual(set, set->Members), 1);
        DeleteEqualSegmentSet(set);
        Design().PieceArray->DeleteAll();
    }
}

TEST_F(EqualSegmentCompare, AMemberMadeEqualTakesTheHeadsAxes)
{
    Celement* a = AddPiece(kBulge);
    Celement* b = AddPiece(Shifted(kBulge, 20, 5));
    AddAxis(*a, 1, 2);
    CEqualSegmentSet* set = MakeSet(EqualSegmentShape, a, 1, 4);
    CEqualSegment* m = AddRawMember(set, b, 1, 4);
    // The outlines match point for point, so the missing axis alone makes the member unequal.
    EXPECT_EQ(IsEqual(set, m), 0);
    Apply(set, m);
    EXPECT_EQ(AxisCount(*b), 1);
    EXPECT_EQ(IsEqual(set, m), 1);
    // A member with the axis already keeps it and stays equal.
    Apply(set, m);
    // Applying twice must not add a second axis.
    EXPECT_EQ(AxisCount(*b), 1);
    EXPECT_EQ(IsEqual(set, m), 1);
}

}  // namespace
