// Cutting the held region: a cutter (a straight line, or a contour path that brings its
// own points) crosses the region; the first stretch of the cutter between two crossings
// that runs through the inside divides the region into two sides, each built point by
// point with the settings its points inherit, and the side that holds the click replaces
// the region, its scratch piece and its sampled outline together.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/edittools/BuildPieceNotches.h"
#include "patrona/edittools/BuildPieceRegion.h"
#include "patrona/edittools/BuildPieceSides.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/PathPieces.h"

namespace buildpiece {

// Plans one curve point in the gap next to each end of the stretch, halfway between the crossing
// and its neighbour, wherever a nearby point is a curve point. Distances count from the start
// point of the place's segment, so AddSupport can measure them along the track.
Supports PlanSupports(const Track& t, const Place& a, const Place& b)
{
    Supports s;
    const int i = a.segment;
    // A crossing on the segment's end point leaves from there, so the support belongs in the
    // following segment: half that segment's chord past a.length. Otherwise it lies between the
    // crossing and the segment's end: with length 10 and along 4 it comes at 7.
    if (a.NearEnd()) {
        s.after = t.Curve(i) || t.Curve(i + 1) || t.Curve(i + 2);
        s.afterDistance = a.length + t.Chord(i + 1) / 2;
    } else {
        s.after = t.Curve(i) || t.Curve(i + 1);
        s.afterDistance = a.along + (a.length - a.along) / 2;
    }
    s.afterFrom = i;
    const int j = b.segment;
    if (b.NearStart()) {
        s.before = t.Curve(j) || t.Curve(j - 1);
        // Negative because the stretch arrives at point j from the segment before it, and the
        // distance is counted backwards from j.
        s.beforeDistance = -t.Chord(j - 1) / 2;
    } else {
        s.before = t.Curve(j) || t.Curve(j + 1);
        s.beforeDistance = b.along / 2;
    }
    s.beforeFrom = j;
    const bool sameSegment = j == i && b.along > a.along;
    const bool neighbours = t.Wrap(i + 1) == j && (a.NearEnd() || b.NearStart());
    // With no track point between the two crossings both supports would fall in the same gap, so
    // one in the middle serves for both. In one segment, 2 and 8 along give 5. Across a point, a
    // at the end of a 10 long segment and b 6 into the next give (10 + 10 + 6) / 2 = 13, which is
    // 3 past the shared point.
    if (s.after && s.before && (sameSegment || neighbours)) {
        s.merged = true;
        s.afterDistance = (a.along + (sameSegment ? b.along : a.length + b.along)) / 2;
    }
    return s;
}

void CopySeam(CContourPoint& to, const CContourPoint& from)
{
    to.SetCornerType(from.GetCornerType());
    to.SetSeamWidth(from.GetSeamWidth());
    to.SetCornerParam(from.GetCornerParam());
    to.SetSeamOption(from.GetSeamOption());
    to.SetHasSecondSeamWidth(from.HasSecondSeamWidth());
    to.SetSecondSeamWidth(from.GetSecondSeamWidth());
}

// Keeps the coordinate and curve arrays in step with the scratch piece, one entry per point.
// SplitRegion rejects a side whose counts differ, so a point added to the scratch piece must pass
// through here as well.
CContourPoint* Append(Side& side, CContourPoint* point)
{
    side.x.push_back(point->GetX());
    side.y.push_back(point->GetY());
    side.curve.push_back(point->IsCurve());
    return point;
}

// A point copied whole, its grade-point mark kept.
CContourPoint* AppendCopy(Side& side, const CContourPoint& source)
{
    CContourPoint* copy = side.scratch->AppendPointCopy(source, 0);
    copy->SetPendingGradePoint(source.GetPendingGradePoint());
    return Append(side, copy);
}

// A vertex that a crossing falls on, as a corner that keeps its grading.
CContourPoint* AppendVertex(Side& side, const CContourPoint& source)
{
    CContourPoint* made = AppendCopy(side, source);
    made->SetCurve(0);
    // A source that still carries the pending mark keeps that mark through AppendCopy and is not
    // made a grade point yet; a source without it becomes one at once.
    made->SetGradePoint(source.GetPendingGradePoint() ? 0 : 1);
    // AppendCopy recorded the source's own curve flag, so the entry is corrected here. The path
    // built from the arrays would otherwise curve through a point that the scratch piece holds as
    // a corner.
    side.curve.back() = 0;
    return made;
}

// The crossing as a point of the side. A crossing that ends the region's stretch keeps
// only the notches at the point: those past it lay on the part of the region cut away.
CContourPoint* AddCrossing(Side& side, const Split& s, const Crossing& c, bool starts)
{
    CContourPoint* made = nullptr;
    // A region point wins over a cutter point at the same place: the region's settings are kept
    // and the cutter's point adds just its notches. The early return skips the carrying of notches
    // below, since the copied vertex brings its own.
    if (c.region.vertex >= 0) {
        made = AppendVertex(side, s.region.Point(c.region.vertex));
        if (s.Outline() && c.cutter.vertex >= 0)
            CopyNotchesAtPoint(*made, s.cutter.Point(c.cutter.vertex));
        if (!starts)
            DropNotchesBeyond(*made, nullptr);
        return made;
    }
    if (s.Outline() && c.cutter.vertex >= 0) {
        made = AppendVertex(side, s.cutter.Point(c.cutter.vertex));
        DropNotchesBeyond(*made, nullptr);
    } else {
        // Read before the new point is appended, because afterwards the last point would be the
        // new one. It is null when the crossing opens the side; the new point then inherits no
        // seam settings.
        const CContourPoint* before =
            side.scratch->GetPointCount() > 0 ? side.scratch->GetLastPoint() : nullptr;
        made = side.scratch->AppendNewPoint(c.x, c.y);
        made->SyncSizes();
        made->SetGradePoint(0);
        made->SetPendingGradePoint(1);
        if (before)
            CopySeam(*made, *before);
        Append(side, made);
    }
    // This crossing lies inside a region segment or on a cutter point, so notches placed from the
    // segment's start point have to be taken over from that point.
    if (starts)
        CarryNotchesForward(*made, s.region.Point(c.region.segment));
    return made;
}

void AddSupport(Side& side, const Track& t, int from, double distance)
{
    // The path counts its points from its start index here, while the track counts from 0, hence
    // the subtraction. SplitRegion converts in the same way for its test point.
    const Cpoint_type at = t.path->PointAtPolylineDistance(from - t.path->GetStartIndex(), distance);
    const CContourPoint* before = side.scratch->GetPointCount() > 0 ? side.scratch->GetLastPoint() : nullptr;
    CContourPoint* made = side.scratch->AppendNewPoint(at.x, at.y);
    made->SyncSizes();
    made->SetCurve(1);
    made->SetGradePoint(0);
    if (before)
        CopySeam(*made, *before);
    Append(side, made);
}

// The points of a track strictly between two places, a to b forward.
std::vector<int> PointsBetween(const Track& t, const Place& a, const Place& b)
{
    // Positions run on past n when the stretch passes the start. With 6 points, from 4.5 to 1.2
    // the end becomes 7.2 and the points are 5, 0 and 1. A place on a vertex leaves that vertex
    // out at both ends, since the crossing itself stands for it. Equal positions mean once round.
    const double p1 = a.Position();
    double p2 = b.Position();
    if (p2 <= p1)
        p2 += t.n;
    std::vector<int> out;
    for (int j = int(std::floor(p1)) + 1; j < p2; ++j)
        out.push_back(t.Wrap(j));
    return out;
}

// The region's stretch from crossing a forward to crossing b, both crossings included.
void AddRegionStretch(Side& side, const Split& s, const Crossing& a, const Crossing& b)
{
    AddCrossing(side, s, a, true);
    const Supports sup = PlanSupports(s.region, a.region, b.region);
    if (sup.after)
        AddSupport(side, s.region, sup.afterFrom, sup.afterDistance);
    for (int j : PointsBetween(s.region, a.region, b.region))
        AppendCopy(side, s.region.Point(j));
    if (sup.before && !sup.merged)
        AddSupport(side, s.region, sup.beforeFrom, sup.beforeDistance);
    // Taken before the end crossing is appended, so that notches of this point that reach past the
    // crossing can be dropped once its place is known. With nothing in between, this is the
    // starting crossing itself.
    CContourPoint* last = side.scratch->GetLastPoint();
    CContourPoint* end = AddCrossing(side, s, b, false);
    DropNotchesBeyond(*last, end);
}

// The return along an outline cutter between its crossings c1 and c2 (c1 first along
// the cutter): backwards from c2 to c1, or forwards from c1 to c2.
void AddCutterReturn(Side& side, const Split& s, const Crossing& c1, const Crossing& c2, bool forward)
{
    // Both crossings are already in the side from AddRegionStretch: its last point is where the
    // region was left and its first is where the outline closes. Only what lies strictly between
    // them along the cutter is added, so neither crossing is doubled.
    const Track& t = s.cutter;
    const Supports sup = PlanSupports(t, c1.cutter, c2.cutter);
    std::vector<int> between = PointsBetween(t, c1.cutter, c2.cutter);
    CContourPoint& first = *side.scratch->GetPointAt(0);
    CContourPoint& turn = *side.scratch->GetLastPoint();
    if (forward) {
        const int from = c1.cutter.vertex >= 0 ? c1.cutter.vertex : c1.cutter.segment;
        CarryNotchesForward(turn, t.Point(from));
        if (sup.after)
            AddSupport(side, t, sup.afterFrom, sup.afterDistance);
        for (int j : between)
            AppendCopy(side, t.Point(j));
        if (sup.before && !sup.merged)
            AddSupport(side, t, sup.beforeFrom, sup.beforeDistance);
        DropNotchesBeyond(*side.scratch->GetLastPoint(), &first);
        return;
    }
    // A new point at c2 has no notches from the cutter yet, so it takes those of the cutter
    // segment it lies in, turned round because the side now runs against the cutter's direction.
    if (c2.IsNew())
        CarryNotchesReversed(turn, t.Point(c2.cutter.segment));
    // A merged support is held in the after fields, so it is added from there whichever way the
    // cutter is walked.
    if (sup.merged)
        AddSupport(side, t, sup.afterFrom, sup.afterDistance);
    else if (sup.before)
        AddSupport(side, t, sup.beforeFrom, sup.beforeDistance);
    CContourPoint* lastCopied = nullptr;
    for (auto it = between.rbegin(); it != between.rend(); ++it) {
        CContourPoint* copy = AppendCopy(side, t.Point(*it));
        // The first point met going backwards is the start of c2's segment. When c2 is new, the
        // turning point has already taken its notches along that segment, so just those at the
        // point itself stay. In the other cases the notches pass to the point appended before it.
        if (!lastCopied && c2.IsNew())
            DropNotchesBeyond(*copy, nullptr);
        else
            ReverseNotchesToPrevious(*copy, *side.scratch);
        lastCopied = copy;
    }
    if (sup.after && !sup.merged)
        AddSupport(side, t, sup.afterFrom, sup.afterDistance);
    // The last copied point closes towards c1, so it takes over the notches from c1's segment that
    // lie beyond the crossing, bounded by the side's first point.
    if (lastCopied)
        CarryNotchesReversedBeyond(*lastCopied, t.Point(c1.cutter.segment), first);
}

// Side from crossing a forward along the region to crossing b, closed along the cutter.
Side BuildSide(const Split& s, const Crossing& c1, const Crossing& c2, bool sideB)
{
    Side side;
    side.scratch = CreateNewPiece(0);
    // The caller must check scratch: a side without one is empty and owns nothing.
    if (!side.scratch)
        return side;
    // The base line of the piece the region was first found in goes with every side.
    if (const Cspecial_list* base = s.region.points->FindBaseLine()) {
        std::unique_ptr<Cspecial_list> clone(base->Clone(0));
        if (clone)
            side.scratch->AddSpecial(clone.get(), 0, 0, 0, 0);
    }
    // The two sides share the cut but take opposite stretches of the region: c1 to c2, returning
    // backwards along the cutter, or c2 to c1, returning forwards. For a line no return is added,
    // as the closing edge from last point to first is the cut itself.
    const Crossing& a = sideB ? c2 : c1;
    const Crossing& b = sideB ? c1 : c2;
    AddRegionStretch(side, s, a, b);
    if (s.Outline())
        AddCutterReturn(side, s, c1, c2, sideB);
    return side;
}

// Starts from the difference of the two offsets and adds a chord for each segment start passed.
// With chords of 10, from 4 along segment 2 to 3 along segment 4 gives -1 + 10 + 10 = 19. The loop
// tests at its end so that b lying behind a in the same segment goes once round instead of
// stopping at once.
double CutterLength(const Track& t, const Place& a, const Place& b)
{
    double length = b.along - a.along;
    int k = a.segment;
    if (b.segment != a.segment || b.along < a.along) {
        do {
            length += t.Chord(k);
            k = t.Wrap(k + 1);
        } while (k != b.segment);
    }
    return length;
}

}  // namespace buildpiece

