// The program's own strip nesting ("Standard", with or without "Quick"): it fills the
// nesting window from left to right in columns, opening each with a large piece at the
// used length and filling its free height, every piece shot into place from chosen start
// points and chosen by a ranked candidate list with a short lookahead. This header holds
// the shared state of a run and its small queries (the column and its gap, the phase, the
// strategy, the open bundle, the nesting order), the start of a run, the size classes and
// the order; the trial placements, the ranking and the step are in OwnNestingRun.cpp.
#pragma once

#include <array>
#include <vector>

#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/Placing.h"

namespace laymor {

struct NestingOrderEntry {
    int piece = 0;
    double key = 0.0;
};

// One entry of a ranked candidate list (piece -1: empty).
struct NestingCandidate {
    int piece = -1;
    double score = 0.0;
    double x1Before = 0.0, x1After = 0.0;
    double gapY0 = 0.0, gapY1 = 0.0;
    PlacedItem item;
};
inline constexpr int kMaxCandidates = 10;
using CandidateList = std::array<NestingCandidate, kMaxCandidates>;

struct OwnNestingState {
    double StripX0 = 0.0, StripX1 = 0.0;
    double GapY0 = 0.0, GapY1 = 0.0;
    int NestingPhase = 0;
    int ColumnStrategy = 1;  // 0 quick, 1 columns, 2 columns of same-style pairs
    int FastNest = 0;
    int ColumnPiece = -1;
    int ColumnItem = -1;
    int FoldDownItem = -1, FoldUpItem = -1;
    double ColumnLength = 1.0;
    int ColumnTurned = 0;
    int AlternateSide = 1;
    int ColumnFirstItem = 0, ColumnEndItem = 0;
    int RestFitsStrip = 0, RestFitsNextColumn = 0;
    double SmallestPieceHeight = 0.0;
    int BundleNumber = -1, BundleSize = -1, BundleStyle = -1;
    int FlipPreference = 0, TurnPreference = 0;
    int SelectionLevel = 0;
    int FromScratch = 1;
    int Continuing = 0;
    int TailCursor = -1;
    double GapMemory = 0.0;
    std::vector<NestingOrderEntry> Order;  // empty: no order
    // Kept by the step: the keep-selection flag of "ReNest Pieces on Marker".
    int KeepSelection = 0;
    // The candidate list kept from one lookahead to the next step, with its leading piece.
    CandidateList Cache{};
    int CachePiece = -1;
    // The step's own state.
    int ParkedBundleNumber = -1, ParkedBundleSize = -1, ParkedBundleStyle = -1;
    int EngineTailDone = 0;
    int WindowFull = 0;
    double StepScrollX = 0.0;
    int FitRestart = 1;
    int SkipFitRequested = 0;
    int LastPlacedPiece = -1;
    // Read at every step from the program's settings ("TalEnd"); only 2 hands the rest over.
    int TalEnd = 0;
    // Settings read at the start of a run: "FastNest" and "AutoBothSidesFolding".
    int FastNestSetting = 0;
    int FoldBothSides = 1;
    // A batch or queue run marks the engine world stale at each start; a multiple-marker
    // run keeps the engine's column filling out.
    int BatchOrQueueRun = 0;
    int MultipleMarkerRun = 0;
};

OwnNestingState& OwnNesting();

// Piece measures of the method: x and y extents, the area (outer for pieces with holes),
// and the smaller and larger extents along and across the marker for turnable pieces.
double PieceW(const PieceRecord* p);
double PieceH(const PieceRecord* p);
double PieceOuterArea(const PieceRecord* p);
double GetPieceMinLength(const PieceRecord* p);
double GetPieceMinHeight(const PieceRecord* p);
double GetPieceMaxLength(const PieceRecord* p);
double GetPieceMaxHeight(const PieceRecord* p);

// The used length inside the nesting window (`GetItemsMaxRight`, marker/Placing.h),
// below the window's x0 raised to it and above x1 less the gap taken as x1.
double ClampedUsedLength(int fromItem);
// The free gap of the current column and its bottom and top at a point.
double FindGapBottom(double x, double y);
double FindGapTop(double x, double y);
void FindStripGap();
// Whether the rest fits the strip or the next column; the smallest height of the rest.
void EstimateRemainingArea();
// Scrolls the board so that x is seen; 1 when it scrolled.
int ScrollMarkerToShowX(double x);
// The column grown by a fifth of its length and gap on each side, within the nesting window.
void GetStripSearchArea(double* x0, double* y0, double* x1, double* y1);
void GetGapSearchArea(double* x0, double* y0, double* x1, double* y1, int* columnOpen);
// Nestable now: a single piece with copies left in the current bundle (groups never
// while a run goes on).
int IsPieceNestable(int piece);
// Bundles: nesting by bundles is active only inside an own nesting run with a bundle open.
int IsBundleNestingActive();
int IsPieceInCurrentBundle(int piece);
int GetNextBundleNumber(int piece);
int AdvanceBundle(int piece);
// Size classes (0 large, 1 medium, 2 small) into each taking piece's `nestClass`.
void ClassifyNestingPieces(int updateGeometry, int includeDone, int selectionLevel);
// The nesting order, largest first, all sizes of one pattern piece together; with
// releaseOnly only the order goes and the free-area filler is cleaned up. 1 on success.
int BuildNestingOrder(int releaseOnly, int byLength);
// Starts a run: the state, the classes, the order, the last column of a layout continued.
void StartOwnNesting(int fromScratch, int selectionLevel);

// Trial placement of one copy (left as the last item, the count raised): 1 when placed.
int TryPlacePiece(int piece, int foldCode, int plainStart, double xLimit, double* score, double* second,
                  PlacedItem* secondItem, double* secondX1, double* secondGapY0, double* secondGapY1);
void UpdateStripAfterPlacement(const PlacedItem* item, int upward);
// Drops the trials' shots kept for starts met again (a run's start: pieces may have changed).
void ForgetKeptTrialShots();
// How many trials took every shot from kept ones since they were last dropped.
int KeptTrialShotsMet();
// How many single shots were taken from kept ones since they were last dropped.
int KeptShotsMet();
double GetRowOverhang(const PlacedItem* item, double minOverlap);

// Candidate comparisons: +1 the first better, -1 the second, 0 undecided.
int ItemsShareRow(const PlacedItem& a, const PlacedItem& b);
int CompareRowPosition(const PlacedItem& a, const PlacedItem& b);
int CompareGaps(const NestingCandidate& a, const NestingCandidate& b);
double GetWasteRatio(const NestingCandidate& c, int noOverhang);
int CompareWasteRatios(const NestingCandidate& a, const NestingCandidate& b, int noOverhang);
int CompareByFactorTwo(double x, double y);
int IsBetterCandidate(const NestingCandidate& a, const NestingCandidate& b);
int CheckSameStyleConflict(const NestingCandidate& cand, int pos, int skip, int n, const CandidateList& list);
int InsertCandidate(int piece, const PlacedItem& item, double score, double x1Before, double x1After,
                    double gapY0, double gapY1, int startPos, int n, CandidateList& list);
int IsCandidateDecisive(const CandidateList& list, int n);
int RankCandidatePieces(int n, CandidateList& list, double xLimit);
int LookaheadSearch(CandidateList* bestNext, int* bestNextIndex, NestingCandidate* bestLast,
                    int* bestNextNext, double* product, double* areaSum, CandidateList& list,
                    double columnLength, int phase, double xLimit, int n, int depth);

// Choosing the next piece.
int FindLongestNestablePiece(double* extent, int sizeClass, double maxLength, double maxHeight, int byHeight);
int GetCandidateCount();
int GetColumnFillMode();
int IsEdgeColumnStart(int item);
int OpenNextColumn(int* piece);
int ChooseNextPieceInColumn(int* piece);
int ChoosePieceQuick(int* piece, double xLimit);
int FillTail(int* piece);
// The candidate count and lookahead depth the next ranked choice uses (FastNest: at most
// 3 candidates, or 5 with several sizes in a bar row, and depth 1).
void LimitSearch(int* n, int* depth);

// One step of the run: 1 while it goes on, 0 when it has ended.
int OwnNestingStep();

}  // namespace laymor
