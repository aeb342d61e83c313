#include "patrona/grading/PointPosition.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
constexpr double TwoPi = 2.0 * M_PI;

void SetAxisCount(CGradedValueArray& a, int n)
{
    if (a.GetCount() < n)
        a.SetCount(n);
}
}  // namespace

// ---- CPointPositionData ----

CPointPositionData::CPointPositionData() { Reset(); }

CPointPositionData::CPointPositionData(const CPointPositionData& other)
    : gradeAngle(other.gradeAngle), dx(other.dx), dy(other.dy), ruleLink(other.ruleLink)
{}

CPointPositionData::CPointPositionData(double angle, const CGradedValueArray& xs, const CGradedValueArray& ys,
                                       const CPointRuleNames& link)
    : dx(xs), dy(ys), ruleLink(link)
{
    SetGradeAngle(angle);
}

CPointPositionData& CPointPositionData::operator=(const CPointPositionData& other)
{
    CopyFrom(other);
    return *this;
}

void CPointPositionData::Reset()
{
    // The owner flag pointers stay: a position's blocks always report to it.
    gradeAngle = 0.0;
    ruleLink.Reset();
    for (int i = 0; i < dx.GetCount(); ++i)
        dx[i] = 0.0;
    for (int i = 0; i < dy.GetCount(); ++i)
        dy[i] = 0.0;
}

void CPointPositionData::CopyFrom(const CPointPositionData& other)
{
    if (this == &other)
        return;
    SetGradeAngle(other.gradeAngle);
    ruleLink.CopyFrom(other.ruleLink);
    dx = other.dx;
    dy = other.dy;
}

// A read within the count changes nothing (the table may be shared with a copy's, and read
// on several threads at once); one past it grows the table.
double CPointPositionData::GetDX(int index) const
{
    return index < 0 ? 0.0 : index < dx.GetCount() ? dx.GetAt(index) : dx.ElementAt(index);
}
double CPointPositionData::GetDY(int index) const
{
    return index < 0 ? 0.0 : index < dy.GetCount() ? dy.GetAt(index) : dy.ElementAt(index);
}

void CPointPositionData::SetDX(int index, double value)
{
    if (index < 0)
        return;
    ruleLink.BreakLink(true);
    dx[index] = value;
    MarkChanged();
}

void CPointPositionData::SetDY(int index, double value)
{
    if (index < 0)
        return;
    ruleLink.BreakLink(false);
    dy[index] = value;
    MarkChanged();
}

void CPointPositionData::GetDelta(int index, double* px, double* py) const
{
    double a = GetDX(index);
    double b = GetDY(index);
    if (gradeAngle != 0.0)
        RotateVectorBetweenFrames(0.0, gradeAngle, a, b);
    if (px)
        *px = a;
    if (py)
        *py = b;
}

void CPointPositionData::SetDelta(int index, double px, double py)
{
    if (index < 0)
        return;
    if (gradeAngle != 0.0)
        RotateVectorBetweenFrames(gradeAngle, 0.0, px, py);
    dx[index] = px;
    dy[index] = py;
    MarkChanged();
}

void CPointPositionData::MarkChanged()
{
    if (ownerMarked && ownerChanged && *ownerMarked)
        *ownerChanged = 1;
}

void CPointPositionData::SetGradeAngle(double value)
{
    if (!std::isfinite(value)) {
        gradeAngle = 0.0;
        return;
    }
    // fmod first so that huge angles do not loop for ages.
    if (std::fabs(value) > 8 * TwoPi)
        value = std::fmod(value, TwoPi);
    while (value >= TwoPi - 0.001)
        value -= TwoPi;
    while (value < -TwoPi)
        value += TwoPi;
    gradeAngle = value;
}

void CPointPositionData::ResizeBoth(int n)
{
    dx.SetCountExact(n);
    dy.SetCountExact(n);
}

int CPointPositionData::GetBlockCount() const { return std::max({dx.GetCount(), dy.GetCount(), 1}); }

