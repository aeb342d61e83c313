/*
 * Paints, scrolls and prints the board on which pieces are drawn, and turns its mouse and key
 * input into tool calls, selections or numbered commands for the parent. State is shared through
 * function-level singletons: the view transform and board window in BoardViewState, the document
 * extents and cursor lock in BoardState, the callbacks in the hook tables. Screen and print both
 * draw through that one transform, so m_printing keeps window paints out while pages are made. A
 * paint and a scroll exclude each other through m_busy. Create must run before the window is used,
 * since it publishes the board and gives the transform its first device rectangle.
 */
#include "patrona/canvas/Board.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "patrona/canvas/BoardKeys.h"
#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/Guides.h"
#include "patrona/canvas/Hover.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/Rulers.h"
#include "patrona/canvas/ToolCursors.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/ViewCommands.h"
#include "patrona/canvas/ContourPathView.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/canvas/Zoom.h"
#include "patrona/designfile/AllDataImporter.h"
#include "patrona/designfile/PieceListUndoOps.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/internals/TextCommands.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/beep.h"
#include "platform/clock.h"
#include "platform/HookSlots.h"
#include "platform/cursor.h"
#include "platform/dragdrop.h"
#include "platform/picture.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/PieceBoard.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/output/PointMarkBatch.h"
#include "platform/gdi.h"
#include "platform/profile.h"
#include "platform/StateReset.h"

// Built on first use and kept for the whole run, so references to it stay valid; ResetBoardState
// assigns new contents and does not replace the object.
CBoardState& BoardState()
{
    static CBoardState state;
    return state;
}

namespace {

// A gap of exactly 600 ms no longer counts as a double click, because the test uses a strict
// less-than.
constexpr int DoubleClickMs = 600;
// Half the system double-click rectangle.
constexpr int DoubleClickHalfWidth = 2;
constexpr int DoubleClickHalfHeight = 2;
constexpr int IdYes = 6, IdCancel = 2;
// Length of a scroll bar's range: thumb positions run from 0 to 100, whatever the size of the
// document.
constexpr int ScrollStep = 100;
// A printed page is drawn in bands of at most this many pixels.
constexpr int BandPixels = 0x800000;

CBoardHooks& Hooks()
{
    static CBoardHooks hooks;
    return hooks;
}

// Keeps the thumb position finite when the window spans the extents exactly: a divisor of 0
// becomes 1.0, while 250 or -3 pass through unchanged.
double Divisor(double d) { return std::fabs(d) < 1e-9 ? 1.0 : d; }

}  // namespace

CBoardHooks& BoardHooks() { return Hooks(); }
VELMORA_HOOK_TABLE(CBoardHooks, BoardHooks, ContextMenu, Command, SizeSetsSwapped, GetProgressText,
                   SetProgressText, EditElement);

// Reports a design change rather than invalidating a window, so callers need no board at hand.
void InvalidateBoard() { NoteDesignChanged(kDesignBoardChanged); }

namespace {
// The cursors the open wait pairs replaced, innermost last (an arrow for a pair begun
// without a board, so that every end finds its own begin).
std::vector<platform::Cursor>& SavedCursors()
{
    static std::vector<platform::Cursor> saved;
    return saved;
}
}  // namespace

// Pairs may nest. Each begin pushes one entry even when there is no board, so it must be matched
// by one EndBoardWaitCursor, or an outer pair would restore the wrong cursor.
void BeginBoardWaitCursor()
{
    SavedCursors().push_back(BoardViewState().BoardWindow
                                 ? platform::GetWindowCursor(*BoardViewState().BoardWindow)
                                 : platform::Cursor::Arrow);
    if (BoardViewState().BoardWindow)
        platform::SetWindowCursor(*BoardViewState().BoardWindow, platform::Cursor::Wait);
}

void EndBoardWaitCursor()
{
    // An end without a begin does nothing. This also covers a pair that was open when
    // ResetBoardState cleared the stack.
    if (SavedCursors().empty())
        return;
    // Copied by value before the pop, which destroys the stack entry. The entry is popped even if
    // the board has gone, to keep the pairs in step.
    const platform::Cursor previous = SavedCursors().back();
    SavedCursors().pop_back();
    if (BoardViewState().BoardWindow)
        platform::SetWindowCursor(*BoardViewState().BoardWindow, previous);
}

// Draws the board's picture through a view the caller has set up, without going through a window
// paint.
void DrawBoardContents(CViewTransform& view)
{
    // The cast yields null both when there is no board window and when the window is of another
    // type; either way the drawing falls to a temporary board.
    if (auto* board = dynamic_cast<CBoard*>(BoardViewState().BoardWindow)) {
        board->PaintTo(view, 1, -1, 0, 3);
        return;
    }
    // This board is never created as a window nor published in BoardViewState, so its destructor
    // leaves the real board window and hover state alone.
    CBoard detached;
    detached.PaintTo(view, 1, -1, 0, 3);
}

namespace {

// Shared-model documents dragged onto a board: a copy is offered for data in
// "Tailora Clip Format"; a drop turns the document into pieces centred on the drop point
// (one undo step) and repaints the board.
class CBoardDropTarget final : public platform::DropTarget {
public:
    int OnDragOver(const platform::DropData& data, platform::Point) override
    {
        return data.Has(AllDataClipFormat) ? platform::DROPEFFECT_COPY : platform::DROPEFFECT_NONE;
    }
    bool OnDrop(const platform::DropData& data, platform::Point pt) override
    {
        CAllDataImporter importer("", -1);
        // A failed paste reports the drop as not taken and asks for no repaint.
        if (!importer.PasteAllData(&data, &pt))
            return false;
        InvalidateBoard();
        return true;
    }
};

// One target serves every board. It is static because windows are registered with its address,
// which must outlive them.
CBoardDropTarget& BoardDropTarget()
{
    static CBoardDropTarget target;
    return target;
}

}  // namespace

