#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "PieceTestEnv.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Axis.h"

namespace {

class PieceSmoothTest : public PieceModelFixture {
protected:
    static Points Positions(const Ccont& c)
    {
        Points out;
        for (int i = 0; i < c.GetPointCount(); ++i)
            out.emplace_back(c.GetPointAt(i)->GetX(), c.GetPointAt(i)->GetY());
        return out;
    }
    // A digitised half circle of radius 10 over a straight base: many points on a curve.
    static std::unique_ptr<Celement> DigitisedArc(int n)
    {
        Points points;
        for (int i = 0; i <= n; ++i) {
            const double t = M_PI * i / n;
            points.emplace_back(10 * std::cos(t), 10 * std::sin(t));
        }
        auto piece = PieceBuilder(points).Grade(0).Loose();
        for (int i = 1; i < n; ++i)
            piece->GetPointAt(i)->SetCurve(1);
        return piece;
    }
};

}  // namespace

TEST_F(PieceSmoothTest, CleanUpRemovesOnlyPointsWhereTheContourDoublesBack)
{
    struct Case {
        const char* what;
        Points in;
        Points out;
    } cases[] = {
        {"straight run kept",
         {{0, 0}, {2, 0}, {4, 0}, {4, -3}, {0, -3}},
         {{0, 0}, {2, 0}, {4, 0}, {4, -3}, {0, -3}}},
        {"doubling back", {{0, 0}, {4, 0}, {2, 0}, {2, -3}, {0, -3}}, {{0, 0}, {2, 0}, {2, -3}, {0, -3}}},
    };
    for (const Case& c : cases) {
        auto piece = PieceBuilder(c.in).Grade(0).Loose();
        piece->RemoveCollinearPoints(0, 1, 0, 1);
        EXPECT_EQ(Positions(*piece), c.out) << c.what;
    }
    // Grade points stay unless they are included.
    auto graded = PieceBuilder({{0, 0}, {4, 0}, {2, 0}, {2, -3}, {0, -3}}).Grade(1).Loose();
    graded->RemoveCollinearPoints(0, 0, 0, 1);
    EXPECT_EQ(graded->GetPointCount(), 5);
}

TEST_F(PieceSmoothTest, ACoincidentPointGivesItsSeamGradeAndCornerToItsNeighbour)
{
    auto piece = PieceBuilder({{0, 2}, {0, 2}, {3, 2}, {3, 0}, {0, 0}}).Grade(0).Loose();
    CContourPoint* p = piece->GetPointAt(0);
    CContourPoint* m = piece->GetPointAt(1);
    p->SetCurve(1);
    m->SetGradePoint(1);
    m->SetSeamWidth(1.0);
    m->SetCornerType(104);
    piece->RemoveCollinearPoints(0, 1, 0, 0);
    ASSERT_EQ(piece->GetPointCount(), 4);
    EXPECT_EQ(piece->GetPointAt(0), p);
    EXPECT_EQ(p->GetSeamWidth(), 1.0);
    EXPECT_EQ(p->GetCornerType(), 104);
    EXPECT_EQ(p->IsGradePoint(), 1);
    EXPECT_EQ(p->IsCurve(), 0);
}

TEST_F(PieceSmoothTest, CleanUpOverSeveralSizesRemovesEachPointOnceAndKeepsTheRing)
{
    // Every size is the base shape moved by (size, 0): the contour doubles back at (4, 0)
    // and two points coincide at (2, -3) at all three sizes, so both go at the first size
    // and the later sizes must not look at them again.
    Sizes(3, 0);
    auto piece = PieceBuilder({{0, 0}, {4, 0}, {2, 0}, {2, -3}, {2, -3}, {0, -3}}).Grade(0).Loose();
    for (int i = 0; i < piece->GetPointCount(); ++i) {
        CContourPoint* p = piece->GetPointAt(i);
        for (int size = 1; size < 3; ++size)
            p->SetXAtSize(size, p->GetX() + size);
    }
    const std::vector<CContourPoint*> kept = {piece->GetPointAt(0), piece->GetPointAt(2),
                                              piece->GetPointAt(4), piece->GetPointAt(5)};
    piece->RemoveCollinearPoints(0, 1, 0, 0);

    ASSERT_EQ(piece->GetPointCount(), 4);
    EXPECT_EQ(Positions(*piece), (Points{{0, 0}, {2, 0}, {2, -3}, {0, -3}}));
    const int n = piece->GetPointCount();
    for (int i = 0; i < n; ++i) {
        CContourPoint* p = piece->GetPointAt(i);
        EXPECT_EQ(p, kept[size_t(i)]) << i;
        EXPECT_EQ(p->GetIndex(), i);
        EXPECT_EQ(piece->GetNextPoint(p), piece->GetPointAt((i + 1) % n)) << i;
        EXPECT_EQ(piece->GetPrevPoint(p), piece->GetPointAt((i + n - 1) % n)) << i;
        for (int size = 1; size < 3; ++size)
            EXPECT_EQ(At(*p, size).x, p->GetX() + size) << i << " size " << size;
    }
}

