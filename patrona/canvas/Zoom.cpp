/*
 * Picks which part of the world the board shows and keeps the way back to earlier views. The zoom
 * commands work out a new BoardWorldWindow, usually after SaveView has pushed the present one on
 * the history, and then call ApplyViewWindow, which hands it to the view transform and brings
 * scroll bars, pieces, rulers and cursor locks into line. Fit-all and real-size views are computed
 * from the pieces' bounds and from the screen's physical size. The rubber rectangle shares its
 * corners and shown flag through ZoomState, and InstallZoomTools connects it to the press, move
 * and release tables of the board's tools.
 */
#include "patrona/canvas/Zoom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/ToolCommands.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "misc/DoubleRect.h"
#include "patrona/piece/StatusPanes.h"
#include "platform/HookSlots.h"
#include "patrona/canvas/Rulers.h"
#include "platform/gdi.h"
#include "platform/keys.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

// The one zoom state, built on the first call, so code that runs before main can reach it as well.
// ResetZoom assigns over it in place, so a reference to it stays valid.
CZoomState& ZoomState()
{
    static CZoomState state;
    return state;
}

namespace {

constexpr uint32_t LinkedPiecesShown = 0x10000;
// Any one of these ShowModePiece bits is enough for ZoomBack to add its margin below and above the
// fit-all view.
constexpr uint32_t BarsWithMargin = 0x40000 | 0x400000 | 0x8000000;
constexpr int ZoomRectStatus = 60241;
constexpr int SelectRectStatus = 60541;
constexpr int SelectStatus = 28762;
// Serves both as the ToolSubState value while a rectangle is being dragged and as the index of the
// move and release hooks, so the two uses have to stay equal.
constexpr int RubberStep = 2;
constexpr int ZoomRealMode = 46;

CZoomHooks& Hooks()
{
    static CZoomHooks hooks;
    return hooks;
}

// A box that holds nothing yet.
CDoubleRect EmptyBox() { return {1e300, 1e300, -1e300, -1e300}; }

// Grows the box by another; one with its corners the wrong way round adds nothing.
void AddBox(CDoubleRect& box, double x0, double y0, double x1, double y1)
{
    // This test also keeps out an untouched EmptyBox, whose minimum of 1e300 lies above its
    // maximum of -1e300.
    if (x0 > x1 || y0 > y1)
        return;
    box.ResizeRect({x0, y0, x1, y1});
}

// Every piece that shows for a piece on the board: itself and, while linked pieces are
// shown, its link chain.
template <class F>
void ForEachShownPiece(F f)
{
    // The array may be null, in which case f is not called at all. Linked pieces are passed on
    // without asking whether they are on the board themselves, and a piece that is both on the
    // board and in another's chain can come up more than once, so f has to bear repeats.
    const CPieceArray* array = Design().PieceArray.get();
    for (int i = 0; array && i < array->GetSize(); ++i) {
        Celement* piece = array->GetAt(i);
        if (!piece || !piece->IsOnBoard())
            continue;
        f(*piece);
        if (Design().ShowModePiece & LinkedPiecesShown)
            for (Celement* linked = piece->GetLinkedPiece(); linked && linked != piece;
                 linked = linked->GetLinkedPiece())
                f(*linked);
    }
}

void FallbackExtents(double e[4])
{
    // The square grows with Tolerance: at 0.01 its side is 20 world units.
    const double side = 2000.0 * Design().Tolerance;
    e[0] = 0.0;
    e[1] = 0.0;
    e[2] = side;
    e[3] = side;
}

// The fit-all extents (x0, y0, x1, y1), the fallback square without pieces.
void FitAllExtents(double e[4])
{
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    // ComputeBoardExtents hands out x before y in pairs (xMin, xMax, yMin, yMax), while e is
    // ordered by corners, hence the reshuffling below.
    if (ComputeBoardExtents(xMin, xMax, yMin, yMax)) {
        e[0] = xMin;
        e[1] = yMin;
        e[2] = xMax;
        e[3] = yMax;
    } else {
        FallbackExtents(e);
    }
}

void Copy4(double* to, const double* from) { std::copy(from, from + 4, to); }

// The screen's physical size in centimetres and in pixels, as the board's device tells
// it (a screen DC answers for the screen), else as the last board paint recorded it,
// else those of a common screen.
void PhysicalScreen(double& widthCm, double& heightCm, int& widthPx, int& heightPx)
{
    // Starts from the last resort, which the better sources below overwrite. The pixel counts
    // start at 0 to mark them as not yet known.
    widthCm = 27.0;
    heightCm = 20.3;
    widthPx = 0;
    heightPx = 0;
    std::unique_ptr<platform::DC> dc =
        BoardViewState().BoardWindow ? BoardViewState().BoardWindow->GetDC() : nullptr;
    const int mmW = dc ? dc->GetDeviceCaps(platform::HORZSIZE) : 0,
              mmH = dc ? dc->GetDeviceCaps(platform::VERTSIZE) : 0;
    // Width and height are taken from the same source or not at all, so that one axis cannot come
    // from the device and the other from the fallback. The caps are millimetres, so 480 becomes
    // 48.0 cm.
    if (mmW > 0 && mmH > 0) {
        widthCm = mmW / 10.0;
        heightCm = mmH / 10.0;
        widthPx = dc->GetDeviceCaps(platform::HORZRES);
        heightPx = dc->GetDeviceCaps(platform::VERTRES);
    } else if (BoardViewState().ViewTransform.PhysicalWidthCm > 0.0 &&
               BoardViewState().ViewTransform.PhysicalHeightCm > 0.0) {
        widthCm = BoardViewState().ViewTransform.PhysicalWidthCm;
        heightCm = BoardViewState().ViewTransform.PhysicalHeightCm;
    }
    // Reached when the device gave no usable size, or no usable resolution. Both counts leave here
    // above zero, which RealSizeAround needs because it divides by them.
    if (widthPx <= 0 || heightPx <= 0) {
        const platform::Size s = platform::ScreenSize();
        widthPx = s.cx > 0 ? s.cx : 1024;
        heightPx = s.cy > 0 ? s.cy : 768;
    }
}

// The view around (cx, cy) that shows world centimetres at their physical size. The
// window is laid on the transform's device rectangle (the board less its margins), so
// that is the width it spans, not the client area's.
void RealSizeAround(double cx, double cy)
{
    double widthCm = 0, heightCm = 0;
    int widthPx = 0, heightPx = 0;
    PhysicalScreen(widthCm, heightCm, widthPx, heightPx);
    int l = 0, t = 0, r = 0, b = 0;
    BoardViewState().ViewTransform.GetDeviceRect(l, t, r, b);
    // Half the device width as a share of the screen's pixels, times the screen's centimetres. A
    // 960 pixel wide board area on a screen of 1920 pixels and 48 cm gives 0.5 * 960 / 1920 * 48 =
    // 12, so the window spans 24 cm of world, just what the area measures on the glass.
    const double halfW = 0.5 * double(r - l) / widthPx * widthCm;
    const double halfH = 0.5 * double(b - t) / heightPx * heightCm;
    BoardViewState().BoardWorldWindow[0] = cx - halfW;
    BoardViewState().BoardWorldWindow[2] = cx + halfW;
    BoardViewState().BoardWorldWindow[1] = cy - halfH;
    BoardViewState().BoardWorldWindow[3] = cy + halfH;
}

// Draws the band by inverting the pixels under it, so a second call with the same corners takes it
// away again. rubberShown flips with each drawing and tells which of the two the next call will
// do; without a window or DC nothing is drawn and the flag stays as it was.
void DrawRubberRect()
{
    if (!BoardViewState().BoardWindow)
        return;
    auto dc = BoardViewState().BoardWindow->GetDC();
    if (!dc)
        return;
    platform::PenScope penScope(dc.get(), platform::Pen{platform::PS_SOLID, 1, 0});
    penScope.SetROP2(platform::R2_NOT);
    const int l = ZoomState().RubberRect[0], t = ZoomState().RubberRect[1], r = ZoomState().RubberRect[2],
              b = ZoomState().RubberRect[3];
    dc->Polyline({{l, t}, {r, t}, {r, b}, {l, b}, {l, t}});
    ZoomState().rubberShown = !ZoomState().rubberShown;
}

// After the zoom rectangle and the real-size tool: the select tool again.
void BackToSelectTool()
{
    SetActiveToolButton(0);
    SetSnapTargets(1, 1, 1, 1);
    SetToolMode(ToolModeSelect);
    SetStatusPaneTextId(SelectStatus);
}

}  // namespace

