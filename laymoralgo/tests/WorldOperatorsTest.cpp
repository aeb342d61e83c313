// Rectangle records and lists made into placed instances.

#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/tests/GeosOracle.h"

#include "EngineTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace laymortest;

namespace {

NRectangle Block(int id, int kind, double nx, double ny, double x0, double y0, double w, double h)
{
    // Fields not set here, such as skip, keep the record's defaults. The counts are doubles, as in
    // the record, which lets a later test pass NaN and infinity.
    NRectangle r;
    r.compId = id;
    r.kind = kind;
    r.nx = nx;
    r.ny = ny;
    r.x0 = x0;
    r.y0 = y0;
    r.w = w;
    r.h = h;
    return r;
}

// A component whose outer ring has n points (n - 4 extra points on its top edge); with
// no copies to place it stands for a separator (6 points) or slot (5 points) mark.
NComp* PointsComp(TestWorld& t, int n, int id, int quantity = 0)
{
    // The extra points lie on the straight top edge, so the area is 8 x 4 = 32 for any n used here
    // and only the point count tells the outlines apart. n must be at least 4, and below 12 so
    // that the extra points stay left of the corner at x = 8.
    std::vector<NPos> pts = {{0, 0}, {0, 4}};
    for (int k = 0; k < n - 4; ++k)
        pts.emplace_back(1 + k, 4);
    pts.emplace_back(8, 4);
    pts.emplace_back(8, 0);
    NShape s(NPolygon(pts.data(), static_cast<int>(pts.size())));
    // The returned pointer is for looking only: the component is handed to the world and the tests
    // do not delete it.
    auto* c = new NComp(s);
    c->owned = 1;
    c->itsID = id;
    c->quantity = quantity;
    t.w.AddComp(c);
    return c;
}

}  // namespace

TEST(WorldOperators, BlocksBecomeGridsOfInstances)
{
    // Kind 3 lays nx times ny copies unturned and kind 4 lays them with code 5. Kind 11 lays
    // nothing, and a count of zero in either direction gives an empty block.
    const struct {
        const char* name;
        NRectangle rect;
        int expect;
        int orient;
    } cases[] = {
        {"kind 3", Block(1, 3, 2, 3, 10, 0, 40, 30), 6, 0},
        {"kind 4 turned crosswise", Block(1, 4, 2, 1, 10, 0, 40, 10), 2, 5},
        {"kind 11", Block(1, 11, 2, 3, 10, 0, 40, 30), 0, 0},
        {"no columns", Block(1, 3, 0, 3, 10, 0, 40, 30), 0, 0},
        {"no rows", Block(1, 4, 2, 0, 10, 0, 40, 30), 0, 0},
    };
    for (const auto& c : cases) {
        TestWorld t(400, 100);
        t.Comp(20, 10, 100, 1);
        // patCol is the index in the world of the component the block is made of; here it is the
        // only one.
        t.w.patCol = 0;
        t.w.AddRectangle(c.rect);
        ASSERT_EQ(t.w.GetNofInsts(), c.expect) << c.name;
        for (int i = 0; i < c.expect; ++i)
            EXPECT_EQ(t.w.GetInst(i)->GetOrient(), c.orient) << c.name;
    }
    TestWorld t(400, 100);
    t.Comp(20, 10, 100, 1);
    t.w.patCol = 0;
    t.w.AddRectangle(Block(1, 3, 2, 3, 10, 0, 40, 30));
    // The cell size is the block divided by its counts, 40 / 2 = 20 by 30 / 3 = 10. Copies are
    // laid up a whole column before moving to the next, and the checks by index depend on that
    // order.
    const double xs[] = {10, 10, 10, 30, 30, 30}, ys[] = {0, 10, 20, 0, 10, 20};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(t.w.GetInst(i)->GetPlacedBox().minx, xs[i], 1e-9) << i;
        EXPECT_NEAR(t.w.GetInst(i)->GetPlacedBox().miny, ys[i], 1e-9) << i;
    }
}

