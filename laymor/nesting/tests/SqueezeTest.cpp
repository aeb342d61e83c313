// The squeeze: its settings string, the progress callback's stop codes, and runs of the
// compaction library on small markers (length never grows, no overlaps, fixed pieces stay).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "laymor/marker/Extents.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/Squeeze.h"
#include "laymor/testing/MarkerTest.h"
#include "misc/LogFile.h"
#include "platform/profile.h"

namespace {

using namespace laymor;

// The settings travel as one comma-separated string whose values are known by position alone, so
// the whole text is compared. A value moved, or printed with other decimals, would change what a
// string already kept in the profile means.
TEST(SqueezeSettings, DefaultsReadAndWriteTheTwentyValues)
{
    platform::testing::TestEnv env;
    SqueezeParameters p;
    EXPECT_EQ(FormatSqueezeSettings(p), "25,1.000000,0.010000,2.000000,30,5,0,0,0,0,0,0,0,0,0,0,0,0,0,1");
    p.m_Loops = 7;
    p.m_Gap = 0.5f;
    p.m_Log = true;
    p.m_ConvertorCodes[1] = 3;
    p.m_CompactView = false;
    SaveSqueezeSettings(p);
    // Three of the changes show where a value sits: m_Log is the seventh, m_ConvertorCodes[1] the
    // eleventh and m_CompactView the last. Reading the profile directly, before
    // LoadSqueezeSettings runs, keeps a matching mistake in writer and reader from cancelling out.
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Settings", "squeeze2"),
              "7,0.500000,0.010000,2.000000,30,5,1,0,0,0,3,0,0,0,0,0,0,0,0,0");
    SqueezeParameters q;
    EXPECT_TRUE(LoadSqueezeSettings(&q));
    EXPECT_EQ(FormatSqueezeSettings(q), FormatSqueezeSettings(p));
}

TEST(SqueezeSettings, MissingOrShortStringsKeepTheRest)
{
    SqueezeParameters p;
    EXPECT_FALSE(ParseSqueezeSettings("", &p));
    EXPECT_EQ(FormatSqueezeSettings(p), FormatSqueezeSettings(SqueezeParameters{}));
    EXPECT_TRUE(p.m_CompactView);
    // The result is false as the string breaks off at its third value, yet the two values before
    // it are kept: m_Loops becomes 10, m_Gap 2.5, and m_MinDistTol stays at its default.
    EXPECT_FALSE(ParseSqueezeSettings("10,2.5,x", &p));
    EXPECT_EQ(p.m_Loops, 10);
    EXPECT_FLOAT_EQ(p.m_Gap, 2.5f);
    EXPECT_FLOAT_EQ(p.m_MinDistTol, 0.01f);
}

TEST(SqueezeSettings, AFifthCodeWithFourListedAddsNothing)
{
    SqueezeParameters p;
    int listed = 0;
    for (int code : {1, 2, 3, 4})
        EXPECT_TRUE(AddConvertorCode(&p, &listed, code));
    // Four codes fill the list. The refused fifth must change neither the count nor the array, so
    // slot 4 is checked for 0 as well as the returned value.
    EXPECT_FALSE(AddConvertorCode(&p, &listed, 5));
    EXPECT_EQ(listed, 4);
    EXPECT_EQ(p.m_ConvertorCodes[4], 0);
    EXPECT_STREQ(ConvertorCodeCaption(5), "FixSegment");
    EXPECT_EQ(SqueezeResultText(4), "Compaction stopped because the time limit was reached");
    EXPECT_EQ(SqueezeResultText(9), "?");
}

// A fixture with an empty marker of 300 by 100 and one layer. Clock, memory reading and message
// box are replaced by members, so a test steers a run by setting now or memory and reads what was
// said from messages.
class SqueezeTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        MarkerState& m = Marker();
        m.MarkerLength = 300;
        m.MarkerWidth = 100;
        m.FabricLayers = 1;
        m.NestingWindow = {0, 300, 0, 100, 1};
        // The hooks read the members at the time of the call, so a test may change now or memory
        // after SetUp and the next query sees it.
        EngineNesting().TickCount = [this] { return now; };
        EngineNesting().AvailableMemory = [this] { return memory; };
        SqueezeSlots().ShowMessage = [this](const std::string& t) { messages.push_back(t); };
    }
    // Rectangles spread along the marker with wide gaps.
    void Spread(int count)
    {
        // Pieces 20 wide start every 50, which leaves gaps of 30: the first spans 10 to 30, the
        // second 60 to 80. The three rows start at 5, 37 and 69, so the highest ends at 99, inside
        // the width of 100. Bounds are updated by index i, so the marker must hold no items
        // beforehand.
        for (int i = 0; i < count; ++i) {
            PieceRecord* p = laymortest::MakePiece(laymortest::Rect(0, 0, 20, 30));
            p->quantity = 1;
            laymortest::PlacePiece(p, 10 + i * 50.0, 5 + (i % 3) * 32.0);
            UpdateItemBounds(i, 0);
        }
    }
    unsigned now = 1000;
    long long memory = 1LL << 34;
    std::vector<std::string> messages;
};

