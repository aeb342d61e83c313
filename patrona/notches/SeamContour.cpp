/*
 * Shapes the contour of a cut-line piece in separate steps that work on it in place. They pull
 * apart points that coincide in some size, merge short segments and settle corner codes, split
 * curves, drop points too near a reference path, carry widths and codes between neighbours, and
 * choose the first point. Apart from the pulling apart, decisions rest on base-size positions,
 * with the tolerance taken from the shared design context. The steps that remove points stop at
 * three, and they expect the caller to hold AutoReseamFlags at 0.
 */
#include "patrona/notches/SeamContour.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <unordered_map>
#include <numbers>
#include <utility>
#include <vector>

#include "patrona/grading/GradeBetween.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

constexpr double NearlyStraight = 2.748893571891069;  // 157.5 degrees

double Dir(const CContourPoint& from, const CContourPoint& to)
{
    return std::atan2(to.GetY() - from.GetY(), to.GetX() - from.GetX());
}

CContourPoint* Next(const Ccont& c, const CContourPoint* p) { return c.GetNextPoint(p); }
CContourPoint* Prev(const Ccont& c, const CContourPoint* p) { return c.GetPrevPoint(p); }

// Removes a point without re-seaming: the callers hold AutoReseamFlags at 0.
void Remove(Ccont& contour, CContourPoint* p) { contour.RemovePoint(p, 1, 0, 0); }

// The end width of a point's segment as a signed value.
double EndWidth(const Ccont& c, const CContourPoint& p) { return SegmentSeam(p, *Next(c, &p)).end; }

// The nearest point of the piece whose width cancels the cut-line point's (cut-line
// widths are negated), within a radius; null when none.
const CContourPoint* MatchOf(const Celement& piece, const CContourPoint& p, double radius,
                             bool otherCodesOnly, double& distance)
{
    const double tolerance = Design().Tolerance;
    const CContourPoint* best = nullptr;
    distance = radius;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        const CContourPoint* s = piece.GetPointAt(i);
        // Two ways of matching share this loop: by width, where -1 on the cut line fits 1 on the
        // piece, or by corner code, where widths are not looked at and common corners are passed
        // over. The radius is exclusive.
        if (otherCodesOnly && s->GetCornerCode() == SeamCornerCommon)
            continue;
        if (!otherCodesOnly && std::fabs(s->GetSeamWidth() + p.GetSeamWidth()) >= tolerance)
            continue;
        const double d = BaseDistance(*s, p);
        if (d < distance) {
            distance = d;
            best = s;
        }
    }
    return best;
}

// A corner that counts as nearly straight: a curve point next to a coinciding neighbour,
// or an angle of at least 157.5 degrees between the directions to its neighbours.
bool NearlyStraightAt(const CContourPoint& at, const CContourPoint& a, const CContourPoint& b)
{
    if (at.IsCurvePoint() && (BaseDistance(at, a) <= 0.001 || BaseDistance(at, b) <= 0.001))
        return true;
    // Both directions lead away from the corner, so a straight run measures 180 degrees and a fold
    // back 0. Neighbours at 0 and 170 degrees pass, neighbours at 0 and 90 do not.
    return std::fabs(WrapAngle(Dir(at, a) - Dir(at, b), std::numbers::pi)) >= NearlyStraight;
}

}  // namespace

// Adds or takes off whole turns: 270 degrees with a limit of pi becomes -90. The limit must be at
// least pi, since a smaller one leaves gaps that no whole turn can bridge.
double WrapAngle(double angle, double limit)
{
    const double turn = 2.0 * std::numbers::pi;
    while (angle > limit)
        angle -= turn;
    while (angle < -limit)
        angle += turn;
    return angle;
}

double AngleAtPoint(double px, double py, double nx, double ny, double bx, double by)
{
    return WrapAngle(std::atan2(ny - py, nx - px) - std::atan2(by - py, bx - px), std::numbers::pi);
}

