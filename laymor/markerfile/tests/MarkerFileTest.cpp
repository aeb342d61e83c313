// The marker file: a whole marker saved and opened again, merges beside and above, the
// summary block as the queue reads it, the atomic save, and files cut short or naming
// pieces they do not bring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "laymor/internals/BumpLines.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/Labels.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/markerfile/MarkerPreview.h"
#include "laymor/markerfile/MarkerStream.h"
#include "laymor/markerfile/MarkerVersions.h"
#include "laymor/markerfile/StyleReader.h"
#include "laymor/orders/JobLog.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/testing/StreamBytes.h"
#include "laymor/testing/VersionHistory.h"
#include "platform/fileio.h"
#include "platform/profile.h"
#include "platform/testing/SaveFaults.h"

using namespace laymor;
namespace fs = std::filesystem;
using laymortest::AddStyle;
using laymortest::ByteFile;
using laymortest::Bytes;
using laymortest::Expect;
using laymortest::MakePiece;
using laymortest::PlacePiece;
using laymortest::Rect;

namespace {

class MarkerFileTest : public laymortest::MarkerTest {
protected:
    std::string Path(const char* name) const { return env.Path(name); }
};

// A placed item's piece as its position in the piece table.
int PieceIndexOf(const PlacedItem& item) { return FindPieceIndex(item.piece); }

PieceRecord* StylePiece(int style, int size, const char* name, double w, double h)
{
    PieceRecord* piece = MakePiece(Rect(0, 0, w, h));
    piece->styleIndex = style;
    piece->sizeIndex = size;
    SetField(piece->name, name);
    SetField(piece->code, std::string(name) + "-c");
    piece->quantityPerGarment = 2;
    piece->quantity = 4;
    piece->rotationAllowance = 2;
    FitPieceLabel(piece);  // as a style read gives it
    return piece;
}

// A square hole and a button inside the piece.
void AddHoleAndButton(PieceRecord* piece)
{
    PieceRecord* hole = MakePiece(Rect(10, 10, 14, 14));
    hole->holeSlot = 1;
    piece->holes = new HoleBlock{hole};
    piece->holeCount = 1;
    InternalObject button;
    button.kind = InternalButton;
    button.x = 5;
    button.y = 6;
    button.x2 = 1.0;
    button.modeCode = 10000;
    piece->internals = new InternalBlock{button};
    piece->internalCount = 1;
    UpdatePieceGeometry(piece);
}

// Three styles of two sizes, each size two pieces (one with a hole and a button), a
// composite of two of them, and as many items as the table takes, some with cut paths.
void BuildBigMarker()
{
    MarkerState& m = Marker();
    m.MarkerLength = 5000;
    m.MarkerWidth = 160;
    m.NestingWindow = NestingWindowValues{0, 5000, 0, 160, 0};
    m.FabricLayers = 12;
    m.FoldConfiguration = 2;
    for (int s = 0; s < 3; ++s) {
        const int style = AddStyle(("Style " + std::to_string(s)).c_str(), 2, 3, 1);
        StyleEntry& entry = m.Styles.styles[style];
        SetField(entry.path, "/styles/s" + std::to_string(s) + ".dsn");
        SetField(entry.sizes[0].name, "S");
        SetField(entry.sizes[1].name, "M");
        entry.orderNumber = 40 + s;
        for (int z = 0; z < 2; ++z)
            for (int k = 0; k < 2; ++k) {
                PieceRecord* piece = StylePiece(style, z, k == 0 ? "Front" : "Back", 30 + 5 * k + z, 50 + s);
                if (k == 0)
                    AddHoleAndButton(piece);
                ASSERT_EQ(AppendPiece(piece), 1);
            }
    }
    // A composite of the first style's two S pieces, side by side.
    PieceRecord* composite = StylePiece(0, 0, "Pair", 65, 50);
    ComponentEntry left, right;
    left.piece = PieceAt(0);
    right.piece = PieceAt(1);
    right.transform.dx = 30;
    composite->components = new ComponentBlock{left, right};
    composite->componentCount = 2;
    ASSERT_EQ(AppendPiece(composite), 1);
    const int pieces = m.Pieces.count;
    for (int i = 0; i < kMaxPlacedItems - 1; ++i) {
        PlacedItem item;
        item.piece = PieceAt(i % pieces);
        item.transform.dx = 70.0 * (i / 3);
        item.transform.dy = 55.0 * (i % 3);
        item.transform.angle = (i % 4 == 1) ? M_PI : 0.0;
        item.transform.flipped = i % 5 == 0;
        item.foldCode = i % 7 == 0 ? 203 : 0;
        item.flags = (i % 2) ? 0x8 : 0;
        if (i % 3 == 0) {
            item.cutChain = CutSegment{1, 3, 250, new CutSegment{3, 1, 251, nullptr}};
        }
        ASSERT_GE(AppendPlacedItem(item), 0);
    }
    CountAllPlacedInstances(0);
}

struct TableSnapshot {
    std::vector<std::string> styles;
    std::vector<std::string> pieces;
    std::vector<std::string> items;
};

std::string Points(const PieceRecord* r)
{
    std::ostringstream out;
    for (int i = 0; i < r->pointCount; ++i)
        out << r->points[i].x << ',' << r->points[i].y << ' ';
    return out.str();
}

TableSnapshot Snapshot()
{
    MarkerState& m = Marker();
    TableSnapshot t;
    for (int s = 0; s < m.Styles.count; ++s) {
        const StyleEntry& e = m.Styles.styles[s];
        std::ostringstream out;
        out << e.name << '|' << e.path << '|' << e.orderNumber << '|' << e.sizeCount;
        for (int z = 0; z < e.sizeCount; ++z)
            out << '|' << e.sizes[z].name << ':' << e.sizes[z].bundles << ':' << e.sizes[z].rotatedBundles;
        t.styles.push_back(out.str());
    }
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* r = PieceAt(i);
        std::ostringstream out;
        out << r->name << '|' << r->code << '|' << r->styleIndex << '|' << r->sizeIndex << '|' << r->quantity
            << '|' << r->quantityPerGarment << '|' << r->rotationAllowance << '|' << Points(r) << "|holes "
            << (HasEntries(r->holes) ? r->holes->size() : 0);
        if (HasEntries(r->holes))
            out << ' ' << Points((*r->holes)[0]);
        out << "|internals " << r->internalCount;
        if (HasEntries(r->internals))
            out << ' ' << (*r->internals)[0].kind << '@' << (*r->internals)[0].x << ','
                << (*r->internals)[0].y;
        out << "|components";
        if (HasEntries(r->components))
            for (const ComponentEntry& c : *r->components)
                out << ' ' << FindPieceIndex(c.piece) << '+' << c.transform.dx;
        t.pieces.push_back(out.str());
    }
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[i];
        std::ostringstream out;
        out << PieceIndexOf(item) << '|' << item.transform.dx << ',' << item.transform.dy << ','
            << item.transform.angle << ',' << item.transform.flipped << '|' << item.foldCode << '|'
            << item.flags << "|cut";
        for (const CutSegment* s = &item.cutChain; s != nullptr; s = s->next)
            out << ' ' << s->start << ':' << s->count << ':' << s->tool;
        t.items.push_back(out.str());
    }
    return t;
}

