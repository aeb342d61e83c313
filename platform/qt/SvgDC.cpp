// SvgDC: the GDI drawing model written straight out as SVG text. A marker's drawing runs to
// thousands of outlines of hundreds of points each; the text is made with whole-number
// formatting into one buffer, and a run of drawing under one look (pen, brush, clip) shares
// one group, so that the document holds the geometry and little else.
#include <QBuffer>
#include <QByteArray>
#include <QFontMetricsF>
#include <QImage>
#include <QSaveFile>
#include <cerrno>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "platform/qt/QtPrivate.h"

namespace platform::qt {

namespace {

bool IsCosmetic(const Pen& pen) { return pen.width <= 1; }

Rect Ordered(const Rect& r)
{
    return Rect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

void AppendInt(std::string& out, long long v)
{
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, end);
}

// A length with at most two decimals, as the drawing needs them (arc ends, text sizes).
void AppendReal(std::string& out, double v)
{
    if (!std::isfinite(v))
        v = 0;
    const long long hundredths = std::llround(v * 100.0);
    if (hundredths % 100 == 0) {
        AppendInt(out, hundredths / 100);
        return;
    }
    char buf[32];
    const auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, double(hundredths) / 100.0, std::chars_format::fixed, 2);
    std::string_view s(buf, size_t(end - buf));
    while (s.back() == '0')
        s.remove_suffix(1);
    out.append(s);
}

void AppendColour(std::string& out, Color c)
{
    static constexpr char kHex[] = "0123456789abcdef";
    const int parts[] = {GetRValue(c), GetGValue(c), GetBValue(c)};
    out += '#';
    for (int v : parts) {
        out += kHex[(v >> 4) & 15];
        out += kHex[v & 15];
    }
}

void AppendEscaped(std::string& out, const std::string& utf8)
{
    for (char ch : utf8) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Control characters have no place in XML text.
            if (static_cast<unsigned char>(ch) >= 0x20 || ch == '\t')
                out += ch;
            break;
        }
    }
}

}  // namespace

struct SvgDC::Impl {
    int width = 1, height = 1, dpi = 96;
    std::string path;  // empty: kept in memory
    std::unique_ptr<QSaveFile> file;
    std::string text;
    bool failed = false, finished = false;
    // The look of the open group and how many groups it took (a clip adds its own).
    std::string openLook;
    int openGroups = 0;
    // Clip paths written so far: the last one's key and id.
    std::string lastClipKey;
    int lastClipId = -1;
    int nextId = 0;
    // Hatch patterns written so far, by look.
    std::vector<std::pair<std::string, int>> patterns;
    // The picture written last, referred to again when drawn again (a fabric in tiles).
    std::vector<uint32_t> lastPixels;
    int lastWidth = 0, lastHeight = 0, lastImageId = -1;
    Rect lastImageRect;
    QImage metricsDevice;

    void CloseGroups()
    {
        for (; openGroups > 0; --openGroups)
            text += "</g>\n";
        openLook.clear();
    }
};

SvgDC::SvgDC(const std::string& path, int width, int height, int dpi, const std::string& title)
    : m(std::make_unique<Impl>())
{
    m->path = path;
    Start(width, height, dpi, title);
    if (m->failed)
        return;
    m->file = std::make_unique<QSaveFile>(PathToQ(path));
    if (!m->file->open(QIODevice::WriteOnly))
        m->failed = true;
}

SvgDC::SvgDC(int width, int height, int dpi) : m(std::make_unique<Impl>()) { Start(width, height, dpi, ""); }

SvgDC::~SvgDC()
{
    if (!m->path.empty())
        Finish();
}

