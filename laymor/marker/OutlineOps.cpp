/*
 * Edits and examines piece outlines as closed rings of points, where the edge after the last point
 * leads back to point 0. Restarting an outline renumbers everything that refers to its points, so
 * indexes and arcs stay attached to the same places. The corner and symmetry tests read the points
 * without changing them. The hole routines call each other to turn holes into contour objects at
 * every depth, passing ownership of the hole records from the hole block to the internals.
 */
#include "laymor/marker/OutlineOps.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "laymor/marker/Internals.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Placement.h"

namespace laymor {

namespace {

constexpr double kTolerance = 0.001;

int Mod(long long v, int n)
{
    // The remainder of a negative value is negative in C++, so n is added: -1 with n of 5 gives 4.
    long long r = v % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

// Restarts by at most this many points move the outline in one pass.
constexpr int kShortShift = 64;

int UsedPoints(const PieceRecord* record)
{
    int n = record->pointCount < 0 ? 0 : record->pointCount;
    int room = static_cast<int>(record->points.size());
    return n < room ? n : room;
}

}  // namespace

void RestartOutline(PieceRecord* record, int start)
{
    if (record == nullptr || UsedPoints(record) < 2)
        return;
    const int n = UsedPoints(record);
    // Reversal is coded as the complement, because a minus sign couldn't mark point 0: -1 means
    // point 0 backwards, -4 point 3 backwards.
    bool reversed = start < 0;
    int s = reversed ? ~start : start;
    s = record->isOpen ? 0 : Mod(s, n);
    if (s == 0 && !reversed)
        return;

    // New point i is old point s + i forwards, s - i backwards: a rotation, or two
    // reversals (old points s down to 0, then n - 1 down to s + 1), done in place.
    InterfacePoint* p = record->Points();
    // With five points and s of 2, the order 0 1 2 3 4 becomes 2 1 0 4 3.
    if (reversed) {
        std::reverse(p, p + s + 1);
        std::reverse(p + s + 1, p + n);
    } else if (s <= kShortShift) {
        // The first s points aside, the rest moved down in one pass (a line a kilobyte
        // ahead asked for once a line), the s put after them.
        InterfacePoint head[kShortShift];
        std::copy(p, p + s, head);
        // Reading runs s points ahead of writing, so no point is overwritten before it has been
        // moved; only the first s need the side buffer.
        for (int i = 0; i + s < n; ++i) {
            if ((i & 3) == 0)
                __builtin_prefetch(p + std::min(i + s + 64, n - 1), 1);
            p[i] = p[i + s];
        }
        std::copy(head, head + s, p + n - s);
    } else {
        std::rotate(p, p + s, p + n);
    }
    // Old index k is new index (k - s) forwards, (s - k) backwards.
    auto renumber = [&](int k) { return reversed ? Mod(static_cast<long long>(s) - k, n) : Mod(k - s, n); };
    for (std::int32_t* index :
         {&record->minXIndex, &record->minYIndex, &record->maxXIndex, &record->maxYIndex})
        *index = renumber(*index);
    // Mark points are renumbered only as a valid, distinct pair; otherwise their values are left
    // alone.
    if (record->markPointA >= 0 && record->markPointB >= 0 && record->markPointA != record->markPointB) {
        record->markPointA = renumber(record->markPointA);
        record->markPointB = renumber(record->markPointB);
    }

    if (!HasEntries(record->arcs))
        return;
    ArcBlock& arcs = *record->arcs;
    ArcBlock split;
    split.reserve(arcs.size() + 1);
    for (const ArcSection& section : arcs) {
        // An arc running across the new start would wrap round the end of the numbering, so it is
        // split there. With 10 points and s of 4, an arc 2 to 6 becomes 8 to 10 and 0 to 2.
        if (section.from < s && s < section.to) {
            split.push_back({section.from, s, section.radius});
            split.push_back({s, section.to, section.radius});
        } else {
            split.push_back(section);
        }
    }
    for (ArcSection& section : split) {
        if (section.from < 0)
            continue;
        int from = section.from, to = section.to;
        if (reversed) {
            // Backwards the arc's ends change places. The radius changes sign with them, which
            // keeps the centre that GetArcCentre finds on the same side of the outline.
            section.from = Mod(static_cast<long long>(s) - to, n);
            section.to = Mod(static_cast<long long>(s) - from, n);
            section.radius = -section.radius;
        } else {
            section.from = Mod(from - s, n);
            section.to = Mod(to - s, n);
        }
        // An arc ending on the start point ends at n, so that from stays below to.
        if (section.to == 0)
            section.to = n;
    }
    std::stable_sort(split.begin(), split.end(),
                     [](const ArcSection& a, const ArcSection& b) { return a.from < b.from; });
    arcs = std::move(split);
    record->arcCount = static_cast<int>(arcs.size());
}

double GetInteriorAngle(const PieceRecord* record, int index)
{
    if (record == nullptr || index < 0 || UsedPoints(record) < 2)
        return M_PI;
    const int n = UsedPoints(record);
    const int a = index % n;
    const InterfacePoint& p = record->points[static_cast<std::size_t>(Mod(a - 1, n))];
    const InterfacePoint& v = record->points[static_cast<std::size_t>(a)];
    const InterfacePoint& q = record->points[static_cast<std::size_t>((a + 1) % n)];
    // This is the angle from the incoming edge, turned back, to the outgoing one, brought into 0
    // to 2π. At a square corner passed counterclockwise, directions 0 and π/2 give 3π/2.
    double c = std::atan2(q.y - v.y, q.x - v.x) + M_PI - std::atan2(v.y - p.y, v.x - p.x);
    c = std::fmod(c, 2.0 * M_PI);
    if (c < 0.0)
        c += 2.0 * M_PI;
    bool hole = record->holeSlot < 0;
    // The direction of travel decides which side was measured. The square corner above becomes π/2
    // for a piece, but stays 3π/2 for a hole, whose material lies outside it.
    if ((record->clockwise && hole) || (!record->clockwise && !hole))
        return 2.0 * M_PI - c;
    return c;
}

int IsOutsideArcs(const PieceRecord* record, int index, int reversedNumbering)
{
    if (record == nullptr || !HasEntries(record->arcs))
        return 1;
    const int n = UsedPoints(record);
    for (const ArcSection& section : *record->arcs) {
        // Reversed numbering counts point i as n - i: of 10 points, an arc 2 to 6 covers 4 to 8.
        // The arc's end points count as outside.
        int from = reversedNumbering ? n - section.to : section.from;
        int to = reversedNumbering ? n - section.from : section.to;
        if (from < index && index < to)
            return 0;
    }
    return 1;
}

int IsCornerPoint(const PieceRecord* record, int index, int reversedNumbering, int checkNotches,
                  PlacementTransform* transform)
{
    if (record == nullptr)
        return 0;
    const int n = UsedPoints(record);
    if (index < 0 || (n >= 2 && index >= n))
        return 0;
    if (n < 2)
        return 1;
    // Anything flatter than 162 degrees is no corner, and neither is a point inside an arc.
    if (!IsOutsideArcs(record, index, reversedNumbering) || GetInteriorAngle(record, index) > 0.9 * M_PI)
        return 0;
    if (checkNotches && HasEntries(record->internals)) {
        const InterfacePoint& v = record->points[static_cast<std::size_t>(index)];
        for (const InternalObject& object : *record->internals) {
            if (!IsNotchType(object.kind))
                continue;
            int mode = GetOperationMode(object.modeCode);
            if (mode == OpDraw || mode == OpNone)
                continue;
            double x = object.x, y = object.y;
            // The notch is moved by the transform but the outline point is compared as stored, so
            // the record's points must already be in the placed position.
            ApplyPlacement(&x, &y, 1, transform, 0);
            if (std::fabs(x - v.x) <= kTolerance && std::fabs(y - v.y) <= kTolerance)
                return 0;
        }
    }
    return 1;
}

int IsMirrorNearOutline(const PieceRecord* outline, double tolerance, double x, double y, double axisX,
                        double axisY, int vertical)
{
    if (outline == nullptr)
        return 0;
    const int n = UsedPoints(outline);
    const double mx = vertical ? 2.0 * axisX - x : x;
    const double my = vertical ? y : 2.0 * axisY - y;
    for (int i = 0; i < n; ++i) {
        const InterfacePoint& p = outline->points[static_cast<std::size_t>(i)];
        const InterfacePoint& q = outline->points[static_cast<std::size_t>((i + 1) % n)];
        // The distance test below measures to an endless line; this box, widened by the tolerance,
        // limits it to the edge itself.
        if (mx < std::min(p.x, q.x) - tolerance || mx > std::max(p.x, q.x) + tolerance ||
            my < std::min(p.y, q.y) - tolerance || my > std::max(p.y, q.y) + tolerance)
            continue;
        double cross = (mx - p.x) * (p.y - q.y) - (my - p.y) * (p.x - q.x);
        double lengthSquared = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
        // The cross product is distance times edge length, so comparing squares avoids a root. An
        // edge of no length never matches, which leaves such a place to the neighbouring edges.
        if (cross * cross < tolerance * tolerance * lengthSquared)
            return 1;
    }
    return 0;
}

int IsMirrorOfOutline(const PieceRecord* a, const PieceRecord* b, double tolerance, double axisX,
                      double axisY, int vertical)
{
    if (a == nullptr || b == nullptr)
        return 0;
    const int n = UsedPoints(a);
    for (int i = 0; i < n; ++i) {
        const InterfacePoint& p = a->points[static_cast<std::size_t>(i)];
        const InterfacePoint& q = a->points[static_cast<std::size_t>((i + 1) % n)];
        // Edge midpoints are tested as well as points, since the corners alone could match while
        // an edge between them runs elsewhere.
        if (!IsMirrorNearOutline(b, tolerance, p.x, p.y, axisX, axisY, vertical) ||
            !IsMirrorNearOutline(b, tolerance, (p.x + q.x) / 2.0, (p.y + q.y) / 2.0, axisX, axisY, vertical))
            return 0;
    }
    if (HasEntries(a->holes)) {
        for (const PieceRecord* hole : *a->holes) {
            bool found = false;
            for (const PieceRecord* other : *a->holes)
                if (IsMirrorOfOutline(hole, other, tolerance, axisX, axisY, vertical)) {
                    found = true;
                    break;
                }
            if (!found)
                return 0;
        }
    }
    return 1;
}

int GetSymmetryAxes(const PieceRecord* record, double tolerance)
{
    if (record == nullptr || UsedPoints(record) <= 0)
        return 0;
    double x0, y0, x1, y1;
    GetPieceBounds(record, &x0, &y0, &x1, &y1);
    // A symmetric outline has its axis through the centre of its box, so one candidate line per
    // direction is enough. A plain rectangle gives 3, both bits set.
    double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
    int axes = 0;
    if (IsMirrorOfOutline(record, record, tolerance, cx, cy, 1))
        axes |= 1;
    if (IsMirrorOfOutline(record, record, tolerance, cx, cy, 0))
        axes |= 2;
    return axes;
}

int GetOutlineCentre(const PieceRecord* record, double* x, double* y)
{
    *x = 0.0;
    *y = 0.0;
    if (record == nullptr || UsedPoints(record) <= 0)
        return 0;
    const int n = UsedPoints(record);
    if (record->perimeter < kTolerance) {
        double x0, y0, x1, y1;
        GetPieceBounds(record, &x0, &y0, &x1, &y1);
        *x = (x0 + x1) / 2.0;
        *y = (y0 + y1) / 2.0;
        return 1;
    }
    double sx = 0.0, sy = 0.0;
    for (int i = 0; i < n; ++i) {
        // Weighting by the adjoining edges keeps densely spaced points from pulling the centre.
        // Each edge is counted at both ends, hence the division by twice the perimeter: a square
        // from 0 to 10 gives 400 / 80 = 5. The stored perimeter must match the points.
        double weight = OutlinePointDistance(record, i - 1, i) + OutlinePointDistance(record, i, i + 1);
        sx += record->points[static_cast<std::size_t>(i)].x * weight;
        sy += record->points[static_cast<std::size_t>(i)].y * weight;
    }
    *x = sx / (2.0 * record->perimeter);
    *y = sy / (2.0 * record->perimeter);
    return 1;
}

void SetPieceToolLayer(PieceRecord* record, int tool, int withoutNet)
{
    if (record == nullptr || IsComposite(record))
        return;
    record->toolLayer = tool;
    SetCutChainTool(&record->cutChain, tool);
    if (!withoutNet && record->netOutline != nullptr) {
        record->netOutline->toolLayer = tool;
        SetCutChainTool(&record->netOutline->cutChain, tool);
    }
}

void SetHolesToolLayer(PieceRecord* record, int tool, int withoutNet)
{
    if (record == nullptr || IsComposite(record))
        return;
    if (HasEntries(record->holes)) {
        for (PieceRecord* hole : *record->holes) {
            SetPieceToolLayer(hole, tool, withoutNet);
            SetHolesToolLayer(hole, tool, withoutNet);
        }
    }
    // The net outline is entered with withoutNet set, so the call doesn't go on to further net
    // outlines.
    if (!withoutNet && record->netOutline != nullptr)
        SetHolesToolLayer(record->netOutline, tool, 1);
}

int AppendHolesAsContours(PieceRecord* record, PieceRecord* const* holes, int count)
{
    if (record == nullptr || holes == nullptr || count <= 0)
        return 0;
    if (record->internals == nullptr) {
        record->internals = new (std::nothrow) InternalBlock;
        if (record->internals == nullptr)
            return 0;
    }
    int appended = 0;
    for (int i = 0; i < count; ++i) {
        PieceRecord* hole = holes[i];
        if (hole == nullptr)
            continue;
        InternalObject object;
        object.kind = InternalContour;
        // The contour object takes over the hole record itself, not a copy. The caller must then
        // drop its pointer without freeing the record.
        object.contour = hole;
        object.toolLayer = hole->toolLayer;
        object.modeCode = 0;
        double x0, y0, x1, y1;
        GetPieceBounds(hole, &x0, &y0, &x1, &y1);
        object.x = (x0 + x1) / 2.0;
        object.y = (y0 + y1) / 2.0;
        if (UsedPoints(hole) > 0) {
            object.x2 = hole->points[0].x;
            object.y2 = hole->points[0].y;
        }
        object.size = 0.0;
        record->internals->push_back(object);
        record->internalCount = static_cast<int>(record->internals->size());
        ++appended;
        // The hole's own holes are converted first, because the conversion reads its net outline,
        // which is freed next.
        ConvertHolesToContours(hole);
        FreeNetOutline(hole, 1);
    }
    return appended;
}

int ConvertHolesToContours(PieceRecord* record)
{
    if (record == nullptr)
        return 0;
    int converted = 0;
    if (PieceRecord* net = record->netOutline; net != nullptr && HasEntries(net->holes)) {
        HoleBlock* netHoles = net->holes;
        converted = AppendHolesAsContours(record, netHoles->data(), static_cast<int>(netHoles->size()));
        // When both share one block, the piece lets go of it here; otherwise FreeHoles below would
        // reach records that are now contours.
        if (record->holes == netHoles) {
            record->holes = nullptr;
            record->holeCount = 0;
        }
        // Only the list is deleted; the records in it live on as contours.
        delete netHoles;
        net->holes = nullptr;
        net->holeCount = 0;
    }
    if (converted == 0) {
        if (HasEntries(record->holes)) {
            HoleBlock* own = record->holes;
            converted = AppendHolesAsContours(record, own->data(), static_cast<int>(own->size()));
            delete own;
        } else {
            delete record->holes;
        }
        record->holes = nullptr;
        record->holeCount = 0;
    } else {
        // The net outline's holes were used, so the piece's own set is superfluous and is freed
        // rather than added a second time.
        FreeHoles(record);
    }
    if (record->netOutline != nullptr) {
        // Appending may have created the internals block or raised its count, so the net outline's
        // shared pointer and count are brought into line.
        record->netOutline->internals = record->internals;
        record->netOutline->internalCount = record->internalCount;
    }
    return converted;
}

void GetArcCentre(double radius, double x1, double y1, double x2, double y2, double* cx, double* cy)
{
    double d = std::hypot(x2 - x1, y2 - y1);
    // No circle of this radius joins ends further apart than its diameter, and the root below
    // would be negative; the first end is returned instead.
    if (d < kTolerance || d > 2.0 * std::fabs(radius)) {
        *cx = x1;
        *cy = y1;
        return;
    }
    double t = std::sqrt(radius * radius - d * d / 4.0);
    // The sign picks the side of the chord: from (0, 0) to (8, 0), radius 5 gives t of 3 and
    // centre (4, 3), radius -5 gives (4, -3).
    if (radius < 0.0)
        t = -t;
    *cx = (x1 + x2) / 2.0 - (y2 - y1) * t / d;
    *cy = (y1 + y2) / 2.0 + (x2 - x1) * t / d;
}

}  // namespace laymor
