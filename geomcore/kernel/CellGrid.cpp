/*
 * Marks the cells of a rectangular raster that points, lines, cubic curves and bulge arcs pass
 * through, in memory supplied by the caller. Coordinates become cell indices in ToCell, and
 * marking a cell also widens the stored extent of its row and column. Curves are halved until flat
 * and then drawn as lines, while arcs are cut at their crossings with the grid lines. Both
 * constructors check the sizes and hand over to Layout; the buffer isn't owned, so it must outlive
 * the grid.
 */
#include "geomcore/kernel/CellGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "geomcore/shared/AlgoException.h"

namespace {

constexpr double CellScale = 1e7;

// Cell index of an offset along one axis: on the 1e-7 lattice in 64-bit integers,
// or by plain division for cells finer than the lattice.
std::int64_t AxisCell(double offset, double size)
{
    // Just below the largest 64-bit integer, so the casts after clamping stay in range.
    constexpr double limit = 9.0e18;
    double scaledSize = std::trunc(CellScale * size);
    double q;
    if (scaledSize >= 1.0) {
        double scaled = std::trunc(CellScale * offset);
        scaled = std::clamp(scaled, -limit, limit);
        // For size 0.25 and offset 0.6 this is 6000000 / 2500000 = 2. Division truncates toward
        // zero, so an offset less than one cell below the origin also gives 0.
        return static_cast<std::int64_t>(scaled) / static_cast<std::int64_t>(scaledSize);
    }
    q = std::trunc(offset / size);
    if (std::isnan(q))
        return 0;
    return static_cast<std::int64_t>(std::clamp(q, -limit, limit));
}

// The signed angle from the arc's start angle to angle a, taken the way the arc turns,
// as a fraction of the sweep.
double SweepFraction(double startAngle, double sweep, double a)
{
    // fmod keeps the sign of its first operand, so one turn at most is needed to bring d to the
    // side of the sweep. Start 3pi/2, sweep pi and a = 0 give -3pi/2, then pi/2, then 0.5. A
    // result above 1 means the angle is off the arc.
    double d = std::fmod(a - startAngle, GeomTwoPi);
    if (sweep > 0) {
        if (d < 0)
            d += GeomTwoPi;
    } else if (d > 0) {
        d -= GeomTwoPi;
    }
    return d / sweep;
}

}  // namespace

// ---- GeneralArc ----

GeneralArc::GeneralArc(const InterfacePoint& s, const InterfacePoint& e, double b)
    : start(s), end(e), bulge(b)
{
    // The bulge is the tangent of a quarter of the swept angle, and x is the cotangent of half
    // that angle, which places the centre on the chord's perpendicular bisector. From (0, 0) to
    // (2, 0) with b = 1, x = 0, the centre is (1, 0) and the radius 1.
    double x = (1.0 / b - b) / 2.0;
    centre = {(s.x + e.x + (e.y - s.y) * x) / 2.0, (s.y + e.y - x * (e.x - s.x)) / 2.0};
    double chord = std::hypot(e.x - s.x, e.y - s.y);
    radius = std::fabs((b + 1.0 / b) * chord / 4.0);
    // A bulge of 0 makes 1 / b infinite and is caught here, so straight pieces can't be built as
    // arcs.
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(radius))
        throw AlgoInvalidInput;
    // With the start on the centre, as when both ends coincide, there is no start angle to take.
    if (std::fabs(s.x - centre.x) < GeomZeroLength && std::fabs(s.y - centre.y) < GeomZeroLength)
        throw AlgoDegenerate;
    startAngle = std::atan2(s.y - centre.y, s.x - centre.x);
    if (startAngle < 0)
        startAngle += GeomTwoPi;
    // A positive bulge turns clockwise: in the example above the sweep is -pi and the arc passes
    // through (1, 1).
    sweep = -4.0 * std::atan(b);
}

