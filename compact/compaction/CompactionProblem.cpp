/*
 * Drives a run from the caller's outlines to the displacements handed back. Run shifts the layout,
 * places the boundary, pairs up neighbours and then repeats solve, apply and keep until something
 * calls Stop. A piece's displacement is split in two: the committed part is in results, what came
 * since is in its dx and dy, and resultsWritten tells whether results already holds a part to add
 * to.
 */
#include "compact/compaction/CompactionProblem.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "compact/compaction/NeighbourFinder.h"
#include "compact/simplex/LinearProgrammingSimplexMethod.h"
#include "geomcore/shared/AlgoException.h"
#include "misc/LogFile.h"

namespace {

constexpr double kGeomEps = 1e-12;

}  // namespace

// Both results and fixedPieces stay the caller's memory and need pieceCount + 1 entries, because
// the boundary's slot is written too. The unnamed flag has no effect.
CompactionProblem::CompactionProblem(int32_t pieceCount, InterfacePoint* results, double markerWidth,
                                     double gap, int32_t loops, double minDistTol, double maxOverlapTol,
                                     int32_t noProgressLoopsLimit, int32_t* fixedPieces, bool, bool logLoops,
                                     bool logNeighbours)
    : markerWidth(markerWidth), loops(loops), pieceCount(pieceCount), recordCount(pieceCount + 1),
      variableCount(2 * (pieceCount + 1)), gap(gap), minDistTol(minDistTol), maxOverlapTol(maxOverlapTol),
      noProgressLeft(noProgressLoopsLimit), fixedPieces(fixedPieces), logLoops(logLoops),
      logNeighbours(logNeighbours), results(results)
{
    pieces.resize(static_cast<std::size_t>(recordCount));
    objective.assign(static_cast<std::size_t>(variableCount), 0.0);
    objective[static_cast<std::size_t>(2 * pieceCount)] = -1.0;  // the boundary's x
    // Slot 0 holds the right-hand side and variable v sits in slot v + 1.
    row.assign(static_cast<std::size_t>(variableCount) + 1, 0.0);
    solution.assign(static_cast<std::size_t>(variableCount), 0.0);
}

CompactionProblem::~CompactionProblem() = default;

void CompactionProblem::AddPiece(int32_t index, const InterfacePoint* outline, int32_t pointCount)
{
    if (pointCount < 3)
        throw AlgoInvalidInput;
    CompactionPiece& p = pieces[static_cast<std::size_t>(index)];
    p.pointCount = pointCount;
    p.points.assign(outline, outline + pointCount);
    p.bounds.SetFromPoints(outline[0], outline[0]);
    if (index == 0) {
        leftExtent = outline[0].x;
        rightExtent = 0.0;
    }
    for (int32_t i = 0; i < pointCount; ++i) {
        const InterfacePoint& v = outline[i];
        p.bounds.Extend(v);
        if (v.x < leftExtent)
            leftExtent = v.x;
        if (v.x > rightExtent)
            rightExtent = v.x;
    }
}

bool CompactionProblem::Report(int32_t progress)
{
    if (!callback)
        return false;
    if (progress != 0)
        block.progress = progress;
    block.reserved = 1;
    // Cleared before the call, so that a code left from an earlier report can't stop the run now.
    block.stopCode = 0;
    callback(&block);
    return block.stopCode != 0;
}

void CompactionProblem::Stop(CompactionResult code)
{
    stopped = 1;
    result = code;
}

bool CompactionProblem::StopRequested(int32_t progress)
{
    if (!Report(progress))
        return false;
    Stop(static_cast<CompactionResult>(block.stopCode));
    return true;
}

