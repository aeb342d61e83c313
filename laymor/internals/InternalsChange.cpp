/*
 * Applies one bulk edit to the internals of a piece and supplies the outline geometry the edit
 * needs. ChangeInternalsOfPiece tests each internal against its old values, then changes kind and
 * mode code, tool layer, sizes and angle in that order, because each step reads what earlier ones
 * wrote. The edit works in place on the record. For angles, the point on the outline is found by
 * SnapToOutline, which builds on DistanceToOutline, and GetDartDrillPoint gives a direction at
 * corners.
 */
#include "laymor/internals/InternalsChange.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OutlineOps.h"
#include "laymor/marker/PieceGeometry.h"
#include "misc/Point.h"

namespace laymor {

namespace {

// Lengths below this count as zero, which keeps them out of the divisions below.
constexpr double kTol = 0.001;

// The class picks the kinds, then each active filter can reject the object. ClassContourNotches
// takes nothing here: the caller handles it by descending into the contours.
bool TakesPart(const InternalObject& o, const InternalsChange& c)
{
    switch (c.internalsClass) {
    case ClassContourNotches: return false;
    case ClassButtons:
        if (o.kind != InternalButton)
            return false;
        break;
    case ClassNotches:
    case ClassAllNotches:
        if (!IsNotchType(o.kind))
            return false;
        break;
    case ClassCircles:
        if (o.kind != InternalCircle)
            return false;
        break;
    case ClassLinesArcs:
        if (o.kind != InternalLine && o.kind != InternalArc)
            return false;
        break;
    case ClassDartPoints:
        if (o.kind != InternalDartPoint)
            return false;
        break;
    case ClassContours:
        if (o.kind != InternalContour)
            return false;
        break;
    default: return false;
    }
    if (c.kindFilter > 0 && o.kind != c.kindFilter)
        return false;
    if (c.operationFilter >= 0 && GetOperationMode(o.modeCode) != c.operationFilter)
        return false;
    if (c.timeFilter >= 0 && GetCutTime(o.modeCode) != c.timeFilter)
        return false;
    // Here -1 is a tool layer to match, so the filter is off below -1, while the operation and
    // time filters are already off at -1.
    if (c.toolFilter >= -1 && o.toolLayer != c.toolFilter)
        return false;
    return true;
}

// A new operation, time or kind of -1 keeps the present value. With the kind unchanged, the stripe
// adjustment and stop mode survive; a new kind clears the stripe adjustment and keeps the stop
// mode only if that kind has stripe adjustment.
void ChangeKindAndCode(InternalObject& o, const InternalsChange& c)
{
    const int operation = c.newOperation != -1 ? c.newOperation : GetOperationMode(o.modeCode);
    const int time = c.newTime != -1 ? c.newTime : GetCutTime(o.modeCode);
    if (c.newKind == -1 || c.newKind == o.kind) {
        o.modeCode =
            MakeInternalModeCode(GetStripeAdjustNumber(o.modeCode), GetStripeAdjustMethod(o.modeCode),
                                 operation, GetStopMode(o.modeCode), time);
    } else {
        const int old = o.kind;
        o.kind = c.newKind;
        o.modeCode = MakeInternalModeCode(0, 0, operation,
                                          HasStripeAdjust(c.newKind) ? GetStopMode(o.modeCode) : 0, time);
        // A button holds its diameter in x2, a circle its radius in size: a button with x2 = 6
        // becomes a circle with size 3 and x2 = 0, and the reverse restores 6.
        if (c.newKind == InternalCircle && old == InternalButton) {
            o.size = o.x2 / 2.0;
            o.x2 = 0.0;
        } else if (c.newKind == InternalButton && old == InternalCircle) {
            o.x2 = 2.0 * o.size;
            o.size = 0.0;
        } else if (c.newKind == InternalLine) {
            // The line runs from the notch's tip to its point on the outline.
            std::swap(o.x, o.x2);
            std::swap(o.y, o.y2);
        }
        if (!c.setSizes && old == NotchI && IsNotchType(c.newKind) && o.size < kTol)
            o.size = Marker().DefaultNotchWidth;
    }
    NormalizeInternalModeCode(o);
}

void ChangeSizes(InternalObject& o, const InternalsChange& c)
{
    if (!c.setSizes)
        return;
    if (c.internalsClass == ClassNotches || c.internalsClass == ClassAllNotches) {
        // Scales the length while keeping the direction and the end on the outline. A notch from
        // (0,0) to (3,4) with size 10 gets k = 2 and ends at (6,8). Without a measurable length
        // there is no direction to extend, so k stays 1.
        const double l = std::hypot(o.x2 - o.x, o.y2 - o.y);
        const double k = l > kTol ? c.size / l : 1.0;
        if (IsNotchType(o.kind)) {
            o.x2 = o.x + (o.x2 - o.x) * k;
            o.y2 = o.y + (o.y2 - o.y) * k;
            o.size = c.width;
        } else {
            // A notch just turned into a line has its outline point in x2, y2, so the other end
            // moves.
            o.x = o.x2 + (o.x - o.x2) * k;
            o.y = o.y2 + (o.y - o.y2) * k;
        }
        return;
    }
    switch (o.kind) {
    case InternalButton: o.x2 = 2.0 * c.size; break;
    case InternalCircle: o.size = c.size; break;
    case InternalDartPoint:
        o.size = c.size;
        o.size2 = c.width;
        break;
    default: break;
    }
}

void ChangeAngle(const PieceRecord* record, InternalObject& o, const InternalsChange& c)
{
    if (!c.setAngle || (c.internalsClass != ClassNotches && c.internalsClass != ClassAllNotches))
        return;
    if (!IsNotchType(o.kind)) {
        std::swap(o.x, o.x2);
        std::swap(o.y, o.y2);
    }
    // The length is read after ChangeSizes has run, so the turned notch keeps the new size.
    const double w = std::hypot(o.x2 - o.x, o.y2 - o.y);
    int atVertex = 0;
    // The returned index is a vertex when atVertex is set, otherwise the start of a segment.
    // Without a hit there is no outline direction to measure the angle from.
    int i = SnapToOutline(record, o.x, o.y, w, &atVertex);
    if (i < 0)
        return;
    const int n = record->pointCount;
    const InterfacePoint* p = record->Points();
    double dx = 0.0, dy = 0.0;
    const InterfacePoint& a = p[i];
    const InterfacePoint& b = p[(i + 1) % n];
    const double len = Distance(a, b);
    if (!atVertex && len >= kTol) {
        dx = (b.x - a.x) * w / len;
        dy = (b.y - a.y) * w / len;
    } else {
        if (!atVertex)
            i = (i + n - 1) % n;
        InterfacePoint drill;
        const InterfacePoint here{o.x, o.y};
        GetDartDrillPoint(here, p[(i + n - 1) % n], p[(i + 1) % n], w, &drill, record->clockwise ? 1 : 0);
        dx = drill.x - o.x;
        dy = drill.y - o.y;
    }
    // A quarter turn counter-clockwise of the outline's direction points inside a
    // counter-clockwise outline; a clockwise one runs the other way.
    if (record->clockwise) {
        dx = -dx;
        dy = -dy;
    }
    // The angle is in radians from the reference direction. On a counter-clockwise outline with a
    // segment from (0,0) to (10,0) and w = 2, the reference is (2,0), and an angle of pi/2 turns
    // it to (0,2), into the piece.
    const double cs = std::cos(c.angle), sn = std::sin(c.angle);
    o.x2 = o.x + dx * cs - dy * sn;
    o.y2 = o.y + dx * sn + dy * cs;
}

}  // namespace

// Returns how many internals took part, including those whose values end up the same. Pieces with
// components and blocks are left alone and give 0.
int ChangeInternalsOfPiece(PieceRecord* record, const InternalsChange& c)
{
    if (record == nullptr || record->componentCount > 0 || record->isBlock || !HasEntries(record->internals))
        return 0;
    int changed = 0;
    InternalBlock& list = *record->internals;
    const int count = std::min<int>(record->internalCount, static_cast<int>(list.size()));
    for (int k = 0; k < count; ++k) {
        InternalObject& o = list[static_cast<std::size_t>(k)];
        if ((c.internalsClass == ClassContourNotches || c.internalsClass == ClassAllNotches) &&
            o.kind == InternalContour && o.contour != nullptr) {
            // The contour's own notches are edited with the same filters. Switching to
            // ClassNotches stops the descent after one level, and the contour itself is neither
            // changed nor counted.
            InternalsChange inner = c;
            inner.internalsClass = ClassNotches;
            changed += ChangeInternalsOfPiece(o.contour, inner);
            continue;
        }
        if (!TakesPart(o, c))
            continue;
        ChangeKindAndCode(o, c);
        // A value of -1 is assigned like any other; below -1 the tool stays. A contour's nested
        // record must receive the layer too, or it would disagree with its internal.
        if (c.newTool >= -1) {
            if (o.kind == InternalContour && o.contour != nullptr)
                SetPieceToolLayer(o.contour, c.newTool, 1);
            o.toolLayer = c.newTool;
        }
        ChangeSizes(o, c);
        ChangeAngle(record, o, c);
        ++changed;
    }
    return changed;
}

// Treats the outline as closed, the last point joining the first. With no record or fewer than two
// points it returns 1e30 and segment -1, so callers must check the segment before using it. On
// equal distances the earlier segment wins.
double DistanceToOutline(const PieceRecord* record, double x, double y, int* segment, double* footX,
                         double* footY)
{
    double best = 1e30;
    int bestSegment = -1;
    double fx = 0.0, fy = 0.0;
    const int n = record != nullptr ? record->pointCount : 0;
    for (int i = 0; i < n && n >= 2; ++i) {
        const InterfacePoint& a = record->Points()[i];
        const InterfacePoint& b = record->Points()[(i + 1) % n];
        double ix = 0.0, iy = 0.0;
        const double d = tfDistPointLine(a.x, a.y, b.x, b.y, x, y, &ix, &iy, nullptr, kTol);
        if (d < best) {
            best = d;
            bestSegment = i;
            fx = ix;
            fy = iy;
        }
    }
    if (segment != nullptr)
        *segment = bestSegment;
    if (footX != nullptr)
        *footX = fx;
    if (footY != nullptr)
        *footY = fy;
    return best;
}

int SnapToOutline(const PieceRecord* record, double x, double y, double tolerance, int* atVertex)
{
    if (atVertex != nullptr)
        *atVertex = 0;
    int segment = -1;
    double fx = 0.0, fy = 0.0;
    const double d = DistanceToOutline(record, x, y, &segment, &fx, &fy);
    // The flattening tolerance is the least reach, so a tolerance near zero still accepts points
    // that close to the outline.
    if (segment < 0 || d > std::max(tolerance, Marker().FlatteningTolerance))
        return -1;
    const int end = (segment + 1) % record->pointCount;
    const InterfacePoint& e = record->Points()[end];
    if (std::hypot(fx - e.x, fy - e.y) < kTol) {
        if (atVertex != nullptr)
            *atVertex = 1;
        return end;
    }
    return segment;
}

// Puts the point at the given distance from the apex along the bisector of the two legs. A
// distance or leg too short to give a direction leaves it on the apex.
void GetDartDrillPoint(const InterfacePoint& apex, const InterfacePoint& end1, const InterfacePoint& end2,
                       double distance, InterfacePoint* out, int side)
{
    *out = apex;
    if (std::fabs(distance) < kTol)
        return;
    const double t = Distance(apex, end1);
    const double w = Distance(apex, end2);
    if (t <= kTol || w <= kTol)
        return;
    // Reversing on the turn direction keeps a given side on the same side of the path end1, apex,
    // end2, whether the corner bends one way or the other. Other side values use the distance's
    // sign as given, positive pointing between the legs.
    if (side == 0 || side == 1) {
        const bool clockwise = IsClockwise(end1.x, end1.y, apex.x, apex.y, end2.x, end2.y) != 0;
        if ((clockwise && side == 0) || (!clockwise && side == 1))
            distance = -distance;
    }
    // Leg 2 is brought to the length of leg 1, so the midpoint of the two ends lies on the
    // bisector. With the apex at (0,0), end1 (4,0) and end2 (0,2), leg 2 is stretched to (0,4) and
    // the midpoint is (2,2).
    const double qx = (end1.x + apex.x + (end2.x - apex.x) * t / w) / 2.0;
    const double qy = (end1.y + apex.y + (end2.y - apex.y) * t / w) / 2.0;
    const double q = std::hypot(qx - apex.x, qy - apex.y);
    // Legs in a straight line put the midpoint on the apex, leaving no bisector direction to
    // divide by. Unless side is 0 or 1, the result then stays on the apex.
    if (q < kTol) {
        if (side == 0 || side == 1) {
            // Off leg 1 (leg 2 when leg 1 is too short), perpendicular to it.
            const InterfacePoint& e = t >= kTol ? end1 : end2;
            const double l = t >= kTol ? t : w;
            const double d = side == 1 ? -distance : distance;
            out->x = apex.x - (e.y - apex.y) / l * d;
            out->y = apex.y + (e.x - apex.x) / l * d;
        }
        return;
    }
    out->x = apex.x + (qx - apex.x) / q * distance;
    out->y = apex.y + (qy - apex.y) / q * distance;
}

}  // namespace laymor
