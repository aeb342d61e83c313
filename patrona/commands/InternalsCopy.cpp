// Copy and paste of internal elements between pieces.

#include "patrona/commands/InternalsCopy.h"

#include <cmath>
#include <memory>

#include "patrona/commands/CommandTable.h"
#include "patrona/commands/PieceCommandSupport.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/keys.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

namespace {

// The copied internal elements on a piece of their own, none before the first copy.
std::unique_ptr<Celement>& CopiedInternals()
{
    // Owns the copies. The pointer InternalsBuffer hands out stays valid only until the next copy
    // or clear replaces the piece.
    static std::unique_ptr<Celement> buffer;
    return buffer;
}

// Both conditions must hold: an element that is selected but of another kind is neither copied nor
// enough to enable the command.
bool IsCopied(const Cspecial_list& element)
{
    if (element.GetSelection() == 0)
        return false;
    switch (element.GetSpecialKind()) {
    case SpecialKindContour:
    case SpecialKindText:
    case SpecialKindButton:
    case SpecialKindBaseLine:
    case SpecialKindCircle: return true;
    default: return false;
    }
}

// The middle of the bounding box, so bounds from (2, 1) to (10, 5) give (6, 3). Copy and paste
// must both measure it this way, or the pasted elements would lose their place.
Cpoint_type Centre(Celement& piece)
{
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    piece.GetExtents(0, x0, y0, x1, y1, 0, 0, 0, 0);
    return {(x0 + x1) / 2.0, (y0 + y1) / 2.0};
}

// Elements are compared by their place in the base size alone; differences in other sizes play no
// part in the duplicate test.
Cpoint_type ReferenceAt(const Cspecial_list& element)
{
    Cpoint_type at;
    element.GetPointPosition(at, Design().BaseSizeIndex, 1);
    return at;
}

// Every buffered element but a base line has one of its kind in the piece at its place
// moved by the offset: the paste would hide itself.
bool IsDuplicatePaste(const Celement& piece, double dx, double dy)
{
    // A distance equal to the tolerance still counts as the same place. The test looks at kind and
    // position only, so a text with other wording at that spot is a partner too.
    const double tolerance = Design().Tolerance;
    for (const Cspecial_list* b = CopiedInternals()->GetFirstSpecial(); b; b = b->GetNextSpecial()) {
        // A pasted base line replaces the piece's own and is not shifted, so it has no say here. A
        // buffer of base lines alone therefore returns true without any effect on the paste.
        if (b->GetSpecialKind() == SpecialKindBaseLine)
            continue;
        const Cpoint_type want = ReferenceAt(*b);
        bool partner = false;
        for (const Cspecial_list* s = piece.GetFirstSpecial(); s && !partner; s = s->GetNextSpecial()) {
            if (s->GetSpecialKind() != b->GetSpecialKind())
                continue;
            const Cpoint_type at = ReferenceAt(*s);
            partner = std::hypot(at.x - (want.x + dx), at.y - (want.y + dy)) <= tolerance;
        }
        if (!partner)
            return false;
    }
    return true;
}

}  // namespace

Celement* InternalsBuffer() { return CopiedInternals().get(); }

void ClearInternalsBuffer() { CopiedInternals().reset(); }
VELMORA_STATE_RESET(Drawing, ClearInternalsBuffer);

