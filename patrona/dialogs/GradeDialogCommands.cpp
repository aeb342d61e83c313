// The grade dialog bar's commands and their enabling rules: mirroring, equal steps
// and zero grading of the selection, the show-only-base toggle, stepping the current
// point, the mode toggles, the context menus and the rule-table controls.
#include <cmath>

#include "patrona/designfile/UndoManager.h"
#include "patrona/canvas/Board.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/GradeRecords.h"
#include "patrona/grading/ContourPointGrading.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/grading/PositionList.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/rules/RuleSelectionApply.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "platform/focus.h"
#include "platform/keys.h"
#include "platform/profile.h"

namespace {

using namespace gradebar;
namespace cmd = gradingcmd;

// True when at least one of the bits in mask is held, so a combined mask asks for one of its keys
// and not for the whole chord.
bool Held(unsigned mask) { return (platform::HeldKeyModifiers() & mask) != 0; }

// Counts by collecting the positions into a temporary list, so each call walks the piece's
// selection. A null piece counts as 0.
int SelectedPositionCount(Celement* piece, int gradableOnly)
{
    if (!piece)
        return 0;
    CPositionList list;
    CollectPiecePositions(list, gradableOnly, 1, piece);
    return list.GetCount();
}

template <class F>
void ForEachSelectedDart(Celement& piece, F f)
{
    // Darts hang among the other attached objects of a contour point; the cast skips whatever is
    // not one. The next link is read after f returns, so f must not detach the dart it is given.
    for (int i = 0; i < piece.GetPointCount(); ++i)
        for (CAttachedObject* o = piece.GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
            if (auto* dart = dynamic_cast<Cmatper*>(o); dart && dart->IsSelected())
                f(*dart);
}

bool AnyDartSelected(Celement& piece) { return FirstSelectedDart(piece) != nullptr; }

// The points of the selected range, start to end (the start alone without an end).
template <class F>
void ForEachRangePoint(Celement& piece, F f)
{
    CContourPoint* start = piece.GetMarkedPointA();
    CContourPoint* end = piece.GetMarkedPointB();
    if (!start)
        return;
    CContourPoint* p = start;
    // The counter ends the walk after as many steps as the piece has points, so a marked end that
    // is never met cannot make it endless. A null next point ends it too.
    for (int n = 0; p && n < piece.GetPointCount(); ++n) {
        f(*p);
        // The test follows the call, so the end point itself is included, and a range whose start
        // and end are the same point calls f once.
        if (!end || p == end)
            return;
        p = piece.GetNextPoint(p);
    }
}

// The first kind of selection found decides: with a marked range the answer comes from its points
// alone, even if a dart is selected as well. A selected dart counts without a look at its grading.
bool SelectionHasGradePoint(Celement& piece)
{
    if (piece.GetMarkedPointA()) {
        bool grade = false;
        ForEachRangePoint(piece, [&grade](CContourPoint& p) { grade = grade || p.IsGradePoint(); });
        return grade;
    }
    if (AnyDartSelected(piece))
        return true;
    return Cspecial_list::FindSelected(piece.GetFirstSpecial(), 1) != nullptr;
}

bool SelectedInternalContourPoint(Celement& piece)
{
    Cspecial_list* s = Cspecial_list::FindSelected(piece.GetFirstSpecial(), 2);
    return s && s->GetSelection() > 0;
}

}  // namespace

// Edit changes, grid notifications and the OK and Cancel ids are taken out before the general
// click branch, so those ids get their own handling and never pass through UpdateCommand here. A
// notification matching no branch goes to the base class.
bool CgradeDialog::OnCommand(int id, int code)
{
    if (id == AngleEdit && code == platform::EN_CHANGE) {
        OnAngleTextChanged();
        return true;
    }
    if (id == GridId) {
        m_grid->OnControlNotify(code);
        return true;
    }
    // A change of the text, by hand or by SetDlgItemText if that notifies, is looked up in typing
    // mode, which shows a piece rule without applying it.
    if (id == RuleEdit && code == platform::EN_CHANGE) {
        LookUpRule(true);
        return true;
    }
    // Both ids are consumed, so the docking bar never sees them as a dialog's close. OK applies
    // the grid's edits; Cancel does nothing further.
    if (code == platform::BN_CLICKED && (id == platform::IDOK || id == platform::IDCANCEL)) {
        if (id == platform::IDOK)
            ApplyGridEdits();
        return true;
    }
    if (code == platform::BN_CLICKED) {
        // RunCommand does no enabling test of its own, so the state is asked for here at the
        // moment of the click. A click on a disabled command is still reported as handled.
        if (UpdateCommand(id).enabled)
            RunCommand(id);
        return true;
    }
    return DockingBar::OnCommand(id, code);
}

// Gives the enabled state and the check state of a command, with -1 for those that carry no check.
// It is not a pure query: asking about AngleDisplay, Copy or cmd::ShowOnlyBase may change the
// angle display, the grid's columns or the stored base flag.
CCommandState CgradeDialog::UpdateCommand(int id)
{
    Celement* piece = GetCurrentPiece();
    const int n = Design().SizeCount;
    const bool nonTemplate = piece && !piece->IsTemplate();
    const bool r1 = GradingEnabled && n > 1;
    // The cheap conditions stand first, so the positions are collected only when there is a piece,
    // more than one size and grading is on. This runs at every call, whichever id is asked for.
    const bool r2 = piece && n > 1 && GradingEnabled && SelectedPositionCount(piece, 1) > 0;
    // With two sizes there is a single step and nothing to equalise, so equal steps need at least
    // three.
    const bool r3 = r2 && n > 2;
    // The rules from here to r7 are lambdas so that their walks over the selection run only for
    // the ids that use them. The piece may be dereferenced in this one because nonTemplate is
    // false for a null piece.
    auto r4 = [&] {
        return nonTemplate && GradingEnabled && n > 1 && GradeClipboardValid() &&
               SelectionHasGradePoint(*piece);
    };
    auto r5 = [&] { return GradingEnabled && nonTemplate && HasSingleSelectedPosition(0) && n > 1; };
    // These angle commands take their direction from the selection, so the rule asks neither for
    // grading to be on nor for a second size.
    auto r6 = [&] {
        return piece &&
               (piece->GetMarkedPointA() || AnyDartSelected(*piece) || SelectedInternalContourPoint(*piece));
    };
    // Stricter than r4 for pasting along the normal: a selected dart alone does not enable it,
    // only a range with a grade point or a selected special element.
    auto r7 = [&] {
        if (!(GradingEnabled && n > 1 && nonTemplate && GradeClipboardValid()))
            return false;
        if (piece->GetMarkedPointA()) {
            bool grade = false;
            ForEachRangePoint(*piece, [&grade](CContourPoint& p) { grade = grade || p.IsGradePoint(); });
            return grade;
        }
        return Cspecial_list::FindSelected(piece->GetFirstSpecial(), 2) != nullptr;
    };
    const platform::Window* gridWindow = GetDlgItem(GridId);
    const bool r8 = piece && gridWindow && gridWindow->IsWindowEnabled();
    switch (id) {
    case AngleDisplay:
        // When grading goes off or a single size is left, an angle display still switched on is
        // turned off here, its controls are hidden and the profile entry is written as "0".
        // ShowGradeAngle is cleared first, so the next query does not repeat this.
        if (!r1 && ShowGradeAngle) {
            ShowGradeAngle = 0;
            ShowAngleControls(false);
            platform::WriteProfileString(platform::kVelmoraIni, NotchSettingsSection(), "GradeAngle", "0");
        }
        return {r1, ShowGradeAngle};
    case AngleEdit:
    case AngleSpin:
    case AngleMenuButton: return {AngleControlsEnabled(), -1};
    case AngleOut:
    case AngleIn:
    case AngleTangent: return {r6(), -1};
    case AnglePlus90:
    case AngleMinus90:
    case platform::IDCANCEL:
    case ZeroX:
    case ZeroY:
    case ZeroXY:
    case ShowOnlyBase:
    case Sizes:
    case gradegrid::Cut:
    case gradegrid::Copy:
    case gradegrid::Negate:
    case gradegrid::EqualSteps:
    case gradegrid::Zero: return {true, -1};
    case Cumulative: return {r1, CumulativeDisplay};
    case ApplyNow: return {r1, ApplyImmediately};
    // Apply is offered only while ApplyImmediately is off, since otherwise edits are applied as
    // they are made.
    case Apply:
    case Apply2: return {GradingEnabled && !ApplyImmediately && n > 1, -1};
    case Copy:
    case cmd::CopyGrading: {
        const bool r = r5();
        // The same test decides whether the grid shows values at all.
        Cspecial_list* special = piece ? Cspecial_list::FirstSelected(piece->GetFirstSpecial()) : nullptr;
        const bool notchSelected =
            FindSelectedNotches(nullptr, nullptr, nullptr, nullptr, nullptr) != nullptr;
        // The columns need more than the returned state: with one copyable position but a selected
        // notch, or a first selected special that is not gradable, Copy stays enabled while the
        // values are hidden.
        m_grid->SetValueColumnsShown(r && (!special || special->IsGradable()) && !notchSelected);
        return {r, -1};
    }
    case PasteXY:
    case PasteX:
    case PasteY:
    case cmd::PasteXY:
    case cmd::PasteX:
    case cmd::PasteY: return {r4(), -1};
    case cmd::PasteNormal: return {r7(), -1};
    case MirrorX:
    case MirrorY:
    case cmd::MirrorX:
    case cmd::MirrorY:
    case cmd::ZeroX:
    case cmd::ZeroY:
    case cmd::ZeroXY: return {r2, -1};
    case EqualX:
    case EqualY:
    case cmd::EqualStepsX:
    case cmd::EqualStepsY: return {r3, -1};
    case cmd::ShowOnlyBase:
        // The flag is worked out afresh from the size table: it starts at 1 and one enabled size
        // other than the base clears it. With a single size the former value stays.
        // ToggleShowOnlyBase reads this flag to choose its direction.
        if (n > 1) {
            GradeDialogState().onlyBaseShown = 1;
            for (int k = 0; k < n; ++k)
                if (k != Design().BaseSizeIndex && Design().SizeTable[k].IsEnabled())
                    GradeDialogState().onlyBaseShown = 0;
        }
        return {n > 1, GradeDialogState().onlyBaseShown};
    case PasteEach: return {r1, PasteEachObject};
    case NextPoint:
    case PrevPoint:
    case NextPointKey:
    case PrevPointKey:
    case Menu: return {r8, -1};
    case gradegrid::Paste:
    case RuleLookUp:
    case RuleKind:
    case Toolbar1:
    case Toolbar2: return {r1, -1};
    default: return {};
    }
}

// Returns false only for an id it does not know; a command that found nothing to change still
// returns true. The callers check UpdateCommand first.
bool CgradeDialog::RunCommand(int id)
{
    switch (id) {
    case Apply:
    case Apply2: OnApply(); break;
    case AngleDisplay: ToggleGradeAngle(); break;
    case Cumulative: OnCumulativeDisplay(); break;
    case ApplyNow: ApplyImmediately = !ApplyImmediately; break;
    case PasteEach: PasteEachObject = !PasteEachObject; break;
    case Copy:
    case cmd::CopyGrading: CopyGrading(); break;
    case PasteXY:
    case cmd::PasteXY: PasteCommand(true, true); break;
    case PasteX:
    case cmd::PasteX: PasteCommand(true, false); break;
    case PasteY:
    case cmd::PasteY: PasteCommand(false, true); break;
    case cmd::PasteNormal: PastePerpendicular(); break;
    case MirrorX:
    case cmd::MirrorX: MirrorSelection(true); break;
    case MirrorY:
    case cmd::MirrorY: MirrorSelection(false); break;
    case EqualX:
    case cmd::EqualStepsX: EqualStepsSelection(true); break;
    case EqualY:
    case cmd::EqualStepsY: EqualStepsSelection(false); break;
    case ZeroX:
    case cmd::ZeroX: ZeroSelection(true, false); break;
    case ZeroY:
    case cmd::ZeroY: ZeroSelection(false, true); break;
    case ZeroXY:
    case cmd::ZeroXY: ZeroSelection(true, true); break;
    case ShowOnlyBase:
    case cmd::ShowOnlyBase: ToggleShowOnlyBase(); break;
    case NextPoint:
    case NextPointKey: StepCurrentPoint(true); break;
    case PrevPoint:
    case PrevPointKey: StepCurrentPoint(false); break;
    case Menu: OnContextMenu(platform::Point{14, 74}); break;
    case Sizes: CallHook(GradeDialogHooks().OpenSizesSheet, *static_cast<platform::Window*>(this)); break;
    case gradegrid::Cut:
    case gradegrid::Copy:
    case gradegrid::Paste:
    case gradegrid::Negate:
    case gradegrid::EqualSteps:
    case gradegrid::Zero: m_grid->OnGridCommand(id); break;
    case AngleOut:
    case AngleIn:
    case AngleTangent:
    case AnglePlus90:
    case AngleMinus90:
    case AngleMenuButton: AngleCommand(id); break;
    case RuleLookUp:
        // The explicit look-up is not typing mode, so a piece rule is applied to the piece here.
        // The focus then returns to the name field.
        LookUpRule(false);
        platform::FocusControl(*this, RuleEdit);
        break;
    case RuleKind:
        // Cycles 0, 1, 2 and back to 0, which ShowRuleKind writes as Point, Piece and Both.
        m_ruleKind = (m_ruleKind + 1) % 3;
        ShowRuleKind();
        break;
    default: return false;
    }
    return true;
}

namespace {

// The frame every selection command shares: the selected positions of the current
// piece collected, one undo step with the piece recorded, each position changed, the
// command's finish, then the piece regraded and refreshed.
template <class Change, class Finish>
void ChangeSelectedPositions(CgradeDialog& bar, int undoId, Change change, Finish finish)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    CPositionList list;
    CollectPiecePositions(list, 0, 1, piece);
    // Leaving before BeginStep means that an empty selection opens no undo step and does not mark
    // the document as modified.
    if (list.GetCount() == 0)
        return;
    const int index = GetCurrentPieceIndex();
    const int notches = 1;
    // Notch parameters are stored and the piece is recalculated while the grading is still the old
    // one. SavePiece then records that state, so it has to stay ahead of the loop that changes the
    // positions.
    StoreNotchParameters(*piece, nullptr, nullptr);
    piece->Recalc(-1, 0, 0);
    GetUndoManager()->BeginStep(static_cast<unsigned>(undoId), 1);
    GetUndoManager()->SavePiece(index, 0, piece);
    for (CPointPosition* position : list.GetPositions()) {
        // Tells the change to work in the position's own turned axes. Both parts are needed: a
        // position with an angle is still treated along the plain axes while the angle display is
        // off. The absolute value lets negative angles count.
        const bool turned = std::fabs(position->GetGradeAngle()) > Design().Tolerance && bar.ShowGradeAngle;
        change(*piece, *position, turned);
    }
    // Runs once, after the last position and before the refresh, so caches dropped here are gone
    // when the piece is drawn again.
    finish(*piece);
    bar.RefreshAfterGrading(notches);
    RebuildPieceGroup(index, 0);
    GetUndoManager()->EndStep();
    Design().DocumentModified = 1;
}

// Selected internal contours drop their cached paths.
void InvalidateSelectedContourPaths(Celement& piece)
{
    for (Ccont* contour : InternalContourContainers(piece))
        contour->InvalidatePaths();
}

}  // namespace

