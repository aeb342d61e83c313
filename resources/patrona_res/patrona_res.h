// patrona_res: texts, menus and templates of the pattern program's shell.
#pragma once
#include "platform/resources.h"

// Registers "patrona_res.dll" (idempotent) and returns it.
platform::ResModule LoadPatronaRes();

// The parts of the module, each kept in its own source file.
void AddPatronaShellStrings(platform::ResourceModule& m);    // titles, panes, messages, undo names
void AddPatronaToolStrings(platform::ResourceModule& m);     // the tools' prompts, questions, undo names
void AddPatronaCommandStrings(platform::ResourceModule& m);  // each command's status prompt and name
void AddPatronaShellMenus(platform::ResourceModule& m);      // main menu 492, context menus 280
void AddPatronaShellPictures(platform::ResourceModule& m);   // the splash picture 16389
void AddPatronaAppDialogs(
    platform::ResourceModule& m);  // about box 196, tip of the day, design picture 451, template library 205
// units, draft points, auto save, preferences, fonts
void AddPatronaSettingsDialogs(platform::ResourceModule& m);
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
};
