#include "platform/HookSlots.h"

#include <algorithm>
#include <map>

namespace platform {
namespace {

// Keyed by name: a table registered twice (two accessors of one name) keeps the first and
// is reported by MisregisteredHookTables.
struct Registry {
    std::map<std::string, HookTable> tables;
    std::vector<std::string> duplicates;
};

Registry& TheRegistry()
{
    static Registry r;
    return r;
}

std::size_t Padded(std::size_t at) { return (at + alignof(void*) - 1) / alignof(void*) * alignof(void*); }

}  // namespace

bool RegisterHookTable(HookTable table)
{
    Registry& r = TheRegistry();
    const std::string name = table.name;
    if (!r.tables.emplace(name, std::move(table)).second)
        r.duplicates.push_back(name);
    return true;
}

std::vector<HookTable> HookTables()
{
    std::vector<HookTable> out;
    for (const auto& [name, table] : TheRegistry().tables)
        out.push_back(table);
    return out;
}

std::vector<HookSlot> AllHookSlots()
{
    std::vector<HookSlot> out;
    for (const auto& [name, table] : TheRegistry().tables)
        for (HookSlot& s : table.members())
            if (!s.data)
                out.push_back(std::move(s));
    return out;
}

std::vector<std::string> EmptyHookSlots()
{
    std::vector<std::string> out;
    for (const HookSlot& s : AllHookSlots())
        if (!s.installed)
            out.push_back(s.name);
    return out;
}

std::vector<std::string> MisregisteredHookTables()
{
    std::vector<std::string> out;
    for (const std::string& d : TheRegistry().duplicates)
        out.push_back(d + ": registered twice");
    for (const auto& [name, table] : TheRegistry().tables) {
        std::vector<HookSlot> members = table.members();
        std::sort(members.begin(), members.end(),
                  [](const HookSlot& a, const HookSlot& b) { return a.offset < b.offset; });
        // The members must lie end to end from the first byte to the last: a gap wider than
        // the padding up to the next pointer alignment is a member left out, an overlap
        // one listed twice. (A slot is far wider than any padding.)
        std::size_t at = 0;
        std::string fault;
        for (const HookSlot& m : members) {
            if (m.offset < at)
                fault = m.name + " listed twice";
            else if (m.offset > Padded(at))
                fault = "a member before " + m.name + " is not listed";
            if (!fault.empty())
                break;
            at = m.offset + m.size;
        }
        if (fault.empty() && Padded(at) != Padded(table.size))
            fault = "a member after the last listed one is not listed";
        if (!fault.empty())
            out.push_back(name + ": " + fault);
    }
    return out;
}

}  // namespace platform
