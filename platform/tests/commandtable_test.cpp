// A program's command table: a row's guard decides whether it runs and shows enabled, its
// update entry sets the rest, a later row replaces an earlier one, and ids without a row
// are left to others.
#include <gtest/gtest.h>

#include <vector>

#include "platform/CommandTable.h"

using namespace platform;

namespace {

constexpr unsigned kNeedsOpen = 1u << 0;
constexpr unsigned kNeedsRow = 1u << 1;

struct Table {
    bool open = false;
    std::vector<int> ran;
    CommandTable table;
    Table()
    {
        table.SetGuardTest([this](unsigned guard, const CommandCall& call) {
            return !((guard & kNeedsOpen) && !open) && !((guard & kNeedsRow) && call.row < 0);
        });
        const auto run = [this](const CommandCall& call) {
            ran.push_back(call.id);
            return call.id * 10;
        };
        table.AddRow({1, 0, run, {}});
        table.AddRow({2, kNeedsOpen, run, [this](const CommandCall&, CommandUI& ui) { ui.checked = open; }});
        table.AddRow({3, kNeedsOpen | kNeedsRow, run, {}});
        // An update entry without a command: the command runs elsewhere.
        table.AddRow({4, 0, {}, [](const CommandCall&, CommandUI& ui) { ui.text = "Undo step"; }});
    }
};

struct Case {
    int id;
    bool open;
    int row;
    int result;  // -1 refused, -2 unknown
    bool enabled, checked;
};

TEST(CommandTableTest, EachRowRunsAndShowsAsItsGuardAndUpdateEntrySay)
{
    const Case cases[] = {
        {1, false, -1, 10, true, false}, {2, false, -1, -1, false, false}, {2, true, -1, 20, true, true},
        {3, true, -1, -1, false, false}, {3, true, 0, 30, true, false},    {3, false, 5, -1, false, false},
        {4, true, -1, -1, true, false},  {9, true, 0, -2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.id << " open " << c.open << " row " << c.row);
        Table t;
        t.open = c.open;
        const CommandCall call{nullptr, c.id, c.row};
        EXPECT_EQ(t.table.Run(call, -1, -2), c.result);
        EXPECT_EQ(t.ran.size(), c.result >= 0 ? 1u : 0u);
        CommandUI ui;
        ui.checked = true;
        EXPECT_EQ(t.table.UpdateState(call, ui), c.result != -2);
        if (c.result != -2) {
            EXPECT_EQ(ui.enabled, c.enabled);
            EXPECT_EQ(ui.checked, c.checked);
        }
        EXPECT_EQ(t.table.GuardHolds(call), c.result != -2 && c.enabled);
    }
    Table t;
    CommandUI ui;
    ASSERT_TRUE(t.table.UpdateState(4, ui));
    EXPECT_EQ(ui.text, "Undo step");
}

TEST(CommandTableTest, ALaterRowReplacesTheEarlierAndTheIdOnlyFormAnswersWhetherItHandled)
{
    Table t;
    t.table.AddRow(
        1, [](int id) { return id == 1; }, [](int, CommandUI& ui) { ui.enabled = false; });
    t.table.AddRow(
        5, [](int) { return false; }, nullptr);
    EXPECT_EQ(t.table.Ids(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(t.table.Run(1));
    EXPECT_TRUE(t.ran.empty());
    CommandUI ui;
    ASSERT_TRUE(t.table.UpdateState(1, ui));
    EXPECT_FALSE(ui.enabled);
    // A command that passes on the id, a row without a command and an unknown id: not handled.
    EXPECT_FALSE(t.table.Run(5));
    EXPECT_FALSE(t.table.Run(4));
    EXPECT_FALSE(t.table.Run(99));
    t.table.Clear();
    EXPECT_FALSE(t.table.Has(1));
}

TEST(CommandTableTest, AnActionTakesItsIdWheneverItRunsAndShowsEnabledWhileItsConditionHolds)
{
    struct ActionCase {
        bool withCondition, condition;
        bool enabled;
    };
    const ActionCase cases[] = {{false, false, true}, {true, true, true}, {true, false, false}};
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "condition " << c.withCondition << " " << c.condition);
        CommandTable table;
        int runs = 0;
        bool condition = c.condition;
        if (c.withCondition)
            table.AddAction(
                7, [&runs] { ++runs; }, [&condition] { return condition; });
        else
            table.AddAction(7, [&runs] { ++runs; });
        EXPECT_EQ(table.Run(CommandCall{nullptr, 7, -1}, -1, -2), 1);
        EXPECT_EQ(runs, 1);
        CommandUI ui;
        ui.checked = true;
        ASSERT_TRUE(table.UpdateState(7, ui));
        EXPECT_EQ(ui.enabled, c.enabled);
        EXPECT_FALSE(ui.checked);
        // The condition is read at every update, not once.
        condition = !condition;
        ASSERT_TRUE(table.UpdateState(7, ui));
        EXPECT_EQ(ui.enabled, c.withCondition ? !c.enabled : true);
    }
    // An update entry of its own says the rest; a later action for the id replaces the row.
    CommandTable table;
    int runs = 0;
    table.AddAction(7, [&runs] { runs += 10; });
    table.AddAction(
        7, [&runs] { ++runs; },
        [](CommandUI& ui) {
            ui.checked = true;
            ui.text = "Fold";
        });
    EXPECT_EQ(table.Ids(), (std::vector<int>{7}));
    EXPECT_TRUE(table.Run(7));
    EXPECT_EQ(runs, 1);
    CommandUI ui;
    ASSERT_TRUE(table.UpdateState(7, ui));
    EXPECT_TRUE(ui.enabled);
    EXPECT_TRUE(ui.checked);
    EXPECT_EQ(ui.text, "Fold");
}

}  // namespace