// Pulls apart neighbours that are separate in the base size but fall together in another one.
// Base-size positions are not moved, and a pair that already coincides there is skipped.
void SeparateCoincidentPoints(Celement& piece)
{
    const CDesignContext& d = Design();
    const double tolerance = d.Tolerance;
    const int n = piece.GetPointCount();
    const int sizes = std::max(d.SizeCount, 0);
    const size_t half = static_cast<size_t>(sizes);
    // Every size of the point and of the next one (x, then y), read in one pass each.
    std::vector<double> at(half * 2), next(half * 2);
    for (int i = 0; i < n; ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        CContourPoint* q = Next(piece, p);
        if (q == p || BaseDistance(*p, *q) < tolerance)
            continue;
        p->GetXYAllSizes(sizes, at.data(), at.data() + half);
        q->GetXYAllSizes(sizes, next.data(), next.data() + half);
        for (int j = 0; j < sizes; ++j) {
            if (j == d.BaseSizeIndex)
                continue;
            const size_t k = static_cast<size_t>(j);
            const double px = at[k], py = at[half + k];
            if (std::hypot(next[k] - px, next[half + k] - py) >= tolerance)
                continue;
            // Looks beyond q for the first point that stands clear of p in this size and puts q on
            // the line towards it, half way along: with t 10 away, q lands 5 from p. The step is
            // at least the tolerance, and since dist is larger than that, q never passes t. If no
            // point stands clear, q stays.
            for (CContourPoint* t = Next(piece, q); t != p; t = Next(piece, t)) {
                const double tx = t->GetXAtSize(j), ty = t->GetYAtSize(j);
                const double dist = std::hypot(tx - px, ty - py);
                if (dist > tolerance) {
                    const double s = std::max(dist / 2.0, tolerance);
                    q->SetXYAtSize(j, px + (tx - px) * s / dist, py + (ty - py) * s / dist);
                    // Its other sizes are read again as they now are.
                    q->GetXYAllSizes(sizes, next.data(), next.data() + half);
                    break;
                }
            }
        }
    }
    piece.InvalidatePaths();
}

