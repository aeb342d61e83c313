/*
 * Keeps the one ProgramWindowsState, built on first use and registered for resetting.
 */
#include "laymor/shell/ProgramWindows.h"

#include "platform/StateReset.h"

namespace laymor {

ProgramWindowsState& ProgramWindows()
{
    static ProgramWindowsState windows;
    return windows;
}
VELMORA_STATE_STRUCT(Shell, ProgramWindows);

}  // namespace laymor
