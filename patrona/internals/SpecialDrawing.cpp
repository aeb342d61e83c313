/*
 * Supplies the decisions behind the drawing of internal objects: the colour pass a special belongs
 * to, the tool it is plotted with, the strokes of the grade cross and the focus frame. Results are
 * returned as values or passed on through the hook table, which connects this code to the plot job
 * and the colour settings. For a plot, SelectPlotToolForSpecial tries SelectTableTool first and
 * falls back to the code from PlotToolCodeFor. The hook table and NestNextSize are state shared by
 * the whole program, and ResetSpecialDrawHooks puts both back.
 */
#include "patrona/internals/SpecialDrawing.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"

CSpecialDrawHooks& SpecialDrawHooks()
{
    // Being local, the table is built on the first call and can be used during start-up, whatever
    // the order in which files are initialised.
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
    // Left and top are held at 2 or more so that growing by 2 cannot push them below 0: a left of
    // -7 becomes 2 and then 0. Right and bottom are not limited.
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

std::vector<Cpoint_type> Cspecial_list::SelectionMarkPoints(int size) const
{
    Cpoint_type p;
    // The selection doubles as the number of the point to mark, which gives a single mark.
    GetPointPosition(p, size, GetSelection());
    return {p};
}

std::vector<std::pair<platform::Point, platform::Point>> GradeCrossStrokes(int x, int y, double angle)
{
    constexpr double HeadAngle = 0.3141592653589793;  // 18 degrees either side of the arm
    constexpr double HeadLength = 10.0;
    // Device y grows downwards.
    auto along = [](platform::Point from, double a, double length) {
        // Offsets are rounded to whole pixels, and the head is built from the rounded tip, so its
        // strokes meet there exactly.
        return platform::Point{from.x + static_cast<int>(std::lround(length * std::cos(a))),
                               from.y - static_cast<int>(std::lround(length * std::sin(a)))};
    };
    std::vector<std::pair<platform::Point, platform::Point>> strokes;
    for (const auto& [a, length] : {std::pair{angle, 30.0}, std::pair{angle + M_PI / 2.0, 60.0}}) {
        const platform::Point tip = along({x, y}, a, length);
        const platform::Point h1 = along(tip, a + M_PI + HeadAngle, HeadLength);
        const platform::Point h2 = along(tip, a + M_PI - HeadAngle, HeadLength);
        // Four strokes per arm: the shaft, then the head's three sides back to the tip. At (100,
        // 100) with angle 0 the first tip is (130, 100) and its head corners are (120, 103) and
        // (120, 97); the second tip is (100, 40).
        strokes.insert(strokes.end(), {{{x, y}, tip}, {tip, h1}, {h1, h2}, {h2, tip}});
    }
    return strokes;
}

platform::Rect GradeCrossRectAtDevice(int x, int y, double angle)
{
    // Starts as the centre alone, so the centre is part of the result. The cross at (100, 100)
    // with angle 0 gives left 97, top 40, right 130, bottom 103.
    platform::Rect r{x, y, x, y};
    for (const auto& [from, to] : GradeCrossStrokes(x, y, angle))
        for (platform::Point p : {from, to}) {
            r.left = std::min(r.left, p.x);
            r.top = std::min(r.top, p.y);
            r.right = std::max(r.right, p.x);
            r.bottom = std::max(r.bottom, p.y);
        }
    return r;
}

bool GradeAxesShown() { return SpecialDrawHooks().GradeAxesShown && SpecialDrawHooks().GradeAxesShown(); }

bool IsInColourPass(const Cspecial_list& special, int pass)
{
    // While plotting, a base line belongs to no pass at all.
    if (IsBaseLine(special) && PathDrawState().PlottingInProgress)
        return false;
    int own = 0;
    // An element without one of the listed types is drawn in whatever pass is asked for. A type 6
    // element belongs to pass 4 only.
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
    // Outside a plot the tool is left as it is.
    if (!PathDrawState().PlottingInProgress)
        return;
    // The layer and type code are used only when no numbered tool could be selected.
    if (!SelectTableTool(toolNumber))
        CallHook(SpecialDrawHooks().SelectTool, special.GetLayer(), PlotToolCodeFor(special));
}

bool SelectTableTool(int toolIndex)
{
    const CSpecialDrawHooks& hooks = SpecialDrawHooks();
    // The order matters: SelectToolByNumber changes the job's tool, so it may run only after both
    // other conditions hold. Index 0 asks for tool 1.
    return CallHook(hooks.ToolPerElement, false) && !CallHook(hooks.IsCutter, false) &&
           CallHook(hooks.SelectToolByNumber, false, toolIndex + 1);
}
