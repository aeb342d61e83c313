// Whole per-size tables of a graded point, comparison and grading copies.
#include <algorithm>
#include <cmath>

#include "patrona/grading/PointPosition.h"

int CPointPosition::GetSizeCount(bool second) const
{
    // Logical counts for both sets: the storage length says nothing about sizes.
    return second ? secondSet.GetBlockCount() : GetBlockCount();
}

void CPointPosition::SetSizeCount(int n) { ResizeBoth(n); }

void CPointPosition::ClearGrading()
{
    const CDesignContext& d = Design();
    ResizeBoth(d.SizeCount);
    for (int i = 0; i < d.SizeCount; ++i)
        dx[i] = dy[i] = 0.0;
    if (d.SecondSizeSetEnabled) {
        secondSet.ResizeBoth(d.SecondSetSizeCount);
        for (int i = 0; i < d.SecondSetSizeCount; ++i)
            secondSet.dx[i] = secondSet.dy[i] = 0.0;
    }
}

void CPointPosition::FitToSizeCount()
{
    const CDesignContext& d = Design();
    ResizeBoth(d.SizeCount);
    if (d.SecondSizeSetEnabled)
        secondSet.ResizeBoth(d.SecondSetSizeCount);
}

namespace {
// Steps to absolute values outward from the base; `last` is the highest index summed.
void StepsToAbsolute(CGradedValueArray& out, int base, double baseValue, int last)
{
    if (base < 0)
        return;
    out[base] = baseValue;
    for (int i = base + 1; i <= last; ++i)
        out[i] += out[i - 1];
    for (int i = base - 1; i >= 0; --i)
        out[i] += out[i + 1];
}

// Absolute values to steps toward the base; the table is extended with its last
// value when it does not reach the base.
CGradedValueArray AbsoluteToSteps(const CGradedValueArray& table, int base, double& baseValue)
{
    CGradedValueArray t = table;
    const int n = t.GetCount();
    if (n == 0)
        return t;
    if (n == 1) {
        baseValue = t[0];
        t[0] = 0.0;
        return t;
    }
    if (base < 0)
        base = 0;
    for (int i = n; i <= base; ++i)
        t[i] = table.GetAt(n - 1);
    CGradedValueArray steps;
    steps.SetCount(t.GetCount());
    baseValue = t[base];
    for (int i = base + 1; i < t.GetCount(); ++i)
        steps[i] = t[i] - t[i - 1];
    for (int i = base - 1; i >= 0; --i)
        steps[i] = t[i] - t[i + 1];
    steps[base] = 0.0;
    return steps;
}
}  // namespace

void CPointPosition::GetArray(CGradedValueArray& out, bool xAxis, bool absolute) const
{
    out = Axis(xAxis);
    if (absolute)
        StepsToAbsolute(out, Design().BaseSizeIndex, xAxis ? x : y, out.GetCount() - 1);
}

void CPointPosition::GetArraySecondSet(CGradedValueArray& out, bool xAxis, bool absolute) const
{
    out = secondSet.Axis(xAxis);
    if (absolute) {
        const CDesignContext& d = Design();
        StepsToAbsolute(out, d.SecondSetBaseIndex, xAxis ? x : y, d.SecondSetSizeCount - 1);
    }
}

void CPointPosition::SetArray(const CGradedValueArray& table, bool xAxis, bool absolute, bool breakLink)
{
    if (breakLink)
        ruleLink.BreakLink(xAxis);
    if (!absolute) {
        Axis(xAxis) = table;
    } else if (table.GetCount() > 0) {
        double baseValue = xAxis ? x : y;
        Axis(xAxis) = AbsoluteToSteps(table, Design().BaseSizeIndex, baseValue);
        (xAxis ? x : y) = baseValue;
    }
    SetGradeChanged(1);
}