TEST(WorldOperators, BlocksLeaveOutCopiesThatWouldCrossAPieceOrLeaveTheMarker)
{
    // A block of 2 x 3 copies 20 x 10 at x 10 and 30, y 0, 10 and 20 (unless moved), onto a
    // marker that may already hold a piece where the grid would cross it.
    const std::vector<NPos> square = {{0, 0}, {0, 15}, {15, 15}, {15, 0}};
    // The upper right half of a 15 x 15 square: its box meets the copy at (10, 10), its
    // outline does not.
    const std::vector<NPos> wedge = {{0, 15}, {15, 15}, {15, 0}};
    // The square at (25, 5) covers x 25 to 40 and y 5 to 20. It crosses the copies at y 0 and 10
    // in both columns, while those at y 20 only touch it and stay. At x 370 the second column
    // would end at 410 on a marker 400 long. From y -5 only the bottom row falls outside. In the
    // turned block the cells are 10 x 20, and the third, x 20 to 30, meets the square that starts
    // at x 22.
    const struct {
        const char* name;
        std::vector<NPos> piece;  // the piece in the way, none when empty
        NPos at;
        NRectangle block;
        std::vector<NPos> laid;  // lower left corners of the copies laid, in order
    } cases[] = {
        {"nothing in the way",
         {},
         {},
         Block(1, 3, 2, 3, 10, 0, 40, 30),
         {{10, 0}, {10, 10}, {10, 20}, {30, 0}, {30, 10}, {30, 20}}},
        {"a square across four copies",
         square,
         {25, 5},
         Block(1, 3, 2, 3, 10, 0, 40, 30),
         {{10, 20}, {30, 20}}},
        {"a wedge whose box meets one copy more",
         wedge,
         {25, 15},
         Block(1, 3, 2, 3, 10, 0, 40, 30),
         {{10, 0}, {10, 10}, {30, 0}}},
        {"the piece touching the block's edge",
         square,
         {50, 0},
         Block(1, 3, 2, 3, 10, 0, 40, 30),
         {{10, 0}, {10, 10}, {10, 20}, {30, 0}, {30, 10}, {30, 20}}},
        {"past the marker's end",
         {},
         {},
         Block(1, 3, 2, 3, 370, 0, 40, 30),
         {{370, 0}, {370, 10}, {370, 20}}},
        {"below the fabric",
         {},
         {},
         Block(1, 3, 2, 3, 10, -5, 40, 30),
         {{10, 5}, {10, 15}, {30, 5}, {30, 15}}},
        {"a turned block across the square",
         square,
         {22, 12},
         Block(1, 4, 3, 1, 0, 0, 30, 20),
         {{0, 0}, {10, 0}}},
    };
    for (const auto& c : cases) {
        TestWorld t(400, 100);
        NComp* comp = t.Comp(20, 10, 100, 1);
        int already = 0;
        if (!c.piece.empty()) {
            // The piece in the way goes in before the block, since a block is checked against what
            // is already placed.
            auto* other = new NComp(NShape(NPolygon(c.piece.data(), static_cast<int>(c.piece.size()))));
            other->owned = 1;
            other->quantity = 1;
            other->itsID = 2;
            t.w.AddComp(other);
            t.Place(other, c.at.x, c.at.y);
            // The piece in the way is instance 0, so the copies of the block are counted from 1
            // on.
            already = 1;
        }
        // Cleared just before the block, so that the count below belongs to this call alone.
        ResetEngineFaults();
        t.w.patCol = comp->index;
        t.w.AddRectangle(c.block);
        ASSERT_EQ(t.w.GetNofInsts(), already + static_cast<int>(c.laid.size())) << c.name;
        for (size_t k = 0; k < c.laid.size(); ++k) {
            const NInst& inst = *t.w.GetInst(already + static_cast<int>(k));
            EXPECT_EQ(inst.GetComponent(), comp) << c.name << " " << k;
            EXPECT_NEAR(inst.GetPlacedBox().minx, c.laid[k].x, 1e-9) << c.name << " " << k;
            EXPECT_NEAR(inst.GetPlacedBox().miny, c.laid[k].y, 1e-9) << c.name << " " << k;
        }
        // The count and corners only show which copies went in; this checks the marker as a whole,
        // the piece in the way included.
        ExpectSoundMarker(t.w, c.name);
        // The fault is counted per block, not per copy: the square keeps four of six copies out
        // and still gives one fault.
        const bool leftOut = static_cast<int>(c.laid.size()) < c.block.nx * c.block.ny;
        EXPECT_EQ(EngineFaultCount(), leftOut ? 1 : 0)
            << c.name << ": one fault for a block with copies left out";
        ResetEngineFaults();
    }
}

