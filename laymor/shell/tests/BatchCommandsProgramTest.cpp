// The batch commands in the running program, one file each: EXPORT writes a DXF drawing
// that ezdxf reads back, PLOTTER an HP-GL file that hp2xx draws, SAVE refuses a file it
// cannot write and keeps the marker's name, DESIGN refuses a full style table, SAVE
// without a name numbers after the marker's name, SET keeps to its sections.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "import/tests/ImportTesting.h"
#include "laymor/commands/MarkerCommands.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Styles.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/MatchNesting.h"
#include "laymor/orders/BatchFile.h"
#include "laymor/shell/BatchRunner.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/MarkerOpening.h"
#include "laymor/shell/MarkerSettings.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/testing/PlacedOverlap.h"
#include "laymor/testing/PlotPages.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/Oracle.h"
#include "platform/testing/SaveFaults.h"

namespace {

using laymor::Marker;
namespace fs = std::filesystem;

class BatchCommandsProgramTest : public laymortest::LaymorProgramTest {
protected:
    void SetUp() override
    {
        LaymorProgramTest::SetUp();
        Start();
        env.Write("pieces.dxf", importtest::TwoPiecesInAFrame().Str());
    }
    // Runs the batch text as a file of the test's folder; the message file's text.
    std::string RunBatch(const std::string& text)
    {
        env.Write("job.btf", text);
        laymor::Batch().BatchMessagePath = env.Path("job.msg");
        laymor::StartBatchFile(env.Path("job.btf"));
        Pump();
        return platform::testing::TestEnv::ReadFile(env.Path("job.msg"));
    }
};

TEST_F(BatchCommandsProgramTest, ExportWritesADrawingEzdxfReads)
{
    const std::string msg = RunBatch("@IMPORT /FILE=pieces.dxf\n@EXPORT /FILE=out /FORMAT=DXF\n");
    EXPECT_EQ(msg, "@IMPORT /FILE=pieces.dxf \n--- Batch operation is performed \n"
                   "@EXPORT /FILE=out /FORMAT=DXF \n--- Batch operation is performed \n"
                   "--- End of BATCH-stream \n");
    const std::string out = env.Path("out.dxf");
    ASSERT_TRUE(fs::exists(out));
    const std::string script = env.Path("check.py");
    env.Write(
        "check.py",
        "import sys, ezdxf\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "polys = [e for e in doc.modelspace() if e.dxftype() in ('POLYLINE', 'LWPOLYLINE')]\n"
        "areas = []\n"
        "for p in polys:\n"
        "    pts = [(v[0], v[1]) for v in (p.get_points() if p.dxftype() == 'LWPOLYLINE' else p.points())]\n"
        "    a = sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1] for i "
        "in range(len(pts))) / 2\n"
        "    areas.append(round(abs(a)))\n"
        "print(' '.join(str(a) for a in sorted(areas)))\n");
    if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0)
        ORACLE_MISSING("ezdxf is not available");
    const std::string result = env.Path("areas.txt");
    ASSERT_EQ(std::system(("/usr/bin/python3 " + script + " " + out + " > " + result).c_str()), 0);
    // The two outlines of the drawing, 30 x 40 and 40 x 40, and the 20 x 20 cut-out of the
    // second, as File > Export writes them.
    EXPECT_EQ(platform::testing::TestEnv::ReadFile(result), "400 1200 1600\n");
}

// EXPORT writes each exchange format as File > Export does: our own import reads the two
// outlines back from the file (it was reported as performed and not written).
TEST_F(BatchCommandsProgramTest, ExportWritesEveryExchangeFormat)
{
    const struct {
        const char* word;
        const char* file;
        int radio;
    } cases[] = {{"AAMA", "out.aam", CImportDlg::AamaRadio},
                 {"IGES", "out.igs", CImportDlg::IgesRadio},
                 {"CADL", "out.cdl", CImportDlg::CadlRadio}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        laymor::NewMarker(1);
        const std::string msg =
            RunBatch(std::string("@IMPORT /FILE=pieces.dxf\n@EXPORT /FILE=out /FORMAT=") + c.word + "\n");
        EXPECT_NE(msg.find("--- Batch operation is performed \n--- End"), std::string::npos) << msg;
        ASSERT_TRUE(fs::exists(env.Path(c.file)));
        laymor::NewMarker(1);
        ASSERT_TRUE(ImportFromCad(env.Path(c.file), c.radio));
        std::multiset<long> areas;
        for (int i = 0; i < Marker().Pieces.count; ++i)
            areas.insert(std::lround(laymor::PieceAt(i)->area));
        EXPECT_EQ(areas.size(), 2u);
        EXPECT_EQ(areas.count(1200), c.radio == CImportDlg::AamaRadio ? 1u : 2u) << Marker().Pieces.count;
    }
}

// A batch's nesting that leaves pieces off asks no one: the imported drawing sets a marker
// that holds one copy of each piece, the order wants two, and the batch is continued to
// its end without a box to answer (one stopped an unattended batch).
TEST_F(BatchCommandsProgramTest, ABatchNestingThatLeavesPiecesOffAsksNoOne)
{
    RunBatch("@IMPORT /FILE=pieces.dxf /QUANTITY=2\n@NEST /ALGORITHM=QUICK\n@SAVE /FILE=left\n");
    ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 60));
    EXPECT_LT(Marker().Items.count, 4) << "the marker holds every copy: nothing is left off";
    ASSERT_TRUE(Choose({"Nesting", "Continue Batch"}));
    const std::string msg = platform::testing::TestEnv::ReadFile(env.Path("job.msg"));
    EXPECT_NE(msg.find("@SAVE /FILE=left \n--- Batch operation is performed \n--- End of BATCH-stream"),
              std::string::npos)
        << msg;
    EXPECT_NE(msg.find("### " + std::to_string(4 - Marker().Items.count) + " of the 4 pieces are left off"),
              std::string::npos)
        << "the message file does not tell what was left off\n"
        << msg;
}

// The strip nesting takes no unlimited length: what it leaves off in the marker's length is
// told with UNLIMIT as without it (UNLIMIT kept the report back, and the saved marker held
// part of the order with nothing said).
TEST_F(BatchCommandsProgramTest, AQuickNestingWithUnlimitTellsWhatItLeavesOff)
{
    RunBatch("@IMPORT /FILE=pieces.dxf /QUANTITY=2\n@NEST /ALGORITHM=QUICK /UNLIMIT=Y\n@SAVE /FILE=left\n");
    ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 60));
    ASSERT_LT(Marker().Items.count, 4) << "the marker holds every copy: nothing is left off";
    ASSERT_TRUE(Choose({"Nesting", "Continue Batch"}));
    const std::string msg = platform::testing::TestEnv::ReadFile(env.Path("job.msg"));
    EXPECT_NE(msg.find("### " + std::to_string(4 - Marker().Items.count) + " of the 4 pieces are left off"),
              std::string::npos)
        << msg;
    EXPECT_NE(msg.find("--- End of BATCH-stream"), std::string::npos) << msg;
}

// The nestings that run inside their statement tell what they leave off as well (the
// statement said performed and nothing else). The matching runs for its dialog's last
// limit, a second.
TEST_F(BatchCommandsProgramTest, ATextileOrMatchNestingTellsWhatItLeavesOff)
{
    laymor::PavroDialog().minutes = 0.02;
    for (const char* nest : {"@NEST /ALGORITHM=TEXTILE /TIME=-1", "@NEST /ALGORITHM=MATCH"}) {
        SCOPED_TRACE(nest);
        laymor::NewMarker(1);
        const std::string msg =
            RunBatch(std::string("@IMPORT /FILE=pieces.dxf /QUANTITY=2\n") + nest + "\n@SAVE /FILE=left\n");
        ASSERT_EQ(Marker().NestingBusyState, 0);
        ASSERT_LT(Marker().Items.count, 4) << "the marker holds every copy: nothing is left off";
        EXPECT_NE(msg.find(std::string(nest) + " \n--- Batch operation is performed \n### " +
                           std::to_string(4 - Marker().Items.count) + " of the 4 pieces are left off"),
                  std::string::npos)
            << msg;
        EXPECT_NE(msg.find("--- End of BATCH-stream"), std::string::npos) << msg;
    }
}

// GLOBAL's buffer on a placed marker keeps each placed copy where it lay, on the sheet, as
// Global Info's does: the copies at the sheet's corners come back whole from the saved
// file (they were left sticking out by the buffer, and the opening took them off).
TEST_F(BatchCommandsProgramTest, GlobalBufferKeepsThePlacedPiecesOnTheMarker)
{
    laymor::MarkerLayout layout = laymortest::ShirtLayout("corners", 200, 100);
    layout.pieces = {{"Front", laymortest::Rect(0, 0, 40, 30), 3}};
    layout.placements = {{0, 0, 0, 0, false}, {0, 80, 35, 0, false}, {0, 160, 70, 0, false}};
    const std::string marker = SavedMarkerFile(layout);
    const std::string msg = RunBatch("@OPEN /FILE=" + marker + "\n@GLOBAL /GBUF=3\n@SAVE /FILE=buffered\n");
    ASSERT_EQ(msg.find("###"), std::string::npos) << msg;
    ASSERT_EQ(Marker().Items.count, 3);
    ASSERT_EQ(Marker().MarkerWidth, 100);
    laymortest::ExpectItemsInsideMarker(200);
    for (int i = 0; i < 3; ++i) {
        const laymor::PlacedItem& item = Marker().Items.items[static_cast<std::size_t>(i)];
        EXPECT_NEAR(item.maxX - item.minX, 46, 0.01) << i << ": the copy has no buffer";
    }
    // The middle copy, clear of the edges, stays on its centre.
    const laymor::PlacedItem& middle = Marker().Items.items[1];
    EXPECT_NEAR((middle.minX + middle.maxX) / 2, 100, 1e-6);
    EXPECT_NEAR((middle.minY + middle.maxY) / 2, 50, 1e-6);
    laymor::NewMarker(1);
    ASSERT_EQ(laymor::OpenMarkerFile(nullptr, env.Path("buffered.DSP"), 1), 1);
    EXPECT_EQ(Marker().Items.count, 3);
    EXPECT_DOUBLE_EQ(Marker().MarkerLength, 200);
    EXPECT_DOUBLE_EQ(Marker().MarkerWidth, 100);
}

