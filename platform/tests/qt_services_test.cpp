// The Qt backend's services beside the windows (QT_QPA_PLATFORM=offscreen): the warning
// beep, the held Alt key, Escape pressed during a long job, the keyboard focus, the pointer's position, the screen's
// physical size, memory canvases and a window's own scroll bars.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QtTest/QTest>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "platform/beep.h"
#include "platform/cursor.h"
#include "platform/focus.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/picture.h"
#include "platform/qt/QtPeers.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui.h"

using namespace platform;

namespace {

// Each test starts on the Qt backend and is put back on the headless one afterwards, even when the
// test has already switched to headless halfway to compare the two. `env` is a member, so it is
// built before SetUp and outlives TearDown.
class QtServicesTest : public ::testing::Test {
protected:
    void SetUp() override { platform::testing::InstallQtOffscreen(); }
    void TearDown() override { headless::Install(); }
    // Gives null when the window has no Qt peer, so the tests assert the result before using it.
    // They ask only once the window is created, and stop using the widget after DestroyWindow.
    static QWidget* WidgetOf(const Window& w)
    {
        qt::QtPeer* peer = qt::QtPeerOf(w);
        return peer ? peer->Widget() : nullptr;
    }
    platform::testing::TestEnv env{"velmora-qt-services"};
};

// A window that keeps what its scroll bars told it.
class ScrolledWindow : public Window {
public:
    // Reports pile up in the order they arrive; a test that wants the outcome of one action clears
    // `heard` first.
    void OnScroll(bool vertical, int code, int pos) override { heard.push_back({vertical, code, pos}); }
    struct Heard {
        bool vertical;
        int code, pos;
        // Lets a whole report be compared in one EXPECT_EQ.
        bool operator==(const Heard&) const = default;
    };
    std::vector<Heard> heard;
};

TEST_F(QtServicesTest, TheBeepGoesToQtNotToTheHeadlessCounter)
{
    // The headless count is brought to 1 first. Were the second beep still sent there after the
    // switch to Qt, the count would read 2.
    headless::Install();
    Beep();
    EXPECT_EQ(headless::Beeps(), 1);
    platform::testing::InstallQtOffscreen();
    Beep();
    EXPECT_EQ(headless::Beeps(), 1);
}

TEST_F(QtServicesTest, AltHeldOnTheKeyboardShowsInTheHeldKeys)
{
    Window w;
    ASSERT_TRUE(w.CreateWindowFrom(DialogTemplate{"Keys", {20, 20, 220, 120}, {}, false}, nullptr));
    PumpMessages();
    QWidget* widget = WidgetOf(w);
    ASSERT_NE(widget, nullptr);
    QTest::keyPress(widget, Qt::Key_Alt, Qt::AltModifier);
    // The mask leaves out whatever other bits the call returns, so exactly Alt, and neither Shift
    // nor Control, must be held.
    EXPECT_EQ(HeldKeyModifiers() & (unsigned(MK_ALT) | MK_SHIFT | MK_CONTROL), unsigned(MK_ALT));
    QTest::keyRelease(widget, Qt::Key_Alt, Qt::NoModifier);
    QTest::keyPress(widget, Qt::Key_Shift, Qt::ShiftModifier);
    // Shift must now stand alone: an Alt that stayed set after its release would show here.
    EXPECT_EQ(HeldKeyModifiers() & (unsigned(MK_ALT) | MK_SHIFT | MK_CONTROL), unsigned(MK_SHIFT));
    QTest::keyRelease(widget, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(HeldKeyModifiers() & (unsigned(MK_ALT) | MK_SHIFT | MK_CONTROL), 0u);
    w.DestroyWindow();
}

// While a job works the window system's events wait in its queue: an ask takes them in,
// tells of an Escape among them and hands no input to the windows (an edit that got the
// keys would show them, a button that got the click would report it).
class CommandCountingWindow : public Window {
public:
    bool OnCommand(int id, int code) override
    {
        // The comparison adds 1 for the button and 0 for other ids, so commands from the edit do
        // not disturb the count.
        commands += id == 11;
        return Window::OnCommand(id, code);
    }
    int commands = 0;
};

TEST_F(QtServicesTest, AnAskTellsOfEscapePressedMeanwhileAndDropsTheOtherInput)
{
    CommandCountingWindow w;
    ASSERT_TRUE(w.CreateWindowFrom(DialogTemplate{"Job",
                                                  {20, 20, 260, 140},
                                                  {{10, ControlKind::Edit, "", {10, 10, 200, 32}},
                                                   {11, ControlKind::Button, "Go", {10, 50, 100, 74}}},
                                                  false},
                                   nullptr));
    w.ShowWindow(SW_SHOW);
    PumpMessages();
    QWidget* edit = WidgetOf(*w.GetDlgItem(10));
    QWidget* button = WidgetOf(*w.GetDlgItem(11));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(button, nullptr);
    // postEvent only queues the event and takes ownership of it, hence the bare `new`.
    // QTest::keyPress, used for the Alt key above, would deliver it at once and leave nothing for
    // the ask to find.
    auto post = [](QWidget* to, QEvent::Type type, int key, const QString& text = {}) {
        QCoreApplication::postEvent(to, new QKeyEvent(type, key, Qt::NoModifier, text));
    };
    // The held buttons are given as they stand after each event: left on the press, none on the
    // release. The point is needed both in the widget and on the screen.
    auto click = [](QWidget* to) {
        const QPointF at(5, 5);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                to, new QMouseEvent(type, at, to->mapToGlobal(at), Qt::LeftButton,
                                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                    Qt::NoModifier));
    };
    // The pause of a job at work: no events taken in meanwhile.
    auto askAfterAPause = [] {
        // Sleeping on this thread keeps the event loop from running, so what was posted is still
        // queued when the ask comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        return EscapeKeyPressed();
    };
    EXPECT_FALSE(askAfterAPause()) << "nothing pressed yet";
    post(edit, QEvent::KeyPress, Qt::Key_A, "a");
    post(edit, QEvent::KeyRelease, Qt::Key_A, "a");
    click(button);
    EXPECT_FALSE(askAfterAPause()) << "other keys are no Escape";
    post(edit, QEvent::KeyPress, Qt::Key_Escape);
    post(edit, QEvent::KeyRelease, Qt::Key_Escape);
    EXPECT_TRUE(askAfterAPause());
    // The earlier ask used up the Escape; the empty queue must not repeat its answer.
    EXPECT_FALSE(askAfterAPause()) << "a press answers one ask";
    // Had the asks merely left the input in the queue, this pump would deliver it now. The empty
    // edit and the count of 0 below therefore show that it was dropped, not delayed.
    PumpMessages();
    EXPECT_EQ(w.GetDlgItemText(10), "");
    EXPECT_EQ(w.commands, 0);
    // The Escape did not reach the window as a wish to close it either.
    EXPECT_TRUE(w.IsWindowVisible());
    // The headless backend answers from the presses a test makes.
    headless::Install();
    EXPECT_FALSE(EscapeKeyPressed());
    headless::PressEscape();
    EXPECT_TRUE(EscapeKeyPressed());
    EXPECT_FALSE(EscapeKeyPressed());
    w.DestroyWindow();
}

TEST_F(QtServicesTest, FocusGoesToTheControlWithItsTextSelected)
{
    Window w;
    ASSERT_TRUE(w.CreateWindowFrom(DialogTemplate{"Focus",
                                                  {20, 20, 260, 140},
                                                  {{10, ControlKind::Edit, "first", {10, 10, 200, 32}},
                                                   {11, ControlKind::Edit, "12.5", {10, 50, 200, 72}}},
                                                  false},
                                   nullptr));
    w.ShowWindow(SW_SHOW);
    PumpMessages();
    // The cast gives null both for a missing widget and for one that is no line edit, so one
    // assert covers the two.
    auto* edit = qobject_cast<QLineEdit*>(WidgetOf(*w.GetDlgItem(11)));
    ASSERT_NE(edit, nullptr);
    // The second edit is chosen so that focus resting on the first one cannot pass.
    FocusControl(w, 11);
    EXPECT_EQ(FocusedControl(w), 11);
    // Asks for the focus widget within its own window, which does not depend on that window being
    // the active one.
    EXPECT_EQ(edit->window()->focusWidget(), edit);
    EXPECT_EQ(edit->selectedText(), QString("12.5"));
    w.DestroyWindow();
}

TEST_F(QtServicesTest, FocusGoesToAChildWindowTheDialogKeepsItself)
{
    Window w, child;
    ASSERT_TRUE(w.CreateWindowFrom(
        DialogTemplate{
            "Focus", {20, 20, 260, 140}, {{10, ControlKind::Edit, "first", {10, 10, 200, 32}}}, false},
        nullptr));
    // The last field is true for a child window; the top-level windows here pass false.
    DialogTemplate inside{"", {10, 50, 200, 90}, {}, true};
    ASSERT_TRUE(child.CreateWindowFrom(inside, &w));
    w.ShowWindow(SW_SHOW);
    PumpMessages();
    QWidget* widget = WidgetOf(child);
    ASSERT_NE(widget, nullptr);
    FocusChildWindow(child);
    // A child window counts as a control of its parent and is reported by its control id.
    EXPECT_EQ(FocusedControl(w), child.GetDlgCtrlID());
    EXPECT_EQ(widget->window()->focusWidget(), widget);
    // The child goes before the parent it was created in.
    child.DestroyWindow();
    w.DestroyWindow();
}

TEST_F(QtServicesTest, ThePointerMovesToAClientPointOfTheWindow)
{
    Window w;
    ASSERT_TRUE(w.CreateWindowFrom(DialogTemplate{"Pointer", {30, 40, 330, 240}, {}, false}, nullptr));
    w.ShowWindow(SW_SHOW);
    PumpMessages();
    SetCursorPosition(w, {25, 35});
    const Window* in = nullptr;
    // `in` starts null, so its matching `w` shows that the call filled it in.
    EXPECT_EQ(LastCursorPosition(&in), (Point{25, 35}));
    EXPECT_EQ(in, &w);
    QWidget* widget = WidgetOf(w);
    ASSERT_NE(widget, nullptr);
    // QCursor works in screen coordinates, so the client point is mapped before comparing.
    EXPECT_EQ(QCursor::pos(), widget->mapToGlobal(QPoint(25, 35)));
    w.DestroyWindow();
}

TEST_F(QtServicesTest, TheScreenTellsItsSizeInCentimetres)
{
    double w = 0, h = 0;
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(ScreenSizeCm(w, h));
    // Qt gives millimetres: a width of 300 becomes 30.0. Dividing by 10.0 keeps the fraction that
    // integer division would lose.
    EXPECT_DOUBLE_EQ(w, screen->physicalSize().width() / 10.0);
    EXPECT_DOUBLE_EQ(h, screen->physicalSize().height() / 10.0);
    headless::Install();
    // Headless has no size until a test sets one, and says so by returning false.
    EXPECT_FALSE(ScreenSizeCm(w, h));
    headless::SetScreenSizeCm(30.0, 20.0);
    ASSERT_TRUE(ScreenSizeCm(w, h));
    EXPECT_EQ(std::pair(w, h), std::pair(30.0, 20.0));
}

TEST_F(QtServicesTest, AMemoryCanvasShowsWhatWasPaintedSoFar)
{
    MemoryCanvas canvas = CreateMemoryCanvas({40, 30});
    ASSERT_TRUE(canvas.dc && canvas.picture);
    canvas.dc->FillRect({0, 0, 40, 30}, RGB(255, 255, 255));
    canvas.dc->FillRect({0, 0, 10, 10}, RGB(200, 0, 0));
    // Taken between two paints; the later fill needs a fresh call to picture().
    const Bitmap half = canvas.picture();
    ASSERT_EQ(half.width, 40);
    ASSERT_EQ(half.height, 30);
    // Pixels lie row by row, 40 to a row: index 5 * 40 + 5 = 205 is the point (5, 5), inside the
    // red square. Pixels are compared with each other, without their top byte, so no colour value
    // has to be spelled out.
    EXPECT_EQ(half.pixels[size_t(5 * 40 + 5)] & 0xFFFFFF, half.pixels[0] & 0xFFFFFF);
    // Index 20 * 40 + 30 = 830 is the point (30, 20), still white here and covered by the red fill
    // from (20, 15) below.
    EXPECT_NE(half.pixels[size_t(5 * 40 + 5)] & 0xFFFFFF, half.pixels[size_t(20 * 40 + 30)] & 0xFFFFFF);
    canvas.dc->FillRect({20, 15, 40, 30}, RGB(200, 0, 0));
    EXPECT_EQ(canvas.picture().pixels[size_t(20 * 40 + 30)] & 0xFFFFFF, half.pixels[0] & 0xFFFFFF);
    // None without a GUI backend, and none of no size.
    EXPECT_FALSE(CreateMemoryCanvas({0, 30}).dc);
    headless::Install();
    EXPECT_FALSE(CreateMemoryCanvas({40, 30}).dc);
}

TEST_F(QtServicesTest, AWindowsScrollBarsShowItsRangeAndReportTheUsersActions)
{
    ScrolledWindow w;
    ASSERT_TRUE(w.CreateWindowFrom(DialogTemplate{"Scrolled", {20, 20, 320, 220}, {}, false}, nullptr));
    w.ShowWindow(SW_SHOW);
    PumpMessages();
    QWidget* widget = WidgetOf(w);
    ASSERT_NE(widget, nullptr);
    // Looks the bar up by object name at every call, so it also shows when a bar does not exist
    // yet.
    auto bar = [&](bool vertical) {
        return widget->findChild<QScrollBar*>(vertical ? "VerticalScrollBar" : "HorizontalScrollBar");
    };
    EXPECT_EQ(bar(true), nullptr);  // none until asked for
    w.SetScrollBar(true, 100, 30);
    QScrollBar* v = bar(true);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisibleTo(widget));
    // The second argument of SetScrollBar is the bar's maximum and the third its position.
    EXPECT_EQ(std::pair(v->maximum(), v->value()), std::pair(100, 30));
    // QRect::right() is the last column inside the bar: 299 in a widget 300 wide.
    EXPECT_EQ(v->geometry().right(), widget->width() - 1);  // at the right edge
    // Asking for one bar does not create the other.
    EXPECT_EQ(bar(false), nullptr);

