// Move, Delete and Properties of the selection by precedence; the internal contour point
// command.

#include "patrona/canvas/Board.h"
#include "patrona/commands/SelectionCommands.h"

#include "platform/keys.h"

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/CanvasKeyCommands.h"
#include "patrona/commands/CommandTable.h"
#include "patrona/commands/DeleteCommand.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/commands/PropertiesCommand.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/CoordinateEntryDlg.h"
#include "patrona/dialogs/RelativePointDlg.h"
#include "patrona/edittools/PieceLabelBox.h"
#include "patrona/geomops/PieceExtents.h"
#include "patrona/edittools/PointRangeTool.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"

namespace {

enum : int {
    UndoMove = 60007,
    UndoDelete = 60058,  // the delete tool's step name
    UndoContourPoint = 60019,
    DartOffsetCaption = 57613,
    ElementOffsetCaption = 58522,
    BaseLineOffsetCaption = 58523,
    ContourPointsOffsetCaption = 60430,
};

bool AnyPointSelected(const Celement& piece)
{
    for (int i = 0; i < piece.GetPointCount(); ++i)
        if (piece.GetPointAt(i)->IsSelected())
            return true;
    return false;
}

bool AnyNotchSelected()
{
    return FindSelectedNotches(nullptr, nullptr, nullptr, nullptr, nullptr) != nullptr;
}

// The first special of the chain with a selection.
Cspecial_list* FirstSelectedSpecial(const Celement& piece)
{
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (s->GetSelection() != 0)
            return s;
    return nullptr;
}

bool IsBaseLine(const Cspecial_list* s) { return s && s->GetSpecialKind() == SpecialKindBaseLine; }
bool IsContour(const Cspecial_list* s) { return s && s->GetSpecialKind() == SpecialKindContour; }

std::string Text(int id, const char* fallback, const char* keys) { return LoadResText(id, fallback) + keys; }

// The range of an internal contour's selection (1-based); false for a whole-element move.
bool PointRange(CspContour& contour, int& first, int& last)
{
    const int selection = contour.GetSelection();
    if (selection > 0) {
        first = last = selection;
        return true;
    }
    if (selection != -1)
        return false;
    first = contour.GetRangeStart();
    last = contour.GetRangeEnd();
    return first != last && first >= 1 && last >= 1;
}

void MoveContourPoints(CspContour& contour, int first, int last, double dx, double dy)
{
    const int n = contour.GetPointCount();
    if (n == 0)
        return;
    for (int i = first;; i = i % n + 1) {
        if (i >= 1 && i <= n)
            contour.MovePointBy(i - 1, dx, dy, -1);
        if (i == last || (i % n + 1) == first)
            break;
    }
    contour.InvalidateCaches();
    contour.UpdateContourNotches();
}

}  // namespace

std::string MoveSelectionMenuText(bool& enabled)
{
    const Celement* piece = GetCurrentPiece();
    enabled = false;
    if (!piece)
        return Text(58532, "Move", "...");
    enabled = !piece->IsTemplate();
    if (AnyPointSelected(*piece))
        return Text(58533, "Move points", "...");
    if (AnyNotchSelected())
        return Text(58534, "Move notches", "...");
    if (FindSelectedDart(nullptr))
        return Text(58535, "Move dart", "...");
    for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (s->GetSelection() == 0 || s->GetSpecialKind() == SpecialKindBlockDim)
            continue;
        if (IsBaseLine(s))
            return Text(58532, "Move", "...");
        if (IsContour(s) && s->GetSelection() != -2)
            return Text(58533, "Move points", "...");
        return Text(58550, "Move element", "...");
    }
    enabled = false;
    return Text(58532, "Move", "...");
}

void MoveSelectedElements(Cspecial_list* first, double dx, double dy, Celement* piece)
{
    for (Cspecial_list* s = first; s; s = s->GetNextSpecial()) {
        if (s->GetSelection() == 0)
            continue;
        s->Invalidate();
        int from = 0, to = 0;
        auto* contour = dynamic_cast<CspContour*>(s);
        if (contour && PointRange(*contour, from, to)) {
            MoveContourPoints(*contour, from, to, dx, dy);
        } else if (auto* dim = dynamic_cast<CspFixedDim*>(s)) {
            dim->DragDimensionLine(dx, dy);
        } else {
            if (IsBaseLine(s))
                MoveLabelWithBaseLine(piece, s, dx, dy);
            s->Move(dx, dy, -1, 0);
        }
        s->Invalidate();
        Design().DocumentModified = 1;
    }
}

