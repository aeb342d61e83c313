// The Qt backend driven headless (QT_QPA_PLATFORM=offscreen): dialogs built from
// templates, the model mirrored both ways, screenshots, rubber bands on a canvas,
// message boxes, the file dialog and property sheets. A robot on a timer plays the
// user from inside the modal loops.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QStyle>
#include <QTreeView>

#include <atomic>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "platform/headless.h"
#include "platform/image.h"
#include "platform/messagebox.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Plays the user: each step runs at a timer tick once the steps before it are
// done; a step that returns false is tried again at the next tick. Steps that
// open a nested modal loop (a click on OK, a message box) must do so through Later.
class Robot {
public:
    using Step = std::function<bool()>;
    // The timer starts at once but ticks only while an event loop runs, so a Robot is built before
    // DoModal and waits for it. Steps hold the test's locals by reference, so those locals must be
    // declared before the Robot and outlive it.
    explicit Robot(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(5);
    }
    bool Finished() const { return m_next >= m_steps.size(); }

private:
    // One tick runs as many steps as will return true in a row, with no events handled between
    // them. A step that depends on queued events must therefore test for their effect and return
    // false until it shows.
    void Tick()
    {
        // A step may call processEvents, which can fire this timer again while the step is still
        // running. Without the flag the same step would be entered a second time, since m_next
        // moves on only after it returns.
        if (m_busy)
            return;
        m_busy = true;
        // A step that blocked in a nested modal loop would keep this loop from returning: m_busy
        // would stay set, and no later step could run to answer that modal loop.
        while (m_next < m_steps.size() && m_steps[m_next]())
            ++m_next;
        m_busy = false;
        if (Finished())
            m_timer.stop();
    }
    std::vector<Step> m_steps;
    // Index of the first step not yet done; when it equals the number of steps the robot has
    // finished.
    size_t m_next = 0;
    bool m_busy = false;
    // Declared last and so destroyed first: no tick can come once the steps are gone.
    QTimer m_timer;
};

// The function runs when the event loop next gets control, after the calling step has returned and
// counts as done. Whatever it captures by reference must still be alive then.
void Later(std::function<void()> f) { QTimer::singleShot(0, qApp, std::move(f)); }

// Ends whatever modal loop still runs if a test goes wrong, so that it fails instead of hanging.
class Watchdog {
public:
    // The rescue ends what closing the modal widget cannot, such as a dialog that refuses its
    // close box or a plain event loop.
    explicit Watchdog(std::function<void()> rescue)
    {
        m_timer.setSingleShot(true);
        // The lambda keeps its own copy of rescue, so it does not depend on the constructor's
        // parameter.
        QObject::connect(&m_timer, &QTimer::timeout, [rescue] {
            ADD_FAILURE() << "the GUI did not finish: ending it";
            // The innermost modal widget goes first, for instance a message box lying over a
            // dialog; the rescue then deals with the loop beneath it.
            if (QWidget* m = QApplication::activeModalWidget())
                m->close();
            rescue();
        });
        // Thirty seconds, counted from construction. A test that ends in time destroys the timer
        // with the Watchdog, so the failure is never added.
        m_timer.start(30000);
    }

private:
    QTimer m_timer;
};

// The backend's widgets carry the control's id in decimal as their object name: kName is found as
// "1001". The result is null when top is null, when no child at any depth has that name, or when
// the child is not a W.
template <class W = QWidget>
W* Find(QWidget* top, int id)
{
    return top ? top->findChild<W*>(QString::number(id)) : nullptr;
}

// Hidden windows are passed over, so a null result also serves to show that a window has gone.
QWidget* TopLevelTitled(const QString& title)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title)
            return w;
    return nullptr;
}

