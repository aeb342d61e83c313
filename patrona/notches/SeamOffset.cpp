/*
 * Grows a seam allowance around a closed contour by walking its segments once and putting an
 * offset segment beside each, at every size of the one or two size sets. The walk copies the
 * prepared contour first, because it inserts and removes points in the contour it is walking, and
 * corner tangents and directions must still come from the unchanged shape. Each step works out the
 * offset ends from the widths and corner codes at both ends, inserts them, and joins them to the
 * previous offset segment. The corner at the starting point can only be joined after the last
 * segment, and the clean-up passes follow that.
 */
#include "patrona/notches/SeamOffset.h"

#include <cmath>
#include <memory>
#include <cstdint>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "misc/Point.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/notches/SeamContour.h"
#include "patrona/notches/SeamTransfer.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

using P = Cpoint_type;
constexpr double NearlyStraight = 2.748893571891069;  // 157.5 degrees
constexpr double TwoPi = 2.0 * std::numbers::pi;

double Dir(const P& from, const P& to) { return std::atan2(to.y - from.y, to.x - from.x); }
// Gives the zero vector when the points coincide, so an offset by it leaves the point where it is
// instead of dividing by zero.
P LeftNormal(const P& from, const P& to)
{
    const double c = Length(to - from);
    return c > 0.0 ? P(-(to.y - from.y) / c, (to.x - from.x) / c) : P(0.0, 0.0);
}
// fmod keeps the sign of its argument, so a negative remainder is lifted by one turn: -90 degrees
// becomes 270.
double Positive(double angle)
{
    angle = std::fmod(angle, TwoPi);
    return angle < 0.0 ? angle + TwoPi : angle;
}
// When the lines do not meet, out keeps its old value, so callers use it only after a true result.
bool Cross(const P& a1, const P& a2, const P& b1, const P& b2, P& out)
{
    double x = 0.0, y = 0.0;
    if (!IntersectLines(a1.x, a1.y, a2.x, a2.y, b1.x, b1.y, b2.x, b2.y, &x, &y))
        return false;
    out = P(x, y);
    return true;
}
P Mirror(const P& l1, const P& l2, const P& p)
{
    double x = p.x, y = p.y;
    MirrorPointOverLine(l1.x, l1.y, l2.x, l2.y, p.x, p.y, &x, &y);
    return P(x, y);
}

int SetCount() { return Design().SecondSizeSetEnabled ? 2 : 1; }
int SizesOf(int set) { return set ? Design().SecondSetSizeCount : Design().SizeCount; }
// Both sets share one index range: sizes 0, 1, 2 of the first set stay as they are, and those of
// the second become -1, -2, -3.
int PathIndex(int size, int set) { return set ? -1 - size : size; }

// Positions of one point at every size of both sets.
struct SizeXY {
    std::vector<P> of[2];
    SizeXY() = default;
    explicit SizeXY(const CPointPosition& p)
    {
        // Whole tables at once: a position per size call sums the steps every time.
        for (int set = 0; set < SetCount(); ++set) {
            CGradedValueArray xs, ys;
            if (set == 0)
                p.GetPositionsPerSize(xs, ys);
            else
                p.GetPositionsPerSizeSecondSet(xs, ys);
            for (int i = 0; i < SizesOf(set); ++i)
                of[set].emplace_back(xs.GetAt(i), ys.GetAt(i));
        }
    }
    // A default-made table is empty, so this must run before positions are written through At.
    void Resize()
    {
        for (int set = 0; set < SetCount(); ++set)
            of[set].resize(static_cast<size_t>(SizesOf(set)));
    }
    const P& At(int set, int i) const { return of[set][static_cast<size_t>(i)]; }
    P& At(int set, int i) { return of[set][static_cast<size_t>(i)]; }
};

void GivePositions(CContourPoint& p, const SizeXY& xy)
{
    for (int set = 0; set < SetCount(); ++set) {
        CGradedValueArray xs, ys;
        xs.SetCount(static_cast<int>(xy.of[set].size()));
        ys.SetCount(static_cast<int>(xy.of[set].size()));
        for (int i = 0; i < static_cast<int>(xy.of[set].size()); ++i) {
            xs.SetAt(i, xy.At(set, i).x);
            ys.SetAt(i, xy.At(set, i).y);
        }
        if (set == 0)
            p.SetPositionsPerSize(xs, ys);
        else
            p.SetPositionsPerSizeSecondSet(xs, ys);
    }
}

