// A pattern maker puts a button on the corner (25, 22) of the sample's front, makes the two
// equal with Points > Make points equal (the corner selected with the select tool), saves
// the design and opens it again, or merges a copy of it into it with File > Merge design,
// then moves the corner with the Move point tool: the button goes with it. Make points
// equal was disabled for a corner the select tool selected. Judged by the design saved after the move and read back.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "patrona/dialogs/EqualPointsDlg.h"
#include "patrona/dialogs/ToolWindows.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/shell/DisplaySettings.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/qt/QtBackend.h"

namespace {

class ProgramScenarioEqualPoints : public ProgramScreenTest {
protected:
    // The buttons of a piece at the base size.
    static std::vector<InterfacePoint> Buttons(int piece)
    {
        std::vector<InterfacePoint> at;
        for (Cspecial_list* s = Design().PieceArray->GetAt(piece)->GetFirstSpecial(); s;
             s = s->GetNextSpecial())
            if (dynamic_cast<CspButton*>(s)) {
                std::vector<CPointPosition*> positions;
                s->CollectPositions(positions, 0);
                if (!positions.empty())
                    at.push_back({positions.front()->GetX(), positions.front()->GetY()});
            }
        return at;
    }
    static bool ButtonAt(int piece, double x, double y)
    {
        for (const InterfacePoint& p : Buttons(piece))
            if (std::hypot(p.x - x, p.y - y) < 0.01)
                return true;
        return false;
    }
    // Internals > Add button clicked at (x, y) on the first piece, its dialogs taken as
    // they come; whether the button stands there.
    bool AddButtonAt(int x, int y)
    {
        if (!Choose({"Internals", "Add button"}))
            return false;
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
        Click(x, y);
        return ButtonAt(0, x, y);
    }
    // The front's corner (25, 22) and a button on it made equal.
    void MakeCornerAndButtonEqual()
    {
        ClickCell(0);
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
        ASSERT_TRUE(Choose({"Internals", "Add button"}));
        // The click on the corner asks for the place, then for the button's number.
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
        Click(25, 22);
        ASSERT_TRUE(ButtonAt(0, 25, 22)) << "the button stands on the corner";
        ClickCell(0);
        ASSERT_TRUE(Choose({"Tools", "Select"}));
        Click(25, 22);
        ASSERT_TRUE(Choose({"Points", "Make points equal"}));
        ASSERT_NE(EqualPointSets(), nullptr) << "a set of the corner and the button";
    }
    // The corner of a piece moved 2 to the right with the Move point tool.
    void MoveCorner(int piece)
    {
        ClickCell(piece);
        ASSERT_TRUE(Choose({"Tools", "Move point"}));
        Click(25, 22);
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
        Click(27, 22);
        ASSERT_NEAR(Corner(piece).x, 27, 0.1) << "the corner moved";
    }
    static InterfacePoint Corner(int piece)
    {
        const CContourPoint& corner = *Design().PieceArray->GetAt(piece)->GetPointAt(3);
        return {corner.GetX(), corner.GetY()};
    }
    // A button on the corner of the piece.
    static bool ButtonOnCorner(int piece) { return ButtonAt(piece, Corner(piece).x, Corner(piece).y); }
    // The design saved under a name and read back.
    void SaveAndReopen(const std::string& name, int pieces)
    {
        const std::string path = env.Path(name);
        ASSERT_TRUE(SaveAs(path));
        ASSERT_TRUE(Open(path));
        ASSERT_EQ(Design().PieceArray->GetCount(1), pieces);
    }
};

TEST_F(ProgramScenarioEqualPoints, AButtonFollowsItsCornerAfterTheDesignIsOpenedAgain)
{
    Start(SamplePath());
    MakeCornerAndButtonEqual();
    if (HasFatalFailure())
        return;
    SaveAndReopen("points.dsn", 4);
    MoveCorner(0);
    if (HasFatalFailure())
        return;
    SaveAndReopen("moved.dsn", 4);
    EXPECT_NEAR(Corner(0).x, 27, 0.1);
    EXPECT_TRUE(ButtonOnCorner(0)) << "the button went with the corner";
}

// The design's own set and the merged copy's each keep their piece: the design's button
// follows the design's corner, the merged front keeps its corner and button where they were.
TEST_F(ProgramScenarioEqualPoints, AButtonFollowsItsCornerAfterAMerge)
{
    Start(SamplePath());
    MakeCornerAndButtonEqual();
    if (HasFatalFailure())
        return;
    SaveAndReopen("points.dsn", 4);
    const std::string copy = env.Path("copy.dsn");
    std::filesystem::copy_file(env.Path("points.dsn"), copy);
    AnswerFileDialog(copy);
    ASSERT_TRUE(Choose({"File", "Merge design..."}));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 8);
    MoveCorner(0);
    if (HasFatalFailure())
        return;
    SaveAndReopen("moved.dsn", 8);
    EXPECT_NEAR(Corner(0).x, 27, 0.1);
    EXPECT_TRUE(ButtonOnCorner(0)) << "the design's button went with its corner";
    EXPECT_NEAR(Corner(4).x, 25, 0.001);
    EXPECT_TRUE(ButtonOnCorner(4)) << "the merged front's button stayed on its corner";

