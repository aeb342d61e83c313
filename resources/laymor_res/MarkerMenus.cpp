// The marker program's menus: the main menu 128, the popups 322 (the board's "Tools",
// the nesting queue's "Nest", the pieces list's "PieceGrid") and accelerator table 128.
#include <string>

#include "resources/laymor_res/laymor_res.h"

using platform::AcceleratorKey;
using platform::MenuItem;
using namespace platform::menu;

namespace {

// Popups 0-7 in the order the menu state addresses them: File, Piece, Marker, Grouping,
// View, Options, Nesting, Help.
std::vector<MenuItem> MainMenu()
{
    return {
        Popup("&File",
              {
                  Item(57600, "&New\tCtrl+N"),
                  Item(57601, "&Open Marker file...\tCtrl+O"),
                  Item(12, "Open St&yle files..."),
                  Item(20, "&Merge Several Markers..."),
                  Sep(),
                  Item(57603, "&Save\tCtrl+S"),
                  Item(14, "Save &As..."),
                  Item(19, "Save &Current Nesting..."),
                  Item(5301, "&History..."),
                  Sep(),
                  Item(18, "&Import from CAD/CAM files..."),
                  Item(15, "&Export to CAD/CAM files..."),
                  Item(5206, "&Find and Update..."),
                  Item(5323, "&Report to Excel..."),
                  Sep(),
                  Item(71, "&Print..."),
                  Item(72, "Printer Set&up..."),
                  Item(5159, "P&lot..."),
                  Item(5164, "Plotter (Output Manager) Se&tup..."),
                  Sep(),
                  Item(57616, "Recent file &1"),
                  Item(57617, "Recent file &2"),
                  Item(57618, "Recent file &3"),
                  Item(57619, "Recent file &4"),
                  Sep(),
                  Item(57665, "E&xit"),
              }),
        Popup("&Piece",
              {
                  Item(22, "&Info...\tCtrl+I"),
                  Item(80, "&All Sizes Info..."),
                  Item(23, "&Global Info..."),
                  Item(24, "&Edit Piece..."),
                  Sep(),
                  Item(85, "&Delete"),
                  Item(86, "Flip &Vertical"),
                  Item(87, "Flip &Horizontal"),
                  Item(82, "&Rotate..."),
                  Item(5160, "&Make Hole\tCtrl+H"),
                  Item(5219, "&Join Pieces"),
                  Sep(),
                  Item(5174, "Global Internal &Parameters..."),
                  Item(5175, "Holes and Internal &Contours..."),
                  Item(5176, "I&nternals...\tCtrl+E"),
                  Item(5291, "Internal &Text...\tCtrl+A"),
                  Sep(),
                  Item(5231, "&Place\tCtrl+P"),
                  Item(5232, "Place One &Bundle\tShift+Ctrl+P"),
                  Item(5233, "Place &All\tShift+Ctrl+Alt+P"),
                  Item(5234, "Place Folded &Left"),
                  Item(5235, "&Right"),
                  Item(5236, "&Up"),
                  Item(5237, "&Down"),
                  Item(5238, "L&eft-Up"),
                  Item(5239, "Le&ft-Down"),
                  Item(5240, "R&ight-Up"),
                  Item(5241, "Ri&ght-Down"),
                  Sep(),
                  Item(5148, "Rectan&gular Pieces..."),
                  Item(5155, "Piece Li&st..."),
              }),
        Popup("&Marker",
              {
                  Item(43, "&Marker Definitions...\tCtrl+M"),
                  Item(21, "&Clear Marker\tCtrl+C"),
                  Item(26, "&Remove Pieces\tDel"),
                  Item(5209, "&Piece Parameters..."),
                  Item(5183, "Copy Mar&ker"),
                  Item(83, "&Duplicate\tCtrl+D"),
                  Item(5136, "&Array..."),
                  Sep(),
                  Item(5118, "Horizontal by Marker Center\tCtrl+Alt+M"),
                  Item(5119, "Vertical by Left Limit\tAlt+Left"),
                  Item(5120, "Vertical by Right Limit\tAlt+Right"),
                  Item(5121, "Horizontal by Upper Limit\tAlt+Up"),
                  Item(5122, "Horizontal by Lower Limit\tAlt+Down"),
                  Item(5123, "Horizontal by Piece Center\tCtrl+Alt+H"),
                  Item(5124, "Vertical by Piece Center\tCtrl+Alt+V"),
                  Sep(),
                  Item(5210, "Rep&lace Pieces on Marker..."),
                  Item(5145, "Su&bstitute..."),
                  Item(5211, "Detect &Intersections"),
                  Item(84, "Check Current Solutio&n..."),
                  Item(5250, "&Highlight Selected Pieces"),
                  Item(5179, "Optimize Marker C&ut/Plot Order..."),
                  Item(5178, "Selected Piece Cu&t Order..."),
                  Item(48, "&Optimum Calculations..."),
                  Sep(),
                  Item(5251, "Bump &/ Cut Lines..."),
                  Item(5158, "&Fabric Pattern..."),
                  Item(44, "&Stripe Definition..."),
                  Item(5162, "R&elate Piece to Stripes...\tShift+Home"),
                  Sep(),
                  Item(5144, "Undo\tCtrl+Z"),
                  Item(5218, "Redo\tCtrl+Y"),
              }),
        Popup("&Grouping",
              {
                  Item(30, "&Keep"),
                  Item(31, "&Ungroup"),
                  Sep(),
                  Item(32, "&Fix on Marker"),
                  Item(33, "Unfix &Selected"),
                  Item(34, "Unfix &All"),
                  Sep(),
                  Item(35, "Stripe Adjust &Group\tCtrl+G"),
                  Item(36, "&Rectangular Block Fuse\tCtrl+B"),
                  Item(37, "&Thrifty Block Fuse\tShift+Ctrl+B"),
                  Item(38, "&Optimum Block Fuse\tShift+Ctrl+Alt+B"),
                  Sep(),
                  Item(39, "Select Whole &Bundle\tCtrl+K"),
                  Item(40, "Unify &Piece Orientation within the Bundle\tShift+K"),
                  Item(5252, "Substitute O&ne Bundle"),
                  Item(5253, "Substitute Si&ze for Selected Pieces\tF9"),
                  Item(5254, "&Copy Size for Selected Pieces\tShift+F9"),
              }),
        Popup("&View",
              {
                  Item(5132, "Pieces on &Marker ...\tF10"),
                  Item(5177, "&Cut/Plot Order"),
                  Item(5125, "Stripe &Lines"),
                  Item(57, "Marker &Full Length"),
                  Item(5204, "Piece &Bar"),
                  Item(91, "S&ize List"),
                  Item(5205, "&Spread Marker"),
                  Sep(),
                  Item(5182, "Zoom All\tHome"),
                  Item(310, "Redraw\tCtrl+Alt+R"),
                  Sep(),
                  Item(5432, "&Tool Bars..."),
                  Item(5433, "Status Ba&r"),
                  Item(5325, "&Zoom View Window"),
                  Item(5330, "Pieces Lis&t"),
              }),
        Popup("&Options",
              {
                  Item(54, "&Stripe Adjust"),
                  Item(55, "&Limit Rotation"),
                  Item(56, "&Round After Rotation"),
                  Item(5220, "Single Piece &Gap"),
                  Sep(),
                  Item(58, "&Colors..."),
                  Item(5146, "&Fonts..."),
                  Item(99, "&Working Units.."),
                  Item(92, "&Preferences..."),
              }),
        Popup("&Nesting",
              {
                  Item(63, "Start &AutoNesting"),
                  Item(62, "&Continue"),
                  Item(5203, "AutoNest Selected &Pieces"),
                  Item(5214, "ReNest Pieces &on Marker"),
                  Item(60, "&Stop\tEsc"),
                  Sep(),
                  Item(61, "&Duplicate Marker"),
                  Item(5213, "Compact Arran&gement\tCtrl+J"),
                  Item(5222, "A&utoNesting to Separate Blocks..."),
                  Item(5202, "Auto&Nesting Setup..."),
                  Item(68, "Auto Save of &Markers..."),
                  Item(5324, "Sho&w Nesting Results ..."),
                  Item(5303, "AutoNest &Queue..."),
                  Sep(),
                  Item(5170, "Start &Batch..."),
                  Item(5171, "Continue Batc&h"),
                  Item(5169, "S&top Batch\tCtrl+W"),
                  Item(5172, "Batch M&essages..."),
                  Item(5147, "Solution &Reports..."),
              }),
        Popup("&Help",
              {
                  Item(57666, "&Help Topics"),
                  Item(32827, "&Keyboard Map"),
                  Popup("Velmora on &Line",
                        {
                            Item(5317, "&Home Page"),
                            Item(5318, "&Support Page"),
                            Item(5321, "Send &File"),
                        }),
                  Sep(),
                  Item(17, "&About %s..."),
              }),
    };
}

// Menu 322: sub-menu 0 is the board's popup; 1 and 2 belong to the nesting queue's grid
// and the pieces list's grid, which add their own items.
std::vector<MenuItem> BoardPopups()
{
    return {
        Popup("Tools",
              {
                  Item(5000, "Select Tool"),
                  Popup("Modes",
                        {
                            Item(5008, "Rotate Around Center"),
                            Item(5010, "Rotate Around a Point"),
                            Item(5024, "Left Button Shoot"),
                            Item(5177, "Change to Cut/Plot Order"),
                        }),
                  Popup("Tools",
                        {
                            Item(5014, "Edit Notch or Button"),
                            Item(5016, "Edit Internal Text"),
                            Item(5012, "Measure Tool"),
                        }),
                  Popup("Adjust",
                        {
                            Item(4539, "Adjust Left"),
                            Item(4543, "Adjust Right"),
                            Item(4538, "Adjust Down"),
                            Item(4540, "Adjust Up"),
                        }),
                  Popup("Flip",
                        {
                            Item(4541, "Flip Left/Right"),
                            Item(4544, "Flip Up/Down"),
                        }),
                  Popup("Rotate",
                        {
                            Item(5006, "Rotate 90 Deg"),
                            Item(4542, "Rotate 180 Deg"),
                        }),
                  Popup("Shoot Setup",
                        {
                            Item(5018, "Normal"),
                            Item(5020, "With Rotation"),
                            Item(5022, "Rotate into hole"),
                        }),
                  Popup("Zoom",
                        {
                            Item(5182, "Zoom All"),
                            Item(5002, "Zoom Around Zone"),
                            Item(5003, "Zoom Out"),
                            Item(5113, "Force Zoom Out"),
                        }),
                  Sep(),
                  Item(310, "Redraw"),
                  Item(5144, "Undo"),
                  Item(5218, "Redo"),
              }),
        Popup("Nest",
              {
                  Item(5305, "Copy"),
                  Item(5306, "Paste"),
                  Item(5430, "Equal All"),
                  Sep(),
                  Item(5307, "Delete From List"),
                  Item(5308, "Add To List"),
              }),
        Popup("PieceGrid", {Item(5315, "Copy"), Item(5314, "Paste"), Item(5311, "Equal All"), Sep(),
                            Item(5312, "Sort down"), Item(5313, "Sort up")}),
    };
}

// Every key of the program, also those without a menu item; the edit keys (57634-57643)
// reach the focused edit control.
std::vector<AcceleratorKey> MarkerKeys()
{
    return {
        {"Ctrl+N", 57600},
        {"Ctrl+O", 57601},
        {"Ctrl+S", 57603},
        {"Ctrl+Alt+X", 16},
        {"Ctrl+I", 22},
        {"Ctrl+H", 5160},
        {"Ctrl+E", 5176},
        {"Ctrl+A", 5291},
        {"Ctrl+U", 5166},
        {"Ctrl+L", 5167},
        {"Ctrl+Q", 5168},
        {"Ctrl+P", 5231},
        {"Shift+Ctrl+P", 5232},
        {"Shift+Ctrl+Alt+P", 5233},
        {"Ctrl+M", 43},
        {"Ctrl+C", 21},
        {"Del", 26},
        {"Ctrl+R", 26},
        {"Ctrl+D", 83},
        {"Ctrl+Alt+M", 5118},
        {"Alt+Left", 5119},
        {"Alt+Right", 5120},
        {"Alt+Up", 5121},
        {"Alt+Down", 5122},
        {"Ctrl+Alt+H", 5123},
        {"Ctrl+Alt+V", 5124},
        {"Shift+Home", 5162},
        {"Ctrl+Z", 5144},
        {"Ctrl+Y", 5218},
        {"Ctrl+G", 35},
        {"Ctrl+B", 36},
        {"Shift+Ctrl+B", 37},
        {"Shift+Ctrl+Alt+B", 38},
        {"Ctrl+K", 39},
        {"Shift+K", 40},
        {"Shift+Ctrl+K", 5215},
        {"F9", 5253},
        {"Shift+F9", 5254},
        {"F10", 5132},
        {"Esc", 60},
        {"Ctrl+J", 5213},
        {"Ctrl+Alt+S", 5143},
        {"Ctrl+W", 5169},
        {"Ctrl+Alt+A", 5184},
        {"Ctrl+T", 59},
        {"Ctrl+F", 93},
        // The shots: Alt with the numeric pad's 1, 7, 3, 9 (diagonals) and 4, 2, 6, 8.
        {"Ctrl+F10", 5101},
        {"Alt+Num+1", 5101},
        {"Ctrl+F9", 5102},
        {"Alt+Num+7", 5102},
        {"Ctrl+F11", 5105},
        {"Alt+Num+3", 5105},
        {"Ctrl+F12", 5108},
        {"Alt+Num+9", 5108},
        {"Ctrl+F5", 5103},
        {"Alt+Num+4", 5103},
        {"Ctrl+F7", 5104},
        {"Alt+Num+2", 5104},
        {"Ctrl+F8", 5106},
        {"Alt+Num+6", 5106},
        {"Ctrl+F6", 5107},
        {"Alt+Num+8", 5107},
        {"Shift+Ctrl+Left", 5149},
        {"Shift+Ctrl+Up", 5150},
        {"Shift+Ctrl+Right", 5151},
        {"Shift+Ctrl+Down", 5152},
        {"Ctrl+F2", 5109},
        {"Return", 5109},
        {"Shift+Ctrl+F2", 5110},
        {"Shift+Return", 5110},
        {"Ctrl+F3", 5111},
        {"Ctrl+F4", 5112},
        {"F12", 5216},
        {"F11", 5217},
        {"PgUp", 5126},
        {"PgDown", 5127},
        {"Ctrl+PgUp", 5128},
        {"Ctrl+PgDown", 5129},
        {"Left", 5137},
        {"Down", 5138},
        {"Right", 5139},
        {"Up", 5140},
        {"K", 5141},
        {"M", 5142},
        {"Shift+Ctrl+Home", 5153},
        {"Shift+Ctrl+End", 5154},
        {"Ctrl+Alt+W", 5163},
        {"Shift+Esc", 5131},
        {"Alt+Home", 5156},
        {"Alt+End", 5157},
        {"Ctrl+Alt+R", 310},
        {"Home", 5182},
        {"Ctrl+Ins", 57634},
        {"Ctrl+X", 57635},
        {"Shift+Del", 57635},
        {"Ctrl+V", 57637},
        {"Shift+Ins", 57637},
        {"Alt+Backspace", 57643},
    };
}

}  // namespace

