// The painter-based DCs: raster pixels, ROP2 modes, clipping, text, PDF and SVG.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include "platform/image.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtPrivate.h"
#include "platform/qt/RasterDC.h"
#include "platform/testing/QtApplication.h"
#include "platform/testing/SaveFaults.h"
#include "platform/testing/TestEnv.h"

using namespace platform;
using namespace platform::qt;
namespace fs = std::filesystem;

// Under LeakSanitizer: fontconfig keeps a cache for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

uint32_t Px(const Bitmap& b, int x, int y) { return b.pixels[size_t(y) * size_t(b.width) + size_t(x)]; }

std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

class RasterDCTest : public ::testing::Test {
protected:
    void SetUp() override { platform::testing::EnsureQtApplication(); }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    // A background with structure, so that inversions are told apart from copies.
    static void Scenery(RasterDC& dc)
    {
        for (int y = 0; y < dc.Height(); y += 8)
            dc.FillRect({0, y, dc.Width(), y + 4}, RGB(40 + y % 200, 90, 200 - y % 150));
        dc.SelectBrush(Brush{BS_SOLID, RGB(250, 200, 10)});
        dc.Ellipse({30, 20, 90, 70});
    }
    platform::testing::TestEnv m_env{"velmora-rasterdc"};
    fs::path m_dir = m_env.Home();
};

TEST_F(RasterDCTest, XorModesDrawnTwiceRestoreThePictureExactly)
{
    struct Shape {
        const char* name;
        std::function<void(DC&)> draw;
    };
    const std::vector<Shape> shapes = {
        {"line",
         [](DC& dc) {
             dc.Line({5, 5}, {110, 73});
         }},
        {"lineto chain",
         [](DC& dc) {
             dc.MoveTo({10, 10});
             dc.LineTo({100, 10});
             dc.LineTo({100, 60});
             dc.LineTo({10, 10});
         }},
        {"polyline",
         [](DC& dc) {
             dc.Polyline({{3, 70}, {40, 5}, {80, 70}, {119, 2}});
         }},
        {"rectangle",
         [](DC& dc) {
             dc.Rectangle({20, 15, 100, 65});
         }},
        {"ellipse",
         [](DC& dc) {
             dc.Ellipse({25, 10, 95, 70});
         }},
        {"polygon",
         [](DC& dc) {
             dc.Polygon({{10, 70}, {60, 5}, {110, 70}});
         }},
        {"arc",
         [](DC& dc) {
             dc.Arc({20, 10, 100, 70}, {100, 40}, {20, 40});
         }},
        {"bezier",
         [](DC& dc) {
             dc.PolyBezier({{5, 40}, {40, -20}, {80, 100}, {115, 40}});
         }},
    };
    const std::vector<int> modes = {R2_XORPEN, R2_NOTXORPEN, R2_NOT};
    // Not black: XOR with black changes nothing, so the first drawing would not show.
    const std::vector<Pen> pens = {Pen{PS_SOLID, 0, RGB(90, 90, 90)}, Pen{PS_DOT, 1, RGB(200, 30, 90)},
                                   Pen{PS_SOLID, 5, RGB(30, 160, 240)}};
    const std::vector<Brush> brushes = {Brush{BS_NULL}, Brush{BS_SOLID, RGB(10, 220, 120)},
                                        Brush{BS_HATCHED, RGB(255, 0, 0), HS_DIAGCROSS}};
    for (const Shape& s : shapes)
        for (int mode : modes)
            for (const Pen& pen : pens)
                for (const Brush& brush : brushes) {
                    RasterDC dc(120, 80);
                    Scenery(dc);
                    const Bitmap before = dc.ToBitmap();
                    dc.SetROP2(mode);
                    dc.SelectPen(pen);
                    dc.SelectBrush(brush);
                    s.draw(dc);
                    const Bitmap once = dc.ToBitmap();
                    s.draw(dc);
                    const Bitmap twice = dc.ToBitmap();
                    const std::string what = std::string(s.name) + " mode " + std::to_string(mode) + " pen " +
                                             std::to_string(pen.width) + " brush " +
                                             std::to_string(brush.style);
                    EXPECT_NE(once.pixels, before.pixels) << what << ": the first drawing shows";
                    EXPECT_EQ(twice.pixels, before.pixels) << what << ": the second drawing erases it";
                }
}

// Red text on black in a memory picture, combined by exclusive-or: the text shows, the
// black around it leaves the picture alone, and a second transfer erases it.
TEST_F(RasterDCTest, ExclusiveOrTransferDrawnTwiceRestoresThePicture)
{
    RasterDC dc(120, 80);
    Scenery(dc);
    const Bitmap before = dc.ToBitmap();
    std::unique_ptr<DC> memory = dc.CreateCompatibleDC(40, 16);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->GetDeviceCaps(HORZRES), 40);
    memory->SetTextColor(RGB(255, 0, 0));
    memory->SetBkMode(TRANSPARENT);
    memory->TextOut({0, 0}, "12.5");
    const Bitmap text = static_cast<RasterDC&>(*memory).ToBitmap();
    EXPECT_EQ(Px(text, 39, 15), kBlack);  // starts black

    dc.BitBlt({50, 30}, {40, 16}, *memory, {0, 0}, SRCINVERT);
    const Bitmap once = dc.ToBitmap();
    EXPECT_NE(once.pixels, before.pixels);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(Px(once, 50 + x, 30 + y) & 0xFFFFFF,
                      (Px(before, 50 + x, 30 + y) ^ Px(text, x, y)) & 0xFFFFFF)
                << x << "," << y;
    EXPECT_EQ(Px(once, 49, 30), Px(before, 49, 30));  // nothing outside the block
    dc.BitBlt({50, 30}, {40, 16}, *memory, {0, 0}, SRCINVERT);
    EXPECT_EQ(dc.ToBitmap().pixels, before.pixels);

    // A plain copy replaces the block.
    dc.BitBlt({0, 0}, {40, 16}, *memory, {0, 0}, SRCCOPY);
    EXPECT_EQ(Px(dc.ToBitmap(), 39, 15), kBlack);
}