bool GeneralArc::IsChord(double b)
{
    // The sagitta is |b| / 2 of the chord: below 1e-9 of it the arc is its chord.
    return std::fabs(b) < 2e-9;
}

// The ends come back exactly as given, without trigonometric rounding, and t beyond [0, 1] is held
// at the nearer end.
InterfacePoint GeneralArc::PointAt(double t) const
{
    if (t <= 0.0)
        return start;
    if (t >= 1.0)
        return end;
    double a = startAngle + t * sweep;
    return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
}

GeomBoundBox GeneralArc::Bound() const
{
    GeomBoundBox box;
    box.SetFromPoints(start, end);
    // The box of the two ends grows by those axis extremes of the circle that the arc passes
    // strictly inside its sweep. The points are written out rather than computed with cos and sin,
    // which keeps the extremes exact to the radius.
    for (int q = 0; q < 4; ++q) {
        double a = q * (GeomPi / 2.0);
        double f = SweepFraction(startAngle, sweep, a);
        if (f > 0.0 && f < 1.0) {
            InterfacePoint p;
            if (q == 0)
                p = {centre.x + radius, centre.y};
            else if (q == 1)
                p = {centre.x, centre.y + radius};
            else if (q == 2)
                p = {centre.x - radius, centre.y};
            else
                p = {centre.x, centre.y - radius};
            box.xmin = std::min(box.xmin, p.x);
            box.xmax = std::max(box.xmax, p.x);
            box.ymin = std::min(box.ymin, p.y);
            box.ymax = std::max(box.ymax, p.y);
        }
    }
    return box;
}

// ---- CellGrid ----

std::size_t CellGrid::RequiredBytes(int rows, int columns)
{
    auto r = static_cast<std::size_t>(rows);
    auto c = static_cast<std::size_t>(columns);
    // Five bytes per row and per column: two 16-bit extents and one flag. A 3 by 4 grid needs 12
    // cells plus 35 bytes. This must agree with the pointer steps in Layout.
    return r * c * sizeof(CellValue) + 5 * r + 5 * c;
}

CellGrid::CellGrid(std::span<std::byte> buffer, double height, double cellH, double width, double cellW)
{
    // The negated form refuses NaN as well as zero and negative sizes.
    if (!(cellH > 0.0) || !(cellW > 0.0))
        throw AlgoInvalidInput;
    double rows = height / cellH;
    double columns = width / cellW;
    // Extents are stored as 16-bit integers, hence the limit; testing it as a double comes before
    // the conversion to int.
    if (!(rows <= 32767.0) || !(columns <= 32767.0))
        throw AlgoInvalidInput;
    // Rounds up so a partial last cell is covered: height 10 with cells of 3 gives 4 rows.
    int r = static_cast<int>(std::ceil(rows));
    int c = static_cast<int>(std::ceil(columns));
    if (r < 1 || c < 1)
        throw AlgoInvalidInput;
    if (buffer.data() == nullptr || buffer.size() < RequiredBytes(r, c))
        throw AlgoDegenerate;
    Layout(buffer, r, c);
}

CellGrid::CellGrid(std::span<std::byte> buffer, int rows, int columns)
{
    if (rows < 1 || columns < 1 || rows > 32767 || columns > 32767)
        throw AlgoInvalidInput;
    if (buffer.data() == nullptr || buffer.size() < RequiredBytes(rows, columns))
        throw AlgoDegenerate;
    Layout(buffer, rows, columns);
}

