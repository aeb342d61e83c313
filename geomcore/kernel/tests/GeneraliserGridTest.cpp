// Cell grid, segment drawing and outline tracing of the polygon generaliser.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "geomcore/shared/AlgoException.h"
#include "geomcore/kernel/CellGrid.h"

namespace {

// Checks the cell grid from single coordinates up to whole outlines: how points map to cells,
// which cells lines, arcs and curves mark, and how marked cells are joined and traced into a
// closed ring. The Grid fixture holds a buffer and the CellGrid built over it, with square cells
// of one unit unless told otherwise. Drawing tests compare the marked cells with cells found by
// sampling the geometry. Trace tests mark cells by hand and compare the corners that come back.
struct Grid {
    // Must stay ahead of grid: members are built in declaration order, and grid is built over this
    // buffer.
    std::vector<std::byte> buffer;
    CellGrid grid;
    Grid(int rows, int columns, double cell = 1.0, InterfacePoint origin = {0, 0})
        : buffer(CellGrid::RequiredBytes(rows, columns)), grid(buffer, rows, columns)
    {
        grid.SetOrigin(origin);
        grid.SetCellSize(cell, cell);
        // Height comes first, then width, in the same order as rows and columns.
        grid.SetExtents(rows * cell, columns * cell);
    }
};

// Pairs are (row, column), the reverse of Corners below, which gives (column, row) so that its
// pairs read as x, y.
std::set<std::pair<int, int>> MarkedCells(const CellGrid& g)
{
    std::set<std::pair<int, int>> out;
    for (int r = 0; r < g.Rows(); ++r)
        for (int c = 0; c < g.Columns(); ++c)
            if (g.Marked(r, c))
                out.insert({r, c});
    return out;
}

std::vector<std::pair<int, int>> Corners(const std::vector<GridVertex>& v, int n)
{
    std::vector<std::pair<int, int>> out;
    // Only the first n entries belong to the outline; the vector passed in is larger than the
    // ring.
    for (int i = 0; i < n; ++i)
        out.push_back({VertexColumn(v[i]), VertexRow(v[i])});
    return out;
}

// Does the segment pass through the open cell (r, c) of a unit grid?
bool CrossesCell(InterfacePoint a, InterfacePoint b, int r, int c)
{
    // Samples 4001 points along the segment. The 1e-6 margin keeps a segment that only touches a
    // border or corner from counting as a crossing. A very short crossing can fall between
    // samples, but that only leaves a cell out of the expected set and never adds a wrong one.
    const int steps = 4000;
    for (int i = 0; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps;
        double x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
        if (x > c + 1e-6 && x < c + 1 - 1e-6 && y > r + 1e-6 && y < r + 1 - 1e-6)
            return true;
    }
    return false;
}

}  // namespace

TEST(GeneraliserGrid, ToCellTruncatesOnTheFineLattice)
{
    // Negative offsets tell truncation from floor: -0.5 gives column 0, not -1. 0.99999999 gives
    // 0, so the value is not rounded to seven decimals first, which would make it 1.
    struct Case {
        double x;
        std::int64_t column;
    } cases[] = {{3.0, 3},        {2.9999999, 2},  {-0.5, 0},          {0.0, 0},
                 {0.99999999, 0}, {1000.25, 1000}, {5e5 + 0.5, 500000}};
    Grid g(4, 4);
    for (const Case& c : cases)
        EXPECT_EQ(g.grid.ToCell({c.x, 0.0}).column, c.column) << c.x;
    // Offsets beyond 214.7 units stay exact: no 32-bit wrap.
    Grid far(4, 4, 0.5, {-1000.0, 0.0});
    // (1000 - (-1000)) / 0.5 = 4000.
    EXPECT_EQ(far.grid.ToCell({1000.0, 0.0}).column, 4000);
}

