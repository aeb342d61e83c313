// The segment buffer commands of the main window.

#include "patrona/commands/SegmentBufferCommands.h"

#include <algorithm>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/commands/CommandTable.h"
#include "patrona/commands/PieceCommandSupport.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/SegmentBufferDlg.h"
#include "patrona/edittools/ToolSupport.h"
#include "patrona/geomops/SegmentBuffer.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"

namespace {

const CContourSegmentBuffer& Buffer() { return ContourSegmentBuffer(); }
bool OpenSegment() { return HasContourSegment() && !Buffer().previewPath->IsClosed(); }

// The selected range of the piece's outline: from its selected point (the first selected
// one when the range lost its start) to its range end (null: the point alone).
CContourPoint* RangeStart(const Celement& piece)
{
    if (piece.CountSelectedPoints(0) == 0)
        return nullptr;
    if (CContourPoint* a = piece.GetMarkedPointA())
        return a;
    for (int i = 0; i < piece.GetPointCount(); ++i)
        if (piece.GetPointAt(i)->IsSelected())
            return piece.GetPointAt(i);
    return nullptr;
}
CContourPoint* RangeEnd(const Celement& piece, CContourPoint* start)
{
    CContourPoint* b = piece.GetMarkedPointB();
    return b ? b : start;
}

// The current piece's selected internal contour when a point or a range of it is selected.
CspContour* ContourWithPointOrRange()
{
    CspContour* contour = FindSelectedContourSpecial();
    const int s = contour ? contour->GetSelection() : 0;
    return s > 0 || s == -1 ? contour : nullptr;
}

// The stretch of an internal contour the notch paste takes: its range, a single point
// standing for the range from it to the next point.
void ContourStretch(const CspContour& contour, int& first, int& last)
{
    const int n = contour.GetPointCount();
    const int s = contour.GetSelection();
    first = s > 0 ? s : contour.GetRangeStart();
    last = s > 0 || contour.GetRangeStart() == contour.GetRangeEnd() ? first % n + 1 : contour.GetRangeEnd();
}

// Grade points from `from` forwards to `to`, both included (to == from: once round).
int GradePointsAlong(const Ccont& owner, const CContourPoint* from, const CContourPoint* to)
{
    int n = 0;
    const CContourPoint* p = from;
    for (int guard = 0; guard < owner.GetPointCount(); ++guard) {
        n += p->IsGradePoint() ? 1 : 0;
        p = owner.GetNextPoint(p);
        if (p == from || (from != to && p == owner.GetNextPoint(to)))
            break;
    }
    return n;
}

// ---- copy ----

bool CopySegmentEnabled()
{
    const Celement* piece = GetCurrentPiece();
    return piece && (piece->CountSelectedPoints(0) > 0 || FindSelectedContourSpecial());
}

bool CopySegment()
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return false;
    if (CContourPoint* from = RangeStart(*piece)) {
        CopyContourSegment(*piece, from, RangeEnd(*piece, from));
        return HasContourSegment() != 0;
    }
    CspContour* contour = FindSelectedContourSpecial();
    if (!contour)
        return false;
    // A contour without a range of two ends is copied from its first to its last point.
    if (contour->GetSelection() != -1 || contour->GetRangeStart() == contour->GetRangeEnd()) {
        contour->SelectRange(1, contour->GetPointCount());
        InvalidateBoard();
    }
    contour->CopySegment();
    return HasContourSegment() != 0;
}

// ---- the three choices ----

int* ChoiceOf(int id, int& offered)
{
    CContourSegmentBuffer& b = ContourSegmentBuffer();
    const bool full = HasContourSegment() != 0;
    switch (id) {
    case SegmentWithGradingCommandId:
        offered = full && b.graded && Design().SizeCount > 1;
        return &b.useGrading;
    case SegmentWithNotchesCommandId: offered = full && b.hasNotches; return &b.useNotches;
    case SegmentWithDartsCommandId: offered = full && b.hasDarts; return &b.useDarts;
    default: offered = 0; return nullptr;
    }
}

// ---- paste as an internal contour ----