void CellGrid::Layout(std::span<std::byte> buffer, int rows, int columns)
{
    // Cells first (their alignment is the buffer's), then the 16-bit extents, then the used flags.
    std::size_t bytes = RequiredBytes(rows, columns);
    // Only the required bytes are zeroed; a larger buffer keeps its remainder.
    std::memset(buffer.data(), 0, bytes);
    std::byte* p = buffer.data();
    m_cells = reinterpret_cast<CellValue*>(p);
    p += static_cast<std::size_t>(rows) * columns * sizeof(CellValue);
    rowFirst = reinterpret_cast<std::int16_t*>(p);
    rowLast = rowFirst + rows;
    colFirst = rowLast + rows;
    colLast = colFirst + columns;
    rowUsed = reinterpret_cast<std::uint8_t*>(colLast + columns);
    colUsed = rowUsed + rows;
    m_rowCount = rows;
    m_columnCount = columns;
    label = 1;
    m_flags = GridFillRows;
}

void CellGrid::Clear()
{
    if (!(m_flags & GridHasContent))
        return;
    // Extents aren't reset: Widen overwrites them when a row or column is first used again,
    // because its flag is cleared here. The label also stays.
    std::fill(m_cells, m_cells + static_cast<std::size_t>(m_rowCount) * m_columnCount, 0u);
    std::fill(rowUsed, rowUsed + m_rowCount, 0);
    std::fill(colUsed, colUsed + m_columnCount, 0);
    m_flags &= static_cast<std::uint8_t>(~GridHasContent);
}

// Outside the grid the answer is 0, the same as for an empty cell.
CellValue CellGrid::Cell(int row, int column) const
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= m_columnCount)
        return 0;
    return m_cells[static_cast<std::size_t>(row) * m_columnCount + column];
}

// The indices may lie outside the grid, so callers test or clamp them while they are still 64-bit.
GridCell CellGrid::ToCell(const InterfacePoint& p) const
{
    return {AxisCell(p.x - m_origin.x, m_cellWidth), AxisCell(p.y - m_origin.y, m_cellHeight)};
}

GridCell CellGrid::ToCellClamped(const InterfacePoint& p) const
{
    GridCell c = ToCell(p);
    c.column = std::clamp<std::int64_t>(c.column, 0, m_columnCount - 1);
    c.row = std::clamp<std::int64_t>(c.row, 0, m_rowCount - 1);
    return c;
}

InterfacePoint CellGrid::VertexToPoint(GridVertex v) const
{
    return {VertexColumn(v) * m_cellWidth + m_origin.x, VertexRow(v) * m_cellHeight + m_origin.y};
}

// Keeps the first and last used index of the row and the column: marks in row 2 at columns 5 and
// then 3 leave 3 and 5. The flags are needed because index 0 is itself a valid extent. Indices
// aren't checked here.
void CellGrid::Widen(int row, int column)
{
    auto r16 = static_cast<std::int16_t>(row);
    auto c16 = static_cast<std::int16_t>(column);
    if (!rowUsed[row]) {
        rowUsed[row] = 1;
        rowFirst[row] = rowLast[row] = c16;
    } else {
        rowFirst[row] = std::min(rowFirst[row], c16);
        rowLast[row] = std::max(rowLast[row], c16);
    }
    if (!colUsed[column]) {
        colUsed[column] = 1;
        colFirst[column] = colLast[column] = r16;
    } else {
        colFirst[column] = std::min(colFirst[column], r16);
        colLast[column] = std::max(colLast[column], r16);
    }
    m_flags |= GridHasContent;
}

int CellGrid::MarkCell(int row, int column)
{
    At(row, column) = label;
    Widen(row, column);
    return 1;
}

void CellGrid::MarkWith(int row, int column, CellValue value)
{
    CellValue& v = At(row, column);
    // The first value written to a cell stays; later ones leave it alone.
    if (v == 0) {
        v = value;
        Widen(row, column);
    }
}

// Uses the cell as a counter. At its maximum the cell is left as it is and false returned, so the
// count never wraps to 0.
bool CellGrid::FillCell(int row, int column)
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= m_columnCount)
        throw AlgoInvalidInput;
    CellValue& v = At(row, column);
    if (v == std::numeric_limits<CellValue>::max())
        return false;
    ++v;
    Widen(row, column);
    return true;
}

