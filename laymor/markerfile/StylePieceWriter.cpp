// A piece record written whole as style data, in the order the style reader reads it
// back into the same record: the record's fields first (a net outline copies them when
// it is made), then outline, arcs, internals, net outline, components and cut path.
#include <algorithm>
#include <cstring>

#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/markerfile/MarkerStream.h"
#include "laymor/markerfile/PieceDataWriter.h"

namespace laymor {

namespace {

// The holes a record has: its hole table may hold empty places (a file announced more
// holes than it brought), which are not written.
std::int32_t HoleRecords(const PieceRecord* r)
{
    if (!HasEntries(r->holes))
        return 0;
    return static_cast<std::int32_t>(std::count_if(r->holes->begin(), r->holes->end(),
                                                   [](const PieceRecord* hole) { return hole != nullptr; }));
}

bool HasCutChain(const CutSegment& head)
{
    return head.next != nullptr || head.start != 0 || head.count != 0 || head.tool != 0;
}

// hole group: 0 a piece (its holes enter hole table entry 1), 3 a hole of it; 1 the net
// outline of the piece written last (its holes enter entry 0), 2 a hole of that.
void WriteRecord(const PieceRecord* r, int tag, int styleIndex, int holeGroup, int holeSlot, std::FILE* file)
{
    WriteMarkerByte(tag, file);
    WriteTaggedInt(1, r->pieceNumber, file);
    WriteTaggedInt(8, r->pointCount, file);
    WriteTaggedString(2, r->name, file);
    WriteTaggedString(26, r->code, file);
    WriteTaggedInt(3, r->sizeIndex, file);
    WriteTaggedInt(19, styleIndex, file);
    WriteTaggedInt(4, r->quantityPerGarment, file);
    WriteTaggedInt(5, r->rotationAllowance, file);
    WriteTaggedInt(23, r->quantity, file);
    WriteTaggedInt(24, r->extraAllowed, file);
    WriteTaggedInt(18, r->locked, file);
    WriteTaggedInt(28, r->isBlock, file);
    WriteTaggedInt(33, r->foldAllowance, file);
    WriteTaggedReal(51, r->maxTilt, file);
    WriteTaggedInt(62, r->flags, file);
    WriteTaggedReal(63, r->directionAngle, file);
    WriteTaggedInt(64, r->mirrored, file);
    WriteMarkerByte(65, file);
    WriteMarkerDouble(r->labelHeight, file);
    WriteMarkerDouble(r->labelX, file);
    WriteMarkerDouble(r->labelY, file);
    WriteMarkerDouble(r->labelAngle, file);
    WriteTaggedString(66, r->material, file);
    WriteTaggedString(68, r->quality, file);
    WriteTaggedInt(80, r->nestClass, file);
    WriteTaggedInt(81, r->flipAllowance, file);
    WriteTaggedInt(82, r->toolLayer, file);
    WriteMarkerByte(90, file);
    WriteMarkerInt(r->stripeMatchMode, file);
    WriteMarkerDouble(r->stripeOffsetX, file);
    WriteMarkerDouble(r->stripeOffsetY, file);
    WriteMarkerDouble(r->stripeNode, file);
    // After 90, which clears them.
    WriteTaggedReal(6, r->stripeRefX, file);
    WriteTaggedReal(7, r->stripeRefY, file);
    WriteMarkerByte(91, file);
    WriteMarkerInt(r->matchGroup, file);
    WriteMarkerDouble(r->matchOffsetX, file);
    WriteMarkerDouble(r->matchOffsetY, file);
    WriteTaggedReal(15, r->bufferSize, file);
    if (r->description != nullptr && !r->description->empty())
        WriteTaggedString(25, r->description->c_str(), file);
    if (holeGroup <= 1 && HoleRecords(r) > 0)
        WriteTaggedInt(60, HoleRecords(r), file);
    if (holeSlot != 0)
        WriteTaggedInt(69, holeSlot, file);
    if (holeGroup != 0)
        WriteTaggedInt(70, holeGroup, file);
    WritePointList(r, 10, file);
    WriteArcSections(r, file);
    if (holeGroup == 1) {
        // A net outline shares its piece's internals and cut path, written with the piece.
        WriteMarkerByte(0, file);
        return;
    }
    WritePieceInternals(r, file);
    WriteNetOutline(r, file);
    if (r->netOutline != nullptr && r->bufferCode != DirNone) {
        WriteTaggedInt(30, r->netOutline->bufferCode, file);
        WriteMarkerByte(32, file);
        WriteMarkerInt(r->netOutline->markPointA, file);
        WriteMarkerInt(r->netOutline->markPointB, file);
    }
    if (IsComposite(r))
        WriteComponents(r, file);
    if (HasCutChain(r->cutChain))
        WriteCutChain(&r->cutChain, 99, file);
    WriteMarkerByte(0, file);
}

void WriteHoleRecords(const PieceRecord* r, int tag, int styleIndex, int holeGroup, std::FILE* file)
{
    if (!HasEntries(r->holes))
        return;
    int slot = 0;
    for (const PieceRecord* hole : *r->holes)
        if (hole != nullptr)
            WriteRecord(hole, tag, styleIndex, holeGroup, ++slot, file);
}

}  // namespace

void WriteStylePieceRecord(const PieceRecord* record, int tag, int styleIndex, std::FILE* file)
{
    if (record == nullptr)
        return;
    WriteRecord(record, tag, styleIndex, 0, 0, file);
    WriteHoleRecords(record, tag, styleIndex, 3, file);
    // The net outline goes within the piece; its holes, which are not the buffered piece's,
    // need the net outline as a record of its own after the piece's holes.
    const PieceRecord* net = record->netOutline;
    if (net != nullptr && record->bufferCode != DirNone && HoleRecords(net) > 0) {
        WriteRecord(net, tag, styleIndex, 1, 0, file);
        WriteHoleRecords(net, tag, styleIndex, 2, file);
    }
}

}  // namespace laymor
