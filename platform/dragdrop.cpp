// The registry of drop targets and the delivery of a drop.
#include "platform/dragdrop.h"

#include <map>

#include "platform/StateReset.h"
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

namespace {
DragRunner& Runner()
{
    static DragRunner runner;
    return runner;
}
DragRunner& Handler()
{
    static DragRunner handler;
    return handler;
}
// The backend's runner stays for the process; a handler put in front of it goes with the run.
void ResetDragHandler() { Handler() = nullptr; }
}  // namespace
VELMORA_STATE_RESET(Hooks, ResetDragHandler);

void SetDragRunner(DragRunner runner) { Runner() = std::move(runner); }
void SetDragHandler(DragRunner handler) { Handler() = std::move(handler); }

int DoDragDrop(Window& source, const MemoryDropData& data)
{
    if (Handler())
        return Handler()(source, data);
    if (Runner())
        return Runner()(source, data);
    return DROPEFFECT_NONE;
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
