/*
 * Checks a spatial index of primitives by their ends, on a grid small enough to work out cell
 * numbers by hand. The fixture stores primitives in the import context and builds the grid over
 * them. The tests then read the cells directly or ask the grid for the primitive at a point. A
 * primitive stored after the last build is not in the grid until it is inserted by hand, so most
 * tests store first and rebuild afterwards. The remaining tests check the walk of a segment
 * through the cells and the choice of the cell count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "import/pipeline/EndpointGrid.h"
#include "import/tests/ImportTesting.h"

namespace {

// A grid of 10 x 10 cells, each 10 wide and high, over 0 .. 99.95 (the match distance
// 0.05 widens it to 100).
class Grid : public importtest::StoreTest {
protected:
    EndpointGrid grid;
    void SetUp() override
    {
        StoreTest::SetUp();
        Make(EndpointGrid::KeepDuplicates);
    }
    // Indexes the primitives stored at the moment of the call, so lines meant to be in the grid,
    // and changes to their ends, must come before it.
    void Make(int mode)
    {
        grid.Build(ctx, 0, store.primitives.size(), 0.05, CDoubleRect(0, 0, 99.95, 99.95), 10, 10, mode);
    }
    // The reference stays usable while further lines are added, because the store holds pointers
    // to its primitives; it ends with FreePrimitives.
    ImportPrimitive& Line(double x1, double y1, double x2, double y2)
    {
        EXPECT_EQ(AddPrimitive(ctx, PrimLine, x1, y1, x2, y2, 0, 0, 0, 0, 0, 0, nullptr, -1, 0, 0, 1), 1);
        return *store.primitives.back();
    }
    // Compares addresses, not coordinates, so two lines with equal ends are told apart. A
    // primitive entered twice in one cell shows up once.
    std::set<int> CellsHolding(const ImportPrimitive& p) const
    {
        std::set<int> cells;
        for (int i = 0; i < grid.columns * grid.rows; ++i)
            for (const ImportPrimitive* q : grid.Cell(i))
                if (q == &p)
                    cells.insert(i);
        return cells;
    }
};

// Cells are numbered row by row: column 1, row 5 is cell 51. The segment test undoes this with %
// 10 and / 10.
int CellIndex(int column, int row) { return column + row * 10; }

TEST_F(Grid, APointIsEnteredInTheCellsWhoseBordersItLiesNear)
{
    struct Case {
        double x, y;
        std::set<int> cells;
    };
    // A border counts as near within the match distance of 0.05: 9.97 is 0.03 short of the border
    // at 10, so the point goes into columns 0 and 1.
    const Case cases[] = {
        {15, 55, {CellIndex(1, 5)}},
        // On a column border: its own cell and the left neighbour's.
        {10, 55, {CellIndex(1, 5), CellIndex(0, 5)}},
        // On a corner: four cells.
        {10, 50, {CellIndex(1, 5), CellIndex(0, 5), CellIndex(0, 4), CellIndex(1, 4)}},
        // The first column has no left neighbour.
        {0, 55, {CellIndex(0, 5)}},
        {9.97, 55, {CellIndex(0, 5), CellIndex(1, 5)}},
        {55, 19.98, {CellIndex(5, 1), CellIndex(5, 2)}},
        // Beyond the rectangle a point is taken into the border cells.
        {-30, 55, {CellIndex(0, 5)}},
        {250, 250, {CellIndex(9, 9)}},
        {55, -1e9, {CellIndex(5, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        ImportPrimitive p;
        p.kind = PrimLine;
        grid.AddAtPoint(&p, c.x, c.y);
        EXPECT_EQ(CellsHolding(p), c.cells);
        bool atStart = false;
        GridEntry e;
        // The point is passed to AddAtPoint separately, so the primitive's own ends are set only
        // for the lookup. The far end at 1e6 leaves the start as the only possible match.
        p.x1 = c.x;
        p.y1 = c.y;
        p.x2 = p.y2 = 1e6;
        EXPECT_EQ(grid.FindAt(e, atStart, c.x, c.y), &p);
        EXPECT_TRUE(atStart);
        // Removal must clear each cell the point was entered in: p dies with this pass of the
        // loop, and an entry left behind would dangle.
        grid.RemoveAtPoint(&p, c.x, c.y);
        EXPECT_TRUE(CellsHolding(p).empty());
    }
}

TEST_F(Grid, ALineOutsideTheRectangleIsFoundAtItsEnds)
{
    ImportPrimitive& p = Line(-500, -20, 400, 130);
    grid.Insert(&p, 0.05);
    for (const auto& [x, y, atStartWanted] :
         {std::tuple{-500.0, -20.0, true}, std::tuple{400.0, 130.0, false}}) {
        GridEntry e;
        // Starts with the wrong answer, so the check below passes only if FindAt sets it.
        bool atStart = !atStartWanted;
        EXPECT_EQ(grid.FindAt(e, atStart, x, y), &p);
        EXPECT_EQ(atStart, atStartWanted);
        EXPECT_EQ(grid.FindSingleAt(x, y, atStart, 10), &p);
    }
    std::vector<int> cells;
    EXPECT_GT(grid.CellsOnSegment(cells, -500, -20, 400, 130), 0);
    for (int c : cells) {
        EXPECT_GE(c, 0);
        EXPECT_LT(c, 100);
    }
}

TEST_F(Grid, DuplicatesAreDroppedOnlyInTheirMode)
{
    struct Case {
        const char* what;
        double x1, y1, x2, y2;
        bool duplicate;
    };
    // Ends match within 0.05 in either direction: 20.02 is 0.02 off and still a duplicate, 20.2 is
    // 0.2 off and is not.
    const Case cases[] = {
        {"same ends", 20, 20, 30, 20, true},
        {"reversed", 30, 20.02, 20, 20, true},
        {"one end apart", 20, 20, 30, 20.2, false},
    };
    for (const int mode : {EndpointGrid::DropDuplicates, EndpointGrid::KeepDuplicates}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << " mode " << mode);
            FreePrimitives(ctx);
            // Stored first, so this is the one that is kept; the later line is the one marked used
            // and left out of the cells.
            ImportPrimitive& indexed = Line(20, 20, 30, 20);
            ImportPrimitive& second = Line(c.x1, c.y1, c.x2, c.y2);
            Make(mode);
            EXPECT_EQ(indexed.used, 0);
            const bool dropped = mode == EndpointGrid::DropDuplicates && c.duplicate;
            EXPECT_EQ(second.used, dropped ? 1 : 0);
            EXPECT_EQ(CellsHolding(second).empty(), dropped);
        }
    }
    // A line with the ends of an indexed polyline is a duplicate too.
    FreePrimitives(ctx);
    ImportPrimitive& poly = Line(20, 20, 25, 30);
    poly.kind = PrimJoined;
    poly.x2 = 30;
    poly.y2 = 20;
    ImportPrimitive& line = Line(30, 20, 20, 20);
    Make(EndpointGrid::DropDuplicates);
    EXPECT_EQ(poly.used, 0);
    EXPECT_EQ(line.used, 1);
}

TEST_F(Grid, AnElementWithBothEndsAtThePointIsFoundFirstByItsStart)
{
    ImportPrimitive& loop = Line(40, 40, 40, 40.01);
    loop.kind = PrimJoined;
    loop.y2 = 40;
    ImportPrimitive& other = Line(40, 40, 45, 45);
    Make(EndpointGrid::KeepDuplicates);
    GridEntry e;
    // The entry carries the search position from call to call: passing the same one continues the
    // search, a fresh one starts it again.
    bool atStart = false;
    std::vector<std::pair<const ImportPrimitive*, bool>> found;
    while (const ImportPrimitive* p = grid.FindAt(e, atStart, 40, 40))
        found.emplace_back(p, atStart);
    // Only a lower bound: two hits for the loop, one per end, and one for the other line. It must
    // hold before found[0] and found[1] are read.
    ASSERT_GE(found.size(), 3u);
    EXPECT_EQ(found[0], std::make_pair<const ImportPrimitive*>(&loop, true));
    EXPECT_EQ(found[1], std::make_pair<const ImportPrimitive*>(&loop, false));
    EXPECT_NE(std::find(found.begin(), found.end(), std::make_pair<const ImportPrimitive*>(&other, true)),
              found.end());
    // Used primitives stay in the cells but are never found.
    loop.used = other.used = 1;
    GridEntry again;
    EXPECT_EQ(grid.FindAt(again, atStart, 40, 40), nullptr);
}

TEST_F(Grid, ASegmentsCellsAreEveryCellItPassesInWalkingOrder)
{
    const double segments[][4] = {
        {15, 5, 15, 95},                    // one column
        {5, 42, 93, 42},                    // one row
        {3, 4, 96, 88},                     // up to the right
        {95, 95, 4, 12},                    // from the upper right to the lower left
        {81, 2, 12, 97},                    // steep, walked to the left
        {12, 97, 81, 2}, {44, 44, 46, 46},  // within one cell
    };
    for (const auto& s : segments) {
        SCOPED_TRACE(::testing::Message() << s[0] << "," << s[1] << " - " << s[2] << "," << s[3]);
        std::vector<int> cells;
        const int n = grid.CellsOnSegment(cells, s[0], s[1], s[2], s[3]);
        ASSERT_EQ(n, static_cast<int>(cells.size()));
        // Each step crosses one border, so a walk across the 10 x 10 grid has at most 9 + 9 steps
        // and 19 cells.
        EXPECT_LE(n, grid.columns + grid.rows - 1);
        EXPECT_EQ(cells.front(), grid.CellOf(s[0], s[1]));
        EXPECT_EQ(cells.back(), grid.CellOf(s[2], s[3]));
        for (size_t k = 1; k < cells.size(); ++k) {
            // A sum of 1 means the cells share a side; 0 would be a repeated cell and 2 a diagonal
            // jump past a cell.
            const int dc = std::abs(cells[k] % 10 - cells[k - 1] % 10),
                      dr = std::abs(cells[k] / 10 - cells[k - 1] / 10);
            EXPECT_EQ(dc + dr, 1) << "cells " << cells[k - 1] << " and " << cells[k] << " do not touch";
        }
        const std::set<int> listed(cells.begin(), cells.end());
        // Samples 1001 points along the segment, so that a cell it passes through but the walk
        // misses is noticed.
        for (int i = 0; i <= 1000; ++i) {
            const double t = i / 1000.0;
            const int c = grid.CellOf(s[0] + t * (s[2] - s[0]), s[1] + t * (s[3] - s[1]));
            EXPECT_TRUE(listed.count(c)) << "cell " << c << " at " << t << " is not listed";
        }
        if (s[0] == s[2]) {
            for (int c : cells)
                EXPECT_EQ(c % 10, cells.front() % 10);
        }
        if (s[2] < s[0]) {
            EXPECT_GT(cells.front() % 10, cells.back() % 10);
        }
    }
}

// A cell is ten tolerances wide, here 0.5: 100 / 0.5 gives 200 cells. A length of 0.2 or 0 still
// gets one cell, and 1e6, which would need two million, is held to 500.
TEST(GridCellCount, TenTolerancesACellFromOneToFiveHundredCells)
{
    EXPECT_EQ(GridCellCount(100, 0.05), 200);
    EXPECT_EQ(GridCellCount(0.2, 0.05), 1);
    EXPECT_EQ(GridCellCount(0, 0.05), 1);
    EXPECT_EQ(GridCellCount(1e6, 0.05), 500);
}

}  // namespace
