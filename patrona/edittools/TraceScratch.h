#pragma once
// The trace under way, shared by the Trace Pieces tool's clicks and its finish: the
// scratch piece that holds the traced points with their grading, and the live path on the
// board kept in step with it.

#include "patrona/edittools/TracePaths.h"

class CContourPoint;

// The scratch piece's base positions from point `from` to point `to` (both included).
CTracePath ScratchPath(int from, int to);
// A new last point of the scratch piece at the base position, the same at every size.
CContourPoint* AppendScratchPoint(double x, double y, int curve, int grade);
void RemoveScratchPoint(int index);
// The live path rebuilt from the scratch piece; the point count follows.
void RefreshToolPath(int closed);
