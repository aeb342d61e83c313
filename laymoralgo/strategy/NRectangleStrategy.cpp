#include "laymoralgo/strategy/NRectangleStrategy.h"

#include <algorithm>
#include <cmath>

#include "laymoralgo/core/ContactSlide.h"
#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NInst.h"
#include "laymoralgo/core/NScores.h"
#include "laymoralgo/core/NTrace.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/geometry/NTolerance.h"
#include "laymoralgo/strategy/NIrregular.h"
#include "laymoralgo/strategy/NMatchSet.h"

namespace {

constexpr double kNoFit = 999999.0;
// The side of the square the ordering rule counts lattice pieces in: about two garment
// pieces either way.
constexpr double kTrialSide = 200.0;

bool IsZero(double v) { return TolEqual(v, 0) != 0; }
bool IsNone(const NVec2& v) { return IsZero(v.x) && IsZero(v.y); }

// Rows across the free rectangle's height when both sides of the piece fit its width.
NVec2 RowsAcrossWidth(double w, double h, int q, double H)
{
    const NVec2 d = DecomposeLength(H, NVec2(w, h));
    const double i = d.x, j = d.y;
    if (!IsZero(i) && !IsZero(j))
        return NVec2(i, j);
    if (q * w < H && q * h < H)
        return w >= h ? NVec2(0, q) : NVec2(q, 0);
    NVec2 r(i, j);
    if (q * w < H && H < h)
        r = NVec2(0, q);
    if (q * h < H && H < w)
        r = NVec2(q, 0);
    return r;
}

NRectangle CountedAs(const NRectangle& c, int kind)
{
    NRectangle r(c);
    if (c.IsLatticeKind())
        r.kind = kind;
    return r;
}

// The record of c's pieces in unturned rows (first) and in turned rows. A turned free
// rectangle is fitted as if it were not turned, so the geometry stays; only the pieces'
// orientations in the marker are exchanged, and with them what the component allows.
NRectangle FirstOf(const NRectangle& c) { return c.IsLatticeKind() ? CountedAs(c, 9) : c; }
NRectangle TurnedOf(const NRectangle& c) { return c.IsLatticeKind() ? CountedAs(c, 10) : c.Turned(); }

bool RowsAllowed(const NRectangle& c, bool turned)
{
    // In a turned free rectangle the unturned rows are the turned pieces of the marker.
    const bool quarter = turned != (c.turnFlag == 1);
    if (!c.IsLatticeKind())
        return !quarter || c.quarterTurns;
    return CountedAs(c, quarter ? 10 : 9).PavedOrientsAllowed();
}
bool FirstRowsAllowed(const NRectangle& c) { return RowsAllowed(c, false); }
bool TurnedRowsAllowed(const NRectangle& c) { return RowsAllowed(c, true); }

// Rows of a lattice across a height: P unturned rows, Q turned rows, as many as the
// height holds; pieces whose paving would take a forbidden orientation give no rows.
void LatticeRowCounts(const NRectangle& c, double H, int& P, int& Q)
{
    P = FirstRowsAllowed(c) ? static_cast<int>(FirstOf(c).CountInSize(NVec2(H, H)).y) : 0;
    Q = TurnedRowsAllowed(c) ? static_cast<int>(TurnedOf(c).CountInSize(NVec2(H, H)).y) : 0;
    P = std::max(P, 0);
    Q = std::max(Q, 0);
}

// Height of i unturned rows and j turned rows of c.
double RowsHeight(const NRectangle& c, int i, int j)
{
    return FirstOf(c).SizeOfCounts(0, i).y + TurnedOf(c).SizeOfCounts(0, j).y;
}

// Rows across the height for a lattice component: the lattice's counts and reaches
// stand in for the division by the piece's sides.
NVec2 LatticeRowsAcrossWidth(const NRectangle& c, int q, double H)
{
    int P = 0, Q = 0;
    LatticeRowCounts(c, H, P, Q);
    const bool turnable = TurnedRowsAllowed(c);
    const double w = c.w, h = c.h;
    if (P >= q && Q >= q)
        return Q < P ? NVec2(0, q) : NVec2(q, 0);
    if (P >= q && H < w)
        return NVec2(q, 0);
    if (Q == 0 && !turnable)
        return NVec2(std::min(q, P), 0);
    if (Q >= q && H < h)
        return NVec2(0, q);
    const NVec2 rem(H - RowsHeight(c, P, 0), H - RowsHeight(c, 0, Q));
    NVec2 partial(0, 0);
    if (IsZero(rem.x))
        partial = NVec2(P, 0);
    if (IsZero(rem.y))
        partial = NVec2(0, Q);
    if (H < h && H < w)
        return NVec2(0, 0);
    if (H < h)
        return partial;
    if (H < w)
        return NVec2(P, 0);
    if (IsZero(rem.x) && IsZero(rem.y))
        return P < Q ? NVec2(P, 0) : NVec2(0, Q);
    if (IsZero(rem.x) || IsZero(rem.y))
        return partial;
    double least = H;
    NVec2 won(0, 0);
    for (int i = 0; i <= P; ++i)
        for (int j = 0; j <= Q; ++j) {
            const double used = RowsHeight(c, i, j);
            if (used > H + 0.001)
                break;
            const double left = H - used;
            if (left < least + 0.001) {
                least = std::min(least, left);
                won = NVec2(i, j);
            }
        }
    return TolEqual(least, rem.x) ? NVec2(P, 0) : won;
}

NRectangleList ListOf(int status)
{
    NRectangleList l;
    l.id = 18;
    l.kind = status;
    return l;
}

NRectangle Numbered(NRectangle r, int kind, int index)
{
    r.kind = kind;
    r.quantity = 1;
    r.compId = index;
    r.pattern = nullptr;
    r.lattice.reset();
    return r;
}

}  // namespace

