#pragma once
// Notches placed on contour segments from their line positions, and the notches of a base
// contour carried across the seam allowance onto its seam line in every size of both sets.

#include "basix/base/BasePointType.h"
#include "basix/base/BasixExport.h"

class CBaseCont;
class CBaseNotch;
class CBasePoint;

// Every notch of base carried onto seam where its line, continued across the allowance,
// meets the seam line; a fixed notch on a grade point lands on the seam's grade point.
BASIX_API void seam_set_notches(CBaseCont& seam, CBaseCont& base, int notchMode);

// Internal: sizes are those of the chains (s for main size s, -1 - s for Par size s).
// Every notch line of every size from the notches' line positions; bClearUnits drops the
// units digit of each code.
void init_all_notches_con(CBaseCont* cont, int notchMode, int n, int b, int pn, int pb, int bClearUnits);
// A notch held by p at the point of p's segment nearest to (x, y).
CBaseNotch* add_notch_to_segment(CBasePoint* p, double x, double y, CBaseCont& cont, double length,
                                 double width, int notchMode);
// A notch held by p at (x, y); its other sizes keep (x, y) until init_all_notches_con.
CBaseNotch* add_notch_to_seg(CBasePoint* p, CBasePoint* next, double x, double y, CBaseCont& cont,
                             double length, double width, int notchMode);
// One size of the notch placed from its line position, walking over p's neighbours.
void init_notch(CBasePoint* p, CBaseNotch* notch, CBaseCont* cont, int size, int notchMode);
// A seam notch's angle: degrees to a tenth (half away from zero), above -180 and up to 180.
double seam_notch_angle(double degrees);
// The point at chord distance pos along the chain of size from p, its unit tangent in tangent.
CBasePointType find_point_by_pos(CBaseCont* cont, CBasePoint* p, double pos, int size,
                                 CBasePointType* tangent, int notchMode);