bool CellGrid::MarkPoint(const InterfacePoint& p)
{
    GridCell c = ToCell(p);
    if (c.row < 0 || c.row >= m_rowCount || c.column < 0 || c.column >= m_columnCount)
        return false;
    if (!Marked(static_cast<int>(c.row), static_cast<int>(c.column)))
        MarkCell(static_cast<int>(c.row), static_cast<int>(c.column));
    return true;
}

bool CellGrid::RasterizeLine(const InterfacePoint& a, const InterfacePoint& b)
{
    // Ordered by x, so the walk moves columns only to the right. The left end must lie in the grid
    // or nothing is marked, whereas the right end is clamped.
    const InterfacePoint& p = a.x > b.x ? b : a;
    const InterfacePoint& q = a.x > b.x ? a : b;
    GridCell pc = ToCell(p);
    if (pc.row < 0 || pc.row >= m_rowCount || pc.column < 0 || pc.column >= m_columnCount)
        return false;
    int c = static_cast<int>(pc.column);
    int r = static_cast<int>(pc.row);
    if (!Marked(r, c))
        MarkCell(r, c);
    GridCell qc = ToCellClamped(q);
    int tc = static_cast<int>(qc.column);
    int tr = static_cast<int>(qc.row);
    if (c == tc && r == tr)
        return true;

    double dx = q.x - p.x;
    double dy = p.y - q.y;
    int s = dy > 0 ? 1 : -1;  // 1: the line goes down
    double stepX = dx * m_cellHeight;
    double stepY = dy * m_cellWidth * s;
    double xe = c * m_cellWidth;
    double ye = dy > 0 ? r * m_cellHeight : (r + 1) * m_cellHeight;
    // e is the line's equation at the left corner of the edge, bottom or top, by which the line
    // would leave the row; s makes the sign mean the same in both directions. With unit cells,
    // (0.5, 0.5) to (2.5, 1.5) starts at e = -1.5 and steps right, up, right.
    double e = s * ((ye + m_origin.y - p.y) * dx + (xe + m_origin.x - p.x) * dy);

    // The error term picks the move; a move that would pass the target's row or
    // column is never taken, so the walk ends at the target whatever the rounding.
    while (c != tc || r != tr) {
        // Adding stepY moves the test to the right corner: a positive value means the line leaves
        // through the row edge before reaching the next column. A line exactly through the corner
        // takes the column first. Moves are never diagonal, so neighbouring marked cells share an
        // edge.
        bool rowMove = e + stepY > 0;
        bool rowLeft = s > 0 ? r > tr : r < tr;
        bool columnLeft = c < tc;
        if (rowMove && !rowLeft)
            rowMove = false;
        else if (!rowMove && !columnLeft)
            rowMove = true;
        if (rowMove) {
            r -= s;
            e -= stepX;
        } else {
            ++c;
            e += stepY;
        }
        if (!Marked(r, c))
            MarkCell(r, c);
    }
    return true;
}

