/*
 * Draws the marks of a contour point: marker, label, rule marker, attached objects and grade
 * cross. One path goes through a view and its bounds, the other straight to a device context in
 * device pixels. DrawContourPointOnView and DrawContourPointOnDevice are the entries for one point
 * at one size; they leave out a marker that the next drawn size repeats, and put labels and rule
 * markers at the base size alone. On a view, markers may be gathered during a CPointMarkerWalk, so
 * other drawing flushes them first to keep the order on the surface. The walk depth, the last
 * marker and NextDrawnSize are shared state that outlives a single call.
 */
#include "patrona/output/PointDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/grading/ContourPointGrading.h"
#include "patrona/grading/PointLabels.h"
#include "patrona/output/SpecialChainDrawing.h"
#include "patrona/output/PointLabelDrawing.h"
#include "patrona/grading/PositionList.h"
#include "patrona/output/MeasureLabelFont.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/output/AttachedDrawing.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/output/PieceDrawing.h"
#include "patrona/output/PointMarkBatch.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PieceColours.h"
#include "platform/gdi.h"

// Indexed by rule number less one through RuleColour; the last entry serves rule 13 and all higher
// numbers.
const uint32_t RuleColours[13] = {
    platform::RGB(255, 0, 0),     platform::RGB(0, 0, 255),   platform::RGB(128, 128, 0),
    platform::RGB(0, 255, 0),     platform::RGB(128, 0, 0),   platform::RGB(0, 0, 255),
    platform::RGB(128, 128, 128), platform::RGB(0, 255, 255), platform::RGB(255, 0, 255),
    platform::RGB(0, 0, 0),       platform::RGB(128, 0, 0),   platform::RGB(192, 192, 192),
    platform::RGB(128, 128, 128),
};

