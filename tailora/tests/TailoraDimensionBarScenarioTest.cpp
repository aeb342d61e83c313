// The dimension bar on the sample style as a person works it: the grid lists the style's
// variables, a value typed in it re-solves the drawing and is undone with Edit > Undo, the
// base-size choice redraws the pieces in that size, the grid's commands follow their enable
// rules, and switching document windows points the bar at the active one.
#include <gtest/gtest.h>

#include <memory>

#include "datrix/GradeVal.h"
#include "datrix/Variable.h"
#include "datrix/testing/DimensionsHold.h"
#include "parametrix/DCMEvaluate.h"
#include "platform/clipboard.h"
#include "platform/qt/QtBackend.h"
#include "renderix/testing/DocumentStream.h"
#include "resources/renderix_res/renderix_res.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/bars/DimensionBar.h"
#include "tailora/testing/TailoraProgramTest.h"

namespace {

using renderix::testing::SameStream;
using renderix::testing::Stream;
using tailoratest::TailoraProgramTest;

class DimensionBarScenarioTest : public TailoraProgramTest {
protected:
    tailora::CDimensionBar& Bar() { return *static_cast<tailora::CDimensionBar*>(main->Bar(32793)); }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> out;
        CDimGrid& g = Bar().Grid();
        for (int r = 1; r <= g.GetRowCount(); ++r)
            out.push_back(g.GetValueRowCol(r, CDimGrid::kNameCol) + "=" +
                          g.GetValueRowCol(r, CDimGrid::kValueCol));
        return out;
    }
};

TEST_F(DimensionBarScenarioTest, TheGridListsTheVariablesAndATypedValueIsOneUndoStep)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start();
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(Bar().CommandEnabled(CmdGridPaste));
    EXPECT_FALSE(Bar().CommandEnabled(CmdGridAddExpression));
    ASSERT_TRUE(OpenThroughMenu(style));
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 3u) << ::testing::PrintToString(rows);
    EXPECT_TRUE(Bar().CommandEnabled(CmdGridPaste));
    EXPECT_TRUE(Bar().CommandEnabled(CmdGridCopy));
    EXPECT_TRUE(Bar().CommandEnabled(CmdGridAddExpression));
    EXPECT_FALSE(Bar().CommandEnabled(CmdGridDeleteVariable)) << "a measurement variable stays";

    const std::string before = Stream(ActiveDoc()->m_data);
    const platform::Bitmap shown = GrabView();
    // The first variable's value typed larger: the pieces follow through the solver.
    CDimGrid& g = Bar().Grid();
    const double value = std::stod(g.GetValueRowCol(1, CDimGrid::kValueCol));
    ASSERT_TRUE(platform::qt::TypeInCell(*Bar().GetDlgItem(IdcDimensionGrid), 1, CDimGrid::kValueCol,
                                         std::to_string(value + 4)));
    Pump();
    EXPECT_NE(Rows(), rows);
    EXPECT_FALSE(SameStream(Stream(ActiveDoc()->m_data), before));
    EXPECT_GT(ChangedPixels(GrabView(), shown), 0);
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), before));
    EXPECT_EQ(Rows(), rows);
}

TEST_F(DimensionBarScenarioTest, EveryVariablesNameShowsWholeInItsColumn)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    CDimGrid& g = Bar().Grid();
    ASSERT_EQ(g.GetValueRowCol(3, CDimGrid::kNameCol), "SkirtLength");
    platform::Window& grid = *Bar().GetDlgItem(IdcDimensionGrid);
    const std::unique_ptr<platform::DC> dc = grid.GetDC();
    ASSERT_NE(dc, nullptr);
    if (grid.GetFont())
        dc->SelectFont(*grid.GetFont());
    for (int r = 0; r <= g.GetRowCount(); ++r) {
        const std::string name = g.GetValueRowCol(r, CDimGrid::kNameCol);
        // The text and a few pixels of the cell's margins on either side.
        EXPECT_LE(dc->GetTextExtent(name).cx + 8, g.GetColWidth(CDimGrid::kNameCol)) << name;
    }
}

