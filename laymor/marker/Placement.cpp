/*
 * Maps outline points onto the marker and back, and turns single points about the origin. Forward,
 * points are turned and shifted, then mirrored about a horizontal line if the transform is
 * flipped. The inverse undoes this in the opposite order, so it needs the transform with the same
 * mirrorY the forward pass used. With resetAxis the forward pass chooses that line itself and
 * stores it in the transform. The Apply and Transform variants ending in SinCos take sine and
 * cosine ready made, which must belong to the transform's angle; the others get them from
 * PlacementSinCos.
 */
#include "laymor/marker/Placement.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <utility>

#include "laymor/marker/PieceGeometry.h"
#include "misc/Point.h"

namespace laymor {

namespace {

// The forward mapping over any point access (x and y references of point i).
template <class At>
void MapForward(int count, PlacementTransform* t, double sine, double cosine, int resetAxis, At at)
{
    if (t == nullptr || count <= 0)
        return;
    double lowY = 0.0, highY = 0.0;
    for (int i = 0; i < count; ++i) {
        // The pair holds references, so assigning to x and y writes into the caller's points.
        auto [x, y] = at(i);
        const InterfacePoint placed = TurnAndShift(*t, sine, cosine, x, y);
        x = placed.x;
        y = placed.y;
        if (i == 0 || placed.y < lowY)
            lowY = placed.y;
        if (i == 0 || placed.y > highY)
            highY = placed.y;
    }
    // The axis runs through the middle of the turned outline, so the mirror keeps its y range: for
    // y from 2 to 6 the axis is 4, and a point at 2 goes to 6. It is stored even when the
    // transform is not flipped.
    if (resetAxis)
        t->mirrorY = (lowY + highY) / 2.0;
    if (t->flipped) {
        for (int i = 0; i < count; ++i) {
            auto [x, y] = at(i);
            (void)x;
            y = 2.0 * t->mirrorY - y;
        }
    }
}

template <class At>
void MapInverse(int count, const PlacementTransform* t, double sine, double cosine, At at)
{
    if (t == nullptr)
        return;
    // Mirror, shift and turn are undone in that order. For a quarter turn (sine 1, cosine 0) with
    // a shift of (10, 0), the placed point (10, 5) gives dx = 0 and dy = 5, and so goes back to
    // (5, 0).
    for (int i = 0; i < count; ++i) {
        auto [x, y] = at(i);
        if (t->flipped)
            y = 2.0 * t->mirrorY - y;
        double dx = x - t->dx;
        double dy = y - t->dy;
        x = dx * cosine + dy * sine;
        y = dy * cosine - dx * sine;
    }
}

auto ArrayAccess(double* xs, double* ys)
{
    // Two separate arrays here and an array of points in PointAccess look the same to the mapping
    // templates, since both return a pair of references.
    return [xs, ys](int i) { return std::pair<double&, double&>(xs[i], ys[i]); };
}

auto PointAccess(InterfacePoint* points)
{
    return [points](int i) { return std::pair<double&, double&>(points[i].x, points[i].y); };
}

}  // namespace

void ApplyPlacementSinCos(double* xs, double* ys, int count, PlacementTransform* transform, double sine,
                          double cosine, int resetAxis)
{
    MapForward(count, transform, sine, cosine, resetAxis, ArrayAccess(xs, ys));
}

// Remembers the last three computed angles of each thread beside angle 0, so that placing many
// outlines at a few angles seldom calls sin and cos.
void PlacementSinCos(double angle, double* sine, double* cosine)
{
    struct Entry {
        std::uint64_t angle = 0;
        double sine = 0, cosine = 1;
    };
    thread_local std::array<Entry, 4> kept{};  // +0 is kept from the start
    thread_local std::size_t next = 1;
    // Compared as bits, so a hit returns just what was computed for that value, and -0.0, whose
    // sine is -0.0, is not taken for +0.
    const std::uint64_t key = std::bit_cast<std::uint64_t>(angle);
    for (const Entry& e : kept)
        if (e.angle == key) {
            *sine = e.sine;
            *cosine = e.cosine;
            return;
        }
    const double s = std::sin(angle), c = std::cos(angle);
    kept[next] = {key, s, c};
    // Runs 1, 2, 3, 1 and so on, so the entry for +0 in slot 0 is not replaced. Slots not yet
    // filled also match +0 and hold the right values for it.
    next = next + 1 < kept.size() ? next + 1 : 1;
    *sine = s;
    *cosine = c;
}

void ApplyPlacement(double* xs, double* ys, int count, PlacementTransform* transform, int resetAxis)
{
    // Needed here although MapForward tests for null too, because the angle is read first. That
    // angle is used as it stands, whereas TransformPieceRecord normalises it.
    if (transform == nullptr)
        return;
    double sine, cosine;
    PlacementSinCos(transform->angle, &sine, &cosine);
    ApplyPlacementSinCos(xs, ys, count, transform, sine, cosine, resetAxis);
}

void ApplyPlacementToPointsSinCos(InterfacePoint* points, int count, PlacementTransform* transform,
                                  double sine, double cosine, int resetAxis)
{
    MapForward(count, transform, sine, cosine, resetAxis, PointAccess(points));
}

void ApplyPlacementToPoints(InterfacePoint* points, int count, PlacementTransform* transform, int resetAxis)
{
    if (transform == nullptr)
        return;
    double sine, cosine;
    PlacementSinCos(transform->angle, &sine, &cosine);
    ApplyPlacementToPointsSinCos(points, count, transform, sine, cosine, resetAxis);
}

void ApplyInversePlacementSinCos(double* xs, double* ys, int count, const PlacementTransform* transform,
                                 double sine, double cosine)
{
    MapInverse(count, transform, sine, cosine, ArrayAccess(xs, ys));
}

void ApplyInversePlacement(double* xs, double* ys, int count, const PlacementTransform* transform)
{
    if (transform == nullptr)
        return;
    double sine, cosine;
    PlacementSinCos(transform->angle, &sine, &cosine);
    ApplyInversePlacementSinCos(xs, ys, count, transform, sine, cosine);
}

void ApplyInversePlacementToPointsSinCos(InterfacePoint* points, int count,
                                         const PlacementTransform* transform, double sine, double cosine)
{
    MapInverse(count, transform, sine, cosine, PointAccess(points));
}

void ApplyInversePlacementToPoints(InterfacePoint* points, int count, const PlacementTransform* transform)
{
    if (transform == nullptr)
        return;
    double sine, cosine;
    PlacementSinCos(transform->angle, &sine, &cosine);
    ApplyInversePlacementToPointsSinCos(points, count, transform, sine, cosine);
}

// Overwrites the record's points and keeps the four extreme indices in step with them. With a null
// t the points stay as they are and only the indices are found anew; with no points the indices
// are left at 0.
void TransformPieceRecordSinCos(PieceRecord* record, PlacementTransform* t, int resetAxis, double sine,
                                double cosine)
{
    if (record == nullptr)
        return;
    record->minXIndex = record->minYIndex = record->maxXIndex = record->maxYIndex = 0;
    int n = record->pointCount;
    if (n > static_cast<int>(record->points.size()))
        n = static_cast<int>(record->points.size());
    if (n <= 0)
        return;
    InterfacePoint* p = record->Points();
    if (t == nullptr) {
        UpdateExtremeIndices(record);
        return;
    }
    {
        // The extremes found as the points are placed, as UpdateExtremeIndices finds them
        // (the first point of each extreme value).
        const InterfacePoint first = TurnAndShift(*t, sine, cosine, p[0].x, p[0].y);
        p[0] = first;
        ExtremeTracker extremes(first.x, first.y);
        for (int i = 1; i < n; ++i) {
            const InterfacePoint placed = TurnAndShift(*t, sine, cosine, p[i].x, p[i].y);
            p[i] = placed;
            extremes.Add(i, placed.x, placed.y);
        }
        extremes.StoreIn(record);
    }
    // Has to follow the loop, since the axis is taken from the points as placed but not yet
    // mirrored.
    if (resetAxis)
        t->mirrorY = (p[record->maxYIndex].y + p[record->minYIndex].y) / 2.0;
    if (!t->flipped)
        return;
    for (int i = 0; i < n; ++i)
        p[i].y = 2.0 * t->mirrorY - p[i].y;
    // The mirror makes the lowest point the highest, so the two indices trade places; x is not
    // affected. An open outline is finished after this, as its points keep their order.
    std::swap(record->minYIndex, record->maxYIndex);
    if (record->isOpen)
        return;
    // The mirror reversed the sense of travel: point 0 stays, the rest run backwards.
    std::reverse(p + 1, p + n);
    // Point i now sits at n - i, and the remainder keeps point 0 in place: with 5 points, index 1
    // becomes 4 and index 0 becomes 5 % 5 = 0. ReverseCutChain moves start indices by the same
    // rule.
    for (std::int32_t* index :
         {&record->minXIndex, &record->minYIndex, &record->maxXIndex, &record->maxYIndex})
        *index = (n - *index) % n;
}

void TransformPieceRecord(PieceRecord* record, PlacementTransform* transform, int resetAxis)
{
    if (transform == nullptr) {
        // With no transform the sine of 0 and cosine of 1 are not read; the call just refreshes
        // the extreme indices.
        TransformPieceRecordSinCos(record, nullptr, resetAxis, 0.0, 1.0);
        return;
    }
    // The normalised angle is written back, so the caller's transform may change even without
    // resetAxis.
    transform->angle = tfNormAngle(transform->angle);
    double sine, cosine;
    PlacementSinCos(transform->angle, &sine, &cosine);
    TransformPieceRecordSinCos(record, transform, resetAxis, sine, cosine);
}

// Finds the box without changing the record, though the transform gets its angle normalised and,
// with resetAxis, a new mirrorY. A null argument or an outline without points gives a box of
// zeros.
void PlacedOutlineBox(const PieceRecord* record, PlacementTransform* transform, int resetAxis, double* minX,
                      double* minY, double* maxX, double* maxY)
{
    *minX = *minY = *maxX = *maxY = 0.0;
    if (transform == nullptr || record == nullptr)
        return;
    PlacementTransform& t = *transform;
    t.angle = tfNormAngle(t.angle);
    double sine, cosine;
    PlacementSinCos(t.angle, &sine, &cosine);
    int n = record->pointCount;
    if (n > static_cast<int>(record->points.size()))
        n = static_cast<int>(record->points.size());
    if (n <= 0)
        return;
    // The same sums as placing the points one by one, so the box is the placed outline's
    // to the bit; a mirror turns the y extremes about the axis.
    const InterfacePoint* p = record->Points();
    const InterfacePoint first = TurnAndShift(t, sine, cosine, p[0].x, p[0].y);
    ExtremeTracker extremes(first.x, first.y);
    for (int i = 1; i < n; ++i) {
        // A line a kilobyte ahead asked for once a line: a long outline's points come from
        // beyond the cache on a large marker, and the hardware's own look-ahead stops at
        // every page.
        if ((i & 3) == 0)
            __builtin_prefetch(p + std::min(i + 64, n - 1));
        const InterfacePoint placed = TurnAndShift(t, sine, cosine, p[i].x, p[i].y);
        extremes.Add(i, placed.x, placed.y);
    }
    // Set before the flip below uses it. With y from 1 to 4 the axis is 2.5, and the mirrored box
    // is again 5 - 4 = 1 to 5 - 1 = 4.
    if (resetAxis)
        t.mirrorY = (extremes.maxY + extremes.minY) / 2.0;
    *minX = extremes.minX;
    *maxX = extremes.maxX;
    // With an axis kept from before, the box moves: for mirrorY = 5, y from 1 to 4 becomes 10 - 4
    // = 6 to 10 - 1 = 9, the old maximum giving the new minimum.
    if (t.flipped) {
        *minY = 2.0 * t.mirrorY - extremes.maxY;
        *maxY = 2.0 * t.mirrorY - extremes.minY;
    } else {
        *minY = extremes.minY;
        *maxY = extremes.maxY;
    }
}

void RotatePointAboutOrigin(double x, double y, double angle, double* outX, double* outY)
{
    double r = std::hypot(x, y);
    // A point this close to the origin is returned unturned; at the origin itself the division
    // below would be zero by zero.
    if (r < 0.001) {
        *outX = x;
        *outY = y;
        return;
    }
    // Rounding could put the quotient a hair beyond 1, where asin returns NaN.
    double s = std::clamp(y / r, -1.0, 1.0);
    // The arcsine covers only -90 to 90 degrees, the half with x >= 0, so the other half is
    // reflected: for (-1, 1) it gives 45 degrees, and the polar angle is 180 - 45 = 135.
    double polar = x >= 0.0 ? std::asin(s) : M_PI - std::asin(s);
    *outX = r * std::cos(polar + angle);
    *outY = r * std::sin(polar + angle);
}

}  // namespace laymor
