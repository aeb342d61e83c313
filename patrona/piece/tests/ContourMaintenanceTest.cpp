/*
 * Checks the upkeep of a piece's contour: cutting loops, summing signed areas, collecting
 * positions, and inserting, appending and removing points. Each test builds a small contour whose
 * result can be worked out by hand, runs the maintenance call and compares points, indices and
 * attributes. Points are addressed by index, and removals and insertions move the indices behind
 * them, so the order of the calls inside a test matters. The special defined here stands in for
 * internal elements and records the flag it is asked with.
 */
#include <memory>
#include <utility>
#include <vector>

#include "patrona/testing/BlockDimensionRefs.h"
#include "PieceTestEnv.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/notches/Dart.h"
#include "patrona/testing/StubSpecial.h"

namespace {

using XY = std::pair<double, double>;

class ContourMaintenance : public PieceModelFixture {
protected:
    // The points start as non-grade points, so a test marks just the ones it needs. The caller
    // owns the piece.
    std::unique_ptr<Celement> Piece(std::initializer_list<XY> points)
    {
        return PieceBuilder(points).AsNewPiece().Grade(0).Loose();
    }
};

// An internal element with one point position per entry.
class PositionSpecial : public StubSpecial {
public:
    PositionSpecial(int kind, int count)
        : StubSpecial(nullptr, 0, kind), positions(static_cast<size_t>(count))
    {}
    Cspecial_list* Clone(int) const override { return nullptr; }
    int CollectPositions(std::vector<CPointPosition*>& out, int flag) override
    {
        lastFlag = flag;
        // The vector gets its size once, in the constructor, so the addresses handed out here stay
        // valid for the pointer comparisons in the test.
        for (auto& p : positions)
            out.push_back(&p);
        return 1;
    }
    std::vector<CPointPosition> positions;
    // The flag of the last call, -1 while the element has not been asked.
    int lastFlag = -1;
};

}  // namespace

