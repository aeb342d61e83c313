// The status bar leads a pattern maker through the outline tools on the sample design:
// after Add seam's first click it asks for the other end, while the seam window is up it
// asks for the width (nothing claims the seam is there before one is typed), and after a
// notch is placed it asks for the next one. Every range tool asks for the other end after
// its first click (Fold in with Alt too), the dart tool for the dart's second end, and
// Edit > Undo names the seam and the scissors cut it takes back.
#include <string>
#include <vector>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/dialogs/SeamCornerDlg.h"
#include "patrona/edittools/PointRangeTool.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/keys.h"
#include "platform/resources.h"

namespace {

class ProgramScenarioToolPrompts : public ProgramScreenTest {
protected:
    std::string Prompt() const { return main->GetPaneText(1); }
    void StartOnFront()
    {
        Start(SamplePath());
        ClickCell(0);
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
        ASSERT_EQ(GetCurrentPieceIndex(), 0);
    }
    static Celement& Front() { return *Design().PieceArray->GetAt(0); }
};

TEST_F(ProgramScenarioToolPrompts, AddSeamAsksForTheOtherEndAndThenForTheWidth)
{
    StartOnFront();
    const CContourPoint& a = *Front().GetPointAt(0);
    const CContourPoint& b = *Front().GetPointAt(1);
    const double ax = a.GetX(), ay = a.GetY(), bx = b.GetX(), by = b.GetY();
    ASSERT_TRUE(Choose({"Tools", "Outline", "Add seam"}));
    ASSERT_EQ(ToolModeState().ToolMode, ToolModeAddSeam);
    const std::string idle = Prompt();
    EXPECT_FALSE(idle.empty());

    Click(ax, ay);
    const std::string otherEnd = Prompt();
    EXPECT_FALSE(otherEnd.empty()) << "the first click leaves a prompt for the other end";
    EXPECT_EQ(otherEnd, platform::ResText(60214));

    std::string whileOpen;
    AnswerDialog([&](platform::Dialog& d) {
        whileOpen = Prompt();
        d.SetDlgItemText(CSeamCornerDlg::WidthEdit, "1");
        d.OnCommand(CSeamCornerDlg::WidthEdit, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    Click(bx, by);
    EXPECT_EQ(whileOpen, platform::ResText(60215));
    EXPECT_EQ(whileOpen.find("added"), std::string::npos) << "no width typed yet: " << whileOpen;
    EXPECT_NE(Front().GetSeamPiece(), nullptr) << "the seam allowance was built";
    EXPECT_EQ(Prompt(), idle) << "ready for the next range";
}

TEST_F(ProgramScenarioToolPrompts, APlacedNotchLeavesAPromptForTheNext)
{
    StartOnFront();
    ASSERT_TRUE(Choose({"Tools", "Add notch"}));
    ASSERT_EQ(ToolModeState().ToolMode, 5);  // the notch tool
    auto count = [] {
        int n = 0;
        for (int i = 0; i < Front().GetPointCount(); ++i)
            n += Front().GetPointAt(i)->GetNotches().GetSize();
        return n;
    };
    const int notches = count();
    Click(0, 30);  // on the front's left edge
    EXPECT_EQ(count(), notches + 1);
    EXPECT_FALSE(Prompt().empty()) << "a prompt after the notch";
    EXPECT_EQ(Prompt(), platform::ResText(60217));
}

TEST_F(ProgramScenarioToolPrompts, EveryRangeToolAsksForTheOtherEndAfterItsFirstClick)
{
    StartOnFront();
    const CContourPoint& a = *Front().GetPointAt(0);
    const double ax = a.GetX(), ay = a.GetY();
    struct Case {
        const char* tool;
        unsigned held;
    };
    for (const Case c : std::vector<Case>{{"Fullness", 0},
                                          {"Add pleat", 0},
                                          {"Fold in", 0},
                                          {"Fold in", platform::MK_ALT},
                                          {"Add seam", 0},
                                          {"Scissors", 0}}) {
        SCOPED_TRACE(std::string(c.tool) + (c.held ? " with Alt" : ""));
        ASSERT_TRUE(Choose({"Tools", "Outline", c.tool}));
        const std::string idle = Prompt();
        const unsigned held = c.held;
        platform::SetHeldKeyModifiersSource([held] { return held; });
        Click(ax, ay);
        platform::SetHeldKeyModifiersSource({});
        EXPECT_EQ(ToolModeState().ToolSubState, RangeEndStep) << "the first end is taken";
        EXPECT_FALSE(Prompt().empty()) << "a prompt for the other end";
        EXPECT_NE(Prompt(), idle);
        ASSERT_TRUE(Key(VkEscape));
    }
}

TEST_F(ProgramScenarioToolPrompts, TheDartToolAsksForTheSecondEndAfterTheFirst)
{
    StartOnFront();
    ASSERT_TRUE(Choose({"Tools", "Outline", "Dart"}));
    const std::string idle = Prompt();
    const CContourPoint& a = *Front().GetPointAt(1);
    Click(a.GetX(), a.GetY());
    EXPECT_FALSE(Prompt().empty()) << "a prompt for the dart's second end";
    EXPECT_NE(Prompt(), idle);
    ASSERT_TRUE(Key(VkEscape));
}

TEST_F(ProgramScenarioToolPrompts, UndoNamesTheScissorsCutAndTheSeam)
{
    StartOnFront();
    const int pieces = Design().PieceArray->GetCount(1);
    auto point = [](int i) {
        return Cpoint_type(Front().GetPointAt(i)->GetX(), Front().GetPointAt(i)->GetY());
    };
    const Cpoint_type a = point(0), b = point(1), c = point(3);

    ASSERT_TRUE(Choose({"Tools", "Outline", "Scissors"}));
    Click(b.x, b.y);
    // The cut's end is placed in the point window.
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    // Yes: the new ends are graded along the cut line.
    AnswerMessageBox(platform::IDYES);
    // The seam of the cut edge, left as offered.
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    Click(c.x, c.y);
    ASSERT_EQ(Design().PieceArray->GetCount(1), pieces + 1) << "the front is cut in two";
    EXPECT_EQ(UndoItem(), "&Undo Scissors");
    ASSERT_TRUE(Choose({"Edit", "Undo Scissors"}));
    ASSERT_EQ(Design().PieceArray->GetCount(1), pieces);

    ASSERT_TRUE(Choose({"Tools", "Outline", "Add seam"}));
    Click(a.x, a.y);
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(CSeamCornerDlg::WidthEdit, "1");
        d.OnCommand(CSeamCornerDlg::WidthEdit, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    Click(b.x, b.y);
    ASSERT_NE(Front().GetSeamPiece(), nullptr);
    EXPECT_EQ(UndoItem(), "&Undo Add seam");
}

}  // namespace
