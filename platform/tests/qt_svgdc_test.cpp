// SVG drawings written straight as text: the same drawing as the raster picture, read back by
// an outside renderer (rsvg-convert where installed, Qt's otherwise), at true scale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/picture.h"
#include "platform/qt/QtPrivate.h"
#include "platform/qt/RasterDC.h"
#include "platform/testing/QtApplication.h"
#include "platform/testing/TestEnv.h"

using namespace platform;
using namespace platform::qt;
namespace fs = std::filesystem;

namespace {

// Reads in binary so the text compares byte for byte. A file that can't be opened gives an empty
// string and no error, so the caller's own expectations have to notice it.
std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// What a pixel shows, roughly: paper, or ink of the three colours the drawing uses.
enum class Ink { Paper, Red, Blue, Dark };

// Sorts by wide thresholds, because two renderers never agree on exact colours. A half-blended
// black edge (128, 128, 128) passes none of the tests and falls through to Paper, as does a
// half-blended red (255, 128, 128).
Ink InkOf(QRgb c)
{
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    if (r > 200 && g > 200 && b > 200)
        return Ink::Paper;
    if (r > 150 && g < 110 && b < 110)
        return Ink::Red;
    if (b > 150 && r < 110 && g < 110)
        return Ink::Blue;
    if (r < 110 && g < 110 && b < 110)
        return Ink::Dark;
    return Ink::Paper;  // anti-aliased edges count for neither
}

// The share of a's ink pixels that have ink of the same colour within two pixels in b.
double InkFound(const QImage& a, const QImage& b)
{
    // Measures one direction only: surplus ink in b doesn't lower the share. That is why the test
    // calls it a second time with the images swapped.
    long long ink = 0, found = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const Ink want = InkOf(a.pixel(x, y));
            if (want == Ink::Paper)
                continue;
            ++ink;
            bool hit = false;
            // A 5 by 5 window forgives small shifts in where each renderer places an edge; the
            // search ends at the first match.
            for (int dy = -2; dy <= 2 && !hit; ++dy)
                for (int dx = -2; dx <= 2 && !hit; ++dx) {
                    const int u = x + dx, v = y + dy;
                    // The bounds come first, so that pixel() is never asked for a point outside b;
                    // such neighbours count as no match.
                    hit = u >= 0 && v >= 0 && u < b.width() && v < b.height() && InkOf(b.pixel(u, v)) == want;
                }
            found += hit;
        }
    // An image without ink gives 1.0 instead of dividing by zero. A blank drawing is still caught
    // by the opposite call, where none of the picture's ink is found and the share is 0.
    return ink == 0 ? 1.0 : double(found) / double(ink);
}

class SvgDCTest : public ::testing::Test {
protected:
    void SetUp() override { platform::testing::EnsureQtApplication(); }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    // The SVG file as a picture on white, by the outside renderer where there is one.
    QImage Rendered(const std::string& svg, int width, int height)
    {
        // The shell's exit status alone tells whether the tool is installed; its output is thrown
        // away.
        if (std::system("command -v rsvg-convert >/dev/null 2>&1") == 0) {
            const std::string png = svg + ".png";
            // The size is forced to the picture's own pixels, since InkFound compares the two
            // images at equal coordinates.
            const std::string cmd = "rsvg-convert -b white -w " + std::to_string(width) + " -h " +
                                    std::to_string(height) + " -o '" + png + "' '" + svg + "'";
            EXPECT_EQ(std::system(cmd.c_str()), 0) << "rsvg-convert could not read " << svg;
            // If the PNG was not written, the image loaded here is null and stays null through the
            // conversion, which the test asserts against.
            return QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
        }
        // Qt's rendering is laid over white, so that transparent areas read as paper, as the -b
        // white option does for the other renderer.
        QImage image = RenderSvgImage(ReadFile(svg), QSize(width, height));
        QImage onWhite(image.size(), QImage::Format_RGB32);
        onWhite.fill(Qt::white);
        QPainter p(&onWhite);
        p.drawImage(0, 0, image);
        return onWhite;
    }

    // Must stay declared before m_dir, whose initialiser calls Home() on it; members are
    // initialised in order of declaration.
    platform::testing::TestEnv m_env{"velmora-svgdc"};
    fs::path m_dir = m_env.Home();
};

