// Resizing by the handles of a frame: the select tool's press on a handle of the current
// piece (or of its selected internal contour) starts the template tool's resize; the
// handle across stays, side handles change one dimension, Shift keeps the proportions,
// and each confirmed resize is one undo step.
#include <gtest/gtest.h>

#include <algorithm>

#include "misc/DoubleRect.h"
#include "patrona/canvas/PieceFrame.h"
#include "patrona/canvas/ToolCursors.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/TemplatePlacementTool.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/output/ToolPreviews.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/output/ResizeFrame.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

// Drives resizing by frame handles with scripted mouse input on a box piece that spans 10 to 40
// both ways. The fixture registers a placement tool in the shared TemplatePlacementState and gives
// it a callback in place of the scale dialog, which records what it was offered and answers with
// confirm. DragHandle sends move, press, move and release, so a press goes through the select tool
// before the resize starts, and the release brings up the callback. BoundsOf then measures the
// outcome from the points themselves; a shape without points leaves its box inverted, with xmin
// 1e300 above xmax -1e300.
template <class T>
CDoubleRect BoundsOf(const T& shape)
{
    CDoubleRect b{1e300, 1e300, -1e300, -1e300};
    for (int i = 0; i < shape.GetPointCount(); ++i) {
        const CContourPoint* p = shape.GetPointAt(i);
        b.xmin = std::min(b.xmin, p->GetX()), b.xmax = std::max(b.xmax, p->GetX());
        b.ymin = std::min(b.ymin, p->GetY()), b.ymax = std::max(b.ymax, p->GetY());
    }
    return b;
}

class TemplateResizeTest : public BoardEventTest {
protected:
    // The base fixture comes first because the board has to exist before a piece is added and a
    // mode is set. The tool must be registered before the first press, since the select tool
    // reaches it through TemplatePlacementState.
    void SetUp() override
    {
        BoardEventTest::SetUp();
        // The callback leaves x and y as they came, so a confirmed resize uses just what the drag
        // produced. It captures this, so the tool must not outlive the fixture.
        m_tool = std::make_unique<CTemplatePlacementTool>(
            nullptr, [this](CContourPath* outline, double& x, double& y) {
                ++asked;
                askedWidth = 0.0;
                // The outline may be null; askedWidth then stays 0, which no test could mistake
                // for the 30 of the box.
                if (outline) {
                    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                    outline->GetBounds(x0, y0, x1, y1);
                    askedWidth = x1 - x0;
                }
                askedX = x;
                askedY = y;
                return confirm;
            });
        TemplatePlacementState().TemplatePlacementTool = m_tool.get();
        piece = AddBoxPiece(10, 10, 40, 40);
        piece->RecalcBounds(0);
        SetToolMode(ToolModeSelect);
    }
    void TearDown() override
    {
        // The shared state holds a bare pointer, so it is cleared before the tool is destroyed;
        // the other order would leave it dangling for the base TearDown.
        TemplatePlacementState().TemplatePlacementTool = nullptr;
        m_tool.reset();
        BoardEventTest::TearDown();
    }
    CResizeFrame PieceFrame() const { return PieceResizeFrame(*piece); }
    // Press on a handle, move by (dx, dy) pixels and let go.
    void DragHandle(const CResizeFrame& frame, int handle, int dx, int dy, unsigned flags = 0)
    {
        using platform::MouseEvent;
        // The handle point is taken once, before the press, because the frame passed in is a
        // snapshot and the piece may change under the drag. The move without a button lets the
        // board see the cursor arrive before it sees the press.
        const platform::Point h = frame.GetHandlePoint(handle);
        m_now += 1000;
        SendAt(MouseEvent::Move, h.x, h.y, flags);
        SendAt(MouseEvent::LDown, h.x, h.y, flags | platform::MK_LBUTTON);
        SendAt(MouseEvent::Move, h.x + dx, h.y + dy, flags | platform::MK_LBUTTON);
        SendAt(MouseEvent::LUp, h.x + dx, h.y + dy, flags);
    }
    static int Steps() { return GetUndoManager()->GetStepCount(); }

    std::unique_ptr<CTemplatePlacementTool> m_tool;
    // Not owned. Undo may put another object in the array, so a test that goes on after an undo
    // fetches the piece again.
    Celement* piece = nullptr;
    bool confirm = true;
    int asked = 0;
    double askedX = 0.0, askedY = 0.0, askedWidth = 0.0;
};

