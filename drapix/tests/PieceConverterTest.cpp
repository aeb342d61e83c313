// Documents converted into cloths on the generated body, and draped.
#include <gtest/gtest.h>

#include "datrix/AllData.h"
#include "datrix/Stitch.h"
#include "datrix/ImageFile.h"
#include "platform/messagebox.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "drapix/cloth/ClothSolver.h"
#include "drapix/cloth/PieceConverter.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/scene/Texture.h"
#include "drapix/testing/DrapeDocuments.h"
#include "drapix/testing/TestBody.h"

namespace {

using namespace drapix_testing;

// 50 frames: every stitch welds, the seams are closed and no node ends inside the body.
void ExpectDrapedAndSewn(CSceneGraph& scene, const CCloth3d& cloth)
{
    std::string why;
    ASSERT_EQ(scene.RunClothFrames(50, &why), 1) << why;
    EXPECT_EQ(cloth.solver->openStitches, 0);
    EXPECT_LT(LargestStitchGap(cloth), 2.0f);
    EXPECT_LE(DeepestInside(scene, cloth), float(scene.simParams.GetReal(2)));
}

// A cloth made again from its document takes the old one's place and its pictures: made
// again and again, the scene holds one texture for the one picture.
TEST(PieceConverterTest, AClothMadeAgainFromItsDocumentReplacesTheOldOneAndItsPictures)
{
    CSceneGraph scene;
    MakeBody(scene, 16);
    std::unique_ptr<CAllData> doc = MakeTubeDocument();
    std::vector<unsigned char> rgb(16 * 16 * 3, 200);
    std::vector<unsigned char> jpeg = WriteJpegMemory(rgb.data(), 16, 16, 1, 90);
    CImageFile picture;
    picture.SetCompressedData(jpeg.data(), uint32_t(jpeg.size()));
    CGenString name("denim.jpg");
    picture.SetName(name);
    doc->GetImageArray()->AddImage(name, &picture);
    doc->GetElementArray()->GetAt(0)->SetImage(doc->GetImageArray()->GetAt(0));
    auto* cloth = new CCloth3d;
    cloth->scene = &scene;
    cloth->name = "tube.cus";
    scene.AddObject(cloth);
    CPieceConverter converter(doc.get());
    ASSERT_EQ(converter.ConvertDocument(cloth), 1);
    const int objects = scene.GetSize(), at = scene.objects.Find(cloth);
    ASSERT_EQ(scene.textures.GetSize(), 1);
    CCloth3d* current = cloth;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(scene.RebuildCloth(current, doc.get()), 1);
        ASSERT_EQ(scene.GetSize(), objects);
        auto* made = static_cast<CCloth3d*>(scene.GetAt(at));
        ASSERT_EQ(made->GetType(), KIND_CLOTH);
        EXPECT_NE(made, current);
        EXPECT_EQ(made->name, "tube.cus");
        EXPECT_EQ(made->document, doc.get());
        EXPECT_EQ(scene.textures.GetSize(), 1);
        ASSERT_NE(made->pieces[0]->texture, nullptr);
        EXPECT_EQ(made->pieces[0]->texture, scene.textures[0]);
        current = made;
    }
    // A document that cannot be converted leaves the cloth as it was.
    EXPECT_EQ(scene.RebuildCloth(current, nullptr), 0);
    EXPECT_EQ(scene.GetAt(at), current);
    // The made cloth drapes over the body.
    std::string why;
    EXPECT_EQ(scene.RunClothFrames(10, &why), 1) << why;
}

