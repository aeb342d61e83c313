/*
 * Derives the extreme points, area, perimeter and winding of a piece from its outline points and
 * answers point questions about it. UpdatePieceGeometry stores the results in the record and
 * descends into holes and the net outline. The bounds, and through them the point-in-outline test
 * and the notch count, read the stored extreme indices, so the record must be updated after its
 * points change. Outline indices given by callers wrap round, and the point count is limited to
 * the points really stored.
 */
#include "laymor/marker/PieceGeometry.h"

#include <cmath>

#include "laymor/marker/Internals.h"
#include "laymor/marker/PieceTable.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr double kTolerance = 0.001;

// Brings an index into 0 to n - 1: with n = 5, -1 becomes 4 and 7 becomes 2. n must be above zero,
// which the callers check first.
int WrapIndex(int index, int n)
{
    while (index < 0)
        index += n;
    return index % n;
}

const InterfacePoint& PointAt(const PieceRecord* record, int index)
{
    return record->points[static_cast<std::size_t>(index)];
}

// The smaller of the stated count and the stored points, so no reader runs past the vector; a
// negative count gives 0.
int UsedPoints(const PieceRecord* record)
{
    int n = record->pointCount;
    if (n < 0)
        return 0;
    int room = static_cast<int>(record->points.size());
    return n < room ? n : room;
}

}  // namespace

void UpdateExtremeIndices(PieceRecord* record)
{
    record->minXIndex = record->minYIndex = record->maxXIndex = record->maxYIndex = 0;
    const int n = UsedPoints(record);
    // With no point or a single one the zeros just set are the answer, and pts[0] is not read from
    // an empty vector.
    if (n <= 1)
        return;
    // The extremes kept in registers.
    const InterfacePoint* pts = record->points.data();
    ExtremeTracker extremes(pts[0].x, pts[0].y);
    for (int i = 1; i < n; ++i)
        extremes.Add(i, pts[i].x, pts[i].y);
    extremes.StoreIn(record);
}

void UpdatePieceGeometry(PieceRecord* record)
{
    if (record == nullptr)
        return;
    UpdateExtremeIndices(record);
    // Area and perimeter are set afresh from the outline before the holes are applied, so repeated
    // updates do not subtract a hole twice.
    ComputeAreaAndPerimeter(record, &record->area, &record->perimeter, &record->clockwise);
    if (HasEntries(record->holes) && record->holeCount > 0) {
        for (PieceRecord* hole : *record->holes) {
            if (hole == nullptr)
                continue;
            UpdatePieceGeometry(hole);
            // A 10 by 10 piece with a 2 by 2 hole ends with area 96 and perimeter 48. Holes with
            // buffer code 500, and those of a block, are updated themselves but leave the piece's
            // totals alone.
            if (hole->bufferCode != 500 && !record->isBlock) {
                record->area -= hole->area;
                record->perimeter += hole->perimeter;
            }
        }
    }
    if (record->holes != nullptr && record->holeCount == 0) {
        delete record->holes;
        record->holes = nullptr;
    }
    if (record->netOutline != nullptr)
        UpdatePieceGeometry(record->netOutline);
}

// Does not scan the points: it reads the four stored indices, so the box is only as current as the
// last UpdateExtremeIndices.
void GetPieceBounds(const PieceRecord* record, double* minX, double* minY, double* maxX, double* maxY)
{
    if (record == nullptr || UsedPoints(record) <= 0) {
        *minX = *minY = *maxX = *maxY = 0.0;
        return;
    }
    const int n = UsedPoints(record);
    auto at = [&](int index) -> const InterfacePoint& { return PointAt(record, WrapIndex(index, n)); };
    *minX = at(record->minXIndex).x;
    *minY = at(record->minYIndex).y;
    *maxX = at(record->maxXIndex).x;
    *maxY = at(record->maxYIndex).y;
}

