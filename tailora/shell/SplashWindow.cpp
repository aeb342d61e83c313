/*
 * Puts up one splash window at a time and takes it down again through a single path. ShowSplash
 * records the window and its frame in the program state before creating it; the timer, a key, a
 * mouse press and HideSplash all end in Hide, which clears that record and hands control to the
 * frame. The record says whether a splash stands, while a separate static owns the object.
 */
#include "tailora/shell/SplashWindow.h"

#include <filesystem>
#include <memory>

#include "platform/image.h"
#include "platform/paths.h"
#include "platform/popup.h"
#include "tailora/shell/MainFrame.h"
#include "tailora/shell/TailoraState.h"

namespace tailora {

namespace {

// The plain window's size when there is no picture.
constexpr int kPlainWidth = 420, kPlainHeight = 260;

std::unique_ptr<CPictureSplashWnd>& SplashObject()
{
    // Still holds the object after Hide, so a handler that called Hide returns into a live window;
    // the next successful ShowSplash replaces it.
    static std::unique_ptr<CPictureSplashWnd> splash;
    return splash;
}

}  // namespace

bool CPictureSplashWnd::Create(CMainFrame* frame)
{
    const std::string path = (std::filesystem::path(platform::ProgramDirectory()) / "Splash.tif").string();
    m_picture = platform::LoadImageFile(path);
    const int w = m_picture ? m_picture->width : kPlainWidth,
              h = m_picture ? m_picture->height : kPlainHeight;
    // Centred over the frame (over the screen while the frame is not placed yet).
    platform::Rect over = frame != nullptr ? frame->GetWindowRect() : platform::Rect{};
    if (over.Width() <= 0 || over.Height() <= 0) {
        const platform::Size screen = platform::ScreenSize();
        over = {0, 0, screen.cx, screen.cy};
    }
    // A plain window 420 wide over a frame from 100 to 1100 gets x = 100 + (1000 - 420) / 2 = 390.
    // A picture wider than the frame sticks out on both sides.
    const int x = over.left + (over.Width() - w) / 2, y = over.top + (over.Height() - h) / 2;
    SetKindAndStyle(platform::ControlKind::Canvas, platform::kStylePopup);
    if (!CreateWindowFrom(platform::DialogTemplate{"", {x, y, x + w, y + h}, {}, false}, nullptr))
        return false;
    ShowWindow(platform::SW_SHOW);
    Invalidate(false);
    UpdateWindow();
    SetTimer(kTimer, kMilliseconds);
    return true;
}

void CPictureSplashWnd::OnPaint(platform::DC& dc)
{
    const platform::Rect r = GetClientRect();
    if (m_picture)
        dc.DrawBitmap(*m_picture, r);
    else
        dc.FillRect(r, platform::RGB(236, 232, 224));
}

void CPictureSplashWnd::OnMouse(const platform::MouseEvent& e)
{
    if (e.kind == platform::MouseEvent::LDown || e.kind == platform::MouseEvent::RDown ||
        e.kind == platform::MouseEvent::MDown)
        Hide();
}

void CPictureSplashWnd::OnKey(const platform::KeyEvent& e)
{
    if (e.down)
        Hide();
}

void CPictureSplashWnd::OnTimer(int id)
{
    if (id == kTimer)
        Hide();
}

void CPictureSplashWnd::Hide()
{
    TailoraProgramState& s = ProgramState();
    // A second call finds the record cleared and stops here, so the frame is told once per splash.
    if (s.splash != this)
        return;
    KillTimer(kTimer);
    CMainFrame* frame = s.splashFrame;
    // Cleared before the window is destroyed and the frame called, so either may call back into
    // Hide or StandingSplash and find no splash.
    s.splash = nullptr;
    s.splashFrame = nullptr;
    m_picture.reset();
    if (IsWindow())
        DestroyWindow();
    if (frame != nullptr)
        frame->ShowInitialWindow();
}

void EnableSplash(bool enable) { ProgramState().splashEnabled = enable; }

void ShowSplash(CMainFrame* frame)
{
    TailoraProgramState& s = ProgramState();
    if (!s.splashEnabled || s.splash != nullptr)
        return;
    auto splash = std::make_unique<CPictureSplashWnd>();
    s.splash = splash.get();
    s.splashFrame = frame;
    if (!splash->Create(frame)) {
        s.splash = nullptr;
        s.splashFrame = nullptr;
        return;
    }
    SplashObject() = std::move(splash);
}

CPictureSplashWnd* StandingSplash() { return ProgramState().splash; }

void HideSplash()
{
    if (CPictureSplashWnd* s = StandingSplash())
        s->Hide();
}

}  // namespace tailora