// Takes the base DC so that exactly the same calls reach the raster and the SVG. New shapes should
// keep to red, blue and black, the inks InkOf can tell apart.
void DrawScene(DC& dc)
{
    dc.SelectPen(Pen{PS_SOLID, 0, RGB(0, 0, 0)});
    dc.SelectBrush(Brush{BS_SOLID, RGB(0, 0, 255)});
    dc.Polygon({{20, 20}, {120, 30}, {100, 110}, {30, 90}});
    // With no brush the ellipse below stays an outline; the blue one would otherwise fill it.
    dc.SelectBrush(Brush{BS_NULL});
    dc.SelectPen(Pen{PS_SOLID, 3, RGB(255, 0, 0)});
    dc.Polyline({{150, 20}, {280, 40}, {200, 110}});
    dc.SelectPen(Pen{PS_DASH, 0, RGB(0, 0, 0)});
    dc.SetBkMode(TRANSPARENT);
    dc.Line({20, 140}, {280, 140});
    dc.SelectPen(Pen{PS_SOLID, 0, RGB(255, 0, 0)});
    dc.Ellipse({30, 160, 130, 220});
    dc.Arc({160, 160, 260, 240}, {260, 200}, {210, 160});  // a quarter, counter-clockwise
    dc.PolyBezier({{20, 260}, {60, 230}, {100, 290}, {140, 260}});
    dc.SelectPen(Pen{PS_SOLID, 0, RGB(0, 0, 0)});
    dc.SelectBrush(Brush{BS_HATCHED, RGB(0, 0, 0), HS_CROSS});
    dc.Rectangle({160, 250, 260, 290});
    dc.FillRect({20, 300, 60, 330}, RGB(255, 0, 0));
    // Drawing outside the clip leaves nothing.
    const Rect clip{70, 300, 140, 340};
    dc.SelectClipRect(&clip);
    // The fill reaches x = 280 but the clip ends at 140, so pixel (100, 320) must be blue and
    // (180, 320) must stay paper.
    dc.FillRect({70, 300, 280, 340}, RGB(0, 0, 255));
    dc.SelectClipRect(nullptr);
    // A mapping moves everything drawn after it.
    dc.SetViewportOrg({200, 300});
    // With the origin at (200, 300) this square covers 200 to 220 across and 300 to 320 down,
    // around the tested pixel (210, 310).
    dc.FillRect({0, 0, 20, 20}, RGB(0, 0, 0));
    // Without this reset the bitmaps and the text would be shifted as well.
    dc.SetViewportOrg({0, 0});
    Bitmap tile;
    tile.width = 10;
    tile.height = 10;
    tile.pixels.assign(100, 0xFFFF0000u);
    dc.DrawBitmap(tile, {250, 300, 270, 320});
    dc.DrawBitmap(tile, {272, 300, 292, 320});  // the same picture again
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    dc.SelectFont(Font{-20, 700});
    // The characters <, > and & and the quotes need escaping in XML; the test looks for their
    // escaped forms.
    dc.TextOut({20, 345}, "Size <M> & \"L\"");
}

TEST_F(SvgDCTest, DrawsWhatThePictureShowsAndAnOutsideRendererReadsIt)
{
    const int w = 300, h = 380;
    RasterDC raster(w, h);
    DrawScene(raster);
    const std::string path = Path("scene.svg");
    {
        // The ampersand in the title has to be escaped too, or a strict XML reader would reject
        // the whole file.
        SvgDC svg(path, w, h, 96, "Scene & co");
        ASSERT_TRUE(svg.IsOk());
        DrawScene(svg);
        ASSERT_TRUE(svg.Finish());
    }
    const QImage picture = ToQImage(raster.ToBitmap()).convertToFormat(QImage::Format_RGB32);
    const QImage drawing = Rendered(path, w, h);
    ASSERT_FALSE(drawing.isNull());
    // The limit leaves just under 7 percent of the ink for differences between renderers, such as
    // in the shapes of letters.
    EXPECT_GT(InkFound(picture, drawing), 0.93) << "ink of the picture missing in the drawing";
    EXPECT_GT(InkFound(drawing, picture), 0.93) << "ink in the drawing that the picture lacks";
    // The clipped fill stops at the clip's edge; the mapped square is where the mapping put it.
    EXPECT_EQ(InkOf(drawing.pixel(100, 320)), Ink::Blue);
    EXPECT_EQ(InkOf(drawing.pixel(180, 320)), Ink::Paper);
    EXPECT_EQ(InkOf(drawing.pixel(210, 310)), Ink::Dark);
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("Size &lt;M&gt; &amp; &quot;L&quot;"), std::string::npos);
    EXPECT_NE(text.find("<use"), std::string::npos) << "the repeated picture is stored once";
}