// A sheet of no length or height is refused, naming the value; the marker keeps its sheet
// and its pieces (the statement was performed: the marker saved after it had no length,
// every piece off it).
TEST_F(BatchCommandsProgramTest, MarkerRefusesASheetOfNoSize)
{
    const std::string marker = OnePieceMarkerFile("sheet", 200, 100, 1);
    const struct {
        const char* statement;
        const char* named;
    } cases[] = {{"@MARKER /LENGTH=-100 /HEIGHT=150", "LENGTH=-100"},
                 {"@MARKER /HEIGHT=0", "HEIGHT=0"},
                 {"@MARKER /LEN=abc", "LENGTH=abc"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        fs::remove(env.Path("sheetless.DSP"));
        const std::string msg =
            RunBatch("@OPEN /FILE=" + marker + "\n" + c.statement + "\n@SAVE /FILE=sheetless\n");
        EXPECT_NE(
            msg.find(std::string(c.statement) + " \n### Wrong batch marker-keyword - " + c.named + "\n"),
            std::string::npos)
            << msg;
        EXPECT_FALSE(fs::exists(env.Path("sheetless.DSP")));
        EXPECT_DOUBLE_EQ(Marker().MarkerLength, 200);
        EXPECT_DOUBLE_EQ(Marker().MarkerWidth, 100);
        EXPECT_EQ(Marker().Items.count, 1);
    }
}

// Margins that leave no working area, or lie outside the sheet, are refused, naming them;
// the marker keeps its window (the statement was performed: the window ran inside out
// and the marker was saved so).
TEST_F(BatchCommandsProgramTest, MarkerRefusesMarginsThatLeaveNoWorkingArea)
{
    const std::string marker = OnePieceMarkerFile("margins", 200, 100, 1);
    const struct {
        const char* statement;
        const char* named;
    } cases[] = {{"@MARKER /XORIGIN=150 /XEND=60", "XORIGIN=150 XEND=60"},
                 {"@MARKER /HEIGHT=50 /YEND=60", "YORIGIN=0 YEND=60"},
                 {"@MARKER /XORIGIN=-5", "XORIGIN=-5 XEND=0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        fs::remove(env.Path("inverted.DSP"));
        const std::string msg =
            RunBatch("@OPEN /FILE=" + marker + "\n" + c.statement + "\n@SAVE /FILE=inverted\n");
        EXPECT_NE(
            msg.find(std::string(c.statement) + " \n### Wrong batch marker-keyword - " + c.named + "\n"),
            std::string::npos)
            << msg;
        EXPECT_FALSE(fs::exists(env.Path("inverted.DSP")));
        const laymor::NestingWindowValues& w = Marker().NestingWindow;
        EXPECT_DOUBLE_EQ(Marker().MarkerWidth, 100);
        EXPECT_LT(w.x0, w.x1);
        EXPECT_LT(w.y0, w.y1);
        EXPECT_GE(w.x0, 0.0);
    }
}

// GLOBAL refuses a buffer wider than any marker, naming it; nothing changes and the
// statements after it are skipped (every piece grew a thousand kilometres, and the marker
// saved after it could not be opened again).
TEST_F(BatchCommandsProgramTest, GlobalRefusesABufferWiderThanAnyMarker)
{
    const std::string marker = OnePieceMarkerFile("wide", 200, 100, 1);
    const std::string msg =
        RunBatch("@OPEN /FILE=" + marker + "\n@GLOBAL /GBUF=1e9 /QUANTITY=4\n@SAVE /FILE=grown\n");
    EXPECT_NE(msg.find("@GLOBAL /GBUF=1e9 /QUANTITY=4 \n### Wrong batch global set-keyword - GBUF=1e+09\n"),
              std::string::npos)
        << msg;
    EXPECT_FALSE(fs::exists(env.Path("grown.DSP")));
    ASSERT_EQ(Marker().Items.count, 1);
    const laymor::PlacedItem& item = Marker().Items.items[0];
    EXPECT_NEAR(item.maxX - item.minX, 40, 1e-6);
    EXPECT_EQ(laymor::PieceAt(0)->quantity, 1);
}

TEST_F(BatchCommandsProgramTest, PlotterWritesHpglThatHp2xxDraws)
{
    const std::string msg = RunBatch("@IMPORT /FILE=pieces.dxf\n@PLOTTER /FILE=plot /FORMAT=HPGL\n");
    EXPECT_NE(msg.find("@PLOTTER /FILE=plot /FORMAT=HPGL \n--- Batch operation is performed \n"),
              std::string::npos)
        << msg;
    const std::string plot = env.Path("plot.hpg");
    ASSERT_TRUE(fs::exists(plot));
    const std::string hpgl = platform::testing::TestEnv::ReadFile(plot);
    EXPECT_NE(hpgl.find("PD"), std::string::npos);
    if (std::system("command -v hp2xx > /dev/null 2>&1") != 0)
        ORACLE_MISSING("hp2xx is not available");
    const std::string picture = env.Path("plot.eps");
    ASSERT_EQ(std::system(("hp2xx -q -m eps -f " + picture + " " + plot + " > /dev/null 2>&1").c_str()), 0);
    EXPECT_GT(fs::file_size(picture), 200u);
}

// EXPORT /FORMAT=NST writes every placed piece's outline as the nester's DXF lines: read by
// ezdxf (the lines put in an entities section), they close into one loop per placed piece.
TEST_F(BatchCommandsProgramTest, ExportNstWritesEveryPlacedPieceAsClosedLines)
{
    CopyOfSource("laymor/shell/tests/data/garments.dsp", "garments.dsp");
    const std::string msg = RunBatch("@OPEN /FILE=garments.dsp\n@EXPORT /FORMAT=NST /FILE=g\n");
    EXPECT_NE(msg.find("@EXPORT /FORMAT=NST /FILE=g \n--- Batch operation is performed \n"),
              std::string::npos)
        << msg;
    const int placed = Marker().Items.count;
    ASSERT_GT(placed, 0);
    ASSERT_GT(fs::file_size(env.Path("g.nst")), 0u);
    env.Write("loops.py", "import sys, io, ezdxf\n"
                          "body = open(sys.argv[1], newline='').read().replace('\\r\\n', '\\n')\n"
                          "doc = ezdxf.read(io.StringIO('  0\\nSECTION\\n  2\\nENTITIES\\n' + body + '  "
                          "0\\nENDSEC\\n  0\\nEOF\\n'))\n"
                          "parent, degree = {}, {}\n"
                          "def find(k):\n"
                          "    while parent.setdefault(k, k) != k:\n"
                          "        k = parent[k]\n"
                          "    return k\n"
                          "for e in doc.modelspace().query('LINE'):\n"
                          "    a = (round(e.dxf.start.x, 3), round(e.dxf.start.y, 3))\n"
                          "    b = (round(e.dxf.end.x, 3), round(e.dxf.end.y, 3))\n"
                          "    for k in (a, b):\n"
                          "        degree[k] = degree.get(k, 0) + 1\n"
                          "    parent[find(a)] = find(b)\n"
                          "odd = sum(1 for d in degree.values() if d % 2)\n"
                          "print(len({find(k) for k in degree}), odd)\n");
    if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0)
        ORACLE_MISSING("ezdxf is not available");
    ASSERT_EQ(std::system(("/usr/bin/python3 " + env.Path("loops.py") + " " + env.Path("g.nst") + " > " +
                           env.Path("loops.txt"))
                              .c_str()),
              0);
    // Pieces that touch share no end point: each loop is one placed piece, every end met twice.
    EXPECT_EQ(platform::testing::TestEnv::ReadFile(env.Path("loops.txt")), std::to_string(placed) + " 0\n");
}

// File > Export to CAD/CAM files... in the NST format writes what EXPORT /FORMAT=NST writes:
// the placed pieces' outlines as the nester's lines (the menu's file was left empty).
TEST_F(BatchCommandsProgramTest, ExportNstFromTheFileMenuWritesWhatTheBatchWrites)
{
    CopyOfSource("laymor/shell/tests/data/garments.dsp", "garments.dsp");
    RunBatch("@OPEN /FILE=garments.dsp\n@EXPORT /FORMAT=NST /FILE=batch\n");
    ASSERT_EQ(Marker().Items.count, 18);
    const std::string batch = platform::testing::TestEnv::ReadFile(env.Path("batch.nst"));
    ASSERT_FALSE(batch.empty());
    const std::string out = env.Path("menu.nst");
    ASSERT_TRUE(ExportToCad(out, "NST(cncKad)"));
    const std::string menu = platform::testing::TestEnv::ReadFile(out);
    EXPECT_EQ(menu.size(), batch.size());
    EXPECT_TRUE(menu == batch);
}

TEST_F(BatchCommandsProgramTest, SaveThatCannotWriteKeepsTheName)
{
    // A name longer than a file name may be: the folder takes it, the write does not.
    const std::string name = std::string(300, 'm') + ".dsp";
    const std::string msg =
        RunBatch("@NEW /NAME=first\n@IMPORT /FILE=pieces.dxf\n@SAVE /FILE=" + name + "\n@NEW\n");
    // The line names why: a name longer than the system takes.
    EXPECT_NE(msg.find("### The file could not be written: " + env.Path(name) +
                       ": File name too long\n"
                       "@NEW \n### Error in Batch operation, process was not completed. \n"
                       "--- End of BATCH-stream \n"),
              std::string::npos)
        << msg;
    EXPECT_EQ(msg.find("--- Batch operation is performed \n@NEW \n"), std::string::npos);
    EXPECT_EQ(laymor::ClassicLayer().CurrentMarkerPath, env.Path("first.DSP"));
    EXPECT_EQ(Marker().Pieces.count, 2) << "the marker stays as it was";
}

// Each save the batch cannot make names its cause on its line, stops the run and leaves
// what was at the path as it was.
TEST_F(BatchCommandsProgramTest, ASaveThatFailsNamesItsCause)
{
    fs::create_directory(env.Path("folder.dsp"));
    env.Write("locked.dsp", "old");
    fs::permissions(env.Path("locked.dsp"), fs::perms::owner_read | fs::perms::group_read);
    const struct {
        const char* target;
        std::string reason;
        bool sizeLimit;
    } cases[] = {
        {"none/out.dsp", "its folder " + env.Path("none") + " does not exist", false},
        {"folder.dsp", "it is a folder, not a file", false},
        {"locked.dsp", "the file is read-only", false},
        {"big.dsp", "the file would be larger than the file-size limit", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        if (std::string(c.target) == "locked.dsp" && ::geteuid() == 0) {
            std::printf("(root writes a read-only file: that case is not tried)\n");
            continue;
        }
        std::string msg;
        {
            std::optional<platform::testing::FileSizeLimit> limit;
            if (c.sizeLimit)
                limit.emplace(1500);
            msg = RunBatch(std::string("@NEW /NAME=first\n@IMPORT /FILE=pieces.dxf\n@SAVE /FILE=") +
                           c.target + "\n@NEW\n");
        }
        EXPECT_NE(msg.find("### The file could not be written: " + env.Path(c.target) + ": " + c.reason +
                           "\n" + "@NEW \n### Error in Batch operation, process was not completed. \n"),
                  std::string::npos)
            << msg;
        EXPECT_FALSE(fs::exists(env.Path("big.dsp")));
    }
    EXPECT_EQ(platform::testing::TestEnv::ReadFile(env.Path("locked.dsp")), "old");
}

TEST_F(BatchCommandsProgramTest, SaveWithoutANameNumbersAfterTheMarker)
{
    const std::string msg = RunBatch("@NEW /NAME=ABC\n@IMPORT /FILE=pieces.dxf\n@SAVE\n@SAVE\n");
    EXPECT_NE(msg.find("--- Batch save with name - " + env.Path("ABC----1.DSP") + "\n"), std::string::npos)
        << msg;
    EXPECT_TRUE(fs::exists(env.Path("ABC----1.DSP")));
    // The first save named the marker after its file: the second numbers after that name.
    EXPECT_TRUE(fs::exists(env.Path("ABC----1-1.DSP")) || fs::exists(env.Path("ABC----2.DSP"))) << msg;
}

TEST_F(BatchCommandsProgramTest, DesignIntoAFullStyleTableReadsNothing)
{
    while (Marker().Styles.count < laymor::kMaxStyles - 1)
        laymortest::AddStyle("S", 1, 1);
    const int pieces = Marker().Pieces.count;
    env.Write("style.dsn", "not a style");
    const std::string msg = RunBatch("@DESIGN /FILE=style\n");
    EXPECT_EQ(msg, "@DESIGN /FILE=style \n### The file could not be read: " + env.Path("style") +
                       ": the marker holds 59 styles, the most it can\n--- End of BATCH-stream \n");
    EXPECT_EQ(Marker().Pieces.count, pieces);
    EXPECT_EQ(Marker().Styles.count, laymor::kMaxStyles - 1);
}

TEST_F(BatchCommandsProgramTest, SetWritesOnlyTheImportSections)
{
    const std::string msg =
        RunBatch("@SET /KEY=DefTextSize /VALUE=Mixed\n@SET /SEC=Laymor /KEY=PostSave /VALUE=rm\n");
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Import", "DefTextSize", "", 32), "Mixed");
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Laymor", "PostSave", "", 32), "");
    EXPECT_NE(msg.find("### Wrong batch set-keyword - Laymor\n"), std::string::npos) << msg;
}

// A setting the settings file does not take (a key it cannot hold, a velmora.ini marked
// read-only) is the batch's error, said in its messages with why; never "performed".
TEST_F(BatchCommandsProgramTest, ASettingTheSettingsFileDoesNotTakeIsTheBatchsError)
{
    std::string msg = RunBatch("@SET /KEY=[Odd /VALUE=1\n");
    EXPECT_NE(
        msg.find("### Wrong batch set-keyword - [Odd (it begins with \"[\", which makes the line a section "
                 "heading)\n"),
        std::string::npos)
        << msg;
    EXPECT_EQ(msg.find("performed"), std::string::npos) << msg;

    const std::string ini = platform::SettingsFilePath(platform::kVelmoraIni);
    ASSERT_TRUE(platform::WriteProfileString(platform::kVelmoraIni, "Import", "DefTextSize", "Fixed"));
    ASSERT_EQ(::chmod(ini.c_str(), 0444), 0);
    msg = RunBatch("@SET /KEY=DefTextSize /VALUE=Mixed\n");
    EXPECT_NE(msg.find("### The file could not be written: " + platform::SettingsRefusedText(ini) + "\n"),
              std::string::npos)
        << msg;
    EXPECT_EQ(msg.find("performed"), std::string::npos) << msg;
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Import", "DefTextSize"), "Fixed");
}

TEST_F(BatchCommandsProgramTest, DesignKeepsOnlyTheSizesAsked)
{
    fs::copy_file(SourceRoot() / "samples/designs/sample.dsn", env.Path("sample.dsn"));
    RunBatch("@DESIGN /FILE=sample\n");
    const laymor::MarkerState& m = Marker();
    ASSERT_EQ(m.Styles.count, 1);
    const laymor::StyleEntry& style = m.Styles.styles[0];
    ASSERT_GE(style.sizeCount, 1);
    const std::string size = style.sizes[0].name;
    int ofSize = 0;
    for (int i = 0; i < m.Pieces.count; ++i)
        ofSize += laymor::PieceAt(i)->sizeIndex == 0;
    ASSERT_GT(ofSize, 0);
    const std::string msg = RunBatch("@NEW\n@DESIGN /FILE=sample /SIZE=" + size + " /QUANTITY=2\n");
    EXPECT_EQ(msg, "@NEW \n--- Batch operation is performed \n@DESIGN /FILE=sample /SIZE=" + size +
                       " /QUANTITY=2 \n--- Batch operation is performed \n--- End of BATCH-stream \n");
    ASSERT_EQ(m.Styles.count, 1);
    EXPECT_EQ(m.Styles.styles[0].sizes[0].bundles, 2);
    EXPECT_EQ(m.Pieces.count, ofSize);
    for (int i = 0; i < m.Pieces.count; ++i) {
        const laymor::PieceRecord* p = laymor::PieceAt(i);
        EXPECT_EQ(p->sizeIndex, 0);
        EXPECT_EQ(p->quantity, laymor::QuantityForBundles(p->quantityPerGarment, 2));
    }
}

// A size the design does not have (a misspelt or a missing one) is named in the messages
// with the sizes it has; the sizes it has still come.
TEST_F(BatchCommandsProgramTest, DesignNamesASizeTheDesignLacks)
{
    fs::copy_file(SourceRoot() / "samples/designs/sample.dsn", env.Path("sample.dsn"));
    const std::string msg = RunBatch("@DESIGN /FILE=sample /SIZE=XL /SIZE=m /QUANTITY=2\n");
    const std::size_t warning = msg.find("### " + env.Path("sample"));
    ASSERT_NE(warning, std::string::npos) << msg;
    EXPECT_NE(msg.find(": the design has no size XL (its sizes: S, M, L)\n", warning), std::string::npos)
        << msg;
    EXPECT_EQ(msg.find("size M"), std::string::npos) << msg;
    const laymor::MarkerState& m = Marker();
    ASSERT_EQ(m.Styles.count, 1);
    ASSERT_GT(m.Pieces.count, 0);
    for (int i = 0; i < m.Pieces.count; ++i)
        EXPECT_EQ(laymor::PieceAt(i)->sizeIndex, 1);
}

// A size or material longer than a style keeps is refused, naming it, and nothing is read
// nor saved after it (the size Regular_Long_42A was cut to Regular_Long_42, a size of its
// own in a design that has one; the statement read that size's pieces, or none, and was
// performed, the marker saved).
TEST_F(BatchCommandsProgramTest, DesignRefusesASizeOrMaterialLongerThanAStyleKeeps)
{
    fs::copy_file(SourceRoot() / "samples/designs/sample.dsn", env.Path("sample.dsn"));
    const std::string material(33, 'm');
    const struct {
        std::string parameter, named;
    } cases[] = {
        {"/SIZE=Regular_Long_42A", "SIZE=Regular_Long_42A (16 characters; a style keeps at most 15)"},
        {"/MATERIAL=" + material, "MATERIAL=" + material + " (33 characters; a style keeps at most 31)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameter);
        fs::remove(env.Path("out.DSP"));
        const std::string statement = "@DESIGN /FILE=sample " + c.parameter;
        const std::string msg = RunBatch("@NEW\n" + statement + "\n@SAVE /FILE=out\n");
        EXPECT_NE(msg.find(statement + " \n### Wrong Batch Open Style file - keyword - " + c.named + "\n"),
                  std::string::npos)
            << msg;
        EXPECT_EQ(Marker().Styles.count, 0);
        EXPECT_FALSE(fs::exists(env.Path("out.DSP")));
    }
}

TEST_F(BatchCommandsProgramTest, BatchMessagesShowsTheFileAndDeletesIt)
{
    const std::string msg = RunBatch("@NEW\n@FOO\n");
    const int lines = static_cast<int>(std::count(msg.begin(), msg.end(), '\n'));
    int shown = -1;
    std::string caption;
    AnswerDialog([&](platform::Dialog& d) {
        caption = d.GetWindowText();
        shown = d.GetDlgItem(4353)->GetCount();
        d.SendCommand(4351);
    });
    ASSERT_TRUE(Choose({"Nesting", "Batch Messages..."}));
    EXPECT_EQ(caption, env.Path("job.msg"));
    EXPECT_EQ(shown, lines);
    EXPECT_FALSE(fs::exists(env.Path("job.msg")));
    // Without the file the command says so.
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"Nesting", "Batch Messages..."}));
}

