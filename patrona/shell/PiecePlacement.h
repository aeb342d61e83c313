#pragma once
// Where a piece goes when it comes onto the board: it keeps its place when that lies in
// view and overlaps no other piece; else a free place is searched near the pieces shown,
// and without one the piece goes beside the design. The view then widens to show it.

#include "geomcore/shared/PlaneRect.h"

class Celement;

class CPlacementBox : public PlaneRect<CPlacementBox> {
public:
    CPlacementBox() = default;
    // The corners in any order.
    CPlacementBox(double xa, double ya, double xb, double yb);
    // Boxes that only touch do not overlap.
    bool Overlaps(const CPlacementBox& other) const;
};

// While one lives, the box of each piece is worked out once (working it out reads the
// display settings); a piece that a placement moves has its box moved along with it: for
// placing many pieces one after the other, when nothing else moves meanwhile. A batch that
// is no edit of the user's (a picture of the design) records no undo steps while it lives.
class CPlacementBatch {
public:
    enum Undo { Recorded, NotRecorded };
    explicit CPlacementBatch(Undo undo = Recorded);
    ~CPlacementBatch();
    CPlacementBatch(const CPlacementBatch&) = delete;
    CPlacementBatch& operator=(const CPlacementBatch&) = delete;

private:
    bool owner = false;
    int wasRecording = -1;  // the undo manager's recording flag to restore, -1: untouched
};

bool IsPlaceFree(Celement& piece, int index);
// Searches a free box of w x h; the corner in and out. testStartFirst accepts a free
// start box at once.
bool FindFreePlace(double w, double h, double& x, double& y, bool testStartFirst);
// The board's device rectangle grown by 20 pixels, in world coordinates.
CPlacementBox VisibleArea();
// The piece's bounds over all sizes, with its linked piece while linked pieces are shown.
CPlacementBox PieceBox(Celement& piece);
// Fits the view to the pieces on the board (DocumentExtents and the world window).
void FitViewToBoardPieces();
// Before placing: the piece's seam partner becomes a fresh copy of it, with a copy of its
// linked piece linked to the partner, and both take the piece's equal points and (unless
// the quantity is 0) its equal segments; saved in the open undo step. Puts both on the board.
void RefreshSeamPartners(Celement& piece);
// Places a piece (index) that has just been put on the board; see Cparts::BringPieceToBoard.
void PlacePieceAfterBringing(int index, int callerRepaints, int asIs);
