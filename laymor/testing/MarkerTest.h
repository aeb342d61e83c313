#pragma once
// The shared set-up of the marker model's tests: a fresh marker state per test, and small
// builders of records and placed items.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "platform/StateReset.h"
#include "platform/messagebox.h"
#include "platform/types.h"
#include "platform/testing/TestEnv.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/markerfile/MarkerFile.h"

namespace laymortest {

// Everything that lives for the process (the marker, its files' state, the board, the
// slots) back to its start: the one reset every global registers with.
inline void ResetLaymorState() { platform::ResetRegisteredState(); }

// A marker of the style Shirt in size M on a sheet of length by width, without pieces yet.
inline laymor::MarkerLayout ShirtLayout(const std::string& name, double length, double width)
{
    laymor::MarkerLayout layout;
    layout.name = name;
    layout.styleName = "Shirt";
    layout.sizeName = "M";
    layout.length = length;
    layout.width = width;
    return layout;
}

// The marker's sheet, length by width cm, with the nesting window over the whole of it
// (active or not).
inline void SetSheet(double length, double width, std::int32_t active = 0)
{
    laymor::MarkerState& m = laymor::Marker();
    m.MarkerLength = length;
    m.MarkerWidth = width;
    m.NestingWindow = {0, length, 0, width, active};
}

// The board's view: pixelsX by pixelsY pixels over the world from (0, 0) to (x1, y1) cm,
// as given (not fitted to the marker).
inline void ShowWorld(int pixelsX, int pixelsY, double x1, double y1)
{
    laymor::SetViewportRect(0, 0, pixelsX, pixelsY);
    laymor::SetWorldWindow(0, 0, x1, y1, 0);
}

// Every placed item inside the marker's width and the given length (a hair of tolerance).
inline void ExpectItemsInsideMarker(double length)
{
    const laymor::MarkerState& m = laymor::Marker();
    for (int i = 0; i < m.Items.count; ++i) {
        const laymor::PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
        EXPECT_GE(it.minX, -0.001) << i;
        EXPECT_GE(it.minY, -0.001) << i;
        EXPECT_LE(it.maxY, m.MarkerWidth + 0.001) << i;
        EXPECT_LE(it.maxX, length + 0.001) << i;
    }
}

// Every item's scan entry says what the item holds, however the test's code wrote the
// items (the entries are kept by the items' own stores, never by the writers).
inline void ExpectScanEntriesMatchItems()
{
    const laymor::PlacedItemTable& table = laymor::Marker().Items;
    ASSERT_EQ(table.scanEntries.size(), table.items.size());
    ASSERT_EQ(laymor::g_itemScanEcho.entries, table.scanEntries.data());
    int differing = 0;
    for (std::size_t i = 0; i < table.items.size(); ++i) {
        const laymor::PlacedItem& item = table.items[i];
        const laymor::ItemScanEntry& entry = table.scanEntries[i];
        if (entry.piece != item.piece || entry.foldCode != item.foldCode ||
            std::memcmp(&entry.minX, &item.minX, sizeof(double)) != 0 ||
            std::memcmp(&entry.minY, &item.minY, sizeof(double)) != 0 ||
            std::memcmp(&entry.maxX, &item.maxX, sizeof(double)) != 0 ||
            std::memcmp(&entry.maxY, &item.maxY, sizeof(double)) != 0)
            ++differing;
    }
    EXPECT_EQ(differing, 0) << "items whose scan entries differ from them";
}

// Records a test placed that a full piece table refused: the marker never owns them, so
// the test frees them when it ends.
inline std::vector<laymor::PieceRecord*>& RefusedPieces()
{
    static std::vector<laymor::PieceRecord*> pieces;
    return pieces;
}

// Frees a record the test made unless the piece table took it (those go with the marker).
inline void FreeUnlessInTable(laymor::PieceRecord*& piece)
{
    if (piece != nullptr && laymor::FindPieceIndex(piece) < 0)
        laymor::FreePieceRecord(piece, 1);
    piece = nullptr;
}

// A marker test runs in a folder and settings home of its own (env), on a fresh marker.
class MarkerTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLaymorState(); }
    void TearDown() override
    {
        ExpectScanEntriesMatchItems();
        ResetLaymorState();
        for (laymor::PieceRecord*& piece : RefusedPieces())
            laymor::FreePieceRecord(piece, 1);
        RefusedPieces().clear();
    }
    platform::testing::TestEnv env;
};

// Answers the program's questions (message boxes) with `answer` and keeps their texts.
struct QuestionSink {
    std::vector<std::string> questions;
    int answer = platform::IDOK;
    void ListenForQuestions()
    {
        platform::SetMessageSink([this](const std::string& text, const std::string&, unsigned) {
            questions.push_back(text);
            return answer;
        });
    }
    ~QuestionSink() { platform::SetMessageSink({}); }
};

// A marker test on a marker of 200 x 150 cm of one ply, shown on the board at 10 pixels a
// centimetre (y down), the nesting window the whole marker and not active.
class EditingMarkerTest : public MarkerTest {
public:
    void SetUp() override
    {
        MarkerTest::SetUp();
        SetSheet(200, 150);
        laymor::MarkerState& m = laymor::Marker();
        m.FabricLayers = 1;
        m.FoldConfiguration = 1;
        laymor::MarkerDisplayHooks& hooks = laymor::DisplayHooks();
        hooks.WorldToScreenX = [](double x) { return static_cast<int>(std::lround(x * 10)); };
        hooks.WorldToScreenY = [](double y) { return static_cast<int>(std::lround((150 - y) * 10)); };
        hooks.ScreenToWorldX = [](int px) { return px / 10.0; };
        hooks.ScreenToWorldY = [](int py) { return 150 - py / 10.0; };
    }
};

