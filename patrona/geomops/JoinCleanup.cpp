// Clean-up of the ring the join tool makes from two outlines: near-duplicate neighbours
// merged, vertices that touch other segments given a twin there, doubled-back stretches
// and spikes cut out, and pinched loops cut off and kept as closed internal contours.

#include "patrona/geomops/JoinCleanup.h"

#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "patrona/internals/InternalContour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"

namespace {

// Removal without a redraw; notches move to a neighbour.
void Remove(Celement& piece, CContourPoint* point) { piece.RemovePoint(point, 1, 0, 0, 1); }

// The trapezoid sum of a closed polygon at the base size.
double TrapezoidSum(const std::vector<CContourPoint*>& list)
{
    double sum = 0.0;
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        const CContourPoint* a = list[i];
        const CContourPoint* b = list[(i + 1) % n];
        sum += (b->GetX() - a->GetX()) * (b->GetY() + a->GetY());
    }
    return sum;
}

// A closed, clockwise internal contour of the piece built from the positions; the piece
// keeps the added element.
CspContour* AddLoopContour(Celement& piece, const std::vector<const CPointPosition*>& positions)
{
    CspContour loop(std::span<const CPointPosition* const>(positions), true, nullptr, 0, piece.GetLayer(),
                    "");
    if (!loop.IsClockwise())
        loop.AdjustAfterMirror();
    return dynamic_cast<CspContour*>(piece.AddSpecial(&loop, 0, 0, 0, 0));
}

void MergeNearNeighbours(Celement& piece, double t)
{
    for (int k = piece.GetPointCount() - 1; k >= 2 && piece.GetPointCount() > 3; --k) {
        const int n = piece.GetPointCount();
        if (k >= n)
            continue;
        CContourPoint* d = piece.GetPointAt(k);
        CContourPoint* e = piece.GetPointAt((k + 1) % n);
        if (BaseDistance(*d, *e) >= 2.0 * t)
            continue;
        if (d->IsGradePoint() && !e->IsGradePoint())
            e->SetGradePoint(1);
        if (!d->IsCurve() && e->IsCurve())
            e->SetCurve(0);
        Remove(piece, d);
        if (piece.GetPointCount() < 4)
            return;
    }
}

// Gives every vertex lying on a segment it does not belong to a twin there; the number of
// vertices that touch something. A segment whose box lies the tolerance or more away from
// the vertex cannot touch it: only the few near ones are measured.
int TwinTouchingVertices(Celement& piece, double t)
{
    int touching = 0;
    const int base = Design().BaseSizeIndex;
    std::vector<CBoundsBox> boxes;
    const auto measureSegments = [&] {
        boxes.clear();
        if (CContourPath* path = piece.GetSizePath(base))
            for (int m = 0; m < piece.GetPointCount(); ++m)
                boxes.push_back(path->SegmentBounds(m));
    };
    measureSegments();
    for (int k = 0; k < piece.GetPointCount(); ++k) {
        CContourPoint* p = piece.GetPointAt(k);
        const double x = p->GetX(), y = p->GetY();
        for (int m = 0; m < piece.GetPointCount(); ++m) {
            const int n = piece.GetPointCount();
            if (m == k || (m + 1) % n == k)
                continue;
            if (size_t(m) < boxes.size()) {
                const CBoundsBox& box = boxes[size_t(m)];
                if (x <= box.xmin - t || x >= box.xmax + t || y <= box.ymin - t || y >= box.ymax + t)
                    continue;
            }
            const CContourPoint* a = piece.GetPointAt(m);
            const CContourPoint* b = piece.GetPointAt((m + 1) % n);
            if (BaseDistance(*p, *a) < t || BaseDistance(*p, *b) < t) {
                ++touching;
                break;
            }
            CContourPath* path = piece.GetSizePath(base);
            if (!path)
                break;
            const Cpoint_type foot = path->ProjectOnSegment(m, x, y);
            if (std::hypot(foot.x - x, foot.y - y) < t) {
                piece.InsertPoint(*p, a, 0, 0);
                if (m < k)
                    ++k;
                ++touching;
                measureSegments();
                break;
            }
        }
    }
    return touching;
}

