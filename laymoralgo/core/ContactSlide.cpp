/*
 * Moves groups of instances until they meet others and lets them follow the edges they touch.
 * SlideGroup asks PathFreeDistance, and through it FreeDistance, how far the group can go, moves
 * it that far and turns the next path along the contact edge, adding each move to the caller's
 * transform. The other slide functions choose obstacles, path and kind for it, and AttachColumn
 * and PushColumnLeft use them to draw up a whole column. The slides work with the spacing they are
 * passed, not with the stored one.
 */
#include "laymoralgo/core/ContactSlide.h"

#include "laymoralgo/core/NWorld.h"

#include <algorithm>
#include <cmath>

namespace {
double g_spacing = 0.01;
const double kPi = std::acos(-1.0);
constexpr double kNoContact = 1e9;
constexpr int kMaxSlideSteps = 1000;  // a slide creeps by at least the spacing per step
}  // namespace

void SetSpacing(double spacing) { g_spacing = spacing; }
double GetSpacing() { return g_spacing; }

double OutlineDistance(const NShape& a, const NShape& b, double limit, NSegment* edge)
{
    double best = limit;
    NSegment scratch;
    // Ring 0 is the outer one, then the holes: every pair of rings, outer pairs first.
    const auto ring = [](const NShape& s, int k) -> const NPolygon& {
        return k == 0 ? s.Outer() : s.Hole(k - 1);
    };
    for (int i = 0; i <= a.HoleCount(); ++i)
        for (int j = 0; j <= b.HoleCount(); ++j) {
            // The nearest distance so far is the limit for the next pair, so later rings matter
            // only where they come nearer.
            const double d = PolygonDropDistance(ring(a, i), ring(b, j), best, &scratch);
            KeepNearer(&best, edge, d, scratch);
        }
    return best;
}

double FreeDistance(const NInstPtrs& obstacles, const NInstPtrs& movers, double theta, double maxDist,
                    NSegment* edge, double spacing)
{
    // Turns the direction of travel to point straight down, so that any slide becomes a drop: for
    // theta 0 the turn is -90 degrees, which takes rightward to downward.
    NTransform R;
    R.RotateAbout(-theta - kPi / 2, NPos(0, 0));
    struct Candidate {
        const NInst* inst;
        NBox box;
    };
    double best = maxDist;
    bool found = false;
    NSegment contact;
    std::vector<Candidate> cands;
    cands.reserve(obstacles.size());
    for (const NInst* m : movers) {
        NShape moved = m->GetPlacedOutline();
        moved.Transform(R);
        const NBox A = moved.BoundingBox();
        cands.clear();
        for (const NInst* o : obstacles) {
            // An instance does not block itself, but another mover that is also in the obstacle
            // list does count.
            if (o == m)
                continue;
            // The plain gap first: most obstacles are too far to need turning.
            if (!(BoxGap(m->GetPlacedBox(), o->GetPlacedBox()) <= maxDist))
                continue;
            // The turned box is at least as large as the turned outline needs, so this test may
            // keep an obstacle that is out of the way but does not lose one that is in it.
            const NBox ob = TransformBox(o->GetPlacedBox(), R);
            if (A.maxx >= ob.minx && A.minx <= ob.maxx)
                cands.push_back({o, ob});
        }
        std::stable_sort(cands.begin(), cands.end(),
                         [](const Candidate& x, const Candidate& y) { return x.box.maxy > y.box.maxy; });
        for (const Candidate& c : cands) {
            // Candidates come highest top first: once one lies further below than the best
            // distance, so do the rest.
            if (A.miny - c.box.maxy > best)
                break;
            // An obstacle wholly above the mover lies behind it on this path.
            if (!(A.maxy >= c.box.miny))
                continue;
            NShape obstacle = c.inst->GetPlacedOutline();
            obstacle.Transform(R);
            NSegment e;
            const double d = OutlineDistance(moved, obstacle, kNoContact, &e);
            if (d < best) {
                best = d;
                contact = e;
                found = true;
            }
        }
    }
    // Turned back into world coordinates. With no contact nearer than maxDist the caller's edge
    // stays as it was, which SlideGroup uses to tell that nothing was touched.
    if (edge && found)
        *edge = R.Inverse().ApplyToSegment(contact);
    // The spacing is taken off even when nothing is in the way: a free path of 10 at spacing 0.01
    // gives 9.99. Movers already closer than the spacing get 0, not a move backwards.
    return MaxD(0, best - spacing);
}

