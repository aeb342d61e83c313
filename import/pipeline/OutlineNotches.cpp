// Notches of a contour: marked next to it by short lines, points, notch segments and notch
// marks, or cut into its own points as a V or a slit.
#include <algorithm>
#include <cmath>

#include "import/pipeline/ImportContour.h"
#include "import/pipeline/ImportProgress.h"
#include "misc/Point.h"

namespace {

// Finds the notches of one contour in two steps and appends them to its features.
// FindOutlineNotches first flattens the contour into the context's work outline, against which
// MarkedNotches tests the free primitives nearby; then CutInPass searches the contour's own points
// for a V or a slit and takes its points out. The marked step has to come first, because its point
// count n and the work outline describe the contour before any point is removed. Both steps share
// the length limit R.
constexpr double Pi = 3.141592653589793;

// The difference of two directions folded into 0 .. pi.
double FoldedAngle(double ux, double uy, double vx, double vy)
{
    const double d = DirectionDifference(ux, uy, vx, vy);
    return std::min(d, 2 * Pi - d);
}

void MarkedNotches(ImportContext& ctx, ImportContour& c, int n, double R)
{
    // Every kind is looked at only within the work box widened by the tolerance.
    const ImportStore& s = *ctx.store;
    const double t = 2 * (ctx.tolerance + ctx.bulge) + 1e-9;
    const double box[4] = {s.workBox[0] - t, s.workBox[1] - t, s.workBox[2] + t, s.workBox[3] + t};
    for (uint32_t place : FreePrimitivesNear(ctx, box)) {
        if (IsImportCancelled(ctx))
            return;
        CheckImportProgress(ctx);
        ImportPrimitive& p = *s.primitives[place];
        if (p.used)
            continue;
        int code = 0;
        int startOn = 0;
        switch (p.kind) {
        case PrimLine: {
            if (p.code == 7 || std::hypot(p.x2 - p.x1, p.y2 - p.y1) >= R ||
                BeyondWorkBoxSide(ctx, p.x1, p.y1, p.x2, p.y2))
                break;
            code = TestLine(ctx, c, p, n, 0);
            // Exactly one end has to lie on the outline: a line with both ends on it, or neither,
            // is dropped. startOn later tells at which end the notch begins.
            startOn = ClassifyPointInWork(ctx, p.x1, p.y1, n, nullptr) == 1;
            const int endOn = ClassifyPointInWork(ctx, p.x2, p.y2, n, nullptr) == 1;
            if (startOn + endOn != 1)
                code = 0;
            break;
        }
        case PrimPoint:
            if (InWorkBox(ctx, p.x1, p.y1)) {
                code = TestPoint(ctx, c, p, n, 0);
                if (code < 2 || ctx.noCreateNotchesFromPoints)
                    code = 0;
            }
            break;
        case PrimNotchSegment: code = TestNotchSegment(ctx, c, p, n, 0); break;
        case PrimNotchMark: code = TestNotchPoint(ctx, c, p, n, 0); break;
        default: break;
        }
        if (code == 0)
            continue;
        ImportFeature* f = AttachContourFeature(ctx, c, p, n, code);
        if (f && p.kind == PrimLine) {
            f->kind = ItemSlitNotch;
            f->x1 = startOn ? p.x1 : p.x2;
            f->y1 = startOn ? p.y1 : p.y2;
            f->x2 = startOn ? p.x2 : p.x1;
            f->y2 = startOn ? p.y2 : p.y1;
            f->size = std::hypot(p.x2 - p.x1, p.y2 - p.y1);
        }
    }
}

// Removes `count` points from index `from` on, wrapping past the end.
void RemovePoints(ImportContour& c, int from, int count)
{
    std::vector<int> drop;
    for (int k = 0; k < count; ++k)
        drop.push_back((from + k) % c.pointCount);
    // Erasing from the highest index down keeps the remaining indices valid: with 6 points, from 5
    // and count 2, the points 5 and 0 are erased in that order.
    std::sort(drop.begin(), drop.end());
    for (auto it = drop.rbegin(); it != drop.rend(); ++it)
        c.points.erase(c.points.begin() + *it);
    c.pointCount -= count;
}

// One pass over the contour's points; true when it found a notch.
bool CutInPass(ImportContext& ctx, ImportContour& c, double R)
{
    CheckImportProgress(ctx);
    const double T = ctx.tolerance;
    bool found = false;
    for (int i = 0; i < c.pointCount; ++i) {
        const int n = c.pointCount;
        if (n <= 5)
            break;
        // Five neighbours are looked at: M and Q are the corners of the mouth, O is the tip, i and
        // S are the points before and after. n is read anew on each turn because a removal
        // shortens the list, and the modulo lets a notch straddle the end of the list.
        const int M = (i + 1) % n, O = (i + 2) % n, Q = (i + 3) % n, S = (i + 4) % n;
        const ImportContourPoint &Pi0 = c.points[i], &PM = c.points[M], &PO = c.points[O], &PQ = c.points[Q],
                                 &PS = c.points[S];
        if (std::hypot(PO.x - PM.x, PO.y - PM.y) > R || std::hypot(PO.x - PQ.x, PO.y - PQ.y) > R)
            continue;
        if (std::fabs(PM.radius) > 0.001 || std::fabs(PO.radius) > 0.001 || std::fabs(PQ.radius) > 0.001)
            continue;
        if (FoldedAngle(PO.x - PM.x, PO.y - PM.y, PO.x - PQ.x, PO.y - PQ.y) > ctx.maxVNotchAngle)
            continue;
        // The angle between the incoming edge and the notch side nears Pi where the outline runs
        // straight on, so a large value means there is no real corner at M. The test is skipped
        // when point i has a radius.
        if (std::fabs(Pi0.radius) <= 0.001 &&
            FoldedAngle(PM.x - Pi0.x, PM.y - Pi0.y, PM.x - PO.x, PM.y - PO.y) > ctx.maxVNotchNearAngle)
            continue;
        if (FoldedAngle(PQ.x - PO.x, PQ.y - PO.y, PQ.x - PS.x, PQ.y - PS.y) > ctx.maxVNotchNearAngle)
            continue;
        const double mouth = std::hypot(PM.x - PQ.x, PM.y - PQ.y);
        int kind = ItemSlitNotch;
        if (mouth >= T) {
            kind = ItemVNotch;
            if (std::fabs(Pi0.radius) < 0.001 && std::fabs(PQ.radius) < 0.001) {
                const double ax = PM.x - PO.x, ay = PM.y - PO.y, bx = PQ.x - PO.x, by = PQ.y - PO.y;
                const double ba = Cross(bx, by, ax, ay);
                if (std::fabs(ba) < 0.001)
                    continue;
                // True when X lies strictly between the two notch sides as seen from the tip;
                // multiplying by ba makes the test independent of the contour's winding.
                auto insideAngle = [&](const ImportContourPoint& X) {
                    const double xx = X.x - PO.x, xy = X.y - PO.y;
                    return Cross(xx, xy, ax, ay) * ba > 0.001 && Cross(bx, by, xx, xy) * ba > 0.001;
                };
                if (insideAngle(Pi0) || insideAngle(PS))
                    continue;
            }
        }
        ImportFeature* f = c.AppendFeature();
        if (f) {
            f->kind = kind;
            f->onOutline = 1;
            f->x1 = (PM.x + PQ.x) / 2;
            f->y1 = (PM.y + PQ.y) / 2;
            f->x2 = PO.x;
            f->y2 = PO.y;
            f->size = mouth;
            f->layer = c.layer;
            f->pen = c.pen;
            ++ctx.featureCount;
        }
        found = true;
        const double near = T + ctx.bulge;
        const bool qOnLine =
            PointLineDistance(Pi0.x, Pi0.y, PM.x, PM.y, PQ.x, PQ.y, near, nullptr, nullptr) < T;
        if (qOnLine) {
            const bool sOnLine =
                PointLineDistance(Pi0.x, Pi0.y, PM.x, PM.y, PS.x, PS.y, near, nullptr, nullptr) < T;
            // M and O go, and Q as well if S also lies on the line, so that no needless corner
            // stays on a straight edge. The point references must not be read after this, as
            // erasing moves the points.
            RemovePoints(c, M, sOnLine ? 3 : 2);
            c.UpdateExtents(ctx);
            return true;
        }
        RemovePoints(c, O, 1);
        c.UpdateExtents(ctx);
    }
    return found;
}

}  // namespace

void ImportContour::FindOutlineNotches(ImportContext& ctx, const ImportContour* restore, int restoreFlag)
{
    const int n = Flatten(ctx);
    const double extent = std::max(MaxX() - MinX(), MaxY() - MinY());
    // With an extent of 500, a ratio of 0.1 and a maximum length of 20, R is min(50, 20) = 20.
    const double R = std::min(extent * ctx.maxVNotchRatio, ctx.maxNotchLength);
    const bool notchesOff = ctx.callerFlags & 1u;
    if (!notchesOff)
        MarkedNotches(ctx, *this, n, R);
    if (!notchesOff && !IsImportCancelled(ctx) && (!ctx.isAama || ctx.store->recognizeNotchesAama) &&
        pointCount > 5) {
        // A pass that returns true has removed at least one point, so the loop ends at the latest
        // when 5 or fewer are left.
        while (pointCount > 5 && !IsImportCancelled(ctx) && CutInPass(ctx, *this, R)) {}
    }
    if (restoreFlag && restore)
        restore->Flatten(ctx);
}
