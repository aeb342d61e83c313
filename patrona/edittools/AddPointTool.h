#pragma once
// The Add Point tool: one point inserted into a piece's outline or one of its internal
// contours at the click, plainly or only on the line itself, as one undo step; the
// notches whose distances now reach past the new grade point move onto it.

#include <functional>

class Ccont;
class CContourPoint;
class Cnotch;

struct CAddPointHooks {
    // The point dialog for a new point (it may move the point); false when refused.
    // Not installed: the point stays where it was clicked.
    std::function<bool(CContourPoint& point)> EditNewPoint;
};
CAddPointHooks& AddPointHooks();

void AddPointTool(unsigned flags, int x, int y);
void ReassignNotchesToNewPoint(Ccont& contour, CContourPoint& point);
void MoveNotchToPoint(Ccont& contour, CContourPoint& newPoint, CContourPoint& oldPoint, Cnotch& notch,
                      int forwards);

// Registers the tool with the dispatcher.
void InstallAddPointTool();
void ResetAddPointTool();
