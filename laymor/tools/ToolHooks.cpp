#include "laymor/tools/ToolHooks.h"

#include "platform/HookSlots.h"

namespace laymor {

ToolHooks& BoardToolHooks()
{
    static ToolHooks hooks;
    return hooks;
}

}  // namespace laymor

using laymor::ToolHooks;
namespace {
ToolHooks& ToolSlots() { return laymor::BoardToolHooks(); }
}  // namespace
VELMORA_HOOK_TABLE(ToolHooks, ToolSlots, BatchRunning, ManualStep, PieceWindowsVisible);
