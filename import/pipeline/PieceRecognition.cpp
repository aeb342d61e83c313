// Piece recognition: what lies inside and on a piece outline is collected into the store's
// item table, and the recognition passes then turn it into texts, notches, drill marks and
// the base line of the piece.
#include <algorithm>

#include "import/pipeline/ImportContour.h"
#include "import/pipeline/ImportGeometry.h"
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

// A line inside this outline with an end on another free outline of its layer lying within
// this one (a smaller size drawn over it) is that outline's notch: it is left for it.
bool NotchOfInnerOutline(ImportContext& ctx, const ImportContour& outline, const ImportPrimitive& p, int* n)
{
    // A slit cut off an outline's pen stroke is a polyline of one segment.
    const bool slit =
        (p.kind == PrimCurve || p.kind == PrimJoined || p.kind == PrimPolyline) && p.segments.size() == 1;
    if (p.kind != PrimLine && !slit)
        return false;
    const double x1 = slit ? p.segments.front()->x1 : p.x1, y1 = slit ? p.segments.front()->y1 : p.y1;
    const double x2 = slit ? p.segments.front()->x2 : p.x2, y2 = slit ? p.segments.front()->y2 : p.y2;
    const double t = ctx.tolerance;
    auto within = [&](const ImportContour& c, double x, double y) {
        return x >= c.MinX() - t && x <= c.MaxX() + t && y >= c.MinY() - t && y <= c.MaxY() + t;
    };
    bool looked = false, inner = false;
    for (const auto& up : ctx.store->contours) {
        const ImportContour& c = *up;
        if (&c == &outline || !FreeOutlineCandidate(c) || c.layer != p.layer ||
            !within(outline, c.MinX(), c.MinY()) || !within(outline, c.MaxX(), c.MaxY()) ||
            !(within(c, x1, y1) || within(c, x2, y2)))
            continue;
        looked = true;
        const int m = c.Flatten(ctx);
        if (ClassifyPointInWork(ctx, x1, y1, m, nullptr) == 1 ||
            ClassifyPointInWork(ctx, x2, y2, m, nullptr) == 1) {
            inner = true;
            break;
        }
    }
    if (looked)
        *n = outline.Flatten(ctx);
    return inner && ClassifyPointInWork(ctx, x1, y1, *n, nullptr) != 1 &&
           ClassifyPointInWork(ctx, x2, y2, *n, nullptr) != 1;
}

// The contours of a layer, by their places, kept in the store: made anew when the contours
// have changed in number since (whether one is a free outline is asked of it each time).
const std::vector<size_t>& ContoursOfLayer(ImportStore& s, int layer)
{
    ImportStore::LayerContours& by = s.contoursByLayer;
    if (!by.made || by.contourCount != s.contours.size()) {
        by.lists.clear();
        for (size_t i = 0; i < s.contours.size(); ++i)
            by.lists[s.contours[i]->layer].push_back(i);
        by.contourCount = s.contours.size();
        by.made = true;
    }
    static const std::vector<size_t> none;
    const auto it = by.lists.find(layer);
    return it == by.lists.end() ? none : it->second;
}

// With the layers kept apart, what lies inside another free outline of its own layer is
// that outline's, not this one's of another layer: a graded piece drawn size over size, each
// size on a layer of its own, keeps every size's texts, notches and lines with its outline.
// Marks the places of `walk` so left. Only the outlines of the layers the walk's other
// primitives stand on are looked at, so that a drawing of many pieces is not walked whole
// for each.
std::vector<char> LeftForOwnLayer(ImportContext& ctx, const ImportContour& outline,
                                  const std::vector<uint32_t>& walk, int* n)
{
    ImportStore& s = *ctx.store;
    std::vector<char> left(walk.size(), 0);
    if (ctx.layersMerged)
        return left;
    std::vector<int> layers;
    for (uint32_t place : walk) {
        const ImportPrimitive& p = *s.primitives[place];
        if (!p.used && p.layer != outline.layer &&
            std::find(layers.begin(), layers.end(), p.layer) == layers.end())
            layers.push_back(p.layer);
    }
    if (layers.empty())
        return left;
    std::vector<size_t> candidates;
    for (int layer : layers) {
        const std::vector<size_t>& of = ContoursOfLayer(s, layer);
        candidates.insert(candidates.end(), of.begin(), of.end());
    }
    std::sort(candidates.begin(), candidates.end());
    bool looked = false;
    for (size_t at : candidates) {
        ImportContour& c = *s.contours[at];
        if (&c == &outline || !FreeOutlineCandidate(c) || c.MaxX() < outline.MinX() ||
            c.MinX() > outline.MaxX() || c.MaxY() < outline.MinY() || c.MinY() > outline.MaxY())
            continue;
        int m = -1;
        for (size_t k = 0; k < walk.size(); ++k) {
            ImportPrimitive& p = *s.primitives[walk[k]];
            if (left[k] || p.used || p.layer != c.layer)
                continue;
            if (m < 0) {
                m = c.Flatten(ctx);
                looked = true;
            }
            if (ClassifyPrimitive(ctx, c, p, m, 0, nullptr) != 0)
                left[k] = 1;
        }
    }
    if (looked)
        *n = outline.Flatten(ctx);
    return left;
}

