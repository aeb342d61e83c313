#include "laymor/tools/BoardLines.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/internals/BumpLines.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "platform/StateReset.h"
#include "platform/ui.h"

namespace laymor {

CrosshairState& Crosshair()
{
    static CrosshairState state;
    return state;
}
VELMORA_STATE_STRUCT(Tools, Crosshair);

namespace {

constexpr double kTol = 0.001;

void RepaintStrip(double position, bool vertical)
{
    if (position <= kTol)
        return;
    UpdateBoardTransform(nullptr);
    BoardRect r;
    if (vertical) {
        const int x = WorldToScreenX(position);
        r = {x - 3, -100000, x + 4, 100000};
    } else {
        const int y = WorldToScreenY(position);
        r = {-100000, y - 3, 100000, y + 4};
    }
    NoteBoardChanged(r);
}

}  // namespace

const std::vector<platform::MenuItem>* GetPopupSubMenu(int index)
{
    const std::vector<platform::MenuItem>* menu = platform::FindMenuResource(kBoardPopupMenu);
    if (menu == nullptr || index < 0 || index >= static_cast<int>(menu->size()))
        return nullptr;
    return &(*menu)[static_cast<std::size_t>(index)].popup;
}

int ShowBoardContextMenu(platform::Window* board, int x, int y, int index)
{
    const std::vector<platform::MenuItem>* items = GetPopupSubMenu(index);
    if (board == nullptr || items == nullptr)
        return 0;
    return platform::TrackPopupMenu(*items, *board, {x + 2, y + 2});
}

void DrawCrosshair(platform::Window* window, int x, int y, int mode)
{
    CrosshairState& c = Crosshair();
    if (mode > 0) {
        c.x = x;
        c.y = y;
    }
    if (window == nullptr)
        return;
    std::unique_ptr<platform::DC> dc = window->GetDC();
    if (!dc)
        return;
    const MarkerState& m = Marker();
    UpdateBoardTransform(nullptr);
    platform::PenScope penScope(dc.get(), platform::Pen{platform::PS_SOLID, 1, platform::RGB(0, 0, 0)});
    penScope.SetROP2(platform::R2_NOT);
    const int a = std::abs(mode);
    if (a != 18)
        dc->Polyline({{c.x, WorldToScreenY(0.0)}, {c.x, WorldToScreenY(m.MarkerWidth)}});
    if (a != 17)
        dc->Polyline({{WorldToScreenX(0.0), c.y}, {WorldToScreenX(m.MarkerLength), c.y}});
}

void MoveCrosshair(platform::Window* window, int x, int y, int mode)
{
    DrawCrosshair(window, x, y, -mode);
    DrawCrosshair(window, x, y, mode);
}

void EndLineDrag(platform::Window* window, int x, int y, int line)
{
    const MarkerState& m = Marker();
    cBumpLinesArray& lines = BumpLines();
    const CrosshairState& c = Crosshair();
    const bool existing = line >= 0 && line < lines.GetSize();
    const bool vertical = existing ? lines[line].IsVertical() : (line < 0 && (-line) % 2 == 1);
    DrawCrosshair(window, c.x, c.y, vertical ? -17 : -18);
    UpdateBoardTransform(nullptr);
    const double limit = vertical ? m.MarkerLength : m.MarkerWidth;
    double position = vertical ? ScreenToWorldX(x) : ScreenToWorldY(y);
    if (!(position > kTol && position < limit - kTol))
        position = 0.0;
    double old = existing ? lines[line].GetPosition() : 0.0;
    if (!(old > kTol && old < limit - kTol))
        old = 0.0;
    if (std::fabs(position - old) < kTol)
        return;
    if (!existing) {
        lines.AddLine(position, vertical, 0);
    } else if (position == 0.0) {
        lines.RemoveAt(line);
    } else {
        lines[line].ShiftPosition(position - old, vertical);
        lines.NormalizeLines();
    }
    RepaintStrip(old, vertical);
    RepaintStrip(position, vertical);
    Marker().MarkerModified = 1;
}

}  // namespace laymor
