/*
 * Checks how the per-size tables of notches and contour points follow edits to the design's list
 * of sizes, first by calling the notch functions on a single notch, then through a piece whose
 * points and notches change together. Tables are compared by length as well as by value. The
 * design's size count is state shared with the code under test, and order matters: it is raised
 * before an insertion but lowered only after a deletion.
 */
#include <cmath>

#include "patrona/notches/NotchPlacement.h"
#include "PieceTestEnv.h"
#include "patrona/piece/PieceSizes.h"

namespace {
class PieceSizesTest : public PieceModelFixture {
protected:
    static std::vector<double> Distances(const Cnotch& n)
    {
        std::vector<double> d;
        for (int i = 0; i < n.FirstSetShape.PointDistance.GetCount(); ++i)
            d.push_back(n.FirstSetShape.PointDistance.GetAt(i));
        return d;
    }
    static void ExpectNear(const std::vector<double>& got, const std::vector<double>& want)
    {
        // Stops before want[i] could run past its end; the fatal assertion leaves just this
        // helper, not the calling test. The 0.005 below lets 11.33 stand for 11.333.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], want[i], 0.005) << i;
    }
};
}  // namespace

// A gap is divided evenly: 10 to 14 with two new sizes gives steps of 4/3, hence 11.33 and 12.67.
// Past either end the nearest step is carried on, so {8, 10} grows to 12 and 14. A lone size has
// no step, so its value is repeated.
TEST_F(PieceSizesTest, NotchSizesInsertedBetweenAndAtTheEnds)
{
    struct Row {
        std::vector<double> old;
        int base, index, count;
        std::vector<double> expected;
    } rows[] = {
        {{6, 8, 10, 14}, 0, 3, 1, {6, 8, 10, 12, 14}},
        {{6, 8, 10, 14}, 0, 3, 2, {6, 8, 10, 11.33, 12.67, 14}},
        {{8, 10}, 0, 2, 2, {8, 10, 12, 14}},
        {{8}, 0, 1, 2, {8, 8, 8}},
        {{10, 12}, 1, 0, 1, {8, 10, 12}},
    };
    for (const Row& r : rows) {
        ResetDesign();
        CContourPoint point;
        Cnotch* notch = new Cnotch();
        point.GetNotches().Add(notch);
        for (size_t i = 0; i < r.old.size(); ++i) {
            notch->FirstSetShape.PointDistance.ElementAt(static_cast<int>(i)) = r.old[i];
            notch->FirstSetShape.ElementAt(static_cast<int>(i)) = 2;
            notch->FirstSetShape.GradeParam.ElementAt(static_cast<int>(i)) = 0.5;
        }
        // The count set here already includes the new sizes, while the notch's tables still have
        // their old length.
        Sizes(static_cast<int>(r.old.size()) + r.count, r.base);
        NotchInsertSizes(*notch, r.index, r.count, 0);
        ExpectNear(Distances(*notch), r.expected);
        EXPECT_EQ(notch->FirstSetShape.GetAt(r.index), 2);
        EXPECT_EQ(notch->FirstSetShape.GradeParam.GetCount(), Design().SizeCount);
    }
}

// Size 4 is deleted from 0 to 60 in steps of 10. With keep, the later sizes hold their values;
// without it, the step from 30 to 40 goes too and they drop to 40 and 50.
TEST_F(PieceSizesTest, NotchSizeDeletedWithAndWithoutItsStep)
{
    for (int keep : {0, 1}) {
        Sizes(7, 2);
        Cnotch notch;
        for (int i = 0; i < 7; ++i) {
            notch.FirstSetShape.PointDistance.ElementAt(i) = 10.0 * i;
            notch.FirstSetShape.EndY.ElementAt(i) = i;
            notch.FirstSetShape.GradeParam.ElementAt(i) = 100.0 + i;
        }
        NotchDeleteSize(notch, 4, keep);
        const std::vector<double> expected =
            keep ? std::vector<double>{0, 10, 20, 30, 50, 60} : std::vector<double>{0, 10, 20, 30, 40, 50};
        ExpectNear(Distances(notch), expected);
        EXPECT_EQ(notch.FirstSetShape.EndY.GetAt(5), keep ? 6.0 : 5.0);
        // The placement parameter is only cut, never moved.
        EXPECT_EQ(notch.FirstSetShape.GradeParam.GetCount(), 6);
        EXPECT_EQ(notch.FirstSetShape.GradeParam.GetAt(4), 104.0);
    }
}

// A 1 in the list marks a size to recompute, a 0 an anchor. Size 1 becomes 6, half way between 2
// and 10; size 3 is already 20, half way between 10 and 30.
TEST_F(PieceSizesTest, NotchAveragingFillsBetweenAnchors)
{
    Sizes(5, 2);
    Cnotch notch;
    const double start[] = {2, 7, 10, 20, 30};
    for (int i = 0; i < 5; ++i)
        notch.FirstSetShape.PointDistance.ElementAt(i) = start[i];
    NotchAverageSizes(notch, 1, {0, 1, 0, 1, 0}, 0);
    ExpectNear(Distances(notch), {2, 6, 10, 20, 30});
    // With no anchor marked, the base size (index 2) supplies the value, so all sizes become 10.
    NotchAverageSizes(notch, 1, {1, 1, 1, 1, 1}, 0);
    ExpectNear(Distances(notch), {10, 10, 10, 10, 10});
    for (int i = 0; i < 5; ++i)
        notch.FirstSetShape.PointDistance.ElementAt(i) = start[i];
    NotchAverageSizes(notch, 1, {0, 0, 0, 0, 1, 1}, 0);  // beyond the last anchor: its step
    ExpectNear(Distances(notch), {2, 7, 10, 20, 30});
    // Before the first anchor the next step is carried back: 7 - (10 - 7) = 4.
    NotchAverageSizes(notch, 1, {1, 0, 0, 0, 0}, 0);
    ExpectNear(Distances(notch), {4, 7, 10, 20, 30});
}

