/*
 * Checks the circle special on a circle whose centre differs from size to size while its radius is
 * shared by them all. The circle is turned into a contour, a move outline and curve pieces, and
 * points on the results are measured against the centre of the size in question. Other tests edit
 * the radius directly or from a piece's contour, and send the circle through a design file and
 * back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/output/SpecialChainDrawing.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PathPieces.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

class CircleSpecial : public ThreeSizeTest {
protected:
    // Centre at x = 9, 10, 12 in sizes 0, 1, 2; y = 5.
    static std::unique_ptr<CspCircle> Graded(double radius) { return MakeGradedCircle(radius); }
};

TEST_F(CircleSpecial, AContourFollowsTheCentreInEverySize)
{
    auto circle = Graded(2.0);
    std::unique_ptr<CspContour> contour(circle->ToContour());
    ASSERT_NE(contour, nullptr);
    // Eight curve points, two to a quarter: the even ones are grade points, the odd ones lie
    // between them. Both sorts must keep the distance 2 from the centre of their own size, or the
    // contour would lose its shape in the graded sizes.
    ASSERT_EQ(contour->GetPointCount(), 8);
    EXPECT_TRUE(contour->IsClosed());
    EXPECT_EQ(contour->GetCode(), 10004);
    EXPECT_EQ(contour->GetLayer(), 2);
    const double xs[] = {9, 10, 12};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(contour->IsGradePoint(k), k % 2 == 0 ? 1 : 0) << k;
        EXPECT_EQ(contour->IsCurvePoint(k), 1);
        for (int s = 0; s < 3; ++s) {
            const Cpoint_type p = contour->GetPointAtSize(k, s);
            EXPECT_NEAR(std::hypot(p.x - xs[s], p.y - 5.0), 2.0, 1e-9) << k << " " << s;
        }
    }
    // A circle this small yields no contour, so callers have to expect null.
    EXPECT_EQ(Graded(0.01)->ToContour(), nullptr);
}

TEST_F(CircleSpecial, RadiusEdits)
{
    auto circle = Graded(2.0);
    // Shrinking 2.0 by 2.0 would leave no radius, so the edit is refused and the old value stays.
    circle->ExtendBy(-2.0, 0, 0);
    EXPECT_EQ(circle->GetRadius(), 2.0);
    circle->ExtendBy(1.0, 0, 0);
    EXPECT_EQ(circle->GetRadius(), 3.0);
    // Distance is measured to the ring. In size 1 the centre (10, 5) is a full radius away, and
    // (13, 5) lies on the ring.
    EXPECT_DOUBLE_EQ(circle->DistanceTo(10, 5, 1), 3.0);
    EXPECT_DOUBLE_EQ(circle->DistanceTo(13, 5, 1), 0.0);
    // With an x factor of 0 the radius follows the y factor without its sign: 3 * 2 = 6.
    circle->Scale(0.0, -2.0, 1);
    EXPECT_EQ(circle->GetRadius(), 6.0);

    // A rectangle 0..20 by 0..20: the centre comes closest to its bottom edge (5) in
    // every size, and to its left edge in size 0 (9) only when that is nearer.
    Celement* piece = PieceBuilder({{0, 0}, {20, 0}, {20, 20}, {0, 20}}).SizeCount(3).Add();
    auto snapped = Graded(1.0);
    snapped->SnapToContour(piece, 1, 0);
    EXPECT_NEAR(snapped->GetRadius(), 5.0, 1e-9);
    // Without a piece to snap to, the radius stays as it was.
    snapped->SnapToContour(nullptr, 1, 0);
    EXPECT_NEAR(snapped->GetRadius(), 5.0, 1e-9);
}

TEST_F(CircleSpecial, OutlinesForTheMoveTool)
{
    auto circle = Graded(2.0);
    std::unique_ptr<CContourPath> outline(circle->CreateOutline(2));
    ASSERT_EQ(outline->GetCount(), 4);
    EXPECT_TRUE(outline->IsClosed());
    EXPECT_DOUBLE_EQ(outline->GetX(0), 10.0);  // left of the centre at x = 12
    EXPECT_DOUBLE_EQ(outline->GetY(1), 7.0);   // top
    EXPECT_TRUE(outline->IsCurveAt(2));
}

TEST_F(CircleSpecial, FourQuarterArcsForSnapping)
{
    auto circle = Graded(2.0);
    // Asked for size -1, the arcs lie around x = 10, the centre in size 1. The list is a raw chain
    // that the caller has to free.
    CPathPieceNode* list = circle->ToCurvePieces(-1);
    int count = 0;
    for (CPathPieceNode* n = list; n; n = n->next, ++count) {
        const CPathPiece& piece = *n->piece;
        EXPECT_NEAR(std::hypot(piece.X(0.5) - 10.0, piece.Y(0.5) - 5.0), 2.0, 1e-9);
    }
    EXPECT_EQ(count, 4);
    FreePathPieceList(list);
}

TEST_F(CircleSpecial, RecordsReadBackEqual)
{
    auto circle = Graded(2.5);
    for (int size = 0; size < 3; ++size) {
        TempDesignFile file;
        // The record holds the position of the size being saved. Read back, that position is found
        // in size 0, whichever size it came from.
        SaveSpecialChain(circle.get(), file.get(), size, -1, 0);
        std::rewind(file.get());
        ASSERT_EQ(ReadDesignByte(file.get()), 13);
        std::unique_ptr<Cspecial_list> back(ReadSpecial(file.get()));
        auto* read = dynamic_cast<CspCircle*>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_NEAR(read->GetRadius(), 2.5, 1e-6);
        EXPECT_NEAR(read->PositionAt(0).x, circle->PositionAt(size).x, 1e-5);
        EXPECT_EQ(read->GetCode(), 10004);
        EXPECT_EQ(read->GetLayer(), 2);
        EXPECT_EQ(read->GetName(), "C1");
    }
    std::unique_ptr<Cspecial_list> copy(circle->Clone(0));
    EXPECT_EQ(copy->GetMovieName(), "");
    // The clone came without a movie name, so the original's is emptied too before the two are
    // compared.
    circle->SetMovieName("");
    EXPECT_TRUE(circle->IsEqual(copy.get(), 0, 0));
    circle->Mirror(0, 0.0, 0.0);
    EXPECT_EQ(circle->GetName(), "C1/fX");
    // The mirror reaches size 2 as well: 12 becomes -12.
    EXPECT_DOUBLE_EQ(circle->PositionAt(2).x, -12.0);
}

}  // namespace
