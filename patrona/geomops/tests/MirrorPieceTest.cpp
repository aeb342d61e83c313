// Aligning the sizes of a graded piece on the line through two of its points.

#include "patrona/geomops/MirrorPiece.h"
#include "patrona/piece/tests/PieceTestEnv.h"

namespace {

class MirrorPieceAlign : public PieceModelFixture {};

TEST_F(MirrorPieceAlign, SizesAreTurnedAndSlidOntoTheBaseLine)
{
    Sizes(2, 0);
    auto piece = MakePiece({{0, 0}, {0, 2}, {1, 2}, {1, 0}});
    // Size 1 is the base shape turned a quarter clockwise and moved to (1, 1).
    const double turned[4][2] = {{1, 1}, {3, 1}, {3, 0}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        piece->GetPointAt(i)->SetGradePoint(1);
        piece->GetPointAt(i)->SetXYAtSize(1, turned[i][0], turned[i][1]);
    }
    CContourPoint* p = piece->GetPointAt(0);
    CContourPoint* q = piece->GetPointAt(1);
    EXPECT_EQ(SizesAlignedOnLine(p, q), 0);
    AlignSizesToLine(p, q, piece.get(), piece.get());
    // Turned back upright about p, then slid onto x = 0: the base shape one unit up.
    const double expected[4][2] = {{0, 1}, {0, 3}, {1, 3}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(At(*piece->GetPointAt(i), 1).x, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(At(*piece->GetPointAt(i), 1).y, expected[i][1], 1e-9) << i;
        EXPECT_NEAR(At(*piece->GetPointAt(i), 0).y, i == 1 || i == 2 ? 2 : 0, 1e-12) << i;
    }
    EXPECT_EQ(SizesAlignedOnLine(p, q), 1);
    // Two points that make no line need nothing.
    EXPECT_EQ(SizesAlignedOnLine(p, p), 1);
    piece->GetPointAt(2)->SetGradePoint(0);
    EXPECT_EQ(SizesAlignedOnLine(p, piece->GetPointAt(2)), 1);
}

}  // namespace
