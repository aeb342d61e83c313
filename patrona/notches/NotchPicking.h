#pragma once
// Picking, selecting and deleting notches of a piece's outline and of its internal
// contours with the mouse, in any shown size: the pick radius is SnapPixels on the board;
// sizes are searched from the size last picked in (or the base size), then in table order.

#include <functional>

class Celement;
class Ccont;
class CContourPoint;
class Cnotch;
class CspContour;
struct Cpoint_type;

// What the last pick left for the rest of the program.
struct CNotchPickState {
    int sizeInUse = 0;                       // the size the selected notch was picked in
    CContourPoint* selectedPoint = nullptr;  // the point of the notch picked last
    bool notchSelected = false;              // a pick found and selected a notch
};
CNotchPickState& NotchPickState();
// Also uninstalls NotchPickHooks().
void ResetNotchPickState();

// The board's coordinate window after a pick selected a notch: it skips its next two
// cursor updates and, when visible, shows the notch's end point in the size picked in.
// Installed by the board; unset, nothing is shown.
struct CNotchPickHooks {
    std::function<void(double x, double y)> ShowPickedPoint;
};
CNotchPickHooks& NotchPickHooks();

// Deselects every notch of the piece (null: the current piece) and of its internal
// contours; true when any was selected.
bool DeselectPieceNotches(Celement* piece, bool noRedraw);
// The notch whose end point lies nearest the device point within the pick radius, in any
// shown size. queryOnly reports it (size, notch, contour, world distance) and selects
// nothing; otherwise it is selected (toggled with toggle) and everything else of the piece
// deselected. True when a notch was found.
bool PickNotch(Celement* piece, int deviceX, int deviceY, bool toggle, int* outSize, bool queryOnly,
               double* outDistance, Cnotch** outNotch, CspContour** outContour);
// Deletes the selected notches of the point; true when any was deleted.
bool DeleteSelectedNotchesOfPoint(CContourPoint* point);
// The current piece's selected notches on its points (counting stops above 1); -1 when it
// has none there but a selected internal contour has a selected notch; 0 without a piece.
int CountSelectedNotches();
// The point at pointIndex of the contour (or of piece pieceIndex with byPieceIndex) and its
// notch at notchIndex; null out of range.
void GetNotchByIndex(Cnotch** outNotch, CContourPoint** outPoint, int pointIndex, int notchIndex,
                     int pieceIndex, bool byPieceIndex, Ccont* contour);
// The notch under the world point (null: then outPoint is the point under it, or null); a
// notch wins over a point only when nearer by more than one squared pixel.
Cnotch* PickContourPointOrNotch(Ccont* contour, double x, double y, Cpoint_type* outPosition,
                                CContourPoint** outPoint, int* outSize);
// The same over the current piece, then the other pieces on the board; outContour, when
// given, lets internal contours be tried too.
Cnotch* HitTestPieces(double x, double y, Cpoint_type* outPosition, CContourPoint** outPoint, int* outSize,
                      int* outPieceIndex, CspContour** outContour);
// The selected notches of the current piece moved along the contour by delta at the base
// size; a distance within the tolerance of 0 or of the chord to the next point snaps to it.
void MoveSelectedNotches(double delta);
