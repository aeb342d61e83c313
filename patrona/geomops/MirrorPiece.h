#pragma once
// Making a whole, symmetric piece out of a half piece and its mirror line, and bringing
// the sizes of a graded piece onto the line through two of its points first.

class Ccont;
class Celement;
class CContourPoint;

// The mirror line: the piece's marked range when it spans exactly two neighbouring points,
// else exactly two neighbouring selected points. 1 with the points, 0 and nulls otherwise.
int GetMirrorLine(const Celement& piece, CContourPoint*& a, CContourPoint*& b);

// The first size (of the first set, then of the second set when it is in use) in which the
// mirror line's two points lie closer than the tolerance, so that they give no line to
// mirror across: 1 with the size and its set, 0 when the line has a length in every size.
int MirrorLineWithoutLength(const CContourPoint& a, const CContourPoint& b, int& size, bool& secondSet);

// The first size (first set, then second set when it is in use) in which points of the
// piece lie farther than the tolerance on both sides of the mirror line through a and b,
// so that its mirror image would overlap it: 1 with the size and its set, 0 when the
// piece keeps to one side of the line in every size.
int PieceOnBothSidesOfLine(const Celement& piece, const CContourPoint& a, const CContourPoint& b, int& size,
                           bool& secondSet);

// A new piece (not added to the design) made of the piece and its mirror image across its
// mirror line in every size; `a` and `b` receive the new piece's points where the two
// halves meet. Null (and null points) when there is no mirror line, when it has no length
// in some size, or when nothing was made.
// With keepBaseLine the new piece keeps the half's base line and grain line (a traced half
// has them on its mirror line); else its base line is rebuilt from its extent.
Celement* MirrorPieceAcrossLine(Celement& piece, CContourPoint*& a, CContourPoint*& b, int keepBaseLine);

// 1 when every size of both size sets keeps p and q on the base-size line through them
// (or when the two cannot make a line: missing, equal, not grade points, too close).
int SizesAlignedOnLine(const CContourPoint* p, const CContourPoint* q);
// Turns every size of the piece so that q - p has its base-size direction, then slides it
// so that p lies on the base-size line. p and q are points of `owner`: the piece's outline
// or one of its internal contours. Nothing when one is missing, p = q or the two lie
// closer than the tolerance at the base size.
void AlignSizesToLine(const CContourPoint* p, const CContourPoint* q, Ccont* owner, Celement* piece);
