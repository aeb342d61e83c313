/*
 * Sizes a balloon to its wrapped text, places it inside the parent and draws it with a pointer
 * towards a spot. MyCreate makes the window hidden, MoveWindowInParent settles its position,
 * placement code and text area, SetBubleRegion derives the shape from these, and a timer shows the
 * result. The order matters: m_point starts in the parent's client coordinates, and
 * MoveWindowInParent turns it into the bubble's own, which the shape code works in. OnPaint builds
 * the shape and wraps the text again.
 */
#include "misc/Buble.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kBubleWidth = 250;
// Four steps give five points per corner, so an outline has 20 points, or 23 with a pointer.
constexpr int kCornerSteps = 4;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;

// Even-odd test of a point against a closed polygon.
bool InPolygon(const std::vector<platform::Point>& poly, platform::Point p)
{
    bool in = false;
    const std::size_t n = poly.size();
    // j trails i by one and starts at the last vertex, which brings in the closing edge. For an
    // empty polygon n - 1 wraps around, but the loop doesn't run.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const platform::Point a = poly[i], b = poly[j];
        // Counting a vertex at the point's height on one side only keeps it from being counted
        // twice. It also skips horizontal edges, so the division below never meets zero.
        if ((a.y > p.y) != (b.y > p.y)) {
            // Where the edge crosses the point's height: from (0, 0) to (10, 20) at height 5 that
            // is x = 2.5, so a point at x = 2 flips the result and one at x = 3 doesn't.
            const double x = a.x + double(p.y - a.y) * (b.x - a.x) / double(b.y - a.y);
            if (p.x < x)
                in = !in;
        }
    }
    return in;
}

}  // namespace

// --- CBubleRegion ---

std::vector<platform::Point> CBubleRegion::Outline() const
{
    std::vector<platform::Point> out;
    if (IsEmpty())
        return out;
    // Right and bottom are exclusive in the rectangle, while the outline runs through the last
    // pixels inside it.
    const int l = rounded.left, t = rounded.top, r = rounded.right - 1, b = rounded.bottom - 1;
    // Half the ellipse, 7 for a corner of 15, but no more than half of either side, so that
    // neighbouring arcs can't overlap.
    const int rad = std::max(0, std::min({corner / 2, (r - l) / 2, (b - t) / 2}));
    // A quarter circle about (cx, cy) from angle a0 to a1 (degrees, y up), clockwise on screen.
    auto arc = [&](int cx, int cy, int a0, int a1) {
        for (int k = 0; k <= kCornerSteps; ++k) {
            const double a = (a0 + double(a1 - a0) * k / kCornerSteps) * std::numbers::pi / 180.0;
            out.push_back(
                {cx + int(std::lround(rad * std::cos(a))), cy - int(std::lround(rad * std::sin(a)))});
        }
    };
    const bool pointer = triangle.size() == 3;
    const bool up = pointer && triangle[1].y < t;
    platform::Point lo{}, hi{};
    // Sorting the base corners by x lets the pointer join the clockwise path without crossing
    // itself: left to right along the top, right to left along the bottom.
    if (pointer) {
        lo = triangle[0].x <= triangle[2].x ? triangle[0] : triangle[2];
        hi = triangle[0].x <= triangle[2].x ? triangle[2] : triangle[0];
    }
    arc(l + rad, t + rad, 180, 90);
    if (pointer && up)
        out.insert(out.end(), {lo, triangle[1], hi});
    arc(r - rad, t + rad, 90, 0);
    arc(r - rad, b - rad, 0, -90);
    if (pointer && !up)
        out.insert(out.end(), {hi, triangle[1], lo});
    arc(l + rad, b - rad, -90, -180);
    return out;
}

bool CBubleRegion::Contains(platform::Point p) const
{
    const std::vector<platform::Point> poly = Outline();
    return poly.size() >= 3 && InPolygon(poly, p);
}

// --- CBuble ---

CBuble::CBuble(platform::Point point, const std::vector<std::string>& lines, platform::Window* parent)
    : m_parentWindow(parent), m_point(point), m_lines(lines)
{
    // During construction virtual calls stay in this class, so a derived CalcWindowRect takes no
    // part in this first layout.
    MyCreate();
}

CBuble::~CBuble()
{
    KillTimer(kBubleTimer);
    DestroyWindow();
}

int CBuble::MyCreate()
{
    // An existing window also ends the call, so calling it again doesn't move or rebuild the
    // bubble.
    if (!m_parentWindow || !m_parentWindow->IsWindow() || IsWindow())
        return 0;
    platform::DialogTemplate t;
    t.caption = "Buble Window";
    // The width sets where the text wraps; the height of 1 is replaced once the text has been
    // measured.
    t.rect = {m_point.x, m_point.y, m_point.x + kBubleWidth, m_point.y + 1};
    if (!CreateWindowFrom(t, m_parentWindow))
        return 0;
    // Hidden until the timer shows it.
    ShowWindow(platform::SW_HIDE);
    m_windowMade = true;
    MoveWindowInParent();
    SetBubleRegion(m_region);
    Invalidate();
    SetTimer(kBubleTimer, 500);
    return 1;
}

