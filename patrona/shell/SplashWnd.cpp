#include "patrona/shell/SplashWnd.h"

#include <algorithm>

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
    const int x = (screen.cx - w) / 2, y = (screen.cy - h) / 2;
    SetKindAndStyle(platform::ControlKind::Canvas, platform::kStylePopup);
    if (!CreateWindowFrom(platform::DialogTemplate{"", {x, y, x + w, y + h}, {}, false}, nullptr))
        return false;
    Invalidate(false);
    UpdateWindow();
    return true;
}

void CSplashWnd::StartTimer()
{
    if (IsWindow() && !m_closed)
        SetTimer(FirstTickTimer, 1);
}

void CSplashWnd::CloseSplash()
{
    if (m_closed)
        return;
    m_closed = true;
    if (IsWindow()) {
        KillTimer(FirstTickTimer);
        KillTimer(PauseTimer);
        DestroyWindow();
    }
}

void CSplashWnd::OnPaint(platform::DC& dc)
{
    if (m_bitmap)
        dc.DrawBitmap(*m_bitmap, {0, 0, m_bitmap->width, m_bitmap->height});
}

void CSplashWnd::OnTimer(int id)
{
    if (id == FirstTickTimer) {
        // The pause runs on a timer of its own so that a click still closes at once.
        KillTimer(FirstTickTimer);
        Invalidate(false);
        UpdateWindow();
        SetTimer(PauseTimer, PauseMs);
    } else if (id == PauseTimer) {
        CloseSplash();
    }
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

void ShowSplash()
{
    CSplashWnd splash;
    if (!splash.Create())
        return;
    for (int waited = 0; waited < CSplashWnd::ShowWaitMs && splash.IsWindow();)
        waited += std::max(1, platform::WaitMessage(CSplashWnd::ShowWaitMs - waited));
    splash.StartTimer();
    while (splash.IsWindow())
        platform::WaitMessage(100);
}
