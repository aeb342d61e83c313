#pragma once
// The tool windows beside the board, one of each at a time, while they stand (null
// otherwise): the curve and calculator bars that the main window docks and owns, and the
// modeless dialogs of the piece commands, each of which owns itself and is deleted with
// its window.

class CCalculatorDlg;
class CCurveDialog;
class CEqualPointsDlg;
class CLineEndDlg;
class CRotateDlg;

struct CToolWindows {
    CCurveDialog* CurveBar = nullptr;
    CCalculatorDlg* CalculatorBar = nullptr;
    CRotateDlg* RotateDialog = nullptr;
    CEqualPointsDlg* EqualPointsDialog = nullptr;
    CLineEndDlg* LineEndDialog = nullptr;
};
CToolWindows& ToolWindows();

// The program's reset: the modeless dialogs still open are closed (and so deleted), and
// no window of the last run is reached any more. The docked bars go with the main window's
// bars.
void ResetToolWindows();
