#include "patrona/grading/PointLabels.h"

#include <algorithm>
#include <cstdio>

#include "patrona/grading/PointPosition.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DeviceMapping.h"
#include "platform/StateReset.h"

namespace {

platform::Point DevicePoint(const CDeviceMapping& view, double x, double y)
{
    return {view.WorldToDeviceX(x), view.WorldToDeviceY(y)};
}

}  // namespace

std::string QuotedName(const std::string& name) { return name.empty() ? std::string() : "'" + name + "'"; }

std::string PointLabelText(const CPointPosition& point, const char* number, const std::string* name)
{
    std::string text = number ? number : "";
    if (name && !name->empty())
        text = text.empty() ? QuotedName(*name) : QuotedName(*name) + "," + text;
    std::string rule;
    if ((Design().ShowModePiece & 0x40000) && point.DescribeRuleLink(rule)) {
        if (!text.empty())
            text += ",";
        text += rule;
    }
    return text;
}

namespace {
struct CGradeNumberCursor {
    const Ccont* contour = nullptr;
    const CContourPoint* point = nullptr;
    int index = -1;
    int count = 0;
};
CGradeNumberCursor& GradeNumberCursor()
{
    static CGradeNumberCursor cursor;
    return cursor;
}
}  // namespace

void ResetGradePointNumbering() { GradeNumberCursor() = {}; }
VELMORA_STATE_RESET(Drawing, ResetGradePointNumbering);

std::string GradePointNumber(const Ccont& contour, const CContourPoint& point)
{
    const int index = point.GetIndex();
    if (contour.GetPointAt(index) != &point)
        return {};
    // Drawing asks for every point of a contour in order: the count goes on from the point
    // before instead of from the first point again (a first point starts it afresh).
    CGradeNumberCursor& cursor = GradeNumberCursor();
    int count = 0;
    if (index > 0 && cursor.contour == &contour && cursor.index == index - 1 &&
        contour.GetPointAt(index - 1) == cursor.point) {
        count = cursor.count + (point.IsGradePoint() ? 1 : 0);
    } else {
        for (int i = 0; i <= index; ++i)
            count += contour.GetPointAt(i)->IsGradePoint() ? 1 : 0;
    }
    cursor = {&contour, &point, index, count};
    if (count == 0)
        return {};
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    return text;
}

CLabelPlace PlaceLabel(platform::Point p, const platform::Point* n, int w, int h)
{
    const bool none = !n || (n->x == p.x && n->y == p.y);
    if (none || (p.x >= n->x && p.y < n->y))
        return {{p.x, p.y + 2}, {p.x, p.y, p.x + w, p.y + h + 2}};
    if (n->x < p.x && p.y >= n->y)
        return {{p.x - w, p.y + 2}, {p.x - w, p.y, p.x, p.y + h + 2}};
    // Above the point: to its left only when the neighbour lies to the right (straight
    // above keeps the label on the right).
    if (n->x < p.x || n->y >= p.y || n->x == p.x)
        return {{p.x, p.y - h - 2}, {p.x, p.y - h - 2, p.x + w, p.y}};
    return {{p.x - w, p.y - h - 2}, {p.x - w, p.y - h - 2, p.x, p.y}};
}

CLabelPlace PlacePointLabel(const CPointPosition& point, const CTextMeasure& measure,
                            const CDeviceMapping& view, const std::string& text,
                            const CPointPosition* neighbour)
{
    const platform::Point p = DevicePoint(view, point.GetX(), point.GetY());
    platform::Point n;
    if (neighbour)
        n = DevicePoint(view, neighbour->GetX(), neighbour->GetY());
    const platform::Size extent = MeasureText(measure, text);
    return PlaceLabel(p, neighbour ? &n : nullptr, extent.cx, extent.cy);
}

platform::Rect GetLabelRect(const CPointPosition& point, const CTextMeasure& measure,
                            const CDeviceMapping& view, const char* number, const std::string* name,
                            const CPointPosition* neighbour)
{
    const std::string text = PointLabelText(point, number, name);
    if (text.empty())
        return {};
    return PlacePointLabel(point, measure, view, text, neighbour).rect;
}

platform::Rect GetNameLabelRect(const CTextMeasure& measure, const CDeviceMapping& view, double x, double y,
                                const std::string& name)
{
    if (name.empty())
        return {};
    const platform::Point p = DevicePoint(view, x, y);
    const platform::Size extent = MeasureText(measure, QuotedName(name));
    return {p.x, p.y, p.x + extent.cx, p.y + extent.cy + 2};
}
