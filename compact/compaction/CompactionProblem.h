#pragma once
// One compaction run: the pieces' outlines and one more record, the marker
// boundary, a thin upright rectangle to the right of every piece whose x stands for
// the used length. Each loop linearises the no-overlap conditions of neighbouring
// pieces around their current positions, lets a linear program push the boundary
// left as far as the pieces allow within a step of gap per piece, and moves the
// pieces to its solution. The run ends on convergence, on the loops limit, after
// too many loops without progress, when the program has no solution or when the
// callback asks it to. The displacements go into the caller's results.
//
// Coordinates: x along the marker (compaction pushes to smaller x), y across it,
// 0 ≤ y ≤ markerWidth. A record's reference point is its first outline point moved
// by (dx, dy); the program's variables are the new reference points.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "compact/compaction/CompactionTypes.h"
#include "compact/compaction/ConstraintRegion.h"
#include "geomcore/kernel/ContourLoading.h"
#include "geomcore/kernel/GeomVector.h"
#include "geomcore/kernel/SegmentStore.h"

class LinearProgrammingSimplexMethod;

struct NeighbourLink {
    int32_t index = 0;  // always above the owner's
    std::unique_ptr<ConstraintRegion> region;
};

struct CompactionPiece {
    int32_t pointCount = 0;
    std::vector<InterfacePoint> points;     // moved only at commits
    double dx = 0.0, dy = 0.0;              // since the last commit
    GeomBoundBox bounds;                    // of the points moved by (dx, dy)
    std::vector<NeighbourLink> neighbours;  // ascending index

    InterfacePoint Reference() const { return {points[0].x + dx, points[0].y + dy}; }
};

class CompactionProblem {
public:
    CompactionProblem(int32_t pieceCount, InterfacePoint* results, double markerWidth, double gap,
                      int32_t loops, double minDistTol, double maxOverlapTol, int32_t noProgressLoopsLimit,
                      int32_t* fixedPieces, bool strict, bool logLoops, bool logNeighbours);
    CompactionProblem(const CompactionProblem&) = delete;
    CompactionProblem& operator=(const CompactionProblem&) = delete;
    ~CompactionProblem();

    // Once per piece, in index order; the outline needs at least three points.
    void AddPiece(int32_t index, const InterfacePoint* outline, int32_t pointCount);
    void SetCallback(CompactionCallback callback) { this->callback = callback; }
    CompactionResult Run();
    void ClearResultsOnFailure();

    // The parts of a run, used by the run and by the tests.
    void ShiftToOrigin();
    void AddMarkerBoundary();
    void FindNeighbours();
    void MakeRegions();
    bool ContinueLoops();
    void SolveLoop();
    void ApplySolution();
    void CommitDisplacements();
    void WriteResults();

    int32_t RecordCount() const { return recordCount; }
    const CompactionPiece& Piece(int32_t k) const { return pieces[static_cast<std::size_t>(k)]; }
    bool NewPairs() const { return newPairs != 0; }
    bool Stopped() const { return stopped != 0; }
    CompactionResult Result() const { return result; }
    int32_t LoopCount() const { return loopCount; }
    double RightExtent() const { return rightExtent; }
    const std::vector<double>& Solution() const { return solution; }
    // Pivot steps of the last loop's program.
    int64_t LastPivotCount() const { return lastPivotCount; }
    // The last loop's program, filled but not solved (for comparing solvers).
    std::unique_ptr<LinearProgrammingSimplexMethod> BuildLoopProgram();

private:
    void MakeRegion(CompactionPiece& a, NeighbourLink& link);
    // The sum into `sum`; the tolerance of the attempt that made it.
    double SumOutlines(const InterfacePoint* a, int32_t aCount, const InterfacePoint* b, int32_t bCount);
    void AddPairRows(LinearProgrammingSimplexMethod& solver, int32_t a, NeighbourLink& link);
    void AddBoundRows(LinearProgrammingSimplexMethod& solver);
    // Where the bound rows (and non-negativity) let each variable go.
    void VariableBox(std::vector<double>& lower, std::vector<double>& upper) const;
    void AddRow(LinearProgrammingSimplexMethod& solver, ConstraintKind kind, double b, int32_t variable,
                double coefficient);
    // The used length of the pieces where they now lie: the largest x of their boxes.
    double UsedLength() const;
    // Keeps the pieces' whole displacements when they now make the shortest marker so far.
    void KeepWhenShortest();
    // Reports to the callback; true when it asked to stop.
    bool Report(int32_t progress);
    // A report whose stop code ends the run.
    bool StopRequested(int32_t progress);
    void Stop(CompactionResult code);

    PointDeque pointStore;
    GeomSegmentStore segmentStore;
    double markerWidth;
    double rightExtent = 0.0;
    double leftExtent = 0.0;
    int32_t loops;
    int32_t pieceCount;
    int32_t recordCount;
    int32_t variableCount;
    double gap;
    double minDistTol;
    double maxOverlapTol;
    int32_t loopCount = 0;
    int32_t newPairs = 0;
    int32_t stopped = 0;
    int32_t refindNeeded = 0;
    int32_t resultsWritten = 0;
    CompactionResult result = CompactionFinished;
    int32_t noProgressLeft;
    int32_t* fixedPieces;
    bool logLoops;
    bool logNeighbours;
    CompactionCallback callback = nullptr;
    CompactionProgress block;
    std::vector<CompactionPiece> pieces;
    InterfacePoint* results;
    std::deque<InterfacePoint> sum;
    std::vector<double> objective;
    std::vector<double> row;
    std::vector<double> solution;
    std::vector<double> lower, upper;  // the variables' box of the loop being built
    std::vector<double> shift;         // what the program's variables count from
    int64_t lastPivotCount = 0;
    // A loop may leave the marker longer than one before it (a linearisation that lets the
    // boundary give way): the shortest marker the run passed through, the start among them,
    // is what it hands back.
    double bestLength = 0.0;
    std::vector<InterfacePoint> bestMoves;
};
