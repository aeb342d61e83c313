// The batch interpreter on its own: statements read from files (header, comments, line
// breaks, the 1024-character limit, '!'), the message file they write, PAUSE and the
// continuation, the parameter grammar and the commands' readings, file access checks.
#include "laymor/orders/BatchFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "laymor/testing/MarkerTest.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "resources/laymor_res/laymor_res.h"

namespace {

using laymor::Batch;
using laymor::BatchCommand;
namespace fs = std::filesystem;

// Feeds short batch texts to the interpreter and compares the message file, the commands handed
// over and the notices shown with what is expected. Run writes the text to a file, points the
// shared Batch() state at it, runs the stream and returns the message file. Commands and notices
// pile up over the runs of one test, so a test that runs twice clears the commands in between.
// Other tests skip the stream and call the readers, name builders and path helpers directly, some
// of them setting Batch() by hand first.
class BatchFileTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        resources.emplace(LoadLaymorRes());
    }
    void TearDown() override
    {
        // Released before the base class tears down, the reverse of SetUp.
        resources.reset();
        MarkerTest::TearDown();
    }
    // Writes the batch file and runs it; every command reached is recorded with its text.
    std::string Run(const std::string& text, const std::string& name = "run.btf")
    {
        const std::string path = env.Path(name);
        // The unnamed stream closes at the end of the statement, so the whole text is on disk
        // before the run. Binary mode keeps line breaks and NUL bytes as given.
        std::ofstream(path, std::ios::binary) << text;
        Batch().BatchFilePath = path;
        Batch().BatchMessagePath = env.Path("run.msg");
        Batch().BatchRunning = 1;
        laymor::RunBatchStream(
            [this](BatchCommand c, const std::string& p) {
                commands.push_back({c, p});
                // Only Set reports a result here; the other commands leave just their echo in the
                // message file.
                if (c == BatchCommand::Set)
                    laymor::WriteBatchMessage("", laymor::kBatchPerformed, false);
            },
            [] {}, [this](const std::string& box) { notices.push_back(box); });
        return platform::testing::TestEnv::ReadFile(env.Path("run.msg"));
    }
    std::optional<platform::ResourceScope> resources;
    std::vector<std::pair<BatchCommand, std::string>> commands;
    std::vector<std::string> notices;
};

TEST_F(BatchFileTest, FileWithoutStatementsEchoesOnlyItsComments)
{
    // Text before a first @ is dropped. The second blank after ;;; is the comment's own, kept as
    // written.
    EXPECT_EQ(Run("header text ; first\nmore ; second"),
              ";;;  first\n;;;  second\n--- End of BATCH-stream \n");
    EXPECT_TRUE(commands.empty());
}

TEST_F(BatchFileTest, ExclamationStatementEndsTheBatch)
{
    const std::string msg = Run("@NEW\n@!stop here\n@OPEN /FILE=A\n");
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].first, BatchCommand::New);
    // The ! statement is still echoed, but OPEN behind it is neither echoed nor handed over. The
    // resume index of 0 makes the next run start at the top.
    EXPECT_EQ(msg, "@NEW \n@!stop here \n--- End of BATCH-stream \n");
    EXPECT_EQ(Batch().BatchResumeIndex, 0);
}

TEST_F(BatchFileTest, LineBreaksAndBlanksFoldIntoOneBlank)
{
    Run("@OPEN\n   /FILE=A.DSP\n");
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].first, BatchCommand::Open);
    // The line break and three blanks become the single leading blank of the parameters.
    EXPECT_EQ(commands[0].second, " /FILE=A.DSP");
}

TEST_F(BatchFileTest, UnknownCommandStopsTheRestButTheStreamEnds)
{
    const std::string msg = Run("@FOO /X=1\n@NEW\n@SET /KEY=A /VALUE=b\n");
    EXPECT_TRUE(commands.empty());
    // After the wrong word the later statements are still read and echoed, each with the error
    // line, but none reaches the handler.
    EXPECT_EQ(msg, "@FOO /X=1 \n### Wrong batch operation-keyword - FOO\n"
                   "@NEW \n### Error in Batch operation, process was not completed. \n"
                   "@SET /KEY=A /VALUE=b \n### Error in Batch operation, process was not completed. \n"
                   "--- End of BATCH-stream \n");
}