    // The merged front's corner brings its own button along.
    MoveCorner(4);
    if (HasFatalFailure())
        return;
    SaveAndReopen("both.dsn", 8);
    EXPECT_TRUE(ButtonOnCorner(4)) << "the merged button went with the merged corner";
    EXPECT_TRUE(ButtonOnCorner(0));
}

// A button alone in the middle of the front's shoulder, picked with the Select tool, and
// Points > Equal points... shown with its Add button offered; then the buttons are hidden
// through Settings > Display settings..., so the button no longer counts: Add is greyed, and
// pressed all the same it makes no grade point of the outline there (it once agreed to one,
// found it alone and left it in the outline with nothing to undo). The shoulder keeps its
// two ends with Undo offering the button as before. Judged by the design saved.
TEST_F(ProgramScenarioEqualPoints, AnAddGivenUpLeavesTheOutlineAsItWas)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ASSERT_TRUE(AddButtonAt(12, 60));
    const int points = Design().PieceArray->GetAt(0)->GetPointCount();
    const std::string undoItem = UndoItem();
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(12, 60);
    ASSERT_TRUE(Choose({"Points", "Equal points..."}));
    CEqualPointsDlg* window = ToolWindows().EqualPointsDialog;
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->GetDlgItem(CEqualPointsDlg::AddButton)->IsWindowEnabled());
    AnswerDialog([](platform::Dialog& d) {
        auto& sheet = dynamic_cast<CDisplayPieceSheet&>(d);
        ASSERT_TRUE(sheet.SetActivePage(2));
        sheet.Special().CheckDlgButton(1525, platform::BST_UNCHECKED);
        sheet.Special().SendCommand(1525);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Settings", "Display settings..."}));
    Pump();
    EXPECT_FALSE(window->GetDlgItem(CEqualPointsDlg::AddButton)->IsWindowEnabled())
        << "the hidden button no longer counts";
    AnswerMessageBox(platform::IDYES);
    window->SendCommand(CEqualPointsDlg::AddButton);
    EXPECT_EQ(platform::qt::PendingAnswers(), 1) << "no grade point offered";
    platform::qt::ClearAnswers();
    EXPECT_EQ(EqualPointSets(), nullptr);
    EXPECT_EQ(Design().PieceArray->GetAt(0)->GetPointCount(), points) << "no point left on the shoulder";
    EXPECT_EQ(UndoItem(), undoItem);
    EXPECT_TRUE(ButtonAt(0, 12, 60));
    SaveAndReopen("given-up.dsn", 4);
    EXPECT_EQ(Design().PieceArray->GetAt(0)->GetPointCount(), points) << "the saved front";
}

// The front's corner selected with a button on it: the Equal points window offers Add. Undo
// takes the button away, and Add is greyed (it stayed offered, and pressed it did nothing);
// Redo brings the button back, the corner selected again offers Add, which makes the set.
TEST_F(ProgramScenarioEqualPoints, AddFollowsAnUndoThatTakesAwayWhatItNeeds)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ASSERT_TRUE(AddButtonAt(25, 22));
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(25, 22);
    ASSERT_TRUE(Choose({"Points", "Equal points..."}));
    CEqualPointsDlg* window = ToolWindows().EqualPointsDialog;
    ASSERT_NE(window, nullptr);
    platform::Window& add = *window->GetDlgItem(CEqualPointsDlg::AddButton);
    ASSERT_TRUE(add.IsWindowEnabled());
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    Pump();
    ASSERT_FALSE(ButtonAt(0, 25, 22)) << "the button undone";
    EXPECT_FALSE(add.IsWindowEnabled()) << "the corner alone makes no set";
    ASSERT_TRUE(Key('Y', platform::MK_CONTROL));
    Pump();
    ASSERT_TRUE(ButtonAt(0, 25, 22)) << "the button redone";
    Click(25, 22);
    ASSERT_TRUE(add.IsWindowEnabled());
    window->SendCommand(CEqualPointsDlg::AddButton);
    EXPECT_NE(EqualPointSets(), nullptr) << "the corner and the button made equal";
    SaveAndReopen("redone.dsn", 4);
    EXPECT_NE(EqualPointSets(), nullptr);
}

}  // namespace