double ComputeAreaAndPerimeter(const PieceRecord* piece, double* area, double* perimeter,
                               std::uint32_t* clockwise)
{
    double a = 0.0, length = 0.0;
    std::uint32_t cw = 1;
    if (piece == nullptr) {
        *area = 0.0;
        *perimeter = 0.0;
        *clockwise = 1;
        return 0.0;
    }
    if (piece->componentCount > 0 && HasEntries(piece->components)) {
        // Each component is measured again from its own record, found by handle; one no longer in
        // the table adds nothing. The winding of the components is dropped and a composite reports
        // 1.
        for (const ComponentEntry& component : *piece->components) {
            int index = FindPieceIndex(component.piece);
            if (index < 0)
                continue;
            const PieceRecord* record = LockedPiece(index);
            double ca = 0.0, cp = 0.0;
            std::uint32_t ccw = 1;
            ComputeAreaAndPerimeter(record, &ca, &cp, &ccw);
            a += ca;
            length += cp;
        }
    } else {
        const int n = UsedPoints(piece);
        const InterfacePoint* points = piece->points.data();
        double s = 0.0;
        for (int i = 0; i < n; ++i) {
            const InterfacePoint& p = points[i];
            const InterfacePoint& q = points[i + 1 < n ? i + 1 : 0];
            const double dx = q.x - p.x, dy = q.y - p.y;
            // Twice the signed area under each edge, positive in total for a clockwise outline
            // with y up. The unit square (0,0), (0,1), (1,1), (1,0) sums to 2, giving area 1 and
            // clockwise 1.
            s += dx * (q.y + p.y);
            // The plain root: the coordinates are centimetres, far from hypot's range limits.
            length += std::sqrt(dx * dx + dy * dy);
        }
        // The loop also measured the edge from last point to first, which an open line does not
        // have. For (0,0), (3,0), (3,4) the length 12 becomes 7, while the area stays that of the
        // closed shape, 6. The winding stays 1.
        if (piece->isOpen) {
            if (n >= 2) {
                const InterfacePoint& last = PointAt(piece, n - 1);
                const InterfacePoint& first = PointAt(piece, 0);
                length -= std::hypot(first.x - last.x, first.y - last.y);
            }
        } else {
            cw = s > 0.0 ? 1 : 0;
        }
        a = std::fabs(s) / 2.0;
    }
    *area = a;
    *perimeter = length;
    *clockwise = cw;
    return a;
}

// Indices wrap, so -1 and 0 give the length of the closing edge.
double OutlinePointDistance(const PieceRecord* record, int a, int b)
{
    if (record == nullptr)
        return 0.0;
    const int n = UsedPoints(record);
    if (n < 2)
        return 0.0;
    const InterfacePoint& p = PointAt(record, WrapIndex(a, n));
    const InterfacePoint& q = PointAt(record, WrapIndex(b, n));
    return std::hypot(q.x - p.x, q.y - p.y);
}

// An index compared with itself, or an outline of fewer than two points, counts as coinciding; no
// record gives 0.
int OutlinePointsCoincide(const PieceRecord* record, int a, int b)
{
    if (record == nullptr)
        return 0;
    const int n = UsedPoints(record);
    if (a == b || n < 2)
        return 1;
    const InterfacePoint& p = PointAt(record, WrapIndex(a, n));
    const InterfacePoint& q = PointAt(record, WrapIndex(b, n));
    // Each axis is tested on its own, so points 0.0009 apart in both x and y coincide although
    // their distance is about 0.0013.
    return std::fabs(p.x - q.x) < kTolerance && std::fabs(p.y - q.y) < kTolerance;
}

int PointInPieceOutline(const PieceRecord* record, double x, double y)
{
    if (record == nullptr || UsedPoints(record) <= 0)
        return 0;
    double x0, y0, x1, y1;
    GetPieceBounds(record, &x0, &y0, &x1, &y1);
    // The box is widened by the tolerance so that a point lying just on the edge still reaches the
    // exact test.
    if (x < x0 - kTolerance || x > x1 + kTolerance || y < y0 - kTolerance || y > y1 + kTolerance)
        return 0;
    return tfPolIntPoint(UsedPoints(record), record->Points(), x, y);
}

int CountProtrudingNotches(const PieceRecord* record)
{
    if (record == nullptr || !HasEntries(record->internals))
        return 0;
    int count = 0;
    // Only a result of 0 counts, so a notch whose inner end lies on the outline is not protruding.
    for (const InternalObject& object : *record->internals)
        if (IsNotchType(object.kind) && !IsInactiveInternal(object) &&
            PointInPieceOutline(record, object.x2, object.y2) == 0)
            ++count;
    return count;
}

// The same edge sum as for the area, over the triangle: (0,0), (0,1), (1,1) gives 0 + 2 - 1 = 1,
// so clockwise. Three points in line sum to zero and return 0.
int IsClockwise(double x1, double y1, double x2, double y2, double x3, double y3)
{
    return (x2 - x1) * (y2 + y1) + (x3 - x2) * (y2 + y3) + (x1 - x3) * (y1 + y3) > 0.0 ? 1 : 0;
}

}  // namespace laymor
