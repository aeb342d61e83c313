// One piece record of a style stream: its tags, components, arc sections and net outline.
#include <cmath>
#include <cstdlib>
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
        case 0: end = true; break;
        case 1:
            a = ReadMarkerReal(file, -1);
            b = ReadMarkerReal(file, -1);
            reference = true;
            break;
        case 2: t.flipped = ReadMarkerInt(file); break;
        case 3: t.angle = tfNormAngle(ReadMarkerReal(file, -1)); break;
        case 4:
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
        case 0: end = true; break;
        case 1: section.from = ReadMarkerInt(file); break;
        case 2: section.to = ReadMarkerInt(file); break;
        case 3: section.radius = ReadMarkerReal(file, -1); break;
        case 4:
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
        case 0: end = true; break;
        case 1: {
            const std::int32_t n = ReadMarkerInt(file);
            if (given > 0 || n < 0 || n > kMaxComponents)
                return fail();
            count = n;
            block->assign(static_cast<std::size_t>(n), ComponentEntry{});
            break;
        }
        case 2: {
            if (count < 0)
                return fail();
            ComponentEntry entry;
            std::int32_t index = 0;
            for (bool done = false; !done;) {
                if (AtMarkerEnd(file))
                    return fail();
                switch (ReadMarkerByte(file)) {
                case 0: done = true; break;
                case 1: index = ReadMarkerInt(file); break;
                case 2:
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
    case 40: {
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
    case 21: {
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
    case 30: {
        const std::int32_t code = ReadMarkerInt(file);
        if (net != nullptr)
            net->bufferCode = code;
        return 1;
    }
    case 32: {
        const std::int32_t a = ReadMarkerInt(file), b = ReadMarkerInt(file);
        if (net != nullptr) {
            net->markPointA = a;
            net->markPointB = b;
        }
        return 1;
    }
    case 45: {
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
    case 50: {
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
    case 0: end = true; return 1;
    case 1: c.pieceNumber = ReadMarkerInt(file); return 1;
    case 12: {
        const std::int32_t n = ReadMarkerInt(file);
        if (r != nullptr && n >= 0 && n <= kMaxAnnouncedInternals) {
            c.internalsAnnounced = true;
            c.internalRoom += n;
        }
        return 1;
    }
    case 70: c.holeGroup = ReadMarkerInt(file); return 1;
    case 111: MarkerFile().MarkerFileVersion = ReadMarkerReal(file, -1); return 1;
    case 17:
    case 22:
    case 34:
    case 49:
    case 93:
    case 94:
    case 95: ReadMarkerInt(file); return 1;
    case 20:
        for (int i = 0; i < 4; ++i)
            ReadMarkerReal(file, -1);
        return 1;
    case 31:
    case 35:
    case 44:
    case 46:
    case 96:
    case 97:
    case 98:
    case 105: return 1;
    case 54:
    case 117:
    case 118:
    case 119:
    case 127: return SkipMarkerBytes(file) >= 0 ? 1 : 0;
    case 71: SkipMarkerString(file); return 1;
    case 83:
    case 92: ReadMarkerReal(file, -1); return 1;
    case 84: ReadMarkerLong(file); return 1;
    case 128:
        ReadMarkerInt(file);
        ReadMarkerReal(file, -1);
        ReadMarkerReal(file, -1);
        return 1;
    case 122: return SkipObjectStreamRecord(file) ? 1 : 0;
    case 8: {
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
        // Tags 123 to 125 and unknown tags are judged below; everything else needs the record.
        if (tag < 123 || tag > 125)
            return 0;
    }
    switch (tag) {
    case 2: ReadField(file, r->name, 32); return 1;
    case 3: r->sizeIndex = ReadMarkerInt(file); return 1;
    case 4: r->quantityPerGarment = ReadMarkerInt(file); return 1;
    case 5: {
        const std::int32_t v = ReadMarkerInt(file);
        r->rotationAllowance = v == 0 ? 1 : v;
        return 1;
    }
    case 6:
    case 7: {
        const double v = ReadMarkerReal(file, -1);
        if (MarkerFile().MarkerFileVersion >= 8.385)
            (tag == 6 ? r->stripeRefX : r->stripeRefY) = v;
        return 1;
    }
    case 9: {
        const std::int32_t n = ReadMarkerInt(file);
        if (n >= 1 && n != r->pointCount) {
            if (n >= kMaxOutlinePoints || !MarkerHasBytes(file, n))
                return 0;
            r->points.resize(static_cast<std::size_t>(n));
            r->pointCount = n;
        }
        return 1;
    }
    case 10:
    case 11: return ReadPointRecord(file, c.points);
    case 13: {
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
    case 14: return ReadComponents(file, r);
    case 15: r->bufferSize = ReadMarkerReal(file, -1); return 1;
    case 16: {
        ArcSection section;
        if (!ReadArcSection(file, section))
            return 0;
        if (c.points.arcs.size() < static_cast<std::size_t>(kMaxOutlinePoints))
            c.points.arcs.push_back(section);
        c.points.explicitArcs = true;
        return 1;
    }
    case 18: r->locked = ReadMarkerInt(file); return 1;
    case 19: r->styleIndex = c.styleBase + ReadMarkerInt(file); return 1;
    case 21:
    case 30:
    case 32:
    case 40:
    case 45:
    case 50: return ReadNetOutlineRecord(file, tag, r, c.netArcRoom);
    case 23: r->quantity = ReadMarkerInt(file); return 1;
    case 24: r->extraAllowed = ReadMarkerInt(file); return 1;
    case 25: {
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
    case 26: ReadField(file, r->code, 32); return 1;
    case 28:
    case 156: r->isBlock = ReadMarkerInt(file); return 1;
    case 29: return ReadOwnStyle(file, c);
    case 33: r->foldAllowance = ReadMarkerInt(file); return 1;
    case 51: r->maxTilt = std::fabs(ReadMarkerReal(file, -1)); return 1;
    case 60: {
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
    case 61: {
        const std::int32_t v = ReadMarkerInt(file);
        SetField(r->material, std::to_string(v));
        return 1;
    }
    case 62: {
        const std::int32_t v = ReadMarkerInt(file);
        r->flags = (v & 3) == 3 ? 4 : v;
        return 1;
    }
    case 63: r->directionAngle = ReadMarkerReal(file, -1); return 1;
    case 64: r->mirrored = ReadMarkerInt(file); return 1;
    case 65:
        r->labelHeight = ReadMarkerReal(file, -1);
        r->labelX = ReadMarkerReal(file, -1);
        r->labelY = ReadMarkerReal(file, -1);
        r->labelAngle = ReadMarkerReal(file, -1);
        return 1;
    case 66: ReadField(file, r->material, 32); return 1;
    case 68: ReadField(file, r->quality, 32); return 1;
    case 69: r->holeSlot = ReadMarkerInt(file); return 1;
    case 80: r->nestClass = ReadMarkerInt(file); return 1;
    case 81: r->flipAllowance = ReadMarkerInt(file); return 1;
    case 82: r->toolLayer = ReadMarkerInt(file); return 1;
    case 90:
        r->stripeMatchMode = ReadMarkerInt(file);
        r->stripeOffsetX = ReadMarkerReal(file, -1);
        r->stripeOffsetY = ReadMarkerReal(file, -1);
        r->stripeNode = ReadMarkerReal(file, -1);
        r->stripeRefX = 0.0;
        r->stripeRefY = 0.0;
        return 1;
    case 91: {
        std::int32_t group = ReadMarkerInt(file);
        r->matchGroup = group > 0 ? group + c.matchBase : group;
        r->matchOffsetX = ReadMarkerReal(file, -1);
        r->matchOffsetY = ReadMarkerReal(file, -1);
        if (mode != 0)
            r->matchOffsetX = r->matchOffsetY = 0.0;
        return 1;
    }
    case 99: ReadCutSegment(file, r->cutChain, c.lastCut, c.firstCut); return 1;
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
