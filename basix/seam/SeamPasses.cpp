/*
 * Independent passes that edit a contour in place: they drop or merge points, cut loops, subdivide
 * curves, choose the starting point and settle the seam width and type of corners. A point's seam
 * attributes describe the segment that leaves it, so each removal has to decide who inherits them,
 * along with the grade and curve flags. Most decisions are taken in the main base size and then
 * hold for the point in all its sizes. Deletions and insertions shift indexes, which is why the
 * loops run backwards, test the size again or gather pointers first.
 */
#include "basix/seam/SeamPasses.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "basix/base/Contour.h"
#include "basix/base/PlaneGeometry.h"
#include "basix/curves/Chain.h"
#include "basix/seam/SeamGrading.h"
#include "basix/seam/SegmentPoints.h"

namespace {

// Corner turns flatter than this take no corner construction.
constexpr double kFlatTurn = 2.748893571891069;
// The most points and added nodes a curve subdivision handles.
constexpr int kMostSplitPoints = 2000;

// One vertex of the polyline that split_curved_segments refines before it touches the contour.
struct SplitNode {
    int start;  // the segment's start index
    double x, y;
    double segmentLength;
    double along;  // from the segment's start
    int curve;
    CBasePoint* point;  // null for an added node
};

// |seam| of a point and, with seam_var, the smaller of that and its end width.
double OutWidth(CBaseCont* cont, CBasePoint* p)
{
    double w = std::fabs(p->get_seam());
    if (p->get_seam_var()) {
        // The end width is the point's own second value when seam_var_nx is set, otherwise the
        // width at which the next point begins. A seam of 10 that ends at 6 gives 6.
        const double end = p->get_seam_var_nx() ? p->get_seam_nx() : cont->get_next_point(p)->get_seam();
        w = std::min(w, std::fabs(end));
    }
    return w;
}

double Dist(CBasePoint* a, CBasePoint* b)
{
    return std::hypot(a->get_x() - b->get_x(), a->get_y() - b->get_y());
}

double Dir(CBasePoint* from, CBasePoint* to)
{
    return std::atan2(to->get_y() - from->get_y(), to->get_x() - from->get_x());
}

void CopySeam(CBasePoint* to, CBasePoint* from)
{
    // These six belong together: the end width means something only with its flags. Grade and
    // curve flags are left to the caller.
    to->set_seam(from->get_seam());
    to->set_seam_type(from->get_seam_type());
    to->set_seam_var(from->get_seam_var());
    to->set_seam_var_nx(from->get_seam_var_nx());
    to->set_seam_nx(from->get_seam_nx());
    to->set_seam_mit(from->get_seam_mit());
}

double Wrap(double a, double limit)
{
    // The limit must be at least pi, or a value could bounce between the loops without end. Three
    // quarters of a turn, 3/2 pi, becomes -pi/2.
    while (a > limit)
        a -= 2 * M_PI;
    while (a < -limit)
        a += 2 * M_PI;
    return a;
}

// The angle at p between the directions to a and to b, as a magnitude.
double CornerAngle(CBasePoint* p, CBasePoint* a, CBasePoint* b, double limit)
{
    return std::fabs(Wrap(Dir(p, b) - Dir(p, a), limit));
}

}  // namespace