void SvgDC::Start(int width, int height, int dpi, const std::string& title)
{
    m->width = std::max(1, width);
    m->height = std::max(1, height);
    m->dpi = dpi > 0 ? dpi : 96;
    if (width <= 0 || height <= 0)
        m->failed = true;
    m->metricsDevice = QImage(1, 1, QImage::Format_RGB32);
    const int dpm = int(std::lround(m->dpi / 0.0254));
    m->metricsDevice.setDotsPerMeterX(dpm);
    m->metricsDevice.setDotsPerMeterY(dpm);
    std::string& t = m->text;
    t.reserve(1 << 16);
    // The size in millimetres carries the drawing's true scale.
    t += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
         "version=\"1.1\" width=\"";
    AppendReal(t, m->width * 25.4 / m->dpi);
    t += "mm\" height=\"";
    AppendReal(t, m->height * 25.4 / m->dpi);
    t += "mm\" viewBox=\"0 0 ";
    AppendInt(t, m->width);
    t += ' ';
    AppendInt(t, m->height);
    t += "\">\n<title>";
    AppendEscaped(t, ToQ(title).toStdString());
    t += "</title>\n";
}

bool SvgDC::IsOk() const { return !m->failed && !m->finished; }

bool SvgDC::Finish()
{
    if (m->finished)
        return !m->failed;
    m->finished = true;
    m->CloseGroups();
    m->text += "</svg>\n";
    if (m->path.empty())
        return !m->failed;
    if (!m->file)
        return false;
    if (m->failed) {
        m->file->cancelWriting();
        return false;
    }
    // A short write or a flush the disk does not take (a full disk, the file-size limit)
    // fails the file: the save would otherwise keep what fit of the buffered drawing.
    const qint64 size = qint64(m->text.size());
    errno = 0;
    if (m->file->write(m->text.data(), size) != size || !m->file->flush() ||
        m->file->error() != QFileDevice::NoError) {
        const int error = errno;
        m->failed = true;
        m->file->cancelWriting();
        errno = error;
        return false;
    }
    if (!m->file->commit())
        m->failed = true;
    return !m->failed;
}

std::vector<uint8_t> SvgDC::Bytes() const { return {m->text.begin(), m->text.end()}; }

Point SvgDC::Device(Point p) const { return LPtoDP(p); }

// The clip group the settings ask for: the clip rectangle and polygon as one clip path (the
// polygon's path clipped by the rectangle's), written once while they stay the same.
int SvgDC::ClipId()
{
    if (!m_hasClip && !m_hasClipPolygon)
        return -1;
    std::string key;
    const Point shift{m_viewportOrg.x - m_windowOrg.x, m_viewportOrg.y - m_windowOrg.y};
    auto addPoint = [&](Point p) {
        AppendInt(key, p.x + shift.x);
        key += ' ';
        AppendInt(key, p.y + shift.y);
        key += ' ';
    };
    if (m_hasClip) {
        const Rect c = Ordered(m_clip);
        key += "r ";
        addPoint({c.left, c.top});
        addPoint({c.right, c.bottom});
    }
    if (m_hasClipPolygon) {
        key += "p ";
        for (Point p : m_clipPolygon)
            addPoint(p);
    }
    if (key == m->lastClipKey)
        return m->lastClipId;
    m->CloseGroups();
    std::string& t = m->text;
    const int rectId = m->nextId++;
    if (m_hasClip) {
        const Rect c = Ordered(m_clip);
        t += "<clipPath id=\"c";
        AppendInt(t, rectId);
        t += "\"><rect x=\"";
        AppendInt(t, c.left + shift.x);
        t += "\" y=\"";
        AppendInt(t, c.top + shift.y);
        t += "\" width=\"";
        AppendInt(t, c.Width());
        t += "\" height=\"";
        AppendInt(t, c.Height());
        t += "\"/></clipPath>\n";
    }
    int id = rectId;
    if (m_hasClipPolygon) {
        id = m->nextId++;
        t += "<clipPath id=\"c";
        AppendInt(t, id);
        t += '"';
        if (m_hasClip) {
            t += " clip-path=\"url(#c";
            AppendInt(t, rectId);
            t += ")\"";
        }
        t += "><path clip-rule=\"nonzero\" d=\"";
        AppendPoints(m_clipPolygon, 'M');
        t += "Z\"/></clipPath>\n";
    }
    m->lastClipKey = std::move(key);
    m->lastClipId = id;
    return id;
}

