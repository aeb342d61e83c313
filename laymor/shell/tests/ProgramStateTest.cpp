// The program's reset: the application object, the main frame's watcher and the print
// dialog's remembered format of a run do not reach the next one; the format is back at
// Single page, its non-zero start.
#include <gtest/gtest.h>

#include "laymor/dialogs/PrintDialog.h"
#include "laymor/shell/LaymorApp.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/shell/NesterRun.h"
#include "laymor/testing/MarkerTest.h"

namespace {

using laymortest::MarkerTest;

class LaymorProgramState : public MarkerTest {};

TEST_F(LaymorProgramState, ResetForgetsTheApplicationTheFrameWatcherAndThePrintFormat)
{
    laymor::CLaymorApp app;
    ASSERT_EQ(laymor::LaymorApp(), &app);
    int told = 0;
    laymor::MainFrameDestroyed() = [&told] { ++told; };
    ASSERT_NE(laymor::IdcPrintSinglePage, 0);
    laymor::RememberedPrintFormat() = laymor::IdcPrintMultiplePages;

    laymortest::ResetLaymorState();

    EXPECT_EQ(laymor::LaymorApp(), nullptr);
    EXPECT_FALSE(laymor::MainFrameDestroyed());
    EXPECT_EQ(laymor::MainFrame(), nullptr);
    EXPECT_EQ(laymor::RememberedPrintFormat(), laymor::IdcPrintSinglePage);
    EXPECT_EQ(laymor::OutsideNesterProgress(), -1);
    EXPECT_EQ(told, 0);
}

}  // namespace
