/*
 * Keeps one shared tool mode state that resets in place to defaults.
 */
#include "patrona/piece/ToolState.h"
#include "platform/StateReset.h"

CToolModeState& ToolModeState()
{
    static CToolModeState state;
    return state;
}

void ResetToolState() { ToolModeState() = {}; }
VELMORA_STATE_RESET(Tools, ResetToolState);
