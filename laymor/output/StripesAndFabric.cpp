/*
 * Lays stripe lines and fabric pictures over the marker, for the screen and for the plotter. One
 * walker steps through both stripe families and hands each line to callbacks, which draw it or
 * send it to a plot job; full lines are clipped to the box first, edge marks are not. Fabric uses
 * one tile loop in the same way, fed either a bitmap scaled beforehand or the material's own
 * picture. Stripe settings, display mode and materials are shared state, read again on each call.
 * The preview functions stand apart and turn a bitmap into PNG bytes for the marker file.
 */
#include "laymor/output/StripesAndFabric.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerStream.h"
#include "laymor/output/DrawColors.h"
#include "misc/Point.h"
#include "platform/StateReset.h"
#include "platform/image.h"
#include "plotter/job/PlotMotion.h"
#include "plotter/job/PlotToolSelect.h"

namespace laymor {

namespace {

// Serves as a length and as an angle in radians: a step this small means the family is absent, an
// angle below it counts as upright.
constexpr double kTol = 0.001;
constexpr int kMarkPixels = 9;

// Two dotted pens that take turns line by line, or the caller's pen.
class StripePens {
public:
    // Without alternation no pen is selected at any point, so the caller's pen stays in force and
    // Restart and Drawn only keep count.
    StripePens(platform::DC& dc, bool alternate) : m_dc(dc), m_alternate(alternate)
    {
        if (!m_alternate)
            return;
        m_pens[0] = {platform::PS_DOT, 1, GetDrawColor(ColorPiecesDefault)};
        // The complement of the background within 24 bits, so the line stands out from it: white
        // 0xFFFFFF gives black.
        m_pens[1] = {platform::PS_DOT, 1, ~GetDrawColor(ColorMarkerBackground) & 0xFFFFFFu};
        m_scope.emplace(&m_dc, m_pens[0]);
    }
    // Gives the second family the first pen again, however many lines the first family had.
    void Restart()
    {
        m_next = 0;
        if (m_alternate)
            m_dc.SelectPen(m_pens[0]);
    }
    void Drawn()
    {
        m_next ^= 1;
        if (m_alternate)
            m_dc.SelectPen(m_pens[m_next]);
    }

private:
    platform::DC& m_dc;
    bool m_alternate;
    platform::Pen m_pens[2];
    std::optional<platform::PenScope> m_scope;
    int m_next = 0;
};

void Line(platform::DC& dc, double ax, double ay, double bx, double by)
{
    WorldMoveTo(dc, ax, ay);
    WorldLineTo(dc, bx, by);
}

// The length is in pixels, so a mark looks the same at any zoom. Screen rows run downward, so a
// negative dy points up.
void PixelMark(platform::DC& dc, double x, double y, int dx, int dy)
{
    const platform::Point p{WorldToScreenX(x), WorldToScreenY(y)};
    dc.MoveTo(p);
    dc.LineTo({p.x + dx, p.y + dy});
}

// Lines of one family from a and b (the ends' coordinates at the two edges) stepped by
// distance: back until both lie at or before the start, then forward while one is before
// the far edge. draw gets each line with at least one end past the near edge.
template <class Draw>
void WalkFamily(double a, double b, double start, double distance, double nearEdge, double farEdge, Draw draw)
{
    // A slanted line through start leaves a corner of the box uncovered, hence the steps back.
    // With start 0, distance 10, a 0 and b 25, k is 3 and the walk begins at (-30, -5); that line
    // is skipped for a near edge of 0, and (-20, 5) is the first one drawn. An upright family has
    // a and b equal to start and begins right there.
    const double over = std::max(a, b) - (start + kTol);
    if (over > 0.0) {
        const double k = std::ceil(over / distance);
        a -= k * distance;
        b -= k * distance;
    }
    // Ends only if distance is positive, which the callers ensure by testing the step first.
    // Testing both ends keeps lines that lean either way until they have left the box entirely. A
    // line passed to draw has one end past the near edge and one before the far edge, so it does
    // cross the box.
    while (a < farEdge || b < farEdge) {
        if (a > nearEdge || b > nearEdge)
            draw(a, b);
        a += distance;
        b += distance;
    }
}

// Both families of the stripe lines over the box: lineX (x at the bottom and the top edge,
// marks only) for the vertical plaids, then between(), then lineY (y at the left and the
// right edge, marks only) for the horizontal stripes.
template <class LineX, class Between, class LineY>
void WalkStripeFamilies(double x0, double y0, double x1, double y1, LineX lineX, Between between, LineY lineY)
{
    const StripeValues& s = Marker().Stripes;
    const bool marksOnly = StripeDisplay().StripeMarksOnly;
    if (s.xStep > kTol) {
        // The start value is where a line meets y = 0, and the angle is in radians. At 45 degrees
        // t is -1, so at y = 10 the line is 10 to the left of xStart.
        const double t = std::tan(-s.angleFromVertical);
        // A tilted family is drawn in full even when only marks are wanted.
        const bool marks = marksOnly && std::fabs(s.angleFromVertical) < kTol;
        WalkFamily(y0 * t + s.xStart, y1 * t + s.xStart, s.xStart, s.xStep, x0, x1,
                   [&](double xa, double xb) { lineX(xa, xb, marks); });
    }
    // Runs even when a family is absent, so the horizontal lines begin with a fresh pen or
    // direction in either case.
    between();
    if (s.yStep > kTol) {
        const double t = std::tan(s.angleFromHorizontal);
        const bool marks = marksOnly && std::fabs(s.angleFromHorizontal) < kTol;
        WalkFamily(x0 * t + s.yStart, x1 * t + s.yStart, s.yStart, s.yStep, y0, y1,
                   [&](double ya, double yb) { lineY(ya, yb, marks); });
    }
}

// An index out of range falls back to entry 0; null comes back only when there are no materials.
// The pointer refers into the shared array, so it must not be kept across a change of that array.
const CMaterialBlock* Material(int index)
{
    CMaterialArray& materials = MarkerMaterials();
    if (materials.GetSize() == 0)
        return nullptr;
    if (index < 0 || index >= materials.GetSize())
        index = 0;
    return &materials[index];
}

// Each axis decides for itself: stripes with an x step of 8 but no y step give 8 across and the
// material's own height.
void Repeats(const CMaterialBlock& m, bool fromStripes, double* rx, double* ry)
{
    *rx = m.m_sizeX;
    *ry = m.m_sizeY;
    if (!fromStripes)
        return;
    const StripeValues& s = Marker().Stripes;
    if (s.xStep > kTol)
        *rx = s.xStep;
    if (s.yStep > kTol)
        *ry = s.yStep;
}

// Lowers an origin coordinate by whole repeats until it is at most 0.001.
double LowerOrigin(double o, double repeat)
{
    // With a repeat of 10, an origin of 25 becomes -5 and one of 20 becomes 0. An origin already
    // at or below the tolerance is returned unchanged, however far below zero. The repeat must not
    // be zero.
    if (o > kTol)
        o -= std::ceil((o - kTol) / repeat) * repeat;
    return o;
}

template <class Tile>
void ForEachTile(int material, double x0, double y0, double x1, double y1, const double* stripeOrigin,
                 Tile tile)
{
    const CMaterialBlock* m = Material(material);
    if (m == nullptr)
        return;
    double rx, ry;
    Repeats(*m, stripeOrigin != nullptr, &rx, &ry);
    // Keeps the loops below finite and the number of tiles bounded, since each advances by one
    // repeat.
    if (rx < 0.09 || ry < 0.09)
        return;
    // The stripe origin is negated: 3 with a repeat of 10 starts the tiles at -3, and -3 becomes 3
    // and is then lowered to -7.
    const double ox = LowerOrigin(stripeOrigin != nullptr ? -stripeOrigin[0] : m->m_offsetX, rx);
    const double oy = LowerOrigin(stripeOrigin != nullptr ? -stripeOrigin[1] : m->m_offsetY, ry);
    for (double cx = ox; cx < x1; cx += rx) {
        if (cx + rx < x0)
            continue;
        for (double cy = oy; cy < y1; cy += ry)
            if (cy + ry >= y0)
                tile(*m, cx, cy, rx, ry);
    }
}

int PixelExtent(double length, bool alongX)
{
    const int px = alongX ? std::abs(WorldToScreenX(length) - WorldToScreenX(0.0))
                          : std::abs(WorldToScreenY(length) - WorldToScreenY(0.0));
    const double world = alongX ? std::fabs(ScreenToWorldX(px) - ScreenToWorldX(0))
                                : std::fabs(ScreenToWorldY(px) - ScreenToWorldY(0));
    // Rounds up when the whole pixels cover less than the length, so that neighbouring tiles
    // overlap slightly instead of leaving a gap.
    return length > world ? px + 1 : px;
}

// Takes the nearest source pixel at or before each target position, without blending. Both sizes
// must be positive and the source must not be empty, which ScaleFabricImage checks.
platform::Bitmap ScaleBitmap(const platform::Bitmap& source, int width, int height)
{
    platform::Bitmap out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Widened before multiplying so that large pictures do not overflow. The result stays
        // below source.height: from 4 rows to 6, the last row 5 reads 20 / 6 = 3.
        const int sy = static_cast<int>(static_cast<long long>(y) * source.height / height);
        for (int x = 0; x < width; ++x) {
            const int sx = static_cast<int>(static_cast<long long>(x) * source.width / width);
            out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)] =
                source.pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(source.width) +
                              static_cast<std::size_t>(sx)];
        }
    }
    return out;
}

}  // namespace

