/*
 * Holds a layout's components, the instances placed from them and an optional bounds instance, and
 * measures the result. AddInst and UnlinkInst keep the components' placed counts in step with the
 * instance list, while CopyFrom appends directly. A component's or instance's index is its
 * position in its list, and copying relies on that to find the matching component. The first
 * m_nofStays instances are the stays, which removal of loose instances passes over.
 */
#include "laymoralgo/core/NWorld.h"

#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NTrace.h"

#include <algorithm>

void NWorld::DeleteWorld(NWorld** holder)
{
    if (holder && *holder) {
        delete *holder;
        *holder = nullptr;
    }
}

void NWorld::RemoveCompsFrom(int first)
{
    for (int i = GetNofComps() - 1; i >= std::max(first, 0); --i)
        RemoveComp(m_comps[i]);
    m_comps.clear();
}

// The world owns both the bounds instance and its component, so each call deletes the old pair and
// a pointer returned earlier is no longer valid.
NInst* NWorld::SetBoundsOutline(const NShape& outline)
{
    if (m_boundsInst) {
        delete m_boundsInst->GetComponent();
        delete m_boundsInst;
    }
    NComp* comp = new NComp(outline);
    m_boundsInst = new NInst(comp);
    return m_boundsInst;
}

NInst* NWorld::SetBounds(const NBox& r)
{
    const NPos corners[4] = {{r.maxx, r.miny}, {r.maxx, r.maxy}, {r.minx, r.maxy}, {r.minx, r.miny}};
    return SetBoundsOutline(NShape(NPolygon(corners, 4)));
}

void NWorld::MakeTrialBounds(const NComp& comp)
{
    if (patStep != 2 && patStep != 3 && patStep != 4)
        return;
    const double side = 20 * std::max(comp.GetRect().Width(), comp.GetRect().Height()) + 50;
    SetBounds(NBox(0, 0, side, side));
}

void NWorld::RemoveComp(NComp* comp)
{
    if (UnlinkComp(comp) && comp && comp->owned > 0)
        delete comp;
}

bool NWorld::UnlinkComp(NComp* comp)
{
    if (m_comps.empty())
        return false;
    if (!comp) {
        m_comps.pop_back();
        return true;
    }
    const auto it = std::find(m_comps.begin(), m_comps.end(), comp);
    if (it == m_comps.end())
        return false;
    const int i = static_cast<int>(it - m_comps.begin());
    m_comps.erase(it);
    // Later components moved down by one: without index 1, the former 2 and 3 become 1 and 2.
    // Copying a world matches instances to components by this index.
    for (int k = i; k < GetNofComps(); ++k)
        m_comps[k]->index = k;
    return true;
}

void NWorld::ShiftInstsFrom(int i)
{
    m_insts.erase(m_insts.begin() + i);
    for (int k = i; k < GetNofInsts(); ++k)
        m_insts[k]->index = k;
    // Stays occupy the front positions, so losing one shortens that range: with 3 stays, removing
    // index 1 leaves 2, removing index 3 leaves 3.
    if (i < m_nofStays)
        --m_nofStays;
}

void NWorld::UnlinkInst(NInst* inst)
{
    const auto it = std::find(m_insts.begin(), m_insts.end(), inst);
    if (it == m_insts.end())
        return;
    if (NComp* c = inst->GetComponent())
        c->RemovePlaced(PiecesOf(*inst), inst->GetOrient());
    ShiftInstsFrom(static_cast<int>(it - m_insts.begin()));
}

void NWorld::RemoveInst(NInst* inst)
{
    if (std::find(m_insts.begin(), m_insts.end(), inst) == m_insts.end())
        return;
    UnlinkInst(inst);
    if (inst->owned > 0)
        delete inst;
}

void NWorld::RemoveAllInsts()
{
    for (int n = GetNofInsts(); n > 0; --n)
        RemoveInst(m_insts.front());
}

bool NWorld::UnlinkLooseInst(NInst* inst)
{
    if (inst->index < m_nofStays)
        return false;
    UnlinkInst(inst);
    return true;
}

