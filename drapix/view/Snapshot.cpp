#define GL_GLEXT_PROTOTYPES 1
#include "drapix/view/Snapshot.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <vector>

#include "datrix/ImageFile.h"
#include "drapix/scene/SceneGraph.h"

const float kJitter8[8][2] = {{-0.334818f, 0.435331f},  {0.286438f, -0.393495f}, {0.459462f, 0.141540f},
                              {-0.414498f, -0.192829f}, {-0.183790f, 0.082102f}, {-0.079263f, -0.317383f},
                              {0.102254f, 0.299133f},   {0.164216f, -0.054399f}};

namespace {

// The perspective's frustum moved by a fraction of a pixel.
void JitteredPerspective(const SnapshotCamera& c, int width, int height, float pixdx, float pixdy)
{
    const double aspect = double(width) / double(height);
    const double top = c.zNear * std::tan(c.fovY * M_PI / 360.0), bottom = -top;
    const double right = top * aspect, left = -right;
    const double dx = -(pixdx * (right - left) / width), dy = -(pixdy * (top - bottom) / height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(left + dx, right + dx, bottom + dy, top + dy, c.zNear, c.zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

class Framebuffer {
public:
    Framebuffer(int w, int h)
    {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(2, rbo);
        glBindRenderbuffer(GL_RENDERBUFFER, rbo[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, rbo[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rbo[1]);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ~Framebuffer()
    {
        // Back to where the window draws (a framebuffer object of its own on some contexts).
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        glDeleteRenderbuffers(2, rbo);
        glDeleteFramebuffers(1, &fbo);
    }
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;
    // Again the drawing target (a pass's messages may have drawn elsewhere).
    void Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo); }
    bool ok = false;

private:
    GLint previous = 0;
    GLuint fbo = 0;
    GLuint rbo[2] = {0, 0};
};

}  // namespace

int RenderSnapshot(CSceneGraph& scene, const SnapshotCamera& camera, int width, int height, CImageFile& image)
{
    if (width <= 0 || height <= 0)
        return 0;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    Framebuffer target(width, height);
    if (!target.ok)
        return 0;
    const size_t bytes = size_t(width) * size_t(height) * 3;
    std::vector<float> sum(bytes, 0.0f);
    std::vector<unsigned char> pass(bytes);
    GLint packAlignment;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    // The passes are summed here: the context has no accumulation buffer.
    bool whole = true;
    for (const auto& j : kJitter8) {
        if (camera.beforePass && !camera.beforePass()) {
            whole = false;
            break;
        }
        target.Bind();
        glClearColor(camera.background[0], camera.background[1], camera.background[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        JitteredPerspective(camera, width, height, j[0], j[1]);
        if (camera.place)
            camera.place();
        scene.DrawScene();
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pass.data());
        for (size_t i = 0; i < bytes; ++i)
            sum[i] += pass[i];
    }
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (!whole)
        return 0;
    for (size_t i = 0; i < bytes; ++i)
        pass[i] = static_cast<unsigned char>(std::lround(sum[i] / 8.0f));
    return image.SetRGBData(pass.data(), width, height);
}
