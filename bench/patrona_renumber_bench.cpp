// Renumbering the object ids of a design after a read: 50 to 800 pieces of 500 points, each
// point of every piece in one equal-segment member (one per 10 points) and one
// equal-point set per piece, so that the references outnumber the pieces; the second run
// adds a document dimension and stitch per piece. The time per
// renumbered object shows that the pass is linear: the items processed are the objects.
// RenumberScaling takes a reference and a larger piece count and prints x_pieces, the
// larger design's time over the reference's, from the same run, and beside it x_walk, the
// same ratio for a plain walk that only reads every point's id and writes one back: what
// the machine's caches and memory alone give for the lines any renumbering must touch
// (walk_ms: that walk's time over the larger design).
//
// Last figures (2026-12-19, medians on a shared machine): 50, 200, 400 and 800 pieces
// take 0.8, 6.1, 11.3 and 19.7 ms (with the document objects 1.0, 7.2, 10.7 and 22 ms);
// x_pieces for 800 over 200 pieces 4.0-4.3 (with the document objects 4.1-4.4). Under a
// load of ten other jobs 1.4, 7.6, 15.7 and 34 ms, x_pieces 4.0 (4.1), where the three
// flat hash tables of twice the entries each that the map used before, zero-filled
// afresh at every pass (36 MB for 800 pieces), took 18-20 and 115-157 ms for 200 and
// 800 pieces, x_pieces 4.6-4.7 (with the document objects 6.9-7.3). What is left above
// 4 is the design itself: the four cache lines the pass reads of each 592-byte point
// (26 MB for 200 pieces) can stay in the 32 MB cache from one pass to the next, those
// of 800 pieces come from memory. The first passes after the design is built can take
// several times longer while its fresh memory is faulted in.
// Rechecked later the same day (`taskset -c 4,5`, machine at a load of 20 to 27, four
// runs): x_pieces 3.8-4.4 (with the document objects 3.9-5.3), ref_ms 4.8-7.3; one
// renumbering with the document objects is 23.9 M instructions for 200 pieces and
// 91.8 M for 800 (callgrind, 3.84 times): the pass is linear in its work, and what its
// time adds above 4 is where the design's memory comes from on a machine shared by
// other jobs.
// Rechecked 2026-12-20 (`taskset -c 6,7`, load 18 to 24, six runs): x_pieces 3.92-4.25
// (with the document objects 4.07-4.22), ref_ms 4.9-7.1. A prefetch of the points ahead
// of the renumbering's first walk over them was tried and changed nothing measurable, so
// it is not in.
// 2026-12-20, later: the contour points take their ids in one walk that also notes the
// few points carrying notches or attached objects (before, three walks read every point:
// the positions' collection, their ids, the notches and attached chains), the walk asks
// for the points 16 ahead, and a point's attached chain head sits beside its notches, so
// the walk reads two cache lines of each point where it read three or four. At a load of
// 5 to 7 (`taskset -c 13,14`, seven runs): 200 pieces 2.6-4.3 ms (3.7-5.8 before, same
// machine that morning), 800 pieces 14-17.6 ms (18.6-25.7). x_pieces rose to 4.1-6.0
// (4.2-4.9 before): the 200-piece pass now reads about 13 MB of the points, which stays in
// the 32 MB third-level cache from one pass to the next, while the 800-piece pass's 51 MB
// comes from memory each time. The instructions stay linear: 20.8 M for 200 pieces and
// 76.1 M for 800 (callgrind, 3.65 times).
// 2026-12-20, twelfth round: memory per point. The id now ends the position and the
// index, attached chain head and notches open the contour point, 32 bytes that the
// point's alignment (32) keeps in one cache line, and the points come from the slot
// pool's 2 MB blocks (huge pages where the kernel has them) in the order they are made:
// the walk reads one line of each point (25.6 MB for 800 pieces, 51 MB before) and,
// what weighed more on this virtual machine, one page for every 3,400 points where it
// read one for every 4 (the points and their grading arrays lay interleaved in 4 kB
// pages, and every page cost a translation miss). The entries' array is reserved an
// eighth above the estimate, which a design's notches and internal positions passed
// (every pass copied all entries once). One renumbering (callgrind, first pass after the
// build): 19.7 M instructions for 200 pieces (20.8 M before), 75.8 M for 800 (76.2 M);
// the 32 MB last-level cache model misses 10.3 MB (16.4 MB) and 43 MB (86 MB). Wall
// (`taskset -c 0,1`, load 5 to 20, alternated with the base build, medians of 3 to 5
// runs in each of five sessions): 200 pieces 0.9-1.9 ms (2.9-3.6 ms), 800 pieces
// 5.4-9.7 ms (14.9-15.5 ms). x_pieces did not fall: 5.0-5.7 (4.1-5.0 before), 4.6-5.6
// with the document objects (4.2-4.4), since the 200-piece pass gained more. What is
// left above 4: the 800-piece pass still waits on its points' lines (asking 32 or 64
// points ahead instead of 16 changed nothing measurable, so the wait is the shared
// machine's memory bandwidth rather than its latency, the lines written back counting
// as much as those read), on the map's lookups and fresh entries (about 8 MB a pass)
// and on the per-piece objects of the heap (the piece, its arrays and internal objects,
// the equal-point sets, which the bench links in the reverse of their address order,
// a 4 kB page apart): misses that only the 800-piece pass takes from memory. Tried and
// dropped: an alignment of 32 with the points on the heap (aligned new), whose split-off
// remainders scattered the equal-segment members made after the points, so that their
// walk took a fifth of the pass; asking for the first 16 points of a piece before its
// walk, for the next record of the equal-point and equal-segment lists and for a piece's
// first internal object ahead of its walk: none changed anything measurable.
// 2026-12-20, twelfth round, later: the map's tables. The map takes the fresh ids from the
// design's counter directly (before, a call through the design context per object), ids
// below 1 (the line and segment arrays that never took an id carry -1) go to the hash
// table rather than stretching the direct index down to them, which on the first pass
// doubled and copied it, and the direct index fills its slots only as the ids reach them
// (before, twice the reserved entries were set to -1 at every pass). One renumbering
// (callgrind): first pass after the build 15.4 M instructions for 200 pieces (19.5 M
// before), 61.7 M for 800 (75.2 M), with 11.1 MB (14.9 MB) and 44.4 MB (60.6 MB) missing
// the 32 MB last-level cache model; later passes 15.3 M (17.1 M) and 61.4 M (68.2 M),
// 11.1 MB (11.8 MB) and 44.4 MB (47.6 MB). Wall (`taskset -c 4,5`, load 3.5 to 8,
// alternated with the base build, fourteen rounds in two sessions, medians): 200 pieces
// 1.43-1.53 ms (1.74 ms), 800 pieces 7.7-8.1 ms (8.7-9.0 ms); x_pieces 5.1-5.2 (4.9-5.0),
// with the document objects 5.0-5.3 (5.1-5.2): both passes gain about alike, and the
// 800-piece pass still waits on the 44 MB it reads from memory.
// 2026-12-20, thirteenth round: the machine's floor. x_walk, the plain walk's 800 over
// 200 pieces (one line read and written back per point, the same fetch ahead), against
// x_pieces in the same runs (`taskset -c 13,14`, load 1 to 7, seven runs): x_walk 10.8-22.5,
// x_pieces 4.6-6.6 (with the document objects x_walk 12.5, x_pieces 5.4). The 200-piece
// design's lines stay in the 32 MB third-level cache from one pass to the next and the
// 800-piece design's come from memory, so on this machine the same lines cost 11 to 22
// times for 4 times as many; the renumbering grows less than that only because its own
// work (the map, the references) is linear and in cache. Later (load 4 to 6, six runs):
// the walk over 800 pieces 1.88-2.04 ms (walk_ms), the 200-piece renumbering 0.72-1.00 ms
// of which its walk about 0.1 ms, the 800-piece renumbering 4.7-6.3 ms, x_pieces 6.2-6.6.
// A renumbering whose own work were exactly linear would still take the 800-piece walk
// plus four times the 200-piece pass without its walk, 1.9 + 4 * 0.65 ms, six times the
// reference: x_pieces of 4.5 is not to be had on this machine while every point's line
// must be read and written.
// Rechecked 2026-12-20, evening (`taskset -c 13,14`, load 0.6 to 0.8, four runs of three
// repetitions): the machine's memory was slower than earlier that day, the walk over 800
// pieces 3.4-4.0 ms (x_walk 5.8-12.7) and the 200-piece renumbering 1.76-2.18 ms; x_pieces
// 4.37-5.03, with the document objects 4.38-4.94 (ref_ms 2.04-3.01). The same build gave
// 6.2-6.6 that afternoon: the ratio follows where the 800-piece design's lines come from
// more than anything in the pass.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "datrix/DimensionArray.h"
#include "datrix/Segment.h"
#include "datrix/Stitch.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/records/LinkedRecords.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/geomops/DocumentRenumber.h"
#include "patrona/geomops/IdRenumber.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"

