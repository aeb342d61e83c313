/*
 * Holds the single process-wide tool state and resets it together with the picked size.
 */
#include "patrona/canvas/ToolState.h"

#include "patrona/piece/Element.h"
#include "platform/StateReset.h"

CToolModeState& ToolModeState()
{
    static CToolModeState state;
    return state;
}

void ResetToolState()
{
    ToolModeState() = {};
    PickResults().PickedSize = 0;
}
VELMORA_STATE_RESET(Tools, ResetToolState);
