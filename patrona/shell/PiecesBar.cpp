/*
 * Draws a row of thumbnail cells, one for each piece group, and a separate window for the template
 * piece, and turns mouse input into selecting, copying, placing and reordering pieces. Cells are
 * addressed by group ordinal and pieces by array index; GetGroupHeadByOrdinal and GetGroupOrdinal
 * convert between them. A group is a head followed by its copies, which have quantity 0. Painting,
 * hit testing and scrolling share the scroll position and cell size in PiecesBarLayout. Copy
 * changes, placing and reordering are recorded as undo steps.
 */
#include "patrona/shell/PiecesBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ContourPathView.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/output/DrawingHelpers.h"
#include "patrona/designfile/PieceUndoOps.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/ContextMenus.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PieceListBar.h"
#include "patrona/shell/ShellCommands.h"
#include "patrona/shell/ShellServices.h"
#include "platform/StateReset.h"

CPiecesBarWindows& PiecesBarWindows()
{
    static CPiecesBarWindows state;
    return state;
}

using platform::MouseEvent;
using platform::Point;
using platform::Rect;

CPiecesBarLayout& PiecesBarLayout()
{
    static CPiecesBarLayout layout;
    return layout;
}
VELMORA_STATE_STRUCT(Shell, PiecesBarLayout);

namespace {

CPieceArray* Pieces() { return Design().PieceArray.get(); }

// The template piece, when there is one, is the last array entry, so indices below this count are
// ordinary pieces.
int PieceCountWithoutTemplate() { return Pieces() ? Pieces()->GetCount(1) : 0; }

// The lower bound wins when hi is below lo: Clamp(2, 0, -1) gives 0. UpdateScrollBar relies on
// this if more cells fit after a new layout than there are groups.
int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

platform::Font ThumbnailFont()
{
    platform::Font f;
    f.height = -11;
    return f;
}

// The outline of a piece at the base size and its bounds.
CContourPath* OutlineOf(Celement& piece, double& x0, double& y0, double& x1, double& y1)
{
    // A piece without a path at the base size gives null and leaves the four bounds unset, so
    // callers must test the result before using them.
    CContourPath* path = piece.GetSizePath(Design().BaseSizeIndex);
    if (!path)
        return nullptr;
    path->GetBounds(x0, y0, x1, y1);
    return path;
}

// Widens a thumbnail's box to the common extent in one-scale mode; true when the extent grew.
bool ApplyOneScale(double& x0, double& y0, double& x1, double& y1)
{
    if (!PiecesBarLayout().OneScaleThumbnails)
        return false;
    const double tol = Design().Tolerance;
    bool grew = false;
    // Each axis is widened about its centre, so the outline stays in the middle. With an extent of
    // 100, a box from 10 to 50 becomes -20 to 80. A box 120 wide keeps its width and raises the
    // extent to 120, which the second axis then already uses.
    auto axis = [&](double& a0, double& a1) {
        double w = a1 - a0;
        if (PiecesBarLayout().OneScaleExtent - w > tol)
            w = PiecesBarLayout().OneScaleExtent;
        else if (w - PiecesBarLayout().OneScaleExtent > tol) {
            PiecesBarLayout().OneScaleExtent = w;
            grew = true;
        }
        const double c = (a0 + a1) / 2;
        a0 = c - w / 2;
        a1 = c + w / 2;
    };
    axis(x0, x1);
    axis(y0, y1);
    return grew;
}

// Moves one piece from index i to index j, recorded for undo.
void MovePiece(int from, int to)
{
    if (from == to)
        return;
    GetUndoManager()->AddOp(std::make_unique<CUndoOrderOp>(to, from));
    // The target is an index in the array after the removal. Moving 1 to 3 in A B C D first leaves
    // A C D and then gives A C D B.
    Celement* p = Pieces()->RemoveAt(from);
    Pieces()->InsertAt(to, p);
}

// The pieces of a cell's group: the head and the copies after it.
int GroupLength(int head)
{
    // The head's own quantity is not looked at, so the result is at least 1. Quantities 3, 0, 0, 2
    // give 3 for head 0. The count leaves the template out, so it never joins the group before it.
    int n = 1;
    const int count = PieceCountWithoutTemplate();
    while (head + n < count && Pieces()->GetAt(head + n) && Pieces()->GetAt(head + n)->GetQuantity() == 0)
        ++n;
    return n;
}

}  // namespace