StripeDisplayState& StripeDisplay()
{
    static StripeDisplayState state;
    return state;
}
VELMORA_STATE_STRUCT(Drawing, StripeDisplay);

CMaterialArray& MarkerMaterials()
{
    static CMaterialArray materials;
    return materials;
}
VELMORA_STATE_STRUCT(Document, MarkerMaterials);

void ClipStripeLineX(double* sx, double* sy, double* ex, double* ey, double xLow, double xHigh, double x0,
                     double y0, double x1, double y1)
{
    *sx = xLow;
    *sy = y0;
    *ex = xHigh;
    *ey = y1;
    // The second edge works on the ends already moved by the first. A line from (-5, 0) to (15,
    // 20) in an area 0 to 10 wide and 20 high first starts at (0, 5), then ends at (10, 15).
    for (double edge : {x0, x1}) {
        // Nothing to cut when both ends lie on the same side of the edge, or when the line is
        // practically parallel to it.
        if ((*sx < edge) == (*ex < edge) || std::fabs(*sx - *ex) < 1e-12)
            continue;
        double xi, yi;
        if (!tfIintsectLines(*sx, *sy, *ex, *ey, edge, y0, edge, y1, &xi, &yi, kTol))
            continue;
        // edge is an exact copy of x0 or x1, so comparing with == is reliable here.
        const bool startOutside = edge == x0 ? *sx < edge : *sx > edge;
        if (startOutside) {
            *sx = xi;
            *sy = yi;
        } else {
            *ex = xi;
            *ey = yi;
        }
    }
}