// 10 pixels are 3 cm on this board: 30 pixels 9 cm.
struct HandleCase {
    int handle, dx, dy;
    unsigned flags;
    CDoubleRect expected;
};

// Handles count clockwise from the left top corner, so 1, 3 and 5 are corners and the even numbers
// are side middles. Device y grows downwards while board y grows upwards: a dy of -30 raises ymax
// from 40 to 49.
TEST_F(TemplateResizeTest, EachHandleMovesItsEdgesAndTheOppositeHandleStays)
{
    // Side handles get some movement across their own direction too, 12 pixels or 3.6 cm, to show
    // that it is ignored. In the last case the pull (9, 0) is projected on the diagonal (1, 1),
    // which gives 4.5 both ways and so 44.5.
    const HandleCase cases[] = {
        {4, 30, 12, 0, {10, 10, 49, 40}},                      // right middle: width only
        {8, -30, -12, 0, {1, 10, 40, 40}},                     // left middle: width only
        {2, 12, -30, 0, {10, 10, 40, 49}},                     // top middle: height only
        {6, 12, 30, 0, {10, 1, 40, 40}},                       // bottom middle: height only
        {5, 30, 0, 0, {10, 10, 49, 40}},                       // a corner, free
        {1, -30, -30, 0, {1, 10, 40, 49}},                     // left top, both
        {5, 30, 30, platform::MK_SHIFT, {10, 1, 49, 40}},      // proportions kept
        {3, 30, 0, platform::MK_SHIFT, {10, 10, 44.5, 44.5}},  // along the diagonal
    };
    for (const HandleCase& c : cases) {
        // Counted afresh for each case, so the check does not depend on how an undo changes the
        // count.
        const int before = Steps();
        DragHandle(PieceFrame(), c.handle, c.dx, c.dy, c.flags);
        const CDoubleRect b = BoundsOf(*piece);
        // A pixel is 0.3 cm, so 0.35 allows for one pixel of rounding in the handle's place.
        EXPECT_NEAR(b.xmin, c.expected.xmin, 0.35) << "handle " << c.handle;
        EXPECT_NEAR(b.ymin, c.expected.ymin, 0.35) << "handle " << c.handle;
        EXPECT_NEAR(b.xmax, c.expected.xmax, 0.35) << "handle " << c.handle;
        EXPECT_NEAR(b.ymax, c.expected.ymax, 0.35) << "handle " << c.handle;
        EXPECT_FALSE(m_tool->IsResizing());
        EXPECT_EQ(ToolModeState().ToolMode, ToolModeSelect);
        {
            EXPECT_EQ(Steps(), before + 1) << "handle " << c.handle;
            // Undoing puts the box back to 10..40, so the cases do not build on one another. The
            // check below is strict because an undo restores the old coordinates and does not
            // scale back.
            ASSERT_TRUE(GetUndoManager()->Undo());
            piece = Design().PieceArray->GetAt(0);
        }
        const CDoubleRect back = BoundsOf(*piece);
        EXPECT_NEAR(back.xmin, 10, 1e-9);
        EXPECT_NEAR(back.xmax, 40, 1e-9);
        EXPECT_NEAR(back.ymax, 40, 1e-9);
    }
}

// The callback is asked on release, and its answer decides whether the piece is touched at all. A
// refusal must leave neither a changed point nor an undo step.
TEST_F(TemplateResizeTest, TheScaleDialogConfirmsAndCancelChangesNothing)
{
    confirm = false;
    DragHandle(PieceFrame(), 4, 30, 0);
    EXPECT_EQ(asked, 1);
    // The offer is a change in percent: 30 pixels are 9 cm, and 9 of 30 cm is 30. One pixel is 1
    // percent here, hence the tolerance of 1.2.
    EXPECT_NEAR(askedX, 30.0, 1.2) << "the dialog offers the dragged percentage";
    EXPECT_DOUBLE_EQ(askedY, 0.0);
    EXPECT_NEAR(askedWidth, 30.0, 1e-9) << "the dialog previews the piece's outline unscaled";
    EXPECT_NEAR(BoundsOf(*piece).xmax, 40, 1e-9);
    EXPECT_EQ(Steps(), 0);
    // Pulled across the other side, nothing is left to scale: the dialog offers no change
    // and confirming it changes nothing.
    confirm = true;
    // 150 pixels are 45 cm, more than the width of 30, so the edge would land at -5, left of the
    // fixed edge at 10. The callback is still asked, with 0.
    DragHandle(PieceFrame(), 4, -150, 0);
    EXPECT_EQ(asked, 2);
    EXPECT_DOUBLE_EQ(askedX, 0.0);
    EXPECT_NEAR(BoundsOf(*piece).xmax, 40, 1e-9);
    EXPECT_EQ(Steps(), 0);
}

