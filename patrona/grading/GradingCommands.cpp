// The main window's grading commands: routing to the two bars, the update rules and
// the commands the main window runs itself.

#include "patrona/grading/GradingCommands.h"

#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/CombineSizeSets.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/HookSlots.h"

namespace {
using namespace gradingcmd;

// The table is a static inside the function, so it is built on the first call and can be filled
// even while other files' globals are being initialised. Callers get a reference to the one
// object, so a hook set later takes effect at the next command.
CGradingCommandHooks& HookStore()
{
    static CGradingCommandHooks hooks;
    return hooks;
}

// Serves both directions: GradingCommand sends these ids to the bar, and the default branch of
// GradingCommandUpdate asks the bar about those that have no case of their own there.
bool ForwardedToGradeBar(int id)
{
    switch (id) {
    case Apply:
    case SizesPropertySheet:
    case NextPoint:
    case NextPointKey:
    case PreviousPoint:
    case PreviousPointKey:
    case MirrorX:
    case MirrorY:
    case EqualStepsX:
    case EqualStepsY:
    case ZeroX:
    case ZeroY:
    case ZeroXY:
    case CopyGrading:
    case PasteXY:
    case PasteX:
    case PasteY:
    case PasteNormal:
    case ShowOnlyBase:
    case PasteEachObject:
    case CumulativeDisplay:
    case GradeAngleDisplay:
    case ApplyImmediately: return true;
    default: return false;
    }
}

// Consulted for running commands only. An id added here also needs a case in GradingCommandUpdate,
// or its update answer stays disabled.
bool ForwardedToRuleLibrary(int id)
{
    switch (id) {
    case OpenRuleLibrary:
    case NewRuleLibrary:
    case SaveRuleLibrary:
    case SaveRuleLibraryAs:
    case CloseRuleLibrary:
    case ImportRuleTable:
    case AddRuleFromSelection:
    case RuleOp289:
    case RuleOp617:
    case ApplyRuleToSelection:
    case ApplyRuleToSelection2:
    case RuleOp704:
    case RuleOp777:
    case RuleOp589: return true;
    default: return false;
    }
}

CCommandState Enabled(bool on) { return {on, -1}; }

bool LibraryLoaded() { return CallHook(HookStore().RuleLibraryLoaded, false); }
// An unset hook yields an empty string, which counts as no path.
bool LibraryPathSet() { return !CallHook(HookStore().RuleLibraryPath, std::string()).empty(); }
bool HasCurrentPiece() { return GetCurrentPiece() != nullptr; }
}  // namespace

CGradingCommandHooks& GradingCommandHooks() { return HookStore(); }
VELMORA_HOOK_TABLE(CGradingCommandHooks, GradingCommandHooks, GradeBarCommand, GradeBarUpdate,
                   RuleLibraryCommand, RuleLibraryUpdate, RuleLibraryLoaded, RuleLibraryHasRules,
                   ApplyRuleLibraryToPieces, RuleLibraryPath, OpenSizesDialog, GetDisplayModeFlags,
                   SetDisplayMode, BeginWaitCursor, EndWaitCursor, GradeBarDockingFlag, SetGradeBarDocking,
                   FloatOrDockGradeBar, HideGradeBar);

// Assigns empty hooks into the same object, so references handed out earlier stay valid.
void ResetGradingCommandHooks() { HookStore() = CGradingCommandHooks{}; }

// True means the id is a grading command, not that something happened: with the hook unset it is
// still true. The two forwarding lists share no id, so the order of the tests does not matter.
bool GradingCommand(int id)
{
    const CGradingCommandHooks& hooks = HookStore();
    if (ForwardedToGradeBar(id)) {
        CallHook(hooks.GradeBarCommand, id);
        return true;
    }
    if (ForwardedToRuleLibrary(id)) {
        CallHook(hooks.RuleLibraryCommand, id);
        return true;
    }
    switch (id) {
    case SizesDialog: CallHook(hooks.OpenSizesDialog); return true;
    case ApplyRuleLibraryCommand: ApplyRuleLibrary(); return true;
    case DockGradeBar: ToggleGradeBarDocking(); return true;
    case HideGradeBarCommand: CallHook(hooks.HideGradeBar); return true;
    case CombineSizeSetsCommand: CombineSizeSets(); return true;
    default: return false;
    }
}

