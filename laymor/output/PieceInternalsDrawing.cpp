/*
 * Draws the objects inside a piece, such as buttons, lines, texts, arcs, darts and notches, by
 * walking its internals list and choosing a routine by kind. A Painter carries the device context
 * and placement, so the routines compute in piece coordinates and convert points just before
 * drawing. Grain lines and dart legs are instead built from placed points and sent to a
 * StrokeSink, which lets other outputs reuse their geometry. A contour object holds a whole piece
 * record and leads back into the same walk. Most kinds end with an optional label at a point
 * chosen for that kind.
 */
#include "laymor/output/PieceInternalsDrawing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/internals/OutlineNotches.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Placement.h"
#include "laymor/output/MarkerFonts.h"
#include "laymor/output/PieceOutlineDrawing.h"
#include "misc/MiscDLL.h"
#include "misc/Point.h"

namespace laymor {

namespace {

// Serves both as a length in world units and as an angle in radians, so a change affects
// degenerate lines as well as turns close to a full circle.
constexpr double kTol = 0.001;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

constexpr std::uint32_t kTextInRealScale = 0x8000000u;
constexpr std::uint32_t kShowToolsLayers = 0x80000000u;

using Pt = Cpoint_type;

// Lives on the stack for one drawing pass. The sine and cosine must belong to the transform's
// angle, since Place hands them on without checking; a null transform leaves points in the
// coordinates they came in.
struct Painter {
    platform::DC& dc;
    PlacementTransform* transform;
    double sine, cosine;

