/*
 * Runs the dialog that edits the outline of one piece: mirror, cut, flip, rotate, buffer, and add,
 * delete or move a point. A command button only sets m_operation, the view and the enabled fields;
 * mouse picks and typed values then collect a selection, a range or a cursor place, and Apply
 * carries the operation out on the piece record itself. After an edit RefreshBounds must run
 * before anything is drawn or measured, because bounds and net outline are cached in the dialog.
 * The preview borrows the board's global transform for its drawing and coordinate conversions.
 * Close reports the changes to the rest of the marker.
 */
#include "laymor/dialogs/PatternEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "laymor/canvas/BoardWindow.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/dialogs/PieceDialogFields.h"
#include "laymor/marker/EdgeMirroring.h"
#include "laymor/marker/ItemCentres.h"
#include "laymor/marker/Labels.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/SelectionRules.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/output/PieceInternalsDrawing.h"
#include "laymor/output/PieceOutlineDrawing.h"
#include "laymor/placement/NetOutline.h"
#include "laymor/placement/OutlineGeometry.h"
#include "laymor/placement/OutlineSimplify.h"
#include "laymor/placement/PieceBuffers.h"
#include "laymor/placement/PieceCutting.h"
#include "laymor/placement/SideBuffers.h"
#include "platform/messagebox.h"

