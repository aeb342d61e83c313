/*
 * Puts notches back on an outline whose points have changed. One routine searches the whole
 * outline for the place nearest to each notch; the other handles notches left on the chord of an
 * arc and carries them to the matching place along the arc's points. Both hand the place and the
 * edge's normal to a common helper, which rewrites the notch's two ends. The outline itself is
 * only read, so it must be in its final shape first.
 */
#include "laymor/marker/NotchKeeping.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr double kTolerance = 0.001;

int UsedPoints(const PieceRecord* record)
{
    // The count is held between 0 and the points really stored, so a wrong pointCount can't lead
    // outside the array.
    int n = record->pointCount;
    if (n > static_cast<int>(record->points.size()))
        n = static_cast<int>(record->points.size());
    return n < 0 ? 0 : n;
}

// Puts the notch at (px, py): a notch with a length keeps its vector; one without gets
// the default depth along the normal (nx, ny) of the edge it lands on, turned towards
// where its vector pointed.
void PlaceNotch(InternalObject& notch, double px, double py, double nx, double ny)
{
    const double vx = notch.x2 - notch.x;
    const double vy = notch.y2 - notch.y;
    if (std::hypot(vx, vy) >= kTolerance) {
        notch.x2 = px + vx;
        notch.y2 = py + vy;
    } else {
        // With no vector at all the product is 0 and the normal stays as passed, so the caller's
        // sign picks the side. At (20, 0) with normal (0, -10) and depth 5 the notch ends at (20,
        // -5).
        if (nx * vx + ny * vy < 0.0) {
            nx = -nx;
            ny = -ny;
        }
        const double length = std::hypot(nx, ny);
        const double depth = Marker().DefaultNotchDepth;
        notch.x2 = length > 0.0 ? px + depth * nx / length : px;
        notch.y2 = length > 0.0 ? py + depth * ny / length : py;
    }
    notch.x = px;
    notch.y = py;
}

}  // namespace

void SnapNotchesToOutline(PieceRecord* record)
{
    if (record == nullptr || !HasEntries(record->internals))
        return;
    const int n = UsedPoints(record);
    if (n < 1)
        return;
    const InterfacePoint* p = record->Points();
    for (InternalObject& notch : *record->internals) {
        if (!IsNotchType(notch.kind))
            continue;
        double d = std::hypot(notch.x - p[0].x, notch.y - p[0].y);
        int k = 0;
        double px = p[0].x, py = p[0].y;
        // Point 0 is the first candidate, and the search stops once a place within tolerance is
        // found. Strict comparisons keep the earlier of two equally near places.
        for (int i = 0; i < n && d >= kTolerance; ++i) {
            const double toPoint = std::hypot(notch.x - p[i].x, notch.y - p[i].y);
            if (toPoint < d) {
                d = toPoint;
                k = i;
                px = p[i].x;
                py = p[i].y;
                if (d < kTolerance)
                    break;
            }
            const int e = (i + 1) % n;
            double fx = 0.0, fy = 0.0;
            int where = 0;
            const double toEdge = tfDistPointLine(p[i].x, p[i].y, p[e].x, p[e].y, notch.x, notch.y, &fx, &fy,
                                                  &where, kTolerance);
            if (toEdge < d) {
                d = toEdge;
                k = i;
                // A foot inside the edge is used as it is; otherwise the nearer end point stands
                // in.
                if (where == 0) {
                    px = fx;
                    py = fy;
                } else {
                    const InterfacePoint& end = where == 2 ? p[e] : p[i];
                    px = end.x;
                    py = end.y;
                }
            }
        }
        const double length = std::hypot(notch.x2 - notch.x, notch.y2 - notch.y);
        // A notch already on the outline keeps its exact coordinates, unless it still needs a
        // length.
        if (d < kTolerance && length >= kTolerance)
            continue;
        const int e = (k + 1) % n;
        PlaceNotch(notch, px, py, p[e].y - p[k].y, p[k].x - p[e].x);
    }
}

void MoveNotchesOntoArcPoints(PieceRecord* record, int firstIndex, int lastIndex)
{
    if (record == nullptr || !HasEntries(record->internals))
        return;
    const int n = UsedPoints(record);
    // An arc needs at least one point between its ends, or it is its own chord. The full range 0
    // to n has no chord, since both ends are point 0.
    if (firstIndex < 0 || lastIndex > n || lastIndex - firstIndex < 2 || (lastIndex == n && firstIndex == 0))
        return;
    // The arc closing the outline ends on point 0 (lastIndex n).
    const InterfacePoint* q = record->Points();
    auto point = [q, n](int i) { return q[i % n]; };
    // The copy keeps the outline's own indexes; entries below firstIndex stay unused.
    std::vector<InterfacePoint> p(static_cast<std::size_t>(lastIndex + 1));
    for (int i = firstIndex; i <= lastIndex; ++i)
        p[static_cast<std::size_t>(i)] = point(i);
    const InterfacePoint a = p[static_cast<std::size_t>(firstIndex)];
    const InterfacePoint b = p[static_cast<std::size_t>(lastIndex)];
    const double chord = std::hypot(b.x - a.x, b.y - a.y);
    if (chord < kTolerance)
        return;

    // Cumulative lengths along the arc's points.
    std::vector<double> along(static_cast<std::size_t>(lastIndex - firstIndex + 1), 0.0);
    for (int i = firstIndex + 1; i <= lastIndex; ++i) {
        const std::size_t j = static_cast<std::size_t>(i - firstIndex);
        along[j] = along[j - 1] + std::hypot(p[j + firstIndex].x - p[j + firstIndex - 1].x,
                                             p[j + firstIndex].y - p[j + firstIndex - 1].y);
    }
    const double total = along.back();

    for (InternalObject& notch : *record->internals) {
        if (!IsNotchType(notch.kind))
            continue;
        const double ax = notch.x - a.x, ay = notch.y - a.y;
        const double bx = notch.x - b.x, by = notch.y - b.y;
        // The cross product is near zero for a notch in line with the chord, and the dot product
        // is negative only between the ends. The last test also leaves out notches very close to
        // the far end.
        if (std::fabs(bx * ay - by * ax) >= kTolerance || bx * ax + by * ay >= -kTolerance ||
            bx * bx + by * by < kTolerance)
            continue;
        // The same share of the way along the arc as along the chord.
        const double share = std::hypot(ax, ay) / chord;
        const double target = share * total;
        int t = firstIndex;
        // Finds the segment holding the target length. A notch at 4 on a chord of 10, with arc
        // lengths 0, 3, 7, 12, has a target of 4.8: the second segment, at f = 1.8 / 4 = 0.45.
        while (t + 1 < lastIndex && along[static_cast<std::size_t>(t + 1 - firstIndex)] < target)
            ++t;
        const double s0 = along[static_cast<std::size_t>(t - firstIndex)];
        const double s1 = along[static_cast<std::size_t>(t + 1 - firstIndex)];
        const double f = s1 > s0 ? std::clamp((target - s0) / (s1 - s0), 0.0, 1.0) : 0.0;
        const InterfacePoint& u = p[static_cast<std::size_t>(t)];
        const InterfacePoint& v = p[static_cast<std::size_t>(t + 1)];
        PlaceNotch(notch, u.x + f * (v.x - u.x), u.y + f * (v.y - u.y), u.y - v.y, v.x - u.x);
    }
}

}  // namespace laymor
