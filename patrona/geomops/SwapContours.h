#pragma once
// Exchanging a stretch of a closed contour A of a piece (its outline or a closed
// internal contour) with a stretch of an open internal contour B of the same piece. Each
// end of B's stretch may first be cut where B, prolonged in a straight line, crosses the
// continuation of A beyond the stretch, so that the new outline joins cleanly.

#include <memory>

class Ccont;
class Celement;
class CContourPath;
class CContourPoint;
class CspContour;

// A join crossing: world position, parameter along the prolonged B, and B's index
// (-2 none found, -1 on the prolongation before the stretch's lower end).
struct CSwapCrossing {
    double x = 0.0;
    double y = 0.0;
    double param = 0.0;
    int index = -2;
};

// What the swap tool, its dialogs and the exchange share.
struct CSwapState {
    int pieceIndex = -1;
    Celement* piece = nullptr;
    Ccont* contourA = nullptr;
    CspContour* ownerA = nullptr;  // null for the piece's own contour
    Ccont* contourB = nullptr;
    CspContour* ownerB = nullptr;
    CContourPoint* aStart = nullptr;
    CContourPoint* aEnd = nullptr;
    CContourPoint* bStart = nullptr;
    CContourPoint* bEnd = nullptr;
    bool cutStart = false;
    bool cutEnd = false;
    int lowIndex = 0;
    CSwapCrossing startCrossing;
    CSwapCrossing endCrossing;
    CContourPoint* startCrossingPoint = nullptr;
    CContourPoint* endCrossingPoint = nullptr;
    std::unique_ptr<CContourPath> previewA;
    std::unique_ptr<CContourPath> previewB;
};
CSwapState& SwapState();

// The join crossings of both ends of B's stretch with A's continuation.
void ComputeSwapJoinCrossings(CSwapState& state);
// The exchange; the mode comes from the setting SwapContourSegmentMode (0 keeps the parts
// of B outside its stretch in B, 1 deletes them, 2, the default, makes each a new
// internal contour of the piece).
void SwapContourStretches();
// The notches of the stretch first..last re-hung for the reversed direction.
void ReverseStretchNotches(Ccont& contour, CContourPoint* first, CContourPoint* last);
// Deletes the notches of an open contour that lie beyond its ends.
void RemoveOutOfRangeNotches(Ccont& contour);
// The base-size path of the stretch (an open contour runs from its lower index); null
// for a contour of at most one point, or when the walk does not meet `to`.
std::unique_ptr<CContourPath> BuildStretchPreviewPath(Ccont* contour, CContourPoint* from, CContourPoint* to);
