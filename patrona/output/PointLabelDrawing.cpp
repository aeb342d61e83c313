/*
 * Puts a point's label, or a quoted name alone, on a device context as transparent text. The
 * grading helpers supply the wording and the place; this code draws there and then reports the
 * covered area back through the optional rectangle.
 */
#include "patrona/output/PointLabelDrawing.h"

#include <algorithm>

#include "patrona/grading/PointLabels.h"
#include "patrona/piece/DeviceMapping.h"
#include "platform/gdi.h"

namespace {

void DrawTransparent(platform::DC& dc, platform::Point at, const std::string& text)
{
    const int old = dc.SetBkMode(platform::TRANSPARENT);
    dc.TextOut(at, text);
    dc.SetBkMode(old);
}

// An empty rectangle is replaced, not merged, since its own corners would otherwise be taken into
// the union.
void Widen(platform::Rect* bounds, const platform::Rect& r)
{
    if (!bounds)
        return;
    if (bounds->IsEmpty()) {
        *bounds = r;
        return;
    }
    bounds->left = std::min(bounds->left, r.left);
    bounds->top = std::min(bounds->top, r.top);
    bounds->right = std::max(bounds->right, r.right);
    bounds->bottom = std::max(bounds->bottom, r.bottom);
}

}  // namespace

void DrawLabel(const CPointPosition& point, platform::DC& dc, const CDeviceMapping& view, const char* number,
               const std::string* name, const CPointPosition* neighbour, platform::Rect* bounds)
{
    const std::string text = PointLabelText(point, number, name);
    if (text.empty())
        return;
    // Text is measured with the font selected in dc, so the caller selects it beforehand.
    const CLabelPlace place = PlacePointLabel(
        point, [&dc](const std::string& t) { return dc.GetTextExtent(t); }, view, text, neighbour);
    // The mode goes back to what it was for whatever draws next.
    DrawTransparent(dc, place.at, text);
    const platform::Size extent = dc.GetTextExtent(text);
    Widen(bounds, {place.at.x, place.at.y, place.at.x + extent.cx, place.at.y + extent.cy});
}

void DrawNameLabel(platform::DC& dc, const CDeviceMapping& view, double x, double y, const std::string& name)
{
    if (name.empty())
        return;
    DrawTransparent(dc, {view.WorldToDeviceX(x), view.WorldToDeviceY(y) + 2}, QuotedName(name));
}
