/*
 * Fills the marker rectangle by cutting one matched piece after another out of the region still
 * free. The strategy's entry lets an ordinary run place pieces, reads the first one's orientation,
 * clears the world and hands the bounds to the match as a polygon. The match works on copies and
 * returns one entry per piece laid, its position being the offset found. The entry then turns
 * those entries into world instances, looked up by component id.
 */
#include "laymoralgo/strategy/NMatchSet.h"

#include "laymoralgo/core/NScores.h"
#include "laymoralgo/core/NTrace.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/geometry/NTolerance.h"
#include "laymoralgo/run/NLaymorRun.h"

NMatchSet::NMatchSet(int n)
{
    for (int i = 0; i < n; ++i) {
        NMatchPoly p(4, 1, i, NVec2(0, 0));
        m_polys.push_back(p);
    }
}

NMatchSet::NMatchSet(const NWorld& world)
{
    for (int i = 0; i < world.GetNofComps(); ++i)
        m_polys.emplace_back(*world.GetComp(i));
}

void NMatchSet::Store(const NMatchPoly& p, int index)
{
    if (index < 0)
        return;
    if (index >= Count())
        SetCount(index + 1);
    m_polys[static_cast<std::size_t>(index)] = p;
}

int NMatchSet::FindId(int from, int id) const
{
    // Both failures are negative, so a caller can test for below zero: -2 when the search begins
    // outside the set, as it does after the last entry, -1 when the id is not found.
    if (from < 0 || from >= Count())
        return -2;
    for (int i = from; i < Count(); ++i)
        if (Get(i).Id() == id)
            return i;
    return -1;
}

int NMatchSet::TotalQuantity() const
{
    int t = 0;
    for (const NMatchPoly& p : m_polys)
        t += p.Quantity();
    return t;
}

void NMatchSet::ChooseFirst()
{
    m_chosen = -1;
    NVec2 best(9.9e101, 9.9e101);
    for (int i = 0; i < Count(); ++i) {
        NMatchPoly& p = Get(i);
        p.ChooseStart();
        if (p.IsEmpty())
            continue;
        const NVec2 s = p.Vertex(p.Start()).point;
        // The leftmost start vertex wins, and the lower one when the x values are equal within
        // tolerance: (0, 2) beats (0, 5).
        if (m_chosen < 0 || TolBelow(s.x, best.x) || (TolEqual(s.x, best.x) && TolBelow(s.y, best.y))) {
            m_chosen = i;
            best = s;
        }
    }
}

bool NMatchSet::AllRectangles() const
{
    for (const NMatchPoly& p : m_polys)
        if (!p.IsRectangle())
            return false;
    return true;
}

NMatchSet NMatchSet::Match(const NMatchPoly& freeRegion, const std::function<bool()>& stop) const
{
    NMatchSet placed(4);
    NMatchPoly Q(freeRegion);
    NMatchSet work(*this);
    work.ChooseFirst();
    int last = -1;
    bool fresh = true;
    for (;;) {
        if (work.UpdateTotal() == 0)
            break;
        if (stop && stop())
            break;
        if (Q.CountUsed() == Q.Count())
            break;
        // A pass that laid nothing marks one vertex of the region as used, and the loop ends once
        // all are. The first pass and the one after a laid piece mark none.
        if (!fresh) {
            Q.ChooseStart();
            Q.Vertex(Q.Start()).MarkUsed();
        }
        fresh = false;
        for (int i = 0; i < work.Count(); ++i) {
            NMatchPoly& p = work.Get(i);
            if (p.Quantity() <= 0)
                continue;
            Q.ChooseStart();
            p.ChooseStart();
            Q.mode = 1;
            const NVec2 contact = Q.FindContact(p);
            if (contact.x == 0 && contact.y == 0)
                continue;
            // Contacts count vertices from one, which leaves (0, 0) to mean none: (3, 1) is the
            // region's vertex 2 and the piece's vertex 0.
            const int a = static_cast<int>(contact.x) - 1, b = static_cast<int>(contact.y) - 1;
            const NVec2 qa = Q.Vertex(a).point, pb = p.Vertex(b).point;
            // Moves vertex b onto vertex a: (100, 50) less (10, 0) gives (90, 50).
            const NVec2 offset(qa.x - pb.x, qa.y - pb.y);
            NMatchPoly trial(p);
            trial.SetPosition(offset);
            trial.mode = 2;
            const NVec2 conflict = Q.FindConflict(trial);
            if (conflict.x != 0 || conflict.y != 0)
                continue;
            Q.ChooseStart();
            Q.mode = 1;
            p.ChooseStart();
            const int before = p.Quantity();
            Q = Q.CutPiece(p);
            Q.ComputeAngles();
            Q = Q.Simplify();
            // p refers into the working set, so a quantity changed by the cut is the sign that a
            // piece was laid.
            if (p.Quantity() != before && before != 0) {
                ++last;
                NMatchPoly entry(Get(i));
                entry.SetPosition(offset);
                entry.SetQuantity(1);
                placed.Store(entry, last);
                fresh = true;
                // The next pass starts at the first polygon again, so earlier components get the
                // first try at each new region.
                break;
            }
        }
    }
    // Drops unfilled placeholders, whose ids 0 to 3 could otherwise pass for laid components.
    if (last + 1 < placed.Count())
        placed.SetCount(last + 1);
    return placed;
}

