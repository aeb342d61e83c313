#include "geomcore/boolean/ZeroTrap.h"

#include "geomcore/shared/AlgoException.h"
#include "geomcore/boolean/ShapeFunctions.h"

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

ZeroTrapDriver::ZeroTrapDriver(double tol, const std::deque<InterfaceShape*>* in, PointDeque* pointStore,
                               GeomSegmentStore* segmentStore)
    : tolerance(tol), inputs(in), points(pointStore), store(segmentStore)
{
}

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
        tags.push_back(std::make_unique<ShapeTagRecord>(ShapeTagRecord{(*inputs)[i]->tag, static_cast<int16_t>(i)}));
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
            std::list<LoopPiece>* list = weld->CurrentPieces();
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
