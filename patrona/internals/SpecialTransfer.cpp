/*
 * Copies, joins, moves and splits the internal objects of pieces, lays new base lines, and takes a
 * reference's grading steps off a piece's positions. Specials form linked chains: clones are
 * appended at the tail, and pieces receive theirs through AddSpecialsToPiece. When closed contours
 * are joined, equal-segment members are revised before each point is deleted, because the revision
 * still looks that point up in the contour. After a cut the specials are shared out first, and
 * both parts then get a base line of their own.
 */
#include "patrona/internals/SpecialTransfer.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "patrona/geomops/EqualSegmentUpkeep.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/LabelPlacement.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

bool IsDimensionKind(int kind) { return kind == SpecialKindFixedDim || kind == SpecialKindBlockDim; }

// The ids a clone keeps when stored ids are kept.
void TakeStoredIds(Cspecial_list& clone, const Cspecial_list& source)
{
    // A clone is expected to have its source's type; the reference casts below throw std::bad_cast
    // otherwise. Specials of other types keep the ids they got from Clone.
    if (auto* c = dynamic_cast<CspContour*>(&clone)) {
        const auto& s = dynamic_cast<const CspContour&>(source);
        c->SetId(s.GetId());
        for (int i = 0; i < c->GetPointCount() && i < s.GetPointCount(); ++i)
            c->GetPointAt(i)->SetId(s.GetPointAt(i)->GetId());
    } else if (auto* b = dynamic_cast<CspButton*>(&clone)) {
        b->Position().SetId(dynamic_cast<const CspButton&>(source).Position().GetId());
    } else if (auto* l = dynamic_cast<CspBaseLine*>(&clone)) {
        const auto& s = dynamic_cast<const CspBaseLine&>(source);
        l->End(1).SetId(s.End(1).GetId());
        l->End(2).SetId(s.End(2).GetId());
    }
}

// A clone of the special linked after last, with the source's movie name (and stored ids
// with keepIds); last and first follow. False when no clone could be made.
bool AppendClone(const Cspecial_list& source, bool keepIds, Cspecial_list*& last, Cspecial_list*& first)
{
    Cspecial_list* clone = source.Clone(0);
    if (!clone)
        return false;
    if (keepIds)
        TakeStoredIds(*clone, source);
    // Without a last special the clone stays unlinked and becomes the head of a new chain.
    if (last)
        clone->InsertAfter(last);
    clone->SetMovieName(source.GetMovieName());
    last = clone;
    if (!first)
        first = clone;
    return true;
}

Cspecial_list* LastOf(Cspecial_list* chain)
{
    Cspecial_list* last = chain;
    while (last && last->GetNextSpecial())
        last = last->GetNextSpecial();
    return last;
}

}  // namespace

// The target's end is searched for once, and last then follows each clone. Source and target have
// to be separate chains, since clones appended to the chain being walked would be visited in turn.
// A failed clone ends the copying; those already made stay.
Cspecial_list* CopySpecialChain(Cspecial_list* source, Cspecial_list* target, bool skipBaseLines,
                                bool skipDimensions, bool keepIds)
{
    Cspecial_list* last = LastOf(target);
    Cspecial_list* first = nullptr;
    for (Cspecial_list* s = source; s; s = s->GetNextSpecial()) {
        const int kind = s->GetSpecialKind();
        if ((skipBaseLines && kind == SpecialKindBaseLine) || (skipDimensions && IsDimensionKind(kind)))
            continue;
        if (!AppendClone(*s, keepIds, last, first))
            break;
    }
    return first;
}

