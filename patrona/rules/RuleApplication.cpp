// The solver applied to pieces: gathering a piece's rules from its dimensions, solving them
// on a working copy and writing the result into one size of the piece.

#include <memory>

#include "patrona/grading/NotchGrading.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/GradedArray.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/rules/RuleSolver.h"

namespace {

// Solves the parametric rules of pieces on temporary copies and writes the result into one size.
// ApplyPieceRules collects the rules held by a piece's dimensions, has them solved on a copy at
// the base size, and lets CopySolvedPiece transfer points and fix marks once that succeeded.
// ApplyRulesAtSize repeats this over the document's pieces, which share one measure table, so a
// length published by one piece can feed a rule of another. CollectRuleVariables enters the rules'
// variables in such a table.
Celement* PieceAt(int index)
{
    const CDesignContext& design = Design();
    if (!design.PieceArray || index < 0 || index >= design.PieceArray->GetSize())
        return nullptr;
    return design.PieceArray->GetAt(index);
}

// Two along-contour rules between the same two points would fight over one length.
bool HasDuplicateLengthRules(const std::vector<CPdFixedRule*>& fixed)
{
    // The ends are compared in order: rules from 3 to 7 and from 7 to 3 cover different runs of
    // the closed contour and may stand together. Measured rules are passed over, since they impose
    // no length.
    for (size_t i = 0; i < fixed.size(); ++i)
        for (size_t j = i + 1; j < fixed.size(); ++j) {
            const CPdFixedRule& a = *fixed[i];
            const CPdFixedRule& b = *fixed[j];
            if (!a.GetNoValueFlag() && !b.GetNoValueFlag() && a.GetKind() == 4 && b.GetKind() == 4 &&
                a.GetFirstElement().GetIndex() == b.GetFirstElement().GetIndex() &&
                a.GetSecondElement().GetIndex() == b.GetSecondElement().GetIndex())
                return true;
        }
    return false;
}

void CopySolvedPiece(const CPdElemContour& target, const CPdElemContour& solved, int skipNotches)
{
    Celement& piece = *target.GetPiece();
    const bool moving = GetRuleApplyMode() == 1;
    if (!skipNotches)
        StoreNotchParameters(piece, nullptr, nullptr);
    const int n = std::min(target.GetCount(), solved.GetCount());
    for (int i = 0; i < n; ++i) {
        const CPdElemPoint to = target.ElementAt(i), from = solved.ElementAt(i);
        if (moving) {
            CPdPoint p;
            from.GetPosition(p);
            to.SetPosition(p);
        }
        // The marks are copied in either mode, so an analysis in mode 0 still shows which axes the
        // rules determine.
        to.GetContourPoint()->SetRuleNo1(from.GetContourPoint()->GetRuleNo1());
        to.GetContourPoint()->SetRuleNo2(from.GetContourPoint()->GetRuleNo2());
    }
    if (moving)
        for (int i = 0; i < piece.GetPointCount(); ++i)
            if (piece.GetPointAt(i)->IsGradePoint()) {
                NestSizesAtPoint(piece, *piece.GetPointAt(i));
                break;
            }
    if (!skipNotches)
        PlaceNotchesPerSize(piece, nullptr, nullptr);
}

struct CPieceCopyDeleter {
    void operator()(Celement* copy) const { DeletePieceCopy(copy); }
};

}  // namespace

// Brings the sizes together at the point: x 12 in a size against 10 at the base gives a shift of
// -2, and the base itself gets 0. All shifts are read before the move, because the move changes
// the point too.
void NestSizesAtPoint(Celement& piece, const CContourPoint& point)
{
    const CDesignContext& design = Design();
    CGradedValueArray dx, dy, none;
    double bx = 0, by = 0;
    point.GetXYAtSize(design.BaseSizeIndex, &bx, &by, nullptr, false);
    for (int s = 0; s < design.SizeCount; ++s) {
        double x = 0, y = 0;
        point.GetXYAtSize(s, &x, &y, nullptr, false);
        dx.SetAt(s, bx - x);
        dy.SetAt(s, by - y);
    }
    piece.MovePerSize(dx, dy, none, none, 1, 1, 1);
}

