// The hook slot registry: slots named by table, empty ones found, and a table whose list
// leaves out or repeats a member reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/HookSlots.h"
#include "platform/testing/HookSlotCheck.h"
#include "platform/testing/TempFolder.h"

namespace {

struct CSoundHooks {
    std::function<void()> First;
    bool Flag = false;  // data: padded up to the next slot
    std::function<int(int)> Second;
    std::function<void(int)> Keys[2];
    platform::ToolRoutes<std::function<void(int)>, 1> Modes;
};
CSoundHooks& SoundHooks()
{
    static CSoundHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CSoundHooks, SoundHooks, First, Flag, Second, Keys, Modes);

struct CShortHooks {
    std::function<void()> Listed;
    std::function<void()> Forgotten;
    std::function<void()> Last;
};
CShortHooks& ShortHooks()
{
    static CShortHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CShortHooks, ShortHooks, Listed, Last);

struct CTailHooks {
    std::function<void()> Listed;
    std::function<void()> Forgotten;
};
CTailHooks& TailHooks()
{
    static CTailHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CTailHooks, TailHooks, Listed);

struct CTwiceHooks {
    std::function<void()> Once;
};
CTwiceHooks& TwiceHooks()
{
    static CTwiceHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CTwiceHooks, TwiceHooks, Once, Once);

namespace sound {
struct CEchoHooks {
    std::function<void()> Echo;
    std::function<void()> Fade;
};
CEchoHooks& EchoSlots()
{
    static CEchoHooks hooks;
    return hooks;
}
}  // namespace sound
VELMORA_HOOK_TABLE_AS(sound::CEchoHooks, EchoHooks, sound::EchoSlots, Echo, Fade);

std::function<void()>& LoneHook()
{
    static std::function<void()> hook;
    return hook;
}
VELMORA_HOOK_FUNCTION(LoneHook);

bool Contains(const std::vector<std::string>& list, const std::string& s)
{
    return std::find(list.begin(), list.end(), s) != list.end();
}

TEST(HookSlots, EmptySlotsAreNamedByTableAndFollowInstallation)
{
    SoundHooks() = {};
    LoneHook() = nullptr;
    SoundHooks().Second = [](int v) { return v; };
    SoundHooks().Keys[1] = [](int) {};
    const std::vector<std::string> empty = platform::EmptyHookSlots();
    for (const char* name : {"SoundHooks.First", "LoneHook"})
        EXPECT_TRUE(Contains(empty, name)) << name;
    // Data and the entries of a dispatch array by mode are never empty slots.
    for (const char* name : {"SoundHooks.Second", "SoundHooks.Keys[0]", "SoundHooks.Keys[1]",
                             "SoundHooks.Flag", "SoundHooks.Modes[0]", "SoundHooks.Modes[1]"})
        EXPECT_FALSE(Contains(empty, name)) << name;
    // The routes by mode are listed entry by entry and cover their bytes.
    std::vector<std::string> listed;
    for (const platform::HookTable& table : platform::HookTables())
        if (table.name == "SoundHooks")
            for (const platform::HookSlot& slot : table.members())
                listed.push_back(slot.name);
    EXPECT_TRUE(Contains(listed, "SoundHooks.Modes[1]"));
    EXPECT_FALSE(Contains(listed, "SoundHooks.Modes[2]"));
    for (const std::string& f : platform::MisregisteredHookTables())
        EXPECT_NE(f.rfind("SoundHooks:", 0), 0u) << f;

    LoneHook() = [] {};
    EXPECT_FALSE(Contains(platform::EmptyHookSlots(), "LoneHook"));
    SoundHooks() = {};
    LoneHook() = nullptr;
}

// A table reached through a namespace's accessor stands under the name it is registered
// by, its slots found empty and emptied again with the program's state.
TEST(HookSlots, ATableOfANamespaceStandsUnderItsRegisteredName)
{
    sound::EchoSlots().Echo = [] {};
    const std::vector<std::string> empty = platform::EmptyHookSlots();
    EXPECT_FALSE(Contains(empty, "EchoHooks.Echo"));
    EXPECT_TRUE(Contains(empty, "EchoHooks.Fade"));
    for (const std::string& f : platform::MisregisteredHookTables())
        EXPECT_NE(f.rfind("EchoHooks:", 0), 0u) << f;
    platform::ResetRegisteredState();
    EXPECT_FALSE(static_cast<bool>(sound::EchoSlots().Echo));
}

// A press goes to the handler of its mode; a mode without one, or out of range, is left to
// the caller.
TEST(HookSlots, ToolRoutesHandAnEventToItsModeOnly)
{
    using Press = void (*)(int&, int);
    platform::ToolRoutes<Press, 3> routes;
    routes[1] = [](int& seen, int v) { seen = 10 + v; };
    routes[3] = [](int& seen, int v) { seen = 30 + v; };
    struct Case {
        int mode;
        bool routed;
        int seen;
    };
    for (const Case& c : {Case{1, true, 15}, Case{3, true, 35}, Case{2, false, -1}, Case{0, false, -1},
                          Case{4, false, -1}, Case{-1, false, -1}}) {
        int seen = -1;
        EXPECT_EQ(routes.Route(c.mode, seen, 5), c.routed) << c.mode;
        EXPECT_EQ(seen, c.seen) << c.mode;
        EXPECT_EQ(routes.Find(c.mode) != nullptr, c.routed) << c.mode;
    }
}

TEST(HookSlots, AListThatLeavesOutOrRepeatsAMemberIsReported)
{
    const std::vector<std::string> faults = platform::MisregisteredHookTables();
    const auto reported = [&](const std::string& table) {
        return std::any_of(faults.begin(), faults.end(),
                           [&](const std::string& f) { return f.rfind(table + ":", 0) == 0; });
    };
    EXPECT_FALSE(reported("SoundHooks"));
    EXPECT_FALSE(reported("LoneHook"));
    EXPECT_TRUE(reported("ShortHooks"));  // a gap in the middle
    EXPECT_TRUE(reported("TailHooks"));   // the last member left out
    EXPECT_TRUE(reported("TwiceHooks"));  // one member listed twice
}

// A program's check walks the tables its sources register, each by whatever name, and its
// lone slots; a test folder's own tables are not the program's.
TEST(HookSlots, TheTablesASourceFolderRegistersAreFoundByAnyName)
{
    platform::testing::TempFolder folder;
    struct Case {
        const char* file;
        const char* text;
    } cases[] = {
        {"a/Jobs.cpp", "VELMORA_HOOK_TABLE(JobHooks, JobLog, Tally);\n"},
        {"a/Spread.h", "VELMORA_HOOK_TABLE( SpreadSlots ,\n    SpreadTable, Ask, Tell);\n"},
        {"b/Frame.cpp", "VELMORA_HOOK_FUNCTION(FrameDestroyed);\n"},
        {"b/Two.cpp",
         "VELMORA_HOOK_TABLE(laymor::OneHooks, One, A);\nVELMORA_HOOK_TABLE(TwoHooks, Two, B);\n"},
        {"b/Three.cpp", "VELMORA_HOOK_TABLE_AS(laymor::ThreeHooks, Three,\n    laymor::ThreeSlots, C);\n"},
        {"b/Notes.txt", "VELMORA_HOOK_TABLE(TextHooks, NotSource, A);\n"},
        {"b/tests/Fake.cpp", "VELMORA_HOOK_TABLE(FakeHooks, FakeOfATest, A);\n"},
    };
    for (const Case& c : cases) {
        const std::filesystem::path p = folder.Path() / c.file;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << c.text;
    }
    EXPECT_EQ(platform::testing::HookTablesRegisteredUnder(folder.Path()),
              (std::set<std::string>{"FrameDestroyed", "JobLog", "One", "SpreadTable", "Three", "Two"}));
}

}  // namespace
