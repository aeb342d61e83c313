// What the joining stages share: primitive copies, the loops of search chains and the
// growth of a seed into a joined polyline.
#include <algorithm>
#include <cmath>
#include <new>

#include "import/pipeline/ImportContour.h"
#include "import/pipeline/Joining.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "import/pipeline/ImportEntry.h"

// The value is looked up again on each call and not kept here, so a loop that needs it is better
// served by one read beforehand.
int ReadImportSwitch(const char* key, int def)
{
    return platform::GetProfileInt(platform::SettingsFilePath(ImportSettingsFile), "Import", key, def);
}

// Copies field by field and calls itself for the segments, so the copy shares no segment with p
// and either can be changed or freed alone. The used mark and contourIndex come along as they
// stand; a caller that wants a free copy has to clear them. owner is not copied, because no
// contour has taken the copy.
std::unique_ptr<ImportPrimitive> ClonePrimitive(ImportContext& ctx, const ImportPrimitive& p)
{
    try {
        auto q = joining::NewJoiningRecord(ctx);
        if (!q)
            return nullptr;
        q->text = p.text;
        q->contourIndex = p.contourIndex;
        q->kind = p.kind;
        q->attribute = p.attribute;
        q->layer = p.layer;
        q->pen = p.pen;
        q->kindMark = p.kindMark;
        q->code = p.code;
        q->savedKind = p.savedKind;
        q->x1 = p.x1;
        q->y1 = p.y1;
        q->x2 = p.x2;
        q->y2 = p.y2;
        q->arcValue = p.arcValue;
        q->cx = p.cx;
        q->cy = p.cy;
        q->startAngle = p.startAngle;
        q->endAngle = p.endAngle;
        std::copy(std::begin(p.reader), std::end(p.reader), q->reader);
        q->used = p.used;
        q->splitPolyline = p.splitPolyline;
        q->partlyTaken = p.partlyTaken;
        std::copy(std::begin(p.joinMarks), std::end(p.joinMarks), q->joinMarks);
        q->crossingMark = p.crossingMark;
        q->startFlags = p.startFlags;
        q->endFlags = p.endFlags;
        q->segmentCount = p.segmentCount;
        q->lastPointIndex = p.lastPointIndex;
        // One segment that cannot be copied makes the whole result null. q then goes out of scope
        // and frees the segments copied so far, so no half-filled copy gets out.
        for (const auto& seg : p.segments) {
            auto s = ClonePrimitive(ctx, *seg);
            if (!s)
                return nullptr;
            q->segments.push_back(std::move(s));
        }
        return q;
    } catch (const std::bad_alloc&) {
        FailImport(ctx, "out of memory while joining primitives");
        return nullptr;
    }
}

