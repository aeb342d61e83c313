// Selection of contour points on the current piece, stepping it along the contour, and
// the flags set on the selection with their regrading and notch upkeep.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/piece/Axis.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/PatronaTest.h"

namespace {

using Indices = std::set<int>;

// Gives the tests a current piece of six points shown at two sizes, and a board whose repaints can
// be read back. Painted() collects the areas the board was asked for, Repaints() condenses them,
// and shown records the calls of the grading display. Select and GradePoints set flags straight on
// the points, without going through the functions being tested.
class PointSelection : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        piece = Parabola(6).Current().Add();
        // Two shown sizes, the second 40 to the right of the base.
        Design().SizeCount = 2;
        Design().BaseSizeIndex = 0;
        for (int i = 0; i < piece->GetPointCount(); ++i) {
            P(i)->SyncSizes();
            // Base x runs from 0 to 5 and the second size from 40 to 45. At 200 pixels for 30
            // units, neighbours are more than 6 pixels apart, so the centre of an area picks out
            // one point at one size.
            P(i)->SetXYAtSize(1, P(i)->GetX() + 40, P(i)->GetY());
        }
        // A board 200 pixels across over the world 0..30: the repaints it is asked for
        // are told apart by the point and size at their centre.
        InstallBoardHooks();
        board = std::make_unique<CBoard>();
        ASSERT_TRUE(board->Create({0, 0, 240, 240}, nullptr));
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 30, 30, 1);
        // Takes and drops the areas left from setting up the board, so a test starts with none
        // waiting.
        TakeBoardAreas();
        PointSelectionHooks().ShowPointGrading = [this](CContourPoint& p) { shown.push_back(p.GetIndex()); };
    }
    void TearDown() override
    {
        // The board goes first, before the base class takes down what was there ahead of it.
        board.reset();
        PatronaTest::TearDown();
    }
    // The stretches told for the board so far, as (point index, size) of the point at their
    // centre.
    std::vector<std::pair<int, int>>& Painted()
    {
        // Taking the areas empties the board's list, so they are added to painted and kept for
        // later calls. Painted().clear() therefore drops both what is waiting and what was
        // collected. An area whose centre meets no point of this piece is left out.
        for (const platform::Rect& a : TakeBoardAreas())
            for (int s = 0; s < Design().SizeCount; ++s)
                for (int i = 0; i < piece->GetPointCount(); ++i)
                    if (BoardViewState().ViewTransform.WorldToDeviceX(P(i)->GetXAtSize(s)) ==
                            (a.left + a.right) / 2 &&
                        BoardViewState().ViewTransform.WorldToDeviceY(P(i)->GetYAtSize(s)) ==
                            (a.top + a.bottom) / 2)
                        painted.push_back({i, s});
        return painted;
    }
    // The points repainted: (index, 1) at every shown size, (index, 0) at the base size.
    std::vector<std::pair<int, int>> Repaints()
    {
        Painted();
        std::vector<std::pair<int, int>> out;
        for (size_t k = 0; k < painted.size(); ++k) {
            // An entry at size 0 followed directly by the same point at size 1 is merged, so
            // (1,0), (1,1), (4,0) gives (1,1), (4,0). An entry at size 1 alone becomes -1, a value
            // no test expects, so a missing base repaint shows as a failure.
            const bool both = painted[k].second == 0 && k + 1 < painted.size() &&
                              painted[k + 1] == std::pair{painted[k].first, 1};
            out.push_back({painted[k].first, both ? 1 : painted[k].second == 0 ? 0 : -1});
            k += both ? 1 : 0;
        }
        return out;
    }

    // Points (i, i * i) for i = 0 .. n - 1.
    static PieceBuilder Parabola(int n)
    {
        PieceBuilder points;
        for (int i = 0; i < n; ++i)
            points.Point(i, i * i);
        return points;
    }
    CContourPoint* P(int i) const { return piece->GetPointAt(i); }
    // Sets the flag on or off for the whole contour, so nothing stays selected from an earlier
    // case. The range marks are not touched and have to be set apart.
    void Select(const Indices& on) const
    {
        for (int i = 0; i < piece->GetPointCount(); ++i)
            P(i)->SetSelected(on.count(i) ? 1 : 0);
    }
    void GradePoints(const Indices& on) const
    {
        for (int i = 0; i < piece->GetPointCount(); ++i)
            P(i)->SetGradePoint(on.count(i) ? 1 : 0);
    }
    // The points for which the predicate holds.
    template <class Pred>
    Indices Where(Pred pred) const
    {
        Indices out;
        for (int i = 0; i < piece->GetPointCount(); ++i)
            if (pred(*P(i)))
                out.insert(i);
        return out;
    }
    Indices Selected() const
    {
        return Where([](const CContourPoint& p) { return p.IsSelected() != 0; });
    }
    // A null point gives -1, which the tables use for "no range".
    static int IndexOf(const CContourPoint* p) { return p ? p->GetIndex() : -1; }
    int RangeStart() const { return IndexOf(piece->GetMarkedPointA()); }
    int RangeEnd() const { return IndexOf(piece->GetMarkedPointB()); }

    Celement* piece = nullptr;
    std::unique_ptr<CBoard> board;
    std::vector<std::pair<int, int>> painted;  // point index, size
    // Indices handed to the grading display, in order of the calls; it is not cleared between the
    // cases of a table.
    std::vector<int> shown;
};

