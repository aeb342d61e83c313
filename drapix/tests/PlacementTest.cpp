// Body parts by name, and the placement, texture mapping and list operations of meshes.
#include <gtest/gtest.h>

#include "drapix/cloth/ClothSolver.h"
#include "drapix/scene/SceneGraph.h"

namespace {

TEST(PlacementTest, BodyPartsAreToldByTheirNames)
{
    // "LEFT_SHOULDER" shows that case doesn't matter, "Neckline" and "Leggings" that a name need
    // not be the bare word for a body part.
    struct Case {
        const char* name;
        int body;
    } cases[] = {{"LeftForeArm", 1}, {"lThigh", 1},   {"rForeArm", 1}, {"lCollar", 1},       {"hip", 1},
                 {"abdomen", 1},     {"Neckline", 1}, {"Leggings", 1}, {"LEFT_SHOULDER", 1}, {"Floor", 0},
                 {"Mesh", 0},        {"", 0},         {"Stand", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(IsBodyPartName(c.name), c.body) << c.name;

    CSceneGraph scene;
    auto* floor = new CMesh3d;
    floor->name = "Floor";
    floor->collidable = 1;
    auto* torso = new CMesh3d;
    torso->name = "Torso";
    auto* cloth = new CCloth3d;
    // Named like the floor on purpose: if cloths were judged by name, this one would lose its
    // collidable flag.
    cloth->name = "Floor";
    scene.AddObject(floor);
    scene.AddObject(torso);
    scene.AddObject(cloth);
    scene.ClassifyBodyParts();
    EXPECT_EQ(floor->collidable, 0);
    EXPECT_EQ(torso->collidable, 1);
    EXPECT_EQ(cloth->collidable, 1);  // cloths are not classified
}

// Returns a new mesh without faces, which the caller has to delete; the tests hold it in a
// unique_ptr.
CMesh3d* Points(std::initializer_list<CVector3d> points)
{
    auto* m = new CMesh3d;
    for (const CVector3d& p : points)
        m->vertices.Add(new CVertex3d(p.x, p.y, p.z));
    return m;
}

TEST(PlacementTest, FoldsMoveTheVerticesPastTheirLimit)
{
    // With the limit at 10, the part of y beyond it is laid backwards into z: 12 is 2 too high and
    // becomes y 10, z -2, and -14 becomes y -10, z -4. A vertex exactly on the limit stays.
    // placementIndex tells the results apart: 0 untouched, 1 folded at the top, 2 at the bottom.
    std::unique_ptr<CMesh3d> m(Points({{0, 10, 0}, {3, 12, 0}, {3, -14, 0}}));
    m->FoldTopBottom(10.0f);
    EXPECT_EQ(m->vertices[0]->Position().y, 10.0f);
    EXPECT_EQ(m->vertices[0]->placementIndex, 0);
    EXPECT_EQ(m->vertices[1]->y, 10.0f);
    EXPECT_EQ(m->vertices[1]->z, -2.0f);
    EXPECT_EQ(m->vertices[1]->placementIndex, 1);
    EXPECT_EQ(m->vertices[2]->y, -10.0f);
    EXPECT_EQ(m->vertices[2]->z, -4.0f);
    EXPECT_EQ(m->vertices[2]->placementIndex, 2);

    // With raise 0, x is cut to the limit of 8 and the excess of 2 goes to z = -2. With raise 1, a
    // vertex higher than 1 is brought down to y = 1 and keeps its x, as (10, 3) and (2, 5) show.
    // (-10, 0.5) is not that high, so its x is cut even with raise 1.
    struct Case {
        CVector3d in;
        int raise;
        CVector3d out;
    } cases[] = {{{10, 3, 0}, 1, {10, 1, -2}},
                 {{10, 3, 0}, 0, {8, 3, -2}},
                 {{-10, 0.5f, 0}, 1, {-8, 0.5f, -2}},
                 {{2, 5, 0}, 1, {2, 1, 4}}};
    for (const Case& c : cases) {
        std::unique_ptr<CMesh3d> one(Points({c.in}));
        one->FoldLeftRight(8.0f, c.raise);
        const CVertex3d* v = one->vertices[0];
        EXPECT_FLOAT_EQ(v->x, c.out.x) << c.in.x << "," << c.in.y;
        EXPECT_FLOAT_EQ(v->y, c.out.y);
        EXPECT_FLOAT_EQ(v->z, c.out.z);
    }
}

TEST(PlacementTest, TexturesMapFromTheBoundsAndRescale)
{
    std::unique_ptr<CMesh3d> m(Points({{2, 3, 0}, {6, 3, 0}, {6, 7, 0}}));
    m->faces.Add(new CFace3d(m->vertices[0], m->vertices[1], m->vertices[2]));
    // The lower bound (2, 3) is subtracted, the offset added and the sum scaled. Coordinates lie
    // in pairs, so texCoords[2] is the first one of vertex 1, (6 + 1 - 2) * 0.5 = 2.5, and
    // texCoords[5] the second one of vertex 2.
    m->MapTexture(nullptr, CVector3d(1, 0, 0), 0.5);
    ASSERT_EQ(m->texCoordCount, 3);
    EXPECT_FLOAT_EQ(m->texCoords[2], (6 + 1 - 2) * 0.5f);
    EXPECT_FLOAT_EQ(m->texCoords[5], (7 + 0 - 3) * 0.5f);
    EXPECT_EQ(m->faces[0]->texIndex[2], 2);
    // Going from scale 0.5 to 1.0 doubles the coordinate from 2.5 to 5.
    m->RescaleTexCoords(CVector3d(1, 0, 0), 1.0);
    EXPECT_FLOAT_EQ(m->texCoords[2], 5.0f);
    // A stored scale of 0 rescales by 1.
    m->textureScale = 0.0;
    m->RescaleTexCoords(CVector3d(1, 0, 0), 3.0);
    EXPECT_FLOAT_EQ(m->texCoords[2], 5.0f);
}

TEST(PlacementTest, NearestFeedbackPointWithinSevenPixels)
{
    // Each point takes six floats: marker, index, point token and three coordinates. The first
    // argument below counts floats, not points.
    CMesh3d m;
    // index 0 at (10, 10), index 1 at (20, 20): both as pass-through marker and point.
    const float buffer[] = {1792, 0, 1793, 10, 10, 0.5f, 1792, 1, 1793, 20, 20, 0.5f};
    EXPECT_EQ(m.NearestFeedbackPoint(12, buffer, 11, 11), 0);
    EXPECT_EQ(m.NearestFeedbackPoint(12, buffer, 19, 18), 1);
    EXPECT_EQ(m.NearestFeedbackPoint(12, buffer, 28, 20), -1);  // 8 pixels: 64 >= 50
    // The indices 4 and 5 show that the result is the number after the marker, not the position in
    // the buffer. Both points are 2 pixels from (12, 10).
    const float twins[] = {1792, 4, 1793, 10, 10, 0.5f, 1792, 5, 1793, 14, 10, 0.5f};
    EXPECT_EQ(m.NearestFeedbackPoint(12, twins, 12, 10), 4);  // a tie keeps the first
    EXPECT_EQ(m.NearestFeedbackPoint(0, buffer, 10, 10), -1);
}

TEST(PlacementTest, CollectVerticesListsSharedOnesOnceAndWeldedOnesGo)
{
    CCloth3d cloth;
    for (int i = 0; i < 5; ++i)
        cloth.vertices.Add(new CVertex3d(float(i), float(i % 2), 0));
    CArray3d<CVertex3d>& v = cloth.vertices;
    cloth.faces.Add(new CFace3d(v[0], v[1], v[2]));
    cloth.faces.Add(new CFace3d(v[2], v[1], v[3]));
    cloth.faces.Add(new CFace3d(v[2], v[3], v[4]));
    auto* piece = new CMesh3d;
    // The cloth and the piece list the same faces, so the piece must not count as their owner.
    piece->ownsElements = 0;
    piece->cloth = &cloth;
    for (CFace3d* f : cloth.faces)
        piece->faces.Add(f);
    cloth.pieces.Add(piece);
    // Nine corners name five vertices, which are listed in the order in which the faces first use
    // them.
    ASSERT_EQ(piece->CollectVertices(), 1);
    ASSERT_EQ(piece->vertices.GetSize(), 5);
    EXPECT_EQ(piece->vertices[2], v[2]);
    EXPECT_EQ(piece->vertices[3], v[3]);
    CMesh3d alone;
    EXPECT_EQ(alone.CollectVertices(), 0);

    // Two welded vertices next to each other both go.
    CMesh3d m;
    CClothSolver solver(nullptr);
    std::vector<std::unique_ptr<CSimNode>> nodes;
    // Nodes 1 and 2 are welded. Removing vertex 1 moves vertex 2 into its place, so a loop that
    // simply stepped on would miss it. Vertices 0 and 3 remain.
    for (int i = 0; i < 4; ++i) {
        auto* p = new CVertex3d(float(i), 0, 0);
        nodes.push_back(std::make_unique<CSimNode>());
        nodes.back()->nodeFlags |= (i == 1 || i == 2) ? kNodeWelded : 0;
        p->node = nodes.back().get();
        m.vertices.Add(p);
    }
    EXPECT_EQ(m.RemoveWeldedVertices(), 2);
    EXPECT_EQ(m.vertices[1]->x, 3.0f);
}

TEST(PlacementTest, BakedPlacementsGoIntoTheVertices)
{
    std::unique_ptr<CMesh3d> m(Points({{1, 2, 3}}));
    m->placement.Translate(CVectorT(10, 0, 0, 0));
    // The move by 10 goes into the vertex, is recorded in applied and is taken out of placement,
    // so it can't take effect twice.
    m->ApplyTransform(1);
    EXPECT_FLOAT_EQ(m->vertices[0]->x, 11.0f);
    EXPECT_DOUBLE_EQ(m->applied(0, 3), 10.0);
    EXPECT_DOUBLE_EQ(m->placement(0, 3), 0.0);

    double a[3][3] = {{2, 0, 0}, {0, 4, 0}, {0, 0, 8}};
    // InvertMatrix takes an array of row pointers and works in place: the matrix becomes its
    // inverse (4 turns into 0.25) and rhs the solution (8 / 8 = 1).
    double* rows[3] = {a[0], a[1], a[2]};
    double rhs[3] = {2, 4, 8};
    ASSERT_EQ(InvertMatrix(rows, 3, rhs), 0);
    EXPECT_DOUBLE_EQ(a[1][1], 0.25);
    EXPECT_DOUBLE_EQ(rhs[2], 1.0);
    // The second row is twice the first, so the determinant 1 * 4 - 2 * 2 is 0 and there is no
    // inverse.
    double s[2][2] = {{1, 2}, {2, 4}};
    double* srows[2] = {s[0], s[1]};
    double srhs[2] = {0, 0};
    EXPECT_EQ(InvertMatrix(srows, 2, srhs), -1);
}

}  // namespace