TEST(GeneraliserGrid, ConstructorRejectsBadSizesAndShortBuffers)
{
    std::vector<std::byte> buffer(100000);
    // In turn: a zero cell height, a negative cell width, 40000 rows, and a width that is not a
    // number.
    struct Case {
        double height, cellHeight, width, cellWidth;
        int code;
    } cases[] = {{10, 0, 10, 1, AlgoInvalidInput},
                 {10, 1, 10, -1, AlgoInvalidInput},
                 {40000, 1, 10, 1, AlgoInvalidInput},
                 {10, 1, NAN, 1, AlgoInvalidInput}};
    for (const Case& c : cases) {
        try {
            CellGrid g(buffer, c.height, c.cellHeight, c.width, c.cellWidth);
            ADD_FAILURE() << "no throw for " << c.height << " " << c.cellHeight;
        } catch (AlgoException e) {
            EXPECT_EQ(e, c.code);
        }
    }
    // One byte under the required size must be refused and the exact size accepted, which pins
    // RequiredBytes to what the constructor demands.
    std::vector<std::byte> shortBuffer(CellGrid::RequiredBytes(10, 7) - 1);
    EXPECT_THROW(CellGrid(shortBuffer, 10.0, 1.0, 7.0, 1.0), AlgoException);
    std::vector<std::byte> exact(CellGrid::RequiredBytes(10, 7));
    CellGrid ok(exact, 10.0, 1.0, 7.0, 1.0);
    EXPECT_EQ(ok.Rows(), 10);
    EXPECT_EQ(ok.Columns(), 7);
}

TEST(GeneraliserGrid, LinesMarkEveryCrossedCellAsAChain)
{
    struct Case {
        InterfacePoint a, b;
    } cases[] = {
        {{2.2, 3.3}, {2.7, 3.9}},  // inside one cell
        {{0.5, 2.5}, {7.5, 2.5}},  // horizontal
        {{3.5, 7.5}, {3.5, 0.5}},  // vertical, drawn downwards
        {{0.3, 0.2}, {7.7, 5.9}},  // rising
        {{7.6, 0.4}, {0.2, 7.3}},  // falling, right to left
        {{1.5, 6.5}, {6.5, 1.5}},  // through cell corners
        {{0.1, 0.1}, {7.9, 0.4}},  // shallow
    };
    for (const Case& c : cases) {
        Grid g(8, 8);
        ASSERT_TRUE(g.grid.RasterizeLine(c.a, c.b));
        auto marked = MarkedCells(g.grid);
        std::set<std::pair<int, int>> crossed;
        for (int r = 0; r < 8; ++r)
            for (int col = 0; col < 8; ++col)
                if (CrossesCell(c.a, c.b, r, col))
                    crossed.insert({r, col});
        // The check goes one way only: crossed cells must be marked, while extra marked cells are
        // limited by the count below. The line from (1.5, 6.5) to (6.5, 1.5) crosses 6 cells and
        // passes 5 corners, so an edge-connected walk marks 11, within the allowed 14.
        for (auto cell : crossed)
            EXPECT_TRUE(marked.count(cell)) << "missed " << cell.first << "," << cell.second;
        // A 4-connected walk adds at most one cell per corner passed.
        EXPECT_LE(marked.size(), crossed.size() + 8);
        // 4-connected: every cell but one has an edge neighbour.
        if (marked.size() > 1) {
            for (auto [r, col] : marked) {
                EXPECT_TRUE(marked.count({r + 1, col}) || marked.count({r - 1, col}) ||
                            marked.count({r, col + 1}) || marked.count({r, col - 1}));
            }
        }
    }
    Grid outside(4, 4);
    EXPECT_FALSE(outside.grid.RasterizeLine({-3, 1}, {2, 1}));
}

TEST(GeneraliserGrid, ArcMarksTheCellsItPassesThrough)
{
    Grid g(12, 12, 1.0, {-6.0, -6.0});
    // Upper half circle of radius 4.7, counter-clockwise (no grid corner on it).
    const InterfacePoint m{0.13, 0.21};
    // The bulge is minus the tangent of a quarter of the sweep, counter-clockwise positive: a half
    // turn gives -tan(pi / 4) = -1. The chord is then a diameter and the centre its midpoint.
    GeneralArc arc({m.x + 4.7, m.y}, {m.x - 4.7, m.y}, -1.0);
    EXPECT_NEAR(arc.centre.x, m.x, 1e-12);
    EXPECT_NEAR(arc.centre.y, m.y, 1e-12);
    EXPECT_NEAR(arc.radius, 4.7, 1e-12);
    ASSERT_TRUE(g.grid.RasterizeArc(arc));
    auto marked = MarkedCells(g.grid);
    std::set<std::pair<int, int>> expected;
    // The samples lie about 0.0007 apart on an arc some 14.8 long, close enough for the two sets
    // to be compared for equality.
    for (int i = 0; i <= 20000; ++i) {
        double a = GeomPi * i / 20000.0;
        auto cell = g.grid.ToCellClamped({m.x + 4.7 * std::cos(a), m.y + 4.7 * std::sin(a)});
        expected.insert({static_cast<int>(cell.row), static_cast<int>(cell.column)});
    }
    EXPECT_EQ(marked, expected);
    GeomBoundBox box = arc.Bound();
    EXPECT_DOUBLE_EQ(box.ymax, m.y + 4.7);
    // The lower half is not part of the arc, so the box ends at the chord and not at the bottom of
    // the circle.
    EXPECT_DOUBLE_EQ(box.ymin, m.y);
    EXPECT_DOUBLE_EQ(box.xmin, m.x - 4.7);
    EXPECT_THROW(GeneralArc({1, 1}, {1, 1}, 0.5), AlgoException);
}

