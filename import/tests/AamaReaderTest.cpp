#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>

#include "import/formats/AamaReader.h"
#include "import/formats/DxfReader.h"
#include "import/formats/ExchangeLayout.h"
#include "import/tests/ImportTesting.h"
#include "platform/headless.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/Oracle.h"

namespace {

constexpr int PrimNotchLine = 7;

// The entities of one pass read from inline text, as the reader's pass reads them.
class AamaPass : public importtest::StoreTest {
protected:
    platform::testing::TestEnv env{"import-test"};

    void SetUp() override
    {
        StoreTest::SetUp();
        store.format = ImportFormatAama;
    }
    void Read(const std::string& entities)
    {
        store.aamaLayers = load_exchange_layers("AAMA", AamaLayerCount);
        env.Write("pass.txt", "2\nENTITIES\n" + entities + "0\nENDSEC\n");
        FILE* f = std::fopen(env.Path("pass.txt").c_str(), "r");
        ASSERT_TRUE(read_group_pair(ctx, f));
        store.readerCode = 0;
        read_aama_entities(ctx, f);
        std::fclose(f);
    }
    std::vector<int> Kinds() const
    {
        std::vector<int> k;
        for (const auto& p : store.primitives)
            k.push_back(p->kind);
        return k;
    }
    const ImportPrimitive* First(int kind) const
    {
        for (const auto& p : store.primitives)
            if (p->kind == kind)
                return p.get();
        return nullptr;
    }
};

std::string Line(double x1, double y1, double x2, double y2, const char* layer)
{
    std::ostringstream e;
    e << "0\nLINE\n8\n"
      << layer << "\n10\n"
      << x1 << "\n20\n"
      << y1 << "\n11\n"
      << x2 << "\n21\n"
      << y2 << "\n";
    return e.str();
}

std::string Point(double x, double y, const char* layer)
{
    std::ostringstream e;
    e << "0\nPOINT\n8\n" << layer << "\n10\n" << x << "\n20\n" << y << "\n";
    return e.str();
}

std::string Text(double x, double y, const char* text, const char* layer)
{
    std::ostringstream e;
    e << "0\nTEXT\n8\n" << layer << "\n10\n" << x << "\n20\n" << y << "\n40\n1\n1\n" << text << "\n";
    return e.str();
}

std::string Polyline(const std::vector<std::pair<double, double>>& pts, bool closed,
                     const std::string& inside = "")
{
    std::ostringstream e;
    e << "0\nPOLYLINE\n8\n1\n66\n1\n70\n" << (closed ? 1 : 0) << "\n";
    for (size_t i = 0; i < pts.size(); ++i) {
        e << "0\nVERTEX\n8\n1\n10\n" << pts[i].first << "\n20\n" << pts[i].second << "\n";
        if (i == 1)
            e << inside;
    }
    e << "0\nSEQEND\n";
    return e.str();
}

TEST_F(AamaPass, LayerNamesGiveItemCodesAndOneNoticeForEachUnknown)
{
    env.Write("velmora.ini", "[AAMA]\nLayerBoundaryLine=OUTLINE\n");
    store.aamaLayers = load_exchange_layers("AAMA", AamaLayerCount);
    struct Case {
        const char* name;
        int code;
    } cases[] = {{"outline", 1}, {" Outline ", 1}, {"1", -2}, {"15", 15}, {"", -2}, {"other", -2}, {"1", -2}};
    for (const Case& c : cases)
        EXPECT_EQ(aama_layer_index(ctx, c.name), c.code) << c.name;
    // Each unknown name once, in the run's notices; the reader itself shows nothing.
    ASSERT_EQ(ctx.notices.size(), 2u);
    EXPECT_NE(ctx.notices[0].find("layer 1 "), std::string::npos) << ctx.notices[0];
    EXPECT_NE(ctx.notices[1].find("layer other "), std::string::npos) << ctx.notices[1];
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());
}