void CPointPositionData::MirrorDeltas(int count, bool xAxis, bool inGradeFrame)
{
    const CPointRuleNames saved = ruleLink;
    for (int i = 0; i < count; ++i) {
        if (!inGradeFrame) {
            if (xAxis)
                SetDX(i, -GetDX(i));
            else
                SetDY(i, -GetDY(i));
        } else {
            double a = 0, b = 0;
            GetDelta(i, &a, &b);
            if (xAxis)
                a = -a;
            else
                b = -b;
            SetDelta(i, a, b);
        }
    }
    ruleLink = saved;
    ruleLink.ToggleMirror(xAxis);
    MarkChanged();
}

void CPointPositionData::CopyDeltasIfDifferent(const CPointPositionData& source, bool doX, bool doY)
{
    if (this == &source)
        return;
    if (doX && !dx.SameAs(source.dx)) {
        dx = source.dx;
        ruleLink.BreakLink(true);
        MarkChanged();
    }
    if (doY && !dy.SameAs(source.dy)) {
        dy = source.dy;
        ruleLink.BreakLink(false);
        MarkChanged();
    }
}

// ---- CPointPosition: construction and flags ----

CPointPosition::CPointPosition() { AttachOwnerFlags(); }

CPointPosition::CPointPosition(const CPointPosition& source, bool turnDeltas) : CPointPositionData()
{
    AttachOwnerFlags();
    CopyFrom(source);
    const double angle = source.gradeAngle;
    if (turnDeltas && angle != 0.0) {
        for (int i = 0; i < Design().SizeCount; ++i) {
            double a = GetDX(i), b = GetDY(i);
            RotateVectorBetweenFrames(angle, 0.0, a, b);
            dx[i] = a;
            dy[i] = b;
        }
    }
}

CPointPosition& CPointPosition::operator=(const CPointPosition& source)
{
    CopyFrom(source);
    return *this;
}

void CPointPosition::AttachOwnerFlags()
{
    ownerMarked = &marked;
    ownerChanged = &gradeChanged;
    secondSet.ownerMarked = &marked;
    secondSet.ownerChanged = &gradeChanged;
}

void CPointPosition::CopyFrom(const CPointPosition& source)
{
    if (this == &source)
        return;
    SetX(source.x);
    SetY(source.y);
    SetGradeAngle(source.gradeAngle);
    SetGradePoint(source.gradePoint);
    curve = source.curve;
    if (Design().KeepObjectIds)
        id.SetId(source.id.GetId());
    CopyDeltasIfDifferent(source, true, true);
    if (Design().SecondSizeSetEnabled)
        SetSecondSetData(source.secondSet);
    ruleLink.CopyFrom(source.ruleLink);
    if (Design().SecondSizeSetEnabled)
        secondSet.ruleLink.CopyFrom(source.secondSet.ruleLink);
    marked = source.marked;
    gradeChanged = source.gradeChanged;
}

void CPointPosition::SetX(double value)
{
    x = value;
    if (dx.GetCount() == 0)
        dx.SetCount(1);
    SetGradeChanged(1);
}

void CPointPosition::SetY(double value)
{
    y = value;
    if (dy.GetCount() == 0)
        dy.SetCount(1);
    SetGradeChanged(1);
}

void CPointPosition::SetGradePoint(int flag)
{
    gradePoint = flag;
    if (flag) {
        marked = 0;
        gradeChanged = 0;
    }
}

CPointPosition* CPointPosition::SetMarked(int flag)
{
    marked = flag;
    gradeChanged = 0;
    return this;
}

void CPointPosition::SetGradeChanged(int flag) { gradeChanged = (flag && marked) ? 1 : 0; }

// ---- absolute positions ----

namespace {

// The base value and the steps from the base to the size, each taken through `as` (as it
// stands, or as a float), summed in one order.
template <class As>
double SumFromBase(const CGradedValueArray& table, int index, int baseIndex, double baseValue, int count,
                   As as)
{
    double v = as(baseValue);
    if (index == baseIndex || index < 0 || index >= count || table.GetCount() < count)
        return v;
    // Every index read lies below the count, which the table covers: the steps are read
    // straight from its storage, in the same order.
    const double* steps = table.GetData();
    if (index < baseIndex && baseIndex <= count) {
        for (int i = index; i < baseIndex; ++i)
            v += as(steps[i]);
        return v;
    }
    if (index > baseIndex) {
        for (int i = std::max(baseIndex + 1, 0); i <= index; ++i)
            v += as(steps[i]);
        return v;
    }
    // Below a base past the count the steps beyond the table count as zero.
    for (int i = index; i < baseIndex; ++i)
        v += as(table.GetAt(i));
    return v;
}

}  // namespace

