// Batches started as a marker maker starts them, from Nesting > Start Batch: a batch that
// starts a new marker asks first about the changed one on the board; DESIGN reports its
// statement done; the marker report written after a nesting batch counts what it placed.
#include <filesystem>
#include <string>

#include "import/tests/ImportTesting.h"
#include "laymor/dialogs/MarkerReport.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/shell/BatchRunner.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "platform/StateReset.h"
#include "platform/testing/Openpyxl.h"

namespace {

using laymor::Marker;
namespace fs = std::filesystem;

class BatchRunsProgramTest : public laymortest::LaymorProgramTest {
protected:
    // The program started on a marker file of one piece placed once.
    void StartOnMarker()
    {
        const std::string marker = OnePieceMarkerFile("shirts", 200, 100, 1);
        Start("\"" + marker + "\"");
        ASSERT_EQ(Marker().Items.count, 1);
    }
    // Nesting > Start Batch on the text; the message file's text ("" when none was written).
    std::string StartBatch(const std::string& text)
    {
        env.Write("job.btf", text);
        const std::string messages = env.Path("job.msg");
        fs::remove(messages);
        AnswerDialog([&](platform::Dialog& d) {
            d.SetDlgItemText(4347, env.Path("job.btf"));
            d.SendCommand(4347, platform::EN_CHANGE);
            d.SetDlgItemText(4348, messages);
            d.SendCommand(platform::IDOK);
        });
        EXPECT_TRUE(Choose({"Nesting", "Start Batch..."}));
        return fs::exists(messages) ? platform::testing::TestEnv::ReadFile(messages) : "";
    }
};

TEST_F(BatchRunsProgramTest, ABatchAsksBeforeItReplacesTheChangedMarker)
{
    StartOnMarker();
    Marker().MarkerModified = 1;  // as after a move on the board
    // Cancel: the batch does not run and the marker stays.
    AnswerMessageBox(platform::IDCANCEL);
    EXPECT_EQ(StartBatch("@NEW\n"), "");
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "Save current changes: shirts.dsp");
    EXPECT_EQ(platform::qt::AnsweredMessageBoxCaption(), "Laymor");
    EXPECT_EQ(Marker().Items.count, 1);
    EXPECT_EQ(Marker().MarkerModified, 1);
    // No: the changes go and the batch runs.
    AnswerMessageBox(platform::IDNO);
    EXPECT_EQ(StartBatch("@NEW\n"), "@NEW \n--- Batch operation is performed \n--- End of BATCH-stream \n");
    EXPECT_EQ(Marker().Items.count, 0);
    // An unchanged marker is not asked about.
    EXPECT_EQ(StartBatch("@NEW\n"), "@NEW \n--- Batch operation is performed \n--- End of BATCH-stream \n");
}

TEST_F(BatchRunsProgramTest, DesignWritesItsResultLine)
{
    Start();
    fs::copy_file(SourceRoot() / "samples/designs/sample.dsn", env.Path("sample.dsn"));
    EXPECT_EQ(StartBatch("@DESIGN /FILE=sample\n@DESIGN /FILE=missing\n"),
              "@DESIGN /FILE=sample \n--- Batch operation is performed \n"
              "@DESIGN /FILE=missing \n### The file could not be read: " +
                  env.Path("missing.DSN") + ": the file does not exist\n--- End of BATCH-stream \n");
    EXPECT_EQ(Marker().Styles.count, 1);
}

