// The swap contours tool registered with the board's dispatcher.

#include "patrona/edittools/SwapContoursTool.h"

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/dialogs/SwapContoursDlg.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"

void InstallSwapContoursTool()
{
    // The press arrives in board pixels and is mapped to world units here, so SwapContoursClick
    // never sees pixels; the flags and the last argument go unused.
    ToolHandlers().click[ToolModeSwapContours] = [](unsigned, int x, int y, int) {
        const CDeviceMapping& board = BoardMapping();
        SwapContoursClick(board.DeviceToWorldX(x), board.DeviceToWorldY(y), DefaultPickRadius());
    };
}
