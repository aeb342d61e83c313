// Template shapes placed as a person places them: a button of the template bar, then a
// click or a drag on the board; dropped onto a piece the shape becomes its internal
// contour after the scale dialog. Judged by the design and by what the board shows.
#include <algorithm>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/TemplateRegistry.h"
#include "patrona/dialogs/TemplateScaleDlg.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioTemplates : public ProgramScreenTest {
protected:
    struct Box {
        double x0, y0, x1, y1;
    };
    static Box Bounds(const Celement& piece)
    {
        Box b{1e300, 1e300, -1e300, -1e300};
        for (int i = 0; i < piece.GetPointCount(); ++i) {
            const CContourPoint* p = piece.GetPointAt(i);
            b.x0 = std::min(b.x0, p->GetX()), b.x1 = std::max(b.x1, p->GetX());
            b.y0 = std::min(b.y0, p->GetY()), b.y1 = std::max(b.y1, p->GetY());
        }
        return b;
    }
    // The world point at a fraction of the board's visible area (0, 0 top left).
    std::pair<double, double> OnBoard(double fx, double fy) const
    {
        const platform::Rect c = main->Board()->GetClientRect();
        return {ViewTransform.DeviceToWorldX(c.left + int(fx * c.Width())),
                ViewTransform.DeviceToWorldY(c.top + int(fy * c.Height()))};
    }
    // A world length as the board rounds it: one pixel either way.
    double Pixel() const
    {
        return 1.5 / std::abs(ViewTransform.WorldToDeviceXd(1.0) - ViewTransform.WorldToDeviceXd(0.0));
    }
    static int InternalContours(const Celement& piece)
    {
        int n = 0;
        for (const Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            n += s->GetSpecialKind() == SpecialKindContour;
        return n;
    }
    std::string EditItem(int command) const
    {
        std::string text = main->QueryCommand(command).text;
        return text.substr(0, text.find('\t'));
    }
};

TEST_F(ProgramScenarioTemplates, AClickPlacesTheShapeADragScalesItAndADropOnAPieceMergesIt)
{
    Start("");
    const platform::Bitmap empty = GrabBoard();

    // The Rectangle button, a click in the board's left half: a 10 by 10 piece centred there.
    ASSERT_TRUE(Press(FirstTemplateId));
    EXPECT_EQ(ToolMode, ToolModePlaceTemplate);
    EXPECT_TRUE(main->QueryCommand(FirstTemplateId).checked) << "the button stays down while armed";
    const auto [cx, cy] = OnBoard(0.3, 0.4);
    Click(cx, cy);
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    Celement* placed = Design().PieceArray->GetAt(0);
    EXPECT_EQ(placed->GetName(), "Rectangle");
    EXPECT_TRUE(placed->IsOnBoard());
    EXPECT_EQ(GetCurrentPieceIndex(), 0);
    const Box b = Bounds(*placed);
    EXPECT_NEAR(b.x1 - b.x0, 10.0, 1e-9);
    EXPECT_NEAR(b.y1 - b.y0, 10.0, 1e-9);
    EXPECT_NEAR((b.x0 + b.x1) / 2, cx, Pixel());
    EXPECT_NEAR((b.y0 + b.y1) / 2, cy, Pixel());
    EXPECT_EQ(ToolMode, ToolModeSelect);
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

    // A band 20 wide and 10 high in the right half: the rectangle scaled to 20 by 10.
    ASSERT_TRUE(Press(FirstTemplateId));
    const auto [sx, sy] = OnBoard(0.6, 0.3);
    Drag(sx, sy, sx + 20.0, sy - 10.0);
    ASSERT_EQ(Design().PieceArray->GetCount(1), 2);
    const Box wide = Bounds(*Design().PieceArray->GetAt(1));
    EXPECT_NEAR(wide.x1 - wide.x0, 20.0, 2 * Pixel());
    EXPECT_NEAR(wide.y1 - wide.y0, 10.0, 2 * Pixel());
    EXPECT_NEAR(wide.x0, sx, 2 * Pixel());
    EXPECT_NEAR(wide.y1, sy, 2 * Pixel());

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
        d.SetDlgItemText(CTemplateScaleDlg::XPercentEdit, "-50");
        d.SetDlgItemText(CTemplateScaleDlg::YPercentEdit, "-50");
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

}  // namespace
