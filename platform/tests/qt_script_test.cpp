// A person's input played through the Qt widgets for scripted runs: menu items by their
// texts, tool bar buttons, the mouse on a child window, and queued answers for the modal
// windows that open next.
#include <gtest/gtest.h>

#include "platform/frame.h"
#include "platform/headless.h"
#include "platform/qt/QtBackend.h"
#include "platform/resources.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/TestEnv.h"

using namespace platform;

namespace {

// Command 2 is disabled until twoEnabled; 1 names its last step, as an Undo item does.
class ScriptFrame : public FrameWindow {
public:
    bool OnCommand(int id, int) override
    {
        ran.push_back(id);
        return true;
    }
    void OnUpdateCommand(int id, CommandUI& ui) override
    {
        ui.enabled = id != 2 || twoEnabled;
        if (id == 1)
            ui.text = "&Undo move\tCtrl+Z";
    }
    std::vector<int> ran;
    bool twoEnabled = false;
};

class Pad : public Window {
public:
    void OnPaint(DC& dc) override { dc.FillRect(GetClientRect(), RGB(10, 200, 30)); }
    void OnMouse(const MouseEvent& e) override { mice.push_back(e); }
    std::vector<MouseEvent> mice;
};

class QtScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::testing::InstallQtOffscreen();
        ASSERT_TRUE(frame.CreateFrame("Frame", {0, 0, 640, 480}));
        frame.SetMenu({MenuItem{0,
                                "&File",
                                {MenuItem{1, "&Undo\tCtrl+Z", {}}, MenuItem{0, "", {}},
                                 MenuItem{2, "&Two\tCtrl+T", {}}}},
                       MenuItem{0, "&View", {MenuItem{0, "&More", {MenuItem{3, "&Three", {}}}}}}});
        frame.AddToolBar({7, "Tools", {1, 0, 2, 3}, DockingBar::Side::Top, true, false, {}});
        frame.ShowWindow(SW_SHOW);
        PumpMessages();
    }
    void TearDown() override
    {
        frame.DestroyWindow();
        PumpMessages();
        EXPECT_EQ(qt::PendingAnswers(), 0);
        headless::Install();
    }
    platform::testing::TestEnv env{"velmora-qt-script"};
    ScriptFrame frame;
};

