#pragma once
// The grid placement dialog of the current piece: whether the piece keeps its offsets from
// the two families of the snap grid, and those offsets, shown for a marker point (the
// first selected point or notch, else the piece's first point) as distances from the
// grid line before it. OK stores the placement and snaps the piece. The class holds what
// the controls show and the rules between them; its window returns true
// after OnOK.

#include <functional>
#include <string>

#include "misc/Point.h"
#include "patrona/piece/Element.h"
#include "platform/types.h"

namespace platform {
class DC;
}

class CGridPlacementDlg {
public:
    enum : int { KeepU = 621, KeepV = 622, OffsetU = 623, OffsetV = 624, Preview = 625 };

    // The offsets start from the piece's residues; the angle of a family that is off is set
    // to 0 in the grid record.
    explicit CGridPlacementDlg(Celement& piece);
    // The checks, texts and enabling from the placement.
    void Fill();
    void SetCheck(int id, int checked);
    int GetCheck(int id) const;
    void SetText(int id, const std::string& text);
    const std::string& Text(int id) const;
    int IsEnabled(int id) const;
    // A changed placement goes into the piece, which then snaps to the grid.
    void OnOK();

    Celement& piece;
    CPiecePlacement placement;
    Cpoint_type reference, marker;
    double startU = 0.0, startV = 0.0;

private:
    bool XOn() const;
    bool YOn() const;
    std::string m_u, m_v;
    int m_filling = 0;
};

// Command 8234 (a current piece on an active snap grid): one undo step round the dialog,
// the rest of the piece's group snapped after it.
int RunGridPlacementCommand();
// The dialog's window (template built in code); true on OK.
bool RunGridPlacementWindow(CGridPlacementDlg& dlg);
// The preview: the piece at the base size with the grid lines where the placement puts
// them, and the marker point, fitted into the item's rectangle.
void DrawGridPlacementPreview(const CGridPlacementDlg& dlg, platform::DC& dc, const platform::Rect& item);
int IsGridPlacementEnabled();
