// Template shapes placed as a person places them: a button of the template bar, then a
// click or a drag on the board; dropped onto a piece the shape becomes its internal
// contour after the scale dialog. Judged by the design and by what the board shows.
#include <algorithm>

#include "misc/DoubleRect.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/TemplateRegistry.h"
#include "patrona/dialogs/ScalePercentDlg.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/output/ResizeFrame.h"
#include "patrona/shell/TemplateBars.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/profile.h"

namespace {

class ProgramScenarioTemplates : public ProgramScreenTest {
protected:
    static CDoubleRect Bounds(const Celement& piece)
    {
        CDoubleRect b{1e300, 1e300, -1e300, -1e300};
        for (int i = 0; i < piece.GetPointCount(); ++i) {
            const CContourPoint* p = piece.GetPointAt(i);
            b.xmin = std::min(b.xmin, p->GetX()), b.xmax = std::max(b.xmax, p->GetX());
            b.ymin = std::min(b.ymin, p->GetY()), b.ymax = std::max(b.ymax, p->GetY());
        }
        return b;
    }
    // The world point at a fraction of the board's visible area (0, 0 top left).
    std::pair<double, double> OnBoard(double fx, double fy) const
    {
        const platform::Rect c = main->Board()->GetClientRect();
        return {BoardViewState().ViewTransform.DeviceToWorldX(c.left + int(fx * c.Width())),
                BoardViewState().ViewTransform.DeviceToWorldY(c.top + int(fy * c.Height()))};
    }
    // A world length as the board rounds it: one pixel either way.
    double Pixel() const
    {
        return 1.5 / std::abs(BoardViewState().ViewTransform.WorldToDeviceXd(1.0) -
                              BoardViewState().ViewTransform.WorldToDeviceXd(0.0));
    }
    static int InternalContours(const Celement& piece)
    {
        int n = 0;
        for (const Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            n += s->GetSpecialKind() == SpecialKindContour;
        return n;
    }
    // Board pixels per centimetre.
    static double PixelsPerCm()
    {
        return std::abs(BoardViewState().ViewTransform.WorldToDeviceXd(1.0) -
                        BoardViewState().ViewTransform.WorldToDeviceXd(0.0));
    }
    // The frame of the current piece as the board last drew it.
    static CResizeFrame FrameOf(const Celement& piece)
    {
        int l = 0, t = 0, r = 0, b = 0;
        piece.GetFrameRect(l, t, r, b);
        return CResizeFrame(platform::Rect{l, t, r, b});
    }
    // The mouse on the board at pixels: the press at one, a move to the other; Release
    // lets go there.
    void PressAndMove(platform::Point from, platform::Point to, unsigned flags = 0)
    {
        using platform::MouseEvent;
        m_now += 1000;
        ASSERT_TRUE(platform::qt::SendMouse(*main->Board(), MouseEvent::Move, from, flags));
        ASSERT_TRUE(
            platform::qt::SendMouse(*main->Board(), MouseEvent::LDown, from, flags | platform::MK_LBUTTON));
        ASSERT_TRUE(
            platform::qt::SendMouse(*main->Board(), MouseEvent::Move, to, flags | platform::MK_LBUTTON));
        Pump();
    }
    void Release(platform::Point at, unsigned flags = 0)
    {
        ASSERT_TRUE(platform::qt::SendMouse(*main->Board(), platform::MouseEvent::LUp, at, flags));
        Pump();
    }
    // Drags a handle of the current piece's frame by (dx, dy) pixels; the scale dialog
    // that follows is confirmed or cancelled.
    void DragHandle(int handle, int dx, int dy, bool confirm, unsigned flags = 0)
    {
        GrabBoard();  // the frame as it shows now
        const platform::Point h = FrameOf(*GetCurrentPiece()).GetHandlePoint(handle);
        const platform::Point to{h.x + dx, h.y + dy};
        AnswerDialog(
            [confirm](platform::Dialog& d) { d.SendCommand(confirm ? platform::IDOK : platform::IDCANCEL); });
        PressAndMove(h, to, flags);
        Release(to, flags);
    }
};

TEST_F(ProgramScenarioTemplates, AClickPlacesTheShapeADragScalesItAndADropOnAPieceMergesIt)
{
    Start("");
    const platform::Bitmap empty = GrabBoard();

    // The Rectangle button, a click in the board's left half: a 10 by 10 piece centred there.
    ASSERT_TRUE(Press(FirstTemplateId));
    EXPECT_EQ(ToolModeState().ToolMode, ToolModePlaceTemplate);
    EXPECT_TRUE(main->QueryCommand(FirstTemplateId).checked) << "the button stays down while armed";
    const auto [cx, cy] = OnBoard(0.3, 0.4);
    Click(cx, cy);
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    Celement* placed = Design().PieceArray->GetAt(0);
    EXPECT_EQ(placed->GetName(), "Rectangle");
    EXPECT_TRUE(placed->IsOnBoard());
    EXPECT_EQ(GetCurrentPieceIndex(), 0);
    const CDoubleRect b = Bounds(*placed);
    EXPECT_NEAR(b.xmax - b.xmin, 10.0, 1e-9);
    EXPECT_NEAR(b.ymax - b.ymin, 10.0, 1e-9);
    EXPECT_NEAR((b.xmin + b.xmax) / 2, cx, Pixel());
    EXPECT_NEAR((b.ymin + b.ymax) / 2, cy, Pixel());
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeSelect);
    EXPECT_FALSE(main->QueryCommand(FirstTemplateId).checked);
    const platform::Bitmap one = GrabBoard();
    EXPECT_GT(ChangedPixels(empty, one), 100) << "the rectangle shows on the board";