namespace {

// ShowModePiece bits of point marks.
constexpr uint32_t NoMarks = 0x20;
// When clear, a contour point with a seam takes entry 1 of the colour mode instead of the current
// pen colour, unless the piece drawn is itself a seam piece.
constexpr uint32_t SeamPointsInPieceColour = 0x10000;
constexpr uint32_t RuleMarkers = 0x20000;
// Has an effect only together with GradeMarkers: DrawPointLabel tests both bits before it works
// out a number.
constexpr uint32_t GradeNumbers = 0x400000;
constexpr uint32_t OrdinaryMarkers = 0x800000;
// With this bit off and OrdinaryMarkers on, a grade point still gets a marker, but the ordinary
// one.
constexpr uint32_t GradeMarkers = 0x1000000;
// ShowModePiece: the rule links in point labels.
constexpr uint32_t RuleLinks = 0x40000;
// ShowModeInternal: point names in labels.
constexpr uint32_t PointNames = 0x100000;

// The half opening of the head: each stroke leaves the arm's line by this angle.
constexpr double ViewHeadAngle = 0.15707963267948966;   // 9 degrees
constexpr double OutputHeadAngle = 0.3141592653589793;  // 18 degrees
constexpr platform::Color RuleMarkerFill = platform::RGB(255, 255, 128);

// The rule must be at least 1, since 0 would index in front of the table; callers test for that.
// Rule 1 takes entry 0, rules 13 and 20 both take entry 12.
uint32_t RuleColour(int rule) { return RuleColours[std::min(rule - 1, 12)]; }

bool HasRuleNumber(const CContourPoint& point) { return point.GetRuleNo1() >= 1 || point.GetRuleNo2() >= 1; }

// Gathers the selected positions anew at each call, so callers put it last in their conditions,
// behind the cheaper tests.
bool OnePointSelectedForGrading()
{
    CPositionList list;
    return CollectPiecePositions(list, 0, 1, nullptr) && list.GetCount() == 1;
}

// The point hardly moves between this size and the next drawn one: its marker is left to
// that size. pixels converts a world length to device pixels.
template <class Pixels>
bool RepeatsNextSize(Celement& piece, const CContourPoint& point, int size, Pixels&& pixels)
{
    // NextDrawnSize is set by whoever draws the sizes in turn. A value outside the size table
    // means that no further size follows, and then the marker must be drawn here.
    const int next = NextDrawnSize();
    if (next < 0 || next >= Design().SizeCount || size < 0)
        return false;
    // Both positions come from the same point of the same piece, so the difference is the grading
    // step between the two sizes.
    const Cpoint_type a = PointAtSize(piece, point, size), b = PointAtSize(piece, point, next);
    const double dx = std::fabs(a.x - b.x), dy = std::fabs(a.y - b.y);
    // The straight distance lies between the larger leg and the sum of both: most points
    // are decided without it.
    if (std::abs(pixels(dx + dy)) <= 2)
        return true;
    // Example: legs of 2 and 1 pixels have the sum 3 and the larger leg 2, so neither quick test
    // decides and the distance of about 2.24 is worked out. Legs of 3 and 3 end here with the
    // marker kept.
    if (std::abs(pixels(std::max(dx, dy))) > 2)
        return false;
    return std::abs(pixels(std::hypot(dx, dy))) <= 2;
}

// Closed outlines in device pixels through the view, repeated corners left out.
void DeviceOutline(CViewTransform& view, const std::vector<platform::Point>& pts)
{
    // Needs at least one corner, as front() is read without a test.
    view.MoveToDevice(pts.front().x, pts.front().y);
    platform::Point at = pts.front();
    // Runs one step past the last corner; the modulo brings it back to the first, which closes the
    // outline.
    for (size_t i = 1; i <= pts.size(); ++i) {
        const platform::Point p = pts[i % pts.size()];
        // Stands before the test for a repeated corner, so the bounds take in the outline even
        // when all corners coincide and no line is drawn.
        view.ExtendDeviceBounds(p.x, p.y);
        if (p == at)
            continue;
        view.LineToDevice(p.x, p.y);
        at = p;
    }
}

void PixelSquare(CViewTransform& view, int x, int y, int n)
{
    // Whole division keeps the square centred on the pixel: n = 5 gives corners 2 pixels either
    // side, n = 9 gives 4.
    const int h = n / 2;
    DeviceOutline(view, {{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}});
}

// With n = 3 the corners fall together and it is a 3 by 3 square.
void PixelOctagon(CViewTransform& view, int x, int y, int n)
{
    // For n = 9 the half width is 4, and the flat sides run from -1 to +1 about the centre. For n
    // = 3 it is 1, so corners coincide in pairs and DeviceOutline skips the repeats.
    const int h = n / 2;
    DeviceOutline(view, {{x - h, y + 1},
                         {x - h, y - 1},
                         {x - 1, y - h},
                         {x + 1, y - h},
                         {x + h, y - 1},
                         {x + h, y + 1},
                         {x + 1, y + h},
                         {x - 1, y + h}});
}

// The label of a point at the base size, in the piece's base-size colour.
void DrawPointLabel(platform::DC& dc, const CDeviceMapping& mapping, bool printing,
                    const CContourPoint& point, Celement& piece, int gradePoint, platform::Rect* bounds)
{
    const CDesignContext& design = Design();
    std::string number;
    // Seam pieces get no grade number, though their points may still have a name or rule link to
    // show.
    const bool numbered = (design.ShowModePiece & GradeNumbers) && (design.ShowModePiece & GradeMarkers) &&
                          gradePoint && !piece.IsSeamPiece();
    if (numbered)
        number = GradePointNumber(piece, point);
    const std::string* name = (design.ShowModeInternal & PointNames) ? &point.GetName() : nullptr;
    // Without a number, a name or a rule link shown there is no text to work out.
    if (!numbered && (!name || name->empty()) && !(design.ShowModePiece & RuleLinks))
        return;
    // Most points have no label: the gathered markers need not go out for them.
    if (PointLabelText(point, numbered ? number.c_str() : nullptr, name).empty())
        return;
    // The text goes directly to the device context, so markers gathered earlier have to be on the
    // surface before it.
    FlushPointMarkers();
    uint32_t colour = 0;
    int style = 0;
    GetPieceDrawColor(design.BaseSizeIndex, colour, style, &piece);
    const platform::Color old = dc.SetTextColor(PaperColour(colour, printing));
    DrawLabel(point, dc, mapping, numbered ? number.c_str() : nullptr, name, piece.GetNextPoint(&point),
              bounds);
    dc.SetTextColor(old);
}

// Sized in world units from the measure label font, so the marker scales with the view. The circle
// has radius s and its centre lies 1.5 s across and 2 s up in y from the point; rule 1 is its
// upright bar, rule 2 its level one.
void DrawRuleMarkerWorld(CViewTransform& view, double x, double y, const CContourPoint& point)
{
    platform::DC* dc = view.GetDC();
    if (!dc || !HasRuleNumber(point))
        return;
    // The font height may be negative, hence the absolute value; a negative s would put the marker
    // on the other side of the point.
    const double s = std::fabs(MeasureLabelFont().height);
    const bool printing = PathDrawState().PrintingInProgress || view.IsPrinting();
    const double cx = x + 1.5 * s, cy = y + 2.0 * s;
    platform::PenScope pen(dc, {platform::PS_SOLID, 1, PaperColour(CColorTable::GetColor(1), printing)},
                           {platform::BS_SOLID, RuleMarkerFill});
    view.MoveTo(x, y);
    view.LineTo(x + 1.5 * s, y + 0.7 * s);
    view.LineTo(cx, cy);
    // Must follow the lines: the stem runs on to the centre, and the filled circle covers the part
    // of it beyond y + s. The rule bars come later still, or the fill would hide them.
    view.DrawEllipse(cx - s, cy - s, cx + s, cy + s);
    if (point.GetRuleNo1() > 0) {
        // The bars reach 0.9 s from the centre, which keeps the 3 wide pen about within the
        // circle. The scope ends with the block, so the second bar starts from the thin pen again.
        platform::PenScope rule(dc, {platform::PS_SOLID, 3, RuleColour(point.GetRuleNo1())});
        view.MoveTo(cx, cy + 0.9 * s);
        view.LineTo(cx, cy - 0.9 * s);
    }
    if (point.GetRuleNo2() > 0) {
        platform::PenScope rule(dc, {platform::PS_SOLID, 3, RuleColour(point.GetRuleNo2())});
        view.MoveTo(cx - 0.9 * s, cy);
        view.LineTo(cx + 0.9 * s, cy);
    }
}

// The fixed-size counterpart of DrawRuleMarkerWorld: the circle is 14 pixels across about (x + 10,
// y - 15) at any zoom. The y offsets are subtracted here because they are device pixels, not world
// units.
void DrawRuleMarkerPixels(platform::DC& dc, int x, int y, const CContourPoint& point)
{
    if (!HasRuleNumber(point))
        return;
    platform::PenScope pen(&dc, {platform::PS_SOLID, 1, platform::RGB(0, 0, 0)},
                           {platform::BS_SOLID, RuleMarkerFill});
    dc.Line({x, y}, {x + 10, y - 5});
    dc.Line({x + 10, y - 5}, {x + 10, y - 15});
    dc.Ellipse({x + 3, y - 22, x + 17, y - 8});
    if (point.GetRuleNo1() > 0) {
        platform::PenScope rule(&dc, {platform::PS_SOLID, 3, RuleColour(point.GetRuleNo1())});
        dc.Line({x + 10, y - 22}, {x + 10, y - 9});
    }
    if (point.GetRuleNo2() > 0) {
        platform::PenScope rule(&dc, {platform::PS_SOLID, 3, RuleColour(point.GetRuleNo2())});
        dc.Line({x + 3, y - 15}, {x + 16, y - 15});
    }
}

// Unlike on a view, a selected point gets its marker here even when both marker bits are off. The
// fill tells points with a seam (grey) from those without (black).
void DrawDeviceMarker(platform::DC& dc, int gradePoint, int selected, int x, int y,
                      const CContourPoint& point)
{
    const uint32_t mode = Design().ShowModePiece;
    const platform::Brush fill{platform::BS_SOLID,
                               HasSeam(point) ? platform::RGB(192, 192, 192) : platform::RGB(0, 0, 0)};
    platform::PenScope penScope(&dc);
    penScope.SelectBrush(fill);
    if (gradePoint && (selected || (mode & GradeMarkers)))
        dc.Rectangle({x - 3, y - 3, x + 3, y + 3});
    else if (selected || (mode & OrdinaryMarkers))
        dc.Ellipse({x - 2, y - 2, x + 2, y + 2});
    if (selected) {
        // With the fill left on, the larger selection ring would paint over the marker just drawn
        // inside it.
        dc.SelectBrush({platform::BS_NULL});
        if (gradePoint) {
            dc.Rectangle({x - 5, y - 5, x + 5, y + 5});
            // Asks for the cross on each selected grade point; the callee draws it only when the
            // grade axes are shown and exactly one position is selected.
            DrawGradeCrossPixels(&dc, x, y, point.GetGradeAngle(), 0);
        } else {
            dc.Ellipse({x - 4, y - 4, x + 4, y + 4});
        }
    }
}

// The arms of the world-unit cross: 30 and 60 pixels of the mapping in world units.
struct CCrossArms {
    Cpoint_type start, tip[2];
    double angle[2];
    double head;
};
// Example: at 0.5 world units a pixel l is 30, so with angle 0 the tips are (x + 15, y) and (x, y
// + 30) and the heads are 5 long.
CCrossArms CrossArms(double x, double y, double angle, const CDeviceMapping& mapping)
{
    // The difference of two conversions cancels the mapping's origin and leaves a pure length.
    const double l = mapping.DeviceToWorldX(60) - mapping.DeviceToWorldX(0);
    const double across = angle + std::numbers::pi / 2.0;
    return {{x, y},
            {{x + l / 2.0 * std::cos(angle), y + l / 2.0 * std::sin(angle)},
             {x + l * std::cos(across), y + l * std::sin(across)}},
            {angle, across},
            l / 6.0};
}

template <class ToDevice>
void AddArms(DeviceBounds& result, const CCrossArms& arms, ToDevice&& toDevice)
{
    for (const Cpoint_type& p : {arms.start, arms.tip[0], arms.tip[1]})
        result.AddPoint(toDevice(p));
}

// What decides whether a second marker would look the same: target, pixel, kind, colour and raster
// operation. A field left out here would let a differing marker be dropped as a repeat.
struct CLastMarker {
    const platform::DC* dc = nullptr;
    int x = 0, y = 0;
    bool grade = false;
    platform::Color colour = 0;
    int rop = 0;
    // False after a reset, so that a cleared record is never taken for a marker at pixel (0, 0).
    bool valid = false;
    bool operator==(const CLastMarker&) const = default;
};
CLastMarker& LastMarker()
{
    static CLastMarker last;
    return last;
}
// A count rather than a flag, so that walks may nest: gathering and skipping repeats stay on until
// the outermost walk ends.
int& MarkerWalkDepth()
{
    static int depth = 0;
    return depth;
}

}  // namespace