TEST_F(BatchCommandsProgramTest, PostSaveProgramGetsTheFileAsOneArgument)
{
    env.Write("after.sh", "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$1\")/after.txt\"\n");
    fs::permissions(env.Path("after.sh"), fs::perms::owner_all);
    laymor::MarkerSettings().PostSave = env.Path("after.sh");
    laymor::MarkerSettings().PostSaveRun = 1;
    RunBatch("@IMPORT /FILE=pieces.dxf\n@SAVE /FILE=$(touch pwned).dsp\n");
    const std::string saved = env.Path("$(touch pwned).dsp");
    ASSERT_TRUE(fs::exists(saved));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(env.Path("after.txt")) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(env.Read("after.txt"), saved);
    EXPECT_FALSE(fs::exists(env.Path("pwned")));
}

TEST_F(BatchCommandsProgramTest, StoppingTheNestingABatchWaitsForSaysSo)
{
    RunBatch("@NEW\n");
    laymor::BatchState& b = laymor::Batch();
    b.BatchWaitingForNesting = 1;
    b.BatchResumeIndex = 1;
    Marker().NestingBusyState = 1;
    laymor::DispatchMarkerCommand(laymor::ClassicLayer().BoardWindow, 60, 0, -1);
    EXPECT_EQ(b.BatchWaitingForNesting, 0);
    EXPECT_EQ(env.Read("job.msg"), "@NEW \n--- Batch operation is performed \n--- End of BATCH-stream \n"
                                   "### Batch was canceled during nesting \n");
}

