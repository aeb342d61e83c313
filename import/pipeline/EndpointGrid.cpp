// The end point grid of the joining stages.
#include "import/pipeline/EndpointGrid.h"

#include <algorithm>
#include <cmath>
#include <new>

// Finds free lines and joined polylines by their end points without scanning the whole list. Build
// sizes the cells and passes the primitives to Insert, which enters each end through AtPoint in
// its own cell and in neighbours within matchDistance; a query such as FindAt can then read a
// single cell. Build must come first, and a primitive has to be removed with the coordinates it
// was entered with. Without cells, after Free or a failed allocation, inserts do nothing and
// queries find nothing.
int GridCellCount(double extent, double tolerance)
{
    const double n = extent / 10 / tolerance;
    // Written as a negated test so that NaN also gives one cell. An extent of 1000 with a
    // tolerance of 0.5 gives 200.
    if (!(n >= 1))
        return 1;
    if (n > 500)
        return 500;
    return static_cast<int>(n);
}

void EndpointGrid::Build(ImportContext& ctx, size_t first, size_t stop, double match, const CDoubleRect& area,
                         int columnCount, int rowCount, int duplicateMode)
{
    mode = duplicateMode;
    columns = std::max(columnCount, 1);
    rows = std::max(rowCount, 1);
    m_cells.clear();
    // A table that cannot be had is retried smaller: the matches stay the same, only slower.
    for (const int side : {0, 100, 30, 8, 1}) {
        // 0 tries the requested size first; if even a single cell cannot be had, m_cells stays
        // empty, which the inserts and queries test for.
        if (side)
            columns = rows = side;
        try {
            m_cells.resize(static_cast<size_t>(columns) * rows);
            break;
        } catch (const std::bad_alloc&) {
            m_cells.clear();
        }
    }
    extent = area;
    matchDistance = match;
    // A positive matchDistance puts xmax inside the last column instead of on its far edge.
    cellWidth = (extent.xmax + matchDistance - extent.xmin) / columns;
    cellHeight = (extent.ymax + matchDistance - extent.ymin) / rows;
    // Catches an empty or NaN rectangle, so that ColumnOf does not divide by zero.
    if (!(cellWidth > 0))
        cellWidth = 1;
    if (!(cellHeight > 0))
        cellHeight = 1;
    const auto& list = ctx.store->primitives;
    stop = std::min(stop, list.size());
    // List order matters when duplicates are dropped: the earlier primitive is entered, the later
    // one is marked used.
    for (size_t k = first; k < stop; ++k)
        if (list[k]->kind == PrimLine || list[k]->kind == PrimJoined)
            Insert(list[k].get(), matchDistance);
}

void EndpointGrid::Free()
{
    m_cells.clear();
    // clear keeps the capacity; this call asks for its release.
    m_cells.shrink_to_fit();
}

// Points outside the rectangle are taken into its border cells, so that every point has a
// cell (a point beyond the rectangle is found where it was entered).
int EndpointGrid::ColumnOf(double x) const
{
    const double c = std::floor((x - extent.xmin) / cellWidth);
    // The negated test sends NaN to column 0, and both limits are tested before the cast, which is
    // undefined for a value beyond int.
    if (!(c >= 0))
        return 0;
    return c >= columns ? columns - 1 : static_cast<int>(c);
}

int EndpointGrid::RowOf(double y) const
{
    const double r = std::floor((y - extent.ymin) / cellHeight);
    if (!(r >= 0))
        return 0;
    return r >= rows ? rows - 1 : static_cast<int>(r);
}

int EndpointGrid::CellOf(double x, double y, double* rx, double* ry) const
{
    const int c = ColumnOf(x), r = RowOf(y);
    if (rx)
        *rx = (x - extent.xmin) - c * cellWidth;
    if (ry)
        *ry = (y - extent.ymin) - r * cellHeight;
    // Cells are numbered row by row: with 10 columns, column 3 of row 2 is 23. AtPoint takes the
    // number apart again.
    return c + r * columns;
}