// Clears the last marker, since a match with one from an earlier walk could suppress a marker that
// has to be drawn anew.
CPointMarkerWalk::CPointMarkerWalk()
{
    ++MarkerWalkDepth();
    LastMarker() = {};
}

CPointMarkerWalk::~CPointMarkerWalk()
{
    // Markers gathered during the walk are still pending here; without the flush they would wait
    // for some later drawing.
    FlushPointMarkers();
    --MarkerWalkDepth();
    LastMarker() = {};
}

// Draws in the pen colour current at the call, so the caller selects the size's pen first. Within
// a walk an unselected marker may be skipped as a repeat or handed to the batch; otherwise it is
// drawn at once.
void DrawPointMarkerOnView(CViewTransform& view, int gradePoint, int selected, int x, int y,
                           const CContourPoint& point, int seamPiece)
{
    const uint32_t mode = Design().ShowModePiece;
    platform::DC* dc = view.GetDC();
    if ((mode & NoMarks) || !dc)
        return;
    platform::Color colour = dc->GetPen().color;
    if (HasSeam(point) && !seamPiece && !(mode & SeamPointsInPieceColour))
        colour = ColourMode().colours[1];
    // Points closer than a pixel (fine curves zoomed out) would draw the same marker on the
    // same pixels again: one walk over a contour draws it once.
    CLastMarker& last = LastMarker();
    const CLastMarker now{dc, x, y, gradePoint != 0, colour, dc->GetROP2(), true};
    if (MarkerWalkDepth() > 0) {
        if (!selected && last.valid && last == now)
            return;
        // A selected point clears the record, so an unselected one on the same pixel after it is
        // not skipped on its account.
        last = selected ? CLastMarker{} : now;
        const bool marked = (gradePoint && (mode & GradeMarkers)) || (mode & OrdinaryMarkers);
        // A false answer means the batch did not take the marker, and the code below draws it
        // directly.
        if (!selected && marked && GatherPointMarker(view, colour, x, y, gradePoint && (mode & GradeMarkers)))
            return;
    }
    // Reached for markers drawn directly; those gathered before must go out first, or they would
    // land on top.
    FlushPointMarkers();
    platform::PenScope pen(dc, {platform::PS_SOLID, 1, colour});
    bool drawn = false;
    if (gradePoint && (mode & GradeMarkers)) {
        PixelSquare(view, x, y, 5);
        PixelOctagon(view, x, y, 3);
        drawn = true;
    } else if (mode & OrdinaryMarkers) {
        PixelOctagon(view, x, y, 3);
        drawn = true;
    }
    // The selection ring needs a marker to go round, so with both marker bits off a selected point
    // shows nothing on a view.
    if (!drawn || !selected)
        return;
    if (gradePoint) {
        PixelSquare(view, x, y, 9);
        if (mode & GradeMarkers)
            DrawGradeCrossPixels(dc, x, y, point.GetGradeAngle(), 0);
    } else {
        PixelOctagon(view, x, y, 9);
    }
}

