/*
 * Draws piece outlines with their arcs, notches and holes through the board transform. A walk goes
 * round the outline section by section, gathers straight lines into one polyline, and breaks off
 * wherever a notch replaces part of the outline. Notch drawing and arcs start from the current
 * position, so the gathered points are sent to the device before either begins. The contour
 * methods choose between a piece's own outline and its net outline, and composites repeat this for
 * their components. Stored records that still need placing are copied into scratch records first,
 * so placing them changes the copy alone.
 */
#include "laymor/output/PieceOutlineDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <utility>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Placement.h"
#include "laymor/output/MarkerFonts.h"
#include "laymor/output/PieceInternalsDrawing.h"
#include "laymor/output/PieceLabels.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr double kTol = 0.001;
constexpr double kPi = 3.14159265358979323846;

std::uint32_t ShowFlags() { return static_cast<std::uint32_t>(Marker().MarkerDisplayFlags); }

// A scratch record for the length of a drawing call, given back on every path.
class ScratchCopy {
public:
    // The record is null when the source is null or no scratch record can be had, so callers test
    // get() before using it. Copying is barred because two owners would give the record back
    // twice.
    explicit ScratchCopy(const PieceRecord* source)
        : m_record(source != nullptr ? AllocScratchPiece() : nullptr)
    {
        if (m_record != nullptr)
            CopyPieceRecord(m_record, source);
    }
    ~ScratchCopy()
    {
        if (m_record != nullptr)
            ReleaseScratchPiece();
    }
    ScratchCopy(const ScratchCopy&) = delete;
    ScratchCopy& operator=(const ScratchCopy&) = delete;
    PieceRecord* get() const { return m_record; }

private:
    PieceRecord* m_record;
};

// The arc list a drawing follows, swapped into the piece for the call: a closed outline
// under a mirroring placement runs backwards, so its sections are reversed and renumbered.
class DrawingArcs {
public:
    // The piece points into this object while it lives, so it must outlast the walk; the
    // destructor puts the piece's own list back. A preview gets no arcs and joins the outline's
    // points by straight lines.
    DrawingArcs(PieceRecord* piece, const PlacementTransform* transform)
        : m_piece(piece), m_saved(piece->arcs)
    {
        if (BoardTransform().previewPaintActive || !HasEntries(piece->arcs)) {
            m_piece->arcs = nullptr;
            return;
        }
        WalkArcList(piece, transform, m_copy);
        m_piece->arcs = &m_copy;
    }
    ~DrawingArcs() { m_piece->arcs = m_saved; }
    DrawingArcs(const DrawingArcs&) = delete;
    DrawingArcs& operator=(const DrawingArcs&) = delete;

private:
    PieceRecord* m_piece;
    ArcBlock* m_saved;
    ArcBlock m_copy;
};

// `index` is the segment the walk stands at, and `consumed` is how far it has got into it, on arcs
// as an angle in radians.
struct WalkState {
    int index = 0;
    double consumed = 0.0;
};

// The board points of straight runs, kept from outline to outline.
std::vector<platform::Point>& WalkRunBuffer()
{
    thread_local std::vector<platform::Point> buffer(256);
    return buffer;
}

// Sections arrive in outline order and are skipped unless they start at `state.index`; a notch
// that ends further on moves that index ahead, which leaves out the stretch it replaces. A drawn
// notch is struck off by setting its segment to -1.
struct OutlineWalk {
    OutlineWalk(platform::DC& dc_, PieceRecord* piece_, OutlineNotchList& items_, platform::Color textColor_)
        : dc(dc_), piece(piece_), items(items_), textColor(textColor_)
    {}

    // The segments where a notch begins, once the start of the walk has settled them: any
    // other segment goes straight on.
    void FindNotchEntries()
    {
        entryCount = 0;
        for (const OutlineNotch& item : items) {
            if (item.segment < 0)
                continue;
            // A 17th notch doesn't fit the array. From then on any segment may hold one, which
            // turns StraightRun off and leaves the work to Segment.
            if (entryCount == entries.size()) {
                entryCount = kAnyEntry;
                break;
            }
            entries[entryCount++] = item.entrySegment;
        }
    }

