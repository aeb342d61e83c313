// Piece recognition in whole runs: what a piece collects, the texts it takes, the notches
// found on its inner contours, and the inner section the stream gets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "import/pipeline/DesignStreamWriter.h"
#include "import/pipeline/ImportContour.h"
#include "import/tests/ImportTesting.h"

namespace {

using namespace importtest;

// Runs whole imports from a folder of its own. The context is a member so that a test can set
// caller flags before Run and read the failure text after it; a settings file has to be written
// before Run as well.
class Recognition : public ::testing::Test {
protected:
    platform::testing::TestEnv env{"import-recognition"};
    ImportContext ctx;

    void SetUp() override { ctx.callerKind = 3; }
    // Returns the import's own result, 1 when the drawing came in, and leaves the stream in
    // out.dsn for Out.
    int Run(const Dxf& dxf)
    {
        env.Write("in.dxf", dxf.Str());
        return switch_read(1.0, ImportFormatDxf, env.Path("in.dxf").c_str(), env.Path("out.dsn").c_str(),
                           &ctx);
    }
    Stream Out() { return StreamReader(ReadBytes(env.Path("out.dsn"))).Read(); }
    // Element types in stream order, so that one comparison checks both which elements were
    // written and their sequence.
    static std::vector<int> Types(const StreamPiece& p)
    {
        std::vector<int> t;
        for (const auto& e : p.elements)
            t.push_back(e.type);
        return t;
    }
};

// Four of the five texts carry a known word and fill fields of the piece; they must not show up
// again as text elements, which leaves one element.
TEST_F(Recognition, DictionaryTextsNameThePieceAndFreeTextsStay)
{
    Dxf d;
    d.LineRect(0, 0, 40, 30)
        .Text(5, 5, "Piece Name: FRONT")
        .Text(5, 10, "Quantity 2")
        .Text(5, 15, "Material: Denim")
        .Text(5, 20, "Size: M")
        .Text(20, 5, "cut on fold");
    ASSERT_EQ(Run(d), 1) << ctx.failure;
    const Stream s = Out();
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.pieces.size(), 1u);
    const StreamPiece& p = s.pieces[0];
    EXPECT_EQ(p.name, "FRONT");
    EXPECT_EQ(p.quantity, 2);
    EXPECT_EQ(p.material, "Denim");
    // The piece refers to its size by an index into the stream's list of names, so both bounds are
    // asserted before the index is used.
    ASSERT_GE(p.sizeIndex, 0);
    ASSERT_LT(p.sizeIndex, static_cast<int>(s.sizeNames.size()));
    EXPECT_EQ(s.sizeNames[p.sizeIndex], "M");
    // The free text stays a text: the dictionary name keeps long texts from becoming names.
    ASSERT_EQ(p.elements.size(), 1u);
    EXPECT_EQ(p.elements[0].type, ItemText);
    EXPECT_EQ(p.elements[0].text, "cut on fold");
    EXPECT_EQ(p.elementCount, 1);
}

// FRONT has five characters and A12 three, so FRONT becomes the name and A12 the piece code. Both
// texts are used up, hence no elements.
TEST_F(Recognition, WithoutDictionaryWordsTheLongestShortTextNamesThePiece)
{
    env.Write("velmora.ini", "[Import]\nNamesFromLongTexts=2\n");
    Dxf d;
    d.LineRect(0, 0, 40, 30).Text(5, 5, "A12").Text(5, 10, "FRONT");
    ASSERT_EQ(Run(d), 1) << ctx.failure;
    const Stream s = Out();
    ASSERT_EQ(s.pieces.size(), 1u);
    EXPECT_EQ(s.pieces[0].name, "FRONT");
    EXPECT_EQ(s.pieces[0].pieceCode, "A12");
    EXPECT_TRUE(s.pieces[0].elements.empty());
}

// The text at (100, 100) lies outside both rectangles, and the piece drawn second receives it.
TEST_F(Recognition, ADictionaryTextOutsideEveryPieceGoesToTheLastOne)
{
    Dxf d;
    d.LineRect(0, 0, 20, 20).LineRect(30, 0, 60, 30).Text(100, 100, "Piece Name: LOST");
    ASSERT_EQ(Run(d), 1) << ctx.failure;
    const Stream s = Out();
    ASSERT_EQ(s.pieces.size(), 2u);
    EXPECT_EQ(s.pieces[0].name, "");
    EXPECT_EQ(s.pieces[1].name, "LOST");
}

