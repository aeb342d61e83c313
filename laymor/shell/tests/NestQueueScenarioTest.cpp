// A marker maker's queue in the running program: AutoNest Queue opened from the Nesting
// menu, two saved markers added through the grid's context menu and the file dialog, their
// algorithms chosen in the grid, the queue run from its menu, the results saved as
// <name>_Result<row>.dsp (no piece over another, GEOS), the figures written back, the queue
// file kept, and the table exported to a workbook that openpyxl reads.
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <functional>
#include <thread>
#include <fstream>

#include "laymor/marker/Counting.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/NesterLink.h"
#include "laymor/orders/BatchFile.h"
#include "laymor/shell/BatchRunner.h"
#include "laymor/shell/LaymorView.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/shell/MultipleNesting.h"
#include "laymor/shell/NesterRun.h"
#include "laymor/shell/StatusLine.h"
#include "laymor/shell/ZoomView.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/PlacedOverlap.h"
#include "laymor/testing/MarkerTest.h"
#include "lumdialogs/LUMFileDialog.h"
#include "platform/testing/Oracle.h"
#include "platform/qt/QtBackend.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/testing/Openpyxl.h"
#include "resources/tablix_res/tablix_res.h"

namespace {

using laymor::CLaymorView;
using laymor::Marker;
namespace fs = std::filesystem;

class NestQueueScenarioTest : public laymortest::LaymorProgramTest {
protected:
    void SetUp() override
    {
        LaymorProgramTest::SetUp();
        Start();
    }
    // The sample marker, whole, with the outside nester as its method; the pieces placed.
    int OpenSampleForTheOutsideNester()
    {
        const std::string garments = CopyOfSource("laymor/shell/tests/data/garments.dsp", "garments.dsp");
        AnswerFileDialog(garments);
        EXPECT_TRUE(Choose({"File", "Open Marker file..."}));
        laymor::MarkerFile().NestingMethod = laymor::NestExternal;
        return Marker().Items.count;
    }
    // The next file dialog confirms these files of the test's folder together.
    void AnswerFiles(const std::vector<std::string>& paths)
    {
        AnswerDialog([this, paths](platform::Dialog& d) {
            auto& fd = dynamic_cast<platform::FileDialog&>(d);
            fd.UserSetFolder(env.Path(""));
            EXPECT_TRUE(fd.UserConfirmMany(paths));
        });
    }
    // Nesting > AutoNest Queue...: the queue window shows.
    laymor::CMultipleNesting* OpenQueue()
    {
        EXPECT_TRUE(Choose({"Nesting", "AutoNest Queue..."}));
        laymor::CMultipleNesting* queue = laymor::NestQueueWindow();
        EXPECT_TRUE(queue != nullptr && queue->IsWindowVisible());
        return queue;
    }
    // The outside nester of the settings: a script in the test's folder "nester".
    void InstallNester(const char* script)
    {
        fs::create_directories(env.Path("nester"));
        const std::string program = env.Path("nester/nester");
        std::ofstream(program) << script;
        fs::permissions(program, fs::perms::owner_all);
        platform::WriteProfileString(platform::kVelmoraIni, "Nester", "Path", program);
    }
    // A new marker of 150 x 100, one ply.
    static void NewSheet()
    {
        laymor::NewMarker(1);
        laymor::MarkerState& m = Marker();
        m.MarkerLength = 150;
        m.MarkerWidth = 100;
        m.FabricLayers = 1;
        m.NestingWindow = {0, 150, 0, 100, 0};
    }
    // A marker of 150 x 100 with an order of three pieces, three times each, none placed.
    std::string MakeFixture(const std::string& name, double scale)
    {
        NewSheet();
        const int style = laymortest::AddStyle("Style", 1, 1);
        const std::vector<std::vector<InterfacePoint>> outlines = {
            laymortest::Rect(0, 0, 30 * scale, 20 * scale),
            laymortest::Rect(0, 0, 25 * scale, 25 * scale),
            {{0, 0}, {30 * scale, 0}, {0, 30 * scale}},
        };
        for (std::size_t i = 0; i < outlines.size(); ++i) {
            laymor::PieceRecord* piece = laymortest::MakePiece(outlines[i]);
            piece->styleIndex = style;
            piece->sizeIndex = 0;
            piece->quantity = 3;
            piece->rotationAllowance = 1;
            laymor::SetField(piece->name, ("P" + std::to_string(i)).c_str());
            laymor::AppendPiece(piece);
        }
        const std::string path = env.Path(name);
        EXPECT_TRUE(laymor::SaveMarkerFile(path.c_str()));
        laymor::NewMarker(1);
        return path;
    }
};

TEST_F(NestQueueScenarioTest, AddTwoMarkersChooseAlgorithmsRunSaveResultsAndExport)
{
    const std::string shirt = MakeFixture("shirt.dsp", 1.0);
    const std::string pants = MakeFixture("pants.dsp", 1.2);
    laymor::EngineNesting().VorelTime = -2;

    // Nesting > AutoNest Queue... shows the queue window.
    laymor::CMultipleNesting* queue = OpenQueue();
    ASSERT_NE(queue, nullptr);
    ASSERT_TRUE(queue->IsWindowVisible());
    EXPECT_TRUE(main->QueryCommand(laymor::CmdNestQueue).checked);
    platform::Window* grid = queue->GetDlgItem(laymor::kQueueGridId);
    ASSERT_NE(grid, nullptr);
    laymor::CNestBatchGrid& table = queue->Grid();
    ASSERT_EQ(table.GetRowCount(), 1);
    EXPECT_EQ(table.GetValueRowCol(0, laymor::QcFile), "File");
    EXPECT_EQ(table.GetValueRowCol(0, laymor::QcTableWidth), "Table  Width");
    const platform::Bitmap empty = GrabWidgetOf(*grid);

    // A double click on the trailing row's File: both markers chosen in the file dialog.
    AnswerFiles({shirt, pants});
    ASSERT_TRUE(platform::qt::DoubleClickGridCell(*grid, 1, laymor::QcFile));
    Pump();
    ASSERT_EQ(table.GetRowCount(), 3);
    // Sorted by name: pants before shirt; the trailing row stays empty.
    EXPECT_EQ(table.GetValueRowCol(1, laymor::QcFile), pants);
    EXPECT_EQ(table.GetValueRowCol(2, laymor::QcFile), shirt);
    EXPECT_EQ(table.GetValueRowCol(3, laymor::QcFile), "");
    EXPECT_EQ(table.GetValueRowCol(1, laymor::QcOutputFile), env.Path("pants_Result1.dsp"));
    EXPECT_EQ(table.GetValueRowCol(2, laymor::QcOutputFile), env.Path("shirt_Result2.dsp"));
    EXPECT_EQ(table.GetValueRowCol(2, laymor::QcMaxTime), "10");
    // The description of each saved marker: an empty marker's used length 0, its width.
    EXPECT_EQ(table.GetValueRowCol(2, laymor::QcTableWidth), "100.0000");
    EXPECT_EQ(table.GetValueRowCol(2, laymor::QcTableLength), "0.0000");
    EXPECT_EQ(table.GetValueRowCol(2, laymor::QcEfficiency), "0.00");
    EXPECT_EQ(table.GetValueRowCol(2, 0), "2");

    // The algorithms chosen from the cells' lists; a length for the second job.
    ASSERT_TRUE(platform::qt::ChooseInCell(*grid, 1, laymor::QcAlgorithm, "Quick "));
    ASSERT_TRUE(platform::qt::ChooseInCell(*grid, 2, laymor::QcAlgorithm, "Standard "));
    ASSERT_TRUE(platform::qt::TypeInCell(*grid, 2, laymor::QcNewLength, "140"));
    EXPECT_EQ(table.GetValueRowCol(1, laymor::QcAlgorithm), "Quick ");
    EXPECT_EQ(table.GetValueRowCol(2, laymor::QcAlgorithm), "Standard ");
    EXPECT_EQ(table.GetValueRowCol(2, laymor::QcNewLength), "140");
    const platform::Bitmap filled = GrabWidgetOf(*grid);
    EXPECT_GT(ChangedPixels(empty, filled), 300);

    // Run: every job nests and is saved under its output name.
    queue->UserOpenMenuPopup(0);
    ASSERT_TRUE(ChooseIn(*queue, {"Queue Menu", "Run"}));
    ASSERT_EQ(queue->QueueIdle(), 1);
    EXPECT_EQ(Marker().NestingBusyState, 0);
    // Standard was the last job's algorithm.
    EXPECT_EQ(laymor::MarkerFile().NestingMethod, laymor::NestStandard);
    const std::string results[] = {env.Path("pants_Result1.dsp"), env.Path("shirt_Result2.dsp")};
    for (int r = 1; r <= 2; ++r) {
        SCOPED_TRACE(r);
        const std::string& result = results[r - 1];
        ASSERT_TRUE(fs::is_regular_file(result));
        const double efficiency = table.NumberAt(r, laymor::QcNewEfficiency);
        EXPECT_GT(efficiency, 10.0);
        EXPECT_LE(efficiency, 100.0);
        EXPECT_GT(table.NumberAt(r, laymor::QcNewLength), 20.0);
        // The saved result's own description gives the figures the row shows.
        laymor::MarkerDescription d;
        ASSERT_EQ(laymor::ReadMarkerDescription(result, d), laymor::DescriptionCheck::Accepted);
        EXPECT_NEAR(d.efficiency, efficiency, 0.01);
        EXPECT_NEAR(d.length, table.NumberAt(r, laymor::QcNewLength), 0.001);
    }
    // The job with a length of its own was nested into it.
    EXPECT_LE(table.NumberAt(2, laymor::QcNewLength), 140.0 + 1e-6);
    EXPECT_EQ(laymor::MarkerFile().UnlimitedLength, 0);
    // The queue file keeps the rows and their results.
    laymor::QueueTable kept;
    std::string error;
    ASSERT_EQ(laymor::LoadQueueTable(laymor::GetNestQueuePath(), kept, error), laymor::QueueFileRead::Loaded);
    EXPECT_EQ(kept.rowCount, 3);
    EXPECT_EQ(kept.At(2, laymor::QcNewEfficiency), table.GetValueRowCol(2, laymor::QcNewEfficiency));

    // Each result opens with its pieces placed, none over another, drawn on the board.
    const platform::Bitmap before = Grab();
    for (const std::string& result : results) {
        AnswerFileDialog(result);
        ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
        EXPECT_EQ(Marker().Items.count, 9) << result;
        laymortest::ExpectPlacedItemsApart(result);
    }
    EXPECT_GT(ChangedPixels(before, Grab()), 500);
    Shot("nest_queue_scenario");

    // Export: the anchor in row 2, column A and the title in row 1, column B, the rows after.
    const std::string book = env.Path("queue.xlsx");
    AnswerDialog([&](platform::Dialog& d) {
        d.SetDlgItemText(IDC_TABLIX_PATH, book);
        d.CheckDlgButton(IDC_TABLIX_VISIBLE, 0);
        d.SendCommand(platform::IDOK);
    });
    queue->UserOpenMenuPopup(0);
    ASSERT_TRUE(ChooseIn(*queue, {"Queue Menu", "Export to Excel..."}));
    ASSERT_TRUE(fs::is_regular_file(book));
    if (platform::testing::OpenpyxlAvailable()) {
        const std::string out = platform::testing::Openpyxl(book, R"(
ws = openpyxl.load_workbook(path).worksheets[0]
print(ws['A2'].value, '|', ws['B1'].value, '|', ws['B3'].value, '|', isinstance(ws['D3'].value, (int, float)), '|', ws['H4'].value)
)");
        EXPECT_EQ(out, "~A | AutoNesting results | " + pants + " | True | Standard \n");
    }
}

TEST_F(NestQueueScenarioTest, AnUnwritableOutputFailsItsRowUnsavedChangesAreAskedAndAnEmptyQueueRunsNothing)
{
    const std::string shirt = MakeFixture("shirt.dsp", 1.0);
    laymor::EngineNesting().VorelTime = -1;
    laymor::CMultipleNesting* queue = OpenQueue();
    ASSERT_NE(queue, nullptr);
    laymor::CNestBatchGrid& table = queue->Grid();

    // Only the trailing row: the run returns to idle at once.
    ASSERT_TRUE(ChooseIn(*queue, {"Queue Menu", "Run"}));
    EXPECT_EQ(queue->QueueIdle(), 1);
    EXPECT_EQ(table.GetRowCount(), 1);

    platform::Window* grid = queue->GetDlgItem(laymor::kQueueGridId);
    AnswerFileDialog(shirt);
    ASSERT_TRUE(platform::qt::DoubleClickGridCell(*grid, 1, laymor::QcFile));
    ASSERT_EQ(table.GetRowCount(), 2);
    ASSERT_TRUE(platform::qt::ChooseInCell(*grid, 1, laymor::QcAlgorithm, "Quick "));
    const std::string nowhere = env.Path("no-such-folder/out.dsp");
    ASSERT_TRUE(platform::qt::TypeInCell(*grid, 1, laymor::QcOutputFile, nowhere));
    ASSERT_TRUE(platform::qt::TypeInCell(*grid, 1, laymor::QcMaxTime, "0"));

    // A changed marker on the board: the run asks first; No leaves everything as it was.
    Marker().MarkerModified = 1;
    AnswerMessageBox(platform::IDNO);
    ASSERT_TRUE(ChooseIn(*queue, {"Queue Menu", "Run"}));
    EXPECT_EQ(Marker().MarkerModified, 1);
    EXPECT_EQ(table.GetValueRowCol(1, laymor::QcNewLength), "");

    // Yes: the job nests; its output cannot be written, so the row says it failed, no
    // message stops the unattended run and nothing is created.
    AnswerMessageBox(platform::IDYES);
    ASSERT_TRUE(ChooseIn(*queue, {"Queue Menu", "Run"}));
    EXPECT_EQ(queue->QueueIdle(), 1);
    EXPECT_EQ(table.GetValueRowCol(1, laymor::QcNewEfficiency), "Failed");
    EXPECT_GT(table.NumberAt(1, laymor::QcNewLength), 10.0);
    EXPECT_FALSE(fs::exists(env.Path("no-such-folder")));
    EXPECT_EQ(laymor::MarkerFile().NestingMethod, laymor::NestStandardQuick);
    // No New Length: the job nested with unlimited length.
    EXPECT_EQ(laymor::MarkerFile().UnlimitedLength, 1);

    // Close hides the window and keeps the queue.
    ASSERT_TRUE(ChooseIn(*queue, {"Queue Menu", "Close"}));
    EXPECT_FALSE(queue->IsWindowVisible());
    laymor::QueueTable kept;
    std::string error;
    ASSERT_EQ(laymor::LoadQueueTable(laymor::GetNestQueuePath(), kept, error), laymor::QueueFileRead::Loaded);
    EXPECT_EQ(kept.At(1, laymor::QcOutputFile), nowhere);
    EXPECT_TRUE(fs::is_regular_file(laymor::QueueColumnWidthsPath()));
}

// An outside nester: it reads the pieces to place from the input DXF its work file names
// and lays every copy on a grid in the result DXF, then reports a result in the record.
constexpr const char* kGridNester = R"(#!/usr/bin/python3
import fcntl, struct, sys, time
work = open(sys.argv[1], newline='').read().split('\r\n')
source = [l[len('IMPORT DXF '):] for l in work if l.startswith('IMPORT DXF ')][0]
result = [l for l in work if l.startswith('OUTPUT_FILE=') and 'UNIT=CM' in l][0].split('=')[1].split(' ')[0]
pairs = open(source).read().split('\n')
names, entities = [], False
for i in range(0, len(pairs) - 1, 2):
    code, value = pairs[i].strip(), pairs[i + 1].strip()
    if code == '2' and value == 'ENTITIES': entities = True
    if entities and code == '0' and value == 'INSERT':
        j = i + 2
        while pairs[j].strip() != '2': j += 2
        names.append(pairs[j + 1].strip())
out = '0\nSECTION\n2\nENTITIES\n'
for k, name in enumerate(names):
    out += '0\nINSERT\n8\n0\n2\n%s\n10\n%d\n20\n%d\n50\n0\n' % (name, 20 + (k % 3) * 40, 20 + (k // 3) * 28)
open(result, 'w').write(out + '0\nENDSEC\n0\nEOF\n')
time.sleep(0.2)
with open(sys.argv[2], 'r+b') as f:
    fcntl.lockf(f, fcntl.LOCK_EX, 788, 0)
    r = bytearray(f.read(788))
    struct.pack_into('<iii', r, 8, 100, 0, 0)
    f.seek(0); f.write(bytes(r)); f.flush()
    fcntl.lockf(f, fcntl.LOCK_UN, 788, 0)
)";

TEST_F(NestQueueScenarioTest, TheExternalMethodHandsStartAutoNestingToTheOutsideNester)
{
    if (::access("/usr/bin/python3", X_OK) != 0)
        ORACLE_MISSING("/usr/bin/python3 is missing");
    const std::string shirt = MakeFixture("shirt.dsp", 0.6);
    InstallNester(kGridNester);
    AnswerFileDialog(shirt);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    ASSERT_EQ(Marker().Items.count, 0);
    const platform::Bitmap before = Grab();
    laymor::MarkerFile().NestingMethod = laymor::NestExternal;
    ASSERT_TRUE(Choose({"Nesting", "Start AutoNesting"}));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Marker().NestingBusyState != 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Pump();
    }
    EXPECT_EQ(Marker().NestingBusyState, 0);
    // Every copy came back from the nester, none over another, drawn on the board.
    ASSERT_EQ(Marker().Items.count, 9);
    laymortest::ExpectPlacedItemsApart("the nester's result");
    EXPECT_GT(ChangedPixels(before, Grab()), 300);
    EXPECT_FALSE(fs::exists(env.Path("nester/nst_ctrl.tmp")));
    EXPECT_EQ(laymor::OutsideNesterProgress(), -1);
    EXPECT_EQ(laymor::StatusLine().StatusProgress, -1);
}

// Nesting > Continue with the outside nester on a marker whose pieces are all placed says
// that nothing is left to nest (it blamed the Auto Run file), with no nester set up.
TEST_F(NestQueueScenarioTest, TheOutsideNesterWithNothingLeftToNestSaysSo)
{
    const int placed = OpenSampleForTheOutsideNester();
    ASSERT_GT(placed, 0);
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"Nesting", "Continue"}));
    ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 30));
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "Every piece is placed: nothing is left to nest.");
    EXPECT_EQ(platform::qt::PendingAnswers(), 0);
    EXPECT_EQ(Marker().Items.count, placed);
}

