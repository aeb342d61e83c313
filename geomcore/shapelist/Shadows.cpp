/*
 * Builds shadow outlines of loaded shapes, with a strategy object that maps points and gives the
 * shadow direction. Drop and cast shadows map whole shapes. Block and perspective shadows split
 * each contour where the direction grazes it, pick the runs of pieces facing the light and close a
 * band between each run and its image. These previews are then either united into the accurate
 * shadows or cut by the loaded shapes. InterfaceShadows owns the three shape lists; shapes must be
 * loaded and parameters set before shadows are asked for.
 */
#include "geomcore/shapelist/Shadows.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "geomcore/fitting/EllArcFitter.h"
#include "geomcore/kernel/BezierMath.h"
#include "geomcore/kernel/BezierOps.h"
#include "geomcore/kernel/ContourLoading.h"
#include "geomcore/kernel/GeomArc.h"
#include "geomcore/kernel/GeomBezier3.h"
#include "geomcore/kernel/Polynomial.h"
#include "geomcore/shapelist/TrapParameters.h"
#include "geomcore/shared/AlgoException.h"

// ---- tolerance comparisons ----

bool IsNear(double a, double b, double tol) { return std::fabs(a - b) < tol; }
// With a negative tol the test turns into a strict a < b instead of asking for a gap of that size.
// With tol = 0.1, a = 1.05 and b = 1 pass, since 0.05 < 0.1.
bool IsLessOrNear(double a, double b, double tol) { return tol < 0.0 ? a - b < 0.0 : a - b < tol; }
bool IsGreaterOrNear(double a, double b, double tol) { return tol < 0.0 ? b - a < 0.0 : b - a < tol; }

// ---- the kinds ----

namespace {

// A zero vector comes back unchanged rather than divided by zero, so callers may get a direction
// of length 0.
InterfacePoint Unit(InterfacePoint v)
{
    const double l = std::hypot(v.x, v.y);
    return l != 0.0 ? InterfacePoint{v.x / l, v.y / l} : v;
}

}  // namespace

// The angle is in radians. The direction keeps unit length whatever the distance is, which
// SilhouetteParameters insists on for block shadows; the distance goes into the offset alone.
DropShadowType::DropShadowType(double angle, double distance)
{
    kind = DropShadow;
    direction = Unit({std::cos(angle), std::sin(angle)});
    offset = {distance * direction.x, distance * direction.y};
}

// The base constructor has already set the kind to DropShadow, so it must be overwritten here: the
// builders choose their path by kind, and a stale value would give a mapped copy instead of bands.
BlockShadowType::BlockShadowType(double angle, double distance) : DropShadowType(angle, distance)
{
    kind = BlockShadow;
}

CastShadowType::CastShadowType(double angle, double length, double height, double baseLine) : baseY(baseLine)
{
    kind = CastShadow;
    // The height divides two matrix entries below, so a height within 1e-12 of zero is refused
    // first.
    if (IsNear(height, 0.0, 1e-12))
        throw AlgoInvalidInput;
    // An angle closer to zero than 0.001 is moved to 0.001 on its own side, as a sine of zero
    // would make matrix.d zero and flatten the image onto a line. With length 10, height 20 and a
    // right angle, matrix.d is 0.5.
    if (angle >= 0.0 && angle < 0.001)
        angle = 0.001;
    else if (angle > -0.001 && angle < 0.0)
        angle = -0.001;
    matrix.a = 1.0;
    matrix.b = std::cos(angle) * length / height;
    matrix.c = 0.0;
    matrix.d = std::sin(angle) * length / height;
    matrix.tx = 0.0;
    matrix.ty = 0.0;
}

InterfacePoint CastShadowType::MapPoint(const InterfacePoint& p) const
{
    // The matrix has no translation, so the base line is moved to y = 0 before the mapping and
    // back after it. MapShapeCopy has to do the same by hand for arcs.
    const InterfacePoint q = MapLinear(matrix, {p.x, p.y - baseY});
    return {q.x, q.y + baseY};
}

