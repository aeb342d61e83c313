#include "laymor/shell/BoardMouse.h"

#include <cstdlib>

#include "laymor/canvas/BoardSelection.h"
#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/canvas/BoardZoom.h"
#include "laymor/commands/ToolModes.h"
#include "laymor/dialogs/TextDialog.h"
#include "laymor/internals/BumpLines.h"
#include "laymor/marker/Bundles.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Placing.h"
#include "laymor/marker/StripeAdjust.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/output/BumpLineOutput.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/placement/CompactArrangement.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/shell/PieceBar.h"
#include "laymor/shell/StatusLine.h"
#include "laymor/shell/WindowLayout.h"
#include "laymor/tools/BoardLines.h"
#include "laymor/tools/BoardMoves.h"
#include "laymor/tools/BoardRotation.h"
#include "laymor/tools/BoardTools.h"
#include "laymor/tools/NotchEditing.h"
#include "platform/ToolRoutes.h"
#include "platform/cursor.h"

namespace laymor {

namespace {

using platform::MouseEvent;

constexpr double kInsideTolerance = 0.001;

// The measure tool takes the board's mouse before this procedure (`MeasureToolMouse`).

bool Busy() { return Marker().NestingBusyState != 0 || BatchHandOver().BatchRunning != 0; }

int& Op() { return BoardTools().BoardOperation; }

void SetCursor(platform::Window* board, ClassicCursor c)
{
    if (board != nullptr)
        platform::SetWindowCursor(*board, ClassicLayer().cursors[static_cast<std::size_t>(c)]);
}

bool SpreadShownNow() { return ClassicLayer().SpreadWindow != nullptr && ClassicLayer().SpreadShown; }

bool NearMarkerTop(int y) { return std::abs(WorldToScreenY(Marker().MarkerWidth) - y) <= 7; }

// The line under a pixel: its index and whether it was hit; -3 near the start or end
// edge, -2 near the bottom or top edge, -1 none.
int LineAt(int x, int y, bool* vertical)
{
    const MarkerState& m = Marker();
    int distance = 0;
    const int line = HitTestLine(x, y, &distance);
    if (line >= 0 && distance <= 3) {
        *vertical = BumpLines()[line].IsVertical();
        return line;
    }
    if (std::abs(WorldToScreenX(0.0) - x) < 4 || std::abs(WorldToScreenX(m.MarkerLength) - x) < 4) {
        *vertical = true;
        return -3;
    }
    if (std::abs(WorldToScreenY(0.0) - y) < 4 || std::abs(WorldToScreenY(m.MarkerWidth) - y) < 4) {
        *vertical = false;
        return -2;
    }
    return -1;
}

// A pixel of the board over the parts window (piece bar shown) or the spread window less 8
// pixels at its bottom.
bool OverBarOrSpread(platform::Window* board, int x, int y)
{
    ClassicLayerState& c = ClassicLayer();
    if (board == nullptr)
        return false;
    const platform::Rect b = board->GetWindowRect();
    const platform::Point p{b.left + x, b.top + y};
    const auto inside = [&p](const platform::Rect& r) {
        return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    };
    if (c.PartsWindow != nullptr && WindowLayout().PieceBarShown && inside(c.PartsWindow->GetWindowRect()))
        return true;
    if (SpreadShownNow()) {
        platform::Rect s = c.SpreadWindow->GetWindowRect();
        s.bottom -= 8;
        if (inside(s))
            return true;
    }
    return false;
}

void SendToMain(int command)
{
    if (platform::Window* main = ClassicLayer().ClassicMainWindow)
        main->SendCommand(command);
}

void RemoveDraggedPieces(platform::Window* board)
{
    EraseDragGhost(board, 1);
    DragGhost().placedByDrag = false;
    Op() = 0;
    SendToMain(kRemovePiecesCommand);
}

void EndCapture()
{
    if (platform::Window::GetCapture() != nullptr)
        platform::Window::ReleaseCapture();
}

void SelectionClick(platform::Window* board, const MouseEvent& e, int hit)
{
    MarkerState& m = Marker();
    BoardToolState& t = BoardTools();
    PlacedItem* item = ItemAt(hit);
    if (!(e.flags & platform::MK_SHIFT)) {
        if (item->flags & ItemSelected) {
            t.ClickSelectedItem = -1;
        } else {
            for (int i = 0; i < m.Items.count; ++i)
                if (i != hit)
                    SetItemSelected(i, false);
            SetItemSelected(hit, true);
            t.ClickSelectedItem = hit;
        }
        if (e.flags & platform::MK_LBUTTON) {
            Op() = (CurrentToolMode() == ToolLeftShoot && Op() == 0) ? OpShootDrag : OpDrag;
            FreeDragGhost();
            board->SetCapture();
            DragSelection(board, e.pt.x, e.pt.y);
        } else {
            RepaintItem(t.ClickSelectedItem);
            t.ClickSelectedItem = -1;
        }
        return;
    }
    const bool on = !(item->flags & ItemSelected);
    SetItemSelected(hit, on);
    if (on && m.NestingWindow.active) {
        const int side = GetItemOutsideSide(hit);
        for (int i = 0; i < m.Items.count; ++i)
            if (i != hit && (m.Items.items[static_cast<std::size_t>(i)].flags & ItemSelected) &&
                GetItemOutsideSide(i) != side)
                SetItemSelected(i, false);
    }
    RepaintItem(hit);
}

void CutOrderClick(const MouseEvent& e, int h)
{
    MarkerState& m = Marker();
    int& k = BoardTools().CutOrderCursor;
    const bool shift = e.flags & platform::MK_SHIFT, ctrl = e.flags & platform::MK_CONTROL;
    if (shift && ctrl)
        k = 0;
    else if (ctrl)
        k = h;  // the cut-order dialog of the shell opens here
    else if (shift)
        k = h;
    else if (k < h)
        k = (k + 1) % m.Items.count;
    if (h != k && k >= 0 && k < m.Items.count) {
        PlacedItem moved = m.Items.items[static_cast<std::size_t>(h)];
        if (h > k)
            for (int i = h; i > k; --i)
                m.Items.items[static_cast<std::size_t>(i)] = m.Items.items[static_cast<std::size_t>(i - 1)];
        else
            for (int i = h; i < k; ++i)
                m.Items.items[static_cast<std::size_t>(i)] = m.Items.items[static_cast<std::size_t>(i + 1)];
        m.Items.items[static_cast<std::size_t>(k)] = moved;
        for (int i = std::min(h, k); i <= std::max(h, k); ++i)
            RepaintItem(i);
    }
    RepaintItem(k);
    SelectOnlyItem(k);
    ScrollToShowItem(k);
}

// A press of the left button on the empty board, by tool mode: the rotate and text tools
// leave for Select, the notch tool takes the item within 8 pixels.
using EmptyPress = void (*)(platform::Window* board, const MouseEvent& e);

void EditNotchNear(platform::Window*, const MouseEvent& e)
{
    const int x = e.pt.x, y = e.pt.y;
    const int dx[] = {-8, -8, 8, 8}, dy[] = {8, -8, 8, -8};
    for (int k = 0; k < 4; ++k) {
        const int h = HitTestPlacedItem(x + dx[k], y + dy[k]);
        if (h >= 0) {
            EditNotchOrButtonAt(x, y, h);
            return;
        }
    }
}

const platform::ToolRoutes<EmptyPress, ToolLeftShoot>& EmptyPressRoutes()
{
    static const auto routes = [] {
        platform::ToolRoutes<EmptyPress, ToolLeftShoot> r;
        r[ToolRotateCentre] = [](platform::Window*, const MouseEvent&) { SetBoardToolMode(5008); };
        r[ToolRotatePoint] = [](platform::Window*, const MouseEvent&) { SetBoardToolMode(5010); };
        r[ToolEditText] = [](platform::Window*, const MouseEvent&) { SetBoardToolMode(5016); };
        r[ToolEditNotch] = EditNotchNear;
        return r;
    }();
    return routes;
}

// A press of the left button on placed item `hit`, by tool mode.
using ItemPress = void (*)(platform::Window* board, const MouseEvent& e, int hit);

void RotatePress(platform::Window* board, const MouseEvent& e, int hit)
{
    const PlacedItem* item = ItemAt(hit);
    if (!(item->flags & ItemSelected)) {
        BoardTools().FlipDirectionToggle = 1;
        SelectOnlyItem(hit);
    }
    if (BeginRotate(board, hit, e.pt.x, e.pt.y, CurrentToolMode() == ToolRotatePoint)) {
        Op() = OpRotate;
        board->SetCapture();
    }
}

const platform::ToolRoutes<ItemPress, ToolLeftShoot>& ItemPressRoutes()
{
    static const auto routes = [] {
        platform::ToolRoutes<ItemPress, ToolLeftShoot> r;
        r[ToolRotateCentre] = RotatePress;
        r[ToolRotatePoint] = RotatePress;
        r[ToolEditText] = [](platform::Window*, const MouseEvent& e, int hit) {
            EditInternalTextAt(e.pt.x, e.pt.y, hit);
        };
        r[ToolEditNotch] = [](platform::Window*, const MouseEvent& e, int hit) {
            EditNotchOrButtonAt(e.pt.x, e.pt.y, hit);
        };
        r[ToolCutOrder] = [](platform::Window*, const MouseEvent& e, int hit) { CutOrderClick(e, hit); };
        return r;
    }();
    return routes;
}

void LeftDown(platform::Window* board, const MouseEvent& e)
{
    MarkerState& m = Marker();
    BoardToolState& t = BoardTools();
    const int x = e.pt.x, y = e.pt.y;
    CallDisplay(DisplayHooks().HideItemInfo);
    if (Op() == OpShootDrag)
        Op() = OpDrag;
    t.BarDragPiece = -1;
    if (Busy() || !IsMarkerDefined())
        return;
    UpdateBoardTransform(nullptr);
    const int mode = CurrentToolMode();
    if (Op() == 0 && mode == ToolSelect && SpreadShownNow() && (e.flags & platform::MK_CONTROL) &&
        NearMarkerTop(y)) {
        Op() = OpSpreadEdge;
        DrawCrosshair(board, x, y, 18);
        board->SetCapture();
        return;
    }
    if (Op() != 0) {
        if (!(mode == ToolLeftShoot && Op() == OpDrag && m.Items.count > 0))
            return;
        EndCapture();
        if (OverBarOrSpread(board, x, y)) {
            RemoveDraggedPieces(board);
            t.ClickSelectedItem = -1;
            return;
        }
        ApplyDragWithoutChecks(board, 0);
        RefreshStatusAndLength();
        t.ClickSelectedItem = -1;
    }
    if ((mode == ToolZoom || mode == ToolCutOrderZoom) && m.Items.count > 0) {
        Op() = (mode == ToolZoom && (e.flags & platform::MK_SHIFT)) ? OpCompactRect : OpZoomRect;
        BeginRubberBand(x, y);
        board->SetCapture();
        return;
    }
    const int hit = HitTestPlacedItem(x, y);
    const PlacedItem* item = ItemAt(hit);
    const int piece = item != nullptr ? FindPieceIndex(item->piece) : -1;
    if (piece < 0) {
        if (EmptyPressRoutes().Route(mode, board, e))
            return;
        if (mode == ToolLeftShoot && Op() == OpDrag) {
            EndCapture();
            EraseDragGhost(board, 1);
            AfterSelectionMoved(0, 0);
            Op() = 0;
            return;
        }
        if (mode != ToolSelect && mode != ToolLeftShoot)
            return;
        bool vertical = false;
        t.BumpLineHit = LineAt(x, y, &vertical);
        if (t.BumpLineHit != -1) {
            Op() = vertical ? OpVerticalLine : OpHorizontalLine;
            DrawCrosshair(board, x, y, Op());
        } else if (m.Items.count > 0) {
            Op() = OpRubberBand;
            BeginRubberBand(x, y);
        } else {
            return;
        }
        board->SetCapture();
        return;
    }
    if (piece != GetSelectedPieceIndex())
        ShowPieceInBar(piece);
    if (ItemPressRoutes().Route(mode, board, e, hit))
        return;
    if (mode == ToolLeftShoot && (Op() == OpDrag || Op() == OpShootDrag)) {
        if (BeginLever(hit, x, y)) {
            board->UpdateWindow();
            Op() = OpLever;
            board->SetCapture();
        } else {
            AfterSelectionMoved(0, 0);
            Op() = 0;
        }
        return;
    }
    if (mode == ToolSelect || mode == ToolLeftShoot)
        SelectionClick(board, e, hit);
}

int FoldSideFromKeys()
{
    // The arrow keys held at the drop fold the pieces to that side (the placing tools read
    // the keys; none held here).
    return 0;
}

void LeftUp(platform::Window* board, const MouseEvent& e)
{
    MarkerState& m = Marker();
    BoardToolState& t = BoardTools();
    const int x = e.pt.x, y = e.pt.y;
    if (Op() == OpShootDrag)
        Op() = OpDrag;
    if (Busy() || (CurrentToolMode() == ToolLeftShoot && Op() == OpDrag))
        return;
    UpdateBoardTransform(nullptr);
    switch (Op()) {
    case OpDrag: {
        const bool aboveMarker = Board().fitAll && y < WorldToScreenY(m.MarkerWidth) - 8;
        if (aboveMarker || OverBarOrSpread(board, x, y)) {
            RemoveDraggedPieces(board);
            break;
        }
        const int side = FoldSideFromKeys();
        const int moved = EndDrag(board, e.flags);
        (void)moved;
        if (side != 0) {
            NoteMarkerWindowsStale(1, 1, 1);
            UpdateItemBundleNumbers();
        } else if (t.ClickSelectedItem >= 0) {
            RepaintItem(t.ClickSelectedItem);
        }
        t.ClickSelectedItem = -1;
        break;
    }
    case OpRubberBand: SelectInRubberBand(); break;
    case OpZoomRect:
        // The tool's command runs only without an operation in progress.
        Op() = 0;
        SetBoardToolMode(5002);
        ZoomToRubberBand(board, x, y);
        SetCursor(board, CursorArrow);
        break;
    case OpCompactRect: {
        // The band ends and the zoom tool with it; the pieces inside are compacted.
        Op() = 0;
        SetBoardToolMode(5002);
        HideFloatingWindows();
        SelectInRubberBand();
        SetCursor(board, CursorArrow);
        const platform::Rect r = BoardSelection().RubberBandRect;
        UpdateBoardTransform(nullptr);
        const double x0 = ScreenToWorldX(std::min(r.left, r.right)),
                     x1 = ScreenToWorldX(std::max(r.left, r.right));
        const double y0 = ScreenToWorldY(std::max(r.top, r.bottom)),
                     y1 = ScreenToWorldY(std::min(r.top, r.bottom));
        if (x1 - x0 > 0.001 && y1 - y0 > 0.001) {
            CompactAreaCommand(x0, y0, x1, y1);
            board->InvalidateRect(nullptr, true);
        }
        break;
    }
    case OpRotate:
        Op() = 0;  // the status line shows the statistics again
        EndRotate(board);
        break;
    case OpLever: {
        Lever().dropFlag = true;
        if (!DropLever(board, e.flags, 0)) {
            if (CurrentToolMode() == ToolLeftShoot && StripeAdjustOn()) {
                EraseDragGhost(board, 1);
                AdjustSelectionToStripes();
            } else {
                for (int i = 0; i < m.Items.count; ++i)
                    if (m.Items.items[static_cast<std::size_t>(i)].flags & ItemSelected) {
                        TestItemOverlap(i, 1);
                        RepaintItem(i);
                    }
            }
        }
        break;
    }
    case OpSpreadEdge:
        DrawCrosshair(board, x, y, -18);
        SetSpreadShareFromDrag(ScreenToWorldY(y));
        break;
    case OpVerticalLine:
    case OpHorizontalLine:
        EndLineDrag(board, x, y, t.BumpLineHit);
        t.BumpLineHit = -1;
        break;
    default: break;
    }
    EndCapture();
    Op() = 0;
    t.BarDragPiece = -1;
}

void Move(platform::Window* board, const MouseEvent& e)
{
    MarkerState& m = Marker();
    BoardToolState& t = BoardTools();
    const int x = e.pt.x, y = e.pt.y;
    if (t.BarDragState != 0) {
        t.BarDragState = 0;
        EndCapture();
    }
    if (!IsMarkerDefined())
        return;
    UpdateBoardTransform(nullptr);
    int hit = -1;
    const int mode = CurrentToolMode();
    if (!Busy() && mode != ToolCutOrder && t.BarDragPiece >= 0 &&
        ((e.flags & platform::MK_LBUTTON) || mode == ToolLeftShoot)) {
        const int stripe = m.StripeAdjust;
        m.StripeAdjust = 0;
        // One undo step for the piece's entry and its drop.
        const int snapshot = PushUndoSnapshot(1);
        if (PlacePieceOnMarker(t.BarDragPiece, PackBoardPoint(x, y), 1, 0, 0, 1)) {
            UpdateUsedLengthLine(0.0);
            RefreshPieceBarEntry(t.BarDragPiece, 0, 0);
            Op() = OpDrag;
            FreeDragGhost();
            DragGhost().placedByDrag = true;
            board->SetCapture();
            t.BarDragPiece = -1;
            m.MarkerModified = 1;
        } else {
            // Nothing placed: no step, and the steps Redo offered stay.
            DropStepIfUnchanged(snapshot);
        }
        m.StripeAdjust = stripe;
    } else if (mode == ToolLeftShoot && !(e.flags & platform::MK_LBUTTON) && Op() == OpDrag &&
               DragGhost().ghost.empty()) {
        // A piece just taken from the bar (no ghost yet) gets the lever at once; a running
        // free movement goes on until the next press.
        hit = HitTestPlacedItem(x, y);
        if (BeginLever(hit, x, y))
            Op() = OpLever;
    }
    if (Op() == 0 && (mode == ToolSelect || mode == ToolLeftShoot))
        hit = HitTestPlacedItem(x, y);
    platform::SetWindowCursor(*board, BoardCursorAt(x, y, e.flags, hit));
    switch (Op()) {
    case OpRotate:
        t.RotationAngle = RotateDragStep(board, x, y, (e.flags & platform::MK_CONTROL) ? 1 : 0);
        UpdateStatusLine(nullptr);
        break;
    case OpLever: MoveLever(board, x, y); break;
    case OpVerticalLine:
    case OpHorizontalLine: MoveCrosshair(board, x, y, Op()); break;
    case OpSpreadEdge: MoveCrosshair(board, x, y, 18); break;
    case OpShootDrag: Op() = OpDrag; [[fallthrough]];
    case OpDrag: DragSelection(board, x, y); break;
    case OpRubberBand:
    case OpZoomRect:
    case OpCompactRect: TrackRubberBand(board, x, y); break;
    default: break;
    }
    if (CMainFrame* frame = MainFrame()) {
        UpdateBoardTransform(nullptr);
        frame->ShowCursorPosition(ScreenToWorldX(x), ScreenToWorldY(y));
    }
}

void DoubleClick(platform::Window* board, const MouseEvent& e)
{
    MarkerState& m = Marker();
    if (Op() == OpShootDrag)
        Op() = OpDrag;
    if (!IsMarkerDefined() || Busy() || Op() == OpLever)
        return;
    const int mode = CurrentToolMode();
    if (mode == ToolCutOrder) {
        if ((e.flags & platform::MK_RBUTTON) && m.Items.count > 0) {
            BoardTools().CutOrderCursor = 0;
            SelectOnlyItem(0);
            ScrollToShowItem(0);
        }
        return;
    }
    if (mode != ToolSelect && mode != ToolLeftShoot)
        return;
    UpdateBoardTransform(nullptr);
    if (mode == ToolLeftShoot && Op() == OpDrag) {
        if (!EndDrag(board, 0))
            RepaintItem(BoardTools().ClickSelectedItem);
        Op() = 0;
    }
    const int hit = HitTestPlacedItem(e.pt.x, e.pt.y);
    if (hit < 0) {
        const int sel = GetSelectedPieceIndex();
        if (sel >= 0) {
            PushUndoSnapshot(1);
            PlacePieceOnMarker(sel, PackBoardPoint(e.pt.x, e.pt.y), 1, 0, 1, 1);
        }
    } else {
        SendToMain(kRemovePiecesCommand);
    }
    EndCapture();
    Op() = 0;
}

void RightDown(platform::Window* board, const MouseEvent& e)
{
    MarkerState& m = Marker();
    CallDisplay(DisplayHooks().HideItemInfo);
    if (Op() == OpShootDrag)
        Op() = OpDrag;
    if (m.Items.count == 0 || Busy())
        return;
    const int mode = CurrentToolMode();
    if (Op() == OpDrag) {
        MouseEvent up = e;
        up.kind = MouseEvent::LUp;
        up.flags |= platform::MK_SHIFT;
        LeftUp(board, up);
        return;
    }
    if (Op() != 0 || (mode == ToolSelect && (e.flags & platform::MK_SHIFT)))
        return;
    if (mode == ToolSelect || mode == ToolLeftShoot) {
        UpdateBoardTransform(nullptr);
        const int hit = HitTestPlacedItem(e.pt.x, e.pt.y);
        const PlacedItem* item = ItemAt(hit);
        if (item == nullptr)
            return;
        const int piece = FindPieceIndex(item->piece);
        if (GetSelectedPieceIndex() != -2 && piece >= 0)
            ShowPieceInBar(piece);
        if (!(item->flags & ItemSelected))
            SelectOnlyItem(hit);
        if (BeginLever(hit, e.pt.x, e.pt.y)) {
            board->UpdateWindow();
            Op() = OpLever;
            board->SetCapture();
        }
    }
}

void RightUp(platform::Window* board, const MouseEvent& e)
{
    MarkerState& m = Marker();
    if (m.Items.count == 0 || Busy())
        return;
    UpdateBoardTransform(nullptr);
    switch (Op()) {
    case OpLever:
        EndCapture();
        Lever().dropFlag = !(e.flags & platform::MK_LBUTTON);
        DropLever(board, e.flags, 1);
        Op() = 0;
        return;
    case OpDrag:
        if (CurrentToolMode() == ToolLeftShoot) {
            if (e.pt.x <= WorldToScreenX(m.MarkerLength) + 8 && e.pt.y >= WorldToScreenY(m.MarkerWidth) - 8)
                EndDrag(board, e.flags | platform::MK_SHIFT);
            Op() = 0;
        }
        return;
    default: break;
    }
    const unsigned held = platform::MK_LBUTTON | platform::MK_RBUTTON | platform::MK_MBUTTON |
                          platform::MK_SHIFT | platform::MK_CONTROL;
    if (Op() == 0 && !(e.flags & held) && HitTestPlacedItem(e.pt.x, e.pt.y) < 0) {
        const int command = ShowBoardContextMenu(board, e.pt.x, e.pt.y, 0);
        if (command != 0)
            SendToMain(command);
    }
}

// A right double click: with Shift in the select tool, the items inside the marker become the
// selection; otherwise, on empty board with the left button held, cut/plot order is switched.
void RightDoubleClick(platform::Window* board, const MouseEvent& e)
{
    MarkerState& m = Marker();
    if (m.Items.count == 0 || Busy() || Op() != 0)
        return;
    const int mode = CurrentToolMode();
    if (mode != ToolSelect || !(e.flags & platform::MK_SHIFT)) {
        UpdateBoardTransform(nullptr);
        if ((e.flags & platform::MK_LBUTTON) && HitTestPlacedItem(e.pt.x, e.pt.y) < 0)
            SendToMain(kCutPlotOrderCommand);
        return;
    }
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (item.piece == nullptr)
            continue;
        const bool inside = GetItemLeft(i) >= -kInsideTolerance && GetItemBottom(i) >= -kInsideTolerance &&
                            GetItemRight(i) <= m.MarkerLength + kInsideTolerance &&
                            GetItemTop(i) <= m.MarkerWidth + kInsideTolerance;
        if (inside)
            item.flags |= ItemSelected;
        else
            item.flags &= ~ItemSelected;
    }
    board->InvalidateRect(nullptr, true);
}

}  // namespace

