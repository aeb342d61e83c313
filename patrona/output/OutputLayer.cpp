/*
 * Keeps one mapping between world and device coordinates and sends each drawing call either
 * through it to a device context or, in world units, to the running plot session. The aspect and
 * the device rectangle must be set before the world window, because the scales are worked out only
 * when a window is stored. The drawing calls share a current point in world units, which the arc
 * calls read as a centre or a start. Bounds are gathered in device pixels and turned back with the
 * mapping then in force, so the window must stay the same between drawing a piece and applying its
 * bounds.
 */
#include "patrona/output/OutputLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "misc/MiscDLL.h"
#include "misc/Point.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PlotOutput.h"
#include "platform/gdi.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

COutputState& OutputState()
{
    static COutputState state;
    return state;
}

namespace {

// Lengths and ellipses stay inside the 16-bit coordinates of the original devices.
constexpr int LengthLimit = 32767;
constexpr long long EllipseLimit = 32766;
// A dashed line of more stretches than this is far beyond any device and is drawn solid.
constexpr long long MaxDashes = 1 << 20;

COutputState& S() { return OutputState(); }

bool Plotting() { return PathDrawState().PlottingInProgress != 0; }

// Each axis is rounded on its own, so a world point lands on the same pixel whichever call draws
// it.
platform::Point Device(double x, double y) { return {OutputWorldToDeviceX(x), OutputWorldToDeviceY(y)}; }

// The callers refuse a window narrower than 0.001 first, so the divisor is not zero. The result
// keeps its sign: a window with x1 below x0 gives a negative scale.
double Scale(int extent, double from, double to) { return extent / (to - from); }

// Widening needs both scales: a device rectangle of no width or height keeps the window.
bool Usable(double v) { return std::isfinite(v) && v != 0.0; }

int LengthToDevice(double length, double scale)
{
    const double v = length * scale;
    // Written as a negated comparison so that NaN gives 0 too. The test comes before the cast
    // because casting a double outside the int range is undefined. A length of 10 at a scale of
    // 37.8 gives 378.
    if (!(std::fabs(v) < LengthLimit))
        return 0;
    return static_cast<int>(v);
}

// Walks the line in steps of dash pixels, drawing the odd steps and skipping the even ones. From
// (0,0) to (35,0) with a dash of 10 it draws to 10, moves to 20, draws to 30, and the rest up to
// 35 is a gap. The dash must be at least 1, since the length is divided by it.
void DashedLineTo(platform::DC& dc, platform::Point to, int dash)
{
    const platform::Point from = dc.GetCurrentPosition();
    const double cx = from.x, cy = from.y;
    double len = std::hypot(cx - to.x, cy - to.y);
    // Start and target on the same pixel would give 0/0 below; with a length of 1 the direction is
    // simply (0,0).
    if (len < 0.001)
        len = 1.0;
    const double ux = (to.x - cx) / len, uy = (to.y - cy) / len;
    const long long n = static_cast<long long>(len / dash);
    if (n > MaxDashes) {
        dc.LineTo(to);
        return;
    }
    for (long long i = 1; i <= n; ++i) {
        // Measured from the start each time, so that cutting to whole pixels does not add up along
        // the line.
        const double step = static_cast<double>(i) * dash;
        const platform::Point p{static_cast<int>(cx + std::trunc(step * ux)),
                                static_cast<int>(cy + std::trunc(step * uy))};
        if (i % 2)
            dc.LineTo(p);
        else
            dc.MoveTo(p);
    }
    // A last dash that already ends on the target would be a line of no length, which
    // some devices draw as a dot.
    if (n % 2 || dc.GetCurrentPosition() == to)
        dc.MoveTo(to);
    else
        dc.LineTo(to);
}

double TextHeightForPlot(double height) { return height < 0.0 ? OutputState().PlotTextHeight : height; }

void PlotText(double x, double y, const std::string& text, double angle, double height)
{
    // Without a session the text is dropped. The current point is left alone in either case.
    if (CurrentPlotSession())
        CurrentPlotSession()->DrawText(ToPlotCoordinate(x), ToPlotCoordinate(y), PrepareTextForPlot(text), 0,
                                       TextHeightForPlot(height), angle, 0);
}

}  // namespace

