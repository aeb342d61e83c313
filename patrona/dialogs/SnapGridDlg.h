#pragma once
// The grid dialog: the drawing grid's dots and the two families of the skewed snap grid,
// each family shown as its cell side and its angle in degrees. It works on a copy of the
// program's grid record and writes it back on OK, which it refuses for a family tilted
// more than about 72.5 degrees. The class holds what the controls show and the rules
// between them; its window returns true when OnOK closed
// it.

#include <functional>
#include <string>

#include "patrona/piece/PlacementGroups.h"
#include "platform/types.h"

namespace platform {
class DC;
}

class CSnapGridDlg {
public:
    enum : int {
        DrawOn = 601,
        DrawX = 602,
        DrawY = 603,
        XOn = 604,
        XSide = 605,
        XAngle = 606,
        YOn = 607,
        YSide = 608,
        YAngle = 609,
        Sample = 610,
    };

    void OnInitDialog();
    void SetCheck(int id, int checked);
    int GetCheck(int id) const;
    // The user typed into an edit: the values it feeds follow.
    void SetText(int id, const std::string& text);
    const std::string& Text(int id) const;
    int IsEnabled(int id) const;
    // False (the dialog stays open) for a steep angle; otherwise writes a changed record.
    bool OnOK();

    CGridSettings grid;  // the copy, with the drawing grid below
    double drawX = 0.0, drawY = 0.0;
    int drawOn = 0;

private:
    void Changed(int id);
    void ReadSidesAsPeriods();
    double Shown(int id) const;
    std::string m_texts[9];  // by id - 601 (the edits)
};

// A family's cell side from its period: x uses (sx, ax) against the y family's angle, y
// (sy, ay) against the x family's; angles of families that are off count as 0.
double GridShownSide(const CGridSettings& g, int yFamily);

// Command 8685: the dialog, then the board repainted after OK.
void ShowSnapGridDialog();
// The dialog's window (template built in code); true on OK.
bool RunSnapGridWindow(CSnapGridDlg& dlg);
// The sample: the dialog's grid at the board's current scale, drawn into the item's rectangle.
void DrawGridSample(const CSnapGridDlg& dlg, platform::DC& dc, const platform::Rect& item);
