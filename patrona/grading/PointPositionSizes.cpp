// Size-table edits carried into a graded point. The document has already changed its
// tables; each edit keeps the absolute position of every surviving size, either by
// correcting the one step next to the change or by rebuilding from absolute tables.
#include <algorithm>
#include <vector>

#include "patrona/grading/PointPosition.h"

namespace {
void EnsureCount(CPointPositionData& block, int n)
{
    if (block.DX().GetCount() < n)
        block.DX().SetCount(n);
    if (block.DY().GetCount() < n)
        block.DY().SetCount(n);
}
}  // namespace

void CPointPosition::InsertSizes(int at, int n, bool zero)
{
    n = std::clamp(n, 1, MaxSizeCount);
    const int m = GetSizeCount();
    at = std::clamp(at, 0, m);
    const int b = Design().BaseSizeIndex;  // already the new base
    EnsureCount(*this, m);
    for (bool xAxis : {true, false}) {
        CGradedValueArray& d = Axis(xAxis);
        double step = 0.0;
        bool split = false;
        if (zero)
            step = 0.0;
        else if (at == 0 && b == n && m > 1)
            step = -d[1];
        else if (at == 0)
            step = d[0];
        else if (at == m && b == m - 1 && m > 1)
            step = -d[m - 2];
        else if (at == m)
            step = d[m - 1];
        else {
            split = true;
            step = (at > b ? d[at] : d[at - 1]) / (n + 1);
        }
        d.InsertAt(at, step, n);
        if (split && step != 0.0) {
            if (at > b)
                d[at + n] -= n * step;
            else
                d[at - 1] -= n * step;
        }
    }
    SetGradeChanged(1);
}

void CPointPosition::DeleteSize(int index, bool keepOthers)
{
    const int b = Design().BaseSizeIndex;
    const int m = GetSizeCount();
    if (index == b || index < 0 || index >= m)
        return;
    EnsureCount(*this, m);
    for (bool xAxis : {true, false}) {
        CGradedValueArray& d = Axis(xAxis);
        const double removed = d[index];
        d.RemoveAt(index);
        if (!keepOthers || removed == 0.0)
            continue;
        if (index > b) {
            if (index < d.GetCount())
                d[index] += removed;
        } else if (index > 0) {
            d[index - 1] += removed;
        }
    }
    SetGradeChanged(1);
}

void CPointPosition::MoveSize(int from, int to, int newBase)
{
    const int c = GetSizeCount();
    if (from < 0 || from >= c || to < 0 || to >= c || newBase < 0 || newBase >= c)
        return;
    EnsureCount(*this, c);
    for (bool xAxis : {true, false}) {
        CGradedValueArray t;
        GetArray(t, xAxis, true);
        t.SetCount(c);
        const double moved = t[from];
        t.RemoveAt(from);
        t.InsertAt(to, moved);
        CGradedValueArray& d = Axis(xAxis);
        d.SetCount(c);
        (xAxis ? x : y) = t[newBase];
        for (int i = 0; i < c; ++i)
            d[i] = i > newBase ? t[i] - t[i - 1] : i < newBase ? t[i] - t[i + 1] : 0.0;
    }
    SetGradeChanged(1);
}

void CPointPosition::SwapSizes(int a, int b, bool second)
{
    const CDesignContext& d = Design();
    const int n = second ? d.SecondSetSizeCount : std::max(GetSizeCount(), d.SizeCount);
    if (a == b || a < 0 || b < 0 || a >= n || b >= n)
        return;
    CPointPositionData& block = second ? secondSet : static_cast<CPointPositionData&>(*this);
    EnsureCount(block, n);
    CGradedValueArray xs, ys;
    if (second) {
        GetArraySecondSet(xs, true, true);
        GetArraySecondSet(ys, false, true);
    } else {
        GetArray(xs, true, true);
        GetArray(ys, false, true);
    }
    std::swap(xs[a], xs[b]);
    std::swap(ys[a], ys[b]);
    if (second) {
        const int base = d.SecondSetBaseIndex;
        if (a == base || b == base) {
            // The shared base point goes where the base size is now; the first set
            // moves with it.
            x = xs[base];
            y = ys[base];
        }
        SetArraySecondSet(xs, true, true, true);
        SetArraySecondSet(ys, false, true, true);
    } else {
        SetArray(xs, true, true, true);
        SetArray(ys, false, true, true);
    }
    SetGradeChanged(1);
}

void CPointPosition::PermuteSizes(const int* map, bool second)
{
    const CDesignContext& d = Design();
    const int n = second ? d.SecondSetSizeCount : d.SizeCount;
    if (!map || n < 1)
        return;
    // Only a true permutation of the set's sizes keeps every size.
    std::vector<char> seen(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        if (map[i] < 0 || map[i] >= n || seen[static_cast<size_t>(map[i])])
            return;
        seen[static_cast<size_t>(map[i])] = 1;
    }
    CPointPositionData& block = second ? secondSet : static_cast<CPointPositionData&>(*this);
    EnsureCount(block, n);
    for (bool xAxis : {true, false}) {
        CGradedValueArray old;
        if (second)
            GetArraySecondSet(old, xAxis, true);
        else
            GetArray(old, xAxis, true);
        CGradedValueArray t = old;
        for (int i = 0; i < n; ++i)
            t[map[i]] = old[i];
        if (second)
            SetArraySecondSet(t, xAxis, true, true);
        else
            SetArray(t, xAxis, true, true);
    }
    SetGradeChanged(1);
}

