// Lines, arcs and joined polylines cut where another element's end lies on them, so that
// the chaining finds matching end points at T-junctions.
#include <cmath>
#include <new>

#include "import/pipeline/ImportProgress.h"
#include "import/pipeline/Joining.h"
#include "misc/Point.h"

namespace {

constexpr double DegreesPerRadian = 180 / 3.141592653589793;

bool FreeElement(const ImportContext& ctx, const ImportPrimitive& p)
{
    return (p.kind == PrimLine || p.kind == PrimArc || p.kind == PrimJoined) && !p.used &&
           ManhattanDistance(p.x1, p.y1, p.x2, p.y2) >= ctx.tolerance;
}

// The foot of (x, y) on the segment when it lies strictly inside it, farther than the
// tolerance from both ends, and the point lies within the tolerance of it.
bool FootInside(double T, double x1, double y1, double x2, double y2, double x, double y, double* fx,
                double* fy)
{
    if (ManhattanDistance(x, y, x1, y1) < T || ManhattanDistance(x, y, x2, y2) < T)
        return false;
    if (!(tfDistPointLine(x1, y1, x2, y2, x, y, fx, fy, nullptr, T) < T))
        return false;
    if ((x2 - *fx) * (x1 - *fx) + (y2 - *fy) * (y1 - *fy) >= 0)
        return false;
    return std::hypot(*fx - x1, *fy - y1) > T && std::hypot(*fx - x2, *fy - y2) > T;
}

// A segment record of a cut line: the line's own values between two points.
std::unique_ptr<ImportPrimitive> LinePart(ImportContext& ctx, const ImportPrimitive& line, double x1,
                                          double y1, double x2, double y2)
{
    auto s = ClonePrimitive(ctx, line);
    if (!s)
        return nullptr;
    s->kind = PrimLine;
    s->arcValue = 0;
    s->x1 = x1;
    s->y1 = y1;
    s->x2 = x2;
    s->y2 = y2;
    s->segmentCount = 0;
    return s;
}

// false when memory failed: the stage ends for this point.
bool CutLine(ImportContext& ctx, ImportPrimitive& p, double x, double y)
{
    const double T = ctx.tolerance;
    if (!(x - T <= std::max(p.x1, p.x2) && x + T >= std::min(p.x1, p.x2) && y - T <= std::max(p.y1, p.y2) &&
          y + T >= std::min(p.y1, p.y2)))
        return true;
    double fx = 0, fy = 0;
    if (!FootInside(T, p.x1, p.y1, p.x2, p.y2, x, y, &fx, &fy))
        return true;
    auto first = LinePart(ctx, p, p.x1, p.y1, fx, fy);
    if (!first)
        return false;
    auto second = LinePart(ctx, p, fx, fy, p.x2, p.y2);
    if (!second)
        return false;
    try {
        p.segments.reserve(2);
    } catch (const std::bad_alloc&) {
        FailImport(ctx, "out of memory while joining primitives");
        return false;
    }
    p.segments.push_back(std::move(first));
    p.segments.push_back(std::move(second));
    p.kind = PrimJoined;
    p.segmentCount = 2;
    return true;
}

bool CutArc(ImportContext& ctx, size_t index, double x, double y)
{
    auto& list = ctx.store->primitives;
    ImportPrimitive& p = *list[index];
    const double T = ctx.tolerance, r = std::fabs(p.arcValue);
    if (!(std::fabs(r - std::hypot(x - p.cx, y - p.cy)) < T) || !(r > 0))
        return true;
    const double a = myArctan2(y - p.cy, x - p.cx) * DegreesPerRadian;
    const double d = T / r * DegreesPerRadian;
    if (!(a > p.startAngle + d && a < p.endAngle - d))
        return true;
    auto copy = ClonePrimitive(ctx, p);
    if (!copy)
        return false;
    copy->startAngle = a;
    copy->x1 = x;
    copy->y1 = y;
    try {
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(copy));
    } catch (const std::bad_alloc&) {
        FailImport(ctx, "out of memory while joining primitives");
        return false;
    }
    ImportPrimitive& arc = *list[index];
    arc.endAngle = a;
    arc.x2 = x;
    arc.y2 = y;
    return true;
}

bool CutPolyline(ImportContext& ctx, ImportPrimitive& p, double x, double y)
{
    const double T = ctx.tolerance;
    for (size_t k = p.segments.size(); k-- > 0;) {
        ImportPrimitive& s = *p.segments[k];
        if ((s.x1 < x - T && s.x2 < x - T) || (s.x1 > x + T && s.x2 > x + T) ||
            (s.y1 < y - T && s.y2 < y - T) || (s.y1 > y + T && s.y2 > y + T))
            continue;
        double fx = 0, fy = 0;
        if (!FootInside(T, s.x1, s.y1, s.x2, s.y2, x, y, &fx, &fy))
            continue;
        auto tail = ClonePrimitive(ctx, s);
        if (!tail)
            return false;
        tail->x1 = fx;
        tail->y1 = fy;
        tail->startFlags = tail->endFlags = 0;
        tail->owner = nullptr;
        try {
            p.segments.insert(p.segments.begin() + static_cast<std::ptrdiff_t>(k) + 1, std::move(tail));
        } catch (const std::bad_alloc&) {
            FailImport(ctx, "out of memory while joining primitives");
            return false;
        }
        ImportPrimitive& cut = *p.segments[k];
        cut.x2 = fx;
        cut.y2 = fy;
        ++p.segmentCount;
        return true;
    }
    return true;
}

}  // namespace

void SplitAtEndpoint(ImportContext& ctx, double x, double y)
{
    auto& list = ctx.store->primitives;
    for (size_t k = 0; k < list.size(); ++k) {
        ImportPrimitive& p = *list[k];
        if (!FreeElement(ctx, p))
            continue;
        bool ok = true;
        if (p.kind == PrimLine) {
            ok = CutLine(ctx, p, x, y);
        } else if (p.kind == PrimArc) {
            ok = CutArc(ctx, k, x, y);
        } else {
            ok = CutPolyline(ctx, p, x, y);
        }
        if (!ok)
            return;
    }
}

void ReformCommonLines(ImportContext& ctx)
{
    ImportStore& s = *ctx.store;
    s.offsetX = s.offsetY = 0;
    auto& list = s.primitives;
    for (size_t k = 0; k < list.size();) {
        // What follows this primitive now is visited next, wherever cuts move it to.
        const ImportPrimitive* next = k + 1 < list.size() ? list[k + 1].get() : nullptr;
        ImportPrimitive& p = *list[k];
        if (FreeElement(ctx, p)) {
            CheckImportProgress(ctx);
            if (!IsImportCancelled(ctx) && !(ctx.status & ImportFailed)) {
                const double x1 = p.x1, y1 = p.y1, x2 = p.x2, y2 = p.y2;
                SplitAtEndpoint(ctx, x1, y1);
                SplitAtEndpoint(ctx, x2, y2);
            }
        }
        if (!next)
            break;
        while (k < list.size() && list[k].get() != next)
            ++k;
    }
}
