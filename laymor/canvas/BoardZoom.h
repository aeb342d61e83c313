// The board's zoom history: the views shown before the current one, the whole marker
// first, so that the user can step back through them.
#pragma once

#include <vector>

#include "laymor/marker/Zoom.h"

namespace platform {
class Window;
}

namespace laymor {

inline constexpr int kZoomHistorySize = 10;

// Ten views: the first (the whole marker) and the nine most recent.
class CZoomArray {
public:
    CZoomArray() : m_views(kZoomHistorySize) {}
    // Stores the view at the current depth; a full history drops its second entry first
    // (the caller raises the depth afterwards).
    void Push(const CZoom& view);
    const CZoom& At(int index) const { return m_views[static_cast<std::size_t>(index)]; }
    CZoom& At(int index) { return m_views[static_cast<std::size_t>(index)]; }

private:
    std::vector<CZoom> m_views;
};

struct BoardZoomState {
    CZoomArray ZoomHistory;
    int ZoomHistoryDepth = 0;
};
BoardZoomState& BoardZoom();

// reset: the whole marker, the history emptied (0 when no marker is defined); otherwise one
// step back through the history. Then the board view is updated and, with now, repainted.
int BoardZoomBack(int reset, int now);
// The whole length used by the items inside the nesting window (plus 1 cm) across the
// whole width, the full-length view set, the history starting from the whole marker;
// nothing without placed items.
void ZoomAll(platform::Window* window);
// Ends a zoom band at a pixel: a band more than 3 pixels wide and high becomes the view,
// the view before it pushed.
void ZoomToRubberBand(platform::Window* window, int x, int y);

}  // namespace laymor
