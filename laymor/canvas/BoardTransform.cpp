/*
 * Converts between world coordinates and board pixels, draws lines, arcs and circles through that
 * conversion, and keeps the working units. SetWorldWindow derives the scales from the viewport and
 * pixel aspect, so those are set first; changing them later leaves the scales as they were until
 * it is called again. World y grows upwards and pixel y downwards, hence y is measured from the
 * viewport's bottom. The drawing functions share a current point in world coordinates, which
 * WorldArc takes as its centre. The units are read from the profile and supply factors and the
 * names put into dialog labels.
 */
#include "laymor/canvas/BoardTransform.h"

#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>

#include "laymor/marker/MarkerRecords.h"
#include "lumdialogs/LumUnits.h"
#include "platform/profile.h"
#include "platform/ui.h"

namespace laymor {

namespace {

constexpr double kTolerance = 0.001;

// Keeps a scale away from zero but keeps its sign, because the screen-to-world functions divide by
// it: -0.0002 becomes -0.001, and 0 becomes 0.001.
double AtLeastScale(double s)
{
    if (std::fabs(s) < kTolerance)
        return s < 0.0 ? -kTolerance : kTolerance;
    return s;
}

}  // namespace

BoardTransformState& BoardTransform()
{
    static BoardTransformState state;
    return state;
}

void SetViewportRect(int left, int top, int right, int bottom)
{
    BoardTransformState& t = BoardTransform();
    t.viewLeft = left;
    t.viewTop = top;
    t.viewRight = right;
    t.viewBottom = bottom;
}

// Widens or cuts the requested window so that scaleY equals scaleX times the pixel aspect, which
// keeps shapes undistorted. A print job without fitAll keeps the window as given, with its two
// scales independent.
void SetWorldWindow(double x0, double y0, double x1, double y1, int fitAll)
{
    BoardTransformState& t = BoardTransform();
    const double w = t.viewRight - t.viewLeft;
    const double h = t.viewBottom - t.viewTop;
    const double a = t.pixelAspect;
    // A window without width or height would divide by zero below, so the mapping falls back to
    // scale 1 at world origin 0.
    if (std::fabs(x1 - x0) < kTolerance || std::fabs(y1 - y0) < kTolerance) {
        t.scaleX = t.scaleY = 1.0;
        t.worldX0 = t.worldY0 = t.worldX1 = t.worldY1 = 0.0;
        t.currentX = t.currentY = 0.0;
        return;
    }
    t.scaleX = AtLeastScale(w / (x1 - x0));
    t.scaleY = AtLeastScale(h / (y1 - y0));
    if (t.scaleY < t.scaleX * a) {
        if (!(t.printJobActive && !fitAll)) {
            // Height is the tighter fit, so the window gets longer. For a 200 by 100 viewport, a
            // 10 by 10 window and aspect 1, the scales are 20 and 10, grow is 10 and scaleX drops
            // to 10. A preview shares the growth between both ends; otherwise the left edge stays
            // put.
            double grow = (x1 - x0) * (t.scaleX * a / t.scaleY - 1.0);
            if (t.previewPaintActive) {
                x0 -= grow / 2.0;
                x1 += grow / 2.0;
            } else {
                x1 += grow;
            }
            t.scaleX = w / (x1 - x0);
        }
    } else if (fitAll) {
        // The mirrored case: a 100 by 200 viewport with a 10 by 10 window gives scales 10 and 20,
        // so y gains 5 at each end and scaleY becomes 10.
        double grow = (y1 - y0) * (t.scaleY / (t.scaleX * a) - 1.0) / 2.0;
        y0 -= grow;
        y1 += grow;
        t.scaleY = h / (y1 - y0);
    } else if (!t.printJobActive) {
        // Here the height is kept and the right end gives way: in that same case the length
        // becomes 5 and scaleX 20, so the window shows only the first half of the requested x
        // range.
        double length = w * a / t.scaleY;
        if (std::fabs(length) > kTolerance) {
            x1 = x0 + length;
            t.scaleX = w / length;
        }
    }
    t.worldX0 = x0;
    t.worldY0 = y0;
    t.worldX1 = x1;
    t.worldY1 = y1;
    // The scales may have been recomputed above, so the lower limit is applied again.
    t.scaleX = AtLeastScale(t.scaleX);
    t.scaleY = AtLeastScale(t.scaleY);
    t.currentX = x0;
    t.currentY = y0;
}

void GetWorldWindow(double* x0, double* y0, double* x1, double* y1)
{
    const BoardTransformState& t = BoardTransform();
    *x0 = t.worldX0;
    *y0 = t.worldY0;
    *x1 = t.worldX1;
    *y1 = t.worldY1;
}

void SetPixelAspectFromDC(const platform::DC& dc)
{
    int ax = dc.GetDeviceCaps(platform::ASPECTX);
    int ay = dc.GetDeviceCaps(platform::ASPECTY);
    // A device that reports no usable aspect is taken to have square pixels.
    BoardTransform().pixelAspect = ax > 0 && ay > 0 ? static_cast<double>(ax) / ay : 1.0;
}

double GetPixelAspect() { return BoardTransform().pixelAspect; }

double ScreenToWorldX(int px)
{
    const BoardTransformState& t = BoardTransform();
    return (px - t.viewLeft) / t.scaleX + t.worldX0;
}

// With viewBottom 100, scaleY 10 and worldY0 0, pixel 70 is world y 3, and WorldToScreenY(3) leads
// back to 70.
double ScreenToWorldY(int py)
{
    const BoardTransformState& t = BoardTransform();
    return (t.viewBottom - py) / t.scaleY + t.worldY0;
}

int WorldToScreenX(double x)
{
    const BoardTransformState& t = BoardTransform();
    return roundReal(t.viewLeft + (x - t.worldX0) * t.scaleX);
}

int WorldToScreenY(double y)
{
    const BoardTransformState& t = BoardTransform();
    return roundReal(t.viewBottom - (y - t.worldY0) * t.scaleY);
}

// Must keep the same formula and rounding as WorldToScreenX and WorldToScreenY, or outlines
// converted here would not meet lines drawn point by point. For n <= 0 the result is empty and
// points is not read.
void WorldToScreenPoints(const InterfacePoint* points, int n, std::vector<platform::Point>& out)
{
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    const BoardTransformState& t = BoardTransform();
    const double left = t.viewLeft, bottom = t.viewBottom, x0 = t.worldX0, y0 = t.worldY0;
    const double sx = t.scaleX, sy = t.scaleY;
    for (int i = 0; i < n; ++i)
        out[static_cast<std::size_t>(i)] = {roundReal(left + (points[i].x - x0) * sx),
                                            roundReal(bottom - (points[i].y - y0) * sy)};
}

namespace {

platform::Point ToScreen(double x, double y) { return {WorldToScreenX(x), WorldToScreenY(y)}; }

}  // namespace

void WorldMoveTo(platform::DC& dc, double x, double y)
{
    dc.MoveTo(ToScreen(x, y));
    // The point is remembered unrounded, so pixel rounding does not build up along a chain of
    // segments.
    BoardTransform().currentX = x;
    BoardTransform().currentY = y;
}

void WorldLineTo(platform::DC& dc, double x, double y)
{
    dc.LineTo(ToScreen(x, y));
    BoardTransform().currentX = x;
    BoardTransform().currentY = y;
}

// The centre is the current point and the radius its distance to the start; the end point only
// gives a direction. The current point is left unchanged.
void WorldArc(platform::DC& dc, double xs, double ys, double xe, double ye)
{
    const BoardTransformState& t = BoardTransform();
    const double cx = t.currentX, cy = t.currentY;
    const double r = std::hypot(xs - cx, ys - cy);
    // The extra pixel at right and bottom makes up for GDI leaving those edges out of the box.
    platform::Rect box{WorldToScreenX(cx - r), WorldToScreenY(cy + r), WorldToScreenX(cx + r) + 1,
                       WorldToScreenY(cy - r) + 1};
    const int width = box.right - box.left, height = box.bottom - box.top;
    const bool fits = width > 1 && height > 1 && width <= 32750 && height <= 32750 && box.right <= 32750 &&
                      box.left >= -32750 && box.bottom <= 32750 && box.top >= -32750;
    if (fits) {
        dc.Arc(box, ToScreen(xs, ys), ToScreen(xe, ye));
        return;
    }
    // A box too small or reaching too far for Arc gets a straight line between the two ends
    // instead.
    dc.MoveTo(ToScreen(xs, ys));
    dc.LineTo(ToScreen(xe, ye));
}

// Draws from the current point to (x, y) with radius r, whose sign chooses the side the centre
// lies on. Ends no more than a pixel apart in both directions, or a radius shorter than half the
// chord, give a straight line.
void WorldArcTo(platform::DC& dc, double x, double y, double r)
{
    const double cx = BoardTransform().currentX, cy = BoardTransform().currentY;
    const double h = std::hypot(x - cx, y - cy) / 2.0;
    const bool apart = std::abs(WorldToScreenX(x) - WorldToScreenX(cx)) > 1 ||
                       std::abs(WorldToScreenY(y) - WorldToScreenY(cy)) > 1;
    if (std::fabs(r) >= h && h > 0.0 && apart) {
        double d = std::sqrt(r * r - h * h);
        if (r < 0.0)
            d = -d;
        // From (0, 0) to (6, 0) with r = 5, h is 3 and d is 4, which puts the centre at (3, -4); r
        // = -5 puts it at (3, 4).
        const double mx = (x + cx + (y - cy) * d / h) / 2.0;
        const double my = (y + cy - (x - cx) * d / h) / 2.0;
        WorldMoveTo(dc, mx, my);
        // GDI draws arcs counterclockwise by default, so the ends are swapped with the sign of r
        // to get the shorter arc either way.
        if (r >= 0.0)
            WorldArc(dc, x, y, cx, cy);
        else
            WorldArc(dc, cx, cy, x, y);
        // Moves the current point from the centre to the arc's end, where the next segment has to
        // begin.
        WorldMoveTo(dc, x, y);
        return;
    }
    WorldLineTo(dc, x, y);
}

void WorldCircle(platform::DC& dc, double cx, double cy, double r)
{
    platform::Brush hollow;
    // Without a null brush Ellipse would fill the circle and cover what is drawn inside it.
    hollow.style = platform::BS_NULL;
    platform::PenScope hollowScope(&dc);
    hollowScope.SelectBrush(hollow);
    dc.Ellipse(
        {WorldToScreenX(cx - r), WorldToScreenY(cy + r), WorldToScreenX(cx + r), WorldToScreenY(cy - r)});
    BoardTransform().currentX = cx;
    BoardTransform().currentY = cy;
}

WorkingUnits& Units()
{
    static WorkingUnits units;
    return units;
}

// Case is ignored, and a null or unknown word gives the same code as "cm", for area settings too.
int UnitCodeForWord(const char* word)
{
    if (word == nullptr)
        return 2;
    struct Entry {
        const char* word;
        int code;
    } table[] = {{"mm", 1},   {"inch", 3},  {"inches", 3}, {"foot", 4},   {"feet", 4},
                 {"yard", 5}, {"yards", 5}, {"meter", 6},  {"meters", 6}, {"cm", 2}};
    for (const Entry& e : table)
        if (strcasecmp(word, e.word) == 0)
            return e.code;
    return 2;
}

void LoadWorkingUnits()
{
    std::string linear = platform::GetProfileString("velmora.ini", "Units", "Linear", "cm");
    std::string square = platform::GetProfileString("velmora.ini", "Units", "Square", "meters");
    // The settings hold short words; a longer value is read as far as the original's buffer.
    Units().LinearUnit = UnitCodeForWord(linear.substr(0, 19).c_str());
    Units().AreaUnit = UnitCodeForWord(square.substr(0, 19).c_str());
}

double GetLinearUnitFactor() { return UnitLengthCm(Units().LinearUnit); }

double GetAreaUnitFactor() { return UnitAreaCm2(Units().AreaUnit); }

// Uses the item's own text as the pattern and writes the result back in its place. With the name
// "cm", "Size %s, 50%%" becomes "Size cm, 50%".
void FormatUnitLabel(platform::Window* dialog, int itemId, int linear)
{
    if (dialog == nullptr)
        return;
    // The item's text as far as the original's 256-character buffer.
    std::string text = dialog->GetDlgItemText(itemId).substr(0, 255);
    if (text.empty())
        return;
    char name[32];
    if (linear)
        getLinearUnitString(Units().LinearUnit, name, sizeof name, false);
    else
        getSquareUnitString(Units().AreaUnit, name, sizeof name);
    // "%%" reads as "%" and the first "%s" takes the name, as the format did; any other
    // "%" stays as it stands.
    std::string out;
    bool filled = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() &&
            (text[i + 1] == '%' || (text[i + 1] == 's' && !filled))) {
            out += text[i + 1] == '%' ? "%" : name;
            filled = filled || text[i + 1] == 's';
            ++i;
            continue;
        }
        out += text[i];
    }
    // Text without "%s" is not written back, so a "%%" in it stays doubled.
    if (!filled)
        return;
    dialog->SetDlgItemText(itemId, out);
}

}  // namespace laymor