namespace {

void AddReferences()
{
    CPieceArray& pieces = *Design().PieceArray;
    auto* set = new CEqualSegmentSet("Bench", EqualSegmentShape);
    CEqualSegment* last = nullptr;  // members linked after the last one, not walked to the end
    for (int i = 0; i < pieces.GetSize(); ++i) {
        Celement& piece = *pieces.GetAt(i);
        for (int k = 0; k + 10 < piece.GetPointCount(); k += 10) {
            auto* m = new CEqualSegment;
            m->Init(piece.GetId(), 0, piece.GetPointAt(k)->GetId(), piece.GetPointAt(k + 10)->GetId(), 11, 0,
                    0, 0, 1.0);
            InsertRecordAfter(set->Members, m, last);
            last = m;
        }
        auto* points = new CEqualPointSet;
        points->PieceId = piece.GetId();
        auto* member = new CEqualPoint;
        member->PointId = piece.GetPointAt(0)->GetId();
        points->AppendMember(member);
        LinkEqualPointSet(points, nullptr);
    }
}

void RenumberDesign(benchmark::State& state)
{
    const int pieceCount = static_cast<int>(state.range(0));
    ResetPatronaState();
    BuildSyntheticDesign(pieceCount, 500, 10);
    AddReferences();
    for (auto _ : state)
        RenumberObjectIds(0, pieceCount);
    state.SetItemsProcessed(state.iterations() * pieceCount * 501);
    ResetPatronaState();
}
BENCHMARK(RenumberDesign)->Arg(50)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);