// One call of SelectContourPointRange: the points selected before, the arguments, then the points
// selected and the range marks expected after it.
struct RangeCase {
    std::string name;
    Indices before;
    int from, to, toggle, skipFrom;
    Indices after;
    int start, end;  // -1: no range
};

TEST_F(PointSelection, SelectRangeTable)
{
    // Without toggle the range replaces the selection. With toggle the marks are worked out from
    // what is left: taking 2 out of 1..4 leaves 1 and 3..4, and the marks go to 3..4, the run
    // after it. Adding 1 to {5, 0} gives a run that starts before the wrap, 5..1. When the whole
    // contour is selected no run has a start of its own, so the range goes from the toggled point
    // 3 round to 2.
    const std::vector<RangeCase> cases = {
        {"single point clears the others", {0, 4}, 2, 2, 0, 0, {2}, 2, 2},
        {"range wraps past the last point", {}, 4, 1, 0, 0, {4, 5, 0, 1}, 4, 1},
        {"whole contour", {}, 3, 2, 0, 0, {0, 1, 2, 3, 4, 5}, 3, 2},
        {"skipFrom leaves from as it was", {1}, 1, 3, 0, 1, {1, 2, 3}, 1, 3},
        {"skipFrom on an unselected from", {5}, 1, 3, 0, 1, {2, 3}, 1, 3},
        {"toggle inside a run keeps the run after it", {1, 2, 3, 4}, 2, 2, 1, 0, {1, 3, 4}, 3, 4},
        {"toggle joins a run", {1, 2}, 3, 3, 1, 0, {1, 2, 3}, 1, 3},
        {"toggle joins a run wrapping the start", {5, 0}, 1, 1, 1, 0, {5, 0, 1}, 5, 1},
        {"toggle the last selected point off", {2}, 2, 2, 1, 0, {}, -1, -1},
        {"toggle skips to the next run", {0, 4}, 2, 2, 1, 0, {0, 2, 4}, 2, 2},
        {"toggle completes the contour", {0, 1, 2, 4, 5}, 3, 3, 1, 0, {0, 1, 2, 3, 4, 5}, 3, 2},
        {"toggle over a range", {2}, 1, 3, 1, 0, {1, 3}, 1, 1},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.before);
        // No case expects a mark on point 0, so a call that left the marks as they were would
        // fail.
        piece->SetMarkedPointA(P(0));
        piece->SetMarkedPointB(P(0));
        EXPECT_EQ(SelectContourPointRange(P(c.from), P(c.to), c.toggle, 0, 1, c.skipFrom), 1);
        EXPECT_EQ(Selected(), c.after);
        EXPECT_EQ(RangeStart(), c.start);
        EXPECT_EQ(RangeEnd(), c.end);
        ASSERT_FALSE(shown.empty());
        // The list grows from case to case, so its last entry belongs to this call; the point is
        // shown even when the toggle has just switched it off.
        EXPECT_EQ(shown.back(), c.to) << "the grade bar shows the point selected last";
    }
}

