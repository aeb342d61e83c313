// Every hook table of Laymor's sources: each registered once and in the test binary, and each
// of its slots either filled by the start-up or on Laymor's list of slots still waiting for
// their subsystem.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "laymor/canvas/BoardWindow.h"
#include "laymor/commands/MarkerCommands.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerPreview.h"
#include "laymor/markerfile/MarkerStream.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/NesterLink.h"
#include "laymor/nesting/RowPlacing.h"
#include "laymor/nesting/Squeeze.h"
#include "laymor/orders/JobLog.h"
#include "laymor/dialogs/MarkerVersionDialogs.h"
#include "laymor/markerfile/StyleReadHooks.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/LaymorApp.h"
#include "laymor/shell/MultipleNesting.h"
#include "laymor/testing/WaitingHookSlots.h"
#include "laymor/tools/ToolHooks.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"
#include "platform/testing/HookSlotCheck.h"
#include "platform/testing/SourceTree.h"

using platform::testing::Lines;
using platform::testing::SourceRoot;

namespace {

// The program's start-up installs its slots; each table registers with its accessor's file.
void StartUpSlots()
{
    laymor::InstallLaymorHookSlots();
    laymor::DisplayHooks();  // each table registers with its accessor's file
    laymor::StyleHooks();
    laymor::MarkerFileSlots();
    laymor::PreviewSlots();
    laymor::JobLogSlots();
    laymor::VersionDialogSlots();
    laymor::NestingHooks();
    laymor::SqueezeSlots();
    laymor::BoardToolHooks();
    laymor::CommandHooks();
    laymor::NesterSlots();
}

// Every table Laymor's sources register, whatever its name; the test binary also holds
// the pattern model's tables, which the pattern program's own test checks.
std::set<std::string> LaymorTables()
{
    return platform::testing::HookTablesRegisteredUnder(SourceRoot() / "laymor");
}

}  // namespace

TEST(MarkerHookSlots, EverySlotIsRegisteredAndFilledOrWaiting)
{
    StartUpSlots();
    EXPECT_EQ(Lines(platform::MisregisteredHookTables()), "");
    const std::set<std::string> tables = LaymorTables();
    EXPECT_FALSE(tables.empty()) << "no hook table found under " << SourceRoot();
    EXPECT_EQ(Lines(platform::testing::TablesNotLinked(tables)), "")
        << "not in this binary: call the table's accessor above";
    const platform::testing::HookSlotReport r =
        platform::testing::CheckHookSlots(laymortest::WaitingHookSlots(), &tables);
    EXPECT_EQ(Lines(r.empty), "") << "empty after start-up: install them, or list them with their subsystem";
    EXPECT_EQ(Lines(r.installed), "") << "installed now: take them off the list";
    EXPECT_EQ(Lines(r.gone), "") << "no such slot any more: take them off the list";
}

// One empty slot more in any of Laymor's tables fails the check above: no table is left out
// of it by its name.
TEST(MarkerHookSlots, AnEmptySlotAddedToAnyTableIsReported)
{
    StartUpSlots();
    const std::set<std::string> tables = LaymorTables();
    std::set<std::string> seen;
    for (const platform::HookSlot& s : platform::AllHookSlots())
        if (tables.count(s.name.substr(0, s.name.find('.'))))
            seen.insert(s.name.substr(0, s.name.find('.')));
    EXPECT_EQ(seen, tables) << "tables of Laymor's sources with no slot in this binary";
    EXPECT_GE(tables.size(), 16u);
    for (const std::string& table : tables) {
        std::vector<platform::HookSlot> current = platform::AllHookSlots();
        platform::HookSlot added;
        added.name = table + ".AddedSlot";
        current.push_back(added);
        const platform::testing::HookSlotReport r =
            platform::testing::CheckHookSlots(laymortest::WaitingHookSlots(), &tables, current);
        EXPECT_NE(std::find(r.empty.begin(), r.empty.end(), added.name), r.empty.end()) << added.name;
    }
}

// Laymor's process-wide state goes back to its start through the one reset.
TEST(MarkerHookSlots, EveryGlobalOfTheMarkerSideIsReset)
{
    const std::vector<std::string> resets = platform::RegisteredStateResets();
    for (const char* name : {"Document.ResetMarkerState", "Document.MarkerFile", "Document.StyleRead",
                             "Document.ResetMarkerVersions", "Drawing.MarkerStream", "Drawing.PieceWriting",
                             "Tools.ResetBoardState", "Document.ResetBumpLines", "Document.ResetSeamPlugin",
                             "Document.ResetEngineNesting"})
        EXPECT_NE(std::find(resets.begin(), resets.end(), name), resets.end()) << name;

    laymor::MarkerStream().wideInts = true;
    laymor::Marker().MarkerLength = 123;
    laymor::Board().viewX1 = 7;
    platform::ResetRegisteredState();
    EXPECT_FALSE(laymor::MarkerStream().wideInts);
    EXPECT_EQ(laymor::Marker().MarkerLength, 0.0);
    EXPECT_EQ(laymor::Board().viewX1, 0.0);
}