// The same design with document-level objects: per piece a dimension between two of its
// points and a stitch over two segments of the piece, kept as the design's blocks, so a
// whole read decodes, renumbers, remaps and writes them back every time.
void AddDocumentObjects()
{
    CPieceArray& pieces = *Design().PieceArray;
    CDimensionArray dimensions;
    CStitchArr stitches;
    for (int i = 0; i < pieces.GetSize(); ++i) {
        Celement& piece = *pieces.GetAt(i);
        CDimension* d = dimensions.AddNewDimension(OBJ_DIMXY);
        d->SetFirstGeomId(piece.GetPointAt(0)->GetId());
        d->SetSecondGeomId(piece.GetPointAt(5)->GetId());
        CStitch* stitch = stitches.AddStitch();
        for (int k = 0; k < 2; ++k) {
            auto* segment = new CSegment(piece.GetId(), piece.GetPointAt(k)->GetId(),
                                         piece.GetPointAt(k + 1)->GetId(), -1);
            segment->SetID(NextObjectId());
            piece.GetSegments().Add(segment);
            stitch->Add(segment);
        }
    }
    DesignRecords().DimensionBlock = EncodeDocumentBlock(dimensions);
    DesignRecords().StitchBlock = EncodeDocumentBlock(stitches);
    for (int i = 0; i < stitches.GetSize(); ++i)
        stitches.GetStitch(i)->DeleteAll();
}

void RenumberDesignWithDocument(benchmark::State& state)
{
    const int pieceCount = static_cast<int>(state.range(0));
    ResetPatronaState();
    BuildSyntheticDesign(pieceCount, 500, 10);
    AddReferences();
    AddDocumentObjects();
    for (auto _ : state)
        RenumberObjectIds(0, pieceCount);
    state.SetItemsProcessed(state.iterations() * pieceCount * 506);
    ResetPatronaState();
}
BENCHMARK(RenumberDesignWithDocument)->Arg(50)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);

