/*
 * Draws small pieces as DXF text, runs each through the whole import and compares the design
 * stream that comes out with the expected notches. A Drawing collects entities through chained
 * calls and wraps them into a file when its text is asked for. The fixture writes that text to its
 * own folder, imports it and parses the result, so the checks see what reached the stream. One
 * test covers marks on the outline, notches cut into it and a cross inside the piece; the other
 * covers a stroke on an internal line.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "import/tests/ImportTesting.h"
#include "import/pipeline/Recognition.h"

namespace {

using namespace importtest;

// Drawings of one piece, entity by entity: lines and light-weight polylines (with bulges).
class Drawing {
public:
    Drawing& Line(double x1, double y1, double x2, double y2)
    {
        std::ostringstream e;
        e << "0\nLINE\n8\n0\n10\n" << x1 << "\n20\n" << y1 << "\n11\n" << x2 << "\n21\n" << y2 << "\n";
        m_e += e.str();
        return *this;
    }
    // The bulge belongs to the segment that starts at this vertex: the tangent of a quarter of the
    // arc's angle, positive for a counterclockwise arc, 0 for a straight segment.
    struct V {
        double x, y, bulge;
    };
    Drawing& Polyline(const std::vector<V>& v, bool closed)
    {
        std::ostringstream e;
        e << "0\nLWPOLYLINE\n8\n0\n90\n" << v.size() << "\n70\n" << (closed ? 1 : 0) << "\n";
        for (const V& p : v) {
            e << "10\n" << p.x << "\n20\n" << p.y << "\n";
            if (p.bulge != 0)
                e << "42\n" << p.bulge << "\n";
        }
        m_e += e.str();
        return *this;
    }
    // The 40 by 20 piece.
    Drawing& Piece() { return Polyline({{0, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}}, true); }
    std::string Str() const
    {
        return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + m_e +
               "0\nENDSEC\n0\nEOF\n";
    }

private:
    // Entity groups in call order, each ending in a newline so that the next group code starts on
    // its own line.
    std::string m_e;
};

class RecognitionImport : public ::testing::Test {
protected:
    platform::testing::TestEnv env{"import-recognition-test"};

    // Each call reuses the same two file names. A refused import records a failure here but still
    // returns a stream, so callers assert ok before they look at its pieces.
    Stream Import(const Drawing& d)
    {
        ImportContext ctx;
        ctx.callerKind = 3;
        env.Write("in.dxf", d.Str());
        EXPECT_EQ(
            switch_read(1.0, ImportFormatDxf, env.Path("in.dxf").c_str(), env.Path("out.dsn").c_str(), &ctx),
            1)
            << ctx.failure;
        return StreamReader(ReadBytes(env.Path("out.dsn"))).Read();
    }
};

TEST_F(RecognitionImport, NotchesDrawnAsShapesAndCutIntoTheOutlineReachTheStream)
{
    struct Case {
        const char* name;
        Drawing drawing;
        size_t points;           // of the written outline
        std::vector<int> types;  // of the piece's element records
        // For a notch, first is the middle of the mouth on the outline and second the inner end;
        // for the cross they are its centre and the 2 by 2 lengths of its strokes.
        double first[2], second[2];
    };
    const double h = 1;  // a bulge of 1 is a half circle
    std::vector<Case> cases;
    cases.push_back({"a V of two lines",
                     Drawing().Piece().Line(9.5, 0, 10, 1).Line(10.5, 0, 10, 1),
                     4,
                     {ItemVNotch},
                     {10, 0},
                     {10, 1}});
    // Drawn from the inside out: the point on the outline must still come first.
    cases.push_back({"a slit", Drawing().Piece().Line(10, 1, 10, 0), 4, {ItemSlitNotch}, {10, 0}, {10, 1}});
    cases.push_back({"a T of a stem and a crossbar",
                     Drawing().Piece().Line(10, 0, 10, 1).Line(9.5, 1, 10.5, 1),
                     4,
                     {ItemTNotch},
                     {10, 0},
                     {10, 1}});
    cases.push_back({"a box drawn as a polyline",
                     Drawing().Piece().Polyline({{10, 0, 0}, {10, 2, 0}, {11, 2, 0}, {11, 0, 0}}, false),
                     4,
                     {ItemBoxNotch},
                     {10.5, 0},
                     {10.5, 2}});
    // Bulge -1 from (10, 2) to (11, 2) runs clockwise, so the arc rises to y 2.5; the expected
    // inner point stays level with the arc's ends, at y 2.
    cases.push_back({"a U drawn as a polyline",
                     Drawing().Piece().Polyline({{10, 0, 0}, {10, 2, -h}, {11, 2, 0}, {11, 0, 0}}, false),
                     4,
                     {ItemUNotch},
                     {10.5, 0},
                     {10.5, 2}});
    cases.push_back({"a cross of two strokes",
                     Drawing().Piece().Line(9, 10, 11, 10).Line(10, 9, 10, 11),
                     4,
                     {1},
                     {10, 10},
                     {2, 2}});
    cases.push_back(
        {"a box cut into the outline",
         Drawing().Polyline(
             {{0, 0, 0}, {10, 0, 0}, {10, 2, 0}, {11, 2, 0}, {11, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}},
             true),
         4,
         {ItemBoxNotch},
         {10.5, 0},
         {10.5, 2}});
    // Of seven vertices six remain, while the box above loses all four of its own and the slit
    // below goes from seven to five.
    cases.push_back(
        {"a V cut into the outline",
         Drawing().Polyline(
             {{0, 0, 0}, {10, 0, 0}, {10.5, 1.5, 0}, {11, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}}, true),
         6,
         {ItemVNotch},
         {10.5, 0},
         {10.5, 1.5}});
    cases.push_back(
        {"a slit cut into the outline",
         Drawing().Polyline(
             {{0, 0, 0}, {10, 0, 0}, {10, 1, 0}, {10, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}}, true),
         5,
         {ItemSlitNotch},
         {10, 0},
         {10, 1}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Stream s = Import(c.drawing);
        ASSERT_TRUE(s.ok);
        ASSERT_EQ(s.pieces.size(), 1u);
        const StreamPiece& p = s.pieces[0];
        EXPECT_EQ(p.points.size(), c.points);
        std::vector<int> types;
        for (const StreamPiece::Element& e : p.elements)
            types.push_back(e.type);
        // Stops the test on a mismatch, since the next line needs a first element.
        ASSERT_EQ(types, c.types);
        const StreamPiece::Element& e = p.elements[0];
        EXPECT_NEAR(e.first[0], c.first[0], 1e-4);
        EXPECT_NEAR(e.first[1], c.first[1], 1e-4);
        EXPECT_NEAR(e.second[0], c.second[0], 1e-4);
        EXPECT_NEAR(e.second[1], c.second[1], 1e-4);
    }
}

TEST_F(RecognitionImport, AStrokeOnAnInternalLineIsWrittenAsTheLinesNotch)
{
    // The stroke starts at (12, 10) on the line and ends at (12, 11), far from the outline, so it
    // must become a feature of the line and not a second element of the piece.
    const Stream s = Import(Drawing().Piece().Line(5, 10, 20, 10).Line(12, 10, 12, 11));
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.pieces.size(), 1u);
    ASSERT_EQ(s.pieces[0].elements.size(), 1u);
    const StreamPiece::Element& line = s.pieces[0].elements[0];
    EXPECT_EQ(line.type, 9);
    ASSERT_EQ(line.features.size(), 1u);
    EXPECT_EQ(line.features[0].type, ItemSlitNotch);
    EXPECT_NEAR(line.features[0].first[0], 12, 1e-4);
    EXPECT_NEAR(line.features[0].first[1], 10, 1e-4);
    EXPECT_NEAR(line.features[0].second[1], 11, 1e-4);
}

}  // namespace