TEST_F(SqueezeTest, TheCallbackStopsForMemoryStopAndTime)
{
    // The last two rows fix the precedence when several reasons hold at once: a stop request (5)
    // wins over low memory (8), and the elapsed time (4) wins over both. With a limit of 1, 60001
    // ticks are past it.
    struct Case {
        long long memory;
        int stop;
        unsigned elapsed;
        int code;
    } cases[] = {{1LL << 34, 0, 0, 0},     {1023999, 0, 0, 8}, {1LL << 34, 1, 0, 5},
                 {1LL << 34, 0, 60001, 4}, {1023999, 1, 0, 5}, {1023999, 1, 60001, 4}};
    for (const Case& c : cases) {
        Spread(1);
        SqueezeParameters p;
        p.m_TimeLimit = 1;
        // A run sets the clock; its callback calls are the library's.
        now = 1000;
        RunSqueeze(p);
        // The memory and clock of the case are set after the run, so that they act on the direct
        // callback call below and not on the run that prepares it.
        memory = c.memory;
        EngineNesting().StopRequested = c.stop;
        now = 1000 + c.elapsed;
        CompactionProgress block;
        EXPECT_EQ(SqueezeProgressCallback(&block), c.code) << c.memory << " " << c.stop << " " << c.elapsed;
        EXPECT_EQ(block.stopCode, c.code);
        memory = 1LL << 34;
        // Spread places by index from 0, so the piece of this case has to go before the next one.
        Marker().Items.count = 0;
    }
}

// Pieces packed closer than the minimum distance asked for: whatever the library makes of
// them, the marker never ends longer, and a squeeze that gains nothing leaves them as they
// lay (a squeeze that would lengthen the marker is taken back).
TEST_F(SqueezeTest, ASqueezeThatWouldLengthenTheMarkerIsTakenBack)
{
    // The pieces are 20 wide at a pitch of 20.05, so 0.05 lies between neighbours, far below the
    // distance of 3 asked for below. Keeping that distance would need a longer marker.
    for (int i = 0; i < 6; ++i) {
        PieceRecord* p = laymortest::MakePiece(laymortest::Rect(0, 0, 20, 30));
        p->quantity = 1;
        laymortest::PlacePiece(p, i * 20.05, 0);
        UpdateItemBounds(i, 0);
    }
    std::vector<double> left;
    for (int i = 0; i < 6; ++i)
        left.push_back(Marker().Items.items[static_cast<std::size_t>(i)].minX);
    const double before = GetMarkerUsedLength(1);
    SqueezeParameters p;
    p.m_MinDistTol = 3.0f;
    p.m_MaxOverlapTol = 4.0f;
    RunSqueeze(p);
    EXPECT_LE(GetMarkerUsedLength(1), before + 0.001);
    // Only a run that gained nothing has to leave the pieces where they were; a shorter marker is
    // a valid result too, and then the positions may differ.
    if (GetMarkerUsedLength(1) > before - 0.001) {
        for (int i = 0; i < 6; ++i)
            EXPECT_DOUBLE_EQ(Marker().Items.items[static_cast<std::size_t>(i)].minX,
                             left[static_cast<std::size_t>(i)])
                << i;
    }
}

TEST_F(SqueezeTest, TheUsedLengthNeverGrowsAndNothingOverlaps)
{
    Spread(5);
    const double before = GetMarkerUsedLength(1);
    SqueezeParameters p;
    const int result = RunSqueeze(p);
    EXPECT_GE(result, 0);
    EXPECT_NE(result, 6);
    EXPECT_LE(GetMarkerUsedLength(1), before + 0.001);
    // Result 1 is let through without a gain. Any other result must shorten the marker by more
    // than 10.
    if (result != 1) {
        EXPECT_LT(GetMarkerUsedLength(1), before - 10) << result;  // the gaps of 30 close up
    }
    for (int i = 0; i < Marker().Items.count; ++i) {
        EXPECT_EQ(TestItemOverlap(i, 0), 0) << i;
        // The run may select pieces for its own work, but none may be left selected, and the busy
        // state and progress below must be back at their idle values.
        EXPECT_EQ(Marker().Items.items[static_cast<std::size_t>(i)].flags & ItemSelected, 0);
    }
    EXPECT_EQ(Marker().NestingBusyState, 0);
    EXPECT_EQ(EngineNesting().NestingProgress, -1);
}

