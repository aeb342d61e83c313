// One piece record of a style stream: its tags, components, arc sections and net outline.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/markerfile/MarkerStream.h"
#include "laymor/markerfile/StylePieceRecord.h"
#include "laymor/markerfile/StyleReader.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr int kMaxComponents = 6000;
constexpr int kMaxAnnouncedInternals = 20000;
// The program keeps a placement's angle within one turn, and another program's file may
// carry a few turns more; an angle beyond this is a damaged number (taken round it would
// turn the piece at random, out of the marker's width).
constexpr double kMaxPlacementAngle = 1000.0;

void ReadField(std::FILE* file, char* field, int n) { ReadMarkerString(file, field, n); }

}  // namespace

void FreeInternalData(InternalObject& object)
{
    delete object.text;
    object.text = nullptr;
    FreePieceRecord(object.contour, 1);
}

int ReadPlacementBlock(std::FILE* file, PlacementTransform& t)
{
    t = PlacementTransform{};
    bool reference = false;
    double a = 0.0, b = 0.0;
    for (bool end = false; !end;) {
        if (AtMarkerEnd(file))
            return 0;
        switch (ReadMarkerByte(file)) {
        case RecordTagEnd: end = true; break;
        case PlacementTagReference:
            a = ReadMarkerReal(file, -1);
            b = ReadMarkerReal(file, -1);
            reference = true;
            break;
        case PlacementTagFlipped: t.flipped = ReadMarkerInt(file); break;
        case PlacementTagAngle: {
            const double angle = ReadMarkerReal(file, -1);
            if (std::fabs(angle) > kMaxPlacementAngle) {
                char text[128];
                std::snprintf(text, sizeof text, "a piece turned by %.6g radians, beyond the limit of %.0f",
                              angle, kMaxPlacementAngle);
                NoteMarkerDamage(file, text, MarkerStream().doubleReals ? 8 : 4);
            }
            t.angle = tfNormAngle(angle);
            break;
        }
        case PlacementTagMove:
            t.dx = ReadMarkerReal(file, -1);
            t.dy = ReadMarkerReal(file, -1);
            break;
        default:
            if (!UnknownMarkerTagGoesOn(end))
                return 0;
            break;
        }
    }
    if (reference) {
        t.dx -= a * std::cos(t.angle) - b * std::sin(t.angle);
        t.dy -= a * std::sin(t.angle) + b * std::cos(t.angle);
    }
    return 1;
}

int ReadArcSection(std::FILE* file, ArcSection& section)
{
    for (bool end = false; !end;) {
        if (AtMarkerEnd(file))
            return 0;
        switch (ReadMarkerByte(file)) {
        case RecordTagEnd: end = true; break;
        case ArcTagFrom: section.from = ReadMarkerInt(file); break;
        case ArcTagTo: section.to = ReadMarkerInt(file); break;
        case ArcTagRadius: section.radius = ReadMarkerReal(file, -1); break;
        case ArcTagStraight:
            if (ReadMarkerInt(file) != 0)
                section.radius = 0.0;
            break;
        default:
            if (!UnknownMarkerTagGoesOn(end))
                return 0;
            break;
        }
    }
    return 1;
}

int ReadComponents(std::FILE* file, PieceRecord* record)
{
    int count = -1;
    int given = 0;
    auto* block = new (std::nothrow) ComponentBlock;
    if (block == nullptr)
        return 0;
    auto fail = [&] {
        delete block;
        return 0;
    };
    for (bool end = false; !end;) {
        if (AtMarkerEnd(file))
            return fail();
        switch (ReadMarkerByte(file)) {
        case RecordTagEnd: end = true; break;
        case ComponentsTagCount: {
            const std::int32_t n = ReadMarkerInt(file);
            if (given > 0 || n < 0 || n > kMaxComponents)
                return fail();
            count = n;
            block->assign(static_cast<std::size_t>(n), ComponentEntry{});
            break;
        }
        case ComponentsTagEntry: {
            if (count < 0)
                return fail();
            ComponentEntry entry;
            std::int32_t index = 0;
            for (bool done = false; !done;) {
                if (AtMarkerEnd(file))
                    return fail();
                switch (ReadMarkerByte(file)) {
                case RecordTagEnd: done = true; break;
                case ComponentTagPiece: index = ReadMarkerInt(file); break;
                case ComponentTagPlacement:
                    if (!ReadPlacementBlock(file, entry.transform))
                        return fail();
                    break;
                default:
                    if (!UnknownMarkerTagGoesOn(done))
                        return fail();
                    break;
                }
            }
            entry.piece = PieceAt(index);
            entry.fileIndex = index;
            if (given < count)
                (*block)[static_cast<std::size_t>(given)] = entry;
            ++given;
            break;
        }
        default:
            if (!UnknownMarkerTagGoesOn(end))
                return fail();
            break;
        }
    }
    delete record->components;
    record->components = nullptr;
    record->componentCount = 0;
    if (count > 0) {
        record->components = block;
        record->componentCount = count;
    } else {
        delete block;
    }
    return 1;
}

