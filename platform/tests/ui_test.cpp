// The window model, modal dialogs on the headless backend, message boxes and timers.
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui.h"

using namespace platform;

namespace {

// The numbers only identify the controls. Which radio buttons form a group follows from their
// order in the template and not from these values.
enum {
    IDD_TEST = 500,
    IDC_NAME = 101,
    IDC_COUNT = 102,
    IDC_RATIO = 103,
    IDC_FLAG = 104,
    IDC_KIND = 105,
    IDC_R1 = 110,
    IDC_R2 = 111,
    IDC_R3 = 112,
    IDC_LABEL = 113,
    IDC_R4 = 114
};

// The order of the controls carries meaning. The group that begins at IDC_R1 runs on to the next
// kStyleGroup button, IDC_R4, and the hidden static inside it must not be counted as a button. The
// rectangle is 300 by 200, the size the maximise test expects back after a restore.
DialogTemplate TestTemplate()
{
    DialogTemplate t;
    t.caption = "Test";
    t.rect = {40, 30, 340, 230};
    t.controls = {
        {IDC_NAME, ControlKind::Edit, "", {10, 10, 200, 30}, kStyleNone},
        {IDC_COUNT, ControlKind::Edit, "", {10, 40, 200, 60}, kStyleNumber},
        {IDC_RATIO, ControlKind::Edit, "", {10, 70, 200, 90}, kStyleNone},
        {IDC_FLAG, ControlKind::CheckBox, "Flag", {10, 100, 200, 120}, kStyleDisabled},
        {IDC_KIND, ControlKind::DropList, "", {10, 130, 200, 150}, kStyleSort},
        {IDC_R1, ControlKind::RadioButton, "One", {210, 10, 290, 30}, kStyleGroup},
        {IDC_R2, ControlKind::RadioButton, "Two", {210, 40, 290, 60}, kStyleNone},
        {IDC_LABEL, ControlKind::Static, "between", {210, 60, 290, 70}, kStyleHidden},
        {IDC_R3, ControlKind::RadioButton, "Three", {210, 70, 290, 90}, kStyleNone},
        {IDC_R4, ControlKind::RadioButton, "Other group", {210, 100, 290, 120}, kStyleGroup},
        {IDOK, ControlKind::DefButton, "OK", {210, 160, 290, 180}, kStyleNone},
        {IDCANCEL, ControlKind::Button, "Cancel", {210, 190, 290, 210}, kStyleNone},
    };
    return t;
}

// Dialog with one member for each kind of exchanged control. The starting values differ from what
// blank controls would give, so a handler that sees them knows they were really carried over. The
// members outlive the window, which lets one object be shown several times.
class TestDialog : public Dialog {
public:
    explicit TestDialog(Window* parent = nullptr) : Dialog(IDD_TEST, parent) {}
    std::string m_name = "start";
    int m_count = 3;
    double m_ratio = 0.25;
    int m_flag = BST_CHECKED;
    int m_kindIndex = 1;
    // Position within the radio group counted from 0, so 0 stands for IDC_R1 and 2 for IDC_R3.
    int m_radio = 0;
    int m_destroyed = 0;
    bool m_wasWindowWhenDestroyed = false;

    bool OnInitDialog() override
    {
        // The strings must be in the list before m_kindIndex is put into it, hence the base call
        // comes last. The list sorts without regard to case into Alpha, beta, gamma, so index 1
        // selects "beta" although that string was added first.
        Window* k = GetDlgItem(IDC_KIND);
        for (const char* s : {"beta", "Alpha", "gamma"})
            k->AddString(s);
        return Dialog::OnInitDialog();
    }
    // One function serves both directions, with dx carrying which way the values go. The order
    // matters when reading: the first field that fails stops the exchange, so a bad count is
    // reported before a bad ratio.
    void DoDataExchange(DataExchange& dx) override
    {
        DDX_Text(dx, IDC_NAME, m_name);
        DDX_Text(dx, IDC_COUNT, m_count);
        DDX_Text(dx, IDC_RATIO, m_ratio);
        DDX_Check(dx, IDC_FLAG, m_flag);
        DDX_CBIndex(dx, IDC_KIND, m_kindIndex);
        DDX_Radio(dx, IDC_R1, m_radio);
    }
    bool DestroyWindow() override
    {
        ++m_destroyed;
        // Taken before the base call, because afterwards the window is gone and the answer would
        // be false whatever the caller did.
        m_wasWindowWhenDestroyed = IsWindow();
        return Dialog::DestroyWindow();
    }
};

// Gives each test a fresh environment and a current resource module holding the template, so that
// a TestDialog can be built from its number alone.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto m = std::make_unique<ResourceModule>("ui_test_res");
        m->AddDialog(IDD_TEST, TestTemplate());
        m_res = RegisterResourceModule(std::move(m));
        SetCurrentResourceModule(m_res);
    }
    platform::testing::TestEnv m_env{"velmora-ui"};
    ResModule m_res = nullptr;
};

