/*
 * Draws seven kinds of internal object, each through a pair of functions whose signatures fit the
 * two slots of CSpecialDrawing. The one for a view gets its context and mapping from
 * GetViewSurface and draws nothing when that fails; the one for output uses the caller's context
 * with BoardMapping(). Both cast the element to its class unchecked, so a function may be
 * registered only for its own kind. Except for straight lines, the drawing itself sits in helpers
 * shared by the pair. While PlottingInProgress is set, buttons and texts go to the
 * SpecialPlotHooks instead of the context.
 */
#include "patrona/output/SpecialKindDrawing.h"

#include <cmath>
#include <numbers>
#include <memory>
#include <string>
#include <vector>

#include "patrona/grading/PointLabels.h"
#include "patrona/output/SpecialChainDrawing.h"
#include "patrona/output/PointLabelDrawing.h"
#include "patrona/internals/ArcSpecial.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/output/MeasureLabelFont.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/PlotDrawTarget.h"
#include "patrona/output/DCDrawTarget.h"
#include "platform/gdi.h"

namespace {

// p0 alone fixes the radius; p1 only says where the arc stops. World y grows upwards and device y
// downwards, hence c.y + r for the top of the box.
void DrawArcOn(platform::DC& dc, const CDeviceMapping& view, const Cpoint_type& c, const Cpoint_type& p0,
               const Cpoint_type& p1)
{
    const double r = std::hypot(p0.x - c.x, p0.y - c.y);
    // With 10 pixels a unit and world y 0 at device row 1000, centre (10, 10) and radius 5 give
    // the box 50, 850, 151, 951; the 1 added right and below makes up for the edges that a GDI
    // bounding box leaves out.
    platform::Rect box{view.WorldToDeviceX(c.x - r), view.WorldToDeviceY(c.y + r),
                       view.WorldToDeviceX(c.x + r) + 1, view.WorldToDeviceY(c.y - r) + 1};
    dc.Arc(box, {view.WorldToDeviceX(p0.x), view.WorldToDeviceY(p0.y)},
           {view.WorldToDeviceX(p1.x), view.WorldToDeviceY(p1.y)});
}

// The chain of a block dimension with a bar across every link: upright for kind 1, else
// lying; in the dimension colour on the screen, black and six times as large elsewhere.
void DrawBlockOn(const CspBlockDim& block, platform::DC& dc, const CDeviceMapping& view, int scale)
{
    const std::vector<CPdPoint> points = block.Points();
    if (points.size() < 2)
        return;
    const platform::Color colour = scale > 1 ? platform::RGB(0, 0, 0) : CColorTable::GetColor(1);
    const int saved = dc.SaveDC();
    dc.SelectPen(platform::Pen{platform::PS_SOLID, 0, colour});
    dc.SelectBrush(platform::Brush{platform::BS_SOLID, colour});
    // Half extents in device pixels, whatever the zoom: at scale 1 a bar of kind 1 measures 4 by
    // 10 and any other 10 by 4, at scale 6 they are 24 by 60 and 60 by 24.
    const int halfW = (block.GetRule().GetKind() == 1 ? 2 : 5) * scale,
              halfH = (block.GetRule().GetKind() == 1 ? 5 : 2) * scale;
    for (size_t i = 1; i < points.size(); ++i) {
        dc.Line({view.WorldToDeviceX(points[i - 1].x), view.WorldToDeviceY(points[i - 1].y)},
                {view.WorldToDeviceX(points[i].x), view.WorldToDeviceY(points[i].y)});
        const int x = view.WorldToDeviceX((points[i - 1].x + points[i].x) / 2.0);
        const int y = view.WorldToDeviceY((points[i - 1].y + points[i].y) / 2.0);
        dc.Rectangle({x - halfW, y - halfH, x + halfW, y + halfH});
    }
    dc.RestoreDC(saved);
}

// A circle about its centre, as one ellipse.
void DrawCircleOn(const CspCircle& circle, CDrawTarget& target, int size)
{
    // Only the centre depends on the size; the radius is the same for all sizes. Its sign is
    // dropped so that the box keeps left before right and top above bottom.
    const Cpoint_type c = circle.PositionAt(size);
    const double r = std::fabs(circle.GetRadius());
    target.EllipseWorld(c.x - r, c.y + r, c.x + r, c.y - r);
}

// A button's mark: its circle and strokes.
void DrawButtonMarkOn(const CspButton& button, CDrawTarget& target, int s)
{
    const CspButton::Mark mark = button.MarkAt(s);
    if (mark.radius > 0.0)
        target.EllipseWorld(mark.centre.x - mark.radius, mark.centre.y + mark.radius,
                            mark.centre.x + mark.radius, mark.centre.y - mark.radius);
    for (const auto& [from, to] : mark.strokes) {
        target.MoveToWorld(from.x, from.y);
        target.LineToWorld(to.x, to.y, 0);
    }
}

// A single-point element's label (its number, and its name when named) and, while it is
// selected and the grade dialog asks, its grade axes.
void DrawPointLabelAndAxes(const CspSizedPoint& element, const CDrawSurface& surface, const char* number,
                           bool named)
{
    // Dereferences the surface's dc, so callers must have ruled out a null one first.
    const CPointPosition& p = element.Position();
    DrawLabel(p, *surface.dc, *surface.view, number, named ? &element.GetName() : nullptr, nullptr);
    if (element.GetSelection() > 0 && GradeAxesShown())
        DrawGradeAxes(*surface.dc, *surface.view, p.GetX(), p.GetY(), p.GetGradeAngle());
}

// The text at its anchor in the device's font at its height and angle, transparent and from
// its top-left corner; the context's font, alignment and background come back afterwards.
void WriteTextOn(const CspText& special, platform::DC& dc, const CDeviceMapping& view, const Cpoint_type& p)
{
    // Starting from the context's current font keeps its face and style. GDI reads a negative
    // height as character height, and escapement in tenths of a degree, so 45 degrees is 450.
    platform::Font font = dc.GetFont();
    font.height = -FontPixelHeight(view, special.GetHeight(), true);
    font.escapement = special.AngleTenths();
    const platform::Font oldFont = dc.SelectFont(font);
    const int oldAlign = dc.SetTextAlign(platform::TA_LEFT | platform::TA_TOP);
    const int oldMode = dc.SetBkMode(platform::TRANSPARENT);
    dc.TextOut({view.WorldToDeviceX(p.x), view.WorldToDeviceY(p.y)}, special.GetText());
    dc.SetBkMode(oldMode);
    dc.SetTextAlign(oldAlign);
    dc.SelectFont(oldFont);
}

// A text and, at the base size unless noLabel, its label; in a nest of sizes a text that
// stands still is written once, its label stays.
void DrawTextOn(const CspText& text, platform::DC& dc, const CDeviceMapping& view, int s, int noLabel)
{
    // Both callers pass s through ClampSize, so it can be compared with the base size index
    // directly. The test for standing still guards the writing alone, which is why it sits here
    // and not in the callers.
    if (!text.StandsStillInNest(s, true, true))
        WriteTextOn(text, dc, view, text.PositionAt(s));
    if (!noLabel && s == Design().BaseSizeIndex)
        DrawLabel(text.Position(), dc, view, nullptr, nullptr, nullptr);
}

// Lengths in device pixels, the same at every zoom: the arrowhead's strokes when not printing, the
// distance between the arrow tips below which the heads flip, and the overshoot of an extension
// line.
constexpr int FixedArrowPixels = 10;
constexpr int FixedShortLinePixels = 50;
constexpr int FixedExtensionPixels = 5;

platform::Point Device(const CDeviceMapping& view, double x, double y)
{
    return {view.WorldToDeviceX(x), view.WorldToDeviceY(y)};
}

// Two strokes from the tip, pi/20 either side of the direction (device pixels, y down).
void ArrowHead(platform::DC& dc, platform::Point tip, double angle, int length)
{
    // The angle leads from the tip back along the strokes, so the head points the other way. For
    // length 10 and angle 0 the strokes end 10 pixels right of the tip and 2 above or below it
    // (9.88 and 1.56 before rounding).
    for (double side : {-std::numbers::pi / 20.0, std::numbers::pi / 20.0}) {
        const double a = angle + side;
        dc.Line(tip, {tip.x + static_cast<int>(std::lround(length * std::cos(a))),
                      tip.y - static_cast<int>(std::lround(length * std::sin(a)))});
    }
}

// A fixed dimension: extension lines, the dimension line (or the contour between its points,
// moved out), arrowheads turned outwards on a short line, and the label on its middle; black
// with long arrowheads while printing.
void DrawFixedOn(const CspFixedDim& dim, platform::DC& dc, const CDeviceMapping& view, bool printing)
{
    // a and d are the feet of the extension lines, b and c the ends of the dimension line. Without
    // a layout the context stays untouched.
    CPdPoint a, b, c, d;
    if (!dim.ComputeLayout(a, b, c, d))
        return;
    // World width of one device pixel, which gives the overshoot a fixed pixel length: at 10
    // pixels a unit it is 0.1, and an extension line runs 0.5 units past its end. The absolute
    // value keeps the overshoot outwards under a mirrored mapping.
    const double px = std::fabs(view.DeviceToWorldX(1) - view.DeviceToWorldX(0));
    const platform::Color colour = printing ? platform::RGB(0, 0, 0) : CColorTable::GetColor(1);
    const int saved = dc.SaveDC();
    dc.SelectPen(platform::Pen{platform::PS_SOLID, 0, colour});
    auto extension = [&](const CPdPoint& from, const CPdPoint& to) {
        const double t = myArctan2(to.y - from.y, to.x - from.x);
        dc.Line(Device(view, from.x, from.y), Device(view, to.x + FixedExtensionPixels * px * std::cos(t),
                                                     to.y + FixedExtensionPixels * px * std::sin(t)));
    };
    extension(a, b);
    // Only rule kinds 4 to 6 ask for the moved contour; when MovedPath gives null, they fall back
    // to the straight line like the other kinds.
    std::unique_ptr<CContourPath> path =
        dim.GetRule().GetKind() >= 4 && dim.GetRule().GetKind() <= 6 ? dim.MovedPath(a, b) : nullptr;
    if (path) {
        // Along the contour, its curves included.
        std::vector<Cpoint_type> flat;
        path->Flatten(flat);
        std::vector<platform::Point> line;
        for (const Cpoint_type& p : flat)
            line.push_back(Device(view, p.x, p.y));
        dc.Polyline(line);
    } else {
        dc.Line(Device(view, b.x, b.y), Device(view, c.x, c.y));
    }
    extension(d, c);
    const platform::Point pb = Device(view, b.x, b.y), pc = Device(view, c.x, c.y);
    const double w = std::hypot(pc.x - pb.x, pc.y - pb.y);
    // Negating the y difference gives an angle that counts upwards. From (100, 200) to (100, 160)
    // it is pi/2 and w is 40; below 50 the direction turns by pi, so both heads have their strokes
    // outside the line, while from 50 on they start out between the tips.
    double direction = std::atan2(-(pc.y - pb.y), pc.x - pb.x);
    if (FixedShortLinePixels > w)
        direction += std::numbers::pi;
    const int length = printing ? 60 : FixedArrowPixels;
    ArrowHead(dc, pb, direction, length);
    ArrowHead(dc, pc, direction + std::numbers::pi, length);
    Cpoint_type at;
    const std::string label = dim.GetLabelText(dim.GetRule().GetFormula());
    if (!label.empty() && dim.LabelPosition(at)) {
        if (!printing)
            dc.SetBkColor(CColorTable::GetColor(0));
        dc.SetTextColor(colour);
        dc.SelectFont(MeasureLabelFontOn(view));
        // The extent depends on the font, so it is measured after SelectFont. An extent of 40 by
        // 12 about (300, 200) starts the text at (280, 194).
        const platform::Size size = dc.GetTextExtent(label);
        const platform::Point centre = Device(view, at.x, at.y);
        dc.TextOut({centre.x - size.cx / 2, centre.y - size.cy / 2}, label);
    }
    dc.RestoreDC(saved);
}

}  // namespace