TEST_F(AamaPass, AHalfPieceIsOpenedOntoItsMirrorLineAndCopiedAcrossIt)
{
    Read(Polyline({{0, 0}, {10, 0}, {10, 20}, {0, 20}}, true) + Line(0, 0, 0, 20, "6"));
    // The outline, the image as an outline of its own, the mirror-line segment set aside.
    EXPECT_EQ(Kinds(), (std::vector<int>{10, PrimJoined, 11, 10, PrimJoined, PrimLine, 11}));
    const ImportPrimitive& half = *store.primitives[1];
    ASSERT_EQ(half.segments.size(), 3u);
    EXPECT_NEAR(half.x1, 0, 1e-9);
    EXPECT_NEAR(half.y1, 0, 1e-9) << "the chain runs from the mirror line's first point";
    EXPECT_NEAR(half.x2, 0, 1e-9);
    EXPECT_NEAR(half.y2, 20, 1e-9) << "to its second";
    EXPECT_EQ(store.primitives[5]->used, 1);
    const ImportPrimitive& image = *store.primitives[4];
    ASSERT_EQ(image.segments.size(), 3u);
    EXPECT_NEAR(image.segments[1]->x1, -10, 1e-9);
    for (const auto& p : store.primitives)
        EXPECT_NE(p->code, 6) << "the mirror line leaves the list";
}

TEST_F(AamaPass, OnlyThePassesLastMirrorLineUnfoldsIt)
{
    // Mirror lines before the last (and a last one too short to count) leave the list
    // without a copy of the pass: one copy per line would double the pass at every line.
    Read(Line(10, 0, 10, 20, "6") + Polyline({{0, 0}, {10, 0}, {10, 20}, {0, 20}}, true) +
         Line(20, 0, 20, 20, "6") + Line(0, 0, 0, 20, "6") + Line(5, 5, 5, 5.0005, "6"));
    EXPECT_EQ(Kinds(), (std::vector<int>{10, PrimJoined, 11, 10, PrimJoined, PrimLine, 11}));
    ASSERT_EQ(store.primitives.size(), 7u);
    const ImportPrimitive& image = *store.primitives[4];
    ASSERT_EQ(image.segments.size(), 3u);
    EXPECT_NEAR(image.segments[1]->x1, -10, 1e-9) << "mirrored at x = 0, the last mirror line";
    for (const auto& p : store.primitives)
        EXPECT_NE(p->code, 6) << "the mirror lines leave the list";
}

TEST_F(AamaPass, CurvePointsMakeCurvedBoundaryLinesWithoutAnyFixedCount)
{
    std::string e;
    const int n = 3000;
    auto y = [](int i) { return 0.5 * (i % 2); };
    for (int i = 0; i < n; ++i) {
        e += Line(i, y(i), i + 1, y(i + 1), "1");
        e += Point(i, y(i), "3");
    }
    e += Point(n, y(n), "3");
    // a line whose ends are not both curve points stays straight
    e += Line(0, 10, 5, 10, "1") + Point(0, 10, "3");
    Read(e);
    int curved = 0, straight = 0;
    for (const auto& p : store.primitives) {
        EXPECT_NE(p->kind, PrimPoint) << "every curve point is taken from the list";
        if (p->kind == PrimPointMarker) {
            EXPECT_DOUBLE_EQ(p->arcValue, -0.002);
            ++curved;
        } else if (p->kind == PrimLine) {
            ++straight;
        }
    }
    EXPECT_EQ(curved, n);
    EXPECT_EQ(straight, 1);
}

TEST_F(AamaPass, TurnPointsAndRuleLabelsMarkCorners)
{
    Read(Line(0, 0, 10, 0, "1") + Line(10, 0, 10, 10, "1") + Line(10, 10, 0, 10, "1") + Point(10, 0, "2") +
         Text(10, 10, "#12", "1"));
    const auto& l = store.primitives;
    int lines = 0;
    for (const auto& p : l) {
        if (p->kind != PrimLine)
            continue;
        ++lines;
        const bool startCorner = (p->x1 == 10 && p->y1 == 0) || (p->x1 == 10 && p->y1 == 10);
        const bool endCorner = !startCorner && ((p->x2 == 10 && p->y2 == 0) || (p->x2 == 10 && p->y2 == 10));
        EXPECT_EQ(p->startFlags & 1, startCorner ? 1 : 0) << p->x1 << "," << p->y1;
        EXPECT_EQ(p->endFlags & 1, endCorner ? 1 : 0) << p->x2 << "," << p->y2;
    }
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(store.aamaMarkedPoints, 1);
}