double PathFreeDistance(const NInstPtrs& obstacles, const NInstPtrs& movers, const NSegment& path,
                        bool* touch, NSegment* edge, double spacing)
{
    const double L = path.Length();
    const double d = MinD(FreeDistance(obstacles, movers, path.Angle(), L, edge, spacing), L);
    if (touch)
        *touch = L + 0.001 > d;
    return d;
}

void MoveGroup(const NInstPtrs& movers, const NPos& v, NTransform& t)
{
    for (NInst* m : movers)
        m->Translate(v.x, v.y);
    t.Translate(v.x, v.y);
}

bool ClampToRegion(const NPos& p, NPos& v, const NBox& region)
{
    const NPos q = p + v;
    if (region.minx <= q.x && q.x <= region.maxx && region.miny <= q.y && q.y <= region.maxy)
        return false;
    // Each axis is clamped on its own, so the move can change direction as well as length: (10, 5)
    // from the origin with maxx 6 becomes (6, 5). Landing on the border counts as inside.
    const NPos c(std::clamp(q.x, region.minx, region.maxx), std::clamp(q.y, region.miny, region.maxy));
    v = c - p;
    return true;
}

double SlideGroup(const NInstPtrs& obstacles, const NInstPtrs& movers, const NSegment& path0, NTransform& t,
                  int kind, const NBox* region, double spacing)
{
    const double a0 = path0.Angle();
    const double L = path0.Length();
    const NPos target = path0.end;
    NPos p = path0.start;
    NSegment path = path0;
    double prev = kNoContact, moved = 0;
    // Edge where the movers last touched, kept while later paths touch nothing; a
    // group that never touched anything has no edge to follow.
    NSegment edge;
    bool touched = false;
    auto measure = [&](const NSegment& along) {
        // A zero-length edge marks no contact; it must be set afresh for each measurement, or an
        // old contact would pass for a new one.
        NSegment e(NPos(0, 0), NPos(0, 0));
        const double d = PathFreeDistance(obstacles, movers, along, nullptr, &e, spacing);
        if (!e.start.IsSame(e.end)) {
            edge = e;
            touched = true;
        }
        return d;
    };
    double d = measure(path);
    // One short step does not end the slide, since the next path may be free; two in a row do.
    // prev starts at kNoContact so that the first move is always tried.
    for (int stepCount = 0; (d > spacing || prev > spacing) && stepCount < kMaxSlideSteps; ++stepCount) {
        prev = d;
        const double a = path.Angle();
        NPos v(d * std::cos(a), d * std::sin(a));
        // Reaching the region's border ends the slide, with the shortened move counted in the
        // result.
        if (region && ClampToRegion(p, v, *region)) {
            MoveGroup(movers, v, t);
            return moved + v.Norm();
        }
        MoveGroup(movers, v, t);
        moved += d;
        // Kind 2 is a single straight move, with no following of edges.
        if (kind == 2 || !touched)
            break;
        p += v;
        double g = edge.Angle();
        const double h = AngleDistance(g, a);
        // An edge square to the path offers no way forward along it.
        if (std::fabs(h - kPi / 2) < 0.001)
            break;
        // An edge can be read from either end; the reading that goes on forwards is taken. On a
        // path at angle pi, an edge at 0.2 is 2.94 away, so it is turned to 0.2 + pi, only 0.2 off
        // the path.
        if (h > kPi / 2)
            g += kPi;
        // Kind 1 also stops once the edge leads nearly square to the first path, which keeps the
        // group from wandering off sideways.
        if (kind == 1 && LineAngleDistance(a0, g) > 1.4959965017094252)
            break;
        // The next path runs along the contact edge to the point where the original target
        // projects onto it, so each turn still heads for the same target.
        const NSegment line(p, g, 2 * L);
        NPos foot;
        line.Project(target, false, foot);
        path = NSegment(p, foot);
        d = measure(path);
    }
    return moved;
}

