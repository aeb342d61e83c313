/*
 * Draws the internal elements of a piece, linked through GetNextSpecial, on a screen view or an
 * output device context. The chain functions pick the elements and the size and hand them to
 * DrawSpecial or DrawSpecialOutput, which set the text colour, find the drawing function for the
 * element's type and then add the marks of a selection. The focus frame and handles are inverted
 * into the picture, so drawing them twice takes them away again. The global PathDrawState and the
 * design's base size decide which elements and marks are left out.
 */
#include "patrona/output/SpecialChainDrawing.h"

#include <algorithm>
#include <cstdint>

#include "patrona/internals/ArcSpecial.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PlotDrawTarget.h"
#include "patrona/output/DCDrawTarget.h"
#include "patrona/output/InternalContourDrawing.h"
#include "patrona/output/KindTable.h"
#include "patrona/output/ResizeFrame.h"
#include "patrona/output/SpecialKindDrawing.h"
#include "platform/CallHook.h"
#include "platform/gdi.h"

namespace {

constexpr uint32_t White = 0xFFFFFF;

CKindTable<CSpecialDrawing>& SpecialDrawings()
{
    // Built at the first call, so SetSpecialDrawing can be used at any time, even while other
    // globals are being set up. CspBaseLine has no entry here; its symbol is drawn by
    // DrawBaseLineOnCanvas and DrawBaseLineOutput.
    static CKindTable<CSpecialDrawing> table{
        {std::type_index(typeid(CspArc)), CSpecialDrawing{DrawArc, DrawArcOutput}},
        {std::type_index(typeid(CspCircle)), CSpecialDrawing{DrawCircleSpecial, DrawCircleSpecialOutput}},
        {std::type_index(typeid(CspLine)), CSpecialDrawing{DrawStraightLine, DrawStraightLineOutput}},
        {std::type_index(typeid(CspButton)), CSpecialDrawing{DrawButton, DrawButtonOutput}},
        {std::type_index(typeid(CspText)), CSpecialDrawing{DrawTextSpecial, DrawTextSpecialOutput}},
        {std::type_index(typeid(CspBlockDim)), CSpecialDrawing{DrawBlockDimension, DrawBlockDimensionOutput}},
        {std::type_index(typeid(CspFixedDim)), CSpecialDrawing{DrawFixedDimension, DrawFixedDimensionOutput}},
        {std::type_index(typeid(CspContour)),
         CSpecialDrawing{DrawInternalContour, DrawInternalContourOutput}},
    };
    return table;
}

int ClampedSize(const Cspecial_list& special, int size)
{
    // The lower limit is applied last, so an element without sizes gives 0 and not -1. With 5
    // sizes, 7 becomes 4 and -1 becomes 0.
    return std::max(0, std::min(size, special.GetSizeCount() - 1));
}

bool IsBaseLine(const Cspecial_list& s) { return s.GetSpecialKind() == SpecialKindBaseLine; }

// The piece's colour as the text colour, white turned black on paper.
void SetPieceColour(platform::DC* dc, Celement* piece, int size, bool printing)
{
    const CSpecialDrawHooks& hooks = SpecialDrawHooks();
    // With colouring by type, or without a colour hook, the device context keeps the text colour
    // it has.
    if (!dc || CallHook(hooks.ColourByType, false) || !hooks.PieceColour)
        return;
    uint32_t colour = hooks.PieceColour(piece, size);
    // Only the three colour bytes are compared, so a value with something in the top byte still
    // counts as white.
    if (printing && (colour & White) == White)
        colour = 0;
    dc->SetTextColor(colour);
}

// Marks of a selection belong to the screen and stay out of prints, reports and bitmaps.
bool SelectionDecorationsOff()
{
    return PathDrawState().PrintingInProgress || CallHook(SpecialDrawHooks().ReportOrBitmapOutput, false);
}

}  // namespace

