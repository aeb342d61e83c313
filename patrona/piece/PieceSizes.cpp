// Size-list edits carried into every graded object of a piece: the point positions of
// its contour, darts and internal elements, and the notches of its contours.

#include "patrona/piece/PieceSizes.h"

#include <algorithm>
#include <cstdlib>

#include "patrona/grading/GradeBetween.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/notches/NotchPlacement.h"

namespace {
// The arrays that move together under a size edit (the grade parameter only resizes).
template <class F>
void ForEachMovingArray(CNotchShape& block, F&& f)
{
    f(block.BaseX);
    f(block.BaseY);
    f(block.EndX);
    f(block.EndY);
    f(block.PointDistance);
}

int ValidSize(int index, int count) { return index >= 0 && index < count; }
}  // namespace

void NotchInsertSizes(Cnotch& notch, int index, int count, int copyBase)
{
    const CDesignContext& design = Design();
    const int n = design.SizeCount;
    if (count < 1)
        count = 1;
    if (index < 0 || index + count > n)
        return;
    CNotchShape& block = notch.FirstSetShape;
    block.SetCount(n);
    block.GradeParam.SetCount(n);
    ForEachMovingArray(block, [&](CGradedValueArray& a) { a.SetCount(n); });

    for (int i = n - 1; i >= std::max(index, count) && i - count >= 0; --i) {
        block.ElementAt(i) = block.GetAt(i - count);
        ForEachMovingArray(block, [&](CGradedValueArray& a) { a.ElementAt(i) = a.GetAt(i - count); });
    }
    CGradedValueArray& p = block.PointDistance;
    const int base = design.BaseSizeIndex;
    const int steps = count + 1;
    for (int i = 0; i < count; ++i) {
        const int k = index + i;
        block.ElementAt(k) = block.GetAt(base);
        double value = p.GetAt(base);
        if (!copyBase) {
            if (index > 0 && index < n - count) {
                value = p.GetAt(index - 1) - (p.GetAt(index - 1) - p.GetAt(index + count)) / steps * (i + 1);
            } else if (index + count == n && index > 0) {
                value = p.GetAt(index - 1);
                if (steps < n)
                    value -= (i + 1) * (p.GetAt(index - 2) - p.GetAt(index - 1));
            } else if (index == 0) {
                value = p.GetAt(count);
                if (steps < n)
                    value -= (count - i) * (p.GetAt(steps) - p.GetAt(count));
            }
        }
        p.ElementAt(k) = value;
    }
}

void NotchDeleteSize(Cnotch& notch, int index, int keep)
{
    const CDesignContext& design = Design();
    const int n = design.SizeCount;
    const int base = design.BaseSizeIndex;
    if (index < 0 || index >= n)
        return;
    CNotchShape& block = notch.FirstSetShape;
    block.SetCount(std::max(block.GetCount(), n));
    ForEachMovingArray(block, [&](CGradedValueArray& a) { a.SetCount(std::max(a.GetCount(), n)); });
    if (!keep && index != base) {
        const bool above = index > base;
        const int g = above ? index - 1 : index + 1;
        ForEachMovingArray(block, [&](CGradedValueArray& a) {
            const double shift = a.GetAt(g) - a.GetAt(index);
            if (above)
                for (int j = index + 1; j < n; ++j)
                    a.ElementAt(j) += shift;
            else
                for (int j = 0; j < index; ++j)
                    a.ElementAt(j) += shift;
        });
    }
    for (int i = index; i + 1 < n; ++i) {
        block.ElementAt(i) = block.GetAt(i + 1);
        ForEachMovingArray(block, [&](CGradedValueArray& a) { a.ElementAt(i) = a.GetAt(i + 1); });
    }
    block.SetCount(n - 1);
    ForEachMovingArray(block, [&](CGradedValueArray& a) { a.SetCount(n - 1); });
    block.GradeParam.SetCount(n - 1);
}

void NotchMoveSize(Cnotch& notch, int from, int to)
{
    const int n = Design().SizeCount;
    if (!ValidSize(from, n) || !ValidSize(to, n) || from == to)
        return;
    CNotchShape& block = notch.FirstSetShape;
    auto move = [&](auto& a) {
        const auto saved = a.GetAt(from);
        if (from < to)
            for (int i = from; i < to; ++i)
                a.ElementAt(i) = a.GetAt(i + 1);
        else
            for (int i = from; i > to; --i)
                a.ElementAt(i) = a.GetAt(i - 1);
        a.ElementAt(to) = saved;
    };
    move(static_cast<CGradedIntArray&>(block));
    ForEachMovingArray(block, move);
}

