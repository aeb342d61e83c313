#pragma once
// The windows of the editing dialogs whose state and rules live in plain classes (cut into
// strips, swap contours and its ends, the length table, seam corners): what a person sees when no script answers the dialog.

class CCutStripsDlg;
class CSwapContoursDlg;
class CSwapEndsDlg;
class CLengthTableDlg;
class CSeamCornerDlg;

// Each runs its dialog's window modally and returns true when it closed by OK; the class
// holds the outcome as after its own OnOK or OnCancel.
bool RunCutStripsWindow(CCutStripsDlg& dlg);
bool RunSwapContoursWindow(CSwapContoursDlg& dlg);
bool RunSwapEndsWindow(CSwapEndsDlg& dlg);
bool RunLengthTableWindow(CLengthTableDlg& dlg);
bool RunSeamCornerWindow(CSeamCornerDlg& dlg);
