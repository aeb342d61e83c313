/*
 * Checks how a CspContour selects its points and what the selection then drives, along with
 * picking, the sector test, extents and screen rectangles. The fixture lays points on a straight
 * row so that expected values can be worked out by hand. Selection numbers count from 1 while
 * GetPointAt and SetPointXYAtSize count from 0, so point n is index n - 1. Selection 0 means none,
 * -1 a range held by the contour's two marked points, and -2 the whole contour. Of the three
 * sizes, index 1 is the base.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/notches/Notch.h"
#include "patrona/canvas/ToolState.h"
#include "patrona/testing/SquareView.h"
#include "platform/types.h"

namespace {

// Gives the tests three sizes, a screen view and a text measure of fixed width, so pixel results
// do not depend on an installed font.
class ContourSelection : public ThreeSizeTest {
protected:
    void SetUp() override
    {
        ThreeSizeTest::SetUp();
        // 200 pixels show 20 cm, so 1 cm is 10 pixels. Pixel rows count downwards: y = 10 lands on
        // row 100 and y = 15 on row 50.
        ShowWorldSquare(view, 200, 20, nullptr);
        InstallBoardHooks();
        // The views' font: 8 by 16 pixels a character.
        SpecialHooks().ViewSurface = [](CViewTransform& v) {
            const CTextMeasure measure = [](const std::string& text) {
                return platform::Size{8 * static_cast<int>(text.size()), 16};
            };
            return CDrawSurface{nullptr, &v, v.IsScreen() != 0, measure};
        };
    }
    // n points on a row at y = 10, x = 1, 2, ...; grade flags as given (default all).
    static std::unique_ptr<CspContour> Row(int n, bool closed, std::vector<int> grade = {})
    {
        // Keeps the points alive until the contour is built. They are destroyed when Row returns,
        // so the contour cannot be left relying on the raw pointers.
        std::vector<std::unique_ptr<CContourPoint>> owned;
        std::vector<const CContourPoint*> raw;
        for (int i = 0; i < n; ++i) {
            owned.push_back(std::make_unique<CContourPoint>(1.0 + i, 10.0, 0, 0));
            owned.back()->SetSizeCount(Design().SizeCount);
            owned.back()->SetGradePoint(i < static_cast<int>(grade.size()) ? grade[static_cast<size_t>(i)]
                                                                           : 1);
            raw.push_back(owned.back().get());
        }
        return std::make_unique<CspContour>(raw, closed, nullptr, 10001, 3, "inner");
    }
    CViewTransform view;
};

TEST_F(ContourSelection, ExtendingMakesRangesThatRunForwardOnClosedContours)
{
    struct Case {
        const char* name;
        bool closed;
        int first, extendWith;
        int selection, start, end;
    } cases[] = {
        {"open: 5 extended with 2 runs 2..5", false, 5, 2, -1, 2, 5},
        {"closed: 5 extended with 2 runs 5..2", true, 5, 2, -1, 5, 2},
        {"extending with the selected point keeps it", true, 4, 4, 4, 0, 0},
        {"extending with -2 selects the whole contour", true, 4, -2, -2, 0, 0},
    };
    for (const Case& c : cases) {
        auto contour = Row(6, c.closed);
        contour->SetSelection(c.first, false);
        // False replaces the selection, true extends the one already there. An open contour puts
        // the two ends in order, while a closed one keeps 5 as the start and runs 5, 6, 1, 2.
        contour->SetSelection(c.extendWith, true);
        EXPECT_EQ(contour->GetSelection(), c.selection) << c.name;
        if (c.selection == -1) {
            EXPECT_EQ(contour->GetRangeStart(), c.start) << c.name;
            EXPECT_EQ(contour->GetRangeEnd(), c.end) << c.name;
            EXPECT_EQ(contour->Contour().GetMarkedPointA(), contour->GetPointAt(c.start - 1)) << c.name;
            EXPECT_EQ(contour->Contour().GetMarkedPointB(), contour->GetPointAt(c.end - 1)) << c.name;
        }
    }
    // Extending a range with its own start collapses it to that point.
    auto contour = Row(6, true);
    contour->SetSelection(2, false);
    contour->SetSelection(5, true);
    contour->SetSelection(2, true);
    EXPECT_EQ(contour->GetSelection(), 2);
    EXPECT_EQ(contour->Contour().GetMarkedPointA(), contour->GetPointAt(1));
    // Extending a range with another point keeps its start as the anchor.
    contour->SetSelection(5, true);
    // The collapse left 2 as the anchor, so 5 gives 2..5 and 6 then gives 2..6, not a range
    // starting at 5.
    contour->SetSelection(6, true);
    EXPECT_EQ(contour->GetRangeStart(), 2);
    EXPECT_EQ(contour->GetRangeEnd(), 6);
    contour->SetSelection(0, false);
    EXPECT_EQ(contour->Contour().GetMarkedPointA(), nullptr);
}

TEST_F(ContourSelection, WhichPointsARangeHolds)
{
    auto closed = Row(10, true);
    closed->SetSelection(8, false);
    closed->SetSelection(2, true);
    std::vector<int> held;
    for (int n = 1; n <= 10; ++n)
        if (closed->IsPointSelected(n))
            held.push_back(n);
    EXPECT_EQ(held, (std::vector<int>{1, 2, 8, 9, 10}));

    auto open = Row(10, false);
    open->SetSelection(8, false);
    // With no closing segment to run through, the range is turned round to 2..8, so 5 is inside
    // and 9 outside.
    open->SetSelection(2, true);
    EXPECT_TRUE(open->IsPointSelected(5));
    EXPECT_FALSE(open->IsPointSelected(9));
    open->SetSelection(-2, false);
    // Selecting the whole contour does not make single points count as selected, so callers must
    // test for -2 separately.
    EXPECT_FALSE(open->IsPointSelected(5));
    open->SetSelection(3, false);
    EXPECT_TRUE(open->IsPointSelected(3));
    EXPECT_FALSE(open->IsPointSelected(4));
}

TEST_F(ContourSelection, SteppingThroughPointsAndGradePoints)
{
    struct Case {
        const char* name;
        int from;
        bool forward, gradeOnly;
        int want;
    } cases[] = {
        {"on from 2", 2, true, false, 3},
        {"on from the last wraps to 1", 5, true, false, 1},
        {"back from 1 wraps to the last", 1, false, false, 5},
        {"grade only skips non-grade 3 and 4", 2, true, true, 5},
        {"grade only back from 5 to 2", 5, false, true, 2},
        {"from no selection a grade step starts at 1", 0, true, true, 2},
    };
    for (const Case& c : cases) {
        auto contour = Row(5, true, {1, 1, 0, 0, 1});
        contour->SetSelection(c.from, false);
        if (c.gradeOnly || c.from == 0)
            contour->SelectNextGradePoint(c.forward, c.gradeOnly);
        else
            contour->SelectNextPoint(c.forward);
        EXPECT_EQ(contour->GetSelection(), c.want) << c.name;
        EXPECT_EQ(contour->Contour().GetMarkedPointA(), contour->GetPointAt(c.want - 1)) << c.name;
    }
    // The walk wraps back to the start's own grade point; without any grade point it stays
    // on the point it reached.
    auto lone = Row(4, true, {1, 0, 0, 0});
    lone->SetSelection(1, false);
    lone->SelectNextGradePoint(true, true);
    EXPECT_EQ(lone->GetSelection(), 1);
    auto none = Row(4, true, {0, 0, 0, 0});
    none->SetSelection(1, false);
    // No point qualifies, so the walk has to end by itself; its first step, from 1 to 2, is what
    // remains.
    none->SelectNextGradePoint(true, true);
    EXPECT_EQ(none->GetSelection(), 2);
    // From no selection a plain step forward selects point 1, backward the one before last.
    auto fresh = Row(5, true);
    fresh->SelectNextPoint(true);
    EXPECT_EQ(fresh->GetSelection(), 1);
    // Cleared first, because a step back from point 1 would wrap to 5 and hide the case of no
    // selection.
    fresh->SetSelection(0, false);
    fresh->SelectNextPoint(false);
    EXPECT_EQ(fresh->GetSelection(), 4);
}

TEST_F(ContourSelection, PickingPrefersTheBaseSizeOnATie)
{
    auto contour = Row(3, false);
    // Size 0 moves point 2 by as much below the click as the base size is above it.
    contour->SetPointXYAtSize(1, 0, 2.0, 9.0, false, false);
    Cpoint_type hit;
    int number = 0;
    // An impossible size, so that a pick which reports nothing cannot pass on a leftover value.
    PickResults().PickedSize = -5;
    // -1 tries every size. The click is 0.5 from size 0 at y = 9 and 0.5 from the base at y = 10;
    // the base wins although size 0 has the lower index.
    contour->HitTestPoint(hit, -1, Cpoint_type(2.0, 9.5), number);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(PickResults().PickedSize, 1);
    EXPECT_DOUBLE_EQ(hit.y, 10.0);
    // A size strictly nearer wins.
    contour->HitTestPoint(hit, -1, Cpoint_type(2.0, 9.4), number);
    EXPECT_EQ(PickResults().PickedSize, 0);
    EXPECT_DOUBLE_EQ(hit.y, 9.0);
    // One size alone: only that size is tried.
    contour->HitTestPoint(hit, 2, Cpoint_type(2.0, 9.4), number);
    EXPECT_EQ(PickResults().PickedSize, 2);
    EXPECT_DOUBLE_EQ(hit.y, 10.0);
}

TEST_F(ContourSelection, SectorHoldsTheContourOnlyWhenEveryPointIsInside)
{
    auto contour = Row(3, false);  // (1,10) .. (3,10)
    // A sector runs counter-clockwise from its first direction to its second: east to north is 0
    // to 90 degrees, and northWest lies at 135. The row's points lie at about 84, 79 and 73
    // degrees.
    const Cpoint_type centre(0, 0), east(1, 0), north(0, 1), northWest(-1, 1);
    EXPECT_TRUE(contour->IsInSector(centre, east, north, 1));
    EXPECT_FALSE(contour->IsInSector(centre, north, northWest, 1));
    // One point past the sector's end direction ends the test.
    contour->SetPointXYAtSize(2, 1, -1.0, 10.0, false, false);
    // (-1, 10) lies at about 96 degrees: outside 0 to 90, but inside 0 to 135.
    EXPECT_FALSE(contour->IsInSector(centre, east, north, 1));
    EXPECT_TRUE(contour->IsInSector(centre, east, northWest, 1));
}

TEST_F(ContourSelection, ExtentsOfANegativeSizeReadSizeZero)
{
    auto contour = Row(3, false);
    // Size 0 alone gets a different last point, so x1 tells which size was read: 8 for size 0, 3
    // for the others.
    contour->SetPointXYAtSize(2, 0, 8.0, 10.0, false, false);
    double x0, y0, x1, y1;
    contour->GetExtents(-1, x0, y0, x1, y1);
    EXPECT_DOUBLE_EQ(x1, 8.0);
    contour->GetExtents(7, x0, y0, x1, y1);  // cut to the last size
    EXPECT_DOUBLE_EQ(x1, 3.0);
    const Cpoint_type centre = contour->GetExtentsCentre(0);
    // The middle of the extents 1..8, not the mean of the three points, which would be 11 / 3.
    EXPECT_DOUBLE_EQ(centre.x, 4.5);
    EXPECT_DOUBLE_EQ(centre.y, 10.0);
}

TEST_F(ContourSelection, ScreenRectangleTakesLabelsOnlyAtTheBaseOnScreen)
{
    auto contour = Row(3, false);
    for (int i = 0; i < 3; ++i)
        contour->GetPointAt(i)->SetName("point name " + std::to_string(i));
    // Labels take part while ShowModePiece has 0x20 clear and 0x10000000 set. Each call below
    // reads the bits as they stand at that moment, so calls and bit changes must keep their order.
    Design().ShowModeInternal |= 0x200000;
    Design().ShowModePiece &= ~0x20u;
    Design().ShowModePiece |= 0x10000000;
    platform::Rect plain, labelled, otherSize, hidden, printer;
    contour->GetScreenRect(view, labelled, 1);
    contour->GetScreenRect(view, otherSize, 0);
    Design().ShowModePiece |= 0x20;
    contour->GetScreenRect(view, hidden, 1);
    Design().ShowModePiece &= ~0x20u;
    Design().ShowModePiece &= ~0x10000000u;
    contour->GetScreenRect(view, plain, 1);
    CViewTransform paper;  // a view that never drew to the screen
    FitWorldSquare(paper, 200, 20);
    ASSERT_EQ(paper.IsScreen(), 0);
    // Set again so that the labels are missing because of the view; with the bit clear the result
    // would match plain for the wrong reason.
    Design().ShowModePiece |= 0x10000000;
    contour->GetScreenRect(paper, printer, 1);
    // The path's own rectangle: 10..30 by 100, grown by 0.1 cm (1 pixel) plus a pixel.
    EXPECT_EQ(plain.left, 8);
    EXPECT_EQ(plain.right, 32);
    EXPECT_EQ(plain.top, 98);
    EXPECT_EQ(plain.bottom, 102);
    // Width plus height is compared, so growth counts in either direction. The plain sum is 24 + 4
    // = 28.
    EXPECT_GT(labelled.right - labelled.left + labelled.bottom - labelled.top,
              plain.right - plain.left + plain.bottom - plain.top);
    for (const platform::Rect& r : {otherSize, hidden, printer}) {
        EXPECT_EQ(r.left, plain.left);
        EXPECT_EQ(r.right, plain.right);
        EXPECT_EQ(r.top, plain.top);
        EXPECT_EQ(r.bottom, plain.bottom);
    }
}

TEST_F(ContourSelection, ScreenRectangleTakesShownNotchesTheCanvasOneDoesNot)
{
    Design().ShowModePiece |= 0x20;  // no labels
    auto contour = Row(3, false);
    Cnotch* notch = CreateNotch(contour->GetPointAt(1), NotchKindT, NotchModeDefault, 2.0, 10.0, 3);
    ASSERT_NE(notch, nullptr);
    // The notch sits on the middle point (2, 10). Its end goes to (2, 15) in size 1, the size both
    // rectangles are asked for.
    notch->FirstSetShape.EndX.SetAt(1, 2.0);
    notch->FirstSetShape.EndY.SetAt(1, 15.0);
    ASSERT_TRUE(notch->IsShown());
    platform::Rect screen, canvas;
    contour->GetScreenRect(view, screen, 1);
    EXPECT_EQ(screen.top, 48);  // y = 15 is pixel 50, less 2
    ScopedBoard board;
    contour->GetCanvasRect(canvas, 1);
    EXPECT_EQ(canvas.top, 98);
}

TEST_F(ContourSelection, CollectingTheSelectedPositions)
{
    // An extendWith of 0 means no second call. The selection counts from 1 and want from 0: 4
    // extended with 2 covers points 4, 5, 1, 2, which are indexes 3, 4, 0, 1.
    struct Case {
        const char* name;
        int first, extendWith;
        int selectedOnly;
        std::vector<int> want;  // 0-based points in order
    } cases[] = {
        {"nothing selected", 0, 0, 1, {}},
        {"one point", 3, 0, 1, {2}},
        {"a wrapping range", 4, 2, 1, {3, 4, 0, 1}},
        {"the whole contour", -2, 0, 1, {0, 1, 2, 3, 4}},
        {"every point without the filter", 3, 0, 0, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        auto contour = Row(5, true);
        contour->SetSelection(c.first, false);
        if (c.extendWith)
            contour->SetSelection(c.extendWith, true);
        std::vector<CPointPosition*> got;
        contour->CollectPositions(got, c.selectedOnly);
        std::vector<CPointPosition*> want;
        for (int i : c.want)
            want.push_back(contour->GetPointAt(i));
        EXPECT_EQ(got, want) << c.name;
    }
    // A range whose start is its end is the whole loop, from the start.
    auto loop = Row(4, true);
    // The marks are set directly because extending a selection with its own start gives a single
    // point instead of such a range.
    loop->Contour().SetMarkedPointA(loop->GetPointAt(2));
    loop->Contour().SetMarkedPointB(loop->GetPointAt(2));
    loop->SetSelection(-1, false);
    std::vector<CPointPosition*> got;
    loop->CollectPositions(got, 1);
    EXPECT_EQ(got, (std::vector<CPointPosition*>{loop->GetPointAt(2), loop->GetPointAt(3),
                                                 loop->GetPointAt(0), loop->GetPointAt(1)}));
}

TEST_F(ContourSelection, DeletingTheSelection)
{
    struct Case {
        const char* name;
        int first, extendWith;
        std::vector<double> wantX;  // base x of the points left
    } cases[] = {
        {"one point", 3, 0, {1, 2, 4, 5, 6}},
        {"a range", 2, 4, {1, 5, 6}},
        {"a range through the last point", 5, 2, {3, 4}},
        {"the whole contour is left to the caller", -2, 0, {1, 2, 3, 4, 5, 6}},
        {"nothing selected", 0, 0, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        auto contour = Row(6, true);
        contour->SetSelection(c.first, false);
        if (c.extendWith)
            contour->SetSelection(c.extendWith, true);
        // For -2 and 0 this leaves the contour as it was, so a caller that wants the whole contour
        // gone must remove it itself.
        contour->DeleteSelection();
        std::vector<double> x;
        for (int i = 0; i < contour->GetPointCount(); ++i)
            x.push_back(contour->GetPointAt(i)->GetX());
        EXPECT_EQ(x, c.wantX) << c.name;
    }
    // A point with its selected notch loses only the notch.
    auto contour = Row(4, true);
    Cnotch* notch = CreateNotch(contour->GetPointAt(1), NotchKindT, NotchModeDefault, 2.0, 10.0, 3);
    contour->SetSelection(2, false);
    // The selected notch takes precedence over the selected point 2: the delete removes the notch,
    // clears SelectedNotch and keeps the point.
    contour->SelectedNotch = notch;
    contour->DeleteSelection();
    EXPECT_EQ(contour->GetPointCount(), 4);
    EXPECT_TRUE(contour->GetPointAt(1)->GetNotches().GetSize() == 0);
    EXPECT_EQ(contour->SelectedNotch, nullptr);
}

}  // namespace
