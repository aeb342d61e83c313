// How placements count against the pieces ordered: pieces per placement (plies and folds),
// the orientation attributes, the cached counts of each piece, the plies a size leaves
// over, completion, and the marker's statistics.
#pragma once

#include <vector>

#include "laymor/marker/MarkerRecords.h"
#include "laymor/marker/Styles.h"

namespace laymor {

// The size entry of the piece's style and size; null when it has none.
const SizeEntry* GetPieceSizeEntry(const PieceRecord* piece);

// 0 none, 1 opposite Up/Down, -1 opposite Left/Right (only outside the Torvik edition).
int GetOppositeAttribute(const PieceRecord* piece);
// The opposite attribute of a piece without a flip allowance; 0 otherwise.
int GetOppositePieceMode(const PieceRecord* piece);
int HasFlipOrOpposite(const PieceRecord* piece);
// Of the size's bundles, those cut turned; -1 for a Left/Right piece without turned bundles.
int GetRotatedBundleCount(const PieceRecord* piece);
int HasTurnedPlacements(const PieceRecord* piece);

// The pieces one placed item stands for: its plies divided by its fold factor, rounded up.
int GetItemPieceCount(int index);
// A placement turned by more than a right angle.
int IsTurnedAngle(double angle);

struct PlacedCounts {
    int placed = 0;
    int flipped = 0;
    int rotated = 0;
    int rotatedFlipped = 0;
};
// The pieces the items of a record stand for inside the nesting window, leaving out one item.
PlacedCounts CountPlacements(const PieceRecord* piece, int skipItem);
int CountPlacedInstances(int pieceIndex);
// CountPlacedInstances for many pieces of the table in one pass over the items.
void CountPlacedInstancesOf(const std::vector<PieceRecord*>& pieces);
void CountAllPlacedInstances(int refresh);
void SetQuantityToPlaced(int first, int last, int style, int size);
void NormalizeItemLayers(int refresh);

int GetRemainderPlies(const PieceRecord* piece);
int GetPlacementsNeeded(const PieceRecord* piece);
int SumRemainderPlies(int plies, int style, int size, int pieceNumber);

int GetMarkerCompletion(int* required, int* overPlaced, int* placed);
int GetCompleteGarmentCount(const PieceRecord* piece);
// Used length, working width, placed area (per ply), efficiency (a fraction) and cut length.
void GetMarkerStatistics(double* usedLength, double* width, double* placedArea, double* efficiency,
                         double* cutLength, int withNotches);

}  // namespace laymor
