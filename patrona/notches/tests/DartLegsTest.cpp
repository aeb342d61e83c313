// Dart legs compared size by size and trued by the four ways.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "patrona/notches/Dart.h"
#include "patrona/notches/DartLegs.h"
#include "patrona/piece/tests/PieceTestEnv.h"

namespace {

class DartLegs : public PieceModelFixture {
protected:
    // A straight edge with a dart from point 1 (2, 0) over point 2 to point 3 (5, 0),
    // its tip at `tip` in every size.
    Cmatper* MakeDartPiece(Cpoint_type tip)
    {
        m_piece = MakePiece({{0, 0}, {2, 0}, {3, 0}, {5, 0}, {5, -6}, {0, -6}});
        CDartRecord r;
        for (int s = 0; s < Design().SizeCount; ++s) {
            r.x.SetAt(s, tip.x);
            r.y.SetAt(s, tip.y);
        }
        r.pointOffset = 2;
        auto* dart = new Cmatper(r);
        m_piece->GetPointAt(1)->SetFirstAttached(dart);
        return dart;
    }
    double Leg(const Cmatper& dart, int point, int size) const
    {
        const Cpoint_type p = At(*m_piece->GetPointAt(point), size);
        double x = 0, y = 0;
        dart.GetPosition(x, y, size, 0);
        return std::hypot(p.x - x, p.y - y);
    }
    std::unique_ptr<Celement> m_piece;
};

TEST_F(DartLegs, DifferenceWithinTheToleranceCountsAsEqual)
{
    const double tol = Design().Tolerance;
    struct Case {
        double shift;
        int equal;
    };
    for (const Case& c : std::vector<Case>{{0.0, 1}, {0.9, 1}, {1.1, 0}}) {
        SCOPED_TRACE(c.shift);
        // The tip on the bisector x = 3.5, the end point moved out by shift x tolerance.
        Cmatper* dart = MakeDartPiece({3.5, -4});
        CContourPoint& end = *m_piece->GetPointAt(3);
        const double l = Leg(*dart, 3, 0);
        const double grow = c.shift * tol;
        end.SetX(3.5 + (end.GetX() - 3.5) * (l + grow) / l);
        end.SetY(-4 + 4 * (l + grow) / l);
        int longer = -1;
        EXPECT_EQ(CheckDartLegs(*dart, *m_piece, *m_piece->GetPointAt(1), &longer), c.equal);
        if (!c.equal) {
            EXPECT_EQ(longer, 0);
        }
    }
}

struct ModeCase {
    int mode;
    bool startMoves, endMoves, tipMoves;
};

TEST_F(DartLegs, EveryWayLeavesEqualLegsInEverySize)
{
    Sizes(3, 1);
    const std::vector<ModeCase> cases = {
        {DartLegsBisector, false, false, true},
        {DartLegsStartToEnd, true, false, false},
        {DartLegsEndToStart, false, true, false},
        {DartLegsMean, true, true, false},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        Cmatper* dart = MakeDartPiece({3, -4});
        // The largest size opens the dart further at its end.
        m_piece->GetPointAt(3)->SetXYAtSize(2, 5.5, 0);
        int longer = -1;
        ASSERT_EQ(CheckDartLegs(*dart, *m_piece, *m_piece->GetPointAt(1), &longer), 0);
        EXPECT_EQ(longer, 0);
        const Cpoint_type s = At(*m_piece->GetPointAt(1), 2), e = At(*m_piece->GetPointAt(3), 2);
        double dx = 0, dy = 0;
        dart->GetPosition(dx, dy, 2, 0);
        const double before[2] = {Leg(*dart, 1, 2), Leg(*dart, 3, 2)};
        ASSERT_EQ(dart->EqualizeLegs(*m_piece, *m_piece->GetPointAt(1), c.mode), 1);
        EXPECT_EQ(CheckDartLegs(*dart, *m_piece, *m_piece->GetPointAt(1), nullptr), 1);
        const Cpoint_type s2 = At(*m_piece->GetPointAt(1), 2), e2 = At(*m_piece->GetPointAt(3), 2);
        double dx2 = 0, dy2 = 0;
        dart->GetPosition(dx2, dy2, 2, 0);
        EXPECT_EQ(std::hypot(s2.x - s.x, s2.y - s.y) > 1e-9, c.startMoves);
        EXPECT_EQ(std::hypot(e2.x - e.x, e2.y - e.y) > 1e-9, c.endMoves);
        EXPECT_EQ(std::hypot(dx2 - dx, dy2 - dy) > 1e-9, c.tipMoves);
        if (c.mode == DartLegsMean) {
            EXPECT_NEAR(Leg(*dart, 1, 2), (before[0] + before[1]) / 2, 1e-9);
        }
        if (c.mode == DartLegsStartToEnd) {
            EXPECT_NEAR(Leg(*dart, 1, 2), before[1], 1e-9);
        }
    }
}

TEST_F(DartLegs, DegenerateSizesKeepTheirPoints)
{
    // A start leg of length 0: mode 2 leaves the start point.
    Cmatper* dart = MakeDartPiece({2, 0});
    dart->EqualizeLegs(*m_piece, *m_piece->GetPointAt(1), DartLegsStartToEnd);
    EXPECT_EQ(m_piece->GetPointAt(1)->GetX(), 2.0);
    // Start and end on one spot: mode 1 leaves the tip.
    dart = MakeDartPiece({3, -4});
    m_piece->GetPointAt(3)->SetX(2.0);
    dart->EqualizeLegs(*m_piece, *m_piece->GetPointAt(1), DartLegsBisector);
    double x = 0, y = 0;
    dart->GetPosition(x, y, 0, 0);
    EXPECT_EQ(x, 3.0);
    // No end point, or an unknown mode: nothing.
    dart->SetPointOffset(0);
    EXPECT_EQ(dart->EqualizeLegs(*m_piece, *m_piece->GetPointAt(1), DartLegsMean), 0);
    EXPECT_EQ(CheckDartLegs(*dart, *m_piece, *m_piece->GetPointAt(1), nullptr), 1);
    dart->SetPointOffset(2);
    EXPECT_EQ(dart->EqualizeLegs(*m_piece, *m_piece->GetPointAt(1), 5), 0);
}

}  // namespace
