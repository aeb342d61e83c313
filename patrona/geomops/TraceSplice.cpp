// The traced stretch splice: crossings of the piece with the traced contour, the two
// round the clicked point, and the exchange of the stretch between them.

#include "patrona/geomops/TraceSplice.h"

#include <cmath>
#include <memory>
#include <vector>

#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

// A crossing of the piece's path with the traced contour's, with the contour points that
// start the two segments it lies on.
struct CTraceCrossing {
    double x = 0.0;
    double y = 0.0;
    int pieceSegment = 0;
    int otherSegment = 0;
    CContourPoint* piecePoint = nullptr;
    CContourPoint* otherPoint = nullptr;
};

// The chain as crossings linked to their contour points, each crossing that coincides
// with an earlier one dropped.
std::vector<CTraceCrossing> LinkCrossings(CPathIntersection* chain, Celement& piece, Ccont& other)
{
    std::vector<CTraceCrossing> out;
    const double tolerance = Design().Tolerance;
    const int n = piece.GetPointCount();
    const int b = other.GetPointCount();
    for (CPathIntersection* c = chain; c; c = c->Next()) {
        bool repeated = false;
        for (const CTraceCrossing& e : out)
            repeated = repeated || std::hypot(e.x - c->GetX(), e.y - c->GetY()) <= tolerance;
        if (repeated)
            continue;
        CTraceCrossing e;
        e.x = c->GetX();
        e.y = c->GetY();
        e.pieceSegment = CContourPath::Wrap(c->GetOtherIndex(), n);
        e.otherSegment = CContourPath::Wrap(c->GetSegmentIndex(), b);
        e.piecePoint = piece.GetPointAt(e.pieceSegment);
        e.otherPoint = other.GetPointAt(e.otherSegment);
        out.push_back(e);
    }
    return out;
}

// The crossed segments round the clicked point c: t the last ending at or before it,
// w the first starting at or after it; the earlier crossing wins ties.
void FindCrossingsAround(const std::vector<CTraceCrossing>& crossings, int c, int b, int& t, int& w)
{
    int bestBack = b + 1, bestForward = b + 1;
    for (const CTraceCrossing& e : crossings) {
        const int back = (c + b - e.otherSegment - 1) % b;
        const int forward = (e.otherSegment - c + b) % b;
        if (back < bestBack) {
            bestBack = back;
            t = e.otherSegment;
        }
        if (forward < bestForward) {
            bestForward = forward;
            w = e.otherSegment;
        }
    }
}

// The crossings A (on segment t) and B (on segment w) that bound the traced stretch.
void ChooseEnds(const std::vector<CTraceCrossing>& crossings, CContourPath& otherPath, Ccont& other, int t,
                int w, const CContourPoint* clicked, const CTraceCrossing*& a, const CTraceCrossing*& b)
{
    const int n = other.GetPointCount();
    auto project = [&](const CTraceCrossing& e, int segment) {
        return otherPath.ProjectOnSegment(segment, e.x, e.y);
    };
    a = b = nullptr;
    // Crossings on one segment of a closed contour only: the stretch round the clicked point
    // (a point of the contour, so never inside that segment) runs from one of them once
    // round the contour to the other, as between two segments.
    if (t != w || other.IsClosed()) {
        double bestA = 0.0, bestB = 0.0;
        for (const CTraceCrossing& e : crossings) {
            if (e.otherSegment == t) {
                const double d = Distance(project(e, t), BasePosition(*other.GetPointAt((t + 1) % n)));
                if (!a || d < bestA) {
                    a = &e;
                    bestA = d;
                }
            }
            if (e.otherSegment == w) {
                const double d = Distance(project(e, w), BasePosition(*other.GetPointAt(w)));
                if (!b || d < bestB) {
                    b = &e;
                    bestB = d;
                }
            }
        }
        return;
    }
    const double tolerance = Design().Tolerance;
    const double qx = clicked->GetX(), qy = clicked->GetY();
    for (const CTraceCrossing& e : crossings) {
        if (e.otherSegment != t)
            continue;
        if (!a) {
            a = b = &e;
            continue;
        }
        const Cpoint_type f = project(e, t);
        if (IsPointOnSegment(a->x, a->y, f.x, f.y, qx, qy, tolerance))
            a = &e;
        else if (IsPointOnSegment(qx, qy, f.x, f.y, b->x, b->y, tolerance))
            b = &e;
    }
}