void DrawDottedFrame(platform::DC& dc, platform::Rect rect)
{
    // Works on a copy, so the caller's rectangle does not grow.
    rect.Inflate(2, 2);
    platform::PenScope penScope(&dc, platform::Pen{platform::PS_DOT, 1, platform::RGB(255, 255, 255)},
                                platform::Brush{platform::BS_NULL});
    penScope.SetROP2(platform::R2_XORPEN);
    dc.Rectangle(rect);
}

void DrawSelectionCrossAt(platform::DC& dc, const CDeviceMapping& view, const Cpoint_type& p)
{
    const int x = view.WorldToDeviceX(p.x), y = view.WorldToDeviceY(p.y);
    // Keeps the arms of 7 pixels within 0 to 32767: 7 - 7 is 0 and 32760 + 7 is 32767. A cross
    // that would pass the border is left out whole.
    if (x < 7 || x > 32760 || y < 7 || y > 32760)
        return;
    dc.Line({x - 7, y - 7}, {x + 7, y + 7});
    dc.Line({x + 7, y - 7}, {x - 7, y + 7});
}

void DrawSelectionMarks(const Cspecial_list& special, platform::DC& dc, const CDeviceMapping& view, int size)
{
    for (const Cpoint_type& p : special.SelectionMarkPoints(size))
        DrawSelectionCrossAt(dc, view, p);
}

// Without a device context nothing is drawn and the call just gives the rectangle of the cross.
platform::Rect DrawGradeCrossAtDevice(platform::DC* dc, int x, int y, double angle)
{
    if (dc)
        for (const auto& [from, to] : GradeCrossStrokes(x, y, angle))
            dc->Line(from, to);
    return GradeCrossRectAtDevice(x, y, angle);
}

void DrawGradeAxes(platform::DC& dc, const CDeviceMapping& view, double x, double y, double angle)
{
    DrawGradeCrossAtDevice(&dc, view.WorldToDeviceX(x), view.WorldToDeviceY(y), angle);
}

void SetSpecialDrawing(const std::type_info& kind, const CSpecialDrawing& drawing)
{
    SpecialDrawings().Set(kind, drawing);
}

// A type without an entry, or an entry without this function, draws nothing. The size is passed on
// as it is, so limit it with ClampedSize first.
void DrawSpecialKind(Cspecial_list& special, Celement* piece, CViewTransform& view, int size, int mode,
                     int flag)
{
    const CSpecialDrawing* drawing = SpecialDrawings().Find(special);
    if (drawing && drawing->draw)
        drawing->draw(special, piece, view, size, mode, flag);
}

void DrawSpecialKindOutput(Cspecial_list& special, Celement* piece, platform::DC& dc, int size, int mode,
                           int flag)
{
    const CSpecialDrawing* drawing = SpecialDrawings().Find(special);
    if (drawing && drawing->output)
        drawing->output(special, piece, dc, size, mode, flag);
}

void DrawFocusFrame(platform::DC& dc, platform::Rect rect)
{
    // DrawDottedFrame widens by 2, so a left edge at -10 becomes 2 here and is drawn at 0.
    rect.left = std::max(rect.left, 2);
    rect.top = std::max(rect.top, 2);
    DrawDottedFrame(dc, rect);
}

void DrawSpecial(Cspecial_list& special, Celement* piece, CViewTransform& transform, int size, int mode)
{
    // Two sizes are in play from here on: n picks the shape to draw, while size, as asked for, is
    // compared with the base size. An element with a single size thus still shows its selection
    // when the base size is 3 and size is 3, though n is 0.
    const int n = ClampedSize(special, size);
    CDrawSurface surface;
    GetViewSurface(transform, surface);
    SetPieceColour(surface.dc, piece, n, PathDrawState().PrintingInProgress != 0);
    DrawSpecialKind(special, piece, transform, n, mode, 0);
    // The device context and view are tested here because the result of GetViewSurface is not
    // looked at above.
    if (SelectionDecorationsOff() || !special.GetSelection() || size != Design().BaseSizeIndex ||
        !special.IsVisible() || !surface.dc || !surface.view)
        return;
    DrawSelectionMarks(special, *surface.dc, *surface.view, n);
    platform::Rect rect;
    special.GetScreenRectAllSizes(transform, rect, n);
    // Comes after the element itself, since the inverted frame has to lie on the finished picture.
    DrawFocusFrame(*surface.dc, rect);
    if (HasResizeHandles(special))
        CResizeFrame(FocusFrameRect(rect)).InvertHandles(*surface.dc);
}

