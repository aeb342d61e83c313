// Every hook slot of the program: each table lists all its members, every table of the
// source is listed, and the program's own start-up leaves no slot empty that is not on the
// list of slots still waiting for their subsystem.
#include "patrona/main/PatronaProgram.h"
#include "patrona/testing/ProgramTest.h"
#include "patrona/shell/tests/UnwiredHookSlots.h"
#include "platform/HookSlots.h"
#include "platform/testing/HookSlotCheck.h"
#include "platform/testing/QtOffscreen.h"

namespace {

using platform::testing::Lines;

class HookSlotsTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        platform::testing::InstallQtOffscreen();
    }
};

TEST_F(HookSlotsTest, EveryTableListsEachOfItsMembersOnce)
{
    EXPECT_EQ(Lines(platform::MisregisteredHookTables()), "");
}

// A new XxxHooks() table that nobody registered would escape the start-up check.
TEST_F(HookSlotsTest, EveryHookTableOfTheSourceIsRegistered)
{
    int tables = 0;
    const std::vector<std::string> missing =
        platform::testing::UnregisteredHookTables(SourceRoot() / "patrona", tables);
    EXPECT_GT(tables, 0) << "no hook table found under " << SourceRoot();
    EXPECT_EQ(Lines(missing), "") << "register these with VELMORA_HOOK_TABLE beside their accessor";
}

TEST_F(HookSlotsTest, TheProgramsStartUpFillsEverySlotNotWaitingForItsSubsystem)
{
    app = std::make_unique<CPatternApp>();
    app->ShowStartupWindows = false;
    ASSERT_TRUE(StartPatrona(*app, SamplePath(), "patrona"));
    main = app->MainWnd();

    const platform::testing::HookSlotReport r = platform::testing::CheckHookSlots(UnwiredHookSlots());
    EXPECT_EQ(Lines(r.empty), "") << "empty after start-up: install them, or list them with their subsystem";
    EXPECT_EQ(Lines(r.installed), "") << "installed now: take them off the list";
    EXPECT_EQ(Lines(r.gone), "") << "no such slot any more: take them off the list";

    // The run's own end of the event loop is no business of the test's.
    MainWindowDestroyed() = nullptr;
    main->DestroyWindow();
}

}  // namespace
