/*
 * Builds import primitives or a small DXF, has them written as a plot file and checks the bytes by
 * parsing them back. ReadPlot turns the bytes into a Plot, and its ok flag has to be tested before
 * the lines and texts are trusted. The fixture's tests fill the store through Add and Circle and
 * then call Write, which passes the store to WriteImportPlotFile and hands back both its result
 * and the file's bytes. The last test takes the whole way through switch_read with a context of
 * its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "import/pipeline/Joining.h"
#include "import/tests/ImportTesting.h"

namespace {

using namespace importtest;

// A Mendra plot file read back: its lines and texts.
struct Plot {
    // Set when the header matched and the records used up the bytes exactly.
    bool ok = false;
    struct Line {
        double x1, y1, x2, y2;
        int colour, type;
    };
    struct Text {
        double x, y, height, angle, slant;
        unsigned colour;
        std::string text;
    };
    std::vector<Line> lines;
    std::vector<Text> texts;
};

// Layout read here: the four-byte tag, two doubles and one byte that must be zero, a line count,
// 40 bytes a line, then optionally a text count and the texts. Truncated input makes b.at throw;
// the records read so far are kept, but ok stays false.
Plot ReadPlot(const std::string& b)
{
    Plot p;
    size_t at = 0;
    // Little-endian, put together byte by byte so that the host's byte order does not matter: 2C
    // 01 00 00 gives 300. The cast to unsigned char keeps bytes above 7F from being sign-extended.
    auto u32 = [&] {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(static_cast<unsigned char>(b.at(at++))) << (8 * i);
        return v;
    };
    auto f64 = [&] {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= static_cast<uint64_t>(static_cast<unsigned char>(b.at(at++))) << (8 * i);
        // The bits are copied, since converting v would give its integer value as a double.
        double d;
        std::memcpy(&d, &v, 8);
        return d;
    };
    try {
        if (b.compare(0, 4, "MDR1") != 0)
            return p;
        at = 4;
        // Each call moves the position on, so the order counts; when all three pass, at is 21.
        if (f64() != 0 || f64() != 0 || b.at(at++) != 0)
            return p;
        for (uint32_t n = u32(); n > 0; --n) {
            Plot::Line l{};
            l.x1 = f64();
            l.y1 = f64();
            l.x2 = f64();
            l.y2 = f64();
            l.colour = static_cast<int>(u32());
            l.type = static_cast<int>(u32());
            p.lines.push_back(l);
        }
        // A file may end right after its lines; having no text section is not an error.
        if (at < b.size()) {
            for (uint32_t n = u32(); n > 0; --n) {
                Plot::Text t{};
                t.x = f64();
                t.y = f64();
                t.height = f64();
                t.angle = f64();
                t.slant = f64();
                t.colour = u32();
                const uint32_t len = u32();
                // substr shortens a length that runs past the end instead of throwing, but at then
                // lies beyond the size, so ok cannot become true.
                t.text = b.substr(at, len);
                at += len;
                p.texts.push_back(t);
            }
        }
        p.ok = at == b.size();
    } catch (const std::out_of_range&) {}
    return p;
}

class PlotFile : public StoreTest {
protected:
    platform::testing::TestEnv env{"import-plot"};
    void Add(int kind, double x1, double y1, double x2, double y2, double r, double cx, double cy, double a1,
             double a2, int layer, const char* text = nullptr)
    {
        ASSERT_EQ(AddPrimitive(ctx, kind, x1, y1, x2, y2, r, cx, cy, a1, a2, layer, text, -1, 0, 0, 1), 1);
    }
    // Writes the store as a plot file; the file's bytes.
    std::string Write(double scale, int* result)
    {
        FILE* f = std::fopen(env.Path("out.mdr").c_str(), "wb");
        *result = WriteImportPlotFile(ctx, scale, f);
        // Closed before reading back, as buffered bytes may not have reached the file yet.
        std::fclose(f);
        return ReadBytes(env.Path("out.mdr"));
    }
    void Circle(double cx, double cy, double r, int layer)
    {
        Add(PrimCircle, cx + r, cy, cx + r, cy, r, cx, cy, 0, 360, layer);
        // Set on the stored primitive itself, so that the writer meets a whole circle of radius r
        // whatever AddPrimitive made of the equal end points.
        store.primitives.back()->kind = PrimCircle;
        store.primitives.back()->arcValue = r;
    }
};

TEST_F(PlotFile, ACircleIsDrawnInStepsOfAFiftiethOfARadianAndClosed)
{
    Circle(3, 4, 1, 7);
    int result = 0;
    const Plot p = ReadPlot(Write(1, &result));
    EXPECT_EQ(result, 1);
    ASSERT_TRUE(p.ok);
    // 2 pi / 0.05 is 125.7: 125 full steps and a shorter one that closes the circle.
    ASSERT_EQ(p.lines.size(), 126u);
    EXPECT_DOUBLE_EQ(p.lines.front().x1, 4);
    EXPECT_DOUBLE_EQ(p.lines.front().y1, 4);
    EXPECT_DOUBLE_EQ(p.lines.back().x2, 4);
    EXPECT_DOUBLE_EQ(p.lines.back().y2, 4);
    for (size_t k = 0; k < p.lines.size(); ++k) {
        const Plot::Line& l = p.lines[k];
        EXPECT_EQ(l.colour, 7);
        EXPECT_EQ(l.type, 0);
        EXPECT_NEAR(std::hypot(l.x2 - 3, l.y2 - 4), 1, 1e-12);
        if (k > 0) {
            // Compared exactly: a line has to start with the very doubles the line before ended
            // with.
            EXPECT_EQ(l.x1, p.lines[k - 1].x2);
            EXPECT_EQ(l.y1, p.lines[k - 1].y2);
        }
    }
}

TEST_F(PlotFile, EveryKindIsDrawnTimesTheScale)
{
    Add(PrimLine, 1, 2, 3, 4, 0, 0, 0, 0, 0, 2);
    // An arc from 0 to 90 degrees of radius 2 about (5, 5).
    Add(PrimArc, 7, 5, 5, 7, 2, 5, 5, 0, 90, 3);
    Add(PrimText, 1, 1, 0, 0, 0.5, 0, 0, 90, 0, 4, "FRONT");
    Add(PrimPoint, 8, 8, 0, 0, 0.3, 8, 8, 0, 0, 5);
    int result = 0;
    const Plot p = ReadPlot(Write(2, &result));
    EXPECT_EQ(result, 1);
    ASSERT_TRUE(p.ok);
    ASSERT_GE(p.lines.size(), 3u);
    const Plot::Line& line = p.lines.front();
    EXPECT_EQ(std::vector<double>({line.x1, line.y1, line.x2, line.y2}), std::vector<double>({2, 4, 6, 8}));
    EXPECT_EQ(line.colour, 2);
    // 31 steps of 0.05 below pi / 2 and the last line to the end.
    ASSERT_EQ(p.lines.size(), 1u + 32u + 1u);
    EXPECT_NEAR(p.lines[1].x1, 14, 1e-12);
    EXPECT_NEAR(p.lines[1].y1, 10, 1e-12);
    EXPECT_NEAR(p.lines[32].x2, 10, 1e-12);
    EXPECT_NEAR(p.lines[32].y2, 14, 1e-12);
    EXPECT_EQ(p.lines[32].colour, 3);
    // The point is a line of no length.
    const Plot::Line& point = p.lines.back();
    EXPECT_EQ(std::vector<double>({point.x1, point.y1, point.x2, point.y2}),
              std::vector<double>({16, 16, 16, 16}));
    ASSERT_EQ(p.texts.size(), 1u);
    const Plot::Text& t = p.texts[0];
    EXPECT_EQ(t.text, "FRONT");
    EXPECT_DOUBLE_EQ(t.height, 1);
    // The angle goes in as 90 degrees and is written in radians, untouched by the scale.
    EXPECT_NEAR(t.angle, 3.141592653589793 / 2, 1e-15);
    EXPECT_EQ(t.colour, 4u);
    // The store moved the text up by its height along its direction; that point is drawn.
    EXPECT_DOUBLE_EQ(t.x, store.primitives[2]->x1 * 2);
}

TEST_F(PlotFile, PointsTextsAndTinyCirclesAloneWriteNothing)
{
    Add(PrimText, 1, 1, 0, 0, 0.5, 0, 0, 0, 0, 4, "ALONE");
    Add(PrimPoint, 8, 8, 0, 0, 0.3, 8, 8, 0, 0, 5);
    Circle(0, 0, 0.0005, 1);
    // Starts as the opposite of the expected result, so a writer that leaves it alone fails.
    int result = 1;
    // Not even the header is written.
    EXPECT_EQ(Write(1, &result), "");
    EXPECT_EQ(result, 0);
}

TEST(PlotFileRun, CallerKindSixWritesThePrimitivesAsAPlotFile)
{
    platform::testing::TestEnv env{"import-plotrun"};
    ImportContext ctx;
    ctx.callerKind = 6;
    Dxf d;
    d.LineRect(0, 0, 10, 5).Text(2, 2, "BACK");
    env.Write("in.dxf", d.Str());
    ASSERT_EQ(switch_read(1, ImportFormatDxf, env.Path("in.dxf").c_str(), env.Path("out.mdr").c_str(), &ctx),
              1)
        << ctx.failure;
    const Plot p = ReadPlot(ReadBytes(env.Path("out.mdr")));
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.lines.size(), 4u);
    EXPECT_EQ(std::vector<double>({p.lines[0].x1, p.lines[0].y1, p.lines[0].x2, p.lines[0].y2}),
              std::vector<double>({0, 0, 10, 0}));
    ASSERT_EQ(p.texts.size(), 1u);
    EXPECT_EQ(p.texts[0].text, "BACK");
    EXPECT_EQ(ctx.piecesWritten, 0);
    EXPECT_EQ(ctx.contourCount, 0);

    // A drawing of only a text gives an empty file.
    Dxf text;
    text.Text(2, 2, "BACK");
    env.Write("in.dxf", text.Str());
    ASSERT_EQ(switch_read(1, ImportFormatDxf, env.Path("in.dxf").c_str(), env.Path("out.mdr").c_str(), &ctx),
              1);
    EXPECT_EQ(ReadBytes(env.Path("out.mdr")), "");
}

}  // namespace
