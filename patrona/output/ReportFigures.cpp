/*
 * Computes a piece's cut count and outline length, and builds on them the weighted totals over
 * many pieces and the extremes of one piece over the sizes.
 */
#include "patrona/output/ReportFigures.h"

#include <algorithm>
#include <cstdlib>

#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"

int CutQuantity(const Celement& piece)
{
    const int q = piece.GetQuantity();
    return q == -1 ? 0 : std::abs(q);
}

double PieceOutlineLength(Celement& piece, int size)
{
    CContourPath* path = piece.GetSizePath(size);
    return path ? path->LengthBetween(0, 0) : 0.0;
}

// An empty filter takes every piece; the pointers must not be null. A piece of area 2.5 and
// quantity -3 adds 7.5, one of quantity -1 adds nothing.
ReportFigures CutTotals(const std::vector<Celement*>& pieces, int size,
                        const std::function<bool(const Celement&)>& taken)
{
    ReportFigures sum;
    for (Celement* piece : pieces)
        if (!taken || taken(*piece)) {
            const int cut = CutQuantity(*piece);
            sum.area += piece->GetArea(size) * cut;
            sum.length += PieceOutlineLength(*piece, size) * cut;
        }
    return sum;
}

ReportFigureRange PieceSizeRange(Celement& piece)
{
    ReportFigureRange r;
    for (int q = 0; q < Design().SizeCount; ++q) {
        const double area = piece.GetArea(q), length = PieceOutlineLength(piece, q);
        // The first size sets both ends; starting from the zeros would keep the smallest figures
        // at 0.
        if (q == 0) {
            r.smallest = r.largest = {area, length};
            continue;
        }
        r.smallest.area = std::min(r.smallest.area, area), r.largest.area = std::max(r.largest.area, area);
        r.smallest.length = std::min(r.smallest.length, length);
        r.largest.length = std::max(r.largest.length, length);
    }
    return r;
}