CBoard::CBoard()
{
    // Chooses how OnPaint works: non-zero, the default, draws into a memory canvas first, and zero
    // draws straight onto the window.
    m_offPaint = platform::GetProfileInt(platform::kVelmoraIni, NotchSettingsSection(), "OffPaint", 1);
}

CBoard::~CBoard()
{
    // Rubber bands and previews outliving the board must not draw on it any more (they
    // draw once more when they go, to take their XOR picture off).
    if (ToolDispatchState().ToolPath && ToolDispatchState().ToolPath->GetLiveWindow() == this)
        ToolDispatchState().ToolPath->SetLiveWindow(nullptr);
    for (CContourPath* path : ToolPreviewPaths())
        if (path && path->GetLiveWindow() == this)
            path->SetLiveWindow(nullptr);
    // A board that is not the published one, such as the temporary in DrawBoardContents, must not
    // clear the pointer to the board in use.
    if (BoardViewState().BoardWindow == this) {
        // The hover bubble is a window over the board: it goes first.
        ResetHover();
        BoardViewState().BoardWindow = nullptr;
    }
    platform::RegisterDropTarget(*this, nullptr);
}

// Returns false if the window can't be made, before any shared state is touched. Otherwise the
// board is published first, so that the tool and size calls that follow find it in BoardViewState.
bool CBoard::Create(const platform::Rect& rect, platform::Window* parent)
{
    if (!CreateWindowFrom(platform::DialogTemplate{"Board", rect, {}, parent != nullptr}, parent))
        return false;
    BoardViewState().BoardWindow = this;
    platform::RegisterDropTarget(*this, &BoardDropTarget());
    // Only an unset mode is replaced; a tool chosen before the board existed stays chosen.
    if (ToolModeState().ToolMode == 0)
        SetToolMode(ToolModeSelect);
    // Called directly so that the transform has a device rectangle at once, without waiting for a
    // size event.
    OnSize(rect.Width(), rect.Height());
    return true;
}

int CBoard::Now() const { return platform::MillisecondsOfDay(); }

// Draws one full picture on the given device context. With direct set it limits the work to the
// clip rectangle, otherwise it draws everything through the shared transform. The caller must
// detach the context from the transform afterwards, as OnPaint does.
void CBoard::PaintContents(platform::DC& dc, int screen, int direct)
{
    BoardViewState().ViewTransform.SetDC(&dc, screen);
    // What draws on a device context (labels, notches, texts) maps as the board does.
    FitOutputToBoard();
    const platform::Rect client = GetClientRect();
    dc.FillRect(client, CColorTable::GetColor(0));
    dc.SetBkColor(CColorTable::GetColor(0));
    // The direct path starts from the whole client area if the context has no clip rectangle.
    if (direct) {
        // Straight onto the window: only what the paint's clip uncovers is drawn anew.
        const platform::Rect* clip = dc.GetClipRect();
        PaintOnDC(dc, clip ? *clip : client, 1, -1, 0, 3);
    } else {
        PaintTo(BoardViewState().ViewTransform, 1, -1, 0, 3);
    }
    // The paint covered the hover highlight: drawn again where the mouse is.
    if (screen)
        TrackHoverAfterPaint(dc);
}

// Draws into the memory canvas and copies the result to the window, or draws directly when the
// canvas is switched off or can't be made. The rubber band goes on last, on the window's own
// context, so it never becomes part of the canvas.
void CBoard::OnPaint(platform::DC& dc)
{
    // While printing, the shared transform is set for the page, so a window paint would use the
    // wrong mapping. The busy test stops a paint from starting inside another paint or a scroll.
    if (m_printing || m_busy)
        return;
    // A paint that fails part way must not leave the board marked busy for good.
    struct BusyScope {
        int& busy;
        explicit BusyScope(int& b) : busy(b) { busy = 1; }
        ~BusyScope() { busy = 0; }
    } scope(m_busy);
    // Samples the mapping to find out whether the rulers are stale. Two X values catch a
    // horizontal shift as well as a change of scale: moving by 10 units changes both samples,
    // while zooming changes the distance between them.
    const double mapping[3] = {BoardViewState().ViewTransform.DeviceToWorldX(0),
                               BoardViewState().ViewTransform.DeviceToWorldX(1000),
                               BoardViewState().ViewTransform.DeviceToWorldY(0)};
    if (!std::equal(mapping, mapping + 3, m_rulerMapping)) {
        // Stored before the rulers are invalidated, so the next paint with the same mapping leaves
        // them alone.
        std::copy(mapping, mapping + 3, m_rulerMapping);
        InvalidateRulers();
    }
    const platform::Rect client = GetClientRect();
    platform::DC* memory = m_offPaint ? PaintCanvas(client) : nullptr;
    if (memory) {
        // The screen's physical size, for the zoom to real size.
        const int mmW = dc.GetDeviceCaps(platform::HORZSIZE), mmH = dc.GetDeviceCaps(platform::VERTSIZE);
        // Millimetres become centimetres, so 520 mm gives 52.0. A device that reports zero leaves
        // the earlier sizes in place.
        if (mmW > 0 && mmH > 0) {
            BoardViewState().ViewTransform.PhysicalWidthCm = mmW / 10.0;
            BoardViewState().ViewTransform.PhysicalHeightCm = mmH / 10.0;
        }
        // Only what the window asks for goes to it.
        const platform::Rect* clip = dc.GetClipRect();
        platform::Rect shown = clip ? *clip : client;
        // Cuts the clip to the client area, because the canvas is only that large and has no
        // pixels beyond it.
        shown = {std::max(shown.left, client.left), std::max(shown.top, client.top),
                 std::min(shown.right, client.right), std::min(shown.bottom, client.bottom)};
        // Captures by reference, so it may be called only while this paint's locals live. It is
        // handed to BeginOffscreenPaint, and EndOffscreenPaint comes before they go out of scope.
        auto copy = [&] {
            if (!shown.IsEmpty())
                dc.BitBlt({shown.left, shown.top}, {shown.Width(), shown.Height()}, *memory,
                          {shown.left, shown.top}, platform::SRCCOPY);
        };
        BoardViewState().ViewTransform.BeginOffscreenPaint(copy);
        {
            // The inner braces end this batch before EndOffscreenPaint and the final copy, so
            // whatever its destructor does to the canvas is still part of the picture shown.
            const CPointMarkBatchScope marks;
            BoardViewState().ViewTransform.SetDropsEmptyLines(true);
            PaintContents(*memory, 1, 0);
            BoardViewState().ViewTransform.SetDropsEmptyLines(false);
        }
        BoardViewState().ViewTransform.EndOffscreenPaint();
        copy();
    } else {
        // No memory canvas: paint straight onto the window rather than give up; the
        // design and its unsaved changes stay as they are.
        PaintContents(dc, 1, 1);
    }
    // The context belongs to this paint only; the transform must not keep a pointer to it after
    // the paint returns.
    BoardViewState().ViewTransform.SetDC(nullptr, 1);
    // The paint covered the rubber band where it painted: drawn again there (and only
    // there), the next move's erase finds it.
    if (ToolDispatchState().ToolPath && ToolDispatchState().ToolPath->GetLiveWindow() == this)
        ToolDispatchState().ToolPath->DrawWholeLiveOn(dc);
}