namespace {

bool Near(const CspContour& a, int i, const CspContour& b, int j)
{
    // Only the base size is compared, so points that coincide there match even if they are graded
    // apart. A distance equal to the tolerance no longer matches.
    const int base = Design().BaseSizeIndex;
    const Cpoint_type p = a.GetPointAtSize(i, base), q = b.GetPointAtSize(j, base);
    return std::hypot(p.x - q.x, p.y - q.y) < Design().Tolerance;
}

int IndexOfPointId(const CspContour& c, int id)
{
    for (int i = 0; i < c.GetPointCount(); ++i)
        if (c.GetPointAt(i)->GetId() == id)
            return i;
    return -1;
}

// The equal-segment members on the contour with the id, revised by `revise` (true: the
// member goes); the sets are saved for undo before the first change.
void ReviseMembersOn(int contourId, const std::function<bool(CEqualSegment&)>& revise)
{
    if (contourId == 0 || !ContourHasEqualSegments(contourId))
        return;
    ModelSaveEqualSegmentsForUndo();
    DropEqualSegmentMembers([&](CEqualSegment& m) { return m.ContourId == contourId && revise(m); });
}

// Where the point lies on the member's stretch along the closed contour: 0 at its start,
// the stretch's length at its end, -1 off it.
int StretchStep(const CspContour& c, const CEqualSegment& m, int index)
{
    // The ends are looked up by id on each call, as deletions shift the indices. With 6 points,
    // the start at index 4 and the end at index 1, the stretch is Wrap(1 - 4, 6) = 3 steps long:
    // index 5 is step 1, and index 2 gives Wrap(-2, 6) = 4, so it is off.
    const int start = IndexOfPointId(c, m.StartPointId), end = IndexOfPointId(c, m.EndPointId);
    if (start < 0 || end < 0 || index < 0)
        return -1;
    const int n = c.GetPointCount();
    const int step = CContourPath::Wrap(index - start, n);
    return step <= CContourPath::Wrap(end - start, n) ? step : -1;
}

bool PassesThrough(const CspContour& c, const CEqualSegment& m, int index)
{
    const int step = StretchStep(c, m, index);
    return step > 0 && step < StretchStep(c, m, IndexOfPointId(c, m.EndPointId));
}

// Whether the stretch holds the whole run from a forward to b.
bool CoversRun(const CspContour& c, const CEqualSegment& m, int a, int b)
{
    const int stepA = StretchStep(c, m, a);
    // Comparing the steps settles the direction too. On a stretch from index 4 to 1 of 6 points,
    // the run 5 to 0 has steps 1 and 2 and is covered; 0 to 5 has steps 2 and 1 and is not.
    return stepA >= 0 && StretchStep(c, m, b) > stepA;
}

// Deletes a point of a contour being joined. A member running through it no longer
// measures what it did and goes; one ending at it ends at the point with replacementId
// (lying at the same place) instead, or goes when there is none.
void DeleteJoinedPoint(CspContour& c, int index, int replacementId)
{
    const int id = c.GetPointAt(index)->GetId();
    // Runs before the deletion, because PassesThrough needs the point's index while it is still on
    // the contour.
    ReviseMembersOn(c.GetId(), [&](CEqualSegment& m) {
        const bool atStart = m.StartPointId == id, atEnd = m.EndPointId == id;
        if (!atStart && !atEnd)
            return PassesThrough(c, m, index);
        if (!replacementId)
            return true;
        if (atStart)
            m.StartPointId = replacementId;
        if (atEnd)
            m.EndPointId = replacementId;
        return false;
    });
    c.DeletePoint(index, true);
}

// Points that lie on an earlier point go, until none is left.
void RemoveDuplicatePoints(CspContour& c)
{
    // Each hit shifts the indices, so the search starts over; a pass that finds nothing ends it.
    for (bool again = true; again;) {
        again = false;
        for (int k = 0; k < c.GetPointCount() && !again; ++k)
            for (int m = k + 1; m < c.GetPointCount() && !again; ++m)
                if (Near(c, k, c, m)) {
                    // The loop between them first, so that ends moved from m onto k
                    // do not run round it.
                    for (int j = m - 1; j > k; --j)
                        DeleteJoinedPoint(c, j, 0);
                    // With k = 2 and m = 5 the loop has deleted 4 and 3, so the former point 5 now
                    // sits at k + 1 = 3.
                    DeleteJoinedPoint(c, k + 1, c.GetPointAt(k)->GetId());
                    again = true;
                }
    }
}

// Inserts at `at` the source points strictly between `from` and `to` along the longer way
// round (the side away from the shared edge), in that walking order.
void InsertFarSide(CspContour& target, int at, const CspContour& source, int from, int to)
{
    // Longer means more points, not more distance. With v = 4, from = 0 and to = 1, the way
    // forward is 1 step, not above 2, so the way back is taken: 3 steps, count = 2, and source
    // points 3 and then 2 go in. An exact half also goes back.
    const int v = source.GetPointCount();
    const bool forward = CContourPath::Wrap(to - from, v) > v / 2;
    const int count = (forward ? CContourPath::Wrap(to - from, v) : CContourPath::Wrap(from - to, v)) - 1;
    if (count < 1)
        return;
    if (forward)
        target.InsertPointsFrom(&source, at, true, CContourPath::Wrap(from + 1, v),
                                CContourPath::Wrap(to - 1, v), true);
    else
        target.InsertPointsFrom(&source, at, false, CContourPath::Wrap(to + 1, v),
                                CContourPath::Wrap(from - 1, v), true);
}

// Takes the first two target points that lie on different source points, removes the run between
// them that has fewer points and puts the source's far side in its place. Example: of two
// four-point contours, target 0 lies on source 1 and target 1 on source 0. Source points 2 and 3
// go in at index 1, which makes six points. Without two matches it returns before anything is
// changed.
bool JoinClosed(CspContour& target, const CspContour& source)
{
    const int d = target.GetPointCount(), v = source.GetPointCount();
    int f = -1, g = -1, h = -1, l = -1;
    for (int t = 0; t < d && g < 0; ++t)
        for (int s = 0; s < v; ++s) {
            // One source point may not serve as both matches, or two close target points would
            // pass for a shared edge.
            if (s == h || !Near(target, t, source, s))
                continue;
            if (f < 0)
                f = t, h = s;
            else
                g = t, l = s;
            break;
        }
    if (g < 0)
        return false;
    // The run of each contour between its matched points that the join takes out: members
    // measuring it go. The source's other members ending at a matched point end at its
    // partner in the target, and they all measure the joined contour.
    const bool keepFToG = g - f > d / 2;
    // Each run is stored as start and end in forward direction. Members covering it are caught
    // separately because matched points can be neighbours: then no point is deleted between them
    // and DeleteJoinedPoint never sees a member measuring that edge.
    const int targetRun[2] = {keepFToG ? g : f, keepFToG ? f : g};
    const int farFrom = keepFToG ? l : h, farTo = keepFToG ? h : l;
    // The same test as in InsertFarSide, so that the source run whose members go is the side that
    // is not inserted.
    const bool farForward = CContourPath::Wrap(farTo - farFrom, v) > v / 2;
    const int sourceRun[2] = {farForward ? farTo : farFrom, farForward ? farFrom : farTo};
    ReviseMembersOn(target.GetId(),
                    [&](CEqualSegment& m) { return CoversRun(target, m, targetRun[0], targetRun[1]); });
    const int matched[2][2] = {{source.GetPointAt(h)->GetId(), target.GetPointAt(f)->GetId()},
                               {source.GetPointAt(l)->GetId(), target.GetPointAt(g)->GetId()}};
    // CoversRun looks the ends up in the source, so it has to come before the ids are changed to
    // the target's.
    ReviseMembersOn(source.GetId(), [&](CEqualSegment& m) {
        if (CoversRun(source, m, sourceRun[0], sourceRun[1]))
            return true;
        for (const auto& [from, to] : matched) {
            if (m.StartPointId == from)
                m.StartPointId = to;
            if (m.EndPointId == from)
                m.EndPointId = to;
        }
        m.ContourId = target.GetId();
        return false;
    });
    if (keepFToG) {
        // Keep f .. g, then turn the contour so that f comes first and g last.
        CContourPoint* first = target.GetPointAt(f);
        // Collected as pointers and asked for their index only when deleted, because each deletion
        // shifts the points behind it. For the same reason f is asked again before StartAt.
        std::vector<CContourPoint*> drop;
        for (int k = CContourPath::Wrap(g + 1, d); k != f; k = CContourPath::Wrap(k + 1, d))
            drop.push_back(target.GetPointAt(k));
        for (CContourPoint* p : drop)
            DeleteJoinedPoint(target, p->GetIndex(), 0);
        target.StartAt(first->GetIndex());
        // After g, from l's side back round to h's: the source's far side.
        InsertFarSide(target, target.GetPointCount(), source, l, h);
    } else {
        // Going down keeps the lower indices valid. Afterwards g is at f + 1, and the far side
        // goes in before it.
        for (int k = g - 1; k > f; --k)
            DeleteJoinedPoint(target, k, 0);
        // Between f and g, from h's side round to l's.
        InsertFarSide(target, f + 1, source, h, l);
    }
    RemoveDuplicatePoints(target);
    // Source members ending at a point of the shared side that did not come over go.
    ReviseMembersOn(target.GetId(), [&](CEqualSegment& m) {
        return IndexOfPointId(target, m.StartPointId) < 0 || IndexOfPointId(target, m.EndPointId) < 0;
    });
    return true;
}

// Tries the four pairings of ends in turn and uses the first that meets. The shared point is kept
// once: behind the target, the source's point replaces the target's last one; in front, the
// source's meeting point is left out. Three target points and four source points give six.
bool JoinOpen(CspContour& target, const CspContour& source)
{
    const int v = source.GetPointCount();
    const int last = target.GetPointCount() - 1;
    if (Near(source, 0, target, last)) {
        target.DeletePoint(last, true);
        target.InsertPointsFrom(&source, target.GetPointCount(), true, 0, v - 1, true);
    } else if (Near(source, v - 1, target, 0)) {
        target.InsertPointsFrom(&source, 0, true, 0, v - 2, true);
    } else if (Near(source, 0, target, 0)) {
        // Start meets start, so the two contours run opposite ways: the source goes in reversed
        // and the target keeps its direction.
        target.InsertPointsFrom(&source, 0, false, 1, v - 1, true);
    } else if (Near(source, v - 1, target, last)) {
        target.DeletePoint(last, true);
        target.InsertPointsFrom(&source, target.GetPointCount(), false, 0, v - 1, true);
    } else {
        return false;
    }
    return true;
}

// Joins the source contour into the first candidate it meets.
bool JoinContour(const CspContour& source, Cspecial_list* candidates, Cspecial_list* stop)
{
    if (source.GetPointCount() < 2)
        return false;
    for (Cspecial_list* s = candidates; s && s != stop; s = s->GetNextSpecial()) {
        auto* target = dynamic_cast<CspContour*>(s);
        if (!target || target->IsClosed() != source.IsClosed() || target->GetPointCount() < 2)
            continue;
        if (source.IsClosed() ? JoinClosed(*target, source) : JoinOpen(*target, source)) {
            if (target->GetSelection() != 0)
                target->SetSelection(-2);
            target->GradeIntermediatePoints();
            return true;
        }
    }
    return false;
}

}  // namespace

