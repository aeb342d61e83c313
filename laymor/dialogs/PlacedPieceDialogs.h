// Dialogs over pieces on the marker: Placed Piece (PLACED_PIECE), which shows which piece
// a placed piece is and positions, turns, flips and flags it while it is open (Cancel puts
// it back), and Replace Pieces On Marker (CHANGE), which points every placement of one
// piece at another.
#pragma once

#include "laymor/marker/PlacedItem.h"
#include "platform/ui.h"

namespace laymor {

enum PlacedPieceControl : int {
    IdcPlacedPieceName = 1100,
    IdcPlacedSizeName = 1101,
    IdcPlacedCode = 1103,
    IdcPlacedDescription = 1104,
    IdcPlacedStyleName = 4403,
    IdcPlacedDoNotCut = 4510,
    IdcPlacedLegalIntersection = 4511,
    IdcPlacedStopBeforeMarked = 4512,
    IdcPlacedPlies = 4513,
    IdcPlacedTop = 4530,
    IdcPlacedCentreY = 4531,
    IdcPlacedBottom = 4532,
    IdcPlacedLeft = 4533,
    IdcPlacedCentreX = 4534,
    IdcPlacedRight = 4535,
    IdcPlacedRotation = 4536,
    IdcPlacedFlip = 4537,
};

// The placed piece the dialog opens for: the only one, else the one selected; -1 none.
int PlacedPieceForDialog();

class CPlacedPieceDlg : public platform::Dialog {
public:
    CPlacedPieceDlg(platform::Window* parent, int item);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void ShowPosition(int except);
    void Move(int id);
    void Turn();
    void Flip();

    int m_item;
    PlacedItem m_saved;
    double m_originX = 0.0, m_originY = 0.0;
    bool m_guard = false;
};

enum ReplacePiecesControl : int {
    IdcReplacePreviewLeft = 4146,
    IdcReplacePreviewRight = 4147,
    IdcReplaceRightName = 4148,
    IdcReplaceAngle = 4149,
    IdcReplaceMirror = 4150,
    IdcReplaceLeftName = 4151,
    IdcReplaceSwap = 4504,
};

// The two pieces CHANGE works on: the selected piece that is placed (left) and the other
// selected one (right); false when the marker does not allow it (no placements, fewer than
// two records, composites, not exactly two selected or neither of them placed).
bool ReplacePiecePair(int* left, int* right);

class CReplacePiecesDlg : public platform::Dialog {
public:
    CReplacePiecesDlg(platform::Window* parent, int left, int right);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void ShowNames();
    int m_left, m_right;
};

}  // namespace laymor
