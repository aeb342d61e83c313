// The list editor: entries typed in place on the new row or over an entry, taken by Enter
// or the focus leaving, dropped by Escape, removed by Delete and moved by Alt+Up and
// Alt+Down; headless as the model takes the input, and on Qt's off-screen platform as a
// person's keys and clicks reach it. And the window menu a program adds items to.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/listeditor.h"
#include "platform/qt/QtBackend.h"
#include "platform/resources.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/TestEnv.h"

using namespace platform;

namespace {

constexpr int kRun = 7, kListId = 9;
// Windows virtual key codes, which the headless and the Qt tests both use.
constexpr int kEnter = 0x0D, kEscape = 0x1B, kInsert = 0x2D, kDelete = 0x2E, kUp = 0x26, kDown = 0x28,
              kSpace = 0x20, kTab = 0x09;

// Refuses names with a '?' in them; records what it was asked.
class CheckedList : public ListEditor {
public:
    std::vector<std::string> asked;

protected:
    // Returning false refuses the text. The editor then keeps the edit open after Enter, but drops
    // it when the focus is leaving.
    bool OnEndEdit(int row, const std::string& text) override
    {
        asked.push_back(std::to_string(row) + ":" + text);
        return text.find('?') == std::string::npos;
    }
};

// A dialog with a default button, the list over its left part, the commands it hears and
// the window menu's choices.
class Host : public Dialog {
public:
    // Static, so the fixture can register it as a resource before a Host exists; the tests also
    // pass it directly to CreateIndirect.
    static DialogTemplate Template()
    {
        return DialogTemplate{"Host",
                              {0, 0, 320, 200},
                              {ControlTemplate{kRun, ControlKind::DefButton, "Run", {230, 10, 310, 34}},
                               ControlTemplate{IDCANCEL, ControlKind::Button, "Close", {230, 40, 310, 64}}}};
    }
    // 41 has to match the number under which SetUp registers the template, as DoModal is called
    // without one.
    Host() : Dialog(41, nullptr) {}
    bool OnInitDialog() override
    {
        Dialog::OnInitDialog();
        // Exactly eight rows high, which the scrolling test counts on. The list is not in the
        // template and is made here, once the dialog is there to be its parent.
        list.Create({8, 8, 208, 8 + 8 * ListEditor::kRowHeight}, this, kListId,
                    kStyleSort | kStyleMultiSelect);
        for (const char* s : {"b", "d"})
            list.AddString(s);
        // This separator leads the added items. It stays in the stored menu but is left out when
        // the menu is shown.
        AppendSystemMenu(menu::Sep());
        AppendSystemMenu(menu::Item(16, "&About Host..."));
        return true;
    }
    // Records only clicks of the two buttons, so the notifications of the list do not appear in
    // heard. kRun counts as handled here; other commands go on to Dialog.
    bool OnCommand(int id, int code) override
    {
        if (code == BN_CLICKED && (id == kRun || id == IDCANCEL))
            heard.push_back(id);
        return id == kRun || Dialog::OnCommand(id, code);
    }
    // Keeps the dialog open on Escape or Close, so a test can look at its state afterwards.
    void OnCancel() override {}
    void OnSysCommand(int id) override { sys.push_back(id); }
    bool DestroyWindow() override
    {
        // The list is a member with the dialog as its parent, so its window is taken down first.
        list.DestroyWindow();
        return Dialog::DestroyWindow();
    }
    CheckedList list;
    std::vector<int> heard, sys;
};

// Reads the entries in display order. The row for new entries is not part of GetCount and does not
// show up here.
std::vector<std::string> Entries(const Window& list)
{
    std::vector<std::string> e;
    for (int i = 0; i < list.GetCount(); ++i)
        e.push_back(list.GetItemText(i));
    return e;
}

// The middle of a row in the list's own coordinates. It takes no account of scrolling, so it fits
// only while row 0 is at the top. With two entries, row 2 is the new row and row 6 lies below the
// rows.
Point RowPoint(int row) { return {20, row * ListEditor::kRowHeight + ListEditor::kRowHeight / 2}; }

// Calls the handler directly, without focus or a window system, so the key goes to w whoever would
// have had it on a real desktop.
void Key(Window& w, int vk, unsigned flags = 0)
{
    KeyEvent e;
    e.vk = vk;
    e.flags = flags;
    w.OnKey(e);
}

void Mouse(Window& w, MouseEvent::Kind kind, Point pt, unsigned flags = 0)
{
    MouseEvent e;
    e.kind = kind;
    e.pt = pt;
    e.flags = flags;
    w.OnMouse(e);
}

class ListEditorTest : public ::testing::Test {
protected:
    // The dialog is added before the module is moved away, and the module is registered before it
    // becomes the current one.
    void SetUp() override
    {
        auto res = std::make_unique<ResourceModule>("listeditor_test_res");
        res->AddDialog(41, Host::Template());
        SetCurrentResourceModule(RegisterResourceModule(std::move(res)));
    }
    platform::testing::TestEnv env{"velmora-listeditor"};
};

// Each case starts from the sorted list "b", "d" with nothing chosen.
TEST_F(ListEditorTest, EntriesAreTypedInPlaceTakenDroppedRemovedAndMoved)
{
    enum class Do {
        Insert,
        DoubleClick,
        Select,
        CtrlSelect,
        Type,
        Enter,
        Escape,
        Delete,
        AltUp,
        AltDown,
        FocusLeaves
    };
    // row matters only to the mouse steps and text only to Type, which is why the Type steps carry
    // a 0 they do not use.
    struct Step {
        Do what;
        int row = 0;
        std::string text{};
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> entries;
        // Rows selected at the end. An entry just taken is selected at its sorted place: "c" typed
        // into "b", "d" gives row 1. An edit that is dropped or empty leaves nothing selected.
        std::vector<int> chosen;
        bool editing = false;
        std::vector<int> heard{};
    };
    // Sorting applies to text that is taken but not to moves: retyping "b" as "z" gives "d", "z"
    // with row 1 chosen, while Alt+Down on "b" leaves "d", "b" although the list has the sort
    // style.
    const Case cases[] = {
        {"Insert, typed, Enter", {{Do::Insert}, {Do::Type, 0, "c"}, {Do::Enter}}, {"b", "c", "d"}, {1}},
        {"Insert, typed, Escape", {{Do::Insert}, {Do::Type, 0, "c"}, {Do::Escape}}, {"b", "d"}, {}},
        {"the new row double-clicked",
         {{Do::DoubleClick, 2}, {Do::Type, 0, "a"}, {Do::Enter}},
         {"a", "b", "d"},
         {0}},
        {"below the rows double-clicked",
         {{Do::DoubleClick, 6}, {Do::Type, 0, "e"}, {Do::Enter}},
         {"b", "d", "e"},
         {2}},
        {"an entry double-clicked and retyped",
         {{Do::DoubleClick, 0}, {Do::Type, 0, "z"}, {Do::Enter}},
         {"d", "z"},
         {1}},
        {"the focus leaving takes the text",
         {{Do::Insert}, {Do::Type, 0, "c"}, {Do::FocusLeaves}},
         {"b", "c", "d"},
         {1}},
        {"an empty text adds nothing", {{Do::Insert}, {Do::Enter}}, {"b", "d"}, {}},
        {"an emptied entry stays", {{Do::DoubleClick, 1}, {Do::Type, 0, ""}, {Do::Enter}}, {"b", "d"}, {}},
        {"a refused text keeps the edit open",
         {{Do::Insert}, {Do::Type, 0, "c?"}, {Do::Enter}},
         {"b", "d"},
         {},
         true},
        {"refused, then dropped",
         {{Do::Insert}, {Do::Type, 0, "c?"}, {Do::Enter}, {Do::Escape}},
         {"b", "d"},
         {}},
        {"refused as the focus leaves: dropped",
         {{Do::Insert}, {Do::Type, 0, "c?"}, {Do::FocusLeaves}},
         {"b", "d"},
         {}},
        {"Delete removes the chosen", {{Do::Select, 1}, {Do::Delete}}, {"b"}, {}},
        {"Delete removes several", {{Do::Select, 0}, {Do::CtrlSelect, 1}, {Do::Delete}}, {}, {}},
        {"Delete with none chosen", {{Do::Delete}}, {"b", "d"}, {}},
        {"Alt+Down moves the chosen down", {{Do::Select, 0}, {Do::AltDown}}, {"d", "b"}, {1}},
        {"Alt+Up at the top stays", {{Do::Select, 0}, {Do::AltUp}}, {"b", "d"}, {0}},
        {"Alt+Up with several chosen stays",
         {{Do::Select, 0}, {Do::CtrlSelect, 1}, {Do::AltUp}},
         {"b", "d"},
         {0, 1}},
        // Outside an edit, Enter is the default button's and Escape the dialog's.
        {"Enter and Escape outside an edit",
         {{Do::Enter}, {Do::Escape}},
         {"b", "d"},
         {},
         false,
         {kRun, IDCANCEL}},
    };
    // A fresh dialog for each case, so no text, selection or heard command carries over.
    for (const Case& c : cases) {
        Host host;
        ASSERT_TRUE(host.CreateIndirect(Host::Template(), nullptr)) << c.name;
        CheckedList& list = host.list;
        for (const Step& s : c.steps) {
            switch (s.what) {
            case Do::Insert: Key(list, kInsert); break;
            case Do::DoubleClick: Mouse(list, MouseEvent::LDblClk, RowPoint(s.row)); break;
            case Do::Select: Mouse(list, MouseEvent::LDown, RowPoint(s.row)); break;
            case Do::CtrlSelect: Mouse(list, MouseEvent::LDown, RowPoint(s.row), MK_CONTROL); break;
            case Do::Type:
                ASSERT_TRUE(list.IsEditing()) << c.name;
                // Replaces the whole text and does not add to it, so "z" over the entry "b" gives
                // "z" and an empty string clears it.
                list.EditField()->SetWindowText(s.text);
                break;
            case Do::Enter: Key(list, kEnter); break;
            case Do::Escape: Key(list, kEscape); break;
            case Do::Delete: Key(list, kDelete); break;
            case Do::AltUp: Key(list, kUp, MK_ALT); break;
            case Do::AltDown: Key(list, kDown, MK_ALT); break;
            // Sends the notification that a field gives on losing the focus; no focus really moves
            // here.
            case Do::FocusLeaves: list.EditField()->NotifyParent(EN_KILLFOCUS); break;
            }
        }
        EXPECT_EQ(Entries(list), c.entries) << c.name;
        EXPECT_EQ(list.GetSelItems(), c.chosen) << c.name;
        EXPECT_EQ(list.IsEditing(), c.editing) << c.name;
        // The edit field exists between edits too and is only hidden, so its visibility must agree
        // with IsEditing.
        EXPECT_EQ(list.EditField()->IsWindowVisible(), c.editing) << c.name;
        EXPECT_EQ(host.heard, c.heard) << c.name;
        host.DestroyWindow();
    }
}

TEST_F(ListEditorTest, TheEditStandsOverItsRowAndTheRowsScrollToIt)
{
    Host host;
    ASSERT_TRUE(host.CreateIndirect(Host::Template(), nullptr));
    CheckedList& list = host.list;
    // Eight rows show: 20 entries and the new row scroll by 13 rows at most.
    for (int i = 0; i < 18; ++i)
        list.AddString("m" + std::to_string(100 + i));
    // The 2 entries from the dialog and 18 more make 20, and the new row is the 21st. Eight fit,
    // so the top row can go up to 13.
    EXPECT_EQ(list.GetScrollBar(true).maxPos, 21 - 8);
    ASSERT_TRUE(list.NewEntry());
    EXPECT_EQ(list.EditingRow(), 20);
    EXPECT_EQ(list.GetTopIndex(), 13);
    // Row 20 with row 13 at the top is the eighth visible row, so it begins 7 rows down.
    EXPECT_EQ(list.EditField()->GetWindowRect().top, 7 * ListEditor::kRowHeight);
    EXPECT_EQ(list.EditField()->GetWindowText(), "");
    // Another row's edit takes the text of the first.
    list.EditField()->SetWindowText("zz");
    // Starting here ends the edit on the new row first. "zz" sorts behind the "m" entries and
    // becomes row 20, then the list scrolls back up to row 0.
    ASSERT_TRUE(list.BeginEdit(0));
    EXPECT_EQ(list.GetItemText(20), "zz");
    EXPECT_EQ(list.GetTopIndex(), 0);
    EXPECT_EQ(list.EditField()->GetWindowText(), "b");
    EXPECT_EQ(list.EditField()->GetWindowRect().top, 0);
    // There are 21 entries now and the new row is 21, so 22 is the first row that cannot be
    // edited.
    EXPECT_FALSE(list.BeginEdit(22));
    // Above the first row there is no row, but any point below the last one counts as the new row,
    // which is how a double click on empty space starts an entry.
    EXPECT_EQ(list.RowAt({5, -1}), -1);
    EXPECT_EQ(list.RowAt({5, 100 * ListEditor::kRowHeight}), list.NewRow());
    host.DestroyWindow();
}

TEST_F(ListEditorTest, TheWindowMenuShowsWhatTheProgramAddedAndTellsTheChoice)
{
    Host host;
    ASSERT_TRUE(host.CreateIndirect(Host::Template(), nullptr));
    // The answer is queued before the menu opens, which takes it as the choice. 16 is the item
    // added by Host.
    headless::PushPopupMenuAnswer(16);
    EXPECT_TRUE(host.UserOpenSystemMenu({4, 4}));
    // 0 stands for a menu closed without a choice: the call returns false and sys gets nothing,
    // yet the menu counts as shown.
    headless::PushPopupMenuAnswer(0);
    EXPECT_FALSE(host.UserOpenSystemMenu({4, 4}));
    EXPECT_EQ(host.sys, std::vector<int>{16});
    // Shown without the separator that leads it.
    ASSERT_EQ(headless::PopupMenus().size(), 2u);
    ASSERT_EQ(headless::PopupMenus()[0].size(), 1u);
    EXPECT_EQ(headless::PopupMenus()[0][0].text, "&About Host...");
    // The stored menu still has the separator and the item, although only the item was shown.
    EXPECT_EQ(host.GetSystemMenu().size(), 2u);
    // A window the program added nothing to shows none.
    Dialog plain;
    // Uses the same template but not Host's OnInitDialog, so nothing was added. No menu opens and
    // the count of shown menus stays at 2.
    ASSERT_TRUE(plain.CreateIndirect(Host::Template(), nullptr));
    EXPECT_FALSE(plain.UserOpenSystemMenu({4, 4}));
    EXPECT_EQ(headless::PopupMenus().size(), 2u);
    plain.DestroyWindow();
    host.DestroyWindow();
}

class ListEditorQtTest : public ListEditorTest {
protected:
    void SetUp() override
    {
        // The base class registers the dialog resource first; then the Qt backend replaces the
        // headless one.
        ListEditorTest::SetUp();
        platform::testing::InstallQtOffscreen();
    }
    void TearDown() override
    {
        // Events still waiting are handled while Qt is in place. Unused answers count as a failure
        // and are cleared so they cannot reach the next test, and the headless backend comes back
        // last.
        PumpMessages();
        EXPECT_EQ(qt::PendingAnswers(), 0);
        qt::ClearAnswers();
        SetProgramIcon(nullptr);
        headless::Install();
    }
    static void Pump()
    {
        // Handling one event can post others, so a single round might stop too early.
        for (int i = 0; i < 3; ++i)
            PumpMessages();
    }
    // Dark pixels of a row of the list as it shows.
    static int InkInRow(Window& list, int row)
    {
        list.UpdateWindow();
        Pump();
        const std::optional<Bitmap> b = qt::GrabWidget(list);
        // -1 cannot be mistaken for a row without dark pixels, which gives 0.
        if (!b)
            return -1;
        int n = 0;
        for (int y = row * ListEditor::kRowHeight; y < (row + 1) * ListEditor::kRowHeight && y < b->height;
             ++y)
            for (int x = 0; x < b->width; ++x) {
                const uint32_t p = b->pixels[size_t(y) * size_t(b->width) + size_t(x)];
                // A pixel counts when red, green and blue are each below 100: 0x202020 does, the
                // blue 0x2020E0 does not, as its last channel is 224.
                n += ((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100;
            }
        return n;
    }
    static void Type(Window& field, const std::string& letters)
    {
        for (char ch : letters)
            qt::PressKey(field, ch - 'a' + 'A');
        Pump();
    }
};

TEST_F(ListEditorQtTest, KeysAndClicksOfAPersonEditTheListInPlace)
{
    Host host;
    // Queued before DoModal, which blocks; the function runs while the dialog is open and ends it
    // through EndDialog at the bottom.
    qt::PushDialogAnswer([&](Dialog&) {
        CheckedList& list = host.list;
        Window& field = *list.EditField();
        // Row 2 is still the new row here. Its dark pixels are the base against which the row is
        // compared once "d" has moved into it.
        const int emptyRow = InkInRow(list, 2);
        // Insert opens the edit on the new row; the letters typed go into it, Enter takes them.
        ASSERT_TRUE(qt::PressKey(list, kInsert));
        Pump();
        ASSERT_TRUE(list.IsEditing());
        Type(field, "cab");
        EXPECT_EQ(field.GetWindowText(), "cab");
        ASSERT_TRUE(qt::PressKey(field, kEnter));
        Pump();
        EXPECT_EQ(Entries(list), (std::vector<std::string>{"b", "cab", "d"}));
        EXPECT_FALSE(list.IsEditing());
        EXPECT_GT(InkInRow(list, 2), emptyRow + 20) << "the third row shows its text";
        // A double click on an entry edits it; Escape drops the edit and leaves the dialog open.
        ASSERT_TRUE(qt::SendMouse(list, MouseEvent::LDblClk, RowPoint(0), MK_LBUTTON));
        Pump();
        ASSERT_EQ(list.EditingRow(), 0);
        Type(field, "x");
        ASSERT_TRUE(qt::PressKey(field, kEscape));
        Pump();
        EXPECT_FALSE(list.IsEditing());
        EXPECT_EQ(Entries(list), (std::vector<std::string>{"b", "cab", "d"}));
        // Escape was used up by the edit; otherwise the dialog would have heard IDCANCEL.
        EXPECT_TRUE(host.heard.empty());
        // A click chooses, Alt+Down moves, Delete removes.
        ASSERT_TRUE(qt::SendMouse(list, MouseEvent::LDown, RowPoint(0), MK_LBUTTON));
        ASSERT_TRUE(qt::SendMouse(list, MouseEvent::LUp, RowPoint(0)));
        // The selection moves with the entry: "b" goes to row 1 and stays chosen, so the Delete
        // below removes "b" and not "cab".
        ASSERT_TRUE(qt::PressKey(list, kDown, MK_ALT));
        EXPECT_EQ(Entries(list), (std::vector<std::string>{"cab", "b", "d"}));
        ASSERT_TRUE(qt::PressKey(list, kDelete));
        EXPECT_EQ(Entries(list), (std::vector<std::string>{"cab", "d"}));
        // Tab leaves the list for another control.
        EXPECT_TRUE(qt::HasKeyboardFocus(list));
        ASSERT_TRUE(qt::PressKey(list, kTab));
        Pump();
        EXPECT_FALSE(qt::HasKeyboardFocus(list));
        EXPECT_EQ(Entries(list), (std::vector<std::string>{"cab", "d"}));
        // The window menu: a right click on the dialog's face, and Alt+Space from the list.
        qt::PushPopupMenuAnswer(16);
        // The point lies inside the 320 x 200 dialog, right of the list and below both buttons, so
        // the click reaches the dialog itself.
        ASSERT_TRUE(qt::RequestContextMenu(host, {300, 190}));
        qt::PushPopupMenuAnswer(16);
        // The key is pressed in the list, but the menu belongs to the dialog around it, so the
        // choice must arrive in host.sys.
        ASSERT_TRUE(qt::PressKey(list, kSpace, MK_ALT));
        Pump();
        EXPECT_EQ(host.sys, (std::vector<int>{16, 16}));
        host.EndDialog(IDOK);
    });
    EXPECT_EQ(host.DoModal(), IDOK);
}

TEST_F(ListEditorQtTest, TheProgramsIconIsGivenToTheDesktop)
{
    Bitmap red{32, 32, std::vector<uint32_t>(32 * 32, 0xFFE02020u)};
    SetProgramIcon(&red);
    red.pixels.assign(32 * 32, 0xFF2020E0u);  // the icon given is kept, not the caller's bitmap
    ASSERT_TRUE(GetProgramIcon());
    const std::optional<Bitmap> shown = qt::ShownWindowIcon(nullptr, 32);
    ASSERT_TRUE(shown.has_value());
    ASSERT_EQ(shown->width, 32);
    // Looks at row 16, column 16, the middle of the icon, and masks out the alpha. Red shows that
    // the bitmap was copied before the caller painted it blue.
    EXPECT_EQ(shown->pixels[size_t(16 * 32 + 16)] & 0xFFFFFFu, 0xE02020u);
    SetProgramIcon(nullptr);
    EXPECT_FALSE(GetProgramIcon());
    EXPECT_FALSE(qt::ShownWindowIcon(nullptr, 32).has_value());
}

}  // namespace