TEST_F(AamaPass, NotchLinesPairIntoVNotchesWhenTheyShareAnEnd)
{
    struct Case {
        const char* what;
        std::string lines;
        int codeA;
        double value;
    } cases[] = {
        {"apex at A's end and B's start", Line(0, 0, 1, 2, "4") + Line(1, 2, 2, 0, "4"), 11, 2},
        {"shared starts", Line(1, 2, 0, 0, "4") + Line(1, 2, 2, 0, "4"), 11, 2},
        {"a single notch line", Line(0, 0, 0, 1, "4"), 12, 0},
    };
    for (const Case& c : cases) {
        store.primitives.clear();
        Read(c.lines);
        const ImportPrimitive* a = First(PrimNotchLine);
        ASSERT_NE(a, nullptr) << c.what;
        EXPECT_EQ(a->attribute, c.codeA) << c.what;
        if (c.codeA == 11) {
            EXPECT_NEAR(a->arcValue, c.value, 1e-9) << c.what;
            // From the midpoint of the free ends to the apex, either way round.
            const double lo = std::min(a->y1, a->y2), hi = std::max(a->y1, a->y2);
            EXPECT_NEAR(a->x1, 1, 1e-9) << c.what;
            EXPECT_NEAR(a->x2, 1, 1e-9) << c.what;
            EXPECT_NEAR(lo, 0, 1e-9) << c.what;
            EXPECT_NEAR(hi, 2, 1e-9) << c.what;
            EXPECT_EQ(store.primitives.back()->code, 1000) << c.what;
        }
    }
}

TEST_F(AamaPass, RuleLabelsAtMirroredPointsAreMirroredOnce)
{
    Read(Text(10, 0, "#12", "2") + Text(10, 5, "#3$45", "2") + Line(10, 0, 10, 5, "1") +
         Line(0, 0, 0, 20, "6"));
    std::vector<std::string> texts;
    for (const auto& p : store.primitives)
        if (p->kind == PrimText)
            texts.push_back(p->text);
    EXPECT_EQ(texts, (std::vector<std::string>{"#12$90", "#12", "#3$45"}));
    EXPECT_NEAR(store.primitives[0]->cx, -10, 1e-9);
}

TEST_F(AamaPass, ATextInsideAPolylineDoesNotSplitItsChain)
{
    Read(Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false, Text(5, 5, "Piece Name: A", "1")));
    EXPECT_EQ(Kinds(), (std::vector<int>{PrimText, PrimJoined}));
    EXPECT_EQ(store.primitives[1]->segments.size(), 3u);
}

// Whole AAMA drawings through the import: every size's block is a pass of its own and
// comes in as a piece (its texts become its name and size once the recognition takes them).
TEST(AamaImport, EverySizesBlockComesInAsAPiece)
{
    platform::testing::TestEnv env{"import-test"};
    std::string blocks;
    const char* sizes[] = {"S", "M", "L"};
    for (int i = 0; i < 3; ++i) {
        const double w = 20 + 2 * i;
        blocks += std::string("0\nBLOCK\n2\nFRONT_") + sizes[i] + "\n8\n1\n10\n0\n20\n0\n" +
                  Polyline({{0, 0}, {w, 0}, {w, 30}, {0, 30}}, true) + Text(2, 10, "Piece Name: FRONT", "1") +
                  Text(2, 5, (std::string("Size: ") + sizes[i]).c_str(), "1") + Point(w, 0, "2") +
                  Text(w, 30, "#1", "1") + "0\nENDBLK\n";
    }
    env.Write("in.aam", "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\nENTITIES\n70\n0\n"
                        "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n" +
                            blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
                            Text(0, -5, "Sample Size: M", "1") + "0\nENDSEC\n0\nEOF\n");
    ImportContext ctx;
    ctx.callerKind = 3;
    ASSERT_EQ(
        switch_read(1.0, ImportFormatAama, env.Path("in.aam").c_str(), env.Path("out.dsn").c_str(), &ctx), 1)
        << ctx.failure;
    const importtest::Stream s = importtest::StreamReader(importtest::ReadBytes(env.Path("out.dsn"))).Read();
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.pieces.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(s.pieces[i].points.size(), 4u);
        double maxX = 0;
        for (auto [x, y] : s.pieces[i].points)
            maxX = std::max(maxX, x);
        EXPECT_NEAR(maxX, 20 + 2 * i, 1e-4);
    }
}

