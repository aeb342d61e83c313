#pragma once
// Labels of graded points drawn on the board and on output, where grading/PointLabels.h
// places them.

#include <string>

#include "platform/types.h"

class CDeviceMapping;
class CPointPosition;
namespace platform {
class DC;
}

// Drawn with a transparent background (the previous mode restored), in the device
// context's colour and font; bounds (may be null) widens to take the label.
void DrawLabel(const CPointPosition& point, platform::DC& dc, const CDeviceMapping& view, const char* number,
               const std::string* name, const CPointPosition* neighbour, platform::Rect* bounds = nullptr);
// The quoted name at a world point, 2 pixels below it.
void DrawNameLabel(platform::DC& dc, const CDeviceMapping& view, double x, double y, const std::string& name);