CZoomHooks& ZoomHooks() { return Hooks(); }
VELMORA_HOOK_TABLE(CZoomHooks, ZoomHooks, FinishSelectRect);

// Unites the world bounds of the shown pieces. Returns 0 and leaves the four outputs untouched
// when no piece gave an ordered box, so callers must look at the result before using them.
int ComputeBoardExtents(double& xMin, double& xMax, double& yMin, double& yMax)
{
    CDoubleRect box = EmptyBox();
    ForEachShownPiece([&](Celement& piece) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        piece.GetWorldBounds(x0, y0, x1, y1);
        // Bounds never computed yet (a piece just drafted or read): computed now.
        if (x0 == 0.0 && y0 == 0.0 && x1 == 0.0 && y1 == 0.0) {
            // Four exact zeros stand for bounds that were never computed. If they are still zero
            // afterwards the piece adds just the origin, since such a box counts as ordered.
            piece.RecalcBounds(0);
            piece.GetWorldBounds(x0, y0, x1, y1);
        }
        AddBox(box, x0, y0, x1, y1);
    });
    if (!box.IsOrdered())
        return 0;
    xMin = box.xmin;
    yMin = box.ymin;
    xMax = box.xmax;
    yMax = box.ymax;
    return 1;
}

// Pushes the present window on the history, so it has to run before BoardWorldWindow is changed.
// ZoomHistoryIndex is the slot the next save goes to: from index 2 the view lands in slot 2 and
// the index becomes 3, and ZoomBack then steps to 2 and reads it. The index stops at the last
// slot, so saves beyond that write over the same slot.
void SaveView()
{
    Copy4(ZoomState().ZoomHistory[ZoomState().ZoomHistoryIndex], BoardViewState().BoardWorldWindow);
    ZoomState().ZoomHistoryIndex = std::min(ZoomState().ZoomHistoryIndex + 1, ZoomHistorySize - 1);
}

