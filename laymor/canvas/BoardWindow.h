// The board window's view of the marker: the visible marker window kept inside the marker,
// the transform set from it, scrolling, and the used-length line.
#pragma once

#include "platform/gdi.h"

namespace platform {
class Window;
}

namespace laymor {

struct BoardWindowState {
    platform::Window* board = nullptr;
    // The part of the marker shown, cm.
    double viewX0 = 0.0, viewY0 = 0.0, viewX1 = 0.0, viewY1 = 0.0;
    // While set the transform stays as it is (closing, drawing a preview picture).
    bool holdTransform = false;
    // The marker's whole length fitted in (the full-length switch): the transform's fitAll.
    int fitAll = 0;
    int usedLengthColumn = -1;
    int scrollX = 0, scrollY = 0;
};

BoardWindowState& Board();

void UpdateBoardTransform(const platform::Rect* rect);
void UpdateUsedLengthLine(double length);
void RefreshItemScreenRects();
// The parts of the board the model told to be painted again are invalidated.
void ShowBoardDamage();
void ScrollBoard(int dx, int dy);
int ScrollBoardHorizontally(int code, int position);
int ScrollBoardVertically(int code, int position);
// Fits the visible window to the marker and the board's shape and sets the scroll bars.
void UpdateBoardView();

// Puts the board's view, transform and units back to their start.
void ResetBoardState();

// Fills the marker model's display slots that the board serves.
void InstallBoardHooks();

}  // namespace laymor
