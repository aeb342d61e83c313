#pragma once
// Points put onto a contour segment and taken off it again, the implements whose runs of
// points span the segment kept in step.

#include "basix/base/BasixExport.h"

class CBaseCont;
class CBasePoint;

// A point at base (x, y) behind after (or behind the start of the segment nearest to it
// when after is null): a copy of after without its notches and implements, so it grades
// like after. reuseNear takes an end of the segment within the library's tolerance
// instead, unchanged when keepReused is set, else with the asked flags. Null when no
// segment is found.
BASIX_API CBasePoint* add_point_to_segment(CBaseCont* cont, CBasePoint* after, double x, double y, int curve,
                                           int grade, int skipImps, int reuseNear, int keepReused);

// Internal: removes and destroys the point, shortening the implements' runs it was in.
void del_point_from_segment(CBaseCont* cont, CBasePoint* point, int skipImps);