int TemplatePieceIndex()
{
    CPieceArray* a = Pieces();
    if (!a || a->GetSize() == 0)
        return -1;
    // Only the last entry is tested, so the template piece has to stay at the end of the array.
    Celement* last = a->GetAt(a->GetSize() - 1);
    return last && last->IsTemplate() ? a->GetSize() - 1 : -1;
}

void SelectPieceGroup(int index, int toggle)
{
    CPieceArray* a = Pieces();
    if (!a || index < 0 || index >= a->GetSize())
        return;
    // The index may be that of a copy; the whole group is selected or cleared with its head.
    const int head = FindPieceGroupHead(index);
    const int n = GroupLength(head);
    if (toggle) {
        // The head alone decides the new state, so a group with mixed flags becomes uniform. Other
        // groups keep theirs.
        const int flag = a->GetAt(head)->IsSelected() ? 0 : 1;
        for (int i = head; i < head + n; ++i)
            a->GetAt(i)->SetSelected(flag);
        return;
    }
    // Runs over the full array, template included, so that exactly one group stays selected.
    for (int i = 0; i < a->GetSize(); ++i)
        if (Celement* p = a->GetAt(i))
            p->SetSelected(i >= head && i < head + n ? 1 : 0);
}

void ChangeGroupCopies(int cell, int remove)
{
    const int head = GetGroupHeadByOrdinal(cell);
    if (head < 0)
        return;
    // Quantities can be negative, hence the absolute value: -2 passes here, while 1, 0 and -1
    // leave before the design is marked modified or a step begins.
    Celement* piece = Pieces()->GetAt(head);
    // Groups below two pieces have no copies to change.
    if (!piece || std::abs(piece->GetQuantity()) < 2)
        return;
    Design().DocumentModified = 1;
    GetUndoManager()->BeginStep(unsigned(remove ? StepRemoveCopy : StepAddCopy), 1);
    if (remove)
        RemoveGroupCopy(head);
    else
        AddGroupCopy(head);
    GetUndoManager()->EndStep();
    if (PiecesBarWindows().PiecesBar) {
        PiecesBarWindows().PiecesBar->InvalidateCellIfVisible(cell);
        // The 0 says that this is a piece index, to be turned into a cell. The current piece may
        // belong to another group than the one changed.
        PiecesBarWindows().PiecesBar->InvalidateCell(GetCurrentPieceIndex(), 0);
    }
}

void DrawPieceThumbnail(platform::DC& dc, int index, const Rect& device, platform::Color pen)
{
    Celement* piece = Pieces() ? Pieces()->GetAt(index) : nullptr;
    if (!piece || device.Width() <= 2 || device.Height() <= 2)
        return;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    CContourPath* path = OutlineOf(*piece, x0, y0, x1, y1);
    if (!path)
        return;
    const bool grew = ApplyOneScale(x0, y0, x1, y1);
    // A straight horizontal or vertical outline has no height or width; the small minimum keeps
    // the world window from collapsing to zero. The margin is a tenth on each side, so a width of
    // 200 gives a window 240 wide.
    const double w = std::max(x1 - x0, 1e-6), h = std::max(y1 - y0, 1e-6);
    CViewTransform view;
    view.SetDC(&dc, 1);
    view.SetDeviceRect(device.left, device.top, device.right, device.bottom);
    view.SetWorldWindow(x0 - w / 10, y0 - h / 10, x1 + w / 10, y1 + h / 10, 1);
    platform::PenScope penScope(&dc, platform::Pen{platform::PS_SOLID, 0, pen});
    DrawPathWhole(*path, view);
    // Cells painted before this one used the smaller extent, so the bar has to be painted again
    // for all to share one scale.
    if (grew && PiecesBarWindows().PiecesBar)
        PiecesBarWindows().PiecesBar->Invalidate(false);
}

