// The hole and internal-contour tree of one piece: building, deleting, moving, converting
// between holes, contours and circles, and applying back (or not) into the piece.
#include <gtest/gtest.h>

#include <cmath>

#include "laymor/internals/HoleTree.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;
using laymortest::AddInternal;
using laymortest::MakePiece;
using laymortest::Rect;

namespace {

// Takes the one shared hole tree through whole edit cycles: a piece is put together by hand,
// BuildHoleTree turns its holes, islands, contours and circles into entries, an edit acts on the
// entry that current names, and ApplyHoleTree writes the result back or drops it. Entries are
// addressed by index and linked by index, a negative one ending a chain, so the tests compare
// lists of indexes. The tree outlives a test body, which is why teardown clears it before the
// piece goes.
class HoleTreeTest : public laymortest::MarkerTest {
protected:
    void TearDown() override
    {
        ClearHoleTree();
        FreePieceRecord(piece, 1);
        laymortest::MarkerTest::TearDown();
    }
    // A 100 x 60 piece: hole A (10..40 x 10..50) with island a (15..25 x 15..25), hole B
    // (60..90 x 10..30), a contour (60..90 x 40..55) and a circle of radius 3 at (50, 30).
    void Build()
    {
        piece = MakePiece(Rect(0, 0, 100, 60));
        PieceRecord* a = MakePiece(Rect(10, 10, 40, 50));
        PieceRecord* island = MakePiece(Rect(15, 15, 25, 25));
        a->holes = new HoleBlock{island};
        // The count is a field of its own beside the block, so both must be set together.
        a->holeCount = 1;
        PieceRecord* b = MakePiece(Rect(60, 10, 90, 30));
        piece->holes = new HoleBlock{a, b};
        piece->holeCount = 2;
        AddInternal(piece, InternalContour, 75, 47, 75, 47).contour = MakePiece(Rect(60, 40, 90, 55));
        AddInternal(piece, InternalCircle, 50, 30, 0, 0, 3.0).modeCode =
            MakeInternalModeCode(0, 0, OpCut, 0, 0);
        // Five entries: holes A and B, the island, the contour and the circle. A failing ASSERT
        // returns from Build only, not from the test that called it.
        ASSERT_EQ(HoleTreeSize(piece), 5);
        ASSERT_EQ(BuildHoleTree(piece), 1);
    }
    // The reference points into the entries container, so fetch it again after a call that may
    // rebuild the tree.
    static HoleTreeEntry& E(int i) { return Holes().entries[static_cast<std::size_t>(i)]; }
    static std::vector<int> Chain(int first)
    {
        std::vector<int> out;
        // Follows next until a negative index; a negative first gives an empty list.
        for (int i = first; i >= 0; i = E(i).next)
            out.push_back(i);
        return out;
    }
    PieceRecord* piece = nullptr;
};

TEST_F(HoleTreeTest, ContoursAndCirclesLeadTheTopLevelAndIslandsHangUnderTheirHole)
{
    Build();
    HoleTree& t = Holes();
    // Entries: 0 hole A, 1 hole B, 2 contour, 3 circle, 4 island.
    EXPECT_EQ(Chain(t.head), (std::vector<int>{2, 3, 0, 1}));
    EXPECT_EQ(E(2).kind, HoleKindContour);
    EXPECT_EQ(E(3).kind, HoleKindCircle);
    EXPECT_DOUBLE_EQ(E(3).radius, 3.0);
    EXPECT_EQ(Chain(E(0).firstChild), (std::vector<int>{4}));
    EXPECT_EQ(E(4).level, 1);
    EXPECT_EQ(E(4).parent, 0);
    // The island counts here (A, B and it make 3) but not in levelHoleCount, which covers the top
    // level. The circle counts as a contour in both contour totals.
    EXPECT_EQ(t.holeCount, 3);
    EXPECT_EQ(t.contourCount, 2);
    EXPECT_EQ(t.levelContourCount, 2);
    EXPECT_EQ(t.levelHoleCount, 2);
    // Sequence numbers follow the chain and not the entry index: entry 2 has sequence 0 and entry
    // 0 has sequence 2.
    const int order[] = {2, 3, 0, 1};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(E(order[k]).sequence, k);
}

TEST_F(HoleTreeTest, DeletingAHoleLiftsItsIslandsToTheEndOfItsChain)
{
    Build();
    HoleTree& t = Holes();
    t.current = 0;
    DeleteCurrentEntry();
    // The deleted entry keeps its slot and is only flagged and unlinked, so the indexes of the
    // other entries stay valid.
    EXPECT_TRUE(E(0).flags & HoleDeleted);
    EXPECT_EQ(Chain(t.head), (std::vector<int>{2, 3, 1, 4}));
    EXPECT_EQ(E(4).level, 0);
    EXPECT_EQ(E(4).parent, -1);
    EXPECT_EQ(t.remaining, 4);
    ASSERT_EQ(ApplyHoleTree(piece, 1, piece), 1);
    // Hole B and the lifted island remain, in chain order, so the 10 x 10 island is at index 1
    // with area 100.
    ASSERT_EQ(piece->holeCount, 2);
    EXPECT_DOUBLE_EQ((*piece->holes)[1]->area, 100.0) << "the island is a hole of the piece";
}

TEST_F(HoleTreeTest, MovingToSequenceZeroMakesTheHead)
{
    Build();
    HoleTree& t = Holes();
    t.current = 3;
    // The circle stood at sequence 1; putting it before the contour also has to move the tree's
    // head.
    MoveCurrentInSequence(0);
    EXPECT_EQ(t.head, 3);
    EXPECT_EQ(Chain(t.head), (std::vector<int>{3, 2, 0, 1}));
    EXPECT_EQ(t.changed, 1);
}

TEST_F(HoleTreeTest, ApplyingUnchangedLeavesThePieceAsItWas)
{
    Build();
    // Pointers are kept, not just counts, so that a block rebuilt with equal contents would still
    // fail the test.
    PieceRecord* firstHole = (*piece->holes)[0];
    InternalBlock* internals = piece->internals;
    const double area = piece->area;
    Holes().current = 1;
    DeleteCurrentEntry();  // a change the user cancels
    // The 0 discards the edit: hole B was deleted in the tree only. The tree is emptied all the
    // same.
    ASSERT_EQ(ApplyHoleTree(piece, 0, piece), 1);
    EXPECT_EQ(piece->holeCount, 2);
    EXPECT_EQ((*piece->holes)[0], firstHole);
    EXPECT_EQ(piece->internals, internals);
    EXPECT_EQ(piece->internalCount, 2);
    EXPECT_DOUBLE_EQ(piece->area, area);
    EXPECT_TRUE(Holes().entries.empty());
}

TEST_F(HoleTreeTest, ACircleBecomesAPolygonHoleOfFourArcsAndFitsACircleAgain)
{
    Build();
    HoleTree& t = Holes();
    t.current = 3;
    ContourToHole(0);
    ASSERT_EQ(E(3).kind, HoleKindHole);
    const PieceRecord* w = E(3).working;
    ASSERT_NE(w, nullptr);
    const double tol = Marker().FlatteningTolerance;
    // Chords in a quarter circle, where 6.0 is twice the radius. With a tolerance of 0.06, for
    // example, the root is 0.1, the quotient about 7.84 and e is 7, giving 28 points.
    const int e =
        static_cast<int>(std::floor(3.14159265358979323846 / (4 * std::asin(std::sqrt(tol / 6.0)))));
    EXPECT_EQ(w->pointCount, 4 * e);
    EXPECT_EQ(w->arcCount, 4);
    EXPECT_NEAR(w->Points()[0].y, 33.0, 1e-9) << "the first point straight above the centre";
    double r = 0, cx = 0, cy = 0;
    // The fit works from the flattened points, so radius and centre are compared within the
    // flattening tolerance.
    ASSERT_EQ(FitCircleToRecord(w, &r, &cx, &cy, 1), 1);
    EXPECT_NEAR(r, 3.0, tol);
    EXPECT_NEAR(cx, 50.0, tol);
    // Acts on entry 3, still current. The polygon fits a circle, so it becomes a circle entry
    // again, and it lands ahead of the contour that led the chain before.
    HoleToContour();
    EXPECT_EQ(E(3).kind, HoleKindCircle);
    EXPECT_EQ(t.head, 3);
}

TEST_F(HoleTreeTest, AContourAroundAHoleTakesItAsAnIslandAndACrossingHoleStaysInPlace)
{
    piece = MakePiece(Rect(0, 0, 100, 60));
    PieceRecord* inner = MakePiece(Rect(20, 20, 30, 30));
    // Runs over the lower right corner of the 10..50 x 10..40 contour, so it is neither inside nor
    // clear of it.
    PieceRecord* crossing = MakePiece(Rect(35, 5, 60, 15));
    piece->holes = new HoleBlock{inner, crossing};
    piece->holeCount = 2;
    AddInternal(piece, InternalContour, 30, 20, 30, 20).contour = MakePiece(Rect(10, 10, 50, 40));
    ASSERT_EQ(BuildHoleTree(piece), 1);
    HoleTree& t = Holes();
    // Entries 0 and 1 are the two holes; the contour comes after them as 2.
    t.current = 2;
    ContourToHole(0);
    EXPECT_EQ(E(2).kind, HoleKindHole);
    EXPECT_EQ(Chain(E(2).firstChild), (std::vector<int>{0})) << "the hole inside becomes its island";
    EXPECT_EQ(E(0).level, 1);
    EXPECT_FALSE(E(1).flags & HoleDeleted);
    EXPECT_EQ(Chain(t.head), (std::vector<int>{1, 2})) << "the crossing hole is kept, not lost";
    ASSERT_EQ(ApplyHoleTree(piece, 1, piece), 1);
    // The crossing hole and the former contour; the inner hole now belongs to the latter and is
    // not counted here.
    EXPECT_EQ(piece->holeCount, 2);
    EXPECT_EQ(piece->internalCount, 0);
}

TEST_F(HoleTreeTest, AnEntryThatCannotBeCopiedStopsTheRunAndRelationsFollowTheBand)
{
    piece = MakePiece(Rect(0, 0, 100, 60));
    // The first hole can be copied and the second cannot, which shows that a failed build leaves
    // no partial tree.
    piece->holes = new HoleBlock{MakePiece(Rect(10, 10, 20, 20)), nullptr};
    piece->holeCount = 2;
    EXPECT_EQ(BuildHoleTree(piece), 0);
    EXPECT_TRUE(Holes().entries.empty());
    piece->holes->pop_back();
    piece->holeCount = 1;
    // Contours 1 mm apart cross, 3 mm apart do not.
    AddInternal(piece, InternalContour, 0, 0, 0, 0).contour = MakePiece(Rect(20.1, 10, 30, 20));
    AddInternal(piece, InternalContour, 0, 0, 0, 0).contour = MakePiece(Rect(10, 20.3, 20, 30));
    AddInternal(piece, InternalButton, 15, 15, 1, 0);
    ASSERT_EQ(BuildHoleTree(piece), 1);
    // The gap to the hole is 0.1 cm here and 0.3 cm for entry 2; the same band relates the first
    // pair and not the second.
    EXPECT_EQ(RelateEntries(1, 0, 0.021), 1);
    EXPECT_EQ(RelateEntries(2, 0, 0.021), 0);
    // The button at (15, 15) lies in the hole, below this contour's lower edge at 20.3.
    EXPECT_EQ(ContourHasInsideObjects(2), 0);
    ClearHoleTree();
}

TEST_F(HoleTreeTest, ABufferedPieceTakesTheNetRecordsNewHolesAndSharesItsInternals)
{
    piece = MakePiece(Rect(-1, -1, 101, 61));
    PieceRecord* net = MakePiece(Rect(0, 0, 100, 60));
    net->holes = new HoleBlock{MakePiece(Rect(10, 10, 20, 20))};
    net->holeCount = 1;
    AddInternal(net, InternalContour, 0, 0, 0, 0).contour = MakePiece(Rect(40, 10, 60, 30));
    piece->netOutline = net;
    // Both records point at one internals block, while each has a count of its own that must
    // follow a change.
    piece->internals = net->internals;
    piece->internalCount = net->internalCount;
    ASSERT_EQ(BuildHoleTree(net), 1);
    Holes().current = Holes().head;  // the contour
    ContourToHole(0);
    // The tree was built from the net record, so that is what gets rewritten; the third argument
    // names the buffered piece that has to be brought into line.
    ASSERT_EQ(ApplyHoleTree(net, 1, piece), 1);
    EXPECT_EQ(net->holeCount, 2);
    ASSERT_EQ(piece->holeCount, 2) << "a copy of the net record's holes";
    // Separate copies let each record release its own holes.
    EXPECT_NE((*piece->holes)[0], (*net->holes)[0]);
    EXPECT_EQ(piece->internals, net->internals);
    EXPECT_EQ(piece->internalCount, 0);
    // Drops the shared pointer before teardown, leaving the net record as the block's one holder.
    piece->internals = nullptr;
}

TEST_F(HoleTreeTest, GlobalSetAsksOnceForTheContoursWithSomethingInside)
{
    for (int answer : {1, 0}) {
        piece = MakePiece(Rect(0, 0, 100, 60));
        AddInternal(piece, InternalContour, 0, 0, 0, 0).contour = MakePiece(Rect(5, 5, 25, 25));
        AddInternal(piece, InternalContour, 0, 0, 0, 0).contour = MakePiece(Rect(35, 5, 55, 25));
        AddInternal(piece, InternalContour, 0, 0, 0, 0).contour = MakePiece(Rect(65, 5, 85, 25));
        // The buttons lie in the first and second contours; the third stays empty.
        AddInternal(piece, InternalButton, 15, 15, 1, 0);
        AddInternal(piece, InternalButton, 45, 15, 1, 0);
        ASSERT_EQ(BuildHoleTree(piece), 1);
        int asked = 0;
        // Two contours hold something, yet the callback runs once and its answer covers both.
        GlobalSetHoleTree(1, -1, -1, [&] {
            ++asked;
            return answer;
        });
        EXPECT_EQ(asked, 1) << answer;
        const int holes =
            (E(0).kind == HoleKindHole) + (E(1).kind == HoleKindHole) + (E(2).kind == HoleKindHole);
        EXPECT_EQ(holes, answer == 0 ? 1 : 3) << answer;
        EXPECT_EQ(E(2).kind, HoleKindHole) << "the contour with nothing inside always goes";
        ASSERT_EQ(ApplyHoleTree(piece, 1, piece), 1);
        // With answer 0 two contours and two buttons stay, which makes 4; with 1 nothing is left.
        EXPECT_EQ(piece->internalCount, answer == 0 ? 4 : 0) << "the buttons inside go with their holes";
        FreePieceRecord(piece, 1);
    }
}

}  // namespace