// A plain copy between two 32-bit pictures goes row by row without a painter; through a
// clip region (which takes the painter) the same block lands on the same pixels: moved by
// the mapping, cut to the clip rectangle, to the target and to the source picture.
TEST_F(RasterDCTest, PlainCopiesLandAsThePaintersCopies)
{
    RasterDC ground(60, 40);
    Scenery(ground);
    const Bitmap background = ground.ToBitmap();
    RasterDC tile(17, 13);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 17; ++x)
            tile.SetPixel({x, y}, RGB(10 * x, 15 * y, 255 - 7 * x - 5 * y));
    struct Case {
        Point dst;
        Size size;
        Point from;
        Point windowOrg;
        std::optional<Rect> clip;
    };
    const std::vector<Case> cases = {
        {{5, 4}, {17, 13}, {0, 0}, {0, 0}, std::nullopt},
        {{-6, -3}, {17, 13}, {0, 0}, {0, 0}, std::nullopt},        // past the target's corner
        {{50, 33}, {17, 13}, {0, 0}, {0, 0}, std::nullopt},        // past its far edges
        {{10, 10}, {30, 20}, {0, 0}, {0, 0}, std::nullopt},        // more than the source holds
        {{10, 10}, {12, 9}, {-4, -2}, {0, 0}, std::nullopt},       // from before the source
        {{20, 12}, {17, 13}, {3, 2}, {7, -5}, std::nullopt},       // through the mapping
        {{8, 6}, {17, 13}, {0, 0}, {0, 0}, Rect{12, 9, 20, 30}},   // through a clip rectangle
        {{8, 6}, {17, 13}, {0, 0}, {-3, 4}, Rect{12, 9, 20, 30}},  // both
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        auto copy = [&](DC& dc) {
            dc.SetWindowOrg(c.windowOrg);
            if (c.clip)
                dc.SelectClipRect(&*c.clip);
            dc.BitBlt(c.dst, c.size, tile, c.from, SRCCOPY);
        };
        RasterDC direct(background);
        copy(direct);
        auto image = std::make_shared<QImage>(ToQImage(background).convertToFormat(QImage::Format_RGB32));
        int told = 0;
        auto painted = MakeSurfaceDC(image, QPoint(0, 0), QRegion(0, 0, 60, 40), [&told] { ++told; });
        copy(*painted);
        EXPECT_EQ(direct.ToBitmap().pixels, painted->ToBitmap().pixels) << "case " << k;
        EXPECT_EQ(told, 1) << "case " << k;
    }
}

// Lines handed over together land as the same lines drawn one by one: each leaves out its
// last pixel, through the raster mode, the mapping and the clip, and the pen stays put.
TEST_F(RasterDCTest, LinesTogetherDrawWhatSingleLinesDraw)
{
    RasterDC ground(60, 40);
    Scenery(ground);
    const Bitmap background = ground.ToBitmap();
    const std::vector<Point> pairs = {{2, 3}, {40, 3},  {5, 5},  {5, 30}, {-10, 12}, {70, 12},
                                      {8, 8}, {30, 25}, {20, 9}, {21, 9}, {50, 38},  {10, 2}};
    const Rect clip{4, 4, 45, 35};
    for (int mode : {R2_COPYPEN, R2_XORPEN, R2_NOT})
        for (const Pen& pen : {Pen{PS_SOLID, 1, RGB(200, 30, 90)}, Pen{PS_DOT, 1, RGB(0, 90, 200)}})
            for (bool clipped : {false, true}) {
                auto setUp = [&](DC& dc) {
                    dc.SetROP2(mode);
                    dc.SelectPen(pen);
                    dc.SetWindowOrg({-3, 2});
                    if (clipped)
                        dc.SelectClipRect(&clip);
                    dc.MoveTo({1, 1});
                };
                RasterDC single(background), together(background);
                setUp(single);
                for (size_t k = 0; k + 1 < pairs.size(); k += 2)
                    single.Line(pairs[k], pairs[k + 1]);
                setUp(together);
                together.Lines(pairs);
                const std::string what = "mode " + std::to_string(mode) + " pen " +
                                         std::to_string(pen.style) + (clipped ? " clipped" : "");
                EXPECT_EQ(together.ToBitmap().pixels, single.ToBitmap().pixels) << what;
                EXPECT_EQ(together.GetCurrentPosition(), single.GetCurrentPosition()) << what;
            }
}

// A memory surface's pixels come out as a picture; paper has none to give.
TEST_F(RasterDCTest, MemorySurfacesGiveTheirPixels)
{
    RasterDC dc(30, 20);
    std::unique_ptr<DC> memory = dc.CreateCompatibleDC(4, 3);
    ASSERT_NE(memory, nullptr);
    memory->FillRect({1, 1, 3, 2}, RGB(255, 0, 0));
    const Bitmap px = memory->ReadPixels();
    ASSERT_EQ(px.width, 4);
    ASSERT_EQ(px.height, 3);
    EXPECT_EQ(Px(px, 0, 0), kBlack);
    EXPECT_EQ(Px(px, 1, 1), 0xFFFF0000u);
    EXPECT_EQ(Px(px, 3, 1), kBlack);
    EXPECT_EQ(dc.ReadPixels().pixels, dc.ToBitmap().pixels);
    SvgDC svg(Path("none.svg"), 10, 10);
    EXPECT_TRUE(svg.ReadPixels().IsNull());
}

// Paper has no picture to combine with: an exclusive-or transfer draws nothing there.
TEST_F(RasterDCTest, ExclusiveOrTransferLeavesPaperAlone)
{
    const std::string path = Path("xor.svg");
    {
        SvgDC svg(path, 60, 40);
        ASSERT_TRUE(svg.IsOk());
        std::unique_ptr<DC> memory = svg.CreateCompatibleDC(20, 10);
        ASSERT_NE(memory, nullptr);
        memory->FillRect({0, 0, 20, 10}, RGB(255, 0, 0));
        svg.BitBlt({5, 5}, {20, 10}, *memory, {0, 0}, SRCINVERT);
        ASSERT_TRUE(svg.Finish());
    }
    EXPECT_EQ(ReadFile(path).find("<image"), std::string::npos);
}

TEST_F(RasterDCTest, RopModesCombinePenAndPicture)
{
    struct Case {
        int rop;
        Color pen;
        uint32_t onWhite;
    };
    const std::vector<Case> cases = {
        {R2_COPYPEN, RGB(255, 0, 0), 0xFFFF0000},
        {R2_NOTXORPEN, RGB(0, 0, 0), kBlack},  // the rubber band's usual choice
        {R2_XORPEN, RGB(0, 255, 0), 0xFFFF00FF},
        {R2_NOT, RGB(0, 255, 0), kBlack},
        {R2_BLACK, RGB(0, 255, 0), kBlack},
        {R2_NOTCOPYPEN, RGB(255, 255, 0), 0xFF0000FF},
        {R2_MASKPEN, RGB(0, 128, 255), 0xFF0080FF},
        {R2_NOP, RGB(0, 0, 0), kWhite},
    };
    for (const Case& c : cases) {
        RasterDC dc(20, 20);
        dc.SetROP2(c.rop);
        dc.SelectPen(Pen{PS_SOLID, 0, c.pen});
        dc.Line({2, 5}, {15, 5});
        EXPECT_EQ(Px(dc.ToBitmap(), 8, 5), c.onWhite) << "rop " << c.rop;
    }
}

