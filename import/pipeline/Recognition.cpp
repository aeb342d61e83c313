// The item table of piece recognition.
#include "import/pipeline/Recognition.h"

#include <algorithm>
#include <cmath>

#include "import/pipeline/ImportContour.h"

// Keeps the item table together with its counts, and answers which primitives are still free,
// either as a whole list or near a box. Appending and removing go through the functions here so
// that itemCount and featureCount move with the table. The free list is made anew when the store's
// primitive count no longer matches the one it last saw, and that raises a generation number which
// in turn makes the grid be laid out again. Box queries then file newly added primitives into the
// grid, gather places from its cells and check the used marks afresh.
void InitRecognitionItem(RecognitionItem& item) { item = RecognitionItem{}; }

void RemoveRecognitionItem(ImportContext& ctx, int i)
{
    ImportStore& s = *ctx.store;
    if (i < 0 || i >= static_cast<int>(s.items.size()))
        return;
    // Removing item 2 of 5 puts the old item 3 at index 2, so a loop over the table must look at
    // the same index again. Pointers to item i or later ones no longer hold.
    s.items.erase(s.items.begin() + i);
    s.itemCount = static_cast<int>(s.items.size());
    --ctx.featureCount;
}

RecognitionItem* AppendRecognitionItem(ImportContext& ctx)
{
    ImportStore& s = *ctx.store;
    // With 999 items one more fits; at 1000 the caller gets null and both counts stay as they are.
    if (static_cast<int>(s.items.size()) >= MaxRecognitionItems)
        return nullptr;
    s.items.emplace_back();
    s.itemCount = static_cast<int>(s.items.size());
    ++ctx.featureCount;
    return &s.items.back();
}

void DeleteRecognitionItems(ImportContext& ctx)
{
    ImportStore& s = *ctx.store;
    s.items.clear();
    // This may also give up the table's reserved room, which must then be reserved again before
    // pointers to items are kept across appends. The context's feature count is left alone.
    s.items.shrink_to_fit();
    s.itemCount = 0;
}

namespace {

// The list of FreePrimitivesInOrder, made anew when it must be, used marks not yet dropped.
std::vector<ImportPrimitive*>& FreeList(ImportContext& ctx)
{
    ImportStore& s = *ctx.store;
    std::vector<ImportPrimitive*>& list = s.freeForRecognition;
    // A primitive put into the store by other ways than AddPrimitive makes the list anew.
    if (!s.freeForRecognitionMade || s.freeForRecognitionSeen != s.primitives.size()) {
        list.clear();
        for (const auto& p : s.primitives)
            list.push_back(p.get());
        s.freeForRecognitionSeen = s.primitives.size();
        s.freeForRecognitionMade = true;
        // Tells FreePrimitivesNear that its grid no longer matches the store.
        ++s.freeForRecognitionGeneration;
    }
    return list;
}

}  // namespace

const std::vector<ImportPrimitive*>& FreePrimitivesInOrder(ImportContext& ctx)
{
    std::vector<ImportPrimitive*>& list = FreeList(ctx);
    // Erases from the stored list itself, so calling this again during a walk can shift entries
    // under the walk. The size check in FreeList compares the store's count, not the list's, so
    // shrinking does not cause a remake.
    std::erase_if(list, [](const ImportPrimitive* p) { return p->used != 0; });
    return list;
}

