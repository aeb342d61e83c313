#include "geomcore/boolean/ZeroTrap.h"

#include "geomcore/shared/AlgoException.h"
#include "geomcore/boolean/ShapeFunctions.h"
#include "geomcore/kernel/GeomLine.h"
#include "geomcore/kernel/SegmentReverse.h"

void CopyResultRecord(const ResultShapeRecord& source, ResultShapeRecord* target)
{
    if (!source.boxValid)
        throw AlgoDegenerate;
    target->tag = source.tag;
    target->order = source.order;
    target->box = source.box;
    target->boxValid = 1;
    target->loops.insert(target->loops.end(), source.loops.begin(), source.loops.end());
}

void DeleteResultRecords(std::deque<ResultShapeRecord*>& records)
{
    for (ResultShapeRecord* r : records)
        delete r;
    records.clear();
}

Weld_Trap::Weld_Trap(double tol, const ShapeTagRecord* tag, PointDeque* points, GeomSegmentStore* store)
    : Weld_And(tol, tag, points, store, 2)
{}

void Weld_Trap::LoadInput()
{
    if (!trapRecords)
        return;
    int base = static_cast<int>(m_edgeList.size());
    const int before = static_cast<int>(m_vertexList.size());
    for (std::size_t r = 0; r < trapRecords->size(); ++r) {
        const ResultShapeRecord* record = (*trapRecords)[r];
        int family = 1;
        for (const LoopPieceList& loop : record->loops) {
            const int n = static_cast<int>(loop.size());
            int i = 0;
            for (const LoopPiece& piece : loop) {
                GeomSegment* s = m_segmentStore->Add(*piece.segment);
                AddInputEdge(0, nullptr, IsForward(s), family, s, static_cast<int>(r));
                AddInputVertex(s->start, base + i, i == 0 ? base + n - 1 : base + i - 1);
                ++i;
            }
            base += n;
            family = 0;
        }
    }
    NoteContourVertices(before);
}

namespace {

// The result of a finished operation as result records, every one with the tag
// and order given.
void CollectInto(Pure_Boolean& op, std::vector<std::unique_ptr<ResultShapeRecord>>& out, void* tag,
                 int16_t order)
{
    while (op.NextResultShape()) {
        auto record = std::make_unique<ResultShapeRecord>();
        record->tag = tag;
        record->order = order;
        bool first = true;
        while (op.NextResultContour()) {
            const LoopPieceList* list = op.CurrentPieces();
            if (first) {
                for (const LoopPiece& p : *list)
                    record->box.Unite(p.segment->GetBoundBox());
                record->boxValid = 1;
                first = false;
            }
            record->loops.emplace_back(list->begin(), list->end());
        }
        out.push_back(std::move(record));
    }
}

}  // namespace

ZeroTrapDriver::ZeroTrapDriver(double tol, const std::deque<InterfaceShape*>* in, PointDeque* pointStore,
                               GeomSegmentStore* segmentStore)
    : tolerance(tol), inputs(in), points(pointStore), store(segmentStore)
{}

ZeroTrapDriver::~ZeroTrapDriver()
{
    for (GeomShapeRecord* r : pieces)
        delete r;
}

void ZeroTrapDriver::CombinePieces()
{
    const int n = inputs ? static_cast<int>(inputs->size()) : 0;
    if (n < 2) {
        resultCount = 0;
        return;
    }
    for (int i = 0; i < n; ++i) {
        tags.push_back(
            std::make_unique<ShapeTagRecord>(ShapeTagRecord{(*inputs)[i]->tag, static_cast<int16_t>(i)}));
        LoadShapeRecords(*(*inputs)[i], pieces, points, store, tolerance, tags.back().get());
    }
}

void ZeroTrapDriver::WeldPieces()
{
    visible.clear();
    const int n = inputs ? static_cast<int>(inputs->size()) : 0;
    if (n < 2 || pieces.empty()) {
        resultCount = 0;
        return;
    }
    static constexpr double kLadder[] = {1e-4, 1e-5, 5e-5, 2e-4};
    std::unique_ptr<Weld_Topmost> weld;
    int code = 0;
    for (double t : kLadder) {
        weld = std::make_unique<Weld_Topmost>(t, nullptr, points, store);
        weld->inputRecords = &pieces;
        // The visible records take the result's nodes over and outlive the weld.
        weld->poolLoopPieces = false;
        try {
            weld->Run();
            code = 0;
            break;
        } catch (AlgoException e) {
            code = e;
            weld.reset();
        }
    }
    if (code != 0)
        throw static_cast<AlgoException>(code);
    while (weld->NextResultShape()) {
        auto record = std::make_unique<ResultShapeRecord>();
        const ShapeTagRecord* tag = weld->CurrentShapeTag();
        record->tag = tag ? tag->tag : nullptr;
        record->order = tag ? tag->index : -1;
        bool first = true;
        while (weld->NextResultContour()) {
            LoopPieceList* list = weld->CurrentPieces();
            if (first) {
                for (const LoopPiece& p : *list)
                    record->box.Unite(p.segment->GetBoundBox());
                record->boxValid = 1;
                first = false;
            }
            record->loops.emplace_back();
            record->loops.back().splice(record->loops.back().end(), *list);
        }
        visible.push_back(std::move(record));
    }
    resultCount = static_cast<int>(visible.size());
}

