// The view's LineTo over many points at once, for the outlines of a repaint.

#include <algorithm>
#include <cmath>

#include "patrona/canvas/ViewTransform.h"
#include "platform/gdi.h"
#include "platform/StateReset.h"

namespace {
bool& ShortcutsAllowed()
{
    static bool allowed = true;
    return allowed;
}
}  // namespace

void SetViewLineShortcutsAllowed(bool allowed) { ShortcutsAllowed() = allowed; }
bool ViewLineShortcutsAllowed() { return ShortcutsAllowed(); }

namespace {
void AllowViewLineShortcuts() { SetViewLineShortcutsAllowed(true); }
VELMORA_STATE_RESET(Drawing, AllowViewLineShortcuts);
}  // namespace

void CViewTransform::LinesThrough(const double* xs, const double* ys, int n, int start, int steps)
{
    if (n <= 0 || steps <= 0)
        return;
    if (!dc || !lineRunOpen || !ShortcutsAllowed()) {
        for (int k = 1; k <= steps; ++k) {
            const int i = (start + k) % n;
            LineTo(xs[i], ys[i]);
        }
        return;
    }
    // Where both ends of a line lie strictly inside the clip box and the widened device
    // rectangle, LineTo neither clips nor moves the pen: it draws from the pen's device
    // point to the rounded end. Those lines are worked out here; all others go to LineTo.
    const platform::Rect box = ClipBox();
    const double minX = std::max(double(box.left), left - 20.0),
                 maxX = std::min(double(box.right), right + 20.0);
    const double minY = std::max(double(box.top), top - 20.0),
                 maxY = std::min(double(box.bottom), bottom + 20.0);
    const double thirdX = 1.0 / std::fabs(xScale) / 3.0, thirdY = 1.0 / std::fabs(yScale) / 3.0;
    auto through = [&](int i) {
        const double x = xs[i], y = ys[i];
        const bool keepX = std::fabs(x - penX) < thirdX, keepY = std::fabs(y - penY) < thirdY;
        const double devX = keepX ? double(penDevX) : WorldToDeviceXd(x);
        const double devY = keepY ? double(penDevY) : WorldToDeviceYd(y);
        const double sx = penDevX, sy = penDevY;
        if (!(sx > minX && sx < maxX && devX > minX && devX < maxX && sy > minY && sy < maxY && devY > minY &&
              devY < maxY)) {
            LineTo(x, y);
            return;
        }
        const int endDevX = RoundToDevice(devX), endDevY = RoundToDevice(devY);
        ExtendDeviceBounds(endDevX, endDevY);
        const platform::Point from{penDevX, penDevY};
        if (DevicePosition() != from)
            DeviceMoveTo(from);
        if (!dropEmptyLines || endDevX != from.x || endDevY != from.y)
            lineRun.push_back({endDevX, endDevY});
        if (!keepX)
            penX = x;
        if (!keepY)
            penY = y;
        penDevX = endDevX;
        penDevY = endDevY;
    };
    // The indices in order without a division for each: up to the end, then from 0.
    int i = (start % n + n) % n;
    for (int left = steps; left > 0;) {
        const int first = i + 1 < n ? i + 1 : 0;
        const int count = std::min(left, n - first);
        for (int j = first; j < first + count; ++j)
            through(j);
        left -= count;
        i = first + count - 1;
    }
}
