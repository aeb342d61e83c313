// The collision grid: cell size, keys, static and dynamic faces, and a pool that grows.
#include <gtest/gtest.h>

#include "drapix/cloth/ClothSolver.h"
#include "drapix/cloth/CollisionGrid.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/testing/TestBody.h"

namespace {

using namespace drapix_testing;

CMesh3d* Triangle(const char* name, CVector3d a, CVector3d b, CVector3d c)
{
    auto* m = new CMesh3d;
    m->name = name;
    for (const CVector3d& p : {a, b, c})
        m->vertices.Add(new CVertex3d(p.x, p.y, p.z));
    m->faces.Add(new CFace3d(m->vertices[0], m->vertices[1], m->vertices[2]));
    return m;
}

TEST(CollisionGridTest, TheCellSizeIsTheSmallestPieceResolutionClamped)
{
    struct Case {
        double resolution;
        float cell;
    } cases[] = {{0.5, 2.0f}, {3.0, 3.0f}, {300.0, 100.0f}};
    for (const Case& c : cases) {
        CSceneGraph scene;
        scene.AddObject(Triangle("Body", {0, 0, 0}, {10, 0, 0}, {0, 0, 10}));
        scene.ClassifyBodyParts();
        CCloth3d* sheet = MakeSheet(scene, CVector3d(0, 0, 0), 3, 1.0f, 5.0f);
        sheet->pieces[0]->simParams.SetReal(11, c.resolution);
        CCollisionGrid grid(&scene);
        EXPECT_FLOAT_EQ(grid.cellSize, c.cell) << c.resolution;
    }
    // Coordinates within one cell of 0 either side fall in cell 0 (truncation).
    CSceneGraph scene;
    MakeSheet(scene, CVector3d(0, 0, 0), 3, 1.0f, 5.0f);
    CCollisionGrid grid(&scene);
    CMesh3d m;
    m.vertices.Add(new CVertex3d(-0.9f * grid.cellSize, 0.9f * grid.cellSize, 0));
    grid.UpdateVertexCells(&m);
    EXPECT_EQ(m.vertices[0]->cell[0], 0);
    EXPECT_EQ(m.vertices[0]->cell[1], 0);
}

TEST(CollisionGridTest, ClothCellsGoAtTheDynamicUpdateBodyCellsStay)
{
    CSceneGraph scene;
    scene.AddObject(Triangle("Body", {0, 0, 0}, {10, 0, 0}, {0, 0, 10}));
    scene.AddObject(Triangle("Floor", {0, 0, 0}, {-10, 0, 0}, {0, 0, -10}));
    scene.ClassifyBodyParts();
    CCloth3d* sheet = MakeSheet(scene, CVector3d(0, 0, 0), 3, 1.0f, 20.0f);
    CCollisionGrid& grid = *sheet->solver->grid;
    const int bodyCells = grid.CellCount();
    EXPECT_GT(bodyCells, 0);
    // The floor is no body part and the simulated cloth enters only as dynamic faces.
    CMesh3d* body = scene.FindMesh("Body");
    for (CCollisionCell* cell : {grid.Lookup(grid.Key(0, 0, 0))}) {
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->staticFaces.GetSize(), 1);
        EXPECT_EQ(cell->staticFaces.items[0], body->faces[0]);
    }
    grid.UpdateDynamic(sheet);
    EXPECT_GT(grid.CellCount(), bodyCells);
    // A face whose vertices did not change cell keeps its box; the cloth moved far away
    // leaves no cell of its own behind.
    int keys[3];
    std::copy(std::begin(sheet->faces[0]->boxKeys), std::end(sheet->faces[0]->boxKeys), keys);
    grid.UpdateDynamic(sheet);
    EXPECT_TRUE(std::equal(std::begin(keys), std::end(keys), sheet->faces[0]->boxKeys));
    for (CVertex3d* v : sheet->vertices)
        v->y += 200.0f;
    grid.UpdateDynamic(sheet);
    const int withCloth = grid.CellCount();
    sheet->collidable = 0;
    grid.UpdateDynamic(sheet);
    EXPECT_EQ(grid.CellCount(), bodyCells);
    EXPECT_GT(withCloth, bodyCells);
    CCollisionCell* cell = grid.Lookup(grid.Key(0, 0, 0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->dynamicFaces.GetSize(), 0);
}

// A refresh moves only the faces whose cells changed, and leaves every cell as a fresh
// insertion of the cloth would: the same cells, the same faces in the same order.
TEST(CollisionGridTest, ARefreshLeavesTheCellsAsAFreshInsertion)
{
    CSceneGraph scene;
    const CVector3d shift = MakeBody(scene, 16);
    CCloth3d* sheet = MakeSheet(scene, shift, 24, 1.5f, 140.0f);
    CCollisionGrid& grid = *sheet->solver->grid;
    grid.UpdateDynamic(sheet);
    struct Move {
        const char* name;
        float jitter;  // each coordinate by up to this either way
        float up;
    };
    const Move moves[] = {{"still", 0, 0},           {"within its cells", 0.05f, 0},
                          {"across cells", 1.4f, 0}, {"far above", 0, 400.0f},
                          {"back", 0, -400.0f},      {"across again", 2.5f, 0}};
    unsigned state = 7;
    auto jitter = [&state](float size) {
        state = state * 1664525u + 1013904223u;
        return size * (float(state >> 8) / float(1u << 24) * 2.0f - 1.0f);
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        for (CVertex3d* v : sheet->vertices)
            v->SetPosition(v->x + jitter(m.jitter), v->y + jitter(m.jitter) + m.up, v->z + jitter(m.jitter));
        grid.UpdateDynamic(sheet);
        sheet->collidable = 0;
        CCollisionGrid fresh(&scene);
        sheet->collidable = 1;
        fresh.UpdateDynamic(sheet);
        EXPECT_EQ(grid.CellCount(), fresh.CellCount());
        int compared = 0;
        for (CFace3d* f : sheet->faces)
            for (int ix = f->boxMin[0]; ix <= f->boxMax[0]; ++ix)
                for (int iz = f->boxMin[2]; iz <= f->boxMax[2]; ++iz)
                    for (int iy = f->boxMin[1]; iy <= f->boxMax[1]; ++iy) {
                        const uint32_t key = grid.Key(ix, iy, iz);
                        CCollisionCell* a = grid.Lookup(key);
                        CCollisionCell* b = fresh.Lookup(key);
                        ASSERT_NE(a, nullptr);
                        ASSERT_NE(b, nullptr);
                        EXPECT_EQ(a->dynamicFaces.items, b->dynamicFaces.items);
                        EXPECT_EQ(a->staticFaces.items, b->staticFaces.items);
                        ++compared;
                    }
        EXPECT_GE(compared, sheet->faces.GetSize());
    }
}

// A body needing more cells than the first pool holds gets them: the pool grows instead
// of being written past its end, and the far cells still find their face.
TEST(CollisionGridTest, APoolOfMoreCellsThanItsFirstSizeGrows)
{
    CSceneGraph scene;
    scene.AddObject(Triangle("BodyPlate", {0, 10, 0}, {0, 10, 800}, {800, 10, 0}));
    scene.ClassifyBodyParts();
    CCloth3d* sheet = MakeSheet(scene, CVector3d(0, 0, 0), 3, 1.0f, 50.0f);
    sheet->pieces[0]->simParams.SetReal(11, 2.0);
    sheet->solver->BuildNetwork();
    CCollisionGrid& grid = *sheet->solver->grid;
    EXPECT_GT(grid.CellCount(), CCollisionGrid::kInitialPool);
    EXPECT_GE(grid.AllocatedCells(), grid.CellCount());
    CCollisionCell* far = grid.Lookup(grid.Key(int(790 / 2.0f), int(10 / 2.0f), 0));
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->staticFaces.GetSize(), 1);
    // The run goes on over such a grid.
    ASSERT_EQ(sheet->solver->StartRun(2), 1);
    EXPECT_EQ(sheet->Frame(0), 1) << sheet->GetFailure();
}

}  // namespace
