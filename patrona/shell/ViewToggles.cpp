/*
 * Carries out the commands that show or hide the program's bars and windows, and those that switch
 * thumbnail scale, colour mode and shown sizes. RegisterViewToggleCommands ties each command to an
 * action and, for most, to a callback setting the menu item's check mark. The state lives in
 * shared objects and in the windows themselves, not here. Some switches go to the profile at once,
 * and ReadViewToggleSettings brings two of them back. A named set of window states can also be
 * saved and loaded as a whole.
 */
#include "patrona/shell/ViewToggles.h"

#include <algorithm>

#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/dialogs/CalculatorBar.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PieceColours.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "patrona/shell/DockBars.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PieceListBar.h"
#include "patrona/shell/PiecesBar.h"
#include "patrona/shell/ShellCommands.h"
#include "platform/profile.h"

namespace {

constexpr int CoordinateWindowCommand = 8248;

// A null pointer or a window that no longer exists counts as hidden, so callers need no test of
// their own.
bool Visible(const platform::Window* window)
{
    return window && window->IsWindow() && window->IsWindowVisible();
}

void Show(platform::Window* window, bool show)
{
    if (window)
        window->ShowWindow(show ? platform::SW_SHOW : platform::SW_HIDE);
}

void Relayout()
{
    if (ProgramWindows().MainWindow)
        ProgramWindows().MainWindow->LayoutClientArea();
}

// A switch of the main settings section, written at once.
void WriteYesNo(const char* key, bool on)
{
    platform::WriteProfileString(platform::kVelmoraIni, AppTitle(), key, on ? "YES" : "NO");
}

// Only the first letter counts, in either case: "Yes" and "y" are on, while "1" or an empty entry
// is off.
bool ReadYesNo(const char* key, const char* fallback)
{
    const std::string v = platform::GetProfileString(platform::kVelmoraIni, AppTitle(), key, fallback);
    return !v.empty() && (v[0] == 'Y' || v[0] == 'y');
}

// The pieces are recalculated before the board is invalidated, so that the repaint finds the new
// results.
void RedrawAllPieces()
{
    if (Design().PieceArray)
        Design().PieceArray->RecalcAll(1);
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->Invalidate(false);
}

// LoadDisplayWindowSet compares with exactly these words, so both sides must change together.
const char* ShowText(bool shown) { return shown ? "SHOW" : "HIDE"; }

std::string ReadSetEntry(const std::string& set, const char* key, const char* fallback)
{
    return platform::GetProfileString(platform::kVelmoraIni, DisplayWindowSetSection(set), key, fallback);
}

void ToggleOneScale()
{
    PiecesBarLayout().OneScaleThumbnails = !PiecesBarLayout().OneScaleThumbnails;
    WriteYesNo("PiecesOneScale", PiecesBarLayout().OneScaleThumbnails != 0);
    if (Visible(PiecesBarWindows().PiecesBar))
        PiecesBarWindows().PiecesBar->Invalidate(false);
    if (Visible(PiecesBarWindows().LastPieceFrame))
        PiecesBarWindows().LastPieceFrame->Invalidate(false);
}

void ToggleColourMode()
{
    ColourMode().display = ColourMode().display ? 0 : 1;
    RedrawAllPieces();
    RefreshPiecesBar();
    WriteYesNo("ColorsMode", ColourMode().display != 0);
}

// Opening the bar also turns the rule names on; closing it leaves them on. The visibility test has
// to precede the toggle, which changes what it reads.
void ToggleRuleLibraryBar()
{
    if (RuleLibraryBarState().RuleLibraryBar && !RuleLibraryBarState().RuleLibraryBar->IsWindowVisible())
        Design().ShowModePiece |= RuleNamesShownBit;
    ToggleDockBar(RuleLibraryBarState().RuleLibraryBar);
}

}  // namespace

