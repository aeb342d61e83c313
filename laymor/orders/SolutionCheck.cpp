/*
 * Answers two separate questions about the current marker. GetSizeBundleCounts gathers the pieces
 * of one style and size and derives bundle figures from their quantities. ComputeSplicePoints
 * sweeps the marker from left to right, SpliceNextStart finding where items begin and
 * SpliceAdvance growing a stretch; both go through ForEachItem, so they agree on which items
 * count. SplicingListLines turns the result into text.
 */
#include "laymor/orders/SolutionCheck.h"

#include <algorithm>
#include <cstdio>

#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/Placing.h"

namespace laymor {

namespace {

constexpr double kTol = 0.001;

// Only items for which GetItemOutsideSide gives 0 are visited, each by its left and right edge.
template <class F>
void ForEachItem(F f)
{
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i)
        if (GetItemOutsideSide(i) == 0) {
            const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
            f(item.minX, item.maxX);
        }
}

}  // namespace

// A style out of range returns 0 with the counts at their defaults, before anything is locked.
int GetSizeBundleCounts(int style, int size, SizeBundleCounts* counts)
{
    *counts = SizeBundleCounts{};
    const MarkerState& m = Marker();
    if (style < 0 || style >= m.Styles.count)
        return 0;
    const StyleEntry& s = m.Styles.styles[static_cast<std::size_t>(style)];
    counts->ordered = size >= 0 && size < s.sizeCount ? s.sizes[size].bundles : 1;
    const int wasLocked = LockAllPieces();
    std::vector<const PieceRecord*> pieces;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* p = m.Pieces.handles[static_cast<std::size_t>(i)];
        if (p != nullptr && !p->isBlock && !IsComposite(p) && p->styleIndex == style && p->sizeIndex == size)
            pieces.push_back(p);
    }
    for (const PieceRecord* p : pieces) {
        // The scarcest piece decides: 3 and 5 sets make 3 bundles. Once the minimum is 0 it cannot
        // fall further and the rest is not asked.
        if (p->quantity > 0 && counts->complete != 0) {
            const int sets = GetCompleteGarmentCount(p);
            if (counts->complete < 0 || sets < counts->complete)
                counts->complete = sets;
        }
        if (p->quantityPerGarment > 0)
            counts->perBundle += p->quantityPerGarment;
    }
    // Runs after the minimum is final. With 3 complete bundles, 2 per garment and 8 placed, 8 - 6
    // = 2 pieces are left over.
    if (counts->complete >= 0)
        for (const PieceRecord* p : pieces)
            if (p->quantity > 0 && p->quantityPerGarment > 0)
                counts->incomplete += p->placedCount - counts->complete * p->quantityPerGarment;
    // A lock held before the call stays in place for its owner.
    if (!wasLocked)
        UnlockAllPieces();
    return counts->complete >= 0 ? 1 : 0;
}

double SpliceNextStart(double x)
{
    double next = Marker().MarkerLength;
    ForEachItem([&](double x0, double x1) {
        if (x1 > x)
            next = std::min(next, x0);
    });
    return next > 0 ? next : 0.0;
}

// For items 0 to 50 and 40 to 90, a = 0 gives b = 50, then a = 40, since the second item crosses
// 50.
void SpliceAdvance(double* a, double* b)
{
    *a = std::max(*a, 0.0);
    *b = *a;
    ForEachItem([&](double x0, double x1) {
        if (x0 < *a + kTol && x1 > *b)
            *b = x1;
    });
    *b = std::min(*b, Marker().MarkerLength);
    *a = *b;
    ForEachItem([&](double x0, double x1) {
        if (x1 > *b && x0 < *a)
            *a = x0;
    });
    *a = std::max(*a, 0.0);
}

// For items 0 to 50 and 40 to 90, a small minimum gives the pairs (50, 0) and (90, 40); a minimum
// of 45 merges them into (90, 0).
std::vector<SplicePair> ComputeSplicePoints(double minimum, std::size_t capacity)
{
    double m = std::max(minimum, kTol);
    // Shortened by the tolerance so that an edge within it counts as the end; the pairs add it
    // back.
    const double length = GetItemsMaxRight(0) - kTol;
    for (int attempt = 0; attempt < 200; ++attempt) {
        std::vector<SplicePair> pairs;
        double a = SpliceNextStart(0), b = 0, shift = 0;
        bool overflow = false;
        while (b < length) {
            const double start = a - shift;
            const double before = b;
            SpliceAdvance(&a, &b);
            if (a + kTol > b && b < length) {
                a = SpliceNextStart(b + kTol);
                shift = 0;
            } else if (a <= start + m && b < length) {
                // The next back point lies within the minimum: this stretch is merged with
                // the next. The stretch that reaches the used length has no next one, and
                // a roll ending in it still needs its pair.
                shift = a - start;
            } else if (capacity > 0 && pairs.size() == capacity) {
                overflow = true;
                break;
            } else {
                pairs.push_back({b >= length ? length + kTol : b, start});
                shift = 0;
            }
            if (b <= before && a <= start && b < length) {  // no progress: the rest is one stretch
                pairs.push_back({length + kTol, start});
                break;
            }
        }
        if (!overflow)
            return pairs;
        // Too many pairs: a larger minimum merges more, 10 becoming 12, then 14.4. After 200 tries
        // the list is empty.
        m *= 1.2;
    }
    return {};
}

std::vector<std::string> SplicingListLines(double minimum, double linearFactor)
{
    // A factor of 0 or less counts as 1, which also avoids a division by zero.
    const double f = linearFactor > 0 ? linearFactor : 1.0;
    std::vector<std::string> lines;
    for (const SplicePair& p : ComputeSplicePoints(minimum)) {
        char text[64];
        std::snprintf(text, sizeof text, "%9.1f %13.1f", p.position / f, p.back / f);
        lines.push_back(text);
    }
    return lines;
}

}  // namespace laymor
