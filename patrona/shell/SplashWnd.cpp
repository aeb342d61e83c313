/*
 * Shows the start-up picture and keeps ProgramWindows().Splash pointing at the window while it
 * stands. A click, a key and the destructor all end in CloseSplash, which takes that pointer back
 * before the window is destroyed.
 */
#include "patrona/shell/SplashWnd.h"

#include "patrona/shell/ProgramWindows.h"
#include "platform/popup.h"
#include "platform/resources.h"

CSplashWnd::~CSplashWnd() { CloseSplash(); }

bool CSplashWnd::Create()
{
    m_bitmap = platform::FindBitmapResource(16389);
    if (!m_bitmap || m_bitmap->IsNull())
        return false;
    const platform::Size screen = platform::ScreenSize();
    const int w = m_bitmap->width, h = m_bitmap->height;
    // Centres the picture: 600 by 400 on a 1920 by 1080 screen starts at 660, 340.
    const int x = (screen.cx - w) / 2, y = (screen.cy - h) / 2;
    SetKindAndStyle(platform::ControlKind::Canvas, platform::kStylePopup);
    if (!CreateWindowFrom(platform::DialogTemplate{"", {x, y, x + w, y + h}, {}, false}, nullptr))
        return false;
    Invalidate(false);
    UpdateWindow();
    ProgramWindows().Splash = this;
    return true;
}

void CSplashWnd::CloseSplash()
{
    // The destructor calls this again after a click or key has closed the window; the flag makes
    // that second call do nothing.
    if (m_closed)
        return;
    m_closed = true;
    // Only its own entry is cleared, never that of another splash.
    if (ProgramWindows().Splash == this)
        ProgramWindows().Splash = nullptr;
    if (IsWindow())
        DestroyWindow();
}

void CSplashWnd::OnPaint(platform::DC& dc)
{
    if (m_bitmap)
        dc.DrawBitmap(*m_bitmap, {0, 0, m_bitmap->width, m_bitmap->height});
}

void CSplashWnd::OnMouse(const platform::MouseEvent& e)
{
    if (e.kind == platform::MouseEvent::LDown)
        CloseSplash();
}

void CSplashWnd::OnKey(const platform::KeyEvent& e)
{
    if (e.down)
        CloseSplash();
}

std::unique_ptr<CSplashWnd> ShowSplash()
{
    auto splash = std::make_unique<CSplashWnd>();
    if (!splash->Create())
        return nullptr;
    // What the window system has ready of the picture shows now, before the loading starts.
    platform::PumpMessages();
    return splash;
}

CSplashWnd* StandingSplash() { return ProgramWindows().Splash; }
