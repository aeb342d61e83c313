// Device contexts: what the suite draws with (the GDI of the original).
//
// A DC keeps the selected pen, brush and font, the text settings, the ROP2 mode,
// the current position and a clip rectangle. Coordinates are device pixels unless
// a mapping is set (SetWindowOrg/SetViewportOrg). Backends: RecordingDC (below,
// for tests) and the raster DC of the Qt backend (platform/qt/RasterDC.h), which
// draws into an image and writes PNG, PDF and SVG.
#pragma once
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/resources.h"
#include "platform/types.h"

namespace platform {

enum PenStyle : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5 };
enum BrushStyle : int { BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2 };
enum HatchStyle : int {
    HS_HORIZONTAL = 0,
    HS_VERTICAL = 1,
    HS_FDIAGONAL = 2,
    HS_BDIAGONAL = 3,
    HS_CROSS = 4,
    HS_DIAGCROSS = 5
};

// Raster operations of lines and fills (the values of the original's R2_ codes).
enum Rop2 : int {
    R2_BLACK = 1,
    R2_NOTMERGEPEN = 2,
    R2_MASKNOTPEN = 3,
    R2_NOTCOPYPEN = 4,
    R2_MASKPENNOT = 5,
    R2_NOT = 6,
    R2_XORPEN = 7,
    R2_NOTMASKPEN = 8,
    R2_MASKPEN = 9,
    R2_NOTXORPEN = 10,
    R2_NOP = 11,
    R2_MERGENOTPEN = 12,
    R2_COPYPEN = 13,
    R2_MERGEPENNOT = 14,
    R2_MERGEPEN = 15,
    R2_WHITE = 16,
};

// Raster operations of block transfers (the original's BitBlt codes): SRCCOPY replaces the
// picture, SRCINVERT combines it by exclusive-or, so that a second transfer restores it.
enum BltRop : unsigned { SRCCOPY = 0x00CC0020u, SRCINVERT = 0x00660046u };

enum BkMode : int { TRANSPARENT = 1, OPAQUE = 2 };

// Text alignment bits (TA_ codes).
enum TextAlign : int {
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
};

// What GetDeviceCaps answers.
enum DeviceCap : int {
    HORZRES = 8,
    VERTRES = 10,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
    HORZSIZE = 4,
    VERTSIZE = 6,
    ASPECTX = 40,  // relative width of a pixel
    ASPECTY = 42   // relative height of a pixel
};

struct Pen {
    int style = PS_SOLID;
    int width = 0;  // 0: one pixel, whatever the mapping
    Color color = RGB(0, 0, 0);
    friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
    int style = BS_SOLID;
    Color color = RGB(255, 255, 255);
    int hatch = HS_HORIZONTAL;
    friend bool operator==(const Brush&, const Brush&) = default;
};

struct Font {
    int height = 16;   // character cell height in pixels (negative: em height, as the original)
    int weight = 400;  // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    int escapement = 0;  // text angle in tenths of a degree, counter-clockwise
    std::string face = "Sans";
    friend bool operator==(const Font&, const Font&) = default;
};

struct TextMetrics {
    int height = 0;  // ascent + descent
    int ascent = 0;
    int descent = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
};

class DC {
public:
    virtual ~DC() = default;

    // Selection returns what was selected before.
    Pen SelectPen(const Pen& p)
    {
        Pen old = m_pen;
        m_pen = p;
        return old;
    }
    Brush SelectBrush(const Brush& b)
    {
        Brush old = m_brush;
        m_brush = b;
        return old;
    }
    Font SelectFont(const Font& f)
    {
        Font old = m_font;
        m_font = f;
        return old;
    }
    const Pen& GetPen() const { return m_pen; }
    const Brush& GetBrush() const { return m_brush; }
    const Font& GetFont() const { return m_font; }