// Start AutoNesting with the outside nester chosen and none set up: said before the marker
// is cleared for it, so the placed pieces stay.
TEST_F(NestQueueScenarioTest, StartAutoNestingWithoutTheOutsideNesterKeepsTheMarker)
{
    const int placed = OpenSampleForTheOutsideNester();
    ASSERT_GT(placed, 0);
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"Nesting", "Start AutoNesting"}));
    ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 30));
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "Nester is not found");
    EXPECT_EQ(platform::qt::PendingAnswers(), 0);
    EXPECT_EQ(Marker().Items.count, placed) << "the marker was cleared for a nester that is not there";
}

// A batch's NEST /ALGORITHM=NESTER runs the outside nester inside its statement and goes
// on; the marker keeps the engine as its method.
TEST_F(NestQueueScenarioTest, BatchNestWithTheNesterRunsItInsideTheStatement)
{
    if (::access("/usr/bin/python3", X_OK) != 0)
        ORACLE_MISSING("/usr/bin/python3 is missing");
    const std::string shirt = MakeFixture("shirt.dsp", 0.6);
    InstallNester(kGridNester);
    env.Write("job.btf", "@OPEN /FILE=shirt.dsp\n@NEST /ALGORITHM=NESTER /TIME=1\n@SAVE /FILE=nested\n");
    laymor::Batch().BatchMessagePath = env.Path("job.msg");
    laymor::StartBatchFile(env.Path("job.btf"));
    Pump();
    const std::string msg = platform::testing::TestEnv::ReadFile(env.Path("job.msg"));
    EXPECT_EQ(msg.find("###"), std::string::npos) << msg;
    EXPECT_NE(msg.find("@SAVE /FILE=nested \n--- Batch operation is performed \n--- End of BATCH-stream"),
              std::string::npos)
        << msg;
    EXPECT_EQ(laymor::MarkerFile().NestingMethod, laymor::NestStandardQuick);
    EXPECT_EQ(Marker().NestingBusyState, 0);
    ASSERT_EQ(Marker().Items.count, 9);
    laymortest::ExpectPlacedItemsApart("the nester's result");
    EXPECT_TRUE(fs::exists(env.Path("nested.DSP")));
    EXPECT_FALSE(fs::exists(env.Path("nester/nst_ctrl.tmp")));
}

