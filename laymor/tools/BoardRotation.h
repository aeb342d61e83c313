// Turning placed pieces (their placement angle, about the selection's centre or each about
// its own) within the pieces' rotation allowances, the rotate tool's lever with its turned
// ghost. (A piece record itself turns with the model's RotatePieceRecord.)
#pragma once

namespace platform {
class Window;
}

namespace laymor {

struct RotateToolState {
    int firstStep = 0;  // 1 after BeginRotate, -1 once Ctrl set the reference, 0 turning
    int pivot = -1;
    int allowance = 1;
    double centreX = 0.0, centreY = 0.0;
    int leverX = 0, leverY = 0;  // lever end, pixels
    int startX = 0, startY = 0;  // centre, pixels
    double baseAngle = 0.0;
    double reference = 0.0;
    bool referenceSet = false;
    double rotation = 0.0;
    double shownAngle = 0.0;
    bool leverShown = false;
    bool ghostShown = false;
    bool haveGhost = false;
};
RotateToolState& RotateTool();

int RotateSelectedItems(double angle, int checkAllowance, int update, int inPlace);
// Under Limit Rotation or while nesting: the first selected item inside the nesting
// window whose piece does not allow the turn by the angle; -1 when none refuses.
int RefusedTurnItem(double angle);
// The user's turns, flips and tilts of the selection: what the pieces' orders refuse is
// refused with a message naming the first piece that refuses; 1 when done.
int TurnSelection(double angle, int update, int inPlace);
int FlipSelection(int vertical, int redraw, int inPlace);
int TiltSelection(int decrease);
// The message of a turn (what 0), flip (1) or tilt (2) the order of the item's piece
// refuses; nothing while a nesting runs.
void SayOrderRefused(int item, int what);
double SnapRotationAngle(double angle, int allowance);
double SnapNearRightAngle(double angle);
int BeginRotate(platform::Window* window, int item, int x, int y, int aroundPoint);
double RotateDragStep(platform::Window* window, int x, int y, int setReference);
void EndRotate(platform::Window* window);
// The rotate and measure tools back to their start.
void ResetRotateTool();

}  // namespace laymor