void prepare_seam_points(CBaseCont* cont)
{
    if (!cont || cont->GetSize() < 2)
        return;
    // The shortest segment allowed is a tenth of the smallest width in use, at most 1.33332:
    // widths 10 and 7 give 0.7, and 20 alone gives 1.33332. Without any width only the tolerance
    // counts.
    double t = -1;
    for (int i = 0; i < cont->GetSize(); ++i) {
        const double w = std::fabs((*cont)[i]->get_seam());
        if (w > kBaseTolerance && (t < 0 || 0.1 * w < t))
            t = 0.1 * w;
    }
    t = t < 0 ? kBaseTolerance : std::min(t, 1.33332);
    // Runs backwards so that removals leave the indexes still to come in place, and stops at two
    // points.
    for (int i = cont->GetSize() - 1; i >= 0 && cont->GetSize() > 2; --i) {
        if (i >= cont->GetSize())
            continue;
        CBasePoint* p = (*cont)[i];
        CBasePoint* q = cont->get_next_point(p);
        CBasePoint* pp = cont->get_prev_point(p);
        const double d = Dist(p, q);
        // Short segments go only near some allowance: p, q or the point before must have a width,
        // unless the two points practically coincide.
        if (!(d < t - 0.001) ||
            !(d <= kBaseTolerance || std::fabs(p->get_seam()) >= kBaseTolerance ||
              std::fabs(q->get_seam()) >= kBaseTolerance || std::fabs(pp->get_seam()) >= kBaseTolerance))
            continue;
        // One of the two is about to go, and the one that stays must keep what either was: a
        // corner wins over a curve, a grade point over a plain one.
        if (!p->get_splined() || !q->get_splined()) {
            p->set_splined(0);
            q->set_splined(0);
        }
        if (p->get_grade() || q->get_grade()) {
            p->set_grade(1);
            q->set_grade(1);
        }
        const double a1 = CornerAngle(p, pp, q, M_PI + 0.001);
        const double a2 = CornerAngle(q, p, cont->get_next_point(q), M_PI + 0.001);
        // The smaller angle is the sharper corner, and its point stays: a1 < a2 means p is sharper
        // and q is deleted.
        del_point_from_segment(cont, a1 < a2 ? q : p, 1);
    }
    for (int i = 0; i < cont->GetSize(); ++i) {
        CBasePoint* p = (*cont)[i];
        CBasePoint* pp = cont->get_prev_point(p);
        CBasePoint* q = cont->get_next_point(p);
        const bool curve = p->get_splined() != 0;
        double ang;
        // A curve point gets a fixed right angle, and a point with a coincident neighbour gets 0,
        // because no true angle can be measured there. Neither value counts as flat.
        if (curve)
            ang = M_PI / 2;
        else if (Dist(p, pp) < 0.001 || Dist(p, q) < 0.001)
            ang = 0;
        else
            ang = CornerAngle(p, pp, q, M_PI);
        int type = p->get_seam_type();
        // A straight run measures pi here, so a large angle means hardly any corner.
        if ((curve || ang > kFlatTurn) && type >= 104 && type <= 109)
            type = 100;
        if (curve && type >= 103 && type <= 109)
            type = 100;
        const double w = p->get_seam(), wp = pp->get_seam();
        if (std::fabs(w) > 0.001 && std::fabs(wp) > 0.001 && !pp->get_seam_var() &&
            std::fabs(w - wp) > 0.001 && type != 103 && type != 109 && ang > M_PI / 2 &&
            std::min(std::fabs(w), std::fabs(wp)) / std::max(std::fabs(w), std::fabs(wp)) <
                std::cos(ang) + 0.01)
            type = 103;
        if (type == 103 && std::fabs(w) > 0.001) {
            // Twice the signed area of the triangle formed with both neighbours: (0, 0), (0, 10),
            // (10, 10) gives 100, and the opposite turn gives -100.
            const double A = (p->get_x() - pp->get_x()) * (p->get_y() + pp->get_y()) +
                             (pp->get_x() - q->get_x()) * (pp->get_y() + q->get_y()) +
                             (q->get_x() - p->get_x()) * (q->get_y() + p->get_y());
            // Type 103 falls back to 100 when two of the three points coincide, or when the widths
            // are equal and the corner turns to the side that the sign of the width rules out.
            if (Dist(q, p) < 0.001 || Dist(pp, p) < 0.001 || Dist(pp, q) < 0.001 ||
                (std::fabs(w - wp) < kBaseTolerance && ((A >= 0 && w < 0) || (A <= 0 && w > 0))))
                type = 100;
        }
        p->set_seam_type(type);
    }
}

