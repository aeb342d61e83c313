// A row of buttons and a dimension on the graded sample, as a person makes them: Internals >
// Add buttons, two clicks on graded outline points and the row's dialog; the design saved
// and opened again keeps the row in every size. Then Tools > Dimensions > Dimension, two
// clicks along one outline, the per-size lengths read in the result dialog and its button
// that selects the measured section for the section-length command.
#include <cmath>
#include <string>
#include <vector>

#include "patrona/dialogs/AddButtonsDlg.h"
#include "patrona/dialogs/CoordinateEntryDlg.h"
#include "patrona/dialogs/DimensionResultDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioRowsAndDimensions : public ProgramScreenTest {
protected:
    static Celement* Piece(const char* name)
    {
        for (int i = 0; i < Design().PieceArray->GetCount(1); ++i)
            if (Design().PieceArray->GetAt(i)->GetName() == name)
                return Design().PieceArray->GetAt(i);
        return nullptr;
    }
    static Cpoint_type PointAt(const Celement& piece, int index, int size)
    {
        double x = 0, y = 0;
        piece.GetPointAt(index)->GetXYAtSize(size, &x, &y);
        return {x, y};
    }
    static std::vector<const CspButton*> Buttons(const Celement& piece)
    {
        std::vector<const CspButton*> out;
        for (const Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (const auto* b = dynamic_cast<const CspButton*>(s))
                out.push_back(b);
        return out;
    }
    // The coordinate dialog of a snapped end, confirmed with no offset.
    static void ConfirmOffset()
    {
        AnswerDialog([](platform::Dialog& d) {
            EXPECT_NE(dynamic_cast<CCoordinateEntryDlg*>(&d), nullptr);
            d.SendCommand(platform::IDOK);
        });
    }
    // Clicks at a point of the piece in the base size.
    void ClickPoint(const Celement& piece, int index)
    {
        const Cpoint_type p = PointAt(piece, index, Design().BaseSizeIndex);
        Click(p.x, p.y);
    }
};

TEST_F(ProgramScenarioRowsAndDimensions, ARowFollowsTheGradingAndTheDimensionSelectsTheMeasuredSection)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    Celement* front = Piece("Front");
    ASSERT_NE(front, nullptr);
    ASSERT_TRUE(front->IsOnBoard());
    const int sizes = Design().SizeCount;
    ASSERT_EQ(sizes, 3);
    const size_t before = Buttons(*front).size();
    const platform::Bitmap empty = GrabBoard();

    // A row of three between the two graded corners 2 and 3.
    ASSERT_TRUE(Choose({"Internals", "Add buttons"}));
    ConfirmOffset();
    ClickPoint(*front, 2);
    ConfirmOffset();
    std::vector<std::string> distances;
    AnswerDialog([&](platform::Dialog& d) {
        ASSERT_NE(dynamic_cast<CAddButtonsDlg*>(&d), nullptr);
        platform::Window* list = d.GetDlgItem(CAddButtonsDlg::DistanceList);
        for (int i = 0; list && i < list->GetCount(); ++i)
            distances.push_back(list->GetItemText(i));
        d.SetDlgItemText(CAddButtonsDlg::BetweenEdit, "3");
        d.SendCommand(CAddButtonsDlg::BetweenEdit, platform::EN_CHANGE);
        EXPECT_TRUE(d.GetDlgItem(platform::IDOK)->IsWindowEnabled());
        d.SendCommand(platform::IDOK);
    });
    ClickPoint(*front, 3);
    EXPECT_EQ(distances.size(), size_t(sizes)) << "one distance per size";
    ASSERT_EQ(Buttons(*front).size(), before + 3);
    const platform::Bitmap rowShown = GrabBoard();
    Shot("rows-buttons");
    EXPECT_GT(ChangedPixels(empty, rowShown), 20) << "the new buttons are drawn";

    // Saved and opened again: the row stands at a quarter, half and three quarters of the
    // way between the corners in every size.
    const std::string saved = env.Path("rows.dsn");
    ASSERT_TRUE(SaveAs(saved));
    ASSERT_TRUE(Open(saved));
    front = Piece("Front");
    ASSERT_NE(front, nullptr);
    const std::vector<const CspButton*> row = Buttons(*front);
    ASSERT_EQ(row.size(), before + 3);
    for (int s = 0; s < sizes; ++s) {
        const Cpoint_type a = PointAt(*front, 2, s), b = PointAt(*front, 3, s);
        std::vector<double> fractions;
        for (size_t i = before; i < row.size(); ++i) {
            Cpoint_type at;
            row[i]->GetAnchor(at, s, 0);
            const double t = std::hypot(at.x - a.x, at.y - a.y) / std::hypot(b.x - a.x, b.y - a.y);
            // On the line between the corners.
            const double cross = (b.x - a.x) * (at.y - a.y) - (b.y - a.y) * (at.x - a.x);
            EXPECT_NEAR(cross, 0.0, 1e-6) << "size " << s;
            fractions.push_back(t);
        }
        std::sort(fractions.begin(), fractions.end());
        ASSERT_EQ(fractions.size(), 3u);
        EXPECT_NEAR(fractions[0], 0.25, 1e-6) << "size " << s;
        EXPECT_NEAR(fractions[1], 0.5, 1e-6) << "size " << s;
        EXPECT_NEAR(fractions[2], 0.75, 1e-6) << "size " << s;
    }

    // The dimension from corner 2 forward to corner 3 in every size.
    if (!front->IsOnBoard())
        ClickCell(0);
    ASSERT_TRUE(front->IsOnBoard());
    GetCurrentPiece();
    ASSERT_TRUE(Choose({"Tools", "Dimensions", "Dimension"}));
    const platform::Bitmap beforeDimension = GrabBoard();
    ClickPoint(*front, 2);
    std::vector<std::string> lengths;
    bool sectionEnabled = false;
    AnswerDialog([&](platform::Dialog& d) {
        auto* result = dynamic_cast<CDimensionResultDlg*>(&d);
        ASSERT_NE(result, nullptr);
        for (int s = 0; s < sizes; ++s)
            lengths.push_back(result->LengthGrid().GetValueRowCol(s + 1, 2));
        sectionEnabled = d.GetDlgItem(CDimensionResultDlg::SelectSectionButton)->IsWindowEnabled();
        d.SendCommand(CDimensionResultDlg::SelectSectionButton);
    });
    // The selected section goes on to the section-length window, left unchanged here.
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    ClickPoint(*front, 3);
    ASSERT_EQ(lengths.size(), size_t(sizes));
    for (int s = 0; s < sizes; ++s) {
        const Cpoint_type a = PointAt(*front, 2, s), b = PointAt(*front, 3, s);
        EXPECT_EQ(lengths[size_t(s)], FormatLength(std::hypot(b.x - a.x, b.y - a.y))) << "size " << s;
    }
    EXPECT_TRUE(sectionEnabled);
    EXPECT_EQ(front->GetMarkedPointA(), front->GetPointAt(2));
    EXPECT_EQ(front->GetMarkedPointB(), front->GetPointAt(3));
    EXPECT_TRUE(front->GetPointAt(2)->IsSelected());
    EXPECT_TRUE(front->GetPointAt(3)->IsSelected());
    EXPECT_FALSE(front->GetPointAt(4)->IsSelected());
    EXPECT_EQ(Buttons(*front).size(), before + 3) << "the dimension changes nothing";
    EXPECT_GT(ChangedPixels(beforeDimension, GrabBoard()), 0) << "the selected section shows";
}

}  // namespace
