// Bulges, arc end points and polyline segments of the DXF-based readers.
#include <cmath>
#include <utility>

#include "import/formats/DxfReader.h"

namespace {

// Turns bulged polyline segments and centre arcs into stored pieces. A bulge goes through
// bulge_to_arc, which yields centre, radius and counter-clockwise angles; arc_points_from_angles
// then orders the angles, computes the end points and decides whether to split. add_bulge_segment
// passes the result on as joined segments, add_arc_or_halves as single primitives. Between these
// steps the sign of the radius carries the direction: positive runs counter-clockwise with rising
// angles, negative clockwise with falling ones.
constexpr double DxfPi = 3.141592653589793;
// Arcs sweeping more than this (0.9 pi) are split in two halves.
constexpr double SplitSweep = 2.827433388230814;

// The direction of (x, y) in radians; 0 for a vector shorter than 0.001 in both axes.
double Direction(double y, double x)
{
    if (std::fabs(x) < 0.001 && std::fabs(y) < 0.001)
        return 0;
    return std::atan2(y, x);
}

}  // namespace

int bulge_to_arc(double x1, double y1, double x2, double y2, double bulge, double* radius, double* cx,
                 double* cy, double* startAngle, double* endAngle)
{
    // A negative bulge is handled as the positive one from the far end, so the returned angles
    // rise from the second point to the first. The caller has to turn them back.
    if (bulge < 0) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        bulge = -bulge;
    }
    const double d = std::hypot(x2 - x1, y2 - y1);
    // The bulge is the tangent of a quarter of the arc's angle, so h is half the sweep. For bulge
    // 1 from (0,0) to (2,0), h is 90 degrees, the radius 1, the centre (1,0) and the angles 180 to
    // 360.
    const double h = 2 * std::atan(bulge);
    // Guards the divisions by sin(h) and d below. On this path the centre and the angles are not
    // written, so callers must test the result first.
    if (std::fabs(std::sin(h)) < 0.001 || d < 0.001) {
        *radius = 0;
        return 0;
    }
    const double r = (d / 2) / std::sin(h);
    *radius = r;
    *cx = ((y1 - y2) * std::cos(h) * r) / d + (x1 + x2) / 2;
    *cy = ((x2 - x1) * std::cos(h) * r) / d + (y1 + y2) / 2;
    const double a = Direction(y1 - *cy, x1 - *cx);
    double s = a * 180 / DxfPi, e = (a + 2 * h) * 180 / DxfPi;
    while (s < 0)
        s += 360;
    while (e < 0)
        e += 360;
    // The end may pass 360, so that it is not below the start.
    while (e < s)
        e += 360;
    *startAngle = s;
    *endAngle = e;
    return 1;
}

void arc_points_from_angles(double cx, double cy, double* startAngle, double* endAngle, double radius,
                            DxfArcPoints* points, int* split)
{
    // These are references to the caller's angles: the normalised values go back out, and the
    // callers rely on them for the middle angle.
    double& a1 = *startAngle;
    double& a2 = *endAngle;
    // Angles far out of range would take long to bring round by steps of 360.
    if (!std::isfinite(a1) || std::fabs(a1) > 1e6)
        a1 = std::isfinite(a1) ? std::fmod(a1, 360.0) : 0;
    if (!std::isfinite(a2) || std::fabs(a2) > 1e6)
        a2 = std::isfinite(a2) ? std::fmod(a2, 360.0) : 0;
    while (a1 < 0)
        a1 += 360;
    while (a2 < 0)
        a2 += 360;
    // Falling angles for a negative radius, rising ones otherwise: 350 to 10 becomes 350 to 370
    // with a positive radius and stays as it is with a negative one.
    if (radius <= 0) {
        while (a1 < a2)
            a1 += 360;
    } else {
        while (a2 < a1)
            a2 += 360;
    }
    // Nor more than a turn from start to end (one angle brought round, the other not): the
    // joining cuts such an arc once per turn.
    if (std::fabs(a2 - a1) > 360) {
        const double sweep = std::fmod(std::fabs(a2 - a1), 360.0);
        // An exact multiple of 360 stays a full turn instead of vanishing. From 10 to 800 the
        // sweep of 790 becomes 70 and the end 80.
        const double turn = sweep > 0 ? sweep : 360;
        if (radius <= 0)
            a1 = a2 + turn;
        else
            a2 = a1 + turn;
    }
    // The points need the plain length; the signed radius is passed on in p.radius.
    const double r = std::fabs(radius);
    const double s = a1 * DxfPi / 180, e = a2 * DxfPi / 180;
    DxfArcPoints& p = *points;
    p.radius = radius;
    p.startX = cx + r * std::cos(s);
    p.startY = cy + r * std::sin(s);
    p.endX = cx + r * std::cos(e);
    p.endY = cy + r * std::sin(e);
    *split = std::fabs(e - s) > SplitSweep;
    // The middle point is set just for a split arc, so callers read it after testing split.
    // Averaging works because the angles are not wrapped: 350 to 530 has its middle at 440, which
    // is 80.
    if (*split) {
        const double m = (s + e) / 2;
        p.midX = cx + r * std::cos(m);
        p.midY = cy + r * std::sin(m);
    }
}