Bytes FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The marker of one piece placed so that it reaches x = reach, saved under the path.
void SaveSmallMarker(const std::string& path, double reach, double length)
{
    laymortest::ResetLaymorState();
    Marker().MarkerLength = length;
    Marker().MarkerWidth = 150;
    Marker().NestingWindow = NestingWindowValues{0, length, 0, 150, 0};
    const int style = AddStyle("Small", 1, 1);
    PieceRecord* piece = StylePiece(style, 0, "Part", 50, 40);
    const int item = PlacePiece(piece, reach - 50, 0);
    UpdateItemBounds(item, 0);
    ASSERT_EQ(SaveMarkerFile(path.c_str()), 1);
}

}  // namespace

TEST_F(MarkerFileTest, AWholeMarkerComesBackWithTheSameTables)
{
    BuildBigMarker();
    MarkerFile().NumberOfMarkers = 2;
    SetField(MarkerFile().MarkerName, "Big one");
    SetField(MarkerFile().MarkerDescription, "three styles");
    BumpLines().AddLine(700, true, cBumpLine::Cut);
    const TableSnapshot before = Snapshot();
    // The older format the save dialog offers keeps the same tables.
    const std::string older = Path("older.dsp");
    MarkerSaveFlags olderFormat;
    olderFormat.olderFormat = true;
    ASSERT_EQ(SaveMarkerFile(older.c_str(), olderFormat), 1);
    const std::string path = Path("big.dsp");
    ASSERT_EQ(SaveMarkerFile(path.c_str()), 1);
    laymortest::ResetLaymorState();
    ASSERT_EQ(ReadMarkerFile(older.c_str(), 0), 1);
    EXPECT_TRUE(Snapshot().pieces == before.pieces && Snapshot().items == before.items);

    laymortest::ResetLaymorState();
    ASSERT_EQ(ReadMarkerFile(path.c_str(), 0), 1);
    const TableSnapshot after = Snapshot();
    EXPECT_EQ(after.styles, before.styles);
    ASSERT_EQ(after.pieces.size(), before.pieces.size());
    for (std::size_t i = 0; i < before.pieces.size(); ++i)
        EXPECT_EQ(after.pieces[i], before.pieces[i]) << "piece " << i;
    ASSERT_EQ(after.items.size(), static_cast<std::size_t>(kMaxPlacedItems - 1));
    for (std::size_t i = 0; i < before.items.size(); ++i)
        ASSERT_EQ(after.items[i], before.items[i]) << "item " << i;
    const MarkerState& m = Marker();
    EXPECT_EQ(m.MarkerLength, 5000);
    EXPECT_EQ(m.MarkerWidth, 160);
    EXPECT_EQ(m.FabricLayers, 12);
    EXPECT_EQ(MarkerFile().NumberOfMarkers, 2);
    EXPECT_STREQ(MarkerFile().MarkerName, "Big one");
    EXPECT_STREQ(MarkerFile().MarkerDescription, "three styles");
    EXPECT_EQ(MarkerFile().MarkerFileVersion, kMarkerFileVersion);
    ASSERT_EQ(BumpLines().GetSize(), 1);
    EXPECT_EQ(BumpLines()[0].GetPosition(), 700);
    EXPECT_TRUE(BumpLines()[0].IsCut());

    // Saved again (under a name as long, so that stored positions agree), the records
    // are the same bytes: nothing was lost or changed on the way.
    const std::string again = Path("bi2.dsp");
    ASSERT_EQ(SaveMarkerFile(again.c_str()), 1);
    const Bytes a = FileBytes(path), b = FileBytes(again);
    const std::string marker = "@ End\r\n";
    const auto recordsOf = [&](const Bytes& bytes) {
        const std::string s(bytes.begin(), bytes.end());
        return s.substr(s.find(marker));
    };
    EXPECT_TRUE(recordsOf(a) == recordsOf(b));
}

TEST_F(MarkerFileTest, AHistoryOfTwoVersionsSurvivesSaveAndOpen)
{
    SaveSmallMarker(Path("plain.dsp"), 100, 300);
    laymortest::MakeHistory();
    const std::string path = Path("history.dsp");
    ASSERT_EQ(SaveMarkerFile(path.c_str()), 1);
    MarkerReadWrite().CreateVersionsData();
    ASSERT_EQ(ReadMarkerFile(path.c_str(), 0), 1);
    CVersionsData* history = MarkerReadWrite().History();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->GetItemCount(), 2);
    FILE* storage = history->GetTmpVersionsStorage();
    ASSERT_NE(storage, nullptr);
    std::fseek(storage, 0, SEEK_END);
    EXPECT_EQ(std::ftell(storage), 12000);
    EXPECT_EQ(Marker().Items.count, 1);
}

