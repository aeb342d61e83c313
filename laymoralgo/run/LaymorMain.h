#pragma once
// The engine's flat entry for the marker program: one process-wide world and runner,
// made on demand, and plain arrays in and out. Results: 1 done, 0 not available (-1 for
// the adding calls); no call throws. Input past the engine's limits (non-finite or
// absurd coordinates, pieces of no area, slivers, pieces wider than the marker in every
// allowed turn, counts past the world's 2,048 components and 4,096 instances) is refused
// with the error result, and NRefusal says why.

#include "geomcore/shared/InterfacePoint.h"
#include "laymoralgo/core/NTrace.h"

// A point of the flat entry (contour points, instance centres): the plain point record.
struct NPoint : InterfacePoint {};

// A marker to show (count -1 and null arrays: none, only asking whether to go on);
// greater than 0 goes on.
using NUpdateCB = int (*)(int* compIds, NPoint* centres, double* angles, int* flips, int* folds, int count,
                          double length);
// Share of the time limit used, 1 to 99.
using NProgressCB = int (*)(int percent);

// Time values that ask for one of the four strategies instead of a run by time.
inline constexpr int kNestByMatching = 740520;
inline constexpr int kNestByRectangles = 740580;
inline constexpr int kNestByIrregular = 740640;
inline constexpr int kNestByRectIrregular = 740700;

void NReinit();
// 0 for a size that is not finite or past the engine's limit, or layers outside
// 1..10,000: the world is then freed.
int NInit(double length, double width, int layers, int mode);
int NAddComp(int compId, NPoint** contours, int* pointCounts, int contourCount, int quantity, int familyKey,
             int piecesPerBundle, int rotations, int flipAllowance, int foldMask, int styleIndex,
             int sizeIndex, int pieceNumber);
// -1 when no component has compId.
int NAddInst(int compId, NPoint* centre, double angle, int flip, int foldMask);
// Why the last NInit, NAddComp, NAddInst, NDoNest or NAutoNest answered its error
// result; empty when it did not. A nest is refused on a marker of no width or longer
// than 10,000 widths (as NAutoNest grows it: every piece laid end to end).
const char* NRefusal();
void NSetUpdateCB(NUpdateCB cb);
void NSetProgressCB(NProgressCB cb);
void NSetTraceCB(NTraceCB cb);
void NSetBySets(int bits);
void NSetTime(int maxTime, double stopEfficiency);
int NDoNest();
int NGetStats(int marker, double* length, double* efficiency);
int NGetNest(int marker, double* length, int* compIds, NPoint* centres, double* angles, int* flips,
             int* folds, int* count);
int NAutoNest(int bySets, int maxTime, double stopEfficiency, int extend, double* length, int* compIds,
              NPoint* centres, double* angles, int* flips, int* folds, int* count);
int NFillCol(double x, double y, double width, double height, double maxLength, double ratio, int top,
             int reserved, int* compIds, NPoint* centres, double* angles, int* flips, int* folds, int* count,
             int* reserved2);

// Tools only (the marker program never calls it): a run's generator is seeded with its
// time value plus this offset, 0 unless set.
void NSetSeed(int offset);

// Tools only: the search a time value asks for (the marker program always runs the run
// by time), and a round limit for it (0: none, the time alone ends the run). With a round
// limit a run's markers depend on the world, the seed and the rounds alone; the clock
// can only cut it short.
enum class NSearch { ByTime = 0, Staged = 1, ThreeSlots = 2 };
void NSetSearch(NSearch search, int rounds);

// Tools only: whether a timed run of NAutoNest (the run by time, no round limit, the
// system clock) finishes its marker in the last part of its time: the packer, then strip
// shrinking (on at the start; laymor-nest finishes each of its methods itself).
void NSetFinishing(bool on);

// How many independent strip shrinking searches the finishing runs, each on a copy of the
// marker on a thread of its own, the shortest kept (1 at the start: the search alone).
inline constexpr int kMaxShrinkThreads = 16;
void NSetShrinkThreads(int threads);

// Tools only: NAddComp grows every cleaned outline by this share of the marker's width
// (0 at the start: none). laymor-nest's placements are applied by others to the items'
// own polygons, and their roundings of the turn and the move must not make a sliver of
// overlap of pieces the engine laid touching.
void NSetOutlineHair(double share);

// Puts every process-wide setting of the engine back to its start, as a fresh process
// has it: no world, runner or callbacks, no time limit, seed offset 0, the first seed,
// the run by time without a round limit, no outline hair, whole units across, the system clock, the strategies' slide spacing, no fault count or observer, the run
// counter at 0. Tests and tools call it between jobs.
void ResetLaymorAlgoState();

// Tools only: whether NAutoNest, growing the marker, nests across the whole part of its
// width (on at the start, as the marker program nests its fabric); off, across the width
// as it is. laymor-nest's strip is as high as its file says: 40.004 is not 40.
void NSetWholeAcross(bool on);

class NWorld;
class NLaymorRun;
class NInst;
// Where NGetNest reports inst: its box's centre, its turn in radians, 1 when mirrored.
void GetInstPlacement(const NInst& inst, NPoint& centre, double& angle, int& flip);
// The process-wide objects, for tests and tools (null until made).
NWorld* LaymorWorld();
NLaymorRun* LaymorRunner();
// Readies the engine's run on the world as it is (made where there is none), so that its
// marker can be handed out without a nest run first.
void NReadyRunner();
