#pragma once
// The raster of the polygon generaliser: R rows by C columns of square cells laid
// over the widened bounds of the input, living in a buffer the generaliser owns.
// Drawing marks the cells the input passes through; the region is then closed and
// its outline traced along cell edges (RegionTrace.cpp).

#include <cstddef>
#include <cstdint>
#include <span>

#include "geomcore/kernel/GeomVector.h"
#include "geomcore/kernel/InterfaceRecords.h"

// Grid flags.
enum CellGridFlag : std::uint8_t {
    GridHasContent = 0x01,
    GridFillRows = 0x02,
    GridFillRightColumns = 0x04,
    GridFillLeftColumns = 0x08,
    GridStraighten = 0x10,
    GridRunLimit = 0x20
};

// A cell holds 0 (empty) or a mark: the label of the contour that drew it, or 1 from
// a fill. Labels are 32-bit so that every contour of a shape keeps its own: byte
// cells (a buffer of n (n + 14) bytes for an n-cell side) hold 255 labels, and past
// them a label either wraps to 0, erasing the contour's marks, or is shared, so that
// a contour apart from the others counts as joined to them and is left outside the
// outline. The buffer grows alike (RequiredBytes: 4 n^2 + 10 n bytes).
using CellValue = std::uint32_t;

// A grid corner packed as a signed 16-bit column (low half) and row (high half).
using GridVertex = std::uint32_t;

inline GridVertex PackVertex(int column, int row)
{
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(column)) |
           (static_cast<std::uint32_t>(static_cast<std::uint16_t>(row)) << 16);
}
inline int VertexColumn(GridVertex v) { return static_cast<std::int16_t>(v & 0xFFFFu); }
inline int VertexRow(GridVertex v) { return static_cast<std::int16_t>(v >> 16); }

// A two-edge staircase step of the traced outline.
struct GridStep {
    std::int16_t code = 0;
    std::int16_t run = 0;
};

struct GridCell {
    std::int64_t column = 0;
    std::int64_t row = 0;
};

// A circular arc given by its ends and bulge (sweep = -4 atan(bulge)), with the
// quantities the generaliser needs. An end on the centre is AlgoException 4.
struct GeneralArc {
    InterfacePoint start;
    InterfacePoint end;
    InterfacePoint centre;
    double bulge = 0.0;
    double radius = 0.0;
    double startAngle = 0.0;  // [0, 2pi)
    double sweep = 0.0;       // signed, negative clockwise

    GeneralArc(const InterfacePoint& s, const InterfacePoint& e, double b);
    // A bulge this small is no arc: its formulas divide by it, so it is drawn as its chord.
    static bool IsChord(double b);
    InterfacePoint PointAt(double t) const;  // t in [0, 1] along the sweep
    GeomBoundBox Bound() const;              // exact
};

class CellGrid {
public:
    // Bytes a grid of rows x columns needs in its buffer.
    static std::size_t RequiredBytes(int rows, int columns);

    // Rows = ceil(height / cellHeight), columns likewise. AlgoException 6 for a cell
    // size not above 0 or more than 32767 cells along a side, 4 for a missing or
    // short buffer.
    CellGrid(std::span<std::byte> buffer, double height, double cellHeight, double width, double cellWidth);
    CellGrid(std::span<std::byte> buffer, int rows, int columns);
    CellGrid(const CellGrid&) = delete;
    CellGrid& operator=(const CellGrid&) = delete;

    void Layout(std::span<std::byte> buffer, int rows, int columns);
    void Clear();

    int Rows() const { return m_rowCount; }
    int Columns() const { return m_columnCount; }
    std::uint8_t Flags() const { return m_flags; }
    void SetFlags(std::uint8_t f) { m_flags = f; }
    CellValue Label() const { return label; }
    void SetLabel(CellValue l) { label = l; }
    void SetOrigin(const InterfacePoint& o) { m_origin = o; }
    void SetExtents(double height, double width)
    {
        m_extentY = height;
        m_extentX = width;
    }
    void SetCellSize(double width, double height)
    {
        m_cellWidth = width;
        m_cellHeight = height;
    }
    InterfacePoint Origin() const { return m_origin; }
    double CellWidth() const { return m_cellWidth; }
    double CellHeight() const { return m_cellHeight; }

    // Cell values; a cell outside the grid reads as empty.
    CellValue Cell(int row, int column) const;
    bool Marked(int row, int column) const { return Cell(row, column) != 0; }
    bool RowUsed(int row) const { return rowUsed[row] != 0; }
    bool ColumnUsed(int column) const { return colUsed[column] != 0; }
    int RowFirst(int row) const { return rowFirst[row]; }
    int RowLast(int row) const { return rowLast[row]; }
    int ColumnFirst(int column) const { return colFirst[column]; }
    int ColumnLast(int column) const { return colLast[column]; }

    // Plane point to cell; 64-bit so that large offsets never wrap. Cells are found
    // on the 1e-7 lattice so that a point on a cell line falls in the same cell
    // however its offset was rounded.
    GridCell ToCell(const InterfacePoint& p) const;
    GridCell ToCellClamped(const InterfacePoint& p) const;
    InterfacePoint VertexToPoint(GridVertex v) const;

    int MarkCell(int row, int column);   // writes the label; no bounds test
    bool FillCell(int row, int column);  // AlgoException 6 outside the grid
    bool MarkPoint(const InterfacePoint& p);

    bool RasterizeLine(const InterfacePoint& a, const InterfacePoint& b);
    bool RasterizeArc(const GeneralArc& arc);
    bool RasterizeBezier(const InterfacePoint& p0, const InterfacePoint& c1, const InterfacePoint& c2,
                         const InterfacePoint& p3, int depth = 0);

    // Region closing and tracing (RegionTrace.cpp).
    int TraceOutline(std::span<GridVertex> vertices);
    void ConnectRows();
    bool ConnectLabels();
    void FillRowSpans();
    void FillRightColumns();
    void FillLeftColumns();
    int FillRowSpan(int row);
    int FillColumnSpan(int column);
    bool GoesStraight(int x, int y, int dx, int dy) const;
    bool TurnAt(int x, int y, int& dx, int& dy) const;
    int StraightenSteps(std::span<GridVertex> v, int n) const;
    void ClassifyStep(GridVertex from, GridVertex to, GridStep& step) const;
    static bool MergeStep(GridStep& step, const GridStep& previous);

private:
    void MarkWith(int row, int column, CellValue value);  // empty cells only; keeps extents
    void Widen(int row, int column);
    CellValue& At(int row, int column)
    {
        return m_cells[static_cast<std::size_t>(row) * m_columnCount + column];
    }

    CellValue* m_cells = nullptr;
    std::int16_t* rowFirst = nullptr;
    std::int16_t* rowLast = nullptr;
    std::int16_t* colFirst = nullptr;
    std::int16_t* colLast = nullptr;
    std::uint8_t* rowUsed = nullptr;
    std::uint8_t* colUsed = nullptr;
    int m_rowCount = 0;
    int m_columnCount = 0;
    CellValue label = 1;
    std::uint8_t m_flags = GridFillRows;
    InterfacePoint m_origin;
    double m_extentY = 0.0;
    double m_extentX = 0.0;
    double m_cellWidth = 0.0;
    double m_cellHeight = 0.0;
};