namespace {

// A menu label as its command's name: without the mnemonic, the key and a dialog's dots.
std::string LabelName(std::string label)
{
    label = label.substr(0, label.find('\t'));
    std::erase(label, '&');
    while (!label.empty() && label.back() == '.')
        label.pop_back();
    return label;
}

// Each command of a menu without a text of its own gets its label as its status prompt and
// its name (a tool-bar button's tip): "prompt\nname".
void AddCommandTexts(platform::ResourceModule& m, const std::vector<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        AddCommandTexts(m, item.popup);
        if (item.id == 0 || !item.popup.empty() || m.FindString(item.id) != nullptr)
            continue;
        const std::string name = LabelName(item.text);
        // The About item names the program: its text is filled in at start-up.
        if (!name.empty() && name.find("%s") == std::string::npos)
            m.AddString(item.id, name + "\n" + name);
    }
}

}  // namespace

void AddLaymorMenus(platform::ResourceModule& m)
{
    std::vector<MenuItem> main = MainMenu(), popups = BoardPopups();
    // Greyed while the board is in cut/plot order: their prompts say so.
    if (m.FindString(5170) == nullptr)
        m.AddString(
            5170,
            "Run a batch file from its first statement (leave View, Cut/Plot Order first)\nStart Batch");
    if (m.FindString(5171) == nullptr)
        m.AddString(5171, "Run the stopped batch on from where it stopped (leave View, Cut/Plot Order "
                          "first)\nContinue Batch");
    AddCommandTexts(m, main);
    AddCommandTexts(m, popups);
    // Buttons whose menu items take their text elsewhere.
    if (m.FindString(17) == nullptr)
        m.AddString(17, "Program information, version number and date\nAbout");
    if (m.FindString(57669) == nullptr)
        m.AddString(57669, "Display help for clicked on buttons, menus and windows\nHelp");
    m.AddMenu(128, std::move(main));
    m.AddMenu(322, std::move(popups));
    m.AddAccelerators(128, MarkerKeys());
}
