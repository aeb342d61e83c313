// Rounding contour corners by arcs.

#include "patrona/geomops/RoundCorners.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/PointInsertion.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/GradedArray.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2.0 * std::numbers::pi;

// Direction from o to p in radians, between -pi and pi, as atan2 gives it. Callers that compare
// angles must first bring them into a common turn.
double PolarAngle(const Cpoint_type& o, const Cpoint_type& p) { return std::atan2(p.y - o.y, p.x - o.x); }

// Shifts a by whole turns into [lo, lo + 2 pi).
double IntoTurnFrom(double a, double lo)
{
    // For lo = 0, an angle of -90 degrees becomes 270 and one of 400 degrees becomes 40.
    while (a < lo)
        a += TwoPi;
    while (a >= lo + TwoPi)
        a -= TwoPi;
    return a;
}

// Perimeter at the base size with straight lines between the points. The edge from the last point
// back to the first is counted even for an open contour.
double StraightLength(const Ccont& contour)
{
    double total = 0.0;
    const int n = contour.GetPointCount();
    for (int i = 0; i < n; ++i)
        total += BaseDistance(*contour.GetPointAt(i), *contour.GetPointAt((i + 1) % n));
    return total;
}

double IntoRange(double d, double total)
{
    // A contour whose straight polyline has no length leaves the distance as it is.
    if (!(total > 0.0))
        return d;
    // fmod keeps the sign of its first argument, so negative distances need one more total: with a
    // total of 100, 230 gives 30 and -30 gives 70.
    d = std::fmod(d, total);
    return d < 0.0 ? d + total : d;
}

// The candidates of one internal contour by its selection state.
void CollectFromInternal(CspContour& special, std::vector<CContourPoint*>& points,
                         std::vector<Ccont*>& owners)
{
    Ccont& c = special.Contour();
    const int n = c.GetPointCount();
    const int state = special.GetSelection();
    auto take = [&](int index) {
        CContourPoint* p = c.GetPointAt(index);
        if (!p || p->IsCurvePoint())
            return;
        // The end points of an open contour have a neighbour on one side only and so form no
        // corner.
        if (!c.IsClosed() && (index == 0 || index == n - 1))
            return;
        points.push_back(p);
        owners.push_back(&c);
    };
    // A positive state is the number of one point counted from 1, -2 takes the whole contour, and
    // -1 takes the stored range, whose ends also count from 1.
    if (state > 0)
        take(state - 1);
    else if (state == -2)
        for (int i = 0; i < n; ++i)
            take(i);
    else if (state == -1 && n > 0) {
        const int s = special.GetRangeStart() - 1, e = special.GetRangeEnd() - 1;
        if (s < 0 || s >= n || e < 0 || e >= n)
            return;
        // Equal ends stand for the whole loop.
        for (int k = 0, i = s; k < n; ++k, i = (i + 1) % n) {
            // The walk wraps past the last index: with 6 points, start 4 and end 1, it takes 4, 5,
            // 0 and 1.
            take(i);
            if (i == e && s != e)
                break;
        }
    }
}

// Marked points on the piece take precedence; internal contours are looked at only when there is
// no marked point A. The two vectors stay parallel, with the owner of points[i] in owners[i].
void Collect(Celement& piece, std::vector<CContourPoint*>& points, std::vector<Ccont*>& owners)
{
    CContourPoint* first = piece.GetMarkedPointA();
    CContourPoint* last = piece.GetMarkedPointB();
    if (first) {
        if (!last)
            last = first;
        if (first == last) {
            if (!first->IsCurvePoint()) {
                points.push_back(first);
                owners.push_back(&piece);
            }
            return;
        }
        // Goes once round the whole outline and relies on the selection flag of the points rather
        // than stopping at the second mark.
        CContourPoint* p = first;
        do {
            if (p->IsSelected() && !p->IsCurvePoint()) {
                points.push_back(p);
                owners.push_back(&piece);
            }
            p = piece.GetNextPoint(p);
        } while (p && p != first);
        return;
    }
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (auto* contour = dynamic_cast<CspContour*>(s); contour && contour->GetSelection() != 0)
            CollectFromInternal(*contour, points, owners);
}

