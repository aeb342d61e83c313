// Geometry of a contour: Bezier control points, subdivision and flatness, curve
// lengths, signed area and orientation, the point-in-contour test, extent, rigid moves
// and chain operations.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/GradeVal.h"

namespace {

// Measures and moves the outline, working on Bezier curves built from each point's place and
// handles. Length chooses between straight distance and curve length for one segment, and the
// range lengths, direction tests and sort keys build on it. Area and the containment test use
// straight lines between the points and ignore the handles. Moves that alter points set m_changed
// so that a later Refresh recomputes the handles. Chain operations such as Bulge work along the x
// axis, so MoveByBulge first turns the chord flat and turns it back afterwards.
double Speed(const PointXYZ b[4], double t)
{
    // |B'(t)| of the cubic Bezier b.
    const double ax = 3.0 * (b[1].x - b[2].x) - b[0].x + b[3].x;
    const double ay = 3.0 * (b[1].y - b[2].y) - b[0].y + b[3].y;
    const double bx = 2.0 * (b[0].x - 2.0 * b[1].x + b[2].x);
    const double by = 2.0 * (b[0].y - 2.0 * b[1].y + b[2].y);
    const double cx = b[1].x - b[0].x;
    const double cy = b[1].y - b[0].y;
    // The derivative is 3(at² + bt + c), evaluated by Horner's scheme with the common factor 3
    // outside the root.
    return 3.0 * std::hypot((ax * t + bx) * t + cx, (ay * t + by) * t + cy);
}

}  // namespace

// ---- curves ----

void CContour::GetBezier(CPointType* a, CPointType* b, PointXYZ bez[4], CSizeT* size)
{
    // Handles are offsets from their own point, so the inner control points are the ends plus A's
    // outgoing and B's incoming handle. Only x and y are filled in.
    const CSizePoint A = a->Abs(size);
    const CSizePoint B = b->Abs(size);
    bez[0].x = A.X();
    bez[0].y = A.Y();
    bez[1].x = A.X() + A.GetVpx();
    bez[1].y = A.Y() + A.GetVpy();
    bez[2].x = B.X() + B.GetVmx();
    bez[2].y = B.Y() + B.GetVmy();
    bez[3].x = B.X();
    bez[3].y = B.Y();
}

void CContour::SubdivideBezierAtMiddlePoint(const PointXYZ bez[4], PointXYZ left[4], PointXYZ right[4])
{
    auto mid = [](const PointXYZ& p, const PointXYZ& q, PointXYZ& out) {
        out.x = (p.x + q.x) * 0.5;
        out.y = (p.y + q.y) * 0.5;
    };
    // De Casteljau's construction at one half. For x values 0, 0, 8, 8 the midpoints are 0, 4, 8,
    // then 2 and 6, then 4, giving 0, 0, 2, 4 on the left and 4, 6, 8, 8 on the right. Every
    // midpoint is computed before an output is written.
    PointXYZ m01, m12, m23, a, b, m;
    mid(bez[0], bez[1], m01);
    mid(bez[1], bez[2], m12);
    mid(bez[2], bez[3], m23);
    mid(m01, m12, a);
    mid(m12, m23, b);
    mid(a, b, m);
    const PointXYZ p0 = bez[0], p3 = bez[3];  // bez may be one of the outputs
    left[0] = p0;
    left[1].x = m01.x, left[1].y = m01.y;
    left[2].x = a.x, left[2].y = a.y;
    left[3].x = m.x, left[3].y = m.y;
    right[0].x = m.x, right[0].y = m.y;
    right[1].x = b.x, right[1].y = b.y;
    right[2].x = m23.x, right[2].y = m23.y;
    right[3] = p3;
}

// Twice the signed area of the triangle p, a, b: (0,0), (1,0), (0,1) gives 1, and swapping a and b
// gives -1.
double CContour::AreaPtLine(const PointXYZ& p, const PointXYZ& a, const PointXYZ& b)
{
    return (a.x + b.x) * (b.y - a.y) + (p.y - b.y) * (p.x + b.x) + (a.y - p.y) * (p.x + a.x);
}

// Compares twice the area each inner control point spans with the chord, not its distance from it,
// so the distance allowed shrinks as the chord grows.
int CContour::IsFlat(const PointXYZ bez[4])
{
    return (std::fabs(AreaPtLine(bez[0], bez[3], bez[1])) < kFlatness &&
            std::fabs(AreaPtLine(bez[0], bez[3], bez[2])) < kFlatness)
               ? 1
               : 0;
}

