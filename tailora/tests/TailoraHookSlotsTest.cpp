// Every hook table of Tailora's sources: each registered once and in the test binary, and
// each of its slots either filled by the start-up or on Tailora's list of slots still
// waiting for their subsystem.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/HookSlots.h"
#include "platform/testing/HookSlotCheck.h"
#include "platform/testing/SourceTree.h"
#include "tailora/bars/PiecePage.h"
#include "tailora/document/TailoraDoc.h"
#include "tailora/drape/DrapeControl.h"
#include "tailora/shell/TailoraApp.h"
#include "tailora/shell/TailoraState.h"
#include "tailora/testing/WaitingHookSlots.h"

using platform::testing::Lines;
using platform::testing::SourceRoot;

TEST(TailoraHookSlots, EverySlotIsRegisteredAndFilledOrWaiting)
{
    tailora::ResetTailoraState();
    tailora::InstallTailoraHookSlots();
    tailora::DocHooks();
    tailora::PageHooks();
    tailora::DrapeHooks();
    EXPECT_EQ(Lines(platform::MisregisteredHookTables()), "");
    const std::set<std::string> tables =
        platform::testing::HookTablesRegisteredUnder(SourceRoot() / "tailora");
    EXPECT_FALSE(tables.empty()) << "no hook table found under " << SourceRoot();
    EXPECT_EQ(Lines(platform::testing::TablesNotLinked(tables)), "")
        << "not in this binary: call the table's accessor above";
    const platform::testing::HookSlotReport r =
        platform::testing::CheckHookSlots(tailoratest::WaitingHookSlots(), &tables);
    EXPECT_EQ(Lines(r.empty), "") << "empty slots that are not on the waiting list";
    EXPECT_EQ(Lines(r.installed), "") << "listed as waiting but installed";
    EXPECT_EQ(Lines(r.gone), "") << "listed as waiting for a slot no table has";
    int found = 0;
    EXPECT_EQ(Lines(platform::testing::UnregisteredHookTables(SourceRoot() / "tailora", found)), "");
    EXPECT_GT(found, 0);
    tailora::ResetTailoraState();
}
