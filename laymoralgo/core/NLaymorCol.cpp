/*
 * Builds one column of pieces stacked across the marker and lays it into the world. Build gathers
 * components whose length suits the column, and Choose tries growing piece counts, shuffling each
 * with Scramble and bettering it by random changes in Improve. In the column's parallel arrays the
 * first nofInsts entries are the stack from bottom to top, and the rest up to nofComps are the
 * pool it can draw from. Put then lays the entries one by one, or PutAsBlock as a whole; both take
 * back what they added if a piece finds no place.
 */
#include "laymoralgo/core/NLaymorCol.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "laymoralgo/core/ContactSlide.h"
#include "laymoralgo/core/NInst.h"
#include "laymoralgo/core/NScores.h"
#include "laymoralgo/core/NTrace.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/geometry/NTolerance.h"
#include "laymoralgo/geometry/NTransform.h"

namespace {

NBox WorldRectOf(const NWorld& world)
{
    const NInst* b = world.GetBoundsInst();
    return b ? b->GetPlacedBox() : NBox(0, 0, 0, 0);
}

// Lengthwise (L) and crosswise (C) fit of a component in the band; kind 1 both,
// 2 only crosswise, 0 otherwise.
int FitKind(const NWorld& world, const NComp& c, double lo, double hi, double maxCross, bool& any)
{
    const NBox& r = c.GetRect();
    const double w = r.Width(), h = r.Height();
    bool L = true, C = true;
    if (world.GetBySetsOrient()) {
        L = C = false;
        // Even orientation codes lay the piece lengthwise, odd ones crosswise.
        for (int o : world.GetAllowedOrients(c, 1))
            (o % 2 == 0 ? L : C) = true;
    }
    L = L && NLaymorCol::IsCompFit(w, h, lo, hi, maxCross);
    C = C && c.rotations > 2 && NLaymorCol::IsCompFit(h, w, lo, hi, maxCross);
    any = L || C;
    // A piece 10 by 20 with maxCross 30 gets kind 1 in a band of 9..21 and kind 2 in a band of
    // 15..21. Kind 0 covers both lengthwise only and no fit at all, which is why any is reported
    // separately.
    return L && C ? 1 : (C ? 2 : 0);
}

}  // namespace

NLaymorCol::NLaymorCol(NWorld* world, const NBox& region, int cells)
    : m_world(world), m_region(region), m_base(region.minx, region.miny, region.minx, region.maxy)
{
    // A run on a shortened marker hands a region that ends where the marker now ends.
    m_worldRect = WorldRectOf(*world);
    m_worldRect.maxx = std::min(m_worldRect.maxx, region.maxx);
    const double h = m_worldRect.Height();
    // A marker without height would divide by zero, so one cell per unit stands in.
    m_cellsPerUnit = h > 0 ? cells / h : 1.0;
    m_cells = std::max(cells, 0);
    BuildProfiles();
}

NLaymorCol::~NLaymorCol()
{
    // The clearances are stored in the components, which outlive this object, so they are put back
    // to -1 and empty here.
    for (int i = 0; i < m_world->GetNofComps(); ++i) {
        NComp* c = m_world->GetComp(i);
        std::fill(std::begin(c->topClearance), std::end(c->topClearance), -1.0);
        std::fill(std::begin(c->bottomClearance), std::end(c->bottomClearance), -1.0);
        for (int o = 0; o < 8; ++o)
            for (int k = 0; k < NComp::kFolds; ++k)
                c->LeftClearance(o, k).clear();
    }
}

bool NLaymorCol::IsCompFit(double a, double b, double lo, double hi, double maxCross)
{
    return lo <= a && a <= hi && b <= maxCross;
}

void NLaymorCol::GetComps(NCol& col, int family, double lo, double hi, double maxCross) const
{
    DebugLine("*DO NLaymorCol::GetComps \n");
    col.nofComps = 0;
    for (int i = 0; i < m_world->GetNofComps(); ++i) {
        NComp* c = m_world->GetComp(i);
        if (!c->IsInFamily(family))
            continue;
        bool any = false;
        const int kind = FitKind(*m_world, *c, lo, hi, maxCross, any);
        if (!any)
            continue;
        // A component gets one entry for each instance still wanted, so the same pointer can stand
        // in the pool several times. At the capacity the remaining components are left out.
        for (int n = m_world->GetInstsWanted(*c); n > 0; --n) {
            if (col.nofComps >= NCol::kCapacity)
                return;
            const int k = col.nofComps++;
            col.comp[k] = c;
            col.inst[k] = nullptr;
            col.orientKind[k] = kind;
            col.orient[k] = kind == 2 ? 1 : 0;
            col.fold[k] = 0;
            col.extraA[k] = 0;
            col.extraB[k] = 0;
        }
    }
}

