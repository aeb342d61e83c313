// Piece recognition: what lies inside and on a piece outline is collected into the store's
// item table, and the recognition passes then turn it into texts, notches, drill marks and
// the base line of the piece.
#include <algorithm>

#include "import/pipeline/ImportContour.h"
#include "import/pipeline/ImportProgress.h"

namespace {

bool FreeOutlineCandidate(const ImportContour& c)
{
    return !c.used && c.pointCount >= 2 && (c.entityCode == -1 || c.entityCode == 1);
}

// A primitive that crosses this outline but lies inside another free outline of its layer is
// left for that one and marked claimed.
bool ClaimedElsewhere(ImportContext& ctx, const ImportContour& outline, ImportPrimitive& p, int* n)
{
    bool looked = false, claimed = false;
    for (const auto& up : ctx.store->contours) {
        ImportContour& c = *up;
        if (&c == &outline || !FreeOutlineCandidate(c) || c.layer != p.layer)
            continue;
        looked = true;
        const int m = c.Flatten(ctx);
        const int w = ClassifyPrimitive(ctx, c, p, m, 1, nullptr);
        if (w != 0 && w < 2 * m) {
            p.crossingMark = 1;
            claimed = true;
            break;
        }
    }
    if (looked)
        *n = outline.Flatten(ctx);
    return claimed;
}

void Collect(ImportContext& ctx, ImportContour& outline, int* n)
{
    ImportStore& s = *ctx.store;
    const bool detect = ctx.runFlags & 4u;
    CandidateTexts candidates;
    candidates.capacity = CandidateTextRoom;
    int bestIndex = -1, bestScore = -1;
    const std::vector<ImportPrimitive*> walk = FreePrimitivesInOrder(ctx);
    for (ImportPrimitive* next : walk) {
        if (!detect && IsImportCancelled(ctx))
            break;
        CheckImportProgress(ctx);
        ImportPrimitive& p = *next;
        if (p.used)
            continue;
        int w = ClassifyPrimitive(ctx, outline, p, *n, 0, &candidates);
        if (w == 0 && p.attribute && p.kind == PrimText &&
            std::none_of(s.contours.begin(), s.contours.end(),
                         [](const auto& c) { return FreeOutlineCandidate(*c); }))
            w = 1;  // a dictionary text outside every outline goes to the last piece
        if (w > 2 * *n) {
            if (p.crossingMark || ClaimedElsewhere(ctx, outline, p, n))
                continue;
            w -= 4 * *n;
        }
        AddRecognitionItem(ctx, outline, p, *n, w, &bestIndex, &bestScore);
        if (s.itemCount >= MaxRecognitionItems)
            break;
    }
    for (ImportPrimitive* p : candidates.texts)
        if (!(static_cast<unsigned>(p->attribute) & outline.textFlags))
            AddRecognitionItem(ctx, outline, *p, *n, 1, &bestIndex, &bestScore);
}

// The notch reference length of the piece: its larger extent times MaxVNotchRatio, at most
// MaxNotchLength.
double NotchReference(const ImportContext& ctx, const ImportContour& o)
{
    const double extent = std::max(o.MaxX() - o.MinX(), o.MaxY() - o.MinY());
    return std::min(extent * ctx.maxVNotchRatio, ctx.maxNotchLength);
}

}  // namespace

void ImportContour::RecognizePieceItems(ImportContext& ctx, RecognitionItem** table)
{
    ImportStore& s = *ctx.store;
    const bool detect = ctx.runFlags & 4u;
    DeleteRecognitionItems(ctx);
    try {
        s.items.reserve(RecognitionTableRoom);
    } catch (const std::bad_alloc&) {
        if (table)
            *table = nullptr;
        return;
    }
    auto handBack = [&] {
        if (table)
            *table = s.items.empty() ? nullptr : s.items.data();
    };
    if (!detect && (ctx.callerFlags & 7u) == 7u) {
        handBack();
        return;
    }
    int n = Flatten(ctx);
    if (detect || !(ctx.callerFlags & 4u))
        Collect(ctx, *this, &n);
    SelectPieceTexts(ctx, *this);
    const double R = NotchReference(ctx, *this);
    s.offsetX = s.offsetY = 0;
    NotchesFromShortPolylines(ctx, *this, R, 0);
    NotchesFromLines(ctx, *this, R, 0);
    ChainTouchingLines(ctx, *this);
    NotchesOnInternalItems(ctx, *this, R);
    Flatten(ctx);
    NotchesFromShortPolylines(ctx, *this, R, 1);
    NotchesFromLines(ctx, *this, R, 1);
    CirclesFromQuarterArcs(ctx, *this);
    MergeDuplicatePoints(ctx, *this, R);
    SelectBaseLine(ctx, *this);
    OutlineSlitNotches(ctx, *this, R);
    OutlineBoxAndUNotches(ctx, *this, R);
    OutlineVAndSlitNotches(ctx, *this, R);
    if (s.itemCount < 1)
        DeleteRecognitionItems(ctx);
    handBack();
}
