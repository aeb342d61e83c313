/*
 * Collects column and row counts, steps and two options, converts the steps from the user's unit
 * and has MakeMarkerArray repeat the selection.
 */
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
    // The count never falls below 1, so an empty field means a single column or row.
    return ok && value > 0 ? value : 1;
}

}  // namespace

bool CMarkerArrayDlg::OnInitDialog()
{
    SetDlgItemText(IdcArrayColumns, "1");
    SetDlgItemText(IdcArrayRows, "1");
    SetDlgItemText(IdcArrayXStep, "");
    SetDlgItemText(IdcArrayYStep, "");
    CheckDlgButton(IdcArrayGridX, platform::BST_UNCHECKED);
    CheckDlgButton(IdcArrayOverflow, platform::BST_UNCHECKED);
    FormatUnitLabel(this, IdcArrayXStepLabel, 1);
    FormatUnitLabel(this, IdcArrayYStepLabel, 1);
    return true;
}

void CMarkerArrayDlg::OnOK()
{
    const int columns = ReadCount(*this, IdcArrayColumns);
    const int rows = ReadCount(*this, IdcArrayRows);
    if (columns <= 1 && rows <= 1)
        return;
    // Both steps start at 0, which stands if a read stores nothing.
    double xStep = 0.0, yStep = 0.0;
    ReadRealField(*this, IdcArrayXStep, &xStep);
    ReadRealField(*this, IdcArrayYStep, &yStep);
    // Steps are typed in the user's linear unit; with a factor of 10, a typed 2.5 is passed on as
    // 25.
    const double factor = GetLinearUnitFactor();
    MakeMarkerArray(columns, rows, xStep * factor, yStep * factor,
                    IsDlgButtonChecked(IdcArrayGridX) != platform::BST_CHECKED,
                    IsDlgButtonChecked(IdcArrayOverflow) == platform::BST_CHECKED, true, false);
    Marker().MarkerModified = 1;
    EndDialog(platform::IDOK);
}

}  // namespace laymor
