/*
 * Judges partial markers. The piece queries walk the components still to place and give lengths,
 * sums and weighted random draws; WorldScore joins the area behind the front, an estimate for the
 * pieces left and the waste on the front into one negated area, so a larger score is better. The
 * placement tests run box checks first and the outline test after. Mean piece extents live in
 * three file-wide variables that UpdatePieceAverages refreshes: the getters return the state at
 * its last call, so call it again after pieces are placed. WorldScore works out its own means
 * instead.
 */
#include "laymoralgo/core/NScores.h"

#include "laymoralgo/core/ContactSlide.h"
#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/core/SegmentSweep.h"
#include "laymoralgo/geometry/NTolerance.h"

#include <cmath>

double RandomFraction() { return EngineRand() / 32767.0; }

int RandomInt(int n)
{
    const int r = static_cast<int>(EngineRand() / 32767.0 * n);
    return (r == n && n != 0) ? n - 1 : r;
}

namespace {
int CompareDesc(double va, double vb, const NComp* a, const NComp* b)
{
    if (va - vb > 0.001)
        return -1;
    if (vb - va > 0.001)
        return 1;
    if (a->itsID > b->itsID)
        return -1;
    if (a->itsID < b->itsID)
        return 1;
    return 0;
}
}  // namespace

int CompareHeightDesc(const NComp* a, const NComp* b)
{
    return CompareDesc(a->GetRect().Height(), b->GetRect().Height(), a, b);
}

int CompareAreaDesc(const NComp* a, const NComp* b) { return CompareDesc(a->GetArea(), b->GetArea(), a, b); }

namespace {
double g_meanLength = 0.0;
double g_meanCross = 0.0;
double g_meanArea = 0.0;

NBox BoundsBox(const NWorld& world)
{
    const NInst* b = world.GetBoundsInst();
    return b ? b->GetPlacedBox() : NBox(0, 0, 0, 0);
}
}  // namespace

// Mean length weights each width by its height, mean cross each height by its width. One piece 10
// x 2 and one 4 x 8 give Sa = 52, Sh = 10 and Sw = 14, hence length 5.2, cross about 3.71 and area
// 26.
void UpdatePieceAverages(const NWorld& world)
{
    double Sa = 0, Sw = 0, Sh = 0;
    int N = 0;
    for (int i = 0; i < world.GetNofComps(); ++i) {
        const NComp* c = world.GetComp(i);
        const int n = world.GetRemainingInsts(*c);
        const double w = c->GetRect().Width(), h = c->GetRect().Height();
        Sa += w * h * n;
        Sw += w * n;
        Sh += h * n;
        N += n;
    }
    if (N > 0 && Sw > 0 && Sh > 0) {
        g_meanArea = Sa / N;
        g_meanLength = Sa / Sh;
        g_meanCross = Sa / Sw;
        return;
    }
    if (N > 0)
        EngineFaultAt(1, "piece averages of pieces without extent");
    g_meanArea = g_meanLength = g_meanCross = 1.0;
}

double GetMeanLength() { return g_meanLength; }
double GetMeanCross() { return g_meanCross; }
double GetMeanArea() { return g_meanArea; }

namespace {
bool Fits(double w, double h, double limit, double cross)
{
    return (limit <= 0 || w <= limit) && (cross <= 0 || h <= cross);
}
}  // namespace

namespace {
// Calls f(w, h) for every piece still to place that fits, in orientations 0 and 1.
template <typename F>
void ForFittingPieces(const NWorld& world, double limit, double cross, F f)
{
    for (int i = 0; i < world.GetNofComps(); ++i) {
        const NComp* c = world.GetComp(i);
        if (world.GetRemainingInsts(*c) <= 0)
            continue;
        for (int o = 0; o < 2; ++o) {
            const double w = c->GetOrientWidth(o, 0), h = c->GetOrientHeight(o, 0);
            if (Fits(w, h, limit, cross))
                f(w, h);
        }
    }
}
}  // namespace

// Returns 0 when nothing fits, whereas ShortestCrossFitting then returns 99999; callers have to
// tell these from real extents.
double LongestFitting(const NWorld& world, double limit, double cross)
{
    double best = 0;
    ForFittingPieces(world, limit, cross, [&](double w, double) { best = MaxD(best, w); });
    return best;
}

double ShortestCrossFitting(const NWorld& world, double cross, double limit)
{
    double best = 99999;
    ForFittingPieces(world, limit, cross, [&](double, double h) { best = MinD(best, h); });
    return best;
}