TEST_F(MarkerFileTest, TheFileOpensWithTheSummaryBlockAndThePreview)
{
    PreviewSlots().PreviewPictureBytes = [] { return std::vector<unsigned char>{0x89, 'P', 'N', 'G'}; };
    SaveSmallMarker(Path("x.dsp"), 100, 300);
    PreviewSlots().PreviewPictureBytes = [] { return std::vector<unsigned char>{0x89, 'P', 'N', 'G'}; };
    const std::string path = Path("summary.dsp");
    ASSERT_EQ(SaveMarkerFile(path.c_str()), 1);
    const Bytes bytes = FileBytes(path);
    const std::string head = "\x0B\r\n@ Begin";
    ASSERT_GT(bytes.size(), head.size() + 1);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(head.size())), head);
    EXPECT_EQ(bytes[head.size()], 0);
    const std::string text(bytes.begin(), bytes.end());
    const std::size_t end = text.find("@ End\r\n");
    ASSERT_NE(end, std::string::npos);
    // "@ End\r\n", its 0, the sync's two bytes 11, then the preview block.
    const std::size_t after = end + 8;
    EXPECT_EQ(static_cast<unsigned char>(text[after]), TagSync);
    EXPECT_EQ(static_cast<unsigned char>(text[after + 1]), TagSync);
    EXPECT_EQ(static_cast<unsigned char>(text[after + 2]), TagBlob);
    const auto picture = ReadPreviewPicture(path, false);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(*picture, (std::vector<unsigned char>{0x89, 'P', 'N', 'G'}));
    // The summary is the marker's job-log entry with details.
    EXPECT_NE(text.find("!  "), std::string::npos);
    EXPECT_NE(text.find("\r\n/F  "), std::string::npos);
    EXPECT_NE(text.find("-P  \"Part\" \"Part-c\" \"\""), std::string::npos);
}

namespace {

// The "-D" line as the nesting queue finds it: "@ Begin" within the first 32 lines, then
// the first line starting "-D" before "@ End"; length, width, efficiency %.
bool QueueDescription(const std::string& path, double& length, double& width, double& efficiency)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    bool begun = false;
    for (int n = 0; n < 32 && std::getline(in, line); ++n)
        if (line.find("@ Begin") != std::string::npos) {
            begun = true;
            break;
        }
    if (!begun)
        return false;
    for (int n = 0; n < 32768 && std::getline(in, line); ++n) {
        if (line.find("@ End") != std::string::npos)
            return false;
        if (line.rfind("-D", 0) == 0) {
            for (char& c : line)
                if (c == '\r')
                    c = ' ';
            return std::sscanf(line.c_str() + 2, "%lf %lf %lf", &length, &width, &efficiency) == 3;
        }
    }
    return false;
}

}  // namespace

TEST_F(MarkerFileTest, TheSummarysDLineGivesLengthWidthAndEfficiencyAsTheQueueReadsThem)
{
    struct Case {
        int edition;
        double unit;  // the queue divides by it: millimetres outside the garment edition
    };
    for (const Case c : {Case{1, 1.0}, Case{0, 10.0}}) {
        laymortest::ResetLaymorState();
        Marker().GarmentEdition = c.edition;
        Marker().MarkerLength = 400;
        Marker().MarkerWidth = 100;
        Marker().NestingWindow = NestingWindowValues{0, 400, 0, 100, 0};
        const int style = AddStyle("Eff", 1, 1);
        for (int k = 0; k < 2; ++k) {
            const int item = PlacePiece(StylePiece(style, 0, "P", 50, 100), 50.0 * k, 0);
            UpdateItemBounds(item, 0);
        }
        const std::string path = Path("eff.dsp");
        ASSERT_EQ(SaveMarkerFile(path.c_str()), 1);
        double used = 0, width = 0, area = 0, efficiency = 0, cut = 0;
        GetMarkerStatistics(&used, &width, &area, &efficiency, &cut, 1);
        double length = 0, w = 0, eff = 0;
        ASSERT_TRUE(QueueDescription(path, length, w, eff)) << "edition " << c.edition;
        EXPECT_NEAR(length / c.unit, 100.0, 1e-3);
        EXPECT_NEAR(length / c.unit, used, 1e-3);
        EXPECT_NEAR(w / c.unit, width, 1e-3);
        EXPECT_NEAR(eff, efficiency * 100.0, 1e-3);
    }
}

TEST_F(MarkerFileTest, MergingRightShiftsByTheUsedLengthAndTheInterval)
{
    platform::WriteProfileString("velmora.ini", kMarkerSettingsSection, "Interval", "0.5");
    // The second marker: length 100, its piece at x 10, a bump line at 30.
    const std::string second = Path("second.dsp");
    SaveSmallMarker(second, 60, 100);
    BumpLines().AddLine(30, true, 0);
    ASSERT_EQ(SaveMarkerFile(second.c_str()), 1);

    SaveSmallMarker(Path("first.dsp"), 250, 1000);
    ASSERT_NEAR(GetMarkerUsedLength(0), 250, 1e-9);
    ASSERT_EQ(ReadMarkerFile(second.c_str(), 1), 1);
    MarkerState& m = Marker();
    ASSERT_EQ(m.Items.count, 2);
    EXPECT_NEAR(m.Items.items[1].transform.dx, 10 + 250.5, 1e-9);
    EXPECT_NEAR(m.Items.items[1].transform.dy, 0, 1e-9);
    EXPECT_EQ(m.MarkerLength, 1000);  // already set: kept
    EXPECT_EQ(m.Styles.count, 2);
    EXPECT_EQ(m.Items.items[1].piece, PieceAt(1));
    // The merged line moved by 251, and a line marks the seam at 250.5.
    ASSERT_EQ(BumpLines().GetSize(), 2);
    EXPECT_NEAR(BumpLines()[0].GetPosition(), 250.5, 1e-9);
    EXPECT_NEAR(BumpLines()[1].GetPosition(), 281, 1e-9);
    EXPECT_TRUE(BumpLines()[0].IsVertical());
}

