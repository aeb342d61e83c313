// The operations on chains of path crossings: sorted insertion, removal of duplicates,
// linking chains, the crossings around a segment, the nearest crossing, binding crossings
// to contour points and marking one on the board.

#include <gtest/gtest.h>

#include <vector>

#include "misc/Point.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/testing/PatronaTest.h"

namespace {

using IntersectionChainTest = PatronaTest;

// A record at (x, y) with the two indices and the first parameter.
CPathIntersection* Crossing(double x, double y, int first, int second, double paramA = 0.0)
{
    // The record is allocated here and belongs to the test, which frees it with its chain or by
    // itself.
    return new CPathIntersection(x, y, first, second, paramA, 0.0);
}

// A chain of the records in the given order; returns its head.
CPathIntersection* ChainOf(const std::vector<CPathIntersection*>& records)
{
    // Links the records exactly as given, without sorting, so tests can set up orders and repeats
    // of their choice. The list must not be empty, as the first record is returned.
    for (size_t i = 1; i < records.size(); ++i)
        records[i]->InsertAfter(records[i - 1]);
    return records.front();
}

std::vector<CPathIntersection*> Walk(CPathIntersection* head)
{
    std::vector<CPathIntersection*> out;
    // Follows the forward links alone; tests that care about the backward links check GetPrev
    // themselves.
    for (CPathIntersection* r = head; r; r = r->Next())
        out.push_back(r);
    return out;
}

TEST_F(IntersectionChainTest, InsertingKeepsTheChainByFirstIndexThenParameter)
{
    CPathIntersection* head = nullptr;
    CPathIntersection* a = Crossing(0, 0, 3, 0, 0.5);
    CPathIntersection* b = Crossing(1, 0, 1, 0, 0.2);
    CPathIntersection* c = Crossing(2, 0, 3, 0, 0.1);
    for (CPathIntersection* r : {a, b, c})
        head = r->InsertSorted(head);
    // b leads with first index 1; a and c share index 3, so the parameter decides and 0.1 comes
    // before 0.5.
    EXPECT_EQ(Walk(head), (std::vector<CPathIntersection*>{b, c, a}));
    // A record equal to one in the chain goes in front of it.
    CPathIntersection* d = Crossing(3, 0, 3, 0, 0.1);
    head = d->InsertSorted(head);
    EXPECT_EQ(Walk(head), (std::vector<CPathIntersection*>{b, d, c, a}));
    // Index 0 beats the large parameter 9.0: the parameter counts only between records with the
    // same first index.
    CPathIntersection* e = Crossing(4, 0, 0, 0, 9.0);
    head = e->InsertSorted(head);
    EXPECT_EQ(head, e);
    EXPECT_EQ(head->GetPrev(), nullptr);
    head->DeleteChain();
}

TEST_F(IntersectionChainTest, CrossingsAtOnePlaceReduceToTheFirst)
{
    const double t = Design().Tolerance;
    CPathIntersection* first = Crossing(5, 5, 0, 1);
    CPathIntersection* apart = Crossing(5 + 3 * t, 5, 2, 3);
    CPathIntersection* head = ChainOf(
        {first, Crossing(5, 5, 1, 2), apart, Crossing(5, 5 + t / 2, 4, 5), Crossing(5 + 3 * t, 5, 6, 7)});
    // Two places remain, 5 and 5 + 3t. The second and fourth records lie 0 and t/2 from the first,
    // the last one falls on apart. Duplicates need not be neighbours, and differing indices do not
    // save them. The head survives, so the pointer stays usable.
    RemoveDuplicateIntersections(head);
    EXPECT_EQ(Walk(head), (std::vector<CPathIntersection*>{first, apart}));
    RemoveDuplicateIntersections(nullptr);
    head->DeleteChain();
}

TEST_F(IntersectionChainTest, AChainLinkedInFrontOfANodeKeepsItsOwnLinks)
{
    CPathIntersection* r1 = Crossing(1, 0, 0, 0);
    CPathIntersection* r2 = Crossing(2, 0, 0, 0);
    CPathIntersection* r3 = Crossing(3, 0, 0, 0);
    ChainOf({r1, r2, r3});
    CPathIntersection* before = Crossing(0, 0, 0, 0);
    CPathIntersection* node = Crossing(9, 0, 0, 0);
    ChainOf({before, node});
    // The whole chain from r1 on goes between before and node, so the links at both seams have to
    // be set in both directions.
    EXPECT_EQ(r1->LinkChainBefore(node), r1);
    EXPECT_EQ(Walk(before), (std::vector<CPathIntersection*>{before, r1, r2, r3, node}));
    EXPECT_EQ(node->GetPrev(), r3);
    EXPECT_EQ(r2->GetPrev(), r1);
    EXPECT_EQ(r2->GetNext(), r3);
    // A node inside the chain itself would make it run in a circle: nothing changes.
    r1->LinkChainBefore(r3);
    EXPECT_EQ(Walk(before), (std::vector<CPathIntersection*>{before, r1, r2, r3, node}));
    // Null cuts the chain from r2 on loose at both ends.
    r2->LinkChainBefore(nullptr);
    EXPECT_EQ(r2->GetPrev(), nullptr);
    EXPECT_EQ(r1->GetNext(), nullptr);
    EXPECT_EQ(Walk(r2), (std::vector<CPathIntersection*>{r2, r3, node}));
    // The cut left two separate chains, and each needs its own deletion.
    before->DeleteChain();
    r2->DeleteChain();
}

TEST_F(IntersectionChainTest, TheCrossingsAroundASegmentAreTheNearestBeforeAndAtOrAfterIt)
{
    CPathIntersection* head =
        ChainOf({Crossing(0, 0, 11, 5), Crossing(0, 0, 12, 9), Crossing(0, 0, 13, 0), Crossing(0, 0, 14, 0)});
    int first[2] = {-1, -1}, second[2] = {-1, -1};
    ASSERT_EQ(FindIntersectionsAround(head, 0, 10, first, second), 1);
    // Slot 0 is the nearest crossing before the segment, slot 1 the nearest at or after it.
    // Counting round 10 segments, 9 lies one before 0 while 5 lies five before it.
    EXPECT_EQ(second[0], 9);
    EXPECT_EQ(first[0], 12);
    EXPECT_EQ(second[1], 0);
    EXPECT_EQ(first[1], 13) << "ties keep the earlier record";
    ASSERT_EQ(FindIntersectionsAround(head, 7, 10, first, second), 1);
    // From segment 7, 5 is two back and 9 is two ahead; no wrapping is needed.
    EXPECT_EQ(second[0], 5);
    EXPECT_EQ(second[1], 9);
    // One crossing: both slots hold it.
    CPathIntersection* single = Crossing(0, 0, 4, 3);
    // The crossing lies on segment 3 itself, so it counts as at or after it, and going all the way
    // round it is also the nearest before.
    ASSERT_EQ(FindIntersectionsAround(single, 3, 10, first, second), 1);
    EXPECT_EQ(first[0], 4);
    EXPECT_EQ(first[1], 4);
    EXPECT_EQ(FindIntersectionsAround(nullptr, 0, 10, first, second), 0);
    // With no segments there is nothing to count round, so the search reports failure even though
    // the chain has records.
    EXPECT_EQ(FindIntersectionsAround(head, 0, 0, first, second), 0);
    head->DeleteChain();
    delete single;
}

TEST_F(IntersectionChainTest, TheNearestCrossingIsSoughtAmongThoseOfTheIndex)
{
    CPathIntersection* far = Crossing(10, 0, 2, 7);
    CPathIntersection* near = Crossing(1, 0, 2, 8);
    CPathIntersection* tie = Crossing(-1, 0, 2, 8);
    CPathIntersection* other = Crossing(0, 0, 3, 7);
    CPathIntersection* head = ChainOf({far, near, tie, other});
    const Cpoint_type origin(0, 0);
    // near and tie are both 1 away and the earlier one wins. other lies right on the origin but
    // has first index 3, so it is not considered.
    EXPECT_EQ(FindNearestIntersectionByOtherIndex(head, 2, origin), near);
    EXPECT_EQ(FindNearestIntersectionByOtherIndex(head, 3, origin), other);
    EXPECT_EQ(FindNearestIntersectionByOtherIndex(head, 4, origin), nullptr);
    // This search goes by the second index. far and other both have 7, and from (9, 0) they are 1
    // and 9 away.
    EXPECT_EQ(FindNearestIntersectionBySegment(head, 7, Cpoint_type(9, 0)), far);
    EXPECT_EQ(FindNearestIntersectionBySegment(head, 8, origin), near);
    EXPECT_EQ(FindNearestIntersectionBySegment(nullptr, 8, origin), nullptr);
    head->DeleteChain();
}

TEST_F(IntersectionChainTest, CrossingsAreBoundToThePointsThatStartTheirSegments)
{
    Ccont a, b;
    for (int i = 0; i < 4; ++i) {
        a.AppendNewPoint(i, 0);
        b.AppendNewPoint(0, i);
    }
    CPathIntersection* head = ChainOf({Crossing(0, 0, 1, 3), Crossing(0, 0, 2, 9)});
    ResolveIntersectionPoints(head, &a, &b);
    EXPECT_EQ(head->GetPointA(), a.GetPointAt(1));
    EXPECT_EQ(head->GetPointB(), b.GetPointAt(3));
    EXPECT_EQ(head->Next()->GetPointA(), a.GetPointAt(2));
    // The contour has four points, so index 9 runs round to 9 - 8 = 1.
    EXPECT_EQ(head->Next()->GetPointB(), b.GetPointAt(1)) << "indices run round the contour";
    // A null contour leaves that side as it is.
    ResolveIntersectionPoints(head, nullptr, &a);
    EXPECT_EQ(head->GetPointA(), a.GetPointAt(1));
    // Side B is bound anew, now to the other contour, while side A keeps its earlier point.
    EXPECT_EQ(head->GetPointB(), a.GetPointAt(3));
    EXPECT_EQ(head->SetPointA(nullptr), head);
    EXPECT_EQ(head->GetPointA(), nullptr);
    // The records point into the contours, so they go before the points do.
    head->DeleteChain();
    a.DeleteAll();
    b.DeleteAll();
}

TEST_F(IntersectionChainTest, MarkingPutsACrossAtTheCrossing)
{
    std::vector<Cpoint_type> marks;
    CPathIntersection* alone = Crossing(1, 2, 0, 0);
    alone->Mark();  // no board: nothing happens
    delete alone;
    // The hook holds marks by reference, so it may be called only while this test is running.
    ModelHooks().AddPointMarker = [&](double x, double y) { marks.emplace_back(x, y); };
    CPathIntersection* r = Crossing(3.5, -2, 0, 0);
    r->Mark();
    ASSERT_EQ(marks.size(), 1u);
    // The coordinates are handed on unchanged, which is why they are compared exactly.
    EXPECT_EQ(marks[0].x, 3.5);
    EXPECT_EQ(marks[0].y, -2);
    delete r;
}

}  // namespace