void separate_collapsed_points(CBaseCont* cont)
{
    if (!cont || cont->GetSize() == 0)
        return;
    CBasePoint* p0 = (*cont)[0];
    if (p0->GetSizesNum() < 2 && p0->GetParSizesNum() < 2)
        return;
    for (int bPar = 0; bPar < 2; ++bPar) {
        for (int i = 0; i < cont->GetSize(); ++i) {
            CBasePoint* p = (*cont)[i];
            CBasePoint* q = cont->get_next_point(p);
            // Points that coincide in the base size as well are left together; only sizes that
            // collapse on their own are treated.
            if (q == p || Dist(p, q) < kBaseTolerance)
                continue;
            const int n = bPar ? p->GetParSizesNum() : p->GetSizesNum();
            const int base = bPar ? p->GetParBaseSize() : p->GetBaseSize();
            for (int s = 0; s < n; ++s) {
                if (s == base)
                    continue;
                const double px = p->Get_x(s, bPar), py = p->Get_y(s, bPar);
                if (std::hypot(q->Get_x(s, bPar) - px, q->Get_y(s, bPar) - py) > kBaseTolerance)
                    continue;
                // Looks onward for the first point that lies apart from p in this size, to learn
                // the direction in which q should move. If there is none, q stays where it is.
                for (CBasePoint* r = cont->get_next_point(q); r && r != p; r = cont->get_next_point(r)) {
                    const double dx = r->Get_x(s, bPar) - px, dy = r->Get_y(s, bPar) - py,
                                 d = std::hypot(dx, dy);
                    if (d <= kBaseTolerance)
                        continue;
                    // Halfway towards r, but at least one tolerance away: for d = 10 the factor is
                    // 0.5 and q moves 5. When half of d is less than the tolerance, the tolerance
                    // takes its place.
                    const double f = std::max(d / 2, kBaseTolerance) / d;
                    q->Set_x(s, px + dx * f, bPar);
                    q->Set_y(s, py + dy * f, bPar);
                    break;
                }
            }
        }
    }
    cont->SetChanged();
}

void remove_redundant_points(CBaseCont* cont, double tolerance, int gradeRemoval, int seamKeep, int baseOnly)
{
    if (!cont)
        return;
    if (tolerance < 0.001)
        tolerance = kBaseTolerance;
    const double scale = tolerance * 30.000300003000028;
    // A removal gives the remaining points new neighbours, which may be redundant in turn, so
    // passes repeat until one removes nothing.
    for (bool removed = true; removed;) {
        removed = false;
        for (int i = 0; i < cont->GetSize() && cont->GetSize() > 3; ++i) {
            CBasePoint* p = (*cont)[i];
            CBasePoint* q = cont->get_next_point(p);
            CBasePoint* r = cont->get_next_point(q);
            if (q == p || r == p)
                break;
            // Only main sizes are looked at. Without baseOnly, a single size in which the point is
            // redundant is enough to remove it from all of them.
            const int from = baseOnly ? p->GetBaseSize() : 0;
            const int to = baseOnly ? p->GetBaseSize() + 1 : p->GetSizesNum();
            bool gone = false;
            for (int s = from; s < to && !gone; ++s) {
                const double Px = p->Get_x(s, 0), Py = p->Get_y(s, 0), Qx = q->Get_x(s, 0),
                             Qy = q->Get_y(s, 0);
                const double Rx = r->Get_x(s, 0), Ry = r->Get_y(s, 0);
                const bool between = point_within_segment_xy(Px, Py, Rx, Ry, Qx, Qy, tolerance) ||
                                     point_within_segment_xy(Rx, Ry, Px, Py, Qx, Qy, tolerance);
                const bool redundant = (point_on_line(Px, Py, Rx, Ry, Qx, Qy, scale) && between) ||
                                       std::hypot(Qx - Px, Qy - Py) < tolerance;
                if (redundant && (!q->get_grade() || gradeRemoval)) {
                    // The closer neighbour inherits the grade mark and the corner, so that neither
                    // vanishes with q.
                    CBasePoint* nearer = std::hypot(Qx - Rx, Qy - Ry) < std::hypot(Qx - Px, Qy - Py) ? r : p;
                    if (q->get_grade())
                        nearer->set_grade(1);
                    if (!q->get_splined())
                        nearer->set_splined(0);
                    // q's width belongs to the segment from q to r. Once q is gone that stretch
                    // starts at p, so p takes the width over; when r is the nearer one, p keeps
                    // its own.
                    if (std::fabs(q->get_seam()) > kBaseTolerance && nearer == p)
                        CopySeam(p, q);
                    del_point_from_segment(cont, q, 1);
                    gone = true;
                    break;
                }
                // Here p and r coincide, so the contour runs out to q and straight back.
                if (std::hypot(Px - Rx, Py - Ry) >= tolerance)
                    continue;
                // A curve point p that may go is removed, and the point before it takes over its
                // width unless seamKeep forbids that.
                if (p->get_splined() && (!p->get_grade() || gradeRemoval)) {
                    if (std::fabs(p->get_seam()) > kBaseTolerance && !seamKeep)
                        CopySeam(cont->get_prev_point(p), p);
                    del_point_from_segment(cont, p, 1);
                    gone = true;
                } else if (!r->get_grade() || gradeRemoval) {
                    // With r gone, q starts the segment that used to leave r, so it takes r's
                    // width, and it becomes a corner.
                    q->set_splined(0);
                    if (std::fabs(r->get_seam()) > kBaseTolerance)
                        CopySeam(q, r);
                    del_point_from_segment(cont, r, 1);
                    gone = true;
                }
            }
            removed = removed || gone;
        }
    }
}

