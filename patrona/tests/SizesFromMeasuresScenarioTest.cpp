// A pattern maker grades a piece of the sample from body measures: a horizontal dimension
// is put on it with Tools > Dimensions and named by a measure in the rule dialog; Grading >
// Generate sizes opens the measure values, where a value is typed for every size in the
// working unit and one size is left out and keeps its grade; every other size takes the measure
// across the two points. A formula the rules cannot read is refused in the rule dialog. Judged by the
// saved and re-read design and the board's pixels.
#include <cmath>
#include <string>
#include <vector>

#include "patrona/dialogs/MeasureValuesDlg.h"
#include "patrona/dialogs/PdRuleDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/shell/DisplaySettings.h"
#include "patrona/testing/ProgramTest.h"

namespace {

using ProgramScenarioSizesFromMeasures = ProgramScreenTest;

double AcrossAt(const Celement& piece, int a, int b, int size)
{
    double ax = 0, ay = 0, bx = 0, by = 0;
    piece.GetPointAt(a)->GetXYAtSize(size, &ax, &ay);
    piece.GetPointAt(b)->GetXYAtSize(size, &bx, &by);
    return std::abs(bx - ax);
}

TEST_F(ProgramScenarioSizesFromMeasures, AMeasureTypedPerSizeGradesThePieceInEverySizeChosen)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    Celement* piece = GetCurrentPiece();
    ASSERT_NE(piece, nullptr);
    const int index = GetCurrentPieceIndex();
    const int sizes = Design().SizeCount;
    ASSERT_GE(sizes, 2);
    // Two points apart in x.
    int a = 0, b = 1;
    for (int i = 1; i < piece->GetPointCount(); ++i)
        if (AcrossAt(*piece, 0, i, Design().BaseSizeIndex) > 2.0) {
            b = i;
            break;
        }
    double ax = 0, ay = 0, bx = 0, by = 0;
    piece->GetPointAt(a)->GetXYAtSize(Design().BaseSizeIndex, &ax, &ay);
    piece->GetPointAt(b)->GetXYAtSize(Design().BaseSizeIndex, &bx, &by);

    ASSERT_TRUE(Choose({"Tools", "Dimensions", "Horizontal dimension"}));
    int refused = 0;
    AnswerDialog([&](platform::Dialog& d) {
        d.SetDlgItemText(CPdRuleDlg::FormulaEdit, "across *");
        AnswerMessageBox(platform::IDOK);
        d.SendCommand(platform::IDOK);
        refused += d.ModalEnded() ? 0 : 1;
        d.SetDlgItemText(CPdRuleDlg::FormulaEdit, "across");
        d.SendCommand(platform::IDOK);
    });
    Click(ax, ay);
    Click(bx, by);
    Mouse(platform::MouseEvent::Move, (ax + bx) / 2, (ay + by) / 2 + 2.0);
    Pump();
    Click((ax + bx) / 2, (ay + by) / 2 + 2.0);
    EXPECT_EQ(refused, 1) << "the unreadable formula kept the dialog open";
    const platform::Bitmap before = GrabBoard();

    // The values typed in the working unit; the last size is left as it was.
    std::vector<double> wanted(static_cast<size_t>(sizes));
    for (int j = 0; j < sizes; ++j)
        wanted[static_cast<size_t>(j)] = 10.0 + 1.5 * j;
    AnswerDialog([&](platform::Dialog& d) {
        CPdGrid& grid = *dynamic_cast<CMeasureValuesDlg&>(d).Grid();
        ASSERT_EQ(grid.GetValueRowCol(grid.GetHeaderRows(), 0), "across");
        for (int j = 0; j < sizes; ++j)
            grid.UserTypeInCell(grid.GetHeaderRows(), CPdGrid::FirstSizeColumn + j,
                                FormatLengthAs(wanted[static_cast<size_t>(j)], 1, 5));
        grid.UserClickCell(1, CPdGrid::FirstSizeColumn + sizes - 1);
        d.SendCommand(platform::IDOK);
    });
    const int base = Design().BaseSizeIndex;
    const double leftOutGrade = AcrossAt(*piece, a, b, sizes - 1) - AcrossAt(*piece, a, b, base);
    ASSERT_TRUE(Choose({"Grading", "Generate sizes..."}));
    Shot("sizes-from-measures");
    EXPECT_GT(ChangedPixels(before, GrabBoard()), 20) << "the graded piece is drawn anew";

    const std::string saved = env.Path("graded.dsn");
    ASSERT_TRUE(SaveAs(saved));
    ASSERT_TRUE(Open(saved));
    const Celement* reread = Design().PieceArray->GetAt(index);
    ASSERT_NE(reread, nullptr);
    for (int j = 0; j + 1 < sizes; ++j)
        EXPECT_NEAR(AcrossAt(*reread, a, b, j), wanted[static_cast<size_t>(j)], 0.01) << "size " << j;
    // The size left out keeps its grade from the base.
    if (sizes - 1 != base) {
        EXPECT_NEAR(AcrossAt(*reread, a, b, sizes - 1) - AcrossAt(*reread, a, b, base), leftOutGrade, 0.01)
            << "the size left out";
    }
}

}  // namespace
