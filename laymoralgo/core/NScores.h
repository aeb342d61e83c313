#pragma once
// Scores and measures of a partial marker, length queries over the pieces still to
// place, placement checks, stacking clearances, and the engine's comparisons and draws.

#include "laymoralgo/core/NComp.h"
#include "laymoralgo/core/NFront.h"

#include <span>

class NWorld;
class NInst;

// rand() / 32767 from the engine's generator.
double RandomFraction();
// A whole number in [0, n): n - 1 when the draw reaches n (n not 0).
int RandomInt(int n);
// qsort-style orders: larger first when they differ by more than 0.001, else the
// larger itsID first, 0 when equal.
int CompareHeightDesc(const NComp* a, const NComp* b);
int CompareAreaDesc(const NComp* a, const NComp* b);

// "No score yet": below every score a marker can have. Scores are areas, so on a marker
// tens of thousands of units across they pass any round figure such as -1e9.
inline constexpr double kNoScore = -1e300;

// The column builder widens its width band by this.
inline double GetBandTolerance() { return 0.4; }
// Area-weighted mean extents and mean box area of the pieces still to place (1.0 each
// when nothing is left).
void UpdatePieceAverages(const NWorld& world);
double GetMeanLength();
double GetMeanCross();
double GetMeanArea();

// Over the pieces still to place, in orientation 0 and the quarter turn; a piece fits
// when (limit <= 0 or its length <= limit) and (cross <= 0 or its cross extent <= cross).
double LongestFitting(const NWorld& world, double limit, double cross);
double ShortestCrossFitting(const NWorld& world, double cross, double limit);
double FittingLengthSum(const NWorld& world, double limit, double cross, double stopAt);
double RandomFittingLength(const NWorld& world, double limit, double cross);

double DepthBelow(const NFront& front, int i);
double DepthAbove(const NFront& front, int i);
double MaxLeftEdge(const NWorld& world);
double FrontGapSum(const NWorld& world, const NFront& front);
// An estimate, negated, of the marker area the finished nest will need.
double WorldScore(const NWorld& world, const NFront& front, bool addMarkerArea);
double FrontScore(const NWorld& world, bool addMarkerArea);
double ScoreOfFirst(NWorld& world, int n);

bool IsPlaceFree(const NWorld& world, const NInst& inst);
// IsPlaceFree against the instances given instead of the whole world: for callers that
// lay many pieces into one area and have already set aside, by their boxes, every
// instance that cannot meet the piece.
bool IsPlaceFreeAmong(const NWorld& world, const NInst& inst, std::span<const NInst* const> near);
// Moves every loose piece that pokes out of a plain marker's edges by no more than the
// tolerance (the raster and the slide judge to it) back onto the fabric, where it is
// still free; the pieces moved.
int SettleOnFabric(NWorld& world);
bool CanPlaceAt(const NWorld& world, const NInst& inst, const NBox& r);
bool CanPlaceBeside(const NWorld& world, const NSegment& step, bool fromBelow, const NBox& r,
                    const NInst& inst);

// Clearance of b stacked on a, from their side profiles (mean of the gaps below and
// above at offset 0; cellSize is the profiles' step and does not scale the result).
double ProfileClearance(const NComp& a, int oa, const NComp& b, int ob, double cellSize);
// Clearance of b stacked on a from their outlines: b dropped onto a, less 0.002.
double StackClearance(const NComp& a, int oa, const NComp& b, int ob);
inline NPos RectCentre(const NBox& r)
{
    return {r.minx + (r.maxx - r.minx) / 2, r.miny + (r.maxy - r.miny) / 2};
}
