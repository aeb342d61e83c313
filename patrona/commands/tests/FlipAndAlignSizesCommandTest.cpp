// Flipping the current piece in place and aligning the sizes of a graded piece on the line
// through two selected grade points.

#include <cmath>
#include <memory>
#include <vector>

#include "PieceCommandTestEnv.h"
#include "patrona/commands/MirrorPieceCommand.h"
#include "patrona/geomops/MirrorPiece.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

// Runs the two flip commands and the align-sizes command through the command table and measures
// what they did to a piece. The helpers build a graded five-point piece, add an internal contour
// to it and copy out point positions, so that a test can take a snapshot, run a command and
// compare by distance. Step counts and undo then show that a run makes one undo step and that
// undoing it brings the old positions back. Size count and base size live in the shared design:
// Graded() sets them before it builds, and Places() reads them whenever it measures.
class FlipAndAlignSizes : public PieceCommandTest {
protected:
    // An uneven five-point piece in three sizes (base 1): size k lies g = k - 1 further
    // right and higher by g at its two top points, size 0 turned a little about point 0.
    Celement* Graded()
    {
        // Three sizes must be in force before the loop below writes positions at sizes 0 and 2.
        Design().SizeCount = 3;
        Design().BaseSizeIndex = 1;
        Celement* piece = PieceBuilder({{0, 0}, {0, 4}, {2, 5}, {5, 3}, {4, 0}})
                              .AsNewPiece()
                              .Grade(1)
                              .OnBoard()
                              .Current()
                              .Add();
        for (int i = 0; i < piece->GetPointCount(); ++i) {
            CContourPoint* p = piece->GetPointAt(i);
            const Cpoint_type b = BasePosition(*p);
            p->SetXYAtSize(2, b.x + 1, b.y + (i == 1 || i == 2 ? 1 : 0));
            // Besides the turn, size 0 is slid left by 0.5: point 1 at (0, 4) lands near (-0.70,
            // 3.995). Aligning size 0 therefore takes a turn and a slide, while size 2 needs only
            // a slide.
            const double t = 0.05;
            p->SetXYAtSize(0, b.x * std::cos(t) - b.y * std::sin(t) - 0.5,
                           b.x * std::sin(t) + b.y * std::cos(t));
        }
        return piece;
    }
    // Every point at every size, in outline order.
    static std::vector<Cpoint_type> Places(const Ccont& c)
    {
        // Sizes run outside and points inside, so point i of size s stands at s * count + i. With
        // five points, point 2 of size 1 is entry 7.
        std::vector<Cpoint_type> out;
        for (int s = 0; s < Design().SizeCount; ++s)
            for (int i = 0; i < c.GetPointCount(); ++i)
                out.push_back(PositionAt(*c.GetPointAt(i), s));
        return out;
    }
    // Largest distance between entries with the same index. Points that merely changed their order
    // therefore count as moved, and a small gap also proves that the outline order is the same.
    static double MaxGap(const std::vector<Cpoint_type>& a, const std::vector<Cpoint_type>& b)
    {
        // A difference in length is reported without ending the test; the loop then stops at the
        // shorter list, so no index runs past an end.
        EXPECT_EQ(a.size(), b.size());
        double gap = 0.0;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            gap = std::max(gap, Distance(a[i], b[i]));
        return gap;
    }
    static CspContour* AddInternalContour(Celement& piece)
    {
        // The built contour is only a template and dies with this pointer. Tests must work on the
        // returned object, which belongs to the piece.
        std::unique_ptr<CspContour> c(PieceBuilder({{1, 1}, {1, 2}, {3, 2}}).InternalContour(0));
        return dynamic_cast<CspContour*>(piece.AddSpecial(c.get(), 0, 0, 0, 0));  // a copy
    }
};

