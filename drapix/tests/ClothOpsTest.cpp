// Cloth-wide operations: selected pieces rotated, moved and set back, the cloth copied
// and reset to the one loaded.
#include <gtest/gtest.h>

#include <cmath>

#include "drapix/cloth/ClothSolver.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/testing/TestBody.h"

namespace {

using namespace drapix_testing;

TEST(ClothOpsTest, SelectedPiecesTurnByTheDominantDragAndMove)
{
    CSceneGraph scene;
    CCloth3d* tube = MakeTube(scene, CVector3d(300, 300, 300));
    CMesh3d* front = tube->pieces[0];
    CMesh3d* back = tube->pieces[1];
    front->SetSelected(1);
    struct Case {
        CVectorT drag;
        CVectorT rotation;
    } cases[] = {
        {{10, 3, 0, 0}, {0, 0.3, 0, 0}},    // x dominates: about y
        {{1, -5, 2, 0}, {-0.15, 0, 0, 0}},  // y dominates: about x
        {{1, 2, 4, 0}, {0, 0, 0.12, 0}},    // z dominates: about z
    };
    for (const Case& c : cases) {
        CVectorT drag = c.drag;
        front->placement.Reset();
        tube->RotateSelected(drag);
        EXPECT_NEAR(drag.x, c.rotation.x, 1e-12);
        EXPECT_NEAR(drag.y, c.rotation.y, 1e-12);
        EXPECT_NEAR(drag.z, c.rotation.z, 1e-12);
        CTransformT expected;
        expected.Rotate(c.rotation);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(front->placement(r, k), expected(r, k), 1e-12);
        EXPECT_DOUBLE_EQ(back->placement(0, 0), 1.0);  // not selected: untouched
    }
    tube->TranslateSelected(CVectorT(0, 5, 0, 0));
    EXPECT_DOUBLE_EQ(front->placement(1, 3), 5.0);
    EXPECT_DOUBLE_EQ(back->placement(1, 3), 0.0);
    tube->ResetSelectedRotation();
    EXPECT_DOUBLE_EQ(front->placement(0, 0), 1.0);
    EXPECT_DOUBLE_EQ(front->placement(0, 1), 0.0);
    EXPECT_DOUBLE_EQ(front->placement(1, 3), 5.0);  // the move stays
    front->vertices[0]->SetSelected(1);
    scene.DeselectAllCloths();
    EXPECT_FALSE(front->IsSelected());
    EXPECT_FALSE(front->vertices[0]->IsSelected());
}

// The scene's reset brings the cloth back to the copy kept when it was loaded, with its
// stitches found again by their ends' ids and a network built anew.
TEST(ClothOpsTest, ResetBringsBackTheClothAsLoaded)
{
    CSceneGraph scene;
    const CVector3d shift = MakeBody(scene);
    CCloth3d* tube = MakeTube(scene, shift);
    auto* saved = new CCloth3d;
    saved->scene = &scene;
    saved->CopyFrom(*tube);
    scene.savedCloth = saved;
    std::vector<float> start;
    for (CVertex3d* v : tube->vertices)
        start.push_back(v->y);
    const int springs = tube->solver->springs.GetSize();
    ASSERT_EQ(saved->vertices.GetSize(), tube->vertices.GetSize());
    ASSERT_EQ(saved->pieces.GetSize(), 2);

    std::string why;
    ASSERT_EQ(scene.RunClothFrames(8, &why), 1) << why;
    EXPECT_EQ(tube->solver->openStitches, 0);
    scene.ResetCloth();
    ASSERT_EQ(tube->vertices.GetSize(), int(start.size()));
    for (size_t i = 0; i < start.size(); ++i)
        ASSERT_EQ(tube->vertices[int(i)]->y, start[i]) << i;
    EXPECT_EQ(tube->solver->openStitches, 24);
    EXPECT_EQ(tube->solver->springs.GetSize(), springs);
    EXPECT_EQ(tube->pieces[0]->vertices.GetSize(), tube->vertices.GetSize() / 2);
    // And it drapes again.
    ASSERT_EQ(scene.RunClothFrames(8, &why), 1) << why;
    EXPECT_EQ(tube->solver->openStitches, 0);
}

}  // namespace
