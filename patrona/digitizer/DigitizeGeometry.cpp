/*
 * Finds where a notch clicked on the tablet belongs on a contour, measures its angle there, and
 * carries digitized notch places over to the other sizes. While a notch is entered,
 * FindNotchSegment runs TrySegmentForNotch over the segments at the base size, and each hit
 * narrows the distance the next one must beat. PlaceNotchesInOtherSizes is for a completed piece:
 * it works on the marks left in the notches' grading modes and clears them as it goes.
 */
#include "patrona/digitizer/DigitizeGeometry.h"

#include <cmath>
#include <memory>

#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

constexpr double Pi = 3.141592653589793;

void At(const CContourPoint& p, int size, double& x, double& y)
{
    x = p.GetXAtSize(size);
    y = p.GetYAtSize(size);
}

}  // namespace

int TrySegmentForNotch(double x1, double y1, double x2, double y2, double px, double py, double& outX,
                       double& outY, double& best)
{
    // The distance below is to the endless line through the segment, so this box test is what
    // keeps out segments that merely point towards the puck.
    const double margin = best + 0.2;
    if ((x1 > px + margin && x2 > px + margin) || (x1 < px - margin && x2 < px - margin) ||
        (y1 > py + margin && y2 > py + margin) || (y1 < py - margin && y2 < py - margin))
        return 0;
    double a = 0, b = 0, c = 0;
    LineCoefficients(&x1, &y1, &x2, &y2, &a, &b, &c);
    const double norm = std::hypot(a, b);
    if (norm <= Design().Tolerance * 1e-6)
        return 0;
    const double distance = std::fabs(a * px + b * py + c) / norm;
    // Written as a negation so that a NaN is refused too; on an exact tie the earlier segment
    // stays.
    if (!(distance < best))
        return 0;
    best = distance;
    double fx = px, fy = py;
    if (!ProjectPointOnLine(&a, &b, &c, &fx, &fy))
        return 0;
    // For a segment (0, 0)-(10, 0) and the puck at (5, 1) the foot is (5, 0), the distance 1 and
    // the result (5, 0.5).
    outX = (px + fx) / 2;
    outY = (py + fy) / 2;
    return 1;
}

CContourPoint* FindNotchSegment(Celement& contour, double& x, double& y, double tolerance)
{
    const int n = contour.GetPointCount();
    if (n < 2)
        return nullptr;
    const int base = Design().BaseSizeIndex;
    // px and py collect the result apart from x and y, because every segment must be measured from
    // the unmoved puck position.
    double best = tolerance, px = x, py = y;
    CContourPoint* found = nullptr;
    for (int i = 0; i < n; ++i) {
        CContourPoint* p = contour.GetPointAt(i);
        const CContourPoint* q = contour.GetNextPoint(p);
        double x1, y1, x2, y2;
        At(*p, base, x1, y1);
        At(*q, base, x2, y2);
        if (TrySegmentForNotch(x1, y1, x2, y2, x, y, px, py, best))
            found = p;
    }
    if (!found)
        return nullptr;
    // With two points both segments cover the same stretch, so the first point is made the start
    // whichever one matched.
    if (n == 2 && found != contour.GetFirstPoint())
        found = contour.GetPrevPoint(found);
    // A grade point at an end attracts the notch when it is nearer to the halfway point than the
    // puck was to the line. On (0, 0)-(10, 0) with the puck at (0.3, 1), the halfway point (0.3,
    // 0.5) is 0.58 from the start, less than 1, so the notch moves to (0, 0). The default grading
    // then decides which neighbouring point owns it: 3 prefers the point before, other values the
    // grade point itself.
    const int grading = GetNotchDefaultGrading();
    CContourPoint* next = contour.GetNextPoint(found);
    double fx, fy, nx, ny;
    At(*found, base, fx, fy);
    At(*next, base, nx, ny);
    if (found->IsGradePoint() && std::hypot(fx - px, fy - py) < best) {
        px = fx;
        py = fy;
        if (grading == 3 && contour.GetPrevPoint(found)->IsGradePoint())
            found = contour.GetPrevPoint(found);
    } else if (next->IsGradePoint() && std::hypot(nx - px, ny - py) < best) {
        px = nx;
        py = ny;
        if (grading != 3 && found->IsGradePoint())
            found = next;
    }
    x = px;
    y = py;
    return found;
}

