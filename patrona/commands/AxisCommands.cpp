// The axis commands of the main window.

#include "patrona/commands/AxisCommands.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/commands/PieceCommandSupport.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/AngleChordDlg.h"
#include "patrona/grading/PointInsertion.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/StatusPanes.h"
#include "platform/types.h"

namespace {

enum : int {
    UndoAddAxis = 60034,
    UndoShootAxes = 60035,
    UndoDeleteAxes = 60036,
    ShootTitle = 8233,
    AxesAddedStatus = 60323,
};
// Both bits together mean that axes are shown; ShowAxesAndRedraw tests them as a pair, so a mode
// with only 0x4 set counts as not shown.
constexpr uint32_t AxesShown = 0x4 | 0x1000;

int SelectedPointCount(const Celement& piece)
{
    int n = 0;
    for (int i = 0; i < piece.GetPointCount(); ++i)
        n += piece.GetPointAt(i)->IsSelected() ? 1 : 0;
    return n;
}

// Shows the axes and redraws: the piece alone when they were shown already.
void ShowAxesAndRedraw(Celement& piece)
{
    CDesignContext& d = Design();
    // The old state has to be read before the bits are set. The mode belongs to the whole design,
    // so switching it on recalculates all pieces, while a mode that was already on needs only this
    // piece.
    const bool wereShown = (d.ShowModeInternal & AxesShown) == AxesShown;
    d.ShowModeInternal |= AxesShown;
    if (AutoReseamFlags())
        ReseamPiece(&piece, -1, 0);
    if (wereShown)
        piece.Recalc(-1, 1);
    else if (d.PieceArray)
        d.PieceArray->RecalcAll(1);
}

// Covers notches, attached objects and internal elements but not the contour points, which callers
// deselect separately with DeselectAllContourPoints.
void DeselectAll(Celement& piece)
{
    ReplacePieceNotches(piece, 0, 0);
    UnselectAttachedObjects(&piece, 1);
    Cspecial_list::DeselectAll(piece.GetFirstSpecial(), Design().BaseSizeIndex);
}

// An axis on its anchor's chain; the anchor's head moves on when it is the head.
void DeleteAxis(CContourPoint& anchor, CAttachedObject* axis)
{
    // The head is moved on before the axis is unlinked and deleted, while its next link can still
    // be read. Otherwise the point would keep a pointer to a deleted object.
    if (anchor.GetFirstAttached() == axis)
        anchor.SetFirstAttached(axis->GetNextAttached());
    axis->Unlink();
    delete axis;
    Design().DocumentModified = 1;
}

// The axes command 132 takes: on a selected point those whose end is selected, on any
// other point those selected themselves.
std::vector<std::pair<CContourPoint*, CAttachedObject*>> AxesToDelete(Celement& piece)
{
    // The axes are gathered first and deleted later by DeleteSelectedAxes, because deleting during
    // this walk would destroy the object whose next link the loop reads. UpdateAxisCommand uses
    // the same list, so the command is enabled exactly when there is something to delete.
    std::vector<std::pair<CContourPoint*, CAttachedObject*>> out;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached()) {
            auto* axis = dynamic_cast<Caxe*>(o);
            if (!axis)
                continue;
            const CContourPoint* end = axis->GetEndPoint(*p, piece);
            // With the anchor selected, the axis's own selection is not asked: an axis from a
            // selected point to an unselected one stays, even if it is selected itself.
            if (p->IsSelected() ? end && end->IsSelected() : axis->IsSelected() != 0)
                out.emplace_back(p, o);
        }
    }
    return out;
}

