#include "patrona/output/SpecialKindDrawing.h"

#include <cmath>

#include "patrona/internals/ArcSpecial.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/DeviceMapping.h"
#include "platform/gdi.h"

namespace {

void DrawArcOn(platform::DC& dc, const CDeviceMapping& view, const Cpoint_type& c, const Cpoint_type& p0,
               const Cpoint_type& p1)
{
    const double r = std::hypot(p0.x - c.x, p0.y - c.y);
    platform::Rect box{view.WorldToDeviceX(c.x - r), view.WorldToDeviceY(c.y + r),
                       view.WorldToDeviceX(c.x + r) + 1, view.WorldToDeviceY(c.y - r) + 1};
    dc.Arc(box, {view.WorldToDeviceX(p0.x), view.WorldToDeviceY(p0.y)},
           {view.WorldToDeviceX(p1.x), view.WorldToDeviceY(p1.y)});
}

}  // namespace

void DrawArc(Cspecial_list& special, Celement*, CViewTransform& transform, int size, int, int)
{
    const CspArc& arc = static_cast<const CspArc&>(special);
    CDrawSurface surface;
    if (!GetViewSurface(transform, surface) || !surface.dc)
        return;
    DrawArcOn(*surface.dc, *surface.view, arc.CentreAt(size), arc.StartPoint(size), arc.EndPoint(size));
}

void DrawArcOutput(Cspecial_list& special, Celement*, platform::DC& dc, int size, int, int)
{
    const CspArc& arc = static_cast<const CspArc&>(special);
    DrawArcOn(dc, BoardMapping(), arc.CentreAt(size), arc.StartPoint(size), arc.EndPoint(size));
}
