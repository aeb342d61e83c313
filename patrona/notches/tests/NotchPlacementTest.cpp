#include <cmath>
#include <memory>
#include <tuple>

#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

// A clockwise square of side 4 at the base size (0) and side 8 at size 1, both from the
// origin: (0, 0), (0, 4), (4, 4), (4, 0).
class NotchPlacement : public PieceModelFixture {
protected:
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        Sizes(2, 0);
        piece = PieceBuilder()
                    .Box(0, 0, 4, 4)
                    .At(0, 1, 0, 0)
                    .At(1, 1, 0, 8)
                    .At(2, 1, 8, 8)
                    .At(3, 1, 8, 0)
                    .AsNewPiece()
                    .Grade(1)
                    .Loose();
    }
    // A notch of length 1 on a point, with one distance and one grading mode per size.
    Cnotch* Notch(int point, std::initializer_list<double> distances, int mode = 1)
    {
        Cnotch* notch = AddNotch(*piece->GetPointAt(point), distances);
        notch->Length = 1.0;
        for (int s = 0; s < static_cast<int>(distances.size()); ++s)
            notch->FirstSetShape.SetAt(s, mode);
        return notch;
    }
    static void ExpectBase(const Cnotch& notch, int size, double x, double y, bool secondSet = false)
    {
        EXPECT_NEAR(notch.Shape(secondSet).BaseX.GetAt(size), x, 1e-9) << "size " << size;
        EXPECT_NEAR(notch.Shape(secondSet).BaseY.GetAt(size), y, 1e-9) << "size " << size;
    }

    std::unique_ptr<Celement> piece;
};

}  // namespace

TEST_F(NotchPlacement, UpdatePlacesEveryNotchAtEverySizeFromItsDistances)
{
    Cnotch* up = Notch(0, {1.0, 3.0});
    Cnotch* back = Notch(2, {-1.0, -2.0});
    up->ModeCode = 20013;
    UpdateContourNotches(*piece, 1);
    ExpectBase(*up, 0, 0, 1);
    ExpectBase(*up, 1, 0, 3);
    // The notch stands square into the clockwise piece.
    EXPECT_NEAR(up->FirstSetShape.EndX.GetAt(0), 1.0, 1e-9);
    EXPECT_NEAR(up->FirstSetShape.EndY.GetAt(0), 1.0, 1e-9);
    ExpectBase(*back, 0, 3, 4);
    ExpectBase(*back, 1, 6, 8);
    EXPECT_EQ(up->ModeCode, 20010);
}

// The notches of a contour whose paths are not cached are placed along paths of their
// own: the same places as along the cached paths, and nothing left cached.
TEST_F(NotchPlacement, NotchesArePlacedWithoutCachingPaths)
{
    UpdateContourNotches(*piece, 0);
    EXPECT_EQ(piece->GetCachedPathCount(0), 0);
    Cnotch* notch = Notch(1, {2.5, 5.0});
    UpdateContourNotches(*piece, 0);
    EXPECT_EQ(piece->GetCachedPathCount(0), 0);
    ExpectBase(*notch, 0, 2.5, 4);
    ExpectBase(*notch, 1, 5, 8);
    const CNotchShape fresh = notch->FirstSetShape;
    piece->GetSizePath(0);
    piece->GetSizePath(1);
    UpdateContourNotches(*piece, 0);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(notch->FirstSetShape.BaseX.GetAt(s), fresh.BaseX.GetAt(s));
        EXPECT_EQ(notch->FirstSetShape.BaseY.GetAt(s), fresh.BaseY.GetAt(s));
        EXPECT_EQ(notch->FirstSetShape.EndX.GetAt(s), fresh.EndX.GetAt(s));
        EXPECT_EQ(notch->FirstSetShape.EndY.GetAt(s), fresh.EndY.GetAt(s));
    }
}