void RefreshPiecesBar()
{
    if (PiecesBarWindows().PiecesBar) {
        PiecesBarWindows().PiecesBar->UpdateScrollBar();
        PiecesBarWindows().PiecesBar->Invalidate(false);
    }
    if (PiecesBarWindows().LastPieceFrame) {
        // The window comes with a template piece beside a shown pieces bar and goes with
        // the piece; in between the user shows and hides it.
        const bool hasTemplate = TemplatePieceIndex() >= 0;
        if (hasTemplate != PiecesBarLayout().hadTemplate) {
            PiecesBarLayout().hadTemplate = hasTemplate;
            const bool show = hasTemplate && PiecesBarWindows().PiecesBar &&
                              PiecesBarWindows().PiecesBar->IsWindowVisible();
            // The main window is laid out again only when the visibility really changes, not on
            // each refresh.
            if (show != PiecesBarWindows().LastPieceFrame->IsWindowVisible()) {
                PiecesBarWindows().LastPieceFrame->ShowWindow(show ? platform::SW_SHOW : platform::SW_HIDE);
                if (ProgramWindows().MainWindow)
                    ProgramWindows().MainWindow->LayoutClientArea();
            }
        }
        PiecesBarWindows().LastPieceFrame->Invalidate(false);
    }
}

// --- Cparts ---

bool Cparts::Create(platform::Window* parent, const Rect& r)
{
    return CreateWindowFrom(platform::DialogTemplate{"PARTSWND", r, {}, true}, parent);
}

Rect Cparts::CellRect(int cell) const
{
    // Cells scrolled out to the left get negative coordinates. With the first visible cell 3 and a
    // cell size of 80, cell 5 spans 160 to 240.
    const int x = (cell - PiecesBarLayout().FirstVisibleCell) * PiecesBarLayout().ThumbnailCellSize;
    return {x, 0, x + PiecesBarLayout().ThumbnailCellSize, PiecesBarLayout().ThumbnailCellHeight};
}

int Cparts::CellAt(int x) const
{
    // Must come before the division, which rounds towards zero: x = -10 with cells of 80 would
    // otherwise count as the first visible cell.
    if (x < 0)
        return -1;
    const int cell = x / PiecesBarLayout().ThumbnailCellSize + PiecesBarLayout().FirstVisibleCell;
    return cell < GetGroupCount() ? cell : -1;
}

void Cparts::UpdateScrollBar()
{
    const int width = GetClientRect().Width();
    // At least one cell counts as visible even when the window is narrower than a cell, so the
    // scroll range n - v never exceeds n - 1.
    int v = std::max(1, width / PiecesBarLayout().ThumbnailCellSize);
    const int n = GetGroupCount();
    if (n > v) {
        // The flag is set before the layout call: if that resizes this window, OnSize enters here
        // again and must not ask for another layout. The width may have changed afterwards, so v
        // is worked out anew.
        if (!m_scrollShown) {
            m_scrollShown = true;
            if (ProgramWindows().MainWindow)
                ProgramWindows().MainWindow->LayoutClientArea();
            v = std::max(1, GetClientRect().Width() / PiecesBarLayout().ThumbnailCellSize);
        }
        PiecesBarLayout().FirstVisibleCell = Clamp(PiecesBarLayout().FirstVisibleCell, 0, n - v);
        // One more than fits, for the cell cut off at the right edge. A width of 500 with cells of
        // 80 gives v = 6 and a count of 7; with 10 groups the first visible cell goes no higher
        // than 4.
        PiecesBarLayout().VisibleCellCount = v + 1;
    } else {
        const bool was = m_scrollShown;
        m_scrollShown = false;
        PiecesBarLayout().VisibleCellCount = n;
        PiecesBarLayout().FirstVisibleCell = 0;
        if (was && ProgramWindows().MainWindow)
            ProgramWindows().MainWindow->LayoutClientArea();
    }
}

void Cparts::OnHScroll(int code, int pos)
{
    const int n = GetGroupCount();
    const int v = std::max(1, GetClientRect().Width() / PiecesBarLayout().ThumbnailCellSize);
    PiecesBarLayout().VisibleCellCount = v;
    int p;
    // A page moves by one cell less than fits, so one cell stays in view as a link: with 6 cells
    // fitting, paging right from 3 asks for 8. The targets may lie out of range here, since they
    // are limited after the switch.
    switch (code) {
    case SB_LINELEFT: p = PiecesBarLayout().FirstVisibleCell - 1; break;
    case SB_LINERIGHT: p = PiecesBarLayout().FirstVisibleCell + 1; break;
    case SB_PAGELEFT: p = PiecesBarLayout().FirstVisibleCell - v + 1; break;
    case SB_PAGERIGHT: p = PiecesBarLayout().FirstVisibleCell + v - 1; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: p = pos; break;
    case SB_LEFT: p = 0; break;
    case SB_RIGHT: p = n - v + 1; break;
    default: return;
    }
    // When all groups fit, n - v is zero or negative and the position becomes 0.
    p = std::max(0, std::min(p, n - v));
    if (p == PiecesBarLayout().FirstVisibleCell)
        return;
    PiecesBarLayout().FirstVisibleCell = p;
    Invalidate(true);
}

