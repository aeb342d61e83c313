/*
 * Empties the marker's item table, wholly or by selection, and then brings the counts and, when no
 * nesting is running, the display up to date. Both ways push an undo snapshot before the first
 * item is touched and leave the piece records in place. The table is kept dense, so removing or
 * moving an item shifts the indices of those behind it.
 */
#include "laymor/marker/MarkerClearing.h"

#include "laymor/marker/Bundles.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/UndoSnapshots.h"
#include "platform/messagebox.h"
#include "platform/types.h"

namespace laymor {

namespace {

constexpr double kTolerance = 0.001;
constexpr std::int32_t kKeepBundlesTogether = 0x40000000;

struct StyleSize {
    int style = -1;
    int size = -1;
};

// The piece is looked up before it is read, so an item whose piece is not in the table yields -1,
// -1; two such items compare as equal.
StyleSize StyleSizeOf(const PlacedItem& item)
{
    if (FindPieceIndex(item.piece) < 0)
        return {};
    return {item.piece->styleIndex, item.piece->sizeIndex};
}

// Closes the item's slot and appends it again.
void MoveItemToEnd(int index)
{
    // The count stays the same; the items behind the slot each move down by one.
    PlacedItemTable& table = Marker().Items;
    PlacedItem moved = table.items[static_cast<std::size_t>(index)];
    for (int i = index; i + 1 < table.count; ++i)
        table.items[static_cast<std::size_t>(i)] = table.items[static_cast<std::size_t>(i + 1)];
    table.items[static_cast<std::size_t>(table.count - 1)] = moved;
}

}  // namespace

int ClearMarker(int ask)
{
    MarkerState& m = Marker();
    MarkerDisplayHooks& hooks = DisplayHooks();
    const bool display = m.NestingBusyState == 0;
    CallDisplay(hooks.HideItemInfo);
    if (m.Items.count == 0)
        return 0;
    if (ask && m.MarkerModified && display &&
        platform::ShowMessage(kClearMarkerQuestion, kMarkerSettingsSection,
                              platform::MB_OKCANCEL | platform::MB_ICONQUESTION) == platform::IDCANCEL)
        return platform::IDCANCEL;
    PushUndoSnapshot(1);
    for (int i = m.Items.count - 1; i >= 0; --i) {
        FreeCutChain(&m.Items.items[static_cast<std::size_t>(i)].cutChain);
        m.Items.items[static_cast<std::size_t>(i)] = PlacedItem{};
    }
    m.Items.count = 0;
    NoteItemRectsChanged();
    CountAllPlacedInstances(0);
    if (!display)
        return platform::IDOK;
    double x0 = 0.0, y0 = 0.0, x1 = m.MarkerLength, y1 = m.MarkerWidth;
    // Without the hook the window stays the whole marker, so the test below finds the full width
    // visible and the view is scrolled, not zoomed back.
    if (hooks.GetVisibleWindow)
        hooks.GetVisibleWindow(&x0, &y0, &x1, &y1);
    if (y0 > kTolerance || m.MarkerWidth - y1 > kTolerance) {
        CallDisplay(hooks.ZoomMarkerBack, 1, 1);
    } else {
        NoteBoardChanged();
        NoteMarkerChanged(kMarkerUsedLengthChanged);
        CallDisplay(hooks.ScrollBoardHorizontally, 6, 0);
    }
    CallDisplay(hooks.SelectBoardTool);
    NoteMarkerWindowsStale(1, 1, 1);
    NoteMarkerChanged(kMarkerStatusChanged);
    return platform::IDOK;
}

int RemoveSelectedItems()
{
    MarkerState& m = Marker();
    if (m.Items.count == 0)
        return 0;
    PushUndoSnapshot(1);
    MarkerDisplayHooks& hooks = DisplayHooks();
    const bool orderView = hooks.CutPlotOrderView && hooks.CutPlotOrderView();
    const bool keepMates = !orderView && (m.StripeAdjust || (m.MarkerDisplayFlags & kKeepBundlesTogether));
    // The earlier lock state is kept so that pieces a caller had locked stay locked afterwards.
    const int wasLocked = LockAllPieces();
    int removed = 0;
    // The index advances only past items that stay; after a removal the same slot is looked at
    // again.
    for (int i = 0; i < m.Items.count;) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (!(item.flags & ItemSelected)) {
            ++i;
            continue;
        }
        if (keepMates && item.bundle >= 0) {
            // Style, size and bundle are copied first, because item refers to a table slot and
            // MoveItemToEnd may put another item there.
            const StyleSize own = StyleSizeOf(item);
            const int bundle = item.bundle;
            for (int j = 0; j < m.Items.count; ++j) {
                const PlacedItem& other = m.Items.items[static_cast<std::size_t>(j)];
                const StyleSize mate = StyleSizeOf(other);
                if (j == i || (other.flags & ItemSelected) || other.bundle != bundle ||
                    mate.style != own.style || mate.size != own.size)
                    continue;
                MoveItemToEnd(j);
                // A mate taken from a lower slot shifts the item being removed down by one, and i
                // follows it: with i = 5 and j = 2 it is now at 4.
                if (j < i)
                    --i;
            }
        }
        RemovePlacedItem(i, m.NestingBusyState == 0);
        ++removed;
    }
    if (!wasLocked)
        UnlockAllPieces();
    if (removed > 0) {
        CountAllPlacedInstances(0);
        if (m.NestingBusyState == 0) {
            NoteMarkerWindowsStale(1, 1, 1);
            UpdateItemBundleNumbers();
            NoteMarkerChanged(kMarkerStatusChanged);
            NoteMarkerChanged(kMarkerUsedLengthChanged);
        }
        m.MarkerModified = 1;
    }
    return removed;
}

}  // namespace laymor