PerspectiveShadowType::PerspectiveShadowType(double shareOfWay, double x, double y)
    : vanishingPoint{x, y}, fraction(shareOfWay)
{
    kind = PerspectiveShadow;
}

InterfacePoint PerspectiveShadowType::MapPoint(const InterfacePoint& p) const
{
    const InterfacePoint v{vanishingPoint.x - p.x, vanishingPoint.y - p.y};
    const double l = std::hypot(v.x, v.y);
    const InterfacePoint u = l != 0.0 ? InterfacePoint{v.x / l, v.y / l} : v;
    // Since l * u is the whole way to the vanishing point, the point moves by the given share of
    // it: from (0,0) towards (10,0) with fraction 0.3 it lands on (3,0). Every point is thus
    // scaled by 1 - fraction about the vanishing point, which keeps the shape of arcs.
    return {p.x + fraction * l * u.x, p.y + fraction * l * u.y};
}

InterfacePoint PerspectiveShadowType::GetDirectionAt(const InterfacePoint& p) const
{
    return Unit({vanishingPoint.x - p.x, vanishingPoint.y - p.y});
}

// The values mean different things by kind: drop and block take angle and distance and ignore the
// rest, cast takes all four, and perspective ignores value1 and reads the share from value2 and
// the vanishing point from value3 and value4.
std::unique_ptr<ShadowBaseType> MakeShadowStrategy(int kind, double value1, double value2, double value3,
                                                   double value4)
{
    switch (kind) {
    case DropShadow: return std::make_unique<DropShadowType>(value1, value2);
    case BlockShadow: return std::make_unique<BlockShadowType>(value1, value2);
    case CastShadow: return std::make_unique<CastShadowType>(value1, value2, value3, value4);
    case PerspectiveShadow: return std::make_unique<PerspectiveShadowType>(value2, value3, value4);
    default: throw AlgoInvalidInput;
    }
}

// ---- previews ----

