// Renumbering the object ids of a design after a read: 50 to 800 pieces of 500 points, each
// point of every piece in one equal-segment member (one per 10 points) and one
// equal-point set per piece, so that the references outnumber the pieces; the second run
// adds a document dimension and stitch per piece. The time per
// renumbered object shows that the pass is linear: the items processed are the objects.
//
// Last figures (2026-12, medians on a loaded machine): 50, 200 and 800 pieces take
// 1.5-2.3, 12-13 and 54-64 ms, from 10, 51 and 232 ms with node hash maps (the map's
// look-ups are now flat open-addressed tables sized up front, runs of 16 neighbouring ids
// in neighbouring slots). The first passes after the design is built can take several
// times longer while the tables' fresh memory is faulted in.

#include <benchmark/benchmark.h>

#include "datrix/DimensionArray.h"
#include "datrix/Segment.h"
#include "datrix/Stitch.h"
#include "patrona/designfile/DesignState.h"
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
    for (int i = 0; i < pieces.GetSize(); ++i) {
        Celement& piece = *pieces.GetAt(i);
        for (int k = 0; k + 10 < piece.GetPointCount(); k += 10) {
            auto* m = new CEqualSegment;
            m->Init(piece.GetId(), 0, piece.GetPointAt(k)->GetId(), piece.GetPointAt(k + 10)->GetId(), 11, 0,
                    0, 0, 1.0);
            set->AppendMember(m);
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

}  // namespace