// Explicit cases win over the forwarding list: 632 is enabled without asking the bar, while 222
// reaches the default branch and gets the bar's answer.
CCommandState GradingCommandUpdate(int id)
{
    const CGradingCommandHooks& hooks = HookStore();
    switch (id) {
    // The grade bar's rules, also for the ids that only update here.
    case GradeBarMenu:
    case GradeBarCopy: return CallHook(hooks.GradeBarUpdate, CCommandState{}, id);
    // Commands whose update the bar does not answer: always enabled.
    case SizesPropertySheet:
    case NextPointKey:
    case PreviousPointKey: return Enabled(true);

    case OpenRuleLibrary:
    case ImportRuleTable: return Enabled(true);
    // Needs at least two sizes: a count of 1 disables the command, 2 enables it.
    case NewRuleLibrary: return Enabled(Design().SizeCount > 1);
    case SaveRuleLibrary:
    case SaveRuleLibraryAs:
    case CloseRuleLibrary:
    case 599:
    case 600:
    case 601:
    case 8254:
    case 8683: return Enabled(LibraryLoaded());
    case AddRuleFromSelection:
    case RuleOp289:
    case RuleOp617:
    case RuleOp704:
    case RuleOp777: return CallHook(hooks.RuleLibraryUpdate, CCommandState{}, id);
    case ApplyRuleToSelection:
    case ApplyRuleToSelection2:
        // One rule of the bar serves both ids.
        return CallHook(hooks.RuleLibraryUpdate, CCommandState{}, ApplyRuleToSelection);
    case RuleOp589:
    case RuleOp663: return Enabled(CallHook(hooks.RuleLibraryHasRules, false));
    case 8240: return Enabled(LibraryPathSet());
    case 8241: return Enabled(HasCurrentPiece() && LibraryPathSet());

    case SizesDialog:
    case HideGradeBarCommand: return Enabled(true);
    case ApplyRuleLibraryCommand: return Enabled(HasCurrentPiece());
    // The check mark is the inverse of the flag: a set flag forbids docking and shows 0, a clear
    // or unanswered one shows 1.
    case DockGradeBar: return {true, CallHook(hooks.GradeBarDockingFlag, false) ? 0 : 1};
    case CombineSizeSetsCommand: return Enabled(CanCombineSizeSets());
    default:
        if (ForwardedToGradeBar(id))
            return CallHook(hooks.GradeBarUpdate, CCommandState{}, id);
        return {};
    }
}

void ApplyRuleLibrary()
{
    const CGradingCommandHooks& hooks = HookStore();
    // Without a library nothing changes, so no undo step is opened (an empty one would
    // also cost the redo history).
    const bool loaded = LibraryLoaded();
    CUndoManager* manager = GetUndoManager();
    if (loaded)
        manager->BeginStep(static_cast<unsigned>(ApplyRuleLibraryStringId), 1);
    CallHook(hooks.BeginWaitCursor);
    // Only the low two bits are the mode, so flags of 6 give mode 2, and flags of 4 give 0 and
    // skip the rebuild below.
    const int mode = CallHook(hooks.GetDisplayModeFlags, 0) & 3;
    // Tests the value read at the start, so BeginStep and EndStep stay paired even if applying
    // changes what the hook reports.
    if (loaded) {
        CallHook(hooks.ApplyRuleLibraryToPieces);
        manager->EndStep();
    }
    // Runs after the undo step is closed, and also when no library is loaded.
    if (mode != 0) {
        // Switching the display mode off and on rebuilds the graded display.
        CallHook(hooks.SetDisplayMode, 0);
        CallHook(hooks.SetDisplayMode, mode);
    }
    CallHook(hooks.EndWaitCursor);
}

void ToggleGradeBarDocking()
{
    const CGradingCommandHooks& hooks = HookStore();
    // The flag is flipped first, so the new docking permission is already in force when the bar is
    // floated or docked.
    CallHook(hooks.SetGradeBarDocking, !CallHook(hooks.GradeBarDockingFlag, false));
    CallHook(hooks.FloatOrDockGradeBar);
}