void ClipStripeLineY(double* sx, double* sy, double* ex, double* ey, double yLeft, double yRight, double x0,
                     double y0, double x1, double y1)
{
    // The same clip with the axes exchanged.
    ClipStripeLineX(sy, sx, ey, ex, yLeft, yRight, y0, x0, y1, x1);
}

void DrawStripes(platform::DC& dc, int alternatePens)
{
    const MarkerState& m = Marker();
    const double x0 = m.NestingWindow.x0, x1 = m.NestingWindow.x1, y0 = m.NestingWindow.y0,
                 y1 = m.NestingWindow.y1;
    StripePens pens(dc, alternatePens != 0);
    WalkStripeFamilies(
        x0, y0, x1, y1,
        [&](double xa, double xb, bool marks) {
            if (marks) {
                // Both marks point into the area, and the pair counts as one line for the pens.
                PixelMark(dc, xa, y0, 0, -kMarkPixels);
                PixelMark(dc, xb, y1, 0, kMarkPixels);
            } else {
                double ax, ay, bx, by;
                ClipStripeLineX(&ax, &ay, &bx, &by, xa, xb, x0, y0, x1, y1);
                Line(dc, ax, ay, bx, by);
            }
            pens.Drawn();
        },
        [&] { pens.Restart(); },
        [&](double ya, double yb, bool marks) {
            if (marks) {
                PixelMark(dc, x0, ya, kMarkPixels, 0);
                PixelMark(dc, x1, yb, -kMarkPixels, 0);
            } else {
                double ax, ay, bx, by;
                ClipStripeLineY(&ax, &ay, &bx, &by, ya, yb, x0, y0, x1, y1);
                Line(dc, ax, ay, bx, by);
            }
            pens.Drawn();
        });
}

void PlotStripes(PlotParms* job, double x0, double y0, double x1, double y1)
{
    if (job == nullptr)
        return;
    // The box may be just a part of this area. Lines are clipped to the box, while marks belong to
    // the edges of the area.
    const NestingWindowValues& area = Marker().NestingWindow;
    // A mark is a third of the stripe area's smaller side, at most an inch.
    const double mark = std::min(std::min(area.x1 - area.x0, area.y1 - area.y0) / 3.0, 2.54);
    pSelectTool(job, 299);
    bool forward = true;
    // Swaps the ends of every second line so the pen starts near where it stopped: after (5, 0) to
    // (5, 50) comes (15, 50) to (15, 0).
    auto send = [&](double ax, double ay, double bx, double by) {
        if (!forward) {
            std::swap(ax, bx);
            std::swap(ay, by);
        }
        pMoveTo(job, ax, ay, 0);
        pLineTo(job, bx, by);
        forward = !forward;
    };
    WalkStripeFamilies(
        x0, y0, x1, y1,
        [&](double xa, double xb, bool marks) {
            if (marks) {
                // Marks appear only where the box reaches the area's own edge. For an area from 0
                // to 100, a box from 50 to 100 gets the upper marks alone.
                if (y0 <= area.y0 + kTol)
                    send(xa, area.y0, xa, area.y0 + mark);
                if (y1 >= area.y1 - kTol)
                    send(xb, area.y1 - mark, xb, area.y1);
                return;
            }
            double ax, ay, bx, by;
            ClipStripeLineX(&ax, &ay, &bx, &by, xa, xb, x0, y0, x1, y1);
            send(ax, ay, bx, by);
        },
        [&] { forward = true; },
        [&](double ya, double yb, bool marks) {
            if (marks) {
                if (x0 <= area.x0 + kTol)
                    send(area.x0, ya, area.x0 + mark, ya);
                if (x1 >= area.x1 - kTol)
                    send(area.x1 - mark, yb, area.x1, yb);
                return;
            }
            double ax, ay, bx, by;
            ClipStripeLineY(&ax, &ay, &bx, &by, ya, yb, x0, y0, x1, y1);
            send(ax, ay, bx, by);
        });
}

