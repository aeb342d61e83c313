// The body made to measures: its girths and heights are the measures it was made to, its
// meshes are the avatar's body parts, and the sample style of the same size drapes on it
// at the waist and over the hips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "drapix/cloth/ClothSolver.h"
#include "drapix/cloth/PieceConverter.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/testing/TestBody.h"
#include "platform/testing/SourceTree.h"

namespace {

using namespace drapix_testing;

// The girth round the trunk at height y (body coordinates), from the vertices of the trunk's
// parts nearest that height: the widest and deepest there make the ellipse.
float GirthAt(const CSceneGraph& scene, const CVector3d& shift, float y)
{
    std::vector<const CVertex3d*> trunk;
    for (CObject3d* o : scene.objects) {
        const auto* m = static_cast<const CMesh3d*>(o);
        if (o->GetType() == KIND_MESH && m->name.find("Left") == std::string::npos &&
            m->name.find("Right") == std::string::npos && m->name != "Floor")
            for (const CVertex3d* v : m->vertices)
                trunk.push_back(v);
    }
    float rx = 0, rz = 0, nearest = 1e30f;
    for (const CVertex3d* v : trunk)
        nearest = std::min(nearest, std::fabs(v->y - shift.y - y));
    for (const CVertex3d* v : trunk)
        if (std::fabs(std::fabs(v->y - shift.y - y) - nearest) < 1e-3f) {
            rx = std::max(rx, std::fabs(v->x - shift.x));
            rz = std::max(rz, std::fabs(v->z - shift.z));
        }
    return EllipseGirth(rx, rz);
}

// How deep the deepest cloth node lies inside the trunk's elliptic sections, measured along
// its way out from the axis (0: none inside).
float DeepestInsideTrunk(const std::vector<BodyLevel>& trunk, const CCloth3d& cloth, const CVector3d& shift)
{
    float deepest = 0.0f;
    for (const CVertex3d* v : cloth.vertices) {
        const float y = v->y - shift.y, x = v->x - shift.x, z = v->z - shift.z;
        for (size_t i = 0; i + 1 < trunk.size(); ++i) {
            if (y < trunk[i].y || y > trunk[i + 1].y)
                continue;
            const float t = (y - trunk[i].y) / (trunk[i + 1].y - trunk[i].y);
            const float rx = trunk[i].rx + (trunk[i + 1].rx - trunk[i].rx) * t;
            const float rz = trunk[i].rz + (trunk[i + 1].rz - trunk[i].rz) * t;
            const float r = std::sqrt(x * x / (rx * rx) + z * z / (rz * rz));
            if (r < 1.0f)
                deepest = std::max(deepest, (1.0f - r) * std::sqrt(x * x + z * z) / std::max(r, 1e-3f));
        }
    }
    return deepest;
}

TEST(SampleBodyTest, TheBodyHasTheGirthsAndHeightsItWasMadeTo)
{
    struct Case {
        const char* name;
        BodyMeasures measures;
    };
    BodyMeasures large;
    large.waist = 80;
    large.hip = 104;
    large.waistHeight = 108;
    large.hipHeight = 88;
    const Case cases[] = {{"size M", BodyMeasures()}, {"a larger body", large}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSceneGraph scene;
        const CVector3d shift = MakeMeasuredBody(scene, c.measures, 40);
        const BodyMeasures& m = c.measures;
        EXPECT_NEAR(GirthAt(scene, shift, m.waistHeight), m.waist, 0.5f);
        EXPECT_NEAR(GirthAt(scene, shift, m.hipHeight), m.hip, 0.5f);
        EXPECT_NEAR(GirthAt(scene, shift, m.bustHeight), m.bust, 0.5f);
        // The narrowest of the trunk between hip and bust is the waist.
        for (float y = m.hipHeight; y <= m.bustHeight; y += 2.0f)
            EXPECT_GE(GirthAt(scene, shift, y), m.waist - 0.5f) << y;
        // Every mesh but the floor is a body part; they stand on the floor and reach the neck.
        CVector3d low, high;
        scene.GetBodyBounds(low, high);
        EXPECT_NEAR(low.y - shift.y, 0.0f, 1e-3f);
        EXPECT_NEAR(high.y - shift.y, m.neckHeight, 1e-3f);
        int parts = 0;
        for (CObject3d* o : scene.objects) {
            const auto* mesh = static_cast<const CMesh3d*>(o);
            EXPECT_EQ(mesh->collidable, mesh->name == "Floor" ? 0 : 1) << mesh->name;
            parts += mesh->collidable;
        }
        EXPECT_EQ(parts, 9);
    }
}

// The sample style on the body of its base size, for the drape's runs of 50 frames: the side
// seams welded, the skirt's waist comes to rest round the body's waist, its hem below the
// hips, it goes round the body, and no node is inside.
TEST(SampleBodyTest, TheSampleSkirtHangsFromTheWaistOverTheHips)
{
    const BodyMeasures m;
    CSceneGraph scene;
    const CVector3d shift = MakeMeasuredBody(scene, m);
    CAllData skirt;
    double version = 0;
    ASSERT_EQ(
        skirt.Load(platform::testing::SourceFolder("samples/styles/skirt.cus").string().c_str(), version), 1);
    auto* cloth = new CCloth3d;
    cloth->scene = &scene;
    scene.AddObject(cloth);
    CPieceConverter converter(&skirt);
    ASSERT_EQ(converter.ConvertDocument(cloth), 1);
    // The panels' nodes along the waist and the hem, as placed.
    const SewnEdges edges = SewnPieceEdges(*cloth);
    ASSERT_GT(edges.top.size(), 16u);
    ASSERT_GT(edges.bottom.size(), 20u);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::string why;
        ASSERT_EQ(scene.RunClothFrames(50, &why), 1) << why;
        EXPECT_EQ(cloth->solver->openStitches, 0);
        const NodeExtent waist = ExtentOf(edges.top, shift), hem = ExtentOf(edges.bottom, shift);
        EXPECT_LT(waist.high, m.waistHeight + 2.0f);
        EXPECT_GT(waist.low, m.waistHeight - 8.0f);
        EXPECT_LT(hem.high, m.hipHeight - 20.0f);
        EXPECT_GT(hem.low, m.kneeHeight - 15.0f);
        // Round the waist: on both sides of the body and before and behind it.
        const float halfWidth = m.waist / EllipseGirth(1.0f, m.depth);
        EXPECT_LT(waist.left, -halfWidth);
        EXPECT_GT(waist.right, halfWidth);
        EXPECT_GT(waist.front, halfWidth * m.depth);
        EXPECT_LT(waist.back, -halfWidth * m.depth);
        // The trunk is no convex part: a node inside it is one within its section there.
        EXPECT_LE(DeepestInside(scene, *cloth), float(scene.simParams.GetReal(2)));
        EXPECT_LE(DeepestInsideTrunk(TrunkLevels(m), *cloth, shift), float(scene.simParams.GetReal(2)));
    }
}

}  // namespace
