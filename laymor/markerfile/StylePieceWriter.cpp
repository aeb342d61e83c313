// A piece record written whole as style data, in the order the style reader reads it
// back into the same record: the record's fields first (a net outline copies them when
// it is made), then outline, arcs, internals, net outline, components and cut path.
#include <cstring>

#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/markerfile/MarkerStream.h"
#include "laymor/markerfile/PieceDataWriter.h"

namespace laymor {

namespace {

void PutInt(int tag, std::int32_t value, std::FILE* file)
{
    WriteMarkerByte(tag, file);
    WriteMarkerInt(value, file);
}

void PutReal(int tag, double value, std::FILE* file)
{
    WriteMarkerByte(tag, file);
    WriteMarkerDouble(value, file);
}

void PutText(int tag, const char* text, std::FILE* file)
{
    WriteMarkerByte(tag, file);
    WriteMarkerString(text, file);
}

bool HasCutChain(const CutSegment& head)
{
    return head.next != nullptr || head.start != 0 || head.count != 0 || head.tool != 0;
}

// hole group: 0 a piece (its holes enter hole table entry 1), 3 a hole of it.
void WriteRecord(const PieceRecord* r, int tag, int styleIndex, int holeGroup, int holeSlot, std::FILE* file)
{
    WriteMarkerByte(tag, file);
    PutInt(1, r->pieceNumber, file);
    PutInt(8, r->pointCount, file);
    PutText(2, r->name, file);
    PutText(26, r->code, file);
    PutInt(3, r->sizeIndex, file);
    PutInt(19, styleIndex, file);
    PutInt(4, r->quantityPerGarment, file);
    PutInt(5, r->rotationAllowance, file);
    PutInt(23, r->quantity, file);
    PutInt(24, r->extraAllowed, file);
    PutInt(18, r->locked, file);
    PutInt(28, r->isBlock, file);
    PutInt(33, r->foldAllowance, file);
    PutReal(51, r->maxTilt, file);
    PutInt(62, r->flags, file);
    PutReal(63, r->directionAngle, file);
    PutInt(64, r->mirrored, file);
    WriteMarkerByte(65, file);
    WriteMarkerDouble(r->labelHeight, file);
    WriteMarkerDouble(r->labelX, file);
    WriteMarkerDouble(r->labelY, file);
    WriteMarkerDouble(r->labelAngle, file);
    PutText(66, r->material, file);
    PutText(68, r->quality, file);
    PutInt(80, r->nestClass, file);
    PutInt(81, r->flipAllowance, file);
    PutInt(82, r->toolLayer, file);
    WriteMarkerByte(90, file);
    WriteMarkerInt(r->stripeMatchMode, file);
    WriteMarkerDouble(r->stripeOffsetX, file);
    WriteMarkerDouble(r->stripeOffsetY, file);
    WriteMarkerDouble(r->stripeNode, file);
    // After 90, which clears them.
    PutReal(6, r->stripeRefX, file);
    PutReal(7, r->stripeRefY, file);
    WriteMarkerByte(91, file);
    WriteMarkerInt(r->matchGroup, file);
    WriteMarkerDouble(r->matchOffsetX, file);
    WriteMarkerDouble(r->matchOffsetY, file);
    PutReal(15, r->bufferSize, file);
    if (r->description != nullptr && !r->description->empty())
        PutText(25, r->description->c_str(), file);
    if (holeGroup == 0 && HasEntries(r->holes))
        PutInt(60, static_cast<std::int32_t>(r->holes->size()), file);
    if (holeSlot != 0) {
        PutInt(69, holeSlot, file);
        PutInt(70, holeGroup, file);
    }
    WritePointList(r, 10, file);
    WriteArcSections(r, file);
    WritePieceInternals(r, file);
    WriteNetOutline(r, file);
    if (r->netOutline != nullptr && r->bufferCode != DirNone) {
        PutInt(30, r->netOutline->bufferCode, file);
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

}  // namespace

void WriteStylePieceRecord(const PieceRecord* record, int tag, int styleIndex, std::FILE* file)
{
    if (record == nullptr)
        return;
    WriteRecord(record, tag, styleIndex, 0, 0, file);
    if (!HasEntries(record->holes))
        return;
    int slot = 0;
    for (const PieceRecord* hole : *record->holes) {
        ++slot;
        if (hole != nullptr)
            WriteRecord(hole, tag, styleIndex, 3, slot, file);
    }
}

}  // namespace laymor