int SvgDC::HatchPattern(const Brush& brush, Color colour)
{
    std::string key;
    AppendInt(key, brush.hatch);
    key += ' ';
    AppendColour(key, colour);
    if (m_bkMode == OPAQUE) {
        key += ' ';
        AppendColour(key, m_bkColor);
    }
    for (const auto& [look, id] : m->patterns)
        if (look == key)
            return id;
    m->CloseGroups();
    const int id = m->nextId++;
    std::string& t = m->text;
    // The hatches of the original: eight pixels apart.
    t += "<pattern id=\"h";
    AppendInt(t, id);
    t += "\" patternUnits=\"userSpaceOnUse\" width=\"8\" height=\"8\">";
    if (m_bkMode == OPAQUE) {
        t += "<rect width=\"8\" height=\"8\" fill=\"";
        AppendColour(t, m_bkColor);
        t += "\"/>";
    }
    t += "<path fill=\"none\" stroke-width=\"1\" stroke=\"";
    AppendColour(t, colour);
    t += "\" d=\"";
    const bool across = brush.hatch == HS_HORIZONTAL || brush.hatch == HS_CROSS;
    const bool down = brush.hatch == HS_VERTICAL || brush.hatch == HS_CROSS;
    const bool forward = brush.hatch == HS_FDIAGONAL || brush.hatch == HS_DIAGCROSS;
    const bool back = brush.hatch == HS_BDIAGONAL || brush.hatch == HS_DIAGCROSS;
    if (across)
        t += "M0 4.5H8";
    if (down)
        t += "M4.5 0V8";
    if (forward)
        t += "M0 0L8 8";
    if (back)
        t += "M0 8L8 0";
    t += "\"/></pattern>\n";
    m->patterns.emplace_back(std::move(key), id);
    return id;
}

// Opens the group of the look of the next element, unless it is open already. stroke and
// fill say which of pen and brush the element uses; false when the mode draws nothing.
bool SvgDC::Look(bool stroke, bool fill)
{
    if (m->failed || m->finished)
        return false;
    if (!PaperColour(m_rop2, 0))
        return false;  // the mode leaves paper as it is
    stroke = stroke && m_pen.style != PS_NULL;
    fill = fill && m_brush.style != BS_NULL;
    if (!stroke && !fill)
        return false;
    const int clip = ClipId();
    std::string look;
    look += "fill=\"";
    if (!fill) {
        look += "none";
    } else if (m_brush.style == BS_HATCHED) {
        const int pattern = HatchPattern(m_brush, *PaperColour(m_rop2, m_brush.color));
        look += "url(#h";
        AppendInt(look, pattern);
        look += ')';
    } else {
        AppendColour(look, *PaperColour(m_rop2, m_brush.color));
    }
    look += '"';
    if (fill)
        look += " fill-rule=\"evenodd\"";
    if (stroke) {
        look += " stroke=\"";
        AppendColour(look, *PaperColour(m_rop2, m_pen.color));
        look += "\" stroke-width=\"";
        AppendInt(look, std::max(1, m_pen.width));
        look += '"';
        if (IsCosmetic(m_pen)) {
            const std::span<const int> dash = DashOf(m_pen.style);
            if (!dash.empty()) {
                look += " stroke-dasharray=\"";
                for (size_t i = 0; i < dash.size(); ++i) {
                    if (i)
                        look += ',';
                    AppendInt(look, dash[i]);
                }
                look += '"';
            }
            look += " stroke-linecap=\"butt\" stroke-linejoin=\"miter\"";
            // A one-pixel line along pixel centres, where the picture draws it, not across
            // two half-inked rows.
            if (!fill)
                look += " transform=\"translate(.5 .5)\"";
        } else {
            // Wide pens of the original draw solid with round ends and joins.
            look += " stroke-linecap=\"round\" stroke-linejoin=\"round\"";
        }
    }
    if (clip >= 0) {
        look += " c=";
        AppendInt(look, clip);
    }
    if (look == m->openLook)
        return true;
    m->CloseGroups();
    std::string& t = m->text;
    if (clip >= 0) {
        t += "<g clip-path=\"url(#c";
        AppendInt(t, clip);
        t += ")\">\n";
        ++m->openGroups;
    }
    t += "<g ";
    t.append(look, 0, clip >= 0 ? look.rfind(" c=") : std::string::npos);
    t += ">\n";
    ++m->openGroups;
    m->openLook = std::move(look);
    return true;
}

