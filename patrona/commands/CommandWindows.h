#pragma once
// The windows of the command dialogs whose choices live in plain classes (insert along
// segment, point at distance, the precise input dialogs): what a person sees when no script answers the dialog.
// Lengths are typed in the user's unit and reach the class in centimetres on OK.

class CInsertAlongSegmentDlg;
class CPointAtDistanceDlg;
class CDistanceAngleDlg;
class CContourPositionDlg;
class CContourAngleDlg;

// Each runs its dialog's window modally: true on OK with the class's values final.
bool RunInsertAlongWindow(CInsertAlongSegmentDlg& dlg);
bool RunPointAtDistanceWindow(CPointAtDistanceDlg& dlg);
bool RunDistanceAngleWindow(CDistanceAngleDlg& dlg);
bool RunContourPositionWindow(CContourPositionDlg& dlg);
// Closed by one of its three buttons (the angle, the tangent, at right angles).
bool RunContourAngleWindow(CContourAngleDlg& dlg);