// A corner grade point of the piece at (x, y) after `after`, or the point already there.
CContourPoint* PointAtCrossing(Celement& piece, CContourPoint* after, double x, double y)
{
    const double tolerance = Design().Tolerance;
    CContourPoint* next = piece.GetNextPoint(after);
    CContourPoint* point = nullptr;
    if (std::hypot(after->GetX() - x, after->GetY() - y) <= tolerance)
        point = after;
    else if (next && std::hypot(next->GetX() - x, next->GetY() - y) <= tolerance)
        point = next;
    else
        point = InsertPiecePoint(piece, after, x, y);
    if (point) {
        point->SetCurve(0);
        point->SetGradePoint(1);
    }
    return point;
}

// A copy of the source after `after` that keeps the trace mark; the clicked point moves
// to its copy.
CContourPoint* CopyInto(Celement& piece, CContourPoint* source, CContourPoint* after, CContourPoint*& clicked)
{
    CContourPoint* copy = piece.InsertPoint(*source, after, 0, 0);
    copy->SetTraceMark(source->GetTraceMark());
    if (source == clicked)
        clicked = copy;
    return copy;
}

}  // namespace

bool IsIndexBetween(int k, int u, int p, int n)
{
    if (k >= u)
        u += n;
    return p < k ? u >= p + n : u >= p;
}

bool IsPointBetween(const Ccont& contour, const CContourPoint* k, const CContourPoint* u,
                    const CContourPoint* p)
{
    if (!k || !u || !p)
        return false;
    return IsIndexBetween(k->GetIndex(), u->GetIndex(), p->GetIndex(), contour.GetPointCount());
}

void SpliceTracedStretch(Celement& piece, CContourPoint* reference, Ccont& other, CContourPoint*& clicked)
{
    const int b = other.GetPointCount();
    if (piece.GetPointCount() < 2 || b < 2 || !clicked || clicked->GetIndex() < 0)
        return;
    const int base = Design().BaseSizeIndex;
    CContourPath piecePath(&piece, piece.GetFirstPoint(), piece.GetFirstPoint(), base);
    CContourPath otherPath(&other, other.GetFirstPoint(),
                           other.IsClosed() ? other.GetFirstPoint() : other.GetLastPoint(), base);
    CPathIntersection* chain = piecePath.Intersect(otherPath);
    const std::vector<CTraceCrossing> crossings = LinkCrossings(chain, piece, other);
    if (chain)
        chain->DeleteChain();
    if (crossings.empty())
        return;
    int t = 0, w = 0;
    FindCrossingsAround(crossings, clicked->GetIndex(), b, t, w);
    const CTraceCrossing* a = nullptr;
    const CTraceCrossing* e = nullptr;
    ChooseEnds(crossings, otherPath, other, t, w, clicked, a, e);
    // Both ends at one place would leave the range test true for every point: the whole
    // piece would go. Refused.
    if (!a || !e || std::hypot(a->x - e->x, a->y - e->y) <= Design().Tolerance)
        return;
    CContourPoint* k = PointAtCrossing(piece, a->piecePoint, a->x, a->y);
    double distance = 0.0;
    CContourPoint* afterU = piece.NearestContourPoint(e->x, e->y, distance, nullptr, 0);
    CContourPoint* u = afterU ? PointAtCrossing(piece, afterU, e->x, e->y) : nullptr;
    if (!k || !u || k == u)
        return;
    const CContourPoint* stop = other.GetPointAt(t);
    const bool copies = t != w || other.IsClosed();
    if (IsPointBetween(piece, k, u, reference)) {
        for (CContourPoint* p = piece.GetPrevPoint(k); p && p != u; p = piece.GetPrevPoint(k))
            piece.RemovePoint(p, 0, 0, 0, 1);
        CContourPoint* last = u;
        if (copies) {
            CContourPoint* src = other.GetPointAt(w);
            do {
                last = CopyInto(piece, src, last, clicked);
                src = other.GetPrevPoint(src);
            } while (src && src != stop);
        }
    } else {
        for (CContourPoint* p = piece.GetNextPoint(k); p && p != u; p = piece.GetNextPoint(k))
            piece.RemovePoint(p, 0, 0, 0, 1);
        CContourPoint* last = k;
        const CContourPoint* end = other.GetPointAt(w);
        if (copies)
            for (CContourPoint* src = other.GetNextPoint(stop);; src = other.GetNextPoint(src)) {
                last = CopyInto(piece, src, last, clicked);
                if (src == end)
                    break;
            }
    }
    piece.InvalidatePaths();
}