TEST_F(BatchCommandsProgramTest, MarkerAndGlobalAndImportValues)
{
    env.Write("other.dxf", importtest::Dxf().LwRect(0, 0, 25, 35).Str());
    const std::string msg = RunBatch("@UNIT IN\n@IMPORT /FILE=pieces.dxf /GDIR=0 /GMIR=2 /UNIT=CM\n"
                                     "@IMPORT /FILE=other.dxf /UNIT=CM\n"
                                     "@MARKER /LENGTH=300 /XEND=10\n@MARKER /FULLVIEW=Q\n"
                                     "@GLOBAL /STYLE=other.dxf /QUANTITY=5 /GBUF=0.5\n@UNIT CM\n");
    EXPECT_EQ(msg.find("###"), std::string::npos) << msg;
    const laymor::MarkerState& m = Marker();
    EXPECT_NEAR(m.MarkerLength, 762.0, 1e-9);
    EXPECT_NEAR(m.NestingWindow.x1, 762.0 - 25.4, 1e-9);
    const std::string sheet =
        platform::GetProfileString(platform::kVelmoraIni, "Laymor", "LastSheet", "", 200);
    EXPECT_EQ(sheet.substr(0, 9), "762.0000 ") << sheet;
    ASSERT_EQ(m.Pieces.count, 3);
    for (int i = 0; i < 2; ++i) {
        const laymor::PieceRecord* p = laymor::PieceAt(i);
        EXPECT_EQ(p->rotationAllowance, 15);
        EXPECT_EQ(p->flipAllowance, 2);
        EXPECT_EQ(p->quantity, 1) << "GLOBAL changes only the style named";
        EXPECT_EQ(p->bufferSize, 0.0);
    }
    const laymor::PieceRecord* other = laymor::PieceAt(2);
    EXPECT_EQ(other->quantity, 5);
    EXPECT_NEAR(other->bufferSize, 0.5 * 2.54, 1e-6) << "the buffer in the working unit, for its style only";
}

TEST_F(BatchCommandsProgramTest, GradedAamaImportLinksTheSizesOfEachPiece)
{
    if (!importtest::MakeExchangeDrawing(env.Path("style.aam"), "ENGLISH"))
        ORACLE_MISSING("ezdxf is not available");
    const std::string msg = RunBatch("@IMPORT /FILE=style.aam /FORMAT=AAMA\n");
    EXPECT_EQ(laymortest::BatchWarningsBesidesAamaLayers(msg), "") << msg;
    EXPECT_TRUE(laymortest::AamaLayerNotice(msg)) << msg;
    const laymor::MarkerState& m = Marker();
    ASSERT_EQ(m.Styles.count, 1);
    EXPECT_EQ(m.Styles.styles[0].sizeCount, 3);
    ASSERT_EQ(m.Pieces.count, 9);
    // Three pattern pieces in three sizes each: the sizes of one piece share its number.
    std::map<int, std::set<int>> sizesOfNumber;
    for (int i = 0; i < m.Pieces.count; ++i)
        sizesOfNumber[laymor::PieceAt(i)->pieceNumber].insert(laymor::PieceAt(i)->sizeIndex);
    EXPECT_EQ(sizesOfNumber.size(), 3u);
    for (const auto& [number, sizes] : sizesOfNumber)
        EXPECT_EQ(sizes.size(), 3u) << number;
    // Read at their own origins, the pieces lie over one another: they come to be placed.
    EXPECT_EQ(m.Items.count, 0);
    // The sizes of one piece nest alike: one orientation freedom and one mirror mode.
    std::map<int, std::set<std::pair<int, int>>> settingsOfNumber;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const laymor::PieceRecord* p = laymor::PieceAt(i);
        settingsOfNumber[p->pieceNumber].insert({p->rotationAllowance, p->flipAllowance});
    }
    for (const auto& [number, settings] : settingsOfNumber)
        EXPECT_EQ(settings.size(), 1u) << number;
}

// The engine as NEST calls it: the time asked kept, the run cut to two seconds.
int g_nestSeconds = 0;
int TwoSecondAutoNest(int bySets, int maxTime, double stopEfficiency, int extend, double* length,
                      int* compIds, NPoint* centres, double* angles, int* flips, int* folds, int* count)
{
    g_nestSeconds = maxTime;
    return NAutoNest(bySets, 2, stopEfficiency, extend, length, compIds, centres, angles, flips, folds,
                     count);
}

// NEST /ALGORITHM=TEXTILE without a time runs for the Vorel dialog's limit, never for no
// time at all (which would never end).
TEST_F(BatchCommandsProgramTest, NestTextileWithoutATimeTakesTheVorelLimit)
{
    laymor::NestingEngine().AutoNest = TwoSecondAutoNest;
    g_nestSeconds = 0;
    const std::string msg = RunBatch("@NEW\n@IMPORT /FILE=pieces.dxf /QUANTITY=2\n"
                                     "@MARKER /LENGTH=300 /HEIGHT=70\n@NEST /ALGORITHM=TEXTILE\n");
    EXPECT_EQ(msg.find("###"), std::string::npos) << msg;
    EXPECT_EQ(g_nestSeconds, 5 * 60) << "the Vorel dialog's five minutes";
    EXPECT_EQ(Marker().Items.count, 4);
}

// NEST with the textile nesting and with matching nests inside its statement: the batch
// goes on at once to the SAVE after it, and the saved marker holds the whole order.
// Matching without a time takes its dialog's minutes without showing it.
TEST_F(BatchCommandsProgramTest, NestTextileAndMatchFinishInsideTheirStatement)
{
    const struct {
        const char* algorithm;
        int method;
        int stripeAdjust;
    } cases[] = {{"TEX /TIME=-2", 2, 0}, {"MATCH /TIME=1", 1, 1}, {"MATCH", 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.algorithm);
        // Matching's shortest budget is a minute: its clock runs thirty times as fast here.
        laymor::EngineNesting().TickCount = nullptr;
        if (c.stripeAdjust)
            laymor::EngineNesting().TickCount = [] {
                using namespace std::chrono;
                return static_cast<unsigned>(
                    30 * duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
            };
        const std::string nest = std::string("@NEST /ALGORITHM=") + c.algorithm;
        const std::string msg = RunBatch("@NEW\n@IMPORT /FILE=pieces.dxf /QUANTITY=2\n"
                                         "@MARKER /LENGTH=300 /HEIGHT=70\n" +
                                         nest + "\n@SAVE /FILE=nested\n");
        EXPECT_EQ(msg.find("###"), std::string::npos) << msg;
        EXPECT_NE(msg.find(nest + " \n--- Batch operation is performed \n@SAVE /FILE=nested \n"
                                  "--- Batch operation is performed \n--- End of BATCH-stream \n"),
                  std::string::npos)
            << msg;
        EXPECT_EQ(laymor::Batch().BatchWaitingForNesting, 0);
        EXPECT_EQ(Marker().NestingBusyState, 0);
        EXPECT_EQ(laymor::MarkerFile().NestingMethod, c.method);
        EXPECT_EQ(Marker().StripeAdjust, c.stripeAdjust);
        // Two copies of each of the two pieces, none over another, inside the marker.
        ASSERT_EQ(Marker().Items.count, 4);
        laymortest::ExpectPlacedItemsApart(c.algorithm);
        ASSERT_TRUE(fs::exists(env.Path("nested.DSP")));
        ASSERT_TRUE(laymor::ReadMarkerFile(env.Path("nested.DSP").c_str(), 0));
        EXPECT_EQ(Marker().Items.count, 4);
        fs::remove(env.Path("nested.DSP"));
    }
}

}  // namespace