// The points as path data: `first` before the first point; a move's next points joined by
// straight lines.
void SvgDC::AppendPoints(std::span<const Point> pts, char first)
{
    std::string& t = m->text;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Point d = Device(pts[i]);
        if (i == 0)
            t += first;
        else if (i == 1 && first == 'M')
            t += 'L';
        else
            t += ' ';
        AppendInt(t, d.x);
        t += ' ';
        AppendInt(t, d.y);
    }
}

// A rectangle element at a device point.
void SvgDC::AppendRect(Point at, int width, int height)
{
    std::string& t = m->text;
    t += "<rect x=\"";
    AppendInt(t, at.x);
    t += "\" y=\"";
    AppendInt(t, at.y);
    t += "\" width=\"";
    AppendInt(t, width);
    t += "\" height=\"";
    AppendInt(t, height);
    t += "\"/>\n";
}

// The group of elements that carry their own look (texts, pictures): only the clip.
void SvgDC::PlainGroup(const char* kind)
{
    const int clip = ClipId();
    const std::string look = std::string(kind) + " c=" + std::to_string(clip);
    if (look == m->openLook)
        return;
    m->CloseGroups();
    if (clip >= 0) {
        std::string& t = m->text;
        t += "<g clip-path=\"url(#c";
        AppendInt(t, clip);
        t += ")\">\n";
        ++m->openGroups;
    }
    m->openLook = look;
}

// The path element written last, from `start` on, with the gaps of a dashed one-pixel pen in
// the background colour under its dashes where the background mode is opaque (as the original
// draws them): a copy of the path drawn solid first.
void SvgDC::DashGaps(size_t start)
{
    if (m_bkMode != OPAQUE || !IsCosmetic(m_pen) || DashOf(m_pen.style).empty())
        return;
    const std::optional<Color> bk = PaperColour(m_rop2, m_bkColor);
    if (!bk)
        return;
    std::string gaps = "<path stroke-dasharray=\"none\" stroke=\"";
    AppendColour(gaps, *bk);
    gaps += '"';
    // The path's own element after its "<path".
    gaps.append(m->text, start + 5, std::string::npos);
    m->text.insert(start, gaps);
}

void SvgDC::StrokePath(std::span<const Point> pts, bool close)
{
    if (pts.size() < 2 || !Look(true, false))
        return;
    std::string& t = m->text;
    const size_t start = t.size();
    t += "<path d=\"";
    AppendPoints(pts, 'M');
    if (close)
        t += 'Z';
    t += "\"/>\n";
    DashGaps(start);
}

void SvgDC::Line(Point a, Point b)
{
    const Point pts[] = {a, b};
    StrokePath(pts, false);
}

void SvgDC::Lines(std::span<const Point> pairs)
{
    if (pairs.size() < 2 || !Look(true, false))
        return;
    std::string& t = m->text;
    const size_t start = t.size();
    t += "<path d=\"";
    for (size_t k = 0; k + 1 < pairs.size(); k += 2)
        AppendPoints(pairs.subspan(k, 2), 'M');
    t += "\"/>\n";
    DashGaps(start);
}