    platform::DC& dc;
    PieceRecord* piece;
    OutlineNotchList& items;
    platform::Color textColor;
    WalkState state{};
    // Straight runs go to the device in one polyline; lines that stay on one pixel draw
    // nothing and are left out. The first `used` points of the buffer are the run.
    std::vector<platform::Point>& run = WalkRunBuffer();
    std::size_t used = 0;

    BoardTransformState& view = BoardTransform();
    // The world point the last LineTo reached, handed to the board's current position
    // when the run goes to the device (the notches and arcs drawn between start there).
    double lastX = 0.0, lastY = 0.0;
    bool moved = false;
    static constexpr std::size_t kAnyEntry = ~std::size_t{0};
    std::array<int, 16> entries{};
    std::size_t entryCount = 0;

    bool MayEnterNotch(int segment) const
    {
        if (entryCount == kAnyEntry)
            return true;
        for (std::size_t k = 0; k < entryCount; ++k)
            if (entries[k] == segment)
                return true;
        return false;
    }

    // WorldToScreenX and Y, for the points of a run.
    static int Round(double v)
    {
        // Casting a value outside the range of int is undefined, so it is clamped, and a NaN
        // becomes 0. Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
        if (!(v > -2147483000.0 && v < 2147483000.0))
            return v > 0.0 ? 2147483647 : (v < 0.0 ? -2147483647 - 1 : 0);
        return static_cast<int>(v > 0.0 ? v + 0.5 : v - 0.5);
    }
    void LineTo(double x, double y)
    {
        const platform::Point p{Round(view.viewLeft + (x - view.worldX0) * view.scaleX),
                                Round(view.viewBottom - (y - view.worldY0) * view.scaleY)};
        if (used == run.size())
            run.resize(2 * run.size() + 16);
        const platform::Point last = used != 0 ? run[used - 1] : dc.GetCurrentPosition();
        // Written always, kept only when it moved on: no branch on the pixel.
        run[used] = p;
        used += p == last ? 0 : 1;
        lastX = x;
        lastY = y;
        moved = true;
    }
    // The segments from `from` up to `to` (not past a segment where a notch begins) in one
    // go, as Segment would draw them one by one; the segment the walk reached.
    int StraightRun(int from, int to)
    {
        if (state.index != from || entryCount == kAnyEntry)
            return from;
        int end = to;
        // The nearest notch ahead cuts the run short: from 3 to 9 with a notch entering at 6 adds
        // points 4, 5 and 6. An entry whose notch is already drawn still stops the run; Segment
        // then finds no item for it and goes straight on.
        for (std::size_t k = 0; k < entryCount; ++k)
            if (entries[k] >= from && entries[k] < end)
                end = entries[k];
        if (end <= from)
            return from;
        // One slot for each segment is enough for the unconditional write below, even when no
        // point is dropped. The pointer into the buffer is taken after the resize, which may move
        // it.
        const std::size_t room = used + static_cast<std::size_t>(end - from);
        if (room > run.size())
            run.resize(2 * room + 16);
        platform::Point last = used != 0 ? run[used - 1] : dc.GetCurrentPosition();
        const double left = view.viewLeft, bottom = view.viewBottom, x0 = view.worldX0, y0 = view.worldY0;
        const double sx = view.scaleX, sy = view.scaleY;
        platform::Point* out = run.data();
        std::size_t n = used;
        for (int k = from + 1; k <= end; ++k) {
            const InterfacePoint& q = P(k);
            const platform::Point p{Round(left + (q.x - x0) * sx), Round(bottom - (q.y - y0) * sy)};
            out[n] = p;
            n += p == last ? 0 : 1;
            last = p;
        }
        used = n;
        const InterfacePoint& e = P(end);
        lastX = e.x;
        lastY = e.y;
        moved = true;
        state = {end, 0.0};
        return end;
    }
    // Brings the device up to the walk, which must happen before anything else draws. The world
    // position is handed over even when no point was kept, since it can move within a single
    // pixel.
    void Flush()
    {
        if (moved) {
            view.currentX = lastX;
            view.currentY = lastY;
            moved = false;
        }
        if (used != 0)
            dc.PolylineTo(std::span<const platform::Point>(run.data(), used));
        used = 0;
    }

    // Index n is point 0, which closes the outline; other indices outside the range wrap round, so
    // -1 is the last point.
    const InterfacePoint& P(int i) const
    {
        const int n = piece->pointCount;
        if (i >= 0 && i < n)
            return piece->points[static_cast<std::size_t>(i)];
        return piece->points[static_cast<std::size_t>(i == n ? 0 : ((i % n) + n) % n)];
    }