void Cparts::EnsureCellVisible(int cell)
{
    const int n = GetGroupCount();
    if (!m_scrollShown || cell < 0 || cell >= n)
        return;
    const int v = std::max(1, GetClientRect().Width() / PiecesBarLayout().ThumbnailCellSize);
    if (cell >= PiecesBarLayout().FirstVisibleCell && cell <= PiecesBarLayout().FirstVisibleCell + v - 1)
        return;
    // The cell becomes the leftmost one unless that would leave empty space at the end. With 10
    // groups and 6 fitting, cell 1 goes to the left edge, while cell 7 gives a first cell of 4,
    // showing 4 to 9.
    PiecesBarLayout().FirstVisibleCell = cell + v >= n ? n - v : cell;
    Invalidate(true);
}

void Cparts::InvalidateCell(int index, int isCell)
{
    // Without a current piece the index is -1 and stays -1 as a cell, which the next test turns
    // away because the first visible cell is never negative.
    const int cell = isCell ? index : (index >= 0 ? GetGroupOrdinal(index) : -1);
    if (cell < PiecesBarLayout().FirstVisibleCell)
        return;
    const Rect r = CellRect(cell);
    InvalidateRect(&r, true);
}

void Cparts::InvalidateCellIfVisible(int cell)
{
    if (cell < 0)
        return;
    PiecesBarLayout().VisibleCellCount = GetClientRect().Width() / PiecesBarLayout().ThumbnailCellSize;
    // The end is inclusive to take in the cell cut by the right edge: at a width of 500 and a size
    // of 80, cell 6 starts at 480 and is still partly seen.
    if (cell >= PiecesBarLayout().FirstVisibleCell &&
        cell <= PiecesBarLayout().FirstVisibleCell + PiecesBarLayout().VisibleCellCount) {
        const Rect r = CellRect(cell);
        InvalidateRect(&r, true);
    }
}

void Cparts::OnSize(int, int) { UpdateScrollBar(); }

void Cparts::OnPaint(platform::DC& dc)
{
    CPieceArray* a = Pieces();
    if (!a || GetCurrentPieceIndex() >= a->GetSize())
        return;
    if (PiecesBarLayout().OneScaleThumbnails) {
        double wMax = 0, hMax = 0;
        const bool withTemplate =
            PiecesBarWindows().LastPieceFrame && PiecesBarWindows().LastPieceFrame->IsWindowVisible();
        // ApplyOneScale can only raise the extent; this pass lets it shrink again when a large
        // piece is gone. Copies are skipped, having no cell of their own, and the template counts
        // only while its window is shown.
        for (int i = 0; i < a->GetSize(); ++i) {
            Celement* p = a->GetAt(i);
            if (!p || p->GetQuantity() == 0 || (p->IsTemplate() && !withTemplate))
                continue;
            double x0, y0, x1, y1;
            if (OutlineOf(*p, x0, y0, x1, y1)) {
                wMax = std::max(wMax, x1 - x0);
                hMax = std::max(hMax, y1 - y0);
            }
        }
        const double tol = Design().Tolerance;
        if (std::fabs(wMax - PiecesBarLayout().OneScaleExtent) > tol ||
            std::fabs(hMax - PiecesBarLayout().OneScaleExtent) > tol) {
            // One number serves both axes, so the larger side decides: 120 by 90 gives 120.
            PiecesBarLayout().OneScaleExtent = std::max(wMax, hMax);
            if (PiecesBarWindows().LastPieceFrame && PiecesBarWindows().LastPieceFrame->IsWindowVisible())
                PiecesBarWindows().LastPieceFrame->Invalidate(false);
        }
    }
    const platform::Font old = dc.SelectFont(ThumbnailFont());
    const platform::TextMetrics tm = dc.GetTextMetrics();
    // Kept in the shared layout because DrawCell and the template window place their two text
    // lines by this height.
    PiecesBarLayout().ScreenCharWidth = std::max(1, tm.aveCharWidth);
    PiecesBarLayout().ScreenLineHeight = std::max(1, tm.height + tm.externalLeading);
    const Rect client = GetClientRect();
    dc.FillRect(client, ProgramColor(9));
    // The count may run past the last group; DrawCell draws nothing for such a cell.
    const int n = std::min(PiecesBarLayout().VisibleCellCount, 50);
    for (int j = 0; j < n; ++j) {
        const int x = j * PiecesBarLayout().ThumbnailCellSize;
        DrawCell(dc, PiecesBarLayout().FirstVisibleCell + j,
                 {x, 0, x + PiecesBarLayout().ThumbnailCellSize, PiecesBarLayout().ThumbnailCellHeight});
    }
    if (m_scrollShown) {
        // A thin track shows which part of the cells is in view.
        const int n = std::max(1, GetGroupCount());
        const Rect track{0, PiecesBarLayout().ThumbnailCellHeight, client.right, client.bottom};
        dc.FillRect(track, platform::RGB(200, 200, 200));
        // The thumb's ends are cell positions scaled to the track. With a width of 500, 10 groups,
        // first cell 4 and a count of 7, it runs from 200 to 500. It is at least 4 pixels wide, so
        // it stays visible with very many groups.
        const int left = client.Width() * PiecesBarLayout().FirstVisibleCell / n;
        const int right =
            client.Width() *
            std::min(n, PiecesBarLayout().FirstVisibleCell + PiecesBarLayout().VisibleCellCount - 1) / n;
        dc.FillRect({left, track.top + 2, std::max(left + 4, right), track.bottom - 2},
                    platform::RGB(120, 120, 120));
    }
    dc.SelectFont(old);
}

