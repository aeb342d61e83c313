/*
 * Cuts notches into a 40 by 20 piece outline as extra contour points, runs the three outline
 * passes, and checks that the cuts come out as recognition items while the outline returns to its
 * plain shape. A table with known answers covers single notches and shapes that must stay. Seeded
 * random outlines carry up to seven cuts on each of two edges. The remaining tests cover a pointed
 * corner, a nearly full item table and the switches that leave the outline alone. The tests write
 * into the same context, store and outline, so a loop has to clear the items and rebuild the
 * points before each run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "import/tests/RecognitionTesting.h"

namespace {

class OutlineNotches : public importtest::PieceTest {
protected:
    // The passes run one after the other on the same outline, so each works on the points the
    // earlier ones left behind.
    void RunOutlinePasses()
    {
        OutlineSlitNotches(ctx, *outline, R);
        OutlineBoxAndUNotches(ctx, *outline, R);
        OutlineVAndSlitNotches(ctx, *outline, R);
    }
};

// The 40 by 20 piece with its notches cut into the lower edge (the piece lies above it).
TEST_F(OutlineNotches, ExcursionsBecomeNotchesAndTheOutlineKeepsItsCleanShape)
{
    struct Case {
        const char* name;
        std::vector<P> points;
        std::vector<int> kinds;
        // (x1, y1) is the middle of the mouth and (x2, y2) the deepest point. A slit with flanks
        // at 10 and 10.02 therefore starts at 10.01. The size is the mouth width, and 0 for a
        // slit.
        double x1, y1, x2, y2, size;  // the notch
        // How many points go depends on the kind. A box or U loses its mouth points too (8 - 4 =
        // 4), a slit keeps one point at its root (7 - 2 = 5), and a V loses only its tip (7 - 1 =
        // 6).
        int pointsLeft;
        // A notch taken out gives back the full 40 * 20 = 800. One that stays keeps its cut: the
        // flat V takes 1 * 0.2 / 2 = 0.1 and the deep box 1 * 4 = 4.
        double area;  // of the outline left
    };
    // The chord from (10, 2) to (11, 2) is the diameter, so the arc reaches 0.5 beyond the flanks
    // and the notch is 2.5 deep.
    const double half = 0.5;  // a half circle of radius 0.5 bulging into the piece
    const std::vector<Case> cases = {
        {"a slit out of a corner",
         {{0, 0, 0}, {1, 1, 0}, {0, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}},
         {ItemSlitNotch},
         0,
         0,
         1,
         1,
         0,
         4,
         800},
        {"a slit in an edge",
         {{0, 0, 0}, {10, 0, 0}, {10, 1, 0}, {10, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}},
         {ItemSlitNotch},
         10,
         0,
         10,
         1,
         0,
         5,
         800},
        {"a slit whose flanks nearly meet",
         {{0, 0, 0}, {10, 0, 0}, {10, 2, 0}, {10.02, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}},
         {ItemSlitNotch},
         10.01,
         0,
         10,
         2,
         0,
         5,
         800},
        {"a box notch",
         {{0, 0, 0}, {10, 0, 0}, {10, 2, 0}, {11, 2, 0}, {11, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}},
         {ItemBoxNotch},
         10.5,
         0,
         10.5,
         2,
         1,
         4,
         800},
        {"a U notch with a curved bottom",
         {{0, 0, 0}, {10, 0, 0}, {10, 2, half}, {11, 2, 0}, {11, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}},
         {ItemUNotch},
         10.5,
         0,
         10.5,
         2.5,
         1,
         4,
         800},
        {"a U notch with a bottom of two segments",
         {{0, 0, 0},
          {10, 0, 0},
          {10, 2, 0},
          {10.5, 2.5, 0},
          {11, 2, 0},
          {11, 0, 0},
          {40, 0, 0},
          {40, 20, 0},
          {0, 20, 0}},
         {ItemUNotch},
         10.5,
         0,
         10.5,
         2.5,
         1,
         4,
         800},
        {"a V notch",
         {{0, 0, 0}, {10, 0, 0}, {10.5, 1.5, 0}, {11, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}},
         {ItemVNotch},
         10.5,
         0,
         10.5,
         1.5,
         1,
         6,
         800},
        {"a V wider than the largest notch angle stays",
         {{0, 0, 0}, {10, 0, 0}, {10.5, 0.2, 0}, {11, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}},
         {},
         0,
         0,
         0,
         0,
         0,
         7,
         800 - 0.1},
        {"a box deeper than R stays",
         {{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {11, 4, 0}, {11, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}},
         {},
         0,
         0,
         0,
         0,
         0,
         8,
         796},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteRecognitionItems(ctx);
        ctx.featureCount = 0;
        // An unrelated item already in the table has to survive the passes as item 0, which puts
        // the notch at index 1.
        Line(30, 10, 35, 10);
        outline->points.clear();
        for (const P& p : c.points)
            outline->points.push_back({p.x, p.y, p.radius, 0, 0});
        // The count is held apart from the vector and must be set by hand; the checks below make
        // sure the passes keep the two equal.
        outline->pointCount = static_cast<int>(c.points.size());
        outline->UpdateExtents(ctx);
        RunOutlinePasses();
        ExpectCountsConsistent(1, 1);
        std::vector<int> kinds = {ItemLine};
        kinds.insert(kinds.end(), c.kinds.begin(), c.kinds.end());
        // This stops the test on a mismatch, because Item(1) below is only there when the notch
        // was found.
        ASSERT_EQ(Kinds(), kinds);
        EXPECT_EQ(outline->pointCount, c.pointsLeft);
        EXPECT_EQ(static_cast<int>(outline->points.size()), outline->pointCount);
        EXPECT_NEAR(outline->area, c.area, ctx.tolerance);
        // The stored area and a freshly computed one are both compared, so a pass that drops
        // points without refreshing the stored value fails here.
        EXPECT_NEAR(std::fabs(outline->Area(ctx)), c.area, ctx.tolerance);
        // The extents follow the points.
        EXPECT_DOUBLE_EQ(outline->MinX(), 0);
        EXPECT_DOUBLE_EQ(outline->MaxX(), 40);
        // Shapes that stay add no item, so there is no notch to read.
        if (c.kinds.empty())
            continue;
        const RecognitionItem& n = Item(1);
        EXPECT_EQ(n.onOutline, 1);
        EXPECT_EQ(n.layer, outline->layer);
        importtest::ExpectPoint(n.x1, n.y1, c.x1, c.y1);
        importtest::ExpectPoint(n.x2, n.y2, c.x2, c.y2);
        EXPECT_NEAR(n.size, c.size, 1e-9);
    }
}

// Random notches of every kind cut into two edges of the 40 by 20 piece: each is found once
// with its own kind and place, and the outline left has the clean piece's area.
TEST_F(OutlineNotches, RandomNotchesAllComeOutAndLeaveTheCleanShape)
{
    enum Cut { NoCut, Slit, Box, U, V };
    // The seed fixes the whole outline, and the trace prints it, so a failing shape can be built
    // again.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // At the limits a V 1.5 wide and 0.5 deep opens about 113 degrees, still narrower than the
        // V of about 136 degrees that stays in the table test. A U adds half its width to the
        // depth, so its bottom lies at most 3.25 in.
        std::uniform_real_distribution<double> width(0.6, 1.5), depth(0.5, 2.5);
        std::vector<ImportContourPoint> pts;
        std::vector<importtest::Notch> expected;
        // Counts the mouth points that stay on the outline: one for a slit, two for a V, none for
        // a box or U.
        int extraPoints = 0;
        // Turns a distance s along an edge and a depth n into piece coordinates. On the upper
        // edge, s = 2 and n = 1 give (40 - 2, 20 - 1) = (38, 19), which is inside the piece.
        auto at = [&](double ox, double oy, double dx, double dy, double s, double n) {
            // n along the inward normal (-dy, dx) of the edge.
            return std::pair<double, double>{ox + s * dx - n * dy, oy + s * dy + n * dx};
        };
        auto push = [&](std::pair<double, double> p) { pts.push_back({p.first, p.second, 0, 0, 0}); };
        // The lower edge runs from (0, 0) to the right, the upper from (40, 20) to the left.
        const double edges[2][4] = {{0, 0, 1, 0}, {40, 20, -1, 0}};
        const double corners[2][2] = {{40, 0}, {0, 20}};
        for (int e = 0; e < 2; ++e) {
            const double ox = edges[e][0], oy = edges[e][1], dx = edges[e][2], dy = edges[e][3];
            push({ox, oy});
            for (int slot = 0; slot < 7; ++slot) {
                // Slots start 5 apart and a notch is at most 1.5 wide, so neighbours keep at least
                // 3.5 between them. The last one ends by 33.5, well before the corner at 40.
                const double s = 2 + 5 * slot, w = width(random), h = depth(random);
                const int cut = static_cast<int>(random() % 5);
                const auto mouth = at(ox, oy, dx, dy, s + w / 2, 0);
                switch (cut) {
                // The root is pushed before and after the tip, so the contour runs in and back
                // along the same line.
                case Slit: {
                    const auto tip = at(ox, oy, dx, dy, s, h);
                    push(at(ox, oy, dx, dy, s, 0));
                    push(tip);
                    push(at(ox, oy, dx, dy, s, 0));
                    const auto root = at(ox, oy, dx, dy, s, 0);
                    expected.emplace_back(ItemSlitNotch, root.first, root.second, tip.first, tip.second, 0);
                    ++extraPoints;
                    break;
                }
                case Box: {
                    push(at(ox, oy, dx, dy, s, 0));
                    push(at(ox, oy, dx, dy, s, h));
                    push(at(ox, oy, dx, dy, s + w, h));
                    push(at(ox, oy, dx, dy, s + w, 0));
                    const auto bottom = at(ox, oy, dx, dy, s + w / 2, h);
                    expected.emplace_back(ItemBoxNotch, mouth.first, mouth.second, bottom.first,
                                          bottom.second, w);
                    break;
                }
                // The bottom is two straight segments meeting w / 2 below the flanks, the same
                // form as the two-segment U of the table test.
                case U: {
                    push(at(ox, oy, dx, dy, s, 0));
                    push(at(ox, oy, dx, dy, s, h));
                    push(at(ox, oy, dx, dy, s + w / 2, h + w / 2));
                    push(at(ox, oy, dx, dy, s + w, h));
                    push(at(ox, oy, dx, dy, s + w, 0));
                    const auto bottom = at(ox, oy, dx, dy, s + w / 2, h + w / 2);
                    expected.emplace_back(ItemUNotch, mouth.first, mouth.second, bottom.first, bottom.second,
                                          w);
                    break;
                }
                case V: {
                    push(at(ox, oy, dx, dy, s, 0));
                    const auto tip = at(ox, oy, dx, dy, s + w / 2, h);
                    push(tip);
                    push(at(ox, oy, dx, dy, s + w, 0));
                    expected.emplace_back(ItemVNotch, mouth.first, mouth.second, tip.first, tip.second, w);
                    extraPoints += 2;
                    break;
                }
                default: break;
                }
            }
            push({corners[e][0], corners[e][1]});
        }
        DeleteRecognitionItems(ctx);
        ctx.featureCount = 0;
        outline->points = pts;
        outline->pointCount = static_cast<int>(pts.size());
        outline->UpdateExtents(ctx);
        RunOutlinePasses();
        ExpectCountsConsistent(0, 0);
        for (const RecognitionItem& n : store.items)
            EXPECT_EQ(n.onOutline, 1);
        ExpectNotches(expected);
        // The four corners always stay. One slit and one V, for example, would leave 4 + 1 + 2 = 7
        // points.
        EXPECT_EQ(outline->pointCount, 4 + extraPoints);
        EXPECT_NEAR(outline->area, 800, ctx.tolerance);
    }
}

// Both tips are 2 wide and 1 deep, so the shape alone cannot decide. The first sticks out of the
// piece and the second cuts into it, and only the second may be taken.
TEST_F(OutlineNotches, APointedCornerIsNoNotch)
{
    // A narrow piece whose top comes to a point: the points before and after the tip lie
    // inside the tip's wedge.
    Outline({{-0.5, -20, 0}, {0.5, -20, 0}, {0.5, -3, 0}, {1, -1, 0}, {0, 0, 0}, {-1, -1, 0}, {-0.5, -3, 0}});
    const double area = outline->area;
    RunOutlinePasses();
    EXPECT_EQ(store.itemCount, 0);
    EXPECT_EQ(outline->pointCount, 7);
    EXPECT_DOUBLE_EQ(outline->area, area);
    // The same tip cut into the piece from its top edge is a notch.
    Outline({{-5, -20, 0}, {5, -20, 0}, {5, 0, 0}, {1, 0, 0}, {0, -1, 0}, {-1, 0, 0}, {-5, 0, 0}});
    RunOutlinePasses();
    ASSERT_EQ(Kinds(), std::vector<int>({ItemVNotch}));
    EXPECT_EQ(outline->pointCount, 6);
    // The 10 by 20 piece lost 2 * 1 / 2 = 1 to the cut and has it back once the tip is gone.
    EXPECT_NEAR(outline->area, 200, ctx.tolerance);
}

TEST_F(OutlineNotches, AFullTableTakesNoMoreNotches)
{
    const std::vector<ImportContourPoint> boxed = {{0, 0, 0, 0, 0},   {10, 0, 0, 0, 0}, {10, 2, 0, 0, 0},
                                                   {11, 2, 0, 0, 0},  {11, 0, 0, 0, 0}, {40, 0, 0, 0, 0},
                                                   {40, 20, 0, 0, 0}, {0, 20, 0, 0, 0}};
    // With two places free the box is taken and fills the table to one below the maximum. With one
    // place free it is refused, so the passes leave the last place empty.
    for (int filled : {MaxRecognitionItems - 2, MaxRecognitionItems - 1}) {
        SCOPED_TRACE(filled);
        DeleteRecognitionItems(ctx);
        while (store.itemCount < filled)
            Point(5, 5, 0.5);
        outline->points = boxed;
        outline->pointCount = static_cast<int>(boxed.size());
        outline->UpdateExtents(ctx);
        RunOutlinePasses();
        EXPECT_LT(store.itemCount, MaxRecognitionItems);
        EXPECT_EQ(store.itemCount, MaxRecognitionItems - 1);
        // A refused notch must keep its points: dropping them without an item would lose the cut
        // altogether.
        EXPECT_EQ(outline->pointCount, filled == MaxRecognitionItems - 2 ? 4 : 8);
    }
}

TEST_F(OutlineNotches, CallerSwitchesAndAamaInputLeaveTheOutline)
{
    struct Case {
        const char* name;
        unsigned callerFlags;
        int aama, recognizeAama;
        int pointsLeft;
    };
    // The V stays when 7 points are left and was taken when 6 are. AAMA input keeps its notches
    // unless the store asks for them.
    const Case cases[] = {
        {"no notch marks asked", 1, 0, 0, 7},
        {"AAMA input", 0, 1, 0, 7},
        {"AAMA input with its notches asked for", 0, 1, 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteRecognitionItems(ctx);
        ctx.callerFlags = c.callerFlags;
        ctx.isAama = c.aama;
        store.recognizeNotchesAama = c.recognizeAama;
        Outline({{0, 0, 0}, {10, 0, 0}, {10.5, 1.5, 0}, {11, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}});
        RunOutlinePasses();
        EXPECT_EQ(outline->pointCount, c.pointsLeft);
    }
}

}  // namespace