TEST_F(NotchPlacement, SecondSetTakesTheBaseDistanceAndIsPlacedToo)
{
    Design().SecondSizeSetEnabled = 1;
    Design().SecondSetSizeCount = 1;
    for (int i = 0; i < piece->GetPointCount(); ++i)
        piece->GetPointAt(i)->SyncSizes();
    Cnotch* notch = Notch(1, {2.5, 5.0});
    UpdateContourNotches(*piece, 0);
    EXPECT_EQ(notch->SecondSetShape.PointDistance.GetAt(0), 2.5);
    ExpectBase(*notch, 0, 2.5, 4, true);
    ExpectBase(*notch, 1, 5, 8);
}

TEST_F(NotchPlacement, ModelEditsPlaceNotchesAtOnceOrAtTheEndOfABatch)
{
    Cnotch* notch = Notch(0, {1.0, 3.0});
    {
        CNotchPlacementBatch outer;
        {
            CNotchPlacementBatch batch;
            ReplaceNotchesAfterEdit(*piece);
            ReplaceNotchesAfterEdit(*piece);
            EXPECT_EQ(batch.Requests(), 2);
            EXPECT_EQ(batch.Pending(), std::vector<Celement*>{piece.get()});
            EXPECT_EQ(notch->FirstSetShape.BaseY.GetAt(1), 0.0);
            batch.Place();  // into the enclosing batch
        }
        EXPECT_EQ(notch->FirstSetShape.BaseY.GetAt(1), 0.0);
        EXPECT_EQ(outer.Pending(), std::vector<Celement*>{piece.get()});
        // Closed without placing (an error on the way): nothing placed.
    }
    EXPECT_EQ(notch->FirstSetShape.BaseY.GetAt(1), 0.0);
    ReplaceNotchesAfterEdit(*piece);
    ExpectBase(*notch, 1, 0, 3);
}

TEST_F(NotchPlacement, RegradeFromBaseFollowsTheModeOfEachSize)
{
    struct Case {
        int mode;
        double baseDistance;
        double expected;  // size 1 distance on the segment of length 8 (4 at the base)
    };
    const Case cases[] = {
        {1, 1.0, 2.0},  // proportional
        {2, 1.0, 1.0},  // fixed from the point
        {3, 1.0, 5.0},  // fixed to the next point
        {1, 0.0, 0.0},  // on its point stays exactly there
        {1, 4.0, 8.0},  // on the next point stays exactly there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Cnotch* notch = Notch(0, {c.baseDistance, 99.0}, c.mode);
        RegradeNotchFromBase(*notch, *piece->GetPointAt(0), 1, piece.get());
        EXPECT_EQ(notch->FirstSetShape.PointDistance.GetAt(1), c.expected);
        ExpectBase(*notch, 1, 0, c.expected);
        EXPECT_EQ(notch->FirstSetShape.PointDistance.GetAt(0), c.baseDistance);  // base skipped
        piece->GetPointAt(0)->DeleteNotches();
    }
}

TEST_F(NotchPlacement, RegradeWithoutCurrentPieceDoesNothing)
{
    Cnotch* notch = Notch(0, {1.0, 7.0});
    RegradeNotchFromBase(*notch, *piece->GetPointAt(0), 1, nullptr);
    EXPECT_EQ(notch->FirstSetShape.PointDistance.GetAt(1), 7.0);
}

TEST_F(NotchPlacement, RegradeNotchesBetweenGradePointsByMode)
{
    // Point 1 is no grade point: its notch grades between points 0 and 2 (prev 4, seg 4
    // at the base size; 8 and 8 at size 1).
    piece->GetPointAt(1)->SetGradePoint(0);
    struct Case {
        int mode;
        double distance;
        double x, y;
    };
    const Case cases[] = {
        {1, 2.0, 2, 8},   // proportional over prev + seg: (16 * 5 / 8) - 8
        {2, -3.0, 0, 5},  // fixed from the previous grade point: 4 + 1 - 8, back onto segment 0
        {3, 5.0, 5, 8},   // fixed to the next grade point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Cnotch* notch = Notch(1, {1.0, 0.0}, c.mode);
        RegradeNotches(*piece, nullptr, nullptr, 0, 0);
        EXPECT_NEAR(notch->FirstSetShape.PointDistance.GetAt(1), c.distance, 1e-9);
        ExpectBase(*notch, 1, c.x, c.y);
        ExpectBase(*notch, 0, 1, 4);
        piece->GetPointAt(1)->DeleteNotches();
    }
}

