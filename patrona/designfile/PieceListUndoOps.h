#pragma once
// Undo records of the piece list and of the size sets: a sort of the listed pieces, one
// value given to every listed piece, and the exchange of the two size sets. The listed
// pieces are the group heads before the template piece (quantity not 0); a piece of
// quantity 0 travels with the head before it.

#include <string>
#include <vector>

#include "patrona/designfile/UndoManager.h"

class Celement;

// The listed pieces in array order.
std::vector<Celement*> ListedPieces();
// Reorders the listed pieces with their group pieces: list position j takes the piece at
// list position from[j]. Nothing changes unless `from` is a permutation of the list.
bool ApplyPieceOrder(const std::vector<int>& from);

// The piece-list columns that one command sets on every piece.
enum PieceListColumn { ColumnName = 1, ColumnQuantity = 2, ColumnMaterial = 3, ColumnCode = 4 };
// A piece's text in a column; the quantity -1 (none) reads as 0.
std::string PieceListText(const Celement& piece, int column);
// Sets a column's value from its text; a quantity of 0 becomes -1.
void SetPieceListText(Celement& piece, int column, const std::string& text);

// A sort of the piece list: order[k] is the list position that the piece now at k had
// before the sort. Undo puts every piece back and records the sort again.
class CUndoSort final : public CUndoOp {
public:
    explicit CUndoSort(std::vector<int> order) : order(std::move(order)) {}
    void Undo() override;

private:
    std::vector<int> order;
};

// One column set on every listed piece: the texts before the change, one per listed piece.
class CUndoEqualAll final : public CUndoOp {
public:
    CUndoEqualAll(std::vector<std::string> values, int column) : values(std::move(values)), column(column) {}
    // The column's texts as they are now.
    static std::vector<std::string> CurrentTexts(int column);
    void Undo() override;

private:
    std::vector<std::string> values;
    int column;
};

// The first and the second size set exchanged over the whole design: tables, counts,
// base indices, and every piece's per-size data (points, darts, internal elements,
// notches; linked pieces and seam partners too).
void SwapDesignSizeSets();
// The per-size data of one piece (points, darts, internal elements, notches) exchanged
// between the two size sets.
void SwapPieceSizeSets(Celement& piece);

// The size sets were exchanged: undo exchanges them back and records itself again.
class CUndoSizeDimOp final : public CUndoOp {
public:
    void Undo() override;
};
