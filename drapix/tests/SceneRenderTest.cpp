// The scene drawn headless through an off-screen GL context, judged by its pixels, and
// picking on the same camera.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>

#include "drapix/cloth/ClothSolver.h"
#include "drapix/scene/RenderGl.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/scene/Texture.h"
#include "drapix/testing/TestBody.h"
#include "platform/glcontext/glcontext.h"

namespace {

using namespace drapix_testing;

constexpr int kSize = 256;
constexpr float kEye = 250.0f;

struct SceneRenderTest : ::testing::Test {
    std::unique_ptr<platform::GlContext> gl;
    CSceneGraph scene;
    CCloth3d* tube = nullptr;
    CTexture* red = nullptr;

    void SetUp() override
    {
        std::string why;
        gl = platform::CreateGlContext(platform::Size{kSize, kSize}, &why);
        ASSERT_NE(gl, nullptr) << why;
        ASSERT_TRUE(gl->MakeCurrent());
        UseGlRendering();
        const CVector3d shift = MakeBody(scene);
        tube = MakeTube(scene, shift);
        red = new CTexture;
        ASSERT_EQ(red->Alloc(4, 4, 24), 1);
        for (int i = 0; i < 4 * 4 * 3; ++i)
            red->pixels[i] = (i % 3 == 0) ? 255 : 0;
        scene.AddTexture(red);
        for (CMesh3d* p : tube->pieces)
            p->MapTexture(red, CVector3d(0, 0, 0), 0.1);
    }
    void TearDown() override
    {
        SetRender3d(nullptr);
        if (gl)
            gl->MakeCurrent();
    }
    void Camera()
    {
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // A near plane far enough out for the surface's 16-bit depth to keep the cloth,
        // 2 cm off the body, in front of it.
        gluPerspective(45.0, 1.0, 50.0, 1000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 0, kEye, 0, 0, 0, 0, 1, 0);
    }
    platform::Bitmap Render()
    {
        Camera();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        scene.DrawScene();
        glFinish();
        return gl->ReadPixels();
    }
    // The window pixel (top row 0) of a point of the body's scene coordinates, by the
    // camera's own arithmetic.
    std::pair<int, int> Pixel(const CVertex3d& v) const
    {
        const CVector3d& t = scene.transform.translation;
        const float x = v.x + t.x, y = v.y + t.y, z = v.z + t.z;
        const float f = 1.0f / std::tan(22.5f * 3.14159265f / 180.0f);
        const float depth = kEye - z;
        const float px = kSize / 2.0f * (1.0f + f * x / depth);
        const float py = kSize / 2.0f * (1.0f + f * y / depth);
        return {int(px), kSize - 1 - int(py)};
    }
    static void Rgb(const platform::Bitmap& b, std::pair<int, int> p, int& r, int& g, int& bl)
    {
        const uint32_t c = b.pixels[size_t(p.second) * b.width + size_t(p.first)];
        r = (c >> 16) & 0xFF;
        g = (c >> 8) & 0xFF;
        bl = c & 0xFF;
    }
    CVertex3d* FrontCentre() const
    {
        CMesh3d* front = tube->pieces[0];
        return front->vertices[6 * 19 + 9];  // row 6, column 9 of 19: the middle
    }
};

TEST_F(SceneRenderTest, TheTexturedClothCoversTheBodyWhereItIs)
{
    const platform::Bitmap shot = Render();
    ASSERT_EQ(shot.width, kSize);
    int r, g, b;
    Rgb(shot, Pixel(*FrontCentre()), r, g, b);
    EXPECT_GT(r, 60);
    EXPECT_GT(r, 3 * g + 10) << r << " " << g << " " << b;
    EXPECT_GT(r, 3 * b + 10);
    // Body below the cloth (the hips) and above it (the chest): lit, not the cloth's red.
    CMesh3d* hip = scene.FindMesh("hip");
    CVertex3d below = *hip->vertices[hip->vertices.GetSize() / 2];
    CMesh3d* torso = scene.FindMesh("Torso");
    CVertex3d above = *torso->vertices[torso->vertices.GetSize() - 40 * 2 - 40];
    for (CVertex3d* v : {&below, &above}) {
        // The part's front: the largest z of the ring the vertex is on.
        v->z = 0;
        for (CVertex3d* w : (v == &below ? hip : torso)->vertices)
            if (std::fabs(w->y - v->y) < 1e-3f)
                v->z = std::max(v->z, w->z);
        v->x = FrontCentre()->x;
        Rgb(shot, Pixel(*v), r, g, b);
        EXPECT_GT(r + g + b, 40) << "body lit";
        EXPECT_LE(r, b + 10) << r << " " << g << " " << b;
    }
    // Beside the body: the clear colour.
    CVertex3d aside(FrontCentre()->x + 90, FrontCentre()->y, FrontCentre()->z);
    Rgb(shot, Pixel(aside), r, g, b);
    EXPECT_EQ(r + g + b, 0);
}

TEST_F(SceneRenderTest, WireOverlayAndSpringsChangeTheirPixels)
{
    auto count = [](const platform::Bitmap& a, const platform::Bitmap& b) {
        int n = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i)
            n += a.pixels[i] != b.pixels[i];
        return n;
    };
    const platform::Bitmap plain = Render();
    scene.SetDisplayFlags(kDisplayWire, 1);
    const platform::Bitmap wire = Render();
    EXPECT_GT(count(plain, wire), 500);
    scene.SetDisplayFlags(kDisplayWire, 0);
    // Springs only: the cloth is drawn as red spring lines, not as textured faces.
    scene.SetDisplayFlags(0x31, 1);
    scene.SetDisplayFlags(0x400, 0);
    const platform::Bitmap springs = Render();
    int reds = 0;
    for (uint32_t c : springs.pixels)
        reds += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) < 40 && (c & 0xFF) < 40;
    EXPECT_GT(reds, 200);
    EXPECT_GT(count(plain, springs), 1000);
}

TEST_F(SceneRenderTest, PickingFindsThePieceAndTheVertexUnderThePoint)
{
    Render();
    Camera();
    const CVector3d& t = scene.transform.translation;
    glTranslatef(t.x, t.y, t.z);
    CVertex3d* target = FrontCentre();
    const auto [x, y] = Pixel(*target);
    CMesh3d* front = tube->pieces[0];
    EXPECT_EQ(front->PickVertex(x, y), target);
    EXPECT_EQ(front->PickVertex(x + 20, y + 40), front->PickVertex(x + 20, y + 40));
    EXPECT_EQ(front->PickVertex(2, 2), nullptr);
    EXPECT_EQ(tube->Pick(x, y, 0x400), front);
    EXPECT_EQ(tube->Pick(2, 2, 0x400), nullptr);
    // Shown as its springs (as while it runs), the cloth draws no piece to pick.
    EXPECT_EQ(tube->Pick(x, y, 0x400 | 1), nullptr);
    // The scene's pick moves by its translation itself.
    Camera();
    EXPECT_EQ(scene.PickCloth(x, y), front);
    EXPECT_EQ(scene.PickCloth(x - 60, y), nullptr);  // beside the tube
}

}  // namespace