void CPointPosition::SetArraySecondSet(const CGradedValueArray& table, bool xAxis, bool absolute,
                                       bool breakLink)
{
    if (breakLink)
        secondSet.ruleLink.BreakLink(xAxis);
    if (!absolute) {
        secondSet.Axis(xAxis) = table;
    } else if (table.GetCount() > 0) {
        double dropped = 0.0;  // the shared base point belongs to the first set
        secondSet.Axis(xAxis) = AbsoluteToSteps(table, Design().SecondSetBaseIndex, dropped);
    }
    SetGradeChanged(1);
}

void CPointPosition::SetSecondSetFromAbsolute(const CGradedValueArray& xs, const CGradedValueArray& ys)
{
    const CDesignContext& d = Design();
    const int b = d.SecondSetBaseIndex;
    for (int i = 0; i < d.SecondSetSizeCount; ++i) {
        if (i == b)
            continue;
        const int j = i > b ? i - 1 : i + 1;
        secondSet.SetDX(i, xs.GetAt(i) - xs.GetAt(j));
        secondSet.SetDY(i, ys.GetAt(i) - ys.GetAt(j));
    }
    SetGradeChanged(1);
}

void CPointPosition::ConvertAbsoluteDeltas()
{
    const int b = Design().BaseSizeIndex;
    const int n = GetSizeCount();
    CGradedValueArray xt, yt;
    for (int i = 0; i < n; ++i) {
        xt[i] = i == b ? x : dx.GetAt(i);
        yt[i] = i == b ? y : dy.GetAt(i);
    }
    SetArray(xt, true, true, false);
    SetArray(yt, false, true, false);
}

void CPointPosition::SetSecondSetData(const CPointPositionData& block)
{
    secondSet.CopyFrom(block);
    SetGradeChanged(1);
}

bool CPointPosition::DataEquals(const CPointPositionData& a, const CPointPositionData& b, bool second)
{
    const CDesignContext& d = Design();
    const double tol = d.Tolerance;
    if (std::fabs(a.gradeAngle - b.gradeAngle) > tol)
        return false;
    const int c = second ? d.SecondSetSizeCount : d.SizeCount;
    for (bool xAxis : {true, false}) {
        const CGradedValueArray& pa = a.Axis(xAxis);
        const CGradedValueArray& pb = b.Axis(xAxis);
        const int na = std::min(pa.GetCount(), c);
        const int nb = std::min(pb.GetCount(), c);
        if (na != nb)
            return false;
        for (int i = 0; i < na; ++i)
            if (std::fabs(pa.GetAt(i) - pb.GetAt(i)) > tol)
                return false;
    }
    return CPointRuleNames::Equals(&a.ruleLink, &b.ruleLink) != 0;
}

bool CPointPosition::IsSameAs(const CPointPosition& other, double ddx, double ddy) const
{
    const CDesignContext& d = Design();
    if (std::fabs(x - other.x - ddx) > d.Tolerance || std::fabs(y - other.y - ddy) > d.Tolerance)
        return false;
    if (curve != other.curve || marked != other.marked || gradePoint != other.gradePoint)
        return false;
    if (!DataEquals(*this, other, false))
        return false;
    return !d.SecondSizeSetEnabled || DataEquals(secondSet, other.secondSet, true);
}

void CPointPosition::CopyGradingFrom(const CPointPosition& other, bool doX, bool doY)
{
    CopyDeltasIfDifferent(other, doX, doY);
}

void CPointPosition::PasteAxisGrading(const CPointPosition& other, bool xAxis)
{
    if (&other == this)
        return;
    CGradedValueArray& mine = Axis(xAxis);
    const CGradedValueArray& theirs = other.Axis(xAxis);
    if (mine.SameAs(theirs))
        return;
    mine = theirs;
    ruleLink.BreakLink(xAxis);
}

void CPointPosition::CopyRuleNames(const CPointPosition& other)
{
    ruleLink.CopyFrom(other.ruleLink);
    if (Design().SecondSizeSetEnabled)
        secondSet.ruleLink.CopyFrom(other.secondSet.ruleLink);
}
