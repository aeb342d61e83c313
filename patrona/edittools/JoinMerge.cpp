// The geometry of a join: the crossed edges, the alignment of the second piece on the
// first, and the merge of the two outlines with the span bookkeeping of attached objects.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "geomcore/shared/InterfacePoint.h"
#include "patrona/edittools/JoinTool.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/geomops/EqualSegmentUpkeep.h"
#include "patrona/geomops/JoinCleanup.h"
#include "patrona/grading/AttachedChains.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/GradedArray.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

Celement* PieceAt(int index) { return Design().PieceArray ? Design().PieceArray->GetAt(index) : nullptr; }

InterfacePoint At(const CContourPoint* p, int size)
{
    InterfacePoint r;
    p->GetXYAtSize(size, &r.x, &r.y);
    return r;
}

bool Coincide(const CContourPoint* p, const CContourPoint* q, int size, double tolerance)
{
    const InterfacePoint a = At(p, size), b = At(q, size);
    return Distance(a.x, a.y, b.x, b.y) <= tolerance;
}

// The turn and the shift that lay B's closing edge on A's at one size: B turns by `angle`
// about its last point, then moves by (dx, dy).
struct CJoinMotion {
    double angle = 0, cx = 0, cy = 0, dx = 0, dy = 0;
};

CJoinMotion MotionAtSize(const Celement& a, const Celement& b, int size)
{
    const InterfacePoint a1 = At(a.GetFirstPoint(), size), a2 = At(a.GetLastPoint(), size);
    const InterfacePoint b1 = At(b.GetFirstPoint(), size), b2 = At(b.GetLastPoint(), size);
    // B's last point as it stands once B's first point lies on A's last point.
    const double bx = b2.x + a2.x - b1.x, by = b2.y + a2.y - b1.y;
    CJoinMotion m;
    m.angle = AngleBetweenRays(a1.x, a1.y, a2.x, a2.y, bx, by);
    m.cx = b2.x, m.cy = b2.y;
    m.dx = a1.x - b2.x, m.dy = a1.y - b2.y;
    return m;
}

// A point of a merged outline goes: its objects to the next point, its equal-segment
// members with it.
void DeleteJoinPoint(Celement& piece, CContourPoint* point)
{
    MoveAttachedChain(piece, point, true);
    DropEqualSegmentsAtPoint(point->GetId());
    piece.RemovePoint(point, 1, 0, 0, 1);
}

void ClearSeam(CContourPoint* p)
{
    p->SetCornerType(0);
    p->SetSeamWidth(0.0);
    p->SetSeamOption(0);
    p->SetHasSecondSeamWidth(0);
    p->SetSecondSeamWidth(0.0);
}

// Neighbours nearer than twice the tolerance at the base size lose the first of the pair,
// the closing pair included.
void RemoveDuplicateJoinPoints(Celement& piece, double tolerance)
{
    const int base = Design().BaseSizeIndex;
    for (int i = piece.GetPointCount() - 1; i >= 0 && piece.GetPointCount() > 3; --i) {
        if (i >= piece.GetPointCount())
            continue;
        CContourPoint* p = piece.GetPointAt(i);
        const InterfacePoint a = At(p, base), b = At(piece.GetNextPoint(p), base);
        if (Distance(a.x, a.y, b.x, b.y) < 2 * tolerance)
            DeleteJoinPoint(piece, p);
    }
}

// A piece has one base line: the one the first piece brought keeps it, the appended
// piece's goes (a design file keeps only one, so a second would leave its grading behind).
void DropAppendedBaseLines(Celement& piece)
{
    const Cspecial_list* kept = piece.FindBaseLine();
    for (Cspecial_list* s = piece.GetFirstSpecial(); s;)
        s = s != kept && s->GetSpecialKind() == SpecialKindBaseLine ? piece.DeleteSpecial(s, 0)
                                                                    : s->GetNextSpecial();
}

// The span correction of one object in a run of `own` points starting at `start`, next to
// `other` points of the other run (see FixAttachedSpansAfterAppend).
void FixSpan(CAttachedObject& o, int d, int start, int own, int other, int last)
{
    int span = o.GetSpan();
    if (!o.IsDart() && own > 0 && std::abs(span) >= own) {
        span %= own;
        o.SetSpan(span);
    }
    const int end = d - start + span;
    if (end >= own)
        o.IncreaseSpan(other);
    else if (d + span == last)
        o.IncreaseSpan(1);
    else if (end < 0)
        o.IncreaseSpan(other);  // wraps backwards past the run's start into the other run
}

}  // namespace

CContourPoint* FindCrossedEdge(Celement& piece, double x1, double y1, double x2, double y2, double& ix,
                               double& iy)
{
    const int n = piece.GetPointCount();
    const int base = Design().BaseSizeIndex;
    for (int i = 0; i < n && n >= 2; ++i) {
        const InterfacePoint p = At(piece.GetPointAt(i), base), q = At(piece.GetPointAt((i + 1) % n), base);
        double x = 0, y = 0;
        if (!IntersectLines(p.x, p.y, q.x, q.y, x1, y1, x2, y2, &x, &y))
            continue;
        if (IsPointOnSegment(p.x, p.y, q.x, q.y, x, y) && IsPointOnSegment(x1, y1, x2, y2, x, y)) {
            ix = x, iy = y;
            return piece.GetPointAt(i);
        }
    }
    return nullptr;
}

