// The output devices and the world drawing context as the drawables use them: the
// mapping of world centimetres to pixels, the role pens and brushes of screen and paper,
// the markers, the swap of devices, and the drawing reaching a recording, a picture, a
// printed PDF page and an OpenGL picture.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <string>

#include "datrix/PointType.h"
#include "datrix/Units.h"
#include "platform/glcontext/glcontext.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "platform/printer.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/RasterDC.h"
#include "platform/testing/Oracle.h"
#include "platform/testing/PdfPages.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui.h"
#include "renderix/devices/PlotterDraw.h"
#include "renderix/devices/ScreenDraw.h"
#include "renderix/devices/WorldDC.h"
#include "renderix/document/RenderixApp.h"
#include "resources/renderix_res/renderix_res.h"

namespace {

using platform::RecordingDC;
using platform::RGB;
using platform::testing::TestEnv;

// Every test gets a fresh fixture, so the setup below runs again before each one. That matters
// because two of the tests switch the platform to Qt off-screen; the next test starts from the
// headless platform again.
class DevicesTest : public ::testing::Test {
protected:
    // The platform is installed first, then the resources, then the application is initialised. A
    // failed ASSERT here is fatal to the setup, and the test body is then not run.
    void SetUp() override
    {
        platform::headless::Install();
        LoadRenderixRes();
        ASSERT_TRUE(RenderixApp().InitInstance());
    }
    // Constructed with the fixture, before SetUp. The PNG and PDF tests take their output paths
    // from it.
    TestEnv env{"velmora-renderix-devices"};
};

TEST_F(DevicesTest, TheWorldIsCentredInTheViewWithOneScale)
{
    // One world rectangle and view, with the single scale and the visible world they must lead to.
    // The port is what the view really shows, so it may be larger than the world asked for.
    struct Case {
        CDblRect world;
        platform::Rect view;
        double scale, portLeft, portBottom, portRight, portTop;
    };
    // The smaller of the two axis scales wins, so the whole world fits. First case: 400/200 = 2
    // across and 400/100 = 4 up, so 2 is taken; the view is then 400/2 = 200 high in world units,
    // and the 100 to spare is split into 50 below and 50 above. In the last case the tenth is
    // added to the right and the top only, so the port runs from 5 to 5.1.
    const Case cases[] = {
        // Wider than high: the port grows up and down.
        {CDblRect(0, 0, 200, 100), {0, 0, 400, 400}, 2.0, 0, -50, 200, 150},
        // Higher than wide: it grows left and right.
        {CDblRect(10, 0, 20, 40), {0, 0, 200, 400}, 10.0, 5, 0, 25, 40},
        // A world of no width is widened to a tenth before the scales.
        {CDblRect(5, 5, 5, 5), {0, 0, 100, 100}, 1000.0, 5, 5, 5.1, 5.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        CScreenDraw screen;
        screen.SetViewPort(c.view);
        screen.SetWorldPort(c.world);
        // The tolerance grows with the scale, which runs from 2 to 1000 over the cases.
        EXPECT_NEAR(screen.GetRx(), c.scale, 1e-9 * c.scale);
        EXPECT_NEAR(screen.GetRy(), c.scale, 1e-9 * c.scale);
        const CDblRect port = screen.GetActualWorldPort();
        EXPECT_NEAR(port.xmin, c.portLeft, 1e-9);
        EXPECT_NEAR(port.ymin, c.portBottom, 1e-9);
        EXPECT_NEAR(port.xmax, c.portRight, 1e-9);
        EXPECT_NEAR(port.ymax, c.portTop, 1e-9);
        // The port's corners are the view's; pixels back give the world.
        EXPECT_EQ(screen.IConvX(c.portLeft), c.view.left);
        // World y grows upwards and pixel y downwards, so the port's bottom lands on the view's
        // bottom, the larger pixel value.
        EXPECT_EQ(screen.IConvY(c.portBottom), c.view.bottom);
        EXPECT_NEAR(screen.DConvX(c.view.right), c.portRight, 1e-9);
        EXPECT_NEAR(screen.DConvY(c.view.top), c.portTop, 1e-9);
        // Sizes fixed in pixels: a 5 by 5 diagonal step, 12 pixels across.
        EXPECT_NEAR(screen.GetSnapDist(), std::hypot(5.0, 5.0) / c.scale, 1e-9);
        EXPECT_NEAR(screen.GetArrowSize(), 12.0 / c.scale, 1e-9);
    }
    // Conversion truncates toward zero, also for points beyond any int.
    CScreenDraw screen;
    screen.SetViewPort(platform::Rect{0, 0, 400, 400});
    screen.SetWorldPort(CDblRect(0, 0, 200, 100));
    // At scale 2, 0.99 gives 1.98 and so 1, while -0.4 gives -0.8 and so 0, where rounding down
    // would give -1. For y the port's top is 150, so world 0 is at (150 - 0) * 2 = 300.
    EXPECT_EQ(screen.IConvX(0.99), 1);
    EXPECT_EQ(screen.IConvX(-0.4), 0);
    EXPECT_EQ(screen.IConvY(0.0), 300);
    CDblRect r(0, 0, 10, 10);
    // The flip swaps the vertical edges: world top 10 becomes pixel top (150 - 10) * 2 = 280, and
    // world bottom 0 becomes 300, so the result still has top above bottom.
    EXPECT_EQ(screen.IConvRect(r), (platform::Rect{0, 280, 20, 300}));
    // A double beyond int's range has no defined cast in C++, so the conversion has to clamp
    // before it casts. The result is the largest int.
    EXPECT_EQ(screen.IConvX(1e300), INT_MAX);
}

TEST_F(DevicesTest, ScreenAndPaperDrawWithTheirOwnRolePensAndBrushes)
{
    // The printer device is held through a CScreenDraw pointer, so it derives from the screen
    // device. The colours expected below must therefore come from the object's real type, not from
    // the type of the pointer.
    struct Case {
        std::unique_ptr<CScreenDraw> device;
        DeviceType type;
        platform::Color patternPen, dimensionPen, selectedPen, patternBrush;
    };
    Case cases[2] = {
        {std::make_unique<CScreenDraw>(), kScreenDevice, RGB(255, 255, 255), RGB(0, 255, 230), RGB(255, 0, 0),
         RGB(10, 60, 150)},
        {std::make_unique<CPrinterDraw>(), kPrinterDevice, RGB(0, 0, 0), RGB(100, 100, 100),
         RGB(100, 100, 100), RGB(200, 200, 200)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.type);
        RecordingDC dc;
        // A copy of the pen taken before any role is selected, to compare with at the end.
        const platform::Pen before = dc.GetPen();
        CScreenDraw& d = *c.device;
        EXPECT_EQ(d.GetType(), c.type);
        d.SetDC(&dc);
        d.SetViewPort(platform::Rect{0, 0, 100, 100});
        d.SetWorldPort(CDblRect(0, 0, 100, 100));
        // Each role is followed by one line, so the order of this list is the order of the first
        // three records checked below. MoveTo leaves no record of its own.
        for (auto select : {&CScreenDraw::SelectPatternPen, &CScreenDraw::SelectDimensionPen,
                            &CScreenDraw::SelectDimensionSelPen}) {
            (d.*select)();
            d.MoveTo(platform::Point{0, 0});
            d.LineTo(platform::Point{10, 0});
        }
        d.SelectPatternBrush();
        CDblRect box(10, 10, 20, 20);
        d.Rectangle(box);
        d.EndSelectObject();
        ASSERT_EQ(dc.Records().size(), 4u);
        EXPECT_EQ(dc.Records()[0].pen.color, c.patternPen);
        EXPECT_EQ(dc.Records()[1].pen.color, c.dimensionPen);
        EXPECT_EQ(dc.Records()[2].pen.color, c.selectedPen);
        EXPECT_EQ(dc.Records()[3].brush.color, c.patternBrush);
        // One pixel to the centimetre with y flipped: world y 10 to 20 becomes 100 - 20 = 80 to
        // 100 - 10 = 90.
        EXPECT_EQ(dc.Records()[3].rect, (platform::Rect{10, 80, 20, 90}));
        // Each role selection gave back the one before it: the caller's pen is back.
        EXPECT_EQ(dc.GetPen(), before);
        EXPECT_EQ(d.ReleaseDC(), nullptr);
    }
}

TEST_F(DevicesTest, MarkersSitWhereThePointIsInPixels)
{
    RecordingDC dc;
    CScreenDraw d;
    d.SetDC(&dc);
    d.SetViewPort(platform::Rect{0, 0, 200, 200});
    d.SetWorldPort(CDblRect(0, 0, 100, 100));
    CPointType p(10, 10, 0);  // pixels (20, 180)
    d.DrawPoint(p);
    d.DrawPointSelection(p);
    d.DrawPin(p);
    d.DrawOverDef(p);
    const auto& r = dc.Records();
    // One record for the point, four for the selection's sides, one for the pin and one for the
    // last marker. The indexes below rely on this order.
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(r[0].op, RecordingDC::Op::FillRect);
    // Three pixels each way with (20, 180) in the middle, whatever the scale: the right and bottom
    // edges lie one past the last pixel.
    EXPECT_EQ(r[0].rect, (platform::Rect{19, 179, 22, 182}));
    EXPECT_EQ(r[0].color, RGB(200, 255, 0));
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(r[i].pen.color, RGB(0, 255, 230));
    // The selection is a square reaching 6 pixels to each side of the point: x from 14 to 26 and y
    // from 174 to 186. This is its bottom side, and record 4 is its left side.
    EXPECT_EQ(r[1].pts, (std::vector<platform::Point>{{14, 186}, {26, 186}}));
    EXPECT_EQ(r[4].pts, (std::vector<platform::Point>{{14, 174}, {14, 186}}));
    EXPECT_EQ(r[5].op, RecordingDC::Op::DrawBitmap);
    // Both bitmaps are placed by fixed pixel offsets from (20, 180): the pin 1 left and 28 up, the
    // other marker 15 left and 15 up.
    EXPECT_EQ(r[5].rect.left, 19);
    EXPECT_EQ(r[5].rect.top, 152);
    EXPECT_EQ(r[6].rect.left, 5);
    EXPECT_EQ(r[6].rect.top, 165);

    // On a picture the figures show in their colour and leave the rest as it was.
    platform::qt::RasterDC picture(200, 200, RGB(255, 255, 255));
    CScreenDraw screen;
    screen.SetDC(&picture);
    screen.SetViewPort(platform::Rect{0, 0, 200, 200});
    screen.SetWorldPort(CDblRect(0, 0, 100, 100));
    screen.DrawPin(p);
    const platform::Bitmap shot = picture.ToBitmap();
    // The mask drops the top byte, so only the three colour bytes are compared.
    auto at = [&](int x, int y) { return shot.pixels[size_t(y) * shot.width + x] & 0xFFFFFFu; };
    EXPECT_EQ(at(19 + 3, 152 + 20), 0xE03020u);  // the needle
    EXPECT_EQ(at(19, 152 + 20), 0xFFFFFFu);      // beside it, the paper
}

TEST_F(DevicesTest, TheWorldContextForwardsToWhicheverDeviceItHolds)
{
    CQRWorldDC world;
    // The low half 837F has six bits clear, bit 7 and bits 10 to 14. The flags in the second loop
    // must lie among these, and those in the first loop among the set ones.
    EXPECT_EQ(world.GetDrawBits(), 0xFFFF837Fu);
    for (unsigned long bit :
         {kDrawPieces, kDrawDimensions, kDrawDimensionLabels, kDrawLines, kDrawGradePoints})
        EXPECT_NE(world.GetDrawBits() & bit, 0u) << bit;
    for (unsigned long bit :
         {kDrawPlain, kDrawPlainPoints, kDrawStitches, kDrawPointNumbers, kDrawSeamLines, kDrawTextured})
        EXPECT_EQ(world.GetDrawBits() & bit, 0u) << bit;
    EXPECT_EQ(world.GetBezierMode(), kBezierAsLines);
    ASSERT_NE(world.GetScreen(), nullptr);

    RecordingDC dc;
    world.GetScreen()->SetDC(&dc);
    world.SetViewPort(platform::Rect{0, 0, 100, 100});
    world.SetWorldPort(CDblRect(0, 0, 50, 50));
    CPointType a(0, 0, 0), b(25, 25, 0);
    world.SelectPatternPen();
    world.MoveTo(&a);
    // A null point is passed over by both calls. The pen position stays at a, so the later LineTo
    // draws from a to b and there is one record instead of two.
    world.MoveTo(static_cast<const CPointType*>(nullptr));
    world.LineTo(static_cast<const CPointType*>(nullptr));
    world.LineTo(&b);
    ASSERT_EQ(dc.Records().size(), 1u);
    EXPECT_EQ(dc.Records()[0].pts, (std::vector<platform::Point>{{0, 100}, {50, 50}}));

    // A job's device in place of the screen: no screen, and the screen comes back whole.
    for (CGeneralDraw* job :
         {static_cast<CGeneralDraw*>(new CPrinterDraw), static_cast<CGeneralDraw*>(new CPlotterDraw)}) {
        const DeviceType type = job->GetType();
        // SetDC hands back the device it replaces, and the caller has to keep that pointer to put
        // it back. GetScreen is null even for the printer device, although that class derives from
        // CScreenDraw, so a plain cast to the screen type would not be enough.
        CGeneralDraw* screen = world.SetDC(job);
        EXPECT_EQ(world.GetScreen(), nullptr);
        EXPECT_EQ(world.GetType(), type);
        EXPECT_EQ(world.SetDC(screen), job);
        // Deleted only after the context has let go of it; before the swap the context would be
        // left holding a dangling pointer.
        delete job;
        EXPECT_EQ(world.GetScreen(), screen);
    }
    // The screen kept its own view and world through both swaps: 100 pixels over 50 units still
    // gives 25 * 2 = 50.
    EXPECT_EQ(world.IConvX(25), 50);

    CUnitInputOutput units;
    units.SetUnit(CUnitInputOutput::kMillimetres);
    world.SetUnitCntrl(&units);
    // Text is read in the chosen unit and returned in world centimetres, so 25 millimetres is 2.5.
    EXPECT_DOUBLE_EQ(world.StringToDouble(CGenString("25")), 2.5);
}

TEST_F(DevicesTest, TheWorldContextDrawsIntoAPictureWrittenAsPng)
{
    const std::string png = env.Path("view.png");
    ASSERT_TRUE(platform::qt::RenderToPng(png, {100, 80}, [](platform::DC& dc) {
        // Black underneath lets the last check tell untouched ground from the brush and both pens.
        dc.FillRect({0, 0, 100, 80}, RGB(0, 0, 0));
        CQRWorldDC world;
        world.GetScreen()->SetDC(&dc);
        world.SetViewPort(platform::Rect{0, 0, 100, 80});
        world.SetWorldPort(CDblRect(0, 0, 50, 40));  // 2 pixels to the centimetre
        world.SelectPatternBrush();
        world.SelectPatternPen();
        CDblRect piece(5, 5, 20, 30);
        world.Rectangle(piece);
        world.SelectDimensionSelPen();
        CPointType a(30, 10, 0), b(45, 10, 0);
        world.MoveTo(&a);
        world.LineTo(&b);
        // The selected pens and brush are given back while the DC is still attached, and only then
        // is the DC let go.
        world.EndSelectObject();
        world.ReleaseDC();
    }));
    const std::optional<platform::Bitmap> back = platform::LoadImageFile(png);
    ASSERT_TRUE(back);
    // The lambda below uses 100 as its row length, so a picture of another width would be read at
    // the wrong places.
    ASSERT_EQ(back->width, 100);
    auto at = [&](int x, int y) { return back->pixels[size_t(y) * 100 + x] & 0xFFFFFFu; };
    // The piece covers pixels x 10 to 40 and y 20 to 70, which puts (25, 50) inside and (10, 50)
    // on its left side. The brush RGB(10, 60, 150) is 0A, 3C, 96 in hex.
    EXPECT_EQ(at(25, 50), 0x0A3C96u);  // the pattern brush inside the piece
    EXPECT_EQ(at(10, 50), 0xFFFFFFu);  // its outline in the pattern pen
    // World y 10 is pixel row 80 - 20 = 80 - 2 * 10 = 60, and the line runs from x 60 to 90. The
    // point checked next lies 20 rows above it, outside both figures.
    EXPECT_EQ(at(75, 60), 0xFF0000u);  // the selected dimension's red line
    EXPECT_EQ(at(75, 40), 0x000000u);
}

TEST_F(DevicesTest, APrinterDeviceGivesAPdfPageWithItsDrawing)
{
    if (!platform::testing::HasPdfRenderer())
        ORACLE_MISSING("pdftoppm is not installed");
    // Replaces the headless platform from SetUp before the document is started.
    platform::testing::InstallQtOffscreen();
    platform::PrinterDevice printer;
    printer.folder = env.Path("");
    // The same resolution as the rendering further down, so printer pixels and pixels of the
    // rendered page match one to one.
    printer.dpi = 72;
    auto doc = platform::StartPrintDocument(printer, "style");
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->StartPage());
    CQRWorldDC world;
    auto* paper = new CPrinterDraw;
    CGeneralDraw* screen = world.SetDC(paper);
    paper->SetDC(&doc->Dc());
    const platform::Rect page{0, 0, printer.WidthPixels(), printer.HeightPixels()};
    world.SetViewPort(page);
    // An A4 sheet in centimetres, so world coordinates can be read as distances from the lower
    // left corner of the paper.
    world.SetWorldPort(CDblRect(0, 0, 21, 29.7));
    // A black outline on the left half of the page.
    world.SelectPatternPen();
    CPointType corners[] = {{2, 2, 0}, {9, 2, 0}, {9, 27, 0}, {2, 27, 0}, {2, 2, 0}};
    world.MoveTo(&corners[0]);
    // The loop begins with the corner the pen is already on, so its first line has no length; the
    // other four are the sides. The fifth corner repeats the first to close the outline.
    for (const CPointType& c : corners)
        world.LineTo(&c);
    world.EndSelectObject();
    world.ReleaseDC();
    // The screen goes back in before the paper device is deleted, and all this happens before the
    // page is ended.
    world.SetDC(screen);
    delete paper;
    ASSERT_TRUE(doc->EndPage());
    ASSERT_TRUE(doc->EndDoc());
    const platform::testing::GreyPage g =
        platform::testing::RenderGrey(doc->WrittenPath(), 1, 72, env.Path("p"));
    ASSERT_FALSE(g.Empty());
    // 72 pixels to the inch: 1 cm is 28.35 pixels; y runs down from the top of the page.
    const double cm = 72 / 2.54;
    // Looks at a block of 3 by 3 pixels, so a line that lands one pixel off through rounding still
    // counts. For (5, 2) the middle is x 141, y 785.
    auto dark = [&](double x, double y) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (g.Dark(int(x * cm) + dx, int((29.7 - y) * cm) + dy))
                    return true;
        return false;
    };
    // Points on the bottom, right and left sides. The two that must stay light are the middle of
    // the outline, which shows it is not filled, and the empty right half.
    EXPECT_TRUE(dark(5, 2));
    EXPECT_TRUE(dark(9, 15));
    EXPECT_TRUE(dark(2, 15));
    EXPECT_FALSE(dark(5, 15));
    EXPECT_FALSE(dark(15, 15));
}