// Per size position of a point of the first size set.
Cpoint_type At(const CContourPoint& p, int size) { return PositionAt(p, size); }

}  // namespace

// Finds the circle of radius r touching both legs of the corner a-p-b: tangent points t1 and t2,
// centre o, and m, the arc's point nearest to p. For p (0,0), a (10,0), b (0,10) and r = 2 this
// gives t1 (2,0), t2 (0,2), o (2,2) and m about (0.59, 0.59). Leg lengths are not compared with
// the tangent distance; ArcFitsBetween does that. On 0 the outputs are untouched.
int ComputeFillet(const Cpoint_type& a, const Cpoint_type& p, const Cpoint_type& b, double r, Cpoint_type& m,
                  Cpoint_type& t1, Cpoint_type& t2, Cpoint_type& o)
{
    if (!(r > 0.0))
        return 0;
    const double la = Distance(a, p), lb = Distance(b, p);
    if (!(la > 0.0) || !(lb > 0.0))
        return 0;
    const double ux = (a.x - p.x) / la, uy = (a.y - p.y) / la;
    const double vx = (b.x - p.x) / lb, vy = (b.y - p.y) / lb;
    // Rounding can push the product slightly beyond 1, where acos would give no number.
    const double cosFull = std::clamp(ux * vx + uy * vy, -1.0, 1.0);
    const double half = std::acos(cosFull) / 2.0;
    // Legs in one line: straight on (no corner) or turning back on themselves.
    if (half < 1e-9 || half > Pi / 2.0 - 1e-9)
        return 0;
    // The sum of the two unit vectors points along the bisector. Its length cannot be zero here,
    // since opposite legs were turned away above.
    double wx = ux + vx, wy = uy + vy;
    const double wl = std::hypot(wx, wy);
    wx /= wl;
    wy /= wl;
    const double tangent = r / std::tan(half);
    const double centre = r / std::sin(half);
    t1 = {p.x + ux * tangent, p.y + uy * tangent};
    t2 = {p.x + vx * tangent, p.y + vy * tangent};
    o = {p.x + wx * centre, p.y + wy * centre};
    m = {o.x - wx * r, o.y - wy * r};
    return 1;
}

// Compares directions seen from the centre: going round from a over t1, m and t2 to b must take no
// more than one turn. A leg that ends before its tangent point breaks that order and is refused.
int ArcFitsBetween(const Cpoint_type& o, const Cpoint_type& t1, const Cpoint_type& m, const Cpoint_type& t2,
                   const Cpoint_type& a, const Cpoint_type& b)
{
    double a1 = PolarAngle(o, t1), a2 = PolarAngle(o, t2);
    // Brings the two angles within half a turn of each other, so that the arc is followed the
    // short way round.
    if (a1 - a2 > Pi)
        a2 += TwoPi;
    else if (a1 - a2 < -Pi)
        a1 += TwoPi;
    const double am = PolarAngle(o, m);
    if (a1 >= a2) {
        if (IntoTurnFrom(am, a2) > a1)
            return 0;
        // For the corner (0,0) with r = 2 and centre (2,2), t1 lies at 270 degrees and t2 at 180.
        // A leg end a at (10,0) is seen at about 346 and b at (0,10) at about 104, a sweep of 242,
        // which fits. With a at (1,0) the angle 243 is below 270 and is raised to 603; the sweep
        // of about 499 is refused.
        double e = PolarAngle(o, a);
        while (e < a1)
            e += TwoPi;
        double g = PolarAngle(o, b);
        while (g > a2)
            g -= TwoPi;
        return e - g <= TwoPi ? 1 : 0;
    }
    // The same test mirrored for an arc that runs with increasing angles from t1 to t2.
    if (IntoTurnFrom(am, a1) > a2)
        return 0;
    double e = PolarAngle(o, a);
    while (e > a1)
        e -= TwoPi;
    double g = PolarAngle(o, b);
    while (g < a2)
        g += TwoPi;
    return g - e <= TwoPi ? 1 : 0;
}