// Where the pasted contour's first point goes in every size: the range end, else the first
// selected notch, internal element or dart, else the centre of the piece's bounds over
// every size; false when there is nothing to go by.
bool FindAnchor(Celement& piece, std::vector<Cpoint_type>& anchor)
{
    const CDesignContext& d = Design();
    anchor.assign(static_cast<size_t>(std::max(d.SizeCount, 1)), Cpoint_type());
    auto perSize = [&](auto&& at) {
        for (int size = 0; size < static_cast<int>(anchor.size()); ++size)
            anchor[static_cast<size_t>(size)] = at(size);
        return true;
    };
    if (CContourPoint* end = piece.GetMarkedPointB())
        return perSize([&](int size) { return PositionAt(*end, size); });
    if (Cnotch* notch = FindSelectedNotches(nullptr, nullptr, nullptr, nullptr, nullptr)) {
        const CNotchShape& shape = notch->FirstSetShape;
        return perSize([&](int size) {
            const int s =
                size < shape.BaseX.GetCount() && size < shape.BaseY.GetCount() ? size : d.BaseSizeIndex;
            return Cpoint_type(shape.BaseX.GetAt(s), shape.BaseY.GetAt(s));
        });
    }
    if (Cspecial_list* element = FindCurrentSelectedSpecial(0))
        return perSize([&](int size) {
            Cpoint_type at;
            element->GetAnchor(at, size, 0);
            return at;
        });
    if (Cmatper* dart = FindSelectedDart(nullptr))
        return perSize([&](int size) { return PositionAt(dart->DartPoint(), size); });
    if (piece.GetPointCount() == 0)
        return false;
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    piece.GetExtents(1, x0, y0, x1, y1, 0, 0, 0, 0);
    const Cpoint_type centre((x0 + x1) / 2.0, (y0 + y1) / 2.0);
    return perSize([&](int) { return centre; });
}

// The end of an edit of the current piece: redrawn, its group copies rebuilt, the step
// closed, the design changed.
void FinishPieceEdit(Celement& piece)
{
    piece.Recalc(-1, 1);
    RebuildPieceGroup(GetCurrentPieceIndex(), 0);
    GetUndoManager()->EndStep();
    Design().DocumentModified = 1;
}

bool PasteAsContour()
{
    Celement* piece = CurrentEditablePiece();
    std::vector<Cpoint_type> anchor;
    if (!piece || !HasContourSegment() || Buffer().previewPath->GetCount() < 2 || !FindAnchor(*piece, anchor))
        return false;
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(PasteSegmentStepStringId, 1);
    undo->SavePiece(GetCurrentPieceIndex(), 0);
    piece->Recalc(-1, 0);
    CspContour* added = PasteSegmentAtAnchor(*piece, anchor);
    if (!added) {
        undo->CancelStep();
        return false;
    }
    ClearPieceSelections(*piece);
    added->SelectPoint(1);
    FinishPieceEdit(*piece);
    return true;
}

// ---- paste notches ----

// The stretch the buffer's notches go onto: an internal contour's range, else the
// outline's selected range (a single point: once round).
struct CNotchTarget {
    Ccont* owner = nullptr;
    CspContour* contour = nullptr;
    CContourPoint* from = nullptr;
    CContourPoint* to = nullptr;
};

bool FindNotchTarget(Celement& piece, CNotchTarget& target)
{
    if (CspContour* contour = ContourWithPointOrRange()) {
        if (contour->GetPointCount() < 2)
            return false;
        int first = 0, last = 0;
        ContourStretch(*contour, first, last);
        target = {&contour->Contour(), contour, contour->GetPointAt(first - 1),
                  contour->GetPointAt(last - 1)};
        return target.from && target.to;
    }
    CContourPoint* from = RangeStart(piece);
    if (!from)
        return false;
    target = {&piece, nullptr, from, RangeEnd(piece, from)};
    return true;
}

bool PasteNotchesEnabled()
{
    Celement* piece = CurrentEditablePiece();
    CNotchTarget target;
    return piece && HasContourSegment() && Buffer().piece && Buffer().hasNotches &&
           FindNotchTarget(*piece, target) &&
           GradePointsAlong(*target.owner, target.from, target.to) == CountSegmentGradePoints();
}

bool PasteNotches()
{
    Celement* piece = CurrentEditablePiece();
    CNotchTarget target;
    if (!piece || !HasContourSegment() || !FindNotchTarget(*piece, target))
        return false;
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(PasteSegmentNotchesStepStringId, 1);
    undo->SavePiece(GetCurrentPieceIndex(), 0);
    piece->Recalc(-1, 0);
    if (target.contour && target.contour->GetSelection() > 0) {
        int first = 0, last = 0;
        ContourStretch(*target.contour, first, last);
        target.contour->SelectRange(first, last);
    }
    const bool changed = PasteSegmentNotches(*target.owner, target.from, target.to) != 0;
    if (!changed) {
        undo->CancelStep();
        piece->Recalc(-1, 1);
        return false;
    }
    if (target.contour) {
        target.contour->UpdateContourNotches();
    } else {
        ReplacePieceNotches(*piece, 0, 0);
        if (AutoReseamOn())
            ReseamPiece(piece, -1, 0);
    }
    FinishPieceEdit(*piece);
    return true;
}

