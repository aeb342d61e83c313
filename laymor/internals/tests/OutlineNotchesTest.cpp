// Notches against a piece outline: the outline polygon with its protruding notches, the
// placement of mouths over vertices, and the order a walk takes them in.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "laymor/internals/OutlineNotches.h"
#include "laymor/marker/Internals.h"
#include "laymor/testing/InternalsTest.h"

using namespace laymor;

namespace {

// Adds nothing to MarkerTest; its own name only groups these tests.
class OutlineNotchesTest : public laymortest::MarkerTest {};

// The position (x, y) comes first, then the tip, whose offset from the position gives the depth
// and direction, then the width of the mouth. The operation is OpCut throughout.
InternalObject Notch(int kind, double x, double y, double tipX, double tipY, double width, int stop = 0)
{
    return laymortest::MakeInternal(kind, x, y, tipX, tipY, width, OpCut, stop);
}

// Counts every notch as off the outline, because with offOutlineNotchCount at 0
// GetOutlineWithNotches hands back the plain outline. The caller gives the record back with
// FreePieceRecord(piece, 1).
PieceRecord* PieceWithNotches(const std::vector<InterfacePoint>& outline,
                              const std::vector<InternalObject>& notches)
{
    PieceRecord* piece = laymortest::MakePieceWithInternals(outline, notches);
    piece->offOutlineNotchCount = static_cast<int>(notches.size());
    return piece;
}

void ExpectPoints(const std::vector<InterfacePoint>& got, const std::vector<InterfacePoint>& want)
{
    // A wrong size leaves this helper at once, so got[i] is not read past its end; the calling
    // test still goes on to its next line.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << "point " << i;
    }
}

}  // namespace

TEST_F(OutlineNotchesTest, SquareWithAllSixNotchKinds)
{
    PieceRecord* piece =
        PieceWithNotches(laymortest::Rect(0, 0, 10, 10), {
                                                             Notch(NotchBox, 0, 5, -1, 5, 2),
                                                             Notch(NotchT, 3, 0, 3, -1, 0.5),
                                                             Notch(NotchU, 5, 10, 5, 11, 2),
                                                             Notch(NotchV, 7, 0, 7, -1, 1),
                                                             Notch(NotchL, 10, 7, 11, 7, 1),
                                                             Notch(NotchI, 10, 3, 11, 3, 0.4),
                                                         });
    std::vector<InterfacePoint> points;
    // Starts as true so that the check below proves the call wrote it.
    bool capped = true;
    int n = GetOutlineWithNotches(points, piece, nullptr, 0.0, 1.0, &capped);
    EXPECT_FALSE(capped);
    // Four corners, twenty notch points and the repeated first corner make 25. The V of width 1 at
    // x = 7 opens from 6.5 to 7.5, while the L at y = 7 opens from 6 to 7, wholly before its
    // position.
    ExpectPoints(points, {{0, 0},  {3, 0},  {3, -1}, {3, 0},  {6.5, 0}, {7, -1},  {7.5, 0}, {10, 0}, {10, 3},
                          {11, 3}, {10, 3}, {10, 6}, {11, 7}, {10, 7},  {10, 10}, {6, 10},  {6, 11}, {4, 11},
                          {4, 10}, {0, 10}, {0, 6},  {-1, 6}, {-1, 4},  {0, 4},   {0, 0}});
    EXPECT_EQ(n, static_cast<int>(points.size()));
    FreePieceRecord(piece, 1);
}