// Extends the edges a-a2 and b2-b to their crossing and fits the arc into the corner formed there.
// Both output values may have been written even when the result is 0, so they count only after a
// 1.
int FilletAtLineCrossing(const Cpoint_type& a, const Cpoint_type& a2, const Cpoint_type& b2,
                         const Cpoint_type& b, double r, Cpoint_type& centre, Cpoint_type& crossing)
{
    double x = 0.0, y = 0.0;
    double a1c = 0, b1c = 0, c1c = 0, a2c = 0, b2c = 0, c2c = 0;
    LineCoefficients(&a.x, &a.y, &a2.x, &a2.y, &a1c, &b1c, &c1c);
    LineCoefficients(&b2.x, &b2.y, &b.x, &b.y, &a2c, &b2c, &c2c);
    if (!IntersectLineCoefficients(&a1c, &b1c, &c1c, &a2c, &b2c, &c2c, &x, &y))
        return 0;
    // Going from a towards a2 must not lead away from the crossing. With a (0,0) and a2 (4,0), a
    // crossing at (6,0) gives -24 and passes, while one at (-3,0) gives 12 and is refused.
    if ((a.x - x) * (a2.x - a.x) + (a.y - y) * (a2.y - a.y) > 0.0)
        return 0;
    if ((b.x - x) * (b2.x - b.x) + (b.y - y) * (b2.y - b.y) > 0.0)
        return 0;
    crossing = {x, y};
    Cpoint_type m, t1, t2;
    if (!ComputeFillet(a, crossing, b, r, m, t1, t2, centre))
        return 0;
    return ArcFitsBetween(centre, t1, m, t2, a, b);
}

// With either array null this only counts, so a caller can ask for the size first. The arrays must
// have room for the returned number of entries, as no limit is passed in.
int CollectCornerPoints(Celement* piece, CContourPoint** points, Ccont** contours)
{
    if (!piece)
        return 0;
    std::vector<CContourPoint*> p;
    std::vector<Ccont*> c;
    Collect(*piece, p, c);
    if (points && contours)
        for (size_t i = 0; i < p.size(); ++i) {
            points[i] = p[i];
            contours[i] = c[i];
        }
    return static_cast<int>(p.size());
}

// Answers from the selection without building the lists, stopping at the first point that is not a
// curve point.
int HasCornerCandidate(Celement* piece)
{
    if (!piece)
        return 0;
    CContourPoint* first = piece->GetMarkedPointA();
    CContourPoint* last = piece->GetMarkedPointB();
    if (first) {
        if (!last || last == first)
            return first->IsCurvePoint() ? 0 : 1;
        for (CContourPoint* p = first;; p = piece->GetNextPoint(p)) {
            if (!p->IsCurvePoint())
                return 1;
            // Ends at the second mark, or after a full round if that mark is not met.
            if (p == last || piece->GetNextPoint(p) == first)
                return 0;
        }
    }
    for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        auto* contour = dynamic_cast<CspContour*>(s);
        if (!contour || contour->GetSelection() == 0)
            continue;
        Ccont& c = contour->Contour();
        const int state = contour->GetSelection();
        if (state > 0) {
            const CContourPoint* p = c.GetPointAt(state - 1);
            return p && !p->IsCurvePoint() ? 1 : 0;
        }
        const int n = c.GetPointCount();
        int s0 = 0, e0 = n - 1;
        if (state == -1) {
            s0 = contour->GetRangeStart() - 1;
            e0 = contour->GetRangeEnd() - 1;
        }
        // An empty contour ends here too, because its last index is -1.
        if (s0 < 0 || s0 >= n || e0 < 0 || e0 >= n)
            continue;
        for (int i = s0, guard = 0; guard < n; ++guard, i = (i + 1) % n) {
            if (!c.GetPointAt(i)->IsCurvePoint())
                return 1;
            // A range with equal ends means the whole loop, so the first step must not end the
            // walk; the guard count ends it after n points.
            if (i == e0 && !(state == -1 && s0 == e0 && guard == 0))
                break;
        }
    }
    return 0;
}

