// What the running program shows of its commands, walked as a person meets it: every menu
// item and tool-bar button names its command as the command's own texts do, shows the
// state the command table gives it, and every button carries its picture. The tool bars
// are the program's ten and the template bar of the basic shapes, with their buttons in
// their order.
#include <algorithm>
#include <map>
#include <set>

#include "patrona/canvas/BoardMouse.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/shell/ContextMenus.h"
#include "patrona/shell/ShellCommands.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/picture.h"
#include "platform/testing/ResourceCommandIds.h"
#include "platform/testing/ToolBarPictures.h"
#include "resources/patrona_res/patrona_res.h"

namespace {

using platform::qt::ShownCommand;

struct BarRow {
    int id;
    const char* title;
    std::vector<int> buttons;  // 0: a separator
    bool shown;
};

// The tool bars as the program defines them.
const std::vector<BarRow>& ExpectedBars()
{
    static const std::vector<BarRow> bars = {
        {59414, "File", {178, 0, 8202, 8203, 8204, 0, 8208, 8686, 8242, 0, 8211, 57669}, true},
        {59405,
         "Edit",
         {292, 254, 255, 774, 693, 0, 8212, 8249, 0, 8213, 8214, 8215, 0, 201, 711, 712, 710},
         true},
        {59415, "Tools", {16396, 195, 0, 197, 202, 211, 184, 242, 262, 737, 0, 564, 699, 16397, 773}, true},
        {59412,
         "Construction",
         {194, 180, 210, 0, 109, 115, 8296, 175, 0, 199, 1718, 696, 0, 209, 467, 0, 8225, 8226},
         true},
        {59404,
         "Pieces",
         {191, 0, 198, 196, 190, 0, 205, 112, 206, 208, 214, 0, 204, 207, 736, 179, 578},
         true},
        {59398,
         "Grading",
         {223, 0, 227, 224, 228, 225, 226, 650, 775, 0, 229, 230, 248, 231, 232, 249, 0, 592, 603, 0, 222},
         false},
        {59403, "Measuring", {256, 257, 258, 311}, false},
        {59409, "Views", {266, 267, 268, 270}, false},
        {59411, "Internals", {8227, 8228, 134, 122, 8229}, false},
        {59413, "Points", {658, 684, 687, 688, 680, 591}, false},
        // The template bar of the basic shapes (no template folder is set).
        {59424,
         "Template Basic Shapes",
         {32000, 32001, 32002, 32003, 32004, 32005, 32006, 32007, 32008, 32009, 32010, 32011, 32012},
         true},
    };
    return bars;
}

// A menu label as its command's name: without the mnemonic, the dots of a dialog and the
// key text.
std::string LabelName(std::string label)
{
    label = label.substr(0, label.find('\t'));
    std::erase(label, '&');
    if (label.size() > 3 && label.ends_with("..."))
        label.resize(label.size() - 3);
    return label;
}

class CommandsShownTest : public ProgramScreenTest {
protected:
    void SetUp() override
    {
        ProgramScreenTest::SetUp();
        Start("\"" + SamplePath() + "\"");
        ASSERT_NE(main, nullptr);
    }
};

TEST_F(CommandsShownTest, EveryMenuItemNamesItsCommandAndShowsTheStateTheTableGivesIt)
{
    const std::vector<ShownCommand> shown = platform::qt::ShownCommands(*main);
    int items = 0;
    for (const ShownCommand& c : shown) {
        if (c.onBar)
            continue;
        ++items;
        SCOPED_TRACE(c.where + " / " + c.text + " (" + std::to_string(c.id) + ")");
        ASSERT_NE(c.id, 0);
        const platform::CommandUI ui = main->QueryCommand(c.id);
        EXPECT_EQ(c.enabled, ui.enabled);
        EXPECT_EQ(c.checked, ui.checked);
        // A command that nobody handles yet can be seen, never chosen.
        const bool bar = std::any_of(main->ToolBars().begin(), main->ToolBars().end(),
                                     [&c](const auto& b) { return b.id == c.id; });
        if (!IsShellCommandBound(c.id) && !bar) {
            EXPECT_FALSE(c.enabled);
        }
        EXPECT_FALSE(platform::CommandPrompt(c.id).empty()) << "no status prompt";
        // The item's label is the command's name, or the text its state gives it now
        // (Undo names its step, a recent file its path).
        const std::string name = platform::CommandName(c.id);
        EXPECT_FALSE(name.empty()) << "no name";
        if (ui.text.empty() && !name.empty()) {
            EXPECT_EQ(LabelName(c.text), name);
        }
    }
    EXPECT_GT(items, 0);
}

TEST_F(CommandsShownTest, TheToolBarsShowEveryButtonWithItsPictureItsNameAndItsState)
{
    const std::vector<ShownCommand> shown = platform::qt::ShownCommands(*main);
    std::map<std::string, std::vector<const ShownCommand*>> bars;
    for (const ShownCommand& c : shown)
        if (c.onBar)
            bars[c.where].push_back(&c);
    ASSERT_EQ(bars.size(), ExpectedBars().size());
    for (const BarRow& row : ExpectedBars()) {
        SCOPED_TRACE(row.title);
        const auto& buttons = bars[row.title];
        std::vector<int> ids;
        for (const ShownCommand* b : buttons)
            ids.push_back(b->id);
        std::vector<int> expected = row.buttons;
        std::erase(expected, 0);
        EXPECT_EQ(ids, expected);
        for (const ShownCommand* b : buttons) {
            SCOPED_TRACE(b->id);
            EXPECT_EQ(b->barShown, row.shown);
            EXPECT_TRUE(b->hasIcon) << "no picture";
            EXPECT_FALSE(platform::CommandName(b->id).empty()) << "no name";
            EXPECT_EQ(b->text, platform::CommandName(b->id));
            EXPECT_FALSE(platform::CommandPrompt(b->id).empty()) << "no status prompt";
            if (b->barShown) {
                EXPECT_EQ(b->enabled, main->QueryCommand(b->id).enabled);
            }
        }
    }
}

// A hidden bar comes from View > Tool bars, its buttons in the states of their commands,
// and goes again the same way.
TEST_F(CommandsShownTest, AToolBarIsShownAndHiddenFromTheViewMenu)
{
    ASSERT_FALSE(main->IsToolBarVisible(59398));
    ASSERT_TRUE(Choose({"View", "Tool bars", "Grading"}));
    EXPECT_TRUE(main->IsToolBarVisible(59398));
    EXPECT_TRUE(main->QueryCommand(59398).checked);
    int buttons = 0;
    for (const ShownCommand& c : platform::qt::ShownCommands(*main))
        if (c.onBar && c.where == "Grading") {
            ++buttons;
            EXPECT_TRUE(c.barShown);
            EXPECT_EQ(c.enabled, main->QueryCommand(c.id).enabled) << c.id;
        }
    EXPECT_EQ(buttons, 17);
    ASSERT_TRUE(Choose({"View", "Tool bars", "File"}));
    EXPECT_FALSE(main->IsToolBarVisible(59414));
    EXPECT_FALSE(Press(8203));  // its buttons went with it
}

// Every command the program handles can be reached: from a menu, a tool bar, a context
// menu or a key.
TEST_F(CommandsShownTest, EveryCommandTheProgramHandlesIsOnAMenuOrABar)
{
    std::set<int> reachable;
    for (const ShownCommand& c : platform::qt::ShownCommands(*main))
        reachable.insert(c.id);
    std::vector<platform::MenuItem> context;
    GetContextMenu(0, context, false);
    for (int id : platform::MenuCommandIds(context))
        reachable.insert(id);
    // Second ids of commands the menus carry under their first: new rule from points (399)
    // and the help topics (57666).
    for (int id : {288, 57671})
        reachable.insert(id);
    std::vector<int> missing;
    for (int id : ShellCommandIds())
        if (IsShellCommandBound(id) && !reachable.count(id))
            missing.push_back(id);
    EXPECT_EQ(missing, std::vector<int>{});
}

TEST_F(CommandsShownTest, EveryMenuIdOfTheResourcesIsBoundOrStandsUnlinked)
{
    const std::set<int> ids = platform::testing::ResourceCommandIds(LoadPatronaRes(), {492, 280}, {});
    ASSERT_GT(ids.size(), 100u);
    std::set<int> unlinked;
    for (const platform::UnlinkedCommand& c : UnlinkedMenuCommands())
        unlinked.insert(c.id);
    for (int id : ids) {
        const bool bar = std::any_of(main->ToolBars().begin(), main->ToolBars().end(),
                                     [id](const auto& b) { return b.id == id; });
        EXPECT_TRUE(IsShellCommandBound(id) || bar || unlinked.count(id) != 0) << id;
    }
    // An unlinked id is never bound, and shows greyed.
    for (int id : unlinked) {
        EXPECT_FALSE(IsShellCommandBound(id)) << id;
        EXPECT_FALSE(main->QueryCommand(id).enabled) << id;
    }
}

TEST_F(CommandsShownTest, APromptShowsInTheStatusBarWhileThePointerRestsOnAButton)
{
    const std::string ready = main->GetPaneText(1);
    ASSERT_TRUE(platform::qt::HoverToolBarButton(*main, 184, false));
    EXPECT_EQ(main->ShownPaneText(1), platform::CommandPrompt(184));
    EXPECT_EQ(main->GetPaneText(1), ready);
    ASSERT_TRUE(platform::qt::HoverToolBarButton(*main, 194, true));
    EXPECT_EQ(main->ShownPaneText(1), ready);
    // A button pressed under the pointer: the tool's own prompt stays after the pointer goes.
    ASSERT_TRUE(platform::qt::HoverToolBarButton(*main, 184, false));
    ASSERT_TRUE(Press(184));
    const std::string tool = main->GetPaneText(1);
    EXPECT_NE(tool, ready);
    ASSERT_TRUE(platform::qt::HoverToolBarButton(*main, 184, true));
    EXPECT_EQ(main->ShownPaneText(1), tool);
}

// The pictures as the bars draw them: at 16 and 24 pixels each has enough ink to be read
// and not so much that it is a blot, and no two buttons look alike.
TEST_F(CommandsShownTest, EachButtonsPictureIsReadableAt16And24PixelsAndUnlikeTheOthers)
{
    std::map<std::vector<uint32_t>, int> seen;
    for (const BarRow& row : ExpectedBars())
        for (int id : row.buttons) {
            if (id == 0)
                continue;
            const std::string* svg = platform::FindSvgPictureResource(id);
            ASSERT_NE(svg, nullptr) << id;
            platform::testing::ExpectReadableToolBarPicture(*svg, id, &seen);
        }
}

TEST_F(CommandsShownTest, APictureThatIsNoSvgDrawsNothing)
{
    EXPECT_FALSE(platform::RenderSvgPicture("not a picture", {16, 16}).has_value());
    EXPECT_FALSE(platform::RenderSvgPicture("<svg", {24, 24}).has_value());
    EXPECT_FALSE(platform::RenderSvgPicture(*platform::FindSvgPictureResource(178), {0, 16}).has_value());
}

// The coordinate window labels its six fields and the grading bar's short buttons say in
// their tips what they do.
TEST_F(CommandsShownTest, TheCoordinateWindowAndTheGradingBarNameTheirControls)
{
    ASSERT_TRUE(Choose({"View", "Coordinates"}));
    ASSERT_NE(BoardMouseState().CoordinateWindow, nullptr);
    for (int id : {CCoordinateDlg::IdX, CCoordinateDlg::IdY, CCoordinateDlg::IdDx, CCoordinateDlg::IdDy,
                   CCoordinateDlg::IdDistance, CCoordinateDlg::IdAngle}) {
        SCOPED_TRACE(id);
        const platform::Window* field = BoardMouseState().CoordinateWindow->GetDlgItem(id);
        ASSERT_NE(field, nullptr);
        EXPECT_FALSE(field->Tip().empty());
        // Its label stands just before it, on its left.
        const platform::Window* label = nullptr;
        for (const auto& c : BoardMouseState().CoordinateWindow->Children())
            if (c->Kind() == platform::ControlKind::Static &&
                c->GetWindowRect().right <= field->GetWindowRect().left &&
                c->GetWindowRect().top >= field->GetWindowRect().top - 4 &&
                c->GetWindowRect().bottom <= field->GetWindowRect().bottom + 4)
                label = c.get();
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->GetWindowText().empty());
    }
    ASSERT_TRUE(Choose({"View", "Grading bar"}));
    CgradeDialog* bar = GradeDialogBar();
    ASSERT_NE(bar, nullptr);
    int buttons = 0;
    for (const auto& c : bar->Children())
        if (c->Kind() == platform::ControlKind::Button) {
            ++buttons;
            EXPECT_FALSE(c->Tip().empty()) << c->GetDlgCtrlID() << " " << c->GetWindowText();
        }
    EXPECT_GT(buttons, 10);
}

}  // namespace
