// Geometry of a contour: Bezier control points, subdivision and flatness, hit tests and
// nearest-point searches, intersections with lines, curve lengths, signed area and
// orientation, the point-in-contour test, extent, rigid moves and chain operations.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/GradeVal.h"

namespace {

// A curve that is never flat (huge or non-finite coordinates) stops subdividing here:
// its pieces are then far below any tolerance of the model.
constexpr int kMaxSubdivisionDepth = 40;

double Speed(const PointXYZ b[4], double t)
{
    // |B'(t)| of the cubic Bezier b.
    const double ax = 3.0 * (b[1].x - b[2].x) - b[0].x + b[3].x;
    const double ay = 3.0 * (b[1].y - b[2].y) - b[0].y + b[3].y;
    const double bx = 2.0 * (b[0].x - 2.0 * b[1].x + b[2].x);
    const double by = 2.0 * (b[0].y - 2.0 * b[1].y + b[2].y);
    const double cx = b[1].x - b[0].x;
    const double cy = b[1].y - b[0].y;
    return 3.0 * std::hypot((ax * t + bx) * t + cx, (ay * t + by) * t + cy);
}

void ControlBox(const PointXYZ b[4], double& minX, double& minY, double& maxX, double& maxY)
{
    minX = maxX = b[0].x;
    minY = maxY = b[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, b[i].x);
        maxX = std::max(maxX, b[i].x);
        minY = std::min(minY, b[i].y);
        maxY = std::max(maxY, b[i].y);
    }
}

}  // namespace

// ---- curves ----

void CContour::GetBezier(CPointType* a, CPointType* b, PointXYZ bez[4], CSizeT* size)
{
    const CPointType* A = a->Abs(size);
    const CPointType* B = b->Abs(size);
    bez[0].x = A->x;
    bez[0].y = A->y;
    bez[1].x = A->x + A->GetVpx();
    bez[1].y = A->y + A->GetVpy();
    bez[2].x = B->x + B->GetVmx();
    bez[2].y = B->y + B->GetVmy();
    bez[3].x = B->x;
    bez[3].y = B->y;
}

