#pragma once
// The joining stages beside the end-to-end chaining: lines cut at T-junctions, contours
// joined as the largest loops, the band joining of MicroJet plot streams, the chaining in
// file order of a unit-detection run, the cutting of partly used polylines, and the
// collected primitives written as a plot file instead of pieces.

#include <cstdio>
#include <memory>
#include <vector>

#include "import/pipeline/EndpointGrid.h"
#include "import/pipeline/ImportContext.h"
#include "import/pipeline/Pipeline.h"

class ImportContour;

// An [Import] switch of velmora.ini that the driver and the joining stages read themselves.
int ReadImportSwitch(const char* key, int def);

// A full copy of a primitive with copies of its segments and no owner (null when memory
// fails; the failure is noted in the context).
std::unique_ptr<ImportPrimitive> ClonePrimitive(ImportContext& ctx, const ImportPrimitive& p);

// Cutting lines, arcs and joined polylines where another element's end lies on them.
void ReformCommonLines(ImportContext& ctx);
void SplitAtEndpoint(ImportContext& ctx, double x, double y);

// The largest loops through the free lines and polylines.
void JoinMaxAreaContours(ImportContext& ctx, const CDoubleRect& extent);

// MicroJet streams: lines sorted by x, joined band by band.
void JoinMicroJetBands(ImportContext& ctx, const CDoubleRect& extent);
// One band: primitives [first, stop) of the store with their box; `stop` grows with the
// lines the re-forming adds to the band.
void JoinBand(ImportContext& ctx, size_t first, size_t& stop, double tolerance, const CDoubleRect& box,
              double totalWidth);
// Takes a plot frame about the whole band out of it (its lines get their used marks).
void RemoveBandFrame(ImportContext& ctx, EndpointGrid& grid, size_t first, size_t stop, double minX,
                     double maxX, double tolerance, double height);
// Cuts the band's lines where another line's end touches them.
void ReformBandLines(ImportContext& ctx, EndpointGrid& grid, size_t first, size_t& stop);
// Cuts the line at index q of the store at (x, y): 1 when it was cut.
int SplitAtTouchPoint(ImportContext& ctx, EndpointGrid& grid, size_t q, double x, double y, double distance);

// A unit-detection run: touching elements joined into polylines in the file's order.
void ChainInFileOrder(ImportContext& ctx);
void ReversePrimitive(ImportPrimitive& p);

// Polylines consumed only in part are cut into their free and their used runs.
void SplitPartlyUsedPolylines(ImportContext& ctx);

// Caller kind 6: the collected primitives drawn into a plot file; 1 when a line was drawn
// and the file was saved.
int WriteImportPlotFile(ImportContext& ctx, double scale, FILE* out);

// What the loop searches of the joining stages share.
namespace joining {

// The number of points a primitive adds to a loop.
int PointCount(const ImportPrimitive& p);

// One step of a search chain: the primitive, where the search found it (to resume there),
// whether it met the chain with its start, and the point at which it joins the chain.
struct ChainLink {
    ImportPrimitive* prim = nullptr;
    GridEntry entry;
    bool atStart = false;
    double x = 0, y = 0;
};
using SearchChain = std::vector<ChainLink>;

constexpr int MaxChainDepth = 2500;

// Twice the signed area of the loop of the seed and the first n links.
double ChainSignedArea(const SearchChain& chain, int n, const ImportPrimitive& seed);
// 1 when (x, y) closes the chain on the seed's start with less than the minimum area.
int IsTinyLoop(const ImportContext& ctx, const SearchChain& chain, int n, double x, double y,
               const ImportPrimitive& seed);
// A contour of the seed and the first n links (null when none can be made); the seed and
// the links' primitives become its own. With markUsed they and the polylines' segments get
// their used marks and contour indices.
ImportContour* MakeLoopContour(ImportContext& ctx, const SearchChain& chain, int n, ImportPrimitive& seed,
                               bool markUsed);

// A depth-first search of the loops that return to the seed's start through free grid
// entries. After each accepted step `accepted(depth, x, y)` is asked with the chain's far
// end; true ends the search with the chain's marks kept. Otherwise the search unwinds
// every mark it set.
template <class Accepted>
void SearchLoops(ImportContext& ctx, EndpointGrid& grid, ImportPrimitive& seed, SearchChain& chain,
                 Accepted&& accepted);

// Gives a contour joined from primitives the layer, pen and code of the one it started
// from and its extents; it counts as a free contour.
void FinishJoinedContour(ImportContext& ctx, ImportContour& c, const ImportPrimitive& from);
// An empty primitive record (null when memory fails; the failure is noted in the context).
std::unique_ptr<ImportPrimitive> NewJoiningRecord(ImportContext& ctx);
// A new piece of a polyline that is cut in two, with the values it keeps of the polyline
// (null when memory fails; the failure is noted in the context).
std::unique_ptr<ImportPrimitive> NewPolylinePiece(ImportContext& ctx, const ImportPrimitive& cut);

// Growing a seed through one end: the candidate is merged in front of the seed (atSeedStart)
// or behind it, reversed where needed; false when the seed could not become a polyline.
bool MergeIntoSeed(ImportContext& ctx, ImportPrimitive& seed, ImportPrimitive& candidate, bool atSeedStart,
                   bool candidateAtStart);
// The seed as a joined polyline of one segment, a copy of itself (false when memory fails).
bool MakeSingleIntoPolyline(ImportContext& ctx, ImportPrimitive& seed);
// Reverses a polyline's segments (each segment's ends swapped, the order turned).
void ReverseSegments(ImportPrimitive& p);

}  // namespace joining

#include "import/pipeline/JoiningSearch.h"
