// The internals table that closes the solution and piece reports: how many notches,
// buttons, darts, pleats, circles, lines, arcs, internal contours and holes are drawn, cut,
// punched or drilled, their cut lengths, the distinct sizes of each group with their counts,
// and the summary of the drawn, quality, cut and punched lengths. Written through the
// report writers, so it goes to the page or to the report text file.
#pragma once

#include "laymor/orders/MeasureTally.h"

namespace laymor {

// total: the heading "Total internals:" (else "Internals:"); width: the report's columns.
// Starts on the current line and leaves the line after its last block.
void PrintInternalsTable(const MeasureTally& tally, int total, int width);

}  // namespace laymor
