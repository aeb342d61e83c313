// Region closing, outline tracing and straightening of the cell grid.

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "geomcore/kernel/CellGrid.h"

// Walks the boundary with the marked region on the right, storing a corner at each turn; the last
// vertex repeats the first. Returns the vertex count, 0 when nothing is marked, -1 when the span
// is too small, and -2 when the walk cannot continue or exceeds its step guard.
int CellGrid::TraceOutline(std::span<GridVertex> vertices)
{
    if (!(m_flags & GridHasContent))
        return 0;
    if (vertices.data() == nullptr || vertices.size() < 4)
        return -1;
    const int capacity = static_cast<int>(std::min<std::size_t>(vertices.size(), 32767));

    // The walk follows a single boundary, so separate pieces are joined before the fills and the
    // walk.
    ConnectRows();
    if (m_flags & GridFillRightColumns)
        FillRightColumns();
    if (m_flags & GridFillLeftColumns)
        FillLeftColumns();
    if (m_flags & GridFillRows)
        FillRowSpans();

    int top = m_rowCount - 1;
    while (top >= 0 && !rowUsed[top])
        --top;
    if (top < 0)
        return 0;

    const int sx = rowLast[top] + 1;
    const int sy = top + 1;
    vertices[0] = PackVertex(sx, sy);
    int count = 1;
    int dx = 0, dy = -1;
    // The first edge, down the right side of the top row's last cell, is already taken here;
    // starting at (sx, sy) would meet the loop's end test at once.
    int x = sx, y = top;
    // Every edge of the grid is walked at most once in each direction.
    const long guard = 4L * (m_rowCount + 1) * (m_columnCount + 1) + 8;
    long steps = 0;
    while (x != sx || y != sy) {
        if (++steps > guard)
            return -2;
        if (GoesStraight(x, y, dx, dy)) {
            x += dx;
            y += dy;
            continue;
        }
        if (count + 1 > capacity)
            return -1;
        vertices[count++] = PackVertex(x, y);
        if (!TurnAt(x, y, dx, dy))
            return -2;
        x += dx;
        y += dy;
    }
    if (count + 1 > capacity)
        return -1;
    vertices[count++] = PackVertex(sx, sy);
    if (m_flags & GridStraighten)
        count = StraightenSteps(vertices, count);
    return count;
}

// True when the next grid edge has a marked cell on its right and none on its left. Heading south
// from (x, y), cell (y - 1, x - 1) must be marked and (y - 1, x) must not. The range tests come
// first to keep lookups on the grid.
bool CellGrid::GoesStraight(int x, int y, int dx, int dy) const
{
    if (x + dx < 0 || x + dx > m_columnCount || y + dy < 0 || y + dy > m_rowCount)
        return false;
    if (dx < 0)
        return x > 0 && y < m_rowCount && Marked(y, x - 1) && (y == 0 || !Marked(y - 1, x - 1));
    if (dx > 0)
        return x < m_columnCount && y >= 1 && Marked(y - 1, x) && (y == m_rowCount || !Marked(y, x));
    if (dy < 0)
        return y >= 1 && x > 0 && Marked(y - 1, x - 1) && (x == m_columnCount || !Marked(y - 1, x));
    if (dy > 0)
        return y < m_rowCount && x < m_columnCount && Marked(y, x) && (x == 0 || !Marked(y, x - 1));
    return false;
}

bool CellGrid::TurnAt(int x, int y, int& dx, int& dy) const
{
    // Turning left when both ways are open carries the walk into the diagonal neighbour, so cells
    // sharing only a corner stay in one outline.
    if (dx != 0) {
        bool south = GoesStraight(x, y, 0, -1);
        bool north = GoesStraight(x, y, 0, 1);
        if (!south && !north)
            return false;
        // Two cells touching only here: turn left.
        bool goSouth = south && north ? dx < 0 : south;
        dx = 0;
        dy = goSouth ? -1 : 1;
        return true;
    }
    bool west = GoesStraight(x, y, -1, 0);
    bool east = GoesStraight(x, y, 1, 0);
    if (!west && !east)
        return false;
    bool goEast = west && east ? dy < 0 : east;
    dy = 0;
    dx = goEast ? 1 : -1;
    return true;
}