// The median time of `runs` calls of `work`, after two untimed ones.
template <typename Work>
double MedianSeconds(Work work, int runs)
{
    work();
    work();
    std::vector<double> took;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        took.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(took.begin(), took.begin() + runs / 2, took.end());
    return took[static_cast<size_t>(runs / 2)];
}

double MedianRenumberSeconds(int pieceCount, int runs)
{
    return MedianSeconds([pieceCount] { RenumberObjectIds(0, pieceCount); }, runs);
}

// The least any renumbering of the points must do: read every point's id and write one
// back, asking for the points as far ahead as the renumbering does. Its growth with the
// design is the machine's own, what its caches and memory give the same lines.
volatile int g_idOffset = 0;  // zero, but not known to the compiler: every store is kept

double MedianPointWalkSeconds(int runs)
{
    CPieceArray& pieces = *Design().PieceArray;
    return MedianSeconds(
        [&pieces] {
            const int offset = g_idOffset;
            for (int i = 0; i < pieces.GetSize(); ++i) {
                Celement& piece = *pieces.GetAt(i);
                const int pointCount = piece.GetPointCount();
                for (int k = 0; k < pointCount; ++k) {
                    if (const CContourPoint* ahead = piece.GetPointAt(k + 16))
                        ahead->PrefetchIdForWrite();
                    if (CContourPoint* point = piece.GetPointAt(k))
                        point->SetId(point->GetId() + offset);
                }
            }
        },
        runs);
}

// How the renumbering grows with the design: args are a reference piece count, a larger
// one, the sizes of both and whether the document objects come too. Only one design lives at a time, so an
// iteration builds the reference design and times its renumbering (the median of 7),
// then does the same with the larger one, whose median is the iteration's time; the
// builds are not timed. x_pieces is the median over the iterations of the larger
// median over the reference's (pieces: the ratio of the counts, which a linear pass
// matches): taking both in every iteration, and the middle iteration, keeps a change
// in the machine's load from falling on one of them only.
void RenumberScaling(benchmark::State& state)
{
    const int refPieces = static_cast<int>(state.range(0));
    const int pieceCount = static_cast<int>(state.range(1));
    const int sizeCount = static_cast<int>(state.range(2));
    const bool withDocument = state.range(3) != 0;
    auto build = [withDocument, sizeCount](int n) {
        ResetPatronaState();
        BuildSyntheticDesign(n, 500, sizeCount);
        AddReferences();
        if (withDocument)
            AddDocumentObjects();
    };
    double refSum = 0;
    double walkSum = 0;
    std::vector<double> ratios, walkRatios;
    for (auto _ : state) {
        state.PauseTiming();
        build(refPieces);
        const double ref = MedianRenumberSeconds(refPieces, 7);
        const double refWalk = MedianPointWalkSeconds(7);
        build(pieceCount);
        state.ResumeTiming();
        const double took = MedianRenumberSeconds(pieceCount, 7);
        state.PauseTiming();
        const double walk = MedianPointWalkSeconds(7);
        state.ResumeTiming();
        state.SetIterationTime(took);
        refSum += ref;
        if (ref > 0)
            ratios.push_back(took / ref);
        walkSum += walk;
        if (refWalk > 0)
            walkRatios.push_back(walk / refWalk);
    }
    ResetPatronaState();
    if (ratios.empty())
        return;
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(ratios.size() / 2), ratios.end());
    state.counters["ref_ms"] = 1e3 * refSum / static_cast<double>(state.iterations());
    state.counters["pieces"] = static_cast<double>(pieceCount) / refPieces;
    state.counters["x_pieces"] = ratios[ratios.size() / 2];
    if (!walkRatios.empty()) {
        std::nth_element(walkRatios.begin(), walkRatios.begin() + static_cast<long>(walkRatios.size() / 2),
                         walkRatios.end());
        state.counters["x_walk"] = walkRatios[walkRatios.size() / 2];
        state.counters["walk_ms"] = 1e3 * walkSum / static_cast<double>(state.iterations());
    }
}
BENCHMARK(RenumberScaling)
    ->ArgNames({"ref", "pieces", "sizes", "document"})
    ->Args({200, 800, 10, 0})
    ->Args({200, 800, 10, 1})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