// Tests at the base size only. The legs run to the neighbouring points or to the nearest notch if
// one is closer, so that the arc swallows no notch. With loose set, it is enough that a fillet
// exists, whether or not its tangent points lie on the legs.
int CanRoundCorner(Ccont* contour, CContourPoint* point, double radius, int loose, int)
{
    if (!contour || !point || contour->GetPointCount() < 3)
        return 0;
    const Cpoint_type c = BasePosition(*point);
    Cpoint_type a = BasePosition(*contour->GetPrevPoint(point));
    Cpoint_type b = BasePosition(*contour->GetNextPoint(point));
    double dA = Distance(c, a), dB = Distance(c, b);
    const double total = StraightLength(*contour);
    double fwd = 0.0;
    CContourPoint* q = point;
    const int base = Design().BaseSizeIndex;
    do {
        for (Cnotch* notch : q->GetNotches()) {
            const CNotchShape& shape = notch->Shape(false);
            const double o = shape.PointDistance.GetAt(base);
            // The same notch is measured forwards and backwards round the contour: with a total of
            // 100, a notch 5 beyond a point that is 30 ahead lies at 35 forwards and 65 backwards.
            const double f = IntoRange(fwd + o, total);
            const double back = IntoRange(-fwd - o, total);
            if (f < dB) {
                dB = f;
                b = {shape.BaseX.GetAt(base), shape.BaseY.GetAt(base)};
            }
            if (back < dA) {
                dA = back;
                a = {shape.BaseX.GetAt(base), shape.BaseY.GetAt(base)};
            }
        }
        CContourPoint* next = contour->GetNextPoint(q);
        fwd += BaseDistance(*q, *next);
        q = next;
    } while (q && q != point);
    // A notch sitting on the corner itself, or a neighbour at the same place, leaves a leg of no
    // length and rules out rounding.
    if (dA <= 0.0 || dB <= 0.0)
        return 0;
    Cpoint_type m, t1, t2, o;
    if (!ComputeFillet(a, c, b, radius, m, t1, t2, o))
        return 0;
    if (loose)
        return 1;
    return ArcFitsBetween(o, t1, m, t2, a, b);
}