void PrepareSeamContour(Celement& z, const Celement& piece)
{
    const double tolerance = Design().Tolerance;
    // Short-segment limit: a fifth of the smallest seam, within [Tolerance, 40 Tolerance].
    double q = 0.0;
    bool any = false;
    for (int i = 0; i < z.GetPointCount(); ++i) {
        CContourPoint* p = z.GetPointAt(i);
        const double fifth = std::fabs(p->GetSeamWidth()) / 5.0;
        if (fifth > tolerance && (!any || fifth < q)) {
            q = fifth;
            any = true;
        }
        if (std::fabs(p->GetSeamWidth()) > tolerance && p->GetCornerCode() != SeamCornerCommon &&
            i < piece.GetPointCount() && IsPointInsideDart(piece.GetPointAt(i), piece))
            p->SetCornerCode(SeamCornerCommon);
    }
    // With tolerance 0.01, a smallest seam of 1 gives 0.2, a smallest seam of 5 gives 1 and is cut
    // to 0.4, and no seam gives 0.01. Widths up to five tolerances were not counted above.
    q = std::max(std::min(any ? q : tolerance, 40.0 * tolerance), tolerance);

    for (int i = z.GetPointCount() - 1; i >= 0 && z.GetPointCount() > 3; --i) {
        if (i >= z.GetPointCount())
            continue;
        CContourPoint* s = z.GetPointAt(i);
        s->SetRuleNo1(0);
        s->SetRuleNo2(0);
        CContourPoint* p = Next(z, s);
        CContourPoint* before = Prev(z, s);
        const double m = BaseDistance(*s, *p);
        const bool seamed = std::fabs(s->GetSeamWidth()) >= tolerance ||
                            std::fabs(p->GetSeamWidth()) >= tolerance ||
                            std::fabs(before->GetSeamWidth()) >= tolerance;
        // Below the limit, a segment within tolerance is merged with or without a seam, a longer
        // one just where a seam touches its ends or the point before.
        if (!(m < q - 0.001 && (m <= tolerance || seamed)))
            continue;
        // One of the two points is about to go, so their flags are levelled first: the survivor
        // stays a curve point if both were, and becomes a grade point if either was.
        if (!s->IsCurvePoint() || !p->IsCurvePoint()) {
            s->SetCurve(0);
            p->SetCurve(0);
        }
        if (s->IsGradePoint() || p->IsGradePoint()) {
            s->SetGradePoint(1);
            p->SetGradePoint(1);
        }
        const double limit = std::numbers::pi + 0.001;
        // The flatter corner goes, as it shapes the contour least: with 170 degrees at s and 90 at
        // p, s is removed. Equal angles also remove s.
        const double a = std::fabs(WrapAngle(Dir(*s, *before) - Dir(*s, *p), limit));
        const double b = std::fabs(WrapAngle(Dir(*p, *s) - Dir(*p, *Next(z, p)), limit));
        Remove(z, a >= b ? s : p);
    }

    const int n = z.GetPointCount();
    for (int i = 0; i < n; ++i) {
        CContourPoint* s = z.GetPointAt(i);
        const CContourPoint* nb = Next(z, s);
        const CContourPoint* bf = Prev(z, s);
        double e = std::numbers::pi / 2.0;
        // A coinciding neighbour gives no usable direction, so the angle counts as 0. Other curve
        // points keep 90 degrees, which fails both the nearly straight test and the test for more
        // than 90 below.
        if (BaseDistance(*s, *nb) < 0.001 || BaseDistance(*s, *bf) < 0.001)
            e = 0.0;
        else if (!s->IsCurvePoint())
            e = std::fabs(AngleAtPoint(s->GetX(), s->GetY(), nb->GetX(), nb->GetY(), bf->GetX(), bf->GetY()));
        int code = s->GetCornerCode();
        if ((e > NearlyStraight || s->IsCurvePoint()) && code >= SeamCornerM1 && code <= SeamCornerLL)
            code = SeamCornerCommon;
        if (s->IsCurvePoint() && code >= SeamCornerPP && code <= SeamCornerLL)
            code = SeamCornerCommon;
        const double ws = s->GetSeamWidth(), wb = bf->GetSeamWidth();
        if (std::fabs(ws) > 0.001 && std::fabs(wb) > 0.001 && !bf->GetSeamOption() &&
            std::fabs(ws - wb) > 0.001 && code != SeamCornerPP && code != SeamCornerLL &&
            e > std::numbers::pi / 2.0) {
            const double r = std::fabs(wb) >= std::fabs(ws) ? std::fabs(ws / wb) : std::fabs(wb / ws);
            if (std::cos(e) + 0.01 > r)
                code = SeamCornerPP;
        } else if (code == SeamCornerPP && std::fabs(ws) > 0.001) {
            const bool together = BaseDistance(*s, *nb) < 0.001 && BaseDistance(*s, *bf) < 0.001 &&
                                  BaseDistance(*nb, *bf) < 0.001;
            // Twice the signed area of the triangle of the previous point, s and the next,
            // positive for a clockwise turn where y points up: (0,0), (0,1), (1,1) gives 1. Its
            // sign is set against that of the width to decide whether equal widths fall back to
            // the common code; a zero area fits either sign.
            const double v = (s->GetX() - bf->GetX()) * (s->GetY() + bf->GetY()) +
                             (nb->GetX() - s->GetX()) * (s->GetY() + nb->GetY()) +
                             (bf->GetX() - nb->GetX()) * (bf->GetY() + nb->GetY());
            const bool equalWidths = std::fabs(ws - wb) <= tolerance;
            if (together || (equalWidths && ((v >= 0 && ws < 0) || (v <= 0 && ws > 0))))
                code = SeamCornerCommon;
        }
        s->SetCornerCode(code);
    }
}