// The first clone is the stop for the candidates, so source contours are joined only into contours
// the target had before the call, not into copies made here. While first is still null, the
// candidates run to the chain's end. Contours keep their stored ids when copied, other specials do
// not.
Cspecial_list* MergeSpecialChain(Cspecial_list* source, Cspecial_list* target)
{
    Cspecial_list* candidates = target;
    Cspecial_list* last = LastOf(target);
    Cspecial_list* first = nullptr;
    for (Cspecial_list* s = source; s; s = s->GetNextSpecial()) {
        if (s->GetSpecialKind() == SpecialKindBaseLine)
            continue;
        if (auto* contour = dynamic_cast<CspContour*>(s); contour && JoinContour(*contour, candidates, first))
            continue;
        if (!AppendClone(*s, dynamic_cast<CspContour*>(s) != nullptr, last, first))
            break;
    }
    return first;
}

bool JoinInternalContourInto(Celement& piece, const Cspecial_list& contour)
{
    const auto* source = dynamic_cast<const CspContour*>(&contour);
    return source && JoinContour(*source, piece.GetFirstSpecial(), nullptr);
}

Cspecial_list* AddSpecialsToPiece(Celement& piece, Cspecial_list* chain, bool skipBaseLines,
                                  bool skipDimensions, bool keepIds, bool join)
{
    return piece.AddSpecial(chain, skipBaseLines, skipDimensions, join ? 1 : 0, keepIds ? 1 : 0);
}