// Returns the reusable canvas, or null if none could be made. It is rebuilt when the client size
// changes, and after a failure the missing context makes the next paint try again.
platform::DC* CBoard::PaintCanvas(const platform::Rect& client)
{
    const platform::Size size{client.Width(), client.Height()};
    if (!m_canvas.dc || size.cx != m_canvasSize.cx || size.cy != m_canvasSize.cy) {
        // Releases the old canvas before the new one is made, so that two full-size bitmaps are
        // not held at once.
        m_canvas = {};
        m_canvas = platform::CreateMemoryCanvas(size);
        m_canvasSize = size;
        if (m_canvas.dc)
            m_canvas.dc->SaveDC();
    } else {
        // Each paint starts from the settings of a new picture (pen, clip, origins...):
        // only the pixels carry over, and the paint covers them all.
        m_canvas.dc->RestoreDC(1);
        m_canvas.dc->SaveDC();
    }
    return m_canvas.dc.get();
}

void CBoard::OnSize(int cx, int cy)
{
    // At 20 pixels or less in either direction the mapping and the stored world window are left as
    // they were, so a collapsed window does not spoil the view.
    m_sizeUsable = cx > 20 && cy > 20;
    if (!m_sizeUsable)
        return;
    BoardViewState().ViewTransform.SetDeviceRect(20, 20, cx - 20, cy - 20);
    // The same world window is fitted to the new device rectangle, then read back, so that
    // scrolling starts from what the transform really shows.
    BoardViewState().ViewTransform.ReapplyWorldWindow();
    BoardViewState().ViewTransform.GetWorldWindow(
        BoardViewState().BoardWorldWindow[0], BoardViewState().BoardWorldWindow[1],
        BoardViewState().BoardWorldWindow[2], BoardViewState().BoardWorldWindow[3]);
    Invalidate(false);
    KeepCursorLocksOnTheirLines();
}

// Moves the window to a new left edge, or to a new top edge when vertical is set, keeping its
// size. With extents 0 to 200 and a width of 50, an edge of 180 is held at 150.
void CBoard::ScrollTo(int vertical, double edge)
{
    double* v = BoardViewState().BoardWorldWindow;
    const double* e = BoardState().DocumentExtents;
    const double w = v[2] - v[0], h = v[3] - v[1];
    if (!vertical) {
        // The lower bound is applied last, so a window wider than the document settles on the left
        // extent.
        edge = std::fmax(std::fmin(edge, e[2] - w), e[0]);
        // Moves of less than a hundredth of the window are dropped, which also ends a scroll that
        // is already at its limit without a repaint.
        if (std::fabs(edge - v[0]) < w / 100.0)
            return;
        BoardViewState().ViewTransform.SetWorldWindow(edge, v[1], edge + w, v[3], 1);
    } else {
        // World Y grows upwards, so the edge here is the top. The upper bound is applied last: a
        // window taller than the document settles on its top.
        edge = std::fmin(std::fmax(edge, e[1] + h), e[3]);
        if (std::fabs(edge - v[3]) < h / 100.0)
            return;
        BoardViewState().ViewTransform.SetWorldWindow(v[0], edge - h, v[2], edge, 1);
    }
    // v points into the shared state, so this stores what the transform settled on before the
    // scroll bars are worked out from it.
    BoardViewState().ViewTransform.GetWorldWindow(v[0], v[1], v[2], v[3]);
    UpdateScrollBars();
    Invalidate(false);
    // The rulers recompute their ticks from the new window when they repaint.
    if (CRulerView* ruler = vertical ? RulerWindows().VerticalRuler : RulerWindows().HorizontalRuler)
        ruler->Invalidate(false);
    KeepCursorLocksOnTheirLines();
}

