/*
 * Runs the measure tool on the board: mouse events set two pixel points, and the marks between
 * them are drawn by inverting, so the same call both shows and removes them. That works only while
 * the stored points match what is on the screen, so the old line is drawn again before its end
 * moves. When a repaint is about to lose the marks, ForgetMeasureMarks clears the points without
 * drawing. MeasureToolMouse drives press, move and release, and MeasureStatusText turns the
 * finished line into distances.
 */
#include "laymor/tools/MeasureMarks.h"

#include <cmath>
#include <cstdio>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OutlineOps.h"
#include "laymor/marker/Placement.h"
#include "laymor/output/MarkerPainting.h"
#include "platform/StateReset.h"
#include "platform/gdi.h"
#include "platform/ui.h"

namespace laymor {

namespace {

constexpr int kStartCross = 6;
constexpr int kEndCross = 4;

bool InMeasureMode() { return MarkerPaint().BoardToolMode == kMeasureToolMode; }

// Draws on the board window in the inverting raster operation.
template <class F>
void XorOnBoard(F draw)
{
    platform::Window* board = Board().board;
    if (board == nullptr)
        return;
    std::unique_ptr<platform::DC> dc = board->GetDC();
    if (!dc)
        return;
    // R2_NOT inverts the pixels already there and ignores the pen's colour, so the pen matters
    // only for its style and width.
    dc->SetROP2(platform::R2_NOT);
    dc->SelectPen(platform::Pen{platform::PS_SOLID, 1, platform::RGB(0, 0, 0)});
    draw(*dc);
}

void Cross(platform::DC& dc, platform::Point p, int half)
{
    dc.Line({p.x - half, p.y}, {p.x + half, p.y});
    dc.Line({p.x, p.y - half}, {p.x, p.y + half});
}

bool Same(platform::Point a, platform::Point b) { return a.x == b.x && a.y == b.y; }

void StatusLine() { NoteMarkerChanged(kMarkerStatusChanged); }

}  // namespace

MeasureMarksState& MeasureMarks()
{
    static MeasureMarksState state;
    return state;
}

VELMORA_STATE_STRUCT(Tools, MeasureMarks);

void StartMeasureMarks(int x, int y)
{
    // The old marks are removed from their stored points, so this has to come before those points
    // are overwritten.
    EraseMeasureMarks();
    MeasureMarksState& s = MeasureMarks();
    s.MeasureStart = {x, y};
    s.MeasureEnd = {x, y};
    XorOnBoard([&](platform::DC& dc) { Cross(dc, s.MeasureStart, kStartCross); });
}

void XorMeasureLine()
{
    const MeasureMarksState& s = MeasureMarks();
    if (Same(s.MeasureStart, s.MeasureEnd))
        return;
    XorOnBoard([&](platform::DC& dc) {
        dc.Line(s.MeasureStart, s.MeasureEnd);
        Cross(dc, s.MeasureEnd, kEndCross);
    });
}

void EraseMeasureMarks()
{
    MeasureMarksState& s = MeasureMarks();
    if (!InMeasureMode() || s.dragging)
        return;
    // Two points at (0, 0) stand for no marks shown; inverting then would add a cross instead of
    // removing one.
    if (!Same(s.MeasureStart, platform::Point{}) || !Same(s.MeasureEnd, platform::Point{})) {
        XorMeasureLine();
        XorOnBoard([&](platform::DC& dc) { Cross(dc, s.MeasureStart, kStartCross); });
    }
    s.MeasureStart = {};
    s.MeasureEnd = {};
    StatusLine();
}

void ForgetMeasureMarks()
{
    MeasureMarksState& s = MeasureMarks();
    if (s.dragging || (Same(s.MeasureStart, platform::Point{}) && Same(s.MeasureEnd, platform::Point{})))
        return;
    s.MeasureStart = {};
    s.MeasureEnd = {};
    NoteBoardChanged();
    StatusLine();
}

int SnapMeasurePoint(int x, int y, int* outX, int* outY)
{
    const MarkerState& m = Marker();
    UpdateBoardTransform(nullptr);
    // The search starts at the marker's length, so a corner that far away or farther is not taken.
    // The value carries over from piece to piece, so among overlapping pieces a later one wins
    // only with a strictly nearer point.
    double best = m.MarkerLength;
    bool found = false;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        const PieceRecord* piece = item.piece;
        const BoardRect& r = item.boardRect;
        if (piece == nullptr || piece->pointCount <= 0 || x < r.left - 2 || x > r.right + 2 ||
            y < r.top - 2 || y > r.bottom + 2)
            continue;
        // The click in the piece's own coordinates.
        double px = ScreenToWorldX(x), py = ScreenToWorldY(y);
        ApplyInversePlacement(&px, &py, 1, &item.transform);
        const int n = piece->pointCount;
        // Point 0 is the starting value of all four extremes, so the scan begins at 1; on a tie
        // the earlier point stays.
        int lowX = 0, lowY = 0, highX = 0, highY = 0;
        for (int k = 1; k < n; ++k) {
            const InterfacePoint* p = &piece->points[static_cast<std::size_t>(k)];
            lowX = p->x < piece->points[static_cast<std::size_t>(lowX)].x ? k : lowX;
            highX = p->x > piece->points[static_cast<std::size_t>(highX)].x ? k : highX;
            lowY = p->y < piece->points[static_cast<std::size_t>(lowY)].y ? k : lowY;
            highY = p->y > piece->points[static_cast<std::size_t>(highY)].y ? k : highY;
        }
        auto consider = [&](int k) {
            const InterfacePoint& p = piece->points[static_cast<std::size_t>(k)];
            // Distances are compared in the piece's own coordinates; only a point that wins goes
            // through the placement and on to pixels.
            const double d = std::hypot(p.x - px, p.y - py);
            if (d >= best)
                return;
            best = d;
            found = true;
            double wx = p.x, wy = p.y;
            PlacementTransform placement = item.transform;
            ApplyPlacement(&wx, &wy, 1, &placement, 0);
            *outX = WorldToScreenX(wx);
            *outY = WorldToScreenY(wy);
        };
        // Point 0 and the extreme points are candidates even where IsCornerPoint refuses them, so
        // an outline without corners still offers something to snap to. A nearer corner from the
        // next loop replaces them.
        for (int k : {0, lowX, lowY, highX, highY})
            consider(k);
        for (int k = 0; k < n; ++k)
            if (IsCornerPoint(piece, k, item.transform.flipped, 0, nullptr))
                consider(k);
    }
    if (found)
        return 1;
    // The marker's nearer corner.
    const int x0 = WorldToScreenX(0.0), x1 = WorldToScreenX(m.MarkerLength);
    // The two axes are decided separately. With the marker's ends at pixels 0 and 800, a click at
    // 300 gives 0 (300 against 500), and a click midway takes the zero side.
    const int y0 = WorldToScreenY(0.0), y1 = WorldToScreenY(m.MarkerWidth);
    *outX = std::abs(x - x0) <= std::abs(x - x1) ? x0 : x1;
    *outY = std::abs(y - y0) <= std::abs(y - y1) ? y0 : y1;
    return 0;
}

