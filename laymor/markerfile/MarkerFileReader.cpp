// Reading a marker file: its top-level records and blocks, opening or merging beside the
// current marker, and the repairs a read makes before the marker is used.
#include "laymor/markerfile/MarkerFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "laymor/internals/BumpLines.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/placement/CompositeGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceDeletion.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/StyleMaintenance.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/markerfile/MarkerStream.h"
#include "laymor/markerfile/MarkerVersions.h"
#include "laymor/markerfile/StylePieceRecord.h"
#include "laymor/markerfile/StyleReader.h"
#include "geomcore/shared/AlgoException.h"
#include "misc/Point.h"
#include "platform/HookSlots.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/StateReset.h"

namespace laymor {

namespace {

constexpr double kMarkerTolerance = 0.001;

int MarkerSetting(const char* key, int fallback)
{
    return platform::GetProfileInt("velmora.ini", kMarkerSettingsSection, key, fallback);
}

// The piece spacing of the settings, at least 0.001.
double PieceInterval()
{
    const std::string text =
        platform::GetProfileString("velmora.ini", kMarkerSettingsSection, "Interval", "");
    const double value = text.empty() ? 0.0 : std::atof(text.c_str());
    return std::max(value, kMarkerTolerance);
}

// The marker's own size, beyond which no marker is drawn or cut.
bool MarkerSizeWithinLimit(std::FILE* file)
{
    const MarkerState& m = Marker();
    char text[160];
    if (m.MarkerWidth > kMaxMarkerExtent) {
        std::snprintf(text, sizeof text, "the marker is %.6g cm wide, beyond the limit of %.0f cm",
                      m.MarkerWidth, kMaxMarkerExtent);
    } else if (m.MarkerLength > std::max(kMaxMarkerExtent, 32.0 * m.MarkerWidth)) {
        std::snprintf(text, sizeof text, "the marker is %.6g cm long, beyond the limit of %.0f cm",
                      m.MarkerLength, std::max(kMaxMarkerExtent, 32.0 * m.MarkerWidth));
    } else {
        return true;
    }
    NoteMarkerDamage(file, text);
    return false;
}

// How far from the origin a piece's point or placement may lie: the longest marker.
constexpr double kMaxPlacedReach = kMaxMarkerFileReach;
static_assert(kMaxPlacedReach == 32.0 * kMaxMarkerExtent);
// What one read has to know between its records.
struct MarkerRead {
    std::FILE* file = nullptr;
    bool merging = false;
    int mode = 0;
    int stylesBefore = 0;
    int piecesBefore = 0;
    int itemsBefore = 0;
    int removedBefore = 0;
    int bumpBefore = 0;
    int matchBase = 0;
    double xOffset = 0.0;
    double yOffset = 0.0;
    // Margins of the file's geometry block (left, right, bottom, top).
    double margins[4] = {};
    bool marginsRead = false;
    // The piece index each item read gave, in item order.
    std::vector<int> itemPieces;
};

// A nested block ends with its 0 tag: the end of the input before it fails the read.
bool NextBlockTag(std::FILE* file, int& tag)
{
    if (AtMarkerEnd(file))
        return false;
    tag = ReadMarkerByte(file);
    return true;
}

bool ReadGeometryBlock(MarkerRead& r)
{
    std::FILE* file = r.file;
    MarkerState& m = Marker();
    MarkerFileValues& v = MarkerFile();
    cBumpLinesArray& lines = BumpLines();
    if (!r.merging)
        v.NumberOfMarkers = 0;
    for (bool end = false; !end;) {
        int tag = 0;
        if (!NextBlockTag(file, tag))
            return false;
        switch (tag) {
        case RecordTagEnd: end = true; break;
        case GeometryTagIgnoredInt: ReadMarkerInt(file); break;
        case GeometryTagIgnoredReal2:
        case GeometryTagIgnoredReal3:
        case GeometryTagIgnoredReal8:
        case GeometryTagIgnoredReal9:
        case GeometryTagIgnoredReal12:
        case GeometryTagIgnoredReal13:
        case GeometryTagIgnoredReal14:
        case GeometryTagIgnoredReal15:
        case GeometryTagIgnoredReal16:
        case GeometryTagIgnoredReal17:
        case GeometryTagIgnoredReal18:
        case GeometryTagIgnoredReal19:
        case GeometryTagIgnoredReal20:
        case GeometryTagIgnoredReal21:
        case GeometryTagIgnoredReal22: ReadMarkerReal(file, -1); break;
        case GeometryTagIgnoredByte4:
        case GeometryTagIgnoredByte5: ReadMarkerByte(file); break;
        case GeometryTagLength:
        case GeometryTagWidth: {
            const double value = ReadMarkerReal(file, kMarkerSizeDecimals);
            double& target = tag == GeometryTagLength ? m.MarkerLength : m.MarkerWidth;
            if (!r.merging || target < kMarkerTolerance)
                target = value;
            break;
        }
        case GeometryTagStripeXStep: {
            const double value = ReadMarkerReal(file, -1);
            if (!r.merging)
                m.Stripes.xStep = value;
            break;
        }
        case GeometryTagStripeYStep: {
            const double value = ReadMarkerReal(file, -1);
            if (!r.merging)
                m.Stripes.yStep = value;
            break;
        }
        case GeometryTagFabricLayers: {
            const std::int32_t value = ReadMarkerInt(file);
            if (!r.merging && m.GarmentEdition == 1)
                m.FabricLayers = value;
            break;
        }
        case GeometryTagMargins:
            for (double& margin : r.margins)
                margin = ReadMarkerReal(file, -1);
            r.marginsRead = true;
            break;
        case GeometryTagNumberOfMarkers: {
            const std::int32_t value = ReadMarkerInt(file);
            if (!r.merging)
                v.NumberOfMarkers = value;
            break;
        }
        case GeometryTagOldBumpLines:
            for (int k = 0; k < 2; ++k) {
                const double value = ReadMarkerReal(file, -1);
                if (std::fabs(value) > kMarkerTolerance)
                    lines.AddLine(std::fabs(value), k == 0, value < 0.0 ? cBumpLine::Hide : 0);
            }
            break;
        case GeometryTagBumpLine: {
            const double position = ReadMarkerReal(file, -1);
            const std::int32_t direction = ReadMarkerInt(file);
            const std::int32_t flags = ReadMarkerInt(file);
            lines.AddLine(position, direction != 0, flags);
            break;
        }
        case GeometryTagStripeXStart:
        case GeometryTagStripeYStart:
        case GeometryTagStripeAngleFromVertical:
        case GeometryTagStripeAngleFromHorizontal: {
            const double value = ReadMarkerReal(file, -1);
            if (r.merging)
                break;
            if (tag == GeometryTagStripeXStart)
                m.Stripes.xStart = value;
            else if (tag == GeometryTagStripeYStart)
                m.Stripes.yStart = value;
            else if (tag == GeometryTagStripeAngleFromVertical)
                m.Stripes.angleFromVertical = tfNormAngle(value);
            else
                m.Stripes.angleFromHorizontal = tfNormAngle(value);
            break;
        }
        case GeometryTagStripeAdjustByBundles: {
            const std::int32_t value = ReadMarkerInt(file);
            if (!r.merging)
                v.StripeAdjustByBundles = value;
            break;
        }
        default:
            if (!UnknownMarkerTagGoesOn(end))
                return false;
            break;
        }
    }
    if (!r.merging) {
        NestingWindowValues& w = m.NestingWindow;
        const double* g = r.margins;
        w.x0 = r.marginsRead ? g[0] : 0.0;
        w.x1 = m.MarkerLength - (r.marginsRead ? g[1] : 0.0);
        w.y0 = r.marginsRead ? g[2] : 0.0;
        w.y1 = m.MarkerWidth - (r.marginsRead ? g[3] : 0.0);
    }
    if (!MarkerSizeWithinLimit(file))
        return false;
    if (r.merging && r.mode > 0) {
        r.yOffset -= r.marginsRead ? r.margins[2] : 0.0;
    } else if (r.merging) {
        r.xOffset -= r.marginsRead ? r.margins[0] : 0.0;
    }
    ValidateMarkerSettings(0);
    return true;
}

bool ReadSizeEntry(std::FILE* file, SizeEntry& size, bool& endStyle)
{
    size = SizeEntry{};
    for (bool end = false; !end;) {
        int tag = 0;
        if (!NextBlockTag(file, tag))
            return false;
        switch (tag) {
        case RecordTagEnd: end = true; break;
        case SizeEntryTagName: ReadMarkerString(file, size.name, 16); break;
        case SizeEntryTagBundles: size.bundles = ReadMarkerInt(file); break;
        case SizeEntryTagRotatedBundles: size.rotatedBundles = ReadMarkerInt(file); break;
        default:
            switch (OnUnknownMarkerTag()) {
            case UnknownTag::Fail: return false;
            case UnknownTag::EndBlock: endStyle = true; break;
            case UnknownTag::Skip: break;
            }
            break;
        }
    }
    return true;
}

bool ReadStyleBlock(MarkerRead& r)
{
    std::FILE* file = r.file;
    MarkerState& m = Marker();
    if (m.Styles.count >= kMaxStyles)
        return false;
    StyleEntry& style = m.Styles.styles[static_cast<std::size_t>(m.Styles.count)];
    style = StyleEntry{};
    std::vector<SizeEntry> sizes;
    for (bool end = false; !end;) {
        int tag = 0;
        if (!NextBlockTag(file, tag))
            return false;
        switch (tag) {
        case RecordTagEnd: end = true; break;
        case StyleBlockTagPath: ReadMarkerString(file, style.path, 260); break;
        case StyleBlockTagSize: {
            SizeEntry size;
            bool endStyle = false;
            if (!ReadSizeEntry(file, size, endStyle))
                return false;
            if (sizes.size() < static_cast<std::size_t>(kMaxSizesPerStyle))
                sizes.push_back(size);
            end = endStyle;
            break;
        }
        case StyleBlockTagData:
            if (!ReadStyleStream(file, 0, r.stylesBefore, r.matchBase, SeamBoth))
                return false;
            break;
        case StyleBlockTagFileTime:
            if (MarkerFile().MarkerFileVersion >= 4.545)
                style.fileTime = ReadMarkerLong(file);
            else {
                // A time no 32-bit count of seconds holds is no time (as a style never saved).
                const double time = ReadMarkerReal(file, -1) + 0.1;
                style.fileTime = time >= INT32_MIN && time <= INT32_MAX ? static_cast<std::int32_t>(time) : 0;
            }
            break;
        default:
            if (!UnknownMarkerTagGoesOn(end))
                return false;
            break;
        }
    }
    // The style data clears the entry's sizes; the block's own come last.
    style.sizeCount = static_cast<std::int32_t>(sizes.size());
    std::copy(sizes.begin(), sizes.end(), style.sizes);
    ++m.Styles.count;
    return true;
}

bool ReadItemBlock(MarkerRead& r)
{
    std::FILE* file = r.file;
    MarkerState& m = Marker();
    if (m.Items.count >= kMaxPlacedItems - 1)
        return false;
    PlacedItem item;
    int pieceIndex = -1;
    CutSegment* last = nullptr;
    bool firstCut = true;
    bool ok = true;
    for (bool end = false; ok && !end;) {
        int tag = 0;
        if (!NextBlockTag(file, tag)) {
            ok = false;
            break;
        }
        switch (tag) {
        case RecordTagEnd: end = true; break;
        case ItemTagPiece: pieceIndex = ReadMarkerInt(file); break;
        case ItemTagPlacement: ok = ReadPlacementBlock(file, item.transform) != 0; break;
        case ItemTagFlag2: item.flags |= 0x2; break;
        case ItemTagFoldCode: item.foldCode = ReadMarkerInt(file); break;
        case ItemTagFlag4: item.flags |= 0x4; break;
        case ItemTagFlags: item.flags = ReadMarkerInt(file); break;
        case ItemTagCutRange:
            item.cutChain.start = ReadMarkerInt(file);
            item.cutChain.count = ReadMarkerInt(file);
            break;
        case ItemTagCutSegment: ReadCutSegment(file, item.cutChain, last, firstCut); break;
        default: ok = UnknownMarkerTagGoesOn(end); break;
        }
    }
    // An item must name a piece the file brought before it (asked without the sum, which a
    // number near the int's end would take past it).
    if (ok && (pieceIndex < 0 || pieceIndex >= m.Pieces.count - r.piecesBefore))
        ok = false;
    if (!ok) {
        FreeCutChain(&item.cutChain);
        return false;
    }
    item.transform.dx += r.xOffset;
    item.transform.dy += r.yOffset;
    // Named at once: what a failed open keeps is whole.
    item.piece = PieceAt(r.piecesBefore + pieceIndex);
    if (AppendPlacedItem(item) < 0) {
        FreeCutChain(&item.cutChain);
        return false;
    }
    r.itemPieces.push_back(pieceIndex);
    return true;
}

bool ReadDisplayBlock(MarkerRead& r)
{
    std::FILE* file = r.file;
    MarkerState& m = Marker();
    MarkerFileValues& v = MarkerFile();
    auto flags = [&]() -> std::uint32_t& { return reinterpret_cast<std::uint32_t&>(m.MarkerDisplayFlags); };
    for (bool end = false; !end;) {
        int tag = 0;
        if (!NextBlockTag(file, tag))
            return false;
        if (tag == RecordTagEnd)
            break;
        if (r.merging) {
            if (tag == DisplayTagFlag1 || tag == DisplayTagFlag2)
                flags() |= tag == DisplayTagFlag1 ? 0x1u : 0x2u;
            else if (tag == DisplayTagFlags)
                flags() |= static_cast<std::uint32_t>(ReadMarkerLong(file));
            else if (tag >= DisplayTagFlag4 && tag <= DisplayTagNothing16) {
            } else if (tag == DisplayTagThreeInts || tag == DisplayTagTwoInts) {
                for (int k = 0; k < (tag == DisplayTagThreeInts ? 3 : 2); ++k)
                    ReadMarkerInt(file);
            } else if (tag <= DisplayTagNestingOptions) {
                ReadMarkerInt(file);
            } else if (!UnknownMarkerTagGoesOn(end)) {
                return false;
            }
            continue;
        }
        switch (tag) {
        case DisplayTagNothing13:
        case DisplayTagNothing14:
        case DisplayTagNothing15:
        case DisplayTagNothing16: break;
        case DisplayTagThreeInts:
        case DisplayTagTwoInts:
            for (int k = 0; k < (tag == DisplayTagThreeInts ? 3 : 2); ++k)
                ReadMarkerInt(file);
            break;
        case DisplayTagLimitRotation: m.LimitRotation = ReadMarkerInt(file); break;
        case DisplayTagStripeAdjust: m.StripeAdjust = ReadMarkerInt(file); break;
        case DisplayTagRoundAfterRotation: v.RoundAfterRotation = ReadMarkerInt(file); break;
        case DisplayTagOldShowFlags: {
            const std::uint32_t bits = m.GarmentEdition == 0 ? 0x20u : 0x870000F8u;
            if (ReadMarkerInt(file) != 0)
                flags() |= bits;
            else
                flags() &= ~0x870000F8u;
            break;
        }
        case DisplayTagFullLength: v.MarkerFullLength = ReadMarkerInt(file); break;
        case DisplayTagIgnoredInt8:
        case DisplayTagIgnoredInt9:
        case DisplayTagIgnoredInt18:
        case DisplayTagIgnoredInt19: ReadMarkerInt(file); break;
        case DisplayTagFlag1: flags() |= 0x1u; break;
        case DisplayTagFlag2: flags() |= 0x2u; break;
        case DisplayTagFlag4: flags() |= 0x4u; break;
        case DisplayTagFlags: flags() = static_cast<std::uint32_t>(ReadMarkerLong(file)); break;
        case DisplayTagNestByBundles: v.NestByBundles = ReadMarkerInt(file); break;
        case DisplayTagNestingMethod: v.NestingMethod = ReadMarkerInt(file); break;
        case DisplayTagNestingOptions: {
            const std::int32_t value = ReadMarkerInt(file);
            v.NestByBundles = value & 0xFF;
            v.UnifyOrientationInBundles = (value >> 8) & 1;
            v.UnlimitedLength = (value >> 9) & 1;
            break;
        }
        default:
            if (!UnknownMarkerTagGoesOn(end))
                return false;
            break;
        }
    }
    return true;
}

bool ReadFabricBlock(MarkerRead& r)
{
    std::FILE* file = r.file;
    MarkerFileValues& v = MarkerFile();
    for (;;) {
        int tag = 0;
        if (!NextBlockTag(file, tag))
            return false;
        switch (tag) {
        case RecordTagEnd: return true;
        case FabricTagMaterialName:
        case FabricTagOldMaterialName:
            if (r.merging) {
                SkipMarkerString(file);
            } else {
                ReadMarkerString(file, v.MarkerMaterialName, 80);
                TrimNumberText(v.MarkerMaterialName, 0);
            }
            break;
        case FabricTagIgnoredByte: ReadMarkerByte(file); break;
        case FabricTagFold: {
            const int value = static_cast<signed char>(ReadMarkerByte(file));
            if (!r.merging)
                Marker().FoldConfiguration = value < 1 ? 1 : value;
            break;
        }
        case FabricTagIgnoredReal: ReadMarkerReal(file, -1); break;
        default: break;  // a single byte with no effect
        }
    }
}

void ReadMaterialFileRecord(MarkerRead& r)
{
    char path[260] = {};
    ReadMarkerString(r.file, path, 260);
    MarkerFileValues& v = MarkerFile();
    if (r.merging && !v.MaterialFile.empty())
        return;
    if (v.Materials.LoadMaterial(platform::MapPath(path).c_str(), 0) != MATERIAL_LOAD_OK) {
        if (!v.MaterialFile.empty())
            v.Materials.LoadMaterial(platform::MapPath(v.MaterialFile).c_str(), 0);
        return;
    }
    v.MaterialFile = path;
}

// The stored versions' data must lie inside the input.
bool ReadStoredVersions(MarkerRead& r)
{
    const long here = TellMarker(r.file);
    const std::int32_t end = ReadMarkerLong(r.file);
    const long after = TellMarker(r.file);
    if (end < after || end - after > MarkerBytesLeft(r.file))
        return false;
    SeekMarker(r.file, here, SEEK_SET);
    return ReadStoredVersionsRecord(r.file, r.merging) != 0;
}

bool ReadTopLevel(MarkerRead& r)
{
    std::FILE* file = r.file;
    MarkerFileValues& v = MarkerFile();
    MarkerStreamState& stream = MarkerStream();
    while (!AtMarkerEnd(file)) {
        const int tag = ReadMarkerByte(file);
        switch (tag) {
        case RecordTagEnd: return true;
        case MarkerTagName: {
            char name[32] = {};
            ReadMarkerString(file, name, 32);
            if (!r.merging || v.MarkerName[0] == '\0')
                SetField(v.MarkerName, name);
            break;
        }
        case MarkerTagGeometry:
            if (!ReadGeometryBlock(r))
                return false;
            break;
        case MarkerTagStyle:
            if (!ReadStyleBlock(r))
                return false;
            break;
        case MarkerTagItem:
            if (!ReadItemBlock(r))
                return false;
            break;
        case MarkerTagDisplay:
            if (!ReadDisplayBlock(r))
                return false;
            break;
        case MarkerTagFabric:
            if (!ReadFabricBlock(r))
                return false;
            break;
        case MarkerTagDescription: {
            char text[256] = {};
            ReadMarkerString(file, text, 256);
            if (!r.merging || v.MarkerDescription[0] == '\0')
                SetField(v.MarkerDescription, text);
            break;
        }
        case TagSync:
            if (!SyncMarkerStream(file, TagSync))
                return false;
            break;
        case TagMarkerKey: ReadMarkerKeyRecord(file); break;
        case MarkerTagMaterialsFile: ReadMaterialFileRecord(r); break;
        case MarkerTagVersionList: ReadVersionHistoryRecord(file, r.merging); break;
        case MarkerTagVersionData:
            if (!ReadStoredVersions(r))
                return false;
            break;
        case MarkerTagFileVersion: v.MarkerFileVersion = ReadMarkerReal(file, -1); break;
        case TagDoubleReals: stream.doubleReals = true; break;
        case TagWideInts: stream.wideInts = true; break;
        case TagFloatReals: stream.doubleReals = false; break;
        case TagShortInts: stream.wideInts = false; break;
        case TagBlob:
            if (!SkipMarkerBlob(file, TagBlobEnd))
                return false;
            break;
        default: {
            bool end = false;
            if (!UnknownMarkerTagGoesOn(end)) {
                NoteMarkerDamage(file, "a record of no known kind", 1);
                return false;
            }
            if (end)
                return true;
            break;
        }
        }
    }
    NoteMarkerDamage(file, "the file ends before its end record");
    return false;
}

// Takes back everything a failed merge added.
void DropWhatTheReadAdded(const MarkerRead& r)
{
    MarkerState& m = Marker();
    for (int i = m.Items.count - 1; i >= r.itemsBefore; --i) {
        FreeCutChain(&m.Items.items[static_cast<std::size_t>(i)].cutChain);
        m.Items.items[static_cast<std::size_t>(i)] = PlacedItem{};
    }
    m.Items.count = std::min(m.Items.count, r.itemsBefore);
    for (int i = m.RemovedPieces.count - 1; i >= r.removedBefore; --i)
        FreeReadRecord(m.RemovedPieces.handles[static_cast<std::size_t>(i)]);
    m.RemovedPieces.count = std::min(m.RemovedPieces.count, r.removedBefore);
    for (int i = m.Pieces.count - 1; i >= r.piecesBefore; --i)
        FreeReadRecord(m.Pieces.handles[static_cast<std::size_t>(i)]);
    m.Pieces.count = std::min(m.Pieces.count, r.piecesBefore);
    m.Styles.count = std::min(m.Styles.count, r.stylesBefore);
    cBumpLinesArray& lines = BumpLines();
    cBumpLinesArray kept;
    for (int i = 0; i < std::min(r.bumpBefore, lines.GetSize()); ++i)
        kept.AddLine(lines[i].GetPosition(), lines[i].IsVertical(), lines[i].Flags());
    lines = kept;
}

// Opening starts from empty tables.
void EmptyMarkerTables()
{
    MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i) {
        FreeCutChain(&m.Items.items[static_cast<std::size_t>(i)].cutChain);
        m.Items.items[static_cast<std::size_t>(i)] = PlacedItem{};
    }
    m.Items.count = 0;
    for (int i = 0; i < m.Pieces.count; ++i)
        FreePieceRecord(m.Pieces.handles[static_cast<std::size_t>(i)], 1);
    m.Pieces.count = 0;
    for (int i = 0; i < m.RemovedPieces.count; ++i)
        FreePieceRecord(m.RemovedPieces.handles[static_cast<std::size_t>(i)], 1);
    m.RemovedPieces.count = 0;
    m.Styles.count = 0;
    BumpLines().RemoveAllLines();
    // The marker read keeps the overlap marks its file gives.
    ForgetMarkedPlacements();
}

// The quantity of a record read without one: the complement of a fixed quantity per
// garment, or per garment times the size's bundles.
void RecomputeQuantity(PieceRecord* piece)
{
    const SizeEntry* size = GetPieceSizeEntry(piece);
    piece->quantity = QuantityForBundles(piece->quantityPerGarment, size != nullptr ? size->bundles : 0);
}

// Keeps the components that pass the test; a composite left without any has none.
template <class Keep>
void FilterComponents(PieceRecord* composite, Keep keep)
{
    if (composite->components == nullptr)
        return;
    ComponentBlock kept;
    for (const ComponentEntry& component : *composite->components)
        if (keep(component))
            kept.push_back(component);
    *composite->components = kept;
    composite->componentCount = static_cast<std::int32_t>(kept.size());
    if (kept.empty()) {
        delete composite->components;
        composite->components = nullptr;
    }
}

// Whether the composite is reached from the piece through components.
bool ReachesComposite(const PieceRecord* from, const PieceRecord* composite,
                      std::vector<const PieceRecord*>& seen)
{
    if (from == composite)
        return true;
    if (from == nullptr || !HasEntries(from->components) ||
        std::find(seen.begin(), seen.end(), from) != seen.end())
        return false;
    seen.push_back(from);
    for (const ComponentEntry& component : *from->components)
        if (ReachesComposite(component.piece, composite, seen))
            return true;
    return false;
}

// Components name pieces by their position in the file: resolved before any piece read
// leaves the table. A component that names no piece of the file, or leads back to its own
// composite, is dropped (a file may say so; geometry would recurse for ever).
void ResolveComponents(const MarkerRead& r)
{
    MarkerState& m = Marker();
    for (int i = r.piecesBefore; i < m.Pieces.count; ++i) {
        PieceRecord* piece = m.Pieces.handles[static_cast<std::size_t>(i)];
        if (piece == nullptr || piece->components == nullptr)
            continue;
        for (ComponentEntry& component : *piece->components)
            component.piece =
                component.fileIndex >= 0 && component.fileIndex < m.Pieces.count - r.piecesBefore
                    ? PieceAt(r.piecesBefore + component.fileIndex)
                    : nullptr;
        FilterComponents(piece,
                         [piece](const ComponentEntry& c) { return c.piece != nullptr && c.piece != piece; });
    }
    for (int i = r.piecesBefore; i < m.Pieces.count; ++i) {
        PieceRecord* piece = m.Pieces.handles[static_cast<std::size_t>(i)];
        if (piece != nullptr && piece->components != nullptr)
            FilterComponents(piece, [piece](const ComponentEntry& c) {
                std::vector<const PieceRecord*> seen;
                return !ReachesComposite(c.piece, piece, seen);
            });
    }
}

// Sub-step 4 of a successful read: pieces checked, styles and components resolved.
bool RepairPiecesRead(const MarkerRead& r)
{
    MarkerState& m = Marker();
    ResolveComponents(r);
    std::vector<const PieceRecord*> freed;
    bool quantityRecomputed = false;
    bool needCatchAll = false;
    const int catchAll = m.Styles.count;
    const bool viewBlocks = MarkerSetting("ViewBlocks", 0) != 0;
    for (int i = r.piecesBefore; i < m.Pieces.count;) {
        PieceRecord*& piece = m.Pieces.handles[static_cast<std::size_t>(i)];
        if (piece == nullptr || (piece->pointCount < 2 && !IsComposite(piece))) {
            PieceRecord* gone = piece;
            freed.push_back(gone);
            for (int k = m.Items.count - 1; k >= r.itemsBefore; --k)
                if (m.Items.items[static_cast<std::size_t>(k)].piece == gone)
                    RemovePlacedItem(k, 0);
            FreePieceRecord(piece, 1);
            for (int k = i; k + 1 < m.Pieces.count; ++k)
                m.Pieces.handles[static_cast<std::size_t>(k)] =
                    m.Pieces.handles[static_cast<std::size_t>(k + 1)];
            --m.Pieces.count;
            m.Pieces.handles[static_cast<std::size_t>(m.Pieces.count)] = nullptr;
            NoteMarkerChanged(kMarkerPieceBarChanged);
            continue;
        }
        bool inCatchAll = false;
        if (piece->styleIndex < 0 || piece->styleIndex >= catchAll) {
            if (catchAll >= kMaxStyles) {
                piece->styleIndex = -1;
                piece->sizeIndex = -1;
            } else {
                piece->styleIndex = catchAll;
                needCatchAll = inCatchAll = true;
            }
        } else {
            const StyleEntry& style = m.Styles.styles[static_cast<std::size_t>(piece->styleIndex)];
            if (piece->sizeIndex < 0 || piece->sizeIndex >= style.sizeCount)
                piece->sizeIndex = -1;
        }
        if (inCatchAll)
            piece->sizeIndex = piece->sizeIndex == 0 ? 0 : -1;
        if (!IsComposite(piece)) {
            if (piece->components != nullptr) {
                delete piece->components;
                piece->components = nullptr;
                piece->componentCount = 0;
            }
            if (piece->quantity < 0) {
                if (inCatchAll)
                    piece->quantity = piece->quantityPerGarment;
                else
                    RecomputeQuantity(piece);
                quantityRecomputed = true;
            }
        }
        if (piece->isBlock && !viewBlocks)
            piece->pieceNumber = -1;
        UpdatePieceGeometry(piece);
        UpdateMaxPieceExtents(piece);
        ++i;
    }
    // Composites lose the components that left the table.
    if (!freed.empty())
        for (int i = r.piecesBefore; i < m.Pieces.count; ++i)
            FilterComponents(m.Pieces.handles[static_cast<std::size_t>(i)],
                             [&freed](const ComponentEntry& c) {
                                 return std::find(freed.begin(), freed.end(), c.piece) == freed.end();
                             });
    if (needCatchAll) {
        StyleEntry& style = m.Styles.styles[static_cast<std::size_t>(catchAll)];
        style = StyleEntry{};
        SetField(style.path, "*");
        style.sizeCount = 1;
        style.sizes[0].bundles = 1;
        ++m.Styles.count;
    }
    return quantityRecomputed;
}

// Cut chains of files before 6.015 (or always, by the setting) may repeat their head as
// their first node.
void RepairItemCutChains(const MarkerRead& r, int deleteBugCut)
{
    if (!(deleteBugCut >= 2 || (deleteBugCut == 1 && MarkerFile().MarkerFileVersion < 6.015)))
        return;
    MarkerState& m = Marker();
    for (int i = r.itemsBefore; i < m.Items.count; ++i) {
        CutSegment& head = m.Items.items[static_cast<std::size_t>(i)].cutChain;
        CutSegment* node = head.next;
        if (node == nullptr)
            continue;
        const bool repeats =
            head.start == node->start && head.count == node->count && head.tool == node->tool;
        const bool empty = head.start == 0 && head.count == 0 && head.tool == 0;
        if (repeats || empty) {
            head = *node;
            delete node;
        }
    }
}

void Succeed(const MarkerRead& r, int deleteBugCut, double seam)
{
    MarkerState& m = Marker();
    MarkerFileValues& v = MarkerFile();
    if (!r.merging)
        m.MaxSingleWidth = m.MaxSingleHeight = m.MaxCompositeWidth = m.MaxCompositeHeight = -1e35;
    for (int i = r.itemsBefore, k = 0; i < m.Items.count; ++i, ++k) {
        PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        item.piece = PieceAt(r.piecesBefore + r.itemPieces[static_cast<std::size_t>(k)]);
        item.flags &= ~0x1;
    }
    PurgeRemovedPieces(r.removedBefore);
    for (int i = r.removedBefore; i < m.RemovedPieces.count; ++i) {
        PieceRecord* piece = m.RemovedPieces.handles[static_cast<std::size_t>(i)];
        const StyleEntry& style = m.Styles.styles[static_cast<std::size_t>(piece->styleIndex)];
        if (piece->sizeIndex < 0 || piece->sizeIndex >= style.sizeCount)
            piece->sizeIndex = 0;
        if (piece->quantity < 0)
            RecomputeQuantity(piece);
        UpdatePieceGeometry(piece);
    }
    // The repair takes pieces out of the table: the table is locked after it.
    const bool recomputed = RepairPiecesRead(r);
    const int wasLocked = LockAllPieces();
    RemoveUnusedStyles(0);
    MarkerFileHooks& hooks = MarkerFileSlots();
    for (int i = r.piecesBefore; i < m.Pieces.count; ++i) {
        PieceRecord* piece = m.Pieces.handles[static_cast<std::size_t>(i)];
        if (!IsComposite(piece) || piece->pointCount > 0)
            continue;
        if (piece->points.size() < static_cast<std::size_t>(kMaxOutlinePoints))
            piece->points.resize(static_cast<std::size_t>(kMaxOutlinePoints));
        DeriveCompositeAttributes(piece, nullptr, false);
        if (RebuildCompositeOutline(piece)) {
            ShrinkPieceRecord(piece);
            UpdateMaxPieceExtents(piece);
        }
    }
    RemoveUnusedBlockPieces(0);
    CountAllPlacedInstances(0);
    if (recomputed)
        SetQuantityToPlaced(r.piecesBefore, m.Pieces.count - 1, -1, -1);
    if (!wasLocked)
        UnlockAllPieces();
    ClearUndoStack();
    RepairItemCutChains(r, deleteBugCut);
    CallDisplay(DisplayHooks().UpdateBoardTransform);
    // The file keeps no item bounds: each item read gets its own from its piece and
    // placement (the used length, the statistics and the board's rectangles read them).
    for (int i = r.itemsBefore; i < m.Items.count; ++i)
        UpdateItemBounds(i, 0);
    if (v.MarkerFileVersion < 4.515)
        for (int i = r.itemsBefore; i < m.Items.count; ++i) {
            PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
            if (!item.transform.flipped)
                continue;
            UpdateItemBounds(i, 0);
            const double maxX = item.maxX, maxY = item.maxY;
            item.transform.angle = tfNormAngle(item.transform.angle + M_PI);
            UpdateItemBounds(i, 0);
            MoveItem(i, maxX - item.maxX, maxY - item.maxY);
        }
    if (r.merging) {
        cBumpLinesArray& lines = BumpLines();
        const double interval = PieceInterval();
        const bool vertical = r.mode > 0;
        for (int i = r.bumpBefore; i < lines.GetSize(); ++i)
            lines[i].ShiftPosition(seam + interval, vertical);
        const double start = vertical ? m.NestingWindow.x0 : m.NestingWindow.y0;
        if (seam > start + kMarkerTolerance)
            lines.AddLine(seam, vertical, 0);
    }
    BumpLines().NormalizeLines();
    CallDisplay(hooks.LoadColorSettings);
}

}  // namespace

