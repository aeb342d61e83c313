#pragma once
// Context menus: every right-click menu of the program is a sub-menu of menu resource
// 280, fetched by position; surplus separators and empty cascades are tidied away.

#include <vector>

#include "platform/resources.h"

constexpr int ContextMenuResource = 280;
constexpr int MainMenuResource = 492;

// Sub-menu `position` of menu 280 (position 0 carries 3, which carries 12), tidied. The
// menu object is the loaded resource; unless loaded it is (re)loaded first.
std::vector<platform::MenuItem> GetContextMenu(int position, std::vector<platform::MenuItem>& menu,
                                               bool loaded);
// Removes leading, doubled and trailing separators and empty cascades; the item count left.
using platform::RemoveSurplusSeparators;
// The top-level text before its first tab ("" without one).
std::string MenuTitleBeforeTab(const std::string& text);