TEST(WorldOperators, BlocksOfAbsurdCountsEndWithAClearResult)
{
    // Counts no strategy gives: the block ends at once, tries no more copies than a world
    // holds, and copies that would sit on each other are laid once.
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    // With 1e12 columns in a width of 40 the columns practically coincide, so only the three rows
    // of the first column go in. With endless rows the row height is 0: one copy is laid, and the
    // limit on tries is used up in the first column before the second, at x 30, is reached. A
    // count or width that is NaN, or an infinite width, lays nothing.
    const struct {
        const char* name;
        double nx, ny, w;
        int expect;
    } cases[] = {
        {"columns not a number", nan, 3, 40, 0}, {"a million million columns in 40", 1e12, 3, 40, 3},
        {"endless rows", 2, inf, 40, 1},         {"a width not a number", 2, 3, nan, 0},
        {"an endless width", 2, 3, inf, 0},
    };
    for (const auto& c : cases) {
        TestWorld t(400, 100);
        t.Comp(20, 10, 100, 1);
        t.w.patCol = 0;
        NRectangle r = Block(1, 3, c.nx, c.ny, 10, 0, c.w, 30);
        t.w.AddRectangle(r);
        EXPECT_EQ(t.w.GetNofInsts(), c.expect) << c.name;
        // The piece count alone would not show copies stacked on each other or lying outside the
        // marker.
        ExpectSoundMarker(t.w, c.name);
        ResetEngineFaults();
    }
}

TEST(WorldOperators, BlockListsKeepEveryRecord)
{
    // Longer than the old fixed lists: every record is placed.
    TestWorld t(4000, 100);
    // Two kinds of piece, which the records below name in turn, with far more copies allowed than
    // the 60 records need, so quantity cannot limit the result.
    t.Comp(5, 5, 1000, 1);
    t.Comp(5, 5, 1000, 2);
    NRectangleList list;
    list.kind = 3;
    for (int i = 0; i < 60; ++i)
        list.items.push_back(Block(1 + i % 2, 3, 1, 1, 10.0 * i, 0, 5, 5));
    t.w.AddRectangles(list);
    EXPECT_EQ(t.w.GetNofInsts(), 60);
    // The copy holds the world's pieces: the same records a row higher go in beside them.
    NRectangleList above = list;
    // The pieces are 5 high, so a shift of 10 clears the row already placed. Unshifted records
    // would land exactly on the pieces the copy already holds.
    above.Translate(0, 10);
    // The call returns a new world that belongs to the caller, hence the unique_ptr.
    std::unique_ptr<NWorld> copy(t.w.AddRectanglesToCopy(above));
    EXPECT_EQ(copy->GetNofInsts(), 120);
    EXPECT_EQ(t.w.GetNofInsts(), 60) << "the world itself is unchanged";
    // The pieces of the copy are freed explicitly while it still exists; the unique_ptr then
    // deletes the world itself.
    copy->FreeAll(true);
}

