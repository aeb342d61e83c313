/*
 * Maps a rectangle of world coordinates onto a viewport of device pixels and draws through that
 * mapping. The device context, the aspect, the viewport and the world range have to be set in that
 * order, because each step reads what the ones before it left. The drawing calls convert through
 * conv_x and conv_y and leave a current point in world units, from which the next line or arc
 * starts. Without a device context nothing is drawn, but the mapping and the current point still
 * work.
 */
#include "misc/WorldDC.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "lumdialogs/LumUnits.h"

namespace {

// In world units: a range shorter than this counts as empty in set_world, and w_arrow finds no
// direction between points closer than this.
constexpr double kTolerance = 0.001;

}  // namespace

// The current point starts at the lower-left corner of the world as set_world widened it, which
// can lie outside the rectangle passed in.
cWorldDC::cWorldDC(platform::Window* window, double x1, double y1, double x2, double y2, int left, int top,
                   int right, int bottom)
{
    TakeWindowDC(window);
    set_aspect();
    set_viewport(window, left, top, right, bottom);
    set_world(x1, y1, x2, y2);
    m_curX = m_xMin;
    m_curY = m_yMin;
}

cWorldDC::cWorldDC(platform::Window* window, const myContour& contour, double margin, int left, int top,
                   int right, int bottom)
{
    TakeWindowDC(window);
    set_aspect();
    set_viewport(window, left, top, right, bottom);
    set_world(contour, margin);
    m_curX = m_xMin;
    m_curY = m_yMin;
}

cWorldDC::cWorldDC(platform::DC& dc, double x1, double y1, double x2, double y2, int left, int top, int right,
                   int bottom)
{
    SetPDC(dc);
    set_aspect();
    set_viewport(left, top, right, bottom);
    set_world(x1, y1, x2, y2);
    m_curX = m_xMin;
    m_curY = m_yMin;
}

cWorldDC::cWorldDC(const cWorldDC& other) = default;
cWorldDC& cWorldDC::operator=(const cWorldDC& other) = default;
cWorldDC::~cWorldDC() = default;

// The old context is let go before the new one is taken. A null window leaves the object without a
// context.
void cWorldDC::TakeWindowDC(platform::Window* window)
{
    m_dc.reset();
    if (window)
        m_dc = std::shared_ptr<platform::DC>(window->GetDC());
}

void cWorldDC::SetPDC(platform::Window* window) { TakeWindowDC(window); }

void cWorldDC::SetPDC(platform::DC& dc)
{
    // Borrowed: nothing to release when the last copy goes.
    m_dc = std::shared_ptr<platform::DC>(&dc, [](platform::DC*) {});
}

// The factor by which set_world multiplies the x scale before it compares it with the y scale.
// Densities of 100 across and 200 down give 2.0. Without a context, or with a density of zero or
// less, it stays 1.0. The scales are not recomputed here, so a change takes effect at the next
// set_world.
void cWorldDC::set_aspect()
{
    m_aspect = 1.0;
    if (!m_dc)
        return;
    // The relative width of a pixel over its height: the inverse of the densities.
    const int dpiX = m_dc->GetDeviceCaps(platform::LOGPIXELSX);
    const int dpiY = m_dc->GetDeviceCaps(platform::LOGPIXELSY);
    if (dpiX > 0 && dpiY > 0) {
        const double a = double(dpiY) / double(dpiX);
        if (a > 1.0)
            m_aspect = a;
    }
}

// The insets are added to the client rectangle: a client area of 0, 0, 200, 100 with 3, 3, -3, -3
// gives 3, 3, 197, 97.
void cWorldDC::set_viewport(platform::Window* window, int left, int top, int right, int bottom)
{
    if (window) {
        const platform::Rect c = window->GetClientRect();
        left += c.left;
        top += c.top;
        right += c.right;
        bottom += c.bottom;
    }
    set_viewport(left, top, right, bottom);
}

// Changes the pixel rectangle and leaves the scales alone, so set_world has to follow before
// anything is converted.
void cWorldDC::set_viewport(int left, int top, int right, int bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    // An empty or inverted viewport would flip or divide by zero: one pixel at least.
    if (m_right <= m_left)
        m_right = m_left + 1;
    if (m_bottom <= m_top)
        m_bottom = m_top + 1;
}

