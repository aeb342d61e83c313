/*
 * Keeps at most one row per command id and answers run and state requests by a linear search on
 * that id. The convenience overloads wrap simpler handlers into the row's signatures and all end
 * in the one AddRow that stores. Running and updating both find the row first and then ask its
 * guard, so a menu item greys on the same test that refuses its command.
 */
#include "platform/CommandTable.h"

namespace platform {

CommandTable::CommandTable(std::initializer_list<CommandRow> list, GuardTest test)
    : guardTest(std::move(test))
{
    rows.reserve(list.size());
    for (const CommandRow& row : list)
        AddRow(row);
}

void CommandTable::AddRow(CommandRow row)
{
    // A repeated id is overwritten in place, so it keeps its position in Ids() and Rows().
    for (CommandRow& r : rows)
        if (r.id == row.id) {
            r = std::move(row);
            return;
        }
    rows.push_back(std::move(row));
}

void CommandTable::AddRow(int id, std::function<bool(int)> run, std::function<void(int, CommandUI&)> update)
{
    CommandRow row{id, 0, nullptr, nullptr};
    // An empty handler stays empty instead of being wrapped, because Run and UpdateState test for
    // that before calling.
    if (run)
        row.run = [run = std::move(run)](const CommandCall& call) { return run(call.id) ? 1 : 0; };
    if (update)
        row.update = [update = std::move(update)](const CommandCall& call, CommandUI& ui) {
            update(call.id, ui);
        };
    AddRow(std::move(row));
}

void CommandTable::AddAction(int id, std::function<void()> run, std::function<bool()> enabled)
{
    std::function<void(CommandUI&)> update;
    if (enabled)
        update = [enabled = std::move(enabled)](CommandUI& ui) { ui.enabled = enabled(); };
    // The typed `update` selects the CommandUI overload, so this does not call itself.
    AddAction(id, std::move(run), std::move(update));
}

void CommandTable::AddAction(int id, std::function<void()> run, std::function<void(CommandUI&)> update)
{
    CommandRow row{id, 0, nullptr, nullptr};
    row.run = [run = std::move(run)](const CommandCall&) {
        run();
        return 1;
    };
    if (update)
        row.update = [update = std::move(update)](const CommandCall&, CommandUI& ui) { update(ui); };
    AddRow(std::move(row));
}

// The pointer goes into the vector: adding a row or clearing the table can invalidate it.
const CommandRow* CommandTable::Find(int id) const
{
    for (const CommandRow& row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

bool CommandTable::GuardHolds(unsigned guard, const CommandCall& call) const
{
    return guard == 0 || !guardTest || guardTest(guard, call);
}

bool CommandTable::GuardHolds(const CommandCall& call) const
{
    const CommandRow* row = Find(call.id);
    return row != nullptr && GuardHolds(row->guard, call);
}

// Refused and unknown are both 0 here, so either one reads as false.
bool CommandTable::Run(int id) const { return Run(CommandCall{nullptr, id, -1}, 0, 0) != 0; }

int CommandTable::Run(const CommandCall& call, int refused, int unknown) const
{
    const CommandRow* row = Find(call.id);
    if (row == nullptr)
        return unknown;
    if (!row->run || !GuardHolds(row->guard, call))
        return refused;
    return row->run(call);
}

bool CommandTable::UpdateState(int id, CommandUI& ui) const
{
    return UpdateState(CommandCall{nullptr, id, -1}, ui);
}

bool CommandTable::UpdateState(const CommandCall& call, CommandUI& ui) const
{
    const CommandRow* row = Find(call.id);
    if (row == nullptr)
        return false;
    // Clears what an earlier query left in `ui`; for an unknown id it stays untouched.
    ui = CommandUI{};
    if (!GuardHolds(row->guard, call)) {
        ui.enabled = false;
        return true;
    }
    if (row->update)
        row->update(call, ui);
    return true;
}

std::vector<int> CommandTable::Ids() const
{
    std::vector<int> ids;
    ids.reserve(rows.size());
    for (const CommandRow& row : rows)
        ids.push_back(row.id);
    return ids;
}

}  // namespace platform
