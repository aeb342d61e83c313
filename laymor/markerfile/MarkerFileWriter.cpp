// Writing a marker file: the summary block, the preview, the marker's records in the
// order the reader relies on (modes, version, geometry, styles with their pieces, placed
// items), the version history; and a marker made from pieces and placements.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "laymor/internals/BumpLines.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/markerfile/MarkerPreview.h"
#include "laymor/markerfile/MarkerStream.h"
#include "laymor/markerfile/MarkerVersions.h"
#include "laymor/markerfile/PieceDataWriter.h"
#include "laymor/orders/JobLog.h"
#include "platform/fileio.h"
#include "platform/StateReset.h"

namespace laymor {

namespace {

// The reason the last save or build failed. SaveMarkerFile and BuildMarkerFromLayout clear it
// before their first check, so it is empty after either succeeds; WriteMarkerStream leaves it
// alone.
std::string& WriteProblemText()
{
    static std::string text;
    return text;
}

// 5999 as "5,999".
std::string ThousandsText(int n)
{
    std::string digits = std::to_string(n);
    // Commas go in from the right, so an insertion never shifts a position still to come: 1234567
    // gets one at 4, then at 1. Stopping above 0 keeps 999 free of a leading comma.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

// The summary block: a sync record whose bytes are the marker's job-log entry.
void WriteSummaryBlock(const char* path, std::FILE* file)
{
    WriteMarkerByte(TagSync, file);
    WriteMarkerString("\r\n@ Begin", file);
    std::string entry = FormatJobLogEntry(path, true);
    // The sync ends at two bytes 11; the text never holds one.
    std::replace(entry.begin(), entry.end(), static_cast<char>(TagSync), '_');
    // The entry goes out without a terminating zero, unlike the two strings around it, which
    // WriteMarkerString ends with one.
    for (char c : entry)
        WriteMarkerByte(static_cast<unsigned char>(c), file);
    WriteMarkerString("@ End\r\n", file);
    // SyncMarkerStream stops at the first two sync bytes in a row, so this pair closes the record
    // that the single one opened.
    WriteMarkerByte(TagSync, file);
    WriteMarkerByte(TagSync, file);
}

void WriteGeometryBlock(std::FILE* file)
{
    MarkerState& m = Marker();
    const MarkerFileValues& v = MarkerFile();
    WriteMarkerByte(MarkerTagGeometry, file);
    // Written as the reader keeps them, so that a marker opened again is written as it was.
    WriteTaggedReal(GeometryTagLength, RoundedMarkerReal(m.MarkerLength, kMarkerSizeDecimals), file);
    WriteTaggedReal(GeometryTagWidth, RoundedMarkerReal(m.MarkerWidth, kMarkerSizeDecimals), file);
    WriteMarkerByte(GeometryTagMargins, file);
    // The window is stored as four margins, not as coordinates: with a marker length of 500 and a
    // window from 2 to 495, the file gets 2 and 5.
    WriteMarkerDouble(m.NestingWindow.x0, file);
    WriteMarkerDouble(m.MarkerLength - m.NestingWindow.x1, file);
    WriteMarkerDouble(m.NestingWindow.y0, file);
    WriteMarkerDouble(m.MarkerWidth - m.NestingWindow.y1, file);
    WriteTaggedReal(GeometryTagStripeXStep, m.Stripes.xStep, file);
    WriteTaggedReal(GeometryTagStripeYStep, m.Stripes.yStep, file);
    WriteTaggedReal(GeometryTagStripeXStart, m.Stripes.xStart, file);
    WriteTaggedReal(GeometryTagStripeYStart, m.Stripes.yStart, file);
    WriteTaggedReal(GeometryTagStripeAngleFromVertical, m.Stripes.angleFromVertical, file);
    WriteTaggedReal(GeometryTagStripeAngleFromHorizontal, m.Stripes.angleFromHorizontal, file);
    WriteTaggedInt(GeometryTagStripeAdjustByBundles, v.StripeAdjustByBundles, file);
    WriteTaggedInt(GeometryTagFabricLayers, m.FabricLayers, file);
    WriteTaggedInt(GeometryTagNumberOfMarkers, v.NumberOfMarkers, file);
    cBumpLinesArray& lines = BumpLines();
    // No count is stored; each line carries its own tag, and the end tag after the loop closes the
    // list with the block.
    for (int i = 0; i < lines.GetSize(); ++i) {
        WriteMarkerByte(GeometryTagBumpLine, file);
        WriteMarkerDouble(lines[i].GetPosition(), file);
        WriteMarkerInt(lines[i].IsVertical() ? 1 : 0, file);
        WriteMarkerInt(lines[i].Flags(), file);
    }
    WriteMarkerByte(RecordTagEnd, file);
}

void WriteDisplayBlock(std::FILE* file)
{
    const MarkerState& m = Marker();
    const MarkerFileValues& v = MarkerFile();
    WriteMarkerByte(MarkerTagDisplay, file);
    WriteTaggedInt(DisplayTagLimitRotation, m.LimitRotation, file);
    WriteTaggedInt(DisplayTagStripeAdjust, m.StripeAdjust, file);
    WriteTaggedInt(DisplayTagRoundAfterRotation, v.RoundAfterRotation, file);
    WriteTaggedInt(DisplayTagFullLength, v.MarkerFullLength, file);
    WriteMarkerByte(DisplayTagFlags, file);
    WriteMarkerLong(m.MarkerDisplayFlags, file);
    WriteTaggedInt(DisplayTagNestingMethod, v.NestingMethod, file);
    // Three options share one number: NestByBundles is cut to the low byte so that it cannot spill
    // into the two flag bits above it. NestByBundles 1 with unified orientation and a limited
    // length gives 0x101.
    WriteTaggedInt(DisplayTagNestingOptions,
                   (v.NestByBundles & 0xFF) | (v.UnifyOrientationInBundles ? 0x100 : 0) |
                       (v.UnlimitedLength ? 0x200 : 0),
                   file);
    WriteMarkerByte(RecordTagEnd, file);
}

void WriteFabricBlock(std::FILE* file)
{
    WriteMarkerByte(MarkerTagFabric, file);
    WriteTaggedString(FabricTagMaterialName, MarkerFile().MarkerMaterialName, file);
    WriteMarkerByte(FabricTagFold, file);
    // A single byte is written, so just the low eight bits of the fold configuration reach the
    // file.
    WriteMarkerByte(Marker().FoldConfiguration, file);
    WriteMarkerByte(RecordTagEnd, file);
}

// The reader takes a piece's style from its record, not from the block that carries it,
// and numbers pieces in the order of their records. So the pieces go out in table order,
// each in the block of its own style unless an earlier piece went to a later block (a
// piece of no style goes with the piece before it).
struct PieceOrder {
    std::vector<std::vector<const PieceRecord*>> pieces;   // by block
    std::vector<std::vector<const PieceRecord*>> removed;  // by block
    // The number each kept piece gets in the file, counted from 0 across the blocks. Removed
    // pieces have no entry. The keys are the table's own pointers, so the order holds just while
    // the piece tables stay unchanged.
    std::unordered_map<const PieceRecord*, int> positions;
};

// Needs at least one block, because pieces start out in block 0 even when there are no styles.
template <class Table>
void DistributeOverBlocks(const Table& table, int count, std::vector<std::vector<const PieceRecord*>>& blocks)
{
    const int styles = Marker().Styles.count;
    const int last = static_cast<int>(blocks.size()) - 1;
    // The block index never goes back, which keeps table order across blocks: with three styles,
    // pieces of styles 0, 2, 1 and -1 land in blocks 0, 2, 2 and 2.
    int block = 0;
    for (int i = 0; i < count; ++i) {
        const PieceRecord* piece = table[static_cast<std::size_t>(i)];
        // An empty slot takes no number, so a piece's number in the file can be lower than its
        // table index.
        if (piece == nullptr)
            continue;
        if (piece->styleIndex >= 0 && piece->styleIndex < styles)
            block = std::max(block, std::min(static_cast<int>(piece->styleIndex), last));
        blocks[static_cast<std::size_t>(block)].push_back(piece);
    }
}

// Sorts kept and removed pieces into blocks separately, then numbers the kept ones.
// WriteStyleBlock must write them in this same order, or the numbers WriteItemBlock stores would
// name other pieces.
PieceOrder OrderPiecesByStyle(int blocks)
{
    MarkerState& m = Marker();
    PieceOrder order;
    order.pieces.resize(static_cast<std::size_t>(blocks));
    order.removed.resize(static_cast<std::size_t>(blocks));
    DistributeOverBlocks(m.Pieces.handles, m.Pieces.count, order.pieces);
    DistributeOverBlocks(m.RemovedPieces.handles, m.RemovedPieces.count, order.removed);
    int position = 0;
    for (const auto& block : order.pieces)
        for (const PieceRecord* piece : block)
            order.positions[piece] = position++;
    return order;
}

void WriteStyleBlock(int s, const PieceOrder& order, std::FILE* file)
{
    MarkerState& m = Marker();
    // Stands in for a style when the marker has none but still has pieces to carry; its path is
    // "*" and it has no name of its own.
    static const StyleEntry catchAll = [] {
        StyleEntry entry;
        SetField(entry.path, "*");
        return entry;
    }();
    const StyleEntry& style = s < m.Styles.count ? m.Styles.styles[static_cast<std::size_t>(s)] : catchAll;
    const int outside = kMaxStyles;  // an index no file's style has
    WriteMarkerByte(MarkerTagStyle, file);
    WriteTaggedString(StyleBlockTagPath, style.path, file);
    for (int z = 0; z < style.sizeCount; ++z) {
        WriteMarkerByte(StyleBlockTagSize, file);
        WriteTaggedString(SizeEntryTagName, style.sizes[z].name, file);
        WriteTaggedInt(SizeEntryTagBundles, style.sizes[z].bundles, file);
        WriteTaggedInt(SizeEntryTagRotatedBundles, style.sizes[z].rotatedBundles, file);
        WriteMarkerByte(RecordTagEnd, file);
    }
    // A time of 0 means none is known here, and the record is left out.
    if (style.fileTime != 0) {
        WriteMarkerByte(StyleBlockTagFileTime, file);
        WriteMarkerLong(style.fileTime, file);
    }
    // The style's own stream starts here, nested in the block, which is why two end tags close the
    // function.
    WriteMarkerByte(StyleBlockTagData, file);
    WriteTaggedString(DesignTagDesignName, style.name, file);
    WriteTaggedString(StyleTagMaterialName, style.materialName, file);
    WriteTaggedInt(StyleTagOrderNumber, style.orderNumber, file);
    // A piece may travel in a block that is not its style's, so its record states the style
    // itself. An index outside the table, such as -1, is written as kMaxStyles rather than as the
    // carrying block's.
    const auto styleOf = [&](const PieceRecord* piece) {
        return piece->styleIndex >= 0 && piece->styleIndex < m.Styles.count ? piece->styleIndex : outside;
    };
    // Kept pieces go before removed ones and under a different tag, so removed pieces do not
    // disturb the numbering of the kept ones.
    for (const PieceRecord* piece : order.pieces[static_cast<std::size_t>(s)])
        WriteStylePieceRecord(piece, DesignTagPiece, styleOf(piece), file);
    for (const PieceRecord* piece : order.removed[static_cast<std::size_t>(s)])
        WriteStylePieceRecord(piece, StyleTagRemovedPiece, styleOf(piece), file);
    WriteMarkerByte(DesignTagEnd, file);  // the style's stream
    WriteMarkerByte(RecordTagEnd, file);  // the style block
}

void WriteItemBlock(const PlacedItem& item, const PieceOrder& order, std::FILE* file)
{
    // Looks the piece up by pointer among the kept pieces; a null or removed piece is not found,
    // and the item is skipped without counting as a write failure.
    const auto found = order.positions.find(item.piece);
    if (found == order.positions.end())
        return;  // an item of no piece has no place in a file
    WriteMarkerByte(MarkerTagItem, file);
    WriteTaggedInt(ItemTagPiece, found->second, file);
    WriteMarkerByte(ItemTagPlacement, file);
    WritePlacement(item.transform, file);
    WriteTaggedInt(ItemTagFoldCode, item.foldCode, file);
    // The lowest flag bit is not stored: flags 0x5 are written as 0x4.
    WriteTaggedInt(ItemTagFlags, item.flags & ~0x1, file);
    const CutSegment& head = item.cutChain;
    // A chain that is one segment with start, count and tool all zero says nothing, so it is left
    // out.
    if (head.next != nullptr || head.start != 0 || head.count != 0 || head.tool != 0)
        WriteCutChain(&head, ItemTagCutSegment, file);
    WriteMarkerByte(RecordTagEnd, file);
}

// Every record of the marker but the history and the end tag.
void WriteMarkerRecords(std::FILE* file)
{
    MarkerState& m = Marker();
    const MarkerFileValues& v = MarkerFile();
    // WriteMarkerDouble always writes eight bytes and WriteMarkerInt four, while BeginMarkerRead
    // starts with both wide forms off. The two mode tags therefore come before the first number.
    WriteMarkerByte(TagDoubleReals, file);
    WriteMarkerByte(TagWideInts, file);
    WriteTaggedReal(MarkerTagFileVersion, kMarkerFileVersion, file);
    WriteTaggedString(MarkerTagName, v.MarkerName, file);
    WriteTaggedString(MarkerTagDescription, v.MarkerDescription, file);
    WriteGeometryBlock(file);
    WriteDisplayBlock(file);
    WriteFabricBlock(file);
    if (!v.MaterialFile.empty())
        WriteTaggedString(MarkerTagMaterialsFile, v.MaterialFile.c_str(), file);

    // True once a kept piece has a style index outside the style table; the scan stops at the
    // first one.
    bool strays = false;
    for (int i = 0; i < m.Pieces.count && !strays; ++i)
        if (const PieceRecord* piece = m.Pieces.handles[static_cast<std::size_t>(i)])
            strays = piece->styleIndex < 0 || piece->styleIndex >= m.Styles.count;
    // Pieces of no style need a block of their own when there is no style to carry them.
    const int blocks = m.Styles.count > 0 ? m.Styles.count : (strays ? 1 : 0);
    // At least one block is set up even when none will be written, since DistributeOverBlocks
    // needs block 0.
    const PieceOrder order = OrderPiecesByStyle(std::max(blocks, 1));
    // Lends the numbering to the piece writer while the style blocks go out. The pointer is to a
    // local, so it is taken back before this function returns.
    PieceWriting().filePositions = &order.positions;
    for (int s = 0; s < blocks; ++s)
        WriteStyleBlock(s, order, file);
    PieceWriting().filePositions = nullptr;
    // Items follow the styles because they refer to pieces by the numbers those blocks have just
    // established.
    for (int i = 0; i < m.Items.count; ++i)
        WriteItemBlock(m.Items.items[static_cast<std::size_t>(i)], order, file);
}

}  // namespace
VELMORA_STATE_STRUCT(Document, WriteProblemText);

// Writes the bare records and the end tag to a stream the caller opened, with no summary, preview,
// history or check of the coordinates' reach. A nonzero flag selects the older format. Returns 1
// if no write failed.
int WriteMarkerStream(std::FILE* file, int flag)
{
    MarkerStreamState& stream = MarkerStream();
    // WriteRaw clears this shared flag on a failed write and never sets it again, so it must be
    // raised before the first byte or an old failure would count against this stream.
    stream.writeOk = true;
    PieceWriting().olderFormat = flag != 0;
    WriteMarkerRecords(file);
    WriteMarkerByte(RecordTagEnd, file);
    // The format choice is shared state; left on, it would carry over into later writing.
    PieceWriting().olderFormat = false;
    return stream.writeOk ? 1 : 0;
}

// Returns the shared text itself, not a copy: the next save or build changes it.
const std::string& LastMarkerWriteProblem() { return WriteProblemText(); }

namespace {

// What of the marker lies beyond the reach of a marker file, as the reader would name it;
// empty when nothing does.
std::string BeyondFileReach()
{
    const MarkerState& m = Marker();
    const auto beyond = [](double x, double y) {
        // Written as "not within" rather than "greater than" so that NaN, which fails every
        // comparison, also counts as beyond.
        return !(std::fabs(x) <= kMaxMarkerFileReach) || !(std::fabs(y) <= kMaxMarkerFileReach);
    };
    char text[160];
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* piece = m.Pieces.handles[static_cast<std::size_t>(i)];
        if (piece == nullptr)
            continue;
        // Guards against a point count larger than the points actually held.
        const int n = std::min(piece->pointCount, static_cast<std::int32_t>(piece->points.size()));
        for (int k = 0; k < n; ++k) {
            const InterfacePoint& p = piece->points[static_cast<std::size_t>(k)];
            if (beyond(p.x, p.y)) {
                // The figure is the larger of the two absolute coordinates, not the straight
                // distance, and pieces are numbered from 1.
                std::snprintf(text, sizeof text,
                              "piece %d has a point %.6g cm from the origin, beyond the limit of %.0f cm",
                              i + 1, std::max(std::fabs(p.x), std::fabs(p.y)), kMaxMarkerFileReach);
                return text;
            }
        }
    }
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacementTransform& t = m.Items.items[static_cast<std::size_t>(i)].transform;
        if (beyond(t.dx, t.dy)) {
            std::snprintf(text, sizeof text,
                          "placed piece %d lies %.6g cm from the origin, beyond the limit of %.0f cm", i + 1,
                          std::max(std::fabs(t.dx), std::fabs(t.dy)), kMaxMarkerFileReach);
            return text;
        }
    }
    return {};
}

}  // namespace