void CBuble::OnTimer(int id)
{
    if (id != kBubleTimer)
        return;
    ShowWindow(platform::SW_SHOW);
    // Makes the timer fire once; otherwise the bubble would be shown again every half second.
    KillTimer(kBubleTimer);
}

void CBuble::OnMouse(const platform::MouseEvent& e)
{
    if (!m_parentWindow || !m_parentWindow->IsWindow())
        return;
    platform::MouseEvent atParent = e;
    const platform::Rect r = GetWindowRect();
    // Adds the bubble's corner to the point: (3, 4) in a bubble at (100, 50) reaches the parent as
    // (103, 54).
    atParent.pt = {e.pt.x + r.left, e.pt.y + r.top};
    m_parentWindow->OnMouse(atParent);
}

void CBuble::GetLongString(std::string& out) const
{
    // Appends to out without clearing it and drops empty lines. An empty last line leaves a
    // trailing break, which WrapText takes as the end, not as one more line.
    const std::size_t n = m_lines.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (m_lines[i].empty())
            continue;
        out += m_lines[i];
        if (i + 1 != n)
            out += "\n";
    }
}

void CBuble::GetFontMenu(platform::Font& font)
{
    font = platform::Font{};
    font.height = -12;
    font.weight = 400;
    font.face = "Sans";
}

std::vector<std::string> CBuble::WrapText(platform::DC& dc, int width) const
{
    // Widths depend on the font selected in dc, so both callers select the one from GetFontMenu
    // first.
    std::string text;
    GetLongString(text);
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string para = text.substr(pos, end - pos);
        pos = end + 1;
        // Breaks between words; a word wider than the line keeps a line of its own.
        std::string line;
        std::size_t w = 0;
        bool any = false;
        while (w <= para.size()) {
            std::size_t e = para.find(' ', w);
            if (e == std::string::npos)
                e = para.size();
            const std::string word = para.substr(w, e - w);
            w = e + 1;
            // Tells "no word yet" from an empty first word, so a leading blank in the paragraph is
            // kept.
            if (!any) {
                line = word;
                any = true;
            } else if (dc.GetTextExtent(line + " " + word).cx <= width) {
                line += " " + word;
            } else {
                lines.push_back(line);
                line = word;
            }
            if (e == para.size())
                break;
        }
        lines.push_back(line);
    }
    return lines;
}

void CBuble::CalcWindowRect(platform::Rect& rect, unsigned adjust)
{
    (void)adjust;
    std::unique_ptr<platform::DC> dc = GetDC();
    // Without a device context rect keeps the size it came with.
    if (!dc)
        return;
    platform::Font font;
    GetFontMenu(font);
    dc->SelectFont(font);
    const std::vector<std::string> lines = WrapText(*dc, rect.Width());
    // Can end up above the wrapping width when a single word is wider than that.
    int width = 0;
    for (const std::string& l : lines)
        width = std::max(width, dc->GetTextExtent(l).cx);
    const int height = int(lines.size()) * dc->GetTextMetrics().height;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    // A child bubble has no frame to add.
}

void CBuble::MoveWindowInParent()
{
    if (!m_parentWindow)
        return;
    platform::Rect r = GetWindowRect();  // already in the parent's client area
    const platform::Rect p = m_parentWindow->GetClientRect();
    CalcWindowRect(r);
    // Room for the pointer is added both above and below, as the side isn't known yet. Text of 100
    // by 30 at (200, 100) ends up, after the offset below, at 140 to 250 across and 25 to 95 down.
    r.Inflate(5, m_pointerLength);
    // Centred over the point, its bottom 5 pixels above it.
    r.Offset(-(r.Width() / 2), 15 - r.Height());

    int flags = 0;
    if (r.top < 0) {
        // The bottom was 5 pixels above the spot, so moving by the height plus 10 puts the top 5
        // pixels below it.
        r.Offset(0, r.Height() + 10);
        flags |= BUBLE_BELOW;
    }
    if (r.left < 0) {
        r.Offset(-r.left, 0);
        flags |= BUBLE_PUSHED_RIGHT;
    }
    // Tested after the left edge, so in a parent narrower than the bubble the right edges line up
    // and the left one is cut off.
    if (r.right > p.right) {
        r.Offset(-(r.right - p.right), 0);
        flags |= BUBLE_PUSHED_LEFT;
    }
    if (r.bottom > p.bottom) {
        r.Offset(0, -(r.bottom - p.bottom));
        flags |= BUBLE_ABOVE;
    }
    if (flags)
        m_placement = flags;
    // Folds below plus a sideways push into one code. Other mixed flags, such as below with above,
    // match no case in GetTriangleRgn and get no pointer.
    if (m_placement & BUBLE_BELOW) {
        if (m_placement & BUBLE_PUSHED_LEFT)
            m_placement = BUBLE_BELOW_PUSHED_LEFT;
        else if (m_placement & BUBLE_PUSHED_RIGHT)
            m_placement = BUBLE_BELOW_PUSHED_RIGHT;
    }
    MoveWindow(r);

    // Undoes the inflation and moves the origin to the bubble's corner. In the example above the
    // body becomes 5 to 105 by 20 to 50, and the spot (60, 75).
    m_body = r;
    m_body.Inflate(-5, -m_pointerLength);
    m_body.Offset(-r.left, -r.top);
    m_point.x -= r.left;
    m_point.y -= r.top;
}