TEST_F(PointSelection, SelectRangeRefusesWhatIsNotOnTheCurrentPiece)
{
    Select({3});
    // Added without Current(), so the six-point piece stays the current one.
    Celement* other = Parabola(3).Add();
    // A point of another piece would never end the walk round this contour.
    EXPECT_EQ(SelectContourPointRange(P(0), other->GetPointAt(1)), 0);
    EXPECT_EQ(SelectContourPointRange(other->GetPointAt(1), P(0)), 0);
    EXPECT_EQ(SelectContourPointRange(nullptr, P(0)), 0);
    EXPECT_EQ(SelectContourPointRange(P(0), nullptr), 0);
    EXPECT_EQ(Selected(), Indices{3});
    EXPECT_TRUE(shown.empty());

    Design().CurrentPieceIndex = -1;
    // -1 tells that there is no current piece, while 0 above tells that the points were refused.
    EXPECT_EQ(SelectContourPointRange(P(0), P(1)), -1);
    EXPECT_EQ(Selected(), Indices{3});
}

TEST_F(PointSelection, SelectingDeselectsOtherObjectsRepaintsAndShows)
{
    auto* notch = new Cnotch();
    notch->Selected = 1;
    P(4)->GetNotches().Add(notch);
    auto* axis = new Caxe(2, Design().SizeCount, nullptr, -1, "");
    P(0)->SetFirstAttached(axis);
    axis->SetSelected(P(0), piece, 1, 1);
    // Makes sure the axis really was selected, or the check after the call would prove nothing.
    ASSERT_TRUE(axis->IsSelected());
    Select({5});

    SelectContourPointRange(P(1), P(2), 0, /*noDialog*/ 1, /*invalidate*/ 1, 0);
    EXPECT_EQ(notch->Selected, 0);
    EXPECT_FALSE(axis->IsSelected()) << "the piece's attached objects lose their selection";
    EXPECT_TRUE(shown.empty()) << "noDialog";
    // Points 0 and 4, which carry the axis and the notch, are not in the list although both
    // objects lose their selection.
    const std::vector<std::pair<int, int>> want = {{1, 1}, {2, 1}, {5, 1}};
    EXPECT_EQ(Repaints(), want) << "the range and the point that lost its selection";

    // Empties the list, so that what is read after the next call can come just from that call.
    Painted().clear();
    // Points 1 and 2 lose their selection here, yet with invalidate off no repaint is asked for;
    // the grading display is still told.
    SelectContourPointRange(P(3), P(3), 0, 0, /*invalidate*/ 0, 0);
    EXPECT_TRUE(Painted().empty());
    EXPECT_EQ(shown, std::vector<int>{3});
}

// One step along the contour: flags, selection and range end before it, the three switches, and
// the selection and range end expected after it. A forward of 0 steps backwards.
struct StepCase {
    std::string name;
    Indices grade;
    Indices before;
    int end;  // range end before the step, -1 none
    int forward, extend, gradeOnly;
    Indices after;
    int newEnd;
};

