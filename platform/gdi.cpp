// The device-context base and the recording DC.
#include "platform/gdi.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

void DC::SelectClipRect(const Rect* r)
{
    // m_hasClip, not the contents of m_clip, tells no clip from an empty one.
    m_hasClip = r != nullptr;
    m_clip = r ? *r : Rect{};
}

void DC::IntersectClipRect(const Rect& r)
{
    if (!m_hasClip) {
        m_hasClip = true;
        m_clip = r;
        return;
    }
    // For example, {0, 0, 10, 10} with {20, 0, 30, 10} gives left 20 and right 10; right is then
    // raised to 20, a clip of no width.
    Rect c{std::max(m_clip.left, r.left), std::max(m_clip.top, r.top), std::min(m_clip.right, r.right),
           std::min(m_clip.bottom, r.bottom)};
    // Disjoint rectangles leave an empty clip: nothing is drawn, which is not the
    // same as no clip at all.
    if (c.right < c.left)
        c.right = c.left;
    if (c.bottom < c.top)
        c.bottom = c.top;
    m_clip = c;
}

void DC::SelectClipPolygon(const std::vector<Point>* pts)
{
    m_hasClipPolygon = pts != nullptr;
    if (pts)
        m_clipPolygon = *pts;
    else
        m_clipPolygon.clear();
}

// The initialisers go by position, so their order must match the declaration of State. A new
// setting has to be added there, here and in Apply, or RestoreDC will not bring it back.
DC::State DC::Capture() const
{
    return State{m_pen,     m_brush,   m_font,      m_rop2,           m_textColor,
                 m_bkColor, m_bkMode,  m_textAlign, m_windowOrg,      m_viewportOrg,
                 m_pos,     m_hasClip, m_clip,      m_hasClipPolygon, m_clipPolygon};
}

void DC::Apply(const State& s)
{
    m_pen = s.pen;
    m_brush = s.brush;
    m_font = s.font;
    m_rop2 = s.rop2;
    m_textColor = s.textColor;
    m_bkColor = s.bkColor;
    m_bkMode = s.bkMode;
    m_textAlign = s.textAlign;
    m_windowOrg = s.windowOrg;
    m_viewportOrg = s.viewportOrg;
    m_pos = s.pos;
    m_hasClip = s.hasClip;
    m_clip = s.clip;
    m_hasClipPolygon = s.hasClipPolygon;
    m_clipPolygon = s.clipPolygon;
}

// The level returned is the depth of the stack after the push, 1 for the first save, and RestoreDC
// takes it as a positive level.
int DC::SaveDC()
{
    m_saved.push_back(Capture());
    return int(m_saved.size());
}

bool DC::RestoreDC(int level)
{
    const int depth = int(m_saved.size());
    // A negative level counts back from the last save, as the original's RestoreDC.
    const int target = level < 0 ? depth + level + 1 : level;
    // With three saves, -1 gives level 3 and -3 gives level 1; -4 gives 0 and is refused, as is 4.
    // A refused call changes neither the settings nor the stack.
    if (target < 1 || target > depth)
        return false;
    Apply(m_saved[size_t(target - 1)]);
    // Restoring level 2 of 3 drops levels 2 and 3 and leaves one save. Shrinking the stack
    // destroys the saved state, so it comes after Apply.
    m_saved.resize(size_t(target - 1));
    return true;
}

void DC::PolylineTo(std::span<const Point> pts)
{
    for (Point p : pts)
        LineTo(p);
}

void DC::Lines(std::span<const Point> pairs)
{
    // An odd last point has no partner and is passed over: five points give two lines. An empty
    // span gives none.
    for (size_t k = 0; k + 1 < pairs.size(); k += 2)
        Line(pairs[k], pairs[k + 1]);
}

std::unique_ptr<DC> DC::CreateCompatibleDC(int, int) { return nullptr; }

void DC::BitBlt(Point, Size, DC&, Point, unsigned) {}

Bitmap DC::ReadPixels() const { return {}; }

// --- RecordingDC ---

RecordingDC::Record RecordingDC::Make(Op op) const
{
    // Every drawing method starts from this snapshot and adds its own geometry. The clip is mapped
    // with the origins in force now, so moving an origin later leaves the record unchanged.
    Record r;
    r.op = op;
    r.pen = m_pen;
    r.brush = m_brush;
    r.font = m_font;
    r.rop2 = m_rop2;
    // The text colour is only the default: FillRect and SetPixel write their own colour over it,
    // which they must do after Make.
    r.color = m_textColor;
    r.clipped = m_hasClip;
    if (m_hasClip) {
        Point a = LPtoDP({m_clip.left, m_clip.top}), b = LPtoDP({m_clip.right, m_clip.bottom});
        r.clip = {a.x, a.y, b.x, b.y};
    }
    if (m_hasClipPolygon)
        for (const Point& p : m_clipPolygon)
            r.clipPolygon.push_back(LPtoDP(p));
    return r;
}

