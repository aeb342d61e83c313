#pragma once
// What the point properties dialog shows of the selected contour points of a piece:
// the selection flags, the seam values of a single point, the corner kinds of its two
// corner lists and the corner angle of the point in every size.

#include <string>
#include <vector>

class Ccont;
class Celement;
class CspContour;

// Selection flags.
enum PointPropertyFlag : int {
    PointHasGrade = 0x1,
    PointHasNoGrade = 0x2,
    PointHasCurve = 0x4,
    PointHasNoCurve = 0x8,
    PointSeveral = 0x80,
    PointOnInternalContour = 0x100,
    PointSeamZeroOneSide = 0x8000,
    PointMarked = 0x800000,
    PointCornerBits = 0x17e70,
};
// The bit of a seam-corner code (100 to 109), 0 for another code.
int CornerCodeBit(int code);

struct CPointSeamValues {
    double width = 0.0;
    double cornerParam = 0.0;
    double secondWidth = 0.0;
    int option = 0;
    int hasSecondWidth = 0;
};

// The flags of the piece's selected points; values from the single selected point (left
// as they are when several are selected). A selected point or range of an internal
// contour (SelectedInternalContour) is collected instead of the piece's points.
int CollectPointProperties(const Celement& piece, CPointSeamValues& values);

// The first internal contour of the piece with a point or a range selected; null when
// none (a contour selected as a whole does not count).
CspContour* SelectedInternalContour(const Celement& piece);
// The 0-based indices of the contour's selected point or of its range's points in order.
std::vector<int> SelectedContourPoints(const CspContour& contour);
// The corner angle at point index of an internal contour in a size: pi for a contour of
// two points or fewer and for an open contour's end points.
double ContourCornerAngle(const CspContour& contour, int index, int size);
// kind 1 grade flag, 2 curve flag: some selected point has not this value.
bool AnySelectedPointDiffers(const Celement& piece, int kind, int value);

// The corner lists: 436 for a point with seam on both sides (eight kinds), 435 for seam
// 0 on one side (three kinds).
constexpr int CornerListBoth = 436;
constexpr int CornerListOneSide = 435;
int CornerCodeOfItem(int list, int item);
int ItemOfCornerCode(int list, int code);

// The corner angle at point index of a contour in a size (radians, -pi..pi): from the
// direction to the point before to the direction to the point after; with bisector the
// mean direction. A curve point gives pi.
double CornerAngle(const Ccont& contour, int index, int size, bool bisector);
// In degrees with "%#5.1f", trailing zeros and then a trailing point removed.
std::string FormatCornerAngle(double degrees);