void LoadPlotTextHeight()
{
    const std::string text =
        platform::GetProfileString(platform::kVelmoraIni, "Plotter", "DefaultFontSize", "0.8");
    const double h = std::strtod(text.c_str(), nullptr);
    // A text without a number reads as 0 and so becomes 0.5, as does "0.05"; "1.2" stays 1.2. The
    // finite test is needed because strtod also accepts "inf".
    OutputState().PlotTextHeight = h >= 0.1 && std::isfinite(h) ? h : 0.5;
}

int IsOutputWindowSet() { return S().windowSet; }

void SetOutputAspectFromDevice(platform::DC& dc)
{
    const double x = dc.GetDeviceCaps(platform::ASPECTX);
    const double y = dc.GetDeviceCaps(platform::ASPECTY);
    S().aspect = std::fabs(y) > 0.001 ? x / y : 1.0;
}

void SetOutputAspectFromPixelSize(platform::DC& dc)
{
    const int horzRes = dc.GetDeviceCaps(platform::HORZRES);
    const int vertRes = dc.GetDeviceCaps(platform::VERTRES);
    // A device that answers no resolution has no pixel size to go by.
    if (horzRes == 0 || vertRes == 0) {
        S().aspect = 1.0;
        return;
    }
    // Millimetres per pixel; the cast keeps the division from being done in integers. 300 mm over
    // 1500 pixels is 0.2, and the same figure down the page gives an aspect of 1.
    const double w = double(dc.GetDeviceCaps(platform::HORZSIZE)) / horzRes;
    const double h = double(dc.GetDeviceCaps(platform::VERTSIZE)) / vertRes;
    S().aspect = std::fabs(h) > 0.001 ? w / h : 1.0;
}

double GetOutputAspect() { return S().aspect; }

// Only the edges change here. The scales still belong to the old rectangle until a world window is
// set again.
void SetOutputDeviceRect(int left, int top, int right, int bottom)
{
    S().left = left;
    S().top = top;
    S().right = right;
    S().bottom = bottom;
}

namespace {

// Stores the window and its scales; false (nothing changed) for a window too narrow.
bool StoreWindow(double x0, double y0, double x1, double y1)
{
    // The negated form also refuses NaN, which would otherwise spread into each mapped coordinate.
    if (!(std::fabs(x1 - x0) >= 0.001) || !(std::fabs(y1 - y0) >= 0.001))
        return false;
    COutputState& s = S();
    s.x0 = x0;
    s.y0 = y0;
    s.x1 = x1;
    s.y1 = y1;
    s.scaleX = Scale(s.right - s.left, x0, x1);
    s.scaleY = Scale(s.bottom - s.top, y0, y1);
    return true;
}

// Starts the current point at the window's first corner. It runs after any widening, because
// widening moves that corner.
void AcceptWindow()
{
    S().currentX = S().x0;
    S().currentY = S().y0;
    S().windowSet = 1;
}

}  // namespace

// Brings scaleX times the aspect and scaleY to the same value. With aspect 1 and a world window of
// 10 by 10, a rectangle of 1000 by 500 pixels has scales 100 and 50: x grows by 5 on each side to
// 20, and scaleX becomes 50. A rectangle of 500 by 1000 with widenY grows y in the same way.
// Without widenY, y is kept and x1 is put at x0 + 5, which makes scaleX 100.
void SetOutputWorldWindow(double x0, double y0, double x1, double y1, int widenY)
{
    if (!StoreWindow(x0, y0, x1, y1))
        return;
    COutputState& s = S();
    const double a = s.aspect;
    const double sxa = s.scaleX * a;
    if (Usable(sxa) && Usable(s.scaleY)) {
        if (sxa > s.scaleY) {
            const double half = (s.x1 - s.x0) * (sxa / s.scaleY - 1.0) / 2.0;
            s.x1 += half;
            s.x0 -= half;
            s.scaleX = Scale(s.right - s.left, s.x0, s.x1);
        } else if (widenY) {
            const double half = (s.y1 - s.y0) * (s.scaleY / sxa - 1.0) / 2.0;
            s.y1 += half;
            s.y0 -= half;
            s.scaleY = Scale(s.bottom - s.top, s.y0, s.y1);
        } else {
            const double w = (s.right - s.left) * a / s.scaleY;
            if (std::fabs(w) > 0.001) {
                s.x1 = s.x0 + w;
                s.scaleX = Scale(s.right - s.left, s.x0, s.x1);
            }
        }
    }
    AcceptWindow();
}