TEST_F(PointSelection, StepAlongContourTable)
{
    const Indices all = {0, 1, 2, 3, 4, 5};
    // Without extend the step replaces the selection. With extend the points passed are toggled,
    // the one stepped from excepted: from 0 to grade point 3 it adds 1, 2 and 3. Going back from 3
    // switches 2 off, which leaves 3 as the run after it, so the range end stays at 3. With 3 as
    // the lone grade point the step toggles 4, 5, 0, 1 and 2, and the range then runs from 2 round
    // to 1.
    const std::vector<StepCase> cases = {
        {"no range end selects the first point", all, {3}, -1, 1, 0, 0, {0}, 0},
        {"next point", all, {4}, 4, 1, 0, 0, {5}, 5},
        {"next point wraps", all, {5}, 5, 1, 0, 0, {0}, 0},
        {"previous point", all, {0}, 0, 0, 0, 0, {5}, 5},
        {"next grade point", {0, 2, 4}, {2}, 2, 1, 0, 1, {4}, 4},
        {"last grade point steps to the first", {0, 2, 4}, {4}, 4, 1, 0, 1, {0}, 0},
        {"previous grade point wraps", {0, 2, 4}, {0}, 0, 0, 0, 1, {4}, 4},
        {"any point when not grade only", {0, 3}, {0}, 0, 1, 0, 0, {1}, 1},
        {"only grade point stays", {3}, {3, 4}, 3, 1, 0, 1, {3}, 3},
        {"extend toggles every point passed", {0, 3}, {0}, 0, 1, 1, 1, {0, 1, 2, 3}, 3},
        {"extend backwards deselects", all, {1, 2, 3}, 3, 0, 1, 0, {1, 3}, 3},
        // Every point is then selected: the range runs once round from the last one toggled.
        {"extend round to the only grade point", {3}, {3}, 3, 1, 1, 1, {0, 1, 2, 3, 4, 5}, 1},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        GradePoints(c.grade);
        Select(c.before);
        // Both marks are set anew for each case, so the marks left by the case before do not
        // decide where the step starts.
        piece->SetMarkedPointA(c.end < 0 ? nullptr : P(c.end));
        piece->SetMarkedPointB(c.end < 0 ? nullptr : P(c.end));
        MoveSelectionAlongContour(c.forward, c.extend, c.gradeOnly);
        EXPECT_EQ(Selected(), c.after);
        EXPECT_EQ(RangeEnd(), c.newEnd);
    }
}

TEST_F(PointSelection, StepWithoutCurrentPieceOrPointsDoesNothing)
{
    Design().CurrentPieceIndex = -1;
    MoveSelectionAlongContour(1, 0, 0);
    EXPECT_TRUE(Selected().empty());

    // This piece is current but has no points, so there is no first point for the step to fall
    // back on.
    Design().CurrentPieceIndex = Design().PieceArray->AddPiece(new Celement());
    MoveSelectionAlongContour(1, 0, 0);
    EXPECT_TRUE(Painted().empty());
}