    int SetROP2(int mode) { return std::exchange(m_rop2, mode); }
    int GetROP2() const { return m_rop2; }
    Color SetTextColor(Color c) { return std::exchange(m_textColor, c); }
    Color GetTextColor() const { return m_textColor; }
    Color SetBkColor(Color c) { return std::exchange(m_bkColor, c); }
    Color GetBkColor() const { return m_bkColor; }
    int SetBkMode(int m) { return std::exchange(m_bkMode, m); }
    int GetBkMode() const { return m_bkMode; }
    int SetTextAlign(int a) { return std::exchange(m_textAlign, a); }
    int GetTextAlign() const { return m_textAlign; }

    // Logical-to-device mapping: device = (logical - windowOrg) + viewportOrg.
    Point SetWindowOrg(Point p) { return std::exchange(m_windowOrg, p); }
    Point SetViewportOrg(Point p) { return std::exchange(m_viewportOrg, p); }
    Point GetWindowOrg() const { return m_windowOrg; }
    Point GetViewportOrg() const { return m_viewportOrg; }
    Point LPtoDP(Point p) const
    {
        return {p.x - m_windowOrg.x + m_viewportOrg.x, p.y - m_windowOrg.y + m_viewportOrg.y};
    }

    // Clipping, in logical coordinates. No clip rectangle means the whole surface.
    void SelectClipRect(const Rect* r);  // null removes the clip
    void IntersectClipRect(const Rect& r);
    const Rect* GetClipRect() const { return m_hasClip ? &m_clip : nullptr; }
    // A polygon region (winding fill rule, logical points) that clips besides the clip
    // rectangle: what is drawn must lie in both. Null removes it.
    void SelectClipPolygon(const std::vector<Point>* pts);
    const std::vector<Point>* GetClipPolygon() const { return m_hasClipPolygon ? &m_clipPolygon : nullptr; }

    // Saves and restores every setting above (SaveDC / RestoreDC).
    int SaveDC();
    bool RestoreDC(int level = -1);  // -1: the last saved

    Point MoveTo(Point p)
    {
        Point old = m_pos;
        m_pos = p;
        return old;
    }
    Point GetCurrentPosition() const { return m_pos; }
    void LineTo(Point p)
    {
        Line(m_pos, p);
        m_pos = p;
    }
    // LineTo through each point in turn (each line leaving out its last pixel, a dash
    // pattern starting afresh on each); the pen ends on the last point. A device that
    // can draw the run in one go overrides it; the others see the single lines.
    virtual void PolylineTo(std::span<const Point> pts);
    // Separate lines, each from pts[2k] to pts[2k + 1] as Line draws it; the pen stays.
    // A device that can draw them in one go overrides it; the others see the single lines.
    virtual void Lines(std::span<const Point> pairs);

    // Drawing. Pen outlines, brush fills; both go through the ROP2 mode.
    virtual void Line(Point a, Point b) = 0;
    virtual void Polyline(const std::vector<Point>& pts) = 0;
    virtual void Polygon(const std::vector<Point>& pts) = 0;
    // 3n+1 points: a start and n cubic segments (two handles and an end each).
    virtual void PolyBezier(const std::vector<Point>& pts) = 0;
    // Beziers worked out once and drawn many times: PrepareBeziers puts into `prepared`
    // what the device needs of the points to draw them (nothing, on a device that draws
    // from the points themselves), and PolyBezierPrepared draws what PolyBezier(pts)
    // draws, from that.
    virtual void PrepareBeziers(const std::vector<Point>& pts, std::vector<Point>& prepared) const
    {
        (void)pts;
        prepared.clear();
    }
    virtual void PolyBezierPrepared(const std::vector<Point>& pts, const std::vector<Point>& prepared)
    {
        (void)prepared;
        PolyBezier(pts);
    }
    virtual void Rectangle(const Rect& r) = 0;
    virtual void Ellipse(const Rect& r) = 0;
    // Counter-clockwise from the direction of start to the direction of end, as the original's Arc.
    virtual void Arc(const Rect& box, Point start, Point end) = 0;
    virtual void FillRect(const Rect& r, Color c) = 0;
    virtual void SetPixel(Point p, Color c) = 0;
    // Text at p, aligned by the text-align setting, in the selected font and text colour.
    virtual void TextOut(Point p, const std::string& text) = 0;
    virtual Size GetTextExtent(const std::string& text) = 0;
    virtual TextMetrics GetTextMetrics() = 0;
    // A picture stretched into dst.
    virtual void DrawBitmap(const Bitmap& bmp, const Rect& dst) = 0;
    virtual int GetDeviceCaps(int cap) const = 0;