void SetOutputWorldWindowExact(double x0, double y0, double x1, double y1)
{
    if (StoreWindow(x0, y0, x1, y1))
        AcceptWindow();
}

void GetOutputWorldWindow(double& x0, double& y0, double& x1, double& y1)
{
    x0 = S().x0;
    y0 = S().y0;
    x1 = S().x1;
    y1 = S().y1;
}

int OutputWorldToDeviceX(double x) { return RoundToDevice(S().left + (x - S().x0) * S().scaleX); }

// Measured up from the bottom edge, because world y rises while device y falls. With a bottom of
// 500, y0 of 0 and a scale of 50, y = 2 lands on 400.
int OutputWorldToDeviceY(double y) { return RoundToDevice(S().bottom - (y - S().y0) * S().scaleY); }

// The inverse needs a scale other than 0, so the device rectangle must have had a width when the
// window was stored.
double OutputDeviceToWorldX(int x) { return (x - S().left) / S().scaleX + S().x0; }

double OutputDeviceToWorldY(int y) { return (S().bottom - y) / S().scaleY + S().y0; }

int OutputLengthToDeviceX(double length) { return LengthToDevice(length, S().scaleX); }

int OutputLengthToDeviceY(double length) { return LengthToDevice(length, S().scaleY); }

long long RoundToNearest(double v)
{
    // Inside the range of long long, so the cast at the end is defined for infinities as well. NaN
    // is caught before it, since it would pass the clamp unchanged.
    constexpr double limit = 9.0e18;
    if (!(v == v))
        return 0;
    v = v < -limit ? -limit : v > limit ? limit : v;
    const double down = std::floor(v), up = std::ceil(v);
    // 2.5 gives 3 and -2.5 gives -2. For a whole number floor and ceiling agree.
    return static_cast<long long>(v - down < up - v ? down : up);
}

void FitOutputToBoard()
{
    if (!BoardViewState().BoardWindow)
        return;
    const platform::Rect client = BoardViewState().BoardWindow->GetClientRect();
    // In a client area under 40 pixels the margins cross: a width of 30 gives 20 and 10, swapped
    // to 10 and 20. Without the swap the scale would turn negative and mirror the picture.
    int l = client.left + 20, t = client.top + 20, r = client.right - 20, b = client.bottom - 20;
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    SetOutputDeviceRect(l, t, r, b);
    SetOutputWorldWindow(BoardViewState().BoardWorldWindow[0], BoardViewState().BoardWorldWindow[1],
                         BoardViewState().BoardWorldWindow[2], BoardViewState().BoardWorldWindow[3], 1);
    // Stored back so that the board works with the window really shown; fitting it again to the
    // same rectangle then widens nothing further, rounding aside.
    GetOutputWorldWindow(BoardViewState().BoardWorldWindow[0], BoardViewState().BoardWorldWindow[1],
                         BoardViewState().BoardWorldWindow[2], BoardViewState().BoardWorldWindow[3]);
}

// ---- drawing ------------------------------------------------------------------------------

void OutputMoveTo(platform::DC* dc, double x, double y)
{
    if (Plotting()) {
        if (CurrentPlotSession())
            CurrentPlotSession()->MoveTo(ToPlotCoordinate(x), ToPlotCoordinate(y), 0);
    } else if (dc) {
        dc->MoveTo(Device(x, y));
    }
    // Kept even when there was neither a context nor a session to draw on, because OutputArc reads
    // its centre from here.
    S().currentX = x;
    S().currentY = y;
}

void OutputLineTo(platform::DC* dc, double x, double y, int dashLength, int overcut)
{
    if (Plotting()) {
        if (CurrentPlotSession()) {
            if (overcut)
                CurrentPlotSession()->LineToOvercut(ToPlotCoordinate(x), ToPlotCoordinate(y), 1);
            else
                CurrentPlotSession()->LineTo(ToPlotCoordinate(x), ToPlotCoordinate(y));
        }
    } else if (dc) {
        // The test for 1 or more also protects DashedLineTo from dividing by zero.
        if (dashLength >= 1)
            DashedLineTo(*dc, Device(x, y), dashLength);
        else
            dc->LineTo(Device(x, y));
    }
    S().currentX = x;
    S().currentY = y;
}