namespace {

using Pieces = std::vector<GeomSegment*>;

// Owns the segments in its list. Whoever takes a pointer out must null its slot or clear the list,
// and the struct must be passed by reference, since a copy would delete the same segments twice.
struct OwnedPieces {
    Pieces list;
    ~OwnedPieces() { Clear(); }
    void Clear()
    {
        for (GeomSegment* s : list)
            delete s;
        list.clear();
    }
};

InterfaceSegment* NewRecord(int kind, const InterfacePoint& s, const InterfacePoint& e)
{
    auto* r = new InterfaceSegment;
    r->kind = kind;
    r->start = s;
    r->end = e;
    return r;
}

// The mapped copy of one shape: each segment's points mapped (arcs keep their bulge),
// a cast arc turned into the circular arcs of its elliptic image.
void MapShapeCopy(const ShadowBaseType& strategy, const InterfaceShape& shape,
                  std::deque<InterfaceShape*>& out)
{
    auto copy = std::make_unique<InterfaceShape>();
    copy->simple = 0;
    const auto* cast = strategy.kind == CastShadow ? static_cast<const CastShadowType*>(&strategy) : nullptr;
    for (const InterfaceContour* c : shape.contours) {
        if (c->segments.empty())
            continue;
        auto contour = std::make_unique<InterfaceContour>();
        contour->outer = c->outer;
        contour->closed = 1;
        for (const InterfaceSegment* s : c->segments) {
            if (cast && s->kind == InterfaceKindArc) {
                // The arc is shifted in a copy, so the caller's shape stays as it is. The fitter
                // gets only the matrix, which knows nothing of baseY; the resulting arcs are
                // therefore moved back up below.
                InterfaceSegment onAxis = *s;
                onAxis.start.y -= cast->baseY;
                onAxis.end.y -= cast->baseY;
                std::deque<InterfaceSegment*> arcs;
                if (EllArcToPolyArc(&onAxis, &cast->matrix, arcs, 32000, cast->arcTolerance,
                                    cast->arcAngle) == 0)
                    throw AlgoInvalidInput;
                for (InterfaceSegment* a : arcs) {
                    a->start.y += cast->baseY;
                    a->end.y += cast->baseY;
                    contour->segments.push_back(a);
                }
                continue;
            }
            InterfaceSegment* r = NewRecord(s->kind, strategy.MapPoint(s->start), strategy.MapPoint(s->end));
            // An arc that gets here belongs to a drop shadow, since cast arcs were handled above.
            // A plain shift leaves the bulge as it is.
            if (s->kind == InterfaceKindArc)
                r->bulge = s->bulge;
            if (s->kind == InterfaceKindBezier3 || s->kind == InterfaceKindQuadBezier) {
                r->control1 = strategy.MapPoint(s->control1);
                r->control2 = strategy.MapPoint(s->control2);
            }
            contour->segments.push_back(r);
        }
        if (contour->segments.empty())
            throw AlgoInvalidInput;
        copy->contours.push_back(contour.release());
    }
    if (copy->contours.empty())
        throw AlgoInvalidInput;
    copy->simple = 1;
    out.push_back(copy.release());
}

InterfacePoint Direction(const ShadowBaseType& strategy, const InterfacePoint& at)
{
    if (strategy.kind == PerspectiveShadow)
        return static_cast<const PerspectiveShadowType&>(strategy).GetDirectionAt(at);
    return strategy.GetShadowDirection();
}

// Where an arc's radius reaches direction u, in shares of its sweep (only inside).
void ArcParameter(double phi, double sweep, std::vector<double>& out)
{
    // The share of the sweep at which the radius is reached: an angle of pi/4 in a sweep of pi/2
    // gives 0.5. Both ends are left out, as a cut there would make an empty piece. The caller has
    // already turned away sweeps near zero.
    const double t = phi / sweep;
    if (phi > 0.0 && phi < sweep)
        out.push_back(t);
}

// The points where the shadow direction grazes the piece, ascending in (0, 1).
std::vector<double> SilhouetteParameters(const ShadowBaseType& strategy, GeomSegment* piece)
{
    std::vector<double> ts;
    const bool block = strategy.kind == BlockShadow;
    const InterfacePoint d = strategy.GetShadowDirection();
    if (block && std::fabs(1.0 - std::hypot(d.x, d.y)) > 1e-12)
        throw AlgoInvalidInput;
    const InterfacePoint P =
        block ? InterfacePoint{0, 0} : static_cast<const PerspectiveShadowType&>(strategy).vanishingPoint;
    // Along a line the direction stays on one side of the tangent, for a fixed direction as for
    // one towards a fixed point, so there is nothing to split.
    if (piece->kind == GeomKindLine)
        return ts;
    if (piece->kind == GeomKindArc) {
        GeomArc* arc = SegmentAs<GeomArc>(*piece);
        if (!arc)
            throw AlgoNoMemory;
        const InterfacePoint C = arc->GetCentre();
        const double R = arc->GetRadius();
        const InterfacePoint w = Unit({piece->start->x - C.x, piece->start->y - C.y});
        const double S = std::fabs(arc->GetSweep());
        if (IsNear(S, 0.0, 1e-12))
            return ts;
        const int cw = arc->IsClockwise();
        if (cw != 0 && cw != 1)
            throw AlgoInvalidInput;
        const double g = cw ? 1.0 : -1.0;
        // The travel angle from the start radius to the radius u.
        const auto travel = [&](const InterfacePoint& u) {
            // The arc cosine gives the angle between the radii without its side; the sign of the
            // cross product, turned by g for the arc's sense, tells whether u lies ahead.
            // Counterclockwise from (1,0) to (0,-1) alpha is pi/2, but u lies behind, so the
            // travel is 3 pi/2.
            const double alpha = ClampedArcCos(std::clamp(w.x * u.x + w.y * u.y, -1.0 - 1e-13, 1.0 + 1e-13));
            return g * (u.x * w.y - u.y * w.x) > 0.0 ? alpha : 2.0 * std::numbers::pi - alpha;
        };
        if (block) {
            // The tangent is parallel to the direction where the radius is perpendicular to it,
            // which happens at two opposite points of the circle.
            const InterfacePoint n{-d.y, d.x};
            ArcParameter(travel(n), S, ts);
            ArcParameter(travel({-n.x, -n.y}), S, ts);
        } else {
            const InterfacePoint v{P.x - C.x, P.y - C.y};
            const double L = std::hypot(v.x, v.y);
            // From inside the circle no tangent can be drawn. Past this test L is at least R and R
            // is not zero, so the divisions by L hold.
            if (R > L || IsNear(R, 0.0, 1e-12))
                return ts;
            // The radius to a tangent point makes an angle with cosine R / L with the line to the
            // vanishing point, so u is turned by that angle both ways. For R = 3, L = 5 and u =
            // (1,0) the radii are (0.6, 0.8) and (0.6, -0.8).
            const double k = R / L, s = std::sqrt(std::max(0.0, 1.0 - k * k));
            const InterfacePoint u{v.x / L, v.y / L};
            ArcParameter(travel({u.x * k - u.y * s, u.x * s + u.y * k}), S, ts);
            ArcParameter(travel({u.x * k + u.y * s, u.y * k - u.x * s}), S, ts);
        }
    } else if (piece->kind == GeomKindBezier3) {
        GeomBezier3* b = SegmentAs<GeomBezier3>(*piece);
        if (!b || !b->control1 || !b->control2)
            throw AlgoNoMemory;
        BezierControlPoints cp{{*b->start, *b->control1, *b->control2, *b->end}};
        double roots[4];
        int n = 0;
        if (block) {
            InterfacePoint A, B, Cc;
            BezierDerivativeCoefficients(cp, &A, &B, &Cc);
            // The grazing points are the roots of the cross product of derivative and direction, a
            // quadratic for a cubic curve.
            n = SolveQuadratic(d.y * A.x - d.x * A.y, d.y * B.x - d.x * B.y, d.y * Cc.x - d.x * Cc.y,
                               &roots[0], &roots[1]);
        } else {
            // With the vanishing point as origin, the curve is grazed where its position and its
            // derivative are parallel. The fifth-degree terms of that cross product cancel, which
            // leaves the quartic solved below.
            for (InterfacePoint& q : cp.points)
                q = {q.x - P.x, q.y - P.y};
            InterfacePoint a, bb, c, e;
            BezierPowerCoefficients(cp, &a, &bb, &c, &e);
            n = SolveQuartic(-Cross(a, bb), -2.0 * Cross(a, c), -(3.0 * Cross(a, e) + Cross(bb, c)),
                             -2.0 * Cross(bb, e), -Cross(c, e), &roots[0], &roots[1], &roots[2], &roots[3]);
        }
        for (int i = 0; i < n; ++i)
            if (roots[i] > 0.0 && roots[i] < 1.0)
                ts.push_back(roots[i]);
    } else {
        throw AlgoInvalidInput;
    }
    // Sorting comes first because unique compares neighbours only, and because SplitAtSilhouettes
    // cuts from the start onwards.
    std::sort(ts.begin(), ts.end());
    // A repeated parameter (a double root, a point on the circle) would leave an
    // empty middle piece: it counts once.
    ts.erase(std::unique(ts.begin(), ts.end(), [](double a, double b) { return std::fabs(a - b) < 1e-12; }),
             ts.end());
    return ts;
}

// Moves the contour's pieces into split in their order, cut at the grazing parameters. Each piece
// is owned by one list at a time: an uncut piece changes hands and its slot is nulled, a cut one
// is deleted after its parts are made. An empty contour or more than two cuts in one piece throws.
void SplitAtSilhouettes(const ShadowBaseType& strategy, OwnedPieces& pieces, OwnedPieces& split,
                        PointDeque* points)
{
    if (pieces.list.empty())
        throw AlgoInvalidInput;
    for (GeomSegment*& piece : pieces.list) {
        const std::vector<double> ts = SilhouetteParameters(strategy, piece);
        if (ts.size() > 2)
            throw AlgoInvalidInput;
        if (ts.empty()) {
            split.list.push_back(piece);
            piece = nullptr;
            continue;
        }
        std::vector<GeomSegment*> made;
        double from = 0.0;
        for (double t : ts) {
            // All parameters refer to the uncut piece, so each part is taken from it and not from
            // the rest of the last cut. Cuts at 0.25 and 0.75 give a head up to 0.25, a middle
            // from 0.25 to 0.75 and a tail from 0.75.
            made.push_back(from == 0.0 ? piece->HeadToRatio(t, 0.0, points)
                                       : piece->SubSegment(from, t, 0.0, points));
            from = t;
        }
        made.push_back(piece->TailFromRatio(from, 0.0, points));
        for (GeomSegment* m : made)
            if (m)
                split.list.push_back(m);
        delete piece;
        piece = nullptr;
    }
    pieces.list.clear();
}

// One test at the middle is enough, because the pieces were split where the side changes. A piece
// is lit when the shadow direction points to the left of its travel: for direction (1,0) and
// tangent (0,-1) the cross product is -1, so it is lit. The second condition drops a piece running
// straight against the direction, where rounding alone could make the product negative.
bool IsLitPiece(const ShadowBaseType& strategy, GeomSegment* piece)
{
    const InterfacePoint m = piece->Midpoint();
    const InterfacePoint d = Direction(strategy, m);
    const InterfacePoint t = piece->TangentAtRatio(0.5);
    return d.x * t.y - d.y * t.x < 0.0 && !IsNear(std::hypot(d.x + t.x, d.y + t.y), 0.0, 1e-12);
}

struct Run {
    std::size_t first, last;  // [first, last)
};

bool FindLitRuns(const ShadowBaseType& strategy, Pieces& split, std::vector<Run>& runs)
{
    runs.clear();
    if (split.empty())
        return false;
    std::vector<char> lit(split.size());
    for (std::size_t i = 0; i < split.size(); ++i)
        lit[i] = IsLitPiece(strategy, split[i]) ? 1 : 0;
    // Lit pieces at the front go to the back, so that no run crosses the end.
    std::size_t turn = 0;
    // The flags 1 1 0 0 1 turn by two places into 0 0 1 1 1 and give the single run [2, 5). Both
    // lists turn together, and the runs index the turned split list. If all pieces are lit,
    // nothing is turned.
    while (turn < split.size() && lit[turn])
        ++turn;
    if (turn < split.size()) {
        std::rotate(split.begin(), split.begin() + static_cast<std::ptrdiff_t>(turn), split.end());
        std::rotate(lit.begin(), lit.begin() + static_cast<std::ptrdiff_t>(turn), lit.end());
    }
    for (std::size_t i = 0; i < split.size();) {
        if (!lit[i]) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < split.size() && lit[j])
            ++j;
        runs.push_back({i, j});
        i = j;
    }
    // True only when a perspective contour is lit all round; such a run has no ends to connect,
    // and BuildRunShadow then makes two closed contours.
    return strategy.kind == PerspectiveShadow && runs.size() == 1 && runs[0].first == 0 &&
           runs[0].last == split.size();
}