void SvgDC::Polyline(const std::vector<Point>& pts) { StrokePath(pts, false); }

void SvgDC::PolylineTo(std::span<const Point> pts)
{
    if (pts.empty())
        return;
    std::vector<Point> run;
    run.reserve(pts.size() + 1);
    run.push_back(m_pos);
    run.insert(run.end(), pts.begin(), pts.end());
    m_pos = pts.back();
    StrokePath(run, false);
}

void SvgDC::Polygon(const std::vector<Point>& pts)
{
    if (pts.size() < 2 || !Look(true, true))
        return;
    std::string& t = m->text;
    t += "<path d=\"";
    AppendPoints(pts, 'M');
    t += "Z\"/>\n";
}

void SvgDC::PolyBezier(const std::vector<Point>& pts)
{
    if (pts.size() < 4 || !Look(true, false))
        return;
    std::string& t = m->text;
    t += "<path d=\"";
    AppendPoints(std::span<const Point>(pts).first(1), 'M');
    // Points beyond the last whole segment are ignored.
    for (size_t i = 1; i + 2 < pts.size(); i += 3)
        AppendPoints(std::span<const Point>(pts).subspan(i, 3), 'C');
    t += "\"/>\n";
}

void SvgDC::Rectangle(const Rect& r0)
{
    const Rect r = Ordered(r0);
    if (r.Width() < 1 || r.Height() < 1 || !Look(true, true))
        return;
    // The right and bottom edges are left out, as the original's rectangles leave them.
    const Point at = Device({r.left, r.top});
    AppendRect(at, r.Width() - 1, r.Height() - 1);
}

void SvgDC::Ellipse(const Rect& r0)
{
    const Rect r = Ordered(r0);
    if (r.Width() < 1 || r.Height() < 1 || !Look(true, true))
        return;
    const Point at = Device({r.left, r.top});
    std::string& t = m->text;
    t += "<ellipse cx=\"";
    AppendReal(t, at.x + (r.Width() - 1) / 2.0);
    t += "\" cy=\"";
    AppendReal(t, at.y + (r.Height() - 1) / 2.0);
    t += "\" rx=\"";
    AppendReal(t, (r.Width() - 1) / 2.0);
    t += "\" ry=\"";
    AppendReal(t, (r.Height() - 1) / 2.0);
    t += "\"/>\n";
}

void SvgDC::Arc(const Rect& box0, Point start, Point end)
{
    const Rect box = Ordered(box0);
    if (box.Width() < 2 || box.Height() < 2 || !Look(true, false))
        return;
    const Point at = Device({box.left, box.top});
    const double rx = (box.Width() - 1) / 2.0, ry = (box.Height() - 1) / 2.0;
    const double cx = at.x + rx, cy = at.y + ry;
    // The directions of the radials to start and end, with y pointing up as on screen.
    const Point s = Device(start), e = Device(end);
    auto param = [&](Point q) { return std::atan2((cy - q.y) / ry, (q.x - cx) / rx); };
    const double a1 = param(s);
    double sweep = param(e) - a1;
    if (sweep <= 1e-9)
        sweep += 2 * std::numbers::pi;
    std::string& t = m->text;
    auto point = [&](double a) {
        AppendReal(t, cx + rx * std::cos(a));
        t += ' ';
        AppendReal(t, cy - ry * std::sin(a));
    };
    auto arcTo = [&](double from, double to) {
        t += 'A';
        AppendReal(t, rx);
        t += ' ';
        AppendReal(t, ry);
        // Counter-clockwise on screen: against SVG's positive sweep.
        t += to - from > std::numbers::pi ? " 0 1 0 " : " 0 0 0 ";
        point(to);
    };
    t += "<path d=\"M";
    point(a1);
    // A whole turn takes two halves: one arc from a point to itself draws nothing.
    if (sweep > std::numbers::pi) {
        arcTo(a1, a1 + sweep / 2);
        arcTo(a1 + sweep / 2, a1 + sweep);
    } else {
        arcTo(a1, a1 + sweep);
    }
    t += "\"/>\n";
}

