// Pavro, the matching nesting for striped and checked fabrics: every copy still to place is
// an instance of its own, rasterised into column profiles and put at the first free
// position of a left-to-right scan of an occupancy raster of the nesting window; pieces
// that must meet stripes are tried only at positions of the stripe lattice, copies of one
// piece follow each other. Many randomised passes run under a shrinking length limit and
// the best is kept (first the largest placed area, then, once all fit, the shortest).
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace laymor {

struct MatchProfile {
    int width = 1, height = 1;
    std::vector<int> low, high;  // per local column; low 0x7fff: empty
};

struct MatchInstance {
    int piece = -1;
    int cls = 0;      // 0 as is, 1 mirrored across x, 2 turned by pi, 3 mirrored across y
    int allowed = 0;  // bits 1, 2, 4
    int group = 0;    // 0 none, 1 the stripes, 2.. a root's group; negative before grouping
    int axes = 0;     // 1 not along y, 2 not along x, 0x8000 rows from the top
    double anchorX[4] = {0, 0, 0, 0}, anchorY[4] = {0, 0, 0, 0};
    int countX = 1, countY = 1;
    int bundle = 0;
    int profile = 0;
    int px = 0, py = 0;  // cells, or lattice indices when matched
    double wx = 0.0, wy = 0.0;
    int orient = 0;
    bool placed = false;
    double bestX = 0.0, bestY = 0.0;
    int bestOrient = 0;
    int priority = 0;
};

struct MatchRunState {
    int n = 0;
    std::vector<MatchInstance> inst;
    std::vector<MatchProfile> profiles;  // slot 0: scratch for the items on the marker
    std::vector<int> order;              // negative: ~index of an instance not placed
    std::vector<int> itemOf;             // per order position, the item written for it
    std::vector<unsigned char> base, work;
    // Per column of the working raster, the longest run of free cells in the window, kept
    // in a tree of maxima (leaves from freeLeaves on), so that a search can step over the
    // columns where a piece cannot stand at any height.
    std::vector<int> freeRuns;
    int freeLeaves = 0;
    std::vector<int> freeRunAt;  // per column, the first row of its longest free run
    // Per column, the longest of its other free runs (-1 when to be counted again) and its
    // first row.
    std::vector<int> freeSecond, freeSecondAt;
    // The same for the raster of the fixed items, made once per run.
    std::vector<int> baseFreeRuns, baseFreeRunAt, baseFreeSecond, baseFreeSecondAt;
    bool baseFreeRunsMade = false;
    // Whether the pass steps over the places the free runs rule out (off only to check that
    // the stepping finds the same places).
    bool stepOverFullColumns = true;
    // Per profile and orientation (profile x 4 + orientation), the places [from, to) found in
    // this pass where the piece stands at no height, sorted and apart. Marking cells keeps
    // them true; clearing cells forgets them.
    std::vector<std::vector<std::pair<int, int>>> noFit;
    int rows = 0;  // cells per raster column (y1 cell + 1)
    double scale = 1.0, cell = 1.0, rasterEndX = 0.0;
    int y0c = 0, y1c = 0, x0c = 0, endc = 0, capacity = 0;
    double xStep = 0.0, yStep = 0.0, originX = 0.0, originY = 0.0;
    bool skew = false;
    // The skewed lattice: the step along the first stripe family (w) and the second (u).
    double wx = 0.0, wy = 0.0, ux = 0.0, uy = 0.0;
    bool notchFlag = false;
    int xCoarse = 1, yCoarse = 1;
    int startLen = 0;
    int itemMark = 0;
    unsigned startTick = 0;
    int budget = 0, effectiveBudget = 0;
    bool skipFinalSlide = false;
    int passCounter = -1, lastApplied = -1;
    int lengthLimit = 0;
    double bestArea = 0.0;
    bool allPlaced = false;
    bool everAllPlaced = false;
    bool prepared = false;
    bool locked = false;
    double minExtentX = 0.0, minExtentY = 0.0;
};
// Inline so that the pass's hot loops in the placer and the order reach it without a call.
inline MatchRunState& MatchRun()
{
    static MatchRunState state;
    return state;
}

// What Pavro asks of the program: the time-limit dialog "AUTO_PAVRO" (its result in
// hundredths of a minute, 0 cancelled); an empty slot gives 100 (one minute). The clock is
// the drivers' (EngineNesting().TickCount, the steady clock when empty).
struct MatchNestingSlots {
    std::function<int()> AskTimeBudget;
};
MatchNestingSlots& MatchSlots();

// The time-limit dialog's values: the last limit in minutes and the openings so far.
struct PavroDialogState {
    double minutes = 1.0;
    int openings = 0;
};
PavroDialogState& PavroDialog();
// The budget from the dialog's field: round(minutes x 100), 1 minute when unreadable.
int PavroBudgetFromField(const char* text);

// The budget of a time argument: positive as it stands, negative min(n / 10, 6) - time.
int MatchBudget(int time, int instances);

// Instances, raster and profiles.
int CountMatchInstances(int selectedOnly, int oneBundle);
int BuildMatchInstances(int selectedOnly, int oneBundle);
void RasterizeFixedItems();
void MarkProfileCells(const MatchProfile& profile, int x, int y, std::vector<unsigned char>& raster,
                      int mirrorY, int mirrorX, int value);
double LowestAlignedPosition(double value, double step, double bound);

// One pass and one instance.
int RunMatchPass(int* lengthLimit);
bool PlaceMatchInstance(int* usedLength, int position, int limit);
void SortTwinsByBundle();

// The run.
bool StartMatchNesting(bool selectedOnly, int time, int oneBundle);
bool StepMatchNesting(bool initialise, bool refresh);
bool RunMatchNesting(bool selectedOnly, int time, int oneBundle, bool refresh);
bool RunMatchPlacement(bool selectedOnly, int oneBundle, bool refresh);
bool PlaceSelectedByMatching(bool selectedOnly, int oneBundle, bool refresh);
void FinishMatchNesting(bool finalSlide);
bool ApplyMatchPass(int* lengthLimit, bool refresh);
// Frees what an unfinished run left (the marker keeps the last applied pass).
void ResetMatchNesting();
// Whether the stripes ask for Pavro: Stripe Adjust on and a repeat above 0.001.
bool StripesAskForMatching();

}  // namespace laymor