// Positions of the points the walk meets, kept while it goes: a point's tables are read
// once however often the walk looks at it.
class PositionCache {
public:
    // The reference stays valid while other points are added, since an unordered_map does not move
    // its elements on rehashing. It ends when this point is removed, and Set on the same point
    // changes what it shows.
    const SizeXY& Of(const CPointPosition& p)
    {
        auto it = map.find(&p);
        if (it == map.end())
            it = map.emplace(&p, SizeXY(p)).first;
        return it->second;
    }
    // Point and entry are written together. A position changed on the point alone would leave the
    // walk reading the old one here.
    void Set(CContourPoint& p, const SizeXY& xy)
    {
        GivePositions(p, xy);
        map[&p] = xy;
    }
    // The entry goes with the point, because the map is keyed by address: a later point allocated
    // at the same address would otherwise inherit these positions.
    void Remove(Celement& z, CContourPoint* p)
    {
        map.erase(p);
        z.RemovePoint(p, 1, 1, 0);
    }

private:
    std::unordered_map<const CPointPosition*, SizeXY> map;
};

bool NonZero(double w) { return std::fabs(w) > Design().Tolerance; }
bool Same(double a, double b) { return CompareWithTolerance(a, b) == 0; }

// One segment L -> C of the walk, with everything its ends depend on.
struct Segment {
    Celement* ref = nullptr;  // the contour before offsetting
    int refL = 0, refC = 0;   // indices of L and C in it
    bool first = false;       // the first segment offset
    int codeL = 0, codeC = 0;
    // Seam widths around the segment: H at L and J at C belong to the segment itself, K is the end
    // width of the segment before L, and G the start width of the one after C. K or G of zero
    // marks a corner with seam on one side only.
    double H = 0, J = 0, K = 0, G = 0;
    bool taper = false;
    double paramL = 0, paramC = 0;  // bevel distances
};

