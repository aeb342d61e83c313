/*
 * Builds the drape bar around a control got from the program's factory and publishes the bar
 * through one static pointer, which GetDrape() reads. Creation makes the control, activates it and
 * then asks whether it can drape; a refusal leaves the bar standing with a line of text in its
 * place. Teardown withdraws the pointer first, then takes down the control's window, the host and
 * the bar's own window.
 */
#include "tailora/drape/DrapeBar.h"

#include "platform/StateReset.h"
#include "platform/resources.h"
#include "resources/tailora_res/tailora_res.h"

namespace tailora {

namespace {

CDrapeBar*& StandingDrapeBar()
{
    // Borrowed, not owned: DestroyWindow clears it, so it does not outlive the bar it names.
    static CDrapeBar* bar = nullptr;
    return bar;
}

void ForgetDrapeBar() { StandingDrapeBar() = nullptr; }

VELMORA_STATE_RESET(Shell, ForgetDrapeBar);

}  // namespace

CMyDrapix* GetDrape()
{
    CDrapeBar* bar = StandingDrapeBar();
    return bar != nullptr ? bar->GetDrape() : nullptr;
}

CDrapeBar::~CDrapeBar() { CDrapeBar::DestroyWindow(); }

bool CDrapeBar::CreateTailoraBar(platform::Window* frame, platform::ResModule module)
{
    if (!CTailoraBar::CreateTailoraBar(frame, module))
        return false;
    const platform::Rect inside = GetClientRect();
    std::unique_ptr<CDrapeControl> control;
    m_why.clear();
    if (DrapeHooks().DrapeControlFactory)
        control = DrapeHooks().DrapeControlFactory(this, inside, kDrapeControlItem, m_why);
    else
        m_why = "no drape control in this program";
    if (control != nullptr) {
        // CanDrape has an answer only after activation, so the two calls keep this order.
        control->ActivateInTailora();
        if (control->CanDrape(m_why)) {
            m_drape = std::make_unique<CMyDrapix>(std::move(control));
            m_why.clear();
        } else {
            control->ControlWindow().DestroyWindow();
            control.reset();
        }
    }
    if (m_drape == nullptr) {
        if (m_why.empty())
            m_why = "the drape control could not be made";
        char line[1024];
        std::snprintf(line, sizeof line, platform::ResText(IdsDrapeUnavailable).c_str(), m_why.c_str());
        AddControl(
            {kDrapeUnavailableLine, platform::ControlKind::Static, line, {8, 8, inside.Width() - 8, 8 + 40}});
    }
    // Set without a control too; GetDrape() then passes on this bar's null host.
    StandingDrapeBar() = this;
    return true;
}

bool CDrapeBar::DestroyWindow()
{
    // A bar whose place a later one has taken leaves the later one's pointer alone.
    if (StandingDrapeBar() == this)
        StandingDrapeBar() = nullptr;
    if (m_drape) {
        m_drape->Control().ControlWindow().DestroyWindow();
        m_drape.reset();
    }
    return IsWindow() ? CTailoraBar::DestroyWindow() : true;
}

void CDrapeBar::OnSize(int cx, int cy)
{
    CTailoraBar::OnSize(cx, cy);
    if (cx <= 0 || cy <= 0)
        return;
    // The text line ends at 48 in a bar 200 high, at 30 in a bar 30 high.
    if (m_drape && m_drape->Control().ControlWindow().IsWindow())
        m_drape->Control().ControlWindow().MoveWindow({0, 0, cx, cy}, true);
    else if (platform::Window* line = GetDlgItem(kDrapeUnavailableLine))
        line->MoveWindow({8, 8, cx - 8, std::min(cy, 8 + 40)}, true);
}

}  // namespace tailora
