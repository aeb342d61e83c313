/*
 * Keeps one key-release handler per control in a process-wide map keyed by the control's address,
 * and calls it when a release is reported.
 */
#include "platform/controlkeys.h"

#include <map>

namespace platform {

namespace {
std::map<const Window*, std::function<void(int)>>& Handlers()
{
    static std::map<const Window*, std::function<void(int)>> handlers;
    return handlers;
}
}  // namespace

void SetKeyReleaseHandler(Window* control, std::function<void(int vk)> handler)
{
    // An empty function is never stored, so ReleaseKeyIn can call what it finds without testing
    // it.
    if (handler)
        Handlers()[control] = std::move(handler);
    else
        Handlers().erase(control);
}

bool HasKeyReleaseHandler(const Window* control) { return Handlers().count(control) != 0; }

bool ReleaseKeyIn(Window& control, int vk)
{
    const auto it = Handlers().find(&control);
    if (it == Handlers().end())
        return false;
    // The handler may remove itself: call a copy.
    const std::function<void(int)> handler = it->second;
    handler(vk);
    return true;
}

}  // namespace platform
