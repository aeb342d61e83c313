/*
 * Keeps an unbuffered twin of a piece's outline and rewrites outline records when they are copied
 * or mirrored. GetNetOutline makes the twin once, stores it in the piece and hands out that same
 * record afterwards, while CopyOutlineGeometry refills an existing record from another. Each
 * record holds its own arc block, and arc counts are taken from the block actually made.
 * ReverseArcSections renumbers arcs for a reversed reading, whereas MirrorPieceRecord keeps the
 * point numbers and turns over everything that depends on winding.
 */
#include "laymor/placement/NetOutline.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "laymor/marker/Internals.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"

namespace laymor {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The new block belongs to the caller. Null means no arcs or no memory, and both callers then set
// the arc count to 0.
ArcBlock* CopyArcs(const PieceRecord* source)
{
    if (source->arcCount <= 0 || !HasEntries(source->arcs))
        return nullptr;
    return new (std::nothrow) ArcBlock(*source->arcs);
}

}  // namespace

PieceRecord* GetNetOutline(PieceRecord* piece)
{
    if (piece == nullptr || piece->holeSlot != 0 || piece->componentCount != 0 || piece->isBlock)
        return nullptr;
    PieceRecord* net = piece->netOutline;
    // The copy is made on the first request only. Later calls refresh the geometry of the stored
    // record but do not take over changes made to the piece's points since.
    if (net == nullptr) {
        net = NewPieceRecord(piece->pointCount < 1 ? 0 : std::min(piece->pointCount, kMaxOutlinePoints));
        if (net == nullptr)
            return nullptr;
        CopyPieceRecord(net, piece);
        // Clears what must not carry over from the piece: a net outline has neither components nor
        // a net outline of its own, and negative marks mean no partial buffer range.
        net->components = nullptr;
        net->componentCount = 0;
        net->netOutline = nullptr;
        net->bufferSize = 0.0;
        net->bufferCode = 100;
        net->markPointA = net->markPointB = -1;
        // A block of its own is needed because CopyOutlineGeometry deletes the block a record
        // holds; a shared one would be freed under the other record.
        net->arcs = CopyArcs(piece);
        net->arcCount = net->arcs != nullptr ? static_cast<int>(net->arcs->size()) : 0;
        DuplicatePieceHoles(net, 0);
        piece->netOutline = net;
    }
    UpdatePieceGeometry(net);
    return net;
}

void CopyOutlineGeometry(PieceRecord* destination, const PieceRecord* source)
{
    if (destination == nullptr || source == nullptr)
        return;
    // The count is held to the points really stored. The destination vector only grows, so
    // pointCount, not its size, tells how many points are valid.
    const int n = std::max(0, std::min(source->pointCount, static_cast<int>(source->points.size())));
    if (destination->points.size() < static_cast<std::size_t>(n))
        destination->points.resize(static_cast<std::size_t>(n));
    std::copy(source->points.begin(), source->points.begin() + n, destination->points.begin());
    destination->pointCount = n;
    destination->clockwise = source->clockwise;
    destination->area = source->area;
    destination->perimeter = source->perimeter;
    destination->minXIndex = source->minXIndex;
    destination->minYIndex = source->minYIndex;
    destination->maxXIndex = source->maxXIndex;
    destination->maxYIndex = source->maxYIndex;
    destination->offOutlineNotchCount = source->offOutlineNotchCount;
    destination->bufferSize = 0.0;
    destination->bufferCode = 100;
    destination->directionAngle = source->directionAngle;
    destination->mirrored = source->mirrored;
    // The old arcs go before the source's are read, so source and destination must be different
    // records.
    delete destination->arcs;
    destination->arcs = CopyArcs(source);
    destination->arcCount = destination->arcs != nullptr ? static_cast<int>(destination->arcs->size()) : 0;
    FreeHoles(destination);
    int count = 0;
    destination->holes = DuplicateHoleList(source->holes, source->holeCount, &count, 0);
    destination->holeCount = count;
    if (destination->holes == nullptr || !HasEntries(source->holes))
        return;
    // The recursion clears the buffer of every paired hole and descends into its own holes; a null
    // entry on either side is skipped by the check at the top.
    const std::size_t both = std::min(destination->holes->size(), source->holes->size());
    for (std::size_t i = 0; i < both; ++i)
        CopyOutlineGeometry((*destination->holes)[i], (*source->holes)[i]);
}