void CContour::SubdivideBezierAtMiddlePoint(const PointXYZ bez[4], PointXYZ left[4],
                                            PointXYZ right[4])
{
    auto mid = [](const PointXYZ& p, const PointXYZ& q, PointXYZ& out) {
        out.x = (p.x + q.x) * 0.5;
        out.y = (p.y + q.y) * 0.5;
    };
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

double CContour::AreaPtLine(const PointXYZ& p, const PointXYZ& a, const PointXYZ& b)
{
    return (a.x + b.x) * (b.y - a.y) + (p.y - b.y) * (p.x + b.x) + (a.y - p.y) * (p.x + a.x);
}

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
        if (h < kLengthStepFloor)
            break;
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

// ---- hit tests and searches ----

int CContour::HitTestSegment(CPointInfo& a, CPointInfo& b, const CPointType& p, double& tolerance)
{
    if (!a.GetCurvePoint() && !b.GetCurvePoint()) {
        m_line.Set(a, b, 0);
        double d = tolerance;
        return m_line.HitTest(p, m_hitPoint, d);
    }
    PointXYZ bez[4];
    GetBezier(&a, &b, bez, nullptr);
    m_hitParameter = 0.0;
    return HitTestBezier(p, bez, tolerance, m_hitParameter);
}

int CContour::HitTestBezier(const CPointType& p, PointXYZ bez[4], double& tolerance, double&)
{
    return HitTestBezierAt(p, bez, tolerance, 0);
}

int CContour::HitTestBezierAt(const CPointType& p, const PointXYZ bez[4], double& tolerance,
                              int depth)
{
    // A point farther than the tolerance from the control box cannot be near the
    // curve, which lies inside it: this only spares work (and stops at NaN).
    double minX, minY, maxX, maxY;
    ControlBox(bez, minX, minY, maxX, maxY);
    const double margin = 2.0 * std::fabs(tolerance) + 1e-9;
    if (!(p.x >= minX - margin && p.x <= maxX + margin && p.y >= minY - margin &&
          p.y <= maxY + margin))
        return 0;
    if (IsFlat(bez) || depth >= kMaxSubdivisionDepth) {
        m_line.Set(bez[0], bez[3], 0);
        double d = tolerance;
        return m_line.HitTest(p, d);
    }
    PointXYZ left[4], right[4];
    SubdivideBezierAtMiddlePoint(bez, left, right);
    return (HitTestBezierAt(p, left, tolerance, depth + 1) ||
            HitTestBezierAt(p, right, tolerance, depth + 1))
               ? 1
               : 0;
}

int CContour::HitTestContour(const CPointType& p, double& tolerance, int from, int to,
                             int toGradePoints)
{
    const int n = Count();
    if (!HoldsContourPoints() || from < 0 || from >= n || to < 0 || to >= n)
        return 0;
    RefreshIfChanged();
    int s = from;
    int e = Next(s);
    for (;;) {
        m_pHitStart = GetP(s);
        m_pHitEnd = GetP(e);
        if (m_pHitStart && m_pHitEnd && HitTestSegment(*m_pHitStart, *m_pHitEnd, p, tolerance))
            break;
        if (e == to)
            return 0;
        s = e;
        e = Next(e);
    }
    if (toGradePoints) {
        // Without a grade point to widen to, the segment keeps its own ends.
        if (!m_pHitStart->IsGrade())
            if (CPointInfo* g = GetPrevGradePoint(m_pHitStart))
                m_pHitStart = g;
        if (!m_pHitEnd->IsGrade())
            if (CPointInfo* g = GetNextGradePoint(m_pHitEnd, 0))
                m_pHitEnd = g;
    }
    return 1;
}

CQRObject* CContour::FindGeometryByDist(const CPointType& p, double& distance, CGeometry* skip,
                                        unsigned int filter)
{
    if (HoldsContourPoints()) {
        CPointType* found = (filter & 0x8) ? FindAnyPointByDist(p, distance, skip)
                                           : FindGradePointByDist(p, distance, skip, filter & 1);
        if (found)
            return found;
        if (Count() > 0 && HitTestContour(p, distance, 0, 0, filter & 1))
            return this;
        return nullptr;
    }
    if (m_objectType == OBJ_CONTOUR_POINTGROUP)
        return FindAnyPointByDist(p, distance, skip);
    return nullptr;
}

CPointType* CContour::FindAnyPointByDist(const CPointType& p, double& distance, CGeometry* skip)
{
    CPointType* best = nullptr;
    for (int i = 0; i < Count(); ++i) {
        CPointType* q = GetPoint(i);
        if (!q || q == skip)
            continue;
        const double d = q->DistToPoint(p);
        if (d < distance) {
            distance = d;
            best = q;
        }
    }
    return best;
}

CPointType* CContour::FindGradePointByDist(const CPointType& p, double& distance, CGeometry* skip,
                                           int notOff)
{
    if (!HoldsContourPoints())
        return nullptr;
    CPointInfo* best = nullptr;
    double bestSq = distance * distance;
    for (int i = 0; i < Count(); ++i) {
        CPointInfo* q = GetP(i);
        if (!q || q == skip || !q->GetGradePoint() || (notOff && q->GetGradeOff()))
            continue;
        const double d2 = q->DistToPointSq(p);
        if (d2 < bestSq) {
            bestSq = d2;
            best = q;
        }
    }
    if (best)
        distance = std::sqrt(bestSq);
    return best;
}

CPointType* CContour::FindPointByDistToLine(CLine* line, double& distance)
{
    if (!line)
        return nullptr;
    const bool points = HoldsContourPoints();
    if (!points && m_objectType != OBJ_CONTOUR_POINTGROUP)
        return nullptr;
    for (int i = 0; i < Count(); ++i) {
        CPointType* q = GetPoint(i);
        if (!q || (points && !q->IsGrade()))
            continue;
        if (line->HitTest(*q, distance))
            return q;
    }
    return nullptr;
}

int CContour::DistPtToCont(CPointInfo& p, double& d)
{
    for (int i = 0; i < Count(); ++i) {
        CPointType* q = GetPoint(i);
        if (q && q->DistToPointSq(p) < 2.0 * d)
            return 1;
    }
    return 0;
}

// ---- intersections ----

int CContour::IntersectLine(CLine* line, CPointType& out, int straightOnly)
{
    const int n = Count();
    if (!line || !m_pHitStart)
        return 0;
    int cur = IndexOf(m_pHitStart);
    if (cur < 0)
        return 0;
    RefreshIfChanged();
    const int end = IndexOf(m_pHitEnd);  // -1: once around
    CPointType crossing;
    for (int steps = 0; steps < n && cur != end; ++steps) {
        const int next = Next(cur);
        CPointType* a = GetPoint(cur);
        CPointType* b = GetPoint(next);
        if (a && b) {
            if (!straightOnly && IsCurveSegment(cur)) {
                PointXYZ bez[4];
                GetBezier(a, b, bez, nullptr);
                CDblRect limits(line->GetBasePoint(), line->GetEndPoint());
                limits.NormalizeRect();
                if (IntersectBezier(bez, line, crossing, limits)) {
                    out.x = crossing.x;
                    out.y = crossing.y;
                    return 1;
                }
            } else {
                m_line.SetType(LINE_UNDEFINED);
                m_line.SetBasePoint(*a);
                m_line.SetDirection(CPointType(b->x - a->x, b->y - a->y, b->z - a->z));
                m_line.GetLineType();
                m_line.SetInfinite(0);
                if (line->IntersectLine(m_line, crossing)) {
                    out.x = crossing.x;
                    out.y = crossing.y;
                    return 1;
                }
            }
        }
        cur = next;
    }
    return 0;
}

int CContour::IntersectLine(CLine* line, CContour* result)
{
    if (!line || !result || result == this || !HoldsContourPoints())
        return 0;
    const int n = Count();
    for (int k = 0; k < n; ++k) {
        m_pHitStart = GetP(k);
        m_pHitEnd = GetP(Next(k));
        CPointInfo crossing;
        if (!IntersectLine(line, crossing, 1))
            continue;
        if (auto* added = dynamic_cast<CPointInfo*>(result->AddPoint(&crossing)))
            added->SetSortKey(added->x);
    }
    return result->GetSize() > 0 ? 1 : 0;
}

int CContour::IntersectBezier(PointXYZ bez[4], CLine* line, CPointType& out, CDblRect& limits)
{
    return line ? IntersectBezierAt(bez, line, out, limits, 0) : 0;
}

int CContour::IntersectBezierAt(const PointXYZ bez[4], CLine* line, CPointType& out,
                                CDblRect& limits, int depth)
{
    double minX, minY, maxX, maxY;
    ControlBox(bez, minX, minY, maxX, maxY);
    const CDblRect box(minX, minY, maxX, maxY);
    if (!box.IntersectRect(limits))
        return 0;
    // A box wholly on one side of the line holds no crossing: this spares the halves
    // that cannot meet it.
    const CPointType& base = line->GetBasePoint();
    const CPointType& dir = line->GetDirection();
    auto side = [&](double x, double y) { return dir.x * (y - base.y) - dir.y * (x - base.x); };
    const double s1 = side(minX, minY), s2 = side(maxX, minY), s3 = side(minX, maxY), s4 = side(maxX, maxY);
    if ((s1 > 0 && s2 > 0 && s3 > 0 && s4 > 0) || (s1 < 0 && s2 < 0 && s3 < 0 && s4 < 0))
        return 0;
    if (!IsFlat(bez) && depth < kMaxSubdivisionDepth) {
        PointXYZ left[4], right[4];
        SubdivideBezierAtMiddlePoint(bez, left, right);
        return (IntersectBezierAt(left, line, out, limits, depth + 1) ||
                IntersectBezierAt(right, line, out, limits, depth + 1))
                   ? 1
                   : 0;
    }
    CLine chord{CPointType{bez[0]}, CPointType{bez[3]}, 1, 1};
    chord.SetInfinite(0);
    return chord.IntersectLine(*line, out);
}

// ---- lengths and sorting ----

double CContour::Length(int i)
{
    const int n = Count();
    if (i < 0 || i >= n)
        return 0.0;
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
    do {
        sum += Length(k);
        k = Next(k);
    } while (k != to && k != from);
    return sum;
}

int CContour::IndexesReversed(int a, int b) { return Length(b, a) < Length(a, b) ? 1 : 0; }

int CContour::GradePointsAdjacent(int a, int b)
{
    const int n = Count();
    if (a < 0 || a >= n || b < 0 || b >= n)
        return 0;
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
    CDblRect r(first->x, first->y, first->x, first->y);
    for (int i = 0; i < n; ++i)
        if (CPointType* p = GetPoint(i))
            r.ReSizeByPoint(p);
    CGradeArray* grade = first->GetGradeArray();
    CSizeList* list = grade ? grade->GetSizeList() : nullptr;
    if (list && list->GetVisible()) {
        for (int s = 0; s < list->GetSize(); ++s) {
            CSizeT* size = list->GetAt(s);
            if (!size || !size->GetVisible())
                continue;
            for (int i = 0; i < n; ++i)
                if (CPointType* p = GetPoint(i))
                    r.ReSizeByPoint(p->Abs(size));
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
    RotateAbout(base, -chord.GetAngle());
}

void CContour::Bulge(int from, int to, double amount)
{
    const int n = Count();
    if (from < 0 || from >= n || to < 0 || to >= n || !GetPoint(from))
        return;
    const double y0 = GetPoint(from)->y;
    double h = 0.0;
    for (int i = Next(from); i != to && i != from; i = Next(i))
        if (CPointType* p = GetPoint(i))
            h = std::max(h, std::fabs(p->y - y0));
    // All points on the chord: there is no height to scale.
    if (!(h > 0.0))
        return;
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
    const double l = std::fabs(GetPoint(to)->x - ax);
    if (l < kCoincidence)
        return;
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