TEST_F(FlipAndAlignSizes, FlippingTwiceGivesTheOriginalAndEachFlipMirrorsInPlace)
{
    for (int command : {FlipLeftRightCommandId, FlipUpsideDownCommandId}) {
        SCOPED_TRACE(command);
        // The framework sets the fixture up once per test, but both commands run here, so the
        // second pass needs a fresh state for its step and modified counts to start from zero.
        ResetPatronaState();
        PieceCommandTest::SetUp();
        Celement* piece = Graded();
        CspContour* inner = AddInternalContour(*piece);
        const std::vector<Cpoint_type> before = Places(*piece), innerBefore = Places(inner->Contour());
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        piece->GetExtents(0, x0, y0, x1, y1, 0, 0, 0, 0);
        ASSERT_TRUE(State(command).enabled);
        ASSERT_TRUE(CommandTable().Run(command));
        EXPECT_EQ(Steps(), 1);
        EXPECT_EQ(Design().DocumentModified, 1);
        // Mirrored about the middle of its base-size box, which stays where it was.
        double nx0 = 0, ny0 = 0, nx1 = 0, ny1 = 0;
        piece->GetExtents(0, nx0, ny0, nx1, ny1, 0, 0, 0, 0);
        EXPECT_NEAR(nx0, x0, 1e-9);
        EXPECT_NEAR(ny0, y0, 1e-9);
        EXPECT_NEAR(nx1, x1, 1e-9);
        EXPECT_NEAR(ny1, y1, 1e-9);
        const int base = Design().BaseSizeIndex;
        for (int i = 0; i < piece->GetPointCount(); ++i) {
            // The snapshot holds all sizes; this offset picks the base-size entry. With a box from
            // 0 to 5 both ways, (2, 5) is expected at (3, 5) after the left-right flip and at (2,
            // 0) after the upside-down one.
            const Cpoint_type was = before[static_cast<size_t>(base * piece->GetPointCount() + i)];
            const Cpoint_type mirrored = command == FlipLeftRightCommandId
                                             ? Cpoint_type(x0 + x1 - was.x, was.y)
                                             : Cpoint_type(was.x, y0 + y1 - was.y);
            bool found = false;
            // A mirrored point is accepted at any index, because the outline may be numbered
            // differently after one flip.
            for (int j = 0; j < piece->GetPointCount(); ++j)
                found |= Distance(BasePosition(*piece->GetPointAt(j)), mirrored) < 1e-9;
            EXPECT_TRUE(found) << i;
        }
        // Guards against a command that reports success but leaves the piece alone, which the
        // unchanged box by itself would not reveal.
        EXPECT_GT(MaxGap(before, Places(*piece)), 0.5);
        // The second flip brings every point of every size, and the internal contour, back.
        ASSERT_TRUE(CommandTable().Run(command));
        EXPECT_EQ(Steps(), 2);
        // This comparison goes by index, so two flips must restore the numbering as well as the
        // places.
        EXPECT_LT(MaxGap(before, Places(*piece)), 1e-9);
        EXPECT_LT(MaxGap(innerBefore, Places(inner->Contour())), 1e-9);
        // Each flip is one undo step.
        Undo();
        // One undo after two flips leaves the piece flipped once. The piece is fetched again with
        // At(0), so the check does not depend on the old pointer outliving the undo.
        EXPECT_GT(MaxGap(before, Places(*At(0))), 0.5);
        Undo();
        EXPECT_LT(MaxGap(before, Places(*At(0))), 1e-9);
    }
}

TEST_F(FlipAndAlignSizes, TheCutLinePieceTurnsOverWithThePieceAndOneUndoBringsBothBack)
{
    Celement* piece =
        PieceBuilder({{0, 0}, {0, 4}, {2, 5}, {5, 3}, {4, 0}}).Grade(1).Seam(1.0).OnBoard().Current().Add();
    // The linked piece checked next, which carries the cut line, has to exist before the snapshots
    // are taken.
    ReseamPiece(piece, 1, 1);
    ASSERT_NE(piece->GetLinkedPiece(), nullptr);
    const std::vector<Cpoint_type> outline = Places(*piece), cut = Places(*piece->GetLinkedPiece());
    // How far the cut line stands out of the outline's box on the left, right, bottom, top.
    auto margins = [](Celement& p) {
        // Each margin is positive where the cut line lies outside the outline. Being relative to
        // the outline's box, the margins show whether the cut line turned over too, even if the
        // pair had moved as a whole.
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0, cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
        p.GetExtents(0, x0, y0, x1, y1, 0, 0, 0, 0);
        p.GetLinkedPiece()->GetExtents(0, cx0, cy0, cx1, cy1, 0, 0, 0, 0);
        return std::vector<double>{x0 - cx0, cx1 - x1, y0 - cy0, cy1 - y1};
    };
    const std::vector<double> before = margins(*piece);
    ASSERT_TRUE(CommandTable().Run(FlipLeftRightCommandId));
    ASSERT_NE(At(0)->GetLinkedPiece(), nullptr);
    EXPECT_GT(MaxGap(cut, Places(*At(0)->GetLinkedPiece())), 0.5);
    // The cut line turns over with the outline: left and right change places.
    const std::vector<double> after = margins(*At(0));
    // Only the horizontal margins swap; a left-right flip leaves bottom and top as they were.
    EXPECT_NEAR(after[0], before[1], 1e-6);
    EXPECT_NEAR(after[1], before[0], 1e-6);
    EXPECT_NEAR(after[2], before[2], 1e-6);
    EXPECT_NEAR(after[3], before[3], 1e-6);
    // Both the outline and its cut line changed, yet they share one step, so the single undo below
    // must restore both.
    EXPECT_EQ(Steps(), 1);
    Undo();
    EXPECT_LT(MaxGap(outline, Places(*At(0))), 1e-9);
    ASSERT_NE(At(0)->GetLinkedPiece(), nullptr);
    EXPECT_LT(MaxGap(cut, Places(*At(0)->GetLinkedPiece())), 1e-9);
}

