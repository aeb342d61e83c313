/*
 * Turns a piece's in-memory records into the tagged byte stream of a marker file: point lists, arc
 * sections, internals, cut chains, the net outline, components and placements. Values go out
 * through the marker stream's typed writers, mostly as a tag byte followed by its fields, and
 * nested records close with RecordTagEnd. Internals and their contours call each other, and the
 * shared PieceWriting() options decide how deep that goes, whether older-format fields appear and
 * how component pieces are numbered. Those options must therefore be set before a write starts.
 * The writing functions return no result.
 */
#include "laymor/markerfile/PieceDataWriter.h"

#include <cmath>
#include <cstdlib>

#include "laymor/marker/Internals.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/markerfile/MarkerStream.h"
#include "platform/StateReset.h"

namespace laymor {

namespace {

constexpr double kTolerance = 0.001;

void WriteXY(double x, double y, std::FILE* file)
{
    WriteMarkerDouble(x, file);
    WriteMarkerDouble(y, file);
}

void WriteArcSection(const ArcSection& section, std::FILE* file)
{
    WriteMarkerByte(ArcTagFrom, file);
    WriteMarkerInt(section.from, file);
    WriteMarkerByte(ArcTagTo, file);
    WriteMarkerInt(section.to, file);
    WriteMarkerByte(ArcTagRadius, file);
    WriteMarkerDouble(section.radius, file);
    // The older format also carries an explicit straight mark. A radius of 0.0005 is within
    // kTolerance and gives 1, while 2.5 or -2.5 gives 0, since only the magnitude counts.
    if (PieceWriting().olderFormat) {
        WriteMarkerByte(ArcTagStraight, file);
        WriteMarkerInt(std::fabs(section.radius) <= kTolerance ? 1 : 0, file);
    }
    WriteMarkerByte(RecordTagEnd, file);
}

// The arc sections a contour's point pass visits: of nonzero radius, within the outline.
bool IsWalkedArc(const ArcSection& s, int pointCount)
{
    return s.radius != 0.0 && s.from >= 0 && s.from < s.to && s.to <= pointCount;
}

// The points of a contour as written: an arc of nonzero radius by its first point and its
// radius (the reader resamples the arc from it), every other point plainly.
template <class Emit>
int WalkContourPoints(const PieceRecord& contour, Emit emit)
{
    const int n = contour.pointCount;
    const ArcBlock* arcs = HasEntries(contour.arcs) ? contour.arcs : nullptr;
    std::size_t next = 0;
    // Finds the next usable arc starting at or after point `at`. `next` only moves forward, so
    // sections have to be in rising order of `from`: one that starts before the current point is
    // passed over for good, and its points go out plainly. An arc further ahead is returned but
    // not consumed, so it is found again when the walk reaches it.
    auto nextArc = [&](int at) -> const ArcSection* {
        while (arcs != nullptr && next < arcs->size()) {
            const ArcSection& s = (*arcs)[next];
            if (IsWalkedArc(s, n) && s.from >= at)
                return &s;
            ++next;
        }
        return nullptr;
    };
    int written = 0;
    for (int i = 0; i < n;) {
        const ArcSection* arc = nextArc(i);
        const InterfacePoint& p = contour.points[static_cast<std::size_t>(i)];
        if (arc != nullptr && arc->from == i) {
            emit(p, arc->radius);
            ++written;
            ++next;
            // An arc may end at pointCount, one past the last index, so there is no further point
            // to emit. With 6 points and an arc from 4 to 6, the walk emits points 0 to 4 and
            // returns 5.
            if (arc->to >= n)
                break;
            // Jumps to the arc's end point, leaving out the points between. With 10 points and an
            // arc from 2 to 5, points 3 and 4 are dropped and 8 are emitted. The end point is then
            // visited normally, so it can also start the next arc.
            i = arc->to;
            continue;
        }
        emit(p, 0.0);
        ++written;
        ++i;
    }
    return written;
}

void WriteInternalContour(std::FILE* file, const PieceRecord& contour)
{
    // The count precedes the points in the stream, so a first walk with an empty emitter only
    // counts. It has to be the same walk as the one below: contour.pointCount would be too high
    // whenever an arc drops its inner points.
    const int n = WalkContourPoints(contour, [](const InterfacePoint&, double) {});
    WriteMarkerInt(n, file);
    WriteMarkerInt(contour.isOpen ? 0 : 1, file);
    WalkContourPoints(contour, [file](const InterfacePoint& p, double radius) {
        WriteXY(p.x, p.y, file);
        WriteMarkerInt(0, file);
        WriteMarkerDouble(radius, file);
    });
    // The chain's head is a member of the contour and so never null. Without this test an empty
    // head would still be written as one segment.
    if (!IsCutSegmentEmpty(contour.cutChain))
        WriteCutChain(&contour.cutChain, ElementTagLayerSection, file);
    // Internals inside a contour go one level deep. The shared flag is set while they are written,
    // so a contour among them writes its own points and cut chain but not its internals. It must
    // be cleared afterwards, or later contours would lose theirs.
    if (!PieceWriting().olderFormat && HasEntries(contour.internals) && !PieceWriting().writingContour) {
        PieceWriting().writingContour = true;
        WriteMarkerByte(ElementTagNotchList, file);
        for (InternalObject& inner : *contour.internals) {
            WriteMarkerByte(PieceTagElement, file);
            WriteInternalObject(file, inner);
            WriteMarkerByte(RecordTagEnd, file);
        }
        WriteMarkerByte(RecordTagEnd, file);
        PieceWriting().writingContour = false;
    }
}

}  // namespace

PieceWriteOptions& PieceWriting()
{
    static PieceWriteOptions options;
    return options;
}

void WriteTaggedInt(int tag, std::int32_t value, std::FILE* file)
{
    WriteMarkerByte(tag, file);
    WriteMarkerInt(value, file);
}

void WriteTaggedReal(int tag, double value, std::FILE* file)
{
    WriteMarkerByte(tag, file);
    WriteMarkerDouble(value, file);
}

void WriteTaggedString(int tag, const char* text, std::FILE* file)
{
    WriteMarkerByte(tag, file);
    WriteMarkerString(text, file);
}

// Writes one tagged start, count and tool record per node, and nothing for a null node. The guard
// stops after 1,000,000 nodes, so a chain linked back to itself cannot loop forever.
void WriteCutChain(const CutSegment* node, int tag, std::FILE* file)
{
    int guard = 0;
    for (const CutSegment* s = node; s != nullptr && guard < 1000000; s = s->next, ++guard) {
        WriteMarkerByte(tag, file);
        WriteMarkerInt(s->start, file);
        WriteMarkerInt(s->count, file);
        WriteMarkerInt(s->tool, file);
    }
}

// Each point is a small record of its own: the caller's tag, a tagged position and an end tag. All
// points are written, including those inside arcs, so the indexes in the arc sections still match.
void WritePointList(const PieceRecord* record, int tag, std::FILE* file)
{
    if (record == nullptr)
        return;
    for (int i = 0; i < record->pointCount; ++i) {
        const InterfacePoint& p = record->points[static_cast<std::size_t>(i)];
        WriteMarkerByte(tag, file);
        WriteMarkerByte(PointTagPosition, file);
        WriteXY(p.x, p.y, file);
        WriteMarkerByte(RecordTagEnd, file);
    }
}

void WriteArcSections(const PieceRecord* record, std::FILE* file)
{
    if (record == nullptr || !HasEntries(record->arcs))
        return;
    for (const ArcSection& section : *record->arcs) {
        WriteMarkerByte(MarkerPieceTagArc, file);
        WriteArcSection(section, file);
    }
}

void WritePieceInternals(const PieceRecord* record, std::FILE* file)
{
    if (record == nullptr || !HasEntries(record->internals))
        return;
    WriteMarkerByte(PieceTagElementCount, file);
    // The count comes from the record's own field while the loop follows the list, so the two must
    // agree.
    WriteMarkerInt(record->internalCount, file);
    for (InternalObject& object : *record->internals) {
        WriteMarkerByte(PieceTagElement, file);
        WriteInternalObject(file, object);
        WriteMarkerByte(RecordTagEnd, file);
    }
}

// Writes the fields of one internal without the closing end tag, which the callers add. The object
// is changed in place: a kind of -3 becomes 3 and stays so after the write.
void WriteInternalObject(std::FILE* file, InternalObject& object)
{
    // A hidden internal is written, and kept, visible.
    object.kind = std::abs(object.kind);
    const int kind = object.kind;
    WriteMarkerByte(ElementTagKind, file);
    WriteMarkerInt(kind, file);
    if (kind == InternalContour) {
        // A contour's data follows the kind directly, with no tag before it. A missing contour
        // still needs its two leading ints, here zero points and the closed mark, to keep the
        // layout.
        if (object.contour != nullptr) {
            WriteInternalContour(file, *object.contour);
        } else {
            WriteMarkerInt(0, file);
            WriteMarkerInt(1, file);
        }
    } else {
        WriteMarkerByte(ElementTagFirstPoint, file);
        WriteXY(object.x, object.y, file);
        WriteMarkerByte(ElementTagSecondPoint, file);
        WriteXY(object.x2, object.y2, file);
        if (kind == InternalDartPoint) {
            WriteMarkerByte(MarkerElementTagSecondDart, file);
            WriteXY(object.dartX, object.dartY, file);
            WriteMarkerDouble(object.size2, file);
        }
    }
    WriteMarkerByte(ElementTagAttributeCode, file);
    WriteMarkerLong(object.modeCode, file);
    // The measure depends on the kind. A button writes x2 itself as its length, while a notch
    // writes the distance between its two points: from (1, 2) to (4, 6) it is 5.
    if (kind == InternalButton) {
        WriteMarkerByte(NotchTagLength, file);
        WriteMarkerDouble(object.x2, file);
    } else if (IsNotchType(kind)) {
        WriteMarkerByte(NotchTagLength, file);
        WriteMarkerDouble(std::hypot(object.x2 - object.x, object.y2 - object.y), file);
        WriteMarkerByte(NotchTagWidth, file);
        WriteMarkerDouble(object.size, file);
    } else {
        WriteMarkerByte(ElementTagValue, file);
        WriteMarkerDouble(object.size, file);
    }
    if (kind == InternalText) {
        WriteMarkerByte(ElementTagText, file);
        WriteMarkerString(object.text != nullptr ? object.text->c_str() : "", file);
    } else if (kind != InternalContour) {
        WriteMarkerByte(MarkerElementTagValue, file);
        WriteMarkerInt(object.value, file);
    }
    WriteMarkerByte(ElementTagLayer, file);
    WriteMarkerInt(object.toolLayer, file);
}

// Writes nothing unless the piece has both a net outline and a buffer code other than DirNone.
// These tags go straight into the piece's record, so no end tag follows the group. Arc points are
// written in full here, beside the sections that refer to them.
void WriteNetOutline(const PieceRecord* record, std::FILE* file)
{
    if (record == nullptr || record->netOutline == nullptr || record->bufferCode == DirNone)
        return;
    const PieceRecord& net = *record->netOutline;
    WriteMarkerByte(NetTagPointCount, file);
    WriteMarkerInt(net.pointCount, file);
    for (int i = 0; i < net.pointCount; ++i) {
        WriteMarkerByte(NetTagPoint, file);
        WriteXY(net.points[static_cast<std::size_t>(i)].x, net.points[static_cast<std::size_t>(i)].y, file);
    }
    WriteMarkerByte(NetTagArcCount, file);
    WriteMarkerInt(HasEntries(net.arcs) ? net.arcCount : 0, file);
    if (HasEntries(net.arcs))
        for (const ArcSection& section : *net.arcs) {
            WriteMarkerByte(NetTagArc, file);
            WriteArcSection(section, file);
        }
}

// Writes the block even for a piece without components, so a non-null record always yields a count
// and an end tag.
void WriteComponents(const PieceRecord* record, std::FILE* file)
{
    if (record == nullptr)
        return;
    WriteMarkerByte(MarkerPieceTagComponents, file);
    WriteMarkerByte(ComponentsTagCount, file);
    WriteMarkerInt(record->componentCount, file);
    if (HasEntries(record->components))
        for (const ComponentEntry& component : *record->components) {
            WriteMarkerByte(ComponentsTagEntry, file);
            WriteMarkerByte(ComponentTagPiece, file);
            const auto* positions = PieceWriting().filePositions;
            int index = FindPieceIndex(component.piece);
            // When a position map is set it replaces the piece table's index entirely. A piece
            // absent from the map is written as -1, not with its table index.
            if (positions != nullptr) {
                const auto found = positions->find(component.piece);
                index = found != positions->end() ? found->second : -1;
            }
            WriteMarkerInt(index, file);
            WriteMarkerByte(ComponentTagPlacement, file);
            WritePlacement(component.transform, file);
            // WritePlacement has already closed its own block; this end tag closes the component
            // entry, and the one after the loop closes the whole components block.
            WriteMarkerByte(RecordTagEnd, file);
        }
    WriteMarkerByte(RecordTagEnd, file);
}

void WritePlacement(const PlacementTransform& transform, std::FILE* file)
{
    WriteMarkerByte(PlacementTagMove, file);
    WriteXY(transform.dx, transform.dy, file);
    WriteMarkerByte(PlacementTagAngle, file);
    WriteMarkerDouble(transform.angle, file);
    WriteMarkerByte(PlacementTagFlipped, file);
    WriteMarkerInt(transform.flipped, file);
    WriteMarkerByte(RecordTagEnd, file);
}

VELMORA_STATE_STRUCT(Drawing, PieceWriting);

}  // namespace laymor