    void Segment(int i)
    {
        if (state.index != i)
            return;
        if (!MayEnterNotch(i)) {
            const InterfacePoint& p = P(i + 1);
            LineTo(p.x, p.y);
            state = {i + 1, 0.0};
            return;
        }
        // Notches on one segment are taken in list order, so the list must run along the walk. A
        // notch that enters on 4 and leaves on 6 sets the index to 6: the rest of 4 and the whole
        // of 5 are skipped, and 6 goes on from the notch's exit.
        for (OutlineNotch& item : items) {
            if (item.segment < 0 || item.entrySegment != i)
                continue;
            LineTo(item.entryX, item.entryY);
            Flush();
            DrawOutlineNotch(dc, item, textColor);
            item.segment = -1;
            state = {item.exitSegment, item.exitParameter};
            if (item.exitSegment != i)
                break;
        }
        if (state.index == i) {
            const InterfacePoint& p = P(i + 1);
            LineTo(p.x, p.y);
            state = {i + 1, 0.0};
        }
    }

    // Notch parameters on an arc are angles from its start. With a sweep of 1.5 and a notch from
    // 0.4 to 0.6, the arc is drawn up to 0.4, then the notch, then the arc from 0.6 to the end
    // point. Stretches of 0.001 or less are not drawn.
    void Arc(int from, int to, double radius)
    {
        if (state.index != from)
            return;
        Flush();
        const InterfacePoint& p1 = P(from);
        const InterfacePoint& p2 = P(to);
        const OutlineArcSweep a = OutlineArcSweepOf(p1.x, p1.y, p2.x, p2.y, radius);
        double reached = state.consumed;
        for (OutlineNotch& item : items) {
            if (item.segment < 0 || item.entrySegment != from || item.entryParameter < reached - kTol)
                continue;
            if (std::fabs(item.entryParameter - reached) > kTol) {
                const double angle = a.a1 + a.turn * item.entryParameter;
                WorldArcTo(dc, a.cx + a.r * std::cos(angle), a.cy + a.r * std::sin(angle), radius);
            }
            DrawOutlineNotch(dc, item, textColor);
            item.segment = -1;
            reached = item.exitParameter;
        }
        if (a.sweep - reached > kTol)
            WorldArcTo(dc, p2.x, p2.y, radius);
        state = {to, 0.0};
    }
};

void DrawNotchNumber(platform::DC& dc, const OutlineNotch& notch, platform::Color textColor)
{
    const BoardTransformState& t = BoardTransform();
    const int number = GetStripeAdjustNumber(notch.modeCode);
    if ((ShowFlags() & ShowNotchNumbers) == 0 || t.printJobActive || t.previewPaintActive || number <= 0)
        return;
    const MarkerFontState& fonts = MarkerFonts();
    platform::Font oldFont = dc.GetFont();
    if (fonts.MarkerFontHandle)
        dc.SelectFont(*fonts.MarkerFontHandle);
    const int oldMode = dc.SetBkMode(platform::TRANSPARENT);
    const platform::Color oldColor = dc.SetTextColor(textColor);
    const int px = WorldToScreenX((notch.x + notch.tipX) / 2.0);
    const int py = WorldToScreenY((notch.y + notch.tipY) / 2.0);
    dc.TextOut({px, py - fonts.BaseTextHeight}, std::to_string(number));
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    dc.SelectFont(oldFont);
}

}  // namespace

void WalkArcList(const PieceRecord* piece, const PlacementTransform* transform, ArcBlock& out)
{
    out.clear();
    if (piece == nullptr || !HasEntries(piece->arcs))
        return;
    out = *piece->arcs;
    // Mirroring reverses the turn of an arc and running it backwards reverses it again, so the
    // signs of the radii stay as they are.
    if (!piece->isOpen && transform != nullptr && transform->flipped)
        ReverseArcList(out, piece->pointCount, false);
}

// Point i becomes point n - i, and the list is turned round as well, so ascending sections stay
// ascending. With 10 points, section 2 to 5 becomes 5 to 8, and 7 to 10 becomes 0 to 3.
void ReverseArcList(ArcBlock& arcs, int pointCount, bool reverseTurn)
{
    std::reverse(arcs.begin(), arcs.end());
    for (ArcSection& a : arcs) {
        const int from = a.from;
        a.from = pointCount - a.to;
        a.to = pointCount - from;
        if (reverseTurn)
            a.radius = -a.radius;
    }
}

