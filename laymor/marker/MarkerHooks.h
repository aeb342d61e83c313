// What the marker model asks of the display above it: repainting the piece bar and the
// board, the status line, the used-length line, the board transform. Laymor's start-up
// installs every slot; an empty slot does nothing, so the model works on its own.
#pragma once

#include <functional>

#include "laymor/marker/PlacedItem.h"

namespace laymor {

struct MarkerDisplayHooks {
    std::function<void(int pieceIndex)> RepaintPieceBarEntry;
    std::function<void()> InvalidateBoard;
    std::function<void(const BoardRect& rect)> InvalidateBoardRect;
    std::function<void()> UpdateItemBundleNumbers;
    std::function<void()> UpdateStatusLine;
    std::function<void(double length)> UpdateUsedLengthLine;
    std::function<void()> RefreshSpreadWindow;
    // The board transform from the board's client area, and marker to board pixels.
    std::function<void()> UpdateBoardTransform;
    std::function<int(double x)> WorldToScreenX;
    std::function<int(double y)> WorldToScreenY;
    std::function<bool()> PrintingInProgress;
    // The board's flip toggle, set when a selection was taken away.
    std::function<void(int value)> SetFlipToggle;
};

MarkerDisplayHooks& DisplayHooks();

// Calls a slot when it is installed.
template <class F, class... A>
void CallDisplay(F& slot, A&&... args)
{
    if (slot)
        slot(std::forward<A>(args)...);
}

}  // namespace laymor
