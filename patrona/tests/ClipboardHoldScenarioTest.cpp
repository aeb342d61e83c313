// A pattern maker copies the sample's first piece with Ctrl+C on the board and pastes it from
// the Edit menu; on the copy a graded corner is clicked with the select tool and held with
// Grading > Grade steps > Hold point (x and y ticked): that corner then stands at its
// base-size place in every size and the rest of the copy grows around it. The design is
// saved and reopened, and the held copy is judged from the file; the board shows the change.
#include <cmath>
#include <string>
#include <vector>

#include "patrona/dialogs/HoldPointDlg.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/PlaneGeometry.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioClipboardHold : public ProgramScreenTest {
protected:
    static int PieceCount() { return Design().PieceArray->GetCount(1); }
    static Celement& PieceAt(int i) { return *Design().PieceArray->GetAt(i); }
    // How far a point strays from its base-size place over the sizes.
    static double Spread(const CContourPoint& p)
    {
        double most = 0.0;
        for (int i = 0; i < Design().SizeCount; ++i)
            most = std::max(most, std::hypot(p.GetXAtSize(i) - p.GetX(), p.GetYAtSize(i) - p.GetY()));
        return most;
    }
    // The graded outline point of the piece that moves most over the sizes.
    static int MostGradedPoint(const Celement& piece)
    {
        int best = -1;
        for (int i = 0; i < piece.GetPointCount(); ++i) {
            const CContourPoint* p = piece.GetPointAt(i);
            if (p->IsGradePoint() && (best < 0 || Spread(*p) > Spread(*piece.GetPointAt(best))))
                best = i;
        }
        return best;
    }
};

TEST_F(ProgramScenarioClipboardHold, APastedCopyHoldsAPointsGradingAndKeepsItInTheFile)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ASSERT_GE(Design().SizeCount, 2) << "the sample is graded";
    const int pieces = PieceCount();
    const std::string name = PieceAt(0).GetName();
    const int points = PieceAt(0).GetPointCount();

    // Copy with the board's key, paste from the Edit menu.
    ASSERT_TRUE(Key('C', platform::MK_CONTROL));
    ASSERT_TRUE(Choose({"Edit", "Paste"}));
    ASSERT_EQ(PieceCount(), pieces + 1);
    const int copy = PieceCount() - 1;
    ASSERT_EQ(PieceAt(copy).GetName(), name);
    ASSERT_EQ(PieceAt(copy).GetPointCount(), points);

    // The copy current, its most graded corner clicked with the select tool.
    ClickCell(copy);
    ASSERT_EQ(Design().CurrentPieceIndex, copy);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const int held = MostGradedPoint(PieceAt(copy));
    ASSERT_GE(held, 0);
    ASSERT_GT(Spread(*PieceAt(copy).GetPointAt(held)), 0.1) << "the corner grows with the sizes";
    const Cpoint_type at = BasePosition(*PieceAt(copy).GetPointAt(held));
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(at.x, at.y);
    ASSERT_EQ(PieceAt(copy).GetMarkedPointA(), PieceAt(copy).GetPointAt(held));

    // Grading > Grade steps > Hold point, both axes ticked.
    const platform::Bitmap graded = GrabBoard();
    AnswerDialog([](platform::Dialog& d) {
        d.CheckDlgButton(CHoldPointDlg::HoldXCheck, platform::BST_CHECKED);
        d.CheckDlgButton(CHoldPointDlg::HoldYCheck, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Grading", "Grade steps", "Hold point..."}));
    EXPECT_LT(Spread(*PieceAt(copy).GetPointAt(held)), 1e-9);
    EXPECT_NE(UndoItem().find("Hold point grading"), std::string::npos) << UndoItem();
    EXPECT_GT(ChangedPixels(graded, GrabBoard()), 10) << "the sizes of the copy move";
    Shot("clipboard-hold");
    // The original keeps its grading.
    EXPECT_GT(Spread(*PieceAt(0).GetPointAt(held)), 0.1);

    const std::string path = env.Path("held.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(PieceCount(), pieces + 1);
    const Celement& reread = PieceAt(copy);
    EXPECT_EQ(reread.GetName(), name);
    // The file keeps coordinates in single precision.
    EXPECT_LT(Spread(*reread.GetPointAt(held)), 1e-4);
    EXPECT_NEAR(Distance(BasePosition(*reread.GetPointAt(held)), at), 0.0, 1e-4);
    EXPECT_GT(Spread(*PieceAt(0).GetPointAt(held)), 0.1);
}

}  // namespace
