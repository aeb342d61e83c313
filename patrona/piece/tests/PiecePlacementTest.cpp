#include <memory>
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
    void Grid(double xSpacing, double ySpacing, int flags)
    {
        ModelHooks().GridSettings = [=](CGridSettings& g) {
            g.xSpacing = xSpacing;
            g.ySpacing = ySpacing;
            g.flags = flags;
        };
    }
};

}  // namespace

TEST_F(PiecePlacementTest, NextFreeGroupAndGroupingOnTheGrid)
{
    AddPiece(0, 0, 1);
    AddPiece(0, 0, 2);
    AddPiece(0, 0, 4);
    EXPECT_EQ(NextFreePlacementGroup(), 3);

    Grid(10, 0, GridXOn);
    EXPECT_TRUE(IsSnapGridActive());
    EXPECT_TRUE(CanGroupOnGrid());
    Celement* at23 = AddPiece(23, 5);
    Celement* atMinus2 = AddPiece(-2, 5);
    Celement* fixed = AddPiece(7, 5);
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

    EXPECT_EQ(UngroupPlacedPieces(), 1);
    EXPECT_EQ(at23->GetPlacement().groupId, 0);
    EXPECT_EQ(UngroupPlacedPieces(), 0);
}

TEST_F(PiecePlacementTest, AllGroupsTakenGroupsNothing)
{
    Celement* piece = AddPiece(3, 0);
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
    for (int i = 0; i < piece->GetPointCount(); ++i)
        piece->GetPointAt(i)->SetXYAtSize(2, piece->GetPointAt(i)->GetX() + 1, piece->GetPointAt(i)->GetY() + 2);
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