// Start and end of one segment's offset line at one size.
void OffsetSeamSegment(const Segment& g, int set, int size, P P0, P P1, const P& Dp, const P& Pd, const P& En,
                       P& S, P& T)
{
    // A segment that shrinks to nothing at this size has no direction, so a unit step along x
    // stands in for it. c is set to match, because it also limits how far corner points may move.
    double c = Length(P1 - P0);
    if (c < 0.001) {
        c = 1.0;
        P1 = P0 + P(1.0, 0.0);
    }
    const P n = LeftNormal(P0, P1);
    const P S0 = P0 + n * g.H;
    // Without a taper the width at L holds to the end, even if J differs; only a tapering segment
    // ends at J.
    const P T0 = P1 + n * (g.taper ? g.J : g.H);
    S = S0;
    T = T0;
    const double tolerance = Design().Tolerance;

    // Tangents of the contour before offsetting at L and at C; only one-sided corners
    // read them, so the other segments never build the reference's paths.
    P nt = n, Fs = P1, Ff = En, Fb = En;
    const bool oneSidedStart = !NonZero(g.K) && (g.codeL == SeamCornerCommon || g.codeL == SeamCornerMirror);
    const bool oneSidedEnd = !NonZero(g.G) && (g.codeC == SeamCornerAlong || g.codeC == SeamCornerMirror);
    CContourPath* path = oneSidedStart || oneSidedEnd ? g.ref->GetSizePath(PathIndex(size, set)) : nullptr;
    if (path) {
        // Along the segment itself: a walk over the whole path would cost a round each time.
        const P qs = path->PointOnSegmentAtDistance(g.refL, 2.0 * tolerance, 1);
        if (Length(qs - P0) > 0.001) {
            nt = LeftNormal(P0, qs);
            // The sample lies about two tolerances from the corner. Stretching it to five times
            // that keeps the tangent's direction but gives the line intersections a longer base.
            Fs = P0 + (qs - P0) * 5.0;
        }
        const P qf = path->PointOnSegmentAtDistance(g.refC, 2.0 * tolerance, 1);
        const P qb = path->PointOnSegmentAtDistance(g.refC, 2.0 * tolerance, 0);
        if (Length(qf - P1) > 0.001 && Length(qb - P1) > 0.001) {
            Ff = P1 + (qf - P1) * 5.0;
            Fb = P1 + (qb - P1) * 5.0;
        }
    }
    // The corner angles only matter to the mirror and step codes.
    auto mirrorOrStep = [](int code) { return code >= SeamCornerM1 && code <= SeamCornerL2; };
    // The angle from the previous segment to this one, measured on the side away from a positive
    // offset. Coming up from (0,-1) to (0,0) and leaving to (1,0) gives 90 degrees, an outer
    // corner. A straight run gives 180 and an inner corner 270, so both exceed NearlyStraight and
    // get no mirror or step. beta is the same angle at C.
    const double alpha = mirrorOrStep(g.codeL) ? Positive(Dir(P0, P1) - Dir(P0, Dp)) : 0.0;
    const double beta = mirrorOrStep(g.codeC) ? Positive(Dir(P1, En) - Dir(P1, P0)) : 0.0;
    P I;
    // The previous segment's offset line, for the first segment of a closed walk.
    const P np = LeftNormal(Dp, P0);
    const P prevA = P0 + np * g.K, prevB = Dp + np * g.K;

    // Each case moves S along or off the plain offset line. If an intersection fails or lands too
    // far away, S stays at the square offset S0.
    switch (g.codeL) {
    case SeamCornerCommon:
        if (!NonZero(g.K))
            S = P0 + nt * g.H;
        break;
    case SeamCornerAlong:
        if (!NonZero(g.K) && Cross(Dp, P0, S0, T0, I))
            S = I;
        break;
    case SeamCornerMirror:
        if (!NonZero(g.K) && Cross(Mirror(P0, Fs, Dp), P0, S0, T0, I))
            S = I;
        break;
    case SeamCornerM1:
        if (!NonZero(g.K)) {
            // With no seam before L, the contour segment itself is mirrored across this one.
            if (Cross(Mirror(P0, P1, Dp), P0, S0, T0, I))
                S = I;
        } else if (g.first) {
            // The previous segment is not offset yet at the start of the walk, so its offset line
            // is built from K and mirrored. RepairFirstStart replaces the result once the real
            // line is known.
            if (Cross(Mirror(P0, P1, prevA), Mirror(P0, P1, prevB), S0, T0, I))
                S = I;
        } else if (alpha <= NearlyStraight) {
            // Pd is the previous offset segment's end. The M1 case at that end put it on this
            // segment's contour line, so it is its own mirror image, and mirroring one more point
            // of the previous line is enough.
            const P M = Mirror(P0, P1, Dp + (Pd - P0));
            if (Cross(Pd, M, S0, T0, I) && Length(I - S0) <= 3.0 * c)
                S = I;
        }
        break;
    case SeamCornerL1:
        if (NonZero(g.K)) {
            if (g.first) {
                if (Cross(P0, P1, prevA, prevB, I))
                    S = I + n * g.H;
            } else if (alpha <= NearlyStraight) {
                // The step rises square from the previous offset end, which the L1 case at C has
                // already placed on this segment's contour line.
                S = Pd + n * g.H;
            }
        }
        break;
    case SeamCornerM2:
    case SeamCornerL2:
        if (NonZero(g.H) && alpha <= NearlyStraight && Cross(P0, Dp, S0, T0, I) && Length(I - S0) <= 3.0 * c)
            S = I;
        break;
    case SeamCornerBS:
        if (BevelCornerPoint(0, g.paramL, g.K, g.H, Dp, P0, P1, I))
            S = I;
        break;
    case SeamCornerLL:
        if (Cross(Dp, P0, S0, T0, I))
            S = I;
        break;
    default: break;
    }

    // Limits how far an end may run out at a sharp corner: three lengths of the next segment,
    // matching the 3.0 * c that the next segment applies at its start.
    const double reach = 3.0 * Length(En - P1);
    switch (g.codeC) {
    case SeamCornerAlong:
    case SeamCornerMirror: {
        if (NonZero(g.G))
            break;
        const P f = g.codeC == SeamCornerAlong ? Ff : Mirror(P1, Fb, Ff);
        if (Cross(f, P1, S, T0, I) && Length(I - T0) <= reach)
            T = I;
        break;
    }
    case SeamCornerM1:
    case SeamCornerL1:
        if ((!NonZero(g.J) || beta <= NearlyStraight) && Cross(En, P1, S, T0, I) && Length(I - T0) <= reach)
            T = I;
        break;
    case SeamCornerM2:
    case SeamCornerL2:
        if (NonZero(g.J) && beta <= NearlyStraight) {
            const P nn = LeftNormal(P1, En);
            const P a = P1 + nn * g.G, b = En + nn * g.G;
            if (Cross(P0, P1, a, b, I) && Length(T0 - I) <= 2.0 * std::fabs(g.G) + reach) {
                if (g.codeC == SeamCornerL2) {
                    T = I + n * g.H;
                } else {
                    P J2;
                    if (Cross(I, Mirror(P0, P1, b), S, T0, J2))
                        T = J2;
                }
            }
        }
        break;
    case SeamCornerBS:
        if (BevelCornerPoint(1, g.paramC, g.J, g.G, P0, P1, En, I))
            T = I;
        break;
    case SeamCornerLL:
        if (Cross(P1, En, S, T0, I))
            T = I;
        break;
    default: break;
    }
    // An offset line running against its segment is no offset at all.
    if (Dot(T - S, P1 - P0) < 0.0) {
        S = S0;
        T = T0;
    }
}