// The linked piece is copied too, so that the copy's link leads to another copy and not into the
// document. The caller owns both and releases them through DeletePieceCopy.
Celement* CopyPieceForRules(const Celement& piece)
{
    auto* copy = new Celement(piece, 0, nullptr, 0);
    if (const Celement* partner = piece.GetLinkedPiece())
        copy->LinkPiece(new Celement(*partner, 0, nullptr, 0));
    return copy;
}

void DeletePieceCopy(Celement* copy)
{
    if (!copy)
        return;
    // A copy leaves the document's links (equal points) alone when it goes.
    if (Celement* partner = copy->GetLinkedPiece()) {
        partner->SetKeepLinks(1);
        delete partner;
    }
    copy->SetKeepLinks(1);
    delete copy;
}

// Returns 0 for a bad index, duplicate length rules or a failed solve, in each case before
// CopySolvedPiece writes to the piece.
int ApplyPieceRules(int pieceIndex, int size, CMeasureTable& values, int skipNotches)
{
    Celement* piece = PieceAt(pieceIndex);
    if (!piece)
        return 0;
    std::vector<CPdRule*> rules;
    std::vector<CPdFixedRule*> fixed;
    for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (auto* f = dynamic_cast<CspFixedDim*>(s)) {
            rules.push_back(&f->GetRule());
            fixed.push_back(&f->GetRule());
        } else if (auto* b = dynamic_cast<CspBlockDim*>(s)) {
            rules.push_back(&b->GetRule());
        }
    }
    if (HasDuplicateLengthRules(fixed))
        return 0;
    const int base = Design().BaseSizeIndex;
    const CPdElemContour src(piece, base);
    const std::unique_ptr<Celement, CPieceCopyDeleter> copy(CopyPieceForRules(*piece));
    const CPdElemContour dst(copy.get(), base);
    // Without rules the copy's marks are cleared and still transferred, which wipes old marks from
    // the piece; in mode 1 the size also takes the copy's base positions.
    if (rules.empty())
        dst.Unfix();
    else if (!SolveRulesWithStandards(src, dst, values, rules))
        return 0;
    CopySolvedPiece(CPdElemContour(piece, size), dst, skipNotches);
    piece->Recalc(-1, 0, 0);
    return 1;
}

int ApplyRulesAtSize(CMeasureTable& values, int size)
{
    const CDesignContext& design = Design();
    const int count = design.PieceArray ? design.PieceArray->GetSize() : 0;
    // Each pass may publish measured values that waiting rules need; it ends when a pass
    // supplies none.
    for (;;) {
        // Example: piece 0 waits for a length that piece 1 publishes. The first pass takes the
        // unknown count from 1 to 0; the second lets piece 0 use the value and leaves the count at
        // 0, which ends the loop. Measures still unknown then are no failure.
        const int unknown = CountUnknownMeasures(values, 0);
        for (int i = 0; i < count; ++i)
            if (!ApplyPieceRules(i, size, values, 0))
                return 0;
        if (CountUnknownMeasures(values, 0) == unknown)
            return 1;
    }
}

void CollectRuleVariables(CMeasureTable& values, int size)
{
    const CDesignContext& design = Design();
    const int count = design.PieceArray ? design.PieceArray->GetSize() : 0;
    const int base = design.BaseSizeIndex;
    for (int i = 0; i < count; ++i) {
        Celement* piece = design.PieceArray->GetAt(i);
        for (Cspecial_list* s = piece ? piece->GetFirstSpecial() : nullptr; s; s = s->GetNextSpecial()) {
            auto* dim = dynamic_cast<CspFixedDim*>(s);
            if (!dim)
                continue;
            // A copied dimension may still name the piece it was copied from.
            CPdFixedRule& rule = dim->GetRule();
            rule.SetSize(piece, base);
            CMeasureRecord* made =
                rule.RegisterVariable(CPdElemContour(piece, size < 0 ? base : size), values);
            // Only a record just made is filled in for the other sizes, and only for size -1; the
            // base column keeps the text it was made with.
            if (size == -1 && made)
                for (int k = 0; k < design.SizeCount && k < MeasureColumnCount; ++k)
                    if (k != base)
                        made->SetValue(k, MeasureValueText(rule.Measure(k)));
        }
    }
}
