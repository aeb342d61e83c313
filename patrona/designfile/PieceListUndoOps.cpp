#include "patrona/designfile/PieceListUndoOps.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "patrona/grading/PointPosition.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"

namespace {

// The array's pieces before the template piece, cut into list groups.
std::vector<std::vector<Celement*>> ListGroups()
{
    std::vector<std::vector<Celement*>> groups;
    const CPieceArray* array = Design().PieceArray.get();
    if (!array)
        return groups;
    for (int i = 0; i < array->GetCount(1); ++i) {
        Celement* piece = array->GetAt(i);
        if (groups.empty() || piece->GetQuantity() != 0)
            groups.emplace_back();
        groups.back().push_back(piece);
    }
    return groups;
}

void RefreshLists() { NoteDesignChanged(kDesignPiecesChanged); }

}  // namespace

void SwapPieceSizeSets(Celement& piece)
{
    std::vector<CPointPosition*> positions;
    piece.CollectAllPositions(positions);
    for (CPointPosition* position : positions)
        position->SwapSizeSets();
    for (Ccont* contour : piece.NotchContours())
        for (int i = 0; i < contour->GetPointCount(); ++i) {
            auto& notches = contour->GetPointAt(i)->GetNotches();
            for (int n = 0; n < notches.GetSize(); ++n)
                if (Cnotch* notch = notches.GetAt(n))
                    notch->SwapSizeSets();
        }
}

std::vector<Celement*> ListedPieces()
{
    std::vector<Celement*> listed;
    for (const auto& group : ListGroups())
        listed.push_back(group.front());
    return listed;
}

bool ApplyPieceOrder(const std::vector<int>& from)
{
    const std::vector<std::vector<Celement*>> groups = ListGroups();
    if (from.size() != groups.size())
        return false;
    std::vector<bool> seen(groups.size(), false);
    for (const int k : from) {
        if (k < 0 || k >= static_cast<int>(groups.size()) || seen[static_cast<size_t>(k)])
            return false;
        seen[static_cast<size_t>(k)] = true;
    }
    CPieceArray& array = *Design().PieceArray;
    int slot = 0;
    for (const int k : from)
        for (Celement* piece : groups[static_cast<size_t>(k)])
            array.ElementAt(slot++) = piece;
    return true;
}

std::string PieceListText(const Celement& piece, int column)
{
    switch (column) {
    case ColumnName: return piece.GetName();
    case ColumnQuantity: return std::to_string(piece.GetQuantity() == -1 ? 0 : piece.GetQuantity());
    case ColumnMaterial: return piece.GetMaterial();
    case ColumnCode: return piece.GetCode();
    default: return {};
    }
}

void SetPieceListText(Celement& piece, int column, const std::string& text)
{
    switch (column) {
    case ColumnName: piece.SetName(text); break;
    case ColumnQuantity: {
        const int quantity = std::atoi(text.c_str());
        piece.SetQuantity(quantity == 0 ? -1 : quantity);
        break;
    }
    case ColumnMaterial: piece.SetMaterial(text); break;
    case ColumnCode: piece.SetCode(text); break;
    default: break;
    }
}

void CUndoSort::Undo()
{
    std::vector<int> inverse(order.size(), 0);
    for (size_t k = 0; k < order.size(); ++k)
        if (order[k] >= 0 && static_cast<size_t>(order[k]) < order.size())
            inverse[static_cast<size_t>(order[k])] = static_cast<int>(k);
    // The piece now at k goes back to order[k]: that position takes it from k.
    if (!ApplyPieceOrder(inverse))
        return;  // the list has changed since: nothing to put back
    GetUndoManager()->AddOp(std::make_unique<CUndoSort>(inverse));
    RefreshLists();
}

std::vector<std::string> CUndoEqualAll::CurrentTexts(int column)
{
    std::vector<std::string> texts;
    for (const Celement* piece : ListedPieces())
        texts.push_back(PieceListText(*piece, column));
    return texts;
}

void CUndoEqualAll::Undo()
{
    GetUndoManager()->AddOp(std::make_unique<CUndoEqualAll>(CurrentTexts(column), column));
    const std::vector<Celement*> listed = ListedPieces();
    for (size_t k = 0; k < listed.size() && k < values.size(); ++k)
        SetPieceListText(*listed[k], column, values[k]);
    RefreshLists();
}

void SwapDesignSizeSets()
{
    CDesignContext& design = Design();
    std::swap(design.SizeCount, design.SecondSetSizeCount);
    std::swap(design.BaseSizeIndex, design.SecondSetBaseIndex);
    for (int i = 0; i < SizeTableSlots; ++i)
        std::swap(design.SizeTable[i], design.SecondSizeTable[i]);
    CPieceArray* array = design.PieceArray.get();
    for (int i = 0; array && i < array->GetSize(); ++i) {
        Celement* piece = array->GetAt(i);
        for (Celement* p : {piece, piece->GetLinkedPiece(), piece->GetSeamPartner()})
            if (p)
                SwapPieceSizeSets(*p);
    }
    if (array)
        array->RecalcAll(1);
}

void CUndoSizeDimOp::Undo()
{
    GetUndoManager()->AddOp(std::make_unique<CUndoSizeDimOp>());
    SwapDesignSizeSets();
}