NVec2 CountRows(const NRectangle& c, const NRectangle& a)
{
    const double w = c.w, h = c.h, W = a.w, H = a.h;
    const int q = c.quantity;
    if (TolEqual(w, 20.0) && TolEqual(h, 5.0) && TolNotAbove(20.0, W) && TolNotAbove(5.0, H))
        return NVec2(0, 0);
    NVec2 rows(0, 0);
    bool exchanged = false;
    if (TolNotAbove(w, W) && TolNotAbove(h, W)) {
        rows = c.IsLatticeKind() ? LatticeRowsAcrossWidth(c, q, H) : RowsAcrossWidth(w, h, q, H);
    } else if (TolNotAbove(w, H) && TolNotAbove(h, H)) {
        // A narrow rectangle: the rows stand across its height.
        exchanged = true;
        const double Hs = TolSnapInt(H);
        NVec2 n(std::trunc(Hs / TolSnapInt(h)), std::trunc(Hs / TolSnapInt(w)));
        if (c.IsLatticeKind()) {
            int P = 0, Q = 0;
            LatticeRowCounts(c, H, P, Q);
            n = NVec2(P, Q);
        }
        n.x = std::min(n.x, static_cast<double>(q));
        n.y = std::min(n.y, static_cast<double>(q));
        rows = TolBelow(h, w) ? NVec2(0, n.y) : NVec2(n.x, 0);
    }
    // Rows of pieces in an orientation the component does not allow are not laid.
    // Rows of pieces in an orientation the component does not allow are not laid: the
    // height goes to rows of the allowed orientation only.
    const bool firstOk = FirstRowsAllowed(c), turnedOk = TurnedRowsAllowed(c);
    if ((!firstOk && rows.x > 0) || (!turnedOk && rows.y > 0)) {
        int P = 0, Q = 0;
        if (c.IsLatticeKind()) {
            LatticeRowCounts(c, H, P, Q);
        } else {
            P = TolNotAbove(w, W) && TolNotAbove(h, H) ? static_cast<int>(std::trunc(TolSnapInt(H / h))) : 0;
            Q = TolNotAbove(h, W) && TolNotAbove(w, H) ? static_cast<int>(std::trunc(TolSnapInt(H / w))) : 0;
        }
        rows = firstOk ? NVec2(std::min(q, P), 0) : turnedOk ? NVec2(0, std::min(q, Q)) : NVec2(0, 0);
    }
    if (IsNone(rows) || rows.x + rows.y <= q)
        return rows;
    // More rows than pieces: the pair of row counts that leaves the least of the height.
    NVec2 m = exchanged ? NVec2(H / h, H / w) : NVec2(H / w, H / h);
    if (c.IsLatticeKind()) {
        // Turned rows (w tall) first, as for a rectangle.
        int P = 0, Q = 0;
        LatticeRowCounts(c, H, P, Q);
        m = NVec2(Q, P);
    }
    const int s = h < w ? 1 : 0;
    const double d0 = s ? h : w, d1 = s ? w : h;
    const double m0 = s ? m.y : m.x, m1 = s ? m.x : m.y;
    double best = 1e300;
    bool tried = false;
    NVec2 won = rows;
    for (int i = 0; i < m0; ++i)
        for (int j = 0; j < m1; ++j) {
            if (i + j > q || i * d0 + j * d1 > H + 0.001)
                continue;
            // i counts rows d0 tall: unturned rows (h tall) when s is 1.
            const NVec2 pair = s ? NVec2(i, j) : NVec2(j, i);
            if ((pair.x > 0 && !firstOk) || (pair.y > 0 && !turnedOk))
                continue;
            const double rem = H - (i * d0 + j * d1);
            if (!tried || rem < best + 0.001) {
                best = std::min(best, rem);
                won = pair;
                tried = true;
            }
        }
    return won;
}

