// The snapshot: pictures of widths whose rows are no multiple of 4 bytes and larger
// than the window, each drawn in its own framebuffer, its rows read unpadded.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstring>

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
