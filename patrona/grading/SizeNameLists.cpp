// Size-name lists and their sections in Sulmar.ini.

#include "patrona/grading/SizeNameLists.h"

#include <algorithm>
#include <optional>

#include "platform/profile.h"
#include "platform/StateReset.h"

namespace {
// Converts lists of equivalent size names to and from separated text, stores them as numbered keys
// of a settings section, and answers lookups over them. Loading splits each key's text into a
// list, and saving joins it again. The set in use sits in one function-local optional: empty means
// not loaded yet, which differs from loaded with no lists. The first request fills it from the
// section named in the profile, and a reset empties it, ending any reference handed out earlier.
std::optional<CSizeNameLists>& CurrentStore()
{
    static std::optional<CSizeNameLists> current;
    return current;
}

std::string ListKey(int i) { return "SizesNames_" + std::to_string(i); }
}  // namespace

int SplitNameList(const std::string& text, int length, CSizeNameList& list, char separator)
{
    list.clear();
    const size_t end = std::min(text.size(), static_cast<size_t>(std::max(length, 0)));
    size_t start = 0;
    for (size_t i = 0; i < end; ++i) {
        if (text[i] != separator)
            continue;
        if (i == start)
            return 1;  // an empty run ends the list
        // On failure the names split so far stay in the list, so callers must check the result.
        if (i - start > static_cast<size_t>(MaxSizeNameLength))
            return 0;
        list.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    return 1;
}

int JoinNameList(std::string& buffer, int length, const CSizeNameList& list, char separator)
{
    buffer.clear();
    for (const std::string& name : list) {
        // The two extra places are for the separator and the terminator: "36;38;" needs a length
        // of 7, and with 6 the second name fails, leaving "36;" in the buffer.
        if (buffer.size() + name.size() + 1 + 1 > static_cast<size_t>(std::max(length, 0)))
            return 0;
        buffer += name;
        buffer += separator;
    }
    return 1;
}

void CSizeNameLists::Load(const std::string& section)
{
    lists.clear();
    const int num = platform::GetProfileInt(SulmarIniFile, section, "Num", 0);
    for (int i = 0; i < num; ++i) {
        std::string text =
            platform::GetProfileString(SulmarIniFile, section, ListKey(i), "", SizeNameListTextLength);
        // Closes the last name, which would otherwise be dropped: "36;38" becomes "36;38;". If the
        // text already ends in a separator, the extra one only makes an empty run, which ends the
        // list.
        if (text.size() < static_cast<size_t>(SizeNameListTextLength))
            text += ';';
        CSizeNameList list;
        if (!SplitNameList(text, static_cast<int>(text.size()), list, ';'))
            break;
        lists.push_back(std::move(list));
    }
}

bool CSizeNameLists::Save(const std::string& section) const
{
    if (lists.empty())
        return platform::DeleteProfileSection(SulmarIniFile, section);
    if (!platform::WriteProfileInt(SulmarIniFile, section, "Num", GetCount()))
        return false;
    for (int i = 0; i < GetCount(); ++i) {
        std::string text;
        if (!JoinNameList(text, SizeNameListTextLength, lists[static_cast<size_t>(i)], ';'))
            break;
        if (!platform::WriteProfileString(SulmarIniFile, section, ListKey(i), text))
            return false;
    }
    return true;
}

int CSizeNameLists::FindList(const std::string& name) const
{
    for (size_t i = 0; i < lists.size(); ++i)
        if (std::find(lists[i].begin(), lists[i].end(), name) != lists[i].end())
            return static_cast<int>(i);
    return -1;
}

int CSizeNameLists::AddName(const std::string& name, int index)
{
    // Searching every list, not just the target, stops a name from being added to two lists;
    // FindList would only ever report the first.
    if (FindList(name) >= 0 || index < 0 || index > GetCount())
        return 0;
    if (index == GetCount())
        lists.emplace_back();
    lists[static_cast<size_t>(index)].push_back(name);
    return 1;
}

int CSizeNameLists::GetLongestList() const
{
    size_t longest = 0;
    for (const CSizeNameList& list : lists)
        longest = std::max(longest, list.size());
    return static_cast<int>(longest);
}

bool CSizeNameLists::AreEquivalent(const std::string& a, const std::string& b) const
{
    if (a == b)
        return true;
    const int list = FindList(a);
    // Two unknown names both give -1, so without the range test they would count as equivalent.
    return list >= 0 && list == FindList(b);
}

CSizeNameLists& GetCurrentSizeNameLists()
{
    std::optional<CSizeNameLists>& current = CurrentStore();
    if (!current) {
        current.emplace();
        current->Load(platform::GetProfileString(PatronaProfileFile, PreferenceSection, SizesNameListKey));
    }
    return *current;
}

void SetCurrentSizeNameLists(const CSizeNameLists& lists, const std::string& section)
{
    // Only the section name is written here; storing the lists themselves takes a separate Save.
    platform::WriteProfileString(PatronaProfileFile, PreferenceSection, SizesNameListKey, section);
    CurrentStore() = lists;
}

void ResetCurrentSizeNameLists() { CurrentStore().reset(); }
VELMORA_STATE_RESET(Drawing, ResetCurrentSizeNameLists);