void NLaymorCol::PrepareCol(NCol& col, double lo, double hi, double maxCross) const
{
    DebugLine("*DO NLaymorCol::PrepareCol \n");
    for (int i = 0; i < col.nofComps; ++i) {
        bool any = false;
        // Kind, orientation and fold are worked out again from the component at each index,
        // because sorting the components alone leaves those arrays in the old order.
        const int kind = FitKind(*m_world, *col.comp[i], lo, hi, maxCross, any);
        col.orientKind[i] = kind;
        col.orient[i] = kind == 2 ? 1 : 0;
        col.fold[i] = 0;
    }
}

double NLaymorCol::EntryWidth(const NCol& col, int i) const
{
    return col.comp[i]->GetOrientHeight(col.orient[i], col.fold[i]);
}

std::size_t NLaymorCol::GapSlotOf(const NComp* a, int oa, const NComp* b, int ob, std::size_t mask)
{
    const std::uint64_t h =
        reinterpret_cast<std::uintptr_t>(a) * 0x9E3779B97F4A7C15ull ^
        reinterpret_cast<std::uintptr_t>(b) * 0xC2B2AE3D27D4EB4Full ^
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(oa)) << 32 | static_cast<std::uint32_t>(ob)) *
            0x165667B19E3779F9ull;
    // Folding the high bits into the low ones matters because the mask keeps only low bits. The
    // mask is the table size less one, so the size has to be a power of two.
    return static_cast<std::size_t>(h ^ (h >> 31)) & mask;
}

void NLaymorCol::KeepGap(const GapSlot& slot)
{
    // The table stays at most half full: 64 slots take 32 gaps and the next one doubles it. A free
    // slot is thus always left, and the probing loops depend on it to end.
    if (2 * (m_gapCount + 1) > m_gaps.size()) {
        std::vector<GapSlot> old(std::max<std::size_t>(64, 2 * m_gaps.size()));
        old.swap(m_gaps);
        m_gapCount = 0;
        for (const GapSlot& s : old)
            if (s.a != nullptr)
                KeepGap(s);
    }
    const std::size_t mask = m_gaps.size() - 1;
    std::size_t k = GapSlotOf(slot.a, slot.oa, slot.b, slot.ob, mask);
    while (m_gaps[k].a != nullptr)
        k = (k + 1) & mask;
    m_gaps[k] = slot;
    ++m_gapCount;
}

// The order matters: a lies below b, and both orientations belong to the key. A miss is computed
// once and kept for later calls.
double NLaymorCol::PairGap(const NComp& a, int oa, const NComp& b, int ob)
{
    if (!m_gaps.empty()) {
        const std::size_t mask = m_gaps.size() - 1;
        for (std::size_t k = GapSlotOf(&a, oa, &b, ob, mask); m_gaps[k].a != nullptr; k = (k + 1) & mask) {
            const GapSlot& s = m_gaps[k];
            if (s.a == &a && s.b == &b && s.oa == oa && s.ob == ob)
                return s.gap;
        }
    }
    // The first build reads the gap off the side profiles; without profiles (none were
    // prepared) they share no cell, and the outlines answer instead.
    double c = m_second ? StackClearance(a, oa, b, ob) : ProfileClearance(a, oa, b, ob, 1 / m_cellsPerUnit);
    if (!m_second && c > 9999)
        c = StackClearance(a, oa, b, ob);
    // The gap is what the stack saves where two outlines interlock, so it is zero or negative: a
    // clearance of 3 gives -3, a clearance of -1 gives 0.
    const double g = -std::max(c, 0.0);
    KeepGap({&a, &b, oa, ob, g});
    return g;
}

double NLaymorCol::StackHeight(const NCol& col, int count)
{
    if (count <= 0)
        return 0.0;
    double h = col.comp[0]->GetOrientHeight(col.orient[0], 0);
    // Heights 10, 8 and 6 with gaps of -2 and -1 stack to 21. Folds are ignored here.
    for (int i = 1; i < count; ++i)
        h += col.comp[i]->GetOrientHeight(col.orient[i], 0) +
             PairGap(*col.comp[i - 1], col.orient[i - 1], *col.comp[i], col.orient[i]);
    return h;
}

void NLaymorCol::Init(NCol& col)
{
    DebugLine("*DO NLaymorCol::Init \n");
    col.nofInsts = 0;
    if (col.nofComps <= 0)
        return;
    // The first and last entries count with only 1 / ratio of their width, so they may reach over
    // the span. With ratio 2, span 20 and pieces 10 wide without gaps, three fit: 5 + 10 + 5.
    double b = EntryWidth(col, 0) / m_ratio;
    int i = 1;
    for (; i < col.nofComps; ++i) {
        const double c =
            EntryWidth(col, i) + PairGap(*col.comp[i - 1], col.orient[i - 1], *col.comp[i], col.orient[i]);
        if (b + c / m_ratio > m_span)
            break;
        b += c;
    }
    col.nofInsts = i;
    double total = 0;
    for (int k = 0; k < col.nofComps; ++k)
        total += EntryWidth(col, k);
    // The share of the summed widths that the stack really needs, for example 21 / 24 = 0.875;
    // ColScore weighs a moderate excess by it.
    col.gapFactor = total > 0 ? StackHeight(col, col.nofComps) / total : 0.0;
    col.avgWidth = total / col.nofComps;
}

