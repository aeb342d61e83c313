#pragma once
// The View menu's switches: the windows around the board (pieces bar, template window,
// rule library, calculator and piece list bars, status bar), the display flags kept in
// velmora.ini (one-scale thumbnails, colour mode), the base-size-only display, the menus
// of two dock bars, and the display window sets: which of the auxiliary windows are open,
// stored under a name and applied again (the program uses the set "General", also at
// start-up).

#include <cstdint>
#include <string>

constexpr int PiecesBarCommand = 8222;
constexpr int TemplateWindowCommand = 153;
constexpr int OneScaleCommand = 665;
constexpr int ColourModeCommand = 563;
constexpr int RuleLibraryBarCommand = 369;
constexpr int CalculatorBarCommand = 682;
constexpr int PieceListBarCommand = 8688;
constexpr int StatusBarCommand = 786;
constexpr int BaseSizeOnlyCommand = 261;
constexpr int SaveDisplayWindowsCommand = 313;
constexpr int LoadDisplayWindowsCommand = 315;
constexpr int RuleLibraryMenuCommand = 294;
constexpr int GradingBarMenuCommand = 237;

// The set the commands and the start-up use.
constexpr const char* GeneralWindowSet = "General";
// Grade-rule names drawn in the point labels.
constexpr uint32_t RuleNamesShownBit = 0x40000;

// The commands above (8222 and 665 included).
void RegisterViewToggleCommands();
// PiecesOneScale and ColorsMode as the settings keep them.
void ReadViewToggleSettings();

// Command 8222: hiding the pieces bar hides the template window; showing it shows the
// template window when the design has a template piece. PiecesWindow keeps the choice.
void TogglePiecesBar();
// Command 153: the template window shown (with the pieces bar) or hidden.
void ToggleTemplateWindow();
// Command 261: every size but the base size hidden, or shown again; checked while only
// the base size shows (and there are two sizes at least).
bool BaseSizeOnlyShown();

// The section of a set: its name followed by "_DisplayWins".
std::string DisplayWindowSetSection(const std::string& name);
// Writes "Template", "Coordinate", "Pieces", "Pieces List" and "Rules Name" as "SHOW" or
// "HIDE" (a window that does not exist is hidden).
void SaveDisplayWindowSet(const std::string& name);
// Applies a set: the pieces bar (shown unless "HIDE"), the template window and the piece
// list bar as stored, the coordinate window opened or closed, and the rule names shown
// when stored so or while the rule library bar shows. The board is not redrawn.
void LoadDisplayWindowSet(const std::string& name);
