// Docking bars: created from a template without a frame they float, keep their
// controls and ignore Enter and Escape; under Qt they show as a dock widget.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTableWidget>

#include <cstdlib>
#include <set>

#include "platform/dockbar.h"
#include "platform/frame.h"
#include "platform/grid.h"
#include "platform/headless.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/TestEnv.h"

using namespace platform;

namespace {

DialogTemplate BarTemplate()
{
    DialogTemplate t;
    t.caption = "Bar";
    t.rect = {0, 0, 260, 160};
    t.controls = {{10, ControlKind::Button, "Apply", {10, 10, 90, 34}},
                  {11, ControlKind::Grid, "", {10, 40, 250, 150}}};
    return t;
}

// A bar that hands its grid control's notifications to the table shown in it.
struct RelayBar : DockingBar {
    CellGrid* grid = nullptr;
    bool OnCommand(int id, int code) override
    {
        if (id == 11 && grid) {
            grid->OnControlNotify(code);
            return true;
        }
        return DockingBar::OnCommand(id, code);
    }
};

struct DockBarTest : ::testing::Test {
    platform::testing::TestEnv env;
};

TEST_F(DockBarTest, BarWithoutFrameFloatsAndStaysOnEnterAndEscape)
{
    DockingBar bar;
    ASSERT_TRUE(bar.CreateBar(BarTemplate(), nullptr, 59407, DockingBar::Side::Bottom));
    EXPECT_TRUE(bar.IsWindow());
    EXPECT_TRUE(bar.IsWindowVisible());
    EXPECT_TRUE(bar.IsFloating());
    EXPECT_EQ(bar.BarId(), 59407);
    bar.SetFloating(false);  // nothing to dock in
    EXPECT_TRUE(bar.IsFloating());
    bar.SendCommand(IDOK);
    bar.SendCommand(IDCANCEL);
    EXPECT_TRUE(bar.IsWindow());
    EXPECT_FALSE(bar.ModalEnded());
    ASSERT_NE(bar.GetDlgItem(11), nullptr);
    bar.DestroyWindow();
}

TEST_F(DockBarTest, ShownUnderQtAsDockWidgetWithItsGrid)
{
    platform::testing::InstallQtOffscreen();
    {
        RelayBar bar;
        CellGrid grid;
        bar.grid = &grid;
        ASSERT_TRUE(bar.CreateBar(BarTemplate(), nullptr, 59407, DockingBar::Side::Bottom));
        grid.SetColCount(2);
        grid.SetRowCount(3);
        grid.SetValueRange(1, 1, "12.5");
        grid.Attach(bar.GetDlgItem(11));
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        bool docked = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDockWidget*>(w); d && d->isVisible())
                docked = d->isFloating();
        EXPECT_TRUE(docked);
        const std::optional<Bitmap> shot = qt::GrabWindow(bar);
        ASSERT_TRUE(shot.has_value());
        EXPECT_GT(std::set<uint32_t>(shot->pixels.begin(), shot->pixels.end()).size(), 4u);

        // A cell typed into on screen reaches the table through the bar (the grid on
        // screen: an earlier case's grid of the same id may not have been deleted yet).
        QTableWidget* table = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* t = qobject_cast<QTableWidget*>(w); t && t->objectName() == "11" && t->isVisible())
                table = t;
        ASSERT_NE(table, nullptr);
        ASSERT_NE(table->item(1, 2), nullptr);
        table->item(1, 2)->setText("7.5");
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        EXPECT_EQ(grid.GetValueRowCol(1, 2), "7.5");
        bar.DestroyWindow();
    }
    PumpMessages();
    headless::Install();
}

