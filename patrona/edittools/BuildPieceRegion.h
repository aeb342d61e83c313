#pragma once
// The region that the Build Piece tool holds: a closed base-size outline, its scratch piece
// (one contour point per outline point, carrying what the built piece inherits) and a
// sampled copy of the outline for inside tests. Cutters split it; the side of the cut that
// holds the click is kept.

#include <functional>
#include <memory>
#include <vector>

class CContourPath;
class Ccont;
class Celement;
class CspCircle;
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

// The Build Piece tool's state. ResetBuildPieceState() deletes what it owns and makes it
// fresh; the program's reset runs it.
struct CBuildPieceState {
    // The held region's sampled outline (owned), null when no region is held.
    CSampledOutline* ToolPathOutline = nullptr;
    // The previous region's scratch piece (owned), set aside while a further cell is picked.
    Celement* ToolSavedScratchPiece = nullptr;
};
CBuildPieceState& BuildPieceState();
void ResetBuildPieceState();

// The spacing that outlines are sampled at for a pick radius.
double RegionSpacing(double radius);

// Splits the region by a straight cutter (a guide or a piece axis). The side that holds
// (x, y) replaces region, ToolScratchPiece and ToolPathOutline; 1 when replaced, else 0.
int SplitRegionByLine(CContourPath*& region, CPathPieceNode* regionPieces, CPathPieceNode* cutterPieces,
                      double x, double y, double radius);

// Splits the region by a contour path (an internal contour, open or closed, a circle's
// outline or a piece outline) whose points the cutter's scratch piece carries: the
// cutter's points between the crossings become points of the kept side. 0 unchanged, 1
// replaced, 2 replaced by a cutter that crossed the region exactly twice (it cannot cut
// again).
int SplitRegionByOutline(CContourPath*& region, CPathPieceNode* regionPieces, CPathPieceNode* cutterPieces,
                         double x, double y, double radius, CContourPath& cutterPath, Celement* cutterPoints);
// The same with the cutter's scratch piece made only once a stretch of the cutter cuts (a
// piece is costly to make, and most cutters tried do not cut); the caller owns what it
// made.
int SplitRegionByOutline(CContourPath*& region, CPathPieceNode* regionPieces, CPathPieceNode* cutterPieces,
                         double x, double y, double radius, CContourPath& cutterPath,
                         const std::function<Celement*()>& makeCutterPoints);

// A scratch piece (not in the design) holding full copies of the contour's points, their
// notches wrapped onto the closed outline; null when no piece can be made.
Celement* MakeScratchFromContour(const Ccont& contour);

// A scratch piece of four curve grade points round the circle (left, top, right, bottom),
// each a copy of the centre's grading; null when no piece can be made.
Celement* MakeScratchFromCircle(const CspCircle& circle);

// Box tests that keep far cutters from being intersected: 1 when the boxes overlap by less
// than margin (or not at all) on either axis; 0 when either path has no bounds.
int PathBoxesApart(CContourPath& a, CContourPath& b, double margin);
// The same test against the circle's square at the base size.
int CircleBoxApart(CContourPath& a, const CspCircle& circle, double margin);
// Whether the list of cutters that cannot cut again holds the object.
int ArrayHoldsObject(const std::vector<const void*>& array, const void* object);
// 1 when both paths have as many points and each lies within distance of its partner.
int PathsCoincide(const CContourPath& a, const CContourPath& b, double distance);

// Points made at crossings lose their mark and become grade points; returns how many.
int GradeMarkedPoints(Celement& piece);