void ConstrainPositionToPartner(Celement& piece, CPointPosition& position)
{
    // Finds the contour point whose base part is this very position, by address and not by
    // coordinates. Positions of darts or internal elements match none, and the call then does
    // nothing.
    for (int i = 0; i < piece.GetPointCount(); ++i)
        if (CContourPoint* p = piece.GetPointAt(i); static_cast<CPointPosition*>(p) == &position) {
            ConstrainGradingToPartner(piece, *p);
            return;
        }
}

// Mirrors the grading position by position and flips the names in the finishing step. There each
// selected object is visited once, however many of its positions are in the list.
void CgradeDialog::MirrorSelection(bool xAxis)
{
    ChangeSelectedPositions(
        *this, MirrorStringId,
        [xAxis](Celement& piece, CPointPosition& position, bool turned) {
            position.MirrorAxis(xAxis, turned, false, true);
            ConstrainPositionToPartner(piece, position);
        },
        [xAxis](Celement& piece) {
            for (int i = 0; i < piece.GetPointCount(); ++i)
                if (CContourPoint* p = piece.GetPointAt(i); p->IsSelected() && !p->GetName().empty())
                    p->SetName(FlipNameMark(p->GetName(), xAxis));
            ForEachSelectedDart(piece, [xAxis](Cmatper& dart) {
                if (!dart.GetName().empty())
                    dart.SetName(FlipNameMark(dart.GetName(), xAxis));
            });
            for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
                if (s->GetSelection() == 0)
                    continue;
                const int kind = s->GetSpecialKind();
                if ((kind == SpecialKindButton || kind == SpecialKindCircle) && !s->GetName().empty())
                    s->SetName(FlipNameMark(s->GetName(), xAxis));
                // An internal contour drops its caches whether or not it has names to flip,
                // because its points' grading has just been mirrored.
                if (auto* contour = dynamic_cast<CspContour*>(s)) {
                    contour->InvalidateCaches();
                    for (CContourPoint* p : SelectedInternalPoints(*contour))
                        if (!p->GetName().empty())
                            p->SetName(FlipNameMark(p->GetName(), xAxis));
                }
            }
        });
}