// The V at x = 0.25 needs 0.5 on either side, but vertex 0 is only 0.25 behind it, so its mouth
// opens on the closing side of the square and ends on the first one.
TEST_F(OutlineNotchesTest, NotchOverVertexZeroWrapsTheWalk)
{
    PieceRecord* piece =
        PieceWithNotches(laymortest::Rect(0, 0, 10, 10), {Notch(NotchV, 0.25, 0, 0.25, -1, 1)});
    std::vector<InterfacePoint> points;
    GetOutlineWithNotches(points, piece, nullptr, 0.0, 1.0);
    const double s = 1.0 / std::hypot(0.25, 0.75);  // the mouth scaled to its width
    // s is about 1.265, so the legs become 0.316 up the left side and 0.949 along the bottom, and
    // the straight line between their ends measures the full width of 1.
    const InterfacePoint entry{0, 0.25 * s}, exit{0.75 * s, 0};
    // The tip keeps its depth of 1 straight down, measured from the middle of the slanted mouth:
    // about (0.474, -0.842).
    const InterfacePoint tip{(entry.x + exit.x) / 2, (entry.y + exit.y) / 2 - 1};
    // Starts and ends at the notch's exit point; vertex 0 lies in the mouth and is left out.
    ExpectPoints(points, {exit, {10, 0}, {10, 10}, {0, 10}, entry, tip, exit});
    EXPECT_NEAR(std::hypot(entry.x - exit.x, entry.y - exit.y), 1.0, 1e-9);

    OutlineNotchList items;
    ASSERT_EQ(CollectNotchItems(items, piece, nullptr, 0, 0, 0, 0, 1, nullptr, 0, 1, 0, 0, 0, 0, 0, 0, 0), 1);
    int segment;
    double x, y, parameter;
    // A result of 1 tells that the mouth spans vertex 0. The walk then begins at the exit on
    // segment 0, while the entry lies on segment 3, from (0, 10) back to (0, 0).
    EXPECT_EQ(GetNotchWalkStart(piece, &items, 1, 1, &segment, &x, &y, &parameter), 1);
    EXPECT_EQ(segment, 0);
    EXPECT_EQ(items[0].entrySegment, 3);
    EXPECT_NEAR(x, exit.x, 1e-9);

    // On an open outline nothing wraps.
    piece->isOpen = 1;
    ASSERT_EQ(CollectNotchItems(items, piece, nullptr, 0, 0, 0, 0, 1, nullptr, 0, 1, 0, 0, 0, 0, 0, 0, 0), 1);
    // With no closing side the mouth cannot reach back past vertex 0, so the answer is 0 and the
    // walk starts on segment 0.
    EXPECT_EQ(GetNotchWalkStart(piece, &items, 1, 1, &segment, &x, &y, &parameter), 0);
    EXPECT_EQ(segment, 0);
    FreePieceRecord(piece, 1);
}

// The V stands 0.25 before the corner (10, 0), so its mouth runs from about (9.051, 0) round to
// (10, 0.316). Vertex 0 is outside the mouth, hence the walk starts and closes there.
TEST_F(OutlineNotchesTest, NotchOverACornerSpansBothSegments)
{
    PieceRecord* piece =
        PieceWithNotches(laymortest::Rect(0, 0, 10, 10), {Notch(NotchV, 9.75, 0, 9.75, -1, 1)});
    std::vector<InterfacePoint> points;
    GetOutlineWithNotches(points, piece, nullptr, 0.0, 1.0);
    const double s = 1.0 / std::hypot(0.25, 0.75);
    const InterfacePoint entry{10 - 0.75 * s, 0}, exit{10, 0.25 * s};
    const InterfacePoint tip{(entry.x + exit.x) / 2, (entry.y + exit.y) / 2 - 1};
    // The corner (10, 0) is inside the mouth: left out.
    ExpectPoints(points, {{0, 0}, entry, tip, exit, {10, 10}, {0, 10}, {0, 0}});
    FreePieceRecord(piece, 1);
}

