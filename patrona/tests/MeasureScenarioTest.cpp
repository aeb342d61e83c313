// A piece made from measurements as a person makes it: Pieces > Piece by measurements, the
// base length and the distances typed, the table saved to its text file, the piece built,
// put on the board from the pieces bar, and the table read back for a second piece.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "patrona/grading/LengthUnits.h"

#include "patrona/internals/InternalLine.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/ElementByMeasureDlg.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/fileio.h"

namespace {

class ProgramScenarioMeasure : public ProgramScreenTest {
protected:
    // The side lengths of a piece's outline, in contour order from its first point.
    static std::vector<double> Sides(const Celement& piece)
    {
        std::vector<double> sides;
        const int n = piece.GetPointCount();
        for (int i = 0; i < n; ++i) {
            const CContourPoint* a = piece.GetPointAt(i);
            const CContourPoint* b = piece.GetPointAt((i + 1) % n);
            sides.push_back(std::hypot(b->GetX() - a->GetX(), b->GetY() - a->GetY()));
        }
        return sides;
    }
    // Each built point's distances to the base ends (0, 0) and (base, 0).
    static std::vector<std::pair<double, double>> Distances(const Celement& piece, double base)
    {
        std::vector<std::pair<double, double>> out;
        for (int i = 0; i < piece.GetPointCount(); ++i) {
            const CContourPoint* p = piece.GetPointAt(i);
            out.push_back({std::hypot(p->GetX(), p->GetY()), std::hypot(p->GetX() - base, p->GetY())});
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(ProgramScenarioMeasure, APieceFromMeasurementsIsSavedAsATableAndBuiltAgainFromIt)
{
    Start("");
    const std::string table = env.Path("front.txt");
    // A 20 x 15 rectangle: its corners' distances from the ends of a 20 cm base.
    const double diagonal = std::hypot(20.0, 15.0);
    const std::vector<std::array<std::string, 2>> rows = {
        {"0", "20"}, {"20", "0"}, {FormatLength(diagonal), "15"}, {"15", FormatLength(diagonal)}};
    AnswerDialog([&](platform::Dialog& d) {
        auto& dialog = dynamic_cast<CElementByMeasureDlg&>(d);
        d.SetDlgItemText(CElementByMeasureDlg::BaseLengthEdit, "20");
        d.SendCommand(CElementByMeasureDlg::BaseLengthEdit, platform::EN_CHANGE);
        for (size_t i = 0; i < rows.size(); ++i) {
            dialog.Grid().UserTypeInCell(int(i) + 1, 1, rows[i][0]);
            dialog.Grid().UserTypeInCell(int(i) + 1, 2, rows[i][1]);
            dialog.Grid().UserClickCell(int(i) + 1, 3);  // straight corners: no curve
        }
        AnswerFileDialog(table);
        d.SendCommand(CElementByMeasureDlg::SaveButton);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Pieces", "Piece by measurements..."}));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    Celement& first = *Design().PieceArray->GetAt(0);
    ASSERT_EQ(first.GetPointCount(), 4);
    std::vector<double> sides = Sides(first);
    std::sort(sides.begin(), sides.end());
    const std::vector<double> expected = {15, 15, 20, 20};
    for (size_t i = 0; i < sides.size(); ++i)
        EXPECT_NEAR(sides[i], expected[i], 0.01) << i;
    const auto* base = Cspecial_list::FindKindOf<CspBaseLine>(first.GetFirstSpecial());
    ASSERT_NE(base, nullptr);
    EXPECT_DOUBLE_EQ(base->End(2).GetX(), 20.0);

    // The table file holds the base and the four rows in centimetres.
    const std::optional<std::string> text = platform::ReadWholeFile(table);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->substr(0, 7), " 20.00\n");
    const std::optional<CMeasurementFile> read = ReadMeasurementText(*text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->rows.size(), 4u);

    // On the board from the pieces bar: the outline shows.
    const platform::Bitmap before = GrabBoard();
    ClickCell(0);
    Pump();
    const platform::Bitmap placed = GrabBoard();
    EXPECT_GT(ChangedPixels(before, placed), 200) << "the piece is drawn on the board";
    EXPECT_GT(InkPixels(placed), InkPixels(before));
    Shot("measure-placed");

    // The same table loaded into the dialog builds the same piece again.
    AnswerDialog([&](platform::Dialog& d) {
        auto& dialog = dynamic_cast<CElementByMeasureDlg&>(d);
        AnswerFileDialog(table);
        d.SendCommand(CElementByMeasureDlg::LoadButton);
        EXPECT_DOUBLE_EQ(dialog.GetBaseLength(), 20.0);
        EXPECT_EQ(dialog.Grid().GetRowCount(), 4);
        EXPECT_EQ(dialog.Grid().GetValueRowCol(3, 2), "15");
        EXPECT_EQ(dialog.Grid().GetValueRowCol(3, 3), "0");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Pieces", "Piece by measurements..."}));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 2);
    const auto a = Distances(*Design().PieceArray->GetAt(0), 20),
               b = Distances(*Design().PieceArray->GetAt(1), 20);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].first, b[i].first, 0.01);
        EXPECT_NEAR(a[i].second, b[i].second, 0.01);
    }

    // The design with both pieces survives its file.
    const std::string design = env.Path("measured.dsn");
    ASSERT_TRUE(SaveAs(design));
    ASSERT_TRUE(Open(design));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 2);
    EXPECT_NEAR(Design().PieceArray->GetAt(1)->GetMeasureValue(), 20.0, 0.001);
}

}  // namespace
