// PainterDC: the GDI drawing model on a QPainter.
#include <QFontMetricsF>
#include <QPainterPath>
#include <QStaticText>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <optional>
#include <tuple>

#include "platform/qt/QtPrivate.h"

namespace platform::qt {

namespace {

// How a ROP2 mode is carried out on a surface.
struct RopPlan {
    bool skip = false;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    enum class Colour { Own, Black, White, Inverted } colour = Colour::Own;
};

RopPlan PlanRop(int rop, bool raster)
{
    RopPlan p;
    using M = QPainter::CompositionMode;
    switch (rop) {
    case R2_NOP: p.skip = true; break;
    case R2_BLACK: p.colour = RopPlan::Colour::Black; break;
    case R2_WHITE: p.colour = RopPlan::Colour::White; break;
    case R2_NOTCOPYPEN: p.colour = RopPlan::Colour::Inverted; break;
    case R2_COPYPEN: break;
    default:
        if (!raster) {
            // Paper has no destination to combine with: inversions leave nothing,
            // the other modes draw the pen as it is.
            p.skip = rop == R2_NOT;
            break;
        }
        switch (rop) {
        case R2_NOT: p.mode = M::RasterOp_NotDestination; break;
        case R2_XORPEN: p.mode = M::RasterOp_SourceXorDestination; break;
        case R2_NOTXORPEN: p.mode = M::RasterOp_NotSourceXorDestination; break;
        case R2_MASKPEN: p.mode = M::RasterOp_SourceAndDestination; break;
        case R2_MERGEPEN: p.mode = M::RasterOp_SourceOrDestination; break;
        case R2_NOTMASKPEN: p.mode = M::RasterOp_NotSourceOrNotDestination; break;
        case R2_NOTMERGEPEN: p.mode = M::RasterOp_NotSourceAndNotDestination; break;
        case R2_MASKNOTPEN: p.mode = M::RasterOp_NotSourceAndDestination; break;
        case R2_MASKPENNOT: p.mode = M::RasterOp_SourceAndNotDestination; break;
        case R2_MERGENOTPEN: p.mode = M::RasterOp_NotSourceOrDestination; break;
        case R2_MERGEPENNOT: p.mode = M::RasterOp_SourceOrNotDestination; break;
        default: break;  // unknown codes draw as R2_COPYPEN
        }
    }
    return p;
}

QColor RopColour(const RopPlan& plan, Color c)
{
    switch (plan.colour) {
    case RopPlan::Colour::Black: return Qt::black;
    case RopPlan::Colour::White: return Qt::white;
    case RopPlan::Colour::Inverted: return ToQColor(~c & 0xFFFFFF);
    case RopPlan::Colour::Own: break;
    }
    return ToQColor(c);
}

}  // namespace

std::optional<Color> PaperColour(int rop2, Color c)
{
    const RopPlan plan = PlanRop(rop2, false);
    if (plan.skip)
        return std::nullopt;
    return FromQColor(RopColour(plan, c));
}

// Dash lengths of the cosmetic pen styles, in pixels (on, off, ...).
std::span<const int> DashOf(int style)
{
    static constexpr int dash[] = {18, 6}, dot[] = {3, 3}, dashDot[] = {9, 6, 3, 6},
                         dashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    default: return {};
    }
}