double CPointPosition::SumDeltasFromBase(const CGradedValueArray& table, int index, int baseIndex,
                                         double baseValue, int count)
{
    return SumFromBase(table, index, baseIndex, baseValue, count, [](double value) { return value; });
}

double CPointPosition::SumKeptDeltasFromBase(const CGradedValueArray& table, int index, int baseIndex,
                                             double baseValue, int count)
{
    return SumFromBase(table, index, baseIndex, baseValue, count,
                       [](double value) { return static_cast<double>(static_cast<float>(value)); });
}

namespace {

using StepPair = double __attribute__((vector_size(16)));

// SumFromBase for every index 0..sizes-1 at once, the base value and each step taken
// through `as` as there: the sums of the steps read them from `steps`, the table's values
// as `as` gives them.
template <class As>
void SumAllSizesFromBase(const CGradedValueArray& table, const double* steps, int baseIndex, double baseValue,
                         int count, int sizes, double* out, As as)
{
    if (baseIndex < 0 || baseIndex >= count || table.GetCount() < count) {
        for (int s = 0; s < sizes; ++s)
            out[s] = SumFromBase(table, s, baseIndex, baseValue, count, as);
        return;
    }
    baseValue = as(baseValue);
    const int n = std::min(sizes, count);
    // The base and the sizes past the count keep the base value; the sums fill the rest.
    std::fill(out + n, out + sizes, baseValue);
    if (baseIndex < n)
        out[baseIndex] = baseValue;
    // The count covers every index read below.
    // Above the base the sums run outwards, so each size is the one before plus its step.
    double v = baseValue;
    for (int i = baseIndex + 1; i < n; ++i) {
        v += steps[i];
        out[i] = v;
    }
    // Below it a size adds its own step first and the base's neighbour last: step i goes
    // onto every size from 0 to i, the steps in rising order, which keeps each size's order
    // of additions (and its rounding). Four sizes at a time are held in two pairs, each
    // lane adding exactly what one size would: the block's own steps go onto the sizes at
    // or below each, then every later step onto all four. The last few sizes go one by one.
    const int below = std::min(baseIndex, n);
    int from = 0;
    for (; from + 4 <= below; from += 4) {
        const double* t = steps + from;
        StepPair a = {baseValue + t[0], baseValue};
        a += StepPair{t[1], t[1]};
        a += StepPair{t[2], t[2]};
        StepPair b = {baseValue + t[2], baseValue};
        const StepPair third = {t[3], t[3]};
        a += third;
        b += third;
        for (int i = from + 4; i < baseIndex; ++i) {
            const StepPair step = {steps[i], steps[i]};
            a += step;
            b += step;
        }
        std::memcpy(out + from, &a, sizeof a);
        std::memcpy(out + from + 2, &b, sizeof b);
    }
    for (; from < below; ++from) {
        double sum = baseValue;
        for (int i = from; i < baseIndex; ++i)
            sum += steps[i];
        out[from] = sum;
    }
}

}  // namespace

void CPointPosition::SumDeltasAllSizes(const CGradedValueArray& table, int baseIndex, double baseValue,
                                       int count, int sizes, double* out)
{
    SumAllSizesFromBase(table, table.GetData(), baseIndex, baseValue, count, sizes, out,
                        [](double value) { return value; });
}

