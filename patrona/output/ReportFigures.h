#pragma once
// The figures the design's reports give of a piece: how often it is cut, its outline
// length at a size, the totals per size over the pieces as often as they are cut, and
// the smallest and largest area and length of one piece over the sizes.

#include <functional>
#include <vector>

class Celement;

// How many times the piece is cut: a quantity of -1 (none given) counts as 0, a negative
// quantity as its absolute value.
int CutQuantity(const Celement& piece);
// The outline length of the piece at the size, all the way round, darts left out; 0
// without a path.
double PieceOutlineLength(Celement& piece, int size);

struct ReportFigures {
    double area = 0, length = 0;
};
// The area and outline length at the size of the pieces taken, each as often as it is cut.
ReportFigures CutTotals(const std::vector<Celement*>& pieces, int size,
                        const std::function<bool(const Celement&)>& taken);

// The smallest and largest area and outline length of the piece over the design's sizes;
// all 0 without sizes.
struct ReportFigureRange {
    ReportFigures smallest, largest;
};
ReportFigureRange PieceSizeRange(Celement& piece);
