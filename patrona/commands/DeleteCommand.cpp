/*
 * Deletes what is selected on the current piece, trying one kind of element after another and
 * stopping at the first kind that was found. DeleteSelectionCommand opens the undo step and hands
 * over to DeleteSelectedElements, which saves the piece before it touches anything. Each way out
 * then either closes the step, through Finish, or cancels it. While points are removed the global
 * reseam flags are switched off, and they must be put back before the seam is rebuilt.
 */
#include "patrona/commands/DeleteCommand.h"

#include <utility>
#include <vector>

#include "patrona/commands/EditCommands.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/ui.h"

namespace {

// Whether the selected points are exactly first .. last (forward).
bool IsExactlyTheRange(const Celement& piece, const CContourPoint* first, const CContourPoint* last)
{
    int inRange = 0;
    // Walks the contour from first to last and fails at the first unselected point. The count
    // limit ends the walk when last is never met on the closed contour.
    for (const CContourPoint* p = first;; p = piece.GetNextPoint(p)) {
        if (!p || !p->IsSelected())
            return false;
        ++inRange;
        if (p == last || inRange > piece.GetPointCount())
            break;
    }
    // Equal counts prove that nothing outside the range is selected: a range of 3 points with 4
    // selected in all gives false.
    int selected = 0;
    for (int i = 0; i < piece.GetPointCount(); ++i)
        selected += piece.GetPointAt(i)->IsSelected() ? 1 : 0;
    return selected == inRange;
}

// The range replaced by its first point, aimed in every size (both sets) at the middle of
// the ends moved a quarter turn clockwise by their distance.
void MergeRangeIntoPoint(Celement& piece, CContourPoint* first, CContourPoint* last)
{
    const CDesignContext& design = Design();
    // All targets are worked out before a point is removed, because last itself goes and its
    // places could not be read any more.
    std::vector<std::pair<int, Cpoint_type>> targets;  // size (second set: complement), place
    auto aim = [&](int size) {
        double fx = 0, fy = 0, lx = 0, ly = 0;
        first->GetXYAtSize(size, &fx, &fy, nullptr, false);
        last->GetXYAtSize(size, &lx, &ly, nullptr, false);
        // With the ends at (0,0) and (4,0) the middle is (2,0) and the distance 4, so the target
        // is (2,-4).
        targets.push_back({size, Cpoint_type((fx + lx) / 2.0 + (ly - fy), (fy + ly) / 2.0 - (lx - fx))});
    };
    for (int s = 0; s < design.SizeCount; ++s)
        aim(s);
    if (design.SecondSizeSetEnabled)
        for (int s = 0; s < design.SecondSetSizeCount; ++s)
            aim(~s);
    for (CContourPoint* p = piece.GetNextPoint(first); p && p != first;) {
        // Fetched before the removal, since p can't be asked for its neighbour afterwards.
        CContourPoint* next = piece.GetNextPoint(p);
        const bool end = p == last;
        piece.RemovePoint(p, 0, 0, 0, 0);
        if (end)
            break;
        p = next;
    }
    // The base first, so that the other sizes are set against the new base.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& [size, t] : targets)
            if ((size == design.BaseSizeIndex) == (pass == 0)) {
                first->SetXAtSize(size, t.x);
                first->SetYAtSize(size, t.y);
            }
    first->SetSelected(0);
    piece.InvalidatePaths();
}

// Common end of the deletions that changed the piece. The step is closed last, after the
// recalculation and the rebuilt piece group.
void Finish(Celement& piece, int index, CUndoManager* undo)
{
    piece.Recalc(-1, 1);
    RebuildPieceGroup(index, 0);
    Design().DocumentModified = 1;
    undo->EndStep();
}

}  // namespace

void DeleteAttachedObject(CContourPoint* anchor, CAttachedObject* object)
{
    if (!object)
        return;
    // The chain head has to move on while the object is still linked; otherwise the point would
    // keep a pointer to a deleted object.
    if (anchor && anchor->GetFirstAttached() == object)
        anchor->SetFirstAttached(object->GetNextAttached());
    object->Unlink();
    delete object;
}

int DeleteSelectedPointNotches(CContourPoint* point)
{
    int deleted = 0;
    // Counts down because each deletion shortens the list. A null point starts at -1, so the loop
    // is skipped and 0 returned.
    for (int k = point ? point->GetNotches().GetSize() - 1 : -1; k >= 0; --k)
        if (point->GetNotches().GetAt(k)->Selected) {
            DeleteNotch(point->GetNotches().GetAt(k), point);
            ++deleted;
        }
    return deleted;
}

int DeleteSelectionCommand(bool ctrlHeld)
{
    const Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate())
        return 0;
    GetUndoManager()->BeginStep(std::string("Delete"), 1);
    return DeleteSelectedElements(ctrlHeld);
}

