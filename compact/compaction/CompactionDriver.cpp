/*
 * Carries one compaction call from its flat argument list to a result code. Compaction packs the
 * arguments, CompactionArgs::Run checks and preprocesses the outlines, and RunCompactionProblem
 * feeds them to a CompactionProblem and runs it. Both stages turn AlgoException and bad_alloc into
 * result codes. The callback is shared state picked up when a run is set up, so it has to be
 * registered before Compaction is called.
 */
#include "compact/compaction/CompactionDriver.h"

#include <memory>
#include <new>

#include "compact/compaction/Compaction.h"
#include "compact/compaction/CompactionProblem.h"
#include "compact/outline/OutlineSimplify.h"
#include "compact/polygon/PolygonExports.h"
#include "geomcore/shared/AlgoException.h"
#include "misc/LogFile.h"

namespace {

// One callback for the whole process, read without a lock: replacing it must not overlap with a
// call to Compaction. It stays null until set and is handed on as it is.
CompactionCallback g_callback = nullptr;
int32_t g_debugInfo[9] = {};

// These numbers arrive from the caller in convertorCodes, so renumbering them changes the
// interface.
enum ConvertorCode : int32_t {
    ConvertCombine = 1,
    ConvertCutLoops = 2,
    ConvertClose = 3,
    ConvertSimplify = 4
};

// The working outlines: the caller's until a code replaces one; replacements are
// ours and freed at the end.
class WorkingOutlines {
public:
    // The pointer array is copied, so replacing an outline leaves the caller's array alone. The
    // slots in own start empty, which keeps the caller's outlines from ever being freed here.
    WorkingOutlines(InterfacePoint** polygons, int32_t count)
        : outlines(polygons, polygons + count), own(static_cast<std::size_t>(count))
    {}
    InterfacePoint** Pointer(int32_t i) { return &outlines[static_cast<std::size_t>(i)]; }
    InterfacePoint** Data() { return outlines.data(); }
    // The outline *Pointer(i) now points at is a new one of ours.
    void Replaced(int32_t i)
    {
        // Frees the replacement made by an earlier code, if any. The pointer must really have
        // changed: resetting to the one already held would free the outline still in use.
        own[static_cast<std::size_t>(i)].reset(outlines[static_cast<std::size_t>(i)]);
    }

private:
    std::vector<InterfacePoint*> outlines;
    std::vector<std::unique_ptr<InterfacePoint[]>> own;
};

// Summed over all pieces for one log line; a piece that meets code 4 twice is counted twice.
struct Totals {
    int32_t simplifyIn = 0;
    int32_t simplifyRemoved = 0;
};

// Applies one code to one piece. The builders swap *outline and *count themselves, which leaves
// ownership and the log to be settled here.
void Convert(int32_t code, int32_t piece, WorkingOutlines& work, int32_t* count, double minDistTol,
             Totals& totals, CLogFile& log)
{
    InterfacePoint** outline = work.Pointer(piece);
    // Kept to tell a new outline from an unchanged pointer, since only a new one may be taken
    // over.
    const InterfacePoint* before = *outline;
    bool made = false;
    switch (code) {
    case ConvertCombine: made = CombineOutline(outline, count); break;
    case ConvertCutLoops: made = CutOutlineLoops(outline, count, minDistTol, 0) != 0; break;
    case ConvertClose: made = CloseOutline(outline, count); break;
    case ConvertSimplify:
        // Has to come before the call below, which may lower *count.
        totals.simplifyIn += *count;
        totals.simplifyRemoved += SimplifyOutline(*outline, count, static_cast<float>(minDistTol));
        // Simplifying works in place, so there is no new outline to own.
        return;
    default: return;
    }
    if (made && *outline != before)
        work.Replaced(piece);
    else if (!made)
        // Without an outline the piece would drop out of the run and could end up
        // overlapped: it keeps the one it had.
        log.Add("Piece %d: convertor code %d made no outline, kept with %d points", piece, code, *count);
}

// Judges by the number of points alone: three points on one line pass.
bool EveryOutlineHasArea(const int32_t* counts, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        if (counts[i] < 3)
            return false;
    return true;
}

void ClearResults(InterfacePoint* results, int32_t pieceCount)
{
    // The bound is inclusive for the marker boundary's entry: 3 pieces clear results[0] to
    // results[3].
    for (int32_t k = 0; k <= pieceCount; ++k)
        results[k] = {0.0, 0.0};
}

}  // namespace

