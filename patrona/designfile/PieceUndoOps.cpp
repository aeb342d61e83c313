#include "patrona/designfile/PieceUndoOps.h"

#include "patrona/designfile/records/DesignMemoryStream.h"
#include "patrona/designfile/records/PieceStreams.h"

#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PieceBoard.h"

namespace {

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

int SerializePieceToBytes(const Celement* piece, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (!piece)
        return 1;
    CDesignMemoryStream stream;
    // Writing into memory leaves the piece as it is.
    if (!WritePiecesToMemory(stream, const_cast<Celement*>(piece), 0, 0))
        return 0;
    // The writer ends its data with a zero byte; keep it.
    const unsigned end = stream.Tell() + 1;
    bytes.resize(end);
    stream.Seek(0, 0);
    stream.ReadBytes(bytes.data(), end);
    return 1;
}

Celement* RebuildPieceFromBytes(const std::vector<uint8_t>& bytes)
{
    CPieceArray* array = Pieces();
    if (bytes.empty() || !array)
        return nullptr;
    const RecordingPause pause;
    CDesignMemoryStream stream;
    if (!stream.WriteBytes(bytes.data(), static_cast<unsigned>(bytes.size())))
        return nullptr;
    const int oldLast = array->GetCount(1) - 1;
    const int current = GetCurrentPieceIndex();
    ReadPiecesFromMemory(stream, 0);
    const int newLast = array->GetCount(1) - 1;
    if (newLast <= oldLast) {
        RestoreStepCurrentPiece(current);
        return nullptr;
    }
    // Anything the reader added beyond the first piece is not part of a snapshot.
    for (int i = newLast; i > oldLast + 1; --i)
        delete array->RemoveAt(i);
    Celement* piece = array->RemoveAt(oldLast + 1);
    // The array is as it was before the read (the template piece moved back down): so is
    // its current piece, whether on the board or not.
    RestoreStepCurrentPiece(current);
    return piece;
}

CPieceSnapshot::CPieceSnapshot(const Celement* source)
{
    if (!source)
        return;
    const CDesignContext& design = Design();
    sizeCount = design.SizeCount;
    baseSizeIndex = design.BaseSizeIndex;
    secondSetSizeCount = design.SecondSetSizeCount;
    secondSetBaseIndex = design.SecondSetBaseIndex;
    secondSizeSetEnabled = design.SecondSizeSetEnabled;
    complete = SerializePieceToBytes(source, pieceBytes);
    if (const Celement* link = source->GetLinkedPiece())
        complete = SerializePieceToBytes(link, linkedBytes) && complete;
    onBoard = source->IsOnBoard();
}

CPieceSnapshot::~CPieceSnapshot() = default;

Celement* CPieceSnapshot::Rebuild()
{
    // The piece is read and calculated in the size layout it was written with, through to
    // its bounds and board state: Prepare rebuilds a step's pieces before the step's
    // size-table record has put the table back, and a piece calculated for the table of the
    // moment (a size deleted and not yet back) lost the per-size places of its internal
    // elements.
    CDesignContext& design = Design();
    const int layout[5] = {design.SizeCount, design.BaseSizeIndex, design.SecondSetSizeCount,
                           design.SecondSetBaseIndex, design.SecondSizeSetEnabled};
    struct LayoutBack {
        CDesignContext& design;
        const int (&layout)[5];
        ~LayoutBack()
        {
            design.SizeCount = layout[0];
            design.BaseSizeIndex = layout[1];
            design.SecondSetSizeCount = layout[2];
            design.SecondSetBaseIndex = layout[3];
            design.SecondSizeSetEnabled = layout[4];
        }
    } back{design, layout};
    design.SizeCount = sizeCount;
    design.BaseSizeIndex = baseSizeIndex;
    design.SecondSetSizeCount = secondSetSizeCount;
    design.SecondSetBaseIndex = secondSetBaseIndex;
    design.SecondSizeSetEnabled = secondSizeSetEnabled;
    Celement* main = complete ? RebuildPieceFromBytes(pieceBytes) : nullptr;
    Celement* link = main ? RebuildPieceFromBytes(linkedBytes) : nullptr;
    pieceBytes.clear();
    linkedBytes.clear();
    if (!main)
        return nullptr;
    main->SetSeamPiece(0);
    main->RecalcBounds(0);
    if (link) {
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
    NoteDesignChanged(kDesignPiecesChanged);
}

void RestoreStepCurrentPiece(int index)
{
    if (index != -1 && !InArray(index)) {
        RestoreCurrentPiece(index);
        return;
    }
    SetCurrentPieceIndex(index);
    NoteDesignChanged(kDesignPiecesChanged);
}

void DiscardReplacedPiece(Celement* piece) { delete piece; }

// ---- operations ----

namespace {

// The snapshot's piece, rebuilt once; null when its bytes do not read back.
int PrepareSnapshot(const std::unique_ptr<CPieceSnapshotPair>& snapshot, Celement*& prepared)
{
    if (!prepared && snapshot)
        prepared = snapshot->Rebuild();
    return prepared ? 1 : 0;
}

Celement* TakePrepared(std::unique_ptr<CPieceSnapshotPair>& snapshot, Celement*& prepared)
{
    PrepareSnapshot(snapshot, prepared);
    Celement* piece = prepared;
    prepared = nullptr;
    snapshot.reset();
    return piece;
}

}  // namespace

CUndoSetElemOp::~CUndoSetElemOp() { DiscardReplacedPiece(prepared); }

int CUndoSetElemOp::Prepare()
{
    if (!replaced && InArray(index)) {
        replacedPiece = Pieces()->GetAt(index);
        replaced = NewPieceUndoOp(index, 0, Pieces()->GetAt(index));
    }
    return PrepareSnapshot(snapshot, prepared);
}

void CUndoSetElemOp::Undo()
{
    CUndoManager* manager = GetUndoManager();
    if (!PiecesRecordedBySizeUndo() && InArray(index)) {
        if (replaced && Pieces()->GetAt(index) == replacedPiece)
            manager->SavePieceCopy(index, std::move(replaced));
        else
            manager->SavePiece(index, 0);
    }
    replaced.reset();
    const RecordingPause pause;
    const int current = GetCurrentPieceIndex();
    Celement* rebuilt = TakePrepared(snapshot, prepared);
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

CUndoAddElemOp::~CUndoAddElemOp() { DiscardReplacedPiece(prepared); }

int CUndoAddElemOp::Prepare() { return PrepareSnapshot(snapshot, prepared); }

void CUndoAddElemOp::Undo()
{
    Celement* rebuilt = TakePrepared(snapshot, prepared);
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
    NoteDesignChanged(kDesignPiecesChanged);
}

std::unique_ptr<CUndoOp> NewPieceUndoOp(int index, int kind, Celement* piece)
{
    switch (kind) {
    case 0: {
        if (!piece)
            return nullptr;
        auto op = std::make_unique<CUndoSetElemOp>(index, piece);
        return op->IsComplete() ? std::move(op) : nullptr;
    }
    case 1: {
        if (!piece)
            return nullptr;
        auto op = std::make_unique<CUndoAddElemOp>(index, piece);
        return op->IsComplete() ? std::move(op) : nullptr;
    }
    case 2: return std::make_unique<CUndoRemElemOp>(index);
    default: return nullptr;
    }
}
