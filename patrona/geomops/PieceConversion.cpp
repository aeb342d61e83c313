#include "patrona/geomops/PieceConversion.h"

#include "patrona/internals/InternalContour.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"

namespace {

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
            if (m->ContourId == 0 || m->ContourId != contour.GetId())
                continue;
            m->PieceId = piece.GetId();
            m->ContourId = 0;
            RenamePointIds(*m, contour.Contour(), piece);
            moved = true;
        }
    if (moved)
        piece.SetEqualSegments(1);
}

void HandOverLayerSections(Ccont& from, Ccont& to)
{
    if (&from == &to)
        return;
    to.DeleteLayerSections();
    to.SetLinkList(from.GetLayerSections());
    from.SetLinkList(nullptr);
    to.UpdateLayerSectionAnchors();
}