// Splits curve spans until their middle lies within the threshold of the chord, and returns the
// number of points added. With two different end points given, the run between them is treated,
// which may pass the end of the list: from index 8 to 2 of 10 points it takes 8, 9, 0, 1, 2.
int SubdivideCurveSegments(Ccont& contour, double threshold, Cspecial_list* internalContour,
                           CContourPoint* from, CContourPoint* to)
{
    const int count = contour.GetPointCount();
    if (count < 3)
        return 0;
    const double m = std::max(threshold, Design().Tolerance);
    const bool range = from && to && from != to;
    int first = 0, last = count - 1;
    if (range) {
        first = from->GetIndex();
        last = to->GetIndex();
    } else if (contour.IsClosed()) {
        last = count - 1;
    }
    CContourPath* path = contour.GetSizePath(Design().BaseSizeIndex);
    if (!path)
        return 0;

    struct Node {
        int start;
        double x, y, length, position;
        bool curve;
        CContourPoint* point;
    };
    std::list<Node> nodes;
    for (int k = first;; k = (k + 1) % count) {
        CContourPoint* p = contour.GetPointAt(k);
        CContourPoint* q = contour.GetPointAt((k + 1) % count);
        nodes.push_back({k, p->GetX(), p->GetY(), BaseDistance(*p, *q), 0.0, p->IsCurvePoint() != 0, p});
        if (k == last)
            break;
    }
    // Halve every curve span until it keeps to its chord; every halving at least halves
    // the span, so this ends for any contour length.
    for (auto v = nodes.begin(); v != nodes.end();) {
        auto w = std::next(v);
        if (w == nodes.end())
            break;
        const double gap = std::hypot(w->x - v->x, w->y - v->y);
        // Spans between two corners are left alone, and so are those no longer than eight
        // thresholds, 0.8 for a threshold of 0.1. A length that is not finite could be halved
        // without end, so it is passed over too.
        if ((!v->curve && !w->curve) || gap <= 8.0 * m || !std::isfinite(gap)) {
            v = w;
            continue;
        }
        // A node made from the same segment ends the span at its own position, the next original
        // point at the segment's length. On a segment of 10 the first middle is 5, the next 2.5,
        // between 0 and 5.
        const double end = w->start == v->start ? w->position : v->length;
        const double mid = (v->position + end) / 2.0;
        const Cpoint_type at = path->PointOnSegmentAtDistance(v->start, mid, 1);
        if (DistancePointLine(v->x, v->y, w->x, w->y, at.x, at.y) > m)
            nodes.insert(w, {v->start, at.x, at.y, v->length, mid, true, nullptr});
        else
            v = w;
    }

    int inserted = 0;
    CContourPoint* current = nullptr;
    // The contour is changed only after the splitting, because the path was addressed by the
    // original segment numbers, which insertions shift. current moves on to each new point, so
    // several points in one segment keep their order.
    for (const Node& node : nodes) {
        if (node.point) {
            current = node.point;
            continue;
        }
        if (!current)
            continue;
        auto* p = new CContourPoint(node.x, node.y, 0, 0);
        p->SetGradePoint(0);
        p->SetCurve(1);
        p->SetSeamWidth(current->GetSeamWidth());
        p->SetCornerCode(SeamCornerCommon);
        // A width that varies along the segment is shared out: from 1 to 3 the mean is 2, so
        // current now runs from 1 to 2 and the new point from 2 to 3. The end width is copied
        // before current's own is overwritten.
        if (current->GetSeamOption() && current->HasSecondSeamWidth()) {
            const double mean = (current->GetSeamWidth() + current->GetSecondSeamWidth()) / 2.0;
            p->SetSecondSeamWidth(current->GetSecondSeamWidth());
            p->SetSeamWidth(mean);
            current->SetSecondSeamWidth(mean);
        }
        contour.InsertAt(current->GetIndex() + 1, p);
        current = p;
        ++inserted;
    }
    if (!inserted)
        return 0;
    // The new points were given just a base-size place. Their other sizes come from grading
    // between the ends of their run, once the old paths are dropped.
    contour.InvalidatePaths();
    if (range) {
        GradeBetweenPoints(contour, from, to);
    } else if (auto* piece = dynamic_cast<Celement*>(&contour); piece && !internalContour) {
        GradeIntermediatePoints(*piece, 0);
    } else {
        // Each run between two grade points follows its ends.
        for (int i = 0; i < contour.GetPointCount(); ++i) {
            CContourPoint* g = contour.GetPointAt(i);
            if (!g->IsGradePoint())
                continue;
            if (CContourPoint* next = contour.NextGradePoint(g))
                GradeBetweenPoints(contour, g, next);
        }
    }
    return inserted;
}