// Overfills a piece by five lines and checks that the surplus is dropped from the end, without
// refusing the drawing.
TEST_F(Recognition, APieceKeepsItsFirstThousandItems)
{
    Dxf d;
    d.LineRect(0, 0, 200, 200);
    for (int k = 0; k < MaxRecognitionItems + 5; ++k) {
        // Forty lines to a row, 4.5 apart and 2 long, so none touches its neighbour or the
        // outline: the last in a row ends at x 179.5, inside the 200 square.
        const double x = 2 + (k % 40) * 4.5, y = 2 + (k / 40) * 7;
        d.Line(x, y, x + 2, y + 1);
    }
    ASSERT_EQ(Run(d), 1) << ctx.failure;
    const Stream s = Out();
    ASSERT_EQ(s.pieces.size(), 1u);
    const StreamPiece& p = s.pieces[0];
    ASSERT_EQ(p.elements.size(), static_cast<size_t>(MaxRecognitionItems));
    EXPECT_EQ(p.elementCount, MaxRecognitionItems);
    // The last element must be the last line within the limit, which shows that the first ones
    // were kept. For a limit of 1000 that is k = 999, at x = 2 + 39 * 4.5 = 177.5 and y = 2 + 24 *
    // 7 = 170; the division by 40 is meant to drop the remainder.
    EXPECT_FLOAT_EQ(p.elements.back().first[0], 2 + ((MaxRecognitionItems - 1) % 40) * 4.5);
    EXPECT_FLOAT_EQ(p.elements.back().first[1], 2 + ((MaxRecognitionItems - 1) / 40) * 7);
}

TEST_F(Recognition, CallerOptionsOneTwoAndFourLeaveTheTableEmpty)
{
    Dxf d;
    d.LineRect(0, 0, 40, 30).Line(5, 5, 10, 10).Text(5, 20, "note").Point(20, 20);
    // The three options are separate bits and are set together; with them the line, the text and
    // the point inside the piece all stay out of the stream.
    ctx.callerFlags = 1 | 2 | 4;
    ASSERT_EQ(Run(d), 1) << ctx.failure;
    const Stream s = Out();
    ASSERT_EQ(s.pieces.size(), 1u);
    EXPECT_EQ(s.pieces[0].elementCount, 0);
    EXPECT_TRUE(s.pieces[0].elements.empty());
}

TEST_F(Recognition, APrimitiveCrossingIntoAnotherOutlineIsLeftForIt)
{
    // The larger square comes first; the line crosses its edge but lies inside the smaller one.
    Dxf d;
    // The line runs from x 28 to 35: it starts inside both outlines, leaves the first at x 30 and
    // stays within the second, which spans 25 to 45.
    d.LineRect(0, 0, 30, 30).LineRect(25, 5, 45, 15).Line(28, 10, 35, 10);
    ASSERT_EQ(Run(d), 1) << ctx.failure;
    const Stream s = Out();
    ASSERT_EQ(s.pieces.size(), 2u);
    EXPECT_TRUE(s.pieces[0].elements.empty());
    ASSERT_EQ(s.pieces[1].elements.size(), 1u);
    EXPECT_EQ(s.pieces[1].elements[0].type, ItemLine);
}

TEST_F(Recognition, InnerItemsAreWrittenWithTheirPiece)
{
    // A pentagon: a rectangle round everything would be taken for the drawing frame.
    Dxf d;
    d.Line(0, 0, 60, 0)
        .Line(60, 0, 60, 40)
        .Line(60, 40, 30, 50)
        .Line(30, 50, 0, 40)
        .Line(0, 40, 0, 0)
        .Line(5, 5, 25, 5)      // an internal line
        .Circle(10, 20, 0.1)    // a drill mark, smaller than a circle
        .Circle(40, 30, 3)      // a round hole
        .LwRect(30, 5, 50, 15)  // a hole
        .Text(5, 30, "grain");
    ctx.callerFlags = 0;
    env.Write("velmora.ini", "[Import]\nNamesFromLongTexts=0\n");
    ASSERT_EQ(Run(d), 1) << ctx.failure;
    const Stream s = Out();
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.pieces.size(), 1u);
    const StreamPiece& p = s.pieces[0];
    // The count written in the stream has to agree with the records that follow it.
    EXPECT_EQ(p.elementCount, static_cast<int>(p.elements.size()));
    // Items in the order of the drawing, then the inner contours.
    EXPECT_EQ(Types(p), (std::vector<int>{ItemLine, 1, ItemText, 4, 9}));
    const auto& line = p.elements[0];
    EXPECT_FLOAT_EQ(line.first[0], 5);
    EXPECT_FLOAT_EQ(line.second[0], 25);
    // An open line on the outline's layer is drawn, not cut.
    EXPECT_EQ(line.code, 1);
    const auto& drill = p.elements[1];
    EXPECT_FLOAT_EQ(drill.first[0], 10);
    EXPECT_FLOAT_EQ(drill.first[1], 20);
    // A drill mark is written with its diameter, twice the drawn radius of 0.1, whereas the round
    // hole below gives its radius of 3 as size.
    EXPECT_FLOAT_EQ(drill.diameter, 0.2f);
    EXPECT_EQ(drill.code, 20);
    EXPECT_EQ(p.elements[2].text, "grain");
    EXPECT_FLOAT_EQ(p.elements[3].size, 3);
    // The closed rectangle keeps four corners; its first point is not repeated at the end.
    EXPECT_EQ(p.elements[4].points.size(), 4u);
}