// Turns the corner into an arc of five points in every size. The corner point itself is kept and
// moves to the middle of the arc. Fit is not tested here, so callers that care use CanRoundCorner
// beforehand.
void RoundCorner(Ccont* contour, CContourPoint* point, double radius)
{
    if (!contour || !point)
        return;
    CContourPoint* notchFrom = nullptr;
    CContourPoint* notchTo = nullptr;
    // The notch positions must be recorded while the contour still has its old shape; they are
    // placed again from these values after the arc is in.
    const bool notchRange = FindNotchRange(*contour, point, point, notchFrom, notchTo);
    if (notchRange)
        StoreNotchParameters(*contour, notchFrom, notchTo);
    const int sizes = Design().SizeCount;
    CContourPoint* prev = contour->GetPrevPoint(point);
    PointInsertOptions options;
    options.exactPosition = true;
    options.noRegrade = true;
    const Cpoint_type p0 = BasePosition(*point);
    // All four points start at the corner's position. The order along the contour becomes prev,
    // t1, a1, point, a2, t2, next.
    CContourPoint* t1 = InsertInternalContourPoint(prev, p0.x, p0.y, contour, options);
    CContourPoint* a1 = InsertInternalContourPoint(t1, p0.x, p0.y, contour, options);
    CContourPoint* a2 = InsertInternalContourPoint(point, p0.x, p0.y, contour, options);
    CContourPoint* t2 = InsertInternalContourPoint(a2, p0.x, p0.y, contour, options);
    if (!t1 || !a1 || !a2 || !t2)
        return;
    CContourPoint* next = contour->GetNextPoint(t2);
    struct SizeSpot {
        Cpoint_type p, t1, a1, a2, t2;
    };
    // The spots for all sizes are worked out before any are stored, because storing overwrites the
    // corner positions they are derived from.
    std::vector<SizeSpot> spots(static_cast<size_t>(sizes));
    for (int s = 0; s < sizes; ++s) {
        const Cpoint_type a = At(*prev, s), ps = At(*point, s), b = At(*next, s);
        SizeSpot& spot = spots[static_cast<size_t>(s)];
        Cpoint_type m, tt1, tt2, o;
        if (ComputeFillet(a, ps, b, radius, m, tt1, tt2, o)) {
            double j = AngleBetweenRays(tt2.x, tt2.y, o.x, o.y, tt1.x, tt1.y);
            // A sweep of more than half a turn is replaced by the short way in the other
            // direction: 270 degrees becomes -90.
            if (j > Pi)
                j -= TwoPi;
            const double s0 = DirectionAngleDegrees(o.x, o.y, tt1.x, tt1.y) * 0.017453292519943295;
            spot.p = m;
            spot.t1 = tt1;
            spot.t2 = tt2;
            // The helper points sit at one sixth and five sixths of the sweep, with the corner
            // point at the half. A 90 degree arc has them 15, 45 and 75 degrees from t1.
            spot.a1 = {o.x + radius * std::cos(s0 + j / 6.0), o.y + radius * std::sin(s0 + j / 6.0)};
            spot.a2 = {o.x + radius * std::cos(s0 + 5.0 * j / 6.0),
                       o.y + radius * std::sin(s0 + 5.0 * j / 6.0)};
        } else {
            // A size without a usable corner keeps its shape: three points fall together on the
            // old corner and the helpers go to the middles of the legs, so that the point count
            // stays equal in all sizes.
            spot.p = spot.t1 = spot.t2 = ps;
            spot.a1 = {(a.x + ps.x) / 2.0, (a.y + ps.y) / 2.0};
            spot.a2 = {(ps.x + b.x) / 2.0, (ps.y + b.y) / 2.0};
        }
    }
    auto store = [&](CContourPoint* target, Cpoint_type SizeSpot::*member) {
        CGradedValueArray xs, ys;
        for (int s = 0; s < sizes; ++s) {
            xs[s] = (spots[static_cast<size_t>(s)].*member).x;
            ys[s] = (spots[static_cast<size_t>(s)].*member).y;
        }
        target->SetPositionsPerSize(xs, ys);
    };
    store(point, &SizeSpot::p);
    store(t1, &SizeSpot::t1);
    store(a1, &SizeSpot::a1);
    store(a2, &SizeSpot::a2);
    store(t2, &SizeSpot::t2);
    // The tangent points end the arc as corner points; the three points between them are curve
    // points.
    point->SetCurve(1);
    t1->SetCurve(0);
    t2->SetCurve(0);
    a1->SetCurve(1);
    a2->SetCurve(1);
    a1->SetGradePoint(0);
    a2->SetGradePoint(0);
    contour->InvalidatePaths();
    // The grade flags of the tangent points are off while the notches are placed. Afterwards both
    // get the value t1 had.
    const int gradeFlag = t1->IsGradePoint();
    t1->SetGradePoint(0);
    t2->SetGradePoint(0);
    if (notchRange)
        PlaceNotchesPerSize(*contour, notchFrom, notchTo);
    t1->SetGradePoint(gradeFlag);
    t2->SetGradePoint(gradeFlag);
    UpdateContourNotches(*contour, 0);
    Design().DocumentModified = 1;
}

