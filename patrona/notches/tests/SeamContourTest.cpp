/*
 * Checks, one at a time, the steps that ready a contour for seaming or tidy the finished cut line.
 * On the way in, curves are cut into chords, short segments lose a point, corner codes that cannot
 * apply are reset and coincident points are parted. On the way out, points too close to the piece
 * are dropped and the start point is chosen. The tests call these functions directly on loose
 * pieces, which change in place, and read points, codes and widths back.
 */
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

#include "patrona/notches/Dart.h"
#include "patrona/notches/SeamContour.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

using XY = std::pair<double, double>;

class SeamContour : public PieceModelFixture {
protected:
    // The caller owns the piece; width 0 gives an outline without a seam.
    static std::unique_ptr<Celement> Piece(std::initializer_list<XY> points, double width = 0.0)
    {
        return PieceBuilder(points).AsNewPiece().Grade(1).Seam(width).Corner(SeamCornerCommon).Loose();
    }
};

// A square of side 10 whose left side is a quarter-circle bulge through `curvePoints`
// curve points, and whose bottom side is split into `straightPoints` corner points.
std::unique_ptr<Celement> BulgePiece(int curvePoints, int straightPoints)
{
    PieceBuilder piece;
    piece.Point(0, 0);
    for (int i = 1; i <= curvePoints; ++i) {
        // The angle stays strictly between 0 and pi, so the points lie on a half circle of radius
        // 5 about (0, 5) and never on its ends. A single curve point has a = pi / 2 and sits at
        // (-5, 5).
        const double a = std::numbers::pi * i / (curvePoints + 1);
        piece.Curve(-5.0 * std::sin(a), 5.0 - 5.0 * std::cos(a));
    }
    piece.Point(0, 10).Point(10, 10);
    // Runs from x = 10 towards 0 but stops one step short, because the first point (0, 0) closes
    // the side: four points give 10, 7.5, 5 and 2.5.
    for (int i = 0; i < straightPoints; ++i)
        piece.Point(10.0 - 10.0 * i / straightPoints, 0);
    return piece.AsNewPiece().Grade(1).Loose();
}

}  // namespace

TEST_F(SeamContour, CurvesAreCutIntoChordsHoweverLongTheContour)
{
    // The same bulge on a short contour and on one of more than 2,000 points.
    int counts[2] = {0, 0};
    int k = 0;
    for (int straight : {4, 2100}) {
        SCOPED_TRACE(straight);
        auto piece = BulgePiece(1, straight);
        const int before = piece->GetPointCount();
        const int inserted =
            SubdivideCurveSegments(*piece, 4.0 * Design().Tolerance, nullptr, nullptr, nullptr);
        EXPECT_GT(inserted, 0);
        ASSERT_EQ(piece->GetPointCount(), before + inserted);
        for (int i = 0; i < piece->GetPointCount(); ++i) {
            const CContourPoint* p = piece->GetPointAt(i);
            EXPECT_EQ(p->GetIndex(), i);
            // Negative x picks the bulge, and y other than 5 leaves out its original curve point
            // (-5, 5), so the checks look at the inserted points.
            if (p->GetX() < -1e-9 && p->GetY() != 5.0) {
                EXPECT_TRUE(p->IsCurvePoint()) << i;
                EXPECT_EQ(p->GetCornerCode(), SeamCornerCommon) << i;
            }
        }
        counts[k++] = inserted;
    }
    EXPECT_EQ(counts[0], counts[1]);
    // Too small a contour is left alone.
    auto two = Piece({{0, 0}, {1, 1}});
    EXPECT_EQ(SubdivideCurveSegments(*two, 0.1, nullptr, nullptr, nullptr), 0);
}