void DrawSpecialOutput(Cspecial_list& special, Celement* piece, platform::DC& dc, int size, int mode)
{
    const int n = ClampedSize(special, size);
    SetPieceColour(&dc, piece, n, PathDrawState().PrintingInProgress != 0);
    DrawSpecialKindOutput(special, piece, dc, n, mode, 0);
    // Unlike DrawSpecial, this neither asks whether the element is visible nor draws resize
    // handles.
    if (SelectionDecorationsOff() || !special.GetSelection() || size != Design().BaseSizeIndex)
        return;
    // The marks are placed through the board's mapping, so they meet the element only if dc is set
    // up for that mapping.
    DrawSelectionMarks(special, dc, BoardMapping(), n);
    platform::Rect rect;
    special.GetCanvasRectAllSizes(rect, n);
    DrawFocusFrame(dc, rect);
}

namespace {
template <class Draw>
void DrawChain(Cspecial_list* chain, int size, Draw&& draw)
{
    const int base = Design().BaseSizeIndex;
    // Has to come before the loop, where the base line is tested against the size: a negative size
    // stands for the base size and so includes it.
    if (size < 0)
        size = base;
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial()) {
        // The base line appears only at the base size and not while plotting; other elements are
        // skipped only if they are type 9 and a plot is running.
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

// Unlike DrawSpecialsOnCanvas, this does not turn a negative size into the base size: -1 would
// draw size 0 without selection marks. The base line is not held back at other sizes either.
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
        // As size is taken literally here, a negative one leaves the base line out.
        if (IsBaseLine(*s) && size != base)
            continue;
        if (s->GetOutputPass() != pass || s->IsType9())
            continue;
        // The tool is chosen per element and before it is drawn, as elements of one pass may
        // differ in it.
        SelectPlotToolForSpecial(*s, toolNumber, size);
        DrawSpecialOutput(*s, piece, dc, size, mode);
    }
}

void DrawChainAtSize(Cspecial_list* chain, Celement* piece, CViewTransform& transform, int size)
{
    // The size is limited before DrawSpecial sees it, so the selection test there uses the limited
    // index: an element with one size, asked for size 4, shows its marks if the base size is 0.
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial())
        DrawSpecial(*s, piece, transform, ClampedSize(*s, size), 0);
}

int DrawAllSizesOutput(Cspecial_list& special, Celement* piece, platform::DC& dc)
{
    const int count = special.GetSizeCount();
    // The selection marks come out at most once, on the turn that equals the base size.
    for (int s = 0; s < count; ++s)
        DrawSpecialOutput(special, piece, dc, s, 0);
    return count;
}

void DrawBaseLineOnCanvas(Cspecial_list* chain, CViewTransform& transform, int rotationCode)
{
    auto* base = Cspecial_list::FindKindOf<CspBaseLine>(chain);
    CDrawSurface surface;
    if (!base || !GetViewSurface(transform, surface))
        return;
    // Reached only when GetViewSurface succeeded, which the use of the view here relies on.
    CDCDrawTarget target(surface.dc, *surface.view);
    base->DrawSymbol(target, rotationCode);
}

void DrawBaseLineOutput(Cspecial_list* chain, platform::DC& dc, int rotationCode)
{
    auto* base = Cspecial_list::FindKindOf<CspBaseLine>(chain);
    if (!base)
        return;
    SelectPlotToolForSpecial(*base, -1, Design().BaseSizeIndex);
    // The target made here lives until the end of this statement, long enough for DrawSymbol. The
    // tool has to be selected before it.
    base->DrawSymbol(*MakeOutputTarget(&dc, BoardMapping()), rotationCode);
}