Cspecial_list* CopySpecialToPiece(const Cspecial_list& special, Celement& piece)
{
    // AddSpecialsToPiece takes a whole chain, so it gets a lone clone instead of the special with
    // its neighbours. That clone is freed on return; the pointer handed back comes from the piece.
    std::unique_ptr<Cspecial_list> clone(special.Clone(0));
    if (!clone)
        return nullptr;
    clone->SetMovieName(special.GetMovieName());
    return AddSpecialsToPiece(piece, clone.get(), false, false, false);
}

// The caller's pointer must not be used after the call, since the source piece deletes the
// special.
void MoveSpecialToPiece(Cspecial_list* special, Celement& target, Celement& source)
{
    if (!special)
        return;
    CopySpecialToPiece(*special, target);
    DeleteSpecialFromPiece(&source, special);
}

void SplitSpecialsAfterCut(Celement& first, Celement& second, CContourPath* cut)
{
    CContourPath* inside = second.GetSizePath(Design().BaseSizeIndex);
    // Walks from the tail back, reading the previous link before the special can be deleted.
    // Additions go to the second piece, so this walk does not meet them.
    Cspecial_list* s = LastOf(first.GetFirstSpecial());
    while (s) {
        Cspecial_list* previous = s->GetPrevSpecial();
        const int kind = s->GetSpecialKind();
        if (kind == SpecialKindBaseLine) {
            CopySpecialToPiece(*s, second);
        } else if (kind == SpecialKindLine) {
            // Without a cut the line stays as it is in the first piece. With one, the original is
            // deleted only when a part came back and whole was set.
            int whole = 0;
            std::unique_ptr<CspLine> part(cut ? static_cast<CspLine*>(s)->SplitByPath(second, *cut, whole)
                                              : nullptr);
            if (part)
                AddSpecialsToPiece(second, part.get(), true, false, false);
            if (part && whole)
                DeleteSpecialFromPiece(&first, s);
        } else if (kind == SpecialKindContour) {
            bool removeOld = false;
            std::unique_ptr<CspContour> part(
                cut ? static_cast<CspContour*>(s)->SplitByPath(&first, &second, cut, &removeOld) : nullptr);
            if (part)
                AddSpecialsToPiece(second, part.get(), true, false, false);
            if (removeOld)
                DeleteSpecialFromPiece(&first, s);
        } else {
            // These specials are not split; the anchor at the base size decides for the whole
            // object. With neither a hook nor a path to test against, it stays in the first piece.
            Cpoint_type anchor;
            s->GetAnchor(anchor, Design().BaseSizeIndex, 0);
            const bool within = SpecialHooks().HitTestContour
                                    ? SpecialHooks().HitTestContour(second, anchor.x, anchor.y)
                                    : inside && inside->ContainsPointChords(anchor.x, anchor.y) != 0;
            if (within)
                MoveSpecialToPiece(s, second, first);
        }
        s = previous;
    }
    // Each part's label goes where its own new base line puts it.
    ClearLabelPlacement(first);
    ClearLabelPlacement(second);
    RebuildBaseLine(first);
    RebuildBaseLine(second);
}