TEST_F(RasterDCTest, LinesAndRectanglesLeaveOutTheirLastPixels)
{
    RasterDC dc(40, 40);
    dc.Line({2, 5}, {10, 5});
    dc.SelectBrush(Brush{BS_SOLID, RGB(255, 0, 0)});
    dc.Rectangle({10, 10, 20, 20});
    const Bitmap b = dc.ToBitmap();
    EXPECT_EQ(Px(b, 2, 5), kBlack);
    EXPECT_EQ(Px(b, 9, 5), kBlack);
    EXPECT_EQ(Px(b, 10, 5), kWhite);
    EXPECT_EQ(Px(b, 10, 10), kBlack);
    EXPECT_EQ(Px(b, 19, 19), kBlack);
    EXPECT_EQ(Px(b, 20, 20), kWhite);
    EXPECT_EQ(Px(b, 20, 15), kWhite);
    EXPECT_EQ(Px(b, 15, 15), 0xFFFF0000u);

    // Joined XOR lines meet without cancelling their common pixel.
    RasterDC x(40, 40);
    x.SetROP2(R2_NOTXORPEN);
    x.MoveTo({5, 5});
    x.LineTo({30, 5});
    x.LineTo({30, 30});
    EXPECT_EQ(Px(x.ToBitmap(), 30, 5), kBlack);
}

TEST_F(RasterDCTest, PolylineToDrawsWhatLineToDrawsLineByLine)
{
    // Dash patterns start afresh on each line, wide lines keep their own round ends, a
    // one-pixel step and a line back across the others included.
    const std::vector<Point> run = {{100, 10}, {100, 70}, {10, 70}, {60, 30}, {60, 31}, {61, 31}, {5, 5}};
    const std::vector<Pen> pens = {Pen{PS_SOLID, 0, RGB(90, 90, 90)}, Pen{PS_DASH, 1, RGB(200, 30, 90)},
                                   Pen{PS_DOT, 0, RGB(0, 0, 255)}, Pen{PS_SOLID, 5, RGB(30, 160, 240)},
                                   Pen{PS_NULL}};
    const Rect clip{20, 8, 90, 60};
    for (const Pen& pen : pens)
        for (int mode : {R2_COPYPEN, R2_XORPEN, R2_NOTXORPEN})
            for (bool clipped : {false, true}) {
                auto draw = [&](bool oneCall) {
                    RasterDC dc(120, 80);
                    Scenery(dc);
                    dc.SetWindowOrg({-3, 2});
                    if (clipped)
                        dc.SelectClipRect(&clip);
                    dc.SelectPen(pen);
                    dc.SetROP2(mode);
                    dc.SetBkColor(RGB(250, 250, 0));
                    dc.MoveTo({10, 10});
                    if (oneCall)
                        dc.PolylineTo(run);
                    else
                        for (Point p : run)
                            dc.LineTo(p);
                    EXPECT_EQ(dc.GetCurrentPosition(), run.back());
                    return dc.ToBitmap();
                };
                EXPECT_EQ(draw(true).pixels, draw(false).pixels)
                    << "pen " << pen.style << "/" << pen.width << " mode " << mode << " clipped " << clipped;
            }
}

TEST_F(RasterDCTest, DirectPixelsMatchQtsRasterOperations)
{
    // One-pixel pens write straight into 32-bit pictures; a clip region of many
    // rectangles sends them through Qt's painter instead. Both give the same pixels, and
    // the picture's owner hears of every drawing either way.
    RasterDC ground(120, 80);
    Scenery(ground);
    const Bitmap background = ground.ToBitmap();
    auto figure = [](DC& dc) {
        dc.Line({3, 70}, {117, 4});
        dc.MoveTo({10, 10});
        dc.LineTo({110, 10});
        dc.LineTo({110, 75});
        dc.Polyline({{5, 40}, {60, 75}, {60, 20}, {6, 41}});
        dc.PolyBezier({{5, 40}, {40, -20}, {80, 100}, {115, 40}});
    };
    QRegion checker;  // 10-pixel squares, every other one: far more rectangles than the writer takes
    for (int y = 0; y < 80; y += 10)
        for (int x = (y / 10) % 2 * 10; x < 120; x += 20)
            checker += QRect(x, y, 10, 10);
    QRegion three = QRegion(0, 0, 50, 30) + QRegion(60, 10, 50, 60) + QRegion(10, 50, 30, 30);
    ASSERT_GT(checker.rectCount(), 8);
    ASSERT_LE(three.rectCount(), 8);
    const std::vector<Pen> pens = {Pen{PS_SOLID, 0, RGB(90, 160, 30)}, Pen{PS_DOT, 0, RGB(200, 30, 90)},
                                   Pen{PS_DASHDOT, 1, RGB(0, 0, 255)}};
    for (int mode = R2_BLACK; mode <= R2_WHITE; ++mode)
        for (const Pen& pen : pens)
            for (int bkMode : {OPAQUE, TRANSPARENT}) {
                auto setUp = [&](DC& dc) {
                    dc.SetROP2(mode);
                    dc.SelectPen(pen);
                    dc.SetBkMode(bkMode);
                    dc.SetBkColor(RGB(0, 220, 220));
                };
                RasterDC whole(background);
                setUp(whole);
                figure(whole);
                const Bitmap all = whole.ToBitmap();
                for (const QRegion* region : {&checker, &three}) {
                    auto image =
                        std::make_shared<QImage>(ToQImage(background).convertToFormat(QImage::Format_RGB32));
                    ASSERT_EQ(image->format(), QImage::Format_RGB32);
                    int told = 0;
                    auto dc = MakeSurfaceDC(image, QPoint(0, 0), *region, [&told] { ++told; });
                    setUp(*dc);
                    figure(*dc);
                    const Bitmap got = dc->ToBitmap();
                    Bitmap want = background;
                    for (const QRect& r : *region)
                        for (int y = r.top(); y <= r.bottom(); ++y)
                            for (int x = r.left(); x <= r.right(); ++x)
                                want.pixels[size_t(y) * 120 + size_t(x)] = Px(all, x, y);
                    const std::string what = "mode " + std::to_string(mode) + " pen " +
                                             std::to_string(pen.style) + " bk " + std::to_string(bkMode) +
                                             (region == &checker ? " through Qt" : " direct");
                    EXPECT_EQ(got.pixels, want.pixels) << what;
                    EXPECT_EQ(told, mode == R2_NOP ? 0 : 5) << what;
                }
            }
}

