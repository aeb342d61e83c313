// A program's command table: one row for each menu, tool-bar and accelerator id it
// handles, holding the guard that says when the command may run, the command itself and
// the update entry that enables, checks and names its menu item. A program fills its
// table once at start-up (a list of rows) or adds rows as its handlers come up; a later
// row for an id replaces the earlier one.
//
// The guard is a set of the program's own condition bits; the table asks the program's
// guard test (SetGuardTest) whether they hold. A row whose guard does not hold is
// disabled and does not run.
#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace platform {

class Window;

// The state of a command's menu item and button. An empty text keeps the item's own.
struct CommandUI {
    bool enabled = true;
    bool checked = false;
    std::string text;
};

// What a command runs with: the window it came to, its id and the program's context
// value (the row of a bar, -1 none).
struct CommandCall {
    Window* window = nullptr;
    int id = 0;
    int row = -1;
};

// The command: its result is the program's (nonzero: handled). An update entry reads
// live state only and changes nothing.
using CommandRun = std::function<int(const CommandCall& call)>;
using CommandUpdate = std::function<void(const CommandCall& call, CommandUI& ui)>;

struct CommandRow {
    int id = 0;
    unsigned guard = 0;
    CommandRun run;
    CommandUpdate update;
};

// A menu or accelerator id of the program's resources that no row handles yet, with the
// operation it waits for; it shows greyed and does nothing.
struct UnlinkedCommand {
    int id = 0;
    unsigned guard = 0;
    const char* operation = "";
};

class CommandTable {
public:
    using GuardTest = std::function<bool(unsigned guard, const CommandCall& call)>;

    CommandTable() = default;
    CommandTable(std::initializer_list<CommandRow> rows, GuardTest test = {});

    void AddRow(CommandRow row);
    // A row without a guard whose command and update entry take the id only; the command
    // answers whether it handled the id.
    void AddRow(int id, std::function<bool(int id)> run, std::function<void(int id, CommandUI& ui)> update);
    // A row without a guard for a command that takes its id whenever it runs; its item is
    // enabled while `enabled` holds (always without it).
    void AddAction(int id, std::function<void()> run, std::function<bool()> enabled = {});
    // The same with an update entry of its own (enabled, checked, the item's text).
    void AddAction(int id, std::function<void()> run, std::function<void(CommandUI& ui)> update);
    void SetGuardTest(GuardTest test) { guardTest = std::move(test); }

    const CommandRow* Find(int id) const;
    bool Has(int id) const { return Find(id) != nullptr; }
    // Whether the row's guard holds now; false for an id without a row.
    bool GuardHolds(const CommandCall& call) const;
    bool GuardHolds(unsigned guard, const CommandCall& call) const;
    // Runs the command when its guard holds: false when no row has a command for the id,
    // the guard refused it or the command did not handle it.
    bool Run(int id) const;
    // The command's own result; `refused` when the guard does not hold or the row has no
    // command, `unknown` when the table has no row for the id.
    int Run(const CommandCall& call, int refused, int unknown) const;
    // The update entry: false when the table has no row for the id; otherwise the ui
    // holds the state (enabled with a command and no update entry, disabled where the
    // guard does not hold).
    bool UpdateState(int id, CommandUI& ui) const;
    bool UpdateState(const CommandCall& call, CommandUI& ui) const;

    std::vector<int> Ids() const;
    std::span<const CommandRow> Rows() const { return rows; }
    void Clear() { rows.clear(); }

private:
    std::vector<CommandRow> rows;
    GuardTest guardTest;
};

}  // namespace platform
