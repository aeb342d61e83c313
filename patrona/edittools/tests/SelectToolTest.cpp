// The select tool driven through the board: which object a click picks (points first on
// a tie, then notches, attached objects, internal elements), ranges by drag and Ctrl,
// Shift toggles, the context-menu selection and the select-by-rectangle tool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/canvas/Zoom.h"
#include "patrona/edittools/SelectTool.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/GradedArray.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

using platform::MK_CONTROL;
using platform::MK_SHIFT;

class SelectToolTest : public BoardEventTest {
protected:
    void SetUp() override
    {
        BoardEventTest::SetUp();
        // Corners 0 (10, 10), 1 (10, 40), 2 (40, 40), 3 (40, 10).
        m_piece = AddBoxPiece(10, 10, 40, 40);
        m_piece->RecalcBounds(0);
        SetToolMode(ToolModeSelect);
    }
    CContourPoint* P(int i) const { return m_piece->GetPointAt(i); }
    std::string Selected() const
    {
        std::string s;
        for (int i = 0; i < m_piece->GetPointCount(); ++i)
            s += P(i)->IsSelected() ? '1' : '0';
        return s;
    }
    // An internal line of the piece from (x1, y1) to (x2, y2), appended to its chain.
    CspLine* AddLine(double x1, double y1, double x2, double y2)
    {
        CGradedValueArray ax, ay, bx, by;
        ax[0] = x1, ay[0] = y1, bx[0] = x2, by[0] = y2;
        auto* line = new CspLine(ax, ay, bx, by, Last(), 10001, "", -1, "L");
        Attach(line);
        return line;
    }
    CspButton* AddButton(double x, double y)
    {
        auto* button = new CspButton(x, y, 10020, Last(), "", 0.4, -1, "");
        Attach(button);
        return button;
    }
    CspContour* AddContour(const std::vector<std::pair<double, double>>& points)
    {
        Ccont source;
        for (const auto& [x, y] : points)
            source.AppendNewPoint(x, y)->SetGradePoint(1);
        CspContour* contour = NewInternalContourFrom(source, 0);
        source.DeleteAll();
        if (Cspecial_list* last = Last())
            contour->InsertAfter(last);
        Attach(contour);
        return contour;
    }
    Cspecial_list* Last() const
    {
        Cspecial_list* s = m_piece->GetFirstSpecial();
        while (s && s->GetNextSpecial())
            s = s->GetNextSpecial();
        return s;
    }
    void Attach(Cspecial_list* s)
    {
        if (!m_piece->GetFirstSpecial())
            m_piece->SetFirstSpecial(s);
    }

    Celement* m_piece = nullptr;
};

TEST_F(SelectToolTest, AClickSelectsThePointAloneAndEndsTheDrag)
{
    Click(10, 40);
    EXPECT_EQ(Selected(), "0100");
    EXPECT_EQ(m_piece->GetMarkedPointA(), P(1));
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
    // A click elsewhere on the outline's point moves the selection there.
    Click(40, 10);
    EXPECT_EQ(Selected(), "0001");
}

TEST_F(SelectToolTest, RangesByDragAndByCtrlClick)
{
    Drag(10, 10, 40, 40);
    EXPECT_EQ(Selected(), "1110");
    EXPECT_EQ(m_piece->GetMarkedPointA(), P(0));
    EXPECT_EQ(m_piece->GetMarkedPointB(), P(2));

    Click(10, 40);
    Click(40, 10, MK_CONTROL);  // from the selected point forward to this one
    EXPECT_EQ(Selected(), "0111");
    EXPECT_EQ(m_piece->GetMarkedPointA(), P(1));
    EXPECT_EQ(m_piece->GetMarkedPointB(), P(3));
}

TEST_F(SelectToolTest, ShiftTogglesPointsAndInternalElements)
{
    Click(10, 10);
    Click(40, 40, MK_SHIFT);
    EXPECT_EQ(Selected(), "1010");
    Click(10, 10, MK_SHIFT);
    EXPECT_EQ(Selected(), "0010");

    CspButton* button = AddButton(25, 25);
    Click(25, 25);
    EXPECT_NE(button->GetSelection(), 0);
    EXPECT_EQ(Selected(), "0000");
    Click(25, 25, MK_SHIFT);
    EXPECT_EQ(button->GetSelection(), 0);
}

TEST_F(SelectToolTest, ThePointWinsUnlessTheOtherObjectIsNearerByHalfTheSnapTolerance)
{
    // The line runs diagonally inward from (11, 11); the corner (10, 10) is 1.41 from its
    // start. The point's distance counts half a snap tolerance (about 1.06) less.
    CspLine* line = AddLine(11, 11, 30, 30);
    struct Case {
        double x, y;
        bool point;
    } cases[] = {
        {10.5, 10.5, true},   // equally far: the point
        {10.8, 10.8, true},   // the line is nearer, but by less than the half tolerance
        {11.4, 11.4, false},  // on the line, 2 from the point
        {20, 20, false},      // on the line, no point near
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Click(c.x, c.y);
        EXPECT_EQ(P(0)->IsSelected() != 0, c.point);
        EXPECT_EQ(line->GetSelection() != 0, !c.point);
    }
}

