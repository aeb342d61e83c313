// A plain DXF keeps every size on one layer, outline and internal elements alike. Our own
// export marks each element's kind in its colour and the import brings it back as that
// kind; an unmarked drawing gives an open line on the outline's layer as a line (a cutter
// would otherwise cut it), and a cut layer's line as a cut-out still.
#include <cstdlib>
#include <fstream>
#include <tuple>

#include "plotter/exchange/KindMarks.h"
#include "import/tests/ReaderTesting.h"
#include "platform/testing/Oracle.h"

namespace {

using namespace importtest;

// With `ours` the drawing opens with the comment our export writes when it marks kinds.
bool Import(platform::testing::TestEnv& env, const std::string& body, bool ours, Stream* out)
{
    const std::string outline =
        "msp.add_polyline2d([(0, 0), (50, 0), (100, 0), (100, 40), (100, 80), (50, 90), (0, 80), (0, 40)], "
        "close=True, dxfattribs={'layer': '0'})\n";
    return ImportEzdxfDrawing(env, outline + body, out, ours ? KindMarksDxfComment : "");
}

bool Near(double x, double y, double px, double py)
{
    return std::abs(x - px) < 1e-6 && std::abs(y - py) < 1e-6;
}

// The element through (x, y): at its first point, at one of its points, or a circle's centre.
const StreamPiece::Element* At(const StreamPiece& p, double x, double y)
{
    for (const StreamPiece::Element& e : p.elements) {
        if (Near(e.first[0], e.first[1], x, y))
            return &e;
        for (const auto& [px, py] : e.points)
            if (Near(px, py, x, y))
                return &e;
    }
    return nullptr;
}

struct Row {
    const char* what;
    const char* body;  // one element, its first point at (10, 10)
    int type, code;    // as the design stream gets them: the kind in the last digit
    bool ours = true;  // the drawing says it carries kind marks
};

TEST(PlainDxfKinds, EachElementComesBackAsItsKind)
{
    const Row rows[] = {
        {"an unmarked open line on the outline's layer is a line",
         "msp.add_line((10, 10), (40, 10), dxfattribs={'layer': '0'})\n", 2, 1},
        {"an unmarked open polyline on the outline's layer is a line",
         "msp.add_polyline2d([(10, 10), (20, 20), (30, 10)], dxfattribs={'layer': '0'})\n", 9, 1},
        {"a line on a cut layer is a cut-out",
         "msp.add_line((10, 10), (40, 10), dxfattribs={'layer': 'INNER CUT'})\n", 2, 0},
        {"a sew line marked by our export",
         "msp.add_polyline2d([(10, 10), (20, 20), (30, 10)], dxfattribs={'layer': '0', 'color': 246})\n", 9,
         6},
        {"a quality line marked by our export",
         "msp.add_line((10, 10), (40, 10), dxfattribs={'layer': '0', 'color': 248})\n", 2, 8},
        {"a closed contour marked as a drawn line",
         "msp.add_polyline2d([(10, 10), (20, 10), (20, 20), (10, 20)], close=True, "
         "dxfattribs={'layer': '0', 'color': 247})\n",
         9, 7},
        {"a circle marked as a drill",
         "msp.add_circle((10, 10), 2, dxfattribs={'layer': '0', 'color': 243})\n", 4, 3},
        {"the grain line marked by our export",
         "msp.add_line((10, 10), (40, 10), dxfattribs={'layer': '0', 'color': 250})\n", 6, 0},
        {"a colour that is no mark",
         "msp.add_line((10, 10), (40, 10), dxfattribs={'layer': '0', 'color': 3})\n", 2, 1},
        {"a mark's colour in a drawing that does not say it carries marks",
         "msp.add_line((10, 10), (40, 10), dxfattribs={'layer': '0', 'color': 246})\n", 2, 1, false},
        {"the grain line's colour in such a drawing",
         "msp.add_line((10, 10), (40, 10), dxfattribs={'layer': '0', 'color': 250})\n", 2, 1, false},
    };
    for (const Row& row : rows) {
        platform::testing::TestEnv env{"import-plain-kinds"};
        Stream s;
        if (!Import(env, row.body, row.ours, &s))
            ORACLE_MISSING("ezdxf is not available");
        if (!s.ok || s.pieces.size() != 1) {
            ADD_FAILURE() << row.what << ": " << s.pieces.size() << " pieces";
            continue;
        }
        const StreamPiece::Element* e = At(s.pieces[0], 10, 10);
        std::string seen;
        for (const StreamPiece::Element& c : s.pieces[0].elements)
            seen += " type " + std::to_string(c.type) + " at " + std::to_string(c.first[0]) + "," +
                    std::to_string(c.first[1]) + " with " + std::to_string(c.points.size()) + " points;";
        if (!e) {
            ADD_FAILURE() << row.what << ": not found among" << seen;
            continue;
        }
        EXPECT_EQ(e->type, row.type) << row.what;
        if (row.type != 6) {
            EXPECT_EQ(e->code % 10, row.code) << row.what << " (code " << e->code << ")";
        }
    }
}

// Our own drawing holds a point in line with its neighbours only where the design has one (the
// middle of a dart's mouth on a straight hem): it comes back as a grade point, which the
// program's smoothing keeps. Another writer's drawing keeps such a point as a plain one.
TEST(PlainDxfKinds, APointInLineWithItsNeighboursIsAGradePointOnlyInOurOwnDrawing)
{
    for (const bool ours : {true, false}) {
        platform::testing::TestEnv env{"import-plain-in-line"};
        Stream s;
        if (!Import(env, "", ours, &s))
            ORACLE_MISSING("ezdxf is not available");
        ASSERT_TRUE(s.ok);
        ASSERT_EQ(s.pieces.size(), 1u);
        const StreamPiece& p = s.pieces[0];
        ASSERT_EQ(p.points.size(), 8u) << (ours ? "ours" : "another writer's") << ": every point written";
        // The corners are grade points either way; (50, 90) turns too little to be one.
        for (const auto& [x, y, inLine] :
             {std::tuple{50.0, 0.0, true}, std::tuple{100.0, 40.0, true}, std::tuple{0.0, 40.0, true},
              std::tuple{100.0, 0.0, false}, std::tuple{50.0, 90.0, false}}) {
            size_t i = 0;
            while (i < p.points.size() && !Near(p.points[i].first, p.points[i].second, x, y))
                ++i;
            ASSERT_LT(i, p.points.size()) << x << "," << y;
            const bool first = i == 0;  // the first point is always one
            const bool corner = x == 100.0 && y == 0.0;
            EXPECT_EQ(p.gradePoint[i] != 0, first || corner || (ours && inLine))
                << (ours ? "ours" : "another writer's") << ": " << x << "," << y;
            EXPECT_EQ(p.curvePoint[i], 0) << x << "," << y;
        }
    }
}

// Our own drawing samples the design's curves into the outline's vertices and marks the
// vertices at the design's points with their kind (colour): those come back as grade points
// (kept by the program's smoothing) of their kind, the samples as plain curve points. In
// another writer's drawing the colours say nothing.
TEST(PlainDxfKinds, OurVerticesAtTheDesignsPointsComeBackAsThem)
{
    const char* body = R"(pl = msp.add_polyline2d([], close=True, dxfattribs={'layer': '0'})
top = [(x, 80 + 15 * (1 - ((x - 50) / 50.0) ** 2)) for x in range(5, 100, 5)]
points = [(0, 0, 253, 0), (0, 80, 253, 0)] + [(x, y, 254 if x == 50 else 0, 8) for x, y in top] + [
    (100, 80, 253, 0), (100, 0, 253, 0)]
for x, y, mark, flags in points:
    attribs = {'layer': '0', 'flags': flags}
    if mark: attribs['color'] = mark
    pl.append_vertex((x, y), dxfattribs=attribs)
)";
    for (const bool ours : {true, false}) {
        SCOPED_TRACE(ours ? "ours" : "another writer's");
        platform::testing::TestEnv env{"import-plain-design-points"};
        Stream s;
        if (!ImportEzdxfDrawing(env, body, &s, ours ? KindMarksDxfComment : ""))
            ORACLE_MISSING("ezdxf is not available");
        ASSERT_TRUE(s.ok);
        ASSERT_EQ(s.pieces.size(), 1u);
        const StreamPiece& p = s.pieces[0];
        ASSERT_EQ(p.points.size(), 23u) << "every vertex written";
        for (size_t i = 0; i < p.points.size(); ++i) {
            const auto [x, y] = p.points[i];
            const bool corner = (x == 0 || x == 100) && (y == 0 || std::abs(y - 80) < 1e-6);
            const bool design = Near(x, y, 50, 95);
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            EXPECT_EQ(p.gradePoint[i] != 0, corner || (ours && design) || i == 0);
            if (ours && (corner || design)) {
                EXPECT_EQ(p.curvePoint[i], design ? 1 : 0);
            }
        }
    }
}

}  // namespace