// Sends presses only, with key code 0: an edit inserts the event's text and needs no code.
// sendEvent delivers before it returns, so the effect can be checked on the next line.
void Type(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Goes straight to the widget, whether it has the focus or not. Each call makes two events, a
// press and a release, which the canvas test counts.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

// Counts distinct whole pixel values, so two pixels that differ only in the top byte count as two.
size_t Colours(const Bitmap& b) { return std::set<uint32_t>(b.pixels.begin(), b.pixels.end()).size(); }

// Pixels lie row by row with no padding: in a bitmap 420 wide, (235, 170) is element 170 * 420 +
// 235 = 71635. There is no range check, so x and y must lie inside the bitmap.
uint32_t Px(const Bitmap& b, int x, int y) { return b.pixels[size_t(y) * size_t(b.width) + size_t(x)]; }

// The ids run on from 1000 to 1007 in this order.
enum Ids { kLabel = 1000, kName, kBold, kStyle, kRadioA, kRadioB, kList, kPreview };

// Rectangles are left, top, right, bottom. The tests rely on these numbers: the screenshot must be
// 420 by 240, and the sampled pixels are chosen from the preview's {170, 140, 300, 200}. Radio B
// has no kStyleGroup and so belongs to the group that A opens.
DialogTemplate SmokeTemplate()
{
    DialogTemplate t;
    t.caption = "Smoke";
    t.rect = {0, 0, 420, 240};
    t.controls = {
        {kLabel, ControlKind::Static, "&Name:", {10, 12, 70, 28}},
        {kName, ControlKind::Edit, "", {80, 8, 300, 30}},
        {kBold, ControlKind::CheckBox, "Bold", {10, 40, 150, 60}},
        {kStyle, ControlKind::DropList, "", {10, 70, 150, 170}, kStyleOwnerDraw},
        {kRadioA, ControlKind::RadioButton, "A", {10, 110, 80, 130}, kStyleGroup},
        {kRadioB, ControlKind::RadioButton, "B", {80, 110, 150, 130}},
        {kList, ControlKind::ListBox, "", {170, 40, 300, 130}},
        {kPreview, ControlKind::Frame, "", {170, 140, 300, 200}},
        {IDOK, ControlKind::DefButton, "OK", {320, 8, 410, 32}},
        {IDCANCEL, ControlKind::Button, "Cancel", {320, 40, 410, 64}},
    };
    return t;
}

class SmokeDialog : public Dialog {
public:
    // The number is looked up among the registered templates, so the dialog works only after the
    // fixture's SetUp has added template 100.
    SmokeDialog() : Dialog(100, nullptr) {}
    std::string m_name;
    // m_styleIndex and m_radio count from 0: an m_radio of 1 is the second button of the group, B.
    int m_bold = 0, m_styleIndex = 0, m_radio = 0;
    std::vector<std::pair<int, int>> m_notes;  // (id, code) of every command
    std::set<int> m_drawnItems;                // control ids owner-drawn

    bool OnInitDialog() override
    {
        // The strings go in before the base class's initialisation, so that an index selected
        // there already has its item.
        for (const char* s : {"Solid", "Dashed", "Dotted"})
            GetDlgItem(kStyle)->AddString(s);
        for (const char* s : {"Alpha", "Beta"})
            GetDlgItem(kList)->AddString(s);
        return Dialog::OnInitDialog();
    }
    // One function names the pairs of control and member for the exchange. After OK the members
    // hold what the controls last showed, which the first test checks once DoModal has returned.
    // The radio group is named by its first button alone.
    void DoDataExchange(DataExchange& dx) override
    {
        DDX_Text(dx, kName, m_name);
        DDX_Check(dx, kBold, m_bold);
        DDX_CBIndex(dx, kStyle, m_styleIndex);
        DDX_Radio(dx, kRadioA, m_radio);
    }
    bool OnCommand(int id, int code) override
    {
        // Noted before the base class acts on it, so that a command which ends the dialog is
        // recorded too.
        m_notes.emplace_back(id, code);
        return Dialog::OnCommand(id, code);
    }
    // The preview: the frame's rectangle painted by the dialog shows through the frame.
    void OnPaint(DC& dc) override { dc.FillRect(GetDlgItem(kPreview)->GetWindowRect(), RGB(255, 0, 0)); }
    void OnDrawItem(DrawItem& item) override
    {
        // The set shows which controls asked their parent to draw; in this template only the
        // kStyle combo has the owner-draw style.
        m_drawnItems.insert(item.ctlId);
        item.dc->FillRect(item.rcItem, RGB(0, 0, 255));
    }
    // True once the command has come at least one time. The notes are never cleared, so this tells
    // nothing of how often or when.
    bool Noted(int id, int code) const
    {
        return std::find(m_notes.begin(), m_notes.end(), std::make_pair(id, code)) != m_notes.end();
    }
};

// Each test gets the Qt backend and a freshly registered set of templates, and hands over to the
// headless backend when it ends.
class QtSmokeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Static because QApplication keeps referring to argc and argv for as long as it lives,
        // which is longer than one SetUp call.
        static int argc = 1;
        static char arg0[] = "platform_tests";
        static char* argv[] = {arg0, nullptr};
        // The last argument 0 leaves a value already in the environment alone, so the tests can be
        // run on a visible platform. It must come before the application object is made, as Qt
        // chooses its platform there.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        qt::Install(argc, argv);
        auto module = std::make_unique<ResourceModule>("qt_smoke_res");
        module->AddDialog(100, SmokeTemplate());
        // The panel the file dialogs ask for by number 487: PreviewFileDialog paints over the
        // frame 1411, and a test clicks the check box 3000.
        DialogTemplate child;
        child.child = true;
        child.rect = {0, 0, 160, 190};
        child.controls = {{1411, ControlKind::Frame, "", {0, 0, 150, 150}},
                          {3000, ControlKind::CheckBox, "Older version", {0, 160, 150, 180}}};
        module->AddDialog(487, child);
        // Pages for the property sheet; the caption is what the sheet writes on the page's tab.
        DialogTemplate page1{"General", {0, 0, 200, 100}, {{10, ControlKind::Edit, "", {10, 10, 150, 32}}}};
        DialogTemplate page2{
            "Extra", {0, 0, 200, 100}, {{20, ControlKind::CheckBox, "More", {10, 10, 150, 30}}}};
        module->AddDialog(201, page1);
        module->AddDialog(202, page2);
        // A copy of the template behind number 100 that differs only in the maximise box, so the
        // two dialogs of the maximising test differ in nothing else.
        DialogTemplate zoomable = SmokeTemplate();
        zoomable.maximizable = true;
        module->AddDialog(103, zoomable);
        SetAppResourceModule(RegisterResourceModule(std::move(module)));
    }
    void TearDown() override
    {
        // Events still queued are handled while the Qt backend is in place, before the headless
        // one takes over.
        PumpMessages();
        headless::Install();
    }
    // Must stay above m_dir: members are initialised in the order of their declaration, and m_dir
    // asks m_env for its folder.
    platform::testing::TestEnv m_env{"velmora-qt-smoke"};
    fs::path m_dir = m_env.Home();
};

