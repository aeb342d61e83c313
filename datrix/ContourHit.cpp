// Hit tests, nearest-point searches and intersections of a contour with lines.

#include <algorithm>
#include <cmath>

#include "datrix/Contour.h"

namespace {

// A curve that never flattens (huge or non-finite coordinates) stops subdividing here,
// where a piece is 2^-40 of the curve, and its chord decides.
constexpr int kMaxSubdivisionDepth = 40;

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

int CContour::HitTestBezierAt(const CPointType& p, const PointXYZ bez[4], double& tolerance, int depth)
{
    // A point farther than the tolerance from the control box cannot be near the
    // curve, which lies inside it: this only spares work (and stops at NaN).
    double minX, minY, maxX, maxY;
    ControlBox(bez, minX, minY, maxX, maxY);
    const double margin = 2.0 * std::fabs(tolerance) + 1e-9;
    if (!(p.x >= minX - margin && p.x <= maxX + margin && p.y >= minY - margin && p.y <= maxY + margin))
        return 0;
    if (IsFlat(bez) || depth >= kMaxSubdivisionDepth) {
        m_line.Set(bez[0], bez[3], 0);
        double d = tolerance;
        return m_line.HitTest(p, d);
    }
    PointXYZ left[4], right[4];
    SubdivideBezierAtMiddlePoint(bez, left, right);
    return (HitTestBezierAt(p, left, tolerance, depth + 1) || HitTestBezierAt(p, right, tolerance, depth + 1))
               ? 1
               : 0;
}

int CContour::HitTestContour(const CPointType& p, double& tolerance, int from, int to, int toGradePoints)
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

CPointType* CContour::FindGradePointByDist(const CPointType& p, double& distance, CGeometry* skip, int notOff)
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
    // The hit ends are found by address: a stale one is never followed.
    const int from = FindSlot(m_pHitStart);
    if (!line || from < 0)
        return 0;
    return IntersectRange(line, out, straightOnly, from, FindSlot(m_pHitEnd));
}

int CContour::IntersectRange(CLine* line, CPointType& out, int straightOnly, int from, int end)
{
    RefreshIfChanged();
    const int n = Count();
    int cur = from;
    CPointType crossing;
    // end -1 (not a point of this contour): once around.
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
        if (!IntersectRange(line, crossing, 1, k, Next(k)))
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

int CContour::IntersectBezierAt(const PointXYZ bez[4], CLine* line, CPointType& out, CDblRect& limits,
                                int depth)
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
