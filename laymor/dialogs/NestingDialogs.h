// The dialogs of the program's own nestings: Pavro's time limit ("AUTO_PAVRO") and the
// nesting into boxes ("AUTO_BLOCKS"), as classic dialog procedures.
#pragma once

#include "platform/ui.h"

namespace laymor {

// "AUTO_PAVRO": the field shows the last limit in whole minutes (at least 1); OK keeps the
// budget (hundredths of a minute, 1 minute when the field cannot be read) for
// PavroDialogBudget, Cancel leaves 0 and clears the busy state.
bool PavroTimeDlgProc(platform::Dialog& dialog, int command);
int PavroDialogBudget();

// "AUTO_BLOCKS": the box settings (the band count empty when automatic, the buffer in the
// working unit); OK stores them.
bool NestingIntoBoxesDlgProc(platform::Dialog& dialog, int command);

}  // namespace laymor