bool CellGrid::RasterizeBezier(const InterfacePoint& p0, const InterfacePoint& c1, const InterfacePoint& c2,
                               const InterfacePoint& p3, int depth)
{
    // Flatness is judged to a fifth of the smaller cell side.
    double f = std::min(m_cellWidth, m_cellHeight) / 5.0;
    InterfacePoint chord = p3 - p0;
    double len = std::hypot(chord.x, chord.y);
    bool flat;
    // The depth limit ends the recursion even for input that never passes the flatness tests.
    if (depth >= 40) {
        flat = true;
    } else if (std::fabs(chord.x) >= f || std::fabs(chord.y) >= f) {
        // A cross product below f * len means a distance from the chord's line below f.
        flat = std::fabs(Cross(c1 - p0, chord)) < f * len && std::fabs(Cross(c2 - p3, chord)) < f * len;
        if (flat) {
            // Position of each control point along the chord as a fraction, u1 from p0 and u2
            // backwards from p3; this refuses control points that lie on the line but far beyond
            // the ends.
            double u1, u2;
            if (std::fabs(chord.x) >= f) {
                u1 = (c1.x - p0.x) / chord.x;
                u2 = -(c2.x - p3.x) / chord.x;
            } else {
                u1 = (c1.y - p0.y) / chord.y;
                u2 = -(c2.y - p3.y) / chord.y;
            }
            flat = -f < u1 && u1 < 1 + f && -f < u2 && u2 < 1 + f;
        }
    } else {
        // A chord shorter than f has no direction to project on: flat once the
        // control points are that close to the ends.
        flat = std::hypot(c1.x - p0.x, c1.y - p0.y) < f && std::hypot(c2.x - p3.x, c2.y - p3.y) < f;
    }
    // Draws the three legs of the control polygon rather than the chord. A leg whose left end is
    // off the grid gives false and stops the rest; cells marked before that stay marked.
    if (flat)
        return RasterizeLine(p0, c1) && RasterizeLine(c1, c2) && RasterizeLine(c2, p3);

    // Halves the curve at t = 0.5; both halves share mid, so the marked trail isn't broken.
    InterfacePoint a = 0.5 * (p0 + c1), b = 0.5 * (c1 + c2), c = 0.5 * (c2 + p3);
    InterfacePoint ab = 0.5 * (a + b), bc = 0.5 * (b + c);
    InterfacePoint mid = 0.5 * (ab + bc);
    return RasterizeBezier(p0, a, ab, mid, depth + 1) && RasterizeBezier(mid, bc, c, p3, depth + 1);
}

bool CellGrid::RasterizeArc(const GeneralArc& arc)
{
    // Parts of the arc outside the grid are marked in the nearest border cell, unlike lines, which
    // can be refused.
    auto markClamped = [this](const InterfacePoint& p) {
        GridCell c = ToCellClamped(p);
        if (!Marked(static_cast<int>(c.row), static_cast<int>(c.column)))
            MarkCell(static_cast<int>(c.row), static_cast<int>(c.column));
    };
    markClamped(arc.start);
    markClamped(arc.end);

    // Where the arc crosses the grid lines it changes cell: between two consecutive
    // crossings it stays in one cell, found from the middle of that stretch.
    std::vector<double> cuts;
    auto addAngle = [&](double a) {
        double t = SweepFraction(arc.startAngle, arc.sweep, a);
        if (t > 0.0 && t < 1.0)
            cuts.push_back(t);
    };
    const InterfacePoint& m = arc.centre;
    double r = arc.radius;
    // Runs to the count inclusive, since n columns have n + 1 grid lines. Each line can meet the
    // circle at two angles, a and -a here, a and pi - a for the rows; addAngle keeps those within
    // the sweep. A line that merely touches the circle isn't a crossing and is left out.
    for (int k = 0; k <= m_columnCount; ++k) {
        double u = (m_origin.x + k * m_cellWidth - m.x) / r;
        if (std::fabs(u) < 1.0) {
            double a = std::acos(u);
            addAngle(a);
            addAngle(-a);
        }
    }
    for (int k = 0; k <= m_rowCount; ++k) {
        double u = (m_origin.y + k * m_cellHeight - m.y) / r;
        if (std::fabs(u) < 1.0) {
            double a = std::asin(u);
            addAngle(a);
            addAngle(GeomPi - a);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    // Closes the last stretch; without crossings the single stretch is the whole arc, sampled at
    // 0.5.
    cuts.push_back(1.0);
    double previous = 0.0;
    for (double t : cuts) {
        // Equal cuts, as where the arc passes through a grid corner, leave an empty stretch with
        // nothing to mark.
        if (t > previous)
            markClamped(arc.PointAt((previous + t) / 2.0));
        previous = t;
    }
    return true;
}
