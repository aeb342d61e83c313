/*
 * Carries darts, axes and notches from a piece onto the contour of its seam piece. For darts and
 * axes, rays are shot at the seam piece's path of every size, a contour point is put at each of
 * the two hits, and a new object is hung on the first. Notches take two passes: one reads the
 * piece into plain records that hold no pointers to it, the other turns those records into notches
 * on the seam piece. Size counts, base size and tolerance come from the shared Design() context,
 * which has to stay unchanged between the two passes.
 */
#include "patrona/notches/SeamTransfer.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

// Limit on how far along a ray, counted from its start, a hit is still accepted.
constexpr double LegReach = 50000.0;

int SetSize(bool second) { return second ? Design().SecondSetSizeCount : Design().SizeCount; }
// Set loops run over 0 for the first set and 1 for the second; callers turn set == 1 into the flag
// the position getters take.
int SetCount() { return Design().SecondSizeSetEnabled ? 2 : 1; }

Cpoint_type At(const CPointPosition& p, int size, bool second)
{
    return Cpoint_type(p.GetXAtSize(size, nullptr, second), p.GetYAtSize(size, nullptr, second));
}

// The smallest distance between two points over every size of both sets.
double SmallestDistance(const CPointPosition& a, const CPointPosition& b)
{
    // -1 means nothing measured yet. If there are no sizes it is returned as it is, and the
    // callers' test against 0.001 then drops the object.
    double smallest = -1.0;
    for (int set = 0; set < SetCount(); ++set)
        for (int i = 0; i < SetSize(set == 1); ++i) {
            const double d = Length(At(a, i, set == 1) - At(b, i, set == 1));
            if (smallest < 0.0 || d < smallest)
                smallest = d;
        }
    return smallest;
}

// Where the ray from a through b first meets the path (within the reach). Only the
// path's spans the line can meet are cut into pieces: a ray crosses a few of a seam
// line's hundreds.
bool RayCrossing(CContourPath& path, const Cpoint_type& a, const Cpoint_type& b, Cpoint_type& out)
{
    const Cpoint_type d = b - a;
    const double length = Length(d);
    // Coinciding points give no direction, and the length is a divisor below. The caller's out is
    // left untouched.
    if (length < 1e-12)
        return false;
    CPathIntersection* chain = path.IntersectLine(a.x, a.y, b.x, b.y);
    bool found = false;
    double best = 0.0;
    for (CPathIntersection* r = chain; r; r = r->Next()) {
        const Cpoint_type v(r->GetX() - a.x, r->GetY() - a.y);
        // Signed distance of the hit along the ray. With a = (0, 0) and b = (0, 10), a hit at (0,
        // 12) gives 12 and is kept, while one at (0, -4) gives -4 and is dropped as lying behind
        // the start.
        const double along = (v.x * d.x + v.y * d.y) / length;
        if (along <= 0.0 || along > LegReach)
            continue;
        const double distance = Length(v);
        // The nearest accepted hit wins. Distance counts from a, not b, so a crossing between the
        // two points is taken as well.
        if (!found || distance < best) {
            found = true;
            best = distance;
            out = Cpoint_type(r->GetX(), r->GetY());
        }
    }
    // The chain belongs to this function; the coordinates were copied out before it is freed.
    if (chain)
        chain->DeleteChain();
    return found;
}

// Positions of one point per size of both sets.
struct SetPositions {
    // Indexed by set, then by size, in the order in which the rays were shot.
    std::vector<Cpoint_type> of[2];
};

// A point is inserted from its base-size coordinates alone; this gives it its place at every size
// of each set in use.
void GivePositions(CContourPoint& p, const SetPositions& positions)
{
    CGradedValueArray xs, ys;
    for (int set = 0; set < SetCount(); ++set) {
        const auto& v = positions.of[set];
        for (int i = 0; i < static_cast<int>(v.size()); ++i) {
            xs.SetAt(i, v[static_cast<size_t>(i)].x);
            ys.SetAt(i, v[static_cast<size_t>(i)].y);
        }
        if (set == 0)
            p.SetPositionsPerSize(xs, ys);
        else
            p.SetPositionsPerSizeSecondSet(xs, ys);
    }
}