TEST_F(OutlineNotchesTest, MergedPositionsAndLMouth)
{
    PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10));
    OutlineNotchList items;
    EXPECT_EQ(AddNotchItem(items, 0, Notch(NotchV, 5, 0, 5, -1, 1), 5, 0, 5, -1, 0, 0), 1);
    // Only 0.0005 away from the V, the L is merged into it: the call returns 0 and the list does
    // not grow, but the stop mode 8 carries over to the kept item.
    EXPECT_EQ(AddNotchItem(items, 1, Notch(NotchL, 5.0005, 0, 5, -1, 1, 8), 5.0005, 0, 5, -1, 0, 0), 0);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].stopMode, 8);
    EXPECT_EQ(AddNotchItem(items, 1, Notch(NotchL, 2, 0, 2, -1, 1), 2, 0, 2, -1, 0, 0), 1);
    // The last argument, 0 in the calls above, is 1 here and turns the T of width 1 into a slit,
    // whose entry and exit fall together at x = 8.
    EXPECT_EQ(AddNotchItem(items, 2, Notch(NotchT, 8, 0, 8, -1, 1), 8, 0, 8, -1, 0, 1), 1);
    EXPECT_EQ(items[2].kind, NotchI);  // a cut T becomes a slit
    EXPECT_EQ(items[2].width, 0.0);
    // Placing reorders the list: added as 5, 2, 8, the items stand as 2, 5, 8 afterwards, so an
    // index taken before this call may name another notch after it.
    PlaceNotchItemsOnOutline(piece, items, 1, 3);
    // Sorted along segment 0: the L at 2 (mouth 1..2 wholly before it), the V, the slit.
    EXPECT_NEAR(items[0].entryX, 1.0, 1e-9);
    EXPECT_NEAR(items[0].exitX, 2.0, 1e-9);
    EXPECT_NEAR(items[1].entryX, 4.5, 1e-9);
    EXPECT_NEAR(items[2].entryX, 8.0, 1e-9);
    EXPECT_NEAR(items[2].exitX, 8.0, 1e-9);
    FreePieceRecord(piece, 1);
}

// Each condition alone must be enough to get the plain outline. set changes one thing and unset
// puts it back, so no case passes thanks to an earlier one.
TEST_F(OutlineNotchesTest, PlainOutlineWhenInsertionIsOff)
{
    PieceRecord* piece = PieceWithNotches(laymortest::Rect(0, 0, 10, 10), {Notch(NotchV, 5, 0, 5, -1, 1)});
    std::vector<InterfacePoint> points;
    struct Case {
        const char* name;
        void (*set)(PieceRecord*);
        void (*unset)(PieceRecord*);
    };
    const Case cases[] = {
        {"setting off", [](PieceRecord*) { NotchSettings().WithNotchesBump = 0; },
         [](PieceRecord*) { NotchSettings().WithNotchesBump = 1; }},
        {"composite", [](PieceRecord* p) { p->componentCount = 1; },
         [](PieceRecord* p) { p->componentCount = 0; }},
        {"no outward notch", [](PieceRecord* p) { p->offOutlineNotchCount = 0; },
         [](PieceRecord* p) { p->offOutlineNotchCount = 1; }},
    };
    for (const Case& c : cases) {
        c.set(piece);
        // 4 is the bare corner count: the plain outline comes back without a repeated first point.
        EXPECT_EQ(GetOutlineWithNotches(points, piece, nullptr, 0, 1), 4) << c.name;
        c.unset(piece);
    }
    // With everything put back the result has four corners, three points of the V and the closing
    // point.
    EXPECT_EQ(GetOutlineWithNotches(points, piece, nullptr, 0, 1), 8);
    FreePieceRecord(piece, 1);
}

TEST_F(OutlineNotchesTest, PlacedNotchesFollowTheTransform)
{
    // The outline is already on the marker; the notches are placed by the transform.
    PieceRecord* piece = PieceWithNotches(laymortest::Rect(100, 0, 110, 10), {Notch(NotchV, 5, 0, 5, -1, 1)});
    PlacementTransform t;
    // Only the notch moves by 100, from 5 to 105, which gives a mouth from 104.5 to 105.5. Were
    // the outline moved too, its corners would come out at 200 and 210.
    t.dx = 100;
    std::vector<InterfacePoint> points;
    GetOutlineWithNotches(points, piece, &t, 0, 1);
    ExpectPoints(points,
                 {{100, 0}, {104.5, 0}, {105, -1}, {105.5, 0}, {110, 0}, {110, 10}, {100, 10}, {100, 0}});
    FreePieceRecord(piece, 1);
}

