/*
 * Makes OpenGL contexts that draw into EGL pbuffers, with no window system needed. CreateGlContext
 * hands the request to an installed factory if there is one; otherwise the shared display is
 * initialised on first use, a configuration is chosen, and a context is created and given its
 * surface. The resulting object owns its context and surface, but not the display. A context is
 * current per thread, so drawing must happen on the thread that made it current.
 */
#include "platform/glcontext/glcontext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <mutex>
#include <utility>

namespace platform {

namespace {

void Say(std::string* why, std::string text)
{
    if (why != nullptr)
        *why = std::move(text);
}

// One display for the process: terminating it would take every context of the process along.
EGLDisplay SurfacelessDisplay(std::string* why)
{
    static std::once_flag once;
    static EGLDisplay display = EGL_NO_DISPLAY;
    static std::string failure;
    // The lambda runs once, so a failed attempt is final: later calls skip it and report the same
    // failure. display is set last, so any value other than EGL_NO_DISPLAY has been initialised.
    std::call_once(once, [] {
        auto getDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getDisplay == nullptr) {
            failure = "EGL offers no platform displays";
            return;
        }
        EGLDisplay d = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (d == EGL_NO_DISPLAY || eglInitialize(d, &major, &minor) != EGL_TRUE) {
            failure = "no surfaceless EGL display";
            return;
        }
        display = d;
    });
    if (display == EGL_NO_DISPLAY)
        Say(why, failure);
    return display;
}

class EglContext : public GlContext {
public:
    EglContext(EGLDisplay display, EGLConfig config, EGLContext context)
        : m_display(display), m_config(config), m_context(context)
    {}
    ~EglContext() override
    {
        // EGL puts off destroying a surface or context that is still current, so it is released
        // first.
        if (IsCurrent())
            DoneCurrent();
        if (m_surface != EGL_NO_SURFACE)
            eglDestroySurface(m_display, m_surface);
        eglDestroyContext(m_display, m_context);
    }

    bool MakeSurface(Size size)
    {
        const EGLint attributes[] = {EGL_WIDTH, size.cx > 0 ? size.cx : 1, EGL_HEIGHT,
                                     size.cy > 0 ? size.cy : 1, EGL_NONE};
        // The new surface is made before the old one is touched, so on failure the object keeps
        // its old surface and size.
        EGLSurface surface = eglCreatePbufferSurface(m_display, m_config, attributes);
        if (surface == EGL_NO_SURFACE)
            return false;
        const bool wasCurrent = IsCurrent();
        if (wasCurrent)
            DoneCurrent();
        if (m_surface != EGL_NO_SURFACE)
            eglDestroySurface(m_display, m_surface);
        m_surface = surface;
        // The requested size is kept, not the raised one: for {0, 5} the surface is 1 by 5, but
        // ReadPixels sees the 0 and returns an empty picture.
        m_size = size;
        // A context that was current is bound again, now to the new surface; otherwise the
        // thread's current context is left alone.
        return !wasCurrent || MakeCurrent();
    }

    bool MakeCurrent() override
    {
        // The bound API is a setting of the thread and starts as OpenGL ES, so a thread new to
        // this context needs it set before the bind.
        eglBindAPI(EGL_OPENGL_API);
        return eglMakeCurrent(m_display, m_surface, m_surface, m_context) == EGL_TRUE;
    }
    bool IsCurrent() const override { return eglGetCurrentContext() == m_context; }
    void DoneCurrent() override { eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }
    bool Resize(Size size) override { return MakeSurface(size); }
    Size GetSize() const override { return m_size; }
    void SwapBuffers() override
    {
        if (IsCurrent())
            glFlush();
    }
    Bitmap ReadPixels() override
    {
        Bitmap picture;
        // Reading makes this context current and leaves it so.
        if (!MakeCurrent() || m_size.cx <= 0 || m_size.cy <= 0)
            return picture;
        picture.width = m_size.cx;
        picture.height = m_size.cy;
        std::vector<uint8_t> rgba(static_cast<size_t>(m_size.cx) * static_cast<size_t>(m_size.cy) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, m_size.cx, m_size.cy, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        picture.pixels.resize(static_cast<size_t>(m_size.cx) * static_cast<size_t>(m_size.cy));
        // GL's rows run bottom to top.
        for (int y = 0; y < m_size.cy; ++y)
            for (int x = 0; x < m_size.cx; ++x) {
                // In a picture 3 rows high, y 0 takes GL row 2 and y 2 takes row 0. Bytes 255,
                // 128, 0 pack to 0xFFFF8000; the alpha read is replaced by full opacity.
                const uint8_t* p = &rgba[(static_cast<size_t>(m_size.cy - 1 - y) * m_size.cx + x) * 4];
                picture.pixels[static_cast<size_t>(y) * m_size.cx + x] =
                    0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
            }
        return picture;
    }
    std::string Renderer() override { return Text(GL_RENDERER); }
    std::string Version() override { return Text(GL_VERSION); }

private:
    std::string Text(GLenum name)
    {
        if (!MakeCurrent())
            return {};
        const auto* text = reinterpret_cast<const char*>(glGetString(name));
        // glGetString can return null, from which a std::string must not be built.
        return text != nullptr ? text : "";
    }

    EGLDisplay m_display;
    EGLConfig m_config;
    EGLContext m_context;
    EGLSurface m_surface = EGL_NO_SURFACE;
    Size m_size;
};

std::unique_ptr<GlContext> OffScreenContext(Size size, std::string* why)
{
    EGLDisplay display = SurfacelessDisplay(why);
    if (display == EGL_NO_DISPLAY)
        return nullptr;
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             EGL_PBUFFER_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_DEPTH_SIZE,
                             16,
                             EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // The call can succeed without a match, hence the test of count. The colour and depth sizes
    // asked for are minimums, so the configuration may have more bits.
    if (eglChooseConfig(display, wanted, &config, 1, &count) != EGL_TRUE || count < 1) {
        Say(why, "no EGL configuration draws OpenGL off-screen");
        return nullptr;
    }
    // eglCreateContext makes a context of the API bound at that moment, so this has to come first.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        Say(why, "EGL does not offer desktop OpenGL");
        return nullptr;
    }
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT) {
        Say(why, "the OpenGL context could not be created");
        return nullptr;
    }
    auto gl = std::make_unique<EglContext>(display, config, context);
    // gl owns the context by now, so returning on failure destroys it through the destructor.
    if (!gl->MakeSurface(size)) {
        Say(why, "the OpenGL drawing surface could not be created");
        return nullptr;
    }
    return gl;
}

}  // namespace

std::unique_ptr<GlContext> CreateGlContext(Size size, std::string* why)
{
    if (const GlContextFactory& factory = InstalledGlContextFactory())
        return factory(size, why);
    return OffScreenContext(size, why);
}

std::unique_ptr<GlContext> CreateOffScreenGlContext(Size size, std::string* why)
{
    return OffScreenContext(size, why);
}

}  // namespace platform
