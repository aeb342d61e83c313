/*
 * Places a piece's label in a long free strip of its outline, keeps base lines inside that
 * outline, and turns whole piece records. Fitting and clipping work in pixels on a Raster whose
 * origin is the top-left corner of the record's box, and the results go back to centimetres before
 * they are stored. RotatePieceRecord reduces its centre modes to one turn about the origin plus a
 * shift, and applies that same turn and shift to the points, reference points, internals, holes
 * and net outline, so that they stay in register.
 */
#include "laymor/marker/Labels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapGeometry.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "misc/Point.h"
#include "platform/profile.h"
#include "platform/region.h"

namespace laymor {

namespace {

using platform::Rect;
using platform::Region;

// Labels are fitted on a raster of their own, 10 pixels a centimetre from the record's
// top-left corner, so that a label does not depend on how far the board happens to be
// zoomed when the piece is made.
constexpr double kPixelsPerCm = 10.0;
constexpr double kTolerance = 0.001;
constexpr double kHalfPi = 1.57079632679489661923;

// std::lround's value, without the library call for the pixel coordinates a label asks
// (below 2^52 the truncation and the fraction left are exact).
long RoundToPixel(double v)
{
    // Negated so that NaN, like values from 2^52 up, goes to lround and not to the cast below.
    if (!(std::fabs(v) < 4503599627370496.0))
        return std::lround(v);
    const double whole = static_cast<double>(static_cast<long long>(v));
    const double fraction = v - whole;
    // Halves go away from zero: 2.5 leaves 2 and 0.5 and gives 3, -2.5 gives -3, -2.4 gives -2.
    return static_cast<long>(whole) + (fraction >= 0.5 ? 1 : 0) - (fraction <= -0.5 ? 1 : 0);
}

// Pixel rows count downwards while y grows upwards, so Y and WorldY subtract from top: with top =
// 20, y = 18.5 is row 15, and row 15 is 18.5 again.
struct Raster {
    double x0 = 0.0, top = 0.0;
    PixelMapping Mapping() const
    {
        // The lambdas capture copies of the corner, not this, so the mapping may outlive its
        // Raster.
        const double ox = x0, oy = top;
        return {[ox](double x) { return static_cast<int>(RoundToPixel((x - ox) * kPixelsPerCm)); },
                [oy](double y) { return static_cast<int>(RoundToPixel((oy - y) * kPixelsPerCm)); }};
    }
    int X(double x) const { return static_cast<int>(RoundToPixel((x - x0) * kPixelsPerCm)); }
    int Y(double y) const { return static_cast<int>(RoundToPixel((top - y) * kPixelsPerCm)); }
    double WorldX(double px) const { return x0 + px / kPixelsPerCm; }
    double WorldY(double py) const { return top - py / kPixelsPerCm; }
};

struct Probe {
    Rect box;
    bool oneRect = false;
    bool found = false;
};

bool IsBaseLine(const InternalObject& object) { return object.kind == InternalBaseLine; }

int TextLength(const std::string& text) { return static_cast<int>(text.size()); }

void SetLabel(PieceRecord* record, double x, double y, double angle, double height)
{
    const MarkerState& m = Marker();
    // A limit below 0.1 counts as not set and becomes 3.0 or 0.1. The lower limit is capped by the
    // upper one: with a maximum of 2 and a minimum of 5 the height is 2 whatever was asked.
    const double largest = m.LabelTextMax >= 0.1 ? m.LabelTextMax : 3.0;
    const double smallest = std::min(m.LabelTextMin >= 0.1 ? m.LabelTextMin : 0.1, largest);
    record->labelX = x;
    record->labelY = y;
    record->labelAngle = angle;
    record->labelHeight = std::max(std::min(height, largest), smallest);
}

// The label on the first base line whose box, made symmetric about its middle, meets the
// outline; false when none does.
bool FitOnBaseLine(PieceRecord* w, const StoredPieceOutline& outline, const Raster& raster, int lines,
                   int characters)
{
    if (!HasEntries(w->internals))
        return false;
    double x0, y0, x1, y1;
    GetPieceBounds(w, &x0, &y0, &x1, &y1);
    for (const InternalObject& line : *w->internals) {
        if (!IsBaseLine(line))
            continue;
        const double cx = (line.x + line.x2) / 2.0, cy = (line.y + line.y2) / 2.0;
        double bx0 = x0, bx1 = x1, by0 = y0, by1 = y1;
        // The nearer bound sets the half width: in bounds 0 to 10 a middle at 3 gives 0 to 6, one
        // at 8 gives 6 to 10. A middle outside the bounds leaves the ends reversed, which is why
        // the Rect below takes min and max.
        if ((bx0 + bx1) / 2.0 >= cx)
            bx1 = 2.0 * cx - bx0;
        else
            bx0 = 2.0 * cx - bx1;
        if ((by0 + by1) / 2.0 >= cy)
            by1 = 2.0 * cy - by0;
        else
            by0 = 2.0 * cy - by1;
        const Rect box{raster.X(std::min(bx0, bx1)), raster.Y(std::max(by0, by1)),
                       raster.X(std::max(bx0, bx1)) + 1, raster.Y(std::min(by0, by1)) + 1};
        platform::RegionKind kind = platform::RegionNull;
        const Rect r = outline.BoxWithin(box, &kind);
        if (kind == platform::RegionNull)
            continue;
        // The text height is the smaller of two limits: the box height shared among the lines, and
        // the height at which the characters fill the width. A width of 10 cm and 32 characters
        // allow 10 * 1.66 / 32, about 0.52 cm.
        SetLabel(w, cx, cy, 0.0,
                 std::min(r.Height() / kPixelsPerCm / lines, r.Width() / kPixelsPerCm * 1.66 / characters));
        return true;
    }
    return false;
}

}  // namespace

// The room is measured on the net outline when there is one, while the text is counted from the
// piece itself. Unless a base line settles it, three strips across compete with three upright ones
// (none when labels must be horizontal), and a strip at right angles through the winner's middle
// gives the room for the lines.
void FitPieceLabel(PieceRecord* record)
{
    if (record == nullptr || IsComposite(record))
        return;
    PieceRecord* w = record->netOutline != nullptr ? record->netOutline : record;
    UpdatePieceGeometry(w);
    const MarkerState& m = Marker();
    const int lines = m.MultiLineDescription ? 8 : 2;
    int characters = 32;
    if (!m.MultiLineDescription) {
        // The 10 added keeps the count above zero for the divisions below; strnlen stops at the
        // array's end when a name or code fills it without a terminator.
        characters = TextLength(GetPieceStyleName(record)) + TextLength(GetPieceSizeName(record)) +
                     static_cast<int>(strnlen(record->name, sizeof record->name)) +
                     static_cast<int>(strnlen(record->code, sizeof record->code)) + 10;
        if (record->description != nullptr)
            characters += TextLength(*record->description);
    }
    double x0, y0, x1, y1;
    GetPieceBounds(w, &x0, &y0, &x1, &y1);
    // A piece no board holds (a damaged file) gets no label: its pixels on the label's
    // raster would pass the int's edge.
    constexpr double kLargestCm = 1e8 / kPixelsPerCm;
    // Negated so that a NaN size is turned away as well.
    if (!(x1 - x0 < kLargestCm && y1 - y0 < kLargestCm))
        return;
    const Raster raster{x0, y1};
    // Only a few strips of the outline are asked: its rows answer them without the region.
    const StoredPieceOutline stored = CreateStoredPieceOutline(w, raster.Mapping());
    const StoredPieceOutline* outline = &stored;
    // An outline at coordinates beyond any board (a damaged file) makes no region to fit in.
    if (outline->IsEmpty())
        return;
    const bool onBaseLine =
        platform::GetProfileInt("velmora.ini", kMarkerSettingsSection, "DescToBaseLine", 0) != 0 &&
        FitOnBaseLine(w, *outline, raster, lines, characters);
    if (!onBaseLine) {
        const int left = raster.X(x0), right = raster.X(x1) + 1;
        const int top = raster.Y(y1), bottom = raster.Y(y0) + 1;
        // The strips in two walks over the rows: the three across first (a few rows), then
        // the three upright and the height at the middle of the widest across (every row).
        constexpr double kAt[3] = {0.5, 0.75, 0.25};
        Rect strips[4], boxes[4];
        platform::RegionKind kinds[4];
        for (int k = 0; k < 3; ++k) {
            const int y = raster.Y(y0 + kAt[k] * (y1 - y0));
            strips[k] = {left, y - 2, right, y + 2};
        }
        outline->BoxesWithin(strips, 3, boxes, kinds);
        Probe across, upright;
        for (int k = 0; k < 3; ++k) {
            // The middle strip is taken first, whatever it holds. A later one replaces it only
            // when it is a single rectangle and the one kept is broken or narrower, so on equal
            // widths the middle stays.
            const Probe p{boxes[k], kinds[k] == platform::RegionSimple, true};
            if (!across.found || (p.oneRect && (!across.oneRect || across.box.Width() < p.box.Width())))
                across = p;
        }
        const int mx = (across.box.left + across.box.right) / 2;
        const int uprights = m.HorizontalDescription ? 0 : 3;
        for (int k = 0; k < uprights; ++k) {
            const int x = raster.X(x0 + kAt[k] * (x1 - x0));
            strips[k] = {x - 2, top, x + 2, bottom};
        }
        // This extra strip asks for the height at the middle of the chosen strip across; it sits
        // at index 3, or at 0 when no upright strips are wanted.
        strips[uprights] = {mx - 2, top, mx + 2, bottom};
        outline->BoxesWithin(strips, uprights + 1, boxes, kinds);
        for (int k = 0; k < uprights; ++k) {
            const Probe p{boxes[k], kinds[k] == platform::RegionSimple, true};
            if (!upright.found || (p.oneRect && (!upright.oneRect || upright.box.Height() < p.box.Height())))
                upright = p;
        }
        const Rect acrossHeight = boxes[uprights];
        bool horizontal = true;
        if (!m.HorizontalDescription) {
            // An unbroken strip beats a broken one. When both are alike the upright one must be
            // more than 1.2 times as long to win: 100 pixels across against 120 stays horizontal
            // (600 >= 600), against 121 it turns upright.
            if (across.oneRect != upright.oneRect)
                horizontal = across.oneRect;
            else
                horizontal = 6 * across.box.Width() >= 5 * upright.box.Height();
        }
        if (horizontal) {
            const Rect& height = acrossHeight;
            const double width = across.box.Width() / kPixelsPerCm;
            const double room = height.Height() / kPixelsPerCm;
            SetLabel(w, raster.WorldX((across.box.left + across.box.right) / 2.0),
                     raster.WorldY((height.top + height.bottom) / 2.0), 0.0,
                     std::min(width * 1.66 / characters, room / lines));
        } else {
            // For an upright label the text runs along the strip's height, so the room for the
            // lines is the width, asked for anew at the strip's middle.
            const int my = (upright.box.top + upright.box.bottom) / 2;
            const Rect width = outline->BoxWithin({left, my - 2, right, my + 2});
            const double length = upright.box.Height() / kPixelsPerCm;
            const double room = width.Width() / kPixelsPerCm;
            SetLabel(w, raster.WorldX((width.left + width.right) / 2.0),
                     raster.WorldY((upright.box.top + upright.box.bottom) / 2.0), kHalfPi,
                     std::min(length * 1.66 / characters, room / lines));
        }
    }
    if (w != record) {
        record->labelX = w->labelX;
        record->labelY = w->labelY;
        record->labelAngle = w->labelAngle;
        record->labelHeight = w->labelHeight;
    }
}

int ClipBaseLines(PieceRecord* record)
{
    if (record == nullptr || !HasEntries(record->internals))
        return 0;
    double x0, y0, x1, y1;
    GetPieceBounds(record, &x0, &y0, &x1, &y1);
    const double r = Marker().DefaultButtonRadius;
    const Raster raster{x0, y1};
    // The outline's raster only once a base line asks for it: most pieces have none.
    std::unique_ptr<Region> outline;
    // Kept apart from the pointer because the region may come back null; the flag stops another
    // attempt at the next base line.
    bool rastered = false;
    // A range kept inside [lo, hi]: moved in keeping its length, cut when longer.
    auto keepIn = [](double& a, double& b, double lo, double hi) {
        const double length = b - a;
        if (length > hi - lo) {
            a = lo;
            b = hi;
        } else if (a < lo) {
            a = lo;
            b = lo + length;
        } else if (b > hi) {
            b = hi;
            a = hi - length;
        }
    };
    int count = 0;
    for (InternalObject& line : *record->internals) {
        if (!IsBaseLine(line))
            continue;
        ++count;
        double ax = std::min(line.x, line.x2), bx = std::max(line.x, line.x2);
        double ay = std::min(line.y, line.y2), by = std::max(line.y, line.y2);
        keepIn(ax, bx, x0 + r, x1 - r);
        keepIn(ay, by, y0 + r, y1 - r);
        if (!rastered) {
            outline = CreateStoredPieceRegion(record, raster.Mapping());
            rastered = true;
        }
        if (outline != nullptr) {
            // The box is taken slightly larger than the line, and the max and min below let the
            // answer shorten the line but not lengthen it. Where nothing of the outline is met,
            // the line keeps the place keepIn gave it.
            const Rect box{raster.X(ax) - 1, raster.Y(by) - 1, raster.X(bx) + 2, raster.Y(ay) + 2};
            platform::RegionKind kind = platform::RegionNull;
            const Rect m = outline->BoxWithin(box, &kind);
            if (kind != platform::RegionNull) {
                ax = std::max(ax, raster.WorldX(m.left));
                bx = std::min(bx, raster.WorldX(m.right));
                by = std::min(by, raster.WorldY(m.top));
                ay = std::max(ay, raster.WorldY(m.bottom));
            }
        }
        // Both directions are read before the ends are overwritten, so the line keeps its sense,
        // on which the angle in AlignToBaseLine depends.
        const bool xForward = line.x2 >= line.x, yForward = line.y2 >= line.y;
        line.x = xForward ? ax : bx;
        line.x2 = xForward ? bx : ax;
        line.y = yForward ? ay : by;
        line.y2 = yForward ? by : ay;
    }
    return count;
}

double AlignToBaseLine(PieceRecord* record)
{
    if (record == nullptr || !HasEntries(record->internals))
        return 0.0;
    for (const InternalObject& line : *record->internals) {
        if (!IsBaseLine(line))
            continue;
        // The sense of the line counts: one from (4, 0) to (0, 0) gives atan2(0, -4) = pi, so the
        // record makes a half turn about the line's middle. The angle is returned even when
        // RotatePieceRecord leaves the record alone, as it does for a composite.
        const double a = std::atan2(line.y2 - line.y, line.x2 - line.x);
        RotatePieceRecord(record, -a, 0, (line.x + line.x2) / 2.0, (line.y + line.y2) / 2.0);
        return a;
    }
    return 0.0;
}

namespace {

constexpr double kTurnTolerance = 0.001;

// A point turned about the origin, then moved by (tx, ty).
void Turn(double& x, double& y, double sine, double cosine, double tx, double ty)
{
    // Both results are formed before x is written, since the new y needs the old x.
    const double nx = x * cosine - y * sine, ny = x * sine + y * cosine;
    x = nx + tx;
    y = ny + ty;
}

void TurnPoints(PieceRecord* record, double sine, double cosine, double tx, double ty)
{
    const int n = std::min(record->pointCount, static_cast<int>(record->points.size()));
    for (int i = 0; i < n; ++i)
        Turn(record->points[static_cast<std::size_t>(i)].x, record->points[static_cast<std::size_t>(i)].y,
             sine, cosine, tx, ty);
}

// The stripe adjust method of an internal after a half turn: 0 <-> 7, 1 <-> 8, 5 <-> 6.
std::int32_t HalfTurnedStripeCode(std::int32_t code)
{
    const int method = GetStripeAdjustMethod(code);
    // Each swap is its own inverse, so two half turns restore the method. Methods 2 to 4 and
    // values outside the table keep the code as it is.
    static constexpr int kSwap[] = {7, 8, 2, 3, 4, 6, 5, 0, 1};
    const int next = method >= 0 && method <= 8 ? kSwap[method] : method;
    if (next == method)
        return code;
    return MakeInternalModeCode(GetStripeAdjustNumber(code), next, GetOperationMode(code), GetStopMode(code),
                                GetCutTime(code));
}

void TurnInternals(InternalBlock* internals, double a, double sine, double cosine, double tx, double ty,
                   bool halfTurn)
{
    if (internals == nullptr)
        return;
    for (InternalObject& o : *internals) {
        // The fields differ by kind: x2 and y2 of an arc and x2 of a text are angles, which only
        // have a added, while in lines and notches they are a second point that must be turned.
        // The fallthroughs let an arc do the work of a text and then that of a button.
        switch (o.kind) {
        case InternalArc: o.y2 = tfNormAngle(o.y2 + a); [[fallthrough]];
        case InternalText: o.x2 = tfNormAngle(o.x2 + a); [[fallthrough]];
        case InternalButton:
        case InternalCircle: Turn(o.x, o.y, sine, cosine, tx, ty); break;
        case InternalDartPoint: Turn(o.dartX, o.dartY, sine, cosine, tx, ty); [[fallthrough]];
        case InternalLine:
        case InternalBaseLine:
        case InternalPleat:
        case NotchT:
        case NotchV:
        case NotchI:
        case NotchL:
        case NotchPlain:
        case NotchU:
        case NotchBox:
            Turn(o.x, o.y, sine, cosine, tx, ty);
            Turn(o.x2, o.y2, sine, cosine, tx, ty);
            break;
        case InternalContour:
            if (o.contour != nullptr)
                RotateRecordWithHoles(o.contour, a, tx, ty, 1);
            break;
        default: break;
        }
        if (halfTurn && HasStripeAdjustNumber(o))
            o.modeCode = HalfTurnedStripeCode(o.modeCode);
    }
}

}  // namespace

void RotateRecordWithHoles(PieceRecord* record, double a, double tx, double ty, int rotateSelf)
{
    if (record == nullptr)
        return;
    // RotatePieceRecord passes 0 for the record itself, having already turned its points and
    // direction; doing it here too would double the turn.
    if (rotateSelf) {
        record->directionAngle = tfNormAngle(record->directionAngle + a);
        TurnPoints(record, std::sin(a), std::cos(a), tx, ty);
        UpdatePieceGeometry(record);
    }
    if (!HasEntries(record->holes))
        return;
    for (PieceRecord* hole : *record->holes) {
        if (hole == nullptr)
            continue;
        // RotatePieceRecord also turns the hole's internals; mode -1 takes the shift as given, so
        // the hole moves with its piece.
        if (HasEntries(hole->internals))
            RotatePieceRecord(hole, a, -1, tx, ty);
        else
            RotateRecordWithHoles(hole, a, tx, ty, 1);
    }
}

void RotatePieceRecord(PieceRecord* record, double angle, int centreMode, double x, double y)
{
    const double a = tfNormAngle(angle);
    if (record == nullptr || IsComposite(record) || record->pointCount < 2 || std::fabs(a) < kTurnTolerance)
        return;
    record->directionAngle = tfNormAngle(record->directionAngle + a);
    UpdatePieceGeometry(record);
    const double sine = std::sin(a), cosine = std::cos(a);
    double tx = x, ty = y;
    // Turning about a centre equals turning about the origin and then shifting by the centre less
    // its turned self. A quarter turn about (2, 1) takes that point to (-1, 2), so the shift is
    // (3, -1) and brings it back to (2, 1).
    if (centreMode > 0) {
        double x0, y0, x1, y1;
        GetPieceBounds(record, &x0, &y0, &x1, &y1);
        const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
        tx = cx - (cx * cosine - cy * sine);
        ty = cy - (cx * sine + cy * cosine);
    } else if (centreMode == 0) {
        tx = x - (x * cosine - y * sine);
        ty = y - (x * sine + y * cosine);
    }
    TurnPoints(record, sine, cosine, tx, ty);
    UpdatePieceGeometry(record);
    record->labelAngle = tfNormAngle(record->labelAngle + a);
    Turn(record->labelX, record->labelY, sine, cosine, tx, ty);
    // The further reference points: the stripe reference, the stripe-group origin and the
    // stripe offset point.
    Turn(record->stripeRefX, record->stripeRefY, sine, cosine, tx, ty);
    Turn(record->matchOffsetX, record->matchOffsetY, sine, cosine, tx, ty);
    Turn(record->stripeOffsetX, record->stripeOffsetY, sine, cosine, tx, ty);
    RotateRecordWithHoles(record, a, tx, ty, 0);
    const bool halfTurn = std::fabs(tfNormAngle(a - M_PI)) < kTurnTolerance;
    TurnInternals(record->internals, a, sine, cosine, tx, ty, halfTurn);
    // The net outline takes the piece's shift, not one from its own box, or the two would part.
    // Its label is copied because the piece's label is already turned.
    if (PieceRecord* net = record->netOutline) {
        net->labelX = record->labelX;
        net->labelY = record->labelY;
        net->labelAngle = record->labelAngle;
        net->directionAngle = tfNormAngle(net->directionAngle + a);
        TurnPoints(net, sine, cosine, tx, ty);
        UpdatePieceGeometry(net);
        if (net->internals != record->internals)  // shared with the piece: turned once
            TurnInternals(net->internals, a, sine, cosine, tx, ty, halfTurn);
        // Holes shared with the piece were turned with it above, and a second pass would turn them
        // twice.
        if (net->holes != record->holes)
            RotateRecordWithHoles(net, a, tx, ty, 0);
    }
}

}  // namespace laymor