void NWorld::DeleteLooseInstsFrom(int first)
{
    // Running from the back, a removal shifts just the entries already visited, so none is
    // skipped. Unlike RemoveInst, the delete does not look at owned.
    for (int i = GetNofInsts() - 1; i >= std::max(first, 0); --i) {
        NInst* inst = m_insts[i];
        if (UnlinkLooseInst(inst))
            delete inst;
    }
}

void NWorld::DeleteInstsFrom(int first)
{
    for (int i = GetNofInsts() - 1; i >= std::max(first, 0); --i) {
        NInst* inst = m_insts[i];
        UnlinkInst(inst);
        delete inst;
    }
    m_nofStays = 0;
}

// The list ends up last to first: from A, B, C with first = 1 it holds C, B. PutInsts reads it
// from its end and so restores B, C.
void NWorld::TakeInstsFrom(NInstList& list, int first)
{
    list.Clear();
    for (int i = GetNofInsts() - 1; i >= std::max(first, 0); --i) {
        NInst* inst = m_insts[i];
        if (UnlinkLooseInst(inst))
            list.Add(inst);
    }
}

void NWorld::TakeInstsBeyond(NInstList& list, double x)
{
    list.Clear();
    // x counts from the left edge of the bounds: with minx 10 and x 100 the edge is 110, so a
    // loose instance ending at 110 is kept and one ending at 110.5 is taken.
    const double edge = BoundsRect().minx + x;
    for (int i = GetNofInsts() - 1; i >= 0; --i) {
        NInst* inst = m_insts[i];
        if (inst->GetPlacedBox().maxx > edge && UnlinkLooseInst(inst))
            list.Add(inst);
    }
}

void NWorld::CopyInstsFrom(NInstList& list, int first) const
{
    list.Clear();
    for (int i = GetNofInsts() - 1; i >= std::max(first, 0); --i)
        list.Add(new NInst(*m_insts[i]));
}

void NWorld::PutInsts(NInstList& list)
{
    std::vector<NInst*> held = list.Release();
    for (int i = static_cast<int>(held.size()) - 1; i >= 0; --i)
        if (AddInst(held[i], false) < 0)
            delete held[i];
}

void NWorld::PutInstCopies(const NInstList& list)
{
    for (int i = list.Count() - 1; i >= 0; --i) {
        NInst* copy = new NInst(*list.Get(i));
        if (AddInst(copy, false) < 0)
            delete copy;
    }
}

// Without force, components whose owned is not positive leave the world undeleted; instances are
// deleted either way.
void NWorld::FreeAll(bool force)
{
    if (m_boundsInst) {
        delete m_boundsInst->GetComponent();
        delete m_boundsInst;
        m_boundsInst = nullptr;
    }
    // Instances go before the components because unlinking one calls RemovePlaced on its
    // component, which must still exist.
    DeleteInstsFrom(0);
    for (NComp* c : m_comps)
        if (force || c->owned > 0)
            delete c;
    m_comps.clear();
    m_bundleMin.clear();
    m_bundleSpread.clear();
}

int NWorld::AddComp(NComp* comp)
{
    if (GetNofComps() >= kMaxComps) {
        EngineFaultAt(1, "world full: component refused");
        return -1;
    }
    m_comps.push_back(comp);
    comp->index = GetNofComps() - 1;
    return comp->index;
}

NComp* NWorld::GetCompById(int id) const
{
    for (NComp* c : m_comps)
        if (c->itsID == id)
            return c;
    return nullptr;
}

int NWorld::AddInst(NInst* inst, bool stay)
{
    if (GetNofInsts() >= kMaxInsts) {
        EngineFaultAt(1, "world full: instance refused");
        return -1;
    }
    m_insts.push_back(inst);
    inst->index = GetNofInsts() - 1;
    if (NComp* c = inst->GetComponent())
        c->AddPlaced(PiecesOf(*inst), inst->GetOrient());
    // Stays are counted from the front, so they have to be added before the first loose instance.
    if (stay)
        ++m_nofStays;
    return inst->index;
}

void NWorld::ShiftInsts(double dx, double dy)
{
    for (NInst* i : m_insts)
        i->Translate(dx, dy);
}

