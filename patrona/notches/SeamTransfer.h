#pragma once
// Darts and notches of a piece carried onto the seam line of its cut-line piece: a dart's
// legs are continued to the seam line and the dart hangs on the two new points there; a
// notch's line is continued to the seam line and a notch of the same kind is placed where
// it arrives, in every size.

#include <vector>

class Celement;
class CContourPoint;

// One notch of the piece as the cut line receives it.
struct CNotchPlacement {
    int kind = 0;
    double width = 0.0, length = 0.0, angle = 0.0;
    int modeCode = 0, notchFlag = 0, layerIndex = -1;
    bool atGradePoint = false;
    double baseX = 0.0, baseY = 0.0, endX = 0.0, endY = 0.0;  // at the base size
    // Whether the carried notch's second set is not filled yet: the set off while it was
    // carried, or never filled on the notch it comes from (put first, such a set takes the
    // notch's base-size place and grading at every size).
    bool secondSetPending = true;
    // Per size of each set: grading mode and where the notch meets the seam line.
    std::vector<int> modes[2];
    std::vector<double> seamX[2], seamY[2];
};

void CarryDartsAndAxesToSeamPiece(Celement& seamPiece, const Celement& piece);
// The same with AutoReseamFlags held at 0.
void CarryDartsAndAxes(Celement& seamPiece, const Celement& piece);
std::vector<CNotchPlacement> CollectSeamNotchPlacements(Celement& piece);
// Notches for the placements on the cut line, placed at every size.
void ApplyNotchPlacements(Celement& seamPiece, const std::vector<CNotchPlacement>& placements);
void TransferNotchesToSeamPiece(Celement& seamPiece, Celement& piece);
// Deletes every notch of the piece's contour points; 1 when there was one.
int DeleteAllPieceNotches(Celement& piece);
// The point of the contour at (x, y) (base size): an existing point there, or a new grade
// corner point inserted on the nearest segment.
CContourPoint* InsertSeamPointAt(Celement& contour, double x, double y);
