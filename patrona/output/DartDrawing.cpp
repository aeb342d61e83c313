/*
 * Draws a dart as two legs and a drill mark, on the board, on paper or into a plot job. The
 * geometry is worked out for one size from the anchor point, the dart's end point and its tip.
 * Outside a plot, DrawDartSymbols does the drawing with optional colour pens and adds marks to a
 * selected dart. During a plot the legs go through the plot target, while the drill goes through
 * hooks once its tool has been chosen. Without the ShowDarts bit nothing is drawn.
 */
#include "patrona/output/DartDrawing.h"

#include <algorithm>
#include <cmath>

#include "patrona/grading/PointLabels.h"
#include "patrona/output/PointLabelDrawing.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/PlotDrawTarget.h"
#include "patrona/output/DCDrawTarget.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PlotOutput.h"
#include "platform/gdi.h"
#include "platform/profile.h"

namespace {

constexpr int DrillToolCode = 275;
constexpr int SecondDrillToolCode = 278;
constexpr int OtherToolCode = 260;

bool PlotterFlag(const char* key)
{
    return platform::GetProfileInt(platform::kVelmoraIni, "Plotter", key, 0) != 0;
}

// Gives the point at the given length from one point towards another: from (0, 0) towards (30, 40)
// with length 10, d is 50 and the result is (6, 8). The length is not limited to the distance, so
// a longer one runs past the second point.
Cpoint_type Along(const Cpoint_type& from, const Cpoint_type& to, double length)
{
    double d = std::hypot(to.x - from.x, to.y - from.y);
    // Coinciding points have no direction; dividing by 1 then returns the starting point instead
    // of dividing by zero.
    if (d <= 0.0)
        d = 1.0;
    return {from.x + (to.x - from.x) * length / d, from.y + (to.y - from.y) * length / d};
}

struct CDartGeometry {
    bool ok = false;
    Cpoint_type s, d, e;
};

CDartGeometry GeometryAt(const Cmatper& dart, const Ccont& contour, const CContourPoint& start, int size)
{
    CDartGeometry g;
    // Without an end point both legs start from the same contour point. The geometry still counts
    // as valid, since only the tip's position decides that.
    const CContourPoint* end = dart.FindEndPoint(contour, start);
    if (!end)
        end = &start;
    g.s = PositionAt(start, size);
    g.e = PositionAt(*end, size);
    g.ok = dart.GetPosition(g.d.x, g.d.y, size, 0) != 0;
    return g;
}

void Legs(CDrawTarget& target, const CDartGeometry& g, int dashPixels)
{
    if (Design().ShowModeInternal & FullDartLegs) {
        const double x[3] = {g.s.x, g.d.x, g.e.x}, y[3] = {g.s.y, g.d.y, g.e.y};
        DashedPolylineWorld(target, x, y, 3, dashPixels);
        return;
    }
    // In the short form only pieces of the legs are drawn, each as long as a T notch: one inward
    // from each contour end, then a small V at the tip.
    const double l = NotchKindDefaults(NotchKindT).Length;
    for (const Cpoint_type& end : {g.s, g.e}) {
        const Cpoint_type tip = Along(end, g.d, l);
        target.MoveToWorld(end.x, end.y);
        target.LineToWorld(tip.x, tip.y, 0);
    }
    const Cpoint_type a = Along(g.d, g.s, l), b = Along(g.d, g.e, l);
    target.MoveToWorld(a.x, a.y);
    target.LineToWorld(g.d.x, g.d.y, 0);
    target.LineToWorld(b.x, b.y, 0);
}

// Cutting gives a circle alone and drawing a cross alone; the other two drill modes give both. The
// auxiliary drill's cross reaches beyond its circle: with r = 2 the arms extend 3 from the centre.
void DrillHole(CDrawTarget& target, const Cmatper& dart, const Cpoint_type& h)
{
    const int mode = dart.GetDrillMode();
    const double r = dart.GetDrillRadius();
    if (mode == DartDrillCut || mode == DartDrillDrill || mode == DartDrillAux)
        target.EllipseWorld(h.x - r, h.y - r, h.x + r, h.y + r);
    if (mode == DartDrillDraw || mode == DartDrillDrill || mode == DartDrillAux) {
        const double c = mode == DartDrillAux ? 1.5 * r : r;
        target.MoveToWorld(h.x - c, h.y);
        target.LineToWorld(h.x + c, h.y, 0);
        target.MoveToWorld(h.x, h.y - c);
        target.LineToWorld(h.x, h.y + c, 0);
    }
}

void SelectionMarks(CDrawTarget& target, const CDartGeometry& g, double m)
{
    // The diamond reaches 3m from the tip and the tick 5m, so at least 2m of the tick shows
    // outside the diamond. The tick points to the middle between the leg ends and is left out when
    // that middle falls on the tip, where there is no direction.
    const double k = 3.0 * m;
    target.MoveToWorld(g.d.x, g.d.y + k);
    target.LineToWorld(g.d.x - k, g.d.y, 0);
    target.LineToWorld(g.d.x, g.d.y - k, 0);
    target.LineToWorld(g.d.x + k, g.d.y, 0);
    target.LineToWorld(g.d.x, g.d.y + k, 0);
    const Cpoint_type mid{(g.s.x + g.e.x) / 2.0, (g.s.y + g.e.y) / 2.0};
    if (std::hypot(mid.x - g.d.x, mid.y - g.d.y) > 0.001) {
        const Cpoint_type tick = Along(g.d, mid, 5.0 * m);
        target.MoveToWorld(g.d.x, g.d.y);
        target.LineToWorld(tick.x, tick.y, 0);
    }
}

// The dart pens' pen of one colour for a drawing step; none when the pens are off.
platform::DC* DartPenDC(platform::DC* dc, const CDartPens* pens) { return pens && pens->on ? dc : nullptr; }
platform::Pen DartPen(const CDartPens* pens, unsigned colour)
{
    // The default pen is only a filler: without pens DartPenDC gives a null context as well.
    return pens ? platform::Pen{pens->style, pens->width, colour} : platform::Pen{};
}

int DrillEntry(int mode)
{
    switch (mode) {
    case DartDrillCut: return ColourEntryCut;
    case DartDrillDrill: return ColourEntryDrill;
    case DartDrillAux: return ColourEntryAuxDrill;
    default: return ColourEntryDrawn;
    }
}

int DashFor(const Celement& piece) { return piece.IsSeamPiece() ? SeamPieceDartDashPixels : DartDashPixels; }

double MarkSize(const CDeviceMapping& view)
{
    // Five device pixels measured in world units, so the marks keep their size on the device at
    // any zoom. The absolute value keeps the size positive when the view's x axis is mirrored.
    return std::fabs(view.DeviceToWorldX(5) - view.DeviceToWorldX(0));
}

}  // namespace

