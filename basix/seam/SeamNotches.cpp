/*
 * Carries notches from a base contour to its seam in two phases, and holds the routines that place
 * single notches. Collect first turns each base notch into a record with its outer end in every
 * size; Place then adds a seam notch for it and works out a line position per size. A line
 * position is a distance from the point that holds the notch, measured along straight chords, and
 * the coordinates are derived from it. That is why init_all_notches_con runs last: until then the
 * sizes other than the main base size hold provisional coordinates.
 */
#include "basix/seam/SeamNotches.h"

#include <cmath>
#include <vector>

#include "basix/base/Contour.h"
#include "basix/base/Notch.h"
#include "basix/base/PlaneGeometry.h"
#include "basix/curves/Chain.h"
#include "basix/curves/Crossings.h"

namespace {

// Pi / 180: notch angles are kept in degrees, while tan and atan2 work in radians.
constexpr double kDegree = 0.017453292519943295;

// The chain index of size s of one set.
int ChainSize(int s, int bPar) { return bPar ? -1 - s : s; }

// The straight distance to the next point, also where the segment is a curve. Line positions are
// walked in the same measure, so the two can be added and subtracted.
double Chord(CBaseCont& cont, CBasePoint* p, int size, int bPar)
{
    const CBasePoint* q = cont.get_next_point(p);
    return std::hypot(q->Get_x(size, bPar) - p->Get_x(size, bPar),
                      q->Get_y(size, bPar) - p->Get_y(size, bPar));
}

// Serves as a guard for loops that step along by chords: with all chords near zero they would make
// no progress and not end.
double Perimeter(CBaseCont& cont, int size, int bPar)
{
    double total = 0;
    for (int i = 0; i < cont.GetSize(); ++i)
        total += Chord(cont, cont[i], size, bPar);
    return total;
}

// The crossing of chain with the line through a and b nearest to e; e itself without one.
CBasePointType NearestCrossing(CBaseChain* chain, CBasePointType a, CBasePointType b, CBasePointType e)
{
    // Two points this close give no direction for a line.
    if (!chain || std::hypot(b.x - a.x, b.y - a.y) < 1e-12)
        return e;
    CBaseChainLinks* links = chain->build_all_chain_line_intersections(a.x, a.y, b.x, b.y);
    CBasePointType best = e;
    double bestDist = -1;
    for (CBaseChainLinks* l = links; l; l = l->next_link()) {
        const double d = std::hypot(l->get_x() - e.x, l->get_y() - e.y);
        // The negative start value lets the first crossing in whatever its distance.
        if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = CBasePointType(l->get_x(), l->get_y());
        }
    }
    if (links)
        links->remove_list();
    return best;
}

// Lives from Collect to Place. It does not own the notch, so the base contour must keep it alive
// and unchanged in between.
struct SeamNotchRecord {
    CBaseNotch* notch;  // the base notch, read for its attributes and grades
    // Set when a fixed notch sits on a grade point; Place then measures from grade points instead
    // of crossing the seam line.
    int atGradePoint;
    // [set][size]: E, the notch point, and the distance from the start of the base
    // segment that holds the notch.
    std::vector<double> ex[2], ey[2], px[2], py[2], pos[2];
    int count[2], base[2];
};

// pos of every size of one set walked onto the base segment that holds it in the base size.
void WalkPositions(CBaseCont& base, CBasePoint* p, SeamNotchRecord& r, int bPar)
{
    const int b = r.base[bPar], n = r.count[bPar];
    std::vector<double>& pos = r.pos[bPar];
    // An infinite position or a contour shrunk to a point would keep the loops below running for
    // ever.
    if (!std::isfinite(pos[static_cast<size_t>(b)]) || Perimeter(base, b, bPar) < 0.001)
        return;
    CBasePoint* cur = p;
    // The base size alone decides when to step, but each size gives up its own chord. With a base
    // position of 130 on a chord of 100, and another size at 137 on 104, they become 30 and 33.
    // Another size may thus still lie outside its segment afterwards.
    while (pos[static_cast<size_t>(b)] > Chord(base, cur, b, bPar)) {
        for (int s = 0; s < n; ++s)
            pos[static_cast<size_t>(s)] -= Chord(base, cur, s, bPar);
        cur = base.get_next_point(cur);
    }
    // The same walk backwards: -20 before a previous chord of 100 becomes 80.
    while (pos[static_cast<size_t>(b)] < 0) {
        cur = base.get_prev_point(cur);
        for (int s = 0; s < n; ++s)
            pos[static_cast<size_t>(s)] += Chord(base, cur, s, bPar);
    }
}

