#pragma once
// The engine's search: fills the world from its left end in column steps, fills holes
// behind the front with the component run, scores the marker, and repeats whole runs by
// time keeping the five best markers.

#include "laymoralgo/core/FitSearch.h"
#include "laymoralgo/core/NCompRun.h"
#include "laymoralgo/core/NFront.h"
#include "laymoralgo/core/NInstList.h"
#include "laymoralgo/core/NTrace.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/geometry/NCol.h"

#include <memory>

class NLaymorRun {
public:
    using UpdateFn = bool (*)(bool marker);
    using ProgressFn = int (*)(int percent);

    explicit NLaymorRun(NWorld* world);
    ~NLaymorRun() = default;
    NLaymorRun(const NLaymorRun&) = delete;
    NLaymorRun& operator=(const NLaymorRun&) = delete;

    void PrepareNest();
    double Run(int rounds, bool isFresh, bool isUpdate, double length, double fraction);
    // The second build, for the strategies: the stop flag is cleared at the start.
    double Run(int* stopFlag, int rounds, bool isFresh, bool isUpdate, double length, double fraction);
    double RunOne(int* stopFlag, double length, bool isFresh, bool isUpdate);
    double ImproveEnd(int* stopFlag, double score);
    // The four strategies' entries: (0, world, run, result).
    using StrategyFn = void (*)(int, NWorld*, NLaymorRun*, double*);
    static void SetStrategyEntry(int mode, StrategyFn entry);
    double RunByMatching(int mode, double stopEfficiency, int maxTime);
    double RunSimpleByMatching(int mode);
    // Runs of the second build since the library was loaded.
    static int itter;

    double RunAndImprove(double length, bool isFresh, bool isUpdate);
    double ImproveEnd(double score);
    bool PastTimeLimit() const;
    int AddCol(NFront& front);
    int FillHoles(double fillTo);
    void UpdateRegion(int n);
    // Shows the world's marker (marker true) or asks whether to go on; a complete marker
    // shorter than any shown since ForgetComplete is remembered.
    bool UpdateCB(bool marker);
    void ForgetComplete();
    // Puts the shortest complete marker shown back when the world now holds none as short
    // (a search's end state is its best score, which a trial may have beaten); whether
    // it did.
    bool KeepShortestComplete();
    void ReportProgress();
    NTracer& Tracer() { return tracer; }
    // A column of pieces still to place built for the region and written into col
    // (the world is left as it was; the entries hold no live instance); false when
    // none was found. With top the column is stacked from the region's top edge.
    bool FillColumn(NCol& col, const NBox& region, bool top, double maxLength, double ratio, int attempts,
                    double* scoreOut);

    // Pushes the instances from index n on towards the marker's start by a tenth of
    // the used length at most.
    void Pack(int n);

    // With maxRounds above 0 the run also stops at that round: the markers it makes then
    // depend on the seed and the round count alone, the clock only cutting it short.
    double RunByTime(double stopEfficiency, int maxTime, int maxRounds = -1);
    double RunSimpleByTime(double length, double best, double stopEfficiency, int maxTime, int lateTime,
                           int maxRounds, int minRounds, int* outRounds);
    int GetNofStays(int startNofInsts, int cycle);
    int ChooseStays(int start, int target);
    void DivideMarkerWaist();
    // The same over a 10 x 10 grid of cells (offered; no run calls it).
    void DivideMarkerInstsWaist();
    void DivideWaist(const NBox& cell);
    // Offered besides the run by time; the engine's own runs do not call them. A run by
    // time cut short after a quarter of the time, then a beam search over the rest in
    // four stages with what the first part's pace leaves of the time; the better marker
    // stays. With maxRounds above 0 the first part runs a quarter of the rounds (five at
    // least) and the beam search the rest, whatever the clock says.
    int RunByTimeStaged(double stopEfficiency, int maxTime, int maxRounds = -1);
    double RunStaged(double budget);
    // Rounds shared by three slots, each keeping its best marker and its length: a plain
    // round runs for the weakest slot, every second round from the third on reruns the
    // tail of the current slot's marker. The best slot ends in the world.
    double RunByTimeThree(double length, int maxTime, int maxRounds, int lateTime, int minRounds,
                          int* outRounds);
    // Closes the front's steps from the leftmost on and shares each closed area among
    // the rounds of instances that touch it.
    void DivideFrontWaist(NFront& front);

    NWorld* GetWorld() const { return world; }
    const NBestList& BestMarkers() const { return bestMarkers; }

    bool mayLearn = true;
    UpdateFn updateCB = nullptr;
    ProgressFn progressCB = nullptr;
    int maxTime = 0;
    long long startTime = 0;
    int cells = 128;
    int nofRuns = -1;

private:
    NBox WorldRect() const;
    void TagInsts(int n, int tag);
    void AddInstsToFront(int n, NFront& front) const;
    double GetFillTo(const NFront& front) const;
    void ClearRegion();
    void BlockBeyond(double x);
    void DivideWaistInGrid(int columns, int rows);
    double RunBuild(int* stopFlag, int rounds, bool isFresh, bool isUpdate, double length, double fraction);
    void Dump(const char* label);
    void DumpCol(const char* label, const NCol& col);
    // One column candidate at the front step: a column from the column builder when it
    // closes the step, else pieces still to place laid by the component run into the
    // band from the step to x + band; its instances are left in the world.
    int PlaceBand(const NFront& front, int s, double band);

    NWorld* world;
    NCompRun compRun;
    double cellsPerUnit = 1.0;
    double filledTo = 0.0;
    int steps = 0;
    NBestList bestMarkers{5};
    NTracer tracer;
    int* m_stopFlag = nullptr;
    std::unique_ptr<NInstList> m_complete;
    double m_completeLength = 0.0;
};