namespace {

// The box within which a placement test can see a primitive: larger is safe, smaller is
// not. False for a box that holds no number (such a primitive is looked at by every query).
bool PlacementBox(const ImportPrimitive& p, double b[4])
{
    b[0] = b[2] = p.x1;
    b[1] = b[3] = p.y1;
    auto take = [b](double x, double y, double r) {
        b[0] = std::min(b[0], x - r);
        b[1] = std::min(b[1], y - r);
        b[2] = std::max(b[2], x + r);
        b[3] = std::max(b[3], y + r);
    };
    if (p.IsPolyline()) {
        take(p.x2, p.y2, 0);
        for (const auto& seg : p.segments) {
            const double r = std::fabs(seg->arcValue);
            take(seg->x1, seg->y1, r);
            take(seg->x2, seg->y2, r);
        }
    } else {
        switch (p.kind) {
        case PrimPoint:
        case PrimText:
        case PrimNotchMark: break;
        case PrimCircle: take(p.x1, p.y1, std::fabs(p.arcValue)); break;
        case PrimArc:
            take(p.x2, p.y2, 0);
            // Takes the box of the whole circle, which is larger than the arc needs but cannot
            // miss part of it.
            take(p.cx, p.cy, std::fabs(p.arcValue));
            break;
        case PrimLine:
        case PrimPointMarker:
        case PrimNotchSegment: take(p.x2, p.y2, 0); break;
        default:
            take(p.x2, p.y2, 0);
            take(p.cx, p.cy, std::fabs(p.arcValue));
            break;
        }
    }
    return std::isfinite(b[0]) && std::isfinite(b[1]) && std::isfinite(b[2]) && std::isfinite(b[3]);
}

constexpr long long GridSide = 4096;
// A primitive covering more cells than this goes on the wide list, which every query walks: 8 by 8
// cells are still filed, 9 by 8 are not.
constexpr long long WideCells = 64;

long long GridIndex(double v, double origin, double cell, long long n)
{
    // Values outside the grid go to its border cells: with origin 0, cell 10 and n = 5, 37 gives
    // 3, -4 gives 0 and 99 gives 4. Filing and queries clamp alike, so a primitive added later
    // beyond the extent is still found. The upper limit is compared as a double because casting an
    // oversized value would be undefined.
    const double k = std::floor((v - origin) / cell);
    if (!(k > 0))
        return 0;
    return k >= static_cast<double>(n - 1) ? n - 1 : static_cast<long long>(k);
}

void FilePrimitive(FreePrimitiveGrid& g, const ImportPrimitive& p, uint32_t place)
{
    double b[4];
    if (!PlacementBox(p, b)) {
        g.wide.push_back(place);
        return;
    }
    const long long i0 = GridIndex(b[0], g.x0, g.cell, g.nx), i1 = GridIndex(b[2], g.x0, g.cell, g.nx);
    const long long j0 = GridIndex(b[1], g.y0, g.cell, g.ny), j1 = GridIndex(b[3], g.y0, g.cell, g.ny);
    if ((i1 - i0 + 1) * (j1 - j0 + 1) > WideCells) {
        g.wide.push_back(place);
        return;
    }
    for (long long j = j0; j <= j1; ++j)
        for (long long i = i0; i <= i1; ++i)
            g.cells[static_cast<size_t>(j * g.nx + i)].push_back(place);
}

// The grid over every free primitive, laid out over their extent with about one cell a
// primitive.
void MakeGrid(ImportStore& s)
{
    FreePrimitiveGrid& g = s.freeGrid;
    g.clear();
    double e[4] = {0, 0, 0, 0};
    size_t count = 0;
    for (const auto& up : s.primitives) {
        double b[4];
        if (up->used || !PlacementBox(*up, b))
            continue;
        // The first box replaces the zeros, which would otherwise pull the origin into the extent.
        if (count++ == 0) {
            std::copy(b, b + 4, e);
            continue;
        }
        e[0] = std::min(e[0], b[0]);
        e[1] = std::min(e[1], b[1]);
        e[2] = std::max(e[2], b[2]);
        e[3] = std::max(e[3], b[3]);
    }
    const double w = std::max(e[2] - e[0], 1e-9), h = std::max(e[3] - e[1], 1e-9);
    // An extent of 100 by 50 with 50 primitives gives cells of 10 and a grid of 10 by 5. The
    // second term keeps a long, thin extent within GridSide cells.
    const double cell = std::max(std::sqrt(w * h / static_cast<double>(std::max<size_t>(count, 1))),
                                 std::max(w, h) / static_cast<double>(GridSide));
    g.x0 = e[0];
    g.y0 = e[1];
    g.cell = cell > 0 && std::isfinite(cell) ? cell : 1.0;
    g.nx = std::clamp(static_cast<long long>(std::ceil(w / g.cell)), 1LL, GridSide);
    g.ny = std::clamp(static_cast<long long>(std::ceil(h / g.cell)), 1LL, GridSide);
    g.cells.resize(static_cast<size_t>(g.nx * g.ny));
    g.made = true;
    g.generation = s.freeForRecognitionGeneration;
}

}  // namespace

std::vector<uint32_t> FreePrimitivesNear(ImportContext& ctx, const double box[4])
{
    ImportStore& s = *ctx.store;
    FreeList(ctx);  // made anew when it must be
    FreePrimitiveGrid& g = s.freeGrid;
    if (!g.made || g.generation != s.freeForRecognitionGeneration || g.filed > s.primitives.size())
        MakeGrid(s);
    // Primitives added since the last query go into the existing layout, which saves laying out
    // the grid again for each one.
    for (; g.filed < s.primitives.size(); ++g.filed)
        if (!s.primitives[g.filed]->used)
            FilePrimitive(g, *s.primitives[g.filed], static_cast<uint32_t>(g.filed));
    g.stamps.resize(s.primitives.size(), 0);
    // A new stamp outdates all earlier marks without clearing them. When the counter wraps to 0,
    // old marks could match again, so they are reset and counting restarts at 1.
    if (++g.stamp == 0) {
        std::fill(g.stamps.begin(), g.stamps.end(), 0);
        g.stamp = 1;
    }
    std::vector<uint32_t> found;
    auto take = [&](uint32_t place) {
        // A primitive may sit in several cells, so the stamp lets it through once. The used mark
        // is read again because primitives taken since filing stay in their cells.
        if (g.stamps[place] == g.stamp || s.primitives[place]->used)
            return;
        g.stamps[place] = g.stamp;
        found.push_back(place);
    };
    for (uint32_t place : g.wide)
        take(place);
    if (std::isfinite(box[0]) && std::isfinite(box[1]) && std::isfinite(box[2]) && std::isfinite(box[3])) {
        const long long i0 = GridIndex(box[0], g.x0, g.cell, g.nx),
                        i1 = GridIndex(box[2], g.x0, g.cell, g.nx);
        const long long j0 = GridIndex(box[1], g.y0, g.cell, g.ny),
                        j1 = GridIndex(box[3], g.y0, g.cell, g.ny);
        for (long long j = j0; j <= j1; ++j)
            for (long long i = i0; i <= i1; ++i)
                for (uint32_t place : g.cells[static_cast<size_t>(j * g.nx + i)])
                    take(place);
    } else {
        // A box that is not finite selects no cells, so every free primitive is returned.
        for (uint32_t place = 0; place < s.primitives.size(); ++place)
            take(place);
    }
    // Cells yield places out of order; sorting restores the store's order.
    std::sort(found.begin(), found.end());
    return found;
}