// The legs of a dart continued to the seam line at every size (the seam line's paths of
// all sizes built together); false when one misses.
bool LegsOnSeamLine(Celement& z, const Cmatper& dart, const CContourPoint& start, const CContourPoint& end,
                    SetPositions& first, SetPositions& second)
{
    // The size paths are built before any point of this dart is inserted, so all its rays meet the
    // same seam line.
    z.FillSizePaths();
    for (int set = 0; set < SetCount(); ++set) {
        const bool s2 = set == 1;
        for (int i = 0; i < SetSize(s2); ++i) {
            const Cpoint_type a = At(dart.DartPoint(), i, s2);
            // Sizes of the second set are asked for by negative numbers: size 0 is -1 and size 2
            // is -3, so they cannot collide with 0, 1, 2 of the first set.
            CContourPath* path = z.GetSizePath(s2 ? -1 - i : i);
            if (!path)
                return false;
            Cpoint_type p1, p2;
            // Both legs start at the dart point. A miss at any one size rejects the whole dart,
            // and since the contour has not been changed yet, there is nothing to undo.
            if (!RayCrossing(*path, a, At(start, i, s2), p1) || !RayCrossing(*path, a, At(end, i, s2), p2))
                return false;
            first.of[set].push_back(p1);
            second.of[set].push_back(p2);
        }
    }
    return true;
}

void CarryDart(Celement& z, const Celement& piece, const CContourPoint& anchor, const Cmatper& dart)
{
    const CContourPoint* end = dart.FindEndPoint(piece, anchor);
    if (!end)
        return;
    // If the leg ends meet at even one size, the two rays there would run the same way and find
    // one point, so the dart is not carried.
    if (SmallestDistance(anchor, *end) < 0.001)
        return;
    SetPositions first, second;
    if (!LegsOnSeamLine(z, dart, anchor, *end, first, second))
        return;
    const int base = Design().BaseSizeIndex;
    // The base-size hit decides where in the contour order the point goes; GivePositions then sets
    // the other sizes.
    CContourPoint* p1 = InsertSeamPointAt(z, first.of[0][static_cast<size_t>(base)].x,
                                          first.of[0][static_cast<size_t>(base)].y);
    GivePositions(*p1, first);
    // InsertSeamPointAt does not invalidate when it returns an existing point, and for a new one
    // it does so before the graded positions are set. Hence the paths are invalidated again here.
    z.InvalidatePaths();
    CContourPoint* p2 = InsertSeamPointAt(z, second.of[0][static_cast<size_t>(base)].x,
                                          second.of[0][static_cast<size_t>(base)].y);
    GivePositions(*p2, second);
    // Hits within tolerance of the same contour point give one point for both legs, and a dart
    // needs two.
    if (p1 == p2)
        return;

    // One point between the new leg points: the farthest from their line.
    std::vector<CContourPoint*> between;
    // The points are gathered before any is removed, because the walk steps from each point to its
    // neighbour.
    for (CContourPoint* p = z.GetNextPoint(p1); p && p != p2; p = z.GetNextPoint(p))
        between.push_back(p);
    CContourPoint* keep = nullptr;
    double far = 0.0;
    for (CContourPoint* p : between) {
        const double d =
            DistancePointLine(p1->GetX(), p1->GetY(), p2->GetX(), p2->GetY(), p->GetX(), p->GetY());
        // Starting from 0 with a strict comparison, a point exactly on the line between the leg
        // points is never kept. If all of them lie on it, keep stays null and a middle point is
        // made below.
        if (d > far) {
            far = d;
            keep = p;
        }
    }
    for (CContourPoint* p : between)
        if (p != keep)
            z.RemovePoint(p, 1, 1, 0);
    if (!keep) {
        // Halfway between the leg points at base size, and below at every other size too: (0, 0)
        // and (10, 4) give (5, 2).
        auto* mid = new CContourPoint((p1->GetX() + p2->GetX()) / 2.0, (p1->GetY() + p2->GetY()) / 2.0, 0, 0);
        SetPositions halfway;
        for (int set = 0; set < SetCount(); ++set)
            for (size_t i = 0; i < first.of[set].size(); ++i)
                halfway.of[set].push_back((first.of[set][i] + second.of[set][i]) * 0.5);
        // The index of p1 is read only now, since the removals above may have shifted it.
        z.InsertAt(p1->GetIndex() + 1, mid);
        GivePositions(*mid, halfway);
    }
    z.InvalidatePaths();
    const int n = z.GetPointCount();
    auto* carried = new Cmatper(dart, nullptr);
    // The offset counts points of the seam piece, so the source dart's own value cannot be used.
    // The modulo handles a dart across the contour's start: p1 at 9 and p2 at 1 of 10 points give
    // (1 - 9 + 10) % 10 = 2, with the one middle point at 0.
    carried->SetPointOffset((p2->GetIndex() - p1->GetIndex() + n) % n);
    // Objects already hanging on p1 are linked behind the new dart; setting the first object alone
    // would cut them off.
    if (CAttachedObject* head = p1->GetFirstAttached())
        carried->InsertBefore(head);
    p1->SetFirstAttached(carried);
}

