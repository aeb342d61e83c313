#pragma once
// Geometry the digitizing capture uses while notches are entered, and the placing of the
// notches graded by digitizing when the piece is completed.

class Ccont;
class Celement;
class CContourPoint;
class Cnotch;

// The segment of the contour nearest (x, y) within tolerance: the point that starts it, with
// (x, y) moved onto it (and onto a grade point at an end closer than the distance found);
// null, and (x, y) unchanged, when no segment lies that close.
CContourPoint* FindNotchSegment(Celement& contour, double& x, double& y, double tolerance);
// 1 when the segment (x1, y1)-(x2, y2) lies closer to the puck position (px, py) than best:
// best becomes that distance and (outX, outY) halfway between the puck and its foot.
int TrySegmentForNotch(double x1, double y1, double x2, double y2, double px, double py, double& outX,
                       double& outY, double& best);
// The notch's angle in degrees against the contour's normal at the segment from point to
// the next point at a size; 0 where no direction can be measured.
double NotchAngleToContour(const Ccont& contour, const CContourPoint& point, const Cnotch& notch, int size);
// The notches whose place the grade mode gave in another size (marked by a complemented
// grading mode) get their distance along the contour at that size; then every notch is
// placed again in all sizes.
void PlaceNotchesInOtherSizes(Celement& piece);
