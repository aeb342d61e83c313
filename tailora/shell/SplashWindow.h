// The picture splash: "Splash.tif" beside the program in a borderless window centred over
// the main frame, until 1.3 seconds have passed or a key or mouse button is pressed; then
// the main frame shows its initial window. A missing picture shows the plain window.
#pragma once

#include <optional>

#include "platform/resources.h"
#include "platform/ui.h"

namespace tailora {

class CMainFrame;

class CPictureSplashWnd : public platform::Window {
public:
    static constexpr int kTimer = 1;
    static constexpr int kMilliseconds = 1300;

    bool Create(CMainFrame* frame);
    // Tells the frame, then the window goes (the time passed, a key, a click).
    void Hide();
    bool HasPicture() const { return m_picture.has_value(); }

    void OnPaint(platform::DC& dc) override;
    void OnMouse(const platform::MouseEvent& e) override;
    void OnKey(const platform::KeyEvent& e) override;
    void OnTimer(int id) override;

private:
    std::optional<platform::Bitmap> m_picture;
};

// Start-up asks for the splash (not for an embedded start).
void EnableSplash(bool enable);
// When enabled and none stands: the splash over the frame, painted at once.
void ShowSplash(CMainFrame* frame);
// The splash standing now, or null.
CPictureSplashWnd* StandingSplash();
// A standing splash hidden at once (a run without a person).
void HideSplash();

}  // namespace tailora
