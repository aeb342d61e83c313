/*
 * Builds one side of a trap band: the run is offset by the trap width, then a cap at each end ties
 * the offset side back to the run's end points. The trap type sets a direction for each cap. A cap
 * leaning over the strip cuts the offset side where its ray crosses it, and one leaning away adds
 * a line and an arc. When a cap cannot be made it throws, and Build restores the uncapped side and
 * tries other angles, up to a fixed number of attempts. New points and segments go to the caller's
 * stores, which must outlive the strip.
 */
#include "geomcore/shapelist/TrapStrip.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "geomcore/fitting/Bezier3Fitting.h"
#include "geomcore/kernel/GeomArc.h"
#include "geomcore/kernel/Intersection.h"
#include "geomcore/kernel/SegmentStore.h"
#include "geomcore/kernel/TempSegments.h"
#include "geomcore/shapelist/PathSideOffset.h"
#include "geomcore/shapelist/Shadows.h"
#include "geomcore/shared/AlgoException.h"

namespace {
constexpr double kQuarterTurn = 1.570796326795;
constexpr double kEighthTurn = 0.7853981633974483;
constexpr double kThreeEighths = 2.356194490192345;
// Both limits are compared with cross products of unit vectors, which are sines: 0.1 is an angle
// of about 5.7 degrees.
constexpr double kParallel = 1e-12;
constexpr double kNearlyAlong = 0.1;

InterfacePoint Direction(double angle) { return {std::cos(angle), std::sin(angle)}; }

// The angle moved half way toward the normal; straight once within 0.1 of it, or
// when the two lie more than half a turn apart.
double TowardNormal(double angle, double normal)
{
    if (std::fabs(normal - angle) > GeomPi)
        return TrapStripBuilder::kStraightCap;
    // From 0.785 toward 1.571, repeated calls give 1.178, then 1.374; the next mean, 1.473, is
    // within 0.1 of the normal and so becomes the straight cap.
    angle = (normal + angle) * 0.5;
    if (std::fabs(normal - angle) < 0.1)
        return TrapStripBuilder::kStraightCap;
    return angle;
}

void DeleteRecords(std::deque<InterfaceSegment*>& records)
{
    for (InterfaceSegment* r : records)
        delete r;
    records.clear();
}
}  // namespace

// Gives an angle from 0 up to but not including a full turn, and 0 for the zero vector: (0, -1)
// has atan2 -1.571 and comes out as 4.712.
double TrapAngleOf(const InterfacePoint& v)
{
    if (v.x == 0.0 && v.y == 0.0)
        return 0.0;
    double a = std::atan2(v.y, v.x);
    if (a < 0.0)
        a += GeomTwoPi;
    // A tiny negative angle plus a full turn can round to the full turn itself, which must count
    // as 0.
    return a >= GeomTwoPi ? 0.0 : a;
}

// The builder keeps iterators into the contour's segment deque, so that deque must not gain or
// lose segments while the builder is in use.
TrapStripBuilder::TrapStripBuilder(Position begin, Position end, PointDeque* pointStore,
                                   GeomSegmentStore* segmentStore, double tol, int trapType, double trapWidth,
                                   double ratio, const InterfacePoint& before, const InterfacePoint& after,
                                   const InterfacePoint& neighbourStart, const InterfacePoint& neighbourEnd)
    : type(trapType), points(pointStore), segments(segmentStore), runBegin(begin), runEnd(end),
      width(trapWidth), cornerRatio(ratio), tolerance(tol), faceBefore(UnitVector(before)),
      faceAfter(UnitVector(after)), neighbourAfterStart(UnitVector(neighbourStart)),
      neighbourBeforeEnd(UnitVector(neighbourEnd))
{
    // An empty run has no tangents to read; Build refuses it.
    if (runBegin == runEnd)
        return;
    startTangent = (*runBegin)->StartTangent();
    endTangent = (*(runEnd - 1))->EndTangent();
    // The first segment alone decides, for both ends, whether the caps are fitted with Beziers.
    startsWithBezier = (*runBegin)->kind == GeomKindBezier3 ? 1 : 0;
}

