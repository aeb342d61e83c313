/*
 * Turns overlapping input shapes into a list of visible records, either in one Weld_Topmost run or
 * by cutting each piece out of the records below it with Weld_Trap. CombinePieces loads the inputs
 * and comes first; then one of the two welds fills visible and resultCount. LinkSharedEdges may
 * then pair the stretches that two records share, and must run before the walk, whose end sets
 * resultCount to -1. The walk nests NextShape, NextContour and NextItem. Links are addresses of
 * list nodes in visible, so they hold no longer than those records.
 */
#include "geomcore/boolean/ZeroTrap.h"

#include "geomcore/shared/AlgoException.h"
#include "geomcore/boolean/ShapeFunctions.h"
#include "geomcore/kernel/GeomLine.h"
#include "geomcore/kernel/Polynomial.h"
#include "geomcore/kernel/SegmentReverse.h"

#include <algorithm>

// Appends to the target's loops rather than replacing them, so callers pass a fresh record. The
// pieces are copied but their segment pointers are shared with the source. A source whose box was
// never computed is refused, since KnockOut decides by the box alone whether a record can be
// skipped.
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

// For deques that own their records; clearing afterwards leaves no dangling pointers behind.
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
    // Edge numbers continue from what is already loaded, so base is the number of the current
    // loop's first edge.
    int base = static_cast<int>(m_edgeList.size());
    const int before = static_cast<int>(m_vertexList.size());
    const bool byTurn = path == BooleanPath::Handlers;
    for (std::size_t r = 0; r < trapRecords->size(); ++r) {
        const ResultShapeRecord* record = (*trapRecords)[r];
        // By default the first loop of a record gets family 1 and the later ones 0. On the
        // Handlers path the turn of each non-empty loop decides instead: negative area, which is
        // clockwise here, gives 1. For a complement the two differ when the piece has holes: a
        // reversed hole turns clockwise and gets 1 by turn, but 0 by position.
        int family = 1;
        for (const LoopPieceList& loop : record->loops) {
            const int n = static_cast<int>(loop.size());
            if (byTurn && n > 0) {
                std::deque<GeomSegment*> chain;
                for (const LoopPiece& piece : loop)
                    chain.push_back(piece.segment);
                family = ContourArea(chain, chain.front()->start) < 0.0 ? 1 : 0;
            }
            int i = 0;
            for (const LoopPiece& piece : loop) {
                GeomSegment* s = m_segmentStore->Add(*piece.segment);
                AddInputEdge(0, nullptr, IsForward(s), family, s, static_cast<int>(r));
                // Each vertex names the edge that leaves it and the one that arrives, the first
                // vertex wrapping to the loop's last edge. With base 10 and four pieces, vertex 0
                // gets edges 10 and 13, and vertex 2 gets 12 and 11.
                AddInputVertex(s->start, base + i, i == 0 ? base + n - 1 : base + i - 1);
                ++i;
            }
            base += n;
            family = 0;
        }
    }
    NoteContourVertices(before);
}

// Stamps every result with the caller's tag and order, so the parts of a cut record keep the
// identity of the record they came from. It may add no record, one or several.
void CollectResultRecords(Pure_Boolean& op, std::vector<std::unique_ptr<ResultShapeRecord>>& out, void* tag,
                          int16_t order)
{
    while (op.NextResultShape()) {
        auto record = std::make_unique<ResultShapeRecord>();
        record->tag = tag;
        record->order = order;
        bool first = true;
        while (op.NextResultContour()) {
            const LoopPieceList* list = op.CurrentPieces();
            // The box is taken from the first contour alone; the later ones do not widen it.
            if (first) {
                for (const LoopPiece& p : *list)
                    record->box.Unite(p.segment->GetBoundBox());
                record->boxValid = 1;
                first = false;
            }
            // The pieces are copied out because the lists are reached through op, which KnockOut
            // destroys right after collecting.
            record->loops.emplace_back(list->begin(), list->end());
        }
        out.push_back(std::move(record));
    }
}

ZeroTrapDriver::ZeroTrapDriver(double tol, const std::deque<InterfaceShape*>* in, PointDeque* pointStore,
                               GeomSegmentStore* segmentStore)
    : tolerance(tol), inputs(in), points(pointStore), store(segmentStore)
{}