void Cparts::DrawCell(platform::DC& dc, int cell, const Rect& r)
{
    const int index = GetGroupHeadByOrdinal(cell);
    if (index < 0 || index >= PieceCountWithoutTemplate())
        return;
    Celement* piece = Pieces()->GetAt(index);
    if (!piece)
        return;
    const int saved = dc.SaveDC();
    const platform::Color ink = ProgramColor(8);
    // Leaves two text lines free at the bottom: the name, and below it the quantity with the cell
    // number.
    const Rect device{r.left + 2, r.top + 2, r.right - 2,
                      r.bottom - 2 * PiecesBarLayout().ScreenLineHeight - 2};
    DrawPieceThumbnail(dc, index, device, ink);
    const int current = GetCurrentPieceIndex();
    // The current piece may be a copy, which has no cell, so its head is compared. Inverting the
    // picture marks the current group; inverting the text area further down marks a selected one.
    if (current >= 0 && FindPieceGroupHead(current) == index)
        InvertDeviceRect(dc, device);
    dc.SetBkMode(platform::TRANSPARENT);
    dc.SetTextColor(ink);
    std::string name = piece->GetName();
    // Drops characters from the end until the name fits the cell; an empty name ends the loop even
    // in a very narrow cell.
    while (!name.empty() && dc.GetTextExtent(name).cx >= r.Width() - 5)
        name.pop_back();
    dc.TextOut({r.left + 2, r.bottom - 2 * PiecesBarLayout().ScreenLineHeight - 1}, name);
    // A quantity of -1 is shown as 0, other negative ones without their sign: -3 appears as 3.
    const int q = piece->GetQuantity() == -1 ? 0 : std::abs(piece->GetQuantity());
    char label[32];
    std::snprintf(label, sizeof label, "%d : ", q);
    const int y = r.bottom - PiecesBarLayout().ScreenLineHeight - 2;
    dc.TextOut({r.left + 2, y}, label);
    const int dx = dc.GetTextExtent(label).cx + 2;
    std::snprintf(label, sizeof label, "%d", cell + 1);
    dc.TextOut({r.left + 2 + dx, y}, label);
    if (piece->IsSelected())
        InvertDeviceRect(dc, {r.left + 2, r.bottom - 2 * PiecesBarLayout().ScreenLineHeight - 2, r.right - 2,
                              r.bottom - 2});
    dc.RestoreDC(saved);
}

void BringPieceToBoardInStep(int index)
{
    // Also takes the template piece, which PlacePieceOnBoard turns away by its index. The piece is
    // saved before it is brought, so that the step holds its state from before the placing.
    CUndoManager& undo = *GetUndoManager();
    undo.BeginStep(unsigned(StepPlacePiece), 1);
    undo.SavePiece(index, 0);
    Cparts::BringPieceToBoard(index, 0, 0);
    undo.EndStep();
}

