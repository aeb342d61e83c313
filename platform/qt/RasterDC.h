// Device contexts that really draw: into a picture in memory, a PDF page or an SVG
// drawing. They share one painter-based implementation; no Qt type shows here so
// that any module may include this header cheaply.
#pragma once
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>
#include <cstdint>

#include "platform/gdi.h"
#include "platform/picture.h"
#include "platform/printer.h"

namespace platform::qt {

// The drawing shared by the surfaces below. Drawing follows the original's GDI:
// right and bottom edges of rectangles and ellipses and the last pixel of a line
// are left out, polygons fill alternately, and ROP2 modes act on raster surfaces
// (XOR twice restores the picture exactly).
class PainterDC : public DC {
public:
    ~PainterDC() override;

    void Line(Point a, Point b) override;
    void Lines(std::span<const Point> pairs) override;
    void Polyline(const std::vector<Point>& pts) override;
    void PolylineTo(std::span<const Point> pts) override;
    void Polygon(const std::vector<Point>& pts) override;
    void PolyBezier(const std::vector<Point>& pts) override;
    void PrepareBeziers(const std::vector<Point>& pts, std::vector<Point>& prepared) const override;
    void PolyBezierPrepared(const std::vector<Point>& pts, const std::vector<Point>& prepared) override;
    void Rectangle(const Rect& r) override;
    void Ellipse(const Rect& r) override;
    void Arc(const Rect& box, Point start, Point end) override;
    void FillRect(const Rect& r, Color c) override;
    void SetPixel(Point p, Color c) override;
    void TextOut(Point p, const std::string& text) override;
    Size GetTextExtent(const std::string& text) override;
    TextMetrics GetTextMetrics() override;
    void DrawBitmap(const Bitmap& bmp, const Rect& dst) override;
    int GetDeviceCaps(int cap) const override;
    // A picture (RasterDC) at this device's resolution; src must be one of these pictures.
    std::unique_ptr<DC> CreateCompatibleDC(int width, int height) override;
    void BitBlt(Point dst, Size size, DC& src, Point srcAt, unsigned rop) override;
    Bitmap ReadPixels() const override;

    struct Impl;
    Impl& Internals() { return *m_impl; }

protected:
    explicit PainterDC(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;

private:
    // Lines through pts; onePerLine: as separate lines (dash pattern and wide ends).
    void StrokeLines(std::span<const Point> pts, bool onePerLine);
    void OnePixelLines(std::span<const Point> pts, bool dashPerLine);
    // Beziers through the painter (wide or patterned pens, pictures of other devices).
    void DrawBezierPath(const std::vector<Point>& pts);
    // Lines on a vector surface, drawn with the next lines of the same pen and settings.
    void QueueLines(std::span<const Point> pts);
    // A text on the painter a picture keeps open, putting back only what a text changes;
    // false when that painter does not serve (another mapping or clip, a clip polygon).
    bool TextOutOnHeldPainter(Point pt, const std::string& text);
};

// Draws into a picture of a given size (32-bit RGB).
class RasterDC : public PainterDC {
public:
    RasterDC(int width, int height, Color background = RGB(255, 255, 255), int dpi = 96);
    // Starts from a copy of a picture.
    explicit RasterDC(const Bitmap& picture, int dpi = 96);
    // For the backend: a DC on a surface the Qt side owns.
    explicit RasterDC(std::unique_ptr<Impl> impl);

