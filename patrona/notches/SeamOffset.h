#pragma once
// The seam line: every seamed segment of a cut-line piece's contour offset by its seam
// width, size by size, each end shaped by the corner code of its point, and neighbouring
// offset segments joined where the contour point leaves the line.

class Cpoint_type;
class Celement;

// Builds the seam line of the cut-line piece (a copy of the piece) in place; with
// notchesDeleted the piece's notches are carried onto it at the end.
void BuildSeamContour(Celement& seamPiece, Celement& piece, int notchesDeleted);

// The cut point of a bevelled ("BS") corner at B between A->B and B->C, at distance a
// along the outward bisector; form 0 meets the offset of B->C at width c, form 1 the
// offset of A->B at width b. 0 when there is none.
int BevelCornerPoint(int form, double a, double b, double c, const Cpoint_type& A, const Cpoint_type& B,
                     const Cpoint_type& C, Cpoint_type& out);
