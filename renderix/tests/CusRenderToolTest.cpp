// The command-line tools on the sample style, in a home of their own: cus-sample
// writes the style, cus-render draws it into a picture and a PDF; a style that does
// not load draws nothing and says why.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/image.h"
#include "platform/testing/Oracle.h"
#include "platform/testing/PdfPages.h"
#include "platform/testing/SourceTree.h"
#include "platform/testing/TestEnv.h"
#include "renderix/devices/ScreenDraw.h"
#include "renderix/devices/WorldDC.h"
#include "renderix/drawables/DrawDocument.h"
#include "renderix/document/RenderixApp.h"
#include "datrix/ElementArray.h"
#include "datrix/testing/DimensionsHold.h"
#include "resources/renderix_res/renderix_res.h"

namespace {

struct ToolRun {
    int code;
    std::string output;
};

ToolRun Tool(const std::string& command)
{
    ToolRun r{-1, ""};
    if (FILE* p = ::popen((command + " 2>&1 </dev/null").c_str(), "r")) {
        char buf[512];
        while (size_t n = std::fread(buf, 1, sizeof buf, p))
            r.output.append(buf, n);
        const int status = ::pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return r;
}

std::string Q(const std::string& s) { return "'" + s + "'"; }

class CusRenderToolTest : public ::testing::Test {
protected:
    std::string Sample()
    {
        const std::string path = env.Path("skirt.cus");
        const ToolRun r = Tool(Q(CUS_SAMPLE_TOOL) + " " + Q(path));
        EXPECT_EQ(r.code, 0) << r.output;
        return path;
    }
    platform::testing::TestEnv env{"velmora-renderix-cus-render"};
};

TEST_F(CusRenderToolTest, TheSampleLoadsWithEveryPartAndDrawsIntoAPicture)
{
    const std::string cus = Sample();
    // What the sample holds, read back by the data model.
    CDrawDocument doc;
    double version = 0;
    ASSERT_TRUE(doc.Load(cus.c_str(), version)) << doc.GetLoadError();
    EXPECT_EQ(doc.GetElementArray()->GetSize(), 3);
    EXPECT_EQ(doc.GetStitchArr()->GetSize(), 2);
    EXPECT_EQ(doc.GetSizeList()->GetSize(), 3);
    bool kinds[8] = {};
    for (int i = 0; i < doc.GetDimensionArray()->GetSize(); ++i)
        switch (doc.GetDimensionArray()->GetDimension(i)->GetType()) {
        case OBJ_DIMX: kinds[0] = true; break;
        case OBJ_DIMY: kinds[1] = true; break;
        case OBJ_DIMXY: kinds[2] = true; break;
        case OBJ_DIMCURVE: kinds[3] = true; break;
        case OBJ_DIMCOINCIDENT: kinds[4] = true; break;
        case OBJ_DIMPARALLEL: kinds[5] = true; break;
        case OBJ_DIMEQUALDIST: kinds[6] = true; break;
        default: break;
        }
    for (int k = 0; k < 7; ++k)
        EXPECT_TRUE(kinds[k]) << k;

    // Every part on the picture; stitches are shown with their bit.
    const std::string png = env.Path("skirt.png"), pdf = env.Path("skirt.pdf");
    ToolRun r =
        Tool(Q(CUS_RENDER_TOOL) + " " + Q(cus) + " --png " + Q(png) + " --bits FFFF8B7F --pdf " + Q(pdf));
    ASSERT_EQ(r.code, 0) << r.output;
    auto read = platform::LoadImageFile(png);
    ASSERT_TRUE(read.has_value());
    platform::Bitmap shot = *read;
    ASSERT_EQ(shot.width, 1024);
    int stitch = 0, label = 0, drawn = 0;
    for (uint32_t v : shot.pixels) {
        v &= 0xFFFFFFu;
        stitch += v == 0x00FF00u;  // the first palette colour
        label += v == 0x00FFE6u;   // dimension labels and the dimension pen
        drawn += v != 0;
    }
    EXPECT_GT(stitch, 50);
    EXPECT_GT(label, 50);
    EXPECT_GT(drawn, 2000);

    if (!platform::testing::HasPdfRenderer())
        ORACLE_MISSING("pdftoppm is not installed");
    const platform::testing::GreyPage page = platform::testing::RenderGrey(pdf, 1, 48, env.Path("page"));
    ASSERT_FALSE(page.Empty());
    int marked = 0;
    for (unsigned char g : page.px)
        marked += g < 250;
    EXPECT_GT(marked, 100);

    // Without the stitch bit the seams show no palette green (nor, without their bit, the
    // construction lines, drawn in the same green).
    r = Tool(Q(CUS_RENDER_TOOL) + " " + Q(cus) + " --png " + Q(png) + " --bits FFFF827F");
    ASSERT_EQ(r.code, 0) << r.output;
    read = platform::LoadImageFile(png);
    ASSERT_TRUE(read.has_value());
    shot = *read;
    stitch = 0;
    for (uint32_t v : shot.pixels)
        stitch += (v & 0xFFFFFFu) == 0x00FF00u;
    EXPECT_EQ(stitch, 0);
}

// A plot of the sample through the plot library: HP-GL that hp2xx reads, with the
// outlines' strokes and the four labelled dimensions' labels.
TEST_F(CusRenderToolTest, TheSamplePlotsAsHpglThatHp2xxReads)
{
    if (std::system("command -v hp2xx >/dev/null") != 0)
        ORACLE_MISSING("hp2xx is not installed");
    const std::string cus = Sample();
    const std::string plot = env.Path("skirt.plt"), png = env.Path("skirt.png");
    const ToolRun r = Tool(Q(CUS_RENDER_TOOL) + " " + Q(cus) + " --png " + Q(png) + " --plot 30 " + Q(plot));
    ASSERT_EQ(r.code, 0) << r.output;
    std::ifstream in(plot, std::ios::binary);
    const std::string hpgl((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t strokes = 0, labels = 0;
    for (size_t at = hpgl.find("PD"); at != std::string::npos; at = hpgl.find("PD", at + 1))
        ++strokes;
    for (size_t at = hpgl.find("LB"); at != std::string::npos; at = hpgl.find("LB", at + 1))
        ++labels;
    EXPECT_GT(strokes, 100u);
    EXPECT_EQ(labels, 8u);
    const std::string eps = env.Path("skirt.eps");
    EXPECT_EQ(std::system(("hp2xx -q -t -N -m eps -f " + Q(eps) + " " + Q(plot) + " 2>/dev/null").c_str()),
              0);
    EXPECT_TRUE(std::filesystem::exists(eps));
}

// A plot that cannot come out fails with its cause and leaves no plot file: a device code
// that is no number or names no plotter of the library, and a folder that is not there
// (each gave status 0: an empty file, or none at all). A PDF page that cannot be written
// names its file (it failed without a word).
TEST_F(CusRenderToolTest, APlotOrPageThatCannotBeWrittenFailsAndSaysWhy)
{
    const std::string cus = Sample();
    const std::string png = env.Path("skirt.png"), plot = env.Path("skirt.plt");
    const struct {
        const char* device;
        std::string out;
        const char* said;
    } cases[] = {
        {"abc", plot, "abc is no plot device"},
        {"5", plot, "5 is no plot device"},
        {"99", plot, "99 is no plot device"},
        {"30", env.Path("no such folder/skirt.plt"), "could not be written to"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        const ToolRun r = Tool(Q(CUS_RENDER_TOOL) + " " + Q(cus) + " --png " + Q(png) + " --plot " +
                               c.device + " " + Q(c.out));
        EXPECT_NE(r.code, 0) << r.output;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
        EXPECT_FALSE(std::filesystem::exists(c.out));
    }
    const std::string pdf = env.Path("no such folder/skirt.pdf");
    const ToolRun r = Tool(Q(CUS_RENDER_TOOL) + " " + Q(cus) + " --png " + Q(png) + " --pdf " + Q(pdf));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("cannot write " + pdf), std::string::npos) << r.output;
}

// A picture the disk does not take whole (its last bytes refused) fails with the cause, and
// the picture there keeps its old contents: no cut-off PNG.
TEST_F(CusRenderToolTest, APictureOnAFullDiskFailsWithTheCauseAndKeepsTheOldOne)
{
    const std::string cus = Sample();
    std::filesystem::create_directory(env.Path("pics"));
    const std::string png = env.Path("pics/skirt.png");
    const std::string run = Q(CUS_RENDER_TOOL) + " " + Q(cus) + " --png " + Q(png);
    ASSERT_EQ(Tool(run).code, 0);
    const auto size = std::filesystem::file_size(png);
    std::ofstream(png, std::ios::trunc) << "old";
    const ToolRun r = Tool("prlimit --fsize=" + std::to_string(size - 10) + " " + run);
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("cannot write " + png + ": the file would be larger than the file-size limit"),
              std::string::npos)
        << r.output;
    std::ifstream in(png, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(env.Path("pics")),
                            std::filesystem::directory_iterator()),
              1);
}

// A plotter the settings do not set up (P-code without its driver section): the plot
// library's messages are lines of the tool's output and the run ends (a message box waited
// for a click, and the run never ended). The guard ends a run that hangs.
TEST_F(CusRenderToolTest, APlotterThatIsNotSetUpIsToldAndTheRunEnds)
{
    const std::string cus = Sample();
    const std::string png = env.Path("skirt.png");
    const ToolRun r = Tool("timeout 300 " + Q(CUS_RENDER_TOOL) + " " + Q(cus) + " --png " + Q(png) +
                           " --plot 85 " + Q(env.Path("skirt.plt")));
    EXPECT_NE(r.code, 124) << "the run did not end";
    EXPECT_NE(r.output.find("cus-render: Cannot Find Driver Section"), std::string::npos) << r.output;
    // Without its driver's settings the plot is still written, under the name P-code plots
    // take, and the run says it is done.
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_GT(std::filesystem::file_size(env.Path("skirt.pcd")), 0u);
}

// Draw bits that are no hexadecimal number are refused, naming them, and nothing is drawn
// (they were read as 0: a black picture and status 0).
TEST_F(CusRenderToolTest, DrawBitsThatDoNotReadAreRefused)
{
    const std::string cus = Sample();
    const std::string png = env.Path("skirt.png");
    for (const char* bits : {"zz", "FFFF837Fx", "-1", ""}) {
        SCOPED_TRACE(bits);
        const ToolRun r = Tool(Q(CUS_RENDER_TOOL) + " " + Q(cus) + " --png " + Q(png) + " --bits " + Q(bits));
        EXPECT_EQ(r.code, 2) << r.output;
        EXPECT_NE(r.output.find(std::string("the draw bits ") + bits + " are no hexadecimal number"),
                  std::string::npos)
            << r.output;
        EXPECT_FALSE(std::filesystem::exists(png));
    }
}

// The sample in the source tree is what the tool writes, and its dimensions hold the
// geometry as it lies: solves move nothing, and a new value on each measured kind is
// reached with every dimension still holding.
TEST_F(CusRenderToolTest, TheSampleIsTheToolsOutputAndSolvesWithEveryDimensionHolding)
{
    const std::string made = Sample();
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_TRUE(bytes(made) == bytes(platform::testing::SourceFolder("samples/styles/skirt.cus").string()))
        << "samples/styles/skirt.cus is not what cus-sample writes";

    struct Case {
        ObjectType kind;  // the dimension typed on (OBJ_BASE: none, the solve alone)
        double value;
    };
    const Case cases[] = {{OBJ_BASE, 0}, {OBJ_DIMX, 36}, {OBJ_DIMY, 62}, {OBJ_DIMXY, 42}, {OBJ_DIMCURVE, 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        CDrawDocument doc;
        double version = 0;
        ASSERT_TRUE(doc.Load(made.c_str(), version)) << doc.GetLoadError();
        EXPECT_EQ(datrix_testing::DimensionsNotHolding(doc), "");
        doc.GetDCM().Re_Eval();
        EXPECT_EQ(std::string(doc.GetDCM().GetStatusLine()).find("could not be solved"), std::string::npos)
            << doc.GetDCM().GetStatusLine();
        EXPECT_EQ(datrix_testing::DimensionsNotHolding(doc), "");
        if (c.kind == OBJ_BASE) {
            // The solve told the geometry how well it is held; solving again changes nothing.
            const std::string solved = doc.StreamBytes();
            for (int k = 0; k < 2; ++k) {
                doc.GetDCM().Invalidate();
                doc.GetDCM().Re_Eval();
            }
            EXPECT_TRUE(doc.StreamBytes() == solved) << "a solve moved the sample";
            continue;
        }
        CDimension* typed = nullptr;
        for (int i = 0; !typed && i < doc.GetDimensionArray()->GetSize(); ++i)
            if (doc.GetDimensionArray()->GetDimension(i)->GetType() == c.kind)
                typed = doc.GetDimensionArray()->GetDimension(i);
        ASSERT_NE(typed, nullptr);
        typed->SetValue(c.value);
        doc.GetDCM().DimValueChanged(typed, c.value);
        EXPECT_EQ(std::string(doc.GetDCM().GetStatusLine()).find("could not be solved"), std::string::npos)
            << doc.GetDCM().GetStatusLine();
        // A curve's length is reached by a numeric search, to its accuracy.
        EXPECT_NEAR(typed->Evaluate(), c.value,
                    c.kind == OBJ_DIMCURVE ? datrix_testing::kCurveHolds : datrix_testing::kHolds);
        EXPECT_EQ(datrix_testing::DimensionsNotHolding(doc), "");
    }
}

// The sample's three sizes: the front and the back lie on their sides, and with each size
// made the base the geometry moves to that size's places, the dimensions take what it
// measures (a waist's change shows in Waist, a length's in SkirtLength) and every one holds.
TEST_F(CusRenderToolTest, TheSampleHoldsInEachOfItsSizes)
{
    CDrawDocument doc;
    double version = 0;
    ASSERT_TRUE(doc.Load(Sample().c_str(), version)) << doc.GetLoadError();
    CElementArray* pieces = doc.GetElementArray();
    ASSERT_EQ(pieces->GetSize(), 3);
    EXPECT_EQ(pieces->GetAt(0)->GetPlacement(), static_cast<int>(PLACE_FRONT));
    EXPECT_EQ(pieces->GetAt(1)->GetPlacement(), static_cast<int>(PLACE_BACK));
    CSizeList* sizes = doc.GetSizeList();
    ASSERT_EQ(sizes->GetSize(), 3);
    EXPECT_EQ(sizes->GetBaseSize(), sizes->GetAt(1));
    struct Case {
        int size;
        const char* name;
        double waist, hip, length;
    };
    const Case cases[] = {{0, "S", 64, 90, 59}, {2, "L", 72, 98, 61}, {1, "M", 68, 94, 60}};
    CVariableArray* vars = doc.GetDimensionArray()->GetVariableArray();
    auto value = [vars](const char* name) { return vars->Find(CGenString(name))->GetValue(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(static_cast<const char*>(sizes->GetAt(c.size)->GetName()), c.name);
        doc.ChangeBaseSize(sizes->GetAt(c.size));
        doc.GetDCM().BaseSizeChanged();
        EXPECT_EQ(sizes->GetBaseSize(), sizes->GetAt(c.size));
        EXPECT_NEAR(value("Waist"), c.waist, datrix_testing::kHolds);
        EXPECT_NEAR(value("Hip"), c.hip, datrix_testing::kHolds);
        EXPECT_NEAR(value("SkirtLength"), c.length, datrix_testing::kHolds);
        EXPECT_EQ(datrix_testing::DimensionsNotHolding(doc), "");
        EXPECT_EQ(std::string(doc.GetDCM().GetStatusLine()).find("could not be solved"), std::string::npos)
            << doc.GetDCM().GetStatusLine();
    }
}

TEST_F(CusRenderToolTest, AStyleThatDoesNotLoadDrawsNothingAndSaysWhy)
{
    const std::string cus = Sample();
    const auto size = std::filesystem::file_size(cus);
    const std::string cut = env.Path("cut.cus");
    {
        std::ifstream from(cus, std::ios::binary);
        std::string bytes(size / 2, '\0');
        from.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(cut, std::ios::binary) << bytes;
    }
    for (const std::string& bad : {cut, env.Path("missing.cus")}) {
        SCOPED_TRACE(bad);
        const std::string png = env.Path("bad.png");
        const ToolRun r = Tool(Q(CUS_RENDER_TOOL) + " " + Q(bad) + " --png " + Q(png));
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.output.find(bad), std::string::npos) << r.output;
        EXPECT_FALSE(std::filesystem::exists(png));
    }
}

}  // namespace

namespace {

// The sample drawn on a recording under one draw bit at a time: what each bit adds.
TEST_F(CusRenderToolTest, EachDrawBitDrawsItsOwnPartOfTheSample)
{
    LoadRenderixRes();
    ASSERT_TRUE(RenderixApp().InitInstance());
    CDrawDocument doc;
    double version = 0;
    const std::string cus = Sample();
    ASSERT_TRUE(doc.Load(cus.c_str(), version)) << doc.GetLoadError();
    struct Count {
        int polygons = 0, polylines = 0, lines = 0, texts = 0, fills = 0, bitmaps = 0, green = 0;
    };
    auto draw = [&](unsigned long bits) {
        platform::RecordingDC dc(1024, 768);
        CQRWorldDC world;
        world.GetScreen()->SetDC(&dc);
        world.SetDrawBits(bits);
        world.SetUnitCntrl(doc.GetUnits());
        world.SetViewPort(platform::Rect{0, 0, 1024, 768});
        world.SetWorldPort(CDblRect(-10, -10, 160, 75));
        CDblRect all = world.GetActualWorldPort();
        world.SetInvalidRect(all);
        doc.Draw(world);
        Count c;
        for (const auto& r : dc.Records()) {
            using Op = platform::RecordingDC::Op;
            c.polygons += r.op == Op::Polygon;
            c.polylines += r.op == Op::Polyline;
            c.lines += r.op == Op::Line;
            c.texts += r.op == Op::TextOut;
            c.fills += r.op == Op::FillRect;
            c.bitmaps += r.op == Op::DrawBitmap;
            c.green += r.op == Op::Line && r.pen.color == platform::RGB(0, 255, 0) && r.pen.width == 2;
        }
        world.GetScreen()->SetDC(nullptr);
        return c;
    };
    const Count none = draw(0);
    EXPECT_EQ(none.polygons + none.polylines + none.lines + none.texts + none.fills, 0);
    const Count pieces = draw(kDrawPieces);
    EXPECT_EQ(pieces.polygons, 3);  // the three outer outlines, filled
    EXPECT_EQ(pieces.polylines, 0);
    EXPECT_EQ(pieces.texts, 0);
    EXPECT_EQ(pieces.fills, 0);
    EXPECT_EQ(draw(kDrawPieces | kDrawSeamLines).polylines, 2);  // the front's and the back's
    // Grade points: 4 by 4 marks on the outline's 6, the path's 2 and the dart legs' 2 of
    // each panel and the waistband's 4 corners; plain marks on those, the panels' waist
    // curve points and notches.
    EXPECT_EQ(draw(kDrawPieces | kDrawGradePoints).fills, 2 * 10 + 4);
    EXPECT_EQ(draw(kDrawPieces | kDrawPlainPoints).fills, 2 * 12 + 4);
    EXPECT_EQ(draw(kDrawPieces | kDrawPointNumbers).texts, 2 * 10 + 4);
    EXPECT_EQ(draw(kDrawPieces).green, 0);
    // The first stitch (the left side seam) in the first palette colour: the front's three
    // steps from the waist round the notch to the hem, the back's two from the hem to the waist.
    EXPECT_EQ(draw(kDrawPieces | kDrawStitches).green, 3 + 2);
    // The axis lines of the pieces: magenta, under their own bit.
    EXPECT_GT(draw(kDrawPieces | kDrawLines).lines, pieces.lines);
    // Dimensions without and with their labels.
    const Count dims = draw(kDrawDimensions);
    EXPECT_GT(dims.lines, 0);
    EXPECT_EQ(dims.texts, 0);
    // Four X, two Y, one XY and one curve dimension.
    EXPECT_EQ(draw(kDrawDimensions | kDrawDimensionLabels).texts, 8);
    const Count all = draw(kDefaultDrawBits);
    EXPECT_EQ(all.polygons, 3);
    EXPECT_EQ(all.texts, 8);
}

TEST_F(CusRenderToolTest, CusDumpListsWhatTheStyleHoldsAndRefusesOneThatDoesNotRead)
{
    const std::string cus = Sample();
    const ToolRun r = Tool(Q(CUS_DUMP_TOOL) + " " + Q(cus));
    ASSERT_EQ(r.code, 0) << r.output;
    auto count = [&r](const std::string& start) {
        int n = 0;
        for (size_t at = 0; (at = r.output.find("\n" + start, at)) != std::string::npos; ++at)
            ++n;
        return n;
    };
    EXPECT_EQ(count("piece "), 3);
    EXPECT_EQ(count("line id "), 2);
    EXPECT_EQ(count("dimension "), 15);
    EXPECT_EQ(count("stitch \"left side seam\" segments 2"), 1);
    EXPECT_EQ(count("stitch \"right side seam\" segments 2"), 1);
    EXPECT_GE(count("variable "), 3);
    for (const char* v : {"Waist", "Hip", "SkirtLength"})
        EXPECT_NE(r.output.find(std::string("variable ") + v + " value"), std::string::npos) << v;
    EXPECT_NE(r.output.find("dimension 0 x geometries"), std::string::npos);
    EXPECT_NE(r.output.find("expression \"Hip/2\""), std::string::npos);

    // Cut short, and not a style at all: the reader's error and status 2.
    std::ifstream in(cus, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& damaged : {bytes.substr(0, bytes.size() / 3), std::string("not a style")}) {
        env.Write("damaged.cus", damaged);
        const ToolRun bad = Tool(Q(CUS_DUMP_TOOL) + " " + Q(env.Path("damaged.cus")));
        EXPECT_EQ(bad.code, 2) << bad.output;
        EXPECT_NE(bad.output.find("damaged.cus: "), std::string::npos) << bad.output;
        EXPECT_EQ(bad.output.find("piece "), std::string::npos);
    }
}

}  // namespace