TEST_F(UiTest, ModalDialogExchangesDataAndIsDestroyed)
{
    TestDialog dlg;
    // The handler plays the user and runs inside DoModal, so it has to be queued before that call.
    // Anything it leaves in the controls reaches the members only if the dialog ends with IDOK.
    headless::PushDialogHandler([](Dialog& d) {
        // The members reached the controls before the handler runs.
        EXPECT_TRUE(d.IsModalRunning());
        EXPECT_EQ(d.GetWindowText(), "Test");
        EXPECT_EQ(d.GetWindowRect(), (Rect{40, 30, 340, 230}));
        EXPECT_EQ(d.GetDlgItemText(IDC_NAME), "start");
        EXPECT_EQ(d.GetDlgItemText(IDC_COUNT), "3");
        EXPECT_EQ(d.GetDlgItemText(IDC_RATIO), "0.25");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_FLAG), BST_CHECKED);
        EXPECT_FALSE(d.GetDlgItem(IDC_FLAG)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(IDC_LABEL)->IsWindowVisible());
        Window* kind = d.GetDlgItem(IDC_KIND);
        ASSERT_EQ(kind->GetCount(), 3);
        EXPECT_EQ(kind->GetItemText(0), "Alpha");
        EXPECT_EQ(kind->GetWindowText(), "beta");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_R1), BST_CHECKED);

        d.SetDlgItemText(IDC_NAME, "Jacket");
        // Blanks round a number are accepted, so this reads as 42, and the exponent form on the
        // next line reads as -1500.
        d.SetDlgItemText(IDC_COUNT, " 42 ");
        d.SetDlgItemText(IDC_RATIO, "-1.5e3");
        d.CheckDlgButton(IDC_FLAG, BST_UNCHECKED);
        kind->SetCurSel(2);
        kind->NotifyParent(CBN_SELCHANGE);
        // The group is left with IDC_R3 alone. Reading counts IDC_R1 as 0 and IDC_R2 as 1, skips
        // the static and gives 2; the check on IDC_R4 must not disturb that.
        d.CheckDlgButton(IDC_R1, BST_UNCHECKED);
        d.CheckDlgButton(IDC_R3, BST_CHECKED);  // third of the group: the static does not count
        d.CheckDlgButton(IDC_R4, BST_CHECKED);  // another group
        // The click travels from the button to the dialog as a command, which reads the controls
        // into the members and then ends the loop with IDOK.
        d.GetDlgItem(IDOK)->NotifyParent(BN_CLICKED);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_name, "Jacket");
    EXPECT_EQ(dlg.m_count, 42);
    EXPECT_DOUBLE_EQ(dlg.m_ratio, -1500.0);
    EXPECT_EQ(dlg.m_flag, BST_UNCHECKED);
    EXPECT_EQ(dlg.m_kindIndex, 2);
    EXPECT_EQ(dlg.m_radio, 2);
    EXPECT_EQ(dlg.m_destroyed, 1);
    EXPECT_TRUE(dlg.m_wasWindowWhenDestroyed);
    EXPECT_FALSE(dlg.IsWindow());
    EXPECT_FALSE(dlg.IsModalRunning());
    // The controls go with the window, so pointers to them taken during the run must not be used
    // after DoModal returns.
    EXPECT_EQ(dlg.GetDlgItem(IDC_NAME), nullptr);
    EXPECT_EQ(headless::PendingDialogHandlers(), 0);

    // The same object runs again from a fresh window.
    headless::PushDialogHandler([](Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_NAME), "Jacket");
        // Three and not six: the controls are built anew for each showing, so OnInitDialog fills
        // an empty list again.
        EXPECT_EQ(d.GetDlgItem(IDC_KIND)->GetCount(), 3);
        d.SendCommand(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_destroyed, 2);
}

