#pragma once
// The four measurement tools (modes 27 to 30): a fixed dimension between two contour
// points of one piece. The first click picks a point, the second a point of the same piece
// and shows the dimension live (in exclusive-or, following the mouse), the third places its
// dimension line and opens the rule dialog. Mode 27 makes a horizontal dimension placed
// above or below the first point, 28 a vertical one placed beside it, 29 a straight one
// and 30 one along the outline, both placed by the cursor's side of the line through the
// points. Each dimension added is one undo step; a cancelled dialog leaves none.

#include <memory>

#include "patrona/rules/ParamRules.h"

class CspFixedDim;

constexpr int ToolModeMeasureFirst = 27;
constexpr int ToolModeMeasureLast = 30;
// The steps after the first and after the second pick.
constexpr int MeasureFirstPicked = 27;
constexpr int MeasureSecondPicked = 28;

// A picked contour point by piece and point index (-1: none), so that a piece changed in
// between is never reached through a stale pointer.
struct CMeasurePick {
    int piece = -1;
    int point = -1;
};

// The measurement tools' state; ResetMeasurementTools() deletes the live dimension and
// makes it fresh.
struct CMeasurementToolState {
    CMeasurePick MeasureToolFirstPoint;
    CMeasurePick MeasureToolSecondPoint;
    // The live dimension (owned), null when none; drawn at the base size.
    CspFixedDim* ToolPreviewDimension = nullptr;
};
CMeasurementToolState& MeasurementToolState();

struct CDimensionPlacement {
    int kind = 0;
    double offset = 0.0;
};
// Kind and offset of the dimension for a tool mode, from the points a and b (base size)
// and the cursor p (world).
CDimensionPlacement ComputeDimensionPlacement(const CPdPoint& a, const CPdPoint& b, const CPdPoint& p,
                                              int mode);

// The press handler of modes 27 to 30 (board device coordinates).
void MeasurementTool(unsigned flags, int x, int y);
// While the dimension is live: it follows the device point.
void MoveDimensionPreview(int x, int y, int mode);
// The dimension at the device point added to the current piece after the rule dialog: 1
// when it was added and the piece's rules solved; 0 when cancelled or when the rules
// cannot be solved (then a message says so and the dimension stays, undoable).
int CreateMeasuredDimension(int x, int y, int mode);

void InstallMeasurementTools();
void ResetMeasurementTools();
