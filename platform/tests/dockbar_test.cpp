// Docking bars: created from a template without a frame they float, keep their
// controls and ignore Enter and Escape; under Qt they show as a dock widget.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMainWindow>
#include <QScreen>
#include <QTableWidget>

#include <cstdlib>
#include <set>

#include "platform/dockbar.h"
#include "platform/frame.h"
#include "platform/framelayout.h"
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
        QDockWidget* dock = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDockWidget*>(w); d && d->isVisible()) {
                docked = d->isFloating();
                dock = d;
            }
        EXPECT_TRUE(docked);
        ASSERT_NE(dock, nullptr);
        const std::optional<Bitmap> shot = qt::GrabWindow(bar);
        ASSERT_TRUE(shot.has_value());
        EXPECT_GT(std::set<uint32_t>(shot->pixels.begin(), shot->pixels.end()).size(), 4u);

        // A cell typed into on screen reaches the table through the bar. Earlier tests may
        // leave grids of their own waiting for deletion, so look inside this bar only.
        QTableWidget* table = nullptr;
        for (auto* t : dock->findChildren<QTableWidget*>())
            if (t->objectName() == "11")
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

// On screen a drop list or colour list cell is edited in a combo box of its items, and the
// item chosen there reaches the table (a colour list's as its index).
TEST_F(DockBarTest, ListCellsAreChosenFromAComboBoxOnScreen)
{
    platform::testing::InstallQtOffscreen();
    {
        RelayBar bar;
        CellGrid grid;
        bar.grid = &grid;
        ASSERT_TRUE(bar.CreateBar(BarTemplate(), nullptr, 59407, DockingBar::Side::Bottom));
        grid.SetColCount(3);
        grid.SetRowCount(2);
        CellGrid::CellStyle list(CellGrid::CellKind::DropList), swatch(CellGrid::CellKind::ColourList);
        list.choices = std::make_shared<CellGrid::Choices>(CellGrid::Choices{{"Solid", "Dashed"}, {}});
        swatch.choices = std::make_shared<CellGrid::Choices>(
            CellGrid::Choices{{"0", "1"}, {RGB(255, 0, 0), RGB(0, 0, 255)}});
        grid.SetStyleRange(1, 1, 2, 1, list);
        grid.SetStyleRange(1, 2, 2, 2, swatch);
        grid.SetValueRange(1, 1, "Solid");
        grid.SetValueRange(1, 2, "0");
        grid.Attach(bar.GetDlgItem(11));
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        QTableWidget* table = nullptr;
        for (auto* t : QApplication::allWidgets())
            if (auto* w = qobject_cast<QTableWidget*>(t);
                w && w->objectName() == "11" && w->window()->isVisible())
                table = w;
        ASSERT_NE(table, nullptr);
        struct Case {
            int col;
            int item;
            const char* want;
        } cases[] = {{1, 1, "Dashed"}, {2, 1, "1"}, {3, -1, ""}};
        for (const Case& c : cases) {
            const QModelIndex index = table->model()->index(1, c.col);
            QWidget* editor =
                table->itemDelegate()->createEditor(table->viewport(), QStyleOptionViewItem(), index);
            auto* box = qobject_cast<QComboBox*>(editor);
            if (c.item < 0) {
                EXPECT_EQ(box, nullptr) << "a plain cell is typed into";
                delete editor;
                continue;
            }
            ASSERT_NE(box, nullptr) << c.col;
            EXPECT_EQ(box->count(), 2);
            table->itemDelegate()->setEditorData(box, index);
            EXPECT_EQ(box->currentIndex(), 0) << c.col;
            box->setCurrentIndex(c.item);
            table->itemDelegate()->setModelData(box, table->model(), index);
            delete editor;
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            EXPECT_EQ(grid.GetValueRowCol(1, c.col), c.want) << c.col;
        }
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

// Bars taller than the screen, docked one above the other, leave the frame within the
// screen: shown, maximised, and with a layout kept from a larger screen put back. The bars
// shrink to the room and scroll.
TEST_F(DockBarTest, TheFrameFitsTheScreenWithEveryDockedBar)
{
    platform::testing::InstallQtOffscreen();
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    DialogTemplate tall = BarTemplate();
    tall.rect = {0, 0, 260, room.height() * 3 / 4};
    auto mainOf = [](DockingBar& bar) {
        QDockWidget* dock = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<QDockWidget*>(w);
                d && d->isVisible() && d->objectName() == QString::number(bar.BarId()))
                dock = d;  // an earlier frame's dock may not be deleted yet
        return dock ? qobject_cast<QMainWindow*>(dock->parentWidget()) : nullptr;
    };
    auto fits = [&](const QMainWindow& main) {
        return room.contains(main.frameGeometry()) && main.minimumSizeHint().height() <= room.height();
    };
    // Two runs: the first keeps a layout made where the screen was twice as tall, the
    // second puts it back.
    std::string kept;
    for (int run = 0; run < 2; ++run) {
        FrameWindow frame;
        ASSERT_TRUE(frame.CreateFrame("Frame", {0, 0, 640, 480}));
        DockingBar one, two;
        ASSERT_TRUE(one.CreateBar(tall, &frame, 59421, DockingBar::Side::Left));
        ASSERT_TRUE(two.CreateBar(tall, &frame, 59422, DockingBar::Side::Left));
        frame.ShowWindow(SW_SHOW);
        PumpMessages();
        if (run == 1) {
            ASSERT_TRUE(RestoreFrameLayout(frame, kept));
            PumpMessages();
        }
        QMainWindow* main = mainOf(one);
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(fits(*main)) << run << ": " << main->frameGeometry().height() << " in " << room.height();
        if (run == 0) {
            main->showMaximized();
            PumpMessages();
            EXPECT_LE(main->frameGeometry().height(), room.height());
            main->showNormal();
            main->resize(room.width(), room.height() * 2);
            PumpMessages();
            kept = SaveFrameLayout(frame);
        }
        one.DestroyWindow();
        two.DestroyWindow();
        frame.DestroyWindow();
        PumpMessages();
    }
    PumpMessages();
    headless::Install();
}

}  // namespace