// Calls FindOutlineNotches directly on a hand-built contour, with no file in between, so the
// features and the points left over can be checked exactly.
TEST_F(Recognition, NotchesOfAnInnerContour)
{
    ImportStore store;
    ctx.store = &store;
    // Angle limits in radians. The V below opens by 2 * atan(0.3 / 1), about 33 degrees, well
    // under both.
    ctx.maxVNotchAngle = 115 * 3.141592653589793 / 180;
    ctx.maxVNotchNearAngle = 149 * 3.141592653589793 / 180;
    ImportContour* c = NewImportContour(ctx);
    // A V of mouth 0.6 and depth 1 cut into the bottom edge of a contour 14 wide.
    const double xs[7] = {0, 6.7, 7, 7.3, 14, 14, 0}, ys[7] = {0, 0, 1, 0, 0, 10, 10};
    for (int k = 0; k < 7; ++k) {
        ImportContourPoint p;
        p.x = xs[k];
        p.y = ys[k];
        c->points.push_back(p);
    }
    // The count is held apart from the vector and has to be set by hand after the points are
    // added.
    c->pointCount = 7;
    c->UpdateExtents(ctx);
    // A short line with one end on the contour is a slit; one with both ends on it is not.
    const double lines[2][4] = {{3, 0, 3, 0.5}, {10, 0, 12, 0}};
    for (const auto& l : lines) {
        auto p = std::make_unique<ImportPrimitive>();
        p->kind = PrimLine;
        p->code = -1;
        p->x1 = l[0];
        p->y1 = l[1];
        p->x2 = l[2];
        p->y2 = l[3];
        store.primitives.push_back(std::move(p));
    }
    c->FindOutlineNotches(ctx, nullptr, 0);
    // The slit from the separate line comes first, then the V found in the contour's own points.
    ASSERT_EQ(c->features.size(), 2u);
    const ImportFeature& slit = c->features[0];
    EXPECT_EQ(slit.kind, ItemSlitNotch);
    EXPECT_EQ(slit.x1, 3);
    EXPECT_EQ(slit.y1, 0);
    EXPECT_DOUBLE_EQ(slit.size, 0.5);
    // The second line runs along the bottom edge from x 10 to 12, so it is not taken as a notch
    // and stays unused.
    EXPECT_EQ(store.primitives[1]->used, 0);
    const ImportFeature& v = c->features[1];
    EXPECT_EQ(v.kind, ItemVNotch);
    EXPECT_EQ(v.onOutline, 1);
    // The first point is the middle of the mouth, (6.7 + 7.3) / 2 = 7 on the edge, and the second
    // is the tip. Size is the width of the mouth for a V, but the length of the stroke for the
    // slit above.
    EXPECT_NEAR(v.x1, 7, 1e-12);
    EXPECT_NEAR(v.y1, 0, 1e-12);
    EXPECT_EQ(v.x2, 7);
    EXPECT_EQ(v.y2, 1);
    EXPECT_NEAR(v.size, 0.6, 1e-12);
    // One of the seven points is gone once the V has become a feature.
    EXPECT_EQ(c->pointCount, 6);
    EXPECT_EQ(ctx.featureCount, 2);
    // The store is local and ends before the fixture's context does, so the context lets go of it
    // here.
    ctx.store = nullptr;
}

