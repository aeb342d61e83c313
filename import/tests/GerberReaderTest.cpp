/*
 * Runs short cutter programs through gerber_read_file and compares what they leave in the store.
 * The fixture sets the format and the line end flag, Gerber passes the bytes to the reader, and
 * Items flattens the stored primitives into plain records that a table can list. Table cases clear
 * the store first, so they stand alone. Covered are cutting, drawing and marking, colours, texts,
 * and input that is malformed or broken off. At scale 1 coordinates are hundredths of a
 * centimetre, so X1000 is 10.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "import/formats/GerberReader.h"
#include "import/tests/ReaderTesting.h"

namespace {

using namespace importtest;

class GerberReader : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        store.format = ImportFormatGerber;
        ctx.runFlags = 1;  // line ends ignored, as the settings' default has it
    }
    void Gerber(const std::string& bytes) { Read(gerber_read_file, bytes); }
};

// What a program left in the store, one entry per segment or point.
struct Item {
    int kind;
    double x1, y1, x2, y2;
    double value;  // points: their code; notch lines: 0
    int recognised;
};

// For kinds other than points the value is set to 0, which keeps the arcValue of lines and notches
// out of the comparison.
std::vector<Item> Items(const std::vector<const ImportPrimitive*>& segs)
{
    std::vector<Item> out;
    for (const ImportPrimitive* p : segs)
        out.push_back(
            {p->kind, p->x1, p->y1, p->x2, p->y2, p->kind == PrimPoint ? p->arcValue : 0, p->attribute});
    return out;
}

TEST_F(GerberReader, BlocksCutDrawAndMark)
{
    // What overcut adds to the end of a cut, in centimetres. The next cut starts from the
    // lengthened end: in the M18 case the first line runs to 10 + o and the second from there to
    // 20, with overcut off again.
    const double o = 0.15875;
    // With a caller's scale of 2.54, X100 is 2.54 cm. After G70 it is 0.254 and after G71 it is 1,
    // so G71 does not keep the caller's scale.
    const struct {
        const char* name;
        std::string program;
        std::vector<Item> items;
        const char* extension = "";
        double scale = 1;
    } cases[] = {
        {"a cut of 10 cm, no mark", "H1*M14*X1000Y0*M15*", {{PrimLine, 0, 0, 10, 0, 0, 0}}},
        {"overcut in a .GCT file", "H1*M14*X1000Y0*M15*", {{PrimLine, 0, 0, 10 + o, 0, 0, 0}}, ".gct"},
        {"N switches overcut on while cutting", "H1*M14*N*X1000Y0*M15*", {{PrimLine, 0, 0, 10 + o, 0, 0, 0}}},
        {"M14 sets overcut from the extension", "H1*N*M14*X1000Y0*M15*", {{PrimLine, 0, 0, 10, 0, 0, 0}}},
        {"M18 toggles overcut",
         "H1*M14*M18*X0Y1000*M18*X0Y2000*",
         {{PrimLine, 0, 0, 0, 10 + o, 0, 0}, {PrimLine, 0, 10 + o, 0, 20, 0, 0}}},
        {"M14 then M15 marks P", "H1*X100Y0*M14*M15*", {{PrimPoint, 1, 0, 1, 0, 90, 0}}},
        {"an up move, then G1 draws and lifts", "H1*X100Y0*G1X200Y0*X300Y0*", {{PrimLine, 1, 0, 2, 0, 0, 0}}},
        {"D2 with the tool up does nothing", "H1*D2*", {}},
        {"a block of 0 stops", "H1*0*M14*X100Y0*", {}},
        {"a block of 01 does not", "H1*01*M14*X100Y0*", {{PrimLine, 0, 0, 1, 0, 0, 0}}},
        {"M19 turns the cut into a notch", "H1*M14*X1000Y0*M19*", {{PrimNotchSegment, 0, 0, 10, 0, 0, 10}}},
        {"no H block: read from the first byte", "M14*X1000Y0*M15*", {{PrimLine, 0, 0, 10, 0, 0, 0}}},
        {"junk before the header", "%%ZZ H123456789* H1*M14*X100Y0*", {{PrimLine, 0, 0, 1, 0, 0, 0}}},
        {"mark codes",
         "H1*X100Y0M43*X200Y0M44*X300Y0M45*X400Y0R*",
         {{PrimPoint, 1, 0, 1, 0, 20, 0},
          {PrimPoint, 2, 0, 2, 0, 30, 0},
          {PrimPoint, 3, 0, 3, 0, 10, 0},
          {PrimPoint, 4, 0, 4, 0, 20, 0}}},
        {"a lift after an up move marks", "H1*X100Y0*A*", {{PrimPoint, 1, 0, 1, 0, 90, 0}}},
        {"notch points",
         "H1*X100Y0M68*X200Y0E*",
         {{PrimNotchMark, 1, 0, 1, 0, 0, 14}, {PrimNotchMark, 2, 0, 2, 0, 0, 14}}},
        {"G0 lifts and lowers the cutting tool",
         "H1*M14*X100Y0*G0X200Y0*X300Y0*M15*",
         {{PrimLine, 0, 0, 1, 0, 0, 0}, {PrimLine, 2, 0, 3, 0, 0, 0}}},
        {"the caller's scale", "H1*G1X100Y0*", {{PrimLine, 0, 0, 2.54, 0, 0, 0}}, "", 2.54},
        {"G70 then G71",
         "H1*G70*G1X100Y0*G71*G1X100Y100*",
         {{PrimLine, 0, 0, 0.254, 0, 0, 0}, {PrimLine, 0.254, 0, 1, 1, 0, 0}},
         "",
         2.54},
        {"M20 skips its block", "H1*M20X500Y0*M14*X100Y0*", {{PrimLine, 0, 0, 1, 0, 0, 0}}},
        {"lower case and blanks", "h1*\n m14 * x10.00 y0 *", {{PrimLine, 0, 0, 10, 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        Clear();
        // Set for every case, also to the defaults, so that a scale or extension does not carry
        // over into the next.
        store.readerScale = c.scale;
        ctx.callerExtension = c.extension;
        Gerber(c.program);
        const std::vector<Item> got = Items(Segments());
        // Ends the test on a wrong count, since the loop below indexes both lists.
        ASSERT_EQ(got.size(), c.items.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, c.items[i].kind) << c.name << " #" << i;
            EXPECT_NEAR(got[i].x1, c.items[i].x1, 1e-9) << c.name << " #" << i;
            EXPECT_NEAR(got[i].y1, c.items[i].y1, 1e-9) << c.name << " #" << i;
            EXPECT_NEAR(got[i].x2, c.items[i].x2, 1e-9) << c.name << " #" << i;
            EXPECT_NEAR(got[i].y2, c.items[i].y2, 1e-9) << c.name << " #" << i;
            EXPECT_DOUBLE_EQ(got[i].value, c.items[i].value) << c.name << " #" << i;
            EXPECT_EQ(got[i].recognised, c.items[i].recognised) << c.name << " #" << i;
        }
    }
    EXPECT_EQ(ctx.layersMerged, 0);
}

TEST_F(GerberReader, CuttingAndDrawingTakeColoursOfTheirOwn)
{
    // Gives a cut to 1, a drawn line to 2 and, after a second H, a cut to 3; the segments come in
    // that order.
    Gerber("H1*M14*X100Y0*M15*D1*X200Y0*D2*H*M14*X300Y0*");
    const auto segs = Segments();
    ASSERT_EQ(segs.size(), 3u);
    // H1 gives colour 4; drawing sets the lowest bit; the next H makes it 7 % 96 + 2, and cutting clears the bit again.
    EXPECT_EQ(segs[0]->layer, 4);
    EXPECT_EQ(segs[1]->layer, 5);
    EXPECT_EQ(segs[2]->layer, 6);
}

TEST_F(GerberReader, Texts)
{
    // The two points around S give the base line, whose length sets the height: length * 1.125 /
    // characters. ABC on 3 cm gets 1.125, five characters on 4 cm get 0.9. Its direction sets the
    // angle, so going from (1, 1) up to (1, 5) gives 90. An empty text in the table means that
    // nothing is stored.
    const struct {
        std::string program;
        std::string text;
        double height, angle, x, y;
    } cases[] = {
        {"H1*X0Y0S*X300Y0*112131*", "ABC", 1.125, 0, 0, 0},
        {"H1*X100Y100S*X100Y500*36171564740015*", "01 /-", 4 * 1.125 / 5, 90, 1, 1},
        {"H1*X0Y0S*X300Y0*99*", "", 0, 0, 0, 0},
        {"H1*X200Y0M31*AB-1*", "AB-1", 0.5, 0, 2, 0},
        {"H1*M31*AB", "", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        Clear();
        Gerber(c.program);
        if (c.text.empty()) {
            EXPECT_TRUE(store.primitives.empty()) << c.program;
            continue;
        }
        ASSERT_EQ(store.primitives.size(), 1u) << c.program;
        const ImportPrimitive& t = Prim(0);
        EXPECT_EQ(t.kind, PrimText);
        EXPECT_EQ(t.text, c.text);
        EXPECT_NEAR(t.arcValue, c.height, 1e-9) << c.program;
        EXPECT_NEAR(t.startAngle, c.angle, 1e-9) << c.program;
        EXPECT_NEAR(t.cx, c.x, 1e-9) << c.program;
        EXPECT_NEAR(t.cy, c.y, 1e-9) << c.program;
    }
}

TEST_F(GerberReader, MalformedAndTruncatedInputEndsCleanly)
{
    // Programs broken off inside a header, a number, a text or a notch, and one with very large
    // coordinates. The escape \x80 ends before the H, which is no hex digit, so the last program
    // still contains H1*.
    for (const std::string bytes :
         {"", "H", "H1", "H1*M", "H1*M14*X", "H1*M14*X-", "H1*S*", "H1*S*X100", "H1*M19*", "H1*M31*",
          "H1*X99999999999Y-99999999999*", "\xff\xfe\x80H1*"}) {
        Clear();
        Gerber(bytes);
        for (const auto& p : store.primitives)
            EXPECT_TRUE(std::isfinite(p->x2)) << bytes;
    }
    ReadsGarbageAndPrefixes(gerber_read_file,
                            "H1*M14*X100Y0*M19*M15*D1*X200Y0*D2*S*X300Y0*112131*M31*AB*M43*E*G70*N*A*M0*");
}

}  // namespace