    Pt Place(double x, double y) const
    {
        if (transform != nullptr)
            ApplyPlacementSinCos(&x, &y, 1, transform, sine, cosine, 0);
        return {x, y};
    }
    void Move(Pt p) const { WorldMoveTo(dc, p.x, p.y); }
    void Line(Pt p) const { WorldLineTo(dc, p.x, p.y); }
    void Segment(Pt a, Pt b) const
    {
        Move(a);
        Line(b);
    }
    void Path(std::initializer_list<Pt> points) const
    {
        bool first = true;
        for (Pt p : points) {
            if (first)
                Move(p);
            else
                Line(p);
            first = false;
        }
    }
    // A cross of half length a about a piece point (its arms turn with the piece).
    void Cross(double x, double y, double a) const
    {
        Segment(Place(x - a, y), Place(x + a, y));
        Segment(Place(x, y - a), Place(x, y + a));
    }
};

// Brings an angle into one turn: -pi/2 becomes 3pi/2. Values within kTol of a full turn drop to
// about zero, possibly a hair below it, so that rounding noise doesn't read as nearly 360 degrees.
// The guard ends each loop after 64 steps, even for an infinite angle.
double NormaliseTurn(double a)
{
    for (int guard = 0; guard < 64 && a < 0.0; ++guard)
        a += kTwoPi;
    for (int guard = 0; guard < 64 && a > kTwoPi - kTol; ++guard)
        a -= kTwoPi;
    return a;
}

// Font escapement is counted in tenths of a degree: pi/2 gives 900.
int TenthsOfDegree(double radians) { return static_cast<int>(std::lround(radians * 1800.0 / kPi)); }

void WriteLabel(platform::DC& dc, Pt at, const std::string& text, platform::Color color)
{
    if (text.empty())
        return;
    const MarkerFontState& fonts = MarkerFonts();
    // A missing font handle leaves the current font selected; restoring oldFont at the end is
    // harmless then.
    const FontHandle& font =
        BoardTransform().printJobActive ? fonts.PrinterFontHandle : fonts.MarkerFontHandle;
    const platform::Font oldFont = dc.GetFont();
    if (font)
        dc.SelectFont(*font);
    const int oldMode = dc.SetBkMode(platform::TRANSPARENT);
    const platform::Color oldColor = dc.SetTextColor(color);
    // The offset is in pixels, applied after conversion, so the label keeps the same distance from
    // its point at every zoom.
    dc.TextOut({WorldToScreenX(at.x) + 1, WorldToScreenY(at.y) - fonts.BaseTextHeight}, text);
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    dc.SelectFont(oldFont);
}

// For a text object x2 holds the angle, not a coordinate. The font is built for each object
// because its height and escapement depend on the object and its placement.
void DrawText(const Painter& p, const InternalObject& o, platform::Color color)
{
    if (o.text == nullptr)
        return;
    const std::string text(o.text->c_str());
    double angle = o.x2;
    bool mirrored = false;
    if (p.transform != nullptr) {
        mirrored = p.transform->flipped != 0;
        const double sum = NormaliseTurn(p.transform->angle) + NormaliseTurn(o.x2);
        // Mirroring reverses the sense of rotation. A piece turned 30 degrees with a text at 10
        // gives 40, or -40 when mirrored, which is normalised to 320.
        angle = mirrored ? -sum : sum;
    }
    angle = NormaliseTurn(angle);
    const double h = o.size >= kTol ? o.size : Marker().DefTextSize;
    // The height in pixels is the distance between two converted ordinates, which cancels the
    // scroll offset; the one added keeps it from being zero.
    int u = std::abs(WorldToScreenY(h) - WorldToScreenY(0.0)) + 1;
    const int base = MarkerFonts().BaseTextHeight * (BoardTransform().printJobActive ? 2 : 1);
    // Unless real scale is asked for, small text is raised to the base height, which counts double
    // in a print job.
    if ((static_cast<std::uint32_t>(Marker().MarkerDisplayFlags) & kTextInRealScale) == 0)
        u = std::max(u, base);
    platform::Font font = CreateMarkerFont(MarkerFonts().MarkerFontSpec);
    // A negative font height asks for character height rather than cell height.
    font.height = -u;
    font.escapement = TenthsOfDegree(angle);
    const Pt at = p.Place(o.x, o.y);
    int px = WorldToScreenX(at.x), py = WorldToScreenY(at.y);
    // Letters stay readable in a mirrored piece, so only their place changes: the anchor moves one
    // text height across the baseline. At angle 0 that is u pixels up, at 90 degrees u pixels to
    // the left.
    if (mirrored) {
        px = static_cast<int>(px - u * std::sin(angle));
        py = static_cast<int>(py - u * std::cos(angle));
    }
    const platform::Font oldFont = p.dc.SelectFont(font);
    const int oldMode = p.dc.SetBkMode(platform::TRANSPARENT);
    const platform::Color oldColor = p.dc.SetTextColor(color);
    p.dc.TextOut({px, py}, text);
    p.dc.SetTextColor(oldColor);
    p.dc.SetBkMode(oldMode);
    p.dc.SelectFont(oldFont);
}

// The lambdas hold a reference to the painter, so the sink must not outlive it; the callers use it
// within a single call.
StrokeSink ScreenStrokes(const Painter& p)
{
    return {[&p](double x, double y) { p.Move({x, y}); }, [&p](double x, double y) { p.Line({x, y}); }};
}

void DrawGrainLine(const Painter& p, const PieceRecord* piece, const InternalObject& o)
{
    // The ends are placed first and the arrow built from the result, so its barbs keep to the same
    // side of the line even in a mirrored piece.
    const Pt p0 = p.Place(o.x, o.y), p1 = p.Place(o.x2, o.y2);
    GrainLineStrokes(piece, p0.x, p0.y, p1.x, p1.y, ScreenStrokes(p));
}

void DrawDartPoint(const Painter& p, const InternalObject& o)
{
    const Pt apex = p.Place(o.x, o.y);
    const Pt ends[2] = {p.Place(o.x2, o.y2), p.Place(o.dartX, o.dartY)};
    DartLegStrokes({apex.x, apex.y}, {ends[0].x, ends[0].y}, {ends[1].x, ends[1].y}, ScreenStrokes(p));
    // The legs are drawn whatever the mode; only the drill mark depends on its visibility.
    if (!IsModeVisible(o.modeCode, Marker().MarkerDisplayFlags))
        return;
    InterfacePoint drill;
    GetDartDrillPoint({apex.x, apex.y}, {ends[0].x, ends[0].y}, {ends[1].x, ends[1].y}, o.size2, &drill, -1);
    const int mode = GetOperationMode(o.modeCode);
    if (mode == OpDrill || mode == OpAuxDrill || mode == OpCut)
        WorldCircle(p.dc, drill.x, drill.y, o.size);
    if (mode == OpDrill || mode == OpAuxDrill || mode == OpDraw) {
        // With size 2 an auxiliary drill gets a circle of radius 2 and arms of 3 that stick out of
        // it. A cut shows the circle alone, a draw the cross alone.
        const double a = mode == OpAuxDrill ? 1.5 * o.size : o.size;
        p.Segment({drill.x - a, drill.y}, {drill.x + a, drill.y});
        p.Segment({drill.x, drill.y - a}, {drill.x, drill.y + a});
    }
}

void DrawButton(const Painter& p, const InternalObject& o)
{
    // For a button x2 is the diameter.
    const double r = o.x2 / 2.0;
    const int mode = GetOperationMode(o.modeCode);
    const Pt c = p.Place(o.x, o.y);
    if (mode == OpDrill || mode == OpAuxDrill || mode == OpDraw || mode == OpNone)
        p.Cross(o.x, o.y, mode == OpAuxDrill ? 1.5 * r : r);
    if (mode == OpDrill || mode == OpAuxDrill || mode == OpCut)
        WorldCircle(p.dc, c.x, c.y, r);
    // A stop adds a half-size circle and a diagonal cross. Its arms reach about 0.71 r, past the
    // inner circle but inside the outer one.
    if (HasStop(o.modeCode)) {
        WorldCircle(p.dc, c.x, c.y, r / 2.0);
        p.Segment(p.Place(o.x - r / 2, o.y - r / 2), p.Place(o.x + r / 2, o.y + r / 2));
        p.Segment(p.Place(o.x - r / 2, o.y + r / 2), p.Place(o.x + r / 2, o.y - r / 2));
    }
}

// The angles are x2 and y2, and the sign of size gives the direction while its absolute value is
// the radius.
void DrawArcInternal(const Painter& p, const InternalObject& o)
{
    const double r = std::fabs(o.size);
    const Pt start = p.Place(o.x + r * std::cos(o.x2), o.y + r * std::sin(o.x2));
    const Pt end = p.Place(o.x + r * std::cos(o.y2), o.y + r * std::sin(o.y2));
    const Pt centre = p.Place(o.x, o.y);
    const bool mirrored = p.transform != nullptr && p.transform->flipped != 0;
    // WorldArc receives just the two ends, so this move is what hands over the centre and has to
    // come directly before it.
    p.Move(centre);
    // Mirroring reverses the direction of travel, and so does a negative size. Either one alone
    // swaps the ends; both together cancel out.
    if ((mirrored && o.size > 0.0) || (!mirrored && o.size < 0.0))
        WorldArc(p.dc, end.x, end.y, start.x, start.y);
    else
        WorldArc(p.dc, start.x, start.y, end.x, end.y);
}

// The notches not drawn into the outline; false when nothing was drawn.
bool DrawNotchInternal(const Painter& p, const InternalObject& o)
{
    const Pt p0 = p.Place(o.x, o.y), p1 = p.Place(o.x2, o.y2);
    Pt d = p1 - p0;
    if (HasStop(o.modeCode))
        p.Segment(p1, p1 + d * 0.5);
    Pt h = d;
    // Here h runs along the notch with half its width as length, and n is the same turned
    // sideways. For d = (0, 6) and size 4, h is (0, 2) and n is (-2, 0), so a V opens from -2 to
    // 2. Without a usable size h stays equal to d, making the half width equal to the depth.
    if (!(o.kind == NotchI || o.size <= kTol)) {
        const double len = Length(d);
        if (len < kTol)
            return false;
        h = d * (o.size / (2.0 * len));
    }
    const Pt n{-h.y, h.x};
    switch (o.kind) {
    case NotchT:
        p.Segment(p0, p1);
        p.Segment(p1 + n, p1 - n);
        break;
    case NotchV: p.Path({p0 + n, p1, p0 - n}); break;
    case NotchI: p.Segment(p0, p1); break;
    case NotchL: p.Path({p0 - n * 2, p1, p0}); break;
    // The tip p1 + h lies half a width beyond p1, so the round end is drawn as a point. The side
    // at p0 stays open.
    case NotchU: p.Path({p0 + n, p1 + n, p1 + h, p1 - n, p0 - n}); break;
    case NotchBox: p.Path({p0 + n, p1 + n, p1 - n, p0 - n}); break;
    default: return false;
    }
    return true;
}

void DrawContourInternal(const Painter& p, const InternalObject& o, platform::Color color, Pt* labelAt)
{
    const PieceRecord* contour = o.contour;
    if (contour == nullptr || contour->pointCount <= 1)
        return;
    // Works on a scratch copy so that the stored contour keeps its own coordinates. If there is no
    // contour or no scratch piece, labelAt keeps the value the caller gave it.
    PieceRecord* copy = AllocScratchPiece();
    if (copy == nullptr)
        return;
    CopyPieceRecord(copy, contour);
    TransformPieceRecordSinCos(copy, p.transform, 0, p.sine, p.cosine);
    DrawPieceOutlineSinCos(p.dc, copy, p.transform, 1, color, p.sine, p.cosine);
    DrawPieceInternalsSinCos(p.dc, copy, p.transform, color, p.sine, p.cosine);
    double x0, y0, x1, y1;
    // The bounds have to be read before the scratch piece is released. Contours inside contours
    // hold one scratch piece per level, released innermost first.
    GetPieceBounds(copy, &x0, &y0, &x1, &y1);
    *labelAt = {(x0 + x1) / 2.0, (y0 + y1) / 2.0};
    ReleaseScratchPiece();
}

// Joins the number and the layer text with a space when both apply. An empty result is normal and
// makes WriteLabel draw nothing.
std::string ObjectLabel(const InternalObject& o)
{
    const std::uint32_t flags = static_cast<std::uint32_t>(Marker().MarkerDisplayFlags);
    std::string text;
    const int number = GetStripeAdjustNumber(o.modeCode);
    if ((flags & ShowNotchNumbers) != 0 && (o.kind == InternalButton || IsNotchType(o.kind)) && number > 0)
        text = std::to_string(number);
    if ((flags & kShowToolsLayers) != 0 && o.toolLayer > 0 && !IsNotchCutWithOutline(o, 0)) {
        std::string layer;
        get_text_layer(layer, o.toolLayer, 0);
        if (!layer.empty())
            text += (text.empty() ? "" : " ") + layer;
    }
    return text;
}

}  // namespace

void GrainLineStrokes(const PieceRecord* piece, double x0, double y0, double x1, double y1,
                      const StrokeSink& sink)
{
    const Pt p0{x0, y0}, p1{x1, y1};
    const double len = Length(p1 - p0);
    if (len < kTol)
        return;
    auto path = [&](std::initializer_list<Pt> points) {
        bool first = true;
        for (Pt q : points) {
            (first ? sink.move : sink.line)(q.x, q.y);
            first = false;
        }
    };
    // The unit e is half the default text size, but at most 2% of the line. For length 100, a text
    // size of 2 gives a unit of 1, while 10 would give 5 and is capped at 2.
    const double f = std::min(Marker().DefTextSize / (2.0 * len), 0.02);
    const Pt e = (p1 - p0) * f;
    const Pt ep{e.y, -e.x};
    // A one-sided arrowhead, 5 units back and 2 across. The path must end at p0, because the
    // second barb below continues from there without a move.
    path({p1 - e * 5 - ep * 2, p1, p0});
    // Without a piece record the line gets the single arrowhead only.
    const int allowance = piece != nullptr ? piece->rotationAllowance : 1;
    if (allowance > 1) {
        const Pt q = p0 + e * 5 + ep * 2;
        sink.line(q.x, q.y);
    }
    if (allowance >= 3) {
        const Pt m = (p0 + p1) * 0.5;
        Pt a{e.y + 2 * e.x, 2 * e.y - e.x};
        Pt b = ep * 6;
        // An allowance of exactly 3 crosses the grain at 90 degrees; above that the mark is turned
        // by 30, leaving 60 between the lines.
        if (allowance > 3) {
            const double c = std::cos(-kPi / 6), s = std::sin(-kPi / 6);
            a = {a.x * c - a.y * s, a.x * s + a.y * c};
            b = {b.x * c - b.y * s, b.x * s + b.y * c};
        }
        path({m + a, m + b, m - b, m - a});
    }
}

void DartLegStrokes(const InterfacePoint& apexPoint, const InterfacePoint& end1, const InterfacePoint& end2,
                    const StrokeSink& sink)
{
    const Pt apex{apexPoint.x, apexPoint.y};
    const double depth = Marker().DefaultNotchDepth;
    auto segment = [&](Pt a, Pt b) {
        sink.move(a.x, a.y);
        sink.line(b.x, b.y);
    };
    for (Pt end : {Pt{end1.x, end1.y}, Pt{end2.x, end2.y}}) {
        const Pt leg = apex - end;
        const double len = Length(leg);
        // With a notch depth of 5, a leg of 30 shows 5 at each end and a gap of 20, while one of
        // 10 or less is drawn whole. A leg of zero length also takes the whole-line branch, which
        // avoids dividing by its length.
        if (len > 2.0 * depth) {
            const Pt unit = leg * (depth / len);
            segment(end, end + unit);
            segment(apex - unit, apex);
        } else {
            segment(end, apex);
        }
    }
}

void DrawPieceInternalsSinCos(platform::DC& dc, PieceRecord* piece, PlacementTransform* transform,
                              platform::Color textColor, double sine, double cosine)
{
    if (piece == nullptr || !HasEntries(piece->internals))
        return;
    const double px = TwoPixelWorldSize();
    const Painter p{dc, transform, sine, cosine};
    // In this switch break leads to the label after it, while continue skips the label.
    for (const InternalObject& o : *piece->internals) {
        if (IsInternalHidden(piece, o))
            continue;
        if (FilterNotchInternal(piece, o, 0, 0, 1, 1, px, 0, transform, sine, cosine))
            continue;
        Pt labelAt = p.Place(o.x, o.y);
        switch (o.kind) {
        case InternalButton: DrawButton(p, o); break;
        case InternalLine:
            p.Segment(p.Place(o.x, o.y), p.Place(o.x2, o.y2));
            labelAt = (p.Place(o.x, o.y) + p.Place(o.x2, o.y2)) * 0.5;
            break;
        case InternalText: DrawText(p, o, textColor); continue;
        case InternalCircle: {
            const Pt c = p.Place(o.x, o.y);
            WorldCircle(dc, c.x, c.y, o.size);
            break;
        }
        case InternalArc: {
            DrawArcInternal(p, o);
            const double r = std::fabs(o.size);
            const Pt a = p.Place(o.x + r * std::cos(o.x2), o.y + r * std::sin(o.x2));
            const Pt b = p.Place(o.x + r * std::cos(o.y2), o.y + r * std::sin(o.y2));
            // The middle of the chord, not of the arc: for a quarter circle of radius 10 it lies
            // about 7.1 from the centre.
            labelAt = (a + b) * 0.5;
            break;
        }
        case InternalBaseLine: DrawGrainLine(p, piece, o); continue;
        case InternalDartPoint: DrawDartPoint(p, o); break;
        case InternalPleat: {
            // The inner braces end the dashed pen's scope before the label is written and the next
            // object drawn.
            platform::PenScope penScope(&dc, platform::Pen{platform::PS_DASH, 1, textColor});
            p.Segment(p.Place(o.x, o.y), p.Place(o.x2, o.y2));
            break;
        }
        case InternalContour: DrawContourInternal(p, o, textColor, &labelAt); break;
        default:
            // DrawNotchInternal is tried for notch kinds only; an unknown kind or a notch reported
            // as not drawn gets no label.
            if (!IsNotchType(o.kind) || !DrawNotchInternal(p, o))
                continue;
            break;
        }
        WriteLabel(dc, labelAt, ObjectLabel(o), textColor);
    }
}

void DrawPieceInternals(platform::DC& dc, PieceRecord* piece, PlacementTransform* transform,
                        platform::Color textColor)
{
    if (piece == nullptr || !HasEntries(piece->internals))
        return;
    // Without a transform, sine 0 and cosine 1 stand for no rotation. Callers that already have
    // both values can use the SinCos form directly and save the trigonometry.
    const double a = transform != nullptr ? transform->angle : 0.0;
    DrawPieceInternalsSinCos(dc, piece, transform, textColor, transform != nullptr ? std::sin(a) : 0.0,
                             transform != nullptr ? std::cos(a) : 1.0);
}

}  // namespace laymor