TEST_F(QtScriptTest, MenuItemsAndButtonsRunTheirCommandsOnlyWhenAPersonCould)
{
    struct Case {
        std::vector<std::string> texts;
        bool chosen;
    };
    // The item shows the text its state gives when the menu opens; marks and shortcut
    // texts are not part of the match; a disabled, missing or pop-up item is not chosen.
    const Case cases[] = {
        {{"File", "Undo move"}, true},     {{"&File", "&Undo move\tCtrl+Z"}, true},
        {{"File", "Two"}, false},          {{"File", "Nothing"}, false},
        {{"View", "More", "Three"}, true}, {{"View", "More"}, false},
        {{"Edit", "Undo"}, false},         {{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qt::ChooseMenuItem(frame, c.texts), c.chosen) << (c.texts.empty() ? "" : c.texts.back());
    EXPECT_EQ(frame.ran, (std::vector<int>{1, 1, 3}));

    frame.ran.clear();
    EXPECT_TRUE(qt::ClickToolBarButton(frame, 3));
    EXPECT_FALSE(qt::ClickToolBarButton(frame, 2));   // disabled
    EXPECT_FALSE(qt::ClickToolBarButton(frame, 99));  // on no bar
    frame.ShowToolBar(7, false);
    PumpMessages();
    EXPECT_FALSE(qt::ClickToolBarButton(frame, 1));  // its bar is hidden
    EXPECT_EQ(frame.ran, std::vector<int>{3});
}

TEST_F(QtScriptTest, AMenuKeyAsksForTheCommandsStateWhenItIsPressed)
{
    // The menu showed Two disabled when it was last open; by the time the key comes the
    // command is enabled, and later disabled again.
    ASSERT_TRUE(qt::ChooseMenuItem(frame, {"File", "Undo move"}));
    frame.twoEnabled = true;
    ASSERT_TRUE(qt::PressKey(frame, 'T', MK_CONTROL));
    PumpMessages();
    frame.twoEnabled = false;
    ASSERT_TRUE(qt::PressKey(frame, 'T', MK_CONTROL));
    PumpMessages();
    EXPECT_EQ(frame.ran, (std::vector<int>{1, 2}));
}

class IdleBar : public DockingBar {
public:
    void OnIdleUpdate() override { ++updates; }
    int updates = 0;
};

TEST_F(QtScriptTest, IdleUpdatesRunWhenAsked)
{
    IdleBar bar;
    DialogTemplate t;
    t.caption = "Bar";
    t.rect = {0, 0, 120, 200};
    ASSERT_TRUE(bar.CreateBar(t, &frame, 133, DockingBar::Side::Left));
    PumpMessages();
    const int before = bar.updates;
    qt::RunIdleUpdates();
    EXPECT_EQ(bar.updates, before + 1);
    bar.DestroyWindow();
    qt::RunIdleUpdates();  // a bar that has gone is not asked
}

// A window with a grid that keeps the cell edits and row drags it hears.
class GridDialog : public Dialog {
public:
    static constexpr int GridId = 20;
    bool OnCommand(int id, int code) override
    {
        if (id == GridId && code == GN_CELLEDIT)
            edits.push_back(GetDlgItem(id)->LastCellEdit());
        if (id == GridId && code == GN_ROWSMOVED)
            drags.push_back(GetDlgItem(id)->LastRowDrag());
        if (id == GridId && code == GN_ROWDRAGOUT)
            draggedOut.push_back(GetDlgItem(id)->LastRowDrag().first);
        if (id == GridId && code == LBN_SELCHANGE)
            selections.push_back(GetDlgItem(id)->GetSelItems());
        if (id == GridId && code == GN_HEADERCLICK)
            headings.push_back(GetDlgItem(id)->LastCellClick().col);
        return true;
    }
    std::vector<Window::CellEdit> edits;
    std::vector<Window::RowDrag> drags;
    std::vector<int> draggedOut;
    std::vector<std::vector<int>> selections;
    std::vector<int> headings;
};

// A grid that selects several rows shows its headings; the rows a person picks and the
// heading clicked reach the window, and what the window selects shows on screen.
TEST_F(QtScriptTest, AGridOfSeveralSelectedRowsReportsThemAndItsHeadings)
{
    GridDialog d;
    ASSERT_TRUE(d.CreateIndirect(
        {"Grid",
         {0, 0, 300, 200},
         {{GridDialog::GridId, ControlKind::Grid, "", {10, 10, 290, 190}, kStyleMultiSelect}}},
        nullptr));
    d.ShowWindow(SW_SHOW);
    Window* grid = d.GetDlgItem(GridDialog::GridId);
    grid->SetGridColumns({"File", "Piece"}, {120, 80});
    grid->SetItems({"a.dsn\tFront", "b.dsn\tBack", "c.dsn\tCuff"});
    PumpMessages();
    EXPECT_TRUE(qt::ClickGridRow(*grid, 0));
    EXPECT_TRUE(qt::ClickGridRow(*grid, 2, true));
    EXPECT_FALSE(qt::ClickGridRow(*grid, 3));
    ASSERT_FALSE(d.selections.empty());
    EXPECT_EQ(d.selections.back(), (std::vector<int>{0, 2}));
    EXPECT_EQ(grid->GetCurSel(), 2);
    EXPECT_TRUE(qt::ClickGridHeading(*grid, 1));
    EXPECT_EQ(d.headings, std::vector<int>{1});
    // The window's own selection is what the table shows: a click on a row adds to it.
    grid->SetSel(-1, false);
    grid->SetSel(1, true);
    PumpMessages();
    EXPECT_TRUE(qt::ClickGridRow(*grid, 0, true));
    EXPECT_EQ(d.selections.back(), (std::vector<int>{0, 1}));
    d.DestroyWindow();
}

TEST_F(QtScriptTest, TypingInACellReachesTheWindowAsOneEdit)
{
    GridDialog d;
    ASSERT_TRUE(d.CreateIndirect(
        {"Grid", {0, 0, 300, 200}, {{GridDialog::GridId, ControlKind::Grid, "", {10, 10, 290, 190}}}},
        nullptr));
    d.ShowWindow(SW_SHOW);
    Window* grid = d.GetDlgItem(GridDialog::GridId);
    grid->SetItems({"Size\tdx", "S\t1", "M\t2"});
    PumpMessages();
    EXPECT_TRUE(qt::TypeInCell(*grid, 2, 1, "3.5"));
    EXPECT_FALSE(qt::TypeInCell(*grid, 5, 1, "4"));  // no such row
    ASSERT_EQ(d.edits.size(), 1u);
    EXPECT_EQ(d.edits[0].row, 2);
    EXPECT_EQ(d.edits[0].col, 1);
    EXPECT_EQ(d.edits[0].text, "3.5");
    d.DestroyWindow();
}

// A grid's rows dragged on screen: the window hears which rows went in front of which,
// and only while it lets its rows move.
TEST_F(QtScriptTest, RowsDraggedInAGridReachTheWindowAsOneMove)
{
    GridDialog d;
    ASSERT_TRUE(d.CreateIndirect(
        {"Grid", {0, 0, 300, 200}, {{GridDialog::GridId, ControlKind::Grid, "", {10, 10, 290, 190}}}},
        nullptr));
    d.ShowWindow(SW_SHOW);
    Window* grid = d.GetDlgItem(GridDialog::GridId);
    grid->SetItems({"Size", "S", "M", "L"});
    PumpMessages();
    EXPECT_FALSE(qt::DragGridRows(*grid, 1, 1, 3));  // rows are not movable
    grid->SetGridRowsMovable(true);
    grid->SetItems({"Size", "S", "M", "L"});
    PumpMessages();
    EXPECT_TRUE(qt::DragGridRows(*grid, 1, 1, 3));
    EXPECT_TRUE(qt::DragGridRows(*grid, 3, 3, 4));  // below the last row
    ASSERT_EQ(d.drags.size(), 2u);
    EXPECT_EQ(d.drags[0].first, 1);
    EXPECT_EQ(d.drags[0].last, 1);
    EXPECT_EQ(d.drags[0].before, 3);
    EXPECT_EQ(d.drags[1].before, 4);
    // The drop moved nothing by itself: the table shows what its window says.
    EXPECT_EQ(grid->GetCount(), 4);
    d.DestroyWindow();
}

// A grid's row dragged out of it with the mouse: once the pointer has gone Qt's drag
// distance the window hears which row left, and only while it lets its rows be dragged out.
TEST_F(QtScriptTest, ARowDraggedOutOfAGridReachesTheWindow)
{
    GridDialog d;
    ASSERT_TRUE(d.CreateIndirect(
        {"Grid", {0, 0, 300, 200}, {{GridDialog::GridId, ControlKind::Grid, "", {10, 10, 290, 190}}}},
        nullptr));
    d.ShowWindow(SW_SHOW);
    Window* grid = d.GetDlgItem(GridDialog::GridId);
    grid->SetItems({"Size", "S", "M", "L"});
    PumpMessages();
    EXPECT_FALSE(qt::DragGridRowOut(*grid, 2, {-80, 30}));  // rows are not offered
    grid->SetGridRowsDraggable(true);
    grid->SetItems({"Size", "S", "M", "L"});
    PumpMessages();
    ASSERT_TRUE(qt::DragGridRowOut(*grid, 2, {-80, 30}));
    ASSERT_TRUE(qt::DragGridRowOut(*grid, 3, {0, 2}));  // too short a way: no drag
    EXPECT_EQ(d.draggedOut, std::vector<int>{2});
    // Movable rows move within the grid instead.
    grid->SetGridRowsMovable(true);
    grid->SetItems({"Size", "S", "M", "L"});
    PumpMessages();
    EXPECT_FALSE(qt::DragGridRowOut(*grid, 1, {-80, 30}));
    EXPECT_EQ(grid->GetCount(), 4);
    d.DestroyWindow();
}

TEST_F(QtScriptTest, TheMouseArrivesAtTheClientPointOfAChildWindow)
{
    Pad pad;
    ASSERT_TRUE(pad.CreateWindowFrom(DialogTemplate{"Pad", {20, 30, 220, 180}, {}, true}, &frame));
    PumpMessages();
    const struct {
        MouseEvent::Kind kind;
        Point pt;
        unsigned flags;
    } events[] = {{MouseEvent::Move, {5, 6}, 0},
                  {MouseEvent::LDown, {30, 40}, MK_LBUTTON | MK_SHIFT},
                  {MouseEvent::LUp, {31, 41}, MK_CONTROL},
                  {MouseEvent::LDblClk, {31, 41}, MK_LBUTTON},
                  {MouseEvent::RDown, {100, 90}, MK_RBUTTON},
                  {MouseEvent::RUp, {100, 90}, 0}};
    for (const auto& e : events)
        ASSERT_TRUE(qt::SendMouse(pad, e.kind, e.pt, e.flags));
    ASSERT_EQ(pad.mice.size(), std::size(events));
    for (size_t i = 0; i < pad.mice.size(); ++i) {
        EXPECT_EQ(pad.mice[i].kind, events[i].kind) << i;
        EXPECT_EQ(pad.mice[i].pt, events[i].pt) << i;
        EXPECT_EQ(pad.mice[i].flags, events[i].flags) << i;
    }
    // Its pixels are its own, without the frame around it.
    const std::optional<Bitmap> shot = qt::GrabWidget(pad);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->width, 200);
    EXPECT_EQ(shot->height, 150);
    for (uint32_t px : shot->pixels)
        ASSERT_EQ(px & 0xFFFFFF, 0x0AC81Eu);
    pad.DestroyWindow();
}

// A dialog whose OK asks first.
class AskingDialog : public Dialog {
public:
    static constexpr int Name = 10;
    AskingDialog() : Dialog(77, nullptr) {}
    static DialogTemplate Template()
    {
        return {"Asking",
                {0, 0, 300, 120},
                {{Name, ControlKind::Edit, "", {10, 10, 200, 32}},
                 {IDOK, ControlKind::DefButton, "OK", {210, 10, 290, 34}}}};
    }
    void OnOK() override
    {
        shownWhenAnswered = IsWindowVisible();
        name = GetDlgItemText(Name);
        if (MessageBox(this, "Keep " + name + "?", "Asking", MB_YESNO) == IDYES)
            EndDialog(IDOK);
    }
    std::string name;
    bool shownWhenAnswered = false;
};

TEST_F(QtScriptTest, ModalWindowsTakeTheQueuedAnswersInOrder)
{
    // The answer types and presses OK; OK's question takes the next answer; the dialog
    // still open after its answer is cancelled; a box alone takes its own.
    qt::PushDialogAnswer([](Dialog& d) {
        d.SetDlgItemText(AskingDialog::Name, "typed");
        d.SendCommand(IDOK);
    });
    qt::PushMessageBoxAnswer(IDYES);
    qt::PushDialogAnswer([](Dialog& d) { d.SendCommand(IDOK); });
    qt::PushMessageBoxAnswer(IDNO);
    qt::PushMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(qt::PendingAnswers(), 5);
    auto res = std::make_unique<ResourceModule>("qt_script_test_res");
    res->AddDialog(77, AskingDialog::Template());
    SetCurrentResourceModule(RegisterResourceModule(std::move(res)));
    AskingDialog first, second;
    EXPECT_EQ(first.DoModal(), IDOK);
    EXPECT_EQ(first.name, "typed");
    EXPECT_TRUE(first.shownWhenAnswered);
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_EQ(MessageBox(&frame, "Save?", "Frame", MB_YESNOCANCEL), IDCANCEL);
    // A context menu takes a command id; unattended, one nobody answers is dismissed.
    const std::vector<MenuItem> items{MenuItem{3, "&Three", {}}, MenuItem{4, "&Four", {}}};
    qt::PushPopupMenuAnswer(4);
    EXPECT_EQ(TrackPopupMenu(items, frame, {10, 10}), 4);
    qt::SetUnattended(true);
    EXPECT_EQ(TrackPopupMenu(items, frame, {10, 10}), 0);
    EXPECT_EQ(qt::UnattendedPrompts(), 1);
    qt::SetUnattended(false);
}

}  // namespace