    // One undo step, named, takes it away and the board is empty again.
    EXPECT_EQ(EditItem(8212), "&Undo Place template");
    ASSERT_TRUE(Choose({"Edit", "&Undo Place template"}));
    EXPECT_EQ(Design().PieceArray->GetCount(1), 0);
    EXPECT_EQ(ChangedPixels(empty, GrabBoard()), 0);
    ASSERT_TRUE(Press(8249));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    // Redo brings the piece back as a new object.
    placed = Design().PieceArray->GetAt(0);

    // A band 20 wide and 10 high in the right half: the rectangle scaled to 20 by 10.
    ASSERT_TRUE(Press(FirstTemplateId));
    const auto [sx, sy] = OnBoard(0.6, 0.3);
    Drag(sx, sy, sx + 20.0, sy - 10.0);
    ASSERT_EQ(Design().PieceArray->GetCount(1), 2);
    const CDoubleRect wide = Bounds(*Design().PieceArray->GetAt(1));
    EXPECT_NEAR(wide.xmax - wide.xmin, 20.0, 2 * Pixel());
    EXPECT_NEAR(wide.ymax - wide.ymin, 10.0, 2 * Pixel());
    EXPECT_NEAR(wide.xmin, sx, 2 * Pixel());
    EXPECT_NEAR(wide.ymax, sy, 2 * Pixel());

    // The Triangle dropped onto the first rectangle: the scale dialog, then an internal
    // contour of that piece in a step of its own; Cancel would have changed nothing.
    ASSERT_TRUE(Press(FirstTemplateId + 6));
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    Click(cx, cy);
    EXPECT_EQ(Design().PieceArray->GetCount(1), 2);
    EXPECT_EQ(InternalContours(*placed), 0);
    const platform::Bitmap two = GrabBoard();
    ASSERT_TRUE(Press(FirstTemplateId + 6));
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(CScalePercentDlg::PercentX, "-50");
        d.SetDlgItemText(CScalePercentDlg::PercentY, "-50");
        d.SendCommand(platform::IDOK);
    });
    Click(cx, cy);
    EXPECT_EQ(Design().PieceArray->GetCount(1), 2);
    EXPECT_EQ(InternalContours(*placed), 1);
    EXPECT_EQ(EditItem(8212), "&Undo Template into piece");
    const platform::Bitmap merged = GrabBoard();
    Shot("template-merged");
    EXPECT_GT(ChangedPixels(two, merged), 20) << "the triangle shows inside the rectangle";
    ASSERT_TRUE(Choose({"Edit", "&Undo Template into piece"}));
    EXPECT_EQ(InternalContours(*Design().PieceArray->GetAt(0)), 0);
}

