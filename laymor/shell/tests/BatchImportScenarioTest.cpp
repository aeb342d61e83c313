// A marker maker's batch day in the running program: a DXF drawing brought onto the
// marker through File > Import, a batch file run from Nesting > Start Batch (NEW, MARKER,
// IMPORT, NEST quick) that waits for its nesting, Continue Batch saving the result, a
// batch file named on the command line, and Preferences changed and kept. Judged by the
// message files, the marker files read back and the pixels of the board.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "import/dialogs/ImportDlg.h"
#include "import/tests/ImportTesting.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/orders/BatchFile.h"
#include "laymor/shell/MarkerSettings.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/profile.h"

namespace {

using laymor::Marker;
namespace fs = std::filesystem;

class BatchImportScenarioTest : public laymortest::LaymorProgramTest {
protected:
    bool WaitFor(const std::function<bool()>& done, int seconds)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Pump();
        }
        return done();
    }
    std::string Drawing(const std::string& name)
    {
        env.Write(name, importtest::TwoPiecesInAFrame().Str());
        return env.Path(name);
    }
    int BoardInk()
    {
        Pump();
        return InkPixels(Grab());
    }
};

TEST_F(BatchImportScenarioTest, DrawingImportedThroughTheFileMenuLiesOnTheMarker)
{
    Start();
    const int emptyInk = BoardInk();
    const std::string drawing = Drawing("pieces.dxf");
    AnswerDialog([drawing](platform::Dialog& d) {
        d.SetDlgItemText(CImportDlg::FileEdit, drawing);
        d.SendCommand(CImportDlg::FileEdit, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Import from CAD/CAM files..."}));
    const laymor::MarkerState& m = Marker();
    ASSERT_EQ(m.Styles.count, 1);
    ASSERT_EQ(m.Pieces.count, 2);
    ASSERT_EQ(m.Items.count, 2);
    // One piece has the inner rectangle as its hole.
    int holes = 0;
    for (int i = 0; i < m.Pieces.count; ++i)
        holes += laymor::PieceAt(i)->holeCount;
    EXPECT_EQ(holes, 1);
    // Both lie on the marker, which holds them.
    for (int i = 0; i < m.Items.count; ++i) {
        const laymor::PlacedItem* item = laymor::ItemAt(i);
        EXPECT_GE(item->minX, -0.01);
        EXPECT_GE(item->minY, -0.01);
        EXPECT_LE(item->maxX, m.MarkerLength + 0.01);
        EXPECT_LE(item->maxY, m.MarkerWidth + 0.01);
    }
    EXPECT_EQ(m.MarkerModified, 1);
    EXPECT_GT(BoardInk(), emptyInk + 200) << "the pieces are drawn";
    // No converted stream stays behind.
    for (const auto& e : fs::directory_iterator(env.Home()))
        EXPECT_FALSE(e.path().filename().string().starts_with("DSN")) << e.path();
}

TEST_F(BatchImportScenarioTest, StartedBatchWaitsForItsNestingAndContinueSavesIt)
{
    Start();
    Drawing("pieces.dxf");
    env.Write("day.btf", "Nesting of the day ; header\n"
                         "@NEW /NAME=day\n"
                         "@UNIT CM\n"
                         "@IMPORT /FILE=pieces.dxf /FORMAT=DXF /QUANTITY=2 /CLEAR=YES\n"
                         "@MARKER /LENGTH=200 /HEIGHT=70\n"
                         "@NEST /ALGORITHM=QUICK /TIME=2\n"
                         "@SAVE /FILE=result ; the marker of the day\n");
    const std::string messages = env.Path("day.msg");
    AnswerDialog([&](platform::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Batch");
        d.SetDlgItemText(4347, env.Path("day.btf"));
        d.SendCommand(4347, platform::EN_CHANGE);
        d.SetDlgItemText(4348, messages);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Nesting", "Start Batch..."}));
    const laymor::BatchState& b = laymor::Batch();
    EXPECT_EQ(b.BatchWaitingForNesting, 1);
    EXPECT_EQ(b.BatchResumeIndex, 5);
    ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 60));
    // The nesting placed the order: two of each piece.
    EXPECT_EQ(Marker().Items.count, 4);
    // Continue Batch confirms its dialog itself.
    ASSERT_TRUE(Choose({"Nesting", "Continue Batch"}));
    EXPECT_EQ(b.BatchResumeIndex, 0);
    EXPECT_EQ(b.BatchWaitingForNesting, 0);
    const std::string result = env.Path("result.DSP");
    ASSERT_TRUE(fs::exists(result));
    EXPECT_EQ(
        platform::testing::TestEnv::ReadFile(messages),
        ";;;  header\n"
        "@NEW /NAME=day \n--- Batch operation is performed \n"
        "@UNIT CM \n--- Batch operation is performed \n"
        "@IMPORT /FILE=pieces.dxf /FORMAT=DXF /QUANTITY=2 /CLEAR=YES \n--- Batch operation is performed \n"
        "@MARKER /LENGTH=200 /HEIGHT=70 \n--- Batch operation is performed \n"
        "@NEST /ALGORITHM=QUICK /TIME=2 \n--- Batch operation is performed \n"
        ";;;  the marker of the day\n"
        "@SAVE /FILE=result \n--- Batch operation is performed \n"
        "--- End of BATCH-stream \n");
    // The saved marker holds the nested pieces.
    laymor::NewMarker(1);
    ASSERT_TRUE(laymor::ReadMarkerFile(result.c_str(), 0));
    EXPECT_EQ(Marker().Items.count, 4);
    EXPECT_NEAR(Marker().MarkerWidth, 70.0, 0.01);
}

// IMPORT places a copy of each piece; a NEST after it without CLEAR keeps those copies
// where they lie and nests the rest of the order around them: no nested piece overlaps
// a kept one, by GEOS, whichever nesting the statement asks for.
TEST_F(BatchImportScenarioTest, NestAfterImportLaysNoPieceOverTheImportedCopies)
{
    // Pieces of straight and slanted edges 11 to 30 long, apart on the drawing.
    importtest::Dxf d;
    const auto piece = [&d](std::vector<std::pair<double, double>> p) {
        for (std::size_t i = 0; i < p.size(); ++i) {
            const auto& [x1, y1] = p[i];
            const auto& [x2, y2] = p[(i + 1) % p.size()];
            d.Line(x1, y1, x2, y2);
        }
    };
    piece({{0, 0}, {30, 0}, {30, 11}, {0, 11}});
    piece({{40, 0}, {70, 0}, {40, 25}});
    piece({{80, 0}, {110, 0}, {104, 18}, {86, 18}});
    piece({{120, 0}, {143, 0}, {143, 9}, {131, 9}, {131, 27}, {120, 27}});
    piece({{150, 0}, {167, 0}, {167, 29}, {150, 29}});
    Start();
    env.Write("pieces.dxf", d.Str());
    for (const char* nest : {"@NEST /ALGORITHM=QUICK /TIME=2", "@NEST /ALGORITHM=QUALITY /TIME=2"}) {
        SCOPED_TRACE(nest);
        laymor::NewMarker(1);  // the last round's marker left without a question
        env.Write("day.btf", std::string("@NEW /NAME=day\n@UNIT CM\n"
                                         "@IMPORT /FILE=pieces.dxf /FORMAT=DXF /QUANTITY=6\n"
                                         "@MARKER /LENGTH=1000 /HEIGHT=41\n") +
                                 nest + "\n");
        AnswerDialog([&](platform::Dialog& dialog) {
            dialog.SetDlgItemText(4347, env.Path("day.btf"));
            dialog.SendCommand(4347, platform::EN_CHANGE);
            dialog.SetDlgItemText(4348, env.Path("day.msg"));
            dialog.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"Nesting", "Start Batch..."}));
        ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 60));
        // The five imported copies and the 25 nested.
        ASSERT_EQ(Marker().Items.count, 30);
        const auto outlines = laymortest::PlacedOutlines();
        laymortest::MarkerGeos geos;
        for (std::size_t a = 0; a < 5; ++a)
            for (std::size_t b = 5; b < outlines.size(); ++b)
                EXPECT_EQ(geos.OverlapArea({outlines[a], outlines[b]}), 0.0)
                    << "copy " << a << ", piece " << b;
        EXPECT_EQ(geos.OverlapArea(outlines), 0.0);
    }
}

