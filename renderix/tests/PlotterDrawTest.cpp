// The plotter device as the document's plot command drives it: the plot library bound by
// name from the program folder, the page mode from velmora.ini, and a drawing plotted on
// one page or cut into page frames, read back by hp2xx.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "datrix/PointType.h"
#include "platform/headless.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/testing/Oracle.h"
#include "platform/testing/TestEnv.h"
#include "plotter/output/DoPrintParms.h"
#include "renderix/devices/PlotterDraw.h"
#include "renderix/devices/WorldDC.h"
#include "renderix/testing/HpglStrokes.h"

namespace {

using platform::testing::TestEnv;

// Drives a plotter device from loading its library to a finished plot file. The first two tests
// look at single steps: binding the library and reading the page mode from the settings. The last
// runs whole jobs in the order the device needs: print parameters, world rectangle, StartPlotting,
// then the drawing once per frame or once on a single page, then EndPlotting and AppendPlotFile.
// The resulting file is judged by its page advances, its stroke coordinates and the size of its
// converted picture.
class PlotterDrawTest : public ::testing::Test {
protected:
    void SetUp() override { platform::headless::Install(); }
    TestEnv env{"velmora-renderix-plotter"};
};

TEST_F(PlotterDrawTest, ThePlotLibraryIsBoundByNameOrTheDeviceSaysItCannotPlot)
{
    CPlotterDraw plotter;
    EXPECT_EQ(plotter.CheckInitialize(), 1);
    EXPECT_EQ(plotter.GetType(), kPlotterDevice);
    // The plot dialog cancelled: the job may not go on.
    platform::headless::PushDialogHandler([](platform::Dialog& d) { d.EndDialog(platform::IDCANCEL); });
    // The handler has to be queued before this call, since Plot runs the dialog and returns only
    // after it is closed.
    EXPECT_EQ(plotter.Plot(env.Path("style.plt").c_str(), 2), 0);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0) << "the plot dialog was shown";
    EXPECT_FALSE(platform::FileExists(env.Path("style.plt")));

    // Message boxes pile up, so the count so far is the baseline. A library file that does not
    // exist fails silently, while one that loads but lacks the entries adds exactly one box.
    const size_t boxes = platform::headless::MessageBoxes().size();
    CPlotterDraw missing(env.Path("libplotter.so"));
    EXPECT_EQ(missing.CheckInitialize(), 0);
    EXPECT_EQ(platform::headless::MessageBoxes().size(), boxes);