// The drawing that the script make.py in the folder makes with ezdxf, through the import;
// false when ezdxf is not available.
bool ImportEzdxfDrawing(platform::testing::TestEnv& env, importtest::Stream* s)
{
    if (std::system(("/usr/bin/python3 " + env.Path("make.py") + " " + env.Path("in.aam") + " 2>/dev/null")
                        .c_str()) != 0)
        return false;
    ImportContext ctx;
    ctx.callerKind = 3;
    EXPECT_EQ(
        switch_read(1.0, ImportFormatAama, env.Path("in.aam").c_str(), env.Path("out.dsn").c_str(), &ctx), 1)
        << ctx.failure;
    *s = importtest::StreamReader(importtest::ReadBytes(env.Path("out.dsn"))).Read();
    return true;
}

// An AAMA drawing as another CAD program writes it, made with ezdxf: half pieces in two
// sizes against their mirror lines, with turn points and a notch pair.
TEST(AamaImport, AnEzdxfDrawingOfHalfPiecesComesInUnfolded)
{
    platform::testing::TestEnv env{"import-test"};
    env.Write("make.py", "import sys, ezdxf\n"
                         "doc = ezdxf.new('R12')\n"
                         "for name in ['1', '2', '4', '6']:\n"
                         "    doc.layers.add(name)\n"
                         "msp = doc.modelspace()\n"
                         "for size, w in [('S', 90), ('M', 100)]:\n"
                         "    blk = doc.blocks.new(name='BACK_' + size)\n"
                         "    pts = [(0,0),(w,0),(w,200),(0,200)]\n"
                         "    blk.add_polyline2d(pts, close=True, dxfattribs={'layer':'1'})\n"
                         "    blk.add_line((0,0), (0,200), dxfattribs={'layer':'6'})\n"
                         "    for p in pts:\n"
                         "        blk.add_point(p, dxfattribs={'layer':'2'})\n"
                         "    blk.add_line((w,100), (w-5,102), dxfattribs={'layer':'4'})\n"
                         "    blk.add_line((w-5,102), (w,104), dxfattribs={'layer':'4'})\n"
                         "    blk.add_text('Piece Name: BACK', dxfattribs={'layer':'1','insert':(10,10)})\n"
                         "    blk.add_text('Size: ' + size, dxfattribs={'layer':'1','insert':(10,20)})\n"
                         "    msp.add_blockref('BACK_' + size, (0,0), dxfattribs={'layer':'1'})\n"
                         "doc.saveas(sys.argv[1])\n");
    importtest::Stream s;
    if (!ImportEzdxfDrawing(env, &s))
        ORACLE_MISSING("ezdxf is not available");
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.pieces.size(), 2u);
    const double widths[] = {90, 100};
    for (int i = 0; i < 2; ++i) {
        double lo = 1e9, hi = -1e9;
        for (auto [x, y] : s.pieces[i].points) {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        EXPECT_NEAR(lo, -widths[i], 1e-3) << i;
        EXPECT_NEAR(hi, widths[i], 1e-3) << i;
    }
    // ezdxf puts its block records and sequence ends on layer 0: one warning in the import.
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_NE(platform::headless::MessageBoxes()[0].text.find("layer 0"), std::string::npos);
}

// A graded drawing as the tests below write it: FRONT in S, M and L, every block with its
// names and the style's text; the boundary of each block is given by `boundary` (w the
// width, h the height of the size) and `extra` adds what only the sample block M holds.
std::string GradedDrawing(const std::function<std::string(double w, double h)>& boundary,
                          const std::string& extra)
{
    std::string blocks;
    const char* sizes[] = {"S", "M", "L"};
    for (int i = 0; i < 3; ++i) {
        const double w = 95 + 5 * i, h = 145 + 5 * i;
        blocks += std::string("0\nBLOCK\n2\nFRONT_") + sizes[i] + "\n8\n1\n10\n0\n20\n0\n" + boundary(w, h) +
                  Text(10, 10, "Piece Name: FRONT", "1") +
                  Text(10, 14, (std::string("Size: ") + sizes[i]).c_str(), "1") +
                  Text(10, 18, "Style Name: JACKET", "1") + (i == 1 ? extra : "") + "0\nENDBLK\n";
    }
    return "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
           Text(0, -5, "Sample Size: M", "1") + "0\nENDSEC\n0\nEOF\n";
}

