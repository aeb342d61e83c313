// tailora_res: texts, menus, keys, dialogs and pictures of the made-to-measure program.
#pragma once
#include <vector>

#include "platform/resources.h"

// Registers "tailora_res.dll" (idempotent) and returns it.
platform::ResModule LoadTailoraRes();

// The parts of the module, each kept in its own source file.
void AddTailoraStrings(platform::ResourceModule& m);  // messages, filter, panes, command texts
void AddTailoraMenus(platform::ResourceModule& m);    // menus 128, 129, 130 and keys 128
void AddTailoraDialogs(platform::ResourceModule& m);  // About 100, the docking bars' templates
void AddTailoraIcons(platform::ResourceModule& m);    // tool-bar pictures by command id (icons/)

// The three tool bars of the main frame in the order the frame defines them: the tool-bar
// resource, the bar's id (also the command that shows it), its title and its buttons (0 is
// a separator).
struct TailoraToolBarDef {
    int resource;
    int id;
    const char* title;
    std::vector<int> buttons;
};
const std::vector<TailoraToolBarDef>& TailoraToolBars();
// The customise sheet (32804): its Toolbars page ("TOOLBARS_PAGE": a box per bar from the
// first one, in the bars' order) and its Commands page (61453): the button groups, a group's
// buttons and the chosen one's description.
enum : int {
    IdcToolBarBoxFirst = 43100,
    IdcCommandCategories = 43110,
    IdcCommandButtons = 43111,
    IdcCommandDescription = 43112,
    IddCommandsPage = 61453,
};

// Menus, keys and the document string.
enum : int {
    IdrTailoraMainMenu = 128,  // no document open
    IdrTailoraDocMenu = 129,   // a document window active (the "3D" popup goes in at 3)
    IdrTailoraPopups = 130,    // the view's context menus
    IdrTailoraKeys = 128,
    IdsTailoraDocString = 129,
    IddTailoraAbout = 100,
    IddDimensionBar = 384,
    IddPropertiesBar = 7004,
    IddStitchBar = 140,
    IddDrapeBar = 138,
};

// The dimension page (7005) of the properties bar, its kind entries in this order:
// "Horizontal", "Vertical", "Diagonal", "Curve", "Equal Distance".
enum : int {
    IddDimensionPage = 7005,
    IddGeometryPage = 7006,
    IddPiecePage = 143,
    IdcDimApply = 1,
    IdcDimExpression = 7001,
    IdcDimValue = 7010,
    IdcDimSecondValue = 7015,
    IdcDimOff = 7016,
    IdcDimKind = 7017,
    IdcDimCurveFlag = 1000,
    IdcDimFromName = 1010,
    IdcDimToName = 1009,
};

// The piece page (143): its fields, the texture's browse button; its side entries are
// "Front", "Back", "Left", "Right", "Top", "Bottom", "Left Arm", "Right Arm", "Collar",
// "Collar base", "Right Arm Low", "Left Arm Low".
enum : int {
    IdcPieceEdge = 1006,
    IdcPieceDamping = 1004,
    IdcPieceRestitution = 1005,
    IdcPieceName = 1008,
    IdcPieceUnitMass = 1009,
    IdcPieceBend = 1012,
    IdcPieceCode = 1014,
    IdcPieceDescription = 1015,
    IdcPieceQuantity = 1016,
    IdcPieceTexture = 1019,
    IdcPieceBrowse = 1020,
    IdcPieceSide = 1021,
    IdcPieceTextureScale = 1022,
};

// The geometry page (7006); its OK button (1) applies name, position, move and seam width.
enum : int {
    IdcGeomCaption = 1038,
    IdcGeomName = 1008,
    IdcGeomSeamWidth = 1041,
    IdcGeomGradePoint = 7018,
    IdcGeomCurvePoint = 7019,
    IdcGeomX = 7020,
    IdcGeomY = 7021,
    IdcGeomFixed = 7022,
    IdcGeomDx = 7023,
    IdcGeomDy = 7024,
};

// The simulation parameters dialog (131).
enum : int {
    IddSimParams = 131,
    IdcSimIterations = 1000,
    IdcSimTimeStep = 1001,
    IdcSimGravity = 1002,
    IdcSimCollision = 1003,
    IdcSimResolution = 1007,
    IdcSimUseGravity = 1009,
    IdcSimUseWorldDamping = 1010,
    IdcSimWorldDamping = 1013,
    IdcSimStitch = 1014,
    IdcSimStitchParameter = 1023,
};

// The dimension bar's controls and its small tool bar's commands (copy 32807, cut 32809, in
// the order of the bar's buttons).
enum : int {
    IdcDimensionGrid = 4705,
    IdcStitchList = 1003,
    IdcBaseSize = 1012,
    CmdGridPaste = 32806,
    CmdGridCopy = 32807,
    CmdGridAddExpression = 32808,
    CmdGridCut = 32809,
    CmdGridDeleteVariable = 32831,
};

// Strings the program loads by id.
enum : int {
    IdsOleInitFailed = 100,
    IdsOpenTitle = 61440,
    IdsCusFilter = 61456,
    IdsHelpMissing = 61454,
    IdsCommandsPage = 20509,
    IdsCustomizeCaption = 20538,
    IdsAppName = 61460,
    IdsSaveChanges = 61461,
    IdsOpenFailed = 61462,
    IdsSaveFailed = 61463,
    IdsUntitled = 61464,
    IdsFitoraMissing = 61465,
    IdsStartFileFailed = 61466,
    IdsChangedOnDisk = 61467,
    IdsLineHasDimension = 61468,
    IdsSegmentInStitch = 61469,
    IdsOrdFilter = 61490,
    IdsOrdBadLines = 61491,
    IdsOrdUnmatched = 61492,
    IdsOrdUnreadable = 61493,
    IdsOrdNothing = 61494,
    IdsOrdTakeRest = 61495,
    IdsTextureUnread = 61496,
    IdsNoPrinter = 61478,
    IdsPrintFailed = 61479,
};

// The About box's controls.
enum : int { IdcAboutBuild = 1043, IdcAboutDate = 1044, IdcAboutVersion = 1045, IdcAboutPicture = 1046 };

// The CAD import's and the rule library's messages.
enum : int {
    IdsImportLibraryMissing = 61520,
    IdsImportFailed = 61521,
    IdsImportNoPieces = 61522,
    IdsRuleLibraryTitle = 61523,
    IdsRuleOpenFilter = 61524,
    IdsRuleSaveFilter = 61525,
    IdsRuleOpenFailed = 61526,
    IdsRuleSaveFailed = 61527,
};

// The drape bar's and the drape commands' texts.
enum : int {
    IdsDrapeUnavailable = 61600,
    IdsVrmlFilter = 61601,
    IdsVrmlNotWritten = 61602,
    IdsSnapshotNotWritten = 61603,
};

// Plotter Setup's message when the plot library does not load.
enum : int { IdsPlotterLibraryMissing = 61610 };

// The rule library dialog 136: the list of its dimensions and its buttons.
enum : int {
    IddRuleLibrary = 136,
    IdcRuleList = 1004,
    IdcRuleAddDimensions = 1005,
    IdcRuleOpen = 1006,
    IdcRuleSave = 1007,
    IdcRuleAddLines = 1039,
};