double CContour::BezierLength(const PointXYZ bez[4])
{
    // Composite Simpson's rule, halving the step until two estimates agree.
    double h = 1.0, s = 0.0;
    const double ends = Speed(bez, 0.0) + Speed(bez, 1.0);
    double even = 0.0, odd = 0.0;
    for (;;) {
        const double prev = s;
        // Stops the halving when the estimates do not settle; the last estimate is returned.
        if (h < kLengthStepFloor)
            break;
        // The previous round's midpoints become interior points of the finer grid, so only new
        // ones are evaluated. odd already carries a factor 2 and is doubled again in the sum,
        // giving the weights 4 and 2. The first round is (S(0) + 4 S(0.5) + S(1)) / 6.
        even += odd;
        odd = 0.0;
        h /= 2.0;
        for (double t = h; t < 1.0; t += 2.0 * h)
            odd += 2.0 * Speed(bez, t);
        s = (2.0 * odd + ends + even) * h * kThird;
        if (std::fabs(prev - s) <= kLengthAccuracy)
            break;
    }
    return s;
}

// ---- lengths and sorting ----

double CContour::Length(int i)
{
    const int n = Count();
    if (i < 0 || i >= n)
        return 0.0;
    // Curve lengths depend on the handles, which must match the current points.
    RefreshIfChanged();
    CPointType* a = GetPoint(i);
    CPointType* b = GetPoint(Next(i));
    if (!a || !b)
        return 0.0;
    if (!IsCurveSegment(i))
        return a->DistToPoint(*b);
    PointXYZ bez[4];
    GetBezier(a, b, bez, nullptr);
    return BezierLength(bez);
}

double CContour::Length(int from, int to)
{
    Refresh(1);
    const int n = Count();
    if (from < 0 || from >= n || to < 0 || to >= n)
        return 0.0;
    double sum = 0.0;
    int k = from;
    // The body runs before the test, so equal indexes give the length of the whole ring rather
    // than 0.
    do {
        sum += Length(k);
        k = Next(k);
    } while (k != to && k != from);
    return sum;
}

// Tells whether the way from b on to a is the shorter one: on a ring of 100 with 70 from a to b,
// the way back is 30 and the result is 1.
int CContour::IndexesReversed(int a, int b) { return Length(b, a) < Length(a, b) ? 1 : 0; }

int CContour::GradePointsAdjacent(int a, int b)
{
    const int n = Count();
    if (a < 0 || a >= n || b < 0 || b >= n)
        return 0;
    // Looks along the shorter way round; a and b themselves need not be grade points, as only
    // those between are examined.
    if (IndexesReversed(a, b))
        std::swap(a, b);
    for (int j = Next(a); j != b && j != a; j = Next(j)) {
        CPointInfo* p = InfoAt(j);
        if (p && p->IsGrade())
            return 0;
    }
    return 1;
}

void CContour::SetDistBetPt(CPointInfo* from, CPointInfo* to)
{
    if (!HoldsContourPoints())
        return;
    const int n = Count();
    if (!from && !to) {
        // Each key is the length of the segment that leaves the point, not a running distance.
        for (int i = 0; i < n; ++i)
            if (CPointInfo* p = GetP(i))
                p->SetSortKey(Length(i));
        return;
    }
    // A stretch needs its start; without an end it runs once around.
    const int start = IndexOf(from);
    if (start < 0)
        return;
    const int end = IndexOf(to);
    int i = start;
    do {
        if (CPointInfo* p = GetP(i))
            p->SetSortKey(Length(i));
        i = Next(i);
    } while (i != end && i != start);
}

// Orders the points by the sort keys already on them, so the keys must be set first, as
// SortByCoord does. Equal keys keep their order, and an empty slot counts as key 0.
void CContour::SortByChord()
{
    if (!HoldsContourPoints())
        return;
    const int n = Count();
    std::vector<CPointInfo*> items(n);
    for (int i = 0; i < n; ++i)
        items[i] = GetP(i);
    std::stable_sort(items.begin(), items.end(), [](const CPointInfo* a, const CPointInfo* b) {
        const double ka = a ? a->GetSortKey() : 0.0;
        const double kb = b ? b->GetSortKey() : 0.0;
        return ka < kb;
    });
    for (int i = 0; i < n; ++i)
        SetAt(i, items[i]);
    ResetIndexes();
    m_changed = 1;
}