void CgradeDialog::EqualStepsSelection(bool xAxis)
{
    ChangeSelectedPositions(
        *this, xAxis ? EqualXStringId : EqualYStringId,
        [xAxis](Celement&, CPointPosition& position, bool turned) {
            // The second argument separates the two uses of this call: false spreads the steps
            // equally, while ZeroSelection passes true to clear them.
            position.EqualizeGradeSteps(xAxis, false, turned);
        },
        InvalidateSelectedContourPaths);
}

void CgradeDialog::ZeroSelection(bool xAxis, bool yAxis)
{
    // Both flags give the XY text, xAxis alone the X text, and everything else the Y text.
    // RunCommand always sets at least one flag.
    const int undoId = xAxis && yAxis ? ZeroXYStringId : xAxis ? ZeroXStringId : ZeroYStringId;
    ChangeSelectedPositions(
        *this, undoId,
        [xAxis, yAxis](Celement&, CPointPosition& position, bool turned) {
            if (xAxis)
                position.EqualizeGradeSteps(true, true, turned);
            if (yAxis)
                position.EqualizeGradeSteps(false, true, turned);
        },
        InvalidateSelectedContourPaths);
}

void CgradeDialog::ToggleShowOnlyBase()
{
    CGradeDialogState& st = GradeDialogState();
    // The old flag is also the new enabled value of the other sizes: 1, only the base shown, turns
    // them on, and 0 turns them off. With four sizes and the flag at 1, they are enabled,
    // ShownSizeCount becomes 4 and the flag becomes 0.
    const int shown = st.onlyBaseShown;
    const int n = Design().SizeCount, base = Design().BaseSizeIndex;
    m_grid->LockUpdate(true);
    for (int k = 0; k < n; ++k) {
        if (k == base)
            continue;
        Design().SizeTable[k].enabled = shown;
        // Size k stands in grid row k + 1. Sizes beyond the grid's last row are still switched in
        // the size table; only their cell is left out.
        if (k + 1 <= m_grid->GetRowCount())
            m_grid->SetValueRange(k + 1, gradegrid::ShownCol, shown ? "1" : "0");
    }
    m_grid->LockUpdate(false);
    RememberedToolSize() = base;
    ShownSizeCount = shown ? n : 1;
    // Follows from the count just set, so a document with one size always ends up with the flag at
    // 1.
    st.onlyBaseShown = ShownSizeCount < 2 ? 1 : 0;
    InvalidateBoard();
    for (Celement* piece : ArrayPieces())
        piece->Recalc(-1, 1, 0);
}