bool Collect(CBaseCont& base, CBasePoint* P, CBaseNotch* N, int notchMode, SeamNotchRecord& r)
{
    const CBasePoint* first = base[0];
    r.notch = N;
    r.count[0] = first->GetSizesNum();
    r.base[0] = first->GetBaseSize();
    r.count[1] = first->GetParSizesNum();
    r.base[1] = first->GetParBaseSize();
    CBaseNotchData& main = N->GetCurrNotchData();
    const int b = r.base[0];
    const double x1 = main.N_x1[b], y1 = main.N_y1[b];
    CBasePoint* S = base.find_segment(x1, y1, nullptr, base.GetChain(b), 1);
    if (!S)
        return false;
    auto near = [&](CBasePoint* q) { return std::hypot(q->get_x() - x1, q->get_y() - y1) < kBaseTolerance; };
    // A notch on the grade point that starts S is treated as the end of the segment before it, so
    // the width L below is that of the earlier segment.
    if (near(S) && S->get_grade())
        S = base.get_prev_point(S);
    CBasePoint* T = base.get_next_point(S);
    r.atGradePoint = N->fixed && ((near(S) && S->get_grade()) || (near(T) && T->get_grade()));
    // Within half a degree of a right angle the tangent formula below would shoot off towards
    // infinity, so these notches take a branch of their own.
    const bool along = std::fabs(N->angle - 90) < 0.5 || std::fabs(N->angle + 90) < 0.5;
    const double L = S->get_seam();
    for (int bPar = 0; bPar < 2; ++bPar) {
        CBaseNotchData& d = bPar ? N->GetPar() : main;
        const int n = r.count[bPar];
        for (auto* v : {&r.ex[bPar], &r.ey[bPar], &r.px[bPar], &r.py[bPar], &r.pos[bPar]})
            v->assign(static_cast<size_t>(n), 0.0);
        for (int s = 0; s < n; ++s)
            r.pos[bPar][static_cast<size_t>(s)] = d.NLinePos[s];
        WalkPositions(base, P, r, bPar);
        for (int s = 0; s < n; ++s) {
            CBaseChain* chain = base.GetChain(ChainSize(s, bPar));
            // Measured from P, the notch's holder, and so read from the notch itself; the walked
            // copy in the record may start at another point.
            double ls = d.NLinePos[s];
            if (std::fabs(ls) < kBaseTolerance)
                ls = 0;
            // Stays in use as the direction when the size has no chain.
            CBasePointType t(1, 0);
            if (chain) {
                const double along_ = chain->segment_part_len(P->get_idx(), ls, nullptr);
                chain->find_point_by_dist(P->get_idx(), along_, nullptr, nullptr, &t, notchMode);
            }
            // The normal is the tangent turned by a quarter: t = (1, 0) gives n = (0, 1). The sign
            // of L picks the side of the line.
            const double nx = -t.y, ny = t.x, x = d.N_x1[s], y = d.N_y1[s];
            double ex, ey;
            if (r.atGradePoint) {
                ex = x + L * nx;
                ey = y + L * ny;
            } else if (along) {
                // With L = 10 and t = (1, 0), an angle of 90 puts E at (x - 10, y) and -90 at (x +
                // 10, y).
                const double f = N->angle > 0 ? -L : L;
                ex = x + f * t.x;
                ey = y + f * t.y;
            } else {
                // The shift along the line grows with the slant: L = 10, an angle of 45 and t =
                // (1, 0) give k = 10 and E = (x - 10, y + 10). This assumes a straight seam line
                // at distance L; the true crossing is looked for later, starting from E.
                const double k = L * std::tan(N->angle * kDegree);
                ex = x + L * nx - k * t.x;
                ey = y + L * ny - k * t.y;
            }
            const auto i = static_cast<size_t>(s);
            r.ex[bPar][i] = ex;
            r.ey[bPar][i] = ey;
            r.px[bPar][i] = x;
            r.py[bPar][i] = y;
        }
    }
    return true;
}

