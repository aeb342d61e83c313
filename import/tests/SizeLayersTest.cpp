// A graded piece drawn size over size in one drawing, each size with its outline, labels,
// notch and internal line on a layer of its own (as our plain DXF export writes it): every
// size comes back with its own outline, labels, notch and line.
#include <cstdlib>
#include <fstream>

#include "import/tests/ReaderTesting.h"
#include "platform/testing/Oracle.h"

namespace {

using namespace importtest;

bool Import(platform::testing::TestEnv& env, const std::string& body, Stream* out)
{
    return ImportEzdxfDrawing(env, body, out);
}

double Width(const StreamPiece& p)
{
    double lo = 1e9, hi = -1e9;
    for (const auto& [x, y] : p.points) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    return hi - lo;
}

// Sizes S, M, L: outlines 100, 110, 120 wide, all starting at the origin, so that every
// size's labels (placed alike) lie inside every size's outline; M is the sample size.
const char* kSizes = R"(
for i, (size, w) in enumerate([("S", 100), ("M", 110), ("L", 120)]):
    a = {"layer": str(i)}
    msp.add_polyline2d([(0, 0), (w, 0), (w, 80), (w / 2, 90), (0, 80)], close=True, dxfattribs=a)
    msp.add_text("Size: " + size, dxfattribs=dict(a, insert=(20 + i, 20), height=2))
    msp.add_text("Piece Name: Front", dxfattribs=dict(a, insert=(20 + i, 30), height=2))
    if size == "M":
        msp.add_text("Sample Size", dxfattribs=dict(a, insert=(20, 40), height=2))
    msp.add_line((w, 40), (w - 2, 40), dxfattribs=a)
    msp.add_line((30, 60), (60, 60 + i), dxfattribs=a)
)";

TEST(SizesOnLayers, EachSizeKeepsItsLabelsNotchAndLines)
{
    platform::testing::TestEnv env{"import-size-layers"};
    Stream s;
    if (!Import(env, kSizes, &s))
        ORACLE_MISSING("ezdxf is not available");
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.pieces.size(), 3u);
    ASSERT_EQ(s.sizeNames.size(), 3u);
    for (const StreamPiece& p : s.pieces) {
        ASSERT_GE(p.sizeIndex, 0);
        ASSERT_LT(p.sizeIndex, 3);
        const std::string size = s.sizeNames[size_t(p.sizeIndex)];
        const int i = size == "S" ? 0 : size == "M" ? 1 : 2;
        EXPECT_EQ(p.name, "Front") << size;
        EXPECT_NEAR(Width(p), 100 + 10 * i, 1e-6) << "size " << size << " has its own outline";
        // Its internal line and nothing of the other sizes.
        int lines = 0;
        for (const StreamPiece::Element& e : p.elements) {
            EXPECT_EQ(e.layer, i) << "size " << size << ": an element of another size";
            if (e.type == 2) {
                ++lines;
                EXPECT_NEAR(e.second[1], 60 + i, 1e-6) << size;
            }
        }
        EXPECT_EQ(lines, 1) << size;
    }
    // The sizes in the order the drawing draws them, though the largest outline comes first.
    EXPECT_EQ(s.sizeNames, (std::vector<std::string>{"S", "M", "L"}));
    ASSERT_GE(s.baseSize, 0);
    EXPECT_EQ(s.sizeNames[size_t(s.baseSize)], "M");
}

// The same sizes as our IGES export writes them: each size's outline a composite of lines
// and its labels notes, all on the level of the size's index (the first on level 0).
std::string SizeLevels()
{
    IgesFile f;
    const char* names[] = {"S", "M", "L"};
    for (int i = 0; i < 3; ++i) {
        const double w = 1000 + 100 * i;
        const double x[] = {0, w, w, w / 2, 0}, y[] = {0, 0, 800, 900, 800};
        std::string members;
        for (int k = 0; k < 5; ++k) {
            const int j = (k + 1) % 5;
            const int line = f.Add(110,
                                   "110," + std::to_string(x[k]) + "," + std::to_string(y[k]) + ",0.," +
                                       std::to_string(x[j]) + "," + std::to_string(y[j]) + ",0.;",
                                   0, i);
            members += "," + std::to_string(line);
        }
        f.Add(102, "102,5" + members + ";", 0, i);
        auto note = [&](const std::string& text, double at) {
            f.Add(212,
                  "212,1," + std::to_string(text.size()) + ",0.,20.,1,1.5708,0.,0,0," +
                      std::to_string(200.0 + 10 * i) + "," + std::to_string(at) + ",0.," +
                      std::to_string(text.size()) + "H" + text + ";",
                  0, i);
        };
        note(std::string("Size: ") + names[i], 200);
        note("Piece Name: Front", 300);
        if (i == 1)
            note("Sample Size", 400);
    }
    return f.Str();
}

