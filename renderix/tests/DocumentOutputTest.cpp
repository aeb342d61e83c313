// The editable document's outputs beyond its file: the plot command through the plot
// library's dialog (the plot file read back by hp2xx) and the textured view in an
// OpenGL off-screen context, which gives way to the plain drawing when there is none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "datrix/ImageFile.h"
#include "datrix/Units.h"
#include "platform/gdi.h"
#include "platform/glcontext/glcontext.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "platform/testing/Oracle.h"
#include "platform/testing/SourceTree.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui.h"
#include "plotter/dialogs/PlotOutputDlg.h"
#include "renderix/devices/ScreenDraw.h"
#include "renderix/devices/WorldDC.h"
#include "renderix/document/AppData.h"
#include "renderix/document/RenderixApp.h"
#include "renderix/testing/HpglStrokes.h"
#include "resources/renderix_res/renderix_res.h"

namespace {

using platform::testing::TestEnv;

class DocumentOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::headless::Install();
        LoadRenderixRes();
        ASSERT_TRUE(RenderixApp().InitInstance());
        double version = 0;
        ASSERT_EQ(
            doc.Load(platform::testing::SourceFolder("samples/styles/skirt.cus").string().c_str(), version),
            1);
        world.SetUnitCntrl(doc.GetUnits());
        doc.SetWorldDC(&world);
    }
    void TearDown() override { doc.SetWorldDC(nullptr); }

    TestEnv env{"velmora-renderix-output"};
    CQRWorldDC world;
    CAppData doc;
};

// One HP-GL plotter of the given page (cm) in the plotter list.
void WritePlotter(const TestEnv& env, double pageX, double pageY)
{
    const std::string list = env.Home() + "/tramor.ini";
    const std::string ini = platform::kVelmoraIni;
    platform::WriteProfileString(ini, "Plotter", "TramorIniFile", list);
    platform::WriteProfileString(ini, "Plotter", "NumDefPlotter", "0");
    platform::WriteProfileString(ini, "Plotter", "UseQMX", "Yes");
    for (auto [key, value] : {std::pair<std::string, std::string>{"TypeFile", "HP-GL"},
                              {"FormFeed", "Auto"},
                              {"Origin", "Left"},
                              {"Built_in_font", "No"},
                              {"CRLF", "Yes"},
                              {"M70", "No"},
                              {"Bite", "No"},
                              {"BiteOffset", "0"},
                              {"PageX", std::to_string(pageX)},
                              {"PageY", std::to_string(pageY)},
                              {"MinPlotLine", "0.01"},
                              {"GapAfterPlot", "0"},
                              {"YOffset", "0"},
                              {"UseHeader", "0"},
                              {"DefaultFontSize", "0.4"},
                              {"PltrName", "Studio"}})
        platform::WriteProfileString(list, "Pltr1", key, value);
    std::filesystem::create_directories(env.Home() + "/plots");
}

TEST_F(DocumentOutputTest, ThePlotCommandWritesAPlotFileWithEveryStrokeInsideItsPage)
{
    if (std::system("command -v hp2xx >/dev/null") != 0)
        ORACLE_MISSING("hp2xx is not installed");
    const CDblRect extents = doc.GetMinMaxAll();
    struct Case {
        double pageX, pageY;
        bool frames;
    };
    // A sheet that holds the whole style, and pages smaller than it across and up.
    const Case cases[] = {{extents.Width() + 50, extents.Height() + 50, false},
                          {extents.Width() / 2 + 1, extents.Height() / 2 + 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageX);
        WritePlotter(env, c.pageX, c.pageY);
        const std::string plot = env.Home() + "/plots/SKIRT.HPG";
        std::filesystem::remove(plot);
        int shown = 0;
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            ++shown;
            d.GetDlgItem(CPlotOutputDlg::OutputEdit)->SetWindowText(env.Home() + "/plots/skirt");
            // The file stays where it is written: no output queue.
            d.GetDlgItem(CPlotOutputDlg::ManagerCheck)->SetCheck(0);
            d.SendCommand(CPlotOutputDlg::ManagerCheck);
            d.SendCommand(platform::IDOK);
        });
        CGeneralDraw* screen = world.GetDevice();
        ASSERT_EQ(doc.PlotFile("skirt"), 1);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(world.GetDevice(), screen) << "the screen is put back";

        const std::string hpgl = TestEnv::ReadFile(plot);
        ASSERT_FALSE(hpgl.empty());
        size_t advances = 0;
        for (size_t at = hpgl.find("PG;"); at != std::string::npos; at = hpgl.find("PG;", at + 1))
            ++advances;
        EXPECT_EQ(advances > 0, c.frames);
        const auto strokes = renderix::testing::HpglStrokes(hpgl);
        ASSERT_GT(strokes.size(), 20u);
        // 400 plot units to the centimetre, each page from the origin; a tenth of a
        // millimetre for the rounding of the writer.
        const long slack = 4;
        // Inside its page; on paper the dimensions' arrows widen the drawing past the
        // extents the screen uses, so the page, not those extents, bounds a one-page plot.
        const double width = c.pageX, height = c.pageY;
        for (const auto& s : strokes)
            for (auto [x, y] : s) {
                ASSERT_GE(x, -slack);
                ASSERT_LE(x, width * 400 + slack);
                ASSERT_GE(y, -slack);
                ASSERT_LE(y, height * 400 + slack);
            }
        const std::string eps = env.Path("skirt.eps");
        ASSERT_EQ(std::system(("hp2xx -q -t -N -m eps -f '" + eps + "' '" + plot + "' 2>/dev/null").c_str()),
                  0);
        EXPECT_GT(std::filesystem::file_size(eps), 0u);
    }
}

