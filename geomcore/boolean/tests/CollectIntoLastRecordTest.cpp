// The collector of an offset contour's holes: the result's first loop (the outer
// loop of the offset) is passed over, the others go into the last record given,
// or into new records when none is.

#include <gtest/gtest.h>

#include "BooleanTestUtil.h"

using namespace booltest;

namespace {

// A square with a square hole, through the union: one shape, two loops.
struct Framed {
    Loaded in;
    Weld_Or op{1e-4, nullptr, &in.points, &in.store};
    Framed()
    {
        std::vector<InterfacePoint> hole = Rect(1, 1, 3, 3);
        std::reverse(hole.begin(), hole.end());
        in.Add({Polygon(Rect(0, 0, 4, 4)), Polygon(hole)});
        op.inputRecords = &in.records;
        op.Run();
    }
};

TEST(CollectIntoLastRecord, AnEmptyListGetsOneRecordWithoutTheFirstLoop)
{
    Framed f;
    std::deque<GeomShapeRecord*> records;
    CollectIntoLastRecord(&f.op, &records, &f.in.store, 1);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0]->contours.size(), 1u);
    EXPECT_EQ(records[0]->contours[0]->segments.size(), 4u);
    EXPECT_EQ(records[0]->orientation, 1);
    // The hole's loop: its points lie on the inner square.
    for (const GeomSegment* s : records[0]->contours[0]->segments) {
        EXPECT_TRUE(s->start->x == 1 || s->start->x == 3);
        EXPECT_TRUE(s->start->y == 1 || s->start->y == 3);
    }
    delete records[0];
}

TEST(CollectIntoLastRecord, TheLoopsGoIntoTheLastRecordGiven)
{
    Framed f;
    std::deque<GeomShapeRecord*> records{new GeomShapeRecord, new GeomShapeRecord};
    records[1]->contours.push_back(new GeomContour(0));
    CollectIntoLastRecord(&f.op, &records, &f.in.store, -1);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0]->contours.empty());
    ASSERT_EQ(records[1]->contours.size(), 2u);
    EXPECT_EQ(records[1]->contours[1]->segments.size(), 4u);
    EXPECT_EQ(records[1]->orientation, -1);
    for (GeomShapeRecord* r : records)
        delete r;
}

}  // namespace