TEST_F(NotchPlacement, RegradeNotchesKeepsOwnOrMarkedDistances)
{
    Cnotch* notch = Notch(1, {1.0, 3.0}, 2);
    RegradeNotches(*piece, nullptr, nullptr, 1, 0);
    EXPECT_NEAR(notch->FirstSetShape.PointDistance.GetAt(1), 3.0, 1e-9);
    ExpectBase(*notch, 1, 3, 8);

    // Marked sizes keep theirs; the others follow the base size.
    notch->FirstSetShape.GradeParam.SetAt(1, -1.0);
    RegradeNotches(*piece, nullptr, nullptr, 0, 1);
    EXPECT_NEAR(notch->FirstSetShape.PointDistance.GetAt(1), 3.0, 1e-9);
    notch->FirstSetShape.GradeParam.SetAt(1, 0.0);
    RegradeNotches(*piece, nullptr, nullptr, 0, 1);
    EXPECT_NEAR(notch->FirstSetShape.PointDistance.GetAt(1), 1.0, 1e-9);
}

TEST_F(NotchPlacement, NormalisingTakesTheShorterWayRound)
{
    // Perimeter 16 at the base size, 32 at size 1.
    Cnotch* notch = Notch(0, {11.0, -10.0});
    Cnotch* near = Notch(1, {2.0, 3.0});
    EXPECT_EQ(NormaliseNotchDistances(*piece), 1);
    EXPECT_EQ(notch->FirstSetShape.PointDistance.GetAt(0), -5.0);
    EXPECT_EQ(notch->FirstSetShape.PointDistance.GetAt(1), -10.0);
    EXPECT_EQ(near->FirstSetShape.PointDistance.GetAt(0), 2.0);
    EXPECT_EQ(NormaliseNotchDistances(*piece), 0);
}

TEST_F(NotchPlacement, RangeTestSeesNotchesReachingIntoTheRun)
{
    CContourPoint* p0 = piece->GetPointAt(0);
    CContourPoint* p1 = piece->GetPointAt(1);
    CContourPoint* p2 = piece->GetPointAt(2);
    CContourPoint* p3 = piece->GetPointAt(3);
    struct Case {
        CContourPoint* point;
        double distance;
        int outside;
    };
    const Case cases[] = {
        {p0, 1.0, 0},   // on `from`
        {p2, -1.0, 0},  // just after `to`, reaching back
        {p2, 1.0, 1},   // just after `to`, reaching on
        {p3, 1.0, 0},   // reaching forward past the end into `from`
        {p3, -1.0, 1},
    };
    for (const Case& c : cases) {
        Cnotch notch;
        notch.FirstSetShape.PointDistance.SetAt(0, c.distance);
        notch.FirstSetShape.PointDistance.SetAt(1, c.distance);
        EXPECT_EQ(IsNotchOutsideRange(*piece, p0, p1, notch, *c.point), c.outside)
            << c.point->GetIndex() << " " << c.distance;
    }
}

TEST_F(NotchPlacement, ReshapeOnCoincidentPointsLiesFlat)
{
    std::unique_ptr<Celement> dot(CreateNewPiece(0));
    for (int i = 0; i < 3; ++i)
        dot->AppendNewPoint(2, 3);
    Cnotch notch;
    notch.Length = 1.5;
    notch.ReshapeAtSize(*dot->GetPointAt(0), 0, *dot, 1.0, 1, false);
    ExpectBase(notch, 0, 2, 3);
    EXPECT_EQ(notch.FirstSetShape.EndX.GetAt(0), 3.5);
    EXPECT_EQ(notch.FirstSetShape.EndY.GetAt(0), 3.0);

    // On a real contour the stored distance changes and the end follows the segment.
    Cnotch* onSquare = Notch(0, {1.0, 1.0});
    UpdateContourNotches(*piece, 0);
    onSquare->ReshapeAtSize(*piece->GetPointAt(0), 0, *piece, 5.0, 1, false);
    EXPECT_EQ(onSquare->FirstSetShape.PointDistance.GetAt(0), 5.0);
    ExpectBase(*onSquare, 0, 0, 1);  // the base point stays
    // The direction is that of the top edge: the end stands 1 below the base point.
    EXPECT_NEAR(onSquare->FirstSetShape.EndX.GetAt(0), 0.0, 1e-9);
    EXPECT_NEAR(onSquare->FirstSetShape.EndY.GetAt(0), 0.0, 1e-9);
}