void Cparts::PlacePieceOnBoard(int index, int withUndo)
{
    if (index < 0 || index >= PieceCountWithoutTemplate())
        return;
    Celement* piece = Pieces()->GetAt(index);
    // A piece already on the board just becomes current, and no undo step is made.
    if (piece->IsOnBoard()) {
        ActivatePiece(index, 1, 0, 0);
        return;
    }
    // The step stays open over the bringing: the partner's equal points and segments are
    // saved into it, so that one undo restores them with the piece. It begins before the
    // current piece is let go, so that Undo makes that piece current again.
    if (withUndo)
        GetUndoManager()->BeginStep(unsigned(StepPlacePiece), 1);
    ActivatePiece(-1, 0, 0, 0);
    // Saved with or without withUndo: a caller that passes 0 has to look after the step itself.
    GetUndoManager()->SavePiece(index, 0);
    BringPieceToBoard(index, 1, 0);
    if (withUndo)
        GetUndoManager()->EndStep();
    ActivatePiece(index, 1, 0, 0);
    piece->SetTemplate(0);
    // The outlines cached are current (every change of the points drops them): the bounds
    // are worked out from them, not from every size built once more.
    piece->Recalc(-1, 2);
    InvalidateBoard();
}

void Cparts::LeftDown(unsigned flags, Point pt, bool mayDrag)
{
    const int cell = CellAt(pt.x);
    if (cell < 0)
        return;
    // A board tool's step under way is given up as Escape gives it up before the press
    // changes the current piece or puts one on the board: that would close the tool's undo
    // step with what its first click put in the piece, which Escape could take back no more.
    if (ToolModeState().ToolSubState != 0)
        ToolKeyDown(VkEscape);
    const int index = GetGroupHeadByOrdinal(cell);
    // Control is tested before Shift: Control adds a copy, Control with Shift removes one, and
    // Shift alone toggles the group's selection. These cases return before a piece is placed or a
    // drag begins.
    if (flags & platform::MK_CONTROL) {
        ChangeGroupCopies(cell, (flags & platform::MK_SHIFT) ? 1 : 0);
        if (ProgramWindows().PieceListBar)
            ProgramWindows().PieceListBar->Refresh();
        Invalidate(false);
        return;
    }
    if (flags & platform::MK_SHIFT) {
        SelectPieceGroup(index, 1);
        if (ProgramWindows().PieceListBar)
            ProgramWindows().PieceListBar->Refresh();
        Invalidate(false);
        return;
    }
    SelectPieceGroup(index, 0);
    PlacePieceOnBoard(index, 1);
    Invalidate(false);
    // A drag needs the left button in the flags; the right press comes with that flag cleared and
    // mayDrag false. The capture keeps moves and the release coming to this window when the
    // pointer leaves it.
    if (mayDrag && index < PieceCountWithoutTemplate() && IsWindowVisible() &&
        (flags & platform::MK_LBUTTON)) {
        PiecesBarLayout().CellDragActive = 1;
        BeginCellDrag(pt, cell);
        SetCapture();
    }
}

bool RunBoardViewKey(const platform::KeyEvent& e)
{
    // Key releases map to 0, so a command runs once per press. The result tells whether the key
    // belongs to a view command, even when there is no main window to send it to.
    const int command = e.down ? BoardViewKeyCommand(e.vk) : 0;
    if (command && ProgramWindows().MainWindow)
        ProgramWindows().MainWindow->SendCommand(command);
    return command != 0;
}

void Cparts::OnKey(const platform::KeyEvent& e) { RunBoardViewKey(e); }

void CLastPieceFrame::OnKey(const platform::KeyEvent& e) { RunBoardViewKey(e); }