CompactionResult CompactionProblem::Run()
{
    CLogFile log("compact.txt", logLoops ? 1 : 0);
    loopCount = 0;
    Report(-1);
    // The boundary is placed from rightExtent, so the shift has to come first.
    ShiftToOrigin();
    AddMarkerBoundary();
    bestMoves.clear();
    KeepWhenShortest();
    Report(50);
    FindNeighbours();
    MakeRegions();
    if (!stopped)
        Report(0);
    while (ContinueLoops()) {
        if (StopRequested(0))
            break;
        log.Add("Loop %d ", loopCount);
        SolveLoop();
        // After a stop inside SolveLoop the solution still holds an earlier loop's values, or
        // zeros, and must not be applied.
        if (!stopped) {
            ApplySolution();
            KeepWhenShortest();
        }
        ++loopCount;
    }
    WriteResults();
    return result;
}

void CompactionProblem::ShiftToOrigin()
{
    // A layout that starts at or left of 0 stays where it is. With leftExtent 30 and rightExtent
    // 130 the points move by -30, rightExtent becomes 100 and each result starts as (-30, 0).
    if (!(leftExtent > kGeomEps))
        return;
    for (int32_t k = 0; k < pieceCount; ++k) {
        CompactionPiece& p = pieces[static_cast<std::size_t>(k)];
        for (InterfacePoint& v : p.points)
            v.x -= leftExtent;
        p.bounds.xmin -= leftExtent;
        p.bounds.xmax -= leftExtent;
    }
    rightExtent -= leftExtent;
    for (int32_t k = 0; k <= pieceCount; ++k)
        results[k] = {-leftExtent, 0.0};
    resultsWritten = 1;
}

void CompactionProblem::AddMarkerBoundary()
{
    // With r = 100, t = 0.5 and w = 50 the outline spans x from 100.5 to 105 and y from 0.5 to
    // 49.5, while the box starts at x = 100.
    const double r = rightExtent, t = minDistTol, w = markerWidth;
    CompactionPiece& b = pieces[static_cast<std::size_t>(pieceCount)];
    b.points = {{r + t, t}, {r + 10 * t, t}, {r + 10 * t, w - t}, {r + t, w - t}};
    b.pointCount = 4;
    b.bounds.xmin = r;
    b.bounds.ymin = t;
    b.bounds.xmax = r + 10 * t;
    b.bounds.ymax = w - t;
    fixedPieces[pieceCount] = 0;
}

void CompactionProblem::FindNeighbours()
{
    fixedPieces[pieceCount] = 1;  // the boundary gets no pair with a fixed piece
    // Until the next search a piece may drift almost gap from where it is now, and the loop
    // that sets off the search moves it up to gap more along each axis: two pieces close in
    // by up to four gaps, so each box is grown by two, or a pair could meet unseen.
    NeighbourFinder finder(2 * gap, recordCount, pieces, fixedPieces);
    finder.Sweep();
    newPairs = finder.NewPairs() ? 1 : 0;
    fixedPieces[pieceCount] = 0;
}

bool CompactionProblem::ContinueLoops()
{
    if (stopped)
        return false;
    // No search is made once the loops are used up. Committing first sets dx and dy to 0, so the
    // drift that triggers the next search is measured from the positions searched here.
    if (refindNeeded && loopCount != loops) {
        CommitDisplacements();
        FindNeighbours();
        if (newPairs)
            MakeRegions();
    }
    if (loopCount == loops && !stopped)
        Stop(CompactionLoopsLimit);
    return !stopped;
}