    int Width() const;
    int Height() const;
    Bitmap ToBitmap() const;
    // Writes the picture as PNG, atomically.
    bool SavePng(const std::string& path) const;
};

// One or more pages of a PDF document. The file appears, complete, when Finish runs
// (or the DC is destroyed); until then an existing file of that name is untouched.
class PdfDC : public PainterDC {
public:
    // Pages of width x height pixels at dpi pixels per inch.
    PdfDC(const std::string& path, int width, int height, int dpi = 96, const std::string& title = "");
    ~PdfDC() override;
    bool IsOk() const;
    bool NewPage();
    bool Finish();   // false when the file could not be written
    void Discard();  // ends the document without writing the file
};

// A page drawn as on the printer's PDF surface (the same rules on paper) at the page's own
// pixels and resolution, shown in a picture of another size: a print preview's page.
class PagePictureDC : public PainterDC {
public:
    PagePictureDC(Size page, int dpi, Size shown, Color background = RGB(255, 255, 255));
    bool IsOk() const;
    // Ends the drawing; the picture (empty when the DC was not ok).
    Bitmap Finish();
};

// The printer's PDF surface (platform/printer.h) on a document of Pdf: a PdfDC or a DC
// made from one; an empty surface when the file cannot be started.
template <class Pdf = PdfDC>
PdfSurface PdfSurfaceOn(const std::string& path, Size pixels, int dpi, const std::string& title)
{
    auto dc = std::make_unique<Pdf>(path, pixels.cx, pixels.cy, dpi, title);
    if (!dc->IsOk())
        return {};
    Pdf* pdf = dc.get();
    return {std::move(dc), [pdf] { return pdf->NewPage(); }, [pdf] { return pdf->Finish(); },
            [pdf] { pdf->Discard(); }};
}

// An SVG drawing, written atomically like PdfDC, or kept in memory. The drawing follows
// PainterDC's rules on paper (ROP2 modes draw the pen as it is, an inversion nothing).
class SvgDC : public DC {
public:
    SvgDC(const std::string& path, int width, int height, int dpi = 96, const std::string& title = "");
    // A drawing in memory: Bytes() after Finish().
    SvgDC(int width, int height, int dpi = 96);
    ~SvgDC() override;
    bool IsOk() const;
    bool Finish();  // false when the file could not be written
    std::vector<uint8_t> Bytes() const;

    void Line(Point a, Point b) override;
    void Lines(std::span<const Point> pairs) override;
    void Polyline(const std::vector<Point>& pts) override;
    void PolylineTo(std::span<const Point> pts) override;
    void Polygon(const std::vector<Point>& pts) override;
    void PolyBezier(const std::vector<Point>& pts) override;
    void Rectangle(const Rect& r) override;
    void Ellipse(const Rect& r) override;
    void Arc(const Rect& box, Point start, Point end) override;
    void FillRect(const Rect& r, Color c) override;
    void SetPixel(Point p, Color c) override;
    void TextOut(Point p, const std::string& text) override;
    Size GetTextExtent(const std::string& text) override;
    TextMetrics GetTextMetrics() override;
    void DrawBitmap(const Bitmap& bmp, const Rect& dst) override;
    int GetDeviceCaps(int cap) const override;
    // A picture (RasterDC) at this device's resolution, to draw in and transfer.
    std::unique_ptr<DC> CreateCompatibleDC(int width, int height) override;
    void BitBlt(Point dst, Size size, DC& src, Point srcAt, unsigned rop) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
    void Start(int width, int height, int dpi, const std::string& title);
    Point Device(Point p) const;
    int ClipId();
    int HatchPattern(const Brush& brush, Color colour);
    bool Look(bool stroke, bool fill);
    void AppendPoints(std::span<const Point> pts, char first);
    void AppendRect(Point at, int width, int height);
    void PlainGroup(const char* kind);
    void DashGaps(size_t start);
    void StrokePath(std::span<const Point> pts, bool close);
    void FilledRect(Point at, int width, int height, Color c);
    void Picture(const Bitmap& bmp, Point at, int width, int height);
};

// Convenience: runs draw on a fresh surface and writes it; false on failure.
bool RenderToPdf(const std::string& path, Size page, const std::function<void(DC&)>& draw, int dpi = 96);
bool RenderToSvg(const std::string& path, Size size, const std::function<void(DC&)>& draw, int dpi = 96);
bool RenderToPng(const std::string& path, Size size, const std::function<void(DC&)>& draw);

// A memory canvas drawn by a RasterDC, as the Qt backend makes them (empty for an empty
// size); tests and benchmarks install it over the headless peer's surfaces.
MemoryCanvas RasterMemoryCanvas(Size size);

}  // namespace platform::qt