// Two results in one: with stopAt <= 0 the sum of the squared, priority-scaled lengths, with a
// positive stopAt the length of the piece at which the running sum passes it. RandomFittingLength
// calls it first for the total, then with a share of it, which makes long pieces likelier.
double FittingLengthSum(const NWorld& world, double limit, double cross, double stopAt)
{
    double sum = 0;
    for (int i = 0; i < world.GetNofComps(); ++i) {
        const NComp* c = world.GetComp(i);
        const int n = world.GetRemainingInsts(*c);
        if (n <= 0)
            continue;
        for (int o = 0; o < (c->rotations > 2 ? 2 : 1); ++o) {
            const double w = c->GetOrientWidth(o, 0), h = c->GetOrientHeight(o, 0);
            if (!Fits(w, h, limit, cross))
                continue;
            const double wp = w * c->priority1;
            sum += wp * wp * n;
            if (stopAt > 0 && sum > stopAt)
                return w;
        }
    }
    return sum;
}

double RandomFittingLength(const NWorld& world, double limit, double cross)
{
    const double total = FittingLengthSum(world, limit, cross, -1);
    // With priority1 of 1, one rotation, and one piece each of lengths 30 and 10, the total is
    // 1000: a draw of 0.5 stops at 500 within the first 900 and gives 30, a draw of 0.95 gives 10.
    return FittingLengthSum(world, limit, cross, RandomFraction() * total);
}

// Depth of the notch at step i against the steps below it. Steps are walked until they span more
// than 1% of the frame height, so a thin sliver does not end the search; when the walk runs out of
// the frame, the frame edge counts as a wall and the depth is the whole distance to maxx.
double DepthBelow(const NFront& F, int i)
{
    const double H = F.GetFrame().Height();
    const double xi = F.GetStep(i).x;
    double d = 0;
    for (int j = i - 1; j >= 0; --j) {
        // Frame height 1000, step i at x = 50: a step at 80 spanning 4 gives d = 30 but is too
        // thin to stop; the next, at 60 and spanning 20, brings the span to 24 and 30 is returned.
        d = MaxD(d, F.GetStep(j).x - xi);
        if (F.GetStep(i).y0 - F.GetStep(j).y0 > 0.01 * H)
            return d;
    }
    return F.GetFrame().maxx - xi;
}

double DepthAbove(const NFront& F, int i)
{
    const double H = F.GetFrame().Height();
    const double xi = F.GetStep(i).x;
    double d = 0;
    for (int j = i + 1; j < F.GetStepCount(); ++j) {
        d = MaxD(d, F.GetStep(j).x - xi);
        if (F.GetStep(j).y1 - F.GetStep(i).y1 > 0.01 * H)
            return d;
    }
    return F.GetFrame().maxx - xi;
}

double MaxLeftEdge(const NWorld& world)
{
    double m = 0;
    for (int i = 0; i < world.GetNofInsts(); ++i)
        m = MaxD(m, world.GetInst(i)->GetPlacedBox().minx);
    return m;
}

double FrontGapSum(const NWorld& world, const NFront& F)
{
    const int low = F.NextStepUp(-1);
    if (low < 0)
        return 0;
    const double X = F.GetStep(low).x;
    double sum = 0;
    for (int i = 0; i < world.GetNofInsts(); ++i) {
        const NInst* inst = world.GetInst(i);
        if (!(inst->GetPlacedBox().maxx >= X + 0.001))
            continue;
        bool top, bottom, right;
        F.TouchFlags(inst->GetPlacedBox(), top, bottom, right);
        double first, second, third, fourth;
        inst->GetEdgeGaps(first, second, third, fourth);
        double s = 0;
        // The gaps on the top and bottom sides count a quarter, the one on the right in full, each
        // only when TouchFlags sets that side's flag.
        if (top)
            s += first / 4;
        if (bottom)
            s += second / 4;
        if (right)
            s += fourth;
        sum += s;
    }
    return sum;
}

double WorldScore(const NWorld& world, const NFront& F, bool addMarkerArea)
{
    const NBox bounds = BoundsBox(world);
    if (world.IsAllPlaced())
        return -(world.GetLength(-1) * bounds.Height());
    double Sw = 0, Sh = 0, Sa = 0;
    int N = 0;
    for (int i = 0; i < world.GetNofComps(); ++i) {
        const NComp* c = world.GetComp(i);
        const int n = world.GetRemainingPieces(*c);
        const double w = c->GetRect().Width(), h = c->GetRect().Height();
        Sw += n * w;
        Sh += n * h;
        Sa += n * w * h;
        N += n;
    }
    double A = 0, B = 0;
    if (N > 0 && Sw > 0 && Sh > 0) {
        A = Sa / Sw;
        B = Sa / Sh;
    }
    const NFront G = F;
    const double front = G.AreaUpTo(MaxD(0, MaxLeftEdge(world) - B / 2)) - FrontGapSum(world, G) / 4;
    double small = 0, big = 0, excess = 0;
    for (int i = 0; i < world.GetNofComps(); ++i) {
        const NComp* c = world.GetComp(i);
        const int n = world.GetRemainingPieces(*c);
        const double a = c->GetRect().Width() * c->GetRect().Height();
        const double p = 1.1 * c->priority1;
        // With A * B = 400, a box under 100 counts as small; one over about 267 is big and also
        // adds p less its true area to excess.
        if (A * B > 4 * a) {
            small += n * p;
        } else {
            big += n * p;
            if (A * B < 1.5 * a)
                excess += n * (p - c->GetArea());
        }
    }
    small /= world.GetLayers();
    big /= world.GetLayers();
    const double level = G.LevelWaste(0.1 * B, 0.2 * A);
    const double rim = 0.1 * B * G.GetFrame().Height();
    // Small pieces are expected to fill waste left by the big ones, so a third of that waste is
    // taken off, but at least a fifth of small remains. From 100, waste of 90 leaves 70 and waste
    // of 300 leaves 20.
    small = MaxD(small / 5, small - (excess + level) / 3);
    double total = front + small + big + level + rim;
    if (addMarkerArea)
        total += bounds.Width() * bounds.Height();
    return -total;
}

