// Keeps the last frame as a bitmap that a paint draws to its DC, filled either by rendering
// through the context or by ShowPicture. OnPaint renders first unless a supplied picture is
// showing, and OnSize resizes the surface and drops that picture. The macro must come before the
// GL headers, which declare glBindFramebuffer only when it is set.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/glcontext/glcanvas.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <utility>

namespace platform {

GlCanvas::GlCanvas() = default;

GlCanvas::~GlCanvas() { GlCanvas::DestroyWindow(); }

bool GlCanvas::CreateCanvas(Window* parent, const Rect& r, int id, const std::string& caption,
                            std::string* why)
{
    if (!CreateWindowFrom(DialogTemplate{caption, r, {}, false}, parent)) {
        if (why)
            *why = "the window exists already";
        return false;
    }
    m_id = id;
    m_contextFailure.clear();
    if (!m_refusal.empty()) {
        m_contextFailure = m_refusal;
    } else {
        m_context = CreateGlContext(Size{std::max(1, r.Width()), std::max(1, r.Height())}, &m_contextFailure);
        if (!m_context && m_contextFailure.empty())
            m_contextFailure = "no OpenGL context could be made";
    }
    if (!m_context && why)
        *why = m_contextFailure;
    return true;
}

bool GlCanvas::MakeCurrent() { return m_context && m_context->MakeCurrent(); }

void GlCanvas::DoneCurrent()
{
    if (m_context)
        m_context->DoneCurrent();
}

void GlCanvas::ShowPicture(Bitmap picture)
{
    m_frame = std::move(picture);
    m_showPicture = true;
}

void GlCanvas::RenderFrame()
{
    // Without a current context m_frame and the paint count stay as they were, so OnPaint shows
    // the previous frame again, or nothing if there was none.
    if (!MakeCurrent())
        return;
    // The window's own surface, whatever a picture drawn off-screen left bound.
    glBindFramebuffer(GL_FRAMEBUFFER, m_context->Framebuffer());
    OnGlPaint();
    m_context->SwapBuffers();
    m_frame = m_context->ReadPixels();
    ++m_paints;
}

void GlCanvas::OnPaint(DC& dc)
{
    if (!m_showPicture)
        RenderFrame();
    if (!m_frame.IsNull())
        dc.DrawBitmap(m_frame, GetClientRect());
}

void GlCanvas::OnSize(int cx, int cy)
{
    if (m_context)
        m_context->Resize(Size{std::max(1, cx), std::max(1, cy)});
    m_showPicture = false;
}

bool GlCanvas::DestroyWindow()
{
    // The context goes before the window does. A repeated call, as from the destructor, finds it
    // null and skips this.
    if (m_context) {
        m_context->DoneCurrent();
        m_context.reset();
    }
    return Window::DestroyWindow();
}

}  // namespace platform
