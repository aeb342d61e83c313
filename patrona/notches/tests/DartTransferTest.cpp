// Slash and spread: a dart's opening moved, in whole or in part, to another contour point.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/DartTransfer.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

class DartTransfer : public PieceModelFixture {
protected:
    // A 10 x 10 square with a dart on its top edge: 1 (4, 0), middle 2 (5, 0), 3 (6, 0),
    // tip (5, -4); then 4 (10, 0), 5 (10, -10), 6 (0, -10).
    Celement* Piece()
    {
        Celement* piece =
            PieceBuilder({{0, 0}, {4, 0}, {6, 0}, {10, 0}, {10, -10}, {0, -10}}).AsNewPiece().Current().Add();
        source = CreateDart(piece->GetPointAt(1), piece->GetPointAt(2), 1, 5, -4, piece, DartDrillNone, 0, 0,
                            -1, "D");
        return piece;
    }

    static CContourPoint* StartOf(Celement* piece, const Cmatper* dart)
    {
        for (int i = 0; i < piece->GetPointCount(); ++i)
            for (CAttachedObject* o = piece->GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
                if (o == dart)
                    return piece->GetPointAt(i);
        return nullptr;
    }

    // The dart's opening at its tip at a size, in radians.
    static double Opening(Celement* piece, const Cmatper* dart, int size = 0)
    {
        CContourPoint* s = StartOf(piece, dart);
        if (!s)
            return -1;
        CContourPoint* e = dart->FindEndPoint(*piece, *s);
        double dx = 0, dy = 0;
        dart->GetPosition(dx, dy, size, 0);
        const Cpoint_type a = PositionAt(*s, size), b = PositionAt(*e, size);
        double v = std::atan2(a.y - dy, a.x - dx) - std::atan2(b.y - dy, b.x - dx);
        while (v < 0)
            v += 2 * std::numbers::pi;
        while (v >= 2 * std::numbers::pi)
            v -= 2 * std::numbers::pi;
        return std::min(v, 2 * std::numbers::pi - v);
    }

    Cmatper* source = nullptr;
};

const double kOpening = 2 * std::atan2(1.0, 4.0);

TEST_F(DartTransfer, ShareMovesThatPartOfTheOpening)
{
    struct Case {
        double share;
        int points;
        double sourceOpening;  // -1: the source dart is gone
    };
    for (const Case& c : std::vector<Case>{{100, 7, -1}, {50, 9, kOpening / 2}, {25, 9, kOpening * 0.75}}) {
        SCOPED_TRACE(c.share);
        Celement* piece = Piece();
        CContourPoint* a = piece->GetPointAt(1);
        CContourPoint* target = piece->GetPointAt(4);
        Cmatper* moved = TransferDart(piece, a, source, target, nullptr, c.share, piece->GetPointAt(3));
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(StartOf(piece, moved), target);
        EXPECT_EQ(moved->GetPointOffset(), 2);
        EXPECT_EQ(piece->GetPointCount(), c.points);
        EXPECT_NEAR(Opening(piece, moved), kOpening * c.share / 100.0, 1e-9);
        if (c.sourceOpening < 0) {
            // The source's start point went with its dart; the end leg lies where the start leg was.
            EXPECT_EQ(StartOf(piece, source), nullptr);
            EXPECT_NEAR(piece->GetPointAt(1)->GetX(), 4.0, 1e-9);
            EXPECT_NEAR(piece->GetPointAt(1)->GetY(), 0.0, 1e-9);
        } else {
            EXPECT_NEAR(Opening(piece, source), c.sourceOpening, 1e-9);
            EXPECT_EQ(source->GetPointOffset(), 2);
        }
        // The target's middle point lies on the middle of its mouth.
        CContourPoint* middle = piece->GetNextPoint(target);
        CContourPoint* end = piece->GetNextPoint(middle);
        EXPECT_NEAR(middle->GetX(), (target->GetX() + end->GetX()) / 2, 1e-9);
        EXPECT_NEAR(middle->GetY(), (target->GetY() + end->GetY()) / 2, 1e-9);
    }
}

TEST_F(DartTransfer, ZeroShareToAnExistingDartClosesIt)
{
    Celement* piece = Piece();
    CContourPoint* target = piece->GetPointAt(4);
    Cmatper* first =
        TransferDart(piece, piece->GetPointAt(1), source, target, nullptr, 50, piece->GetPointAt(3));
    ASSERT_NE(first, nullptr);
    const int before = piece->GetPointCount();
    Cmatper* back =
        TransferDart(piece, StartOf(piece, source), source, target, first, 0, piece->GetPointAt(4));
    EXPECT_EQ(back, nullptr);
    EXPECT_EQ(StartOf(piece, first), nullptr);
    // The target lost its middle and its start point; the source lost its middle point.
    EXPECT_EQ(piece->GetPointCount(), before - 3);
    EXPECT_NEAR(Opening(piece, source), kOpening, 1e-9);
}

TEST_F(DartTransfer, SidePointOnTheOtherSectionTurnsThatSection)
{
    Celement* piece = Piece();
    CContourPoint* target = piece->GetPointAt(4);
    const Cpoint_type far = PositionAt(*piece->GetPointAt(0), 0);
    Cmatper* moved =
        TransferDart(piece, piece->GetPointAt(1), source, target, nullptr, 100, piece->GetPointAt(6));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(StartOf(piece, source), nullptr);
    EXPECT_NEAR(Opening(piece, moved), kOpening, 1e-9);
    // The corner (0, 0) lay on the turned section and moved; (10, 0) stayed.
    const Cpoint_type corner = PositionAt(*piece->GetPointAt(0), 0);
    EXPECT_GT(std::hypot(corner.x - far.x, corner.y - far.y), 0.1);
    EXPECT_NEAR(target->GetX(), 10.0, 1e-9);
    EXPECT_NEAR(target->GetY(), 0.0, 1e-9);
}

TEST_F(DartTransfer, NewTargetDropsTheNotchesOnItsPoint)
{
    Celement* piece = Piece();
    CContourPoint* target = piece->GetPointAt(5);
    target->GetNotches().Add(new Cnotch());
    ASSERT_EQ(target->GetNotches().GetSize(), 1);
    TransferDart(piece, piece->GetPointAt(1), source, target, nullptr, 50, piece->GetPointAt(4));
    EXPECT_EQ(target->GetNotches().GetSize(), 0);
}

TEST_F(DartTransfer, UnequalLegsGainAPointAtTheOldEnd)
{
    Celement* piece = Piece();
    piece->GetPointAt(3)->SetXYAtSize(0, 7, 0);  // end leg longer than the start leg
    const int before = piece->GetPointCount();
    TransferDart(piece, piece->GetPointAt(1), source, piece->GetPointAt(4), nullptr, 50,
                 piece->GetPointAt(3));
    // +1 old end, +1 target end, +1 target middle; the source keeps its (new) middle.
    ASSERT_EQ(piece->GetPointCount(), before + 3);
    // Start 1, middle 2, end 3 on the start leg's length, then the old end point, turned
    // with the section, at its old distance from the tip (5, -4).
    auto fromTip = [&](int i) {
        return std::hypot(piece->GetPointAt(i)->GetX() - 5, piece->GetPointAt(i)->GetY() + 4);
    };
    EXPECT_NEAR(fromTip(3), std::sqrt(17.0), 1e-9);
    EXPECT_NEAR(fromTip(4), std::sqrt(20.0), 1e-9);
}

TEST_F(DartTransfer, MissingArgumentsChangeNothing)
{
    Celement* piece = Piece();
    const int before = piece->GetPointCount();
    EXPECT_EQ(TransferDart(piece, piece->GetPointAt(1), nullptr, piece->GetPointAt(4), nullptr, 50,
                           piece->GetPointAt(3)),
              nullptr);
    EXPECT_EQ(TransferDart(piece, piece->GetPointAt(1), source, piece->GetPointAt(4), nullptr, 0,
                           piece->GetPointAt(3)),
              nullptr);
    EXPECT_EQ(piece->GetPointCount(), before);
}

}  // namespace