InterfaceSegment* MakeShadowSegment(const ShadowBaseType& strategy, GeomSegment* piece, bool forward,
                                    bool mapped)
{
    const auto at = [&](const InterfacePoint& p) { return mapped ? strategy.MapPoint(p) : p; };
    InterfacePoint s = at(*piece->start), e = at(*piece->end);
    // Running a piece backwards swaps its ends and control points and changes the sign of its
    // bulge; all of these must change together or the curve would bend to the other side.
    if (!forward)
        std::swap(s, e);
    switch (piece->kind) {
    case GeomKindLine: return NewRecord(InterfaceKindLine, s, e);
    case GeomKindArc: {
        InterfaceSegment* r = NewRecord(InterfaceKindArc, s, e);
        r->bulge = forward ? piece->GetBulge() : -piece->GetBulge();
        return r;
    }
    case GeomKindBezier3: {
        GeomBezier3* b = SegmentAs<GeomBezier3>(*piece);
        if (!b || !b->control1 || !b->control2)
            throw AlgoNoMemory;
        InterfaceSegment* r = NewRecord(InterfaceKindBezier3, s, e);
        InterfacePoint c1 = at(*b->control1), c2 = at(*b->control2);
        if (!forward)
            std::swap(c1, c2);
        r->control1 = c1;
        r->control2 = c2;
        return r;
    }
    default: throw AlgoInvalidInput;
    }
}

