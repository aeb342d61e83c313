/*
 * Fits the board transform to one piece for a picture in a dialog frame, turns clicks there into a
 * new zoom or a world point, and draws a piece's internals with world-coordinate strokes. The
 * transform is shared state set through free functions, so drawing and click conversion depend on
 * the one set last. PiecePreviewWindow works out the visible window, SetPiecePreviewTransform
 * installs it, and PreviewClick installs it for one conversion and then has the board's own
 * transform set again. DrawPreviewInternal expects a transform to be in place, and calls itself
 * for the internals of a contour.
 */
#include "laymor/output/PiecePreview.h"

#include <algorithm>
#include <cmath>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/internals/InternalsChange.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/output/PieceOutlineDrawing.h"
#include "misc/Point.h"
#include "platform/ui.h"

namespace laymor {

namespace {

// Lengths below this count as zero before a division, and a zoom up to it counts as the whole
// piece.
constexpr double kTol = 0.001;

using V = Cpoint_type;
// A quarter turn that keeps the length: (1, 0) becomes (0, 1), counter-clockwise with y up.
V Perp(V a) { return {-a.y, a.x}; }

// Leaves the pen at b, so To can carry the line on from there.
void Seg(platform::DC& dc, V a, V b)
{
    WorldMoveTo(dc, a.x, a.y);
    WorldLineTo(dc, b.x, b.y);
}
void To(platform::DC& dc, V b) { WorldLineTo(dc, b.x, b.y); }

// Two strokes to `tip` from a point `a` behind it along `dir`, a/2 to each side.
void Arrow(platform::DC& dc, V tip, V dir, double a)
{
    const double l = Length(dir);
    if (l < kTol)
        return;
    // With tip (10, 0), dir (5, 0) and a = 2, the strokes start at (8, 1) and (8, -1).
    const V u = dir * (1.0 / l);
    const V b = tip - u * a;
    const V n = Perp(u) * (a / 2.0);
    Seg(dc, b + n, tip);
    Seg(dc, b - n, tip);
}

void StopMark(platform::DC& dc, const InternalObject& o, V p1, V p2)
{
    // The mark runs on past the notch tip by half its depth: from (0, 0) to (0, 2) it reaches (0,
    // 3).
    if (GetStopMode(o.modeCode) != 0)
        Seg(dc, p2, p2 + (p2 - p1) * 0.5);
}

}  // namespace

void PiecePreviewWindow(const PieceRecord* record, double cx, double cy, double zoom, double* x0, double* y0,
                        double* x1, double* y1)
{
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    GetPieceBounds(record, &minX, &minY, &maxX, &maxY);
    const double w = maxX - minX, h = maxY - minY;
    // The centre is ignored here, so a stale one does no harm once the zoom is back to 0.
    if (zoom <= kTol) {
        *x0 = minX - w * 0.05;
        *x1 = maxX + w * 0.05;
        *y0 = minY - h * 0.05;
        *y1 = maxY + h * 0.05;
        return;
    }
    // Half the window's size. With x from 0 to 100 and zoom 1, hw is 25; a centre at 10 moves to
    // 25 and the window is 0 to 50. Being narrower than the box, the window can overrun one side
    // at most, so one correction per axis is enough.
    const double hw = w * 0.5 / (zoom + 1.0), hh = h * 0.5 / (zoom + 1.0);
    if (cx - hw < minX)
        cx = minX + hw;
    else if (cx + hw > maxX)
        cx = maxX - hw;
    if (cy - hh < minY)
        cy = minY + hh;
    else if (cy + hh > maxY)
        cy = maxY - hh;
    *x0 = cx - hw;
    *x1 = cx + hw;
    *y0 = cy - hh;
    *y1 = cy + hh;
}

void SetPiecePreviewTransform(const platform::DC& dc, const platform::Rect& frame, const PieceRecord* record,
                              double cx, double cy, double zoom)
{
    SetPixelAspectFromDC(dc);
    // One pixel in from the frame on each side.
    SetViewportRect(frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    PiecePreviewWindow(record, cx, cy, zoom, &x0, &y0, &x1, &y1);
    SetWorldWindow(x0, y0, x1, y1, 1);
}

// Replaces the shared transform and does not restore it; that is left to the caller.
void SetHoleTestTransform()
{
    SetViewportRect(0, 0, 1000, 1000);
    SetWorldWindow(0.0, 0.0, 100.0, 100.0, 1);
}

double NextPreviewZoom(double zoom, unsigned keyFlags)
{
    // Tested first, so Ctrl wins when both keys are down.
    if (keyFlags & platform::MK_CONTROL)
        return 0.0;
    // Multiplies 1 + zoom by 1.2: 0 gives 0.2, then 0.44.
    if (keyFlags & platform::MK_SHIFT)
        return zoom + (zoom + 1.0) * 0.2;
    return zoom;
}

bool PreviewClick(const platform::DC& dc, const platform::Rect& frame, const PieceRecord* record,
                  PreviewZoom& zoom, platform::Point point, unsigned keyFlags, double* worldX, double* worldY)
{
    // Uses the zoom from before the click, the one the point was picked under.
    SetPiecePreviewTransform(dc, frame, record, zoom.centreX, zoom.centreY, zoom.factor);
    // Must be converted before the board transform is set again on the next line.
    const double wx = ScreenToWorldX(point.x), wy = ScreenToWorldY(point.y);
    CallDisplay(DisplayHooks().UpdateBoardTransform);
    *worldX = wx;
    *worldY = wy;
    if (!(keyFlags & (platform::MK_CONTROL | platform::MK_SHIFT)))
        return false;
    // The centre is stored as clicked; PiecePreviewWindow shifts its own copy into the box.
    if (!(keyFlags & platform::MK_CONTROL)) {
        zoom.centreX = wx;
        zoom.centreY = wy;
    }
    zoom.factor = NextPreviewZoom(zoom.factor, keyFlags);
    return true;
}

void DrawPreviewInternal(platform::DC& dc, const InternalObject& o, double a)
{
    const V p1{o.x, o.y}, p2{o.x2, o.y2};
    const double l = Length(p2 - p1);
    // The extent that decides whether the shape is drawn at all and whether the arrow fits. Kinds
    // not listed below keep 1.0, so they are not skipped and take an arrow size below 1.
    double size = 1.0;
    if (o.kind == InternalLine || IsNotchType(o.kind))
        size = l;
    else if (o.kind == InternalCircle || o.kind == InternalArc)
        size = std::fabs(o.size);
    else if (o.kind == InternalButton)
        size = o.x2 / 2.0;
    if (size < kTol)
        return;
    const bool arrow = a >= kTol && a < size;
    const double w = o.size;
    // Half the notch width, across its direction: p1 (0, 0), p2 (0, 2) and w = 1 give (-0.5, 0).
    const V n = l > kTol ? Perp((p2 - p1) * (w / l)) * 0.5 : V{0, 0};
    switch (o.kind) {
    case InternalButton: {
        // For a button x2 holds the diameter, not a coordinate.
        const double r = o.x2 / 2.0;
        const int mode = GetOperationMode(o.modeCode);
        if (GetStopMode(o.modeCode) != 0) {
            WorldCircle(dc, o.x, o.y, r / 2);
            Seg(dc, p1 + V{-r / 2, -r / 2}, p1 + V{r / 2, r / 2});
            Seg(dc, p1 + V{-r / 2, r / 2}, p1 + V{r / 2, -r / 2});
        }
        if (mode == OpCut || mode == OpDrill || mode == OpAuxDrill)
            WorldCircle(dc, o.x, o.y, r);
        // Both drill modes get circle and cross, a cut the circle alone, draw and no operation the
        // cross alone.
        if (mode == OpDraw || mode == OpDrill || mode == OpAuxDrill || mode == OpNone) {
            Seg(dc, p1 - V{r, 0}, p1 + V{r, 0});
            Seg(dc, p1 - V{0, r}, p1 + V{0, r});
        }
        break;
    }
    case InternalLine:
        Seg(dc, p1, p2);
        if (arrow)
            Arrow(dc, p2, p2 - p1, a);
        break;
    case InternalPleat:
    case InternalBaseLine: Seg(dc, p1, p2); break;
    case InternalCircle: {
        // The sign gives the direction: the arrow points towards +y at x + r, which is the right
        // side for a positive radius and the left side for a negative one.
        const double r = o.size;
        WorldCircle(dc, o.x, o.y, std::fabs(r));
        if (arrow) {
            Seg(dc, {o.x + r - a / 2, o.y - a}, {o.x + r, o.y});
            Seg(dc, {o.x + r + a / 2, o.y - a}, {o.x + r, o.y});
        }
        break;
    }
    case InternalArc: {
        const double r = o.size;
        // For an arc x2 and y2 are the start and end angles in radians.
        V s = p1 + V{std::cos(o.x2), std::sin(o.x2)} * std::fabs(r);
        V e = p1 + V{std::cos(o.y2), std::sin(o.y2)} * std::fabs(r);
        // After the swap s is where a negative arc's travel ends, hence the choice of s for the
        // arrow below.
        if (r < 0)
            std::swap(s, e);
        // WorldArc takes no centre; the pen position supplies it.
        WorldMoveTo(dc, o.x, o.y);
        WorldArc(dc, s.x, s.y, e.x, e.y);
        if (arrow && a < Length(e - s)) {
            // The tangent at the end of travel.
            const V radial = (r < 0 ? s : e) - p1;
            const V tangent = r < 0 ? Perp(radial) * -1.0 : Perp(radial);
            Arrow(dc, r < 0 ? s : e, tangent, a);
        }
        break;
    }
    case InternalDartPoint: {
        const V p3{o.dartX, o.dartY};
        const double depth = Marker().DefaultNotchDepth;
        for (const V& end : {p2, p3}) {
            const double leg = Length(end - p1);
            // A leg of 4 with depth 0.5 shows 0 to 0.5 and 3.5 to 4; a leg too short for two
            // separate strokes is drawn whole.
            if (leg > 2 * depth && leg > kTol) {
                const V u = (end - p1) * (1.0 / leg);
                Seg(dc, p1, p1 + u * depth);
                Seg(dc, end - u * depth, end);
            } else {
                Seg(dc, end, p1);
            }
        }
        if (IsModeVisible(o.modeCode, Marker().MarkerDisplayFlags)) {
            InterfacePoint drill{};
            GetDartDrillPoint({p1.x, p1.y}, {p2.x, p2.y}, {p3.x, p3.y}, o.size2, &drill, -1);
            const int mode = GetOperationMode(o.modeCode);
            const double r = o.size;
            if (mode == OpCut || mode == OpDrill || mode == OpAuxDrill)
                WorldCircle(dc, drill.x, drill.y, r);
            if (mode == OpDraw || mode == OpDrill || mode == OpAuxDrill) {
                Seg(dc, {drill.x - r, drill.y}, {drill.x + r, drill.y});
                Seg(dc, {drill.x, drill.y - r}, {drill.x, drill.y + r});
            }
        }
        break;
    }
    case InternalContour: {
        const PieceRecord* c = o.contour;
        if (c == nullptr || c->pointCount < 2)
            break;
        if (HasEntries(c->internals))
            for (int i = 0; i < c->internalCount && i < static_cast<int>(c->internals->size()); ++i) {
                // Inner internals are drawn with arrow 0, so a contour inside a contour appears
                // only when the outer one has its arrow, and nesting stops there.
                const InternalObject& inner = (*c->internals)[static_cast<std::size_t>(i)];
                if (arrow || inner.kind != InternalContour)
                    DrawPreviewInternal(dc, inner, 0.0);
            }
        DrawOutlinePolyline(dc, c, -1);
        if (arrow) {
            const int n = c->pointCount;
            const bool open = c->isOpen != 0;
            // An open contour has its arrow at the last point, a closed one at the end of its
            // first segment.
            const InterfacePoint& s = c->Points()[open ? n - 2 : 0];
            const InterfacePoint& e = c->Points()[open ? n - 1 : 1];
            Arrow(dc, {e.x, e.y}, {e.x - s.x, e.y - s.y}, a);
        }
        break;
    }
    case NotchT:
        Seg(dc, p2 - n, p2 + n);
        Seg(dc, p1, p2);
        StopMark(dc, o, p1, p2);
        break;
    case NotchI:
        Seg(dc, p1, p2);
        StopMark(dc, o, p1, p2);
        break;
    case NotchV:
        Seg(dc, p1 - n, p2);
        StopMark(dc, o, p1, p2);
        Seg(dc, p2, p1 + n);
        break;
    case NotchL:
        // n is half the width, so the foot lies a full width to one side of p1.
        Seg(dc, p1 + n * 2.0, p2);
        StopMark(dc, o, p1, p2);
        Seg(dc, p2, p1);
        break;
    case NotchBox:
        Seg(dc, p1 - n, p2 - n);
        // Continues from where Seg left the pen, so the stop mark, which moves it, has to wait
        // until the sides are done.
        To(dc, p2 + n);
        To(dc, p1 + n);
        StopMark(dc, o, p1, p2);
        break;
    case NotchU: {
        // Too shallow for straight sides: one arc through both mouth corners and the tip, left out
        // when the three lie on a line.
        if (l <= w / 2) {
            double cx = 0, cy = 0;
            const V s = p1 - n, e = p1 + n;
            if (CircleThroughPoints(s.x, s.y, p2.x, p2.y, e.x, e.y, &cx, &cy)) {
                WorldMoveTo(dc, cx, cy);
                WorldArc(dc, s.x, s.y, e.x, e.y);
            }
        } else {
            // The circle's centre, w / 2 short of the tip: with w = 2 and l = 5 it is 4 from p1,
            // and the circle touches p2.
            const V d = p2 - (p2 - p1) * ((w / 2) / l);
            Seg(dc, p1 - n, d - n);
            Seg(dc, p1 + n, d + n);
            WorldCircle(dc, d.x, d.y, w / 2);
        }
        StopMark(dc, o, p1, p2);
        break;
    }
    default: break;
    }
}

}  // namespace laymor