void Cparts::OnMouse(const MouseEvent& e)
{
    switch (e.kind) {
    case MouseEvent::LDown:
        // Below the cells lies the scroll track. Its left half pages left and its right half pages
        // right, wherever the thumb is.
        if (m_scrollShown && e.pt.y >= PiecesBarLayout().ThumbnailCellHeight) {
            OnHScroll(e.pt.x < GetClientRect().Width() / 2 ? SB_PAGELEFT : SB_PAGERIGHT, 0);
            return;
        }
        LeftDown(e.flags | platform::MK_LBUTTON, e.pt, true);
        break;
    case MouseEvent::Move:
        if (PiecesBarLayout().CellDragActive)
            TrackCellDrag(e.flags, e.pt.x);
        break;
    case MouseEvent::LUp:
        // TrackCellDrag may already have ended the drag; the flag then is 0 and the group is not
        // dropped a second time.
        if (PiecesBarLayout().CellDragActive) {
            DropCell();
            ReleaseCapture();
            PiecesBarLayout().CellDragActive = 0;
        }
        if (BoardViewState().BoardWindow)
            BoardViewState().BoardWindow->EnableWindow(true);
        break;
    case MouseEvent::LDblClk:
        if (CellAt(e.pt.x) >= 0)
            DispatchShellCommand(8223);
        break;
    case MouseEvent::RDown: {
        if (CellAt(e.pt.x) < 0)
            return;
        // The right press first selects and places the piece as a left press does, so the menu's
        // command meets the piece under the pointer.
        LeftDown(e.flags & ~platform::MK_LBUTTON, e.pt, false);
        std::vector<platform::MenuItem> menu;
        const auto items = GetContextMenu(5, menu, false);
        if (const int id = platform::TrackPopupMenu(items, *this, e.pt))
            DispatchShellCommand(id);
        break;
    }
    // One cell for each wheel event, whatever the size of the delta.
    case MouseEvent::Wheel: OnHScroll(e.wheelDelta > 0 ? SB_LINELEFT : SB_LINERIGHT, 0); break;
    default: break;
    }
}

void Cparts::DrawDragFrame()
{
    auto dc = GetDC();
    if (!dc)
        return;
    // The frame inverts the pixels under it, so drawing it again at the same m_lastX erases it.
    // Each drawing therefore needs its partner before m_lastX changes.
    dc->SetROP2(platform::R2_NOT);
    dc->SelectPen({platform::PS_DOT, 0, platform::RGB(0, 0, 0)});
    dc->SelectBrush({platform::BS_NULL, platform::RGB(0, 0, 0), 0});
    const int dx = m_lastX - m_pressX;
    dc->Rectangle({m_dragRect.left + dx, m_dragRect.top, m_dragRect.right + dx, m_dragRect.bottom});
}

void Cparts::BeginCellDrag(Point pt, int sourceCell)
{
    // The frame snaps to the column under the pointer, in window coordinates: x = 170 with cells
    // of 80 gives 160 to 240. Scrolling therefore does not shift it.
    const int column = pt.x / PiecesBarLayout().ThumbnailCellSize;
    m_dragRect = {column * PiecesBarLayout().ThumbnailCellSize, 0,
                  column * PiecesBarLayout().ThumbnailCellSize + PiecesBarLayout().ThumbnailCellSize,
                  PiecesBarLayout().ThumbnailCellHeight};
    m_dragSource = sourceCell;
    m_pressX = m_lastX = pt.x;
    DrawDragFrame();
}

void Cparts::TrackCellDrag(unsigned flags, int x)
{
    // The button was let go without a release arriving here; the drag ends as a drop at the last
    // position tracked.
    if (!(flags & platform::MK_LBUTTON)) {
        PiecesBarLayout().CellDragActive = 0;
        DropCell();
        ReleaseCapture();
        return;
    }
    // Erases the frame at its old place, which must happen before the scrolling and before m_lastX
    // takes the new position.
    DrawDragFrame();
    const Rect client = GetClientRect();
    const int dx = x - m_pressX;
    // While the frame sticks out at an edge, each further move scrolls by one cell; holding the
    // pointer still does not scroll.
    if (m_dragRect.left + dx < client.left)
        OnHScroll(SB_LINELEFT, 0);
    else if (m_dragRect.right + dx > client.right)
        OnHScroll(SB_LINERIGHT, 0);
    m_lastX = x;
    DrawDragFrame();
}

