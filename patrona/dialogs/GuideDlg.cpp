#include "patrona/dialogs/GuideDlg.h"

#include <cmath>
#include <numbers>

#include "patrona/canvas/Guides.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/DesignContext.h"

namespace {

constexpr double Pi = std::numbers::pi;
constexpr int PlainNumber = 2;

}  // namespace

CGuideDlgHooks& GuideDlgHooks()
{
    static CGuideDlgHooks hooks;
    return hooks;
}

void CGuideDlg::OnInitDialog()
{
    kindIndex = guide.kind == GuideVertical ? 1 : guide.kind == GuideAngled ? 2 : 0;
    offsetText = FormatLength(0.0);
    if (guide.kind == GuideAngled) {
        const double tenths = std::round(guide.angle * 180.0 / Pi * 10.0);  // halves away from zero
        angleText = FormatLength(tenths / 10.0, PlainNumber);
        focus = AngleEdit;
    }
}

void CGuideDlg::OnOK()
{
    offset = 0.0;
    if (!ParseLength(offsetText, &offset))
        offset = 0.0;
    guide.SetKind(kindIndex + 1);
    double degrees = 0.0;
    if (!ParseLength(angleText, &degrees, PlainNumber))
        degrees = 0.0;
    double angle = degrees * Pi / 180.0;
    while (angle < 0.0)
        angle += 2 * Pi;
    while (angle > 2 * Pi)
        angle -= 2 * Pi;
    if (kindIndex != 2)
        return;
    const double tol = Design().Tolerance;
    const auto near = [&](double a) { return std::fabs(angle - a) < tol; };
    if (near(0.0) || near(Pi) || near(2 * Pi))
        guide.SetKind(GuideHorizontal);
    else if (near(Pi / 2) || near(3 * Pi / 2))
        guide.SetKind(GuideVertical);
    else
        guide.angle = angle;
}

void InstallGuideDialog()
{
    GuideHooks().EditGuide = [](CBoardGuide& guide, double& offset) {
        CGuideDlg dlg(guide);
        dlg.OnInitDialog();
        if (!GuideDlgHooks().RunDialog || !GuideDlgHooks().RunDialog(dlg))
            return false;
        offset = dlg.offset;
        return true;
    };
}

void ResetGuideDialog() { GuideDlgHooks() = CGuideDlgHooks(); }