// Makes the window in BoardWorldWindow the one shown. Every change of that array has to be
// followed by this call, otherwise transform, scroll bars and screen still belong to the old view.
void ApplyViewWindow()
{
    BoardViewState().ViewTransform.SetWorldWindow(
        BoardViewState().BoardWorldWindow[0], BoardViewState().BoardWorldWindow[1],
        BoardViewState().BoardWorldWindow[2], BoardViewState().BoardWorldWindow[3], 1);
    // Read back because SetWorldWindow widens one axis to keep a single scale. Later steps, saves
    // and containment tests then work from what is really visible and not from what was asked for.
    BoardViewState().ViewTransform.GetWorldWindow(
        BoardViewState().BoardWorldWindow[0], BoardViewState().BoardWorldWindow[1],
        BoardViewState().BoardWorldWindow[2], BoardViewState().BoardWorldWindow[3]);
    if (auto* board = dynamic_cast<CBoard*>(BoardViewState().BoardWindow))
        board->UpdateScrollBars();
    // Runs after the transform is set, as does the update of the tool path's device coordinates
    // below, which are worked out from the new mapping.
    if (CPieceArray* array = Design().PieceArray.get())
        array->RecalcAll(1);
    // A rubber band stays with the world points it follows; the repaint draws it again.
    if (ToolDispatchState().ToolPath)
        ToolDispatchState().ToolPath->UpdateDeviceCoords();
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->Invalidate(false);
    InvalidateRulers();
    KeepCursorLocksOnTheirLines();
}

// A cursor lock is tied to a world line, but the mouse code works with its device position, which
// any change of view moves. The device position is therefore derived again from the world one for
// each locked axis.
void KeepCursorLocksOnTheirLines()
{
    CCursorLock& lock = BoardState().CursorLock;
    if (!lock.vertical && !lock.horizontal)
        return;
    if (lock.vertical)
        lock.deviceX = BoardViewState().ViewTransform.WorldToDeviceX(lock.worldX);
    if (lock.horizontal)
        lock.deviceY = BoardViewState().ViewTransform.WorldToDeviceY(lock.worldY);
    // The mouse has not moved, yet the locked lines under it have, so the last mouse point is
    // played again to let the cursor follow them. With no lock set this is not reached.
    BoardMouseMove(0, ToolDispatchState().BoardMousePoint.x, ToolDispatchState().BoardMousePoint.y);
}