void AddBetweenRange(Celement& piece, int index)
{
    CContourPoint* start = piece.GetMarkedPointA();
    CContourPoint* end = piece.GetMarkedPointB();
    // When both marks are on one point, the next selected point after it on the outline becomes
    // the start. If there is none, start still equals end and the test below gives up.
    if (start && start == end) {
        start = end;
        for (CContourPoint* p = piece.GetNextPoint(end); p != end; p = piece.GetNextPoint(p))
            if (p->IsSelected()) {
                start = p;
                break;
            }
    }
    // Neighbouring points get no axis, as they already follow each other on the outline. On a
    // three-point outline every pair is neighbouring, so nothing is ever added there. Leaving here
    // opens no undo step.
    if (!start || !end || start == end || piece.GetNextPoint(start) == end ||
        piece.GetNextPoint(end) == start)
        return;
    CUndoManager& undo = *GetUndoManager();
    undo.BeginStep(UndoAddAxis, 1);
    undo.SavePiece(index, 0);
    // The piece is saved before the axis is made; a failed attempt cancels the step, so no empty
    // one is left to undo.
    if (AddAxisBetweenPoints(&piece, start, end, 1)) {
        RebuildPieceGroup(index, 0);
        undo.EndStep();
    } else {
        undo.CancelStep();
    }
}

void ShootAxes(Celement& piece, int index)
{
    // From the axis tool: its line (start and the mouse) gives the angle, and the start is
    // selected again afterwards for the next line.
    double degrees = 0.0;
    CContourPoint* lineStart = nullptr;
    // Two points in the tool path are a drawn line, and its direction becomes the dialog's
    // starting angle: from (0, 0) to (10, 10) it is 45 degrees. Without such a line the dialog
    // starts at 0 and nothing is selected again at the end.
    if (ToolDispatchState().ToolPath && ToolDispatchState().ToolPath->GetCount() == 2) {
        degrees = std::atan2(ToolDispatchState().ToolPath->GetY(1) - ToolDispatchState().ToolPath->GetY(0),
                             ToolDispatchState().ToolPath->GetX(1) - ToolDispatchState().ToolPath->GetX(0)) *
                  180.0 / std::numbers::pi;
        lineStart = piece.GetMarkedPointA();
    }
    CAngleChordDlg dialog(LoadResText(ShootTitle, "Axes at an angle"), degrees, nullptr);
    if (dialog.DoModal() != platform::IDOK)
        return;
    // Automatic reseaming is switched off while points are inserted one after another. It has to
    // be restored before ShowAxesAndRedraw, which reads the flags to decide on the one rebuild at
    // the end. A return added between the two would leave it off.
    const int saved = AutoReseamFlags();
    AutoReseamFlags() = 0;
    CUndoManager& undo = *GetUndoManager();
    undo.BeginStep(UndoShootAxes, 1);
    undo.SavePiece(index, 0);
    const double theta = dialog.Angle() * std::numbers::pi / 180.0;
    const int base = Design().BaseSizeIndex;
    bool changed = false;
    CContourPoint* first = piece.GetFirstPoint();
    CContourPoint* p = first;
    // New points join the outline during the walk, so the limit is worked out afresh at each step.
    // The normal end is the return to the first point; the limit stops a walk that never gets back
    // there.
    for (int guard = 0; p && guard <= 4 * piece.GetPointCount() + 4; ++guard) {
        if (p->IsSelected()) {
            CContourPoint* prev = piece.GetPrevPoint(p);
            CContourPoint* next = piece.GetNextPoint(p);
            const double x = p->GetX(), y = p->GetY();
            double hx = 0.0, hy = 0.0;
            // The line is given by the selected point and a second one 100 units along the angle:
            // at 90 degrees from (5, 5) that is about (5, 105).
            CContourPoint* hit =
                piece.FindLineIntersection(x, y, x + 100.0 * std::cos(theta), y + 100.0 * std::sin(theta), hx,
                                           hy, base, next, prev, 1, 0, nullptr, nullptr, 0);
            if (hit) {
                PointInsertOptions options;
                options.project = true;
                options.keepNotches = true;
                options.reuseExisting = true;
                CContourPoint* made = InsertPiecePoint(hit, hx, hy, &piece, options);
                // The insertion may hand back a point that is already there. The start itself and
                // its two neighbours are refused, since an axis to them would not cross the piece.
                if (made && made != prev && made != next && made != p) {
                    // The new point is deselected so that the walk, which reaches it later, does
                    // not shoot another line from it.
                    made->SetSelected(0);
                    Design().DocumentModified = 1;
                    if (Caxe* axis = CreateAxisBetween(p, made, piece))
                        axis->SetSelected(p, &piece, 1, 1);
                    changed = true;
                }
            }
        }
        p = piece.GetNextPoint(p);
        if (p == first)
            break;
    }
    DeselectAllContourPoints(1, &piece);
    ReplacePieceNotches(piece, 0, 0);
    Cspecial_list::DeselectAll(piece.GetFirstSpecial(), base);
    // This follows the general deselection, which would otherwise clear the start point again.
    if (lineStart) {
        UnselectAttachedObjects(&piece, 1);
        SelectContourPointRange(lineStart, lineStart, 0, 1);
    }
    ClearToolPreview(0);
    RestoreToolMode();
    SetStatusPaneTextId(1, AxesAddedStatus);
    AutoReseamFlags() = saved;
    ShowAxesAndRedraw(piece);
    RebuildPieceGroup(index, 0);
    FinishStep(changed);
}

