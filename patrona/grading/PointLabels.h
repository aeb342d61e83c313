#pragma once
// Labels of graded points on the board and on output: the point's number, its name and
// the grade rule it follows, next to its base position on the side of its next point's
// placement rule, and the plain name label of a world point.
//
// The side: right and below with no neighbour, a neighbour on the point, or a neighbour
// below and not to the right; left and below for a neighbour to the left and not below;
// right and above for a neighbour to the right and not above; left and above for a
// neighbour to the right and above. A neighbour straight above puts the label above and to
// the right.

#include <string>

#include "patrona/piece/TextMeasure.h"
#include "platform/types.h"

class CContourPoint;
class Ccont;
class CPointPosition;
class CDeviceMapping;
namespace platform {
class DC;
}

// The text: the number, the name quoted ('A12',7), and with ShowModePiece bit 0x40000 the
// rule link's description; empty when there is nothing to show.
std::string PointLabelText(const CPointPosition& point, const char* number, const std::string* name);

// The number a grade point's label shows: the count of grade points from the contour's
// first point up to it ("%d"); empty for a point before the first grade point or not on
// the contour.
std::string GradePointNumber(const Ccont& contour, const CContourPoint& point);
// Forgets where the last count of grade points stopped (the state reset).
void ResetGradePointNumbering();

// Where the text goes (its top-left corner) and the device rectangle it covers, for a point
// at device p, its neighbour at n (null: none) and a text of w by h pixels.
struct CLabelPlace {
    platform::Point at;
    platform::Rect rect;
};
CLabelPlace PlaceLabel(platform::Point p, const platform::Point* n, int w, int h);

// Where a point's label text goes on a view, measured in the device's font.
CLabelPlace PlacePointLabel(const CPointPosition& point, const CTextMeasure& measure,
                            const CDeviceMapping& view, const std::string& text,
                            const CPointPosition* neighbour);
// The rectangle a label covers (empty for an empty label), the text measured in the
// device's font (output/PointLabelDrawing.h draws it).
platform::Rect GetLabelRect(const CPointPosition& point, const CTextMeasure& measure,
                            const CDeviceMapping& view, const char* number, const std::string* name,
                            const CPointPosition* neighbour);
// A name as its label shows it: quoted; empty for an empty name.
std::string QuotedName(const std::string& name);
// The quoted name's rectangle at a world point, 2 pixels below it.
platform::Rect GetNameLabelRect(const CTextMeasure& measure, const CDeviceMapping& view, double x, double y,
                                const std::string& name);