namespace {

// A dialog with a menu bar: item 21 is greyed while `greyTwo`, checked otherwise, set when
// its pop-up opens; its client area is green.
class MenuDialog : public Dialog {
public:
    MenuDialog() : Dialog(78, nullptr) {}
    bool OnInitDialog() override
    {
        SetMenu({MenuItem{0, "&Items", {MenuItem{20, "&One", {}}, MenuItem{21, "&Two", {}}}},
                 MenuItem{0, "&More", {MenuItem{30, "&Three", {}}}}});
        return Dialog::OnInitDialog();
    }
    void OnInitMenuPopup(int index) override
    {
        opened.push_back(index);
        EnableMenuItem(21, !greyTwo);
        CheckMenuItem(21, !greyTwo);
    }
    bool OnCommand(int id, int code) override
    {
        if (id >= 20)
            ran.push_back(id);
        return Dialog::OnCommand(id, code);
    }
    void OnPaint(DC& dc) override { dc.FillRect(GetClientRect(), RGB(10, 200, 30)); }
    void OnMouse(const MouseEvent& e) override { mice.push_back(e); }
    bool greyTwo = false;
    std::vector<int> opened, ran;
    std::vector<MouseEvent> mice;
};

}  // namespace

TEST_F(QtScriptTest, ADialogsMenuBarSitsAboveItsClientAreaAndTellsItWhenAPopupOpens)
{
    auto res = std::make_unique<ResourceModule>("qt_script_menu_res");
    res->AddDialog(78, DialogTemplate{"Menus", {0, 0, 300, 200}, {}});
    SetCurrentResourceModule(RegisterResourceModule(std::move(res)));
    MenuDialog d;
    qt::PushDialogAnswer([&](Dialog&) {
        EXPECT_TRUE(qt::ChooseMenuItem(d, {"Items", "Two"}));
        EXPECT_TRUE(d.FindMenuItem(21)->checked);
        d.greyTwo = true;
        EXPECT_FALSE(qt::ChooseMenuItem(d, {"Items", "Two"}));
        EXPECT_TRUE(qt::ChooseMenuItem(d, {"More", "Three"}));
        EXPECT_EQ(d.opened, (std::vector<int>{0, 0, 1}));
        EXPECT_EQ(d.ran, (std::vector<int>{21, 30}));
        // The client area starts below the bar: its pixels and its mouse points.
        const std::optional<Bitmap> shot = qt::GrabWidget(d);
        ASSERT_TRUE(shot.has_value());
        EXPECT_EQ(shot->width, 300);
        const int bar = shot->height - 200;
        EXPECT_GT(bar, 0);
        const auto at = [&](int x, int y) {
            return shot->pixels[size_t(y) * size_t(shot->width) + size_t(x)] & 0xFFFFFF;
        };
        EXPECT_NE(at(150, bar - 1), 0x0AC81Eu);
        EXPECT_EQ(at(150, bar), 0x0AC81Eu);
        EXPECT_EQ(at(299, bar + 199), 0x0AC81Eu);
        ASSERT_TRUE(qt::SendMouse(d, MouseEvent::LDown, {7, 9}, MK_LBUTTON));
        ASSERT_EQ(d.mice.size(), 1u);
        EXPECT_EQ(d.mice[0].pt, (Point{7, 9}));
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(d.DoModal(), IDOK);
}
