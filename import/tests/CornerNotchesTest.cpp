// A plain drawing draws a notch as its strokes. On a straight edge the mouth lies on the
// outline; on a corner the mouth of a V or box leaves both edges, centred on the corner, and
// an L's mouth starts at it. Each comes back as the notch it was; short strokes near a
// corner that do not make such a shape stay lines.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "import/tests/ImportTesting.h"

namespace {

using namespace importtest;

struct P {
    double x, y;
};

// A notch drawn as the export draws one: mouth ends a and b across the direction into the
// piece, c and d the inner corners under b and a.
void Notch(Dxf& d, char kind, P base, double degrees, double width = 0.75, double depth = 0.6)
{
    const double ux = std::cos(degrees * M_PI / 180), uy = std::sin(degrees * M_PI / 180);
    const P a{base.x - uy * width / 2, base.y + ux * width / 2},
        b{base.x + uy * width / 2, base.y - ux * width / 2};
    const P c{b.x + ux * depth, b.y + uy * depth}, dd{a.x + ux * depth, a.y + uy * depth};
    const P m{(c.x + dd.x) / 2, (c.y + dd.y) / 2};
    auto line = [&](P p, P q) { d.Line(p.x, p.y, q.x, q.y); };
    if (kind == 'V') {
        line(a, m);
        line(m, b);
    } else if (kind == 'L') {
        // Beside its axis: the mouth from the base to one side.
        const P b2{2 * b.x - base.x, 2 * b.y - base.y}, c2{b2.x + ux * depth, b2.y + uy * depth};
        line(base, c2);
        line(c2, b2);
    } else if (kind == 'B') {
        line(a, dd);
        line(dd, c);
        line(c, b);
    }
}

struct Want {
    int type;       // as the design stream gets it
    double x, y;    // where the notch leaves the outline
    double ex, ey;  // its axis' inner end
    double width = 0.75;
};

struct Row {
    const char* what;
    std::function<void(Dxf&)> draw;
    std::vector<Want> want;  // the notches; nothing else is to come in with them
    int lines = 0;           // the strokes that are to stay lines
};

TEST(CornerNotches, EachComesBackAsTheNotchItWas)
{
    const double c = std::sqrt(0.18);  // a 0.6 deep notch at 45 degrees
    const Row rows[] = {
        {"a V on a corner",
         [](Dxf& d) {
             Notch(d, 'V', {0, 50}, -45);
         },
         {{11, 0, 50, c, 50 - c}}},
        {"a box on a corner",
         [](Dxf& d) {
             Notch(d, 'B', {30, 50}, -135);
         },
         {{16, 30, 50, 30 - c, 50 - c}}},
        {"an L on a straight edge",
         [](Dxf& d) {
             Notch(d, 'L', {15, 0}, 90);
         },
         {{13, 15, 0, 15, 0.6}}},
        {"an L on a corner",
         [](Dxf& d) {
             Notch(d, 'L', {0, 0}, 45, 0.3, 1.0);
         },
         {{13, 0, 0, std::sqrt(0.5), std::sqrt(0.5), 0.3}}},
        {"a V on a straight edge still",
         [](Dxf& d) {
             Notch(d, 'V', {30, 25}, 180);
         },
         {{11, 30, 25, 29.4, 25}}},
        {"a box on a straight edge still",
         [](Dxf& d) {
             Notch(d, 'B', {0, 25}, 0);
         },
         {{16, 0, 25, 0.6, 25}}},
        {"a V centred off the corner stays lines",
         [](Dxf& d) {
             Notch(d, 'V', {0.3, 50.3}, -45);
         },
         {},
         2},
        {"a lopsided V at a corner stays lines",
         [](Dxf& d) {
             d.Line(-0.265, 49.735, 0.6, 49.7);
             d.Line(0.6, 49.7, 0.265, 50.265);
         },
         {},
         2},
        {"a box at a corner with a slanting bottom stays lines",
         [](Dxf& d) {
             d.Line(29.735, 50.265, 29.3, 49.8);
             d.Line(29.3, 49.8, 29.9, 49.2);
             d.Line(29.9, 49.2, 30.265, 49.735);
         },
         {},
         3},
    };
    for (const Row& row : rows) {
        platform::testing::TestEnv env{"import-corner-notches"};
        Dxf d;
        d.LwRect(0, 0, 30, 50);
        row.draw(d);
        ImportContext ctx;
        ctx.callerKind = 3;
        env.Write("in.dxf", d.Str());
        ASSERT_EQ(
            switch_read(1.0, ImportFormatDxf, env.Path("in.dxf").c_str(), env.Path("out.dsn").c_str(), &ctx),
            1)
            << row.what << ": " << ctx.failure;
        const Stream s = StreamReader(ReadBytes(env.Path("out.dsn"))).Read();
        ASSERT_TRUE(s.ok && s.pieces.size() == 1) << row.what;
        std::vector<const StreamPiece::Element*> notches;
        int lines = 0;
        for (const StreamPiece::Element& e : s.pieces[0].elements)
            if (e.type >= 10 && e.type <= 16)
                notches.push_back(&e);
            else if (e.type == 2 || e.type == 9)
                lines += e.type == 2 ? 1 : static_cast<int>(e.points.size()) - 1;
        EXPECT_EQ(lines, row.lines) << row.what << ": strokes left as lines";
        if (notches.size() != row.want.size()) {
            ADD_FAILURE() << row.what << ": " << notches.size() << " notches";
            continue;
        }
        for (size_t i = 0; i < notches.size(); ++i) {
            const StreamPiece::Element& e = *notches[i];
            const Want& w = row.want[i];
            EXPECT_EQ(e.type, w.type) << row.what;
            EXPECT_NEAR(e.first[0], w.x, 0.001) << row.what;
            EXPECT_NEAR(e.first[1], w.y, 0.001) << row.what;
            EXPECT_NEAR(e.second[0], w.ex, 0.001) << row.what;
            EXPECT_NEAR(e.second[1], w.ey, 0.001) << row.what;
            EXPECT_NEAR(e.width, w.width, 0.001) << row.what;
        }
    }
}

}  // namespace
