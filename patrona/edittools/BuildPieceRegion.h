#pragma once
// The region that the Build Piece tool holds: a closed base-size outline, its scratch piece
// (one contour point per outline point, carrying what the built piece inherits) and a
// sampled copy of the outline for inside tests. Cutters split it; the side of the cut that
// holds the click is kept.

#include <memory>
#include <vector>

class CContourPath;
class Ccont;
class Celement;
struct CPathPieceNode;

// A closed path sampled into a polygon (curves at a given spacing) for quick inside tests.
class CSampledOutline {
public:
    CSampledOutline(CContourPath& path, double spacing);
    // 0 outside, 1 strictly inside, 2 within radius of the outline.
    int TestPoint(double x, double y, double radius) const;
    int GetCount() const { return int(xs.size()); }

private:
    std::vector<double> xs, ys;
};

// The held region's sampled outline (owned), null when no region is held.
extern CSampledOutline* ToolPathOutline;
void ResetBuildPieceRegion();

// The spacing that outlines are sampled at for a pick radius.
double RegionSpacing(double radius);

// Splits the region by a straight cutter (a guide or a piece axis). The side that holds
// (x, y) replaces region, ToolScratchPiece and ToolPathOutline; 1 when replaced, else 0.
int SplitRegionByLine(CContourPath*& region, CPathPieceNode* regionPieces, CPathPieceNode* cutterPieces, double x,
                      double y, double radius);

// A scratch piece (not in the design) holding full copies of the contour's points, their
// notches wrapped onto the closed outline; null when no piece can be made.
Celement* MakeScratchFromContour(const Ccont& contour);

// Box tests that keep far cutters from being intersected: 1 when the boxes overlap by less
// than margin (or not at all) on either axis; 0 when either path has no bounds.
int PathBoxesApart(CContourPath& a, CContourPath& b, double margin);
// 1 when both paths have as many points and each lies within distance of its partner.
int PathsCoincide(const CContourPath& a, const CContourPath& b, double distance);

// Points made at crossings lose their mark and become grade points; returns how many.
int GradeMarkedPoints(Celement& piece);