// The seam grade point nearest to (x, y) in base positions.
CBasePoint* NearestGradePoint(CBaseCont& seam, double x, double y)
{
    CBasePoint* best = nullptr;
    double bestDist = 0;
    for (int i = 0; i < seam.GetSize(); ++i) {
        CBasePoint* q = seam[i];
        const double d = std::hypot(q->get_x() - x, q->get_y() - y);
        // A seam without grade points yields null, which makes Place give up on the notch.
        if (q->get_grade() && (!best || d < bestDist)) {
            best = q;
            bestDist = d;
        }
    }
    return best;
}

// The line position along the seam chain of one size from S' to the target the notch line
// meets there.
double SeamLinePosition(CBaseCont& seam, CBasePoint* start, const SeamNotchRecord& r, int s, int bPar)
{
    CBaseChain* chain = seam.GetChain(ChainSize(s, bPar));
    const auto i = static_cast<size_t>(s);
    const CBasePointType e(r.ex[bPar][i], r.ey[bPar][i]);
    if (!chain)
        return 0;
    const CBasePointType target = NearestCrossing(chain, e, CBasePointType(r.px[bPar][i], r.py[bPar][i]), e);
    int segment = 0;
    chain->dist_point_to_chain(target.x, target.y, &segment, nullptr, nullptr, 1);
    const int n = seam.GetSize();
    // Brings any index into range, negative ones included: -1 among 8 points becomes 7.
    CBasePoint* seg = seam[((segment % n) + n) % n];
    // Segments that have collapsed in this size give no usable direction or foot point, so the
    // next real one is used. The count k stops the search if all have collapsed.
    auto skipShort = [&]() {
        for (int k = 0; k < n && Chord(seam, seg, s, bPar) < 0.001; ++k)
            seg = seam.get_next_point(seg);
    };
    skipShort();
    const CBasePoint* end = seam.get_next_point(seg);
    // A target on the end of a segment is counted as the start of the next one.
    if (std::hypot(end->Get_x(s, bPar) - target.x, end->Get_y(s, bPar) - target.y) < kBaseTolerance) {
        seg = seam.get_next_point(seg);
        skipShort();
    }
    // Chords of the whole segments passed, plus the straight distance into the last one: 40 and 25
    // passed and 7 into the third give 72.
    double total = 0;
    for (CBasePoint* q = start; q != seg; q = seam.get_next_point(q)) {
        total += Chord(seam, q, s, bPar);
        // Ends the walk after one full round.
        if (seam.get_next_point(q) == start)
            break;
    }
    const CBasePointType foot =
        chain->find_origine_of_nearest_spline_by_point(seg->get_idx(), target.x, target.y, nullptr);
    return total + std::hypot(foot.x - seg->Get_x(s, bPar), foot.y - seg->Get_y(s, bPar));
}