namespace {

using namespace buildpiece;

bool Before(const Crossing& a, const Crossing& b)
{
    if (a.cutter.segment != b.cutter.segment)
        return a.cutter.segment < b.cutter.segment;
    return a.cutter.along < b.cutter.along;
}

// The common cut; cutterPath null for a line. The cutter's points are asked for only when
// a stretch of it cuts. 0 unchanged, 1 replaced, 2 replaced by an outline that crossed
// exactly twice.
int SplitRegion(CContourPath*& region, CPathPieceNode* regionPieces, CPathPieceNode* cutterPieces, double x,
                double y, double radius, CContourPath* cutterPath,
                const std::function<Celement*()>& cutterPoints)
{
    // Every check up to the final swap returns with the held region untouched, so a 0 leaves the
    // caller's state as it was.
    if (!region || !regionPieces || !cutterPieces || !cutterPieces->piece ||
        !ToolDispatchState().ToolScratchPiece || !BuildPieceState().ToolPathOutline)
        return 0;
    Split s;
    s.sigma = RegionSpacing(radius);
    s.region = {region, ToolDispatchState().ToolScratchPiece, region->GetCount()};
    // Path and scratch piece are addressed with the same index throughout, so their counts have to
    // agree.
    if (s.region.n < 3 || ToolDispatchState().ToolScratchPiece->GetPointCount() != s.region.n)
        return 0;
    if (cutterPath) {
        s.cutter = {cutterPath, nullptr, cutterPath->GetCount()};
        if (s.cutter.n < 2)
            return 0;
    }
    const CPathPiece& line = *cutterPieces->piece;
    const double lx = line.xEnd - line.xStart, ly = line.yEnd - line.yStart;
    // The floor keeps a cutter of no length from dividing by zero.
    const double ll = std::max(1e-12, std::hypot(lx, ly));

    CPathIntersection* chain = IntersectPieceLists(regionPieces, cutterPieces);
    std::vector<Crossing> crossings;
    for (CPathIntersection* r = chain; r; r = r->Next()) {
        Crossing c;
        c.x = r->GetX();
        c.y = r->GetY();
        c.region = s.region.Locate(r->GetOtherIndex(), c.x, c.y, s.sigma);
        if (s.Outline())
            c.cutter = s.cutter.Locate(r->GetSegmentIndex(), c.x, c.y, s.sigma);
        else
            c.key = ((c.x - line.xStart) * lx + (c.y - line.yStart) * ly) / ll;
        crossings.push_back(c);
    }
    if (chain)
        chain->DeleteChain();
    const size_t count = crossings.size();
    if (count < 2)
        return 0;
    // Sorted along the cutter, neighbouring crossings bound one stretch of it, which is what the
    // loop below tests. A line is sorted by its projected distance: on a line from (0, 0) to (10,
    // 0), a crossing at x = 4 has key 4.
    if (s.Outline())
        std::stable_sort(crossings.begin(), crossings.end(), Before);
    else
        std::stable_sort(crossings.begin(), crossings.end(),
                         [](const Crossing& a, const Crossing& b) { return a.key < b.key; });
    // A closed cutter also has the stretch from the last crossing round to the first: four
    // crossings give four pairs, where an open cutter gives three.
    const bool aroundStart = s.Outline() && cutterPath->IsClosed();
    for (size_t k = 0; k < (aroundStart ? count : count - 1); ++k) {
        const Crossing& c1 = crossings[k];
        const Crossing& c2 = crossings[(k + 1) % count];
        // Two crossings at the same position on an open cutter bound no stretch, yet PointsBetween
        // would read them as once round.
        if (s.Outline() && !aroundStart && !Before(c1, c2))
            continue;
        if (std::hypot(c2.x - c1.x, c2.y - c1.y) < 2 * radius)
            continue;
        Cpoint_type test((c1.x + c2.x) / 2, (c1.y + c2.y) / 2);
        // The middle of the chord may lie off a bent cutter, so the test point is found by half
        // the length along it.
        if (s.Outline()) {
            const double half = CutterLength(s.cutter, c1.cutter, c2.cutter) / 2;
            test = cutterPath->PointAtPolylineDistance(c1.cutter.segment - cutterPath->GetStartIndex(),
                                                       c1.cutter.along + half);
        }
        // A result of 2 is refused too, so a stretch that runs along the region's own edge does
        // not cut.
        if (BuildPieceState().ToolPathOutline->TestPoint(test.x, test.y, 2 * radius) != 1)
            continue;
        // The piece is fetched once and kept for later pairs. A count that differs from the path's
        // ends the whole attempt, as points could not be matched by index.
        if (s.Outline() && !s.cutter.points) {
            s.cutter.points = cutterPoints();
            if (!s.cutter.points || s.cutter.points->GetPointCount() != s.cutter.n)
                return 0;
        }
        for (int which = 0; which < 2; ++which) {
            Side side = BuildSide(s, c1, c2, which == 1);
            if (!side.scratch)
                continue;
            std::unique_ptr<CContourPath> path =
                CContourPath::FromWorld(side.x, side.y, 1, side.curve.data());
            std::unique_ptr<CSampledOutline> outline;
            if (path->GetCount() >= 3 && int(side.x.size()) == side.scratch->GetPointCount())
                outline = std::make_unique<CSampledOutline>(*path, s.sigma);
            // The click must be strictly inside the new side. If neither side passes, the next
            // stretch of the cutter is tried.
            if (!outline || outline->TestPoint(x, y, radius) != 1) {
                delete side.scratch;
                continue;
            }
            // The three parts of the region change together, and only after the new side is
            // complete. The split data and the caller's regionPieces describe the old outline from
            // here on, so the function returns straight away.
            delete region;
            region = path.release();
            delete ToolDispatchState().ToolScratchPiece;
            ToolDispatchState().ToolScratchPiece = side.scratch;
            delete BuildPieceState().ToolPathOutline;
            BuildPieceState().ToolPathOutline = outline.release();
            return s.Outline() && count == 2 ? 2 : 1;
        }
    }
    return 0;
}

}  // namespace

int SplitRegionByLine(CContourPath*& region, CPathPieceNode* regionPieces, CPathPieceNode* cutterPieces,
                      double x, double y, double radius)
{
    // The empty function is never called, since points are asked for only when there is a cutter
    // path.
    return SplitRegion(region, regionPieces, cutterPieces, x, y, radius, nullptr, {});
}

int SplitRegionByOutline(CContourPath*& region, CPathPieceNode* regionPieces, CPathPieceNode* cutterPieces,
                         double x, double y, double radius, CContourPath& cutterPath, Celement* cutterPoints)
{
    return SplitRegion(region, regionPieces, cutterPieces, x, y, radius, &cutterPath,
                       [cutterPoints] { return cutterPoints; });
}

int SplitRegionByOutline(CContourPath*& region, CPathPieceNode* regionPieces, CPathPieceNode* cutterPieces,
                         double x, double y, double radius, CContourPath& cutterPath,
                         const std::function<Celement*()>& makeCutterPoints)
{
    return SplitRegion(region, regionPieces, cutterPieces, x, y, radius, &cutterPath, makeCutterPoints);
}