TEST_F(SelectToolTest, HiddenKindsAreNoTargets)
{
    Caxe* axis = CreateAxisBetween(P(0), P(2), *m_piece);
    ASSERT_NE(axis, nullptr);
    Click(25, 25);  // on the axis from (10, 10) to (40, 40)
    EXPECT_TRUE(axis->IsSelected());
    EXPECT_EQ(Selected(), "0000");

    Design().ShowModeInternal &= ~0x4u;  // axes hidden
    Click(25, 25);
    EXPECT_FALSE(axis->IsSelected());
    Click(10, 10);
    Design().ShowModeInternal |= 0x4u;
    Click(25, 25);
    EXPECT_TRUE(axis->IsSelected());
    EXPECT_EQ(Selected(), "0000");  // a new pick clears the points
}

TEST_F(SelectToolTest, AClickOnAnotherPieceMakesItCurrentFirst)
{
    Celement* other = AddBoxPiece(45, 10, 55, 20);
    other->RecalcBounds(0);
    SetCurrentPieceIndex(0);
    Click(55, 20);
    EXPECT_EQ(GetCurrentPiece(), other);
    EXPECT_TRUE(other->GetPointAt(2)->IsSelected());
    EXPECT_EQ(other->GetMarkedPointA(), other->GetPointAt(2));
}

TEST_F(SelectToolTest, TheContextMenuKeepsASelectionUnderTheCursorElseSelectsThere)
{
    CspButton* a = AddButton(20, 20);
    CspButton* b = AddButton(30, 30);
    Click(20, 20);
    Click(30, 30, MK_SHIFT);
    ASSERT_NE(a->GetSelection(), 0);
    ASSERT_NE(b->GetSelection(), 0);
    RightClick(30, 30);
    EXPECT_NE(a->GetSelection(), 0);
    EXPECT_NE(b->GetSelection(), 0);
    // Right on a point that is not selected: it alone becomes the selection.
    RightClick(40, 40);
    EXPECT_EQ(a->GetSelection(), 0);
    EXPECT_EQ(b->GetSelection(), 0);
    EXPECT_EQ(Selected(), "0010");
    EXPECT_EQ(m_piece->GetMarkedPointB(), P(2));
    EXPECT_EQ(SelectForContextMenu(Dx(25), Dy(50)), 0);  // nothing there
}

TEST_F(SelectToolTest, TheSelectedSpecialQueryTellsBaseLinesApart)
{
    EXPECT_EQ(GetSelectedSpecial(1), nullptr);
    CspButton* button = AddButton(20, 20);
    Click(20, 20);
    EXPECT_EQ(GetSelectedSpecial(1), button);
    EXPECT_EQ(GetSelectedSpecial(0), nullptr);
}

TEST_F(SelectToolTest, TheSelectRectangleSelectsButtonsAndWholeContoursNeverLines)
{
    CspButton* in1 = AddButton(20, 20);
    CspButton* in2 = AddButton(25, 22);
    CspButton* out = AddButton(35, 35);
    CspLine* line = AddLine(18, 18, 24, 24);
    CspContour* contour = AddContour({{22, 24}, {36, 36}, {38, 12}});  // one point inside
    SetToolMode(ToolModeSelectInternalRect);

    Drag(15, 15, 16, 30);  // under 4 pixels wide: nothing
    EXPECT_EQ(in1->GetSelection(), 0);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);

    Drag(15, 15, 30, 30);
    EXPECT_EQ(in1->GetSelection(), 1);
    EXPECT_EQ(in2->GetSelection(), 1);
    EXPECT_EQ(out->GetSelection(), 0);
    EXPECT_EQ(line->GetSelection(), 0);
    EXPECT_EQ(contour->GetSelection(), -2);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeSelectInternalRect);  // stays armed

    // Ctrl swaps: a selected and an unselected button inside.
    in2->Select(0, nullptr);
    Drag(15, 15, 27, 23, MK_CONTROL);
    EXPECT_EQ(in1->GetSelection(), 0);
    EXPECT_EQ(in2->GetSelection(), 1);
    EXPECT_EQ(contour->GetSelection(), -2);  // outside this rectangle: untouched with Ctrl
}

TEST_F(SelectToolTest, ADragOverAnInternalContourSelectsTheRangeOfItsPoints)
{
    CspContour* contour = AddContour({{20, 20}, {25, 28}, {30, 20}});
    Drag(20, 20, 30, 20);
    EXPECT_EQ(contour->GetSelection(), -1);
    EXPECT_EQ(contour->GetRangeStart(), 1);
    EXPECT_EQ(contour->GetRangeEnd(), 3);
    EXPECT_EQ(Selected(), "0000");
    EXPECT_EQ(SelectToolState().PickedContour, nullptr);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);

    // With the internal points hidden the contour is taken whole.
    Design().ShowModePiece &= ~0x30000000u;
    Click(25, 28);
    EXPECT_EQ(contour->GetSelection(), -2);
}

TEST_F(SelectToolTest, TheSelectToolResetsWithTheProgramState)
{
    Click(10, 10);
    ResetPatronaState();
    EXPECT_EQ(SelectToolState().SelectExtendMode, 0);
    EXPECT_EQ(SelectToolState().PreviousSelectedPoint, nullptr);
    EXPECT_EQ(SelectToolState().PickedContour, nullptr);
    EXPECT_FALSE(ZoomHooks().FinishSelectRect);
}

}  // namespace
