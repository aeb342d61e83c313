/*
 * Builds one right-click menu from the shared menu resource, nesting two further sub-menus where
 * they belong.
 */
#include "patrona/shell/ContextMenus.h"

using platform::MenuItem;

std::string MenuTitleBeforeTab(const std::string& text)
{
    const size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(0, tab);
}

std::vector<MenuItem> GetContextMenu(int position, std::vector<MenuItem>& menu, bool loaded)
{
    if (!loaded) {
        const auto* res = platform::FindMenuResource(ContextMenuResource);
        menu = res ? *res : std::vector<MenuItem>();
    }
    if (position < 0 || position >= int(menu.size()))
        return {};
    // Position 0 carries 3, which in turn carries 12.
    const int cascade = position == 0 ? 3 : position == 3 ? 12 : -1;
    if (cascade >= 0 && cascade < int(menu.size())) {
        // The recursion passes true so that menu is not reloaded halfway: position 0 asks for 3,
        // which first takes in 12.
        std::vector<MenuItem> sub = GetContextMenu(cascade, menu, true);
        menu[size_t(position)].popup.push_back(MenuItem{0, "", {}});
        menu[size_t(position)].popup.push_back(MenuItem{0, menu[size_t(cascade)].text, std::move(sub)});
    }
    // Tidying works on a copy, so the positions in menu stay as they are.
    std::vector<MenuItem> result = menu[size_t(position)].popup;
    RemoveSurplusSeparators(result);
    return result;
}