namespace {

// No piece of a marker reaches beyond the longest marker: a point or a placement that does
// is a damaged file's (drawing it would take minutes, nesting it for ever).
bool PlacedWithinLimit(const MarkerRead& r)
{
    const MarkerState& m = Marker();
    const auto beyond = [](double x, double y) {
        return std::fabs(x) > kMaxPlacedReach || std::fabs(y) > kMaxPlacedReach;
    };
    char text[160];
    for (int i = r.piecesBefore; i < m.Pieces.count; ++i) {
        const PieceRecord* piece = m.Pieces.handles[static_cast<std::size_t>(i)];
        if (piece == nullptr)
            continue;
        const int n = std::min(piece->pointCount, static_cast<std::int32_t>(piece->points.size()));
        for (int k = 0; k < n; ++k)
            if (beyond(piece->points[static_cast<std::size_t>(k)].x,
                       piece->points[static_cast<std::size_t>(k)].y)) {
                std::snprintf(text, sizeof text,
                              "piece %d has a point %.6g cm from the origin, beyond the limit of %.0f cm",
                              i - r.piecesBefore + 1,
                              std::max(std::fabs(piece->points[static_cast<std::size_t>(k)].x),
                                       std::fabs(piece->points[static_cast<std::size_t>(k)].y)),
                              kMaxPlacedReach);
                NoteMarkerProblem(text);
                return false;
            }
    }
    for (int i = r.itemsBefore; i < m.Items.count; ++i) {
        // A placed piece the repairs would take out takes its placed pieces along: the file is
        // not read in part.
        const PieceRecord* piece = m.Items.items[static_cast<std::size_t>(i)].piece;
        if (piece != nullptr && piece->pointCount < 2 && !IsComposite(piece)) {
            std::snprintf(text, sizeof text, "placed piece %d is of a piece that has no outline",
                          i - r.itemsBefore + 1);
            NoteMarkerProblem(text);
            return false;
        }
        const PlacementTransform& t = m.Items.items[static_cast<std::size_t>(i)].transform;
        if (beyond(t.dx, t.dy)) {
            std::snprintf(text, sizeof text,
                          "placed piece %d lies %.6g cm from the origin, beyond the limit of %.0f cm",
                          i - r.itemsBefore + 1, std::max(std::fabs(t.dx), std::fabs(t.dy)), kMaxPlacedReach);
            NoteMarkerProblem(text);
            return false;
        }
    }
    return true;
}

// Fitting the items to a defined marker takes off a piece that lies off the marker's start
// or bottom edge by more than it moves back: such a placement is a damaged file's (the
// program brings every piece it lays onto the marker), and a file opened to be fitted is
// not read in part.
bool PlacedOnTheMarker(const MarkerRead& r)
{
    if (!IsMarkerDefined())
        return true;
    const MarkerState& m = Marker();
    for (int i = r.itemsBefore; i < m.Items.count; ++i) {
        double by = 0.0;
        const int side = GetItemOffMarkerStart(i, &by);
        if (side == 0)
            continue;
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        const bool edgeBound = IsItemEdgeBound(item);
        char text[160];
        std::snprintf(text, sizeof text, "placed piece %d %s %.6g cm %s", i - r.itemsBefore + 1,
                      edgeBound ? "ends" : "begins", by,
                      side == 1 ? "before the marker's start" : "below the marker's bottom edge");
        NoteMarkerProblem(text);
        return false;
    }
    return true;
}

}  // namespace

