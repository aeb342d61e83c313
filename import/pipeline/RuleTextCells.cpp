/*
 * Files the '#' texts in square cells twice the matching distance wide, so that a look-up tests
 * only the nine cells round its point. Build stores positions in list order and Near keeps the
 * lowest one that matches, so the result does not depend on the order in which cells are visited.
 * Near measures from the anchor that Build was given.
 */
#include "import/pipeline/RuleTextCells.h"

#include <cmath>

#include "plotter/exchange/ExchangeLayers.h"

long PlaceCell(double v, double size)
{
    // Floor keeps cells equally wide across zero: with size 2, -1 goes to cell -1 and 1 to cell 0,
    // where a bare cast would put both in cell 0.
    const double c = std::floor(v / size);
    // A NaN fails both comparisons and takes the lowest cell.
    return c > 1e15 ? 1000000000000000L : c > -1e15 ? static_cast<long>(c) : -1000000000000000L;
}

uint64_t PlaceCellKey(long i, long j)
{
    // The 32-bit cast stops a negative j from spreading its sign over i's half. Indices 2^32 apart
    // share a key; Near's distance test rejects such strangers.
    return (static_cast<uint64_t>(static_cast<uint32_t>(i)) << 32) | static_cast<uint32_t>(j);
}

bool IsRuleText(const ImportPrimitive& p)
{
    return p.kind == PrimText && p.code == 2 && !p.text.empty() && p.text[0] == '#';
}

namespace {

// Twice the matching distance: a point within it of an anchor lies in the anchor's cell or
// next to it, whatever the rounding of the division.
constexpr double CellSize = 2 * ExchangeTolerance;

double AnchorX(const ImportPrimitive& p, RuleTextCells::Anchor a)
{
    return a == RuleTextCells::AtStart ? p.x1 : p.cx;
}
double AnchorY(const ImportPrimitive& p, RuleTextCells::Anchor a)
{
    return a == RuleTextCells::AtStart ? p.y1 : p.cy;
}

}  // namespace

void RuleTextCells::Build(const std::vector<std::unique_ptr<ImportPrimitive>>& list, Anchor anchor)
{
    Clear();
    m_anchor = anchor;
    for (const auto& p : list)
        if (IsRuleText(*p)) {
            const long i = PlaceCell(AnchorX(*p, anchor), CellSize);
            const long j = PlaceCell(AnchorY(*p, anchor), CellSize);
            m_cells[PlaceCellKey(i, j)].push_back(m_order.size());
            m_order.push_back(p.get());
        }
}

void RuleTextCells::Clear()
{
    m_order.clear();
    m_cells.clear();
}

const ImportPrimitive* RuleTextCells::Near(double x, double y) const
{
    if (m_order.empty())
        return nullptr;
    size_t best = m_order.size();
    const long cx = PlaceCell(x, CellSize), cy = PlaceCell(y, CellSize);
    for (long i = cx - 1; i <= cx + 1; ++i)
        for (long j = cy - 1; j <= cy + 1; ++j)
            if (const auto it = m_cells.find(PlaceCellKey(i, j)); it != m_cells.end())
                for (const size_t k : it->second) {
                    const ImportPrimitive& p = *m_order[k];
                    if (k < best &&
                        std::hypot(x - AnchorX(p, m_anchor), y - AnchorY(p, m_anchor)) < ExchangeTolerance)
                        best = k;
                }
    return best < m_order.size() ? m_order[best] : nullptr;
}