// Attached objects come first and do not depend on the marker bits; the marker, label and rule
// marker after them do. x and y are the point's world position at this size, given by the caller.
void DrawContourPointOnView(CViewTransform& view, int gradePoint, int selected, double x, double y, int size,
                            CContourPoint& point, Celement& piece)
{
    const CDesignContext& design = Design();
    const uint32_t mode = design.ShowModePiece;
    // Axes and darts read ShowModeInternal 0x200 (lines or end symbols) themselves.
    if (point.GetFirstAttached() && GetCurrentPiece()) {
        FlushPointMarkers();
        for (CAttachedObject* o = point.GetFirstAttached(); o; o = o->GetNextAttached())
            DrawAttached(*o, view, point, &piece, size, 0);
    }
    if (!(mode & (GradeMarkers | OrdinaryMarkers)))
        return;
    // Holds back the marker alone: the label and rule marker below are still drawn at the base
    // size when the next size falls on the same pixels.
    const bool leftOut = RepeatsNextSize(
        piece, point, size, [&view](double d) { return view.WorldToDeviceX(d) - view.WorldToDeviceX(0.0); });
    if (!leftOut && !(mode & NoMarks))
        DrawPointMarkerOnView(view, gradePoint, selected, view.WorldToDeviceX(x), view.WorldToDeviceY(y),
                              point, piece.IsSeamPiece());
    if (size != design.BaseSizeIndex || (mode & NoMarks))
        return;
    if (view.IsScreen() && !piece.IsSeamPiece() && view.GetDC()) {
        platform::Rect drawnRect;
        DrawPointLabel(*view.GetDC(), view, PathDrawState().PrintingInProgress || view.IsPrinting(), point,
                       piece, gradePoint, &drawnRect);
        // The label went to the device context past the view, so its rectangle is added to the
        // view's bounds by hand. An empty rectangle means no text was drawn.
        if (!drawnRect.IsEmpty()) {
            view.ExtendDeviceBounds(drawnRect.left, drawnRect.top);
            view.ExtendDeviceBounds(drawnRect.right, drawnRect.bottom);
        }
    }
    if (gradePoint && (mode & RuleMarkers) && HasRuleNumber(point)) {
        FlushPointMarkers();
        DrawRuleMarkerWorld(view, x, y, point);
    }
}

