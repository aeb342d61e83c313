// The templates of the tool bar customise sheet's two pages, for the programs' resources:
// the Toolbars page's boxes (one per bar, in the bars' order, from the first box id) and the
// Commands page's groups, buttons and description. No windows: data only.
#pragma once

#include <string>
#include <vector>

#include "platform/resources.h"

inline constexpr int kSheetBarBoxFirst = 43100;
inline constexpr int kSheetCategories = 43110;
inline constexpr int kSheetButtons = 43111;
inline constexpr int kSheetDescription = 43112;

// The Toolbars page: a box named by each title.
platform::DialogTemplate ToolBarSheetBarsPage(const std::vector<std::string>& titles);
// The Commands page: the groups on the left, a group's buttons on the right, the chosen
// button's description below.
platform::DialogTemplate ToolBarSheetCommandsPage();
