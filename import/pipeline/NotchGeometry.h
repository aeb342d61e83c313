#pragma once
// What the notch and drill passes of piece recognition share: points, the coincidence and
// angle tests, the switches every pass reads, and the ends of line and polyline items.

#include <cmath>

#include "geomcore/shared/InterfacePoint.h"
#include "import/pipeline/ImportContour.h"
#include "import/pipeline/ImportProgress.h"

namespace notchgeom {

constexpr double Pi = 3.141592653589793;

inline InterfacePoint Mid(InterfacePoint a, InterfacePoint b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
inline double L1(InterfacePoint a, InterfacePoint b) { return ManhattanDistance(a.x, a.y, b.x, b.y); }
// The L1 size of a + b - 2c: how far the midpoint of a and b lies from c, doubled.
inline double L1Sum(InterfacePoint a, InterfacePoint b, InterfacePoint c)
{
    return std::fabs(a.x + b.x - 2 * c.x) + std::fabs(a.y + b.y - 2 * c.y);
}

// The angle between the directions of two vectors, folded into 0 .. pi.
inline double FoldedAngle(double ux, double uy, double vx, double vy)
{
    const double d = DirectionDifference(ux, uy, vx, vy);
    return d > Pi ? 2 * Pi - d : d;
}
inline double FoldedAngle(InterfacePoint from1, InterfacePoint to1, InterfacePoint from2, InterfacePoint to2)
{
    return FoldedAngle(to1.x - from1.x, to1.y - from1.y, to2.x - from2.x, to2.y - from2.y);
}

// The wedge of a V with tip k and flank ends a and b. Degenerate (flanks in one line) when
// |c| < 0.001; a point lies inside when it is strictly on the inner side of both flanks.
struct Wedge {
    InterfacePoint k;
    double ux, uy, vx, vy, c;
    Wedge(InterfacePoint a, InterfacePoint tip, InterfacePoint b)
        : k(tip), ux(a.x - tip.x), uy(a.y - tip.y), vx(b.x - tip.x), vy(b.y - tip.y)
    {
        c = vx * uy - ux * vy;
    }
    bool Degenerate() const { return std::fabs(c) < 0.001; }
    bool Inside(InterfacePoint s) const
    {
        return ((s.x - k.x) * uy - (s.y - k.y) * ux) * c > 0.001 &&
               ((s.y - k.y) * vx - (s.x - k.x) * vy) * c > 0.001;
    }
};

inline bool StraightArc(double arcValue) { return std::fabs(arcValue) < StraightRadius; }
inline bool CurvedArc(double arcValue) { return std::fabs(arcValue) > ArcRadius; }

inline bool UnitDetection(const ImportContext& ctx) { return (ctx.runFlags & 4u) != 0; }
inline bool NoNotches(const ImportContext& ctx) { return (ctx.callerFlags & 1u) != 0; }
inline bool NoLines(const ImportContext& ctx) { return (ctx.callerFlags & 4u) != 0; }
inline bool Cancelled(const ImportContext& ctx) { return IsImportCancelled(ctx) != 0; }
// Notches of AAMA input are recognised only when the settings ask for it.
inline bool AamaNotchesAllowed(const ImportContext& ctx)
{
    return !ctx.isAama || ctx.store->recognizeNotchesAama == 1;
}

inline int WorkPointCount(const ImportContext& ctx) { return static_cast<int>(ctx.store->workX.size()); }

// The polyline of a polyline reference item, or null.
inline ImportPrimitive* ItemPolyline(const RecognitionItem& item)
{
    return item.kind == ItemPolylineRef && item.source && item.source->IsPolyline() ? item.source : nullptr;
}
inline bool IsOneSegmentPolyline(const RecognitionItem& item, int segments = 1)
{
    const ImportPrimitive* p = ItemPolyline(item);
    return p && p->segmentCount == segments && static_cast<int>(p->segments.size()) >= segments;
}
// The two ends of a line item, or of a polyline item (its polyline's start and end).
inline void ItemEnds(const RecognitionItem& item, InterfacePoint& a, InterfacePoint& b)
{
    if (const ImportPrimitive* p = ItemPolyline(item)) {
        a = {p->x1, p->y1};
        b = {p->x2, p->y2};
        return;
    }
    a = {item.x1, item.y1};
    b = {item.x2, item.y2};
}

// Turns a line item into a polyline item: a new joined polyline of one segment at the end of
// the store's list, marked used so that no later piece collects it. False when the store could
// not take it (the item stays a line).
bool LineItemToPolyline(ImportContext& ctx, RecognitionItem& item);

}  // namespace notchgeom
