/*
 * Labels connected patches of free space row by row on 2 pixel cells and keeps them in one shared
 * table. FindFreeAreas opens the free region, has LabelFreeAreas fill the table and, while idle,
 * narrows the caller's rectangle to one patch; GetFreeArea then reads entries by index. A new
 * search empties the table first, so indices from an earlier search no longer hold. Touching
 * patches are linked through parent labels, folded into their roots, cleared of contained and thin
 * boxes, and sorted.
 */
#include "laymor/placement/FreeAreas.h"

#include <algorithm>
#include <vector>

#include "laymor/marker/MarkerState.h"
#include "laymor/placement/FitRaster.h"
#include "platform/StateReset.h"

namespace laymor {

FreeAreaList& FreeAreas()
{
    static FreeAreaList list;
    return list;
}

VELMORA_STATE_STRUCT(Document, FreeAreas);

namespace {

// The stored sides are the coordinates of the outermost cells, each cell reaching 2 pixels on:
// left 10 and right 18 give a width of 10.
int BoxWidth(const FreeArea& a) { return a.right - a.left + 2; }
int BoxHeight(const FreeArea& a) { return a.bottom - a.top + 2; }

// Links two labels so that a parent is always the smaller one, which the folding in LabelFreeAreas
// depends on. A negative label means no neighbour and is ignored.
void Unite(std::array<FreeArea, kFreeAreaRoom>& t, int a, int b)
{
    if (a < 0 || b < 0 || a == b || a >= kFreeAreaRoom || b >= kFreeAreaRoom)
        return;
    int c = std::min(a, b);
    b = std::max(a, b);
    // Walks down both chains until a root can take the smaller label. With 5 already under 2,
    // joining 5 and 3 moves on to the pair 3 and 2 and hangs 3 under 2.
    for (int guard = 0; guard < 4 * kFreeAreaRoom && c != t[static_cast<std::size_t>(b)].parent; ++guard) {
        FreeArea& node = t[static_cast<std::size_t>(b)];
        if (node.parent < 0) {
            node.parent = c;
            return;
        }
        if (node.parent < c) {
            b = c;
            c = node.parent;
        } else {
            b = node.parent;
        }
    }
}

void Widen(FreeArea& a, int left, int top, int right, int bottom)
{
    a.left = std::min(a.left, left);
    a.top = std::min(a.top, top);
    a.right = std::max(a.right, right);
    a.bottom = std::max(a.bottom, bottom);
}

// Smaller side first (a difference counts only beyond three quarters), then fewer cells,
// then left ascending, then bottom descending.
bool Before(const FreeArea& a, const FreeArea& b)
{
    const int sa = std::min(BoxWidth(a), BoxHeight(a)), sb = std::min(BoxWidth(b), BoxHeight(b));
    // Sides 10 and 14 are ordered here because 40 < 42, while 10 and 12 count as equal and fall
    // through to the cell counts.
    if (4 * sa < 3 * sb)
        return true;
    if (4 * sb < 3 * sa)
        return false;
    if (a.cells != b.cells)
        return a.cells < b.cells;
    if (a.left != b.left)
        return a.left < b.left;
    return a.bottom > b.bottom;
}

}  // namespace

int LabelFreeAreas(platform::Region* region, platform::Rect* rect, int inside, int trim)
{
    const MarkerState& m = Marker();
    const FitRasterState& fit = FitRaster();
    FreeAreaList& list = FreeAreas();
    auto& t = list.areas;
    t.fill(FreeArea{});
    list.count = 0;
    const int left = rect->left, right = rect->right;
    const int columns = (right - left + 1) / 2 + 2;
    // Only the previous and the current row of labels are needed; -1 stands for no label. The
    // spare columns keep the right neighbour of the last cell within the vector.
    std::vector<int> above(static_cast<std::size_t>(columns), -1), row(static_cast<std::size_t>(columns), -1);
    // The trim column: free space right of it at the window's open end is no hole.
    const NestingWindowValues& w = m.NestingWindow;
    int f;
    // With the window's end closer to the open end than PieceGap the trim stops as early as it
    // can; close to the start it may run across the whole width.
    if (w.x1 - fit.windowX1 < m.PieceGap)
        f = right;
    else if (fit.windowX0 - w.x0 < m.PieceGap)
        f = left;
    else if (fit.windowX1 - fit.windowX0 > w.x1 - fit.windowX1)
        f = (3 * right + left) / 4;
    else
        f = (left + 2 * right) / 3;
    int made = 0;
    bool cut = false;
    // What the trim cuts off, row by row: a row's cut lies right of everything the row
    // still reads and in no other row, so it is taken away from the region at the end.
    platform::Region cutOff;
    for (int y = rect->top; y < rect->bottom; y += 2) {
        std::fill(row.begin(), row.end(), -1);
        bool trimming = trim != 0;
        int column = 0;
        for (int x = right - 1; x >= left; x -= 2, ++column) {
            // The scan runs from right to left, so the cell at c + 1 already has its label for
            // this row.
            const std::size_t c = static_cast<std::size_t>((x - left) / 2);
            bool free = region->Contains(x, y) == (inside != 0);
            if (trimming) {
                // Trimming ends at the first blocked cell or the first at or left of f, but never
                // in the first two columns. With left 0, right 100 and f 75, a wholly free row
                // loses x 75 to 99, and labelling resumes at 73.
                if (column >= 2 && (!free || x <= f)) {
                    cutOff = cutOff.Union(platform::Region::FromRect(x, y, right, y + 2));
                    cut = true;
                    trimming = false;
                    free = false;
                } else if (x > f) {
                    free = false;
                }
            }
            if (!free)
                continue;
            const int up = above[c];
            const int rightLabel = c + 1 < row.size() ? row[c + 1] : -1;
            int label;
            // The label from above wins; a different one on the right belongs to the same area and
            // is only linked, since its earlier cells are already counted under it.
            if (up >= 0) {
                label = up;
                Unite(t, up, rightLabel);
            } else if (rightLabel >= 0) {
                // Once the table is full, a cell without a labelled neighbour is passed over and
                // stays unlabelled.
                label = rightLabel;
            } else if (made < kFreeAreaRoom) {
                label = made++;
                FreeArea& a = t[static_cast<std::size_t>(label)];
                a.id = label;
                a.left = a.right = x;
                a.top = a.bottom = y;
                a.cells = 4;
                row[c] = label;
                continue;
            } else {
                continue;
            }
            FreeArea& a = t[static_cast<std::size_t>(label)];
            Widen(a, x, y, x, y);
            a.cells += 4;
            row[c] = label;
        }
        std::swap(above, row);
    }
    if (cut)
        *region = region->Subtract(cutOff);
    // Children into their roots, from the last label down.
    for (int i = made - 1; i >= 0; --i) {
        // Parents have smaller labels, so going downwards a record has received all its children
        // before it is added to its own parent: 7 goes into 4 before 4 goes into 1.
        FreeArea& a = t[static_cast<std::size_t>(i)];
        if (a.parent < 0)
            continue;
        FreeArea& p = t[static_cast<std::size_t>(a.parent)];
        p.cells += a.cells;
        Widen(p, a.left, a.top, a.right, a.bottom);
        a.id = -1;
    }
    // An area inside an earlier one's box merges into it, the larger count kept.
    for (int i = 0; i < made; ++i) {
        FreeArea& a = t[static_cast<std::size_t>(i)];
        if (a.id < 0)
            continue;
        for (int j = i + 1; j < made; ++j) {
            FreeArea& b = t[static_cast<std::size_t>(j)];
            if (b.id < 0)
                continue;
            if (b.left >= a.left && b.right <= a.right && b.top >= a.top && b.bottom <= a.bottom) {
                // The counts are not summed, and the outer box stays as it is, so one pass over
                // the later records is enough.
                a.cells = std::max(a.cells, b.cells);
                b.id = -1;
            }
        }
    }
    std::vector<FreeArea> kept;
    for (int i = 0; i < made; ++i) {
        const FreeArea& a = t[static_cast<std::size_t>(i)];
        // Cells lie 2 apart and widths are therefore even, so the limit of 3 asks for at least two
        // cells each way.
        if (a.id >= 0 && BoxWidth(a) >= 3 && BoxHeight(a) >= 3)
            kept.push_back(a);
    }
    // Insertion sort: the order above is not a strict weak order.
    for (std::size_t i = 1; i < kept.size(); ++i)
        for (std::size_t j = i; j > 0 && Before(kept[j], kept[j - 1]); --j)
            std::swap(kept[j], kept[j - 1]);
    t.fill(FreeArea{});
    for (std::size_t i = 0; i < kept.size(); ++i) {
        t[i] = kept[i];
        t[i].parent = -1;
    }
    list.count = static_cast<int>(kept.size());
    if (cut)
        *rect = region->Box();
    return cut ? 1 : 0;
}

void FindFreeAreas(platform::Region* occupied, platform::Rect* rect, int nx, int ny, int search, int trim)
{
    FreeAreaList& list = FreeAreas();
    // Emptied up front, because without a search or without free space nothing below fills the
    // list and the function ends with no areas.
    list.count = 0;
    const platform::Region whole = platform::Region::FromRect(*rect);
    platform::Region free = occupied != nullptr ? whole.Subtract(*occupied) : whole;
    // Shrinking has to come before growing: strips wiped out by the first step cannot come back,
    // whereas the reverse order would close narrow occupied gaps.
    free.Inflate(-nx, -ny);
    free.Inflate(nx, ny);
    free = free.Intersect(whole);
    if (!free.IsEmpty())
        *rect = free.Box();
    // After a trim the occupied region is rebuilt as everything not free, so the trimmed cells and
    // the strips lost in the opening count as occupied too.
    if (search && !free.IsEmpty() && LabelFreeAreas(&free, rect, 1, trim) && occupied != nullptr)
        *occupied = whole.Subtract(free);
    if (Marker().NestingBusyState != 0 || list.count == 0)
        return;
    // While idle: the largest area holding the fit window's centre.
    const FitRasterState& fit = FitRaster();
    const PixelMapping map = FitPixels();
    if (!map.Usable()) {
        list.count = 0;
        return;
    }
    const int cx = map.toX(fit.centreX), cy = map.toY(fit.centreY);
    int chosen = -1;
    for (int i = 0; i < list.count; ++i) {
        const FreeArea& a = list.areas[static_cast<std::size_t>(i)];
        // The extra 1 covers the second pixel of the last cell. Equal cell counts keep the earlier
        // entry.
        if (cx >= a.left && cx <= a.right + 1 && cy >= a.top && cy <= a.bottom + 1 &&
            (chosen < 0 || a.cells > list.areas[static_cast<std::size_t>(chosen)].cells))
            chosen = i;
    }
    if (chosen < 0) {
        list.count = 0;
        return;
    }
    // The list stays complete here; only the rectangle shrinks to the chosen area, its far sides
    // exclusive.
    const FreeArea& a = list.areas[static_cast<std::size_t>(chosen)];
    *rect = {a.left, a.top, a.right + 2, a.bottom + 2};
}

int GetFreeArea(int index, platform::Rect* rect, int minWidth, int minHeight, int minCells, int mayTurn)
{
    const FreeAreaList& list = FreeAreas();
    if (index < 0 || index >= list.count)
        return 0;
    // The rectangle is written before the size test, so it is also set when the box turns out too
    // small. Cell sides 10 and 18 give 8 and 22, while the test uses the ungrown width of 10.
    const FreeArea& a = list.areas[static_cast<std::size_t>(index)];
    if (a.cells < minCells)
        return 0;
    *rect = {a.left - 2, a.top - 2, a.right + 2 + 2, a.bottom + 2 + 2};
    const int w = BoxWidth(a), h = BoxHeight(a);
    if (w >= minWidth && h >= minHeight)
        return 1;
    // A 30 x 60 box fails a demand for 50 x 20 upright but meets it turned, as 30 >= 20 and 60 >=
    // 50.
    return mayTurn && w >= minHeight && h >= minWidth ? 1 : 0;
}

}  // namespace laymor