namespace {
// The mapping only shifts, so two corners are enough and the size is kept. With window origin (10,
// 10) and viewport origin (100, 0), {10, 20, 30, 40} becomes {100, 10, 120, 30}.
Rect ToDevice(const DC& dc, const Rect& r)
{
    Point a = dc.LPtoDP({r.left, r.top}), b = dc.LPtoDP({r.right, r.bottom});
    return {a.x, a.y, b.x, b.y};
}
}  // namespace

// Leaves m_pos alone; LineTo moves it after this call. PolylineTo and Lines are not overridden
// here, so they arrive as one record per line.
void RecordingDC::Line(Point a, Point b)
{
    Record r = Make(Op::Line);
    r.pts = {LPtoDP(a), LPtoDP(b)};
    m_records.push_back(std::move(r));
}

void RecordingDC::Polyline(const std::vector<Point>& pts)
{
    Record r = Make(Op::Polyline);
    r.pts.reserve(pts.size());
    for (Point p : pts)
        r.pts.push_back(LPtoDP(p));
    m_records.push_back(std::move(r));
}

void RecordingDC::Polygon(const std::vector<Point>& pts)
{
    Record r = Make(Op::Polygon);
    r.pts.reserve(pts.size());
    for (Point p : pts)
        r.pts.push_back(LPtoDP(p));
    m_records.push_back(std::move(r));
}

void RecordingDC::PolyBezier(const std::vector<Point>& pts)
{
    Record r = Make(Op::PolyBezier);
    r.pts.reserve(pts.size());
    for (Point p : pts)
        r.pts.push_back(LPtoDP(p));
    m_records.push_back(std::move(r));
}

void RecordingDC::Rectangle(const Rect& rc)
{
    Record r = Make(Op::Rectangle);
    r.rect = ToDevice(*this, rc);
    m_records.push_back(std::move(r));
}

void RecordingDC::Ellipse(const Rect& rc)
{
    Record r = Make(Op::Ellipse);
    r.rect = ToDevice(*this, rc);
    m_records.push_back(std::move(r));
}

void RecordingDC::Arc(const Rect& box, Point start, Point end)
{
    Record r = Make(Op::Arc);
    r.rect = ToDevice(*this, box);
    r.pts = {LPtoDP(start), LPtoDP(end)};
    m_records.push_back(std::move(r));
}

void RecordingDC::FillRect(const Rect& rc, Color c)
{
    Record r = Make(Op::FillRect);
    r.rect = ToDevice(*this, rc);
    r.color = c;
    m_records.push_back(std::move(r));
}

void RecordingDC::SetPixel(Point p, Color c)
{
    Record r = Make(Op::SetPixel);
    r.pts = {LPtoDP(p)};
    r.color = c;
    m_records.push_back(std::move(r));
}

void RecordingDC::TextOut(Point p, const std::string& text)
{
    Record r = Make(Op::TextOut);
    r.pts = {LPtoDP(p)};
    r.text = text;
    m_records.push_back(std::move(r));
}

Size RecordingDC::GetTextExtent(const std::string& text)
{
    return {int(text.size()) * 8, std::abs(m_font.height)};
}

TextMetrics RecordingDC::GetTextMetrics()
{
    TextMetrics tm;
    tm.height = std::abs(m_font.height);
    // Integer division rounds the descent down and the ascent takes the rest, so the two add up to
    // the height: 16 gives 3 and 13.
    tm.descent = tm.height / 5;
    tm.ascent = tm.height - tm.descent;
    tm.aveCharWidth = 8;
    tm.maxCharWidth = 8;
    return tm;
}

void RecordingDC::DrawBitmap(const Bitmap& bmp, const Rect& dst)
{
    Record r = Make(Op::DrawBitmap);
    r.rect = ToDevice(*this, dst);
    (void)bmp;
    m_records.push_back(std::move(r));
}

std::unique_ptr<DC> RecordingDC::CreateCompatibleDC(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    return std::make_unique<RecordingDC>(width, height, m_dpi);
}

void RecordingDC::BitBlt(Point dst, Size size, DC& src, Point srcAt, unsigned rop)
{
    Record r = Make(Op::BitBlt);
    r.rect = ToDevice(*this, Rect{dst.x, dst.y, dst.x + size.cx, dst.y + size.cy});
    // The source point goes through the origins of src, which may differ from those of this DC.
    r.pts = {src.LPtoDP(srcAt)};
    r.bltRop = rop;
    m_records.push_back(std::move(r));
}

int RecordingDC::GetDeviceCaps(int cap) const
{
    const int dpi = m_dpi > 0 ? m_dpi : 96;
    switch (cap) {
    case HORZRES: return m_width;
    case VERTRES: return m_height;
    case LOGPIXELSX:
    case LOGPIXELSY: return dpi;
    // Pixels to millimetres at 25.4 to the inch, rounded to the nearest: 1024 pixels at 96 dpi are
    // 270.9, so 271.
    case HORZSIZE: return int(double(m_width) * 25.4 / dpi + 0.5);
    case VERTSIZE: return int(double(m_height) * 25.4 / dpi + 0.5);
    case ASPECTX:
    case ASPECTY: return 36;  // square pixels, as a screen answers
    default: return 0;
    }
}

}  // namespace platform