void CgradeDialog::StepCurrentPoint(bool forward)
{
    // Shift sets the second argument to 1, and Control clears the third, which is otherwise 1. The
    // keys are read when the command runs, not when it was queued.
    MoveSelectionAlongContour(forward ? 1 : 0, Held(platform::MK_SHIFT) ? 1 : 0,
                              Held(platform::MK_CONTROL) ? 0 : 1);
    UpdateFromData();
}

void CgradeDialog::OnContextMenu(platform::Point at)
{
    // The cell being edited is handed over before the menu opens, so the enabling rules and the
    // chosen command meet the grid with that text taken in.
    m_grid->TransferCurrentCell();
    const int id =
        CallHook(GradeDialogHooks().TrackContextMenu, 0, BarMenu, *static_cast<platform::Window*>(this), at,
                 std::function<bool(int)>([this](int item) { return UpdateCommand(item).enabled; }));
    // An id of 0 means that nothing was chosen. The rule is asked again because the callback's
    // answer dates from when the menu was shown.
    if (id && UpdateCommand(id).enabled)
        RunCommand(id);
}

void CgradeDialog::ShowGridMenu()
{
    const platform::Window* grid = GetDlgItem(gradebar::GridId);
    const platform::Rect r = grid ? grid->GetWindowRect() : platform::Rect{};
    OnContextMenu({r.left, r.bottom});
}