void NLaymorCol::SnapFold(const NComp& comp, int orient, int fold, NPos& p) const
{
    const NBox& w = m_worldRect;
    // Fold 4 puts the middle of the unfolded piece on the marker's upper edge: with height 10 and
    // an edge at 100, p.y is 95. Fold 8 starts the piece on the lower edge.
    if (fold == 4)
        p.y = w.maxy - comp.GetOrientHeight(orient, 0) / 2;
    else if (fold == 8)
        p.y = w.miny;
}

NInst* NLaymorCol::PutInst(NComp* comp, double y, int orient, int fold, double xOffset)
{
    auto* inst = new NInst(comp);
    inst->owned = 1;
    const double sp = GetSpacing();
    double w = comp->GetOrientHeight(orient, 0);
    // Folds 1 and 2 leave the height across the marker whole, the others halve it.
    if (fold != 0 && fold != 1 && fold != 2)
        w /= 2;
    const double hair = ColumnHair();
    NPos p(xOffset + m_base.start.x + sp, m_top ? y - sp - hair - w : y + sp + hair);
    SnapFold(*comp, orient, fold, p);
    inst->PlaceAt(p, orient, fold);
    NTransform t;
    SlideInst(*m_world, *inst, (m_top ? 1 : 0) | (xOffset != 0 ? 2 : 0), t, sp);
    // Judged where the slide left it: the slide's free distance is sampled, so a start
    // clear of every box says nothing about the end.
    const NBox& after = inst->GetPlacedBox();
    bool keep = BoxContainsBox(m_worldRect, after);
    // Boxes clear of all others settle the matter cheaply. Only if that fails does the exact test
    // decide, which lets pieces with overlapping boxes interlock.
    for (int i = 0; keep && i < m_world->GetNofInsts(); ++i)
        keep = !BoxesOverlap(m_world->GetInst(i)->GetPlacedBox(), after);
    if (!keep)
        keep = after.maxx <= m_worldRect.maxx + 0.001 && IsPlaceFree(*m_world, *inst);
    if (!keep) {
        delete inst;
        return nullptr;
    }
    return inst;
}

bool NLaymorCol::Put(NCol& col, double& out)
{
    DebugLine(">> Put\n");
    const NPos s = m_top ? m_base.end : m_base.start;
    const double y0 = s.y;
    double y = y0;
    const int n = std::min(col.nofInsts, static_cast<int>(NCol::kCapacity));
    for (int i = 0; i < n; ++i)
        col.inst[i] = nullptr;
    for (int k = 0; k < n; ++k) {
        // A top-down column is laid from its last entry, so that the entries still run from bottom
        // to top.
        const int i = m_top ? n - 1 - k : k;
        NInst* inst = PutInst(col.comp[i], y, col.orient[i], col.fold[i], 0);
        // In the first build, with a mode above 1, a second try starts a tenth of the column width
        // further right. It counts only if the slide brings the box's left edge below that tenth.
        if (!inst && !m_second && m_world->GetMode() > 1) {
            inst = PutInst(col.comp[i], y, col.orient[i], col.fold[i], m_colWidth / 10);
            if (inst && inst->GetPlacedBox().minx > m_colWidth / 10 - 0.001) {
                delete inst;
                inst = nullptr;
            }
        }
        // A rejected instance still belongs to this method. It is deleted here, and the ones
        // already laid are taken out, so a failed column leaves none of its loose pieces behind.
        if (!inst || m_world->AddInst(inst, false) < 0) {
            delete inst;
            RemoveColInsts(col, -1);
            return false;
        }
        const NBox& r = inst->GetPlacedBox();
        col.pos[i] = NPos(r.minx, r.miny);
        col.inst[i] = inst;
        // The next piece starts from where the slide really left this one, not from the planned
        // position.
        y = m_top ? r.miny : r.maxy;
    }
    out = std::fabs(std::min(y0, m_region.maxy) - y);
    DebugLine("<< Put\n");
    return true;
}

void NLaymorCol::RemoveColInsts(NCol& col, int count)
{
    const int n = std::min(count < 0 ? col.nofInsts : count, static_cast<int>(NCol::kCapacity));
    for (int i = 0; i < n; ++i) {
        if (!col.inst[i])
            continue;
        if (m_second)
            m_world->UnlinkInst(col.inst[i]);
        // In the second build every entry is unlinked and deleted. Otherwise only an instance the
        // world gives up as loose is deleted, and the others keep their pointer in the column.
        if (m_second || m_world->UnlinkLooseInst(col.inst[i])) {
            delete col.inst[i];
            col.inst[i] = nullptr;
        }
    }
}