// A seam point at a base position taking the positions of every size; a point newly
// put in takes the curve flag of the piece point it stands for.
CContourPoint* PlaceAxisEnd(Celement& z, const SetPositions& positions, int curve)
{
    const size_t base = static_cast<size_t>(Design().BaseSizeIndex);
    // InsertSeamPointAt returns a point whether it found or made it, so the change in count tells
    // the two cases apart. A point that was already there keeps its curve flag.
    const int before = z.GetPointCount();
    CContourPoint* p = InsertSeamPointAt(z, positions.of[0][base].x, positions.of[0][base].y);
    if (z.GetPointCount() != before)
        p->SetCurve(curve);
    GivePositions(*p, positions);
    z.InvalidatePaths();
    return p;
}

// An axis spanning at least two points: its ends moved out from its middle to the seam
// line at every size, and a new axis between them on the seam piece.
void CarryAxis(Celement& z, const Celement& piece, const CContourPoint& anchor, const Caxe& axis)
{
    const CContourPoint* end = axis.GetEndPoint(anchor, piece);
    if (!end)
        return;
    // Ends that coincide at some size also coincide with their middle, which leaves no direction
    // for the rays.
    if (SmallestDistance(anchor, *end) < 0.001)
        return;
    SetPositions first, second;
    z.FillSizePaths();
    for (int set = 0; set < SetCount(); ++set) {
        const bool s2 = set == 1;
        for (int i = 0; i < SetSize(s2); ++i) {
            const Cpoint_type a1 = At(anchor, i, s2), a2 = At(*end, i, s2);
            // Shooting from the middle sends the two rays opposite ways. With ends (0, 0) and (10,
            // 0) the middle is (5, 0), and seam lines at x = -1 and x = 11 are both met at
            // distance 6.
            const Cpoint_type middle = (a1 + a2) * 0.5;
            CContourPath* path = z.GetSizePath(s2 ? -1 - i : i);
            if (!path)
                return;
            Cpoint_type p1, p2;
            if (!RayCrossing(*path, middle, a1, p1) || !RayCrossing(*path, middle, a2, p2))
                return;
            first.of[set].push_back(p1);
            second.of[set].push_back(p2);
        }
    }
    // Hits for all sizes are known before the first insertion, so a miss above returns with the
    // contour unchanged.
    CContourPoint* p1 = PlaceAxisEnd(z, first, anchor.IsCurve());
    CContourPoint* p2 = PlaceAxisEnd(z, second, end->IsCurve());
    if (p1 == p2)
        return;
    // Count and indexes are read after both insertions, because the second one may move p1 along.
    const int n = z.GetPointCount();
    // Only the plot pen is taken from the source axis; the span is counted anew on the seam piece.
    auto* carried = new Caxe((p2->GetIndex() - p1->GetIndex() + n) % n, Design().SizeCount, nullptr,
                             axis.GetPlotPen(), "");
    if (CAttachedObject* head = p1->GetFirstAttached())
        carried->InsertBefore(head);
    p1->SetFirstAttached(carried);
}

}  // namespace