// Exchanges the active size set with the second one, in the tables and in the pieces. A given
// piece takes precedence, then an index; with no piece and a negative index the whole array is
// done. An index past the end swaps the tables but no piece.
void CBoard::SwapSizeSets(int flag, int index, Celement* piece)
{
    CDesignContext& d = Design();
    // The larger count is used so that no entry of the longer set is left behind: with 5 and 8
    // sizes, 8 slots are exchanged. The clamp keeps the loop inside the tables.
    const int count = std::clamp(std::max(d.SizeCount, d.SecondSetSizeCount), 0, SizeTableSlots);
    std::swap(d.BaseSizeIndex, d.SecondSetBaseIndex);
    std::swap(d.SizeCount, d.SecondSetSizeCount);
    for (int i = 0; i < count; ++i)
        std::swap(d.SizeTable[i], d.SecondSizeTable[i]);
    CallHook(Hooks().SizeSetsSwapped, flag);
    auto swapPiece = [](Celement* p) {
        if (!p)
            return;
        Celement* partner = p->GetSeamPartner();
        // A piece is swapped together with its linked piece, its seam partner and the partner's
        // linked piece, so related pieces stay on the same size set. Missing ones are null and
        // skipped.
        for (Celement* q : {p, p->GetLinkedPiece(), partner, partner ? partner->GetLinkedPiece() : nullptr})
            if (q)
                SwapPieceSizeSets(*q);
    };
    CPieceArray* array = d.PieceArray.get();
    if (piece)
        swapPiece(piece);
    else if (index >= 0)
        swapPiece(array && index < array->GetSize() ? array->GetAt(index) : nullptr);
    else
        for (int i = 0; array && i < array->GetSize(); ++i)
            swapPiece(array->GetAt(i));
    Invalidate(false);
}

void CBoard::OnScroll(bool vertical, int code, int pos)
{
    if (vertical)
        OnVScroll(code, pos);
    else
        OnHScroll(code, pos);
}

// Turns a scroll code into a wanted left edge and leaves the limits to ScrollTo. Codes not listed
// move nothing. A scroll arriving during a paint or another scroll is dropped.
void CBoard::OnHScroll(int code, int pos)
{
    if (m_busy)
        return;
    m_busy = 1;
    const double* v = BoardViewState().BoardWorldWindow;
    const double* e = BoardState().DocumentExtents;
    const double w = v[2] - v[0];
    double x0 = v[0];
    bool move = true;
    switch (code) {
    case SB_LINELEFT: x0 -= w / 10; break;
    case SB_LINERIGHT: x0 += w / 10; break;
    case SB_PAGELEFT: x0 -= 0.9 * w; break;
    case SB_PAGERIGHT: x0 += 0.9 * w; break;
    // The inverse of the formula in UpdateScrollBars. With extents 0 to 500 and a window 100 wide,
    // position 25 gives 0 + 25 * 400 / 100 = 100.
    case SB_THUMBPOSITION: x0 = e[0] + pos * (e[2] - e[0] - w) / ScrollStep; break;
    case SB_LEFT: x0 = e[0]; break;
    case SB_RIGHT: x0 = e[2] - w; break;
    default: move = false;
    }
    if (move)
        ScrollTo(0, x0);
    m_busy = 0;
}

// Works on the top edge of the window. World Y grows upwards while the bar counts downwards, so
// line up adds and line down subtracts.
void CBoard::OnVScroll(int code, int pos)
{
    if (m_busy)
        return;
    m_busy = 1;
    const double* v = BoardViewState().BoardWorldWindow;
    const double* e = BoardState().DocumentExtents;
    const double h = v[3] - v[1];
    double y1 = v[3];
    bool move = true;
    switch (code) {
    case SB_LINEUP: y1 += h / 10; break;
    case SB_LINEDOWN: y1 -= h / 10; break;
    case SB_PAGEUP: y1 += 0.9 * h; break;
    case SB_PAGEDOWN: y1 -= 0.9 * h; break;
    // Position 0 is the top of the document. With extents 0 to 500 and a height of 100, position
    // 25 puts the top edge at 500 - 100 = 400.
    case SB_THUMBPOSITION: y1 = e[3] - pos * (e[3] - e[1] - h) / ScrollStep; break;
    case SB_TOP: y1 = e[3]; break;
    case SB_BOTTOM: y1 = e[1] + h; break;
    default: move = false;
    }
    if (move)
        ScrollTo(1, y1);
    m_busy = 0;
}

// Gives each bar a range of 100 if part of the document lies outside the client area in that
// direction, else a range of 0. Without a current piece both ranges are 0.
void CBoard::UpdateScrollBars()
{
    auto bar = [this](int vertical, int maxPos, int pos) { SetScrollBar(vertical != 0, maxPos, pos); };
    if (!GetCurrentPiece()) {
        bar(0, 0, 0);
        bar(1, 0, 0);
        return;
    }
    const double* v = BoardViewState().BoardWorldWindow;
    const double* e = BoardState().DocumentExtents;
    const platform::Rect c = GetClientRect();
    const double w = v[2] - v[0], h = v[3] - v[1];
    // Tests the full client area and not the world window, so content still visible in the margin
    // around the mapped rectangle needs no bar.
    const bool across = BoardViewState().ViewTransform.DeviceToWorldX(c.left) > e[0] ||
                        BoardViewState().ViewTransform.DeviceToWorldX(c.right) < e[2];
    const bool down = BoardViewState().ViewTransform.DeviceToWorldY(c.bottom) > e[1] ||
                      BoardViewState().ViewTransform.DeviceToWorldY(c.top) < e[3];
    // For extents 0 to 500, a width of 100 and a left edge of 100, this gives 100 * 100 / 400 =
    // 25. The fraction is cut off.
    bar(0, across ? ScrollStep : 0, across ? int((v[0] - e[0]) * ScrollStep / Divisor(e[2] - e[0] - w)) : 0);
    bar(1, down ? ScrollStep : 0, down ? int((e[3] - v[3]) * ScrollStep / Divisor(e[3] - e[1] - h)) : 0);
}