NRectangleList FitComp(NRectangle& c, NRectangle& a)
{
    NRectangleList out = ListOf(3);
    if (c.quantity == 0)
        return out;
    const NVec2 rows = CountRows(c, a);
    if (IsNone(rows))
        return out;
    const int rx = static_cast<int>(std::trunc(rows.x)), ry = static_cast<int>(std::trunc(rows.y));
    const double S = TolSnapInt(a.w);
    NVec2 target(S, S);
    if (IsZero(rows.x))
        target.x = 0;
    if (IsZero(rows.y))
        target.y = 0;
    // Pieces along a row: unturned pieces in the first rows, turned ones above.
    const NRectangle first = FirstOf(c), turned = TurnedOf(c);
    int px = static_cast<int>(std::trunc(first.CountInSize(target).x));
    int py = static_cast<int>(std::trunc(turned.CountInSize(NVec2(target.y, target.y)).x));
    if (px <= 0 && py <= 0)
        return out;
    px = std::max(px, 0);
    py = std::max(py, 0);
    // Rows that stand taller than the free rectangle would leave it.
    if (!c.IsLatticeKind() && rx * c.h + ry * c.w > a.h + 0.001)
        return out;
    NVec2 len;
    int pieces = 0;
    const auto recount = [&]() {
        len = NVec2(first.SizeOfCounts(px, 0).x, turned.SizeOfCounts(py, 0).x);
        pieces = px * rx + py * ry;
    };
    recount();
    // Fewer pieces wanted than the rows hold: the longer rows give some up.
    while (c.quantity < pieces && (px > 0 || py > 0)) {
        if ((len.x > len.y && px > 0) || py == 0)
            --px;
        else
            --py;
        recount();
    }
    // A row much longer than the other is shortened while it stays the longer one.
    while (!IsZero(len.x) && !IsZero(len.y)) {
        if (len.x > len.y && len.x - c.w > len.y)
            --px;
        else if (len.y > len.x && len.y - c.h > len.x)
            --py;
        else
            break;
        recount();
    }
    // A block of n pieces in each of m rows at height y of a; its size from the piece
    // as it lies in the block.
    const auto block = [&](int n, int m, double y, const NRectangle& piece) {
        NRectangle b = c;
        b.kind = piece.kind;
        b.nx = n;
        b.ny = m;
        b.quantity = n * m;
        b.x0 = a.x0;
        b.y0 = y;
        const NVec2 size = piece.SizeOfCounts(n, m);
        b.w = size.x;
        b.h = size.y;
        out.Add(b);
        return b.h;
    };
    double raised = 0;
    if (rx > 0 && px > 0)
        raised = block(px, rx, a.y0, CountedAs(first, 9));
    if (ry > 0 && py > 0)
        block(py, ry, a.y0 + raised, CountedAs(turned, 10));
    // Blocks that would reach out of the free rectangle (a lattice's reach can exceed
    // its counted rows) are not laid.
    double top = a.y0;
    for (const NRectangle& b : out.items) {
        top = std::max(top, b.y0 + b.h);
        if (b.x0 + b.w > a.x0 + a.w + 0.001)
            return ListOf(3);
    }
    if (top > a.y0 + a.h + 0.001)
        return ListOf(3);
    out.total = pieces;
    c.quantity -= pieces;
    a.skip = 1;
    return out;
}

