/*
 * Turns a piece's notch internals into places on its outline and, where asked, into an outline
 * with the notch shapes in it. CollectNotchItems filters the internals into a list;
 * PlaceNotchItemsOnOutline sets each item's corners in a first pass, brings them onto the outline
 * in a second and sorts by entry. GetNotchWalkStart finds where to begin when a notch lies across
 * point 0, and GetOutlineWithNotches then walks segments and notches together. The order is
 * binding: corners exist only after the first pass, and the walk relies on the sorted list.
 */
#include "laymor/internals/OutlineNotches.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <cstdlib>
#include <string>

#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OutlineOps.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/Placement.h"
#include "misc/Point.h"
#include "platform/StateReset.h"
#include "platform/profile.h"

namespace laymor {

namespace {

constexpr double kTol = 0.001;
constexpr double kTwoPi = 6.283185307179586;

int AbsKind(int kind) { return kind < 0 ? -kind : kind; }

// One usable arc section with its centre and normalised end angles.
struct ArcRun {
    int from = -2, to = -2;
    double radius = 0.0, cx = 0.0, cy = 0.0, a1 = 0.0, a2 = 0.0;
    bool Valid() const { return from >= 0; }
    // With a radius below 0 the angles rise from a1 to a2, above 0 they fall, so the lower end is
    // a1 in the first case and a2 in the second.
    bool Inside(double t) const { return radius < 0.0 ? (a1 <= t && t <= a2) : (a2 <= t && t <= a1); }
    double Low() const { return std::min(a1, a2); }
    double High() const { return std::max(a1, a2); }
};

// Indexes wrap both ways, so neighbours need no end test: with n = 4, index -1 gives point 3 and
// index 4 gives point 0. n must be above 0.
struct Outline {
    const InterfacePoint* p;
    int n;
    const InterfacePoint& operator[](int i) const { return p[((i % n) + n) % n]; }
};

ArcRun NextArc(const PieceRecord* piece, const Outline& o, int* position)
{
    ArcRun run;
    if (GetNextArcSection(piece, piece->arcs, position, &run.from, &run.to, &run.radius) == 0)
        return ArcRun{};
    const InterfacePoint& p1 = o[run.from];
    const InterfacePoint& p2 = o[run.to];
    // A radius too small for its chord has no circle: its points stay straight, as they
    // are drawn.
    if (2.0 * std::fabs(run.radius) < Distance(p1, p2) - kTol)
        return NextArc(piece, o, position);
    ArcCentreFromChord(p1.x, p1.y, p2.x, p2.y, run.radius, &run.cx, &run.cy, &run.a1, &run.a2);
    // Makes a1 to a2 one unbroken range in the direction of the turn: with radius -10 and ends 3.0
    // and -3.0, a2 becomes 3.283.
    if (run.radius < 0.0) {
        if (run.a2 < run.a1)
            run.a2 += kTwoPi;
    } else if (run.a1 < run.a2) {
        run.a2 -= kTwoPi;
    }
    // Lifts a range lying wholly below zero by a turn and keeps its length: -0.5 to -1.0 becomes
    // 5.783 to 5.283. RaiseAngle can only add turns.
    while (run.a1 < 0.0 && run.a2 < 0.0) {
        run.a1 += kTwoPi;
        run.a2 += kTwoPi;
    }
    return run;
}

// Raises an angle into the section's turn (at most a few turns: the ends are normalised).
double RaiseAngle(const ArcRun& arc, double t, bool positionRule)
{
    // For a range from 3.0 to 3.283, an angle of -3.1 is raised once to 3.183 and falls inside.
    // The two rules differ where the radius is below 0: placing compares exactly with a1, while
    // projecting lets an angle up to 0.001 below it stand, which ProjectOnArc then clamps to a1.
    for (int guard = 0; guard < 8; ++guard) {
        bool raise =
            positionRule
                ? ((arc.radius > 0.0 && t + kTol < arc.a2) || (arc.radius < 0.0 && t < arc.a1))
                : ((arc.radius > 0.0 && t - arc.a2 < -kTol) || (arc.radius < 0.0 && t - arc.a1 < -kTol));
        if (!raise)
            break;
        t += kTwoPi;
    }
    return t;
}

double DistanceToArc(const ArcRun& arc, const Outline& o, double x, double y, double t)
{
    if (arc.Inside(t))
        return std::fabs(std::hypot(x - arc.cx, y - arc.cy) - std::fabs(arc.radius));
    const InterfacePoint& pt = o[arc.to];
    const InterfacePoint& pf = o[arc.from];
    return std::min(std::hypot(x - pt.x, y - pt.y), std::hypot(x - pf.x, y - pf.y));
}

// Distance of a point to segment a..b with the nearest point of the segment and its
// distance from a.
double DistanceToSegment(const InterfacePoint& a, const InterfacePoint& b, double x, double y, double* fx,
                         double* fy, double* along)
{
    double d = tfDistPointLine(a.x, a.y, b.x, b.y, x, y, fx, fy, nullptr, kTol);
    double len = Distance(a, b);
    double t = len > 0.0 ? ((*fx - a.x) * (b.x - a.x) + (*fy - a.y) * (b.y - a.y)) / len : 0.0;
    // Clamping the way along and rebuilding the foot from it keeps both on the segment. A
    // zero-length segment leaves the foot as found and gives 0 for the way; the returned distance
    // is the one measured before.
    t = std::clamp(t, 0.0, len);
    if (len > 0.0) {
        *fx = a.x + (b.x - a.x) * t / len;
        *fy = a.y + (b.y - a.y) * t / len;
    }
    *along = t;
    return d;
}

// Discards the entry and exit of an earlier place, since they belong to corners about to be
// replaced. The large distances let the first nearer projection of the second pass win; the
// segments stay -1 if there is none.
void ResetPlacement(OutlineNotch& item, double distance, int segment, const InterfacePoint& start)
{
    item.distance = distance;
    item.segment = segment;
    item.entrySegment = item.exitSegment = -1;
    item.entryParameter = item.exitParameter = 0.0;
    item.entryX = item.exitX = start.x;
    item.entryY = item.exitY = start.y;
    item.entryDistance = item.exitDistance = 1000000.0;
}

void PlaceOnArc(OutlineNotch& item, const ArcRun& arc, const Outline& o)
{
    double t = RaiseAngle(arc, myArctan2(item.y - arc.cy, item.x - arc.cx), true);
    double d = DistanceToArc(arc, o, item.x, item.y, t);
    if (d > item.distance)
        return;
    const double r = std::fabs(arc.radius);
    // Half the width as an angle, measured along the arc: width 4 on radius 20 gives 0.1 to each
    // side of t.
    double half = r >= kTol ? item.width / r / 2.0 : 0.0;
    double c1 = t - half, c2 = t + half;
    if (arc.radius > 0.0)
        std::swap(c1, c2);
    // This kind has its whole width on the side reached before its position: with t = 1.0 and c1 =
    // 0.9, c1 becomes 0.8 and c2 becomes 1.0.
    if (AbsKind(item.kind) == NotchL) {
        c1 = t + 2.0 * (c1 - t);
        c2 = t;
    }
    ResetPlacement(item, d, arc.from, o[arc.from]);
    if (r >= kTol) {
        if (IsLineNotch(AbsKind(item.kind)))
            c1 = c2 = t;
        item.corner1X = arc.cx + r * std::cos(c1);
        item.corner1Y = arc.cy + r * std::sin(c1);
        item.corner2X = arc.cx + r * std::cos(c2);
        item.corner2Y = arc.cy + r * std::sin(c2);
    } else {
        item.corner1X = item.corner2X = arc.cx;
        item.corner1Y = item.corner2Y = arc.cy;
    }
}

// The first vertex from `from` on (step +1 or -1) farther than 0.001 from v; at most n
// steps, so an outline whose points all coincide finds none.
bool FarVertex(const Outline& o, int from, int step, const InterfacePoint& v, InterfacePoint* r)
{
    for (int i = 0; i < o.n; ++i) {
        const InterfacePoint& p = o[from + step * i];
        if (Distance(v, p) > kTol) {
            *r = p;
            return true;
        }
    }
    return false;
}

// Sets the corners from the foot of the position on segment s, half the width to each side, or the
// whole width before it for NotchL. A notch on the outline whose mouth runs past an end of the
// segment is laid around that vertex instead, and its position and tip move with it.
void PlaceOnSegment(OutlineNotch& item, const Outline& o, int s)
{
    const InterfacePoint& ps = o[s];
    const InterfacePoint& pg = o[s + 1];
    double fx, fy;
    double d = tfDistPointLine(ps.x, ps.y, pg.x, pg.y, item.x, item.y, &fx, &fy, nullptr, kTol);
    if (d > item.distance)
        return;
    const int kind = AbsKind(item.kind);
    const double w = item.width;
    const double len = Distance(ps, pg);
    double hx = 0.0, hy = 0.0;
    if (!IsLineNotch(kind) && w > kTol) {
        if (len < kTol) {
            hx = hy = w;
        } else {
            hx = (pg.x - ps.x) * w / len;
            hy = (pg.y - ps.y) * w / len;
        }
        if (kind != NotchL) {
            hx /= 2.0;
            hy /= 2.0;
        }
    }
    bool spread = false;
    double c1x = 0, c1y = 0, c2x = 0, c2y = 0;
    // Only a notch on the outline itself is spread around a vertex. As d is then below 0.001, the
    // stored distance stops further placing, so the position is shifted at most once.
    if (w > 0.003 && d < kTol && len >= kTol) {
        const double t = std::hypot(fx - ps.x, fy - ps.y);
        const double before = kind == NotchL ? w : w / 2.0;
        const double after = kind == NotchL ? 0.0 : w / 2.0;
        InterfacePoint v{}, r{};
        bool found = false;
        // Mouth past the end: width 4 at 9 along a length of 10 reaches 11, so over is 1 and back
        // is 3. Corner 1 lies 3 before the vertex, corner 2 lies 1 beyond it towards the next
        // distinct vertex. The test on t leaves a mouth that also passes the start to the other
        // case.
        if (t + after > len + kTol && t >= before) {
            v = pg;
            if (FarVertex(o, s + 2, 1, v, &r)) {
                double over = t + after - len, back = w - over;
                double rl = Distance(v, r);
                c1x = v.x + (ps.x - v.x) * back / len;
                c1y = v.y + (ps.y - v.y) * back / len;
                c2x = v.x + (r.x - v.x) * over / rl;
                c2y = v.y + (r.y - v.y) * over / rl;
                found = true;
            }
        } else if (t < before - kTol) {
            // Mouth past the start: width 4 at 0.5 puts corner 1 at 1.5 back from the vertex,
            // towards the previous distinct one, and corner 2 at 2.5 along this segment.
            v = ps;
            if (FarVertex(o, s - 1, -1, v, &r)) {
                double rl = Distance(v, r);
                c1x = v.x + (r.x - v.x) * (before - t) / rl;
                c1y = v.y + (r.y - v.y) * (before - t) / rl;
                c2x = v.x + (pg.x - v.x) * (after + t) / len;
                c2y = v.y + (pg.y - v.y) * (after + t) / len;
                found = true;
            }
        }
        // Corners that fall together keep the plain mouth along the segment.
        double cl = std::hypot(c1x - c2x, c1y - c2y);
        if (found && cl > kTol) {
            // A bend makes the straight way between the corners shorter than the width, so both
            // move out from the vertex until it matches: legs of 3 and 1 at a right angle span
            // 3.162, f is 1.265 and the span becomes 4.
            double f = w / cl;
            c1x = v.x + (c1x - v.x) * f;
            c1y = v.y + (c1y - v.y) * f;
            c2x = v.x + (c2x - v.x) * f;
            c2y = v.y + (c2y - v.y) * f;
            double mx = (c1x + c2x) / 2.0, my = (c1y + c2y) / 2.0;
            // The tip moves by the same amount as the position, so the notch keeps its depth and
            // direction. This has to come before item.x and item.y are overwritten, as the shift
            // is taken from the old position.
            item.tipX += mx - item.x;
            item.tipY += my - item.y;
            item.x = mx;
            item.y = my;
            spread = true;
        }
    }
    ResetPlacement(item, d, s, ps);
    if (spread) {
        item.corner1X = c1x;
        item.corner1Y = c1y;
        item.corner2X = c2x;
        item.corner2Y = c2y;
    } else {
        item.corner1X = fx - hx;
        item.corner1Y = fy - hy;
        item.corner2X = kind == NotchL ? fx : fx + hx;
        item.corner2Y = kind == NotchL ? fy : fy + hy;
    }
}

// Finds where one corner meets the outline: corner 1 gives the entry, corner 2 the exit. A corner
// already within 0.001 keeps its place, and an equal distance does not replace an earlier one,
// unlike in placing.
void ProjectOnArc(OutlineNotch& item, const ArcRun& arc, const Outline& o, bool exitSide)
{
    double& distance = exitSide ? item.exitDistance : item.entryDistance;
    double cx = exitSide ? item.corner2X : item.corner1X;
    double cy = exitSide ? item.corner2Y : item.corner1Y;
    if (distance <= kTol)
        return;
    double phi = RaiseAngle(arc, myArctan2(cy - arc.cy, cx - arc.cx), false);
    double d = DistanceToArc(arc, o, cx, cy, phi);
    if (d >= distance)
        return;
    phi = std::clamp(phi, arc.Low(), arc.High());
    const double r = std::fabs(arc.radius);
    // On an arc the parameter is the angle from the arc's start, on a segment a length. The two
    // are not compared with each other: the walk leaves out the segments an arc covers, so none
    // shares the arc's index.
    distance = d;
    (exitSide ? item.exitSegment : item.entrySegment) = arc.from;
    (exitSide ? item.exitParameter : item.entryParameter) = std::fabs(phi - arc.a1);
    (exitSide ? item.exitX : item.entryX) = arc.cx + r * std::cos(phi);
    (exitSide ? item.exitY : item.entryY) = arc.cy + r * std::sin(phi);
}

void ProjectOnSegment(OutlineNotch& item, const Outline& o, int s, bool exitSide)
{
    double& distance = exitSide ? item.exitDistance : item.entryDistance;
    double cx = exitSide ? item.corner2X : item.corner1X;
    double cy = exitSide ? item.corner2Y : item.corner1Y;
    if (distance <= kTol)
        return;
    double fx, fy, along;
    double d = DistanceToSegment(o[s], o[s + 1], cx, cy, &fx, &fy, &along);
    if (d >= distance)
        return;
    distance = d;
    (exitSide ? item.exitSegment : item.entrySegment) = s;
    (exitSide ? item.exitParameter : item.entryParameter) = along;
    (exitSide ? item.exitX : item.entryX) = fx;
    (exitSide ? item.exitY : item.entryY) = fy;
}

void SwapEnds(OutlineNotch& item)
{
    std::swap(item.entrySegment, item.exitSegment);
    std::swap(item.entryParameter, item.exitParameter);
    std::swap(item.entryDistance, item.exitDistance);
    std::swap(item.entryX, item.exitX);
    std::swap(item.entryY, item.exitY);
    std::swap(item.corner1X, item.corner2X);
    std::swap(item.corner1Y, item.corner2Y);
}

}  // namespace

OutlineNotchSettings& NotchSettings()
{
    static OutlineNotchSettings settings;
    return settings;
}
VELMORA_STATE_STRUCT(Document, NotchSettings);

void LoadOutlineNotchSettings()
{
    NotchSettings().WithNotchesBump =
        platform::GetProfileInt("velmora.ini", kMarkerSettingsSection, "WithNotchesBump", 1);
}

// position is the caller's cursor into the list: start it at 0 and pass it back unchanged, as it
// already stands behind the section returned. When nothing is left, from and to are -2 and radius
// is not written.
int GetNextArcSection(const PieceRecord* piece, const ArcBlock* arcs, int* position, int* from, int* to,
                      double* radius)
{
    *from = *to = -2;
    if (piece == nullptr || arcs == nullptr)
        return 0;
    const int n = piece->pointCount;
    while (*position >= 0 && *position < static_cast<int>(arcs->size())) {
        const ArcSection& a = (*arcs)[static_cast<std::size_t>((*position)++)];
        // from must be below to, so a section running across point 0 is passed over; to may equal
        // n, which Outline wraps to point 0 for a section that ends there.
        if (std::fabs(a.radius) < kTol || a.from < 0 || a.to > n || a.from >= a.to)
            continue;
        *from = a.from;
        *to = a.to;
        *radius = a.radius;
        return 1;
    }
    return 0;
}

void ArcCentreFromChord(double x1, double y1, double x2, double y2, double radius, double* cx, double* cy,
                        double* a1, double* a2)
{
    // A clockwise arc (radius above 0) has its centre right of the chord's direction.
    GetArcCentre(-radius, x1, y1, x2, y2, cx, cy);
    *a1 = myArctan2(y1 - *cy, x1 - *cx);
    *a2 = myArctan2(y2 - *cy, x2 - *cx);
}

// Two separate filters. With outwardOnly, the kind, the draw-only state and the tip's place
// decide, and checkDisplay, excludeLineNotches and sizeTest have no effect. Otherwise those tests
// apply in turn.
int FilterNotchInternal(const PieceRecord* piece, const InternalObject& object, int allowDrawOnly,
                        int checkDisplay, int excludeLineNotches, int sizeTest, double tolerance,
                        int outwardOnly, PlacementTransform* transform, double sine, double cosine)
{
    if (outwardOnly) {
        if (!IsNotchType(object.kind))
            return 0;
        if (!allowDrawOnly && IsDrawOnlyInternal(object))
            return 0;
        // The transform moves the tip but not the outline, so the piece's points must already
        // stand where the transform puts the internals.
        double tx = object.x2, ty = object.y2;
        if (transform != nullptr)
            ApplyPlacementSinCos(&tx, &ty, 1, transform, sine, cosine, 0);
        return PointInPieceOutline(piece, tx, ty) == 0 ? 1 : 0;
    }
    if (!IsNotchCutWithOutline(object, allowDrawOnly))
        return 0;
    if (excludeLineNotches && IsLineNotch(object.kind))
        return 0;
    if (checkDisplay && IsInternalHidden(piece, object))
        return 0;
    if (!sizeTest)
        return 1;
    const double tol = tolerance > kTol ? tolerance : kTol;
    // When line notches are admitted the width is not tested. Depth is the sum of both offsets: at
    // tolerance 0.5, a tip 0.3 away in x and 0.3 in y counts 0.6 and passes.
    bool wide = !excludeLineNotches || object.size > tol;
    bool deep = std::fabs(object.x - object.x2) + std::fabs(object.y - object.y2) > tol;
    return wide && deep ? 1 : 0;
}

int AddNotchItem(OutlineNotchList& items, int count, const InternalObject& object, double x, double y,
                 double tipX, double tipY, int markOperationMode, int cutTAsSlit)
{
    count = std::min(count, static_cast<int>(items.size()));
    for (int i = 0; i < count; ++i) {
        OutlineNotch& other = items[static_cast<std::size_t>(i)];
        // Notches within 0.001 in both x and y count as one: the first stays and takes over the
        // other's stop mode, but only if it has none itself.
        if (std::fabs(other.x - x) < kTol && std::fabs(other.y - y) < kTol) {
            if (other.stopMode == 0)
                other.stopMode = GetStopMode(object.modeCode);
            return 0;
        }
    }
    OutlineNotch item;
    item.toolLayer = object.toolLayer;
    const int operation = GetOperationMode(object.modeCode);
    int kind = object.kind;
    if (cutTAsSlit && kind == NotchT && operation == OpCut)
        kind = NotchI;
    // A negative kind marks an item of the mark operation, which is why shape tests elsewhere go
    // through AbsKind. A mode of 0 or less marks nothing.
    if (markOperationMode > 0 && markOperationMode == operation)
        kind = -kind;
    item.kind = kind;
    item.modeCode = object.modeCode;
    // The width goes by the object's own kind, not the one just derived, so a T notch taken as a
    // slit carries whatever width a T notch has.
    item.width = IsLineNotch(object.kind) ? 0.0 : object.size;
    item.stopMode = GetStopMode(object.modeCode);
    item.x = x;
    item.y = y;
    item.tipX = tipX;
    item.tipY = tipY;
    items.resize(static_cast<std::size_t>(count));
    items.push_back(item);
    return 1;
}

// The transform, when given, moves position and tip before the clip test, so the clip rectangle is
// in placed coordinates. A null internals takes the piece's own list. The result counts distinct
// positions, so it can be lower than the number of internals that pass the filter.
int CollectNotchItems(OutlineNotchList& out, const PieceRecord* piece, const InternalBlock* internals,
                      int allowDrawOnly, int checkDisplay, int excludeLineNotches, int sizeTest,
                      int outwardOnly, PlacementTransform* transform, double sine, double cosine,
                      int markOperationMode, int cutTAsSlit, int clip, double xmin, double ymin, double xmax,
                      double ymax, double pixelTolerance)
{
    out.clear();
    if (piece == nullptr)
        return 0;
    if (checkDisplay && (static_cast<std::uint32_t>(Marker().MarkerDisplayFlags) & 0x100u) == 0)
        return 0;
    if (internals == nullptr)
        internals = piece->internals;
    if (!HasEntries(internals))
        return 0;
    // One pass: the filter (a point-in-outline test for outward notches) runs once a notch.
    for (const InternalObject& o : *internals) {
        if (!FilterNotchInternal(piece, o, allowDrawOnly, checkDisplay, excludeLineNotches, sizeTest,
                                 pixelTolerance, outwardOnly, transform, sine, cosine))
            continue;
        double x = o.x, y = o.y, tx = o.x2, ty = o.y2;
        if (transform != nullptr) {
            ApplyPlacementSinCos(&x, &y, 1, transform, sine, cosine, 0);
            ApplyPlacementSinCos(&tx, &ty, 1, transform, sine, cosine, 0);
        }
        // A notch is dropped only when position and tip lie beyond the same side: with xmin 0, x
        // values of -1 and -2 drop it, -1 and 2 keep it. The width is not considered.
        if (clip && ((x < xmin && tx < xmin) || (y < ymin && ty < ymin) || (x > xmax && tx > xmax) ||
                     (y > ymax && ty > ymax)))
            continue;
        AddNotchItem(out, static_cast<int>(out.size()), o, x, y, tx, ty, markOperationMode, cutTAsSlit);
    }
    return static_cast<int>(out.size());
}

namespace {

// The lists one placing of notches works with.
struct NotchPlacingScratch {
    // Holds outline indexes, while NearSegments.list and the values in slot are positions in this
    // list. pick and pickExit hold outline indexes again, with -1 for none.
    std::vector<int> straight;
    std::vector<double> boxes, runBoxes;
    // The corners of a notch lie within its width or so of the point it was placed by: the
    // segments near that point, kept from its search, are all the corners' searches need to
    // look at whenever no other segment can come within their bound (a box is never nearer
    // to a corner than to that point less the way between them).
    struct NearSegments {
        std::vector<std::size_t> list;
        double x = 0, y = 0, radius = 0;
    };
    std::vector<NearSegments> nearby;
    std::vector<std::size_t> slot;
    std::vector<int> pick, pickExit;
};

}  // namespace

// Works on the first count items and reorders them, so indexes a caller holds from before no
// longer fit. An item whose distance is already below 0.001 is not placed again and keeps its
// segment.
void PlaceNotchItemsOnOutline(const PieceRecord* piece, OutlineNotchList& items, int straightOnly, int count)
{
    const int n = piece != nullptr ? piece->pointCount : 0;
    count = std::min(count, static_cast<int>(items.size()));
    if (n < 1 || count <= 0)
        return;
    const Outline o{piece->Points(), n};
    const bool followArcs = !straightOnly && HasEntries(piece->arcs) && piece->arcCount > 0;
    auto begin = items.begin();
    auto end = items.begin() + count;
    // The search's lists are kept between calls (a plot places the notches of every piece it
    // cuts): each call sets every entry it reads.
    thread_local NotchPlacingScratch scratch;

    // The straight segments the walk below visits, in its order (arc sections replace theirs).
    std::vector<int>& straight = scratch.straight;
    straight.clear();
    if (!followArcs) {
        straight.resize(static_cast<std::size_t>(n));
        std::iota(straight.begin(), straight.end(), 0);
    } else {
        int position = 0;
        ArcRun arc = followArcs ? NextArc(piece, o, &position) : ArcRun{};
        for (int s = 0; s < n;) {
            // Only the next section is compared, so sections must come in ascending order without
            // overlap: one that starts behind s is not met, and neither are those after it. A
            // section from 5 to 9 takes segments 5 to 8 out of the list.
            if (arc.Valid() && s == arc.from) {
                if (arc.to - 1 < 0)
                    break;
                s = arc.to;
                arc = NextArc(piece, o, &position);
                continue;
            }
            straight.push_back(s);
            ++s;
        }
    }
    // Of those segments, the one whose placing or projection of a point is the one the walk
    // below keeps: the first the point lies on (within 0.001; the walk stops there), else the
    // nearest (a tie goes to the last one for placing, where a later segment at the same
    // distance replaces an earlier one, and to the first for projections). Every other
    // straight segment could only set what that one sets again, so only it is visited; the
    // arc sections are visited as before. The distances are the walk's own; a segment whose
    // box (widened by the distance's tolerance) is farther than the nearest found is never
    // measured.
    // Their boxes are widened by twice the tolerance (the distance's foot may lie kTol beyond
    // the segment).
    const std::size_t m = straight.size();
    std::vector<double>& boxes = scratch.boxes;
    boxes.resize(4 * m);
    double* const bx0 = boxes.data();
    double* const by0 = bx0 + m;
    double* const bx1 = by0 + m;
    double* const by1 = bx1 + m;
    // The boxes of runs of kRun segments, each around its segments' boxes: a run whose box is
    // beyond a search's bound holds no segment within it, and is passed over whole.
    constexpr std::size_t kRun = 16;
    const std::size_t runs = (m + kRun - 1) / kRun;
    std::vector<double>& runBoxes = scratch.runBoxes;
    runBoxes.resize(4 * runs);
    double* const rx0 = runBoxes.data();
    double* const ry0 = rx0 + runs;
    double* const rx1 = ry0 + runs;
    double* const ry1 = rx1 + runs;
    // A straight segment starts at a vertex below n; the last one ends at the first vertex.
    auto ends = [&](std::size_t k) {
        const int s = straight[k];
        return std::pair<const InterfacePoint&, const InterfacePoint&>{o.p[s], o.p[s + 1 < n ? s + 1 : 0]};
    };
    for (std::size_t k = 0; k < m; ++k) {
        const auto [a, b] = ends(k);
        bx0[k] = std::min(a.x, b.x) - 2.0 * kTol;
        by0[k] = std::min(a.y, b.y) - 2.0 * kTol;
        bx1[k] = std::max(a.x, b.x) + 2.0 * kTol;
        by1[k] = std::max(a.y, b.y) + 2.0 * kTol;
    }
    for (std::size_t r = 0; r < runs; ++r) {
        const std::size_t from = r * kRun, to = std::min(m, from + kRun);
        double x0 = bx0[from], y0 = by0[from], x1 = bx1[from], y1 = by1[from];
        for (std::size_t k = from + 1; k < to; ++k) {
            x0 = std::min(x0, bx0[k]);
            y0 = std::min(y0, by0[k]);
            x1 = std::max(x1, bx1[k]);
            y1 = std::max(y1, by1[k]);
        }
        rx0[r] = x0;
        ry0[r] = y0;
        rx1[r] = x1;
        ry1[r] = y1;
    }
    auto distance = [&](std::size_t k, double x, double y) {
        const auto [a, b] = ends(k);
        return tfDistPointLine(a.x, a.y, b.x, b.y, x, y, nullptr, nullptr, nullptr, kTol);
    };
    // reference: a segment to measure first (its distance bounds the search), or m for the one
    // whose box is nearest. among: the segments to look at (all when null), in order.
    // near: filled with the segments whose box lies within nearRadius of the point, when the
    // search looks at every segment (a search that stops at a segment the point lies on
    // leaves it empty).
    auto chosen = [&](double x, double y, bool placing, std::size_t reference,
                      const std::vector<std::size_t>* among, std::vector<std::size_t>* near,
                      double nearRadius, double referenceDistance = -1.0) {
        if (near != nullptr)
            near->clear();
        if (m == 0)
            return -1;
        double bestSoFar = 1e300;
        if (reference < m) {
            bestSoFar = referenceDistance >= 0.0 ? referenceDistance : distance(reference, x, y);
        } else {
            // The segment with the nearest box in the run with the nearest box: its distance
            // bounds the search closely (any segment's would do: the answer is the same).
            auto boxDistance2 = [&](double x0, double y0, double x1, double y1) {
                const double dx = std::max(std::max(x0 - x, x - x1), 0.0);
                const double dy = std::max(std::max(y0 - y, y - y1), 0.0);
                return dx * dx + dy * dy;
            };
            std::size_t run = 0;
            double nearest = 1e300;
            for (std::size_t r = 0; r < runs; ++r) {
                const double b2 = boxDistance2(rx0[r], ry0[r], rx1[r], ry1[r]);
                if (b2 < nearest) {
                    nearest = b2;
                    run = r;
                }
            }
            std::size_t seed = run * kRun;
            nearest = 1e300;
            for (std::size_t k = run * kRun; k < std::min(m, (run + 1) * kRun); ++k) {
                const double b2 = boxDistance2(bx0[k], by0[k], bx1[k], by1[k]);
                if (b2 < nearest) {
                    nearest = b2;
                    seed = k;
                }
            }
            bestSoFar = distance(seed, x, y);
        }
        // The bound does not fall below 0.001, because the first segment the point lies on must
        // win even when a nearer one is known. The small additions keep rounding from shutting out
        // a segment exactly at the bound.
        double limit = std::max(bestSoFar, kTol) + 1e-9;
        double limit2 = limit * limit * (1.0 + 1e-9);
        const double near2 = nearRadius * nearRadius;
        int best = -1;
        double bestDistance = 0.0;
        const std::size_t looks = among != nullptr ? among->size() : m;
        for (std::size_t j = 0; j < looks; ++j) {
            if (among == nullptr && j % kRun == 0) {
                // The run's box is no farther than any of its segments' boxes (the same
                // roundings of smaller differences), so a run beyond both bounds is skipped.
                const std::size_t r = j / kRun;
                const double dx = std::max(std::max(rx0[r] - x, x - rx1[r]), 0.0);
                const double dy = std::max(std::max(ry0[r] - y, y - ry1[r]), 0.0);
                const double b2 = dx * dx + dy * dy;
                if (b2 > limit2 && (near == nullptr || b2 > near2)) {
                    j += kRun - 1;
                    continue;
                }
            }
            const std::size_t k = among != nullptr ? (*among)[j] : j;
            const double dx = std::max(std::max(bx0[k] - x, x - bx1[k]), 0.0);
            const double dy = std::max(std::max(by0[k] - y, y - by1[k]), 0.0);
            const double b2 = dx * dx + dy * dy;
            // Noted before the bound test, so the list also gets segments this search does not
            // measure but a corner's search may need.
            if (near != nullptr && b2 <= near2)
                near->push_back(k);
            if (b2 > limit2)
                continue;
            const double d = distance(k, x, y);
            if (placing ? d < kTol : d <= kTol) {
                // Segments after this one were not looked at, so a partly filled list would let
                // corner() miss some; an empty one makes it search them all.
                if (near != nullptr)
                    near->clear();
                return straight[k];
            }
            if (best < 0 || d < bestDistance || (placing && d == bestDistance)) {
                best = straight[k];
                bestDistance = d;
                if (d < bestSoFar) {
                    bestSoFar = d;
                    limit = std::max(bestSoFar, kTol) + 1e-9;
                    limit2 = limit * limit * (1.0 + 1e-9);
                }
            }
        }
        return best;
    };
    // The segments near each notch's point (see NearSegments).
    std::vector<NotchPlacingScratch::NearSegments>& nearby = scratch.nearby;
    if (nearby.size() < static_cast<std::size_t>(count))
        nearby.resize(static_cast<std::size_t>(count));
    auto corner = [&](double x, double y, std::size_t reference,
                      const NotchPlacingScratch::NearSegments& close) {
        const std::vector<std::size_t>* among = nullptr;
        double referenceDistance = -1.0;
        if (reference < m && !close.list.empty()) {
            referenceDistance = distance(reference, x, y);
            const double bound = std::max(referenceDistance, kTol) + 1e-9;
            // A segment within bound of the corner is at most bound plus the way between corner
            // and point from that point, so the kept list has it when the sum fits the radius.
            // With width 4 the radius is 17; a corner 2 away with bound 0.5 needs about 2.5 and
            // uses the list.
            if (bound + std::hypot(x - close.x, y - close.y) + 1e-6 <= close.radius)
                among = &close.list;
        }
        return chosen(x, y, false, reference, among, nullptr, 0.0, referenceDistance);
    };
    // Where a segment index stands in the list of straight segments (m when it is none).
    std::vector<std::size_t>& slot = scratch.slot;
    if (!followArcs) {
        slot.resize(static_cast<std::size_t>(n));
        std::iota(slot.begin(), slot.end(), std::size_t{0});
    } else {
        // A notch placed on an arc carries the arc's first index, which has no entry in straight
        // and so gives m; chosen then finds its own segment to measure first.
        slot.assign(static_cast<std::size_t>(n), m);
        for (std::size_t k = 0; k < m; ++k)
            slot[static_cast<std::size_t>(straight[k])] = k;
    }
    std::vector<int>& pick = scratch.pick;
    std::vector<int>& pickExit = scratch.pickExit;
    pick.assign(static_cast<std::size_t>(count), 0);
    pickExit.assign(static_cast<std::size_t>(count), 0);

    // Pass 0 puts each notch on the outline and sets its corners, pass 1 brings the corners onto
    // the outline. The picks are made at the head of each pass because those of pass 1 need the
    // corners from pass 0.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count; ++i) {
            const OutlineNotch& item = items[static_cast<std::size_t>(i)];
            NotchPlacingScratch::NearSegments& close = nearby[static_cast<std::size_t>(i)];
            if (pass == 0) {
                // These lists outlive the call; without clearing, an item that skips the search
                // would go on with segments of an earlier outline.
                close.list.clear();
                // Taken before placing, since PlaceOnSegment may move the position; corner() has
                // to measure from the point the list was made for.
                close.x = item.x;
                close.y = item.y;
                close.radius = 4.0 * std::fabs(item.width) + 1.0;
                pick[static_cast<std::size_t>(i)] =
                    item.distance >= kTol
                        ? chosen(item.x, item.y, true, m, nullptr, &close.list, close.radius)
                        : -1;
            } else {
                // The corners lie beside the segment the notch was placed on.
                const std::size_t placed =
                    item.segment >= 0 && item.segment < n ? slot[static_cast<std::size_t>(item.segment)] : m;
                pick[static_cast<std::size_t>(i)] = corner(item.corner1X, item.corner1Y, placed, close);
                pickExit[static_cast<std::size_t>(i)] = corner(item.corner2X, item.corner2Y, placed, close);
            }
        }
        int position = 0;
        ArcRun arc = followArcs ? NextArc(piece, o, &position) : ArcRun{};
        if (!arc.Valid()) {
            // Straight segments only: each notch meets just the segment picked for it.
            for (auto it = begin; it != end; ++it) {
                const std::size_t i = static_cast<std::size_t>(it - begin);
                if (pass == 0) {
                    if (it->distance >= kTol && pick[i] >= 0)
                        PlaceOnSegment(*it, o, pick[i]);
                } else {
                    if (pick[i] >= 0)
                        ProjectOnSegment(*it, o, pick[i], false);
                    if (pickExit[i] >= 0)
                        ProjectOnSegment(*it, o, pickExit[i], true);
                }
            }
            continue;
        }
        // Arcs are tried on every notch, straight segments only where picked, and the distance
        // kept in the item decides between them. Ties depend on the order met, so arcs and
        // segments stay in outline order.
        for (int s = 0; s < n;) {
            if (arc.Valid() && s == arc.from) {
                for (auto it = begin; it != end; ++it) {
                    if (pass == 0) {
                        if (it->distance >= kTol)
                            PlaceOnArc(*it, arc, o);
                    } else {
                        ProjectOnArc(*it, arc, o, false);
                        ProjectOnArc(*it, arc, o, true);
                    }
                }
                if (arc.to - 1 < 0)
                    break;
                s = arc.to;
                arc = NextArc(piece, o, &position);
                continue;
            }
            for (auto it = begin; it != end; ++it) {
                const std::size_t i = static_cast<std::size_t>(it - begin);
                if (pass == 0) {
                    if (it->distance >= kTol && s == pick[i])
                        PlaceOnSegment(*it, o, s);
                } else {
                    if (s == pick[i])
                        ProjectOnSegment(*it, o, s, false);
                    if (s == pickExit[i])
                        ProjectOnSegment(*it, o, s, true);
                }
            }
            ++s;
        }
    }

    for (auto it = begin; it != end; ++it) {
        // The exit must follow the entry along the outline. An index gap of half the outline or
        // more is taken for a notch across point 0 and left alone: with 40 points, entry 12 and
        // exit 10 are swapped, entry 39 and exit 0 are not.
        bool backwards = it->exitSegment < it->entrySegment && it->entrySegment - it->exitSegment < n / 2;
        bool sameBackwards = it->exitSegment == it->entrySegment && it->exitParameter < it->entryParameter;
        if (backwards || sameBackwards)
            SwapEnds(*it);
    }
    // A notch across point 0 enters near the outline's end and so sorts towards the last place,
    // where GetNotchWalkStart looks for it.
    auto before = [](const OutlineNotch& a, const OutlineNotch& b) {
        if (a.entrySegment != b.entrySegment)
            return a.entrySegment < b.entrySegment;
        return a.entryParameter < b.entryParameter;
    };
    if (count <= 16) {
        // A piece's few notches by insertion, which keeps equal ones in order as a stable sort
        // does, without the sort's buffer.
        for (auto it = begin + 1; it < end; ++it)
            std::rotate(std::upper_bound(begin, it, *it, before), it, it + 1);
    } else {
        std::stable_sort(begin, end, before);
    }
}

