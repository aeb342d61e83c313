/*
 * Builds a seam line by inserting the start S and the end E of an offset segment after each
 * contour point whose segment has a width, then merging or linking the loose ends at the corners.
 * BaseFullSeam checks the input, runs BaseSeam and carries grading and notches over. BaseSeam
 * reads the old geometry from a copy, while the live contour grows from cur, next to cur, S, E,
 * next. offset_segment_ends finds S and E size by size and sometimes looks back at the previous E.
 * join_seam_corner needs that E too, so segments are handled in contour order and the first corner
 * is closed last.
 */
#include "basix/seam/Seam.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "basix/base/Contour.h"
#include "basix/base/PlaneGeometry.h"
#include "basix/curves/Chain.h"
#include "basix/seam/SeamGrading.h"
#include "basix/seam/SeamImplements.h"
#include "basix/seam/SeamNotches.h"
#include "basix/seam/SeamPasses.h"
#include "basix/seam/SegmentPoints.h"

namespace {

// Turn() gives pi for a straight run, so an angle up to this value means a bend of at least pi / 8
// (22.5 degrees) to the right, which is the outer side of a corner when widths are positive.
constexpr double kFlatTurn = 2.748893571891069;  // 7 pi / 8
constexpr double kTangentStep = 0.066666;
constexpr double kSplitStep = 0.133332;

struct Pt {
    double x, y;
};

Pt Add(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt Sub(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
Pt Mul(Pt a, double f) { return {a.x * f, a.y * f}; }
double Len(Pt a) { return std::hypot(a.x, a.y); }
double Dir(Pt from, Pt to) { return std::atan2(to.y - from.y, to.x - from.x); }
Pt Mid(Pt a, Pt b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

bool AboutZero(double v) { return cmp_tol(v, 0.0) == 0; }

// bPar picks the size set throughout: 0 is the main set, 1 the Par set.
Pt At(const CBasePoint* p, int size, int bPar) { return {p->Get_x(size, bPar), p->Get_y(size, bPar)}; }

// The crossing of the lines a-b and c-d.
bool Meet(Pt a, Pt b, Pt c, Pt d, Pt* x)
{
    return segments_meet(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, &x->x, &x->y) != 0;
}

// Reflects p in the line a-b. A point on that line is its own image, which the corner types 104
// and 105 rely on.
Pt Mirror(Pt p, Pt a, Pt b)
{
    Pt out;
    mirror_point(a.x, a.y, b.x, b.y, p.x, p.y, &out.x, &out.y);
    return out;
}

// The left unit normal of a->b, or (0, 0) for a point.
Pt LeftNormal(Pt a, Pt b)
{
    const double l = Len(Sub(b, a));
    // From (0, 0) to (10, 0) the normal is (0, 1), so a positive width lies to the left of the
    // direction of travel and a negative one to the right.
    return l < 1e-12 ? Pt{0, 0} : Pt{(a.y - b.y) / l, (b.x - a.x) / l};
}

// The counterclockwise angle at the vertex from the direction of "from" to that of "to", brought
// into 0 to 2 pi. With from = (-10, 0) and at = (0, 0), going on to (10, 0) gives pi, turning
// right to (0, -10) gives pi / 2 and turning left to (0, 10) gives 3 pi / 2.
double Turn(Pt at, Pt to, Pt from)
{
    double a = Dir(at, to) - Dir(at, from);
    if (a < 0)
        a += 2 * M_PI;
    return a;
}

// The end width of the segment from p to q.
double EndWidth(const CBasePoint* p, const CBasePoint* q)
{
    if (!p->get_seam_var())
        return p->get_seam();
    // A varying segment ends at its own seam_nx if that is flagged, otherwise it runs into the
    // width of the next point.
    return p->get_seam_var_nx() ? p->get_seam_nx() : q->get_seam();
}

// Par sizes are requested as -1 - size, so Par size 0 becomes -1 and cannot be mistaken for main
// size 0.
CBaseChain* ChainOf(CBaseCont& c, int size, int bPar) { return c.GetChain(bPar ? -1 - size : size); }

Pt ChainPoint(CBaseChain* chain, int logical, double s, Pt fallback)
{
    if (!chain)
        return fallback;
    const CBasePointType p = chain->find_point_by_dist(logical, s, nullptr, nullptr, nullptr, 0);
    return {p.x, p.y};
}

// Points of the copy's chains at a short distance from a vertex. The copy does not change
// during the walk, and the point ahead of a segment's end is the point ahead of the next
// segment's start, so each is looked for once.
class ChainPoints {
public:
    explicit ChainPoints(CBaseCont& copy) : copy(copy) {}

    Pt At(int size, int bPar, int logical, double s, Pt fallback)
    {
        const int n = copy.GetSize();
        // The key holds the kind of distance, not its value: ahead, behind, or just behind by the
        // tolerance. A second distance of the same kind would wrongly get the stored point of the
        // first.
        const int which = s > 0 ? 0 : (s < -kBaseTolerance - 1e-9 ? 1 : 2);
        // The index is wrapped into 0 to n - 1, so asking for ci + 1 at the last point shares its
        // entry with point 0.
        const long long key =
            ((static_cast<long long>(size) * 2 + bPar) * 3 + which) * (n + 1) + ((logical % n) + n) % n;
        auto found = known.find(key);
        if (found != known.end())
            return found->second;
        const Pt p = ChainPoint(ChainOf(copy, size, bPar), logical, s, fallback);
        known.emplace(key, p);
        return p;
    }

private:
    CBaseCont& copy;
    std::unordered_map<long long, Pt> known;
};

// What the offset of one segment needs beyond its size.
struct Segment {
    // Pointers into the seam contour see points that earlier steps inserted or moved; pointers
    // into the copy show the contour as it was before any offset.
    CBaseCont* seam;
    CBaseCont* copy;
    ChainPoints* near;
    int ci;                   // cur's index in the copy
    CBasePoint* cur;          // in the seam contour
    CBasePoint* next;         // in the seam contour
    CBasePoint* first;        // the seam contour's first point
    const CBasePoint* o;      // cur as it was (the copy)
    const CBasePoint* oPrev;  // the copy's points around cur
    const CBasePoint* oNext;
    const CBasePoint* oNextNext;
    const CBasePoint* oFirstNext;  // the first point's successor as it was
    // Stays true until one segment has received both its points. Up to then there is no previous E
    // to look back at, so the corner cases rebuild the incoming line from wIn.
    bool firstSegment;
    bool nextIsFirst;
    int curType, nextType;
    // wStart and wEnd belong to the two ends of this segment, wIn to the end of the previous one
    // and wNext to the start of the following one. firstWidth is kept apart because the first
    // point's own width gets overwritten.
    double wStart, firstWidth, wEnd, wIn, wNext;
};

// S and E of the offset of the segment cur->next in one size of one set.
void offset_segment_ends(const Segment& g, int size, int bPar, Pt* Sout, Pt* Eout)
{
    const Pt C = At(g.o, size, bPar);
    Pt N = At(g.oNext, size, bPar);
    const Pt P = At(g.oPrev, size, bPar);
    double L = Len(Sub(N, C));
    // A segment collapsed in this size gets a unit direction along x, which keeps the divisions by
    // L defined.
    if (L < 0.001) {
        N = {C.x + 1, C.y};
        L = 1;
    }
    const Pt n = {(C.y - N.y) / L, (N.x - C.x) / L};
    Pt S = Add(C, Mul(n, g.wStart));
    // Without seam_var both ends use wStart and the line is parallel to C-N. With it the line
    // tapers, for example from 10 at C to 6 at N.
    Pt E = Add(N, Mul(n, g.o->get_seam_var() ? g.wEnd : g.wStart));
    const Pt T = g.near->At(size, bPar, g.ci, kTangentStep, C);
    // On a curve the direction at C is read from the chain just ahead of it, since the chord C-N
    // may point elsewhere. nt is the offset square to that tangent and Fc a second point on it;
    // both fall back to the chord.
    Pt nt = Mul(n, g.wStart), Fc = N;
    if (Len(Sub(T, C)) > 0.001) {
        nt = Mul(Pt{C.y - T.y, T.x - C.x}, g.wStart / Len(Sub(T, C)));
        Fc = Add(C, Mul(Sub(T, C), 5));
    }
    const double a = Turn(C, N, P);
    auto pp = [&]() { return At(g.seam->get_prev_point(g.cur), size, bPar); };
    auto rebuiltIncoming = [&](Pt* a1, Pt* a2) {
        const Pt nIn = LeftNormal(P, C);
        *a1 = Add(P, Mul(nIn, g.wIn));
        *a2 = Add(C, Mul(nIn, g.wIn));
    };
    Pt X;
    // S starts as the plain perpendicular offset. A case may slide it along the offset line or set
    // it anew; types without a case and crossings that are refused keep the plain place.
    switch (g.curType) {
    case 100:
        if (AboutZero(g.wIn))
            S = Add(C, nt);
        break;
    case 101:
    case 102:
        // With no seam before the corner, the offset line starts where the prolonged incoming line
        // crosses it. Type 102 first reflects that line in the tangent at C.
        if (AboutZero(g.wIn)) {
            const Pt Q = g.curType == 102 ? Mirror(P, C, Fc) : P;
            if (Meet(Q, C, S, E, &X))
                S = X;
        }
        break;
    case 104:
        if (AboutZero(g.wIn)) {
            if (Meet(Mirror(P, C, N), C, S, E, &X))
                S = X;
        } else if (g.firstSegment) {
            // No previous E exists yet, so both ends of the incoming offset line are computed here
            // and reflected in C-N before crossing.
            Pt a1, a2;
            rebuiltIncoming(&a1, &a2);
            if (Meet(Mirror(a1, C, N), Mirror(a2, C, N), S, E, &X))
                S = X;
        } else if (a <= kFlatTurn) {
            // e is the E of the previous segment. When that step moved it for type 104 it lies on
            // the line C-N and is its own mirror image, so just the second point, a parallel step
            // back along the incoming segment, is reflected. A crossing more than three segment
            // lengths from S is refused.
            const Pt e = pp();
            if (Meet(e, Mirror(Add(P, Sub(e, C)), C, N), S, E, &X) && Len(Sub(S, X)) <= 3 * L)
                S = X;
        }
        break;
    case 106:
        if (AboutZero(g.wIn))
            break;
        if (g.firstSegment) {
            Pt a1, a2;
            rebuiltIncoming(&a1, &a2);
            // X is where the incoming offset line reaches the line C-N; S stands square above it
            // at the segment's width.
            if (Meet(C, N, a1, a2, &X))
                S = Add(X, Mul(n, g.wStart));
        } else if (a <= kFlatTurn) {
            // The previous step put its E on the line C-N when it found a usable crossing, so a
            // square step from there gives S without computing the crossing again.
            S = Add(pp(), Mul(n, g.wStart));
        }
        break;
    case 105:
    case 107:
        // Prolongs the incoming base segment until it cuts the offset line. Nearly parallel lines
        // cross far away, hence the limit of three segment lengths.
        if (!AboutZero(g.wStart) && a <= kFlatTurn && Meet(C, P, S, E, &X) && Len(Sub(S, X)) <= 3 * L)
            S = X;
        break;
    case 108: {
        double x, y;
        if (bevel_cut_point(0, g.o->get_seam_mit(), g.wIn, g.wStart, P.x, P.y, C.x, C.y, N.x, N.y, &x, &y))
            S = {x, y};
        break;
    }
    case 109: {
        const Pt Q = g.cur == g.first ? At(g.seam->get_prev_point(g.first), size, bPar) : P;
        if (Meet(Q, C, S, E, &X))
            S = X;
        break;
    }
    default: break;
    }

    // From here on E is treated as S was, looking at the corner N, where the following segment
    // takes the part of the incoming one.
    Pt NN = At(g.oNextNext, size, bPar);
    double L2 = Len(Sub(NN, N));
    const Pt F = g.near->At(size, bPar, g.ci + 1, kTangentStep, N);
    const Pt B = g.near->At(size, bPar, g.ci + 1, -kTangentStep, N);
    Pt Fn = Len(Sub(F, N)) > 0.001 ? Add(N, Mul(Sub(F, N), 5)) : NN;
    const Pt Bn = Len(Sub(B, N)) > 0.001 ? Add(N, Mul(Sub(B, N), 5)) : NN;
    const double turnNext = Turn(N, NN, C);
    switch (g.nextType) {
    case 100:
        if (AboutZero(g.wEnd) && (AboutZero(g.wStart) || !g.o->get_seam_var())) {
            const Pt Bp = g.near->At(size, bPar, g.ci + 1, -kBaseTolerance, N);
            const double l = Len(Sub(Bp, N));
            if (l > 0.001)
                E = Add(N, Mul(Pt{Bp.y - N.y, N.x - Bp.x}, g.wStart / l));
        }
        break;
    case 101:
    case 102:
        if (AboutZero(g.wNext)) {
            // Read from the live contour: when next is the first point, its neighbour there may
            // already be an inserted S and not the old vertex.
            NN = At(g.seam->get_next_point(g.next), size, bPar);
            L2 = Len(Sub(NN, N));
            if (g.nextType == 102)
                Fn = Mirror(Fn, N, Bn);
            if (Meet(Fn, N, S, E, &X) && Len(Sub(E, X)) <= 3 * L2)
                E = X;
        }
        break;
    case 104:
    case 106: {
        // The turn is tested just when the segment has a width at its end; a seam that narrows to
        // zero goes on to the crossing whatever the bend.
        if (!AboutZero(g.wEnd) && turnNext > kFlatTurn)
            break;
        const bool meets = Meet(NN, N, S, E, &X);
        bool moved = false;
        if (meets) {
            if (Len(Sub(E, X)) > 3 * L2)
                break;
            E = X;
            moved = true;
        }
        if ((!meets || moved) && g.nextType == 104 && g.nextIsFirst &&
            std::fabs(g.first->get_seam()) > kBaseTolerance && std::fabs(g.firstWidth) > kBaseTolerance) {
            // The first segment's S was placed before this closing segment was known. Now that S
            // and E here are final, s0 slides along its own offset line to meet this line
            // reflected in the first segment.
            CBasePoint* s0 = g.seam->get_next_point(g.first);
            const Pt F0 = At(g.first, size, bPar), F1 = At(g.oFirstNext, size, bPar);
            const Pt S0 = At(s0, size, bPar);
            const Pt R = Mirror(S, F0, F1);
            if (Meet(S0, Add(S0, Sub(F1, F0)), R, E, &X)) {
                s0->Set_x(size, X.x, bPar);
                s0->Set_y(size, X.y, bPar);
                g.seam->SetChanged();
            }
        }
        break;
    }
    case 105:
    case 107:
        if (!AboutZero(g.wEnd) && turnNext <= kFlatTurn) {
            const Pt u = LeftNormal(N, NN);
            // o1-o2 is the next segment's offset line, computed ahead because that segment has no
            // points of its own yet. X is where the line C-N reaches it.
            const Pt o1 = Add(N, Mul(u, g.wNext)), o2 = Add(NN, Mul(u, g.wNext));
            if (!Meet(C, N, o1, o2, &X) || Len(Sub(X, E)) > 2 * std::fabs(g.wNext) + 3 * L2)
                break;
            if (g.nextType == 107) {
                E = Add(X, Mul(n, g.wStart));
            } else {
                Pt Y;
                // X lies on C-N and so is its own mirror image; reflecting o2 alone gives the
                // whole reflected line.
                if (Meet(X, Mirror(o2, C, N), S, E, &Y))
                    E = Y;
            }
        }
        break;
    case 108: {
        double x, y;
        // Side 1 asks for the cut on this segment's own line, which is the incoming one at N. The
        // next segment's S asks for side 0 of the same corner, so both ends lie on one cut.
        if (bevel_cut_point(1, g.oNext->get_seam_mit(), g.wEnd, g.wNext, C.x, C.y, N.x, N.y, NN.x, NN.y, &x,
                            &y))
            E = {x, y};
        break;
    }
    case 109:
        if (Meet(N, NN, S, E, &X))
            E = X;
        break;
    default: break;
    }
    *Sout = S;
    *Eout = E;
}

// Per-size places of a new point, both sets: set[bPar][size].
using Places = std::vector<Pt>[2];

void Place(CBasePoint* p, const Places& at, bool baseOnly)
{
    const int base = p->GetBaseSize(), parBase = p->GetParBaseSize();
    // The base place is written first and the other sizes after it as absolute places. Base
    // indexes are skipped in the loop, as both sets share this one place.
    p->set_xy(at[0][static_cast<size_t>(base)].x, at[0][static_cast<size_t>(base)].y);
    if (baseOnly)
        return;
    for (int bPar = 0; bPar < 2; ++bPar) {
        const int n = bPar ? p->GetParSizesNum() : p->GetSizesNum();
        // The second bound guards against a point with more sizes than the segment start from
        // which the places were computed.
        for (int s = 0; s < n && s < static_cast<int>(at[bPar].size()); ++s) {
            if (s == (bPar ? parBase : base))
                continue;
            p->Set_x(s, at[bPar][static_cast<size_t>(s)].x, bPar);
            p->Set_y(s, at[bPar][static_cast<size_t>(s)].y, bPar);
        }
    }
}

void MoveTo(CBasePoint* p, int size, int bPar, Pt at)
{
    p->Set_x(size, at.x, bPar);
    p->Set_y(size, at.y, bPar);
}

// Around cur the contour reads P1, E, cur, S, P2, where E ends the incoming offset line and S
// starts the outgoing one. The result is one merged point, both ends linked with cur removed, or
// cur itself moved onto a curved seam line.
void join_seam_corner(CBasePoint* cur, CBaseCont& seam, CBaseCont& copy, int ci, int closing, int baseOnly)
{
    CBasePoint* E = seam.get_prev_point(cur);
    CBasePoint* P1 = seam.get_prev_point(E);
    CBasePoint* S = seam.get_next_point(cur);
    CBasePoint* P2 = seam.get_next_point(S);
    if (!E || !S || E == S || E == cur || S == cur)
        return;
    const int type = cur->get_seam_type();
    const bool special = type >= 104 && type <= 109;
    // In the loop P2 is this segment's E, so the point after it is the next corner.
    if (!special && !closing && cur->get_splined() != seam.get_next_point(P2)->get_splined())
        S->set_splined(1);
    else
        S->set_splined(cur->get_splined());
    S->set_grade(cur->get_grade());
    const int base = cur->GetBaseSize(), parBase = cur->GetParBaseSize();
    const double w = cur->get_seam();
    auto sizesOf = [&](int bPar) {
        std::vector<int> sizes;
        const int n = bPar ? cur->GetParSizesNum() : cur->GetSizesNum();
        for (int s = 0; s < n; ++s)
            if (!baseOnly || s == (bPar ? parBase : base))
                sizes.push_back(s);
        return sizes;
    };
    // On a smooth curve of even width the two ends nearly coincide, so cur is moved onto the seam
    // line and E and S are dropped. Both neighbouring pieces must be longer than the width at the
    // base size.
    if (w > kBaseTolerance && cur->get_splined() && std::fabs(w - E->get_seam()) < 0.001 &&
        Len(Sub(At(E, base, 0), At(P1, base, 0))) > std::fabs(w) &&
        Len(Sub(At(S, base, 0), At(P2, base, 0))) > std::fabs(w)) {
        Pt baseMove{0, 0};
        for (int bPar = 0; bPar < 2; ++bPar)
            for (int s : sizesOf(bPar)) {
                if (bPar && s == parBase)
                    continue;  // shares the main base place
                CBasePointType t(1, 0);
                if (CBaseChain* chain = ChainOf(copy, s, bPar))
                    chain->find_point_by_dist(ci, 0.0, nullptr, nullptr, &t, 0);
                // w holds the negated incoming width, so the step goes to the right of the
                // tangent. With an old width of -10, w is 10 and a tangent (1, 0) gives (0, -10),
                // the same place as -10 along the left normal.
                const Pt to = Add(At(cur, s, bPar), Mul(Pt{t.y, -t.x}, w));
                if (!bPar && s == base)
                    baseMove = to;
                else
                    MoveTo(cur, s, bPar, to);
            }
        // The other sizes are saved before set_xy and written back after it, so they end at the
        // computed places whatever set_xy does to them.
        std::vector<Pt> keep[2];
        for (int bPar = 0; bPar < 2; ++bPar)
            for (int s = 0; s < (bPar ? cur->GetParSizesNum() : cur->GetSizesNum()); ++s)
                keep[bPar].push_back(At(cur, s, bPar));
        cur->set_xy(baseMove.x, baseMove.y);
        for (int bPar = 0; bPar < 2; ++bPar)
            for (int s = 0; s < static_cast<int>(keep[bPar].size()); ++s)
                if (s != (bPar ? parBase : base))
                    MoveTo(cur, s, bPar, keep[bPar][static_cast<size_t>(s)]);
        del_point_from_segment(&seam, E, 1);
        del_point_from_segment(&seam, S, 1);
        return;
    }
    const CBasePoint* cPrev = copy.get_prev_point(copy[ci]);
    const CBasePoint* cCur = copy[ci];
    struct Join {
        bool has;
        Pt at;
    };
    std::vector<Join> joins[2];
    for (int bPar = 0; bPar < 2; ++bPar) {
        const int n = bPar ? cur->GetParSizesNum() : cur->GetSizesNum();
        joins[bPar].assign(static_cast<size_t>(n), Join{false, {0, 0}});
        for (int s : sizesOf(bPar)) {
            const Pt e = At(E, s, bPar), sp = At(S, s, bPar), p1 = At(P1, s, bPar), p2 = At(P2, s, bPar);
            const Pt c = At(cur, s, bPar);
            Pt X;
            bool has;
            if (Len(Sub(e, sp)) < kBaseTolerance) {
                X = Mid(e, sp);
                has = true;
            } else {
                // The incoming line passes through e but takes its direction from the old segment
                // in the copy; the outgoing line runs through its two points in the seam.
                has = Meet(e, Add(e, Sub(At(cCur, s, bPar), At(cPrev, s, bPar))), sp, p2, &X);
            }
            if (has) {
                const Pt toP1 = Sub(p1, e), back = Sub(sp, p2);
                // Two crossings are refused. In the first, the lines leave e and S more than about
                // 107 degrees apart but leave X within about 46 degrees, so the path would double
                // back. In the second, X lies too far from the corner: with both ends 10 away the
                // limit is 40, which a plain corner exceeds when its angle is below about 29
                // degrees.
                if (back.x * toP1.x + back.y * toP1.y > 0 && std::cos(Dir(e, p1) - Dir(sp, p2)) < -0.3 &&
                    std::cos(Dir(X, p1) - Dir(X, p2)) > 0.7)
                    has = false;
                else if (Len(Sub(X, c)) > 2 * (Len(Sub(e, c)) + Len(Sub(sp, c))))
                    has = false;
            }
            // An outgoing line of no length has no direction, so its own place is used, provided
            // it lies on the incoming piece P1-E.
            if (has && Len(Sub(sp, p2)) < kBaseTolerance) {
                X = Mid(sp, p2);
                if (dist_point_segment(p1.x, p1.y, e.x, e.y, X.x, X.y) > kBaseTolerance)
                    has = false;
            }
            joins[bPar][static_cast<size_t>(s)] = {has, X};
        }
    }
    Join& b = joins[0][static_cast<size_t>(base)];
    if (!b.has && Len(Sub(At(E, base, 0), At(S, base, 0))) < kBaseTolerance)
        b = {true, Mid(At(E, base, 0), At(S, base, 0))};
    // The base place is shared, so the Par set must get the same join there.
    if (static_cast<size_t>(parBase) < joins[1].size())
        joins[1][static_cast<size_t>(parBase)] = b;
    // The base size alone decides whether the corner is merged; a size without a crossing of its
    // own cannot prevent it.
    const bool joined = b.has;
    if (!joined) {
        E->set_splined(0);
        S->set_splined(0);
    }
    // These types keep E and S as two separate corner points even when their lines cross; just the
    // old vertex goes.
    if (type >= 103 && type <= 109) {
        del_point_from_segment(&seam, cur, 1);
        return;
    }
    if (!joined) {
        del_point_from_segment(&seam, cur, 1);
        return;
    }
    S->set_splined(cur->get_splined());
    Places to;
    // A size without a usable crossing takes S's place, so E and S coincide in it as well.
    for (int bPar = 0; bPar < 2; ++bPar)
        for (size_t s = 0; s < joins[bPar].size(); ++s)
            to[bPar].push_back(joins[bPar][s].has ? joins[bPar][s].at : At(S, static_cast<int>(s), bPar));
    Place(E, to, baseOnly != 0);
    Place(S, to, baseOnly != 0);
    if (E->get_splined() != S->get_splined())
        E->set_splined(0);
    E->set_grade(S->get_grade());
    // E survives as the start of the outgoing segment, so it must take over S's widths before S is
    // deleted.
    E->set_seam(S->get_seam());
    E->set_seam_var(S->get_seam_var());
    E->set_seam_var_nx(S->get_seam_var_nx());
    E->set_seam_nx(S->get_seam_nx());
    del_point_from_segment(&seam, S, 1);
    del_point_from_segment(&seam, cur, 1);
}

// Every place of every size and every width is a finite number.
bool AllFinite(CBaseCont& c)
{
    for (int i = 0; i < c.GetSize(); ++i) {
        CBasePoint* p = c[i];
        if (!std::isfinite(p->get_seam()) || !std::isfinite(p->get_seam_nx()) ||
            !std::isfinite(p->get_seam_mit()))
            return false;
        for (int bPar = 0; bPar < 2; ++bPar)
            for (int s = 0; s < (bPar ? p->GetParSizesNum() : p->GetSizesNum()); ++s)
                if (!std::isfinite(p->Get_x(s, bPar)) || !std::isfinite(p->Get_y(s, bPar)))
                    return false;
    }
    return true;
}

// The copy's points by x, to find the first one within 0.001 of a point without a scan.
class CopyIndex {
public:
    explicit CopyIndex(CBaseCont& copy) : copy(copy)
    {
        for (int i = 0; i < copy.GetSize(); ++i)
            byX.push_back({copy[i]->get_x(), i});
        std::sort(byX.begin(), byX.end());
    }

    int Find(const CBasePoint* p) const
    {
        int best = -1;
        // Starting with index -1 puts the search before any real entry with the same x.
        auto it = std::lower_bound(byX.begin(), byX.end(), std::pair<double, int>(p->get_x() - 0.001, -1));
        for (; it != byX.end() && it->first <= p->get_x() + 0.001; ++it) {
            const CBasePoint* q = copy[it->second];
            // Among several points in range the lowest index wins, which is what a scan from the
            // start would give.
            if (std::hypot(q->get_x() - p->get_x(), q->get_y() - p->get_y()) < 0.001 &&
                (best < 0 || it->second < best))
                best = it->second;
        }
        return best;
    }

private:
    CBaseCont& copy;
    std::vector<std::pair<double, int>> byX;
};

}  // namespace

int has_seam_width(CBaseCont* cont)
{
    if (!cont)
        return 0;
    for (int i = 0; i < cont->GetSize(); ++i) {
        const CBasePoint* p = (*cont)[i];
        if (std::fabs(p->get_seam()) > 0.001 ||
            (p->get_seam_nx() != 0 && std::fabs(p->get_seam_nx()) > 0.001))
            return 1;
    }
    return 0;
}

int bevel_cut_point(int side, double m, double wIn, double wOut, double Px, double Py, double Cx, double Cy,
                    double Nx, double Ny, double* x, double* y)
{
    const Pt P{Px, Py}, C{Cx, Cy}, N{Nx, Ny};
    // The products demand that m, wIn and wOut share one sign and are not close to zero. On a 0
    // return x and y are not written.
    if (m * wIn < 0.001 || wIn * wOut < 0.001 || Len(Sub(C, P)) < kBaseTolerance ||
        Len(Sub(N, C)) < kBaseTolerance)
        return 0;
    double a1 = Dir(P, C);
    const double a2 = Dir(N, C);
    // With a1 not above a2, their mean points to the left of the corner, so a positive m goes the
    // same way as a positive width.
    if (a2 < a1)
        a1 -= 2 * M_PI;
    const double beta = (a1 + a2) / 2;
    const Pt M = Add(C, Mul(Pt{std::cos(beta), std::sin(beta)}, m));
    const Pt cut = {-std::sin(beta), std::cos(beta)};
    const Pt a = side == 0 ? C : P, b = side == 0 ? N : C;
    const double w = side == 0 ? wOut : wIn;
    // For P = (-10, 0), C = (0, 0), N = (0, -10), widths 10 and m = 12, beta is pi / 4 and the cut
    // is the line x + y = 16.97. Side 0 gives (10, 6.97) on the outgoing line and side 1 gives
    // (6.97, 10) on the incoming one.
    const Pt o = Add(a, Mul(LeftNormal(a, b), w)), d = Sub(b, a);
    // M + u cut = o + v d
    const double det = cut.x * (-d.y) - cut.y * (-d.x);
    // The cut runs parallel to the offset line, or nearly so.
    if (std::fabs(det) < 0.001)
        return 0;
    const Pt r = Sub(o, M);
    const double u = (r.x * (-d.y) - r.y * (-d.x)) / det;
    *x = M.x + u * cut.x;
    *y = M.y + u * cut.y;
    return 1;
}

void BaseSeam(CBaseCont& seam, CBaseCont& base, int, int baseOnly)
{
    // A place that is no number would spread through every offset: no seam from it.
    if (!AllFinite(seam))
        return;
    prepare_seam_points(&seam);
    split_curved_segments(&seam, kSplitStep);
    if (seam.GetSize() < 3)
        return;
    // Taken after preparing and splitting, so that copy[k] matches originals[k], and before the
    // first insertion. Old widths and directions are read from it, since the loop overwrites them
    // in seam.
    CBaseCont copy(seam, 0, 0);
    const CopyIndex copyIndex(copy);
    ChainPoints near(copy);
    // The loop inserts and deletes points in seam, which shifts indexes, so the old vertices are
    // held by pointer.
    std::vector<CBasePoint*> originals;
    for (int i = 0; i < seam.GetSize(); ++i)
        originals.push_back(seam[i]);
    const int count = static_cast<int>(originals.size());
    CBasePoint* first = originals[0];
    const double firstWidth = first->get_seam();
    bool firstSegment = true;
    double lastEnd = 0.0;
    for (int k = 0; k < count; ++k) {
        CBasePoint* cur = originals[static_cast<size_t>(k)];
        CBasePoint* next = originals[static_cast<size_t>((k + 1) % count)];
        // cur still stands at its old place here, as it is moved or deleted at the earliest by its
        // own join. Where points coincide ci may be lower than k; widths come from k and the
        // geometry from ci.
        const int ci = copyIndex.Find(cur);
        const int cn = copy.GetSize();
        const int ciPrev = ((k - 1) % count + count) % count;
        const CBasePoint* oCur = copy[k];
        const CBasePoint* oPrev = copy[ciPrev];
        const CBasePoint* oNext = copy[(k + 1) % count];
        const double wStart = k == 0 ? firstWidth : cur->get_seam();
        const double wEnd = EndWidth(oCur, oNext);
        // The first point's width was negated or cleared in its own step, so the closing segment
        // needs the saved value.
        const double wNext = next == first ? firstWidth : next->get_seam();
        const double wIn = EndWidth(oPrev, oCur);
        if (k == count - 1)
            lastEnd = wEnd;
        if (!AboutZero(wIn) && AboutZero(wStart))
            cur->set_splined(0);
        // A segment without any width gets no new points and stays in the seam line as it is.
        if (wStart == 0 && wEnd == 0)
            continue;
        if (AboutZero(std::hypot(next->get_x() - cur->get_x(), next->get_y() - cur->get_y())))
            continue;
        if (ci < 0)
            continue;
        Segment g{&seam,
                  &copy,
                  &near,
                  ci,
                  cur,
                  next,
                  first,
                  copy[ci],
                  copy[(ci - 1 + cn) % cn],
                  copy[(ci + 1) % cn],
                  copy[(ci + 2) % cn],
                  copy[1 % cn],
                  firstSegment,
                  next == first,
                  cur->get_seam_type(),
                  next->get_seam_type(),
                  wStart,
                  firstWidth,
                  wEnd,
                  wIn,
                  wNext};
        Places S, E;
        for (int bPar = 0; bPar < 2; ++bPar) {
            const int n = bPar ? cur->GetParSizesNum() : cur->GetSizesNum();
            const int b = bPar ? cur->GetParBaseSize() : cur->GetBaseSize();
            S[bPar].assign(static_cast<size_t>(n), Pt{0, 0});
            E[bPar].assign(static_cast<size_t>(n), Pt{0, 0});
            for (int s = 0; s < n; ++s)
                if (!baseOnly || s == b)
                    offset_segment_ends(g, s, bPar, &S[bPar][static_cast<size_t>(s)],
                                        &E[bPar][static_cast<size_t>(s)]);
        }
        // Saved because cur's fields are overwritten below, while S must still carry the old
        // values.
        const int formerVar = cur->get_seam_var(), formerVarNx = cur->get_seam_var_nx();
        const double formerNx = cur->get_seam_nx();
        const int curve = cur->get_splined();
        // True when the widths on both sides are equal or both present. Otherwise the seam starts
        // or stops here, and cur becomes a plain corner of width 0 from which the line steps out.
        const bool sameIn = cmp_tol(wStart, wIn) == 0 ||
                            (std::fabs(wStart) > kBaseTolerance && std::fabs(wIn) > kBaseTolerance);
        if (sameIn) {
            // Widths are stored negated on the new line, as the base lies on its other side.
            // join_seam_corner reads this value as w.
            cur->set_seam(-wIn);
            cur->set_seam_nx(-cur->get_seam_nx());
        } else {
            cur->set_splined(0);
            cur->set_seam(0);
            cur->set_seam_var(0);
            cur->set_seam_var_nx(0);
            cur->set_seam_nx(0);
        }
        const int bs = cur->GetBaseSize();
        CBasePoint* sp = add_point_to_segment(&seam, cur, S[0][static_cast<size_t>(bs)].x,
                                              S[0][static_cast<size_t>(bs)].y, 0, cur->get_grade(), 1, 0, 0);
        if (!sp)
            continue;
        Place(sp, S, baseOnly != 0);
        sp->set_splined(sameIn ? curve : 0);
        sp->set_seam(-wStart);
        sp->set_seam_var(formerVar);
        sp->set_seam_var_nx(formerVarNx);
        sp->set_seam_nx(-formerNx);
        sp->set_seam_type(cur->get_seam_type());
        CBasePoint* ep = add_point_to_segment(&seam, sp, E[0][static_cast<size_t>(bs)].x,
                                              E[0][static_cast<size_t>(bs)].y, 0, next->get_grade(), 1, 0, 0);
        if (!ep)
            continue;
        Place(ep, E, baseOnly != 0);
        const bool endMatches = (!formerVar && cmp_tol(wStart, wNext) == 0) || (formerVar && !formerVarNx) ||
                                (formerVar && formerVarNx && cmp_tol(formerNx, wNext) == 0) ||
                                (std::fabs(wNext) > kBaseTolerance && std::fabs(wStart) > kBaseTolerance);
        ep->set_splined(endMatches ? next->get_splined() : 0);
        // While both widths share a sign the one nearer zero is taken: 10 followed by 6 stores -6,
        // and 10 followed by 15 stores -10.
        ep->set_seam((wStart > 0 && wNext < wStart) || (wStart < 0 && wNext > wStart) ? -wNext : -wStart);
        ep->set_seam_var(0);
        ep->set_seam_var_nx(0);
        ep->set_seam_nx(0);
        ep->set_seam_type(next->get_seam_type());
        ep->set_grade(next->get_grade());
        // The first segment to be offset has no finished incoming line, so its corner is not
        // joined here. Later corners are joined once S and E are in, because the join reads both.
        if (firstSegment)
            firstSegment = false;
        else if (wIn != 0)
            join_seam_corner(cur, seam, copy, ci, 0, baseOnly);
    }
    // The first corner can be closed only now that the last segment's E stands before it.
    if (lastEnd != 0 && firstWidth != 0 && first->get_idx() >= 0)
        join_seam_corner(first, seam, copy, 0, 1, baseOnly);
    remove_redundant_points(&seam, 0, 1, 1, 1);
    remove_seam_loops(&seam, baseOnly);
    remove_redundant_points(&seam, 0, 1, 1, 1);
    if (CBaseChain* chain = copy.GetChain(copy.GetSize() > 0 ? copy[0]->GetBaseSize() : 0)) {
        CBaseChain band(*chain);
        remove_points_in_band(&seam, &band, baseOnly);
    }
    fix_seam_width_steps(&seam, &copy);
    // With baseOnly the other sizes have not been built; BaseFullSeam then takes them from a
    // reference contour.
    if (!baseOnly)
        regrade_seam_points(&seam);
    seam.SetChanged();
    base.SetChanged();
}

int BaseFullSeam(CBaseCont& base, CBaseCont& seam, int notchMode, int first, int last, int baseOnly,
                 CBaseCont* gradingRef)
{
    // A place or width that is no number would give a seam of no numbers: none at all.
    if (!AllFinite(base) || !AllFinite(seam))
        return 0;
    base.create_seam_sgn();
    if (!has_seam_width(&base))
        return 0;
    // first and last are indexes into the contour as it was passed in, so they must be used before
    // BaseSeam inserts and deletes points.
    if (first != last)
        for (int i : {first, last})
            if (i >= 0 && i < seam.GetSize())
                seam[i]->set_splined(0);
    if (!baseOnly)
        separate_collapsed_points(&seam);
    BaseSeam(seam, base, 1, baseOnly);
    // Must follow BaseSeam, since grading goes to the finished line's points, and precede the
    // notch and start steps so that they find every size in place.
    if (baseOnly)
        take_grading_from(&seam, gradingRef ? gradingRef : &base);
    pro_point_imp(seam, base);
    seam_set_notches(seam, base, notchMode);
    align_seam_start(&seam, &base);
    return 1;
}