// An outside nester that works until it finds the stop command in its record (a working
// record every tenth of a second, for thirty seconds at most), then ends without a result;
// it keeps the command it ended on beside itself as "found-command".
constexpr const char* kStoppableNester = R"(#!/usr/bin/python3
import fcntl, os, struct, sys, time
folder = os.path.dirname(os.path.abspath(sys.argv[0]))
command = 0
for i in range(300):
    with open(sys.argv[2], 'r+b') as f:
        fcntl.lockf(f, fcntl.LOCK_EX, 788, 0)
        r = bytearray(f.read(788))
        command = struct.unpack_from('<i', r, 12)[0]
        done = command == 1 or i == 299
        struct.pack_into('<i', r, 8, 90 if done else 40)
        struct.pack_into('<i', r, 16, 19 if done else 1)
        f.seek(0); f.write(bytes(r)); f.flush()
        fcntl.lockf(f, fcntl.LOCK_UN, 788, 0)
    if done: break
    time.sleep(0.1)
open(os.path.join(folder, 'found-command'), 'w').write(str(command))
)";

// Does what the user does once a condition holds, from a timer of its own (as the user's
// click or key arrives while a run pumps its messages).
class ActWhen : public platform::Window {
public:
    ActWhen(std::function<bool()> when, std::function<bool()> act)
        : m_when(std::move(when)), m_act(std::move(act))
    {
        CreateWindowFrom(platform::DialogTemplate{"act", {0, 0, 1, 1}, {}, false}, nullptr);
        SetTimer(1, 20);
    }
    void OnTimer(int) override
    {
        if (m_done || !m_when())
            return;
        m_done = true;
        m_ok = m_act();
    }
    bool done() const { return m_done && m_ok; }

private:
    std::function<bool()> m_when, m_act;
    bool m_done = false, m_ok = false;
};