void DrawArc(Cspecial_list& special, Celement*, CViewTransform& transform, int size, int, int)
{
    const CspArc& arc = static_cast<const CspArc&>(special);
    CDrawSurface surface;
    // GetViewSurface can succeed with a null dc, so both are tested before the context is
    // dereferenced.
    if (!GetViewSurface(transform, surface) || !surface.dc)
        return;
    DrawArcOn(*surface.dc, *surface.view, arc.CentreAt(size), arc.StartPoint(size), arc.EndPoint(size));
}

void DrawArcOutput(Cspecial_list& special, Celement*, platform::DC& dc, int size, int, int)
{
    const CspArc& arc = static_cast<const CspArc&>(special);
    DrawArcOn(dc, BoardMapping(), arc.CentreAt(size), arc.StartPoint(size), arc.EndPoint(size));
}

void DrawBlockDimension(Cspecial_list& special, Celement*, CViewTransform& transform, int size, int, int)
{
    const CspBlockDim& block = static_cast<const CspBlockDim&>(special);
    CDrawSurface surface;
    if (!block.IsShownAt(size) || !GetViewSurface(transform, surface) || !surface.dc)
        return;
    DrawBlockOn(block, *surface.dc, *surface.view, surface.screen ? 1 : 6);
}

void DrawBlockDimensionOutput(Cspecial_list& special, Celement*, platform::DC& dc, int size, int, int)
{
    const CspBlockDim& block = static_cast<const CspBlockDim&>(special);
    if (block.IsShownAt(size))
        DrawBlockOn(block, dc, BoardMapping(), 1);
}