bool ZeroTrapDriver::NextShape()
{
    if (visible.empty() || resultCount <= 0)
        return false;
    ++walkIndex;
    if (walkIndex < resultCount) {
        walkRecord = visible[walkIndex].get();
        walkLoop = -1;
        return true;
    }
    resultCount = -1;
    walkIndex = -1;
    walkRecord = nullptr;
    return false;
}

bool ZeroTrapDriver::NextContour()
{
    if (!walkRecord)
        return false;
    if (walkRecord->loops.empty())
        throw AlgoDegenerate;
    ++walkLoop;
    if (walkLoop >= static_cast<int>(walkRecord->loops.size())) {
        walkLoop = -1;
        return false;
    }
    cursor = walkRecord->loops[walkLoop].begin();
    cursorEnd = walkRecord->loops[walkLoop].end();
    return true;
}

bool ZeroTrapDriver::NextItem(LoopPiece* out)
{
    if (walkLoop < 0 || cursor == cursorEnd)
        return false;
    *out = *cursor;
    ++cursor;
    return true;
}

std::unique_ptr<ResultShapeRecord> ZeroTrapDriver::MakeComplement(int k)
{
    const ResultShapeRecord& piece = *pieceRecords[static_cast<std::size_t>(k)];
    if (frameLines.empty()) {
        constexpr double f = 1e11;
        for (const InterfacePoint& p :
             {InterfacePoint{f, f}, InterfacePoint{f, -f}, InterfacePoint{-f, -f}, InterfacePoint{-f, f}})
            framePoints.push_back(p);
        for (int i = 0; i < 4; ++i)
            frameLines.push_back(
                std::make_unique<GeomLine>(&framePoints[static_cast<std::size_t>(i)],
                                           &framePoints[static_cast<std::size_t>((i + 1) % 4)]));
    }
    auto complement = std::make_unique<ResultShapeRecord>();
    complement->tag = piece.tag;
    complement->order = piece.order;
    complement->loops.emplace_back();
    for (const auto& line : frameLines)
        complement->loops.back().push_back(LoopPiece{0, line.get(), 0, -1});
    for (const LoopPieceList& loop : piece.loops) {
        complement->loops.emplace_back();
        for (const LoopPiece& p : loop) {
            GeomSegment* s = store->Add(*p.segment);
            ReverseGeomSegment(s);
            complement->loops.back().push_front(LoopPiece{p.mark, s, p.link, -1});
        }
    }
    return complement;
}

void ZeroTrapDriver::KnockOut(int k, const ResultShapeRecord& complement)
{
    const ResultShapeRecord& piece = *pieceRecords[static_cast<std::size_t>(k)];
    std::vector<std::unique_ptr<ResultShapeRecord>> step;
    static constexpr double kBase = 1e-4;
    static constexpr double kLadder[] = {kBase, kBase * 0.1, kBase * 0.5, kBase * 2.0};
    for (const auto& r : visible) {
        if (!GeomBoundBox::Overlaps(piece.box, r->box, tolerance)) {
            auto copy = std::make_unique<ResultShapeRecord>();
            CopyResultRecord(*r, copy.get());
            step.push_back(std::move(copy));
            continue;
        }
        bool done = false;
        for (double t : kLadder) {
            std::deque<ResultShapeRecord*> pair{const_cast<ResultShapeRecord*>(&complement), r.get()};
            Weld_Trap trap(t, nullptr, points, store);
            trap.trapRecords = &pair;
            try {
                trap.Run();
            } catch (AlgoException) {
                continue;
            }
            CollectInto(trap, step, r->tag, r->order);
            done = true;
            break;
        }
        if (!done)
            return;
    }
    visible = std::move(step);
    auto top = std::make_unique<ResultShapeRecord>();
    CopyResultRecord(piece, top.get());
    visible.push_back(std::move(top));
}

void ZeroTrapDriver::WeldPiecesByKnockOut()
{
    visible.clear();
    pieceRecords.clear();
    const int n = inputs ? static_cast<int>(inputs->size()) : 0;
    if (n < 2 || pieces.empty()) {
        resultCount = 0;
        return;
    }
    for (const GeomShapeRecord* p : pieces) {
        auto record = std::make_unique<ResultShapeRecord>();
        record->tag = p->tagRecord ? p->tagRecord->tag : nullptr;
        record->order = p->tagRecord ? p->tagRecord->index : -1;
        for (const GeomContour* c : p->contours) {
            record->loops.emplace_back();
            for (GeomSegment* s : c->segments) {
                record->loops.back().push_back(LoopPiece{0, s, 0, -1});
                if (record->loops.size() == 1)
                    record->box.Unite(s->GetBoundBox());
            }
        }
        record->boxValid = 1;
        pieceRecords.push_back(std::move(record));
    }
    const int last = static_cast<int>(pieceRecords.size()) - 1;
    auto first = std::make_unique<ResultShapeRecord>();
    CopyResultRecord(*pieceRecords[static_cast<std::size_t>(last)], first.get());
    visible.push_back(std::move(first));
    for (int k = last - 1; k >= 0; --k) {
        const std::unique_ptr<ResultShapeRecord> complement = MakeComplement(k);
        KnockOut(k, *complement);
    }
    resultCount = static_cast<int>(visible.size());
}
