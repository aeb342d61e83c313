/*
 * Holds the one CProgramWindows, which is made on first use.
 */
#include "patrona/shell/ProgramWindows.h"

#include "platform/StateReset.h"

CProgramWindows& ProgramWindows()
{
    static CProgramWindows windows;
    return windows;
}
VELMORA_STATE_STRUCT(Shell, ProgramWindows);