OutlineArcSweep OutlineArcSweepOf(double x1, double y1, double x2, double y2, double radius)
{
    OutlineArcSweep a;
    ArcCentreFromChord(x1, y1, x2, y2, radius, &a.cx, &a.cy, &a.a1, &a.a2);
    // The end angle moves by a full turn if it lies on the wrong side of the start for the turning
    // direction. Radius 5 with angles -3 and 3 brings the end to about -3.28, a clockwise sweep of
    // 0.28.
    if (radius < 0.0 && a.a2 < a.a1)
        a.a2 += 2.0 * kPi;
    else if (radius > 0.0 && a.a1 < a.a2)
        a.a2 -= 2.0 * kPi;
    a.sweep = std::fabs(a.a2 - a.a1);
    a.r = std::fabs(radius);
    a.turn = radius > 0.0 ? -1.0 : 1.0;  // clockwise for a positive radius
    return a;
}

double TwoPixelWorldSize()
{
    const double wx = std::fabs(ScreenToWorldX(2) - ScreenToWorldX(0));
    const double wy = std::fabs(ScreenToWorldY(2) - ScreenToWorldY(0));
    return std::min(wx, wy);
}

int CircleThroughPoints(double x1, double y1, double x2, double y2, double x3, double y3, double* cx,
                        double* cy)
{
    // Works relative to the first point; `d` is four times the signed area of the triangle. The
    // points (0,0), (1,1) and (2,0) give d = -4 and the centre (1,0). Points nearly on one line
    // have no usable circle, so the middle one comes back with the result 0.
    const double bx = x2 - x1, by = y2 - y1, qx = x3 - x1, qy = y3 - y1;
    const double d = 2.0 * (bx * qy - by * qx);
    if (std::fabs(d) < kTol) {
        *cx = x2;
        *cy = y2;
        return 0;
    }
    const double b2 = bx * bx + by * by, q2 = qx * qx + qy * qy;
    *cx = x1 + (qy * b2 - by * q2) / d;
    *cy = y1 + (bx * q2 - qx * b2) / d;
    return 1;
}

// Expects the current position at the notch's entry and leaves it at the exit, where the outline
// goes on. A stop adds a line of half the notch's depth beyond its tip. A kind not listed draws no
// shape and leaves the opening as a gap.
void DrawOutlineNotch(platform::DC& dc, const OutlineNotch& notch, platform::Color textColor)
{
    const double dx = notch.tipX - notch.x, dy = notch.tipY - notch.y;
    const double sx = notch.entryX, sy = notch.entryY, ex = notch.exitX, ey = notch.exitY;
    const double tx = notch.tipX, ty = notch.tipY;
    const bool stop = HasStop(notch.modeCode) != 0;
    const int kind = notch.kind < 0 ? -notch.kind : notch.kind;
    const double mx = (sx + ex) / 2.0, my = (sy + ey) / 2.0;
    auto stopMark = [&] {
        WorldMoveTo(dc, mx + dx, my + dy);
        WorldLineTo(dc, mx + 1.5 * dx, my + 1.5 * dy);
    };
    switch (kind) {
    case NotchT: {
        WorldLineTo(dc, stop ? tx + dx / 2 : tx, stop ? ty + dy / 2 : ty);
        const double len = std::hypot(dx, dy);
        if (len > 0.0) {
            const double nx = -dy / len * notch.width / 2.0, ny = dx / len * notch.width / 2.0;
            WorldMoveTo(dc, tx + nx, ty + ny);
            WorldLineTo(dc, tx - nx, ty - ny);
        }
        break;
    }
    case NotchV:
    case NotchL:
        WorldLineTo(dc, tx, ty);
        if (stop) {
            WorldLineTo(dc, tx + dx / 2, ty + dy / 2);
            WorldMoveTo(dc, tx, ty);
        }
        WorldLineTo(dc, ex, ey);
        break;
    case NotchI: WorldLineTo(dc, stop ? tx + dx / 2 : tx, stop ? ty + dy / 2 : ty); break;
    case NotchU: {
        const double len = std::hypot(dx, dy);
        const double h = std::hypot(ex - sx, ey - sy) / 2.0;
        const bool clockwise = IsClockwise(sx, sy, tx, ty, ex, ey) != 0;
        // A notch deeper than half its opening gets straight sides closed by a half circle: depth
        // 5 and opening 4 give h = 2, sides of 3 and a radius of 2. A shallower one is a single
        // arc through entry, tip and exit.
        if (len > h && len > 0.0) {
            const double ux = dx / len * (len - h), uy = dy / len * (len - h);
            WorldLineTo(dc, sx + ux, sy + uy);
            // The arc takes the current position as its centre. Its ends are swapped for a
            // clockwise notch so that it bulges towards the tip, and the position is then moved to
            // the far side to draw the way back.
            WorldMoveTo(dc, mx + ux, my + uy);
            if (clockwise)
                WorldArc(dc, ex + ux, ey + uy, sx + ux, sy + uy);
            else
                WorldArc(dc, sx + ux, sy + uy, ex + ux, ey + uy);
            WorldMoveTo(dc, ex + ux, ey + uy);
            WorldLineTo(dc, ex, ey);
        } else {
            double cx, cy;
            CircleThroughPoints(sx, sy, tx, ty, ex, ey, &cx, &cy);
            WorldMoveTo(dc, cx, cy);
            if (clockwise)
                WorldArc(dc, ex, ey, sx, sy);
            else
                WorldArc(dc, sx, sy, ex, ey);
        }
        if (stop)
            stopMark();
        break;
    }
    case NotchBox:
        WorldLineTo(dc, sx + dx, sy + dy);
        WorldLineTo(dc, ex + dx, ey + dy);
        WorldLineTo(dc, ex, ey);
        if (stop)
            stopMark();
        break;
    default: break;
    }
    DrawNotchNumber(dc, notch, textColor);
    WorldMoveTo(dc, ex, ey);
}

