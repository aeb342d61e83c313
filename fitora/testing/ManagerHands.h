// What a person does in the database manager window, for the tests of the programs that
// run it: finding an item of the tree by its label, adding persons and loading them.
#pragma once
#include <string>
#include <vector>

#include "platform/tree.h"
#include "platform/ui.h"

namespace fitora::testing {

// The manager's tree control (the window's control 1230).
inline platform::TreeControl* ManagerTree(platform::Dialog& manager)
{
    return dynamic_cast<platform::TreeControl*>(manager.GetDlgItem(1230));
}

// The nth item (from 0, in the order shown) whose label is text, or none.
inline platform::TreeControl::Item FindItem(const platform::TreeControl& tree, const std::string& text,
                                            int nth = 0)
{
    for (platform::TreeControl::Item i : tree.ShownItems())
        if (tree.GetItemText(i) == text && nth-- == 0)
            return i;
    return platform::TreeControl::kNone;
}

// Adds `count` persons of one name to the style (Style > Add Person, the name typed). False
// when the command was not there to choose.
inline bool AddPersons(platform::Dialog& manager, const std::string& style, const std::string& name,
                       int count)
{
    platform::TreeControl* tree = ManagerTree(manager);
    if (!tree)
        return false;
    for (int person = 0; person < count; ++person) {
        tree->UserClickItem(FindItem(*tree, style));
        if (!manager.UserChooseMenuItem(32775) || !tree->IsEditingLabel())
            return false;
        tree->UserEndLabelEdit(name);
    }
    return true;
}

// The nth person of that name clicked, and the row of the values grid (the window's control
// 1231, a row per dimension: its name, then its value) that shows the dimension, with the
// value it shows. 0 when the person or the dimension is not shown.
inline int ClickPersonValueRow(platform::Dialog& manager, const std::string& person, int nth,
                               const std::string& dimension, std::string* value = nullptr)
{
    platform::TreeControl* tree = ManagerTree(manager);
    platform::Window* grid = manager.GetDlgItem(1231);
    if (!tree || !grid)
        return 0;
    const platform::TreeControl::Item item = FindItem(*tree, person, nth);
    if (item == platform::TreeControl::kNone)
        return 0;
    tree->UserClickItem(item);
    for (int row = 1; row < grid->GetCount(); ++row) {
        const std::string line = grid->GetItemText(row);
        const std::size_t name = line.find('\t');
        const std::size_t shown = line.find('\t', name + 1);
        if (name != std::string::npos && line.substr(name + 1, shown - name - 1) == dimension) {
            if (value)
                *value = shown == std::string::npos ? std::string() : line.substr(shown + 1);
            return row;
        }
    }
    return 0;
}

// The nth person of that name clicked and a value typed for one of its dimensions in the
// values grid. False when the person or the dimension is not shown.
inline bool TypeValue(platform::Dialog& manager, const std::string& person, int nth,
                      const std::string& dimension, const std::string& value)
{
    const int row = ClickPersonValueRow(manager, person, nth, dimension);
    if (row == 0)
        return false;
    manager.GetDlgItem(1231)->UserEditCell(row, 2, value);
    return true;
}

// The nth person of that name clicked and the spin buttons of one of its values pressed
// (direction 0 up, 1 down) `steps` times. False when the person or the dimension is not shown.
inline bool SpinValue(platform::Dialog& manager, const std::string& person, int nth,
                      const std::string& dimension, int direction, int steps)
{
    for (int step = 0; step < steps; ++step) {
        std::string value;
        const int row = ClickPersonValueRow(manager, person, nth, dimension, &value);
        if (row == 0)
            return false;
        manager.GetDlgItem(1231)->UserSpinCell(row, 2, direction, value);
    }
    return true;
}

// The persons of that name at those places among them (from 0, in the order shown) picked
// together, and File > Load Style chosen.
inline bool LoadPersons(platform::Dialog& manager, const std::string& name, const std::vector<int>& nths)
{
    platform::TreeControl* tree = ManagerTree(manager);
    if (!tree)
        return false;
    for (std::size_t i = 0; i < nths.size(); ++i)
        tree->UserClickItem(FindItem(*tree, name, nths[i]),
                            i == 0 ? 0u : static_cast<unsigned>(platform::MK_CONTROL));
    return manager.UserChooseMenuItem(32783);
}

// Adds `count` persons of one name to the style, picks them all and loads them.
inline bool AddPersonsAndLoadThem(platform::Dialog& manager, const std::string& style,
                                  const std::string& name, int count)
{
    std::vector<int> all;
    for (int person = 0; person < count; ++person)
        all.push_back(person);
    return AddPersons(manager, style, name, count) && LoadPersons(manager, name, all);
}

}  // namespace fitora::testing