TEST_F(MarkerFileTest, MergingAboveShiftsByTheUsedWidthAndTheInterval)
{
    platform::WriteProfileString("velmora.ini", kMarkerSettingsSection, "Interval", "0.5");
    const std::string second = Path("second.dsp");
    SaveSmallMarker(second, 60, 300);
    BumpLines().AddLine(20, false, 0);
    ASSERT_EQ(SaveMarkerFile(second.c_str()), 1);

    SaveSmallMarker(Path("first.dsp"), 100, 300);
    Marker().MarkerWidth = 500;
    Marker().NestingWindow.y1 = 500;
    ASSERT_NEAR(GetMarkerUsedWidth(0), 40, 1e-9);
    ASSERT_EQ(ReadMarkerFile(second.c_str(), -1), 1);
    MarkerState& m = Marker();
    ASSERT_EQ(m.Items.count, 2);
    EXPECT_NEAR(m.Items.items[1].transform.dx, 10, 1e-9);
    EXPECT_NEAR(m.Items.items[1].transform.dy, 40.5, 1e-9);
    ASSERT_EQ(BumpLines().GetSize(), 2);
    EXPECT_NEAR(BumpLines()[0].GetPosition(), 40.5, 1e-9);
    EXPECT_NEAR(BumpLines()[1].GetPosition(), 20 + 41, 1e-9);
    EXPECT_FALSE(BumpLines()[1].IsVertical());
}

namespace {

// Bytes of a marker: the empty sync, wide modes, then the given records.
Bytes MarkerBytes(const Expect& records)
{
    Expect head;
    head.B(11).B(11).B(11).B(112).B(113);
    Bytes bytes = head.bytes;
    bytes.insert(bytes.end(), records.bytes.begin(), records.bytes.end());
    return bytes;
}

}  // namespace

TEST_F(MarkerFileTest, TheEmptyMarkerOpensWithNoVersion)
{
    ByteFile file(Expect().B(11).B(11).B(11).B(0).bytes);
    BeginMarkerRead();
    ASSERT_EQ(ReadMarkerStream(file.get(), 0), 1);
    EXPECT_EQ(MarkerFile().MarkerFileVersion, -1.0);
    EXPECT_EQ(Marker().Pieces.count, 0);
}

TEST_F(MarkerFileTest, AFoldOfZeroOrBelowReadsAsSingle)
{
    for (int stored : {0, -3, 3}) {
        ByteFile file(MarkerBytes(Expect().B(7).B(3).B(stored & 0xFF).B(0).B(0)));
        ASSERT_EQ(ReadMarkerStream(file.get(), 0), 1);
        EXPECT_EQ(Marker().FoldConfiguration, stored < 1 ? 1 : stored);
    }
}

TEST_F(MarkerFileTest, AnEndOfInputInsideABlockFailsTheRead)
{
    struct Case {
        const char* what;
        Expect records;
    };
    const std::vector<Case> cases = {
        {"geometry", Expect().B(2).B(6).D(100)},
        {"style", Expect().B(3).B(1).S("/a.dsn")},
        {"size entry", Expect().B(3).B(2).B(1).S("M")},
        {"style data", Expect().B(3).B(3).B(1).S("name")},
        {"item", Expect().B(5).B(4).I(0)},
        {"placement", Expect().B(5).B(2).B(4).D(1).D(2)},
        {"display", Expect().B(6).B(3).I(1)},
        {"fabric", Expect().B(7).B(1).S("cotton")},
    };
    for (const Case& c : cases) {
        laymortest::ResetLaymorState();
        Marker().MarkerLength = 77;
        ByteFile file(MarkerBytes(c.records));
        EXPECT_EQ(ReadMarkerStream(file.get(), 0), 0) << c.what;
        EXPECT_EQ(Marker().MarkerLength, 77) << c.what;
    }
    // The marker ends with its own end tag; a file cut just before it is cut short too.
    ByteFile whole(MarkerBytes(Expect().B(2).B(6).D(100).B(0).B(0)));
    EXPECT_EQ(ReadMarkerStream(whole.get(), 0), 1);
    EXPECT_EQ(Marker().MarkerLength, 100);
    EXPECT_EQ(LastMarkerReadProblem(), "");
    Marker().MarkerLength = 77;
    ByteFile cut(MarkerBytes(Expect().B(2).B(6).D(100).B(0)));
    EXPECT_EQ(ReadMarkerStream(cut.get(), 0), 0);
    EXPECT_EQ(Marker().MarkerLength, 77);
    EXPECT_NE(LastMarkerReadProblem().find("the file ends before its end record"), std::string::npos)
        << LastMarkerReadProblem();
}