// Returns pens that are switched off when no colour hook is set or the hook refuses the outline
// entry; drawing then keeps the pen already in the context. The line style comes from the outline
// entry even where the colours come from others.
CDartPens DartColourPens(const Cmatper& dart, const Celement& piece, bool screen, bool printing, int width)
{
    CDartPens pens;
    const auto& entry = DartHooks().ColourModeEntry;
    uint32_t outline = 0;
    int style = 0;
    if (!entry || !entry(piece.IsSeamPiece() ? ColourEntrySeamOutline : ColourEntryOutline, outline, style))
        return pens;
    auto colourOf = [&](int e) {
        // Starts at 0 because the hook's result is not checked here.
        uint32_t c = 0;
        int unused = 0;
        entry(e, c, unused);
        return c;
    };
    // White would not show on paper, so it becomes black when printing. The mask leaves the top
    // byte out of the comparison.
    auto blackOnPaper = [&](uint32_t c) { return printing && (c & 0xFFFFFFu) == 0xFFFFFFu ? 0u : c; };
    pens.on = true;
    pens.style = style;
    pens.width = width;
    if (screen) {
        pens.legsColour = blackOnPaper(colourOf(PlotterFlag("CutDarts") ? ColourEntryCut : ColourEntryDrawn));
        pens.drillColour = blackOnPaper(colourOf(DrillEntry(dart.GetDrillMode())));
    } else {
        pens.legsColour = pens.drillColour = outline;
    }
    return pens;
}

void DrawDartSymbols(const Cmatper& dart, CDrawTarget& target, const Ccont& contour,
                     const CContourPoint& start, int size, double markSize, int dashPixels,
                     const CDartPens* pens)
{
    const CDesignContext& design = Design();
    if (!(design.ShowModeInternal & ShowDarts) || size < 0)
        return;
    const CDartGeometry g = GeometryAt(dart, contour, start, size);
    if (!g.ok)
        return;
    // This scope lasts to the end of the function, whereas the drill pen's scope ends with its
    // block, so the selection marks are drawn with the legs' pen.
    platform::PenScope legs(DartPenDC(target.GetDC(), pens), DartPen(pens, pens ? pens->legsColour : 0));
    Legs(target, g, dashPixels);
    double hx = 0, hy = 0;
    if (dart.GetDrillMode() != DartDrillNone && dart.GetDrillPosition(start, contour, hx, hy, size)) {
        platform::PenScope drill(DartPenDC(target.GetDC(), pens),
                                 DartPen(pens, pens ? pens->drillColour : 0));
        DrillHole(target, dart, {hx, hy});
    }
    if (dart.IsSelected() && size == design.BaseSizeIndex)
        SelectionMarks(target, g, markSize);
}

