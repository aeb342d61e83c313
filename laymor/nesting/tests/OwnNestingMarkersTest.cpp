// Every item's final place after Standard, Quick and Pavro (plain and on stripes) on the
// sample orders and a few public strip sets, against the places recorded in
// data/own-nesting-markers.expected: the drivers' code may be rearranged or made faster,
// never their markers changed.
// VELMORA_RECORD_NESTING_MARKERS=<file> writes what the runs give there instead.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/Placing.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/MatchNesting.h"
#include "laymor/nesting/OwnNesting.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/testing/PlacedOverlap.h"
#include "laymor/testing/SampleOrders.h"
#include "platform/testing/Oracle.h"
#include "platform/testing/SourceTree.h"

namespace own_nesting_markers_test {

using namespace laymor;

// Checks the drivers by text: for each order and method the test resets the global state, loads
// the order, runs one driver and appends the resulting marker to one string, which is then
// compared line by line with the recording. The drivers and the description work on the shared
// Marker(), MarkerFile() and EngineNesting(), so reset, load, run and describe must keep that
// order. Reordering the orders or methods changes the text as much as moving an item does.
std::filesystem::path DataFolder() { return platform::testing::SourceFolder("laymor/nesting/tests/data"); }

// Finds the record by address but gives its table index, as addresses differ between runs; -1 if
// the table doesn't hold it.
int PieceNumber(const PieceRecord* p)
{
    for (int i = 0; i < Marker().Pieces.count; ++i)
        if (PieceAt(i) == p)
            return i;
    return -1;
}

// Items are written in table order, so a changed placing order shows even when the places are
// equal. Their lines start with two spaces, by which the test tells them from a run's heading.
std::string DescribeMarker()
{
    const MarkerState& m = Marker();
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "items %d used %.6f\n", m.Items.count, GetItemsMaxRight(0));
    out += line;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
        std::snprintf(line, sizeof line, "  %d %.6f %.6f %.6f %.6f a%.3f f%d m%.6f c%d\n",
                      PieceNumber(it.piece), static_cast<double>(it.minX), static_cast<double>(it.minY),
                      static_cast<double>(it.maxX), static_cast<double>(it.maxY), it.transform.angle,
                      it.transform.flipped, it.transform.mirrorY, static_cast<int>(it.foldCode));
        out += line;
    }
    return out;
}

void RunOwn(int method)
{
    MarkerFile().NestingMethod = method;
    Marker().NestingBusyState = 1;
    StartOwnNesting(1, 0);
    // The cap ends a run that would step forever; its unfinished marker then goes into the text.
    for (int steps = 0; OwnNestingStep() && steps < 200000; ++steps) {}
    Marker().NestingBusyState = 0;
    BuildNestingOrder(1, 0);
}

// Pavro's passes counted by a clock that moves on at every reading, never by the real one.
void RunMatch(bool striped)
{
    // A plain run sets no stripes and so relies on the state the caller's reset and load left.
    if (striped) {
        Marker().StripeAdjust = 1;
        Marker().Stripes.xStep = 5;
        Marker().Stripes.yStep = 4;
    }
    // Static, because the clock stays installed after this function returns.
    static unsigned now;
    // Restarted for each run, so its first reading is 1100 whatever ran before. Reading the clock
    // more or less often can change how many passes fit the budget, and with it the places.
    now = 1000;
    EngineNesting().TickCount = [] { return now += 100; };
    RunMatchNesting(false, 20, 0, false);
}

struct Order {
    std::filesystem::path file;
    std::string name;
};

std::vector<Order> Orders()
{
    std::vector<Order> orders;
    for (const char* name : {"garments.json", "sharp.json", "interlock.json"})
        orders.push_back({platform::testing::SourceFolder("samples/markers") / name, name});
    const std::filesystem::path sets = platform::testing::PublicNestingSets();
    if (!sets.empty())
        for (const char* name : {"dagli.json", "fu.json", "jakobs1.json", "mao.json"})
            orders.push_back({sets / name, name});
    return orders;
}

// A file that can't be opened gives an empty string, which the test's ASSERT_FALSE catches.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class OwnNestingMarkersTest : public laymortest::MarkerTest {};

TEST_F(OwnNestingMarkersTest, EveryDriverPlacesEachItemWhereItWasRecorded)
{
    // Without these sets Orders() gives only three of its seven orders, too few for a full text.
    if (platform::testing::PublicNestingSets().empty())
        ORACLE_MISSING("the public nesting sets are not beside the source tree");
    std::string got;
    for (const Order& order : Orders()) {
        const NestInstance inst = ReadNestInstance(order.file.string());
        for (const char* method : {"standard", "quick", "pavro", "striped"}) {
            laymortest::ResetLaymorState();
            laymortest::LoadSampleOrder(inst);
            // A std::string, since == on two char pointers would compare addresses.
            const std::string m = method;
            if (m == "pavro" || m == "striped")
                RunMatch(m == "striped");
            else
                RunOwn(m == "quick" ? NestStandardQuick : NestStandard);
            got += order.name + " " + m + " " + DescribeMarker();
            laymortest::ExpectPlacedItemsApart(order.name + " " + m);
        }
    }
    // A variable set to nothing counts as unset. Recording ends in a skip, so it never passes for
    // a comparison.
    if (const char* record = std::getenv("VELMORA_RECORD_NESTING_MARKERS"); record && *record) {
        std::ofstream(record, std::ios::binary) << got;
        GTEST_SKIP() << "recorded into " << record;
    }
    const std::string expected = ReadFile(DataFolder() / "own-nesting-markers.expected");
    ASSERT_FALSE(expected.empty());
    std::istringstream a(expected), b(got);
    std::string la, lb, run;
    for (int line = 1; std::getline(a, la); ++line) {
        ASSERT_TRUE(std::getline(b, lb)) << "ends before line " << line;
        // Remembers the latest heading, so a differing item line can be reported with its order
        // and method.
        if (la.rfind("  ", 0) != 0)
            run = la;
        ASSERT_EQ(la, lb) << "line " << line << " of " << run;
    }
    // The loop ends with the recorded lines, so surplus items or runs show only here.
    EXPECT_FALSE(std::getline(b, lb)) << "more lines than recorded: " << lb;
}

}  // namespace own_nesting_markers_test