// Checks name, target and coordinates before opening anything, then writes sync record, preview,
// records, history and end tag in that order. Returns 1 on success; on 0, LastMarkerWriteProblem
// gives the reason.
int SaveMarkerFile(const char* path, const MarkerSaveFlags& flags)
{
    WriteProblemText().clear();
    if (path == nullptr || path[0] == '\0') {
        WriteProblemText() = "no file name";
        return 0;
    }
    if (const std::string problem = platform::WriteProblem(path); !problem.empty()) {
        WriteProblemText() = problem;
        return 0;
    }
    // A file the reader would refuse as damaged is never written.
    if (std::string beyond = BeyondFileReach(); !beyond.empty()) {
        WriteProblemText() = std::move(beyond);
        return 0;
    }
    platform::AtomicFile out(path);
    std::FILE* file = out.IsOpen() ? out.Stream() : nullptr;
    if (file == nullptr) {
        WriteProblemText() = platform::WriteErrorText(errno);
        return 0;
    }
    MarkerStreamState& stream = MarkerStream();
    stream.writeOk = true;
    PieceWriting().olderFormat = flags.olderFormat;
    if (flags.withSummary) {
        WriteSummaryBlock(path, file);
    } else {
        // Without a summary the sync record is still there, but empty: the first byte is its tag
        // and the other two are the closing pair, so readers find the preview in the same place.
        for (int k = 0; k < 3; ++k)
            WriteMarkerByte(TagSync, file);
    }
    // Must directly follow the sync record, where ReadPreviewPicture looks for it. The result is
    // ignored because a marker with nothing to draw is saved without a picture.
    if (flags.withPreview)
        WritePreviewBlock(file);
    WriteMarkerRecords(file);
    if (flags.withHistory && !WriteVersionRecords(file))
        stream.writeOk = false;
    WriteMarkerByte(RecordTagEnd, file);
    // Reset before the result is examined, so that the failing paths below leave the older format
    // off too.
    PieceWriting().olderFormat = false;
    // Buffered bytes can still fail to reach the disk, so the flush is part of the test, before
    // the file is committed.
    if (!stream.writeOk || std::fflush(file) != 0) {
        WriteProblemText() = platform::WriteErrorText(errno);
        out.Discard();
        return 0;
    }
    if (!out.Commit()) {
        WriteProblemText() = platform::WriteErrorText(errno);
        return 0;
    }
    return 1;
}