bool Place(CBaseCont& seam, const SeamNotchRecord& r)
{
    const CBaseNotch* N = r.notch;
    const int b = r.base[0];
    const auto bi = static_cast<size_t>(b);
    const double posB = r.pos[0][bi];
    CBasePoint* start = nullptr;
    CBaseNotch* placed = nullptr;
    std::vector<double> gradeDist[2];
    if (!r.atGradePoint) {
        const CBaseNotchData& d = const_cast<CBaseNotch*>(N)->GetCurrNotchData();
        const CBasePointType tip(d.N_x2[b], d.N_y2[b]), at(d.N_x1[b], d.N_y1[b]);
        CBaseChain* chain = seam.GetChain(b);
        // The notch's own line in the base size, from tip to foot, is crossed with the seam; E
        // picks among several crossings and stands in when there is none.
        const CBasePointType target =
            NearestCrossing(chain, tip, at, CBasePointType(r.ex[0][bi], r.ey[0][bi]));
        start = seam.find_segment(target.x, target.y, nullptr, chain, posB < 0.066666 ? 1 : 0);
        if (!start)
            return false;
        placed = add_notch_to_segment(start, target.x, target.y, seam, N->length, N->width, N->notchMode);
        if (!placed)
            return false;
        const CBaseNotchData& q = placed->GetCurrNotchData();
        const double baseDir = std::atan2(tip.y - at.y, tip.x - at.x);
        const double newDir = std::atan2(q.N_y2[b] - q.N_y1[b], q.N_x2[b] - q.N_x1[b]);
        // Turns the new notch by the difference between the two drawn directions, so that it
        // points the way the base notch does. A base direction of 90 degrees, a new one of 80 and
        // a present angle of 0 give 10.
        placed->angle = seam_notch_angle((baseDir - newDir + placed->angle * kDegree) / kDegree);
    } else {
        CBasePoint* G = NearestGradePoint(seam, r.ex[0][bi], r.ey[0][bi]);
        if (!G)
            return false;
        start = G;
        // At the very start of its base segment the notch is measured from the previous grade
        // point, so its distance is the whole stretch up to G. Otherwise it hangs on G itself at
        // distance 0.
        if (posB < kBaseTolerance)
            start = seam.get_prev_grade(G) ? seam.get_prev_grade(G) : G;
        for (int bPar = 0; bPar < 2; ++bPar) {
            gradeDist[bPar].assign(static_cast<size_t>(r.count[bPar]), 0.0);
            if (start != G)
                for (CBasePoint* q = start; q != G; q = seam.get_next_point(q))
                    for (int s = 0; s < r.count[bPar]; ++s)
                        gradeDist[bPar][static_cast<size_t>(s)] += Chord(seam, q, s, bPar);
        }
        // The point given here is pulled onto the segment of start; the distances in gradeDist
        // replace the resulting position further down.
        placed =
            add_notch_to_segment(start, r.ex[0][bi], r.ey[0][bi], seam, N->length, N->width, N->notchMode);
        if (!placed)
            return false;
        placed->angle = N->angle;
    }
    placed->type = N->type;
    placed->fixed = N->fixed;
    placed->code = N->code;
    placed->width = N->width;
    placed->length = N->length;
    placed->tag = N->tag;
    const CBasePoint* after = seam.get_next_point(start);
    const CBasePoint* before = seam.get_prev_point(start);
    // With no allowance on the three points around the notch the base positions hold for the seam
    // too, provided the base position also fits on the segment.
    const bool keep = std::fabs(start->get_seam()) < 0.001 && std::fabs(after->get_seam()) < 0.001 &&
                      std::fabs(before->get_seam()) < 0.001 && posB >= 0 && posB <= Chord(seam, start, b, 0);
    for (int bPar = 0; bPar < 2; ++bPar) {
        CBaseNotchData& src = const_cast<CBaseNotch*>(N)->GetPar();
        CBaseNotchData& from = bPar ? src : const_cast<CBaseNotch*>(N)->GetCurrNotchData();
        CBaseNotchData& to = bPar ? placed->GetPar() : placed->GetCurrNotchData();
        const int n = start->GetSizesNum(bPar), rb = r.base[bPar], rn = r.count[bPar];
        for (int i = 0; i < n; ++i) {
            // Sizes that the base lacks take the grade of its base size.
            const int ri = i < rn ? i : rb;
            to.Grade[i] = from.Grade[ri];
            if (r.atGradePoint)
                to.NLinePos[i] = i < rn ? gradeDist[bPar][static_cast<size_t>(i)] : 0;
            else if (keep)
                to.NLinePos[i] = r.pos[bPar][static_cast<size_t>(ri)];
            else if (!(bPar == 0 && i == rb) && i < rn)
                to.NLinePos[i] = SeamLinePosition(seam, start, r, i, bPar);
        }
    }
    return true;
}

}  // namespace