template <class F>
void EndpointGrid::AtPoint(double x, double y, F&& apply)
{
    if (m_cells.empty())
        return;
    double rx = 0, ry = 0;
    const int cell = CellOf(x, y, &rx, &ry);
    const int c = cell % columns, r = cell / columns;
    const double d = matchDistance;
    // A point within d of a border is also entered across it. Only direct neighbours are reached,
    // so the single-cell lookup relies on cells at least d wide.
    const bool left = rx < d && c > 0, right = rx + d > cellWidth && c < columns - 1;
    const bool lower = ry < d && r > 0, upper = ry + d > cellHeight && r < rows - 1;
    auto at = [&](int cc, int rr) { apply(cc + rr * columns); };
    at(c, r);
    if (left) {
        at(c - 1, r);
        if (lower)
            at(c - 1, r - 1);
        if (upper)
            at(c - 1, r + 1);
    }
    if (right) {
        at(c + 1, r);
        if (lower)
            at(c + 1, r - 1);
        if (upper)
            at(c + 1, r + 1);
    }
    if (lower)
        at(c, r - 1);
    if (upper)
        at(c, r + 1);
}

void EndpointGrid::AddAtPoint(ImportPrimitive* p, double x, double y)
{
    AtPoint(x, y, [&](int cell) { AddToCell(p, cell); });
}

void EndpointGrid::RemoveAtPoint(ImportPrimitive* p, double x, double y)
{
    AtPoint(x, y, [&](int cell) { RemoveFromCell(p, cell); });
}

void EndpointGrid::AddToCell(ImportPrimitive* p, int cell)
{
    std::vector<ImportPrimitive*>& v = m_cells[cell];
    // The first entry is not compared: an element with both ends in one cell is there twice.
    if (!v.empty() && std::find(v.begin() + 1, v.end(), p) != v.end())
        return;
    try {
        v.push_back(p);
    } catch (const std::bad_alloc&) {
        // The entry is missing: the primitive is not found through this cell.
    }
}

void EndpointGrid::RemoveFromCell(ImportPrimitive* p, int cell)
{
    std::vector<ImportPrimitive*>& v = m_cells[cell];
    const auto it = std::find(v.begin(), v.end(), p);
    // When both ends share a cell, p may be there only once, and the removal for the second end
    // then finds nothing.
    if (it != v.end())
        v.erase(it);
}

void EndpointGrid::Insert(ImportPrimitive* p, double duplicateDistance)
{
    if (m_cells.empty())
        return;
    // FindAt offers only free primitives with an end within matchDistance of p's start, so a
    // larger duplicateDistance finds no more duplicates.
    if (mode == DropDuplicates && p->kind != PrimJoined) {
        GridEntry e;
        bool atStart = false;
        while (const ImportPrimitive* r = FindAt(e, atStart, p->x1, p->y1)) {
            const bool same = std::hypot(p->x1 - r->x1, p->y1 - r->y1) < duplicateDistance &&
                              std::hypot(p->x2 - r->x2, p->y2 - r->y2) < duplicateDistance;
            const bool reversed = std::hypot(p->x1 - r->x2, p->y1 - r->y2) < duplicateDistance &&
                                  std::hypot(p->x2 - r->x1, p->y2 - r->y1) < duplicateDistance;
            if (same || reversed) {
                p->used = 1;
                return;
            }
        }
    }
    AddAtPoint(p, p->x1, p->y1);
    AddAtPoint(p, p->x2, p->y2);
}

// Call this before changing either end of p: the cells are worked out from its present
// coordinates, and entries in other cells would stay behind.
void EndpointGrid::Remove(ImportPrimitive* p)
{
    RemoveAtPoint(p, p->x1, p->y1);
    RemoveAtPoint(p, p->x2, p->y2);
}