// Replaces the current marker with one made from the layout: a single style with a single size,
// the pieces, then their placements. Returns 0 with the reason stored when a piece or placement
// cannot be taken.
int BuildMarkerFromLayout(const MarkerLayout& layout)
{
    MarkerState& m = Marker();
    // The garment edition and display flags are passed back in, so they outlast the reset.
    ResetMarkerState(m.GarmentEdition, m.MarkerDisplayFlags);
    BumpLines().RemoveAllLines();
    MarkerFileValues& v = MarkerFile();
    // Back to defaults, so that no material file, description or nesting option of the previous
    // marker ends up in the new one.
    v = MarkerFileValues{};
    SetField(v.MarkerName, layout.name);
    m.MarkerLength = layout.length;
    m.MarkerWidth = layout.width;
    m.FabricLayers = std::max(1, layout.plies);
    // The window covers the whole marker, so WriteGeometryBlock stores four margins of 0.
    m.NestingWindow = NestingWindowValues{0.0, layout.length, 0.0, layout.width, 0};
    StyleEntry& style = m.Styles.styles[0];
    style = StyleEntry{};
    SetField(style.name, layout.styleName);
    SetField(style.path, layout.stylePath.empty() ? std::string("*") : layout.stylePath);
    style.sizeCount = 1;
    SetField(style.sizes[0].name, layout.sizeName);
    style.sizes[0].bundles = 1;
    m.Styles.count = 1;
    WriteProblemText().clear();
    // Empties the marker again, so that a refused layout does not leave half its pieces behind.
    const auto fail = [](const std::string& why) {
        ResetMarkerState(Marker().GarmentEdition, Marker().MarkerDisplayFlags);
        WriteProblemText() = why;
        return 0;
    };
    for (std::size_t i = 0; i < layout.pieces.size(); ++i) {
        const MarkerLayoutPiece& given = layout.pieces[i];
        const int n = static_cast<int>(given.outline.size());
        // Two points are refused, as is kMaxOutlinePoints itself; the largest outline accepted has
        // one point fewer.
        if (n < 3 || n >= kMaxOutlinePoints)
            return fail("piece " + std::to_string(i + 1) + " has " + std::to_string(n) + " points: " +
                        (n < 3 ? "at least 3" : "at most " + std::to_string(kMaxOutlinePoints - 1)) +
                        " make an outline");
        PieceRecord* piece = NewPieceRecord(n);
        if (piece == nullptr)
            return fail("no memory for piece " + std::to_string(i + 1));
        InitPieceRecord(piece, n);
        std::copy(given.outline.begin(), given.outline.end(), piece->points.begin());
        SetField(piece->name, given.name);
        // Counted from 0, like the piece index in a placement, while the messages count from 1.
        piece->pieceNumber = static_cast<std::int32_t>(i);
        piece->styleIndex = 0;
        piece->sizeIndex = 0;
        // A quantity of 0 or less becomes 1.
        piece->quantityPerGarment = std::max(1, given.quantity);
        piece->quantity = piece->quantityPerGarment;
        piece->rotationAllowance = given.rotationAllowance;
        // Needs the outline already copied in, since the geometry is worked out from the piece's
        // points.
        UpdatePieceGeometry(piece);
        ShrinkPieceRecord(piece);
        // Until it is appended, the record belongs to this loop and must be freed here; resetting
        // the marker would not reach it.
        if (!AppendPiece(piece)) {
            FreePieceRecord(piece, 1);
            return fail("more than the limit of " + std::to_string(kMaxPieces - 1) + " pieces");
        }
    }
    for (const MarkerLayoutPlacement& placement : layout.placements) {
        PlacedItem item;
        // Placements name pieces by table index, so this loop can run only after the pieces have
        // been appended.
        item.piece = PieceAt(placement.piece);
        if (item.piece == nullptr)
            return fail("a placement names piece " + std::to_string(placement.piece + 1) +
                        ", which there is not");
        item.transform.dx = placement.dx;
        item.transform.dy = placement.dy;
        item.transform.angle = placement.angle;
        item.transform.flipped = placement.flipped ? 1 : 0;
        InitItemCutChain(item, item.piece);
        const int index = AppendPlacedItem(item);
        if (index < 0) {
            // The refused item is a local that still owns its cut chain, so the chain is freed
            // before leaving.
            FreeCutChain(&item.cutChain);
            return fail(std::to_string(layout.placements.size()) + " placed pieces: a marker holds at most " +
                        ThousandsText(kMaxPlacedItems - 1) + " placed pieces");
        }
        // Works on the stored item by its index, hence after the append.
        UpdateItemBounds(index, 0);
    }
    CountAllPlacedInstances(0);
    return 1;
}

// The layout becomes the current marker and stays so even if the save then fails. After a failed
// build nothing is saved, which also keeps the build's reason from being cleared by
// SaveMarkerFile.
int SaveMarkerLayout(const char* path, const MarkerLayout& layout, const MarkerSaveFlags& flags)
{
    if (!BuildMarkerFromLayout(layout))
        return 0;
    return SaveMarkerFile(path, flags);
}

}  // namespace laymor