// The outline has 1991 points along the bottom and two on top, 1993 in all. Five V notches would
// add 15 and the closing point one more; that 2009 is over the limit, and then no notch is
// inserted at all.
TEST_F(OutlineNotchesTest, OverlongResultKeepsThePlainOutlineAndSaysSo)
{
    std::vector<InterfacePoint> outline;
    for (int i = 0; i <= 1990; ++i)
        outline.push_back({i * 0.01, 0.0});
    outline.push_back({19.9, 10.0});
    outline.push_back({0.0, 10.0});
    std::vector<InternalObject> notches;
    for (int i = 0; i < 5; ++i)
        notches.push_back(Notch(NotchV, 2.0 + 3.0 * i, 10, 2.0 + 3.0 * i, 11, 0.5));  // on the long top edge
    PieceRecord* piece = PieceWithNotches(outline, notches);
    std::vector<InterfacePoint> points;
    bool capped = false;
    EXPECT_EQ(GetOutlineWithNotches(points, piece, nullptr, 0, 1, &capped), piece->pointCount);
    EXPECT_TRUE(capped);
    FreePieceRecord(piece, 1);
}

// The sides are 0.0002 long, so a mouth of width 1 is longer than the whole outline and its ends
// cannot be found by walking along it. Only a return with a bounded result is asked for.
TEST_F(OutlineNotchesTest, CoincidentOutlineDoesNotHang)
{
    PieceRecord* piece = PieceWithNotches({{5, 5}, {5.0002, 5}, {5.0002, 5.0002}, {5, 5.0002}},
                                          {Notch(NotchV, 5.0001, 5, 5.0001, 4, 1)});
    std::vector<InterfacePoint> points;
    int n = GetOutlineWithNotches(points, piece, nullptr, 0, 1);
    EXPECT_GT(n, 0);
    // Four corners, at most four points for a notch, and the closing point.
    EXPECT_LE(n, 4 + 4 + 1);
    FreePieceRecord(piece, 1);
}

TEST_F(OutlineNotchesTest, ArcSectionPlacesTheMouthOnTheCircle)
{
    // A half circle of radius 5 about (5, 0) from (10, 0) over (5, 5) to (0, 0), counter-clockwise.
    std::vector<InterfacePoint> outline;
    for (int i = 0; i <= 8; ++i) {
        double a = M_PI * i / 8;
        outline.push_back({5 + 5 * std::cos(a), 5 * std::sin(a)});
    }
    PieceRecord* piece = PieceWithNotches(outline, {Notch(NotchV, 5, 5, 5, 6, 1)});
    // The section runs from point 0 to point 8, and the negative radius stands for a
    // counter-clockwise arc.
    piece->arcs = new ArcBlock{{0, 8, -5.0}};
    piece->arcCount = 1;
    OutlineNotchList items;
    ASSERT_EQ(CollectNotchItems(items, piece, nullptr, 0, 0, 0, 0, 1, nullptr, 0, 1, 0, 0, 0, 0, 0, 0, 0), 1);
    PlaceNotchItemsOnOutline(piece, items, 0, 1);
    // The segment is the first index of the arc section, though the mouth lies around point 4.
    EXPECT_EQ(items[0].entrySegment, 0);
    // Points on the chords between vertices are nearer to the centre than 5, so this distance
    // shows that the mouth lies on the circle itself.
    EXPECT_NEAR(std::hypot(items[0].entryX - 5, items[0].entryY), 5.0, 1e-9);
    EXPECT_NEAR(std::hypot(items[0].exitX - 5, items[0].exitY), 5.0, 1e-9);
    EXPECT_GT(items[0].entryX, items[0].exitX);  // counter-clockwise: entry on the right
    EXPECT_LT(items[0].entryParameter, items[0].exitParameter);
    // On an arc the parameters differ by an angle: width 1 over radius 5 spans 0.2 radians.
    EXPECT_NEAR(items[0].exitParameter - items[0].entryParameter, 1.0 / 5.0, 1e-9);
    FreePieceRecord(piece, 1);
}