void SvgDC::FilledRect(Point at, int width, int height, Color c)
{
    if (m->failed || m->finished || width <= 0 || height <= 0)
        return;
    // A fill of its own colour, whatever the brush and mode, as the original's FillRect.
    PenScope scope(this, Pen{PS_NULL}, Brush{BS_SOLID, c});
    scope.SetROP2(R2_COPYPEN);
    if (Look(false, true))
        AppendRect(at, width, height);
}

void SvgDC::FillRect(const Rect& r0, Color c)
{
    const Rect r = Ordered(r0);
    FilledRect(Device({r.left, r.top}), r.Width(), r.Height(), c);
}

void SvgDC::SetPixel(Point p, Color c) { FilledRect(Device(p), 1, 1, c); }

void SvgDC::TextOut(Point p, const std::string& text)
{
    if (text.empty() || m->failed || m->finished)
        return;
    const QFont font = MakeFont(m_font, &m->metricsDevice);
    const QFontMetricsF fm(font, &m->metricsDevice);
    const QString s = ToQ(text);
    const double w = fm.horizontalAdvance(s), ascent = fm.ascent(), descent = fm.descent();
    const QPointF offsets = AlignedTextOffsets(m_textAlign, w, ascent, descent);
    const double x = offsets.x(), base = offsets.y();
    // Texts keep their own look: the group's pen and brush are for outlines.
    PlainGroup("text");
    std::string& t = m->text;
    const Point at = Device(p);
    t += "<g transform=\"translate(";
    AppendInt(t, at.x);
    t += ' ';
    AppendInt(t, at.y);
    t += ')';
    if (m_font.escapement != 0) {
        t += " rotate(";
        AppendReal(t, -m_font.escapement / 10.0);
        t += ')';
    }
    t += "\">";
    if (m_bkMode == OPAQUE) {
        t += "<rect x=\"";
        AppendReal(t, x);
        t += "\" y=\"";
        AppendReal(t, base - ascent);
        t += "\" width=\"";
        AppendReal(t, w);
        t += "\" height=\"";
        AppendReal(t, ascent + descent);
        t += "\" fill=\"";
        AppendColour(t, m_bkColor);
        t += "\"/>";
    }
    t += "<text x=\"";
    AppendReal(t, x);
    t += "\" y=\"";
    AppendReal(t, base);
    t += "\" font-family=\"";
    AppendEscaped(t, font.family().toStdString());
    t += "\" font-size=\"";
    AppendInt(t, font.pixelSize());
    t += '"';
    if (font.weight() != QFont::Normal) {
        t += " font-weight=\"";
        AppendInt(t, font.weight());
        t += '"';
    }
    if (font.italic())
        t += " font-style=\"italic\"";
    if (font.underline())
        t += " text-decoration=\"underline\"";
    t += " fill=\"";
    AppendColour(t, m_textColor);
    t += "\" xml:space=\"preserve\">";
    AppendEscaped(t, s.toStdString());
    t += "</text></g>\n";
}

Size SvgDC::GetTextExtent(const std::string& text)
{
    const QFont font = MakeFont(m_font, &m->metricsDevice);
    const QFontMetricsF fm(font, &m->metricsDevice);
    return Size{int(std::ceil(fm.horizontalAdvance(ToQ(text)) - 1e-6)),
                int(std::lround(fm.ascent() + fm.descent()))};
}

TextMetrics SvgDC::GetTextMetrics() { return FontTextMetrics(m_font, &m->metricsDevice); }

