// The registry of drop targets and the delivery of a drop.
#include "platform/dragdrop.h"

#include <map>

#include "platform/ui.h"

namespace platform {

namespace {
std::map<const Window*, DropTarget*>& Targets()
{
    static std::map<const Window*, DropTarget*> targets;
    return targets;
}
}  // namespace

void RegisterDropTarget(const Window& w, DropTarget* target)
{
    if (target)
        Targets()[&w] = target;
    else
        Targets().erase(&w);
}

DropTarget* DropTargetOf(const Window& w)
{
    auto it = Targets().find(&w);
    return it == Targets().end() ? nullptr : it->second;
}

bool DropOnWindow(Window& w, const DropData& data, Point pt)
{
    DropTarget* target = DropTargetOf(w);
    if (!target || !w.IsWindow() || !w.IsWindowEnabled())
        return false;
    if (target->OnDragOver(data, pt) == DROPEFFECT_NONE)
        return false;
    return target->OnDrop(data, pt);
}

}  // namespace platform
