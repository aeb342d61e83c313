/*
 * Shows a picture in a bare window and holds the caller until it goes. ShowSplash builds the
 * window on its own stack, publishes it through ProgramWindows and pumps messages itself. Input
 * handlers and the timeout both end in Close, whose flag stops the loop.
 */
#include "laymor/shell/SplashWindow.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "laymor/shell/ProgramWindows.h"
#include "platform/clock.h"
#include "platform/popup.h"

namespace laymor {

namespace {

class SplashWindow : public platform::Window {
public:
    explicit SplashWindow(const platform::Bitmap& bitmap) : m_bitmap(bitmap) {}
    bool Create()
    {
        const platform::Size screen = platform::ScreenSize();
        const int w = m_bitmap.width, h = m_bitmap.height;
        // A 400 by 300 picture on a 1920 by 1080 screen starts at (760, 390).
        const int x = (screen.cx - w) / 2, y = (screen.cy - h) / 2;
        SetKindAndStyle(platform::ControlKind::Canvas, platform::kStylePopup);
        if (!CreateWindowFrom(platform::DialogTemplate{"", {x, y, x + w, y + h}, {}, false}, nullptr))
            return false;
        ShowWindow(platform::SW_SHOW);
        Invalidate(false);
        UpdateWindow();
        return true;
    }
    void Close()
    {
        // Close may run twice, once from input and again after the loop, hence the IsWindow test.
        m_closed = true;
        if (IsWindow())
            DestroyWindow();
    }
    bool Closed() const { return m_closed; }
    void OnPaint(platform::DC& dc) override
    {
        dc.DrawBitmap(m_bitmap, {0, 0, m_bitmap.width, m_bitmap.height});
    }
    void OnMouse(const platform::MouseEvent& e) override
    {
        if (e.kind == platform::MouseEvent::LDown)
            Close();
    }
    void OnKey(const platform::KeyEvent& e) override
    {
        if (e.down)
            Close();
    }

private:
    // Only referenced, so the bitmap must outlive the window.
    const platform::Bitmap& m_bitmap;
    bool m_closed = false;
};

// Milliseconds from one time of day to another, across midnight.
int Elapsed(int from, int to)
{
    // From 86399000 to 500 the difference is -86398500; adding a day gives 1500 ms.
    const int d = to - from;
    return d < 0 ? d + 24 * 3600 * 1000 : d;
}

}  // namespace

// Clamping comes before multiplying, so no input overflows: -5 gives 0, 45 gives 30000.
int SplashDuration(int seconds) { return std::clamp(seconds, 0, 30) * 1000; }

void ShowSplash(int bitmapId, int seconds, platform::ResModule module)
{
    const platform::Bitmap* bitmap = module != nullptr ? module->FindBitmap(bitmapId) : nullptr;
    if (bitmap == nullptr || bitmap->IsNull())
        return;
    const int duration = SplashDuration(seconds);
    SplashWindow splash(*bitmap);
    if (!splash.Create())
        return;
    ProgramWindows().splash = &splash;
    const int start = platform::MillisecondsOfDay();
    while (!splash.Closed()) {
        platform::PumpMessages();
        if (splash.Closed() || Elapsed(start, platform::MillisecondsOfDay()) > duration)
            break;
        // Keeps the wait from using a whole processor.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    splash.Close();
    // The window is a local, so its pointer must not outlast this call.
    ProgramWindows().splash = nullptr;
}

platform::Window* StandingSplash() { return ProgramWindows().splash; }

}  // namespace laymor
