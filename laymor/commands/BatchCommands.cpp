#include "laymor/commands/BatchCommands.h"

#include "laymor/commands/ToolModes.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/orders/BatchFile.h"
#include "platform/CallHook.h"
#include "platform/HookSlots.h"

namespace laymor {

BatchCommandHooks& BatchCommandSlots()
{
    static BatchCommandHooks hooks;
    return hooks;
}

int CmdStartBatch(const CommandCall& c)
{
    UnlockAllPieces();
    platform::CallHook(BatchCommandSlots().BatchDialog, 0, c.window, 0);
    return -1;
}

int CmdContinueBatch(const CommandCall& c)
{
    // Continue Batch resumes an interrupted run only.
    if (Batch().BatchResumeIndex <= 0)
        return -1;
    UnlockAllPieces();
    platform::CallHook(BatchCommandSlots().BatchDialog, 0, c.window, 1);
    return -1;
}

int CmdBatchMessageList(const CommandCall& c)
{
    platform::CallHook(BatchCommandSlots().BatchMessages, 0, c.window);
    return -1;
}

int CmdImportCad(const CommandCall& c)
{
    SetBoardToolMode(5000);
    platform::CallHook(BatchCommandSlots().ImportCadFiles, 0, c.window);
    SetNestingWorldStale(1);
    return -1;
}

int CmdExportCad(const CommandCall& c)
{
    platform::CallHook(BatchCommandSlots().ExportCadFile, 0, c.window);
    return -1;
}

int CmdRotate(const CommandCall& c)
{
    PushUndoSnapshot(1);
    platform::CallHook(BatchCommandSlots().Rotate, 0, c.window);
    return -1;
}

int CmdAutoNestSetup(const CommandCall& c)
{
    platform::CallHook(BatchCommandSlots().AutoNestSetup, 0, c.window);
    return 6;
}

int CmdPreferences(const CommandCall& c)
{
    platform::CallHook(BatchCommandSlots().Preferences, 0, c.window);
    return -1;
}

}  // namespace laymor

VELMORA_HOOK_TABLE_AS(laymor::BatchCommandHooks, BatchSlots, laymor::BatchCommandSlots, BatchDialog,
                      BatchMessages, ImportCadFiles, ExportCadFile, Rotate, AutoNestSetup, Preferences);