// Whether no free outline is left. The search starts at the one found last (contours are
// mostly taken, not freed, while pieces are recognised) and goes once round.
bool NoFreeOutline(ImportStore& s)
{
    const size_t count = s.contours.size();
    for (size_t k = 0; k < count; ++k) {
        const size_t at = (s.freeOutlineCursor + k) % count;
        if (FreeOutlineCandidate(*s.contours[at])) {
            s.freeOutlineCursor = at;
            return false;
        }
    }
    return true;
}

// The places of the free primitives from `after` on, in reading order.
std::vector<uint32_t> FreePlacesAfter(const ImportStore& s, size_t after)
{
    std::vector<uint32_t> places;
    for (size_t k = after; k < s.primitives.size(); ++k)
        if (!s.primitives[k]->used)
            places.push_back(static_cast<uint32_t>(k));
    return places;
}

void Collect(ImportContext& ctx, ImportContour& outline, int* n)
{
    ImportStore& s = *ctx.store;
    const bool detect = ctx.runFlags & 4u;
    CandidateTexts candidates;
    candidates.capacity = CandidateTextRoom;
    int bestIndex = -1, bestScore = -1;
    // Only what lies near the outline can be its own, unless a dictionary text outside every
    // outline comes to it (no free outline is left) or detection takes everything: the walk
    // then goes over every free primitive.
    bool everywhere = detect || NoFreeOutline(s);
    std::vector<uint32_t> walk;
    if (everywhere) {
        walk = FreePlacesAfter(s, 0);
    } else {
        const double t = 2 * (ctx.tolerance + ctx.bulge) + 1e-9;
        const double box[4] = {
            std::min(s.workBox[0], outline.MinX()) - t, std::min(s.workBox[1], outline.MinY()) - t,
            std::max(s.workBox[2], outline.MaxX()) + t, std::max(s.workBox[3], outline.MaxY()) + t};
        walk = FreePrimitivesNear(ctx, box);
    }
    std::vector<char> left;
    std::vector<const ImportPrimitive*> borrowed;
    if (!detect)
        left = LeftForOwnLayer(ctx, outline, walk, n);
    for (size_t k = 0; k < walk.size(); ++k) {
        if (!detect && IsImportCancelled(ctx))
            break;
        CheckImportProgress(ctx);
        ImportPrimitive& p = *s.primitives[walk[k]];
        if (p.used)
            continue;
        if (k < left.size() && left[k]) {
            if (p.kind == PrimText && p.attribute && ClassifyPrimitive(ctx, outline, p, *n, 0, nullptr) == 1)
                borrowed.push_back(&p);
            continue;
        }
        int w = ClassifyPrimitive(ctx, outline, p, *n, 0, &candidates);
        if (w == 1 && !detect && NotchOfInnerOutline(ctx, outline, p, n))
            continue;
        if (w == 0 && everywhere && p.attribute && p.kind == PrimText && NoFreeOutline(s))
            w = 1;  // a dictionary text outside every outline goes to the last piece
        if (w > 2 * *n) {
            if (p.crossingMark || ClaimedElsewhere(ctx, outline, p, n))
                continue;
            w -= 4 * *n;
        }
        AddRecognitionItem(ctx, outline, p, *n, w, &bestIndex, &bestScore);
        if (s.itemCount >= MaxRecognitionItems)
            break;
        // Taking a contour's primitive may have taken the last free outline: from here on
        // the walk goes over everything, as it would have from the start.
        if (!everywhere && w != 0 && p.owner && NoFreeOutline(s)) {
            everywhere = true;
            std::vector<uint32_t> rest = FreePlacesAfter(s, static_cast<size_t>(walk[k]) + 1);
            walk.resize(k + 1);
            left.resize(std::min(left.size(), k + 1));  // no free outline is left to leave for
            walk.insert(walk.end(), rest.begin(), rest.end());
        }
    }
    for (ImportPrimitive* p : candidates.texts)
        if (!(static_cast<unsigned>(p->attribute) & outline.textFlags))
            AddRecognitionItem(ctx, outline, *p, *n, 1, &bestIndex, &bestScore);
    // What the piece's own texts did not say, the texts of the other sizes lying inside it
    // say for it (they stay their own outline's).
    for (const ImportPrimitive* p : borrowed)
        BorrowPieceAttributes(outline, *p);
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
