// Nesting through the engine: the engine's world made from the marker's pieces (one
// component per piece variant with the copies still to place) and its placed items (fixed
// instances), one run by time with its callbacks, the results turned back into placed
// items, the passes a time code asks for, the Vorel dialog's values and the engine's
// stored results.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "laymor/marker/MarkerRecords.h"
#include "laymor/marker/PlacedItem.h"
#include "laymoralgo/run/LaymorMain.h"

namespace laymor {

// Result arrays of one engine run; the placed-item table takes fewer items.
inline constexpr int kMaxEngineResults = 6000;

// Component ids: piece index * 4 + variant.
enum ComponentVariant : int {
    VariantAsCut = 0,
    VariantMirrored = 1,
    VariantTurned = 2,
    VariantTurnedMirrored = 3
};
inline int ComponentId(int piece, int variant) { return piece * 4 + variant; }

struct EngineNestingState {
    // 1: the engine world must be rebuilt before the next run.
    int NestingWorldStale = 1;
    InterfacePoint NestingOrigin;
    int FixedItemCount = 0;
    // -1 single pieces only, 0 all, 1 only composites that hold a block piece.
    int CompositePass = 0;
    // 1 when only the pieces selected in the piece bar take part.
    int SelectionLevel = 0;
    int ReNestMode = 0;
    // Set by the AutoNest Selected Pieces command before its run.
    int SelectedPiecesRequested = 0;
    int NestingProgress = -1;
    unsigned LastProgressTick = 0;
    // When the engine's last better marker was shown on the board.
    unsigned LastShownTick = 0;
    // "AutoBothSidesFolding": a foldable piece may lie on both fold sides.
    int FoldBothSides = 0;
    // The Vorel dialog's values (whole minutes, percent), kept until the program ends.
    int VorelTime = 5;
    double VorelEfficiency = 100.0;
    // Set by Stop; a running squeeze or row placing ends at its next step.
    int StopRequested = 0;
    // The gap (cm) kept between pieces, never below 0.001.
    double PieceGap = 0.001;
    // Milliseconds of a steady clock and free memory in bytes; empty: the system's.
    std::function<unsigned()> TickCount;
    std::function<long long()> AvailableMemory;
    // Set when a world build met an outline with notches that did not fit its buffer.
    int OutlineBufferShort = 0;
};
EngineNestingState& EngineNesting();

// What the runs ask of the placing moves, free areas, composites and the program above.
// An empty slot gives the plain fallback named with it.
struct EngineNestingHooks {
    // Composite sets that fit the order, trial items left behind the table's count;
    // fallback: none.
    std::function<int(PieceRecord* composite, int mirrored, double angle)> CountCompositeSets;
    // Window messages dispatched from inside a run (Stop arrives this way).
    std::function<void()> PumpMessages;
    // The working linear unit (1 mm, 2 cm, 3 inch, 4 foot, 5 yard, 6 metre); fallback 2.
    std::function<int()> LinearUnit;
};
EngineNestingHooks& NestingHooks();

// The engine's flat entry as the drivers call it: the engine itself unless a test puts a
// recording stand-in in its place (ResetRegisteredState puts the engine back).
struct NestingEngineEntry {
    int (*Init)(double length, double width, int layers, int mode) = NInit;
    void (*Reinit)() = NReinit;
    int (*AddComp)(int compId, NPoint** contours, int* pointCounts, int contourCount, int quantity,
                   int familyKey, int piecesPerBundle, int rotations, int flipAllowance, int foldMask,
                   int styleIndex, int sizeIndex, int pieceNumber) = NAddComp;
    int (*AddInst)(int compId, NPoint* centre, double angle, int flip, int foldMask) = NAddInst;
    void (*SetUpdateCB)(NUpdateCB cb) = NSetUpdateCB;
    void (*SetProgressCB)(NProgressCB cb) = NSetProgressCB;
    void (*SetTraceCB)(NTraceCB cb) = NSetTraceCB;
    int (*AutoNest)(int bySets, int maxTime, double stopEfficiency, int extend, double* length, int* compIds,
                    NPoint* centres, double* angles, int* flips, int* folds, int* count) = NAutoNest;
    int (*GetNest)(int marker, double* length, int* compIds, NPoint* centres, double* angles, int* flips,
                   int* folds, int* count) = NGetNest;
    int (*GetStats)(int marker, double* length, double* efficiency) = NGetStats;
};
NestingEngineEntry& NestingEngine();

// Fold masks of the engine and fold codes of placed items; other values give 0.
int FoldCodeToMask(int code);
int FoldMaskToCode(int mask);

// The world's components and fixed instances.
int AddNestingComponents(bool withHoles, bool byBundles);
int AddReNestComponents(bool withHoles);
void AddPieceComponents(int piece, int quantities[4], int piecesPerBundle, bool withHoles);
void MirrorContours(bool negateX, bool negateY, NPoint* contours[], int counts[], int contourCount);
int AddFixedInstances();

// Runs and results.
int SetNestingWorldStale(int value);
int NestingWorldMode();
// time: negative seconds, positive minutes.
void RunEngineNesting(int byBundles, int time, double stopEfficiency, bool startAtCutLine);
int ApplyEngineResult(const int ids[], const NPoint centres[], const double angles[], const int flips[],
                      const int folds[], int count, double length, bool select, bool redraw);
bool AddEngineInstance(int id, NPoint centre, double angle, int flip, int foldMask, bool select);
bool AddCompositeInstance(PieceRecord* composite, NPoint centre, bool flip, double angle, bool select);
void RemoveItemsFrom(int first, bool freeAllChains);
double RoundNestedLength(double length);
int RepairOverlapsAfterRun(int first, bool redraw);
int CompareItemsForBundles(const PlacedItem* a, const PlacedItem* b);
int EngineUpdateCallback(int* ids, NPoint* centres, double* angles, int* flips, int* folds, int count,
                         double length);
int EngineProgressCallback(int percent);
// Trace lines are dropped.
void EngineTraceCallback(const char* line);

// Passes by time code, section cut lines, stored results.
void RunNestingPasses(int byBundles, int code, double stopEfficiency);
void AddSectionCutLine(int unlimitedLength);
bool HasStoredNestResults();
void ApplyStoredNestResult(int n);
void FreeNestingWorld();

// The Vorel dialog: its fields' texts on opening; OK with the typed texts (false: a field
// is empty or blank and the dialog stays open; true: it closed and the passes ran);
// Cancel.
void VorelDialogTexts(std::string* time, std::string* efficiency);
bool VorelDialogOk(const char* time, const char* efficiency);
void VorelDialogCancel();
// The dialog's reading of a number: false for an empty or blank field; a field with
// trailing text reads as 0.
bool ReadDialogReal(const char* text, double* value);

// The results dialog: one row per result the engine holds (length in the working unit,
// efficiency in percent, both "%.2f"); choosing row r (1 on) applies result r - 1, the
// header row (0) nothing.
struct NestResultRow {
    double length = 0.0;
    double efficiency = 0.0;
    std::string lengthText;
    std::string efficiencyText;
};
std::vector<NestResultRow> CollectNestResults(double linearUnitFactor);
void ChooseNestResultRow(int row);

}  // namespace laymor