void CPointPosition::SumKeptDeltasAllSizes(const CGradedValueArray& table, int baseIndex, double baseValue,
                                           int count, int sizes, double* out)
{
    const auto kept = [](double value) { return static_cast<double>(static_cast<float>(value)); };
    if (baseIndex < 0 || baseIndex >= count || table.GetCount() < count) {
        SumAllSizesFromBase(table, nullptr, baseIndex, baseValue, count, sizes, out, kept);
        return;
    }
    // The steps as floats, once and two at a time (the sums below the base add each to
    // every size under it): those below the sizes and below the base, which the sums read.
    const int reach = std::max(std::min(sizes, count), baseIndex);
    double local[64];
    std::vector<double> more;
    double* steps = local;
    if (reach > 64) {
        more.resize(static_cast<size_t>(reach));
        steps = more.data();
    }
    using FloatPair = float __attribute__((vector_size(8)));
    const double* values = table.GetData();
    int i = 0;
    for (; i + 2 <= reach; i += 2) {
        StepPair two;
        std::memcpy(&two, values + i, sizeof two);
        two = __builtin_convertvector(__builtin_convertvector(two, FloatPair), StepPair);
        std::memcpy(steps + i, &two, sizeof two);
    }
    for (; i < reach; ++i)
        steps[i] = kept(values[i]);
    SumAllSizesFromBase(table, steps, baseIndex, baseValue, count, sizes, out, kept);
}

void CPointPosition::GetXYAllSizes(int sizes, double* xs, double* ys) const
{
    const int base = Design().BaseSizeIndex;
    const int count = GetSizeCount();
    SumDeltasAllSizes(dx, base, x, count, sizes, xs);
    SumDeltasAllSizes(dy, base, y, count, sizes, ys);
}

double CPointPosition::GetXAtSize(int index, const CGradedValueArray* table, bool second) const
{
    if (index < 0 && !second) {
        second = true;
        index = ~index;
    }
    const CDesignContext& d = Design();
    if (second)
        return SumDeltasFromBase(table ? *table : secondSet.dx, index, d.SecondSetBaseIndex, x,
                                 d.SecondSetSizeCount);
    return SumDeltasFromBase(table ? *table : dx, index, d.BaseSizeIndex, x, GetSizeCount());
}

double CPointPosition::GetYAtSize(int index, const CGradedValueArray* table, bool second) const
{
    if (index < 0 && !second) {
        second = true;
        index = ~index;
    }
    const CDesignContext& d = Design();
    if (second)
        return SumDeltasFromBase(table ? *table : secondSet.dy, index, d.SecondSetBaseIndex, y,
                                 d.SecondSetSizeCount);
    return SumDeltasFromBase(table ? *table : dy, index, d.BaseSizeIndex, y, GetSizeCount());
}

namespace {
// Moves one size of one set on one axis by e, correcting the step beyond it.
void MoveStep(CPointPositionData& block, bool xAxis, int index, int base, int count, double e)
{
    auto add = [&](int i, double v) {
        if (xAxis)
            block.SetDX(i, block.GetDX(i) + v);
        else
            block.SetDY(i, block.GetDY(i) + v);
    };
    if (index > base) {
        add(index, e);
        if (index + 1 < count)
            add(index + 1, -e);
    } else if (index < base) {
        add(index, e);
        if (index > 0)
            add(index - 1, -e);
    } else {
        if (index > 0 && index - 1 < count)
            add(index - 1, -e);
        if (index + 1 < count)
            add(index + 1, -e);
    }
}
}  // namespace

bool CPointPosition::SecondSetIsGraded() const
{
    // A second set whose tables do not cover it sits on the base point and follows it.
    const CDesignContext& d = Design();
    return d.SecondSizeSetEnabled && secondSet.dx.GetCount() >= d.SecondSetSizeCount &&
           secondSet.dy.GetCount() >= d.SecondSetSizeCount;
}

