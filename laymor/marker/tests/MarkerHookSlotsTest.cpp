// The marker model's display slots and stand-ins, the style reader's and the classic layer's slots: each registered once, and each either filled or on
// Laymor's list of slots still waiting for their subsystem.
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

// After the program's start-up has installed its slots.
TEST(MarkerHookSlots, EverySlotIsRegisteredAndFilledOrWaiting)
{
    laymor::InstallLaymorHookSlots();
    laymor::DisplayHooks();  // each table registers with its accessor's file
    laymor::StyleHooks();
    laymor::ClassicHooks();
    laymor::MarkerFileSlots();
    laymor::PreviewSlots();
    laymor::JobLogSlots();
    laymor::VersionDialogSlots();
    laymor::NestingHooks();
    laymor::SqueezeSlots();
    laymor::BoardToolHooks();
    laymor::CommandHooks();
    laymor::NesterSlots();
    EXPECT_TRUE(platform::MisregisteredHookTables().empty());
    const auto& waiting = laymortest::WaitingHookSlots();
    std::set<std::string> names;
    for (const platform::HookSlot& slot : platform::AllHookSlots()) {
        bool ours = false;
        for (const char* table : {"MarkerDisplay.", "StyleReading.", "MarkerFileReading.", "MarkerPreview.",
                                  "JobLog.", "VersionDialogs.", "ClassicLayer.", "EngineNestingSlots.",
                                  "RowPlacing.", "Squeeze.", "ToolSlots.", "MarkerCommandSlots."})
            ours = ours || slot.name.rfind(table, 0) == 0;
        // The nesting queue's and the outside nester's slots.
        for (const char* table : {"NestQueue.", "NesterLink."})
            ours = ours || slot.name.rfind(table, 0) == 0;
        if (!ours)
            continue;
        names.insert(slot.name);
        EXPECT_TRUE(slot.installed || waiting.count(slot.name)) << slot.name << " is empty and not waiting";
        EXPECT_FALSE(slot.installed && waiting.count(slot.name))
            << slot.name << " is filled: take it off the list";
    }
    for (const auto& [name, subsystem] : waiting)
        EXPECT_TRUE(names.count(name)) << name << " (" << subsystem << ") is no slot any more";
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
