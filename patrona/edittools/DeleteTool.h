#pragma once
// The delete tool: a press on the current piece deletes what it picks, each deletion
// asked first and made as one undo step. A press on a contour point that is dragged
// to another point deletes the range between them when the button comes up; a press on a
// notch deletes the notch, on an internal element the element (on a point of an internal
// contour with more than two points that point alone), on an axis or dart that object.
// Base lines and the template piece are never touched.

constexpr int ToolModeDelete = 8;
// The step between the press on a contour point and the release that ends the range.
constexpr int DeleteRangeStep = 5;

// The press (flags: 4 Shift, 8 Ctrl).
void DeleteTool(unsigned flags, int x, int y, int second);
// The release while a range is being dragged.
void DeleteRangeOnRelease(unsigned flags, int x, int y);

void InstallDeleteTool();
