/*
 * Makes the curve, rule library, grading and calculator bars, docks them on the left and ties them
 * to the menu commands. CreateDockBars needs the main window's menu in place, as two bar titles
 * come from it. The curve and calculator bars are owned here, the other two through their own
 * create and destroy functions. Command handlers look their bar up anew at each call, so they can
 * be registered before a bar exists. DestroyDockBars undoes the links first and the windows after.
 */
#include "patrona/shell/DockBars.h"

#include <algorithm>
#include <memory>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/canvas/Zoom.h"
#include "patrona/dialogs/CalculatorBar.h"
#include "patrona/dialogs/CurveBar.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/GradeRecords.h"
#include "patrona/dialogs/GradeTableDlg.h"
#include "patrona/dialogs/NewRuleDlg.h"
#include "patrona/dialogs/RotateDlg.h"
#include "patrona/dialogs/SizesSheet.h"
#include "patrona/edittools/SelectTool.h"
#include "patrona/grading/GradeTable.h"
#include "patrona/grading/GradingCommands.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "patrona/rulebar/RuleLibraryBarFile.h"
#include "patrona/shell/ContextMenus.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/ShellCommands.h"
#include "patrona/shell/TextFilters.h"
#include "platform/keys.h"
#include "platform/StateReset.h"

namespace {

// The curve bar hears the design's changed curves while it is up.
int& CurveBarSubscription()
{
    static int subscription = 0;
    return subscription;
}

constexpr int GradingBarCommand = 8232;
using Side = platform::DockingBar::Side;

// The docked windows the main window owns, none until it makes them.
struct CDockBarWindows {
    // These own the windows; ToolWindows() holds plain pointers to the same objects, which have to
    // be cleared before the objects go.
    std::unique_ptr<CCurveDialog> curve;
    std::unique_ptr<CCalculatorDlg> calculator;
};
CDockBarWindows& DockBarWindows()
{
    static CDockBarWindows windows;
    return windows;
}

// The main window's grading commands that the grading bar or the window answer.
constexpr int GradingIds[] = {221, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231,  232,  241, 248,
                              249, 316, 323, 624, 631, 632, 650, 757, 758, 775, 1292, 1301, 1305};
// Commands of the grade-rule library: the rule library bar answers those it has, the
// others say that they are not available yet.
constexpr int RuleLibraryIds[] = {288, 289, 295, 304, 399, 406, 550,  551,  552,  571,  589,
                                  599, 600, 601, 617, 663, 664, 8238, 8239, 8240, 8241, 8254};

// Gives the grading bar its context menus and the way to the sizes sheet. A menu item is greyed
// when it has an id and the given test refuses it; an empty test greys nothing. The sizes sheet
// opens only while both the grading bar and the main window exist.
void InstallGradeBarServices()
{
    CGradeDialogHooks& hooks = GradeDialogHooks();
    hooks.TrackContextMenu = [](int subMenu, platform::Window& owner, platform::Point at,
                                const std::function<bool(int)>& enabled) {
        std::vector<platform::MenuItem> menu;
        std::vector<platform::MenuItem> items = GetContextMenu(subMenu, menu, false);
        for (platform::MenuItem& item : items)
            item.disabled = item.id != 0 && enabled && !enabled(item.id);
        return platform::TrackPopupMenu(items, owner, at);
    };
    InstallSizesSheet();
    GradingCommandHooks().OpenSizesDialog = [] {
        if (GradeDialogBar() && ProgramWindows().MainWindow)
            CallHook(GradeDialogHooks().OpenSizesSheet, *ProgramWindows().MainWindow);
    };
}

}  // namespace

// A hidden bar may have missed changes to the design, so the grading and curve bars are refreshed
// when they appear. The layout runs after hiding too, as the client area then regains the bar's
// room.
void ToggleDockBar(platform::DockingBar* bar)
{
    if (!bar)
        return;
    const bool show = !bar->IsWindowVisible();
    bar->ShowWindow(show ? platform::SW_SHOW : platform::SW_HIDE);
    if (show && bar == GradeDialogBar())
        GradeDialogBar()->UpdateFromData();
    if (show && bar == ToolWindows().CurveBar)
        ToolWindows().CurveBar->OnRecomputeCurves();
    if (ProgramWindows().MainWindow)
        ProgramWindows().MainWindow->LayoutClientArea();
}