TEST_F(SeamContour, SubdividingAnInsertedPointSplitsTheTaper)
{
    auto piece = BulgePiece(1, 4);
    CContourPoint* start = piece->GetPointAt(0);
    start->SetSeamWidth(1.0);
    start->SetSeamOption(1);
    start->SetHasSecondSeamWidth(1);
    start->SetSecondSeamWidth(3.0);
    ASSERT_GT(SubdivideCurveSegments(*piece, 4.0 * Design().Tolerance, nullptr, nullptr, nullptr), 0);
    const CContourPoint* inserted = piece->GetPointAt(1);
    // The segment tapered from 1 to 3, and the new point takes the middle width (1 + 3) / 2 = 2.
    // The first half now runs from 1 to 2 and the second from 2 to 3, so the taper has no step.
    EXPECT_EQ(start->GetSecondSeamWidth(), 2.0);
    EXPECT_EQ(inserted->GetSeamWidth(), 2.0);
    EXPECT_EQ(inserted->GetSecondSeamWidth(), 3.0);
    EXPECT_FALSE(inserted->IsGradePoint());
}

TEST_F(SeamContour, ShortSegmentsLoseAPointOnlyNearASeam)
{
    struct Case {
        const char* name;
        double width;
        // Length of the short side from (10, gap) to (10, 0). With a seam of 1 the limit is a
        // fifth, 0.2, so 0.1 costs a point; without a seam only the design tolerance counts.
        double gap;
        int pointsAfter;
    };
    const Case cases[] = {
        {"seamed, shorter than a fifth of the width", 1.0, 0.1, 4},
        {"unseamed and longer than the tolerance", 0.0, 0.1, 5},
        {"unseamed but shorter than the tolerance", 0.0, 0.02, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, c.gap}, {10, 0}}, c.width);
        std::unique_ptr<Celement> seam(new Celement(*piece, 0, nullptr, 0));
        PrepareSeamContour(*seam, *piece);
        EXPECT_EQ(seam->GetPointCount(), c.pointsAfter);
    }
}

TEST_F(SeamContour, CornerCodesThatCannotApplyAreReset)
{
    struct Case {
        const char* name;
        int index;  // 3 is a right angle, 4 lies flat on the bottom edge
        int code;
        bool curve;
        int after;
    };
    const Case cases[] = {
        {"special code on a flat corner", 4, SeamCornerM1, false, SeamCornerCommon},
        {"special code on a curve point", 4, SeamCornerPP, true, SeamCornerCommon},
        {"bevel at a real corner stays", 3, SeamCornerBS, false, SeamCornerBS},
        {"pinned corner of a curve point", 3, SeamCornerLL, true, SeamCornerCommon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 0}}, 1.0);
        piece->GetPointAt(c.index)->SetCornerCode(c.code);
        piece->GetPointAt(c.index)->SetCurve(c.curve);
        // The piece is passed as both contour and reference, so its own codes show the result. A
        // curve point loses its special code even at the right angle, while the bevel on the plain
        // corner there stays.
        PrepareSeamContour(*piece, *piece);
        EXPECT_EQ(piece->GetPointAt(c.index)->GetCornerCode(), c.after);
    }
}

TEST_F(SeamContour, CoincidentPointsOfOneSizeAreSeparated)
{
    Sizes(2, 0);
    auto piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    // At size 1 point 1 falls onto point 0.
    piece->GetPointAt(1)->SetXYAtSize(1, 0, 0);
    SeparateCoincidentPoints(*piece);
    // It moves halfway towards point 2 along the direction from point 0.
    EXPECT_NEAR(piece->GetPointAt(1)->GetXAtSize(1), 5.0, 1e-9);
    // Halfway between the shared place (0, 0) and point 2 at (10, 10).
    EXPECT_NEAR(piece->GetPointAt(1)->GetYAtSize(1), 5.0, 1e-9);
    EXPECT_EQ(piece->GetPointAt(1)->GetY(), 10.0);  // the base size stays
}