    // A memory surface of width x height pixels, black to start, that draws as this
    // device does (the original's compatible DC with a bitmap selected into it); null
    // where the device keeps no pixels of its own.
    virtual std::unique_ptr<DC> CreateCompatibleDC(int width, int height);
    // The size block of src at srcAt (logical, both) onto dst by rop (BltRop; other
    // codes copy). Nothing happens where src keeps no pixels; an exclusive-or onto paper,
    // which has no picture to combine with, draws nothing either.
    virtual void BitBlt(Point dst, Size size, DC& src, Point srcAt, unsigned rop);
    // The pixels of a memory surface, to work on them outside the device (turning a
    // picture); an empty picture where the device keeps none.
    virtual Bitmap ReadPixels() const;

protected:
    struct State {
        Pen pen;
        Brush brush;
        Font font;
        int rop2;
        Color textColor, bkColor;
        int bkMode, textAlign;
        Point windowOrg, viewportOrg, pos;
        bool hasClip;
        Rect clip;
        bool hasClipPolygon;
        std::vector<Point> clipPolygon;
    };
    State Capture() const;
    void Apply(const State& s);

    Pen m_pen;
    Brush m_brush;
    Font m_font;
    int m_rop2 = R2_COPYPEN;
    Color m_textColor = RGB(0, 0, 0);
    Color m_bkColor = RGB(255, 255, 255);
    int m_bkMode = OPAQUE;
    int m_textAlign = TA_LEFT | TA_TOP;
    Point m_windowOrg, m_viewportOrg, m_pos;
    bool m_hasClip = false;
    Rect m_clip;
    bool m_hasClipPolygon = false;
    std::vector<Point> m_clipPolygon;
    std::vector<State> m_saved;
};

// A pen, a brush, a mix mode and a text colour selected for a scope, each when asked
// for: whatever the scope changed, and only that, comes back on every way out, as it
// was before the scope changed it the first time. No DC: nothing happens.
class PenScope {
public:
    explicit PenScope(DC* dc) : m_dc(dc) {}
    PenScope(DC* dc, const Pen& pen) : m_dc(dc) { SelectPen(pen); }
    PenScope(DC* dc, const Pen& pen, const Brush& brush) : PenScope(dc, pen) { SelectBrush(brush); }
    ~PenScope()
    {
        if (!m_dc)
            return;
        if (m_textColorSet)
            m_dc->SetTextColor(m_oldTextColor);
        if (m_rop2Set)
            m_dc->SetROP2(m_oldRop2);
        if (m_penSelected)
            m_dc->SelectPen(m_oldPen);
        if (m_brushSelected)
            m_dc->SelectBrush(m_oldBrush);
    }
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;
    void SelectPen(const Pen& pen)
    {
        if (!m_dc)
            return;
        const Pen before = m_dc->SelectPen(pen);
        if (!m_penSelected)
            m_oldPen = before;
        m_penSelected = true;
    }
    void SelectBrush(const Brush& brush)
    {
        if (!m_dc)
            return;
        const Brush before = m_dc->SelectBrush(brush);
        if (!m_brushSelected)
            m_oldBrush = before;
        m_brushSelected = true;
    }
    void SetROP2(int mode)
    {
        if (!m_dc)
            return;
        const int before = m_dc->SetROP2(mode);
        if (!m_rop2Set)
            m_oldRop2 = before;
        m_rop2Set = true;
    }
    void SetTextColor(Color colour)
    {
        if (!m_dc)
            return;
        const Color before = m_dc->SetTextColor(colour);
        if (!m_textColorSet)
            m_oldTextColor = before;
        m_textColorSet = true;
    }

private:
    DC* m_dc;
    Pen m_oldPen;
    Brush m_oldBrush;
    int m_oldRop2 = 0;
    Color m_oldTextColor = 0;
    bool m_penSelected = false;
    bool m_brushSelected = false;
    bool m_rop2Set = false;
    bool m_textColorSet = false;
};