// The template window goes with the bar. If the bar is shown, both are hidden; if it is hidden,
// the template window comes up too, provided a template piece is set (index 0 or more). Only that
// last case stores YES for PiecesWindow.
void TogglePiecesBar()
{
    if (!PiecesBarWindows().PiecesBar)
        return;
    bool keep = false;
    if (PiecesBarWindows().PiecesBar->IsWindowVisible()) {
        Show(PiecesBarWindows().LastPieceFrame, false);
    } else if (TemplatePieceIndex() >= 0) {
        Show(PiecesBarWindows().LastPieceFrame, true);
        keep = true;
    }
    WriteYesNo("PiecesWindow", keep);
    // Nothing above has changed the bar's own visibility, so this still flips the state the
    // branches were chosen by.
    Show(PiecesBarWindows().PiecesBar, !PiecesBarWindows().PiecesBar->IsWindowVisible());
    Relayout();
}

// Showing the template window brings the pieces bar with it, while hiding it leaves the bar alone.
void ToggleTemplateWindow()
{
    if (!PiecesBarWindows().LastPieceFrame)
        return;
    const bool show = !PiecesBarWindows().LastPieceFrame->IsWindowVisible();
    Show(PiecesBarWindows().LastPieceFrame, show);
    if (show)
        Show(PiecesBarWindows().PiecesBar, true);
    // The layout puts the window at the right end of the pieces bar, one cell square.
    Relayout();
    if (PiecesBarLayout().OneScaleThumbnails && Visible(PiecesBarWindows().PiecesBar))
        PiecesBarWindows().PiecesBar->Invalidate(false);
}

// Works out the flag anew when there is more than one size: it is 1 while no size but the base is
// enabled. With three sizes and base index 1, enabling index 2 as well makes it 0. With one size
// or none, the stored flag is returned unchanged. Whether the base size itself is enabled plays no
// part.
bool BaseSizeOnlyShown()
{
    CDesignContext& d = Design();
    int& flag = GradeDialogState().onlyBaseShown;
    if (d.SizeCount > 1) {
        flag = 1;
        // The table has a fixed number of slots, so a larger SizeCount must not carry the index
        // past its end.
        for (int k = 0; k < std::min(d.SizeCount, SizeTableSlots); ++k)
            if (k != d.BaseSizeIndex && d.SizeTable[k].IsEnabled())
                flag = 0;
    }
    return flag != 0;
}

// Uses the same keys and section as the writes in ToggleOneScale and ToggleColourMode; a missing
// entry means off.
void ReadViewToggleSettings()
{
    PiecesBarLayout().OneScaleThumbnails = ReadYesNo("PiecesOneScale", "NO") ? 1 : 0;
    ColourMode().display = ReadYesNo("ColorsMode", "NO") ? 1 : 0;
}

// The callbacks fetch their window pointers at each call instead of keeping them, so commands can
// be registered before the windows exist and survive a window being replaced.
void RegisterViewToggleCommands()
{
    RegisterShellCommand(PiecesBarCommand, TogglePiecesBar,
                         [](platform::CommandUI& ui) { ui.checked = Visible(PiecesBarWindows().PiecesBar); });
    RegisterShellCommand(TemplateWindowCommand, ToggleTemplateWindow, [](platform::CommandUI& ui) {
        ui.checked = Visible(PiecesBarWindows().LastPieceFrame);
    });
    RegisterShellCommand(OneScaleCommand, ToggleOneScale, [](platform::CommandUI& ui) {
        ui.checked = PiecesBarLayout().OneScaleThumbnails != 0;
    });
    RegisterShellCommand(ColourModeCommand, ToggleColourMode,
                         [](platform::CommandUI& ui) { ui.checked = ColourMode().display != 0; });
    RegisterShellCommand(RuleLibraryBarCommand, ToggleRuleLibraryBar, [](platform::CommandUI& ui) {
        CheckDockBarVisible(RuleLibraryBarState().RuleLibraryBar, ui);
    });
    RegisterShellCommand(
        CalculatorBarCommand, [] { ToggleDockBar(ToolWindows().CalculatorBar); },
        [](platform::CommandUI& ui) { CheckDockBarVisible(ToolWindows().CalculatorBar, ui); });
    RegisterShellCommand(
        PieceListBarCommand, [] { ToggleDockBar(ProgramWindows().PieceListBar); },
        [](platform::CommandUI& ui) { CheckDockBarVisible(ProgramWindows().PieceListBar, ui); });
    RegisterShellCommand(
        StatusBarCommand,
        [] {
            if (ProgramWindows().MainWindow) {
                ProgramWindows().MainWindow->ShowStatusBar(
                    !ProgramWindows().MainWindow->IsStatusBarVisible());
                // The client area is laid out again because the status bar's coming or going
                // changes the room left for it.
                Relayout();
            }
        },
        [](platform::CommandUI& ui) {
            ui.checked = ProgramWindows().MainWindow && ProgramWindows().MainWindow->IsStatusBarVisible();
        });
    RegisterShellCommand(BaseSizeOnlyCommand, ToggleShownSizes, [](platform::CommandUI& ui) {
        // The call also refreshes the shared flag. The size count is tested again because with a
        // single size the flag may be left over from earlier.
        ui.checked = BaseSizeOnlyShown() && Design().SizeCount > 1;
        ui.enabled = Design().SizeCount > 1;
    });
    RegisterShellCommand(SaveDisplayWindowsCommand, [] { SaveDisplayWindowSet(GeneralWindowSet); });
    RegisterShellCommand(LoadDisplayWindowsCommand, [] { LoadDisplayWindowSet(GeneralWindowSet); });
    // The menus of two dock bars: the rule library's at its client origin, the grading
    // bar's below its grid.
    RegisterShellCommand(RuleLibraryMenuCommand, [] {
        if (RuleLibraryBarState().RuleLibraryBar)
            RuleLibraryBarState().RuleLibraryBar->ShowContextMenu(0, 0, 0);
    });
    RegisterShellCommand(GradingBarMenuCommand, [] {
        if (CgradeDialog* grading = GradeDialogBar())
            grading->ShowGridMenu();
    });
}