// A bar whose docking is switched off floats and cannot be docked; switched on again it
// can, and under Qt its dock widget takes every side again.
TEST_F(DockBarTest, DockingSwitchedOffKeepsTheBarFloating)
{
    platform::testing::InstallQtOffscreen();
    {
        FrameWindow frame;
        ASSERT_TRUE(frame.CreateFrame("Frame", {0, 0, 640, 480}));
        DockingBar bar;
        ASSERT_TRUE(bar.CreateBar(BarTemplate(), &frame, 59402, DockingBar::Side::Left));
        EXPECT_FALSE(bar.IsFloating());
        QDockWidget* dock = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<QDockWidget*>(w); d && d->objectName() == "59402")
                dock = d;
        ASSERT_NE(dock, nullptr);
        bar.SetDockingAllowed(false);
        EXPECT_TRUE(bar.IsFloating());
        bar.SetFloating(false);
        EXPECT_TRUE(bar.IsFloating());
        EXPECT_TRUE(dock->isFloating());
        EXPECT_EQ(dock->allowedAreas(), Qt::NoDockWidgetArea);
        bar.SetDockingAllowed(true);
        bar.SetFloating(false);
        EXPECT_FALSE(bar.IsFloating());
        EXPECT_FALSE(dock->isFloating());
        EXPECT_EQ(dock->allowedAreas(), Qt::AllDockWidgetAreas);
        bar.DestroyWindow();
        frame.DestroyWindow();
    }
    PumpMessages();
    headless::Install();
}

// What the user does to the dock widget on screen (closing it, floating it, docking it at
// another side) is what the bar then reports.
TEST_F(DockBarTest, TheUsersMovesOnScreenReachTheBar)
{
    platform::testing::InstallQtOffscreen();
    {
        FrameWindow frame;
        ASSERT_TRUE(frame.CreateFrame("Frame", {0, 0, 640, 480}));
        frame.ShowWindow(SW_SHOW);
        DockingBar bar;
        ASSERT_TRUE(bar.CreateBar(BarTemplate(), &frame, 59408, DockingBar::Side::Left));
        PumpMessages();
        QDockWidget* dock = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<QDockWidget*>(w); d && d->objectName() == "59408")
                dock = d;
        ASSERT_NE(dock, nullptr);
        auto* main = qobject_cast<QMainWindow*>(dock->parentWidget());
        ASSERT_NE(main, nullptr);
        main->addDockWidget(Qt::RightDockWidgetArea, dock);
        EXPECT_EQ(bar.DockSide(), DockingBar::Side::Right);
        dock->setFloating(true);
        EXPECT_TRUE(bar.IsFloating());
        dock->setFloating(false);
        EXPECT_FALSE(bar.IsFloating());
        EXPECT_EQ(bar.DockSide(), DockingBar::Side::Right);
        EXPECT_TRUE(bar.IsWindowVisible());
        dock->close();
        EXPECT_FALSE(bar.IsWindowVisible());
        bar.ShowWindow(SW_SHOW);
        EXPECT_TRUE(dock->isVisible());
        bar.DestroyWindow();
        frame.DestroyWindow();
    }
    PumpMessages();
    headless::Install();
}

// A bar that takes keys hears those its buttons leave; the key typed on a button of a
// bar that does not goes past it.
TEST_F(DockBarTest, KeysLeftByTheControlsReachABarThatTakesThem)
{
    platform::testing::InstallQtOffscreen();
    struct KeyBar : DockingBar {
        explicit KeyBar(bool takes) { m_takesKeys = takes; }
        std::string typed;
        void OnKey(const KeyEvent& e) override
        {
            if (e.down)
                typed += e.text;
        }
    };
    for (bool takes : {true, false}) {
        KeyBar bar(takes);
        ASSERT_TRUE(bar.CreateBar(BarTemplate(), nullptr, 59410, DockingBar::Side::Bottom));
        PumpMessages();
        QWidget* button = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == "10" && w->isVisible())
                button = w;
        ASSERT_NE(button, nullptr);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7");
        QApplication::sendEvent(button, &press);
        EXPECT_EQ(bar.typed, takes ? "7" : "") << takes;
        bar.DestroyWindow();
        PumpMessages();
    }
    headless::Install();
}

}  // namespace