namespace {

// What a move of a piece's darts or internal elements must keep within the lengths a design
// file keeps: the piece's farthest reach along each axis.
Cpoint_type PieceReach(const Celement& piece)
{
    double x = 0.0, y = 0.0;
    GrowPieceReach(piece, x, y);
    return Cpoint_type(x, y);
}

}  // namespace

void RunMoveSelection()
{
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate())
        return;
    const int index = GetCurrentPieceIndex();
    CUndoManager& undo = *GetUndoManager();
    undo.BeginStep(UndoMove, 1);
    undo.SavePiece(index, 0);
    int keptId = 0;
    bool moved = true;  // the notches' window keeps its own account
    CContourPoint* firstSelected = piece->GetMarkedPointA();
    if (firstSelected && firstSelected->IsSelected()) {
        if (firstSelected == piece->GetMarkedPointB())
            keptId = firstSelected->GetId();
        moved = EditPointPosition(nullptr, 0, 0, nullptr, 1, 0) != 0;
    } else if (AnyPointSelected(*piece)) {
        moved = EditPointPosition(nullptr, 0, 0, nullptr, 1, 0) != 0;
    } else if (AnyNotchSelected()) {
        RunPropertiesCommand();
    } else if (Cmatper* dart = FindSelectedDart(nullptr)) {
        Cpoint_type offset(0.0, 0.0);
        const Cpoint_type reach = PieceReach(*piece);
        moved = DoCoordinateDialog(offset, BoardViewState().BoardWindow,
                                   LoadResText(DartOffsetCaption, "Move dart").c_str(), 0, nullptr,
                                   &reach) == 1 &&
                (offset.x != 0.0 || offset.y != 0.0);
        if (moved) {
            piece->Recalc(-1, 0);
            dart->MoveBy(offset.x, offset.y, -1, 0);
            Design().DocumentModified = 1;
            piece->Recalc(-1, 1);
            InvalidateBoard();
        }
    } else {
        Cspecial_list* selected = FirstSelectedSpecial(*piece);
        const int caption = IsBaseLine(selected) ? BaseLineOffsetCaption
                            : IsContour(selected) && selected->GetSelection() != -2
                                ? ContourPointsOffsetCaption
                                : ElementOffsetCaption;
        Cpoint_type offset(0.0, 0.0);
        platform::Window* parent =
            BoardViewState().BoardWindow ? BoardViewState().BoardWindow->GetParent() : nullptr;
        const Cpoint_type reach = PieceReach(*piece);
        moved = DoCoordinateDialog(offset, parent, LoadResText(caption, "Move by").c_str(), 1, nullptr,
                                   &reach) == 1 &&
                (offset.x != 0.0 || offset.y != 0.0);
        if (moved) {
            piece->Recalc(-1, 0);
            Cspecial_list* first =
                selected ? selected
                         : Cspecial_list::FindKindOf(piece->GetFirstSpecial(), SpecialKindBaseLine);
            if (first) {
                if (auto* contour = dynamic_cast<CspContour*>(first); contour && contour->GetSelection() > 0)
                    if (CContourPoint* p = contour->GetPointAt(contour->GetSelection() - 1))
                        keptId = p->GetId();
                if (first->GetSelection() == 0)
                    first->SetSelection(1);
                MoveSelectedElements(first, offset.x, offset.y, piece);
            }
            piece->Recalc(-1, 1);
        }
    }
    RebuildPieceGroup(index, keptId);
    // A move given up (its window cancelled, a move onto another point refused) is no step:
    // what Redo offered before it, it offers still.
    if (moved)
        undo.EndStepIfOpen();
    else
        undo.CancelStep();
}

