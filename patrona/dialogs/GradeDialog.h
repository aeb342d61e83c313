#pragma once
// The grade dialog bar: a docking bar that shows and edits the grading of one point
// at a time (the current contour point of the current piece, the single selected
// point of an internal element, or a selected dart) in the grade grid, with the
// grading commands around it, the grade-angle controls and the rule-table look-up.
//
// The bar works on GradeWorkPoint (grading/GradeBetween.h): the show operations copy
// the chosen grading into it, the grid shows it, and a commit writes it back into the
// chosen object in one undo step. The program's context menus and the sizes sheet
// are reached through GradeDialogHooks().

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "patrona/dialogs/GradeGrid.h"
#include "patrona/grading/GradingCommands.h"
#include "platform/dockbar.h"

class CContourPoint;
class CGradeRule;
class CPointPosition;
class Ccont;
class Celement;
class Cmatper;
class Cspecial_list;
class CspContour;

namespace gradebar {
constexpr int BarId = 59407;
constexpr int GridId = 1274;
constexpr int AngleMenuButton = 26215, AngleSpin = 1297, AngleEdit = 1293;
constexpr int RuleEdit = 23390, RuleLookUp = 23391, RuleKind = 20600, RuleKindText = 20601,
              RuleScroll = 20681;
constexpr int Toolbar1 = 378, Toolbar2 = 379;
// Commands of the bar's own buttons and menus.
constexpr int Copy = 23380, PasteXY = 23381, PasteX = 1078, PasteY = 1079;
constexpr int MirrorX = 23388, MirrorY = 23389, EqualX = 23386, EqualY = 23387;
constexpr int ZeroX = 278, ZeroY = 279, ZeroXY = 290, ShowOnlyBase = 23384;
constexpr int AngleDisplay = 1292, Cumulative = 1301, ApplyNow = 1305, Apply = 316, Apply2 = 299;
constexpr int PasteEach = 224, Menu = 291, Sizes = 241;
constexpr int AngleOut = 498, AngleIn = 317, AngleTangent = 499, AnglePlus90 = 319, AngleMinus90 = 321;
constexpr int NextPoint = 222, PrevPoint = 223, NextPointKey = 632, PrevPointKey = 631;
constexpr int BarMenu = 4, AngleMenu = 7;
// Undo and message strings.
constexpr int EditStringId = 60059, PasteStringId = 60060, MirrorStringId = 60061;
constexpr int EqualXStringId = 60062, EqualYStringId = 60063;
constexpr int ZeroXStringId = 60101, ZeroYStringId = 60100, ZeroXYStringId = 60111;
constexpr int SizesCaptionStringId = 60378;
constexpr int ShownHeaderStringId = 4368, XHeaderStringId = 4369, YHeaderStringId = 138,
              LengthHeaderStringId = 4370;
}  // namespace gradebar

// Services the bar calls in parts built later. An unset hook does nothing (answers 0).
struct CGradeDialogHooks {
    // Runs a sub-menu of the program's context menu at a point of a window; the chosen
    // command (0: none). enabled answers for each item.
    std::function<int(int subMenu, platform::Window& owner, platform::Point at,
                      const std::function<bool(int id)>& enabled)>
        TrackContextMenu;
    // The sizes property sheet, modal over the bar.
    std::function<void(platform::Window& parent)> OpenSizesSheet;
};
CGradeDialogHooks& GradeDialogHooks();

class CgradeDialog : public platform::DockingBar {
public:
    CgradeDialog();
    ~CgradeDialog() override;

    // Creates the bar over the parent window (null: floating) and lays the grid out.
    int Create(platform::Window* parent);
    CGridTestControl& Grid() { return *m_grid; }

    // Fields of the bar.
    int ApplyImmediately = 0;
    int PasteEachObject = 1;
    int GradingEnabled = 1;
    int CumulativeDisplay = 0;
    int ShowGradeAngle = 0;
    int EditsPending = 0;
    int ShownSizeCount = 0;
    Cmatper* ShownDart = nullptr;
    // The resizable bar's docking flag (main window command 757).
    bool DockingFlag = false;

