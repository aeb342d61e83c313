// The drape bar (138): it makes its drape control through the program's factory, activates
// it once in the program's hosted mode and keeps it filling the bar. Without a control (no
// GL context, or none could be made) the bar shows why in one line and GetDrape() is null,
// so every drape command is greyed.
#pragma once

#include <memory>
#include <string>

#include "tailora/bars/DockBars.h"
#include "tailora/drape/MyDrapix.h"

namespace tailora {

// The control's item in the bar and the line shown in its place.
inline constexpr int kDrapeControlItem = 1040;
inline constexpr int kDrapeUnavailableLine = 1041;

class CDrapeBar : public CTailoraBar {
public:
    using CTailoraBar::CTailoraBar;
    ~CDrapeBar() override;

    bool CreateTailoraBar(platform::Window* frame, platform::ResModule module) override;
    bool DestroyWindow() override;
    void OnSize(int cx, int cy) override;

    // The host while the control exists.
    CMyDrapix* GetDrape() const { return m_drape.get(); }
    // Why there is no control (empty while there is one).
    const std::string& Unavailable() const { return m_why; }

private:
    std::unique_ptr<CMyDrapix> m_drape;
    std::string m_why;
};

}  // namespace tailora
