/*
 * Gives a piece a buffer by moving its outline outwards or inwards, along the whole outline or a
 * part of it. BufferPiece normally starts again from the net outline, so widths replace one
 * another and do not add up, and then uses either the compaction library or the program's own
 * offset. The own method's result is cleaned up and checked by its area; a bad one is retried or
 * gives way to the net outline, and one without room to a snapshot. Records are grown for the work
 * and shrunk again before returning, in nested calls too.
 */
#include "laymor/placement/PieceBuffers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "compact/polygon/PolygonExports.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/placement/NetOutline.h"
#include "laymor/placement/OutlineGeometry.h"
#include "laymor/placement/OutlineOffset.h"
#include "laymor/placement/OutlineSimplify.h"
#include "laymor/placement/SideBuffers.h"
#include "misc/Point.h"
#include "platform/StateReset.h"

namespace laymor {

namespace {

constexpr double kTolerance = 0.001;

bool IsOneSide(int kind) { return kind >= 201 && kind <= 204; }

double SmallerExtent(const PieceRecord* r)
{
    double x0, y0, x1, y1;
    GetPieceBounds(r, &x0, &y0, &x1, &y1);
    return std::min(x1 - x0, y1 - y0);
}

void Shrink(PieceRecord* r)
{
    if (r != nullptr)
        ShrinkPieceRecord(r);
}

// The outline as it stands, to put back when a buffer finds no room for its points.
struct OutlineSnapshot {
    PieceRecord* copy = nullptr;
    std::int32_t code = 100, start = -1, end = -1;
    double size = 0.0;