// Corners may come in either order. The range is only ever widened, so the whole rectangle asked
// for stays inside the viewport.
void cWorldDC::set_world(double x1, double y1, double x2, double y2)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    m_xMin = x1;
    m_yMin = y1;
    m_xMax = x2;
    m_yMax = y2;
    // A range without extent would make the scale divide by zero, so it becomes 0.2 units about
    // its middle: a vertical line at x = 5 gets 4.9 to 5.1.
    if (std::fabs(m_xMax - m_xMin) < kTolerance) {
        const double mid = (m_xMin + m_xMax) / 2.0;
        m_xMin = mid - 0.1;
        m_xMax = mid + 0.1;
    }
    if (std::fabs(m_yMax - m_yMin) < kTolerance) {
        const double mid = (m_yMin + m_yMax) / 2.0;
        m_yMin = mid - 0.1;
        m_yMax = mid + 0.1;
    }
    m_xScale = double(m_right - m_left) / (m_xMax - m_xMin);
    m_yScale = double(m_bottom - m_top) / (m_yMax - m_yMin);

    // Widen one range about its centre so that a world unit is as long across as up.
    if (m_xScale * m_aspect > m_yScale) {
        // With a 200 x 100 viewport, a 10 x 10 world from 0 and an aspect of 1, the scales are 20
        // and 10. Then d = (20 / 10 - 1) * 10 / 2 = 5, x runs from -5 to 15 and its scale drops to
        // 10, equal to y's.
        const double d = (m_xScale * m_aspect / m_yScale - 1.0) * (m_xMax - m_xMin) / 2.0;
        m_xMin -= d;
        m_xMax += d;
        m_xScale = double(m_right - m_left) / (m_xMax - m_xMin);
    } else {
        const double d = (m_yScale / (m_xScale * m_aspect) - 1.0) * (m_yMax - m_yMin) / 2.0;
        m_yMin -= d;
        m_yMax += d;
        m_yScale = double(m_bottom - m_top) / (m_yMax - m_yMin);
    }
    // World size of one pixel, taken after the scales are final. w_arrow sizes its head from these
    // two.
    m_pixelWidth = std::fabs(wconv_x(1) - wconv_x(0));
    m_pixelHeight = std::fabs(wconv_y(1) - wconv_y(0));
}

// A margin of zero or less adds nothing. With 0.05, a contour 100 wide gets 5 on each side and the
// range becomes 110.
void cWorldDC::set_world(const myContour& contour, double margin)
{
    double dx = 0.0, dy = 0.0;
    if (margin > 0.0) {
        dx = margin * contour.getXsize();
        dy = margin * contour.getYsize();
    }
    set_world(contour.getXmin() - dx, contour.getYmin() - dy, contour.getXmax() + dx, contour.getYmax() + dy);
}

int cWorldDC::conv_x(double x) const { return roundReal(m_left + (x - m_xMin) * m_xScale); }

// Device y grows downwards, so m_yMin lands on m_bottom and m_yMax on m_top. With a bottom of 100
// and a scale of 10 from 0, y = 2 gives 80.
int cWorldDC::conv_y(double y) const { return roundReal(m_bottom - (y - m_yMin) * m_yScale); }

double cWorldDC::wconv_x(int px) const { return double(px - m_left) / m_xScale + m_xMin; }

double cWorldDC::wconv_y(int py) const { return double(m_bottom - py) / m_yScale + m_yMin; }

void cWorldDC::clipRect(const platform::Rect& deviceRect)
{
    if (m_dc)
        m_dc->SelectClipRect(&deviceRect);
}

void cWorldDC::clipRect(double x1, double y1, double x2, double y2)
{
    // y2 goes in as the top because the larger world y is the smaller device y. Corners are not
    // sorted here: x1 <= x2 and y1 <= y2 are expected.
    clipRect(platform::Rect{conv_x(x1), conv_y(y2), conv_x(x2), conv_y(y1)});
}

void cWorldDC::clipRect(const myContour& contour)
{
    clipRect(contour.getXmin(), contour.getYmin(), contour.getXmax(), contour.getYmax());
}

void cWorldDC::DeviceMove(double x, double y)
{
    if (m_dc)
        m_dc->MoveTo({conv_x(x), conv_y(y)});
}

void cWorldDC::DeviceLine(double x, double y)
{
    if (m_dc)
        m_dc->LineTo({conv_x(x), conv_y(y)});
}

// The current point keeps the unrounded doubles, so shapes chained from it do not add up pixel
// rounding.
void cWorldDC::w_move(double x, double y)
{
    DeviceMove(x, y);
    m_curX = x;
    m_curY = y;
}

void cWorldDC::w_line(double x, double y)
{
    DeviceLine(x, y);
    m_curX = x;
    m_curY = y;
}