TEST_F(DimensionBarScenarioTest, TheBarFollowsTheActiveWindowAndLetsGoOfAClosedOne)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    EXPECT_EQ(Rows().size(), 3u);
    ASSERT_TRUE(Choose({"File", "New"}));
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Bar().Document(), ActiveDoc());
    ASSERT_TRUE(Choose({"File", "Close"}));
    EXPECT_EQ(Rows().size(), 3u);
    // Hidden and shown again, the bar is filled from the active document.
    ASSERT_TRUE(Choose({"View", "Bars", "Dimension Bar"}));
    EXPECT_FALSE(Bar().IsWindowVisible());
    ASSERT_TRUE(Choose({"View", "Bars", "Dimension Bar"}));
    EXPECT_EQ(Bar().Document(), ActiveDoc());
    EXPECT_EQ(Rows().size(), 3u);
    ASSERT_TRUE(Choose({"File", "Close"}));
    EXPECT_EQ(Bar().Document(), nullptr);
    EXPECT_TRUE(Rows().empty());
}

}  // namespace

namespace {

TEST_F(DimensionBarScenarioTest, TheBaseSizeChoiceListsTheSizesOrADisabledBase)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    platform::Window* combo = Bar().GetDlgItem(IdcBaseSize);
    ASSERT_NE(combo, nullptr);
    CSizeList* sizes = ActiveDoc()->m_data.GetSizeList();
    if (sizes->GetSize() == 0) {
        ASSERT_EQ(combo->GetCount(), 1);
        EXPECT_EQ(combo->GetItemText(0), "Base");
        EXPECT_FALSE(combo->IsWindowEnabled());
        return;
    }
    ASSERT_EQ(combo->GetCount(), sizes->GetSize());
    EXPECT_EQ(combo->GetCurSel(), sizes->GetBaseIndex());
    const std::string before = Stream(ActiveDoc()->m_data);
    const platform::Bitmap shown = GrabView();
    const int other = (sizes->GetBaseIndex() + 1) % sizes->GetSize();
    combo->SetCurSel(other);
    Bar().OnCommand(IdcBaseSize, platform::CBN_SELCHANGE);
    Pump();
    EXPECT_EQ(sizes->GetBaseIndex(), other);
    EXPECT_FALSE(SameStream(Stream(ActiveDoc()->m_data), before));
    EXPECT_TRUE(ActiveDoc()->IsModified());
    // The sample's next size is L: the drawing and the measurements follow, and every
    // dimension holds the new size's geometry.
    EXPECT_GT(ChangedPixels(GrabView(), shown), 0);
    CVariableArray* vars = ActiveDoc()->m_data.GetDimensionArray()->GetVariableArray();
    EXPECT_NEAR(vars->Find(CGenString("Waist"))->GetValue(), 72, datrix_testing::kHolds);
    EXPECT_NEAR(vars->Find(CGenString("SkirtLength"))->GetValue(), 61, datrix_testing::kHolds);
    EXPECT_EQ(datrix_testing::DimensionsNotHolding(ActiveDoc()->m_data), "");
}

// Commands that take dimensions away read the variables anew: the grid is filled again with
// them, and a value typed there afterwards moves the drawing.
TEST_F(DimensionBarScenarioTest, AValueTypedAfterDimensionsWentReachesTheStyle)
{
    const std::vector<std::vector<std::string>> commands = {{"Dimensions", "Remove Axis Lines"},
                                                            {"Dimensions", "Remove All Dimensions"}};
    for (const auto& command : commands) {
        SCOPED_TRACE(command.back());
        Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
        ASSERT_TRUE(Choose({"Edit", "Select All"}));
        ASSERT_TRUE(Choose({"Dimensions", "Add Horizontal Axis"}));
        ASSERT_TRUE(Choose({"Dimensions", "Automatic Lines"}));
        ASSERT_TRUE(Choose({"Edit", "Select All"}));
        ASSERT_TRUE(Choose(command));
        CVariableArray* vars = ActiveDoc()->m_data.GetDimensionArray()->GetVariableArray();
        CDimGrid& g = Bar().Grid();
        for (int r = 1; r <= g.GetRowCount(); ++r) {
            const std::string name = g.GetValueRowCol(r, CDimGrid::kNameCol);
            ASSERT_NE(vars->Find(CGenString(name.c_str())), nullptr)
                << name << " is no variable of the style";
        }
        if (g.GetRowCount() > 0) {
            const std::string name = g.GetValueRowCol(1, CDimGrid::kNameCol);
            ASSERT_TRUE(
                platform::qt::TypeInCell(*Bar().GetDlgItem(IdcDimensionGrid), 1, CDimGrid::kValueCol, "77"));
            Pump();
            EXPECT_NEAR(vars->Find(CGenString(name.c_str()))->GetValue(), 77, datrix_testing::kHolds);
        }
        Stop();
    }
}

