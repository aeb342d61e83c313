/*
 * Turns placed pieces into plotter moves, cuts, drills and texts: first the objects inside a
 * piece, then its outline with the notches cut on the way. Internal objects are plotted in passes,
 * and a handled object has its kind negated, so a repeated call passes it over until
 * ClearPlotMarks turns the signs back. The outline is walked segment by segment or arc by arc,
 * with a shared walk state that says where the pen stands and a notch list whose entries are
 * struck off once cut. PlotOutlineCuts runs that same walk over stretches of the outline by
 * rewriting the piece for a moment and restoring it afterwards. The ruler and position marks at
 * the end stand apart from the pieces and use the pen.
 */
#include "laymor/output/InternalsPlot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/internals/HoleTree.h"
#include "laymor/internals/InternalsChange.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Placement.h"
#include "laymor/output/PieceInternalsDrawing.h"
#include "laymor/output/PieceOutlineDrawing.h"
#include "laymor/output/PieceLabels.h"
#include "misc/MiscDLL.h"
#include "misc/Point.h"
#include "platform/StateReset.h"
#include "plotter/job/DeviceCodes.h"
#include "plotter/job/PlotArcs.h"
#include "plotter/job/PlotCutting.h"
#include "plotter/job/PlotMotion.h"
#include "plotter/job/PlotParms.h"
#include "plotter/job/PlotText.h"
#include "plotter/job/PlotToolSelect.h"

