#pragma once
// The splash window of start-up: the program's picture in a window without a title,
// centred on the screen. It stands while start-up loads (the windows, the settings, the
// design named on the command line) and closes as soon as that is done, so it never keeps
// the user from a loaded design; a mouse click or a key closes it at once.

#include <memory>

#include "platform/ui.h"

class CSplashWnd : public platform::Window {
public:
    ~CSplashWnd() override;
    // Shows the window with picture 16389; false when there is no picture.
    bool Create();
    // Closes once: the window destroyed.
    void CloseSplash();

    void OnPaint(platform::DC& dc) override;
    void OnMouse(const platform::MouseEvent& e) override;
    void OnKey(const platform::KeyEvent& e) override;

private:
    const platform::Bitmap* m_bitmap = nullptr;
    bool m_closed = false;
};

// Shows the splash window, painted, and returns at once: it closes when the returned
// window goes (at the end of start-up) or at the user's click or key. Null when there is
// no picture to show.
std::unique_ptr<CSplashWnd> ShowSplash();
// The splash standing now, or null.
CSplashWnd* StandingSplash();
