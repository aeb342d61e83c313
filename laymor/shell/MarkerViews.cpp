#include "laymor/shell/MarkerViews.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/PieceBar.h"
#include "laymor/shell/StatusLine.h"
#include "laymor/shell/ZoomView.h"
#include "platform/StateReset.h"
#include "platform/ui.h"

namespace laymor {

namespace {

// While a nesting runs the refresh looks again this often (the run's own pumps fire it).
constexpr int kBusyRetryMilliseconds = 100;

// What the piece bar and the spread strip show of one record.
struct ShownPiece {
    const PieceRecord* record = nullptr;
    std::int32_t placed = 0;
    std::int32_t selected = 0;
    bool operator==(const ShownPiece&) const = default;
};

struct MarkerViewsState {
    bool armed = false;
    bool delayed = false;  // armed for a retry, not at once
    bool refreshing = false;
    std::uint64_t round = 0;  // the posted refresh that still counts
    std::vector<ShownPiece> shownPieces;
    // What the zoom view was last painted whole for.
    double zoomLength = -1.0;
    double zoomWidth = -1.0;
    std::uint64_t zoomStamp = 0;
};
MarkerViewsState& Views()
{
    static MarkerViewsState state;
    return state;
}
VELMORA_STATE_STRUCT(Shell, Views);

// At once: a task posted to the event loop; while a nesting runs, the view's timer.
void Arm(bool retry)
{
    MarkerViewsState& v = Views();
    platform::Window* view = ClassicLayer().ClassicMainWindow;
    if (view == nullptr || ClassicLayer().ClassicClosing)
        return;
    if (retry) {
        view->SetTimer(kMarkerViewsTimer, kBusyRetryMilliseconds);
    } else {
        const std::uint64_t round = ++v.round;
        platform::PostTask([round] {
            if (Views().armed && Views().round == round)
                RefreshMarkerViews();
        });
    }
    v.armed = true;
    v.delayed = retry;
}

std::vector<ShownPiece> PiecesAsShown()
{
    const MarkerState& m = Marker();
    std::vector<ShownPiece> shown;
    shown.reserve(static_cast<std::size_t>(m.Pieces.count));
    for (int i = 0; i < m.Pieces.count; ++i)
        if (const PieceRecord* piece = PieceAt(i))
            shown.push_back({piece, piece->placedCount, piece->selected});
    return shown;
}

}  // namespace

void NoteMarkerViewsStale()
{
    const MarkerViewsState& v = Views();
    if (v.refreshing || (v.armed && !v.delayed))
        return;
    Arm(false);
}

bool MarkerViewsStale() { return Views().armed; }

void RefreshMarkerViews()
{
    MarkerViewsState& v = Views();
    v.armed = false;
    // A refresh posted before the program closed runs after its windows are gone.
    if (ClassicLayer().ClassicClosing)
        return;
    if (platform::Window* view = ClassicLayer().ClassicMainWindow)
        view->KillTimer(kMarkerViewsTimer);
    MarkerState& m = Marker();
    // A running nesting keeps its own status line and counts; its end is caught here.
    if (m.NestingBusyState != 0) {
        Arm(true);
        return;
    }
    v.refreshing = true;
    CountAllPlacedInstances(0);
    UpdateStatusLine(nullptr);
    std::vector<ShownPiece> shown = PiecesAsShown();
    if (shown != v.shownPieces) {
        // The spread strip lays out the pieces still to place afresh.
        RefreshMarkerWindows(1, -1, 1);
        v.shownPieces = std::move(shown);
    }
    // Any item placed, moved or taken away, or a new used length (the overview's world
    // window): the whole overview is painted again.
    const double length = CZoomView::OverviewLength();
    if (length != v.zoomLength || m.MarkerWidth != v.zoomWidth || m.Items.rectChanges != v.zoomStamp) {
        if (CMarkerTabDockWnd* bar = MarkerTabBar())
            if (CZoomView* zoom = bar->ZoomView())
                zoom->InvalidateBoardArea(nullptr);
        v.zoomLength = length;
        v.zoomWidth = m.MarkerWidth;
        v.zoomStamp = m.Items.rectChanges;
    }
    v.refreshing = false;
}

void InstallMarkerViewHooks()
{
    DisplayHooks().MarkerChanged = [] { NoteMarkerViewsStale(); };
}

}  // namespace laymor
