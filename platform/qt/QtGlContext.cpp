// GL contexts through Qt: a compatibility context on an off-screen surface drawing into a
// framebuffer object of the canvas's size, so that a GL canvas on Qt draws through the
// window system's OpenGL (GLX on an X display). Where Qt has no OpenGL (its off-screen
// platform without a display) the program's fallback serves.
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/glcontext.h"
#include "platform/qt/QtBackend.h"

namespace platform::qt {

namespace {

#ifndef GL_RGBA8
#define GL_RGBA8 0x8058
#endif
#ifndef GL_DEPTH_COMPONENT24
#define GL_DEPTH_COMPONENT24 0x81A6
#endif

// Create must succeed before the other methods are used. All drawing goes to m_fbo, never to the
// off-screen surface, which serves only to make the context current.
class QtGlContext : public GlContext {
public:
    // GL objects can only be deleted while their context is current. If Create failed before there
    // was a valid context, there is nothing to delete and the drop is skipped.
    ~QtGlContext() override
    {
        if (m_context.isValid() && m_context.makeCurrent(&m_surface))
            DropFramebuffer();
        m_context.doneCurrent();
    }

    bool Create(Size size, std::string* why)
    {
        QSurfaceFormat format;
        format.setRenderableType(QSurfaceFormat::OpenGL);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setVersion(2, 1);
        format.setDepthBufferSize(24);
        m_context.setFormat(format);
        if (!m_context.create()) {
            Say(why, "Qt offers no OpenGL context here");
            return false;
        }
        // The surface takes the format the context really got, which may differ from the one
        // requested; makeCurrent needs the two to be compatible.
        m_surface.setFormat(m_context.format());
        m_surface.create();
        if (!m_surface.isValid() || !m_context.makeCurrent(&m_surface)) {
            Say(why, "Qt's OpenGL context cannot be made current");
            return false;
        }
        if (!MakeFramebuffer(size)) {
            Say(why, "the OpenGL drawing surface could not be created");
            return false;
        }
        return true;
    }

    bool MakeCurrent() override
    {
        if (!m_context.makeCurrent(&m_surface))
            return false;
        // Rebinding each time sends drawing and reading to the canvas's framebuffer even if other
        // code left a different one bound.
        m_context.functions()->glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        return true;
    }
    bool IsCurrent() const override { return QOpenGLContext::currentContext() == &m_context; }
    void DoneCurrent() override { m_context.doneCurrent(); }
    // The old framebuffer is dropped, not copied, so the canvas has to be drawn again after a
    // resize.
    bool Resize(Size size) override { return m_context.makeCurrent(&m_surface) && MakeFramebuffer(size); }
    Size GetSize() const override { return m_size; }
    void SwapBuffers() override
    {
        // There is no back buffer to swap: the picture stays in m_fbo, where ReadPixels finds it.
        if (IsCurrent())
            m_context.functions()->glFlush();
    }
    Bitmap ReadPixels() override
    {
        Bitmap picture;
        if (!MakeCurrent() || m_size.cx <= 0 || m_size.cy <= 0)
            return picture;
        QOpenGLFunctions* gl = m_context.functions();
        const size_t w = size_t(m_size.cx), h = size_t(m_size.cy);
        std::vector<uint8_t> rgba(w * h * 4);
        // The buffer has no room for row padding. With an alignment of 8 left set by drawing code,
        // a width of 3 would pad each 12-byte row to 16 and write past the end.
        gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
        gl->glReadPixels(0, 0, m_size.cx, m_size.cy, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        picture.width = m_size.cx;
        picture.height = m_size.cy;
        picture.pixels.resize(w * h);
        // GL's rows run bottom to top.
        for (size_t y = 0; y < h; ++y)
            for (size_t x = 0; x < w; ++x) {
                // With w = 4 and h = 3, the pixel x = 1, y = 0 comes from GL row 2, at byte (2 * 4
                // + 1) * 4 = 36.
                const uint8_t* p = &rgba[((h - 1 - y) * w + x) * 4];
                // Bytes 0x10, 0x20, 0x30 become 0xFF102030; GL's alpha is ignored and the picture
                // is opaque.
                picture.pixels[y * w + x] =
                    0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
            }
        return picture;
    }
    std::string Renderer() override { return Text(GL_RENDERER); }
    std::string Version() override { return Text(GL_VERSION); }
    unsigned Framebuffer() const override { return m_fbo; }

private:
    static void Say(std::string* why, const char* text)
    {
        if (why)
            *why = text;
    }

    // Gives an empty string when the context cannot be made current or GL returns null.
    std::string Text(GLenum name)
    {
        if (!MakeCurrent())
            return {};
        const auto* text = reinterpret_cast<const char*>(m_context.functions()->glGetString(name));
        return text ? text : "";
    }

    // Needs the context current. A size of 0 x 5 becomes 1 x 5, and GetSize then reports the
    // clamped size. On success the new framebuffer is left bound, with the viewport covering it.
    bool MakeFramebuffer(Size size)
    {
        size.cx = std::max(1, size.cx);
        size.cy = std::max(1, size.cy);
        QOpenGLFunctions* gl = m_context.functions();
        DropFramebuffer();
        gl->glGenFramebuffers(1, &m_fbo);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        gl->glGenRenderbuffers(2, m_rbo);
        gl->glBindRenderbuffer(GL_RENDERBUFFER, m_rbo[0]);
        gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.cx, size.cy);
        gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_rbo[0]);
        gl->glBindRenderbuffer(GL_RENDERBUFFER, m_rbo[1]);
        gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.cx, size.cy);
        gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_rbo[1]);
        if (gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            DropFramebuffer();
            return false;
        }
        gl->glViewport(0, 0, size.cx, size.cy);
        m_size = size;
        return true;
    }

    // Needs the context current. Zeroing the names makes a second call do nothing, so the failure
    // path and the destructor can both call it.
    void DropFramebuffer()
    {
        if (!m_fbo)
            return;
        QOpenGLFunctions* gl = m_context.functions();
        gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl->glDeleteRenderbuffers(2, m_rbo);
        gl->glDeleteFramebuffers(1, &m_fbo);
        m_fbo = 0;
        m_rbo[0] = m_rbo[1] = 0;
    }

    QOpenGLContext m_context;
    QOffscreenSurface m_surface;
    GLuint m_fbo = 0;
    GLuint m_rbo[2] = {0, 0};
    Size m_size;
};

}  // namespace

std::unique_ptr<GlContext> CreateQtGlContext(Size size, std::string* why)
{
    if (!QGuiApplication::instance())
        return nullptr;
    auto context = std::make_unique<QtGlContext>();
    // On failure the unique_ptr destroys the partly built context.
    if (!context->Create(size, why))
        return nullptr;
    return context;
}

void InstallGlContexts(GlContextFactory fallback)
{
    SetGlContextFactory([fallback = std::move(fallback)](Size size, std::string* why) {
        // Qt's reason is kept apart so that it reaches the caller only when there is no fallback
        // to try.
        std::string qtWhy;
        if (std::unique_ptr<GlContext> context = CreateQtGlContext(size, &qtWhy))
            return context;
        if (fallback)
            return fallback(size, why);
        if (why)
            *why = qtWhy;
        // The lambda's return type is deduced, so all its returns must agree; a plain nullptr
        // would not compile.
        return std::unique_ptr<GlContext>();
    });
}

}  // namespace platform::qt