bool CopyInternalsEnabled()
{
    const Celement* piece = GetCurrentPiece();
    if (!piece)
        return false;
    for (const Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (IsCopied(*s))
            return true;
    return false;
}

// The enabled test comes before the buffer is touched, so a call with nothing suitable selected
// keeps the earlier copies.
bool CopyInternals()
{
    Celement* piece = GetCurrentPiece();
    if (!piece || !CopyInternalsEnabled())
        return false;
    CopiedInternals().reset(CreateNewPiece(0));
    if (!CopiedInternals())
        return false;
    const Cpoint_type centre = Centre(*piece);
    // This single point carries the source centre to the paste, which measures its offset from it.
    // The elements themselves are not moved at copy time.
    CContourPoint* reference = CopiedInternals()->AppendNewPoint(centre.x, centre.y);
    reference->SetGradePoint(1);
    reference->SetCurve(0);
    for (const Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (!IsCopied(*s))
            continue;
        // The clone is freed at the end of each pass, so later work has to use what AddSpecial
        // returns, as the paste does.
        const std::unique_ptr<Cspecial_list> clone(s->Clone(0));
        if (clone)
            CopiedInternals()->AddSpecial(clone.get(), 0, 0, 0, 0);
    }
    return true;
}

bool PasteInternalsEnabled() { return CopiedInternals() && CurrentEditablePiece(); }

bool PasteInternals(bool exactly)
{
    Celement* piece = CurrentEditablePiece();
    // Stricter than PasteInternalsEnabled: the centre point is dereferenced below, and a buffer
    // without elements must return before an undo step is opened.
    if (!piece || !CopiedInternals() || CopiedInternals()->GetPointCount() == 0 ||
        !CopiedInternals()->GetFirstSpecial())
        return false;
    const int index = GetCurrentPieceIndex();
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(PasteInternalsStepStringId, 1);
    // Saved ahead of the recalculation and the deletion of the base line, so that undo gets the
    // piece as it was.
    undo->SavePiece(index, 0);
    piece->Recalc(-1, 0);
    const Cpoint_type centre = Centre(*piece);
    const CContourPoint& reference = *CopiedInternals()->GetFirstPoint();
    // With a source centre of (10, 5) and a target centre of (50, 20) the offset is (40, 15), and
    // an element copied at (12, 6) lands at (52, 21).
    const double dx = centre.x - reference.GetX(), dy = centre.y - reference.GetY();
    // Decided before anything is added; afterwards the pasted elements would find themselves as
    // partners.
    const bool duplicate = !exactly && IsDuplicatePaste(*piece, dx, dy);
    const bool withBaseLine =
        Cspecial_list::FindKindOf<CspBaseLine>(CopiedInternals()->GetFirstSpecial()) != nullptr;
    // The old base line goes before the loop, while FindBaseLine cannot yet meet the pasted one.
    // Without a base line in the buffer the piece keeps its own.
    if (withBaseLine)
        if (Cspecial_list* own = piece->FindBaseLine())
            piece->DeleteSpecial(own, 0);
    CspLine* pastedBaseLine = nullptr;
    for (const Cspecial_list* b = CopiedInternals()->GetFirstSpecial(); b; b = b->GetNextSpecial()) {
        const std::unique_ptr<Cspecial_list> clone(b->Clone(0));
        Cspecial_list* added = clone ? piece->AddSpecial(clone.get(), 0, 0, 0, 0) : nullptr;
        if (!added)
            continue;
        // Copied from a design of another size table: the sizes of this one.
        if (added->GetSizeCount() != Design().SizeCount)
            added->SetSizeCount(Design().SizeCount);
        const bool baseLine = added->GetSpecialKind() == SpecialKindBaseLine;
        // The extra shift is applied to the whole paste or not at all, so the copies keep their
        // places among themselves; only a base line stays at the plain offset.
        added->Move(dx + (duplicate && !baseLine ? DuplicatePasteOffsetX : 0.0),
                    dy + (duplicate && !baseLine ? DuplicatePasteOffsetY : 0.0), -1, 0);
        if (baseLine)
            pastedBaseLine = static_cast<CspLine*>(added);
    }
    // Read after the move, so the grain line gets the final place. If several base lines were
    // pasted, the last one sets it.
    if (pastedBaseLine) {
        const int size = pastedBaseLine->ClampSize(Design().BaseSizeIndex);
        const Cpoint_type a = pastedBaseLine->EndAt(1, size), b = pastedBaseLine->EndAt(2, size);
        piece->SetGrainLine(CDoubleLine{a.x, a.y, b.x, b.y});
    }
    piece->Recalc(-1, 1);
    RebuildPieceGroup(index, 0);
    undo->EndStep();
    Design().DocumentModified = 1;
    return true;
}

void AddInternalsCopyRows(platform::CommandTable& table)
{
    table.AddAction(CopyInternalsCommandId, CopyInternals, CopyInternalsEnabled);
    // Shift is read when the command runs, not when the row is added, and the result of the paste
    // is dropped here.
    table.AddAction(
        PasteInternalsCommandId,
        [] { PasteInternals((platform::HeldKeyModifiers() & platform::MK_SHIFT) != 0); },
        PasteInternalsEnabled);
}
