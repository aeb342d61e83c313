/*
 * Checks edits to a piece's points: choosing the start point, removing points, moving, dragging,
 * rotating and scaling. Most tests work on a square graded over three sizes and compare absolute
 * positions size by size, since an edit to one size, the base included, must not leak into the
 * others. The rest follow what depends on the points: dimension references by index, the rebuilt
 * cut-line piece, notches, the grain line and a linked piece.
 */
#include <cmath>
#include <memory>
#include <vector>

#include "PieceTestEnv.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/testing/BlockDimensionRefs.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

class PieceEditTest : public PieceModelFixture {
protected:
    static void ExpectAt(const CContourPoint& p, int size, double x, double y)
    {
        const Cpoint_type q = At(p, size);
        EXPECT_NEAR(q.x, x, 1e-9) << "size " << size;
        EXPECT_NEAR(q.y, y, 1e-9) << "size " << size;
    }
    // Three sizes, base 1: size 0 one smaller, size 2 one larger in x and y.
    static std::unique_ptr<Celement> GradedSquare()
    {
        Sizes(3, 1);
        auto piece = MakePiece({{0, 0}, {0, 4}, {4, 4}, {4, 0}});
        for (int i = 0; i < 4; ++i) {
            CContourPoint* p = piece->GetPointAt(i);
            const double sx = p->GetX() > 0 ? 1 : -1, sy = p->GetY() > 0 ? 1 : -1;
            p->SetXYAtSize(0, p->GetX() - sx, p->GetY() - sy);
            p->SetXYAtSize(2, p->GetX() + sx, p->GetY() + sy);
        }
        return piece;
    }
};

}  // namespace

