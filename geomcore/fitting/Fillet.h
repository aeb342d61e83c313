#pragma once
// Rounding one corner of a chain of lines and arcs with an arc of a given radius.
#include <deque>
#include "geomcore/kernel/ContourWalk.h"
#include "geomcore/kernel/Intersection.h"

// The sharpest corner near pick gets a fillet of the radius; the whole chain with it is
// appended to out, one new record per segment: 1. 0 with out unchanged when no fillet
// is made (a cubic in the chain, the pick too far, no corner, no centre, tangent points
// that coincide). The chain itself is not changed.
short Fillet(std::deque<InterfaceSegment*>& chain, short closed, InterfacePoint& pick, double radius,
             double tolerance, std::deque<InterfaceSegment*>& out);

// The corner to round: position receives the index of the corner's second segment.
bool FindFilletCorner(ContourPosition& position, std::deque<GeomSegment*>& segments, short closed,
                      double radius);
// Centre of a circle of radius |d| tangent to a and b on one side, b following a.
bool FindFilletCentre(int a, int b, std::deque<GeomSegment*>& segments, double d, double tolerance,
                      IntersectionRecord crossings[]);
bool FindFilletCentreBothSides(int a, int b, std::deque<GeomSegment*>& segments, double radius,
                               double tolerance, IntersectionRecord crossings[]);
