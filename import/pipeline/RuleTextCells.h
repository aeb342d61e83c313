#pragma once
// The grading-rule texts of a primitive list ('#' texts of item code 2) by the cell of one of
// their anchors, so that the rule text at a point is found without a walk over the whole
// list: the AAMA unfold asks at every point it reflects and the design writer at every point
// it writes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "import/pipeline/ImportContext.h"

// The cell of a coordinate in a grid of the given cell size. The readers keep coordinates far
// inside this range; a value beyond it (or no number at all) shares the last cell.
long PlaceCell(double v, double size);
// The key of cell (i, j) in a hash map of cells.
uint64_t PlaceCellKey(long i, long j);

// A '#' text of item code 2: a grading-rule number.
bool IsRuleText(const ImportPrimitive& p);

class RuleTextCells {
public:
    enum Anchor : int { AtCentre = 0, AtStart = 1 };
    // Files the rule texts of `list` by the anchor; the list must outlive the look-ups and
    // keep the filed primitives.
    void Build(const std::vector<std::unique_ptr<ImportPrimitive>>& list, Anchor anchor);
    void Clear();
    // The first rule text in the list's order whose anchor lies within the exchange
    // tolerance of the point; null for none.
    const ImportPrimitive* Near(double x, double y) const;

private:
    Anchor m_anchor = AtCentre;
    std::vector<const ImportPrimitive*> m_order;
    std::unordered_map<uint64_t, std::vector<size_t>> m_cells;
};

// The store's rule texts by both anchors for the design writer: made at its first look-up,
// anew when primitives were added since, dropped with the primitives.
struct RuleTextIndex {
    RuleTextCells atCentre, atStart;
    size_t filed = 0;  // the store's primitive count when the cells were made
};