namespace {

bool IsCosmetic(const Pen& pen) { return pen.width <= 1; }

QPen MakePen(const Pen& pen, const QColor& colour)
{
    if (pen.style == PS_NULL)
        return QPen(Qt::NoPen);
    QPen q(colour);
    if (IsCosmetic(pen)) {
        q.setWidth(0);
        q.setCapStyle(Qt::FlatCap);
        q.setJoinStyle(Qt::MiterJoin);
        std::span<const int> dash = DashOf(pen.style);
        if (!dash.empty())
            q.setDashPattern(QList<qreal>(dash.begin(), dash.end()));
    } else {
        // Wide pens of the original draw solid with round ends and joins.
        q.setWidth(pen.width);
        q.setCapStyle(Qt::RoundCap);
        q.setJoinStyle(Qt::RoundJoin);
    }
    return q;
}

QBrush MakeBrush(const Brush& b, const QColor& colour)
{
    switch (b.style) {
    case BS_NULL: return QBrush(Qt::NoBrush);
    case BS_HATCHED: {
        Qt::BrushStyle s = Qt::HorPattern;
        switch (b.hatch) {
        case HS_VERTICAL: s = Qt::VerPattern; break;
        case HS_FDIAGONAL: s = Qt::FDiagPattern; break;
        case HS_BDIAGONAL: s = Qt::BDiagPattern; break;
        case HS_CROSS: s = Qt::CrossPattern; break;
        case HS_DIAGCROSS: s = Qt::DiagCrossPattern; break;
        default: break;
        }
        return QBrush(colour, s);
    }
    default: return QBrush(colour);
    }
}

// The pixels of a one-pixel line split into the dashes' on and off pixels. The dash
// phase runs on across lines.
struct DashWalker {
    std::span<const int> pattern;
    size_t index = 0;
    int left = 0;
    bool On()
    {
        if (pattern.empty())
            return true;
        if (left == 0)
            left = pattern[index];
        bool on = index % 2 == 0;
        if (--left == 0)
            index = (index + 1) % pattern.size();
        return on;
    }
    // On past n pixels: the pattern comes round to where it stood every sum of its runs.
    void Skip(long long n)
    {
        long long round = 0;
        for (const int run : pattern)
            round += run;
        if (round <= 0 || n <= 0)
            return;
        for (n %= round; n > 0; --n)
            On();
    }
};

// The longest one-pixel line walked; longer ones are cut (see WalkLine).
constexpr int kMaxLineSteps = 1 << 16;

// The pixels of the one-pixel line from a towards b, b itself left out (Bresenham, the
// line not cut), that lie inside left <= x < right, top <= y < bottom, in the walk's
// order, without walking those outside. Pixel i of the walk lies i
// steps from a along the longer axis; along the shorter one, the walk's error has stepped
// max(0, ceil((2 i minor - major) / (2 major))) times by then. The walk starts at the first
// pixel inside with the error it has there and ends after the last.
// `skip` is told how many pixels of the walk it passes over before the first plotted and
// after the last (a dash pattern runs on through them).
template <class Plot, class Skip>
void WalkLineIn(Point a, Point b, int left, int top, int right, int bottom, Plot&& plot, Skip&& skip)
{
    using Wide = __int128;
    const long long dx = std::llabs(static_cast<long long>(b.x) - a.x),
                    dy = std::llabs(static_cast<long long>(b.y) - a.y);
    const long long steps = std::max(dx, dy);
    if (steps == 0)
        return;
    if (left >= right || top >= bottom) {
        skip(steps);
        return;
    }
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    const bool alongX = dx >= dy;
    const long long major = alongX ? dx : dy, minor = alongX ? dy : dx;
    const auto minorSteps = [&](long long i) -> long long {
        const Wide num = Wide(2) * i * minor - major;
        return num <= 0 ? 0 : static_cast<long long>((num + 2 * Wide(major) - 1) / (2 * Wide(major)));
    };
    // The steps from a that keep a coordinate starting at `from` and moving by `sign` in
    // [lo, hi).
    const auto range = [](long long from, int sign, long long lo, long long hi) {
        return sign > 0 ? std::pair{lo - from, hi - 1 - from} : std::pair{from - (hi - 1), from - lo};
    };
    const auto [majorLo, majorHi] = alongX ? range(a.x, sx, left, right) : range(a.y, sy, top, bottom);
    const auto [minorLo, minorHi] = alongX ? range(a.y, sy, top, bottom) : range(a.x, sx, left, right);
    // The first pixel whose minor steps reach `want`, by halving (they never fall along the walk).
    const auto firstReaching = [&](long long want) {
        long long lo = 0, hi = steps;
        while (lo < hi) {
            const long long mid = lo + (hi - lo) / 2;
            if (minorSteps(mid) >= want)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    const long long first = std::max({0LL, majorLo, firstReaching(minorLo)});
    const long long last = std::min({steps - 1, majorHi, firstReaching(minorHi + 1) - 1});
    if (first > last) {
        skip(steps);
        return;
    }
    skip(first);
    const long long minorDone = minorSteps(first);
    const long long nx = alongX ? first : minorDone, ny = alongX ? minorDone : first;
    int x = static_cast<int>(a.x + sx * nx), y = static_cast<int>(a.y + sy * ny);
    long long err = static_cast<long long>(Wide(dx) - dy - Wide(nx) * dy + Wide(ny) * dx);
    for (long long i = first; i <= last; ++i) {
        plot(x, y);
        const long long e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
    skip(steps - 1 - last);
}

// The pixels of a one-pixel line from a towards b, b itself left out (Bresenham), in order.
template <class Plot>
void WalkLine(Point a, Point b, Plot&& plot)
{
    // Long lines are cut to what any surface could show to bound the work.
    constexpr long long kMaxSteps = kMaxLineSteps;
    const long long dx = std::llabs(static_cast<long long>(b.x) - a.x),
                    dy = std::llabs(static_cast<long long>(b.y) - a.y);
    if (std::max(dx, dy) > kMaxSteps) {
        double f = double(kMaxSteps) / double(std::max(dx, dy));
        b.x = a.x + int(std::lround((b.x - a.x) * f));
        b.y = a.y + int(std::lround((b.y - a.y) * f));
    }
    WalkLineIn(a, b, INT_MIN, INT_MIN, INT_MAX, INT_MAX, plot, [](long long) {});
}

// A logical rectangle, right and bottom excluded.
struct LogicalBounds {
    int left, top, right, bottom;
};

// The pixels of the line split by the dash (its phase run on across lines); with bounds,
// only those inside them, the dash running on through the others.
void LinePixels(Point a, Point b, DashWalker& dash, std::vector<QPoint>& on, std::vector<QPoint>& off,
                const LogicalBounds* bounds)
{
    const auto put = [&](int x, int y) { (dash.On() ? on : off).emplace_back(x, y); };
    if (bounds)
        WalkLineIn(a, b, bounds->left, bounds->top, bounds->right, bounds->bottom, put,
                   [&dash](long long n) { dash.Skip(n); });
    else
        WalkLine(a, b, put);
}

Rect Normalized(const Rect& r)
{
    return Rect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

}  // namespace

// The font the original would pick: a positive height is the cell height, a
// negative one the em height.
QPointF AlignedTextOffsets(unsigned textAlign, double advance, double ascent, double descent)
{
    double x = 0;
    if ((textAlign & TA_CENTER) == TA_CENTER)
        x = -advance / 2;
    else if (textAlign & TA_RIGHT)
        x = -advance;
    double base = ascent;
    if ((textAlign & TA_BASELINE) == TA_BASELINE)
        base = 0;
    else if (textAlign & TA_BOTTOM)
        base = -descent;
    return {x, base};
}

QFont MakeFont(const Font& f, const QPaintDevice* dev)
{
    QFont q(ToQ(f.face));
    q.setWeight(QFont::Weight(std::clamp(f.weight <= 0 ? 400 : f.weight, 100, 900)));
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    int px;
    if (f.height < 0) {
        px = -f.height;
    } else {
        const int cell = f.height == 0 ? 16 : f.height;
        static std::map<std::tuple<std::string, int, bool>, double> ratio;  // cell height per em
        auto key = std::make_tuple(f.face, int(q.weight()), f.italic);
        auto it = ratio.find(key);
        if (it == ratio.end()) {
            QFont probe(q);
            probe.setPixelSize(100);
            QFontMetricsF fm(probe, dev);
            double r = fm.height() > 0 ? fm.height() / 100.0 : 1.2;
            it = ratio.emplace(key, r).first;
        }
        px = int(std::lround(cell / it->second));
    }
    q.setPixelSize(std::clamp(px, 1, 4000));
    return q;
}

PainterDC::PainterDC(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
PainterDC::~PainterDC() = default;

// A raster picture's painter stays open from one drawing operation to the next while the
// mapping and clip stay the same: opening a painter costs more than most operations (a board
// repaint makes thousands). Each operation works between a save and a restore of the state the
// opening set up. One painter at a time is held, for any picture: an operation with other
// settings, or on another picture, ends it first (Qt paints a device with one painter only).
namespace {

struct HeldPainter {
    const PainterDC::Impl* impl = nullptr;
    QPainter painter;
    Point windowOrg, viewportOrg;
    bool hasClip = false;
    Rect clip;
};

HeldPainter& Held()
{
    thread_local HeldPainter held;
    return held;
}

}  // namespace

void ReleaseHeldPainter()
{
    HeldPainter& held = Held();
    if (!held.impl)
        return;
    held.impl = nullptr;
    held.painter.end();
}

void ReleaseHeldPainter(const PainterDC::Impl& impl)
{
    if (Held().impl == &impl)
        ReleaseHeldPainter();
}

// One drawing operation: a painter set up with the DC's mapping, clip and ROP.
class PaintOp {
public:
    PaintOp(PainterDC::Impl& impl, Point windowOrg, Point viewportOrg, const Rect* clip,
            const std::vector<Point>* clipPolygon, int rop, bool useRop)
        : m_impl(impl)
    {
        m_plan = useRop ? PlanRop(rop, impl.IsRaster()) : RopPlan{};
        if (m_plan.skip)
            return;
        if (impl.IsRaster()) {
            if (!impl.image || impl.image->isNull())
                return;
            HeldPainter& held = Held();
            if (!clipPolygon && held.impl == &impl && held.windowOrg == windowOrg &&
                held.viewportOrg == viewportOrg && held.hasClip == (clip != nullptr) &&
                (!clip || held.clip == *clip)) {
                m_painter = &held.painter;
                m_painter->save();
                m_painter->setCompositionMode(m_plan.mode);
                return;
            }
            ReleaseHeldPainter();
            if (!clipPolygon) {
                if (!held.painter.begin(impl.image.get()))
                    return;
                m_painter = &held.painter;
                held.impl = &impl;
                held.windowOrg = windowOrg;
                held.viewportOrg = viewportOrg;
                held.hasClip = clip != nullptr;
                held.clip = clip ? *clip : Rect{};
            } else {
                if (!m_ownPainter.begin(impl.image.get()))
                    return;
                m_painter = &m_ownPainter;
            }
        } else {
            if (!impl.painter || !impl.painter->isActive())
                return;
            m_painter = impl.painter.get();
            m_painter->save();
        }
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, true);
        m_painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        m_painter->resetTransform();
        if (impl.systemClip)
            m_painter->setClipRegion(*impl.systemClip);
        m_painter->setTransform(QTransform::fromTranslate(impl.origin.x() + viewportOrg.x - windowOrg.x,
                                                          impl.origin.y() + viewportOrg.y - windowOrg.y) *
                                impl.pageScale);
        if (clip) {
            m_painter->setClipRect(ToQRect(Normalized(*clip)),
                                   impl.systemClip ? Qt::IntersectClip : Qt::ReplaceClip);
        } else if (impl.IsRaster() && !impl.systemClip) {
            // The whole picture as the clip: Qt then writes one-pixel outlines straight
            // into the picture instead of a span at a time. Nothing drawn changes.
            m_painter->setClipRect(impl.image->rect().translated(-m_painter->transform().map(QPoint(0, 0))));
        }
        if (clipPolygon) {
            QPolygon polygon;
            polygon.reserve(int(clipPolygon->size()));
            for (const Point& q : *clipPolygon)
                polygon << QPoint(q.x, q.y);
            QPainterPath path;
            path.setFillRule(Qt::WindingFill);
            path.addPolygon(QPolygonF(polygon));
            path.closeSubpath();
            m_painter->setClipPath(path, m_painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        }
        if (m_painter == &Held().painter) {
            m_painter->save();  // what the operation changes goes again at its end
        }
        if (impl.IsRaster())
            m_painter->setCompositionMode(m_plan.mode);
    }
    ~PaintOp()
    {
        if (!m_painter)
            return;
        if (m_impl.IsRaster()) {
            if (m_painter == &m_ownPainter)
                m_ownPainter.end();
            else
                m_painter->restore();
            if (m_impl.onDraw)
                m_impl.onDraw();
        } else {
            m_painter->restore();
        }
    }
    PaintOp(const PaintOp&) = delete;
    PaintOp& operator=(const PaintOp&) = delete;

    explicit operator bool() const { return m_painter != nullptr; }
    QPainter& operator*() { return *m_painter; }
    QPainter* operator->() { return m_painter; }
    const RopPlan& Plan() const { return m_plan; }

private:
    PainterDC::Impl& m_impl;
    QPainter m_ownPainter;
    QPainter* m_painter = nullptr;
    RopPlan m_plan;
};

// Every drawing but a waiting line's draws the waiting lines first, so that the order of
// what is drawn stays the callers'.
#define VELMORA_PAINT_OP(name, useRop)                                               \
    DrawPendingLines(*m_impl);                                                       \
    PaintOp name(*m_impl, m_windowOrg, m_viewportOrg, m_hasClip ? &m_clip : nullptr, \
                 m_hasClipPolygon ? &m_clipPolygon : nullptr, m_rop2, useRop)

namespace {

void SetupOutline(QPainter& p, const Pen& pen, const Brush& brush, const RopPlan& plan, int bkMode, Color bk,
                  bool fill)
{
    p.setPen(MakePen(pen, RopColour(plan, pen.color)));
    p.setBrush(fill ? MakeBrush(brush, RopColour(plan, brush.color)) : QBrush(Qt::NoBrush));
    p.setBackgroundMode(bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    p.setBackground(QBrush(RopColour(plan, bk)));
}

}  // namespace

// Buffers that live from one drawing call to the next: a board repaint makes
// thousands of calls, and none of them should allocate.
struct Scratch {
    std::vector<QPoint> on, off;
    std::vector<QPoint> poly;
    std::vector<Point> run;
    std::vector<Point> curve;
    std::vector<std::pair<int, int>> crossings;  // a filled polygon's (row, x) on each edge
    QPainterPath path;
};

static Scratch& Reused()
{
    thread_local Scratch s;
    return s;
}

// One-pixel pens on a 32-bit RGB picture: pixels go straight into the picture,
// combined with it as Qt's raster operations combine them (every channel bit by bit,
// the alpha kept opaque), without a painter.
class PixelSink {
public:
    PixelSink(PainterDC::Impl& impl, QPoint offset, const RopPlan& plan)
        : m_impl(impl), m_offset(offset), m_mode(plan.mode), m_skip(plan.skip)
    {}
    PixelSink(const PixelSink&) = delete;
    PixelSink& operator=(const PixelSink&) = delete;
    ~PixelSink()
    {
        if (m_drawn && m_impl.onDraw)
            m_impl.onDraw();
    }

    // False when Qt has to paint: another kind of picture, a clip region of many rectangles.
    bool Open(const Rect* clip)
    {
        if (!m_impl.IsRaster() || !m_impl.image || m_impl.image->format() != QImage::Format_RGB32)
            return false;
        if (m_skip || m_impl.image->isNull())
            return true;  // nothing to draw, as with a painter
        QRect area = m_impl.image->rect();
        if (clip)
            area &= ToQRect(Normalized(*clip)).translated(m_offset);
        if (!m_impl.systemClip) {
            AddArea(area);
        } else {
            if (m_impl.systemClip->rectCount() > kMaxAreas)
                return false;
            for (const QRect& r : *m_impl.systemClip)
                AddArea(r & area);
        }
        m_bits = m_impl.image->bits();
        m_stride = m_impl.image->bytesPerLine();
        m_drawn = true;
        return true;
    }

    // The areas' bounds in logical coordinates (with no area, an empty rectangle).
    LogicalBounds Bounds() const
    {
        if (m_areaCount == 0)
            return {0, 0, 0, 0};
        Area b = m_areas[0];
        for (int i = 1; i < m_areaCount; ++i) {
            b.left = std::min(b.left, m_areas[i].left);
            b.top = std::min(b.top, m_areas[i].top);
            b.right = std::max(b.right, m_areas[i].right);
            b.bottom = std::max(b.bottom, m_areas[i].bottom);
        }
        const int ox = m_offset.x(), oy = m_offset.y();
        return {b.left - ox, b.top - oy, b.right - ox, b.bottom - oy};
    }
    // Pixels at logical points in colour c.
    void Put(const std::vector<QPoint>& pts, const QColor& c)
    {
        if (pts.empty() || m_areaCount == 0)
            return;
        Combining(c, [&](auto combine) {
            for (QPoint q : pts)
                Plot(q.x(), q.y(), combine);
        });
    }
    // The one-pixel lines through logical points pts in colour c, without gaps.
    void PutLines(std::span<const Point> pts, const QColor& c)
    {
        if (pts.size() >= 2)
            PutLinesFrom(pts[0], pts.subspan(1), c);
    }
    // The one-pixel lines from logical point `from` through points pts in colour c.
    void PutLinesFrom(Point from, std::span<const Point> pts, const QColor& c)
    {
        if (pts.empty() || m_areaCount == 0)
            return;
        // Most lines lie wholly inside the one area: then no pixel needs a test. The area
        // in logical coordinates, so that a line's test needs no sums; no line inside an
        // area of up to kMaxLineSteps pixels a side is cut short by the walk.
        const int ox = m_offset.x(), oy = m_offset.y();
        const Area& in = m_areas[0];
        const Area logical{in.left - ox, in.top - oy, in.right - ox, in.bottom - oy};
        const bool single =
            m_areaCount == 1 && in.right - in.left <= kMaxLineSteps && in.bottom - in.top <= kMaxLineSteps;
        auto* const bits = reinterpret_cast<uint32_t*>(m_bits);
        const ptrdiff_t row = m_stride / ptrdiff_t(sizeof(uint32_t));
        // Mostly the whole run lies inside: then not even its lines need a test.
        int minX = from.x, maxX = minX, minY = from.y, maxY = minY;
        for (const Point p : pts) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        const bool allInside = single && minX >= logical.left && maxX < logical.right &&
                               minY >= logical.top && maxY < logical.bottom;
        // A line is walked only where it crosses the areas (a piece far larger than the
        // picture had every line walked to its cut).
        const LogicalBounds bounds = Bounds();
        Combining(c, [&](auto combine) {
            if (allInside) {
                uint32_t* px = bits + (from.y + oy) * row + (from.x + ox);
                const int fx = pts[0].x - from.x, fy = pts[0].y - from.y;
                StoreLine(px, row, fx, fy, combine);
                px += fy * row + fx;
                for (size_t i = 1; i < pts.size(); ++i) {
                    const int dx = pts[i].x - pts[i - 1].x, dy = pts[i].y - pts[i - 1].y;
                    StoreLine(px, row, dx, dy, combine);
                    px += dy * row + dx;
                }
                return;
            }
            for (size_t i = 0; i < pts.size(); ++i) {
                const Point a = i ? pts[i - 1] : from, b = pts[i];
                if (single && std::min(a.x, b.x) >= logical.left && std::max(a.x, b.x) < logical.right &&
                    std::min(a.y, b.y) >= logical.top && std::max(a.y, b.y) < logical.bottom) {
                    StoreLine(bits + (a.y + oy) * row + (a.x + ox), row, b.x - a.x, b.y - a.y, combine);
                    continue;
                }
                WalkLineIn(
                    a, b, bounds.left, bounds.top, bounds.right, bounds.bottom,
                    [&](int x, int y) { Plot(x, y, combine); }, [](long long) {});
            }
        });
    }

    // The polygon through logical points pts filled in colour c (odd-even rule), pixel for
    // pixel as Qt's painter fills it without antialiasing: each edge crosses the centre line
    // of every row it spans at a point kept in 16.16 fixed point, stepped from row to row by
    // its truncated slope, and the pixels from one crossing's whole part to the next's fill.
    // False, with nothing drawn, for points so far out that the fixed point would overflow.
    bool FillPolygon(std::span<const Point> pts, const QColor& c)
    {
        constexpr int kFar = 1 << 22;
        for (const Point q : pts)
            if (std::abs(q.x) > kFar || std::abs(q.y) > kFar)
                return false;
        if (pts.size() < 3 || m_areaCount == 0)
            return true;
        const int ox = m_offset.x(), oy = m_offset.y();
        int clipTop = INT_MAX, clipBottom = INT_MIN, clipLeft = INT_MAX, clipRight = INT_MIN;
        for (int i = 0; i < m_areaCount; ++i) {
            clipTop = std::min(clipTop, m_areas[i].top);
            clipBottom = std::max(clipBottom, m_areas[i].bottom);
            clipLeft = std::min(clipLeft, m_areas[i].left);
            clipRight = std::max(clipRight, m_areas[i].right);
        }
        int minY = INT_MAX, maxY = INT_MIN;
        for (const Point q : pts) {
            minY = std::min(minY, q.y + oy);
            maxY = std::max(maxY, q.y + oy);
        }
        // The rows from scanTop up to, not including, scanBottom.
        const int scanTop = std::max(clipTop, minY), scanBottom = std::min(clipBottom, maxY);
        if (scanTop >= scanBottom)
            return true;
        std::vector<std::pair<int, int>>& crossings = Reused().crossings;
        crossings.clear();
        constexpr std::int64_t kOne = 1 << 16, kHalf = 1 << 15;
        for (size_t i = 0; i < pts.size(); ++i) {
            Point a = pts[i], b = pts[(i + 1) % pts.size()];
            a.x += ox, a.y += oy, b.x += ox, b.y += oy;
            if (a.y == b.y)
                continue;
            if (a.y > b.y)
                std::swap(a, b);
            const int top = std::max(scanTop, a.y), end = std::min(scanBottom, b.y);
            if (top >= end)
                continue;
            const std::int64_t start = kHalf + std::int64_t(a.x) * kOne;
            std::int64_t x = start, step = 0;
            if (a.x != b.x) {
                const double slope = double(b.x - a.x) / double(b.y - a.y);
                step = std::int64_t(slope * double(kOne));
                x = start + ((step * ((std::int64_t(top) - a.y) * kOne + kHalf)) >> 16);
            }
            for (int row = top; row < end; ++row, x += step) {
                const std::int64_t whole = std::clamp<std::int64_t>(x >> 16, clipLeft, clipRight);
                crossings.emplace_back(row, int(whole));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        Combining(c, [&](auto combine) {
            for (size_t k = 0; k + 1 < crossings.size(); ++k) {
                const int y = crossings[k].first;
                if (crossings[k + 1].first != y)
                    continue;  // a row's crossings come in pairs on a closed polygon
                const int from = crossings[k].second, to = crossings[k + 1].second;
                ++k;
                for (int i = 0; i < m_areaCount; ++i) {
                    const Area& area = m_areas[i];
                    if (y < area.top || y >= area.bottom)
                        continue;
                    const int x0 = std::max(area.left, from), x1 = std::min(area.right, to);
                    auto* px = reinterpret_cast<uint32_t*>(m_bits + y * m_stride) + x0;
                    for (int x = x0; x < x1; ++x, ++px)
                        *px = combine(*px) | 0xFF000000u;
                }
            }
        });
        return true;
    }

private:
    static constexpr int kMaxAreas = 8;
    struct Area {
        int left, top, right, bottom;  // right and bottom excluded
    };
    void AddArea(const QRect& r)
    {
        if (!r.isEmpty())
            m_areas[m_areaCount++] = Area{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    // Calls visit with the combination of the pen colour and a picture pixel.
    template <class Visit>
    void Combining(const QColor& c, Visit visit)
    {
        const uint32_t s = c.rgb();
        using M = QPainter::CompositionMode;
        switch (m_mode) {
        case M::RasterOp_NotDestination: visit([](uint32_t d) { return ~d; }); break;
        case M::RasterOp_SourceXorDestination: visit([s](uint32_t d) { return s ^ d; }); break;
        case M::RasterOp_NotSourceXorDestination: visit([s](uint32_t d) { return ~(s ^ d); }); break;
        case M::RasterOp_SourceAndDestination: visit([s](uint32_t d) { return s & d; }); break;
        case M::RasterOp_SourceOrDestination: visit([s](uint32_t d) { return s | d; }); break;
        case M::RasterOp_NotSourceOrNotDestination: visit([s](uint32_t d) { return ~s | ~d; }); break;
        case M::RasterOp_NotSourceAndNotDestination: visit([s](uint32_t d) { return ~s & ~d; }); break;
        case M::RasterOp_NotSourceAndDestination: visit([s](uint32_t d) { return ~s & d; }); break;
        case M::RasterOp_SourceAndNotDestination: visit([s](uint32_t d) { return s & ~d; }); break;
        case M::RasterOp_NotSourceOrDestination: visit([s](uint32_t d) { return ~s | d; }); break;
        case M::RasterOp_SourceOrNotDestination: visit([s](uint32_t d) { return s | ~d; }); break;
        default: visit([s](uint32_t) { return s; }); break;  // an opaque pen over the picture
        }
    }
    template <class Combine>
    void Plot(int x, int y, Combine combine)
    {
        x += m_offset.x();
        y += m_offset.y();
        for (int i = 0; i < m_areaCount; ++i) {
            const Area& a = m_areas[i];
            if (x >= a.left && x < a.right && y >= a.top && y < a.bottom) {
                Store(x, y, combine);
                return;
            }
        }
    }
    // Device pixel (x, y), inside the picture.
    template <class Combine>
    void Store(int x, int y, Combine combine)
    {
        auto* px = reinterpret_cast<uint32_t*>(m_bits + y * m_stride) + x;
        *px = combine(*px) | 0xFF000000u;
    }
    // The pixels WalkLine gives for the line from the picture's pixel px by (dx, dy), the
    // line inside the picture and not cut short by the walk, in the same order: the walk
    // steps along a pointer into the rows instead of placing every pixel anew. It moves
    // along the longer axis at every step and along the other where its error says;
    // WalkLine's error on a line longer in y is the negative of the one kept here, which
    // lets both run as one loop without a branch in it (the lines of a board are a few
    // pixels long: a wrongly guessed branch would cost more than their pixels). Inlined
    // for the same reason.
    template <class Combine>
    [[gnu::always_inline]] static void StoreLine(uint32_t* px, ptrdiff_t row, int dx, int dy, Combine combine)
    {
        // Choices by masks (all ones or zero), which the compiler cannot turn into branches.
        const int ax = std::abs(dx), ay = std::abs(dy);
        const ptrdiff_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -row : row;
        const int xMask = -int(ax >= ay);
        const int major = (ax & xMask) | (ay & ~xMask), minor = (ay & xMask) | (ax & ~xMask);
        const ptrdiff_t majorStep = (sx & ptrdiff_t(xMask)) | (sy & ~ptrdiff_t(xMask));
        const ptrdiff_t minorStep = (sy & ptrdiff_t(xMask)) | (sx & ~ptrdiff_t(xMask));
        int err = major - minor;
        for (int k = 0; k < major; ++k) {
            *px = combine(*px) | 0xFF000000u;
            const int side = -int(2 * err < major);
            err += (major & side) - minor;
            px += majorStep + (minorStep & ptrdiff_t(side));
        }
    }

    PainterDC::Impl& m_impl;
    QPoint m_offset;
    QPainter::CompositionMode m_mode;
    bool m_skip;
    bool m_drawn = false;
    Area m_areas[kMaxAreas] = {};
    int m_areaCount = 0;
    uchar* m_bits = nullptr;
    qsizetype m_stride = 0;
};

// One-pixel lines on raster surfaces are drawn pixel by pixel so that, as in the
// original, a line leaves out its last pixel: joined lines then meet without a
// doubly drawn pixel, which matters for XOR drawing. A polyline runs one dash pattern
// along all its lines; lines drawn one by one start it afresh each.
void PainterDC::OnePixelLines(std::span<const Point> pts, bool dashPerLine)
{
    const RopPlan plan = PlanRop(m_rop2, true);
    const QPoint offset =
        m_impl->origin + QPoint(m_viewportOrg.x - m_windowOrg.x, m_viewportOrg.y - m_windowOrg.y);
    const std::span<const int> pattern = DashOf(m_pen.style);
    Scratch& buf = Reused();
    auto split = [&](const LogicalBounds* bounds) {
        buf.on.clear();
        buf.off.clear();
        DashWalker dash{pattern};
        for (size_t i = 1; i < pts.size(); ++i) {
            if (dashPerLine)
                dash = DashWalker{pattern};
            LinePixels(pts[i - 1], pts[i], dash, buf.on, buf.off, bounds);
        }
    };
    {
        // The pixel path knows clip rectangles only; a polygon clip takes the painter.
        PixelSink sink(*m_impl, offset, plan);
        if (!m_hasClipPolygon && sink.Open(m_hasClip ? &m_clip : nullptr)) {
            if (pattern.empty()) {
                sink.PutLines(pts, RopColour(plan, m_pen.color));
                return;
            }
            const LogicalBounds bounds = sink.Bounds();
            split(&bounds);
            sink.Put(buf.on, RopColour(plan, m_pen.color));
            if (m_bkMode == OPAQUE)
                sink.Put(buf.off, RopColour(plan, m_bkColor));
            return;
        }
    }
    VELMORA_PAINT_OP(p, true);
    if (!p)
        return;
    split(nullptr);
    p->setBrush(Qt::NoBrush);
    if (!buf.on.empty()) {
        p->setPen(QPen(RopColour(plan, m_pen.color), 0));
        p->drawPoints(buf.on.data(), int(buf.on.size()));
    }
    if (!buf.off.empty() && m_bkMode == OPAQUE) {
        p->setPen(QPen(RopColour(plan, m_bkColor), 0));
        p->drawPoints(buf.off.data(), int(buf.off.size()));
    }
}

void PainterDC::Line(Point a, Point b)
{
    const Point pts[] = {a, b};
    StrokeLines(pts, false);
}

void PainterDC::Lines(std::span<const Point> pairs)
{
    // Solid one-pixel pens on a picture: every line through one opening of its pixels,
    // each drawn as Line draws it.
    if (m_impl->IsRaster() && IsCosmetic(m_pen) && m_pen.style != PS_NULL && DashOf(m_pen.style).empty() &&
        !m_hasClipPolygon) {
        const RopPlan plan = PlanRop(m_rop2, true);
        const QPoint offset =
            m_impl->origin + QPoint(m_viewportOrg.x - m_windowOrg.x, m_viewportOrg.y - m_windowOrg.y);
        PixelSink sink(*m_impl, offset, plan);
        if (sink.Open(m_hasClip ? &m_clip : nullptr)) {
            const QColor colour = RopColour(plan, m_pen.color);
            for (size_t k = 0; k + 1 < pairs.size(); k += 2)
                sink.PutLines(pairs.subspan(k, 2), colour);
            return;
        }
    }
    DC::Lines(pairs);
}

void PainterDC::Polyline(const std::vector<Point>& pts) { StrokeLines(pts, false); }

void PainterDC::PolylineTo(std::span<const Point> pts)
{
    if (pts.empty())
        return;
    if (!m_impl->IsRaster()) {
        DC::PolylineTo(pts);  // paper keeps one drawing per line
        return;
    }
    // The lines start at the current position. Solid one-pixel pens on a picture draw
    // them from there as they are.
    if (m_pen.style != PS_NULL && IsCosmetic(m_pen) && DashOf(m_pen.style).empty() && !m_hasClipPolygon) {
        const RopPlan plan = PlanRop(m_rop2, true);
        const QPoint offset =
            m_impl->origin + QPoint(m_viewportOrg.x - m_windowOrg.x, m_viewportOrg.y - m_windowOrg.y);
        PixelSink sink(*m_impl, offset, plan);
        if (sink.Open(m_hasClip ? &m_clip : nullptr)) {
            const Point from = m_pos;
            m_pos = pts.back();
            sink.PutLinesFrom(from, pts, RopColour(plan, m_pen.color));
            return;
        }
    }
    std::vector<Point>& run = Reused().run;
    run.assign(1, m_pos);
    run.insert(run.end(), pts.begin(), pts.end());
    m_pos = pts.back();
    StrokeLines(run, true);
}

void PainterDC::StrokeLines(std::span<const Point> pts, bool onePerLine)
{
    if (pts.size() < 2 || m_pen.style == PS_NULL)
        return;
    if (m_impl->IsRaster() && IsCosmetic(m_pen)) {
        OnePixelLines(pts, onePerLine);
        return;
    }
    if (!m_impl->IsRaster()) {
        QueueLines(pts);
        return;
    }
    VELMORA_PAINT_OP(p, true);
    if (!p)
        return;
    SetupOutline(*p, m_pen, m_brush, p.Plan(), m_bkMode, m_bkColor, false);
    std::vector<QPoint>& q = Reused().poly;
    q.clear();
    for (Point pt : pts)
        q.emplace_back(pt.x, pt.y);
    if (!onePerLine) {
        p->drawPolyline(q.data(), int(q.size()));
        return;
    }
    // Wide lines one by one: their round ends overlap as separate lines' do.
    for (size_t i = 1; i < q.size(); ++i)
        p->drawPolyline(&q[i - 1], 2);
}

namespace {

// A closed run of four lines along the axes: a rectangle's outline (a point mark, mostly).
std::optional<QRectF> RunRectangle(const std::vector<Point>& run)
{
    if (run.size() != 5 || run[4] != run[0])
        return std::nullopt;
    bool across[2] = {false, false}, down[2] = {false, false};
    for (size_t i = 0; i < 4; ++i) {
        const int dx = run[i + 1].x - run[i].x, dy = run[i + 1].y - run[i].y;
        across[i % 2] = across[i % 2] || (dy == 0 && dx != 0);
        down[i % 2] = down[i % 2] || (dx == 0 && dy != 0);
        if ((dx == 0) == (dy == 0))
            return std::nullopt;
    }
    // Sides along alternate axes; closed, they are a rectangle's.
    if (!((across[0] && !down[0] && down[1] && !across[1]) ||
          (down[0] && !across[0] && across[1] && !down[1])))
        return std::nullopt;
    const int x0 = std::min(run[0].x, run[2].x), x1 = std::max(run[0].x, run[2].x);
    const int y0 = std::min(run[0].y, run[2].y), y1 = std::max(run[0].y, run[2].y);
    return QRectF(x0, y0, x1 - x0, y1 - y0);
}

// Whether the line from a to b lies wholly on the far side of one of the area's edges.
bool Beyond(const Rect& area, Point a, Point b)
{
    return (a.x < area.left && b.x < area.left) || (a.x > area.right && b.x > area.right) ||
           (a.y < area.top && b.y < area.top) || (a.y > area.bottom && b.y > area.bottom);
}

// The run of joined lines goes into the path, or among the rectangles, which a PDF page
// writes in a quarter of the room. A solid pen draws the same whatever the order of its
// lines. Lines beyond where anything shows are left out: a page of a pattern draws whole
// pieces of which it shows a part. A run broken there goes on as a new figure; the ends
// and joins at the break lie beyond the page too.
void EndRun(PendingLines& w)
{
    std::vector<Point>& run = w.run;
    if (run.size() >= 2) {
        const std::optional<QRectF> rect =
            DashOf(w.pen.style).empty() ? RunRectangle(run) : std::optional<QRectF>();
        if (rect) {
            if (!Beyond(w.shown, run[0], run[2]))
                w.rects.push_back(*rect);
        } else {
            bool drawing = false;
            for (size_t i = 1; i < run.size(); ++i) {
                if (Beyond(w.shown, run[i - 1], run[i])) {
                    drawing = false;
                    continue;
                }
                if (!drawing)
                    w.path.moveTo(run[i - 1].x, run[i - 1].y);
                drawing = true;
                w.path.lineTo(run[i].x, run[i].y);
            }
        }
    }
    run.clear();
}

// Where the lines of the pen can show under the DC's mapping and clip: the page, within
// the clip rectangle, widened by the pen's width and a margin that keeps rendering at any
// resolution from reaching past it (a clip polygon lies within the page too).
Rect ShownArea(const PainterDC::Impl& impl, const Pen& pen, Point windowOrg, Point viewportOrg, bool hasClip,
               const Rect& clip)
{
    const int dx = impl.origin.x() + viewportOrg.x - windowOrg.x;
    const int dy = impl.origin.y() + viewportOrg.y - windowOrg.y;
    Rect area{-dx, -dy, impl.width - dx, impl.height - dy};
    if (hasClip) {
        const Rect c = Normalized(clip);
        area = {std::max(area.left, c.left), std::max(area.top, c.top), std::min(area.right, c.right),
                std::min(area.bottom, c.bottom)};
    }
    const int reach = std::max(pen.width, 1) + 16;
    return {area.left - reach, area.top - reach, area.right + reach, area.bottom + reach};
}

}  // namespace

// Lines on paper join the waiting path while nothing that decides their look has changed.
// A solid pen's line that starts where the last one ended continues it (round ends and
// joins of wide pens cover the same as separate lines'; one-pixel lines have no ends to
// speak of); a dashed pen's lines stay apart, each starting its dash pattern afresh.
void PainterDC::QueueLines(std::span<const Point> pts)
{
    if (PlanRop(m_rop2, false).skip)
        return;
    PendingLines& w = m_impl->lines;
    const bool same = w.open && w.pen == m_pen && w.rop2 == m_rop2 && w.bkMode == m_bkMode &&
                      w.bkColor == m_bkColor && w.windowOrg == m_windowOrg &&
                      w.viewportOrg == m_viewportOrg && w.hasClip == m_hasClip &&
                      (!m_hasClip || w.clip == m_clip) && w.hasClipPolygon == m_hasClipPolygon &&
                      (!m_hasClipPolygon || w.clipPolygon == m_clipPolygon);
    if (!same) {
        DrawPendingLines(*m_impl);
        w.open = true;
        w.pen = m_pen;
        w.rop2 = m_rop2;
        w.bkMode = m_bkMode;
        w.bkColor = m_bkColor;
        w.windowOrg = m_windowOrg;
        w.viewportOrg = m_viewportOrg;
        w.hasClip = m_hasClip;
        w.clip = m_clip;
        w.hasClipPolygon = m_hasClipPolygon;
        if (m_hasClipPolygon)
            w.clipPolygon = m_clipPolygon;
        w.shown = ShownArea(*m_impl, m_pen, m_windowOrg, m_viewportOrg, m_hasClip, m_clip);
    }
    const bool solid = DashOf(m_pen.style).empty();
    if (!same || !solid || w.run.empty() || pts.front() != w.run.back()) {
        EndRun(w);
        w.run.push_back(pts.front());
    }
    w.run.insert(w.run.end(), pts.begin() + 1, pts.end());
}

void DrawPendingLines(PainterDC::Impl& impl)
{
    PendingLines& w = impl.lines;
    if (!w.open)
        return;
    w.open = false;
    EndRun(w);
    {
        PaintOp p(impl, w.windowOrg, w.viewportOrg, w.hasClip ? &w.clip : nullptr,
                  w.hasClipPolygon ? &w.clipPolygon : nullptr, w.rop2, true);
        if (p) {
            SetupOutline(*p, w.pen, Brush{BS_NULL}, p.Plan(), w.bkMode, w.bkColor, false);
            if (!w.path.isEmpty())
                p->drawPath(w.path);
            if (!w.rects.empty())
                p->drawRects(w.rects.data(), int(w.rects.size()));
        }
    }
    w.path.clear();
    w.rects.clear();
    w.clipPolygon.clear();
}

void PainterDC::Polygon(const std::vector<Point>& pts)
{
    if (pts.size() < 2)
        return;
    // A solid fill without a pen goes straight into a 32-bit picture, row by row.
    if (m_impl->IsRaster() && m_pen.style == PS_NULL && m_brush.style == BS_SOLID && !m_hasClipPolygon) {
        DrawPendingLines(*m_impl);
        const RopPlan plan = PlanRop(m_rop2, true);
        const QPoint offset =
            m_impl->origin + QPoint(m_viewportOrg.x - m_windowOrg.x, m_viewportOrg.y - m_windowOrg.y);
        PixelSink sink(*m_impl, offset, plan);
        if (sink.Open(m_hasClip ? &m_clip : nullptr) && sink.FillPolygon(pts, RopColour(plan, m_brush.color)))
            return;
    }
    VELMORA_PAINT_OP(p, true);
    if (!p)
        return;
    SetupOutline(*p, m_pen, m_brush, p.Plan(), m_bkMode, m_bkColor, true);
    std::vector<QPoint> q;
    q.reserve(pts.size());
    for (Point pt : pts)
        q.emplace_back(pt.x, pt.y);
    p->drawPolygon(q.data(), int(q.size()), Qt::OddEvenFill);
}

namespace {

// The Bernstein weights of the points at t on a cubic Bezier.
struct BezierWeights {
    double a, b, c, d;
};

BezierWeights WeightsAt(double t)
{
    const double u = 1.0 - t;
    return {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
}

constexpr int kTabledChords = 8;
constexpr double kChordSteps[] = {0, 1, 1 / 2.0, 1 / 3.0, 1 / 4.0, 1 / 5.0, 1 / 6.0, 1 / 7.0, 1 / 8.0};

// The weights of the inner chord ends k / n of n even chords, n up to kTabledChords: the
// same numbers as WeightsAt(k * step) gives, worked out once instead of for every chord.
const BezierWeights* TabledWeights(int n)
{
    static const auto table = [] {
        std::array<std::array<BezierWeights, kTabledChords>, kTabledChords + 1> w{};
        for (int m = 2; m <= kTabledChords; ++m)
            for (int k = 1; k < m; ++k)
                w[size_t(m)][size_t(k)] = WeightsAt(k * kChordSteps[m]);
        return w;
    }();
    return table[size_t(n)].data();
}

}  // namespace

// Cubic Beziers as the chords a one-pixel pen draws: each segment is cut evenly into
// chords that stray at most a quarter pixel from it, their ends rounded to pixels.
static void FlattenBeziers(const std::vector<Point>& pts, std::vector<Point>& out)
{
    constexpr int kMaxChords = 1024;
    // x and y side by side: each is worked out by the very operations it would be alone.
    using Pair = double __attribute__((vector_size(16)));
    using IntPair = int __attribute__((vector_size(8)));
    auto pair = [](Point p) { return Pair{double(p.x), double(p.y)}; };
    out.assign(1, pts[0]);
    for (size_t i = 1; i + 2 < pts.size(); i += 3) {
        const Point p0 = pts[i - 1], p1 = pts[i], p2 = pts[i + 1], p3 = pts[i + 2];
        // The second differences of the control points bound the bend: n even chords
        // stray at most 3/4 of the larger one over n squared (measured generously, by
        // the sum of its sides). Whole numbers, counted as such.
        auto second = [](int a, int b, int c) { return std::llabs(int64_t(a) - 2 * int64_t(b) + c); };
        const int64_t bend = std::max(second(p0.x, p1.x, p2.x) + second(p0.y, p1.y, p2.y),
                                      second(p1.x, p2.x, p3.x) + second(p1.y, p2.y, p3.y));
        // n = ceil(sqrt(3 bend)), counted up for the short curves a board is made of.
        const int64_t need = 3 * bend;
        int n = 1;
        while (n < kTabledChords && n * n < need)
            ++n;
        if (n * n < need)
            n = int(std::min(std::ceil(std::sqrt(double(need))), double(kMaxChords)));
        const Pair c0 = pair(p0), c1 = pair(p1), c2 = pair(p2), c3 = pair(p3);
        Point last = out.back();
        auto chordEnd = [&](const BezierWeights& q) {
            const Pair v =
                Pair{q.a, q.a} * c0 + Pair{q.b, q.b} * c1 + Pair{q.c, q.c} * c2 + Pair{q.d, q.d} * c3;
            const IntPair r = __builtin_convertvector(v >= 0 ? v + 0.5 : v - 0.5, IntPair);
            const Point p{r[0], r[1]};
            if (p != last) {
                out.push_back(p);
                last = p;
            }
        };
        if (n <= kTabledChords) {
            const BezierWeights* w = TabledWeights(n);
            for (int k = 1; k < n; ++k)
                chordEnd(w[k]);
        } else {
            const double step = 1.0 / n;
            for (int k = 1; k < n; ++k)
                chordEnd(WeightsAt(k * step));
        }
        if (p3 != last)
            out.push_back(p3);
    }
}

void PainterDC::PolyBezier(const std::vector<Point>& pts)
{
    if (pts.size() < 4 || m_pen.style == PS_NULL)
        return;
    if (m_impl->IsRaster() && IsCosmetic(m_pen)) {
        // Drawn by the same rule as lines: each chord leaves out its last pixel, so the
        // curve meets the lines before and after it without a doubly drawn pixel.
        std::vector<Point>& chords = Reused().curve;
        FlattenBeziers(pts, chords);
        OnePixelLines(chords, false);
        return;
    }
    DrawBezierPath(pts);
}

void PainterDC::DrawBezierPath(const std::vector<Point>& pts)
{
    VELMORA_PAINT_OP(p, true);
    if (!p)
        return;
    SetupOutline(*p, m_pen, m_brush, p.Plan(), m_bkMode, m_bkColor, false);
    QPainterPath& path = Reused().path;
    path.clear();
    path.moveTo(pts[0].x, pts[0].y);
    // Points beyond the last whole segment are ignored.
    for (size_t i = 1; i + 2 < pts.size(); i += 3)
        path.cubicTo(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, pts[i + 2].x, pts[i + 2].y);
    p->drawPath(path);
}

// A picture's one-pixel curves are their chords, which depend on the points alone.
void PainterDC::PrepareBeziers(const std::vector<Point>& pts, std::vector<Point>& prepared) const
{
    prepared.clear();
    if (pts.size() >= 4 && m_impl->IsRaster())
        FlattenBeziers(pts, prepared);
}

void PainterDC::PolyBezierPrepared(const std::vector<Point>& pts, const std::vector<Point>& prepared)
{
    if (pts.size() < 4 || m_pen.style == PS_NULL)
        return;
    if (m_impl->IsRaster() && IsCosmetic(m_pen)) {
        if (prepared.empty())
            PolyBezier(pts);
        else
            OnePixelLines(prepared, false);
        return;
    }
    DrawBezierPath(pts);
}

void PainterDC::Rectangle(const Rect& r0)
{
    Rect r = Normalized(r0);
    if (r.Width() < 1 || r.Height() < 1)
        return;
    VELMORA_PAINT_OP(p, true);
    if (!p)
        return;
    // The interior and the frame are drawn apart so that no pixel is touched twice.
    const bool framed = m_pen.style != PS_NULL;
    if (m_brush.style != BS_NULL) {
        SetupOutline(*p, Pen{PS_NULL}, m_brush, p.Plan(), m_bkMode, m_bkColor, true);
        QRect inner = framed && IsCosmetic(m_pen)
                          ? QRect(r.left + 1, r.top + 1, r.Width() - 2, r.Height() - 2)
                          : QRect(r.left, r.top, r.Width() - 1, r.Height() - 1);
        if (inner.width() > 0 && inner.height() > 0)
            p->drawRect(inner);
    }
    if (framed) {
        SetupOutline(*p, m_pen, m_brush, p.Plan(), m_bkMode, m_bkColor, false);
        p->drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
    }
}

void PainterDC::Ellipse(const Rect& r0)
{
    Rect r = Normalized(r0);
    if (r.Width() < 1 || r.Height() < 1)
        return;
    VELMORA_PAINT_OP(p, true);
    if (!p)
        return;
    SetupOutline(*p, m_pen, m_brush, p.Plan(), m_bkMode, m_bkColor, true);
    p->drawEllipse(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
}

void PainterDC::Arc(const Rect& box0, Point start, Point end)
{
    Rect box = Normalized(box0);
    if (box.Width() < 2 || box.Height() < 2 || m_pen.style == PS_NULL)
        return;
    VELMORA_PAINT_OP(p, true);
    if (!p)
        return;
    SetupOutline(*p, m_pen, m_brush, p.Plan(), m_bkMode, m_bkColor, false);
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    const double rx = box.Width() / 2.0, ry = box.Height() / 2.0;
    // Qt measures the ellipse's parameter, the original the direction of the radial:
    // convert, with y pointing up as on screen.
    auto param = [&](Point q) {
        double a = std::atan2((cy - q.y) / ry, (q.x - cx) / rx) * 180.0 / std::numbers::pi;
        return a < 0 ? a + 360.0 : a;
    };
    const double a1 = param(start), a2 = param(end);
    double sweep = a2 - a1;
    if (sweep <= 1e-9)
        sweep += 360.0;
    QRectF qbox(box.left, box.top, box.Width() - 1, box.Height() - 1);
    QPainterPath path;
    path.arcMoveTo(qbox, a1);
    path.arcTo(qbox, a1, sweep);
    p->drawPath(path);
}

void PainterDC::FillRect(const Rect& r0, Color c)
{
    Rect r = Normalized(r0);
    if (r.IsEmpty())
        return;
    VELMORA_PAINT_OP(p, false);
    if (!p)
        return;
    p->fillRect(ToQRect(r), ToQColor(c));
}

void PainterDC::SetPixel(Point pt, Color c)
{
    VELMORA_PAINT_OP(p, false);
    if (!p)
        return;
    p->fillRect(QRect(pt.x, pt.y, 1, 1), ToQColor(c));
}

namespace {

// A text as the raster surfaces draw it again and again (a board repaint writes the same
// size names and labels thousands of times): shaped once, with the metrics placing needs.
struct ShapedText {
    QFont font;  // the painter's font when drawn: another font would lay the text out again
    QStaticText glyphs;
    double advance = 0, ascent = 0, descent = 0;
};

// The turn is part of the key: a static text drawn under another turn is laid out again.
using ShapedTextKey = std::tuple<std::string, int, bool, bool, int, int, int, std::string>;

const ShapedText& ShapeText(const Font& f, const QPaintDevice* dev, const std::string& text)
{
    thread_local std::map<ShapedTextKey, ShapedText> cache;
    ShapedTextKey key{
        f.face, f.weight, f.italic, f.underline, f.height, f.escapement, dev ? dev->logicalDpiY() : 0, text};
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    if (cache.size() >= 8192)
        cache.clear();  // a bound, not a policy: any repaint's texts fit many times over
    const QFont font = MakeFont(f, dev);
    const QFontMetricsF fm(font, dev);
    ShapedText shaped;
    shaped.font = font;
    const QString s = ToQ(text);
    shaped.advance = fm.horizontalAdvance(s);
    shaped.ascent = fm.ascent();
    shaped.descent = fm.descent();
    shaped.glyphs.setText(s);
    shaped.glyphs.setTextFormat(Qt::PlainText);
    shaped.glyphs.setPerformanceHint(QStaticText::AggressiveCaching);
    shaped.glyphs.prepare(QTransform(), font);
    return cache.emplace(std::move(key), std::move(shaped)).first->second;
}

}  // namespace

// A board repaint writes thousands of short texts: saving and restoring the painter's whole
// state for each took as long as drawing the glyphs.
bool PainterDC::TextOutOnHeldPainter(Point pt, const std::string& text)
{
    if (!m_impl->IsRaster() || m_hasClipPolygon || !m_impl->image || m_impl->image->isNull())
        return false;
    DrawPendingLines(*m_impl);
    HeldPainter& held = Held();
    if (held.impl != m_impl.get() || !(held.windowOrg == m_windowOrg) ||
        !(held.viewportOrg == m_viewportOrg) || held.hasClip != m_hasClip ||
        (m_hasClip && !(held.clip == m_clip)) || !held.painter.isActive())
        return false;
    QPainter& p = held.painter;
    const ShapedText& shaped = ShapeText(m_font, p.device(), text);
    const double w = shaped.advance, ascent = shaped.ascent, descent = shaped.descent;
    const QPointF offsets = AlignedTextOffsets(m_textAlign, w, ascent, descent);
    const double x = offsets.x(), base = offsets.y();
    const QTransform keptTransform = p.transform();
    const QPen keptPen = p.pen();
    const QFont keptFont = p.font();
    const bool keptAntialiasing = p.testRenderHint(QPainter::Antialiasing);
    p.translate(pt.x, pt.y);
    if (m_font.escapement != 0)
        p.rotate(-m_font.escapement / 10.0);
    if (m_bkMode == OPAQUE)
        p.fillRect(QRectF(x, base - ascent, w, ascent + descent), ToQColor(m_bkColor));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(ToQColor(m_textColor));
    p.setFont(shaped.font);
    p.drawStaticText(QPointF(x, base - ascent), shaped.glyphs);
    p.setRenderHint(QPainter::Antialiasing, keptAntialiasing);
    p.setFont(keptFont);
    p.setPen(keptPen);
    p.setTransform(keptTransform);
    if (m_impl->onDraw)
        m_impl->onDraw();
    return true;
}

void PainterDC::TextOut(Point pt, const std::string& text)
{
    if (text.empty() || TextOutOnHeldPainter(pt, text))
        return;
    VELMORA_PAINT_OP(p, false);
    if (!p)
        return;
    const bool raster = m_impl->IsRaster();
    const ShapedText* shaped = raster ? &ShapeText(m_font, p->device(), text) : nullptr;
    QString s;
    double w, ascent, descent;
    if (shaped) {
        w = shaped->advance, ascent = shaped->ascent, descent = shaped->descent;
    } else {
        s = ToQ(text);
        QFont font = MakeFont(m_font, p->device());
        p->setFont(font);
        QFontMetricsF fm(font, p->device());
        w = fm.horizontalAdvance(s), ascent = fm.ascent(), descent = fm.descent();
    }
    const QPointF offsets = AlignedTextOffsets(m_textAlign, w, ascent, descent);
    const double x = offsets.x(), base = offsets.y();
    p->translate(pt.x, pt.y);
    if (m_font.escapement != 0)
        p->rotate(-m_font.escapement / 10.0);
    if (m_bkMode == OPAQUE)
        p->fillRect(QRectF(x, base - ascent, w, ascent + descent), ToQColor(m_bkColor));
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setPen(ToQColor(m_textColor));
    if (shaped) {
        p->setFont(shaped->font);
        p->drawStaticText(QPointF(x, base - ascent), shaped->glyphs);
    } else {
        p->drawText(QPointF(x, base), s);
    }
}

Size PainterDC::GetTextExtent(const std::string& text)
{
    if (m_impl->IsRaster()) {
        const ShapedText& shaped = ShapeText(m_font, m_impl->Device(), text);
        return Size{int(std::ceil(shaped.advance - 1e-6)), int(std::lround(shaped.ascent + shaped.descent))};
    }
    QFont font = MakeFont(m_font, m_impl->Device());
    QFontMetricsF fm(font, m_impl->Device());
    return Size{int(std::ceil(fm.horizontalAdvance(ToQ(text)) - 1e-6)),
                int(std::lround(fm.ascent() + fm.descent()))};
}

TextMetrics PainterDC::GetTextMetrics() { return FontTextMetrics(m_font, m_impl->Device()); }

TextMetrics FontTextMetrics(const Font& f, const QPaintDevice* dev)
{
    const QFontMetrics fm(MakeFont(f, dev), dev);
    TextMetrics tm;
    tm.ascent = fm.ascent();
    tm.descent = fm.descent();
    tm.height = tm.ascent + tm.descent;
    tm.externalLeading = std::max(0, fm.leading());
    tm.aveCharWidth = fm.averageCharWidth();
    tm.maxCharWidth = fm.maxWidth();
    return tm;
}

void PainterDC::DrawBitmap(const Bitmap& bmp, const Rect& dst0)
{
    Rect dst = Normalized(dst0);
    if (dst.IsEmpty())
        return;
    Impl& d = *m_impl;
    QImage img;
    if (!d.IsRaster() && !d.lastImage.isNull() && bmp.width == d.lastWidth && bmp.height == d.lastHeight &&
        bmp.dpmX == d.lastDpmX && bmp.dpmY == d.lastDpmY && bmp.pixels == d.lastPixels) {
        img = d.lastImage;  // shares the image, and so its key in the document
    } else {
        img = ToQImage(bmp);
        if (!d.IsRaster() && !img.isNull()) {
            d.lastPixels = bmp.pixels;
            d.lastWidth = bmp.width, d.lastHeight = bmp.height, d.lastDpmX = bmp.dpmX, d.lastDpmY = bmp.dpmY;
            d.lastImage = img;
        }
    }
    if (img.isNull())
        return;
    VELMORA_PAINT_OP(p, false);
    if (!p)
        return;
    p->drawImage(ToQRect(dst), img);
}

std::unique_ptr<DC> PainterDC::CreateCompatibleDC(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    auto dc = std::make_unique<RasterDC>(width, height, RGB(0, 0, 0), m_impl->dpi);
    if (dc->Width() <= 0 || !dc->Internals().image || dc->Internals().image->isNull())
        return nullptr;  // too large to allocate
    return dc;
}

namespace {

// A copy from one 32-bit RGB picture into another through clip rectangles at most: rows
// copied straight, the pixels Qt's painter writes (an opaque picture drawn over anything
// is itself), without a painter made for it. False where the painter has to do it.
bool CopyRgbRows(PainterDC::Impl& to, QPoint offset, const QRect* clip, QPoint target, const QImage& source,
                 QRect from)
{
    if (!to.IsRaster() || !to.image || to.image->isNull() || to.systemClip ||
        to.image->format() != QImage::Format_RGB32 || source.format() != QImage::Format_RGB32 ||
        &source == to.image.get())
        return false;
    // The part of the source inside its picture, the target moved along with it.
    const QRect inside = from & source.rect();
    target += inside.topLeft() - from.topLeft() + offset;
    QRect area = to.image->rect();
    if (clip)
        area &= clip->translated(offset);
    const QRect dest = QRect(target, inside.size()) & area;
    if (!dest.isEmpty()) {
        const qsizetype toStride = to.image->bytesPerLine(), fromStride = source.bytesPerLine();
        uchar* out = to.image->bits() + dest.top() * toStride + qsizetype(dest.left()) * 4;
        const uchar* in = source.constBits() + (inside.top() + dest.top() - target.y()) * fromStride +
                          qsizetype(inside.left() + dest.left() - target.x()) * 4;
        const size_t bytes = size_t(dest.width()) * 4;
        for (int y = 0; y < dest.height(); ++y, out += toStride, in += fromStride)
            std::memcpy(out, in, bytes);
    }
    if (to.onDraw)
        to.onDraw();
    return true;
}

}  // namespace

void PainterDC::BitBlt(Point dst, Size size, DC& src, Point srcAt, unsigned rop)
{
    auto* from = dynamic_cast<PainterDC*>(&src);
    if (!from || !from->m_impl->IsRaster() || !from->m_impl->image || size.cx <= 0 || size.cy <= 0)
        return;
    if (rop == SRCCOPY && !m_hasClipPolygon) {
        DrawPendingLines(*m_impl);
        const Point at = from->LPtoDP(srcAt);
        const QPoint origin = from->m_impl->origin;
        const QRect clip = m_hasClip ? ToQRect(Normalized(m_clip)) : QRect();
        if (CopyRgbRows(*m_impl,
                        m_impl->origin +
                            QPoint(m_viewportOrg.x - m_windowOrg.x, m_viewportOrg.y - m_windowOrg.y),
                        m_hasClip ? &clip : nullptr, QPoint(dst.x, dst.y), *from->m_impl->image,
                        QRect(origin.x() + at.x, origin.y() + at.y, size.cx, size.cy)))
            return;
    }
    const bool invert = rop == SRCINVERT;
    if (invert && !m_impl->IsRaster())
        return;
    VELMORA_PAINT_OP(p, false);
    if (!p)
        return;
    if (invert)
        p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const Point at = from->LPtoDP(srcAt);
    const QPoint origin = from->m_impl->origin;
    p->drawImage(QPoint(dst.x, dst.y), *from->m_impl->image,
                 QRect(origin.x() + at.x, origin.y() + at.y, size.cx, size.cy));
}

Bitmap PainterDC::ReadPixels() const
{
    if (!m_impl->IsRaster() || !m_impl->image || m_impl->image->isNull())
        return {};
    const QPoint o = m_impl->origin;
    return FromQImage(m_impl->image->copy(o.x(), o.y(), m_impl->width, m_impl->height));
}

int PainterDC::GetDeviceCaps(int cap) const
{
    if (const std::optional<QSizeF>& mm = m_impl->screenMm) {
        switch (cap) {
        case HORZRES: return m_impl->screenPixels.width();
        case VERTRES: return m_impl->screenPixels.height();
        case HORZSIZE: return int(std::lround(mm->width()));
        case VERTSIZE: return int(std::lround(mm->height()));
        default: break;
        }
    }
    switch (cap) {
    case HORZRES: return m_impl->width;
    case VERTRES: return m_impl->height;
    case LOGPIXELSX:
    case LOGPIXELSY: return m_impl->dpi;
    case HORZSIZE: return int(std::lround(m_impl->width * 25.4 / std::max(1, m_impl->dpi)));
    case VERTSIZE: return int(std::lround(m_impl->height * 25.4 / std::max(1, m_impl->dpi)));
    case ASPECTX:
    case ASPECTY: return 36;  // square pixels
    default: return 0;
    }
}

}  // namespace platform::qt