TEST_F(DevicesTest, TheTexturedViewDrawsHeadlessOrTheDrawingGoesOnWithoutIt)
{
    platform::Window w;
    ASSERT_TRUE(w.CreateWindowFrom(platform::DialogTemplate{"view", {0, 0, 64, 48}, {}, false}, nullptr));
    w.MoveWindow(0, 0, 64, 48);
    CScreenDraw screen;
    EXPECT_EQ(screen.InitGl(), 0);  // no window
    // Given a window instead of a rectangle, the device has something to make an OpenGL context
    // for, and InitGl now returns 1.
    screen.SetViewPort(&w);
    ASSERT_EQ(screen.InitGl(), 1);
    ASSERT_NE(screen.GetGlContext(), nullptr);
    EXPECT_FALSE(screen.GetGlContext()->Version().empty());
    screen.SetWorldPort(CDblRect(0, 0, 64, 48));
    // No DC is passed to either call here, so the frame is read back from the context itself. The
    // gl calls act on the current context and must stay between BeginGl and EndGl.
    screen.BeginGl(nullptr);
    // A red square over the world's lower left quarter, in world units.
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    glVertex2d(0, 0);
    glVertex2d(32, 0);
    glVertex2d(32, 24);
    glVertex2d(0, 24);
    glEnd();
    screen.EndGl(nullptr);
    const platform::Bitmap shot = screen.GetGlContext()->ReadPixels();
    ASSERT_EQ(shot.width, 64);
    ASSERT_EQ(shot.height, 48);
    auto at = [&](int x, int y) { return shot.pixels[size_t(y) * 64 + x] & 0xFFFFFFu; };
    // The picture's rows run down from the top, so the square fills columns 0 to 31 and rows 24 to
    // 47. Row 40 is inside it; (50, 10) is in the opposite quarter.
    EXPECT_EQ(at(10, 40), 0xFF0000u);
    // The clear colour, a medium blue, elsewhere.
    const uint32_t blue = at(50, 10);
    // 0.64453 * 255 is about 164 in the low byte and 0.4296 * 255 about 109 in the next. The
    // margin of 2 allows for the driver's rounding.
    EXPECT_NEAR(int(blue & 0xFF), int(0.64453 * 255), 2);
    EXPECT_NEAR(int((blue >> 8) & 0xFF), int(0.4296 * 255), 2);

    // Without a driver: no context, and the plain drawing is unchanged.
    platform::SetGlContextFactory([](platform::Size, std::string* why) {
        if (why)
            *why = "no driver";
        return std::unique_ptr<platform::GlContext>();
    });
    CScreenDraw plain;
    plain.SetViewPort(&w);
    EXPECT_EQ(plain.InitGl(), 0);
    // The factory is not tied to one device, so the failing one is taken out at once and later
    // tests do not meet it. The check above is an EXPECT, so this line runs even when that check
    // fails.
    platform::SetGlContextFactory({});
    RecordingDC dc;
    plain.SetDC(&dc);
    plain.SetWorldPort(CDblRect(0, 0, 64, 48));
    CPointType a(1, 1, 0), b(10, 10, 0);
    plain.MoveTo(&a);
    plain.LineTo(&b);
    ASSERT_EQ(dc.Records().size(), 1u);
    EXPECT_EQ(plain.GetGlContext(), nullptr);
}

