// Contour path edits: adding, inserting and removing points, reordering, transforms and
// the small queries of the editing tools. Live previews are exclusive-or drawings, so
// every edit erases exactly the spans it redraws.

#include <algorithm>
#include <cmath>

#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPathEditing.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/StateReset.h"

// Not owned: they belong to the tool or the design.
std::vector<CContourPath*>& ToolPreviewPaths()
{
    // Built on the first call, so it can be used from other static initialisers whatever their
    // order. Each caller gets the same list.
    static std::vector<CContourPath*> paths;
    return paths;
}
VELMORA_STATE_STRUCT(Tools, ToolPreviewPaths);

double PointRecordDistance(const Cpoint_type& a, const Cpoint_type& b) { return Distance(a, b); }

Cpoint_type PointRecordSum(const Cpoint_type& a, const Cpoint_type& b)
{
    return Cpoint_type(a.x + b.x, a.y + b.y);
}

namespace pathedit {

// The index is not checked. Device coordinates are derived from the world ones through the path's
// current mapping, which keeps the two sets in step.
void StoreWorld(CContourPath& path, int index, double x, double y)
{
    const auto i = static_cast<size_t>(index);
    path.WorldX[i] = x;
    path.WorldY[i] = y;
    const CDeviceMapping& view = path.Mapping();
    path.DeviceX[i] = view.WorldToDeviceX(x);
    path.DeviceY[i] = view.WorldToDeviceY(y);
}

bool IsCorner(const CContourPath& path, int i)
{
    const int n = path.GetCount();
    return !path.CurveFlags[static_cast<size_t>(i)] || (!path.Closed && (i == 0 || i == n - 1));
}

void ExtendToCorners(const CContourPath& path, int& from, int& to)
{
    const int n = path.GetCount();
    if (n < 2)
        return;
    // Whole runs, so that the erase and the redraw of a run are the same curve.
    const bool wholeLoop = path.Closed && from == to;
    // On an open path the ends stop the search, so it never wraps. The step limit is for a closed
    // path without corners, which would otherwise go round forever. With corners 1 and 5, a span
    // from 2 to 3 becomes 1 to 5.
    for (int steps = 0; steps < n && !IsCorner(path, from); ++steps)
        from = CContourPath::Wrap(from - 1, n);
    for (int steps = 0; steps < n && !IsCorner(path, to); ++steps)
        to = CContourPath::Wrap(to + 1, n);
    // Equal ends on a closed path must stay equal, or once round would shrink to one run. With
    // corners 1 and 5, a span from 3 to 3 is first widened to 1 and 5, then set to 1 and 1.
    if (!IsCorner(path, from))  // no corner at all: the whole loop
        from = to = 0;
    else if (wholeLoop)
        to = from;
}

void DrawLive(CContourPath& path, int from, int to, int checkVisibility)
{
    if (!path.LiveWindow || path.GetCount() < 2)
        return;
    // Equal ends on an open path already mean the whole path to DrawSpan; widening them would cut
    // the drawing down to a single run.
    if (path.Closed || from != to)
        ExtendToCorners(path, from, to);
    path.DrawSpan(from, to, nullptr, checkVisibility, nullptr);
}

void DrawWholeLive(CContourPath& path)
{
    if (path.Closed)
        DrawLive(path, 0, 0, 0);
    else
        DrawLive(path, 0, path.GetCount() - 1, 0);
}

void DrawAround(CContourPath& path, int index, int before, int after)
{
    const int n = path.GetCount();
    if (!path.LiveWindow || n < 2)
        return;
    if (path.Closed) {
        // A span that would leave at most one segment of the loop out is drawn as the full loop.
        // It also keeps the two wrapped ends from meeting by accident. With 5 points, 2 before and
        // 1 after stays a span, while 2 and 2 draws everything.
        if (before + after >= n - 1)
            DrawLive(path, 0, 0, 0);
        else
            DrawLive(path, CContourPath::Wrap(index - before, n), CContourPath::Wrap(index + after, n), 0);
        return;
    }
    // Points beyond the ends are cut off: with 5 points, index 4, 2 before and 1 after, the span
    // is 2 to 4.
    const int a = std::clamp(index - before, 0, n - 1);
    const int b = std::clamp(index + after, 0, n - 1);
    if (a < b)  // an open span from a point to itself would mean the whole path
        DrawLive(path, a, b, 0);
}

}  // namespace pathedit

using namespace pathedit;

namespace {

// Keeps both end indices on existing points; an empty path gets 0 for each.
void ClampEnds(CContourPath& p)
{
    const int last = std::max(p.GetCount() - 1, 0);
    p.StartIndex = std::clamp(p.StartIndex, 0, last);
    p.EndIndex = std::clamp(p.EndIndex, 0, last);
}

}  // namespace

