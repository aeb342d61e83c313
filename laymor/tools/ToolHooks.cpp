/*
 * Holds the single hook table, built on the first call, and lists its slots by name.
 */
#include "laymor/tools/ToolHooks.h"

#include "platform/HookSlots.h"

namespace laymor {

ToolHooks& BoardToolHooks()
{
    static ToolHooks hooks;
    return hooks;
}

}  // namespace laymor

VELMORA_HOOK_TABLE_AS(laymor::ToolHooks, ToolSlots, laymor::BoardToolHooks, BatchRunning, ManualStep,
                      PieceWindowsVisible);
