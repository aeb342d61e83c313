// The snapshot: pictures of widths whose rows are no multiple of 4 bytes and larger
// than the window, each drawn in its own framebuffer, its rows read unpadded.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "datrix/ImageFile.h"
#include "drapix/scene/RenderGl.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/testing/TestBody.h"
#include "drapix/view/Snapshot.h"
#include "platform/glcontext/glcontext.h"

namespace {

TEST(SnapshotTest, APictureOfAnyWidthIsDrawnAndReadWhole)
{
    std::string why;
    std::unique_ptr<platform::GlContext> gl = platform::CreateGlContext(platform::Size{128, 128}, &why);
    ASSERT_NE(gl, nullptr) << why;
    ASSERT_TRUE(gl->MakeCurrent());
    UseGlRendering();
    CSceneGraph scene;
    drapix_testing::MakeBody(scene, 16);
    // The body alone: the floor reaches the picture's lower corners.
    CMesh3d* floor = scene.FindMesh("Floor");
    ASSERT_NE(floor, nullptr);
    ASSERT_EQ(scene.RemoveObject(floor), 1);
    SnapshotCamera camera;
    camera.zNear = 50.0;
    camera.place = [] { gluLookAt(0, 0, 300, 0, 0, 0, 0, 1, 0); };
    camera.background[0] = 1.0f;
    camera.background[2] = 0.2f;
    const unsigned char ground[3] = {255, 0, 51};
    struct Case {
        int width, height;
    };
    // 101 x 3 = 303 bytes a row; 300 is wider than the window.
    for (const Case c : {Case{101, 77}, Case{64, 64}, Case{300, 41}, Case{1, 1}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // The window holds other pixels; the picture is not read from them.
        glViewport(0, 0, 128, 128);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        CImageFile image;
        ASSERT_EQ(RenderSnapshot(scene, camera, c.width, c.height, image), 1);
        ASSERT_EQ(image.GetWidth(), c.width);
        ASSERT_EQ(image.GetHeight(), c.height);
        ASSERT_EQ(image.GetRGBSize(), uint32_t(c.width * c.height * 3));
        const unsigned char* p = image.GetData();
        auto at = [&](int x, int y) { return p + (size_t(y) * size_t(c.width) + size_t(x)) * 3; };
        // Every pixel of the border is the ground, channel for channel, on every row.
        for (int y = 0; y < c.height; ++y)
            for (int x : {0, c.width - 1}) {
                ASSERT_EQ(std::memcmp(at(x, y), ground, 3), 0) << x << ", " << y;
            }
        for (int x = 0; x < c.width; ++x) {
            ASSERT_EQ(std::memcmp(at(x, c.height - 1), ground, 3), 0) << x;
        }
        if (c.width > 8) {
            EXPECT_NE(std::memcmp(at(c.width / 2, c.height / 2), ground, 3), 0);  // the body
        }
        // The viewport is the window's again.
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], 128);
    }
    EXPECT_EQ(RenderSnapshot(scene, camera, 0, 10, *std::make_unique<CImageFile>()), 0);
    // The window's own pixels are untouched.
    const platform::Bitmap window = gl->ReadPixels();
    EXPECT_EQ(window.pixels[0] & 0xFFFFFF, 0x00FF00u);
    SetRender3d(nullptr);
}

}  // namespace

namespace {

// The refined picture is the mean of its 8 jittered passes: each drawn here alone into the
// context's own surface and averaged, the picture holds the same values within one level,
// and at the body's outline they differ from a single pass.
TEST(SnapshotTest, TheRefinedPictureIsTheMeanOfItsPasses)
{
    constexpr int kSize = 128;
    std::string why;
    std::unique_ptr<platform::GlContext> gl = platform::CreateGlContext(platform::Size{kSize, kSize}, &why);
    ASSERT_NE(gl, nullptr) << why;
    ASSERT_TRUE(gl->MakeCurrent());
    UseGlRendering();
    CSceneGraph scene;
    drapix_testing::MakeBody(scene, 16);
    scene.ForKindBuildTopology(KIND_MESH);
    scene.ForKindComputeNormals(KIND_MESH);
    scene.ForKindComputeVertexNormals(KIND_MESH);
    SnapshotCamera camera;
    camera.zNear = 50.0;
    camera.place = [] { gluLookAt(0, 0, 300, 0, 0, 0, 0, 1, 0); };
    camera.background[0] = 0.9f;
    camera.background[1] = 0.8f;
    camera.background[2] = 0.7f;
    CImageFile image;
    ASSERT_EQ(RenderSnapshot(scene, camera, kSize, kSize, image), 1);
    const unsigned char* rgb = image.GetData();  // rows bottom first

    // The passes one by one: the frustum moved by the pass's fraction of a pixel.
    std::vector<double> mean(size_t(kSize) * kSize * 3, 0.0);
    platform::Bitmap first;
    const double top = camera.zNear * std::tan(camera.fovY * M_PI / 360.0), right = top;
    for (const auto& j : kJitter8) {
        glViewport(0, 0, kSize, kSize);
        glEnable(GL_DEPTH_TEST);
        glClearColor(0.9f, 0.8f, 0.7f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const double dx = -(j[0] * 2 * right / kSize), dy = -(j[1] * 2 * top / kSize);
        glFrustum(-right + dx, right + dx, -top + dy, top + dy, camera.zNear, camera.zFar);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        camera.place();
        scene.DrawScene();
        const platform::Bitmap pass = gl->ReadPixels();  // rows top first
        if (first.IsNull())
            first = pass;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                for (int k = 0; k < 3; ++k)
                    mean[(size_t(kSize - 1 - y) * kSize + size_t(x)) * 3 + size_t(k)] +=
                        double((pass.pixels[size_t(y) * kSize + size_t(x)] >> (16 - 8 * k)) & 0xFF) / 8.0;
    }
    // The window's surface has a depth buffer of its own precision: where two parts meet
    // a pass here may show the other one. Nearly all values agree.
    size_t softened = 0, off = 0;
    for (size_t i = 0; i < mean.size(); ++i) {
        off += std::abs(double(rgb[i]) - mean[i]) > 1.0;
        const size_t p = i / 3, x = p % kSize, y = kSize - 1 - p / kSize;
        const int single = int((first.pixels[y * kSize + x] >> (16 - 8 * (i % 3))) & 0xFF);
        softened += std::abs(int(rgb[i]) - single) > 8;
    }
    EXPECT_LT(off, mean.size() / 500) << off << " values of " << mean.size();
    EXPECT_GT(softened, size_t(kSize)) << "the outline takes shades of its own";
    SetRender3d(nullptr);
}

}  // namespace