void CompactionProblem::ApplySolution()
{
    double best2x = 0.0, best2y = 0.0;
    for (int32_t k = 0; k < pieceCount; ++k) {
        CompactionPiece& p = pieces[static_cast<std::size_t>(k)];
        const double mx = solution[2 * static_cast<std::size_t>(k)] - (p.points[0].x + p.dx);
        const double my = solution[2 * static_cast<std::size_t>(k) + 1] - (p.points[0].y + p.dy);
        if (mx * mx + my * my > best2x + best2y) {
            best2x = mx * mx;
            best2y = my * my;
        }
        p.dx += mx;
        p.dy += my;
        p.bounds.OffsetRect(mx, my);
        // This is the whole drift since the last commit: with gap 5, two steps of (3, 0) add up to
        // 6 and call for a new search.
        if (std::sqrt(p.dx * p.dx + p.dy * p.dy) > gap - kGeomEps)
            refindNeeded = 1;
    }
    // Converged when the longest single move falls short of minDistTol: with 0.1, a longest move
    // of (0.06, 0.05) gives 0.0061 against 0.01. The boundary then stays behind, but UsedLength
    // reads only the pieces.
    if (minDistTol * minDistTol + kGeomEps > best2x + best2y) {
        Stop(CompactionConverged);
        return;
    }
    CompactionPiece& b = pieces[static_cast<std::size_t>(pieceCount)];
    const double mx = solution[2 * static_cast<std::size_t>(pieceCount)] - (b.points[0].x + b.dx);
    const double my = solution[2 * static_cast<std::size_t>(pieceCount) + 1] - (b.points[0].y + b.dy);
    b.dx += mx;
    b.dy += my;
    b.bounds.OffsetRect(mx, my);
    // Counted over the whole run: a loop that does move the boundary doesn't refill the allowance.
    if (std::fabs(mx) < minDistTol)
        --noProgressLeft;
    if (noProgressLeft <= 0)
        Stop(CompactionNoProgress);
}

void CompactionProblem::CommitDisplacements()
{
    // The boundary is left out: its points stay put and its dx and dy keep adding up. The boxes
    // need no change, as they already include the displacement.
    for (int32_t k = 0; k < pieceCount; ++k) {
        CompactionPiece& p = pieces[static_cast<std::size_t>(k)];
        if (resultsWritten)
            results[k] = {results[k].x + p.dx, results[k].y + p.dy};
        else
            results[k] = {p.dx, p.dy};
        for (InterfacePoint& v : p.points)
            v = {v.x + p.dx, v.y + p.dy};
        p.dx = p.dy = 0.0;
    }
    resultsWritten = 1;
    refindNeeded = 0;
}

double CompactionProblem::UsedLength() const
{
    double x = -1e300;
    for (int32_t k = 0; k < pieceCount; ++k)
        x = std::max(x, pieces[static_cast<std::size_t>(k)].bounds.xmax);
    return x;
}

void CompactionProblem::KeepWhenShortest()
{
    const double length = UsedLength();
    if (!bestMoves.empty() && !(length < bestLength))
        return;
    bestLength = length;
    bestMoves.resize(static_cast<std::size_t>(pieceCount));
    for (int32_t k = 0; k < pieceCount; ++k) {
        const CompactionPiece& p = pieces[static_cast<std::size_t>(k)];
        // A kept move counts from the caller's outlines: -30 committed and -4 since then give -34.
        bestMoves[static_cast<std::size_t>(k)] =
            resultsWritten ? InterfacePoint{results[k].x + p.dx, results[k].y + p.dy}
                           : InterfacePoint{p.dx, p.dy};
    }
}

void CompactionProblem::WriteResults()
{
    // The kept moves are whole, so they replace results instead of adding to it. As dx and dy
    // aren't cleared here, a second call could add them twice.
    const bool longer = !bestMoves.empty() && UsedLength() > bestLength;
    for (int32_t k = 0; k < pieceCount; ++k) {
        const CompactionPiece& p = pieces[static_cast<std::size_t>(k)];
        if (longer)
            results[k] = bestMoves[static_cast<std::size_t>(k)];
        else if (resultsWritten)
            results[k] = {results[k].x + p.dx, results[k].y + p.dy};
        else
            results[k] = {p.dx, p.dy};
    }
}

void CompactionProblem::ClearResultsOnFailure()
{
    // Once results holds a shift or a commit, it is left as it is.
    if (resultsWritten)
        return;
    for (int32_t k = 0; k <= pieceCount; ++k)
        results[k] = {0.0, 0.0};
}
