#pragma once
// The Rotate Segment tool (mode 21): the first press fixes the centre, a selection press
// and drag picks the run of outline points (or the points of an internal contour), a
// press on one of them takes the handle, and the next press drops it: the run turns about
// the centre by the angle between the handle and the drop, confirmed in the angle dialog.
// A right double click on a piece while no step runs turns the whole piece for one
// rotation and then gives the previous tool back. Each rotation is one undo step.

#include "patrona/piece/PlaneGeometry.h"

// The Rotate Segment tool's state, fresh again on the program's reset.
struct CRotateSegmentState {
    // The centre of rotation (world).
    Cpoint_type RotationCentre;
};
CRotateSegmentState& RotateSegmentState();

// The counter-clockwise angle (0 .. 2 pi) that turns the direction centre -> from into
// centre -> to; 0 when either has no length.
double TurnAngle(const Cpoint_type& centre, const Cpoint_type& from, const Cpoint_type& to);

void RotateSegmentTool(unsigned flags, int x, int y, int kind);

void InstallRotateSegmentTool();