// Removes the points from `first` forwards up to `end` (excluded), keeping three.
void RemoveRun(Celement& piece, CContourPoint* first, const CContourPoint* end)
{
    CContourPoint* p = first;
    while (p && p != end && p->GetIndex() >= 0 && piece.GetPointCount() > 3) {
        CContourPoint* next = piece.GetNextPoint(p);
        Remove(piece, p);
        p = next;
    }
}

// One pair (k, m) of coinciding points: a doubled stretch or a spike cut out; true when
// points went.
bool CutDoubledStretch(Celement& piece, int k, int m, double t)
{
    const int n = piece.GetPointCount();
    auto near = [&](int a, int b) {
        a = CContourPath::Wrap(a, n);
        b = CContourPath::Wrap(b, n);
        return a != b && BaseDistance(*piece.GetPointAt(a), *piece.GetPointAt(b)) < t;
    };
    int l = 0;
    for (int s = 1; s < n - 2 && near(k + s, m - s); ++s)
        ++l;
    int mm = 0;
    for (int s = 1; s < n - 2 && near(k - s, m + s); ++s)
        ++mm;
    if (l + mm >= 2) {
        CContourPoint* first1 = piece.GetPointAt(CContourPath::Wrap(k - mm + 1, n));
        CContourPoint* end1 = piece.GetPointAt(CContourPath::Wrap(k + l, n));
        CContourPoint* first2 = piece.GetPointAt(CContourPath::Wrap(m - l + 1, n));
        CContourPoint* end2 = piece.GetPointAt(CContourPath::Wrap(m + mm, n));
        RemoveRun(piece, first1, end1);
        if (first2 != first1 && first2->GetIndex() >= 0 && end2->GetIndex() >= 0)
            RemoveRun(piece, first2, end2);
        return piece.GetPointCount() != n;
    }
    if (n <= 4)
        return false;
    if (m == (k + 2) % n) {
        CContourPoint* tip = piece.GetPointAt((k + 1) % n);
        CContourPoint* back = piece.GetPointAt(m);
        Remove(piece, tip);
        Remove(piece, back);
        return true;
    }
    if (m == CContourPath::Wrap(k - 2, n)) {
        CContourPoint* tip = piece.GetPointAt((m + 1) % n);
        CContourPoint* back = piece.GetPointAt(k);
        Remove(piece, tip);
        Remove(piece, back);
        return true;
    }
    return false;
}

void CutDoubledStretches(Celement& piece, double t)
{
    bool changed = true;
    while (changed && piece.GetPointCount() > 3) {
        changed = false;
        const int n = piece.GetPointCount();
        for (int k = 0; k < n && !changed; ++k)
            for (int m = k + 1; m < n && !changed; ++m)
                if (BaseDistance(*piece.GetPointAt(k), *piece.GetPointAt(m)) < t)
                    changed = CutDoubledStretch(piece, k, m, t);
    }
}

// The points from `from` towards `to` (excluded), forwards or backwards.
std::vector<CContourPoint*> Walk(const Celement& piece, CContourPoint* from, const CContourPoint* to,
                                 bool forward)
{
    std::vector<CContourPoint*> list;
    CContourPoint* p = from;
    const int n = piece.GetPointCount();
    while (p && p != to && static_cast<int>(list.size()) < n) {
        list.push_back(p);
        p = forward ? piece.GetNextPoint(p) : piece.GetPrevPoint(p);
    }
    return list;
}

// One pinch of the ring at G and J: the smaller lobe becomes an internal contour.
void CutPinch(Celement& piece, CContourPoint* g, CContourPoint* j, double t)
{
    int kind = 0;
    CContourPoint* l = piece.GetNextPoint(g);
    CContourPoint* m = piece.GetPrevPoint(j);
    if (BaseDistance(*l, *m) < t) {
        kind = 1;
    } else {
        l = piece.GetPrevPoint(g);
        m = piece.GetNextPoint(j);
        if (BaseDistance(*l, *m) < t) {
            kind = 2;
        } else {
            l = g;
            m = j;
        }
    }
    const std::vector<CContourPoint*> listN = Walk(piece, g, j, kind != 1);
    const std::vector<CContourPoint*> listO = Walk(piece, l, m, kind == 1);
    const std::vector<CContourPoint*>& chosen =
        std::fabs(TrapezoidSum(listO)) >= std::fabs(TrapezoidSum(listN)) ? listN : listO;
    if (chosen.empty())
        return;
    std::vector<const CPointPosition*> positions(chosen.begin(), chosen.end());
    if (CspContour* added = AddLoopContour(piece, positions))
        SplitInternalContourLoops(piece, *added, t);
    for (CContourPoint* p : chosen)
        Remove(piece, p);
}

