#pragma once
// The windows of the command dialogs whose choices live in plain classes (insert along
// segment, point at distance): what a person sees when no script answers the dialog.
// Lengths are typed in the user's unit and reach the class in centimetres on OK.

class CInsertAlongSegmentDlg;
class CPointAtDistanceDlg;

// Each runs its dialog's window modally: true on OK with the class's values final.
bool RunInsertAlongWindow(CInsertAlongSegmentDlg& dlg);
bool RunPointAtDistanceWindow(CPointAtDistanceDlg& dlg);