// A standing handler answers the dialogs it takes at every showing; the others still take
// the queued answers in order.
TEST_F(UiTest, AStandingHandlerAnswersItsDialogsAndLeavesTheQueue)
{
    TestDialog dlg;
    int standing = 0;
    // Returning false passes the dialog on to the queue, returning true claims it. The first
    // showing has the name "start" and is passed on; its queued handler stores "standing" in the
    // member, so the next two showings are claimed here and cancelled. The counter is captured by
    // reference and must outlive the handler.
    headless::SetStandingDialogHandler([&](Dialog& d) {
        if (d.GetDlgItemText(IDC_NAME) != "standing")
            return false;
        ++standing;
        d.SendCommand(IDCANCEL);
        return true;
    });
    headless::PushDialogHandler([](Dialog& d) {
        d.SetDlgItemText(IDC_NAME, "standing");
        d.SendCommand(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(standing, 2);
    EXPECT_EQ(headless::PendingDialogHandlers(), 0);
    // Reset removes the standing handler. The member still holds "standing", so otherwise the next
    // showing would be cancelled and its queued handler left over.
    headless::Reset();
    headless::PushDialogHandler([](Dialog& d) { d.SendCommand(IDOK); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(standing, 2);
}

TEST_F(UiTest, FailedValidationKeepsTheDialogOpen)
{
    TestDialog dlg;
    headless::PushDialogHandler([](Dialog& d) {
        d.SetDlgItemText(IDC_NAME, "kept");
        d.SetDlgItemText(IDC_COUNT, "12abc");
        d.SetDlgItemText(IDC_RATIO, "oops");
        // A refused OK simply returns to the handler with the dialog still running, which is why
        // all the attempts below fit into one DoModal call.
        d.SendCommand(IDOK);
        EXPECT_FALSE(d.ModalEnded());
        // One message for the first field that failed.
        ASSERT_EQ(headless::MessageBoxes().size(), 1u);
        EXPECT_EQ(headless::MessageBoxes()[0].text, "Please enter an integer.");
        // With the count readable the exchange gets as far as the ratio, and the second box is
        // about that field.
        d.SetDlgItemText(IDC_COUNT, "12");
        d.SendCommand(IDOK);
        EXPECT_FALSE(d.ModalEnded());
        ASSERT_EQ(headless::MessageBoxes().size(), 2u);
        EXPECT_EQ(headless::MessageBoxes()[1].text, "Please enter a number.");
        // Infinities, NaN and a number with more after it are no numbers either.
        for (const char* text : {"inf", "nan", "-inf", "1.5x", "1e400"}) {
            d.SetDlgItemText(IDC_RATIO, text);
            d.SendCommand(IDOK);
            EXPECT_FALSE(d.ModalEnded()) << text;
            EXPECT_EQ(headless::MessageBoxes().back().text, "Please enter a number.") << text;
        }
        d.SetDlgItemText(IDC_RATIO, "2");
        d.SendCommand(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_count, 12);
    EXPECT_EQ(dlg.m_ratio, 2.0);
}

TEST_F(UiTest, MissingTemplateOrNoAnswer)
{
    // No template has this number, so DoModal answers -1 before a window exists and before a
    // handler is taken from the queue.
    Dialog missing(9999, nullptr);
    headless::PushDialogHandler([](Dialog& d) { d.EndDialog(IDOK); });
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_EQ(headless::PendingDialogHandlers(), 1);  // the handler is left for the next dialog
    EXPECT_FALSE(missing.IsWindow());

    // Outside the current module's reach the template is missing as well.
    SetCurrentResourceModule(RegisterResourceModule(std::make_unique<ResourceModule>("other_res")));
    // The application's module is cleared as well, so that neither it nor the empty current module
    // can supply IDD_TEST.
    SetAppResourceModule(nullptr);
    TestDialog elsewhere;
    EXPECT_EQ(elsewhere.DoModal(), -1);
    SetCurrentResourceModule(m_res);

    TestDialog dlg;
    // This showing uses up the handler queued at the top of the test, which the two failed dialogs
    // left alone.
    EXPECT_EQ(dlg.DoModal(), IDOK);  // the queued handler
    headless::PushDialogHandler([](Dialog& d) { d.SetDlgItemText(IDC_NAME, "x"); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);  // the handler did not end it
    // The edit was changed to "x", but a dialog that ends with IDCANCEL does not read its controls
    // back.
    EXPECT_EQ(dlg.m_name, "start");
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);  // nothing queued
    EXPECT_EQ(dlg.m_destroyed, 3);
}

TEST_F(UiTest, NestedModalDialogs)
{
    TestDialog outer;
    std::vector<std::string> order;
    int innerResult = 0;
    headless::PushDialogHandler([&](Dialog& d) {
        order.push_back("outer");
        // The inner dialog is created and run entirely inside the outer one's handler, so the
        // outer loop is still active when it returns.
        TestDialog inner(&d);
        innerResult = inner.DoModal();
        EXPECT_EQ(inner.Owner(), &d);
        EXPECT_EQ(inner.GetParent(), nullptr);  // owned, not a child
        EXPECT_EQ(inner.m_name, "inner");
        EXPECT_TRUE(d.IsModalRunning());
        d.SendCommand(IDCANCEL);
    });
    // Handlers are taken in the order they were queued. The outer dialog has already removed its
    // own when the inner one starts, so this one is next.
    headless::PushDialogHandler([&](Dialog& d) {
        order.push_back("inner");
        d.SetDlgItemText(IDC_NAME, "inner");
        d.SendCommand(IDOK);
    });
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    EXPECT_EQ(innerResult, IDOK);
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
    EXPECT_EQ(outer.m_name, "start");
}

TEST_F(UiTest, DialogEndedDuringInitialisationTakesNoHandler)
{
    // Ends itself while it is being set up. DoModal must then return 7 without asking anyone, so
    // the queued handler stays in place, yet the window is still destroyed once.
    struct Quick : TestDialog {
        bool OnInitDialog() override
        {
            TestDialog::OnInitDialog();
            EndDialog(7);
            return true;
        }
    } dlg;
    headless::PushDialogHandler([](Dialog& d) { d.EndDialog(IDOK); });
    EXPECT_EQ(dlg.DoModal(), 7);
    EXPECT_EQ(headless::PendingDialogHandlers(), 1);
    EXPECT_EQ(dlg.m_destroyed, 1);
}

TEST_F(UiTest, ModelessDialogs)
{
    TestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST, nullptr));
    EXPECT_TRUE(dlg.IsWindow());
    EXPECT_EQ(dlg.GetDlgItemText(IDC_NAME), "start");
    // A second Create on an object that already has a window is refused and leaves the existing
    // window and its texts as they are.
    EXPECT_FALSE(dlg.Create(IDD_TEST, nullptr));  // already there
    dlg.SetDlgItemText(IDC_NAME, "later");
    ASSERT_TRUE(dlg.UpdateData(true));
    EXPECT_EQ(dlg.m_name, "later");
    dlg.SendCommand(IDCANCEL);
    EXPECT_TRUE(dlg.IsWindow());  // ending a modeless dialog hides it
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_TRUE(dlg.DestroyWindow());
    // The return value tells whether there was a window to destroy, so the second call answers
    // false.
    EXPECT_FALSE(dlg.DestroyWindow());

    Dialog plain;
    DialogTemplate t;
    t.caption = "Plain";
    t.controls.push_back({7, ControlKind::Edit, "x", {}, kStyleNone});
    EXPECT_EQ(plain.DoModal(), -1);  // no template to build from
    // The template is handed over directly, so neither a dialog number nor a resource module is
    // needed.
    ASSERT_TRUE(plain.CreateIndirect(t, nullptr));
    EXPECT_EQ(plain.GetDlgItemText(7), "x");
    EXPECT_EQ(plain.GetWindowText(), "Plain");
}

TEST_F(UiTest, MessageBoxAnswers)
{
    struct Case {
        unsigned type;
        int answer;
    };
    // With no answer queued, a box returns its default button. For MB_YESNOCANCEL the buttons are
    // Yes, No, Cancel, so MB_DEFBUTTON3 gives IDCANCEL and no flag gives IDYES.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNOCANCEL, IDYES},
        {MB_ABORTRETRYIGNORE, IDABORT},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_OK | MB_DEFBUTTON3, IDOK},  // no third button: the first
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageBox(nullptr, "t", "c", c.type), c.answer) << std::hex << c.type;

    // Drops the boxes recorded by the loop above, so that the count of three and the indices below
    // refer only to the calls that follow.
    headless::Reset();
    Window owner;
    headless::PushMessageBoxAnswer(IDNO);
    headless::PushMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(MessageBox(&owner, "Save changes?", "Patrona", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Again?", "Patrona", MB_YESNOCANCEL), IDCANCEL);
    // Both queued answers are used up by now, so this box falls back to its default button, and
    // the record keeps that answer too.
    EXPECT_EQ(MessageBox(nullptr, "Done", "Patrona", MB_OK), IDOK);
    const auto& boxes = headless::MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "Save changes?");
    EXPECT_EQ(boxes[0].caption, "Patrona");
    EXPECT_EQ(boxes[0].owner, &owner);
    EXPECT_EQ(boxes[0].type, unsigned(MB_YESNOCANCEL));
    EXPECT_EQ(boxes[2].answer, IDOK);
}

// Code without windows asks through the core: the installed backend answers it, and with
// no UI at all the default button does.
TEST_F(UiTest, BoxesWithoutOwnerGoThroughTheBackend)
{
    headless::PushMessageBoxAnswer(IDNO);
    EXPECT_EQ(ShowMessage("Replace?", "Patrona", MB_YESNO), IDNO);
    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(headless::MessageBoxes()[0].owner, nullptr);
    EXPECT_EQ(headless::MessageBoxes()[0].text, "Replace?");

    // An empty sink takes the backend away. The box is then written to stderr as caption, colon
    // and text and answered with its default button, here the third. The headless record stays at
    // one box because the backend never saw this one.
    SetMessageSink({});
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessage("Replace?", "Patrona", MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Patrona: Replace?\n");
    EXPECT_EQ(headless::MessageBoxes().size(), 1u);
    // Puts the backend back, so that later boxes are recorded and answered from the queue again.
    headless::Install();
}

// Every box shown without an owner counts, whoever answers it: a caller tells by the count
// whether the code it called has spoken.
TEST_F(UiTest, BoxesShownAreCounted)
{
    // The counter keeps running and is not known to start at zero, so only the difference from
    // this value is compared.
    const unsigned long before = MessagesShown();
    EXPECT_EQ(ShowMessage("Replace?", "Patrona", MB_YESNO), IDYES);
    EXPECT_EQ(MessagesShown(), before + 1);
    SetMessageSink({});
    ::testing::internal::CaptureStderr();
    ShowMessage("Done", "Patrona", MB_OK);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(MessagesShown(), before + 2);
    headless::Install();
}

// The first row a list box shows: set by the program within its rows, moved by the user
// (the parent hears it), and back at 0 when the items change.
TEST_F(UiTest, ListTopIndex)
{
    // Records each command with its notification code, which is how a change made by the user is
    // told from one made by the program.
    class Parent : public Window {
    public:
        std::vector<std::pair<int, int>> notes;
        bool OnCommand(int id, int code) override
        {
            notes.emplace_back(id, code);
            return true;
        }
    } dlg;
    Window* list = dlg.AddControl({7, ControlKind::ListBox, "", {}, kStyleNone});
    // An empty list has no row 0, so even that index is an error.
    EXPECT_EQ(list->SetTopIndex(0), LB_ERR);
    list->SetItems({"a", "b", "c", "d"});
    // Success is reported as 0 and not as the new index; the index has to be read back with
    // GetTopIndex.
    EXPECT_EQ(list->SetTopIndex(2), 0);
    EXPECT_EQ(list->GetTopIndex(), 2);
    EXPECT_EQ(list->SetTopIndex(4), LB_ERR);
    EXPECT_EQ(list->GetTopIndex(), 2);
    EXPECT_TRUE(dlg.notes.empty()) << "the program's own change is not the user's";
    // The program's call refuses an index outside the rows, but the user's scroll is held to them:
    // 9 becomes 3, the last of four rows.
    list->UserScrollList(9);
    EXPECT_EQ(list->GetTopIndex(), 3);
    ASSERT_EQ(dlg.notes.size(), 1u);
    EXPECT_EQ(dlg.notes[0], std::make_pair(7, int(LBN_SCROLL)));
    list->ResetContent();
    EXPECT_EQ(list->GetTopIndex(), 0);
}

// A list box's rows: the program's height (16 while the backend's own), each row's
// rectangle counted from the first row shown.
TEST_F(UiTest, ListItemRect)
{
    Window dlg;
    Window* list = dlg.AddControl({7, ControlKind::ListBox, "", {0, 0, 80, 100}, kStyleNone});
    list->SetItems({"a", "b", "c", "d", "e"});
    EXPECT_EQ(list->GetItemRect(1), (Rect{0, 16, 80, 32}));
    list->SetItemHeight(22);
    EXPECT_EQ(list->GetItemHeight(), 22);
    ASSERT_EQ(list->SetTopIndex(2), 0);
    // Row 3 is one row below the top row 2, so it starts at (3 - 2) * 22 = 22 and ends at 44. Row
    // 1 gives (1 - 2) * 22 = -22 by the same sum, so the result may lie outside the list.
    EXPECT_EQ(list->GetItemRect(3), (Rect{0, 22, 80, 44}));
    EXPECT_EQ(list->GetItemRect(1), (Rect{0, -22, 80, 0})) << "above the first row shown";
}

TEST_F(UiTest, ListAndComboModel)
{
    Window dlg;
    Window* list = dlg.AddControl({1, ControlKind::ListBox, "", {}, kStyleSort});
    Window* combo = dlg.AddControl({2, ControlKind::ComboBox, "", {}, kStyleNone});

    // A sorted list returns the place where the string landed. The four calls build b, then b C,
    // then a b C, then a b B C.
    EXPECT_EQ(list->AddString("b"), 0);
    EXPECT_EQ(list->AddString("C"), 1);
    EXPECT_EQ(list->AddString("a"), 0);
    EXPECT_EQ(list->AddString("B"), 2);  // after its equal, ignoring case
    EXPECT_EQ(list->SetCurSel(2), 2);
    EXPECT_EQ(list->GetItemText(list->GetCurSel()), "B");
    list->SetItemData(2, 77);
    // InsertString puts the string exactly where it is told, even in a sorted list. The selected
    // "B" moves from row 2 to row 3 and takes its item data along.
    list->InsertString(0, "first");  // the selection follows its item
    EXPECT_EQ(list->GetCurSel(), 3);
    EXPECT_EQ(list->GetItemData(3), 77);
    // The result is the number of rows left, here four of five, and not an index.
    EXPECT_EQ(list->DeleteString(0), 4);
    EXPECT_EQ(list->GetCurSel(), 2);
    // Row 2 is the selected "B". Deleting it clears the selection and does not pass it to the row
    // that moves up.
    EXPECT_EQ(list->DeleteString(2), 3);
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_EQ(list->DeleteString(3), LB_ERR);
    EXPECT_EQ(list->InsertString(9, "x"), LB_ERR);
    EXPECT_EQ(list->GetItemData(9), LB_ERR);
    EXPECT_EQ(list->FindStringExact(-1, "c"), 2);
    // The search begins after the given row, so it passes the end and finds "a" at row 0. A start
    // of -1 searches from the top.
    EXPECT_EQ(list->FindStringExact(2, "A"), 0);  // wraps round
    EXPECT_EQ(list->FindStringExact(-1, "zz"), LB_ERR);

    for (const char* s : {"one", "two"})
        combo->AddString(s);
    struct Sel {
        int index;
        int answer;
        int sel;
        const char* text;
    };
    // An index out of range is not ignored: it clears both the selection and the text. Selecting
    // -1 does the same and also answers CB_ERR, so that answer alone does not mean a mistake.
    for (const Sel& s :
         {Sel{1, 1, 1, "two"}, Sel{5, CB_ERR, -1, ""}, Sel{0, 0, 0, "one"}, Sel{-1, CB_ERR, -1, ""}}) {
        EXPECT_EQ(combo->SetCurSel(s.index), s.answer) << s.index;
        EXPECT_EQ(combo->GetCurSel(), s.sel);
        EXPECT_EQ(combo->GetWindowText(), s.text);
    }
    combo->SetCurSel(1);
    combo->ResetContent();
    EXPECT_EQ(combo->GetCount(), 0);
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_EQ(combo->GetWindowText(), "");
}

// Peer that only notes what it is told. The window takes ownership of it, so it writes through
// pointers to a log and a counter that the test keeps for its checks.
struct LogPeer : WindowPeer {
    std::vector<Change>* log;
    int* invalidated;
    explicit LogPeer(std::vector<Change>* l, int* inv) : log(l), invalidated(inv) {}
    void Changed(Window&, Change what) override { log->push_back(what); }
    void Invalidate(const Rect*) override { ++*invalidated; }
    void Update() override {}
};

TEST_F(UiTest, SettersNotifyThePeerAndCommandsReachHandlers)
{
    Window top;
    Window* edit = top.AddControl({5, ControlKind::Edit, "", {}, kStyleNone});
    Window* group = top.AddControl({6, ControlKind::GroupBox, "", {}, kStyleNone});
    Window* nested = group->AddControl({7, ControlKind::Button, "Go", {}, kStyleNone});
    // The lookup goes down into nested controls, so the top window finds the button inside the
    // group box.
    EXPECT_EQ(top.GetDlgItem(7), nested);
    EXPECT_EQ(top.GetDlgItem(8), nullptr);

    std::vector<WindowPeer::Change> log;
    int invalidated = 0;
    // The peer is attached after the controls are built, so the log holds just the five setter
    // calls below, one entry each and in order. Invalidate is counted apart from them.
    edit->SetPeer(std::make_unique<LogPeer>(&log, &invalidated));
    using C = WindowPeer::Change;
    edit->SetWindowText("a");
    edit->EnableWindow(false);
    edit->ShowWindow(SW_HIDE);
    edit->MoveWindow(Rect{1, 2, 3, 4}, false);
    edit->SetCheck(BST_CHECKED);
    edit->Invalidate();
    EXPECT_EQ(log, (std::vector<C>{C::Text, C::Enabled, C::Visible, C::Rect, C::Check}));
    EXPECT_EQ(invalidated, 1);
    EXPECT_EQ(edit->GetWindowRect(), (Rect{1, 2, 3, 4}));
    // The client rectangle starts at 0, 0 and keeps only the size: 3 - 1 = 2 wide and 4 - 2 = 2
    // high.
    EXPECT_EQ(edit->GetClientRect(), (Rect{0, 0, 2, 2}));

    int clicks = 0, changes = 0;
    top.OnCommandId(5, [&] { ++changes; });
    group->OnCommandId(7, [&] { ++clicks; });
    // The handler is bound to the id alone, so it runs for this edit notification and again for
    // the plain SendCommand below, which makes two.
    edit->NotifyParent(EN_CHANGE);
    nested->NotifyParent(BN_CLICKED);  // reaches the group box, its parent
    // Only the group box has a handler for 7. The top window does not hand the command down, so it
    // reports it as not handled.
    EXPECT_FALSE(top.OnCommand(7, BN_CLICKED));
    top.SendCommand(5);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(clicks, 1);
}

// Notes the id of each tick, so the vector shows both which timers fired and in what order.
struct Ticker : Window {
    std::vector<int> ticks;
    void OnTimer(int id) override { ticks.push_back(id); }
};

DialogTemplate SmallTemplate()
{
    DialogTemplate t;
    t.rect = {0, 0, 100, 50};
    t.controls.push_back({3, ControlKind::Canvas, "", {0, 0, 50, 50}, kStyleNone});
    return t;
}

TEST_F(UiTest, TimersFireStopAndDieWithTheirWindow)
{
    Ticker idle;
    EXPECT_EQ(idle.SetTimer(1, 100), 0);  // no window yet
    Ticker t;
    ASSERT_TRUE(t.CreateWindowFrom(SmallTemplate(), nullptr));
    EXPECT_EQ(t.SetTimer(1, 100), 1);
    EXPECT_EQ(t.SetTimer(2, 50), 2);
    // An id already in use restarts that timer. Together with timer 2 and the canvas's timer 9
    // this makes three running.
    EXPECT_EQ(t.SetTimer(1, 10), 1);  // restarts, stays one timer
    t.GetDlgItem(3)->SetTimer(9, 10);
    EXPECT_EQ(headless::RunningTimers(), 3);
    // One round fires every running timer once, whatever its interval. Timer 9 ticks on the
    // canvas, so the parent notes only 1 and 2.
    headless::FireTimers();
    EXPECT_EQ(t.ticks, (std::vector<int>{1, 2}));
    EXPECT_TRUE(t.KillTimer(2));
    headless::FireTimers();
    EXPECT_EQ(t.ticks, (std::vector<int>{1, 2, 1}));
    EXPECT_TRUE(t.DestroyWindow());  // takes the child's timer too
    EXPECT_EQ(headless::RunningTimers(), 0);
    headless::FireTimers();
    EXPECT_EQ(t.ticks.size(), 3u);

    {
        // Here the window is never destroyed by a call. Its destructor alone has to stop the timer
        // and give up the mouse capture, or the backend would be left pointing at a dead object.
        auto gone = std::make_unique<Ticker>();
        ASSERT_TRUE(gone->CreateWindowFrom(SmallTemplate(), nullptr));
        gone->SetTimer(4, 10);
        gone->SetCapture();
    }
    EXPECT_EQ(headless::RunningTimers(), 0);
    EXPECT_EQ(Window::GetCapture(), nullptr);

    // A handler that kills another timer stops it within the same round.
    struct Killer : Window {
        Ticker* other = nullptr;
        void OnTimer(int) override { other->KillTimer(1); }
    } killer;
    Ticker victim;
    ASSERT_TRUE(killer.CreateWindowFrom(SmallTemplate(), nullptr));
    ASSERT_TRUE(victim.CreateWindowFrom(SmallTemplate(), nullptr));
    killer.other = &victim;
    // The killer's timer is set first and so fires first. The round must check the victim's timer
    // again before firing it and not work from a list made at the start.
    killer.SetTimer(1, 10);
    victim.SetTimer(1, 10);
    headless::FireTimers();
    EXPECT_TRUE(victim.ticks.empty());
    EXPECT_EQ(headless::RunningTimers(), 1);
}

// Moves the origin before drawing, so the recorded rectangle shows whether the shift was applied:
// 0..5 across becomes 10..15.
struct Painter : Window {
    void OnPaint(DC& dc) override
    {
        dc.SetViewportOrg({10, 0});
        dc.Rectangle(Rect{0, 0, 5, 5});
    }
};

// The model draws on the board, and asks whether it holds the mouse, through its Surface.
TEST_F(UiTest, AWindowIsASurface)
{
    Window p;
    ASSERT_TRUE(p.CreateWindowFrom(SmallTemplate(), nullptr));
    Surface& surface = p;
    EXPECT_FALSE(surface.HasCapture());
    p.SetCapture();
    EXPECT_TRUE(surface.HasCapture());
    Window::ReleaseCapture();
    EXPECT_FALSE(surface.HasCapture());
    // Drawing through the Surface reference must land in the recording that belongs to the window
    // itself.
    surface.GetDC()->Rectangle({1, 1, 3, 3});
    ASSERT_EQ(headless::WindowRecording(p).Records().size(), 1u);
    EXPECT_EQ(headless::WindowRecording(p).Records()[0].op, RecordingDC::Op::Rectangle);
}

TEST_F(UiTest, PaintAndWindowDCsRecordPerWindow)
{
    Painter p;
    ASSERT_TRUE(p.CreateWindowFrom(SmallTemplate(), nullptr));
    p.UpdateWindow();  // nothing invalid yet
    EXPECT_TRUE(headless::WindowRecording(p).Records().empty());
    p.Invalidate();
    p.UpdateWindow();
    // The first update has made the window valid again, so this one paints nothing and the record
    // count stays at one.
    p.UpdateWindow();
    ASSERT_EQ(headless::WindowRecording(p).Records().size(), 1u);
    EXPECT_EQ(headless::WindowRecording(p).Records()[0].rect, (Rect{10, 0, 15, 5}));

    // A fresh device context does not inherit the origin set while painting, so the line is
    // recorded at 1, 1 and not at 11, 1. It is added to the same recording, after the painted
    // rectangle.
    auto dc = p.GetDC();
    dc->SetROP2(R2_NOTXORPEN);
    dc->MoveTo({1, 1});
    dc->LineTo({4, 4});
    const auto& recs = headless::WindowRecording(p).Records();
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[1].op, RecordingDC::Op::Line);
    EXPECT_EQ(recs[1].rop2, R2_NOTXORPEN);
    EXPECT_EQ(recs[1].pts, (std::vector<Point>{{1, 1}, {4, 4}}));
    // The horizontal resolution is the window's own width from the template, 100, and not that of
    // the screen.
    EXPECT_EQ(dc->GetDeviceCaps(HORZRES), 100);
    EXPECT_TRUE(headless::WindowRecording(*p.GetDlgItem(3)).Records().empty());
}

TEST_F(UiTest, ScreenAndSystemColours)
{
    EXPECT_EQ(ScreenSize(), (Size{1280, 1024}));
    headless::SetScreenSize({800, 600});
    EXPECT_EQ(ScreenSize(), (Size{800, 600}));
    headless::Reset();
    EXPECT_EQ(ScreenSize(), (Size{1280, 1024}));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
    EXPECT_NE(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT));
}

// A window that can be maximised takes the work area and hears its size, then goes back
// where it was; one that cannot, and a control, are only shown.
TEST_F(UiTest, MaximiseAndRestoreWhereTheTemplateAllowsThem)
{
    // Notes each size it is told, so a repeated or missing OnSize shows up in the vector.
    struct SizedDialog : Dialog {
        std::vector<Size> sizes;
        void OnSize(int cx, int cy) override { sizes.push_back({cx, cy}); }
    };
    headless::SetScreenSize({800, 600});
    for (bool maximizable : {true, false}) {
        SCOPED_TRACE(maximizable);
        DialogTemplate t = TestTemplate();
        t.maximizable = maximizable;
        SizedDialog d;
        ASSERT_TRUE(d.CreateIndirect(t, nullptr));
        EXPECT_EQ(d.CanMaximize(), maximizable);
        d.ShowWindow(SW_MAXIMIZE);
        EXPECT_EQ(d.IsZoomed(), maximizable);
        EXPECT_EQ(d.GetWindowRect(), maximizable ? (Rect{0, 0, 800, 600}) : t.rect);
        d.ShowWindow(SW_MAXIMIZE);  // once maximised, again changes nothing
        // A control does not take the work area even in a dialog that can be maximised; it keeps
        // its place and is merely shown.
        d.GetDlgItem(IDOK)->ShowWindow(SW_MAXIMIZE);
        EXPECT_FALSE(d.GetDlgItem(IDOK)->IsZoomed());
        EXPECT_EQ(d.GetDlgItem(IDOK)->GetWindowRect(), (Rect{210, 160, 290, 180}));
        d.ShowWindow(SW_RESTORE);
        EXPECT_FALSE(d.IsZoomed());
        EXPECT_EQ(d.GetWindowRect(), t.rect);
        EXPECT_TRUE(d.IsWindowVisible());
        // Two entries and no more: the full screen once, since the second maximise adds none, and
        // then the restored 300 by 200, from 340 - 40 and 230 - 30.
        if (maximizable)
            EXPECT_EQ(d.sizes, (std::vector<Size>{Size{800, 600}, Size{300, 200}}));
        else
            EXPECT_TRUE(d.sizes.empty());
        d.DestroyWindow();
    }
    headless::Reset();
}

}  // namespace

// Rows of a list selected each on its own, beside the focused row.
TEST(UiMultiSelect, RowsKeepTheirSelectionAsRowsComeAndGo)
{
    platform::Window list;
    list.SetItems({"a", "b", "c"});
    list.SetSel(1, true);
    list.SetSel(2, true);
    EXPECT_EQ(list.GetSelCount(), 2);
    // The new row pushes the selected "b" and "c" from rows 1 and 2 to rows 2 and 3; the selection
    // belongs to the items and not to the positions.
    list.InsertString(0, "z");
    EXPECT_EQ(list.GetSelItems(), (std::vector<int>{2, 3}));
    // Row 2 is now "b". Its selection goes with it, and "c" moves up from row 3 to row 2 still
    // selected.
    list.DeleteString(2);
    EXPECT_EQ(list.GetSelItems(), (std::vector<int>{2}));
    // Index -1 means all the rows, here z, a and c.
    list.SetSel(-1, true);
    EXPECT_EQ(list.GetSelCount(), 3);
    list.SetItems({"x"});
    EXPECT_EQ(list.GetSelCount(), 0);
    EXPECT_FALSE(list.GetSel(5));
}

namespace {

// Item 2 of the first pop-up is greyed and item 3 of the nested pop-up checked when the
// pop-up opens.
class MenuWindow : public Window {
public:
    // Runs when a pop-up opens and before an item in it is run, so the states set here decide
    // whether the choice goes through. The index is the place of the pop-up in the bar.
    void OnInitMenuPopup(int index) override
    {
        opened.push_back(index);
        EnableMenuItem(2, false);
        CheckMenuItem(3, true);
    }
    bool OnCommand(int id, int) override
    {
        ran.push_back(id);
        return true;
    }
    std::vector<int> opened, ran;
};

}  // namespace

TEST_F(UiTest, AMenuBarKeepsItsItemsStatesAndRunsOnlyEnabledItems)
{
    MenuWindow w;
    w.SetMenu({MenuItem{0, "&A", {MenuItem{1, "One", {}}, MenuItem{2, "Two", {}}}},
               MenuItem{0, "&B", {MenuItem{0, "Sub", {MenuItem{3, "Three", {}}}}}}});
    EXPECT_FALSE(w.FindMenuItem(2)->disabled);
    EXPECT_EQ(w.FindMenuItem(0), nullptr) << "a pop-up is no command item";
    EXPECT_FALSE(w.CheckMenuItem(9, true));
    // Item 2 shows the order: its pop-up opens, is greyed by the handler, and the command does not
    // run. Item 3 lies in a nested pop-up, yet only the index of the bar's pop-up, 1, is reported.
    // The unknown 9 opens nothing.
    const struct {
        int id;
        bool runs;
        int popup;
    } cases[] = {{1, true, 0}, {2, false, 0}, {3, true, 1}, {9, false, -1}};
    for (const auto& c : cases) {
        w.opened.clear();
        w.ran.clear();
        EXPECT_EQ(headless::ChooseMenuItem(w, c.id), c.runs) << c.id;
        EXPECT_EQ(w.opened, c.popup < 0 ? std::vector<int>{} : std::vector<int>{c.popup}) << c.id;
        EXPECT_EQ(w.ran, c.runs ? std::vector<int>{c.id} : std::vector<int>{}) << c.id;
    }
    EXPECT_TRUE(w.FindMenuItem(3)->checked);
    EXPECT_TRUE(w.FindMenuItem(2)->disabled);
    EXPECT_TRUE(w.EnableMenuItem(2, true));
    // This choice succeeds where ChooseMenuItem refused the same item, so it goes by the state
    // just set; opening the pop-up first would have greyed the item again.
    EXPECT_TRUE(w.UserChooseMenuItem(2));
}