// The loaded shape records are held by raw pointer and belong to the driver; tags and visible
// records free themselves.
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
        // Each tag record is allocated on its own, so the address handed to the loader stays good
        // while the vector grows. Its index is the shape's position in the input.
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
    // Tolerances are tried in this order, the usual one first, then two tighter and one looser.
    // The first run that does not throw wins, and each attempt starts from a new weld so nothing
    // of a failed one carries over.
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
    // Reached with a nonzero code when the last attempt failed too; weld is null then, so the
    // throw must come before the results are read. The caller gets the last attempt's error.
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
                // The box must be gathered before the splice below, which empties the list.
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

// Steps to the next visible record. The walk runs once: past the last record resultCount becomes
// -1, and further calls return false until a weld sets it again.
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

// Steps to the next loop of the current record and sets the cursor for NextItem. After the last
// loop it returns false and rewinds, so another call would begin again at the first loop.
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

// Builds the outside of piece k: a huge clockwise square with the piece's loops, turned round,
// inside it. Intersecting a record with this removes the piece from it. The result has no box, so
// it must not go through CopyResultRecord.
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
            // Turning a loop needs both steps: each segment reversed and the order reversed.
            // Pieces A, B, C become C, B, A, each running backwards, so ends still meet starts.
            complement->loops.back().push_front(LoopPiece{p.mark, s, p.link, -1});
        }
    }
    return complement;
}

// Cuts piece k out of every visible record its box touches, then adds the piece whole. The new
// list is built aside in step, so if one record fails at all four tolerances, false is returned
// with visible unchanged and the piece left out.
bool ZeroTrapDriver::KnockOut(int k, const ResultShapeRecord& complement)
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
            // The cast only fits the complement to the deque's element type; LoadInput reads the
            // records through const pointers. The deque does not own its records.
            std::deque<ResultShapeRecord*> pair{const_cast<ResultShapeRecord*>(&complement), r.get()};
            Weld_Trap trap(t, nullptr, points, store);
            trap.trapRecords = &pair;
            trap.path = path;
            try {
                trap.Run();
            } catch (AlgoException) {
                // A failed intersection moves on to the next tolerance, with a new Weld_Trap.
                continue;
            }
            CollectResultRecords(trap, step, r->tag, r->order);
            done = true;
            break;
        }
        if (!done)
            return false;
    }
    visible = std::move(step);
    auto top = std::make_unique<ResultShapeRecord>();
    CopyResultRecord(piece, top.get());
    visible.push_back(std::move(top));
    return true;
}

// Builds the visible records piece by piece, from the last to the first, so a lower index ends up
// on top. With pieces 0, 1 and 2, piece 2 is laid down, 1 is cut out of it and added, then 0 is
// cut out of both and added. Needs the pieces loaded by CombinePieces; droppedPieces counts those
// that could not be cut in.
void ZeroTrapDriver::WeldPiecesByKnockOut()
{
    visible.clear();
    pieceRecords.clear();
    droppedPieces = 0;
    const int n = inputs ? static_cast<int>(inputs->size()) : 0;
    if (n < 2 || pieces.empty()) {
        resultCount = 0;
        return;
    }
    for (const GeomShapeRecord* p : pieces) {
        if (p->contours.empty())
            continue;  // a shape that loaded as nothing is no piece
        auto record = std::make_unique<ResultShapeRecord>();
        record->tag = p->tagRecord ? p->tagRecord->tag : nullptr;
        record->order = p->tagRecord ? p->tagRecord->index : -1;
        for (const GeomContour* c : p->contours) {
            record->loops.emplace_back();
            // A piece's outer loop runs clockwise and its holes the other way, as
            // a weld's loops do (the counting handlers count by the way loops turn).
            const bool outer = record->loops.size() == 1;
            const double area =
                c->segments.empty() ? 0.0 : ContourArea(c->segments, c->segments.front()->start);
            // Positive area means counterclockwise. An outer loop of area 12 is therefore turned
            // round, while a hole of area 3 is kept and one of area -3 is turned. An empty contour
            // counts as 0 and stays as it is.
            const bool reverse = outer ? area > 0.0 : area < 0.0;
            for (GeomSegment* s : c->segments) {
                if (reverse) {
                    GeomSegment* r = s->kind == GeomKindLine ? store->AddLine(s->end, s->start)
                                                             : store->Adopt(ReversedSegment(s, 1));
                    // Adding at the front reverses the order of the segments, to go with their
                    // swapped ends.
                    record->loops.back().push_front(LoopPiece{0, r, 0, -1});
                } else {
                    record->loops.back().push_back(LoopPiece{0, s, 0, -1});
                }
                if (outer)
                    record->box.Unite(s->GetBoundBox());
            }
        }
        record->boxValid = 1;
        pieceRecords.push_back(std::move(record));
    }
    if (pieceRecords.empty()) {
        resultCount = 0;
        return;
    }
    const int last = static_cast<int>(pieceRecords.size()) - 1;
    auto first = std::make_unique<ResultShapeRecord>();
    CopyResultRecord(*pieceRecords[static_cast<std::size_t>(last)], first.get());
    visible.push_back(std::move(first));
    for (int k = last - 1; k >= 0; --k) {
        const std::unique_ptr<ResultShapeRecord> complement = MakeComplement(k);
        if (!KnockOut(k, *complement))
            ++droppedPieces;
    }
    resultCount = static_cast<int>(visible.size());
}

