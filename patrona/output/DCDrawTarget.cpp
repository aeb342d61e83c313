/*
 * Sends moves, lines, circles and curves to a device context, to an open plot job, or to both. The
 * factories at the end choose the target: output drawing gets the plot target while
 * PathDrawState().PlottingInProgress is set, and live drawing gets an exclusive-or pen. World
 * coordinates go to the job unrounded and are rounded only for the context. The plot target also
 * records the end of each world move or line as the output pen's position.
 */
#include "patrona/output/DCDrawTarget.h"

#include <cmath>
#include <optional>
#include <utility>

#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/PlotOutput.h"
#include "platform/gdi.h"

namespace {

// Limits the value before it is rounded, so a far-off point at 40000 device units lands on 32000.
int Clamped(double v) { return RoundToDevice(v < -32000.0 ? -32000.0 : v > 32000.0 ? 32000.0 : v); }

// The live window's context, or the paint's, with the XOR pen for the target's life.
class CLiveDrawTarget : public CDCDrawTarget {
public:
    CLiveDrawTarget(std::unique_ptr<platform::DC> own, platform::DC* dc, const CDeviceMapping& view,
                    uint32_t colour)
        : CDCDrawTarget(dc, view), owned(std::move(own))
    {
        pen.emplace(dc, platform::Pen{platform::PS_SOLID, 0, colour});
        pen->SetROP2(platform::R2_XORPEN);
    }

private:
    // Must stay declared before the pen: members are destroyed in reverse order, so the pen scope
    // ends while the context it draws on still exists.
    std::unique_ptr<platform::DC> owned;
    std::optional<platform::PenScope> pen;
};

}  // namespace

void CDCDrawTarget::LineTo(int x, int y)
{
    if (dc)
        dc->LineTo({x, y});
}

void CDCDrawTarget::MoveTo(int x, int y)
{
    if (dc)
        dc->MoveTo({x, y});
}

void CDCDrawTarget::EllipseWorld(double x1, double y1, double x2, double y2)
{
    const platform::Brush brush = dc ? dc->SelectBrush({platform::BS_NULL}) : platform::Brush{};
    CDrawTarget::EllipseWorld(x1, y1, x2, y2);
    if (dc)
        dc->SelectBrush(brush);
}

void CDCDrawTarget::Ellipse(int left, int top, int right, int bottom)
{
    if (dc)
        dc->Ellipse({left, top, right, bottom});
}

bool CDCDrawTarget::CurrentDevicePosition(platform::Point& at) const
{
    if (!dc)
        return false;
    at = dc->GetCurrentPosition();
    return true;
}

void CDCDrawTarget::PolyBezier(const std::vector<platform::Point>& points)
{
    if (dc)
        dc->PolyBezier(points);
}

void CPlotDrawTarget::LineToWorld(double x, double y, int)
{
    if (CurrentPlotSession())
        CurrentPlotSession()->LineTo(x, y);
    if (!PathDrawState().PlottingInProgress && GetDC())
        GetDC()->LineTo({Clamped(GetView().WorldToDeviceXd(x)), Clamped(GetView().WorldToDeviceYd(y))});
    PathDrawState().OutputPenX = x;
    PathDrawState().OutputPenY = y;
}

void CPlotDrawTarget::MoveToWorld(double x, double y)
{
    if (CurrentPlotSession())
        CurrentPlotSession()->MoveTo(x, y, 0);
    if (!PathDrawState().PlottingInProgress && GetDC())
        GetDC()->MoveTo({Clamped(GetView().WorldToDeviceXd(x)), Clamped(GetView().WorldToDeviceYd(y))});
    PathDrawState().OutputPenX = x;
    PathDrawState().OutputPenY = y;
}

void CPlotDrawTarget::LineTo(int x, int y)
{
    if (CurrentPlotSession())
        CurrentPlotSession()->LineTo(GetView().DeviceToWorldX(x), GetView().DeviceToWorldY(y));
    CDCDrawTarget::LineTo(x, y);
}

void CPlotDrawTarget::MoveTo(int x, int y)
{
    if (CurrentPlotSession())
        CurrentPlotSession()->MoveTo(GetView().DeviceToWorldX(x), GetView().DeviceToWorldY(y), 0);
    CDCDrawTarget::MoveTo(x, y);
}

void CPlotDrawTarget::EllipseWorld(double x1, double y1, double x2, double y2)
{
    const double r = std::fabs(x2 - x1) / 2.0;
    // The tolerance is relative to the radius, so rounding noise does not turn a circle into an
    // ellipse. A box from (0, 0) to (10, 10) gives r = 5 and the centre (5, 5). A box with no
    // extent passes this test while plotting and then draws nothing, as r is 0.
    if (!PathDrawState().PlottingInProgress || std::fabs(std::fabs(y2 - y1) / 2.0 - r) > 1e-9 * r) {
        CDCDrawTarget::EllipseWorld(x1, y1, x2, y2);
        return;
    }
    if (CurrentPlotSession() && r > 0.0)
        CurrentPlotSession()->DrawCircle((x1 + x2) / 2.0, (y1 + y2) / 2.0, r);
}

std::unique_ptr<CDrawTarget> MakeOutputTarget(platform::DC* dc, const CDeviceMapping& view)
{
    if (PathDrawState().PlottingInProgress)
        return std::make_unique<CPlotDrawTarget>(dc, view);
    return std::make_unique<CDCDrawTarget>(dc, view);
}

std::unique_ptr<CDrawTarget> MakeLiveTarget(platform::Surface& window, platform::DC* paint,
                                            const CDeviceMapping& view, int colourEntry)
{
    std::unique_ptr<platform::DC> owned = paint ? nullptr : window.GetDC();
    // The raw pointer is taken before ownership moves into the target; a paint's context stays
    // with the caller.
    platform::DC* dc = paint ? paint : owned.get();
    if (!dc)
        return nullptr;
    // Over the background this pen leaves the entry's colour, and the same line drawn again
    // restores the background: for 0x0000FF on 0xFFFFFF the pen is 0xFFFF00, and 0xFFFFFF ^
    // 0xFFFF00 = 0x0000FF.
    const uint32_t colour = CColorTable::GetColor(colourEntry) ^ CColorTable::GetColor(0);
    return std::make_unique<CLiveDrawTarget>(std::move(owned), dc, view, colour);
}