// Joins the offset segments around L; returns the point before R's place.
CContourPoint* JoinSeamCorner(Celement& z, CContourPoint* L, Celement& ref, int refL, PositionCache& cache)
{
    const double tolerance = Design().Tolerance;
    // Around L the contour now reads rp, xp, L, r, x: the previous offset segment, the old corner,
    // then the new offset segment. The join replaces the middle three with one point where it can.
    CContourPoint* xp = z.GetPrevPoint(L);
    CContourPoint* rp = z.GetPrevPoint(xp);
    CContourPoint* r = z.GetNextPoint(L);
    CContourPoint* x = z.GetNextPoint(r);
    r->SetCurve(L->IsCurvePoint());
    r->SetGradePoint(L->IsGradePoint());
    const int code = L->GetCornerCode();
    const bool special = code >= SeamCornerPP && code <= SeamCornerLL;
    const int refN = ref.GetPointCount();

    // Read where the cache keeps them: an entry stays in place while others come and go,
    // and each is changed or removed below only once it is no longer read.
    const SizeXY &lp = cache.Of(*L), &xpp = cache.Of(*xp), &rpp = cache.Of(*rp), &rr = cache.Of(*r),
                 &xx = cache.Of(*x);
    const int base = Design().BaseSizeIndex;
    // L's width was negated when its offset points went in, so a positive w stands for an incoming
    // width below zero. The width must also be shorter than both neighbouring offset segments at
    // the base size.
    const double w = L->GetSeamWidth();
    // A smooth curve point with one width moves onto the offset curve.
    if (w > tolerance && L->IsCurvePoint() && std::fabs(w - xp->GetSeamWidth()) <= 0.001 &&
        std::fabs(w) < Length(xpp.At(0, base) - rpp.At(0, base)) &&
        std::fabs(w) < Length(xx.At(0, base) - rr.At(0, base))) {
        SizeXY moved = lp;
        for (int set = 0; set < SetCount(); ++set)
            for (int i = 0; i < SizesOf(set); ++i) {
                P u(1.0, 0.0);
                if (CContourPath* path = ref.GetSizePath(PathIndex(i, set)))
                    path->PointOnSegmentAtDistance(refL, 0.0, 1, nullptr, &u);
                // The normal to the tangent before offsetting may point either way, so it is
                // turned towards the side where r lies.
                P nl(-u.y, u.x);
                if (Dot(rr.At(set, i) - lp.At(set, i), nl) < 0.0)
                    nl = nl * -1.0;
                moved.At(set, i) = lp.At(set, i) + nl * std::fabs(w);
            }
        cache.Set(*L, moved);
        cache.Remove(z, xp);
        cache.Remove(z, r);
        z.InvalidatePaths();
        // Here L itself survives as the offset point and both neighbours go, whereas an ordinary
        // join keeps xp and removes L.
        return L;
    }

    // Starts from r's own positions, which a size keeps if its lines cannot be joined.
    SizeXY joined = rr;
    bool baseJoined = false;
    for (int set = 0; set < SetCount(); ++set)
        for (int i = 0; i < SizesOf(set); ++i) {
            const P Xp = xpp.At(set, i), R = rr.At(set, i), Rp = rpp.At(set, i), X = xx.At(set, i);
            bool stands = false;
            P I;
            if (Length(Xp - R) >= tolerance) {
                const CContourPoint* ra = ref.GetPointAt((refL - 1 + refN) % refN);
                const CContourPoint* rb = ref.GetPointAt(refL);
                const P a(ra->GetXAtSize(i, nullptr, set == 1), ra->GetYAtSize(i, nullptr, set == 1));
                const P b(rb->GetXAtSize(i, nullptr, set == 1), rb->GetYAtSize(i, nullptr, set == 1));
                // The previous offset line is taken through xp, parallel to the contour segment
                // before the corner, and crossed with the new offset line.
                stands = Cross(Xp, Xp + (b - a), R, X, I);
                // Only where both segments run roughly the same way can the crossing lie far off.
                // It is refused if the lines would double back there, or if it is more than twice
                // as far from L as both ends together: with ends 1 and 1 away, anything beyond 4.
                if (stands && set == 0 && Dot(Rp - Xp, R - X) > 0.0) {
                    const bool folded =
                        std::cos(Dir(Xp, Rp) - Dir(R, X)) < -0.3 && std::cos(Dir(I, Rp) - Dir(I, X)) > 0.7;
                    const P l = lp.At(set, i);
                    if (folded || 2.0 * (Length(Xp - l) + Length(R - l)) < Length(I - l))
                        stands = false;
                }
            } else {
                I = (Xp + R) * 0.5;
                stands = true;
            }
            // An offset segment this short gives no usable direction, so its middle serves as the
            // joint, provided it lies on the previous offset segment within tolerance.
            if (stands && Length(R - X) < tolerance) {
                I = (R + X) * 0.5;
                if (DistancePointSegment(Rp.x, Rp.y, Xp.x, Xp.y, I.x, I.y) > tolerance)
                    stands = false;
            }
            if (stands)
                joined.At(set, i) = I;
            // A point exists for all sizes or for none, so the base size of the first set alone
            // decides whether the two ends merge.
            if (set == 0 && i == base) {
                baseJoined = stands || Length(Xp - R) < tolerance;
                if (!stands && baseJoined)
                    joined.At(set, i) = (Xp + R) * 0.5;
            }
        }
    // Codes from PP to LL shape the corner with two separate ends, so these are kept even where
    // the lines meet.
    const bool join = baseJoined && !special;
    if (!join && !special) {
        xp->SetCurve(0);
        r->SetCurve(0);
    }
    // xp survives and stands at the start of the next segment, so it takes over r's seam values
    // and corner code. If only one of the two was a curve point, the joint becomes a corner.
    if (join) {
        cache.Set(*r, joined);
        cache.Set(*xp, joined);
        if (xp->IsCurvePoint() != r->IsCurvePoint())
            xp->SetCurve(0);
        xp->SetGradePoint(r->IsGradePoint());
        xp->SetSeamWidth(r->GetSeamWidth());
        xp->SetSeamOption(r->GetSeamOption());
        xp->SetHasSecondSeamWidth(r->HasSecondSeamWidth());
        xp->SetSecondSeamWidth(r->GetSecondSeamWidth());
        xp->SetCornerCode(r->GetCornerCode());
    }
    // L leaves the contour here, so a caller must have saved its positions and its successor
    // beforehand.
    cache.Remove(z, L);
    if (join)
        cache.Remove(z, r);
    z.InvalidatePaths();
    return xp;
}