importtest::Stream ImportAama(platform::testing::TestEnv& env, const std::string& drawing)
{
    env.Write("in.aam", drawing);
    ImportContext ctx;
    ctx.callerKind = 3;
    EXPECT_EQ(
        switch_read(1.0, ImportFormatAama, env.Path("in.aam").c_str(), env.Path("out.dsn").c_str(), &ctx), 1)
        << ctx.failure;
    return importtest::StreamReader(importtest::ReadBytes(env.Path("out.dsn"))).Read();
}

// A polyline of Polyline() moved from the boundary layer to another.
std::string OnLayer(std::string polyline, const char* layer)
{
    for (size_t at = polyline.find("\n8\n1\n"); at != std::string::npos; at = polyline.find("\n8\n1\n", at))
        polyline.replace(at, 5, std::string("\n8\n") + layer + "\n");
    return polyline;
}

std::string ClosedBoundary(double w, double h) { return Polyline({{0, 0}, {w, 0}, {w, h}, {0, h}}, true); }

// Every block names the style: the stream holds its style record once and every size's
// piece (no end record after the first piece).
TEST(AamaImport, AStyleNamedInEveryBlockComesOnceBeforeThePiecesThatFollow)
{
    platform::testing::TestEnv env{"import-test"};
    const importtest::Stream s = ImportAama(env, GradedDrawing(ClosedBoundary, ""));
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.styleNames, std::vector<std::string>{"JACKET"});
    EXPECT_EQ(s.sizeNames, (std::vector<std::string>{"S", "M", "L"}));
    EXPECT_EQ(s.baseSize, 1);
    ASSERT_EQ(s.pieces.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.pieces[i].name, "FRONT");
        EXPECT_EQ(s.pieces[i].sizeIndex, i);
    }
}

// Internal lines that end on the boundary, on a boundary drawn as one closed polyline, as
// two open ones or as lines: the boundary keeps its own points, in the sample block with
// the internal lines as in the other blocks without them, so that the sizes' points match.
TEST(AamaImport, InternalLinesEndingOnTheBoundaryLeaveItsPointsAlone)
{
    platform::testing::TestEnv env{"import-test"};
    // A dart on the right side, a line down from the top, one in from the left, a point.
    const std::string dart = OnLayer(Polyline({{100, 60}, {80, 75}, {100, 90}}, false), "8") +
                             Line(50, 150, 50, 100, "8") + Line(0, 50, 30, 50, "8") + Point(50, 100, "8");
    const std::function<std::string(double, double)> boundaries[] = {
        ClosedBoundary,
        [](double w, double h) {
            return Polyline({{0, 0}, {w, 0}, {w, h}}, false) + Polyline({{w, h}, {0, h}, {0, 0}}, false);
        },
        [](double w, double h) {
            return Line(0, 0, w, 0, "1") + Line(w, 0, w, h, "1") + Line(w, h, 0, h, "1") +
                   Line(0, h, 0, 0, "1");
        },
    };
    for (size_t b = 0; b < std::size(boundaries); ++b) {
        SCOPED_TRACE(b);
        const importtest::Stream s = ImportAama(env, GradedDrawing(boundaries[b], dart));
        ASSERT_TRUE(s.ok);
        ASSERT_EQ(s.pieces.size(), 3u);
        for (const importtest::StreamPiece& p : s.pieces)
            EXPECT_EQ(p.points.size(), 4u) << p.sizeIndex;
        EXPECT_EQ(s.pieces[1].elements.size(), 4u);
    }
}