// Places and sorts the items as a side effect. Returns 1 when the last notch lies across point 0;
// the outputs then give its exit, because a walk begun at point 0 would add a vertex that lies
// inside the mouth. Otherwise they give point 0, or zeros without a usable piece.
int GetNotchWalkStart(const PieceRecord* piece, OutlineNotchList* items, int count, int straightOnly,
                      int* segment, double* x, double* y, double* parameter)
{
    *segment = 0;
    *parameter = 0.0;
    *x = *y = 0.0;
    if (piece == nullptr || piece->pointCount < 1)
        return 0;
    *x = piece->points[0].x;
    *y = piece->points[0].y;
    if (items == nullptr || count <= 0 || items->empty())
        return 0;
    count = std::min(count, static_cast<int>(items->size()));
    PlaceNotchItemsOnOutline(piece, *items, straightOnly, count);
    const OutlineNotch& last = (*items)[static_cast<std::size_t>(count - 1)];
    // On a closed outline an exit index below the entry means a notch across point 0, as ends that
    // were merely reversed have been swapped by the placing. An exit of -1 was not projected at
    // all.
    if (piece->isOpen || last.exitSegment >= last.entrySegment || last.exitSegment < 0)
        return 0;
    *segment = last.exitSegment;
    *x = last.exitX;
    *y = last.exitY;
    *parameter = last.exitParameter;
    return 1;
}

