#pragma once
// Darts and axes of a base contour carried onto its seam line: where an implement's lines,
// from its dart point (or its middle) outward, cross the seam line in every size, the seam
// gains points, the run across a dart's opening keeps its peak, and an implement of the
// same kind hangs on the first crossing point.

#include "basix/base/BasixExport.h"

class CBaseCont;

BASIX_API void pro_point_imp(CBaseCont& seam, CBaseCont& base);
