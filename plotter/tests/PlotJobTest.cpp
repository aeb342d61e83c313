/*
 * Runs plot jobs from start to end and compares the files they leave with the exact text or bytes
 * expected for each device. A job is opened, given moves and lines in centimetres, and closed with
 * pEnd; the output is read only after that. Other tests look into the open job for its scales,
 * limits, position and shift, or at the nodes that device 99 records in memory. The last ones
 * drive the low-level writers on a job that has just a file set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/testing/Bytes.h"
#include "platform/testing/TestEnv.h"
#include "plotter/job/DeviceCodes.h"
#include "plotter/job/PlotMotion.h"
#include "plotter/job/PlotParms.h"
#include "plotter/job/PlotToolSelect.h"
#include "plotter/job/PlotWriters.h"

namespace {

using platform::testing::TestEnv;

// The defaults describe a plain job on device 30, so a test names only the options it is about.
struct JobOptions {
    int device = 30;
    int lineBreaks = 0;
    int initialize = 0;
    int heads = 1;
    double pageWidth = 100.0;
    double pageLength = 200.0;
    const char* header = nullptr;
    const char* jobName = "None";
    double minLine = 0.0;
};

// The name and header are copied into static arrays because pStart takes them as writable text.
// Both arrays are shared by all calls, so a second Open overwrites the texts of the first. Without
// a header a null pointer is passed, not an empty text.
PlotParms* Open(const std::string& path, const JobOptions& o = {})
{
    static char name[80];
    std::snprintf(name, sizeof name, "%s", o.jobName);
    static char header[200];
    std::snprintf(header, sizeof header, "%s", o.header ? o.header : "");
    return pStart(path.c_str(), o.device, 1, o.lineBreaks, o.initialize, 0, 0.0, 0, 0, 0.0, o.heads,
                  o.pageWidth, o.pageLength, 1.0, 1.0, 1.0, "", 0, name, o.header ? header : nullptr, 0.01,
                  o.minLine, 0.0, 0.0, 1);
}

// A move and two lines: (1, 1), (2, 1), (2, 2) cm.
void DrawCorner(PlotParms* job, double k = 1.0)
{
    pMoveTo(job, 1 * k, 1 * k, 0);
    pLineTo(job, 2 * k, 1 * k);
    pLineTo(job, 2 * k, 2 * k);
}

class PlotJobTest : public ::testing::Test {
protected:
    TestEnv env{"velmora-plot"};
    std::string out = env.Path("out.plt");
};

TEST_F(PlotJobTest, TextDialectsWriteTheCornerByteExactly)
{
    struct Case {
        int device;
        std::string file;
        int closingBytes;
    };
    const Case cases[] = {
        {30, "PU400,400;SP1;LT;PD800,400;PD800,800;PU;SP0;\n", 8},
        {40, "\x1b%-1BBPINPS80000,80000;\nDFPAPUPU400,400SP1PD800,400PD800,800PUSP0;\n", 7},
        {51, "H1*G71*M20*None*M15*X100Y100*M14*X200Y100*X200Y200*M15*M0*", 7},
        {60,
         "C37.243.334\nN4G2X+43Y+43Z+43I43J43F32S4M2\nN0001 G90G70F3000S50M03\nN0002 G00X0Y0Z100\n"
         "N0003 G00X394Y394\nN0004 G01Z100\nN0005 G01Z0\nN0006 G01X787Y394\nN0007 G01X787Y787\n"
         "N0008 G01Z100\nN0009 G01Z100\nN0010 G00X0Y0M05\nM00\n",
         14 + 14 + 17 + 4},
        {10, ";: EC1 A H \nU 394,394 \nP1 A \nL0 \nD 787,394, 787,787, \nU P0 A \n@\n", 3 + 6 + 2},
        {20,
         "! UP RF2 HO1 PA HM PT3 LL UR39370,78740 HM @\n! UP GT394,394 @\n! PS1 @\n! DP GT787,394 GT787,787 "
         "@\n! PS0 @\n",
         2 + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        PlotParms* job = Open(out, {.device = c.device});
        ASSERT_NE(job, nullptr);
        DrawCorner(job);
        // The result is the number of closing bytes only: for device 30 that is "PU;SP0;\n", 8
        // bytes. The call also sets the caller's pointer to null, so the job's fields have to be
        // read before it.
        EXPECT_EQ(pEnd(job, nullptr), c.closingBytes);
        EXPECT_EQ(job, nullptr);
        EXPECT_EQ(TestEnv::ReadFile(out), c.file);
    }
}

TEST_F(PlotJobTest, HeaderBytesCountTheFrontPart)
{
    PlotParms* job = Open(out, {.device = 40});
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->headerBytes, int(std::strlen("\x1b%-1BBPINPS80000,80000;\nDFPAPU")));
    pEnd(job, nullptr);

    // Device 33 writes the job name without counting it.
    job = Open(out, {.device = 33, .jobName = "A@B"});
    EXPECT_EQ(job->headerBytes, 9);
    pEnd(job, nullptr);
    // An '@' marks both ends of the name in this dialect, so the one inside "A@B" is written as a
    // blank.
    EXPECT_EQ(TestEnv::ReadFile(out).substr(0, 18), "IN;@A B@\nPA;PU;SP;");
}

TEST_F(PlotJobTest, CallerHeaderReplacesTheInitialiseCommandsButNotTheFixedPart)
{
    PlotParms* job = Open(out, {.device = 39, .header = "XX;"});
    pEnd(job, nullptr);
    EXPECT_EQ(TestEnv::ReadFile(out).substr(0, 9), "XX;PU;PA;");
}

TEST_F(PlotJobTest, RecordingHoldsMovesAndLinesInDeviceUnits)
{
    PlotParms* job = Open("", {.device = 99});
    ASSERT_NE(job, nullptr);
    DrawCorner(job, 10.0);
    pLineTo(job, 20.0, 20.5);  // shorter than the shortest segment: nothing
    const std::vector<CMetaNode> nodes(job->recording->begin(), job->recording->end());
    // Two lines give four nodes, because each is recorded as a move to its start and a line to its
    // end. The opening pMoveTo adds no node of its own.
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0].GetOperation(), CMetaNode::Move);
    EXPECT_EQ(nodes[1].GetOperation(), CMetaNode::Line);
    EXPECT_DOUBLE_EQ(nodes[1].GetX(), 20.0);
    EXPECT_DOUBLE_EQ(nodes[2].GetY(), 10.0);
    EXPECT_DOUBLE_EQ(nodes[3].GetY(), 20.0);
    EXPECT_EQ(pEnd(job, nullptr), 0);
}

TEST_F(PlotJobTest, MicroJetFileHasHeaderSortedSegmentsAndTrailer)
{
    using namespace platform::testing;
    PlotParms* job = Open(out, {.device = 80, .jobName = "JOB"});
    ASSERT_NE(job, nullptr);
    // The 112 bytes are everything before the first segment: 82 up to the two extents, then 30
    // with them. The device has 100 / 3 steps per cm, so 1 cm becomes 33 and 2 cm becomes 67.
    EXPECT_EQ(job->headerBytes, 112);
    pMoveTo(job, 2, 2, 0);
    pLineTo(job, 2, 1);  // (67, 67) to (67, 33): equal x, the start first
    pLineTo(job, 1, 1);  // (67, 33) to (33, 33): the smaller x first
    EXPECT_EQ(pEnd(job, nullptr), 20);
    Bytes name(64, 0);
    std::memcpy(name.data(), "JOB", 3);
    auto segment = [](int x1, int y1, int x2, int y2) {
        return Cat({Bytes{15, 14, 0, 0}, I32(x1), I16(int16_t(y1)), I32(x2), I16(int16_t(y2))});
    };
    // The segments are ordered by x, not by drawing order: the line drawn second starts at 33 and
    // comes first, with its ends swapped. The x extent is 34 * 11.811 = 401.57, stored as 402.
    const Bytes expected = Cat({
        Bytes{25, 110},
        U16(2),
        U16(0),
        name,
        U32(0),
        U32(0),
        Bytes{0, 1},
        U16(1),
        // Greatest second y minus least first y (33 - 33), then the x extent (67 - 33).
        I32(0),
        I32(int32_t(std::lround((67 - 33) * 11.811))),
        Bytes(7, 0),
        Bytes{2},
        Bytes(14, 0),
        segment(33, 33, 67, 33),
        segment(67, 67, 67, 33),
        Bytes{26, 14, 0, 0},
        I32(67),
        I16(33),
        I32(67),
        I16(33),
        Bytes{4, 0, 5, 0},
    });
    const Bytes actual = ReadAll(out);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_EQ(int(actual[i]), int(expected[i])) << "byte " << i;
}

TEST_F(PlotJobTest, EmptyMicroJetJobWritesTheShortTrailer)
{
    PlotParms* job = Open(out, {.device = 80});
    EXPECT_EQ(pEnd(job, nullptr), 4);
    const std::string file = TestEnv::ReadFile(out);
    // With no lines the same 112 bytes are followed by the four end bytes alone; the 16 bytes
    // before them in the 20-byte trailer are left out. The texts below hold zero bytes, so their
    // lengths are given explicitly.
    ASSERT_EQ(file.size(), 82u + 34u);
    EXPECT_EQ(file.substr(82), std::string("\0\0\0\0\0\0\0\0\0\0\0\0\1\0\0\2", 16) + std::string(14, '\0') +
                                   std::string("\4\0\5\0", 4));
}

TEST_F(PlotJobTest, JobsThatCannotBeWrittenAreRefusedOrFail)
{
    EXPECT_EQ(Open(env.Path("no/such/folder/out.plt")), nullptr);
    // A full disk: the job reports failure, not the size of a short file.
    PlotParms* job = Open("/dev/full", {.device = 30});
    ASSERT_NE(job, nullptr);
    // Opening /dev/full succeeds and only writing to it fails, so the error has to be carried to
    // pEnd. The two remainders make successive targets differ by at least 1 cm, so no line is
    // dropped as too short.
    for (int i = 0; i < 2000; ++i)
        pLineTo(job, 1 + i % 7, 1 + i % 5);
    EXPECT_EQ(pEnd(job, nullptr), -1);
    EXPECT_EQ(job, nullptr);
}

TEST_F(PlotJobTest, SafforPlotFileHoldsTheLinesInCentimetres)
{
    using namespace platform::testing;
    PlotParms* job = Open(out, {.device = 82});
    ASSERT_NE(job, nullptr);
    DrawCorner(job);
    EXPECT_GE(pEnd(job, nullptr), 0);
    // Lines in cm on the device: device steps (1000 per cm, rounded nowhere) back to cm.
    auto line = [](double x1, double y1, double x2, double y2) {
        return Cat({F64(x1), F64(y1), F64(x2), F64(y2), I32(1), I32(0)});
    };
    const Bytes expected =
        Cat({Text("MDR1"), F64(0), F64(0), Bytes{0}, U32(2), line(1, 1, 2, 1), line(2, 1, 2, 2)});
    EXPECT_EQ(ReadAll(out), expected);
}

TEST_F(PlotJobTest, StartTakesTinyFactorsAsOneAndLimitsTheChordTolerance)
{
    // Factors of 0.0005 and 0.0 are taken as 1, while 2.0 is kept: 400 steps per cm give scales of
    // 400 and 800. The tolerance is raised to 0.5, the shortest line to one step, and the head
    // count of -3 becomes 0.
    PlotParms* job = pStart(out.c_str(), 30, 1, 0, 0, 0, 0, 0, 0, 0, -3, 10, 10, 0.0005, 2.0, 0.0, "", 0,
                            nullptr, nullptr, 0.0001, 0.0, 0, 0, 1);
    ASSERT_NE(job, nullptr);
    EXPECT_DOUBLE_EQ(job->scaleX, 400.0);
    EXPECT_DOUBLE_EQ(job->scaleY, 800.0);
    EXPECT_DOUBLE_EQ(job->unitFactor, 1.0);
    EXPECT_DOUBLE_EQ(job->chordTolerance, 0.5);
    EXPECT_DOUBLE_EQ(job->minLine, 1.0);
    EXPECT_EQ(job->heads, 0);
    double kx, ky;
    pGetKof(job, &kx, &ky);
    EXPECT_DOUBLE_EQ(kx, 1.0);
    EXPECT_DOUBLE_EQ(ky, 2.0);
    EXPECT_DOUBLE_EQ(pGetMinLine(job), 1.0 / 400.0);
    pEnd(job, nullptr);

    // The Gerber limits follow the unit factor.
    job = pStart(out.c_str(), 51, 1, 0, 0, 0, 0, 0, 0, 0, 1, 10, 10, 1, 1, 1 / 2.54, "", 0, nullptr, nullptr,
                 0.01, 0.0, 0, 0, 1);
    // The resolution and both limits shrink by the same factor; 100 / 2.54 is about 39.37 steps.
    EXPECT_NEAR(job->stepsPerCm, 100 / 2.54, 1e-9);
    EXPECT_NEAR(job->minLine, 15.875 / 2.54, 1e-9);
    EXPECT_NEAR(job->maxSegment, 2460.625 / 2.54, 1e-9);
    pEnd(job, nullptr);
}

TEST_F(PlotJobTest, ShortSegmentsAreMeasuredFromTheLastPointReached)
{
    PlotParms* job = Open(out, {.device = 30, .minLine = 0.25});  // 100 steps
    pMoveTo(job, 1, 1, 0);
    // The skipped line leaves the position at (1, 1), so short steps add up until they are long
    // enough instead of getting lost. At exactly 100 steps a line is drawn but a move is ignored.
    // These coordinates are exact in binary, which makes the comparison at the limit reliable.
    pLineTo(job, 1.125, 1);  // 50 steps: skipped
    pLineTo(job, 1.25, 1);   // 100 steps from (1, 1): drawn
    double x, y;
    pGetPosition(job, &x, &y);
    EXPECT_DOUBLE_EQ(x, 1.25);
    pMoveTo(job, 1.5, 1, 0);  // exactly the shortest segment: ignored
    pGetPosition(job, &x, &y);
    EXPECT_DOUBLE_EQ(x, 1.25);
    pEnd(job, nullptr);
    EXPECT_EQ(TestEnv::ReadFile(out), "PU400,400;SP1;LT;PD500,400;PU;SP0;\n");
}

TEST_F(PlotJobTest, ClippedLineEndsAtTheEdgeAndTheNextStartsThere)
{
    PlotParms* job = Open(out, {.device = 30});
    pSetPage(job, 0, 0, 10, 10);
    pMoveTo(job, 5, 5, 0);
    pLineTo(job, 15, 5);  // leaves the page at x 10.001
    double x, y;
    pGetPosition(job, &x, &y);
    EXPECT_DOUBLE_EQ(x, 15);  // the forced move takes the pen to the requested end
    // The stored position is x 15, off the page, while the pen stopped at the edge. The line back
    // therefore needs the PU4000,2000 before it is drawn.
    pLineTo(job, 5, 5);       // starts with a pen-up move at its clipped start
    pEnd(job, nullptr);
    EXPECT_EQ(TestEnv::ReadFile(out), "PU2000,2000;SP1;LT;PD4000,2000;PU4000,2000;PD2000,2000;PU;SP0;\n");
}

TEST_F(PlotJobTest, GerberSplitsLongSegmentsAnd52ShortensItsLines)
{
    PlotParms* job = Open(out, {.device = 51});
    pMoveTo(job, 0, 1, 0);
    pLineTo(job, 60, 1);  // 6000 steps, longest 2460.625
    pEnd(job, nullptr);
    // Piece ends are rounded from the exact sums, so the error does not build up: 2460.625 gives
    // 2461, 4921.25 gives 4921, and the rest reaches 6000.
    EXPECT_NE(TestEnv::ReadFile(out).find("M14*X2461Y100*X4921Y100*X6000Y100*"), std::string::npos)
        << TestEnv::ReadFile(out);

    job = Open(out, {.device = 52});
    pMoveTo(job, 1, 1, 0);
    pLineTo(job, 2, 1);
    pLineTo(job, 3, 1);
    pEnd(job, nullptr);
    // Each line ends 15.875 steps short of its end; the next one follows on with "M46*".
    EXPECT_NE(TestEnv::ReadFile(out).find("M14*X184Y100*M46*X284Y100*M15*"), std::string::npos)
        << TestEnv::ReadFile(out);
}

TEST_F(PlotJobTest, ShiftKeepsXOnAbsolutePageDevices)
{
    PlotParms* job = Open(out, {.device = 51});
    pSetShift(job, 3, 4, 1);
    double x, y;
    pGetShift(job, &x, &y);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 4.0);
    pEnd(job, nullptr);
    job = Open(out, {.device = 30});
    pSetShift(job, 3, 4, 1);
    pGetShift(job, &x, &y);
    EXPECT_EQ(x, 3.0);
    pEnd(job, nullptr);
}

TEST(PlotDeviceCodes, CutterAndAbsolutePageLists)
{
    // Membership goes by list, not by range: 71 is no cutter although 70 and 72 are, and 52 is
    // missing below among the absolute page devices although 51 and 53 are there.
    for (int d : {13, 38, 39, 51, 52, 53, 54, 70, 72, 85, 91})
        EXPECT_EQ(pIsCutter(d), 1) << d;
    for (int d : {71, 40, 80, 86, 99, 11})
        EXPECT_EQ(pIsCutter(d), 0) << d;
    PlotParms job;
    for (int d : {35, 38, 51, 53, 54, 80, 82}) {
        job.device = d;
        EXPECT_EQ(pTypePage(&job), 1) << d;
    }
    for (int d : {52, 30, 85, 99}) {
        job.device = d;
        EXPECT_EQ(pTypePage(&job), 0) << d;
    }
    EXPECT_DOUBLE_EQ(PlotDevice(80).stepsPerCm, 100.0 / 3.0);
    EXPECT_DOUBLE_EQ(PlotDevice(11).stepsPerCm, 393.7);
    // An unknown code still yields a usable entry, with one step per cm.
    EXPECT_DOUBLE_EQ(PlotDevice(12345).stepsPerCm, 1.0);
    EXPECT_STREQ(PlotDevice(82).extension, "mdr");
}

TEST(PlotWriters, CommandsNumbersAndExtensions)
{
    TestEnv env{"velmora-plotw"};
    PlotParms job;
    const std::string path = env.Path("w.txt");
    job.file = std::fopen(path.c_str(), "w");
    // The count limits what is written, and one beyond the text's length is cut down to it: 2
    // writes "PU", 10 writes all three characters.
    EXPECT_EQ(WriteCommand(&job, "PU;", 2), 2);
    EXPECT_EQ(WriteCommand(&job, "PU;", 10), 3);
    EXPECT_EQ(WriteCommand(&job, "", 0), 0);
    EXPECT_EQ(WriteFourDigits(&job, 0), 4);
    // Four digits are kept from the front, so 12345 is written as 1234. Two decimals are cut off,
    // not rounded (0.999 gives 0.99), whereas WriteRounded takes halves away from zero: 3 and -3.
    EXPECT_EQ(WriteFourDigits(&job, 12345), 4);
    EXPECT_EQ(WriteTwoDecimals(&job, 0.999), 4);
    EXPECT_EQ(WriteTwoDecimals(&job, 1.005), 4);
    EXPECT_EQ(WriteTwoDecimals(&job, -1.25), 5);
    EXPECT_EQ(WriteTwoDecimals(&job, 2.5), 4);
    EXPECT_EQ(WriteRounded(&job, 2.5), 1);
    EXPECT_EQ(WriteRounded(&job, -2.5), 2);
    // The flush must come before fclose, or the commands still held in the job would miss the
    // file. The pointer is then cleared so the job does not keep a closed stream.
    FlushPlotOutput(&job);  // the commands gathered in the job go to the file
    std::fclose(job.file);
    job.file = nullptr;
    EXPECT_EQ(TestEnv::ReadFile(path), "PUPU;000012340.991.00-1.252.503-3");
    EXPECT_EQ(ReplaceExtension("/a.b/c.plt", ".pcd"), "/a.b/c.pcd");
    // The dot in the folder name "a.b" is not taken for an extension, and the new one may be given
    // with or without its dot.
    EXPECT_EQ(ReplaceExtension("/a.b/c", "out"), "/a.b/c.out");
}

// Numbers written in place read as the standard conversions write them, at every digit
// count and both ends of the range; a command longer than a command's room keeps its place.
TEST(PlotWriters, NumbersAsTheStandardConversionsWriteThem)
{
    TestEnv env{"velmora-plotn"};
    PlotParms job;
    const std::string path = env.Path("n.txt");
    job.file = std::fopen(path.c_str(), "w");
    std::string expected;
    for (int v : {0, 7, -7, 10, 99, 100, -4321, 54321, 999999, 1000000, 123456789, 999999999, 1000000000,
                  2147483647, -2147483647, -2147483647 - 1}) {
        char buffer[16];
        // to_chars adds no closing zero, so the length comes from the returned pointer. The
        // longest value, the smallest int, takes 11 characters.
        expected.append(buffer, static_cast<std::size_t>(std::to_chars(buffer, buffer + 16, v).ptr - buffer));
        expected += ' ';
        EXPECT_GT(WriteInteger(&job, v), 0) << v;
        WriteCommand(&job, " ");
    }
    for (double v : {0.0, -0.004, 0.5, 12.345, -99.999, 999999999.99, 1e9, 1e9 + 0.5, -3e12, 1e300}) {
        const double whole = std::trunc(std::fabs(v));
        const int fraction =
            std::min(static_cast<int>(std::trunc((std::fabs(v) - whole) * 100.0 + 1e-9)), 99);
        // 1e300 has 301 digits before the point, hence the large buffer.
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%s%.0f.%02d ", v < 0 ? "-" : "", whole, fraction);
        expected += buffer;
        EXPECT_GT(WriteTwoDecimals(&job, v), 0) << v;
        WriteCommand(&job, " ");
    }
    const std::string longCommand(kCommandSpace + 50, 'L');
    WriteCommand(&job, longCommand);
    // The short command after the oversized one shows that the order holds: it must appear behind
    // the long text, and the numbers gathered earlier in front of it.
    WriteCommand(&job, "PU;");
    expected += longCommand + "PU;";
    FlushPlotOutput(&job);
    std::fclose(job.file);
    job.file = nullptr;
    EXPECT_EQ(TestEnv::ReadFile(path), expected);
}

}  // namespace