// The radius is the distance from the current point to (x1, y1), and (x2, y2) sets the end. The
// centre is lost as current point afterwards, so a second arc about it needs a new w_move.
void cWorldDC::w_arc(double x1, double y1, double x2, double y2)
{
    const double cx = m_curX, cy = m_curY;
    const double r = Distance(cx, cy, x1, y1);
    // The extra pixel makes the box 1 wide when both sides round to the same pixel, which sends
    // such an arc to the chord below.
    const platform::Rect box{conv_x(cx - r), conv_y(cy + r), conv_x(cx + r) + 1, conv_y(cy - r) + 1};
    if (m_dc && box.Width() >= 2 && box.Height() >= 2) {
        m_dc->Arc(box, {conv_x(x1), conv_y(y1)}, {conv_x(x2), conv_y(y2)});
        // The pen goes on from the arc's end, like the current point.
        w_move(x2, y2);
        return;
    }
    // Too small to show as an arc: its chord.
    w_move(x1, y1);
    w_line(x2, y2);
}

// The centre lies on the chord's perpendicular bisector, h away from its middle. From (0, 0) to
// (6, 0) with r = 5, d is 3 and h is 4, so the centre is (3, -4) and the arc passes over (3, 1).
// With r = -5 the centre is (3, 4).
void cWorldDC::w_pol_arc(double x, double y, double r)
{
    const double px = m_curX, py = m_curY;
    const double d = Distance(px, py, x, y) / 2.0;
    // No circle of that radius reaches both points, or the radius is infinite or not a number: a
    // straight line instead.
    if (std::fabs(r) < d || !std::isfinite(r)) {
        w_line(x, y);
        return;
    }
    // Catches coincident points too, for which d is 0 and the centre formula would divide by zero.
    if (std::abs(conv_x(x) - conv_x(px)) < 2 && std::abs(conv_y(y) - conv_y(py)) < 2) {
        w_line(x, y);
        return;
    }
    double h = std::sqrt(r * r - d * d);
    if (r < 0)
        h = -h;
    const double cx = (px + x) / 2.0 + (y - py) * h / (2.0 * d);
    const double cy = (py + y) / 2.0 - (x - px) * h / (2.0 * d);
    // w_arc takes its centre from the current point and draws counter-clockwise, so a positive r
    // swaps the ends. That leaves the pen at the start, hence the move to (x, y) at the end.
    w_move(cx, cy);
    if (r >= 0)
        w_arc(x, y, px, py);
    else
        w_arc(px, py, x, y);
    w_move(x, y);
}

void cWorldDC::w_circle(double xc, double yc, double r)
{
    if (m_dc) {
        platform::Brush nullBrush;
        nullBrush.style = platform::BS_NULL;
        platform::PenScope penScope(m_dc.get());
        penScope.SelectBrush(nullBrush);
        m_dc->Ellipse({conv_x(xc - r), conv_y(yc + r), conv_x(xc + r), conv_y(yc - r)});
    }
    w_move(xc, yc);
}

void cWorldDC::w_ellipse(double x1, double y1, double x2, double y2)
{
    if (m_dc)
        m_dc->Ellipse({conv_x(x1), conv_y(y1), conv_x(x2) + 1, conv_y(y2) + 1});
    w_move((x1 + x2) / 2.0, (y1 + y2) / 2.0);
}

// The barbs start l behind the tip and l / 4 to either side. With l = 6, a tip at (10, 0) and a
// tail at (0, 0), the strokes run (4, -1.5), (10, 0), (4, 1.5).
int cWorldDC::w_arrow(const InterfacePoint& tip, const InterfacePoint& tail)
{
    const double len = Distance(tail.x, tail.y, tip.x, tip.y);
    // Written as a negation so that a length that is not a number is turned away as well.
    if (!(len >= kTolerance))
        return 0;
    // About 12 device pixels, whatever the zoom.
    const double l = 6.0 * (m_pixelWidth + m_pixelHeight);
    const double ux = (tip.x - tail.x) * l / len;
    const double uy = (tip.y - tail.y) * l / len;
    w_move(tip.x - ux + uy / 4.0, tip.y - uy - ux / 4.0);
    w_line(tip.x, tip.y);
    w_line(tip.x - ux - uy / 4.0, tip.y - uy + ux / 4.0);
    w_move(tip.x, tip.y);
    return 1;
}