int segments_cross_at(CBaseCont* cont, int i, int j, double* x, double* y, double tolerance, int size)
{
    const int n = cont ? cont->GetSize() : 0;
    if (n < 2)
        return 0;
    // Any index is accepted and wrapped: -1 among 6 points is 5.
    CBasePoint* a = (*cont)[((i % n) + n) % n];
    CBasePoint* b = (*cont)[(((i + 1) % n) + n) % n];
    CBasePoint* c = (*cont)[((j % n) + n) % n];
    CBasePoint* d = (*cont)[(((j + 1) % n) + n) % n];
    auto at = [size](CBasePoint* p) {
        return std::pair<double, double>(p->Get_x(size, 0), p->Get_y(size, 0));
    };
    auto [ax, ay] = at(a);
    auto [bx, by] = at(b);
    auto [cx, cy] = at(c);
    auto [dx, dy] = at(d);
    // Neighbours across the contour's end whose far ends nearly meet: the join, not a loop.
    if (d == a && std::hypot(bx - cx, by - cy) < 2 * kBaseTolerance)
        return 0;
    if (b == c && std::hypot(ax - dx, ay - dy) < 2 * kBaseTolerance)
        return 0;
    return segments_intersection(&ax, &ay, &bx, &by, &cx, &cy, &dx, &dy, x, y, tolerance);
}

double loop_signed_area(CBaseCont* cont, int i, int j)
{
    const int n = cont ? cont->GetSize() : 0;
    if (n == 0)
        return 0.0;
    auto P = [&](int k) { return (*cont)[((k % n) + n) % n]; };
    // A stretch that passes the end of the contour is unrolled: from 6 to 1 among 8 points becomes
    // 6 to 9, and P wraps each index back.
    if (j < i)
        j += n;
    double sum = 0.0;
    for (int k = i; k < j; ++k)
        sum += (P(k)->get_y() + P(k + 1)->get_y()) * (P(k + 1)->get_x() - P(k)->get_x());
    // Closes the loop with the chord from j back to i. The result is twice the area: the square
    // (0, 0), (0, 10), (10, 10), (10, 0) gives 200, and the reverse order gives -200.
    return sum + (P(i)->get_x() - P(j)->get_x()) * (P(i)->get_y() + P(j)->get_y());
}