// Recomputes the fit-all extents while leaving the user's view as it is. The transform is set to
// the extents for a moment only to have them widened to the board's proportions, then set back to
// the remembered window. The history is started anew: slot 0 holds the extents, slot 1 the present
// view, and the next save goes to slot 2.
void UpdateDocumentExtents()
{
    double remembered[4];
    Copy4(remembered, BoardViewState().BoardWorldWindow);
    double e[4];
    FitAllExtents(e);
    BoardViewState().ViewTransform.SetWorldWindow(e[0], e[1], e[2], e[3], 1);
    BoardViewState().ViewTransform.GetWorldWindow(e[0], e[1], e[2], e[3]);
    Copy4(ZoomState().ZoomHistory[0], e);
    Copy4(BoardState().DocumentExtents, e);
    Copy4(ZoomState().ZoomHistory[1], remembered);
    ZoomState().ZoomHistoryIndex = 2;
    BoardViewState().ViewTransform.SetWorldWindow(remembered[0], remembered[1], remembered[2], remembered[3],
                                                  1);
    BoardViewState().ViewTransform.GetWorldWindow(
        BoardViewState().BoardWorldWindow[0], BoardViewState().BoardWorldWindow[1],
        BoardViewState().BoardWorldWindow[2], BoardViewState().BoardWorldWindow[3]);
    if (auto* board = dynamic_cast<CBoard*>(BoardViewState().BoardWindow))
        board->UpdateScrollBars();
}

// Computes DocumentExtents and points the transform at them, but leaves BoardWorldWindow alone and
// does not repaint; ZoomBack does both afterwards. With skipRecalc at 0 pending painting is
// finished first and the bounds of the shown pieces are computed afresh.
void ZoomAllPieces(int skipRecalc)
{
    if (!skipRecalc) {
        if (BoardViewState().BoardWindow)
            BoardViewState().BoardWindow->UpdateWindow();
        ForEachShownPiece([](Celement& piece) { piece.RecalcBounds(0); });
    }
    FitAllExtents(BoardState().DocumentExtents);
    Copy4(ZoomState().ZoomHistory[0], BoardState().DocumentExtents);
    BoardViewState().ViewTransform.SetWorldWindow(
        BoardState().DocumentExtents[0], BoardState().DocumentExtents[1], BoardState().DocumentExtents[2],
        BoardState().DocumentExtents[3], 1);
}

// Goes back one saved view, or to the fit-all view when forced or when the index is 1 or less.
// Slot 0 is therefore never read here: from index 2 slot 1 is shown, and the next call fits all.
void ZoomBack(int force, int skipRecalc)
{
    (void)skipRecalc;
    if (force || ZoomState().ZoomHistoryIndex <= 1) {
        ZoomState().ZoomHistoryIndex = 0;
        ZoomAllPieces(1);
        const bool margin = (Design().ShowModePiece & BarsWithMargin) != 0;
        // The world height of 10 device pixels. It has to be measured after ZoomAllPieces, which
        // has just set the transform to the fit-all scale.
        const double d = std::fabs(BoardViewState().ViewTransform.DeviceToWorldY(10) -
                                   BoardViewState().ViewTransform.DeviceToWorldY(0));
        if (margin) {
            BoardState().DocumentExtents[1] -= d;
            BoardState().DocumentExtents[3] += d;
        }
        Copy4(BoardViewState().BoardWorldWindow, BoardState().DocumentExtents);
        // The document extents keep one more margin at the bottom than the window shows. With y
        // from 0 to 100 and d = 2 the window becomes -2 to 102, while DocumentExtents ends as -4
        // to 102.
        if (margin)
            BoardState().DocumentExtents[1] -= d;
    } else {
        ZoomState().ZoomHistoryIndex -= 1;
        Copy4(BoardViewState().BoardWorldWindow, ZoomState().ZoomHistory[ZoomState().ZoomHistoryIndex]);
    }
    ApplyViewWindow();
}