TEST_F(BatchImportScenarioTest, BatchOnTheCommandLineReportsBesideItself)
{
    Drawing("pieces.dxf");
    env.Write("cmd.btf", "@IMPORT /FILE=pieces.dxf\n@GLOBAL /GDIR=7\n@SAVE /FILE=never.dsp\n");
    Start(env.Path("cmd.btf"));
    ASSERT_TRUE(WaitFor([] { return laymor::Batch().BatchRunning == 0; }, 30));
    EXPECT_EQ(platform::testing::TestEnv::ReadFile(env.Path("Batch.msg")),
              "@IMPORT /FILE=pieces.dxf \n--- Batch operation is performed \n"
              "@GLOBAL /GDIR=7 \n### Wrong batch global set-keyword - GDIR=7\n"
              "@SAVE /FILE=never.dsp \n### Error in Batch operation, process was not completed. \n"
              "--- End of BATCH-stream \n");
    EXPECT_FALSE(fs::exists(env.Path("never.dsp")));
    EXPECT_EQ(Marker().Pieces.count, 2);
    EXPECT_GT(BoardInk(), 200);
}

TEST_F(BatchImportScenarioTest, PreferencesAreWrittenAndKept)
{
    Start();
    AnswerDialog([](platform::Dialog& d) {
        auto& sheet = static_cast<platform::PropertySheet&>(d);
        EXPECT_EQ(sheet.GetWindowText(), "Preferences");
        ASSERT_EQ(sheet.GetPageCount(), 4);
        ASSERT_TRUE(sheet.SetActivePage(2));
        platform::PropertyPage* general = sheet.GetPage(2);
        general->SetDlgItemText(4493, "45");
        general->SetDlgItemText(4510, "0.0015");
        ASSERT_TRUE(sheet.SetActivePage(0));
        sheet.GetPage(0)->CheckDlgButton(4520, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Options", "Preferences..."}));
    const auto setting = [](const char* section, const char* key) {
        return platform::GetProfileString(platform::kVelmoraIni, section, key, "", 64);
    };
    EXPECT_EQ(setting("Laymor", "TiltStep"), "45.0");
    EXPECT_EQ(setting("Import", "Bulge"), "0.0020");
    EXPECT_EQ(laymor::MarkerSettings().StatusLineFlags & 0x40u, 0x40u);
    EXPECT_EQ(Marker().MarkerModified, 1);
    // A new marker reads the settings again: the values stay.
    laymor::NewMarker(1);
    EXPECT_DOUBLE_EQ(laymor::MarkerSettings().TiltStep, 45.0);
    EXPECT_EQ(laymor::MarkerSettings().StatusLineFlags & 0x40u, 0x40u);
    EXPECT_NEAR(Marker().FlatteningTolerance, 0.002, 1e-9);
}

TEST_F(BatchImportScenarioTest, NestFileInsertsPlaceTheLoadedPiecesAllOrNone)
{
    Start();
    const std::string drawing = Drawing("pieces.dxf");
    // A failed import offers its dialog again; one that came in does not.
    const auto importAs = [this](const std::string& file, int radio, bool fails = false) {
        AnswerDialog([file, radio](platform::Dialog& d) {
            d.CheckDlgButton(CImportDlg::DxfRadio, platform::BST_UNCHECKED);
            d.CheckDlgButton(radio, platform::BST_CHECKED);
            d.SendCommand(radio, platform::BN_CLICKED);
            d.SetDlgItemText(CImportDlg::FileEdit, file);
            d.SendCommand(CImportDlg::FileEdit, platform::EN_CHANGE);
            d.SendCommand(platform::IDOK);
        });
        if (fails)
            AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
        return Choose({"File", "Import from CAD/CAM files..."});
    };
    ASSERT_TRUE(importAs(drawing, CImportDlg::DxfRadio));
    ASSERT_EQ(Marker().Pieces.count, 2);
    const auto nest = [this](const char* name, const char* a, const char* b) {
        env.Write(name, std::string("0\nSECTION\n2\nENTITIES\n") + "0\nINSERT\n8\n0\n2\nNESTER " + a +
                            "\n10\n10\n20\n5\n50\n0\n" + "0\nINSERT\n8\n0\n2\nNESTER " + b +
                            "\n10\n60\n20\n5\n50\n0\n0\nENDSEC\n0\nEOF\n");
        return env.Path(name);
    };
    // A piece number past the marker's pieces places nothing at all ("Piece ID not found",
    // then the import's failure).
    AnswerMessageBox(platform::IDOK);
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(importAs(nest("bad.dxf", "1", "7"), CImportDlg::DxfIetRadio, true));
    EXPECT_EQ(Marker().Items.count, 2);
    ASSERT_TRUE(importAs(nest("good.dxf", "1", "0"), CImportDlg::DxfIetRadio));
    ASSERT_EQ(Marker().Items.count, 4);
    EXPECT_EQ(laymor::ItemAt(2)->piece, laymor::PieceAt(1));
    EXPECT_EQ(laymor::ItemAt(3)->piece, laymor::PieceAt(0));
    EXPECT_EQ(Marker().Pieces.count, 2) << "inserts bring no pieces";
}

}  // namespace