namespace {

// An IMPORT whose drawing cannot be read says so with the reason the reading gave, and says
// no "performed" before it; one that reads says "performed" only.
TEST_F(BatchCommandsProgramTest, AFailedImportSaysWhyAndIsNotPerformed)
{
    env.Write("cut.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n1\n20\n");
    const std::string msg = RunBatch("@IMPORT /FILE=cut.dxf\n");
    const std::string invalid = "### This file contains invalid CAD information: ";
    const size_t at = msg.find(invalid);
    ASSERT_NE(at, std::string::npos) << msg;
    EXPECT_GT(msg.find('\n', at), at + invalid.size()) << "a reason follows: " << msg;
    EXPECT_EQ(msg.find("performed"), std::string::npos) << msg;
    const std::string good = RunBatch("@IMPORT /FILE=pieces.dxf\n");
    EXPECT_EQ(good,
              "@IMPORT /FILE=pieces.dxf \n--- Batch operation is performed \n--- End of BATCH-stream \n");
}

}  // namespace

namespace {

// EXPORT and PLOTTER of a marker with no piece placed are refused with their cause and no
// file, as File > Export and Plot are greyed then; the batch stops there.
TEST_F(BatchCommandsProgramTest, ExportAndPlotOfAnEmptyMarkerAreRefused)
{
    const struct {
        const char* before;
        const char* statement;
        const char* file;
    } cases[] = {{"", "@EXPORT /FILE=out /FORMAT=DXF", "out.dxf"},
                 {"@IMPORT /FILE=pieces.dxf\n@CLEAR\n", "@EXPORT /FILE=out /FORMAT=DXF", "out.dxf"},
                 {"@IMPORT /FILE=pieces.dxf\n@CLEAR\n", "@PLOTTER /FILE=plot /FORMAT=HPGL", "plot.hpg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        laymor::NewMarker(1);
        const std::string msg = RunBatch(std::string(c.before) + c.statement + "\n@SAVE /FILE=after\n");
        const size_t at = msg.find(std::string(c.statement) + " \n");
        ASSERT_NE(at, std::string::npos) << msg;
        const std::string said = msg.substr(at);
        EXPECT_NE(said.find("\n### No piece is placed in the marker: nothing is written to "),
                  std::string::npos)
            << msg;
        EXPECT_EQ(said.find("performed"), std::string::npos) << msg;
        EXPECT_FALSE(fs::exists(env.Path(c.file))) << msg;
        EXPECT_FALSE(fs::exists(env.Path("after.DSP"))) << msg;
    }
}

// NEST /ALGORITHM=NESTER tells in the message file why the nester did not run, and shows
// no box to an unattended run: with every piece placed nothing is left to nest (it blamed
// a work file it never had to write), with pieces left and no nester set up the nester is
// not found and the batch stops.
TEST_F(BatchCommandsProgramTest, AnOutsideNesterThatCannotRunSaysWhyInTheMessageFile)
{
    const struct {
        const char* quantity;
        const char* said;
        bool stops;
    } cases[] = {{"", "### Every piece is placed: nothing is left to nest.\n", false},
                 {" /QUANTITY=2", "### Nester is not found\n", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        laymor::NewMarker(1);
        const std::string msg = RunBatch(std::string("@IMPORT /FILE=pieces.dxf") + c.quantity +
                                         "\n@NEST /ALGORITHM=NESTER /TIME=1\n@SAVE /FILE=after\n");
        EXPECT_EQ(Marker().Items.count, 2) << msg;
        EXPECT_EQ(msg.find("Auto Run"), std::string::npos) << msg;
        const size_t at = msg.find("@NEST /ALGORITHM=NESTER /TIME=1 \n");
        ASSERT_NE(at, std::string::npos) << msg;
        EXPECT_EQ(msg.find(c.said, at), at + 33) << msg;
        EXPECT_GT(msg.find("performed", at), msg.find("@SAVE", at)) << msg;
        EXPECT_EQ(fs::exists(env.Path("after.DSP")), !c.stops) << msg;
        fs::remove(env.Path("after.DSP"));
    }
}

}  // namespace

namespace {

// PLOTTER /PGX and /PGY give the plot's page length and width: a marker longer and wider
// than the page comes out as pages no larger than it, rendered by hp2xx at true scale, each
// band of the width as long as the marker's used length (the outlines went on one page
// whatever was asked).
TEST_F(BatchCommandsProgramTest, PlotterPagesTheMarkerByPgxAndPgy)
{
    CopyOfSource("laymor/shell/tests/data/garments.dsp", "garments.dsp");
    const struct {
        double pgx, pgy;
    } cases[] = {{60, 300}, {100, 80}};
    for (const auto& c : cases) {
        const std::string statement = "@PLOTTER /FILE=pages /FORMAT=HPGL /PGX=" + std::to_string(int(c.pgx)) +
                                      " /PGY=" + std::to_string(int(c.pgy));
        SCOPED_TRACE(statement);
        fs::remove(env.Path("pages.hpg"));
        const std::string msg = RunBatch("@OPEN /FILE=garments.dsp\n" + statement + "\n");
        EXPECT_NE(msg.find(statement + " \n--- Batch operation is performed \n"), std::string::npos) << msg;
        const double used = laymor::GetMarkerUsedLength(1), width = Marker().MarkerWidth;
        ASSERT_GT(used, 130.0);
        ASSERT_GT(width, 80.0);
        ASSERT_TRUE(fs::exists(env.Path("pages.hpg")));
        if (std::system("command -v hp2xx > /dev/null 2>&1") != 0)
            ORACLE_MISSING("hp2xx is not available");
        const std::vector<double> widths = laymortest::Hp2xxPageWidths(env.Path("pages.hpg"), env.Path(""));
        // Each band: pages of the page length and the rest; a label's letters may run up to
        // two centimetres past a page's end.
        const auto along = static_cast<std::size_t>(std::ceil(used / c.pgx));
        const auto bands = static_cast<std::size_t>(std::ceil(width / c.pgy));
        ASSERT_EQ(widths.size(), along * bands)
            << "a first page of " << (widths.empty() ? 0 : widths[0]) << " cm";
        for (std::size_t b = 0; b < bands; ++b) {
            double total = 0;
            for (std::size_t i = 0; i < along; ++i) {
                const double w = widths[b * along + i];
                EXPECT_NEAR(w, i + 1 < along ? c.pgx : used - c.pgx * double(i), 2.0) << "page " << i;
                total += w;
            }
            EXPECT_NEAR(total, used, 3.0);
        }
    }
}

}  // namespace

namespace {

// PLOTTER refuses pages too small for the marker, naming the cause, before anything is
// written (half-centimetre pages plotted the 149 x 150 cm marker in 90000 pages; a
// millimetre's would have run for hours).
TEST_F(BatchCommandsProgramTest, PlotterRefusesPagesTooSmallForTheMarker)
{
    CopyOfSource("laymor/shell/tests/data/garments.dsp", "garments.dsp");
    const std::string msg = RunBatch("@OPEN /FILE=garments.dsp\n@PLOTTER /FILE=tiny /FORMAT=HPGL /PGX=0.5 "
                                     "/PGY=0.5\n@SAVE /FILE=after\n");
    EXPECT_NE(
        msg.find("@PLOTTER /FILE=tiny /FORMAT=HPGL /PGX=0.5 /PGY=0.5 \n### The pages are too small (over "
                 "10000 pages): nothing is written to " +
                 env.Path("tiny.hpg") + "\n"),
        std::string::npos)
        << msg;
    EXPECT_EQ(msg.find("performed \n@SAVE"), std::string::npos) << msg;
    EXPECT_FALSE(fs::exists(env.Path("tiny.hpg")));
    EXPECT_FALSE(fs::exists(env.Path("after.DSP")));
}

}  // namespace

namespace {

// PLOTTER with the output manager on hands the written plot file to it: the plot is queued
// as a line of the default plotter's queue file, as File > Plot queues it (the file was
// written and never queued).
TEST_F(BatchCommandsProgramTest, PlotterWithTheOutputManagerQueuesThePlot)
{
    fs::create_directories(env.Path("tramor"));
    env.Write("tramor/tramor.ini", "[Pltr1]\nPltrName=Studio\nqname=studio.que\nPageX=300\nPageY=200\n");
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "TramorIniFile",
                                 env.Path("tramor/tramor.ini"));
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "NumDefPlotter", "0");
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "UseQMX", "Yes");
    const struct {
        const char* tramor;
        bool queued;
    } cases[] = {{"0", false}, {"1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tramor);
        fs::remove(env.Path("tramor/studio.que"));
        const std::string statement =
            std::string("@PLOTTER /FILE=plot /FORMAT=HPGL /NET=YES /TRAMOR=") + c.tramor;
        const std::string msg = RunBatch("@IMPORT /FILE=pieces.dxf\n" + statement + "\n");
        EXPECT_NE(msg.find(statement + " \n--- Batch operation is performed \n"), std::string::npos) << msg;
        ASSERT_TRUE(fs::exists(env.Path("plot.hpg")));
        ASSERT_EQ(fs::exists(env.Path("tramor/studio.que")), c.queued);
        if (!c.queued)
            continue;
        const std::string queue = platform::testing::TestEnv::ReadFile(env.Path("tramor/studio.que"));
        EXPECT_EQ(queue.rfind("velmora_tramor_queue 2.0 00001\r\n00001 ", 0), 0u) << queue;
        EXPECT_NE(queue.find(env.Path("plot.hpg")), std::string::npos) << queue;
    }
}

// PLOTTER handing its plot to the output control QMX, whose queue lies on the computer
// PLOTPC whose QMX settings cannot be read: the message file says the plot was not handed
// on and why, the file kept, and the statements after it are skipped (it said the statement was
// performed and the marker was saved after it).
TEST_F(BatchCommandsProgramTest, PlotterThatTheOutputControlTakesNoJobOfSaysSo)
{
    fs::create_directories(env.Path("qmxq"));
    env.Write("qmx.ini", "[Default]\nQueue=CUT\nComputer=PLOTPC\n[\\\\PLOTPC\\CUT]\nDBFolder=" +
                             env.Path("qmxq") + "\nTypeFile=HP-GL\nPageX=300\nPageY=200\n");
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "QmxIniFile", env.Path("qmx.ini"));
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "UseQMX", "NO");
    const std::string statement = "@PLOTTER /FILE=plot /FORMAT=HPGL /NET=YES /TRAMOR=1";
    const std::string msg = RunBatch("@IMPORT /FILE=pieces.dxf\n" + statement + "\n@SAVE /FILE=after\n");
    EXPECT_NE(msg.find(statement + " \n### The plot was not handed to the output manager: " +
                       env.Path("plot.hpg") + ": No queue of the output control QMX takes the plot"),
              std::string::npos)
        << msg;
    EXPECT_TRUE(fs::exists(env.Path("plot.hpg"))) << "the plot file is kept";
    EXPECT_TRUE(fs::is_empty(env.Path("qmxq")));
    EXPECT_FALSE(fs::exists(env.Path("after.DSP")));
}

}  // namespace

