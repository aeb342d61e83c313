#pragma once
// Pleats: a piece is slashed along the fold line from P1 to P2, the half running forward
// from P1 to P2 is spread away by twice the pleat depth (turning when the depths at P1
// and P2 differ), and the contour gets the Z-folded underlay, in every size. A pleat
// that cannot be made leaves the piece exactly as it was.

#include <vector>

class Celement;
class CContourPoint;

// One point's position at every size of the first set.
struct CPerSizeCoords {
    std::vector<double> x;
    std::vector<double> y;
};

// The points a pleat made (all points of the piece).
struct CPleatResult {
    CContourPoint* movedP1 = nullptr;
    CContourPoint* movedP2 = nullptr;
    CContourPoint* innerFoldP1 = nullptr;  // the mirror image of the crossing on P1's side
    CContourPoint* innerFoldP2 = nullptr;
};

// 1 on success; 0 with the piece unchanged (neighbouring points, a fold line of no length
// in some size, an offset line that misses the contour).
int InsertPleat(CContourPoint* p1, CContourPoint* p2, Celement& piece, double depthP1, double depthP2,
                CPleatResult& result);
// Two pleats meeting at the fold line, their fold lines marked with axes; then the
// contour is cleaned and the intermediate points regraded.
int InsertPleatPair(CContourPoint* p1, CContourPoint* p2, Celement& piece, double w1, double w2);
// One pleat running from P1 to P2 (side set) or from P2 to P1, with its three axes.
int InsertPleatOneSide(CContourPoint* p1, CContourPoint* p2, Celement& piece, double w1, double w2, int side);
