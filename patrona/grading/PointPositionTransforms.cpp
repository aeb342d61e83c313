// Mirroring, turning, scaling and moving a graded point in one or all sizes. Each
// size moves by its own amount, so the work is done on absolute per-size tables.
#include <algorithm>
#include <cmath>

#include "patrona/grading/PointPosition.h"

namespace {
Cpoint_type MirrorPointOverLine(const Cpoint_type& p, const Cpoint_type& a, const Cpoint_type& b)
{
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double len2 = vx * vx + vy * vy;
    if (len2 <= 0.0)
        return p;  // no line to mirror across
    const double t = ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2;
    const double fx = a.x + t * vx, fy = a.y + t * vy;
    return Cpoint_type(2 * fx - p.x, 2 * fy - p.y);
}

void Turn(double& px, double& py, double cx, double cy, double s, double c, double f = 1.0)
{
    const double ox = (px - cx) * f, oy = (py - cy) * f;
    px = cx + ox * c - oy * s;
    py = cy + ox * s + oy * c;
}

double At(const double* table, int i) { return table ? table[i] : 0.0; }
}  // namespace

// ---- mirroring ----

void CPointPosition::MirrorAxis(bool xAxis, bool inGradeFrame, bool alsoSecondSet, bool keepBase)
{
    if (!keepBase) {
        if (xAxis)
            SetX(-x);
        else
            SetY(-y);
    } else {
        SetGradeChanged(1);
    }
    MirrorDeltas(GetSizeCount(), xAxis, inGradeFrame);
    if (alsoSecondSet)
        secondSet.MirrorDeltas(Design().SecondSetSizeCount, xAxis, inGradeFrame);
}

void CPointPosition::MirrorAbout(double sum, bool xAxis, bool alsoSecondSet, bool)
{
    CGradedValueArray first, second;
    GetArray(first, xAxis, true);
    if (alsoSecondSet)
        GetArraySecondSet(second, xAxis, true);  // against the base from before the call
    for (int i = 0; i < first.GetCount(); ++i)
        first[i] = sum - first[i];
    SetArray(first, xAxis, true, false);
    ruleLink.ToggleMirror(xAxis);
    if (alsoSecondSet) {
        for (int i = 0; i < second.GetCount(); ++i)
            second[i] = sum - second[i];
        SetArraySecondSet(second, xAxis, true, false);
        secondSet.ruleLink.ToggleMirror(xAxis);
    }
    SetGradeChanged(1);
}

void CPointPosition::MirrorPerSize(const double* x1, const double* y1, const double* x2, const double* y2)
{
    if (!x1 || !y1 || !x2 || !y2)
        return;
    CGradedValueArray xs, ys;
    GetArray(xs, true, true);
    GetArray(ys, false, true);
    const int n = std::min({Design().SizeCount, xs.GetCount(), ys.GetCount()});
    for (int i = 0; i < n; ++i) {
        const Cpoint_type m = MirrorPointOverLine(Cpoint_type(xs[i], ys[i]), Cpoint_type(x1[i], y1[i]),
                                                  Cpoint_type(x2[i], y2[i]));
        xs[i] = m.x;
        ys[i] = m.y;
    }
    SetArray(xs, true, true, true);
    SetArray(ys, false, true, true);
    SetGradeChanged(1);
}

void CPointPosition::MirrorPerSizeBothSets(const double* x1, const double* y1, const double* x2,
                                           const double* y2, const double* sx1, const double* sy1,
                                           const double* sx2, const double* sy2)
{
    const CDesignContext& d = Design();
    if (d.SecondSizeSetEnabled && sx1 && sy1 && sx2 && sy2) {
        CGradedValueArray xs, ys;
        GetArraySecondSet(xs, true, true);
        GetArraySecondSet(ys, false, true);
        for (int i = 0; i < d.SecondSetSizeCount; ++i) {
            const Cpoint_type m = MirrorPointOverLine(Cpoint_type(xs[i], ys[i]), Cpoint_type(sx1[i], sy1[i]),
                                                      Cpoint_type(sx2[i], sy2[i]));
            xs[i] = m.x;
            ys[i] = m.y;
        }
        SetArraySecondSet(xs, true, true, true);
        SetArraySecondSet(ys, false, true, true);
    }
    MirrorPerSize(x1, y1, x2, y2);
}

// ---- turning and scaling ----

