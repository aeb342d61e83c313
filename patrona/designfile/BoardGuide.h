#pragma once
// A guide line of the board as the design keeps it: a world point, a kind and a
// direction, with the plain geometry every user of guides shares (moving across the line,
// snapping a point onto it, crossing another guide). How a guide is shown and dragged is
// the board's (canvas/Guides.h).

#include "misc/Point.h"

enum GuideKind : int {
    GuideHorizontal = 1,  // y = point.y
    GuideVertical = 2,    // x = point.x
    GuideAngled = 3,      // through point at angle
    GuideOrigin = 4,      // the origin marker while it is dragged; never stored
};

class CBoardGuide {
public:
    CBoardGuide() = default;
    CBoardGuide(int kind, double angle, double x, double y) : point(x, y), kind(kind), angle(angle) {}
    CBoardGuide(const CBoardGuide&) = default;
    CBoardGuide& operator=(const CBoardGuide&) = default;
    virtual ~CBoardGuide() = default;

    // Keeps kind and angle consistent: horizontal 0, vertical pi/2; the others keep theirs.
    void SetKind(int newKind);
    // point := p moved across the line by the signed distance (horizontal +y, vertical
    // +x, angled towards larger x; the origin marker stays at p).
    void Offset(const Cpoint_type& p, double distance);
    // 1 when src lies closer than `distance` to the line; dst gets the foot on the line
    // (onto) or src. A horizontal or vertical guide writes only the coordinate it fixes.
    int SnapPointWithin(const Cpoint_type& src, Cpoint_type& dst, int onto, double distance) const;
    // 1 with the crossing of the two lines; 0 for parallel guides.
    int Intersect(const CBoardGuide& other, Cpoint_type& out) const;

    int index = -1;  // position in the board's guides; -1 while not stored
    Cpoint_type point;
    int kind = GuideHorizontal;
    double angle = 0.0;  // radians
};