namespace {

// PLOTTER whose plot the output manager cannot take says why in the message file, shows
// no box to the unattended run and stops the batch there (the box waited for a person and
// the statement was said performed after it).
TEST_F(BatchCommandsProgramTest, PlotterWhoseQueueFailsSaysWhyInTheMessageFile)
{
    fs::create_directories(env.Path("tramor"));
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "TramorIniFile",
                                 env.Path("tramor/tramor.ini"));
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "UseQMX", "Yes");
    const struct {
        const char* plotter;  // NumDefPlotter
        const char* settings;
        const char* queue;  // the queue file's text, none when null
        const char* said;
    } cases[] = {
        {"-1", "[Pltr1]\nqname=studio.que\n", nullptr,
         "No default plotter is chosen for the output manager."},
        {"0", "[Pltr1]\nPltrName=Studio\n", nullptr, "No queue of the output manager is set up"},
        {"0", "[Pltr1]\nqname=gone/studio.que\n", nullptr,
         "The queue file of the output manager cannot be created."},
        {"0", "[Pltr1]\nqname=studio.que\n", "velmora", "The queue file of the output manager is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        laymor::NewMarker(1);
        platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "NumDefPlotter", c.plotter);
        env.Write("tramor/tramor.ini", c.settings);
        fs::remove(env.Path("tramor/studio.que"));
        if (c.queue != nullptr)
            env.Write("tramor/studio.que", c.queue);
        fs::remove(env.Path("after.DSP"));
        const std::string statement = "@PLOTTER /FILE=plot /FORMAT=HPGL /NET=YES /TRAMOR=1";
        const int prompts = platform::qt::UnattendedPrompts();
        const std::string msg = RunBatch("@IMPORT /FILE=pieces.dxf\n" + statement + "\n@SAVE /FILE=after\n");
        EXPECT_EQ(platform::qt::UnattendedPrompts(), prompts) << "a box waited for a person";
        const size_t at = msg.find(statement + " \n");
        ASSERT_NE(at, std::string::npos) << msg;
        EXPECT_EQ(msg.find("### The plot was not handed to the output manager: " + env.Path("plot.hpg") +
                               ": " + c.said,
                           at),
                  at + statement.size() + 2)
            << msg;
        EXPECT_EQ(msg.find("performed", at), std::string::npos) << msg;
        EXPECT_FALSE(fs::exists(env.Path("after.DSP"))) << msg;
        if (c.queue != nullptr) {
            EXPECT_EQ(platform::testing::TestEnv::ReadFile(env.Path("tramor/studio.que")), c.queue);
        }
    }
}

}  // namespace

namespace {

// PLOTTER that queues its plot where the output manager's program is not found says so in
// the message file, as the box of File > Plot does, and goes on: the plot is queued.
TEST_F(BatchCommandsProgramTest, PlotterQueuedWithoutTheOutputManagersProgramSaysSo)
{
    fs::create_directories(env.Path("tramor"));
    env.Write("tramor/tramor.ini", "[Pltr1]\nqname=studio.que\n");
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "TramorIniFile",
                                 env.Path("tramor/tramor.ini"));
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "NumDefPlotter", "0");
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "UseQMX", "Yes");
    const int prompts = platform::qt::UnattendedPrompts();
    const std::string msg =
        RunBatch("@IMPORT /FILE=pieces.dxf\n@PLOTTER /FILE=plot /FORMAT=HPGL /TRAMOR=1\n");
    EXPECT_EQ(platform::qt::UnattendedPrompts(), prompts) << "a box waited for a person";
    EXPECT_NE(
        msg.find("@PLOTTER /FILE=plot /FORMAT=HPGL /TRAMOR=1 \n### The output manager (tramor.exe) is not "
                 "in the folder of its settings file. The plot file was queued all the same.\n"
                 "--- Batch operation is performed \n"),
        std::string::npos)
        << msg;
    EXPECT_NE(platform::testing::TestEnv::ReadFile(env.Path("tramor/studio.que")).find(env.Path("plot.hpg")),
              std::string::npos);
}

}  // namespace

namespace {

// PLOTTER over an earlier plot that fails while it writes (the disk full) leaves the
// earlier plot as it was and no file beside it, and names the cause (the half-written
// plot was left in its place).
TEST_F(BatchCommandsProgramTest, APlotThatFailsHalfwayKeepsTheEarlierPlot)
{
    CopyOfSource("laymor/shell/tests/data/garments.dsp", "garments.dsp");
    const std::string statement = "@PLOTTER /FILE=plot /FORMAT=HPGL";
    RunBatch("@OPEN /FILE=garments.dsp\n" + statement + "\n");
    const std::string good = platform::testing::TestEnv::ReadFile(env.Path("plot.hpg"));
    ASSERT_GT(good.size(), 3000u);
    const std::vector<std::string> before = platform::testing::FolderEntries(env.Path(""));
    std::string msg;
    {
        const platform::testing::FileSizeLimit disk(2048);
        msg = RunBatch(statement + "\n@SAVE /FILE=after\n");
    }
    EXPECT_NE(msg.find(statement + " \n### The file could not be written: " + env.Path("plot.hpg") +
                       ": the file would be larger than the file-size limit\n"),
              std::string::npos)
        << msg;
    EXPECT_EQ(platform::testing::TestEnv::ReadFile(env.Path("plot.hpg")), good);
    EXPECT_EQ(platform::testing::FolderEntries(env.Path("")), before);
}

}  // namespace