TEST(GeneraliserGrid, DegenerateBezierIsDrawnWithoutEndlessSplitting)
{
    Grid g(8, 8);
    // All four points coincide, so there is no length to split and one cell is marked.
    ASSERT_TRUE(g.grid.RasterizeBezier({3.5, 3.5}, {3.5, 3.5}, {3.5, 3.5}, {3.5, 3.5}));
    EXPECT_EQ(MarkedCells(g.grid).size(), 1u);
    // A closed loop.
    ASSERT_TRUE(g.grid.RasterizeBezier({1.5, 1.5}, {7.5, 1.5}, {7.5, 7.5}, {1.5, 1.5}));
    EXPECT_GT(MarkedCells(g.grid).size(), 6u);
}

TEST(GeneraliserTrace, SingleCellAndCornerTouchingCells)
{
    Grid one(3, 3);
    one.grid.MarkCell(1, 1);
    std::vector<GridVertex> v(40);
    int n = one.grid.TraceOutline(v);
    ASSERT_EQ(n, 5);
    // As (column, row), the ring starts at the cell's far corner, runs clockwise with y upwards,
    // and repeats its first corner: four corners and one closing entry.
    std::vector<std::pair<int, int>> expected{{2, 2}, {2, 1}, {1, 1}, {1, 2}, {2, 2}};
    EXPECT_EQ(Corners(v, n), expected);

    Grid two(3, 3);
    two.grid.SetFlags(0);  // no fills
    two.grid.MarkCell(1, 1);
    two.grid.MarkCell(0, 2);
    n = two.grid.TraceOutline(v);
    // Each cell gives four corners and the ring one closing entry: 4 + 4 + 1 = 9. The shared
    // corner (2, 1) is passed once for each cell, hence the count of 2 below.
    ASSERT_EQ(n, 9);
    auto corners = Corners(v, n);
    EXPECT_EQ(std::count(corners.begin(), corners.end(), std::make_pair(2, 1)), 2);
    EXPECT_EQ(corners.front(), corners.back());

    Grid empty(3, 3);
    EXPECT_EQ(empty.grid.TraceOutline(v), 0);
    one.grid.MarkCell(0, 0);
    EXPECT_EQ(one.grid.TraceOutline(std::span<GridVertex>(v.data(), 3)), -1);
    // Five entries held the ring of the lone cell, but not the outline now that a second cell is
    // marked.
    EXPECT_EQ(one.grid.TraceOutline(std::span<GridVertex>(v.data(), 5)), -1);
}

TEST(GeneraliserTrace, StaircaseStraightensWithinTheRunLimit)
{
    // A diagonal band of cells: its two long sides are staircases.
    for (bool limit : {true, false}) {
        Grid g(12, 12);
        for (int i = 0; i < 12; ++i)
            g.grid.MarkCell(i, i);
        // The flags are added to those already set, so the grid keeps its defaults.
        g.grid.SetFlags(static_cast<std::uint8_t>(g.grid.Flags() | GridFillRows | GridStraighten |
                                                  (limit ? GridRunLimit : 0)));
        std::vector<GridVertex> v(200);
        int n = g.grid.TraceOutline(v);
        ASSERT_GT(n, 4);
        EXPECT_EQ(v[0], v[n - 1]);
        Grid plain(12, 12);
        for (int i = 0; i < 12; ++i)
            plain.grid.MarkCell(i, i);
        std::vector<GridVertex> w(200);
        int m = plain.grid.TraceOutline(w);
        // 12 cells with 4 corners each, plus the closing entry, make 49; the straightened ring
        // must then have fewer than 24.
        EXPECT_EQ(m, 49);  // twelve cells meeting at corners
        EXPECT_LT(n, m / 2);
        // Straightening only cuts empty cells: every corner kept is a corner of the trace.
        std::set<GridVertex> traced(w.begin(), w.begin() + m);
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(traced.count(v[i]));
        if (!limit) {
            EXPECT_LE(n, 9);
        }
    }
}