NInstPtrs SlideObstacles(const NWorld& world) { return world.GetInsts(true); }

void SlideInsts(NWorld& world, const NInstPtrs& insts, int direction, NTransform& t, double spacing)
{
    if (insts.empty())
        return;
    // The first instance's box alone sets the length and slope of the path for the whole group.
    const NBox B = insts.front()->GetPlacedBox();
    const double W = B.Width(), H = B.Height();
    const NPos c((B.minx + B.maxx) / 2, (B.miny + B.maxy) / 2);
    const bool folded =
        std::any_of(insts.begin(), insts.end(), [](const NInst* i) { return i->GetFold() != 0; });
    NPos v;
    int kind;
    // Directions 0 and 1 go left and down or left and up, square to a diagonal of the box: 3 wide
    // and 1 high gives (-4, -12) for direction 0. A folded instance anywhere in the group
    // overrides the direction and sends it straight left.
    if (direction < 2 || folded) {
        v = direction == 0 ? NPos(-H, -W) : NPos(-H, W);
        v.x *= 4;
        v.y *= 4;
        if (folded)
            v.y = 0;
        kind = folded ? 2 : 1;
    } else {
        const double D = 4 * MaxD(W, H);
        v = direction == 2 ? NPos(0, -D) : NPos(0, D);
        kind = 2;
    }
    SlideGroup(SlideObstacles(world), insts, NSegment(c, c + v), t, kind, nullptr, spacing);
}

void SlideInst(NWorld& world, NInst& inst, int direction, NTransform& t, double spacing)
{
    SlideInsts(world, NInstPtrs{&inst}, direction, t, spacing);
}

void SlideInstAlong(NWorld& world, NInst& inst, const NSegment& path, NTransform& t)
{
    SlideGroup(SlideObstacles(world), NInstPtrs{&inst}, path, t, 2, nullptr, kFixedSpacing);
}

void SlideInstsInto(NWorld& target, NWorld& source, const NSegment& path)
{
    // Gathered once from the target, so the source's instances slide independently and do not
    // block one another.
    const NInstPtrs obstacles = SlideObstacles(target);
    std::vector<NInst*> moved;
    for (int i = 0; i < source.GetNofInsts(); ++i) {
        NInst work;
        work.Assign(*source.GetInst(i));
        NTransform t;
        SlideGroup(obstacles, NInstPtrs{&work}, path, t, 2, nullptr, kFixedSpacing);
        NInst* copy = new NInst(work);
        copy->owned = 1;
        moved.push_back(copy);
    }
    // The slid copies replace the source's instances in the same order; the target gains none. A
    // copy that AddInst refuses has no owner and is deleted here.
    source.RemoveAllInsts();
    for (NInst* m : moved)
        if (source.AddInst(m, false) < 0)
            delete m;
}

void AttachColumn(NWorld& target, NWorld& source)
{
    const double L = target.GetLength();
    const NInst* b = target.GetBoundsInst();
    const double X = b ? b->GetPlacedBox().maxx : 0.0;
    // The column starts beyond the target's length, or, when that is practically zero, halfway
    // along the bounds: bounds reaching 200 give a shift of 100.
    const double shift = std::fabs(L) < 0.001 ? X / 2 : L;
    source.ShiftInsts(shift, 0);
    if (source.GetNofInsts() == 0)
        return;
    // The first instance's corner sets one level path, almost to x = 0, and the others slide along
    // the same direction for at most the same distance.
    const NPos p = source.GetInst(0)->GetPlacedBox().MinCorner();
    SlideInstsInto(target, source, NSegment(p, NPos(0.001, p.y)));
}

void PushColumnLeft(NWorld& world)
{
    NWorld copy;
    // The emptied copy serves as the target, so the column's own instances are not obstacles,
    // while the world itself is the source that gets shifted and slid.
    copy.CopyFrom(world);
    copy.RemoveAllInsts();
    AttachColumn(copy, world);
}