CContourPoint* InsertSeamPointAt(Celement& z, double x, double y)
{
    const double tolerance = Design().Tolerance;
    const int n = z.GetPointCount();
    int segment = -1;
    double best = 0.0, fx = x, fy = y;
    // One pass looks for a point to reuse and for the nearest segment. The first point within
    // tolerance in index order is returned, and nothing is inserted then.
    for (int i = 0; i < n; ++i) {
        CContourPoint* p = z.GetPointAt(i);
        if (std::hypot(p->GetX() - x, p->GetY() - y) <= tolerance)
            return p;
        const CContourPoint* q = z.GetPointAt((i + 1) % n);
        const double d = DistancePointSegment(p->GetX(), p->GetY(), q->GetX(), q->GetY(), x, y);
        // On a tie the earlier segment stays, as when the nearest place is an end shared by two
        // segments.
        if (segment < 0 || d < best) {
            best = d;
            segment = i;
        }
    }
    // On an empty contour segment stays -1: the point keeps the given coordinates and goes in at
    // index 0.
    if (segment >= 0) {
        const CContourPoint* p = z.GetPointAt(segment);
        const CContourPoint* q = z.GetPointAt((segment + 1) % n);
        double px = p->GetX(), py = p->GetY(), qx = q->GetX(), qy = q->GetY();
        // The new point goes to the foot on the segment, which may differ from (x, y). Callers
        // holding graded positions overwrite it afterwards.
        ProjectPointOnSegment(&px, &py, &qx, &qy, &fx, &fy);
    }
    auto* point = new CContourPoint(fx, fy, 0, 0);
    point->SetGradePoint(1);
    point->SetCurve(0);
    // For the closing segment this appends: segment 3 of 4 points inserts at index 4.
    z.InsertAt(segment + 1, point);
    z.InvalidatePaths();
    return point;
}

void CarryDartsAndAxesToSeamPiece(Celement& z, const Celement& piece)
{
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        const CContourPoint* anchor = piece.GetPointAt(i);
        // A dart with offset 0 and an axis spanning fewer than two points in either direction are
        // left out.
        for (CAttachedObject* o = anchor->GetFirstAttached(); o; o = o->GetNextAttached())
            if (const auto* dart = dynamic_cast<const Cmatper*>(o); dart && dart->GetPointOffset() != 0)
                CarryDart(z, piece, *anchor, *dart);
            else if (const auto* axis = dynamic_cast<const Caxe*>(o); axis && std::abs(axis->GetSpan()) >= 2)
                CarryAxis(z, piece, *anchor, *axis);
    }
}

void CarryDartsAndAxes(Celement& z, const Celement& piece)
{
    int& flags = AutoReseamFlags();
    const int saved = flags;
    // The flags are one shared value reached by reference, so they read as off for all code that
    // runs during the carrying, and are put back afterwards.
    flags = 0;
    CarryDartsAndAxesToSeamPiece(z, piece);
    flags = saved;
}

int DeleteAllPieceNotches(Celement& piece)
{
    int deleted = 0;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CNotchArray& notches = piece.GetPointAt(i)->GetNotches();
        if (notches.GetSize() > 0) {
            deleted = 1;
            notches.DeleteAll();
        }
    }
    return deleted;
}