void remove_seam_loops(CBaseCont* cont, int baseOnly)
{
    if (!cont || cont->GetSize() <= 3)
        return;
    for (int i = 0; i < cont->GetSize() - 2; ++i) {
        bool again = true;
        // After a loop is cut, segment i is tested again, since the new shape may cross it
        // elsewhere.
        while (again && i < cont->GetSize() - 2) {
            again = false;
            const int n = cont->GetSize();
            const int base = (*cont)[0]->GetBaseSize();
            // Goes from the farthest segment to the nearest. Neighbours share a point and are
            // skipped: i + 1 for every i, and n - 1 as well when i is 0.
            for (int j = i == 0 ? n - 2 : n - 1; j >= i + 2; --j) {
                double x, y;
                if (!segments_cross_at(cont, i, j, &x, &y, kBaseTolerance, base))
                    continue;
                CBasePoint* pi = (*cont)[i];
                // Sizes whose segments do not cross fall back on the crossing of the base size.
                std::vector<std::pair<double, double>> sizes(static_cast<size_t>(pi->GetSizesNum()), {x, y});
                bool perSize = false;
                if (!baseOnly)
                    for (int s = 0; s < pi->GetSizesNum(); ++s) {
                        double sx, sy;
                        if (s != base && segments_cross_at(cont, i, j, &sx, &sy, kBaseTolerance, s)) {
                            sizes[static_cast<size_t>(s)] = {sx, sy};
                            perSize = true;
                        }
                    }
                // X goes in at index i + 1, so everything after it moves up by one and the crossed
                // segment now runs from j + 1 to j + 2.
                CBasePoint* X = add_point_to_segment(cont, pi, x, y, 0, 1, 1, 0, 0);
                if (!X)
                    return;
                if (perSize)
                    for (int s = 0; s < X->GetSizesNum(); ++s)
                        if (s != base)
                            X->set_one_point(s, sizes[static_cast<size_t>(s)].first,
                                             sizes[static_cast<size_t>(s)].second);
                const int m = cont->GetSize();
                // X splits the contour in two. With i = 2 and j = 6, X is at 3, the inner loop
                // holds points 4 to 7, and the outer one runs from 8 round to 2.
                const double outer = loop_signed_area(cont, j + 2, i + 1);
                const double inner = loop_signed_area(cont, i + 1, j + 1);
                std::vector<CBasePoint*> gone;
                // Signed areas are compared, not magnitudes, so a loop running the opposite way is
                // negative and loses against the main outline even if it is large. A tie keeps the
                // inner one.
                if (outer <= inner) {
                    for (int k = j + 2; k < m; ++k)
                        gone.push_back((*cont)[k]);
                    for (int k = 0; k <= i; ++k)
                        gone.push_back((*cont)[k]);
                } else {
                    for (int k = i + 2; k <= j + 1; ++k)
                        gone.push_back((*cont)[k]);
                }
                if (gone.empty())
                    break;
                // X takes the place of the whole removed stretch: one grade point in it makes X a
                // grade point, but X is a curve point only if both ends of the stretch were.
                bool grade = false;
                for (CBasePoint* g : gone)
                    grade = grade || g->get_grade();
                const bool curve = gone.front()->get_splined() && gone.back()->get_splined();
                // With the inner loop gone, X starts the rest of the crossed segment, whose width
                // was held by the last point removed. In the other case X goes on along segment i.
                if (outer > inner)
                    CopySeam(X, gone.back());
                for (CBasePoint* g : gone)
                    del_point_from_segment(cont, g, 1);
                X->set_grade(grade ? 1 : X->get_grade());
                X->set_splined(curve ? 1 : 0);
                again = true;
                break;
            }
        }
    }
}

void align_seam_start(CBaseCont* seam, CBaseCont* base)
{
    if (!seam || !base || seam->GetSize() == 0 || base->GetSize() == 0)
        return;
    CBasePoint* first = base->get_first_point();
    CBasePoint* last = seam->get_last_point();
    // When the base starts in the middle of a curve, a lone corner at the seam's last point
    // between two curve points is turned into a curve point.
    if (first->get_splined() && base->get_last_point()->get_splined() && !last->get_splined() &&
        seam->get_prev_point(last)->get_splined() && seam->get_next_point(last)->get_splined())
        last->set_splined(1);
    CBasePoint* best = nullptr;
    double bestDist = 0;
    for (int i = 0; i < seam->GetSize(); ++i) {
        CBasePoint* p = (*seam)[i];
        // A base start on a grade point or a corner accepts only a seam point of the same sort. If
        // none qualifies, the seam keeps its present start.
        if (first->get_grade() && !p->get_grade())
            continue;
        if (!first->get_splined() && p->get_splined())
            continue;
        const double d = Dist(p, first);
        if (!best || d < bestDist) {
            best = p;
            bestDist = d;
        }
    }
    if (best && best->get_idx() > 0)
        seam->shift_begin(best);
}

