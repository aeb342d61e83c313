#pragma once
// The checks every program's start-up test makes of its hook slots: each slot that the
// running program leaves empty must stand on the program's waiting list with the subsystem
// that will fill it, and the list names no slot that is installed or gone; every hook
// table a folder's headers declare, or its sources register, is registered.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/HookSlots.h"

namespace platform::testing {

struct HookSlotReport {
    std::vector<std::string> empty;      // empty and not waiting
    std::vector<std::string> installed;  // waiting, yet installed: off the list
    std::vector<std::string> gone;       // waiting for a slot no table has
};

// The slots as they are now against the waiting list (slot name to subsystem). With tables,
// only the slots of those tables count: a test binary may hold another program's tables.
// The slots may be given, to show what the check makes of a table with one more slot.
inline HookSlotReport CheckHookSlots(const std::map<std::string, std::string>& waiting,
                                     const std::set<std::string>* tables,
                                     const std::vector<HookSlot>& current)
{
    HookSlotReport r;
    std::set<std::string> names;
    for (const HookSlot& s : current) {
        if (tables && !tables->count(s.name.substr(0, s.name.find('.'))))
            continue;
        names.insert(s.name);
        const bool listed = waiting.count(s.name) != 0;
        if (!s.installed && !listed)
            r.empty.push_back(s.name);
        if (s.installed && listed)
            r.installed.push_back(s.name + " (" + waiting.at(s.name) + ")");
    }
    for (const auto& [name, subsystem] : waiting)
        if (!names.count(name))
            r.gone.push_back(name + " (" + subsystem + ")");
    return r;
}

inline HookSlotReport CheckHookSlots(const std::map<std::string, std::string>& waiting,
                                     const std::set<std::string>* tables = nullptr)
{
    return CheckHookSlots(waiting, tables, AllHookSlots());
}

// The names of all hook tables registered in this binary.
inline std::set<std::string> RegisteredHookTableNames()
{
    std::set<std::string> registered;
    for (const HookTable& t : HookTables())
        registered.insert(t.name);
    return registered;
}

// Those of the tables that are not registered in this binary (their accessor never called).
inline std::vector<std::string> TablesNotLinked(const std::set<std::string>& tables)
{
    const std::set<std::string> registered = RegisteredHookTableNames();
    std::vector<std::string> unlinked;
    for (const std::string& t : tables)
        if (!registered.count(t))
            unlinked.push_back(t);
    return unlinked;
}

// The XxxHooks() accessors that the headers under a folder declare (test folders left
// out) and nobody registered, as "Name (file.h)"; `found` counts every accessor seen.
inline std::vector<std::string> UnregisteredHookTables(const std::filesystem::path& folder, int& found)
{
    const std::set<std::string> registered = RegisteredHookTableNames();
    const std::regex accessor(R"(^\s*[A-Za-z_:]+&\s*([A-Z][A-Za-z0-9]*Hooks)\(\);)");
    std::vector<std::string> missing;
    found = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::filesystem::path& p = entry.path();
        if (p.extension() != ".h" || p.string().find("/tests/") != std::string::npos)
            continue;
        std::ifstream in(p);
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (std::regex_search(line, m, accessor)) {
                ++found;
                if (!registered.count(m[1]))
                    missing.push_back(m[1].str() + " (" + p.filename().string() + ")");
            }
        }
    }
    return missing;
}

// The names of the hook tables that the sources under a folder register with
// VELMORA_HOOK_TABLE or VELMORA_HOOK_TABLE_AS, and of the lone slots they register with VELMORA_HOOK_FUNCTION (test
// folders left out).
inline std::set<std::string> HookTablesRegisteredUnder(const std::filesystem::path& folder)
{
    const std::regex table(
        R"(VELMORA_HOOK_(?:TABLE(?:_AS)?\(\s*[A-Za-z_:<>]+\s*,|FUNCTION\()\s*([A-Za-z_][A-Za-z0-9_]*))");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::filesystem::path& p = entry.path();
        if ((p.extension() != ".cpp" && p.extension() != ".h") ||
            p.string().find("/tests/") != std::string::npos)
            continue;
        std::ifstream in(p);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), table); it != std::sregex_iterator();
             ++it)
            names.insert((*it)[1].str());
    }
    return names;
}

// A list one item a line, for a failure message.
inline std::string Lines(const std::vector<std::string>& list)
{
    std::string out;
    for (const std::string& s : list)
        out += "\n  " + s;
    return out;
}

}  // namespace platform::testing