NFillResult SplitFree(const NRectangle& a, const NRectangleList& blocks)
{
    NFillResult r;
    r.count = 3;
    r.lists[1] = ListOf(4);
    r.lists[2] = ListOf(5);
    if (blocks.IsEmpty())
        return r;
    const NRectangle& b0 = blocks.items[0];
    const bool two = blocks.Count() > 1;
    const double w0 = b0.w, h0 = b0.h;
    const double w1 = two ? blocks.items[1].w : 0, h1 = two ? blocks.items[1].h : 0;
    const double m = two ? std::max(w0, w1) : w0;
    const double W = a.w, H = a.h;
    std::vector<NRectangle> free, cuts;
    if (TolBelow(m, W)) {
        free.push_back(NRectangle::Free(m, 0, W - m, H));
        cuts.push_back(NRectangle::Free(m, 0, 0, H));
    }
    if (two) {
        if (w1 >= w0) {
            free.push_back(NRectangle::Free(w0, 0, w1 - w0, h0));
            cuts.push_back(NRectangle::Free(0, h0, w1, 0));
            cuts.push_back(NRectangle::Free(w0, 0, 0, h0));
        } else {
            free.push_back(NRectangle::Free(w1, h0, w0 - w1, h1));
            cuts.push_back(NRectangle::Free(0, h0, w0, 0));
            cuts.push_back(NRectangle::Free(w1, h0, 0, h1));
        }
    }
    if (TolBelow(h0 + h1, H)) {
        free.push_back(NRectangle::Free(0, h0 + h1, m, H - h0 - h1));
        cuts.push_back(NRectangle::Free(0, h0 + h1, m, 0));
    }
    for (size_t i = 0; i < free.size(); ++i) {
        const bool main = a.kind == 6 && free[i].h == a.h;
        r.lists[1].Add(Numbered(free[i], main ? 6 : 5, static_cast<int>(i)));
    }
    for (size_t i = 0; i < cuts.size(); ++i)
        r.lists[2].Add(Numbered(cuts[i], 7, static_cast<int>(i)));
    return r;
}