TEST_F(BatchFileTest, LongStatementIsSplitAfter1024Characters)
{
    // "SET /KEY=A /VALUE=" has 18 characters, so the statement has 1500. The first 1024 are SET
    // and 1021 characters of parameters; the other 476 are read as a statement of their own and
    // reported as a wrong keyword.
    std::string statement = "SET /KEY=A /VALUE=" + std::string(1500 - 18, 'x');
    Run("@" + statement);
    ASSERT_EQ(commands.size(), 1u);  // the rest is no command word of the table
    EXPECT_EQ(commands[0].second.size() + 3, 1024u);
    EXPECT_NE(platform::testing::TestEnv::ReadFile(env.Path("run.msg"))
                  .find("### Wrong batch operation-keyword - " + std::string(476, 'x')),
              std::string::npos);
}

TEST_F(BatchFileTest, CommentCutOffByTheEndGetsItsLineBreak)
{
    // The comment comes out first because its statement is complete only at the end of the file.
    EXPECT_EQ(Run("@NEW ; last words"), ";;;  last words\n@NEW \n--- End of BATCH-stream \n");
}

TEST_F(BatchFileTest, EchoLinesHoldAtMostSeventyCharacters)
{
    // "@NEW /NAME=" has 11 characters and 111 in all, which split into 70 and 41.
    const std::string msg = Run("@NEW /NAME=" + std::string(100, 'n'));
    std::istringstream lines(msg);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line.size(), 70u);
    std::getline(lines, line);
    EXPECT_EQ(line, std::string(41, 'n'));
}

TEST_F(BatchFileTest, PauseStopsAndContinueResumesBehindIt)
{
    const std::string text = "@NEW\n@PAUSE /MSG=Change the paper\n@OPEN /FILE=A\n";
    const std::string first = Run(text);
    EXPECT_EQ(first,
              "@NEW \n@PAUSE /MSG=Change the paper \n### Batch was cancelled \n--- End of BATCH-stream \n");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0],
              "Change the paper\nBatch process interrupted.\nUse \"Continue Batch\"-menu item to continue ");
    // Two statements are done, NEW and PAUSE itself, so the next run begins at the third.
    EXPECT_EQ(Batch().BatchResumeIndex, 2);
    EXPECT_EQ(Batch().BatchRunning, 0);
    commands.clear();
    const std::string second = Run(text);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].first, BatchCommand::Open);
    // The second run adds to the message file of the first instead of starting it anew, and
    // finishing sets the index back to 0.
    EXPECT_EQ(second, first + "@OPEN /FILE=A \n--- End of BATCH-stream \n");
    EXPECT_EQ(Batch().BatchResumeIndex, 0);
}

TEST_F(BatchFileTest, ResumeIndexBelongsToItsOwnFile)
{
    // Leaves index 2 behind for one.btf. Had it been applied to two.btf, both of its statements
    // would have been skipped and no command recorded.
    Run("@NEW\n@PAUSE\n@NEW\n", "one.btf");
    ASSERT_EQ(Batch().BatchResumeIndex, 2);
    commands.clear();
    Run("@SET /KEY=A /VALUE=1\n@NEW\n", "two.btf");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].first, BatchCommand::Set);
}

TEST_F(BatchFileTest, CommandWordsMatchTheirShortForms)
{
    // Upper and lower case are alike, and several commands answer to more than one short form,
    // such as Dsn and des.
    const struct {
        const char* word;
        BatchCommand command;
    } cases[] = {
        {"-", BatchCommand::Pause},    {"pau", BatchCommand::Pause},   {"uni", BatchCommand::Unit},
        {"Dsn", BatchCommand::Design}, {"des", BatchCommand::Design},  {"MRK", BatchCommand::Marker},
        {"MAR", BatchCommand::Marker}, {"plo", BatchCommand::Plotter}, {"DISPLAY", BatchCommand::Display},
        {"nes", BatchCommand::Nest},   {"GLO", BatchCommand::Global},  {"cle", BatchCommand::Clear}};
    for (const auto& c : cases) {
        BatchCommand found{};
        ASSERT_TRUE(laymor::FindBatchCommand(c.word, &found)) << c.word;
        EXPECT_EQ(found, c.command) << c.word;
    }
    BatchCommand none{};
    // A word longer than the command or shorter than its short form is not accepted.
    EXPECT_FALSE(laymor::FindBatchCommand("OPENX", &none));
    EXPECT_FALSE(laymor::FindBatchCommand("NE", &none));
}