TEST_F(PieceEditTest, FirstPointRotatesTheOrderAndRemapsInternalReferences)
{
    auto piece = MakePiece({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    AddBlockDimension(*piece, {0, 1, 2, 3});
    CContourPoint* third = piece->GetPointAt(2);
    CContourPoint* first = piece->GetPointAt(0);
    piece->SetFirstPoint(first);  // already first: nothing
    piece->SetFirstPoint(nullptr);
    EXPECT_EQ(ReferencedPoints(*piece), (std::vector<int>{0, 1, 2, 3}));
    piece->SetFirstPoint(third);
    EXPECT_EQ(piece->GetFirstPoint(), third);
    EXPECT_EQ(third->GetIndex(), 0);
    EXPECT_EQ(first->GetIndex(), 2);
    // References follow their points, not their numbers: with point 2 as the new start, index i
    // becomes (i + 2) mod 4, so 0 turns into 2 and 3 into 1.
    EXPECT_EQ(ReferencedPoints(*piece), (std::vector<int>{2, 3, 0, 1}));
}

TEST_F(PieceEditTest, RemovingAPointRenumbersReferencesAndKeepsTheContourClosed)
{
    AutoReseamFlags() = AutoReseamRebuild;
    auto piece = MakePiece({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    for (int i = 0; i < 4; ++i)
        piece->GetPointAt(i)->SetSeamWidth(0.1);
    AddBlockDimension(*piece, {0, 2, 3});
    // A rebuilt cut-line piece is a fresh copy named after the piece.
    const auto rebuilt = [&] {
        // Reading the answer also marks the current cut-line piece, so a call reports only a
        // rebuild since the previous call. Call it once after each edit under test.
        const bool fresh = piece->GetSeamPiece() && piece->GetSeamPiece()->GetName() != "stale";
        if (piece->GetSeamPiece())
            piece->GetSeamPiece()->SetName("stale");
        return fresh;
    };
    piece->RemovePoint(piece->GetPointAt(1), 0, 0, 0, 0);
    EXPECT_EQ(piece->GetPointCount(), 3);
    // Point 1 was not referenced, so the dimension survives and the indices behind the gap drop by
    // one: 0, 2, 3 become 0, 1, 2.
    EXPECT_EQ(ReferencedPoints(*piece), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(piece->IsClosed(), 1);
    EXPECT_TRUE(rebuilt());
    piece->RemovePoint(nullptr, 0, 0, 0, 0);
    EXPECT_FALSE(rebuilt());

    piece->RemoveAllPoints();
    EXPECT_EQ(piece->GetPointCount(), 0);
    EXPECT_TRUE(ReferencedPoints(*piece).empty());  // a dimension whose points went goes too
    EXPECT_FALSE(rebuilt());                        // a piece that is going is not re-seamed
}

TEST_F(PieceEditTest, MovingAStretchAtOneSizeLeavesTheOtherSizes)
{
    struct Case {
        // Size 1 is the base and the demanding case: the other sizes must stay where they are, so
        // their differences from the base have to change by (-0.5, 0.25).
        int size;
    } cases[] = {{0}, {1}, {2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        auto piece = GradedSquare();
        CContourPoint* a = piece->GetPointAt(1);
        CContourPoint* b = piece->GetPointAt(2);
        Cnotch* notch = AddNotch(*a, {0.5, 0.5, 0.5});
        std::vector<std::vector<Cpoint_type>> before(4);
        for (int i = 0; i < 4; ++i)
            for (int s = 0; s < 3; ++s)
                before[i].push_back(At(*piece->GetPointAt(i), s));
        piece->MoveRangeAtSize(a, b, c.size, 0.5, -0.25, 0);
        for (int i = 0; i < 4; ++i)
            for (int s = 0; s < 3; ++s) {
                const bool moved = (i == 1 || i == 2) && s == c.size;
                ExpectAt(*piece->GetPointAt(i), s, before[i][s].x + (moved ? 0.5 : 0),
                         before[i][s].y + (moved ? -0.25 : 0));
            }
        // The notch's own base position moves with its point, from 0.5 to 1.0, at the moved size
        // alone.
        for (int s = 0; s < 3; ++s)
            EXPECT_NEAR(notch->FirstSetShape.BaseX.GetAt(s), 0.5 + (s == c.size ? 0.5 : 0), 1e-12);
    }
}

TEST_F(PieceEditTest, DraggingAStretchStretchesTheFlanksProportionally)
{
    auto piece = MakePiece({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, -2}, {0, -2}});
    CContourPoint* first = piece->GetPointAt(1);
    CContourPoint* middle = piece->GetPointAt(2);
    CContourPoint* last = piece->GetPointAt(3);
    // The middle point takes the whole shift of 1. Points 1 and 3 lie halfway between it and the
    // resting neighbours 0 and 4, so they take 0.5.
    piece->DragRangeProportionally(first, last, 0, 1, middle, middle, 0);
    const double expected[][2] = {{0, 0}, {1, 0.5}, {2, 1}, {3, 0.5}, {4, 0}, {4, -2}, {0, -2}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(piece->GetPointAt(i)->GetX(), expected[i][0], 1e-12) << i;
        EXPECT_NEAR(piece->GetPointAt(i)->GetY(), expected[i][1], 1e-12) << i;
    }
}

TEST_F(PieceEditTest, AnchoredMappingCases)
{
    struct Case {
        const char* what;
        // n is the resting anchor, m moves to m2, p is the point to map and f is the far anchor.
        double n[2], m[2], m2[2], p[2], f[2];
        double out[2];
    } cases[] = {
        {"off the line, same side", {0, 0}, {2, 2}, {2, 3}, {1, 1}, {4, 0}, {1, 1.5}},
        {"off the line, other side", {0, 0}, {2, 2}, {2, 3}, {1, -1}, {4, 0}, {1, -1.5}},
        {"on the line towards the far anchor", {0, 0}, {1, 0}, {1, 1}, {2.5, 0}, {4, 0}, {2.5, 0.5}},
        {"anchors together", {0, 0}, {1, 0}, {1, 1}, {2.5, 0}, {0, 0}, {2.5, 0}},
    };
    // Off the line from n to f, heights scale with m's: 2 grows to 3, so 1 becomes 1.5 and -1
    // becomes -1.5. With m on the line there is no height to scale by, so p takes the shift by its
    // distance to f: (4 - 2.5) / (4 - 1) = 0.5. Coinciding anchors leave p as it is.
    for (const Case& c : cases) {
        double x = 0, y = 0;
        MapPointBetweenAnchors(c.n[0], c.n[1], c.m[0], c.m[1], c.m2[0], c.m2[1], c.p[0], c.p[1], x, y, c.f[0],
                               c.f[1]);
        EXPECT_NEAR(x, c.out[0], 1e-12) << c.what;
        EXPECT_NEAR(y, c.out[1], 1e-12) << c.what;
    }
}

TEST_F(PieceEditTest, MovingAPieceCarriesGrainLineExtrasAndTheLinkedPiece)
{
    auto piece = GradedSquare();
    auto linked = MakePiece({{10, 10}, {10, 11}, {11, 11}});
    piece->LinkPiece(linked.get());
    piece->SetGrainLine({1, 1, 1, 3});
    const double extra[4] = {1.0, 2.0, 2.0, 0.5};
    piece->SetExtraValues(extra);
    piece->Move(3, -1, 0);
    ExpectAt(*piece->GetPointAt(2), 0, 6, 2);
    ExpectAt(*piece->GetPointAt(2), 1, 7, 3);
    ExpectAt(*piece->GetPointAt(2), 2, 8, 4);
    EXPECT_NEAR(linked->GetPointAt(0)->GetX(), 13, 1e-12);
    EXPECT_NEAR(linked->GetPointAt(0)->GetY(), 9, 1e-12);
    EXPECT_EQ(piece->GetGrainLine().x2, 4);
    EXPECT_EQ(piece->GetGrainLine().y2, 2);
    // Entry 1 moves with x, from 2 to 5, while entry 3 is not a position and keeps its value.
    EXPECT_EQ(piece->GetExtraValues()[1], 5);
    EXPECT_EQ(piece->GetExtraValues()[3], 0.5);
    // The linked piece still belongs to its own unique_ptr, so the link is undone before both
    // pieces are destroyed.
    static_cast<CPieceLink*>(linked.get())->Unlink();
}

TEST_F(PieceEditTest, RotatingTheWholePieceOrAStretchAtOneSize)
{
    auto piece = GradedSquare();
    const Cpoint_type before = At(*piece->GetPointAt(2), 2);
    // Carried out, this turn would shift the corner (5,5) by about 0.0035, far beyond the
    // tolerance of 1e-9.
    piece->Rotate(0.0005, 0, 0, nullptr, nullptr, -1, 1, 0);  // below the threshold
    ExpectAt(*piece->GetPointAt(2), 2, before.x, before.y);

    // A quarter turn about the origin, all sizes.
    piece->Rotate(M_PI / 2, 0, 0, nullptr, nullptr, -1, 1, 0);
    ExpectAt(*piece->GetPointAt(2), 1, -4, 4);
    ExpectAt(*piece->GetPointAt(2), 2, -5, 5);
    EXPECT_EQ(piece->IsClockwise(), 1);

    // Back again for the stretch of points 1 and 2 at size 2 only.
    auto other = GradedSquare();
    // Half a turn about (2,2) sends (5,5) to (-1,-1). The other two sizes and point 3, outside the
    // stretch, must stay put.
    other->Rotate(M_PI, 2, 2, other->GetPointAt(1), other->GetPointAt(2), 2, 0, 1);
    ExpectAt(*other->GetPointAt(2), 2, -1, -1);
    ExpectAt(*other->GetPointAt(2), 1, 4, 4);
    ExpectAt(*other->GetPointAt(2), 0, 3, 3);
    ExpectAt(*other->GetPointAt(3), 2, 5, -1);
}

TEST_F(PieceEditTest, ScalingByPercentAndPerAxis)
{
    auto piece = GradedSquare();
    piece->GetPointAt(2)->SetSeamWidth(1.0);
    // The factor is 1 + percent / 100 and applies to the seam width too: 50 turns 4 into 6 and 1.0
    // into 1.5, and -100 collapses all sizes to the origin.
    piece->ScaleByPercent(50);
    ExpectAt(*piece->GetPointAt(2), 1, 6, 6);
    ExpectAt(*piece->GetPointAt(2), 2, 7.5, 7.5);
    EXPECT_DOUBLE_EQ(piece->GetPointAt(2)->GetSeamWidth(), 1.5);
    piece->ScaleByPercent(-100);
    for (int s = 0; s < 3; ++s)
        ExpectAt(*piece->GetPointAt(2), s, 0, 0);

    // Base only: the sizes keep their absolute differences from the base.
    auto other = GradedSquare();
    // Doubling x moves the base from 4 to 8, and size 2 follows at 8 + 1 = 9.
    other->ScaleXY(100, 0, 1, 0);
    ExpectAt(*other->GetPointAt(2), 1, 8, 4);
    ExpectAt(*other->GetPointAt(2), 2, 9, 5);
    ExpectAt(*other->GetPointAt(2), 0, 7, 3);
    auto third = GradedSquare();
    third->ScaleXY(100, 0, 0, 1);
    // Here the size itself is scaled, so its x of 5 becomes 10 rather than 9.
    ExpectAt(*third->GetPointAt(2), 2, 10, 5);
    EXPECT_EQ(Design().DocumentModified, 1);
}
