#pragma once
// The grading commands of the main window. It grades nothing itself: most commands
// and their update queries go to the grade dialog bar or to the rule library bar; four
// are its own (the sizes dialog, applying the rule library, docking and hiding the
// grade bar, combining the size sets). The main window calls GradingCommand and
// GradingCommandUpdate; the bars and the window answer through GradingCommandHooks().

#include <functional>
#include <string>

// Command ids.
namespace gradingcmd {
// Forwarded to the grade dialog bar.
constexpr int Apply = 316;
constexpr int SizesPropertySheet = 241;
constexpr int NextPoint = 222, NextPointKey = 632;
constexpr int PreviousPoint = 223, PreviousPointKey = 631;
constexpr int MirrorX = 229, MirrorY = 231;
constexpr int EqualStepsX = 230, EqualStepsY = 232;
constexpr int ZeroX = 248, ZeroY = 249, ZeroXY = 775;
constexpr int CopyGrading = 227;
constexpr int PasteXY = 228, PasteX = 225, PasteY = 226, PasteNormal = 650;
constexpr int ShowOnlyBase = 221;
constexpr int PasteEachObject = 224;
constexpr int CumulativeDisplay = 1301;
constexpr int GradeAngleDisplay = 1292;
constexpr int ApplyImmediately = 1305;
constexpr int GradeBarMenu = 291;    // update only
constexpr int GradeBarCopy = 23380;  // update only
// Forwarded to the rule library bar.
constexpr int OpenRuleLibrary = 550;
constexpr int NewRuleLibrary = 551;
constexpr int SaveRuleLibrary = 552;
constexpr int SaveRuleLibraryAs = 304;
constexpr int CloseRuleLibrary = 406;
constexpr int ImportRuleTable = 623;
constexpr int AddRuleFromSelection = 399;
constexpr int RuleOp289 = 289, RuleOp617 = 617;
constexpr int ApplyRuleToSelection = 293, ApplyRuleToSelection2 = 295;
constexpr int RuleOp704 = 704, RuleOp777 = 777;
constexpr int RuleOp589 = 589, RuleOp663 = 663;
// The main window's own.
constexpr int SizesDialog = 323;
constexpr int ApplyRuleLibraryCommand = 571;
constexpr int DockGradeBar = 757;
constexpr int HideGradeBarCommand = 758;
constexpr int CombineSizeSetsCommand = 624;
}  // namespace gradingcmd

// Undo string of applying the rule library.
constexpr int ApplyRuleLibraryStringId = 60401;

// The answer to an update query: enabled, and the check mark (-1: the command has none).
struct CCommandState {
    bool enabled = false;
    int check = -1;
    bool operator==(const CCommandState&) const = default;
};

// Services of the main window and its two bars. An unset hook does nothing, answers
// "disabled" for an update, and "no" for a question.
struct CGradingCommandHooks {
    // The grade dialog bar: its handler and its update rule for a forwarded id.
    std::function<void(int id)> GradeBarCommand;
    std::function<CCommandState(int id)> GradeBarUpdate;
    // The rule library bar: its handler for an id, its own update rule for the ids
    // whose rule it owns, whether it holds a library and whether that has rules.
    std::function<void(int id)> RuleLibraryCommand;
    std::function<CCommandState(int id)> RuleLibraryUpdate;
    std::function<bool()> RuleLibraryLoaded;
    std::function<bool()> RuleLibraryHasRules;
    // Applies the bar's current library to the pieces.
    std::function<void()> ApplyRuleLibraryToPieces;
    // The path of the open rule library ("" without one).
    std::function<std::string()> RuleLibraryPath;
    // The modal sizes dialog with the main window as parent.
    std::function<void()> OpenSizesDialog;
    // The board's display mode (low two bits) and its setter, which rebuilds the
    // graded display.
    std::function<int()> GetDisplayModeFlags;
    std::function<void(int mode)> SetDisplayMode;
    // Wait cursor on, and the previous cursor back.
    std::function<void()> BeginWaitCursor;
    std::function<void()> EndWaitCursor;
    // The grade bar's docking flag; set, docking is not allowed (clear: it may dock on
    // every side). Float-or-dock asks the docking kit to float a docked bar or dock a
    // floating one.
    std::function<bool()> GradeBarDockingFlag;
    std::function<void(bool flag)> SetGradeBarDocking;
    std::function<void()> FloatOrDockGradeBar;
    std::function<void()> HideGradeBar;
};
CGradingCommandHooks& GradingCommandHooks();
void ResetGradingCommandHooks();

// Runs a grading command of the main window; false for an id that is not one.
bool GradingCommand(int id);
// The update rule of a grading command of the main window (disabled for other ids).
CCommandState GradingCommandUpdate(int id);

// Applies the rule library bar's library to the pieces in one undo step and rebuilds
// the graded display.
void ApplyRuleLibrary();
// Switches the grade bar's docking flag and floats or docks the bar.
void ToggleGradeBarDocking();