TEST_F(RasterDCTest, LinesInsideThePictureDrawTheSamePixelsAsClippedOnes)
{
    // A line wholly inside a picture of one clip rectangle is written row by row; a clip
    // of all but the far corner pixel (two rectangles) makes every pixel be tested on its own.
    // Lines from a centre to every pixel of the rims of squares: every slope a line of that
    // length can have, rows, columns and diagonals among them.
    std::vector<Point> ends;
    const Point centre{60, 45};
    for (int r : {1, 2, 3, 5, 8, 40})
        for (int k = -r; k < r; ++k)
            for (Point end : {Point{centre.x + k, centre.y - r}, Point{centre.x + r, centre.y + k},
                              Point{centre.x - k, centre.y + r}, Point{centre.x - r, centre.y - k}})
                ends.push_back(end);
    for (int mode : {R2_COPYPEN, R2_XORPEN, R2_NOTMERGEPEN}) {
        auto draw = [&](std::optional<QRegion> region) {
            RasterDC ground(120, 90);
            Scenery(ground);
            auto image =
                std::make_shared<QImage>(ToQImage(ground.ToBitmap()).convertToFormat(QImage::Format_RGB32));
            auto dc = MakeSurfaceDC(image, QPoint(0, 0), region, nullptr);
            dc->SetROP2(mode);
            dc->SelectPen(Pen{PS_SOLID, 0, RGB(200, 40, 90)});
            for (Point end : ends)
                dc->Line(centre, end);
            return dc->ToBitmap();
        };
        const Bitmap rows = draw(std::nullopt);
        EXPECT_EQ(rows.pixels, draw(QRegion(0, 0, 120, 90) - QRegion(119, 89, 1, 1)).pixels)
            << "mode " << mode;
        RasterDC ground(120, 90);
        Scenery(ground);
        EXPECT_NE(rows.pixels, ground.ToBitmap().pixels) << "mode " << mode;
    }
}

// Lines from far outside the picture (a piece much larger than the view) that cross it or
// pass it by, in every direction, with and without a clip: their pixels in the picture are
// those of their whole walk from end to end, as a plain walk finds them (the walk over the
// pixels outside, which made such a board slow to draw, is not needed to find them).
TEST_F(RasterDCTest, LinesFromFarOutsideDrawTheirWholeWalksPixelsInThePicture)
{
    const auto walked = [](Point a, Point b, Bitmap& into, const Rect& clip) {
        const long long dx = std::llabs(static_cast<long long>(b.x) - a.x),
                        dy = std::llabs(static_cast<long long>(b.y) - a.y);
        const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
        long long err = dx - dy;
        for (int x = a.x, y = a.y; x != b.x || y != b.y;) {
            if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
                into.pixels[size_t(y) * size_t(into.width) + size_t(x)] = kBlack;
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
    };
    std::vector<std::pair<Point, Point>> lines;
    for (const int far : {700, 90000, 1900000})
        for (int k = 0; k < 24; ++k) {
            const double t = 2 * M_PI * k / 24 + 0.01 * k;
            const Point a{60 + int(std::lround(far * std::cos(t))), 45 + int(std::lround(far * std::sin(t)))};
            // Across the picture, from a point inside it, and by its corner.
            lines.push_back({a, {120 - a.x, 90 - a.y}});
            lines.push_back({a, {37 + k, 61 - k}});
            lines.push_back({{119 - a.x, 2 - a.y}, {119 + a.x, 2 + a.y + k}});
        }
    for (const std::optional<Rect>& clip :
         {std::optional<Rect>{}, std::optional<Rect>{Rect{17, 9, 101, 77}}}) {
        RasterDC dc(120, 90);
        dc.FillRect({0, 0, 120, 90}, RGB(255, 255, 255));
        if (clip)
            dc.SelectClipRect(&*clip);
        dc.SelectPen(Pen{PS_SOLID, 0, RGB(0, 0, 0)});
        Bitmap expected = dc.ToBitmap();
        for (const auto& [a, b] : lines) {
            dc.Line(a, b);
            walked(a, b, expected, clip.value_or(Rect{0, 0, 120, 90}));
        }
        const Bitmap drawn = dc.ToBitmap();
        EXPECT_EQ(drawn.pixels, expected.pixels) << (clip ? "clipped" : "whole picture");
        EXPECT_GT(std::count(drawn.pixels.begin(), drawn.pixels.end(), kBlack), 2000);
    }
}

// Dashed lines from far outside the picture, drawn opaque: the pixel path, which walks only
// the pixels in the picture and runs the dash on through the others, draws what the
// painter's path (a clip polygon round the whole picture) draws from the whole walk, the
// dashes in the same phase, line after line.
TEST_F(RasterDCTest, DashedLinesFromFarOutsideKeepTheirDashesInThePicture)
{
    std::vector<Point> run;
    for (int k = 0; k < 40; ++k) {
        const double t = 2 * M_PI * k / 40 + 0.02 * k;
        const int far = k % 2 ? 30000 : 900;
        run.push_back({60 + int(std::lround(far * std::cos(t))), 45 + int(std::lround(far * std::sin(t)))});
        run.push_back({20 + k * 2, 80 - k});
    }
    const std::vector<Point> picture = {{0, 0}, {120, 0}, {120, 90}, {0, 90}};
    for (const int style : {PS_DASH, PS_DOT, PS_DASHDOT}) {
        Bitmap drawn[2];
        for (const bool painter : {false, true}) {
            RasterDC dc(120, 90);
            dc.FillRect({0, 0, 120, 90}, RGB(255, 255, 255));
            if (painter)
                dc.SelectClipPolygon(&picture);
            dc.SetBkMode(OPAQUE);
            dc.SetBkColor(RGB(0, 0, 255));
            dc.SelectPen(Pen{style, 0, RGB(0, 0, 0)});
            dc.Polyline(run);
            drawn[painter] = dc.ToBitmap();
        }
        EXPECT_EQ(drawn[0].pixels, drawn[1].pixels) << "style " << style;
        EXPECT_GT(std::count(drawn[0].pixels.begin(), drawn[0].pixels.end(), kBlack), 500)
            << "style " << style;
    }
}

TEST_F(RasterDCTest, OnePixelLinesKeepToTheClipAndThePicture)
{
    // Lines ending just beyond the clip and beyond the picture's edges, in logical
    // coordinates shifted by the mapping.
    auto figure = [](DC& dc) {
        dc.SetWindowOrg({-4, 3});
        dc.MoveTo({30, 20});
        dc.PolylineTo(std::vector<Point>{{63, 20}, {63, 50}, {118, 50}, {118, -6}, {-6, 76}});
        dc.Line({-10, 60}, {40, 60});
        dc.PolyBezier({{20, 30}, {60, 0}, {90, 80}, {119, 40}});
    };
    const Rect clip{10, 10, 60, 45};  // device 14..64, 7..42
    for (int mode : {R2_COPYPEN, R2_XORPEN}) {
        RasterDC open(120, 80), clipped(120, 80);
        Scenery(open);
        Scenery(clipped);
        const Bitmap before = open.ToBitmap();
        for (RasterDC* dc : {&open, &clipped}) {
            dc->SetROP2(mode);
            dc->SelectPen(Pen{PS_SOLID, 0, RGB(200, 40, 90)});
        }
        clipped.SelectClipRect(&clip);
        figure(open);
        figure(clipped);
        const Bitmap all = open.ToBitmap(), some = clipped.ToBitmap();
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x) {
                const bool inside = x >= 14 && x < 64 && y >= 7 && y < 42;
                ASSERT_EQ(Px(some, x, y), inside ? Px(all, x, y) : Px(before, x, y))
                    << x << "," << y << " mode " << mode;
            }
        // Ink at both ends of the picture's rows, and nothing wrapped onto the next row.
        EXPECT_NE(Px(all, 119, 47), Px(before, 119, 47));
        EXPECT_EQ(Px(all, 0, 48), Px(before, 0, 48));
        EXPECT_EQ(Px(all, 1, 48), Px(before, 1, 48));
    }
}

