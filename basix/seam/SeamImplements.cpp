/*
 * Walks the implement lists of a base contour and rebuilds its darts and axes on the seam contour.
 * For one implement, the absolute places of its two ends and of a reference point are gathered per
 * size in Tracks, CarryEnds pushes the ends out along rays to the seam chains, and PutEnd turns
 * them into seam points. The seam stays untouched until both ends have reached it in every size of
 * both sets. An implement refers to its far end by a count of points, so that count is taken after
 * its own insertions and deletions.
 */
#include "basix/seam/SeamImplements.h"

#include <cmath>
#include <vector>

#include "basix/base/Contour.h"
#include "basix/base/GradesArray.h"
#include "basix/base/Implements.h"
#include "basix/base/PlaneGeometry.h"
#include "basix/curves/Chain.h"
#include "basix/curves/Crossings.h"
#include "basix/seam/SegmentPoints.h"

namespace {

// The ray's reach beyond its reference point.
constexpr double kRayLength = 50000.0;

// Set 0 is the main set and set 1 the Par set. The counts come from the seam's first point and are
// used to read base points as well, so both contours have to carry the same sizes.
struct Sizes {
    int n, base, parN, parBase;
    int Count(int bPar) const { return bPar ? parN : n; }
};

// Absolute per-size places of one point of an implement, both sets.
struct Track {
    // Indexed by set first. The places of one set lie contiguous, so data() can be handed straight
    // to a CBaseGradesArray.
    std::vector<double> x[2], y[2];
    explicit Track(const Sizes& s)
    {
        for (int bPar = 0; bPar < 2; ++bPar) {
            x[bPar].assign(static_cast<size_t>(s.Count(bPar)), 0.0);
            y[bPar].assign(static_cast<size_t>(s.Count(bPar)), 0.0);
        }
    }
    void Set(int bPar, int s, double px, double py)
    {
        x[bPar][static_cast<size_t>(s)] = px;
        y[bPar][static_cast<size_t>(s)] = py;
    }
    double X(int bPar, int s) const { return x[bPar][static_cast<size_t>(s)]; }
    double Y(int bPar, int s) const { return y[bPar][static_cast<size_t>(s)]; }
};

// The crossing nearest to R of the seam chain with the ray from R through F.
bool RayCrossing(CBaseChain* seamChain, double Rx, double Ry, double Fx, double Fy, double* x, double* y)
{
    const double dx = Fx - Rx, dy = Fy - Ry, l = std::hypot(dx, dy);
    // Written as !(l > 0) so that a NaN length is turned away too, before it is used as a divisor.
    if (!seamChain || !(l > 0))
        return false;
    // The ray runs from its far end back to R. With R = (0, 0) and F = (3, 4), l is 5 and the far
    // end is (30000, 40000).
    const double px[2] = {Rx + dx * kRayLength / l, Rx}, py[2] = {Ry + dy * kRayLength / l, Ry};
    CBaseChain ray(px, py, 2, 0, nullptr, nullptr);
    CBaseChainLinks* links = seamChain->chains_intersection_list(&ray);
    if (!links)
        return false;
    double best = -1;
    for (CBaseChainLinks* l2 = links; l2; l2 = l2->next_link()) {
        const double d = std::hypot(l2->get_x() - Rx, l2->get_y() - Ry);
        if (best < 0 || d < best) {
            best = d;
            *x = l2->get_x();
            *y = l2->get_y();
        }
    }
    links->remove_list();
    return true;
}

// Both ends carried out to the seam line in every size; false when one does not reach it
// or the ends come closer than 0.001 in some size.
bool CarryEnds(CBaseCont& seam, const Sizes& sizes, const Track& ref, Track& a, Track& b)
{
    double opening = -1;
    for (int bPar = 0; bPar < 2; ++bPar)
        for (int s = 0; s < sizes.Count(bPar); ++s) {
            const double d = std::hypot(a.X(bPar, s) - b.X(bPar, s), a.Y(bPar, s) - b.Y(bPar, s));
            opening = opening < 0 || d < opening ? d : opening;
        }
    // Tested before either end is moved. Having no sizes at all leaves opening at -1 and also ends
    // here.
    if (opening < 0.001)
        return false;
    for (int bPar = 0; bPar < 2; ++bPar)
        for (int s = 0; s < sizes.Count(bPar); ++s) {
            // Par sizes have negative chain indexes: Par 0 is -1, Par 2 is -3.
            CBaseChain* chain = seam.GetChain(bPar ? -1 - s : s);
            for (Track* end : {&a, &b}) {
                double x = 0, y = 0;
                if (!RayCrossing(chain, ref.X(bPar, s), ref.Y(bPar, s), end->X(bPar, s), end->Y(bPar, s), &x,
                                 &y))
                    return false;
                // Overwrites the end in place, so after a false return some sizes are carried and
                // others are not; the callers drop both tracks then.
                end->Set(bPar, s, x, y);
            }
        }
    return true;
}

// A seam point at the carried end: an existing one within the tolerance is reused.
CBasePoint* PutEnd(CBaseCont& seam, const Sizes& sizes, Track& t, int curve)
{
    CBasePoint* p =
        add_point_to_segment(&seam, nullptr, t.X(0, sizes.base), t.Y(0, sizes.base), curve, 1, 0, 1, 0);
    if (!p)
        return nullptr;
    CBaseGradesArray xs(t.x[0].data(), sizes.n), ys(t.y[0].data(), sizes.n);
    CBaseGradesArray xp(t.x[1].data(), sizes.parN), yp(t.y[1].data(), sizes.parN);
    // Applied to a reused point as well, which therefore moves to the carried places in every
    // size.
    p->set_rel_points(xs, ys);
    p->set_rel_pointsPar(xp, yp);
    seam.SetChanged();
    return p;
}

int Forward(const CBaseCont& seam, CBasePoint* from, CBasePoint* to)
{
    const int n = seam.GetSize();
    // Adding n keeps the count from going negative: from index 8 to index 2 among 10 points is 4
    // steps. The same point gives 0.
    return n > 0 ? (to->get_idx() - from->get_idx() + n) % n : 0;
}

void CarryDart(CBaseCont& seam, CBaseCont& base, const Sizes& sizes, CBasePoint* O, CBaseMatper* dart)
{
    if (std::abs(dart->get_dart_cw()) < 1)
        return;
    CBasePoint* E = dart->get_point_dart(&base, O);
    if (!E)
        return;
    Track D(sizes), o(sizes), e(sizes);
    for (int bPar = 0; bPar < 2; ++bPar)
        for (int s = 0; s < sizes.Count(bPar); ++s) {
            // A dart with fewer sizes than the seam repeats its last centre: with 3 of its own,
            // size 4 reads index 2.
            const int own = dart->GetSizesNum(bPar);
            double x = 0, y = 0;
            dart->get_center_point(&x, &y, s < own ? s : own - 1, bPar);
            D.Set(bPar, s, x, y);
            o.Set(bPar, s, O->Get_x(s, bPar), O->Get_y(s, bPar));
            e.Set(bPar, s, E->Get_x(s, bPar), E->Get_y(s, bPar));
        }
    if (!CarryEnds(seam, sizes, D, o, e))
        return;
    CBasePoint* P1 = PutEnd(seam, sizes, o, 0);
    CBasePoint* P2 = P1 ? PutEnd(seam, sizes, e, 0) : nullptr;
    // Both ends landing on one seam point leave no opening to work on.
    if (!P2 || P1 == P2)
        return;
    // The run across the opening, from the first crossing in the seam's order to the other.
    const bool reversed = Forward(seam, P2, P1) < Forward(seam, P1, P2);
    // The shorter way round counts as the opening. With 12 points, P1 at 9 and P2 at 1, P1 to P2
    // takes 4 steps against 8, so the run starts at P1. A tie also starts at P1.
    CBasePoint* from = reversed ? P2 : P1;
    CBasePoint* to = reversed ? P1 : P2;
    std::vector<CBasePoint*> run;
    // The run is gathered first because deleting points during the walk would pull them from under
    // it.
    for (CBasePoint* p = seam.get_next_point(from); p && p != to && p != from; p = seam.get_next_point(p))
        run.push_back(p);
    CBasePoint* peak = nullptr;
    double far = 0;
    for (CBasePoint* p : run) {
        const double d =
            dist_point_line(from->get_x(), from->get_y(), to->get_x(), to->get_y(), p->get_x(), p->get_y());
        // Starting from zero means a point exactly on the chord cannot be the peak; a run of such
        // points is deleted whole and replaced by the middle point below.
        if (d > far) {
            far = d;
            peak = p;
        }
    }
    for (CBasePoint* p : run)
        if (p != peak)
            seam.del_point(p, 0);
    if (!peak) {
        CBasePoint* mid = add_point_to_segment(&seam, from, (from->get_x() + to->get_x()) / 2,
                                               (from->get_y() + to->get_y()) / 2, 0, 1, 0, 1, 0);
        if (mid)
            for (int bPar = 0; bPar < 2; ++bPar) {
                CBasePointPositionData& m = bPar ? mid->GetParData() : mid->GetMainData();
                CBasePointPositionData& a = bPar ? P1->GetParData() : P1->GetMainData();
                CBasePointPositionData& b = bPar ? P2->GetParData() : P2->GetMainData();
                for (int s = 0; s < sizes.Count(bPar) && s < m.SizesNum; ++s) {
                    // The base size has its place from the insertion. The other sizes take the
                    // mean of both ends, so the point stays midway in them too.
                    if (s == (bPar ? sizes.parBase : sizes.base))
                        continue;
                    m.SetDX(s, 0.5 * (a.GetDX(s) + b.GetDX(s)));
                    m.SetDY(s, 0.5 * (a.GetDY(s) + b.GetDY(s)));
                }
            }
        seam.SetChanged();
    }
    const int n = seam.GetSize();
    // The sign gives the direction from P1: reversed, with P1 at 7 and P2 at 4, the span is -3.
    // The size is read again above because the run has lost or gained points.
    const int span =
        reversed ? -((P1->get_idx() - P2->get_idx() + n) % n) : (P2->get_idx() - P1->get_idx() + n) % n;
    CBaseGradesArray dx(D.x[0].data(), sizes.n), dy(D.y[0].data(), sizes.n);
    CBaseGradesArray px(D.x[1].data(), sizes.parN), py(D.y[1].data(), sizes.parN);
    // P1's present list is passed in, so making the new dart the head keeps the implements already
    // hanging there.
    auto* carried =
        new CBaseMatper(dx, dy, px, py, sizes.n, sizes.base, sizes.parN, sizes.parBase, span,
                        dart->drill_mode, dart->drill_dist, dart->dart_val, P1->get_imp(), dart->code);
    carried->set_rel_pointsPar(px, py);
    P1->set_imp(carried);
}

void CarryAxis(CBaseCont& seam, CBaseCont& base, const Sizes& sizes, CBasePoint* O, CBaseAxe* axis)
{
    if (std::abs(axis->get_axe_cw()) < 2)
        return;
    CBasePoint* A = axis->get_axe_end(O, &base);
    if (!A || A == O)
        return;
    Track M(sizes), o(sizes), a(sizes);
    for (int bPar = 0; bPar < 2; ++bPar)
        for (int s = 0; s < sizes.Count(bPar); ++s) {
            o.Set(bPar, s, O->Get_x(s, bPar), O->Get_y(s, bPar));
            a.Set(bPar, s, A->Get_x(s, bPar), A->Get_y(s, bPar));
            // The middle of the axis is the origin of both rays, which therefore leave in opposite
            // directions.
            M.Set(bPar, s, (o.X(bPar, s) + a.X(bPar, s)) * 0.5, (o.Y(bPar, s) + a.Y(bPar, s)) * 0.5);
        }
    if (!CarryEnds(seam, sizes, M, o, a))
        return;
    // Unlike a dart's ends, these pass on the curve flag of the base points they come from.
    CBasePoint* Q1 = PutEnd(seam, sizes, o, O->get_splined());
    CBasePoint* Q2 = Q1 ? PutEnd(seam, sizes, a, A->get_splined()) : nullptr;
    if (!Q2)
        return;
    // Counted forwards from Q1, so it is never negative, unlike a dart's span. The seam points
    // between the ends stay as they are.
    auto* carried = new CBaseAxe(Forward(seam, Q1, Q2), Q1->get_imp(), axis->code);
    carried->axeFlag = axis->axeFlag;
    Q1->set_imp(carried);
}

}  // namespace

void pro_point_imp(CBaseCont& seam, CBaseCont& base)
{
    if (seam.GetSize() == 0 || base.GetSize() == 0)
        return;
    CBasePoint* f = seam[0];
    const Sizes sizes{f->GetSizesNum(), f->GetBaseSize(), f->GetParSizesNum(), f->GetParBaseSize()};
    for (int i = 0; i < base.GetSize(); ++i) {
        CBasePoint* O = base[i];
        // New implements hang on seam points, so this list does not grow while it is walked.
        for (CBaseImpList* e = O->get_imp(); e; e = e->get_next_imp()) {
            // The kind picks the downcast and has to match the object's real type; other kinds are
            // passed over.
            if (e->kind == 2)
                CarryDart(seam, base, sizes, O, static_cast<CBaseMatper*>(e));
            else if (e->kind == 1)
                CarryAxis(seam, base, sizes, O, static_cast<CBaseAxe*>(e));
        }
    }
}