// The first pair of the ring closer than t; false when none. Neighbours on the ring
// (a near-duplicate the first phase leaves at the start) pinch off no loop: taken as a
// pinch, one lobe would be the whole ring.
bool FindClosePair(const Ccont& contour, double t, int& k, int& m)
{
    const int n = contour.GetPointCount();
    for (k = 0; k < n; ++k)
        for (m = k + 2; m < n; ++m)
            if (!(k == 0 && m == n - 1) && BaseDistance(*contour.GetPointAt(k), *contour.GetPointAt(m)) < t)
                return true;
    return false;
}

void CutPinchedLoops(Celement& piece, double t)
{
    int k = 0, m = 0;
    while (piece.GetPointCount() > 4 && FindClosePair(piece, t, k, m)) {
        const int before = piece.GetPointCount();
        const int n = before;
        CContourPoint* g = piece.GetPointAt(k);
        CContourPoint* j = piece.GetPointAt(m);
        if ((k + 2) % n == m) {
            CContourPoint* tip = piece.GetNextPoint(g);
            Remove(piece, j);
            Remove(piece, tip);
        } else if ((m + 2) % n == k) {
            CContourPoint* tip = piece.GetNextPoint(j);
            Remove(piece, g);
            Remove(piece, tip);
        } else {
            CutPinch(piece, g, j, t);
        }
        if (piece.GetPointCount() == before)
            return;  // nothing more can go: the same pair would be found again
    }
}

}  // namespace

void CleanupJoinedContour(Celement& piece, double tolerance)
{
    if (piece.GetPointCount() < 4)
        return;
    MergeNearNeighbours(piece, tolerance);
    if (piece.GetPointCount() < 4)
        return;
    const int touching = TwinTouchingVertices(piece, tolerance);
    if (piece.GetPointCount() < 4 || touching == 0)
        return;
    CutDoubledStretches(piece, tolerance);
    CutPinchedLoops(piece, tolerance);
    piece.InvalidatePaths();
}

void SplitInternalContourLoops(Celement& piece, CspContour& contour, double tolerance)
{
    const int n = contour.GetPointCount();
    if (n == 0)
        return;
    bool anyGrade = false;
    for (int i = 0; i < n; ++i)
        anyGrade = anyGrade || contour.IsGradePoint(i);
    if (!anyGrade)
        contour.SetGradePoint(0, true);
    contour.GradeIntermediatePoints();
    if (n < 6)
        return;
    auto near = [&](int a, int b) {
        double ax = 0, ay = 0, bx = 0, by = 0;
        contour.GetPointBaseXY(CContourPath::Wrap(a, n), &ax, &ay);
        contour.GetPointBaseXY(CContourPath::Wrap(b, n), &bx, &by);
        return Distance(ax, ay, bx, by) < tolerance;
    };
    int q = 0, r = 0;
    bool found = false;
    for (q = 0; q < n && !found; ++q)
        for (r = q + 2; r < n && !found; ++r)
            // Neighbours on the ring (r = q + 1, or the closing pair) pinch nothing.
            found = !(q == 0 && r == n - 1) && near(q, r);
    if (!found)
        return;
    --q;
    --r;
    int kind = 0;
    if (near(q + 1, r - 1))
        kind = 1;
    else if (near(q - 1, r + 1))
        kind = 2;
    std::vector<const CPointPosition*> positions;
    for (int i = kind == 1 ? q + 1 : q; i < (kind == 1 ? r - 1 : r); ++i)
        positions.push_back(contour.GetPointAt(i));
    if (positions.size() >= 3)
        if (CspContour* added = AddLoopContour(piece, positions))
            SplitInternalContourLoops(piece, *added, tolerance);
    if (kind == 2)
        contour.DeletePointRange(q, CContourPath::Wrap(r + 1, n));
    else
        contour.DeletePointRange(q + 1, r);
    // A refused range would find the same pinch again.
    if (contour.GetPointCount() != n)
        SplitInternalContourLoops(piece, contour, tolerance);
}