void DrawCircleSpecial(Cspecial_list& special, Celement*, CViewTransform& transform, int size, int,
                       int noLabel)
{
    const CspCircle& circle = static_cast<const CspCircle&>(special);
    CDrawSurface surface;
    if (!circle.IsShown() || circle.StandsStillInNest(size, false, false) ||
        !GetViewSurface(transform, surface))
        return;
    CDCDrawTarget target(surface.dc, *surface.view);
    DrawCircleOn(circle, target, size);
    const CDesignContext& design = Design();
    // The label and axes need a context, so a null dc ends the work here. Comparing the clamped
    // size lets a size that clamps to the base size carry the label too; bit 0x20 of ShowModePiece
    // suppresses label and axes together.
    if (noLabel || !surface.dc || circle.ClampSize(size) != design.BaseSizeIndex ||
        (design.ShowModePiece & 0x20))
        return;
    // No number; the name under its display bit.
    const bool named = (design.ShowModeInternal & 0x4000000) != 0;
    DrawPointLabelAndAxes(circle, surface, nullptr, named);
}

void DrawCircleSpecialOutput(Cspecial_list& special, Celement*, platform::DC& dc, int size, int, int)
{
    const CspCircle& circle = static_cast<const CspCircle&>(special);
    if (!circle.IsShown() || circle.StandsStillInNest(size, false, false))
        return;
    // The target is a temporary that lives until DrawCircleOn returns, so nothing may keep a
    // reference to it.
    DrawCircleOn(circle, *MakeOutputTarget(&dc, BoardMapping()), size);
}