int SkipNotchInsertion(const PieceRecord* piece)
{
    if (NotchSettings().WithNotchesBump == 0 || piece == nullptr)
        return 1;
    // Decided from the record's counts before any notch is collected, so offOutlineNotchCount has
    // to be kept up to date: at 0 the notches are left out without being looked at.
    if (piece->componentCount > 0 || piece->offOutlineNotchCount == 0 || !HasEntries(piece->internals) ||
        piece->internalCount <= 0)
        return 1;
    if (piece->netOutline != nullptr && piece->bufferCode != 100 && std::fabs(piece->bufferSize) > kTol)
        return 1;
    return 0;
}

// The transform is applied to the notches alone; outline points are copied as they stand. The
// plain result has n points, while one with notches repeats its start at the end: a square with
// one three-point notch inside a side gives 1 + 3 + 4 = 8.
int GetOutlineWithNotches(std::vector<InterfacePoint>& points, const PieceRecord* piece,
                          PlacementTransform* transform, double sine, double cosine, bool* capped)
{
    points.clear();
    if (capped != nullptr)
        *capped = false;
    if (piece == nullptr || piece->pointCount <= 0)
        return 0;
    const int n = piece->pointCount;
    const Outline o{piece->Points(), n};
    auto plain = [&] {
        points.assign(piece->points.begin(), piece->points.begin() + n);
        return n;
    };
    OutlineNotchList items;
    int count = SkipNotchInsertion(piece) ? 0
                                          : CollectNotchItems(items, piece, nullptr, 0, 0, 0, 0, 1, transform,
                                                              sine, cosine, 0, 0, 0, 0.0, 0.0, 0.0, 0.0);
    if (count == 0)
        return plain();

    int k = 0;
    double x, y, parameter;
    GetNotchWalkStart(piece, &items, count, 1, &k, &x, &y, &parameter);
    points.reserve(static_cast<std::size_t>(n + 4 * count + 1));
    points.push_back({x, y});
    // k is the segment the walk stands on, v the one being looked at. A notch that enters on 5 and
    // leaves on 7 sets k to 7, so vertices 6 and 7, which lie in its mouth, are not added and the
    // walk resumes at v = 7.
    for (int v = 0; v < n; ++v) {
        for (int i = 0; i < count && k == v; ++i) {
            OutlineNotch& item = items[static_cast<std::size_t>(i)];
            // Passes over items already used or not placed, and those whose entry lies on a
            // segment an earlier notch has skipped.
            if (item.segment == -1 || item.entrySegment < v)
                continue;
            if (item.entrySegment > v)
                break;
            // Depth as an offset, so the bottom of a flat notch is its entry and exit moved by one
            // vector. It stays right after a spread, because position and tip were shifted
            // together.
            const double dx = item.tipX - item.x, dy = item.tipY - item.y;
            points.push_back({item.entryX, item.entryY});
            const int kind = AbsKind(item.kind);
            if (kind == NotchU || kind == NotchBox) {
                points.push_back({item.entryX + dx, item.entryY + dy});
                points.push_back({item.exitX + dx, item.exitY + dy});
            } else {
                points.push_back({item.tipX, item.tipY});
            }
            points.push_back({item.exitX, item.exitY});
            // For a notch across point 0, k falls behind v and stays there, so no vertex is added
            // after it and the outline ends at the exit, where it began.
            k = item.exitSegment;
            item.segment = -1;
        }
        if (k == v) {
            points.push_back(o[v + 1]);
            ++k;
        }
    }
    // Over the limit the notches are given up as a whole, not cut off part way; capped tells this
    // apart from a piece that had none to add.
    if (static_cast<int>(points.size()) > kMaxOutlineWithNotches) {
        if (capped != nullptr)
            *capped = true;
        return plain();
    }
    return static_cast<int>(points.size());
}

}  // namespace laymor