// The pieces imported unplaced, the nesting inside its statement (textile) or after it
// (quick, then Continue Batch saves): the report counts the four placed pieces, and the
// size's row its sums and its set.
TEST_F(BatchRunsProgramTest, TheMarkerReportAfterANestingBatchCountsThePlacedPieces)
{
    OPENPYXL_OR_SKIP();
    Start();
    env.Write("pieces.dxf", importtest::TwoPiecesInAFrame().Str());
    const struct {
        const char* nest;
        bool continued;
    } cases[] = {{"@NEST /ALGORITHM=TEX /TIME=-2", false}, {"@NEST /ALGORITHM=QUICK /TIME=2", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nest);
        std::string msg = StartBatch(std::string("@NEW\n@IMPORT /FILE=pieces.dxf /QUANTITY=2 /CLEAR=YES\n"
                                                 "@MARKER /LENGTH=300 /HEIGHT=70\n") +
                                     c.nest + "\n@SAVE /FILE=nested\n");
        if (c.continued) {
            ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 60));
            ASSERT_TRUE(Choose({"Nesting", "Continue Batch"}));
            msg = platform::testing::TestEnv::ReadFile(env.Path("job.msg"));
        }
        ASSERT_EQ(msg.find("###"), std::string::npos) << msg;
        ASSERT_NE(msg.find("--- End of BATCH-stream"), std::string::npos) << msg;
        ASSERT_EQ(Marker().Items.count, 4);
        const std::string book = env.Path("report.xlsx");
        std::filesystem::remove(book);
        AnswerDialog([&](platform::Dialog& d) {
            for (int id : {laymor::IdcReportMarker, laymor::IdcReportPieces})
                d.CheckDlgButton(id, platform::BST_CHECKED);
            d.CheckDlgButton(laymor::IdcReportCreateMetafile, platform::BST_UNCHECKED);
            d.SetDlgItemText(laymor::IdcReportWorkbookPath, book);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"File", "Report to Excel..."}));
        const std::string cells = platform::testing::Openpyxl(book, R"(
ws = openpyxl.load_workbook(path).worksheets[0]
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            print(c.coordinate, repr(c.value))
)");
        EXPECT_NE(cells.find("A11 'Placed'\nC11 4\n"), std::string::npos) << cells;
        // The size's row: order 1, perimeters 2 x (160 + 120), areas 2 x 0.24 m², one set of 2 each.
        EXPECT_NE(cells.find("A22 '[1]'\nB22 1\nC22 760\nD22 0.48\nE22 1\n"), std::string::npos) << cells;
        Marker().MarkerModified = 0;
    }
}

}  // namespace

namespace {

// In cut/plot order the batch items are greyed; resting on one tells why.
TEST_F(BatchRunsProgramTest, AGreyedStartBatchSaysToLeaveCutPlotOrder)
{
    StartOnMarker();
    ASSERT_TRUE(Choose({"View", "Cut/Plot Order"}));
    ASSERT_TRUE(main->QueryCommand(5177).checked);
    for (const char* item : {"Start Batch...", "Continue Batch"}) {
        SCOPED_TRACE(item);
        std::string seen;
        ASSERT_TRUE(
            platform::qt::HoverMenuItem(*main, {"Nesting", item}, [&] { seen = main->ShownPaneText(0); }));
        EXPECT_NE(seen.find("(leave View, Cut/Plot Order first)"), std::string::npos) << seen;
    }
    EXPECT_FALSE(main->QueryCommand(5170).enabled);
    EXPECT_FALSE(Choose({"Nesting", "Start Batch..."}));
    // Out of cut/plot order Start Batch is there again.
    ASSERT_TRUE(Choose({"View", "Cut/Plot Order"}));
    EXPECT_TRUE(main->QueryCommand(5170).enabled);
}

}  // namespace

namespace {

// A marker the batch saved is no changed marker: the next batch, New or Open asks nothing
// about it (it was still marked changed, and the next batch asked to save it, a box a
// hand-off from another program waited on). One the batch changed after its save stays a
// changed marker.
TEST_F(BatchRunsProgramTest, AMarkerTheBatchSavedIsNotAskedAbout)
{
    Start();
    env.Write("pieces.dxf", importtest::TwoPiecesInAFrame().Str());
    StartBatch("@IMPORT /FILE=pieces.dxf\n@SAVE /FILE=saved\n");
    EXPECT_EQ(Marker().MarkerModified, 0);
    EXPECT_EQ(StartBatch("@NEW\n"), "@NEW \n--- Batch operation is performed \n--- End of BATCH-stream \n");
    StartBatch("@IMPORT /FILE=pieces.dxf\n@SAVE /FILE=saved\n@IMPORT /FILE=pieces.dxf\n");
    EXPECT_EQ(Marker().MarkerModified, 1);
}

}  // namespace