// A stored record with the given outline, geometry up to date.
inline laymor::PieceRecord* MakePiece(const std::vector<InterfacePoint>& outline)
{
    laymor::PieceRecord* record = laymor::NewPieceRecord();
    laymor::InitPieceRecord(record, static_cast<int>(outline.size()));
    for (std::size_t i = 0; i < outline.size(); ++i)
        record->points[i] = outline[i];
    laymor::UpdatePieceGeometry(record);
    laymor::ShrinkPieceRecord(record);
    return record;
}

// Gives a record one more internal of the kind from (x, y) to (x2, y2), `size` wide (a
// notch from its outline point, a base line); the internal, valid until the next is added.
inline laymor::InternalObject& AddInternal(laymor::PieceRecord* piece, int kind, double x, double y,
                                           double x2, double y2, double size = 0.0)
{
    if (piece->internals == nullptr)
        piece->internals = new laymor::InternalBlock;
    laymor::InternalObject object;
    object.kind = kind;
    object.x = x;
    object.y = y;
    object.x2 = x2;
    object.y2 = y2;
    object.size = size;
    piece->internals->push_back(object);
    piece->internalCount = static_cast<int>(piece->internals->size());
    return piece->internals->back();
}

inline std::vector<InterfacePoint> Rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A piece with a hole: a square of `size` with a square hole `inset` in from each side.
inline laymor::PieceRecord* HoledSquare(double size, double inset)
{
    laymor::PieceRecord* piece = MakePiece(Rect(0, 0, size, size));
    piece->holes = new laymor::HoleBlock{MakePiece(Rect(inset, inset, size - inset, size - inset))};
    piece->holeCount = 1;
    laymor::UpdatePieceGeometry(piece);
    return piece;
}

// Appends a style of sizeCount sizes, each cut in the given bundles; the style's index.
inline int AddStyle(const char* name, int sizeCount, int bundles = 0, int rotatedBundles = 0)
{
    laymor::StyleTable& styles = laymor::Marker().Styles;
    laymor::StyleEntry& style = styles.styles[static_cast<std::size_t>(styles.count)];
    style = laymor::StyleEntry{};
    laymor::SetField(style.name, name);
    style.sizeCount = sizeCount;
    for (int i = 0; i < sizeCount; ++i) {
        style.sizes[i].bundles = bundles;
        style.sizes[i].rotatedBundles = rotatedBundles;
    }
    return styles.count++;
}

// A marker of one ply (no nesting window in use) shown whole on a board of the given
// pixels a centimetre that keeps this transform (no board window brings it up to date).
inline void ShowMarkerOnBoard(double length, double width, int pixelsPerCm)
{
    laymor::MarkerState& m = laymor::Marker();
    m.MarkerLength = length;
    m.MarkerWidth = width;
    m.FabricLayers = 1;
    m.NestingWindow = {0, length, 0, width, 0};
    laymor::Board().holdTransform = true;
    laymor::SetViewportRect(0, 0, static_cast<int>(length * pixelsPerCm),
                            static_cast<int>(width * pixelsPerCm));
    laymor::SetWorldWindow(0, 0, length, width, 0);
}

// Appends a piece to the table and places it; the item's index.
// The outline of a placed item as it lies on the marker.
inline std::vector<InterfacePoint> PlacedOutline(int index)
{
    laymor::PieceRecord* scratch = laymor::AllocScratchPiece();
    laymor::GetPlacedOutline(scratch, index, 0);
    std::vector<InterfacePoint> out(scratch->points.begin(), scratch->points.begin() + scratch->pointCount);
    laymor::ReleaseScratchPiece();
    return out;
}

// The outlines of all placed items.
inline std::vector<std::vector<InterfacePoint>> PlacedOutlines()
{
    std::vector<std::vector<InterfacePoint>> all;
    for (int i = 0; i < laymor::Marker().Items.count; ++i)
        all.push_back(PlacedOutline(i));
    return all;
}

// The classic generator (214013, 2531011; 0..32767) for seeded fixtures.
struct Classic {
    unsigned state;
    int Next()
    {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Next() / 32767.0; }
};

// A seeded star of radius r round the origin: 5 to 16 points, every other one pulled in
// to 0.4-0.8 of the radius.
inline std::vector<InterfacePoint> SeededStar(Classic& rng, double r)
{
    std::vector<InterfacePoint> o;
    const int n = 5 + rng.Next() % 12;
    for (int k = 0; k < n; ++k) {
        const double t = 2 * 3.14159265358979323846 * k / n;
        const double radius = r * (k % 2 ? rng.Uniform(0.4, 0.8) : 1.0);
        o.push_back({radius * std::cos(t), radius * std::sin(t)});
    }
    return o;
}

inline int PlacePiece(laymor::PieceRecord* piece, double dx, double dy, double angle = 0.0, int flipped = 0)
{
    if (!laymor::AppendPiece(piece))
        RefusedPieces().push_back(piece);
    laymor::PlacedItem item;
    item.piece = piece;
    item.transform.dx = dx;
    item.transform.dy = dy;
    item.transform.angle = angle;
    item.transform.flipped = flipped;
    return laymor::AppendPlacedItem(item);
}

// The placed outline of an item, as marker points.
inline std::vector<InterfacePoint> PlacedOutlinePoints(int item)
{
    laymor::PieceRecord* scratch = laymor::AllocScratchPiece();
    laymor::GetPlacedOutline(scratch, item, 0);
    std::vector<InterfacePoint> points(scratch->points.begin(),
                                       scratch->points.begin() + scratch->pointCount);
    laymor::ReleaseScratchPiece();
    return points;
}

}  // namespace laymortest
