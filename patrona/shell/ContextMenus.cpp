#include "patrona/shell/ContextMenus.h"

using platform::MenuItem;

namespace {

// A separator has neither id, text nor items; an item without id but with a text is a
// cascade, empty or not.
bool IsSeparator(const MenuItem& m) { return m.id == 0 && m.popup.empty() && m.text.empty(); }

// The tidy rule over any sequence: a separator stays only after something that stayed.
template <class Seq, class IsSep, class Keep>
int Tidy(Seq& items, IsSep isSep, Keep keep)
{
    bool nothingSince = true;
    for (size_t i = 0; i < items.size();) {
        bool stays;
        if (isSep(items[i])) {
            stays = !nothingSince;
            nothingSince = true;
        } else {
            stays = keep(items[i]);
            if (stays)
                nothingSince = false;
        }
        if (stays)
            ++i;
        else
            items.erase(items.begin() + long(i));
    }
    if (!items.empty() && isSep(items.back()))
        items.pop_back();
    return int(items.size());
}

}  // namespace

int RemoveSurplusSeparators(std::vector<MenuItem>& menu)
{
    return Tidy(menu, IsSeparator, [](MenuItem& m) {
        // A command stays; a cascade stays while items remain in it.
        return m.id != 0 || RemoveSurplusSeparators(m.popup) > 0;
    });
}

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
        std::vector<MenuItem> sub = GetContextMenu(cascade, menu, true);
        menu[size_t(position)].popup.push_back(MenuItem{0, "", {}});
        menu[size_t(position)].popup.push_back(MenuItem{0, menu[size_t(cascade)].text, std::move(sub)});
    }
    std::vector<MenuItem> result = menu[size_t(position)].popup;
    RemoveSurplusSeparators(result);
    return result;
}