// The textured view in a window on Qt off-screen: the frame the context draws shows in
// the window once it is swapped onto the window's paint.
TEST_F(DevicesTest, TheTexturedViewShowsInAWindowOnQt)
{
    platform::testing::InstallQtOffscreen();
    // A window that draws one textured frame per paint. EndGl gets the paint's DC, which is how
    // the frame reaches the window.
    struct Canvas : platform::Window {
        CScreenDraw screen;
        int frames = 0;
        void OnPaint(platform::DC& dc) override
        {
            screen.SetDC(&dc);
            screen.BeginGl(&dc);
            glColor3f(1, 0, 0);
            glBegin(GL_QUADS);
            glVertex2d(0, 0);
            glVertex2d(32, 0);
            glVertex2d(32, 24);
            glVertex2d(0, 24);
            glEnd();
            screen.EndGl(&dc);
            // The paint's DC is only lent for this call, so the device must not keep a pointer to
            // it afterwards.
            screen.SetDC(nullptr);
            ++frames;
        }
    } canvas;
    ASSERT_TRUE(
        canvas.CreateWindowFrom(platform::DialogTemplate{"view", {0, 0, 64, 48}, {}, false}, nullptr));
    // The window has to exist before it becomes the view, and the view must be set before InitGl,
    // which returns 0 without a window.
    canvas.screen.SetViewPort(&canvas);
    ASSERT_EQ(canvas.screen.InitGl(), 1);
    canvas.screen.SetWorldPort(CDblRect(0, 0, 64, 48));
    canvas.Invalidate();
    const auto shot = platform::qt::GrabWidget(canvas);
    ASSERT_TRUE(shot.has_value());
    // Shows that the picture came from OnPaint having run at least once.
    EXPECT_GT(canvas.frames, 0);
    // The grabbed picture may be larger than the view, so the lambda takes the row length from the
    // picture.
    ASSERT_GE(shot->width, 64);
    ASSERT_GE(shot->height, 48);
    auto at = [&](int x, int y) { return shot->pixels[size_t(y) * shot->width + x] & 0xFFFFFFu; };
    EXPECT_EQ(at(10, 40), 0xFF0000u);
    EXPECT_NEAR(int(at(50, 10) & 0xFF), int(0.64453 * 255), 2);
    // The window was created under Qt, so it is destroyed before the headless platform takes over
    // again.
    canvas.DestroyWindow();
    platform::headless::Install();
}

}  // namespace