int NLaymorCol::Build(NCol& col, int family, bool top, double colWidth, double span, double maxLength,
                      double ratio)
{
    DebugLine("*DO NLaymorCol::Build\n");
    SetColumn(top, colWidth, span, ratio);
    double maxCross = span * ratio;
    double sum = 0;
    bool found = false;
    for (int p = 0; p < 8; ++p) {
        // The band widens by an eighth of the tolerance each time. With width 100 and tolerance
        // 0.16 it goes from 98..102 to 84..116, with the upper end capped by maxLength.
        sum += GetBandTolerance() / 8;
        GetComps(col, family, colWidth * (1 - sum), std::min(maxLength, colWidth * (1 + sum)), maxCross);
        if (col.nofComps == 0)
            continue;
        found = true;
        const double h = StackHeight(col, col.nofComps);
        const int m = RandomInt(10);
        // A draw of 9 ends the widening early; once the stack is taller than the span, 7 or 8 does
        // too. Columns therefore vary between runs in how closely their pieces match in length.
        if (m > 8 || (h > span && m > 6))
            break;
    }
    if (!found)
        return 0;
    const auto byWidth = [&col]() {
        std::stable_sort(col.comp, col.comp + col.nofComps,
                         [](const NComp* a, const NComp* b) { return CompareHeightDesc(a, b) < 0; });
    };
    byWidth();
    const double e = col.comp[0]->GetRect().Height();
    const double lo = colWidth * (1 - sum), hi = std::min(maxLength, colWidth * (1 + sum));
    // The limit across the marker now follows from the piece that sorts first instead of from the
    // whole span: with ratio 1.2, span 100 and a height of 30 it is 106, not 120. The entries are
    // gathered again under it.
    maxCross = (ratio - 1) * e + span;
    GetComps(col, family, lo, hi, maxCross);
    if (col.nofComps == 0)
        return 0;
    byWidth();
    PrepareCol(col, lo, hi, maxCross);
    for (int i = 0; i < col.nofComps; ++i)
        col.orient[i] = col.comp[i]->RandomOrient(col.orientKind[i]);
    const int rc = Choose(col) ? 1 : 0;
    DebugLine("       Build rc:%d\n", rc);
    return rc;
}

bool NLaymorCol::Choose(NCol& col)
{
    DebugLine("*DO NLaymorCol::Choose\n");
    if (col.nofComps <= 0)
        return false;
    // All trials run on the copy q, while col holds the best column so far. A score of 1e9 and no
    // instances mean that none was found.
    NCol q(col);
    Init(q);
    const double x = EntryWidth(q, std::min(q.nofInsts, q.nofComps - 1));
    // The stack may pass the span by a share of the next piece's width: ratio 1.2, width 20 and
    // span 100 allow 104.
    const double allowedSpan = (m_ratio - 1) * x + m_span;
    col.score = 1e9;
    col.nofInsts = 0;
    const int first = q.nofInsts;
    // Counted in doubles: a piece of no height makes the quotient infinite, and an int
    // cast of that would be undefined.
    const double fit = x > 0 ? m_span / x * 1.2 + 4 : q.nofComps;
    const int extra = (fit < q.nofComps ? static_cast<int>(fit) : q.nofComps) - first;
    DebugLine("           nofExtraInsts = %d\n", extra);
    for (int k = 0; k <= extra; ++k) {
        const int size = first + k;
        if (size <= 1)
            continue;
        q.nofInsts = size;
        if (!Scramble(q) || !Improve(q, allowedSpan, x))
            continue;
        if (q.score + 0.001 < col.score)
            col = q;
        // If even the improved stack is over the allowed span, adding more pieces is not tried.
        if (allowedSpan + 0.001 < q.usedSpan)
            break;
    }
    DebugLine("          Choose %d\n", col.nofInsts);
    return col.nofInsts > 0;
}

void NLaymorCol::SwapEntries(NCol& col, int i, int j)
{
    std::swap(col.comp[i], col.comp[j]);
    std::swap(col.orient[i], col.orient[j]);
    std::swap(col.fold[i], col.fold[j]);
    std::swap(col.orientKind[i], col.orientKind[j]);
    std::swap(col.extraA[i], col.extraA[j]);
}

int NLaymorCol::ChooseFold(const NCol& col, int i) const
{
    const NBox& w = m_worldRect;
    const NComp& c = *col.comp[i];
    int a = 0;
    // Only the end entries can fold: the lowest at the marker's lower edge, the highest at its
    // upper edge, and only where the region reaches that edge. Even then a draw leaves the piece
    // unfolded half the time.
    if (i == 0 && c.IsFoldAllowed(8) && w.miny + 0.001 > m_region.miny)
        a = 8;
    else if (i == col.nofInsts - 1 && c.IsFoldAllowed(4) && w.maxy - 0.001 < m_region.maxy)
        a = 4;
    else
        return 0;
    return RandomInt(2) == 1 ? 0 : a;
}

int NLaymorCol::RandomSetOrient(const NCol& col, int i) const
{
    const NOrients list = m_world->GetAllowedOrients(*col.comp[i], col.orientKind[i]);
    // 999 tells the caller that no orientation is allowed for this entry.
    return list.empty() ? 999 : list[RandomInt(static_cast<int>(list.size()))];
}