void DrawStraightLine(Cspecial_list& special, Celement*, CViewTransform& transform, int size, int,
                      int noDecorations)
{
    const CspLine& line = static_cast<const CspLine&>(special);
    CDrawSurface surface;
    if (!GetViewSurface(transform, surface))
        return;
    CDCDrawTarget target(surface.dc, *surface.view);
    const Cpoint_type a = line.EndAt(1, size), b = line.EndAt(2, size);
    target.MoveToWorld(a.x, a.y);
    target.LineToWorld(b.x, b.y, 0);
    // The line is drawn at every size but its end labels only at the base size, so a nest of sizes
    // does not repeat them.
    if (noDecorations || !surface.dc || size != Design().BaseSizeIndex)
        return;
    DrawLabel(line.End(1), *surface.dc, *surface.view, nullptr, nullptr, nullptr);
    DrawLabel(line.End(2), *surface.dc, *surface.view, nullptr, nullptr, nullptr);
}

void DrawStraightLineOutput(Cspecial_list& special, Celement*, platform::DC& dc, int size, int, int)
{
    const CspLine& line = static_cast<const CspLine&>(special);
    const std::unique_ptr<CDrawTarget> target = MakeOutputTarget(&dc, BoardMapping());
    const Cpoint_type a = line.EndAt(1, size), b = line.EndAt(2, size);
    target->MoveToWorld(a.x, a.y);
    target->LineToWorld(b.x, b.y, 0);
}