void cWorldDC::drawContour(const myContour& contour, const platform::Pen* pen)
{
    platform::PenScope scope(pen ? m_dc.get() : nullptr, pen ? *pen : platform::Pen{});
    const int n = contour.GetSize();
    if (n < 1)
        return;
    w_move(contour[0]);
    for (int i = 1; i < n; ++i)
        w_line(contour[i]);
    if (contour.IsClosed())
        w_line(contour[0]);
}

// Points that coincide with the start are passed over until one is far enough away to give a
// direction. The double modulo wraps both ways: with 5 points, index 0 going backwards gives -1,
// then 4.
void cWorldDC::drawArrorFrom(const myContour& contour, int index, int backwards)
{
    const int n = contour.GetSize();
    if (index < 0 || index >= n)
        return;
    const int step = backwards ? -1 : 1;
    for (int k = 1; k < n; ++k) {
        const int j = ((index + step * k) % n + n) % n;
        if (w_arrow(contour[j], contour[index]))
            return;
    }
}

void cWorldDC::drawArrorTo(const myContour& contour, int index, int backwards)
{
    const int n = contour.GetSize();
    if (index < 0 || index >= n)
        return;
    const int step = backwards ? -1 : 1;
    for (int k = 1; k < n; ++k) {
        const int j = ((index - step * k) % n + n) % n;
        if (w_arrow(contour[index], contour[j]))
            return;
    }
}

void cWorldDC::DrawLabel(const char* text, double x, double y)
{
    if (!m_dc)
        return;
    const platform::Size ext = m_dc->GetTextExtent(text);
    // The text size is in pixels, so the fitting happens after the conversion: a label 20 wide at
    // 95 with the right edge at 100 moves to 80.
    int px = conv_x(x), py = conv_y(y);
    // Kept inside the viewport's right and bottom edges.
    if (px + ext.cx > m_right)
        px = m_right - ext.cx;
    if (py + ext.cy > m_bottom)
        py = m_bottom - ext.cy;
    const int oldMode = m_dc->SetBkMode(platform::TRANSPARENT);
    const int oldAlign = m_dc->SetTextAlign(platform::TA_LEFT | platform::TA_TOP);
    m_dc->TextOut({px, py}, text);
    m_dc->SetTextAlign(oldAlign);
    m_dc->SetBkMode(oldMode);
}

void cWorldDC::drawNode(const myContour& contour, int cutIndex, const platform::Pen* pen)
{
    const int n = contour.GetSize();
    const int nodes = contour.getNumNodes();
    // A contour without cuts has nothing to show (and nothing to take a modulo of).
    if (n < 1 || cutIndex < 0 || nodes < 1)
        return;
    platform::PenScope scope(pen ? m_dc.get() : nullptr, pen ? *pen : platform::Pen{});

    // An index past the last cut starts over from the first, and the label shows the wrapped index
    // plus one.
    const int k = cutIndex % nodes;
    const tagCutNode& node = contour.CutNodes()[std::size_t(k)];
    // The sign of start holds the direction. A negative value is the complement of the index,
    // travelled backwards: -1 is point 0 and -4 is point 3, so point 0 can have either direction.
    const int dir = node.start >= 0 ? 1 : -1;
    const int start = (node.start >= 0 ? node.start : ~node.start) % n;

    // Number of segments to draw: all the way round when closed, else up to the end in the
    // direction of travel. In an open contour of 10 points, start 3 gives 6 forwards and 3
    // backwards. A positive node.length can only shorten it.
    int length = contour.IsClosed() ? n : (dir < 0 ? start : n - 1 - start);
    if (node.length > 0 && node.length < length)
        length = node.length;
    auto at = [&](long long i) { return int(((start + i * dir) % n + n) % n); };

    if (m_dc) {
        const int px = conv_x(contour[start].x), py = conv_y(contour[start].y);
        m_dc->Rectangle({px - 3, py - 3, px + 3, py + 3});
    }
    w_move(contour[start]);
    for (int i = 1; i <= length; ++i)
        w_line(contour[at(i)]);

    char label[32];
    const bool loop = contour.IsClosed() && node.length <= 0;
    std::snprintf(label, sizeof label, loop ? "(%d)" : "%d", k + 1);
    // The label sits at the middle of the segment that follows the halfway point of the cut.
    const int m = at(length / 2);
    const int next = ((m + dir) % n + n) % n;
    DrawLabel(label, (contour[m].x + contour[next].x) / 2.0, (contour[m].y + contour[next].y) / 2.0);

    drawArrorTo(contour, at(length), dir < 0 ? 1 : 0);
}
