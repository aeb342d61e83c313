/*
 * Checks the steps that work on a drawing's lines in memory, before anything is written: merging
 * validation curves, joining boundaries, unfolding mirrors and grading a copy. Small helpers build
 * the lines and rule tables by hand, so no drawing has to be parsed. The preparing steps change
 * the reader state in place and the tests look at the same pieces afterwards, while grading reads
 * a sample piece and moves the points of a separate copy.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "import/formats/AstmReader.h"

namespace {

// The layer goes on the line and on its vertices as well, since vertices carry a layer of their
// own that the merge test checks.
AstmLine MakeLine(const std::vector<std::pair<double, double>>& pts, int layer, bool closed)
{
    AstmLine l;
    l.layer = layer;
    l.closed = closed;
    for (auto [x, y] : pts) {
        AstmVertex v;
        v.x = x;
        v.y = y;
        v.layer = layer;
        l.vertices.push_back(v);
    }
    return l;
}

// Keeps positions only, so two point lists can be compared exactly with ==; flags such as curve
// and bulge have to be checked apart.
std::vector<std::pair<double, double>> Points(const AstmLine& l)
{
    std::vector<std::pair<double, double>> out;
    for (const AstmVertex& v : l.vertices)
        out.emplace_back(v.x, v.y);
    return out;
}

using Pts = std::vector<std::pair<double, double>>;

// The returned reference points into the heap object the unique_ptr owns, so it outlives a
// regrowth of st.pieces but not st itself.
AstmPiece& AddPiece(AstmReaderState& st)
{
    st.pieces.push_back(std::make_unique<AstmPiece>());
    return *st.pieces.back();
}

TEST(AstmPrepare, ValidationCurvesAddTheirExtraPointsToEveryLineTheyRefine)
{
    const Pts square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    AstmReaderState st;
    AstmPiece& p = AddPiece(st);
    p.lines.push_back(MakeLine(square, 1, true));
    p.lines.push_back(MakeLine(square, 14, true));
    p.lines.push_back(MakeLine({{0, 0}, {4, 1}, {10, 0}, {10, 10}, {0, 10}, {-1, 5}}, 20, true));
    // Vertex 0 stands just before (4, 1), the first point to be put in, so its arc would no longer
    // end where it was drawn to end.
    p.lines[0].vertices[0].bulge = 0.5;
    astm_merge_validation_curves(st);
    for (int i : {0, 1}) {
        EXPECT_EQ(Points(p.lines[i]), (Pts{{0, 0}, {4, 1}, {10, 0}, {10, 10}, {0, 10}, {-1, 5}})) << i;
        EXPECT_EQ(p.lines[i].vertices[1].curve, 1);
        // An inserted point takes the layer of the line that receives it, 1 or 14 here, and not
        // the validation curve's 20.
        EXPECT_EQ(p.lines[i].vertices[1].layer, p.lines[i].layer);
        EXPECT_EQ(p.lines[i].vertices[5].curve, 1);
        EXPECT_EQ(p.lines[i].vertices[2].curve, 0);
    }
    EXPECT_EQ(p.lines[0].vertices[0].bulge, 0) << "the vertex before a copy loses its bulge";

    AstmReaderState same;
    AstmPiece& q = AddPiece(same);
    q.lines.push_back(MakeLine({{0, 0}, {5, 0}, {10, 0}}, 1, false));
    q.lines.push_back(MakeLine({{0, 0}, {5, 0}, {10, 0}}, 20, false));
    q.lines.push_back(MakeLine({{0, 0}, {5, 1}, {8, 1}}, 20, false));  // another end
    // The first curve has no point the line lacks. The second has (5, 1) but ends at (8, 1)
    // instead of (10, 0), so it does not refine this line.
    astm_merge_validation_curves(same);
    EXPECT_EQ(Points(q.lines[0]), (Pts{{0, 0}, {5, 0}, {10, 0}})) << "no extra point, nothing changes";
}

// A line whose own vertices carry the curve points already draws its curves through them;
// the validation curve's dense points there add nothing. Between two corners they are
// the only sign of a curve and still come in.
TEST(AstmPrepare, ValidationPointsOnlyGoBetweenCornersOfALine)
{
    AstmReaderState st;
    AstmPiece& p = AddPiece(st);
    p.lines.push_back(MakeLine({{0, 0}, {0, 10}, {5, 12}, {10, 10}, {10, 0}}, 1, true));
    // Marking (5, 12) as a curve point makes the stretch from (0, 10) to (10, 10) one that already
    // has its curve.
    p.lines[0].vertices[2].curve = 1;
    p.lines.push_back(
        MakeLine({{0, 0}, {0, 10}, {2, 11.5}, {5, 12}, {8, 11.5}, {10, 10}, {10, 0}, {5, -1}}, 20, true));
    astm_merge_validation_curves(st);
    // (2, 11.5) and (8, 11.5) fall beside the curve point and are left out. (5, -1) lies between
    // the corners (10, 0) and (0, 0), across the closing segment, and so goes in at the end as
    // index 5.
    EXPECT_EQ(Points(p.lines[0]), (Pts{{0, 0}, {0, 10}, {5, 12}, {10, 10}, {10, 0}, {5, -1}}));
    EXPECT_EQ(p.lines[0].vertices[5].curve, 1);
    EXPECT_EQ(p.lines[0].vertices[2].curve, 1);
}

TEST(AstmPrepare, ABoundaryOfThreeOpenLinesJoinsIntoOneClosedLine)
{
    AstmReaderState st;
    AstmPiece& p = AddPiece(st);
    p.lines.push_back(MakeLine({{0, 0}, {10, 0}}, 1, false));
    p.lines.push_back(MakeLine({{10, 0}, {10, 10}}, 1, false));
    p.lines.push_back(MakeLine({{10, 10}, {0, 10}, {0, 0}}, 1, false));
    p.lines.push_back(MakeLine({{2, 2}, {3, 3}}, 8, false));
    astm_join_boundaries(st);
    // Seven drawn points become four, because both shared corners and the return to (0, 0) are
    // kept once. The layer 8 line takes no part and is the second line left.
    ASSERT_EQ(p.lines.size(), 2u);
    EXPECT_EQ(p.lines[0].closed, 1);
    EXPECT_EQ(Points(p.lines[0]), (Pts{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}

TEST(AstmPrepare, AMirrorLineAwayFromTheBoundaryLeavesAHalfPiece)
{
    AstmReaderState st;
    AstmPiece& p = AddPiece(st);
    p.lines.push_back(MakeLine({{0, 0}, {5, 0}, {5, 10}, {0, 10}}, 1, true));
    p.hasMirror = 1;
    const double mirror[] = {-3, 0, -3, 10};
    std::copy(mirror, mirror + 4, p.mirror);
    astm_unfold_mirrors(st);
    EXPECT_EQ(p.lines[0].vertices.size(), 4u);
}

// A table of three sizes S, M, L with the sample M.
AstmRuleTable Table(std::vector<std::pair<int, std::pair<double, double>>> rules)
{
    // Each pair is the step for L; S gets its negative and the sample M gets zero. {1, {1, 2}}
    // gives (-1, -2), (0, 0) and (1, 2).
    AstmRuleTable t;
    t.sizeCount = 3;
    t.sampleIndex = 1;
    t.sizeNames = {"S", "M", "L"};
    for (auto [n, d] : rules) {
        AstmRule r;
        r.number = n;
        r.dx = {-d.first, 0, d.first};
        r.dy = {-d.second, 0, d.second};
        t.rules.push_back(r);
        ++t.ruleCount;
    }
    return t;
}

TEST(AstmGrading, UnruledPointsFollowTheirRuledNeighbours)
{
    const AstmRuleTable t = Table({{1, {1, 2}}, {2, {0, 1}}});
    struct Case {
        const char* what;
        std::vector<int> rules;  // per vertex of the square, 0 none
        bool closed;
        Pts large;
    } cases[] = {
        {"one ruled vertex moves them all", {1, 0, 0, 0}, true, {{1, 2}, {11, 2}, {11, 12}, {1, 12}}},
        {"no rule at all", {0, 0, 0, 0}, true, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"an open line's ends stay unless ruled",
         {0, 2, 0, 0},
         false,
         {{0, 0}, {10, 1}, {9.5, 10.5}, {0, 10}}},
    };
    // In the last case the ruled corner goes to (10, 1) while the open end (0, 10) stays. Turning
    // and scaling the chord between them carries the unruled (10, 10) to (9.5, 10.5).
    for (const Case& c : cases) {
        AstmPiece sample;
        sample.lines.push_back(MakeLine({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 8, c.closed));
        for (size_t i = 0; i < c.rules.size(); ++i) {
            sample.lines[0].vertices[i].hasRule = c.rules[i] != 0;
            sample.lines[0].vertices[i].rule = c.rules[i];
        }
        auto copy = sample.Copy();
        // Size index 2 is L, one step past the sample at index 1, so the rules apply with the
        // signs given to Table.
        astm_grade_copy(*copy, sample, 2, t);
        const Pts got = Points(copy->lines[0]);
        ASSERT_EQ(got.size(), c.large.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, c.large[i].first, 1e-9) << c.what << " " << i;
            EXPECT_NEAR(got[i].second, c.large[i].second, 1e-9) << c.what << " " << i;
        }
    }
}

TEST(AstmGrading, NotchesMoveByTheirOwnRulesAndReferenceLinesTurnTheDelta)
{
    const AstmRuleTable t = Table({{1, {1, 0}}, {2, {0, 3}}});
    AstmPiece sample;
    // The vertex below asks for "up" in lower case, so the match with this line's name must ignore
    // case.
    sample.gradeLines.push_back({"UP", 3.14159265358979 / 2, 0, 0, 0, 1});
    sample.lines.push_back(MakeLine({{0, 0}, {10, 0}, {10, 10}}, 1, true));
    AstmVertex& v = sample.lines[0].vertices[1];
    v.hasRule = 1;
    v.rule = 1;
    v.referenceName = "up";
    AstmNotch own, none;
    own.hasRule = 1;
    own.rule = 2;
    own.x = own.endX = 10;
    none.x = none.endX = 10;
    v.notches = {own, none};
    auto copy = sample.Copy();
    astm_grade_copy(*copy, sample, 2, t);
    const AstmVertex& w = copy->lines[0].vertices[1];
    EXPECT_NEAR(w.x, 10, 1e-9);
    EXPECT_NEAR(w.y, -1, 1e-9) << "(1, 0) along a line at 90 degrees moves by (0, -1)";
    EXPECT_EQ(w.hasGradeDirection, 1);
    // Rule 2 moves this notch by (0, 3) as it stands: the reference line turns the vertex's step
    // but not the notch's.
    EXPECT_NEAR(w.notches[0].y, 3, 1e-9);
    EXPECT_NEAR(w.notches[1].x, 10, 1e-9) << "a notch without a rule of its own stays";
    EXPECT_NEAR(w.notches[1].y, 0, 1e-9);
}

}  // namespace
