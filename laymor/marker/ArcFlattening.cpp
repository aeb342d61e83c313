/*
 * Turns the arcs of a piece outline into short straight chords. FlattenArc works out one arc from
 * its ends and signed radius; ExpandPieceArcs copies the record, rebuilds the outline with those
 * points put in, and renumbers the sections to match. Notches are moved onto the new points before
 * the outline is turned to start at the anchor, because the noted index ranges hold only in the
 * unturned numbering. Snapping the notches and updating the geometry come last, on the final
 * points.
 */
#include "laymor/marker/ArcFlattening.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/NotchKeeping.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceTable.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr double kTolerance = 0.001;
// 36 steps of 5 degrees make 180, the widest a minor arc can be. This also sizes the buffers in
// ExpandPieceArcs, which need one place more than there are steps.
constexpr int kMaxArcSteps = 36;

// Stays within 0 to n - 1 for a negative a too: Mod(-2, 10) is 8, where -2 % 10 is -2. n must be
// positive.
int Mod(int a, int n) { return ((a % n) + n) % n; }

}  // namespace

int FlattenArc(double r, InterfacePoint start, InterfacePoint end, double* xs, double* ys, int maxSteps)
{
    const double cx = end.x - start.x;
    const double cy = end.y - start.y;
    const double chord = std::hypot(cx, cy);
    xs[0] = start.x;
    ys[0] = start.y;
    // A radius below half the chord (beyond rounding) has no arc through both ends.
    const double ratio = std::fabs(r) > 0.0 ? chord / (2.0 * std::fabs(r)) : 2.0;
    if (ratio > 1.0 + 1e-9 || !std::isfinite(ratio)) {
        xs[1] = end.x;
        ys[1] = end.y;
        return 2;
    }
    // Half the chord over the radius is the sine of half the angle. The cap at 1 keeps asin
    // defined when rounding lifts the ratio of a half circle slightly above 1.
    const double included = 2.0 * std::asin(std::min(ratio, 1.0));
    const double limit = std::max(tfArcDens(r, Marker().FlatteningTolerance), kMinArcStep);
    // The tiny deduction keeps a rounding error from adding a step to an exact division.
    int k = static_cast<int>(std::ceil(included / limit - 1e-12));
    k = std::min({k, maxSteps, kMaxArcSteps});
    // Comes after the caps, so that equal ends or a maxSteps of 0 still give one chord.
    k = std::max(k, 1);

    const double a = (r > 0.0 ? 1.0 : -1.0) * included / k;
    const double length = 2.0 * r * std::sin(a / 2.0);
    // Headings are spread evenly about the direction from start to end: 90 degrees in three steps
    // with a positive radius gives +30, 0 and -30 relative to it.
    double heading = myArctan2(cy, cx) + (k - 1) * a / 2.0;
    double x = start.x, y = start.y;
    for (int i = 1; i <= k; ++i) {
        x += length * std::cos(heading);
        y += length * std::sin(heading);
        xs[i] = x;
        ys[i] = y;
        heading -= a;
    }
    // The last point is the arc's end itself, not the sum of k chords.
    xs[k] = end.x;
    ys[k] = end.y;
    return k + 1;
}

int ExpandPieceArcs(const PieceRecord* source, PieceRecord* destination, ArcSection* arcs, int arcCount,
                    const ArcAnchor* anchor)
{
    if (source == nullptr || destination == nullptr || (arcs == nullptr && arcCount > 0))
        return 0;
    CopyPieceRecord(destination, source);
    // Limits the count to the points really stored, so that the loop does not read past them.
    const int n = std::clamp(source->pointCount, 0,
                             std::min<int>(kMaxOutlinePoints, static_cast<int>(source->points.size())));
    std::vector<InterfacePoint> out;
    out.reserve(static_cast<std::size_t>(kMaxOutlinePoints));
    std::vector<std::pair<int, int>> flattened;  // index ranges of the chord points
    double xs[kMaxArcSteps + 1], ys[kMaxArcSteps + 1];
    int cursor = 0;
    for (int k = 0; k < n; ++k) {
        const InterfacePoint& point = source->points[static_cast<std::size_t>(k)];
        ArcSection* arc = nullptr;
        if (cursor < arcCount && (arcs[cursor].from == k || (arcs[cursor].from < 0 && k == 0)))
            arc = &arcs[cursor++];
        if (arc == nullptr) {
            out.push_back(point);
            continue;
        }
        const int at = static_cast<int>(out.size());
        if (std::fabs(arc->radius) >= kTolerance) {
            // Room left for extra points once every later source point is in.
            const int room = kMaxOutlinePoints - at - (n - k);
            const InterfacePoint& next = source->points[static_cast<std::size_t>((k + 1) % n)];
            const int written = room >= 1 ? FlattenArc(arc->radius, point, next, xs, ys, room + 1) : 2;
            const int steps = written - 1;
            // The last point of the arc is left out: it is the next source point, added in its own
            // turn, or point 0 when the arc closes the outline.
            for (int i = 0; i < steps; ++i)
                out.push_back({xs[i], ys[i]});
            arc->from = at;
            arc->to = at + steps;
            if (steps > 1)
                flattened.emplace_back(at, at + steps);
            // Outline indices the record holds behind the arc move with the added points.
            for (std::int32_t* index : {&destination->markPointA, &destination->markPointB})
                if (*index > k)
                    *index += steps - 1;
        } else {
            out.push_back(point);
            // A curve section keeps its length and only shifts by the points added ahead of it.
            const int length = arc->to - arc->from;
            if (arc->from >= 0) {
                arc->from = at;
                arc->to = at + length;
            }
        }
    }
    const int count = static_cast<int>(out.size());
    // The vector grows but does not shrink, so pointCount, not its size, tells where the outline
    // ends.
    if (destination->points.size() < out.size())
        destination->points.resize(out.size());
    std::copy(out.begin(), out.end(), destination->points.begin());
    destination->pointCount = count;
    for (int i = 0; i < arcCount; ++i)
        arcs[i].to = std::min(arcs[i].to, count);

    for (const auto& [first, last] : flattened)
        MoveNotchesOntoArcPoints(destination, first, last);

    if (anchor != nullptr && anchor->flag && count > 0) {
        int d = -1;
        for (int i = 0; i < count; ++i) {
            const InterfacePoint& q = destination->points[static_cast<std::size_t>(i)];
            if (std::fabs(q.x - anchor->x) < kTolerance && std::fabs(q.y - anchor->y) < kTolerance) {
                d = i;
                break;
            }
        }
        // d is 0 when the outline already starts at the anchor and -1 when no point lies near it;
        // both leave the order alone.
        if (d > 0 && d < count) {
            std::rotate(destination->points.begin(), destination->points.begin() + d,
                        destination->points.begin() + count);
            for (int i = 0; i < arcCount; ++i) {
                arcs[i].from -= d;
                arcs[i].to -= d;
            }
            for (std::int32_t* index :
                 {&destination->minXIndex, &destination->minYIndex, &destination->maxXIndex,
                  &destination->maxYIndex, &destination->markPointA, &destination->markPointB})
                if (*index >= 0)
                    *index = Mod(*index - d, count);
        }
    }
    SnapNotchesToOutline(destination);
    UpdatePieceGeometry(destination);
    return 1;
}

}  // namespace laymor
