/*
 * Turns drawing in world units into pixel calls on a borrowed device context, with an OpenGL
 * context beside it. SetWorldPort derives one scale for both axes and the margins from the view
 * rectangle, which must therefore be set first; the IConv and DConv methods convert with that
 * state. SetDC builds pens and brushes from the colour table, and the Select methods save what the
 * context held so that the End methods can put it back. Between BeginPath and EndPath points are
 * collected and not drawn. InitGl comes before BeginGl and EndGl, which enclose a frame.
 */
#include "renderix/devices/ScreenDraw.h"

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "datrix/PointType.h"
#include "platform/glcontext/glcontext.h"
// The view's window only through its inline size and its virtual repaint and DC: the device
// links without the windows.
#include "renderix/document/RenderixApp.h"

namespace {

// Truncation toward zero, kept inside an int (a far-off point must not wrap around).
int ToPixel(double v)
{
    // A NaN is the one value that differs from itself; casting it to int would be undefined, so it
    // becomes 0.
    if (!(v == v))
        return 0;
    // The limits are tested before the cast because converting a double outside the int range is
    // undefined: 3e9 gives INT_MAX.
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

// Looked up with renderix_res current, as every load of the library's resources is.
platform::Bitmap RenderixBitmap(int id)
{
    // Without the resource library, or with an unknown id, the result is an empty bitmap and the
    // device can still be built.
    if (RenderixResources() == nullptr)
        return {};
    platform::ResourceScope scope(RenderixResources());
    const platform::Bitmap* b = platform::FindBitmapResource(id);
    return b != nullptr ? *b : platform::Bitmap{};
}

// The points of a cubic from a to d, for a filled path.
void Flatten(std::vector<platform::Point>& out, platform::Point a, platform::Point b, platform::Point c,
             platform::Point d)
{
    constexpr int kSteps = 16;
    // Starts at 1 since the figure already ends with a. At step 16 t is 1 and the terms of a, b
    // and c vanish, so the last point is exactly d and the next curve joins on.
    for (int i = 1; i <= kSteps; ++i) {
        const double t = double(i) / kSteps, u = 1.0 - t;
        const double x = u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x;
        const double y = u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y;
        // Rounded first, as ToPixel alone would pull the points toward zero: 7.9 becomes 8, not 7.
        out.push_back({ToPixel(std::round(x)), ToPixel(std::round(y))});
    }
}

}  // namespace

CScreenDraw::CScreenDraw()
{
    m_pinImage = RenderixBitmap(7000);
    m_pinMask = RenderixBitmap(7001);
    m_overDefImage = RenderixBitmap(7008);
    m_overDefMask = RenderixBitmap(7009);
    // A virtual call in a constructor runs this class's version, so a derived device with another
    // table has to call SetColors again itself.
    SetColors();
}

// The context is the caller's and may be gone: the device's own objects go with it, and
// nothing is selected back.
CScreenDraw::~CScreenDraw() = default;

void CScreenDraw::SetColors()
{
    // The values follow the order of ColorRole, from kGradeOnBrush to kPointOnBrush. Pens and
    // brushes already made keep their colour until SetDC makes them again.
    m_colors = {platform::RGB(255, 255, 0),   platform::RGB(177, 177, 177), platform::RGB(10, 60, 150),
                platform::RGB(255, 255, 255), platform::RGB(0, 255, 230),   platform::RGB(255, 0, 0),
                platform::RGB(0, 255, 64),    platform::RGB(200, 255, 0)};
}

DeviceType CScreenDraw::GetType() { return kScreenDevice; }

void CScreenDraw::MoveTo(const platform::Point& p)
{
    m_position = p;
    // In a path each move opens a new figure, so one path can hold several separate outlines.
    if (m_inPath)
        m_path.push_back({p});
    else if (m_dc != nullptr)
        m_dc->MoveTo(p);
}

void CScreenDraw::MoveTo(const CPointType* p)
{
    if (p != nullptr)
        MoveTo(IConv(p));
}

void CScreenDraw::LineTo(const platform::Point& p)
{
    if (m_inPath) {
        // A line with no move before it starts its figure at the last recorded position.
        if (m_path.empty())
            m_path.push_back({m_position});
        m_path.back().push_back(p);
    } else if (m_dc != nullptr) {
        m_dc->LineTo(p);
    }
    m_position = p;
}

void CScreenDraw::LineTo(const CPointType* p)
{
    if (p != nullptr)
        LineTo(IConv(p));
}

// Scale and margins stay as they were: SetWorldPort or ReSetWorldPort must follow before the
// conversions fit the new rectangle.
void CScreenDraw::SetViewPort(platform::Rect view) { m_viewRect = view; }

void CScreenDraw::SetViewPort(platform::Surface* window)
{
    // A null window clears m_window but leaves the view rectangle at its last value.
    if (window != nullptr)
        m_viewRect = window->ClientArea();
    m_window = window;
}

void CScreenDraw::SetViewPRect(platform::Rect& view) { m_viewRect = view; }
platform::Rect CScreenDraw::GetViewPRect() { return m_viewRect; }
CDblRect CScreenDraw::GetWorldRect() { return m_worldRect; }
// Stores the rectangle only; ReSetWorldPort then turns it into scale and margins.
void CScreenDraw::SetWorldRect(CDblRect& world) { m_worldRect = world; }

CDblRect CScreenDraw::GetActualWorldPort()
{
    // Opposite margins are equal, so the left and bottom ones are enough. A world from 0 to 100
    // with the port's left edge at -50 gives dx = 50 and a range of -50 to 150.
    const double dx = m_worldRect.xmin - m_portLeft, dy = m_worldRect.ymin - m_portBottom;
    return CDblRect(m_worldRect.xmin - dx, m_worldRect.ymin - dy, m_worldRect.xmax + dx,
                    m_worldRect.ymax + dy);
}

void CScreenDraw::SetWorldPort(const CDblRect& world)
{
    m_worldRect = world;
    // A world with no extent, such as a single point or a vertical line, would make the scale
    // below divide by zero; it is widened to 0.1.
    if (std::fabs(m_worldRect.Width()) < 0.001)
        m_worldRect.xmax = m_worldRect.xmin + 0.1;
    if (std::fabs(m_worldRect.Height()) < 0.001)
        m_worldRect.ymax = m_worldRect.ymin + 0.1;
    m_portLeft = m_worldRect.xmin;
    m_portBottom = m_worldRect.ymin;
    m_portRight = m_worldRect.xmax;
    m_portTop = m_worldRect.ymax;
    const double width = m_worldRect.Width(), height = m_worldRect.Height();
    m_Rx = m_viewRect.Width() / width;
    m_Ry = m_viewRect.Height() / height;
    // The smaller scale serves both axes, so the whole world fits and shapes keep their
    // proportions. A view of 200 by 100 pixels on a world of 100 by 100 gives 2 and 1: both become
    // 1, and d = (2 / 1 - 1) * 100 * 0.5 = 50 is added left and right.
    if (m_Rx <= m_Ry) {
        // Has to come before m_Ry is overwritten, as the ratio of the two scales measures the
        // spare height. The test for zero covers a view without width.
        const double d = (m_Rx > 0 ? m_Ry / m_Rx - 1.0 : 0.0) * height * 0.5;
        m_Ry = m_Rx;
        m_portBottom = m_worldRect.ymin - d;
        m_portTop = m_worldRect.ymax + d;
    } else {
        const double d = (m_Ry > 0 ? m_Rx / m_Ry - 1.0 : 0.0) * width * 0.5;
        m_Rx = m_Ry;
        m_portLeft = m_worldRect.xmin - d;
        m_portRight = m_worldRect.xmax + d;
    }
    // The two getters compute from the new scale while this flag is set and return the stored
    // values afterwards.
    m_recompute = 1;
    GetSnapDist();
    GetArrowSize();
    m_recompute = 0;
    // The projection takes the port with its margins, so OpenGL covers the same world area as the
    // pixel conversions. A world port set before InitGl needs ReSetWorldPort after it.
    if (m_window != nullptr && m_gl != nullptr && m_gl->MakeCurrent()) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(m_portLeft, m_portRight, m_portBottom, m_portTop, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
}

void CScreenDraw::ReSetWorldPort()
{
    const CDblRect world(m_worldRect);
    SetWorldPort(world);
}

// The port's left edge falls on the view's left edge. With the view of CreateInitialView, x = 0
// gives (0 + 100) * 0.5 + 0 = 50.
int CScreenDraw::IConvX(double x) { return ToPixel((x - m_portLeft) * m_Rx + m_viewRect.left); }
// World y grows upward and pixel y downward, so the scaled height is taken off the bottom edge.
int CScreenDraw::IConvY(double y) { return ToPixel(m_viewRect.bottom - (y - m_portBottom) * m_Ry); }

platform::Point CScreenDraw::IConv(const CPointType* p)
{
    return p != nullptr ? platform::Point{IConvX(p->x), IConvY(p->y)} : platform::Point{};
}

// Inverse of IConvX except for the fraction cut off there; the scale must not be zero.
double CScreenDraw::DConvX(int px) const { return (px - m_viewRect.left) / m_Rx + m_portLeft; }
double CScreenDraw::DConvY(int py) const { return (m_viewRect.bottom - py) / m_Ry + m_portBottom; }
CPointType CScreenDraw::DConv(platform::Point q) { return CPointType(DConvX(q.x), DConvY(q.y), 0.0); }

platform::Rect CScreenDraw::IConvRect(CDblRect& r)
{
    return {IConvX(r.xmin), IConvY(r.ymax), IConvX(r.xmax), IConvY(r.ymin)};
}

CDblRect CScreenDraw::DConvRect(platform::Rect rc)
{
    return CDblRect(DConvX(rc.left), DConvY(rc.bottom), DConvX(rc.right), DConvY(rc.top));
}

double CScreenDraw::GetSnapDist()
{
    // World length of a step of 5 pixels across and 5 down, so the distance looks the same at
    // different zooms: at scale 0.5 it is hypot(10, 10), about 14.1. The y difference is negative,
    // which hypot ignores.
    if (m_recompute)
        m_snapDist = std::hypot(DConvX(5) - DConvX(0), DConvY(5) - DConvY(0));
    return m_snapDist;
}

double CScreenDraw::GetArrowSize()
{
    // 12 pixels in world units, which is 24 at scale 0.5.
    if (m_recompute)
        m_arrowSize = DConvX(12) - DConvX(0);
    return m_arrowSize;
}

void CScreenDraw::CreateInitialView()
{
    m_viewRect = {0, 0, 100, 100};
    // 100 pixels for 200 units gives a scale of 0.5 on both axes and no margins.
    SetWorldPort(CDblRect(-100, -100, 100, 100));
}

void CScreenDraw::SetWind(platform::Surface* window) { m_window = window; }
platform::Surface* CScreenDraw::GetWind() { return m_window; }
void CScreenDraw::SetCDC(platform::DC* dc) { m_dc = dc; }
platform::DC* CScreenDraw::GetCDC() { return m_dc; }
void CScreenDraw::SetDeviceNumColors(int n) { m_numColors = n; }
int CScreenDraw::GetDeviceNumColors() { return m_numColors; }

void CScreenDraw::SetDC(platform::DC* dc)
{
    m_dc = dc;
    // Virtual, so a printer device fills in its own table before the pens and brushes are built
    // from it.
    SetColors();
    m_gradeOnBrush = platform::Brush{platform::BS_SOLID, m_colors[kGradeOnBrush]};
    m_gradeOffBrush = platform::Brush{platform::BS_SOLID, m_colors[kGradeOffBrush]};
    m_patternBrush = platform::Brush{platform::BS_SOLID, m_colors[kPatternBrush]};
    m_pointOnBrush = platform::Brush{platform::BS_SOLID, m_colors[kPointOnBrush]};
    m_patternPen = platform::Pen{platform::PS_SOLID, 1, m_colors[kPatternPen]};
    m_dimensionPen = platform::Pen{platform::PS_SOLID, 1, m_colors[kDimensionPen]};
    m_dimensionSelPen = platform::Pen{platform::PS_SOLID, 1, m_colors[kDimensionSelPen]};
    m_dimensionTakePen = platform::Pen{platform::PS_SOLID, 1, m_colors[kDimensionTakePen]};
}

void CScreenDraw::DeleteRoleObjects()
{
    m_gradeOnBrush.reset();
    m_gradeOffBrush.reset();
    m_patternBrush.reset();
    m_pointOnBrush.reset();
    m_patternPen.reset();
    m_dimensionPen.reset();
    m_dimensionSelPen.reset();
    m_dimensionTakePen.reset();
    m_colorPen.reset();
    m_colorBrush.reset();
}

platform::DC* CScreenDraw::ReleaseDC()
{
    // What the device selected goes back before its objects go.
    EndSelectObject();
    // EndSelectObject covers brush and pen only, so the font is put back separately.
    EndFont();
    DeleteRoleObjects();
    return nullptr;
}

void CScreenDraw::InvalidateRect(const platform::Rect* rect, bool erase)
{
    if (m_window != nullptr)
        m_window->InvalidateRect(rect, erase);
}

void CScreenDraw::UpdateWindow()
{
    // The whole view is painted anew at the next paint.
    if (m_window != nullptr)
        m_window->InvalidateRect(nullptr, false);
}

platform::Size CScreenDraw::GetTextExtent(std::string& text)
{
    return m_dc != nullptr ? m_dc->GetTextExtent(text) : platform::Size{};
}

platform::Color CScreenDraw::SetTextColor(platform::Color colour)
{
    return m_dc != nullptr ? m_dc->SetTextColor(colour) : 0;
}

// One context both draws and measures here.
void CScreenDraw::SetAttribDC(platform::DC*&) {}

void CScreenDraw::SelectRoleBrush(const platform::Brush& brush)
{
    // Undoing the earlier selection first means m_oldBrush holds the brush the context had before
    // the device touched it, not another role brush.
    EndBrush();
    if (m_dc != nullptr)
        m_oldBrush = m_dc->SelectBrush(brush);
}

void CScreenDraw::SelectRolePen(const platform::Pen& pen)
{
    EndPen();
    if (m_dc != nullptr)
        m_oldPen = m_dc->SelectPen(pen);
}

void CScreenDraw::SelectGradeOnBrush()
{
    // Before SetDC and after ReleaseDC the brush is empty and the context keeps what it has; the
    // other role selections work the same way.
    if (m_gradeOnBrush)
        SelectRoleBrush(*m_gradeOnBrush);
}
void CScreenDraw::SelectGradeOffBrush()
{
    if (m_gradeOffBrush)
        SelectRoleBrush(*m_gradeOffBrush);
}
void CScreenDraw::SelectPatternBrush()
{
    if (m_patternBrush)
        SelectRoleBrush(*m_patternBrush);
}
void CScreenDraw::SelectPointOnBrush()
{
    if (m_pointOnBrush)
        SelectRoleBrush(*m_pointOnBrush);
}
void CScreenDraw::SelectPatternPen()
{
    if (m_patternPen)
        SelectRolePen(*m_patternPen);
}
void CScreenDraw::SelectDimensionPen()
{
    if (m_dimensionPen)
        SelectRolePen(*m_dimensionPen);
}
void CScreenDraw::SelectDimensionSelPen()
{
    if (m_dimensionSelPen)
        SelectRolePen(*m_dimensionSelPen);
}
void CScreenDraw::SelectDimensionTakePen()
{
    if (m_dimensionTakePen)
        SelectRolePen(*m_dimensionTakePen);
}

void CScreenDraw::EndBrush()
{
    if (m_oldBrush && m_dc != nullptr)
        m_dc->SelectBrush(*m_oldBrush);
    // Once emptied, a further call does nothing, so ending without a selection is harmless to the
    // context.
    m_oldBrush.reset();
}

void CScreenDraw::EndPen()
{
    if (m_oldPen && m_dc != nullptr)
        m_dc->SelectPen(*m_oldPen);
    m_oldPen.reset();
}

void CScreenDraw::EndSelectObject()
{
    EndBrush();
    EndPen();
}

void CScreenDraw::SelectColorPen(platform::Color& colour, int style, int width)
{
    // Role pens and colour pens share the one m_oldPen, so whichever was selected last is undone
    // here.
    EndPen();
    m_colorPen = platform::Pen{style, width, colour};
    if (m_dc != nullptr)
        m_oldPen = m_dc->SelectPen(*m_colorPen);
}

void CScreenDraw::SelectColorBrush(platform::Color& colour)
{
    EndBrush();
    m_colorBrush = platform::Brush{platform::BS_SOLID, colour};
    if (m_dc != nullptr)
        m_oldBrush = m_dc->SelectBrush(*m_colorBrush);
}

void CScreenDraw::SelectFont(LOGFONT* font)
{
    // Runs before the test, so a null font simply restores the earlier one.
    EndFont();
    if (font == nullptr || m_dc == nullptr)
        return;
    const platform::Font f = FontOfLogFont(*font);
    m_font = f;
    m_oldFont = m_dc->SelectFont(f);
}

void CScreenDraw::EndFont()
{
    if (m_oldFont && m_dc != nullptr)
        m_dc->SelectFont(*m_oldFont);
    m_oldFont.reset();
    m_font.reset();
}

int CScreenDraw::TextOut(CPointType& p, const char* text, int count)
{
    if (m_dc == nullptr || text == nullptr)
        return 0;
    const size_t length = strlen(text);
    // A negative count means the whole text, and one past the end is cut to the length: for a text
    // of 3 characters, -1 and 10 both give 3.
    const size_t n = count < 0 ? length : std::min(length, static_cast<size_t>(count));
    const platform::Point at = Converted(p);
    // Placed 2 pixels right of the point and 2 above it; TextOutString takes pixels and adds no
    // offset.
    m_dc->TextOut({at.x + 2, at.y - 2}, std::string(text, n));
    return 1;
}

int CScreenDraw::TextOutString(long& x, long& y, std::string& text)
{
    if (m_dc == nullptr)
        return 0;
    m_dc->TextOut({static_cast<int>(x), static_cast<int>(y)}, text);
    return 1;
}

int CScreenDraw::Arc(const platform::Rect* box, CPointType& start, CPointType& end)
{
    if (m_dc == nullptr || box == nullptr)
        return 0;
    // The box is already in pixels while start and end are world points, so only those two are
    // converted.
    m_dc->Arc(*box, Converted(start), Converted(end));
    return 1;
}

int CScreenDraw::PatBlt(CPointType& p, int w, int h)
{
    if (m_dc == nullptr)
        return 0;
    const platform::Point at = Converted(p);
    // The block is centred on the point, with w and h in pixels. Halves are cut: w = 5 at x = 10
    // runs from 8 to 13.
    const int left = at.x - w / 2, top = at.y - h / 2;
    m_dc->FillRect({left, top, left + w, top + h}, m_dc->GetBrush().color);
    return 1;
}

void CScreenDraw::Rectangle(CDblRect& rect)
{
    if (m_dc != nullptr)
        m_dc->Rectangle(IConvRect(rect));
}

int CScreenDraw::PolyBezierTo(const platform::Point* pts, int count)
{
    if (pts == nullptr || count < 3)
        return 0;
    // Each cubic takes three points and a remainder is dropped, so 7 points draw two curves from
    // the first 6.
    const int whole = count - count % 3;
    if (m_inPath) {
        if (m_path.empty())
            m_path.push_back({m_position});
        platform::Point from = m_position;
        for (int i = 0; i + 2 < whole; i += 3) {
            Flatten(m_path.back(), from, pts[i], pts[i + 1], pts[i + 2]);
            from = pts[i + 2];
        }
    } else if (m_dc != nullptr) {
        std::vector<platform::Point> curve{m_dc->GetCurrentPosition()};
        curve.insert(curve.end(), pts, pts + whole);
        m_dc->PolyBezier(curve);
        // Leaves the context's position at the end of the curve, where a following LineTo
        // continues.
        m_dc->MoveTo(curve.back());
    }
    m_position = pts[whole - 1];
    return 1;
}

void CScreenDraw::BeginPath()
{
    m_inPath = true;
    m_path.clear();
}

// The figures stay until a stroke call draws and clears them or a new BeginPath discards them.
void CScreenDraw::EndPath() { m_inPath = false; }

void CScreenDraw::StrokePath()
{
    // A figure of one point comes from a move with no line after it and has nothing to draw.
    if (m_dc != nullptr)
        for (const auto& figure : m_path)
            if (figure.size() > 1)
                m_dc->Polyline(figure);
    m_path.clear();
}

void CScreenDraw::StrokeAndFillPath()
{
    // An area needs three points, so a single line is skipped here although StrokePath draws it.
    if (m_dc != nullptr)
        for (const auto& figure : m_path)
            if (figure.size() > 2)
                m_dc->Polygon(figure);
    m_path.clear();
}

int CScreenDraw::BitBlt(int x, int y, int w, int h, platform::DC* src, int sx, int sy, unsigned rop)
{
    if (m_dc == nullptr || src == nullptr)
        return 0;
    m_dc->BitBlt({x, y}, {w, h}, *src, {sx, sy}, rop);
    return 1;
}

void CScreenDraw::DrawPoint(CPointType& p)
{
    SelectDimensionPen();
    SelectPointOnBrush();
    if (m_dc != nullptr) {
        const platform::Point at = Converted(p);
        // Three pixels each way around the point: x = 10 gives 9 to 12.
        m_dc->FillRect({at.x - 1, at.y - 1, at.x + 2, at.y + 2}, m_dc->GetBrush().color);
    }
    EndSelectObject();
}

void CScreenDraw::DrawPointSelection(CPointType& p)
{
    SelectDimensionPen();
    DrawConnectMark(Converted(p), 6);
    EndPen();
}

void CScreenDraw::DrawConnectMark(platform::Point p, int r)
{
    if (m_dc == nullptr)
        return;
    // Pixel y grows downward, so the outline starts at the lower left corner and returns to it; r
    // = 6 makes sides of 12 pixels.
    m_dc->MoveTo({p.x - r, p.y + r});
    m_dc->LineTo({p.x + r, p.y + r});
    m_dc->LineTo({p.x + r, p.y - r});
    m_dc->LineTo({p.x - r, p.y - r});
    m_dc->LineTo({p.x - r, p.y + r});
}

void CScreenDraw::DrawPin(CPointType& p)
{
    const platform::Point at = Converted(p);
    // Puts the picture's pixel at column 1, row 28 on the point.
    platform::Point corner{at.x - 1, at.y - 28};
    DrawBmp(corner, m_pinImage, m_pinMask);
}

void CScreenDraw::DrawOverDef(CPointType& p)
{
    const platform::Point at = Converted(p);
    platform::Point corner{at.x - 15, at.y - 15};
    DrawBmp(corner, m_overDefImage, m_overDefMask);
}

void CScreenDraw::DrawBmp(platform::Point& p, platform::Bitmap& image, platform::Bitmap& mask)
{
    if (m_dc == nullptr || image.IsNull())
        return;
    // The mask's white leaves the drawing underneath: the picture goes down with those
    // pixels transparent, which is what the mask's AND and the image's OR make.
    platform::Bitmap figure = image;
    // A mask of another size cannot be matched pixel by pixel; the picture is then drawn fully
    // opaque.
    const bool masked = mask.width == image.width && mask.height == image.height;
    for (size_t i = 0; i < figure.pixels.size(); ++i) {
        // The top byte is left out of the test for white. The mask is read only when the sizes
        // agree, which keeps the index inside it.
        const bool clear = masked && (mask.pixels[i] & 0x00FFFFFFu) == 0x00FFFFFFu;
        figure.pixels[i] = clear ? 0u : (figure.pixels[i] | 0xFF000000u);
    }
    m_dc->DrawBitmap(figure, {p.x, p.y, p.x + image.width, p.y + image.height});
}

void CScreenDraw::CopyParams(CScreenDraw* other)
{
    if (other == nullptr)
        return;
    // The computed scale comes along with the rectangles, so both devices convert alike without a
    // SetWorldPort. Window, contexts and selections are not copied.
    m_worldRect = other->m_worldRect;
    m_viewRect = other->m_viewRect;
    m_invalidRect = other->m_invalidRect;
    m_numColors = other->m_numColors;
    m_Rx = other->m_Rx;
    m_Ry = other->m_Ry;
    m_portLeft = other->m_portLeft;
    m_portBottom = other->m_portBottom;
    m_recompute = other->m_recompute;
    m_snapDist = other->m_snapDist;
    m_arrowSize = other->m_arrowSize;
}

int CScreenDraw::SetWindowPixelFormat(platform::DC*)
{
    // The off-screen surface has one format: RGB of 8 bits each with a depth buffer.
    m_pixelFormat = 1;
    return 1;
}

int CScreenDraw::CreateViewGLContext(platform::DC*)
{
    if (m_window == nullptr)
        return 0;
    const platform::Rect client = m_window->ClientArea();
    // A window with no area still gets a context of 1 by 1.
    m_gl = platform::CreateGlContext({std::max(client.Width(), 1), std::max(client.Height(), 1)});
    if (m_gl == nullptr || !m_gl->MakeCurrent()) {
        // Leaves m_gl null, which is what the other OpenGL methods test before they act.
        m_gl.reset();
        return 0;
    }
    return 1;
}

int CScreenDraw::InitGl()
{
    if (m_window == nullptr)
        return 0;
    std::unique_ptr<platform::DC> dc = m_window->GetDC();
    if (!SetWindowPixelFormat(dc.get()) || !CreateViewGLContext(dc.get()))
        return 0;
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(GL_SMOOTH);
    // Works here because CreateViewGLContext has left the context current.
    SetClearColor();
    glClearDepth(1.0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // These parameters belong to the texture bound at this moment; other texture objects carry
    // their own.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    return 1;
}

int CScreenDraw::GlMakeCurrent(platform::DC* dc)
{
    // The given context only has to be present, or the window in its place; it is not drawn on
    // here.
    if ((dc == nullptr && m_window == nullptr) || m_gl == nullptr)
        return 0;
    if (m_gl->IsCurrent())
        return 1;
    return m_gl->MakeCurrent() ? 1 : 0;
}

void CScreenDraw::BeginGl(platform::DC* dc)
{
    if (m_gl == nullptr || !GlMakeCurrent(dc))
        return;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CScreenDraw::EndGl(platform::DC* dc)
{
    if (m_gl == nullptr)
        return;
    // Acts on the current context and does not make it current, so BeginGl must have succeeded
    // before.
    glFlush();
    m_gl->SwapBuffers();
    // The context draws off the screen: the swapped frame shows on the given device.
    if (dc != nullptr) {
        const platform::Bitmap frame = m_gl->ReadPixels();
        if (!frame.IsNull())
            dc->DrawBitmap(frame, {0, 0, frame.width, frame.height});
    }
}

void CScreenDraw::ResizeGl(int cx, int cy)
{
    // Tested in order: after a failed resize the viewport stays as it was.
    if (m_gl == nullptr || !m_gl->Resize({cx, cy}) || !m_gl->MakeCurrent())
        return;
    glViewport(0, 0, cx, cy);
    // The next BeginGl makes the context current again. The projection is unchanged here;
    // ReSetWorldPort renews it once the view rectangle is updated.
    m_gl->DoneCurrent();
}

void CScreenDraw::SetClearColor()
{
    if (m_gl != nullptr && m_gl->IsCurrent())
        glClearColor(m_clearColor[0], m_clearColor[1], m_clearColor[2], 1.0f);
}

// The base constructor has filled in the screen table; this call replaces it.
CPrinterDraw::CPrinterDraw() { SetColors(); }

DeviceType CPrinterDraw::GetType() { return kPrinterDevice; }

void CPrinterDraw::SetColors()
{
    // The pattern pen is black here instead of white, and dimensions and selected dimensions share
    // one grey, so the two look alike on paper.
    m_colors = {platform::RGB(255, 255, 0), platform::RGB(177, 177, 177), platform::RGB(200, 200, 200),
                platform::RGB(0, 0, 0),     platform::RGB(100, 100, 100), platform::RGB(100, 100, 100),
                platform::RGB(0, 255, 64),  platform::RGB(200, 255, 0)};
}
