// A pattern maker asks for a step the program must refuse once it has begun it: a block
// dimension in x over two points a horizontal dimension already holds apart cannot be
// solved, and Grading > Generate sizes with a measure value the dimension's formula divides by
// zero at fails. The program says so and takes the step back; Redo then has nothing of it to
// bring back (a step undone before it is offered again), and the saved design holds the
// piece as it was.
#include <cmath>
#include <string>
#include <vector>

#include "patrona/dialogs/MeasureValuesDlg.h"
#include "patrona/dialogs/PdRuleDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/testing/DesignDigest.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioRefusedStep : public ProgramScreenTest {
protected:
    static WorldPoint PointOf(const Celement& piece, int i, int size)
    {
        double x = 0, y = 0;
        piece.GetPointAt(i)->GetXYAtSize(size, &x, &y);
        return {x, y};
    }
    static int CountKind(const Celement& piece, int kind)
    {
        int n = 0;
        for (const Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            n += s->GetSpecialKind() == kind ? 1 : 0;
        return n;
    }
    // A horizontal dimension with the formula between the first point of the current
    // piece and the first one at least 2 apart from it in x; returns that point's index.
    int AddHorizontalDimension(const std::string& formula)
    {
        const Celement& piece = *GetCurrentPiece();
        const int base = Design().BaseSizeIndex;
        const WorldPoint a = PointOf(piece, 0, base);
        int b = -1;
        for (int i = 1; i < piece.GetPointCount() && b < 0; ++i)
            if (std::abs(PointOf(piece, i, base).x - a.x) > 2.0)
                b = i;
        if (b < 0)
            return b;
        const WorldPoint p = PointOf(piece, b, base);
        EXPECT_TRUE(Choose({"Tools", "Dimensions", "Horizontal dimension"}));
        AnswerDialog([&](platform::Dialog& d) {
            d.SetDlgItemText(CPdRuleDlg::FormulaEdit, formula);
            d.SendCommand(platform::IDOK);
        });
        Click(a.x, a.y);
        Click(p.x, p.y);
        Mouse(platform::MouseEvent::Move, (a.x + p.x) / 2, (a.y + p.y) / 2 + 2.0);
        Pump();
        Click((a.x + p.x) / 2, (a.y + p.y) / 2 + 2.0);
        return b;
    }
    // Redo, by its key, whatever the Edit menu offers; then the design saved and read back.
    const Celement& RedoneSavedAndRead(int index)
    {
        Key('Y', platform::MK_CONTROL);
        Pump();
        const std::string saved = env.Path("refused.dsn");
        EXPECT_TRUE(SaveAs(saved));
        EXPECT_TRUE(Open(saved));
        return *Design().PieceArray->GetAt(index);
    }
};

TEST_F(ProgramScenarioRefusedStep, ABlockDimensionThatCannotBeSolvedLeavesNothingToRedo)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const int index = GetCurrentPieceIndex();
    const int b = AddHorizontalDimension("across");
    ASSERT_GT(b, 0);
    ASSERT_EQ(CountKind(*GetCurrentPiece(), SpecialKindFixedDim), 1);
    // A flip undone: Redo offers it.
    ASSERT_TRUE(Choose({"P&ieces", "Flip &left to right"}));
    const std::vector<std::string> flipped = DesignDigest(3);
    ASSERT_TRUE(Choose({"Edit", UndoItem()}));
    ASSERT_EQ(EditItem(8249), "&Redo Flip left to right");

    const int base = Design().BaseSizeIndex;
    const WorldPoint a = PointOf(*GetCurrentPiece(), 0, base), p = PointOf(*GetCurrentPiece(), b, base);
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(a.x, a.y);
    Click(p.x, p.y, platform::MK_SHIFT);
    ASSERT_TRUE(GetCurrentPiece()->GetPointAt(0)->IsSelected());
    ASSERT_TRUE(GetCurrentPiece()->GetPointAt(b)->IsSelected());
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"Points", "&Block dimension in x"}));
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("cannot be solved"), std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    EXPECT_EQ(CountKind(*GetCurrentPiece(), SpecialKindBlockDim), 0) << "the block dimension is taken back";
    EXPECT_EQ(EditItem(8249), "&Redo Flip left to right") << "Redo offers what it offered before";

    const Celement& reread = RedoneSavedAndRead(index);
    EXPECT_EQ(CountKind(reread, SpecialKindBlockDim), 0) << "Redo brought the refused dimension back";
    EXPECT_EQ(CountKind(reread, SpecialKindFixedDim), 1);
    EXPECT_EQ(DesignDigest(3), flipped) << "Redo flipped the piece";
}

TEST_F(ProgramScenarioRefusedStep, GenerateSizesThatFailsLeavesNothingToRedo)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const int index = GetCurrentPieceIndex();
    const int sizes = Design().SizeCount;
    ASSERT_GE(sizes, 2);
    const int b = AddHorizontalDimension("100/(across-10)");
    ASSERT_GT(b, 0);
    const int base = Design().BaseSizeIndex;
    const int other = base == 0 ? 1 : 0;
    const double was = PointOf(*GetCurrentPiece(), b, other).x;

    // A value the formula divides by zero at, at one size other than the base.
    AnswerDialog([&](platform::Dialog& d) {
        CPdGrid& grid = *dynamic_cast<CMeasureValuesDlg&>(d).Grid();
        grid.UserTypeInCell(grid.GetHeaderRows(), CPdGrid::FirstSizeColumn + other,
                            FormatLengthAs(10.0, 1, 5));
        d.SendCommand(platform::IDOK);
    });
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"Grading", "Generate sizes..."}));
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("cannot be solved"), std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    EXPECT_EQ(EditItem(8249), "&Redo") << "nothing of the refused step to redo";

    const Celement& reread = RedoneSavedAndRead(index);
    EXPECT_NEAR(PointOf(reread, b, other).x, was, 0.01) << "Redo brought the refused sizes back";
}

}  // namespace
