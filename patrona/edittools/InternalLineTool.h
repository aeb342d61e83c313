#pragma once
// The internal line tool: two clicks on a piece make a straight internal line, the first
// its start, the second its end, with a rubber band between them. Each end snaps to the
// piece's points, lines and elements (not while Ctrl is held), then to crossings and to
// lines of the contours as the snap settings allow, and a snapped end can be moved by an
// offset typed in the coordinate dialog. The new line's dialog follows unless new-object
// dialogs are switched off (Alt brings it back). Shift with the first click edits the
// internal line under it instead. A line and its dialog make one undo step.

class Celement;
class CspLine;

constexpr int ToolModeAddLine = 15;
// The step between the clicks.
constexpr int AddLineEndStep = 11;

// A click of the tool (flags: 4 Shift, 8 Ctrl).
void AddLineClick(unsigned flags, int x, int y);
// The line from the rubber band's start to the world point with the code, appended to the
// current piece (the rubber band goes); null when it would be shorter than the tolerance.
CspLine* CreateInternalLine(double x, double y, int code);
// The line's dialog; on OK its kind, end and copies are applied (in an undo step of its
// own unless one is open already). 1 when applied, 0 on Cancel or without a line.
int EditInternalLine(Celement* piece, CspLine* line);

void InstallInternalLineTool();
