/*
 * Runs the zero-trap weld over the stacked shapes and turns its linked result loops into faces,
 * boundaries and neighbour runs. Collecting takes three steps: walk the loops and open a boundary
 * for each linked stretch, cut the boundaries into runs where the neighbour changes, then join
 * each run to its partner once both sides exist. Records refer to each other by pointer into
 * deques, which keep their elements in place as they grow at the end. The face infos, the trap
 * parameters and both stores must therefore outlive the faces and boundaries that use them.
 */
#include "geomcore/shapelist/TrapPass.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "geomcore/boolean/ZeroTrap.h"
#include "geomcore/kernel/GeomVector.h"
#include "geomcore/shared/AlgoException.h"

namespace {

// Takes the shared frame (a complement's first contour) out before the record goes.
void DeleteComplement(GeomShapeRecord* record)
{
    if (!record)
        return;
    // Only the pointer is dropped. The frame belongs to TrapParameters and is shared by the other
    // complements, so it must not go with this record.
    if (!record->contours.empty())
        record->contours.pop_front();
    delete record;
}

}  // namespace

TrapFaceInfo::~TrapFaceInfo()
{
    DeleteComplement(complement);
    if (holeComplements) {
        for (GeomShapeRecord* r : *holeComplements)
            DeleteComplement(r);
        delete holeComplements;
    }
}

// The cast holds only for face records whose tagRecord was set to a TrapFaceInfo, as
// CollectTrapBoundaries does; a record with a plain ShapeTagRecord must not come here.
int TrapGroupOf(const GeomShapeRecord& face)
{
    return static_cast<const TrapFaceInfo*>(face.tagRecord)->group;
}

void* TrapTagOf(const GeomShapeRecord& face) { return face.tagRecord->tag; }

// Group 0 against -1 gives true and -1 against 0 false; equal groups from 0 up give false both
// ways.
bool TrapGroupGreater(const TrapBoundary& a, const TrapBoundary& b)
{
    const int ga = TrapGroupOf(*a.face), gb = TrapGroupOf(*b.face);
    if (ga == -1 && gb == -1)
        throw AlgoInvalidInput;
    return ga > gb;
}

// With five segments, a run starting at 0 takes segment 4 and one starting at 3 takes segment 2.
// The contour must not be empty.
InterfacePoint TangentBeforeRun(const GeomContour& contour, const NeighbourRun& run)
{
    const std::size_t n = contour.segments.size();
    GeomSegment* s = contour.segments[run.first == 0 ? n - 1 : static_cast<std::size_t>(run.first - 1)];
    return s->EndTangent();
}

// The run's end is exclusive, so it already names the following segment: with five segments, end 3
// gives segment 3 and end 5 wraps to segment 0.
InterfacePoint TangentAfterRun(const GeomContour& contour, const NeighbourRun& run)
{
    const std::size_t n = contour.segments.size();
    GeomSegment* s =
        contour.segments[static_cast<std::size_t>(run.end) >= n ? 0 : static_cast<std::size_t>(run.end)];
    return s->StartTangent();
}