// With a contour selected, its own frame carries the handles and the piece around it stays as it
// is. 20 pixels are 6 cm, which doubles the width of 6 and moves xmax from 26 to 32.
TEST_F(TemplateResizeTest, ASelectedInternalContourIsResizedByItsFocusFramesHandles)
{
    CspContour* contour = AddInternalContour(*piece, {{20, 20}, {26, 20}, {26, 26}, {20, 26}}, true);
    ASSERT_NE(contour, nullptr);
    contour->SetSelection(1);
    platform::Rect rect;
    contour->GetScreenRectAllSizes(BoardViewState().ViewTransform, rect, Design().BaseSizeIndex);
    const CResizeFrame frame(FocusFrameRect(rect));
    // Away from the piece's own handles.
    ASSERT_EQ(PieceFrame().HitTestHandle(frame.GetHandlePoint(4).x, frame.GetHandlePoint(4).y), 0);
    DragHandle(frame, 4, 20, 0);
    const CDoubleRect b = BoundsOf(*contour);
    // The fixed side and the height are checked strictly; the dragged edge alone gets a pixel's
    // tolerance.
    EXPECT_NEAR(b.xmin, 20, 1e-9);
    EXPECT_NEAR(b.xmax, 32, 0.35);
    EXPECT_NEAR(b.ymin, 20, 1e-9);
    EXPECT_NEAR(b.ymax, 26, 1e-9);
    const CDoubleRect p = BoundsOf(*piece);
    EXPECT_NEAR(p.xmax - p.xmin, 30, 1e-9) << "the piece keeps its size";
    EXPECT_EQ(Steps(), 1);
}

// A side handle normally changes one dimension, but a text has a single height that sets its size,
// so a pull to the right has to enlarge it as a whole.
TEST_F(TemplateResizeTest, ASelectedTextKeepsItsProportions)
{
    CPointPosition at;
    at.SetX(15);
    at.SetY(20);
    at.SetSizeCount(Design().SizeCount);
    auto* text = new CspText(&at, "FRONT", nullptr, 0, 5.0, 10001, -1, "");
    piece->SetFirstSpecial(text);
    text->SetSelection(1);
    platform::Rect rect;
    text->GetScreenRectAllSizes(BoardViewState().ViewTransform, rect, Design().BaseSizeIndex);
    ASSERT_GT(rect.Width(), 10);
    const CResizeFrame frame(FocusFrameRect(rect));
    // The frame's width in board units: pixels divided by pixels per unit, the latter taken as the
    // difference of two converted points so that the view's offset cancels out.
    const double width = (rect.Width()) / (BoardViewState().ViewTransform.WorldToDeviceXd(1.0) -
                                           BoardViewState().ViewTransform.WorldToDeviceXd(0.0));
    DragHandle(frame, 4, 20, 0);
    EXPECT_EQ(Steps(), 1);
    const double factor = text->GetHeight() / 5.0;
    EXPECT_GT(factor, 1.05) << "the height follows the width";
    // The pull of 20 pixels is 6 cm, so the width grows by 6 / width and the height must grow by
    // the same share.
    EXPECT_NEAR(factor, 1.0 + 6.0 / width, 0.15);
    const CDoubleRect p = BoundsOf(*piece);
    EXPECT_NEAR(p.xmax - p.xmin, 30, 1e-9) << "the piece keeps its size";
}

// The contour is left unselected here, so the handles are the piece's. Scaling by 2 about the
// fixed edge x = 10 takes 20 to 10 + 2 * 10 = 30 and 26 to 10 + 2 * 16 = 42, while y stays.
TEST_F(TemplateResizeTest, ThePiecesInternalContourScalesWithIt)
{
    CspContour* contour = AddInternalContour(*piece, {{20, 20}, {26, 20}, {26, 26}, {20, 26}}, true);
    ASSERT_NE(contour, nullptr);
    // Twice as wide: the right middle handle pulled by the piece's own width.
    DragHandle(PieceFrame(), 4, 100, 0);
    ASSERT_NEAR(BoundsOf(*piece).xmax, 70, 0.35);
    // Fetched again, so the test does not rely on the resize keeping the same contour object.
    contour = InternalContoursOf(*piece).at(0);
    const CDoubleRect b = BoundsOf(*contour);
    EXPECT_NEAR(b.xmin, 30, 0.5);
    EXPECT_NEAR(b.xmax, 42, 0.5);
    EXPECT_NEAR(b.ymin, 20, 1e-9);
    EXPECT_NEAR(b.ymax, 26, 1e-9);
}