// A selected internal contour takes the step itself: its selected point moves on, the
// piece's points stay as they are.
TEST_F(PointSelection, StepMovesTheSelectedInternalContoursPoint)
{
    CspContour* contour = AddInternalContour(*piece, {{1, 1}, {2, 1}, {3, 2}}, false);
    ASSERT_NE(contour, nullptr);
    // The selection is the index of a point within the internal contour, so a step takes it from 1
    // to 2 and back.
    contour->SetSelection(1);
    MoveSelectionAlongContour(1, 0, 0);
    EXPECT_EQ(contour->GetSelection(), 2);
    MoveSelectionAlongContour(0, 0, 0);
    EXPECT_EQ(contour->GetSelection(), 1);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(PointSelection, DeselectAllClearsRangeAndReports)
{
    Select({1, 4});
    piece->SetMarkedPointA(P(1));
    piece->SetMarkedPointB(P(4));
    // A null piece means the current one. The result tells whether a point was deselected, so the
    // same call further down gives 0.
    EXPECT_EQ(DeselectAllContourPoints(0, nullptr), 1);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(RangeStart(), -1);
    EXPECT_EQ(RangeEnd(), -1);
    // Size 0 marks a repaint at the base size alone, unlike selecting a range, which repaints the
    // points at both shown sizes.
    const std::vector<std::pair<int, int>> want = {{1, 0}, {4, 0}};
    EXPECT_EQ(Repaints(), want) << "at the base size";
    EXPECT_EQ(DeselectAllContourPoints(0, nullptr), 0);

    // Another piece, not current, without repainting.
    Celement* other = Parabola(3).Add();
    other->GetPointAt(2)->SetSelected(1);
    // Just the end mark is set, so it has to be cleared even when there is no start mark.
    other->SetMarkedPointB(other->GetPointAt(2));
    Select({0});
    Painted().clear();
    EXPECT_EQ(DeselectAllContourPoints(1, other), 1);
    EXPECT_EQ(other->GetPointAt(2)->IsSelected(), 0);
    EXPECT_EQ(other->GetMarkedPointB(), nullptr);
    EXPECT_EQ(Selected(), Indices{0}) << "the current piece is left alone";
    EXPECT_TRUE(Painted().empty());

    Design().CurrentPieceIndex = -1;
    EXPECT_EQ(DeselectAllContourPoints(0, nullptr), 0);
}

TEST_F(PointSelection, ClearRangeEndKeepsStartAndSelection)
{
    SelectContourPointRange(P(1), P(3));
    // Drops the end mark alone, so code that reads the marks has to cope with a start that has no
    // end.
    ClearRangeEnd();
    EXPECT_EQ(RangeStart(), 1);
    EXPECT_EQ(RangeEnd(), -1);
    EXPECT_EQ(Selected(), (Indices{1, 2, 3}));
    Design().CurrentPieceIndex = -1;
    ClearRangeEnd();  // no piece: nothing to clear, no crash
}

// Sets up the second size so that a regrading can be seen, and provides notches that tell whether
// their parameters were stored. A test marks the size, places the notches, changes a flag, and
// then asks Regraded() and Stored().
class PointFlags : public PointSelection {
protected:
    void SetUp() override
    {
        PointSelection::SetUp();
        Design().SizeCount = 2;
        Design().BaseSizeIndex = 0;
        for (int i = 0; i < piece->GetPointCount(); ++i)
            P(i)->SyncSizes();
        // Replaces the shift of 40 in x made by the base class with a shift in y that differs from
        // point to point.
        MarkSecondSize();
    }
    // Every point at the second size gets an offset that no grading between grade points
    // gives back, so a regrading of the non-grade points shows.
    static double Offset(int i) { return 100.0 + i * i * i; }
    // The offsets are 100, 101, 108, 127, 164 and 225. Sharing out evenly between points 0 and 3,
    // for instance, would give 109 at point 1 and not 101. Call it again after a regrading, since
    // that moves the points away from these values.
    void MarkSecondSize() const
    {
        for (int i = 0; i < piece->GetPointCount(); ++i)
            P(i)->SetXYAtSize(1, P(i)->GetX(), P(i)->GetY() + Offset(i));
    }
    int Regraded() const
    {
        // Comparing exactly is fine here: coordinates and offsets are whole numbers, which a
        // double holds without rounding.
        for (int i = 0; i < piece->GetPointCount(); ++i)
            if (P(i)->GetYAtSize(1) != P(i)->GetY() + Offset(i))
                return 1;
        return 0;
    }
    Indices GradeFlags() const
    {
        return Where([](const CContourPoint& p) { return p.IsGradePoint() != 0; });
    }
    Indices CurveFlags() const
    {
        return Where([](const CContourPoint& p) { return p.IsCurvePoint() != 0; });
    }
    // A notch on the point, proportion `along` of the way to the next point at each size,
    // kept in proportion to its stretch between grade points; its stored parameter starts
    // at a value no store gives.
    Cnotch* NotchOn(int i, double along) const
    {
        CContourPoint* p = P(i);
        Cnotch* notch = CreateNotch(p, NotchKindT, NotchModeDefault, p->GetX(), p->GetY(), 2);
        for (int s = 0; s < 2; ++s) {
            const CContourPoint* q = piece->GetNextPoint(p);
            const double dx = q->GetXAtSize(s) - p->GetXAtSize(s), dy = q->GetYAtSize(s) - p->GetYAtSize(s);
            notch->FirstSetShape.SetAt(s, 1);
            // The distance is taken from the length at that size, so 0.5 is half way at both sizes
            // even though the stretches differ in length.
            notch->FirstSetShape.PointDistance.SetAt(s, along * std::hypot(dx, dy));
            notch->FirstSetShape.GradeParam.SetAt(s, NotStored);
        }
        // Points may have been moved just before, so paths kept from their former places are
        // dropped before the notch is measured along them.
        piece->InvalidatePaths();
        return notch;
    }
    static bool Stored(const Cnotch& notch)
    {
        // A store at one of the two sizes is enough to count.
        return notch.FirstSetShape.GradeParam.GetAt(0) != NotStored ||
               notch.FirstSetShape.GradeParam.GetAt(1) != NotStored;
    }
    // The point half way along the straight stretch from..to at the size.
    Cpoint_type HalfWay(int from, int to, int size) const
    {
        // Works on indices from lower to higher and does not wrap past the last point.
        std::vector<Cpoint_type> at;
        for (int i = from; i <= to; ++i)
            at.push_back({P(i)->GetXAtSize(size), P(i)->GetYAtSize(size)});
        double length = 0.0;
        for (size_t k = 1; k < at.size(); ++k)
            length += std::hypot(at[k].x - at[k - 1].x, at[k].y - at[k - 1].y);
        double left = length / 2;
        // Walks the stretch until the rest fits in one segment. With segments of 3 and 5 the half
        // is 4: the first uses up 3, and the remaining 1 lies 1/5 of the way along the second.
        // Should rounding leave a rest after the last segment, the last point is returned.
        for (size_t k = 1; k < at.size(); ++k) {
            const double d = std::hypot(at[k].x - at[k - 1].x, at[k].y - at[k - 1].y);
            if (left <= d)
                return {at[k - 1].x + (at[k].x - at[k - 1].x) * left / d,
                        at[k - 1].y + (at[k].y - at[k - 1].y) * left / d};
            left -= d;
        }
        return at.back();
    }
    static constexpr double NotStored = -7.0;
};

// One call of SetSelectedPointsFlag: the kind and value, the flags and selection before it, and
// what is expected after it, including whether the document was modified and the points regraded.
struct FlagCase {
    std::string name;
    int kind, value;
    Indices flagged;  // points whose flag of that kind is set before
    Indices selected;
    Indices after;
    int modified, regrades;
    Indices stored;  // points whose notch had its parameters stored
};

TEST_F(PointFlags, GradeAndCurveFlagTable)
{
    const Indices all = {0, 1, 2, 3, 4, 5};
    // A notch sits on every point; the changing points' stretch, widened to the grade
    // points round it, has its notches' parameters stored.
    const std::vector<FlagCase> cases = {
        {"clearing grade flags regrades", PointFlagGrade, 0, all, {1, 2, 4}, {0, 3, 5}, 1, 1, all},
        {"setting grade flags does not regrade", PointFlagGrade, 1, {0}, {2, 3}, {0, 2, 3}, 1, 0, {}},
        {"grade flags already clear", PointFlagGrade, 0, {0}, {2, 3}, {0}, 0, 0, {}},
        {"grade flags already set", PointFlagGrade, 1, all, {2, 3}, all, 0, 0, {}},
        {"stretch is that of the changing points",
         PointFlagGrade,
         0,
         {0, 3, 4},
         {1, 3, 4, 5},
         {0},
         1,
         1,
         all},
        {"only the changing points' stretch",
         PointFlagGrade,
         0,
         {0, 2, 3, 4, 5},
         {1, 3},
         {0, 2, 4, 5},
         1,
         1,
         {2, 3, 4}},
        {"curve flags set", PointFlagCurve, 1, {}, {1, 2}, {1, 2}, 1, 0, {0, 1, 2, 3}},
        {"curve flags cleared", PointFlagCurve, 0, {1, 2, 5}, {0, 2, 5}, {1}, 1, 0, all},
        {"curve flags already set", PointFlagCurve, 1, {1, 2}, {1, 2}, {1, 2}, 0, 0, {}},
        {"nothing selected", PointFlagCurve, 1, {}, {}, {}, 0, 0, {}},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < piece->GetPointCount(); ++i) {
            // In the curve cases the points are made grade points throughout, so the stretch ends
            // at the direct neighbours: changing 1 and 2 reaches from 0 to 3.
            P(i)->SetGradePoint(c.kind == PointFlagGrade ? static_cast<int>(c.flagged.count(i)) : 1);
            P(i)->SetCurve(c.kind == PointFlagCurve ? static_cast<int>(c.flagged.count(i)) : 0);
        }
        Select(c.selected);
        Design().DocumentModified = 0;
        // A regrading in the case before may have moved the second size. It is marked again before
        // the notches are made, because their distances are measured from these points.
        MarkSecondSize();
        std::vector<Cnotch*> notches;
        for (int i = 0; i < piece->GetPointCount(); ++i) {
            // New notches start with the marker value again; those of the case before may already
            // have stored parameters.
            P(i)->DeleteNotches();
            notches.push_back(NotchOn(i, 0.0));
        }
        SetSelectedPointsFlag(c.kind, c.value);
        EXPECT_EQ(c.kind == PointFlagGrade ? GradeFlags() : CurveFlags(), c.after);
        EXPECT_EQ(Design().DocumentModified, c.modified);
        EXPECT_EQ(Regraded(), c.regrades);
        Indices stored;
        for (int i = 0; i < piece->GetPointCount(); ++i)
            if (Stored(*notches[i]))
                stored.insert(i);
        EXPECT_EQ(stored, c.stored);
    }
}