int ReadNetOutlineRecord(std::FILE* file, int tag, PieceRecord* record, int& netArcRoom)
{
    PieceRecord* net = record->netOutline;
    switch (tag) {
    case NetTagPointCount: {
        const std::int32_t n = ReadMarkerInt(file);
        if (n < 0 || n >= kMaxOutlinePoints)
            return 0;
        if (record->holeSlot != 0 || IsComposite(record) || record->isBlock || net != nullptr)
            return 1;
        net = new (std::nothrow) PieceRecord;
        if (net == nullptr)
            return 0;
        static_cast<PieceHeader&>(*net) = static_cast<const PieceHeader&>(*record);
        net->netOutline = nullptr;
        net->holes = nullptr;
        net->holeCount = 0;
        net->arcs = nullptr;
        net->arcCount = 0;
        net->cutChain = CutSegment{};
        net->points.assign(static_cast<std::size_t>(n), InterfacePoint{});
        net->pointCount = n;
        net->tableIndexHint = 0;  // counts the net outline points read
        record->netOutline = net;
        return 1;
    }
    case NetTagPoint: {
        const double x = ReadMarkerReal(file, -1), y = ReadMarkerReal(file, -1);
        if (net == nullptr)
            return 1;
        const int i = net->tableIndexHint;
        if (i >= net->pointCount)
            return 1;
        if (i == 0) {
            for (InterfacePoint& p : net->points)
                p = {x, y};
        } else {
            net->points[static_cast<std::size_t>(i)] = {x, y};
        }
        net->tableIndexHint = i + 1;
        return 1;
    }
    case NetTagBufferCode: {
        const std::int32_t code = ReadMarkerInt(file);
        (net != nullptr ? net : record)->bufferCode = code;
        return 1;
    }
    case NetTagMarkPoints: {
        const std::int32_t a = ReadMarkerInt(file), b = ReadMarkerInt(file);
        if (net != nullptr) {
            net->markPointA = a;
            net->markPointB = b;
        }
        return 1;
    }
    case NetTagArcCount: {
        const std::int32_t n = ReadMarkerInt(file);
        if (net == nullptr)
            return 1;
        delete net->arcs;
        net->arcs = nullptr;
        net->arcCount = 0;
        netArcRoom = n >= 1 && n <= kMaxOutlinePoints ? n : 0;
        if (netArcRoom > 0)
            net->arcs = new (std::nothrow) ArcBlock;
        return 1;
    }
    case NetTagArc: {
        ArcSection section;
        if (!ReadArcSection(file, section))
            return 0;
        if (net != nullptr && net->arcs != nullptr && net->arcCount < netArcRoom &&
            section.from != section.to) {
            net->arcs->push_back(section);
            net->arcCount = static_cast<int>(net->arcs->size());
        }
        return 1;
    }
    default: return 0;
    }
}