void SvgDC::Picture(const Bitmap& bmp, Point at, int width, int height)
{
    if (m->failed || m->finished || width <= 0 || height <= 0 || bmp.IsNull())
        return;
    PlainGroup("image");
    std::string& t = m->text;
    // The same picture at the same size again: a reference to the one the document holds.
    if (m->lastImageId >= 0 && bmp.width == m->lastWidth && bmp.height == m->lastHeight &&
        width == m->lastImageRect.Width() && height == m->lastImageRect.Height() &&
        bmp.pixels == m->lastPixels) {
        t += "<use xlink:href=\"#i";
        AppendInt(t, m->lastImageId);
        t += "\" x=\"";
        AppendInt(t, at.x - m->lastImageRect.left);
        t += "\" y=\"";
        AppendInt(t, at.y - m->lastImageRect.top);
        t += "\"/>\n";
        return;
    }
    const QImage img = ToQImage(bmp);
    if (img.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!img.save(&buffer, "PNG"))
        return;
    const int id = m->nextId++;
    t += "<image id=\"i";
    AppendInt(t, id);
    t += "\" x=\"";
    AppendInt(t, at.x);
    t += "\" y=\"";
    AppendInt(t, at.y);
    t += "\" width=\"";
    AppendInt(t, width);
    t += "\" height=\"";
    AppendInt(t, height);
    t += "\" preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64,";
    const QByteArray base64 = png.toBase64();
    t.append(base64.constData(), size_t(base64.size()));
    t += "\"/>\n";
    m->lastImageId = id;
    m->lastPixels = bmp.pixels;
    m->lastWidth = bmp.width;
    m->lastHeight = bmp.height;
    m->lastImageRect = Rect{at.x, at.y, at.x + width, at.y + height};
}

void SvgDC::DrawBitmap(const Bitmap& bmp, const Rect& dst0)
{
    const Rect dst = Ordered(dst0);
    Picture(bmp, Device({dst.left, dst.top}), dst.Width(), dst.Height());
}

int SvgDC::GetDeviceCaps(int cap) const
{
    switch (cap) {
    case HORZRES: return m->width;
    case VERTRES: return m->height;
    case LOGPIXELSX:
    case LOGPIXELSY: return m->dpi;
    case HORZSIZE: return int(std::lround(m->width * 25.4 / m->dpi));
    case VERTSIZE: return int(std::lround(m->height * 25.4 / m->dpi));
    case ASPECTX:
    case ASPECTY: return 36;  // square pixels
    default: return 0;
    }
}

std::unique_ptr<DC> SvgDC::CreateCompatibleDC(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    auto dc = std::make_unique<RasterDC>(width, height, RGB(0, 0, 0), m->dpi);
    if (dc->Width() <= 0)
        return nullptr;  // too large to allocate
    return dc;
}

void SvgDC::BitBlt(Point dst, Size size, DC& src, Point srcAt, unsigned rop)
{
    // Paper has no picture to combine with: an exclusive-or leaves it as it is.
    if (rop == SRCINVERT || size.cx <= 0 || size.cy <= 0)
        return;
    const Bitmap all = src.ReadPixels();
    if (all.IsNull())
        return;
    const Point from = src.LPtoDP(srcAt);
    const int x0 = std::max(0, from.x), y0 = std::max(0, from.y);
    const int x1 = std::min(all.width, from.x + size.cx), y1 = std::min(all.height, from.y + size.cy);
    if (x1 <= x0 || y1 <= y0)
        return;
    Bitmap part;
    part.width = x1 - x0;
    part.height = y1 - y0;
    part.dpmX = all.dpmX;
    part.dpmY = all.dpmY;
    part.pixels.resize(size_t(part.width) * size_t(part.height));
    for (int y = y0; y < y1; ++y)
        std::copy_n(all.pixels.begin() + ptrdiff_t(y) * all.width + x0, part.width,
                    part.pixels.begin() + ptrdiff_t(y - y0) * part.width);
    const Point at = Device({dst.x + (x0 - from.x), dst.y + (y0 - from.y)});
    Picture(part, at, part.width, part.height);
}

}  // namespace platform::qt
