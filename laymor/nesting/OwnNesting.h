// The shared state of the program's own strip nesting that the placement moves read: the
// current column and its free gap (the compact arrangement keeps its focus box there), the
// phase, the open bundle and the nesting order; the used length inside the nesting window,
// the strip search area of the free-area fitting, the pieces' size classes and the order.
#pragma once

#include <vector>

#include "laymor/marker/Placing.h"

namespace laymor {

struct NestingOrderEntry {
    int piece = 0;
    double key = 0.0;
};

struct OwnNestingState {
    double StripX0 = 0.0, StripX1 = 0.0;
    double GapY0 = 0.0, GapY1 = 0.0;
    int NestingPhase = 0;
    int ColumnStrategy = 1;
    int BundleNumber = -1;
    int SelectionLevel = 0;
    std::vector<NestingOrderEntry> Order;  // empty: no order
};

OwnNestingState& OwnNesting();

// The used length inside the nesting window (`GetItemsMaxRight`, marker/Placing.h),
// below the window's x0 raised to it and above x1 less the gap taken as x1.
double ClampedUsedLength(int fromItem);
// The column grown by a fifth of its length and gap on each side, within the nesting window.
void GetStripSearchArea(double* x0, double* y0, double* x1, double* y1);
// Bundles: nesting by bundles is active only inside an own nesting run with a bundle open.
int IsBundleNestingActive();
int IsPieceInCurrentBundle(int piece);
// Size classes (0 large, 1 medium, 2 small) into each taking piece's `nestClass`.
void ClassifyNestingPieces(int updateGeometry, int includeDone, int selectionLevel);
// The nesting order, largest first, all sizes of one pattern piece together; with
// releaseOnly only the order goes and the free-area filler is cleaned up. 1 on success.
int BuildNestingOrder(int releaseOnly, int byLength);

}  // namespace laymor
