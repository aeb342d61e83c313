#pragma once
// The dart tool (tool mode 18) moving an existing dart: a press on the dart picks it, a
// press on the outline the new place (an existing dart there with the same dart point
// merges), a press on a contour point the pivot that decides which side of the piece
// turns, and the last press the share of the opening that moves, read from the mouse's
// angle about the dart point. The whole move is one undo step. A press on the target step
// away from the outline moves the dart point instead. With Alt at the first press on a dart
// whose point lies off its mouth's middle, a press first sets how much deeper or shallower
// the dart becomes where it is moved to.

#include <functional>

class Celement;
class CContourPoint;
class Cmatper;

constexpr int ToolModeDart = 18;
enum DartToolStep : int {
    DartStepScale = 40,
    DartStepTarget = 23,
    DartStepPivot = 34,
    DartStepShare = 35,
};

// Dialogs the tool asks through (unset: the proposed value is taken as it stands).
struct CDartToolHooks {
    // The share in percent (proposed in, chosen out); the allowed angle range, the pivot's
    // distance from the centre and the moving dart's opening. False on Cancel.
    std::function<bool(double& percent, double range, double radius, double opening)> TransferDialog;
};
CDartToolHooks& DartToolHooks();

// What the transfer in progress works on.
struct CDartTransferState {
    Celement* piece = nullptr;
    Cmatper* movingDart = nullptr;
    CContourPoint* movingPoint = nullptr;
    CContourPoint* targetPoint = nullptr;
    CContourPoint* partnerPoint = nullptr;
    Cmatper* partnerDart = nullptr;
    CContourPoint* pivotPoint = nullptr;
    double centreX = 0.0, centreY = 0.0;
    double angleFrom = 0.0, angleTo = 0.0;
    int pathPivotIndex = 0;
    bool scaling = false;
    double depthRatio = 1.0;
};
const CDartTransferState& DartTransferState();

// The dart of the piece nearest the world point at any size, within the radius, with its
// start point; null when none.
Cmatper* FindDartNear(Celement& piece, double x, double y, double radius, CContourPoint** start);

// The tool's press in board device coordinates (flags: 4 Shift, 8 Ctrl).
void DartToolClick(unsigned flags, int x, int y);
// Starts moving the dart hung on `start` of the piece (step 23, or 40 with scaling); 0 when
// an argument is missing.
int StartDartTransfer(Celement* piece, CContourPoint* start, Cmatper* dart, bool scaling = false);
// The share (0..100) the pivot's present direction stands for; `ask` 0 at either end.
double DartShareFromPath(int& ask);

// Commands 661 (move the selected dart) and 662 (move it at another depth): the dart tool
// takes the current piece's selected dart into its target step (662: its depth step).
constexpr int MoveDartCommand = 661;
constexpr int MoveDartScaledCommand = 662;
bool RunMoveDartCommand(int id);
// Enabled for a piece of 3 points or more, not the template, with a selected dart (662: one
// whose point lies off its mouth's middle).
bool MoveDartCommandEnabled(int id);

void InstallDartTool();
