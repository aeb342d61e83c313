#pragma once
// The half of a symmetric piece for the exchange export. A piece is symmetric when one
// equal-segment set holds two members on its outline that run between the same two
// points in opposite directions: the line through those points is its mirror line.

class Celement;
class CContourPoint;

// The half from the mirror line's first point R forward along the outline to its second
// point S, with copies of the piece's internal elements (mode 2 also drops the mirror
// images among them); a new piece outside the piece array that the caller deletes. Null
// for mode 0, a piece with a cut-line (seam allowance) piece, no mirror link, R and S closer than the
// tolerance, or (mode 2) an internal element without a mirror twin.
Celement* HalveSymmetricPiece(Celement& piece, int mode);

// The same across the line through the points at two indices of the piece (a turned copy
// takes its original's mirror link this way).
Celement* HalvePieceBetween(Celement& piece, int rIndex, int sIndex, int mode);

// The contour points R and S of the piece's mirror link; false when it has none.
bool FindMirrorLink(const Celement& piece, CContourPoint*& r, CContourPoint*& s);
