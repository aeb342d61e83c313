#include "laymor/shell/MarkerViews.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/shell/PieceBar.h"
#include "laymor/shell/StatusLine.h"
#include "laymor/shell/WindowLayout.h"
#include "laymor/shell/ZoomView.h"
#include "platform/StateReset.h"
#include "platform/changes.h"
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
    bool waiting = false;  // a pass came while a nesting ran: the view's timer looks again
    bool refreshing = false;
    int subscription = 0;
    std::size_t shownHeld = 0;  // the channel's told count when held work was last shown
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

void WaitForTheRun()
{
    platform::Window* view = ClassicLayer().ClassicMainWindow;
    if (view == nullptr || ClassicLayer().ClassicClosing)
        return;
    view->SetTimer(kMarkerViewsTimer, kBusyRetryMilliseconds);
    Views().waiting = true;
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

bool MarkerViewsStale() { return Views().waiting || platform::Changes().Pending(); }

void RefreshMarkerViews()
{
    MarkerViewsState& v = Views();
    const bool waited = v.waiting;
    v.waiting = false;
    // A refresh posted before the program closed runs after its windows are gone.
    if (ClassicLayer().ClassicClosing)
        return;
    if (platform::Window* view = ClassicLayer().ClassicMainWindow)
        view->KillTimer(kMarkerViewsTimer);
    MarkerState& m = Marker();
    // A running nesting keeps its own status line and counts; its end is caught here.
    if (m.NestingBusyState != 0) {
        WaitForTheRun();
        return;
    }
    // The run's end: its items' marks follow their places (the board shows them at the
    // pass the marks' repaint arms).
    if (waited)
        MarkOverlapsAroundChangedItems();
    v.refreshing = true;
    // The views' own repaint is no change of the marker.
    const platform::QuietChanges quiet;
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

void ShowMarkerChanges(const std::vector<platform::Change>& changes)
{
    const auto told = [&changes](int kind, int id) { return platform::Told(changes, kind, id); };
    ShowBoardDamage();
    if (told(kMarkerUsedLengthChanged, 0))
        UpdateUsedLengthLine(0);
    if (told(kMarkerStatusChanged, 0))
        UpdateStatusLine(nullptr);
    if (told(kMarkerPieceBarChanged, 0)) {
        SyncPieceBar();
        UpdatePartsScroll();
    }
    if (told(kMarkerPieceBarChanged, 1))
        RefreshMarkerWindows(1, 0, 0);
    if (told(kMarkerSpreadChanged, 0))
        UpdateSpreadScroll(1);
    else if (told(kMarkerSpreadChanged, 1))
        RefreshMarkerWindows(0, 1, 0);
    for (const platform::Change& c : changes) {
        if (c.kind == kMarkerPieceCountsChanged) {
            EnsureSpreadPieceVisible(c.id, 0);
            RepaintPieceBarEntry(c.id);
        } else if (c.kind == kMarkerPieceEntryChanged) {
            RepaintPieceBarEntry(c.id);
        }
    }
    if (told(kMarkerPieceListChanged, 0) || told(kMarkerPieceListChanged, 1))
        if (CMainFrame* frame = MainFrame())
            frame->RefreshPieceListDock(told(kMarkerPieceListChanged, 0) ? 0 : 1);
}

void ShowHeldMarkerChanges()
{
    // Each pump shows what was told since the last one, not all the work has told so far.
    platform::ChangeChannel& channel = platform::Changes();
    const std::vector<platform::Change> told = channel.ToldSince(Views().shownHeld);
    Views().shownHeld = channel.ToldCount();
    if (told.empty() || ClassicLayer().ClassicClosing)
        return;
    const platform::QuietChanges quiet;
    ShowMarkerChanges(told);
}

void InstallMarkerViewHooks()
{
    MarkerViewsState& v = Views();
    platform::Changes().Resubscribe(v.subscription, [](const std::vector<platform::Change>& changes) {
        // The views' own repaint tells nothing new.
        if (Views().refreshing || ClassicLayer().ClassicClosing)
            return;
        // Whatever moved the items tested those it moved; the items they now lie over or
        // have left are marked here, before the board shows the pass.
        MarkOverlapsAroundChangedItems();
        {
            const platform::QuietChanges quiet;
            ShowMarkerChanges(changes);
        }
        RefreshMarkerViews();
    });
}

}  // namespace laymor