TEST_F(RasterDCTest, OnePixelCurvesFollowTheLineRule)
{
    // A curve is drawn as chords by the rule of lines: it starts on its first point and
    // leaves out its last, so that curves and lines joined end to end draw each pixel
    // once. NOTXOR with black on white shows a pixel drawn twice as white.
    const std::vector<Point> curve = {{10, 70}, {20, -30}, {110, 10}, {100, 70}};
    const std::vector<Point> back = {{100, 70}, {90, 95}, {30, 95}, {12, 75}};
    auto draw = [&](int mode) {
        RasterDC dc(120, 90);
        dc.SetROP2(mode);
        dc.PolyBezier(curve);
        dc.PolyBezier(back);
        dc.MoveTo(back.back());
        dc.LineTo(curve.front());
        return dc.ToBitmap();
    };
    const Bitmap copied = draw(R2_COPYPEN);
    EXPECT_EQ(draw(R2_NOTXORPEN).pixels, copied.pixels);
    EXPECT_EQ(Px(copied, 10, 70), kBlack);
    EXPECT_EQ(Px(copied, 100, 70), kBlack);

    // Alone, the last point stays empty; the ink keeps within a pixel of the curve and
    // leaves no gap along it.
    RasterDC alone(120, 80);
    alone.PolyBezier(curve);
    const Bitmap b = alone.ToBitmap();
    EXPECT_EQ(Px(b, 10, 70), kBlack);
    EXPECT_EQ(Px(b, 100, 70), kWhite);
    std::vector<std::pair<double, double>> samples;
    for (int i = 0; i <= 2000; ++i) {
        const double t = i / 2000.0, u = 1 - t;
        const double w[] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
        double x = 0, y = 0;
        for (int k = 0; k < 4; ++k)
            x += w[k] * curve[size_t(k)].x, y += w[k] * curve[size_t(k)].y;
        samples.emplace_back(x, y);
    }
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
            if (Px(b, x, y) == kWhite)
                continue;
            double nearest = 1e9;
            for (auto [sx, sy] : samples)
                nearest = std::min(nearest, std::hypot(sx - x, sy - y));
            EXPECT_LE(nearest, 1.0) << "ink at " << x << "," << y;
        }
    for (size_t i = 0; i + 20 < samples.size(); i += 10) {
        const int sx = int(std::lround(samples[i].first)), sy = int(std::lround(samples[i].second));
        bool ink = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                ink = ink || (sx + dx >= 0 && sy + dy >= 0 && Px(b, sx + dx, sy + dy) == kBlack);
        EXPECT_TRUE(ink) << "gap near " << sx << "," << sy;
    }

    // A straight curve draws the pixels of the line between its ends.
    RasterDC straight(120, 80), line(120, 80);
    straight.PolyBezier({{5, 20}, {40, 31}, {80, 44}, {115, 55}});
    line.Line({5, 20}, {115, 55});
    EXPECT_EQ(straight.ToBitmap().pixels, line.ToBitmap().pixels);
}

TEST_F(RasterDCTest, FilledPolygonCoversItsInsideOnly)
{
    RasterDC dc(100, 100);
    dc.SelectPen(Pen{PS_SOLID, 0, RGB(0, 0, 255)});
    dc.SelectBrush(Brush{BS_SOLID, RGB(0, 200, 0)});
    dc.Polygon({{10, 90}, {50, 10}, {90, 90}});
    const Bitmap b = dc.ToBitmap();
    EXPECT_EQ(Px(b, 50, 60), 0xFF00C800u);  // inside
    EXPECT_EQ(Px(b, 12, 20), kWhite);       // outside, left of the apex
    EXPECT_EQ(Px(b, 50, 95), kWhite);       // below the base
    EXPECT_EQ(Px(b, 50, 10), 0xFF0000FFu);  // the apex lies on the outline

    // A self-crossing outline fills alternately: the middle of a pentagram stays empty.
    RasterDC star(100, 100);
    star.SelectPen(Pen{PS_NULL});
    star.SelectBrush(Brush{BS_SOLID, RGB(0, 0, 0)});
    star.Polygon({{50, 5}, {79, 95}, {2, 38}, {98, 38}, {21, 95}});
    EXPECT_EQ(Px(star.ToBitmap(), 50, 55), kWhite);
    EXPECT_EQ(Px(star.ToBitmap(), 50, 20), kBlack);

    // Hatching shows the hatch colour and, opaque, the background colour between.
    RasterDC h(40, 40, RGB(0, 0, 0));
    h.SelectPen(Pen{PS_NULL});
    h.SelectBrush(Brush{BS_HATCHED, RGB(255, 0, 0), HS_CROSS});
    h.SetBkColor(RGB(0, 0, 255));
    h.Rectangle({0, 0, 40, 40});
    const Bitmap hb = h.ToBitmap();
    const std::set<uint32_t> colours(hb.pixels.begin(), hb.pixels.end());
    EXPECT_TRUE(colours.count(0xFFFF0000u));
    EXPECT_TRUE(colours.count(0xFF0000FFu));
}

