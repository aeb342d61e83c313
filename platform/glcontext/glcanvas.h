// A window that draws through an OpenGL context: the context's surface follows the
// window's client size, a paint makes it current, lets the window draw, and shows the
// frame's pixels through the paint's DC (so a headless test reads what a screen shows).
#pragma once
#include <memory>
#include <string>
#include <utility>

#include "platform/glcontext/glcontext.h"
#include "platform/ui.h"

namespace platform {

class GlCanvas : public Window {
public:
    GlCanvas();
    ~GlCanvas() override;

    // The window as a child of parent over r (client pixels of the parent), and its
    // context; false, and why, when the window cannot be made. A window without a
    // context still exists (HasContext says which).
    bool CreateCanvas(Window* parent, const Rect& r, int id, const std::string& caption,
                      std::string* why = nullptr);
    bool HasContext() const { return m_context != nullptr; }
    // Why the window has no context (empty while it has one).
    const std::string& ContextFailure() const { return m_contextFailure; }
    GlContext* Context() const { return m_context.get(); }
    bool MakeCurrent();
    void DoneCurrent();

    void OnPaint(DC& dc) override;
    void OnSize(int cx, int cy) override;
    bool DestroyWindow() override;

    // Draws the frame with the context current (viewport and matrices are the window's).
    virtual void OnGlPaint() {}
    // Shows a picture of the client area's size instead of drawing (a refined frame)
    // until ClearPicture.
    void ShowPicture(Bitmap picture);
    void ClearPicture() { m_showPicture = false; }
    // The pixels the last paint showed, rows top first.
    const Bitmap& LastFrame() const { return m_frame; }
    int Paints() const { return m_paints; }

protected:
    // The next CreateCanvas makes no context, for this reason.
    void RefuseContext(std::string why) { m_refusal = std::move(why); }
    // Paints now (a frame's pixels into m_frame), without a DC.
    void RenderFrame();
    bool m_showPicture = false;

private:
    std::unique_ptr<GlContext> m_context;
    std::string m_contextFailure, m_refusal;
    Bitmap m_frame;
    int m_paints = 0;
};

}  // namespace platform