// Hovering is enough, no button is pressed. The two top corners share one diagonal cursor although
// they pull along different diagonals.
TEST_F(TemplateResizeTest, OverAHandleTheSizingCursorShows)
{
    const CResizeFrame frame = PieceFrame();
    struct Case {
        int handle;
        platform::Cursor cursor;
    };
    for (const Case& c :
         {Case{4, platform::Cursor::SizeHorizontal}, Case{8, platform::Cursor::SizeHorizontal},
          Case{2, platform::Cursor::SizeVertical}, Case{6, platform::Cursor::SizeVertical},
          Case{1, platform::Cursor::SizeDiagonal}, Case{3, platform::Cursor::SizeDiagonal}}) {
        const platform::Point h = frame.GetHandlePoint(c.handle);
        SendAt(platform::MouseEvent::Move, h.x, h.y);
        EXPECT_EQ(platform::GetWindowCursor(*m_board), c.cursor) << "handle " << c.handle;
    }
    // 20 pixels to the left is 6 cm inside the piece, clear of the handle, so the select tool's
    // own cursor must return.
    SendAt(platform::MouseEvent::Move, frame.GetHandlePoint(4).x - 20, frame.GetHandlePoint(4).y);
    EXPECT_EQ(platform::GetWindowCursor(*m_board), ToolCursor(ToolModeSelect, 0, 0));
}

// Escape has to clear the tool's state and the shared previews together, as the button is still
// down and its release arrives later.
TEST_F(TemplateResizeTest, EscapeDuringTheDragLeavesThePieceAndTheNextHandleWorks)
{
    using platform::MouseEvent;
    const platform::Point h = PieceFrame().GetHandlePoint(4);
    SendAt(MouseEvent::Move, h.x, h.y);
    SendAt(MouseEvent::LDown, h.x, h.y, platform::MK_LBUTTON | platform::MK_CONTROL);
    SendAt(MouseEvent::Move, h.x + 30, h.y, platform::MK_LBUTTON | platform::MK_CONTROL);
    ASSERT_TRUE(m_tool->IsResizing());
    EXPECT_NE(ToolDispatchState().ToolPath, nullptr);
    EXPECT_NE(ToolPreviewSlots().ToolPreviewLabels, nullptr) << "Ctrl shows the lengths";
    Key(VkEscape);
    EXPECT_FALSE(m_tool->IsResizing());
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
    EXPECT_EQ(ToolPreviewSlots().ToolPreviewLabels, nullptr);
    // The late release must find no resize under way; otherwise it would ask the callback and
    // scale the piece after all.
    SendAt(MouseEvent::LUp, h.x + 30, h.y);
    EXPECT_NEAR(BoundsOf(*piece).xmax, 40, 1e-9);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Steps(), 0);
    // A full drag afterwards shows that the cancelled one left nothing behind that blocks or
    // shifts the next.
    DragHandle(PieceFrame(), 4, 30, 0);
    EXPECT_NEAR(BoundsOf(*piece).xmax, 49, 0.35);
}

// StartResize is called directly with pixel positions. Its result tells the caller whether the
// press was taken; on false the tool must stay idle so that the select tool can use the press
// itself.
TEST_F(TemplateResizeTest, APressAwayFromTheHandlesIsTheSelectToolsOwn)
{
    const CResizeFrame frame = PieceFrame();
    const platform::Point h = frame.GetHandlePoint(4);
    EXPECT_FALSE(m_tool->StartResize(0, h.x - 10, h.y));
    EXPECT_FALSE(m_tool->IsResizing());
    EXPECT_TRUE(m_tool->StartResize(0, h.x + 3, h.y - 3)) << "the handle's box includes its edges";
    EXPECT_EQ(m_tool->Handle(), 4);
    EXPECT_EQ(m_tool->Constraint(), 40);
    // A release ends the resize even when the mouse has not moved since the press.
    m_tool->OnLButtonUp(0, h.x + 3, h.y - 3);
    EXPECT_FALSE(m_tool->IsResizing());
}

}  // namespace
