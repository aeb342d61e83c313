#include "basix/seam/SeamPasses.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "basix/base/Contour.h"
#include "basix/base/PlaneGeometry.h"
#include "basix/seam/SegmentPoints.h"

namespace {

// Corner turns flatter than this take no corner construction.
constexpr double kFlatTurn = 2.748893571891069;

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
    to->set_seam(from->get_seam());
    to->set_seam_type(from->get_seam_type());
    to->set_seam_var(from->get_seam_var());
    to->set_seam_var_nx(from->get_seam_var_nx());
    to->set_seam_nx(from->get_seam_nx());
    to->set_seam_mit(from->get_seam_mit());
}

double Wrap(double a, double limit)
{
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
    double t = -1;
    for (int i = 0; i < cont->GetSize(); ++i) {
        const double w = std::fabs((*cont)[i]->get_seam());
        if (w > kBaseTolerance && (t < 0 || 0.1 * w < t))
            t = 0.1 * w;
    }
    t = t < 0 ? kBaseTolerance : std::min(t, 1.33332);
    for (int i = cont->GetSize() - 1; i >= 0 && cont->GetSize() > 2; --i) {
        if (i >= cont->GetSize())
            continue;
        CBasePoint* p = (*cont)[i];
        CBasePoint* q = cont->get_next_point(p);
        CBasePoint* pp = cont->get_prev_point(p);
        const double d = Dist(p, q);
        if (!(d < t - 0.001) ||
            !(d <= kBaseTolerance || std::fabs(p->get_seam()) >= kBaseTolerance ||
              std::fabs(q->get_seam()) >= kBaseTolerance || std::fabs(pp->get_seam()) >= kBaseTolerance))
            continue;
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
        del_point_from_segment(cont, a1 < a2 ? q : p, 1);
    }
    for (int i = 0; i < cont->GetSize(); ++i) {
        CBasePoint* p = (*cont)[i];
        CBasePoint* pp = cont->get_prev_point(p);
        CBasePoint* q = cont->get_next_point(p);
        const bool curve = p->get_splined() != 0;
        double ang;
        if (curve)
            ang = M_PI / 2;
        else if (Dist(p, pp) < 0.001 || Dist(p, q) < 0.001)
            ang = 0;
        else
            ang = CornerAngle(p, pp, q, M_PI);
        int type = p->get_seam_type();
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
            const double A = (p->get_x() - pp->get_x()) * (p->get_y() + pp->get_y()) +
                             (pp->get_x() - q->get_x()) * (pp->get_y() + q->get_y()) +
                             (q->get_x() - p->get_x()) * (q->get_y() + p->get_y());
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
                for (CBasePoint* r = cont->get_next_point(q); r && r != p; r = cont->get_next_point(r)) {
                    const double dx = r->Get_x(s, bPar) - px, dy = r->Get_y(s, bPar) - py,
                                 d = std::hypot(dx, dy);
                    if (d <= kBaseTolerance)
                        continue;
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
    for (bool removed = true; removed;) {
        removed = false;
        for (int i = 0; i < cont->GetSize() && cont->GetSize() > 3; ++i) {
            CBasePoint* p = (*cont)[i];
            CBasePoint* q = cont->get_next_point(p);
            CBasePoint* r = cont->get_next_point(q);
            if (q == p || r == p)
                break;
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
                    CBasePoint* nearer = std::hypot(Qx - Rx, Qy - Ry) < std::hypot(Qx - Px, Qy - Py) ? r : p;
                    if (q->get_grade())
                        nearer->set_grade(1);
                    if (!q->get_splined())
                        nearer->set_splined(0);
                    if (std::fabs(q->get_seam()) > kBaseTolerance && nearer == p)
                        CopySeam(p, q);
                    del_point_from_segment(cont, q, 1);
                    gone = true;
                    break;
                }
                if (std::hypot(Px - Rx, Py - Ry) >= tolerance)
                    continue;
                if (p->get_splined() && (!p->get_grade() || gradeRemoval)) {
                    if (std::fabs(p->get_seam()) > kBaseTolerance && !seamKeep)
                        CopySeam(cont->get_prev_point(p), p);
                    del_point_from_segment(cont, p, 1);
                    gone = true;
                } else if (!r->get_grade() || gradeRemoval) {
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
    if (j < i)
        j += n;
    double sum = 0.0;
    for (int k = i; k < j; ++k)
        sum += (P(k)->get_y() + P(k + 1)->get_y()) * (P(k + 1)->get_x() - P(k)->get_x());
    return sum + (P(i)->get_x() - P(j)->get_x()) * (P(i)->get_y() + P(j)->get_y());
}

void remove_seam_loops(CBaseCont* cont, int baseOnly)
{
    if (!cont || cont->GetSize() <= 3)
        return;
    for (int i = 0; i < cont->GetSize() - 2; ++i) {
        bool again = true;
        while (again && i < cont->GetSize() - 2) {
            again = false;
            const int n = cont->GetSize();
            const int base = (*cont)[0]->GetBaseSize();
            for (int j = i == 0 ? n - 2 : n - 1; j >= i + 2; --j) {
                double x, y;
                if (!segments_cross_at(cont, i, j, &x, &y, kBaseTolerance, base))
                    continue;
                CBasePoint* pi = (*cont)[i];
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
                CBasePoint* X = add_point_to_segment(cont, pi, x, y, 0, 1, 1, 0, 0);
                if (!X)
                    return;
                if (perSize)
                    for (int s = 0; s < X->GetSizesNum(); ++s)
                        if (s != base)
                            X->set_one_point(s, sizes[static_cast<size_t>(s)].first,
                                             sizes[static_cast<size_t>(s)].second);
                const int m = cont->GetSize();
                const double outer = loop_signed_area(cont, j + 2, i + 1);
                const double inner = loop_signed_area(cont, i + 1, j + 1);
                std::vector<CBasePoint*> gone;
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
                bool grade = false;
                for (CBasePoint* g : gone)
                    grade = grade || g->get_grade();
                const bool curve = gone.front()->get_splined() && gone.back()->get_splined();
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
    if (first->get_splined() && base->get_last_point()->get_splined() && !last->get_splined() &&
        seam->get_prev_point(last)->get_splined() && seam->get_next_point(last)->get_splined())
        last->set_splined(1);
    CBasePoint* best = nullptr;
    double bestDist = 0;
    for (int i = 0; i < seam->GetSize(); ++i) {
        CBasePoint* p = (*seam)[i];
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