// Nesting > Stop (or its key, Esc) while the outside nester works: the stop goes into the
// nester's record, the nester ends on it, and the program's wait ends with the nester's
// answer (no result: the marker as it was, the control record removed).
TEST_F(NestQueueScenarioTest, StopWhileTheOutsideNesterWorksTellsTheNesterAndTheRunEnds)
{
    if (::access("/usr/bin/python3", X_OK) != 0)
        ORACLE_MISSING("/usr/bin/python3 is missing");
    const std::string shirt = MakeFixture("shirt.dsp", 0.6);
    InstallNester(kStoppableNester);
    AnswerFileDialog(shirt);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    ASSERT_EQ(Marker().Items.count, 0);
    laymor::MarkerFile().NestingMethod = laymor::NestExternal;
    const std::string found = env.Path("nester/found-command");
    const std::string log = platform::TempDirectory() + "/stdout.txt";
    const struct {
        const char* how;
        std::function<bool()> stop;
    } cases[] = {
        {"Nesting > Stop",
         [this] {
             return platform::qt::ChooseMenuItem(*main, {"Nesting", "Stop"});
         }},
        {"Esc", [this] { return platform::qt::PressKey(*main->View(), 0x1B); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        fs::remove(found);
        // Stopped once the nester's working record has been read.
        ActWhen stop([] { return laymor::OutsideNesterProgress() == 40; }, c.stop);
        ASSERT_TRUE(Choose({"Nesting", "Start AutoNesting"}));
        ASSERT_TRUE(WaitFor([&] { return laymor::RunningNester() == nullptr && fs::exists(found); }, 60));
        EXPECT_TRUE(stop.done());
        EXPECT_EQ(platform::testing::TestEnv::ReadFile(found), "1") << "the nester never found the stop";
        EXPECT_EQ(Marker().NestingBusyState, 0);
        EXPECT_EQ(Marker().Items.count, 0);
        EXPECT_FALSE(fs::exists(env.Path("nester/nst_ctrl.tmp")));
        const std::string written = platform::testing::TestEnv::ReadFile(log);
        EXPECT_NE(written.find("Command: 1\n"), std::string::npos) << written;
        EXPECT_NE(written.find("NESTER Terminated, status = 19"), std::string::npos) << written;
        EXPECT_EQ(laymor::StatusLine().StatusProgress, -1);
    }
}

// Nesting > Stop Batch while the batch's NEST /ALGORITHM=NESTER waits on the nester: the
// nester is told to stop, and the batch ends there, its SAVE not run.
TEST_F(NestQueueScenarioTest, StopBatchWhileTheBatchsNesterWorksTellsTheNester)
{
    if (::access("/usr/bin/python3", X_OK) != 0)
        ORACLE_MISSING("/usr/bin/python3 is missing");
    MakeFixture("shirt.dsp", 0.6);
    InstallNester(kStoppableNester);
    env.Write("job.btf", "@OPEN /FILE=shirt.dsp\n@NEST /ALGORITHM=NESTER /TIME=1\n@SAVE /FILE=nested\n");
    laymor::Batch().BatchMessagePath = env.Path("job.msg");
    ActWhen stop([] { return laymor::OutsideNesterProgress() == 40; },
                 [this] {
                     return platform::qt::ChooseMenuItem(*main, {"Nesting", "Stop Batch"});
                 });
    AnswerMessageBox(platform::IDOK);  // the batch says it was interrupted
    laymor::StartBatchFile(env.Path("job.btf"));
    const std::string found = env.Path("nester/found-command");
    ASSERT_TRUE(WaitFor([&] { return laymor::RunningNester() == nullptr && fs::exists(found); }, 60));
    Pump();
    EXPECT_TRUE(stop.done());
    EXPECT_EQ(platform::testing::TestEnv::ReadFile(found), "1") << "the nester never found the stop";
    const std::string msg = platform::testing::TestEnv::ReadFile(env.Path("job.msg"));
    EXPECT_NE(msg.find("@NEST /ALGORITHM=NESTER /TIME=1 \n"), std::string::npos) << msg;
    EXPECT_NE(msg.find("### Batch was cancelled \n"), std::string::npos) << msg;
    EXPECT_EQ(msg.find("@SAVE"), std::string::npos) << msg;
    EXPECT_FALSE(fs::exists(env.Path("nested.DSP")));
    EXPECT_FALSE(fs::exists(env.Path("nester/nst_ctrl.tmp")));
    EXPECT_EQ(Marker().NestingBusyState, 0);
}

// A queue runs unattended: jobs whose New Length holds only part of their order are nested
// into it, saved and given their figures one after the other; no box waits for a person
// to say what was left off.
TEST_F(NestQueueScenarioTest, JobsTooShortForTheirOrderRunOnWithoutABox)
{
    const std::string shirt = MakeFixture("shirt.dsp", 1.0);
    const std::string pants = MakeFixture("pants.dsp", 1.2);
    laymor::CMultipleNesting* queue = OpenQueue();
    ASSERT_NE(queue, nullptr);
    platform::Window* grid = queue->GetDlgItem(laymor::kQueueGridId);
    AnswerFiles({shirt, pants});
    ASSERT_TRUE(platform::qt::DoubleClickGridCell(*grid, 1, laymor::QcFile));
    Pump();
    laymor::CNestBatchGrid& table = queue->Grid();
    ASSERT_EQ(table.GetRowCount(), 3);
    const char* algorithms[] = {"Quick ", "Standard "};
    for (int r = 1; r <= 2; ++r) {
        ASSERT_TRUE(platform::qt::ChooseInCell(*grid, r, laymor::QcAlgorithm, algorithms[r - 1]));
        ASSERT_TRUE(platform::qt::TypeInCell(*grid, r, laymor::QcNewLength, "40"));
    }
    queue->UserOpenMenuPopup(0);
    ASSERT_TRUE(ChooseIn(*queue, {"Queue Menu", "Run"}));
    EXPECT_EQ(platform::qt::UnattendedPrompts(), 0) << "a box waited for a person during the queue's run";
    EXPECT_EQ(queue->QueueIdle(), 1);
    for (int r = 1; r <= 2; ++r) {
        SCOPED_TRACE(r);
        const std::string result = table.GetValueRowCol(r, laymor::QcOutputFile);
        ASSERT_TRUE(fs::is_regular_file(result));
        EXPECT_GT(table.NumberAt(r, laymor::QcNewEfficiency), 10.0);
        EXPECT_LE(table.NumberAt(r, laymor::QcNewLength), 40.0);
        AnswerFileDialog(result);
        ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
        EXPECT_GT(Marker().Items.count, 0);
        EXPECT_LT(Marker().Items.count, 9);
        laymortest::ExpectPlacedItemsApart(result);
    }
}

// A queue whose file cannot be written (its folder gone): the run nests and saves every
// job, and says once, at its end, that the queue file was not saved; no box after each job
// holds the unattended run.
TEST_F(NestQueueScenarioTest, AQueueFileThatCannotBeWrittenIsToldOnceAfterTheRun)
{
    const std::string shirt = MakeFixture("shirt.dsp", 1.0);
    const std::string pants = MakeFixture("pants.dsp", 1.2);
    const std::string gone = env.Path("gone/queue.nst");
    platform::WriteProfileString(platform::kVelmoraIni, "AutoNestQue", "LastPath", gone);
    laymor::CMultipleNesting* queue = OpenQueue();
    ASSERT_NE(queue, nullptr);
    platform::Window* grid = queue->GetDlgItem(laymor::kQueueGridId);
    AnswerFiles({shirt, pants});
    ASSERT_TRUE(platform::qt::DoubleClickGridCell(*grid, 1, laymor::QcFile));
    Pump();
    ASSERT_EQ(queue->Grid().GetRowCount(), 3);
    for (int r = 1; r <= 2; ++r)
        ASSERT_TRUE(platform::qt::ChooseInCell(*grid, r, laymor::QcAlgorithm, "Quick "));
    AnswerMessageBox(platform::IDOK);
    queue->UserOpenMenuPopup(0);
    ASSERT_TRUE(ChooseIn(*queue, {"Queue Menu", "Run"}));
    EXPECT_EQ(platform::qt::PendingAnswers(), 0);
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find(gone), std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    EXPECT_EQ(platform::qt::UnattendedPrompts(), 0) << "a box waited for a person during the queue's run";
    for (int r = 1; r <= 2; ++r) {
        SCOPED_TRACE(r);
        EXPECT_TRUE(fs::is_regular_file(queue->Grid().GetValueRowCol(r, laymor::QcOutputFile)));
        EXPECT_GT(queue->Grid().NumberAt(r, laymor::QcNewEfficiency), 10.0);
    }
    EXPECT_FALSE(fs::exists(gone));
}

// Chooses the queue's Stop once a job nests, from a timer of its own (as the user's click
// arrives while the run pumps its messages).
class StopQueueWhenNesting : public platform::Window {
public:
    explicit StopQueueWhenNesting(laymor::CMultipleNesting& queue) : m_queue(queue)
    {
        CreateWindowFrom(platform::DialogTemplate{"stop", {0, 0, 1, 1}, {}, false}, nullptr);
        SetTimer(1, 20);
    }
    void OnTimer(int) override
    {
        if (m_chosen || Marker().NestingBusyState == 0)
            return;
        m_chosen = true;
        m_queue.UserOpenMenuPopup(0);
        m_ok = platform::qt::ChooseMenuItem(m_queue, {"Queue Menu", "Stop"});
    }
    bool chosen() const { return m_chosen && m_ok; }

private:
    laymor::CMultipleNesting& m_queue;
    bool m_chosen = false, m_ok = false;
};

TEST_F(NestQueueScenarioTest, StopDuringAJobLeavesItsRowWithoutResultsAndSavesNothing)
{
    const std::string shirt = MakeFixture("shirt.dsp", 1.0);
    laymor::EngineNesting().VorelTime = -30;
    laymor::CMultipleNesting* queue = OpenQueue();
    ASSERT_NE(queue, nullptr);
    platform::Window* grid = queue->GetDlgItem(laymor::kQueueGridId);
    AnswerFileDialog(shirt);
    ASSERT_TRUE(platform::qt::DoubleClickGridCell(*grid, 1, laymor::QcFile));
    ASSERT_TRUE(platform::qt::ChooseInCell(*grid, 1, laymor::QcAlgorithm, "Standard "));
    ASSERT_TRUE(platform::qt::TypeInCell(*grid, 1, laymor::QcNewLength, "90"));
    ASSERT_FALSE(fs::exists(laymor::GetNestQueuePath()));

    StopQueueWhenNesting stop(*queue);
    const auto started = std::chrono::steady_clock::now();
    queue->UserOpenMenuPopup(0);
    ASSERT_TRUE(ChooseIn(*queue, {"Queue Menu", "Run"}));
    EXPECT_TRUE(stop.chosen());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(25));
    EXPECT_EQ(queue->QueueIdle(), 1);
    EXPECT_EQ(Marker().NestingBusyState, 0);
    laymor::CNestBatchGrid& table = queue->Grid();
    EXPECT_EQ(table.GetValueRowCol(1, laymor::QcNewEfficiency), "");
    EXPECT_EQ(table.GetValueRowCol(1, laymor::QcNewLength), "90");
    EXPECT_FALSE(fs::exists(env.Path("shirt_Result1.dsp")));
    EXPECT_FALSE(fs::exists(laymor::GetNestQueuePath()));
    EXPECT_FALSE(fs::exists(laymor::QueueColumnWidthsPath()));
}

// The engine as the queue's Vorel job calls it, with its time cut to two seconds.
int g_vorelSeconds = 0;
int ShortAutoNest(int bySets, int maxTime, double stopEfficiency, int extend, double* length, int* compIds,
                  NPoint* centres, double* angles, int* flips, int* folds, int* count)
{
    g_vorelSeconds = maxTime;
    return NAutoNest(bySets, 2, stopEfficiency, extend, length, compIds, centres, angles, flips, folds,
                     count);
}

TEST_F(NestQueueScenarioTest, AVorelJobRunsTheEnginePassesByItsMaxTimeAndAPavroJobRunsPavro)
{
    const std::string shirt = MakeFixture("shirt.dsp", 1.0);
    const std::string pants = MakeFixture("pants.dsp", 1.1);
    laymor::NestingEngine().AutoNest = ShortAutoNest;
    g_vorelSeconds = 0;
    // The matching nesting's clock runs a second a reading: its minutes pass at once.
    unsigned ticks = 0;
    laymor::EngineNesting().TickCount = [&ticks] { return ticks += 1000; };
    laymor::CMultipleNesting* queue = OpenQueue();
    ASSERT_NE(queue, nullptr);
    platform::Window* grid = queue->GetDlgItem(laymor::kQueueGridId);
    AnswerFiles({shirt, pants});
    ASSERT_TRUE(platform::qt::DoubleClickGridCell(*grid, 1, laymor::QcFile));
    laymor::CNestBatchGrid& table = queue->Grid();
    ASSERT_EQ(table.GetRowCount(), 3);
    // Row 1 (pants): Pavro; row 2 (shirt): Vorel for 3 minutes.
    ASSERT_TRUE(platform::qt::ChooseInCell(*grid, 1, laymor::QcAlgorithm, "Pavro"));
    ASSERT_TRUE(platform::qt::TypeInCell(*grid, 2, laymor::QcMaxTime, "3"));
    queue->UserOpenMenuPopup(0);
    ASSERT_TRUE(ChooseIn(*queue, {"Queue Menu", "Run"}));
    EXPECT_EQ(g_vorelSeconds, 180);
    EXPECT_GT(table.NumberAt(2, laymor::QcNewEfficiency), 10.0);
    const std::string result = env.Path("shirt_Result2.dsp");
    ASSERT_TRUE(fs::is_regular_file(result));
    // The Pavro row is nested by the matching nesting and saved with its figures.
    EXPECT_GT(table.NumberAt(1, laymor::QcNewEfficiency), 10.0);
    EXPECT_TRUE(fs::is_regular_file(env.Path("pants_Result1.dsp")));
    AnswerFileDialog(result);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    EXPECT_EQ(Marker().Items.count, 9);
    laymortest::ExpectPlacedItemsApart(result);
}

TEST_F(NestQueueScenarioTest, SaveQueueAsAndOpenQueueFileReplaceTheRowsAndADamagedFileIsReported)
{
    const std::string shirt = MakeFixture("shirt.dsp", 1.0);
    laymor::CMultipleNesting* queue = OpenQueue();
    ASSERT_NE(queue, nullptr);
    platform::Window* grid = queue->GetDlgItem(laymor::kQueueGridId);
    AnswerFileDialog(shirt);
    ASSERT_TRUE(platform::qt::DoubleClickGridCell(*grid, 1, laymor::QcFile));
    laymor::CNestBatchGrid& table = queue->Grid();
    ASSERT_EQ(table.GetRowCount(), 2);

    const std::string saved = env.Path("jobs.nst");
    AnswerFileDialog(saved);
    ASSERT_TRUE(ChooseIn(*queue, {"Queue Menu", "Save Queue as"}));
    ASSERT_TRUE(fs::is_regular_file(saved));
    EXPECT_EQ(laymor::GetNestQueuePath(), saved);

    // Clear the rows, then open the saved queue: its rows come back, the cleared ones are
    // not saved first.
    table.SelectRows(1, 2);
    queue->UserOpenMenuPopup(0);
    ASSERT_TRUE(ChooseIn(*queue, {"Queue Menu", "Clear"}));
    ASSERT_EQ(table.GetRowCount(), 1);
    AnswerFileDialog(saved);
    queue->UserOpenMenuPopup(0);
    ASSERT_TRUE(ChooseIn(*queue, {"Queue Menu", "Open Queue File"}));
    ASSERT_EQ(table.GetRowCount(), 2);
    EXPECT_EQ(table.GetValueRowCol(1, laymor::QcFile), shirt);
    EXPECT_EQ(table.GetValueRowCol(1, laymor::QcOutputFile), env.Path("shirt_Result1.dsp"));

    // A damaged queue file: the message names it, the queue shows empty, the file stays.
    const std::string damaged = env.Path("damaged.nst");
    std::ofstream(damaged, std::ios::binary) << std::string("\x05\x00\x00\x00", 4) << "abc";
    AnswerFileDialog(damaged);
    AnswerMessageBox(platform::IDOK);
    queue->UserOpenMenuPopup(0);
    ASSERT_TRUE(ChooseIn(*queue, {"Queue Menu", "Open Queue File"}));
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find(damaged), std::string::npos);
    EXPECT_EQ(table.GetRowCount(), 1);
    EXPECT_EQ(fs::file_size(damaged), 7u);
}