void CgradeDialog::OnVScroll(int barId, int code)
{
    constexpr int LineUp = 0, LineDown = 1;
    // The rule scroll bar answers only to single line steps, up being the previous rule; its other
    // codes are swallowed. The angle spin is ignored here, and any other bar refreshes the dialog
    // with the work point kept on the dart.
    if (barId == RuleScroll) {
        if (code == LineUp || code == LineDown)
            StepRule(code == LineUp ? -1 : 1);
        return;
    }
    if (barId == AngleSpin)
        return;
    GradeDialogState().keepWorkPointOnDart = 1;
    UpdateFromData();
}

void CgradeDialog::ShowRuleKind()
{
    // The resource ids do not follow the order of the kinds: 0 takes 28757 and 1 takes 28756.
    SetDlgItemText(RuleKind, LoadResText(m_ruleKind == 0   ? 28757
                                         : m_ruleKind == 1 ? 28756
                                                           : 28758,
                                         m_ruleKind == 0   ? "Point"
                                         : m_ruleKind == 1 ? "Piece"
                                                           : "Both"));
}

// The row count tells the kind of rule: one row is a point rule ("P_") shown in the grid, more are
// a piece rule ("G_"). No library bar, an unknown name or a rule without rows falls through to the
// grade table.
void CgradeDialog::LookUpRule(bool typing)
{
    CRulLibDlg* rules = RuleLibraryBarState().RuleLibraryBar;
    const std::string name = GetDlgItemText(RuleEdit);
    const CGradeRule* rule = rules ? rules->SelectRuleNamed(name) : nullptr;
    if (!rule || rule->GetRowCount() < 1) {
        // Without such a rule the name may be a record of the grade table.
        ApplyGradeRecord(&name, typing);
        return;
    }
    if (rule->GetRowCount() > 1) {
        SetDlgItemText(RuleKindText, "G_");
        // A piece rule changes the piece: not while the name is still being typed.
        if (!typing)
            ApplyRuleToPiece(*rule);
        return;
    }
    SetDlgItemText(RuleKindText, "P_");
    // The grid shows the rule's grading beside the work point's, so Apply sees it as an edit.
    CContourPoint shown;
    // The rule is laid over a local copy, so GradeWorkPoint keeps its grading. The qualified call
    // copies only the position part of the contour point.
    shown.CPointPosition::CopyFrom(GradeWorkPoint());
    rule->ApplyToGrading(0, shown, false);
    ShowPointGrading(&shown, 0);
    // Without one picked object there is nothing the grading could go to.
    if (HasSingleSelectedPosition(0))
        ApplyIfImmediate();
}

