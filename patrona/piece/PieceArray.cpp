#include "patrona/piece/PieceArray.h"

#include <algorithm>

#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/OwnedArray.h"

CPieceArray::~CPieceArray() { DeleteAll(); }

// Last to first, so that a dying piece never sees a later piece already gone.
void CPieceArray::DeleteAll() { DeleteAllObjects(pieces); }

Celement* CPieceArray::GetAt(int index) const
{
    if (index < 0 || index >= GetSize())
        return nullptr;
    return pieces[static_cast<size_t>(index)];
}

int CPieceArray::GetCount(int withoutTemplate) const
{
    const int n = GetSize();
    if (withoutTemplate && n > 0) {
        const Celement* last = pieces.back();
        if (!last || last->IsTemplate())
            return n - 1;
    }
    return n;
}

int CPieceArray::AddPiece(Celement* piece)
{
    const CModelHooks& hooks = ModelHooks();
    if (piece)
        piece->UpdatePreviewPath();
    int index = GetSize();
    if (index > 0 && pieces.back() && pieces.back()->IsTemplate()) {
        const int t = index - 1;
        CallHook(hooks.SavePieceForUndo, t, 2, static_cast<Celement*>(nullptr));
        pieces.insert(pieces.begin() + t, piece);
        if (Design().CurrentPieceIndex == t)
            Design().CurrentPieceIndex = t + 1;
        index = t;
    } else {
        CallHook(hooks.SavePieceForUndo, index, 2, static_cast<Celement*>(nullptr));
        pieces.push_back(piece);
    }
    NoteDesignChanged(kDesignPiecesChanged);
    return index;
}

void CPieceArray::InsertAt(int index, Celement* piece)
{
    index = std::clamp(index, 0, GetSize());
    pieces.insert(pieces.begin() + index, piece);
}

Celement* CPieceArray::RemoveAt(int index)
{
    if (index < 0 || index >= GetSize())
        return nullptr;
    Celement* piece = pieces[static_cast<size_t>(index)];
    pieces.erase(pieces.begin() + index);
    return piece;
}

int CPieceArray::IndexOfExact(const Celement* piece) const
{
    if (!piece)
        return -1;
    for (int i = 0; i < GetSize(); ++i)
        if (pieces[static_cast<size_t>(i)] == piece)
            return i;
    return -1;
}

int CPieceArray::IndexOf(const Celement* piece) const
{
    const int index = IndexOfExact(piece);
    if (index >= 0 || !piece)
        return index;
    // A linked piece answers for its owner; walk to the head of its link chain.
    const Celement* owner = piece->GetLinkOwner();
    if (!owner)
        return -1;
    while (owner->GetLinkOwner() && IndexOfExact(owner) < 0)
        owner = owner->GetLinkOwner();
    return IndexOfExact(owner);
}

Celement* CPieceArray::FindById(int id) const
{
    for (Celement* piece : pieces)
        if (piece && piece->GetId() == id)
            return piece;
    return nullptr;
}

void CPieceArray::UpdatePreviewPaths(int index)
{
    for (int i = 0; i < GetSize(); ++i)
        if ((index < 0 || i == index) && pieces[static_cast<size_t>(i)])
            pieces[static_cast<size_t>(i)]->UpdatePreviewPath();
}

void CPieceArray::InvalidateAllPaths()
{
    const auto invalidate = [](Celement* piece) {
        for (; piece; piece = piece->GetLinkedPiece())
            for (Ccont* contour : piece->NotchContours())
                contour->InvalidatePaths();
    };
    for (Celement* piece : pieces)
        if (piece) {
            invalidate(piece);
            invalidate(piece->GetSeamPartner());
            // The kept bounds (what fitting the view, the board's boxes and hit tests read)
            // follow the new paths, with the linked pieces'.
            piece->Recalc(-1, 1, 0);
        }
    NoteDesignChanged(kDesignPiecesBarChanged);
    NoteDesignChanged(kDesignBoardChanged);
}

void CPieceArray::RecalcAll(int flag)
{
    for (Celement* piece : pieces)
        if (piece && piece->IsOnBoard())
            piece->Recalc(-1, flag, 0);
}

void CPieceArray::ShowLinkedPieces(int index)
{
    for (int i = 0; i < GetSize(); ++i) {
        Celement* piece = pieces[static_cast<size_t>(i)];
        if ((index >= 0 && i != index) || !piece || !piece->IsOnBoard())
            continue;
        for (Celement* linked = piece->GetLinkedPiece(); linked; linked = linked->GetLinkedPiece())
            linked->SetOnBoard(1, 0);
    }
}

void CPieceArray::AddSizesToAll(int n)
{
    if (n < 1 || n + Design().SizeCount > MaxSizeCount - 1)
        return;
    for (Celement* piece : pieces) {
        if (!piece)
            continue;
        piece->AppendSizes(n);
        if (Celement* linked = piece->GetLinkedPiece())
            linked->AppendSizes(n);
    }
}

void CPieceArray::ScalePiece(double xPercent, double yPercent, int index, int flag1, int flag2)
{
    Celement* piece = GetAt(index);
    if (!piece)
        return;
    const CModelHooks& hooks = ModelHooks();
    piece->ScaleXY(xPercent, yPercent, flag1, flag2);
    if (index >= CallHook(hooks.FirstShownPiecesBarCell, 0))
        NoteDesignChanged(kDesignPiecesBarCellChanged, index);
}

int CPieceArray::HasQuantities(int value) const
{
    for (const Celement* piece : pieces)
        if (piece && piece->GetQuantity() != 0)
            return value;
    return -1;
}

int CPieceArray::GetOnBoardCount(int withoutTemplate) const
{
    int n = 0;
    for (int i = 0; i < GetCount(withoutTemplate); ++i)
        if (const Celement* piece = GetAt(i); piece && piece->IsOnBoard())
            ++n;
    return n;
}

int GetCurrentPieceIndex() { return Design().CurrentPieceIndex; }
void SetCurrentPieceIndex(int index)
{
    const int old = Design().CurrentPieceIndex;
    Design().CurrentPieceIndex = index;
    // The pieces bar marks the current piece's cell: both cells are drawn again whoever
    // makes another piece current (a tool's own step, an undo, a walk).
    if (old == index)
        return;
    for (const int i : {old, index})
        if (i >= 0)
            NoteDesignChanged(kDesignPiecesBarCellChanged, i);
    NoteDesignChanged(kDesignCurrentPieceChanged);
}
Celement* GetCurrentPiece() { return Design().PieceArray->GetAt(Design().CurrentPieceIndex); }

// ---- pieces-bar ordinals -------------------------------------------------------------

int GetGroupOrdinal(int index)
{
    const CPieceArray& pieces = *Design().PieceArray;
    const int count = pieces.GetCount(1);
    if (count <= 0)
        return -1;
    if (index < 0 || index >= count)
        index = count - 1;
    int heads = 0;
    for (int i = 0; i <= index; ++i)
        if (pieces.GetAt(i) && pieces.GetAt(i)->GetQuantity() != 0)
            ++heads;
    return heads - 1;
}

int GetGroupCount() { return GetGroupOrdinal(-1) + 1; }

int GetGroupHeadByOrdinal(int n)
{
    if (n < 0 || n >= GetGroupCount())
        return -1;
    const CPieceArray& pieces = *Design().PieceArray;
    const int count = pieces.GetCount(1);
    for (int i = 0; i < count; ++i)
        if (pieces.GetAt(i) && pieces.GetAt(i)->GetQuantity() != 0 && n-- == 0)
            return i;
    return -1;
}