void ReverseArcSections(PieceRecord* record, const PlacementTransform* transform)
{
    if (transform == nullptr || !transform->flipped || record->arcCount <= 0 || !HasEntries(record->arcs) ||
        record->isOpen)
        return;
    ArcBlock& arcs = *record->arcs;
    // Point i becomes n - i, so the ends of a section swap roles. With n = 10, sections 2..5 and
    // 6..9 turn into 5..8 and 1..4, and reversing the list keeps them ascending.
    std::reverse(arcs.begin(), arcs.end());
    const int n = record->pointCount;
    for (ArcSection& a : arcs) {
        const int from = a.from;
        a.from = n - a.to;
        a.to = n - from;
    }
}

void MirrorPieceRecord(PieceRecord* record, double a, double b, int axis)
{
    if (record == nullptr)
        return;
    // Both reflections are their own inverse, and the same a and b go down to holes and contours
    // so that these stay in place relative to the outline.
    const bool inX = axis == 0;
    auto reflect = [&](double& x, double& y) {
        if (inX)
            x = a - x;
        else
            y = b - y;
    };
    for (int i = 0; i < record->pointCount; ++i) {
        InterfacePoint& p = record->points[static_cast<std::size_t>(i)];
        reflect(p.x, p.y);
    }
    if (inX) {
        // The smallest coordinate becomes the largest under the reflection, so the two indices
        // trade places without a new search.
        std::swap(record->minXIndex, record->maxXIndex);
        record->labelX = a - record->labelX;
        record->labelAngle += kPi;
        // Half a turn is added or taken off so that an angle from 0 up to 2 pi stays in that
        // range.
        record->directionAngle += record->directionAngle >= kPi ? -kPi : kPi;
    } else {
        std::swap(record->minYIndex, record->maxYIndex);
        record->labelY = b - record->labelY;
    }
    // The points keep their order while their winding turns over, so the flag must flip, and the
    // signed arc radii below with it.
    record->clockwise = record->clockwise ? 0 : 1;
    SwapOrientationBits(record);
    record->mirrored = record->mirrored ? 0 : 1;
    if (HasEntries(record->arcs))
        for (ArcSection& arc : *record->arcs)
            arc.radius = -arc.radius;
    if (HasEntries(record->holes))
        for (PieceRecord* hole : *record->holes)
            MirrorPieceRecord(hole, a, b, axis);
    if (!HasEntries(record->internals))
        return;
    for (InternalObject& o : *record->internals) {
        // A negative kind is handled like its positive counterpart.
        const int kind = std::abs(o.kind);
        reflect(o.x, o.y);
        // In the excluded kinds x2 and y2 are not mirrored as a second point; for arcs and texts
        // they hold angles, which are treated below.
        if (kind != InternalButton && kind != InternalText && kind != InternalCircle && kind != InternalArc &&
            kind != InternalContour)
            reflect(o.x2, o.y2);
        if (kind == InternalDartPoint)
            reflect(o.dartX, o.dartY);
        if (kind == InternalContour)
            MirrorPieceRecord(o.contour, a, b, axis);
        if (kind == InternalArc) {
            // Mirroring reverses the sweep, so start and end are exchanged as well as reflected.
            // In x, an arc from 0 to pi/2 becomes one from pi/2 to pi.
            const double start = o.x2, end = o.y2;
            o.x2 = inX ? kPi - end : -end;
            o.y2 = inX ? kPi - start : -start;
        } else if (kind == InternalText) {
            // The new angle must be set first, as the shift of the anchor by one size runs square
            // to it. In x, angle 0 becomes pi and the anchor moves by -size in y.
            o.x2 = inX ? kPi - o.x2 : -o.x2;
            o.y2 += kPi;
            o.x += -std::sin(o.x2) * o.size;
            o.y += std::cos(o.x2) * o.size;
        } else if (HasStripeAdjust(kind)) {
            o.modeCode = MirroredStripeAdjustCode(o.modeCode, inX ? 1 : 2);
        }
    }
}

}  // namespace laymor
