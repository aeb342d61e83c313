// Dimension upkeep: re-solving a piece's rules, making dimensions, and keeping their point
// indices right when contour points are inserted, removed or renumbered.

#include <algorithm>
#include <cmath>
#include <memory>

#include "patrona/internals/Dimensions.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/rules/RuleSolver.h"

namespace {

// Gathers the dimensions of one kind before anything is changed. Callers delete dimensions while
// they loop, and walking the piece's own list would then mean following the link of a deleted
// node. A null piece gives an empty vector. With CDimensionSpecial as T both kinds are collected.
template <class T>
std::vector<T*> DimensionsOf(Celement* piece)
{
    std::vector<T*> out;
    for (Cspecial_list* s = piece ? piece->GetFirstSpecial() : nullptr; s; s = s->GetNextSpecial())
        if (auto* d = dynamic_cast<T*>(s))
            out.push_back(d);
    return out;
}

int PieceIndexOf(const Celement* piece)
{
    const CDesignContext& design = Design();
    return piece && design.PieceArray ? design.PieceArray->IndexOf(piece) : -1;
}

// A piece that is not in the design's piece array has no index to solve by and is passed over
// silently.
void Resolve(Celement* piece, int flag)
{
    if (const int index = PieceIndexOf(piece); index >= 0)
        RecalcPieceDimensions(index, flag);
}

void Remove(Celement* piece, Cspecial_list* dimension)
{
    // Invalidated while the dimension still exists, since its area is worked out from its own
    // data. The pointer must not be used after the delete.
    dimension->Invalidate();
    DeleteSpecialFromPiece(piece, dimension);
}

}  // namespace

int RecalcPieceDimensions(int pieceIndex, int flag)
{
    const CDesignContext& design = Design();
    // An index outside the array also answers 0, so a caller cannot tell it from rules that
    // contradict each other.
    if (!design.PieceArray || pieceIndex < 0 || pieceIndex >= design.PieceArray->GetSize())
        return 0;
    // Analysis only: the points stay where they are and get fresh fix marks.
    CMeasureTable values;
    CollectRuleVariables(values, design.BaseSizeIndex);
    // The apply mode is shared state: the old value is kept and put back after solving, or later
    // rule runs elsewhere would stay in mode 0 too.
    const int mode = SetRuleApplyMode(0);
    const int solved = ApplyPieceRules(pieceIndex, design.BaseSizeIndex, values, flag);
    SetRuleApplyMode(mode);
    return solved;
}

Cspecial_list* CreateBlockDimension(Celement* piece, int kind)
{
    if (!piece)
        return nullptr;
    const int n = piece->GetPointCount();
    // Starting after a gap keeps a selected run that passes index 0 in one piece. With six points
    // and 0, 1 and 5 selected, start is 2 and the chain comes out as 5, 0, 1 instead of 0, 1, 5.
    // If all points are selected, start stays 0.
    int start = 0;
    for (int i = 0; i < n; ++i)
        if (!piece->GetPointAt(i)->IsSelected()) {
            start = i;
            break;
        }
    std::vector<CPdElemPoint> elements;
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        if (piece->GetPointAt(i)->IsSelected())
            elements.emplace_back(piece, Design().BaseSizeIndex, i);
    }
    CspBlockDim made(CPdBlockRule(kind, std::move(elements)), piece, nullptr, "", "");
    // made lives only until this function returns, so callers must work with the returned special.
    return AddSpecialsToPiece(*piece, &made, false, false, false);
}

std::unique_ptr<CspFixedDim> NewFixedDimension(Celement* piece, int kind, const std::string& formula,
                                               const CContourPoint* first, const CContourPoint* second,
                                               double offset, bool noValue, bool bracket)
{
    if (!piece || !first || !second)
        return nullptr;
    // The rule keeps point indices, not the point pointers. Each later insertion, removal or
    // renumbering of contour points must therefore go through the index functions below.
    const int base = Design().BaseSizeIndex;
    CPdFixedRule rule(kind, CPdElemPoint(piece, base, first->GetIndex()),
                      CPdElemPoint(piece, base, second->GetIndex()), offset, formula, noValue, bracket);
    return std::make_unique<CspFixedDim>(rule, piece, nullptr, "", "");
}

Cspecial_list* AddFixedDimension(Celement* piece, int kind, const std::string& formula,
                                 const CContourPoint* first, const CContourPoint* second, double offset,
                                 bool noValue, bool bracket)
{
    std::unique_ptr<CspFixedDim> made =
        NewFixedDimension(piece, kind, formula, first, second, offset, noValue, bracket);
    // The temporary dimension is freed on return; the result is the one held by the piece, or null
    // if a piece or point was missing.
    return made ? AddSpecialsToPiece(*piece, made.get(), false, false, false) : nullptr;
}