TEST_F(ContourMaintenance, LoopsAreCutAtTheirCrossing)
{
    struct Case {
        const char* name;
        std::vector<XY> points;
        std::vector<XY> after;
        // Where the new point stands in the shortened contour; 0 when the part cut away held the
        // old point 0.
        int crossingIndex;
    };
    // In the first row segment 2 runs from (10, 10) to (12, 4) and segment 4 from (12, 6) to (10,
    // 0). They meet 5/6 along the first and 1/6 along the second, at (35/3, 5), so points 3 and 4
    // give way to one point there.
    const Case cases[] = {
        // A square whose right side twists into a small loop: the loop goes.
        {"twisted side",
         {{0, 0}, {0, 10}, {10, 10}, {12, 4}, {12, 6}, {10, 0}},
         {{0, 0}, {0, 10}, {10, 10}, {35.0 / 3.0, 5}, {10, 0}},
         3},
        // Touching itself at a vertex: a crossing point goes in there; the small lobe goes.
        {"touch at a vertex", {{0, 0}, {0, 4}, {2, 2}, {3, 3}, {3, 1}, {2, 2}}, {{0, 0}, {0, 4}, {2, 2}}, 2},
        // A bow tie whose first lobe runs anticlockwise: the outer part goes and the
        // crossing point becomes point 0.
        {"outer lobe goes", {{4, 0}, {4, 2}, {0, 0}, {0, 2}}, {{2, 1}, {0, 0}, {0, 2}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Celement> piece(CreateNewPiece(0));
        for (auto [x, y] : c.points)
            piece->AppendNewPoint(x, y);
        // Twice the signed area before the cut. In the second row it is 10, of which the small
        // lobe makes 2, so 8 of the same sign must remain.
        const double before = piece->LoopAreaSum(0, 0);
        piece->RemoveLoops();
        const std::vector<XY> got = ContourXY(*piece);
        ASSERT_EQ(got.size(), c.after.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, c.after[i].first, 1e-9) << i;
            EXPECT_NEAR(got[i].second, c.after[i].second, 1e-9) << i;
            // A point stores its own index, so the cut has to renumber the points behind it as
            // well as drop the loop.
            EXPECT_EQ(piece->GetPointAt(static_cast<int>(i))->GetIndex(), static_cast<int>(i));
        }
        EXPECT_FALSE(piece->GetPointAt(c.crossingIndex)->IsCurvePoint());
        // The bow tie has two equal lobes of opposite sense: its sum before the cut is 8 - 8 = 0,
        // and a product with it says nothing about orientation.
        if (c.crossingIndex > 0) {
            EXPECT_GT(before * piece->LoopAreaSum(0, 0), 0.0);  // orientation kept
        }
    }
}

TEST_F(ContourMaintenance, CrossingPointInheritsFromTheRemovedPoints)
{
    struct Case {
        int grade3, grade4, curve3, curve4;
        int grade, curve;
    };
    // In these rows the crossing is a grade point when either removed point was one, and a curve
    // point only when both were.
    const Case cases[] = {
        {0, 0, 1, 1, 0, 1},
        {1, 0, 1, 0, 1, 0},
        {0, 1, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        auto piece = Piece({{0, 0}, {0, 10}, {10, 10}, {12, 4}, {12, 6}, {10, 0}});
        // Point 2 stays in the contour just before the crossing. Its seam width 0.5 and corner
        // type 100 would show up below if the new point took its attributes from its predecessor.
        piece->GetPointAt(2)->SetSeamWidth(0.5);
        piece->GetPointAt(2)->SetCornerType(100);
        CContourPoint* p3 = piece->GetPointAt(3);
        CContourPoint* p4 = piece->GetPointAt(4);
        p3->SetGradePoint(c.grade3);
        p4->SetGradePoint(c.grade4);
        p3->SetCurve(c.curve3);
        p4->SetCurve(c.curve4);
        p4->SetSeamWidth(1.5);
        p4->SetSecondSeamWidth(2.5);
        p4->SetHasSecondSeamWidth(1);
        p4->SetSeamFlag(1);
        p4->SetCornerType(103);
        piece->RemoveLoops();
        ASSERT_EQ(piece->GetPointCount(), 5);
        const CContourPoint* cross = piece->GetPointAt(3);
        EXPECT_EQ(cross->IsGradePoint(), c.grade);
        EXPECT_EQ(cross->IsCurvePoint(), c.curve);
        // The crossing starts the segment the last removed point started.
        EXPECT_EQ(cross->GetSeamWidth(), 1.5);
        EXPECT_EQ(cross->GetSecondSeamWidth(), 2.5);
        EXPECT_EQ(cross->HasSecondSeamWidth(), 1);
        EXPECT_EQ(cross->GetSeamFlag(), 1);
        EXPECT_EQ(cross->GetCornerType(), 103);
    }
}

TEST_F(ContourMaintenance, CrossingPointFollowsTheSizesWhereTheLoopCrosses)
{
    Sizes(3, 0);
    auto piece = Piece({{4, 0}, {4, 2}, {0, 0}, {0, 2}});
    // Size 1 is the shape moved by (1, 0); at size 2 the tie is undone.
    for (int i = 0; i < 4; ++i) {
        CContourPoint* p = piece->GetPointAt(i);
        p->SetXAtSize(1, p->GetX() + 1);
    }
    // Size 2 becomes the rectangle (0, 2), (0, 0), (4, 0), (4, 2), whose segments 1 and 3 are
    // parallel and do not meet.
    piece->GetPointAt(0)->SetXAtSize(2, 0);
    piece->GetPointAt(0)->SetYAtSize(2, 2);
    piece->GetPointAt(1)->SetXAtSize(2, 0);
    piece->GetPointAt(1)->SetYAtSize(2, 0);
    piece->GetPointAt(2)->SetXAtSize(2, 4);
    piece->GetPointAt(2)->SetYAtSize(2, 0);
    piece->GetPointAt(3)->SetXAtSize(2, 4);
    piece->GetPointAt(3)->SetYAtSize(2, 2);
    piece->RemoveLoops();
    const CContourPoint* cross = piece->GetPointAt(0);
    // The base size crosses at (2, 1), so the shape moved by one unit crosses at (3, 1).
    EXPECT_NEAR(cross->GetXAtSize(1), 3.0, 1e-9);
    EXPECT_NEAR(cross->GetYAtSize(1), 1.0, 1e-9);
    // No crossing at size 2: the point stays where its insertion put it, on segment 1
    // halfway (from (0, 0) to (4, 0) there).
    EXPECT_NEAR(cross->GetXAtSize(2), 2.0, 1e-9);
    EXPECT_NEAR(cross->GetYAtSize(2), 0.0, 1e-9);
}

TEST_F(ContourMaintenance, SegmentsOneShortSegmentApartNeverCross)
{
    struct Case {
        double gap;
        bool crosses;
    };
    // Segment 2 starts gap above the end of segment 0 and heads down to (0.5, -1), so on paper the
    // two meet in both rows, near x = 0.98 and x = 0.95. With the short segment between them only
    // 0.05 long, the meeting does not count.
    const Case cases[] = {{0.05, false}, {0.1, true}};
    for (const Case& c : cases) {
        auto piece = Piece({{0, 0}, {1, 0}, {1, c.gap}, {0.5, -1}, {-1, 0.5}});
        double x = 0, y = 0;
        EXPECT_EQ(piece->SegmentsCross(0, 2, x, y, Design().Tolerance), c.crosses) << c.gap;
        // The answer must not depend on which segment is named first.
        EXPECT_EQ(piece->SegmentsCross(2, 0, x, y, Design().Tolerance), c.crosses) << c.gap;
    }
    // Small contours are left alone.
    auto small = Piece({{0, 0}, {1, 1}, {1, 0}});
    small->RemoveLoops();
    EXPECT_EQ(small->GetPointCount(), 3);
}

TEST_F(ContourMaintenance, LoopAreaSumIsSignedByTurningSense)
{
    auto piece = Piece({{0, 0}, {0, 2}, {2, 2}, {2, 0}});  // clockwise
    // The sum is twice the area: the square of side 2 has area 4 and gives 8, positive because it
    // runs clockwise.
    EXPECT_NEAR(piece->LoopAreaSum(0, 0), 8.0, 1e-12);
    EXPECT_NEAR(piece->LoopAreaSum(4, 4), 8.0, 1e-12);  // indices wrap
    EXPECT_NEAR(piece->LoopAreaSum(0, 2), 4.0, 1e-12);  // half the square, closed back
    // From point 2 the walk passes the end of the contour to reach point 0, which takes in the
    // other half.
    EXPECT_NEAR(piece->LoopAreaSum(2, 0), 4.0, 1e-12);
}

TEST_F(ContourMaintenance, PositionsComeInAFixedOrder)
{
    auto piece = Piece({{0, 0}, {0, 4}, {4, 4}});
    piece->GetPointAt(1)->SetGradePoint(1);
    CDartRecord record;
    record.pointOffset = 1;
    auto* dart = new Cmatper(record);
    piece->GetPointAt(2)->SetFirstAttached(dart);
    auto* base = new PositionSpecial(SpecialKindBaseLine, 2);
    auto* contour = new PositionSpecial(SpecialKindContour, 1);
    auto* button = new PositionSpecial(SpecialKindButton, 1);
    contour->InsertAfter(base);
    button->InsertAfter(contour);
    piece->SetFirstSpecial(base);

    std::vector<CPointPosition*> all;
    EXPECT_TRUE(piece->CollectPositions(all, 0, 0));
    // The contour's points come first, then the point of the dart attached to point 2, then the
    // internal elements in list order. Addresses are compared, so equal copies of the positions
    // would not pass.
    const std::vector<CPointPosition*> expectAll = {
        piece->GetPointAt(0), piece->GetPointAt(1), piece->GetPointAt(2),   &dart->DartPoint(),
        &base->positions[0],  &base->positions[1],  &contour->positions[0], &button->positions[0]};
    EXPECT_EQ(all, expectAll);

    std::vector<CPointPosition*> graded;
    EXPECT_TRUE(piece->CollectPositions(graded, 1, 1));
    // With both arguments 1, points 0 and 2 drop out as non-grade points, and the base line and
    // the internal contour drop out whole.
    const std::vector<CPointPosition*> expectGraded = {piece->GetPointAt(1), &dart->DartPoint(),
                                                       &button->positions[0]};
    EXPECT_EQ(graded, expectGraded);
    // The button is asked with flag 0 even though the piece was called with 1.
    EXPECT_EQ(button->lastFlag, 0);
}

TEST_F(ContourMaintenance, InsertedPointsShiftIndexReferencesWhenAsked)
{
    auto piece = Piece({{0, 0}, {0, 4}, {4, 4}, {4, 0}});
    AddBlockDimension(*piece, {0, 1, 2, 3});
    CContourPoint source(1, 1, 0, 0);
    source.SetTraceMark(1);
    // The new point takes index 2, so the references to 2 and 3 must move on to 3 and 4 to keep
    // naming the same points. The trace mark of the source is not carried over.
    CContourPoint* added = piece->InsertPoint(source, piece->GetPointAt(1), 1, 1);
    EXPECT_EQ(added->GetIndex(), 2);
    EXPECT_EQ(added->GetTraceMark(), 0);
    EXPECT_EQ(ReferencedPoints(*piece), (std::vector<int>{0, 1, 3, 4}));
    piece->InsertPoint(source, piece->GetPointAt(4), 1, 0);
    EXPECT_EQ(ReferencedPoints(*piece), (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(piece->GetPointCount(), 6);
}

TEST_F(ContourMaintenance, AppendingCountingAndTraceMarks)
{
    auto piece = Piece({{0, 0}, {0, 4}});
    auto other = Piece({{4, 4}, {4, 0}, {2, -1}});
    // With keep 0 the appended points get ids of their own, with keep 1 they keep those of the
    // source. The two rounds leave 2 + 3 + 3 = 8 points.
    for (int keep : {0, 1}) {
        const int before = piece->GetPointCount();
        EXPECT_EQ(piece->AppendPointsOf(*other, 1, keep), 3);
        ASSERT_EQ(piece->GetPointCount(), before + 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(piece->GetPointAt(before + i)->GetX(), other->GetPointAt(i)->GetX());
            EXPECT_EQ(piece->GetPointAt(before + i)->GetId() == other->GetPointAt(i)->GetId(), keep == 1);
        }
    }
    piece->GetPointAt(1)->SetSelected(1)->SetGradePoint(1);
    piece->GetPointAt(2)->SetSelected(1);
    EXPECT_EQ(piece->CountSelectedPoints(0), 2);
    // With argument 1 only selected grade points count, which leaves out point 2.
    EXPECT_EQ(piece->CountSelectedPoints(1), 1);
    EXPECT_TRUE(PointIsSelected(*piece->GetPointAt(1)));

    for (int i : {0, 3, 4})
        piece->GetPointAt(i)->SetTraceMark(1);
    // The result is the number of points left, 8 - 3 = 5. Old point 1 at (0, 4) moves up to index
    // 0.
    EXPECT_EQ(piece->RemoveTraceMarkedPoints(), 5);
    EXPECT_EQ(piece->GetPointAt(0)->GetY(), 4.0);
}