    // Layout and display (GradeGridDisplay.cpp).
    void FormatGradeGrid();
    void ShowPointGrading(const CPointPosition* point, int setSpin);
    int IsDisplayCurrent(const CPointPosition& point);
    static void ResetDisplayCache();
    // The row of a size as the grid shows it: x, y in the shown frame and the length.
    void DisplayedRow(const CPointPosition& point, int size, double& x, double& y, double& length) const;

    // Following the selection (GradeDialog.cpp).
    void ShowContourPointGrading(CContourPoint* point);
    void ShowElementGrading(Cspecial_list* element);
    void ShowDartGrading(Cmatper* dart, CContourPoint* point);
    // Re-formats and re-shows from the current selection (the data exchange's load).
    void UpdateFromData();
    // Called after every command and update query the main window routes: grading
    // follows the current piece, and every control of the bar its enabling rule.
    int EnableGrading(int allowed);
    void UpdateControls();
    // While the program idles grading follows the current piece (as after a command).
    void OnIdleUpdate() override { EnableGrading(1); }
    void RefreshAfterGrading(int replaceNotches);
    int HasSingleSelectedPosition(int gradableOnly) const;

    // Editing (GradeGridEdit.cpp).
    void ReadGridRow(int size, double& x, double& y);
    void FormatGridRow(int size, std::string& x, std::string& y);
    int GridColumnChanged(int xColumn);
    void GridToWorkPoint(CPointPosition& position);
    void ApplyGridEdits();
    void ApplyIfImmediate();
    void CommitGridEdits();
    void OnApply();
    void OnCumulativeDisplay();
    // Ctrl with command 1301: the grid's x and y taken as edge offsets and back.
    void ConvertGridOffsets(bool toOffsets);

    // Commands (GradeDialogCommands.cpp): the bar's ids and the main window's forwarded
    // ones, and their update rules.
    bool OnCommand(int id, int code) override;
    bool RunCommand(int id);
    CCommandState UpdateCommand(int id);
    void MirrorSelection(bool xAxis);
    void EqualStepsSelection(bool xAxis);
    void ZeroSelection(bool xAxis, bool yAxis);
    void ToggleShowOnlyBase();
    void StepCurrentPoint(bool forward);
    void OnContextMenu(platform::Point at);
    // The context menu opened at the bottom-left corner of the grid.
    void ShowGridMenu();
    // The rule field (the rules of the rule library bar's library): the rule named in
    // the field is looked up; a rule of one row shows its grading in the grid (Apply
    // gives it to the selection), a rule of several rows grades the current piece's
    // grade points in contour order, one row each, as one undo step; not while the name
    // is being typed. StepRule puts the next (step > 0) or previous rule's name into the
    // field and looks it up as typed. The kind button's choice (0 point, 1 piece, 2
    // both) is kept for the captures.
    void LookUpRule(bool typing);
    void StepRule(int step);
    int RuleKindChoice() const { return m_ruleKind; }
    // A vertical scroll bar of the bar moved (SB_LINEUP 0, SB_LINEDOWN 1, ...): the rule
    // scroll bar steps through the rules (as Up and Down in the rule field do), the angle
    // spin is left alone, any other refreshes the bar keeping the work point's grading
    // on a shown dart.
    void OnVScroll(int barId, int code);

    // Copy and paste of grading (GradeDialogPaste.cpp).
    void CopyGrading();
    // Pastes the grade clipboard into the selection (by object with the mirror rules,
    // or plainly); 1 when something changed. PasteCommand wraps it in one undo step.
    int PasteSelectionGrading(bool pasteX, bool pasteY);
    int PasteToSelectedObjects(int index, Celement& piece, bool pasteX, bool pasteY, bool byCentre);
    void PasteCommand(bool pasteX, bool pasteY);
    // The clipboard's step lengths laid along the contour normal at each selected grade point.
    void PastePerpendicular();

