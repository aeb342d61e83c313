// A pattern maker makes the sample's front and back side seams an equal-segment set in
// Pieces > Equal segments (the front's stretch selected with the select tool, Create, the
// back's stretch, Add), saves the design and opens it again, or merges it into another
// design with File > Merge design, then moves a point of the front's side seam with the
// Move point tool: the back's side seam follows, as it did before the save. Judged by the
// design saved after the move and read back.
#include <cmath>
#include <string>

#include "patrona/dialogs/EqualSegmentsDlg.h"
#include "patrona/dialogs/EqualSegmentsWindow.h"
#include "patrona/dialogs/FormWindow.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/testing/ProgramTest.h"

namespace {

using E = CEqualSegmentsDlg;

class ProgramScenarioEqualSegments : public ProgramScreenTest {
protected:
    // The stretch from point 3 to point 5 of a piece (its side seam) selected on the board.
    void SelectSideSeam(int piece)
    {
        ClickCell(piece);
        ASSERT_TRUE(Choose({"Tools", "Select"}));
        const Celement& p = *Design().PieceArray->GetAt(piece);
        const CContourPoint& a = *p.GetPointAt(3);
        const CContourPoint& b = *p.GetPointAt(5);
        const double ax = a.GetX(), ay = a.GetY(), bx = b.GetX(), by = b.GetY();
        Click(ax, ay);
        Click(bx, by, platform::MK_CONTROL);
    }
    // The side seam's length at the base size.
    static double SideSeam(int piece)
    {
        Celement& p = *Design().PieceArray->GetAt(piece);
        CContourPath path(&p, p.GetPointAt(3), p.GetPointAt(5), Design().BaseSizeIndex);
        return path.LengthBetween(0, 2);
    }
    // The front's and back's side seams made one set "side seam" on the board.
    void MakeSideSeamsEqual(int front, int back)
    {
        SelectSideSeam(front);
        ASSERT_TRUE(Choose({"Pieces", "Equal segments", "Equal segments..."}));
        ASSERT_NE(EqualSegmentsPanel(), nullptr);
        platform::Dialog* panel = EqualSegmentsPanel()->Window();
        ASSERT_NE(panel, nullptr);
        panel->SetDlgItemText(E::NameEdit, "side seam");
        panel->OnCommand(E::NameEdit, platform::EN_CHANGE);
        panel->SendCommand(E::CreateSet);
        Pump();
        SelectSideSeam(back);
        panel->SendCommand(E::AddMember);
        Pump();
        ASSERT_NEAR(SideSeam(back), SideSeam(front), 0.01) << "the back's side seam takes the front's";
    }
    // The front's curve point (21, 12) moved 3 to the left with the Move point tool.
    void MoveFrontSideSeamPoint(int front)
    {
        ClickCell(front);
        const double before = SideSeam(front);
        ASSERT_TRUE(Choose({"Tools", "Move point"}));
        Click(21, 12);
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
        Click(18, 12);
        ASSERT_GT(SideSeam(front), before + 1.0);
    }
    // The design saved under a name and read back.
    void SaveAndReopen(const std::string& name)
    {
        const std::string path = env.Path(name);
        ASSERT_TRUE(SaveAs(path));
        ASSERT_TRUE(Open(path));
        ASSERT_EQ(Design().PieceArray->GetAt(0)->GetName(), "Front");
        ASSERT_EQ(Design().PieceArray->GetAt(1)->GetName(), "Back");
    }
};

TEST_F(ProgramScenarioEqualSegments, ASetReadFromTheDesignKeepsItsMembersEqual)
{
    Start(SamplePath());
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    SelectSideSeam(0);
    ASSERT_TRUE(Choose({"Pieces", "Equal segments", "Equal segments..."}));
    ASSERT_NE(EqualSegmentsPanel(), nullptr);
    platform::Dialog* panel = EqualSegmentsPanel()->Window();
    ASSERT_NE(panel, nullptr);
    panel->SetDlgItemText(E::NameEdit, "side seam");
    panel->OnCommand(E::NameEdit, platform::EN_CHANGE);
    panel->SendCommand(E::CreateSet);
    Pump();
    SelectSideSeam(1);
    panel->SendCommand(E::AddMember);
    Pump();
    ASSERT_NEAR(SideSeam(1), SideSeam(0), 0.01) << "the back's side seam takes the front's";
    SaveAndReopen("sides.dsn");

    // The front's curve point (21, 12) moved 3 to the left lengthens its side seam.
    ClickCell(0);
    const double before = SideSeam(0);
    ASSERT_TRUE(Choose({"Tools", "Move point"}));
    Click(21, 12);
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    Click(18, 12);
    ASSERT_GT(SideSeam(0), before + 1.0);
    SaveAndReopen("moved.dsn");
    EXPECT_NEAR(SideSeam(1), SideSeam(0), 0.01) << "the back's side seam follows the front's";
}

// The set comes in with the pieces of a merged design: its members are the merged front
// and back, the design's own front and back stay out of it.
TEST_F(ProgramScenarioEqualSegments, ASetMergedWithItsDesignKeepsItsMembersEqual)
{
    const std::string sample = SamplePath();
    Start(sample);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    MakeSideSeamsEqual(0, 1);
    if (HasFatalFailure())
        return;
    const std::string sides = env.Path("sides.dsn");
    ASSERT_TRUE(SaveAs(sides));
    ASSERT_TRUE(Open(sample));
    const double ownBack = SideSeam(1);
    AnswerFileDialog(sides);
    ASSERT_TRUE(Choose({"File", "Merge design..."}));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 8);
    ASSERT_EQ(Design().PieceArray->GetAt(4)->GetName(), "Front");
    ASSERT_EQ(Design().PieceArray->GetAt(5)->GetName(), "Back");

    MoveFrontSideSeamPoint(4);
    if (HasFatalFailure())
        return;
    const std::string moved = env.Path("merged.dsn");
    ASSERT_TRUE(SaveAs(moved));
    ASSERT_TRUE(Open(moved));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 8);
    EXPECT_NEAR(SideSeam(5), SideSeam(4), 0.01) << "the merged back's side seam follows the merged front's";
    EXPECT_NEAR(SideSeam(1), ownBack, 0.01) << "the design's own back is in no set";
}

}  // namespace
