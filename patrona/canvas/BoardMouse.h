#pragma once
// Between two presses: the board's mouse-move step (cursor locks, readout in the
// coordinate window, the current tool's rubber band) and its button-release step, the
// rubber-band helpers the tools share, and the modeless coordinate window.

#include <functional>

#include "platform/ui.h"

// The coordinate window: the cursor's world point and its distance from the last click.
class CCoordinateDlg : public platform::Dialog {
public:
    enum : int { IdX = 25586, IdY = 25587, IdDx = 1035, IdDistance = 1036, IdDy = 1037, IdAngle = 1038 };
    bool Open(platform::Window* parent);
    void ShowCursorPoint(int x, int y);
    void ShowWorldPoint(double x, double y);
    // Writes the four fields relative to the last click (or clears them).
    void ShowRelative(double dx, double dy);
    void ClearRelative();
    void OnCancel() override;
};
struct CBoardMouseState {
    // The open coordinate window, null while closed.
    CCoordinateDlg* CoordinateWindow = nullptr;
    // A tool that wrote its own values sets 2: the next two moves leave x and y alone.
    int CoordinateSkipCount = 0;
};
CBoardMouseState& BoardMouseState();
// Command 8248: opens the window, or closes it when open.
void ToggleCoordinateWindow(platform::Window* parent);

// Updates of the tools' own steps: by ToolState, on a move and on a release.
struct CBoardMouseHooks {
    std::function<void(unsigned flags, int x, int y)> move[64];
    std::function<void(unsigned flags, int x, int y)> release[64];
};
CBoardMouseHooks& BoardMouseHooks();

void BoardMouseMove(unsigned flags, int x, int y);
void BoardMouseUp(unsigned flags, int x, int y);
// ToolPath becomes a two-point path at the point, drawn live on the board.
void StartToolPathAt(int x, int y);
void StartToolPathAtWorld(double x, double y);
// Point 1 of ToolPath moves to the device point.
void MoveToolPathEnd(int x, int y);

void ResetBoardMouse();
