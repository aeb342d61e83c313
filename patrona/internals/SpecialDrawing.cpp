#include "patrona/internals/SpecialDrawing.h"

#include <algorithm>

#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/HookSlots.h"
#include "platform/gdi.h"
#include "platform/StateReset.h"

CSpecialDrawHooks& SpecialDrawHooks()
{
    static CSpecialDrawHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CSpecialDrawHooks, SpecialDrawHooks, ColourByType, PieceColour, ReportOrBitmapOutput,
                   ToolPerElement, IsCutter, SelectToolByNumber, SelectTool, CurrentTool, SelectToolObject,
                   GradeAxesShown);

int& NestNextSize()
{
    static int next = -1;
    return next;
}

void ResetSpecialDrawHooks()
{
    SpecialDrawHooks() = CSpecialDrawHooks{};
    NestNextSize() = -1;
}
VELMORA_STATE_RESET(Hooks, ResetSpecialDrawHooks);

namespace {

// Colour passes 2 .. 8 and the element type each one draws.
bool OwnPassType(const Cspecial_list& s, int& pass)
{
    if (s.IsType1())
        pass = 2;
    else if (s.IsType0())
        pass = 3;
    else if (s.IsType6())
        pass = 4;
    else if (s.IsType8())
        pass = 5;
    else if (s.IsType2())
        pass = 6;
    else if (s.IsType3())
        pass = 7;
    else if (s.IsType9())
        pass = 8;
    else
        return false;
    return true;
}

bool IsBaseLine(const Cspecial_list& s) { return s.GetSpecialKind() == SpecialKindBaseLine; }

}  // namespace

platform::Rect FocusFrameRect(platform::Rect rect)
{
    rect.left = std::max(rect.left, 2);
    rect.top = std::max(rect.top, 2);
    rect.Inflate(2, 2);
    return rect;
}

bool HasResizeHandles(const Cspecial_list& special)
{
    const int kind = special.GetSpecialKind();
    return kind == SpecialKindContour || kind == SpecialKindText;
}

void DrawDottedFrame(platform::DC& dc, platform::Rect rect)
{
    rect.Inflate(2, 2);
    platform::PenScope penScope(&dc, platform::Pen{platform::PS_DOT, 1, platform::RGB(255, 255, 255)},
                                platform::Brush{platform::BS_NULL});
    penScope.SetROP2(platform::R2_XORPEN);
    dc.Rectangle(rect);
}

void DrawSelectionCrossAt(platform::DC& dc, const CDeviceMapping& view, const Cpoint_type& p)
{
    const int x = view.WorldToDeviceX(p.x), y = view.WorldToDeviceY(p.y);
    if (x < 7 || x > 32760 || y < 7 || y > 32760)
        return;
    dc.Line({x - 7, y - 7}, {x + 7, y + 7});
    dc.Line({x + 7, y - 7}, {x - 7, y + 7});
}

void Cspecial_list::DrawSelectionMarkOn(platform::DC& dc, const CDeviceMapping& view, int size) const
{
    Cpoint_type p;
    GetPointPosition(p, size, GetSelection());
    DrawSelectionCrossAt(dc, view, p);
}

bool IsInColourPass(const Cspecial_list& special, int pass)
{
    if (IsBaseLine(special) && PathDrawState().PlottingInProgress)
        return false;
    int own = 0;
    return !OwnPassType(special, own) || own == pass;
}

void ExportSpecial(Cspecial_list& special, CExportBlock& block, double dx, double dy, const char* layer,
                   int size, bool withBaseLine, int flag)
{
    if (IsBaseLine(special) && !(withBaseLine && (Design().ShowModeInternal & 0x1)))
        return;
    special.ExportToBlock(block, dx, dy, layer, size < 0 ? Design().BaseSizeIndex : size, flag);
}

int PlotToolCodeFor(const Cspecial_list& s)
{
    if (s.IsType1() || s.IsType8())
        return 299;
    if (s.IsType6())
        return 290;
    if (s.IsType2())
        return 275;
    if (s.IsType3())
        return 278;
    return 260;
}

void SelectPlotToolForSpecial(const Cspecial_list& special, int toolNumber, int)
{
    if (!PathDrawState().PlottingInProgress)
        return;
    if (!SelectTableTool(toolNumber))
        CallHook(SpecialDrawHooks().SelectTool, special.GetLayer(), PlotToolCodeFor(special));
}

bool SelectTableTool(int toolIndex)
{
    const CSpecialDrawHooks& hooks = SpecialDrawHooks();
    return CallHook(hooks.ToolPerElement, false) && !CallHook(hooks.IsCutter, false) &&
           CallHook(hooks.SelectToolByNumber, false, toolIndex + 1);
}
