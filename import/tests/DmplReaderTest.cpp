/*
 * Short DMPL texts go through dmpl_read_file, and the tests check the primitives and the reader
 * scale it leaves in the store. A drawing starts at ";:" and ends at "@"; what stands before or
 * after is ignored. Coordinates come out divided by 400, so 400,0 is the point (1, 0). Since the
 * store outlives a single read, tests that read several drawings clear it between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "import/formats/DmplReader.h"
#include "import/tests/ReaderTesting.h"

namespace {

using namespace importtest;

class DmplReader : public ReaderTest {
protected:
    // The base fixture is set up first, so that the format and flags set here are the ones that
    // hold.
    void SetUp() override
    {
        ReaderTest::SetUp();
        store.format = ImportFormatDmpl;
        ctx.runFlags = 0;
    }
    void Dmpl(const std::string& bytes) { Read(dmpl_read_file, bytes); }
};

// The expected ends of a line in the store's units, after the division by 400.
struct Seg {
    double x1, y1, x2, y2;
};

TEST_F(DmplReader, PairsDrawWhileThePenIsDown)
{
    // In "a minus starts a pair", EL ends coordinate mode and the pen no longer draws, so -400,0
    // only moves to (-1, 0) and D draws from there. Without the minus, as in "no pair outside
    // coordinate mode", the numbers are skipped and the line starts at the origin. For inch steps
    // the coordinates are still divided by 400, and the difference goes into the reader scale, 400
    // / 393.7.
    const struct {
        const char* name;
        std::string dmpl;
        std::vector<Seg> lines;
        double scale;  // the store's reader scale afterwards (1 before)
    } cases[] = {
        {"no start", "D 400,0 400,400 @", {}, 1},
        {"two ; before :", ";;:D 400,0 @", {}, 1},
        {"two lines, nothing after @", ";:D 400,0 400,400 @ 0,0", {{0, 0, 1, 0}, {1, 0, 1, 1}}, 1},
        {"a junk header", "\x1b\x01PLOT;:U 400,0 D 800,0 @", {{1, 0, 2, 0}}, 1},
        {"a minus starts a pair outside coordinate mode",
         ";:D400,0 EL -400,0 D 0,0 @",
         {{0, 0, 1, 0}, {-1, 0, 0, 0}},
         1},
        {"no pair outside coordinate mode", ";:EL 400,0 D 0,400 @", {{0, 0, 0, 1}}, 1},
        {"a pair cut short by a letter", ";:D 400,0 800 U @", {{0, 0, 1, 0}}, 1},
        {"relative pairs", ";:R U 400,0 D 400,0 0,400 @", {{1, 0, 2, 0}, {2, 0, 2, 1}}, 1},
        {"home", ";:D 400,0 H D 0,400 @", {{0, 0, 1, 0}, {0, 0, 0, 1}}, 1},
        {"x offset", ";:F400 D 400,0 @", {{1, 0, 2, 0}}, 1},
        {"F without digits", ";:F D 400,0 @", {{0, 0, 1, 0}}, 1},
        {"inch steps", ";:EC1 D 400,0 @", {{0, 0, 1, 0}}, 1.0160020320040641},
        {"metric steps", ";:EC1 EC2 D 400,0 @", {{0, 0, 1, 0}}, 1},
        {"unknown and lower-case commands are skipped",
         ";:D 400,0 Q 800,0 z 400,400 D 0,0 @",
         {{0, 0, 1, 0}, {1, 0, 0, 0}},
         1},
        {"line ends are blanks", ";:D\n400,0\n400,400 @", {{0, 0, 1, 0}, {1, 0, 1, 1}}, 1},
    };
    for (const auto& c : cases) {
        Clear();
        Dmpl(c.dmpl);
        const auto segs = Segments();
        // This stops the test on a wrong count, as the loop below indexes both lists together.
        ASSERT_EQ(segs.size(), c.lines.size()) << c.name;
        for (size_t i = 0; i < segs.size(); ++i) {
            EXPECT_EQ(segs[i]->kind, PrimLine) << c.name;
            EXPECT_NEAR(segs[i]->x1, c.lines[i].x1, 1e-12) << c.name;
            EXPECT_NEAR(segs[i]->y1, c.lines[i].y1, 1e-12) << c.name;
            EXPECT_NEAR(segs[i]->x2, c.lines[i].x2, 1e-12) << c.name;
            EXPECT_NEAR(segs[i]->y2, c.lines[i].y2, 1e-12) << c.name;
        }
        EXPECT_DOUBLE_EQ(store.readerScale, c.scale) << c.name;
    }
}

TEST_F(DmplReader, CirclesTextsAndPens)
{
    // The circle has its centre at 0,0 and a radius of 400, which becomes 1. The pen number 3
    // becomes the layer of what is drawn.
    Dmpl(";:P3 CC 0,0,400 D 800,0 @");
    auto segs = Segments();
    // Four quarter arcs, then the pen is down at (1, 0) and draws on.
    ASSERT_EQ(segs.size(), 5u);
    EXPECT_EQ(segs[0]->kind, PrimArc);
    EXPECT_NEAR(segs[0]->arcValue, 1, 1e-12);
    EXPECT_EQ(segs[0]->layer, 3);
    EXPECT_NEAR(segs[4]->x1, 1, 1e-12);
    EXPECT_NEAR(segs[4]->x2, 2, 1e-12);

    // The height is the size times 7 / 400: S40 gives 0.7, and without a size it is 0.49. The
    // angle is the direction of the X and Y values, so X0 Y100 gives 90 degrees and X-100 gives
    // 180. A text needs its parentheses, a closing "_" and 1 to 255 characters; otherwise none is
    // added.
    const struct {
        std::string dmpl;
        std::string text;  // empty: none added
        double height, angle;
    } cases[] = {
        {";:U 400,400 S (S40 X0 Y100) ABC_ @", "ABC", 0.7, 90},
        {";:S() A B_@", "A B", 0.49, 0},
        {";:S\x07\n(X-100) ZZ_@", "ZZ", 0.49, 180},
        {";:S()_@", "", 0, 0},
        {";:S(S40) no end", "", 0, 0},
        {";:S X_@", "", 0, 0},
        {";:S()" + std::string(256, 'A') + "_@", "", 0, 0},
        {";:S()" + std::string(255, 'A') + "_@", std::string(255, 'A'), 0.49, 0},
    };
    for (const auto& c : cases) {
        Clear();
        Dmpl(c.dmpl);
        if (c.text.empty()) {
            EXPECT_TRUE(store.primitives.empty()) << c.dmpl;
            continue;
        }
        ASSERT_EQ(store.primitives.size(), 1u) << c.dmpl;
        // A text keeps its height in arcValue, the field that holds the radius of an arc.
        const ImportPrimitive& t = Prim(0);
        EXPECT_EQ(t.kind, PrimText);
        EXPECT_EQ(t.text, c.text);
        EXPECT_NEAR(t.arcValue, c.height, 1e-12) << c.dmpl;
        EXPECT_NEAR(t.startAngle, c.angle, 1e-9) << c.dmpl;
    }
    // The text stands at the pen's place, which it does not move.
    Clear();
    Dmpl(";:U 400,400 S () A_ D 800,400 @");
    ASSERT_EQ(store.primitives.size(), 2u);
    EXPECT_NEAR(Prim(0).cx, 1, 1e-12);
    EXPECT_NEAR(Prim(0).cy, 1, 1e-12);
    EXPECT_NEAR(Prim(1).x1, 1, 1e-12);

    // P without digits: pen 0, lifted.
    Clear();
    // P lifts the pen that D had lowered, so 400,0 only moves and the single line starts at (1,
    // 0).
    Dmpl(";:D P 400,0 D 800,0 @");
    segs = Segments();
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0]->layer, 0);
    EXPECT_NEAR(segs[0]->x1, 1, 1e-12);
}

// A text's size is any int the drawing gives: seven times it may pass an int's range,
// and its height is still the size's share.
TEST_F(DmplReader, ATextSizeSevenTimesBeyondAnIntKeepsItsHeight)
{
    // Seven times 306783379 is 2147483653, just past the largest 32-bit int of 2147483647; seven
    // times 666666666 passes the unsigned range too.
    for (const int size : {40, 306783379, 666666666}) {
        Clear();
        Dmpl(";:S (S" + std::to_string(size) + ") ABC_ @");
        ASSERT_EQ(store.primitives.size(), 1u) << size;
        EXPECT_DOUBLE_EQ(Prim(0).arcValue, size * 7.0 / 400) << size;
    }
}

TEST_F(DmplReader, MalformedAndTruncatedInputEndsCleanly)
{
    // These stop after each part of a command: the start marks, half a pair, a circle without its
    // radius, an open text, a sign without digits. The last has a number far too large for a
    // 32-bit int, and whatever line comes of it must still end at a finite place.
    for (const std::string bytes : {"", ";", ";:", ";:D", ";:D 400", ";:D 400,", ";:CC 1,2", ";:S(", ";:EC",
                                    ";:-", ";:P-", ";:D 9999999999999999,1 @"}) {
        Clear();
        Dmpl(bytes);
        for (const auto& p : store.primitives)
            EXPECT_TRUE(std::isfinite(p->x2)) << bytes;
    }
    // The sample joins pen, move, circle, text, unit, offset and relative commands, so that its
    // prefixes break off inside each of them.
    ReadsGarbageAndPrefixes(dmpl_read_file,
                            ";:P1 U 0,0 D 400,0 CC 1,2,3 S (S40 X1 Y1) TEXT_ EC1 F40 R 1,1 @");
}

}  // namespace