// Segments refer to their ends by pointer, so new points live in the shared store and not in local
// variables.
InterfacePoint* TrapStripBuilder::Point(const InterfacePoint& p)
{
    points->push_back(p);
    return &points->back();
}

GeomSegment* TrapStripBuilder::StoredLine(InterfacePoint* from, InterfacePoint* to)
{
    return segments->AddLine(from, to);
}

// With the centre at the origin, (1, 0) to (0, 1) has cross product 1 and runs counter-clockwise;
// the reverse has -1 and runs clockwise. Exactly opposite ends count as counter-clockwise.
GeomSegment* TrapStripBuilder::StoredArc(InterfacePoint* from, InterfacePoint* to,
                                         const InterfacePoint& centre)
{
    // The shorter way round the centre.
    const int clockwise = Cross(*from - centre, *to - centre) < 0.0 ? 1 : 0;
    return segments->Adopt(new GeomArc(from, to, centre, clockwise));
}

GeomSegment* TrapStripBuilder::Ray(const InterfacePoint& from, const InterfacePoint& direction)
{
    // The direction is a unit vector, so this is a length: width 2 and run ends 50 apart give 50,
    // while a closed run, whose ends coincide, gives 20.
    const double reach =
        std::max(10.0 * std::fabs(width), VectorLength(*(*(runEnd - 1))->end - *(*runBegin)->start));
    return StoredLine(Point(from), Point(from + reach * direction));
}

// Returns the distance from the ray's start to the nearest hit, or -1 for none.
double TrapStripBuilder::RayHitOnSegment(GeomSegment* ray, GeomSegment* segment)
{
    IntersectionRecord records[10];
    const short n = IntersectSegments(records, ray, segment, tolerance);
    const double length = VectorLength(*ray->end - *ray->start);
    const IntersectionRecord* best = nullptr;
    for (short i = 0; i < n; ++i) {
        // Where the ray leaves its own start point (met there within the
        // tolerance) is no hit.
        if (records[i].ratio1 * length <= tolerance)
            continue;
        // ratio1 is the place along the ray, so the smallest one is the nearest hit.
        if (!best || records[i].ratio1 < best->ratio1)
            best = &records[i];
    }
    return best ? VectorLength(best->point - *ray->start) : -1.0;
}

// Walks away from the end where the ray starts and returns the hit on the first segment that has
// one, which need not be the nearest over the whole run.
double TrapStripBuilder::RayHitOnRun(GeomSegment* ray, bool backwards)
{
    double hit = -1.0;
    if (backwards) {
        for (Position it = runEnd; it != runBegin;) {
            // runEnd lies past the last segment, so the step back comes before the access.
            --it;
            hit = RayHitOnSegment(ray, *it);
            if (hit > 0.0)
                return hit;
        }
        return hit;
    }
    for (Position it = runBegin; it != runEnd; ++it) {
        hit = RayHitOnSegment(ray, *it);
        if (hit > 0.0)
            return hit;
    }
    return hit;
}

// Unlike RayHitOnSegment, this counts a crossing at the ray's own start. Both outputs are left
// alone when it returns false.
bool TrapStripBuilder::FirstCrossing(GeomSegment* ray, GeomSegment* s, InterfacePoint* at,
                                     double* ratioOnSegment)
{
    IntersectionRecord records[10];
    const short n = IntersectSegments(records, ray, s, tolerance);
    if (n <= 0)
        return false;
    const IntersectionRecord* best = &records[0];
    for (short i = 1; i < n; ++i)
        if (records[i].ratio1 < best->ratio1)
            best = &records[i];
    *at = best->point;
    *ratioOnSegment = best->ratio2;
    return true;
}