namespace {

// The chords of a closed path in a grid of cells at least `reach` wide, and how far the
// path strays from its chords: a point farther than reach from every chord near it lies
// farther than reach - stray from the path, with no walk over the whole path.
class ChordGrid {
public:
    ChordGrid(CContourPath& path, double reach) : cell(std::max(reach, 1e-6))
    {
        const int n = path.GetCount();
        for (int i = 0; i < n; ++i) {
            const Cpoint_type a = path.GetPoint(i), b = path.GetPoint((i + 1) % n);
            ends.push_back({a, b});
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            const Cpoint_type mid = path.PointOnSegmentAtDistance(i, path.GetSegmentLength(i + 1) / 2.0, 1);
            // The deviation at the middle is doubled as a margin, so 0.3 off the chord counts as
            // 0.6, plus a trace for rounding. The largest value serves the entire path.
            stray =
                std::max(stray, DistancePointSegment(a.x, a.y, b.x, b.y, mid.x, mid.y) * 2.0 + 1e-9 * length);
            for (int cx = Cell(std::min(a.x, b.x)); cx <= Cell(std::max(a.x, b.x)); ++cx)
                for (int cy = Cell(std::min(a.y, b.y)); cy <= Cell(std::max(a.y, b.y)); ++cy)
                    cells[Key(cx, cy)].push_back(i);
        }
    }
    // The smallest chord distance from (x, y), looked for within one cell round it (at
    // least `reach`); a value of at least `reach` when none is that near.
    double NearChordDistance(double x, double y) const
    {
        // The result is capped at the cell width. The nine cells are enough below that, because a
        // place less than one cell away lies in the same cell or in one next to it.
        double best = cell;
        const int cx = Cell(x), cy = Cell(y);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                auto it = cells.find(Key(cx + dx, cy + dy));
                if (it == cells.end())
                    continue;
                for (int i : it->second) {
                    const auto& [a, b] = ends[static_cast<size_t>(i)];
                    best = std::min(best, DistancePointSegment(a.x, a.y, b.x, b.y, x, y));
                }
            }
        return best;
    }
    double Stray() const { return stray; }

private:
    int Cell(double v) const { return static_cast<int>(std::floor(v / cell)); }
    static long long Key(int x, int y)
    {
        // x takes the upper half and y the lower; the cast to unsigned keeps a negative y from
        // spreading its sign bits over x.
        return (static_cast<long long>(x) << 32) ^ static_cast<unsigned>(y);
    }

    double cell;
    double stray = 0.0;
    std::vector<std::pair<Cpoint_type, Cpoint_type>> ends;
    std::unordered_map<long long, std::vector<int>> cells;
};

}  // namespace

// Drops points that lie nearer to the reference path than the seam widths around them allow. The
// grid is a quick filter: a point it cannot rule out goes on to the exact NearestPoint test, which
// decides.
void RemovePointsInsideSeamBand(Celement& z, CContourPath& reference)
{
    const double tolerance = Design().Tolerance;
    double widest = 0.0;
    for (int i = 0; i < z.GetPointCount(); ++i) {
        const CContourPoint* p = z.GetPointAt(i);
        widest = std::max({widest, std::fabs(p->GetSeamWidth()), std::fabs(p->GetSecondSeamWidth())});
    }
    const ChordGrid grid(reference, widest + 1.0);
    for (int i = z.GetPointCount() - 1; i >= 0 && z.GetPointCount() > 3; --i) {
        if (i >= z.GetPointCount())
            continue;
        CContourPoint* p = z.GetPointAt(i);
        CContourPoint* before = Prev(z, p);
        CContourPoint* after = Next(z, p);
        double a = std::fabs(p->GetSeamWidth());
        if (p->GetSeamOption())
            a = std::min(a, EndWidth(z, *p));
        double d = std::fabs(before->GetSeamWidth());
        if (before->GetSeamOption() && before->HasSecondSeamWidth())
            d = std::min(d, std::fabs(before->GetSecondSeamWidth()));
        // The narrower of the two sides counts, less two tolerances of slack: widths 1 and 0.6
        // with tolerance 0.01 give 0.58, so a point 0.5 away goes. A side without a seam makes the
        // limit negative, and the point stays.
        const double limit = std::min(a, d) - 2.0 * tolerance;
        if (limit <= 0.0 || grid.NearChordDistance(p->GetX(), p->GetY()) >= limit + grid.Stray() ||
            reference.NearestPoint(p->GetX(), p->GetY()) >= limit)
            continue;
        if (!p->IsCurvePoint()) {
            before->SetCurve(0);
            after->SetCurve(0);
        }
        // The role of a grade point passes to the nearer neighbour unless one of the two already
        // has it, so the grading keeps a fixed point there.
        if (p->IsGradePoint() && !before->IsGradePoint() && !after->IsGradePoint())
            (BaseDistance(*p, *before) < BaseDistance(*p, *after) ? before : after)->SetGradePoint(1);
        Remove(z, p);
    }
}

