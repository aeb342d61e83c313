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
ToolHooks& BoardTools() { return laymor::BoardToolHooks(); }
}  // namespace
VELMORA_HOOK_TABLE(ToolHooks, BoardTools, BatchRunning, ManualStep, PieceWindowsVisible, BoardOperation,
                   RefreshPieceBarEntry, RefreshPieceListDock, SnapFoldedItems, UpdatePartsWindow);