bool CPointPosition::Rotate(double angle, double cx, double cy, int sizeIndex, bool second,
                            const double* sine, const double* cosine)
{
    const CDesignContext& d = Design();
    if (second && !d.SecondSizeSetEnabled)
        return false;
    const int count = second ? d.SecondSetSizeCount : GetSizeCount();
    if (sizeIndex >= count)
        return false;
    const double s = sine ? *sine : std::sin(angle);
    const double c = cosine ? *cosine : std::cos(angle);
    const bool withSecond = d.SecondSizeSetEnabled != 0;

    CGradedValueArray fx, fy, sx, sy;
    GetArray(fx, true, true);
    GetArray(fy, false, true);
    if (withSecond) {
        GetArraySecondSet(sx, true, true);
        GetArraySecondSet(sy, false, true);
    }

    if (sizeIndex < 0) {
        SetGradeAngle(gradeAngle + angle);
        if (withSecond)
            secondSet.SetGradeAngle(secondSet.gradeAngle + angle);
        for (int i = 0; i < fx.GetCount(); ++i)
            Turn(fx[i], fy[i], cx, cy, s, c);
        for (int i = 0; withSecond && i < sx.GetCount(); ++i)
            Turn(sx[i], sy[i], cx, cy, s, c);
        SetArray(fx, true, true, true);
        SetArray(fy, false, true, true);
        if (withSecond) {
            SetArraySecondSet(sx, true, true, true);
            SetArraySecondSet(sy, false, true, true);
        }
        SetGradeChanged(1);
        return true;
    }

    CGradedValueArray& tx = second ? sx : fx;
    CGradedValueArray& ty = second ? sy : fy;
    Turn(tx[sizeIndex], ty[sizeIndex], cx, cy, s, c);
    const int base = second ? d.SecondSetBaseIndex : d.BaseSizeIndex;
    const bool atBase = sizeIndex == base;
    if (atBase) {
        // The shared base point moves; the other set's base entry follows it so that
        // its other sizes keep their places.
        if (second) {
            fx[d.BaseSizeIndex] = tx[sizeIndex];
            fy[d.BaseSizeIndex] = ty[sizeIndex];
        } else if (withSecond) {
            sx[d.SecondSetBaseIndex] = tx[sizeIndex];
            sy[d.SecondSetBaseIndex] = ty[sizeIndex];
        }
    }
    if (!second || atBase) {
        SetArray(fx, true, true, true);
        SetArray(fy, false, true, true);
    }
    if (second || (atBase && withSecond)) {
        SetArraySecondSet(sx, true, true, true);
        SetArraySecondSet(sy, false, true, true);
    }
    SetGradeChanged(1);
    return true;
}

void CPointPosition::RotatePerSize(const double* angles, const double* secondAngles, const double* cxs,
                                   const double* cys, const double* secondCxs, const double* secondCys)
{
    RotateScalePerSize(angles, secondAngles, cxs, cys, secondCxs, secondCys, nullptr, nullptr);
}

void CPointPosition::RotateScalePerSize(const double* angles, const double* secondAngles, const double* cxs,
                                        const double* cys, const double* secondCxs, const double* secondCys,
                                        const double* factors, const double* secondFactors)
{
    const CDesignContext& d = Design();
    if (d.SecondSizeSetEnabled && secondAngles) {
        CGradedValueArray xs, ys;
        GetArraySecondSet(xs, true, true);
        GetArraySecondSet(ys, false, true);
        for (int i = 0; i < d.SecondSetSizeCount; ++i)
            Turn(xs[i], ys[i], At(secondCxs, i), At(secondCys, i), std::sin(secondAngles[i]),
                 std::cos(secondAngles[i]), secondFactors ? secondFactors[i] : 1.0);
        SetArraySecondSet(xs, true, true, true);
        SetArraySecondSet(ys, false, true, true);
    }
    if (!angles)
        return;
    CGradedValueArray xs, ys;
    GetArray(xs, true, true);
    GetArray(ys, false, true);
    const int n = std::min({d.SizeCount, xs.GetCount(), ys.GetCount()});
    for (int i = 0; i < n; ++i)
        Turn(xs[i], ys[i], At(cxs, i), At(cys, i), std::sin(angles[i]), std::cos(angles[i]),
             factors ? factors[i] : 1.0);
    SetArray(xs, true, true, true);
    SetArray(ys, false, true, true);
    if (d.BaseSizeIndex >= 0 && d.BaseSizeIndex < d.SizeCount)
        SetGradeAngle(gradeAngle + angles[d.BaseSizeIndex]);
    SetGradeChanged(1);
}

void CPointPosition::RotateDeltas(double from, double to, bool doX, bool doY)
{
    for (int i = 0; i < Design().SizeCount; ++i) {
        double a = GetDX(i), b = GetDY(i);
        RotateVectorBetweenFrames(from, to, a, b);
        if (doX)
            dx[i] = a;
        if (doY)
            dy[i] = b;
    }
    SetGradeChanged(1);
}

void CPointPosition::TransformAllSizes(int sizeCount, const RigidTransform& transform)
{
    CGradedValueArray xs, ys;
    GetArray(xs, true, true);
    GetArray(ys, false, true);
    const int n = std::min({sizeCount, xs.GetCount(), ys.GetCount()});
    for (int i = 0; i < n; ++i)
        transform.Apply(xs[i], ys[i]);
    SetArray(xs, true, true, true);
    SetArray(ys, false, true, true);
    SetGradeChanged(1);
}