bool MeasureToolMouse(platform::Window& board, const platform::MouseEvent& e)
{
    MeasureMarksState& s = MeasureMarks();
    // A drag in progress keeps its events even when the tool mode changes or the last item goes,
    // so that the release still ends the mouse capture.
    if (!s.dragging && (!InMeasureMode() || Marker().Items.count == 0))
        return false;
    using Kind = platform::MouseEvent::Kind;
    switch (e.kind) {
    case Kind::LDown:
        if (s.dragging)
            return true;
        // The drag flag is set after this call: EraseMeasureMarks returns at once during a drag,
        // and the earlier marks would stay on the board.
        StartMeasureMarks(e.pt.x, e.pt.y);
        s.dragging = true;
        board.SetCapture();
        return true;
    case Kind::RDown: {
        if (s.dragging)
            return true;
        int sx = e.pt.x, sy = e.pt.y;
        SnapMeasurePoint(e.pt.x, e.pt.y, &sx, &sy);
        StartMeasureMarks(sx, sy);
        // The start is the snapped corner and the end the click itself, so a line can show from
        // the press on. It is drawn now so that the first move removes it instead of adding it.
        s.MeasureEnd = e.pt;
        XorMeasureLine();
        s.dragging = true;
        board.SetCapture();
        return true;
    }
    case Kind::Move:
        if (!s.dragging)
            return true;
        // The first call removes the line to the old end, the second draws it to the new one.
        XorMeasureLine();
        s.MeasureEnd = e.pt;
        XorMeasureLine();
        return true;
    case Kind::LUp:
        if (!s.dragging)
            return true;
        // The end stays where the last move put it; the position of this release is not read. The
        // release of either button ends the drag, whichever button began it.
        s.dragging = false;
        platform::Window::ReleaseCapture();
        // MeasureStatusText is empty during a drag, so the refresh has to follow the cleared flag.
        StatusLine();
        return true;
    case Kind::RUp: {
        if (!s.dragging)
            return true;
        XorMeasureLine();
        int ex = e.pt.x, ey = e.pt.y;
        SnapMeasurePoint(e.pt.x, e.pt.y, &ex, &ey);
        s.MeasureEnd = {ex, ey};
        XorMeasureLine();
        s.dragging = false;
        platform::Window::ReleaseCapture();
        StatusLine();
        return true;
    }
    default: return s.dragging;
    }
}

std::string MeasureStatusText()
{
    const MeasureMarksState& s = MeasureMarks();
    if (Marker().NestingBusyState != 0 || !InMeasureMode() || s.dragging ||
        Same(s.MeasureStart, s.MeasureEnd))
        return {};
    const double f = GetLinearUnitFactor();
    // Each end is taken to world coordinates before subtracting, then the difference is divided by
    // the unit factor: a world difference of 254 with a factor of 25.4 shows as 10.00.
    const double dx = (ScreenToWorldX(s.MeasureEnd.x) - ScreenToWorldX(s.MeasureStart.x)) / f;
    const double dy = (ScreenToWorldY(s.MeasureEnd.y) - ScreenToWorldY(s.MeasureStart.y)) / f;
    char text[128];
    std::snprintf(text, sizeof text, " dX = %.2f   dY = %.2f    D = %.2f     ", std::fabs(dx), std::fabs(dy),
                  std::hypot(dx, dy));
    return text;
}

}  // namespace laymor
