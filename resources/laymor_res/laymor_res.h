// laymor_res: texts, menus, keys and pictures of the marker program.
#pragma once
#include <vector>

#include "platform/resources.h"

// Registers "laymor_res.dll" (idempotent) and returns it.
platform::ResModule LoadLaymorRes();

// The parts of the module, each kept in its own source file.
void AddLaymorStrings(platform::ResourceModule& m);  // titles, panes, bar titles, questions, messages
void AddLaymorMenus(platform::ResourceModule& m);    // main menu 128, popups 322, keys 128
void AddLaymorIcons(platform::ResourceModule& m);    // tool-bar and menu pictures by command id (icons/)
void AddLaymorSettingsDialogs(platform::ResourceModule& m);  // WORKING_UNITS, FONTS, About 373
void AddLaymorPieceDialogs(platform::ResourceModule& m);     // EDIT_PATTERN, piece information, bump lines
void AddLaymorNestingDialogs(platform::ResourceModule& m);   // AUTO_TEXTILE, squeeze 321, results 376
void AddLaymorBatchResources(
    platform::ResourceModule& m);  // BATCH, BATCHCHECK, ROTATE, AUTONEST_SETUP, 142-145
void AddLaymorInternalsDialogs(
    platform::ResourceModule& m);  // Edit Notch 365/366, Internals 364, text 385, HOLES
void AddLaymorOrderDialogs(platform::ResourceModule& m);  // ORDER 368, STRIPES, FABRIC, PRINT
void AddLaymorReportDialogs(
    platform::ResourceModule& m);  // marker report 374, AREA_EVAL, PLACED_PIECE, CHANGE
void AddLaymorQueueResources(platform::ResourceModule& m);  // the nesting queue: 353, 410, menu 324

// The seven tool bars of the main frame, in the order the frame defines them: the bar's
// id, its title string and the title used when that string is empty, its buttons (0 is a
// separator), the bar it docks beside (0: none) and whether it shows at the first start.
struct LaymorToolBarDef {
    int id;
    int titleString;
    const char* defaultTitle;
    std::vector<int> buttons;
    int dockedNextTo;
    bool visibleAtFirstStart;
};
const std::vector<LaymorToolBarDef>& LaymorToolBars();
// The controls of the tool bar list ("TOOLBARS"), the customise sheet's Toolbars page
// ("TOOLBARS_PAGE": a box per bar, in the bars' order) and its Commands page (20509).
enum ToolBarDialogControl : int {
    kToolBarBoxFirst = 43100,
    kToolBarCustomize = 43099,
    kCommandCategories = 43110,
    kCommandButtons = 43111,
    kCommandDescription = 43112,
};
// The pictures the menus show beside the bars' (the menu picture strip 411).
const std::vector<int>& LaymorMenuPictures();

// String ids the classic layer loads by name.
enum LaymorString : int {
    IDS_LANGUAGE_CODE = 1999,
    IDS_SAVE_CHANGES = 10010,
    IDS_UNTITLED = 10050,
    IDS_APP_NAME = 10051,
    IDS_NO_GLOBAL_MEMORY = 10069,
};

// Ids of the menus and the document template.
enum : int {
    IdrLaymorMainMenu = 128,
    IdrLaymorKeys = 128,
    IdrLaymorDocTemplate = 128,
    IdrLaymorPopups = 322,
};