TEST_F(ProgramScenarioTemplates, TheHandlesOfThePiecesFrameResizeItAndCtrlShowsTheLengths)
{
    Start("");
    ASSERT_TRUE(Press(FirstTemplateId));
    const auto [cx, cy] = OnBoard(0.4, 0.5);
    Click(cx, cy);
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    Celement* piece = Design().PieceArray->GetAt(0);
    ASSERT_EQ(GetCurrentPiece(), piece);

    // The current piece's frame shows its eight handles: the squares are inverted.
    const platform::Bitmap shown = GrabBoard();
    const CResizeFrame frame = FrameOf(*piece);
    auto inked = [&](const platform::Bitmap& b, platform::Point p) {
        int n = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                n += (b.pixels[size_t((p.y + dy) * b.width + p.x + dx)] & 0xFFFFFF) != 0xFFFFFF;
        return n;
    };
    for (int handle = 1; handle <= 8; ++handle)
        EXPECT_GE(inked(shown, frame.GetHandlePoint(handle)), 9) << "handle " << handle << " shows";
    const platform::Point h4 = frame.GetHandlePoint(4);
    EXPECT_EQ(inked(shown, {h4.x + 12, h4.y}), 0) << "beside the frame the board is blank";

    const double px = PixelsPerCm();
    const CDoubleRect before = Bounds(*piece);

    // The right-middle handle 60 pixels to the right: only the width grows, the left side stays.
    DragHandle(4, 60, 25, true);
    CDoubleRect b = Bounds(*piece);
    EXPECT_NEAR(b.xmax - b.xmin, 10.0 + 60.0 / px, 2 * Pixel());
    EXPECT_NEAR(b.ymax - b.ymin, 10.0, 1e-9);
    EXPECT_NEAR(b.xmin, before.xmin, 1e-9);
    EXPECT_NEAR(b.ymin, before.ymin, 1e-9);
    EXPECT_EQ(EditItem(8212), "&Undo Place template");
    ASSERT_TRUE(Choose({"Edit", "&Undo Place template"}));
    b = Bounds(*Design().PieceArray->GetAt(0));
    EXPECT_NEAR(b.xmax - b.xmin, 10.0, 1e-9) << "undo gives the piece back as it was";
    piece = Design().PieceArray->GetAt(0);

    // The top-middle handle 40 pixels up: only the height grows, the bottom stays.
    DragHandle(2, -30, -40, true);
    b = Bounds(*piece);
    EXPECT_NEAR(b.xmax - b.xmin, 10.0, 1e-9);
    EXPECT_NEAR(b.ymax - b.ymin, 10.0 + 40.0 / px, 2 * Pixel());
    EXPECT_NEAR(b.ymin, before.ymin, 1e-9);

    // The right-bottom corner with Shift: the proportions stay, the left-top corner stays.
    const CDoubleRect tall = b;
    DragHandle(5, 50, 10, true, platform::MK_SHIFT);
    b = Bounds(*piece);
    EXPECT_NEAR((b.xmax - b.xmin) / (b.ymax - b.ymin), (tall.xmax - tall.xmin) / (tall.ymax - tall.ymin),
                1e-6);
    EXPECT_GT(b.xmax - b.xmin, tall.xmax - tall.xmin + 1.0);
    EXPECT_NEAR(b.xmin, tall.xmin, 1e-9);
    EXPECT_NEAR(b.ymax, tall.ymax, 1e-9);

    // Cancelling the scale dialog leaves the piece as it is.
    DragHandle(4, 40, 0, false);
    const CDoubleRect same = Bounds(*piece);
    EXPECT_NEAR(same.xmax - same.xmin, b.xmax - b.xmin, 1e-9);

    // While a handle is dragged with Ctrl the segments' lengths show along the outline.
    GrabBoard();
    const platform::Point h = FrameOf(*piece).GetHandlePoint(4);
    const platform::Point to{h.x + 40, h.y};
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    PressAndMove(h, to, platform::MK_CONTROL);
    const platform::Bitmap labelled = GrabBoard();
    Shot("template-resize-labels");
    Release(to, platform::MK_CONTROL);
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    PressAndMove(h, to);
    const platform::Bitmap plain = GrabBoard();
    Release(to);
    EXPECT_GT(ChangedPixels(plain, labelled), 40) << "the length labels show";
    EXPECT_NEAR(Bounds(*piece).xmax - Bounds(*piece).xmin, same.xmax - same.xmin, 1e-9);
}

TEST_F(ProgramScenarioTemplates, AFloatingTemplateBarFloatsWhereItWasAtTheNextStart)
{
    Start("");
    const platform::Point where{120, 90};
    ASSERT_TRUE(platform::qt::FloatToolBar(*main, FirstTemplateBarId, where));
    Pump();
    const std::optional<platform::Rect> floated =
        platform::qt::FloatingToolBarRect(*main, FirstTemplateBarId);
    ASSERT_TRUE(floated.has_value());
    EXPECT_EQ(floated->left, where.x);
    EXPECT_EQ(floated->top, where.y);
    ASSERT_TRUE(Choose({"File", "E&xit"}));
    using platform::GetProfileInt;
    EXPECT_EQ(GetProfileInt(platform::kVelmoraIni, "PrimitiveBars-Bar0", "Floating", -1), 1);
    EXPECT_EQ(GetProfileInt(platform::kVelmoraIni, "PrimitiveBars-Bar0", "XPos", -1), where.x);
    EXPECT_EQ(GetProfileInt(platform::kVelmoraIni, "PrimitiveBars-Bar0", "YPos", -1), where.y);

    app->ExitInstance();
    app.reset();
    Pump();
    Start("");
    const std::optional<platform::Rect> again = platform::qt::FloatingToolBarRect(*main, FirstTemplateBarId);
    ASSERT_TRUE(again.has_value()) << "the bar floats again";
    EXPECT_EQ(*again, *floated);
    // Its buttons still arm the tool.
    ASSERT_TRUE(Press(FirstTemplateId));
    EXPECT_EQ(ToolModeState().ToolMode, ToolModePlaceTemplate);
}

}  // namespace
