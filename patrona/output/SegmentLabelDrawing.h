#pragma once
// Length labels of contour segments (internals/SegmentLabel.h) drawn on the board, on
// output and, while a shape is placed, by exclusive-or.

#include "platform/types.h"

class CDeviceMapping;
class CSegmentLabel;
class CViewTransform;
namespace platform {
class DC;
}

// Every label, on a screen view only, opaque in the piece's base-size colour.
void DrawSegmentLabels(CSegmentLabel& labels, CViewTransform& view);
// Every label on a plain device context through a mapping; bounds (may be null) takes the
// two corners of every label.
void DrawSegmentLabelsOutput(CSegmentLabel& labels, platform::DC& dc, const CDeviceMapping& view,
                             platform::Rect* bounds);
// Every entry of the kept list by exclusive-or on a screen view, so that drawing the list
// again erases it (the shape is redrawn while it is stretched): each in pure red on black in
// a memory picture of the text's size.
void DrawSegmentLabelList(CSegmentLabel& labels, CViewTransform& view);