// A side of the band: a line, or next to a cubic piece a cubic with its
// controls at a third and two thirds of the way.
InterfaceSegment* Connector(const InterfacePoint& from, const InterfacePoint& to, bool cubic)
{
    InterfaceSegment* r = NewRecord(cubic ? InterfaceKindBezier3 : InterfaceKindLine, from, to);
    if (cubic) {
        // Controls on the straight way keep the cubic straight, so it covers the same path as the
        // line would.
        const auto along = [&](double f) {
            return InterfacePoint{from.x + f * (to.x - from.x), from.y + f * (to.y - from.y)};
        };
        r->control1 = along(0.3333333333);
        r->control2 = along(0.6666666667);
    }
    return r;
}

// The band is one closed loop: the run backwards from E to S, a side from S to its image, the
// mapped run forwards, and a side from the image of E back to E. For a whole contour, the contour
// backwards and its image forwards become two loops of opposite sense with no sides between them.
void BuildRunShadow(const ShadowBaseType& strategy, const Pieces& split, const Run& run,
                    std::deque<InterfaceShape*>& out, bool wholeContour)
{
    if (run.first >= run.last)
        throw AlgoInvalidInput;
    auto shape = std::make_unique<InterfaceShape>();
    const auto newContour = [&]() {
        auto c = std::make_unique<InterfaceContour>();
        c->outer = -1;
        c->closed = 1;
        return c;
    };
    auto back = newContour();
    for (std::size_t i = run.last; i-- > run.first;)
        back->segments.push_back(MakeShadowSegment(strategy, split[i], false, false));
    if (wholeContour) {
        auto image = newContour();
        for (std::size_t i = run.first; i < run.last; ++i)
            image->segments.push_back(MakeShadowSegment(strategy, split[i], true, true));
        shape->contours.push_back(back.release());
        shape->contours.push_back(image.release());
    } else {
        GeomSegment* firstPiece = split[run.first];
        GeomSegment* lastPiece = split[run.last - 1];
        const InterfacePoint S = *firstPiece->start, E = *lastPiece->end;
        back->segments.push_back(Connector(S, strategy.MapPoint(S), firstPiece->kind == GeomKindBezier3));
        for (std::size_t i = run.first; i < run.last; ++i)
            back->segments.push_back(MakeShadowSegment(strategy, split[i], true, true));
        back->segments.push_back(Connector(strategy.MapPoint(E), E, lastPiece->kind == GeomKindBezier3));
        shape->contours.push_back(back.release());
    }
    shape->simple = 1;
    out.push_back(shape.release());
}

