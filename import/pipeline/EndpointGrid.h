#pragma once
// A uniform grid over a rectangle that finds lines and joined polylines by their end
// points. Every primitive is entered in the cell of each end point and, near a cell
// border, in the neighbour cells across it, so that a query reads one cell only. The grid
// points at the store's primitives; it owns only its cells. A stage builds one, uses it
// and lets it go before it returns.

#include <cstddef>
#include <vector>

#include "import/pipeline/ImportContext.h"
#include "misc/DoubleRect.h"

// The position of one match in a cell, from which FindAt resumes.
struct GridEntry {
    int cell = -1;
    size_t slot = 0;
    bool valid = false;
};

class EndpointGrid {
public:
    enum Mode : int { DropDuplicates = 0, KeepDuplicates = 1 };

    CDoubleRect extent;
    double cellWidth = 1, cellHeight = 1;
    double matchDistance = 0;
    int columns = 1, rows = 1;
    int mode = KeepDuplicates;

    // Enters the lines and joined polylines of primitives [first, stop) of the store over
    // the rectangle `area`.
    void Build(ImportContext& ctx, size_t first, size_t stop, double match, const CDoubleRect& area,
               int columnCount, int rowCount, int duplicateMode);
    void Free();

    // Enters p at both ends; in duplicate-dropping mode a line whose ends coincide with
    // those of a free entered primitive gets its used mark instead.
    void Insert(ImportPrimitive* p, double duplicateDistance);
    void Remove(ImportPrimitive* p);
    void AddAtPoint(ImportPrimitive* p, double x, double y);
    void RemoveAtPoint(ImportPrimitive* p, double x, double y);
    void AddToCell(ImportPrimitive* p, int cell);
    void RemoveFromCell(ImportPrimitive* p, int cell);

    // The next free primitive of the cell of (x, y) with an end within the match distance,
    // resumed after `entry` (invalid: from the start); null when the cell runs out.
    ImportPrimitive* FindAt(GridEntry& entry, bool& matchedAtStart, double x, double y) const;
    // The first free single element (no joined polyline) with an end at (x, y); nothing
    // when the point budget is spent.
    ImportPrimitive* FindSingleAt(double x, double y, bool& matchedAtStart, int budget) const;
    // 1 when a free primitive joins the two points in either direction.
    int HasSegment(double x1, double y1, double x2, double y2, double distance) const;
    // The cells the segment crosses, in walking order.
    int CellsOnSegment(std::vector<int>& cells, double x1, double y1, double x2, double y2) const;

    int CellOf(double x, double y, double* rx = nullptr, double* ry = nullptr) const;
    const std::vector<ImportPrimitive*>& Cell(int index) const { return m_cells[index]; }

private:
    int ColumnOf(double x) const;
    int RowOf(double y) const;
    template <class F>
    void AtPoint(double x, double y, F&& apply);
    // Each cell: its first entry, then the entries that overflowed it, in order.
    std::vector<std::vector<ImportPrimitive*>> m_cells;
};

// The grid size the joining stages use for an extent: about ten tolerances a cell, from 1
// to 500 cells a side.
int GridCellCount(double extent, double tolerance);
