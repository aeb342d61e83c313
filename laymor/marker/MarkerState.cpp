#include "laymor/marker/MarkerState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <strings.h>

#include "laymor/marker/Extents.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/UndoSnapshots.h"
#include "platform/profile.h"
#include "platform/StateReset.h"

namespace laymor {

namespace {

constexpr double kTolerance = 0.001;

// Points the items' echo at the marker's table and its entries, and makes every entry from
// its item: the items made or moved before were not echoed.
void EchoItemScans(PlacedItemTable& table)
{
    g_itemScanEcho = {};
    table.scanEntries.resize(table.items.size());
    for (std::size_t i = 0; i < table.items.size(); ++i) {
        const PlacedItem& item = table.items[i];
        table.scanEntries[i] = {item.piece, item.minX, item.minY, item.maxX, item.maxY, item.foldCode};
    }
    const auto begin = reinterpret_cast<std::uintptr_t>(table.items.data());
    g_itemScanEcho = {begin, begin + table.items.size() * sizeof(PlacedItem), table.scanEntries.data()};
}

void AllocateTables(MarkerState& m)
{
    if (m.Scratch.records.empty()) {
        m.Scratch.records.reserve(kScratchRecords);
        for (int i = 0; i < kScratchRecords; ++i) {
            auto record = std::make_unique<PieceRecord>();
            record->offOutlineNotchCount.MakeWorkRecord();
            record->points.resize(kMaxOutlinePoints);
            m.Scratch.records.push_back(std::move(record));
        }
    }
    if (m.Items.items.size() != static_cast<std::size_t>(kMaxPlacedItems))
        m.Items.items.resize(kMaxPlacedItems);
    if (m.Items.plainPieces.size() != static_cast<std::size_t>(kMaxPlacedItems))
        m.Items.plainPieces.assign(kMaxPlacedItems, nullptr);
    if (m.Styles.styles.size() != static_cast<std::size_t>(kMaxStyles))
        m.Styles.styles.resize(kMaxStyles);
    EchoItemScans(m.Items);
}

}  // namespace

const ItemScanEntry* ScanEntries()
{
    PlacedItemTable& table = Marker().Items;
    const auto begin = reinterpret_cast<std::uintptr_t>(table.items.data());
    if (g_itemScanEcho.begin != begin || g_itemScanEcho.entries != table.scanEntries.data() ||
        g_itemScanEcho.end != begin + table.items.size() * sizeof(PlacedItem) ||
        table.scanEntries.size() != table.items.size())
        EchoItemScans(table);
    return table.scanEntries.data();
}

MarkerState& Marker()
{
    static MarkerState* state = [] {
        auto* m = new MarkerState;
        AllocateTables(*m);
        return m;
    }();
    return *state;
}

void ResetMarkerState(std::int32_t garmentEdition, std::int32_t displayFlags)
{
    MarkerState& m = Marker();
    UnlockAllPieces();
    ClearUndoStack();
    for (int i = 0; i < m.Items.count; ++i)
        FreeCutChain(&m.Items.items[static_cast<std::size_t>(i)].cutChain);
    for (int i = 0; i < m.Pieces.count; ++i)
        FreePieceRecord(m.Pieces.handles[static_cast<std::size_t>(i)], 1);
    for (int i = 0; i < m.RemovedPieces.count; ++i)
        FreePieceRecord(m.RemovedPieces.handles[static_cast<std::size_t>(i)], 1);

    // Keep the allocated tables; clear what they hold.
    std::vector<std::unique_ptr<PieceRecord>> scratch = std::move(m.Scratch.records);
    std::vector<PlacedItem> items = std::move(m.Items.items);
    std::vector<const PieceRecord*> plainPieces = std::move(m.Items.plainPieces);
    std::vector<ItemScanEntry> scanEntries = std::move(m.Items.scanEntries);
    const std::uint64_t rectChanges = m.Items.rectChanges;
    std::vector<StyleEntry> styles = std::move(m.Styles.styles);
    m = MarkerState{};
    for (auto& record : scratch) {
        static_cast<PieceHeader&>(*record) = PieceHeader{};
    }
    m.Scratch.records = std::move(scratch);
    std::fill(items.begin(), items.end(), PlacedItem{});
    m.Items.items = std::move(items);
    m.Items.plainPieces = std::move(plainPieces);  // plainEpoch 0: no entry holds
    m.Items.scanEntries = std::move(scanEntries);
    m.Items.rectChanges = rectChanges + 1;  // never back to a value a keeper has seen
    std::fill(styles.begin(), styles.end(), StyleEntry{});
    m.Styles.styles = std::move(styles);
    AllocateTables(m);
    m.GarmentEdition = garmentEdition;
    m.MarkerDisplayFlags = displayFlags;
    ForgetMarkedPlacements();
}

std::int32_t EditionForSectionName(const char* sectionName)
{
    return sectionName != nullptr && strcasecmp(sectionName, "Torvik") == 0 ? 0 : 1;
}

void LoadMarkerEdition(const char* sectionName)
{
    MarkerState& m = Marker();
    m.GarmentEdition = EditionForSectionName(sectionName);
    std::uint32_t flags = m.GarmentEdition ? kDefaultDisplayFlags : kTorvikDisplayFlags;
    std::uint32_t stored = 0;
    if (sectionName != nullptr &&
        platform::GetProfileStruct("velmora.ini", sectionName, "ShowMode", &stored, sizeof stored))
        flags = stored;
    m.MarkerDisplayFlags = static_cast<std::int32_t>(flags);
}

namespace {

// A number of a section of velmora.ini; the fallback when there is none.
double SectionReal(const char* section, const char* key, double fallback)
{
    std::string text = platform::GetProfileString("velmora.ini", section, key, "");
    if (text.empty())
        return fallback;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    return end != text.c_str() && std::isfinite(v) ? v : fallback;
}

double ProfileReal(const char* key, double fallback) { return SectionReal("Import", key, fallback); }

}  // namespace

void LoadImportSettings()
{
    MarkerState& m = Marker();
    m.DefTextSize = ProfileReal("DefTextSize", 1.0);
    if (m.DefTextSize < 0.1)
        m.DefTextSize = 1.0;
    m.DefaultNotchDepth = ProfileReal("NotchSize", 1.0);
    if (m.DefaultNotchDepth < 0.05)
        m.DefaultNotchDepth = 1.0;
    m.DefaultNotchWidth = ProfileReal("NotchWidth", 0.6);
    if (m.DefaultNotchWidth < 0.05)
        m.DefaultNotchWidth = 0.6;
    m.ButtonSetting = ProfileReal("ButtonSize", 2.0);
    m.DefaultButtonRadius = m.ButtonSetting / 2.0;
    if (m.DefaultButtonRadius < 0.05) {
        m.DefaultButtonRadius = 1.0;
        m.ButtonSetting = 2.0;
    }
    m.FlatteningTolerance = std::clamp(ProfileReal("Bulge", 0.02), 0.002, 0.2);
    const double spline = ProfileReal("SplineAngle", 3.0);
    m.SplineAngleLimit = (spline >= 0.5 && spline <= 45.0 ? spline : 3.0) * 3.14159265358979323846 / 180.0;
}

void LoadEditingSettings(const char* sectionName)
{
    MarkerState& m = Marker();
    if (sectionName == nullptr)
        return;
    m.WithNotchesBump = platform::GetProfileInt("velmora.ini", sectionName, "WithNotchesBump", 1);
    std::int32_t flags = 0;
    if (platform::GetProfileStruct("velmora.ini", sectionName, "StatusLine", &flags, sizeof flags))
        m.StatusLineFlags = flags;
    m.PieceGap = std::max(SectionReal(sectionName, "Interval", 0.0), 0.001);
    m.SinglePieceGap = std::max(SectionReal(sectionName, "IntervalSingle", 0.0), 0.0);
    m.AutoJump = platform::GetProfileInt("velmora.ini", sectionName, "AutoJump", 0) != 0;
    m.BlockBuffer = std::max(SectionReal(sectionName, "BlockBuffer", 0.1), 0.001);
    m.ViewBlocks = platform::GetProfileInt("velmora.ini", sectionName, "ViewBlocks", 0) != 0;
    m.TiltStep = SectionReal(sectionName, "TiltStep", 1.0);
    if (m.TiltStep < 0.001 || m.TiltStep > 90.0)
        m.TiltStep = 0.0;
}

void LoadLabelSettings(const char* sectionName)
{
    MarkerState& m = Marker();
    if (sectionName == nullptr)
        return;
    m.MultiLineDescription =
        platform::GetProfileInt("velmora.ini", sectionName, "MultiLineDescription", 1) != 0;
    m.HorizontalDescription = platform::GetProfileInt("velmora.ini", sectionName, "HorizontalDesc", 0) != 0;
    m.LabelTextMax = SectionReal(sectionName, "MaxText", 3.0);
    if (m.LabelTextMax < 0.1)
        m.LabelTextMax = 3.0;
    m.LabelTextMin = SectionReal(sectionName, "MinText", 0.3);
    if (m.LabelTextMin < 0.1)
        m.LabelTextMin = 0.1;
    if (m.LabelTextMin > m.LabelTextMax)
        m.LabelTextMin = m.LabelTextMax;
}

namespace {

// A window edge near its marker extent (or past it, or not beyond its start) snaps to it.
void SnapWindowRange(double& lo, double& hi, double extent)
{
    if (lo < kTolerance || extent - lo < kTolerance)
        lo = 0.0;
    if (extent - hi < kTolerance || hi - lo < kTolerance)
        hi = extent;
}

void ValidateStripes(double& step, double& start, double& angle, double extent, int checkAgainstSize)
{
    if (step < kTolerance || (checkAgainstSize && step > extent)) {
        step = 0.0;
        start = 0.0;
        angle = 0.0;
    }
    if (start < kTolerance || (checkAgainstSize && start > extent))
        start = 0.0;
}

}  // namespace

void ValidateMarkerSettings(int checkAgainstSize)
{
    MarkerState& m = Marker();
    if (m.MarkerWidth < kTolerance)
        m.MarkerWidth = 0.0;
    else if (m.MarkerWidth > kMaxMarkerExtent)
        m.MarkerWidth = kMaxMarkerExtent;
    if (m.MarkerLength < kTolerance)
        m.MarkerLength = 0.0;
    else if (m.MarkerLength > kMaxMarkerExtent && m.MarkerLength > 32.0 * m.MarkerWidth)
        m.MarkerLength = kMaxMarkerExtent;

    SnapWindowRange(m.NestingWindow.x0, m.NestingWindow.x1, m.MarkerLength);
    SnapWindowRange(m.NestingWindow.y0, m.NestingWindow.y1, m.MarkerWidth);

    StripeValues& s = m.Stripes;
    ValidateStripes(s.xStep, s.xStart, s.angleFromVertical, m.MarkerLength, checkAgainstSize);
    ValidateStripes(s.yStep, s.yStart, s.angleFromHorizontal, m.MarkerWidth, checkAgainstSize);
    if (std::cos(s.angleFromVertical) < kTolerance)
        s.angleFromVertical = 0.0;
    if (std::cos(s.angleFromHorizontal) < kTolerance ||
        std::cos(s.angleFromVertical - s.angleFromHorizontal) < kTolerance)
        s.angleFromHorizontal = 0.0;
}

double GetWorkingLength()
{
    const MarkerState& m = Marker();
    return m.NestingWindow.active ? m.NestingWindow.x1 - m.NestingWindow.x0 : m.MarkerLength;
}

double GetWorkingWidth()
{
    const MarkerState& m = Marker();
    return m.NestingWindow.active ? m.NestingWindow.y1 - m.NestingWindow.y0 : m.MarkerWidth;
}

void GetWorkingArea(double* x0, double* y0, double* x1, double* y1)
{
    const MarkerState& m = Marker();
    if (m.NestingWindow.active) {
        *x0 = m.NestingWindow.x0;
        *y0 = m.NestingWindow.y0;
        *x1 = m.NestingWindow.x1;
        *y1 = m.NestingWindow.y1;
    } else {
        *x0 = 0.0;
        *y0 = 0.0;
        *x1 = m.MarkerLength;
        *y1 = m.MarkerWidth;
    }
}

int IsMarkerDefined()
{
    const MarkerState& m = Marker();
    return m.MarkerLength > kTolerance && m.MarkerWidth > kTolerance;
}

void UpdateMaxPieceExtents(PieceRecord* record)
{
    if (record == nullptr || record->isBlock)
        return;
    UpdatePieceGeometry(record);
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    GetPieceExtents(record, &x0, &y0, &x1, &y1, 0);
    MarkerState& m = Marker();
    double width = x1 - x0;
    double height = y1 - y0;
    double& maxWidth = IsComposite(record) ? m.MaxCompositeWidth : m.MaxSingleWidth;
    double& maxHeight = IsComposite(record) ? m.MaxCompositeHeight : m.MaxSingleHeight;
    if (width > maxWidth)
        maxWidth = width;
    if (height > maxHeight)
        maxHeight = height;
}

void RecomputeMaxPieceExtents()
{
    MarkerState& m = Marker();
    m.MaxSingleWidth = m.MaxSingleHeight = m.MaxCompositeWidth = m.MaxCompositeHeight = 0.0;
    int wasLocked = LockAllPieces();
    for (int i = 0; i < m.Pieces.count; ++i)
        UpdateMaxPieceExtents(LockedPiece(i));
    if (!wasLocked)
        UnlockAllPieces();
    NoteMarkerChanged(kMarkerSpreadChanged);
}

int AppendPiece(PieceRecord* record)
{
    PieceTable& table = Marker().Pieces;
    if (record == nullptr || table.count >= kMaxPieces - 1)
        return 0;
    record->tableIndexHint = table.count;
    table.handles[static_cast<std::size_t>(table.count++)] = record;
    NoteMarkerChanged();
    return 1;
}

int AppendPlacedItem(const PlacedItem& item)
{
    PlacedItemTable& table = Marker().Items;
    if (table.count >= kMaxPlacedItems - 1)
        return -1;
    table.items[static_cast<std::size_t>(table.count)] = item;
    ++table.rectChanges;
    NoteMarkerChanged();
    return table.count++;
}

VELMORA_STATE_RESET(Document, ResetMarkerState);

}  // namespace laymor
