// The small queries Pavro's parts share (the run's state, its random numbers, the plies,
// a raster cell, the orientations of a class) and the working raster's free runs and the
// places remembered without room. Only Pavro's sources include it.
#pragma once

#include <algorithm>
#include <vector>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/nesting/MatchNesting.h"
#include "laymor/placement/FitRaster.h"

namespace laymor::match_nesting {

inline constexpr double kPi = 3.14159265358979323846;

inline constexpr int kEmpty = 0x7fff;

inline MatchRunState& R() { return MatchRun(); }

inline int Rand() { return FitRandom(); }

inline int SizeClassOf(const MatchInstance& in)
{
    const PieceRecord* p = PieceAt(in.piece);
    return p != nullptr ? p->nestClass : 2;
}

inline int Plies() { return std::max(1, Marker().FabricLayers); }

inline unsigned char& Cell(std::vector<unsigned char>& raster, int rows, int col, int row)
{
    return raster[static_cast<std::size_t>(col) * static_cast<std::size_t>(rows) +
                  static_cast<std::size_t>(row)];
}

inline int AbsoluteOrientation(int cls, int o)
{
    switch (cls) {
    case 1: return (5 - o) % 4;
    case 2: return (o + 2) % 4;
    case 3: return 3 - o;
    default: return o;
    }
}

inline bool ReflectsX(int o) { return o == 2 || o == 3; }

inline bool ReflectsY(int o) { return o == 1 || o == 2; }

// The working raster's free runs built for a pass; the places remembered without room
// forgotten.
void BuildFreeRuns();
void ForgetNoFit();

}  // namespace laymor::match_nesting