TEST_F(PieceSmoothTest, SmoothingThinsADigitisedCurveButKeepsCarriedPoints)
{
    auto piece = DigitisedArc(40);
    CContourPoint* withNotch = piece->GetPointAt(17);
    AddNotch(*withNotch, {0.1});
    piece->SmoothRange(0.05, 0, 0.0, nullptr, nullptr);
    EXPECT_LT(piece->GetPointCount(), 41);
    EXPECT_GE(piece->GetPointCount(), 3);
    EXPECT_EQ(withNotch->GetIndex() >= 0 && piece->GetPointAt(withNotch->GetIndex()) == withNotch, true);
    // What is left still lies on the circle.
    for (const auto& [x, y] : Positions(*piece))
        EXPECT_NEAR(std::hypot(x, y), 10, 1e-9);

    auto coarse = DigitisedArc(12);
    coarse->SmoothRange(1000, 1, 100, nullptr, nullptr);
    EXPECT_GE(coarse->GetPointCount(), 3);
}

// A piece whose points are taken out together (nothing counts points on it) keeps the same
// points as one where an axis makes them go one at a time; a notch on the way is placed
// again either way.
TEST_F(PieceSmoothTest, PointsTakenOutTogetherLeaveWhatOneAtATimeLeaves)
{
    auto wavy = [] {
        Points points;
        const int n = 400;
        for (int i = 0; i < n; ++i) {
            const double t = -2 * M_PI * i / n;
            const double r = 20 + std::sin(5 * t) + 0.004 * ((i * 7919) % 11 - 5);
            points.emplace_back(r * std::cos(t), r * std::sin(t));
        }
        auto piece = PieceBuilder(points).Grade(0).Loose();
        for (int i = 0; i < n; ++i)
            piece->GetPointAt(i)->SetCurve(i % 100 == 0 ? 0 : 1);
        AddNotch(*piece->GetPointAt(150), {0.1});
        return piece;
    };
    auto together = wavy();
    auto alone = wavy();
    ASSERT_NE(CreateAxisBetween(alone->GetPointAt(0), alone->GetPointAt(3), *alone), nullptr);
    together->SmoothRange(0.05, 0, 0.05, nullptr, nullptr);
    alone->SmoothRange(0.05, 0, 0.05, nullptr, nullptr);
    EXPECT_LT(together->GetPointCount(), 100);
    EXPECT_EQ(Positions(*together), Positions(*alone));
    for (int i = 0; i < together->GetPointCount(); ++i) {
        EXPECT_EQ(together->GetPointAt(i)->GetIndex(), i);
        EXPECT_EQ(together->GetPointAt(i)->IsCurve(), alone->GetPointAt(i)->IsCurve()) << i;
        ASSERT_EQ(together->GetPointAt(i)->GetNotches().GetSize(),
                  alone->GetPointAt(i)->GetNotches().GetSize());
        for (int k = 0; k < together->GetPointAt(i)->GetNotches().GetSize(); ++k)
            EXPECT_EQ(together->GetPointAt(i)->GetNotches()[k]->FirstSetShape.PointDistance.GetAt(0),
                      alone->GetPointAt(i)->GetNotches()[k]->FirstSetShape.PointDistance.GetAt(0));
    }
}

TEST_F(PieceSmoothTest, AStretchTheCurveLibraryRefusesIsLeftAsItWas)
{
    auto piece = DigitisedArc(20);
    piece->GetPointAt(5)->SetX(std::numeric_limits<double>::quiet_NaN());
    const int before = piece->GetPointCount();
    std::vector<int> curves;
    for (int i = 0; i < before; ++i)
        curves.push_back(piece->GetPointAt(i)->IsCurve());
    EXPECT_NO_THROW(piece->SmoothRange(0.05, 0, 0.0, nullptr, nullptr));
    ASSERT_EQ(piece->GetPointCount(), before);
    for (int i = 0; i < before; ++i)
        EXPECT_EQ(piece->GetPointAt(i)->IsCurve(), curves[size_t(i)]) << i;
    // A negative tolerance is refused the same way.
    auto other = DigitisedArc(20);
    EXPECT_NO_THROW(other->SmoothRange(-1, 0, 0.0, nullptr, nullptr));
    EXPECT_EQ(other->GetPointCount(), 21);
}