void DeleteSelectedAxes(Celement& piece, int index)
{
    // The list is built before anything changes, and an empty one still runs through to
    // FinishStep, which is then told that nothing was done.
    const auto doomed = AxesToDelete(piece);
    CUndoManager& undo = *GetUndoManager();
    undo.BeginStep(UndoDeleteAxes, 1);
    undo.SavePiece(index, 0);
    for (auto [point, axis] : doomed)
        DeleteAxis(*point, axis);
    if (AutoReseamFlags())
        ReseamPiece(&piece, -1, 0);
    piece.Recalc(-1, 1);
    RebuildPieceGroup(index, 0);
    FinishStep(!doomed.empty());
}

}  // namespace

int AddAxisBetweenPoints(Celement* piece, CContourPoint* a, CContourPoint* b, int flag)
{
    if (!piece || !a || !b)
        return 0;
    Caxe* axis = CreateAxisBetween(a, b, *piece);
    if (!axis)
        return 0;
    axis->SetKind(flag);
    // The old selection is cleared before the new axis is selected; the other way round, the axis
    // would be unselected along with the other attached objects.
    DeselectAll(*piece);
    axis->SetSelected(a, piece, 1, 1);
    DeselectAllContourPoints(1, piece);
    Design().DocumentModified = 1;
    ShowAxesAndRedraw(*piece);
    return 1;
}

bool RunAxisCommand(int id)
{
    if (id != AxisCmdAddBetween && id != AxisCmdDelete && id != AxisCmdShootAtAngle)
        return false;
    // The result tells whether the id belongs here, not whether anything was done: one of the
    // three ids is answered with true even when no piece can be edited.
    Celement* piece = CurrentEditablePiece();
    if (!piece)
        return true;
    const int index = GetCurrentPieceIndex();
    if (id == AxisCmdAddBetween)
        AddBetweenRange(*piece, index);
    else if (id == AxisCmdShootAtAngle)
        ShootAxes(*piece, index);
    else
        DeleteSelectedAxes(*piece, index);
    return true;
}

bool UpdateAxisCommand(int id, int& enabled)
{
    Celement* piece = CurrentEditablePiece();
    // Without an editable piece the count is 0, so all three commands come out disabled. An
    // unknown id leaves enabled as it was.
    const int selected = piece ? SelectedPointCount(*piece) : 0;
    switch (id) {
    case AxisCmdAddBetween: enabled = selected > 1; return true;
    case AxisCmdShootAtAngle: enabled = selected > 0; return true;
    case AxisCmdDelete: enabled = piece && !AxesToDelete(*piece).empty(); return true;
    default: return false;
    }
}
