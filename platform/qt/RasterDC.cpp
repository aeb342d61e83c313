// PainterDC: the GDI drawing model on a QPainter.
#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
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

RopPlan PlanRop(int rop, bool raster) {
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
        default: break;   // unknown codes draw as R2_COPYPEN
        }
    }
    return p;
}

QColor RopColour(const RopPlan& plan, Color c) {
    switch (plan.colour) {
    case RopPlan::Colour::Black: return Qt::black;
    case RopPlan::Colour::White: return Qt::white;
    case RopPlan::Colour::Inverted: return ToQColor(~c & 0xFFFFFF);
    case RopPlan::Colour::Own: break;
    }
    return ToQColor(c);
}

// Dash lengths of the cosmetic pen styles, in pixels (on, off, ...).
std::vector<int> DashOf(int style) {
    switch (style) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    default: return {};
    }
}

bool IsCosmetic(const Pen& pen) { return pen.width <= 1; }

QPen MakePen(const Pen& pen, const QColor& colour) {
    if (pen.style == PS_NULL) return QPen(Qt::NoPen);
    QPen q(colour);
    if (IsCosmetic(pen)) {
        q.setWidth(0);
        q.setCapStyle(Qt::FlatCap);
        q.setJoinStyle(Qt::MiterJoin);
        std::vector<int> dash = DashOf(pen.style);
        if (!dash.empty()) q.setDashPattern(QList<qreal>(dash.begin(), dash.end()));
    } else {
        // Wide pens of the original draw solid with round ends and joins.
        q.setWidth(pen.width);
        q.setCapStyle(Qt::RoundCap);
        q.setJoinStyle(Qt::RoundJoin);
    }
    return q;
}