// A notch half way along P2..P3 keeps its proportion of the stretch between grade
// points as measured before P2 and P3 stop being grade points: it ends half way along
// the new stretch P1..P4, on the regraded outline.
TEST_F(PointFlags, NotchesAreStoredBeforeAndPlacedAfterTheChange)
{
    Select({2, 3});
    Cnotch* notch = NotchOn(2, 0.5);
    std::vector<std::string> cursor;
    // Notes at both cursor changes whether the store has happened, so the log shows the order:
    // cursor on, store, cursor back. It refers to the variable notch, so it follows when a new
    // notch is assigned later.
    PointSelectionHooks().WaitCursor = [&](bool on) {
        if (on)
            cursor.push_back(Stored(*notch) ? "wait after the store" : "wait");
        else
            cursor.push_back(Stored(*notch) ? "restore" : "restore before the store");
    };
    const auto expectHalfWay = [&] {
        // The wanted point is worked out when this is called, from the outline as it then stands,
        // so it has to run after the change.
        for (int s = 0; s < 2; ++s) {
            const Cpoint_type want = HalfWay(1, 4, s);
            EXPECT_NEAR(notch->FirstSetShape.BaseX.GetAt(s), want.x, 1e-9) << s;
            EXPECT_NEAR(notch->FirstSetShape.BaseY.GetAt(s), want.y, 1e-9) << s;
            EXPECT_NEAR(notch->FirstSetShape.GradeParam.GetAt(s), 0.5, 1e-12) << s;
        }
    };

    SetSelectedPointsFlag(PointFlagGrade, 0);
    EXPECT_EQ(Regraded(), 1);
    expectHalfWay();
    EXPECT_EQ(cursor, (std::vector<std::string>{"wait", "restore"}));

    // Without redraw: no cursor and no regrading, but the notches are still kept.
    cursor.clear();
    // This deletes the notch that the variable still points to, so nothing may read it until
    // NotchOn gives a new one.
    P(2)->GetNotches().DeleteAll();
    GradePoints({0, 1, 2, 3, 4, 5});
    MarkSecondSize();
    notch = NotchOn(2, 0.5);
    Painted().clear();
    // The last argument turns off redrawing and regrading alike; the half-way point is then
    // measured on the second size as marked.
    SetSelectedPointsFlag(PointFlagGrade, 0, {}, nullptr, nullptr, /*noRedraw*/ 1);
    EXPECT_EQ(Regraded(), 0);
    expectHalfWay();
    EXPECT_TRUE(cursor.empty());
    EXPECT_TRUE(Painted().empty());
}

