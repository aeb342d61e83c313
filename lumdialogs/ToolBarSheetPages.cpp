/*
 * Lays out both pages of the sheet at fixed coordinates as child templates 440 wide, with the two
 * lists and the description left empty for the page code to fill.
 */
#include "lumdialogs/ToolBarSheetPages.h"

#include <algorithm>

using platform::ControlKind;
using platform::DialogTemplate;

DialogTemplate ToolBarSheetBarsPage(const std::vector<std::string>& titles)
{
    DialogTemplate t;
    t.caption = "Toolbars";
    // The page grows with a program of more bars than its height holds.
    const int bottom = std::max(222, 30 + static_cast<int>(titles.size()) * 26 + 4);
    // 222 has room for seven bars (30 + 7 * 26 + 4 = 216); an eighth gives 242 and a page 280 high
    // instead of 260.
    t.rect = {0, 0, 440, bottom + 38};
    t.child = true;
    t.controls.push_back({0, ControlKind::GroupBox, "Toolbars", {10, 8, 240, bottom}});
    for (size_t i = 0; i < titles.size(); ++i) {
        const int y = 30 + static_cast<int>(i) * 26;
        // A box is tied to its bar by index alone, so titles must come in the bars' order.
        t.controls.push_back({kSheetBarBoxFirst + static_cast<int>(i),
                              ControlKind::CheckBox,
                              titles[i],
                              {20, y, 220, y + 22}});
    }
    return t;
}

DialogTemplate ToolBarSheetCommandsPage()
{
    DialogTemplate t;
    t.caption = "Commands";
    t.rect = {0, 0, 440, 260};
    t.child = true;
    t.controls = {
        {0, ControlKind::Static, "Categories:", {10, 8, 150, 26}},
        {kSheetCategories, ControlKind::ListBox, "", {10, 30, 150, 200}},
        {0, ControlKind::Static, "Buttons:", {162, 8, 430, 26}},
        {kSheetButtons, ControlKind::ListBox, "", {162, 30, 430, 200}},
        {0, ControlKind::GroupBox, "Description", {10, 206, 430, 254}},
        {kSheetDescription, ControlKind::Static, "", {20, 224, 420, 246}},
    };
    return t;
}