// Layer 8 holds lines drawn on the piece, open or closed; only layer 11 holds cut-outs. The
// design keeps an element's kind in the last digit of its code: 1 a line, 0 a cut.
TEST(AamaImport, InternalLinesAreDrawnAndOnlyInternalCutsAreCut)
{
    platform::testing::TestEnv env{"import-test"};
    const std::string extra = Line(20, 20, 40, 20, "8") +
                              OnLayer(Polyline({{20, 30}, {40, 30}, {40, 40}}, false), "8") +
                              OnLayer(Polyline({{20, 50}, {40, 50}, {40, 70}, {20, 70}}, true), "8") +
                              OnLayer(Polyline({{60, 50}, {80, 50}, {80, 70}, {60, 70}}, true), "11");
    const importtest::Stream s = ImportAama(env, GradedDrawing(ClosedBoundary, extra));
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.pieces.size(), 3u);
    std::vector<std::pair<int, int>> kinds;  // closed, last digit of the code
    for (const auto& e : s.pieces[1].elements)
        kinds.emplace_back(e.closed, e.code % 10);
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<std::pair<int, int>>{{0, 1}, {0, 1}, {1, 0}, {1, 1}}));
}

// An AAMA drawing cut anywhere ends cleanly with what was read.
TEST(AamaImport, CutDrawingsEndCleanly)
{
    platform::testing::TestEnv env{"import-test"};
    const std::string block = "0\nBLOCK\n2\nA\n8\n1\n10\n0\n20\n0\n" +
                              Polyline({{0, 0}, {20, 0}, {20, 30}, {0, 30}}, true, Text(1, 1, "#3", "1")) +
                              Line(0, 0, 0, 30, "6") + Line(20, 10, 18, 11, "4") + Line(18, 11, 20, 12, "4") +
                              Point(20, 0, "2") + Point(20, 30, "3") + "0\nENDBLK\n";
    const std::string full = "0\nSECTION\n2\nHEADER\n9\n$CLAYER\n8\n1\n9\n$TEXTSIZE\n40\n2\n0\nENDSEC\n"
                             "0\nSECTION\n2\nBLOCKS\n" +
                             block + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
                             Text(0, -5, "Sample Size: M", "1") + "0\nENDSEC\n0\nEOF\n";
    for (size_t cut = 0; cut <= full.size(); cut += 13) {
        env.Write("in.aam", full.substr(0, cut));
        ImportContext ctx;
        ctx.callerKind = 3;
        switch_read(1.0, ImportFormatAama, env.Path("in.aam").c_str(), env.Path("out.dsn").c_str(), &ctx);
    }
    env.Write("in.aam", full);
    ImportContext ctx;
    ctx.callerKind = 3;
    EXPECT_EQ(
        switch_read(1.0, ImportFormatAama, env.Path("in.aam").c_str(), env.Path("out.dsn").c_str(), &ctx), 1);
    EXPECT_EQ(importtest::StreamReader(importtest::ReadBytes(env.Path("out.dsn"))).Read().pieces.size(), 1u);
}

