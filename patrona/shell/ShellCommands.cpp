/*
 * Decides who answers a command id of the main window. Running, querying and the test for a
 * binding ask the same three places in the same order: the installed hooks, the table filled by
 * RegisterShellCommand, and the board's edit and tool commands. Dispatch first queries the state
 * and refuses a disabled command, so an update handler controls running as well as the look of the
 * menu. The hooks and the table are shared by the whole program.
 */
#include "patrona/shell/ShellCommands.h"

#include <algorithm>

#include "patrona/canvas/ToolCommands.h"
#include "patrona/commands/CommandTable.h"
#include "patrona/commands/EditCommands.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"

namespace {

platform::CommandTable& Table()
{
    static platform::CommandTable table;
    return table;
}

// The board's own command groups; false when the id is none of theirs.
bool UpdateBuiltIn(int id, platform::CommandUI& ui)
{
    // Both flags are ints here because the edit and tool updates fill ints; they become bool when
    // copied to the UI.
    int enabled = 1;
    std::string text;
    if (UpdateEditCommand(id, enabled, text)) {
        ui.enabled = enabled != 0;
        ui.text = text;
        return true;
    }
    int checked = 0;
    if (UpdateToolCommand(id, enabled, checked)) {
        ui.enabled = enabled != 0;
        ui.checked = checked != 0;
        return true;
    }
    return false;
}

}  // namespace

void RegisterShellCommand(int id, CShellCommandRun run, CShellCommandUpdate update)
{
    platform::CommandRow row{id, 0, nullptr, nullptr};
    // An empty handler leaves its slot in the row unset. Wrapping it would hide that it is empty,
    // and calling it would throw std::bad_function_call.
    if (run)
        row.run = [run = std::move(run)](const platform::CommandCall&) {
            run();
            return 1;
        };
    if (update)
        row.update = [update = std::move(update)](const platform::CommandCall&, platform::CommandUI& ui) {
            update(ui);
        };
    Table().AddRow(std::move(row));
}

CCommandTableHooks& CommandTableHooks()
{
    static CCommandTableHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CCommandTableHooks, CommandTableHooks, Run, Update);

platform::CommandUI QueryShellCommand(int id)
{
    platform::CommandUI ui;
    // The first place that knows the id settles its state, so an installed table can override a
    // handler of the shell.
    if (CommandTableHooks().Update && CommandTableHooks().Update(id, ui))
        return ui;
    if (Table().UpdateState(id, ui))
        return ui;
    if (UpdateBuiltIn(id, ui))
        return ui;
    ui.enabled = false;
    return ui;
}

// Unlike QueryShellCommand this ignores the enabled flag: a command that is greyed at the moment
// still counts as bound. The ui is filled only because the calls need one.
bool IsShellCommandBound(int id)
{
    platform::CommandUI ui;
    if (CommandTableHooks().Update && CommandTableHooks().Update(id, ui))
        return true;
    return Table().Has(id) || UpdateBuiltIn(id, ui);
}

std::vector<int> ShellCommandIds()
{
    std::vector<int> ids = CommandTable().Ids();
    for (int id : Table().Ids())
        ids.push_back(id);
    // unique removes equal neighbours only, so the sort must come first: 5, 3, 5 becomes 3, 5, 5
    // and then 3, 5. An id bound in both tables is thus listed once.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

bool DispatchShellCommand(int id)
{
    if (!QueryShellCommand(id).enabled)
        return false;
    // When Run declines the id, the search goes on to the shell's table and then to the board's
    // commands.
    if (CommandTableHooks().Run && CommandTableHooks().Run(id))
        return true;
    if (Table().Has(id)) {
        Table().Run(id);
        return true;
    }
    return RunEditCommand(id) || RunToolCommand(id);
}

// The span refers to a static array, so it stays valid after the return.
std::span<const platform::UnlinkedCommand> UnlinkedMenuCommands()
{
    // clang-format off
    static const platform::UnlinkedCommand unlinked[] = {
        // The grading bar's context menu: its grid edits.
        {281, 0, "grading grid: zero"}, {282, 0, "grading grid: equal steps"}, {283, 0, "grading grid: negate"},
        {284, 0, "grading grid: copy"}, {285, 0, "grading grid: paste"}, {286, 0, "grading grid: insert rows"},
        {287, 0, "grading grid: delete rows"}, {297, 0, "grading grid: copy row to grading"},
        {298, 0, "grading grid: paste grading to row"}, {770, 0, "grading grid: sort ascending"},
        {771, 0, "grading grid: sort descending"}, {772, 0, "grading grid: give all this value"},
        // The bars' context menu.
        {400, 0, "bar: allow docking"}, {401, 0, "bar: hide"},
        // The measurement tables.
        {582, 0, "measurement tables: countries"}, {583, 0, "measurement tables: sizes of the country"},
        {584, 0, "measurement tables: groups"}, {1440, 0, "measurement tables: measures of the group"},
        {585, 0, "measurement tables: measure picture"}, {586, 0, "measurement tables: picture folder"},
    };
    // clang-format on
    return unlinked;
}

// Empties the shell's own table only; the hooks are not touched here, and the handlers must be
// registered again before their ids work.
void ResetShellCommands() { Table().Clear(); }
VELMORA_STATE_RESET(Shell, ResetShellCommands);