// Replaces the cap by fitted Beziers appended to target. Target is touched only at the end, so a
// failed fit leaves it unchanged.
void TrapStripBuilder::FitCap(const std::deque<GeomSegment*>& cap, std::deque<GeomSegment*>& target)
{
    std::deque<GeomSegment*> source(cap.begin(), cap.end());
    std::deque<InterfaceSegment*> records, fitted;
    // Frees the temporary interface records on each way out, including the throws below.
    struct Release {
        std::deque<InterfaceSegment*>* lists[2];
        ~Release()
        {
            for (auto* l : lists)
                DeleteRecords(*l);
        }
    } release{{&records, &fitted}};
    CreateInterfaceSegments(source, records);
    if (PolySegmentToPolyBezier3(records, 0, fitted, tolerance, 2.0, 0) == 0 || fitted.empty())
        ThrowAlgoException(AlgoDegenerate);
    std::deque<GeomSegment*> built;
    BuildGeomContour(fitted, 0, built, points, segments, -1.0, 1);
    if (built.empty())
        ThrowAlgoException(AlgoDegenerate);
    // The fit lets its ends move within the tolerance: they are put back on the
    // cap's, so that the band's outline stays closed.
    built.front()->AttachStartPoint(cap.front()->start);
    built.back()->AttachEndPoint(cap.back()->end);
    target.insert(target.end(), built.begin(), built.end());
}

// Returns what is left of the crossed segment and the line joining it to the run. At t = 0.25 a
// start cap keeps the last three quarters, an end cap the first quarter. Crossings at or beyond an
// end leave the segment whole or give a null rest, depending on which part would be kept.
std::pair<GeomSegment*, GeomSegment*> TrapStripBuilder::CutSideAtRay(GeomSegment* hit, double t,
                                                                     InterfacePoint* runPoint, bool atStart)
{
    GeomSegment* rest = nullptr;
    InterfacePoint* at = nullptr;
    if (t > 0.0 && t < 1.0) {
        GeomSegment* piece =
            atStart ? hit->TailFromRatio(t, tolerance, points) : hit->HeadToRatio(t, tolerance, points);
        if (!piece)
            ThrowAlgoException(AlgoInvalidInput);
        rest = segments->Adopt(piece);
        // The cap takes the end point of the remaining piece itself, so the two meet exactly.
        at = atStart ? rest->start : rest->end;
    } else if (t >= 1.0) {
        rest = atStart ? nullptr : hit;
        at = hit->end;
    } else {
        rest = atStart ? hit : nullptr;
        at = hit->start;
    }
    // Both caps follow the direction of the side: out from the run at its start, back to it at its
    // end.
    return {rest, atStart ? StoredLine(runPoint, at) : StoredLine(at, runPoint)};
}

