#pragma once
// The windows of the dart dialogs (one dart, a row of darts, its legs, the share of a
// transfer) and of the spread widths of slash and spread: what a person sees when no script
// answers them.

class CDartDlg;
class CDartLegsDlg;
class CDartRowDlg;
class CDartTransferDlg;

// Each runs its dialog's window modally and returns true when it closed by OK; the class
// holds the outcome as after its own OnOK or OnCancel.
bool RunDartWindow(CDartDlg& dlg);
bool RunDartLegsWindow(CDartLegsDlg& dlg);
bool RunDartRowWindow(CDartRowDlg& dlg);
bool RunDartTransferWindow(CDartTransferDlg& dlg);
// The two opening widths, proposed in, chosen out; false when cancelled. A width that
// cannot be read keeps the window open and says which.
bool RunSpreadWidthsWindow(double& startWidth, double& endWidth);