// Has to run before the drill hook is called. With ToolPerSize set and no cutter, the tool number
// is the size index plus one, so size 0 asks for tool 1; if that tool is not accepted, the choice
// falls back to the drill mode's code.
void SelectDrillTool(const Cmatper& dart, int size, int mode)
{
    (void)dart;
    if (!PathDrawState().PlottingInProgress || mode == DartDrillDraw)
        return;
    const CSpecialDrawHooks& hooks = SpecialDrawHooks();
    if (PlotterFlag("ToolPerSize") && !CallHook(hooks.IsCutter, false) &&
        CallHook(hooks.SelectToolByNumber, false, size + 1))
        return;
    CallHook(hooks.SelectTool, -1,
             mode == DartDrillDrill ? DrillToolCode
             : mode == DartDrillAux ? SecondDrillToolCode
                                    : OtherToolCode);
}

void DrawDartShape(Cmatper& dart, CViewTransform& transform, CContourPoint& anchor, Celement* piece, int size,
                   int pictureMode)
{
    CDrawSurface surface;
    if (!piece || !GetViewSurface(transform, surface) || !surface.view)
        return;
    CDCDrawTarget target(surface.dc, *surface.view);
    // Anything other than a screen surface counts as printing here, and picture mode doubles the
    // pen width.
    const CDartPens pens = DartColourPens(dart, *piece, true, !surface.screen, pictureMode ? 2 : 1);
    DrawDartSymbols(dart, target, *piece, anchor, dart.ClampSize(size), MarkSize(*surface.view),
                    DashFor(*piece), &pens);
    const CDesignContext& design = Design();
    // The label is drawn for the base size only, so drawing several sizes does not repeat it.
    if (pictureMode || !surface.dc || !(design.ShowModeInternal & ShowDarts) ||
        dart.ClampSize(size) != design.BaseSizeIndex || (design.ShowModePiece & 0x20))
        return;
    // The dart point's label: no number; the dart's name under its display bit.
    const bool named = (design.ShowModeInternal & 0x800000) != 0;
    DrawLabel(dart.DartPoint(), *surface.dc, *surface.view, nullptr, named ? &dart.GetName() : nullptr,
              nullptr);
}

// The cast is unchecked, so this may only be called for objects that are darts.
void DrawDart(CAttachedObject& dart, CViewTransform& transform, CContourPoint& anchor, Celement* piece,
              int size, int)
{
    DrawDartShape(static_cast<Cmatper&>(dart), transform, anchor, piece, size, 0);
}

void DrawDartOutput(CAttachedObject& object, platform::DC& dc, CContourPoint& anchor, Celement* piece,
                    int size, int highlight)
{
    const Cmatper& dart = static_cast<const Cmatper&>(object);
    // A negative size has to be rejected before the clamp below.
    if (!piece || !(Design().ShowModeInternal & ShowDarts) || size < 0)
        return;
    const int s = dart.ClampSize(size);
    if (!PathDrawState().PlottingInProgress) {
        CDCDrawTarget target(&dc, BoardMapping());
        // A highlighted dart gets no pens of its own, so the pen the caller selected shows
        // through.
        const CDartPens pens = highlight ? CDartPens{} : DartColourPens(dart, *piece, false, true, 1);
        DrawDartSymbols(dart, target, *piece, anchor, s, MarkSize(BoardMapping()), DashFor(*piece), &pens);
        return;
    }
    // The legs go to the plot job.
    CPlotDrawTarget target(&dc, BoardMapping());
    const CDartGeometry g = GeometryAt(dart, *piece, anchor, s);
    if (!g.ok)
        return;
    // NoDraw suppresses drawn legs and drawn drill crosses, but CutDarts still sends the legs,
    // since they are then cut rather than drawn.
    const bool cutDarts = PlotterFlag("CutDarts");
    const bool noDraw = PlotterFlag("NoDraw");
    // Cut legs are solid so that the cutting tool follows them.
    if (!noDraw || cutDarts)
        Legs(target, g, cutDarts ? 0 : DashFor(*piece));
    double hx = 0, hy = 0;
    const int mode = dart.GetDrillMode();
    if (mode == DartDrillNone || !dart.GetDrillPosition(anchor, *piece, hx, hy, s) ||
        (noDraw && mode == DartDrillDraw))
        return;
    SelectDrillTool(dart, s, mode);
    // The last two arguments ask for the circle and the cross, split by mode in the same way as in
    // DrillHole.
    CallHook(SpecialPlotHooks().Drill, ToPlotCoordinate(hx), ToPlotCoordinate(hy),
             mode == DartDrillAux ? 1 : 0, dart.GetDrillRadius(),
             mode == DartDrillCut || mode == DartDrillDrill || mode == DartDrillAux,
             mode == DartDrillDraw || mode == DartDrillDrill || mode == DartDrillAux);
}