TEST_F(QtSmokeTest, ModalDialogMirrorsTheModelBothWaysAndEndsWithOk)
{
    SmokeDialog dlg;
    QWidget* top = nullptr;
    const std::string png = (m_dir / "smoke.png").string();
    Robot robot({
        [&] {
            // DoModal has not run when the robot is built, so top is filled in here, and the step
            // repeats until the window is up with its controls. The later steps use top without
            // asking again.
            top = QApplication::activeModalWidget();
            return top && Find(top, kName) && top->isVisible();
        },
        [&] {
            // The model's changes show in the widgets.
            dlg.SetDlgItemText(kName, "Velmora");
            dlg.CheckDlgButton(kBold, BST_CHECKED);
            dlg.GetDlgItem(kStyle)->SetCurSel(1);
            dlg.GetDlgItem(kList)->AddString("Gamma");
            dlg.CheckDlgButton(kRadioA, BST_CHECKED);
            EXPECT_EQ(Find<QLineEdit>(top, kName)->text(), "Velmora");
            EXPECT_TRUE(Find<QCheckBox>(top, kBold)->isChecked());
            EXPECT_EQ(Find<QComboBox>(top, kStyle)->currentIndex(), 1);
            // Alpha and Beta come from OnInitDialog, Gamma from the line above.
            EXPECT_EQ(Find<QListWidget>(top, kList)->count(), 3);
            EXPECT_TRUE(Find<QRadioButton>(top, kRadioA)->isChecked());
            EXPECT_EQ(top->windowTitle(), "Smoke");
            return true;
        },
        [&] {
            // The user's input reaches the model, and the parent hears of it.
            Type(Find(top, kName), " CAD");
            // setText leaves the cursor at the end of the edit, so the typed characters follow
            // "Velmora".
            EXPECT_EQ(dlg.GetDlgItemText(kName), "Velmora CAD");
            EXPECT_TRUE(dlg.Noted(kName, EN_CHANGE));
            // A limited edit takes no more than its limit from the keyboard.
            dlg.GetDlgItem(kName)->LimitText(12);
            // "Velmora CAD" has 11 characters: the first "!" is the twelfth and fits, the second
            // would be the thirteenth and is dropped.
            Type(Find(top, kName), "!!");
            EXPECT_EQ(dlg.GetDlgItemText(kName), "Velmora CAD!");
            dlg.GetDlgItem(kName)->LimitText(0);
            // Back to the text that the data exchange must deliver after OK.
            dlg.SetDlgItemText(kName, "Velmora CAD");
            // Clicked twice in all, checked to unchecked and back again, so m_bold must come out
            // checked at the end.
            Find<QCheckBox>(top, kBold)->click();
            EXPECT_EQ(dlg.IsDlgButtonChecked(kBold), BST_UNCHECKED);
            Find<QCheckBox>(top, kBold)->click();
            EXPECT_TRUE(dlg.Noted(kBold, BN_CLICKED));
            Find<QRadioButton>(top, kRadioB)->click();
            EXPECT_EQ(dlg.IsDlgButtonChecked(kRadioA), BST_UNCHECKED);
            EXPECT_EQ(dlg.IsDlgButtonChecked(kRadioB), BST_CHECKED);
            EXPECT_FALSE(Find<QRadioButton>(top, kRadioA)->isChecked());
            // One step down from index 1, which the program set before, gives index 2, the last of
            // the three strings.
            Key(Find(top, kStyle), Qt::Key_Down);
            EXPECT_EQ(dlg.GetDlgItem(kStyle)->GetCurSel(), 2);
            EXPECT_EQ(dlg.GetDlgItem(kStyle)->GetWindowText(), "Dotted");
            EXPECT_TRUE(dlg.Noted(kStyle, CBN_SELCHANGE));
            // Row 2 is Gamma, the item added while the dialog was open.
            Find<QListWidget>(top, kList)->setCurrentRow(2);
            EXPECT_EQ(dlg.GetDlgItem(kList)->GetCurSel(), 2);
            EXPECT_TRUE(dlg.Noted(kList, LBN_SELCHANGE));
            // Disabling and hiding follow the model too.
            dlg.GetDlgItem(kList)->EnableWindow(false);
            EXPECT_FALSE(Find(top, kList)->isEnabled());
            dlg.GetDlgItem(kList)->EnableWindow(true);
            return true;
        },
        [&] {
            // Scrolling a list: the user's scroll reaches the model's top row, the model's
            // top row scrolls the widget.
            std::vector<std::string> rows;
            // Forty rows cannot fit in a list 90 pixels high, so the scroll bar gets a range to
            // move in.
            for (int i = 0; i < 40; ++i)
                rows.push_back("Row " + std::to_string(i));
            dlg.GetDlgItem(kList)->SetItems(rows);
            return true;
        },
        [&] {
            QScrollBar* bar = Find<QListWidget>(top, kList)->verticalScrollBar();
            if (bar->maximum() < 10)
                return false;  // the list lays its rows out first
            // The bar counts in rows here: a value of 10 puts row 10 at the top.
            bar->setValue(10);
            EXPECT_EQ(dlg.GetDlgItem(kList)->GetTopIndex(), 10);
            EXPECT_TRUE(dlg.Noted(kList, LBN_SCROLL));
            dlg.GetDlgItem(kList)->SetTopIndex(5);
            EXPECT_EQ(bar->value(), 5);
            return true;
        },
        [&] {
            // The program's row height is the widget's.
            dlg.GetDlgItem(kList)->SetItemHeight(22);
            QListWidget* list = Find<QListWidget>(top, kList);
            EXPECT_EQ(list->visualItemRect(list->item(1)).height(), 22);
            // The distance between two neighbouring rows is checked as well as the height, so a
            // gap between rows would show.
            EXPECT_EQ(list->visualItemRect(list->item(1)).top() - list->visualItemRect(list->item(0)).top(),
                      22);
            return true;
        },
        [&] {
            // A screenshot: the dialog's size, not blank, the preview painted through the frame.
            std::optional<Bitmap> shot = qt::GrabWindow(dlg);
            // The ASSERT_ macros return without a value and cannot stand in a step that returns
            // bool. The step instead tests the result itself and returns true, so that the robot
            // goes on to press OK and the dialog still ends.
            EXPECT_TRUE(shot);
            if (!shot)
                return true;
            EXPECT_EQ(shot->width, 420);
            EXPECT_EQ(shot->height, 240);
            // A blank picture would hold a single colour.
            EXPECT_GT(Colours(*shot), 10u);
            // The centre of the frame: (170 + 300) / 2 = 235 and (140 + 200) / 2 = 170. The mask
            // drops the top byte and leaves the colour as red, green, blue.
            EXPECT_EQ(Px(*shot, 235, 170) & 0xFFFFFF, 0xFF0000u) << "the preview shows inside the frame";
            EXPECT_TRUE(dlg.m_drawnItems.count(kStyle)) << "the owner-drawn combo asked its parent";
            EXPECT_TRUE(qt::SaveWindowPng(dlg, png));
            // A DC on a control draws on the dialog's surface, clipped to the control.
            {
                std::unique_ptr<DC> dc = dlg.GetDlgItem(kPreview)->GetDC();
                // The rectangle covers the whole dialog whichever way the origin lies, so only
                // clipping can keep the green inside the frame. The block ends the DC's life
                // before the next screenshot.
                dc->FillRect({-500, -500, 500, 500}, RGB(0, 255, 0));
            }
            shot = qt::GrabWindow(dlg);
            EXPECT_EQ(Px(*shot, 235, 170) & 0xFFFFFF, 0x00FF00u);
            // Twenty pixels below the frame's bottom edge at 200; the next point is ten pixels
            // left of its left edge at 170.
            EXPECT_NE(Px(*shot, 235, 220) & 0xFFFFFF, 0x00FF00u);
            EXPECT_NE(Px(*shot, 160, 170) & 0xFFFFFF, 0x00FF00u);
            return true;
        },
        [&] {
            // The click ends the modal loop, so it waits until this last step counts as done;
            // otherwise Finished could not be relied on after DoModal.
            Later([&] { Find<QPushButton>(top, IDOK)->click(); });
            return true;
        },
    });
    // -2 is neither IDOK nor IDCANCEL, so a dialog ended by the watchdog also fails the check on
    // DoModal's result.
    Watchdog dog([&] { dlg.EndDialog(-2); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(robot.Finished());
    // The members were not touched by the steps; their values can only have come through
    // DoDataExchange. Index 2 is "Dotted" and radio 1 is B.
    EXPECT_EQ(dlg.m_name, "Velmora CAD");
    EXPECT_EQ(dlg.m_bold, BST_CHECKED);
    EXPECT_EQ(dlg.m_styleIndex, 2);
    EXPECT_EQ(dlg.m_radio, 1);
    // Read back from disk once the dialog has gone. It is an ASSERT because the next lines look
    // into the bitmap.
    std::optional<Bitmap> file = LoadImageFile(png);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->width, 420);
    EXPECT_EQ(file->height, 240);
}

TEST_F(QtSmokeTest, KeysAndClosingAnswerAsTheOriginalDialogs)
{
    struct Case {
        const char* name;
        std::function<void(QWidget*)> act;
        int result;
    };
    // Enter is sent to the name edit and not to the window: it has to find its way from a
    // focusable child to the default button.
    const std::vector<Case> cases = {
        {"closing the window", [](QWidget* w) { w->close(); }, IDCANCEL},
        {"Escape", [](QWidget* w) { Key(w, Qt::Key_Escape); }, IDCANCEL},
        {"Enter presses the default button", [](QWidget* w) { Key(Find(w, kName), Qt::Key_Return); }, IDOK},
        {"Cancel", [](QWidget* w) { Find<QPushButton>(w, IDCANCEL)->click(); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        // Dialog, robot and watchdog are made anew for each case, so no timer or state of one case
        // reaches the next.
        SmokeDialog dlg;
        Robot robot({
            [&] {
                QWidget* top = QApplication::activeModalWidget();
                if (!top || !top->isVisible())
                    return false;
                // The action is copied into the lambda, which runs after this step has returned.
                Later([top, act = c.act] { act(top); });
                return true;
            },
        });
        Watchdog dog([&] { dlg.EndDialog(-2); });
        EXPECT_EQ(dlg.DoModal(), c.result) << c.name;
        // The dialog object outlives its window: after DoModal the model must know that the window
        // is gone.
        EXPECT_FALSE(dlg.IsWindow());
    }
}

// A dialog may refuse its close box (OnClose); Cancel still closes it.
TEST_F(QtSmokeTest, ADialogThatIgnoresItsCloseBoxStaysOpenUntilCancel)
{
    // The override does not call the base class, so a click on the close box is counted and goes
    // no further.
    struct CStubbornDialog : SmokeDialog {
        int closes = 0;
        void OnClose() override { ++closes; }
    } dlg;
    bool openAfterClose = false;
    Robot robot({
        [&] {
            QWidget* top = QApplication::activeModalWidget();
            if (!top || !top->isVisible())
                return false;
            Later([top] { top->close(); });
            return true;
        },
        [&] {
            // The close is only queued by the step before, and this step can run in the same tick;
            // it waits until OnClose has been called.
            if (dlg.closes == 0)
                return false;
            QWidget* top = QApplication::activeModalWidget();
            // Taken while the loop still runs, because after DoModal the window is gone either
            // way. Both sides are asked: Qt's widget must be visible and the model must still have
            // its window.
            openAfterClose = top && top->isVisible() && dlg.IsWindow();
            if (top)
                Later([top] { Find<QPushButton>(top, IDCANCEL)->click(); });
            return true;
        },
    });
    Watchdog dog([&] { dlg.EndDialog(-2); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(robot.Finished());
    // Exactly one: Cancel ends the dialog without passing through OnClose.
    EXPECT_EQ(dlg.closes, 1);
    EXPECT_TRUE(openAfterClose);
}

// Maximised and restored from its title bar or by the program, a dialog's window and its
// model agree on its state and size; one without a maximise box keeps its template's size.
TEST_F(QtSmokeTest, ADialogMaximisesAndRestoresBothWays)
{
    // Keeps every size reported to OnSize in order, so that the test can check both that the
    // maximised size came and that the restored one came last.
    struct CZoomDialog : Dialog {
        CZoomDialog() : Dialog(103, nullptr) {}
        std::vector<Size> sizes;
        void OnSize(int cx, int cy) override { sizes.push_back({cx, cy}); }
    } dlg;
    Size restored, maximised;
    bool plainRefused = false;
    Robot robot({
        [&] {
            QWidget* top = QApplication::activeModalWidget();
            if (!top || !top->isVisible())
                return false;
            // Measured once the window is shown, as the size that both ways of restoring must come
            // back to.
            restored = {dlg.GetWindowRect().Width(), dlg.GetWindowRect().Height()};
            EXPECT_TRUE(qt::PressMaximizeButton(dlg, true));
            EXPECT_TRUE(dlg.IsZoomed());
            maximised = {dlg.GetWindowRect().Width(), dlg.GetWindowRect().Height()};
            EXPECT_EQ(maximised, (Size{top->width(), top->height()}));
            EXPECT_TRUE(qt::PressMaximizeButton(dlg, false));
            EXPECT_FALSE(dlg.IsZoomed());
            EXPECT_FALSE(top->isMaximized());
            // The program maximises it: the window follows.
            dlg.ShowWindow(SW_MAXIMIZE);
            // Lets the window's change of state arrive before it is checked. The robot's own timer
            // may fire in here as well, which its busy flag absorbs.
            QApplication::processEvents();
            EXPECT_TRUE(top->isMaximized());
            dlg.ShowWindow(SW_RESTORE);
            QApplication::processEvents();
            EXPECT_FALSE(top->isMaximized());
            EXPECT_EQ(dlg.GetWindowRect().Width(), restored.cx);
            EXPECT_EQ(dlg.GetWindowRect().Height(), restored.cy);
            Later([&dlg] { dlg.SendCommand(IDCANCEL); });
            return true;
        },
    });
    Watchdog dog([&] { dlg.EndDialog(-2); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(robot.Finished());
    // Guards the other checks: if maximising changed nothing, the two sizes would be equal and the
    // comparisons would hold without proving anything.
    EXPECT_GT(maximised.cy, restored.cy);
    ASSERT_FALSE(dlg.sizes.empty());
    EXPECT_NE(std::find(dlg.sizes.begin(), dlg.sizes.end(), maximised), dlg.sizes.end());
    EXPECT_EQ(dlg.sizes.back(), restored);

    // The counterpart, from template 100, which does not ask for a maximise box: the press must
    // report failure and the model must stay unzoomed.
    SmokeDialog plain;
    Robot second({
        [&] {
            QWidget* top = QApplication::activeModalWidget();
            if (!top || !top->isVisible())
                return false;
            plainRefused = !qt::PressMaximizeButton(plain, true) && !plain.IsZoomed();
            Later([&plain] { plain.SendCommand(IDCANCEL); });
            return true;
        },
    });
    Watchdog dog2([&] { plain.EndDialog(-2); });
    plain.DoModal();
    EXPECT_TRUE(plainRefused);
}

// A bare window that records what reaches it, for the tests to compare with what they sent.
class Canvas : public Window {
public:
    int m_paints = 0;
    std::vector<MouseEvent> m_mice;
    std::vector<KeyEvent> m_keys;
    std::vector<int> m_ticks;
    std::function<void()> m_onTick;
    // Draws the same picture at every call. The rubber band test compares whole screenshots and
    // depends on this if a repaint falls between them.
    void OnPaint(DC& dc) override
    {
        ++m_paints;
        dc.SelectPen(Pen{PS_SOLID, 3, RGB(0, 120, 200)});
        dc.Line({0, 0}, {300, 200});
        dc.SelectBrush(Brush{BS_HATCHED, RGB(200, 0, 0), HS_DIAGCROSS});
        dc.Ellipse({100, 20, 220, 120});
    }
    void OnMouse(const MouseEvent& e) override { m_mice.push_back(e); }
    void OnKey(const KeyEvent& e) override { m_keys.push_back(e); }
    void OnTimer(int id) override
    {
        // Recorded before the callback runs, so that the callback's count includes the present
        // tick.
        m_ticks.push_back(id);
        // Most tests set no callback, and calling an empty std::function throws.
        if (m_onTick)
            m_onTick();
    }
};

// A key pressed as a person presses it reaches the window with its own code and the
// character it types: the keypad's operators and point, and the main keys' point and slash.
TEST_F(QtSmokeTest, ThePunctuationKeysArriveWithTheirCharacters)
{
    Canvas canvas;
    ASSERT_TRUE(canvas.CreateWindowFrom(DialogTemplate{"Keys", {40, 40, 340, 240}, {}, false}, nullptr));
    PumpMessages();
    struct Case {
        int vk;
        const char* text;
    };
    // Some characters come under two codes, as "-" under both 0x6D and 0xBD. The text alone would
    // not show a mix-up, so code and text are both compared.
    const Case cases[] = {{0x6A, "*"}, {0x6B, "+"}, {0x6D, "-"}, {0x6E, "."},
                          {0x6F, "/"}, {0xBD, "-"}, {0xBE, "."}, {0xBF, "/"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        // Drops the events of the key before, its release included, so that element 0 is this
        // key's press.
        canvas.m_keys.clear();
        ASSERT_TRUE(qt::PressKey(canvas, c.vk));
        ASSERT_FALSE(canvas.m_keys.empty());
        EXPECT_TRUE(canvas.m_keys[0].down);
        EXPECT_EQ(canvas.m_keys[0].vk, c.vk);
        EXPECT_EQ(canvas.m_keys[0].text, c.text);
    }
    canvas.DestroyWindow();
}

TEST_F(QtSmokeTest, CanvasRubberBandDrawnTwiceLeavesNoTrace)
{
    Canvas canvas;
    ASSERT_TRUE(canvas.CreateWindowFrom(DialogTemplate{"Canvas", {40, 40, 340, 240}, {}, false}, nullptr));
    PumpMessages();
    // The reference picture: the screenshots after the first and second band are compared with it
    // pixel for pixel.
    const std::optional<Bitmap> before = qt::GrabWindow(canvas);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->width, 300);
    EXPECT_EQ(before->height, 200);
    EXPECT_GE(canvas.m_paints, 1);
    EXPECT_GT(Colours(*before), 2u);

    // R2_NOTXORPEN sets each bit to NOT (screen XOR pen). With a black pen, all zeros, that flips
    // the screen: a 1 becomes 0, and the next time 1 again. It cancels out only if both calls draw
    // exactly the same pixels, dots of the pen included. The null brush leaves the inside of the
    // rectangle alone.
    auto band = [&] {
        std::unique_ptr<DC> dc = canvas.GetDC();
        dc->SetROP2(R2_NOTXORPEN);
        dc->SelectBrush(Brush{BS_NULL});
        dc->SelectPen(Pen{PS_DOT, 1, RGB(0, 0, 0)});
        dc->Rectangle({20, 30, 180, 150});
        dc->MoveTo({5, 190});
        dc->LineTo({290, 10});
        dc->LineTo({250, 190});
    };
    band();
    PumpMessages();
    const std::optional<Bitmap> shown = qt::GrabWindow(canvas);
    ASSERT_TRUE(shown);
    EXPECT_NE(shown->pixels, before->pixels) << "the band shows";
    band();
    PumpMessages();
    const std::optional<Bitmap> after = qt::GrabWindow(canvas);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->pixels, before->pixels) << "the second band erases the first";

    // Invalidating repaints through OnPaint.
    const int paints = canvas.m_paints;
    canvas.Invalidate();
    // Carries out the paint before it returns, so the count can be compared without pumping
    // events.
    canvas.UpdateWindow();
    EXPECT_GT(canvas.m_paints, paints);
    // So does an area reaching far past the window on every side (a piece laid out millions
    // of pixels off): its width is more than an int holds.
    const int painted = canvas.m_paints;
    // Each coordinate fits, as 2^30 + 11 = 1073741835, but the width is twice that, 2147483670,
    // and the largest 32-bit int is 2147483647.
    const Rect far{-(1 << 30) - 11, -(1 << 30) - 11, (1 << 30) + 11, (1 << 30) + 11};
    canvas.InvalidateRect(&far, false);
    canvas.UpdateWindow();
    EXPECT_GT(canvas.m_paints, painted);

    // Mouse and keys arrive in client coordinates with the MK_ flags.
    QWidget* w = TopLevelTitled("Canvas");
    ASSERT_NE(w, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 40), w->mapToGlobal(QPointF(30, 40)),
                      Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(w, &press);
    // Exactly one event, so the index below is the press just sent and nothing came before it.
    ASSERT_EQ(canvas.m_mice.size(), 1u);
    EXPECT_EQ(canvas.m_mice[0].kind, MouseEvent::LDown);
    EXPECT_EQ(canvas.m_mice[0].pt, (Point{30, 40}));
    EXPECT_EQ(canvas.m_mice[0].flags, MK_LBUTTON | MK_SHIFT);
    Key(w, Qt::Key_A, Qt::NoModifier, "a");
    // Key sends a press and a release: element 0 is the press, element 1 the release.
    ASSERT_EQ(canvas.m_keys.size(), 2u);
    EXPECT_EQ(canvas.m_keys[0].vk, 'A');
    EXPECT_TRUE(canvas.m_keys[0].down);
    EXPECT_EQ(canvas.m_keys[0].text, "a");
    EXPECT_FALSE(canvas.m_keys[1].down);

    // Timers tick until killed.
    QEventLoop loop;
    // Quitting from inside the second tick ends the loop before a third is due, which is why the
    // list can be compared with exactly two entries.
    canvas.m_onTick = [&] {
        if (canvas.m_ticks.size() == 2)
            loop.quit();
    };
    canvas.SetTimer(7, 10);
    // There is no modal widget here to close; quitting the loop is the whole rescue.
    Watchdog dog([&] { loop.quit(); });
    loop.exec();
    EXPECT_EQ(canvas.m_ticks, (std::vector<int>{7, 7}));
    // The callback holds the loop by reference, so the timer has to stop before the loop goes out
    // of scope.
    EXPECT_TRUE(canvas.KillTimer(7));

    // The user's resize reaches the model.
    w->resize(260, 180);
    PumpMessages();
    EXPECT_EQ(canvas.GetClientRect(), (Rect{0, 0, 260, 180}));
    EXPECT_TRUE(canvas.DestroyWindow());
    // The window is then looked up afresh by its title, since w may no longer point to a living
    // widget.
    PumpMessages();
    EXPECT_EQ(TopLevelTitled("Canvas"), nullptr);
}

TEST_F(QtSmokeTest, MessageBoxesAnswerWithTheButtonPressed)
{
    struct Case {
        unsigned type;
        std::function<void(QMessageBox*)> act;
        int answer;
    };
    // Makes an action for the table. The button is captured by value, because the parameter is
    // gone by the time the action runs.
    auto press = [](QMessageBox::StandardButton b) { return [b](QMessageBox* m) { m->button(b)->click(); }; };
    // Three rows answer without a click on a button: Enter takes the default, which MB_DEFBUTTON2
    // moves from OK to Cancel; Escape means Cancel where there is one; and closing a box that has
    // only OK can answer nothing but IDOK.
    const std::vector<Case> cases = {
        {MB_YESNO | MB_ICONQUESTION, press(QMessageBox::No), IDNO},
        {MB_YESNOCANCEL, press(QMessageBox::Yes), IDYES},
        {MB_OKCANCEL | MB_DEFBUTTON2, [](QMessageBox* m) { Key(m, Qt::Key_Return); }, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_ICONSTOP, press(QMessageBox::Ignore), IDIGNORE},
        {MB_YESNOCANCEL, [](QMessageBox* m) { Key(m, Qt::Key_Escape); }, IDCANCEL},
        {MB_OK, [](QMessageBox* m) { m->close(); }, IDOK},
    };
    for (const Case& c : cases) {
        std::string seen;
        Robot robot({
            [&] {
                auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!m || !m->isVisible())
                    return false;
                // Copied while the box is open, for the comparison after the call has returned.
                seen = m->text().toStdString();
                Later([m, act = c.act] { act(m); });
                return true;
            },
        });
        // Nothing more to rescue: closing the active box is enough to make the call return.
        Watchdog dog([] {});
        EXPECT_EQ(MessageBox(nullptr, "Replace the file?", "Velmora", c.type), c.answer) << c.type;
        EXPECT_EQ(seen, "Replace the file?");
    }
}

TEST_F(QtSmokeTest, AWorkersMessageBoxShowsOnTheGuiThreadAndAnswersTheWorker)
{
    std::thread::id shownOn;
    Robot robot({
        [&] {
            auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!m || !m->isVisible())
                return false;
            shownOn = std::this_thread::get_id();
            Later([m] { m->button(QMessageBox::No)->click(); });
            return true;
        },
    });
    Watchdog dog([] {});
    // Written by the worker and polled by the GUI thread, hence atomic. 0 stands for no answer
    // yet, which works because the answer awaited, IDNO, is not 0.
    std::atomic<int> answer{0};
    std::thread worker([&] { answer = ShowMessage("Send the file again?", "Velmora", MB_YESNO); });
    // The GUI thread goes on with its events while the worker waits for the answer.
    while (answer == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Joining before the loop above would be a deadlock: the worker waits for a box that only this
    // thread can show.
    worker.join();
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(shownOn, std::this_thread::get_id());
}

class PreviewFileDialog : public FileDialog {
public:
    using FileDialog::FileDialog;
    int m_changes = 0;
    void OnFileNameChange() override { ++m_changes; }
    bool OnInitDialog() override
    {
        // Set while the dialog initialises; the robot then expects this name in Qt's own field.
        SetControlText(kFileNameField, "b.txt");
        return FileDialog::OnInitDialog();
    }
    void OnPaint(DC& dc) override
    {
        // Frame 1411 comes from the child template 487, so a dialog opened without that template
        // has nothing to paint on.
        if (Window* frame = GetDlgItem(1411))
            dc.FillRect(frame->GetWindowRect(), RGB(255, 0, 0));
    }
};

TEST_F(QtSmokeTest, FileDialogAsksTheModelAndStaysOpenWhenRefused)
{
    for (const char* name : {"a.txt", "b.txt", "c.dat"})
        std::ofstream(m_dir / name) << "x";
    // The filter string is made of pairs, a description and a pattern, parted by "|" and closed by
    // "||".
    PreviewFileDialog fd(true, "txt", nullptr, OFN_FILEMUSTEXIST | OFN_ENABLETEMPLATE | OFN_EXPLORER,
                         "Text files (*.txt)|*.txt|All files|*.*||", nullptr);
    fd.m_ofn.initialDir = m_dir.string();
    fd.m_ofn.childTemplate = 487;
    QFileDialog* qfd = nullptr;
    QLineEdit* field = nullptr;
    Robot robot({
        [&] {
            qfd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!qfd || !qfd->isVisible())
                return false;
            // This is the object name Qt itself gives the field in its own, non-native file
            // dialog.
            field = qfd->findChild<QLineEdit*>("fileNameEdit");
            EXPECT_NE(field, nullptr);
            if (!field)
                return false;
            EXPECT_EQ(field->text(), "b.txt") << "the model's name shows in the field";
            // The first description already carries its pattern and is not given it twice; the
            // second gets one, with "*.*" turned into Qt's "*".
            EXPECT_EQ(qfd->nameFilters(), (QStringList{"Text files (*.txt)", "All files (*)"}));
            // Compares the folders themselves and not their spelling, so a symbolic link in the
            // path does no harm.
            EXPECT_TRUE(fs::equivalent(qfd->directory().absolutePath().toStdString(), m_dir));
            // The child template's controls sit beside the list and work.
            auto* older = Find<QCheckBox>(qfd, 3000);
            EXPECT_NE(older, nullptr);
            if (older)
                older->click();
            EXPECT_EQ(fd.IsDlgButtonChecked(3000), BST_CHECKED);
            std::optional<Bitmap> shot = qt::GrabWindow(fd);
            // The frame covers 150 by 150, or 22500 pixels. The threshold of 1000 leaves room for
            // its border and for whatever part does not show.
            EXPECT_TRUE(shot && std::count_if(shot->pixels.begin(), shot->pixels.end(),
                                              [](uint32_t p) { return (p & 0xFFFFFF) == 0xFF0000; }) > 1000)
                << "the dialog's painting shows in the preview frame";
            // A name the model refuses (the file must exist).
            field->setText("missing.txt");
            // Queued because the refusal opens a message box, whose loop must not run inside this
            // step. QFileDialog declares accept protected, so it is called by name.
            QMetaObject::invokeMethod(qfd, "accept", Qt::QueuedConnection);
            return true;
        },
        [&] {
            auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!m || !m->isVisible())
                return false;
            EXPECT_NE(m->text().indexOf("missing.txt"), -1);
            Later([m] { m->button(QMessageBox::Ok)->click(); });
            return true;
        },
        [&] {
            // The message box has only been asked to close; the step waits until the file dialog
            // is the active modal widget again.
            if (QApplication::activeModalWidget() != qfd)
                return false;
            EXPECT_TRUE(qfd->isVisible()) << "refused: the dialog stays";
            EXPECT_FALSE(fd.ModalEnded());
            // As a user would: in the active window with the focus in the field
            // (Qt's dialog keeps older list selections for a field without focus).
            qfd->activateWindow();
            field->setFocus();
            return true;
        },
        [&] {
            // The focus arrives through events, so this is a step of its own that waits for it
            // before the second name is entered.
            if (!field->hasFocus())
                return false;
            field->setText("a.txt");
            QMetaObject::invokeMethod(qfd, "accept", Qt::QueuedConnection);
            return true;
        },
    });
    Watchdog dog([&] { fd.EndDialog(-2); });
    EXPECT_EQ(fd.DoModal(), IDOK);
    EXPECT_TRUE(robot.Finished());
    EXPECT_TRUE(fs::equivalent(fd.GetPathName(), m_dir / "a.txt"));
}

// Beside a child template's panel the details list shows each file's size, kind and date
// whole (Qt's own column widths cut them to "10....KiB" and "2 Jan 2...8:09:28").
TEST_F(QtSmokeTest, FileDialogDetailsShowSizeKindAndDateWhole)
{
    for (const char* name : {"a-rather-long-pattern-name.txt", "b.txt", "c.dat"})
        std::ofstream(m_dir / name) << std::string(12345, 'x');
    PreviewFileDialog fd(true, "txt", nullptr, OFN_FILEMUSTEXIST | OFN_ENABLETEMPLATE | OFN_EXPLORER,
                         "All files|*.*||", nullptr);
    fd.m_ofn.initialDir = m_dir.string();
    fd.m_ofn.childTemplate = 487;
    // The misfits are gathered as text and compared at the end, so that one failure lists every
    // cell that is cut.
    std::vector<std::string> cut;
    int rows = 0;
    Robot robot({
        [&] {
            auto* qfd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!qfd || !qfd->isVisible())
                return false;
            qfd->setViewMode(QFileDialog::Detail);
            auto* details = qfd->findChild<QTreeView*>("treeView");
            EXPECT_NE(details, nullptr);
            if (!details)
                return true;
            const QModelIndex root = details->rootIndex();
            rows = details->model()->rowCount(root);
            // Qt reads the folder in the background. Until all three files are listed the step is
            // repeated, and measuring earlier would miss rows.
            if (rows < 3)
                return false;  // the folder is still being read
            // Lets the column widths settle after the rows have arrived, before they are measured.
            QApplication::processEvents();
            QHeaderView* header = details->header();
            // A cell's text with the view's margins about it.
            const int margins =
                2 * (details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) + 1);
            // Column 0, the file name, is left out: only the columns after it have to show their
            // text whole.
            for (int column = 1; column < header->count(); ++column)
                for (int row = 0; row < rows; ++row) {
                    const QString text = details->model()->index(row, column, root).data().toString();
                    // If the style's margin is 2, margins is 2 * (2 + 1) = 6, and a text 70 pixels
                    // wide needs a column of at least 76.
                    const int need = details->fontMetrics().horizontalAdvance(text) + margins;
                    if (header->sectionSize(column) < need)
                        cut.push_back(text.toStdString() + " in " +
                                      std::to_string(header->sectionSize(column)) + " pixels, needs " +
                                      std::to_string(need));
                }
            qfd->reject();
            return true;
        },
    });
    Watchdog dog([&] { fd.EndDialog(-2); });
    fd.DoModal();
    EXPECT_TRUE(robot.Finished());
    // An empty list would have no cut cells either, so the test also demands that the rows were
    // there.
    EXPECT_GE(rows, 3);
    std::string said;
    for (const std::string& line : cut)
        said += line + "\n";
    EXPECT_EQ(said, "") << "cells cut";
}

// Where the flags allow several files, the files chosen in Qt's dialog come to the model
// together: their folder and each of them.
TEST_F(QtSmokeTest, FileDialogTakesSeveralFilesWhereAllowed)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        std::ofstream(m_dir / name) << "x";
    FileDialog fd(true, "txt", nullptr, OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                  "Text files (*.txt)|*.txt||", nullptr);
    fd.m_ofn.initialDir = m_dir.string();
    Robot robot({
        [&] {
            auto* qfd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!qfd || !qfd->isVisible())
                return false;
            EXPECT_EQ(qfd->fileMode(), QFileDialog::ExistingFiles);
            // Qt's field takes several names when each stands in double quotes.
            if (auto* field = qfd->findChild<QLineEdit*>("fileNameEdit"))
                field->setText("\"a.txt\" \"c.txt\"");
            QMetaObject::invokeMethod(qfd, "accept", Qt::QueuedConnection);
            return true;
        },
    });
    Watchdog dog([&] { fd.EndDialog(-2); });
    ASSERT_EQ(fd.DoModal(), IDOK);
    EXPECT_TRUE(robot.Finished());
    const std::vector<std::string> chosen = fd.GetPathNames();
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_TRUE(fs::equivalent(chosen[0], m_dir / "a.txt"));
    EXPECT_TRUE(fs::equivalent(chosen[1], m_dir / "c.txt"));
    // With several files the single path is their folder; with one file, as in the refusal test,
    // it is the file itself.
    EXPECT_TRUE(fs::equivalent(fd.GetPathName(), m_dir));
}

