#include "laymor/dialogs/MarkerArrayDialog.h"

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/marker/MarkerDuplication.h"
#include "laymor/marker/MarkerState.h"

namespace laymor {

namespace {

// A count field: unreadable or not positive is 1.
int ReadCount(platform::Dialog& dialog, int item)
{
    int ok = 0;
    const int value = ReadIntField(dialog, item, &ok, true);
    return ok && value > 0 ? value : 1;
}

}  // namespace

bool MarkerArrayDlgProc(platform::Dialog& dialog, int command)
{
    switch (command) {
    case 0:
        dialog.SetDlgItemText(IdcArrayColumns, "1");
        dialog.SetDlgItemText(IdcArrayRows, "1");
        dialog.SetDlgItemText(IdcArrayXStep, "");
        dialog.SetDlgItemText(IdcArrayYStep, "");
        dialog.CheckDlgButton(IdcArrayGridX, platform::BST_UNCHECKED);
        dialog.CheckDlgButton(IdcArrayOverflow, platform::BST_UNCHECKED);
        FormatUnitLabel(&dialog, IdcArrayXStepLabel, 1);
        FormatUnitLabel(&dialog, IdcArrayYStepLabel, 1);
        return true;
    case platform::IDOK: {
        const int columns = ReadCount(dialog, IdcArrayColumns);
        const int rows = ReadCount(dialog, IdcArrayRows);
        if (columns <= 1 && rows <= 1)
            return true;
        double xStep = 0.0, yStep = 0.0;
        ReadRealField(dialog, IdcArrayXStep, &xStep);
        ReadRealField(dialog, IdcArrayYStep, &yStep);
        const double factor = GetLinearUnitFactor();
        MakeMarkerArray(columns, rows, xStep * factor, yStep * factor,
                        dialog.IsDlgButtonChecked(IdcArrayGridX) != platform::BST_CHECKED,
                        dialog.IsDlgButtonChecked(IdcArrayOverflow) == platform::BST_CHECKED, true, false);
        Marker().MarkerModified = 1;
        dialog.EndDialog(platform::IDOK);
        return true;
    }
    default: return false;
    }
}

}  // namespace laymor
