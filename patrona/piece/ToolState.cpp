#include "patrona/piece/ToolState.h"
#include "platform/StateReset.h"

int ToolMode = 0;
int ToolSubState = 0;
int PickedSize = 0;

void ResetToolState()
{
    ToolMode = 0;
    ToolSubState = 0;
    PickedSize = 0;
}
VELMORA_STATE_RESET(Tools, ResetToolState);