std::vector<NInst*> NWorld::GetInsts(bool withBounds) const
{
    std::vector<NInst*> out = m_insts;
    if (withBounds && m_boundsInst)
        out.push_back(m_boundsInst);
    return out;
}

void NWorld::GetInsts(NInst** dest, int capacity, int& count, bool withBounds) const
{
    const std::vector<NInst*> all = GetInsts(withBounds);
    // The bounds instance comes last in the list, so it is the first to be lost when the array is
    // short.
    count = std::min(static_cast<int>(all.size()), std::max(capacity, 0));
    if (count < static_cast<int>(all.size()))
        EngineFaultAt(1, "instance array too small");
    std::copy(all.begin(), all.begin() + count, dest);
}

void NWorld::CopyFrom(const NWorld& other)
{
    if (this == &other)
        return;
    FreeAll(false);
    if (other.m_boundsInst)
        SetBounds(other.m_boundsInst->GetPlacedBox());
    for (const NComp* c : other.m_comps) {
        NComp* copy = new NComp(*c);
        copy->owned = 1;
        AddComp(copy);
    }
    for (const NInst* i : other.m_insts) {
        NInst* copy = new NInst(*i);
        copy->owned = 1;
        NComp* source = i->GetComponent();
        // With a single component each copy is bound to it, whatever the source's index; otherwise
        // that index picks the component copy at the same position.
        if (GetNofComps() == 1)
            copy->Rebind(m_comps[0]);
        else if (source && source->index >= 0 && source->index < GetNofComps())
            copy->Rebind(m_comps[source->index]);
        m_insts.push_back(copy);  // the copied components already count it
        copy->index = GetNofInsts() - 1;
    }
    patCol = other.patCol;
    patRow = other.patRow;
    patCols = other.patCols;
    patRows = other.patRows;
    patAllOrients = other.patAllOrients;
    patStep = other.patStep;
    patEfficiency = other.patEfficiency;
    patOrigin = other.patOrigin;
    rasterScale = other.rasterScale;
    nominalLength = other.nominalLength;
    strategy = other.strategy;
    m_layers = other.m_layers;
    m_maxFamilyKey = other.m_maxFamilyKey;
    bySets = other.bySets;
    bySetsOrient = other.bySetsOrient;
    m_nofStays = 0;
}

// The checks all run before the first deletion, so a false return leaves this world as it was.
// Components must agree in number and itsID, position by position; stays in this world also refuse
// the exchange, since DeleteInstsFrom would remove them.
bool NWorld::TakeInstsOf(const NWorld& other)
{
    if (this == &other)
        return true;
    if (m_nofStays > 0 || other.GetNofComps() != GetNofComps())
        return false;
    for (int k = 0; k < GetNofComps(); ++k)
        if (other.m_comps[k]->itsID != m_comps[k]->itsID)
            return false;
    for (const NInst* i : other.m_insts) {
        const NComp* source = i->GetComponent();
        if (!source || source->index < 0 || source->index >= GetNofComps() ||
            other.m_comps[source->index] != source)
            return false;
    }
    if (other.GetNofInsts() > kMaxInsts)
        return false;
    DeleteInstsFrom(0);
    for (const NInst* i : other.m_insts) {
        NInst* copy = new NInst(*i);
        copy->owned = 1;
        copy->Rebind(m_comps[i->GetComponent()->index]);
        // AddInst is needed here, unlike in CopyFrom, because this world's own components have not
        // counted these instances yet.
        AddInst(copy, false);
    }
    return true;
}

// The old world in holder is deleted before the copy is made, so holder must not be null or refer
// to this world.
void NWorld::CopyInto(NWorld** holder) const
{
    DeleteWorld(holder);
    NWorld* w = new NWorld();
    w->CopyFrom(*this);
    *holder = w;
}

NBox NWorld::BoundsRect() const
{
    if (!m_boundsInst)
        return {0, 0, 0, 0};
    return m_boundsInst->GetPlacedBox();
}

// ---- measures ----