TEST_F(PointFlags, CurveChangeDropsPathsAndRefreshesNest)
{
    // The board lays a graded nest out again at the pass that tells it.
    int nestRefreshes = 0;
    // Collects the waiting repaints and delivers the pending changes first, so the nest change
    // counted afterwards comes from this call.
    const auto setFlag = [&](auto... args) {
        Painted();
        platform::Changes().Deliver();
        SetSelectedPointsFlag(args...);
        nestRefreshes += platform::Told(platform::Changes().PendingChanges(), kDesignGradedNestChanged);
    };
    Select({1});
    // Builds the path so that there is one to drop; without it the count of 0 after the change
    // would prove nothing.
    piece->GetSizePath(0);
    ASSERT_EQ(piece->GetCachedPathCount(0), 1);
    setFlag(PointFlagCurve, 1, std::span<const double>{}, nullptr, nullptr, /*noRedraw*/ 1);
    EXPECT_EQ(piece->GetCachedPathCount(0), 0);
    // Leaving out the redraw does not leave out the nest refresh or the modified mark.
    EXPECT_EQ(nestRefreshes, 1);
    EXPECT_EQ(Design().DocumentModified, 1);
    EXPECT_TRUE(Painted().empty());

    setFlag(PointFlagCurve, 1);
    EXPECT_EQ(nestRefreshes, 1) << "no change, no refresh";
    setFlag(PointFlagCurve, 0);
    EXPECT_EQ(nestRefreshes, 2);
    // Of the three calls the first had noRedraw; the second changed nothing and the third cleared
    // the flag, and both repaint point 1.
    const std::vector<std::pair<int, int>> want = {{1, 1}, {1, 1}};
    EXPECT_EQ(Repaints(), want) << "every shown size, changed or not";
}