// Adds no separate lines to the store, so a feature can come only from the contour's own points.
// In the cases without a feature the point count must also stay as it was.
TEST_F(Recognition, CutInNotchesOfAnInnerContour)
{
    ImportStore store;
    ctx.store = &store;
    ctx.maxVNotchAngle = 115 * 3.141592653589793 / 180;
    ctx.maxVNotchNearAngle = 149 * 3.141592653589793 / 180;
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> points;
        int aama;
        size_t features;
        int kind;
        size_t pointsLeft;
    } cases[] = {
        {"a slit: its first mouth point and its tip go",
         {{0, 0}, {7, 0}, {7, 1}, {7.02, 0}, {14, 0}, {14, 10}, {0, 10}},
         0,
         1,
         ItemSlitNotch,
         5},
        {"five points are too few", {{0, 0}, {6.7, 0}, {7, 1}, {7.3, 0}, {0, 10}}, 0, 0, 0, 5},
        {"the point before the V lies inside its angle",
         {{6.9, -0.5}, {6.7, 0}, {7, 1}, {7.3, 0}, {14, 0}, {14, 10}, {0, 10}},
         0,
         0,
         0,
         7},
        {"an AAMA import looks for marks only",
         {{0, 0}, {6.7, 0}, {7, 1}, {7.3, 0}, {14, 0}, {14, 10}, {0, 10}},
         1,
         0,
         0,
         7},
    };
    // The context is shared by the cases, so the AAMA switch is set anew in each round. In the
    // third case the V's sides, extended to y -0.5, span x 6.55 to 7.45; the preceding point at x
    // 6.9 falls between them and the V is not taken.
    for (const Case& c : cases) {
        ImportContour* contour = NewImportContour(ctx);
        for (const auto& [x, y] : c.points) {
            ImportContourPoint p;
            p.x = x;
            p.y = y;
            contour->points.push_back(p);
        }
        contour->pointCount = static_cast<int>(c.points.size());
        contour->UpdateExtents(ctx);
        ctx.isAama = c.aama;
        contour->FindOutlineNotches(ctx, nullptr, 0);
        ASSERT_EQ(contour->features.size(), c.features) << c.what;
        // The case without features has no kind to compare, and its list is empty.
        if (c.features) {
            EXPECT_EQ(contour->features[0].kind, c.kind) << c.what;
        }
        EXPECT_EQ(contour->pointCount, static_cast<int>(c.pointsLeft)) << c.what;
    }
    ctx.store = nullptr;
}

TEST_F(Recognition, EveryCountedInnerContourHasItsRecord)
{
    // A drill contour (AAMA code 30) that is no full circle used to be counted and left out.
    ImportStore store;
    ctx.store = &store;
    store.format = ImportFormatAama;
    ImportContour* square = NewImportContour(ctx);
    ImportContour* round = NewImportContour(ctx);
    // The square's corners run (0, 0), (2, 0), (2, 2), (0, 2). The round contour has four points a
    // quarter turn apart on a circle of radius 1 about (10, 0).
    for (int k = 0; k < 4; ++k) {
        ImportContourPoint p;
        p.x = k == 1 || k == 2 ? 2 : 0;
        p.y = k >= 2 ? 2 : 0;
        square->points.push_back(p);
        ImportContourPoint q;
        q.x = 10 + std::cos(k * 3.141592653589793 / 2);
        q.y = std::sin(k * 3.141592653589793 / 2);
        q.radius = -1;
        round->points.push_back(q);
    }
    for (ImportContour* c : {square, round}) {
        c->pointCount = 4;
        c->entityCode = 30;
        c->UpdateExtents(ctx);
        store.innerItems.push_back(c);
    }
    const std::string path = env.Path("inner.bin");
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    // WriteInnerRecords writes the inner records alone; the bytes put before and after them let
    // StreamReader take the file as a stream of one piece.
    std::fputc(4, out);
    WriteInnerRecords(ctx, 1.0, out, 2, -1);
    std::fputc(0, out);
    std::fputc(0, out);
    // Closing flushes the records to disk before the file is read back.
    std::fclose(out);
    ctx.store = nullptr;
    const Stream s = StreamReader(ReadBytes(path)).Read();
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.pieces.size(), 1u);
    const StreamPiece& p = s.pieces[0];
    // The stored count and the records read must both be 2; a contour counted but not written
    // would make them differ.
    EXPECT_EQ(p.elementCount, 2);
    ASSERT_EQ(p.elements.size(), 2u);
    EXPECT_EQ(p.elements[0].type, 74);
    EXPECT_EQ(p.elements[0].code, 3);  // the drill kind in the last digit, as the design keeps it
    EXPECT_EQ(p.elements[0].points.size(), 4u);
    // The full circle becomes a record with a diameter, 2 for the radius of 1, while the square
    // above keeps its corner points.
    EXPECT_EQ(p.elements[1].type, 1);
    EXPECT_FLOAT_EQ(p.elements[1].diameter, 2);
}

}  // namespace