TEST_F(SqueezeTest, WithOnePieceSelectedTheOthersStayExactlyPut)
{
    Spread(4);
    MarkerState& m = Marker();
    // A selection limits the squeeze to the selected piece; items 0 to 2 then act as fixed
    // obstacles.
    m.Items.items[3].flags |= ItemSelected;
    std::vector<PlacementTransform> before;
    for (int i = 0; i < 4; ++i)
        before.push_back(m.Items.items[static_cast<std::size_t>(i)].transform);
    const int result = RunSqueeze(SqueezeParameters{});
    ASSERT_GE(result, 0);
    for (int i = 0; i < 3; ++i) {
        // Exact equality is meant here: a fixed piece must keep its very numbers, not come back
        // from the library rounded.
        EXPECT_EQ(m.Items.items[static_cast<std::size_t>(i)].transform.dx,
                  before[static_cast<std::size_t>(i)].dx)
            << i;
        EXPECT_EQ(m.Items.items[static_cast<std::size_t>(i)].transform.dy,
                  before[static_cast<std::size_t>(i)].dy)
            << i;
    }
    if (result != 1) {
        EXPECT_LE(m.Items.items[3].transform.dx, before[3].dx + 0.001);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(TestItemOverlap(i, 0), 0) << i;
}

TEST_F(SqueezeTest, TimeLimitZeroEndsWithTheTimeLimitResult)
{
    Spread(4);
    SqueezeParameters p;
    p.m_TimeLimit = 0;
    now = 1000;
    // The clock moves on by one at every reading, so by the second reading time has passed even
    // for a limit of 0. With a clock standing still, elapsed time would remain 0.
    EngineNesting().TickCount = [this] { return now++; };
    EXPECT_EQ(RunSqueeze(p), 4);
}

TEST_F(SqueezeTest, APieceWithoutAnOutlineRefusesTheSqueeze)
{
    Spread(2);
    // Two points enclose no area, so this piece has no outline to hand over. It is placed last, so
    // two good pieces come before it.
    PieceRecord* bad = laymortest::MakePiece({{0, 0}, {1, 1}});
    SetField(bad->name, "Cuff");
    laymortest::PlacePiece(bad, 200, 10);
    // The refusal must leave the marker as it was, the good pieces included, so all three items
    // are copied before the run.
    const std::vector<PlacedItem> before(Marker().Items.items.begin(), Marker().Items.items.begin() + 3);
    EXPECT_EQ(RunSqueeze(SqueezeParameters{}), -1);
    ASSERT_EQ(Marker().Items.count, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Marker().Items.items[static_cast<std::size_t>(i)].transform.dx,
                  before[static_cast<std::size_t>(i)].transform.dx);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Cuff"), std::string::npos);
}

}  // namespace

namespace {

// Three rectangles of four corners give the 12 points in the first expected line, and convertor
// code 2 appears under its caption. Each text is searched for on its own, so their order in the
// log is not checked.
TEST_F(SqueezeTest, TheLogRecordsTheRunWhenAskedFor)
{
    Spread(3);
    SqueezeParameters p;
    p.m_Log = true;
    p.m_ConvertorCodes[0] = 2;
    const int result = RunSqueeze(p, "/markers/run.mrk");
    std::ifstream in(CLogFile::LogDirectory() + "/compact.txt");
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    for (const std::string& line :
         {std::string("/markers/run.mrk num_placed 3 npoints 12"),
          std::string("m_Gap 1.000000 m_Loops 25 m_MinDistTol 0.010000 m_MaxOverlapTol 2.000000 "),
          std::string("m_TimeLimit 30 m_NoProgressLoopsLimit 5 "), std::string("ConvertorCode Cut loops"),
          std::string("Area Delete 0 "), "/markers/run.mrk finished: " + SqueezeResultText(result),
          std::string("Efficiency before "), std::string("Length before "), std::string("Limit: ")})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    // The compact view shows no message.
    EXPECT_TRUE(messages.empty());
}

}  // namespace