// Decides whether a press completes a pair, and updates the caller's record of the last press.
// Left and right buttons pass separate records, so their presses never pair with each other.
bool CBoard::IsDoubleClick(int& lastTime, platform::Point& lastPt, platform::Point pt, int now) const
{
    // Times are milliseconds of the day and start again at midnight. The test for a negative gap
    // makes a press just after midnight count as a new first press.
    const bool twice = now - lastTime >= 0 && now - lastTime < DoubleClickMs &&
                       std::abs(pt.x - lastPt.x) <= DoubleClickHalfWidth &&
                       std::abs(pt.y - lastPt.y) <= DoubleClickHalfHeight;
    if (!twice) {
        lastTime = now;
        lastPt = pt;
    } else {
        // A third press starts a new pair.
        lastTime = now - DoubleClickMs;
    }
    return twice;
}

// Routes mouse events to the tools, the editors or the context menu. A pending point request comes
// before everything else and takes the next press.
void CBoard::OnMouse(const platform::MouseEvent& e)
{
    using platform::MouseEvent;
    const bool press =
        e.kind == MouseEvent::LDown || e.kind == MouseEvent::LDblClk || e.kind == MouseEvent::RDown;
    if (press && BoardState().BoardPointRequest.active) {
        // The request is closed and filled in before the command is sent, so the receiver finds
        // the answer ready and may start a new request.
        BoardState().BoardPointRequest.active = 0;
        BoardState().BoardPointRequest.picked = 1;
        BoardState().BoardPointRequest.x = e.pt.x;
        BoardState().BoardPointRequest.y = e.pt.y;
        if (GetParent())
            GetParent()->SendCommand(BoardState().BoardPointRequest.commandId);
        return;
    }
    const unsigned flags = e.flags;
    if (e.kind != MouseEvent::Move)
        HideRulerCursors();
    switch (e.kind) {
    case MouseEvent::LDown:
    case MouseEvent::LDblClk:
        // The board keeps its own double-click test: the platform's may differ.
        if (IsDoubleClick(m_lastLeftTime, m_lastLeftPt, e.pt, Now())) {
            // The second press of a pair never reaches ToolDispatch. It opens an editor only when
            // the select tool is between steps.
            if (ToolModeState().ToolMode == ToolModeSelect && ToolModeState().ToolSubState == 0)
                DoubleClickEdit(e.pt.x, e.pt.y, 1);
            break;
        }
        ToolDispatch(flags, e.pt.x, e.pt.y, 0);
        // Cleared after the dispatch, so the press is handled with the lock still set; a lock
        // lasts for one left press.
        BoardState().CursorLock.vertical = 0;
        BoardState().CursorLock.horizontal = 0;
        break;
    case MouseEvent::RDown: {
        const int now = Now();
        if (IsDoubleClick(m_lastRightTime, m_lastRightPt, e.pt, now)) {
            // Remembered so that the release belonging to this press opens no menu.
            m_lastRightDblTime = now;
            ToolDispatch(flags, e.pt.x, e.pt.y, 1);
        }
        break;
    }
    case MouseEvent::RUp: {
        // The release that ends a double click opens no menu.
        if (Now() - m_lastRightDblTime < DoubleClickMs)
            break;
        m_lastRightUpPt = e.pt;
        // Menu kinds: 1 while a tool is in the middle of a step, 2 over empty board with a current
        // piece, 0 over a piece. Empty board without a current piece opens no menu.
        int kind = 1;
        if (ToolModeState().ToolSubState == 0) {
            const int under = PickPieceAt(e.pt.x, e.pt.y, 0);
            if (under < 0) {
                if (!GetCurrentPiece())
                    break;
                kind = 2;
            } else {
                // The piece under the mouse becomes current before the menu opens, so the menu's
                // commands act on the piece that was clicked.
                if (under != GetCurrentPieceIndex()) {
                    if (ModelHooks().ActivatePiece)
                        ModelHooks().ActivatePiece(under);
                    else
                        SetCurrentPieceIndex(under);
                }
                kind = 0;
                CallHook(ToolHandlers().contextSelect, 0, e.pt.x, e.pt.y);
            }
        }
        m_contextMenuPt = e.pt;
        CallHook(Hooks().ContextMenu, kind, e.pt.x + 2, e.pt.y + 2);
        break;
    }
    case MouseEvent::MDown:
        ResetToSelectTool();
        platform::SetWindowCursor(*this, platform::Cursor::Arrow);
        break;
    case MouseEvent::LUp: BoardMouseUp(flags, e.pt.x, e.pt.y); break;
    case MouseEvent::Wheel: ZoomStepAt(e.wheelDelta > 0 ? 1 : 0, e.pt); break;
    case MouseEvent::Move:
        // Kept because key presses carry no position: the cursor locks and Ctrl+Tab use the last
        // one seen here.
        m_cursor = e.pt;
        ToolDispatchState().BoardMousePoint = e.pt;
        BoardMouseMove(flags, e.pt.x, e.pt.y);
        break;
    default: break;
    }
}

