#include <cmath>
#include <memory>
#include <vector>

#include "PieceTestEnv.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/Pleat.h"

namespace {

class PiecePleatTest : public PieceModelFixture {
protected:
    // A 10 by 20 rectangle, clockwise, with P1 in the middle of the top edge and P2 in the
    // middle of the bottom edge. Size k (base 1) widens the right half by k - 1.
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        Sizes(3, 1);
        const Points pts = {{0, 0}, {0, 20}, {5, 20}, {10, 20}, {10, 0}, {5, 0}};
        PieceBuilder pleated(pts);
        for (int i : {3, 4})
            for (int s : {0, 2})
                pleated.At(i, s, pts[i].first + (s - 1), pts[i].second);
        piece = pleated.Loose();
        p1 = piece->GetPointAt(2);
        p2 = piece->GetPointAt(5);
    }
    // Every point's position in every size and its flags, in contour order.
    std::vector<double> State() const
    {
        std::vector<double> out;
        for (int i = 0; i < piece->GetPointCount(); ++i) {
            const CContourPoint* p = piece->GetPointAt(i);
            for (int s = 0; s < 3; ++s) {
                const Cpoint_type q = At(*p, s);
                out.insert(out.end(), {q.x, q.y});
            }
            out.insert(out.end(),
                       {double(p->IsCurve()), double(p->IsGradePoint()), double(p->GetNotches().GetSize())});
            for (const Cnotch* n : p->GetNotches())
                for (int s = 0; s < 3; ++s)
                    out.push_back(n->FirstSetShape.PointDistance.GetAt(s));
        }
        return out;
    }
    std::unique_ptr<Celement> piece;
    CContourPoint* p1 = nullptr;
    CContourPoint* p2 = nullptr;
};

}  // namespace

TEST_F(PiecePleatTest, EqualDepthsSpreadTheHalfInEverySizeWithAZFoldedUnderlay)
{
    const double d = 1.5;
    CPleatResult r;
    ASSERT_EQ(InsertPleat(p1, p2, *piece, d, d, r), 1);
    ASSERT_EQ(piece->GetPointCount(), 10);
    // The contour: (0,0) (0,20) P1 fold moved ... right half ... moved fold P2.
    EXPECT_EQ(piece->GetPointAt(2), p1);
    EXPECT_EQ(piece->GetPointAt(3), r.innerFoldP1);
    EXPECT_EQ(piece->GetPointAt(4), r.movedP1);
    EXPECT_EQ(piece->GetPointAt(7), r.movedP2);
    EXPECT_EQ(piece->GetPointAt(8), r.innerFoldP2);
    EXPECT_EQ(piece->GetPointAt(9), p2);
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const double grow = s - 1;
        const struct {
            int index;
            double x, y;
        } expected[] = {
            {3, 5 + d, 20},    {4, 5 + 2 * d, 20}, {5, 10 + grow + 2 * d, 20}, {6, 10 + grow + 2 * d, 0},
            {7, 5 + 2 * d, 0}, {8, 5 + d, 0},
        };
        for (const auto& e : expected) {
            const Cpoint_type q = At(*piece->GetPointAt(e.index), s);
            EXPECT_NEAR(q.x, e.x, 1e-9) << e.index;
            EXPECT_NEAR(q.y, e.y, 1e-9) << e.index;
        }
    }
    EXPECT_EQ(p1->IsCurve(), 0);
    EXPECT_EQ(p2->IsCurve(), 0);
}

TEST_F(PiecePleatTest, NoDepthAtP2LeavesOnlyTheMovedCopyThere)
{
    CPleatResult r;
    ASSERT_EQ(InsertPleat(p1, p2, *piece, 2, 0, r), 1);
    EXPECT_EQ(r.movedP2, p2);
    EXPECT_EQ(r.innerFoldP2, p2);
    EXPECT_EQ(piece->GetPointCount(), 8);
    // The spread half turned about P2: the moved P1 lies on the circle through it.
    EXPECT_NEAR(std::hypot(r.movedP1->GetX() - 5, r.movedP1->GetY()), 20, 1e-9);
    EXPECT_GT(r.movedP1->GetX(), 5);
}

TEST_F(PiecePleatTest, AFailedPleatLeavesThePieceExactlyAsItWas)
{
    AddNotch(*p1, {0.5, 0.5, 0.5});
    AddNotch(*p2, {1.0, 1.2, 1.4});
    const std::vector<double> before = State();
    struct Case {
        const char* what;
        double x, b;
    } cases[] = {
        {"offset line misses on P1's side after C was inserted", -100, 1},
        {"offset line misses both sides", -100, -100},
    };
    for (const Case& c : cases) {
        CPleatResult r;
        EXPECT_EQ(InsertPleat(p1, p2, *piece, c.x, c.b, r), 0) << c.what;
        EXPECT_EQ(State(), before) << c.what;
    }
    // Neighbouring points, and a fold line without length in one size.
    CPleatResult r;
    EXPECT_EQ(InsertPleat(p1, piece->GetPointAt(3), *piece, 1, 1, r), 0);
    p2->SetXYAtSize(2, 5, 20);
    p1->SetXYAtSize(2, 5, 20);
    const std::vector<double> collapsed = State();
    EXPECT_EQ(InsertPleat(p1, p2, *piece, 1, 1, r), 0);
    EXPECT_EQ(State(), collapsed);
}

TEST_F(PiecePleatTest, APairMarksFiveFoldLinesWithAxes)
{
    ASSERT_EQ(InsertPleatPair(p1, p2, *piece, 1, 1), 1);
    int axes = 0;
    for (int i = 0; i < piece->GetPointCount(); ++i)
        for (CAttachedObject* o = piece->GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
            axes += dynamic_cast<Caxe*>(o) != nullptr;
    EXPECT_EQ(axes, 5);
    // Two pleats of depth 1 widen the piece by 4 in every size.
    for (int s = 0; s < 3; ++s) {
        double x0 = 1e9, x1 = -1e9;
        for (int i = 0; i < piece->GetPointCount(); ++i) {
            x0 = std::min(x0, At(*piece->GetPointAt(i), s).x);
            x1 = std::max(x1, At(*piece->GetPointAt(i), s).x);
        }
        EXPECT_NEAR(x1 - x0, 14 + (s - 1), 1e-9) << s;
    }
    EXPECT_EQ(InsertPleatOneSide(p1, p2, *piece, 0.0005, 0.0005, 1), 0);
}

TEST_F(PiecePleatTest, APairWhoseSecondPleatFailsTakesTheFirstBackToo)
{
    // P1 and P2 near the right edge: the first pleat fits on the left, the second not on
    // the right.
    p1->SetX(8);
    p2->SetX(8);
    AddNotch(*p1, {0.5, 0.5, 0.5});
    const std::vector<double> before = State();
    std::vector<CContourPoint*> points;
    for (int i = 0; i < piece->GetPointCount(); ++i)
        points.push_back(piece->GetPointAt(i));
    EXPECT_EQ(InsertPleatPair(p1, p2, *piece, 3, 3), 0);
    EXPECT_EQ(State(), before);
    ASSERT_EQ(piece->GetPointCount(), int(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(piece->GetPointAt(int(i)), points[i]);
        EXPECT_EQ(points[i]->GetFirstAttached(), nullptr) << i;
    }
    // The first pleat on its own can be made: it was the second that failed.
    CPleatResult r;
    EXPECT_EQ(InsertPleat(p1, p2, *piece, 3, 3, r), 1);
}
