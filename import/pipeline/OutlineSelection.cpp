// Piece outline selection: which contours may serve as holes, and the choice of one
// piece outline after the other with the inner contours that lie inside it.
#include "import/pipeline/ImportContour.h"
#include "import/pipeline/ImportProgress.h"
#include "import/pipeline/Pipeline.h"

namespace {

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

}  // namespace

void MarkHoleCandidates(ImportContext& ctx)
{
    for (const auto& up : ctx.store->contours) {
        ImportContour& p = *up;
        if (p.used || !OutlineCode(p.entityCode))
            continue;
        p.Flatten(ctx);
        for (const auto& ur : ctx.store->contours) {
            ImportContour& r = *ur;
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
        // A hole that encloses a free primitive is told apart by the placement tests of the
        // recognition stages.
    }
}

int PickAndWriteNextPiece(ImportContext& ctx, double scale, int /*format*/, FILE* out)
{
    ImportStore& s = *ctx.store;
    const bool detect = ctx.runFlags & 4u;
    const bool mostPoints = ctx.callerKind == 3 && !detect && s.format != ImportFormatGerber;
    ImportContour* q = nullptr;
    for (const auto& up : s.contours) {
        ImportContour& c = *up;
        if (c.used || c.pointCount <= 1 || c.area < ctx.minElemArea ||
            (c.entityCode != -1 && c.entityCode != 1))
            continue;
        if (c.area <= ctx.minElemArea)
            continue;
        if (mostPoints) {
            if (c.enclosed)
                continue;
            if (!q || c.pointCount > q->pointCount || (c.pointCount == q->pointCount && c.area > q->area))
                q = &c;
        } else if (!q || c.area > q->area) {
            q = &c;
        }
    }
    if (!q)
        return 0;
    ++ctx.pieceCount;
    q->used = 1;
    MarkContourPrimitives(ctx, q);
    q->isOutline = 1;
    q->quantity = ctx.pieceQuantity;
    q->sizeIndex = -1;
    q->pieceName.clear();
    q->nameX = q->nameY = q->nameAngle = q->nameHeight = 0;
    const double slack = q->ChordPerimeter() * ctx.tolerance / 100;
    s.innerItems.clear();
    if (!((ctx.callerFlags & 4u) && !detect)) {
        for (const auto& uh : s.contours) {
            if (s.innerItems.size() >= static_cast<size_t>(MaxInnerItems))
                break;
            ImportContour& h = *uh;
            const bool layerOk = detect || (h.area < ctx.minElemArea && !h.enclosed) || ctx.layersMerged ||
                                 s.format == ImportFormatGerber || h.layer == q->layer;
            const bool qualifies = !h.used && layerOk && (!IsImportCancelled(ctx) || detect) &&
                                   h.area + slack < q->area && InnerCode(h.entityCode) &&
                                   (detect || q->Contains(ctx, h, 1));
            if (qualifies) {
                h.entityCode = ItemCode(ctx, h, *q);
                s.innerItems.push_back(&h);
                ++ctx.innerItemCount;
                MarkContourPrimitives(ctx, &h);
                h.used = 1;
            }
            CheckImportProgress(ctx);
        }
    }
    q->innerCount = static_cast<int>(s.innerItems.size());
    s.lastOutlineLayer = q->layer;
    // The recognition of the piece's items belongs to the recognition stages.
    q->WritePiece(ctx, scale, out);
    s.itemCount = 0;
    ctx.piecesWritten = 1;
    return ctx.multiPiece;
}