int NLaymorCol::NextSetOrient(const NCol& col, int i) const
{
    const NOrients list = m_world->GetAllowedOrients(*col.comp[i], col.orientKind[i]);
    const auto it = std::find(list.begin(), list.end(), col.orient[i]);
    if (it == list.end())
        return 999;
    // Runs through the allowed list in a circle; 999 means the present orientation is no longer in
    // it.
    return std::next(it) == list.end() ? list.front() : *std::next(it);
}

void NLaymorCol::PlaceColInst(const NCol& col, int i, bool add) const
{
    // A folded piece yields fewer pieces from the same layers: 12 layers at fold 4 count as 6.
    // Each add needs a removal with the same fold and orientation, or the component's counts
    // drift.
    const int n = m_world->GetLayers() / FoldDivisor(col.fold[i]);
    if (add)
        col.comp[i]->AddPlaced(n, col.orient[i]);
    else
        col.comp[i]->RemovePlaced(n, col.orient[i]);
}

void NLaymorCol::PlaceColInsts(const NCol& col, int except, bool add) const
{
    for (int i = 0; i < col.nofInsts; ++i)
        if (i != except)
            PlaceColInst(col, i, add);
}

bool NLaymorCol::ScrambleBySets(NCol& col)
{
    const int n = col.nofInsts, N = col.nofComps;
    bool ok = false;
    std::vector<int> order(n);
    for (int attempt = 0; attempt < 10 && !ok; ++attempt) {
        // The first place comes from the stack and the second from the whole pool, so pieces
        // outside the stack can get in.
        for (int k = 0; k < 2 * n; ++k)
            SwapEntries(col, RandomInt(n), RandomInt(N));
        for (int k = 0; k < n; ++k)
            order[k] = k;
        // Shuffles the order in which entries receive orientations, so that no place in the stack
        // always chooses first.
        for (int k = 0; k < n; ++k)
            std::swap(order[k], order[k + RandomInt(n - k)]);
        ok = true;
        int placed = 0;
        for (; placed < n; ++placed) {
            const int e = order[placed];
            col.fold[e] = 0;
            const int o = RandomSetOrient(col, e);
            if (o == 999) {
                ok = false;
                break;
            }
            col.orient[e] = o;
            // Counted at once as placed, so that the world's allowed orientations for the next
            // entry can take this one into account.
            PlaceColInst(col, e, true);
        }
        // Takes back exactly the entries that were counted, also when an attempt stopped halfway.
        // The component counts end up as they were.
        for (int k = 0; k < placed; ++k)
            PlaceColInst(col, order[k], false);
    }
    return ok;
}

bool NLaymorCol::Scramble(NCol& col)
{
    DebugLine(">> Scramble\n");
    if (m_world->GetBySetsOrient()) {
        const bool ok = ScrambleBySets(col);
        DebugLine("<< Scramble\n");
        return ok;
    }
    const int n = col.nofInsts, N = col.nofComps;
    for (int k = 0; k < 2 * n; ++k)
        SwapEntries(col, RandomInt(n), RandomInt(N));
    for (int e = 0; e < n; ++e) {
        col.fold[e] = 0;
        // The entry to turn is drawn at random, so some turn more than once and others not at all.
        const int r = RandomInt(n);
        if (col.comp[r]->GetNofOrients() != 1)
            col.orient[r] = col.comp[r]->NextOrient(col.orient[r], col.orientKind[r]);
    }
    DebugLine("<< Scramble\n");
    return true;
}

double NLaymorCol::ColLength(NCol& col)
{
    const double len = StackPositions(col);
    LeftPositions(col);
    return len;
}

double NLaymorCol::ColValue(const NCol& col) const
{
    const int layers = m_world->GetLayers();
    double v = 0;
    for (int i = 0; i < col.nofInsts; ++i) {
        const NComp& c = *col.comp[i];
        // An entry is worth no more pieces than are still wanted: with 12 layers, fold 4 and 4
        // pieces remaining, it counts 4 and not 6.
        const int k = std::min(layers / FoldDivisor(col.fold[i]), m_world->GetRemainingPieces(c));
        v += k * c.priority1 / layers;
    }
    return v;
}