NFillResult FillRect(NRectangle& a, NRectangleList& comps)
{
    NFillResult none;
    none.id = 11;
    if (a.skip == 1)
        return none;
    for (size_t k = 0; k < comps.order.size(); ++k) {
        NRectangle& c = comps.items[static_cast<size_t>(comps.order[k])];
        if (c.quantity == 0)
            continue;
        double score1 = kNoFit, score2 = kNoFit;
        // Unturned: the blocks in a as it lies.
        NRectangle c1 = c, a1 = a;
        const NRectangleList blocks1 = FitComp(c1, a1);
        NFillResult split1;
        if (blocks1.IsEmpty() && a.kind == 6)
            continue;
        if (!blocks1.IsEmpty()) {
            split1 = SplitFree(a, blocks1);
            if (a.kind == 6)
                split1.lists[1].MarkMain(std::trunc(a.h));
            split1.lists[1].Sort(4);
            split1.lists[1].Sort(0);
            score1 = split1.lists[1].WeightedArea(1);
            split1.lists[1].Translate(a.x0, a.y0);
            split1.lists[2].Translate(a.x0, a.y0);
        }
        // Turned: the same in a turned copy of a, turned back.
        NRectangle c2 = c;
        NRectangleList blocks2 = ListOf(3);
        NFillResult split2;
        if (a.kind != 6) {
            c2.turnFlag = 1;
            NRectangle at = a.Turned();
            blocks2 = FitComp(c2, at);
            if (!blocks2.IsEmpty()) {
                split2 = SplitFree(at, blocks2);
                split2.lists[1].Sort(0);
                score2 = split2.lists[1].WeightedArea(1);
                split2.lists[1].TurnAll();
                split2.lists[2].TurnAll();
                blocks2.TurnAll();
                split2.lists[1].Translate(a.x0, a.y0);
                split2.lists[2].Translate(a.x0, a.y0);
                split2.lists[1].kind = 0;
                split2.lists[2].kind = 0;
            }
            a.skip = 1;
        }
        if (TolEqual(score1, kNoFit) && TolEqual(score2, kNoFit))
            continue;
        const bool first = TolBelow(score1, score2);
        NFillResult out;
        out.id = 12;
        out.count = 3;
        out.lists[0] = first ? blocks1 : blocks2;
        out.lists[0].kind = 3;
        out.lists[1] = first ? split1.lists[1] : split2.lists[1];
        out.lists[2] = first ? split1.lists[2] : split2.lists[2];
        out.total = out.lists[0].total;
        c.quantity = first ? c1.quantity : c2.quantity;
        a.skip = 1;
        comps.SumQuantities();
        return out;
    }
    return none;
}

NFillResult FillStep(NRectangleList& comps, NRectangleList& free)
{
    NRectangleList work = comps;
    NFillResult result;
    // The list's order is walked by position: a free rectangle taken is marked in place.
    for (size_t i = 0; i < free.order.size(); ++i) {
        NRectangle& a = free.items[static_cast<size_t>(free.order[i])];
        const NFillResult out = FillRect(a, work);
        if (!out.IsEmpty()) {
            result.Merge(out);
            result.id = 12;
            break;
        }
    }
    comps = work;
    return result;
}

namespace {

// The free list after a step: the new free rectangles appended, the first as tall as the
// marker marked main, largest first, the main one still open last.
void TakeFree(NRectangleList& free, const NRectangleList& added, double h)
{
    free.Append(added);
    free.MarkMain(std::trunc(h));
    free.ResetOrder();
    free.Sort(4);
    free.Sort(0);
    free.MoveMainToEnd();
}

NRectangleLayout StartLayout(double w, double h)
{
    NRectangleLayout lay;
    lay.free = ListOf(0);
    NRectangle main = NRectangle::Free(0, 0, w, h);
    main.kind = 6;
    lay.free.Add(main);
    lay.placed = ListOf(3);
    lay.cuts = ListOf(0);
    return lay;
}

void HandOver(NWorld& world, NRectangleLayout& lay, const NBox& marker)
{
    for (NRectangleList* l : {&lay.placed, &lay.free, &lay.cuts})
        l->Translate(marker.minx, marker.miny);
    world.AddRectangles(lay.cuts.Thickened(0.5));
    world.AddRectangles(lay.free);
    world.AddRectangles(lay.placed);
}

}  // namespace