double FrontScore(const NWorld& world, bool addMarkerArea)
{
    NFront front(BoundsBox(world));
    for (int i = 0; i < world.GetNofInsts(); ++i) {
        const NBox& b = world.GetInst(i)->GetPlacedBox();
        front.AddRect(b, b.Width() * b.Height());
    }
    return WorldScore(world, front, addMarkerArea);
}

// The world is changed only for the duration of the call: the instances from index n on are set
// aside and put back before returning, so no return may come between the two.
double ScoreOfFirst(NWorld& world, int n)
{
    NInstList taken;
    world.TakeInstsFrom(taken, n);
    const double s = FrontScore(world, true);
    world.PutInsts(taken);
    return s;
}

namespace {

bool OnMarker(const NWorld& world, const NInst& inst)
{
    const NInst* bounds = world.GetBoundsInst();
    if (!bounds)
        return false;
    // Some searches turn pieces by the rotation count alone; a turn the host left out of
    // its list never enters the world.
    if (const NComp* c = inst.GetComponent(); c && !((c->turnMask >> (inst.GetOrient() & 3)) & 1))
        return false;
    if (!BoxContainsBox(bounds->GetPlacedBox(), inst.GetPlacedBox()))
        return false;
    // On a plain rectangle the box test above is already exact; a marker with holes or another
    // outline needs the containment test.
    const NShape& bo = bounds->GetPlacedOutline();
    const bool plain = bo.HoleCount() == 0 && IsAxisRectangle(bo.Outer());
    return plain || ShapeContains(bo, inst.GetPlacedOutline());
}

bool Meets(const NInst& other, const NInst& inst)
{
    return &other != &inst && BoxesOverlap(other.GetPlacedBox(), inst.GetPlacedBox()) &&
           ShapesInteract(other.GetPlacedOutline(), inst.GetPlacedOutline());
}

}  // namespace

bool IsPlaceFree(const NWorld& world, const NInst& inst)
{
    if (!OnMarker(world, inst))
        return false;
    for (int i = 0; i < world.GetNofInsts(); ++i)
        if (Meets(*world.GetInst(i), inst))
            return false;
    return true;
}

bool IsPlaceFreeAmong(const NWorld& world, const NInst& inst, std::span<const NInst* const> near)
{
    if (!OnMarker(world, inst))
        return false;
    for (const NInst* other : near)
        if (Meets(*other, inst))
            return false;
    return true;
}

namespace {

// Whether a move of a rounding's size took inst's box into a neighbour's it had only
// touched or kept clear of. The free-place test looks a billionth of an edge into the
// neighbours and cannot see so small a step; pieces stacked edge on edge would share a
// sliver of interior that an outside check finds. A larger move is the free test's.
bool PressedIntoNeighbour(const NWorld& world, const NInst& inst, const NBox& before, double step)
{
    const NBox after = inst.GetPlacedBox();
    if (step > 1e-9 * (after.Width() + after.Height()))
        return false;
    const auto depth = [](const NBox& a, const NBox& b) {
        return std::min(std::min(a.maxx, b.maxx) - std::max(a.minx, b.minx),
                        std::min(a.maxy, b.maxy) - std::max(a.miny, b.miny));
    };
    for (int i = 0; i < world.GetNofInsts(); ++i) {
        const NInst* other = world.GetInst(i);
        if (other == &inst)
            continue;
        const NBox& o = other->GetPlacedBox();
        // The depth must be positive and larger than before: boxes that already overlapped, as
        // those of interlocking pieces do, are not held against the move unless it deepened the
        // overlap.
        if (depth(after, o) > 0 && depth(after, o) > depth(before, o))
            return true;
    }
    return false;
}

}  // namespace