double NLaymorCol::ColCost(const NCol& col) const
{
    double area = 0, steps = 0;
    if (col.nofInsts > 0) {
        double prev = std::max(col.pos[0].y, m_region.miny);
        for (int i = 0; i < col.nofInsts; ++i) {
            const NComp& c = *col.comp[i];
            const NBox r = c.GetBox(col.orient[i], col.fold[i]);
            const double top = std::min(col.pos[i].y + r.Height(), m_region.maxy);
            // Charges the strip from the region's left edge to the entry's right edge, between the
            // previous top and its own. The next line takes off half the edge gap, less for folded
            // pieces.
            area += (r.Width() + col.pos[i].x - m_region.minx) * (top - prev);
            area -= c.GetEdgeGap(0, col.orient[i]) / FoldDivisor(col.fold[i]) / 2;
            prev = top;
        }
    }
    // Measures how ragged the column's right side is, starting and ending at the column width.
    // Width 50 with right edges at 48 and 53 gives 2 + 5 + 3 = 10, which at an average width of 20
    // costs 0.2 * 20 * 10 = 40.
    double a = m_colWidth;
    for (int i = 0; i <= col.nofInsts; ++i) {
        const double b = i == col.nofInsts ? m_colWidth
                                           : col.comp[i]->GetOrientWidth(col.orient[i], col.fold[i]) +
                                                 col.pos[i].x - m_region.minx;
        steps += std::fabs(b - a);
        a = b;
    }
    return area + 0.2 * col.avgWidth * steps;
}

double NLaymorCol::ColScore(NCol& col, double allowedSpan, double& colValue)
{
    const double len = ColLength(col);
    col.usedSpan = len;
    double penalty = 0;
    if (len > allowedSpan)
        penalty = (len - allowedSpan) * 100 + 100;
    if (len > m_span)
        penalty += (len - m_span) * col.gapFactor / m_span;
    colValue = ColValue(col);
    // Lower is better. Cost and value are divided by the column's target area, which makes columns
    // of different piece counts comparable.
    return (0.6 * ColCost(col) - colValue) / (m_colWidth * m_span) + 0.2 * penalty;
}

void NLaymorCol::ForgetJudged()
{
    m_judgedCount = 0;
    // Raising the round makes every stored slot stale without touching the table. When the counter
    // wraps to 0 the slots are cleared, since old round numbers would come up again.
    if (++m_round == 0) {
        std::fill(m_judged.begin(), m_judged.end(), JudgedSlot{});
        m_round = 1;
    }
}

std::size_t NLaymorCol::JudgedSlotOf(const JudgedChange& c, std::size_t mask)
{
    const std::uint64_t h =
        c.place * 0x165667B19E3779F9ull ^ c.what * 0x9E3779B97F4A7C15ull ^ c.which * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>(h ^ (h >> 31)) & mask;
}

// ColScore of the column with one change made, met again where it was judged before: the
// score depends on the span and the entries within the column alone (their positions are
// laid anew by each judgement and read by none before the next).
double NLaymorCol::JudgedScore(NCol& col, double allowedSpan, const JudgedChange& change)
{
    double value = 0;
    if (!m_judging)
        return ColScore(col, allowedSpan, value);
    std::uint64_t span = 0;
    // The span is compared bit by bit, so a remembered score is used only for exactly the same
    // span.
    std::memcpy(&span, &allowedSpan, sizeof span);
    if (span != m_judgedSpan) {
        ForgetJudged();
        m_judgedSpan = span;
    }
    if (!m_judged.empty()) {
        const std::size_t mask = m_judged.size() - 1;
        // A slot from an earlier round ends the search like an empty one. That holds because new
        // entries go into the first slot not of this round, and none is removed within a round.
        for (std::size_t k = JudgedSlotOf(change, mask); m_judged[k].round == m_round; k = (k + 1) & mask)
            if (m_judged[k].change == change) {
                // ColScore would have set the used span as well, so a remembered score has to
                // bring it along.
                col.usedSpan = m_judged[k].usedSpan;
                return m_judged[k].score;
            }
    }
    const double score = ColScore(col, allowedSpan, value);
    if (2 * (m_judgedCount + 1) > m_judged.size()) {
        std::vector<JudgedSlot> old(std::max<std::size_t>(256, 2 * m_judged.size()));
        old.swap(m_judged);
        const std::size_t mask = m_judged.size() - 1;
        for (const JudgedSlot& slot : old) {
            // Only slots of the current round move to the larger table; the others are stale
            // already.
            if (slot.round != m_round)
                continue;
            std::size_t k = JudgedSlotOf(slot.change, mask);
            while (m_judged[k].round == m_round)
                k = (k + 1) & mask;
            m_judged[k] = slot;
        }
    }
    const std::size_t mask = m_judged.size() - 1;
    std::size_t k = JudgedSlotOf(change, mask);
    while (m_judged[k].round == m_round)
        k = (k + 1) & mask;
    m_judged[k] = {change, m_round, score, col.usedSpan};
    ++m_judgedCount;
    return score;
}

