// The cloth solver and its collision response on the generated body.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "drapix/cloth/ClothSolver.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/testing/TestBody.h"

namespace {

using namespace drapix_testing;

struct Drape {
    CSceneGraph scene;
    CCloth3d* tube = nullptr;
    Drape()
    {
        const CVector3d shift = MakeBody(scene);
        tube = MakeTube(scene, shift);
    }
};

// The tube drapes with the default parameters: its side seams close and weld, it comes
// to rest on the hips, outside the body; a second run of the same input gives the same
// bits, and every frame is published whole.
TEST(ClothSolverTest, TheTubeClosesItsSeamsAndSettlesOnTheBody)
{
    std::vector<float> first;
    for (int run = 0; run < 2; ++run) {
        Drape d;
        ASSERT_EQ(d.tube->solver->openStitches, 2 * 12);
        EXPECT_GT(LargestStitchGap(*d.tube), 20.0f);
        ASSERT_EQ(d.tube->solver->StartRun(50), 1);
        double peak = 0.0, energy = 0.0;
        float deepest = 0.0f;
        for (int frame = 0; frame < 50; ++frame) {
            ASSERT_EQ(d.tube->Frame(0), 1) << frame << ": " << d.tube->GetFailure();
            energy = KineticEnergy(*d.tube);
            peak = std::max(peak, energy);
            deepest = std::max(deepest, DeepestInside(d.scene, *d.tube));
        }
        EXPECT_EQ(d.tube->solver->openStitches, 0);
        EXPECT_LT(LargestStitchGap(*d.tube), 2.0f);
        EXPECT_LE(deepest, float(d.scene.simParams.GetReal(2)));
        // Measured: 3.0 % of the peak (frame 5, as the seams close) after 50 frames. The
        // welded tube slides 18 down the frictionless hip and bobs there, about 25 frames
        // to and fro. Over frames 7 to 50 gravity gives 53.7 of this test's energy units;
        // world damping takes 25.9, stretch and bend damping 11.0 each, the contacts 14.3:
        // their restitution takes 32.3, but the inward force taken off a node anywhere in
        // the contact band, moving out or in, gives 18.0 back. After frame 50 the band
        // gives back more than the restitution takes, and some 0.4 to 0.8 % of the peak
        // stays jittering in it; the energy stays below 1 % from frame 82. Restitution
        // 1.0 or 0.9 leaves 5.3 or 3.1 % at frame 50. World damping 0.03 through the
        // acceleration factor 0.4 keeps exp(-2 x 0.012 x 3.9) = 0.91 of the energy a
        // frame (frames of 3.6 to 4.0 time units): alone it would leave 1.5 % of the peak.
        EXPECT_LT(energy, 0.05 * peak);
        std::vector<float> frame;
        EXPECT_EQ(d.tube->Frames().CopyFrame(frame), 50);
        ASSERT_EQ(frame.size(), size_t(d.tube->vertices.GetSize()) * 3);
        if (run == 0)
            first = frame;
        else
            EXPECT_EQ(std::memcmp(first.data(), frame.data(), first.size() * sizeof(float)), 0);
    }
}

// A reader copying frames while the simulation runs gets whole frames only: every copy
// holds the positions of one frame, never a mix of two.
TEST(ClothSolverTest, AReaderCopiesWholeFramesWhileTheRunGoesOn)
{
    CArray3d<CVertex3d> vertices;
    std::vector<std::unique_ptr<CVertex3d>> owned;
    for (int i = 0; i < 5000; ++i) {
        owned.push_back(std::make_unique<CVertex3d>());
        vertices.Add(owned.back().get());
    }
    CClothFrameBuffer frames;
    std::atomic<bool> done{false};
    std::atomic<int> torn{0}, seen{0};
    std::thread reader([&] {
        std::vector<float> copy;
        while (!done) {
            const int n = frames.CopyFrame(copy);
            for (float v : copy)
                if (v != float(n)) {
                    ++torn;
                    break;
                }
            ++seen;
        }
    });
    // The writer goes on until the reader has copied a few frames, however late the
    // reader's thread starts on a loaded machine.
    for (int f = 1; f <= 300 || (seen < 20 && f < 1000000); ++f) {
        for (CVertex3d* v : vertices)
            v->SetPosition(float(f), float(f), float(f));
        frames.Publish(vertices);
    }
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_GT(seen, 0);
}

// A failed step stops the run: the frame reports it with its cause and later frames do
// not go on from the broken state.
TEST(ClothSolverTest, AFailedStepStopsTheRunWithItsCause)
{
    struct Case {
        const char* name;
        std::function<void(CCloth3d&)> spoil;
        const char* cause;
    } cases[] = {
        {"below the floor",
         [](CCloth3d& c) {
             for (CSimNode* n : c.solver->nodes) {
                 n->vertex->y = 0.05f;
                 n->velocity.y = n->vs.y = -1.0f;
             }
         },
         "fell below the floor"},
        {"no nodes", [](CCloth3d& c) { c.solver->Clear(); }, "has no nodes"},
    };
    for (const Case& k : cases) {
        CSceneGraph scene;
        CCloth3d* sheet = MakeSheet(scene, CVector3d(0, 0, 0), 6, 2.0f, 10.0f);
        k.spoil(*sheet);
        std::string why;
        EXPECT_EQ(scene.RunClothFrames(5, &why), 0) << k.name;
        EXPECT_NE(why.find(k.cause), std::string::npos) << k.name << ": " << why;
        EXPECT_EQ(sheet->Frame(0), 0) << k.name;
    }
}

// Parameters that cannot be simulated are refused before a run, with the reason.
TEST(ClothSolverTest, ParametersOutOfRangeAreRefusedBeforeARun)
{
    struct Case {
        int real;
        double value;
        const char* words;
    } cases[] = {
        {1, 0.0, "time step"},
        {1, -0.3, "time step"},
        {11, 0.0, "resolution"},
        {5, std::numeric_limits<double>::quiet_NaN(), "not a number"},
    };
    for (const Case& c : cases) {
        CSceneGraph scene;
        CCloth3d* sheet = MakeSheet(scene, CVector3d(0, 0, 0), 4, 2.0f, 10.0f);
        sheet->solver->params.SetReal(c.real, c.value);
        const std::vector<float> before{sheet->vertices[0]->x, sheet->vertices[0]->y};
        std::string why;
        EXPECT_EQ(scene.RunClothFrames(3, &why), 0) << c.real;
        EXPECT_NE(why.find(c.words), std::string::npos) << why;
        EXPECT_EQ(sheet->vertices[0]->y, before[1]);
    }
}

// Spring rules: compression pushes four times softer than stretch pulls, and stitch
// ends weld at 2.0 apart but not at 2.01.
TEST(ClothSolverTest, SpringForcesAndWelding)
{
    struct Case {
        float gap;
        int welds;
    } cases[] = {{2.0f, 1}, {2.01f, 0}};
    for (const Case& c : cases) {
        CCloth3d cloth;
        auto* a = new CVertex3d(10, 10, 10);
        auto* b = new CVertex3d(10 + c.gap, 10, 10);
        cloth.vertices.Add(a);
        cloth.vertices.Add(b);
        auto* e = new CEdge3d(a, b);
        e->stitch = 1;
        e->edgeFlags |= kEdgeNoCrossSeam;
        cloth.edges.Add(e);
        ASSERT_EQ(cloth.solver->BuildNetwork(), 1);
        ASSERT_EQ(cloth.solver->openStitches, 1);
        cloth.solver->AccumulateForces(0);
        EXPECT_EQ(cloth.solver->openStitches, 1 - c.welds) << c.gap;
        EXPECT_EQ(cloth.solver->nodes[0]->IsWelded(), c.welds == 1);
        EXPECT_EQ(cloth.solver->nodes[1]->IsWelded(), false);
    }
    auto force = [](float length) {
        CCloth3d cloth;
        auto* a = new CVertex3d(10, 10, 10);
        auto* b = new CVertex3d(12, 10, 10);
        cloth.vertices.Add(a);
        cloth.vertices.Add(b);
        a->neighbours.Add(b);
        b->neighbours.Add(a);
        cloth.solver->BuildNetwork();
        cloth.solver->params.SetReal(10, 0.0);
        b->x = 10 + length;
        for (CSimNode* n : cloth.solver->nodes)
            n->xs = n->vertex->Position();
        cloth.solver->AccumulateForces(1);
        return cloth.solver->nodes[0]->force.x;
    };
    EXPECT_NEAR(force(1.0f), -0.25f * force(3.0f), 1e-5f);
}

// Contacts: a node inside the band above a body face gets one, outside it none; a node
// moving into the face leaves with 0.15 of its normal speed.
TEST(ClothSolverTest, NodesInTheContactBandTouchTheFaceAndBounceSoftly)
{
    struct Case {
        float height;
        int contact;
    } cases[] = {{0.6f, 0}, {0.4f, 1}, {-0.5f, 1}, {-0.8f, 0}};
    for (const Case& c : cases) {
        CVertex3d p(0, 0, 0), q(10, 0, 0), r(0, 0, -10);
        CFace3d face(&p, &q, &r);  // normal +y
        face.ComputeNormal();
        ASSERT_FLOAT_EQ(face.normal.y, 1.0f);
        CCloth3d cloth;
        cloth.vertices.Add(new CVertex3d(2, c.height, -2));
        cloth.solver->BuildNetwork();
        CSimNode* n = cloth.solver->nodes[0];
        EXPECT_EQ(cloth.solver->TestNodeAgainstFace(&face, n), c.contact) << c.height;
        if (!c.contact)
            continue;
        n->velocity.Set(0.0f, -1.0f, 0.0f);
        cloth.solver->ApplyContacts();
        EXPECT_NEAR(n->velocity.y, 0.15f, 1e-6f);
    }
    // Outside the triangle: no contact even inside the band.
    CVertex3d p(0, 0, 0), q(10, 0, 0), r(0, 0, -10);
    CFace3d face(&p, &q, &r);
    face.ComputeNormal();
    CCloth3d cloth;
    cloth.vertices.Add(new CVertex3d(8, 0.2f, -8));
    cloth.solver->BuildNetwork();
    EXPECT_EQ(cloth.solver->TestNodeAgainstFace(&face, cloth.solver->nodes[0]), 0);
}

// A contact takes the inward part of the force whichever way the node moves, and turns
// only an inward speed round (by the restitution: 1.15 sends 0.15 of it back out, 1.0
// stops it); what lies along the face is kept.
TEST(ClothSolverTest, AContactTakesTheInwardForceAndTurnsAnInwardSpeedRound)
{
    struct Case {
        double restitution;
        float speed, force;            // along the face normal, before
        float speedAfter, forceAfter;  // after
    } cases[] = {
        {1.15, -1.0f, -2.0f, 0.15f, 0.0f}, {1.15, 0.15f, -2.0f, 0.15f, 0.0f},
        {1.15, -1.0f, 2.0f, 0.15f, 2.0f},  {1.15, 0.5f, 2.0f, 0.5f, 2.0f},
        {1.0, -1.0f, -2.0f, 0.0f, 0.0f},   {0.9, -1.0f, -2.0f, -0.1f, 0.0f},
    };
    for (const Case& c : cases) {
        CVertex3d p(0, 0, 0), q(10, 0, 0), r(0, 0, -10);
        CFace3d face(&p, &q, &r);  // normal +y
        face.ComputeNormal();
        CCloth3d cloth;
        cloth.vertices.Add(new CVertex3d(2, 0.3f, -2));
        cloth.solver->BuildNetwork();
        cloth.solver->params.SetReal(6, c.restitution);
        CSimNode* n = cloth.solver->nodes[0];
        ASSERT_EQ(cloth.solver->TestNodeAgainstFace(&face, n), 1);
        n->velocity.Set(0.3f, c.speed, -0.2f);
        n->force.Set(0.7f, c.force, 0.4f);
        cloth.solver->ApplyContacts();
        EXPECT_NEAR(n->velocity.y, c.speedAfter, 1e-6f) << c.restitution << " " << c.speed << " " << c.force;
        EXPECT_NEAR(n->force.y, c.forceAfter, 1e-6f) << c.restitution << " " << c.speed << " " << c.force;
        EXPECT_EQ(n->velocity.x, 0.3f);
        EXPECT_EQ(n->velocity.z, -0.2f);
        EXPECT_EQ(n->force.x, 0.7f);
        EXPECT_EQ(n->force.z, 0.4f);
    }
}

TEST(ClothSolverTest, TheStepGrowsAsTheClothCalms)
{
    struct Case {
        double motion;
        double step;
    } cases[] = {{0.05, 0.354}, {0.0, 0.8}, {0.2, 0.3}};
    for (const Case& c : cases) {
        CSceneGraph scene;
        CCloth3d* sheet = MakeSheet(scene, CVector3d(0, 0, 0), 4, 2.0f, 50.0f);
        sheet->solver->StartRun(1);
        sheet->solver->averageMotion = c.motion;
        const int before = sheet->solver->stepCount;
        sheet->solver->RunFrame();
        const double frameTime = 12 * double(float(0.3));
        EXPECT_EQ(sheet->solver->stepCount - before, int(std::ceil(frameTime / c.step - 1e-3))) << c.motion;
    }
}

}  // namespace
