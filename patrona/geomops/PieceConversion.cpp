/*
 * Moves a piece's equal-segment members and layer sections between a piece outline and an internal
 * contour, and judges whether a contour's points could serve as a piece outline. The two move
 * functions walk the global list of equal-segment sets and change matching members in place,
 * pairing old and new points by index. Both contours must therefore still hold their points, in
 * the same order, and the new owner must already have its ids when a move runs. The outline check
 * changes nothing and works on positions taken size by size.
 */
#include "patrona/geomops/PieceConversion.h"

#include <cmath>
#include <vector>

#include "patrona/internals/InternalContour.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"

namespace {

// Returns the first match, or -1 when no point carries the id.
int IndexOfPointId(const Ccont& contour, int id)
{
    for (int i = 0; i < contour.GetPointCount(); ++i)
        if (contour.GetPointAt(i)->GetId() == id)
            return i;
    return -1;
}

// The member's end point ids, found on `from`, renamed to the points of `to` at the same
// indices (both contours hold as many points).
void RenamePointIds(CEqualSegment& member, const Ccont& from, const Ccont& to)
{
    const int start = IndexOfPointId(from, member.StartPointId);
    const int end = IndexOfPointId(from, member.EndPointId);
    // An id that is not found on the old contour stays as it was, so one end can be renamed
    // without the other.
    if (start >= 0)
        member.StartPointId = to.GetPointAt(start)->GetId();
    if (end >= 0)
        member.EndPointId = to.GetPointAt(end)->GetId();
    // The cached indices named the old contour: the next validation finds the member anew.
    member.PieceIndex = EqualMemberToResolve;
}

}  // namespace

void ClearPointLinks(Ccont& contour)
{
    for (int i = 0; i < contour.GetPointCount(); ++i)
        contour.GetPointAt(i)->SetMarked(0);
}

void MoveEqualSegmentsToInternalContour(const Celement& piece, const CspContour& contour,
                                        int receivingPieceId)
{
    if (contour.GetPointCount() != piece.GetPointCount())
        return;
    for (CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next)
        for (CEqualSegment* m = set->Members; m; m = m->Next) {
            // A ContourId of 0 marks a member on a piece's own outline, so members on this piece's
            // internal contours are passed over.
            if (m->ContourId != 0 || m->PieceId != piece.GetId())
                continue;
            m->PieceId = receivingPieceId;
            m->ContourId = contour.GetId();
            RenamePointIds(*m, piece, contour.Contour());
        }
}

void MoveEqualSegmentsToPiece(const CspContour& contour, Celement& piece)
{
    if (contour.GetPointCount() != piece.GetPointCount())
        return;
    bool moved = false;
    for (CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next)
        for (CEqualSegment* m = set->Members; m; m = m->Next) {
            // Members are matched by contour id alone. The test for 0 keeps a contour whose id is
            // 0 from claiming the members on piece outlines.
            if (m->ContourId == 0 || m->ContourId != contour.GetId())
                continue;
            m->PieceId = piece.GetId();
            m->ContourId = 0;
            RenamePointIds(*m, contour.Contour(), piece);
            moved = true;
        }
    // With no member moved, the piece's flag keeps its earlier value.
    if (moved)
        piece.SetEqualSegments(1);
}

void HandOverLayerSections(Ccont& from, Ccont& to)
{
    // With one contour on both sides, the deletion below would destroy the very list being handed
    // over.
    if (&from == &to)
        return;
    to.DeleteLayerSections();
    to.SetLinkList(from.GetLayerSections());
    // Clearing the source leaves the list with a single owner; otherwise both contours would hold
    // the same sections.
    from.SetLinkList(nullptr);
    to.UpdateLayerSectionAnchors();
}

namespace {

// Twice the signed area of the triangle o, a, b; the sign tells on which side of the line o-a the
// point b lies. Divided by the length of o-a it is b's distance from that line: o (0,0), a (2,0),
// b (1,3) gives 6, and 6 / 2 = 3.
double Cross(const Cpoint_type& o, const Cpoint_type& a, const Cpoint_type& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Every point within the tolerance of the line through the first point and the one
// farthest from it.
bool OnOneLine(const std::vector<Cpoint_type>& at, double tolerance)
{
    size_t far = 0;
    for (size_t i = 1; i < at.size(); ++i)
        if (Distance(at[i], at[0]) > Distance(at[far], at[0]))
            far = i;
    const double length = Distance(at[far], at[0]);
    // All points lie practically on the first one. Returning here also keeps the division below
    // away from a zero length.
    if (length < tolerance)
        return true;
    for (const Cpoint_type& p : at)
        if (std::fabs(Cross(at[0], at[far], p)) / length >= tolerance)
            return false;
    return true;
}

// Two edges of the closed polygon that cross or touch away from a shared end.
bool CrossesItself(const std::vector<Cpoint_type>& at)
{
    const size_t n = at.size();
    auto meet = [](const Cpoint_type& a, const Cpoint_type& b, const Cpoint_type& c, const Cpoint_type& d) {
        const double d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
        // Both sign pairs must be strictly opposite, so a cross product of exactly zero does not
        // count as a crossing.
        return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
    };
    // Starting j at i + 2 leaves out the edge that shares a corner with edge i. For (0,0), (2,2),
    // (2,0), (0,2), edges 0 and 2 are compared and cross.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue;  // neighbours through the closing edge
            if (meet(at[i], at[(i + 1) % n], at[j], at[(j + 1) % n]))
                return true;
        }
    return false;
}

}  // namespace

int ContourOutlineFaultAt(const Ccont& contour, int& size)
{
    const CDesignContext& d = Design();
    const int n = contour.GetPointCount();
    for (int s = 0; s < d.SizeCount; ++s) {
        std::vector<Cpoint_type> at;
        for (int i = 0; i < n; ++i)
            at.push_back(PositionAt(*contour.GetPointAt(i), s));
        // Set before the tests, so that the caller learns the failing size on either early return.
        size = s;
        // The count is tested first because OnOneLine reads the first point without checking that
        // there is one.
        if (n < 3 || OnOneLine(at, d.Tolerance))
            return OutlineOnOneLine;
        if (CrossesItself(at))
            return OutlineCrossesItself;
    }
    size = -1;
    return OutlineSound;
}