void CheckDockBarVisible(const platform::DockingBar* bar, platform::CommandUI& ui)
{
    ui.enabled = bar != nullptr;
    ui.checked = bar && bar->IsWindowVisible();
}

// Strips what only a menu needs, the access-key mark and the shortcut after a tab: "&Curves\tF7"
// gives "Curves".
std::string BarTitleFromMenuText(const std::string& text)
{
    std::string title = text;
    FilterChars(title, "&", 0);
    TruncateAtAny(title, "\b\a\t");
    return title;
}

void ReportCommandUnavailable(int id)
{
    const char* text = "This command is not available in this version of Patrona.";
    for (int rule : RuleLibraryIds)
        if (rule == id)
            text = "The grade-rule library is not available in this version of Patrona.";
    AppMessageBox(text, platform::MB_OK | platform::MB_ICONINFORMATION);
}

// Returns false at the first bar that can't be made; the bars made before it stay until
// DestroyDockBars. The docking and the titles wait until all four exist.
bool CreateDockBars(CMainWindow& frame)
{
    DockBarWindows().curve = std::make_unique<CCurveDialog>();
    if (!DockBarWindows().curve->Create(&frame))
        return false;
    // Published only after Create succeeded, so code that tests this pointer never meets a bar
    // whose creation failed.
    ToolWindows().CurveBar = DockBarWindows().curve.get();
    ToolWindows().CurveBar->ShowWindow(platform::SW_HIDE);
    CRulLibDlg* rules = CreateRuleLibraryBar(&frame);
    if (!rules)
        return false;
    rules->ShowWindow(platform::SW_HIDE);
    RuleBarHooks().NewRuleDialog = [](CRulLibDlg& bar) { return CreateRuleFromPiece(&bar); };
    RuleLibraryFileHooks().AdoptLibrarySizes = [] {
        if (RuleLibraryBarState().RuleLibraryBar)
            RuleLibraryBarState().RuleLibraryBar->RunCommand(rulebar::AdoptRuleSizes);
    };
    RuleLibraryFileHooks().CheckPoints = CheckRuleLibraryPoints;
    InstallGradeBarServices();
    CgradeDialog* grading = CreateGradeDialogBar(&frame);
    if (!grading)
        return false;
    grading->ShowWindow(platform::SW_HIDE);
    DockBarWindows().calculator = std::make_unique<CCalculatorDlg>(&frame);
    if (!DockBarWindows().calculator->Create())
        return false;
    ToolWindows().CalculatorBar = DockBarWindows().calculator.get();
    // The casts bring four different classes to one pointer type, which the braced list needs.
    for (platform::DockingBar* bar :
         {static_cast<platform::DockingBar*>(ToolWindows().CurveBar),
          static_cast<platform::DockingBar*>(rules), static_cast<platform::DockingBar*>(grading),
          static_cast<platform::DockingBar*>(ToolWindows().CalculatorBar)})
        bar->DockAt(Side::Left);
    grading->SetWindowText(BarTitleFromMenuText(frame.FindMenuItemText(GradingBarCommand)));
    ToolWindows().CurveBar->SetWindowText(
        BarTitleFromMenuText(frame.FindMenuItemText(curvebar::ShowBarCommand)));
    // The select tool tells of a picked range; the calculator measures the range between
    // the marked points itself (darts left out), and a single point is no range.
    SelectToolHooks().ShowContourLength = [](double) {
        Celement* piece = GetCurrentPiece();
        if (ToolWindows().CalculatorBar && piece && piece->GetMarkedPointA() && piece->GetMarkedPointB())
            ToolWindows().CalculatorBar->ShowLength(*piece, piece->GetMarkedPointA(),
                                                    piece->GetMarkedPointB());
    };
    // Changes arrive in batches; a batch that doesn't tell of changed curves costs no recompute.
    // The pointer is tested because DestroyDockBars clears it.
    platform::Changes().Resubscribe(CurveBarSubscription(), [](const std::vector<platform::Change>& changes) {
        if (ToolWindows().CurveBar && platform::Told(changes, kDesignCurvesChanged))
            ToolWindows().CurveBar->OnRecomputeCurves();
    });
    return true;
}