void OrientJoinEdges(int first, int second, double x1, double y1, double x2, double y2)
{
    Celement* a = PieceAt(first);
    Celement* b = PieceAt(second);
    if (!a || !b)
        return;
    double ix = 0, iy = 0;
    CContourPoint* ea = FindCrossedEdge(*a, x1, y1, x2, y2, ix, iy);
    CContourPoint* eb = FindCrossedEdge(*b, x1, y1, x2, y2, ix, iy);
    if (!ea || !eb)
        return;
    a->SetFirstPoint(a->GetNextPoint(ea));
    b->SetFirstPoint(b->GetNextPoint(eb));
}

void AlignJoinPiece(int first, int second) { AlignJoinPieceAtSize(first, second, -1); }

void AlignJoinPieceAtSize(int first, int second, int size)
{
    Celement* a = PieceAt(first);
    Celement* b = PieceAt(second);
    if (!a || !b || a->GetPointCount() < 2 || b->GetPointCount() < 2)
        return;
    const CJoinMotion m = MotionAtSize(*a, *b, size < 0 ? Design().BaseSizeIndex : size);
    b->Rotate(m.angle, m.cx, m.cy, nullptr, nullptr, size, 1, 0);
    if (size < 0) {
        b->Move(m.dx, m.dy, 1);
        return;
    }
    const int sizes = Design().SizeCount;
    CGradedValueArray dx, dy, none;
    for (int s = 0; s < sizes; ++s) {
        dx.SetAt(s, s == size ? m.dx : 0.0);
        dy.SetAt(s, s == size ? m.dy : 0.0);
        none.SetAt(s, 0.0);
    }
    CGradedValueArray none2;
    for (int s = 0; s < Design().SecondSetSizeCount; ++s)
        none2.SetAt(s, 0.0);
    b->MovePerSize(dx, dy, none2, none2, 1, 1, 1);
}

void AlignJoinPiecePerSize(int first, int second)
{
    Celement* a = PieceAt(first);
    Celement* b = PieceAt(second);
    if (!a || !b || a->GetPointCount() < 2 || b->GetPointCount() < 2)
        return;
    // The second size set went with the base-size alignment already.
    CGradedValueArray angle, cx, cy, dx, dy, zero2;
    for (int s = 0; s < Design().SizeCount; ++s) {
        const CJoinMotion m = MotionAtSize(*a, *b, s);
        angle.SetAt(s, m.angle);
        cx.SetAt(s, m.cx);
        cy.SetAt(s, m.cy);
        dx.SetAt(s, m.dx);
        dy.SetAt(s, m.dy);
    }
    for (int s = 0; s < Design().SecondSetSizeCount; ++s)
        zero2.SetAt(s, 0.0);
    b->RotatePerSize(angle, zero2, cx, cy, zero2, zero2, 1, 1, 1);
    b->MovePerSize(dx, dy, zero2, zero2, 1, 1, 1);
    b->InvalidatePaths();
    ReplacePieceNotches(*b, 1, 0);
}

void MoveAttachedChain(Celement& piece, CContourPoint* point, bool forward)
{
    if (!point || !point->GetFirstAttached() || piece.GetPointCount() < 2)
        return;
    CContourPoint* target = forward ? piece.GetNextPoint(point) : piece.GetPrevPoint(point);
    // The anchor steps one point on, the other end stays: a span running the way the
    // anchor goes gets shorter (gone at 0), one running the other way longer. Darts keep
    // the plain rule (shorter going forwards, longer going backwards).
    for (CAttachedObject* o = point->GetFirstAttached(); o;) {
        CAttachedObject* next = o->GetNextAttached();
        const bool shorter = o->IsDart() ? forward : (o->GetSpan() > 0) == forward;
        if (!shorter) {
            o->IncreaseSpan(1);
        } else if (!o->DecreaseSpan(1)) {
            if (point->GetFirstAttached() == o)
                point->SetFirstAttached(next);
            o->Unlink();
            delete o;
        }
        o = next;
    }
    CAttachedObject* moved = point->GetFirstAttached();
    point->SetFirstAttached(nullptr);
    if (!moved)
        return;
    CAttachedObject* tail = target->GetFirstAttached();
    if (!tail) {
        target->SetFirstAttached(moved);
        return;
    }
    while (tail->GetNextAttached())
        tail = tail->GetNextAttached();
    for (CAttachedObject* o = moved; o;) {
        CAttachedObject* next = o->GetNextAttached();
        o->InsertAfter(tail);
        tail = o;
        o = next;
    }
}

void FixAttachedSpansAfterAppend(Celement& piece, CContourPoint* junction)
{
    if (!junction)
        return;
    const int n = piece.GetPointCount();
    const int c = junction->GetIndex() + 1;
    const int m = n - c;
    for (int d = 0; d < n; ++d) {
        const bool own = d < c;
        for (CAttachedObject* o = piece.GetPointAt(d)->GetFirstAttached(); o; o = o->GetNextAttached()) {
            if (own)
                FixSpan(*o, d, 0, c, m, c - 1);
            else
                FixSpan(*o, d, c, m, c, n - 1);
        }
    }
}

