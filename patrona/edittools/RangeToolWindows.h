#pragma once
// The windows of the point range tools' dialogs (pleats, fullness, joining internal
// contours): what a person sees when no script answers the dialog.

#include "platform/resources.h"

class CPleatDlg;
class CFullnessDlg;
class CJoinContoursDlg;

// IDOK 1 when the pleats were made, IDCANCEL 2 otherwise.
int RunPleatWindow(CPleatDlg& dlg);
// 1 OK (the chords stored), 0 cancelled.
int RunFullnessWindow(CFullnessDlg& dlg);
// 1 OK (the choices stored), 0 cancelled.
int RunJoinContoursWindow(CJoinContoursDlg& dlg);

// The pictures of the pleat kinds: 0 box pleat, 1 knife pleat.
const platform::Bitmap& PleatPicture(int index);