// A DC that records what is drawn, with the settings in force, for tests.
class RecordingDC : public DC {
public:
    enum class Op {
        Line,
        Polyline,
        Polygon,
        PolyBezier,
        Rectangle,
        Ellipse,
        Arc,
        FillRect,
        SetPixel,
        TextOut,
        DrawBitmap,
        BitBlt
    };
    struct Record {
        Op op;
        std::vector<Point> pts;  // device coordinates
        Rect rect;               // device coordinates
        std::string text;
        Pen pen;
        Brush brush;
        Font font;
        int rop2 = R2_COPYPEN;
        Color color = 0;                 // FillRect / SetPixel colour, or the text colour
        bool clipped = false;            // a clip rectangle was in force
        Rect clip;                       // device coordinates
        std::vector<Point> clipPolygon;  // device coordinates; empty: no polygon clip
        unsigned bltRop = 0;             // BitBlt: the raster operation (rect: the target block)
    };

    explicit RecordingDC(int width = 1024, int height = 768, int dpi = 96)
        : m_width(width), m_height(height), m_dpi(dpi)
    {}

    void Line(Point a, Point b) override;
    void Polyline(const std::vector<Point>& pts) override;
    void Polygon(const std::vector<Point>& pts) override;
    void PolyBezier(const std::vector<Point>& pts) override;
    void Rectangle(const Rect& r) override;
    void Ellipse(const Rect& r) override;
    void Arc(const Rect& box, Point start, Point end) override;
    void FillRect(const Rect& r, Color c) override;
    void SetPixel(Point p, Color c) override;
    void TextOut(Point p, const std::string& text) override;
    // Text measures a fixed cell: 8 pixels wide per character, the font's height tall.
    Size GetTextExtent(const std::string& text) override;
    TextMetrics GetTextMetrics() override;
    void DrawBitmap(const Bitmap& bmp, const Rect& dst) override;
    int GetDeviceCaps(int cap) const override;
    // Another recording of that size; what is drawn on it stays in its own records.
    std::unique_ptr<DC> CreateCompatibleDC(int width, int height) override;
    void BitBlt(Point dst, Size size, DC& src, Point srcAt, unsigned rop) override;

    const std::vector<Record>& Records() const { return m_records; }
    void Clear() { m_records.clear(); }

private:
    Record Make(Op op) const;
    int m_width, m_height, m_dpi;
    std::vector<Record> m_records;
};

// A surface shown on the screen, known by what drawing code below the windows asks of
// it: a DC for drawing outside a paint (rubber bands, text measures), a repaint of an
// area, whether it holds the mouse. A window is one (ui.h); the model takes a Surface.
class Surface {
public:
    virtual ~Surface() = default;
    virtual std::unique_ptr<DC> GetDC() = 0;
    // The area (all of it when null) is painted anew at the next paint.
    virtual void InvalidateRect(const Rect* r, bool erase = true) = 0;
    // The mouse is captured by this surface (a drag is going on in it).
    virtual bool HasCapture() const = 0;
    // The area drawn on, from (0, 0); empty where the surface does not know it.
    virtual Rect ClientArea() const { return {}; }
};

}  // namespace platform