// Takes x and y already in device pixels. The order differs from the view's: marker and label
// first, then the attached objects, the rule marker last.
void DrawContourPointOnDevice(platform::DC& dc, int gradePoint, int selected, int x, int y, int size,
                              CContourPoint& point, Celement& piece)
{
    const CDesignContext& design = Design();
    const uint32_t mode = design.ShowModePiece;
    // The plot gets the attached objects only.
    const bool marks = !PathDrawState().PlottingInProgress && !(mode & NoMarks);
    // Measured through the output mapping, so whether two sizes coincide depends on the resolution
    // of the current output.
    const bool leftOut = RepeatsNextSize(
        piece, point, size, [](double d) { return OutputWorldToDeviceX(d) - OutputWorldToDeviceX(0.0); });
    if (marks && !leftOut)
        DrawDeviceMarker(dc, gradePoint, selected, x, y, point);
    const bool atBase = size == design.BaseSizeIndex;
    if (marks && atBase)
        DrawPointLabel(dc, BoardMapping(), PathDrawState().PrintingInProgress != 0, point, piece, gradePoint,
                       nullptr);
    if (GetCurrentPiece())
        for (CAttachedObject* o = point.GetFirstAttached(); o; o = o->GetNextAttached())
            DrawAttachedOutput(*o, dc, point, &piece, size, 0);
    if (marks && atBase && gradePoint && (mode & RuleMarkers))
        DrawRuleMarkerPixels(dc, x, y, point);
}