void CPointPosition::SwapSizeSets()
{
    const CPointPositionData kept(*this);
    secondSet.DX().SetCount(Design().SizeCount);
    secondSet.DY().SetCount(Design().SizeCount);
    CPointPositionData::CopyFrom(secondSet);
    SetSecondSetData(kept);
}

void CPointPosition::ChangeBaseSize(int oldBase, int oldSecondBase)
{
    const CDesignContext& d = Design();
    auto rebase = [](CPointPositionData& block, int from, int to) {
        if (from == to || from < 0 || to < 0)
            return;
        if (from < to) {
            for (int i = from; i < to; ++i) {
                block.SetDX(i, -block.GetDX(i + 1));
                block.SetDY(i, -block.GetDY(i + 1));
            }
        } else {
            for (int i = from; i > to; --i) {
                block.SetDX(i, -block.GetDX(i - 1));
                block.SetDY(i, -block.GetDY(i - 1));
            }
        }
        block.SetDX(to, 0.0);
        block.SetDY(to, 0.0);
    };
    rebase(*this, oldBase, d.BaseSizeIndex);
    rebase(secondSet, oldSecondBase, d.SecondSetBaseIndex);
    SetGradeChanged(1);
}

int CPointPosition::AppendSizesFrom(const CPointPosition& other)
{
    const int b = Design().BaseSizeIndex;
    const int m = GetSizeCount();
    const int k = other.GetSizeCount();
    EnsureCount(*this, std::max(m, b + 1));
    CGradedValueArray xs, ys;
    GetArray(xs, true, true);
    GetArray(ys, false, true);
    const bool short_ = k < b + 1;
    for (int j = 0; j < k; ++j) {
        xs[m + j] = short_ ? other.x : other.GetXAtSize(j);
        ys[m + j] = short_ ? other.y : other.GetYAtSize(j);
    }
    SetArray(xs, true, true, true);
    SetArray(ys, false, true, true);
    SetSizeCount(m + k);
    return m + k;
}

void CPointPosition::SetSizeFromBase(const CPointPosition& other, int index, bool absolute)
{
    if (index < 0)
        return;
    EnsureCount(*this, std::max(index + 1, Design().BaseSizeIndex + 1));
    if (!absolute) {
        ruleLink.BreakLink(true);
        ruleLink.BreakLink(false);
        dx[index] = other.x;
        dy[index] = other.y;
        SetGradeChanged(1);
        return;
    }
    CGradedValueArray xs, ys;
    GetArray(xs, true, true);
    GetArray(ys, false, true);
    xs[index] = other.x;
    ys[index] = other.y;
    SetArray(xs, true, true, true);
    SetArray(ys, false, true, true);
}

namespace {
// One side of one set: runs of flagged sizes between anchors get even steps.
void InterpolateSide(CPointPositionData& block, const int* flags, int base, int n, int dir)
{
    int anchor = base;
    for (int i = base + dir; i >= 0 && i < n; i += dir) {
        if (flags[i] == 1)
            continue;
        const int steps = (i - anchor) * dir;
        if (steps > 1) {
            double sx = 0, sy = 0;
            for (int j = anchor + dir; j != i + dir; j += dir) {
                sx += block.GetDX(j);
                sy += block.GetDY(j);
            }
            for (int j = anchor + dir; j != i + dir; j += dir) {
                block.SetDX(j, sx / steps);
                block.SetDY(j, sy / steps);
            }
        }
        anchor = i;
    }
    // Beyond the outermost anchor the grading goes on with its step.
    const double lx = anchor == base ? 0.0 : block.GetDX(anchor);
    const double ly = anchor == base ? 0.0 : block.GetDY(anchor);
    for (int i = anchor + dir; i >= 0 && i < n; i += dir) {
        block.SetDX(i, lx);
        block.SetDY(i, ly);
    }
}
}  // namespace

void CPointPosition::InterpolateFlaggedSizes(bool doFirst, const int* firstFlags, bool doSecond,
                                             const int* secondFlags)
{
    const CDesignContext& d = Design();
    if (doFirst && firstFlags) {
        const int n = d.SizeCount;  // the flags cover the document's sizes
        const int b = d.BaseSizeIndex;
        if (b >= 0 && b < n) {
            EnsureCount(*this, n);
            InterpolateSide(*this, firstFlags, b, n, +1);
            InterpolateSide(*this, firstFlags, b, n, -1);
        }
    }
    if (doSecond && secondFlags) {
        const int n = d.SecondSetSizeCount;
        const int b = d.SecondSetBaseIndex;
        if (b >= 0 && b < n) {
            EnsureCount(secondSet, n);
            InterpolateSide(secondSet, secondFlags, b, n, +1);
            InterpolateSide(secondSet, secondFlags, b, n, -1);
        }
    }
    SetGradeChanged(1);
}