// "M1" at the first point: once the last segment is known, the first offset segment's
// start moves to where the last offset line, mirrored across the first segment's
// contour line, meets the first offset line.
void RepairFirstStart(Celement& z, CContourPoint* w, const Segment& g, const SizeXY& wPositions,
                      const SizeXY& v, const SizeXY& S, const SizeXY& T, PositionCache& cache)
{
    if (g.codeC != SeamCornerM1 || !NonZero(w->GetSeamWidth()) || !NonZero(g.G))
        return;
    // Runs before the last segment's own points are inserted; the point after w is then the start
    // of the first offset segment.
    CContourPoint* start = z.GetNextPoint(w);
    SizeXY moved = cache.Of(*start);
    bool changed = false;
    for (int set = 0; set < SetCount(); ++set)
        for (int i = 0; i < SizesOf(set); ++i) {
            const P& W = wPositions.At(set, i);
            const P& V = v.At(set, i);
            const P& r0 = moved.At(set, i);
            P I;
            // T lies on the mirror axis when the M1 case at C placed it, so only S needs
            // mirroring. The first offset line is taken parallel to W-V through its present start.
            if (Cross(Mirror(W, V, S.At(set, i)), T.At(set, i), r0, r0 + (V - W), I)) {
                moved.At(set, i) = I;
                changed = true;
            }
        }
    if (changed) {
        cache.Set(*start, moved);
        z.InvalidatePaths();
    }
}

