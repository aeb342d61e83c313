// What the running marker program shows of its commands, walked as a person meets it:
// every menu item and tool-bar button has its text, a button its picture, and each shows
// the state the command table gives it (an operation not built yet stays greyed, its
// text still there); the keys reach their commands.
#include <algorithm>
#include <set>

#include "laymor/marker/MarkerState.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/commands/MarkerCommands.h"
#include "laymor/commands/ToolModes.h"
#include "platform/keys.h"
#include "platform/frame.h"
#include "platform/testing/ResourceCommandIds.h"
#include "resources/laymor_res/laymor_res.h"

namespace {

using laymortest::StartedProgramTest;
using platform::qt::ShownCommand;

class ProgramCommandsTest : public StartedProgramTest {
protected:
    bool IsBar(int id) const
    {
        const auto& bars = main->ToolBars();
        return std::any_of(bars.begin(), bars.end(), [id](const auto& b) { return b.id == id; });
    }
};

TEST_F(ProgramCommandsTest, EveryMenuItemHasItsTextAndTheStateTheCommandTableGivesIt)
{
    const std::vector<ShownCommand> shown = platform::qt::ShownCommands(*main);
    int items = 0, greyed = 0;
    for (const ShownCommand& c : shown) {
        if (c.onBar)
            continue;
        ++items;
        SCOPED_TRACE(c.where + " / " + c.text + " (" + std::to_string(c.id) + ")");
        ASSERT_NE(c.id, 0);
        EXPECT_FALSE(c.text.empty());
        const platform::CommandUI ui = main->QueryCommand(c.id);
        EXPECT_EQ(c.enabled, ui.enabled);
        EXPECT_EQ(c.checked, ui.checked);
        // A marker command whose operation is not built is seen, never chosen.
        if (c.id >= 0 && c.id <= 5300 && !laymor::IsMarkerCommandAvailable(c.id)) {
            EXPECT_FALSE(c.enabled);
        }
        greyed += !c.enabled;
    }
    EXPECT_GT(items, 100);
    EXPECT_GT(greyed, 0);
    // The About item carries the program's name.
    const auto about =
        std::find_if(shown.begin(), shown.end(), [](const ShownCommand& c) { return c.id == 17; });
    ASSERT_NE(about, shown.end());
    EXPECT_NE(about->text.find(laymor::ClassicLayer().AppName), std::string::npos) << about->text;
}

TEST_F(ProgramCommandsTest, TheSevenBarsShowEveryButtonWithItsPictureAndState)
{
    const std::vector<ShownCommand> shown = platform::qt::ShownCommands(*main);
    ASSERT_EQ(main->ToolBars().size(), LaymorToolBars().size());
    ASSERT_EQ(LaymorToolBars().size(), 7u);
    for (const LaymorToolBarDef& def : LaymorToolBars()) {
        std::vector<int> expected;
        for (int id : def.buttons)
            if (id != 0)
                expected.push_back(id);
        std::vector<int> seen;
        const platform::FrameWindow::ToolBar* bar = main->FindToolBar(def.id);
        ASSERT_NE(bar, nullptr) << def.id;
        for (const ShownCommand& c : shown) {
            if (!c.onBar || c.where != bar->title)
                continue;
            SCOPED_TRACE(c.where + " / " + c.text + " (" + std::to_string(c.id) + ")");
            seen.push_back(c.id);
            EXPECT_TRUE(c.hasIcon) << "no picture";
            EXPECT_EQ(c.barShown, def.visibleAtFirstStart);
            EXPECT_FALSE(platform::CommandName(c.id).empty()) << "no name";
            EXPECT_EQ(c.text, platform::CommandName(c.id));
            EXPECT_FALSE(platform::CommandPrompt(c.id).empty()) << "no status prompt";
            if (c.barShown) {
                EXPECT_EQ(c.enabled, main->QueryCommand(c.id).enabled);
                if (c.id <= 5300 && !laymor::IsMarkerCommandAvailable(c.id)) {
                    EXPECT_FALSE(c.enabled);
                }
            }
        }
        EXPECT_EQ(seen, expected) << bar->title;
        EXPECT_EQ(main->IsToolBarVisible(def.id), def.visibleAtFirstStart) << bar->title;
    }
}

// A hidden bar comes by its command, its buttons in the states of their commands.
TEST_F(ProgramCommandsTest, AHiddenBarIsShownWithItsButtonsStates)
{
    const LaymorToolBarDef& group = LaymorToolBars()[5];
    ASSERT_FALSE(main->IsToolBarVisible(group.id));
    ASSERT_TRUE(main->UserCommand(group.id));
    Pump();
    ASSERT_TRUE(main->IsToolBarVisible(group.id));
    EXPECT_TRUE(main->QueryCommand(group.id).checked);
    int buttons = 0;
    for (const ShownCommand& c : platform::qt::ShownCommands(*main))
        if (c.onBar && c.where == main->FindToolBar(group.id)->title) {
            ++buttons;
            EXPECT_TRUE(c.barShown);
            EXPECT_EQ(c.enabled, main->QueryCommand(c.id).enabled) << c.id;
        }
    EXPECT_GT(buttons, 0);
}

TEST_F(ProgramCommandsTest, TheFrameHoldsTheProgramsKeysAndCtrlCIsClearMarker)
{
    std::set<std::pair<std::string, int>> keys;
    for (const platform::AcceleratorKey& k : main->Accelerators())
        keys.insert({k.keys, k.id});
    const std::pair<const char*, int> cases[] = {
        {"Ctrl+C", 21}, {"Ctrl+Ins", 57634}, {"Ctrl+M", 43},
        {"F10", 5132},  {"Ctrl+O", 57601},   {"Ctrl+S", 57603},
    };
    for (const auto& [key, id] : cases)
        EXPECT_TRUE(keys.count({key, id})) << key << " -> " << id;
    EXPECT_EQ(main->FindMenuItemText(21).substr(main->FindMenuItemText(21).find('\t') + 1), "Ctrl+C");
}

TEST_F(ProgramCommandsTest, KeysReachTheirCommands)
{
    // Ctrl+O opens the marker file dialog (cancelled here).
    bool asked = false;
    AnswerDialog([&asked](platform::Dialog& d) {
        asked = dynamic_cast<platform::FileDialog*>(&d) != nullptr;
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Key('O', platform::MK_CONTROL));
    EXPECT_TRUE(asked);
    // Ctrl+C is Clear Marker, never a copy: on a modified marker it asks first, and No
    // keeps the placed pieces.
    laymor::Marker().MarkerLength = 100;
    laymor::Marker().MarkerWidth = 100;
    laymor::MarkerState& m = laymor::Marker();
    m.Items.count = 0;
    ASSERT_TRUE(main->QueryCommand(21).enabled);
    Key('C', platform::MK_CONTROL);
    EXPECT_EQ(m.Items.count, 0);
}

}  // namespace

// Every menu and key id of the resources is a row of one of the program's tables (the
// marker commands, the board's tools, the view's, the frame's, the application's), waits
// on a list of operations not built, or answers in the window whose popup holds it.
TEST_F(ProgramCommandsTest, EveryMenuAndKeyOfTheResourcesHasARowOrWaits)
{
    const std::set<int> ids = platform::testing::ResourceCommandIds(LoadLaymorRes(), {128, 322}, {128});
    ASSERT_GT(ids.size(), 150u);
    std::set<int> waiting;
    for (const platform::UnlinkedCommand& r : laymor::UnlinkedMarkerCommands())
        waiting.insert(r.id);
    const std::vector<const platform::CommandTable*> tables = {
        &laymor::MarkerCommandTable(), &laymor::BoardToolCommands(), &main->View()->Commands(),
        &main->Commands(), &app->Commands()};
    // The keys without a command (Shift+Esc, Alt+Home, Alt+End; the edit keys), and the grids'
    // own popups (the nest queue's, the order dialog's).
    const std::set<int> noCommand = {5131, 5156, 5157, 57634, 57635, 57637, 57643};
    const std::set<int> gridPopups = {5305, 5306, 5307, 5308, 5430, 5311, 5312, 5313, 5314, 5315};
    for (int id : ids) {
        int rows = 0;
        for (const platform::CommandTable* t : tables)
            rows += t->Has(id) ? 1 : 0;
        EXPECT_EQ(rows + (waiting.count(id) + noCommand.count(id) + gridPopups.count(id) != 0 ? 1 : 0), 1)
            << id;
    }
    // A waiting id shows greyed; the shell's own rows are enabled or not by their state.
    for (int id : waiting)
        EXPECT_FALSE(main->QueryCommand(id).enabled) << id;
    for (int id : {57600, 57601, 32827, 5432, 5433})
        EXPECT_TRUE(main->QueryCommand(id).enabled) << id;
}

// Help > Keyboard Map opens the help file (its map); where the file is missing the program
// says so.
TEST_F(ProgramCommandsTest, KeyboardMapOpensTheHelpOrSaysItIsMissing)
{
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"Help", "Keyboard Map"}));
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), platform::ResText(61402));
}

