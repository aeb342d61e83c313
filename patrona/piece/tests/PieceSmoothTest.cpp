#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "PieceTestEnv.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/CurvePiece.h"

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

namespace {

// The contour of a size as it is drawn: every segment finely, curved ones along their curve.
Points DrawnPath(Celement& piece, int size)
{
    Points dense;
    CContourPath* path = piece.GetSizePath(size);
    for (int i = 0; path && i < path->GetCount(); ++i) {
        dense.emplace_back(path->GetX(i), path->GetY(i));
        const bool curved = path->IsCurveAt(i) || path->IsCurveAt((i + 1) % path->GetCount());
        if (const auto* curve = curved ? path->GetCurveSegment(i) : nullptr)
            for (int k = 1; k < 400; ++k) {
                double x = 0, y = 0;
                curve->PointAtFraction(k / 400.0, &x, &y);
                dense.emplace_back(x, y);
            }
    }
    return dense;
}

double DistanceToRing(std::pair<double, double> p, const Points& ring)
{
    double best = 1e300;
    for (size_t i = 0; i < ring.size(); ++i) {
        const auto [ax, ay] = ring[i];
        const auto [bx, by] = ring[(i + 1) % ring.size()];
        const double dx = bx - ax, dy = by - ay, l = dx * dx + dy * dy;
        const double t = l == 0 ? 0 : std::clamp(((p.first - ax) * dx + (p.second - ay) * dy) / l, 0.0, 1.0);
        best = std::min(best, std::hypot(p.first - ax - t * dx, p.second - ay - t * dy));
    }
    return best;
}

// The design of the curve tests: a hem, and a curve of four nodes between two corners over it.
std::unique_ptr<Celement> HemUnderACurve()
{
    return PieceBuilder()
        .Point(0, 0)
        .Curve(2, 6)
        .Curve(7, 9)
        .Curve(13, 7.5)
        .Curve(17, 10)
        .Point(20, 4)
        .Point(20, 0)
        .Grade(0)
        .Loose();
}

// The drawn outline sampled every 0.3 cm along its curves, as the exchange export writes
// it: each point of the design (own), then the samples of the segment after it.
struct Sample {
    double x, y;
    bool own, curve;
};
std::vector<Sample> Sampled(Celement& design)
{
    std::vector<Sample> out;
    CContourPath* path = design.GetSizePath(0);
    for (int i = 0; path && i < path->GetCount(); ++i) {
        out.push_back({path->GetX(i), path->GetY(i), true, path->IsCurveAt(i) != 0});
        const int next = (i + 1) % path->GetCount();
        if (!path->IsCurveAt(i) && !path->IsCurveAt(next))
            continue;
        const CCurveSegment* curve = path->GetCurveSegment(i);
        const int steps = std::max(1, int(curve->GetLength() / 0.3));
        for (int k = 1; k < steps; ++k) {
            double x = 0, y = 0;
            curve->PointAtFraction(double(k) / steps, &x, &y);
            out.push_back({x, y, false, true});
        }
    }
    return out;
}

}  // namespace

// An exchange drawing samples a design's curve into many curve points; smoothed again, the
// contour is to pass within the tolerance of every one of them as it is drawn, not only as
// the fit's own spline passes.
TEST_F(PieceSmoothTest, TheSmoothedCurvePassesWithinTheToleranceOfEveryPointLetGo)
{
    auto design = HemUnderACurve();
    // Sampled every 0.3 cm along the drawn curve, as the exchange export writes it.
    Points samples;
    for (const Sample& p : Sampled(*design))
        samples.emplace_back(p.x, p.y);
    ASSERT_GT(samples.size(), 7u);
    auto sampled = [&] {
        auto piece = PieceBuilder(samples).Grade(0).Loose();
        for (size_t i = 0; i < samples.size(); ++i)
            piece->GetPointAt(int(i))->SetCurve(samples[i].second > 0.001 && samples[i].first > 0.001 &&
                                                samples[i].first < 19.999);
        return piece;
    };
    for (const double keep : {0.0, 0.001}) {
        auto piece = sampled();
        piece->SmoothRange(0.01, 0, 0.02, nullptr, nullptr, keep);
        EXPECT_LT(piece->GetPointCount(), int(samples.size())) << "keeping within " << keep;
        const Points drawn = DrawnPath(*piece, 0);
        double worst = 0;
        for (const auto& p : samples)
            worst = std::max(worst, DistanceToRing(p, drawn));
        EXPECT_LE(worst, (keep > 0 ? keep : 0.01) + 1e-5) << "keeping within " << keep;
    }
}

// Our own drawing samples the design's curves between the design's points, which it keeps
// (grade points): smoothed within a keep of its own, the curve through them is the design's
// own, which passes within it of every sample, so nothing but the design's points stays.
TEST_F(PieceSmoothTest, SamplesOfTheDesignsCurvesGoBackToTheDesignsPoints)
{
    auto design = HemUnderACurve();
    const Points points = Positions(*design);
    // The design's points as grade points, the samples between them as curve points.
    PieceBuilder builder;
    std::vector<int> curves;
    const std::vector<Sample> samples = Sampled(*design);
    for (size_t i = 0; i < samples.size(); ++i) {
        builder.Point(samples[i].x, samples[i].y, samples[i].own ? 1 : 0);
        if (samples[i].curve)
            curves.push_back(int(i));
    }
    auto piece = builder.CurveAt(curves).Loose();
    ASSERT_GT(piece->GetPointCount(), 30);
    piece->SmoothRange(0.01, 0, 0.02, nullptr, nullptr, 0.001);
    EXPECT_EQ(Positions(*piece), points);
    for (int i = 0; i < piece->GetPointCount(); ++i)
        EXPECT_EQ(piece->GetPointAt(i)->IsCurve(), design->GetPointAt(i)->IsCurve()) << "point " << i;
}

// A point on a straight edge that grades by a rule of its own (a dart's leg on a hem) is
// the design's; one that only moves along between its neighbours may go.
TEST_F(PieceSmoothTest, APointOfAStraightEdgeWithAGradingOfItsOwnStays)
{
    Sizes(3, 1);
    auto piece = PieceBuilder({{20, 0}, {12, 0}, {6, 0}, {0, 0}, {0, 10}, {20, 10}}).Grade(0).Loose();
    // Per size away from the base: the right side 1.0, the point at 12 by 0.8 where the
    // edge would take it by 0.6, the point at 6 by 0.4, half way between 12 and 0.
    const double steps[] = {1.0, 0.8, 0.4, 0, 0, 1.0};
    for (int i = 0; i < piece->GetPointCount(); ++i)
        for (int size = 0; size < 3; ++size)
            piece->GetPointAt(i)->SetXAtSize(size, piece->GetPointAt(i)->GetX() + (size - 1) * steps[i]);
    CContourPoint* own = piece->GetPointAt(1);
    piece->SmoothRange(0.01, 0, 0.02, nullptr, nullptr);
    EXPECT_EQ(Positions(*piece), (Points{{20, 0}, {12, 0}, {0, 0}, {0, 10}, {20, 10}}));
    EXPECT_EQ(own->IsCurve(), 0);
    for (int size : {0, 2})
        EXPECT_NEAR(At(*own, size).x, 12 + (size - 1) * 0.8, 1e-12);
}