namespace {

GeomBoundBox LoopBox(const LoopPieceList& loop)
{
    GeomBoundBox box;
    for (const LoopPiece& p : loop)
        box.Unite(p.segment->GetBoundBox());
    return box;
}

// Ratios run from 0 at a segment's start to 1 at its end; values within IsZero's margin of either
// count as that end, which avoids cutting off slivers.
bool IsStart(double ratio) { return IsZero(ratio); }
bool IsEnd(double ratio) { return IsZero(ratio - 1.0); }

}  // namespace

// Pairs the shared stretches of every two records whose boxes overlap. Later copying or rebuilding
// of the records would leave links pointing at the old nodes.
void ZeroTrapDriver::LinkSharedEdges()
{
    if (visible.size() < 2 || resultCount <= 1)
        return;
    for (const auto& r : visible)
        for (LoopPieceList& loop : r->loops)
            for (LoopPiece& p : loop)
                p.link = 0;
    for (std::size_t i = 0; i < visible.size(); ++i)
        for (std::size_t j = visible.size() - 1; j > i; --j)
            if (GeomBoundBox::Overlaps(visible[i]->box, visible[j]->box, tolerance))
                LinkRecordPair(*visible[i], *visible[j]);
}

// Matches outer loop with outer loop first, then the holes of each record with the other's outer
// loop, skipping holes whose box does not reach it.
void ZeroTrapDriver::LinkRecordPair(ResultShapeRecord& first, ResultShapeRecord& second)
{
    if (first.loops.empty() || second.loops.empty())
        return;
    LoopPieceList& f1 = first.loops.front();
    LoopPieceList& f2 = second.loops.front();
    MatchLoops(f1, f2, true);
    if (first.loops.size() == 1 && second.loops.size() == 1)
        return;
    // A hole of one record meets only the other's outer loop: two holes of
    // different pieces never share a stretch.
    const GeomBoundBox box1 = LoopBox(f1), box2 = LoopBox(f2);
    for (std::size_t l = 1; l < first.loops.size(); ++l)
        if (GeomBoundBox::Overlaps(LoopBox(first.loops[l]), box2, tolerance))
            MatchLoops(first.loops[l], f2, false);
    for (std::size_t l = 1; l < second.loops.size(); ++l)
        if (GeomBoundBox::Overlaps(LoopBox(second.loops[l]), box1, tolerance))
            MatchLoops(second.loops[l], f1, false);
}

