// Rectangle records of the rectangle strategies turned into placed instances: blocks,
// paved lattices, and separator and slot components reshaped to free rectangles and
// cut lines.

#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NScores.h"
#include "laymoralgo/core/NTrace.h"
#include "laymoralgo/core/NWorld.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kSeparatorPoints = 6;
constexpr int kSlotPoints = 5;
constexpr double kTol = 0.001;

// Separators and slots are marks a host may add beside its pieces, known by the point
// count of their outline alone. A hexagonal or pentagonal garment piece has the same
// count, and reshaping it into a free rectangle would destroy it; so only a component
// with no copies to place (quantity 0) is taken for a mark.
bool IsMark(const NComp& c, int points) { return c.quantity == 0 && c.IsPointCount(points); }

NShape RectOutline(const NRectangle& r)
{
    NShape s(NPolygon(NBox(r.x0, r.y0, r.x0 + r.w, r.y0 + r.h)));
    s.Normalise();
    return s;
}

// The copies of a block, column by column, stepping w / nx and h / ny; a copy goes in
// only where the exact test finds it free and on the marker. Each copy is judged against
// what can meet it: the instances whose boxes meet the block's reach, set aside once,
// and the block's own copies laid within a box's span of columns and rows. A block tries
// no more copies than a world holds.
void LayGrid(NWorld& w, NComp* c, const NRectangle& rect, int orient)
{
    const double dx = rect.w / rect.nx, dy = rect.h / rect.ny;
    const double most = NWorld::kMaxInsts;
    const int cols = static_cast<int>(std::min(std::ceil(rect.nx), most));
    const int rows = static_cast<int>(std::min(std::ceil(rect.ny), most));
    const int count =
        static_cast<int>(std::min(static_cast<long long>(cols) * rows, NWorld::kMaxInsts + 0LL));
    const NBox piece = c->GetBox(orient, 0);
    const double x1 = rect.x0 + (cols - 1) * dx, y1 = rect.y0 + (rows - 1) * dy;
    const NBox reach(std::min(rect.x0, x1) - kTol, std::min(rect.y0, y1) - kTol,
                     std::max(rect.x0, x1) + piece.Width() + kTol,
                     std::max(rect.y0, y1) + piece.Height() + kTol);
    std::vector<const NInst*> near;
    for (int k = 0; k < w.GetNofInsts(); ++k)
        if (BoxesOverlap(w.GetInst(k)->GetPlacedBox(), reach))
            near.push_back(w.GetInst(k));
    const size_t already = near.size();
    const auto span = [](double step, double size, int n) {
        return std::abs(step) > kTol
                   ? std::min(n, static_cast<int>(std::ceil((size + kTol) / std::abs(step))))
                   : n;
    };
    const int di = span(dx, piece.Width(), cols), dj = span(dy, piece.Height(), rows);
    std::vector<const NInst*> laid(static_cast<size_t>(count), nullptr);
    bool refused = false;
    for (int t = 0; t < count; ++t) {
        const int i = t / rows, j = t % rows;
        auto inst = std::make_unique<NInst>(c);
        inst->PlaceAt(NPos(rect.x0 + i * dx, rect.y0 + j * dy), orient, 0);
        inst->owned = 1;
        near.resize(already);
        for (int a = std::max(i - di, 0); a <= i; ++a)
            for (int b = std::max(j - dj, 0); b <= std::min(j + dj, rows - 1); ++b)
                if (a * rows + b < t && laid[static_cast<size_t>(a * rows + b)])
                    near.push_back(laid[static_cast<size_t>(a * rows + b)]);
        if (!IsPlaceFreeAmong(w, *inst, near)) {
            refused = true;
            continue;
        }
        if (w.AddInst(inst.get(), false) < 0)
            break;
        laid[static_cast<size_t>(t)] = inst.release();
    }
    if (refused)
        EngineFaultAt(1, "block copies that overlap or leave the marker");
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
        if (IsMark(*m_comps[i], n))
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
    if (!(rect.nx >= 1) || !(rect.ny >= 1) || patCol < 0 || patCol >= GetNofComps())
        return;
    NComp* c = m_comps[patCol];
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
    LayGrid(*this, c, rect, orient);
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
        if (IsMark(*c, kSeparatorPoints))
            return;
        if (IsMark(*c, kSlotPoints)) {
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