namespace laymor {

namespace {

// Serves both as the width up to which a buffer counts as none and as the tolerance given to the
// outline simplification.
constexpr double kTol = 0.001;
constexpr int kCannotBuffer = 10067;
constexpr int kAppNameString = 10051;
constexpr int kPickPixels = 6;
constexpr int kEditedBuffer = 400;
const platform::Color kBlack = platform::RGB(0, 0, 0);
const platform::Color kNetBlue = platform::RGB(0, 0, 192);
const platform::Color kRuler = platform::RGB(255, 0, 255);
const platform::Color kMark = platform::RGB(255, 0, 0);

const int kDirections[] = {IdcPatternAround, IdcPatternUp,   IdcPatternDown,
                           IdcPatternRight,  IdcPatternLeft, IdcPatternSpecial};

// The index wraps, so the edge after the last point leads back to the first: with 4 points, k = 4
// gives point 0. k must not be negative; callers that want the point before add pointCount - 1
// instead of taking 1 away.
InterfacePoint PointAt(const PieceRecord* r, int k)
{
    return r->points[static_cast<std::size_t>(k % r->pointCount)];
}

bool FullEdition() { return Marker().GarmentEdition != 0; }

// A piece the editor can work on: one plain piece of more than one point with a net outline.
bool Editable(PieceRecord* piece)
{
    // GetNetOutline comes last, so it is called only for a piece that has passed all the other
    // tests.
    return piece != nullptr && piece->componentCount == 0 && !piece->isBlock && piece->holeSlot == 0 &&
           piece->pointCount > 1 && GetNetOutline(piece) != nullptr;
}

}  // namespace

CEditPatternDialog::CEditPatternDialog(platform::Window* owner)
    : platform::Dialog(std::string("EDIT_PATTERN"), owner)
{}

bool CEditPatternDialog::OnInitDialog()
{
    MarkerState& m = Marker();
    m_index = GetSelectedPieceIndex();
    // With nothing selected the dialog takes the first piece of the table. The selection is asked
    // for again after the piece bar was shown, and piece 0 is selected only if there is still
    // none.
    if (m_index == -1 && m.Pieces.count > 0) {
        CallDisplay(DisplayHooks().ShowPieceInBar, 0);
        if (GetSelectedPieceIndex() == -1)
            SelectOnlyPiece(0, 1);
        m_index = GetSelectedPieceIndex();
    }
    m_piece = m_index >= 0 && m_index < m.Pieces.count ? m.Pieces.handles[static_cast<std::size_t>(m_index)]
                                                       : nullptr;
    // m_piece is set to null before the dialog ends, and that null is what makes painting, mouse
    // handling and the dialog's own commands do nothing from here on. The result 0 differs from
    // the IDCANCEL that Close gives.
    if (!Editable(m_piece)) {
        m_piece = nullptr;
        EndDialog(0);
        return true;
    }
    m_net = m_piece->netOutline;
    m_unit = GetLinearUnitFactor();
    RefreshBounds();
    CheckDlgButton(IdcPatternHalf, platform::BST_CHECKED);
    CheckCutDirection(IdcPatternVertical);
    // The buttons start at the direction of the buffer the piece already has; a code that matches
    // none of the five, such as that of an unbuffered or hand-edited piece, falls to "around".
    const int code = m_piece->bufferCode;
    CheckDirection(code == DirThirdBufferMode ? IdcPatternSpecial
                   : code == DirUp            ? IdcPatternUp
                   : code == DirDown          ? IdcPatternDown
                   : code == DirRight         ? IdcPatternRight
                   : code == DirLeft          ? IdcPatternLeft
                                              : IdcPatternAround);
    ShowPatternFigures();
    const double width = m_piece->bufferSize / m_unit;
    // A piece without a buffer is to be buffered from its net outline, one that has a buffer is
    // not. ApplyBuffer and the "original" command change this shared flag later, and Close leaves
    // it at 1.
    PieceBuffers().BufferFromNetOutline = std::fabs(width) < kTol ? 1 : 0;
    SetDlgItemText(IdcPatternSeam, FullEdition() ? FourDecimals(width) : "0");
    FormatUnitLabel(this, IdcPatternBufferLabel, 1);
    FormatUnitLabel(this, IdcPatternAreaLabel, 0);
    m_fit = 1;
    m_operation = -1;
    EnablePatternControls(-1);
    return true;
}

// Brings the cached values in line with the record after an edit. The geometry is updated before
// the bounds are read, and the net outline is fetched again because a failed buffer swaps the
// whole contents of the record, which would leave the old pointer behind.
void CEditPatternDialog::RefreshBounds()
{
    UpdatePieceGeometry(m_piece);
    GetPieceBounds(m_piece, &m_x0, &m_y0, &m_x1, &m_y1);
    m_net = GetNetOutline(m_piece);
}

void CEditPatternDialog::ShowPatternFigures()
{
    SetDlgItemText(IdcPatternName, GetPieceName(m_piece));
    SetDlgItemText(IdcPatternArea, FourDecimals(std::fabs(m_piece->area) / GetAreaUnitFactor()));
    SetDlgItemText(IdcPatternBufferWidth, FourDecimals(m_piece->bufferSize / m_unit));
    // A point can go only while more than three are left, so that a triangle remains; Apply tests
    // the same limit again. Mirroring needs an unbuffered piece with fewer than 1000 points.
    if (platform::Window* del = GetDlgItem(IdcPatternDelPoint))
        del->EnableWindow(m_piece->pointCount > 3);
    if (platform::Window* mirror = GetDlgItem(IdcPatternMirror))
        mirror->EnableWindow(m_piece->pointCount < 1000 && m_piece->bufferCode == DirNone);
}

// The mode says which group of fields the operation needs: 1 buffer, 2 cut, 3 rotate, 4 flip, -1
// none of them. The cut-direction buttons serve both cutting and flipping.
void CEditPatternDialog::EnablePatternControls(int mode)
{
    const auto enable = [this](int id, bool on) {
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(on);
    };
    enable(IdcPatternBufferWidth, mode == 1);
    for (int id : kDirections)
        enable(id, mode == 1);
    enable(IdcPatternAngle, mode == 3);
    enable(IdcPatternHorizontal, mode == 2 || mode == 4);
    enable(IdcPatternVertical, mode == 2 || mode == 4);
    enable(IdcPatternSeam, mode == 2 && FullEdition());
    enable(IdcPatternHalf, mode == 2);
    // The place of the cut can be entered only when cutting somewhere other than the middle. In
    // every other case the X and Y fields are emptied, with m_readoutBusy set so that the change
    // notices do not come back as typed values.
    const bool free = mode == 2 && IsDlgButtonChecked(IdcPatternHalf) != platform::BST_CHECKED;
    if (!free) {
        enable(IdcPatternX, false);
        enable(IdcPatternY, false);
        m_readoutBusy = true;
        SetDlgItemText(IdcPatternX, "");
        SetDlgItemText(IdcPatternY, "");
        m_readoutBusy = false;
    } else {
        // A vertical cut is placed by its x and a horizontal one by its y, so just one of the two
        // fields is open.
        enable(IdcPatternX, IsDlgButtonChecked(IdcPatternVertical) == platform::BST_CHECKED);
        enable(IdcPatternY, IsDlgButtonChecked(IdcPatternHorizontal) == platform::BST_CHECKED);
    }
}

// With no button checked the answer is "around", the same default OnInitDialog uses.
int CEditPatternDialog::CheckedDirection() const
{
    if (IsDlgButtonChecked(IdcPatternSpecial) == platform::BST_CHECKED)
        return DirThirdBufferMode;
    if (IsDlgButtonChecked(IdcPatternUp) == platform::BST_CHECKED)
        return DirUp;
    if (IsDlgButtonChecked(IdcPatternDown) == platform::BST_CHECKED)
        return DirDown;
    if (IsDlgButtonChecked(IdcPatternRight) == platform::BST_CHECKED)
        return DirRight;
    if (IsDlgButtonChecked(IdcPatternLeft) == platform::BST_CHECKED)
        return DirLeft;
    return DirAround;
}

void CEditPatternDialog::CheckDirection(int id)
{
    CheckOneOf(
        *this,
        {IdcPatternAround, IdcPatternUp, IdcPatternDown, IdcPatternRight, IdcPatternLeft, IdcPatternSpecial},
        id);
}

void CEditPatternDialog::CheckCutDirection(int id)
{
    CheckOneOf(*this, {IdcPatternVertical, IdcPatternHorizontal}, id);
}

// The field is in the working unit and the result in world units: 1.5 with a unit factor of 10
// gives 15. The width starts at 0 before the field is read.
double CEditPatternDialog::ReadBufferWidth()
{
    double width = 0.0;
    ReadRealField(*this, IdcPatternBufferWidth, &width);
    return width * m_unit;
}

// ---------------------------------------------------------------- the preview's view

void CEditPatternDialog::SetPreviewView() const
{
    platform::Window* frame = GetDlgItem(IdcPatternPreview);
    const platform::Rect rc = frame != nullptr ? frame->GetClientRect() : platform::Rect{0, 0, 100, 100};
    const int cw = std::max(1, rc.Width()), ch = std::max(1, rc.Height());
    const double aspect = double(cw) / ch;
    // m_fit puts the piece tight into the lower-left corner, where the rulers start, which the cut
    // readouts rely on. Without it the window is 1.2 times as large and centred, which leaves a
    // margin for buffers and moved points.
    const double f = m_fit ? 1.0 : 1.2;
    double w = std::max((m_x1 - m_x0) * f, 1.0), h = std::max((m_y1 - m_y0) * f, 1.0);
    // The smaller side is widened so that both axes keep one scale. A piece of 100 by 50 in a
    // square preview has h * aspect = 50, less than 100, so h becomes 100 and the window is 100 by
    // 100.
    if (h * aspect >= w)
        w = h * aspect;
    else
        h = w / aspect;
    const double wx = m_fit ? m_x0 : (m_x0 + m_x1 - w) / 2, wy = m_fit ? m_y0 : (m_y0 + m_y1 - h) / 2;
    BoardTransformState& t = BoardTransform();
    t.pixelAspect = 1.0;
    t.previewPaintActive = true;
    // The view stays 2 pixels inside the frame on all sides, matching the offset at which the
    // rulers are drawn.
    SetViewportRect(2, 2, cw - 2, ch - 2);
    SetWorldWindow(wx, wy, wx + w, wy + h, 1);
    m_view = t;
}

namespace {

// The preview's transform for the time of one step; the board's comes back afterwards.
class PreviewScope {
public:
    explicit PreviewScope(const BoardTransformState& view) : m_saved(BoardTransform())
    {
        BoardTransform() = view;
    }
    ~PreviewScope() { BoardTransform() = m_saved; }

private:
    BoardTransformState m_saved;
};

}  // namespace

double CEditPatternDialog::PreviewToWorldX(int px) const
{
    SetPreviewView();
    PreviewScope scope(m_view);
    return ScreenToWorldX(px);
}
double CEditPatternDialog::PreviewToWorldY(int py) const
{
    SetPreviewView();
    PreviewScope scope(m_view);
    return ScreenToWorldY(py);
}
platform::Point CEditPatternDialog::WorldToPreview(double x, double y) const
{
    SetPreviewView();
    PreviewScope scope(m_view);
    return {WorldToScreenX(x), WorldToScreenY(y)};
}
// World length of one pixel, taken as the distance between pixel columns 0 and 1 of the preview.
double CEditPatternDialog::PixelWorld() const { return std::fabs(PreviewToWorldX(1) - PreviewToWorldX(0)); }

int CEditPatternDialog::FindNearestOutlinePoint(const PieceRecord* r, platform::Point p) const
{
    const double x = PreviewToWorldX(p.x), y = PreviewToWorldY(p.y);
    // The reach is fixed on the screen and not in the world: if one pixel is 0.5 world units, a
    // point must be closer than 3. A point exactly at the limit is not taken, and of two equally
    // near points the one with the lower index wins.
    const double tolerance = kPickPixels * PixelWorld();
    int best = -1;
    double bestDistance = tolerance;
    for (int k = 0; k < r->pointCount; ++k) {
        const double d = std::hypot(PointAt(r, k).x - x, PointAt(r, k).y - y);
        if (d < bestDistance) {
            best = k;
            bestDistance = d;
        }
    }
    return best;
}

// An edge is named by the index of its first point. Picking by midpoint gives each edge one clear
// spot, where corners would belong to two edges.
int CEditPatternDialog::FindNearestEdgeMidpoint(const PieceRecord* r, platform::Point p) const
{
    if (r == nullptr || r->pointCount <= 1)
        return -1;
    const double x = PreviewToWorldX(p.x), y = PreviewToWorldY(p.y);
    int best = -1;
    double bestDistance = 0.0;
    for (int k = 0; k < r->pointCount; ++k) {
        const InterfacePoint a = PointAt(r, k), b = PointAt(r, k + 1);
        const double d = std::hypot((a.x + b.x) / 2 - x, (a.y + b.y) / 2 - y);
        if (best < 0 || d < bestDistance) {
            best = k;
            bestDistance = d;
        }
    }
    const InterfacePoint a = PointAt(r, best), b = PointAt(r, best + 1);
    // The nearest midpoint counts only if the mouse is closer to it than half the edge's length.
    // For the edge (0,0) to (10,0) a click at (5,4) has distance 4, less than 5, and picks it; at
    // (5,6) the answer is -1. Only the nearest edge is tested, so a longer edge farther off does
    // not step in.
    return Distance(a, b) / 2 > bestDistance ? best : -1;
}

// ---------------------------------------------------------------- painting

void CEditPatternDialog::Refresh(bool clearSelection)
{
    // Picks belong to one operation and to the point indexes of one outline, so they are dropped
    // when either changes. Passing false repaints with the marks kept, as the picking code needs.
    if (clearSelection) {
        m_selected = m_rangeStart = m_rangeEnd = -1;
        m_crossHair = 0;
        m_hasNewPoint = false;
        m_dragging = false;
    }
    if (platform::Window* frame = GetDlgItem(IdcPatternPreview))
        frame->Invalidate(true);
}

void CEditPatternDialog::OnDrawItem(platform::DrawItem& item)
{
    if (item.ctlId != IdcPatternPreview || item.dc == nullptr || m_piece == nullptr)
        return;
    PaintPatternPreview(*item.dc, item.rcItem);
}

void CEditPatternDialog::PaintPatternPreview(platform::DC& dc, const platform::Rect& rc)
{
    // Saved before SetPreviewView overwrites the shared transform and put back at the very end, so
    // an early return added in between would leave the board with the preview's scale.
    const BoardTransformState saved = BoardTransform();
    SetPreviewView();
    dc.FillRect(rc, platform::RGB(255, 255, 255));
    ClipToRect(dc, rc);
    // Rulers in the working unit from the lower-left corner.
    dc.SelectPen(platform::Pen{platform::PS_SOLID, 0, kRuler});
    const int left = rc.left + 2, bottom = rc.bottom - 2;
    dc.Line({left, rc.top}, {left, rc.bottom});
    dc.Line({rc.left, bottom}, {rc.right, bottom});
    // The lower limit keeps the division finite when a pixel covers no world length.
    const double pixelsPerUnit = m_unit / std::max(PixelWorldNow(), 1e-12);
    double step = 1;
    // The step grows tenfold until ticks are at least 2 pixels apart: with 0.5 pixels per unit a
    // step of 1 gives 0.5, a step of 10 gives 5 and is kept.
    while (step * pixelsPerUnit < 2 && step < 1e9)
        step *= 10;
    for (long k = 1;; ++k) {
        const double units = k * step;
        const int len = static_cast<int>(std::lround(units * pixelsPerUnit));
        // The loop ends only when both rulers have run out of the frame, as the longer side needs
        // more ticks than the shorter. The test at the bottom of the loop caps the count.
        if (left + len >= rc.right && bottom - len <= rc.top)
            break;
        const long whole = std::lround(units);
        // Longer ticks mark rounder numbers: 7 gets 2 pixels, 30 gets 6, 200 gets 10 and 3000 gets
        // 16.
        const int tick = whole % 10 ? 2 : whole % 100 ? 6 : whole % 1000 ? 10 : 16;
        if (left + len < rc.right)
            dc.Line({left + len, bottom + 2}, {left + len, bottom - tick});
        if (bottom - len > rc.top)
            dc.Line({left + tick, bottom - len}, {left - 2, bottom - len});
        if (k > 100000)
            break;
    }
    DrawPreviewPiece(dc, m_piece, kBlack, false);
    if (m_net != nullptr)
        DrawPreviewPiece(dc, m_net, kNetBlue, true);
    DrawMarks(dc);
    dc.SelectClipRect(nullptr);
    BoardTransform() = saved;
}

// Unlike PixelWorld, this measures with whatever transform is active, so it is right only after
// SetPreviewView, as in the painting code.
double CEditPatternDialog::PixelWorldNow() const { return std::fabs(ScreenToWorldX(1) - ScreenToWorldX(0)); }

void CEditPatternDialog::DrawPreviewPiece(platform::DC& dc, PieceRecord* record, platform::Color colour,
                                          bool internals)
{
    if (record == nullptr)
        return;
    // An unbuffered piece shows through its net outline.
    if (record == m_piece && record->netOutline != nullptr && record->bufferCode == DirNone)
        return;
    dc.SelectPen(platform::Pen{platform::PS_SOLID, 0, colour});
    dc.SelectBrush(platform::Brush{platform::BS_NULL});
    // Each outline point gets a small square of 3 pixels, so that points lying on a straight edge
    // can still be seen and picked.
    for (int k = 0; k < record->pointCount; ++k) {
        const int x = WorldToScreenX(PointAt(record, k).x), y = WorldToScreenY(PointAt(record, k).y);
        dc.Rectangle({x - 1, y - 1, x + 2, y + 2});
    }
    DrawOutlinePolyline(dc, record, -1);
    if (internals)
        DrawPieceInternals(dc, record, nullptr, colour);
    // Holes are drawn as plain lines without point squares; the picking functions look only at the
    // outline's own points.
    if (HasEntries(record->holes))
        for (PieceRecord* hole : *record->holes)
            if (hole != nullptr)
                DrawOutlinePolyline(dc, hole, -1);
}

void CEditPatternDialog::DrawMarks(platform::DC& dc)
{
    dc.SelectPen(platform::Pen{platform::PS_SOLID, 0, kMark});
    dc.SelectBrush(platform::Brush{platform::BS_NULL});
    const auto square = [&dc](double x, double y, int r) {
        const int px = WorldToScreenX(x), py = WorldToScreenY(y);
        dc.Rectangle({px - r, py - r, px + r + 1, py + r + 1});
    };
    const auto line = [&dc](double xa, double ya, double xb, double yb) {
        dc.Line({WorldToScreenX(xa), WorldToScreenY(ya)}, {WorldToScreenX(xb), WorldToScreenY(yb)});
    };
    const PieceRecord* r = m_piece;
    const bool edgeOp = m_operation == IdcPatternMirror ||
                        (m_operation == IdcPatternBuffer && CheckedDirection() == DirThirdBufferMode);
    if (edgeOp && m_selected >= 0 && m_selected < r->pointCount) {
        const InterfacePoint a = PointAt(r, m_selected), b = PointAt(r, m_selected + 1);
        double sx = a.x, sy = a.y, ex = b.x, ey = b.y;
        // Mirroring uses the edge as it stands, buffering shows where the edge would go. With
        // width 0 the shifted ends stay on a and b, the first and last lines shrink to nothing and
        // only the edge is marked.
        const double width = m_operation == IdcPatternMirror ? 0.0 : ReadBufferWidthQuiet();
        if (std::fabs(width) > kTol)
            TryEdgeShift(r, width, m_selected, &sx, &sy, &ex, &ey);
        line(a.x, a.y, sx, sy);
        line(sx, sy, ex, ey);
        line(ex, ey, b.x, b.y);
    }
    if (m_operation == IdcPatternBuffer && CheckedDirection() != DirThirdBufferMode) {
        // The range indexes refer to the net outline for "around" and to the piece itself for the
        // other directions. This choice has to match the one in OnPick, or the marks would appear
        // on other points than those picked.
        const PieceRecord* ranged = CheckedDirection() == DirAround && m_net != nullptr ? m_net : r;
        if (m_rangeStart >= 0 && m_rangeStart < ranged->pointCount)
            square(PointAt(ranged, m_rangeStart).x, PointAt(ranged, m_rangeStart).y, 3);
        if (m_rangeEnd >= 0 && m_rangeEnd < ranged->pointCount)
            square(PointAt(ranged, m_rangeEnd).x, PointAt(ranged, m_rangeEnd).y, 3);
        // The range runs forward and wraps past the last point: with 6 points, start 5 and end 1
        // mark the edges 5-0 and 0-1. Equal ends show only their square, since the loop would have
        // no edge to draw.
        if (m_rangeStart >= 0 && m_rangeEnd >= 0 && m_rangeStart != m_rangeEnd) {
            const int n = ranged->pointCount;
            for (int k = m_rangeStart; k != m_rangeEnd; k = (k + 1) % n)
                line(PointAt(ranged, k).x, PointAt(ranged, k).y, PointAt(ranged, k + 1).x,
                     PointAt(ranged, k + 1).y);
        }
    }
    if ((m_operation == IdcPatternDelPoint || m_operation == IdcPatternMovePoint) && m_selected >= 0 &&
        m_selected < r->pointCount)
        square(PointAt(r, m_selected).x, PointAt(r, m_selected).y, 3);
    // Shows the two edges the outline would get, from the neighbours on both sides to the cursor,
    // while the record keeps its old point until Apply.
    if (m_operation == IdcPatternMovePoint && m_dragging && m_selected >= 0) {
        line(PointAt(r, m_selected + 1).x, PointAt(r, m_selected + 1).y, m_cursorX, m_cursorY);
        line(m_cursorX, m_cursorY, PointAt(r, m_selected + r->pointCount - 1).x,
             PointAt(r, m_selected + r->pointCount - 1).y);
    }
    if (m_operation == IdcPatternAddPoint && m_hasNewPoint)
        square(m_newX, m_newY, 2);
    // m_crossHair is a pair of bits: 1 the vertical line, 2 the horizontal line, 3 both. The
    // 100000 simply reaches past the frame, where the clipping cuts the line off.
    if (m_crossHair & 1)
        dc.Line({WorldToScreenX(m_cursorX), 0}, {WorldToScreenX(m_cursorX), 100000});
    if (m_crossHair & 2)
        dc.Line({0, WorldToScreenY(m_cursorY)}, {100000, WorldToScreenY(m_cursorY)});
}

double CEditPatternDialog::ReadBufferWidthQuiet() const
{
    double width = 0.0;
    ReadRealField(const_cast<CEditPatternDialog&>(*this), IdcPatternBufferWidth, &width);
    return width * m_unit;
}

// ---------------------------------------------------------------- picking

void CEditPatternDialog::OnMouse(const platform::MouseEvent& e)
{
    platform::Window* frame = GetDlgItem(IdcPatternPreview);
    if (frame == nullptr || m_piece == nullptr)
        return;
    const platform::Rect fr = frame->GetWindowRect();
    // The rest of the picking works in pixels from the preview's own corner. Moves outside the
    // frame stop here, so a drag that leaves the preview keeps its last place.
    const platform::Point p{e.pt.x - fr.left, e.pt.y - fr.top};
    const bool inside = p.x >= 0 && p.y >= 0 && p.x < fr.Width() && p.y < fr.Height();
    if (e.kind == platform::MouseEvent::Move && !inside)
        return;
    OnPick(e, p);
}

void CEditPatternDialog::OnPick(const platform::MouseEvent& e, platform::Point p)
{
    // Shift and Ctrl are part of the mask, so a drag counts as a left drag only when no other
    // button and neither key is held.
    const unsigned buttons = e.flags & (platform::MK_LBUTTON | platform::MK_RBUTTON | platform::MK_MBUTTON |
                                        platform::MK_SHIFT | platform::MK_CONTROL);
    const double wx = PreviewToWorldX(p.x), wy = PreviewToWorldY(p.y);
    const int direction = CheckedDirection();
    // A double-click of the left button picks the range start, a right click its end.
    const bool pickStart = e.kind == platform::MouseEvent::LDblClk;
    const bool pickEnd = e.kind == platform::MouseEvent::RDown;
    if (pickStart || pickEnd) {
        if (m_operation == IdcPatternBuffer) {
            const double width = ReadBufferWidth();
            if (direction == DirThirdBufferMode) {
                const int edge = FindNearestEdgeMidpoint(m_piece, p);
                if (edge >= 0)
                    m_selected = edge;
            } else {
                // The outline the range is picked on depends on the direction: the net outline for
                // "around", else the piece as it is now.
                const PieceRecord* r = direction == DirAround ? m_net : m_piece;
                const int k = r != nullptr ? FindNearestOutlinePoint(r, p) : -1;
                if (k >= 0) {
                    // The first pick sets both ends, so the range is never half open: a
                    // double-click on point 4 gives 4 to 4, and a right click on point 7 then
                    // makes it 4 to 7.
                    int start = pickStart ? k : m_rangeStart, end = pickEnd ? k : m_rangeEnd;
                    if (start < 0)
                        start = k;
                    if (end < 0)
                        end = k;
                    bool accepted = false;
                    // For "around" the picked vertex alone is judged, and an outline of three
                    // points or fewer takes any vertex. The other directions judge the whole new
                    // range together with the width. A refused pick leaves the earlier range in
                    // place.
                    if (direction == DirAround)
                        accepted = r->pointCount <= 3 || ClassifyOutlineVertex(r, k, 0.0) == 0;
                    else
                        accepted = FindPushRange(r, width, direction, start, end) != 0;
                    if (accepted && (start != m_rangeStart || end != m_rangeEnd)) {
                        m_rangeStart = start;
                        m_rangeEnd = end;
                    }
                }
            }
            Refresh(false);
        } else if (m_operation == IdcPatternDelPoint && pickStart) {
            // A double-click with no point in reach gives -1 and so clears the selection, whereas
            // an edge pick that misses keeps the edge chosen before.
            m_selected = FindNearestOutlinePoint(m_piece, p);
            Refresh(false);
        }
        return;
    }
    if (e.kind != platform::MouseEvent::Move)
        return;
    // Moving with the right button held gives up the point move: without a selected point Apply
    // changes nothing.
    if (buttons == platform::MK_RBUTTON && m_operation == IdcPatternMovePoint) {
        m_selected = -1;
        m_dragging = false;
        Refresh(false);
        return;
    }
    // Letting go of the button ends the drag but keeps the selected point, cursor place and
    // cross-hair, so that the move can still be applied with OK.
    if (buttons != platform::MK_LBUTTON) {
        m_dragging = false;
        return;
    }
    switch (m_operation) {
    case IdcPatternMirror: {
        const int edge = FindNearestEdgeMidpoint(m_piece, p);
        if (edge >= 0 && edge != m_selected) {
            m_selected = edge;
            Refresh(false);
        }
        break;
    }
    case IdcPatternCut:
        if (IsDlgButtonChecked(IdcPatternHalf) != platform::BST_CHECKED) {
            m_cursorX = wx;
            m_cursorY = wy;
            // The cross-hair is a single line here, in the direction of the cut.
            m_crossHair = IsDlgButtonChecked(IdcPatternVertical) == platform::BST_CHECKED ? 1 : 2;
            char text[64];
            // The flag keeps the readout from returning through EN_CHANGE to CutLineFromField,
            // which would set the line again from text rounded to one decimal.
            m_readoutBusy = true;
            std::snprintf(text, sizeof text, "%.1f", (wx - m_view.worldX0) / m_unit);
            SetDlgItemText(IdcPatternX, text);
            std::snprintf(text, sizeof text, "%.1f", (wy - m_view.worldY0) / m_unit);
            SetDlgItemText(IdcPatternY, text);
            m_readoutBusy = false;
            Refresh(false);
        }
        break;
    case IdcPatternBuffer:
        if (direction == DirThirdBufferMode) {
            const int edge = FindNearestEdgeMidpoint(m_piece, p);
            if (edge >= 0 && edge != m_selected) {
                m_selected = edge;
                Refresh(false);
            }
        }
        break;
    case IdcPatternAddPoint: {
        const int edge = FindNearestEdgeMidpoint(m_piece, p);
        if (edge >= 0) {
            m_selected = edge;
            // The new point goes to the middle of the edge and not to the mouse: the edge (0,0) to
            // (10,4) offers (5,2). It can be moved afterwards as a point of its own.
            m_newX = (PointAt(m_piece, edge).x + PointAt(m_piece, edge + 1).x) / 2;
            m_newY = (PointAt(m_piece, edge).y + PointAt(m_piece, edge + 1).y) / 2;
            m_hasNewPoint = true;
            Refresh(false);
        }
        break;
    }
    case IdcPatternMovePoint: {
        // The point is chosen once, at the first move with the button down, and then follows the
        // mouse; searching on every move would jump to other points on the way. If nothing was in
        // reach, the next move tries again.
        if (!m_dragging) {
            m_selected = FindNearestOutlinePoint(m_piece, p);
            m_dragging = m_selected >= 0;
        }
        if (m_selected >= 0) {
            m_cursorX = wx;
            m_cursorY = wy;
            m_crossHair = 3;
            char text[64];
            m_readoutBusy = true;
            // The readout is the distance from the point's present place, in the working unit:
            // from x = 20 to 35 with a factor of 10 shows 1.5.
            std::snprintf(text, sizeof text, "%.1f", (wx - PointAt(m_piece, m_selected).x) / m_unit);
            SetDlgItemText(IdcPatternX, text);
            std::snprintf(text, sizeof text, "%.1f", (wy - PointAt(m_piece, m_selected).y) / m_unit);
            SetDlgItemText(IdcPatternY, text);
            m_readoutBusy = false;
            Refresh(false);
        }
        break;
    }
    default: break;
    }
}

// Moves the cut line to a typed place. An empty field is left alone, so clearing it to type a new
// number does not throw the line to the edge of the piece.
void CEditPatternDialog::CutLineFromField(int id)
{
    if (m_readoutBusy || m_operation != IdcPatternCut ||
        IsDlgButtonChecked(IdcPatternHalf) == platform::BST_CHECKED)
        return;
    double value = 0.0;
    if (GetDlgItemText(id).empty())
        return;
    ReadRealField(*this, id, &value);
    value = std::max(value, 0.0);
    if (id == IdcPatternX && IsDlgButtonChecked(IdcPatternVertical) == platform::BST_CHECKED) {
        // The typed value counts from the left side of the bounds and stops at the right: with
        // bounds 50 to 80 and a factor of 10, typing 2 gives 70 and typing 4 gives 80 instead of
        // 90.
        m_cursorX = std::min(value * m_unit + m_x0, m_x1);
        m_cursorY = (m_y0 + m_y1) / 2;
        m_crossHair = 1;
    } else if (id == IdcPatternY && IsDlgButtonChecked(IdcPatternHorizontal) == platform::BST_CHECKED) {
        m_cursorY = std::min(value * m_unit + m_y0, m_y1);
        m_cursorX = (m_x0 + m_x1) / 2;
        m_crossHair = 2;
    } else {
        return;
    }
    Refresh(false);
}

// ---------------------------------------------------------------- commands

bool CEditPatternDialog::OnCommand(int id, int code)
{
    if (m_piece == nullptr)
        return platform::Dialog::OnCommand(id, code);
    // Choosing an operation changes nothing in the piece. The old picks are dropped last, once the
    // new operation, view and fields are in place, so the repaint shows the new state.
    const auto operation = [this](int op, int fit, int mode, int focus) {
        m_operation = op;
        m_fit = fit;
        EnablePatternControls(mode);
        (void)focus;
        Refresh(true);
    };
    switch (id) {
    case IdcPatternOriginal: {
        // The buffer is taken off by buffering with width 0 and no range. The flag is left at 1,
        // unlike after ApplyBuffer, so the next buffer again begins at the net outline.
        PieceBuffers().BufferFromNetOutline = 1;
        BufferPiece(m_piece, 0.0, DirAround, -1, -1, 0);
        RefreshBounds();
        PieceBuffers().BufferFromNetOutline = 1;
        ShowPatternFigures();
        m_operation = -1;
        m_fit = 1;
        EnablePatternControls(-1);
        Refresh(true);
        return true;
    }
    case IdcPatternMirror: operation(id, 1, -1, 0); return true;
    case IdcPatternCut:
        operation(id, 1, 2, IdcPatternSeam);
        // A place left over from an earlier cut would be read by Apply; emptying the fields does
        // not move the line, as CutLineFromField ignores empty text.
        SetDlgItemText(IdcPatternX, "");
        SetDlgItemText(IdcPatternY, "");
        return true;
    case IdcPatternFlip: operation(id, 1, 4, 0); return true;
    case IdcPatternRotate: operation(id, 1, 3, IdcPatternAngle); return true;
    case IdcPatternBuffer: operation(id, 0, 1, IdcPatternBufferWidth); return true;
    case IdcPatternAddPoint:
    case IdcPatternDelPoint:
    case IdcPatternMovePoint: operation(id, 0, -1, 0); return true;
    case IdcPatternAround:
    case IdcPatternUp:
    case IdcPatternDown:
    case IdcPatternRight:
    case IdcPatternLeft:
    case IdcPatternSpecial:
        if (code != platform::BN_CLICKED)
            return false;
        CheckDirection(id);
        // A range or edge picked for one direction may belong to another outline or not have been
        // accepted for the new one, so it is dropped.
        Refresh(true);
        return true;
    case IdcPatternHalf:
    case IdcPatternVertical:
    case IdcPatternHorizontal:
        if (code != platform::BN_CLICKED)
            return false;
        if (id != IdcPatternHalf)
            CheckCutDirection(id);
        // The line no longer fits the new choice. The controls are set again because X and Y
        // depend on both "half" and the direction.
        m_crossHair = 0;
        EnablePatternControls(2);
        return true;
    case IdcPatternX:
    case IdcPatternY:
        if (code == platform::EN_CHANGE)
            CutLineFromField(id);
        return false;
    case platform::IDOK: Apply(); return true;
    // Earlier edits are already in the record, so cancelling does not undo them; it goes through
    // Close, which reports them to the marker.
    case platform::IDCANCEL: Close(); return true;
    default: return platform::Dialog::OnCommand(id, code);
    }
}

void CEditPatternDialog::Apply()
{
    CallDisplay(DisplayHooks().ShowWaitCursor, true);
    // Without a cross-hair the middle of the bounds stands for the place.
    double x = (m_x0 + m_x1) / 2, y = (m_y0 + m_y1) / 2;
    if (m_crossHair != 0) {
        x = m_cursorX;
        y = m_cursorY;
        if (m_operation == IdcPatternCut) {
            double fx = 0.0, fy = 0.0;
            ReadRealField(*this, IdcPatternX, &fx);
            ReadRealField(*this, IdcPatternY, &fy);
            // The cut takes its place from the fields, whether typed or written by a drag, so the
            // rounded number shown is the one used. Negative input counts as 0 and large input
            // stops at the far side. ApplyCut then uses just the coordinate its direction needs.
            x = std::min(std::max(fx, 0.0) * m_unit + m_x0, m_x1);
            y = std::min(std::max(fy, 0.0) * m_unit + m_y0, m_y1);
        }
    }
    bool closes = false;
    switch (m_operation) {
    case IdcPatternMirror:
        if (m_selected >= 0 && MirrorPieceAboutEdge(m_piece, m_selected) != nullptr)
            closes = true;
        break;
    case IdcPatternCut:
        ApplyCut(x, y);
        // A cut closes the dialog even when neither half could be made; mirroring closes it only
        // on success.
        closes = true;
        break;
    case IdcPatternFlip: {
        const bool horizontal = IsDlgButtonChecked(IdcPatternHorizontal) == platform::BST_CHECKED;
        // The sums are twice the middle of the bounds, 40 for 10 to 30. Piece and net outline must
        // be mirrored with the same sums to stay on each other, so RefreshBounds waits until both
        // are done.
        MirrorPieceRecord(m_piece, m_x0 + m_x1, m_y0 + m_y1, horizontal ? 1 : 0);
        if (m_net != nullptr && m_net != m_piece) {
            // The net outline shares the piece's internals, which turned with the piece.
            InternalBlock* shared = m_net->internals;
            const int count = m_net->internalCount;
            // With the internals taken off, the second mirroring touches only the net's outline.
            // Left on, they would be mirrored twice and end up where they began.
            m_net->internals = nullptr;
            m_net->internalCount = 0;
            MirrorPieceRecord(m_net, m_x0 + m_x1, m_y0 + m_y1, horizontal ? 1 : 0);
            m_net->internals = shared;
            m_net->internalCount = count;
        }
        RefreshBounds();
        break;
    }
    case IdcPatternRotate: {
        double degrees = 0.0;
        ReadRealField(*this, IdcPatternAngle, &degrees);
        // The field is in degrees and the call takes radians: 90 becomes about 1.5708.
        RotatePieceRecord(m_piece, degrees * std::numbers::pi / 180.0, 1, 0.0, 0.0);
        RefreshBounds();
        break;
    }
    case IdcPatternBuffer: ApplyBuffer(); break;
    case IdcPatternAddPoint:
        if (m_selected >= 0 && m_hasNewPoint && m_piece->pointCount < kMaxOutlinePoints) {
            // Room is made before the insertion. The new point goes right behind the edge's first
            // point: edge 2 gives index 3, and the closing edge of 4 points gives index 4, the end
            // of the list.
            GrowPieceRecord(m_piece);
            if (InsertOutlinePoint(m_piece, m_selected + 1, 0)) {
                InterfacePoint& q = m_piece->points[static_cast<std::size_t>(m_selected + 1)];
                q.x = m_newX;
                q.y = m_newY;
                m_piece->bufferCode = kEditedBuffer;
                RefreshBounds();
            }
        }
        break;
    case IdcPatternDelPoint:
        if (m_selected >= 0 && m_selected < m_piece->pointCount && m_piece->pointCount > 3) {
            m_piece->bufferCode = kEditedBuffer;
            // The point is overwritten by the next one, which leaves two equal neighbours for the
            // simplification to merge: A B C D without B is first A C C D. For the last point the
            // next one is point 0.
            m_piece->points[static_cast<std::size_t>(m_selected)] = PointAt(m_piece, m_selected + 1);
            SimplifyPieceOutline(m_piece, kTol, 1, nullptr, nullptr);
            RefreshBounds();
        }
        break;
    case IdcPatternMovePoint:
        // The cross-hair shows that a drag has really set the cursor; a selected point alone would
        // not give it a new place.
        if (m_selected >= 0 && m_selected < m_piece->pointCount && m_crossHair != 0) {
            m_piece->bufferCode = kEditedBuffer;
            InterfacePoint& q = m_piece->points[static_cast<std::size_t>(m_selected)];
            q.x = m_cursorX;
            q.y = m_cursorY;
            SimplifyPieceOutline(m_piece, kTol, 1, nullptr, nullptr);
            RefreshBounds();
        }
        break;
    default: break;
    }
    CallDisplay(DisplayHooks().ShowWaitCursor, false);
    if (closes) {
        Close();
        return;
    }
    // The point edits may have changed the number and order of points, so indexes picked before no
    // longer name the same ones and are cleared.
    Refresh(true);
    ShowPatternFigures();
}

// Makes a new piece from each side of a line. The original stays in the table, with a smaller
// quantity and at most one placed copy fewer.
void CEditPatternDialog::ApplyCut(double x, double y)
{
    MarkerState& m = Marker();
    const double seam = FullEdition() ? ReadSeam() : 0.0;
    const bool vertical = IsDlgButtonChecked(IdcPatternHorizontal) != platform::BST_CHECKED;
    const bool half = IsDlgButtonChecked(IdcPatternHalf) == platform::BST_CHECKED;
    // The coordinate of the line: x for a vertical cut, y for a horizontal one. Bounds 0 to 80
    // with "half" checked give 40, whatever the fields hold.
    const double a = vertical ? (half ? (m_x0 + m_x1) / 2 : x) : (half ? (m_y0 + m_y1) / 2 : y);
    // Both calls start from the uncut m_piece, one for each side. One side that works is enough to
    // go on; if neither does, quantity and placed copies stay as they are.
    PieceRecord* first = SplitPieceAtLine(m_piece, a, seam, vertical ? DirLeft : DirUp);
    PieceRecord* second = SplitPieceAtLine(m_piece, a, seam, vertical ? DirRight : DirDown);
    if (first == nullptr && second == nullptr)
        return;
    m_piece->quantity -= m.FabricLayers;
    // One placed copy fewer: the selected one when there is exactly one, else the only
    // unselected one when none is selected.
    int selected = 0, unselected = 0, selectedAt = -1, unselectedAt = -1;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (item.piece != m_piece)
            continue;
        if (IsItemSelected(item)) {
            ++selected;
            selectedAt = i;
        } else {
            ++unselected;
            unselectedAt = i;
        }
    }
    // Removal waits until the loop is over, as it works by item index. With 1 selected and 3
    // unselected copies the selected one goes; with 2 unselected and none selected it is unclear
    // which to take, so none goes.
    if (selected == 1)
        RemovePlacedItem(selectedAt, 1);
    else if (selected == 0 && unselected == 1)
        RemovePlacedItem(unselectedAt, 1);
}

