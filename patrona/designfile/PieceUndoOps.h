#pragma once
// The piece operations the undo manager records through SavePiece: a changed piece
// put back in its slot, a removed piece added back, an added piece removed again.
// A snapshot keeps a deep copy of the piece, its linked cut-line piece and its seam
// partner, and whether the piece was on the board.

#include <memory>

#include "patrona/designfile/UndoManager.h"

class Celement;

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

private:
    std::unique_ptr<Celement> piece;
    std::unique_ptr<Celement> linked;
    int onBoard = 0;
};

// A piece and its seam partner.
class CPieceSnapshotPair {
public:
    explicit CPieceSnapshotPair(const Celement* piece);
    Celement* Rebuild();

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
// Deletes a piece that an undo replaced (with the seam partner it owns).
void DiscardReplacedPiece(Celement* piece);

// Kind 0: piece changed.
class CUndoSetElemOp final : public CUndoOp {
public:
    CUndoSetElemOp(int index, const Celement* piece) : snapshot(std::make_unique<CPieceSnapshotPair>(piece)), index(index) {}
    void Undo() override;
    int IsDuplicateOf(const CUndoOp* newer) const override;

private:
    std::unique_ptr<CPieceSnapshotPair> snapshot;
    int index;
};

// Kind 1: the piece is about to be removed; undo adds it back at the index.
class CUndoAddElemOp final : public CUndoOp {
public:
    CUndoAddElemOp(int index, const Celement* piece) : snapshot(std::make_unique<CPieceSnapshotPair>(piece)), index(index) {}
    void Undo() override;

private:
    std::unique_ptr<CPieceSnapshotPair> snapshot;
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

// The operation of a SavePiece kind; null for any other kind.
std::unique_ptr<CUndoOp> NewPieceUndoOp(int index, int kind, Celement* piece);