// Carries widths and corner codes between close neighbours in three passes: from the next point,
// from the previous one, and from coded corners of the piece to common corners. No points are
// added or removed, so n holds throughout, and later passes see what earlier ones set.
void PropagateSeamCornerCodes(Celement& z, const Celement& piece)
{
    const double tolerance = Design().Tolerance;
    const int n = z.GetPointCount();
    for (int i = 0; i < n; ++i) {
        CContourPoint* p = z.GetPointAt(i);
        CContourPoint* q = Next(z, p);
        CContourPoint* r = Next(z, q);
        const double wp = p->GetSeamWidth(), wq = q->GetSeamWidth();
        if (std::fabs(wp) < tolerance || std::fabs(wq - wp) < tolerance)
            continue;
        const double o = std::max(std::fabs(wp), std::fabs(wq));
        if (2.0 * o < BaseDistance(*p, *q) || !NearlyStraightAt(*q, *r, *p))
            continue;
        double md = 0.0;
        // The piece point that matches q must be nearly as close to p: if it is 1 away from q, p
        // has to lie within 1.5 of it before p takes the width and code of q.
        if (const CContourPoint* s = MatchOf(piece, *q, 3.0 * o, false, md);
            s && BaseDistance(*s, *p) < 1.5 * md) {
            p->SetSeamWidth(wq);
            p->SetCornerCode(q->GetCornerCode());
        }
    }
    // The mirrored case: p takes the width of the point before it, and its corner code moves on to
    // the next point.
    for (int i = 0; i < n; ++i) {
        CContourPoint* p = z.GetPointAt(i);
        CContourPoint* q = Next(z, p);
        CContourPoint* r = Prev(z, p);
        const double wp = p->GetSeamWidth(), wr = r->GetSeamWidth();
        if (std::fabs(wp) < tolerance || std::fabs(wr - wp) < tolerance)
            continue;
        const double o = std::max(std::fabs(wp), std::fabs(wr));
        if (2.0 * o < BaseDistance(*p, *q) || !NearlyStraightAt(*p, *q, *r))
            continue;
        double md = 0.0;
        if (const CContourPoint* s = MatchOf(piece, *p, 3.0 * o, false, md);
            s && BaseDistance(*s, *q) < 1.5 * md) {
            p->SetSeamWidth(wr);
            q->SetCornerCode(p->GetCornerCode());
        }
    }
    for (int i = 0; i < n; ++i) {
        CContourPoint* p = z.GetPointAt(i);
        const double h = std::fabs(p->GetSeamWidth());
        if (h < tolerance || p->GetCornerCode() != SeamCornerCommon)
            continue;
        const CContourPoint* before = Prev(z, p);
        const CContourPoint* after = Next(z, p);
        // A common corner stays as it is when both its segments are longer than twice its width.
        // Otherwise it may take the code of the nearest coded piece point within three widths,
        // provided one of its neighbours is within that range too.
        if (2.0 * h < BaseDistance(*p, *after) && 2.0 * h < BaseDistance(*p, *before))
            continue;
        double md = 0.0;
        if (const CContourPoint* s = MatchOf(piece, *p, 3.0 * h, true, md))
            if (3.0 * h > BaseDistance(*s, *before) || 3.0 * h > BaseDistance(*s, *after))
                p->SetCornerCode(s->GetCornerCode());
    }
}

// Starts the cut line at the point nearest to the piece's first point, among those that suit it: a
// grade point if the piece starts on one, a corner if it starts on a corner. When none qualifies,
// the first point stays.
void SetSeamPieceFirstPoint(Celement& z, const Celement& piece)
{
    if (z.GetPointCount() == 0 || piece.GetPointCount() == 0)
        return;
    const CContourPoint* first = piece.GetFirstPoint();
    CContourPoint* last = z.GetLastPoint();
    if (first->IsCurvePoint() && piece.GetLastPoint()->IsCurvePoint() && !last->IsCurvePoint() &&
        Prev(z, last)->IsCurvePoint() && Next(z, last)->IsCurvePoint())
        last->SetCurve(1);
    CContourPoint* best = nullptr;
    double bestDistance = 0.0;
    for (int i = 0; i < z.GetPointCount(); ++i) {
        CContourPoint* p = z.GetPointAt(i);
        if (first->IsGradePoint() && !p->IsGradePoint())
            continue;
        if (!first->IsCurvePoint() && p->IsCurvePoint())
            continue;
        const double d = BaseDistance(*p, *first);
        if (!best || d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    if (best && best != z.GetFirstPoint())
        SetContourFirstPoint(z, best);
}
