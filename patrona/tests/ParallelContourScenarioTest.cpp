// A parallel internal contour on the sample's front piece, as a person makes one: the
// select tool picks the neckline corner and Ctrl picks the armhole corner, so the run is
// the top edge and the shoulder line; Internals > Parallel internal contour asks for the
// distance. The board shows the new line, Undo takes it back in one step (with the
// outline points its ends stood on), and the design saved before the Undo holds it, each
// inner corner at the typed distance from the two outline edges it follows.
#include <cmath>
#include <string>
#include <vector>

#include "patrona/dialogs/ParallelContourDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/PlaneGeometry.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioParallelContour : public ProgramScreenTest {
protected:
    static Celement* Front() { return PieceNamed("Front"); }
    static std::vector<CspContour*> Contours(Celement& piece)
    {
        std::vector<CspContour*> out;
        for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (auto* c = dynamic_cast<CspContour*>(s))
                out.push_back(c);
        return out;
    }
    static Cpoint_type Base(const Celement& piece, int i)
    {
        return {piece.GetPointAt(i)->GetX(), piece.GetPointAt(i)->GetY()};
    }
};

TEST_F(ProgramScenarioParallelContour, AParallelFollowsTheSelectedRunIsSavedAndUndoneInOneStep)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    Celement* front = Front();
    ASSERT_NE(front, nullptr);
    ASSERT_TRUE(front->IsOnBoard());
    const int outlinePoints = front->GetPointCount();
    const size_t contoursBefore = Contours(*front).size();
    // The run: neckline corner (1), the top edge, the shoulder corner (2), the shoulder line
    // down to the armhole corner (3).
    const Cpoint_type p0 = Base(*front, 0), p1 = Base(*front, 1), p2 = Base(*front, 2), p3 = Base(*front, 3);
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(p1.x, p1.y);
    Click(p3.x, p3.y, platform::MK_CONTROL);
    ASSERT_EQ(front->GetMarkedPointA(), front->GetPointAt(1));
    ASSERT_EQ(front->GetMarkedPointB(), front->GetPointAt(3));
    const platform::Bitmap before = GrabBoard();

    const double distance = 2.0;
    bool previewed = false;
    AnswerDialog([&](platform::Dialog& d) {
        ASSERT_NE(dynamic_cast<CParallelContourDlg*>(&d), nullptr);
        d.SetDlgItemText(CParallelContourDlg::OffsetEdit, FormatLength(distance));
        d.SendCommand(CParallelContourDlg::OffsetEdit, platform::EN_CHANGE);
        previewed = d.GetDlgItemText(CParallelContourDlg::AlongEdit).empty();
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Internals", "Parallel internal contour..."}));
    EXPECT_TRUE(previewed);
    ASSERT_EQ(Contours(*front).size(), contoursBefore + 1);
    EXPECT_EQ(EditItem(8212), "&Undo Parallel contour");
    // Its two ends went onto the outline as points of their own.
    EXPECT_EQ(front->GetPointCount(), outlinePoints + 2);
    const platform::Bitmap made = GrabBoard();
    Shot("parallel-contour");
    // The line under the top edge, halfway across.
    EXPECT_GT(ChangedNear(before, made, At((p1.x + p2.x) / 2, p1.y - distance), 3), 0);

    const std::string saved = env.Path("parallel.dsn");
    ASSERT_TRUE(SaveAs(saved));

    // One Undo: no contour, the outline as it was.
    ASSERT_TRUE(Choose({"Edit", "&Undo Parallel contour"}));
    front = Front();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(Contours(*front).size(), contoursBefore);
    EXPECT_EQ(front->GetPointCount(), outlinePoints);
    const platform::Bitmap undone = GrabBoard();
    EXPECT_LT(ChangedNear(before, undone, At((p1.x + p2.x) / 2, p1.y - distance), 3),
              ChangedNear(before, made, At((p1.x + p2.x) / 2, p1.y - distance), 3));

    // The saved design read back (its outline holds the two end points now): three points
    // of the parallel, its ends on the fold line
    // and on the armhole curve, its corner 2 from the top edge and 2 from the shoulder line.
    // The undo is not kept.
    AnswerMessageBox(platform::IDNO);
    ASSERT_TRUE(Open(saved));
    front = Front();
    ASSERT_NE(front, nullptr);
    const std::vector<CspContour*> contours = Contours(*front);
    ASSERT_EQ(contours.size(), contoursBefore + 1);
    const CspContour& line = *contours.back();
    ASSERT_EQ(line.GetPointCount(), 3);
    Cpoint_type q[3];
    for (int i = 0; i < 3; ++i)
        line.GetPointBaseXY(i, &q[i].x, &q[i].y);
    const Cpoint_type &a = p1, &b = p2, &c = p3;
    EXPECT_NEAR(PerpendicularDistance(a.x, a.y, b.x, b.y, q[1].x, q[1].y), distance, 1e-6);
    EXPECT_NEAR(PerpendicularDistance(b.x, b.y, c.x, c.y, q[1].x, q[1].y), distance, 1e-6);
    EXPECT_NEAR(PerpendicularDistance(a.x, a.y, b.x, b.y, q[0].x, q[0].y), distance, 1e-6);
    EXPECT_NEAR(q[0].x, p0.x, 1e-6) << "the start stands on the fold line";
    // The end stands on an outline point of the armhole curve, below the run's end.
    bool onOutline = false;
    for (int i = 0; i < front->GetPointCount(); ++i)
        onOutline |= std::hypot(Base(*front, i).x - q[2].x, Base(*front, i).y - q[2].y) < 1e-6;
    EXPECT_TRUE(onOutline);
    EXPECT_LT(q[2].y, c.y);
    EXPECT_NEAR(PerpendicularDistance(b.x, b.y, c.x, c.y, q[2].x, q[2].y), distance, 0.5);
}

// Internals > Replace by parallel cuts the piece along the parallel of the selected run:
// one piece more, the contour gone into the cut, one Undo bringing the piece back whole.
TEST_F(ProgramScenarioParallelContour, ReplaceByParallelCutsThePieceAlongItInOneStep)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    Celement* front = Front();
    ASSERT_NE(front, nullptr);
    const int pieces = Design().PieceArray->GetSize();
    const size_t contoursBefore = Contours(*front).size();
    const Cpoint_type p1 = Base(*front, 1), p3 = Base(*front, 3);
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(p1.x, p1.y);
    Click(p3.x, p3.y, platform::MK_CONTROL);
    const platform::Bitmap before = GrabBoard();

    AnswerDialog([&](platform::Dialog& d) {
        ASSERT_NE(dynamic_cast<CParallelContourDlg*>(&d), nullptr);
        d.SetDlgItemText(CParallelContourDlg::OffsetEdit, FormatLength(2.0));
        d.SendCommand(CParallelContourDlg::OffsetEdit, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    // The seam at the new edges as the cut proposes it.
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    ASSERT_TRUE(Choose({"Internals", "Replace by parallel..."}));
    ASSERT_EQ(Design().PieceArray->GetSize(), pieces + 1);
    EXPECT_GT(ChangedPixels(before, GrabBoard()), 50);
    front = Front();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(Contours(*front).size(), contoursBefore) << "the parallel went into the cut";
    Shot("replace-by-parallel");

    ASSERT_TRUE(Choose({"Edit", "&Undo " + EditItem(8212).substr(6)}));
    EXPECT_EQ(Design().PieceArray->GetSize(), pieces);
}

}  // namespace
