#include "patrona/piece/DeviceMapping.h"

#include <algorithm>

#include "patrona/piece/ModelHooks.h"
#include "platform/HookSlots.h"

void CDeviceMapping::GetWorldWindow(double& x0, double& y0, double& x1, double& y1) const
{
    x0 = wx0;
    y0 = wy0;
    x1 = wx1;
    y1 = wy1;
}

void CDeviceMapping::GetDeviceRect(int& l, int& t, int& r, int& b) const
{
    l = left;
    t = top;
    r = right;
    b = bottom;
}

const CDeviceMapping& BoardMapping()
{
    static const CDeviceMapping unset;
    const CDeviceMapping* view =
        CallHook(ModelHooks().BoardView, static_cast<const CDeviceMapping*>(nullptr));
    return view ? *view : unset;
}

platform::Surface* GetBoardWindow()
{
    return CallHook(ModelHooks().BoardWindow, static_cast<platform::Surface*>(nullptr));
}

CBoardTextHooks& BoardTextHooks()
{
    static CBoardTextHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CBoardTextHooks, BoardTextHooks, TextExtent, MeasureLabelExtent);

CTextMeasure BoardTextMeasure() { return GetBoardWindow() ? BoardTextHooks().TextExtent : CTextMeasure{}; }

CTextMeasure BoardMeasureLabelMeasure()
{
    return GetBoardWindow() ? BoardTextHooks().MeasureLabelExtent : CTextMeasure{};
}

bool BoardWorldToDevice(double x, double y, int& dx, int& dy)
{
    if (!GetBoardWindow())
        return false;
    const CDeviceMapping& board = BoardMapping();
    dx = board.WorldToDeviceX(x);
    dy = board.WorldToDeviceY(y);
    return true;
}

bool BoardDeviceToWorld(int dx, int dy, double& x, double& y)
{
    if (!GetBoardWindow())
        return false;
    const CDeviceMapping& board = BoardMapping();
    x = board.DeviceToWorldX(dx);
    y = board.DeviceToWorldY(dy);
    return true;
}