platform::Cursor BoardCursorAt(int x, int y, unsigned flags, int hit)
{
    const auto c = [](ClassicCursor k) { return ClassicLayer().cursors[static_cast<std::size_t>(k)]; };
    const int op = Op(), mode = CurrentToolMode();
    const MarkerState& m = Marker();
    if (m.NestingBusyState != 0)
        return c(CursorRun);
    if (op == OpDrag || op == OpShootDrag)
        return c(CursorDrag);
    if (op == OpVerticalLine)
        return c(CursorSizeWestEast);
    if (op == OpHorizontalLine || op == OpSpreadEdge)
        return c(CursorSizeNorthSouth);
    switch (mode) {
    case ToolEditText: return c(CursorIBeam);
    case ToolEditNotch: return c(CursorSim);
    case ToolRotateCentre: return c(CursorRotateCentre);
    case ToolRotatePoint: return c(CursorRotate);
    case ToolMeasure: return c(CursorMeter);
    case ToolZoom:
    case ToolCutOrderZoom: return c(CursorZoom);
    case ToolCutOrder: return c(CursorSort);
    default: break;
    }
    if (op != 0 || hit >= 0)
        return c(mode == ToolLeftShoot ? CursorLeftAdjust : CursorArrow);
    if (SpreadShownNow() && IsMarkerDefined() && (flags & platform::MK_CONTROL) && NearMarkerTop(y))
        return c(CursorSizeNorthSouth);
    bool vertical = false;
    if (LineAt(x, y, &vertical) != -1)
        return c(vertical ? CursorSizeWestEast : CursorSizeNorthSouth);
    return c(mode == ToolLeftShoot ? CursorLeftAdjust : CursorArrow);
}

void BoardWindowProc(platform::Window* board, const platform::MouseEvent& e)
{
    if (board == nullptr)
        return;
    switch (e.kind) {
    case MouseEvent::Move: Move(board, e); break;
    case MouseEvent::LDown: LeftDown(board, e); break;
    case MouseEvent::LUp: LeftUp(board, e); break;
    case MouseEvent::LDblClk: DoubleClick(board, e); break;
    case MouseEvent::RDown: RightDown(board, e); break;
    case MouseEvent::RUp: RightUp(board, e); break;
    case MouseEvent::RDblClk: RightDoubleClick(board, e); break;
    case MouseEvent::MDown: SetBoardToolMode(5000); break;
    default: break;
    }
}

}  // namespace laymor
