/*
 * Paints a small picture of the used marker in a bar docked at the bottom of the frame and turns
 * mouse drags in it into zooms of the board. The picture borrows the board's own painting and
 * transform code: a scope object swaps the shared Board() and BoardTransform() state for the
 * overview's and then puts it back, so the order of conversions and scopes matters. Points pass
 * between the two windows through world coordinates. The frame around the board's area is drawn by
 * inverting pixels, so m_shown and m_shownDrawn must match what is on the screen.
 */
#include "laymor/shell/ZoomView.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "laymor/canvas/BoardSelection.h"
#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/canvas/BoardZoom.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/shell/ClassicLayer.h"
#include "platform/changes.h"
#include "platform/StateReset.h"
#include "platform/cursor.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/resources.h"

namespace laymor {

namespace {

constexpr double kTol = 0.001;
const platform::Color kShownRectColor = platform::RGB(170, 170, 170);

// The tab strip under the page: its one tab, "Zoom View", drawn as the active tab joined
// to the page above it, its label inside.
class CZoomTabStrip : public platform::Window {
public:
    // The tab follows the label that OnSize places, 4 pixels wider on either side: a label from 10
    // to 80 gives a tab from 6 to 84. Without a label the empty rectangle gives a tab from 0 to 4.
    platform::Rect TabRect() const
    {
        const platform::Window* label = GetDlgItem(kMarkerTabWindowId + 1);
        const platform::Rect l = label != nullptr ? label->GetWindowRect() : platform::Rect{};
        const platform::Rect c = GetClientRect();
        return {std::max(0, l.left - 4), std::max(0, c.bottom - kTabRowHeight), l.right + 4, c.bottom - 1};
    }
    void OnPaint(platform::DC& dc) override
    {
        const platform::Rect c = GetClientRect();
        const platform::Rect t = TabRect();
        dc.FillRect({c.left, t.top, c.right, c.bottom}, platform::RGB(212, 208, 200));
        dc.FillRect({t.left + 1, t.top, t.right, t.bottom}, platform::RGB(236, 233, 216));
        const platform::PenScope dark(&dc, platform::Pen{platform::PS_SOLID, 1, platform::RGB(64, 64, 64)});
        // The page's lower edge runs beside the tab, not under it: the tab is the active one.
        dc.MoveTo({c.left, t.top});
        dc.LineTo({t.left, t.top});
        dc.LineTo({t.left, t.bottom - 2});
        dc.LineTo({t.left + 2, t.bottom});
        dc.LineTo({t.right - 2, t.bottom});
        dc.LineTo({t.right, t.bottom - 2});
        dc.LineTo({t.right, t.top});
        dc.LineTo({c.right, t.top});
    }
};

struct ZoomViewState {
    // Not owned; CreateTabBar sets it once the bar is complete, and the bar's DestroyWindow or
    // destructor clears it.
    CMarkerTabDockWnd* bar = nullptr;
};
ZoomViewState& ZoomState()
{
    static ZoomViewState state;
    return state;
}
VELMORA_STATE_STRUCT(Shell, ZoomState);

platform::Rect Normalised(const platform::Rect& r) { return NormalisedRect(r); }

// The frame of the board's area: inverted, so that drawing it again takes it away.
void DrawFrame(platform::DC& dc, const platform::Rect& r)
{
    platform::PenScope penScope(&dc, platform::Pen{platform::PS_SOLID, 3, kShownRectColor});
    // R2_NOT inverts the pixels under the pen, so a second call with the same rectangle restores
    // them. Any change to the rectangle between the two calls would leave traces of the old frame.
    penScope.SetROP2(platform::R2_NOT);
    const int mode = dc.SetBkMode(platform::TRANSPARENT);
    const platform::Rect n = Normalised(r);
    dc.Polyline(
        {{n.left, n.top}, {n.right, n.top}, {n.right, n.bottom}, {n.left, n.bottom}, {n.left, n.top}});
    dc.SetBkMode(mode);
}

// While it lives the overview is the classic layer's drawing target: its client area the
// viewport, the used marker the world window (the whole length fitted in). The board's
// state comes back afterwards.
class OverviewScope {
public:
    // With items the placed items' screen rectangles are recomputed too, which painting needs;
    // without, only the transform is, which is enough to convert points. The copies of both states
    // must be taken before the first field is changed.
    OverviewScope(CZoomView& view, bool items) : m_items(items)
    {
        m_board = Board();
        m_transform = BoardTransform();
        BoardWindowState& b = Board();
        b.board = &view;
        b.holdTransform = false;
        b.viewX0 = 0.0;
        b.viewY0 = 0.0;
        b.viewX1 = CZoomView::OverviewLength();
        b.viewY1 = Marker().MarkerWidth;
        b.fitAll = 1;
        Recompute();
    }
    // The states go back first, so that the refresh computes the items' rectangles for the board
    // again. It is skipped when there was no board or its transform is held. m_quiet is a member
    // and so outlives this body, covering this refresh as well as the constructor's.
    ~OverviewScope()
    {
        Board() = m_board;
        BoardTransform() = m_transform;
        if (m_items && m_board.board != nullptr && !m_board.holdTransform)
            RefreshItemScreenRects();
    }
    OverviewScope(const OverviewScope&) = delete;
    OverviewScope& operator=(const OverviewScope&) = delete;

private:
    void Recompute() const
    {
        if (m_items)
            RefreshItemScreenRects();
        else
            UpdateBoardTransform(nullptr);
    }
    // The items' board places taken for the overview and put back are no change.
    platform::QuietChanges m_quiet;
    bool m_items;
    BoardWindowState m_board;
    BoardTransformState m_transform;
};

bool ControlHeld(const platform::MouseEvent& e) { return (e.flags & platform::MK_CONTROL) != 0; }

// Left and top belong to the rectangle, right and bottom do not: from 10 to 20, 10 is inside and
// 20 is outside. The rectangle has to be normalised, or no point is inside.
bool Inside(const platform::Rect& r, platform::Point p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

platform::Rect Grown(const platform::Rect& r, int by)
{
    const platform::Rect n = Normalised(r);
    return {n.left - by, n.top - by, n.right + by, n.bottom + by};
}

}  // namespace

CMarkerTabDockWnd* MarkerTabBar() { return ZoomState().bar; }
void SetMarkerTabBar(CMarkerTabDockWnd* bar) { ZoomState().bar = bar; }

// The right end of the furthest item that has a piece and is not outside, at most MarkerLength,
// plus the stretch from NestingWindow.x1 to the marker's end. With a length of 200, x1 at 195 and
// the last item ending at 120, this gives 125.
double CZoomView::OverviewLength()
{
    const MarkerState& m = Marker();
    double right = 0.0;
    for (int i = 0; i < m.Items.count; ++i)
        if (m.Items.items[static_cast<std::size_t>(i)].piece != nullptr && GetItemOutsideSide(i) == 0)
            right = std::max(right, GetItemRight(i));
    right = std::min(right, m.MarkerLength);
    double length = right + std::max(0.0, m.MarkerLength - m.NestingWindow.x1);
    // Nothing laid yet: the whole marker.
    if (length < kTol)
        length = m.MarkerLength;
    return length;
}

bool CZoomView::CreateZoomView(platform::Window* parent, const platform::Rect& rect)
{
    if (!CreateWindowFrom(platform::DialogTemplate{"Zoom Window", {0, 0, 0, 0}, {}, false}, parent))
        return false;
    MoveWindow(rect, false);
    ShowWindow(platform::SW_SHOW);
    return true;
}

bool CZoomView::Visible() const
{
    // A window can be flagged visible inside a hidden bar, so each parent up to the top is asked
    // as well.
    for (const platform::Window* w = this; w != nullptr; w = w->GetParent())
        if (!w->IsWindowVisible())
            return false;
    return IsWindow();
}

// The world point is computed before the scope opens, while the transform is still the board's.
// The returned pixels are computed before the scope's destructor puts the board's state back.
platform::Point CZoomView::BoardToOverview(platform::Point p)
{
    UpdateBoardTransform(nullptr);
    const double x = ScreenToWorldX(p.x), y = ScreenToWorldY(p.y);
    OverviewScope overview(*this, false);
    return {WorldToScreenX(x), WorldToScreenY(y)};
}

platform::Point CZoomView::OverviewToBoard(platform::Point p)
{
    double x, y;
    {
        // The inner block ends the scope before the board's transform is updated; otherwise the
        // result would be in overview pixels again.
        OverviewScope overview(*this, false);
        x = ScreenToWorldX(p.x);
        y = ScreenToWorldY(p.y);
    }
    UpdateBoardTransform(nullptr);
    return {WorldToScreenX(x), WorldToScreenY(y)};
}

platform::Rect CZoomView::BoardAreaInOverview()
{
    if (Board().board == nullptr || !IsMarkerDefined())
        return {};
    UpdateBoardTransform(nullptr);
    double x0, y0, x1, y1;
    // Read before the scope replaces the board's view with the whole used marker. World y runs
    // upwards, so y1 gives the top edge on the screen.
    GetWorldWindow(&x0, &y0, &x1, &y1);
    OverviewScope overview(*this, false);
    return Normalised({WorldToScreenX(x0), WorldToScreenY(y1), WorldToScreenX(x1), WorldToScreenY(y0)});
}

// Draws straight into the window, outside a paint, and toggles the frame. Callers keep
// m_shownDrawn in step themselves.
void CZoomView::DrawShownRect(const platform::Rect& r)
{
    if (std::unique_ptr<platform::DC> dc = GetDC())
        DrawFrame(*dc, r);
}

void CZoomView::InvalidateBoardArea(const platform::Rect* boardRect)
{
    if (!Visible())
        return;
    // A new used length rescales the whole overview.
    if (boardRect == nullptr || OverviewLength() != m_paintedLength) {
        InvalidateRect(nullptr, false);
        return;
    }
    const platform::Rect b = Normalised(*boardRect);
    const platform::Point a = BoardToOverview({b.left, b.top}), c = BoardToOverview({b.right, b.bottom});
    const platform::Rect r = Grown({a.x, a.y, c.x, c.y}, 2);
    InvalidateRect(&r, true);
}

void CZoomView::UpdateBoard()
{
    if (Visible())
        UpdateWindow();
}

void CZoomView::ShowBoardArea()
{
    // During a drag m_shown holds the dragged frame, which must not be replaced by the board's
    // area.
    if (!Visible() || m_state != Idle)
        return;
    const platform::Rect now = BoardAreaInOverview();
    if (m_shownDrawn && now == m_shown)
        return;
    // The old frame is taken away before m_shown changes, since inverting it back needs the very
    // same rectangle.
    if (m_shownDrawn)
        DrawShownRect(m_shown);
    m_shown = now;
    DrawShownRect(m_shown);
    m_shownDrawn = true;
}

void CZoomView::OnPaint(platform::DC& dc)
{
    const platform::Rect client = GetClientRect();
    dc.FillRect(client, ClassicLayer().WindowBrush.color);
    if (IsMarkerDefined()) {
        // The scope closes with this block because BoardAreaInOverview below needs the board's own
        // state.
        OverviewScope overview(*this, true);
        m_paintedLength = OverviewLength();
        PaintMarkerBoard(dc, PaintRequest{client, BatchHandOver().BatchRunning}, 1, &client);
    }
    // The board's area over it (while a drag runs, the dragged one).
    if (m_state == Idle)
        m_shown = BoardAreaInOverview();
    DrawFrame(dc, m_shown);
    // The fill has wiped any earlier frame, so one drawing is enough to show it.
    m_shownDrawn = true;
}

// A press outside the frame, or with Ctrl anywhere, goes through StartingNew to PressedNew, the
// next move makes it DraggingNew, and the release zooms. A press on the frame's area without Ctrl
// goes to MovingShown until the release.
void CZoomView::OnMouse(const platform::MouseEvent& e)
{
    platform::Window* board = ClassicLayer().BoardWindow;
    if (board == nullptr || !IsMarkerDefined())
        return;
    const platform::Point p = e.pt;
    // The band's frame is erased and the state set to Idle before ShowBoardArea, which does
    // nothing in any other state. The point is converted before the zoom changes the board's
    // transform.
    auto finishNew = [&] {
        platform::Window::ReleaseCapture();
        if (m_shownDrawn)
            DrawShownRect(m_shown);
        m_shownDrawn = false;
        m_state = Idle;
        const platform::Point b = OverviewToBoard(p);
        ZoomToRubberBand(board, b.x, b.y);
        ShowBoardArea();
    };
    switch (e.kind) {
    case platform::MouseEvent::LDown: {
        // A press while a band is still being dragged ends that band here instead of starting
        // another.
        if (m_state == DraggingNew) {
            finishNew();
            break;
        }
        // One pixel of margin makes the edge easier to hit: a frame {10, 10, 50, 40} is taken from
        // 9 to 50 across and from 9 to 40 down.
        const platform::Rect hit = Grown(m_shown, 1);
        m_state = ControlHeld(e) || !Inside(hit, p) ? StartingNew : MovingShown;
        if (m_state == StartingNew) {
            SetCapture();
            if (m_shownDrawn)
                DrawShownRect(m_shown);
            m_state = PressedNew;
            const platform::Point b = OverviewToBoard(p);
            BeginRubberBand(b.x, b.y);
            // The frame starts with no extent at the pressed point and from now on stands for the
            // new band, not for the board's area.
            m_shown = {p.x, p.y, p.x, p.y};
            DrawShownRect(m_shown);
            m_shownDrawn = true;
        } else {
            m_atPress = m_shown;
        }
        m_press = p;
        break;
    }
    case platform::MouseEvent::Move: {
        if (m_state == PressedNew)
            m_state = DraggingNew;
        if (m_state == MovingShown) {
            // Offsets count from the press and are added to the rectangle of that moment, so steps
            // do not add up. Pressed at (30, 20) and now at (42, 15), {10, 10, 50, 40} becomes
            // {22, 5, 62, 35}.
            const int dx = p.x - m_press.x, dy = p.y - m_press.y;
            if (m_shownDrawn)
                DrawShownRect(m_shown);
            m_shown = {m_atPress.left + dx, m_atPress.top + dy, m_atPress.right + dx, m_atPress.bottom + dy};
            DrawShownRect(m_shown);
            m_shownDrawn = true;
        } else if (m_state == DraggingNew) {
            const platform::Point b = OverviewToBoard(p);
            TrackRubberBand(board, b.x, b.y);
            if (m_shownDrawn)
                DrawShownRect(m_shown);
            // Dragging left or up gives a rectangle with swapped sides; DrawFrame and Grown
            // normalise it.
            m_shown = {m_press.x, m_press.y, p.x, p.y};
            DrawShownRect(m_shown);
            m_shownDrawn = true;
        }
        const bool overShown = Inside(Grown(m_shown, 1), p) && !ControlHeld(e);
        const platform::Cursor* cursors = ClassicLayer().cursors.data();
        platform::SetWindowCursor(*this, overShown && ClassicLayer().cursorsLoaded ? cursors[CursorDrag]
                                                                                   : platform::Cursor::Arrow);
        break;
    }
    case platform::MouseEvent::LUp:
        if (m_state == DraggingNew) {
            finishNew();
        } else if (m_state == PressedNew) {
            // Pressed and let go without moving: a band too small to zoom.
            finishNew();
        } else if (m_state == MovingShown) {
            m_state = Idle;
            const platform::Rect moved = Normalised(m_shown);
            // Both corners are converted before the zoom changes the board's transform. The moved
            // frame stays drawn, and ShowBoardArea replaces it.
            const platform::Point a = OverviewToBoard({moved.left, moved.top});
            const platform::Point b = OverviewToBoard({moved.right, moved.bottom});
            BeginRubberBand(a.x, a.y);
            ZoomToRubberBand(board, b.x, b.y);
            ShowBoardArea();
        }
        break;
    default: break;
    }
}

CMarkerTabDockWnd::CMarkerTabDockWnd() = default;

CMarkerTabDockWnd::~CMarkerTabDockWnd()
{
    // Only the registered bar clears the pointer, so destroying another one leaves it in place.
    if (MarkerTabBar() == this)
        SetMarkerTabBar(nullptr);
}

// The bar is registered only after the strip, the view and the label exist, so a failure on the
// way leaves MarkerTabBar() as it was. The label has to be added before OnSize, which finds it by
// its id and places it.
bool CMarkerTabDockWnd::CreateTabBar(platform::Window* frame)
{
    m_frame = frame;
    platform::ResourceScope scope(ClassicLayer().ResourceModule);
    if (!CreateBar(kMarkerTabTemplate, frame, kMarkerTabBarId, Side::Bottom))
        return false;
    const platform::Rect client = GetClientRect();
    // The tab window with its one tab, the zoom view.
    m_tabs = std::make_unique<CZoomTabStrip>();
    if (!m_tabs->CreateWindowFrom(platform::DialogTemplate{"tabs", {0, 0, 0, 0}, {}, false}, this))
        return false;
    m_zoom = std::make_unique<CZoomView>();
    if (!m_zoom->CreateZoomView(m_tabs.get(), {5, 5, client.Width() - 5, client.Height() - 5}))
        return false;
    platform::ControlTemplate tab{kMarkerTabWindowId + 1,
                                  platform::ControlKind::Static,
                                  platform::ResText(kZoomViewTabString),
                                  {0, 0, 0, 0}};
    m_tabs->AddControl(tab);
    m_tabs->ShowWindow(platform::SW_SHOW);
    SetWindowText(platform::ResText(kZoomViewTabString));
    SetMarkerTabBar(this);
    DockAt(Side::Bottom);
    OnSize(client.Width(), client.Height());
    return true;
}

void CMarkerTabDockWnd::OnSize(int cx, int cy)
{
    // Sizes may arrive before the strip is created or after it is gone.
    if (!m_tabs || !m_tabs->IsWindow())
        return;
    m_tabs->MoveWindow({17, 15, std::max(17, cx - 8), std::max(15, cy - 5)}, true);
    const platform::Rect t = m_tabs->GetClientRect();
    // The view ends where the tab row begins. In a strip with a client area of 375 by 100 the view
    // is {1, 1, 374, 84} and the label {10, 85, 80, 98}. The lower bounds keep a very small bar
    // from giving sides in the wrong order.
    if (m_zoom && m_zoom->IsWindow())
        m_zoom->MoveWindow({1, 1, std::max(1, t.right - 1), std::max(1, t.bottom - kTabRowHeight)}, true);
    if (platform::Window* label = m_tabs->GetDlgItem(kMarkerTabWindowId + 1))
        label->MoveWindow(
            {10, std::max(0, t.bottom - kTabRowHeight + 1), std::min(t.right - 6, 80), t.bottom - 2}, true);
    m_tabs->Invalidate(true);
}

platform::Rect CMarkerTabDockWnd::TabRect() const
{
    // The cast holds because CreateTabBar is the one place that fills m_tabs, and it puts a
    // CZoomTabStrip there.
    return m_tabs ? static_cast<const CZoomTabStrip&>(*m_tabs).TabRect() : platform::Rect{};
}

bool CMarkerTabDockWnd::DestroyWindow()
{
    // Unregistered first, so that board invalidations no longer reach a view being taken down. The
    // view goes before the strip that is its parent, and the bar itself last.
    if (MarkerTabBar() == this)
        SetMarkerTabBar(nullptr);
    if (m_zoom) {
        m_zoom->DestroyWindow();
        m_zoom.reset();
    }
    if (m_tabs) {
        m_tabs->DestroyWindow();
        m_tabs.reset();
    }
    return DockingBar::DestroyWindow();
}

// Does nothing without a registered bar or its view; a null rectangle stands for the whole board.
void InvalidateZoomViewArea(const platform::Rect* rect)
{
    if (CMarkerTabDockWnd* bar = MarkerTabBar())
        if (CZoomView* zoom = bar->ZoomView())
            zoom->InvalidateBoardArea(rect);
}

void UpdateZoomViewBoard()
{
    if (CMarkerTabDockWnd* bar = MarkerTabBar())
        if (CZoomView* zoom = bar->ZoomView())
            zoom->UpdateBoard();
}

std::string GetNestQueuePath()
{
    std::string path = platform::GetProfileString(platform::kVelmoraIni, "AutoNestQue", "LastPath", "");
    // A longer path is cut, not refused: of 300 characters the first 259 remain. Whether the file
    // exists is not checked here.
    if (path.size() > 259)
        path.resize(259);
    if (!path.empty())
        return path;
    return (std::filesystem::path(platform::WindowsDirectory()) / "BatNest.nst").string();
}

}  // namespace laymor