// The points of the contour before offsetting, found by position: the first point (in
// the contour's order) closer than 0.001 to a given one. The points lie in a grid of
// cells ten times that size, so that only the cells around a position are searched.
class RefPoints {
public:
    explicit RefPoints(const Celement& ref) : ref(ref)
    {
        for (int i = 0; i < ref.GetPointCount(); ++i) {
            const CContourPoint* q = ref.GetPointAt(i);
            const std::optional<Cell> c = CellOf(q->GetX(), q->GetY());
            if (c)
                cells[*c].push_back(i);
            else
                strays.push_back(i);
        }
    }
    // Returns the lowest matching index, or -1 if none is near. The order in which cells are
    // searched does not matter, since a lower index replaces a higher one.
    int IndexOf(const CContourPoint& p) const
    {
        int found = -1;
        auto test = [&](int i) {
            if ((found < 0 || i < found) && Near(*ref.GetPointAt(i), p))
                found = i;
        };
        const std::optional<Cell> c = CellOf(p.GetX(), p.GetY());
        if (!c) {
            for (int i = 0; i < ref.GetPointCount() && found < 0; ++i)
                test(i);
            return found;
        }
        // Near points can be split by a cell border: x = 0.0099 falls in cell 0 and 0.0101 in cell
        // 1, though they are only 0.0002 apart.
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                if (auto it = cells.find({c->first + dx, c->second + dy}); it != cells.end())
                    for (int i : it->second)
                        test(i);
        for (int i : strays)
            test(i);
        return found;
    }

private:
    using Cell = std::pair<int64_t, int64_t>;
    struct CellHash {
        size_t operator()(const Cell& c) const
        {
            return std::hash<int64_t>()(c.first) ^ (std::hash<int64_t>()(c.second) * 0x9E3779B97F4A7C15ull);
        }
    };
    static constexpr double Reach = 0.001, Size = 0.01;
    static bool Near(const CContourPoint& q, const CContourPoint& p)
    {
        return std::hypot(q.GetX() - p.GetX(), q.GetY() - p.GetY()) < Reach;
    }
    // Points that near lie in the same cell or next to it, whatever the rounding of the
    // cell numbers; positions too far out for a cell number are searched one by one.
    static std::optional<Cell> CellOf(double x, double y)
    {
        const double cx = std::floor(x / Size), cy = std::floor(y / Size);
        // Written as a negated test so that NaN fails it too. The limit also keeps the conversion
        // to int64_t in range.
        if (!(std::fabs(cx) < 1e15 && std::fabs(cy) < 1e15))
            return std::nullopt;
        return Cell{int64_t(cx), int64_t(cy)};
    }
    // Held by reference with indices into it, so the contour must outlive this object and keep its
    // points in order.
    const Celement& ref;
    std::unordered_map<Cell, std::vector<int>, CellHash> cells;
    std::vector<int> strays;
};

}  // namespace

// Finds where a bevel cuts an offset line at corner B: the line of A-B at width b for form 1,
// otherwise that of B-C at width c. The bevel stands square to the bisector at distance a from B.
// With A (0,0), B (1,0), C (1,-1) and a, b, c all 1, form 1 gives about (1.414, 1) and form 0
// about (2, 0.414). Returns 0 if there is no such point.
int BevelCornerPoint(int form, double a, double b, double c, const P& A, const P& B, const P& C, P& out)
{
    const double tolerance = Design().Tolerance;
    // The products reject widths of opposite sign as well as tiny ones, such as a = 0.05 with b =
    // 0.01.
    if (a * b < 0.001 || b * c < 0.001 || Length(B - A) < tolerance || Length(C - B) < tolerance)
        return 0;
    double t1 = Dir(A, B);
    const double t2 = Dir(C, B);
    // Bringing t1 below t2 makes their mean point to the left of the path, the side of a positive
    // offset. In the example above, 0 and 90 degrees give 45.
    if (t1 > t2)
        t1 -= TwoPi;
    const double t = (t1 + t2) / 2.0;
    const P u(std::cos(t), std::sin(t));
    const P q = B + u * a;
    const P along(-u.y, u.x);
    P o1, o2;
    if (form == 1) {
        const P n = LeftNormal(A, B);
        o1 = A + n * b;
        o2 = B + n * b;
    } else {
        const P n = LeftNormal(B, C);
        o1 = B + n * c;
        o2 = C + n * c;
    }
    const P d = o2 - o1;
    const double det = along.x * d.y - along.y * d.x;
    // along has unit length, so this compares the sine of the angle between the lines with 0.001
    // and refuses nearly parallel ones.
    if (std::fabs(det) < 0.001 * Length(d))
        return 0;
    return Cross(q, q + along, o1, o2, out) ? 1 : 0;
}

