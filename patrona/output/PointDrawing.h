#pragma once
// The marks of the contour points of a drawn piece, per drawn size: a marker that tells
// grade points from ordinary points, the selection mark, at the base size the label
// (grade-point number and name) and the rule-number marker, and the objects attached to
// the point. A selected grade point shows its grade direction as a cross of two arrows
// while the grading window asks for it. The view form draws through a view transform,
// the device form on a device context (also while plotting, without its markers).

#include <cstdint>

#include "patrona/output/DrawingHelpers.h"

class CContourPoint;
class CDrawTarget;
class Celement;
class CViewTransform;
namespace platform {
class DC;
}

// Colours of rule numbers 1..13 (index rule - 1; above 12 the last).
extern const uint32_t RuleColours[13];

void DrawContourPointOnView(CViewTransform& view, int gradePoint, int selected, double x, double y, int size,
                            CContourPoint& point, Celement& piece);
void DrawContourPointOnDevice(platform::DC& dc, int gradePoint, int selected, int x, int y, int size,
                              CContourPoint& point, Celement& piece);
// One walk over the points of a contour at one size: within it an unselected marker the
// same as the one just drawn (same device context, place, kind and pen) is not drawn
// again, as points closer than a pixel (fine curves zoomed out) would put it on the same
// pixels.
class CPointMarkerWalk {
public:
    CPointMarkerWalk();
    ~CPointMarkerWalk();
    CPointMarkerWalk(const CPointMarkerWalk&) = delete;
    CPointMarkerWalk& operator=(const CPointMarkerWalk&) = delete;
};
// The view marker alone, at a device point.
void DrawPointMarkerOnView(CViewTransform& view, int gradePoint, int selected, int x, int y,
                           const CContourPoint& point, int seamPiece);
// The grade cross in world units about (x, y) at the grade angle (radians), drawn only
// while exactly one point is selected for grading; the device points of its arms go into
// `result` (also when measureOnly draws nothing).
void DrawGradeCrossOnView(DeviceBounds& result, double x, double y, double angle, CViewTransform& view,
                          int measureOnly);
// The same through the output layer on a target (null: measure only).
void DrawGradeCrossOutput(DeviceBounds& result, double x, double y, double angle, CDrawTarget* target,
                          int measureOnly);
// The grade cross in pixels at a device point, drawn only while the grading window shows
// grade angles and exactly one point is selected; answers what it covers (empty when it
// drew nothing). With measureOnly nothing is drawn and the area is always answered.
DeviceBounds DrawGradeCrossPixels(platform::DC* dc, int x, int y, double angle, int measureOnly);
// Arrow heads in world units: two strokes on the view, a closed triangle on output.
void ViewArrowHead(CViewTransform& view, double tipX, double tipY, double angle, double length);
void OutputArrowHead(platform::DC* dc, double tipX, double tipY, double angle, double length);
// One point's device form for every shown size, on dc or (null) on the board window.
void RedrawPointMarkers(platform::DC* dc, CContourPoint& point, Celement& piece);