// The bounds stay empty when the cross is neither drawn nor measured. Measuring ignores the
// selection and the grade axes setting, so a caller can get the extent of a cross that is not on
// the surface.
DeviceBounds DrawGradeCrossPixels(platform::DC* dc, int x, int y, double angle, int measureOnly)
{
    DeviceBounds bounds;
    const bool draw = !measureOnly && dc && GradeAxesShown() && OnePointSelectedForGrading();
    if (!draw && !measureOnly)
        return bounds;
    // A null context makes this a pure measurement; the rectangle comes back either way.
    const platform::Rect r = DrawGradeCrossAtDevice(draw ? dc : nullptr, x, y, angle);
    bounds.AddPoint(r.left, r.top);
    bounds.AddPoint(r.right, r.bottom);
    return bounds;
}

// Adds to result without resetting it, so the caller can gather several extents in one. The grade
// axes setting is not tested here, unlike in DrawGradeCrossPixels.
void DrawGradeCrossOnView(DeviceBounds& result, double x, double y, double angle, CViewTransform& view,
                          int measureOnly)
{
    const bool draw = !measureOnly && view.GetDC() && OnePointSelectedForGrading();
    if (!draw && !measureOnly)
        return;
    const CCrossArms arms = CrossArms(x, y, angle, view);
    if (draw)
        for (int i = 0; i < 2; ++i) {
            view.MoveTo(arms.start.x, arms.start.y);
            view.LineTo(arms.tip[i].x, arms.tip[i].y);
            // The head's angle is the direction from the tip back along the arm, hence the half
            // turn.
            ViewArrowHead(view, arms.tip[i].x, arms.tip[i].y, arms.angle[i] + std::numbers::pi, arms.head);
        }
    AddArms(result, arms, [&view](const Cpoint_type& p) {
        return platform::Point{view.WorldToDeviceX(p.x), view.WorldToDeviceY(p.y)};
    });
}