TEST(PieceConverterTest, TheTubeDocumentBecomesOneClothJoinedAlongBothStitches)
{
    CSceneGraph scene;
    MakeBody(scene);
    std::unique_ptr<CAllData> doc = MakeTubeDocument();
    // The front carries a picture: its mesh is textured with it.
    std::vector<unsigned char> rgb(16 * 16 * 3, 200);
    std::vector<unsigned char> jpeg = WriteJpegMemory(rgb.data(), 16, 16, 1, 90);
    CImageFile picture;
    picture.SetCompressedData(jpeg.data(), uint32_t(jpeg.size()));
    CGenString name("denim.jpg");
    picture.SetName(name);
    doc->GetImageArray()->AddImage(name, &picture);
    doc->GetElementArray()->GetAt(0)->SetImage(doc->GetImageArray()->GetAt(0));
    auto* cloth = new CCloth3d;
    cloth->scene = &scene;
    scene.AddObject(cloth);
    ASSERT_EQ(doc->GetStitchArr()->GetSize(), 2);
    ASSERT_EQ(doc->GetStitchArr()->GetStitch(0)->GetSize(), 2);
    CPieceConverter converter(doc.get());
    ASSERT_EQ(converter.ConvertDocument(cloth), 1);
    for (const std::string& r : converter.GetReport())
        ADD_FAILURE() << r;
    ASSERT_EQ(cloth->pieces.GetSize(), 2);
    ASSERT_NE(cloth->pieces[0]->texture, nullptr);
    EXPECT_EQ(cloth->pieces[0]->texture->fileName, "denim.jpg");
    EXPECT_EQ(cloth->pieces[0]->texCoordCount, cloth->pieces[0]->vertices.GetSize());
    EXPECT_EQ(cloth->pieces[1]->texture, nullptr);
    int stitchEdges = 0;
    for (CEdge3d* e : cloth->edges)
        stitchEdges += e->stitch == 1;
    // 28 high at resolution 2.5: each side holds 13 points after the points added.
    EXPECT_EQ(int(converter.GetLinks().size()), stitchEdges);
    EXPECT_GT(stitchEdges, 2 * 10);
    EXPECT_EQ(cloth->solver->openStitches, stitchEdges);
    EXPECT_NEAR(cloth->totalArea, 2 * 44.0 * 28.0, 1e-6);
    // The link ends are a front and a back vertex at the same height of the piece.
    for (const auto& link : converter.GetLinks()) {
        ASSERT_NE(link->a, nullptr);
        ASSERT_NE(link->b, nullptr);
        EXPECT_NE(link->a->ownerId, link->b->ownerId);
        EXPECT_NEAR(link->a->y, link->b->y, 1e-3);
    }
    // Placed around the body: the front before it, the back behind it, both outside.
    CVector3d lo, hi;
    scene.FindMesh("hip")->GetBounds(lo, hi, 1);
    const float axis = (lo.z + hi.z) / 2;
    EXPECT_NEAR(cloth->pieces[0]->vertices[0]->z, axis + 14.0f, 1e-3f);
    EXPECT_NEAR(cloth->pieces[1]->vertices[0]->z, axis - 14.0f, 1e-3f);
    EXPECT_EQ(DeepestInside(scene, *cloth), 0.0f);
    // And it drapes: the seams close and weld, the cloth stays outside the body.
    ExpectDrapedAndSewn(scene, *cloth);
}

}  // namespace