TEST_F(DocumentOutputTest, ACancelledPlotWritesNothingAndPutsTheScreenBack)
{
    WritePlotter(env, 200, 150);
    platform::headless::PushDialogHandler([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    CGeneralDraw* screen = world.GetDevice();
    EXPECT_EQ(doc.PlotFile("skirt"), 0);
    EXPECT_EQ(world.GetDevice(), screen);
    EXPECT_FALSE(std::filesystem::exists(env.Home() + "/plots/SKIRT.HPG"));
    CAppData empty;
    empty.SetWorldDC(&world);
    EXPECT_EQ(empty.PlotFile("skirt"), 0);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    empty.SetWorldDC(nullptr);
}

// The plot handed to the output control QMX, whose queue lies on the computer PLOTPC whose
// QMX settings cannot be read: no queue folder is known, so no job is made. The user is
// told, the plot file stays and the plot is not said done (it went without a word).
TEST_F(DocumentOutputTest, APlotTheOutputControlTakesNoJobOfIsSaidAndKept)
{
    WritePlotter(env, 200, 150);
    std::filesystem::create_directories(env.Path("qmxq"));
    env.Write("qmx.ini", "[Default]\nQueue=CUT\nComputer=PLOTPC\n[\\\\PLOTPC\\CUT]\nDBFolder=" +
                             env.Path("qmxq") + "\nTypeFile=HP-GL\nPageX=200\nPageY=150\n");
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "QmxIniFile", env.Path("qmx.ini"));
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "UseQMX", "NO");
    // The plotter settings of the QMX road first, then the plot's own dialog.
    platform::headless::PushDialogHandler([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        d.GetDlgItem(CPlotOutputDlg::OutputEdit)->SetWindowText(env.Home() + "/plots/qmx");
        d.CheckDlgButton(CPlotOutputDlg::ManagerCheck, platform::BST_CHECKED);
        d.SendCommand(CPlotOutputDlg::ManagerCheck);
        d.SendCommand(platform::IDOK);
    });
    const size_t before = platform::headless::MessageBoxes().size();
    EXPECT_EQ(doc.PlotFile("qmx"), 0);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    const std::string plot = env.Home() + "/plots/QMX.HPG";
    EXPECT_TRUE(std::filesystem::exists(plot)) << "the plot file is kept";
    EXPECT_TRUE(std::filesystem::is_empty(env.Path("qmxq")));
    std::string told;
    for (size_t i = before; i < platform::headless::MessageBoxes().size(); ++i)
        told += platform::headless::MessageBoxes()[i].text + "\n";
    EXPECT_NE(told.find("not handed to the output control QMX"), std::string::npos) << told;
    EXPECT_NE(told.find(plot), std::string::npos) << told;
}