std::unique_ptr<CspBaseLine> MakeGrainBaseLine(const Celement& piece)
{
    CDoubleLine grain = piece.GetGrainLine();
    if (CompareWithTolerance(std::hypot(grain.x2 - grain.x1, grain.y2 - grain.y1), 0.0) == 0)
        grain = CDoubleLine{0.0, 0.0, 100.0, 0.0};
    auto one = [](double v) {
        CGradedValueArray t;
        t[0] = v;
        return t;
    };
    auto line = std::make_unique<CspBaseLine>(one(grain.x1), one(grain.y1), one(grain.x2), one(grain.y2),
                                              nullptr, 1, "", -1, "");
    // A line built with one size in a design of five gets four more.
    line->AddSizes(Design().SizeCount - line->GetSizeCount());
    return line;
}

// The old base line lends no position: the new one starts from the piece's grain line, is placed
// and fitted, and then gives its ends back as the grain line. Label placement is stored after
// that, once the grain line is final.
void RebuildBaseLine(Celement& piece)
{
    if (Cspecial_list* old = Cspecial_list::FindKindOf(piece.GetFirstSpecial(), SpecialKindBaseLine)) {
        old->InvalidateAtSize(0);
        DeleteSpecialFromPiece(&piece, old);
    }
    const std::unique_ptr<CspBaseLine> laid = MakeGrainBaseLine(piece);
    CspBaseLine& line = *laid;
    Cspecial_list* added = AddSpecialsToPiece(piece, &line, false, false, false);
    auto* base = dynamic_cast<CspBaseLine*>(added);
    if (!base)
        return;
    base->PlaceAcrossPiece(piece, Design().BaseSizeIndex);
    if (Design().SizeCount > 1)
        base->FitInsideAllSizes(piece);
    base->SetSelection(0);
    // Cleared after the fitting, so that nothing the placing wrote into the steps remains as
    // grading.
    for (int which : {1, 2})
        for (int s = 0; s < base->GetSizeCount(); ++s) {
            base->End(which).DX()[s] = 0.0;
            base->End(which).DY()[s] = 0.0;
        }
    base->InvalidateAtSize(0);
    Design().DocumentModified = 1;
    const Cpoint_type a = base->EndAt(1, 0), b = base->EndAt(2, 0);
    piece.SetGrainLine(CDoubleLine{a.x, a.y, b.x, b.y});
    StoreDefaultLabelPlacement(piece);
}