namespace joining {

// Has to agree with what ForEachLoopPoint emits for the primitive: one point for a plain element,
// one per segment for a joined polyline. The far end is not counted, since the next primitive's
// attach point supplies it.
int PointCount(const ImportPrimitive& p) { return p.kind == PrimJoined ? p.segmentCount : 1; }

namespace {

// Every point of the loop of the seed and the first n links, in order: f(x, y, primitive
// the point belongs to, segment or null, whether it is a link's attach point).
template <class F>
void ForEachLoopPoint(const SearchChain& chain, int n, const ImportPrimitive& seed, F&& f)
{
    // The seed is walked from start to end. Its end is not emitted here, because the first link
    // attaches there and brings that point.
    f(seed.x1, seed.y1, &seed, nullptr, false);
    if (seed.kind == PrimJoined)
        for (size_t s = 1; s < seed.segments.size(); ++s)
            f(seed.segments[s]->x1, seed.segments[s]->y1, &seed, seed.segments[s].get(), false);
    for (int k = 0; k < n; ++k) {
        const ChainLink& link = chain[k];
        f(link.x, link.y, link.prim, nullptr, true);
        const ImportPrimitive& p = *link.prim;
        if (p.kind != PrimJoined)
            continue;
        const auto& segs = p.segments;
        if (link.atStart) {
            for (size_t s = 1; s < segs.size(); ++s)
                f(segs[s]->x1, segs[s]->y1, &p, segs[s].get(), false);
        } else {
            // Met at its end, the polyline is walked backwards. The attach point already stands
            // for the end of the last segment, so with 3 segments this emits the ends of segments
            // 1 and 0; the start of segment 0 is left to the next link or to the closing edge.
            for (size_t s = segs.size() - 1; s-- > 0;)
                f(segs[s]->x2, segs[s]->y2, &p, segs[s].get(), false);
        }
    }
}

}  // namespace

// Sums (x - px) * (y + py) over the edges, which gives twice the area with a sign for the
// direction. The square (0,0), (1,0), (1,1), (0,1) gives 0 + 0 - 2 + 0 = -2: area 1,
// counter-clockwise with y upwards. Arcs count as their chords.
double ChainSignedArea(const SearchChain& chain, int n, const ImportPrimitive& seed)
{
    double sum = 0, px = 0, py = 0;
    bool first = true;
    ForEachLoopPoint(chain, n, seed,
                     [&](double x, double y, const ImportPrimitive*, const ImportPrimitive*, bool) {
                         if (!first)
                             sum += (x - px) * (y + py);
                         first = false;
                         px = x;
                         py = y;
                     });
    // The closing edge from the last point back to the seed's start, which the walk itself does
    // not emit.
    return sum + (seed.x1 - px) * (seed.y1 + py);
}

int IsTinyLoop(const ImportContext& ctx, const SearchChain& chain, int n, double x, double y,
               const ImportPrimitive& seed)
{
    // An open chain is not a tiny loop, however small it is; the ends must be nearer than the
    // tolerance before the area is looked at.
    if (n <= 0 || ManhattanDistance(x, y, seed.x1, seed.y1) >= ctx.tolerance)
        return 0;
    // Both sides are doubled areas, hence the factor 2. The sign is dropped because the chain may
    // run either way round.
    return std::fabs(ChainSignedArea(chain, n, seed)) < 2 * ctx.minElemArea;
}

// Lays the loop's points out in walking order and records the seed and the links in taken, in that
// same order. The contour points at these primitives and does not copy them, so they have to
// outlive its use of them.
ImportContour* MakeLoopContour(ImportContext& ctx, const SearchChain& chain, int n, ImportPrimitive& seed,
                               bool markUsed)
{
    ImportContour* c = NewImportContour(ctx);
    if (!c)
        return nullptr;
    int count = PointCount(seed);
    for (int k = 0; k < n; ++k)
        count += PointCount(*chain[k].prim);
    // The callback compares each index with this count, so the contour gets at most
    // MaxContourPoints points.
    count = std::min(count, MaxContourPoints);
    c->points.reserve(count);
    seed.owner = c;
    if (markUsed) {
        seed.contourIndex = 1;
        seed.used = 1;
    }
    c->taken.push_back(&seed);
    ForEachLoopPoint(
        chain, n, seed,
        [&](double x, double y, const ImportPrimitive* p, const ImportPrimitive* seg, bool attach) {
            const int index = static_cast<int>(c->points.size());
            if (index >= count)
                return;
            ImportPrimitive* owner = const_cast<ImportPrimitive*>(p);
            if (attach) {
                owner->owner = c;
                c->taken.push_back(owner);
                if (markUsed) {
                    // One more than the index of the primitive's first point, as with the seed's
                    // 1. After a seed of 3 segments at indices 0 to 2, the first link attaches at
                    // index 3 and gets 4.
                    owner->contourIndex = index + 1;
                    owner->used = 1;
                }
            } else if (seg && markUsed) {
                ImportPrimitive* s = const_cast<ImportPrimitive*>(seg);
                s->used = 1;
                s->contourIndex = index;
            }
            ImportContourPoint q;
            q.x = x;
            q.y = y;
            q.flags = seed.startFlags;
            q.startMark = index == 0;
            c->points.push_back(q);
        });
    FinishJoinedContour(ctx, *c, seed);
    return c;
}

// The points must be complete before this call, since pointCount is taken from them and the
// extents are updated here.
void FinishJoinedContour(ImportContext& ctx, ImportContour& c, const ImportPrimitive& from)
{
    c.pointCount = static_cast<int>(c.points.size());
    c.layer = from.layer;
    c.pen = from.pen;
    c.kindMark = from.kindMark;
    c.entityCode = from.code;
    c.isOutline = c.innerCount = c.sizeIndex = 0;
    c.quantity = 1;
    c.UpdateExtents(ctx);
    c.used = 0;
}

std::unique_ptr<ImportPrimitive> NewJoiningRecord(ImportContext& ctx)
{
    try {
        // A refused allocation is thrown as bad_alloc, so it takes the same path as a real
        // shortage: the failure is noted and null returned.
        if (!ImportAllocationAllowed())
            throw std::bad_alloc();
        return std::make_unique<ImportPrimitive>();
    } catch (const std::bad_alloc&) {
        FailImport(ctx, "out of memory while joining primitives");
        return nullptr;
    }
}

// The piece comes without end points, segments or segmentCount; the caller fills these in for its
// part of the cut polyline.
std::unique_ptr<ImportPrimitive> NewPolylinePiece(ImportContext& ctx, const ImportPrimitive& cut)
{
    std::unique_ptr<ImportPrimitive> q = NewJoiningRecord(ctx);
    if (!q)
        return nullptr;
    q->kind = cut.kind;
    q->contourIndex = cut.contourIndex;
    q->attribute = cut.attribute;
    q->layer = cut.layer;
    q->pen = cut.pen;
    q->kindMark = cut.kindMark;
    q->code = cut.code;
    q->savedKind = cut.savedKind;
    q->lastPointIndex = cut.lastPointIndex;
    q->startFlags = cut.startFlags;
    q->endFlags = cut.endFlags;
    q->reader[0] = cut.reader[0];
    q->splitPolyline = cut.splitPolyline;
    q->partlyTaken = cut.partlyTaken;
    q->joinMarks[0] = cut.joinMarks[0];
    q->joinMarks[1] = cut.joinMarks[1];
    q->arcValue = cut.arcValue;
    q->cx = cut.cx;
    q->cy = cut.cy;
    return q;
}

// Turns (0,0)-(1,0), (1,0)-(2,0) into (2,0)-(1,0), (1,0)-(0,0), so neighbouring segments still
// meet. The ends stored in p itself are not touched.
void ReverseSegments(ImportPrimitive& p)
{
    std::reverse(p.segments.begin(), p.segments.end());
    for (const auto& s : p.segments) {
        std::swap(s->x1, s->x2);
        std::swap(s->y1, s->y2);
    }
}

// The copy is made before the seed's kind changes, so the segment keeps the kind of the original
// element. The seed keeps its own end points, which are also those of its one segment.
bool MakeSingleIntoPolyline(ImportContext& ctx, ImportPrimitive& seed)
{
    auto copy = ClonePrimitive(ctx, seed);
    if (!copy)
        return false;
    copy->segments.clear();
    try {
        seed.segments.push_back(std::move(copy));
    } catch (const std::bad_alloc&) {
        FailImport(ctx, "out of memory while joining primitives");
        return false;
    }
    seed.segmentCount = 1;
    seed.kind = PrimJoined;
    return true;
}

bool MergeIntoSeed(ImportContext& ctx, ImportPrimitive& seed, ImportPrimitive& candidate, bool atSeedStart,
                   bool candidateAtStart)
{
    // If a later step fails, the seed may stay a polyline of one segment, which covers the same
    // stretch as before.
    if (seed.kind != PrimJoined && !MakeSingleIntoPolyline(ctx, seed))
        return false;
    // At the seed's start the candidate must end where the seed starts; at its end it must
    // start where the seed ends.
    const bool reverse = atSeedStart ? candidateAtStart : !candidateAtStart;
    std::vector<std::unique_ptr<ImportPrimitive>> moved;
    if (candidate.kind == PrimJoined) {
        if (reverse)
            ReverseSegments(candidate);
        moved = std::move(candidate.segments);
        candidate.segments.clear();
        candidate.segmentCount = 0;
        // With its segments gone the candidate must not stay a joined polyline, or other code
        // would look for segments in it.
        candidate.kind = PrimLine;
    } else {
        auto copy = ClonePrimitive(ctx, candidate);
        if (!copy)
            return false;
        copy->segments.clear();
        // Example: a seed (0,0)-(1,0) grown at its end by a candidate (2,0)-(1,0), met by the
        // candidate's end. The copy becomes (1,0)-(2,0), is appended, and the seed then ends at
        // (2,0).
        if (reverse) {
            std::swap(copy->x1, copy->x2);
            std::swap(copy->y1, copy->y2);
        }
        moved.push_back(std::move(copy));
    }
    const int added = static_cast<int>(moved.size());
    try {
        if (atSeedStart) {
            seed.segments.insert(seed.segments.begin(), std::make_move_iterator(moved.begin()),
                                 std::make_move_iterator(moved.end()));
        } else {
            seed.segments.insert(seed.segments.end(), std::make_move_iterator(moved.begin()),
                                 std::make_move_iterator(moved.end()));
        }
    } catch (const std::bad_alloc&) {
        FailImport(ctx, "out of memory while joining primitives");
        return false;
    }
    seed.segmentCount += added;
    // Only the end that grew is renewed, and it is read from the outermost segment, which already
    // has its final direction.
    if (atSeedStart) {
        seed.x1 = seed.segments.front()->x1;
        seed.y1 = seed.segments.front()->y1;
    } else {
        seed.x2 = seed.segments.back()->x2;
        seed.y2 = seed.segments.back()->y2;
    }
    // The candidate's geometry now lives in the seed; the mark keeps the left-over record from
    // being joined a second time.
    candidate.used = 1;
    return true;
}

}  // namespace joining
