// Piece outline selection: which contours may serve as holes, and the choice of one
// piece outline after the other with the inner contours that lie inside it.
#include <algorithm>
#include <cmath>

#include "import/pipeline/ImportContour.h"
#include "import/pipeline/ImportProgress.h"
#include "import/pipeline/Pipeline.h"

namespace {

// Chooses the outlines of the pieces and gathers the contours that belong inside each.
// MarkHoleCandidates sets the enclosed and rejected flags, which Eligible and ItemCode read, so it
// has to run before the first pick. PickAndWriteNextPiece handles one piece per call: the first
// call sorts the candidates and builds a box grid in the store, later calls go on from the cursor,
// and the used flag keeps a contour from being taken twice. A grid lookup only narrows the search;
// its callers test containment afterwards.
bool OutlineCode(int code) { return code == -1 || code == 11; }

bool SameLayer(const ImportContext& ctx, const ImportContour& a, const ImportContour& b)
{
    return ctx.layersMerged || a.layer == b.layer;
}

bool InnerCode(int code)
{
    return code == -1 || code == 8 || code == 11 || code == 13 || code == 14 || code == 15;
}

int ItemCode(const ImportContext& ctx, const ImportContour& h, const ImportContour& outline)
{
    // Gerber goes by the layer number alone, so layer 4 gives 0 and layer 3 gives 10. In the
    // default case the rejected flag set by MarkHoleCandidates counts: an unrejected contour on
    // the outline's layer gives 0, any other 10.
    switch (ctx.store->format) {
    case ImportFormatAama:
        switch (h.entityCode) {
        case 15: return 80;
        case 14: return 60;
        case 13: return 30;
        case 11: return 0;
        default: return 10;
        }
    case ImportFormatGerber: return (h.layer & 1) ? 10 : 0;
    default: return !h.rejected && SameLayer(ctx, h, outline) ? 0 : 10;
    }
}

long long GridCell(double v, double origin, double size, long long count)
{
    const double c = std::floor((v - origin) / size);
    // Values outside the grid are clamped to its edge cells, before the cast, so that a huge value
    // cannot overflow the integer. With origin 0, size 10 and 5 cells, 37 gives 3, -4 gives 0 and
    // 99 gives 4. The negated comparison also sends NaN to cell 0.
    if (!(c > 0))
        return 0;
    return c >= static_cast<double>(count - 1) ? count - 1 : static_cast<long long>(c);
}

// The grid holds about one cell per contour, shaped like the spread of their corners.
ContourBoxIndex MakeBoxIndex(const ImportStore& s)
{
    ContourBoxIndex ix;
    const size_t n = s.contours.size();
    if (n == 0)
        return ix;
    double x0 = s.contours[0]->MinX(), x1 = x0, y0 = s.contours[0]->MinY(), y1 = y0;
    for (const auto& c : s.contours) {
        x0 = std::min(x0, c->MinX());
        x1 = std::max(x1, c->MinX());
        y0 = std::min(y0, c->MinY());
        y1 = std::max(y1, c->MinY());
    }
    const double w = x1 - x0, h = y1 - y0, cells = static_cast<double>(n);
    constexpr double MaxCells = 4096;
    double nx = 1, ny = 1;
    if (w > 1e-9 && h > 1e-9) {
        // 100 contours spread over 200 by 50 give sqrt(100 * 200 / 50) = 20 columns and 100 / 20 =
        // 5 rows, so a cell measures 10 by 10.
        nx = std::clamp(std::round(std::sqrt(cells * w / h)), 1.0, MaxCells);
        ny = std::clamp(std::round(cells / nx), 1.0, MaxCells);
    } else if (w > 1e-9) {
        nx = std::min(cells, MaxCells);
    } else if (h > 1e-9) {
        ny = std::min(cells, MaxCells);
    }
    ix.x0 = x0;
    ix.y0 = y0;
    ix.nx = static_cast<long long>(nx);
    ix.ny = static_cast<long long>(ny);
    ix.cellX = w > 1e-9 ? w / nx : 1;
    ix.cellY = h > 1e-9 ? h / ny : 1;
    ix.entries.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const ImportContour& c = *s.contours[i];
        // Cells are numbered column by column, so the rows of one column have consecutive numbers;
        // InBox depends on this to read them in one run.
        const long long cell =
            GridCell(c.MinX(), ix.x0, ix.cellX, ix.nx) * ix.ny + GridCell(c.MinY(), ix.y0, ix.cellY, ix.ny);
        ix.entries.push_back({cell, c.MinX(), c.MinY(), i});
    }
    std::sort(ix.entries.begin(), ix.entries.end(), [](const auto& a, const auto& b) {
        return a.cell != b.cell ? a.cell < b.cell : a.position < b.position;
    });
    return ix;
}

