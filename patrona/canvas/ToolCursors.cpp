#include "patrona/canvas/ToolCursors.h"

#include "patrona/canvas/ToolCommands.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

namespace {

using platform::Cursor;

struct ModeCursor {
    int mode;
    Cursor idle;
    Cursor busy;  // while a step of the tool is under way
};

// Tools that draw or place at a point take the cross; tools that grab and move take a
// hand that closes while they hold something.
constexpr ModeCursor ModeCursors[] = {
    {2, Cursor::Cross, Cursor::Cross},
    {3, Cursor::IBeam, Cursor::IBeam},
    {5, Cursor::UpArrow, Cursor::UpArrow},
    {6, Cursor::OpenHand, Cursor::ClosedHand},
    {7, Cursor::SizeHorizontal, Cursor::SizeHorizontal},
    {8, Cursor::Forbidden, Cursor::Forbidden},
    {10, Cursor::OpenHand, Cursor::ClosedHand},
    {11, Cursor::Cross, Cursor::Cross},
    {12, Cursor::SizeAll, Cursor::SizeAll},
    {13, Cursor::Cross, Cursor::Cross},
    {14, Cursor::PointingHand, Cursor::PointingHand},
    {15, Cursor::Cross, Cursor::Cross},
    {16, Cursor::Cross, Cursor::Cross},
    {17, Cursor::PointingHand, Cursor::PointingHand},
    {18, Cursor::UpArrow, Cursor::UpArrow},
    {19, Cursor::Cross, Cursor::Cross},
    {20, Cursor::PointingHand, Cursor::PointingHand},
    {21, Cursor::SizeDiagonal, Cursor::ClosedHand},
    {22, Cursor::SizeVertical, Cursor::ClosedHand},
    {23, Cursor::SizeVertical, Cursor::SizeVertical},
    {24, Cursor::PointingHand, Cursor::PointingHand},
    {25, Cursor::SizeVertical, Cursor::SizeVertical},
    {26, Cursor::Cross, Cursor::Cross},
    {27, Cursor::SizeHorizontal, Cursor::SizeHorizontal},
    {28, Cursor::SizeHorizontal, Cursor::SizeHorizontal},
    {29, Cursor::SizeHorizontal, Cursor::SizeHorizontal},
    {30, Cursor::SizeHorizontal, Cursor::SizeHorizontal},
    {31, Cursor::Cross, Cursor::Cross},
    {32, Cursor::SizeAll, Cursor::SizeAll},
    {33, Cursor::SizeHorizontal, Cursor::ClosedHand},
    {34, Cursor::SizeVertical, Cursor::ClosedHand},
    {35, Cursor::OpenHand, Cursor::ClosedHand},
    {36, Cursor::PointingHand, Cursor::PointingHand},
    {37, Cursor::PointingHand, Cursor::PointingHand},
    {38, Cursor::OpenHand, Cursor::ClosedHand},
    {39, Cursor::Cross, Cursor::Cross},
    {41, Cursor::Cross, Cursor::Cross},
    {42, Cursor::PointingHand, Cursor::PointingHand},
    {43, Cursor::Cross, Cursor::Cross},
    {44, Cursor::PointingHand, Cursor::PointingHand},
    {45, Cursor::PointingHand, Cursor::ClosedHand},
    {46, Cursor::Cross, Cursor::Cross},
    {47, Cursor::UpArrow, Cursor::UpArrow},
};

}  // namespace

int& DragMovesOnly()
{
    static int movesOnly = 0;
    return movesOnly;
}
VELMORA_STATE_STRUCT(Tools, DragMovesOnly);

platform::Cursor ToolCursor(int mode, int state, unsigned flags)
{
    // Add Point on segments shows its own picture.
    if (mode == ToolModeAddPoint)
        return ToolButtonState().OnSegmentFlag ? Cursor::PointingHand : Cursor::Cross;
    if (mode == 35) {
        const bool shift = (flags & platform::MK_SHIFT) != 0;
        // While dragging, Shift makes the drop a copy.
        if (state != 0)
            return shift && !DragMovesOnly() ? Cursor::DragCopy : Cursor::DragMove;
        // Move Internal with Shift moves the picked element itself.
        if (shift)
            return Cursor::SizeAll;
    }
    for (const ModeCursor& m : ModeCursors)
        if (m.mode == mode)
            return state != 0 ? m.busy : m.idle;
    return Cursor::Arrow;
}

void ShowBoardToolCursor(int mode, unsigned flags)
{
    if (BoardViewState().BoardWindow)
        platform::SetWindowCursor(*BoardViewState().BoardWindow,
                                  ToolCursor(mode, ToolModeState().ToolSubState, flags));
}
