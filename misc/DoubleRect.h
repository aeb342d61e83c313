// A rectangle of doubles, used to clip lines against a view. Stored as
// x minimum, x maximum, y minimum, y maximum (PlaneRect); nothing normalises it.
#pragma once
#include "geomcore/shared/PlaneRect.h"
#include "misc/Point.h"

class CDoubleRect : public PlaneRect<CDoubleRect> {
public:
    using PlaneRect::PlaneRect;

    // Clips the infinite line through p at angle against the rectangle; 1 when
    // two border points were found. Only x and y of a and b are written.
    int IntersectLineRect(const Cpoint_type& p, double angle, Cpoint_type& a, Cpoint_type& b) const;
};