namespace {

// SAVE /LOG=YES whose job log cannot be written saves the marker, names the log and why in
// the message file and stops the run; no box waits for a person (the box came up and the
// statement was said performed). With a log that can be written the entry is there.
TEST_F(BatchCommandsProgramTest, SaveWithALogThatCannotBeWrittenSaysWhy)
{
    env.Write("blocker", "a file, no folder");
    const struct {
        std::string log;
        bool written;
    } cases[] = {{env.Path("blocker/job.log"), false}, {env.Path("job.log"), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        laymor::NewMarker(1);
        fs::remove(env.Path("after.DSP"));
        platform::WriteProfileString(platform::kVelmoraIni, laymor::kMarkerSettingsSection, "LOGFile", c.log);
        const int prompts = platform::qt::UnattendedPrompts();
        const std::string msg =
            RunBatch("@IMPORT /FILE=pieces.dxf\n@SAVE /FILE=logged /LOG=YES\n@SAVE /FILE=after /LOG=NO\n");
        EXPECT_EQ(platform::qt::UnattendedPrompts(), prompts) << "a box waited for a person";
        EXPECT_TRUE(fs::exists(env.Path("logged.DSP")));
        const std::string said =
            c.written ? std::string("--- Batch operation is performed \n")
                      : "### The file could not be written: " + c.log + ": its folder does not exist\n";
        EXPECT_NE(msg.find("@SAVE /FILE=logged /LOG=YES \n" + said), std::string::npos) << msg;
        EXPECT_EQ(fs::exists(env.Path("after.DSP")), c.written) << msg;
        if (c.written) {
            EXPECT_NE(platform::testing::TestEnv::ReadFile(c.log).find(env.Path("logged.DSP")),
                      std::string::npos);
        }
    }
}

}  // namespace

namespace {

// IMPORT of a drawing that is not there, EXPORT and PLOTTER into a folder that is not
// there name the file and why, as OPEN and SAVE do (the line named the file alone), and
// the run stops there.
TEST_F(BatchCommandsProgramTest, FilesThatCannotBeReadOrWrittenAreNamedWithTheCause)
{
    const struct {
        const char* statement;
        std::string said;
    } cases[] = {
        {"@IMPORT /FILE=gone.dxf",
         "### The file could not be read: " + env.Path("gone.dxf") + ": the file does not exist"},
        {"@EXPORT /FILE=gone/out /FORMAT=DXF",
         "### The file could not be written: " + env.Path("gone/out.dxf") + ": its folder " +
             env.Path("gone") + " does not exist"},
        {"@PLOTTER /FILE=gone/plot /FORMAT=HPGL",
         "### The file could not be written: " + env.Path("gone/plot.hpg") + ": its folder " +
             env.Path("gone") + " does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        laymor::NewMarker(1);
        const std::string msg =
            RunBatch(std::string("@IMPORT /FILE=pieces.dxf\n") + c.statement + "\n@SAVE /FILE=after\n");
        EXPECT_NE(msg.find(std::string(c.statement) + " \n" + c.said + "\n@SAVE"), std::string::npos) << msg;
        EXPECT_FALSE(fs::exists(env.Path("after.DSP"))) << msg;
    }
}

}  // namespace

namespace {

// EXPORT refuses a scale File > Export refuses, naming it, and writes nothing: below a
// thousandth in size every piece comes out as a point (the drawing was written, every
// outline on the origin's line, and said performed). A mirroring scale of -1 is written.
TEST_F(BatchCommandsProgramTest, ExportRefusesAScaleThatDrawsPiecesAsPoints)
{
    const struct {
        const char* scale;
        const char* said;  // null: written
    } cases[] = {
        {"/XSC=0", "XSC=0"}, {"/YSC=0.0001", "YSC=0.0001"}, {"/XSC=nan", "XSC=0"}, {"/XSC=-1", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        laymor::NewMarker(1);
        fs::remove(env.Path("out.dxf"));
        const std::string statement = std::string("@EXPORT /FILE=out /FORMAT=DXF ") + c.scale;
        const std::string msg = RunBatch("@IMPORT /FILE=pieces.dxf\n" + statement + "\n");
        const std::string said = c.said == nullptr
                                     ? std::string("--- Batch operation is performed \n")
                                     : std::string("### Wrong Batch export-keyword - ") + c.said +
                                           ": a scale below 0.001 in size draws every piece as a point\n";
        EXPECT_NE(msg.find(statement + " \n" + said), std::string::npos) << msg;
        EXPECT_EQ(fs::exists(env.Path("out.dxf")), c.said == nullptr) << msg;
    }
}

}  // namespace

namespace {

// PLOTTER refuses a scale that is not above 0, as File > Plot does, naming it, and writes
// nothing (the plot was written at a scale of 1 and said performed). A scale of 2 plots
// the marker twice as long as a scale of 1, as hp2xx draws it.
TEST_F(BatchCommandsProgramTest, PlotterRefusesAScaleThatIsNotAboveZero)
{
    const struct {
        const char* scale;
        const char* said;  // null: written
    } cases[] = {{"/X=0", "XSC=0"}, {"/Y=-2", "YSC=-2"}, {"/X=1 /Y=1", nullptr}, {"/X=2 /Y=2", nullptr}};
    std::vector<double> widths;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        laymor::NewMarker(1);
        fs::remove(env.Path("plot.hpg"));
        const std::string statement = std::string("@PLOTTER /FILE=plot /FORMAT=HPGL /ONEPAGE=YES ") + c.scale;
        const std::string msg = RunBatch("@IMPORT /FILE=pieces.dxf\n" + statement + "\n");
        const std::string said = c.said == nullptr ? std::string("--- Batch operation is performed \n")
                                                   : std::string("### Wrong Batch plotter-keyword - ") +
                                                         c.said + ": a scale must be above 0\n";
        EXPECT_NE(msg.find(statement + " \n" + said), std::string::npos) << msg;
        ASSERT_EQ(fs::exists(env.Path("plot.hpg")), c.said == nullptr) << msg;
        if (c.said == nullptr) {
            if (std::system("command -v hp2xx > /dev/null 2>&1") != 0)
                ORACLE_MISSING("hp2xx is not available");
            const std::vector<double> pages = laymortest::Hp2xxPageWidths(env.Path("plot.hpg"), env.Path(""));
            ASSERT_EQ(pages.size(), 1u);
            widths.push_back(pages[0]);
        }
    }
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_GT(widths[0], 50.0);
    EXPECT_NEAR(widths[1], 2 * widths[0], 1.0);
}

}  // namespace

namespace {

// IMPORT refuses a quantity below 0 or past what a piece's design record holds, naming it,
// and imports nothing (a million came in as 16960 of each piece, -5 as 4 or 5, said
// performed). A quantity within it is every piece's.
TEST_F(BatchCommandsProgramTest, ImportRefusesAQuantityItCannotHold)
{
    const struct {
        const char* quantity;
        bool taken;
    } cases[] = {{"-5", false}, {"1000000", false}, {"32768", false}, {"3", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity);
        laymor::NewMarker(1);
        const std::string statement = std::string("@IMPORT /FILE=pieces.dxf /QUANTITY=") + c.quantity;
        const std::string msg = RunBatch(statement + "\n");
        const std::string said = c.taken ? std::string("--- Batch operation is performed \n")
                                         : std::string("### Wrong batch import-keyword - QUANTITY=") +
                                               c.quantity + ": a quantity runs from 0 to 32767\n";
        EXPECT_NE(msg.find(statement + " \n" + said), std::string::npos) << msg;
        ASSERT_EQ(Marker().Pieces.count, c.taken ? 2 : 0) << msg;
        for (int i = 0; i < Marker().Pieces.count; ++i)
            EXPECT_EQ(laymor::PieceAt(i)->quantity, 3);
    }
}

}  // namespace

namespace {

// PLOTTER with the output control QMX as the output manager's road: a plot its queue
// cannot take is named with why in the message file and stops the run; a plot queued
// where QMX cannot be started is told as a warning and the run goes on. No box waits for
// a person either way.
TEST_F(BatchCommandsProgramTest, PlotterThroughQmxAsksNoOne)
{
    fs::create_directories(env.Path("qmxq"));
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "UseQMX", "No");
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "QmxIniFile", env.Path("qmx.ini"));
    const struct {
        std::string settings;
        std::string said;
        bool queued;
    } cases[] = {
        {"[Default]\nComputer=PLOTPC\n",
         "### The plot was not handed to the output manager: " + env.Path("plot.hpg") +
             ": No queue of the output control QMX takes the plot",
         false},
        {"[Default]\nQueue=CUT\nComputer=PLOTPC\n[\\\\PLOTPC\\CUT]\nDBFolder=" + env.Path("qmxq") + "\n",
         "### Unable to load QMX.EXE\n--- Batch operation is performed \n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        laymor::NewMarker(1);
        env.Write("qmx.ini", c.settings);
        fs::remove(env.Path("after.DSP"));
        const int prompts = platform::qt::UnattendedPrompts();
        const std::string statement = "@PLOTTER /FILE=plot /FORMAT=HPGL /TRAMOR=1";
        const std::string msg = RunBatch("@IMPORT /FILE=pieces.dxf\n" + statement + "\n@SAVE /FILE=after\n");
        EXPECT_EQ(platform::qt::UnattendedPrompts(), prompts) << "a box waited for a person";
        EXPECT_NE(msg.find(statement + " \n" + c.said), std::string::npos) << msg;
        EXPECT_EQ(fs::exists(env.Path("after.DSP")), c.queued) << msg;
        EXPECT_EQ(fs::is_empty(env.Path("qmxq")), !c.queued);
    }
}

}  // namespace

namespace {

// GLOBAL with a style no piece is of (misspelt) names it and the marker's styles and stops
// the run; nothing changes (it changed nothing and was said performed). The style's own
// name changes its pieces.
TEST_F(BatchCommandsProgramTest, GlobalNamesAStyleNoPieceIsOf)
{
    const struct {
        const char* style;
        int quantity;
    } cases[] = {{"PIECES.DFX", 1}, {"pieces.dxf", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        laymor::NewMarker(1);
        fs::remove(env.Path("after.DSP"));
        const std::string statement = std::string("@GLOBAL /STYLE=") + c.style + " /QUANTITY=4";
        const std::string msg = RunBatch("@IMPORT /FILE=pieces.dxf\n" + statement + "\n@SAVE /FILE=after\n");
        const std::string said =
            c.quantity == 4
                ? std::string("--- Batch operation is performed \n")
                : "### Wrong batch global set-keyword - STYLE=PIECES.DFX: no piece is of this style "
                  "(the marker's styles: pieces.dxf)\n";
        EXPECT_NE(msg.find(statement + " \n" + said), std::string::npos) << msg;
        EXPECT_EQ(fs::exists(env.Path("after.DSP")), c.quantity == 4) << msg;
        ASSERT_EQ(Marker().Pieces.count, 2);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(laymor::PieceAt(i)->quantity, c.quantity);
    }
}

}  // namespace

namespace {

// A batch whose last statement is a NEST that runs on after it: the nesting is still the
// batch's, its message file tells what it left off and then ends, and no box waits for a
// person (the box came up once the batch had ended, and the message file never ended).
TEST_F(BatchCommandsProgramTest, ABatchEndingInANestingEndsItsMessageFileAfterIt)
{
    const int prompts = platform::qt::UnattendedPrompts();
    RunBatch("@IMPORT /FILE=pieces.dxf /QUANTITY=2\n@NEST /ALGORITHM=QUICK\n");
    ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 60));
    Pump();
    EXPECT_EQ(platform::qt::UnattendedPrompts(), prompts) << "a box waited for a person";
    ASSERT_LT(Marker().Items.count, 4) << "the marker holds every copy: nothing is left off";
    const std::string msg = platform::testing::TestEnv::ReadFile(env.Path("job.msg"));
    EXPECT_EQ(msg, "@IMPORT /FILE=pieces.dxf /QUANTITY=2 \n--- Batch operation is performed \n"
                   "@NEST /ALGORITHM=QUICK \n--- Batch operation is performed \n### " +
                       std::to_string(4 - Marker().Items.count) +
                       " of the 4 pieces are left off: the marker's length does not hold them.\n"
                       "--- End of BATCH-stream \n");
}

}  // namespace