// Fits the view to the current piece together with what may stick out beyond its contour:
// specials, notches and darts. The linked piece is added while linked pieces are shown, but only
// the first one and not its whole chain.
void ZoomToCurrentPiece()
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    CDoubleRect box = EmptyBox();
    const int sizes = std::max(1, Design().SizeCount);
    auto addPiece = [&](Celement& p) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        p.GetExtents(1, x0, y0, x1, y1, 0, 0, 0, 0);
        AddBox(box, x0, y0, x1, y1);
        // A special may hold fewer sizes than the design, so the smaller count limits the loop; at
        // least size 0 is taken.
        for (Cspecial_list* s = p.GetFirstSpecial(); s; s = s->GetNextSpecial())
            for (int size = 0; size < std::min(sizes, std::max(1, s->GetSizeCount())); ++size) {
                s->GetExtents(size, x0, y0, x1, y1);
                // The corners of a special may come in either order; they are sorted here because
                // AddBox would drop a reversed box.
                AddBox(box, std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
            }
        for (int i = 0; i < p.GetPointCount(); ++i) {
            CContourPoint* point = p.GetPointAt(i);
            for (int size = 0; size < sizes; ++size) {
                // Notches and darts of sizes that are switched off do not widen the view; the base
                // size counts even then.
                if (!Design().SizeTable[size].IsEnabled() && size != Design().BaseSizeIndex)
                    continue;
                for (Cnotch* notch : point->GetNotches())
                    if (notch) {
                        const CNotchShape& shape = notch->FirstSetShape;
                        box.AddPoint(shape.BaseX.GetAt(size), shape.BaseY.GetAt(size));
                        box.AddPoint(shape.EndX.GetAt(size), shape.EndY.GetAt(size));
                    }
                for (CAttachedObject* o = point->GetFirstAttached(); o; o = o->GetNextAttached())
                    if (o->IsDart()) {
                        double ax = 0, ay = 0, bx = 0, by = 0;
                        if (o->GetEndPositions(size, ax, ay, bx, by, p, *point)) {
                            box.AddPoint(ax, ay);
                            box.AddPoint(bx, by);
                        }
                    }
            }
        }
    };
    addPiece(*piece);
    if (Celement* linked = piece->GetLinkedPiece(); linked && (Design().ShowModePiece & LinkedPiecesShown))
        addPiece(*linked);
    // Leaves before SaveView, so a piece without any extent does not add a history entry.
    if (!box.IsOrdered())
        return;
    SaveView();
    BoardViewState().BoardWorldWindow[0] = box.xmin;
    BoardViewState().BoardWorldWindow[1] = box.ymin;
    BoardViewState().BoardWorldWindow[2] = box.xmax;
    BoardViewState().BoardWorldWindow[3] = box.ymax;
    ApplyViewWindow();
}

// One step in or out about the window's centre. The limits are tested on the window before the
// step, and either axis alone can stop it; a refused step saves nothing and repaints nothing.
void ZoomStep(int in)
{
    const double w = BoardViewState().BoardWorldWindow[2] - BoardViewState().BoardWorldWindow[0],
                 h = BoardViewState().BoardWorldWindow[3] - BoardViewState().BoardWorldWindow[1];
    const double tolerance = Design().Tolerance;
    if (!in && (w > 2.5e6 * tolerance || h > 2.5e6 * tolerance))
        return;
    if (in && (w < 10.0 * tolerance || h < 10.0 * tolerance))
        return;
    SaveView();
    // The amount is added on both sides, so a step out makes the window 1.25 times as wide and a
    // step in 0.8 times. The two cancel each other: 100 goes to 80, and 80 plus twice 10 is 100
    // again.
    const double fx = in ? -w / 10.0 : w / 8.0, fy = in ? -h / 10.0 : h / 8.0;
    BoardViewState().BoardWorldWindow[0] -= fx;
    BoardViewState().BoardWorldWindow[2] += fx;
    BoardViewState().BoardWorldWindow[1] -= fy;
    BoardViewState().BoardWorldWindow[3] += fy;
    ApplyViewWindow();
}

// Zooms by one step and then shifts the window so that the world point under the given pixel stays
// there. For a window of 0 to 100 with the pointer at 25, a step in gives 10 to 90 and puts 30
// under it; dx = -5 moves the window to 5 to 85, where a quarter of the way is 25 again. The shift
// saves no view of its own, so one ZoomBack undoes both.
void ZoomStepAt(int in, platform::Point at)
{
    const double x = BoardViewState().ViewTransform.DeviceToWorldX(at.x),
                 y = BoardViewState().ViewTransform.DeviceToWorldY(at.y);
    ZoomStep(in);
    const double dx = x - BoardViewState().ViewTransform.DeviceToWorldX(at.x),
                 dy = y - BoardViewState().ViewTransform.DeviceToWorldY(at.y);
    // Also the way out when ZoomStep refused the step, as the mapping is then unchanged.
    if (dx == 0.0 && dy == 0.0)
        return;
    BoardViewState().BoardWorldWindow[0] += dx;
    BoardViewState().BoardWorldWindow[2] += dx;
    BoardViewState().BoardWorldWindow[1] += dy;
    BoardViewState().BoardWorldWindow[3] += dy;
    ApplyViewWindow();
}

