/*
 * Checks that plot calls become the exact bytes of a P-code file and that this file is handed to
 * Sendor correctly. Open starts a job with pStart, which reads the driver's model file; drawing
 * calls add records, and pEnd closes the file and passes it on through the job's link. FakeLink
 * takes the place of the conversation, keeps a copy of the file at the moment of Execute and
 * delivers prepared answers while pEnd waits. The expected files are put together from the same
 * small helpers, so a test must set the model, link and answers before the calls that use them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/headless.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/testing/Bytes.h"
#include "platform/testing/SaveFaults.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui.h"
#include "plotter/job/DeviceCodes.h"
#include "plotter/job/PlotArcs.h"
#include "plotter/job/PlotCutting.h"
#include "plotter/job/PlotMotion.h"
#include "plotter/job/PlotParms.h"
#include "plotter/job/PlotText.h"
#include "plotter/job/PlotToolSelect.h"
#include "plotter/output/PCodeModel.h"
#include "plotter/output/PCodeTransmit.h"
#include "plotter/output/PCodeWriter.h"

namespace {

using namespace platform::testing;
namespace headless = platform::headless;

// Builds one record: a 12-byte head with the payload size in 16 bits, then the payload. Rec(117,
// U16(4)) is 14 bytes long and has 2 in its size field.
Bytes Rec(uint16_t type, const Bytes& payload)
{
    return Cat({U16(0x9D35), U16(type), U16(1), U16(uint16_t(payload.size())), U32(0), payload});
}

// Text in a fixed width, cut to width - 1 so that at least one zero follows it, and filled up with
// zeros. Field("250", 64) is three characters and 61 zeros. The width must not be 0, or width - 1
// would wrap around.
Bytes Field(const std::string& s, size_t width)
{
    Bytes b(width, 0);
    std::copy(s.begin(), s.begin() + std::ptrdiff_t(std::min(s.size(), width - 1)), b.begin());
    return b;
}

Bytes F64s(std::initializer_list<double> values)
{
    Bytes out;
    for (double v : values) {
        const Bytes b = F64(v);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// A file that cannot be opened gives an empty result, which then shows up as a difference in the
// comparison.
Bytes FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The values under [Router] differ from each other, so each can be recognised in the records: lift
// 1.5, depth 0.8, feed 30, plunge 2 and overcut 0.25. A model without one of these keys gives 0 in
// its place.
constexpr const char* kModel = "[Models]\r\nRouter=1\r\nPlotter=2\r\n"
                               "[common]\r\nMachineXResolution=100\r\nMachineZResolution=0.5\r\n"
                               "[mode]\r\nHasDrillCommand=TRUE\r\nHasNotchCommand=true\r\n"
                               "[Router]\r\nplunge=2\r\nfeed=30\r\nlift=1.5\r\ndepth=0.8\r\nOverCut=0.25\r\n";

// A stand-in for Sendor's conversation: what it answers and what it was asked.
struct FakeLink : ISendorLink {
    bool initialises = true, starts = true, connects = true, advises = true, executes = true;
    // Transactions delivered at the given pass of the wait (1 = the first).
    int replyAtWait = 1;
    std::vector<SendorTransaction> replies;
    int connectCalls = 0, waits = 0, terminateCalls = 0, initialiseCalls = 0;
    std::vector<std::string> advised;
    std::string startedPath;
    // The plot file is copied when Execute is called, because it is deleted after a successful
    // translation and could not be read by the test afterwards.
    Bytes block, plotFileAtExecute;
    platform::Window* window = nullptr;

    bool Initialise() override { return ++initialiseCalls, initialises; }
    void Uninitialise() override {}
    bool StartProgram(const std::string& path) override
    {
        startedPath = path;
        return starts;
    }
    void TerminateProgram() override { ++terminateCalls; }
    // Never running, so the code under test has to go through StartProgram.
    bool ProgramRunning() override { return false; }
    bool Connect(const std::string& service, const std::string& topic) override
    {
        ++connectCalls;
        return connects && service == "KOB-SENDOR" && topic == "TranslateFile";
    }
    // Upper case, while the transactions made by State carry TranslateFile. A comparison of the
    // two that minds the case would throw them away.
    std::string Topic() override { return "TRANSLATEFILE"; }
    bool StartAdvise(const std::string& item, int) override
    {
        advised.push_back(item);
        return advises;
    }
    void StopAdvise(const std::string&, int) override {}
    bool Execute(const std::vector<uint8_t>& b, int) override
    {
        block = b;
        // The path of the plot file is the third text of the block, which starts at byte 512 and
        // ends with a zero.
        plotFileAtExecute = FileBytes(std::string(reinterpret_cast<const char*>(b.data()) + 512));
        return executes;
    }
    bool Disconnect() override { return true; }
    void BusyWait(int) override {}
    void Wait(int) override
    {
        // All answers are delivered in their order during one pass, and only when the count is
        // exactly replyAtWait. The count runs on from job to job, so a second job on the same link
        // gets them only after waits is set back.
        if (++waits == replyAtWait)
            for (const SendorTransaction& t : replies)
                DeliverSendorTransaction(t);
    }
    platform::Window* MainWindow() override { return window; }
};

// The value is stored low byte first: State(1) carries the bytes 1 and 0. A 1 reports the
// translation as done.
SendorTransaction State(uint16_t value)
{
    SendorTransaction t;
    t.kind = SendorTransaction::AdviseData;
    t.topic = "TranslateFile";
    t.item = "StateReport";
    t.data = {uint8_t(value), uint8_t(value >> 8)};
    return t;
}

class PCodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivers = env.Path("drv") + "/";
        std::filesystem::create_directories(drivers);
        SetDriver("ROUTER1", "Router");
        WriteModel(kModel);
    }
    // Driver names the .cnf file and Model names the section inside it, here ROUTER1.cnf and
    // [Router].
    void SetDriver(const std::string& driver, const std::string& model)
    {
        const std::string ini = platform::SettingsFilePath(platform::kVelmoraIni);
        platform::WriteProfileString(ini, "PcodeDriver", "Driver", driver);
        platform::WriteProfileString(ini, "PcodeDriver", "Model", model);
        platform::WriteProfileString(ini, "PcodeDriver", "DriveDir", drivers);
    }
    void WriteModel(const std::string& text) const
    {
        // The stream is a temporary, so the file is written and closed when the statement ends and
        // a following Open reads the new text. Binary mode keeps the line ends as given.
        std::ofstream(drivers + "ROUTER1.cnf", std::ios::binary) << text;
    }

    // Gives null when pStart refuses the job, and tests rely on that. The link is attached after
    // the start, so a test that replaces link has to do it before calling Open.
    PlotParms* Open(const char* jobName = "JOB7", int units = 1)
    {
        std::snprintf(name, sizeof name, "%s", jobName);
        PlotParms* job = pStart(out.c_str(), 85, 1, 0, 0, 0, 0.0, 0, 0, 0.0, 1, 100, 200, 1, 1, 1, "", 0,
                                name, nullptr, 0.01, 0, 0, 0, units);
        if (job)
            job->sendorLink = link;
        return job;
    }

    TestEnv env{"velmora-pcode"};
    std::string drivers;
    std::string out = env.Path("job.plt");
    std::string pcd = env.Path("job.pcd");
    std::shared_ptr<FakeLink> link = std::make_shared<FakeLink>();
    char name[80] = {};
};

// The fixed part every job of the model above starts with.
Bytes Headers(const std::string& jobName)
{
    const Bytes a = Cat({F64s({0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 200}), U16(0), U16(0), U16(0), U16(0),
                         F64s({2460.625, 0.25, 0.01, 0.0, 360.0, 100, 100, 0.5})});
    const Bytes b = Cat({F64s({0, 0, 0, 0, 1.5, 0, 100, 0, 200, 2460.625, 1.0, 1.0, 100, 100}), U16(1),
                         F64s({100, 100, 0.5})});
    Bytes out = Cat({Rec(102, a), Rec(136, b), Rec(103, F64s({0, 0, 1.5})), Rec(117, U16(4))});
    // An empty job name writes no record 135, so a job starts with four or five records.
    if (!jobName.empty())
        out = Cat({out, Rec(135, Field(jobName, 256))});
    return out;
}

TEST(PCodeModel, PathsAreThePlainConcatenations)
{
    // No separator is added between folder and driver, which is why the fixture ends its driver
    // folder with a slash.
    EXPECT_EQ(PCodeModelFilePath("C:\\DRV\\", "ROUTER1"), "C:\\DRV\\ROUTER1.cnf");
    EXPECT_EQ(PCodeTranslationFilePath("C:\\DRV\\", "ROUTER1"), "C:\\DRV\\ROUTER1.ebs");
}

TEST_F(PCodeTest, ModelFileReadsLikeAPrivateProfile)
{
    // The text mixes a comment line, blanks around names and values, a unit behind a number,
    // repeated sections and repeated keys. 100.5mm is read as 100.5, and abc as 0.
    WriteModel("; a driver\n[Models]\nRouter=1\n Plotter = 2 \n[COMMON]\nMachineXResolution = 100.5mm\n"
               "LineMin=abc\n[mode]\nHasDrillCommand=true\nHasTools=TRUE\nHasTools=FALSE\n"
               "[Router]\nName=\"" +
               std::string(50, 'x') + "\"\n[common]\nMachineXResolution=7\n");
    CPCodeModelFile m;
    ASSERT_TRUE(m.Load(drivers + "ROUTER1.cnf")) << m.Error();
    EXPECT_EQ(m.GetKeys("models"), (std::vector<std::string>{"Router", "Plotter"}));
    EXPECT_DOUBLE_EQ(m.GetModelValue("Common", "machinexresolution"), 100.5);  // the first section counts
    EXPECT_DOUBLE_EQ(m.GetModelValue("common", "LineMin"), 0.0);
    EXPECT_DOUBLE_EQ(m.GetModelValue("common", "Missing"), 0.0);
    EXPECT_EQ(m.GetModelItem("common", "Missing"), "ITEM_NOT_FOUND");
    EXPECT_FALSE(m.GetModelSwitch("mode", "HasDrillCommand"));  // only "TRUE" is on
    EXPECT_TRUE(m.GetModelSwitch("mode", "HasTools"));          // the first key counts
    // The quotes are taken off first and the rest is then cut to 39 characters; the other way
    // round the opening quote would use up one of them.
    EXPECT_EQ(m.GetModelItem("Router", "Name"), std::string(39, 'x'));

    CPCodeModelFile none;
    // A missing file is no error: Load succeeds, Exists tells the difference and the values are 0.
    // A file that is there but damaged is refused, as the next test shows.
    EXPECT_TRUE(none.Load(drivers + "NOSUCH.cnf"));
    EXPECT_FALSE(none.Exists());
    EXPECT_DOUBLE_EQ(none.GetModelValue("common", "MachineXResolution"), 0.0);
}

TEST_F(PCodeTest, DamagedModelFilesAreRefusedWithTheirReason)
{
    struct Case {
        std::string bytes, reason;
    };
    // The first text has 9 bytes for the section line and 20 for the key, so the first zero lies
    // at offset 29. The length 33 is needed because a plain literal would end there. The last case
    // is one byte over the limit.
    const Case cases[] = {
        {std::string("[common]\nMachineXResolution=1\0\0\0", 33), "binary data (byte 0x00 at offset 29)"},
        {"[common\nMachineXResolution=1\n", "line 1 opens a section"},
        {std::string(kPCodeModelMaxBytes + 1, ';'), "too large"},
    };
    for (const Case& c : cases) {
        WriteModel(c.bytes);
        CPCodeModelFile m;
        EXPECT_FALSE(m.Load(drivers + "ROUTER1.cnf"));
        EXPECT_NE(m.Error().find(c.reason), std::string::npos) << m.Error();
        // A refused file leaves no values behind, not even those in front of the damage.
        EXPECT_DOUBLE_EQ(m.GetModelValue("common", "MachineXResolution"), 0.0);
    }
    // Values that are no numbers a machine can take.
    for (const char* value : {"nan", "inf", "-1e999"}) {
        WriteModel(std::string("[common]\nMachineXResolution=100\n[Router]\ndepth=") + value + "\n");
        // Stands for the result of an earlier job. It must survive, so the model has to be checked
        // before the output file is opened for writing.
        std::ofstream(pcd) << "an older plot file";
        // The loop adds a message in each round, so only the growth of the list can be checked.
        const size_t boxes = headless::MessageBoxes().size();
        EXPECT_EQ(Open(), nullptr) << value;
        ASSERT_EQ(headless::MessageBoxes().size(), boxes + 1);
        EXPECT_NE(headless::MessageBoxes().back().text.find("depth in [Router] is not a finite number"),
                  std::string::npos);
        EXPECT_EQ(env.Read("job.pcd"), "an older plot file");
    }
    // A folder where the file should be.
    std::filesystem::remove(drivers + "ROUTER1.cnf");
    std::filesystem::create_directory(drivers + "ROUTER1.cnf");
    EXPECT_EQ(Open(), nullptr);
}

// Drives the writer on a bare PlotParms with nothing but an open file, and compares the whole
// file. A changed field order, width or record type shows up here before it reaches a job.
TEST(PCodeWriter, RecordsAreByteExact)
{
    TestEnv env{"velmora-pcodew"};
    PlotParms job;
    job.file = std::fopen(env.Path("w.pcd").c_str(), "wb");
    ASSERT_NE(job.file, nullptr);
    CPCodeWriter w(&job);  // no driver section: a warning, no model, every value 0
    w.SelectTool(1, 2, std::string(70, 'h'), -3);
    w.WriteLineType(12);
    w.ChangeToCut();
    w.ChangeToPlot();
    w.WriteText(4, 5, 0.5, 0.25, 0.75, "AB", -2);
    w.WritePart(9);
    // The negative number goes into a 16-bit field, where -11 is stored as 65525.
    w.WriteNotch(1, 2, 3, 4, 0.5, -11, 1);
    w.WriteDrill(6, 7, 1, 0.3, 1, 1);
    w.WritePreFormFeed(8, 9);
    w.WriteFormFeed(50);
    w.WriteMode(1);
    w.WriteMode(7);
    // A quarter arc from (1, 0) to (0, 1) around (0, 0). Its record holds the start point, the
    // direction, the centre and then the angle of the end before that of the start: 90, 0. A
    // direction of 0 is written unchanged.
    w.WriteArc(1, 0, 0, 1, 0, 0, -1);
    w.WriteArc(1, 0, 0, 1, 0, 0, 0);
    w.WriteJobName(std::string(300, 'j'));
    std::fclose(job.file);
    job.file = nullptr;

    const Bytes arcNeg = Cat({F64s({1, 0, 0}), U16(2), F64s({-1, 0, 0, 0, 0, 90, 0})});
    const Bytes arcZero = Cat({F64s({1, 0, 0}), U16(2), F64s({0, 0, 0, 0, 0, 90, 0})});
    const Bytes expected = Cat({
        Rec(108, Cat({F64s({1, 2, 0, 0}), I32(-3), Field(std::string(63, 'h'), 64)})),
        Rec(121, Field("LineType 12 ", 256)),
        Rec(122, Field("ChangeToCut ", 64)),
        Rec(122, Field("ChangeToPlot ", 64)),
        Rec(129, Cat({F64s({0.75, 2, 0.5, 0.25, 4, 5}), Field("AB", 256)})),
        Rec(130, Cat({I32(9), Bytes(256, 0)})),
        Rec(131, Cat({F64s({1, 2, 3, 4, 0.5}), U16(uint16_t(-11)), U16(1)})),
        Rec(132, Cat({F64s({6, 7, 0.3}), U16(1), U16(1), U16(1)})),
        Rec(133, Cat({F64s({8, 9}), U16(0)})),
        Rec(134, Cat({F64s({50, 0}), U16(0)})),
        Rec(117, U16(4)),
        Rec(117, U16(0)),
        Rec(111, U16(0)),
        Rec(107, arcNeg),
        Rec(112, U16(0)),
        Rec(111, U16(0)),
        Rec(107, arcZero),
        Rec(112, U16(0)),
        Rec(135, Field(std::string(255, 'j'), 256)),
    });
    EXPECT_EQ(FileBytes(env.Path("w.pcd")), expected);
    // Each arc counts three times, as record 107 stands between a 111 and a 112: 13 single records
    // and 2 * 3 for the arcs make 19.
    EXPECT_EQ(w.RecordCount(), 19);
    EXPECT_TRUE(w.DriverSectionMissing());
    ASSERT_FALSE(headless::MessageBoxes().empty());
    EXPECT_EQ(headless::MessageBoxes().back().text, "Cannot Find Driver Section in Velmora.ini File");
    EXPECT_FALSE(job.writeFailed);
}

TEST_F(PCodeTest, AJobWithoutDrawingWritesFiveOrSixRecords)
{
    link->replies = {State(1)};
    for (const char* jobName : {"JOB7", ""}) {
        PlotParms* job = Open(jobName);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->outputPath, pcd);
        EXPECT_DOUBLE_EQ(job->stepsPerCm, 100.0);
        EXPECT_EQ(job->pcodeDriveDir, drivers);
        EXPECT_EQ(pEnd(job, nullptr), 0);
        EXPECT_EQ(link->plotFileAtExecute, Cat({Headers(jobName), Rec(104, F64s({0, 0, 1.5}))}));
        // The answer comes at pass 1, so the count must start from 0 again for the second job.
        link->waits = 0;
    }
}

TEST_F(PCodeTest, ASmallJobIsCutAndHandedOver)
{
    platform::Window main;
    main.EnableWindow(true);
    link->window = &main;
    SendorTransaction gone;
    gone.kind = SendorTransaction::Disconnect;
    // The first state must be passed over, the second ends the wait, and the disconnect tells that
    // Sendor has gone, after which its files can be removed. All three arrive in the third pass.
    link->replies = {State(7), State(1), gone};
    link->replyAtWait = 3;
    // The translation result is put there by hand, so that its removal can be checked at the end.
    std::ofstream(env.Path("job.out")) << "Sendor's output";
    PlotParms* job = Open();
    ASSERT_NE(job, nullptr);
    pMoveTo(job, 1, 1, 0);
    pLineTo(job, 3, 1);
    pLineTo(job, 3, 2);
    EXPECT_EQ(pEnd(job, nullptr), 0);
    EXPECT_EQ(job, nullptr);

    // One plunge is two records: the approach with lift, depth, feed and plunge speed, then a cut
    // to the same point at depth.
    auto plunge = [](double x, double y) {
        return Cat({Rec(105, F64s({x, y, 1.5, 0.8, 30, 2})), Rec(101, F64s({x, y, 0.8, 30}))});
    };
    const Bytes expected = Cat({
        Headers("JOB7"),
        plunge(1, 1),  // the move to the line's start
        Rec(108, Cat({F64s({1, 1, 1.5, 0}), I32(1), Field("250", 64)})),
        Rec(121, Field("LineType 0 ", 256)),
        plunge(1, 1),  // the line's own contour start
        Rec(101, F64s({3, 1, 0.8, 30})),
        Rec(101, F64s({3, 2, 0.8, 30})),
        Rec(106, F64s({3, 2, 1.5, 30, 2})),
        Rec(101, F64s({3, 2.25, 0.8, 30})),  // the overcut, 0.25 along the last segment
        Rec(108, Cat({F64s({3, 2, 1.5, 0}), I32(0), Field("0", 64)})),
        Rec(104, F64s({3, 2, 1.5})),
    });
    // A successful pEnd deletes the file itself, so the comparison uses the copy made at Execute.
    EXPECT_EQ(link->plotFileAtExecute, expected);

    // The hand-over: Sendor from the program's folder, both advise loops, the block.
    EXPECT_EQ(link->startedPath, platform::ProgramDirectory() + "/SENDOR.EXE");
    EXPECT_EQ(link->advised, (std::vector<std::string>{"ProgressIndicator", "StateReport"}));
    EXPECT_EQ(link->block, SendorExecuteBlock(drivers + "ROUTER1.ebs", "Router", pcd, env.Path("job.out")));
    EXPECT_EQ(link->waits, 3);  // a state other than 1 is ignored
    EXPECT_TRUE(main.IsWindowEnabled());
    // Translated, and Sendor went away when done: both files are gone.
    EXPECT_FALSE(std::filesystem::exists(pcd));
    EXPECT_FALSE(std::filesystem::exists(env.Path("job.out")));
}

TEST_F(PCodeTest, ContoursOvercutsArcsTextsAndCuttingCalls)
{
    // Depth 0 and an overcut that would leave the table.
    WriteModel("[common]\nMachineXResolution=100\n[mode]\nHasDrillCommand=TRUE\nHasNotchCommand=TRUE\n"
               "HasTools=TRUE\nabsolute=TRUE\n[Router]\nlift=1\nOverCut=5\n");
    link->replies = {State(1)};
    PlotParms* job = Open("");
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(pTypePage(job), 1);
    // With a tool already in place the first line does not select one, so no record 108 comes
    // before the contour.
    job->head = 250;  // a knife is in
    pMoveTo(job, 3, 1, 0);
    pLineTo(job, 1, 1);  // towards x 0: the overcut point has x -4
    // Ends the contour with record 106 but leaves no record for (5, 5), since the drill follows
    // instead of a line. The closing records show (2, 3), the place of the drill, and not that of
    // the notch.
    pMoveTo(job, 5, 5, 0);
    pDrill(job, 2, 3, 1, 0.5, 1, 1);
    pNotch(job, 1, 1, 1, 2, 0.3, 11, 1, 0);
    pPart(job);
    pSelectTool(job, 7);
    EXPECT_EQ(pEnd(job, nullptr), 0);
    const Bytes expected = Cat({
        Headers(""),
        Rec(105, F64s({3, 1, 1, 0, 0, 0})),  // depth 0: no plunge cut
        Rec(105, F64s({3, 1, 1, 0, 0, 0})),
        Rec(101, F64s({1, 1, 0, 0})),
        Rec(106, F64s({1, 1, 1, 0, 0})),  // no overcut record
        Rec(132, Cat({F64s({2, 3, 0.5}), U16(1), U16(1), U16(1)})),
        Rec(131, Cat({F64s({1, 1, 1, 2, 0.3}), U16(11), U16(1)})),
        Rec(130, Cat({I32(1), Bytes(256, 0)})),
        Rec(108, Cat({F64s({2, 3, 1, 0}), I32(7), Field("7", 64)})),  // HasTools: the number asked for
        Rec(121, Field("LineType 0 ", 256)),
        Rec(108, Cat({F64s({2, 3, 1, 0}), I32(0), Field("0", 64)})),
        Rec(104, F64s({2, 3, 1})),
    });
    // The header differs only in its lift and overcut values.
    const Bytes got = link->plotFileAtExecute;
    // Must stop the test on a difference, because the ranges below are cut at the length of the
    // header records and would not fit a shorter file.
    ASSERT_EQ(got.size(), expected.size());
    const size_t fixed = Headers("").size();
    EXPECT_EQ(Bytes(got.begin() + long(fixed), got.end()),
              Bytes(expected.begin() + long(fixed), expected.end()));
}

TEST_F(PCodeTest, TextsAndArcsGoThroughTheirRecords)
{
    link->replies = {State(1)};
    PlotParms* job = Open("");
    ASSERT_NE(job, nullptr);
    job->head = 1;
    // Added to the coordinates of both calls: the text at (1, 2) lands at (11, 22), and the arc
    // from (3, 2) to (5, 2) gets its start at (13, 22) and its centre at (14, 22).
    pSetShift(job, 10, 20, 0);
    pDrawText(job, 1, 2, "Hi", 1, -0.5, 0, 0);
    EXPECT_EQ(job->penUp, 1);
    // Drawing the text has changed the tool, so it is set again before the arc.
    job->head = 1;
    pDrawArc(job, 3, 2, 5, 2, -1);
    pEnd(job, nullptr);
    const Bytes& got = link->plotFileAtExecute;
    const size_t fixed = Headers("").size();
    // Text 299 selects a tool first: record 108, the line type, then the text itself.
    const Bytes text = Rec(129, Cat({F64s({0, 0.5, 1, 1, 11, 22}), Field("Hi", 256)}));
    // Only the presence of the record is checked, so the tool records in front of it may differ.
    const auto at = std::search(got.begin() + long(fixed), got.end(), text.begin(), text.end());
    EXPECT_NE(at, got.end());
    const Bytes arc = Cat({Rec(111, U16(0)),
                           Rec(107, Cat({F64s({13, 22, 0.8}), U16(2), F64s({-1, 14, 22, 0.8, 30, 0, 180})})),
                           Rec(112, U16(0))});
    EXPECT_NE(std::search(got.begin(), got.end(), arc.begin(), arc.end()), got.end());
}

TEST_F(PCodeTest, AFailedWriteFailsTheJobAndNothingIsHandedOver)
{
    PlotParms* job = Open();
    ASSERT_NE(job, nullptr);
    {
        // Writes beyond 600 bytes fail while this object lives. The many lines are needed because
        // output is buffered: a line record has 44 bytes, and only a full buffer reaches the file
        // and meets the limit.
        FileSizeLimit limit(600);
        for (int i = 0; i < 2000; ++i)
            pLineTo(job, 1 + i % 7, 1 + i % 5);
    }
    // Read before pEnd, which ends the job and sets the pointer to null.
    EXPECT_TRUE(job->writeFailed);
    EXPECT_EQ(pEnd(job, nullptr), -1);
    EXPECT_EQ(link->initialiseCalls, 0);
}

TEST_F(PCodeTest, WithoutSendorTheUserCancelsAndTheFileStays)
{
    platform::Window main;
    main.EnableWindow(true);
    link->window = &main;
    link->starts = false;
    // One retry and one cancel make two attempts to start and two messages. pEnd still returns 0,
    // because the plot file itself is complete and stays in place.
    headless::PushMessageBoxAnswer(platform::IDRETRY);
    headless::PushMessageBoxAnswer(platform::IDCANCEL);
    const size_t boxes = headless::MessageBoxes().size();
    PlotParms* job = Open();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(pEnd(job, nullptr), 0);
    EXPECT_EQ(job, nullptr);
    ASSERT_EQ(headless::MessageBoxes().size(), boxes + 2);
    EXPECT_EQ(headless::MessageBoxes().back().text, "The SENDOR cannot be loaded");
    EXPECT_EQ(headless::MessageBoxes().back().type & platform::MB_TYPEMASK, platform::MB_RETRYCANCEL);
    EXPECT_TRUE(main.IsWindowEnabled());
    EXPECT_TRUE(std::filesystem::exists(pcd));
    EXPECT_EQ(link->connectCalls, 0);

    // This system's own link has no conversation: nobody answering cancels.
    job = pStart(out.c_str(), 85, 1, 0, 0, 0, 0.0, 0, 0, 0.0, 1, 100, 200, 1, 1, 1, "", 0, name, nullptr,
                 0.01, 0, 0, 0, 1);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(pEnd(job, nullptr), 0);
    EXPECT_EQ(headless::MessageBoxes().back().text, "The SENDOR cannot be loaded");
    EXPECT_TRUE(std::filesystem::exists(pcd));
}

TEST_F(PCodeTest, AnUnreachableSendorIsReportedAndTheFileKept)
{
    platform::Window main;
    main.EnableWindow(true);
    link->window = &main;
    link->connects = false;
    PlotParms* job = Open();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(pEnd(job, nullptr), 0);
    // Eleven attempts to connect are made before the job gives up. The program that was started is
    // then ended, and the main window can be used again.
    EXPECT_EQ(link->connectCalls, 11);
    EXPECT_GE(link->terminateCalls, 1);
    ASSERT_FALSE(headless::MessageBoxes().empty());
    EXPECT_EQ(headless::MessageBoxes().back().text,
              "The SENDOR does not answer.\nThe plot file is kept: " + pcd);
    EXPECT_TRUE(std::filesystem::exists(pcd));
    EXPECT_TRUE(main.IsWindowEnabled());
}

TEST_F(PCodeTest, RefusedAdviseLoopsAndTimeOutsKeepTheFile)
{
    link->advises = false;
    PlotParms* job = Open();
    ASSERT_NE(job, nullptr);
    const size_t boxes = headless::MessageBoxes().size();
    pEnd(job, nullptr);
    ASSERT_EQ(headless::MessageBoxes().size(), boxes + 2);
    EXPECT_EQ(headless::MessageBoxes()[boxes].text, "Failed To Establish DDE Transaction");
    // The fake notes an item before it refuses it, so these are ten refused requests.
    EXPECT_EQ(link->advised.size(), 10u);
    EXPECT_TRUE(std::filesystem::exists(pcd));

    // Sendor takes the file but never reports it ready, then breaks off.
    link = std::make_shared<FakeLink>();
    SendorTransaction gone;
    gone.kind = SendorTransaction::Disconnect;
    link->replies = {State(0), gone};
    job = Open();
    ASSERT_NE(job, nullptr);
    pEnd(job, nullptr);
    // Both answers arrive in the first pass and neither ends the wait, so it runs until its limit.
    // The fake's Wait returns at once, so the 301 passes take no real time.
    EXPECT_EQ(link->waits, 301);
    EXPECT_EQ(headless::MessageBoxes().back().text,
              "Error down loading the SENDOR\nThe plot file is kept: " + pcd);
    EXPECT_TRUE(std::filesystem::exists(pcd));
}

TEST(SendorExecute, TextsAreCutTo255AndZeroPadded)
{
    const std::string longPath(300, 'p');
    const auto b = SendorExecuteBlock("a.ebs", "M", longPath, "o.out");
    // Four texts of 256 bytes fill 1024 bytes, and 83 zero bytes follow. Byte 767 is the last one
    // of the third text and must be zero, or the path would run on into the fourth.
    ASSERT_EQ(b.size(), 1107u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()) + 512), std::string(255, 'p'));
    EXPECT_EQ(b[767], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()) + 768), "o.out");
    EXPECT_TRUE(std::all_of(b.begin() + 1024, b.end(), [](uint8_t v) { return v == 0; }));
    // Without a transmission, transactions are not processed.
    EXPECT_EQ(DeliverSendorTransaction(State(1)), 0);
}

// A job plots with one state of its model file: a file changed while the job runs changes
// nothing of that job (its drills stay drill records to its end); the next job reads it anew.
TEST_F(PCodeTest, AJobKeepsTheModelItStartedWith)
{
    const Bytes drill = Rec(132, Cat({F64s({2, 3, 0.5}), U16(1), U16(1), U16(1)}));
    auto holds = [](const Bytes& file, const Bytes& part) {
        return std::search(file.begin(), file.end(), part.begin(), part.end()) != file.end();
    };
    WriteModel("[common]\nMachineXResolution=100\n[mode]\nHasDrillCommand=TRUE\n");
    link->replies = {State(1)};
    PlotParms* job = Open("");
    ASSERT_NE(job, nullptr);
    // Changed after the start but before the first drill, so a job that read its model only when
    // needed would already see FALSE.
    WriteModel("[common]\nMachineXResolution=100\n[mode]\nHasDrillCommand=FALSE\n");
    pDrill(job, 2, 3, 1, 0.5, 1, 1);
    EXPECT_EQ(pEnd(job, nullptr), 0);
    EXPECT_TRUE(holds(link->plotFileAtExecute, drill));

    link->replies = {State(1)};
    job = Open("");
    ASSERT_NE(job, nullptr);
    pDrill(job, 2, 3, 1, 0.5, 1, 1);
    EXPECT_EQ(pEnd(job, nullptr), 0);
    EXPECT_FALSE(holds(link->plotFileAtExecute, drill)) << "the next job reads the changed file";
}

TEST_F(PCodeTest, ModelSettingsOfTheJobStart)
{
    // Inch machines with inch units; LineMin replaces the shortest segment.
    WriteModel("[common]\nMachineXResolution=254\nLineMin=2.54\n[mode]\nHasInchWorkingUnits=TRUE\n");
    // Sendor cannot be loaded, so each pEnd in this test stops at the message and never waits for
    // an answer.
    link->starts = false;
    PlotParms* job = Open("", 3);
    ASSERT_NE(job, nullptr);
    // The factor is 1 / 2.54. With it LineMin 2.54 becomes 1.0 and the longest segment 2460.625
    // becomes about 968.75, while the steps per centimetre stay as the model gives them.
    EXPECT_DOUBLE_EQ(job->unitFactor, 0.3937007874015748);
    EXPECT_DOUBLE_EQ(job->stepsPerCm, 254);
    EXPECT_DOUBLE_EQ(job->minLine, 1.0);
    EXPECT_DOUBLE_EQ(job->maxSegment, 2460.625 * 0.3937007874015748);
    EXPECT_EQ(pTypePage(job), 0);
    pEnd(job, nullptr);

    // No MachineXResolution: no steps; a LineMin too small keeps the default.
    WriteModel("[common]\nLineMin=0.0005\n");
    job = Open("", 1);
    ASSERT_NE(job, nullptr);
    EXPECT_DOUBLE_EQ(job->stepsPerCm, 0.0);
    EXPECT_DOUBLE_EQ(job->minLine, 1.0);
    pEnd(job, nullptr);

    // No driver section: the warning, the working folder, the device's 400 steps.
    platform::DeleteProfileSection(platform::SettingsFilePath(platform::kVelmoraIni), "PcodeDriver");
    job = Open("", 1);
    ASSERT_NE(job, nullptr);
    EXPECT_DOUBLE_EQ(job->stepsPerCm, 400.0);
    EXPECT_EQ(job->pcodeDriveDir, std::filesystem::current_path().string());
    pEnd(job, nullptr);
}

}  // namespace