// An undo or a redo gives the style back in the size it had then: the base-size choice
// shows that size.
TEST_F(DimensionBarScenarioTest, UndoAndRedoShowTheBaseSizeTheyGiveBack)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    CSizeList* sizes = ActiveDoc()->m_data.GetSizeList();
    ASSERT_GT(sizes->GetSize(), 1);
    platform::Window* combo = Bar().GetDlgItem(IdcBaseSize);
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    ASSERT_TRUE(Choose({"Pieces", "Rotate Left"}));
    const int before = sizes->GetBaseIndex();
    combo->SetCurSel((before + 1) % sizes->GetSize());
    Bar().OnCommand(IdcBaseSize, platform::CBN_SELCHANGE);
    Pump();
    for (const std::string step : {"Undo", "Redo"}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(Choose({"Edit", step}));
        sizes = ActiveDoc()->m_data.GetSizeList();
        EXPECT_EQ(combo->GetCurSel(), sizes->GetBaseIndex());
    }
    EXPECT_EQ(sizes->GetBaseIndex(), (before + 1) % sizes->GetSize()) << "redo gives the chosen size back";
}

// The bar's changes of the style are steps of their own, after a step of the view's: the base
// size chosen, an expression added and that variable deleted each go back with one Undo, in
// turn, down to the turned pieces, and come again with Redo. An expression not added leaves
// no step and no change to save.
TEST_F(DimensionBarScenarioTest, EachChangeFromTheBarIsOneUndoStep)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    auto addExpression = [this](bool add) {
        AnswerDialog([add](platform::Dialog& d) {
            d.SetDlgItemText(IDC_EXPR_NAME, "HalfWaist");
            d.SetDlgItemText(IDC_EXPR_TEXT, "Waist/2");
            d.SendCommand(IDC_EXPR_TEXT, platform::EN_CHANGE);
            d.SendCommand(add ? int(IDC_EXPR_ADD) : int(platform::IDCANCEL));
        });
        Bar().OnCommand(CmdGridAddExpression, 0);
        Pump();
    };
    addExpression(false);
    EXPECT_FALSE(main->QueryCommand(57643).enabled) << "a step for nothing";
    EXPECT_FALSE(ActiveDoc()->IsModified());

    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    ASSERT_TRUE(Choose({"Pieces", "Rotate Left"}));
    platform::Window* combo = Bar().GetDlgItem(IdcBaseSize);
    struct State {
        std::string stream;
        std::vector<std::string> rows;
        int base;
    };
    // The style as a reading of it gives it back: a reading leaves out what the solver noted
    // on the way (the variables' last derivatives) and shows its base size.
    auto read = [](const std::string& bytes) {
        CAppData copy;
        EXPECT_EQ(copy.LoadStreamBytes(bytes), 1);
        return copy.StreamBytes();
    };
    auto state = [&] {
        return State{read(Stream(ActiveDoc()->m_data)), Rows(),
                     ActiveDoc()->m_data.GetSizeList()->GetBaseIndex()};
    };
    std::vector<State> states{state()};
    const int base = states[0].base;
    combo->SetCurSel(base + 1);
    Bar().OnCommand(IdcBaseSize, platform::CBN_SELCHANGE);
    Pump();
    states.push_back(state());
    ASSERT_EQ(states.back().base, base + 1);
    addExpression(true);
    states.push_back(state());
    ASSERT_EQ(states.back().rows.size(), states[0].rows.size() + 1);
    const int added = static_cast<int>(states.back().rows.size());
    ASSERT_EQ(Rows()[size_t(added - 1)].rfind("HalfWaist=", 0), 0u);
    ASSERT_TRUE(platform::qt::ClickGridRow(*Bar().GetDlgItem(IdcDimensionGrid), added));
    ASSERT_TRUE(Bar().CommandEnabled(CmdGridDeleteVariable));
    Bar().OnCommand(CmdGridDeleteVariable, 0);
    Pump();
    states.push_back(state());
    ASSERT_EQ(states.back().rows, states[1].rows);

    auto expectState = [&](const State& want) {
        EXPECT_TRUE(SameStream(read(Stream(ActiveDoc()->m_data)), want.stream));
        EXPECT_EQ(Rows(), want.rows);
        EXPECT_EQ(ActiveDoc()->m_data.GetSizeList()->GetBaseIndex(), want.base);
        EXPECT_EQ(combo->GetCurSel(), want.base);
    };
    for (int i = 2; i >= 0; --i) {
        SCOPED_TRACE("undo to state " + std::to_string(i));
        ASSERT_TRUE(Choose({"Edit", "Undo"}));
        expectState(states[size_t(i)]);
    }
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE("redo to state " + std::to_string(i));
        ASSERT_TRUE(Choose({"Edit", "Redo"}));
        expectState(states[size_t(i)]);
    }
}

}  // namespace

