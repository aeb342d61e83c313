/*
 * Keeps the docking state of a bar on two paths: what the program asks for is stored and passed on
 * through Changed, while what the window system reports through NotePlaced is stored without it.
 */
#include "platform/dockbar.h"

namespace platform {

void DockingBar::Placed(Window* frame, int barId, Side side)
{
    m_frame = frame;
    m_barId = barId;
    m_side = side;
    m_floating = frame == nullptr;
}

bool DockingBar::CreateBar(const DialogTemplate& t, Window* frame, int barId, Side side)
{
    // Stored before the window is made, so the values stand during creation and remain if it
    // fails.
    Placed(frame, barId, side);
    if (!CreateIndirect(t, frame))
        return false;
    ShowWindow(SW_SHOW);
    return true;
}

bool DockingBar::CreateBar(ResourceKey templ, Window* frame, int barId, Side side)
{
    Placed(frame, barId, side);
    if (!Create(std::move(templ), frame))
        return false;
    ShowWindow(SW_SHOW);
    return true;
}

void DockingBar::SetFloating(bool floating)
{
    // Without a frame, or while docking is not allowed, even a request to dock leaves the bar
    // floating.
    m_floating = floating || m_frame == nullptr || !m_dockingAllowed;
    Changed(WindowPeer::Change::Rect);
}

void DockingBar::DockAt(Side side)
{
    m_side = side;
    SetFloating(false);
}

void DockingBar::NotePlaced(bool floating, Side side)
{
    m_floating = floating;
    if (!floating)
        m_side = side;
}

void DockingBar::NoteShown(bool shown)
{
    if (shown != IsWindowVisible())
        ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void DockingBar::SetDockingAllowed(bool allowed)
{
    m_dockingAllowed = allowed;
    // Allowing docking again does not dock the bar; a later call must.
    if (!allowed)
        m_floating = true;
    Changed(WindowPeer::Change::Rect);
}

}  // namespace platform