int NLaymorCol::CheckSwap(NCol& col, double s, int i, int j)
{
    // Afterwards i is certain to lie in the stack, while j may lie in the stack or in the pool.
    // Equal places mean turning the piece, two stack places exchange them, and a pool place
    // replaces the piece at i.
    if (i > j)
        std::swap(i, j);
    const double oldScore = col.score;
    const double oldSpan = col.usedSpan;
    // The entry now at place i (a change of one place), or places i and j exchanged.
    const auto placed = [&col](int at) {
        return JudgedChange{static_cast<std::uint32_t>(at),
                            static_cast<std::uint64_t>(static_cast<std::uint32_t>(col.orient[at])) << 32 |
                                static_cast<std::uint32_t>(col.fold[at]),
                            reinterpret_cast<std::uintptr_t>(col.comp[at])};
    };
    const auto judge = [&](const JudgedChange& change) {
        const double f = JudgedScore(col, s, change);
        if (f + 0.001 < oldScore) {
            col.score = f;
            // The accepted change alters the column that all remembered scores were measured on,
            // so they are dropped.
            ForgetJudged();
            return true;
        }
        // Judging overwrote the used span; the old one belongs to the column that the caller now
        // restores.
        col.usedSpan = oldSpan;
        return false;
    };
    if (i == j) {
        NComp& c = *col.comp[i];
        if (c.GetNofOrients() == 1)
            return 0;
        const int o = col.orient[i];
        if (m_world->GetBySetsOrient()) {
            // The other entries are counted as placed while the orientation is looked up, and
            // taken back right after. Entry i stays out of both calls, so changing it in between
            // cannot unbalance the counts.
            PlaceColInsts(col, i, true);
            const int next = NextSetOrient(col, i);
            PlaceColInsts(col, i, false);
            if (next != 999)
                col.orient[i] = next;
        } else {
            col.orient[i] = c.NextOrient(o, col.orientKind[i]);
        }
        if (judge(placed(i)))
            return 1;
        col.orient[i] = o;
        return 0;
    }
    if (j < col.nofInsts) {
        // A fold is tied to its end of the stack, so a folded entry is not exchanged.
        if (col.fold[i] != 0 || col.fold[j] != 0)
            return 0;
        SwapEntries(col, i, j);
        // The top bit sets exchanges apart from changes of one place, whose key holds only the
        // place number there.
        if (judge({1ull << 63 | static_cast<std::uint64_t>(static_cast<std::uint32_t>(i)) << 32 |
                       static_cast<std::uint32_t>(j),
                   0, 0}))
            return 1;
        SwapEntries(col, i, j);
        return 0;
    }
    SwapEntries(col, i, j);
    NComp& c = *col.comp[i];
    if (m_world->GetBySetsOrient()) {
        col.fold[i] = ChooseFold(col, i);
        PlaceColInsts(col, i, true);
        const int o = RandomSetOrient(col, i);
        col.orient[i] = o != 999 ? o : c.RandomOrient(col.orientKind[i]);
        PlaceColInsts(col, i, false);
    } else {
        if (c.GetNofOrients() > 1)
            col.orient[i] = c.RandomOrient(col.orientKind[i]);
        if (c.foldMask > 0)
            col.fold[i] = ChooseFold(col, i);
    }
    if (judge(placed(i)))
        return 1;
    // The stack gets its former piece back unchanged; the one tried returns to the pool with the
    // orientation and fold it was given here.
    SwapEntries(col, i, j);
    return 0;
}

bool NLaymorCol::Improve(NCol& col, double allowedSpan, double x)
{
    DebugLine("*DO NLaymorCol::Improve. nofInsts=%d\n", col.nofInsts);
    if (col.nofComps == 1 && col.nofInsts == 1)
        return true;
    double value = 0;
    col.score = ColScore(col, allowedSpan, value);
    m_judging = true;
    ForgetJudged();
    m_judgedSpan = 0;
    // The search ends after this many failures in a row: 12 entries in the pool and 5 in the stack
    // give 12 * 5 * 3 = 180.
    const int N = col.nofComps * col.nofInsts * std::min(col.nofInsts, 3);
    double h = 0.2;
    const int q = N / 10;
    // Shrinks h from 0.2 to 0.005 in q steps. For N = 180, q is 18 and f about 0.815, so h drops
    // below 0.01 and becomes 0 at the 16th try. A q of 0 gives f = 0, which ends the loosening at
    // once.
    const double f = q == 0 ? 0.0 : std::exp(std::log(0.005 / 0.2) / q);
    int fails = 0, count = 0;
    while (fails < N) {
        ++count;
        if (count % 10 != 0 && h > 0) {
            h *= f;
            if (h < 0.01)
                h = 0;
            // The allowed span starts looser and tightens as h falls. The score is taken again
            // under the new span, because CheckSwap compares against it.
            col.score = ColScore(col, allowedSpan + x * h, value);
        }
        const int i = RandomInt(col.nofInsts), j = RandomInt(col.nofComps);
        if (CheckSwap(col, allowedSpan + x * h, i, j))
            fails = 0;
        else
            ++fails;
    }
    m_judging = false;
    // The positions still belong to the last change judged, perhaps a rejected one, so they are
    // laid once more for the final column.
    ColLength(col);
    return true;
}

