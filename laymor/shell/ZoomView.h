// The marker tab bar docked at the bottom of the main frame: one tab, "Zoom View", whose
// page shows the whole used marker small with a rectangle around the part the board shows.
// A rectangle dragged in it zooms the board there; the shown rectangle dragged moves the
// board's view. It mirrors the board's invalidations, so it stays current while the marker
// is edited.
#pragma once

#include <memory>
#include <string>

#include "platform/dockbar.h"
#include "platform/gdi.h"
#include "platform/ui.h"

namespace laymor {

inline constexpr int kMarkerTabBarId = 3843;
inline constexpr int kMarkerTabTemplate = 377;
inline constexpr int kMarkerTabWindowId = 59648;
inline constexpr int kZoomViewTabString = 61406;
// Room below the page for the tabs.
inline constexpr int kTabRowHeight = 16;

class CZoomView : public platform::Window {
public:
    enum DragState : int { Idle = 0, StartingNew = 12, PressedNew = 13, DraggingNew = 14, MovingShown = 15 };

    bool CreateZoomView(platform::Window* parent, const platform::Rect& rect);

    // A part of the board was invalidated (null: all of it); only while the bar shows.
    void InvalidateBoardArea(const platform::Rect* boardRect);
    // The board is about to be updated: the overview paints first (while the bar shows).
    void UpdateBoard();
    // The board's world window may have changed: the rectangle follows it.
    void ShowBoardArea();

    int State() const { return m_state; }
    const platform::Rect& ShownRect() const { return m_shown; }
    // The overview's world window: x from 0 to the used length, the whole width.
    static double OverviewLength();

    void OnPaint(platform::DC& dc) override;
    void OnMouse(const platform::MouseEvent& e) override;

    // Board pixels to overview pixels and back (through world centimetres).
    platform::Point BoardToOverview(platform::Point p);
    platform::Point OverviewToBoard(platform::Point p);

private:
    platform::Rect BoardAreaInOverview();
    void DrawShownRect(const platform::Rect& r);
    bool Visible() const;

    int m_state = Idle;
    platform::Point m_press;
    platform::Rect m_shown;
    platform::Rect m_atPress;
    bool m_shownDrawn = false;
    double m_paintedLength = -1.0;  // the overview's world length when last painted
};

class CMarkerTabDockWnd : public platform::DockingBar {
public:
    CMarkerTabDockWnd();
    ~CMarkerTabDockWnd() override;

    // Creates the bar for the frame (template 377, bar 3843) with its tab window and zoom
    // view, docked at the bottom.
    bool CreateTabBar(platform::Window* frame);
    CZoomView* ZoomView() const { return m_zoom.get(); }
    platform::Window* TabWindow() const { return m_tabs.get(); }
    // The "Zoom View" tab under the page, in the tab window's client area.
    platform::Rect TabRect() const;
    platform::Window* FrameWindow() const { return m_frame; }

    void OnSize(int cx, int cy) override;
    bool DestroyWindow() override;

private:
    std::unique_ptr<platform::Window> m_tabs;
    std::unique_ptr<CZoomView> m_zoom;
    platform::Window* m_frame = nullptr;
};

// The program's marker tab bar while the main frame has one.
CMarkerTabDockWnd* MarkerTabBar();
void SetMarkerTabBar(CMarkerTabDockWnd* bar);

// The zoom view of the tab bar, while there is one, shows the board's invalid area and
// repaints with the board.
void InvalidateZoomViewArea(const platform::Rect* rect);
void UpdateZoomViewBoard();

// The nesting queue file: [AutoNestQue] "LastPath", else "BatNest.nst" in the Windows folder.
std::string GetNestQueuePath();

}  // namespace laymor
