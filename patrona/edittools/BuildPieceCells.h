#pragma once
// Growing and shrinking the Build Piece region cell by cell: a further cell picked next to
// the region is joined to it, or taken out of it, along the border the two share. The
// combined outline and its scratch piece are built point by point, so that every point
// keeps what the built piece will inherit from it.

#include "patrona/edittools/BuildPieceRegion.h"

class CContourPath;
class CSampledOutline;
class Celement;

// Joins the new cell to the old region (remove 0) or takes it out (remove 1). The old
// region's scratch piece is ToolSavedScratchPiece, the new cell's ToolScratchPiece. Returns
// the combined clockwise outline (the caller's) and puts the combined scratch piece into
// ToolScratchPiece, or null when the outlines do not cross in two places round the new
// cell's anchor point, or the paths and scratch pieces do not match.
CContourPath* CombineRegions(CContourPath* oldPath, CContourPath* newPath, const CSampledOutline* oldOutline,
                             const CSampledOutline* newOutline, int remove);
CContourPath* CombineRegions(CContourPath* oldPath, CContourPath* newPath, const CSampledOutline* oldOutline,
                             const CSampledOutline* newOutline, int remove, double radius);