void Report(ProgressCallback progress, double at)
{
    // The callback may be null, and its return value is dropped, so it cannot stop the work.
    if (progress)
        (void)progress(at);
}

}  // namespace

void BuildPreviewShadows(const std::deque<InterfaceShape*>& loaded, std::deque<InterfaceShape*>& out,
                         const ShadowBaseType& strategy, ProgressCallback progress, ProgressRange range)
{
    if (loaded.empty())
        throw AlgoInvalidInput;
    // Declared before the piece lists and so destroyed after them, as the segments use points kept
    // here.
    PointDeque points;
    double pos = range.start;
    const double step = (range.end - range.start) / static_cast<double>(loaded.size());
    Report(progress, pos);
    OwnedPieces pieces, split;
    std::vector<Run> runs;
    for (const InterfaceShape* shape : loaded) {
        if (strategy.kind == DropShadow || strategy.kind == CastShadow) {
            MapShapeCopy(strategy, *shape, out);
        } else {
            for (const InterfaceContour* contour : shape->contours) {
                pieces.Clear();
                split.Clear();
                std::deque<GeomSegment*> built;
                BuildGeomContour(contour->segments, static_cast<short>(contour->closed), built, &points,
                                 nullptr, -1.0, 1);
                // From here on pieces owns the built segments, and a later exception frees them.
                pieces.list.assign(built.begin(), built.end());
                SplitAtSilhouettes(strategy, pieces, split, &points);
                const bool whole = FindLitRuns(strategy, split.list, runs);
                for (const Run& run : runs)
                    BuildRunShadow(strategy, split.list, run, out, whole);
            }
        }
        // The cap keeps summed rounding from carrying the progress past the end of the range.
        pos = std::min(pos + step, range.end);
        Report(progress, pos);
    }
}