// Puts a cap in front of the side, going from the run's start point to the side. It may throw, and
// the caller then has to restore the side.
void TrapStripBuilder::BuildStartCap(GeomContour& side, double angle)
{
    capFailedParallel = false;
    std::deque<GeomSegment*>& s = side.segments;
    if (s.empty())
        ThrowAlgoException(AlgoInvalidInput);
    InterfacePoint* p0 = (*runBegin)->start;
    if (angle == kStraightCap) {
        s.push_front(StoredLine(p0, s.front()->start));
        return;
    }
    const InterfacePoint d = Direction(angle);
    const double c1 = Cross(startTangent, d);
    const double c2 = Cross(UnitNormal(startTangent), d);
    // Only a straight first segment counts as parallel, since a curved one can bend away from a
    // ray that starts along it.
    const bool parallel = std::fabs(c1) < kParallel && (*runBegin)->kind == GeomKindLine;
    // Here the ray leans over the strip, with 0.1 of slack on both tests, and the cap shortens the
    // side.
    if (!parallel && IsGreaterOrNear(c1, 0.0, kNearlyAlong) && IsLessOrNear(c2, 0.0, kNearlyAlong)) {
        GeomSegment* ray = Ray(*p0, d);
        const double dA = RayHitOnRun(ray, false);
        for (std::size_t i = 0; i < s.size(); ++i) {
            InterfacePoint x;
            double t = 0.0;
            if (!FirstCrossing(ray, s[i], &x, &t))
                continue;
            // A cap reaching past the run would cross it, so the angle is given up and Build picks
            // another.
            if (dA > 0.0 && dA < VectorLength(x - *p0))
                ThrowAlgoException(AlgoInvalidInput);  // the ray meets the run first
            const auto [rest, cap] = CutSideAtRay(s[i], t, p0, true);
            // A crossing in s[2] removes s[0] to s[2]; the kept part of s[2] goes back first, then
            // the cap before it.
            s.erase(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(i + 1));
            if (rest)
                s.push_front(rest);
            s.push_front(cap);
            return;
        }
        ThrowAlgoException(AlgoInvalidInput);
    }
    // The direction leans away from the strip: go out by the width along it, then follow an arc
    // about the run's start point to the side's first point.
    if (std::fabs(c1) >= kNearlyAlong) {
        InterfacePoint* pn = Point(*p0 + width * d);
        GeomSegment* line = StoredLine(p0, pn);
        GeomSegment* arc = StoredArc(pn, s.front()->start, *p0);
        if (!startsWithBezier) {
            s.push_front(arc);
            s.push_front(line);
            return;
        }
        std::deque<GeomSegment*> fitted;
        FitCap({line, arc}, fitted);
        s.insert(s.begin(), fitted.begin(), fitted.end());
        return;
    }
    // The direction lies too close to the run for either form. The flag makes Build switch to
    // fixed angles instead of halving toward the normal.
    capFailedParallel = true;
    ThrowAlgoException(AlgoInvalidInput);
}

// Mirrors BuildStartCap at the run's end. It runs second, so the side already begins with the
// start cap, and the ray may cross that too.
void TrapStripBuilder::BuildEndCap(GeomContour& side, double angle)
{
    capFailedParallel = false;
    std::deque<GeomSegment*>& s = side.segments;
    if (s.empty())
        ThrowAlgoException(AlgoInvalidInput);
    GeomSegment* last = *(runEnd - 1);
    InterfacePoint* pend = last->end;
    if (angle == kStraightCap) {
        s.push_back(StoredLine(s.back()->end, pend));
        return;
    }
    const InterfacePoint d = Direction(angle);
    const double c1 = Cross(-endTangent, d);
    const double c2 = Cross(UnitNormal(endTangent), d);
    const bool parallel = std::fabs(c1) < kParallel && last->kind == GeomKindLine;
    if (!parallel && IsLessOrNear(c1, 0.0, kNearlyAlong) && IsGreaterOrNear(c2, 0.0, kNearlyAlong)) {
        GeomSegment* ray = Ray(*pend, d);
        const double dA = RayHitOnRun(ray, true);
        // Searches from the end backwards, so the crossing nearest the end of the side is used;
        // the decrement in the test also lets index 0 be visited.
        for (std::size_t i = s.size(); i-- > 0;) {
            InterfacePoint x;
            double t = 0.0;
            if (!FirstCrossing(ray, s[i], &x, &t))
                continue;
            if (dA > 0.0 && dA < VectorLength(x - *pend))
                ThrowAlgoException(AlgoInvalidInput);
            const auto [rest, cap] = CutSideAtRay(s[i], t, pend, false);
            s.erase(s.begin() + static_cast<std::ptrdiff_t>(i), s.end());
            if (rest)
                s.push_back(rest);
            s.push_back(cap);
            // Only the new cap is left when the ray has cut away the whole side along with the
            // start cap, and one segment makes no strip.
            if (s.size() == 1)
                ThrowAlgoException(AlgoDegenerate);
            return;
        }
        ThrowAlgoException(AlgoInvalidInput);
    }
    if (std::fabs(c1) >= kNearlyAlong) {
        InterfacePoint* pn = Point(*pend + width * d);
        GeomSegment* arc = StoredArc(s.back()->end, pn, *pend);
        GeomSegment* line = StoredLine(pn, pend);
        if (!startsWithBezier) {
            s.push_back(arc);
            s.push_back(line);
            return;
        }
        // The fitted pieces are appended straight to the side, so no separate insert is needed
        // here.
        FitCap({arc, line}, s);
        return;
    }
    capFailedParallel = true;
    ThrowAlgoException(AlgoInvalidInput);
}