double seam_notch_angle(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    // Rounded before wrapping, so 190.26 becomes 190.3 and then -169.7, and -180 becomes 180.
    double a = std::round(degrees * 10) / 10;
    a = std::fmod(a, 360.0);
    if (a <= -180)
        a += 360;
    if (a > 180)
        a -= 360;
    return a;
}

CBasePointType find_point_by_pos(CBaseCont* cont, CBasePoint* p, double pos, int size,
                                 CBasePointType* tangent, int notchMode)
{
    CBaseChain* chain = cont && p ? cont->GetChain(size) : nullptr;
    if (!chain) {
        // Without a chain the point itself is returned and the tangent is set to (1, 0), so
        // callers still get a usable direction.
        if (tangent)
            *tangent = CBasePointType(1, 0);
        return p ? p->get_xy() : CBasePointType(0, 0);
    }
    return chain->find_point_by_ss(p->get_idx(), pos, tangent, notchMode);
}

void init_notch(CBasePoint* p, CBaseNotch* notch, CBaseCont* cont, int size, int notchMode)
{
    if (!p || !notch || !cont || cont->GetSize() < 2)
        return;
    // Undoes the chain index: -3 is Par size 2.
    const int bPar = size < 0, s = bPar ? -1 - size : size;
    CBaseNotchData& d = bPar ? notch->GetPar() : notch->GetCurrNotchData();
    double pos = d.NLinePos[s];
    if (!std::isfinite(pos) || Perimeter(*cont, s, bPar) < 0.001)
        return;
    CBasePoint* seg = p;
    // The tolerance keeps a position that is off by a rounding error from jumping to the
    // neighbouring segment.
    while (pos < -kBaseTolerance) {
        seg = cont->get_prev_point(seg);
        pos += Chord(*cont, seg, s, bPar);
    }
    while (pos > Chord(*cont, seg, s, bPar) + kBaseTolerance) {
        pos -= Chord(*cont, seg, s, bPar);
        seg = cont->get_next_point(seg);
    }
    CBasePointType tangent(1, 0);
    // The walked position is used only here; the stored line position stays relative to p.
    const CBasePointType at = find_point_by_pos(cont, seg, pos, size, &tangent, notchMode);
    d.N_x1[s] = at.x;
    d.N_y1[s] = at.y;
    init_notch_tg(notch, s, &tangent, bPar);
}

CBaseNotch* add_notch_to_seg(CBasePoint* p, CBasePoint*, double x, double y, CBaseCont& cont, double length,
                             double width, int notchMode)
{
    if (!p)
        return nullptr;
    auto* notch =
        new CBaseNotch(p->GetSizesNum(), p->GetBaseSize(), p->GetParSizesNum(), p->GetParBaseSize());
    notch->length = length;
    notch->width = width;
    notch->notchMode = notchMode;
    // The straight distance in the base size serves all sizes as a first line position.
    const double d = std::hypot(x - p->get_x(), y - p->get_y());
    for (int bPar = 0; bPar < 2; ++bPar) {
        CBaseNotchData& data = bPar ? notch->GetPar() : notch->GetCurrNotchData();
        for (int s = 0; s < p->GetSizesNum(bPar); ++s) {
            data.N_x1[s] = x;
            data.N_y1[s] = y;
            data.NLinePos[s] = d;
        }
    }
    // The point's array takes the notch over; the returned pointer is for filling in the remaining
    // fields.
    p->notches.Add(notch);
    init_notch(p, notch, &cont, p->GetBaseSize(), notchMode);
    return notch;
}

