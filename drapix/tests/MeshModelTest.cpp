// Meshes, cloths and the scene's lists without a GL context.
#include <gtest/gtest.h>

#include "datrix/AllData.h"
#include "datrix/ImageFile.h"
#include "drapix/cloth/ClothSolver.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/scene/Texture.h"
#include "drapix/testing/TestBody.h"

namespace {

CMesh3d* Square()
{
    auto* m = new CMesh3d;
    m->vertices.Add(new CVertex3d(0, 0, 0));
    m->vertices.Add(new CVertex3d(1, 0, 0));
    m->vertices.Add(new CVertex3d(1, 1, 0));
    m->vertices.Add(new CVertex3d(0, 1, 0));
    m->faces.Add(new CFace3d(m->vertices[0], m->vertices[1], m->vertices[2]));
    m->faces.Add(new CFace3d(m->vertices[0], m->vertices[2], m->vertices[3]));
    return m;
}

TEST(MeshModelTest, TopologyFindsSharedEdgesOnceAndNeighboursAcrossThem)
{
    std::unique_ptr<CMesh3d> m(Square());
    ASSERT_EQ(m->BuildTopology(1), 1);
    CFace3d* f = m->faces[0];
    CFace3d* g = m->faces[1];
    // f is (0,1,2): its side C-A (2-0) is shared with g (0,2,3), whose side A-B is 0-2.
    EXPECT_EQ(f->neighbour[2], g);
    EXPECT_EQ(f->neighbour[0], nullptr);
    EXPECT_EQ(g->neighbour[0], f);
    EXPECT_EQ(g->neighbour[1], nullptr);
    EXPECT_EQ(m->edges.GetSize(), 5);  // four sides and one diagonal
    EXPECT_EQ(m->vertices[0]->neighbours.GetSize(), 3);
    EXPECT_EQ(m->vertices[1]->neighbours.GetSize(), 2);
    EXPECT_EQ(m->vertices[0]->faces.GetSize(), 2);
    // A second build gives the same edges, not twice as many.
    m->BuildTopology(1);
    EXPECT_EQ(m->edges.GetSize(), 5);
}

TEST(MeshModelTest, MeshesWithFewerThanThreeVerticesOrNoFaceAreRefused)
{
    struct Case {
        int vertices;
        bool face;
    } cases[] = {{2, false}, {3, false}, {0, false}};
    for (const Case& c : cases) {
        CMesh3d m;
        for (int i = 0; i < c.vertices; ++i)
            m.vertices.Add(new CVertex3d(float(i), 0, 0));
        EXPECT_EQ(m.BuildTopology(1), 0) << c.vertices;
        EXPECT_EQ(m.edges.GetSize(), 0);
        EXPECT_EQ(m.BuildList(), 0);  // nothing to draw, no list kept
        EXPECT_EQ(m.listName, 0u);
    }
}

TEST(MeshModelTest, NormalsAreaProjectionAxesAndPointInTriangle)
{
    std::unique_ptr<CMesh3d> m(Square());
    m->BuildTopology(1);
    m->ComputeFaceNormals();
    CFace3d* f = m->faces[0];
    EXPECT_FLOAT_EQ(f->normal.z, 1.0f);
    EXPECT_EQ(f->axisA, 0);
    EXPECT_EQ(f->axisB, 1);
    EXPECT_DOUBLE_EQ(m->Area(), 1.0);
    EXPECT_TRUE(f->PointInTriangle(CVector3d(0.6f, 0.3f, 0.0f)));
    EXPECT_FALSE(f->PointInTriangle(CVector3d(0.3f, 0.6f, 0.0f)));
    // Equal x and y magnitudes: the earlier axis wins and the face projects on (1, 2).
    CVertex3d a(0, 0, 0), b(0, 0, 1), c(1, -1, 0);
    CFace3d tilted(&a, &b, &c);
    tilted.ComputeNormal();
    EXPECT_FLOAT_EQ(std::fabs(tilted.normal.x), std::fabs(tilted.normal.y));
    EXPECT_EQ(tilted.axisA, 1);
    EXPECT_EQ(tilted.axisB, 2);
    CVector3d zero;
    zero.Normalize();
    EXPECT_EQ(zero.LengthSquared(), 0.0f);
    // Vertex normals add the faces' normals to the vertex's own before normalising.
    m->ComputeVertexNormals();
    EXPECT_FLOAT_EQ(m->vertices[0]->normal.z, 1.0f);
}

TEST(MeshModelTest, MassesComeFromTheSquareUnitMass)
{
    CCloth3d cloth;
    auto* piece = new CMesh3d;
    piece->id = 7;
    piece->ownsElements = 0;
    piece->simParams.SetReal(13, 2.0);
    std::unique_ptr<CMesh3d> square(Square());
    for (CVertex3d* v : square->vertices) {
        v->ownerId = 7;
        cloth.vertices.Add(v);
    }
    for (CFace3d* f : square->faces) {
        cloth.faces.Add(f);
        piece->faces.Add(f);
    }
    square->ownsElements = 0;
    cloth.pieces.Add(piece);
    cloth.ComputeMasses();
    // 1 / ((area 1 x mass 2 x 0.1) / 4 vertices)
    EXPECT_DOUBLE_EQ(piece->inverseMass, 1.0 / (0.2 / 4));
    EXPECT_EQ(piece->vertices.GetSize(), 4);
    EXPECT_DOUBLE_EQ(cloth.inverseMass, 1.0 / (0.1 / 4));
}

TEST(MeshModelTest, SceneListsTexturesAndDisplayFlags)
{
    CSceneGraph scene;
    EXPECT_EQ(scene.displayFlags, 0x600);
    scene.SetDisplayFlags(0x31, 1);
    scene.SetDisplayFlags(0x300, 1);
    EXPECT_EQ(scene.displayFlags & 0x31, 0);
    scene.SetDisplayFlags(0x400, 1);
    EXPECT_EQ(scene.displayFlags & 0x301, 0);
    const int before = scene.displayFlags;
    scene.ToggleSmooth();
    scene.ToggleSmooth();
    EXPECT_EQ(scene.displayFlags, before);

    CTexture* t[3];
    for (auto& p : t) {
        p = new CTexture;
        scene.AddTexture(p);
    }
    EXPECT_EQ(scene.RemoveTexture(t[1]), 1);
    EXPECT_EQ(t[2]->index, 1);
    delete t[1];

    // With two cloths every cloth operation acts on the later one.
    auto* first = new CCloth3d;
    auto* second = new CCloth3d;
    first->name = "a";
    second->name = "a";
    scene.AddObject(first);
    scene.AddObject(Square());
    scene.AddObject(second);
    int at = -1;
    EXPECT_EQ(scene.FindCloth(&at), second);
    EXPECT_EQ(at, 2);
    EXPECT_EQ(scene.FindClothByName("a"), second);
    EXPECT_EQ(scene.HomeAllCloths(), 1);
    scene.RemoveMeshes();
    EXPECT_EQ(scene.GetSize(), 2);
    scene.ClearCloths();
    EXPECT_EQ(scene.GetSize(), 0);
    EXPECT_EQ(scene.textures.GetSize(), 0);
    EXPECT_EQ(scene.HomeAllCloths(), 0);
}

TEST(MeshModelTest, AScenePlacesItsBodyAtLeast300FromTheOriginOnEachAxis)
{
    CSceneGraph empty;
    empty.AddObject(Square());
    empty.ClassifyBodyParts();
    empty.PlaceLoadedScene();
    EXPECT_FLOAT_EQ(empty.transform.translation.x, -300.0f);
    EXPECT_FLOAT_EQ(empty.transform.translation.y, -300.0f);
    EXPECT_FLOAT_EQ(static_cast<CMesh3d*>(empty.GetAt(0))->vertices[0]->x, 300.0f);

    CSceneGraph scene;
    drapix_testing::MakeBody(scene);
    CVector3d lo, hi;
    scene.GetBodyBounds(lo, hi);
    EXPECT_FLOAT_EQ(lo.x, 300.0f);
    EXPECT_FLOAT_EQ(lo.z, 300.0f);
    EXPECT_GT(lo.y, 300.0f - 1e-3f);
    int faces = 0;
    for (CObject3d* o : scene.objects)
        faces += static_cast<CMesh3d*>(o)->faces.GetSize();
    EXPECT_GT(faces, 18000);
    EXPECT_LT(faces, 24000);
    EXPECT_EQ(scene.FindMesh("Floor")->collidable, 0);
    EXPECT_EQ(scene.FindMesh("LeftArm")->collidable, 1);
}

}  // namespace