// Keeps the parts of the previews that lie outside the loaded shapes, by intersecting them with
// the frame less those shapes. With no loaded shapes it succeeds and leaves out alone; false means
// that one of the two weld steps failed.
bool BuildCutShadows(const std::deque<InterfaceShape*>& loaded, const std::deque<InterfaceShape*>& previews,
                     std::deque<InterfaceShape*>& out, double, ProgressCallback progress, ProgressRange range)
{
    if (loaded.empty())
        return true;
    double pos = range.start + 0.2 * (range.end - range.start);
    const auto advance = [&]() {
        Report(progress, pos);
        // Each call reports and then goes a quarter of the remaining way: over 0 to 100 the
        // reports are 20, 40, 55 and 66.25.
        pos += 0.25 * (range.end - pos);
    };
    PointDeque points;
    GeomSegmentStore store;
    // The frame of this pass alone: no state is shared between passes.
    const TrapParameters frame(TrapTypeFollow, TrapBorderPerNeighbour, TrapCornerLimited, nullptr, 0.0, 0.0,
                               0.0);
    std::deque<GeomShapeRecord*> loadedRecords, previewRecords, intersection;
    // Frees the records of all three lists on every way out, exceptions included. The points and
    // the segment store were declared earlier and outlive them.
    struct Release {
        std::deque<GeomShapeRecord*>* lists[3];
        ~Release()
        {
            for (auto* list : lists)
                for (GeomShapeRecord* r : *list)
                    delete r;
        }
    } release{{&loadedRecords, &previewRecords, &intersection}};
    const auto load = [&](const std::deque<InterfaceShape*>& shapes, std::deque<GeomShapeRecord*>& records) {
        for (const InterfaceShape* s : shapes) {
            auto record = std::make_unique<GeomShapeRecord>();
            LoadShapeContours(s, record.get(), &points, &store, -1.0, 1);
            records.push_back(record.release());
        }
    };
    advance();
    load(loaded, loadedRecords);
    // Everything inside the frame outside every loaded contour: the frame first,
    // then every loaded contour reversed.
    auto outside = std::make_unique<GeomShapeRecord>();
    auto frameCopy = std::make_unique<GeomContour>(0);
    for (GeomSegment* s : frame.frame.segments)
        frameCopy->segments.push_back(CopySegmentToStore(s, &points, &store, false));
    outside->contours.push_back(frameCopy.release());
    for (const GeomShapeRecord* r : loadedRecords)
        for (const GeomContour* c : r->contours) {
            auto reversed = std::make_unique<GeomContour>(0);
            // Reversing each segment and putting it at the front keeps the contour connected while
            // its sense turns round, so that it bounds a hole in the frame.
            for (GeomSegment* s : c->segments)
                reversed->segments.push_front(CopySegmentToStore(s, &points, &store, true));
            outside->contours.push_back(reversed.release());
        }
    intersection.push_back(outside.release());
    load(previews, previewRecords);
    advance();
    if (!RetryWeldOr(previewRecords, intersection, &points, &store, nullptr))
        return false;
    advance();
    if (!RetryWeldAndShapes(intersection, 2, out, &points, &store, nullptr))
        return false;
    advance();
    return true;
}