QBrush MakeBrush(const Brush& b, const QColor& colour) {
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

// The pixels of a one-pixel line from a towards b, b itself left out (Bresenham),
// split into the dashes' on and off pixels. The dash phase runs on across calls.
struct DashWalker {
    std::vector<int> pattern;
    size_t index = 0;
    int left = 0;
    bool On() {
        if (pattern.empty()) return true;
        if (left == 0) left = pattern[index];
        bool on = index % 2 == 0;
        if (--left == 0) index = (index + 1) % pattern.size();
        return on;
    }
};

void LinePixels(Point a, Point b, DashWalker& dash, std::vector<QPoint>& on, std::vector<QPoint>& off) {
    // Long lines are cut to what any surface could show to bound the work.
    constexpr long long kMaxSteps = 1 << 16;
    long long dx = std::llabs(static_cast<long long>(b.x) - a.x), dy = std::llabs(static_cast<long long>(b.y) - a.y);
    if (std::max(dx, dy) > kMaxSteps) {
        double f = double(kMaxSteps) / double(std::max(dx, dy));
        b.x = a.x + int(std::lround((b.x - a.x) * f));
        b.y = a.y + int(std::lround((b.y - a.y) * f));
        dx = std::llabs(static_cast<long long>(b.x) - a.x);
        dy = std::llabs(static_cast<long long>(b.y) - a.y);
    }
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    long long err = dx - dy;
    int x = a.x, y = a.y;
    while (x != b.x || y != b.y) {
        (dash.On() ? on : off).emplace_back(x, y);
        long long e2 = 2 * err;
        if (e2 > -dy) { err -= dy; x += sx; }
        if (e2 < dx) { err += dx; y += sy; }
    }
}

Rect Normalized(const Rect& r) {
    return Rect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

// The font the original would pick: a positive height is the cell height, a
// negative one the em height.
QFont MakeFont(const Font& f, const QPaintDevice* dev) {
    QFont q(ToQ(f.face));
    q.setWeight(QFont::Weight(std::clamp(f.weight <= 0 ? 400 : f.weight, 100, 900)));
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    int px;
    if (f.height < 0) {
        px = -f.height;
    } else {
        const int cell = f.height == 0 ? 16 : f.height;
        static std::map<std::tuple<std::string, int, bool>, double> ratio;   // cell height per em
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

}  // namespace

PainterDC::PainterDC(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
PainterDC::~PainterDC() = default;

// One drawing operation: a painter set up with the DC's mapping, clip and ROP.
class PaintOp {
public:
    PaintOp(PainterDC::Impl& impl, Point windowOrg, Point viewportOrg, const Rect* clip, int rop, bool useRop)
        : m_impl(impl) {
        m_plan = useRop ? PlanRop(rop, impl.IsRaster()) : RopPlan{};
        if (m_plan.skip) return;
        if (impl.IsRaster()) {
            if (!impl.image || impl.image->isNull() || !m_ownPainter.begin(impl.image.get())) return;
            m_painter = &m_ownPainter;
        } else {
            if (!impl.painter || !impl.painter->isActive()) return;
            m_painter = impl.painter.get();
            m_painter->save();
        }
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, true);
        m_painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        m_painter->resetTransform();
        if (impl.systemClip) m_painter->setClipRegion(*impl.systemClip);
        m_painter->setTransform(QTransform::fromTranslate(impl.origin.x() + viewportOrg.x - windowOrg.x,
                                                   impl.origin.y() + viewportOrg.y - windowOrg.y));
        if (clip) m_painter->setClipRect(ToQRect(Normalized(*clip)), impl.systemClip ? Qt::IntersectClip : Qt::ReplaceClip);
        if (impl.IsRaster()) m_painter->setCompositionMode(m_plan.mode);
    }
    ~PaintOp() {
        if (!m_painter) return;
        if (m_impl.IsRaster()) {
            m_ownPainter.end();
            if (m_impl.onDraw) m_impl.onDraw();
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

#define VELMORA_PAINT_OP(name, useRop) \
    PaintOp name(*m_impl, m_windowOrg, m_viewportOrg, m_hasClip ? &m_clip : nullptr, m_rop2, useRop)

namespace {

void SetupOutline(QPainter& p, const Pen& pen, const Brush& brush, const RopPlan& plan, int bkMode, Color bk,
                  bool fill) {
    p.setPen(MakePen(pen, RopColour(plan, pen.color)));
    p.setBrush(fill ? MakeBrush(brush, RopColour(plan, brush.color)) : QBrush(Qt::NoBrush));
    p.setBackgroundMode(bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    p.setBackground(QBrush(RopColour(plan, bk)));
}

}  // namespace

// One-pixel lines on raster surfaces are drawn pixel by pixel so that, as in the
// original, a line leaves out its last pixel: joined lines then meet without a
// doubly drawn pixel, which matters for XOR drawing.
static void CosmeticLines(QPainter& p, const std::vector<Point>& pts, const Pen& pen, const RopPlan& plan,
                          int bkMode, Color bk) {
    DashWalker dash{DashOf(pen.style)};
    std::vector<QPoint> on, off;
    for (size_t i = 1; i < pts.size(); ++i) LinePixels(pts[i - 1], pts[i], dash, on, off);
    p.setBrush(Qt::NoBrush);
    if (!on.empty()) {
        p.setPen(QPen(RopColour(plan, pen.color), 0));
        p.drawPoints(on.data(), int(on.size()));
    }
    if (!off.empty() && bkMode == OPAQUE) {
        p.setPen(QPen(RopColour(plan, bk), 0));
        p.drawPoints(off.data(), int(off.size()));
    }
}

void PainterDC::Line(Point a, Point b) { Polyline({a, b}); }

void PainterDC::Polyline(const std::vector<Point>& pts) {
    if (pts.size() < 2 || m_pen.style == PS_NULL) return;
    VELMORA_PAINT_OP(p, true);
    if (!p) return;
    if (m_impl->IsRaster() && IsCosmetic(m_pen)) {
        CosmeticLines(*p, pts, m_pen, p.Plan(), m_bkMode, m_bkColor);
        return;
    }
    SetupOutline(*p, m_pen, m_brush, p.Plan(), m_bkMode, m_bkColor, false);
    std::vector<QPoint> q;
    q.reserve(pts.size());
    for (Point pt : pts) q.emplace_back(pt.x, pt.y);
    p->drawPolyline(q.data(), int(q.size()));
}

void PainterDC::Polygon(const std::vector<Point>& pts) {
    if (pts.size() < 2) return;
    VELMORA_PAINT_OP(p, true);
    if (!p) return;
    SetupOutline(*p, m_pen, m_brush, p.Plan(), m_bkMode, m_bkColor, true);
    std::vector<QPoint> q;
    q.reserve(pts.size());
    for (Point pt : pts) q.emplace_back(pt.x, pt.y);
    p->drawPolygon(q.data(), int(q.size()), Qt::OddEvenFill);
}

void PainterDC::PolyBezier(const std::vector<Point>& pts) {
    if (pts.size() < 4 || m_pen.style == PS_NULL) return;
    VELMORA_PAINT_OP(p, true);
    if (!p) return;
    SetupOutline(*p, m_pen, m_brush, p.Plan(), m_bkMode, m_bkColor, false);
    QPainterPath path(QPointF(pts[0].x, pts[0].y));
    // Points beyond the last whole segment are ignored.
    for (size_t i = 1; i + 2 < pts.size(); i += 3)
        path.cubicTo(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, pts[i + 2].x, pts[i + 2].y);
    p->drawPath(path);
}

void PainterDC::Rectangle(const Rect& r0) {
    Rect r = Normalized(r0);
    if (r.Width() < 1 || r.Height() < 1) return;
    VELMORA_PAINT_OP(p, true);
    if (!p) return;
    // The interior and the frame are drawn apart so that no pixel is touched twice.
    const bool framed = m_pen.style != PS_NULL;
    if (m_brush.style != BS_NULL) {
        SetupOutline(*p, Pen{PS_NULL}, m_brush, p.Plan(), m_bkMode, m_bkColor, true);
        QRect inner = framed && IsCosmetic(m_pen) ? QRect(r.left + 1, r.top + 1, r.Width() - 2, r.Height() - 2)
                                                 : QRect(r.left, r.top, r.Width() - 1, r.Height() - 1);
        if (inner.width() > 0 && inner.height() > 0) p->drawRect(inner);
    }
    if (framed) {
        SetupOutline(*p, m_pen, m_brush, p.Plan(), m_bkMode, m_bkColor, false);
        p->drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
    }
}

void PainterDC::Ellipse(const Rect& r0) {
    Rect r = Normalized(r0);
    if (r.Width() < 1 || r.Height() < 1) return;
    VELMORA_PAINT_OP(p, true);
    if (!p) return;
    SetupOutline(*p, m_pen, m_brush, p.Plan(), m_bkMode, m_bkColor, true);
    p->drawEllipse(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
}

void PainterDC::Arc(const Rect& box0, Point start, Point end) {
    Rect box = Normalized(box0);
    if (box.Width() < 2 || box.Height() < 2 || m_pen.style == PS_NULL) return;
    VELMORA_PAINT_OP(p, true);
    if (!p) return;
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
    if (sweep <= 1e-9) sweep += 360.0;
    QRectF qbox(box.left, box.top, box.Width() - 1, box.Height() - 1);
    QPainterPath path;
    path.arcMoveTo(qbox, a1);
    path.arcTo(qbox, a1, sweep);
    p->drawPath(path);
}

void PainterDC::FillRect(const Rect& r0, Color c) {
    Rect r = Normalized(r0);
    if (r.IsEmpty()) return;
    VELMORA_PAINT_OP(p, false);
    if (!p) return;
    p->fillRect(ToQRect(r), ToQColor(c));
}

void PainterDC::SetPixel(Point pt, Color c) {
    VELMORA_PAINT_OP(p, false);
    if (!p) return;
    p->fillRect(QRect(pt.x, pt.y, 1, 1), ToQColor(c));
}

void PainterDC::TextOut(Point pt, const std::string& text) {
    if (text.empty()) return;
    VELMORA_PAINT_OP(p, false);
    if (!p) return;
    const QString s = ToQ(text);
    QFont font = MakeFont(m_font, p->device());
    p->setFont(font);
    QFontMetricsF fm(font, p->device());
    const double w = fm.horizontalAdvance(s);
    double x = 0;
    if ((m_textAlign & TA_CENTER) == TA_CENTER) x = -w / 2;
    else if (m_textAlign & TA_RIGHT) x = -w;
    double base = fm.ascent();
    if ((m_textAlign & TA_BASELINE) == TA_BASELINE) base = 0;
    else if (m_textAlign & TA_BOTTOM) base = -fm.descent();
    p->translate(pt.x, pt.y);
    if (m_font.escapement != 0) p->rotate(-m_font.escapement / 10.0);
    if (m_bkMode == OPAQUE) p->fillRect(QRectF(x, base - fm.ascent(), w, fm.ascent() + fm.descent()), ToQColor(m_bkColor));
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setPen(ToQColor(m_textColor));
    p->drawText(QPointF(x, base), s);
}

Size PainterDC::GetTextExtent(const std::string& text) {
    QFont font = MakeFont(m_font, m_impl->Device());
    QFontMetricsF fm(font, m_impl->Device());
    return Size{int(std::ceil(fm.horizontalAdvance(ToQ(text)) - 1e-6)), int(std::lround(fm.ascent() + fm.descent()))};
}

TextMetrics PainterDC::GetTextMetrics() {
    QFont font = MakeFont(m_font, m_impl->Device());
    QFontMetrics fm(font, m_impl->Device());
    TextMetrics tm;
    tm.ascent = fm.ascent();
    tm.descent = fm.descent();
    tm.height = tm.ascent + tm.descent;
    tm.externalLeading = std::max(0, fm.leading());
    tm.aveCharWidth = fm.averageCharWidth();
    tm.maxCharWidth = fm.maxWidth();
    return tm;
}

void PainterDC::DrawBitmap(const Bitmap& bmp, const Rect& dst0) {
    Rect dst = Normalized(dst0);
    if (dst.IsEmpty()) return;
    QImage img = ToQImage(bmp);
    if (img.isNull()) return;
    VELMORA_PAINT_OP(p, false);
    if (!p) return;
    p->drawImage(ToQRect(dst), img);
}

int PainterDC::GetDeviceCaps(int cap) const {
    switch (cap) {
    case HORZRES: return m_impl->width;
    case VERTRES: return m_impl->height;
    case LOGPIXELSX:
    case LOGPIXELSY: return m_impl->dpi;
    case HORZSIZE: return int(std::lround(m_impl->width * 25.4 / std::max(1, m_impl->dpi)));
    case VERTSIZE: return int(std::lround(m_impl->height * 25.4 / std::max(1, m_impl->dpi)));
    default: return 0;
    }
}

}  // namespace platform::qt
