/*
 * Checks how pieces are held to a repeating grid, and how a piece is mirrored in every size. A
 * position is reduced to its residue within one grid spacing; grouping stores that residue as the
 * piece's offset. Snapping later shifts the piece the shortest way until its residue fits the
 * stored offset, or until the difference to a group partner fits. The grid settings are shared, so
 * each test sets them before it groups or snaps, and the piece's first point stands for its
 * position.
 */
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "PieceTestEnv.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/piece/PlacementGroups.h"

namespace {

class PiecePlacementTest : public PieceModelFixture {
protected:
    Celement* AddPiece(double x, double y, int groupId = 0)
    {
        Celement* e = CreateRectanglePiece(2, 2, 0);
        e->Move(x, y, 1);
        e->SetOnBoard(1, 1);
        e->GetPlacement().groupId = groupId;
        return e;
    }
    // Sets spacings and flags only; the line angles keep the values they had.
    void Grid(double xSpacing, double ySpacing, int flags)
    {
        CGridSettings& g = *GetGridSettings();
        g.xSpacing = xSpacing;
        g.ySpacing = ySpacing;
        g.flags = flags;
    }
};

}  // namespace

TEST_F(PiecePlacementTest, NextFreeGroupAndGroupingOnTheGrid)
{
    AddPiece(0, 0, 1);
    AddPiece(0, 0, 2);
    AddPiece(0, 0, 4);
    // The lowest gap is taken, 3, and not one more than the highest number in use.
    EXPECT_EQ(NextFreePlacementGroup(), 3);

    Grid(10, 0, GridXOn);
    EXPECT_TRUE(IsSnapGridActive());
    EXPECT_TRUE(CanGroupOnGrid());
    // Residues for period 10: 23 gives 3, and -2 gives 8, since the result is brought into the
    // range from 0 up to the period.
    Celement* at23 = AddPiece(23, 5);
    Celement* atMinus2 = AddPiece(-2, 5);
    Celement* fixed = AddPiece(7, 5);
    // With its keep flags set, this piece joins the group but holds on to 1.25 instead of taking
    // its residue 7. The undo hook must not see it.
    fixed->GetPlacement().flags = 3;
    fixed->GetPlacement().offsetX = 1.25;
    std::vector<Celement*> saved;
    ModelHooks().SavePieceForUndo = [&](int, int, Celement* p) { saved.push_back(p); };
    GroupPiecesOnGrid();
    EXPECT_EQ(at23->GetPlacement().groupId, 3);
    EXPECT_EQ(at23->GetPlacement().offsetX, 3);
    EXPECT_EQ(atMinus2->GetPlacement().offsetX, 8);
    EXPECT_EQ(fixed->GetPlacement().groupId, 3);
    EXPECT_EQ(fixed->GetPlacement().offsetX, 1.25);
    for (Celement* p : saved)
        EXPECT_NE(p, fixed);

    // Returns 1 when something was ungrouped and 0 when no group was left.
    EXPECT_EQ(UngroupPlacedPieces(), 1);
    EXPECT_EQ(at23->GetPlacement().groupId, 0);
    EXPECT_EQ(UngroupPlacedPieces(), 0);
}

TEST_F(PiecePlacementTest, AllGroupsTakenGroupsNothing)
{
    Celement* piece = AddPiece(3, 0);
    // Pieces taken off the board still hold their group numbers. With every number in use the
    // answer is 0, which also means no group, so grouping has to stop there.
    for (int id = 1; id <= MaxPlacementGroup; ++id)
        AddPiece(0, 0, id)->SetOnBoard(0, 1);
    EXPECT_EQ(NextFreePlacementGroup(), 0);
    Grid(10, 0, GridXOn);
    GroupPiecesOnGrid();
    EXPECT_EQ(piece->GetPlacement().groupId, 0);
    EXPECT_EQ(WrapToPeriod(9.9995, 10), 0.0);
    EXPECT_EQ(WrapToPeriod(20, 10), 0.0);
}

TEST_F(PiecePlacementTest, AMirrorTransformNegatesEveryXOfEverySize)
{
    Sizes(3, 1);
    Celement* piece = AddPiece(1, 1);
    // Moves size 2 away from the others, so a mirror that handled only one size and copied it
    // would be noticed.
    for (int i = 0; i < piece->GetPointCount(); ++i)
        piece->GetPointAt(i)->SetXYAtSize(2, piece->GetPointAt(i)->GetX() + 1,
                                          piece->GetPointAt(i)->GetY() + 2);
    Cnotch* notch = AddNotch(*piece->GetPointAt(1), {0.5, 0.5, 0.5});
    for (int s = 0; s < 3; ++s) {
        notch->FirstSetShape.BaseX[s] = 1 + s;
        notch->FirstSetShape.EndX[s] = 2 + s;
    }
    std::vector<std::vector<double>> xs;
    for (int i = 0; i < piece->GetPointCount(); ++i) {
        xs.emplace_back();
        for (int s = 0; s < 3; ++s) {
            double x, y;
            piece->GetPointAt(i)->GetXYAtSize(s, &x, &y);
            xs.back().push_back(x);
        }
    }
    RigidTransform mirror;
    mirror.mirror = 1;
    // Each call returns 4, the number of points. After both, every x is negated once; had each
    // call mirrored everything, the signs would have cancelled out.
    EXPECT_EQ(TransformPiecePerSize(0, mirror, *piece), 4);
    EXPECT_EQ(TransformPiecePerSize(1, mirror, *piece), 4);
    for (int i = 0; i < piece->GetPointCount(); ++i)
        for (int s = 0; s < 3; ++s) {
            double x, y;
            piece->GetPointAt(i)->GetXYAtSize(s, &x, &y);
            EXPECT_DOUBLE_EQ(x, -xs[size_t(i)][size_t(s)]) << i << " " << s;
        }
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(notch->FirstSetShape.BaseX[s], -(1 + s));
        EXPECT_EQ(notch->FirstSetShape.EndX[s], -(2 + s));
    }
}