TEST_F(MarkerFileTest, AnItemNamingNoPieceOfTheFileFailsTheRead)
{
    // One style with one piece; the items name pieces 0 (good) and 1, -1, 7 or the int's
    // largest (none; merged after the marker's own piece, that last one's place is past any int).
    const std::string path = Path("one.dsp");
    SaveSmallMarker(path, 100, 300);
    for (int index : {1, -1, 7, 2147483647}) {
        Bytes bytes = FileBytes(path);
        ASSERT_EQ(bytes.back(), 0);
        bytes.pop_back();
        Expect item;
        item.B(5).B(1).I(index).B(0).B(0);
        bytes.insert(bytes.end(), item.bytes.begin(), item.bytes.end());
        const std::string bad = Path("bad.dsp");
        std::ofstream(bad, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Merged into a marker, the failed read takes back everything it added.
        SaveSmallMarker(Path("current.dsp"), 80, 300);
        EXPECT_EQ(ReadMarkerFile(bad.c_str(), 1), 0) << index;
        EXPECT_EQ(Marker().Pieces.count, 1);
        EXPECT_EQ(Marker().Items.count, 1);
        EXPECT_EQ(Marker().Styles.count, 1);
        EXPECT_EQ(ReadMarkerFile(path.c_str(), 1), 1);
        EXPECT_EQ(Marker().Items.count, 2);
    }
}

TEST_F(MarkerFileTest, StoredVersionsEndingBeyondTheFileFailTheRead)
{
    ByteFile file(MarkerBytes(Expect().B(48).I(0x7FFFFFF0).B(1).B(2).B(3)));
    EXPECT_EQ(ReadMarkerStream(file.get(), 0), 0);
}

TEST_F(MarkerFileTest, AFailedSaveLeavesTheOldFileAsItWas)
{
    BuildBigMarker();
    const std::string path = Path("keep.dsp");
    ASSERT_EQ(SaveMarkerFile(path.c_str()), 1);
    const Bytes good = FileBytes(path);
    ASSERT_GT(good.size(), 100000u);
    Marker().MarkerLength = 1234;
    {
        platform::testing::FileSizeLimit limit(4096);
        EXPECT_EQ(SaveMarkerFile(path.c_str()), 0);
    }
    EXPECT_EQ(FileBytes(path), good);
    for (const std::string& name :
         platform::testing::FolderEntries(std::filesystem::path(path).parent_path()))
        EXPECT_EQ(name.find(".save-"), std::string::npos) << name;
}

TEST_F(MarkerFileTest, AMarkerFromPiecesAndPlacementsSavesAndOpens)
{
    MarkerLayout layout;
    layout.name = "garments";
    layout.styleName = "Nest";
    layout.length = 300;
    layout.width = 150;
    layout.plies = 2;
    layout.pieces = {{"A", Rect(0, 0, 40, 30), 2}, {"B", Rect(0, 0, 20, 20), 1}};
    layout.placements = {{0, 0, 0, 0, false}, {0, 45, 0, 0, false}, {1, 90, 0, M_PI / 2, true}};
    const std::string path = Path("garments.dsp");
    ASSERT_EQ(SaveMarkerLayout(path.c_str(), layout), 1);
    laymortest::ResetLaymorState();
    ASSERT_EQ(ReadMarkerFile(path.c_str(), 0), 1);
    MarkerState& m = Marker();
    EXPECT_EQ(m.Styles.count, 1);
    EXPECT_STREQ(m.Styles.styles[0].name, "Nest");
    ASSERT_EQ(m.Pieces.count, 2);
    EXPECT_STREQ(PieceAt(1)->name, "B");
    ASSERT_EQ(m.Items.count, 3);
    EXPECT_EQ(m.Items.items[2].piece, PieceAt(1));
    EXPECT_NEAR(m.Items.items[2].transform.angle, M_PI / 2, 1e-12);
    EXPECT_EQ(m.Items.items[2].transform.flipped, 1);
    EXPECT_EQ(m.FabricLayers, 2);
    EXPECT_EQ(PieceAt(0)->placedCount > 0, true);
    // The items read stand where they were placed: the used length and the efficiency
    // follow from them.
    EXPECT_NEAR(m.Items.items[1].minX, 45, 1e-9);
    EXPECT_NEAR(m.Items.items[1].maxX, 85, 1e-9);
    double used = 0, width = 0, area = 0, efficiency = 0, cut = 0;
    GetMarkerStatistics(&used, &width, &area, &efficiency, &cut, 0);
    // B turns a quarter about its origin: it covers 70..90.
    EXPECT_NEAR(used, 90, 1e-9);
    EXPECT_NEAR(efficiency, (2 * 1200.0 + 400.0) / (90 * 150), 1e-9);
    // A placement of no piece leaves no marker.
    layout.placements.push_back({5, 0, 0, 0, false});
    EXPECT_EQ(BuildMarkerFromLayout(layout), 0);
    EXPECT_EQ(Marker().Pieces.count, 0);
}

// A layout or save that cannot be made says why: the limit it passes, or what stands at the
// path.
TEST_F(MarkerFileTest, AMarkerThatCannotBeWrittenSaysWhy)
{
    MarkerLayout base;
    base.name = "many";
    base.length = 30000;
    base.width = 150;
    base.pieces = {{"A", Rect(0, 0, 4, 3), 1}};
    const auto placed = [&](int n) {
        MarkerLayout layout = base;
        for (int i = 0; i < n; ++i)
            layout.placements.push_back({0, 5.0 * (i % 5000), 4.0 * (i / 5000), 0, false});
        return layout;
    };
    MarkerLayout twoPoints = base;
    twoPoints.pieces[0].outline.resize(2);
    MarkerLayout noPiece = placed(1);
    noPiece.placements[0].piece = 3;
    fs::create_directory(Path("folder.dsp"));
    const struct {
        const char* what;
        MarkerLayout layout;
        std::string path;
        std::string reason;  // empty: written
    } cases[] = {
        {"5,999 placements", placed(5999), Path("m.dsp"), ""},
        {"6,000 placements", placed(6000), Path("m.dsp"),
         "6000 placed pieces: a marker holds at most 5,999 placed pieces"},
        {"two points", twoPoints, Path("m.dsp"), "piece 1 has 2 points: at least 3 make an outline"},
        {"no piece", noPiece, Path("m.dsp"), "a placement names piece 4, which there is not"},
        {"no folder", placed(1), Path("none/m.dsp"), "its folder " + Path("none") + " does not exist"},
        {"a folder", placed(1), Path("folder.dsp"), "it is a folder, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(Path("m.dsp"));
        laymortest::ResetLaymorState();
        EXPECT_EQ(SaveMarkerLayout(c.path.c_str(), c.layout), c.reason.empty() ? 1 : 0);
        EXPECT_EQ(LastMarkerWriteProblem(), c.reason);
        EXPECT_EQ(fs::exists(Path("m.dsp")), c.reason.empty());
    }
    // A write the file-size limit stops: the old file stays and the reason says so.
    ASSERT_EQ(SaveMarkerLayout(Path("m.dsp").c_str(), placed(1)), 1);
    const Bytes before = FileBytes(Path("m.dsp"));
    laymortest::ResetLaymorState();
    ASSERT_EQ(BuildMarkerFromLayout(placed(3000)), 1);
    {
        const platform::testing::FileSizeLimit limit(before.size());
        EXPECT_EQ(SaveMarkerFile(Path("m.dsp").c_str()), 0);
    }
    EXPECT_EQ(LastMarkerWriteProblem(), "the file would be larger than the file-size limit");
    EXPECT_EQ(FileBytes(Path("m.dsp")), before);
}

// The seed of the marker file fuzzer (fuzz/corpus/marker_file/): a small marker with two
// styles, a hole, a button, a composite, cut paths, a bump line and a preview. To write it
// afresh:
//   cd build && VELMORA_WRITE_FUZZ_SEEDS=../fuzz/corpus/marker_file
//       laymor/laymor_tests --gtest_filter=MarkerFileTest.TheFuzzSeedOpensAsAMarker
TEST_F(MarkerFileTest, TheFuzzSeedOpensAsAMarker)
{
    const char* root = std::getenv("VELMORA_SOURCE_DIR");
    const std::string seed =
        std::string(root != nullptr ? root : "..") + "/fuzz/corpus/marker_file/small.dsp";
    if (const char* out = std::getenv("VELMORA_WRITE_FUZZ_SEEDS")) {
        MarkerState& m = Marker();
        m.MarkerLength = 300;
        m.MarkerWidth = 150;
        m.NestingWindow = NestingWindowValues{0, 300, 0, 150, 0};
        for (int s = 0; s < 2; ++s) {
            const int style = AddStyle(s == 0 ? "Top" : "Skirt", 1, 2);
            PieceRecord* piece = StylePiece(style, 0, "Front", 30, 40);
            if (s == 0)
                AddHoleAndButton(piece);
            PlacePiece(piece, 40.0 * s, 0);
        }
        PieceRecord* composite = StylePiece(1, 0, "Pair", 60, 40);
        ComponentEntry left, right;
        left.piece = PieceAt(0);
        right.piece = PieceAt(1);
        right.transform.dx = 30;
        composite->components = new ComponentBlock{left, right};
        composite->componentCount = 2;
        PlacePiece(composite, 100, 50);
        m.Items.items[0].cutChain = CutSegment{1, 2, 250, new CutSegment{3, 1, 251, nullptr}};
        BumpLines().AddLine(90, true, 0);
        PreviewSlots().PreviewPictureBytes = [] {
            return std::vector<unsigned char>{0x89, 'P', 'N', 'G', 0, 1};
        };
        ASSERT_EQ(SaveMarkerFile((std::string(out) + "/small.dsp").c_str()), 1);
        laymortest::ResetLaymorState();
    }
    ASSERT_EQ(ReadMarkerFile(seed.c_str(), 0), 1);
    EXPECT_EQ(Marker().Styles.count, 2);
    EXPECT_EQ(Marker().Pieces.count, 3);
    EXPECT_EQ(Marker().Items.count, 3);
    EXPECT_TRUE(ReadPreviewPicture(seed, false).has_value());
}

// Reads and the summary lock the piece table only for their own time (the fuzzer found
// a read that left it locked, so that the next read walked records it had freed).
TEST_F(MarkerFileTest, ReadsAndTheSummaryLeaveThePieceTableUnlocked)
{
    const std::string path = Path("one.dsp");
    SaveSmallMarker(path, 100, 300);
    EXPECT_EQ(Marker().Pieces.locked, 0);
    FormatJobLogEntry(path, true);
    EXPECT_EQ(Marker().Pieces.locked, 0);
    for (int mode : {0, 1, -1, 0}) {
        ASSERT_EQ(ReadMarkerFile(path.c_str(), mode), 1) << mode;
        EXPECT_EQ(Marker().Pieces.locked, 0) << mode;
    }
    ByteFile style(Expect().B(1).S("Style").B(0).bytes);
    ASSERT_EQ(ReadStyleFromStream(style.get(), SeamBoth, 0), 1);
    EXPECT_EQ(Marker().Pieces.locked, 0);
    // The fuzzer's input: opened after another marker, it reads without touching freed records.
    const char* root = std::getenv("VELMORA_SOURCE_DIR");
    const std::string found =
        std::string(root != nullptr ? root : "..") + "/fuzz/corpus/marker_file/table-left-locked.dsp";
    std::FILE* file = std::fopen(found.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    ReadMarkerStream(file, 0);
    std::fclose(file);
    EXPECT_EQ(Marker().Pieces.locked, 0);
}

// A style curve that no fit takes fails its read instead of ending the program (the
// fuzzer's input: a marker merged above one of a placed square).
TEST_F(MarkerFileTest, AStyleCurveThatCannotBeFittedFailsTheRead)
{
    MarkerLayout layout;
    layout.length = 200;
    layout.width = 100;
    layout.pieces = {{"P", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1}};
    layout.placements = {{0, 5, 5, 0, false}};
    Marker().NestingWindow = NestingWindowValues{0, 200, 0, 100, 0};
    ASSERT_TRUE(BuildMarkerFromLayout(layout));
    const int items = Marker().Items.count;
    const char* root = std::getenv("VELMORA_SOURCE_DIR");
    const std::string found = std::string(root != nullptr ? root : "..") +
                              "/fuzz/corpus/marker_file/curve-that-cannot-be-fitted.dsp";
    std::FILE* file = std::fopen(found.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadMarkerStream(file, 1), 0);
    std::fclose(file);
    EXPECT_EQ(Marker().Items.count, items);
}

// An open that fails keeps what it read (the open command then empties the marker); the
// items it kept name their pieces (the fuzzer found items of no piece).
TEST_F(MarkerFileTest, AFailedOpenKeepsItemsThatNameTheirPieces)
{
    const std::string path = Path("one.dsp");
    SaveSmallMarker(path, 100, 300);
    Bytes bytes = FileBytes(path);
    ASSERT_EQ(bytes.back(), 0);
    bytes.back() = 200;  // an unknown tag where the marker ends: the read fails
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    laymortest::ResetLaymorState();
    // An undo level of another marker: it names records the open frees.
    PlacePiece(StylePiece(AddStyle("Before", 1, 1), 0, "Gone", 5, 5), 0, 0);
    ASSERT_EQ(PushUndoSnapshot(0), 1);
    EXPECT_EQ(ReadMarkerFile(path.c_str(), 0), 0);
    EXPECT_EQ(Undo().size, 0);
    ASSERT_EQ(Marker().Items.count, 1);
    EXPECT_EQ(Marker().Items.items[0].piece, PieceAt(0));
    EXPECT_NE(PieceAt(0), nullptr);
}

namespace {

// The file's bytes with its version record (written first among the records) changed,
// written under the path.
void WriteWithVersion(const Bytes& original, const std::string& path, double version)
{
    Bytes bytes = original;
    Expect current, wanted;
    current.B(111).D(kMarkerFileVersion);
    wanted.B(111).D(version);
    auto at = std::search(bytes.begin(), bytes.end(), current.bytes.begin(), current.bytes.end());
    ASSERT_TRUE(at != bytes.end());
    std::copy(wanted.bytes.begin(), wanted.bytes.end(), at);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

TEST_F(MarkerFileTest, OlderFilesAreReadByTheirVersionsRules)
{
    const std::string path = Path("old.dsp");
    SaveSmallMarker(path, 100, 300);
    // One flipped item, its cut path repeating its head as the first node.
    MarkerState& m = Marker();
    m.Items.items[0].transform.flipped = 1;
    m.Items.items[0].cutChain =
        CutSegment{1, 2, 250, new CutSegment{1, 2, 250, new CutSegment{3, 1, 0, nullptr}}};
    UpdateItemBounds(0, 0);
    const double maxX = m.Items.items[0].maxX, maxY = m.Items.items[0].maxY;
    ASSERT_EQ(SaveMarkerFile(path.c_str()), 1);
    const Bytes original = FileBytes(path);
    struct Case {
        double version;
        bool turned;     // before 4.515 a flipped item is turned by 180 degrees
        int chainNodes;  // with DeleteBugCut 1, before 6.015 the repeated head goes
    };
    for (const Case c : {Case{4.4, true, 2}, Case{6.0, false, 2}, Case{7.0, false, 3}}) {
        WriteWithVersion(original, path, c.version);
        laymortest::ResetLaymorState();
        ASSERT_EQ(ReadMarkerFile(path.c_str(), 0), 1) << c.version;
        const PlacedItem& item = Marker().Items.items[0];
        EXPECT_NEAR(item.transform.angle, c.turned ? M_PI : 0.0, 1e-9) << c.version;
        if (c.turned) {
            EXPECT_NEAR(item.maxX, maxX, 1e-9);
            EXPECT_NEAR(item.maxY, maxY, 1e-9);
        }
        int nodes = 0;
        for (const CutSegment* s = &item.cutChain; s != nullptr; s = s->next)
            ++nodes;
        EXPECT_EQ(nodes, c.chainNodes) << c.version;
    }
}

// Components name pieces by their position in the file: one that names its own composite
// or leads back to it is dropped (the fuzzer found geometry recursing for ever).
TEST_F(MarkerFileTest, ComponentsLeadingBackToTheirCompositeAreDropped)
{
    MarkerState& m = Marker();
    m.MarkerLength = 300;
    m.MarkerWidth = 100;
    const int style = AddStyle("Loops", 1, 1);
    PieceRecord* single = StylePiece(style, 0, "Single", 10, 10);
    AppendPiece(single);
    PieceRecord* a = StylePiece(style, 0, "A", 20, 10);
    PieceRecord* b = StylePiece(style, 0, "B", 20, 10);
    AppendPiece(a);
    AppendPiece(b);
    ComponentEntry toSingle, toA, toB, toSelf;
    toSingle.piece = single;
    toA.piece = a;
    toB.piece = b;
    toSelf.piece = a;
    a->components = new ComponentBlock{toSingle, toB, toSelf};
    a->componentCount = 3;
    b->components = new ComponentBlock{toA, toSingle};
    b->componentCount = 2;
    const std::string path = Path("loops.dsp");
    ASSERT_EQ(SaveMarkerFile(path.c_str()), 1);
    laymortest::ResetLaymorState();
    ASSERT_EQ(ReadMarkerFile(path.c_str(), 0), 1);
    ASSERT_EQ(Marker().Pieces.count, 3);
    for (int i = 1; i < 3; ++i) {
        const PieceRecord* composite = PieceAt(i);
        ASSERT_TRUE(HasEntries(composite->components)) << i;
        for (const ComponentEntry& c : *composite->components) {
            EXPECT_NE(c.piece, composite);
            EXPECT_TRUE(c.piece == PieceAt(0) || !HasEntries(c.piece->components) ||
                        std::none_of(c.piece->components->begin(), c.piece->components->end(),
                                     [&](const ComponentEntry& d) { return d.piece == composite; }));
        }
    }
    // The fuzzer's input opens without recursing.
    const char* root = std::getenv("VELMORA_SOURCE_DIR");
    const std::string found =
        std::string(root != nullptr ? root : "..") + "/fuzz/corpus/marker_file/composite-of-itself.dsp";
    std::FILE* file = std::fopen(found.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    ReadMarkerStream(file, static_cast<int>(std::filesystem::file_size(found) % 3) - 1);
    std::fclose(file);
}

// A piece's style index or a component's piece at the int's end, merged after a marker of
// one piece (where its place is past any int): the style index names no style, so the piece
// goes to the catch-all style; the component names no piece and is dropped.
TEST_F(MarkerFileTest, AStyleOrComponentNumberAtTheIntsEndNamesNothing)
{
    const char* root = std::getenv("VELMORA_SOURCE_DIR");
    const std::string seed =
        std::string(root != nullptr ? root : "..") + "/fuzz/corpus/marker_file/composite-of-itself.dsp";
    const Bytes sound = FileBytes(seed);
    ASSERT_EQ(sound.size(), 1347u);
    // The sound file, then its first piece's style index (tag 19) and its first component's
    // piece (tag 1) made the int's largest.
    struct Case {
        std::size_t tagAt;
        int tag;
    };
    for (const Case c : {Case{0, 0}, Case{0x285, 19}, Case{0x3fc, 1}}) {
        Bytes bytes = sound;
        if (c.tag != 0) {
            ASSERT_EQ(bytes[c.tagAt], c.tag);
            ASSERT_EQ(std::vector<unsigned char>(bytes.begin() + c.tagAt + 1, bytes.begin() + c.tagAt + 5),
                      Bytes(4, 0));
            const unsigned char largest[4] = {0xff, 0xff, 0xff, 0x7f};
            std::copy(largest, largest + 4, bytes.begin() + c.tagAt + 1);
        }
        const std::string path = Path("patched.dsp");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        SaveSmallMarker(Path("current.dsp"), 80, 300);
        std::FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        const int read = ReadMarkerStream(file, 1);
        std::fclose(file);
        ASSERT_EQ(read, 1) << c.tag << ": " << LastMarkerReadProblem();
        const MarkerState& m = Marker();
        bool inCatchAll = false;
        for (int i = 1; i < m.Pieces.count; ++i) {
            const PieceRecord* piece = PieceAt(i);
            if (HasEntries(piece->components)) {
                for (const ComponentEntry& component : *piece->components)
                    EXPECT_TRUE(std::find(m.Pieces.handles.begin(), m.Pieces.handles.begin() + m.Pieces.count,
                                          component.piece) != m.Pieces.handles.begin() + m.Pieces.count)
                        << c.tag;
            }
            inCatchAll |=
                piece->styleIndex >= 0 && piece->styleIndex < m.Styles.count &&
                std::string(m.Styles.styles[static_cast<std::size_t>(piece->styleIndex)].path) == "*";
        }
        EXPECT_EQ(inCatchAll, c.tag == 19);
    }
}

// A hole table with empty places (a file announced more holes than it brought) is saved
// with the holes it has, and reads back (the fuzzer found the count of places written).
TEST_F(MarkerFileTest, AHoleTableWithGapsSavesTheHolesItHas)
{
    Marker().MarkerLength = 300;
    Marker().MarkerWidth = 100;
    const int style = AddStyle("Gaps", 1, 1);
    PieceRecord* piece = StylePiece(style, 0, "Holed", 40, 40);
    PieceRecord* hole = MakePiece(Rect(10, 10, 14, 14));
    hole->holeSlot = 2;
    piece->holes = new HoleBlock{nullptr, hole, nullptr, nullptr};
    piece->holeCount = 4;
    PlacePiece(piece, 0, 0);
    const std::string path = Path("gaps.dsp");
    ASSERT_EQ(SaveMarkerFile(path.c_str()), 1);
    laymortest::ResetLaymorState();
    ASSERT_EQ(ReadMarkerFile(path.c_str(), 0), 1);
    const PieceRecord* back = PieceAt(0);
    ASSERT_TRUE(HasEntries(back->holes));
    ASSERT_EQ(back->holes->size(), 1u);
    EXPECT_EQ(Points((*back->holes)[0]), "10,10 14,10 14,14 10,14 ");
}

// A buffered piece's holes are narrowed by its buffer while its net outline keeps the holes
// as cut: both come back from the file as they were, with the net outline's buffer code and
// marked points (the net outline's holes were taken from the piece before).
TEST_F(MarkerFileTest, ABufferedPieceAndItsNetOutlineKeepTheirOwnHoles)
{
    Marker().MarkerLength = 300;
    Marker().MarkerWidth = 100;
    const int style = AddStyle("Pocket", 1, 1);
    PieceRecord* piece = StylePiece(style, 0, "Front", 42, 42);
    PieceRecord* narrowed = MakePiece(Rect(11, 11, 19, 19));
    narrowed->holeSlot = 1;
    piece->holes = new HoleBlock{narrowed};
    piece->holeCount = 1;
    PieceRecord* net = MakePiece(Rect(1, 1, 41, 41));
    PieceRecord* cut = MakePiece(Rect(10, 10, 20, 20));
    cut->holeSlot = 1;
    net->holes = new HoleBlock{cut};
    net->holeCount = 1;
    net->bufferCode = 200;
    net->markPointA = 1;
    net->markPointB = 3;
    piece->netOutline = net;
    piece->bufferCode = 200;
    piece->bufferSize = 1.0;
    PlacePiece(piece, 0, 0);
    const std::string path = Path("pocket.dsp");
    ASSERT_EQ(SaveMarkerFile(path.c_str()), 1);
    laymortest::ResetLaymorState();
    ASSERT_EQ(ReadMarkerFile(path.c_str(), 0), 1);
    ASSERT_EQ(Marker().Pieces.count, 1);
    const PieceRecord* back = PieceAt(0);
    ASSERT_EQ(back->holeCount, 1);
    EXPECT_EQ(Points((*back->holes)[0]), "11,11 19,11 19,19 11,19 ");
    ASSERT_NE(back->netOutline, nullptr);
    EXPECT_EQ(Points(back->netOutline), "1,1 41,1 41,41 1,41 ");
    ASSERT_EQ(back->netOutline->holeCount, 1);
    EXPECT_EQ(Points((*back->netOutline->holes)[0]), "10,10 20,10 20,20 10,20 ");
    EXPECT_EQ(back->netOutline->bufferCode, 200);
    EXPECT_EQ(back->netOutline->markPointA, 1);
    EXPECT_EQ(back->netOutline->markPointB, 3);
    EXPECT_EQ(back->netOutline->internals, back->internals);
    EXPECT_EQ(Marker().Items.count, 1);
}

namespace {

// The bundled markers, read and saved, then read and saved again: the second file is
// the first byte for byte (the stream's codec and every record's tags leave nothing
// behind and add nothing). The first save is a read's: lengths rounded as the reader
// rounds them, labels fitted, the summary naming the new path.
TEST_F(MarkerFileTest, TheBundledMarkersSaveToTheirOwnBytes)
{
    const char* root = std::getenv("VELMORA_SOURCE_DIR");
    const fs::path source = root != nullptr ? fs::path(root) : fs::path("..");
    std::vector<fs::path> markers = {source / "laymor/shell/tests/data/garments.dsp"};
    for (const char* name : {"garments", "interlock", "sharp", "small"})
        markers.push_back(source / "fuzz/corpus/marker_file" / (std::string(name) + ".dsp"));
    const std::string path = Path("saved.dsp");
    for (const fs::path& marker : markers) {
        SCOPED_TRACE(marker.string());
        laymortest::ResetLaymorState();
        ASSERT_EQ(ReadMarkerFile(marker.c_str(), 0), 1) << LastMarkerReadProblem();
        const int pieces = Marker().Pieces.count, items = Marker().Items.count;
        ASSERT_GT(items, 0);
        ASSERT_EQ(SaveMarkerFile(path.c_str()), 1) << LastMarkerWriteProblem();
        const Bytes first = FileBytes(path);
        laymortest::ResetLaymorState();
        ASSERT_EQ(ReadMarkerFile(path.c_str(), 0), 1) << LastMarkerReadProblem();
        EXPECT_EQ(Marker().Pieces.count, pieces);
        EXPECT_EQ(Marker().Items.count, items);
        ASSERT_EQ(SaveMarkerFile(path.c_str()), 1) << LastMarkerWriteProblem();
        const Bytes second = FileBytes(path);
        ASSERT_EQ(second.size(), first.size());
        EXPECT_TRUE(second == first);
    }
}

}  // namespace