double NotchAngleToContour(const Ccont& contour, const CContourPoint& point, const Cnotch& notch, int size)
{
    const CContourPoint* next = contour.GetNextPoint(&point);
    if (!next || next == &point)
        return 0;
    double sx, sy, ex, ey;
    At(point, size, sx, sy);
    At(*next, size, ex, ey);
    const CNotchShape& shape = notch.FirstSetShape;
    double qx = shape.BaseX.GetAt(size), qy = shape.BaseY.GetAt(size);
    if (!ProjectPointOnLineThrough(sx, sy, ex, ey, &qx, &qy)) {
        qx = sx;
        qy = sy;
    }
    // Kept within the segment.
    const double dx = ex - sx, dy = ey - sy, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? ((qx - sx) * dx + (qy - sy) * dy) / len2 : 0;
    if (t <= 0) {
        qx = sx;
        qy = sy;
    } else if (t >= 1) {
        qx = ex;
        qy = ey;
    }
    // At an end the neighbouring segment gives the direction.
    if (std::hypot(qx - ex, qy - ey) < 0.001) {
        qx = ex;
        qy = ey;
        At(*contour.GetNextPoint(next), size, ex, ey);
    } else if (std::hypot(qx - sx, qy - sy) < 0.001) {
        qx = sx;
        qy = sy;
        At(*contour.GetPrevPoint(&point), size, sx, sy);
    }
    const double tolerance = Design().Tolerance;
    const double ls = std::hypot(sx - qx, sy - qy), le = std::hypot(ex - qx, ey - qy);
    if (ls < tolerance || le < tolerance)
        return 0;
    // The segment's direction from its start to its end through the position.
    const double ux = (ex - qx) / le - (sx - qx) / ls, uy = (ey - qy) / le - (sy - qy) / ls;
    const double own = std::atan2(shape.BaseY.GetAt(size) - shape.EndY.GetAt(size),
                                  shape.BaseX.GetAt(size) - shape.EndX.GetAt(size));
    // On a contour running along +x, a notch with base (5, 0) and end (5, -1) has its own
    // direction at 90 degrees and so the angle 0; with the end at (4, -1) it gets -45.
    double angle = own - std::atan2(uy, ux) - Pi / 2;
    while (angle > Pi)
        angle -= 2 * Pi;
    while (angle < -Pi)
        angle += 2 * Pi;
    return angle * 180 / Pi;
}

void PlaceNotchesInOtherSizes(Celement& piece)
{
    const CDesignContext& d = Design();
    if (d.SizeCount < 2)
        return;
    const int n = piece.GetPointCount();
    for (int s = 0; s < d.SizeCount; ++s) {
        if (s == d.BaseSizeIndex)
            continue;
        CContourPath path(&piece, piece.GetFirstPoint(), nullptr, s);
        for (int i = 0; i < n; ++i) {
            CContourPoint* p = piece.GetPointAt(i);
            for (Cnotch* notch : p->GetNotches()) {
                CNotchShape& shape = notch->FirstSetShape;
                // A mark is -mode - 1, so even mode 0 is negative: -4 stands for mode 3. Restoring
                // the mode also keeps a second call from measuring the notch again.
                const int mark = shape.GetModeAt(s);
                if (mark >= 0)
                    continue;
                shape.SetAt(s, -mark - 1);
                double qx = shape.BaseX.GetAt(s), qy = shape.BaseY.GetAt(s);
                int segment = 0;
                path.NearestPoint(qx, qy, &segment, &qx, &qy);
                segment = ((segment % n) + n) % n;
                CContourPoint* start = piece.GetPointAt(segment);
                CContourPoint* end = piece.GetNextPoint(start);
                // Counts the points from the notch's own point forward to the segment. With 8
                // points, point 7 and segment 1 give 2, a positive distance; point 2 and segment 1
                // give 7, so the distance is measured backwards and is negative.
                const int ahead = (segment - i + n) % n;
                double distance = 0;
                if (ahead < (n + 1) / 2) {
                    distance = (start == p ? 0.0 : piece.LengthBetweenPoints(s, p, start, 0)) +
                               std::hypot(qx - start->GetXAtSize(s), qy - start->GetYAtSize(s));
                } else {
                    distance = -((end == p ? 0.0 : piece.LengthBetweenPoints(s, end, p, 0)) +
                                 std::hypot(qx - end->GetXAtSize(s), qy - end->GetYAtSize(s)));
                }
                shape.BaseX.SetAt(s, qx);
                shape.BaseY.SetAt(s, qy);
                shape.PointDistance.SetAt(s, distance);
            }
        }
    }
    // Comes after the last size, since the update places the notches from the distances stored
    // above.
    piece.InvalidatePaths();
    UpdateContourNotches(piece, 0);
}