void DrawOutlinePolyline(platform::DC& dc, const PieceRecord* piece, int closeMode)
{
    if (piece == nullptr || piece->pointCount <= 0)
        return;
    const InterfacePoint* p = piece->Points();
    WorldMoveTo(dc, p[0].x, p[0].y);
    for (int i = 1; i < piece->pointCount; ++i)
        WorldLineTo(dc, p[i].x, p[i].y);
    // Above zero closes the line, zero leaves it open, and below zero follows the piece's own open
    // flag.
    if (closeMode > 0 || (closeMode < 0 && !piece->isOpen))
        WorldLineTo(dc, p[0].x, p[0].y);
}

void ClipToRect(platform::DC& dc, const platform::Rect& rect) { dc.SelectClipRect(&rect); }

// The piece's points must already be placed. The transform serves to order the arcs, find the
// notches and place the holes, which are stored unplaced and drawn by this same method from placed
// copies.
void DrawPieceOutlineSinCos(platform::DC& dc, PieceRecord* piece, PlacementTransform* transform,
                            int withNotches, platform::Color textColor, double sine, double cosine)
{
    if (piece == nullptr || piece->pointCount <= 0)
        return;
    const std::uint32_t flags = ShowFlags();
    DrawingArcs arcs(piece, transform);

    OutlineNotchList items;
    // A buffered piece that has a net outline carries no notches on its own contour;
    // DrawPieceContoursSinCos passes them to the net outline when it draws that one.
    const bool notches = withNotches && (flags & ShowNotches) != 0 &&
                         (flags & (ShowDraw | ShowCutPunch | ShowSew)) != 0 && HasEntries(piece->internals) &&
                         (piece->netOutline == nullptr || piece->bufferCode == 100);
    const int count = notches ? CollectNotchItems(items, piece, nullptr, 0, 1, 1, 1, 0, transform, sine,
                                                  cosine, 0, 0, 0, 0, 0, 0, 0, TwoPixelWorldSize())
                              : 0;
    OutlineWalk walk(dc, piece, items, textColor);
    int segment;
    double x, y, parameter;
    if (GetNotchWalkStart(piece, count > 0 ? &items : nullptr, count, 0, &segment, &x, &y, &parameter))
        walk.state = {segment, parameter};
    walk.FindNotchEntries();
    WorldMoveTo(dc, x, y);

    WalkOutlineSections(
        piece, [&](int i) { walk.Segment(i); },
        [&](int from, int to, double radius) { walk.Arc(from, to, radius); },
        [&](int from, int limit) { return walk.StraightRun(from, limit); });
    // The pending points must be out before the holes are drawn, because their walks use the same
    // buffer.
    walk.Flush();

    if (!HasEntries(piece->holes))
        return;
    for (PieceRecord* hole : *piece->holes) {
        if (hole == nullptr || hole->pointCount <= 0)
            continue;
        if (hole->bufferCode == DirHoleClosed && piece->netOutline != nullptr && (flags & 0x3u) != 0)
            continue;
        ScratchCopy copy(hole);
        if (copy.get() == nullptr)
            return;
        TransformPieceRecordSinCos(copy.get(), transform, 0, sine, cosine);
        DrawPieceOutlineSinCos(dc, copy.get(), transform, 1, textColor, sine, cosine);
        if (LabelSettings().CutPlotOrderMode && !BoardTransform().previewPaintActive)
            DrawCutChainSinCos(dc, copy.get(), transform, &hole->cutChain, 0, sine, cosine);
        DrawPieceInternalsSinCos(dc, copy.get(), transform, textColor, sine, cosine);
    }
}