TEST(SizesOnLayers, EachSizeOnItsIgesLevelKeepsItsOutline)
{
    platform::testing::TestEnv env{"import-size-levels"};
    const std::string igs = env.Path("sizes.igs");
    env.Write("sizes.igs", SizeLevels());
    ImportContext ctx;
    ctx.callerKind = 3;
    ASSERT_EQ(switch_read(1, ImportFormatIges, igs.c_str(), env.Path("out.dsn").c_str(), &ctx), 1)
        << ctx.failure;
    const Stream s = StreamReader(ReadBytes(env.Path("out.dsn"))).Read();
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.pieces.size(), 3u);
    EXPECT_EQ(s.sizeNames, (std::vector<std::string>{"S", "M", "L"}));
    for (const StreamPiece& p : s.pieces) {
        ASSERT_GE(p.sizeIndex, 0);
        ASSERT_LT(p.sizeIndex, int(s.sizeNames.size()));
        const std::string size = s.sizeNames[size_t(p.sizeIndex)];
        const int i = size == "S" ? 0 : size == "M" ? 1 : 2;
        EXPECT_EQ(p.name, "Front") << size;
        EXPECT_NEAR(Width(p), 100 + 10 * i, 1e-6) << "size " << size << " has its own outline";
        // The ends of the smaller sizes' lines lying on its own cut none of them.
        EXPECT_EQ(p.points.size(), 5u) << "size " << size << ": the points of its own outline only";
    }
    ASSERT_GE(s.baseSize, 0);
    EXPECT_EQ(s.sizeNames[size_t(s.baseSize)], "M");
}

// A size whose name label lies off its outline (its label block is taller than the piece)
// takes the name the other sizes' labels inside it give; their sizes stay theirs.
TEST(SizesOnLayers, ASizeWithoutItsOwnNameTakesTheNameOfTheOtherSizes)
{
    platform::testing::TestEnv env{"import-size-layers-name"};
    Stream s;
    std::string body = kSizes;
    body.replace(body.find("(20 + i, 30)"), 12, "(20 + i, 30 + 70 * (i == 1))");
    if (!Import(env, body, &s))
        ORACLE_MISSING("ezdxf is not available");
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.pieces.size(), 3u);
    for (const StreamPiece& p : s.pieces) {
        ASSERT_GE(p.sizeIndex, 0);
        const std::string size = s.sizeNames[size_t(p.sizeIndex)];
        EXPECT_EQ(p.name, "Front") << size;
        EXPECT_NEAR(Width(p), size == "S" ? 100 : size == "M" ? 110 : 120, 1e-6) << size;
    }
}

// A drawing whose texts lie on a layer of their own, with no outline there: the outline
// still takes them.
TEST(SizesOnLayers, TextsOnALayerWithoutOutlinesStillLabelThePiece)
{
    platform::testing::TestEnv env{"import-text-layer"};
    Stream s;
    if (!Import(env,
                "msp.add_polyline2d([(0, 0), (100, 0), (100, 80), (0, 80)], close=True, dxfattribs={'layer': "
                "'CUT'})\n"
                "msp.add_text('Piece Name: Back', dxfattribs={'layer': 'TEXT', 'insert': (20, 30), 'height': "
                "2})\n"
                "msp.add_text('Size: 40', dxfattribs={'layer': 'TEXT', 'insert': (20, 20), 'height': 2})\n",
                &s))
        ORACLE_MISSING("ezdxf is not available");
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.pieces.size(), 1u);
    EXPECT_EQ(s.pieces[0].name, "Back");
    ASSERT_EQ(s.sizeNames.size(), 1u);
    EXPECT_EQ(s.sizeNames[0], "40");
}

}  // namespace