// A set named "Work" is kept in the section "Work_DisplayWins".
std::string DisplayWindowSetSection(const std::string& name) { return name + "_DisplayWins"; }

// Stores what is visible at this moment; a window that does not exist is written as HIDE.
void SaveDisplayWindowSet(const std::string& name)
{
    const std::string section = DisplayWindowSetSection(name);
    auto write = [&section](const char* key, bool shown) {
        platform::WriteProfileString(platform::kVelmoraIni, section, key, ShowText(shown));
    };
    write("Template", Visible(PiecesBarWindows().LastPieceFrame));
    write("Coordinate", Visible(BoardMouseState().CoordinateWindow));
    write("Pieces", Visible(PiecesBarWindows().PiecesBar));
    write("Pieces List", Visible(ProgramWindows().PieceListBar));
    write("Rules Name", (Design().ShowModePiece & RuleNamesShownBit) != 0);
}

// Without a stored section the defaults apply: pieces bar shown, template and coordinate windows
// hidden, piece list unchanged. Only the exact word SHOW turns an entry on.
void LoadDisplayWindowSet(const std::string& name)
{
    // The template window only beside a shown pieces bar.
    const bool pieces = ReadSetEntry(name, "Pieces", "SHOW") == "SHOW";
    const bool templ = pieces && ReadSetEntry(name, "Template", "HIDE") == "SHOW";
    const bool coordinate = ReadSetEntry(name, "Coordinate", "HIDE") == "SHOW";
    // The command is sent only when the stored state differs from whether the window exists;
    // sending it regardless could undo a state that is already right.
    if (coordinate != (BoardMouseState().CoordinateWindow != nullptr))
        DispatchShellCommand(CoordinateWindowCommand);
    Show(PiecesBarWindows().PiecesBar, pieces);
    Show(PiecesBarWindows().LastPieceFrame, templ);
    // A set stored without the entry leaves the piece list as it is.
    const std::string list = ReadSetEntry(name, "Pieces List", "");
    // ToggleDockBar flips the bar, so it may run only when the stored and present states differ.
    if (ProgramWindows().PieceListBar && !list.empty() &&
        (list == "SHOW") != ProgramWindows().PieceListBar->IsWindowVisible())
        ToggleDockBar(ProgramWindows().PieceListBar);
    // A reference, so the changes below reach the design directly. A visible rule library bar
    // keeps the rule names on even if the set says HIDE, matching ToggleRuleLibraryBar.
    uint32_t& word = Design().ShowModePiece;
    if (ReadSetEntry(name, "Rules Name", "HIDE") == "SHOW" || Visible(RuleLibraryBarState().RuleLibraryBar))
        word |= RuleNamesShownBit;
    else
        word &= ~RuleNamesShownBit;
    // One layout at the end serves all the windows changed above.
    Relayout();
}