void CPointPosition::SetAxisAtSize(bool xAxis, int index, double value)
{
    const CDesignContext& d = Design();
    const bool second = index < 0;
    if (second)
        index = ~index;
    CPointPositionData& block = second ? secondSet : static_cast<CPointPositionData&>(*this);
    const int setCount = second ? d.SecondSetSizeCount : std::max(GetSizeCount(), d.SizeCount);
    const int need = std::max(index + 1, setCount);
    SetAxisCount(block.dx, need);
    SetAxisCount(block.dy, need);
    const int count = second ? std::max(d.SecondSetSizeCount, index + 1) : GetSizeCount();
    const int base = second ? d.SecondSetBaseIndex : d.BaseSizeIndex;
    const double now = xAxis ? GetXAtSize(index, nullptr, second) : GetYAtSize(index, nullptr, second);
    const double e = value - now;
    if (index == base) {
        // The shared base point moves: both sets' neighbouring steps take it back.
        (xAxis ? x : y) = value;
        MoveStep(block, xAxis, index, base, count, e);
        if (second)
            MoveStep(*this, xAxis, d.BaseSizeIndex, d.BaseSizeIndex, GetSizeCount(), e);
        else if (SecondSetIsGraded())
            MoveStep(secondSet, xAxis, d.SecondSetBaseIndex, d.SecondSetBaseIndex, d.SecondSetSizeCount, e);
    } else {
        MoveStep(block, xAxis, index, base, count, e);
    }
    SetGradeChanged(1);
}

void CPointPosition::SetXAtSize(int index, double value) { SetAxisAtSize(true, index, value); }

void CPointPosition::SetYAtSize(int index, double value) { SetAxisAtSize(false, index, value); }

void CPointPosition::GetPositionAtSize(int index, double* px, double* py) const
{
    double a = 0, b = 0;
    GetDelta(index, &a, &b);
    if (px)
        *px = x + a;
    if (py)
        *py = y + b;
}

void CPointPosition::SetPositionAtSize(int index, double px, double py)
{
    SetDelta(index, px - x, py - y);
    SetGradeChanged(1);
}

void CPointPosition::GetXYAtSize(int size, double* px, double* py, const CGradedValueArray* table,
                                 bool secondSet_) const
{
    if (size < 0 && !secondSet_) {
        secondSet_ = true;
        size = ~size;
    }
    if (table) {
        if (px)
            *px = GetXAtSize(size, table, secondSet_);
        if (py)
            *py = GetYAtSize(size, table, secondSet_);
        return;
    }
    // Both axes of the point's own tables with one look at the design (as GetXAtSize and
    // GetYAtSize sum them): every path point of every size is read here.
    const CDesignContext& d = Design();
    const int base = secondSet_ ? d.SecondSetBaseIndex : d.BaseSizeIndex;
    const int count = secondSet_ ? d.SecondSetSizeCount : GetSizeCount();
    const CPointPositionData& tables = secondSet_ ? secondSet : *this;
    if (px)
        *px = SumDeltasFromBase(tables.dx, size, base, x, count);
    if (py)
        *py = SumDeltasFromBase(tables.dy, size, base, y, count);
}

void CPointPosition::SetXYAtSize(int size, double px, double py)
{
    SetXAtSize(size, px);
    SetYAtSize(size, py);
}

void CPointPosition::GetPositionsPerSize(CGradedValueArray& xs, CGradedValueArray& ys) const
{
    const int n = std::max(Design().SizeCount, 1);
    // Every size in one pass (the same values as size by size).
    std::vector<double> all(2 * static_cast<size_t>(n));
    GetXYAllSizes(n, all.data(), all.data() + n);
    xs.SetCount(0);
    ys.SetCount(0);
    for (int i = 0; i < n; ++i) {
        xs[i] = all[static_cast<size_t>(i)];
        ys[i] = all[static_cast<size_t>(n + i)];
    }
}

void CPointPosition::SetPositionsPerSize(const CGradedValueArray& xs, const CGradedValueArray& ys)
{
    SetArray(xs, true, true, true);
    SetArray(ys, false, true, true);
}

void CPointPosition::GetPositionsPerSizeSecondSet(CGradedValueArray& xs, CGradedValueArray& ys) const
{
    const CDesignContext& d = Design();
    xs.SetCount(0);
    ys.SetCount(0);
    const int n = std::max(d.SecondSetSizeCount, 1);
    for (int i = 0; i < n; ++i) {
        xs[i] = GetXAtSize(i, nullptr, true);
        ys[i] = GetYAtSize(i, nullptr, true);
    }
}

void CPointPosition::SetPositionsPerSizeSecondSet(const CGradedValueArray& xs, const CGradedValueArray& ys)
{
    SetArraySecondSet(xs, true, true, true);
    SetArraySecondSet(ys, false, true, true);
}
