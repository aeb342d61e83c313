// Internals shared by the Qt backend's sources. Only platform/qt/*.cpp include this.
#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <cstdint>
#include <vector>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/qt/RasterDC.h"

class QPdfWriter;
class QScreen;
class QSaveFile;

namespace platform::qt {

// Texts of the model are Windows-1252 bytes, as in the suite's files.
QString ToQ(std::string_view s);
// A menu item's label: its text without the shortcut after the tab.
QString MenuItemLabel(const std::string& text);
std::string FromQ(const QString& s);
// Paths are the file system's own bytes.
QString PathToQ(std::string_view path);
std::string PathFromQ(const QString& path);

inline QColor ToQColor(Color c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline Color FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
inline QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
inline Rect FromQRect(const QRect& r)
{
    return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// A picture of the model as a Qt image (a deep copy); null for a damaged picture.
// Puts the system clipboard behind platform/clipboard.h.
void InstallClipboard();
// Raster and SVG pictures drawn in memory (platform/picture.h).
void InstallPictureSurfaces();
// An SVG document drawn at a size on a transparent ground; a null image when it is no SVG.
QImage RenderSvgImage(const std::string& svg, QSize size);

// How the drawing devices read the model's pens and fonts, shared by all of them: the
// colour a ROP2 mode draws on paper, where there is no picture to combine with (none:
// nothing is drawn); the dash lengths of a one-pixel pen's style in pixels (on, off, ...;
// empty for solid); the Qt font the original's font picks on a device.
std::optional<Color> PaperColour(int rop2, Color c);
std::span<const int> DashOf(int style);
QFont MakeFont(const Font& f, const QPaintDevice* dev);
// The metrics of the font on the device (GetTextMetrics).
TextMetrics FontTextMetrics(const Font& f, const QPaintDevice* dev);
// Where a text of that advance, ascent and descent stands from its reference point under the
// text-align flags (TA_CENTER, TA_RIGHT, TA_BASELINE, TA_BOTTOM): the offsets of its left end
// (x) and of its base line (y, downwards); its top is at y - ascent.
QPointF AlignedTextOffsets(unsigned textAlign, double advance, double ascent, double descent);

QImage ToQImage(const Bitmap& bmp);
Bitmap FromQImage(const QImage& img);

// Lines waiting to be drawn on paper in one path: everything that decides how they look,
// as it was when they came. A PDF page then holds one path and one pen setting for a run
// of lines instead of one each.
struct PendingLines {
    bool open = false;
    Pen pen;
    int rop2 = R2_COPYPEN;
    int bkMode = OPAQUE;
    Color bkColor = 0;
    Point windowOrg, viewportOrg;
    bool hasClip = false;
    Rect clip;
    bool hasClipPolygon = false;
    std::vector<Point> clipPolygon;
    // Where lines can show on the page (the page and the clip, widened by the pen's reach
    // and more), in the coordinates of the lines: what lies wholly beyond it is left out.
    Rect shown;
    std::vector<Point> run;  // the lines joined last, not yet in the path
    QPainterPath path;
    std::vector<QRectF> rects;  // runs that are a rectangle's outline
};

struct PainterDC::Impl {
    enum class Kind { Image, Pdf };
    Kind kind = Kind::Image;
    int width = 0, height = 0, dpi = 96;

    // Raster surfaces: the image may be shared with a widget that shows it.
    std::shared_ptr<QImage> image;
    QPoint origin;                      // device origin under the DC's own mapping
    std::optional<QRegion> systemClip;  // device clip imposed by the owner (a paint's region)
    std::function<void()> onDraw;       // told after every drawing operation
    // A window's surface answers for the screen it lies on, as a screen DC does: its
    // size in millimetres and in pixels (HORZSIZE, HORZRES...). Empty for other surfaces.
    std::optional<QSizeF> screenMm;
    QSize screenPixels;

    // Vector surfaces keep one painter for the life of the DC.
    std::unique_ptr<QSaveFile> file;
    // A page shown in a picture (PagePictureDC): the picture the painter paints on and the
    // scale from the page's pixels to the picture's.
    std::shared_ptr<QImage> target;
    QTransform pageScale;
    std::unique_ptr<QPdfWriter> pdf;
    std::unique_ptr<QPainter> painter;
    bool failed = false;
    bool finished = false;
    // The picture drawn last and its Qt image: drawn again (a fabric in tiles), the
    // document refers to the one image it holds instead of storing another copy.
    std::vector<uint32_t> lastPixels;
    int lastWidth = 0, lastHeight = 0, lastDpmX = 0, lastDpmY = 0;
    QImage lastImage;
    PendingLines lines;

    Impl();
    ~Impl();
    bool IsRaster() const { return kind == Kind::Image; }
    const QPaintDevice* Device() const;
    bool Finish();
};

// A raster picture's painter stays open between drawing operations with the same settings.
// Anything else that paints a picture a DC draws on ends it first (all pictures, or the one a
// DC's state draws on); a DC's state ends its own when it goes.
void ReleaseHeldPainter();
void ReleaseHeldPainter(const PainterDC::Impl& impl);

// Draws the lines waiting on a vector surface; before anything else is drawn on it, a
// page is turned or the document ends.
void DrawPendingLines(PainterDC::Impl& impl);

// The screen's physical size in millimetres (QtScreen.cpp); empty when it tells none.
std::optional<QSizeF> ScreenMillimetres(const QScreen* screen);

// A DC drawing on a shared image with a device origin and optional system clip.
std::unique_ptr<RasterDC> MakeSurfaceDC(std::shared_ptr<QImage> image, QPoint origin,
                                        std::optional<QRegion> clip, std::function<void()> onDraw);

}  // namespace platform::qt