void DrawPieceOutline(platform::DC& dc, PieceRecord* piece, PlacementTransform* transform, int withNotches,
                      platform::Color textColor)
{
    const double a = transform != nullptr ? transform->angle : 0.0;
    DrawPieceOutlineSinCos(dc, piece, transform, withNotches, textColor, std::sin(a), std::cos(a));
}

void DrawPieceContoursSinCos(platform::DC& dc, PieceRecord* piece, PlacementTransform* transform,
                             int withNotches, platform::Color textColor, double sine, double cosine,
                             int drawAll)
{
    if (piece == nullptr)
        return;
    const std::uint32_t flags = ShowFlags();
    bool netDrawn = false;
    // The net outline goes first and takes the notches, so the contour drawn after it has none and
    // they don't appear twice.
    if (piece->bufferCode != 100 && (drawAll || (flags & ShowOriginalContour) != 0) &&
        piece->netOutline != nullptr) {
        ScratchCopy copy(piece->netOutline);
        if (copy.get() != nullptr) {
            TransformPieceRecordSinCos(copy.get(), transform, 0, sine, cosine);
            DrawPieceOutlineSinCos(dc, copy.get(), transform, withNotches, textColor, sine, cosine);
            netDrawn = true;
        }
    }
    // With neither `drawAll` nor the buffered flag, the piece's own outline still appears where no
    // net outline was drawn: for a block, or for another piece while original contours are shown.
    if (!drawAll && (flags & ShowBufferedContour) == 0 &&
        (netDrawn || (!piece->isBlock && (flags & ShowOriginalContour) == 0)))
        return;
    DrawPieceOutlineSinCos(dc, piece, transform, withNotches && !netDrawn, textColor, sine, cosine);
}

void DrawPieceContours(platform::DC& dc, PieceRecord* piece, PlacementTransform* transform, int withNotches,
                       platform::Color textColor, int drawAll)
{
    const double a = transform != nullptr ? transform->angle : 0.0;
    DrawPieceContoursSinCos(dc, piece, transform, withNotches, textColor,
                            transform != nullptr ? std::sin(a) : 0.0,
                            transform != nullptr ? std::cos(a) : 1.0, drawAll);
}

void DrawCompositePiece(platform::DC& dc, ComponentBlock* components, int count)
{
    if (components == nullptr)
        return;
    count = std::min(count, static_cast<int>(components->size()));
    // Components are placed by their own transforms on scratch copies. Notches are asked for when
    // printing but not on the screen. An entry without a piece is passed over, while a lack of
    // scratch records ends the drawing.
    for (int i = 0; i < count; ++i) {
        ComponentEntry& entry = (*components)[static_cast<std::size_t>(i)];
        if (entry.piece == nullptr)
            continue;
        ScratchCopy copy(entry.piece);
        if (copy.get() == nullptr)
            return;
        PlacementTransform t = entry.transform;
        const double s = std::sin(t.angle), c = std::cos(t.angle);
        TransformPieceRecordSinCos(copy.get(), &t, 1, s, c);
        DrawPieceContoursSinCos(dc, copy.get(), &t, BoardTransform().printJobActive ? 1 : 0, 0, s, c, 0);
    }
}

}  // namespace laymor
