/*
 * Loads the stored layer names and puts newly used ones at the front of that list, writing it back
 * at once.
 */
#include "patrona/dialogs/LayerNameList.h"

#include <algorithm>
#include <cctype>

#include "misc/ComboItemList.h"

namespace {

bool SameNoCase(const std::string& a, const std::string& b)
{
    // The casts matter because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::vector<std::string> LoadLayerNames()
{
    std::vector<std::string> names;
    CComboItemList list;
    list.Load(LIST_TOOL_NAME);
    for (int i = 0; i < list.GetSize(); ++i)
        names.push_back(list.GetComboItem(i)->m_name);
    return names;
}

void RememberLayerName(std::vector<std::string>& names, const std::string& name)
{
    if (name.empty())
        return;
    // An empty name or one known in any letter case changes nothing and is not stored.
    for (const std::string& known : names)
        if (SameNoCase(known, name))
            return;
    names.insert(names.begin(), name);
    CComboItemList list;
    for (const std::string& n : names)
        list.AddComboItem(new CComboItem(n, ComboListName(LIST_TOOL_NAME)));
    list.Store(LIST_TOOL_NAME);
}