// The index -1 makes InsertPoint append. The flag is turned round, as InsertPoint asks whether to
// redraw.
void CContourPath::AppendPoint(double x, double y, int curve, uint8_t grade, int noRedraw)
{
    InsertPoint(x, y, curve, -1, noRedraw ? 0 : 1, grade);
}

// Only the world position is passed on; the stored device coordinates are worked out from it again
// in InsertPoint.
void CContourPath::AppendDevicePoint(int x, int y, int curve, uint8_t grade, int noRedraw)
{
    const CDeviceMapping& view = Mapping();
    AppendPoint(view.DeviceToWorldX(x), view.DeviceToWorldY(y), curve, grade, noRedraw);
}

void CContourPath::InsertPoint(double x, double y, int curve, int index, int redraw, uint8_t grade)
{
    const int oldCount = GetCount();
    // A negative index, or one equal to the count, appends. Larger ones wrap by the remainder: 7
    // in a path of 5 points inserts at 2. On an empty path the result is 0.
    if (index < 0 || index >= oldCount)
        index = (index > oldCount && oldCount > 0) ? index % oldCount : oldCount;
    // Erase the old picture round the place: the segments that the new point replaces and
    // the one before them (an end point of an open path becomes an inner point).
    if (redraw && oldCount > 0)
        DrawAround(*this, index, 2, (Closed || index < oldCount) ? 0 : -1);

    const CDeviceMapping& view = Mapping();
    InsertPointAt(index, x, y, view.WorldToDeviceX(x), view.WorldToDeviceY(y), curve, grade);
    // The end index moves along with the added point but never past the last one.
    EndIndex = std::min(EndIndex + 1, GetCount() - 1);
    ClampEnds(*this);
    // Comes after the erase, which must show the old curves, and before the redraw, which must
    // build new ones from the changed points.
    DropCurvePieces();
    // Appending to an open path of 5 points erased 3 to 4 above and now draws 3 to 5, so the
    // shared segment is drawn anew and the new one added.
    if (redraw)
        DrawAround(*this, index, 2, 1);
}

// An index out of range is ignored. The redraw always takes place, though without a live window it
// draws nothing.
void CContourPath::RemovePoint(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    // The erase then works from curves built on the points as they are now, before one is taken
    // out.
    DropCurvePieces();
    // Old segments index-2 .. index+1 give way to index-2 .. index (renumbered).
    DrawAround(*this, index, 2, 1);
    ErasePoints(index, index + 1);
    // The end index steps back with the removed point but not before the start index.
    EndIndex = std::max(StartIndex, EndIndex - 1);
    ClampEnds(*this);
    DropCurvePieces();
    // With an open path of 6 points and index 3, the erase covered 1 to 4; now 1 to 3 covers the
    // same outer points, as the old 4 has become 3.
    DrawAround(*this, index, 2, 0);
}

// On an empty path this passes -1, which RemovePoint ignores.
void CContourPath::RemoveLastPoint() { RemovePoint(GetCount() - 1); }

void CContourPath::RemoveFirstPoint() { RemovePoint(0); }

// Makes the given point the first one. Index 0 needs no work and an index outside the path is
// ignored. The pieces are asked for by point index, so they cannot stay once the points are
// renumbered.
void CContourPath::RotateToStart(int index)
{
    if (index <= 0 || index >= GetCount())
        return;
    DropCurvePieces();
    RotatePoints(index);
}

void CContourPath::Reverse()
{
    DropCurvePieces();
    ReversePoints();
}

void CContourPath::SetLiveWindow(platform::Surface* window)
{
    // Set before the loop, so the device coordinates are worked out with the new window in place.
    // The pointer is only kept, and nothing is drawn here. With null, the live drawing helpers do
    // nothing.
    LiveWindow = window;
    for (int i = 0; i < GetCount(); ++i)
        StoreWorld(*this, i, WorldX[static_cast<size_t>(i)], WorldY[static_cast<size_t>(i)]);
    DropCurvePieces();
}

// Turns the points about (cx, cy), with the angle in radians; sine and cosine are worked out once
// for all points. A live preview is not touched, so it has to be erased before the call and drawn
// again after it.
void CContourPath::Rotate(double angle, double cx, double cy)
{
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    for (int i = 0; i < GetCount(); ++i) {
        const Cpoint_type turned = RotateVector(
            Cpoint_type(WorldX[static_cast<size_t>(i)] - cx, WorldY[static_cast<size_t>(i)] - cy), angle, &s,
            &c);
        StoreWorld(*this, i, turned.x + cx, turned.y + cy);
    }
    DropCurvePieces();
}

// Negates one coordinate about the world origin, not the path's middle: (3, 2) becomes (-3, 2)
// with negateX and (3, -2) without. The order of the points stays the same.
void CContourPath::Mirror(int negateX)
{
    for (int i = 0; i < GetCount(); ++i) {
        const auto k = static_cast<size_t>(i);
        if (negateX)
            StoreWorld(*this, i, -WorldX[k], WorldY[k]);
        else
            StoreWorld(*this, i, WorldX[k], -WorldY[k]);
    }
    DropCurvePieces();
}