namespace {

// A value typed in the grid changes the style as any edit does: the document is modified, so
// closing it asks to save, and Yes writes the value to the file (the close went without a
// question before, and the value was lost).
TEST_F(DimensionBarScenarioTest, AValueTypedInTheGridMarksTheStyleChangedAndClosingAsksToSaveIt)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    ASSERT_EQ(Bar().Grid().GetValueRowCol(3, CDimGrid::kNameCol), "SkirtLength");
    ASSERT_FALSE(ActiveDoc()->IsModified());
    ASSERT_TRUE(platform::qt::TypeInCell(*Bar().GetDlgItem(IdcDimensionGrid), 3, CDimGrid::kValueCol, "72"));
    Pump();
    EXPECT_TRUE(ActiveDoc()->IsModified());
    EXPECT_EQ(main->GetWindowText(), "Tailora - skirt.cus *");
    AnswerMessageBox(platform::IDYES);
    ASSERT_TRUE(Choose({"File", "Close"}));
    EXPECT_TRUE(main->Children().empty());
    EXPECT_NE(CusDump(style).find("variable SkirtLength value 72 "), std::string::npos) << CusDump(style);
}

}  // namespace

namespace {

// A value typed in the grid the way a person types it in the program's active window: a
// click on the cell, the digits, Enter. The Enter ends the cell's edit and the style takes
// the value (the frame's own Enter key, which applies the view's value editor, took it before
// and the typed value never went in); the view's value editor still takes its Enter.
TEST_F(DimensionBarScenarioTest, EnterInTheGridOfTheActiveWindowAppliesTheTypedValue)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    CVariableArray* vars = ActiveDoc()->m_data.GetDimensionArray()->GetVariableArray();
    CDimGrid& g = Bar().Grid();
    ASSERT_EQ(g.GetValueRowCol(3, CDimGrid::kNameCol), "SkirtLength");
    const platform::Bitmap before = GrabView();
    platform::Window& grid = *Bar().GetDlgItem(IdcDimensionGrid);
    platform::qt::ActivateWindowOf(*main);
    ASSERT_TRUE(platform::qt::ClickGridCell(grid, 3, CDimGrid::kValueCol));
    for (int key : {int('7'), int('2'), 0x0D})
        ASSERT_TRUE(platform::qt::PressKeyInFocus(grid, key)) << key;
    Pump();
    EXPECT_NEAR(vars->Find(CGenString("SkirtLength"))->GetValue(), 72, datrix_testing::kHolds);
    EXPECT_EQ(g.GetValueRowCol(3, CDimGrid::kValueCol), "72");
    EXPECT_GT(ChangedPixels(GrabView(), before), 0);
    EXPECT_TRUE(ActiveDoc()->IsModified());
    // An undo reads the style afresh: its variables are new ones.
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    vars = ActiveDoc()->m_data.GetDimensionArray()->GetVariableArray();
    EXPECT_NEAR(vars->Find(CGenString("SkirtLength"))->GetValue(), 60, datrix_testing::kHolds);
}

}  // namespace