std::optional<platform::Bitmap> ScaleFabricImage(int material, int useStripes)
{
    const CMaterialBlock* m = Material(material);
    if (m == nullptr)
        return std::nullopt;
    double rx, ry;
    Repeats(*m, useStripes != 0, &rx, &ry);
    if (rx < kTol || ry < kTol)
        return std::nullopt;
    const platform::Bitmap* picture = GetMaterialPicture(m->m_hPicture);
    const int w = PixelExtent(rx, true), h = PixelExtent(ry, false);
    // The product is taken in 64 bits and tested before ScaleBitmap allocates, which limits the
    // result to 64 * 1024 * 1024 pixels.
    if (picture == nullptr || picture->IsNull() || w <= 0 || h <= 0 ||
        static_cast<long long>(w) * h > 64LL * 1024 * 1024)
        return std::nullopt;
    return ScaleBitmap(*picture, w, h);
}

// The bitmap is placed at its own size, so it must have been scaled for the present zoom and with
// the same choice of stripe or material repeats as stripeOrigin implies here.
void DrawFabricTiles(const platform::Bitmap& bitmap, platform::DC& dc, int material, double x0, double y0,
                     double x1, double y1, const double* stripeOrigin)
{
    ForEachTile(material, x0, y0, x1, y1, stripeOrigin,
                [&](const CMaterialBlock&, double cx, double cy, double, double ry) {
                    // A bitmap hangs from its top left corner, which in world coordinates is the
                    // tile's upper edge, cy + ry.
                    const int px = WorldToScreenX(cx), py = WorldToScreenY(cy + ry);
                    dc.DrawBitmap(bitmap, {px, py, px + bitmap.width, py + bitmap.height});
                });
}

void DrawFabricTilesClipped(platform::DC& dc, int material, int displayMode, double x0, double y0, double x1,
                            double y1, const double* stripeOrigin)
{
    (void)displayMode;  // both display calls draw the picture stretched into its rectangle here
    ForEachTile(material, x0, y0, x1, y1, stripeOrigin,
                [&](const CMaterialBlock& m, double cx, double cy, double rx, double ry) {
                    const platform::Bitmap* picture = GetMaterialPicture(m.m_hPicture);
                    if (picture == nullptr || picture->IsNull())
                        return;
                    // Each border is converted from its world position, so the width in pixels may
                    // vary from tile to tile while neighbours still meet.
                    const platform::Rect r{WorldToScreenX(cx), WorldToScreenY(cy + ry),
                                           WorldToScreenX(cx + rx), WorldToScreenY(cy)};
                    // Tiles of one pixel or less in either direction are left out.
                    if (r.right - r.left > 1 && r.bottom - r.top > 1)
                        dc.DrawBitmap(*picture, r);
                });
}

std::vector<unsigned char> PreviewPictureBytes(const platform::Bitmap& bitmap)
{
    if (bitmap.IsNull())
        return {};
    std::optional<std::vector<uint8_t>> png = platform::EncodePngImage(bitmap);
    if (!png || png->empty())
        return {};
    return std::vector<unsigned char>(png->begin(), png->end());
}

int WritePreviewImageBlock(std::FILE* file, const platform::Bitmap& bitmap)
{
    if (file == nullptr)
        return 0;
    const std::vector<unsigned char> picture = PreviewPictureBytes(bitmap);
    // The length is stored as a signed 32-bit number, so a larger picture is refused before a byte
    // is written.
    if (picture.empty() || picture.size() > 0x7FFFFFFFu)
        return 0;
    WriteMarkerBlob(file, picture.data(), static_cast<std::int32_t>(picture.size()));
    // The stream's error flag is sticky, so an earlier failed write also gives 0. Bytes still
    // buffered can fail later, when the file is flushed or closed.
    return std::ferror(file) ? 0 : 1;
}

}  // namespace laymor
