#include "patrona/designfile/PieceUndoOps.h"

#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PieceBoard.h"

namespace {

// A deep copy keeping the piece's object id; the seam partner is a snapshot of its own.
std::unique_ptr<Celement> CopyWithoutPartner(const Celement& source)
{
    auto copy = std::make_unique<Celement>(source, 1, nullptr, 0);
    copy->SetId(source.GetId());
    if (Celement* partner = copy->GetSeamPartner()) {
        copy->SetSeamPartner(nullptr);
        delete partner;
    }
    return copy;
}

CPieceArray* Pieces() { return Design().PieceArray.get(); }

bool InArray(int index)
{
    const CPieceArray* array = Pieces();
    return array && index >= 0 && index < array->GetSize();
}

// Switches the manager's recording off for a scope.
class RecordingPause {
public:
    RecordingPause() : manager(GetUndoManager()), was(manager->IsRecording()) { manager->SetRecording(0); }
    ~RecordingPause() { manager->SetRecording(was); }
    RecordingPause(const RecordingPause&) = delete;
    RecordingPause& operator=(const RecordingPause&) = delete;

private:
    CUndoManager* manager;
    int was;
};

}  // namespace

// ---- snapshots ----

CPieceSnapshot::CPieceSnapshot(const Celement* source)
{
    if (!source)
        return;
    piece = CopyWithoutPartner(*source);
    if (const Celement* link = source->GetLinkedPiece()) {
        linked = std::make_unique<Celement>(*link, 1, nullptr, 0);
        linked->SetId(link->GetId());
    }
    onBoard = source->IsOnBoard();
}

CPieceSnapshot::~CPieceSnapshot() = default;

Celement* CPieceSnapshot::Rebuild()
{
    if (!piece) {
        linked.reset();
        return nullptr;
    }
    Celement* main = piece.release();
    main->SetSeamPiece(0);
    main->RecalcBounds(0);
    if (Celement* link = linked.release()) {
        link->SetSeamPiece(1);
        link->RecalcBounds(0);
        static_cast<CPieceLink*>(link)->InsertAfter(static_cast<CPieceLink*>(main));
        link->SetOnBoard(onBoard, 1);
    }
    main->SetOnBoard(onBoard, 1);
    return main;
}

CPieceSnapshotPair::CPieceSnapshotPair(const Celement* piece)
    : first(piece), second(piece ? piece->GetSeamPartner() : nullptr)
{}

Celement* CPieceSnapshotPair::Rebuild()
{
    Celement* a = first.Rebuild();
    Celement* b = second.Rebuild();
    if (a && b)
        a->SetSeamPartner(b);
    else if (b) {
        delete b;
    }
    return a;
}

int& PiecesRecordedBySizeUndo()
{
    static int flag = 0;
    return flag;
}

void RestoreCurrentPiece(int index)
{
    CPieceArray* array = Pieces();
    if (!array)
        return;
    if (InArray(index) && array->GetAt(index)->IsOnBoard()) {
        SetCurrentPieceIndex(index);
    } else {
        SetCurrentPieceIndex(-1);
        for (int i = 0; i < array->GetSize(); ++i)
            if (array->GetAt(i)->IsOnBoard()) {
                SetCurrentPieceIndex(i);
                break;
            }
    }
    if (const auto& refresh = ModelHooks().RefreshPieceList)
        refresh();
}

void DiscardReplacedPiece(Celement* piece) { delete piece; }

// ---- operations ----

void CUndoSetElemOp::Undo()
{
    CUndoManager* manager = GetUndoManager();
    if (!PiecesRecordedBySizeUndo() && InArray(index))
        manager->SavePiece(index, 0);
    const RecordingPause pause;
    const int current = GetCurrentPieceIndex();
    Celement* rebuilt = snapshot->Rebuild();
    snapshot.reset();
    if (InArray(index)) {
        Celement*& slot = Pieces()->ElementAt(index);
        if (slot->IsOnBoard())
            TakePieceOffBoard(index, 0, 0, rebuilt != nullptr);
        if (rebuilt) {
            rebuilt->NormalizeSeamSide();
            DiscardReplacedPiece(slot);
            slot = rebuilt;
            rebuilt->UpdatePreviewPath(rebuilt->GetSeamPartner());
        }
    } else {
        DiscardReplacedPiece(rebuilt);
    }
    RestoreCurrentPiece(current);
}

int CUndoSetElemOp::IsDuplicateOf(const CUndoOp* newer) const
{
    const auto* other = dynamic_cast<const CUndoSetElemOp*>(newer);
    return other && other->index == index ? 1 : 0;
}

void CUndoAddElemOp::Undo()
{
    Celement* rebuilt = snapshot->Rebuild();
    snapshot.reset();
    CPieceArray* array = Pieces();
    if (!rebuilt || !array || index < 0 || index > array->GetSize()) {
        DiscardReplacedPiece(rebuilt);
        return;
    }
    array->InsertAt(index, rebuilt);
    GetUndoManager()->SavePiece(index, 2);
    RestoreCurrentPiece(index);
}

void CUndoRemElemOp::Undo()
{
    if (!InArray(index))
        return;
    const int current = GetCurrentPieceIndex();
    Celement* piece = Pieces()->GetAt(index);
    GetUndoManager()->SavePiece(index, 1, piece);
    Pieces()->RemoveAt(index);
    delete piece;
    RestoreCurrentPiece(current > index ? current - 1 : current);
}

void CUndoOrderOp::Undo()
{
    if (!InArray(current) || !InArray(previous))
        return;  // the array has changed since: nothing to move back
    GetUndoManager()->AddOp(std::make_unique<CUndoOrderOp>(previous, current));
    CPieceArray* array = Pieces();
    array->InsertAt(previous, array->RemoveAt(current));
    if (const auto& refresh = ModelHooks().RefreshPieceList)
        refresh();
}

std::unique_ptr<CUndoOp> NewPieceUndoOp(int index, int kind, Celement* piece)
{
    switch (kind) {
    case 0:
        return piece ? std::make_unique<CUndoSetElemOp>(index, piece) : nullptr;
    case 1:
        return piece ? std::make_unique<CUndoAddElemOp>(index, piece) : nullptr;
    case 2:
        return std::make_unique<CUndoRemElemOp>(index);
    default:
        return nullptr;
    }
}