// ---- paste into the selected stretch ----

bool PasteIntoStretchEnabled(int id)
{
    Celement* piece = CurrentEditablePiece();
    if (!piece || !HasContourSegment())
        return false;
    const bool points = piece->CountSelectedPoints(0) > 0;
    if (id == PasteSegmentKeepLengthCommandId)
        return points;
    return OpenSegment() && (points || ContourWithPointOrRange());
}

// 500 fits the buffer between the stretch's ends, an internal contour's range too; 144
// keeps the segment's length on the outline. Each is one undo step.
bool PasteIntoStretch(int id)
{
    Celement* piece = CurrentEditablePiece();
    if (!piece || !HasContourSegment())
        return false;
    const bool keepLength = id == PasteSegmentKeepLengthCommandId;
    CspContour* selected = FindSelectedContourSpecial();
    CspContour* contour = keepLength ? nullptr : ContourWithPointOrRange();
    CContourPoint* from = RangeStart(*piece);
    if ((!keepLength && selected && selected->GetSelection() == -2) || (!contour && !from))
        return false;
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(PasteSegmentStepStringId, 1);
    undo->SaveEqualSegments();
    undo->SaveEqualPoints();
    undo->SavePiece(GetCurrentPieceIndex(), 0);
    const CBoardWaitCursor wait;
    piece->Recalc(-1, 0);
    if (contour) {
        contour->PasteSegment();
    } else {
        SuspendAutoReseam();
        PasteContourSegment(*piece, from, RangeEnd(*piece, from), keepLength ? 1 : 0);
        ResumeAutoReseam();
        if (AutoReseamOn())
            ReseamPiece(piece, -1, 0);
    }
    FinishPieceEdit(*piece);
    return true;
}

}  // namespace

bool SegmentBufferCommandEnabled(int id)
{
    int offered = 0;
    switch (id) {
    case CopySegmentCommandId: return CopySegmentEnabled();
    case SegmentBufferDialogCommandId: return HasContourSegment() != 0;
    case SegmentWithGradingCommandId:
    case SegmentWithNotchesCommandId:
    case SegmentWithDartsCommandId: ChoiceOf(id, offered); return offered != 0;
    case PasteSegmentAsContourCommandId: return HasContourSegment() && CurrentEditablePiece();
    case PasteSegmentNotchesCommandId: return PasteNotchesEnabled();
    case PasteSegmentFittedCommandId:
    case PasteSegmentKeepLengthCommandId: return PasteIntoStretchEnabled(id);
    default: return false;
    }
}

bool SegmentBufferCommandChecked(int id)
{
    int offered = 0;
    const int* choice = ChoiceOf(id, offered);
    return choice && offered && *choice;
}

bool RunSegmentBufferCommand(int id)
{
    int offered = 0;
    switch (id) {
    case CopySegmentCommandId: return CopySegment();
    case SegmentBufferDialogCommandId:
        if (!HasContourSegment())
            return false;
        ShowSegmentBufferDialog();
        return true;
    case SegmentWithGradingCommandId:
    case SegmentWithNotchesCommandId:
    case SegmentWithDartsCommandId:
        if (int* choice = ChoiceOf(id, offered); choice && offered) {
            *choice = *choice ? 0 : 1;
            return true;
        }
        return false;
    case PasteSegmentAsContourCommandId: return PasteAsContour();
    case PasteSegmentNotchesCommandId: return PasteNotchesEnabled() && PasteNotches();
    case PasteSegmentFittedCommandId:
    case PasteSegmentKeepLengthCommandId: return PasteIntoStretchEnabled(id) && PasteIntoStretch(id);
    default: return false;
    }
}

void AddSegmentBufferCommandRows(platform::CommandTable& table)
{
    for (int id :
         {CopySegmentCommandId, SegmentBufferDialogCommandId, SegmentWithGradingCommandId,
          SegmentWithNotchesCommandId, SegmentWithDartsCommandId, PasteSegmentAsContourCommandId,
          PasteSegmentNotchesCommandId, PasteSegmentFittedCommandId, PasteSegmentKeepLengthCommandId})
        table.AddRow(
            id,
            [](int command) {
                RunSegmentBufferCommand(command);
                return true;
            },
            [](int command, platform::CommandUI& ui) {
                ui.enabled = SegmentBufferCommandEnabled(command);
                ui.checked = SegmentBufferCommandChecked(command);
            });
}