std::vector<CNotchPlacement> CollectSeamNotchPlacements(Celement& piece)
{
    std::vector<CNotchPlacement> out;
    const CDesignContext& d = Design();
    const double tolerance = d.Tolerance;
    const int base = d.BaseSizeIndex;
    const int n = piece.GetPointCount();
    CContourPath* basePath = piece.GetSizePath(base);
    if (!basePath || n == 0)
        return out;
    for (int k = 0; k < n; ++k) {
        CContourPoint* point = piece.GetPointAt(k);
        for (const Cnotch* notch : point->GetNotches()) {
            CNotchPlacement r;
            r.kind = notch->Kind;
            r.width = notch->Width;
            r.length = notch->Length;
            r.angle = notch->Angle;
            r.modeCode = notch->ModeCode;
            r.notchFlag = notch->NotchFlag;
            r.layerIndex = notch->LayerIndex;
            r.secondSetPending = SetCount() == 1 || notch->SecondSetPending != 0;
            r.baseX = notch->FirstSetShape.BaseX.GetAt(base);
            r.baseY = notch->FirstSetShape.BaseY.GetAt(base);
            r.endX = notch->FirstSetShape.EndX.GetAt(base);
            r.endY = notch->FirstSetShape.EndY.GetAt(base);

            // The segment the notch lies on, and its seam width.
            int segment = 0;
            // The nearest place on the base-size path gives the segment; its number is wrapped
            // into the range of point indexes.
            basePath->NearestPoint(r.baseX, r.baseY, &segment);
            CContourPoint* w = piece.GetPointAt(CContourPath::Wrap(segment, n));
            // A base on the grade point that opens the segment takes its width from the segment
            // before. The notch then sits at the end of that segment, which the test on the
            // following point below still recognises.
            if (std::hypot(w->GetX() - r.baseX, w->GetY() - r.baseY) <= tolerance && w->IsGradePoint())
                w = piece.GetPrevPoint(w);
            const double width = w->GetSeamWidth();
            const CContourPoint* after = piece.GetNextPoint(w);
            r.atGradePoint =
                notch->NotchFlag &&
                ((std::hypot(w->GetX() - r.baseX, w->GetY() - r.baseY) <= tolerance && w->IsGradePoint()) ||
                 (std::hypot(after->GetX() - r.baseX, after->GetY() - r.baseY) <= tolerance &&
                  after->IsGradePoint()));
            // Within half a degree of 90 either way the notch counts as running along the contour,
            // because the tangent grows without limit there. 89.6 is such a case and gets slant 0.
            const bool along = std::fabs(std::fabs(r.angle) - 90.0) <= 0.5;
            const double slant = along ? 0.0 : std::tan(r.angle * std::numbers::pi / 180.0);

            for (int set = 0; set < SetCount(); ++set) {
                const bool s2 = set == 1;
                const CNotchShape& shape = notch->Shape(s2);
                for (int j = 0; j < SetSize(s2); ++j) {
                    r.modes[set].push_back(shape.GetModeAt(j));
                    CContourPath* path = piece.GetSizePath(s2 ? -1 - j : j);
                    double distance = shape.PointDistance.GetAt(j);
                    // Distances below tolerance are snapped to 0, so the notch sits exactly on its
                    // point.
                    if (std::fabs(distance) < tolerance)
                        distance = 0.0;
                    // Fallbacks for a size without a path: the contour point itself and a
                    // direction along x.
                    Cpoint_type u(1.0, 0.0);
                    Cpoint_type f = At(*point, j, s2);
                    if (path) {
                        const double along2 = path->LocateDistance(k, distance);
                        f = path->PointAtDistance(k, along2, nullptr, nullptr, &u);
                    }
                    // The contour direction turned a quarter counterclockwise: (1, 0) becomes (0,
                    // 1). The seam position is laid off to this side.
                    const Cpoint_type normal(-u.y, u.x);
                    Cpoint_type seam;
                    // With f = (0, 0), u = (1, 0) and width 10, a notch at a grade point arrives
                    // at (0, 10) whatever its angle. Otherwise angle 90 gives (-10, 0), and angle
                    // 45, with slant 1, gives (-10, 10).
                    if (r.atGradePoint)
                        seam = f + normal * width;
                    else if (along)
                        seam = r.angle > 0.0 ? f - u * width : f + u * width;
                    else
                        seam = f + normal * width - u * (width * slant);
                    r.seamX[set].push_back(seam.x);
                    r.seamY[set].push_back(seam.y);
                }
            }
            out.push_back(std::move(r));
        }
    }
    return out;
}