void NotchPermuteSizes(Cnotch& notch, const std::vector<int>& map, int secondSet)
{
    const CDesignContext& design = Design();
    const int n = secondSet ? design.SecondSetSizeCount : design.SizeCount;
    if (static_cast<int>(map.size()) < n)
        return;
    for (int i = 0; i < n; ++i)
        if (!ValidSize(map[static_cast<size_t>(i)], n))
            return;
    notch.ReorderSizes(map, secondSet != 0);
}

void ContourPermuteNotchSizes(Ccont& contour, const std::vector<int>& map, int secondSet)
{
    for (int i = 0; i < contour.GetPointCount(); ++i)
        for (Cnotch* notch : contour.GetPointAt(i)->GetNotches())
            NotchPermuteSizes(*notch, map, secondSet);
}

namespace {
void AverageOneSet(CGradedValueArray& p, const std::vector<int>& mask, int b, int n)
{
    if (n < 1 || b < 0 || b >= n)
        return;
    auto filled = [&](int i) {
        return i < static_cast<int>(mask.size()) && mask[static_cast<size_t>(i)] == 1;
    };
    p.SetCount(std::max(p.GetCount(), n));
    int e = b;
    for (int i = b - 1; i >= 0; --i) {
        if (filled(i))
            continue;
        for (int j = i + 1; j < e; ++j)
            p.ElementAt(j) = p.GetAt(i) + (j - i) * (p.GetAt(e) - p.GetAt(i)) / (e - i);
        e = i;
    }
    if (e > 0) {
        const double s = e != b ? p.GetAt(e + 1) - p.GetAt(e) : 0.0;
        for (int j = 0; j < e; ++j)
            p.ElementAt(j) = p.GetAt(e) - s * (e - j);
    }
    int a = b;
    for (int i = b + 1; i < n; ++i) {
        if (filled(i))
            continue;
        for (int j = a + 1; j < i; ++j)
            p.ElementAt(j) = p.GetAt(a) + (p.GetAt(i) - p.GetAt(a)) / (i - a) * (j - a);
        a = i;
    }
    if (a < n - 1) {
        const double s = a != b ? p.GetAt(a) - p.GetAt(a - 1) : 0.0;
        for (int j = a; j < n; ++j)
            p.ElementAt(j) = p.GetAt(a) + s * (j - a);
    }
}
}  // namespace

void NotchAverageSizes(Cnotch& notch, int firstSet, const std::vector<int>& mask, int secondSet)
{
    const CDesignContext& design = Design();
    if (firstSet)
        AverageOneSet(notch.FirstSetShape.PointDistance, mask, design.BaseSizeIndex, design.SizeCount);
    if (secondSet)
        AverageOneSet(notch.SecondSetShape.PointDistance, mask, design.SecondSetBaseIndex,
                      design.SecondSetSizeCount);
}

void NotchTakeBaseFromSecondSet(Cnotch& notch)
{
    const CDesignContext& design = Design();
    CNotchShape& first = notch.FirstSetShape;
    const CNotchShape& second = notch.SecondSetShape;
    const int b = design.BaseSizeIndex;
    const int s = design.SecondSetBaseIndex;
    first.SetCount(design.SizeCount);
    first.BaseX.SetCount(design.SizeCount);
    first.BaseY.SetCount(design.SizeCount);
    first.EndX.SetCount(design.SizeCount);
    first.EndY.SetCount(design.SizeCount);
    first.PointDistance.SetCount(design.SizeCount);
    first.ElementAt(b) = second.GetAt(s);
    first.BaseX.ElementAt(b) = second.BaseX.GetAt(s);
    first.BaseY.ElementAt(b) = second.BaseY.GetAt(s);
    first.EndX.ElementAt(b) = second.EndX.GetAt(s);
    first.EndY.ElementAt(b) = second.EndY.GetAt(s);
    first.PointDistance.ElementAt(b) = second.PointDistance.GetAt(s);
}

// ---- the piece -----------------------------------------------------------------------

void Celement::CollectAllPositions(std::vector<CPointPosition*>& positions)
{
    for (CContourPoint* p : points) {
        positions.push_back(p);
        // Darts carry their own graded point; axes have none.
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
            if (auto* position = dynamic_cast<CPointPosition*>(o))
                positions.push_back(position);
    }
    for (Cspecial_list* s = specials; s; s = s->GetNextSpecial())
        s->CollectPositions(positions, 0);
}

std::vector<Ccont*> Celement::NotchContours()
{
    std::vector<Ccont*> contours{this};
    for (Ccont* c : InternalContourContainers(*this))
        if (c && c != this)
            contours.push_back(c);
    return contours;
}