// For corners whose own legs are too short for the radius: steps outwards to longer edges on both
// sides, moves the corner to where those edges cross, drops the points in between and rounds
// there. Each return of 0 comes before the first change, so the contour is then as it was.
int RoundCornerExtended(Ccont* contour, CContourPoint* point, double radius)
{
    if (!contour || !point || contour->GetPointCount() < 4)
        return 0;
    const double tol = Design().Tolerance;
    CContourPoint* a = contour->GetPrevPoint(point);
    CContourPoint* b = contour->GetNextPoint(point);
    CContourPoint* ai = point;
    CContourPoint* bi = point;
    double lenA = 0.0, lenB = 0.0;
    double dA = BaseDistance(*ai, *a), dB = BaseDistance(*bi, *b);
    // Edges shorter than the tolerance have no dependable direction and are passed over, keeping
    // ai in place. False means that the two sides have met.
    auto skipA = [&]() {
        while (dA < tol) {
            if (a == b)
                return false;
            lenA += dA;
            a = contour->GetPrevPoint(a);
            dA = BaseDistance(*ai, *a);
        }
        return true;
    };
    auto skipB = [&]() {
        while (dB < tol) {
            if (a == b)
                return false;
            lenB += dB;
            b = contour->GetNextPoint(b);
            dB = BaseDistance(*bi, *b);
        }
        return true;
    };
    if (!skipA() || !skipB())
        return 0;
    Cpoint_type centre, crossing;
    for (int guard = 0; guard <= 2 * contour->GetPointCount(); ++guard) {
        // Moves on the side whose next point is nearer to the corner along the contour, so both
        // sides grow evenly; a tie goes to the b side. With edges of 10 on the a side and 6 on the
        // b side, b moves first.
        if (lenB + dB <= lenA + dA) {
            lenB += dB;
            bi = b;
            if (a == b)
                return 0;
            b = contour->GetNextPoint(b);
            dB = BaseDistance(*bi, *b);
        } else {
            lenA += dA;
            ai = a;
            if (a == b)
                return 0;
            a = contour->GetPrevPoint(a);
            dA = BaseDistance(*ai, *a);
        }
        if (!skipA() || !skipB())
            return 0;
        if (FilletAtLineCrossing(BasePosition(*a), BasePosition(*ai), BasePosition(*bi), BasePosition(*b),
                                 radius, centre, crossing))
            break;
        if (guard == 2 * contour->GetPointCount())
            return 0;
    }
    const Cpoint_type ab = BasePosition(*a), bb = BasePosition(*b);
    const double ex = bb.x - ab.x, ey = bb.y - ab.y;
    const double d2 = ex * ex + ey * ey;
    // The chord from a to b is the unit of the coordinates below, which divide by its squared
    // length.
    if (d2 < tol * tol)
        return 0;
    // Expresses the crossing relative to the chord, u along it and v across it, so that it can be
    // carried to other sizes. With a (0,0), b (10,0) and crossing (5,4), u is 0.5 and v is 0.4; in
    // a size where b is (20,0) the corner lands at (10,8).
    const double u = (ex * (crossing.x - ab.x) + ey * (crossing.y - ab.y)) / d2;
    const double v = (ex * (crossing.y - ab.y) - ey * (crossing.x - ab.x)) / d2;
    const int sizes = Design().SizeCount, base = Design().BaseSizeIndex;
    CGradedValueArray xs, ys;
    for (int s = 0; s < sizes; ++s) {
        const Cpoint_type as = At(*a, s), bs = At(*b, s);
        const double fx = bs.x - as.x, fy = bs.y - as.y;
        // The base size takes the crossing itself, free of rounding from the conversion.
        xs[s] = s == base ? crossing.x : as.x + u * fx - v * fy;
        ys[s] = s == base ? crossing.y : as.y + u * fy + v * fx;
    }
    point->SetPositionsPerSize(xs, ys);
    for (CContourPoint* q = contour->GetNextPoint(a); q && q != b;) {
        // The successor is fetched first, because q may be gone after the removal.
        CContourPoint* following = contour->GetNextPoint(q);
        if (q != point)
            contour->RemovePoint(q, 1, 0, 0);
        q = following;
    }
    // By now a and b are the direct neighbours of the corner point, and RoundCorner reads exactly
    // those as the legs.
    RoundCorner(contour, point, radius);
    return 1;
}