TEST(WorldOperators, RegionListsTakeTheSlotsInTurn)
{
    // List kind 4 fills the slot marks that follow the first separator, and kind 5 those after the
    // second. In the third case only one slot is left there, so one of the two usable records is
    // placed. Without a separator nothing is placed, and components with copies to place do not
    // count as marks.
    const struct {
        const char* name;
        bool separator;
        int listKind;
        int quantity;  // of the six and five point components: 0 for marks
        int expect;
    } cases[] = {
        {"free rectangles, second skipped", true, 4, 0, 2},
        {"no separator", false, 4, 0, 0},
        {"cut lines after the second separator", true, 5, 0, 1},
        {"pieces with the marks' point counts", true, 4, 5, 0},
        {"pieces with the marks' point counts, cut lines", true, 5, 1, 0},
    };
    for (const auto& c : cases) {
        TestWorld t(400, 100);
        if (c.separator)
            PointsComp(t, 6, 10, c.quantity);
        // The order of adding matters, as the slots are found by their place among the separators:
        // separator, s1, s2, separator, s3.
        NComp* s1 = PointsComp(t, 5, 11, c.quantity);
        NComp* s2 = PointsComp(t, 5, 12, c.quantity);
        if (c.separator)
            PointsComp(t, 6, 13, c.quantity);
        NComp* s3 = PointsComp(t, 5, 14, c.quantity);
        NRectangleList list;
        list.kind = c.listKind;
        list.items = {Block(0, 5, 1, 1, 10, 0, 30, 20), Block(0, 5, 1, 1, 50, 0, 30, 20),
                      Block(0, 5, 1, 1, 90, 10, 30, 20)};
        // A skipped record uses up no slot, so the third record goes to s2 and not to s3.
        list.items[1].skip = 1;
        t.w.AddRectangles(list);
        ASSERT_EQ(t.w.GetNofInsts(), c.expect) << c.name;
        if (c.listKind == 4 && c.expect == 2) {
            EXPECT_EQ(t.w.GetInst(0)->GetComponent(), s1);
            EXPECT_EQ(t.w.GetInst(1)->GetComponent(), s2);
            // The slot takes on the rectangle of its record: it starts at x 90 and is 30 wide,
            // where the mark was 8 wide before.
            EXPECT_NEAR(t.w.GetInst(1)->GetPlacedBox().minx, 90, 1e-9);
            EXPECT_NEAR(t.w.GetInst(1)->GetPlacedBox().Width(), 30, 1e-9);
            EXPECT_EQ(s2->patternMark, 2);
        }
        if (c.listKind == 5 && c.expect == 1) {
            // Both s1 and s2 stand before the second separator and are passed over.
            EXPECT_EQ(t.w.GetInst(0)->GetComponent(), s3);
        }
        // Counting instances would miss a piece that was reshaped but not placed, so the point
        // count, area and patternMark of each component are checked as well.
        if (c.quantity > 0)
            for (int i = 0; i < t.w.GetNofComps(); ++i) {
                const NComp& p = *t.w.GetComp(i);
                EXPECT_EQ(p.GetOutline().Outer().Count(), p.itsID == 10 || p.itsID == 13 ? 6 : 5) << c.name;
                EXPECT_NEAR(p.GetArea(), 32, 1e-9) << c.name << ": a piece keeps its outline";
                EXPECT_EQ(p.patternMark, 0) << c.name;
            }
    }
}

TEST(WorldOperators, MarkRecordsReshapeOnlyMarks)
{
    // Records of kinds 5 and 7 reshape the first separator or slot mark into their
    // rectangle; a real piece of six or five points is left as it is.
    const struct {
        // Kind 5 looks for six points and kind 7 for five. Each is tried once with quantity 0, a
        // mark, and once with 2 copies to place, a piece that has the same outline.
        const char* name;
        int kind;
        int points;
        int quantity;
        int expect;
    } cases[] = {
        {"separator mark", 5, 6, 0, 1},
        {"slot mark", 7, 5, 0, 1},
        {"hexagonal piece", 5, 6, 2, 0},
        {"pentagonal piece", 7, 5, 2, 0},
    };
    for (const auto& c : cases) {
        TestWorld t(400, 100);
        t.Comp(20, 10, 100, 1);
        NComp* m = PointsComp(t, c.points, 10, c.quantity);
        t.w.patCol = 0;
        // The record carries id 0, which no component here has: the mark is found by its points
        // and quantity, not by id.
        t.w.AddRectangle(Block(0, c.kind, 1, 1, 40, 20, 30, 25));
        ASSERT_EQ(t.w.GetNofInsts(), c.expect) << c.name;
        if (c.expect == 1) {
            EXPECT_EQ(t.w.GetInst(0)->GetComponent(), m) << c.name;
            // The area goes from 32 to 30 x 25 = 750, so the outline itself was changed and not
            // just the placement.
            EXPECT_NEAR(m->GetArea(), 30 * 25, 1e-9) << c.name;
            EXPECT_EQ(m->patternMark, 2) << c.name;
        } else {
            // Nothing placed is not enough: the outline, its area and patternMark must also be as
            // they were before the call.
            EXPECT_EQ(m->GetOutline().Outer().Count(), c.points) << c.name;
            EXPECT_NEAR(m->GetArea(), 32, 1e-9) << c.name;
            EXPECT_EQ(m->patternMark, 0) << c.name;
        }
    }
}