// The list positions of the contours whose smallest corner lies in the box of `outer`, in
// list order: a contour inside another lies within its box.
std::vector<size_t> InBox(const ContourBoxIndex& ix, const ImportContour& outer)
{
    std::vector<size_t> found;
    if (ix.entries.empty())
        return found;
    const double minX = outer.MinX(), maxX = outer.MaxX(), minY = outer.MinY(), maxY = outer.MaxY();
    const long long cx0 = GridCell(minX, ix.x0, ix.cellX, ix.nx),
                    cx1 = GridCell(maxX, ix.x0, ix.cellX, ix.nx);
    const long long cy0 = GridCell(minY, ix.y0, ix.cellY, ix.ny),
                    cy1 = GridCell(maxY, ix.y0, ix.cellY, ix.ny);
    for (long long cx = cx0; cx <= cx1; ++cx) {
        // With ny = 5, rows 1 to 3 of column 2 are the cells 11 to 13: the search jumps to the
        // first entry at or after 11, and the walk stops past 13.
        auto it =
            std::lower_bound(ix.entries.begin(), ix.entries.end(), cx * ix.ny + cy0,
                             [](const ContourBoxIndex::Entry& e, long long cell) { return e.cell < cell; });
        for (; it != ix.entries.end() && it->cell <= cx * ix.ny + cy1; ++it)
            if (it->minX >= minX && it->minX <= maxX && it->minY >= minY && it->minY <= maxY)
                found.push_back(it->position);
    }
    std::sort(found.begin(), found.end());
    return found;
}

bool Eligible(const ImportContext& ctx, const ImportContour& c, bool mostPoints)
{
    return !c.used && c.pointCount > 1 && c.area > ctx.minElemArea &&
           (c.entityCode == -1 || c.entityCode == 1) && !(mostPoints && c.enclosed);
}

// The outline candidates best first: by points and then area in the pattern program, by
// area otherwise; the first met keeps a tie. Eligibility only ever ends (a contour becomes
// used), so the order made once serves every later choice.
void MakeOutlineOrder(ImportContext& ctx, bool mostPoints)
{
    ImportStore& s = *ctx.store;
    s.outlineOrder.clear();
    for (const auto& c : s.contours)
        if (Eligible(ctx, *c, mostPoints))
            s.outlineOrder.push_back(c.get());
    std::stable_sort(s.outlineOrder.begin(), s.outlineOrder.end(),
                     [mostPoints](const ImportContour* a, const ImportContour* b) {
                         if (mostPoints && a->pointCount != b->pointCount)
                             return a->pointCount > b->pointCount;
                         return a->area > b->area;
                     });
    s.outlineCursor = 0;
    s.contoursByBox = MakeBoxIndex(s);
    s.outlineOrderMade = true;
}

}  // namespace

void MarkHoleCandidates(ImportContext& ctx)
{
    ctx.store->freeForRecognitionMade = false;
    const ContourBoxIndex index = MakeBoxIndex(*ctx.store);
    const std::vector<ImportPrimitive*> free = FreePrimitivesInOrder(ctx);
    for (const auto& up : ctx.store->contours) {
        ImportContour& p = *up;
        if (p.used || !OutlineCode(p.entityCode))
            continue;
        p.Flatten(ctx);
        for (size_t k : InBox(index, p)) {
            ImportContour& r = *ctx.store->contours[k];
            // Only a strictly smaller r counts, so two contours of equal area do not enclose each
            // other. An r already enclosed is passed over, which means it rejects no second
            // container.
            if (&r == &p || r.used || !OutlineCode(r.entityCode) || r.enclosed || !SameLayer(ctx, p, r) ||
                r.area >= p.area)
                continue;
            if (p.Contains(ctx, r, 1)) {
                r.enclosed = 1;
                p.rejected = 1;
            }
        }
        if (p.area < ctx.minHoleArea)
            p.rejected = 1;
        // A hole that holds a free primitive of its layer is a piece of its own, not a hole.
        if (!p.rejected) {
            // Flattened anew, because Contains was called with other contours since, and
            // ClassifyPrimitive needs the work outline and point count of p itself.
            const int n = p.Flatten(ctx);
            for (ImportPrimitive* prim : free) {
                if (prim->used || !(ctx.layersMerged || prim->layer == p.layer))
                    continue;
                if (ClassifyPrimitive(ctx, p, *prim, n, 0, nullptr)) {
                    p.rejected = 1;
                    break;
                }
            }
        }
    }
}

