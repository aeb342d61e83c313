#pragma once
// Making the built piece: the scratch piece assembled with the Build Piece region becomes a
// piece of the design, cleaned and graded, with a centred ungraded base line and copies of
// the internal objects of the other pieces that lie inside it, in one undo step. A step
// that fails leaves no undo step, no change in the design, and a message.

class CContourPath;
class CspContour;
class Celement;

// Ends the selection: the held scratch piece becomes a piece of the design. Returns 1 when
// the piece was added, 0 when no region was held or a step failed.
int BuildPieceFromRegion();
// Copies into the piece the internal contours, buttons and circles of the pieces on the
// board that lie inside its base-size outline.
void CopyInternalsInside(Celement& piece);
// An internal contour lies inside an outline: its centre does and, from three points on,
// one of its points or the middle of one of its straight segments does too.
bool InternalContourInside(const CspContour& contour, CContourPath& outline);
