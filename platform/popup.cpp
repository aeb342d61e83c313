/*
 * Forwards each wait to one process-wide handler; without one it pumps messages and reports maxMs
 * as passed, so a caller's countdown still ends.
 */
#include "platform/popup.h"

#include "platform/ui.h"

namespace platform {

namespace {

std::function<int(int)>& Handler()
{
    static std::function<int(int)> handler;
    return handler;
}

}  // namespace

int WaitMessage(int maxMs)
{
    if (Handler())
        return Handler()(maxMs);
    PumpMessages();
    return maxMs;
}

void SetWaitMessageHandler(std::function<int(int maxMs)> handler) { Handler() = std::move(handler); }

}  // namespace platform