double NLaymorCol::FoldedPairGap(const NCol& col, int lower, int upper)
{
    const auto folded = [&col](int i) { return col.fold[i] == 4 || col.fold[i] == 8; };
    const NComp& a = *col.comp[lower];
    const NComp& b = *col.comp[upper];
    const int oa = col.orient[lower], ob = col.orient[upper];
    if (!folded(lower) && !folded(upper))
        return PairGap(a, oa, b, ob);
    double g = -1e9;
    for (int ma = 0; ma < (folded(lower) ? 2 : 1); ++ma)
        for (int mb = 0; mb < (folded(upper) ? 2 : 1); ++mb)
            g = std::max(g, PairGap(a, ma ? ComposeOrient(oa, 4) : oa, b, mb ? ComposeOrient(ob, 4) : ob));
    // An entry with fold 4 or 8 is tried both as it lies and mirrored, and the larger gap wins
    // because both halves must clear: -3 and -1 give -1.
    return g;
}

bool NLaymorCol::PutAsBlock(NCol& col, double& out)
{
    DebugLine(">> PutAsBlock\n");
    const double sp = GetSpacing();
    const int n = std::min(col.nofInsts, static_cast<int>(NCol::kCapacity));
    for (int i = 0; i < n; ++i)
        col.inst[i] = nullptr;
    if (n <= 0)
        return false;
    NPos p = m_top ? m_base.end : m_base.start + NPos(sp, sp);
    if (m_top) {
        // Lays the positions anew, since the extent below is read from them. It gives the height
        // by which the block's start lies under the upper end.
        ColLength(col);
        const double extent = col.pos[n - 1].y + EntryWidth(col, n - 1) - col.pos[0].y;
        p.y -= extent + sp;
        p.x += sp;
    }
    std::vector<NInst*> made;
    bool ok = true;
    for (int i = 0; i < n && ok; ++i) {
        auto* inst = new NInst(col.comp[i]);
        inst->owned = 1;
        made.push_back(inst);
        const double prev = p.y;
        SnapFold(*col.comp[i], col.orient[i], col.fold[i], p);
        if (p.y < prev) {
            ok = false;
            break;
        }
        inst->PlaceAt(p, col.orient[i], col.fold[i]);
        // Entries of the block keep the slide's spacing between them, as pieces laid
        // one by one do: a block laid flush would touch to the last bit and a copy of
        // it laid again could overlap by a rounding error.
        for (int c = i; c >= 0; --c) {
            double t = made[c]->GetPlacedBox().maxy;
            // All pieces laid so far are asked, not just the last, since a tall earlier one can
            // reach past it. A top at 30 with gap -4 and spacing 1 asks for 27; the highest demand
            // wins.
            if (t > p.y && i != n - 1)
                t += FoldedPairGap(col, c, i + 1) + sp;
            p.y = std::max(p.y, t);
        }
    }
    if (ok && m_top) {
        // The spacing between entries lifted the block above where a top-down column
        // starts: lower it by that much.
        double maxy = -1e300;
        for (const NInst* inst : made)
            maxy = std::max(maxy, inst->GetPlacedBox().maxy);
        const double over = maxy - (m_base.end.y - sp);
        if (over > 0)
            for (NInst* inst : made)
                inst->Translate(0, -over);
    }
    // The stacking gaps come from sampled drops; the entries are checked against each
    // other exactly, so that a wrong gap loses the block rather than overlapping.
    for (size_t a = 0; ok && a < made.size(); ++a)
        for (size_t b = a + 1; ok && b < made.size(); ++b)
            ok = !(BoxesOverlap(made[a]->GetPlacedBox(), made[b]->GetPlacedBox()) &&
                   ShapesInteract(made[a]->GetPlacedOutline(), made[b]->GetPlacedOutline()));
    const NBox& w = m_worldRect;
    if (ok) {
        NTransform t;
        // The block slides as one, so the distances checked above stay the same.
        SlideInsts(*m_world, made, m_top ? 1 : 0, t, sp);
        for (NInst* inst : made) {
            const NBox& r = inst->GetPlacedBox();
            if (r.maxy > w.maxy + 0.001 || r.miny < w.miny - 0.001 || r.maxx > w.maxx + 0.001) {
                ok = false;
                break;
            }
            // Within the step is no proof: pieces that filled holes reach past the front.
            if (!CanPlaceAt(*m_world, *inst, r)) {
                ok = false;
                break;
            }
        }
    }
    if (ok) {
        for (int i = 0; i < n; ++i) {
            if (m_world->AddInst(made[i], false) < 0) {
                delete made[i];
                made.resize(i);
                RemoveColInsts(col, i);
                return false;
            }
            col.inst[i] = made[i];
            const NBox& r = made[i]->GetPlacedBox();
            col.pos[i] = NPos(r.minx, r.miny);
        }
    } else {
        // None of these has been handed to the world yet, so deleting them is enough.
        for (NInst* inst : made)
            delete inst;
        return false;
    }
    // Clipped to the region, so the parts of folded pieces beyond its edges do not count as used
    // height.
    out = std::min(made[n - 1]->GetPlacedBox().maxy, m_region.maxy) -
          std::max(made[0]->GetPlacedBox().miny, m_region.miny);
    DebugLine("<< PutAsBlock\n");
    return true;
}