int PickAndWriteNextPiece(ImportContext& ctx, double scale, int /*format*/, FILE* out)
{
    ImportStore& s = *ctx.store;
    const bool detect = ctx.runFlags & 4u;
    const bool mostPoints = ctx.callerKind == 3 && !detect && s.format != ImportFormatGerber;
    if (!s.outlineOrderMade) {
        // A new run: the joining stages may have freed primitives again.
        s.freeForRecognitionMade = false;
        MakeOutlineOrder(ctx, mostPoints);
    }
    ImportContour* q = nullptr;
    // The cursor stays on the contour it picks; the next call finds that one used and moves past
    // it.
    while (s.outlineCursor < s.outlineOrder.size() && !q) {
        ImportContour* c = s.outlineOrder[s.outlineCursor];
        if (Eligible(ctx, *c, mostPoints))
            q = c;
        else
            ++s.outlineCursor;
    }
    if (!q) {
        // Closed contours too small to be pieces stay behind: the run tells how many.
        for (const auto& c : s.contours)
            if (!c->used && c->pointCount > 2 && c->area > 0 && c->area <= ctx.minElemArea &&
                (c->entityCode == -1 || c->entityCode == 1) && !c->enclosed)
                ++s.smallOutlinesLeft;
        return 0;
    }
    ++ctx.pieceCount;
    q->used = 1;
    MarkContourPrimitives(ctx, q);
    q->isOutline = 1;
    // Quantity and name have to be reset before RecognizePieceItems runs, because a quantity text
    // found there multiplies this number instead of replacing it.
    q->quantity = ctx.pieceQuantity;
    q->sizeIndex = -1;
    q->pieceName.clear();
    q->nameX = q->nameY = q->nameAngle = q->nameHeight = 0;
    // An inner contour has to be smaller than the outline by more than this, which keeps out a
    // near copy of the outline itself. A perimeter of 2000 and a tolerance of 0.1 give 2000 * 0.1
    // / 100 = 2 units of area.
    const double slack = q->ChordPerimeter() * ctx.tolerance / 100;
    s.innerItems.clear();
    if (!((ctx.callerFlags & 4u) && !detect)) {
        std::vector<size_t> all;
        if (detect) {
            for (size_t k = 0; k < s.contours.size(); ++k)
                all.push_back(k);
        }
        for (size_t k : detect ? all : InBox(s.contoursByBox, *q)) {
            if (s.innerItems.size() >= static_cast<size_t>(MaxInnerItems))
                break;
            ImportContour& h = *s.contours[k];
            // A contour below minElemArea that is not marked enclosed may come from any layer; a
            // larger one has to share the outline's layer unless layers are merged, the format is
            // Gerber or detection is on.
            const bool layerOk = detect || (h.area < ctx.minElemArea && !h.enclosed) || ctx.layersMerged ||
                                 s.format == ImportFormatGerber || h.layer == q->layer;
            const bool qualifies = !h.used && layerOk && (!IsImportCancelled(ctx) || detect) &&
                                   h.area + slack < q->area && InnerCode(h.entityCode) &&
                                   (detect || q->Contains(ctx, h, 1));
            if (qualifies) {
                h.entityCode = ItemCode(ctx, h, *q);
                s.innerItems.push_back(&h);
                // No restore is asked for, so the work outline is no longer that of q after this;
                // RecognizePieceItems flattens q again before it classifies anything.
                h.FindOutlineNotches(ctx, q, 0);
                ++ctx.innerItemCount;
                MarkContourPrimitives(ctx, &h);
                h.used = 1;
            }
            CheckImportProgress(ctx);
        }
    }
    q->innerCount = static_cast<int>(s.innerItems.size());
    s.lastOutlineLayer = q->layer;
    RecognitionItem* table = nullptr;
    // The items stay in the store until WritePiece has returned, and are deleted before the next
    // piece collects its own.
    q->RecognizePieceItems(ctx, &table);
    q->WritePiece(ctx, scale, out);
    DeleteRecognitionItems(ctx);
    ctx.piecesWritten = 1;
    return ctx.multiPiece;
}