TEST_F(FlipAndAlignSizes, ASelectedInternalContourFlipsAloneAboutItsOwnMiddle)
{
    Celement* piece = Graded();
    CspContour* inner = AddInternalContour(*piece);
    // The selection makes the command act on this contour instead of the outline.
    inner->SetSelection(-2);
    const std::vector<Cpoint_type> outline = Places(*piece);
    ASSERT_TRUE(CommandTable().Run(FlipLeftRightCommandId));
    // Much tighter than the other tolerances, since the outline should not be recomputed at all.
    EXPECT_LT(MaxGap(outline, Places(*piece)), 1e-12) << "the outline stays";
    // (1,1) (1,2) (3,2) about x = 2: (3,1) (3,2) (1,2).
    const double expected[3][2] = {{3, 1}, {3, 2}, {1, 2}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(BasePosition(*inner->Contour().GetPointAt(i)).x, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(BasePosition(*inner->Contour().GetPointAt(i)).y, expected[i][1], 1e-9) << i;
    }
    EXPECT_EQ(Steps(), 1);
}

TEST_F(FlipAndAlignSizes, FlipNeedsACurrentPiece)
{
    // No piece was added, so both the enabled state and a direct run have to refuse.
    EXPECT_FALSE(State(FlipLeftRightCommandId).enabled);
    EXPECT_FALSE(State(FlipUpsideDownCommandId).enabled);
    EXPECT_FALSE(CommandTable().Run(FlipUpsideDownCommandId));
    EXPECT_EQ(Steps(), 0);
}

TEST_F(FlipAndAlignSizes, AlignedSizesKeepTheLineThroughTheTwoPoints)
{
    Celement* piece = Graded();
    // Points 0 and 1 are (0, 0) and (0, 4) in the base size, so the line to align on is x = 0.
    ASSERT_EQ(SelectContourPointRange(piece->GetPointAt(0), piece->GetPointAt(1), 0, 1, 0), 1);
    CContourPoint* p = piece->GetPointAt(0);
    CContourPoint* q = piece->GetPointAt(1);
    // Not aligned at the start: size 0 leans and size 2 stands parallel at x = 1. Without this
    // check the later result could be true from the outset.
    ASSERT_EQ(SizesAlignedOnLine(p, q), 0);
    const std::vector<Cpoint_type> baseBefore = [&] {
        std::vector<Cpoint_type> b;
        for (int i = 0; i < piece->GetPointCount(); ++i)
            b.push_back(BasePosition(*piece->GetPointAt(i)));
        return b;
    }();
    // Lengths inside each size stay: the sizes are only turned and slid.
    auto sideLengths = [&](int s) {
        std::vector<double> l;
        for (int i = 0; i < piece->GetPointCount(); ++i)
            l.push_back(DistanceAtSize(*piece->GetPointAt(i), *piece->GetNextPoint(piece->GetPointAt(i)), s));
        return l;
    };
    const std::vector<double> size0 = sideLengths(0), size2 = sideLengths(2);
    ASSERT_TRUE(State(AlignSizesCommandId).enabled);
    ASSERT_TRUE(CommandTable().Run(AlignSizesCommandId));
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(SizesAlignedOnLine(p, q), 1);
    for (int s : {0, 2}) {
        // Both points on the base line x = 0, the line from p to q pointing up.
        EXPECT_NEAR(PositionAt(*p, s).x, 0.0, 1e-9) << s;
        EXPECT_NEAR(PositionAt(*q, s).x, 0.0, 1e-9) << s;
        // A size turned by a further half turn would pass both x checks and keep its side lengths;
        // only the order of the two points along the line tells it apart. Their exact heights are
        // not compared, as size 2 has 5 between them and the base has 4.
        EXPECT_GT(PositionAt(*q, s).y, PositionAt(*p, s).y) << s;
        const std::vector<double> now = sideLengths(s), was = s == 0 ? size0 : size2;
        for (size_t i = 0; i < now.size(); ++i)
            EXPECT_NEAR(now[i], was[i], 1e-9) << s << " " << i;
    }
    // The base size is the reference for the others and must not move.
    for (int i = 0; i < piece->GetPointCount(); ++i)
        EXPECT_LT(Distance(BasePosition(*piece->GetPointAt(i)), baseBefore[static_cast<size_t>(i)]), 1e-12);
    // Once aligned, the command finds nothing to do and records nothing.
    EXPECT_FALSE(CommandTable().Run(AlignSizesCommandId));
    // Still the one step from the first run.
    EXPECT_EQ(Steps(), 1);
    Undo();
    EXPECT_EQ(SizesAlignedOnLine(At(0)->GetPointAt(0), At(0)->GetPointAt(1)), 0);
}

TEST_F(FlipAndAlignSizes, AlignSizesIsDisabledWithoutTwoGradePointsOrSizes)
{
    Celement* piece = Graded();
    struct Case {
        int from, to;
        int notGraded;  // a point that loses its grade flag, -1 none
        int sizes;
        bool enabled;
    };
    // In order: a proper range, a single point, a range whose second end has lost its grade flag,
    // and a design with only one size.
    for (const Case& c : std::vector<Case>{
             {0, 1, -1, 3, true}, {0, 0, -1, 3, false}, {0, 1, 1, 3, false}, {0, 1, -1, 1, false}}) {
        SCOPED_TRACE(c.from * 1000 + c.to * 100 + c.notGraded * 10 + c.sizes);
        // Sets the flag on every point in each pass, so the point stripped in one case is graded
        // again in the next.
        for (int i = 0; i < piece->GetPointCount(); ++i)
            piece->GetPointAt(i)->SetGradePoint(i != c.notGraded);
        Design().SizeCount = c.sizes;
        // The base index must stay below the size count, hence 0 when there is one size.
        Design().BaseSizeIndex = c.sizes == 1 ? 0 : 1;
        DeselectAllContourPoints(1, piece);
        SelectContourPointRange(piece->GetPointAt(c.from), piece->GetPointAt(c.to), 0, 1, 0);
        EXPECT_EQ(State(AlignSizesCommandId).enabled, c.enabled);
        if (!c.enabled) {
            EXPECT_FALSE(CommandTable().Run(AlignSizesCommandId));
            // The enabled case only asks for the state and never runs the command, so the count
            // stays at zero through all cases.
            EXPECT_EQ(Steps(), 0);
        }
    }
}

TEST_F(FlipAndAlignSizes, AnInternalContoursRangeGivesTheLine)
{
    Celement* piece = Graded();
    CspContour* inner = AddInternalContour(*piece);
    for (int i = 0; i < inner->GetPointCount(); ++i) {
        CContourPoint* p = inner->Contour().GetPointAt(i);
        // Both ends of the range must be grade points for the command to be enabled, so the
        // contour's points are flagged here.
        p->SetGradePoint(1);
        const Cpoint_type b = BasePosition(*p);
        p->SetXYAtSize(0, b.x + 0.3 * b.y, b.y);  // leans over in size 0
        p->SetXYAtSize(2, b.x, b.y);
    }
    // Clears the outline's selection so that only the contour's range can supply the two points.
    DeselectAllContourPoints(1, piece);
    // Selection numbers start at 1 here: 1 and 2 stand for points 0 and 1, as the checks on p and
    // q confirm.
    inner->SetSelection(1);
    inner->SetSelection(2, true);
    CContourPoint* p = nullptr;
    CContourPoint* q = nullptr;
    Ccont* owner = nullptr;
    ASSERT_TRUE(FindAlignSizesPoints(p, q, owner));
    EXPECT_EQ(owner, &inner->Contour());
    EXPECT_EQ(p, inner->Contour().GetPointAt(0));
    EXPECT_EQ(q, inner->Contour().GetPointAt(1));
    ASSERT_TRUE(State(AlignSizesCommandId).enabled);
    ASSERT_TRUE(CommandTable().Run(AlignSizesCommandId));
    EXPECT_EQ(SizesAlignedOnLine(p, q), 1);
    // In size 0 this point was leaned out to x = 1 + 0.3 * 2 = 1.6; aligning brings it back to the
    // base line x = 1.
    EXPECT_NEAR(PositionAt(*q, 0).x, 1.0, 1e-9);
}

}  // namespace