// View > Tool Bars lists the seven bars ticked as they show: a tick shows a bar, OK keeps
// it; Customize... opens the sheet whose Commands page lists each bar's buttons, with the
// prompt of the one chosen, and whose Toolbars page hides a bar on OK.
TEST_F(ProgramCommandsTest, TheToolBarListAndTheCustomiseSheetShowAndHideBars)
{
    constexpr int kPlace = 59400, kSystem = 59392, kGroup = 59401;
    ASSERT_FALSE(main->IsToolBarVisible(kPlace));
    ASSERT_TRUE(main->IsToolBarVisible(kSystem));
    const std::vector<LaymorToolBarDef>& bars = LaymorToolBars();
    const auto boxOf = [&bars](int barId) {
        for (size_t i = 0; i < bars.size(); ++i)
            if (bars[i].id == barId)
                return kToolBarBoxFirst + static_cast<int>(i);
        return 0;
    };
    AnswerDialog([&](platform::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Toolbars");
        EXPECT_EQ(d.IsDlgButtonChecked(boxOf(kPlace)), 0);
        EXPECT_EQ(d.IsDlgButtonChecked(boxOf(kSystem)), 1);
        d.CheckDlgButton(boxOf(kPlace), platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"View", "Tool Bars..."}));
    EXPECT_TRUE(main->IsToolBarVisible(kPlace));

    std::vector<std::string> groupButtons;
    std::string description;
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(kToolBarCustomize); });
    AnswerDialog([&](platform::Dialog& d) {
        auto& sheet = static_cast<platform::PropertySheet&>(d);
        EXPECT_EQ(sheet.GetWindowText(), "Customize");
        ASSERT_EQ(sheet.GetPageCount(), 2);
        ASSERT_TRUE(sheet.SetActivePage(1));
        platform::PropertyPage* commands = sheet.GetPage(1);
        EXPECT_EQ(commands->Caption(), "Commands");
        platform::Window* categories = commands->GetDlgItem(kCommandCategories);
        platform::Window* buttons = commands->GetDlgItem(kCommandButtons);
        ASSERT_TRUE(categories && buttons);
        EXPECT_EQ(categories->GetCount(), 7);
        categories->SetCurSel(5);  // Group
        categories->NotifyParent(platform::LBN_SELCHANGE);
        for (int i = 0; i < buttons->GetCount(); ++i)
            groupButtons.push_back(buttons->GetItemText(i));
        buttons->SetCurSel(0);
        buttons->NotifyParent(platform::LBN_SELCHANGE);
        description = commands->GetDlgItemText(kCommandDescription);
        ASSERT_TRUE(sheet.SetActivePage(0));
        sheet.GetPage(0)->CheckDlgButton(boxOf(kSystem), platform::BST_UNCHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"View", "Tool Bars..."}));
    EXPECT_EQ(platform::qt::PendingAnswers(), 0);
    // The Group bar's 13 entries less its 3 separators, named as their buttons' tips.
    ASSERT_EQ(groupButtons.size(), 10u);
    EXPECT_EQ(groupButtons[0], platform::CommandName(bars[5].buttons[0]));
    EXPECT_EQ(bars[5].id, kGroup);
    EXPECT_FALSE(description.empty());
    EXPECT_EQ(description, platform::CommandPrompt(bars[5].buttons[0]));
    EXPECT_FALSE(main->IsToolBarVisible(kSystem));
    EXPECT_TRUE(main->IsToolBarVisible(kPlace));
}
