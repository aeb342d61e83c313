// The made-to-measure program's menus: 128 while no document is open, 129 while a document
// window is active (the "3D" popup is inserted at its fourth place at start-up), the view's
// context menus 130 and the keys 128.
#include <vector>

#include "resources/tailora_res/tailora_res.h"

using platform::AcceleratorKey;
using platform::MenuItem;
using namespace platform::menu;

namespace {

// Both File menus take their recent entries from here, so the two cannot drift apart. The four
// numbers are consecutive, and each has its own prompt in kCommandTexts; a fifth entry needs one
// there too.
std::vector<MenuItem> RecentFiles()
{
    return {Item(57616, "Recent file &1"), Item(57617, "Recent file &2"), Item(57618, "Recent file &3"),
            Item(57619, "Recent file &4")};
}

// Shared by both View menus. The numbers 59392, 59397 and 59398 are also the second values in the
// TailoraToolBars table, so a bar renumbered there must be renumbered here. The shortcut letters
// all differ within the popup: D belongs to the Dimension Toolbar, which is why the Dimension Bar
// uses i.
MenuItem BarsPopup()
{
    return Popup("&Bars", {
                              Item(59392, "&Main Toolbar"),
                              Item(59397, "&Dimension Toolbar"),
                              Item(59398, "&3D Toolbar"),
                              Item(59393, "&Status Bar"),
                              Sep(),
                              Item(32793, "D&imension Bar"),
                              Item(32843, "&Properties Bar"),
                              Item(32845, "S&titch Bar"),
                              Item(32854, "D&rape Bar"),
                              Sep(),
                              Item(32804, "&Customize..."),
                          });
}

MenuItem HelpPopup()
{
    return Popup("&Help", {Item(32832, "&Help Topics"), Sep(), Item(57664, "&About Tailora...")});
}

std::vector<MenuItem> MainMenu()
{
    // The part of a label after the tab is only shown; the key itself works through the table in
    // Keys. Changing Ctrl+N for New therefore takes an edit in both places, and in DocumentMenu as
    // well.
    std::vector<MenuItem> file = {
        Item(57600, "&New\tCtrl+N"),           Item(57601, "&Open...\tCtrl+O"),
        Item(32802, "Open from &Database..."), Sep(),
        Item(57606, "P&rint Setup..."),        Sep(),
    };
    // The vector returned by RecentFiles lives until the loop ends, so binding to its elements is
    // valid; push_back stores copies that outlast it.
    for (MenuItem& m : RecentFiles())
        file.push_back(m);
    file.push_back(Sep());
    file.push_back(Item(57665, "E&xit"));
    return {Popup("&File", file), Popup("&View", {BarsPopup(), Item(32794, "&Font...")}), HelpPopup()};
}

std::vector<MenuItem> DocumentMenu()
{
    std::vector<MenuItem> file = {
        Item(57600, "&New\tCtrl+N"),
        Item(57601, "&Open...\tCtrl+O"),
        Item(32802, "Open from &Database..."),
        Item(57602, "&Close"),
        Item(57603, "&Save\tCtrl+S"),
        Item(57604, "Save &As..."),
        Item(32847, "Save and Send to &3D"),
        Sep(),
        Item(32842, "&Import CAD File..."),
        Item(32880, "Import Scanned &Measurements..."),
        Sep(),
        Item(57607, "&Print...\tCtrl+P"),
        Item(57609, "Print Pre&view"),
        Item(57606, "P&rint Setup..."),
        Item(32860, "P&lotter Setup..."),
        Sep(),
    };
    for (MenuItem& m : RecentFiles())
        file.push_back(m);
    file.push_back(Sep());
    file.push_back(Item(57665, "E&xit"));
    // The order of the popups matters: the 3D popup goes in at the fourth place, after File, Edit
    // and View and before Pieces. A popup added or removed among the first three changes its
    // neighbours.
    return {
        Popup("&File", file),
        Popup("&Edit",
              {
                  Item(57643, "&Undo\tCtrl+Z"),
                  Item(57644, "&Redo\tCtrl+Y"),
                  Sep(),
                  Item(57635, "Cu&t\tCtrl+X"),
                  Item(57634, "&Copy\tCtrl+C"),
                  Item(57637, "&Paste\tCtrl+V"),
                  Item(32787, "&Delete\tDel"),
                  Sep(),
                  Item(32841, "Select &All\tCtrl+A"),
                  Sep(),
                  Item(32795, "Units...(cm)"),
              }),
        Popup("&View",
              {
                  Item(32772, "Zoom &All"),
                  Item(32774, "Zoom &Window"),
                  Item(32776, "Zoom &Out"),
                  Item(32798, "&Next Piece"),
                  Item(32799, "Pre&vious Piece"),
                  Sep(),
                  Item(32840, "&Construction Lines"),
                  Item(32855, "&Dimensions"),
                  Item(32850, "S&eam Allowances"),
                  Item(32797, "C&urves"),
                  Item(32863, "All &Sizes"),
                  Item(32866, "&Textures"),
                  Sep(),
                  BarsPopup(),
                  Item(32794, "&Font..."),
              }),
        Popup("&Pieces",
              {
                  Item(32801, "&Select"),
                  Item(32844, "&Point Tool"),
                  Sep(),
                  Item(32777, "Rotate &Left"),
                  Item(32779, "Rotate &Right"),
                  Item(32780, "Flip &Horizontal"),
                  Item(32782, "Flip &Vertical"),
                  Sep(),
                  Item(32872, "&Align by Points"),
                  Item(32862, "Piece P&roperties..."),
                  Item(32867, "&Texture Tool"),
              }),
        Popup("&Dimensions",
              {
                  Item(256, "&Horizontal Dimension"),
                  Item(257, "&Vertical Dimension"),
                  Item(258, "&Aligned Dimension"),
                  Item(32796, "&Curve Length"),
                  Item(32805, "&Equal Distance"),
                  Item(32839, "C&oincidence"),
                  Sep(),
                  Item(32783, "New Hori&zontal Line"),
                  Item(32785, "New Ver&tical Line"),
                  Item(32846, "Automatic &Lines"),
                  Sep(),
                  Item(32837, "Add Horizontal A&xis"),
                  Item(32838, "Add Vertical Axi&s"),
                  Item(32792, "&Remove Axis Lines"),
                  Item(32788, "Remove All &Dimensions"),
                  Sep(),
                  Item(32853, "Rule &Library..."),
              }),
        HelpPopup(),
    };
}

// The view's context menus: the first while nothing is hit, the second over pieces.
std::vector<MenuItem> Popups()
{
    // The position in this list tells the two menus apart, so their order must stay. Their entries
    // reuse command numbers from the document menu, for instance 57637 for Paste, and so reach the
    // same commands; the key names are left out of the labels.
    return {
        Popup("View", {Item(32772, "Zoom &All"), Item(32774, "Zoom &Window"), Item(32776, "Zoom &Out"), Sep(),
                       Item(57637, "&Paste")}),
        Popup("Edit",
              {Item(57635, "Cu&t"), Item(57634, "&Copy"), Item(32787, "&Delete"), Sep(),
               Item(32777, "Rotate &Left"), Item(32779, "Rotate &Right"), Item(32780, "Flip &Horizontal"),
               Item(32782, "Flip &Vertical"), Sep(), Item(32862, "Piece P&roperties...")}),
    };
}

std::vector<AcceleratorKey> Keys()
{
    // A command may have several keys: 57643 answers to Ctrl+Z and Alt+Backspace, 57635 to Ctrl+X
    // and Shift+Del. Return sends 32830, which has no menu entry, and F1 sends 32832, whose Help
    // entry does not show the key.
    return {
        {"Ctrl+N", 57600},    {"Ctrl+O", 57601},        {"Ctrl+S", 57603},   {"Ctrl+P", 57607},
        {"Ctrl+Z", 57643},    {"Alt+Backspace", 57643}, {"Ctrl+Y", 57644},   {"Ctrl+X", 57635},
        {"Shift+Del", 57635}, {"Ctrl+C", 57634},        {"Ctrl+Ins", 57634}, {"Ctrl+V", 57637},
        {"Shift+Ins", 57637}, {"Del", 32787},           {"Ctrl+A", 32841},   {"Return", 32830},
        {"F1", 32832},
    };
}

}  // namespace

void AddTailoraMenus(platform::ResourceModule& m)
{
    // The menus and the key table are added by separate calls, so the first menu and the keys can
    // both have the number 128.
    m.AddMenu(IdrTailoraMainMenu, MainMenu());
    m.AddMenu(IdrTailoraDocMenu, DocumentMenu());
    m.AddMenu(IdrTailoraPopups, Popups());
    m.AddAccelerators(IdrTailoraKeys, Keys());
}