TEST_F(RasterDCTest, SolidFillsWithoutAPenAreQtsFills)
{
    // A solid fill without a pen goes straight into the picture; a clip region of many
    // rectangles sends it through Qt's painter. Both fill the same pixels: random polygons,
    // self-crossing, with level and upright edges, reaching past the picture, under each ROP.
    RasterDC ground(120, 80);
    Scenery(ground);
    const Bitmap background = ground.ToBitmap();
    QRegion checker;
    for (int y = 0; y < 80; y += 10)
        for (int x = (y / 10) % 2 * 10; x < 120; x += 20)
            checker += QRect(x, y, 10, 10);
    const QRegion whole(0, 0, 120, 80);
    std::srand(7);
    auto coordinate = [](int span) { return std::rand() % (span + 60) - 30; };
    std::vector<std::vector<Point>> shapes = {
        {{10, 10}, {60, 10}, {60, 50}, {10, 50}},            // upright and level edges only
        {{5, 70}, {60, 3}, {115, 70}},                       // a triangle
        {{50, 5}, {79, 75}, {2, 30}, {98, 30}, {21, 75}},    // a pentagram: the middle stays empty
        {{-30, -10}, {150, 20}, {40, 120}},                  // past every side of the picture
        {{20, 20}, {21, 20}, {21, 21}, {20, 21}},            // one pixel
        {{30, 40}, {90, 41}, {30, 42}, {90, 43}, {30, 44}},  // thin slivers
        {{-9000000, 10}, {60, 20}, {60, 70}},                // too far out for the direct fill
    };
    for (int n = 0; n < 200; ++n) {
        std::vector<Point> pts;
        const int count = 3 + std::rand() % 12;
        for (int i = 0; i < count; ++i)
            pts.push_back({coordinate(120), coordinate(80)});
        shapes.push_back(pts);
    }
    for (int mode : {R2_COPYPEN, R2_XORPEN, R2_NOT, R2_MASKPEN})
        for (size_t k = 0; k < shapes.size(); ++k) {
            Bitmap want, got;
            for (const QRegion* region : {static_cast<const QRegion*>(&checker), &whole}) {
                auto image =
                    std::make_shared<QImage>(ToQImage(background).convertToFormat(QImage::Format_RGB32));
                auto dc = MakeSurfaceDC(image, QPoint(0, 0), *region, nullptr);
                dc->SetROP2(mode);
                dc->SelectPen(Pen{PS_NULL});
                dc->SelectBrush(Brush{BS_SOLID, RGB(200, 40, 90)});
                dc->SetWindowOrg({3, -2});
                dc->Polygon(shapes[k]);
                (region == &checker ? want : got) = dc->ToBitmap();
            }
            for (const QRect& r : checker)
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x)
                        ASSERT_EQ(Px(got, x, y), Px(want, x, y))
                            << "shape " << k << " mode " << mode << " at " << x << "," << y;
        }
}

TEST_F(RasterDCTest, ClipAndMappingApplyInLogicalCoordinates)
{
    RasterDC dc(60, 60);
    dc.SetWindowOrg({10, 10});
    dc.SetViewportOrg({5, 0});
    Rect clip{20, 20, 30, 30};  // device 15..25, 10..20
    dc.SelectClipRect(&clip);
    dc.FillRect({0, 0, 100, 100}, RGB(0, 0, 0));
    const Bitmap b = dc.ToBitmap();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool inside = x >= 15 && x < 25 && y >= 10 && y < 20;
            ASSERT_EQ(Px(b, x, y), inside ? kBlack : kWhite) << x << "," << y;
        }
    // Disjoint clips leave nothing to draw on.
    dc.IntersectClipRect({40, 40, 50, 50});
    dc.FillRect({0, 0, 100, 100}, RGB(255, 0, 0));
    EXPECT_EQ(dc.ToBitmap().pixels, b.pixels);
    dc.SelectClipRect(nullptr);
    dc.SetPixel({10, 10}, RGB(255, 0, 0));
    EXPECT_EQ(Px(dc.ToBitmap(), 5, 0), 0xFFFF0000u);
}

// A polygon clip region is filled by the winding rule and meets the clip rectangle: a
// star drawn in one stroke keeps its middle, and every kind of drawing stays inside.
TEST_F(RasterDCTest, APolygonClipTakesTheWindingRuleAndMeetsTheClipRectangle)
{
    RasterDC dc(100, 100);
    // A square walked twice round: by the winding rule its inside is clipped in; an
    // even-odd rule would leave it out.
    const std::vector<Point> twice = {{20, 20}, {80, 20}, {80, 80}, {20, 80},
                                      {20, 20}, {80, 20}, {80, 80}, {20, 80}};
    const Rect rect{0, 0, 60, 100};
    dc.SelectClipRect(&rect);
    dc.SelectClipPolygon(&twice);
    dc.SaveDC();
    dc.FillRect({0, 0, 100, 100}, RGB(0, 0, 0));
    dc.SelectPen(Pen{PS_SOLID, 1, RGB(255, 0, 0)});
    dc.Line({0, 10}, {100, 10});  // outside the polygon: nothing
    dc.Line({0, 50}, {100, 50});  // one-pixel lines are clipped like the rest
    const Bitmap b = dc.ToBitmap();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool inside = x >= 20 && x < 60 && y >= 20 && y < 80;
            const uint32_t want = !inside ? kWhite : y == 50 ? 0xFFFF0000u : kBlack;
            ASSERT_EQ(Px(b, x, y), want) << x << "," << y;
        }
    // The region is part of the saved state; removed, the clip rectangle alone is left.
    dc.SelectClipPolygon(nullptr);
    dc.RestoreDC(-1);
    ASSERT_NE(dc.GetClipPolygon(), nullptr);
    EXPECT_EQ(*dc.GetClipPolygon(), twice);
    dc.SelectClipPolygon(nullptr);
    dc.FillRect({0, 0, 100, 100}, RGB(0, 0, 255));
    EXPECT_EQ(Px(dc.ToBitmap(), 5, 5), 0xFF0000FFu);
    EXPECT_EQ(Px(dc.ToBitmap(), 70, 50), kWhite);
}