void split_curved_segments(CBaseCont* cont, double step)
{
    if (!cont || cont->GetSize() < 3 || cont->GetSize() > kMostSplitPoints)
        return;
    step = std::max(step, kBaseTolerance);
    // Curve places are read from the chain of the contour as it stands; points are added only in
    // the second half, when the chain is no longer consulted.
    CBaseChain* chain = cont->GetChain((*cont)[0]->GetBaseSize());
    if (!chain)
        return;
    const int n = cont->GetSize();
    std::vector<SplitNode> nodes;
    for (int i = 0; i < n; ++i) {
        CBasePoint* p = (*cont)[i];
        CBasePoint* q = (*cont)[(i + 1) % n];
        nodes.push_back({i, p->get_x(), p->get_y(), Dist(p, q), 0.0, p->get_splined(), p});
    }
    CBasePoint* closing = cont->GetClosed() ? (*cont)[0] : (*cont)[n - 1];
    // An end marker with start index n, so the last segment also has a node to run to.
    nodes.push_back({n, closing->get_x(), closing->get_y(), 0.0, 0.0, closing->get_splined(), closing});
    int added = 0;
    for (size_t k = 0; k + 1 < nodes.size() && added <= kMostSplitPoints;) {
        const SplitNode& a = nodes[k];
        const SplitNode& b = nodes[k + 1];
        // Straight segments, pieces no longer than 8 steps and the end marker need no splitting.
        if (!(a.curve || b.curve) || std::hypot(b.x - a.x, b.y - a.y) <= 8 * step || a.start >= n) {
            ++k;
            continue;
        }
        // The middle of the piece, measured along its segment. On a segment of 80, the piece from
        // 0 to an added node at 40 is split at 20; the piece from 40 to the next original point,
        // at 60.
        const double s = (a.along + (b.start == a.start ? b.along : a.segmentLength)) / 2;
        CBasePointType at;
        chain->find_point_by_ss_wk(a.start, (a.start + 1) % n, s, a.segmentLength, &at, nullptr);
        // The curve lies within step of the chord here, so this piece is fine enough.
        if (dist_point_line(a.x, a.y, b.x, b.y, at.x, at.y) <= step) {
            ++k;
            continue;
        }
        // Copied out of a before the insertion, which may move the vector's storage and leave a
        // and b dangling. k stays put, so the first half is tested next.
        const SplitNode node{a.start, at.x, at.y, a.segmentLength, s, 1, nullptr};
        nodes.insert(nodes.begin() + static_cast<long>(k) + 1, node);
        ++added;
    }
    CBasePoint* current = nullptr;
    for (size_t k = 0; k + 1 < nodes.size(); ++k) {
        const SplitNode& node = nodes[k];
        // Original points are already in the contour and only become the place to insert after.
        if (node.along < step && node.point) {
            current = node.point;
            continue;
        }
        if (!current)
            continue;
        // Fetched before the insertion, after which the next point of current would be the new
        // one.
        CBasePoint* following = cont->get_next_point(current);
        CBasePoint* p = add_point_to_segment(cont, current, node.x, node.y, 1, 0, 1, 0, 0);
        if (!p)
            continue;
        p->set_seam_type(100);
        if (current->get_seam_var()) {
            if (current->get_seam_var_nx()) {
                // Splits a changing width at its mean: a segment going from 10 to 6 becomes 10 to
                // 8 and 8 to 6, so the width stays continuous at the new point.
                const double mean = (current->get_seam() + current->get_seam_nx()) / 2;
                p->set_seam_nx(current->get_seam_nx());
                p->set_seam(mean);
                current->set_seam_nx(mean);
            } else {
                p->set_seam((current->get_seam() + following->get_seam()) / 2);
            }
        }
        // The next node of the same segment goes behind this one, which keeps the order along the
        // curve.
        current = p;
    }
    // The new points were placed in the base size only; this lets their other sizes follow the
    // grade points.
    regrade_seam_points(cont);
}

