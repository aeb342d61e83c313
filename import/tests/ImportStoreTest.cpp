/*
 * Feeds lines, arcs, circles and points to the import functions and checks what they leave in
 * store.primitives. Each call works on the shared ctx and store of the fixture, so a primitive
 * added by one step is still there for the next. AddPrimitive may refuse or change what it is
 * given, AddJoinedSegment extends the last polyline where the ends meet, and AddCircle builds its
 * outline from arc segments.
 */
#include <gtest/gtest.h>

#include "import/pipeline/ImportContour.h"
#include "import/tests/ImportTesting.h"

namespace {

struct StoreFixture : importtest::StoreTest {
    // Needs at least one primitive in the store, since back on an empty container is undefined;
    // the tests therefore assert the size first.
    ImportPrimitive& Last() { return *store.primitives.back(); }
};

TEST_F(StoreFixture, PrimitivesAreRefusedTurnedOrKeptByTheirSize)
{
    struct Case {
        int kind;
        double x2, arcValue;
        int force, code;
        int added, kindAfter;
        double valueAfter;
    } cases[] = {
        {PrimLine, 0, 0, 0, -1, 0, 0, 0},                  // a line of length 0 is refused
        {PrimLine, 0, 0, 1, -1, 1, PrimLine, 0},           // unless forced
        {PrimPointMarker, 0, 0, 0, -1, 0, 0, 0},           // a marker on one point too
        {PrimArc, 1, 0.0001, 0, -1, 1, PrimLine, 0.0001},  // a tiny radius is a line
        {PrimCircle, 0.1, 0.1, 0, -1, 1, PrimPoint, 0},    // a small circle is a point of size 0
        {PrimPoint, 0, 0, 0, -1, 1, PrimPoint, 20},        // a point of size 0 gets 20
        {PrimPoint, 0, 0, 0, 4, 1, PrimPoint, 0},          // unless its code is 4
    };
    for (const Case& c : cases) {
        // The store is not cleared between rows, so the growth is measured from the size before
        // the call.
        const size_t before = store.primitives.size();
        EXPECT_EQ(AddPrimitive(ctx, c.kind, 0, 0, c.x2, 0, c.arcValue, 0, 0, 0, 0, 0, nullptr, c.code, 0, 0,
                               c.force),
                  c.added)
            << c.kind;
        ASSERT_EQ(store.primitives.size(), before + c.added);
        if (c.added) {
            EXPECT_EQ(Last().kind, c.kindAfter);
            EXPECT_DOUBLE_EQ(Last().arcValue, c.valueAfter);
        }
    }
    // The small circle remembers its radius.
    EXPECT_DOUBLE_EQ(store.primitives[2]->x2, 0.1);
}

TEST_F(StoreFixture, MeetingSegmentsFormOneJoinedPolylineAndALongChainStartsAnother)
{
    EXPECT_EQ(AddJoinedSegment(ctx, PrimLine, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, nullptr, -1, 0, 0), 1);
    EXPECT_EQ(AddJoinedSegment(ctx, PrimLine, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, nullptr, -1, 0, 0), 1);
    ASSERT_EQ(store.primitives.size(), 1u);
    EXPECT_EQ(Last().kind, PrimJoined);
    EXPECT_EQ(Last().segmentCount, 2);
    EXPECT_DOUBLE_EQ(Last().x2, 1);
    EXPECT_DOUBLE_EQ(Last().y2, 1);
    // Two segments exist already, so the loop starts at 2, and each new one begins at (1, i - 1),
    // where the last ended. The chain is then exactly full.
    for (int i = 2; i < MaxJoinedSegments; ++i)
        AddJoinedSegment(ctx, PrimLine, 1, i - 1, 1, i, 0, 0, 0, 0, 0, 0, nullptr, -1, 0, 0);
    EXPECT_EQ(Last().segmentCount, MaxJoinedSegments);
    AddJoinedSegment(ctx, PrimLine, 1, 3000, 1, 3001, 0, 0, 0, 0, 0, 0, nullptr, -1, 0, 0);
    EXPECT_EQ(store.primitives.size(), 2u);
}

TEST_F(StoreFixture, ACircleIsFourQuarterArcsCounterClockwise)
{
    AddCircle(ctx, 5, 5, 2, 0, -1, 0);
    ASSERT_EQ(store.primitives.size(), 1u);
    const ImportPrimitive& p = Last();
    ASSERT_EQ(p.segments.size(), 4u);
    // The first arc runs from (7, 5) up to a y of 7, which makes the direction counter-clockwise,
    // and the polyline ends at (7, 5) again, so it is closed.
    EXPECT_NEAR(p.segments[0]->x1, 7, 1e-12);
    EXPECT_NEAR(p.segments[0]->y2, 7, 1e-12);
    EXPECT_NEAR(p.x2, 7, 1e-9);
    EXPECT_NEAR(p.y2, 5, 1e-9);
    for (const auto& s : p.segments)
        EXPECT_DOUBLE_EQ(s->arcValue, 2);
}

}  // namespace