void ApplyNotchPlacements(Celement& z, const std::vector<CNotchPlacement>& placements)
{
    const int n = z.GetPointCount();
    const CDesignContext& d = Design();
    const int base = d.BaseSizeIndex;
    CContourPath* basePath = z.GetSizePath(base);
    if (n < 2 || !basePath)
        return;
    for (const CNotchPlacement& r : placements) {
        // A record without a position at the base size cannot be placed and is skipped.
        if (r.seamX[0].size() <= static_cast<size_t>(base))
            continue;
        // Where the notch's own line crosses the cut line, nearest to its seam position.
        Cpoint_type target(r.seamX[0][static_cast<size_t>(base)], r.seamY[0][static_cast<size_t>(base)]);
        // A notch whose base and end coincide has no line to follow, so the collected seam
        // position is used directly.
        if (std::hypot(r.endX - r.baseX, r.endY - r.baseY) > 1e-9) {
            CPathIntersection* chain = basePath->IntersectLine(r.baseX, r.baseY, r.endX, r.endY);
            double best = -1.0;
            // Starts as the target itself, so a line that never meets the contour leaves the
            // target where it was.
            Cpoint_type crossing = target;
            for (CPathIntersection* c = chain; c; c = c->Next()) {
                const double dd = std::hypot(c->GetX() - target.x, c->GetY() - target.y);
                if (best < 0.0 || dd < best) {
                    best = dd;
                    crossing = Cpoint_type(c->GetX(), c->GetY());
                }
            }
            if (chain)
                chain->DeleteChain();
            target = crossing;
        }
        // The segment it lies on, and the contour point it hangs on.
        int segment = 0;
        double best = -1.0;
        // The same nearest-segment search as in InsertSeamPointAt, but no point is added: the
        // notch hangs on an existing one.
        for (int i = 0; i < n; ++i) {
            const CContourPoint* p = z.GetPointAt(i);
            const CContourPoint* q = z.GetPointAt((i + 1) % n);
            const double dd =
                DistancePointSegment(p->GetX(), p->GetY(), q->GetX(), q->GetY(), target.x, target.y);
            if (best < 0.0 || dd < best) {
                best = dd;
                segment = i;
            }
        }
        CContourPoint* start = z.GetPointAt(segment);
        CContourPoint* stop = z.GetPointAt((segment + 1) % n);
        // The nearer end at base size carries the notch at all sizes; on a tie it is the segment's
        // start.
        const bool onNext = std::hypot(stop->GetX() - target.x, stop->GetY() - target.y) <
                            std::hypot(start->GetX() - target.x, start->GetY() - target.y);
        CContourPoint* hang = onNext ? stop : start;

        auto* notch = new Cnotch();
        notch->Kind = r.kind;
        notch->Width = r.width;
        notch->Length = r.length;
        notch->ModeCode = r.modeCode;
        notch->NotchFlag = r.notchFlag;
        notch->LayerIndex = r.layerIndex;
        for (int set = 0; set < SetCount(); ++set) {
            const bool s2 = set == 1;
            CNotchShape& shape = notch->Shape(s2);
            // The second bound covers records collected with fewer sizes than the design has now.
            for (int j = 0; j < SetSize(s2) && j < static_cast<int>(r.seamX[set].size()); ++j) {
                shape.SetAt(j, r.modes[set][static_cast<size_t>(j)]);
                const Cpoint_type a = At(*start, j, s2), b = At(*stop, j, s2);
                const Cpoint_type seam(r.seamX[set][static_cast<size_t>(j)],
                                       r.seamY[set][static_cast<size_t>(j)]);
                const Cpoint_type ab = b - a;
                const double length = Length(ab);
                // Distance from the segment's start to the foot of the seam position at this size,
                // then held within the segment. A segment of no length gives 0.
                double t = length > 1e-12 ? ((seam.x - a.x) * ab.x + (seam.y - a.y) * ab.y) / length : 0.0;
                t = std::fmax(0.0, std::fmin(length, t));
                // Distances are signed from the carrying point. On a segment of length 20 with t =
                // 15, the start would store 15 and the next point stores -5.
                shape.PointDistance.SetAt(j, onNext ? t - length : t);
            }
        }
        notch->SecondSetPending = r.secondSetPending ? 1 : 0;
        // Keep the notch's direction: the angle against the cut line's inner normal there.
        const Cpoint_type dir = Cpoint_type(stop->GetX() - start->GetX(), stop->GetY() - start->GetY());
        const double wanted = std::atan2(r.endY - r.baseY, r.endX - r.baseX);
        // Direction of (dir.y, -dir.x), opposite to the side the seam was laid off to. For dir =
        // (1, 0) this is -90 degrees, so a notch pointing straight down gets angle 0.
        const double normal = std::atan2(-dir.x, dir.y);
        // Kept as a design file keeps it (to a tenth of a degree): a piece read back from
        // its records, as Undo reads it, has the angle it had.
        const double angle = NormalizeRecordNotchAngle((wanted - normal) * 180.0 / std::numbers::pi);
        // Negative zero compares equal to 0.0, so this replaces it with plain zero.
        notch->Angle = angle == 0.0 ? 0.0 : angle;
        hang->GetNotches().Add(notch);
    }
    // The loop sets only distances, modes, angle and the copied settings; the contour is updated
    // once, when all notches are in place.
    UpdateContourNotches(z, 0);
}

void TransferNotchesToSeamPiece(Celement& z, Celement& piece)
{
    // The piece is read completely before the first notch is added to the seam piece.
    ApplyNotchPlacements(z, CollectSeamNotchPlacements(piece));
}
