// Sewing a two-segment stitch: respacing both segments to a common spacing, or
// thinning the denser one until both carry as many points.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/Stitch.h"

namespace {

constexpr int kSpacingReal = 11;  // the drape parameter that gives the stitch spacing
constexpr double kDenser = 0.8;
constexpr double kSparser = 1.2;

double Spacing(CContour* c)
{
    auto* piece = dynamic_cast<CElement*>(c->GetBag0Ptr());
    return piece ? piece->GetSimParams().GetReal(kSpacingReal) : CSimParams().GetReal(kSpacingReal);
}

// A point that ends a segment of its contour stays: segments keep their ends.
bool IsSegmentEnd(CContour* c, CPointType* p)
{
    CSegArr& segs = c->GetSegArr();
    for (int k = 0; k < segs.GetSize(); ++k)
        if (CSegment* s = segs.GetAt(k); s && (s->GetStart() == p || s->GetEnd() == p))
            return true;
    return false;
}

// Removes p from c unless it must stay; true when removed.
bool RemoveOne(CContour* c, CPointType* p, std::initializer_list<CPointType*> keep)
{
    for (CPointType* k : keep)
        if (k == p)
            return false;
    const int i = c->IndexOf(p);
    if (i < 0 || IsSegmentEnd(c, p))
        return false;
    c->RemovePoints(i, i);
    return true;
}

// Removes the points from p up to the point before end.
void RemoveUpTo(CContour* c, CPointType* p, CPointType* end, std::initializer_list<CPointType*> keep)
{
    std::vector<CPointType*> gone;
    for (CPointType* q = p; q && q != end && static_cast<int>(gone.size()) < c->GetSize();
         q = c->GetNextPoint(q))
        gone.push_back(q);
    for (CPointType* q : gone)
        RemoveOne(c, q, keep);
}

// Points from start forward to end, the contour's count added when it wraps.
int Span(CContour* c, CPointType* start, CPointType* end)
{
    int n = c->IndexOf(end) - c->IndexOf(start);
    return n < 0 ? n + c->GetSize() : n;
}

bool Usable(CSegment* s)
{
    return s && s->GetContour() && s->GetStart() && s->GetEnd() &&
           s->GetContour()->IndexOf(s->GetStart()) >= 0 && s->GetContour()->IndexOf(s->GetEnd()) >= 0;
}

}  // namespace

bool CStitch::SewablePair(CSegment*& a, CSegment*& b) const
{
    if (GetSize() != 2 || m_listIsIds)
        return false;
    a = GetAt(0);
    b = GetAt(1);
    return Usable(a) && Usable(b);
}

int CStitch::RearrangePoints()
{
    CSegment *A = nullptr, *B = nullptr;
    if (!SewablePair(A, B))
        return 0;
    CContour* ca = A->GetContour();
    CContour* cb = B->GetContour();
    if (ca->GetType() == OBJ_CONTOUR_POINTGROUP || cb->GetType() == OBJ_CONTOUR_POINTGROUP)
        return 0;
    const double la = ca->Length(ca->IndexOf(A->GetStart()), ca->IndexOf(A->GetEnd()));
    const double lb = cb->Length(cb->IndexOf(B->GetStart()), cb->IndexOf(B->GetEnd()));
    const double s = std::min(Spacing(ca), Spacing(cb));
    if (!(s > 0.0))
        return 0;  // no spacing to step by
    const int n = static_cast<int>(std::max(la, lb) / s);
    ca->RearrangePoints(n, A->GetStart(), A->GetEnd(), 2.5);
    cb->RearrangePoints(n, B->GetStart(), B->GetEnd(), 2.5);
    return 1;
}

int CStitch::SewStitch()
{
    CSegment *A = nullptr, *B = nullptr;
    if (!SewablePair(A, B))
        return 0;
    CContour* ca = A->GetContour();
    CContour* cb = B->GetContour();
    CPointType* endA = A->GetEnd();
    CPointType* endB = B->GetEnd();
    const double cA = (*endA - *A->GetStart()).Norm();
    const double cB = (*B->GetStart() - *endB).Norm();
    int nA = Span(ca, A->GetStart(), endA);
    int nB = Span(cb, B->GetStart(), endB);
    if (nA == nB)
        return 0;
    CPointType* qA = A->GetStart();
    CPointType* qB = B->GetStart();
    CPointType* pA = ca->GetNextPoint(qA);
    CPointType* pB = cb->GetNextPoint(qB);
    // Every round removes a point or moves both walks on.
    for (int guard = 2 * (ca->GetSize() + cb->GetSize()) + 4; guard > 0 && pA && pB; --guard) {
        if (pA == endA) {
            if (pB != endB)
                RemoveUpTo(cb, pB, endB, {endA, qA, endB, qB});
            break;
        }
        if (pB == endB) {
            RemoveUpTo(ca, pA, endA, {endA, qA, endB, qB});
            break;
        }
        const double tA = (*pA - *qA).Norm() / cA;
        const double tB = (*pB - *qB).Norm() / cB;
        const double r = std::fabs(tB / tA);
        bool removed = false;
        if (r < kDenser && nA > nB) {
            CPointType* next = ca->GetNextPoint(pA);
            if (RemoveOne(ca, pA, {next, qA, endA, pB, qB, endB})) {
                pA = next;
                --nA;
                removed = true;
            }
        } else if (r > kSparser && nB > nA) {
            CPointType* next = cb->GetNextPoint(pB);
            if (RemoveOne(cb, pB, {next, qB, endB, pA, qA, endA})) {
                pB = next;
                --nB;
                removed = true;
            }
        }
        if (nA == nB)
            break;
        if (!removed) {
            qA = pA;
            qB = pB;
            pA = ca->GetNextPoint(pA);
            pB = cb->GetNextPoint(pB);
        }
    }
    return 1;
}
