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
    WriteTaggedInt(PieceTagIndex, r->pieceNumber, file);
    WriteTaggedInt(PieceTagPointCount, r->pointCount, file);
    WriteTaggedString(PieceTagName, r->name, file);
    WriteTaggedString(PieceTagCode, r->code, file);
    WriteTaggedInt(PieceTagSizeIndex, r->sizeIndex, file);
    WriteTaggedInt(MarkerPieceTagStyleIndex, styleIndex, file);
    WriteTaggedInt(PieceTagQuantity, r->quantityPerGarment, file);
    WriteTaggedInt(PieceTagRotation, r->rotationAllowance, file);
    WriteTaggedInt(MarkerPieceTagQuantity, r->quantity, file);
    WriteTaggedInt(MarkerPieceTagExtraAllowed, r->extraAllowed, file);
    WriteTaggedInt(MarkerPieceTagLocked, r->locked, file);
    WriteTaggedInt(MarkerPieceTagIsBlock, r->isBlock, file);
    WriteTaggedInt(PieceTagFoldFlags, r->foldAllowance, file);
    WriteTaggedReal(PieceTagTilt, r->maxTilt, file);
    WriteTaggedInt(PieceTagOrientation, r->flags, file);
    WriteTaggedReal(MarkerPieceTagDirectionAngle, r->directionAngle, file);
    WriteTaggedInt(MarkerPieceTagMirrored, r->mirrored, file);
    WriteMarkerByte(PieceTagMeasured, file);
    WriteMarkerDouble(r->labelHeight, file);
    WriteMarkerDouble(r->labelX, file);
    WriteMarkerDouble(r->labelY, file);
    WriteMarkerDouble(r->labelAngle, file);
    WriteTaggedString(PieceTagMaterial, r->material, file);
    WriteTaggedString(PieceTagQuality, r->quality, file);
    WriteTaggedInt(MarkerPieceTagNestClass, r->nestClass, file);
    WriteTaggedInt(PieceTagFlipMode, r->flipAllowance, file);
    WriteTaggedInt(PieceTagLayer, r->toolLayer, file);
    WriteMarkerByte(MarkerPieceTagStripeMatch, file);
    WriteMarkerInt(r->stripeMatchMode, file);
    WriteMarkerDouble(r->stripeOffsetX, file);
    WriteMarkerDouble(r->stripeOffsetY, file);
    WriteMarkerDouble(r->stripeNode, file);
    // After the stripe match, which clears them.
    WriteTaggedReal(MarkerPieceTagStripeRefX, r->stripeRefX, file);
    WriteTaggedReal(MarkerPieceTagStripeRefY, r->stripeRefY, file);
    WriteMarkerByte(PieceTagPlacementGroup, file);
    WriteMarkerInt(r->matchGroup, file);
    WriteMarkerDouble(r->matchOffsetX, file);
    WriteMarkerDouble(r->matchOffsetY, file);
    WriteTaggedReal(PieceTagBufferWidth, r->bufferSize, file);
    if (r->description != nullptr && !r->description->empty())
        WriteTaggedString(PieceTagAnnotation, r->description->c_str(), file);
    if (holeGroup <= 1 && HoleRecords(r) > 0)
        WriteTaggedInt(MarkerPieceTagHoles, HoleRecords(r), file);
    if (holeSlot != 0)
        WriteTaggedInt(MarkerPieceTagHoleSlot, holeSlot, file);
    if (holeGroup != 0)
        WriteTaggedInt(MarkerPieceTagHoleGroup, holeGroup, file);
    WritePointList(r, PieceTagPoint, file);
    WriteArcSections(r, file);
    if (holeGroup == 1) {
        // A net outline shares its piece's internals and cut path, written with the piece.
        WriteMarkerByte(RecordTagEnd, file);
        return;
    }
    WritePieceInternals(r, file);
    // A buffer code before the net outline is the piece's own (which buffer it carries),
    // the one after it the net outline's.
    if (r->netOutline != nullptr && r->bufferCode != DirNone)
        WriteTaggedInt(NetTagBufferCode, r->bufferCode, file);
    WriteNetOutline(r, file);
    if (r->netOutline != nullptr && r->bufferCode != DirNone) {
        WriteTaggedInt(NetTagBufferCode, r->netOutline->bufferCode, file);
        WriteMarkerByte(NetTagMarkPoints, file);
        WriteMarkerInt(r->netOutline->markPointA, file);
        WriteMarkerInt(r->netOutline->markPointB, file);
    }
    if (IsComposite(r))
        WriteComponents(r, file);
    if (HasCutChain(r->cutChain))
        WriteCutChain(&r->cutChain, PieceTagLayerSection, file);
    WriteMarkerByte(RecordTagEnd, file);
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