void ZoomStepByShift() { ZoomStep((platform::HeldKeyModifiers() & platform::MK_SHIFT) ? 1 : 0); }

// The first two entries of RubberRect keep the pressed corner for the whole drag; the last two
// follow the mouse. The capture lets the board go on receiving the mouse when it leaves the
// window.
void BeginRubberRect(int x, int y)
{
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->SetCapture();
    ZoomState().RubberRect[0] = ZoomState().RubberRect[2] = x;
    ZoomState().RubberRect[1] = ZoomState().RubberRect[3] = y;
    // Cleared before drawing because DrawRubberRect toggles it; a flag left set would make the
    // first drawing count as an erasure.
    ZoomState().rubberShown = false;
    DrawRubberRect();
}

void TrackRubberRect(int x, int y)
{
    // The old band has to go before the corners change, since erasing means drawing the very same
    // rectangle again.
    if (ZoomState().rubberShown)
        DrawRubberRect();
    ZoomState().RubberRect[2] = x;
    ZoomState().RubberRect[3] = y;
    DrawRubberRect();
}

void EraseRubberRect()
{
    if (ZoomState().rubberShown)
        DrawRubberRect();
}

// Ends the zoom drag in one of three ways: with Ctrl held, real size around the rectangle's
// middle; with a large enough rectangle, that rectangle; otherwise the same scale centred on the
// middle. All device points are converted before BoardWorldWindow is applied, while the transform
// still matches what the user saw.
void FinishZoomRect(int x, int y, unsigned flags)
{
    EraseRubberRect();
    platform::Window::ReleaseCapture();
    SaveView();
    const int mx = (x + ZoomState().RubberRect[0]) / 2, my = (y + ZoomState().RubberRect[1]) / 2;
    const double cx = BoardViewState().ViewTransform.DeviceToWorldX(mx),
                 cy = BoardViewState().ViewTransform.DeviceToWorldY(my);
    const double ax = BoardViewState().ViewTransform.DeviceToWorldX(ZoomState().RubberRect[0]),
                 ay = BoardViewState().ViewTransform.DeviceToWorldY(ZoomState().RubberRect[1]);
    const double bx = BoardViewState().ViewTransform.DeviceToWorldX(x),
                 by = BoardViewState().ViewTransform.DeviceToWorldY(y);
    if (flags & platform::MK_CONTROL) {
        // Tests both pixels and world units, on both axes, so a click with a little jitter is not
        // taken for a rectangle. A drag from 100 to 102 is only 2 pixels and so just recentres the
        // view at 101.
        RealSizeAround(cx, cy);
    } else if (std::abs(x - ZoomState().RubberRect[0]) > 3 && std::abs(y - ZoomState().RubberRect[1]) > 3 &&
               std::fabs(bx - ax) >= 0.5 && std::fabs(by - ay) >= 0.5) {
        // The drag may run in any direction, and device y grows downwards while world y grows
        // upwards, so the corners are sorted for each axis.
        BoardViewState().BoardWorldWindow[0] = std::min(ax, bx);
        BoardViewState().BoardWorldWindow[2] = std::max(ax, bx);
        BoardViewState().BoardWorldWindow[1] = std::min(ay, by);
        BoardViewState().BoardWorldWindow[3] = std::max(ay, by);
    } else {
        const double w = BoardViewState().BoardWorldWindow[2] - BoardViewState().BoardWorldWindow[0],
                     h = BoardViewState().BoardWorldWindow[3] - BoardViewState().BoardWorldWindow[1];
        BoardViewState().BoardWorldWindow[0] = cx - w / 2;
        BoardViewState().BoardWorldWindow[2] = cx + w / 2;
        BoardViewState().BoardWorldWindow[1] = cy - h / 2;
        BoardViewState().BoardWorldWindow[3] = cy + h / 2;
    }
    ApplyViewWindow();
    BackToSelectTool();
}