// A damaged queue file opened and the window closed with the queue as it was shown, empty:
// the file stays as it was, for the user to mend or replace; rows added to the queue then
// are saved over it.
TEST_F(NestQueueScenarioTest, ADamagedQueueFileIsNotOverwrittenWithTheEmptyQueueShownForIt)
{
    const std::string shirt = MakeFixture("shirt.dsp", 1.0);
    laymor::CMultipleNesting* queue = OpenQueue();
    ASSERT_NE(queue, nullptr);
    const std::string damaged = env.Path("damaged.nst");
    const std::string bytes = std::string("\x05\x00\x00\x00", 4) + "abc";
    std::ofstream(damaged, std::ios::binary) << bytes;
    AnswerFileDialog(damaged);
    AnswerMessageBox(platform::IDOK);
    queue->UserOpenMenuPopup(0);
    ASSERT_TRUE(ChooseIn(*queue, {"Queue Menu", "Open Queue File"}));
    ASSERT_EQ(laymor::GetNestQueuePath(), damaged);
    queue->UserOpenMenuPopup(0);
    ASSERT_TRUE(ChooseIn(*queue, {"Queue Menu", "Close"}));
    EXPECT_EQ(platform::testing::TestEnv::ReadFile(damaged), bytes) << "the empty queue was saved over it";
    // A row added: the queue the user made is saved in the file's place.
    queue = OpenQueue();
    ASSERT_NE(queue, nullptr);
    AnswerFileDialog(shirt);
    ASSERT_TRUE(
        platform::qt::DoubleClickGridCell(*queue->GetDlgItem(laymor::kQueueGridId), 1, laymor::QcFile));
    queue->UserOpenMenuPopup(0);
    ASSERT_TRUE(ChooseIn(*queue, {"Queue Menu", "Close"}));
    laymor::QueueTable kept;
    std::string error;
    ASSERT_EQ(laymor::LoadQueueTable(damaged, kept, error), laymor::QueueFileRead::Loaded) << error;
    EXPECT_EQ(kept.At(1, laymor::QcFile), shirt);
}