    explicit OutlineSnapshot(const PieceRecord* r)
        : copy(DuplicatePieceRecord(r, 1, 0, 1, 0, 0)), code(r->bufferCode), start(r->markPointA),
          end(r->markPointB), size(r->bufferSize)
    {}
    // A copied snapshot would free the same duplicate twice.
    OutlineSnapshot(const OutlineSnapshot&) = delete;
    OutlineSnapshot& operator=(const OutlineSnapshot&) = delete;
    // The copy owns what the duplicate made for it (description, cut chain, arcs, holes).
    ~OutlineSnapshot()
    {
        if (copy != nullptr)
            FreePieceRecord(copy, 0);
    }
    void Restore(PieceRecord* r) const
    {
        if (copy == nullptr)
            return;
        CopyOutlineGeometry(r, copy);
        // Set after the geometry is copied back, so the values saved on entry have the last word.
        r->bufferCode = code;
        r->bufferSize = size;
        r->markPointA = start;
        r->markPointB = end;
        UpdatePieceGeometry(r);
    }
};

// The compaction library's offset of the whole outline; false when it failed.
bool LibraryBuffer(PieceRecord* r, double w, double tolerance)
{
    const int n = r->pointCount;
    if (n < 3)
        return false;
    std::vector<InterfacePoint> work(kMaxOutlinePoints);
    std::copy(r->points.begin(), r->points.begin() + n, work.begin());
    if (!tfPolClockwise(n, work.data()))
        std::reverse(work.begin(), work.begin() + n);
    InterfacePoint* polygon = work.data();
    std::int32_t count = n;
    if (!PolygonBuffer(&polygon, &count, kMaxOutlinePoints, tolerance, w, 1.0) || count < 3 ||
        count >= kMaxOutlinePoints)
        return false;
    r->points.resize(kMaxOutlinePoints);
    r->pointCount = count;
    const bool clockwise = r->clockwise != 0;
    // The library gets a clockwise copy, and its result is turned back to the record's own
    // direction with point 0 kept first: four points are read as 0, 3, 2, 1.
    for (int j = 0; j < count; ++j)
        r->points[static_cast<std::size_t>(j)] = clockwise ? polygon[j] : polygon[(count - j) % count];
    // The new points do not follow the old numbering, so the arc sections that refer to it are
    // dropped.
    delete r->arcs;
    r->arcs = nullptr;
    r->arcCount = 0;
    return true;
}

}  // namespace

PieceBufferState& PieceBuffers()
{
    static PieceBufferState state;
    return state;
}

VELMORA_STATE_STRUCT(Document, PieceBuffers);

// A flagged vertex takes the place of the one before it, so the count and the indices stay valid
// and a run of flagged vertices ends on one spot. The walk starts after minXIndex and never moves
// that vertex: with 6 points and minXIndex 4 it visits 5, 0, 1, 2, 3.
int FlattenBufferVertices(PieceRecord* r, double w)
{
    const int n = r->pointCount;
    if (n < 4)
        return 0;
    int replaced = 0;
    for (int j = 1; j < n; ++j) {
        const int v = (j + r->minXIndex) % n;
        if (ClassifyOutlineVertex(r, v, w) != 0) {
            r->points[static_cast<std::size_t>(v)] = r->points[static_cast<std::size_t>((v + n - 1) % n)];
            ++replaced;
        }
    }
    if (replaced > 0)
        UpdatePieceGeometry(r);
    return replaced;
}

int BufferPiece(PieceRecord* r, double w, int c, int r1, int r2, int f)
{
    // A width of 0.001 or less counts as kind 200 whatever c says, and kind 200 restarts from the
    // net outline; this is how a buffer is taken off.
    const int kind = std::fabs(w) > kTolerance ? std::abs(c) : 200;
    const bool restart = f != 0 || PieceBuffers().BufferFromNetOutline != 0 || kind == 200;
    // No buffer is wider than a marker can be long: the outline would reach past what a
    // marker file can hold.
    if (r == nullptr || !(std::fabs(w) <= kMaxMarkerExtent))
        return 0;
    GrowPieceRecord(r);
    // The library takes only whole-outline buffers without a point range, and inwards only by less
    // than a third of the smaller extent: a 30 by 12 piece goes this way down to just above -4.
    const bool library =
        kind == 200 && std::fabs(w) > kTolerance && w > -SmallerExtent(r) / 3.0 && f == 0 && r1 == r2;
    // A block on this path is buffered from where it stands, without a net outline, and its buffer
    // size and code are not recorded.
    const bool blockOnly = r->isBlock && library;
    PieceRecord* net = nullptr;
    if (restart && !blockOnly) {
        net = GetNetOutline(r);
        if (net == nullptr) {
            Shrink(r);
            return 0;
        }
        GrowPieceRecord(net);
    }
    const double flattening = Marker().FlatteningTolerance;
    const double t = w > flattening ? flattening : kTolerance;

    if (library) {
        r->markPointA = r1;
        r->markPointB = r2;
        if (net != nullptr) {
            SimplifyPieceOutline(net, kTolerance, 1, nullptr, nullptr);
            CopyOutlineGeometry(r, net);
        }
        SimplifyPieceOutline(r, t, 0, nullptr, nullptr);
        const bool done = LibraryBuffer(r, w, flattening);
        if (done) {
            if (net != nullptr) {
                r->bufferSize = w;
                r->bufferCode = c;
                // The holes give way to the buffer as on the own method's path.
                BufferPieceHoles(r, net, w);
            }
            SimplifyPieceOutline(r, t, 1, nullptr, nullptr);
        }
        Shrink(net);
        Shrink(r);
        Marker().MarkerModified = 1;
        if (done)
            return 1;
        // The retry passes f = 1, which rules the library out, so it cannot come back to this
        // point.
        return !blockOnly && c >= 0 ? BufferPiece(r, w, 200, -1, -1, 1) : 0;
    }

    const OutlineSnapshot before(r);
    r->markPointA = r1;
    r->markPointB = r2;
    if (restart && net != nullptr) {
        SimplifyPieceOutline(net, kTolerance, 1, nullptr, nullptr);
        CopyOutlineGeometry(r, net);
    }
    int start = -1;
    if (!restart)
        RemoveOutlineLoops(r, -1, kTolerance, 1);
    if (f && w > -kTolerance)
        FlattenBufferVertices(r, w);
    const double areaBefore = net != nullptr ? net->area : r->area;
    int result = 0;
    bool noRoom = false;
    if (kind == 200 && net != nullptr) {
        result = OffsetOutlineAround(r, net, w, &start);
        noRoom = result == 0;
    } else if (IsOneSide(kind)) {
        noRoom = r->pointCount + 2 > kMaxOutlinePoints;
        result = noRoom ? 0 : BufferOneSide(r, w, kind);
    } else if (kind == 300) {
        noRoom = r->pointCount > kMaxOutlinePoints - 2;
        result = noRoom ? 0 : BufferEdge(r, w);
    }
    if (noRoom) {
        // The buffer's points do not fit the outline: refused, the piece as it was.
        before.Restore(r);
        Shrink(net);
        Shrink(r);
        return 0;
    }
    if (result) {
        r->bufferSize = w;
        r->bufferCode = f || std::fabs(w) > kTolerance ? c : 100;
        // The flag is meant for this clean-up alone and is cleared before the nested calls below,
        // which would otherwise inherit it.
        OutlineSimplify().ShrinkArcSections = std::fabs(w) > kTolerance && kind == 200 ? 1 : 0;
        const int n = std::max(r->pointCount, 1);
        if (c < 0 || IsOneSide(kind))
            SimplifyPieceOutline(r, t, 1, nullptr, nullptr);
        else if (std::fabs(w) > kTolerance)
            RemoveOutlineLoops(r, start, t, 1);
        else if (kind == 200 && (r->markPointB + n - r->markPointA) % n > 0)
            RemoveOutlineLoops(r, start, t, 1);
        OutlineSimplify().ShrinkArcSections = 0;
        // An outward buffer must not lose area and an inward one must lose some; a result that
        // breaks this, or has fewer than 3 points, is rejected.
        if (std::fabs(w) > kTolerance && net != nullptr &&
            (r->pointCount < 3 || (w < 0.0) != (r->area < areaBefore))) {
            // The buffer went the wrong way: retried once, else the net outline back.
            const int savedStart = r->markPointA, savedEnd = r->markPointB;
            // The retry runs with f = 1, so a second failure lands in the first branch and cannot
            // loop. That branch uses width 0, for which the area test is skipped.
            if (f || w < 0.0) {
                BufferPiece(r, 0.0, 200, savedStart, savedEnd, 0);
                result = 0;
            } else {
                result = BufferPiece(r, w, kind, savedStart, savedEnd, 1);
            }
            GrowPieceRecord(r);
        }
    } else if (f) {
        // With f set, a kind that produced nothing still puts the piece back on its net outline.
        BufferPiece(r, 0.0, 200, -1, -1, 0);
        GrowPieceRecord(r);
    }
    UpdatePieceGeometry(r);
    OutlineSimplify().ShrinkArcSections = 0;
    Shrink(r->netOutline);
    r->offOutlineNotchCount = CountProtrudingNotches(r);
    Shrink(r);
    Marker().MarkerModified = 1;
    return result;
}

}  // namespace laymor