void CellGrid::ConnectRows()
{
    if (!(m_flags & GridHasContent))
        return;
    // Joining by rows serves a single label, and is the fallback when ConnectLabels cannot reach
    // every label.
    if (label > 1 && ConnectLabels())
        return;
    int p = -1;
    for (int i = 0; i < m_rowCount; ++i) {
        if (!rowUsed[i])
            continue;
        if (p >= 0) {
            // Extents 2..5 and 8..9 give lo = 8 and hi = 5, so the rows are apart; after the swap,
            // columns 5..8 are marked in both. Unused rows between them receive only the two end
            // columns.
            int lo = std::max(rowFirst[p], rowFirst[i]);
            int hi = std::min(rowLast[p], rowLast[i]);
            bool apart = hi + 1 < lo;  // no shared column, not even a corner
            if (hi < lo)
                std::swap(lo, hi);
            if (i - p > 1) {
                for (int j = p + 1; j < i; ++j) {
                    MarkWith(j, lo, 1);
                    MarkWith(j, hi, 1);
                }
            }
            // Adjacent rows of separate pieces are bridged too, so that the region is one.
            if (i - p > 1 || apart) {
                for (int c = lo; c <= hi; ++c) {
                    MarkWith(p, c, 1);
                    MarkWith(i, c, 1);
                }
            }
        }
        p = i;
    }
}

bool CellGrid::ConnectLabels()
{
    struct Gap {
        int row = 0;
        int column = 0;
        int gap = 0;
    };
    // Sparse: only pairs of labels that meet in some row get an entry.
    std::map<std::pair<CellValue, CellValue>, Gap> table;
    std::vector<CellValue> present;
    for (int r = 0; r < m_rowCount; ++r) {
        if (!rowUsed[r])
            continue;
        CellValue p = 0;
        int count = 0;
        for (int c = rowFirst[r]; c <= rowLast[r]; ++c) {
            CellValue v = Cell(r, c);
            if (v == 0) {
                ++count;
                continue;
            }
            present.push_back(v);
            // Keeps the narrowest gap for each pair of neighbouring labels, under both key orders.
            // A row 1 0 0 2 starting at column 0 stores column 3 and gap 2, so columns 1 and 2 are
            // the ones to fill.
            if (p != 0 && v != p) {
                auto [it, fresh] = table.try_emplace({p, v}, Gap{0, 0, m_columnCount});
                if (count < it->second.gap) {
                    it->second = {r, c, count};
                    table[{v, p}] = {r, c, count};
                }
            }
            p = v;
            count = 0;
        }
    }
    std::sort(present.begin(), present.end());
    present.erase(std::unique(present.begin(), present.end()), present.end());
    if (present.size() <= 1)
        return true;

    std::map<CellValue, std::vector<CellValue>> touching;
    for (const auto& [key, gap] : table)
        if (gap.gap == 0)
            touching[key.first].push_back(key.second);
    std::map<CellValue, bool> joined;
    std::size_t joinedCount = 0;
    auto join = [&](CellValue start) {
        std::vector<CellValue> stack{start};
        joined[start] = true;
        ++joinedCount;
        while (!stack.empty()) {
            CellValue a = stack.back();
            stack.pop_back();
            for (CellValue b : touching[a]) {
                if (!joined[b]) {
                    joined[b] = true;
                    ++joinedCount;
                    stack.push_back(b);
                }
            }
        }
    };
    join(present.front());
    // Grows the joined group as Prim's algorithm does: the narrowest gap between an outside label
    // and a joined one is filled, then join adds that label and those touching it.
    while (joinedCount < present.size()) {
        const std::pair<const std::pair<CellValue, CellValue>, Gap>* best = nullptr;
        for (const auto& entry : table) {
            if (joined[entry.first.first] || !joined[entry.first.second] || entry.second.gap >= m_columnCount)
                continue;
            if (best == nullptr || entry.second.gap < best->second.gap)
                best = &entry;
        }
        // The remaining labels have no recorded gap to the joined group. Bridges already drawn
        // stay in place when ConnectRows goes on by rows.
        if (best == nullptr)
            return false;
        CellValue a = best->first.first;
        CellValue b = best->first.second;
        Gap g = best->second;
        for (int c = g.column - g.gap; c < g.column; ++c)
            MarkWith(g.row, c, a);
        table[{a, b}].gap = 0;
        table[{b, a}].gap = 0;
        touching[a].push_back(b);
        touching[b].push_back(a);
        join(a);
    }
    return true;
}

void CellGrid::FillRowSpans()
{
    for (int r = 0; r < m_rowCount; ++r)
        if (rowUsed[r])
            FillRowSpan(r);
}

int CellGrid::FillRowSpan(int row)
{
    int last = rowLast[row];
    for (int c = rowFirst[row]; c < last; ++c)
        MarkWith(row, c, 1);
    return last;
}

int CellGrid::FillColumnSpan(int column)
{
    int last = colLast[column];
    for (int r = colFirst[column]; r < last; ++r)
        MarkWith(r, column, 1);
    return last;
}

void CellGrid::FillRightColumns()
{
    for (int r = 0; r < m_rowCount; ++r) {
        if (!rowUsed[r])
            continue;
        // The column through the row's rightmost cell is closed between its own lowest and highest
        // cells.
        int c = rowLast[r];
        for (int rr = colFirst[c]; rr < colLast[c]; ++rr)
            if (!Marked(rr, c))
                FillCell(rr, c);
    }
}

