// Aligning the sizes of a graded piece on the line through two of its points, and the whole
// piece made of a half and its mirror image.

#include "patrona/geomops/MirrorPiece.h"

#include <algorithm>
#include <memory>

#include "patrona/piece/PlaneGeometry.h"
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

// A half piece with a slanted mirror line from (0, 0) to (3, 4): the whole piece is symmetric
// about that line in every size and covers twice the half's area.
TEST_F(MirrorPieceAlign, AnUnfoldedPieceIsSymmetricAboutTheMirrorLineWithTwiceTheArea)
{
    Sizes(2, 0);
    auto half = MakePiece({{0, 0}, {3, 4}, {6, 3}, {5, 0.5}});
    // Size 1 grows away from the line; the line's two ends stay on it.
    half->GetPointAt(0)->SetXYAtSize(1, 0, 0);
    half->GetPointAt(1)->SetXYAtSize(1, 3.3, 4.4);
    half->GetPointAt(2)->SetXYAtSize(1, 6.8, 3.2);
    half->GetPointAt(3)->SetXYAtSize(1, 5.6, 0.2);
    for (int i = 0; i < 4; ++i)
        half->GetPointAt(i)->SetGradePoint(1);
    half->GetPointAt(0)->SetSelected(1);
    half->GetPointAt(1)->SetSelected(1);
    const double areas[2] = {half->GetArea(0), half->GetArea(1)};
    CContourPoint* a = nullptr;
    CContourPoint* b = nullptr;
    std::unique_ptr<Celement> whole(MirrorPieceAcrossLine(*half, a, b, 0));
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(whole->GetPointCount(), 6);
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const Cpoint_type la = At(*a, s), lb = At(*b, s);
        for (int i = 0; i < whole->GetPointCount(); ++i) {
            double mx = 0, my = 0;
            const Cpoint_type p = At(*whole->GetPointAt(i), s);
            MirrorPointOverLine(la.x, la.y, lb.x, lb.y, p.x, p.y, &mx, &my);
            double nearest = 1e30;
            for (int j = 0; j < whole->GetPointCount(); ++j)
                nearest = std::min(nearest, Distance(At(*whole->GetPointAt(j), s), Cpoint_type(mx, my)));
            EXPECT_LT(nearest, 1e-9) << i;
        }
        EXPECT_NEAR(whole->GetArea(s), 2.0 * areas[s], 1e-9 * areas[s]);
    }
}

}  // namespace
