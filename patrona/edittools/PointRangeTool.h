#pragma once
// The point range tools: six tool modes that work on a run of a piece's outline between
// two points, the first press giving the start, the second the end (a press beside the
// outline inserts a point there): add seam (17), fullness (20), scissors (23, whose cut
// line also takes the presses inside the piece), add pleat (24), add axis (36) and fold
// in (42, also in one press on a selected axis). The whole operation is one undo step;
// Escape takes back everything since the first press.

#include <functional>

class Celement;
class CContourPoint;

constexpr int ToolModeAddSeam = 17;
constexpr int ToolModeFullness = 20;
constexpr int ToolModeScissors = 23;
constexpr int ToolModeAddPleat = 24;
constexpr int ToolModeAddAxis = 36;
constexpr int ToolModeFoldIn = 42;
// The step that waits for the end point (and the scissors' inner points).
constexpr int RangeEndStep = 23;

// The range tools' state, fresh again on the program's reset.
struct CPointRangeState {
    // Alt was held at the first press (fold in uses it).
    int ToolAltHeld = 0;
    // Set while a scissors press is handled: the board leaves the floating end alone.
    int ToolBusy = 0;
    // The start point of the range, and whether the end point was inserted by the tool.
    CContourPoint* StartPoint = nullptr;
    CContourPoint* EndPoint = nullptr;
    int EndInserted = 0;
};
CPointRangeState& PointRangeState();

struct CPointRangeHooks {
    // The operations of the range modes: 1 done, 0 failed or cancelled. The range is in
    // the piece's selected point and selection end.
    std::function<int(Celement& piece)> Pleat;
    std::function<int(Celement& piece)> Fullness;
    std::function<int(Celement& piece)> FoldIn;
};
CPointRangeHooks& PointRangeHooks();

void PointRangeTool(unsigned flags, int x, int y, int kind);

// The scissors' share (ScissorsTool.cpp): an inner point of the cut line at the press,
// and the cut once the end point is set.
void AddCutLinePoint(unsigned flags, int x, int y);
void FinishScissorsCut(Celement& piece, CContourPoint* start, CContourPoint* end);

// Takes out the range ends the tool inserted.
void RemoveInsertedRangeEnds(Celement& piece);
// Takes out a point the tool inserted (still in the piece).
void RemoveInsertedPoint(Celement& piece, CContourPoint*& point);

void InstallPointRangeTool();