CompactionResult CompactionArgs::Run()
{
    // Returns with results untouched, and keeps a negative count away from the vector sizes below.
    if (pieceCount < 1)
        return CompactionFinished;
    CLogFile log("compact.txt", logLoops ? 1 : 0);
    // A run needs an area of every outline; one piece refused would shift the
    // records of the rest, so the whole call is refused before any work.
    if (!EveryOutlineHasArea(pointCounts, pieceCount)) {
        log.Add("An outline has fewer than three points");
        ClearResults(results, pieceCount);
        return CompactionFailure;
    }
    try {
        WorkingOutlines work(polygons, pieceCount);
        Totals totals;
        // A null list counts as empty, whatever count came with it.
        const int32_t codeCount = convertorCodes ? convertorCodeCount : 0;
        for (int32_t i = 0; i < pieceCount; ++i) {
            // Codes run in list order, each on the outcome of the one before. With 1 then 4, a
            // combined outline of ours is simplified; with 4 then 1, the caller's own points are
            // simplified first.
            for (int32_t c = 0; c < codeCount; ++c)
                Convert(convertorCodes[c], i, work, &pointCounts[i], minDistTol, totals, log);
            results[i] = {0.0, 0.0};
        }
        log.Add("Simplify %d  -> %d ", totals.simplifyIn, totals.simplifyRemoved);
        // Checked again because a code may have shortened an outline, say from four points to two.
        if (!EveryOutlineHasArea(pointCounts, pieceCount)) {
            log.Add("A preprocessed outline has fewer than three points");
            ClearResults(results, pieceCount);
            return CompactionFailure;
        }
        // work must outlive this call, as the run reads the outlines it owns. minDistTol comes
        // before gap here but after it in CompactionProblem's constructor; both are doubles, so a
        // swap would compile.
        return RunCompactionProblem(results, pieceCount, work.Data(), pointCounts, markerWidth, minDistTol,
                                    gap, loops, maxOverlapTol, noProgressLoopsLimit, fixedPieces, strict,
                                    logLoops, logNeighbours);
    } catch (AlgoException) {
        // The preprocessing lies outside the guarded run; it fails the same way.
        ClearResults(results, pieceCount);
        return CompactionFailure;
    } catch (const std::bad_alloc&) {
        ClearResults(results, pieceCount);
        return CompactionNoMemory;
    }
}

CompactionResult RunCompactionProblem(InterfacePoint* results, int32_t pieceCount, InterfacePoint** polygons,
                                      const int32_t* pointCounts, double markerWidth, double minDistTol,
                                      double gap, int32_t loops, double maxOverlapTol,
                                      int32_t noProgressLoopsLimit, int32_t* fixedPieces, bool strict,
                                      bool logLoops, bool logNeighbours)
{
    // Built outside the try because the handlers below need a problem to call. A bad_alloc thrown
    // here reaches the handler in CompactionArgs::Run instead.
    auto problem = std::make_unique<CompactionProblem>(pieceCount, results, markerWidth, gap, loops,
                                                       minDistTol, maxOverlapTol, noProgressLoopsLimit,
                                                       fixedPieces, strict, logLoops, logNeighbours);
    try {
        // The index ties each piece to its entry in results.
        for (int32_t i = 0; i < pieceCount; ++i)
            problem->AddPiece(i, polygons[i], pointCounts[i]);
        problem->SetCallback(g_callback);
        return problem->Run();
    } catch (AlgoException) {
        // Left to the problem, because displacements the run has already written are to stay,
        // while the free ClearResults wipes them regardless.
        problem->ClearResultsOnFailure();
        return CompactionFailure;
    } catch (const std::bad_alloc&) {
        problem->ClearResultsOnFailure();
        return CompactionNoMemory;
    }
}

int32_t Compaction(InterfacePoint* results, int32_t pieceCount, InterfacePoint** polygons,
                   int32_t* pointCounts, double markerWidth, double gap, int32_t loops, double minDistTol,
                   double maxOverlapTol, int32_t, int32_t noProgressLoopsLimit, int32_t* fixedPieces,
                   int32_t options, int32_t* convertorCodes, int32_t convertorCodeCount)
{
    // Filled by name, since the members stand in another order than the parameters and many share
    // a type.
    CompactionArgs args;
    args.markerWidth = markerWidth;
    args.pointCounts = pointCounts;
    args.polygons = polygons;
    args.results = results;
    args.pieceCount = pieceCount;
    args.loops = loops;
    args.noProgressLoopsLimit = noProgressLoopsLimit;
    args.gap = gap;
    args.minDistTol = minDistTol;
    args.maxOverlapTol = maxOverlapTol;
    args.convertorCodes = convertorCodes;
    args.convertorCodeCount = convertorCodeCount;
    // The bits are independent: options 6 sets logLoops and logNeighbours and leaves strict off.
    args.strict = (options & 1) != 0;
    args.logLoops = (options & 2) != 0;
    args.logNeighbours = (options & 4) != 0;
    args.fixedPieces = fixedPieces;
    return args.Run();
}

// Hands back the new callback, not the previous one, so a caller who wants to restore the old one
// must remember it.
CompactionCallback CompactionSetCallbackFunction(CompactionCallback callback)
{
    g_callback = callback;
    return callback;
}

void SetCompactDebugInfo(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g,
                         int32_t h, int32_t i)
{
    const int32_t values[9] = {a, b, c, d, e, f, g, h, i};
    for (int k = 0; k < 9; ++k)
        g_debugInfo[k] = values[k];
}