    struct Case {
        QAbstractSlider::SliderAction action;
        int code;
    };
    // The bar is not reset between cases, so only the direction and the code are checked, not the
    // position each step leads to.
    for (const Case& c :
         {Case{QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN},
          Case{QAbstractSlider::SliderSingleStepSub, SB_LINEUP},
          Case{QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN},
          Case{QAbstractSlider::SliderPageStepSub, SB_PAGEUP}, Case{QAbstractSlider::SliderToMinimum, SB_TOP},
          Case{QAbstractSlider::SliderToMaximum, SB_BOTTOM}}) {
        w.heard.clear();
        v->triggerAction(c.action);
        // Asserted, since the lines below read the first report; it also shows that one action is
        // told once.
        ASSERT_EQ(w.heard.size(), 1u) << c.code;
        EXPECT_EQ(w.heard[0].vertical, true);
        EXPECT_EQ(w.heard[0].code, c.code);
    }
    // The thumb let go: its position.
    w.heard.clear();
    // Qt treats the thumb as held until setSliderDown(false). Moving it may send reports of its
    // own, so only the last one, from letting go, is compared.
    v->setSliderDown(true);
    v->setSliderPosition(70);
    v->setSliderDown(false);
    ASSERT_FALSE(w.heard.empty());
    EXPECT_EQ(w.heard.back(), (ScrolledWindow::Heard{true, SB_THUMBPOSITION, 70}));
    // A range of 0 hides the bar.
    w.SetScrollBar(true, 0, 0);
    // The same bar is asked again: it is hidden, not deleted, so `v` still points to it.
    EXPECT_FALSE(v->isVisibleTo(widget));
    w.DestroyWindow();
}

}  // namespace
