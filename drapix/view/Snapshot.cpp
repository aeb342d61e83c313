// Renders the scene several times with tiny sub-pixel shifts and averages the results, which
// smooths the edges in the finished picture. RenderSnapshot owns two Framebuffer objects: each
// pass is drawn into the byte one, then AddPass blends it onto the float one, which is read back
// once after the last pass. The passes share the context's bindings, viewport and matrices, so
// each step sets what it relies on. One GL context must stay current from the first call until
// both framebuffers are destroyed. The define has to precede the GL headers, or glext.h declares
// no framebuffer functions.
#define GL_GLEXT_PROTOTYPES 1
#include "drapix/view/Snapshot.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "datrix/ImageFile.h"
#include "drapix/scene/SceneGraph.h"

// Offsets in pixels from the pixel's centre, each within half a pixel. Both columns add up to
// practically zero, so the average is not shifted as a whole. The count is tied to the 1/8 weight
// in AddPass: another number of rows needs another weight.
const float kJitter8[8][2] = {{-0.334818f, 0.435331f},  {0.286438f, -0.393495f}, {0.459462f, 0.141540f},
                              {-0.414498f, -0.192829f}, {-0.183790f, 0.082102f}, {-0.079263f, -0.317383f},
                              {0.102254f, 0.299133f},   {0.164216f, -0.054399f}};

namespace {

// The perspective's frustum moved by a fraction of a pixel.
void JitteredPerspective(const SnapshotCamera& c, int width, int height, float pixdx, float pixdy)
{
    const double aspect = double(width) / double(height);
    // fovY is the full vertical angle in degrees; dividing by 360 halves it and turns it to
    // radians. With 45 and zNear 0.1, top is 0.1 * tan(22.5 degrees), about 0.0414.
    const double top = c.zNear * std::tan(c.fovY * M_PI / 360.0), bottom = -top;
    const double right = top * aspect, left = -right;
    // One pixel's size on the near plane times the offset. The minus moves the frustum against the
    // offset, so the picture moves with it, by the same fraction of a pixel at every depth.
    const double dx = -(pixdx * (right - left) / width), dy = -(pixdy * (top - bottom) / height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(left + dx, right + dx, bottom + dy, top + dy, c.zNear, c.zFar);
    // The model-view matrix is left current and reset, ready for the camera's place callback.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// A framebuffer object whose colour is a texture: bytes for a pass (with a depth buffer),
// floats for the sum of the passes.
class Framebuffer {
public:
    // Leaves the new framebuffer bound but puts the texture binding back. When two objects are
    // nested, the second remembers the first as previous, so destroying them in reverse order
    // leads back to the original target.
    Framebuffer(int w, int h, bool floats)
    {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        GLint texture = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        // The texture has no mipmaps; with GL's default minifying filter it would be incomplete
        // and AddPass could not sample it.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Floats keep the eighths exact enough: a byte level of 100 gives 12.5 per pass, which a
        // byte target would have to round eight times.
        glTexImage2D(GL_TEXTURE_2D, 0, floats ? GL_RGBA32F : GL_RGBA8, w, h, 0, GL_RGBA,
                     floats ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, GLuint(texture));
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        if (!floats) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ~Framebuffer()
    {
        // Back to where the window draws (a framebuffer object of its own on some contexts).
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        if (depth)
            glDeleteRenderbuffers(1, &depth);
        glDeleteTextures(1, &colour);
        glDeleteFramebuffers(1, &fbo);
    }
    // A copy would delete the same GL names twice.
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;
    // Again the drawing target (a pass's messages may have drawn elsewhere).
    void Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo); }
    GLuint Colour() const { return colour; }
    bool ok = false;

private:
    GLint previous = 0;
    GLuint fbo = 0;
    GLuint colour = 0;
    GLuint depth = 0;
};

// Adds an eighth of the pass's pixels to the sum bound for drawing: a quad over the whole
// target, texel for pixel, blended by the constant 1/8 onto what the sum holds.
void AddPass(GLuint pass)
{
    // Restores the depth test, blending and texture state for the next pass's drawing. Matrices
    // are not attributes, hence the separate pushes below.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_COLOR_MATERIAL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, pass);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_BLEND);
    glBlendColor(0.125f, 0.125f, 0.125f, 0.125f);
    // The sum becomes pass * 0.125 + sum. A white edge on black that covers a pixel in 3 of 8
    // passes ends at 0.375, written as byte 96.
    glBlendFunc(GL_CONSTANT_COLOR, GL_ONE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

}  // namespace

int RenderSnapshot(CSceneGraph& scene, const SnapshotCamera& camera, int width, int height, CImageFile& image)
{
    if (width <= 0 || height <= 0)
        return 0;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    Framebuffer target(width, height, false);
    Framebuffer sum(width, height, true);
    if (!target.ok || !sum.ok)
        return 0;
    GLint packAlignment;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    // The buffer below has room for tight rows only. Under an alignment of 8, a width of 3 would
    // make rows of 40 bytes instead of 36 and write past its end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glViewport(0, 0, width, height);
    sum.Bind();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // The passes are summed in a float framebuffer object: the context has no
    // accumulation buffer.
    bool whole = true;
    for (const auto& j : kJitter8) {
        // Leaves the loop rather than the function, so that the pack alignment and viewport are
        // still restored.
        if (camera.beforePass && !camera.beforePass()) {
            whole = false;
            break;
        }
        target.Bind();
        // Set again for each pass, since beforePass may have changed it; AddPass depends on it
        // too.
        glViewport(0, 0, width, height);
        glClearColor(camera.background[0], camera.background[1], camera.background[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        JitteredPerspective(camera, width, height, j[0], j[1]);
        if (camera.place)
            camera.place();
        scene.DrawScene();
        sum.Bind();
        AddPass(target.Colour());
    }
    std::vector<float> average;
    if (whole) {
        // Widened before multiplying: 30000 x 30000 x 3 does not fit an int.
        const size_t values = size_t(width) * size_t(height) * 3;
        average.resize(values);
        sum.Bind();
        glReadPixels(0, 0, width, height, GL_RGB, GL_FLOAT, average.data());
    }
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (!whole)
        return 0;
    std::vector<unsigned char> pass(average.size());
    // Clamped before scaling so the cast cannot wrap, then rounded to nearest: 0.5 gives 127.5 and
    // so 128.
    for (size_t i = 0; i < average.size(); ++i)
        pass[i] = static_cast<unsigned char>(std::lround(std::clamp(average[i], 0.0f, 1.0f) * 255.0f));
    return image.SetRGBData(pass.data(), width, height);
}