void CContour::SortByCoord(int byX)
{
    if (!HoldsContourPoints())
        return;
    for (int i = 0; i < Count(); ++i)
        if (CPointInfo* p = GetP(i))
            p->SetSortKey(byX ? p->x : p->y);
    SortByChord();
}

// ---- area and orientation ----

double CContour::Area()
{
    // Sums trapezoids without halving, so the result is twice the area, with a sign. The square
    // (0,0), (1,0), (1,1), (0,1) gives -2, which is clockwise where y runs downwards.
    const int n = Count();
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const CPointType* a = GetPoint(i);
        const CPointType* b = GetPoint(Next(i));
        if (a && b)
            sum += (b->x - a->x) * (b->y + a->y);
    }
    return sum;
}

// Negative area counts as clockwise. The result is 1 only when clockwise was asked for and already
// held; a contour that had to be reversed, or has zero area, gives 0.
int CContour::SetCW(int cw)
{
    const double a = Area();
    const bool reverse = cw ? a > 0.0 : a < 0.0;
    if (!reverse)
        return (cw && a < 0.0) ? 1 : 0;
    // Through Reverse, so that the segments keep covering the same stretches.
    Reverse();
    return 0;
}

void CContour::Reverse()
{
    CGeometryArray::Reverse();
    // Refresh returns at once unless this is set, and each handle pair has to be rebuilt for the
    // new direction before the segments are reversed.
    m_changed = 1;
    Refresh(1);
    m_segments.ReverseSegs();
}

int CContour::PointInContour(const CPointType& p)
{
    const int n = Count();
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const CPointType* a = GetPoint(i);
        const CPointType* b = GetPoint(Next(i));
        if (!a || !b)
            continue;
        const double d1x = a->x - p.x, d1y = a->y - p.y;
        const double d2x = b->x - p.x, d2y = b->y - p.y;
        const double cross = d1x * d2y - d2x * d1y;
        const double dot = d2x * d1x + d1y * d2y;
        // Adds the signed angle under which p sees each edge. A square around p gives four quarter
        // turns, 2π in all, while the angles cancel to 0 for a point outside, so π separates the
        // two. The direction of the contour does not matter.
        sum += std::atan2(cross, dot);
    }
    return std::fabs(sum) > std::numbers::pi ? 1 : 0;
}

// ---- extent and rigid moves ----

CDblRect CContour::GetMinMax()
{
    const int n = Count();
    CPointType* first = n > 0 ? GetPoint(0) : nullptr;
    if (!first)
        return CDblRect();
    // Starts from the first point, as starting from an empty rectangle could draw the origin into
    // the extent.
    CDblRect r(first->x, first->y, first->x, first->y);
    for (int i = 0; i < n; ++i)
        if (CPointType* p = GetPoint(i))
            r.ReSizeByPoint(p->x, p->y);
    CGradeArray* grade = first->GetGradeArray();
    CSizeList* list = grade ? grade->GetSizeList() : nullptr;
    // Sizes widen the extent only when the first point's size list is visible, and then each
    // visible size adds its own places for all points.
    if (list && list->GetVisible()) {
        for (int s = 0; s < list->GetSize(); ++s) {
            CSizeT* size = list->GetAt(s);
            if (!size || !size->GetVisible())
                continue;
            for (int i = 0; i < n; ++i)
                if (CPointType* p = GetPoint(i)) {
                    const CSizePoint a = p->Abs(size);
                    r.ReSizeByPoint(a.X(), a.Y());
                }
        }
    }
    return r;
}

void CContour::InflateMinMaxRect(CDblRect& r)
{
    for (int i = 0; i < Count(); ++i)
        if (CPointType* p = GetPoint(i))
            r.ReSizeByPoint(p);
}

void CContour::Move(const CPointType& d)
{
    for (int i = 0; i < Count(); ++i)
        if (CPointType* p = GetPoint(i))
            *p += d;
    m_changed = 1;
}

void CContour::Transform(CTransformT& t)
{
    for (int i = 0; i < Count(); ++i)
        if (CPointType* p = GetPoint(i))
            p->Transform(t);
    m_changed = 1;
}

// Both arrays need room for Count() values. Entries of empty slots are neither written nor read,
// yet they count in the result.
int CContour::FastCopy(double* xs, double* ys, int toArrays)
{
    const int n = Count();
    if (!xs || !ys)
        return 0;
    for (int i = 0; i < n; ++i) {
        CPointType* p = GetPoint(i);
        if (!p)
            continue;
        if (toArrays) {
            xs[i] = p->x;
            ys[i] = p->y;
        } else {
            p->x = xs[i];
            p->y = ys[i];
        }
    }
    if (!toArrays)
        m_changed = 1;
    return n;
}

