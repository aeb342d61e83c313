/*
 * Finds the placed items whose board rectangle holds a pixel by way of a uniform grid kept in one
 * shared state. ItemsWithRectAt asks Current whether the grid still matches the marker's table,
 * has Build make it again if not, then tests just the rectangles listed for the pixel's cell.
 * Build copies every item's rectangle and piece pointer, chooses a cell size and lays the cells'
 * item lists end to end in entries, with cellStart marking where each begins. The copies let a
 * query notice an item that changed while the table's own counters stood still.
 */
#include "laymor/canvas/BoardHitIndex.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "laymor/marker/MarkerState.h"
#include "platform/StateReset.h"

namespace laymor {

BoardHitIndexState& BoardHitIndex()
{
    static BoardHitIndexState state;
    return state;
}
VELMORA_STATE_STRUCT(Tools, BoardHitIndex);

namespace {

bool SameRect(const BoardRect& a, const BoardRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Inverted rectangles count as empty too. Such items get no cell, so no pixel finds them, but they
// keep their slot in rects and pieces.
bool EmptyRect(const BoardRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Costs the same for any number of items, as it looks only at the table's counter, count and
// storage address.
bool Current(const BoardHitIndexState& g, const PlacedItemTable& table)
{
    return g.built && g.rectChanges == table.rectChanges && g.count == table.count &&
           g.table == table.items.data();
}

// The cells a rectangle meets, as first and last column and row.
struct CellSpan {
    long long c0, c1, r0, r1;
};

CellSpan SpanOf(const BoardHitIndexState& g, const BoardRect& r)
{
    // Right and bottom are exclusive, hence the minus 1: with x0 = 0 and cells 10 wide, a
    // rectangle from 5 to 20 spans columns 0 to 1 and not 2. The rectangle must not be empty and
    // must lie within the grid's bounds.
    return {(r.left - g.x0) / g.cellWidth, (r.right - 1LL - g.x0) / g.cellWidth,
            (r.top - g.y0) / g.cellHeight, (r.bottom - 1LL - g.y0) / g.cellHeight};
}

// Rounds up for a >= 0 and b > 0: 10 over 4 gives 13 / 4 = 3.
long long CeilDiv(long long a, long long b) { return (a + b - 1) / b; }

// Every cell each item's rectangle meets, in item order.
template <class Visit>
void ForEachItemCell(const BoardHitIndexState& g, int n, Visit visit)
{
    // Build counts and then fills through this same walk; the offsets fit only because both passes
    // visit identical cells.
    for (int i = 0; i < n; ++i) {
        const BoardRect& r = g.rects[static_cast<std::size_t>(i)];
        if (EmptyRect(r))
            continue;
        const CellSpan s = SpanOf(g, r);
        for (long long row = s.r0; row <= s.r1; ++row)
            for (long long c = s.c0; c <= s.c1; ++c)
                visit(i, static_cast<std::size_t>(row * g.columns + c));
    }
}

void Build(BoardHitIndexState& g)
{
    const PlacedItemTable& table = Marker().Items;
    const int n = table.count;
    // The key is recorded before the early return below, so a table without usable rectangles
    // counts as built and is not rebuilt at each query.
    g.built = true;
    g.rectChanges = table.rectChanges;
    g.count = n;
    g.table = table.items.data();
    ++g.rebuilds;
    g.rects.resize(static_cast<std::size_t>(n));
    g.pieces.resize(static_cast<std::size_t>(n));
    long long left = LLONG_MAX, top = LLONG_MAX, right = LLONG_MIN, bottom = LLONG_MIN;
    double sumWidth = 0.0, sumHeight = 0.0;
    int used = 0;
    for (int i = 0; i < n; ++i) {
        const PlacedItem& item = table.items[static_cast<std::size_t>(i)];
        const BoardRect& r = item.boardRect;
        g.rects[static_cast<std::size_t>(i)] = r;
        g.pieces[static_cast<std::size_t>(i)] = item.piece;
        if (EmptyRect(r))
            continue;
        left = std::min<long long>(left, r.left);
        top = std::min<long long>(top, r.top);
        right = std::max<long long>(right, r.right);
        bottom = std::max<long long>(bottom, r.bottom);
        sumWidth += static_cast<double>(r.right) - r.left;
        sumHeight += static_cast<double>(r.bottom) - r.top;
        ++used;
    }
    g.entries.clear();
    // With zero columns a query returns before it reads cellStart or divides by a cell size.
    g.cellStart.assign(1, 0);
    g.columns = g.rows = 0;
    if (used == 0)
        return;
    g.x0 = left;
    g.y0 = top;
    const long long width = right - left, height = bottom - top;
    // Cells about the size of the mean rectangle, at most some four per item.
    const double meanWidth = std::max(1.0, sumWidth / used), meanHeight = std::max(1.0, sumHeight / used);
    long long columns =
        std::clamp<long long>(static_cast<long long>(std::ceil(width / meanWidth)), 1, 1 << 15);
    long long rows =
        std::clamp<long long>(static_cast<long long>(std::ceil(height / meanHeight)), 1, 1 << 15);
    const long long cellLimit = 4LL * used + 16;
    const long long entryLimit = 16LL * used + 1024;
    // Ends at the latest with a single cell, since each further round halves the columns and rows
    // actually obtained.
    for (;;) {
        while (columns * rows > cellLimit) {
            columns = std::max(1LL, columns / 2);
            rows = std::max(1LL, rows / 2);
        }
        // Rounding the cell size up can leave fewer columns than asked for: width 10 in 6 columns
        // gives cells 2 wide and so 5 columns.
        g.cellWidth = std::max(1LL, CeilDiv(width, columns));
        g.cellHeight = std::max(1LL, CeilDiv(height, rows));
        g.columns = static_cast<int>(CeilDiv(width, g.cellWidth));
        g.rows = static_cast<int>(CeilDiv(height, g.cellHeight));
        // Rectangles of very different sizes: a coarser grid until the entries stay few.
        long long entries = 0;
        for (int i = 0; i < n; ++i) {
            const BoardRect& r = g.rects[static_cast<std::size_t>(i)];
            if (EmptyRect(r))
                continue;
            const CellSpan s = SpanOf(g, r);
            entries += (s.c1 - s.c0 + 1) * (s.r1 - s.r0 + 1);
        }
        if (entries <= entryLimit || (g.columns == 1 && g.rows == 1))
            break;
        columns = std::max(1LL, static_cast<long long>(g.columns) / 2);
        rows = std::max(1LL, static_cast<long long>(g.rows) / 2);
    }
    const std::size_t cells = static_cast<std::size_t>(g.columns) * static_cast<std::size_t>(g.rows);
    g.cellStart.assign(cells + 1, 0);
    // Counts go one slot late so that the running sum turns them into starts: counts 2, 0, 3
    // become 0, 2, 2, 5, and the empty cell has equal start and end.
    ForEachItemCell(g, n, [&](int, std::size_t cell) { ++g.cellStart[cell + 1]; });
    for (std::size_t c = 0; c < cells; ++c)
        g.cellStart[c + 1] += g.cellStart[c];
    g.entries.resize(static_cast<std::size_t>(g.cellStart[cells]));
    // A moving write position per cell, kept apart so that cellStart still holds the starts
    // afterwards.
    std::vector<int> fill(g.cellStart.begin(), g.cellStart.end() - 1);
    ForEachItemCell(g, n,
                    [&](int i, std::size_t cell) { g.entries[static_cast<std::size_t>(fill[cell]++)] = i; });
}

bool Contains(const BoardRect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

void ItemsWithRectAt(int x, int y, std::vector<int>& out)
{
    BoardHitIndexState& g = BoardHitIndex();
    const PlacedItemTable& table = Marker().Items;
    // The second pass runs only after a mismatch; its fresh copies then equal the table.
    for (int pass = 0; pass < 2; ++pass) {
        // Also drops the hits gathered by a pass that was broken off.
        out.clear();
        if (!Current(g, table))
            Build(g);
        // Tested before dividing, because division truncates toward zero: a pixel 3 left of x0
        // would otherwise land in column 0.
        if (g.columns <= 0 || x < g.x0 || y < g.y0)
            return;
        const long long c = (x - g.x0) / g.cellWidth, r = (y - g.y0) / g.cellHeight;
        if (c >= g.columns || r >= g.rows)
            return;
        const std::size_t cell = static_cast<std::size_t>(r * g.columns + c);
        bool stale = false;
        for (int k = g.cellStart[cell]; k < g.cellStart[cell + 1]; ++k) {
            const int i = g.entries[static_cast<std::size_t>(k)];
            const PlacedItem& item = table.items[static_cast<std::size_t>(i)];
            const BoardRect& kept = g.rects[static_cast<std::size_t>(i)];
            // An item moved, replaced or put elsewhere in the table without the table
            // telling: the grid is made afresh.
            if (!SameRect(item.boardRect, kept) || item.piece != g.pieces[static_cast<std::size_t>(i)]) {
                stale = true;
                break;
            }
            if (Contains(kept, x, y))
                out.push_back(i);
        }
        if (!stale)
            return;
        g.built = false;
    }
}

}  // namespace laymor