// Order matters: commands with handlers of their own are bound first, and the last loop fills in
// only those ids of RuleLibraryIds that are still unbound.
void RegisterDockBarCommands()
{
    // Hiding the grading bar brings all pieces back into view.
    RegisterShellCommand(
        GradingBarCommand,
        [] {
            ToggleDockBar(GradeDialogBar());
            if (GradeDialogBar() && !GradeDialogBar()->IsWindowVisible())
                ZoomBack(1, 0);
        },
        [](platform::CommandUI& ui) { CheckDockBarVisible(GradeDialogBar(), ui); });
    RegisterShellCommand(
        curvebar::ShowBarCommand, [] { ToggleDockBar(ToolWindows().CurveBar); },
        [](platform::CommandUI& ui) { CheckDockBarVisible(ToolWindows().CurveBar, ui); });
    RegisterShellCommand(
        curvebar::ToggleDockingCommand,
        [] {
            if (ToolWindows().CurveBar)
                ToolWindows().CurveBar->OnToggleDocking();
        },
        [](platform::CommandUI& ui) {
            if (ToolWindows().CurveBar)
                ToolWindows().CurveBar->UpdateToggleDocking(ui);
        });
    RegisterShellCommand(curvebar::HideBarCommand, [] {
        if (ToolWindows().CurveBar)
            ToolWindows().CurveBar->OnHideBar();
    });
    // The id is captured by value because the handlers run after the loop variable is gone. A
    // check state other than 1 shows as unchecked.
    for (int id : GradingIds)
        RegisterShellCommand(
            id, [id] { GradingCommand(id); },
            [id](platform::CommandUI& ui) {
                const CCommandState state = GradingCommandUpdate(id);
                ui.enabled = state.enabled;
                ui.checked = state.check == 1;
            });
    RegisterShellCommand(
        rulebar::ToggleDockingCommand,
        [] {
            if (RuleLibraryBarState().RuleLibraryBar)
                RuleLibraryBarState().RuleLibraryBar->OnToggleDocking();
        },
        [](platform::CommandUI& ui) {
            if (RuleLibraryBarState().RuleLibraryBar)
                RuleLibraryBarState().RuleLibraryBar->UpdateToggleDocking(ui);
        });
    RegisterShellCommand(rulebar::HideBarCommand, [] {
        if (RuleLibraryBarState().RuleLibraryBar)
            RuleLibraryBarState().RuleLibraryBar->OnHideBar();
    });
    // Without a rule library bar these five are greyed and do nothing, unlike the commands of the
    // last loop, which stay enabled so that choosing one brings a message.
    for (int id : {rulebar::AdoptRuleSizes, rulebar::ApplyRuleDialog, rulebar::ApplyRuleByNames,
                   rulebar::ApplyLibraryByNames, rulebar::ImportGradingTable})
        RegisterShellCommand(
            id,
            [id] {
                if (RuleLibraryBarState().RuleLibraryBar)
                    RuleLibraryBarState().RuleLibraryBar->RunCommand(id);
            },
            [id](platform::CommandUI& ui) {
                ui.enabled = RuleLibraryBarState().RuleLibraryBar &&
                             RuleLibraryBarState().RuleLibraryBar->IsCommandEnabled(id);
            });
    // The grade table's commands; capturing and applying need a rule file.
    RegisterShellCommand(8238, NewGradeTableCommand);
    RegisterShellCommand(8239, OpenGradeTableCommand);
    RegisterShellCommand(8240, EditGradeTableCommand,
                         [](platform::CommandUI& ui) { ui.enabled = GradingCommandUpdate(8240).enabled; });
    RegisterShellCommand(8241, CaptureGradeRecord,
                         [](platform::CommandUI& ui) { ui.enabled = GradingCommandUpdate(8241).enabled; });
    // Releasing stays possible while the table still has records, even when the grading update
    // would refuse it.
    RegisterShellCommand(8254, ReleaseGradeTableCommand, [](platform::CommandUI& ui) {
        ui.enabled = GradingCommandUpdate(8254).enabled || !GradeTable().records.empty();
    });
    // 8238 to 8241 and 8254 were bound just above and are skipped here. For the ids bound here, a
    // missing bar or a bar that answers false leads to the message.
    for (int id : RuleLibraryIds)
        if (!IsShellCommandBound(id))
            RegisterShellCommand(
                id,
                [id] {
                    if (!RuleLibraryBarState().RuleLibraryBar ||
                        !RuleLibraryBarState().RuleLibraryBar->RunCommand(id))
                        ReportCommandUnavailable(id);
                },
                [id](platform::CommandUI& ui) {
                    // Greyed in one case only: the bar exists, handles the command and has it
                    // disabled now. A command the bar doesn't handle stays enabled so that its
                    // message can be reached.
                    ui.enabled = !RuleLibraryBarState().RuleLibraryBar ||
                                 !RuleLibraryBarState().RuleLibraryBar->HandlesCommand(id) ||
                                 RuleLibraryBarState().RuleLibraryBar->IsCommandEnabled(id);
                });
}

