// The marker model's display slots and the style reader's slots: each registered once, and each either filled or on
// Laymor's list of slots still waiting for their subsystem.
#include <gtest/gtest.h>

#include <set>

#include "laymor/marker/MarkerHooks.h"
#include "laymor/markerfile/StyleReadHooks.h"
#include "laymor/testing/WaitingHookSlots.h"
#include "platform/HookSlots.h"

TEST(MarkerHookSlots, EverySlotIsRegisteredAndFilledOrWaiting)
{
    laymor::DisplayHooks();  // each table registers with its accessor's file
    laymor::StyleHooks();
    EXPECT_TRUE(platform::MisregisteredHookTables().empty());
    const auto& waiting = laymortest::WaitingHookSlots();
    std::set<std::string> names;
    for (const platform::HookSlot& slot : platform::AllHookSlots()) {
        if (slot.name.rfind("MarkerDisplay.", 0) != 0 && slot.name.rfind("StyleReading.", 0) != 0)
            continue;
        names.insert(slot.name);
        EXPECT_TRUE(slot.installed || waiting.count(slot.name)) << slot.name << " is empty and not waiting";
        EXPECT_FALSE(slot.installed && waiting.count(slot.name))
            << slot.name << " is filled: take it off the list";
    }
    for (const auto& [name, subsystem] : waiting)
        EXPECT_TRUE(names.count(name)) << name << " (" << subsystem << ") is no slot any more";
    EXPECT_EQ(names.size(), waiting.size());
}