namespace {

// PLOTTER with a FONT it cannot take plots the texts without it, as File > Plot does, and
// says why in the message file (it was said on stderr only, the statement performed).
TEST_F(BatchCommandsProgramTest, PlotterSaysWhyItsFontIsNotTaken)
{
    env.Write("short.fnt", "AJ");
    const struct {
        std::string font;
        const char* why;
    } cases[] = {{"gone.fnt", "the font file does not exist"},
                 {"short.fnt", "the file is too short for a font"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        laymor::NewMarker(1);
        fs::remove(env.Path("plot.hpg"));
        const std::string statement = "@PLOTTER /FILE=plot /FORMAT=HPGL /FONT=" + c.font;
        const std::string msg = RunBatch("@IMPORT /FILE=pieces.dxf\n" + statement + "\n");
        EXPECT_NE(msg.find(statement + " \n### Plot font " + env.Path(c.font) + ": " + c.why +
                           ": the texts are plotted without it\n--- Batch operation is performed \n"),
                  std::string::npos)
            << msg;
        EXPECT_TRUE(fs::exists(env.Path("plot.hpg")));
    }
}

}  // namespace

namespace {

// DESIGN refuses a size's QUANTITY below 0, naming it, and reads nothing (every piece of
// the size asked for was taken out and the statement said performed).
TEST_F(BatchCommandsProgramTest, DesignRefusesBundlesBelowZero)
{
    fs::copy_file(SourceRoot() / "samples/designs/sample.dsn", env.Path("sample.dsn"));
    RunBatch("@DESIGN /FILE=sample\n");
    ASSERT_EQ(Marker().Styles.count, 1);
    const std::string size = Marker().Styles.styles[0].sizes[0].name;
    laymor::NewMarker(1);
    const std::string statement = "@DESIGN /FILE=sample /SIZE=" + size + " /QUANTITY=-3";
    const std::string msg = RunBatch(statement + "\n@SAVE /FILE=after\n");
    EXPECT_NE(msg.find(statement +
                       " \n### Wrong Batch Open Style file - keyword - QUANTITY=-3: the bundles of size " +
                       size + " are 0 or more\n"),
              std::string::npos)
        << msg;
    EXPECT_EQ(Marker().Styles.count, 0);
    EXPECT_EQ(Marker().Pieces.count, 0);
    EXPECT_FALSE(fs::exists(env.Path("after.DSP"))) << msg;
}

}  // namespace

namespace {

// IMPORT of a drawing with no closed outline in it brings in no piece: the line says so
// after the import's own note and the run stops (it was said performed and the batch went
// on to save the marker without the drawing's pieces).
TEST_F(BatchCommandsProgramTest, AnImportThatBringsInNoPieceIsNotPerformed)
{
    env.Write("open.dxf", importtest::Dxf().Line(0, 0, 30, 0).Line(30, 0, 30, 20).Str());
    const std::string msg = RunBatch("@IMPORT /FILE=open.dxf\n@SAVE /FILE=after\n");
    EXPECT_NE(msg.find("\n### The file could not be read: " + env.Path("open.dxf") +
                       ": no piece came in from it\n"),
              std::string::npos)
        << msg;
    EXPECT_EQ(msg.find("performed"), std::string::npos) << msg;
    EXPECT_EQ(Marker().Pieces.count, 0);
    EXPECT_FALSE(fs::exists(env.Path("after.DSP"))) << msg;
}

}  // namespace

namespace {

// SAVE, EXPORT and PLOTTER refuse to write over the batch file or its message file, naming
// it, and leave both as they were (the message file became the marker and every line the
// run had written was lost; an export wrote over the batch itself).
TEST_F(BatchCommandsProgramTest, NoStatementWritesOverTheBatchOrItsMessages)
{
    const struct {
        const char* statement;
        const char* file;
        const char* own;
    } cases[] = {{"@SAVE /FILE=job.msg", "job.msg", "message file"},
                 {"@EXPORT /FILE=job.btf /FORMAT=DXF", "job.btf", "file"},
                 {"@PLOTTER /FILE=job.msg /FORMAT=HPGL", "job.msg", "message file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        laymor::NewMarker(1);
        const std::string batch = std::string("@IMPORT /FILE=pieces.dxf\n") + c.statement + "\n";
        const std::string msg = RunBatch(batch);
        EXPECT_EQ(msg, "@IMPORT /FILE=pieces.dxf \n--- Batch operation is performed \n" +
                           std::string(c.statement) +
                           " \n### The file could not be written: " + env.Path(c.file) +
                           ": it is the batch's own " + c.own + "\n--- End of BATCH-stream \n");
        EXPECT_EQ(platform::testing::TestEnv::ReadFile(env.Path("job.btf")), batch);
    }
}

}  // namespace

namespace {

// NEST and DISPLAY stop reading at a name they do not know and say so in the message file:
// a misspelt TIMEE left the UNLIMIT after it out with nothing said.
TEST_F(BatchCommandsProgramTest, NestAndDisplayNameAParameterTheyLeaveOut)
{
    const std::string msg = RunBatch("@IMPORT /FILE=pieces.dxf\n@DISPLAY /TILT=Y /FOO=N\n"
                                     "@NEST /ALGORITHM=TEXTILE /TIMEE=1 /UNLIMIT=Y\n");
    EXPECT_NE(
        msg.find("@DISPLAY /TILT=Y /FOO=N \n### DISPLAY knows no parameter FOO: it and those after it are "
                 "left out\n@NEST"),
        std::string::npos)
        << msg;
    EXPECT_NE(msg.find("/UNLIMIT=Y \n### NEST knows no parameter TIMEE: it and those after it are left out\n"
                       "--- Batch operation is performed \n"),
              std::string::npos)
        << msg;
    EXPECT_EQ(laymor::MarkerFile().UnlimitedLength, 0);
}

}  // namespace

namespace {

// IMPORT refuses a buffer wider than any marker, as GLOBAL does, naming it, and imports
// nothing (every piece's buffering was refused and the import said performed, the pieces
// unbuffered). A buffer within it is every imported piece's.
TEST_F(BatchCommandsProgramTest, ImportRefusesABufferWiderThanAnyMarker)
{
    const struct {
        const char* gbuf;
        const char* said;  // null: taken
    } cases[] = {{"1e9", "### Wrong batch import-keyword - GBUF=1e+09\n"}, {"0.5", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gbuf);
        laymor::NewMarker(1);
        const std::string statement = std::string("@IMPORT /FILE=pieces.dxf /GBUF=") + c.gbuf;
        const std::string msg = RunBatch(statement + "\n");
        EXPECT_NE(msg.find(statement + " \n" + (c.said ? c.said : "--- Batch operation is performed \n")),
                  std::string::npos)
            << msg;
        ASSERT_EQ(Marker().Pieces.count, c.said ? 0 : 2) << msg;
        for (int i = 0; i < Marker().Pieces.count; ++i)
            EXPECT_NEAR(laymor::PieceAt(i)->bufferSize, 0.5, 1e-9);
    }
}

}  // namespace

namespace {

// GLOBAL with a buffer its pieces cannot take (shrinking them to nothing) says how many and
// stops the run; the pieces stay as they were (it was said performed and nothing was
// buffered). A buffer they take shrinks every one.
TEST_F(BatchCommandsProgramTest, GlobalSaysWhenItsPiecesCannotTakeTheBuffer)
{
    const struct {
        const char* gbuf;
        const char* said;  // null: taken
    } cases[] = {
        {"-50", "### Wrong batch global set-keyword - GBUF=-50: 2 of the 2 pieces cannot take this buffer\n"},
        {"-2", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gbuf);
        laymor::NewMarker(1);
        fs::remove(env.Path("after.DSP"));
        const std::string statement = std::string("@GLOBAL /GBUF=") + c.gbuf;
        const std::string msg = RunBatch("@IMPORT /FILE=pieces.dxf\n" + statement + "\n@SAVE /FILE=after\n");
        EXPECT_NE(msg.find(statement + " \n" + (c.said ? c.said : "--- Batch operation is performed \n")),
                  std::string::npos)
            << msg;
        EXPECT_EQ(fs::exists(env.Path("after.DSP")), c.said == nullptr) << msg;
        ASSERT_EQ(Marker().Pieces.count, 2);
        for (int i = 0; i < 2; ++i)
            EXPECT_NEAR(laymor::PieceAt(i)->bufferSize, c.said ? 0.0 : -2.0, 1e-9);
    }
}

}  // namespace

namespace {

// NEST with no piece to place says so in the message file, as the outside nester's does:
// a design read without its sizes' bundles wants none (it nested nothing, said nothing),
// a marker with every copy placed has none left.
TEST_F(BatchCommandsProgramTest, ANestingWithNothingToPlaceSaysSo)
{
    fs::copy_file(SourceRoot() / "samples/designs/sample.dsn", env.Path("sample.dsn"));
    const struct {
        const char* batch;
        const char* said;
    } cases[] = {{"@DESIGN /FILE=sample\n@MARKER /LENGTH=300 /HEIGHT=150\n",
                  "### The order wants no piece of the marker: nothing is nested.\n"},
                 {"@IMPORT /FILE=pieces.dxf\n", "### Every piece is placed: nothing is left to nest.\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.batch);
        laymor::NewMarker(1);
        const std::string msg = RunBatch(std::string(c.batch) + "@NEST /ALGORITHM=TEXTILE /TIME=1\n");
        EXPECT_NE(msg.find("@NEST /ALGORITHM=TEXTILE /TIME=1 \n--- Batch operation is performed \n" +
                           std::string(c.said) + "--- End of BATCH-stream \n"),
                  std::string::npos)
            << msg;
    }
}

}  // namespace