int DeleteSelectedElements(bool ctrlHeld)
{
    Celement* piece = GetCurrentPiece();
    CUndoManager* undo = GetUndoManager();
    // Checked again because a caller may come here directly with its own step open, which then has
    // to be cancelled.
    if (!piece || piece->IsTemplate()) {
        undo->CancelStep();
        return 0;
    }
    const int index = Design().CurrentPieceIndex;
    undo->SaveEqualSegments();
    undo->SaveEqualPoints();
    undo->SavePiece(index, 0, nullptr);

    // Internal elements first.
    if (DeleteSelectedSpecials(piece, 1)) {
        // Unsolved dimensions only bring up a message; the deletion stands and the step is closed
        // as usual.
        if (!RecalcPieceDimensions(index, 0))
            CallHook(
                ModelHooks().AppMessageBox, 0,
                LoadResText(DimensionSolveFailedStringId, "The dimensions of the piece could not be solved."),
                static_cast<int>(platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL));
        Finish(*piece, index, undo);
        return 1;
    }
    // Then darts, then axes.
    bool deleted = false;
    CContourPoint* anchor = nullptr;
    // The search starts afresh after each deletion and sets anchor to the point of the dart it
    // found.
    while (Cmatper* dart = FindSelectedDart(&anchor)) {
        DeleteAttachedObject(anchor, dart);
        deleted = true;
    }
    // Axes are looked for only when no dart went, so a selection of both needs two commands.
    if (!deleted)
        while (Caxe* axis = FindSelectedAxe(&anchor)) {
            DeleteAttachedObject(anchor, axis);
            deleted = true;
        }
    if (deleted) {
        ReseamAfterEdit(*piece);
        Finish(*piece, index, undo);
        return 1;
    }

    // Points and notches.
    const int n = piece->GetPointCount();
    int unselected = 0;
    for (int i = 0; i < n; ++i)
        unselected += piece->GetPointAt(i)->IsSelected() ? 0 : 1;
    // Tested before any point is removed: 5 points with 3 selected would leave 2, so the whole
    // piece goes.
    if (unselected <= 2) {
        // The whole piece goes, through the piece deletion with its own undo step.
        undo->CancelStep();
        if (!EditCommandHooks().DeletePiece)
            return 0;
        EditCommandHooks().DeletePiece();
        return 1;
    }
    CContourPoint* first = piece->GetMarkedPointA();
    CContourPoint* last = piece->GetMarkedPointB();
    if (ctrlHeld && first && last && first != last && IsExactlyTheRange(*piece, first, last)) {
        MergeRangeIntoPoint(*piece, first, last);
        Finish(*piece, index, undo);
        return 1;
    }
    // A reference, so writing to it changes the global flags. A return added between here and the
    // restore would leave them at 0.
    int& reseam = AutoReseamFlags();
    const int savedReseam = reseam;
    reseam = 0;
    // True when there is a B mark and the point after it is not the A mark, that is, when the
    // marks do not run round the whole contour.
    const bool partial = last && piece->GetNextPoint(last) != first;
    bool unflagged = false;
    CContourPoint* from = nullptr;
    CContourPoint* to = nullptr;
    bool stored = false;
    if (partial) {
        for (int i = 0; i < n; ++i) {
            CContourPoint* p = piece->GetPointAt(i);
            if (p->IsSelected() && p->IsGradePoint()) {
                p->SetGradePoint(0);
                // Remembered for the question about notches below, since these points no longer
                // report themselves as grade points.
                unflagged = true;
            }
        }
        if (FindNotchRange(*piece, first, last, from, to) && from && to && !from->IsSelected()) {
            bool inside = false;
            for (CContourPoint* p = piece->GetNextPoint(from); p && p != to; p = piece->GetNextPoint(p))
                inside = inside || p->IsSelected();
            if (!inside) {
                StoreNotchParameters(*piece, from, to, false);
                stored = true;
            }
        }
    }
    bool anything = false, removed = false;
    // Runs backwards so that a removal doesn't shift the points still to be visited.
    for (int i = piece->GetPointCount() - 1; i >= 0; --i) {
        CContourPoint* p = piece->GetPointAt(i);
        // Selected notches go first, also on points that stay. The question below thus concerns
        // only the notches left on the point.
        if (DeleteSelectedPointNotches(p))
            anything = true;
        if (!p->IsSelected())
            continue;
        // Notches are kept unless the user is asked and does not answer yes. The question comes
        // once for each point it applies to.
        int keep = 1;
        if (partial && p->GetNotches().GetSize() > 0 && piece->GetPrevPoint(p) != piece->GetNextPoint(p) &&
            (unflagged || p->IsGradePoint())) {
            const int answer = CallHook(
                ModelHooks().AppMessageBox, static_cast<int>(platform::IDYES),
                LoadResText(KeepNotchesQuestionStringId, "Keep the notches of the removed point?"),
                static_cast<int>(platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_TASKMODAL));
            keep = answer == platform::IDYES ? 1 : 0;
        }
        piece->RemovePoint(p, keep, 0, 0, 0);
        anything = removed = true;
    }
    if (stored && from && to)
        PlaceNotchesPerSize(*piece, from, to, false);
    if (piece->GetPointCount() > 2)
        piece->EnsureClockwise(0);
    if (partial) {
        GradeIntermediatePoints(*piece, 1);
        RegradeNotches(*piece, nullptr, nullptr, 1, 0);
    }
    // Must precede the test of reseam below, which reads the same global flags.
    reseam = savedReseam;
    if (anything) {
        if (reseam)
            ReseamAfterEdit(*piece);
        (void)removed;
        Finish(*piece, index, undo);
        return 1;
    }
    // Nothing was selected, so the step opened by the caller is dropped together with the saved
    // piece.
    undo->CancelStep();
    return 0;
}