namespace laymor {

namespace {

constexpr double kTol = 0.001;
constexpr double kPi = 3.14159265358979323846;
constexpr int kRecordingDevice = 99;
constexpr int kPenUpNotchDevice = 91;

// PlotPieceInternals plots nothing unless the display flags hold at least one bit of this group
// and at least one of the next.
constexpr unsigned kClassBits = 0x800000u | 0x400000u | 0x200000u | 0x100000u | 0x40000u;
constexpr unsigned kObjectBits = 0x100u | 0x200u | 0x1000u | 0x2000u | 0x4000u | 0x8000u | 0x10000u;
constexpr unsigned kNumbersBit = 0x400u;
// This is also the lowest bit of kObjectBits, so showing notches alone is enough to pass the
// object test.
constexpr unsigned kNotchesBit = 0x100u;

// Moves one point in place from piece to plot coordinates. The sine and cosine are handed in
// beside the transform, so they must belong to its angle.
struct Placer {
    PlacementTransform t;
    double sine, cosine;
    void operator()(double* x, double* y) { ApplyPlacementSinCos(x, y, 1, &t, sine, cosine, 0); }
};

bool Cutter(const PlotParms* job) { return pIsCutter(job->device) != 0; }

// The strokes keep the job pointer, not a copy, so the sink may be used only while the job exists.
StrokeSink JobStrokes(PlotParms* job)
{
    return {[job](double x, double y) { pMoveTo(job, x, y, 0); },
            [job](double x, double y) { pLineTo(job, x, y); }};
}

// Group 1 takes cut time 3 and group 0 takes time 2; -1 and other groups take times 0 and 1. A
// time outside 0 to 3 belongs to no group, and its object is not plotted by PlotPieceInternals.
bool InGroup(int time, int group)
{
    switch (group) {
    case 1: return time == 3;
    case 0: return time == 2;
    case -1: return time == 0 || time == 1;
    default: return time == 0 || time == 1;
    }
}

bool InsideClip(const PlotClip& clip, double x, double y) { return !clip.on || clip.box.HoldsPoint(x, y); }

bool OutlineInsideClip(const PlotClip& clip, const PieceRecord* outline)
{
    for (int i = 0; i < outline->pointCount; ++i)
        if (!InsideClip(clip, outline->points[static_cast<std::size_t>(i)].x,
                        outline->points[static_cast<std::size_t>(i)].y))
            return false;
    return true;
}

void Select(PlotParms* job, int tool) { pSelectTool(job, tool); }

// Indices wrap round the outline: with 4 points, 4 gives point 0 and -1 gives point 3, so the
// closing edge needs no special case. The piece must have at least one point, or the remainder
// would divide by zero.
const InterfacePoint& OutlinePoint(const PieceRecord* piece, int i)
{
    const int n = piece->pointCount;
    if (i >= 0 && i < n)
        return piece->points[static_cast<std::size_t>(i)];
    return piece->points[static_cast<std::size_t>(((i % n) + n) % n)];
}

// An arc of the outline from (x1, y1) to (x2, y2) about (cx, cy), sweeping from angle a to
// angle b: the plot library draws the shorter arc between two points, so a sweep of half a
// turn or more goes in two halves.
void PlotOutlineArcPiece(PlotParms* job, double cx, double cy, double r, double a, double b, double x2,
                         double y2, double radius)
{
    if (std::fabs(b - a) >= kPi - kTol) {
        const double m = (a + b) / 2;
        const double mx = cx + r * std::cos(m), my = cy + r * std::sin(m);
        // Each arc starts at the job's current position, so the pen must already stand at the
        // point for angle a when this is called.
        pDrawArc(job, job->posX, job->posY, mx, my, -radius);
    }
    // The end comes from the caller instead of being worked out from b, so the arc meets the
    // outline vertex or notch entry without rounding drift.
    pDrawArc(job, job->posX, job->posY, x2, y2, -radius);
}

// A notch by its kind as moves and lines from its base to its tip.
void NotchLines(PlotParms* job, int kind, double bx, double by, double tx, double ty, double w)
{
    const double l = std::hypot(tx - bx, ty - by);
    // Half the notch width, turned square to the line from base to tip. Base (0, 0), tip (0, 1)
    // and width 0.4 give (-0.2, 0), so the two sides lie at x = -0.2 and x = 0.2. A notch with no
    // length has no direction and gets zero instead of a division by zero.
    const double nx = l > kTol ? -(ty - by) / l * w / 2 : 0, ny = l > kTol ? (tx - bx) / l * w / 2 : 0;
    switch (kind) {
    case NotchT:
        pMoveTo(job, bx, by, 0);
        pLineTo(job, tx, ty);
        pMoveTo(job, tx - nx, ty - ny, 0);
        pLineTo(job, tx + nx, ty + ny);
        pMoveTo(job, tx, ty, 0);
        pLineTo(job, bx, by);
        break;
    case NotchV:
        pMoveTo(job, bx + nx, by + ny, 0);
        pLineTo(job, tx, ty);
        pLineTo(job, bx - nx, by - ny);
        break;
    case NotchI:
        pMoveTo(job, bx, by, 0);
        pLineTo(job, tx, ty);
        pLineTo(job, bx, by);
        break;
    case NotchL:
        // Twice the half width puts the slanted leg's start a full width from the base.
        pMoveTo(job, bx - 2 * nx, by - 2 * ny, 0);
        pLineTo(job, tx, ty);
        pLineTo(job, bx, by);
        break;
    case NotchU: {
        // Smoothing is left on here; PlotPieceInternals sets it anew for other kinds and restores
        // the caller's setting at its end.
        pSetSmooth(job, 1);
        pMoveTo(job, bx + nx, by + ny, 0);
        pLineTo(job, tx + nx, ty + ny);
        const bool cw = IsClockwise(bx + nx, by + ny, tx, ty, bx - nx, by - ny) != 0;
        pDrawArc(job, tx + nx, ty + ny, tx - nx, ty - ny, cw ? -w / 2 : w / 2);
        pLineTo(job, bx - nx, by - ny);
        break;
    }
    case NotchBox:
        pMoveTo(job, bx + nx, by + ny, 0);
        pLineTo(job, tx + nx, ty + ny);
        pLineTo(job, tx - nx, ty - ny);
        pLineTo(job, bx - nx, by - ny);
        break;
    default: break;
    }
}

void SendNumber(PlotParms* job, const InternalObject& o, double px, double py, double mx, double my)
{
    const int n = GetStripeAdjustNumber(o.modeCode);
    if (n <= 0)
        return;
    const PlotJobSettings& s = PlotJob();
    // Numbers at the object take precedence and go to cutters too. The number beside the object
    // needs the display bit, a device that is no cutter and output that is not cut-only.
    const bool atObject = s.stripeNumbers != 0;
    const bool beside = !s.CutOnlyOutput &&
                        (static_cast<unsigned>(Marker().MarkerDisplayFlags) & kNumbersBit) && !Cutter(job);
    if (!atObject && !beside)
        return;
    const std::string text = std::to_string(n);
    if (atObject)
        pDrawText(job, px, py, text.c_str(), 0, 0.3, 0.0, 1);
    else
        pDrawText(job, mx - 0.1, my - 0.4, text.c_str(), 0, 0.3, 0.0, 1);
}

// Gives the pass an object belongs to: 0 texts, 1 things only drawn, 2 sewn contours, 3 drilled
// points, 4 the rest. Text is tested first because DrawOnlyObject also answers true for it and
// would put it in pass 1.
int PassOf(const InternalObject& o, bool drawOnlyObject)
{
    const PlotJobSettings& s = PlotJob();
    if (o.kind == InternalText)
        return 0;
    if (drawOnlyObject)
        return 1;
    if (IsSewnContour(o))
        return 2;
    const int mode = GetOperationMode(o.modeCode);
    const bool drillMode = mode == OpDrill || mode == OpAuxDrill;
    // A dart point gets this far with CutDartPoints off only in cut-only output, since otherwise
    // DrawOnlyObject has already sent it to pass 1.
    if (drillMode && (o.kind == InternalButton || o.kind == InternalCircle ||
                      (o.kind == InternalDartPoint && !s.CutDartPoints)))
        return 3;
    return 4;
}

bool DrawOnlyObject(const InternalObject& o)
{
    const PlotJobSettings& s = PlotJob();
    // Dart points are settled before the mode test below, so the settings alone decide, even for
    // one whose mode is OpDraw.
    if (o.kind == InternalDartPoint)
        return !s.CutDartPoints && !s.CutOnlyOutput;
    return o.kind == InternalText || o.kind == InternalBaseLine || o.kind == InternalPleat ||
           GetOperationMode(o.modeCode) == OpDraw || IsQualityLine(o);
}

}  // namespace

// Each style has a block of 600 numbers, and a negative style counts as style 0. Style 2 with size
// 5 gives 2 * 600 + 5 + 1 = 1206. Numbers stay distinct between styles as long as sizeIndex is
// from 0 to 599.
int PerSizeToolNumber(int styleIndex, int sizeIndex) { return std::max(styleIndex, 0) * 600 + sizeIndex + 1; }

// Plots the objects of one cut-time group, pass by pass, and calls itself for the objects inside
// contours. Objects that are plotted, hidden, too short or outside the clip are marked by negating
// their kind; those of another group keep their sign, so a later call can still take them. The
// sine and cosine must match the placement's angle.
void PlotPieceInternals(PlotParms* job, PieceRecord* piece, InternalBlock* internals,
                        const PlacementTransform* placement, int defaultTool, int drawOnly, int toolsPerSize,
                        int textJustify, int passMask, int* partPending, int cutTimeGroup, double sine,
                        double cosine, const PlotClip& clip, int startReverse)
{
    if (job == nullptr || piece == nullptr || internals == nullptr)
        return;
    const unsigned flags = static_cast<unsigned>(Marker().MarkerDisplayFlags);
    if (!(flags & kClassBits) || !(flags & kObjectBits))
        return;
    const PlotJobSettings& s = PlotJob();
    // The caller's default tool, when the device has it and is no cutter.
    const CPlotTool* preferred = defaultTool > 0 ? pGetToolByNumber(job, defaultTool, 0) : nullptr;
    // Stays -1 unless the device is no cutter and has a tool for this very style and size. When
    // found, that tool overrides both the pen of drawOnly and each object's own choice.
    int sizeTool = -1;
    if (toolsPerSize && !Cutter(job) && piece->styleIndex >= 0 && piece->sizeIndex >= 0) {
        const int n = PerSizeToolNumber(piece->styleIndex, piece->sizeIndex);
        if (pGetToolByNumber(job, n, 1) != nullptr)
            sizeTool = n;
    }
    if (drawOnly && sizeTool < 0 && s.CutOnlyOutput)
        return;
    // The early returns all come before this point, so the setting saved here is always put back
    // at the end.
    const int oldSmooth = pGetSmooth(job);
    Placer place{placement != nullptr ? *placement : PlacementTransform{}, sine, cosine};
    // A mirrored placement reverses the sense of turn, so radii and text angles change sign below;
    // the points themselves are mirrored by the placer.
    const bool mirrored = placement != nullptr && placement->flipped != 0;
    // Bit for each pass in pass order; a bit set in passMask leaves its pass out. The bits do not
    // follow the pass numbers: 0x10 drops pass 2, the sewn contours, and 0x4 drops pass 3, the
    // drilled points.
    const int passBits[] = {0x1, 0x2, 0x10, 0x4, 0x8};
    const int count = std::min<int>(piece->internalCount, static_cast<int>(internals->size()));
    // What decides whether and in which pass an object is plotted reads only the object, the
    // piece and the settings, which the passes leave as they are: it is worked out once an
    // object, when the first pass comes to it (a handled object is marked by its kind).
    enum : std::uint8_t { kChecked = 1, kHidden = 2, kSkipped = 4, kPassShift = 3 };
    // Up to 64 objects are checked without a heap allocation. Both stores start at zero, which
    // means not yet checked, and that is why every answer of checkObject carries kChecked.
    std::array<std::uint8_t, 64> fewChecks{};
    std::vector<std::uint8_t> manyChecks;
    std::uint8_t* checks = fewChecks.data();
    if (count > static_cast<int>(fewChecks.size())) {
        manyChecks.assign(static_cast<std::size_t>(count), 0);
        checks = manyChecks.data();
    }
    // Hidden is tested first because it ends in a mark on the object, while a skipped one is left
    // unmarked for the outline, the stops or another group.
    auto checkObject = [&](const InternalObject& o) -> std::uint8_t {
        if (IsInternalHidden(piece, o) || GetOperationMode(o.modeCode) == OpNone)
            return kChecked | kHidden;
        if (IsNotchType(o.kind) && FilterNotchInternal(piece, o, 0, 1, 0, 0, 0.0, 0, nullptr, sine, cosine))
            return kChecked | kSkipped;  // cut with the outline
        const bool drawOnlyObject = DrawOnlyObject(o);
        if (drawOnlyObject && (o.kind == InternalButton || IsNotchType(o.kind)) && HasStop(o.modeCode))
            return kChecked | kSkipped;  // left to the stops
        if (!InGroup(GetCutTime(o.modeCode), cutTimeGroup))
            return kChecked | kSkipped;
        // The pass number sits above the three flag bits: pass 3 gives 1 | (3 << 3) = 25, and 25
        // >> 3 gives 3 back.
        return static_cast<std::uint8_t>(kChecked | (PassOf(o, drawOnlyObject) << kPassShift));
    };
    // Cut-only output starts at pass 3, which leaves out texts, draw-only objects and sewn
    // contours.
    for (int pass = s.CutOnlyOutput ? 3 : 0; pass < 5; ++pass) {
        if (passMask & passBits[pass])
            continue;
        for (int k = 0; k < count; ++k) {
            InternalObject& o = (*internals)[static_cast<std::size_t>(k)];
            if (o.kind < 0)
                continue;
            std::uint8_t& check = checks[k];
            if (check == 0)
                check = checkObject(o);
            if (check & kHidden) {
                o.kind = -o.kind;
                continue;
            }
            if ((check & kSkipped) || (check >> kPassShift) != pass)
                continue;
            double x = o.x, y = o.y, x2 = o.x2, y2 = o.y2;
            const bool twoPoint = o.kind == InternalLine || o.kind == InternalBaseLine ||
                                  o.kind == InternalPleat || IsNotchType(o.kind);
            // A two-point object shorter than the tolerance has no direction to draw in, so it is
            // marked as done and never reaches the plotter.
            if (twoPoint && std::hypot(x2 - x, y2 - y) < kTol) {
                o.kind = -o.kind;
                continue;
            }
            place(&x, &y);
            // For the other kinds x2 and y2 need not be a point: a button keeps its diameter in
            // x2, a text its angle, an arc its two end angles. Placing them would spoil those
            // values; a dart point places its own further down.
            if (twoPoint)
                place(&x2, &y2);
            // Only the object's first point decides here. An object outside the clip is marked as
            // done, so a later call does not pick it up.
            if (!InsideClip(clip, x, y)) {
                o.kind = -o.kind;
                continue;
            }
            // The part is announced just before its first object that really gets plotted, so a
            // piece with nothing to plot announces none. The flag belongs to the caller and is
            // shared with the nested calls, which keeps it to one announcement.
            if (partPending != nullptr && *partPending) {
                pPart(job);
                *partPending = 0;
            }
            if (sizeTool >= 0 || drawOnly) {
                Select(job, sizeTool >= 0 ? sizeTool : ToolPen);
            } else {
                const CPlotTool tool = SelectInternalTool(job, piece, o, preferred);
                pSelectTool(job, &tool);
            }
            const int mode = GetOperationMode(o.modeCode);
            // In this pass notches go out as notch commands; a negative kind tells of a punched
            // one, and NotchI is sent with width 0. Notches that are only drawn come in pass 1 and
            // end up in NotchLines through the default case.
            if (pass == 4 && IsNotchType(o.kind)) {
                pSetSmooth(job, o.kind == NotchU ? 1 : 0);
                pNotch(job, x, y, x2, y2, o.kind == NotchI ? 0 : o.size, mode == OpPunch ? -o.kind : o.kind,
                       1, mode == OpCut && s.notchOverCut);
                SendNumber(job, o, x, y, (x + x2) / 2, (y + y2) / 2);
                o.kind = -o.kind;
                continue;
            }
            switch (o.kind) {
            case InternalButton: {
                pSetSmooth(job, 1);
                const bool drill = mode == OpDrill || mode == OpAuxDrill;
                // With stripe numbers on, whether the button has a number decides this flag
                // instead of the drill mode.
                const int aux = s.stripeNumbers ? GetStripeAdjustNumber(o.modeCode) > 0 : mode == OpAuxDrill;
                // A drill mode sets both of the last two arguments, OpCut only the first and
                // OpDraw only the second. The radius is half of x2.
                pDrill(job, x, y, aux, o.x2 / 2, drill || mode == OpCut, drill || mode == OpDraw);
                SendNumber(job, o, x, y, x, y);
                break;
            }
            case InternalLine:
            case InternalPleat:
                pSetSmooth(job, 0);
                pMoveTo(job, x, y, 0);
                pLineTo(job, x2, y2);
                break;
            case InternalBaseLine:
                pSetSmooth(job, 0);
                GrainLineStrokes(piece, x, y, x2, y2, JobStrokes(job));
                break;
            case InternalText: {
                // Leaving the switch still reaches the sign change below, so an empty text counts
                // as handled.
                if (job->device == kRecordingDevice || o.text == nullptr || o.text->empty())
                    break;
                pSetSmooth(job, 0);
                const double h = o.size >= kTol ? o.size : Marker().DefTextSize;
                double a = (placement != nullptr ? placement->angle : 0.0) + o.x2;
                if (mirrored)
                    a = -a;
                // The filter works on a copy, so the piece's own text stays as it was for the next
                // plot.
                std::string text = *o.text;
                filter_text(text, LabelSettings().RightToLeftLanguage ? 1 : 0);
                // The anchor moves by one text height square to the writing direction: at angle 0
                // a height of 1 goes from (x, y) to (x, y - 1), at a quarter turn to (x + 1, y).
                pDrawText(job, x + h * std::sin(a), y - h * std::cos(a), text.c_str(), textJustify, h, a, 0);
                break;
            }
            case InternalCircle: {
                const double r = o.size;
                // The sign of size carries the circle's turn, which means nothing to a drill, so
                // the drill gets the plain radius.
                if (mode == OpDrill || mode == OpAuxDrill)
                    pDrill(job, x, y, mode == OpAuxDrill, std::fabs(r), 1, 1);
                else
                    pDrawCircle(job, x, y, mirrored ? -r : r);
                break;
            }
            case InternalArc: {
                pSetSmooth(job, 1);
                double r = o.size, a0 = o.x2, a1 = o.y2;
                // Brings the end angle to the side that the radius sign asks for: a positive
                // radius from 350 to 10 degrees becomes 350 to 370, a sweep of 20, and a negative
                // one leaves the end at 10, a sweep of -340. The limit of 64 turns keeps absurd
                // angles from holding up the plot.
                if (r >= 0)
                    for (int g = 0; g < 64 && a1 < a0; ++g)
                        a1 += 2 * kPi;
                else
                    for (int g = 0; g < 64 && a1 > a0; ++g)
                        a1 -= 2 * kPi;
                const double ar = std::fabs(r);
                // Works from o.x and o.y, not from x and y, which are already placed; the finished
                // point is placed once, mirroring included.
                auto at = [&](double a, double* px, double* py) {
                    *px = o.x + ar * std::cos(a);
                    *py = o.y + ar * std::sin(a);
                    place(px, py);
                };
                double sx, sy, ex, ey;
                at(a0, &sx, &sy);
                const double rr = mirrored ? -r : r;
                pMoveTo(job, sx, sy, 0);
                // Half a turn or more is ambiguous between two end points, so it goes in two arcs
                // through the middle angle. From 0 to 270 degrees the first arc ends at 135.
                if (std::fabs(a1 - a0) >= kPi) {
                    double mx, my;
                    at((a0 + a1) / 2, &mx, &my);
                    pDrawArc(job, sx, sy, mx, my, rr);
                    sx = mx;
                    sy = my;
                }
                at(a1, &ex, &ey);
                pDrawArc(job, sx, sy, ex, ey, rr);
                break;
            }
            case InternalDartPoint: {
                double dx = o.dartX, dy = o.dartY;
                place(&dx, &dy);
                double ex = o.x2, ey = o.y2;
                place(&ex, &ey);
                pSetSmooth(job, 0);
                DartLegStrokes({x, y}, {ex, ey}, {dx, dy}, JobStrokes(job));
                if (s.CutDartPoints && !s.CutOnlyOutput) {
                    // The apex pieces drawn with the pen after the legs were cut.
                    Select(job, ToolPen);
                    pMoveTo(job, ex, ey, 0);
                    pLineTo(job, x, y);
                    pLineTo(job, dx, dy);
                }
                const int drillMode = GetOperationMode(o.modeCode);
                if (IsModeVisible(o.modeCode, Marker().MarkerDisplayFlags) &&
                    !(s.CutOnlyOutput && drillMode == OpDraw)) {
                    InterfacePoint drill{};
                    GetDartDrillPoint({x, y}, {ex, ey}, {dx, dy}, o.size2, &drill, -1);
                    // The legs were plotted with another tool, so the dart's drill point picks its
                    // own, or the pen when everything is only drawn. Nothing is restored
                    // afterwards, because the next object selects its tool before it moves.
                    const int tool = drawOnly                  ? ToolPen
                                     : drillMode == OpDrill    ? ToolDrill
                                     : drillMode == OpAuxDrill ? ToolSecondDrill
                                     : drillMode == OpPunch    ? ToolPunch
                                     : drillMode == OpDraw     ? ToolPen
                                                               : ToolDragKnife;
                    Select(job, tool);
                    pDrill(job, drill.x, drill.y, drillMode == OpAuxDrill, o.size, 1, 1);
                }
                break;
            }
            case InternalContour: {
                PieceRecord* c = o.contour;
                if (c == nullptr || c->pointCount < 2)
                    break;
                double r = 0, cx = 0, cy = 0;
                // A contour that is really a circle is plotted as one and ends here, without its
                // notches or inner objects.
                if (FitCircleToRecord(c, &r, &cx, &cy, 1)) {
                    place(&cx, &cy);
                    pDrawCircle(job, cx, cy, mirrored ? -r : r);
                    break;
                }
                const bool withNotches = (flags & kNotchesBit) != 0;
                // Inner objects with cut times 0 and 1 go before the contour is cut, and those
                // with time 3 after it. Tools per size are switched off for these nested calls.
                if (withNotches && HasEntries(c->internals))
                    PlotPieceInternals(job, c, c->internals, placement, defaultTool, drawOnly, 0, textJustify,
                                       passMask, partPending, -1, sine, cosine, clip, startReverse);
                {
                    // The outline walk expects placed points and may reverse them, so it gets a
                    // placed copy and the contour's record is left alone. The inner objects stay
                    // unplaced, and so the transform goes along with them.
                    ScratchPiece copy;
                    if (copy.get() == nullptr || !CopyPieceRecord(copy.get(), c))
                        break;
                    PlacementTransform t = placement != nullptr ? *placement : PlacementTransform{};
                    TransformPieceRecordSinCos(copy.get(), &t, 0, sine, cosine);
                    // A contour with a vertex outside the clip is dropped whole; this break leaves
                    // the switch, so the inner objects of time 3 are not plotted either.
                    if (clip.on && !OutlineInsideClip(clip, copy.get()))
                        break;
                    // Only a closed contour with no cut chain of its own may be run the other way
                    // round.
                    const bool reverse = startReverse && IsCutSegmentEmpty(c->cutChain) && !c->isOpen;
                    PlotOutlineWithNotches(job, copy.get(), c->internals, &t, sine, cosine,
                                           withNotches ? 1 : 0, 0, reverse ? 1 : 0);
                }
                if (withNotches && HasEntries(c->internals))
                    PlotPieceInternals(job, c, c->internals, placement, defaultTool, drawOnly, 0, textJustify,
                                       passMask, partPending, 1, sine, cosine, clip, startReverse);
                break;
            }
            default:
                if (IsNotchType(o.kind))
                    NotchLines(job, o.kind, x, y, x2, y2, o.size);
                break;
            }
            // The mark that the object is done. Each break of the switch comes through here,
            // including those that plotted nothing.
            o.kind = -o.kind;
        }
    }
    pSetSmooth(job, oldSmooth);
}

// Plots the buttons and notches that carry an operator stop, which PlotPieceInternals leaves out
// when they are only drawn. It sets no marks, so each call with the same group plots them again;
// objects already marked there no longer match the kinds tested here.
void PlotInternalStops(PlotParms* job, PieceRecord* piece, InternalBlock* internals,
                       const PlacementTransform* placement, int withConfirmation, int defaultTool,
                       int toolsPerSize, int cutTimeGroup, double sine, double cosine, const PlotClip& clip)
{
    if (job == nullptr || piece == nullptr || internals == nullptr)
        return;
    (void)toolsPerSize;
    const PlotJobSettings& s = PlotJob();
    const CPlotTool* preferred = defaultTool > 0 ? pGetToolByNumber(job, defaultTool, 0) : nullptr;
    Placer place{placement != nullptr ? *placement : PlacementTransform{}, sine, cosine};
    const int count = std::min<int>(piece->internalCount, static_cast<int>(internals->size()));
    for (int k = 0; k < count; ++k) {
        const InternalObject& o = (*internals)[static_cast<std::size_t>(k)];
        if (o.kind != InternalButton && !IsNotchType(o.kind))
            continue;
        const int stop = GetStopMode(o.modeCode);
        // Stop mode 8 counts in every call, mode 9 only when confirmation is asked for.
        if (stop != 8 && !(stop == 9 && withConfirmation))
            continue;
        const int time = GetCutTime(o.modeCode);
        // Not the same table as InGroup: here group -1 takes every time except 3, so time 2 is
        // included.
        const bool group = cutTimeGroup == 1    ? time == 3
                           : cutTimeGroup == 0  ? time == 2
                           : cutTimeGroup == -1 ? time != 3
                                                : time == 0 || time == 1;
        if (!group)
            continue;
        double x = o.x, y = o.y, x2 = o.x2, y2 = o.y2;
        place(&x, &y);
        if (IsNotchType(o.kind))
            place(&x2, &y2);
        if (!InsideClip(clip, x, y))
            continue;
        const int mode = GetOperationMode(o.modeCode);
        auto cut = [&] {
            const CPlotTool tool = SelectInternalTool(job, piece, o, preferred);
            pSelectTool(job, &tool);
            if (o.kind == InternalButton)
                pDrill(job, x, y, mode == OpAuxDrill, o.x2 / 2, 1, mode == OpDraw);
            else
                pNotch(job, x, y, x2, y2, o.kind == NotchI ? 0 : o.size, mode == OpPunch ? -o.kind : o.kind,
                       1, mode == OpCut && s.notchOverCut);
        };
        // A drawn object comes before the stop, so it is there to see when the machine halts; a
        // cut, punched or drilled one waits until after it. With OpNone only the stop is sent.
        if (mode == OpDraw)
            cut();
        pOptStop(job, 1, x, y);
        if (mode != OpDraw && mode != OpNone)
            cut();
    }
}

// Cuts one notch as part of the outline. The pen must stand at the notch's entry, where the
// outline walk has just brought it, and the line shapes below end at the exit, from where the walk
// goes on.
void PlotOutlineNotch(PlotParms* job, int index, OutlineNotchList& notches, int withConfirmation)
{
    if (job == nullptr || index < 0 || index >= static_cast<int>(notches.size()))
        return;
    const OutlineNotch& n = notches[static_cast<std::size_t>(index)];
    const PlotJobSettings& s = PlotJob();
    const int oldSmooth = pGetSmooth(job);
    CPlotTool* before = pGetTool(job);
    // The tool is copied by value before the notch selects its own, so the outline's tool can be
    // put back unchanged afterwards.
    const CPlotTool saved = before != nullptr ? *before : CPlotTool{};
    const bool ownTool = n.toolLayer >= 1;  // a tool or layer number of its own
    if (ownTool)
        pSelectTool(job, n.toolLayer, 0);
    if (job->device == kPenUpNotchDevice)
        pPenUp(job, 1);
    const int kind = n.kind;
    pSetSmooth(job, std::abs(kind) == NotchU ? 1 : 0);
    const int over = s.notchOverCut;
    const double w = n.width, depth = std::hypot(n.tipX - n.x, n.tipY - n.y);
    // The branches compare the signed kind, so punched notches, whose kind is negative, match none
    // of them and reach pNotch at the end.
    if ((kind == NotchT || kind == NotchI) && s.tiNotchesAsLines) {
        pLineToOvercut(job, n.tipX, n.tipY, over);
        // The pen goes back to the entry and runs straight across to the exit, so the outline has
        // no gap at the notch.
        pMoveTo(job, n.entryX, n.entryY, 0);
        pLineTo(job, n.exitX, n.exitY);
    } else if (kind == NotchV || kind == NotchL) {
        pLineToOvercut(job, n.tipX, n.tipY, over);
        pLineTo(job, n.exitX, n.exitY);
    } else if (kind == NotchU && !over) {
        const double ux = depth > kTol ? (n.tipX - n.x) / depth : 0,
                     uy = depth > kTol ? (n.tipY - n.y) / depth : 0;
        // Straight sides and a half circle: depth 0.5 and width 0.3 give sides of 0.35 and an arc
        // of radius 0.15. A notch no deeper than half its width has no room for the arc and
        // becomes two lines through the tip.
        if (depth > w / 2) {
            const double side = depth - w / 2;
            pLineTo(job, n.entryX + ux * side, n.entryY + uy * side);
            const bool cw = IsClockwise(n.entryX, n.entryY, n.tipX, n.tipY, n.exitX, n.exitY) != 0;
            pDrawArc(job, n.entryX + ux * side, n.entryY + uy * side, n.exitX + ux * side,
                     n.exitY + uy * side, cw ? -w / 2 : w / 2);
            pLineTo(job, n.exitX, n.exitY);
        } else {
            pLineTo(job, n.tipX, n.tipY);
            pLineTo(job, n.exitX, n.exitY);
        }
    } else if (kind == NotchBox || kind == NotchU) {
        const double ux = depth > kTol ? (n.tipX - n.x) / depth : 0,
                     uy = depth > kTol ? (n.tipY - n.y) / depth : 0;
        pLineToOvercut(job, n.entryX + ux * depth, n.entryY + uy * depth, over);
        pLineToOvercut(job, n.exitX + ux * depth, n.exitY + uy * depth, over);
        pLineTo(job, n.exitX, n.exitY);
    } else {
        pNotch(job, n.x, n.y, n.tipX, n.tipY, std::abs(kind) == NotchI ? 0 : w, kind, 1, kind > 0 && over);
    }
    if (n.stopMode == 8 || (n.stopMode == 9 && withConfirmation))
        pOptStop(job, s.moveBeforeStop, n.x, n.y);
    if (job->device == kPenUpNotchDevice)
        pPenUp(job, 1);
    if (ownTool && before != nullptr)
        pSelectTool(job, &saved);
    pSetSmooth(job, oldSmooth);
}

// Plots segment i up to its end point, or up to a notch that leads off it. If the walk stands on
// another segment, because an earlier notch has already jumped past this one, nothing is plotted.
void PlotOutlineSegment(PlotParms* job, const PieceRecord* piece, int i, OutlineNotchList& notches,
                        PlotWalkState& state, int withConfirmation)
{
    if (job == nullptr || piece == nullptr || piece->pointCount <= 0 || state.index != i)
        return;
    for (std::size_t k = 0; k < notches.size(); ++k) {
        OutlineNotch& item = notches[k];
        if (item.segment < 0 || item.entrySegment != i)
            continue;
        pLineTo(job, item.entryX, item.entryY);
        PlotOutlineNotch(job, static_cast<int>(k), notches, withConfirmation);
        item.segment = -1;
        // The walk resumes where the notch lets go of the outline. A notch entering on segment 3
        // and leaving on segment 5 sets the index to 5, so segment 4 is passed over and segment 5
        // is plotted from the exit on.
        state = {item.exitSegment, item.exitParameter};
        if (item.exitSegment != i)
            break;
    }
    if (state.index == i) {
        const InterfacePoint& p = OutlinePoint(piece, i + 1);
        pLineTo(job, p.x, p.y);
        state = {i + 1, 0.0};
    }
}

// Plots one arc section with its notches. Positions along the arc are angles travelled from a1 in
// the direction of turn, so reached, the notch parameters and the sweep can be compared directly.
void PlotOutlineArc(PlotParms* job, const PieceRecord* piece, int from, int to, double radius,
                    OutlineNotchList& notches, PlotWalkState& state, int withConfirmation)
{
    if (job == nullptr || piece == nullptr || piece->pointCount <= 0 || state.index != from)
        return;
    const InterfacePoint& p1 = OutlinePoint(piece, from);
    const InterfacePoint& p2 = OutlinePoint(piece, to);
    const OutlineArcSweep a = OutlineArcSweepOf(p1.x, p1.y, p2.x, p2.y, radius);
    double reached = state.consumed;
    for (std::size_t k = 0; k < notches.size(); ++k) {
        OutlineNotch& item = notches[k];
        // Passes over notches already cut and those entered before the point reached, since the
        // pen does not go back along the arc.
        if (item.segment < 0 || item.entrySegment != from || item.entryParameter < reached - kTol)
            continue;
        // A notch that begins right where the pen stands needs no arc before it; one of no length
        // would give the plotter nothing to turn through.
        if (std::fabs(item.entryParameter - reached) > kTol)
            PlotOutlineArcPiece(job, a.cx, a.cy, a.r, a.a1 + a.turn * reached,
                                a.a1 + a.turn * item.entryParameter, item.entryX, item.entryY, radius);
        PlotOutlineNotch(job, static_cast<int>(k), notches, withConfirmation);
        item.segment = -1;
        reached = item.exitParameter;
    }
    if (a.sweep - reached > kTol)
        PlotOutlineArcPiece(job, a.cx, a.cy, a.r, a.a1 + a.turn * reached, a.a2, p2.x, p2.y, radius);
    // Unlike a straight segment, the arc hands over at its own end even when its last notch
    // reached that far.
    state = {to, 0.0};
}

namespace {

// The walk of PlotOutlineWithNotches over the arc sections given (in the walk's own order).
void PlotOutlineWalk(PlotParms* job, PieceRecord* piece, ArcBlock& arcs, InternalBlock* internals,
                     const PlacementTransform* placement, double sine, double cosine, int withNotches,
                     int withConfirmation)
{
    // The piece borrows the caller's arc sections for the length of the walk. Its own pointer is
    // put back at the end, so no return may be added in between.
    ArcBlock* const ownArcs = piece->arcs;
    piece->arcs = arcs.empty() ? nullptr : &arcs;

    OutlineNotchList items;
    PlacementTransform t = placement != nullptr ? *placement : PlacementTransform{};
    const int count = withNotches && HasEntries(internals)
                          ? CollectNotchItems(items, piece, internals, 0, 1, 0, 0, 0, &t, sine, cosine,
                                              OpPunch, 1, 0, 0, 0, 0, 0)
                          : 0;
    PlotWalkState state;
    int segment;
    double x, y, parameter;
    // The walk may begin part way along a segment; the state is set to that same spot, so that the
    // first segment call agrees with where the pen is moved next.
    if (GetNotchWalkStart(piece, count > 0 ? &items : nullptr, count, 0, &segment, &x, &y, &parameter))
        state = {segment, parameter};
    pMoveTo(job, x, y, 0);

    // A run of segments that no notch still to cut enters is plotted as lines to their ends, as
    // each of its segments would be on its own.
    auto straightRun = [&](int i, int limit) {
        if (state.index != i)
            return i;
        // Finds the earliest segment in the run that an uncut notch enters. With i = 2, limit = 9
        // and a notch on segment 6, lines go to points 3, 4, 5 and 6, and the answer 6 leaves that
        // segment to PlotOutlineSegment.
        int firstEntry = limit;
        for (const OutlineNotch& item : items)
            if (item.segment >= 0 && item.entrySegment >= i && item.entrySegment < firstEntry)
                firstEntry = item.entrySegment;
        int k = i;
        for (; k < firstEntry; ++k) {
            const InterfacePoint& p = OutlinePoint(piece, k + 1);
            pLineTo(job, p.x, p.y);
        }
        if (k > i)
            state = {k, 0.0};
        return k;
    };
    WalkOutlineSections(
        piece, [&](int i) { PlotOutlineSegment(job, piece, i, items, state, withConfirmation); },
        [&](int from, int to, double radius) {
            PlotOutlineArc(job, piece, from, to, radius, items, state, withConfirmation);
        },
        straightRun);
    piece->arcs = ownArcs;
}

// The outline edge (the one starting at the vertex answered) nearest to a point.
int NearestOutlineEdge(const std::vector<InterfacePoint>& outline, double x, double y)
{
    const int n = static_cast<int>(outline.size());
    int best = 0;
    double bestDistance = 1e300;
    for (int e = 0; e < n; ++e) {
        const InterfacePoint& a = outline[static_cast<std::size_t>(e)];
        const InterfacePoint& b = outline[static_cast<std::size_t>((e + 1) % n)];
        const double d = tfDistPointLine(a.x, a.y, b.x, b.y, x, y, nullptr, nullptr, nullptr, kTol);
        // The strict comparison keeps the earlier edge on a tie, as when a notch sits exactly on a
        // shared vertex.
        if (d < bestDistance) {
            bestDistance = d;
            best = e;
        }
    }
    return best;
}

}  // namespace

void PlotOutlineWithNotches(PlotParms* job, PieceRecord* piece, InternalBlock* internals,
                            const PlacementTransform* placement, double sine, double cosine, int withNotches,
                            int withConfirmation, int reverseStart)
{
    if (job == nullptr || piece == nullptr || piece->pointCount < 2)
        return;
    const int n = piece->pointCount;
    ArcBlock arcs;
    WalkArcList(piece, placement, arcs);
    if (reverseStart && !piece->isOpen) {
        // Vertex 0 stays the start and the rest turn round: 0, 1, 2, 3 becomes 0, 3, 2, 1, with
        // the arc sections reversed to match. The points stay reversed in the record, so a caller
        // that needs the old order must pass a copy.
        std::reverse(piece->points.begin() + 1, piece->points.begin() + n);
        ReverseArcList(arcs, n, true);
    }
    PlotOutlineWalk(job, piece, arcs, internals, placement, sine, cosine, withNotches, withConfirmation);
}

// Plots the outline as the cuts of a chain, each with its own tool, direction and stretch. For
// each cut the piece's points, count and open flag are overwritten and the usual walk is run; all
// three are put back at the end.
void PlotOutlineCuts(PlotParms* job, PieceRecord* piece, const CutSegment* chain, InternalBlock* internals,
                     const PlacementTransform* placement, double sine, double cosine, int withNotches,
                     const PieceRecord* toolOwner)
{
    if (job == nullptr || piece == nullptr || piece->pointCount < 2)
        return;
    const int n = piece->pointCount;
    // Without a usable chain, or for an open, tiny, block or composite piece, the whole outline is
    // cut in one go with the owner's tool.
    if (chain == nullptr || IsCutSegmentEmpty(*chain) || piece->isOpen || n < 3 || piece->isBlock ||
        IsComposite(piece)) {
        SelectOutlineTool(job, toolOwner);
        PlotOutlineWithNotches(job, piece, internals, placement, sine, cosine, withNotches, 0, 0);
        pPenUp(job, 0);
        return;
    }
    ArcBlock outlineArcs;
    WalkArcList(piece, placement, outlineArcs);
    // The arc section each outline edge lies on (-1: none), in the outline's own turn.
    std::vector<int> arcOf(static_cast<std::size_t>(n), -1);
    for (std::size_t a = 0; a < outlineArcs.size(); ++a) {
        const ArcSection& s = outlineArcs[a];
        // Sections with no real radius or with a range outside the outline are left at -1, so
        // their edges are plotted as straight lines.
        if (std::fabs(s.radius) < kTol || s.from < 0 || s.to > n || s.from >= s.to)
            continue;
        for (int e = s.from; e < s.to; ++e)
            arcOf[static_cast<std::size_t>(e)] = static_cast<int>(a);
    }
    const std::vector<InterfacePoint> outline(piece->points.begin(), piece->points.begin() + n);
    // Each notch goes with the outline edge nearest to it: a cut takes the notches of the edges
    // it runs over, and a stretch left uncut (shared with a neighbour) takes none.
    std::vector<int> notchEdge;
    if (withNotches && HasEntries(internals)) {
        PlacementTransform t = placement != nullptr ? *placement : PlacementTransform{};
        for (const InternalObject& o : *internals) {
            // Objects that are no notch get -1 too, which keeps this list in step with the
            // internals by index. Notches already marked as plotted still count, hence the
            // absolute kind.
            int edge = -1;
            if (IsNotchType(std::abs(o.kind))) {
                double x = o.x, y = o.y;
                ApplyPlacementSinCos(&x, &y, 1, &t, sine, cosine, 0);
                edge = NearestOutlineEdge(outline, x, y);
            }
            notchEdge.push_back(edge);
        }
    }
    const int wasOpen = piece->isOpen;
    for (const CutSegment* cut = chain; cut != nullptr; cut = cut->next) {
        // A negative start means running backwards from vertex ~start, so vertex 0 can be given in
        // both directions: -1 is vertex 0 and -4 is vertex 3.
        const bool backwards = cut->start < 0;
        const int first = ((backwards ? ~cut->start : cut->start) % n + n) % n;
        const bool whole = cut->count <= 0 || cut->count >= n;
        const int edges = whole ? n : cut->count;
        // Edge k of the cut runs from its vertex k to its vertex k + 1; backwards it is the
        // outline edge that ends at vertex k, run against the outline.
        auto vertexOf = [&](int k) { return backwards ? ((first - k) % n + n) % n : (first + k) % n; };
        // With n = 5, first = 3 and two edges backwards, the vertices are 3, 2, 1 and the edges 2
        // and 1.
        auto edgeOf = [&](int k) { return backwards ? ((first - k - 1) % n + n) % n : (first + k) % n; };
        // A whole turn closes on its own first point, while an open stretch needs one point more
        // than it has edges: 3 edges take 4 points.
        const int points = whole ? n : edges + 1;
        for (int k = 0; k < points; ++k)
            piece->points[static_cast<std::size_t>(k)] = outline[static_cast<std::size_t>(vertexOf(k))];
        piece->pointCount = points;
        piece->isOpen = whole ? 0 : 1;
        ArcBlock arcs;
        // Neighbouring edges of one arc section are joined, so a cut covering part of an arc is
        // still plotted as an arc. If edges 1 and 2 of the cut lie on one section, the result is
        // {1, 3}; running backwards reverses the turn, so the radius changes sign.
        for (int k = 0; k < edges;) {
            const int a = arcOf[static_cast<std::size_t>(edgeOf(k))];
            int end = k + 1;
            while (end < edges && a >= 0 && arcOf[static_cast<std::size_t>(edgeOf(end))] == a)
                ++end;
            if (a >= 0) {
                const double r = outlineArcs[static_cast<std::size_t>(a)].radius;
                arcs.push_back({k, end, backwards ? -r : r});
            }
            k = end;
        }
        std::vector<char> onCut(static_cast<std::size_t>(n), 0);
        for (int k = 0; k < edges; ++k)
            onCut[static_cast<std::size_t>(edgeOf(k))] = 1;
        // The notches are copies that last for this cut only, so each cut gets just those on its
        // own edges and the piece's internals stay untouched.
        InternalBlock notches;
        for (std::size_t i = 0; i < notchEdge.size(); ++i)
            if (notchEdge[i] >= 0 && onCut[static_cast<std::size_t>(notchEdge[i])])
                notches.push_back((*internals)[i]);
        if (cut->tool > 0)
            pSelectTool(job, cut->tool, ToolCut);
        else
            SelectOutlineTool(job, toolOwner);
        PlotOutlineWalk(job, piece, arcs, &notches, placement, sine, cosine, withNotches, 0);
        pPenUp(job, 0);
    }
    std::copy(outline.begin(), outline.end(), piece->points.begin());
    piece->pointCount = n;
    piece->isOpen = wasOpen;
}

void SelectOutlineTool(PlotParms* job, const PieceRecord* piece)
{
    pSelectTool(job, piece != nullptr && piece->toolLayer > 0 ? piece->toolLayer : 0, ToolCut);
}

// Makes the piece ready to be plotted again. Contours and holes are followed down; the checks
// against the piece itself stop a record that lists itself from recursing without end.
void ClearPlotMarks(PieceRecord* piece)
{
    if (piece == nullptr)
        return;
    if (HasEntries(piece->internals))
        for (InternalObject& o : *piece->internals) {
            // The sign must be restored first, because a marked contour would not match
            // InternalContour below and its inner objects would stay marked.
            if (o.kind < 0)
                o.kind = -o.kind;
            if (o.kind == InternalContour && o.contour != nullptr && o.contour != piece)
                ClearPlotMarks(o.contour);
        }
    if (HasEntries(piece->holes))
        for (PieceRecord* hole : *piece->holes)
            if (hole != nullptr && hole != piece)
                ClearPlotMarks(hole);
}

void PlotRuler(PlotParms* job, double x0, double x1, double y, int textMode)
{
    if (job == nullptr || PlotJob().CutOnlyOutput)
        return;
    const int unit = Units().LinearUnit;
    const bool metric = unit == 1 || unit == 2 || unit == 6;
    // Plot coordinates are in centimetres, so a tick comes every centimetre or, for the other
    // units, every inch.
    const double u = metric ? 1.0 : 2.54;
    Select(job, ToolPen);
    pMoveTo(job, x0, y - 1, 0);
    // The small allowance keeps a tick that falls on an end of the ruler from being lost to
    // rounding.
    const long first = static_cast<long>(std::ceil(x0 / u - 1e-9)),
               last = static_cast<long>(std::floor(x1 / u + 1e-9));
    for (long k = first; k <= last; ++k) {
        const double x = k * u;
        // v is the gap between y and the top of the tick, so a smaller value makes a taller tick.
        // In metric, tick 5 is 0.4 high, tick 10 is 0.7 and tick 100 the full 1; otherwise the
        // tall ones fall on 12 and 36.
        double v = 0.8;
        if (metric)
            v = k % 100 == 0 ? 0 : k % 10 == 0 ? 0.3 : k % 5 == 0 ? 0.6 : 0.8;
        else
            v = k % 36 == 0 ? 0 : k % 12 == 0 ? 0.3 : 0.6;
        pLineTo(job, x, y - 1);
        pLineTo(job, x, y - v);
        const long whole = metric ? 100 : 36;
        if (k % whole == 0) {
            const std::string text = std::to_string(k / whole);
            pDrawText(job, x + 0.1, y - 0.9, text.c_str(), textMode, 0.8, 0.0, 1);
        }
        // Back to the base line, since the tick and its label have moved the pen away; the next
        // pass draws on from here.
        pMoveTo(job, x, y - 1, 0);
    }
    pLineTo(job, x1, y - 1);
}

void PlotPositionMark(PlotParms* job, double x, double y, int index, int toTheRight, int textMode)
{
    if (job == nullptr || PlotJob().CutOnlyOutput)
        return;
    // Letters repeat after Z: 0 gives A, 25 gives Z and 26 gives A again. Adding 26 keeps a
    // negative index within the alphabet, so -1 gives Z.
    const char label[2] = {static_cast<char>('A' + ((index % 26) + 26) % 26), '\0'};
    Select(job, ToolPen);
    pMoveTo(job, x, y - 1, 0);
    pLineTo(job, x, y - 0.2);
    pLineTo(job, toTheRight ? x + 0.1 : x - 0.1, y - 0.4);
    pDrawText(job, toTheRight ? x + 0.1 : x - 0.6, y - 1, label, textMode, 0.8, 0.0, 1);
}

void PlotPositionMarks(PlotParms* job, double low, double high, double y, int count, const double* starts,
                       const double* ends, int textMode)
{
    for (int i = 0; i < count; ++i) {
        // A start on low counts and one on high does not; for ends it is the other way round. With
        // neighbouring ranges 0 to 100 and 100 to 200, an end at 100 is marked only in the first
        // and a start at 100 only in the second. Both marks of one index carry the same letter.
        if (low <= starts[i] && starts[i] < high)
            PlotPositionMark(job, starts[i], y, i, 1, textMode);
        if (low < ends[i] && ends[i] <= high)
            PlotPositionMark(job, ends[i], y, i, 0, textMode);
    }
}

}  // namespace laymor