void UpdateDockBars()
{
    if (CgradeDialog* grading = GradeDialogBar())
        grading->OnIdleUpdate();
    if (ToolWindows().CurveBar)
        ToolWindows().CurveBar->OnIdleUpdate();
    if (RuleLibraryBarState().RuleLibraryBar)
        RuleLibraryBarState().RuleLibraryBar->OnIdleUpdate();
    // The rotate window's selected-internals choice follows the current piece.
    if (ToolWindows().RotateDialog)
        ToolWindows().RotateDialog->OnActivate();
}

// Switches between the base size alone and all sizes. With four sizes, base 1, and sizes 1 and 2
// enabled, the first call disables 0, 2 and 3; the next enables all three, not just 2, as the
// earlier selection isn't kept. The base size's own flag is never touched by the loops here.
void ToggleShownSizes()
{
    if (CgradeDialog* grading = GradeDialogBar();
        grading && grading->IsWindow() && grading->IsWindowVisible()) {
        // The grading bar does it itself, its size list following.
        grading->SendCommand(gradebar::ShowOnlyBase);
        return;
    }
    CDesignContext& d = Design();
    // The count is held to the table's slots, so that the loops can't run past its end.
    const int n = std::clamp(d.SizeCount, 0, SizeTableSlots), base = d.BaseSizeIndex;
    bool onlyBase = true;
    for (int k = 0; k < n; ++k)
        if (k != base && d.SizeTable[k].IsEnabled())
            onlyBase = false;
    // A pass of its own, since the decision has to be complete before the first flag changes.
    for (int k = 0; k < n; ++k)
        if (k != base)
            d.SizeTable[k].SetEnabled(onlyBase ? 1 : 0);
    GradeDialogState().onlyBaseShown = onlyBase ? 0 : 1;
    // The base is the one size this switch never turns off, so the remembered size goes back to
    // it.
    RememberedToolSize() = base;
    InvalidateBoard();
    for (Celement* piece : ArrayPieces())
        piece->Recalc(-1, 1, 0);
}

// Links go before windows: with the hook, the subscription and the shared pointers cleared,
// nothing that runs during the destruction reaches a dying bar through them. Each window is
// destroyed while its object is still whole. A curve or calculator bar that was never made is
// skipped, so a failed CreateDockBars can be undone here too.
void DestroyDockBars()
{
    SelectToolHooks().ShowContourLength = nullptr;
    platform::Changes().Unsubscribe(CurveBarSubscription());
    ToolWindows().CalculatorBar = nullptr;
    ToolWindows().CurveBar = nullptr;
    CDockBarWindows& windows = DockBarWindows();
    if (windows.calculator)
        windows.calculator->DestroyWindow();
    if (windows.curve)
        windows.curve->DestroyWindow();
    windows.calculator.reset();
    windows.curve.reset();
    DestroyRuleLibraryBar();
    DestroyGradeDialogBar();
}
VELMORA_STATE_RESET(Shell, DestroyDockBars);
