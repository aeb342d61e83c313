/*
 * Builds one half of a piece whose outline mirrors onto itself. The mirror line comes from two
 * equal-segment members that run between the same two points in opposite directions, and the half
 * is the run of outline points from one to the other. Mode 2 first requires a mirror twin for the
 * internal elements it checks, then removes one of each pair from the half. Geometry is compared
 * at the base size only, within the design tolerance.
 */
#include "patrona/geomops/HalfPiece.h"

#include <cmath>
#include <memory>
#include <vector>

#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

CContourPoint* PointWithId(const Celement& piece, int id)
{
    for (int i = 0; i < piece.GetPointCount(); ++i)
        if (piece.GetPointAt(i)->GetId() == id)
            return piece.GetPointAt(i);
    return nullptr;
}

// A member on the piece's outline (not on one of its internal contours) that is not
// excluded (an excluded member holds the piece's id negated).
bool OnOutline(const CEqualSegment& m, const Celement& piece)
{
    return m.PieceId > 0 && m.PieceId == piece.GetId() && m.ContourId == 0;
}

// The two points must be distinct for the line to have a direction; HalvePieceBetween rejects
// closer ones before it builds this.
struct MirrorLine {
    double x1, y1, x2, y2;
    Cpoint_type Mirror(const Cpoint_type& p) const
    {
        Cpoint_type q;
        MirrorPointOverLine(x1, y1, x2, y2, p.x, p.y, &q.x, &q.y);
        return q;
    }
};

Cpoint_type BasePosition(const Cspecial_list& e)
{
    Cpoint_type p;
    e.GetPointPosition(p, Design().BaseSizeIndex, 0);
    return p;
}

bool Near(const Cpoint_type& a, const Cpoint_type& b)
{
    return std::hypot(a.x - b.x, a.y - b.y) <= Design().Tolerance;
}

// Whether b is the mirror image of a across the line: same class and code, and the shape
// of that class mirrored within the tolerance.
bool IsMirrorTwin(const Cspecial_list& a, const Cspecial_list& b, const MirrorLine& line)
{
    // An element is not its own twin, so one lying on the mirror line needs a second, matching
    // element there.
    if (&a == &b || a.GetSpecialKind() != b.GetSpecialKind() || a.GetCode() != b.GetCode())
        return false;
    const double tol = Design().Tolerance;
    const int base = Design().BaseSizeIndex;
    switch (a.GetSpecialKind()) {
    case SpecialKindContour: {
        const auto& ca = static_cast<const CspContour&>(a);
        const auto& cb = static_cast<const CspContour&>(b);
        if (ca.GetPointCount() != cb.GetPointCount())
            return false;
        // Points are paired by equal index, so a mirrored contour counts only if it starts at the
        // matching point and runs the same way round.
        for (int j = 0; j < ca.GetPointCount(); ++j) {
            const CContourPoint* pa = ca.GetPointAt(j);
            const CContourPoint* pb = cb.GetPointAt(j);
            if (pa->IsCurvePoint() != pb->IsCurvePoint() || pa->IsGradePoint() != pb->IsGradePoint())
                return false;
            if (!Near(line.Mirror(ca.GetPointAtSize(j, base)), cb.GetPointAtSize(j, base)))
                return false;
        }
        return true;
    }
    // With a line through (0, 0) and (0, 100), a button at (30, 40) is matched by one of the same
    // size at (-30, 40).
    case SpecialKindButton:
        return std::fabs(static_cast<const CspButton&>(a).GetSize() -
                         static_cast<const CspButton&>(b).GetSize()) <= tol &&
               Near(line.Mirror(BasePosition(a)), BasePosition(b));
    case SpecialKindCircle:
        return std::fabs(static_cast<const CspCircle&>(a).GetRadius() -
                         static_cast<const CspCircle&>(b).GetRadius()) <= tol &&
               Near(line.Mirror(BasePosition(a)), BasePosition(b));
    default: return false;  // lines, texts and arcs have no twin
    }
}

// These kinds neither need a twin in mode 2 nor lose one: the half keeps them all.
bool ExemptFromTwins(const Cspecial_list& e)
{
    const int kind = e.GetSpecialKind();
    return kind == SpecialKindBaseLine || kind == SpecialKindFixedDim || kind == SpecialKindBlockDim;
}

const Cspecial_list* FindTwin(const Cspecial_list& e, Cspecial_list* chain, const MirrorLine& line)
{
    for (Cspecial_list* o = chain; o; o = o->GetNextSpecial())
        if (IsMirrorTwin(e, *o, line))
            return o;
    return nullptr;
}

}  // namespace