// ---- the builder ----

InterfaceShadows::~InterfaceShadows() { DeleteAllShapeLists(); }

void InterfaceShadows::DeleteShapeList(std::deque<InterfaceShape*>& shapes) { AlgoShapesDelete(shapes); }

void InterfaceShadows::DeleteAllShapeLists()
{
    DeleteShapeList(loadedShapes);
    DeleteShapeList(previewShadows);
    DeleteShapeList(accurateShadows);
}

// Clears the results along with the old shapes, since they were built from them, then unites the
// input into loadedShapes. The tolerance is kept for the later accurate pass.
void InterfaceShadows::LoadShapeList(std::deque<InterfaceShape*>& shapes, double tol)
{
    tolerance = tol;
    DeleteAllShapeLists();
    const int code = ShapeOr(shapes, loadedShapes, tolerance, nullptr, {0.0, 100.0});
    if (code != ShapeDone)
        throw static_cast<AlgoException>(code);
}

void InterfaceShadows::SetParameters(ShadowType kind, double value1, double value2, double value3,
                                     double value4, double, double)
{
    // The old strategy goes first: if the new parameters throw, none is left, and a later request
    // for shadows throws instead of using the old ones.
    strategy.reset();
    strategy = MakeShadowStrategy(kind, value1, value2, value3, value4);
}

// Rebuilds the previews on each call and returns the member list itself. Its shapes live until the
// next request for shadows, the next load or the end of this object.
std::deque<InterfaceShape*>& InterfaceShadows::GetPreviewShadows(ProgressCallback progress,
                                                                 ProgressRange range)
{
    DeleteShapeList(previewShadows);
    if (!strategy)
        throw AlgoInvalidInput;
    BuildPreviewShadows(loadedShapes, previewShadows, *strategy, progress, range);
    return previewShadows;
}

std::deque<InterfaceShape*>& InterfaceShadows::GetAccurateShadows(bool cutObjects, ProgressCallback progress,
                                                                  ProgressRange range)
{
    // The previews take the first tenth of the progress range, for 0 to 100 the part up to 10.
    // They are rebuilt here in any case, which also throws when no strategy is set, so the
    // strategy can be used below.
    const double mid = range.start + 0.1 * (range.end - range.start);
    GetPreviewShadows(progress, {range.start, mid});
    DeleteShapeList(accurateShadows);
    int code = ShapeDone;
    if (cutObjects) {
        if (!BuildCutShadows(loadedShapes, previewShadows, accurateShadows, tolerance, progress,
                             {mid, range.end})) {
            DeleteShapeList(accurateShadows);
            throw AlgoDegenerate;
        }
        return accurateShadows;
    }
    if (strategy->kind == BlockShadow || strategy->kind == PerspectiveShadow) {
        // Block and perspective shadows are united with the objects themselves, drop and cast
        // shadows only with each other. This list borrows its pointers, so clearing the flag of a
        // lone shape changes the shape in the member list.
        std::deque<InterfaceShape*> both(previewShadows.begin(), previewShadows.end());
        both.insert(both.end(), loadedShapes.begin(), loadedShapes.end());
        if (both.size() == 1)
            both.front()->simple = 0;
        code = ShapeOr(both, accurateShadows, tolerance, progress, {mid, range.end});
    } else {
        if (previewShadows.size() == 1)
            previewShadows.front()->simple = 0;
        code = ShapeOr(previewShadows, accurateShadows, tolerance, progress, {mid, range.end});
    }
    if (code != ShapeDone)
        throw static_cast<AlgoException>(code);
    return accurateShadows;
}