TEST_F(BatchFileTest, ParametersKeepTheirValuesCase)
{
    std::string unknown;
    // Keywords match in either case and blanks around = go away, while the value keeps its case,
    // its inner blank and the slashes of the path. The last parameter follows a comma and has no
    // slash. Each list entry pairs a short form, which may be empty, with the full word.
    const auto p = laymor::ReadBatchParameters(" /file = c:/My Dir/a.dsp /Log=no, key=V",
                                               {{"FI", "FILE"}, {"LO", "LOG"}, {"", "KEY"}}, &unknown);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].value, "c:/My Dir/a.dsp");
    EXPECT_EQ(p[1].value, "no");
    EXPECT_EQ(p[2].value, "V");
    EXPECT_TRUE(unknown.empty());
    // A keyword missing from the list comes back through the last argument, which stayed empty
    // while all were known.
    laymor::ReadBatchParameters(" /FILE=A /COLOR=RED", {{"FI", "FILE"}}, &unknown);
    EXPECT_EQ(unknown, "COLOR");
}

TEST_F(BatchFileTest, ListWordsFollowTheirWidths)
{
    std::string ext;
    // Close spellings must be kept apart: HPGL2 and HP-GL 2 are the same device, HP2 is another.
    // Lower case is found too, and an unlisted word gives 0.
    const struct {
        const char* value;
        int device;
    } cases[] = {{"HP-GL 2", 30}, {"HP2", 40},   {"CYBCUT", 12}, {"WILD CUTTER/PLOTTER", 70},
                 {"HPGL2", 30},   {"AP700", 34}, {"dmpl", 10},   {"Saffor Printer/Plotter", 82},
                 {"XYZ", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(laymor::PlotDeviceOfWord(c.value, &ext), c.device) << c.value;
}

TEST_F(BatchFileTest, CommandReadingsReportTheirErrors)
{
    // Each text is read by its command's own reader and must leave exactly this one line in the
    // message file. The lists cover missing keywords, unknown keywords and values out of range.
    const struct {
        std::string text;
        BatchCommand command;
        std::string line;
    } cases[] = {
        {"", BatchCommand::Unit, "### Required keywords are missing\n"},
        {" METER", BatchCommand::Unit, "### Wrong batch unit-keyword - METER\n"},
        {" /KEY=A", BatchCommand::Set, "### Required keywords are missing\n"},
        {" /SECTION=Laymor /KEY=PostSave /VALUE=rm", BatchCommand::Set,
         "### Wrong batch set-keyword - Laymor\n"},
        {" /SEC=Brunic /KEY=Batch /VALUE=x.btf", BatchCommand::Set, "### Wrong batch set-keyword - Brunic\n"},
        {" /KEY=[x /VALUE=1", BatchCommand::Set,
         "### Wrong batch set-keyword - [x (it begins with \"[\", which makes the line a section heading)\n"},
        {" /FORMAT=STEP /FILE=A", BatchCommand::Export, "### Wrong Batch export format-keyword - STEP\n"},
        {" /FILE=A", BatchCommand::Export, "### Required keywords are missing\n"},
        {" /FILE=A /GDIR=3", BatchCommand::Import, "### Ignore import GDIR = 3\n"},
        {" /FILE=A /GBUF=0", BatchCommand::Import, "### Ignore import GBUF = 0\n"},
        {" /FILE=A /FORMAT=STEP", BatchCommand::Import, "### Wrong batch import format-keyword - STEP\n"},
        {" /GDIR=7", BatchCommand::Global, "### Wrong batch global set-keyword - GDIR=7\n"},
        {" /SIDE=Q", BatchCommand::Global, "### Wrong batch global set-keyword - SIDE=Q\n"},
        {" /ALGORITHM=FAST", BatchCommand::Nest, "### Wrong batch nest algorithm - FAST\n"},
        {" /COLOR=2", BatchCommand::Marker, "### Wrong batch marker-keyword - COLOR\n"},
        {" /FILE=A /SPEED=2", BatchCommand::Plotter, "### Wrong Batch plotter-keyword - SPEED\n"},
    };
    for (const auto& c : cases) {
        const std::string path = env.Path("read.msg");
        // The readers report through the shared message file, so it is opened by hand here, where
        // no stream is running.
        Batch().messages = std::fopen(path.c_str(), "wb");
        ASSERT_NE(Batch().messages, nullptr);
        switch (c.command) {
        case BatchCommand::Unit: {
            int unit = 0;
            laymor::ReadUnitRequest(c.text, &unit);
            break;
        }
        case BatchCommand::Set: {
            laymor::SetRequest r;
            laymor::ReadSetRequest(c.text, &r);
            break;
        }
        case BatchCommand::Export: {
            laymor::ExportRequest r;
            laymor::ReadExportRequest(c.text, 1.0, &r);
            break;
        }
        case BatchCommand::Import: {
            laymor::BatchImportRequest r;
            laymor::ReadImportRequest(c.text, Batch(), &r);
            break;
        }
        case BatchCommand::Global: {
            laymor::GlobalRequest r;
            laymor::ReadGlobalRequest(c.text, &r);
            break;
        }
        case BatchCommand::Nest: {
            laymor::NestRequest r;
            EXPECT_FALSE(laymor::ReadNestRequest(c.text, &r));
            break;
        }
        case BatchCommand::Marker: {
            laymor::MarkerRequest r;
            laymor::ReadMarkerRequest(c.text, &r);
            break;
        }
        // Plotter is the one command of the table left for this branch; a new row with another
        // command needs a case of its own.
        default: {
            laymor::PlotRequest r;
            laymor::ReadPlotterRequest(c.text, 1.0, &r);
            break;
        }
        }
        // Closed before reading so that buffered text reaches the file, and cleared so that
        // nothing writes to a closed handle.
        std::fclose(Batch().messages);
        Batch().messages = nullptr;
        EXPECT_EQ(platform::testing::TestEnv::ReadFile(path), c.line) << c.text;
    }
}

TEST_F(BatchFileTest, ImportUnitsAndFormatsFollowTheirLists)
{
    laymor::BatchImportRequest r;
    // The words become numbers: METER gives unit 6 and aama format 5 with the extension aam. GDIR
    // 0 is turned into 15, while GMIR 2 passes through unchanged.
    ASSERT_TRUE(laymor::ReadImportRequest(" /FILE=A /UNIT=METER /FORMAT=aama /GDIR=0 /GMIR=2", Batch(), &r));
    EXPECT_EQ(r.unit, 6);
    EXPECT_EQ(r.format, 5);
    EXPECT_EQ(r.extension, "aam");
    EXPECT_EQ(r.gdir, 15);
    EXPECT_EQ(r.gmir, 2);
    laymor::BatchImportRequest next;
    // A request that names no format takes format and extension from the batch state, as set here
    // by hand.
    Batch().BatchImportFormat = 6;
    Batch().BatchImportExtension = "hpg";
    ASSERT_TRUE(laymor::ReadImportRequest(" /FILE=B", Batch(), &next));
    EXPECT_EQ(next.format, 6);
    EXPECT_EQ(next.extension, "hpg");
}

TEST_F(BatchFileTest, NestAndDisplayReadings)
{
    laymor::NestRequest n;
    ASSERT_TRUE(laymor::ReadNestRequest(" /ALGORITHM=tex /TIME=5 /BUNDLES=N", &n));
    EXPECT_EQ(n.algorithm, laymor::NestAlgorithm::Textile);
    EXPECT_EQ(n.time, 5);
    EXPECT_TRUE(n.bundles);
    const laymor::DisplayRequest d = laymor::ReadDisplayRequest(" /TEXT=N /TEXT=Y /TILT=no");
    // A repeated keyword keeps both answers: TEXT=N puts its bits into clear and TEXT=Y puts the
    // same bits into set, neither removing the other. TILT=no adds 0x04000000 to clear alone.
    EXPECT_EQ(d.set, 0x039800FAu);
    EXPECT_EQ(d.clear, 0x039800FAu | 0x04000000u);
}

TEST_F(BatchFileTest, NumberedSaveNames)
{
    const std::vector<std::string> taken = {"/m/ABC----1.DSP"};
    // Stands in for the disk, so the test needs no files.
    const auto exists = [&](const std::string& p) {
        return std::find(taken.begin(), taken.end(), p) != taken.end();
    };
    const struct {
        const char* marker;
        const char* name;
        int counter;
    } cases[] = {{"/m/ABC.DSP", "/m/ABC----2.DSP", -1},
                 {"/m/LONGMARKERNAME.DSP", "/m/LONGMARKERNA-1.DSP", 0},
                 {"", "backup-1.dsp", 0}};
    for (const auto& c : cases) {
        int counter = 0;
        EXPECT_EQ(laymor::NumberedBatchName(c.marker, &counter, exists), c.name);
        EXPECT_EQ(counter, c.counter);
    }
}

TEST_F(BatchFileTest, FileAccessAddsTheDefaultExtensionAndFindsOtherCases)
{
    // The path is rewritten in place to the file that was found, here with the default extension
    // added.
    std::ofstream(env.Path("A.btf")) << "x";
    std::string path = env.Path("A");
    EXPECT_EQ(laymor::CheckFileAccess(path, "btf", 0), 1);
    EXPECT_EQ(path, env.Path("A.btf"));
    // Once a file has exactly the name asked for, it wins over the one with the extension.
    std::ofstream(env.Path("A")) << "x";
    path = env.Path("A");
    EXPECT_EQ(laymor::CheckFileAccess(path, "btf", 0), 1);
    EXPECT_EQ(path, env.Path("A"));
    std::ofstream(env.Path("shirt.dsp")) << "x";
    path = env.Path("SHIRT");
    EXPECT_EQ(laymor::CheckFileAccess(path, "DSP", 0), 1);
    EXPECT_EQ(path, env.Path("shirt.dsp"));
    // Two files differing only in case can exist only on a case-sensitive file system. Neither
    // matches twice.dsp exactly, so the check refuses to choose and sets the flag.
    std::ofstream(env.Path("Twice.dsp")) << "x";
    std::ofstream(env.Path("TWICE.dsp")) << "x";
    path = env.Path("twice.dsp");
    bool ambiguous = false;
    EXPECT_EQ(laymor::CheckFileAccess(path, "DSP", 0, &ambiguous), 0);
    EXPECT_TRUE(ambiguous);
    // With mode 1 the file need not exist yet, but its directory must, as the next path shows.
    path = env.Path("new.msg");
    EXPECT_NE(laymor::CheckFileAccess(path, "msg", 1), 0);
    path = env.Path("nowhere/new.msg");
    EXPECT_EQ(laymor::CheckFileAccess(path, "msg", 1), 0);
    path = "";
    EXPECT_EQ(laymor::CheckFileAccess(path, "msg", 0), 0);
}

// Truncated and hostile files end with a message file and a run that is over.
TEST_F(BatchFileTest, HostileFilesEndCleanly)
{
    static const char kNul[] = "@NEW /NAME=a\0b\n@SET /KEY=\0 /VALUE=1";
    // The length is passed explicitly because a plain C string would end at the first NUL; the 1
    // taken off is the literal's own terminator.
    const std::string nul(kNul, sizeof kNul - 1);
    const std::string cases[] = {
        "@",
        "@@@@",
        ";",
        "@;",
        "@NEW /NAME=",
        "@SET /KEY= /VALUE=",
        "@SET ====,,,,",
        "@IMPORT /FILE",
        "@OPEN /FILE=../../../../etc/passwd",
        "@SAVE /FILE=/nonexistent/dir/x.dsp",
        nul,
        "@DESIGN /FILE=A" + std::string(3000, ' ') + "/SIZE=M",
        "@GLOBAL " +
            [] {
                std::string t;
                // Repeats one parameter 400 times, 6 characters each, which goes well past the
                // 1024-character limit.
                for (int i = 0; i < 400; ++i)
                    t += "/CO=x ";
                return t;
            }(),
        "@PAUSE /MSG=" + std::string(3000, 'm'),
        "@PLOTTER /F=" + std::string(2000, '/'),
    };
    for (const std::string& text : cases) {
        commands.clear();
        // Every case uses the same file name, so without a fresh state the index left by the PAUSE
        // case would make the following one skip its statements.
        Batch() = laymor::BatchState{};
        const std::string msg = Run(text);
        EXPECT_EQ(Batch().BatchRunning, 0);
        // A null handle shows that the message file was closed, however the run ended.
        EXPECT_EQ(Batch().messages, nullptr);
        EXPECT_NE(msg.find("--- End of BATCH-stream"), std::string::npos) << text.substr(0, 40);
        // A statement holds at most 1024 characters including its command word, so the parameters
        // alone must be shorter.
        for (const auto& [command, parameters] : commands)
            EXPECT_LT(parameters.size(), 1024u);
    }
}

TEST_F(BatchFileTest, RelativePathsLieBesideTheBatchFile)
{
    Batch().BatchFilePath = "/jobs/today/run.btf";
    // Backslashes become slashes and the result starts from the batch file's directory.
    EXPECT_EQ(laymor::NormalizeBatchPath("out\\a.dsp"), "/jobs/today/out/a.dsp");
    // A path with a drive is absolute: the drive letter goes, the batch directory is not put in
    // front, and the final dot stays.
    EXPECT_EQ(laymor::NormalizeBatchPath("C:\\M\\ONE."), "/M/ONE.");
    // From /jobs/today the first .. leads to /jobs, and x is cancelled by the second.
    EXPECT_EQ(laymor::NormalizeBatchPath("../x/../b.dsp"), "/jobs/b.dsp");
}

}  // namespace