// Finds stretches common to both loops, cuts the items so that each stretch is an item of its own,
// and links the two items to each other. An item that is linked is never cut again: a linked a is
// passed over and a linked b throws. So the stored addresses stay valid while later items are
// split.
void ZeroTrapDriver::MatchLoops(LoopPieceList& loopA, LoopPieceList& loopB, bool strict)
{
    IntersectionRecord records[8];
    // B's items with their boxes, side by side, so that most pairs are told apart
    // by their boxes alone; laid again whenever an item of B is cut.
    struct Candidate {
        GeomBoundBox box;
        Item item;
    };
    std::vector<Candidate> candidates;
    const auto layCandidates = [&]() {
        candidates.clear();
        for (Item b = loopB.begin(); b != loopB.end(); ++b)
            candidates.push_back({b->segment->GetBoundBox(), b});
    };
    layCandidates();
    Item a = loopA.begin();
    while (a != loopA.end()) {
        bool cut = false;
        const GeomBoundBox box = a->segment->GetBoundBox();
        for (std::size_t k = 0; k < candidates.size() && !a->link; ++k) {
            if (!GeomBoundBox::Overlaps(box, candidates[k].box, tolerance))
                continue;
            const Item b = candidates[k].item;
            const short m = IntersectSegments(records, a->segment, b->segment, tolerance);
            // A shared stretch is reported as exactly two records, its two ends, both with contact
            // 1; anything else is no match.
            if (m != 2 || records[0].contact != 1 || records[1].contact != 1)
                continue;
            // In strict mode a stretch that shrinks to one point on either segment is not linked.
            if (strict && (records[0].ratio1 == records[1].ratio1 || records[0].ratio2 == records[1].ratio2))
                continue;
            if (b->link)
                throw AlgoDegenerate;
            const auto [sharedA, restA] = SplitItemAt(loopA, a, records, 0);
            const auto [sharedB, restB] = SplitItemAt(loopB, b, records, 1);
            // Each link holds the address of the partner's list node, which inserting or erasing
            // other nodes does not move.
            sharedA->link = reinterpret_cast<intptr_t>(&*sharedB);
            sharedB->link = reinterpret_cast<intptr_t>(&*sharedA);
            // A cut erases the old item of B, so the candidate holding its iterator must be
            // replaced before the next scan.
            if (restB != sharedB || sharedB != b)
                layCandidates();
            if (restA != sharedA) {
                // What is left of a before or after the stretch may share another
                // stretch with any item of B: it is scanned again.
                a = restA;
                cut = true;
            }
            break;
        }
        if (!cut)
            ++a;
    }
}

// Hands a newly made segment to the store, which owns it from then on; null passes through, so the
// chains in SplitItemAt can stop at the first failure.
GeomSegment* ZeroTrapDriver::Stored(GeomSegment* made) { return made ? store->Adopt(made) : nullptr; }

// Replaces an item by its parts and returns the shared part and the part to resume scanning from.
// Both are the item itself when nothing was cut.
std::pair<ZeroTrapDriver::Item, ZeroTrapDriver::Item> ZeroTrapDriver::SplitItemAt(
    LoopPieceList& loop, Item item, const IntersectionRecord* records, int side)
{
    const double r0 = side == 0 ? records[0].ratio1 : records[0].ratio2;
    const double r1 = side == 0 ? records[1].ratio1 : records[1].ratio2;
    // The two segments may run in opposite directions, so the ratios can come in falling order:
    // 0.75 and 0.25 give lo 0.25 and hi 0.75, a cut into three.
    const double lo = std::min(r0, r1), hi = std::max(r0, r1);
    GeomSegment* g = item->segment;
    const bool fromStart = IsStart(lo), toEnd = IsEnd(hi);
    if (fromStart && toEnd)
        return {item, item};
    std::vector<GeomSegment*> parts;
    std::size_t shared = 0, resume = 0;
    if (fromStart) {
        GeomSegment* first = Stored(g->HeadToRatio(hi, tolerance, points));
        // The tail starts at the end point the head really got, not at the ratio, so the two parts
        // join without a gap.
        GeomSegment* second = first ? Stored(g->TailFromPoint(first->end, tolerance, 1)) : nullptr;
        if (second)
            parts = {first, second}, shared = 0, resume = 1;
    } else if (toEnd) {
        GeomSegment* first = Stored(g->HeadToRatio(lo, tolerance, points));
        GeomSegment* second = first ? Stored(g->TailFromPoint(first->end, tolerance, 1)) : nullptr;
        if (second)
            parts = {first, second}, shared = 1, resume = 0;
    } else {
        GeomSegment* middle = Stored(g->SubSegment(lo, hi, tolerance, points));
        GeomSegment* first = middle ? Stored(g->HeadToPoint(middle->start, tolerance, 1)) : nullptr;
        GeomSegment* last = first ? Stored(g->TailFromPoint(middle->end, tolerance, 1)) : nullptr;
        if (last)
            parts = {first, middle, last}, shared = 1, resume = 0;
    }
    // A piece that would be no longer than the tolerance leaves the item whole.
    if (parts.empty())
        return {item, item};
    std::vector<Item> made;
    for (GeomSegment* part : parts) {
        // The parts inherit the item's other fields. Its link is still 0, since both callers'
        // items are unlinked here, so the rest can be matched again.
        LoopPiece piece = *item;
        piece.segment = part;
        made.push_back(loop.insert(item, piece));
    }
    // Parts were inserted before the item, in running order, so erasing it last keeps the loop's
    // sequence. The caller's iterator is dead after this and must be replaced by the returned
    // ones.
    loop.erase(item);
    return {made[shared], made[resume]};
}