bool FindMirrorLink(const Celement& piece, CContourPoint*& r, CContourPoint*& s)
{
    for (CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next)
        for (CEqualSegment* m1 = set->Members; m1; m1 = m1->Next)
            for (CEqualSegment* m2 = m1->Next; m2; m2 = m2->Next) {
                if (!OnOutline(*m1, piece) || !OnOutline(*m2, piece))
                    continue;
                // A member from point 7 to point 12 pairs with one from 12 to 7; the member
                // earlier in the set then gives R = 7 and S = 12.
                if (m1->StartPointId != m2->EndPointId || m1->EndPointId != m2->StartPointId)
                    continue;
                // The pair must differ in both flags; a difference in just one is not a mirror
                // link.
                if (m1->Mirrored == m2->Mirrored || m1->Reversed == m2->Reversed)
                    continue;
                r = PointWithId(piece, m1->StartPointId);
                s = PointWithId(piece, m1->EndPointId);
                // The first matching pair decides. On false, r or s may already have been
                // overwritten, so callers must test the result first.
                return r && s;
            }
    return false;
}

Celement* HalveSymmetricPiece(Celement& piece, int mode)
{
    const Celement* cutLine = piece.GetSeamPiece();
    if (mode <= 0 || (cutLine && cutLine->IsSeamPiece()))
        return nullptr;
    CContourPoint* r = nullptr;
    CContourPoint* s = nullptr;
    if (!FindMirrorLink(piece, r, s))
        return nullptr;
    return HalvePieceBetween(piece, r->GetIndex(), s->GetIndex(), mode);
}

Celement* HalvePieceBetween(Celement& piece, int rIndex, int sIndex, int mode)
{
    CContourPoint* r = piece.GetPointAt(rIndex);
    CContourPoint* s = piece.GetPointAt(sIndex);
    if (mode <= 0 || !r || !s || rIndex == sIndex)
        return nullptr;
    const int base = Design().BaseSizeIndex;
    double rx = 0, ry = 0, sx = 0, sy = 0;
    r->GetXYAtSize(base, &rx, &ry);
    s->GetXYAtSize(base, &sx, &sy);
    if (std::hypot(sx - rx, sy - ry) < Design().Tolerance)
        return nullptr;
    const MirrorLine line{rx, ry, sx, sy};
    // Checked on the source piece before anything is built. Each search starts at the head of the
    // chain, so a twin is found whether it comes before or after its partner. One unmatched
    // element refuses the whole half.
    if (mode == 2)
        for (Cspecial_list* e = piece.GetFirstSpecial(); e; e = e->GetNextSpecial())
            if (!ExemptFromTwins(*e) && !FindTwin(*e, piece.GetFirstSpecial(), line))
                return nullptr;

    auto half = std::make_unique<Celement>();
    // The copied points end at S, so closing the outline adds the edge from S back to R, along the
    // mirror line.
    half->SetClosed(1);
    const int n = piece.GetPointCount();
    // The index wraps past the last point: with 6 points, R at 4 and S at 1, the copies are 4, 5,
    // 0, 1. Swapping R and S gives the other half. The count k bounds the walk to one round.
    for (int i = r->GetIndex(), k = 0; k < n; i = (i + 1) % n, ++k) {
        half->AppendPointCopy(*piece.GetPointAt(i), 0);
        if (piece.GetPointAt(i) == s)
            break;
    }
    if (piece.GetFirstSpecial())
        half->AddSpecial(piece.GetFirstSpecial(), 0, 0, 0, 0);
    if (mode == 2) {
        std::vector<Cspecial_list*> gone;
        for (Cspecial_list* e = half->GetFirstSpecial(); e; e = e->GetNextSpecial()) {
            bool dropped = false;
            for (Cspecial_list* g : gone)
                dropped = dropped || g == e;
            if (dropped || ExemptFromTwins(*e))
                continue;
            // Searching only forward keeps the earlier element of a pair, whichever side of the
            // line it lies on.
            for (Cspecial_list* o = e->GetNextSpecial(); o; o = o->GetNextSpecial())
                if (IsMirrorTwin(*e, *o, line)) {
                    gone.push_back(o);
                    break;
                }
        }
        // Deletion waits until the walk above is over, because that walk still follows the links
        // of elements already marked.
        for (Cspecial_list* g : gone)
            half->DeleteSpecial(g, 0);
    }
    return half.release();
}
