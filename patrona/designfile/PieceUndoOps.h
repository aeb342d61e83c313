#pragma once
// The piece operations the undo manager records through SavePiece: a changed piece
// put back in its slot, a removed piece added back, an added piece removed again.
// A snapshot keeps the piece, its linked cut-line piece and its seam partner as the
// bytes of their piece records (written to a memory stream and read back on undo),
// and whether the piece was on the board.

#include <cstdint>
#include <memory>
#include <vector>

#include "patrona/designfile/UndoManager.h"

class Celement;

// The piece as a piece stream in memory (its linked piece is not part of it): the
// stream's written bytes and the zero that ends them. 0, with no bytes, when the stream
// could not take the whole piece; a null piece gives no bytes and 1.
int SerializePieceToBytes(const Celement* piece, std::vector<uint8_t>& bytes);
// One piece back from its bytes, outside the piece array (which is left as it was); null
// for no bytes or bytes that yield no piece. Records nothing for undo; the object-id
// counter and the current piece stay as they were and the piece keeps the ids it had.
Celement* RebuildPieceFromBytes(const std::vector<uint8_t>& bytes);

// One piece and its linked piece.
class CPieceSnapshot {
public:
    // A null piece gives an empty snapshot.
    explicit CPieceSnapshot(const Celement* piece);
    ~CPieceSnapshot();
    CPieceSnapshot(const CPieceSnapshot&) = delete;
    CPieceSnapshot& operator=(const CPieceSnapshot&) = delete;

    // A new piece (with its linked piece after it) outside the piece array; null when
    // the snapshot is empty. Each snapshot rebuilds once; later calls give null.
    Celement* Rebuild();
    // Every byte of the piece and its linked piece was written: the snapshot can be rebuilt.
    int IsComplete() const { return complete; }
    size_t GetByteCount() const { return pieceBytes.size() + linkedBytes.size(); }

private:
    std::vector<uint8_t> pieceBytes;
    std::vector<uint8_t> linkedBytes;
    // The size layout the bytes were written with: a size-table step may restore the
    // pieces before it restores the table, and the records must read as they were written.
    int sizeCount = 1;
    int baseSizeIndex = 0;
    int secondSetSizeCount = 1;
    int secondSetBaseIndex = 0;
    int secondSizeSetEnabled = 0;
    int onBoard = 0;
    int complete = 1;
};

// A piece and its seam partner.
class CPieceSnapshotPair {
public:
    explicit CPieceSnapshotPair(const Celement* piece);
    Celement* Rebuild();
    int IsComplete() const { return first.IsComplete() && second.IsComplete(); }

private:
    CPieceSnapshot first;
    CPieceSnapshot second;
};

// Set between the two size-table records of one step while the pieces are restored,
// so that the piece records do not record the pieces a second time.
int& PiecesRecordedBySizeUndo();

// The piece at the index becomes current when it lies in the array and is on the board;
// otherwise the first piece on the board (or none). The piece list is refilled.
void RestoreCurrentPiece(int index);
// The piece at the index (or none, -1) becomes current as a step found it when it began,
// on the board or not: a replayed step has put the array back as it was then. An index
// beyond the array is taken as RestoreCurrentPiece takes it.
void RestoreStepCurrentPiece(int index);
// Deletes a piece that an undo replaced (with the seam partner it owns).
void DiscardReplacedPiece(Celement* piece);

// Kind 0: piece changed.
class CUndoSetElemOp final : public CUndoOp {
public:
    CUndoSetElemOp(int index, const Celement* piece)
        : snapshot(std::make_unique<CPieceSnapshotPair>(piece)), index(index)
    {}
    ~CUndoSetElemOp() override;
    int Prepare() override;
    void Undo() override;
    int IsComplete() const { return snapshot && snapshot->IsComplete(); }
    int IsDuplicateOf(const CUndoOp* newer) const override;
    int GetIndex() const { return index; }

private:
    std::unique_ptr<CPieceSnapshotPair> snapshot;
    Celement* prepared = nullptr;  // the piece Prepare rebuilt, until Undo takes it
    // The piece the undo replaces, copied by Prepare for the other history in the size
    // layout it stands in (an operation of the step replayed before this one may put
    // another layout in place).
    std::unique_ptr<CUndoOp> replaced;
    const Celement* replacedPiece = nullptr;  // the piece copied, still at the index or not
    int index;
};

// Kind 1: the piece is about to be removed; undo adds it back at the index.
class CUndoAddElemOp final : public CUndoOp {
public:
    CUndoAddElemOp(int index, const Celement* piece)
        : snapshot(std::make_unique<CPieceSnapshotPair>(piece)), index(index)
    {}
    ~CUndoAddElemOp() override;
    int Prepare() override;
    void Undo() override;
    int IsComplete() const { return snapshot && snapshot->IsComplete(); }

private:
    std::unique_ptr<CPieceSnapshotPair> snapshot;
    Celement* prepared = nullptr;  // the piece Prepare rebuilt, until Undo takes it
    int index;
};

// Kind 2: a piece is about to be added at the index; undo removes it.
class CUndoRemElemOp final : public CUndoOp {
public:
    explicit CUndoRemElemOp(int index) : index(index) {}
    void Undo() override;

private:
    int index;
};

// A piece dragged to another place in the array: undo moves it back from `current`
// to `previous`.
class CUndoOrderOp final : public CUndoOp {
public:
    CUndoOrderOp(int current, int previous) : current(current), previous(previous) {}
    void Undo() override;

private:
    int current;
    int previous;
};

// The operation of a SavePiece kind; null for any other kind, and null when the piece's
// snapshot could not be written whole (an operation that cannot rebuild its piece is
// never recorded).
std::unique_ptr<CUndoOp> NewPieceUndoOp(int index, int kind, Celement* piece);
