#pragma once
// The piece snapshot that the undo tests install for the undo manager's SavePiece.

#include <memory>

#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"

// The piece snapshot the undo manager records: a copy of the piece put back in its slot.
class PieceSnapshotOp : public CUndoOp {
public:
    PieceSnapshotOp(int index, const Celement& piece) : index(index), copy(new Celement(piece, 1, nullptr, 0))
    {}
    void Undo() override
    {
        Celement*& slot = Design().PieceArray->ElementAt(index);
        GetUndoManager()->AddOp(std::make_unique<PieceSnapshotOp>(index, *slot));
        delete slot;
        slot = copy.release();
    }

private:
    int index;
    std::unique_ptr<Celement> copy;
};

// Installs the snapshot for kind 0 (piece changed).
inline void InstallPieceSnapshots()
{
    UndoHooks().makePieceOp = [](int index, int kind, Celement* piece) -> std::unique_ptr<CUndoOp> {
        if (kind != 0 || !piece)
            return nullptr;
        return std::make_unique<PieceSnapshotOp>(index, *piece);
    };
}