TEST(GridResidues, WrapToPeriodTable)
{
    struct Case {
        double value, period, wrapped;
    };
    // Values within a small tolerance of a multiple become exactly 0, from below (2.9995) and from
    // above (0.0005), so rounding cannot turn a point on a line into almost a full period. -4.5
    // with period 2 gives -4.5 + 6 = 1.5, and a period of 0 gives 0 instead of a division.
    for (const Case& c : {Case{-0.3, 1, 0.7}, Case{2.9995, 1, 0}, Case{0.0005, 1, 0}, Case{7.25, 2, 1.25},
                          Case{-4.5, 2, 1.5}, Case{3.0, 0, 0}})
        EXPECT_NEAR(WrapToPeriod(c.value, c.period), c.wrapped, 1e-12) << c.value << " " << c.period;
}

namespace {

double FirstX(Celement* e) { return e->GetFirstPoint()->GetX(); }
double FirstY(Celement* e) { return e->GetFirstPoint()->GetY(); }

}  // namespace

TEST_F(PiecePlacementTest, SnappingAPieceTakesTheShortestShift)
{
    Grid(1, 0, GridXOn);
    Celement* kept = AddPiece(3.8, 0.3);
    const int index = Design().PieceArray->IndexOf(kept);
    kept->GetPlacement().flags = 1;
    kept->GetPlacement().offsetX = 0.2;
    const double y = FirstY(kept);
    SnapPieceToGrid(index);
    EXPECT_NEAR(FirstX(kept), 4.2, 1e-9);  // -0.6 brought to +0.4
    EXPECT_DOUBLE_EQ(FirstY(kept), y);

    // Neither keep flag nor a group: it stays.
    Celement* free = AddPiece(5.55, 1.1);
    SnapPieceToGrid(Design().PieceArray->IndexOf(free));
    EXPECT_DOUBLE_EQ(FirstX(free), 5.55);
}

TEST_F(PiecePlacementTest, GroupPartnersKeepTheDifferenceOfTheirOffsets)
{
    Grid(2, 3, GridXOn | GridYOn);
    Celement* first = AddPiece(10.5, 7.0, 5);
    Celement* second = AddPiece(21.2, 4.4, 5);
    first->GetPlacement().offsetX = 0.25;
    first->GetPlacement().offsetY = 1.0;
    second->GetPlacement().offsetX = 1.0;
    second->GetPlacement().offsetY = 0.5;
    SnapPieceToGrid(Design().PieceArray->IndexOf(second));
    const Cpoint_type a = GridResidue(Cpoint_type(FirstX(first), FirstY(first)));
    const Cpoint_type b = GridResidue(Cpoint_type(FirstX(second), FirstY(second)));
    // The offsets differ by 1.0 - 0.25 = 0.75 in x and 0.5 - 1.0 = -0.5 in y, which wraps to 2.5
    // with period 3. Only this difference is fixed, not either residue.
    EXPECT_NEAR(WrapToPeriod(b.x - a.x, 2), 0.75, 1e-9);
    EXPECT_NEAR(WrapToPeriod(b.y - a.y, 3), 2.5, 1e-9);
    // The shortest shift is never more than half a spacing: 1.0 of 2 and 1.5 of 3.
    EXPECT_LE(std::fabs(FirstX(second) - 21.2), 1.0 + 1e-9);
    EXPECT_LE(std::fabs(FirstY(second) - 4.4), 1.5 + 1e-9);
}

TEST_F(PiecePlacementTest, OnASkewedGridEachFamilyMovesAlongTheOther)
{
    CGridSettings& g = *GetGridSettings();
    // The x lines are tilted by 30 degrees and the y lines stay horizontal, so u and v are not
    // plain x and y residues. A shift straight along one axis could upset the other residue.
    g = {2.0, 3.0, std::numbers::pi / 6, 0.0, GridXOn | GridYOn};
    // Fixing u moves along the horizontal y family: v stays.
    Celement* e = AddPiece(4.3, 1.7);
    e->GetPlacement().flags = 1;
    e->GetPlacement().offsetX = 1.0;
    const Cpoint_type before = GridResidue(Cpoint_type(FirstX(e), FirstY(e)));
    const double y = FirstY(e);
    SnapPieceToGrid(Design().PieceArray->IndexOf(e));
    Cpoint_type after = GridResidue(Cpoint_type(FirstX(e), FirstY(e)));
    EXPECT_NEAR(after.x, 1.0, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
    EXPECT_DOUBLE_EQ(FirstY(e), y);
    // Fixing v moves along the tilted x lines: u stays.
    e->GetPlacement().flags = 2;
    e->GetPlacement().offsetY = 0.5;
    SnapPieceToGrid(Design().PieceArray->IndexOf(e));
    after = GridResidue(Cpoint_type(FirstX(e), FirstY(e)));
    EXPECT_NEAR(after.x, 1.0, 1e-9);
    EXPECT_NEAR(after.y, 0.5, 1e-9);
}