// Whether the file holds an arc section of the radius with the older format's straight
// flag after it (1) or the current format's end of record (0); -1 without it.
int ArcSectionFormat(const std::string& path, double radius)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string key(1, '\x03');
    unsigned char raw[8];
    std::memcpy(raw, &radius, 8);
    key.append(reinterpret_cast<const char*>(raw), 8);
    const std::size_t at = bytes.find(key);
    if (at == std::string::npos || at + key.size() >= bytes.size())
        return -1;
    const char next = bytes[at + key.size()];
    return next == '\x04' ? 1 : next == '\x00' ? 0 : -1;
}

TEST_F(NestQueueScenarioTest, TheOutputFileDialogsOlderFormatSavesTheResultInIt)
{
    // A marker whose triangle has a gently bent side (an arc section of radius 1000).
    NewSheet();
    const int style = laymortest::AddStyle("Style", 1, 1);
    laymor::PieceRecord* piece = laymortest::MakePiece({{0, 0}, {30, 0}, {0, 30}});
    piece->styleIndex = style;
    piece->quantity = 2;
    piece->arcs = new laymor::ArcBlock{{1, 2, 1000.0}};
    piece->arcCount = 1;
    laymor::AppendPiece(piece);
    const std::string bent = env.Path("bent.dsp");
    ASSERT_TRUE(laymor::SaveMarkerFile(bent.c_str()));
    ASSERT_EQ(ArcSectionFormat(bent, 1000.0), 0) << "saved in the current format";
    laymor::NewMarker(1);
    laymor::EngineNesting().VorelTime = -1;

    laymor::CMultipleNesting* queue = OpenQueue();
    ASSERT_NE(queue, nullptr);
    platform::Window* grid = queue->GetDlgItem(laymor::kQueueGridId);
    AnswerFileDialog(bent);
    ASSERT_TRUE(platform::qt::DoubleClickGridCell(*grid, 1, laymor::QcFile));
    laymor::CNestBatchGrid& table = queue->Grid();
    ASSERT_EQ(table.GetRowCount(), 2);
    // The Output File's dialog offers the older format; it is chosen there.
    const std::string older = env.Path("bent_older.dsp");
    bool offered = false;
    AnswerDialog([&](platform::Dialog& d) {
        auto& fd = dynamic_cast<CLUMFileDialog&>(d);
        platform::Window* box = fd.GetDlgItem(IDC_LUMFILE_SAVE7);
        offered = box != nullptr && box->IsWindowVisible();
        if (box != nullptr)
            box->SetCheck(platform::BST_CHECKED);
        fd.UserSetFolder(env.Path(""));
        fd.UserSelect(older);
        EXPECT_TRUE(fd.UserConfirm());
    });
    ASSERT_TRUE(platform::qt::DoubleClickGridCell(*grid, 1, laymor::QcOutputFile));
    Pump();
    EXPECT_TRUE(offered);
    EXPECT_EQ(table.GetValueRowCol(1, laymor::QcOutputFile), older);
    EXPECT_EQ(laymor::MarkerFile().SaveOlderFormat, 1);

    queue->UserOpenMenuPopup(0);
    ASSERT_TRUE(ChooseIn(*queue, {"Queue Menu", "Run"}));
    ASSERT_EQ(queue->QueueIdle(), 1);
    ASSERT_TRUE(fs::is_regular_file(older));
    EXPECT_EQ(ArcSectionFormat(older, 1000.0), 1) << "the arc carries its straight flag";
    // The result still opens with both copies placed.
    AnswerFileDialog(older);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    EXPECT_EQ(Marker().Items.count, 2);
}

TEST_F(NestQueueScenarioTest, ANesterGoingPostsTheStopMessageToTheView)
{
    CLaymorView& view = *main->View();
    // While nothing runs the message is ignored.
    {
        laymor::CNester idle;
    }
    {
        CLaymorView::LongOperation op(view);
        EXPECT_EQ(view.PumpMessages(), 0);
        {
            laymor::CNester nester;
        }
        EXPECT_EQ(view.PumpMessages(), 1) << "the pump waiting on the run is told to stop";
        EXPECT_EQ(view.PumpMessages(), 0);
    }
}

}  // namespace
