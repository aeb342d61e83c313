#pragma once
// Size-name lists: names that stand for the same size in different designs (a number
// and a letter size, say). The lists come in sets; each set is one section of the
// settings file Sulmar.ini, and the program's own profile remembers the set in use.
// The grade-rule size table uses them to pair design sizes with rule-library sizes of
// another name. Names compare with case.

#include <memory>
#include <string>
#include <vector>

// The settings file of the sets and the program's own profile ([Preference] key
// SizesNameList names the set in use). Both are bare names: they live in the settings
// folder, which on this system is writable where the program folder is not.
inline constexpr const char* SulmarIniFile = "Sulmar.ini";
inline constexpr const char* PatronaProfileFile = "patrona.ini";
inline constexpr const char* PreferenceSection = "Preference";
inline constexpr const char* SizesNameListKey = "SizesNameList";

// Room of one list's text in Sulmar.ini (with its terminator) and of one name.
inline constexpr int SizeNameListTextLength = 1024;
inline constexpr int MaxSizeNameLength = 127;

using CSizeNameList = std::vector<std::string>;

class CSizeNameLists {
public:
    // Clears the lists and reads the section; a missing file or section gives no list.
    // A list that fails to split (a name over 127 characters) ends the loading.
    void Load(const std::string& section);
    // Writes the lists; with none, deletes the section. A list whose text does not fit
    // 1024 characters is not written, nor are the lists after it ("Num" counts all).
    // False when the file could not be written (the old file then stays as it was).
    bool Save(const std::string& section) const;

    // The list that holds the name, -1 when none.
    int FindList(const std::string& name) const;
    // 1 when added; 0 when the name is in a list already or index lies beyond the lists.
    // index equal to the number of lists opens a new list.
    int AddName(const std::string& name, int index);
    int GetLongestList() const;

    int GetCount() const { return static_cast<int>(lists.size()); }
    const CSizeNameList& GetList(int index) const { return lists[static_cast<size_t>(index)]; }
    void AddList(CSizeNameList list) { lists.push_back(std::move(list)); }
    void RemoveAll() { lists.clear(); }
    // Two names stand for the same size: equal, or in the same list.
    bool AreEquivalent(const std::string& a, const std::string& b) const;

private:
    std::vector<CSizeNameList> lists;
};

// The set in use, loaded on first call from the section the profile names.
CSizeNameLists& GetCurrentSizeNameLists();
// Writes the section name to the profile and makes a copy of lists the set in use.
void SetCurrentSizeNameLists(const CSizeNameLists& lists, const std::string& section);
// Forgets the set in use (the next call loads it again).
void ResetCurrentSizeNameLists();

// The text forms of one list. Join writes every name followed by the separator and
// fails (0) when a name and its separator would not fit into length - 1 characters.
// Split clears the list and reads every run before a separator as a name; an empty run
// ends the list (1); a name over 127 characters fails (0). A last run without a
// separator is not a name.
int SplitNameList(const std::string& text, int length, CSizeNameList& list, char separator);
int JoinNameList(std::string& buffer, int length, const CSizeNameList& list, char separator);
