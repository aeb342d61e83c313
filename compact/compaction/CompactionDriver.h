#pragma once
// Between Compaction's arguments and the run: every outline goes through the
// caller's list of convertor codes, then the run compacts the result.
//
// Codes: 1 combine (the outer outline of the outline combined with itself), 2 cut
// its self-crossing loops, 3 close (grown by 0.2 and shrunk back: notches and slits
// under 0.4 close), 4 simplify in place with minDistTol; 0, 5 and other values do
// nothing. An outline that a code cannot rebuild stays as it was (logged).

#include <cstdint>
#include <vector>

#include "compact/compaction/CompactionTypes.h"
#include "geomcore/shared/InterfacePoint.h"

class CLogFile;

struct CompactionArgs {
    double markerWidth = 0.0;
    int32_t* pointCounts = nullptr;
    InterfacePoint** polygons = nullptr;
    InterfacePoint* results = nullptr;
    int32_t pieceCount = 0;
    int32_t loops = 0;
    int32_t noProgressLoopsLimit = 0;
    double gap = 0.0;
    double minDistTol = 0.0;
    double maxOverlapTol = 0.0;
    int32_t* convertorCodes = nullptr;
    int32_t convertorCodeCount = 0;
    bool strict = false;
    bool logLoops = false;
    bool logNeighbours = false;
    int32_t* fixedPieces = nullptr;

    CompactionResult Run();
};

// The guarded run: an AlgoException becomes 6 with results cleared when the run
// had not written them yet.
CompactionResult RunCompactionProblem(InterfacePoint* results, int32_t pieceCount, InterfacePoint** polygons,
                                      const int32_t* pointCounts, double markerWidth, double minDistTol,
                                      double gap, int32_t loops, double maxOverlapTol,
                                      int32_t noProgressLoopsLimit, int32_t* fixedPieces, bool strict,
                                      bool logLoops, bool logNeighbours);

// Each builds a new outline (new[]) into *outline and *count and leaves the old
// one alone; false, with nothing changed, when the geometry library gave no shape.
bool CombineOutline(InterfacePoint** outline, int32_t* count);
bool CloseOutline(InterfacePoint** outline, int32_t* count);