TEST_F(SvgDCTest, SizeIsTrueScaleAndTheFileAppearsWhole)
{
    const std::string path = Path("scale.svg");
    // The temporary stream closes at the end of this statement, so "old" is on disk before the
    // SvgDC is made for the same path.
    std::ofstream(path) << "old";
    {
        SvgDC svg(path, 600, 300, 150);
        svg.Line({0, 0}, {599, 299});
        // 600 pixels at 150 dpi are 4 inches, or 101.6 mm, reported here as a whole 102. The file
        // itself keeps the fraction, and its height is 300 / 150 * 25.4 = 50.8 mm.
        EXPECT_EQ(svg.GetDeviceCaps(HORZSIZE), 102);
        EXPECT_EQ(ReadFile(path), "old") << "the old file stays until the new one is complete";
        ASSERT_TRUE(svg.Finish());
    }
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("width=\"101.6mm\" height=\"50.8mm\" viewBox=\"0 0 600 300\""), std::string::npos)
        << text.substr(0, 400);
    // In memory; a dashed pen over an opaque background draws its gaps in the background's
    // colour first, under the dashes.
    SvgDC memory(40, 30);
    memory.Rectangle({1, 1, 20, 20});
    memory.SelectPen(Pen{PS_DOT, 0, RGB(255, 0, 0)});
    // The background mode is never set here, so the test also relies on a new DC starting out
    // opaque.
    memory.SetBkColor(RGB(0, 0, 255));
    memory.Line({2, 25}, {38, 25});
    ASSERT_TRUE(memory.Finish());
    const std::vector<uint8_t> bytes = memory.Bytes();
    const std::string drawing(bytes.begin(), bytes.end());
    EXPECT_NE(drawing.find("</svg>"), std::string::npos);
    // This path sets its own colour and switches dashes off, while the one for the dots has no
    // stroke attributes and takes the pen from around it.
    const size_t gaps =
        drawing.find("<path stroke-dasharray=\"none\" stroke=\"#0000ff\" d=\"M2 25L38 25\"/>");
    const size_t dots = drawing.find("<path d=\"M2 25L38 25\"/>");
    ASSERT_NE(gaps, std::string::npos) << drawing;
    // SVG paints in document order, so the solid blue line has to come first or it would hide the
    // red dots.
    EXPECT_LT(gaps, dots);
    EXPECT_FALSE(SvgDC(0, 10).IsOk());
}

TEST_F(SvgDCTest, AVectorPictureSaysItsSizeAtTheResolutionAsked)
{
    InstallPictureSurfaces();
    struct Case {
        int dpi;
        const char* size;
    };
    // 300 pixels at 96 dpi are 79.375 mm, written as 79.38; at 254 dpi, ten pixels to the
    // millimetre, they are 30 mm, written without decimals. The viewBox stays in pixels at either
    // resolution.
    for (const Case& c :
         {Case{96, "width=\"79.38mm\" height=\"39.69mm\""}, Case{254, "width=\"30mm\" height=\"15mm\""}}) {
        SCOPED_TRACE(c.dpi);
        const auto bytes = DrawVectorPicture(
            {300, 150},
            [](DC& dc) {
                dc.Line({0, 0}, {299, 149});
            },
            c.dpi);
        ASSERT_TRUE(bytes.has_value());
        const std::string text(bytes->begin(), bytes->end());
        EXPECT_NE(text.find(std::string(c.size) + " viewBox=\"0 0 300 150\""), std::string::npos)
            << text.substr(0, 400);
    }
    EXPECT_FALSE(DrawVectorPicture({300, 150}, nullptr, 0).has_value());
}

}  // namespace