namespace {

// A measure the solver cannot reach is told as not solved in the status bar, naming a
// dimension it could not hold; the next measure it reaches is
// told as solved again, every dimension holding (nothing was told in the program, and the
// failure stayed in the style's status after the solves that held: the style was said not
// solved).
TEST_F(DimensionBarScenarioTest, AFailedSolveIsToldInTheStatusBarUntilTheStyleSolvesAgain)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_EQ(Bar().Grid().GetValueRowCol(2, CDimGrid::kNameCol), "Hip");
    platform::Window& grid = *Bar().GetDlgItem(IdcDimensionGrid);
    ASSERT_TRUE(platform::qt::TypeInCell(grid, 2, CDimGrid::kValueCol, "1000000"));
    Pump();
    EXPECT_NE(tailora::DocumentSummary(*ActiveDoc()).find("not solved"), std::string::npos);
    const std::string failed = "Underconstrained by 26 dimensions; Dimensions could not be solved: dimension "
                               "2 (Hip/2) wants 500000, measures 47";
    EXPECT_EQ(main->GetPaneText(tailora::PaneMessage), failed);
    // Undo gives the style back as it held; Redo the measure it could not hold.
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_EQ(main->GetPaneText(tailora::PaneMessage), "");
    ASSERT_TRUE(Choose({"Edit", "Redo"}));
    EXPECT_EQ(main->GetPaneText(tailora::PaneMessage),
              "Dimensions could not be solved: dimension 2 (Hip/2) wants 500000, measures 47");
    for (const char* hip : {"100", "94"}) {
        SCOPED_TRACE(hip);
        ASSERT_TRUE(platform::qt::TypeInCell(grid, 2, CDimGrid::kValueCol, hip));
        Pump();
        EXPECT_EQ(datrix_testing::DimensionsNotHolding(ActiveDoc()->m_data), "");
        const std::string status = static_cast<char*>(ActiveDoc()->m_data.GetDCM().GetStatusLine());
        EXPECT_EQ(status.find(CDCMEvaluate::kFailedText), std::string::npos) << status;
        EXPECT_EQ(tailora::DocumentSummary(*ActiveDoc()), "3 pieces, 15 dimensions over 3 variables, solved");
        EXPECT_EQ(main->GetPaneText(tailora::PaneMessage), "Underconstrained by 26 dimensions");
    }
    // Told again, and no longer once the dimensions it could not hold are taken away.
    ASSERT_TRUE(platform::qt::TypeInCell(grid, 2, CDimGrid::kValueCol, "1000000"));
    Pump();
    EXPECT_EQ(main->GetPaneText(tailora::PaneMessage), failed);
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    ASSERT_TRUE(Choose({"Dimensions", "Remove All Dimensions"}));
    EXPECT_EQ(main->GetPaneText(tailora::PaneMessage), "");
}

}  // namespace