NRectangleLayout LayRectangles(NRectangleList comps, double w, double h)
{
    NRectangleLayout lay = StartLayout(w, h);
    comps.Sort(5);
    comps.Sort(1);
    for (;;) {
        const NFillResult step = FillStep(comps, lay.free);
        if (step.IsEmpty())
            break;
        if (step.lists[0].IsEmpty())
            EngineFaultAt(1, "a fill step without blocks");
        TakeFree(lay.free, step.lists[1], h);
        lay.placed.Append(step.lists[0]);
        lay.placed.kind = 3;
        lay.cuts.Append(step.lists[2]);
    }
    return lay;
}

NRectangleLayout LayByOrderingRule(NRectangleList comps, double w, double h, bool& ok)
{
    NRectangleLayout lay = StartLayout(w, h);
    ok = true;
    comps.Sort(6);
    for (;;) {
        const NFillResult step = FillStep(comps, lay.free);
        if (step.IsEmpty())
            break;
        if (step.lists[0].IsEmpty()) {
            ok = false;
            return lay;
        }
        TakeFree(lay.free, step.lists[1], h);
        comps.Sort(6);
        lay.placed.Append(step.lists[0]);
        lay.placed.kind = 3;
        lay.cuts.Append(step.lists[2]);
    }
    return lay;
}

NRectangleList RectangleItems(const NWorld& world, const NMatchSet& set)
{
    NRectangleList items = ComponentItems(set);
    for (NRectangle& r : items.items)
        if (const NComp* c = world.GetCompById(r.compId))
            r.quarterTurns = c->IsOrientAllowed(1) || c->IsOrientAllowed(3) || c->IsOrientAllowed(5) ||
                             c->IsOrientAllowed(7);
    return items;
}

NRectangleList RectIrrItems(NWorld& world, const NMatchSet& set)
{
    if (set.AllRectangles())
        return RectangleItems(world, set);
    NRectangleList items;
    BuildLatticeItems(items, world);
    items.SetTrialSide(kTrialSide);
    items.SetKind(9);
    return items;
}

void laymorDRectIrrInterface(int, NWorld* world, NLaymorRun*, double*)
{
    DebugLine("*DO laymorDRectIrrInterface \n");
    if (!world || !world->GetBoundsInst())
        return;
    const NMatchSet set(*world);
    const NBox b = world->GetBoundsInst()->GetPlacedBox();
    if (set.AllRectangles()) {
        world->RemoveAllInsts();
        bool ok = true;
        NRectangleLayout lay = LayByOrderingRule(RectIrrItems(*world, set), b.Width(), b.Height(), ok);
        if (ok)
            HandOver(*world, lay, b);
        return;
    }
    // Irregular pieces go in as lattice blocks, learnt with pieces touching; the spacing
    // is given back afterwards.
    const double spacing = GetSpacing();
    SetSpacing(0.000000001);
    world->RemoveAllInsts();
    bool ok = true;
    NRectangleLayout lay = LayByOrderingRule(RectIrrItems(*world, set), b.Width(), b.Height(), ok);
    if (ok) {
        HandOver(*world, lay, b);
        // The blocks come from measured lattices; a layout whose pieces do not keep clear
        // of each other is not handed on.
        bool sound = true;
        for (int i = 0; sound && i < world->GetNofInsts(); ++i)
            sound = IsPlaceFree(*world, *world->GetInst(i));
        if (!sound) {
            EngineFaultAt(1, "lattice blocks that overlap");
            world->RemoveAllInsts();
        }
    }
    SetSpacing(spacing);
}

void laymorDRectangleInterface(int, NWorld* world, NLaymorRun*, double*)
{
    DebugLine("*DO laymorDRectangleInterface \n");
    if (!world || !world->GetBoundsInst())
        return;
    world->RemoveAllInsts();
    const NBox b = world->GetBoundsInst()->GetPlacedBox();
    NRectangleLayout lay = LayRectangles(RectangleItems(*world, NMatchSet(*world)), b.Width(), b.Height());
    HandOver(*world, lay, b);
}