int SettleOnFabric(NWorld& world)
{
    const NInst* bounds = world.GetBoundsInst();
    if (!bounds || bounds->GetPlacedOutline().HoleCount() != 0 ||
        !IsAxisRectangle(bounds->GetPlacedOutline().Outer()))
        return 0;
    const NBox m = bounds->GetPlacedBox();
    // How far a box must move along one axis to lie within [lo, hi]; 0 when it cannot or
    // is out by more than the tolerance.
    const auto shift = [](double b0, double b1, double lo, double hi) {
        if (b1 - b0 > hi - lo || (b0 < lo && b1 > hi))
            return 0.0;
        const double d = b0 < lo ? lo - b0 : b1 > hi ? hi - b1 : 0.0;
        return std::fabs(d) <= kTol ? d : 0.0;
    };
    int moved = 0;
    for (int i = world.GetNofStays(); i < world.GetNofInsts(); ++i) {
        NInst& inst = *world.GetInst(i);
        const NBox b = inst.GetPlacedBox();
        // Across the marker both edges are corrected, along it only the left one; a box past
        // m.maxx stays.
        const double dx = b.minx < m.minx ? shift(b.minx, b.maxx, m.minx, m.maxx) : 0.0;
        const double dy = shift(b.miny, b.maxy, m.miny, m.maxy);
        if (dx == 0 && dy == 0)
            continue;
        // The tests read the instance's own place, so it is moved first and moved back when they
        // fail. Later pieces are judged against neighbours that have already settled.
        inst.Translate(dx, dy);
        if (IsPlaceFree(world, inst) && !PressedIntoNeighbour(world, inst, b, std::fabs(dx) + std::fabs(dy)))
            ++moved;
        else
            inst.Translate(-dx, -dy);
    }
    return moved;
}

bool CanPlaceAt(const NWorld& world, const NInst& inst, const NBox& r)
{
    // When r clears the boxes of all others no outline test is needed; overlapping boxes may still
    // hold outlines that interlock, so IsPlaceFree decides then.
    if (BoxContainsBox(BoundsBox(world), r)) {
        bool clear = true;
        for (int i = 0; i < world.GetNofInsts() && clear; ++i) {
            const NInst* other = world.GetInst(i);
            clear = other == &inst || !BoxesOverlap(other->GetPlacedBox(), r);
        }
        if (clear)
            return true;
    }
    return IsPlaceFree(world, inst);
}

bool CanPlaceBeside(const NWorld& world, const NSegment& step, bool fromBelow, const NBox& r,
                    const NInst& inst)
{
    const NBox bounds = BoundsBox(world);
    const NBox& box = inst.GetPlacedBox();
    if (box.maxy > bounds.maxy + 0.001 || box.miny < bounds.miny - 0.001 || r.maxx > bounds.maxx + 0.001)
        return false;
    // A box at or above step.start.y coming from below, or at or under step.end.y coming from
    // above, is accepted without looking at the other instances; IsPlaceFree handles what crosses
    // that line.
    if (fromBelow && r.miny >= step.start.y)
        return true;
    if (!fromBelow && r.maxy <= step.end.y)
        return true;
    return IsPlaceFree(world, inst);
}

// Side 1 of a faces side 3 of b; raising Q by a's height puts b on top of a's full extent, so the
// gaps tell how far b could still sink.
double ProfileClearance(const NComp& a, int oa, const NComp& b, int ob, double)
{
    NProfile P, Q;
    a.GetProfile(1, oa, 0, P, false);
    b.GetProfile(3, ob, 0, Q, false);
    Q.AddAll(a.GetOrientHeight(oa, 0));
    return (P.MinGapLower(0, Q) + P.MinGapUpper(0, Q)) / 2;
}

namespace {
NShape TurnedAboutBoxCentre(const NComp& c, int o)
{
    const NBox b = c.GetBox(o, 0);
    const NTransform t = OrientTransform(NPos((b.minx + b.maxx) / 2, (b.miny + b.maxy) / 2), o);
    NShape s = c.GetOutline();
    s.Transform(t);
    if (t.IsMirrored())
        s.ReverseAll();
    return s;
}
}  // namespace

double StackClearance(const NComp& a, int oa, const NComp& b, int ob)
{
    const NShape sa = TurnedAboutBoxCentre(a, oa);
    NShape sb = TurnedAboutBoxCentre(b, ob);
    const NBox ba = sa.BoundingBox(), bb = sb.BoundingBox();
    // Left edges are aligned and b starts 0.001 above a's box. The 0.002 taken off afterwards
    // covers that lift and leaves a margin: two flat rectangles measure 0.001, which becomes 0,
    // and 5.002 becomes 5.
    sb.Translate(ba.minx - bb.minx, ba.maxy - bb.miny + 0.001);
    const double d = OutlineDistance(sb, sa, 1e9, nullptr);
    return MaxD(0, d - 0.002);
}
