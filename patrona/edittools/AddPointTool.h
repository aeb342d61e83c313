#pragma once
// The Add Point tool: one point inserted into a piece's outline or one of its internal
// contours at the click, plainly or only on the line itself, as one undo step; the
// notches whose distances now reach past the new grade point move onto it. The relative
// point dialog places the new point exactly, with Alt held or while the coordinate
// dialogs are not skipped.

class Ccont;
class CContourPoint;
class Cnotch;

void AddPointTool(unsigned flags, int x, int y);
void ReassignNotchesToNewPoint(Ccont& contour, CContourPoint& point);
void MoveNotchToPoint(Ccont& contour, CContourPoint& newPoint, CContourPoint& oldPoint, Cnotch& notch,
                      int forwards);

// Registers the tool with the dispatcher.
void InstallAddPointTool();