TEST_F(NotchPlacement, LengthsAlongTheContour)
{
    CContourPoint* p0 = piece->GetPointAt(0);
    CContourPoint* p2 = piece->GetPointAt(2);
    EXPECT_EQ(GetPolylineLength(piece.get(), p0, p2, 0, 0), 8.0);
    EXPECT_EQ(GetPolylineLength(piece.get(), p2, p0, 1, 0), 16.0);
    EXPECT_EQ(GetPolylineLength(piece.get(), p0, p0, 0, 0), 0.0);
    EXPECT_EQ(GetPolylineLength(nullptr, p0, p2, 0, 0), 0.0);

    Cnotch* notch = Notch(0, {1.0, 3.0});
    for (int sub : {0, 1}) {
        EXPECT_NEAR(GetNotchCurveDistance(*p0, *notch, *piece, 1, 1, sub), 3.0, 1e-9) << sub;
        EXPECT_NEAR(GetNotchCurveDistance(*p0, *notch, *piece, 1, 0, sub), 5.0, 1e-9) << sub;
    }
}

TEST_F(NotchPlacement, ProportionalNotchOnASpanWithoutLengthLandsOnItsGradePoint)
{
    // Points 0, 1 and 2 coincide at the base size; at size 1 they stand 4 apart upwards.
    std::unique_ptr<Celement> c(CreateNewPiece(0));
    for (auto [x, y, y1, grade] : {std::tuple{0.0, 0.0, 0.0, 1},
                                   {0.0, 0.0, 4.0, 0},
                                   {0.0, 0.0, 8.0, 1},
                                   {10.0, 10.0, 10.0, 1},
                                   {10.0, 0.0, 0.0, 1}}) {
        CContourPoint* p = c->AppendNewPoint(x, y);
        p->SetYAtSize(1, y1);
        p->SetGradePoint(grade);
    }
    Cnotch* notch = AddNotch(*c->GetPointAt(1), {0.0, 2.0});
    notch->Length = 1.0;
    RegradeNotches(*c, nullptr, nullptr, 0, 0);
    EXPECT_NEAR(notch->FirstSetShape.PointDistance.GetAt(1), -4.0, 1e-9);
    ExpectBase(*notch, 1, 0, 0);
}

// A point leaves the contour: the notches of the point before it keep their distance from
// the point after it, measured along the contour, and stand on the new segment.
TEST_F(NotchPlacement, NotchesBeforeARemovedPointKeepTheirDistanceFromTheNextPoint)
{
    Cnotch* notch = Notch(0, {3.0, 6.0});
    UpdateContourNotches(*piece, 0);
    ExpectBase(*notch, 0, 0, 3);
    piece->RemovePoint(piece->GetPointAt(1), 0, 0, 0, 0);
    ASSERT_EQ(piece->GetPointCount(), 3);
    // Size 0: 8 - 3 = 5 from (4, 4) along the new diagonal of length 4 * sqrt(2); size 1 twice that.
    for (int size : {0, 1}) {
        const double side = 4.0 * (size + 1);
        const double fromStart = std::sqrt(2.0) * side - (2 * side - (size ? 6.0 : 3.0));
        ExpectBase(*notch, size, fromStart / std::sqrt(2.0), fromStart / std::sqrt(2.0));
        EXPECT_NEAR(notch->FirstSetShape.PointDistance.GetAt(size), fromStart, 1e-9) << "size " << size;
    }
}