// The sample's pieces drawn in the textured view of a 160 x 120 window, with a picture of
// one colour on the first piece: each case the pixels inside that piece and outside.
TEST_F(DocumentOutputTest, TheTexturedViewLaysEachPictureOnItsPieceOrDrawsPlainWithoutAContext)
{
    const int width = 160, height = 120;
    platform::Window view;
    ASSERT_TRUE(
        view.CreateWindowFrom(platform::DialogTemplate{"view", {0, 0, width, height}, {}, false}, nullptr));
    view.MoveWindow(0, 0, width, height);
    world.SetViewPort(&view);
    CScreenDraw& screen = *world.GetScreen();
    ASSERT_EQ(screen.InitGl(), 1);
    CDblRect all = doc.GetMinMaxAll();
    const double margin = all.Width() + all.Height();
    world.SetWorldPort(CDblRect(all.xmin - margin, all.ymin - margin, all.xmax + margin, all.ymax + margin));

    // 30 x 20: the texture is made 32 x 32.
    const std::string jpeg = env.Path("cloth.jpg");
    std::vector<unsigned char> rgb(30 * 20 * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 200;
        rgb[i + 1] = 40;
        rgb[i + 2] = 40;
    }
    ASSERT_EQ(WriteJpegFile(jpeg.c_str(), rgb.data(), 30, 20, 1, 95), 1);
    CGenString name(jpeg.c_str());
    const int id = doc.GetImageArray()->AddImage(name);
    ASSERT_GT(id, 0);
    CImageFile* picture = doc.GetImageArray()->GetAt(doc.GetImageArray()->GetSize() - 1);
    CElement* piece = doc.GetElements()->GetAt(0);
    piece->SetImage(picture);
    piece->SetImageId(id);
    const CDblRect box = piece->GetMinMax();
    const int px = screen.IConvX((box.xmin + box.xmax) / 2), py = screen.IConvY((box.ymin + box.ymax) / 2);
    ASSERT_TRUE(px > 0 && px < width && py > 0 && py < height);

    auto frame = [&] {
        screen.BeginGl(nullptr);
        doc.GlDraw();
        screen.EndGl(nullptr);
        return screen.GetGlContext()->ReadPixels();
    };
    auto near = [](uint32_t pixel, int r, int g, int b) {
        return std::abs(int((pixel >> 16) & 0xFF) - r) <= 12 &&
               std::abs(int((pixel >> 8) & 0xFF) - g) <= 12 && std::abs(int(pixel & 0xFF) - b) <= 12;
    };
    struct Case {
        bool textured;
        int r, g, b;  // inside the first piece
    };
    // The picture's colour; then, with the picture gone, the plain white surface.
    for (const Case c : {Case{true, 200, 40, 40}, Case{false, 255, 255, 255}}) {
        SCOPED_TRACE(c.textured);
        if (!c.textured) {
            piece->SetImage(nullptr);
            doc.ShowTextures();
            doc.ShowTextures();
        }
        const platform::Bitmap shot = frame();
        ASSERT_EQ(shot.width, width);
        ASSERT_EQ(shot.height, height);
        const uint32_t inside = shot.pixels[size_t(py) * width + px];
        EXPECT_TRUE(near(inside, c.r, c.g, c.b)) << std::hex << inside;
        // The clear colour in the corner, off every piece.
        EXPECT_NEAR(int(shot.pixels[0] & 0xFF), int(0.64453 * 255), 2);
        EXPECT_NEAR(int((shot.pixels[0] >> 8) & 0xFF), int(0.4296 * 255), 2);
    }
    EXPECT_EQ(picture->GetWidth(), 32);
    EXPECT_EQ(picture->GetHeight(), 32);
    EXPECT_GT(picture->GetReserved(), 0) << "the picture keeps its texture name";

    // Without a context the same command makes the plain drawing on the view's device.
    platform::SetGlContextFactory([](platform::Size, std::string* why) {
        if (why)
            *why = "no driver";
        return std::unique_ptr<platform::GlContext>();
    });
    CQRWorldDC plain;
    plain.SetUnitCntrl(doc.GetUnits());
    plain.SetViewPort(&view);
    const int made = plain.GetScreen()->InitGl();
    platform::SetGlContextFactory({});
    ASSERT_EQ(made, 0);
    platform::RecordingDC gl, drawn;
    plain.SetWorldPort(all);
    CDblRect shown = plain.GetActualWorldPort();
    plain.SetInvalidRect(shown);
    doc.SetWorldDC(&plain);
    plain.GetScreen()->SetDC(&gl);
    doc.GlDraw();
    plain.GetScreen()->SetDC(&drawn);
    doc.Draw();
    plain.GetScreen()->SetDC(nullptr);
    doc.SetWorldDC(&world);
    EXPECT_GT(gl.Records().size(), 20u);
    EXPECT_EQ(gl.Records().size(), drawn.Records().size());
    view.DestroyWindow();
}

}  // namespace