TEST_F(PieceSizesTest, NotchSizesMoveAndPermuteTogether)
{
    Sizes(3, 0);
    Cnotch notch;
    for (int i = 0; i < 3; ++i) {
        notch.FirstSetShape.PointDistance.ElementAt(i) = i;
        notch.FirstSetShape.BaseX.ElementAt(i) = 10 + i;
        notch.FirstSetShape.ElementAt(i) = i + 1;
    }
    NotchMoveSize(notch, 0, 2);
    ExpectNear(Distances(notch), {1, 2, 0});
    EXPECT_EQ(notch.FirstSetShape.BaseX.GetAt(2), 10.0);
    EXPECT_EQ(notch.FirstSetShape.GetAt(2), 1);
    // Entry i is the new position of size i, not the old one: 1 goes to slot 2, 2 to slot 0 and 0
    // to slot 1.
    NotchPermuteSizes(notch, {2, 0, 1}, 0);
    ExpectNear(Distances(notch), {2, 0, 1});
    NotchPermuteSizes(notch, {0, 0}, 0);  // too short: ignored
    ExpectNear(Distances(notch), {2, 0, 1});
}

TEST_F(PieceSizesTest, SizeEditsReachEveryPointAndNotchOfAPiece)
{
    Sizes(3, 0);
    Celement* piece = CreateRectanglePiece(10, 10, 0);
    for (int i = 0; i < 4; ++i) {
        CContourPoint* p = piece->GetPointAt(i);
        p->SetDX(1, 1.0);
        p->SetDX(2, 1.0);
        AddNotch(*p, {5, 6, 7});
    }
    // The placements asked for, held back (the distances checked are the stored ones).
    CNotchPlacementBatch batch;

    // One size inserted between sizes 0 and 1: the step is split.
    Sizes(4, 0);
    piece->InsertSizes(1, "M", 1, 0);
    for (int i = 0; i < 4; ++i) {
        const CContourPoint* p = piece->GetPointAt(i);
        EXPECT_NEAR(p->GetXAtSize(1) - p->GetX(), 0.5, 1e-12);
        EXPECT_NEAR(p->GetXAtSize(3) - p->GetX(), 2.0, 1e-12);
        ExpectNear(Distances(*p->GetNotches()[0]), {5, 5.5, 6, 7});
    }
    EXPECT_EQ(batch.Requests(), 1);

    // Deleting it again with keep: every other size stays where it was.
    piece->DeleteSize(1, 1);
    Sizes(3, 0);
    for (int i = 0; i < 4; ++i) {
        const CContourPoint* p = piece->GetPointAt(i);
        EXPECT_NEAR(p->GetXAtSize(2) - p->GetX(), 2.0, 1e-12);
        EXPECT_EQ(p->GetSizeCount(), 3);
        ExpectNear(Distances(*p->GetNotches()[0]), {5, 6, 7});
    }

    // Swapping: positions exchange, notches are only re-placed; bad indices do nothing.
    piece->SwapSizes(1, 2, 0);
    EXPECT_NEAR(piece->GetPointAt(2)->GetXAtSize(1) - piece->GetPointAt(2)->GetX(), 2.0, 1e-12);
    ExpectNear(Distances(*piece->GetPointAt(2)->GetNotches()[0]), {5, 6, 7});
    EXPECT_EQ(batch.Requests(), 2);
    for (auto [a, b] : {std::pair{1, 1}, std::pair{-1, 2}, std::pair{0, 3}})
        piece->SwapSizes(a, b, 0);
    EXPECT_EQ(batch.Requests(), 2);

    // Unlike the swap, a permutation carries the notch distances along, so 6 and 7 change places.
    // The x offsets return to 0, 1, 2.
    piece->PermuteSizes({0, 2, 1}, 0);
    EXPECT_NEAR(piece->GetPointAt(0)->GetXAtSize(2) - piece->GetPointAt(0)->GetX(), 2.0, 1e-12);
    ExpectNear(Distances(*piece->GetPointAt(0)->GetNotches()[0]), {5, 7, 6});
    piece->PermuteSizes({0, 1, 1}, 0);  // not a permutation
    EXPECT_EQ(batch.Requests(), 3);
}

// 597 + 3 would make 600 sizes and is refused as a whole, not cut down to what fits; 597 + 2 = 599
// is accepted.
TEST_F(PieceSizesTest, AppendedSizesStayWithinTheTable)
{
    Sizes(597, 0);
    auto* piece = new Celement();
    AddNotch(*piece->AppendNewPoint(0, 0), {1.0});
    piece->AppendSizes(3);
    EXPECT_EQ(piece->GetPointAt(0)->GetSizeCount(), 597);
    piece->AppendSizes(2);
    EXPECT_EQ(piece->GetPointAt(0)->GetSizeCount(), 599);
    // The notch started with one distance and grows by the two new sizes, not up to 599.
    EXPECT_EQ(piece->GetPointAt(0)->GetNotches()[0]->FirstSetShape.PointDistance.GetCount(), 3);
    delete piece;
}