void Cparts::DropCell()
{
    DrawDragFrame();
    const int source = m_dragSource;
    // Cleared at once, so that a drop without a drag finds source -1 and changes nothing.
    m_dragSource = -1;
    const int n = GetGroupCount();
    const int centre = (m_dragRect.left + m_dragRect.right) / 2 + (m_lastX - m_pressX);
    int target;
    // Tested before dividing, as in CellAt. A centre left of the window means the very first cell,
    // even when the bar is scrolled.
    if (centre < 0) {
        if (source == 0)
            return;
        target = 0;
    } else {
        const int column = centre / PiecesBarLayout().ThumbnailCellSize;
        if (column >= n)
            return;
        // With the first visible cell 3 and cells of 80, a centre at 250 lies in column 3 and
        // gives cell 6, limited to the last group.
        target = std::min(PiecesBarLayout().FirstVisibleCell + column, n - 1);
    }
    if (target == source || source < 0)
        return;
    Design().DocumentModified = 1;
    GetUndoManager()->BeginStep(unsigned(StepPieceOrder), 1);
    const int head = GetGroupHeadByOrdinal(source);
    const int length = GroupLength(head);
    const int targetHead = GetGroupHeadByOrdinal(target);
    // Both heads are looked up before anything moves. For A B C c with C dropped on A, C goes from
    // 2 to 0 and c from 3 to 1, giving C c A B.
    if (target < source) {
        // Backwards: the group goes right before the target's group, head first.
        for (int k = 0; k < length; ++k)
            MovePiece(head + k, targetHead + k);
    } else {
        // Forwards: right after the target's group with its copies.
        const int end = targetHead + GroupLength(targetHead);  // one past the target group
        // The source index stays the same, because each removal brings the group's next piece to
        // it. For A a B b C with A dropped on B, end is 4: two moves from 0 to 3 give a B b A C
        // and then B b A a C.
        for (int k = 0; k < length; ++k)
            MovePiece(head, end - 1);
    }
    // The moved group now has the target's ordinal, so this makes its head current.
    SetCurrentPieceIndex(GetGroupHeadByOrdinal(target));
    for (int c = std::min(source, target); c <= std::max(source, target); ++c)
        InvalidateCellIfVisible(c);
    GetUndoManager()->EndStep();
    if (ProgramWindows().PieceListBar)
        ProgramWindows().PieceListBar->Refresh();
}

// --- CLastPieceFrame ---

bool CLastPieceFrame::Create(platform::Window* parent, const Rect& r)
{
    return CreateWindowFrom(platform::DialogTemplate{"LastPiece", r, {}, true}, parent);
}

void CLastPieceFrame::OnPaint(platform::DC& dc)
{
    const Rect client = GetClientRect();
    dc.FillRect(client, ProgramColor(0));
    const int index = TemplatePieceIndex();
    if (index < 0)
        return;
    Celement* piece = Pieces()->GetAt(index);
    const int saved = dc.SaveDC();
    dc.SelectFont(ThumbnailFont());
    const platform::Color ink = ProgramColor(3);
    // The line height comes from the last painting of the pieces bar, which uses the same font.
    const Rect device{client.left + 2, client.top + 2, client.right - 2,
                      client.bottom - 2 * PiecesBarLayout().ScreenLineHeight - 2};
    DrawPieceThumbnail(dc, index, device, ink);
    if (GetCurrentPieceIndex() == index)
        InvertDeviceRect(dc, device);
    dc.SetBkMode(platform::TRANSPARENT);
    dc.SetTextColor(ink);
    dc.TextOut({client.left + 2, client.bottom - 2 * PiecesBarLayout().ScreenLineHeight - 1},
               piece->GetName());
    char label[32];
    const int q = piece->GetQuantity() == -1 ? 0 : std::abs(piece->GetQuantity());
    std::snprintf(label, sizeof label, "%-3d", q);
    dc.TextOut({client.left + 2, client.bottom - PiecesBarLayout().ScreenLineHeight - 2}, label);
    dc.RestoreDC(saved);
}

void CLastPieceFrame::OnMouse(const MouseEvent& e)
{
    if (e.kind == MouseEvent::LDown) {
        const int index = TemplatePieceIndex();
        if (index < 0)
            return;
        Celement* piece = Pieces()->GetAt(index);
        // A template already on the board is only made current, without an undo step.
        if (!piece->IsOnBoard()) {
            ActivatePiece(-1, 0, 0, 0);
            BringPieceToBoardInStep(index);
        }
        ActivatePiece(index, 1, 0, 0);
        Invalidate(false);
    } else if (e.kind == MouseEvent::RUp) {
        const auto* res = platform::FindMenuResource(MainMenuResource);
        if (!res || res->size() <= 4)
            return;
        // A copy, because the separators are removed from it while the menu resource stays as it
        // is.
        std::vector<platform::MenuItem> items = (*res)[4].popup;
        RemoveSurplusSeparators(items);
        if (const int id = platform::TrackPopupMenu(items, *this, e.pt))
            DispatchShellCommand(id);
    }
}

void ResetPiecesBarState() { PiecesBarWindows() = {}; }
VELMORA_STATE_RESET(Shell, ResetPiecesBarState);
