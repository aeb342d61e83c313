// A pattern maker has one ungraded piece per size (three of a synthetic design, the second
// and third scaled up by Pieces > Scale) and nests them into one graded piece with Tools >
// Grading > Graded nest: the status bar names the size whose piece to click next, the base
// size's piece first, then the others in size order. The new piece takes each size's shape
// on the base piece's first point; one Undo takes it away again.
#include <algorithm>
#include <cmath>
#include <string>

#include "patrona/dialogs/ScalePartDlg.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioGradedNest : public ProgramScreenTest {
protected:
    static InterfacePoint Centre(int piece)
    {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Design().PieceArray->GetAt(piece)->GetSizePath(Design().BaseSizeIndex)->GetBounds(x0, y0, x1, y1);
        return {(x0 + x1) / 2, (y0 + y1) / 2};
    }
    // The largest distance between a point of the made piece at the size and the same point
    // of the source piece at the base, each taken from its first point.
    static double ShapeGap(const Celement& made, int size, const Celement& source)
    {
        const int base = Design().BaseSizeIndex;
        double fx = 0, fy = 0, sx = 0, sy = 0, worst = 0;
        made.GetPointAt(0)->GetXYAtSize(size, &fx, &fy);
        source.GetPointAt(0)->GetXYAtSize(base, &sx, &sy);
        for (int i = 0; i < made.GetPointCount(); ++i) {
            double mx = 0, my = 0, px = 0, py = 0;
            made.GetPointAt(i)->GetXYAtSize(size, &mx, &my);
            source.GetPointAt(i)->GetXYAtSize(base, &px, &py);
            worst = std::max(worst, std::hypot((mx - fx) - (px - sx), (my - fy) - (py - sy)));
        }
        return worst;
    }
};

TEST_F(ProgramScenarioGradedNest, ThePromptNamesEachSizeAndThePiecesNestIntoOneGradedPiece)
{
    Start(SyntheticDesignPath(3, 12, 3));
    for (int k = 0; k < 3; ++k)
        ClickCell(k);
    for (int k = 1; k <= 2; ++k) {
        ClickCell(k);
        ASSERT_EQ(GetCurrentPieceIndex(), k);
        const std::string percent = k == 1 ? "10" : "20";
        AnswerDialog([&](platform::Dialog& d) {
            for (int field : {CScalePartDlg::PercentX, CScalePartDlg::PercentY}) {
                d.SetDlgItemText(field, percent);
                d.SendCommand(field, platform::EN_CHANGE);
            }
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"P&ieces", "&Scale..."}));
    }
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ASSERT_EQ(Design().SizeCount, 3);
    ASSERT_EQ(Design().BaseSizeIndex, 1);
    const std::string names[3] = {Design().SizeTable[0].GetName(), Design().SizeTable[1].GetName(),
                                  Design().SizeTable[2].GetName()};

    // The base size's piece is piece 1; then size 0's (piece 0) and size 2's (piece 2).
    ASSERT_TRUE(Choose({"Tools", "Grading", "Graded &nest"}));
    const InterfacePoint base = Centre(1), first = Centre(0), last = Centre(2);
    Click(base.x, base.y);
    EXPECT_NE(main->GetPaneText(1).find(names[0]), std::string::npos)
        << "the prompt names the size asked for: " << main->GetPaneText(1);
    Click(first.x, first.y);
    EXPECT_NE(main->GetPaneText(1).find(names[2]), std::string::npos)
        << "the base size is skipped: " << main->GetPaneText(1);
    Click(last.x, last.y);

    ASSERT_EQ(Design().PieceArray->GetCount(1), 4);
    EXPECT_EQ(UndoItem(), "&Undo Graded nest");
    const std::string saved = env.Path("nested.dsn");
    ASSERT_TRUE(SaveAs(saved));
    ASSERT_TRUE(Open(saved));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 4);
    const Celement& made = *Design().PieceArray->GetAt(3);
    for (int size = 0; size < 3; ++size) {
        EXPECT_LT(ShapeGap(made, size, *Design().PieceArray->GetAt(size)), 0.001) << "size " << size;
        double x = 0, y = 0, bx = 0, by = 0;
        made.GetPointAt(0)->GetXYAtSize(size, &x, &y);
        made.GetPointAt(0)->GetXYAtSize(1, &bx, &by);
        EXPECT_NEAR(std::hypot(x - bx, y - by), 0.0, 0.001) << "every size on the first point";
    }
}

}  // namespace