NRectangleList ComponentItems(const NMatchSet& set)
{
    NRectangleList list;
    for (int i = 0; i < set.Count(); ++i) {
        NMatchPoly p = set.Get(i);
        if (!p.IsRectangle())
            break;
        // p is a copy, so choosing its start leaves the set unchanged.
        p.ChooseStart();
        const NVec2 corner = p.Vertex(p.Start()).point;
        const NVec2 far = p.Vertex(p.Start() + 2).point;
        NRectangle r;
        r.kind = 3;
        r.compId = p.Id();
        r.quantity = p.Quantity();
        r.x0 = p.Position().x + corner.x;
        r.y0 = p.Position().y + corner.y;
        r.w = far.x - corner.x;
        r.h = far.y - corner.y;
        r.nx = r.ny = 0;
        list.Add(r);
    }
    if (list.IsEmpty())
        list.kind = 2;
    return list;
}

void laymorDmatchInterface(int, NWorld* world, NLaymorRun* run, double* score)
{
    DebugLine("*DO laymorDmatchInterface \n");
    if (!world || !run || !score)
        return;
    const std::vector<NComp*> comps = world->GetCompsToPlace();
    const int m = static_cast<int>(comps.size());
    int stopFlag = 0;
    *score = run->RunOne(&stopFlag, 200.0, true, false);
    const NInst* bounds = world->GetBoundsInst();
    if (!bounds)
        return;
    // The orientation of the ordinary run's first piece; 0 when it placed none.
    const int orient = world->GetNofInsts() > 0 ? OrientOfMatrix(world->GetInst(0)->GetTransform()) : 0;
    const NBox box = bounds->GetPlacedBox();
    NMatchPoly region(4, 1, 17, NVec2(0, 0));
    region.Vertex(0).point = NVec2(box.minx, box.miny);
    region.Vertex(1).point = NVec2(box.maxx, box.miny);
    region.Vertex(2).point = NVec2(box.maxx, box.maxy);
    region.Vertex(3).point = NVec2(box.minx, box.maxy);
    region.SetStart(0);
    region.ComputeAngles();
    const NMatchSet pieces(*world);
    // The cut region grows with every piece: the host's time limit ends the match too.
    const NMatchSet placed = pieces.Match(region, [run] { return !run->UpdateCB(false); });
    // The orientation has to be read before this, while the ordinary run's pieces are still there.
    world->DeleteInstsFrom(0);
    for (NComp* c : comps) {
        int k = 0;
        for (int t = 0; t < m; ++t) {
            const int i = placed.FindId(k, c->itsID);
            if (i < 0)
                break;
            // The next search resumes behind this entry: with ids 5, 7, 5 component 5 gets entries
            // 0 and 2, then a negative index ends its loop.
            k = i + 1;
            const NVec2 at = placed.Get(i).Position();
            // The match works on polygons of its own with its own tolerances: a place it
            // gives goes in only when the exact test finds it free.
            auto* inst = new NInst(c);
            inst->PlaceAt(NPos(at.x, at.y), orient, 0);
            inst->owned = 1;
            if (!IsPlaceFree(*world, *inst)) {
                // The instance is not in the world yet, so it is freed here.
                delete inst;
                continue;
            }
            if (world->AddInst(inst, false) < 0) {
                delete inst;
                return;
            }
        }
    }
}
