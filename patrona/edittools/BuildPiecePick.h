#pragma once
// Finding the region of the Build Piece tool at a click: the smallest closed area round
// the click that the objects on the board enclose. A seed (the first closed outline round
// the click: an internal contour, a circle or a piece outline) is cut again and again by
// every guide, piece axis, internal contour, circle and other piece outline that crosses
// it, keeping the side that holds the click, until nothing cuts any more.

// Fills ToolPath (the region at the base size, null when the click lies in no enclosed
// area), ToolPathOutline and ToolScratchPiece for the board point (device pixels). The
// caller has dropped any region it held; scratch piece and outline left set are freed.
void PickRegionAt(int x, int y);

// The pick radius at the board's zoom: the world diagonal of a 2-by-2-pixel square.
double RegionPickRadius();
