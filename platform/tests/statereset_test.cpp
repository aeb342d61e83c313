// The registry of state resets: every registered reset runs, stage by stage, and a hook
// table's registration brings its reset along.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/HookSlots.h"
#include "platform/StateReset.h"

namespace {

// The log of resets that ran, in order. It lives as long as the program, so a test has to clear it
// before it compares.
std::vector<std::string>& Ran()
{
    static std::vector<std::string> ran;
    return ran;
}

// Registered out of stage order, and out of name order within one stage.
void ShellLast() { Ran().push_back("ShellLast"); }
void BToolsSecond() { Ran().push_back("BToolsSecond"); }
void AToolsFirst() { Ran().push_back("AToolsFirst"); }
VELMORA_STATE_RESET(Shell, ShellLast);
VELMORA_STATE_RESET(Tools, BToolsSecond);
VELMORA_STATE_RESET(Tools, AToolsFirst);

// These initial values are what a reset must bring back, and the second test checks them as
// literals.
struct CProbeState {
    int count = 7;
    std::string name = "start";
};
CProbeState& ProbeState()
{
    static CProbeState s;
    return s;
}
VELMORA_STATE_STRUCT(Document, ProbeState);

struct CProbeHooks {
    std::function<int()> Answer;
};
CProbeHooks& ProbeHooks()
{
    static CProbeHooks h;
    return h;
}
VELMORA_HOOK_TABLE(CProbeHooks, ProbeHooks, Answer);

// Gives the list's size for a name that is not there, which lies behind every real position.
int Position(const std::vector<std::string>& list, const std::string& name)
{
    return int(std::find(list.begin(), list.end(), name) - list.begin());
}

TEST(StateReset, ResetsRunByStageThenByName)
{
    // The other test triggers the same resets and adds to the log, so it starts empty here.
    Ran().clear();
    platform::ResetRegisteredState();
    EXPECT_EQ(Ran(), (std::vector<std::string>{"AToolsFirst", "BToolsSecond", "ShellLast"}));

    const std::vector<std::string> order = platform::RegisteredStateResets();
    const int hooks = Position(order, "Hooks.ProbeHooks");
    const int state = Position(order, "Document.ProbeState");
    // Without these two checks a missing name would pass as standing last and satisfy a comparison
    // below.
    ASSERT_LT(hooks, int(order.size()));
    ASSERT_LT(state, int(order.size()));
    EXPECT_LT(hooks, Position(order, "Tools.AToolsFirst"));
    // Together the comparisons fix the order of stages: Hooks, Tools, Document, Shell.
    EXPECT_LT(Position(order, "Tools.BToolsSecond"), state);
    EXPECT_LT(state, Position(order, "Shell.ShellLast"));
}

TEST(StateReset, AStateStructAndAHookTableGoBackToTheirStart)
{
    // Moves the state and the hook off their start, so the reset has something to undo.
    ProbeState().count = 3;
    ProbeState().name = "changed";
    ProbeHooks().Answer = [] { return 42; };
    platform::ResetRegisteredState();
    EXPECT_EQ(ProbeState().count, 7);
    EXPECT_EQ(ProbeState().name, "start");
    // A reset hook is an empty std::function again, which tests as false.
    EXPECT_FALSE(ProbeHooks().Answer);
}

}  // namespace