void OutputMoveToDevice(platform::DC* dc, int x, int y)
{
    // The plot job and the current point need world units, so the pixel is mapped back; the
    // context gets the pixel as given, without a rounding detour.
    const double wx = OutputDeviceToWorldX(x), wy = OutputDeviceToWorldY(y);
    if (Plotting()) {
        if (CurrentPlotSession())
            CurrentPlotSession()->MoveTo(ToPlotCoordinate(wx), ToPlotCoordinate(wy), 0);
    } else if (dc) {
        dc->MoveTo({x, y});
    }
    S().currentX = wx;
    S().currentY = wy;
}

void OutputLineToDevice(platform::DC* dc, int x, int y)
{
    const double wx = OutputDeviceToWorldX(x), wy = OutputDeviceToWorldY(y);
    if (Plotting()) {
        if (CurrentPlotSession())
            CurrentPlotSession()->LineTo(ToPlotCoordinate(wx), ToPlotCoordinate(wy));
    } else if (dc) {
        dc->LineTo({x, y});
    }
    S().currentX = wx;
    S().currentY = wy;
}

void OutputArc(platform::DC* dc, double startX, double startY, double endX, double endY)
{
    const double cx = S().currentX, cy = S().currentY;
    // The radius comes from the start point alone. The current point is the centre and stays there
    // afterwards.
    const double r = std::hypot(startX - cx, startY - cy);
    if (Plotting()) {
        if (CurrentPlotSession())
            CurrentPlotSession()->DrawArc(ToPlotCoordinate(startX), ToPlotCoordinate(startY),
                                          ToPlotCoordinate(endX), ToPlotCoordinate(endY), r);
        return;
    }
    if (!dc)
        return;
    // With y up, cy + r is the top edge. The box's right and bottom edges are exclusive, as in
    // GDI, hence the added pixel.
    const platform::Rect box{OutputWorldToDeviceX(cx - r), OutputWorldToDeviceY(cy + r),
                             OutputWorldToDeviceX(cx + r) + 1, OutputWorldToDeviceY(cy - r) + 1};
    dc->Arc(box, Device(startX, startY), Device(endX, endY));
}

// Finds the centre on the perpendicular through the middle of the chord. From (0,0) to (6,0) with
// radius 5, half the chord is 3 and the centre lies 4 away, at (3,-4), so the arc bulges upwards;
// radius -5 puts it at (3,4) and the arc bulges downwards.
void OutputArcTo(platform::DC* dc, double x, double y, double radius)
{
    const double cx = S().currentX, cy = S().currentY;
    const double h = std::hypot(x - cx, y - cy) / 2.0;
    // A refused arc, NaN included, leaves the current point where it was. The test also keeps the
    // square root below from going negative.
    if (!(std::fabs(radius) >= h))
        return;
    double m = std::sqrt(radius * radius - h * h);
    if (radius < 0.0)
        m = -m;
    const double t = myArctan2(y - cy, x - cx);
    // OutputArc takes the current point as its centre, so the centre has to be moved to first.
    OutputMoveTo(dc, (cx + x) / 2.0 + m * std::sin(t), (cy + y) / 2.0 - m * std::cos(t));
    // OutputArc turns one way only, so the ends are exchanged for a positive radius; either sign
    // then gives the shorter arc.
    if (radius >= 0.0)
        OutputArc(dc, x, y, cx, cy);
    else
        OutputArc(dc, cx, cy, x, y);
    OutputMoveTo(dc, x, y);
}

void OutputCircle(platform::DC* dc, double x, double y, double radius)
{
    if (Plotting()) {
        if (CurrentPlotSession())
            CurrentPlotSession()->DrawCircle(ToPlotCoordinate(x), ToPlotCoordinate(y), radius);
        return;
    }
    if (!dc)
        return;
    // Without a null brush Ellipse would fill the inside and cover what lies under it.
    platform::Brush none;
    none.style = platform::BS_NULL;
    platform::PenScope penScope(dc);
    penScope.SelectBrush(none);
    dc->Ellipse({OutputWorldToDeviceX(x - radius), OutputWorldToDeviceY(y + radius),
                 OutputWorldToDeviceX(x + radius), OutputWorldToDeviceY(y - radius)});
}

