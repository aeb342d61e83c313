/*
 * Builds small tool arrays, turns them into bytes and compares those with byte strings put
 * together by hand, so the stored layout is pinned field by field. The same arrays then go the
 * other way, through FromBytes and Load, with intact, shortened and altered input. Store and Load
 * work on one file per device number inside a temporary environment. The last two tests run a plot
 * job from pStart to pEnd and compare the text it writes, which ties the stored head and dash
 * settings to actual plotter commands.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/paths.h"
#include "platform/testing/Bytes.h"
#include "platform/testing/TestEnv.h"
#include "plotter/job/PlotMotion.h"
#include "plotter/job/PlotParms.h"
#include "plotter/job/PlotToolSelect.h"

namespace {

using namespace platform::testing;

// SetHeadName also derives a head number from the name and the device, so the number is set again
// after it. Without that second call a tool such as head -1 with the name "PEN" would depend on
// what device 10 makes of the name.
CPlotTool Tool(int number, const std::string& name, int head, const std::string& headName)
{
    CPlotTool t;
    t.SetToolNumber(number);
    t.SetToolName(name, false);
    t.SetHeadNumber(head);
    t.SetHeadName(10, headName);
    t.SetHeadNumber(head);
    return t;
}

TEST(PlotTools, TwoToolsAreStoredWithTheClassOnceAndRoundTrip)
{
    CPlotToolArray tools;
    CPlotTool a = Tool(250, "Cut", 1, "1");
    a.SetDashLineLength(0.5);
    tools.Add(a);
    tools.Add(Tool(275, "Drill", 4, "4"));
    // One tool record: name with a length byte, tool number, head number, head name with a length
    // byte, dash type, line type number, then two doubles for the dash line and its bridge. A tool
    // without dash settings has zeros in the last four fields.
    const auto tool = [](const char* name, int number, int head, const char* headName, double line) {
        return Cat({Bytes{uint8_t(std::strlen(name))}, Text(name), I32(number), I32(head),
                    Bytes{uint8_t(std::strlen(headName))}, Text(headName), I32(0), I32(0), F64(line),
                    F64(0)});
    };
    // The class is spelled out before the first object: tag 0xFFFF, schema 1, name length 9 and
    // the name. The second object refers back to it with 0x8001, the class bit plus index 1 of the
    // archive's table.
    const Bytes expected = Cat({U16(2), U16(0xFFFF), U16(1), U16(9), Text("CPlotTool"),
                                tool("Cut", 250, 1, "1", 0.5), U16(0x8001), tool("Drill", 275, 4, "4", 0)});
    const std::string bytes = tools.ToBytes();
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), expected);

    CPlotToolArray back;
    EXPECT_EQ(back.FromBytes(bytes), 1);
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(back.GetTool(1)->GetToolName(), "Drill");
    EXPECT_EQ(back.GetTool(0)->GetDashParam().lineLength, 0.5);
}

TEST(PlotTools, DamagedFilesLoadNothingAndNeverReadPastTheEnd)
{
    const std::string good = [] {
        CPlotToolArray tools;
        tools.Add(Tool(250, "Cut", 1, "1"));
        return tools.ToBytes();
    }();
    // Cuts run from the empty string to one byte short of the whole, so each field boundary and
    // each place inside a field is tried. The full length is left out because it would load.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        CPlotToolArray tools;
        EXPECT_EQ(tools.FromBytes(good.substr(0, cut)), 0) << cut;
    }
    std::string wrongClass = good;
    // Count, class tag, schema and name length take two bytes each, so offset 8 is the first
    // letter of the class name.
    wrongClass[8] = 'X';
    CPlotToolArray tools;
    EXPECT_EQ(tools.FromBytes(wrongClass), 0);
    CPlotToolArray huge;
    // A 16-bit count of 0xFFFF announces a 32-bit count, here 0x7FFFFFFF in little-endian order.
    // No tool follows, so the load has to fail on the missing data whatever the count promises.
    EXPECT_EQ(huge.FromBytes(std::string("\xFF\xFF\xFF\xFF\xFF\x7F", 6)), 0);
}

TEST(PlotTools, LongNamesAndEmptySlotsFollowTheArchiveLayout)
{
    CPlotToolArray tools;
    CPlotTool knife = Tool(250, std::string(300, 'k'), 1, "1");
    tools.Add(knife);
    const std::string bytes = tools.ToBytes();
    // A length of 300 does not fit the single length byte, so 0xFF marks the longer form and a
    // 16-bit length follows. The head name "1" in the same record keeps the short form.
    const Bytes expected = Cat({U16(1), U16(0xFFFF), U16(1), U16(9), Text("CPlotTool"), Bytes{0xFF}, U16(300),
                                Text(std::string(300, 'k')), I32(250), I32(1), Bytes{1}, Text("1"), I32(0),
                                I32(0), F64(0), F64(0)});
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), expected);

    // A count of three with an empty slot between the two tools.
    const Bytes tool =
        Cat({Bytes{1}, Text("a"), I32(1), I32(2), Bytes{1}, Text("2"), I32(3), I32(4), F64(0.25), F64(0.5)});
    // The zero tag stands for a null object and has no record behind it. It takes no place in the
    // archive's table either, so the tool after it still names the class as 0x8001.
    const Bytes withSlot =
        Cat({U16(3), U16(0xFFFF), U16(1), U16(9), Text("CPlotTool"), tool, U16(0), U16(0x8001), tool});
    CPlotToolArray back;
    ASSERT_EQ(back.FromBytes(std::string(withSlot.begin(), withSlot.end())), 1) << back.Error();
    // The count in the bytes is three, but the empty slot is dropped on loading. The tool behind
    // it moves up to index 1, and the checks below read it there.
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(back.GetTool(1)->GetHeadName(), "2");
    EXPECT_EQ(back.GetTool(1)->GetDashType(), 3);
    EXPECT_EQ(back.GetTool(1)->GetLineTypeNumber(), 4);
    EXPECT_EQ(back.GetTool(1)->GetDashParam().bridgeLength, 0.5);

    // Schema 2 is not ours.
    Bytes schema2 = withSlot;
    // Offset 4 is the low byte of the schema, after the count and the class tag.
    schema2[4] = 2;
    CPlotToolArray refused;
    EXPECT_EQ(refused.FromBytes(std::string(schema2.begin(), schema2.end())), 0);
    EXPECT_FALSE(refused.Error().empty());
}

TEST(PlotTools, AFailedLoadKeepsNoToolAndAFailedStoreSaysSo)
{
    TestEnv env{"velmora-plotl"};
    CPlotToolArray two;
    two.Add(Tool(250, "Cut", 1, "1"));
    two.Add(Tool(275, "Drill", 4, "4"));
    ASSERT_EQ(two.Store(51), 1);
    const std::string path = CPlotToolArray::GetArchiveFromType(51);
    EXPECT_EQ(path, platform::WindowsDirectory() + "/TA51.SER");
    // The second tool cut short: the first one read must not stay behind.
    const std::string good = TestEnv::ReadFile(path);
    // Taking four bytes off the end halves the last double of the second tool. The first tool can
    // still be read completely, which is what makes the zero size below a real check.
    env.Write("TA51.SER", good.substr(0, good.size() - 4));
    CPlotToolArray loaded;
    EXPECT_EQ(loaded.Load(51), 0);
    EXPECT_EQ(loaded.GetSize(), 0);
    EXPECT_NE(loaded.Error().find("TA51.SER"), std::string::npos) << loaded.Error();
    CPlotToolArray none;
    // Nothing was stored for device 52, which is reported differently from a damaged file.
    EXPECT_EQ(none.Load(52), 0);
    EXPECT_NE(none.Error().find("no tool file"), std::string::npos) << none.Error();

    // A folder where the file should be: the store fails and says so, the good file of
    // another device stays.
    env.Write("TA51.SER", good);
    // Creating a folder x below the archive path turns that path itself into a folder. Being
    // non-empty, it cannot be replaced by a plain file through a simple remove or rename.
    std::filesystem::create_directories(CPlotToolArray::GetArchiveFromType(53) + "/x");
    EXPECT_EQ(two.Store(53), 0);
    EXPECT_NE(two.Error().find("cannot be written"), std::string::npos) << two.Error();
    // The array that failed before is used again: a good load has to fill it and also clear the
    // old error text.
    EXPECT_EQ(loaded.Load(51), 1);
    EXPECT_EQ(loaded.GetSize(), 2);
    EXPECT_TRUE(loaded.Error().empty());
}

TEST(PlotTools, NamesNumbersAndFixedHeads)
{
    CPlotToolArray tools;
    tools.Add(Tool(1, "a", 3, "3"));
    CPlotTool second = Tool(2, "b", -1, "PEN");
    second.SetHeadNumber(-1);
    tools.Add(second);
    CPlotTool third;
    third.SetToolNumber(3);
    tools.Add(third);
    tools.Add(Tool(4, "d", 250, "250"));
    // The second tool has a head name but head -1 and receives 4, one above head 3 of the first
    // tool; head 250 does not push it to 251. The third tool has no head name and keeps -1.
    tools.fixToolNumbers();
    EXPECT_EQ(tools.GetTool(1)->GetHeadNumber(), 4);
    EXPECT_EQ(tools.GetTool(2)->GetHeadNumber(), -1);
    EXPECT_EQ(tools.GetToolByName(3), nullptr);  // no head name
    EXPECT_EQ(tools.GetToolByName(0), nullptr);
    EXPECT_EQ(tools.GetToolByName(std::string()), nullptr);
    EXPECT_EQ(tools.GetToolByName("b"), tools.GetTool(1));

    struct Case {
        int device;
        const char* name;
        int head;
    };
    // Named heads belong to a device and are compared with their case: "M43*" is 275 on device 52
    // but -1 on device 10, and "<drag >" is not "<DRAG >". Otherwise leading digits count, so
    // "12X" gives 12.
    for (const Case& c : {Case{91, "<DRAG >", 260}, Case{91, "<drag >", -1}, Case{52, "M43*", 275},
                          Case{52, "12X", 12}, Case{10, "M43*", -1}}) {
        CPlotTool t;
        t.SetHeadName(c.device, c.name);
        EXPECT_EQ(t.GetHeadNumber(), c.head) << c.device << " " << c.name;
    }
    CPlotTool fresh;
    // Naming a tool by number also fills in the head, but just where none is set: the fresh tool
    // gets head 5, while the tool on head 7 below keeps it.
    fresh.SetToolName(5, false);
    EXPECT_EQ(fresh.GetHeadNumber(), 5);
    EXPECT_EQ(fresh.GetHeadName(), "5");
    CPlotTool headed = Tool(1, "x", 7, "7");
    headed.SetToolName(5, false);
    EXPECT_EQ(headed.GetHeadNumber(), 7);
}

TEST(PlotTools, JobUsesTheStoredToolsOfItsDevice)
{
    TestEnv env{"velmora-plott"};
    CPlotToolArray tools;
    CPlotTool knife = Tool(250, "Cut", 3, "3");
    knife.SetDashType(2);
    tools.Add(knife);
    // The tools must be stored before pStart, because the job picks up the array of its device
    // when it opens.
    ASSERT_EQ(tools.Store(30), 1);
    const std::string out = env.Path("t.hpg");
    char name[] = "None";
    PlotParms* job = pStart(out.c_str(), 30, 1, 0, 0, 0, 0, 0, 0, 0, 4, 10, 10, 1, 1, 1, "", 0, name, nullptr,
                            0.01, 0, 0, 0, 1);
    ASSERT_NE(job, nullptr);
    ASSERT_NE(job->toolArray, nullptr);
    pMoveTo(job, 1, 1, 0);
    pLineTo(job, 2, 1);
    EXPECT_EQ(pGetTool(job)->GetToolName(), "Cut");
    // On four pens head 6 is pen 2 and head 8 pen 4.
    EXPECT_EQ(pSelectTool(job, 6), int(std::string("PU;SP2;LT;").size()));
    pSelectTool(job, 8);
    EXPECT_EQ(job->head, 4);
    pEnd(job, nullptr);
    // Positions are 400 steps to the centimetre. SP3 and LT2 come from the stored tool's head 3
    // and dash type 2, not from its number 250.
    EXPECT_EQ(TestEnv::ReadFile(out), "PU400,400;SP3;LT2;PD800,400;PU;SP2;LT;SP4;SP0;\n");
}

TEST(PlotTools, DashesBecomeDeviceLineTypesOrSolid)
{
    TestEnv env{"velmora-plotd"};
    const std::string out = env.Path("d.hp2");
    char name[] = "None";
    PlotParms* job = pStart(out.c_str(), 40, 1, 0, 0, 0, 0, 0, 0, 0, 1, 10, 10, 1, 1, 1, "", 0, name, nullptr,
                            0.01, 0, 0, 0, 1);
    // Remembers where the opening commands end, so that the comparison at the end covers just what
    // the line type calls and pEnd write.
    const long start = std::ftell(job->file);
    CDash dash;
    dash.lineLength = 30;
    dash.bridgeLength = 10;
    // A line of 30 and a gap of 10 make a pattern of 40, of which 75 percent is drawn and 25
    // percent left open. That gives "UL8,75,25" and the pattern length in "LT8,40,1".
    EXPECT_GT(pSelectLineTip(job, -1, &dash), 0);
    EXPECT_EQ(pSelectLineTip(job, -1, &dash), 0);  // already in use
    CDash noGap;
    noGap.lineLength = 30;
    pSelectLineTip(job, -1, &noGap);  // F of 100: solid
    pSelectLineTip(job, 9, nullptr);  // above the highest: solid, already in use
    pEnd(job, nullptr);
    EXPECT_EQ(TestEnv::ReadFile(out).substr(size_t(start)), "UL8,75,25LT8,40,1LT;\n");
}

}  // namespace