void DrawGradeCrossOutput(DeviceBounds& result, double x, double y, double angle, CDrawTarget* target,
                          int measureOnly)
{
    const bool draw = !measureOnly && target && OnePointSelectedForGrading();
    // Without a target the code goes on to measure even when measureOnly is 0; with a target it
    // leaves here if there is nothing to draw or measure.
    if (!draw && !measureOnly && target)
        return;
    // The arm lengths follow the board's pixels even when the cross goes to another output, whose
    // own mapping only converts the bounds.
    const CCrossArms arms = CrossArms(x, y, angle, BoardMapping());
    if (draw)
        for (int i = 0; i < 2; ++i) {
            OutputMoveTo(target->GetDC(), arms.start.x, arms.start.y);
            OutputLineTo(target->GetDC(), arms.tip[i].x, arms.tip[i].y);
            OutputArrowHead(target->GetDC(), arms.tip[i].x, arms.tip[i].y, arms.angle[i] + std::numbers::pi,
                            arms.head);
        }
    // Measured for the board when there is no target.
    AddArms(result, arms, [target](const Cpoint_type& p) {
        if (!target)
            return platform::Point{BoardMapping().WorldToDeviceX(p.x), BoardMapping().WorldToDeviceY(p.y)};
        return platform::Point{OutputWorldToDeviceX(p.x), OutputWorldToDeviceY(p.y)};
    });
}

// An open head of two separate strokes, each starting at the tip. With angle pi and length 10 they
// end 9.88 before the tip in x and 1.56 to either side in y.
void ViewArrowHead(CViewTransform& view, double tipX, double tipY, double angle, double length)
{
    for (double side : {angle + ViewHeadAngle, angle - ViewHeadAngle}) {
        view.MoveTo(tipX, tipY);
        view.LineTo(tipX + length * std::cos(side), tipY + length * std::sin(side));
    }
}

// A closed triangle in one run of lines, twice as wide in angle as the view's head: length 10
// reaches 9.51 back and 3.09 to either side.
void OutputArrowHead(platform::DC* dc, double tipX, double tipY, double angle, double length)
{
    OutputMoveTo(dc, tipX, tipY);
    OutputLineTo(dc, tipX + length * std::cos(angle + OutputHeadAngle),
                 tipY + length * std::sin(angle + OutputHeadAngle));
    OutputLineTo(dc, tipX + length * std::cos(angle - OutputHeadAngle),
                 tipY + length * std::sin(angle - OutputHeadAngle));
    OutputLineTo(dc, tipX, tipY);
}

void RedrawPointMarkers(platform::DC* dc, CContourPoint& point, Celement& piece)
{
    // Holds a context fetched here until the function returns; one passed in stays the caller's.
    std::unique_ptr<platform::DC> own;
    if (!dc) {
        platform::Surface* board = GetBoardWindow();
        own = board ? board->GetDC() : nullptr;
        dc = own.get();
        if (!dc)
            return;
    }
    // Outside a piece drawing every shown size is marked: a next size left over from the
    // last drawing must not hide one.
    const int next = NextDrawnSize();
    // Set only once a context is certain, because the early return above would leave the shared
    // value changed. It is put back after the loop for a drawing that may be under way.
    NextDrawnSize() = -1;
    const CDesignContext& design = Design();
    const CDeviceMapping& mapping = BoardMapping();
    const bool current = GetCurrentPiece() == &piece;
    for (int i = 0; i < design.SizeCount; ++i) {
        if (!design.SizeTable[i].IsEnabled())
            continue;
        const Cpoint_type at = PositionAt(point, i);
        DrawContourPointOnDevice(*dc, point.IsGradePoint(),
                                 point.IsSelected() && i == design.BaseSizeIndex && current,
                                 mapping.WorldToDeviceX(at.x), mapping.WorldToDeviceY(at.y), i, point, piece);
    }
    NextDrawnSize() = next;
}