MarkerFileHooks& MarkerFileSlots()
{
    static MarkerFileHooks hooks;
    return hooks;
}

namespace {

std::string& ReadProblemText()
{
    static std::string text;
    return text;
}

int ReadMarkerRecords(std::FILE* file, int mode, bool wholeFile, bool fitted)
{
    MarkerState& m = Marker();
    MarkerFileValues& v = MarkerFile();
    MarkerRead r;
    r.file = file;
    r.mode = mode;
    r.merging = mode != 0;
    const int deleteBugCut = MarkerSetting("DeleteBugCut", 1);
    const double lengthBefore = m.MarkerLength, widthBefore = m.MarkerWidth;
    const double interval = PieceInterval();
    if (r.merging) {
        const bool placed = m.Items.count > 0;
        r.xOffset = mode > 0 && placed ? GetMarkerUsedLength(0) + interval : m.NestingWindow.x0;
        r.yOffset = mode < 0 && placed ? GetMarkerUsedWidth(0) + interval : m.NestingWindow.y0;
    }
    const double seam = mode > 0 ? r.xOffset : mode < 0 ? r.yOffset : 0.0;
    BeginMarkerRead();
    if (!r.merging) {
        // The undo levels name the records that go.
        ClearUndoStack();
        EmptyMarkerTables();
        v.MarkerDescription[0] = '\0';
        LoadImportSettings();
    } else {
        const int wasLocked = LockAllPieces();
        for (int i = 0; i < m.Pieces.count; ++i)
            if (const PieceRecord* p = LockedPiece(i))
                r.matchBase = std::max(r.matchBase, static_cast<int>(p->matchGroup));
        if (!wasLocked)
            UnlockAllPieces();
        PurgeRemovedPieces(0);
    }
    r.stylesBefore = m.Styles.count;
    r.piecesBefore = m.Pieces.count;
    r.itemsBefore = m.Items.count;
    r.removedBefore = m.RemovedPieces.count;
    r.bumpBefore = BumpLines().GetSize();
    v.MarkerFileVersion = -1.0;
    bool read = false;
    try {
        read = ReadTopLevel(r);
    } catch (const AlgoException&) {
        NoteMarkerDamage(file, "a piece whose curves cannot be drawn");
    } catch (const std::exception&) {
        NoteMarkerDamage(file, "a piece that cannot be read");
    }
    // A file holds nothing after its end record.
    if (read && wholeFile && MarkerBytesLeft(file) > 0)
        NoteMarkerDamage(file, "data after the end record");
    if (read && !MarkerReadDamaged())
        read = PlacedWithinLimit(r);
    if (!read || MarkerReadDamaged()) {
        if (r.merging)
            DropWhatTheReadAdded(r);
        m.MarkerLength = lengthBefore;
        m.MarkerWidth = widthBefore;
        return 0;
    }
    const int itemsRead = m.Items.count;
    Succeed(r, deleteBugCut, seam);
    // The repairs take out blocks that no composite holds, with their placed pieces.
    const bool blocksLeft = m.Items.count < itemsRead;
    if (blocksLeft)
        NoteMarkerProblem(std::to_string(itemsRead - m.Items.count) + " of its " +
                          std::to_string(itemsRead - r.itemsBefore) +
                          " placed pieces are of blocks that no composite holds");
    if (blocksLeft || (fitted && !PlacedOnTheMarker(r))) {
        if (r.merging)
            DropWhatTheReadAdded(r);
        m.MarkerLength = lengthBefore;
        m.MarkerWidth = widthBefore;
        return 0;
    }
    return 1;
}

}  // namespace
VELMORA_STATE_STRUCT(Document, ReadProblemText);

const std::string& LastMarkerReadProblem() { return ReadProblemText(); }

int ReadMarkerStream(std::FILE* file, int mode)
{
    ReadProblemText().clear();
    const int ok = ReadMarkerRecords(file, mode, false, false);
    if (!ok)
        ReadProblemText() = MarkerReadDamaged() ? MarkerDamageText() : "the data cannot be read";
    return ok;
}

int ReadMarkerFile(const char* path, int mode, bool fitted)
{
    ReadProblemText().clear();
    if (path == nullptr)
        return 0;
    std::string problem;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenMarkerInputFile(path, problem), &std::fclose);
    if (!file) {
        ReadProblemText() = problem;
        return 0;
    }
    MarkerStream().clipboard = ClipboardSource{};
    const int ok = ReadMarkerRecords(file.get(), mode, true, fitted);
    if (ok)
        ClearUndoStack();
    else
        ReadProblemText() = MarkerReadDamaged() ? MarkerDamageText() : "the file cannot be read as a marker";
    return ok;
}

}  // namespace laymor

VELMORA_HOOK_TABLE_AS(laymor::MarkerFileHooks, MarkerFileReading, laymor::MarkerFileSlots, LoadColorSettings);
