// What a person does in the database manager window, for the tests of the programs that
// run it: finding an item of the tree by its label, adding persons and loading them.
#pragma once
#include <string>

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

// Adds `count` persons of one name to the style (Style > Add Person, the name typed), picks
// them all and chooses File > Load Style. False when a command was not there to choose.
inline bool AddPersonsAndLoadThem(platform::Dialog& manager, const std::string& style,
                                  const std::string& name, int count)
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
    for (int person = 0; person < count; ++person)
        tree->UserClickItem(FindItem(*tree, name, person),
                            person == 0 ? 0u : static_cast<unsigned>(platform::MK_CONTROL));
    return manager.UserChooseMenuItem(32783);
}

}  // namespace fitora::testing
