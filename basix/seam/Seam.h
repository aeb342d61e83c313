#pragma once
// The seam line of a closed base contour: each segment with a seam width offset beside it
// in every size of both size sets, the offsets joined at the corners by the corner point's
// type (codes 100 to 109), the line then tidied and regraded.

#include "basix/base/BasixExport.h"

class CBaseCont;

// The seam line of base built in seam (a copy of base) in every size of both sets, with
// base's darts, axes and notches carried onto it; 0, seam untouched, when no point has a
// width. Points first and last of seam become corners when they differ. baseOnly builds
// the base size alone and takes the other sizes' grading from gradingRef (base when null).
BASIX_API int BaseFullSeam(CBaseCont& base, CBaseCont& seam, int notchMode, int first, int last, int baseOnly,
                           CBaseCont* gradingRef);

// Builds the seam line in place on seam from the widths its own points carry; base is
// only marked changed. The third argument is not read. baseOnly builds the base size alone.
// A contour with a place or width that is not a finite number is left as it is.
BASIX_API void BaseSeam(CBaseCont& seam, CBaseCont& base, int unused, int baseOnly);

// Internal helpers of the construction.
// 1 when some point has a seam width (or an end width) beyond 0.001.
int has_seam_width(CBaseCont* cont);
// The corner of type 108: where the cut perpendicular to the bisector of the corner P, C, N
// at distance m from C meets the outgoing (side 0) or incoming (side 1) offset line.
int bevel_cut_point(int side, double m, double wIn, double wOut, double Px, double Py, double Cx, double Cy,
                    double Nx, double Ny, double* x, double* y);
