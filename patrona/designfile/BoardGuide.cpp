#include "patrona/designfile/BoardGuide.h"

#include <cmath>
#include <numbers>

#include "patrona/piece/DesignContext.h"

void CBoardGuide::SetKind(int newKind)
{
    kind = newKind;
    if (kind == GuideHorizontal)
        angle = 0.0;
    else if (kind == GuideVertical)
        angle = std::numbers::pi / 2.0;
}

void CBoardGuide::Offset(const Cpoint_type& p, double distance)
{
    point = p;
    switch (kind) {
    case GuideHorizontal: point.y += distance; break;
    case GuideVertical: point.x += distance; break;
    case GuideAngled:
        if (std::fabs(distance) >= 0.0001) {
            const double m = -1.0 / std::tan(angle);
            const double dx = std::copysign(std::sqrt(distance * distance / (m * m + 1.0)), distance);
            point.x += dx;
            point.y += m * dx;
        }
        break;
    default: break;
    }
}

int CBoardGuide::SnapPointWithin(const Cpoint_type& src, Cpoint_type& dst, int onto, double distance) const
{
    const auto snapY = [&] {
        if (std::fabs(src.y - point.y) >= distance)
            return 0;
        dst.y = onto ? point.y : src.y;
        return 1;
    };
    const auto snapX = [&] {
        if (std::fabs(src.x - point.x) >= distance)
            return 0;
        dst.x = onto ? point.x : src.x;
        return 1;
    };
    switch (kind) {
    case GuideHorizontal: return snapY();
    case GuideVertical: return snapX();
    case GuideOrigin: {
        const int h = snapY();
        const int v = snapX();
        return h | v;
    }
    default: break;
    }
    const double t = std::tan(angle);
    // A line this flat has no usable perpendicular foot: it never snaps.
    if (std::fabs(t) < Design().Tolerance)
        return 0;
    const double k = 1.0 / t;
    const double fx = (t * point.x - point.y + k * src.x + src.y) / (t + k);
    const double fy = t * fx + point.y - t * point.x;
    if (std::hypot(src.x - fx, src.y - fy) >= distance)
        return 0;
    dst = onto ? Cpoint_type(fx, fy) : src;
    return 1;
}

int CBoardGuide::Intersect(const CBoardGuide& other, Cpoint_type& out) const
{
    const bool straight1 = kind == GuideHorizontal || kind == GuideVertical;
    const bool straight2 = other.kind == GuideHorizontal || other.kind == GuideVertical;
    const double tol = Design().Tolerance;
    if ((straight1 && straight2 && kind == other.kind) || std::fabs(angle - other.angle) < tol)
        return 0;
    const double b = std::tan(angle), c = std::tan(other.angle);
    const double o = point.y - b * point.x, l = other.point.y - c * other.point.x;
    const double half = std::numbers::pi / 2.0;
    if (std::fabs(angle - half) < tol) {
        out = Cpoint_type(point.x, l + c * point.x);
    } else if (std::fabs(other.angle - half) < tol) {
        out = Cpoint_type(other.point.x, o + b * other.point.x);
    } else {
        out.x = (o - l) / (c - b);
        out.y = o + b * out.x;
    }
    return 1;
}
