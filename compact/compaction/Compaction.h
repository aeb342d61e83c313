#pragma once
// Compact's compaction exports. Compaction moves the placed pieces of a finished
// marker towards its start, loop after loop, and hands back one displacement per
// piece; the marker program then moves its pieces by them. Every array is the
// caller's: results and fixedPieces have pieceCount + 1 entries, the last for the
// marker boundary (the run writes its fixed flag).
//
// Outlines are closed point polygons (the first point not repeated), counter-
// clockwise, in marker coordinates: x along the marker, y across it from its lower
// edge. Convertor code 4 may shorten an outline in place; pointCounts holds the
// counts of the preprocessed outlines on return.
//
// options: bit 0 accepted and without effect, bit 1 writes the run's lines to the
// log "compact.txt", bit 2 its region lines.

#include <cstdint>

#include "compact/compaction/CompactionTypes.h"
#include "geomcore/shared/InterfacePoint.h"

// timeLimit is not read: the callback enforces it by writing 4 into stopCode.
int32_t Compaction(InterfacePoint* results, int32_t pieceCount, InterfacePoint** polygons,
                   int32_t* pointCounts, double markerWidth, double gap, int32_t loops, double minDistTol,
                   double maxOverlapTol, int32_t timeLimit, int32_t noProgressLoopsLimit,
                   int32_t* fixedPieces, int32_t options, int32_t* convertorCodes,
                   int32_t convertorCodeCount);

// Kept for every later run until replaced; returns its argument. The callback's
// return value is ignored: it ends a run by writing a result code into stopCode at
// every call until the run has ended.
CompactionCallback CompactionSetCallbackFunction(CompactionCallback callback);

// Kept and never read.
void SetCompactDebugInfo(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g,
                         int32_t h, int32_t i);
