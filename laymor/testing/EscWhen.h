#pragma once
// Presses Esc over a window once a condition holds, from a timer of its own, as the user's
// key arrives while a long run pumps its messages (program tests).

#include <functional>
#include <utility>

#include "platform/qt/QtBackend.h"
#include "platform/ui.h"

namespace laymortest {

class EscWhen : public platform::Window {
public:
    static constexpr int kEscape = 0x1B;
    EscWhen(platform::Window& target, std::function<bool()> when, int periodMs = 20)
        : m_target(target), m_when(std::move(when))
    {
        CreateWindowFrom(platform::DialogTemplate{"esc", {0, 0, 1, 1}, {}, false}, nullptr);
        SetTimer(1, periodMs);
    }
    void OnTimer(int) override
    {
        if (!m_pressed && m_when()) {
            m_pressed = true;
            platform::qt::PressKey(m_target, kEscape);
        }
    }
    bool pressed() const { return m_pressed; }

private:
    platform::Window& m_target;
    std::function<bool()> m_when;
    bool m_pressed = false;
};

}  // namespace laymortest