void remove_points_in_band(CBaseCont* cont, CBaseChain* chain, int baseOnly)
{
    if (!cont || !chain)
        return;
    // Turns the caller's chain into straight pieces, so the distances below are measured to its
    // chords. The chain stays changed after the call.
    for (int i = 0; i < chain->get_vertexs_num(); ++i)
        chain->change_to_spline(i, 0);
    for (int i = cont->GetSize() - 1; i >= 0 && cont->GetSize() > 3; --i) {
        if (i >= cont->GetSize())
            continue;
        CBasePoint* p = (*cont)[i];
        CBasePoint* pp = cont->get_prev_point(p);
        CBasePoint* q = cont->get_next_point(p);
        double in = std::fabs(pp->get_seam());
        // The width with which the previous segment arrives at p. Without seam_var_nx that end
        // width is p's own, which OutWidth already counts.
        if (pp->get_seam_var() && pp->get_seam_var_nx())
            in = std::min(in, std::fabs(pp->get_seam_nx()));
        const double m = std::min(OutWidth(cont, p), in);
        // A point belongs at least one width away from the chain. Anything closer than the smaller
        // adjoining width, less two tolerances, has fallen inside the allowance and goes.
        if (!(chain->dist_point_to_chain(p->get_x(), p->get_y(), nullptr, nullptr, nullptr, 0) <
              m - 2 * kBaseTolerance))
            continue;
        // Removing a corner makes its neighbours corners, so the curve does not sweep across the
        // gap.
        if (!p->get_splined()) {
            pp->set_splined(0);
            q->set_splined(0);
        }
        // The grade mark moves to the closer neighbour, unless one of the two already has it.
        if (p->get_grade() && !pp->get_grade() && !q->get_grade())
            (Dist(p, pp) <= Dist(p, q) ? pp : q)->set_grade(1);
        del_point_from_segment(cont, p, 1);
    }
    auto isType = [](CBasePoint* p, int a, int b) {
        return p->get_seam_type() == a || p->get_seam_type() == b;
    };
    for (int i = 0; i < cont->GetSize(); ++i) {
        CBasePoint* p = (*cont)[i];
        CBasePoint* pp = cont->get_prev_point(p);
        CBasePoint* q = cont->get_next_point(p);
        CBasePoint* qn = cont->get_next_point(q);
        auto turnsBack = [](CBasePoint* a, CBasePoint* b, CBasePoint* c) {
            // The dot product of the two directions: zero or less means a turn of a right angle or
            // more.
            return (c->get_x() - b->get_x()) * (b->get_x() - a->get_x()) +
                       (c->get_y() - b->get_y()) * (b->get_y() - a->get_y()) <=
                   0.001;
        };
        // Looks at four points in a row, with p to q as a short piece between two longer sides.
        // One of its ends is moved to where the sides would meet.
        CBasePoint* moved = nullptr;
        if (isType(pp, 105, 107) && isType(p, 105, 107) && Dist(p, q) <= 2 * OutWidth(cont, p) &&
            turnsBack(p, q, qn))
            moved = q;
        else if (isType(q, 104, 106) && isType(qn, 104, 106) && Dist(p, q) <= 2 * OutWidth(cont, q) &&
                 turnsBack(pp, p, q))
            moved = p;
        if (!moved)
            continue;
        const int n = p->GetSizesNum(), base = p->GetBaseSize();
        std::vector<std::pair<double, double>> at;
        bool all = true;
        for (int s = baseOnly ? base : 0; s < (baseOnly ? base + 1 : n) && all; ++s) {
            const double ax = pp->Get_x(s, 0), ay = pp->Get_y(s, 0), bx = p->Get_x(s, 0), by = p->Get_y(s, 0);
            const double cx = q->Get_x(s, 0), cy = q->Get_y(s, 0), dx = qn->Get_x(s, 0), dy = qn->Get_y(s, 0);
            double x, y;
            all = segments_meet(ax, ay, bx, by, cx, cy, dx, dy, &x, &y) &&
                  (x - bx) * (bx - ax) + (y - by) * (by - ay) >= 0 &&
                  (x - cx) * (cx - dx) + (y - cy) * (cy - dy) >= 0;
            at.push_back({x, y});
        }
        // All sizes are solved before any is written; one without a proper meeting point leaves
        // the corner as it was.
        if (!all)
            continue;
        // Counts through the solved places from 0, also when baseOnly makes s start at the base
        // size.
        int k = 0;
        for (int s = baseOnly ? base : 0; s < (baseOnly ? base + 1 : n); ++s, ++k)
            moved->set_one_point(s, at[static_cast<size_t>(k)].first, at[static_cast<size_t>(k)].second);
        cont->SetChanged();
    }
}