int CBuble::SetBubleRegion(CBubleRegion& region)
{
    platform::Rect b = m_body;
    b.Inflate(4, 2);
    region.rounded = b;
    region.corner = 15;
    region.triangle.clear();
    if (!b.Contains(m_point))
        GetTriangleRgn(region, b);
    return 1;
}

void CBuble::GetTriangleRgn(CBubleRegion& region, const platform::Rect& b)
{
    const platform::Point c{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
    const int w = b.Width();
    // Keeps the base within a third of the width: a shape 60 wide gets 20 instead of 25.
    m_pointerBase[0] = std::min(m_pointerBase[0], w / 3);
    const int len = m_pointerLength;

    platform::Point first;
    int side = 0;  // -1: the second corner lies left of the first, +1: right
    int tipY = 0;
    switch (m_placement) {
    case BUBLE_ABOVE:
        first = {c.x + w / 4, b.bottom - 1};
        side = -1;
        tipY = b.bottom + len - 1;
        break;
    case BUBLE_BELOW:
        first = {c.x - w / 4, b.top + 1};
        side = 1;
        tipY = b.top - len + 1;
        break;
    case BUBLE_PUSHED_RIGHT:
        first = {c.x - w / 3, b.bottom - 1};
        side = 1;
        tipY = b.bottom + len - 1;
        break;
    case BUBLE_PUSHED_LEFT:
        first = {c.x + w / 3, b.bottom - 1};
        side = -1;
        tipY = b.bottom + len - 1;
        break;
    case BUBLE_BELOW_PUSHED_LEFT:
        first = {c.x + w / 3, b.top + 1};
        side = -1;
        tipY = b.top - len + 1;
        break;
    case BUBLE_BELOW_PUSHED_RIGHT:
        first = {c.x - w / 3, b.top + 1};
        side = 1;
        tipY = b.top - len + 2;
        break;
    default:
        // Pushed from two sides: no pointer has a place to go.
        return;
    }
    const platform::Point second{first.x + side * m_pointerBase[0], first.y + m_pointerBase[1]};
    // The tip takes its x from the spot and its height from the pointer length, so the pointer
    // leans towards the spot.
    region.triangle = {first, {m_point.x, tipY}, second};
}

void CBuble::OnPaint(platform::DC& dc)
{
    platform::Font font;
    GetFontMenu(font);
    const platform::Color back = platform::GetSysColor(COLOR_INFOBK);
    const platform::Color ink = platform::GetSysColor(COLOR_INFOTEXT);
    const platform::Font oldFont = dc.SelectFont(font);
    platform::PenScope penScope(&dc, platform::Pen{platform::PS_SOLID, 1, ink},
                                platform::Brush{platform::BS_SOLID, back});
    const platform::Color oldBk = dc.SetBkColor(back);

    // A local shape is filled, so painting leaves m_region alone.
    CBubleRegion shape;
    SetBubleRegion(shape);
    const std::vector<platform::Point> outline = shape.Outline();
    if (outline.size() >= 3)
        dc.Polygon(outline);

    const std::vector<std::string> lines = WrapText(dc, m_body.Width());
    const int lineHeight = dc.GetTextMetrics().height;
    const int oldAlign = dc.SetTextAlign(platform::TA_LEFT | platform::TA_TOP);
    const int oldMode = dc.SetBkMode(platform::TRANSPARENT);
    int y = m_body.top;
    for (const std::string& line : lines) {
        const int x = m_body.left + (m_body.Width() - dc.GetTextExtent(line).cx) / 2;
        dc.TextOut({x, y}, line);
        y += lineHeight;
    }
    dc.SetBkMode(oldMode);
    dc.SetTextAlign(oldAlign);

    dc.SetBkColor(oldBk);
    dc.SelectFont(oldFont);
}
