#include "laymor/canvas/BoardZoom.h"

#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/MarkerState.h"
#include "platform/StateReset.h"
#include "platform/ui.h"

namespace laymor {

BoardZoomState& BoardZoom()
{
    static BoardZoomState state;
    return state;
}
VELMORA_STATE_STRUCT(Tools, BoardZoom);

void CZoomArray::Push(const CZoom& view)
{
    int& depth = BoardZoom().ZoomHistoryDepth;
    if (depth < kZoomHistorySize) {
        m_views[static_cast<std::size_t>(depth)] = view;
        return;
    }
    m_views.erase(m_views.begin() + 1);
    --depth;
    m_views.push_back(view);
}

int BoardZoomBack(int reset, int now)
{
    BoardWindowState& b = Board();
    BoardZoomState& z = BoardZoom();
    const MarkerState& m = Marker();
    if (reset) {
        b.viewX0 = b.viewY0 = 0.0;
        b.viewX1 = m.MarkerLength;
        b.viewY1 = m.MarkerWidth;
        z.ZoomHistoryDepth = 0;
        if (!IsMarkerDefined())
            return 0;
    } else {
        --z.ZoomHistoryDepth;
        if (z.ZoomHistoryDepth >= 0) {
            const CZoom& v = z.ZoomHistory.At(z.ZoomHistoryDepth);
            b.viewX0 = v.x0;
            b.viewY0 = v.y0;
            b.viewX1 = v.x1;
            b.viewY1 = v.y1;
        } else {
            z.ZoomHistoryDepth = 0;
        }
    }
    UpdateBoardView();
    if (reset)
        ScrollBoardHorizontally(platform::SB_LEFT, 0);
    UpdateUsedLengthLine(0.0);
    if (now && b.board != nullptr) {
        b.board->Invalidate(true);
        b.board->UpdateWindow();
    }
    return 1;
}

}  // namespace laymor
