// The process-wide state of the one marker the program edits: its size and spread, the
// nesting window, stripes, the tables of pieces, placed items and styles, and the flags
// every part of the program reads. ResetMarkerState puts it all back to its start.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerRecords.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/Styles.h"

namespace laymor {

inline constexpr int kMaxPieces = 3000;  // fewer than this many records in the table
inline constexpr int kScratchRecords = 100;
inline constexpr double kMaxMarkerExtent = 30000.0;
// The marker program's section of velmora.ini.
inline constexpr const char* kMarkerSettingsSection = "Laymor";

struct PieceTable {
    std::array<PieceRecord*, kMaxPieces> handles{};
    std::array<PieceRecord*, kMaxPieces> lockedPointers{};
    int locked = 0;
    int lockedCount = 0;
    int count = 0;
};

struct RemovedPieceList {
    std::array<PieceRecord*, kMaxPieces> handles{};
    int count = 0;
};

// Work records with room for a full outline, taken and given back in reverse order.
struct ScratchPieceRing {
    std::vector<std::unique_ptr<PieceRecord>> records;
    int next = 0;
    int inUse = 0;
    int refused = 0;  // takes refused because all records were in use
};

struct PlacedItemTable {
    std::vector<PlacedItem> items;  // room for kMaxPlacedItems, allocated once
    int count = 0;
    // The items' scan entries (ItemScanEntry), kept by the items' own stores while
    // g_itemScanEcho points at these two tables (ScanEntries checks it).
    std::vector<ItemScanEntry> scanEntries;  // room for kMaxPlacedItems
    // Grows whenever an item's board rectangle may have changed (bounds recomputed, items
    // added, removed or put back); what keeps the rectangles elsewhere compares it.
    std::uint64_t rectChanges = 0;
    // Kept by the used length and width, beside the scan entries: for i below plainCount,
    // plainPieces[i] was a record with no notches standing out of its outline at
    // ProtrudingNotchEpoch() plainEpoch, and never a work record. While item i's piece is still
    // that record and the epoch stays, a scan need not read it (a record made since at the same
    // address has no such notches either); after a few turns of the epoch, the entries of the
    // records that turned are let go and the others still hold. An entry that does not match is
    // only read again. For the user-interface thread, like the table.
    mutable std::vector<const PieceRecord*> plainPieces;  // room for kMaxPlacedItems
    mutable std::uint64_t plainEpoch = 0;                 // 0: no entry holds
    mutable int plainCount = 0;
};

struct StyleTable {
    std::vector<StyleEntry> styles;  // room for kMaxStyles, allocated once
    int count = 0;
};

struct NestingWindowValues {
    double x0 = 0.0;
    double x1 = 0.0;
    double y0 = 0.0;
    double y1 = 0.0;
    std::int32_t active = 0;
};

struct StripeValues {
    double xStep = 0.0;
    double xStart = 0.0;
    double angleFromVertical = 0.0;
    double yStep = 0.0;
    double yStart = 0.0;
    double angleFromHorizontal = 0.0;
    bool operator==(const StripeValues&) const = default;
};

inline constexpr std::uint32_t kDefaultDisplayFlags = 0x8775E3FBu;
inline constexpr std::uint32_t kTorvikDisplayFlags = 0x752303u;

struct MarkerState {
    double MarkerLength = 0.0;
    double MarkerWidth = 0.0;
    std::int32_t FabricLayers = 0;
    std::int32_t FoldConfiguration = 0;
    NestingWindowValues NestingWindow;
    StripeValues Stripes;
    PieceTable Pieces;
    RemovedPieceList RemovedPieces;
    ScratchPieceRing Scratch;
    PlacedItemTable Items;
    StyleTable Styles;
    double MaxSingleWidth = 0.0;
    double MaxSingleHeight = 0.0;
    double MaxCompositeWidth = 0.0;
    double MaxCompositeHeight = 0.0;
    std::int32_t NestingBusyState = 0;
    std::int32_t MarkerModified = 0;
    // Stripe adjust: placed pieces follow the fabric's stripes, bundle-mates together.
    std::int32_t StripeAdjust = 0;
    // Limit Rotation: flips and turns keep to each piece's allowances (stored with the
    // display settings of the marker file, as Stripe Adjust is).
    std::int32_t LimitRotation = 0;
    std::int32_t MarkerDisplayFlags = static_cast<std::int32_t>(kDefaultDisplayFlags);
    std::int32_t GarmentEdition = 1;
    double LabelTextMax = 3.0;
    double LabelTextMin = 0.3;
    // Labels: up to 8 lines of 32 characters ("MultiLineDescription"), else 2 lines;
    // always horizontal ("HorizontalDesc").
    std::int32_t MultiLineDescription = 1;
    std::int32_t HorizontalDescription = 0;
    // Import settings (section "Import", cm): notch depth and width, the button setting
    // and its radius, the default text height, the chord tolerance of curves ("Bulge").
    double DefaultNotchDepth = 1.0;
    double DefaultNotchWidth = 0.6;
    double ButtonSetting = 2.0;
    double DefaultButtonRadius = 1.0;
    double DefTextSize = 1.0;
    double FlatteningTolerance = 0.02;
    // The sharpest turn a flattened curve may take between samples (radians; the
    // "SplineAngle" key in degrees, 0.5 to 45, else 3).
    double SplineAngleLimit = 3.0 * 3.14159265358979323846 / 180.0;
    // The least gap of the bump and cut lines (cm), a setting of their dialog.
    double MinimumCutGap = 0.001;
    // Overlap tests look at cut notches standing out of the outline ("WithNotchesBump").
    std::int32_t WithNotchesBump = 1;
    // What the status line reports ("StatusLine"); StatusLineOverlaps: overlaps, so it is
    // refreshed whenever an item's overlap mark changes.
    std::int32_t StatusLineFlags = 0;
    // The gap shots keep between pieces ("Interval", at least 0.001) and whether a dropped
    // piece that overlaps jumps to a free place ("AutoJump").
    double PieceGap = 0.001;
    // The single-piece gap: while the switch is on, a shot's moving pieces carry a buffer of
    // this width ("IntervalSingle") instead of the piece gap; SavedPieceGap holds the piece
    // gap meanwhile (-1 before the first).
    std::int32_t SinglePieceGapOn = 0;
    double SinglePieceGap = 0.0;
    double SavedPieceGap = -1.0;
    std::int32_t AutoJump = 0;
    // The margin a fusing block keeps round its group ("BlockBuffer", cm, at least 0.001)
    // and whether new blocks show in the piece bar ("ViewBlocks").
    double BlockBuffer = 0.1;
    std::int32_t ViewBlocks = 0;
    // The turn of one tilt key press ("TiltStep", degrees; 0 disables the keys).
    double TiltStep = 1.0;
};

inline constexpr std::int32_t StatusLineOverlaps = 0x10;
// A display flag: overlapping items are not flashed.
inline constexpr std::int32_t DisplayNoOverlapFlash = 4;

// The one marker state; its tables are allocated on first use.
MarkerState& Marker();

// Frees every record, empties the tables and puts every value back to its start (the
// edition and display flags to the given ones).
void ResetMarkerState(std::int32_t garmentEdition = 1,
                      std::int32_t displayFlags = static_cast<std::int32_t>(kDefaultDisplayFlags));

// The edition from the program's settings-section name: 0 for "Torvik" (any case), else 1.
std::int32_t EditionForSectionName(const char* sectionName);
// At start-up: the edition from the section name and the display flags from its "ShowMode"
// value (4 bytes), or the edition's default when there is none.
void LoadMarkerEdition(const char* sectionName);

// Reads the import settings of section "Import" into the marker state.
void LoadImportSettings();
// Reads the editing settings of the program's section: "WithNotchesBump", the status
// line's "StatusLine" word, "Interval", "IntervalSingle", "AutoJump", "BlockBuffer",
// "ViewBlocks" and "TiltStep".
void LoadEditingSettings(const char* sectionName);
// Reads the label settings of the program's section: "MultiLineDescription",
// "HorizontalDesc", "MaxText" (cm; below 0.1: 3) and "MinText" (below 0.1: 0.1; at most
// the largest).
void LoadLabelSettings(const char* sectionName);

void ValidateMarkerSettings(int checkAgainstSize);
double GetWorkingLength();
double GetWorkingWidth();
void GetWorkingArea(double* x0, double* y0, double* x1, double* y1);
int IsMarkerDefined();
void UpdateMaxPieceExtents(PieceRecord* record);
void RecomputeMaxPieceExtents();

// The scan entries of the marker's items (one per item, at its index), which the items'
// stores keep; made anew from the items when the table's storage is not the one they echo.
const ItemScanEntry* ScanEntries();

// Table access used across the model.
inline PlacedItem* ItemAt(int index)
{
    MarkerState& m = Marker();
    return index >= 0 && index < m.Items.count ? &m.Items.items[static_cast<std::size_t>(index)] : nullptr;
}
inline PieceRecord* PieceAt(int index)
{
    MarkerState& m = Marker();
    return index >= 0 && index < m.Pieces.count ? m.Pieces.handles[static_cast<std::size_t>(index)] : nullptr;
}

// Appends a record to the piece table; 0 when the table is full or the record null.
int AppendPiece(PieceRecord* record);
// Appends an item to the placed-item table; its index, or -1 when the table is full.
int AppendPlacedItem(const PlacedItem& item);
// Says that items' board rectangles may have changed (PlacedItemTable::rectChanges).
inline void NoteItemRectsChanged()
{
    ++Marker().Items.rectChanges;
    NoteMarkerChanged();
}

}  // namespace laymor