// Offers a key in a fixed order: a pending point request, the Shift shortcuts, the tool keys, the
// ToolKey hook, then the board's own keys. The first one that takes it ends the search, so moving
// a block changes who wins.
void CBoard::OnKey(const platform::KeyEvent& e)
{
    // Shift pressed or let go during a drag changes what a drop will do: show it.
    if (e.vk == VkShift && ToolModeState().ToolSubState != 0)
        ShowBoardToolCursor(ToolModeState().ToolMode, e.down ? platform::MK_SHIFT : 0u);
    if (!e.down)
        return;
    if (BoardState().BoardPointRequest.active) {
        // Any key press cancels the request. The same command is sent as for a pick, and picked
        // set to 0 tells the receiver that no point was given.
        BoardState().BoardPointRequest.active = 0;
        BoardState().BoardPointRequest.picked = 0;
        if (GetParent())
            GetParent()->SendCommand(BoardState().BoardPointRequest.commandId);
        return;
    }
    const bool shift = e.flags & platform::MK_SHIFT;
    // Shift combinations not listed here, such as Shift+Tab and Shift+Insert, go on to the
    // handling below.
    if (shift && e.vk != VkShift) {
        switch (e.vk) {
        case 'P': SetSnapTargets(1, 0, 0, 0); return;
        case 'N': SetSnapTargets(0, 1, 0, 0); return;
        case 'I':
        case 'S': SetSnapTargets(0, 0, 1, 0); return;
        case 'A':
        case 'D': SetSnapTargets(0, 0, 0, 1); return;
        case 'Z': {
            // The key's import has no document to read: it says so rather than doing nothing.
            CAllDataImporter importer("", -1);
            if (!importer.ImportFile())
                CallHook(ModelHooks().AppMessageBox, 0, importer.GetError(),
                         platform::MB_OK | platform::MB_ICONINFORMATION);
            return;
        }
        case 'U':
            BoardState().CursorLock.vertical = 0;
            BoardState().CursorLock.horizontal = 0;
            return;
        case 'V':
        case 'H': {
            // At the cursor, or at the last fixed point of a polyline under way.
            platform::Point at = m_cursor;
            if (ToolDispatchState().ToolPath && ToolDispatchState().ToolPath->GetEndIndex() >= 1) {
                // The end index belongs to the point that is still moving, so the one before it is
                // the last fixed point.
                const int last = ToolDispatchState().ToolPath->GetEndIndex() - 1;
                at = {
                    BoardViewState().ViewTransform.WorldToDeviceX(ToolDispatchState().ToolPath->GetX(last)),
                    BoardViewState().ViewTransform.WorldToDeviceY(ToolDispatchState().ToolPath->GetY(last))};
            }
            const bool vertical = e.vk == 'V';
            // Exactly one direction is locked; choosing the other replaces it. The point is stored
            // in device and world units, because a scroll or resize moves the device position of a
            // world line.
            BoardState().CursorLock.vertical = vertical;
            BoardState().CursorLock.horizontal = !vertical;
            BoardState().CursorLock.deviceX = at.x;
            BoardState().CursorLock.worldX = BoardViewState().ViewTransform.DeviceToWorldX(at.x);
            BoardState().CursorLock.deviceY = at.y;
            BoardState().CursorLock.worldY = BoardViewState().ViewTransform.DeviceToWorldY(at.y);
            // Replays a move at the present position, so the lock takes effect before the mouse
            // next moves.
            BoardMouseMove(0, m_cursor.x, m_cursor.y);
            return;
        }
        default: break;
        }
    }
    const bool ctrl = e.flags & platform::MK_CONTROL;
    // The keys the main window's accelerators give the tools first.
    switch (e.vk) {
    case VkEscape:
    case VkF2:
    case VkF3:
    case VkF4:
    case VkF7:
    case VkSpace: ToolKeyDown(e.vk); return;
    // Delete goes to the tool first. Only if the tool declines does it go on to the hook and then
    // to the delete command below.
    case VkDelete:
        if (ToolKeyDown(e.vk))
            return;
        break;
    default: break;
    }
    if (BoardKeyHooks().ToolKey && BoardKeyHooks().ToolKey(e.vk, e.flags))
        return;
    if ((ctrl && (e.vk == 'C' || e.vk == VkInsert))) {
        SendToParent(8214);
        return;
    }
    // Ctrl+V arrives here only without Shift, since Shift+V has already been taken as a cursor
    // lock.
    if ((shift && e.vk == VkInsert) || (ctrl && e.vk == 'V')) {
        SendToParent(8215);
        return;
    }
    switch (e.vk) {
    case VkTab:
        // If no other piece lies under the cursor, Ctrl+Tab goes on to act as a plain Tab.
        if (ctrl && ActivatePieceUnderCursor())
            break;
        if (ToolModeState().ToolMode == 35 || ToolModeState().ToolSubState == 0)
            SendToParent(shift ? 234 : 233);
        break;
    case VkReturn: DoubleClickEdit(-1, -1, 0); break;
    case VkPrior: SelectNeighbourPiece(1); break;
    case VkNext: SelectNeighbourPiece(0); break;
    case VkLeft: StepSelection(1, 1); break;
    case VkUp: StepSelection(1, 0); break;
    case VkRight: StepSelection(0, 1); break;
    case VkDown: StepSelection(0, 0); break;
    case VkEnd: ResetToSelectTool(); break;
    case VkDelete: SendToParent(8219); break;
    case VkF9: ShowOnlyCurrentPiece(); break;
    default:
        if (const int command = BoardViewKeyCommand(e.vk))
            SendToParent(command);
        break;
    }
}

// Maps a view key to its command number, with 0 meaning that the key has none; OnKey sends nothing
// in that case.
int BoardViewKeyCommand(int vk)
{
    switch (vk) {
    case VkHome: return 255;
    case VkAdd:
    case VkPlus: return 642;
    case VkSubtract:
    case VkMinus: return 641;
    default: return 0;
    }
}