namespace {

// The copy point nearest to q, closer than reach, that carries q's width (and, with
// notType100, whose type is not 100); null when none.
CBasePoint* CarrierOf(CBaseCont* copy, CBasePoint* q, double reach, bool notType100)
{
    CBasePoint* best = nullptr;
    double bestDist = reach;
    for (int i = 0; i < copy->GetSize(); ++i) {
        CBasePoint* c = (*copy)[i];
        // The copy holds its widths with the opposite sign, so a match sums to zero: 10 here
        // against -10 there.
        if (std::fabs(c->get_seam() + q->get_seam()) >= kBaseTolerance ||
            (notType100 && c->get_seam_type() == 100))
            continue;
        const double d = Dist(c, q);
        // Starting at reach and comparing strictly means a carrier exactly at that distance is not
        // taken.
        if (d < bestDist) {
            best = c;
            bestDist = d;
        }
    }
    return best;
}

bool NearlyStraight(CBasePoint* q, CBasePoint* a, CBasePoint* b, bool skipAngle)
{
    // The angle is skipped when a neighbour coincides with the point, since its direction would
    // mean nothing.
    return skipAngle || CornerAngle(q, a, b, M_PI) >= kFlatTurn;
}

}  // namespace

void fix_seam_width_steps(CBaseCont* cont, CBaseCont* copy)
{
    if (!cont || !copy || cont->GetSize() < 3)
        return;
    // First round: a width change at q that comes one short, straight piece after its proper
    // place. Only pieces up to twice the larger width count.
    for (int i = 0; i < cont->GetSize(); ++i) {
        CBasePoint* p = (*cont)[i];
        CBasePoint* q = cont->get_next_point(p);
        CBasePoint* r = cont->get_next_point(q);
        if (std::fabs(p->get_seam()) < kBaseTolerance ||
            std::fabs(q->get_seam() - p->get_seam()) < kBaseTolerance)
            continue;
        const double w = std::max(std::fabs(p->get_seam()), std::fabs(q->get_seam()));
        const bool skip = q->get_splined() && (Dist(p, q) <= 0.001 || Dist(r, q) <= 0.001);
        if (Dist(p, q) > 2 * w || !NearlyStraight(q, p, r, skip))
            continue;
        CBasePoint* c = CarrierOf(copy, q, 3 * w, false);
        // The carrier marks where the change belongs. With c at 4 from q and 5 from p, 5 < 6
        // holds, so p already takes q's width and type.
        if (c && Dist(c, p) < 1.5 * Dist(c, q)) {
            p->set_seam(q->get_seam());
            p->set_seam_type(q->get_seam_type());
        }
    }
    // The mirrored round for changes that come too early. It runs on the widths the first round
    // left, and since it goes forwards, a width handed to q can be handed on to the next point.
    for (int i = 0; i < cont->GetSize(); ++i) {
        CBasePoint* q = (*cont)[i];
        CBasePoint* p = cont->get_prev_point(q);
        CBasePoint* r = cont->get_next_point(q);
        if (std::fabs(q->get_seam()) < kBaseTolerance ||
            std::fabs(p->get_seam() - q->get_seam()) < kBaseTolerance)
            continue;
        const double w = std::max(std::fabs(q->get_seam()), std::fabs(p->get_seam()));
        const bool skip = r->get_splined() && (Dist(q, r) <= 0.001 || Dist(q, p) <= 0.001);
        if (Dist(q, r) > 2 * w || !NearlyStraight(q, r, p, skip))
            continue;
        CBasePoint* c = CarrierOf(copy, q, 3 * w, false);
        if (c && Dist(c, r) < 1.5 * Dist(c, q)) {
            // q now continues the width before it, so the change starts at r, and the corner type
            // moves there with it.
            const int type = q->get_seam_type();
            q->set_seam(p->get_seam());
            r->set_seam_type(type);
        }
    }
    // Last round, after the widths have settled: plain points next to a short piece get back the
    // corner type that the copy has nearby.
    for (int i = 0; i < cont->GetSize(); ++i) {
        CBasePoint* q = (*cont)[i];
        CBasePoint* p = cont->get_prev_point(q);
        CBasePoint* r = cont->get_next_point(q);
        const double w = std::fabs(q->get_seam());
        if (q->get_seam_type() != 100 || w < kBaseTolerance || (Dist(q, p) > 2 * w && Dist(q, r) > 2 * w))
            continue;
        CBasePoint* c = CarrierOf(copy, q, 3 * w, true);
        // The carrier must also lie within three widths of a neighbour of q, not just of q itself.
        if (c && (Dist(c, p) < 3 * w || Dist(c, r) < 3 * w))
            q->set_seam_type(c->get_seam_type());
    }
}