// Returns false when the offset fails or no pair of caps works, and throws for an empty run or an
// unknown type. After success capAttempts tells which attempt worked, 1 being the first.
bool TrapStripBuilder::Build(GeomContour& side)
{
    capAttempts = 0;
    if (runBegin == runEnd)
        ThrowAlgoException(AlgoInvalidInput);
    startTangent = (*runBegin)->StartTangent();
    endTangent = (*(runEnd - 1))->EndTangent();
    const double a1 = TrapAngleOf(startTangent), a2 = TrapAngleOf(endTangent);
    const double nA = a1 + kQuarterTurn, nB = a2 + kQuarterTurn;
    if (!OffsetPathToSide(runBegin, runEnd, side.segments, points, segments, width, cornerRatio, tolerance,
                          false))
        return false;
    // The uncapped side, kept because a start cap may already have changed it when the end cap
    // fails.
    const std::deque<GeomSegment*> saved = side.segments;
    double startAngle = kStraightCap, endAngle = kStraightCap;
    switch (type) {
    case 0:
        // The caps carry on the face's adjoining edges: the one before the run forwards through
        // its start, the one after it backwards through its end.
        startAngle = TrapAngleOf(faceBefore);
        endAngle = TrapAngleOf(-faceAfter);
        break;
    case 1:
        // For a run along the x axis the caps point at 45 and 135 degrees, so they lean toward
        // each other.
        startAngle = a1 + kEighthTurn;
        endAngle = a2 + kThreeEighths;
        break;
    case 2: {
        // The sum of two unit vectors halves the angle between them: (1, 0) and (0, 1) give 45
        // degrees. Opposite vectors cancel out, so the left perpendicular stands in.
        const InterfacePoint s = startTangent + neighbourAfterStart;
        if (IsNear(s.x, 0.0, 1e-12) && IsNear(s.y, 0.0, 1e-12))
            startAngle = TrapAngleOf(PerpendicularLeft(startTangent));
        else
            startAngle = TrapAngleOf(Cross(startTangent, neighbourAfterStart) > 0.0 ? s : -s);
        const InterfacePoint e = -endTangent - neighbourBeforeEnd;
        if (IsNear(e.x, 0.0, 1e-12) && IsNear(e.y, 0.0, 1e-12))
            endAngle = TrapAngleOf(PerpendicularLeft(endTangent));
        else
            endAngle = TrapAngleOf(Cross(endTangent, neighbourBeforeEnd) < 0.0 ? e : -e);
        break;
    }
    case 3: break;
    default: ThrowAlgoException(AlgoInvalidInput);
    }
    // A cap pair that cannot be made is tried again with other angles; past the
    // bound (straight caps that keep failing) the run gets no strip.
    for (capAttempts = 1; capAttempts <= kMaxCapAttempts; ++capAttempts) {
        try {
            BuildStartCap(side, startAngle);
            BuildEndCap(side, endAngle);
            return true;
        } catch (AlgoException) {
            side.segments = saved;
            // Each cap function clears the flag on entry, so it describes the cap that has just
            // thrown. Both angles change even when only one cap failed.
            if (capFailedParallel) {
                startAngle = a1 + kEighthTurn;
                endAngle = a2 + kThreeEighths;
            } else {
                startAngle = TowardNormal(startAngle, nA);
                endAngle = TowardNormal(endAngle, nB);
            }
        }
    }
    // The loop leaves the counter one past the bound.
    capAttempts = kMaxCapAttempts;
    side.segments = saved;
    return false;
}
