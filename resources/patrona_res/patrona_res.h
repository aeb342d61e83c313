// patrona_res: texts, menus and templates of the pattern program's shell.
#pragma once
#include "platform/resources.h"

// Registers "patrona_res.dll" (idempotent) and returns it.
platform::ResModule LoadPatronaRes();

// The parts of the module, each kept in its own source file.
void AddPatronaShellStrings(platform::ResourceModule& m);    // titles, panes, messages, undo names
void AddPatronaReportStrings(platform::ResourceModule& m);   // the piece report
void AddPatronaToolStrings(platform::ResourceModule& m);     // the tools' prompts, questions, undo names
void AddPatronaCommandStrings(platform::ResourceModule& m);  // each command's status prompt and name
// the add-buttons and dimension tools' prompts and the dimension result's headings
void AddPatronaMeasureToolStrings(platform::ResourceModule& m);
// the rule library's imports, its point check and the grade table commands
void AddPatronaRuleLibraryStrings(platform::ResourceModule& m);
// the grade dialog, the sizes sheet, the curve bar, seam and text dialogs
void AddPatronaDialogStrings(platform::ResourceModule& m);
void AddPatronaShellMenus(platform::ResourceModule& m);     // main menu 492, context menus 280
void AddPatronaShellPictures(platform::ResourceModule& m);  // the splash picture 16389
// about box 196, tip of the day, design picture 451, template library 205, the tool bars'
// customise sheet's pages
void AddPatronaAppDialogs(platform::ResourceModule& m);
// piece by measurements 456, internal element order 24304
void AddPatronaMeasureDialogs(platform::ResourceModule& m);
// units, draft points, auto save, preferences, fonts
void AddPatronaSettingsDialogs(platform::ResourceModule& m);
// the digitizer's texts
void AddPatronaDigitizerStrings(platform::ResourceModule& m);
void AddPatronaDigitizerMenus(platform::ResourceModule& m);
void AddPatronaDigitizerDialogs(platform::ResourceModule& m);  // the digitizing dialog "GTCO"
// help movies 449 and their titles, the movie note 454
void AddPatronaMovieResources(platform::ResourceModule& m);
void AddPatronaIcons(platform::ResourceModule& m);  // tool-bar pictures by command id (icons/)

// Ids of the pictures and application dialogs.
enum : int {
    IdbSplash = 16389,
    IddAbout = 196,
    IdcAboutVersion = 4152,
    IddTipOfTheDay = 3201,
    IdcTipText = 3202,
    IdcTipShowAtStartup = 3203,
    IdcTipNext = 3204,
    IddDesignPicture = 451,
    IdcDesignPicture = 1393,
    IdcDesignPictureBrowse = 1395,
    IdcDesignPictureAutomatic = 1396,
    IddHelpMovieList = 449,
    IdcHelpMovieList = 1171,
    IdcHelpMoviePlay = 1391,
    IddMovieNote = 454,
    IdcMovieNoteName = 104,
    IdcMovieNoteBrowse = 1025,
    IdcMovieNoteKeep = 1390,
    IdcMovieNoteCancel = 1391,
    IdcMovieNoteVideo = 1394,
    IddTemplateLibrary = 205,
    IdcTemplateEntries = 1171,
    IdcTemplatePreview = 1173,
    IdcTemplateLibraryName = 1186,
    IdcTemplateLibraryPath = 1187,
    IdTemplateDelete = 3,
    IddUnits = 215,
    IddDraftPoint = 24300,
    IddAutoSave = 166,
    IddPreferences = 474,
    IddFonts = 24288,
    IddElementByMeasure = 456,
    IddElementOrder = 24304,
    IdcMeasureGrid = 1414,
    IdcMeasureInsert = 1415,
    IdcMeasureDelete = 1416,
    IdcMeasureBaseLength = 1417,
    IdcMeasureHint = 1418,
    IdcMeasureLoad = 1419,
    IdcMeasureSave = 1420,
    // Taking a piece off the board: what becomes of its seam partner (buttons 6, 7, 3).
    IddSeamPartnerQuestion = 180,
    IddAxisKind = 24317,
    IdcAxisKindDraw = 1236,
    IdcAxisKindNone = 1237,
    // The tool bars' customise sheet (its caption a string): its Tool bars page
    // "TOOLBARS_PAGE" and its Commands page.
    IdsCustomiseToolBars = 20538,
    IdsCustomiseCommands = 61261,
    IddCustomiseCommands = 20509,
};
inline constexpr const char* kCustomiseToolBarsPage = "TOOLBARS_PAGE";