TEST_F(RasterDCTest, ArcRunsCounterClockwiseFromStartToEnd)
{
    auto inkIn = [](const Bitmap& b, int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (Px(b, x, y) != kWhite)
                    return true;
        return false;
    };
    // From the right (3 o'clock) counter-clockwise to the top: the upper right quarter.
    RasterDC dc(101, 101);
    dc.Arc({0, 0, 101, 101}, {100, 50}, {50, 0});
    Bitmap b = dc.ToBitmap();
    EXPECT_TRUE(inkIn(b, 52, 0, 101, 48));
    EXPECT_FALSE(inkIn(b, 0, 0, 48, 48));
    EXPECT_FALSE(inkIn(b, 0, 53, 101, 101));
    // Swapped ends take the other three quarters.
    RasterDC dc2(101, 101);
    dc2.Arc({0, 0, 101, 101}, {50, 0}, {100, 50});
    b = dc2.ToBitmap();
    EXPECT_FALSE(inkIn(b, 60, 5, 101, 40));
    EXPECT_TRUE(inkIn(b, 0, 0, 48, 48));
    EXPECT_TRUE(inkIn(b, 0, 53, 101, 101));
}

TEST_F(RasterDCTest, TextIsMeasuredAndAligned)
{
    RasterDC dc(200, 100);
    Font f;
    f.height = 20;
    dc.SelectFont(f);
    const Size ext = dc.GetTextExtent("Velmora");
    EXPECT_GT(ext.cx, 20);
    EXPECT_GT(ext.cy, 10);
    EXPECT_EQ(dc.GetTextExtent("").cx, 0);
    const TextMetrics tm = dc.GetTextMetrics();
    EXPECT_EQ(tm.height, tm.ascent + tm.descent);
    EXPECT_NEAR(tm.height, 20, 2);  // a positive height is the cell height
    EXPECT_GT(tm.aveCharWidth, 0);
    f.height = 40;
    dc.SelectFont(f);
    EXPECT_GT(dc.GetTextExtent("Velmora").cx, ext.cx);
    // Bytes that are not UTF-8 are Windows-1252 and still measure.
    EXPECT_GT(dc.GetTextExtent("\xE9\x80").cx, 0);

    // Right-aligned at the baseline: the ink lies left of x and above y.
    dc.SelectFont(Font{});
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
    dc.TextOut({150, 60}, "WWW");
    const Bitmap b = dc.ToBitmap();
    int minX = 1000, maxX = -1, maxY = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (Px(b, x, y) != kWhite)
                minX = std::min(minX, x), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
    ASSERT_GE(maxX, 0) << "no text drawn";
    EXPECT_LE(maxX, 150);
    EXPECT_GT(minX, 100);
    EXPECT_LE(maxY, 61);

    // Escapement 90 degrees: the text runs upwards from its reference point.
    RasterDC up(100, 200);
    Font rotated;
    rotated.height = 20;
    rotated.escapement = 900;
    up.SelectFont(rotated);
    up.SetBkMode(TRANSPARENT);
    up.TextOut({50, 150}, "Velmora");
    const Bitmap ub = up.ToBitmap();
    int top = 1000, bottom = -1, left = 1000, right = -1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 100; ++x)
            if (Px(ub, x, y) != kWhite)
                top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x),
                right = std::max(right, x);
    ASSERT_GE(bottom, 0);
    EXPECT_LE(bottom, 151);
    EXPECT_GT(bottom - top, 2 * (right - left));
    EXPECT_GE(left, 50 - 1)
        << "the top of the cell runs through the reference point, the glyphs lie right of it";
}

TEST_F(RasterDCTest, BitmapsStretchIntoTheRectangle)
{
    Bitmap src;
    src.width = 2;
    src.height = 2;
    src.pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000};
    RasterDC dc(40, 40);
    dc.DrawBitmap(src, {10, 10, 30, 30});
    const Bitmap b = dc.ToBitmap();
    EXPECT_EQ(Px(b, 13, 13), 0xFFFF0000u);
    EXPECT_EQ(Px(b, 26, 13), 0xFF00FF00u);
    EXPECT_EQ(Px(b, 13, 26), 0xFF0000FFu);
    EXPECT_EQ(Px(b, 26, 26), 0xFF000000u);
    EXPECT_EQ(Px(b, 5, 5), kWhite);
    // A damaged picture (too few pixels) draws nothing.
    Bitmap bad = src;
    bad.pixels.resize(3);
    dc.DrawBitmap(bad, {0, 0, 40, 40});
    EXPECT_EQ(dc.ToBitmap().pixels, b.pixels);
}

TEST_F(RasterDCTest, PngRoundTripsThroughTheImageLoader)
{
    RasterDC dc(30, 20);
    dc.FillRect({0, 0, 15, 20}, RGB(10, 20, 30));
    const std::string path = Path("a.png");
    ASSERT_TRUE(dc.SavePng(path));
    std::optional<Bitmap> back = LoadImageFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 30);
    EXPECT_EQ(back->height, 20);
    EXPECT_EQ(back->pixels, dc.ToBitmap().pixels);
    EXPECT_FALSE(dc.SavePng(Path("missing/a.png")));
    EXPECT_FALSE(RasterDC(0, 10).SavePng(Path("b.png")));
}

// A picture laid many times on a PDF page (a fabric in tiles) is kept in the file once.
TEST_F(RasterDCTest, APictureTiledOnAPdfPageIsStoredOnce)
{
    Bitmap picture;
    picture.width = picture.height = 64;
    for (int i = 0; i < 64 * 64; ++i)
        picture.pixels.push_back(0xFF000000u | uint32_t(i * 2654435761u >> 8));  // no pattern to compress
    const auto tiles = [&](int count) {
        return [&picture, count](DC& dc) {
            for (int i = 0; i < count; ++i)
                dc.DrawBitmap(picture, {i % 10 * 30, i / 10 * 30, i % 10 * 30 + 30, i / 10 * 30 + 30});
        };
    };
    ASSERT_TRUE(RenderToPdf(Path("one.pdf"), {300, 300}, tiles(1)));
    ASSERT_TRUE(RenderToPdf(Path("many.pdf"), {300, 300}, tiles(100)));
    const size_t one = fs::file_size(Path("one.pdf")), many = fs::file_size(Path("many.pdf"));
    EXPECT_LT(many, one * 2) << one << " bytes for one tile, " << many << " for a hundred";
}