// The Command hook takes precedence over the parent window, and exactly one of them gets the
// command. With neither present it is dropped.
void CBoard::SendToParent(int id)
{
    if (Hooks().Command)
        Hooks().Command(id);
    else if (GetParent())
        GetParent()->SendCommand(id);
}

// Returns 1 only if the current piece changed. Empty board and the piece that is already current
// both give 0.
int CBoard::ActivatePieceUnderCursor()
{
    const int index = PickPieceAt(m_cursor.x, m_cursor.y, 0);
    if (index < 0 || index == GetCurrentPieceIndex())
        return 0;
    if (ModelHooks().ActivatePiece)
        ModelHooks().ActivatePiece(index);
    else
        SetCurrentPieceIndex(index);
    NoteDesignChanged(kDesignPiecesBarChanged, 1);
    InvalidateBoard();
    return 1;
}

// Opens the editor for the most specific selection: points, then notches, a dart, an axis, a
// single element, and last a guide or the piece itself. The first match ends the search. Enter
// passes fromMouse as 0 with -1 for both coordinates, so x and y may be used only for a mouse
// call.
void CBoard::DoubleClickEdit(int x, int y, int fromMouse)
{
    if (!GetCurrentPiece())
        return;
    HideRulerCursors();
    ToolKeyDown(VkEscape);
    // Escape undoes a step the tool left open, which puts a new piece in the old one's place.
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    for (int i = 0; i < piece->GetPointCount(); ++i) {
        if (piece->GetPointAt(i)->IsSelected()) {
            SendToParent(8684);  // the point editor
            return;
        }
    }
    // Selected notches go to Properties; a selected dart is rebuilt through its dialog.
    if (FindSelectedNotches(nullptr, nullptr, nullptr, nullptr, nullptr)) {
        SendToParent(8220);
        return;
    }
    if (FindSelectedDart(nullptr)) {
        SendToParent(659);
        return;
    }
    // A selected axis: a double click pleats along it, Enter asks its kind.
    if (Caxe* axis = FindSelectedAxe(nullptr)) {
        if (fromMouse) {
            SendToParent(657);
        } else {
            EditAxisKind(axis);
            InvalidateBoard();
        }
        return;
    }
    // The one selected element of the piece (two or more count as none): a text opens
    // its editor.
    Cspecial_list* only = FindCurrentSelectedSpecial(0);
    // The search resumes behind the first selected element; finding another means that no single
    // one is meant, and the code goes on to guides and the piece.
    if (only && !Cspecial_list::FindSelected(only->GetNextSpecial(), 0)) {
        if (auto* text = dynamic_cast<CspText*>(only)) {
            EditTextDialog(*text);
            InvalidateBoard();
            return;
        }
        // Buttons and circles open their editors through Properties.
        if (only->GetSpecialKind() == SpecialKindButton || only->GetSpecialKind() == SpecialKindCircle) {
            SendToParent(8220);
            return;
        }
        // A hook that returns false has not handled the element, so the call goes on as if none
        // were selected.
        if (Hooks().EditElement && Hooks().EditElement(*piece, *only)) {
            ClearPointMarkers();
            InvalidateBoard();
            return;
        }
    }
    if (fromMouse && BoardGuides().EditAt(0, x, y))
        return;
    // A double click on the current piece, or Enter, opens the piece dialog.
    const bool onPiece = fromMouse && PickPieceAt(x, y, 0) == GetCurrentPieceIndex();
    if (fromMouse)
        ShowRulerCursors({x, y});
    // Enter opens the piece dialog wherever the mouse is. A double click does so only on the
    // current piece, and beeps elsewhere.
    if (!fromMouse || onPiece)
        SendToParent(8223);
    else
        platform::Beep();
}

CBoardKeyHooks& BoardKeyHooks()
{
    static CBoardKeyHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CBoardKeyHooks, BoardKeyHooks, ToolKey);

void ResetBoardKeyHooks() { BoardKeyHooks() = CBoardKeyHooks(); }

// Makes the next piece on the board current, or the previous one if backward is set, wrapping
// round at the ends. If no other piece is on the board the selection stays.
void SelectNeighbourPiece(int backward)
{
    CPieceArray* array = Design().PieceArray.get();
    const int start = GetCurrentPieceIndex();
    const int n = array ? array->GetSize() : 0;
    if (start < 0 || n < 2)
        return;
    // Stepping back adds n - 1 instead of subtracting 1, so the remainder is never negative: with
    // 5 pieces, index 0 goes to (0 + 4) % 5 = 4. The loop ends when it is back at the start.
    for (int i = (start + (backward ? n - 1 : 1)) % n; i != start; i = (i + (backward ? n - 1 : 1)) % n) {
        Celement* piece = array->GetAt(i);
        if (piece && piece->IsOnBoard()) {
            if (ModelHooks().ActivatePiece)
                ModelHooks().ActivatePiece(i);
            else
                SetCurrentPieceIndex(i);
            if (ToolModeState().ToolSubState != 0)
                InvalidateBoard();
            return;
        }
    }
}

