#pragma once
// The splash window of start-up: the program's picture in a window without a title,
// centred on the screen. It closes by itself a little over three seconds after it
// appeared, or at once on a mouse click or a key.

#include "platform/ui.h"

class CSplashWnd : public platform::Window {
public:
    // Timer 1 brings the first full paint; timer 2 ends the pause after it.
    static constexpr int FirstTickTimer = 1;
    static constexpr int PauseTimer = 2;
    static constexpr int ShowWaitMs = 500;
    static constexpr int PauseMs = 2600;

    ~CSplashWnd() override;
    // Shows the window with picture 16389; false when there is no picture.
    bool Create();
    // Starts the timer that brings the first tick (after the first wait).
    void StartTimer();
    // Closes once: timers stopped, window destroyed.
    void CloseSplash();

    void OnPaint(platform::DC& dc) override;
    void OnTimer(int id) override;
    void OnMouse(const platform::MouseEvent& e) override;
    void OnKey(const platform::KeyEvent& e) override;

private:
    const platform::Bitmap* m_bitmap = nullptr;
    bool m_closed = false;
};

// Shows the splash window and returns when it has closed.
void ShowSplash();
