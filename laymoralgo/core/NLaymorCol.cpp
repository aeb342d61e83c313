#include "laymoralgo/core/NLaymorCol.h"

#include <algorithm>
#include <cmath>

#include "laymoralgo/core/ContactSlide.h"
#include "laymoralgo/core/NInst.h"
#include "laymoralgo/core/NScores.h"
#include "laymoralgo/core/NTrace.h"
#include "laymoralgo/core/NWorld.h"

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
        for (int o : world.GetAllowedOrients(c, 1))
            (o % 2 == 0 ? L : C) = true;
    }
    L = L && NLaymorCol::IsCompFit(w, h, lo, hi, maxCross);
    C = C && c.rotations > 2 && NLaymorCol::IsCompFit(h, w, lo, hi, maxCross);
    any = L || C;
    return L && C ? 1 : (C ? 2 : 0);
}

}  // namespace

NLaymorCol::NLaymorCol(NWorld* world, const NBox& region, int cells)
    : m_world(world), m_region(region), m_base(region.minx, region.miny, region.minx, region.maxy)
{
    const double h = WorldRectOf(*world).Height();
    m_cellsPerUnit = h > 0 ? cells / h : 1.0;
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

double NLaymorCol::PairGap(const NComp& a, int oa, const NComp& b, int ob)
{
    const auto key = std::make_tuple(&a, oa, &b, ob);
    const auto it = m_gaps.find(key);
    if (it != m_gaps.end())
        return it->second;
    const double g = StackClearance(a, oa, b, ob);
    m_gaps.emplace(key, g);
    return g;
}

double NLaymorCol::StackHeight(const NCol& col, int count)
{
    if (count <= 0)
        return 0.0;
    double h = col.comp[0]->GetOrientHeight(col.orient[0], 0);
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
    double b = EntryWidth(col, 0) / m_ratio;
    int i = 1;
    for (; i < col.nofComps; ++i) {
        const double c = EntryWidth(col, i) + PairGap(*col.comp[i - 1], col.orient[i - 1], *col.comp[i], col.orient[i]);
        if (b + c / m_ratio > m_span)
            break;
        b += c;
    }
    col.nofInsts = i;
    double total = 0;
    for (int k = 0; k < col.nofComps; ++k)
        total += EntryWidth(col, k);
    col.gapFactor = total > 0 ? StackHeight(col, col.nofComps) / total : 0.0;
    col.avgWidth = total / col.nofComps;
}

void NLaymorCol::SnapFold(const NComp& comp, int orient, int fold, NPos& p) const
{
    const NBox w = WorldRectOf(*m_world);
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
    if (fold != 0 && fold != 1 && fold != 2)
        w /= 2;
    NPos p(xOffset + m_base.start.x + sp, m_top ? y - sp - w : y + sp);
    SnapFold(*comp, orient, fold, p);
    inst->PlaceAt(p, orient, fold);
    const NBox before = inst->GetPlacedBox();
    NTransform t;
    SlideInst(*m_world, *inst, (m_top ? 1 : 0) | (xOffset != 0 ? 2 : 0), t, sp);
    bool keep = BoxContainsBox(WorldRectOf(*m_world), before);
    for (int i = 0; keep && i < m_world->GetNofInsts(); ++i)
        keep = !BoxesOverlap(m_world->GetInst(i)->GetPlacedBox(), before);
    if (!keep)
        keep = IsPlaceFree(*m_world, *inst);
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
        const int i = m_top ? n - 1 - k : k;
        NInst* inst = PutInst(col.comp[i], y, col.orient[i], col.fold[i], 0);
        if (!inst && m_world->GetMode() > 1) {
            inst = PutInst(col.comp[i], y, col.orient[i], col.fold[i], m_colWidth / 10);
            if (inst && inst->GetPlacedBox().minx > m_colWidth / 10 - 0.001) {
                delete inst;
                inst = nullptr;
            }
        }
        if (!inst || m_world->AddInst(inst, false) < 0) {
            delete inst;
            RemoveColInsts(col, -1);
            return false;
        }
        const NBox& r = inst->GetPlacedBox();
        col.pos[i] = NPos(r.minx, r.miny);
        col.inst[i] = inst;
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
        if (col.inst[i] && m_world->UnlinkLooseInst(col.inst[i])) {
            delete col.inst[i];
            col.inst[i] = nullptr;
        }
    }
}