int ReadPieceTag(std::FILE* file, int tag, PieceReadContext& c, bool& end)
{
    PieceRecord*& r = c.points.record;
    const int mode = c.mode;
    // Tags that store into the record need it.
    auto need = [&] { return r != nullptr; };
    switch (tag) {
    case RecordTagEnd: end = true; return 1;
    case PieceTagIndex: c.pieceNumber = ReadMarkerInt(file); return 1;
    case PieceTagElementCount: {
        const std::int32_t n = ReadMarkerInt(file);
        if (r != nullptr && n >= 0 && n <= kMaxAnnouncedInternals) {
            c.internalsAnnounced = true;
            c.internalRoom += n;
        }
        return 1;
    }
    case MarkerPieceTagHoleGroup: c.holeGroup = ReadMarkerInt(file); return 1;
    case PieceTagVersion: MarkerFile().MarkerFileVersion = ReadMarkerReal(file, -1); return 1;
    case PieceTagIgnoredInt:
    case MarkerPieceTagIgnoredInt22:
    case MarkerPieceTagIgnoredInt34:
    case PieceTagIgnoredInt3:
    case PieceTagLinkIntC:
    case PieceTagLinkIntA:
    case PieceTagLinkIntB: ReadMarkerInt(file); return 1;
    case PieceTagGrainLine:
        for (int i = 0; i < 4; ++i)
            ReadMarkerReal(file, -1);
        return 1;
    case PieceTagOldFold:
    case PieceTagTemplate:
    case MarkerPieceTagNothing44:
    case MarkerPieceTagNothing46:
    case PieceTagStreamOnlyFlag:
    case PieceTagSeamSideNegative:
    case PieceTagOnBoard:
    case PieceTagDialogFlag: return 1;
    case PieceTagLineArray:
    case PieceTagModelValues:
    case PieceTagTransform:
    case PieceTagSimParams:
    case PieceTagSegments: return SkipMarkerBytes(file) >= 0 ? 1 : 0;
    case PieceTagMovie: SkipMarkerString(file); return 1;
    case PieceTagMeasureBase:
    case PieceTagLinkReal: ReadMarkerReal(file, -1); return 1;
    case PieceTagObjectId: ReadMarkerLong(file); return 1;
    case PieceTagOldFlipPermission:
        ReadMarkerInt(file);
        ReadMarkerReal(file, -1);
        ReadMarkerReal(file, -1);
        return 1;
    case PieceTagInlineLines: return SkipObjectStreamRecord(file) ? 1 : 0;
    case PieceTagPointCount: {
        const std::int32_t n = ReadMarkerInt(file);
        if (n < 0 || n >= kMaxOutlinePoints || r != nullptr)
            return 0;
        r = NewPieceRecord(n > 0 ? n : 1);
        if (r == nullptr)
            return 0;
        InitPieceRecord(r, n);
        r->pieceNumber = c.pieceNumber;
        r->quantity = -9999;
        c.points.arcs.clear();
        c.points.arcs.reserve(static_cast<std::size_t>(n > 0 ? n : 1));
        return 1;
    }
    default: break;
    }
    if (!need()) {
        // The inline object streams and unknown tags are judged below; everything else needs the record.
        if (tag < PieceTagInlineTransform || tag > PieceTagInlineModelValues)
            return 0;
    }
    switch (tag) {
    case PieceTagName: ReadField(file, r->name, 32); return 1;
    case PieceTagSizeIndex: r->sizeIndex = ReadMarkerInt(file); return 1;
    case PieceTagQuantity: r->quantityPerGarment = ReadMarkerInt(file); return 1;
    case PieceTagRotation: {
        const std::int32_t v = ReadMarkerInt(file);
        r->rotationAllowance = v == 0 ? 1 : v;
        return 1;
    }
    case MarkerPieceTagStripeRefX:
    case MarkerPieceTagStripeRefY: {
        const double v = ReadMarkerReal(file, -1);
        if (MarkerFile().MarkerFileVersion >= 8.385)
            (tag == MarkerPieceTagStripeRefX ? r->stripeRefX : r->stripeRefY) = v;
        return 1;
    }
    case MarkerPieceTagPointCount: {
        const std::int32_t n = ReadMarkerInt(file);
        if (n >= 1 && n != r->pointCount) {
            if (n >= kMaxOutlinePoints || !MarkerHasBytes(file, n))
                return 0;
            r->points.resize(static_cast<std::size_t>(n));
            r->pointCount = n;
        }
        return 1;
    }
    case PieceTagPoint:
    case MarkerPieceTagOutlineRecord: return ReadPointRecord(file, c.points);
    case PieceTagElement: {
        InternalObject object;
        if (!ReadInternalObject(r, object, mode, file))
            return 0;
        if (object.kind > 0 && c.internalsAnnounced && c.internalsStored < c.internalRoom) {
            if (r->internals == nullptr)
                r->internals = new (std::nothrow) InternalBlock;
            if (r->internals != nullptr) {
                r->internals->push_back(object);
                r->internalCount = static_cast<int>(r->internals->size());
                ++c.internalsStored;
                return 1;
            }
        }
        FreeInternalData(object);
        return 1;
    }
    case MarkerPieceTagComponents: return ReadComponents(file, r);
    case PieceTagBufferWidth: r->bufferSize = ReadMarkerReal(file, -1); return 1;
    case MarkerPieceTagArc: {
        ArcSection section;
        if (!ReadArcSection(file, section))
            return 0;
        if (c.points.arcs.size() < static_cast<std::size_t>(kMaxOutlinePoints))
            c.points.arcs.push_back(section);
        c.points.explicitArcs = true;
        return 1;
    }
    case MarkerPieceTagLocked: r->locked = ReadMarkerInt(file); return 1;
    case MarkerPieceTagStyleIndex: {
        // An index past the int's end names no style, as any other past the table does.
        const std::int64_t index = std::int64_t{c.styleBase} + ReadMarkerInt(file);
        r->styleIndex =
            static_cast<int>(std::min<std::int64_t>(index, std::numeric_limits<std::int32_t>::max()));
        return 1;
    }
    case NetTagPoint:
    case NetTagBufferCode:
    case NetTagMarkPoints:
    case NetTagPointCount:
    case NetTagArcCount:
    case NetTagArc: return ReadNetOutlineRecord(file, tag, r, c.netArcRoom);
    case MarkerPieceTagQuantity: r->quantity = ReadMarkerInt(file); return 1;
    case MarkerPieceTagExtraAllowed: r->extraAllowed = ReadMarkerInt(file); return 1;
    case PieceTagAnnotation: {
        char text[256] = {};
        ReadMarkerString(file, text, 256);
        TextBlock* old = r->description;
        r->description = text[0] != '\0' ? new (std::nothrow) TextBlock(text) : nullptr;
        // A net outline made before this record shares the description.
        if (r->netOutline != nullptr && r->netOutline->description == old)
            r->netOutline->description = r->description;
        delete old;
        return 1;
    }
    case PieceTagCode: ReadField(file, r->code, 32); return 1;
    case MarkerPieceTagIsBlock:
    case MarkerPieceTagOldIsBlock: r->isBlock = ReadMarkerInt(file); return 1;
    case MarkerPieceTagOwnStyle: return ReadOwnStyle(file, c);
    case PieceTagFoldFlags: r->foldAllowance = ReadMarkerInt(file); return 1;
    case PieceTagTilt: r->maxTilt = std::fabs(ReadMarkerReal(file, -1)); return 1;
    case MarkerPieceTagHoles: {
        const std::int32_t v = ReadMarkerInt(file);
        if (v < 0) {
            r->holeSlot = v;
            r->holeCount = 0;
        } else {
            // Every hole is a record of its own further on.
            if (v >= kMaxPieces || !MarkerHasBytes(file, v))
                return 0;
            r->holeCount = v;
        }
        return 1;
    }
    case PieceTagOldMaterial: {
        const std::int32_t v = ReadMarkerInt(file);
        SetField(r->material, std::to_string(v));
        return 1;
    }
    case PieceTagOrientation: {
        const std::int32_t v = ReadMarkerInt(file);
        r->flags = (v & 3) == 3 ? 4 : v;
        return 1;
    }
    case MarkerPieceTagDirectionAngle: r->directionAngle = ReadMarkerReal(file, -1); return 1;
    case MarkerPieceTagMirrored: r->mirrored = ReadMarkerInt(file); return 1;
    case PieceTagMeasured:
        r->labelHeight = ReadMarkerReal(file, -1);
        r->labelX = ReadMarkerReal(file, -1);
        r->labelY = ReadMarkerReal(file, -1);
        r->labelAngle = ReadMarkerReal(file, -1);
        return 1;
    case PieceTagMaterial: ReadField(file, r->material, 32); return 1;
    case PieceTagQuality: ReadField(file, r->quality, 32); return 1;
    case MarkerPieceTagHoleSlot: r->holeSlot = ReadMarkerInt(file); return 1;
    case MarkerPieceTagNestClass: r->nestClass = ReadMarkerInt(file); return 1;
    case PieceTagFlipMode: r->flipAllowance = ReadMarkerInt(file); return 1;
    case PieceTagLayer: r->toolLayer = ReadMarkerInt(file); return 1;
    case MarkerPieceTagStripeMatch:
        r->stripeMatchMode = ReadMarkerInt(file);
        r->stripeOffsetX = ReadMarkerReal(file, -1);
        r->stripeOffsetY = ReadMarkerReal(file, -1);
        r->stripeNode = ReadMarkerReal(file, -1);
        r->stripeRefX = 0.0;
        r->stripeRefY = 0.0;
        return 1;
    case PieceTagPlacementGroup: {
        std::int32_t group = ReadMarkerInt(file);
        r->matchGroup = group > 0 ? group + c.matchBase : group;
        r->matchOffsetX = ReadMarkerReal(file, -1);
        r->matchOffsetY = ReadMarkerReal(file, -1);
        if (mode != 0)
            r->matchOffsetX = r->matchOffsetY = 0.0;
        return 1;
    }
    case PieceTagLayerSection: ReadCutSegment(file, r->cutChain, c.lastCut, c.firstCut); return 1;
    default: break;
    }
    // The object stream's own records (a transform, simulation parameters, vectors) have
    // no length to step over; this reader does not take them.
    if (!UnknownMarkerTagGoesOn(end))
        return 0;
    return 1;
}

int ReadOwnStyle(std::FILE* file, PieceReadContext& c)
{
    PieceRecord* r = c.points.record;
    char path[260] = {};
    ReadMarkerString(file, path, 260);
    StyleTable& styles = Marker().Styles;
    if (styles.count >= kMaxStyles - 1)
        return 0;
    r->pieceNumber = c.pieceNumber;
    r->sizeIndex = -1;
    r->styleIndex = styles.count;
    StyleEntry& entry = styles.styles[static_cast<std::size_t>(styles.count)];
    entry = StyleEntry{};
    SetField(entry.path, path[0] != '\0' ? std::string(path) : std::string("*"));
    ++styles.count;
    return 1;
}

}  // namespace laymor