// The percentages are changes, not sizes: 10 scales by 1.1, 0 leaves the axis alone and -100
// flattens it to 0. Scaling is about the world origin.
void CContourPath::ScaleByPercent(double percentX, double percentY)
{
    const double fx = 1.0 + percentX / 100.0;
    const double fy = 1.0 + percentY / 100.0;
    for (int i = 0; i < GetCount(); ++i) {
        WorldX[static_cast<size_t>(i)] *= fx;
        WorldY[static_cast<size_t>(i)] *= fy;
    }
    // Device coordinates stay for the caller to refresh; curves built on the old points
    // must not outlive them.
    DropCurvePieces();
}

// Adds up straight chords, also where the path is curved, and stops once the limit is reached. A
// path of no or one point has length 0, so it counts as shorter than any positive limit.
int CContourPath::IsShorterThan(double limit) const
{
    const int n = GetCount();
    const int segments = Closed ? n : n - 1;
    double sum = 0.0;
    for (int i = 0; i < segments && sum < limit; ++i) {
        const int j = (i + 1) % n;
        sum += std::hypot(WorldX[static_cast<size_t>(j)] - WorldX[static_cast<size_t>(i)],
                          WorldY[static_cast<size_t>(j)] - WorldY[static_cast<size_t>(i)]);
    }
    return sum < limit ? 1 : 0;
}

// The distance counts from the neighbour on the side that sign picks, towards the vertex and then
// past it into the segment on the other side. lengthBefore and lengthAfter are the lengths of the
// segments before and after the vertex. The vertex itself is the answer wherever no better point
// can be worked out.
Cpoint_type CContourPath::PointNearVertex(int relative, double distance, int sign, double lengthBefore,
                                          double lengthAfter)
{
    const int n = GetCount();
    if (n <= 0)
        return Cpoint_type();
    const int v = Wrap(relative + StartIndex, n);
    const Cpoint_type vertex(WorldX[static_cast<size_t>(v)], WorldY[static_cast<size_t>(v)]);
    if (n < 2)
        return vertex;
    const bool forward = sign > 0;
    // w is the neighbour the distance starts from, u the one on the far side of the vertex.
    const int w = Wrap(forward ? v + 1 : v - 1, n);
    const int u = Wrap(forward ? v - 1 : v + 1, n);
    const double ownLength = forward ? lengthAfter : lengthBefore;
    const double otherLength = forward ? lengthBefore : lengthAfter;
    auto point = [this](int k) {
        return Cpoint_type(WorldX[static_cast<size_t>(k)], WorldY[static_cast<size_t>(k)]);
    };
    const double tol = Design().Tolerance;
    // The segment from `from` to `to` with its start index; true when measured as a curve.
    auto isCurve = [&](int from, int to) {
        // A chord shorter than the tolerance is treated as straight, whatever its flags say.
        return (CurveFlags[static_cast<size_t>(from)] || CurveFlags[static_cast<size_t>(to)]) &&
               PointRecordDistance(point(from), point(to)) >= tol;
    };
    if (isCurve(v, w)) {
        if (distance >= lengthBefore + lengthAfter)
            return vertex;
        if (distance <= ownLength) {
            // Measured from the neighbour back towards the vertex.
            CCurveSegment* curve = GetCurveSegment(forward ? v : w);
            if (!curve)
                return vertex;
            return curve->PointAtLength(distance, forward ? 0 : 1, nullptr, nullptr);
        }
        const double rest = distance - ownLength;
        if (isCurve(v, u)) {
            // A curve segment is numbered by its first point, so the far one is u when going
            // forward and v otherwise.
            CCurveSegment* curve = GetCurveSegment(forward ? u : v);
            if (!curve)
                return vertex;
            return curve->PointAtLength(rest, forward ? 0 : 1, nullptr, nullptr);
        }
        if (otherLength <= 0.0)
            return vertex;
        // The rest is laid off along the straight far segment: with rest 2 and otherLength 8, a
        // quarter of the way from the vertex to u.
        return vertex + (point(u) - vertex) * (rest / otherLength);
    }
    if (ownLength <= 0.0)
        return vertex;
    const Cpoint_type neighbour = point(w);
    // With ownLength 10, a distance of 4 gives the point four tenths of the way from the neighbour
    // to the vertex. A distance of 12 goes on past the vertex along the same line.
    return neighbour + (vertex - neighbour) * (distance / ownLength);
}

Cpoint_type CContourPath::NearestOnCurveRunDevice(int from, int to, int x, int y, Cpoint_type* out,
                                                  int segment)
{
    // Only the query point is converted; what NearestOnCurveRun gives back is not turned into
    // pixels.
    const CDeviceMapping& view = Mapping();
    return NearestOnCurveRun(from, to, view.DeviceToWorldX(x), view.DeviceToWorldY(y), out, segment);
}