// The search can be resumed: entry and matchedAtStart carry the position between calls, so pass
// both back unchanged with the same point. Erasing from the cell in between shifts its slots.
ImportPrimitive* EndpointGrid::FindAt(GridEntry& entry, bool& matchedAtStart, double x, double y) const
{
    if (m_cells.empty())
        return nullptr;
    bool startTested = false;
    if (!entry.valid) {
        entry.cell = CellOf(x, y);
        entry.slot = 0;
    } else if (matchedAtStart) {
        // The last match was at the start, so the same primitive is tried once more by its other
        // end; one with both ends near the point is returned twice if it stays free.
        startTested = true;
    } else {
        ++entry.slot;
    }
    entry.valid = true;
    const std::vector<ImportPrimitive*>& v = m_cells[entry.cell];
    for (; entry.slot < v.size(); ++entry.slot, startTested = false) {
        ImportPrimitive* p = v[entry.slot];
        if (!p || p->used)
            continue;
        if (!startTested && ManhattanDistance(p->x1, p->y1, x, y) < matchDistance) {
            matchedAtStart = true;
            return p;
        }
        if (ManhattanDistance(p->x2, p->y2, x, y) < matchDistance) {
            matchedAtStart = false;
            return p;
        }
    }
    // Once the cell runs out the entry is reset, so another call starts the cell again.
    entry.valid = false;
    return nullptr;
}

ImportPrimitive* EndpointGrid::FindSingleAt(double x, double y, bool& matchedAtStart, int budget) const
{
    if (budget <= 0 || m_cells.empty())
        return nullptr;
    for (ImportPrimitive* p : m_cells[CellOf(x, y)]) {
        if (!p || p->used || p->kind == PrimJoined)
            continue;
        if (ManhattanDistance(p->x1, p->y1, x, y) < matchDistance) {
            matchedAtStart = true;
            return p;
        }
        if (ManhattanDistance(p->x2, p->y2, x, y) < matchDistance) {
            matchedAtStart = false;
            return p;
        }
    }
    return nullptr;
}

int EndpointGrid::HasSegment(double x1, double y1, double x2, double y2, double distance) const
{
    GridEntry e;
    bool atStart = false;
    while (const ImportPrimitive* r = FindAt(e, atStart, x1, y1)) {
        const bool same =
            std::hypot(r->x1 - x1, r->y1 - y1) < distance && std::hypot(r->x2 - x2, r->y2 - y2) < distance;
        const bool reversed =
            std::hypot(r->x1 - x2, r->y1 - y2) < distance && std::hypot(r->x2 - x1, r->y2 - y1) < distance;
        if (same || reversed)
            return 1;
    }
    return 0;
}

int EndpointGrid::CellsOnSegment(std::vector<int>& cells, double x1, double y1, double x2, double y2) const
{
    cells.clear();
    if (m_cells.empty())
        return 0;
    x1 = std::clamp(x1, extent.xmin, extent.xmax);
    x2 = std::clamp(x2, extent.xmin, extent.xmax);
    y1 = std::clamp(y1, extent.ymin, extent.ymax);
    y2 = std::clamp(y2, extent.ymin, extent.ymax);
    const int sc = ColumnOf(x1), sr = RowOf(y1), ec = ColumnOf(x2), er = RowOf(y2);
    auto column = [&](int c, int fromRow, int toRow) {
        const int step = toRow >= fromRow ? 1 : -1;
        // The exit test follows the push, so a run of one row still gives its cell, and both end
        // rows are included.
        for (int r = fromRow;; r += step) {
            cells.push_back(c + r * columns);
            if (r == toRow)
                break;
        }
    };
    if (sc == ec) {
        column(sc, sr, er);
    } else if (sr == er) {
        const int step = ec > sc ? 1 : -1;
        for (int c = sc;; c += step) {
            cells.push_back(c + sr * columns);
            if (c == ec)
                break;
        }
    } else {
        // Column by column: the row where the line crosses into the next column closes the
        // current column's run and opens the next one's.
        const int step = ec > sc ? 1 : -1;
        int row = sr;
        for (int c = sc; c != ec; c += step) {
            // Take cells of 10 by 10 from the origin and a line from (5, 2) to (25, 12): it
            // crosses x = 10 at y = 4.5 and x = 20 at y = 9.5, both in row 0, so the column and
            // row pairs are (0, 0), (1, 0), (2, 0) and (2, 1).
            const double borderX = extent.xmin + (step > 0 ? c + 1 : c) * cellWidth;
            // The division is defined because x1 and x2 lie in different columns here.
            const double y = y1 + (borderX - x1) * (y2 - y1) / (x2 - x1);
            const int next = RowOf(y);
            column(c, row, next);
            row = next;
        }
        column(ec, row, er);
    }
    return static_cast<int>(cells.size());
}