    // A library without the plot entries (the seam plug-in).
    CPlotterDraw other(VELMORA_TEST_SEAM_PLUGIN);
    EXPECT_EQ(other.CheckInitialize(), 0);
    ASSERT_EQ(platform::headless::MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(platform::headless::MessageBoxes().back().text,
              "failed to initialize one or more plotter functions");
}

TEST_F(PlotterDrawTest, ThePageModeComesFromTheSettingsFolder)
{
    const std::string ini = platform::SettingsFilePath(platform::kVelmoraIni);
    CPlotterDraw plotter;
    // The same device object is asked again after each write below, so a mode remembered from this
    // first call would fail the test.
    EXPECT_EQ(plotter.MultiPages(), CPlotterDraw::kFullSheet);
    // Case does not matter: "sp" and "SP" both give 2. Unknown text such as "roll" falls back to
    // 0, the same as "FS".
    for (auto [text, mode] : {std::pair{"sp", 2}, {"SP", 2}, {"Mp", 1}, {"FS", 0}, {"roll", 0}}) {
        ASSERT_TRUE(platform::WriteProfileString(ini, "Plotter", "PageFormat", text));
        EXPECT_EQ(plotter.MultiPages(), mode) << text;
    }
}

TEST_F(PlotterDrawTest, AWideDrawingIsPlottedOneFramePerPageEveryStrokeInsideItsPage)
{
    if (std::system("command -v hp2xx >/dev/null") != 0)
        ORACLE_MISSING("hp2xx is not installed");
    // Frames are the drawing's size over the page's, rounded up: 50 by 8 needs 3 by 1 and 30 by 15
    // needs 2 by 2. A drawing of 15 by 8 fits one page and takes the single-page branch.
    struct Case {
        double width, height;
        int framesX, framesY;
    };
    // Pages of 20 by 10 cm.
    for (const Case c : {Case{15, 8, 1, 1}, Case{50, 8, 3, 1}, Case{30, 15, 2, 2}}) {
        SCOPED_TRACE(c.width);
        const std::string plot = env.Path("style.plt");
        // The cases share one file name, so without this a job that wrote nothing would be judged
        // by the plot of the case before.
        std::remove(plot.c_str());
        CQRWorldDC world;
        auto* plotter = new CPlotterDraw;
        ASSERT_EQ(plotter->CheckInitialize(), 1);
        // SetDC hands back the device it replaces. It is kept so that it can be put back before
        // the plotter is deleted.
        CGeneralDraw* screen = world.SetDC(plotter);
        DoPrintParms& params = *plotter->GetPlotParams();
        params.fileName = plot;
        params.deviceType = 30;
        params.pageLength = 20;
        params.pageWidth = 10;
        params.bulge = 0.01;
        // The corner is off the origin on purpose: the strokes are later expected to start near 0,
        // which holds only if the offset of (5, 2) is taken out.
        CDblRect extent(5, 2, 5 + c.width, 2 + c.height);
        plotter->SetWorldRect(extent);
        plotter->StartPlotting();
        // The document: its outline and both diagonals.
        const CPointType a(5, 2, 0), b(5 + c.width, 2, 0), d(5 + c.width, 2 + c.height, 0),
            e(5, 2 + c.height, 0);
        // The full drawing is sent again for each frame, so cutting it to the page is left to the
        // code being tested.
        auto draw = [&] {
            world.MoveTo(&a);
            for (const CPointType* p : {&b, &d, &e, &a, &d})
                world.LineTo(p);
            world.MoveTo(&b);
            world.LineTo(&e);
        };
        // CheckFrameNum is asked only in full-sheet mode, and the frame counts are read only after
        // it has answered 1.
        const bool frames = plotter->MultiPages() == 0 && plotter->CheckFrameNum() == 1;
        EXPECT_EQ(frames, c.framesX * c.framesY > 1);
        int drawn = 0;
        if (frames) {
            EXPECT_EQ(plotter->GetFrameNumX(), c.framesX);
            EXPECT_EQ(plotter->GetFrameNumY(), c.framesY);
            for (int i = 0; i < plotter->GetFrameNumX(); ++i)
                for (int j = 0; j < plotter->GetFrameNumY(); ++j) {
                    plotter->MultiFramePlotting(i, j);
                    // Each column starts one page length further on: 5, 25 and 45 for the drawing
                    // 50 wide.
                    EXPECT_EQ(plotter->GetInvalidRect().xmin, 5 + 20.0 * i);
                    plotter->PerFromFeed();
                    draw();
                    ++drawn;
                    if (i != plotter->GetFrameNumX() - 1)
                        plotter->FromFeed();
                }
        } else {
            plotter->SinglePage();
            draw();
            ++drawn;
        }
        plotter->EndPlotting();
        plotter->AppendPlotFile();
        EXPECT_EQ(world.SetDC(screen), plotter);
        delete plotter;
        EXPECT_EQ(drawn, c.framesX * c.framesY);

        const std::string hpgl = TestEnv::ReadFile(plot);
        ASSERT_FALSE(hpgl.empty());
        // A paper advance after each frame but those of the last column.
        size_t advances = 0;
        for (size_t at = hpgl.find("PG;"); at != std::string::npos; at = hpgl.find("PG;", at + 1))
            ++advances;
        // Three columns by one row give 2 advances, two by two also give 2, and a single page
        // gives none.
        EXPECT_EQ(advances, size_t((c.framesX - 1) * c.framesY));
        // 400 plot units to the centimetre: each stroke lies in a page from the origin.
        const auto strokes = renderix::testing::HpglStrokes(hpgl);
        ASSERT_FALSE(strokes.empty());
        for (const auto& s : strokes)
            for (auto [x, y] : s) {
                EXPECT_GE(x, -1);
                // The extra unit on either side allows for rounding. A framed page may reach 20 *
                // 400 + 1 = 8001, the single page of 15 cm only 6001.
                EXPECT_LE(x, (frames ? 20 : c.width) * 400 + 1);
                EXPECT_GE(y, -1);
                EXPECT_LE(y, (frames ? 10 : c.height) * 400 + 1);
            }
        const std::string eps = env.Path("style.eps");
        const std::string command = "hp2xx -q -t -N -m eps -f '" + eps + "' '" + plot + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::smatch m;
        const std::string picture = TestEnv::ReadFile(eps);
        ASSERT_TRUE(
            std::regex_search(picture, m, std::regex(R"(%%BoundingBox: (-?\d+) (-?\d+) (-?\d+) (-?\d+))")));
        // PostScript has 72 points to the inch of 2.54 cm, so 15 by 8 cm should measure about 425
        // by 227 points.
        const double points = 72.0 / 2.54;
        if (!frames) {
            EXPECT_NEAR(std::stod(m[3]) - std::stod(m[1]), c.width * points, 2.0);
            EXPECT_NEAR(std::stod(m[4]) - std::stod(m[2]), c.height * points, 2.0);
        }
    }
}

}  // namespace