double CEditPatternDialog::ReadSeam()
{
    double seam = 0.0;
    ReadRealField(*this, IdcPatternSeam, &seam);
    return seam * m_unit;
}

void CEditPatternDialog::ApplyBuffer()
{
    const int direction = CheckedDirection();
    const double width = ReadBufferWidth();
    int start = m_rangeStart, end = m_rangeEnd;
    // In this mode the selected edge takes the place of the range start, and the end the record
    // already holds is passed on unchanged.
    if (direction == DirThirdBufferMode) {
        start = m_selected;
        end = m_piece->markPointB;
    }
    m_piece->markPointA = start;
    m_piece->markPointB = end;
    // The piece is buffered as a copy first: a buffer that fails leaves it as it was.
    PieceRecord* before = DuplicatePieceRecord(m_piece, 1, 1, 1, 1, 0);
    const int done = BufferPiece(m_piece, width, direction, start, end, 0);
    if (!done) {
        if (before != nullptr) {
            // Swapping the contents rather than the pointers keeps m_piece's address, which the
            // piece table also holds. The table hint belongs to that address, so it is swapped
            // back. The copy then carries the failed attempt and is freed below; if no copy was
            // made, nothing can be restored.
            std::swap(static_cast<PieceRecord&>(*m_piece), static_cast<PieceRecord&>(*before));
            std::swap(m_piece->tableIndexHint, before->tableIndexHint);
        }
        platform::ShowMessage(platform::ResText(kCannotBuffer), platform::ResText(kAppNameString),
                              platform::MB_OK | platform::MB_ICONWARNING);
    }
    if (before != nullptr)
        FreePieceRecord(before, 1);
    RefreshBounds();
    // The next buffer in this session no longer starts from the net outline, until "original" or
    // Close sets the flag to 1 again.
    PieceBuffers().BufferFromNetOutline = 0;
}

// Common end for Cancel and for operations that close the dialog. Everything that depends on the
// piece's shape is told here and not after each edit: largest extents, windows, placed copies and
// nesting data. The marker counts as modified even if nothing was applied.
void CEditPatternDialog::Close()
{
    MarkerState& m = Marker();
    RecomputeMaxPieceExtents();
    NoteMarkerWindowsStale(1, 0, 0);
    if (m_index >= 0 && m_index < m.Pieces.count) {
        // The placed copies are to keep their centres although the outline changed; when that call
        // gives 0, the board is reported as changed here.
        if (!KeepItemCenters(m_index, nullptr, 0, 1))
            NoteBoardChanged();
    }
    PieceBuffers().BufferFromNetOutline = 1;
    NoteMarkerChanged(kMarkerStatusChanged);
    EndDialog(platform::IDCANCEL);
    SetNestingWorldStale(1);
    m.MarkerModified = 1;
}

int EditPatternCommand(platform::Window* owner)
{
    CEditPatternDialog dialog(owner);
    const int result = dialog.DoModal();
    // Also reached when the dialog ended at once because no piece could be edited, a path that
    // does not go through Close.
    SetNestingWorldStale(1);
    return result;
}

}  // namespace laymor