TEST_F(SeamContour, CoincidentPointsOfSeveralSizesAreSeparatedInEach)
{
    Sizes(4, 0);
    auto piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    // At sizes 1 and 3 point 1 falls onto point 0, at size 2 point 2 onto point 1.
    piece->GetPointAt(1)->SetXYAtSize(1, 0, 0);
    piece->GetPointAt(1)->SetXYAtSize(3, 0, 0);
    piece->GetPointAt(2)->SetXYAtSize(2, 0, 10);
    // At size 2 points 1 and 2 share (0, 10) and point 3 is at (10, 0), so halfway is (5, 5) once
    // more.
    SeparateCoincidentPoints(*piece);
    for (int size : {1, 3}) {
        SCOPED_TRACE(size);
        EXPECT_NEAR(piece->GetPointAt(1)->GetXAtSize(size), 5.0, 1e-9);
        EXPECT_NEAR(piece->GetPointAt(1)->GetYAtSize(size), 5.0, 1e-9);
    }
    // Point 2 moves halfway towards point 3, the sizes between keep their places.
    EXPECT_NEAR(piece->GetPointAt(2)->GetXAtSize(2), 5.0, 1e-9);
    EXPECT_NEAR(piece->GetPointAt(2)->GetYAtSize(2), 5.0, 1e-9);
    EXPECT_NEAR(piece->GetPointAt(1)->GetYAtSize(2), 10.0, 1e-9);
    // Sizes 1 and 3 of point 2 had no coincidence, so the move at size 2 must not spread to them.
    EXPECT_NEAR(piece->GetPointAt(2)->GetXAtSize(1), 10.0, 1e-9);
    EXPECT_NEAR(piece->GetPointAt(2)->GetXAtSize(3), 10.0, 1e-9);
}

TEST_F(SeamContour, PointsInsideTheSeamBandGo)
{
    auto reference = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    CContourPath* path = reference->GetSizePath(0);
    ASSERT_NE(path, nullptr);
    // A cut line 1 outside the square, plus a stray point on the square itself.
    auto cut = Piece({{-1, -1}, {-1, 11}, {0, 5}, {-1, 11.0001}, {11, 11}, {11, -1}}, -1.0);
    cut->GetPointAt(2)->SetCurve(0);
    RemovePointsInsideSeamBand(*cut, *path);
    // Only the stray point at distance 0 goes. The point at (-1, 11.0001) is a near duplicate of
    // its neighbour but lies outside the band, so it stays.
    EXPECT_EQ(cut->GetPointCount(), 5);
    for (int i = 0; i < cut->GetPointCount(); ++i)
        EXPECT_NE(cut->GetPointAt(i)->GetX(), 0.0) << i;
}

TEST_F(SeamContour, TheCutLineStartsNearestThePiecesFirstPoint)
{
    auto piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    auto cut = Piece({{-1, 11}, {11, 11}, {11, -1}, {-1, -1}});
    // The piece starts at (0, 0); (-1, -1) is sqrt 2 away and the next nearest corners about 11,
    // so the last point becomes the first.
    SetSeamPieceFirstPoint(*cut, *piece);
    EXPECT_EQ(cut->GetFirstPoint()->GetX(), -1.0);
    EXPECT_EQ(cut->GetFirstPoint()->GetY(), -1.0);
    EXPECT_EQ(cut->GetPointAt(1)->GetY(), 11.0);  // the order is kept
}

TEST_F(SeamContour, SeamedPointsInsideADartGetCommonCorners)
{
    auto piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {6, 0}, {5, 3}, {4, 0}}, 1.0);
    CDartRecord record;
    record.x.SetAt(0, 5);
    record.y.SetAt(0, 3);
    record.pointOffset = 2;
    piece->GetPointAt(4)->SetFirstAttached(new Cmatper(record));
    // Leg and tip get the same code, so the different results below come from their place in the
    // dart alone.
    for (int i : {4, 5})
        piece->GetPointAt(i)->SetCornerCode(SeamCornerM1);
    std::unique_ptr<Celement> seam(new Celement(*piece, 0, nullptr, 1));
    PrepareSeamContour(*seam, *piece);
    EXPECT_EQ(seam->GetPointAt(5)->GetCornerCode(), SeamCornerCommon);  // the dart's tip
    EXPECT_EQ(seam->GetPointAt(4)->GetCornerCode(), SeamCornerM1);      // its leg point stays
}
