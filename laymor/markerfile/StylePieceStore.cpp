// A piece record once its tags are read: internals completed, arcs rebuilt, holes and net
// outlines hung under their pieces, seam contours kept by the seam choice, and the record
// stored in its table.
#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <string>

#include "geomcore/shared/AlgoException.h"

#include "laymor/marker/ArcFlattening.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/Labels.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/NotchKeeping.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/markerfile/MarkerStream.h"
#include "laymor/markerfile/StylePieceRecord.h"
#include "laymor/markerfile/StyleReadHooks.h"
#include "laymor/markerfile/StyleReader.h"
#include "laymor/placement/CurveFlattening.h"
#include "laymor/placement/OutlineSimplify.h"
#include "platform/profile.h"

namespace laymor {

namespace {

constexpr double kTolerance = 0.001;

// Clears the shared hole table's pointers to the hole blocks of this record and of its net
// outline. It has to run before those blocks are freed: a later hole record looks its block up in
// the table and would otherwise write into freed memory.
void ForgetHoleTableEntries(const PieceRecord* record)
{
    if (record == nullptr)
        return;
    for (HoleBlock*& entry : StyleRead().holeTable) {
        if (entry == nullptr)
            continue;
        if (entry == record->holes || (record->netOutline != nullptr && entry == record->netOutline->holes))
            entry = nullptr;
    }
}

// The label may lie up to 0.001 past the box: with a right edge at 10, labelX 10.0005 counts as
// inside and 10.002 as outside. A record without points has no box and is reported as not outside.
bool LabelOutsideBox(const PieceRecord* r)
{
    if (r->pointCount <= 0)
        return false;
    double x0, y0, x1, y1;
    GetPieceBounds(r, &x0, &y0, &x1, &y1);
    return r->labelX < x0 - kTolerance || r->labelX > x1 + kTolerance || r->labelY < y0 - kTolerance ||
           r->labelY > y1 + kTolerance;
}

// The arcs from the point records, or the explicit sections, into the record.
int FinishArcs(PieceReadContext& c)
{
    PieceRecord*& r = c.points.record;
    ArcBlock& arcs = c.points.arcs;
    if (c.points.pointArcs) {
        const InterfacePoint first = r->pointCount > 0 ? r->points[0] : InterfacePoint{};
        // Curve sections fitted to the outline (split at tied darts and pleats, the outline
        // turned to start where a curve starts).
        const int count = PrepareCurveSections(static_cast<int>(arcs.size()), r, arcs);
        // A negative count from the fitting is taken as no sections, so the resize cannot turn it
        // into a huge size.
        arcs.resize(static_cast<std::size_t>(std::max(count, 0)));
        // The fitting may turn the outline to another start point, so the first point saved above
        // is compared with the present one; the anchor then tells the rebuild where the outline
        // has to start again.
        const bool moved = r->pointCount > 0 && (std::fabs(r->points[0].x - first.x) > kTolerance ||
                                                 std::fabs(r->points[0].y - first.y) > kTolerance);
        // The outline starts again where it started before the sections were fitted; arcs
        // and curves become points (an outline that runs out of room keeps what was done).
        const ArcAnchor anchor{moved ? 1 : 0, first.x, first.y};
        if (!RebuildArcOutline(r, arcs, &anchor))
            return 0;
    } else if (!c.points.pointArcs && !c.points.explicitArcs) {
        // Neither point records nor explicit sections supplied arcs, so the list is emptied.
        // Explicit sections pass through here unchanged.
        arcs.clear();
    }
    // The old block is replaced as a whole, and the count is set along with it: a record without
    // arcs ends with a null block and a count of 0.
    delete r->arcs;
    r->arcs = nullptr;
    r->arcCount = 0;
    if (!arcs.empty()) {
        r->arcs = new (std::nothrow) ArcBlock(arcs.begin(), arcs.end());
        if (r->arcs == nullptr)
            return 0;
        r->arcCount = static_cast<int>(r->arcs->size());
    }
    return 1;
}

// Net outlines attach to the piece stored just before them, so the order of records in the stream
// decides the owner. Null when the chosen list is empty.
PieceRecord* LastStored(bool intoRemovedList)
{
    MarkerState& m = Marker();
    if (intoRemovedList)
        return m.RemovedPieces.count > 0
                   ? m.RemovedPieces.handles[static_cast<std::size_t>(m.RemovedPieces.count - 1)]
                   : nullptr;
    return m.Pieces.count > 0 ? m.Pieces.handles[static_cast<std::size_t>(m.Pieces.count - 1)] : nullptr;
}

// Hole groups: net outlines (g = 1), holes arrays of their pieces, holes into their arrays.
// Returns the group the record is stored by; -1 when it is hung elsewhere or freed.
int HangByHoleGroup(PieceRecord*& r, int g, bool intoRemovedList)
{
    StyleReadValues& s = StyleRead();
    if (g == 1) {
        PieceRecord* owner = LastStored(intoRemovedList);
        // A net outline with no piece before it has nothing to hang under. It is dropped and the
        // read goes on.
        if (owner == nullptr) {
            FreeReadRecord(r);
            return -1;
        }
        // The net outline written within the piece gives way to this one, which keeps its
        // buffer code and marked points.
        if (const PieceRecord* within = owner->netOutline) {
            r->bufferCode = within->bufferCode;
            r->markPointA = within->markPointA;
            r->markPointB = within->markPointB;
        }
        // The table may still point at the holes of the old net outline, so its entries go first
        // and the outline after them.
        ForgetHoleTableEntries(owner->netOutline);
        FreeNetOutline(owner, 1);
        // A net outline shares its piece's description, internals and cut path.
        FreeInternals(r);
        // These pointers are shared with the owner, not copied, which is why the record's own
        // internals are freed before and its own description just below.
        r->internals = owner->internals;
        r->internalCount = owner->internalCount;
        delete r->description;
        r->description = owner->description;
        FreeCutChain(&r->cutChain);
        owner->netOutline = r;
        // Holes of the net outline enter the table by their own group below.
    }
    if (r->holeCount > 0) {
        // Maps a group to the table entry its holes are looked up by: group 0 gives entry 1, group
        // 1 gives entry 0, and a higher group gives its own number. The lookup below uses g - 2,
        // so holes of group 3 find a piece's block in entry 1 and holes of group 2 a net outline's
        // in entry 0.
        const int entry = g > 1 ? g : 1 - g;
        // The announced count is kept across FreeHoles and set again afterwards, because it sizes
        // the new block. Its places start as null and are filled as the hole records arrive.
        const int count = r->holeCount;
        FreeHoles(r);
        r->holeCount = count;
        r->holes = new (std::nothrow) HoleBlock(static_cast<std::size_t>(count), nullptr);
        if (r->holes == nullptr) {
            r->holeCount = 0;
        } else if (entry >= 0 && entry < kHoleTableSize) {
            s.holeTable[static_cast<std::size_t>(entry)] = r->holes;
        }
    }
    // The net outline already hangs under its owner, so it gets no place in a piece table. This
    // comes after the block above so that its own holes can still be announced.
    if (g == 1)
        return -1;
    if (r->holeSlot != 0 && g > 1) {
        const int entry = g - 2;
        HoleBlock* holes = entry < kHoleTableSize ? s.holeTable[static_cast<std::size_t>(entry)] : nullptr;
        // Slots are counted from 1 and their sign is ignored, so slot -2 means the second place.
        // The 64-bit absolute value also holds for the smallest int.
        const long long slot = std::llabs(static_cast<long long>(r->holeSlot));
        if (holes != nullptr && slot >= 1 && slot <= static_cast<long long>(holes->size())) {
            PieceRecord*& place = (*holes)[static_cast<std::size_t>(slot - 1)];
            // A second record for the same slot replaces the first, which is freed here.
            FreeReadRecord(place);
            place = r;
            return -1;
        }
        // An orphan hole: an odd group keeps it as a piece, an even one has no place.
        if (g % 2 == 0) {
            FreeReadRecord(r);
            return -1;
        }
        // The orphan goes on to a piece table with its holeSlot still set, so the caller passes
        // over the outline and label steps meant for plain pieces.
        return 0;
    }
    if (g != 0) {
        // A record of another group that is no hole has no place in the tables.
        FreeReadRecord(r);
        return -1;
    }
    return 0;
}

}  // namespace

// Releases a record during a read. The hole table is cleaned for the record, its net outline and
// its holes before the memory goes, so use this rather than FreePieceRecord while hole records may
// still follow. Null is accepted.
void FreeReadRecord(PieceRecord*& record)
{
    if (record == nullptr)
        return;
    ForgetHoleTableEntries(record);
    if (HasEntries(record->holes))
        for (PieceRecord* hole : *record->holes)
            ForgetHoleTableEntries(hole);
    FreePieceRecord(record, 1);
}

// Reads one segment of a cut path. The first one replaces whatever chain the head held and is
// stored in the head itself; later ones are new nodes at the tail. The caller keeps `last` and
// `first` between calls.
void ReadCutSegment(std::FILE* file, CutSegment& head, CutSegment*& last, bool& first)
{
    const std::int32_t start = ReadMarkerInt(file), count = ReadMarkerInt(file), tool = ReadMarkerInt(file);
    if (first) {
        FreeCutChain(&head);
        head = CutSegment{start, count, tool, nullptr};
        last = &head;
        first = false;
        return;
    }
    // Without a remembered tail the chain is walked to its end, so the new segment still goes
    // last.
    if (last == nullptr)
        for (last = &head; last->next != nullptr;)
            last = last->next;
    auto* node = new (std::nothrow) CutSegment{start, count, tool, nullptr};
    // The three numbers have been read by now, so dropping the segment when memory runs out leaves
    // the stream in step.
    if (node == nullptr)
        return;
    last->next = node;
    last = node;
}

// Notes where each cut segment starts and ends as coordinates, because fitting arcs and
// simplifying the outline can renumber the points that the segments refer to. RestoreCutChainEnds
// turns them back into indices. An empty chain or outline gives an empty list.
std::vector<CutChainEnd> SaveCutChainEnds(const PieceRecord* record)
{
    std::vector<CutChainEnd> ends;
    if (record == nullptr || record->pointCount <= 0 || IsCutSegmentEmpty(record->cutChain))
        return ends;
    const long long n = record->pointCount;
    for (const CutSegment* s = &record->cutChain; s != nullptr; s = s->next) {
        CutChainEnd e;
        e.forward = s->start >= 0;
        // A negative start means the segment runs backwards, with the point stored as its bitwise
        // complement: start -4 is point 3, and with count 2 the segment ends at point 1.
        const long long first = e.forward ? s->start : ~static_cast<long long>(s->start);
        const long long last = e.forward ? first + s->count : first - s->count;
        // Indices wrap around the closed outline, also below zero: with 10 points, index 12
        // becomes 2 and index -2 becomes 8.
        const InterfacePoint& a = record->points[static_cast<std::size_t>(((first % n) + n) % n)];
        const InterfacePoint& b = record->points[static_cast<std::size_t>(((last % n) + n) % n)];
        e.x1 = a.x;
        e.y1 = a.y;
        e.x2 = b.x;
        e.y2 = b.y;
        ends.push_back(e);
    }
    return ends;
}

// Finds the saved ends on the outline as it is now and rewrites the chain's start and count.
// Entries and segments are paired by order, so the chain must not be reordered between saving and
// restoring. The tool of each segment stays as it is.
void RestoreCutChainEnds(const std::vector<CutChainEnd>& ends, PieceRecord* record)
{
    if (record == nullptr || record->pointCount <= 0 || ends.empty())
        return;
    const int n = record->pointCount;
    auto nearest = [&](double x, double y, double* distance) {
        int best = 0;
        double bestD = -1.0;
        for (int i = 0; i < n; ++i) {
            const double d = std::hypot(record->points[static_cast<std::size_t>(i)].x - x,
                                        record->points[static_cast<std::size_t>(i)].y - y);
            // The negative start value marks that no point has been measured yet. On equal
            // distances the lower index wins.
            if (bestD < 0.0 || d < bestD) {
                bestD = d;
                best = i;
            }
        }
        *distance = bestD;
        return best;
    };
    CutSegment* s = &record->cutChain;
    for (const CutChainEnd& e : ends) {
        if (s == nullptr)
            break;
        double da = 0.0, db = 0.0;
        int a = nearest(e.x1, e.y1, &da);
        int b = nearest(e.x2, e.y2, &db);
        const int step = e.forward ? 1 : -1;
        if (da > kTolerance) {
            const int moved = ((a - step) % n + n) % n;
            if (moved != b)
                a = moved;
        }
        if (db > kTolerance) {
            const int moved = ((b + step) % n + n) % n;
            if (moved != a)
                b = moved;
        }
        // Direction is stored again through the complement, which also works for point 0:
        // backwards from there is -1.
        s->start = e.forward ? a : ~a;
        // The steps are counted in the running direction across the outline's start: with 10
        // points, forward from 8 to 2 gives 4 and backward from 1 to 8 gives 3.
        s->count = e.forward ? ((b - a) % n + n) % n : ((a - b) % n + n) % n;
        s = s->next;
    }
}

// Pairs a seam contour with the piece stored last in the same list and keeps one or both by the
// seam choice. It takes over `seam`, which ends up in the table, inside the other record, or
// freed. The number of pieces in the table does not change.
void StoreSeamContour(PieceRecord* seam, int seamChoice, bool intoRemovedList)
{
    MarkerState& m = Marker();
    PieceRecord** slot = nullptr;
    if (intoRemovedList ? m.RemovedPieces.count > 0 : m.Pieces.count > 0)
        slot = intoRemovedList ? &m.RemovedPieces.handles[static_cast<std::size_t>(m.RemovedPieces.count - 1)]
                               : &m.Pieces.handles[static_cast<std::size_t>(m.Pieces.count - 1)];
    // There is no piece to pair the contour with, so it is dropped.
    if (slot == nullptr || *slot == nullptr) {
        FreeReadRecord(seam);
        return;
    }
    PieceRecord* last = *slot;
    switch (seamChoice) {
    case SeamCuttingOnly:
        FreeReadRecord(last);
        *slot = seam;
        return;
    case SeamSewingOnly: FreeReadRecord(seam); return;
    case SeamInternalOnly:
    case SeamExternalOnly: {
        // Equal areas are settled differently by the two choices: with 100 and 100 the internal
        // choice keeps the seam contour and the external one keeps the stored piece.
        const bool seamStays =
            seamChoice == SeamInternalOnly ? seam->area <= last->area : seam->area > last->area;
        PieceRecord* gone = seamStays ? last : seam;
        *slot = seamStays ? seam : last;
        FreeReadRecord(gone);
        return;
    }
    default: break;
    }
    // Both contours are kept: the larger one stays the piece, and the smaller one becomes an
    // internal contour of it. On equal areas the seam contour counts as the larger.
    PieceRecord* larger = seam->area >= last->area ? seam : last;
    PieceRecord* smaller = larger == seam ? last : seam;
    FreeInternals(smaller);
    // The table entries are cleared while the net outline and the holes still exist, since both
    // are freed next.
    ForgetHoleTableEntries(smaller);
    FreeNetOutline(smaller, 1);
    FreeHoles(smaller);
    if (larger->internals == nullptr)
        larger->internals = new (std::nothrow) InternalBlock;
    // With no block to hold the contour, the smaller record is freed and the larger one is stored
    // alone.
    if (larger->internals == nullptr) {
        FreePieceRecord(smaller, 1);
    } else {
        InternalObject contour;
        contour.kind = InternalContour;
        // From here the internal object holds the smaller record, so it must not be freed
        // separately.
        contour.contour = smaller;
        contour.toolLayer = smaller->toolLayer;
        contour.modeCode = MakeInternalModeCode(0, 0, 6, 0, 0);
        if (smaller->pointCount > 0) {
            contour.x = contour.x2 = smaller->points[0].x;
            contour.y = contour.y2 = smaller->points[0].y;
        }
        larger->internals->push_back(contour);
        larger->internalCount = static_cast<int>(larger->internals->size());
    }
    *slot = larger;
    // The slot is the last one in the table, hence count - 1. A removed piece has no index among
    // the pieces and gets -1.
    larger->tableIndexHint = intoRemovedList ? -1 : m.Pieces.count - 1;
}

// Reads one piece record, finishes it and puts it in its place. Returns 0 when the read must fail,
// with the record freed, and 1 otherwise, also when no record came about or it was hung under
// another piece.
int ReadStylePieceRecord(std::FILE* file, int mode, int styleBase, int matchBase, int isSeamContour,
                         int seamChoice, int intoRemovedList)
{
    MarkerState& m = Marker();
    PieceReadContext c;
    c.mode = mode;
    c.styleBase = styleBase;
    c.matchBase = matchBase;
    c.pieceNumber = m.Pieces.count;
    // An alias for the record in the context, so that the tag reader, the steps below and `fail`
    // work on the same pointer.
    PieceRecord*& r = c.points.record;
    auto fail = [&] {
        FreeReadRecord(r);
        return 0;
    };
    std::vector<CutChainEnd> ends;
    // A damaged record can hold curves no fitting solves: the read fails, not the program.
    try {
        for (bool end = false; !end;) {
            if (AtMarkerEnd(file)) {
                NoteMarkerDamage(file, "the file ends inside a piece record");
                return fail();
            }
            const int tag = ReadMarkerByte(file);
            if (!ReadPieceTag(file, tag, c, end))
                return fail();
        }
        if (r == nullptr)
            return 1;
        CloseOpenCurveRun(c.points);
        // A full table cannot take the piece: the read fails rather than lose it.
        if (m.Pieces.count >= kMaxPieces - 1) {
            NoteMarkerLimit("more pieces than the " + std::to_string(kMaxPieces - 1) + " a marker holds");
            return fail();
        }
        // A record without a style index belongs to the style now being read, whose entry is the
        // one just past the counted styles.
        if (r->styleIndex < 0)
            r->styleIndex = m.Styles.count;
        if (c.internalsAnnounced)
            CompleteInternals(r, mode);
        // Must come before FinishArcs, which may turn the outline and change its point numbers.
        if (mode != 0)
            ends = SaveCutChainEnds(r);
        if (!FinishArcs(c))
            return fail();
        UpdatePieceGeometry(r);
    } catch (const AlgoException&) {
        NoteMarkerDamage(file, "a piece whose curves cannot be drawn");
        return fail();
    } catch (const std::exception&) {
        NoteMarkerDamage(file, "a piece that cannot be read");
        return fail();
    }
    int g = HangByHoleGroup(r, c.holeGroup, intoRemovedList != 0);
    // Composites and holes keep their outlines as read. A net outline already hung under its owner
    // still passes through here, because `r` goes on pointing at it.
    if (r != nullptr && !IsComposite(r) && r->holeSlot == 0) {
        if (mode != 0 || MarkerFile().MarkerFileVersion < 5.95)
            SimplifyPieceOutline(r, kTolerance, 1, nullptr, nullptr);
        if (c.holeGroup == 1 || r->netOutline == nullptr)
            SnapNotchesToOutline(r);
    }
    if (r == nullptr)
        return 1;
    // Comes after the simplification, the last step above that can change the points. In mode 0
    // nothing was saved, so the stored indices stay.
    RestoreCutChainEnds(ends, r);
    if (!IsComposite(r) && r->holeSlot == 0) {
        if (mode != 0)
            AlignToBaseLine(r);
        ClipBaseLines(r);
        const double version = MarkerFile().MarkerFileVersion;
        const bool multiLine =
            platform::GetProfileInt("velmora.ini", kMarkerSettingsSection, "MultiLineDescription", 1) != 0;
        // The label is fitted anew when it lies outside the piece, has practically no height, or
        // comes from a version below 4.545; with multi-line descriptions on, which is the default,
        // the limit rises to 7.015.
        if (LabelOutsideBox(r) || r->labelHeight < kTolerance || version < 4.545 ||
            (multiLine && version < 7.015))
            FitPieceLabel(r);
    }
    // Hung records have had their outline steps and need no place in a table.
    if (g != 0)
        return 1;
    if (isSeamContour) {
        StoreSeamContour(r, seamChoice, intoRemovedList != 0);
        return 1;
    }
    if (intoRemovedList) {
        // The removed list has its own limit, apart from the check on the piece table above.
        if (m.RemovedPieces.count >= kMaxPieces)
            return fail();
        m.RemovedPieces.handles[static_cast<std::size_t>(m.RemovedPieces.count++)] = r;
        return 1;
    }
    AppendPiece(r);
    NoteMarkerChanged(kMarkerPieceBarChanged);
    return 1;
}

}  // namespace laymor