namespace {

// One entry per linked loop piece. The own fields describe the side the piece lies on, the
// neighbour fields the side of its twin; they are filled at different times.
struct LinkEntry {
    TrapBoundary* own = nullptr;
    TrapBoundary* neighbour = nullptr;
    NeighbourRun* ownRun = nullptr;
    NeighbourRun* neighbourRun = nullptr;
};

void CollectTrapBoundaries(ZeroTrapDriver& driver, double tolerance, const TrapParameters& parameters,
                           PointDeque* points, GeomSegmentStore* store, std::deque<GeomShapeRecord*>& faces,
                           std::deque<TrapFaceInfo>& faceInfos, std::deque<TrapBoundary>& boundaries)
{
    std::vector<LinkEntry> links;
    // Holds indices rather than pointers, because links may move its entries while it grows.
    std::unordered_map<const LoopPiece*, std::size_t> linkOf;  // an item's link entry
    // Per boundary (by its place in the queue, from where this call began), its items.
    const std::size_t base = boundaries.size();
    // Stays parallel to boundaries: entry i - base belongs to boundary i, so both are pushed and
    // popped together.
    std::vector<std::vector<const LoopPiece*>> items;
    while (driver.NextShape()) {
        const ResultShapeRecord* record = driver.CurrentShape();
        // The infos sit in a deque, so the address stored in the face's tagRecord stays good when
        // later faces add theirs.
        faceInfos.emplace_back(FindTrapGroup(record->tag, parameters.groups), record->tag);
        auto face = std::make_unique<GeomShapeRecord>();
        face->tagRecord = &faceInfos.back();
        GeomShapeRecord* faceRecord = face.get();
        faces.push_back(face.release());
        for (const LoopPieceList& loop : record->loops) {
            auto contour = std::make_unique<GeomContour>(0);
            GeomContour* c = contour.get();
            faceRecord->contours.push_back(contour.release());
            bool open = false;
            std::size_t firstRun = static_cast<std::size_t>(-1);
            for (const LoopPiece& item : loop) {
                c->segments.push_back(item.segment);
                // The count after the push, so this piece has index n - 1 and n is the exclusive
                // end: linked pieces 2 and 3 make the boundary [2, 4).
                const int n = static_cast<int>(c->segments.size());
                if (!item.link) {
                    open = false;
                    continue;
                }
                if (!open) {
                    TrapBoundary b;
                    b.face = faceRecord;
                    b.contour = c;
                    b.first = n - 1;
                    b.end = n;
                    // The boundary keeps the address of the parameters, so the caller's object has
                    // to live as long as the boundaries.
                    b.SetContext(&parameters, points, store);
                    boundaries.push_back(std::move(b));
                    items.emplace_back();
                    if (n - 1 == 0)
                        firstRun = boundaries.size() - 1;
                    open = true;
                }
                // A link leads to the piece on the other face that covers the same edge. It must
                // lead back here, or the two sides could not be paired.
                const auto* twin = reinterpret_cast<const LoopPiece*>(item.link);
                if (reinterpret_cast<const LoopPiece*>(twin->link) != &item)
                    throw AlgoInvalidInput;
                const InterfacePoint &s = *item.segment->start, &e = *item.segment->end;
                const InterfacePoint &ts = *twin->segment->start, &te = *twin->segment->end;
                // The twin may run either way, so each end is compared with both ends of the twin.
                if (!(PointsEqual(s, ts, tolerance) || PointsEqual(s, te, tolerance)) ||
                    !(PointsEqual(e, te, tolerance) || PointsEqual(e, ts, tolerance)))
                    throw AlgoInvalidInput;
                linkOf[&item] = links.size();
                links.push_back({&boundaries.back(), nullptr, nullptr, nullptr});
                boundaries.back().end = n;
                items.back().push_back(&item);
            }
            // A run that reached the loop's end goes on into the one at its start.
            const std::size_t last = boundaries.size() - 1;
            // The test of firstRun has to come first: if no boundary exists at all, last has
            // wrapped round and must not be used as an index.
            if (firstRun != static_cast<std::size_t>(-1) && firstRun != last &&
                boundaries[last].end == static_cast<int>(c->segments.size())) {
                TrapBoundary& head = boundaries[firstRun];
                // The entries of the tail are moved to the head before the tail is popped, or they
                // would point at a destroyed boundary.
                for (LinkEntry& l : links)
                    if (l.own == &boundaries[last])
                        l.own = &head;
                // With six segments linked at 0, 1, 4 and 5, head [0, 2) and tail [4, 6) become
                // [4, 2), and the items are put in the order 4, 5, 0, 1.
                head.first = boundaries[last].first;
                std::vector<const LoopPiece*>& tail = items[last - base];
                std::vector<const LoopPiece*>& front = items[firstRun - base];
                front.insert(front.begin(), tail.begin(), tail.end());
                boundaries.pop_back();
                items.pop_back();
            }
        }
    }
    // The runs: a new one wherever the neighbour on the other side changes.
    for (std::size_t bi = base; bi < boundaries.size(); ++bi) {
        TrapBoundary& b = boundaries[bi];
        const std::vector<const LoopPiece*>& list = items[bi - base];
        const int count = static_cast<int>(b.contour->segments.size());
        // Null matches no boundary, so the first piece always opens a run.
        const TrapBoundary* current = nullptr;
        int k = b.first, j = 0;
        do {
            if (j >= static_cast<int>(list.size()))
                throw AlgoInvalidInput;
            const LoopPiece* own = list[static_cast<std::size_t>(j)];
            LinkEntry& ownEntry = links[linkOf.at(own)];
            // Throws std::out_of_range if the twin's loop was never walked.
            LinkEntry& twinEntry = links[linkOf.at(reinterpret_cast<const LoopPiece*>(own->link))];
            if (twinEntry.own != current) {
                current = twinEntry.own;
                // A change exactly at the contour's start ends the old run at 0: boundary [4, 2)
                // of six segments can split into [4, 0) and [0, 2).
                if (!b.runs.empty())
                    b.runs.back().end = k;
                b.runs.push_back({k, k, nullptr, nullptr});
            }
            ownEntry.ownRun = &b.runs.back();
            // This side fills in the twin's entry, so an entry is complete only after the boundary
            // across has been walked too. That is why the partners are set in a separate pass.
            twinEntry.neighbour = &b;
            twinEntry.neighbourRun = &b.runs.back();
            ++k;
            ++j;
            // Tested before the wrap: for [0, 6) on six segments, k would otherwise go from 6 to
            // 0, miss the end and run out of items.
            if (k == b.end)
                break;
            if (k == count)
                k = 0;
        } while (k != b.end);
        if (!b.runs.empty())
            b.runs.back().end = b.end;
    }
    // Each run takes its neighbour and partner from its first segment's entry.
    for (std::size_t bi = base; bi < boundaries.size(); ++bi)
        for (const LoopPiece* own : items[bi - base]) {
            const LinkEntry& e = links[linkOf.at(own)];
            // Later pieces of the run find the neighbour already set, so the first one decides the
            // partner.
            if (e.ownRun && !e.ownRun->neighbour) {
                e.ownRun->neighbour = e.neighbour;
                e.ownRun->partner = e.neighbourRun;
            }
        }
}

}  // namespace

void RunZeroTrapPass(std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out, double tolerance,
                     const TrapParameters& parameters, PointDeque* points, GeomSegmentStore* store,
                     std::deque<GeomShapeRecord*>& faces, std::deque<TrapFaceInfo>& faceInfos,
                     std::deque<TrapBoundary>& boundaries)
{
    ZeroTrapDriver driver(tolerance, &in, points, store);
    // A single shape has nothing to be trapped against; out and the face queues stay as they were.
    if (in.size() < 2)
        return;
    driver.CombinePieces();
    driver.WeldPieces();
    if (parameters.trapWidth <= 0.0) {
        AppendWalkedShapes(driver, out);
        return;
    }
    // A lone visible part has no other part to share an edge with, but it still becomes a face
    // below.
    if (driver.ResultCount() >= 2)
        driver.LinkSharedEdges();
    // The loop pieces belong to the driver, so collecting must finish before it goes; the
    // boundaries keep only segments, not pieces.
    CollectTrapBoundaries(driver, tolerance, parameters, points, store, faces, faceInfos, boundaries);
}