double SignedDistanceFromLine(const CPdPoint& p, const CPdPoint& a, const CPdPoint& b)
{
    // Points closer than 0.001 give no usable direction, and dividing by d would blow up, so the
    // tiny distance itself is returned.
    const double d = a.Distance(b);
    if (d < 0.001)
        return d;
    // The sum is twice the signed area of the triangle a, b, p, and dividing by the base d leaves
    // the height. For a = (0, 0), b = (10, 0), p = (5, -3) it is -45 + 15 = -30, which gives 3: p
    // lies on the right.
    return -((b.x + a.x) * (b.y - a.y) + (b.x + p.x) * (p.y - b.y) + (a.x + p.x) * (a.y - p.y)) / d;
}

// ---- point indices ------------------------------------------------------------------------------

void ShiftBlockDimensionsAfterInsert(int inserted, Celement* piece)
{
    bool changed = false;
    for (CspBlockDim* dim : DimensionsOf<CspBlockDim>(piece)) {
        std::vector<CPdElemPoint> elements = dim->GetRule().GetElements();
        bool any = false;
        // The insertion must already have happened. With inserted = 3, references 2, 3, 4 become
        // 2, 4, 5, because the point that was at 3 now stands at 4.
        for (CPdElemPoint& e : elements)
            if (e.GetIndex() >= inserted) {
                e.SetIndex(e.GetIndex() + 1);
                any = true;
            }
        if (any) {
            dim->GetRule().SetElements(std::move(elements));
            changed = true;
        }
    }
    // Solved once, after all block dimensions carry their new indices; solving inside the loop
    // would work with some that still name the wrong points.
    if (changed)
        Resolve(piece, 0);
}

void ShiftFixedDimensionsAfterInsert(int inserted, Celement* piece)
{
    bool changed = false;
    for (CspFixedDim* dim : DimensionsOf<CspFixedDim>(piece)) {
        CPdFixedRule& rule = dim->GetRule();
        // These are copies, so the shifted indices take effect only when they are set back into
        // the rule below.
        CPdElemPoint first = rule.GetFirstElement(), second = rule.GetSecondElement();
        for (CPdElemPoint* e : {&first, &second})
            if (e->GetIndex() >= inserted) {
                e->SetIndex(e->GetIndex() + 1);
                changed = true;
            }
        rule.SetFirstElement(first);
        rule.SetSecondElement(second);
    }
    if (changed)
        Resolve(piece, 0);
}

void UpdateBlockDimensionsAfterDelete(int removedIndex, Celement* piece, int flag)
{
    bool renumbered = false, deleted = false;
    for (CspBlockDim* dim : DimensionsOf<CspBlockDim>(piece)) {
        std::vector<CPdElemPoint> elements = dim->GetRule().GetElements();
        bool marked = false, changed = false;
        for (CPdElemPoint& e : elements) {
            // Stopping halfway is harmless: elements is a copy, and the dimension it came from is
            // about to be deleted.
            if (e.GetIndex() == removedIndex) {
                marked = true;
                break;
            }
            // With removedIndex = 4, index 3 stays and 5 becomes 4.
            if (e.GetIndex() > removedIndex) {
                e.SetIndex(e.GetIndex() - 1);
                changed = true;
            }
        }
        if (marked) {
            Remove(piece, dim);
            deleted = true;
        } else if (changed) {
            dim->GetRule().SetElements(std::move(elements));
            renumbered = true;
        }
    }
    if (renumbered)
        Resolve(piece, flag);
    if (deleted)
        piece->Recalc(-1, 1);
}

void UpdateFixedDimensionsAfterDelete(int removedIndex, Celement* piece, int flag)
{
    bool renumbered = false, deleted = false;
    for (CspFixedDim* dim : DimensionsOf<CspFixedDim>(piece)) {
        CPdFixedRule& rule = dim->GetRule();
        CPdElemPoint first = rule.GetFirstElement(), second = rule.GetSecondElement();
        // Both ends are tested before either is renumbered, since an index of removedIndex + 1
        // would drop to removedIndex and look like the removed point.
        if (first.GetIndex() == removedIndex || second.GetIndex() == removedIndex) {
            Remove(piece, dim);
            deleted = true;
            continue;
        }
        for (CPdElemPoint* e : {&first, &second})
            if (e->GetIndex() > removedIndex) {
                e->SetIndex(e->GetIndex() - 1);
                renumbered = true;
            }
        rule.SetFirstElement(first);
        rule.SetSecondElement(second);
    }
    if (deleted)
        piece->Recalc(-1, 1);
    // The piece is recalculated before this, so the rules are solved on its updated state. Losing
    // a dimension is reason enough to solve again, as one rule fewer now applies.
    if (renumbered || deleted)
        Resolve(piece, flag);
}

void RemapDimensionPoints(Celement& piece, const std::vector<int>& newIndexOfOld)
{
    for (CDimensionSpecial* dim : DimensionsOf<CDimensionSpecial>(&piece))
        if (!dim->RemapPoints(newIndexOfOld))
            DeleteSpecialFromPiece(&piece, dim);
}

void RemapSpecialPointRefs(Celement& piece, const std::vector<int>& newIndexOfOld)
{
    RemapDimensionPoints(piece, newIndexOfOld);
}