CBaseNotch* add_notch_to_segment(CBasePoint* p, double x, double y, CBaseCont& cont, double length,
                                 double width, int notchMode)
{
    if (!p || cont.GetSize() < 2)
        return nullptr;
    CBasePoint* q = cont.get_next_point(p);
    // Only a segment with two corner ends is straight. One curve end is enough to need the chain
    // for the nearest point, and without a chain (x, y) stays as given.
    if (!p->get_splined() && !q->get_splined()) {
        const double ax = p->get_x(), ay = p->get_y(), bx = q->get_x(), by = q->get_y();
        nearest_on_segment(&ax, &ay, &bx, &by, &x, &y);
    } else if (CBaseChain* chain = cont.GetChain(p->GetBaseSize())) {
        const CBasePointType at = chain->find_origine_of_nearest_spline_by_point(p->get_idx(), x, y, nullptr);
        x = at.x;
        y = at.y;
    }
    return add_notch_to_seg(p, q, x, y, cont, length, width, notchMode);
}

void init_all_notches_con(CBaseCont* cont, int notchMode, int n, int b, int pn, int pb, int bClearUnits)
{
    if (!cont || cont->GetSize() == 0)
        return;
    // The main set has to go first: its pass writes the Par base position that the Par pass then
    // reads.
    for (int bPar = 0; bPar < 2; ++bPar)
        for (int s = 0; s < (bPar ? pn : n); ++s) {
            CBaseChain* chain = cont->GetChain(ChainSize(s, bPar));
            if (!chain)
                continue;
            for (int k = 0; k < cont->GetSize(); ++k) {
                CBaseNotchesArray& notches = (*cont)[k]->notches;
                for (int j = 0; j < notches.GetSize(); ++j) {
                    CBaseNotch* notch = notches[j];
                    if (!notch)
                        continue;
                    if (!bPar)
                        notch->GetPar().NLinePos[pb] = notch->GetCurrNotchData().NLinePos[b];
                    CBaseNotchData& d = bPar ? notch->GetPar() : notch->GetCurrNotchData();
                    CBasePointType tangent(1, 0);
                    const CBasePointType at = chain->find_point_by_ss(k, d.NLinePos[s], &tangent, notchMode);
                    d.N_x1[s] = at.x;
                    d.N_y1[s] = at.y;
                    init_notch_tg(notch, s, &tangent, bPar);
                    // Runs once per main size, which does no harm because a second round changes
                    // nothing: 20347 becomes 20340 and stays so.
                    if (!bPar && bClearUnits)
                        notch->code = (notch->code / 10000) * 10000 + ((notch->code % 10000) / 10) * 10;
                }
            }
        }
}

void seam_set_notches(CBaseCont& seam, CBaseCont& base, int notchMode)
{
    if (base.GetSize() < 2 || seam.GetSize() < 2)
        return;
    // Each record goes to the head of the list: the last collected is placed first.
    std::vector<SeamNotchRecord> records;
    for (int k = 0; k < base.GetSize(); ++k) {
        CBasePoint* P = base[k];
        for (int j = 0; j < P->notches.GetSize(); ++j) {
            SeamNotchRecord r{};
            if (P->notches[j] && Collect(base, P, P->notches[j], notchMode, r))
                records.push_back(std::move(r));
        }
    }
    bool any = false;
    // Place stands first so that it runs for each record; the other way round, one success would
    // skip the rest.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        any = Place(seam, *it) || any;
    if (any) {
        const CBasePoint* first = base[0];
        // Rewrites the coordinates of all notches on the seam, those that were there before
        // included.
        init_all_notches_con(&seam, notchMode, first->GetSizesNum(), first->GetBaseSize(),
                             first->GetParSizesNum(), first->GetParBaseSize(), 0);
    }
}
