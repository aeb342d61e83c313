/*
 * Holds the one set of tool window pointers and, on reset, closes the modeless dialogs before
 * clearing every pointer to null.
 */
#include "patrona/dialogs/ToolWindows.h"

#include "patrona/dialogs/EqualPointsDlg.h"
#include "patrona/dialogs/LineEndDlg.h"
#include "patrona/dialogs/RotateDlg.h"
#include "platform/StateReset.h"

CToolWindows& ToolWindows()
{
    static CToolWindows windows;
    return windows;
}

void ResetToolWindows()
{
    DestroyRotateDialog();
    DestroyEqualPointsDialog();
    CloseLineEndDialog();
    ToolWindows() = {};
}
VELMORA_STATE_RESET(Shell, ResetToolWindows);