// Moves from through to, both ends included, going round the ring if needed. Equal indexes move a
// single point.
void CContour::OffsetChain(int from, int to, const CPointType& d)
{
    const int n = Count();
    if (from < 0 || from >= n || to < 0 || to >= n)
        return;
    int i = from;
    for (int steps = 0; steps < n; ++steps, i = Next(i)) {
        if (CPointType* p = GetPoint(i))
            *p += d;
        if (i == to)
            break;
    }
    m_changed = 1;
}

// ---- chain operations ----

void CContour::RotateAbout(const CPointType& base, double angle)
{
    // The base is shifted to the origin, the turn is made about z, and the shift is undone; the
    // base point itself therefore stays put.
    CTransformT t;
    t.Translate(CVectorT(-base.x, -base.y, -base.z, 0.0));
    t.Rotate(CVectorT(0.0, 0.0, angle, 0.0));
    t.Translate(CVectorT(base.x, base.y, base.z, 0.0));
    Transform(t);
}

void CContour::AllignChain(int from, int to)
{
    const int n = Count();
    if (from < 0 || from >= n || to < 0 || to >= n || !GetPoint(from) || !GetPoint(to))
        return;
    CLine chord(*GetPoint(from), *GetPoint(to), 1, 1);
    const CPointType base(chord.GetBasePoint().x, chord.GetBasePoint().y, chord.GetBasePoint().z);
    // Turning by the negative angle lays the chord along the x axis. The whole contour turns, not
    // only the stretch between the two points.
    RotateAbout(base, -chord.GetAngle());
}

void CContour::Bulge(int from, int to, double amount)
{
    const int n = Count();
    if (from < 0 || from >= n || to < 0 || to >= n || !GetPoint(from))
        return;
    const double y0 = GetPoint(from)->y;
    double h = 0.0;
    // The largest height is found before anything moves, so that all points are scaled by the same
    // measure.
    for (int i = Next(from); i != to && i != from; i = Next(i))
        if (CPointType* p = GetPoint(i))
            h = std::max(h, std::fabs(p->y - y0));
    // All points on the chord: there is no height to scale.
    if (!(h > 0.0))
        return;
    // Each inner point moves in proportion to its height: heights 2 and 4 with amount 1 become 2.5
    // and 5. Points below the chord move further down, and an amount of -h flattens the stretch
    // onto it. The ends stay.
    for (int i = Next(from); i != to && i != from; i = Next(i))
        if (CPointType* p = GetPoint(i))
            p->y += (p->y - y0) / h * amount;
    m_changed = 1;
}

void CContour::MoveByBulge(int from, int to, double amount)
{
    const int n = Count();
    if (from < 0 || from >= n || to < 0 || to >= n || !GetPoint(from) || !GetPoint(to))
        return;
    CLine chord(*GetPoint(from), *GetPoint(to), 1, 1);
    const double a = chord.GetAngle();
    // Kept as a copy, because both rotations need the same centre while the contour's points move
    // in between.
    const CPointType base(chord.GetBasePoint().x, chord.GetBasePoint().y, chord.GetBasePoint().z);
    RotateAbout(base, -a);
    Bulge(from, to, amount);
    RotateAbout(base, a);
}

void CContour::Extend(int from, int to, double amount, int)
{
    const int n = Count();
    if (from < 0 || from >= n || to < 0 || to >= n || !GetPoint(from) || !GetPoint(to))
        return;
    const CPointType* A = GetPoint(from);
    const double ax = A->x, ay = A->y;
    // The length is taken along x alone, so the stretch is expected to lie flat, as AllignChain
    // leaves it.
    const double l = std::fabs(GetPoint(to)->x - ax);
    if (l < kCoincidence)
        return;
    // Inner points are scaled about the start in both x and y. With the start at the origin,
    // length 10 and amount 5, f is 1.5: the point (4, 2) goes to (6, 3) and the end from x 10 to
    // 15.
    const double f = std::fabs(l + amount) / l;
    for (int i = Next(from); i != to && i != from; i = Next(i)) {
        if (CPointType* p = GetPoint(i)) {
            p->x = (p->x - ax) * f + ax;
            p->y = (p->y - ay) * f + ay;
        }
    }
    GetPoint(to)->x += amount;
    m_changed = 1;
}