// Turns z, the copy of piece, into the seam contour in place. piece supplies what is carried over
// afterwards: corner codes, darts, axes, notches and the first point. With fewer than three
// points, z is left prepared but not offset.
void BuildSeamContour(Celement& z, Celement& piece, int notchesDeleted)
{
    PrepareSeamContour(z, piece);
    const double tolerance = Design().Tolerance;
    SubdivideCurveSegments(z, 4.0 * tolerance, nullptr, nullptr, nullptr);
    if (z.GetPointCount() < 3)
        return;
    // Copied after the subdivision, so that points of the walk can be found in it by position. It
    // is declared before refPoints, which refers to it.
    std::unique_ptr<Celement> ref(new Celement(z, 0, nullptr, 0));
    ref->SetClosed(1);
    const RefPoints refPoints(*ref);
    const int base = Design().BaseSizeIndex;
    CContourPath* refBase = ref->GetSizePath(base);

    CContourPoint* w = z.GetFirstPoint();
    // Read now because the walk overwrites w's width, while the last segment still needs the
    // original as its end width and next width.
    const double firstWidth = w->GetSeamWidth();
    PositionCache cache;
    // A copy, since the first step inserts points after w and its neighbour is then no longer the
    // contour's second point.
    const SizeXY second = cache.Of(*z.GetNextPoint(w));  // En of the last segment
    double K = SegmentSeam(*z.GetPrevPoint(w), *w).end;
    SizeXY dp = cache.Of(*z.GetPrevPoint(w));
    bool firstTreated = true;
    bool firstWasW = false;  // the walk's first offset segment starts at w
    // Counted before the walk inserts anything; each step moves on by one original point.
    const int n = z.GetPointCount();
    CContourPoint* L = w;
    double lastJ = 0.0;
    for (int step = 0; step < n; ++step) {
        CContourPoint* C = z.GetNextPoint(L);
        const bool last = C == w;
        const CSegmentSeam seam = SegmentSeam(*L, *C);
        Segment g;
        g.ref = ref.get();
        g.H = L->GetSeamWidth();
        // When the last segment tapers towards w without a second width of its own, it must end at
        // w's original width, not the one the walk has since stored there.
        g.J = last ? (L->GetSeamOption() && !L->HasSecondSeamWidth() ? firstWidth : seam.end) : seam.end;
        g.K = K;
        g.G = last ? firstWidth : C->GetSeamWidth();
        g.taper = L->GetSeamOption() != 0;
        g.codeL = L->GetCornerCode();
        g.codeC = C->GetCornerCode();
        g.paramL = L->GetCornerParam();
        g.paramC = C->GetCornerParam();
        if (!NonZero(g.K) && NonZero(g.H))
            L->SetCurve(0);
        // Copied because a join may remove L and its entry, yet these positions become dp of the
        // next step.
        const SizeXY lPositions = cache.Of(*L);
        CContourPoint* next = C;
        const int refL = refPoints.IndexOf(*L);
        // A segment without width, too short at the base size or starting at a point not found in
        // the copy gets no offset, but its end width and start still pass to the next step.
        const bool offset = (g.H != 0.0 || g.J != 0.0) &&
                            std::hypot(C->GetX() - L->GetX(), C->GetY() - L->GetY()) > tolerance && refL >= 0;
        if (offset) {
            z.SetPickedRange(z.GetPickedRangeStart(), L);
            g.refL = refL;
            g.refC = (refL + 1) % ref->GetPointCount();
            g.first = firstTreated;
            const SizeXY& c = cache.Of(*C);
            const SizeXY& pd = cache.Of(*z.GetPrevPoint(L));
            const SizeXY& en = last ? second : cache.Of(*z.GetNextPoint(C));
            SizeXY S, T;
            S.Resize();
            T.Resize();
            for (int set = 0; set < SetCount(); ++set)
                for (int i = 0; i < SizesOf(set); ++i)
                    OffsetSeamSegment(g, set, i, lPositions.At(set, i), c.At(set, i), dp.At(set, i),
                                      pd.At(set, i), en.At(set, i), S.At(set, i), T.At(set, i));
            if (last && firstWasW)
                RepairFirstStart(z, w, g, c, second, S, T, cache);

            const int taper = L->GetSeamOption();
            const int hasSecond = L->HasSecondSeamWidth();
            const double secondWidth = L->GetSecondSeamWidth();
            // Seam on both sides keeps L's curve and seam values. Where it starts or stops, L
            // becomes a plain corner without width.
            const bool smooth = Same(g.H, g.K) || (NonZero(g.H) && NonZero(g.K));
            if (smooth) {
                // The walk stores widths with their sign reversed, on L as on the two inserted
                // points.
                L->SetSeamWidth(-g.K);
                L->SetSecondSeamWidth(-secondWidth);
            } else {
                L->SetCurve(0);
                L->SetSeamWidth(0.0);
                L->SetSeamOption(0);
                L->SetHasSecondSeamWidth(0);
                L->SetSecondSeamWidth(0.0);
            }
            auto* r = new CContourPoint(S.At(0, base).x, S.At(0, base).y, 0, 0);
            // Insertion gives the order L, r, x, C, so when the walk reaches C, the point before
            // it is this segment's offset end.
            z.InsertAt(L->GetIndex() + 1, r);
            cache.Set(*r, S);
            r->SetGradePoint(L->IsGradePoint());
            r->SetCurve(smooth ? L->IsCurvePoint() : 0);
            r->SetSeamWidth(-g.H);
            r->SetCornerCode(L->GetCornerCode());
            r->SetSeamOption(taper);
            r->SetHasSecondSeamWidth(hasSecond);
            r->SetSecondSeamWidth(-secondWidth);

            auto* x = new CContourPoint(T.At(0, base).x, T.At(0, base).y, 0, 0);
            z.InsertAt(r->GetIndex() + 1, x);
            cache.Set(*x, T);
            const bool keepCurve = (taper && !hasSecond) || (taper && Same(-secondWidth, -g.G)) ||
                                   (!taper && Same(g.H, g.G)) || (NonZero(g.G) && NonZero(g.H));
            x->SetCurve(keepCurve ? C->IsCurvePoint() : 0);
            // For widths of one sign this takes the smaller: H = 2, G = 1 and H = 1, G = 2 both
            // store -1.
            x->SetSeamWidth(((g.H > 0 && g.H > g.G) || (g.H < 0 && g.H < g.G)) ? -g.G : -g.H);
            x->SetCornerCode(C->GetCornerCode());
            x->SetGradePoint(C->IsGradePoint());
            z.InvalidatePaths();
            // The first treated segment has no offset neighbour yet, so its corner has to wait.
            if (!firstTreated && g.K != 0.0)
                JoinSeamCorner(z, L, *ref, refL, cache);
            if (firstTreated)
                firstWasW = L == w;
            firstTreated = false;
        }
        lastJ = g.J;
        K = g.J;
        dp = lPositions;
        if (last)
            break;
        L = next;
    }
    // Closes the corner at the start, now that both offset segments beside it exist. w was z's
    // first point when the copy was made, so its index there is 0.
    if (lastJ != 0.0 && firstWidth != 0.0 && w->GetIndex() >= 0 && z.GetPointCount() > 3)
        JoinSeamCorner(z, w, *ref, 0, cache);
    z.SetPickedRange(z.GetPickedRangeStart(), nullptr);

    // Duplicates left by the joins go without handing their seam values on.
    z.RemoveCollinearPoints(0.0, 1, 1, 1);
    z.RemoveLoops();
    z.RemoveCollinearPoints(0.0, 1, 1, 1);
    if (refBase)
        RemovePointsInsideSeamBand(z, *refBase);
    PropagateSeamCornerCodes(z, piece);
    GradeIntermediatePoints(z, 1);
    CarryDartsAndAxes(z, piece);
    if (notchesDeleted)
        TransferNotchesToSeamPiece(z, piece);
    SetSeamPieceFirstPoint(z, piece);
}