TEST_F(PointFlags, OnePointAloneAndAnotherPiece)
{
    Select({1, 2});
    // The point passed last takes the place of the selection, so 1 and 2 stay as they are.
    SetSelectedPointsFlag(PointFlagCurve, 1, {}, nullptr, P(4));
    EXPECT_EQ(CurveFlags(), Indices{4});

    Celement* other = Parabola(3).Add();
    other->GetPointAt(1)->SetSelected(1);
    // With a piece given, that piece's own selection is used, and the current piece keeps its
    // flags.
    SetSelectedPointsFlag(PointFlagCurve, 1, {}, other);
    EXPECT_EQ(other->GetPointAt(1)->IsCurvePoint(), 1);
    EXPECT_EQ(other->GetPointAt(0)->IsCurvePoint(), 0);
    EXPECT_EQ(CurveFlags(), Indices{4});

    Design().CurrentPieceIndex = -1;
    SetSelectedPointsFlag(PointFlagCurve, 0);  // no piece: nothing
    EXPECT_EQ(CurveFlags(), Indices{4});
}

TEST_F(PointFlags, SeamValuesAndCornerTypeAlwaysChange)
{
    Select({0, 3});
    // Width, corner parameter, option, second-width flag, second width.
    const double values[5] = {1.5, 0.25, 2, 1, -0.5};
    // The seam values travel in the array and the value argument is 0, while the corner type below
    // goes in the value argument and needs no array.
    SetSelectedPointsFlag(PointFlagSeamValues, 0, values);
    for (int i : {0, 3}) {
        EXPECT_EQ(P(i)->GetSeamWidth(), 1.5) << i;
        EXPECT_EQ(P(i)->GetCornerParam(), 0.25) << i;
        EXPECT_EQ(P(i)->GetSeamFlag(), 2) << i;
        EXPECT_EQ(P(i)->HasSecondSeamWidth(), 1) << i;
        EXPECT_EQ(P(i)->GetSecondSeamWidth(), -0.5) << i;
    }
    EXPECT_EQ(P(1)->GetSeamWidth(), 0.0);

    P(3)->SetCornerType(104);
    SetSelectedPointsFlag(PointFlagCornerType, 104);
    EXPECT_EQ(P(0)->GetCornerType(), 104);
    EXPECT_EQ(P(3)->GetCornerType(), 104);
    EXPECT_EQ(P(1)->GetCornerType(), 0);
    EXPECT_EQ(Regraded(), 0);
}

TEST_F(PointFlags, FirstSelectedSeamPoint)
{
    // Half the tolerance counts as no seam, so point 1 is passed over although it is selected and
    // comes first.
    P(1)->SetSeamWidth(Design().Tolerance / 2);
    P(3)->SetSeamWidth(1.0);
    P(4)->SetSeamWidth(2.0);
    Select({1, 4, 3});
    // The search goes in contour order, so 3 is found before 4 although 4 has the larger width.
    EXPECT_EQ(FindFirstSelectedSeamPoint(), P(3));
    Select({1});
    EXPECT_EQ(FindFirstSelectedSeamPoint(), nullptr) << "width within the tolerance";
    Design().CurrentPieceIndex = -1;
    EXPECT_EQ(FindFirstSelectedSeamPoint(), nullptr);
}

}  // namespace