    // Grade angle (GradeAngle.cpp).
    int SpinPosition() const { return m_spin; }
    // Moves the spin; apply sets the selected point's angle as the edit's change does
    // (showing a point moves the spin without applying it).
    void SetSpinPosition(int degrees, bool apply = true);
    void ToggleGradeAngle();
    // The angle edit's text changed: a whole number of degrees is applied; other text
    // (but a number still being typed) is refused with a message and the field shows the
    // angle in force again.
    void OnAngleTextChanged();
    void OnGradeAngleEdit();
    double DirectionAtSelection(int after, int dartMean);
    void AngleCommand(int id);
    // The rule shared by the angle controls and the grid's read-only state.
    bool AngleControlsEnabled() const;
    // Applies that rule: controls enabled or not, the grid editable or read-only.
    void UpdateAngleControls();

    // The grid follows the bar's size: its right and bottom edges 4 pixels inside.
    void OnSize(int cx, int cy) override;
    // Enter applies the grid's edits; Up and Down in the rule field step the rule.
    void OnKey(const platform::KeyEvent& e) override;
    void OnMouse(const platform::MouseEvent& e) override;

private:
    void ShowAngleControls(bool show);
    void ShowRuleKind();
    void ApplyRuleToPiece(const CGradeRule& rule);
    int StoreSelectionNotches(Celement& piece);
    bool m_inExchange = false;
    bool m_inApply = false;
    bool m_unreadable = false;
    bool m_inAngleEdit = false;  // a row reading met text that is no length
    int m_spin = 0;
    int m_ruleKind = 0;
    std::unique_ptr<CGridTestControl> m_grid;
};

// A contour point of the piece among the edited positions grades only along the line
// to its equal-segment partner; other positions are left as they are.
void ConstrainPositionToPartner(Celement& piece, CPointPosition& position);

// The one bar, null while none exists.
CgradeDialog* GradeDialogBar();
// Creates the bar (once) and installs it into the model's hooks; answers it.
CgradeDialog* CreateGradeDialogBar(platform::Window* parent);
void DestroyGradeDialogBar();
// The grading bar shows the current selection again (after its object changed).
void RefreshGradeDialogBar();

// Globals of the bar.
struct CGradeDialogState {
    double copiedX = 0, copiedY = 0;              // base position of the point last shown
    double copiedOffsetX = 0, copiedOffsetY = 0;  // after a copy: its offset from the piece centre
    int gridFormatting = 1;
    int keepWorkPointOnDart = 0;
    int onlyBaseShown = 0;
    int gridFontFlag = 0;
};
CGradeDialogState& GradeDialogState();
// Forgets what the grid was last filled with.
void ForgetGradeDisplayCache();
// Destroys the bar, forgets the display cache and the globals and uninstalls the hooks.
void ResetGradeDialogState();

// The first selected dart hung on a point of the piece, and that point.
Cmatper* FirstSelectedDart(Celement& piece, CContourPoint** point = nullptr);
// The points at the tolerance's distance before and after a contour point along the
// contour's base-size path (curves followed); false for an empty path.
bool PathPointsAround(const Ccont& contour, const CContourPoint& point, double& bx, double& by, double& ax,
                      double& ay);
// The centre of a piece's bounds over all sizes.
void PieceCentre(Celement& piece, double& cx, double& cy);
// The first points farther than the tolerance before (a, at distance e) and after (b,
// at f) a point of a contour; false when a walk comes back to the point or a and b lie
// together.
bool ContourNeighbours(Ccont& contour, const CContourPoint& point, const CContourPoint*& a, double& e,
                       const CContourPoint*& b, double& f);
// The contour direction at a point recorded into GradeWorkPoint's base position: the
// piece centre plus the left normal of the sum of the two unit directions.
void StoreCopyReference(Celement& piece, Ccont& contour, CContourPoint& point);
// After grading was pasted into an internal contour at its selection n: the caches go,
// the non-grade runs beside point n (all of them without a point number) follow, and the
// notches are placed again.
void RegradeAfterPaste(CspContour& contour, int n);
// The points an internal contour's selection names: its selected point (n > 0), its range
// from start to end, wrapping past the last point (-1), or every point (other nonzero).
std::vector<CContourPoint*> SelectedInternalPoints(CspContour& contour);