namespace {

// Values pasted into the grid go into the variables from the cell chosen down; a pasted text
// that is no number is refused as a typed one is, told, and changes nothing (it was taken as 0
// and the waist went to nothing).
TEST_F(DimensionBarScenarioTest, APastedValueThatIsNoNumberIsRefused)
{
    struct Case {
        const char* pasted;
        const char* rows;  // the grid afterwards
        const char* told;  // the message, empty when none
    };
    const Case cases[] = {{"80\n100", "Waist=80 Hip=100 SkirtLength=60", ""},
                          {"abc", "Waist=68 Hip=94 SkirtLength=60",
                           "The pasted value \"abc\" of Waist is no number: nothing was pasted."},
                          {"80\n-", "Waist=68 Hip=94 SkirtLength=60",
                           "The pasted value \"-\" of Hip is no number: nothing was pasted."},
                          {"Hip", "Waist=68 Hip=94 SkirtLength=60",
                           "The pasted value \"Hip\" of Waist is no number: nothing was pasted."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
        const std::string before = Stream(ActiveDoc()->m_data);
        ASSERT_TRUE(platform::qt::ClickGridCell(*Bar().GetDlgItem(IdcDimensionGrid), 1, CDimGrid::kValueCol));
        platform::SetClipboardText(c.pasted);
        if (*c.told)
            AnswerMessageBox(platform::IDOK);
        Bar().OnCommand(CmdGridPaste, 0);
        Pump();
        std::string rows;
        for (const std::string& r : Rows())
            rows += (rows.empty() ? "" : " ") + r;
        EXPECT_EQ(rows, c.rows);
        if (*c.told) {
            EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), c.told);
            EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), before));
            EXPECT_FALSE(main->QueryCommand(57643).enabled) << "a step for nothing";
            EXPECT_FALSE(ActiveDoc()->IsModified());
        } else {
            EXPECT_EQ(datrix_testing::DimensionsNotHolding(ActiveDoc()->m_data), "");
        }
        Stop();
    }
}

// An expression that names a variable the style does not hold is refused in the expression
// editor, naming it, and the editor stays open: a new one was not added and nothing said, and
// an expression variable given such an expression lost its own.
TEST_F(DimensionBarScenarioTest, AnExpressionOverAnUnknownVariableOrToNoNumberIsRefused)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    auto addExpression = [this](const char* name, const char* expression, bool told) {
        AnswerDialog([=](platform::Dialog& d) {
            if (name != nullptr)
                d.SetDlgItemText(IDC_EXPR_NAME, name);
            d.SetDlgItemText(IDC_EXPR_TEXT, expression);
            d.SendCommand(IDC_EXPR_TEXT, platform::EN_CHANGE);
            d.SendCommand(IDC_EXPR_ADD);
        });
        if (told)
            AnswerMessageBox(platform::IDOK);
        Bar().OnCommand(CmdGridAddExpression, 0);
        Pump();
    };
    addExpression("HalfWaist", "Waist/2", false);
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.back(), "HalfWaist=34");
    const std::string before = Stream(ActiveDoc()->m_data);
    // So is one that comes to no number, named as such (the value field it showed, "inf" or
    // "-nan", was what the refusal spoke of: "Please enter a number.").
    constexpr const char* kNoNumber = "The expression comes to no number (a division by zero)";
    for (const auto& [expression, told] :
         {std::pair{"Foo*2", "Unknown variable: Foo"}, std::pair{"Foo/0", "Unknown variable: Foo"},
          std::pair{"Waist/0", kNoNumber}, std::pair{"Waist%0", kNoNumber},
          std::pair{"(Waist-Waist)/(Hip-Hip)", kNoNumber}}) {
        SCOPED_TRACE(expression);
        addExpression("Hem", expression, true);
        EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), told);
        EXPECT_EQ(Rows(), rows);
        EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), before));
    }
    // The variable chosen in the grid, given such an expression, keeps its own.
    ASSERT_TRUE(platform::qt::ClickGridRow(*Bar().GetDlgItem(IdcDimensionGrid), int(rows.size())));
    addExpression(nullptr, "Foo/2+Bar", true);
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "Unknown variable: Foo, Bar");
    EXPECT_EQ(Rows(), rows);
    EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), before));
    CVariable* half =
        ActiveDoc()->m_data.GetDimensionArray()->GetVariableArray()->Find(CGenString("HalfWaist"));
    ASSERT_NE(half, nullptr);
    EXPECT_TRUE(half->IsDependent());
    EXPECT_EQ(half->GetExpression(), CGenString("Waist/2"));
}

}  // namespace