void CellGrid::FillLeftColumns()
{
    for (int r = 0; r < m_rowCount; ++r) {
        if (!rowUsed[r])
            continue;
        int c = rowFirst[r];
        for (int rr = colFirst[c]; rr < colLast[c]; ++rr)
            if (!Marked(rr, c))
                FillCell(rr, c);
    }
}

// Describes the chord that would replace two successive edges. Positive codes are one column wide,
// negative ones one row high, and 0 means no shortcut; run is the longer side, so dx = 1 and dy =
// 3 can give code 1 with run 3. On entry step.code must still hold the preceding code.
void CellGrid::ClassifyStep(GridVertex from, GridVertex to, GridStep& step) const
{
    const int x = VertexColumn(from), y = VertexRow(from);
    const int dx = VertexColumn(to) - x, dy = VertexRow(to) - y;
    const int previous = step.code;
    // A chord needs an unmarked cell beside its start, so the dropped corner lies in a notch. East
    // then north leaves the north-east cell unmarked; north then east has it marked and gets code
    // 0.
    const bool ne = !Marked(y, x), nw = !Marked(y, x - 1), se = !Marked(y - 1, x), sw = !Marked(y - 1, x - 1);
    int code = 0, run = 0;
    if (dx == 1) {
        if (dy == 1 && ne)
            code = previous == -1 ? -1 : 1, run = 1;
        else if (dy >= 2 && ne)
            code = 1, run = dy;
        else if (dy == -1 && se)
            code = previous == -2 ? -2 : 3, run = 1;
        else if (dy <= -2 && se)
            code = 3, run = -dy;
    } else if (dx == -1) {
        if (dy == 1 && nw)
            code = previous == -3 ? -3 : 2, run = 1;
        else if (dy >= 2 && nw)
            code = 2, run = dy;
        else if (dy == -1 && sw)
            code = previous == -4 ? -4 : 4, run = 1;
        else if (dy <= -2 && sw)
            code = 4, run = -dy;
    } else if (dx >= 2) {
        if (dy == 1 && ne)
            code = -1, run = dx;
        else if (dy == -1 && se)
            code = -2, run = dx;
    } else if (dx <= -2) {
        if (dy == 1 && nw)
            code = -3, run = -dx;
        else if (dy == -1 && sw)
            code = -4, run = -dx;
    }
    step.code = static_cast<std::int16_t>(code);
    step.run = static_cast<std::int16_t>(run);
}

bool CellGrid::MergeStep(GridStep& step, const GridStep& previous)
{
    if (step.code != previous.code || step.code == 0 || step.code < -4 || step.code > 4)
        return false;
    // The allowed change in run keeps a merged chain straight or bending left, away from the
    // region. Code 1 accepts runs 2 then 3 but not 3 then 2; code -1 is the reverse.
    switch (step.code) {
    case 2:
    case 3:
    case -1:
    case -4:
        if (previous.run < step.run)
            return false;
        break;
    default:
        if (step.run < previous.run)
            return false;
        break;
    }
    // The integer mean is what the next step is compared with: 2 and 3 leave 2.
    step.run = static_cast<std::int16_t>((previous.run + step.run) / 2);
    return true;
}

int CellGrid::StraightenSteps(std::span<GridVertex> v, int n) const
{
    if (n < 4 || static_cast<std::size_t>(n) > v.size())
        return n < 4 ? 0 : n;
    // a, b and c are the corners under test and i the next to read; j rewrites the same array from
    // behind.
    int a = 0, b = 1, c = 2, i = 3, j = 0;
    int acc = 0;
    GridStep step, previous;
    while (i < n) {
        ClassifyStep(v[a], v[c], step);
        if (step.code != 0) {
            acc += step.run;
            // Corner a is stored only when a new chain begins. On (0,0), (1,0), (1,1), (2,1),
            // (2,2) the second step merges with the first, so (1,1) is dropped. Under GridRunLimit
            // a run total above 5 also begins a new chain.
            if (((m_flags & GridRunLimit) && acc > 5) || !MergeStep(step, previous)) {
                acc = step.run;
                v[j++] = v[a];
            }
            // The middle corner of a qualifying step is always dropped.
            a = c;
            b = i;
            ++i;
            if (i >= n - 1) {
                v[j++] = v[a];
                v[j++] = v[b];
                // The one corner left unread is the closing one, which repeats v[0].
                if (i == n - 1)
                    v[j++] = v[0];
                return j;
            }
            c = i;
            ++i;
        } else {
            // Without a shortcut the window moves by one corner, and the zero code carried into
            // previous stops the next step from merging across it.
            acc = 0;
            v[j++] = v[a];
            a = b;
            b = c;
            c = i;
            ++i;
            if (i == n) {
                v[j++] = v[a];
                v[j++] = v[b];
                v[j++] = v[c];
                return j;
            }
        }
        previous = step;
    }
    return j;
}