TEST_F(RasterDCTest, PdfAndSvgAreWrittenWhole)
{
    auto draw = [](DC& dc) {
        dc.Rectangle({10, 10, 200, 100});
        dc.TextOut({20, 20}, "Velmora");
        dc.SetROP2(R2_XORPEN);  // no destination on paper: still drawn
        dc.Ellipse({50, 50, 150, 90});
    };
    const std::string pdf = Path("out.pdf"), svg = Path("out.svg");
    {
        std::ofstream(pdf) << "old";
        PdfDC dc(pdf, 300, 200, 96, "Test");
        ASSERT_TRUE(dc.IsOk());
        draw(dc);
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 300);
        EXPECT_EQ(ReadFile(pdf), "old") << "the old file stays until the new one is complete";
        EXPECT_TRUE(dc.NewPage());
        draw(dc);
        EXPECT_TRUE(dc.Finish());
    }
    EXPECT_EQ(ReadFile(pdf).substr(0, 4), "%PDF");
    ASSERT_TRUE(RenderToSvg(svg, {300, 200}, draw));
    const std::string text = ReadFile(svg);
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find("Velmora"), std::string::npos);
    ASSERT_TRUE(RenderToPdf(Path("one.pdf"), {100, 100}, draw));
    EXPECT_EQ(ReadFile(Path("one.pdf")).substr(0, 4), "%PDF");

    EXPECT_FALSE(RenderToPdf(Path("missing/x.pdf"), {100, 100}, draw));
    EXPECT_FALSE(RenderToSvg(Path("missing/x.svg"), {100, 100}, draw));
    EXPECT_FALSE(RenderToPdf(Path("empty.pdf"), {0, 100}, draw));
    EXPECT_FALSE(fs::exists(Path("empty.pdf")));
    for (const auto& e : fs::directory_iterator(m_dir))
        EXPECT_EQ(e.path().string().find(".pdf."), std::string::npos) << "temporary file left: " << e.path();
}

// On a full disk an SVG or PNG whose last bytes the disk refuses fails, telling why
// (errno), and the file there keeps its old contents: no cut-off picture, no temporary file.
TEST_F(RasterDCTest, SvgAndPngOnAFullDiskFailAndKeepTheOldFile)
{
    auto draw = [](DC& dc) {
        dc.Rectangle({10, 10, 200, 100});
        dc.TextOut({20, 20}, "Velmora");
    };
    fs::create_directory(Path("pics"));
    const std::string svg = Path("pics/out.svg"), png = Path("pics/out.png");
    ASSERT_TRUE(RenderToSvg(svg, {300, 200}, draw));
    ASSERT_TRUE(RenderToPng(png, {300, 200}, draw));
    for (const std::string& path : {svg, png}) {
        SCOPED_TRACE(path);
        const auto whole = fs::file_size(path);
        std::ofstream(path, std::ios::trunc) << "old";
        bool written = true;
        int error = 0;
        {
            platform::testing::FileSizeLimit full(whole - 10);
            written = path == svg ? RenderToSvg(path, {300, 200}, draw) : RenderToPng(path, {300, 200}, draw);
            error = errno;
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(error, EFBIG);
        EXPECT_EQ(ReadFile(path), "old");
    }
    EXPECT_EQ(platform::testing::FolderEntries(Path("pics")),
              (std::vector<std::string>{"out.png", "out.svg"}));
}

TEST_F(RasterDCTest, QtCodecAddsFormatsButNotRepairsDamagedBuiltInOnes)
{
    InstallImageCodec();
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(QColor(0, 0, 255));
    img.setPixel(0, 0, qRgb(255, 0, 0));
    QByteArray tiff;
    QBuffer tiffBuf(&tiff);
    tiffBuf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(img.save(&tiffBuf, "TIFF"));
    std::optional<Bitmap> b =
        LoadImageMemory(std::span(reinterpret_cast<const uint8_t*>(tiff.constData()), size_t(tiff.size())));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->width, 3);
    EXPECT_EQ(b->height, 2);
    EXPECT_EQ(b->pixels[0] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(b->pixels[1] & 0xFFFFFF, 0x0000FFu);
    // Cut short, a picture is refused or partial, never read past its end.
    for (size_t n : {size_t(8), size_t(tiff.size()) / 2, size_t(tiff.size()) - 1})
        (void)LoadImageMemory(std::span(reinterpret_cast<const uint8_t*>(tiff.constData()), n));

    // A 1 x 1 GIF (Qt reads GIF but does not write it): one red pixel.
    const uint8_t gif[] = {'G', 'I',  'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0,    0, 0,   0,
                           0,   0x2C, 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 0x01, 0, 0x3B};
    b = LoadImageMemory(gif);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->width, 1);
    EXPECT_EQ(b->pixels[0] & 0xFFFFFF, 0xFF0000u);

    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(img.save(&buf, "PNG"));
    EXPECT_FALSE(LoadImageMemory(
        std::span(reinterpret_cast<const uint8_t*>(png.constData()), size_t(png.size()) - 12)));
    const uint8_t junk[] = {'N', 'O', 'T', 'A', 'P', 'I', 'C'};
    EXPECT_FALSE(LoadImageMemory(junk));
}

TEST_F(RasterDCTest, TextsAreWindows1252AndPathsAreFileSystemBytes)
{
    EXPECT_EQ(ToQ("Gr\xF6\xDF"
                  "e \x80"),
              QString::fromUtf8("Gr\xC3\xB6\xC3\x9F"
                                "e \xE2\x82\xAC"));
    EXPECT_EQ(FromQ(QString::fromUtf8("\xC3\xA9")), "\xE9");
    EXPECT_EQ(ToQ(std::string("a\0b", 3)).size(), 3);
    EXPECT_EQ(PathToQ("/tmp/Gr\xC3\xB6\xC3\x9F"
                      "e"),
              QString::fromUtf8("/tmp/Gr\xC3\xB6\xC3\x9F"
                                "e"));
    EXPECT_EQ(PathFromQ(PathToQ("/tmp/\xC3\xA9.dsn")), "/tmp/\xC3\xA9.dsn");
}

}  // namespace