void CPointPosition::ShiftPerSize(const double* dxs, const double* dys, const double* secondDxs,
                                  const double* secondDys)
{
    const CDesignContext& d = Design();
    if (d.SecondSizeSetEnabled && (secondDxs || secondDys)) {
        CGradedValueArray xs, ys;
        GetArraySecondSet(xs, true, true);
        GetArraySecondSet(ys, false, true);
        for (int i = 0; i < d.SecondSetSizeCount; ++i) {
            xs[i] += At(secondDxs, i);
            ys[i] += At(secondDys, i);
        }
        SetArraySecondSet(xs, true, true, true);
        SetArraySecondSet(ys, false, true, true);
    }
    if (dxs || dys) {
        CGradedValueArray xs, ys;
        GetArray(xs, true, true);
        GetArray(ys, false, true);
        const int n = std::min({d.SizeCount, xs.GetCount(), ys.GetCount()});
        for (int i = 0; i < n; ++i) {
            xs[i] += At(dxs, i);
            ys[i] += At(dys, i);
        }
        SetArray(xs, true, true, true);
        SetArray(ys, false, true, true);
    }
    SetGradeChanged(1);
}

void CPointPosition::RotateSecondSetGrading(double angle, double, double, Cpoint_type)
{
    // The second set holds only differences: the centre does not matter.
    const double s = std::sin(angle), c = std::cos(angle);
    const int n = secondSet.GetBlockCount();
    for (int i = 0; i < n; ++i) {
        const double a = secondSet.GetDX(i), b = secondSet.GetDY(i);
        secondSet.dx[i] = a * c - b * s;
        secondSet.dy[i] = a * s + b * c;
    }
    secondSet.SetGradeAngle(gradeAngle + angle);
    SetGradeChanged(1);
}

// ---- grade steps ----

void CPointPosition::EqualizeGradeSteps(bool xAxis, bool makeZero, bool inGradeFrame)
{
    const int n = GetSizeCount();
    const int b = Design().BaseSizeIndex;
    int ref;
    if (n > b + 1)
        ref = b + 1;
    else if (b > 0 && b - 1 < n)
        ref = b - 1;
    else
        return;
    ruleLink.BreakLink(xAxis);
    double g;
    if (inGradeFrame) {
        double a = 0, c = 0;
        GetDelta(ref, &a, &c);
        g = xAxis ? a : c;
    } else {
        g = xAxis ? GetDX(ref) : GetDY(ref);
    }
    const bool refAbove = ref > b;
    for (int i = 0; i < n; ++i) {
        if (i == b)
            continue;
        double v = (i > b) == refAbove ? g : -g;
        if (makeZero)
            v = 0.0;
        if (inGradeFrame) {
            double a = 0, c = 0;
            GetDelta(i, &a, &c);
            (xAxis ? a : c) = v;
            SetDelta(i, a, c);
        } else if (xAxis) {
            SetDX(i, v);
        } else {
            SetDY(i, v);
        }
    }
    SetGradeChanged(1);
}

// ---- rigid transform and plane helpers ----

void RigidTransform::Apply(double& px, double& py) const
{
    if (mirror)
        px = -px;
    const double s = std::sin(angle), c = std::cos(angle);
    const double ox = px - fromX, oy = py - fromY;
    px = ox * c - oy * s + toX;
    py = ox * s + oy * c + toY;
}

void RigidTransform::Apply(double* xs, double* ys, int count) const
{
    if (!xs || !ys)
        return;
    for (int i = 0; i < count; ++i)
        Apply(xs[i], ys[i]);
}

Cpoint_type ReflectPointOverLine(const Cpoint_type& p, double a, double b, double c)
{
    const double v = a * p.x + b * p.y + c;
    if (std::fabs(v) < 0.001)
        return p;
    if (std::fabs(a) < 0.001) {
        if (std::fabs(b) < 0.001)
            return p;  // no line
        return Cpoint_type(p.x, -2 * c / b - p.y);
    }
    if (std::fabs(b) < 0.001)
        return Cpoint_type(-2 * c / a - p.x, p.y);
    const double k = v / (a * a + b * b);
    return Cpoint_type(p.x - 2 * a * k, p.y - 2 * b * k);
}

void LineThroughPoints(double x1, double y1, double x2, double y2, double& a, double& b, double& c)
{
    a = y2 - y1;
    b = x1 - x2;
    c = y1 * x2 - y2 * x1;
}

double AngleBetweenDirections(const Cpoint_type& first, const Cpoint_type& second)
{
    double a = myArctan2(second.y, second.x) + M_PI - myArctan2(first.y, first.x);
    a = std::fmod(a, 2 * M_PI);
    if (a < 0)
        a += 2 * M_PI;
    if (a >= 2 * M_PI)
        a = 0.0;
    return a * 180.0 / M_PI;
}