namespace {
double FoldWeight(int fold)
{
    // One of 1, 2 joined with one of 4, 8 gives a quarter, and one of them alone a half: an area
    // of 80 counts as 20 for fold 5, 40 for fold 4 and 80 for fold 0.
    if (fold == 5 || fold == 6 || fold == 9 || fold == 10)
        return 0.25;
    if (fold == 1 || fold == 2 || fold == 4 || fold == 8)
        return 0.5;
    return 1.0;
}
}  // namespace

double NWorld::GetHeight() const
{
    DebugLine("*DO NWorld::GetHeight \n");
    const double base = BoundsRect().miny;
    double top = base;
    for (const NInst* i : m_insts)
        top = std::max(top, i->GetPlacedBox().maxy);
    return top - base;
}

double NWorld::GetLength(int n) const
{
    const double base = BoundsRect().minx;
    double right = base;
    // A negative n measures all instances. With bounds at minx 5 and right edges 30, 45, 20, n = 1
    // gives 25 and n = -1 gives 40.
    const int count = n < 0 ? GetNofInsts() : std::min(n, GetNofInsts());
    for (int k = 0; k < count; ++k)
        right = std::max(right, m_insts[k]->GetPlacedBox().maxx);
    return right - base;
}

double NWorld::GetPlacedArea() const
{
    double a = 0;
    for (const NInst* i : m_insts) {
        const NBox& b = i->GetPlacedBox();
        if (b.maxx >= 0 && b.maxy >= 0 && i->GetComponent())
            a += i->GetComponent()->GetArea() * FoldWeight(i->GetFold());
    }
    return a;
}

double NWorld::GetEfficiency() const
{
    DebugLine("*DO NWorld::GetEfficiency \n");
    const double L = GetLength();
    // The length is a divisor below, so a world without length reports 1.0, for steps 2 and 3 as
    // well.
    if (L < 0.001)
        return 1.0;
    if (patStep == 2 || patStep == 3)
        return patEfficiency;
    const double W = BoundsRect().Height();
    return GetPlacedArea() / (L * std::max(W, 0.001));
}

double NWorld::GetPercentEfficiency()
{
    if (m_insts.empty()) {
        patEfficiency = -1000000000.0;
        return patEfficiency;
    }
    double s = 0;
    for (const NInst* i : m_insts)
        if (i->GetComponent())
            s += i->GetComponent()->GetArea();
    const double L = GetLength(), H = GetHeight();
    if (!(L > 0) || !(H > 0)) {
        EngineFaultAt(1, "percent efficiency of a world without extent");
        patEfficiency = -1000000000.0;
        return patEfficiency;
    }
    // An area of 600 in a used extent of 40 by 20 gives 75. The height is the one reached by the
    // instances, not that of the bounds, and folds do not reduce the area.
    patEfficiency = s * 100 / L / H;
    return patEfficiency;
}

int NWorld::GetPlacedPieces() const
{
    int n = 0;
    for (const NInst* i : m_insts)
        n += PiecesOf(*i);
    return n;
}

int NWorld::GetTotalQuantity() const
{
    int n = 0;
    for (const NComp* c : m_comps)
        n += c->quantity;
    return n;
}

// Without bounds the width is 0, so a positive length already counts as over.
bool NWorld::IsOverLength() const { return BoundsRect().Width() < GetLength(); }

bool NWorld::IsBeyondStays() const
{
    // With no stays the limit remains -1, so one instance whose right edge lies above -1 is enough
    // for true.
    double e = -1.0;
    for (int i = 0; i < m_nofStays && i < GetNofInsts(); ++i)
        e = std::max(e, m_insts[i]->GetPlacedBox().maxx);
    for (int i = m_nofStays; i < GetNofInsts(); ++i)
        if (m_insts[i]->GetPlacedBox().maxx > e)
            return true;
    return false;
}

bool NWorld::IsEndAtStay() const
{
    if (m_nofStays <= 0)
        return false;
    // GetLength is measured from the left edge of the bounds, so minx is added back: 5 + 40 puts
    // the end at 45.
    const double e = BoundsRect().minx + GetLength();
    for (int i = 0; i < m_nofStays && i < GetNofInsts(); ++i) {
        const NComp* c = m_insts[i]->GetComponent();
        if (c && std::abs(e - c->GetRect().maxx) < 0.001)
            return true;
    }
    return false;
}