// A drawing as the exchange export writes it, made with ezdxf: a text of the piece stands on
// the layer its code gives (11 for a plain text, 13, 14, 8), the labels on layer 1. Every
// text of the piece comes back; the orientation label, whose value names no side, is no
// text drawn on the piece.
TEST(AamaImport, PieceTextsOnInternalLayersComeBackAndLabelsStayLabels)
{
    platform::testing::TestEnv env{"import-test"};
    env.Write("make.py",
              "import sys, ezdxf\n"
              "doc = ezdxf.new('R12')\n"
              "for name in ['1', '2', '3', '4', '6', '7', '8', '11', '13', '14', '84', '85']:\n"
              "    doc.layers.add(name)\n"
              "msp = doc.modelspace()\n"
              "msp.add_text('Sample Size: M', dxfattribs={'layer':'1','insert':(0,-5)})\n"
              "msp.add_text('Units: METRIC', dxfattribs={'layer':'1','insert':(0,-10)})\n"
              "for n, (size, w) in enumerate([('S', 90), ('M', 100)]):\n"
              "    blk = doc.blocks.new(name=str(n + 1))\n"
              "    pts = [(0,0),(w,0),(w,200),(0,200)]\n"
              "    blk.add_polyline2d(pts, close=True, dxfattribs={'layer':'1'})\n"
              "    for k, p in enumerate(pts):\n"
              "        blk.add_point(p, dxfattribs={'layer':'2'})\n"
              "        blk.add_text('# %d' % (k + 1), dxfattribs={'layer':'2','insert':p})\n"
              "    blk.add_line((30,40), (30,160), dxfattribs={'layer':'7'})\n"
              "    blk.add_text('Piece Name: BACK', dxfattribs={'layer':'1','insert':(10,10)})\n"
              "    blk.add_text('Size: ' + size, dxfattribs={'layer':'1','insert':(10,20)})\n"
              "    blk.add_text('Orientation: Both ways', dxfattribs={'layer':'1','insert':(10,30)})\n"
              "    blk.add_text('Quantity: 2', dxfattribs={'layer':'1','insert':(10,40)})\n"
              "    for layer, y in [('11', 60), ('13', 80), ('14', 100), ('8', 120)]:\n"
              "        blk.add_text('On ' + layer, dxfattribs={'layer':layer,'insert':(40,y)})\n"
              "    msp.add_blockref(str(n + 1), (0,0), dxfattribs={'layer':'1'})\n"
              "doc.saveas(sys.argv[1])\n");
    importtest::Stream s;
    if (!ImportEzdxfDrawing(env, &s))
        ORACLE_MISSING("ezdxf is not available");
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.pieces.size(), 2u);
    for (const auto& piece : s.pieces) {
        std::vector<std::string> texts;
        for (const auto& e : piece.elements)
            if (!e.text.empty())
                texts.push_back(e.text);
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(texts, (std::vector<std::string>{"On 11", "On 13", "On 14", "On 8"}));
    }
}

}  // namespace

namespace {

// A graded drawing whose sample block M alone draws the turn points, a notch and a line's
// text: every size's record holds them, each where its own boundary lies there, in the
// sample's order; a size that draws marks of its own (L, one turn point) keeps its own.
TEST(AamaImport, EverySizeTakesTheMarksOnlyItsSampleSizesBlockDraws)
{
    platform::testing::TestEnv env{"import-test"};
    const auto boundary = [](double w, double h) {
        return Polyline({{0, 0}, {w, 0}, {w, h / 2}, {w, h}, {0, h}}, true) + Line(20, 20, 20, 60, "8") +
               (w > 100 ? Point(0, 0, "2") : "");
    };
    const std::string marks = Point(0, 0, "2") + Point(100, 0, "2") + Point(100, 150, "2") +
                              Point(0, 150, "2") + Line(100, 40, 95, 42, "4") + Line(95, 42, 100, 44, "4") +
                              Text(50, 50, "B", "8");
    const importtest::Stream s = ImportAama(env, GradedDrawing(boundary, marks));
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.pieces.size(), 3u);
    const importtest::StreamPiece& sample = s.pieces[1];
    ASSERT_EQ(sample.elements.size(), 3u);
    const auto& text = sample.elements[2];
    ASSERT_EQ(text.text, "B");
    for (const importtest::StreamPiece& p : s.pieces) {
        SCOPED_TRACE(p.sizeIndex);
        ASSERT_EQ(p.points.size(), 5u);
        if (p.sizeIndex == 2) {
            EXPECT_EQ(p.elements.size(), 1u) << "the size's own marks only";
            EXPECT_EQ(p.gradePoint, (std::vector<int>{1, 0, 0, 0, 0}));
            continue;
        }
        // The size's growth at the right side.
        const double d = p.points[1].first - 100;
        EXPECT_EQ(p.gradePoint, (std::vector<int>{1, 1, 0, 1, 1})) << "the sample's turn points";
        ASSERT_EQ(p.elements.size(), 3u);
        EXPECT_EQ(p.elements[0].type, 2) << "the line first, as in the sample";
        EXPECT_EQ(p.elements[1].type, 11);
        EXPECT_NEAR(p.elements[1].first[0], 100 + d, 1e-4) << "the notch on the size's own boundary";
        EXPECT_NEAR(p.elements[1].first[1], 42 + d / 2, 1e-4);
        EXPECT_EQ(p.elements[2].text, "B");
        EXPECT_NEAR(p.elements[2].first[0], text.first[0] + d, 1e-4);
        EXPECT_NEAR(p.elements[2].first[1], text.first[1] + d / 2, 1e-4);
    }
}

}  // namespace