void DrawButton(Cspecial_list& special, Celement*, CViewTransform& transform, int s, int, int noLabel)
{
    const CspButton& button = static_cast<const CspButton&>(special);
    CDrawSurface surface;
    if (!button.IsShown() || button.StandsStillInNest(s, false, false) || !GetViewSurface(transform, surface))
        return;
    CDCDrawTarget target(surface.dc, *surface.view);
    DrawButtonMarkOn(button, target, button.ClampSize(s));
    const CDesignContext& design = Design();
    if (noLabel || !surface.dc || s != design.BaseSizeIndex || (design.ShowModePiece & 0x20))
        return;
    // The units digit as the number, the name under its display bit.
    const int units = button.LabelDigit();
    // The number needs bit 0x100 of ShowModeInternal and a digit above 0: digit 7 gives "7", digit
    // 0 an empty string, where the circle passes null. The string must outlive the call below,
    // which gets a pointer into it.
    const std::string number = (design.ShowModeInternal & 0x100) && units > 0 ? std::to_string(units) : "";
    const bool named = (design.ShowModeInternal & 0x2000000) != 0;
    DrawPointLabelAndAxes(button, surface, number.c_str(), named);
}

void DrawButtonOutput(Cspecial_list& special, Celement*, platform::DC& dc, int s, int, int)
{
    const CspButton& button = static_cast<const CspButton&>(special);
    if (!button.IsShown() || button.StandsStillInNest(s, false, false))
        return;
    // Tested after visibility, so a hidden button or a repeat in the nest is not drilled either.
    if (PathDrawState().PlottingInProgress) {
        // The plot job drills instead of drawing.
        const int t = button.MarkStyle();
        const Cpoint_type p = button.PositionAt(s);
        // The arguments follow the mark style t: 0 sets the first of the two last flags, 1 the
        // second, 2 both, and 3 both together with the 1 in third place; another style sets none.
        // A draw size of 8 goes in as 4.
        CallHook(SpecialPlotHooks().Drill, p.x, p.y, t == 3 ? 1 : 0, button.GetDrawSize() / 2.0,
                 t == 0 || t == 2 || t == 3, t == 1 || t == 2 || t == 3);
        return;
    }
    CDCDrawTarget target(&dc, BoardMapping());
    DrawButtonMarkOn(button, target, button.ClampSize(s));
}

void DrawTextSpecial(Cspecial_list& special, Celement*, CViewTransform& transform, int size, int, int noLabel)
{
    const CspText& text = static_cast<const CspText&>(special);
    CDrawSurface surface;
    if (!text.IsShown() || !GetViewSurface(transform, surface) || !surface.dc)
        return;
    DrawTextOn(text, *surface.dc, *surface.view, text.ClampSize(size), noLabel);
}

void DrawTextSpecialOutput(Cspecial_list& special, Celement*, platform::DC& dc, int size, int, int noLabel)
{
    const CspText& text = static_cast<const CspText&>(special);
    if (!text.IsShown())
        return;
    const int s = text.ClampSize(size);
    if (PathDrawState().PlottingInProgress) {
        // The plot job writes the text from the start of its base line.
        const std::string line = text.PlottedLine();
        if (line.empty() || text.StandsStillInNest(s, true, true))
            return;
        // The plot starts at the base line, while WriteTextOn hangs the text from its top-left
        // corner, so the two use different points of the same text.
        const Cpoint_type start = text.Corners(s)[2];
        CallHook(SpecialPlotHooks().Text, start.x, start.y, text.NormalisedAngle(), text.GetHeight(), line);
        return;
    }
    // Among the output functions this one alone heeds the flag, because DrawTextOn labels the text
    // here too.
    DrawTextOn(text, dc, BoardMapping(), s, noLabel);
}

void DrawFixedDimension(Cspecial_list& special, Celement*, CViewTransform& transform, int size, int, int)
{
    const CspFixedDim& dim = static_cast<const CspFixedDim&>(special);
    CDrawSurface surface;
    if (!dim.IsShownAt(size) || !GetViewSurface(transform, surface) || !surface.dc)
        return;
    DrawFixedOn(dim, *surface.dc, *surface.view, !surface.screen);
}

void DrawFixedDimensionOutput(Cspecial_list& special, Celement*, platform::DC& dc, int size, int, int)
{
    const CspFixedDim& dim = static_cast<const CspFixedDim&>(special);
    // No surface tells here whether the context is the screen, so the look for printing comes from
    // the shared draw state.
    if (dim.IsShownAt(size))
        DrawFixedOn(dim, dc, BoardMapping(), PathDrawState().PrintingInProgress != 0);
}