int MergePieces(int first, int second)
{
    CPieceArray* array = Design().PieceArray.get();
    const int count = array ? array->GetSize() : 0;
    if (first < 0 || second < 0 || first >= count || second >= count || first == second)
        return std::min(std::abs(first), std::max(0, count - 1));
    Celement* a = PieceAt(first);
    Celement* b = PieceAt(second);
    if (a->GetPointCount() < 2 || b->GetPointCount() < 2)
        return first;
    const double t = CurrentTolerance();
    // Size 0 decides which pair of ends B is laid on.
    {
        const InterfacePoint a1 = At(a->GetFirstPoint(), 0), a2 = At(a->GetLastPoint(), 0);
        const InterfacePoint b1 = At(b->GetFirstPoint(), 0), b2 = At(b->GetLastPoint(), 0);
        const double d1 = std::hypot(a1.x - b2.x, a1.y - b2.y), d2 = std::hypot(a2.x - b1.x, a2.y - b1.y);
        if (d1 < d2)
            b->Move(a1.x - b2.x, a1.y - b2.y, 1);
        else
            b->Move(a2.x - b1.x, a2.y - b1.y, 1);
    }
    a->GetLastPoint()->DeleteNotches();
    b->GetLastPoint()->DeleteNotches();

    // The shared run, walked from both joints of the two closing edges.
    const int na = a->GetPointCount(), nb = b->GetPointCount();
    int ia = 0, ib = nb - 1;
    while (ia + 1 < na - 1 && ib - 1 > 0 && Coincide(a->GetPointAt(ia + 1), b->GetPointAt(ib - 1), 0, t))
        ++ia, --ib;
    int ja = na - 1, jb = 0;
    while (ja - 1 > ia && jb + 1 < ib && Coincide(a->GetPointAt(ja - 1), b->GetPointAt(jb + 1), 0, t))
        --ja, ++jb;
    const int shared = (ia - ja + na) % na;
    for (int k = 0; k < shared; ++k) {
        ClearSeam(a->GetPointAt((ja + k) % na));
        ClearSeam(b->GetPointAt((ib + k) % nb));
    }

    CUndoManager* undo = GetUndoManager();
    if (undo) {
        undo->SaveEqualSegments();
        undo->SaveEqualPoints();
    }
    DropEqualSegmentsAtPoint(a->GetLastPoint()->GetId());
    DropEqualSegmentsAtPoint(b->GetLastPoint()->GetId());
    if (undo)
        undo->SavePiece(first, 0);

    std::vector<CContourPoint*> goneA, goneB;
    for (int k = na - 1; k > ja; --k)
        goneA.push_back(a->GetPointAt(k));
    for (int k = 0; k < ia; ++k)
        goneA.push_back(a->GetPointAt(k));
    for (int k = nb - 1; k > ib; --k)
        goneB.push_back(b->GetPointAt(k));
    for (int k = 0; k < jb; ++k)
        goneB.push_back(b->GetPointAt(k));
    for (CContourPoint* p : goneA)
        DeleteJoinPoint(*a, p);
    for (CContourPoint* p : goneB)
        DeleteJoinPoint(*b, p);

    CContourPoint* junction = a->GetLastPoint();
    a->AppendPiece(*b, nullptr);
    DropAppendedBaseLines(*a);
    a->InvalidatePaths();
    ReplacePieceIdInEqualSegments(b->GetId(), a->GetId());
    FixAttachedSpansAfterAppend(*a, junction);

    // The two joints: a point that landed on its neighbour goes.
    CContourPoint* head = a->GetFirstPoint();
    CContourPoint* tail = a->GetLastPoint();
    CContourPoint* afterJunction = a->GetNextPoint(junction);
    const int base = Design().BaseSizeIndex;
    if (head != tail && head != junction && head != afterJunction && tail != junction &&
        tail != afterJunction && junction != afterJunction) {
        if (Coincide(tail, head, base, t))
            DeleteJoinPoint(*a, tail);
        if (Coincide(junction, afterJunction, base, t))
            DeleteJoinPoint(*a, junction);
    }
    RemoveDuplicateJoinPoints(*a, t);
    CleanupJoinedContour(*a, t);
    a->InvalidatePaths();

    if (FindPieceGroupHead(first) == FindPieceGroupHead(second))
        return first;
    const int headB = FindPieceGroupHead(second);
    const int quantity = b->GetQuantity();
    DissolvePieceGroup(headB);
    if (quantity != 0) {
        const int index = array->IndexOfExact(b);
        if (index >= 0) {
            if (undo)
                undo->SavePiece(index, 1, b);
            delete array->RemoveAt(index);
        }
    }
    NoteDesignChanged(kDesignPiecesChanged);
    UpdateEqualSegments(1);
    ValidateEqualPoints(0);
    return array->IndexOfExact(a);
}
