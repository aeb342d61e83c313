#include "patrona/internals/SpecialDrawing.h"

#include "patrona/piece/ResizeFrame.h"

#include <algorithm>

#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/PlotDrawTarget.h"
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

constexpr uint32_t White = 0xFFFFFF;

int ClampedSize(const Cspecial_list& special, int size)
{
    return std::max(0, std::min(size, special.GetSizeCount() - 1));
}

// The piece's colour as the text colour, white turned black on paper.
void SetPieceColour(platform::DC* dc, Celement* piece, int size, bool printing)
{
    const CSpecialDrawHooks& hooks = SpecialDrawHooks();
    if (!dc || CallHook(hooks.ColourByType, false) || !hooks.PieceColour)
        return;
    uint32_t colour = hooks.PieceColour(piece, size);
    if (printing && (colour & White) == White)
        colour = 0;
    dc->SetTextColor(colour);
}

bool SelectionDecorationsOff()
{
    return PathDrawState().PrintingInProgress || CallHook(SpecialDrawHooks().ReportOrBitmapOutput, false);
}

// The selection cross: two diagonals of 7 pixels about the selected point, kept off the
// device's edges.
void DrawSelectionCross(const Cspecial_list& special, platform::DC& dc, const CDeviceMapping& view, int size)
{
    special.DrawSelectionMarkOn(dc, view, size);
}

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

void DrawFocusFrame(platform::DC& dc, platform::Rect rect)
{
    rect.left = std::max(rect.left, 2);
    rect.top = std::max(rect.top, 2);
    DrawDottedFrame(dc, rect);
}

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

void DrawSpecial(Cspecial_list& special, Celement* piece, CViewTransform& transform, int size, int mode)
{
    const int n = ClampedSize(special, size);
    CDrawSurface surface;
    GetViewSurface(transform, surface);
    SetPieceColour(surface.dc, piece, n, PathDrawState().PrintingInProgress != 0);
    special.Draw(piece, transform, n, mode, 0);
    if (SelectionDecorationsOff() || !special.GetSelection() || size != Design().BaseSizeIndex ||
        !special.IsVisible() || !surface.dc || !surface.view)
        return;
    DrawSelectionCross(special, *surface.dc, *surface.view, n);
    platform::Rect rect;
    special.GetScreenRectAllSizes(transform, rect, n);
    DrawFocusFrame(*surface.dc, rect);
    if (HasResizeHandles(special))
        CResizeFrame(FocusFrameRect(rect)).InvertHandles(*surface.dc);
}

void DrawSpecialOutput(Cspecial_list& special, Celement* piece, platform::DC& dc, int size, int mode)
{
    const int n = ClampedSize(special, size);
    SetPieceColour(&dc, piece, n, PathDrawState().PrintingInProgress != 0);
    special.DrawOutput(piece, dc, n, mode, 0);
    if (SelectionDecorationsOff() || !special.GetSelection() || size != Design().BaseSizeIndex)
        return;
    DrawSelectionCross(special, dc, BoardMapping(), n);
    platform::Rect rect;
    special.GetCanvasRectAllSizes(rect, n);
    DrawFocusFrame(dc, rect);
}

namespace {
template <class Draw>
void DrawChain(Cspecial_list* chain, int size, Draw&& draw)
{
    const int base = Design().BaseSizeIndex;
    if (size < 0)
        size = base;
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial()) {
        if (IsBaseLine(*s) ? (size != base || PathDrawState().PlottingInProgress)
                           : (PathDrawState().PlottingInProgress && s->IsType9()))
            continue;
        draw(*s, size);
    }
}
}  // namespace

void DrawSpecialsOnCanvas(Celement* piece, Cspecial_list* chain, CViewTransform& transform, int size,
                          int mode)
{
    DrawChain(chain, size, [&](Cspecial_list& s, int n) { DrawSpecial(s, piece, transform, n, mode); });
}

void DrawSpecialsOutput(Celement* piece, Cspecial_list* chain, platform::DC& dc, int size, int mode)
{
    DrawChain(chain, size, [&](Cspecial_list& s, int n) { DrawSpecialOutput(s, piece, dc, n, mode); });
}

bool IsInColourPass(const Cspecial_list& special, int pass)
{
    if (IsBaseLine(special) && PathDrawState().PlottingInProgress)
        return false;
    int own = 0;
    return !OwnPassType(special, own) || own == pass;
}

void DrawSpecialsOfType(Celement* piece, Cspecial_list* chain, CViewTransform& transform, int pass, int size,
                        int mode)
{
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial())
        if (IsInColourPass(*s, pass))
            DrawSpecial(*s, piece, transform, size, mode);
}

void DrawSpecialsOfTypeOutput(Celement* piece, Cspecial_list* chain, platform::DC& dc, int pass, int size,
                              int mode)
{
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial())
        if (IsInColourPass(*s, pass))
            DrawSpecialOutput(*s, piece, dc, size, mode);
}

void DrawSpecialsOfPass(Celement* piece, int pass, Cspecial_list* chain, platform::DC& dc, int size, int mode,
                        int toolNumber)
{
    const int base = Design().BaseSizeIndex;
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial()) {
        if (IsBaseLine(*s) && size != base)
            continue;
        if (s->GetOutputPass() != pass || s->IsType9())
            continue;
        SelectPlotToolForSpecial(*s, toolNumber, size);
        DrawSpecialOutput(*s, piece, dc, size, mode);
    }
}

void DrawChainAtSize(Cspecial_list* chain, Celement* piece, CViewTransform& transform, int size)
{
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial())
        DrawSpecial(*s, piece, transform, ClampedSize(*s, size), 0);
}

int DrawAllSizesOutput(Cspecial_list& special, Celement* piece, platform::DC& dc)
{
    const int count = special.GetSizeCount();
    for (int s = 0; s < count; ++s)
        DrawSpecialOutput(special, piece, dc, s, 0);
    return count;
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

void DrawBaseLineOnCanvas(Cspecial_list* chain, CViewTransform& transform, int rotationCode)
{
    auto* base = Cspecial_list::FindKindOf<CspBaseLine>(chain);
    CDrawSurface surface;
    if (!base || !GetViewSurface(transform, surface))
        return;
    CDrawTarget target(surface.dc, *surface.view);
    base->DrawSymbol(target, rotationCode);
}

void DrawBaseLineOutput(Cspecial_list* chain, platform::DC& dc, int rotationCode)
{
    auto* base = Cspecial_list::FindKindOf<CspBaseLine>(chain);
    if (!base)
        return;
    SelectPlotToolForSpecial(*base, -1, Design().BaseSizeIndex);
    base->DrawSymbol(*MakeOutputTarget(&dc, BoardMapping()), rotationCode);
}