namespace {

// Documents the conversion goes past in part: it converts the rest and says what it left.
TEST(PieceConverterTest, PiecesItCannotMeshFullyAreReportedAndTheRestConverts)
{
    struct Case {
        const char* name;
        std::function<void(CAllData&)> spoil;
        int pieces;
        const char* report;
    } cases[] = {
        {"too large for its resolution",
         [](CAllData& d) {
             CElement* e = d.GetElementArray()->GetAt(0);
             e->GetSimParams().SetReal(11, 0.02);
         },
         2, "too large for its resolution"},
        {"no outer contour",
         [](CAllData& d) { d.GetElementArray()->AddNewElem()->SetText(1, CGenString("Empty")); }, 2,
         "\"Empty\" has no outline"},
        {"a picture that does not decode",
         [](CAllData& d) {
             CImageFile bad;
             const unsigned char bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
             bad.SetCompressedData(bytes, sizeof bytes);
             CGenString name("broken.jpg");
             bad.SetName(name);
             d.GetImageArray()->AddImage(name, &bad);
             d.GetElementArray()->GetAt(1)->SetImage(d.GetImageArray()->GetAt(0));
         },
         2, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<std::string> boxes;
        platform::SetMessageSink([&](const std::string& text, const std::string&, unsigned) {
            boxes.push_back(text);
            return 1;
        });
        CSceneGraph scene;
        MakeBody(scene);
        std::unique_ptr<CAllData> doc = MakeTubeDocument();
        c.spoil(*doc);
        auto* cloth = new CCloth3d;
        cloth->scene = &scene;
        scene.AddObject(cloth);
        CPieceConverter converter(doc.get());
        EXPECT_EQ(converter.ConvertDocument(cloth), 1) << c.name;
        platform::SetMessageSink(nullptr);
        EXPECT_EQ(cloth->pieces.GetSize(), c.pieces) << c.name;
        std::string all;
        for (const std::string& r : converter.GetReport())
            all += r + "\n";
        if (c.report) {
            EXPECT_NE(all.find(c.report), std::string::npos) << c.name << ": " << all;
        }
        for (CMesh3d* p : cloth->pieces)
            EXPECT_EQ(p->texture, nullptr) << c.name;
        if (std::string(c.name) == "too large for its resolution") {
            ASSERT_FALSE(boxes.empty());
            EXPECT_EQ(boxes[0], "Check file sizes or work with heigher resolution.");
            // Outline points only: every vertex on the outline (x or y at its extreme).
            CMesh3d* big = cloth->pieces[0];
            EXPECT_GT(big->faces.GetSize(), 0);
            for (CVertex3d* v : big->vertices) {
                EXPECT_TRUE(v->id != -1) << "an interior point";
            }
        }
    }
}

}  // namespace

namespace {

// The skirt's front closes its waist dart: the dart becomes a stitch of the front with
// itself, sewn and welded in the drape like the side seams.
TEST(PieceConverterTest, TheSkirtsDartIsSewnIntoTheFrontAndClosesInTheDrape)
{
    CSceneGraph scene;
    MakeBody(scene);
    std::unique_ptr<CAllData> doc = MakeSkirtDocument();
    auto* cloth = new CCloth3d;
    cloth->scene = &scene;
    scene.AddObject(cloth);
    CPieceConverter converter(doc.get());
    ASSERT_EQ(converter.ConvertDocument(cloth), 1);
    for (const std::string& r : converter.GetReport())
        ADD_FAILURE() << r;
    ASSERT_EQ(cloth->pieces.GetSize(), 2);
    const int frontId = cloth->pieces[0]->id;
    int dartEdges = 0, sideEdges = 0;
    std::vector<CEdge3d*> dart;
    for (CEdge3d* e : cloth->edges) {
        if (e->stitch != 1)
            continue;
        if (e->vertexA->ownerId == frontId && e->vertexB->ownerId == frontId) {
            ++dartEdges;
            dart.push_back(e);
        } else {
            EXPECT_NE(e->vertexA->ownerId, e->vertexB->ownerId);
            ++sideEdges;
        }
    }
    // Legs of about 10.4 at resolution 2.5: five steps each; the sides as the tube's.
    EXPECT_EQ(dartEdges, 5);
    EXPECT_GT(sideEdges, 2 * 10);
    EXPECT_EQ(cloth->solver->openStitches, dartEdges + sideEdges);
    // The dart's intake is gone from the front: the area of the outline with the dart
    // cut out (waist 40, hem 52, height 28, less the dart's 6 by 10).
    EXPECT_NEAR(cloth->pieces[0]->pieceArea, (40.0 + 52.0) / 2 * 28.0 - 6.0 * 10.0 / 2, 1e-3);
    EXPECT_NEAR(cloth->pieces[1]->pieceArea, (40.0 + 52.0) / 2 * 28.0, 1e-3);
    // Each dart link pairs a point of the one leg with one at the same height on the other.
    for (CEdge3d* e : dart)
        EXPECT_NEAR(e->vertexA->y, e->vertexB->y, 1e-3);
    EXPECT_EQ(DeepestInside(scene, *cloth), 0.0f);
    ExpectDrapedAndSewn(scene, *cloth);
}

}  // namespace
