#pragma once
// World (centimetres, y up) to device pixels (y down): the part of a view that the model
// needs. A view (CViewTransform) is one; model functions that need pixels take it as an
// argument. The board, the program's own view, is asked for through ModelHooks.

#include "misc/Point.h"
#include "patrona/piece/TextMeasure.h"

namespace platform {
class Surface;
}

// Device coordinates handed to a DC stay within this range: far points are clipped in
// floating point first, so nothing wraps or overflows on the way to the device.
constexpr int DeviceCoordLimit = 4000000;

// Halves round away from zero; far values stop at 2^30, so sums of two stay within int.
// (Inline: a repaint rounds every point it draws.)
inline int RoundToDevice(double v)
{
    constexpr double limit = 1073741824.0;  // 2^30
    if (!(v == v))
        return 0;
    v = v < -limit ? -limit : v > limit ? limit : v;
    return static_cast<int>(v >= 0.0 ? v + 0.5 : v - 0.5);
}

class CDeviceMapping {
public:
    int WorldToDeviceX(double x) const { return RoundToDevice(WorldToDeviceXd(x)); }
    int WorldToDeviceY(double y) const { return RoundToDevice(WorldToDeviceYd(y)); }
    // Unrounded device coordinates (no range limit).
    double WorldToDeviceXd(double x) const { return left + (x - wx0) * xScale; }
    double WorldToDeviceYd(double y) const { return bottom - (y - wy0) * yScale; }
    double DeviceToWorldX(int x) const { return (x - left) / xScale + wx0; }
    double DeviceToWorldY(int y) const { return (bottom - y) / yScale + wy0; }
    Cpoint_type DeviceToWorld(int x, int y) const
    {
        return Cpoint_type(DeviceToWorldX(x), DeviceToWorldY(y));
    }

    double GetXScale() const { return xScale; }
    double GetYScale() const { return yScale; }
    // The effective world window (the device rectangle's world extent).
    void GetWorldWindow(double& x0, double& y0, double& x1, double& y1) const;
    void GetDeviceRect(int& left, int& top, int& right, int& bottom) const;
    // The same world window on the same device rectangle at the same scales.
    bool operator==(const CDeviceMapping&) const = default;

protected:
    double wx0 = 0.0, wy0 = 0.0, wx1 = 1.0, wy1 = 1.0;
    int left = 0, top = 0, right = 1, bottom = 1;
    double xScale = 1.0, yScale = 1.0;
};

// The board's mapping: the view the program installed (ModelHooks().BoardView), else the
// default mapping (a view that was never set up).
const CDeviceMapping& BoardMapping();
// The board window (invalidations, mouse capture); null while there is none.
platform::Surface* GetBoardWindow();
// The board window's text measures, which the view installs: in the window's font, and a
// dimension label's in the measurement font at the board's scale.
struct CBoardTextHooks {
    CTextMeasure TextExtent;
    CTextMeasure MeasureLabelExtent;
};
CBoardTextHooks& BoardTextHooks();
// Texts measured in the board window's font, and dimension labels in the measurement font;
// null while there is no board window.
CTextMeasure BoardTextMeasure();
CTextMeasure BoardMeasureLabelMeasure();
// A point through the board's mapping; false, with nothing converted, while there is no
// board window.
bool BoardWorldToDevice(double x, double y, int& dx, int& dy);
bool BoardDeviceToWorld(int dx, int dy, double& x, double& y);
