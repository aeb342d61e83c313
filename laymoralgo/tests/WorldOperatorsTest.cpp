// Rectangle records and lists made into placed instances.

#include "laymoralgo/core/NWorld.h"

#include "EngineTestUtil.h"

#include <gtest/gtest.h>

#include <memory>

using namespace laymortest;

namespace {

NRectangle Block(int id, int kind, double nx, double ny, double x0, double y0, double w, double h)
{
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

// A component whose outer ring has n points (n - 4 extra points on its top edge).
NComp* PointsComp(TestWorld& t, int n, int id)
{
    std::vector<NPos> pts = {{0, 0}, {0, 4}};
    for (int k = 0; k < n - 4; ++k)
        pts.emplace_back(1 + k, 4);
    pts.emplace_back(8, 4);
    pts.emplace_back(8, 0);
    NShape s(NPolygon(pts.data(), static_cast<int>(pts.size())));
    auto* c = new NComp(s);
    c->owned = 1;
    c->itsID = id;
    c->quantity = 5;
    t.w.AddComp(c);
    return c;
}

}  // namespace

TEST(WorldOperators, BlocksBecomeGridsOfInstances)
{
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
    const double xs[] = {10, 10, 10, 30, 30, 30}, ys[] = {0, 10, 20, 0, 10, 20};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(t.w.GetInst(i)->GetPlacedBox().minx, xs[i], 1e-9) << i;
        EXPECT_NEAR(t.w.GetInst(i)->GetPlacedBox().miny, ys[i], 1e-9) << i;
    }
}

TEST(WorldOperators, BlockListsKeepEveryRecord)
{
    // Longer than the old fixed lists: every record is placed.
    TestWorld t(4000, 100);
    t.Comp(5, 5, 1000, 1);
    t.Comp(5, 5, 1000, 2);
    NRectangleList list;
    list.kind = 3;
    for (int i = 0; i < 60; ++i)
        list.items.push_back(Block(1 + i % 2, 3, 1, 1, 10.0 * i, 0, 5, 5));
    t.w.AddRectangles(list);
    EXPECT_EQ(t.w.GetNofInsts(), 60);
    std::unique_ptr<NWorld> copy(t.w.AddRectanglesToCopy(list));
    EXPECT_EQ(copy->GetNofInsts(), 120);
    EXPECT_EQ(t.w.GetNofInsts(), 60) << "the world itself is unchanged";
    copy->FreeAll(true);
}

TEST(WorldOperators, RegionListsTakeTheSlotsInTurn)
{
    const struct {
        const char* name;
        bool separator;
        int listKind;
        int expect;
    } cases[] = {
        {"free rectangles, second skipped", true, 4, 2},
        {"no separator", false, 4, 0},
        {"cut lines after the second separator", true, 5, 1},
    };
    for (const auto& c : cases) {
        TestWorld t(400, 100);
        if (c.separator)
            PointsComp(t, 6, 10);
        NComp* s1 = PointsComp(t, 5, 11);
        NComp* s2 = PointsComp(t, 5, 12);
        if (c.separator)
            PointsComp(t, 6, 13);
        NComp* s3 = PointsComp(t, 5, 14);
        NRectangleList list;
        list.kind = c.listKind;
        list.items = {Block(0, 5, 1, 1, 10, 0, 30, 20), Block(0, 5, 1, 1, 50, 0, 30, 20),
                      Block(0, 5, 1, 1, 90, 10, 30, 20)};
        list.items[1].skip = 1;
        t.w.AddRectangles(list);
        ASSERT_EQ(t.w.GetNofInsts(), c.expect) << c.name;
        if (c.listKind == 4 && c.expect == 2) {
            EXPECT_EQ(t.w.GetInst(0)->GetComponent(), s1);
            EXPECT_EQ(t.w.GetInst(1)->GetComponent(), s2);
            EXPECT_NEAR(t.w.GetInst(1)->GetPlacedBox().minx, 90, 1e-9);
            EXPECT_NEAR(t.w.GetInst(1)->GetPlacedBox().Width(), 30, 1e-9);
            EXPECT_EQ(s2->patternMark, 2);
        }
        if (c.listKind == 5) {
            EXPECT_EQ(t.w.GetInst(0)->GetComponent(), s3);
        }
    }
}