std::string DeleteSelectionMenuText(bool& enabled)
{
    const CPieceArray* pieces = Design().PieceArray.get();
    enabled = pieces && pieces->GetSize() > 0;
    const Celement* piece = GetCurrentPiece();
    if (piece && piece->IsTemplate()) {
        enabled = false;
        return std::string();
    }
    if (!piece) {
        enabled = ToolDispatchState().ToolPath != nullptr;
        return Text(58537, "Delete", " ...\tDel");
    }
    enabled = true;
    if (AnyPointSelected(*piece))
        return Text(58538, "Delete points", " ...\tDel");
    if (AnyNotchSelected())
        return Text(58539, "Delete notches", " ...\tDel");
    if (FindSelectedDart(nullptr))
        return Text(58541, "Delete dart", " ...\tDel");
    if (FindSelectedAxe(nullptr))
        return Text(60036, "Delete axes", " ...\tDel");
    if (Cspecial_list* s = FirstSelectedSpecial(*piece)) {
        if (IsBaseLine(s))
            return Text(58547, "Delete piece", " \tDel");
        if (IsContour(s) && s->GetSelection() != -2)
            return Text(58538, "Delete points", " ...\tDel");
        return Text(58540, "Delete element", " ...\tDel");
    }
    return Text(58547, "Delete piece", " \tDel");
}

int RunDeleteSelection(bool ctrlHeld)
{
    if (ToolModeState().ToolSubState != 0 && ToolModeState().ToolSubState != 9 &&
        ToolModeState().ToolSubState != 23 && ToolModeState().ToolSubState != 29)
        return 0;
    Celement* piece = GetCurrentPiece();
    CUndoManager& undo = *GetUndoManager();
    const bool step = piece && ToolModeState().ToolMode != ToolModeScissors;
    if (step) {
        undo.BeginStep(UndoDelete, 1);
        undo.SavePiece(GetCurrentPieceIndex(), 0);
    }
    // The running step of a tool takes the key first.
    if (OnCanvasKeyCommand(CanvasCmdDelete)) {
        if (step)
            undo.EndStepIfOpen();
        return 1;
    }
    if (!piece || piece->IsTemplate()) {
        if (step)
            undo.CancelStep();
        return 0;
    }
    if (!step)
        undo.BeginStep(UndoDelete, 1);
    // The selection's deletion ends the step, or cancels it when nothing was selected.
    if (DeleteSelectedElements(ctrlHeld))
        return 1;
    if (EditCommandHooks().DeletePiece) {
        EditCommandHooks().DeletePiece();
        return 1;
    }
    return 0;
}

bool ContourPointCommandEnabled()
{
    const Celement* piece = GetCurrentPiece();
    return piece && IsContour(FirstSelectedSpecial(*piece));
}

int RunContourPointCommand()
{
    Celement* piece = GetCurrentPiece();
    auto* contour = piece ? dynamic_cast<CspContour*>(FirstSelectedSpecial(*piece)) : nullptr;
    if (!contour || contour->GetSelection() <= 0)
        return 0;
    const int n = contour->GetSelection();
    const int index = GetCurrentPieceIndex();
    CUndoManager& undo = *GetUndoManager();
    undo.BeginStep(UndoContourPoint, 1);
    undo.SaveEqualSegments();
    undo.SaveEqualPoints();
    undo.SavePiece(index, 0);
    contour->Invalidate();
    const int count = contour->GetPointCount();
    if (count > 2) {
        if (contour->IsClosed()) {
            if (n > 1)
                contour->StartAt(n - 1);
            contour->SetClosed(false);
            contour->SelectPoint(count - 1);
        } else {
            contour->DeletePoint(n - 1, false);
            contour->SelectPoint(n > 1 ? n - 1 : contour->GetPointCount());
        }
        contour->InvalidateCaches();
        contour->Invalidate();
    } else {
        piece->DeleteSpecial(contour, 0);
    }
    RebuildPieceGroup(index, 0);
    undo.EndStep();
    Design().DocumentModified = 1;
    piece->Recalc(-1, 1);
    return 1;
}

void AddSelectionCommandRows(platform::CommandTable& table)
{
    table.AddAction(MoveSelectionCommandId, RunMoveSelection, [](platform::CommandUI& ui) {
        bool enabled = false;
        ui.text = MoveSelectionMenuText(enabled);
        ui.enabled = enabled;
    });
    table.AddAction(
        DeleteSelectionCommandId,
        [] {
            bool enabled = false;
            DeleteSelectionMenuText(enabled);
            // Ctrl+Del, or Delete chosen from the menu with Ctrl held, merges a range.
            if (enabled)
                RunDeleteSelection((platform::HeldKeyModifiers() & platform::MK_CONTROL) != 0);
        },
        [](platform::CommandUI& ui) {
            bool enabled = false;
            ui.text = DeleteSelectionMenuText(enabled);
            ui.enabled = enabled;
        });
    table.AddAction(ContourPointCommandId, RunContourPointCommand, ContourPointCommandEnabled);
}
