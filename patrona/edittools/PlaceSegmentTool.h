#pragma once
// The Place Segment tool: the segment in the segment buffer goes into a piece as a new
// internal contour between two clicks, scaled so that its chord spans them and turned
// onto the line between them. Either click can snap onto a point, a crossing or a line,
// and a line snap can create the point it landed on in that contour (its own undo step);
// the placing is one undo step, after which the tool is left.

constexpr int ToolModePlaceSegment = 26;

// The press of the tool (flags: 4 Shift, 8 Control).
void PlaceSegmentToolClick(unsigned flags, int x, int y);
// The finish event of the tool: the line goes and the tool is left.
void FinishPlaceSegment();

void InstallPlaceSegmentTool();
