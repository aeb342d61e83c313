/*
 * Runs edits on the current piece, or on all pieces for the move to the origin, and registers each
 * with its enabling rule. The edits that record undo share one frame: BeginPieceStep saves the
 * piece before anything is touched, the edit works on the live objects, and FinishPieceStep
 * recalculates, rebuilds the group and closes the step. The layer-section and start-point edits
 * cancel that step when nothing changed. What an edit works on is decided by the selection held in
 * the piece and its internal elements, so the enabling rules read the same state as the commands.
 */
#include "patrona/commands/PieceUtilityCommands.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "misc/CutContourDlg.h"
#include "patrona/canvas/Guides.h"
#include "patrona/commands/CommandTable.h"
#include "patrona/commands/PieceCommandSupport.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/PieceLabelBox.h"
#include "patrona/geomops/PieceExtents.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/LabelPlacement.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlacementGroups.h"
#include "platform/messagebox.h"
#include "platform/text.h"
#include "platform/types.h"
#include "platform/ui.h"

namespace {

// Opens the named step and records the piece at the index.
CUndoManager* BeginPieceStep(int stringId, int index)
{
    // The result can be null, so callers test it before cancelling or closing the step. The piece
    // is saved ahead of any edit, because undo needs the earlier state.
    CUndoManager* undo = GetUndoManager();
    if (undo) {
        undo->BeginStep(static_cast<unsigned>(stringId), 1);
        undo->SavePiece(index, 0);
    }
    return undo;
}

// The piece redrawn with its new shape, its group's copies rebuilt, the step closed.
void FinishPieceStep(Celement& piece, int index, CUndoManager* undo)
{
    // The piece is recalculated before its group, so the rebuild works from the new shape. The
    // document is marked as modified even when there is no undo manager.
    piece.Recalc(-1, 1);
    RebuildPieceGroup(index, 0);
    if (undo)
        undo->EndStep();
    Design().DocumentModified = 1;
}

// A value copy of one layer section, detached from the contour's linked list, so the lists from
// before and after the dialog can be compared with ==. The default {0, 0, 0} also serves as the
// sign for "no sections".
struct CSection {
    int32_t start = 0, span = 0, layer = 0;
    bool operator==(const CSection&) const = default;
};

std::vector<CSection> SectionsOf(const Ccont& contour)
{
    std::vector<CSection> out;
    for (const CLayerSection* s = contour.GetLayerSections(); s; s = s->next)
        out.push_back({s->start, s->span, s->layer});
    return out;
}

// Stores the low byte first on any machine: 258 becomes 2, 1, 0, 0. The unsigned cast keeps the
// shifts well defined for negative values, and -1 becomes four bytes of 255.
void PutLE32(unsigned char* p, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

bool RunLayerSectionsCommand()
{
    // The sections make a round trip: copied off the contour, packed into a byte block, edited in
    // the dialog, unpacked and compared with the copy from before. The contour's own sections are
    // replaced only after that comparison finds a difference.
    const int index = GetCurrentPieceIndex();
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return false;
    const bool isTemplate = piece->IsTemplate() != 0;
    // From here on the step is open, so every exit has to cancel or finish it. For the template
    // piece the pointer is null and those calls are skipped.
    CUndoManager* undo = isTemplate ? nullptr : BeginPieceStep(LayerSectionsStepStringId, index);
    auto* internal = dynamic_cast<CspContour*>(FindCurrentSelectedSpecial(0));
    // The piece is itself a contour, its outline, so one reference serves both cases below. The
    // outline always counts as closed.
    Ccont& target = internal ? internal->Contour() : static_cast<Ccont&>(*piece);
    const int closed = internal ? internal->IsClosed() : 1;

    std::vector<InterfacePoint> points;
    for (int i = 0; i < target.GetPointCount(); ++i) {
        const Cpoint_type p = BasePosition(*target.GetPointAt(i));
        points.push_back({p.x, p.y});
    }
    std::string title;
    if (internal)
        title = LoadResText(LayerSectionsInternalTitleStringId, "Internal contour");
    else
        title = piece->GetName().empty() ? std::to_string(index + 1) : piece->GetName();

    const int oldLayer = internal ? internal->GetLayer() : piece->GetLayer();
    // Sections are taken over only when ResolveLayerSections answers 0; otherwise the dialog
    // starts as if the contour had none, and the copy kept for the comparison is empty too.
    std::vector<CSection> sections;
    if (target.GetLayerSections() && target.ResolveLayerSections() == 0)
        sections = SectionsOf(target);
    const std::vector<CSection> before = sections;
    // A contour without sections is shown as one record with start 0 and span 0 that carries the
    // layer. An internal contour with no positive layer gets 0 when its code ends in the digit 0,
    // else -1: code 120 gives 0, code 121 gives -1. The copy for the comparison was taken earlier,
    // so this filler does not count as an existing section.
    if (sections.empty()) {
        int layer = 0;
        if (internal)
            layer =
                internal->GetLayer() > 0 ? internal->GetLayer() : (internal->GetCode() % 10 == 0 ? 0 : -1);
        else
            layer = piece->GetLayer() >= 1 ? piece->GetLayer() : 0;
        sections.push_back({0, 0, layer});
    }
    // Start, span and layer take the first twelve bytes of each record; the block starts zeroed,
    // so anything a record holds beyond them stays 0.
    CutNodeBlock block(sections.size() * kCutNodeRecordSize, 0);
    for (size_t i = 0; i < sections.size(); ++i) {
        unsigned char* p = block.data() + i * kCutNodeRecordSize;
        PutLE32(p, sections[i].start);
        PutLE32(p + 4, sections[i].span);
        PutLE32(p + 8, sections[i].layer);
    }
    int count = static_cast<int>(sections.size());
    // The test for points comes first, so the dialog does not open on a contour that has none.
    if (points.empty() || !selectCutContour(nullptr, points.data(), static_cast<int>(points.size()), closed,
                                            title.c_str(), block, count, nullptr, nullptr, 0, nullptr)) {
        if (undo)
            undo->CancelStep();
        return false;
    }
    // The template piece shows its sections but takes no change (it has no undo step).
    if (isTemplate)
        return false;
    std::vector<CSection> result;
    for (const tagCutNode& node : ReadCutNodeBlock(block, count))
        result.push_back({node.start, node.length, node.layer});
    // A single {0, 0, 0} means the same as no section and is compared as an empty list. Only a
    // single section also sets the layer of the whole contour: {0, 0, 3} gives layer 3, while two
    // or more sections leave the old layer in place.
    const bool none = result.empty() || (result.size() == 1 && result[0] == CSection{});
    const int newLayer = result.size() == 1 ? result[0].layer : oldLayer;
    if ((none ? std::vector<CSection>{} : result) == before && newLayer == oldLayer) {
        // Confirmed as it stood: nothing to undo.
        if (undo)
            undo->CancelStep();
        return false;
    }
    // The old list is dropped as a whole and built anew, and the anchors are updated only once the
    // new list is complete.
    target.DeleteLayerSections();
    if (!none)
        for (const CSection& s : result)
            target.AddLayerSection(s.start, s.span, s.layer);
    if (result.size() == 1) {
        if (internal)
            internal->SetLayer(newLayer);
        else
            piece->SetLayer(newLayer);
    }
    target.UpdateLayerSectionAnchors();
    FinishPieceStep(*piece, index, undo);
    return true;
}

bool MoveToOriginReference(double& x, double& y)
{
    // Serves both the command and its enabling, so the two cannot disagree. x and y are written
    // only when the answer is true, and a selected internal element wins over outline points.
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return false;
    const int base = Design().BaseSizeIndex;
    if (Cspecial_list* special = FindCurrentSelectedSpecial(0)) {
        Cpoint_type anchor;
        special->GetAnchor(anchor, base, 0);
        x = anchor.x;
        y = anchor.y;
        return true;
    }
    bool anySelected = false;
    for (int i = 0; i < piece->GetPointCount() && !anySelected; ++i)
        anySelected = piece->GetPointAt(i)->IsSelected() != 0;
    // The marked point supplies the position, but it counts only while some outline point is
    // selected.
    const CContourPoint* last = piece->GetMarkedPointB();
    if (!anySelected || !last)
        return false;
    const Cpoint_type p = BasePosition(*last);
    x = p.x;
    y = p.y;
    return true;
}

bool RunMoveToOriginCommand()
{
    double x = 0.0, y = 0.0;
    if (!MoveToOriginReference(x, y))
        return false;
    // Every piece on the board moves by the reference's distance from the origin.
    double reachX = 0.0, reachY = 0.0;
    const CPieceArray& pieces = *Design().PieceArray;
    for (int i = 0; i < pieces.GetSize(); ++i)
        if (const Celement* piece = pieces.GetAt(i); piece && piece->IsOnBoard())
            GrowPieceReach(*piece, reachX, reachY);
    // Reach and shift are added as absolute values, so the direction of the move does not matter.
    // Written as a negated "within the limit", the test also refuses a NaN. It runs before any
    // piece moves, so a refusal leaves nothing to take back.
    if (!(reachX + std::fabs(x) <= platform::kReaderNumberLimit &&
          reachY + std::fabs(y) <= platform::kReaderNumberLimit)) {
        CallHook(
            ModelHooks().AppMessageBox, 0,
            std::string("Moved so that the selected point lies at the origin, the pieces on the board would "
                        "reach beyond any length a design keeps."),
            platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
        return true;
    }
    // The shift is the negated reference: a point at (12, -3) moves everything by (-12, 3) and
    // lands on (0, 0).
    ShiftAllPieces(-x, -y);
    return true;
}

namespace {

// The internal contour command 175 works on: the first with a point selected.
CspContour* StartPointContour(const Celement& piece)
{
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (auto* contour = dynamic_cast<CspContour*>(s); contour && s->GetSelection() >= 1)
            return contour;
    return nullptr;
}

bool ContourStartPossible(const CspContour& contour)
{
    // The selection is a point number counted from 1, and point 1 is the start already. A closed
    // contour can start at any other point, an open one only at its last, by being reversed: with
    // five points, 2 to 5 qualify when closed and only 5 when open.
    const int n = contour.GetSelection();
    return n >= 2 && n <= contour.GetPointCount() && (contour.IsClosed() || n == contour.GetPointCount());
}

}  // namespace

bool StartPointCommandEnabled()
{
    const Celement* piece = GetCurrentPiece();
    if (!piece)
        return false;
    // A marked outline point enables the command even when it is the first point already; the run
    // then finds nothing to change and cancels its step.
    if (piece->GetMarkedPointA())
        return true;
    const CspContour* contour = StartPointContour(*piece);
    return contour && ContourStartPossible(*contour);
}

bool RunStartPointCommand()
{
    const int index = GetCurrentPieceIndex();
    Celement* piece = GetCurrentPiece();
    // The enabling test also fails without a current piece, so piece is not null past this check.
    if (!StartPointCommandEnabled())
        return false;
    CUndoManager* undo = BeginPieceStep(StartPointStepStringId, index);
    if (undo)
        undo->SaveEqualSegments();
    bool changed = false;
    if (CContourPoint* s = piece->GetMarkedPointA()) {
        changed = s->GetIndex() > 0;
        CPiecePlacement& placement = piece->GetPlacement();
        const CContourPoint* f = piece->GetFirstPoint();
        // The grid offset belongs to the first point, so it is corrected by the way from the old
        // start to the new one. With offset 1, spacing 5 and a new start 7 further along x, 1 - 7
        // = -6 is wrapped by 5. The correction has to precede SetFirstPoint, since it needs the
        // old start. An axis whose grid is off or has almost no spacing is left alone.
        if (changed && ((placement.flags & 3) || placement.groupId)) {
            const CGridSettings* grid = GetGridSettings();
            const Cpoint_type sp = BasePosition(*s), fp = BasePosition(*f);
            if (std::abs(grid->xSpacing) > 0.001 && (grid->flags & GridXOn))
                placement.offsetX = WrapToPeriod(placement.offsetX - (sp.x - fp.x), grid->xSpacing);
            if (std::abs(grid->ySpacing) > 0.001 && (grid->flags & GridYOn))
                placement.offsetY = WrapToPeriod(placement.offsetY - (sp.y - fp.y), grid->ySpacing);
        }
        if (changed) {
            piece->SetFirstPoint(s);
            NoteDesignChanged(kDesignGradedNestChanged);
        }
    } else if (CspContour* contour = StartPointContour(*piece); contour && ContourStartPossible(*contour)) {
        const int n = contour->GetSelection();
        if (contour->IsClosed()) {
            // StartAt counts from 0 and the selection from 1, hence n - 1. The chosen point is now
            // the first one, so the selection becomes 1.
            contour->StartAt(n - 1);
            contour->SetSelection(1, false);
        } else {
            contour->ReverseOpen();
        }
        contour->InvalidateCaches();
        changed = true;
    }
    if (!changed) {
        if (undo)
            undo->CancelStep();
        return false;
    }
    // The order of the points has changed, so the cached paths are dropped before the piece is
    // recalculated.
    piece->InvalidatePaths();
    FinishPieceStep(*piece, index, undo);
    return true;
}

bool RunRebuildBaseLineCommand()
{
    const int index = GetCurrentPieceIndex();
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return false;
    CUndoManager* undo = BeginPieceStep(RebuildBaseLineStepStringId, index);
    piece->Recalc(-1, 0);
    // Has to be asked before the rebuild, because it is the old base line that matters.
    const bool crossed = FirstBaseLineCrossesLabel(*piece) != 0;
    RebuildBaseLine(*piece);
    if (const auto* line = dynamic_cast<const CspBaseLine*>(piece->FindBaseLine()); crossed && line) {
        const int base = Design().BaseSizeIndex;
        const Cpoint_type a = line->EndAt(1, base), b = line->EndAt(2, base);
        double placement[4] = {};
        // Elements 1 and 2 are the label's x and y; the other two go back as they were read. Line
        // ends at (0, 0) and (10, 4) put the label at (5, 2).
        if (PieceLabelPlacement(*piece, placement)) {
            placement[1] = (a.x + b.x) / 2.0;
            placement[2] = (a.y + b.y) / 2.0;
            StoreLabelPlacement(*piece, placement);
        }
    }
    FinishPieceStep(*piece, index, undo);
    return true;
}

bool RunFoldCommand()
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return false;
    // Any flags other than 0 count as folded and are cleared, not only the value set here. No undo
    // step is opened; running the command again switches back.
    piece->SetFoldFlags(piece->GetFoldFlags() == 0 ? FoldedFlags : 0);
    if (piece->GetFoldFlags() != 0 && piece->IsAnnotationEmpty())
        ShowCommandMessage(FoldWithoutAnnotationStringId,
                           "The piece is folded, but its annotation does not say where the fold is.",
                           platform::MB_OK | platform::MB_ICONINFORMATION);
    Design().DocumentModified = 1;
    return true;
}

void AddPieceUtilityRows(platform::CommandTable& table)
{
    const auto hasPiece = [] { return GetCurrentPiece() != nullptr; };
    table.AddAction(LayerSectionsCommandId, RunLayerSectionsCommand, hasPiece);
    // The coordinates are thrown away here; only the answer whether a reference exists is used.
    table.AddAction(MoveToOriginCommandId, RunMoveToOriginCommand, [](platform::CommandUI& ui) {
        double x = 0.0, y = 0.0;
        ui.enabled = MoveToOriginReference(x, y);
    });
    table.AddAction(StartPointCommandId, RunStartPointCommand, StartPointCommandEnabled);
    table.AddAction(RebuildBaseLineCommandId, RunRebuildBaseLineCommand, hasPiece);
    table.AddAction(FoldCommandId, RunFoldCommand, [](platform::CommandUI& ui) {
        const Celement* piece = GetCurrentPiece();
        ui.checked = piece && piece->GetFoldFlags() != 0;
    });
}