void SubtractGradingFromSpecials(const CPointPosition& reference, bool xAxis, bool yAxis)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    const double angle = reference.GetGradeAngle();
    // With frame set, x and y are the axes turned by the reference's grade angle. That takes an
    // angle beyond the tolerance and a hook that reports the setting as on; otherwise the plain
    // axes are used.
    const bool frame = std::fabs(angle) > Design().Tolerance && GradeBetweenHooks().GradeAngleSetting &&
                       GradeBetweenHooks().GradeAngleSetting();
    // Works from a copy, so the amounts stay the same even if the reference is itself one of the
    // positions changed below.
    CPointPosition steps(reference);
    if (frame)
        steps.RotateDeltas(0.0, angle, true, true);
    const int base = Design().BaseSizeIndex;
    for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        std::vector<CPointPosition*> positions;
        s->CollectPositions(positions, 0);
        for (CPointPosition* p : positions) {
            // Steps are turned into the reference's frame, reduced and turned back. A step of 1.2
            // less a reference step of 0.7 leaves 0.5.
            if (frame)
                p->RotateDeltas(0.0, angle, true, true);
            for (int i = 0; i < Design().SizeCount; ++i) {
                if (i == base)
                    continue;
                if (xAxis)
                    p->SetDX(i, p->GetDX(i) - steps.GetDX(i));
                if (yAxis)
                    p->SetDY(i, p->GetDY(i) - steps.GetDY(i));
            }
            if (frame)
                p->RotateDeltas(angle, 0.0, true, true);
        }
        if (auto* contour = dynamic_cast<CspContour*>(s))
            contour->InvalidateCaches();
    }
}
