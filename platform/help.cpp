#include "platform/help.h"

#include <map>

#include "platform/dockbar.h"
#include "platform/ui.h"

namespace platform {

namespace {

std::map<const Window*, HelpHandler>& Handlers()
{
    static std::map<const Window*, HelpHandler> handlers;
    return handlers;
}

HelpHandler& ApplicationHandler()
{
    static HelpHandler handler;
    return handler;
}

// Where a window's unanswered request goes next.
Window* NextAsked(const Window& w)
{
    if (Window* parent = w.GetParent())
        return parent;
    if (const auto* bar = dynamic_cast<const DockingBar*>(&w))
        return bar->Frame();
    if (const auto* dialog = dynamic_cast<const Dialog*>(&w))
        return dialog->Owner();
    return nullptr;
}

}  // namespace

void SetApplicationHelpHandler(HelpHandler handler) { ApplicationHandler() = std::move(handler); }

void SetHelpHandler(const Window& w, HelpHandler handler)
{
    if (handler)
        Handlers()[&w] = std::move(handler);
    else
        Handlers().erase(&w);
}

bool RequestHelp(Window& from)
{
    const HelpInfo info{from.GetDlgCtrlID(), &from};
    // An owner chain never loops in practice; the bound keeps a damaged one from hanging.
    int hops = 0;
    for (Window* w = &from; w && hops < 64; w = NextAsked(*w), ++hops) {
        const auto it = Handlers().find(w);
        if (it != Handlers().end()) {
            const HelpHandler handler = it->second;  // the handler may remove itself
            if (handler(info))
                return true;
        }
    }
    const HelpHandler last = ApplicationHandler();
    return last && last(info);
}

}  // namespace platform