void ZoomToRealSizeNow()
{
    SaveView();
    RealSizeAround(0.5 * (BoardViewState().BoardWorldWindow[0] + BoardViewState().BoardWorldWindow[2]),
                   0.5 * (BoardViewState().BoardWorldWindow[1] + BoardViewState().BoardWorldWindow[3]));
    ApplyViewWindow();
}

// Does the least that shows the whole current piece: nothing if it is already inside, a move at
// the same scale if it fits, and a zoom only if it is larger than the window on either axis.
void BringCurrentPieceIntoView()
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    piece->GetExtents(1, x0, y0, x1, y1, 0, 0, 0, 0);
    const double* v = BoardViewState().BoardWorldWindow;
    if (x0 >= v[0] && x1 <= v[2] && y0 >= v[1] && y1 <= v[3])
        return;
    // Copied out first because v points into BoardWorldWindow itself, which is overwritten below.
    const double w = v[2] - v[0], h = v[3] - v[1];
    if (x1 - x0 > w || y1 - y0 > h) {
        ZoomToCurrentPiece();
        return;
    }
    // Comes after the branch above because ZoomToCurrentPiece saves the view itself; saving
    // earlier would put the same view on the history twice.
    SaveView();
    const double cx = 0.5 * (x0 + x1), cy = 0.5 * (y0 + y1);
    BoardViewState().BoardWorldWindow[0] = cx - 0.5 * w;
    BoardViewState().BoardWorldWindow[2] = cx + 0.5 * w;
    BoardViewState().BoardWorldWindow[1] = cy - 0.5 * h;
    BoardViewState().BoardWorldWindow[3] = cy + 0.5 * h;
    ApplyViewWindow();
}

void ZoomRealTool(unsigned /*flags*/, int x, int y, int /*kind*/)
{
    platform::Window::ReleaseCapture();
    // The pressed point is converted while the old mapping still holds; it becomes the centre of
    // the new view.
    const double cx = BoardViewState().ViewTransform.DeviceToWorldX(x),
                 cy = BoardViewState().ViewTransform.DeviceToWorldY(y);
    SaveView();
    RealSizeAround(cx, cy);
    ApplyViewWindow();
    BackToSelectTool();
}

// Fills the click handlers by tool mode and the move and release hooks by sub-step. A press sets
// ToolSubState to RubberStep, which is the slot the move and release handlers below are stored
// under.
void InstallZoomTools()
{
    CToolHandlers& handlers = ToolHandlers();
    auto rectPress = [](int status) {
        // The status id is captured by value, as the handler outlives this call. A press is
        // ignored while another step is under way, so a drag in progress keeps its first corner.
        return [status](unsigned, int x, int y, int finish) {
            if (finish || ToolModeState().ToolSubState != 0)
                return;
            SetStatusPaneTextId(status);
            BeginRubberRect(x, y);
            ToolModeState().ToolSubState = RubberStep;
        };
    };
    handlers.click[ToolModeZoomIn] = rectPress(ZoomRectStatus);
    handlers.click[ToolModeSelectInternalRect] = rectPress(SelectRectStatus);
    handlers.click[ZoomRealMode] = [](unsigned flags, int x, int y, int finish) {
        if (!finish)
            ZoomRealTool(flags, x, y, 0);
    };
    BoardMouseHooks().move[RubberStep] = [](unsigned, int x, int y) {
        if (ToolModeState().ToolMode == ToolModeZoomIn ||
            ToolModeState().ToolMode == ToolModeSelectInternalRect)
            TrackRubberRect(x, y);
    };
    BoardMouseHooks().release[RubberStep] = [](unsigned flags, int x, int y) {
        if (ToolModeState().ToolMode == ToolModeZoomIn)
            FinishZoomRect(x, y, flags);
        else if (ToolModeState().ToolMode == ToolModeSelectInternalRect)
            CallHook(Hooks().FinishSelectRect, x, y, flags);
        else
            return;
        // Set back after the handler has run, so that the next press can begin a new rectangle.
        ToolModeState().ToolSubState = 0;
    };
}

// Drops the view history, the rubber rectangle and the hook set in ZoomHooks; the handlers entered
// by InstallZoomTools live in other tables and are not touched.
void ResetZoom()
{
    ZoomState() = CZoomState();
    Hooks() = CZoomHooks{};
}
VELMORA_STATE_RESET(Tools, ResetZoom);