namespace {

// A document or picture without a name: the cloth takes an empty path, the scene finds
// no texture by name and makes one.
TEST(MeshModelTest, DocumentsAndPicturesWithoutANameAreTaken)
{
    CAllData doc;
    CCloth3d cloth;
    cloth.sourcePath = "old";
    cloth.SetDocument(&doc);
    EXPECT_EQ(cloth.document, &doc);
    EXPECT_EQ(cloth.sourcePath, "");
    std::vector<unsigned char> rgb(8 * 8 * 3, 100);
    std::vector<unsigned char> jpeg = WriteJpegMemory(rgb.data(), 8, 8, 1, 90);
    CImageFile image;
    image.SetCompressedData(jpeg.data(), uint32_t(jpeg.size()));
    CSceneGraph scene;
    CTexture* t = scene.GetTextureForImage(&image);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 8);
}

}  // namespace

namespace {

// A picture let go of by a piece or an object: deleted once nothing in the scene shows it,
// kept while a body or another piece does. It was taken out of the scene's list and never
// deleted, and taken out while the body still showed it.
TEST(MeshModelTest, APictureLetGoOfIsDeletedOnceNothingShowsIt)
{
    const int before = CTexture::LiveCount();
    {
        CSceneGraph scene;
        auto* body = Square();
        auto* cloth = new CCloth3d;
        auto* a = new CMesh3d;
        auto* b = new CMesh3d;
        cloth->pieces.Add(a);
        cloth->pieces.Add(b);
        scene.AddObject(body);
        scene.AddObject(cloth);
        auto* skin = new CTexture;
        auto* denim = new CTexture;
        scene.AddTexture(skin);
        scene.AddTexture(denim);
        body->texture = skin;
        a->texture = skin;
        b->texture = denim;

        // The body shows it still.
        EXPECT_EQ(scene.ReleaseTexture(a, skin), 0);
        EXPECT_EQ(a->texture, nullptr);
        EXPECT_GE(scene.textures.Find(skin), 0);
        // Two pieces show it; the second one let go of deletes it.
        a->texture = denim;
        EXPECT_EQ(scene.ReleaseTexture(a, denim), 0);
        EXPECT_GE(scene.textures.Find(denim), 0);
        EXPECT_EQ(scene.ReleaseTexture(b, denim), 1);
        EXPECT_EQ(scene.textures.GetSize(), 1);
        EXPECT_EQ(CTexture::LiveCount(), before + 1);

        // A cloth taken away with its pieces' picture, then the body with its own.
        auto* linen = new CTexture;
        scene.AddTexture(linen);
        a->texture = linen;
        b->texture = linen;
        EXPECT_EQ(scene.RemoveObject(cloth), 1);
        EXPECT_EQ(CTexture::LiveCount(), before + 1);
        EXPECT_EQ(scene.RemoveObject(body), 1);
        EXPECT_EQ(scene.textures.GetSize(), 0);
        EXPECT_EQ(CTexture::LiveCount(), before);

        // A picture that is not the scene's is not deleted by it.
        CTexture own;
        auto* other = Square();
        scene.AddObject(other);
        other->texture = &own;
        EXPECT_EQ(scene.ReleaseTexture(other, &own), 0);
        EXPECT_EQ(other->texture, nullptr);
    }
    EXPECT_EQ(CTexture::LiveCount(), before);
}

}  // namespace
