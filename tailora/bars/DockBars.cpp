/*
 * Creates a bar with the given module's resources in scope, then docks it at the right.
 */
#include "tailora/bars/DockBars.h"

namespace tailora {

bool CTailoraBar::CreateTailoraBar(platform::Window* frame, platform::ResModule module)
{
    platform::ResourceScope scope(module);
    if (!CreateBar(m_template, frame, m_barId, Side::Right))
        return false;
    DockAt(Side::Right);
    return true;
}

}  // namespace tailora