void OutputEllipse(platform::DC* dc, double x0, double y0, double x1, double y1)
{
    const int left = OutputWorldToDeviceX(x0), right = OutputWorldToDeviceX(x1) + 1;
    const int top = OutputWorldToDeviceY(y0), bottom = OutputWorldToDeviceY(y1) + 1;
    // The sum of all four edge distances is limited, not each edge: 9000, 9100, 8000 and 8100 add
    // up to 34200 and nothing is drawn. The test stands before the plotting branch, so it holds
    // for plotted ellipses too.
    const long long sum = std::llabs(left) + std::llabs(right) + std::llabs(top) + std::llabs(bottom);
    if (sum > EllipseLimit)
        return;
    if (Plotting()) {
        // A plotted ellipse becomes a circle: half the x extent is its radius, and y serves only
        // to find the centre.
        if (CurrentPlotSession())
            CurrentPlotSession()->DrawCircle(ToPlotCoordinate((x0 + x1) / 2.0),
                                             ToPlotCoordinate((y0 + y1) / 2.0), (x1 - x0) / 2.0);
        return;
    }
    if (dc)
        dc->Ellipse({left, top, right, bottom});
}

void OutputText(platform::DC* dc, double x, double y, const std::string& text, double angle, double height)
{
    if (Plotting()) {
        PlotText(x, y, text, angle, height);
        return;
    }
    // On a device the current point moves to the text; the plotting branch above leaves it
    // unchanged.
    OutputMoveTo(dc, x, y);
    if (dc)
        dc->TextOut(Device(x, y), text);
}

void OutputTextAtDevice(platform::DC* dc, int x, int y, const std::string& text, double angle, double height)
{
    if (Plotting()) {
        PlotText(OutputDeviceToWorldX(x), OutputDeviceToWorldY(y), text, angle, height);
        return;
    }
    OutputMoveToDevice(dc, x, y);
    if (dc)
        dc->TextOut({x, y}, text);
}

std::string PrepareTextForPlot(const std::string& text)
{
    std::string prepared = text;
    // The program has no right-to-left interface: texts are reordered only where they
    // hold right-to-left characters themselves.
    return filter_text(prepared, 0);
}

// ---- bounds -------------------------------------------------------------------------------

void ResetOutputBounds(int x, int y)
{
    // The box starts as a single point, so that point should belong to the drawing: it remains
    // inside the bounds.
    S().boundsMinX = S().boundsMaxX = x;
    S().boundsMinY = S().boundsMaxY = y;
}

void ExtendOutputBounds(int x, int y)
{
    // The else branches rely on min not exceeding max, which the reset establishes; a value can
    // then pass only one of the two limits.
    COutputState& s = S();
    if (x < s.boundsMinX)
        s.boundsMinX = x;
    else if (x > s.boundsMaxX)
        s.boundsMaxX = x;
    if (y < s.boundsMinY)
        s.boundsMinY = y;
    else if (y > s.boundsMaxY)
        s.boundsMaxY = y;
}

void ApplyOutputBoundsToPiece(Celement& piece)
{
    if (piece.GetPointCount() == 0)
        return;
    double left = OutputDeviceToWorldX(S().boundsMinX), right = OutputDeviceToWorldX(S().boundsMaxX);
    // Device y grows downwards, so the largest device y is the bottom in world units.
    double bottom = OutputDeviceToWorldY(S().boundsMaxY), top = OutputDeviceToWorldY(S().boundsMinY);
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        const CContourPoint* point = piece.GetPointAt(i);
        if (!point)
            continue;
        const Cpoint_type p = BasePosition(*point);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    piece.SetWorldBounds(left, bottom, right, top);
}

// The whole state is replaced: the window counts as not set and the text height is 0.8 until
// LoadPlotTextHeight reads the setting again.
void ResetOutputState() { OutputState() = {}; }
VELMORA_STATE_RESET(Drawing, ResetOutputState);
