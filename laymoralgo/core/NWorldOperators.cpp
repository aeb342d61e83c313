// Rectangle records of the rectangle strategies turned into placed instances: blocks,
// paved lattices, and separator and slot components reshaped to free rectangles and
// cut lines.

#include "laymoralgo/core/NTrace.h"
#include "laymoralgo/core/NWorld.h"

namespace {

constexpr int kSeparatorPoints = 6;
constexpr int kSlotPoints = 5;

NShape RectOutline(const NRectangle& r)
{
    NShape s(NPolygon(NBox(r.x0, r.y0, r.x0 + r.w, r.y0 + r.h)));
    s.Normalise();
    return s;
}

}  // namespace

NInst* NWorld::PlaceNewInst(NComp* c, const NPos& at, int orient)
{
    auto* inst = new NInst(c);
    inst->PlaceAt(at, orient, 0);
    inst->owned = 1;
    if (AddInst(inst, false) < 0) {
        delete inst;
        return nullptr;
    }
    return inst;
}

int NWorld::FindCompByPoints(int n) const
{
    for (int i = std::max(patCol, 0); i < GetNofComps(); ++i)
        if (m_comps[i]->IsPointCount(n))
            return i;
    return -1;
}

void NWorld::AddRectangle(const NRectangle& rect)
{
    DebugLine("*DO operator+ \\n");
    if (rect.kind == 5 || rect.kind == 7) {
        patCol = 0;
        const int q = FindCompByPoints(rect.kind == 5 ? kSeparatorPoints : kSlotPoints);
        if (q < 0)
            return;
        NComp* c = m_comps[q];
        c->SetPatternMark(2);
        c->SetOutline(RectOutline(rect));
        // Reshaped, the component keeps its one entry in the list.
        PlaceNewInst(c, NPos(0, 0), 0);
        return;
    }
    const int before = GetNofInsts();
    if (rect.kind == 8 || rect.kind == 9 || rect.kind == 10)
        AddPave(rect);
    if (rect.kind != 3 && rect.kind != 9 && rect.kind != 4 && rect.kind != 10)
        return;
    // A lattice block that paving filled is not laid a second time as a grid.
    if ((rect.kind == 9 || rect.kind == 10) && GetNofInsts() > before)
        return;
    // A block needs at least one column and one row: no step can be taken from none.
    if (rect.nx < 1 || rect.ny < 1 || patCol < 0 || patCol >= GetNofComps())
        return;
    NComp* c = m_comps[patCol];
    const double dx = rect.w / rect.nx, dy = rect.h / rect.ny;
    int orient = rect.orient;
    if (rect.kind == 4 || rect.kind == 10) {
        // A quarter turn the component allows; a rectangle's outline is the same in each.
        orient = ComposeOrient(rect.orient, 5);
        for (int turn : {5, 1, 3, 7})
            if (c->IsOrientAllowed(ComposeOrient(rect.orient, turn))) {
                orient = ComposeOrient(rect.orient, turn);
                break;
            }
    }
    for (int i = 0; i < rect.nx; ++i)
        for (int j = 0; j < rect.ny; ++j)
            if (!PlaceNewInst(c, NPos(rect.x0 + i * dx, rect.y0 + j * dy), orient))
                return;
}

namespace {

// List kinds 4 and 5: each record not skipped takes the next slot component of its run.
void AddRegions(NWorld& w, const NRectangleList& list)
{
    if (w.GetNofComps() == 0)
        return;
    w.patCol = 0;
    int cursor = w.FindCompByPoints(kSeparatorPoints);
    if (cursor < 0)
        return;
    ++cursor;
    if (list.kind == 5) {
        w.patCol = cursor;
        cursor = w.FindCompByPoints(kSeparatorPoints);
        if (cursor < 0)
            return;
        ++cursor;
    }
    for (const NRectangle& r : list.items) {
        if (r.skip == 1)
            continue;
        if (cursor >= w.GetNofComps())
            return;
        NComp* c = w.GetComp(cursor);
        if (c->IsPointCount(kSeparatorPoints))
            return;
        if (c->IsPointCount(kSlotPoints)) {
            c->SetPatternMark(2);
            c->SetOutline(RectOutline(r));
            if (!w.PlaceNewInst(c, NPos(r.x0, r.y0), 0))
                return;
        }
        ++cursor;
    }
}

// List kind 3: the blocks of each component in turn.
void AddBlocks(NWorld& w, const NRectangleList& list, const std::vector<NComp*>& comps, bool lattices)
{
    for (NComp* comp : comps) {
        int start = 0;
        for (int tries = 0; tries < list.Count(); ++tries) {
            const int at = list.Find(comp->itsID, start);
            if (at < 0)
                break;
            const NRectangle& r = list.items[static_cast<size_t>(at)];
            w.patCol = comp->index;
            w.AddRectangle(r);
            if (r.kind == 3 || r.kind == 4 || (lattices && (r.kind == 9 || r.kind == 10)))
                start = at + 1;
        }
    }
}

}  // namespace

void NWorld::AddRectangles(const NRectangleList& list)
{
    DebugLine("*DO operator+= \\n");
    if (list.kind == 3)
        AddBlocks(*this, list, m_comps, true);
    else if (list.kind == 4 || list.kind == 5)
        AddRegions(*this, list);
}

NWorld* NWorld::AddRectanglesToCopy(const NRectangleList& list) const
{
    DebugLine("*DO operator+ \\n");
    auto* copy = new NWorld;
    copy->CopyFrom(*this);
    if (list.kind == 3)
        AddBlocks(*copy, list, copy->GetCompsToPlace(), false);
    else if (list.kind == 4 || list.kind == 5)
        AddRegions(*copy, list);
    return copy;
}