// Clears the board except for the current piece and the head of its group. The user is asked first
// only if other pieces would go and the document has unsaved changes.
void ShowOnlyCurrentPiece()
{
    Celement* current = GetCurrentPiece();
    CPieceArray* array = Design().PieceArray.get();
    if (!current || !array)
        return;
    const int currentIndex = GetCurrentPieceIndex();
    const int head = FindPieceGroupHead(currentIndex);
    if (head < 0)
        return;
    bool alone = true;
    for (int i = 0; i < array->GetSize(); ++i) {
        const Celement* p = array->GetAt(i);
        // Pieces with a quantity of 0 do not count here, and the removal loop skips them by the
        // same test.
        if (i != currentIndex && p && p->IsOnBoard() && p->GetQuantity() != 0)
            alone = false;
    }
    if (!alone && Design().DocumentModified && AskQuestion(60527, IdYes) == IdCancel)
        return;
    ToolKeyDown(VkEscape);
    CUndoManager* undo = GetUndoManager();
    if (!alone)
        undo->BeginStep(60513u, 1);
    DissolvePieceGroup(head);
    const Celement* keep = array->GetAt(head);
    // Runs from the last index down, so an entry dropping out at i would not shift those still to
    // come.
    for (int i = array->GetSize() - 1; i >= 0; --i) {
        Celement* p = array->GetAt(i);
        if (!p || p == keep || p == current || !p->IsOnBoard() || p->GetQuantity() == 0)
            continue;
        DissolvePieceGroup(i);
        // Saved before the piece is taken off, so the undo step holds it as it was on the board.
        undo->SavePiece(i, 0);
        TakePieceOffBoard(i, 0, 0, 1);
    }
    NoteDesignChanged(kDesignBoardChanged);
    // Matches the condition under which BeginStep ran; an end without its begin would unbalance
    // the undo steps.
    if (!alone) {
        undo->EndStep();
        Design().DocumentModified = 1;
    }
}

// Prints the pages row by row by pointing the shared transform at one page after another. The
// first page needs no newPage call; if a later call returns false, printing stops and the result
// is false.
bool CBoard::PrintPages(platform::DC& dc, int deviceWidth, int deviceHeight,
                        const std::function<bool()>& newPage)
{
    // A full copy, put back at the end, so the screen returns to its own mapping and device
    // context. A refused page leaves the loop by break and gets there too.
    CViewTransform saved = BoardViewState().ViewTransform;
    auto DrawPage = [this] { PaintTo(BoardViewState().ViewTransform, 1, -1, 0, 3); };
    m_printing = 1;
    const int wasPrinting = std::exchange(PathDrawState().PrintingInProgress, 1);
    bool ok = true;
    const int pages = m_pagesAcross * m_pagesDown;
    for (int n = 1; n <= pages && ok; ++n) {
        if (n > 1 && newPage && !newPage()) {
            ok = false;
            break;
        }
        // Pages are numbered from 1. With 3 across, page 5 is row 1, column 1: one page width
        // right of the left edge and one page height below the top, since Y grows upwards.
        const int row = (n - 1) / m_pagesAcross, column = (n - 1) % m_pagesAcross;
        const double left = m_printLeft + column * m_pageWidth;
        const double top = m_printTop - row * m_pageHeight;
        BoardViewState().ViewTransform.SetPrinting(1);
        BoardViewState().ViewTransform.SetDeviceRect(0, 0, deviceWidth, deviceHeight);
        BoardViewState().ViewTransform.SetWorldWindow(left, top - m_pageHeight, left + m_pageWidth, top, 1);
        BoardViewState().ViewTransform.SetDC(&dc, 0);
        // Labels, notches and texts draw through this second mapping, so it must describe the same
        // page as the view.
        SetOutputDeviceRect(0, 0, deviceWidth, deviceHeight);
        SetOutputWorldWindow(left, top - m_pageHeight, left + m_pageWidth, top, 1);
        const int mode = int(GetDisplayModeFlags() & 3);
        // The product is taken in 64 bits, because large page sizes in device pixels could
        // overflow an int.
        if (mode == 0 || int64_t(deviceWidth) * deviceHeight <= BandPixels || deviceWidth <= 0) {
            DrawPage();
            continue;
        }
        // A width of 5000 gives 8388608 / 5000 = 1677 rows. A page 7000 high is then drawn in 5
        // bands, the last with 292 rows. The minimum of 1 keeps the loop moving for extremely wide
        // pages.
        const int rows = std::max(1, BandPixels / deviceWidth);
        for (int top = 0; top < deviceHeight; top += rows) {
            if (Hooks().GetProgressText && Hooks().SetProgressText)
                Hooks().SetProgressText(
                    ProgressPercentText(Hooks().GetProgressText(), top * 100 / deviceHeight));
            // Each band draws the whole page under a narrower clip. Clips can only be intersected,
            // so without the restore the second band would be cut to nothing.
            dc.SaveDC();
            dc.IntersectClipRect({0, top, deviceWidth, std::min(top + rows, deviceHeight)});
            DrawPage();
            dc.RestoreDC();
        }
    }
    BoardViewState().ViewTransform = saved;
    PathDrawState().PrintingInProgress = wasPrinting;
    m_printing = 0;
    return ok;
}

// Replaces an earlier percentage instead of adding to it: "Printing ( 20 % )" with 45 becomes
// "Printing ( 45 % )". Everything from the first bracket on is lost, so the text itself must not
// contain one.
std::string ProgressPercentText(const std::string& text, int percent)
{
    std::string head = text.substr(0, text.find('('));
    // Drops the one space before the bracket, because the new tail brings its own. The size test
    // leaves a text without a bracket as it is, trailing space included.
    if (!head.empty() && head.back() == ' ' && head.size() < text.size())
        head.pop_back();
    char tail[32];
    std::snprintf(tail, sizeof tail, " ( %d %% )", percent);
    return head + tail;
}

// Returns the board's state, hooks and saved cursors to their starting values. The board window
// and view transform are not touched, and the key hooks have their own reset.
void ResetBoardState()
{
    BoardState() = {};
    Hooks() = CBoardHooks{};
    SavedCursors().clear();
}
VELMORA_STATE_RESET(Tools, ResetBoardState);