TEST(GeneraliserTrace, MergeStepFollowsRunOrder)
{
    // Where steps merge, the result takes the smaller run: 3 after 2 becomes 2 for code 1, and 1
    // after 2 stays 1 for code 2. Unmerged steps keep their run, and steps of different codes do
    // not merge.
    struct Case {
        GridStep step, previous;
        bool merged;
        int run;
    } cases[] = {
        {{1, 3}, {1, 2}, true, 2},  {{1, 1}, {1, 2}, false, 1},  {{2, 1}, {2, 2}, true, 1},
        {{2, 3}, {2, 2}, false, 3}, {{-2, 4}, {-2, 4}, true, 4}, {{-1, 5}, {-1, 4}, false, 5},
        {{0, 0}, {0, 0}, false, 0}, {{3, 1}, {4, 1}, false, 1},
    };
    for (const Case& c : cases) {
        // MergeStep changes its first argument, so it works on a copy of the constant case.
        GridStep s = c.step;
        EXPECT_EQ(CellGrid::MergeStep(s, c.previous), c.merged) << c.step.code << " " << c.step.run;
        EXPECT_EQ(s.run, c.run);
    }
}

TEST(GeneraliserTrace, SeparatePiecesAreJoinedIntoOneRegion)
{
    std::vector<GridVertex> v(400);
    // Two labels side by side in the same rows: joined along the shortest row gap.
    Grid side(6, 12);
    side.grid.SetLabel(1);
    for (int r = 1; r < 5; ++r)
        side.grid.MarkCell(r, 1);
    side.grid.SetLabel(2);
    for (int r = 1; r < 5; ++r)
        side.grid.MarkCell(r, r == 2 ? 6 : 8);
    EXPECT_TRUE(side.grid.ConnectLabels());
    for (int c = 2; c < 6; ++c)
        EXPECT_TRUE(side.grid.Marked(2, c)) << c;
    EXPECT_FALSE(side.grid.Marked(3, 4));

    // One piece above the other with empty rows between: bridged by rows.
    Grid stacked(10, 6);
    stacked.grid.MarkCell(0, 1);
    stacked.grid.MarkCell(0, 2);
    stacked.grid.MarkCell(8, 3);
    stacked.grid.MarkCell(8, 4);
    // Tracing bridges the pieces itself: rows 1 to 7 were empty and must be in use afterwards.
    int n = stacked.grid.TraceOutline(v);
    ASSERT_GT(n, 0);
    for (int r = 0; r <= 8; ++r)
        EXPECT_TRUE(stacked.grid.RowUsed(r));
    // Pieces in adjacent rows that share no column are bridged as well.
    Grid apart(4, 12);
    apart.grid.SetLabel(1);
    apart.grid.MarkCell(1, 0);
    apart.grid.SetLabel(2);
    apart.grid.MarkCell(2, 9);
    n = apart.grid.TraceOutline(v);
    ASSERT_GT(n, 0);
    EXPECT_TRUE(apart.grid.Marked(1, 5));
}

TEST(GeneraliserTrace, LabelsBeyondOneByteStayDistinct)
{
    Grid g(4, 700);
    for (int k = 0; k < 300; ++k) {
        // Label 300 cut to one byte would be 44 and clash with an earlier piece, which would then
        // count as already joined. The pieces sit in every second column, so joining them has to
        // fill the 299 gaps between.
        g.grid.SetLabel(static_cast<CellValue>(k + 1));
        g.grid.MarkCell(1, 2 * k);
    }
    EXPECT_EQ(g.grid.Cell(1, 2 * 299), 300u);
    EXPECT_TRUE(g.grid.ConnectLabels());
    for (int c = 0; c < 599; ++c)
        EXPECT_TRUE(g.grid.Marked(1, c)) << c;
}