namespace {
template <class F>
void ForEachNotch(Celement& piece, F&& f)
{
    for (Ccont* contour : piece.NotchContours())
        for (int i = 0; i < contour->GetPointCount(); ++i)
            for (Cnotch* notch : contour->GetPointAt(i)->GetNotches())
                if (notch)
                    f(*notch);
}

template <class F>
void ForEachPosition(Celement& piece, F&& f)
{
    std::vector<CPointPosition*> positions;
    piece.CollectAllPositions(positions);
    for (CPointPosition* position : positions)
        f(*position);
}

void ReplaceNotches(Celement& piece) { ReplaceNotchesAfterEdit(piece); }
}  // namespace

void Celement::InvalidateAllCaches(int firstSetOnly)
{
    for (Ccont* contour : NotchContours()) {
        if (contour == this && firstSetOnly)
            InvalidateFirstSetPaths();
        else
            contour->InvalidatePaths();
    }
}

void Celement::InsertSizes(int index, const char*, int count, int copyBase)
{
    if (count < 1)
        count = 1;
    ForEachPosition(*this, [&](CPointPosition& p) { p.InsertSizes(index, count, copyBase != 0); });
    ForEachNotch(*this, [&](Cnotch& n) { NotchInsertSizes(n, index, count, copyBase); });
    InvalidateAllCaches(1);
    if (!copyBase)
        ReplaceNotches(*this);
}

void Celement::DeleteSize(int index, int keep)
{
    ForEachPosition(*this, [&](CPointPosition& p) { p.DeleteSize(index, keep != 0); });
    ForEachNotch(*this, [&](Cnotch& n) { NotchDeleteSize(n, index, keep); });
    InvalidateAllCaches(0);
}

void Celement::MoveSize(int from, int to, int newBase)
{
    ForEachPosition(*this, [&](CPointPosition& p) { p.MoveSize(from, to, newBase); });
    ForEachNotch(*this, [&](Cnotch& n) { NotchMoveSize(n, from, to); });
    InvalidateAllCaches(0);
}

void Celement::SwapSizes(int a, int b, int secondSet)
{
    const CDesignContext& design = Design();
    const int n = secondSet ? design.SecondSetSizeCount : design.SizeCount;
    if (a == b || !ValidSize(a, n) || !ValidSize(b, n))
        return;
    ForEachPosition(*this, [&](CPointPosition& p) { p.SwapSizes(a, b, secondSet != 0); });
    InvalidateAllCaches(0);
    ReplaceNotches(*this);
}

void Celement::PermuteSizes(const std::vector<int>& map, int secondSet)
{
    const CDesignContext& design = Design();
    const int n = secondSet ? design.SecondSetSizeCount : design.SizeCount;
    // A map that is not a permutation of the set's sizes would lose sizes.
    if (static_cast<int>(map.size()) < n)
        return;
    std::vector<int> seen(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const int to = map[static_cast<size_t>(i)];
        if (!ValidSize(to, n) || seen[static_cast<size_t>(to)]++)
            return;
    }
    ForEachPosition(*this, [&](CPointPosition& p) { p.PermuteSizes(map.data(), secondSet != 0); });
    ForEachNotch(*this, [&](Cnotch& notch) { NotchPermuteSizes(notch, map, secondSet); });
    InvalidateAllCaches(0);
    ReplaceNotches(*this);
}

void Celement::AverageSizes(int firstSet, const std::vector<int>& mask, int secondSet)
{
    const CDesignContext& design = Design();
    // The position code reads a mask entry for every size of either set.
    std::vector<int> padded = mask;
    const size_t needed = static_cast<size_t>(std::max(design.SizeCount, design.SecondSetSizeCount));
    if (padded.size() < needed)
        padded.resize(needed, 0);
    ForEachPosition(
        *this, [&](CPointPosition& p) { p.AverageGradeSteps(firstSet != 0, padded.data(), secondSet != 0); });
    ForEachNotch(*this, [&](Cnotch& n) { NotchAverageSizes(n, firstSet, padded, secondSet); });
    InvalidateAllCaches(0);
    ReplaceNotches(*this);
}

void Celement::SyncSizeSets(int regrade)
{
    InvalidateAllCaches(0);
    ForEachPosition(*this, [&](CPointPosition& p) { p.SyncSizes(); });
    ForEachNotch(*this, [&](Cnotch& n) { NotchTakeBaseFromSecondSet(n); });
    if (regrade)
        ::GradeIntermediatePoints(*this, 1);
    ReplaceNotches(*this);
    if (onBoard && regrade)
        RecalcBounds(0);
}

void Celement::AppendSizes(int count)
{
    const int sizes = Design().SizeCount;
    if (count < 1 || sizes + count > MaxSizeCount - 1)
        return;
    for (CContourPoint* p : points)
        p->AppendSizes(count);
    for (Cspecial_list* s = specials; s; s = s->GetNextSpecial()) {
        s->SetSizeCount(sizes + count);
        for (int k = sizes; k < sizes + count; ++k)
            s->InsertSizes(k, 1);
    }
}
