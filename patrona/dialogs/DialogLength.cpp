/*
 * Hands a dialog item's shortened text to ParseLength() and returns that function's result.
 */
#include "patrona/dialogs/DialogLength.h"

#include "patrona/grading/LengthUnits.h"
#include "platform/ui.h"

int GetDlgItemLength(const platform::Window& dialog, int item, double& cm, int unit)
{
    return ParseLength(dialog.GetDlgItemText(item).substr(0, 29), &cm, unit);
}