void CgradeDialog::ApplyRuleToPiece(const CGradeRule& rule)
{
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate())
        return;
    const int index = GetCurrentPieceIndex();
    StoreNotchParameters(*piece, nullptr, nullptr);
    GetUndoManager()->BeginStep(static_cast<unsigned>(ApplyRuleUndoStringId), 1);
    GetUndoManager()->SavePiece(index, 0, piece);
    // Rows go to the grade points in contour order. With three rows and grade points at indexes 0,
    // 2, 5 and 7, the first three receive rows 0, 1 and 2 and the point at 7 keeps its grading;
    // surplus rows are unused.
    int row = 0;
    for (int i = 0; i < piece->GetPointCount() && row < rule.GetRowCount(); ++i)
        if (CContourPoint* p = piece->GetPointAt(i); p->IsGradePoint())
            rule.ApplyToGrading(row++, *p, false);
    // The points in between are graded from the new grade points first, then the notches are
    // placed per size, and the seam is rebuilt on that result. Changing this order would have
    // later steps work from old grading.
    GradeIntermediatePoints(*piece, 1);
    PlaceNotchesPerSize(*piece, nullptr, nullptr);
    ReseamAfterEdit(*piece);
    piece->Recalc(-1, 1, 0);
    RebuildPieceGroup(index, 0);
    GetUndoManager()->EndStep();
    Design().DocumentModified = 1;
    ResetDisplayCache();
    UpdateFromData();
    InvalidateBoard();
}

void CgradeDialog::StepRule(int step)
{
    const std::string name = RuleLibraryBarState().RuleLibraryBar
                                 ? RuleLibraryBarState().RuleLibraryBar->NeighbourRuleName(step)
                                 : std::string();
    // An empty name means no bar, no library or no neighbour in that direction. Only the first two
    // fall back to the grade table's records; at the end of a library nothing happens.
    if (name.empty()) {
        // Without a rule library the field steps through the grade table's records.
        if (!RuleLibraryBarState().RuleLibraryBar || !RuleLibraryBarState().RuleLibraryBar->Library()) {
            const std::string before = GetDlgItemText(RuleEdit);
            step > 0 ? ShowNextGradeRecordName() : ShowPreviousGradeRecordName();
            // An unchanged text means there was no further record, so the same one is not applied
            // a second time.
            if (GetDlgItemText(RuleEdit) != before)
                LookUpRule(true);
        }
        return;
    }
    SetDlgItemText(RuleEdit, name);
    // Looked up in typing mode, so stepping past a piece rule shows its "G_" mark but leaves the
    // piece alone.
    LookUpRule(true);
}