class CountingPage : public PropertyPage {
public:
    using PropertyPage::PropertyPage;
    int m_oks = 0;
    // Only counts, without calling the base class, so the test can tell that OK reached a page
    // exactly once.
    void OnOK() override { ++m_oks; }
};

TEST_F(QtSmokeTest, PropertySheetTabsActivatePages)
{
    // The sheet is given the addresses of the pages. Declared before it, they are destroyed after
    // it.
    CountingPage p1(201), p2(202);
    PropertySheet sheet("Settings", nullptr);
    sheet.AddPage(&p1);
    sheet.AddPage(&p2);
    Robot robot({
        [&] {
            QWidget* top = QApplication::activeModalWidget();
            if (!top || !top->isVisible())
                return false;
            auto* tabs = top->findChild<QTabBar*>();
            EXPECT_NE(tabs, nullptr);
            if (!tabs)
                return true;
            EXPECT_EQ(tabs->count(), 2);
            EXPECT_EQ(tabs->tabText(1), "Extra");
            // A page gets its window only when its tab is first chosen; until then p2 exists as an
            // object alone.
            EXPECT_FALSE(p2.IsWindow());
            tabs->setCurrentIndex(1);
            // Changing the tab takes effect within the call, so the model's index and the
            // visibility of both pages can be checked at once.
            EXPECT_EQ(sheet.GetActiveIndex(), 1);
            EXPECT_TRUE(p2.IsWindow());
            EXPECT_TRUE(p2.IsWindowVisible());
            EXPECT_FALSE(p1.IsWindowVisible());
            auto* more = Find<QCheckBox>(top, 20);
            EXPECT_TRUE(more && more->isVisible());
            if (more)
                more->click();
            EXPECT_EQ(p2.IsDlgButtonChecked(20), BST_CHECKED);
            Later([top] { Find<QPushButton>(top, IDOK)->click(); });
            return true;
        },
    });
    Watchdog dog([&] { sheet.EndDialog(-2); });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // p1 is hidden behind p2 when OK is pressed and is told all the same.
    EXPECT_EQ(p1.m_oks, 1);
    EXPECT_EQ(p2.m_oks, 1);
}

}  // namespace