int add_bulge_segment(ImportContext& ctx, double x1, double y1, double x2, double y2, double bulge,
                      unsigned vertexFlags, int colour, int layerCode, int itemCode)
{
    if (std::fabs(bulge) <= 0.0001) {
        // These flags suppress a straight segment altogether; they have no effect on a curved one.
        if (vertexFlags & (16u | 64u))
            return 0;
        const int kind = (vertexFlags & (8u | 16u)) ? PrimPointMarker : PrimLine;
        return AddJoinedSegment(ctx, kind, x1, y1, x2, y2, bulge, 0, 0, 0, 0, colour, nullptr, itemCode, 0,
                                layerCode);
    }
    double r, cx, cy, a1, a2;
    if (!bulge_to_arc(x1, y1, x2, y2, bulge, &r, &cx, &cy, &a1, &a2))
        return 0;
    // Restores the drawing direction, so the arc starts at (x1, y1), where the previous segment
    // ended. Bulge -1 from (0,0) to (2,0) gives 180 to 0 with radius -1 and runs over (1,1).
    if (bulge < 0) {
        std::swap(a1, a2);
        r = -r;
    }
    DxfArcPoints p;
    int split = 0;
    arc_points_from_angles(cx, cy, &a1, &a2, r, &p, &split);
    if (split) {
        const double mid = (a1 + a2) / 2;
        const int first = AddJoinedSegment(ctx, PrimArc, p.startX, p.startY, p.midX, p.midY, r, cx, cy, a1,
                                           mid, colour, nullptr, itemCode, 0, layerCode);
        const int second = AddJoinedSegment(ctx, PrimArc, p.midX, p.midY, p.endX, p.endY, r, cx, cy, mid, a2,
                                            colour, nullptr, itemCode, 0, layerCode);
        // Both halves have been attempted by now; success needs both.
        return first && second;
    }
    return AddJoinedSegment(ctx, PrimArc, p.startX, p.startY, p.endX, p.endY, r, cx, cy, a1, a2, colour,
                            nullptr, itemCode, 0, layerCode);
}

void add_arc_or_halves(ImportContext& ctx, double cx, double cy, double radius, double startAngle,
                       double endAngle, int colour, int layerCode)
{
    // Works on copies, since the angles are rewritten in the next call.
    double a1 = startAngle, a2 = endAngle;
    DxfArcPoints p;
    int split = 0;
    arc_points_from_angles(cx, cy, &a1, &a2, radius, &p, &split);
    if (!split) {
        AddPrimitive(ctx, PrimArc, p.startX, p.startY, p.endX, p.endY, radius, cx, cy, a1, a2, colour,
                     nullptr, -1, 0, layerCode, 0);
        return;
    }
    // An arc from 0 to 270 is stored as 0 to 135 and 135 to 270; both halves keep the same centre
    // and radius.
    const double mid = (a1 + a2) / 2;
    AddPrimitive(ctx, PrimArc, p.startX, p.startY, p.midX, p.midY, radius, cx, cy, a1, mid, colour, nullptr,
                 -1, 0, layerCode, 0);
    AddPrimitive(ctx, PrimArc, p.midX, p.midY, p.endX, p.endY, radius, cx, cy, mid, a2, colour, nullptr, -1,
                 0, layerCode, 0);
}
