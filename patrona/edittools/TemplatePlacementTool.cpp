// The template placement tool.
#include "patrona/edittools/TemplatePlacementTool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/PieceFrame.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/TemplateLibrary.h"
#include "patrona/designfile/TemplateRegistry.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SegmentLabel.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/output/ToolPreviews.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

CTemplatePlacementState& TemplatePlacementState()
{
    static CTemplatePlacementState state;
    return state;
}
VELMORA_STATE_STRUCT(Tools, TemplatePlacementState);

namespace {

constexpr int ReadyStatus = 28762;
// Up to this distance from the press on both axes a drag counts as a click: 4 pixels across and 4
// down is a click, 5 across is a band.
constexpr int ClickPixels = 4;

// An axis narrower than this is widened about its centre for the mapping.
constexpr double FlatAxis = 0.001;

// Keeps DrawBand from dividing by zero for a straight line. A range from 3 to 3 becomes 2.9 to
// 3.1, while one of 0.001 or more is left alone.
void Widen(double& lo, double& hi)
{
    if (hi - lo < FlatAxis) {
        const double c = (lo + hi) / 2.0;
        lo = c - 0.1;
        hi = c + 0.1;
    }
}

// The constraint of a handle: the side handles change one dimension.
int HandleConstraint(int handle)
{
    // Handles 2 and 6 sit on the top and bottom edges and give 50, height alone; 4 and 8 sit on
    // the right and left and give 40, width alone. Corners give 60, which binds neither axis.
    switch (handle) {
    case 2:
    case 6: return 50;
    case 4:
    case 8: return 40;
    default: return 60;
    }
}

// Which edges of a frame a handle moves (device: top is the world's larger y).
struct HandleEdges {
    bool left, right, top, bottom;
};
// Handles are numbered clockwise from the top left: 1 top left, 2 top, 3 top right, 4 right, 5
// bottom right, 6 bottom, 7 bottom left, 8 left. A corner moves two edges, a side one, and 0 none.
HandleEdges EdgesOf(int handle)
{
    return {handle == 1 || handle == 7 || handle == 8, handle >= 3 && handle <= 5, handle >= 1 && handle <= 3,
            handle >= 5 && handle <= 7};
}

// The point of a world extent (min x, max x, min y, max y) where a handle sits.
Cpoint_type ExtentHandlePoint(const double e[4], int handle)
{
    // An axis on which the handle moves no edge takes the centre. For an extent of 0 to 10 by 0 to
    // 4, handle 4 gives (10, 2) and handle 1 gives (0, 4).
    const HandleEdges h = EdgesOf(handle);
    const double cx = (e[0] + e[1]) / 2.0, cy = (e[2] + e[3]) / 2.0;
    return {h.left ? e[0] : h.right ? e[1] : cx, h.top ? e[3] : h.bottom ? e[2] : cy};
}

// The frame of a selected internal contour or text: its focus frame.
CResizeFrame ElementFrame(Cspecial_list& element)
{
    platform::Rect rect;
    element.GetScreenRectAllSizes(BoardViewState().ViewTransform, rect, Design().BaseSizeIndex);
    return CResizeFrame(FocusFrameRect(rect));
}

}  // namespace

CTemplatePlacementTool::CTemplatePlacementTool(CTemplateRegistry* registry, TemplateScaleQuestion askScale)
    : m_registry(registry), m_askScale(std::move(askScale))
{}

CTemplatePlacementTool::~CTemplatePlacementTool()
{
    // The board's hooks reach the tool through this shared pointer, so it must not outlive the
    // tool. The comparison leaves the pointer alone when it already names another tool.
    if (TemplatePlacementState().TemplatePlacementTool == this)
        TemplatePlacementState().TemplatePlacementTool = nullptr;
}

void CTemplatePlacementTool::Arm(int buttonId)
{
    m_pressedButton = buttonId;
    m_shape = m_registry ? m_registry->Lookup(buttonId) : nullptr;
    SetStatusPaneTextId(PlaceTemplateStepName);
    if (!m_shape) {
        m_pressedButton = 0;
        return;
    }
    // The state goes from 0 (idle) to 10 (armed), 20 (dragging) and 30 (released). A press is
    // accepted in 10 alone, and moves, release and cancel act in 20 alone. The assignments below
    // also clear what an earlier resize left behind.
    m_state = 10;
    SetToolMode(ToolModePlaceTemplate);
    m_proportional = false;
    m_constraint = 60;
    m_resizing = false;
    m_element = nullptr;
}

bool CTemplatePlacementTool::StartResize(unsigned flags, int x, int y)
{
    Celement* piece = GetCurrentPiece();
    if (!piece || !piece->IsOnBoard() || piece->GetPointCount() == 0)
        return false;
    // The piece's own frame is tested first and wins where handles overlap. Selected elements are
    // tried only while no handle has been hit, and the first one hit ends the loop.
    CResizeFrame frame = PieceResizeFrame(*piece);
    int handle = frame.HitTestHandle(x, y);
    Cspecial_list* element = nullptr;
    for (Cspecial_list* s = piece->GetFirstSpecial(); s && handle == 0; s = s->GetNextSpecial()) {
        if (!s->GetSelection() || !HasResizeHandles(*s) || !s->IsVisible())
            continue;
        frame = ElementFrame(*s);
        handle = frame.HitTestHandle(x, y);
        if (handle)
            element = s;
    }
    if (handle == 0)
        return false;
    // In a resize the shape is the design's own piece, not a library shape to be copied, so
    // FinishResize changes it in place.
    m_shape = piece;
    SetStatusPaneTextId(PlaceTemplateStepName);
    m_handle = handle;
    m_constraint = HandleConstraint(handle);
    m_frame = frame;
    m_element = element;
    m_resizing = true;
    // The press handler reads the handle, frame and element, so they must be set by now. It sees
    // the resizing flag and arms itself, which starts the drag without a call of Arm.
    OnLButtonDown(x, y, flags);
    return true;
}

void CTemplatePlacementTool::ReleaseButton()
{
    m_pressedButton = 0;
    // Only a tool that is still waiting for its press is disarmed; a drag already under way goes
    // on.
    if (m_state == 10)
        m_state = 0;
}

void CTemplatePlacementTool::OnLButtonDown(int x, int y, unsigned flags)
{
    if (m_resizing)
        m_state = 10;
    if (m_state != 10 || !m_shape) {
        ResetToSelectTool();
        SetStatusPaneTextId(ReadyStatus);
        return;
    }
    m_target = nullptr;
    m_targetIndex = -1;
    m_state = 20;
    ToolModeState().ToolSubState = TemplateDragState;
    // Shift has to be read before TakeOutline, which turns proportional scaling on for a text
    // whatever the keys say.
    m_proportional = (flags & platform::MK_SHIFT) != 0;
    if (m_shape->GetPointCount() == 0)
        return;
    TakeOutline();
    m_startX = BoardViewState().ViewTransform.DeviceToWorldX(x);
    m_startY = BoardViewState().ViewTransform.DeviceToWorldY(y);
    if (!m_resizing) {
        // The first piece of the board under the press point takes the shape.
        CPieceArray& pieces = *Design().PieceArray;
        // Array order decides where pieces overlap. If no piece is hit the target stays null, and
        // the release adds a new piece instead of merging the shape into an existing one.
        for (int i = 0; i < pieces.GetCount(1); ++i) {
            Celement* piece = pieces.GetAt(i);
            if (piece && piece->IsOnBoard() && HitTestContour(m_startX, m_startY, *piece) != 0) {
                m_target = piece;
                m_targetIndex = i;
                break;
            }
        }
    }
    m_labels.reset();
    // The labels measure the segments of a piece's outline, so resizing an internal element goes
    // without them.
    if (!m_element) {
        m_labels = std::make_unique<CSegmentLabel>(m_shape);
        m_labels->BuildList();
    }
    m_showLabels = (flags & platform::MK_CONTROL) != 0;
    if (m_resizing) {
        // The mouse holds the handle; the handle across the frame stays where it is.
        const platform::Point h = m_frame.GetHandlePoint(m_handle);
        const platform::Point a = m_frame.GetHandlePoint(CResizeFrame::OppositeHandle(m_handle));
        // Percentages are measured from the handle's exact point. Putting the cursor there makes
        // the drag start at 0 percent instead of jumping by the few pixels the grab was off.
        SetCursorToBoardPoint(h.x, h.y);
        m_anchorX = a.x;
        m_anchorY = a.y;
        m_lastX = m_releaseX = h.x;
        m_lastY = m_releaseY = h.y;
        DrawResize(h.x, h.y);
        return;
    }
    m_anchorX = m_releaseX = x;
    m_anchorY = m_releaseY = y;
    DrawBand(x, y);
}

void CTemplatePlacementTool::TakeOutline()
{
    // Coordinates and curve flags go into three parallel lists, in world units at the base size.
    // Preview, extent and the scale question all use this copy, which stays unscaled during the
    // drag.
    m_outlineX.clear();
    m_outlineY.clear();
    m_outlineCurves.clear();
    m_outlineClosed = true;
    auto add = [this](double x, double y, int curve) {
        m_outlineX.push_back(x);
        m_outlineY.push_back(y);
        m_outlineCurves.push_back(curve);
    };
    if (m_element && m_element->GetSpecialKind() == SpecialKindContour) {
        auto* contour = static_cast<CspContour*>(m_element);
        if (CContourPath* path = contour->Contour().GetSizePath(Design().BaseSizeIndex))
            for (int i = 0; i < path->GetCount(); ++i)
                add(path->GetX(i), path->GetY(i), path->IsCurveAt(i));
        m_outlineClosed = contour->IsClosed() != 0;
    } else if (m_element) {
        // A text: the four corners of its frame, and it keeps its proportions.
        platform::Rect r;
        m_element->GetScreenRect(BoardViewState().ViewTransform, r, Design().BaseSizeIndex);
        const double x0 = BoardViewState().ViewTransform.DeviceToWorldX(r.left),
                     x1 = BoardViewState().ViewTransform.DeviceToWorldX(r.right);
        // Device y grows downwards and world y upwards, so the rectangle's bottom gives the
        // smaller world value.
        const double y0 = BoardViewState().ViewTransform.DeviceToWorldY(r.bottom),
                     y1 = BoardViewState().ViewTransform.DeviceToWorldY(r.top);
        add(x0, y0, 0);
        add(x1, y0, 0);
        add(x1, y1, 0);
        add(x0, y1, 0);
        m_proportional = true;
    } else if (CContourPath* path = m_shape->GetSizePath(Design().BaseSizeIndex)) {
        // The piece's outline as the board draws it at the base size.
        for (int i = 0; i < path->GetCount(); ++i)
            add(path->GetX(i), path->GetY(i), path->IsCurveAt(i));
        m_outlineClosed = path->IsClosed() != 0;
    }
    // The limits start inside out so that the first point sets them. With an empty outline the
    // maximum stays below the minimum, which the later tests treat as a flat axis and answer with
    // 0 percent.
    m_extent[0] = m_extent[2] = 1e300;
    m_extent[1] = m_extent[3] = -1e300;
    for (size_t i = 0; i < m_outlineX.size(); ++i) {
        m_extent[0] = std::min(m_extent[0], m_outlineX[i]);
        m_extent[1] = std::max(m_extent[1], m_outlineX[i]);
        m_extent[2] = std::min(m_extent[2], m_outlineY[i]);
        m_extent[3] = std::max(m_extent[3], m_outlineY[i]);
    }
    // A piece's extent is that of its drawn outline (curves included).
    if (!m_element)
        if (CContourPath* path = m_shape->GetSizePath(Design().BaseSizeIndex))
            path->GetBounds(m_extent[0], m_extent[2], m_extent[1], m_extent[3]);
}

void CTemplatePlacementTool::ShowPreview(double fromX, double fromY, double toX, double toY, double fx,
                                         double fy)
{
    // The slot owns its path as a plain pointer: the old path is deleted before a new one is
    // handed over with release(), and the slot is null if there is no outline to draw.
    delete ToolDispatchState().ToolPath;
    ToolDispatchState().ToolPath = nullptr;
    std::vector<double> xs, ys;
    // The from point lands on the to point and distances from it are multiplied. With fromX 2, toX
    // 10 and fx 1.5, an outline x of 6 goes to 10 + 4 * 1.5 = 16.
    for (size_t i = 0; i < m_outlineX.size(); ++i) {
        xs.push_back(toX + (m_outlineX[i] - fromX) * fx);
        ys.push_back(toY + (m_outlineY[i] - fromY) * fy);
    }
    if (!xs.empty())
        ToolDispatchState().ToolPath =
            CContourPath::FromWorld(xs, ys, m_outlineClosed ? 1 : 0, m_outlineCurves.data()).release();
    ToolPreviewSlots().ToolPreviewLabels = nullptr;
    if (m_labels && (m_showLabels || (Design().ShowModePiece & ShowPieceSegmentLengths))) {
        // The lengths take percentages and the positions take factors: fx 1.2 is passed as 20 here
        // and as 1.2 on the next line.
        m_labels->UpdateListLengths((fx - 1.0) * 100.0, (fy - 1.0) * 100.0);
        m_labels->MapListPositions({fromX, fromY}, {toX, toY}, fx, fy);
        ToolPreviewSlots().ToolPreviewLabels = m_labels.get();
    }
    InvalidateBoard();
}

void CTemplatePlacementTool::DrawBand(int x, int y)
{
    delete ToolDispatchState().ToolPath;
    ToolDispatchState().ToolPath = nullptr;
    if (!m_shape)
        return;
    double bx0 = BoardViewState().ViewTransform.DeviceToWorldX(std::min(x, m_anchorX));
    double bx1 = BoardViewState().ViewTransform.DeviceToWorldX(std::max(x, m_anchorX));
    // The lower world edge comes from the larger pixel y, so the band has positive width and
    // height whichever way the mouse was dragged.
    double by0 = BoardViewState().ViewTransform.DeviceToWorldY(std::max(y, m_anchorY));
    double by1 = BoardViewState().ViewTransform.DeviceToWorldY(std::min(y, m_anchorY));
    double ex0 = m_extent[0], ex1 = m_extent[1], ey0 = m_extent[2], ey1 = m_extent[3];
    Widen(ex0, ex1);
    Widen(ey0, ey1);
    if (std::abs(x - m_anchorX) <= ClickPixels && std::abs(y - m_anchorY) <= ClickPixels) {
        // A click: the shape at its own size about the press point.
        const double cx = (ex0 + ex1) / 2.0, cy = (ey0 + ey1) / 2.0;
        // The band becomes the extent itself, centred on the press point, so both factors come out
        // as 1.
        bx0 = m_startX - (cx - ex0);
        bx1 = m_startX + (ex1 - cx);
        by0 = m_startY - (cy - ey0);
        by1 = m_startY + (ey1 - cy);
    }
    double fx = (bx1 - bx0) / (ex1 - ex0), fy = (by1 - by0) / (ey1 - ey0);
    if (m_proportional) {
        const double f = m_constraint == 50 ? fy : m_constraint == 40 ? fx : std::min(fx, fy);
        fx = fy = f;
    }
    m_releaseX = x;
    m_releaseY = y;
    ShowPreview(ex0, ey0, bx0, by0, fx, fy);
}

void CTemplatePlacementTool::ApplyConstraint(double& xPercent, double& yPercent) const
{
    // Proportional: one percentage for both axes; else a side handle scales one axis.
    if (m_proportional) {
        // Handles 4 and 8 change the width, so the width's percentage rules; the others follow the
        // height. For a corner in a resize, ConstrainPoint has already put the mouse on the
        // diagonal, so both percentages agree up to pixel rounding.
        const double p = m_constraint == 40 ? xPercent : yPercent;
        xPercent = yPercent = p;
    } else if (m_constraint == 40) {
        yPercent = 0.0;
    } else if (m_constraint == 50) {
        xPercent = 0.0;
    }
}

void CTemplatePlacementTool::ConstrainPoint(int& x, int& y) const
{
    if (!m_resizing)
        return;
    const platform::Point h = m_frame.GetHandlePoint(m_handle);
    // A side handle keeps its other coordinate even in proportional mode, so it slides along one
    // axis. A corner without proportional scaling follows the mouse freely.
    if (m_constraint == 40) {
        y = h.y;
    } else if (m_constraint == 50) {
        x = h.x;
    } else if (m_proportional) {
        // Along the line from the anchor through the handle.
        const double dx = h.x - m_anchorX, dy = h.y - m_anchorY;
        const double len = dx * dx + dy * dy;
        if (len > 0.0) {
            // The mouse is projected onto the diagonal. With the anchor at (0, 0), the handle at
            // (100, 50) and the mouse at (80, 60), t is 11000 / 12500 = 0.88 and the point becomes
            // (88, 44).
            const double t = ((x - m_anchorX) * dx + (y - m_anchorY) * dy) / len;
            x = m_anchorX + int(std::lround(t * dx));
            y = m_anchorY + int(std::lround(t * dy));
        }
    }
}

bool CTemplatePlacementTool::ComputeResizePercents(int x, int y, double& xPercent, double& yPercent) const
{
    xPercent = yPercent = 0.0;
    // Parameters are by value here, so the caller's point is not constrained and DrawResize has to
    // do that again for the point it stores.
    ConstrainPoint(x, y);
    const platform::Point h = m_frame.GetHandlePoint(m_handle);
    const double dx =
        BoardViewState().ViewTransform.DeviceToWorldX(x) - BoardViewState().ViewTransform.DeviceToWorldX(h.x);
    const double dy =
        BoardViewState().ViewTransform.DeviceToWorldY(y) - BoardViewState().ViewTransform.DeviceToWorldY(h.y);
    const HandleEdges edges = EdgesOf(m_handle);
    // The edges that belong to the handle are shifted by the mouse's travel in world units. An x
    // extent of 0 to 10 whose right edge is pulled by 2 becomes 0 to 12, which is 20 percent.
    double e[4] = {m_extent[0], m_extent[1], m_extent[2], m_extent[3]};
    if (edges.left)
        e[0] += dx;
    if (edges.right)
        e[1] += dx;
    if (edges.top)
        e[3] += dy;
    if (edges.bottom)
        e[2] += dy;
    // Width and height before the drag. An axis that was flat from the start is exempt from the
    // turn-over test below and keeps 0 percent, since there is nothing to divide by.
    const double ex = m_extent[1] - m_extent[0], ey = m_extent[3] - m_extent[2];
    // A shape pulled across its anchor would turn over: no width or height is left.
    if ((ex >= FlatAxis && e[1] - e[0] < FlatAxis) || (ey >= FlatAxis && e[3] - e[2] < FlatAxis))
        return false;
    xPercent = ex < FlatAxis ? 0.0 : ((e[1] - e[0]) / ex - 1.0) * 100.0;
    yPercent = ey < FlatAxis ? 0.0 : ((e[3] - e[2]) / ey - 1.0) * 100.0;
    ApplyConstraint(xPercent, yPercent);
    return true;
}

void CTemplatePlacementTool::DrawResize(int x, int y)
{
    double xPercent = 0.0, yPercent = 0.0;
    if (!ComputeResizePercents(x, y, xPercent, yPercent))
        return;  // the last outline stays
    ConstrainPoint(x, y);
    // The release point is stored only for a size that could be drawn. If the mouse is let go
    // beyond the anchor, Finish therefore works with the last valid point.
    m_lastX = m_releaseX = x;
    m_lastY = m_releaseY = y;
    const Cpoint_type a = ExtentHandlePoint(m_extent, CResizeFrame::OppositeHandle(m_handle));
    // The handle across is both the from and the to point, so it stays in place while the rest of
    // the outline scales away from it.
    ShowPreview(a.x, a.y, a.x, a.y, 1.0 + xPercent / 100.0, 1.0 + yPercent / 100.0);
}

void CTemplatePlacementTool::OnMouseMove(unsigned flags, int x, int y)
{
    (void)flags;
    if (m_state != 20)
        return;
    if (m_resizing)
        DrawResize(x, y);
    else
        DrawBand(x, y);
}

bool CTemplatePlacementTool::ComputeScalePercents(int x, int y, double& xPercent, double& yPercent) const
{
    xPercent = yPercent = 0.0;
    // A click leaves both percentages at 0, the shape's own size, and counts as success.
    if (std::abs(x - m_anchorX) <= ClickPixels && std::abs(y - m_anchorY) <= ClickPixels)
        return true;
    // A band without width or height gives no usable scale: false, with both percentages at 0.
    if (x == m_anchorX || y == m_anchorY)
        return false;
    const double bandX = std::abs(BoardViewState().ViewTransform.DeviceToWorldX(x) -
                                  BoardViewState().ViewTransform.DeviceToWorldX(m_anchorX));
    const double bandY = std::abs(BoardViewState().ViewTransform.DeviceToWorldY(y) -
                                  BoardViewState().ViewTransform.DeviceToWorldY(m_anchorY));
    const double ex = m_extent[1] - m_extent[0], ey = m_extent[3] - m_extent[2];
    // A band 15 wide over a shape 10 wide gives 50 percent; a flat axis cannot be scaled and gives
    // 0.
    xPercent = ex < FlatAxis ? 0.0 : (bandX / ex - 1.0) * 100.0;
    yPercent = ey < FlatAxis ? 0.0 : (bandY / ey - 1.0) * 100.0;
    ApplyConstraint(xPercent, yPercent);
    return true;
}

void CTemplatePlacementTool::EndDrag()
{
    delete ToolDispatchState().ToolPath;
    ToolDispatchState().ToolPath = nullptr;
    // This slot borrows the labels that m_labels owns, so it has to be cleared before the callers
    // reset m_labels. The tool's state is left to the callers too.
    ToolPreviewSlots().ToolPreviewLabels = nullptr;
    ToolModeState().ToolSubState = 0;
    m_pressedButton = 0;
    InvalidateBoard();
}

void CTemplatePlacementTool::CancelDrag()
{
    // During a drag the design has not been touched yet, so dropping the preview and the tool's
    // own fields is enough and no undo step is involved.
    if (m_state != 20)
        return;
    m_state = 0;
    EndDrag();
    m_labels.reset();
    m_proportional = false;
    m_showLabels = false;
    m_element = nullptr;
    m_resizing = false;
    m_target = nullptr;
    ResetToSelectTool();
    SetStatusPaneTextId(ReadyStatus);
}

void CTemplatePlacementTool::OnLButtonUp(unsigned flags, int x, int y)
{
    (void)flags;
    // The mode goes back to select before the state is checked, so a release without a running
    // drag also leaves placement mode.
    SetToolMode(ToolModeSelect);
    if (m_state != 20)
        return;
    m_state = 30;
    if (m_resizing) {
        // The release point of a resize is the last one drawn (constrained).
        DrawResize(x, y);
    } else {
        m_releaseX = x;
        m_releaseY = y;
    }
    EndDrag();
    // Null means the user declined or nothing changed. A placed shape comes back as a new piece
    // that the call below takes over; a resize returns the design's own piece, has no target and
    // goes to AddPlacedPiece, which only refreshes it.
    if (Celement* result = Finish()) {
        if (!m_target)
            AddPlacedPiece(result);
        else
            MergeIntoPiece(result);
    }
    m_labels.reset();
    m_proportional = false;
    m_showLabels = false;
    m_element = nullptr;
    m_resizing = false;
    ResetToSelectTool();
    SetStatusPaneTextId(ReadyStatus);
}

Celement* CTemplatePlacementTool::Finish()
{
    double xPercent = 0.0, yPercent = 0.0;
    if (m_resizing) {
        if (!ComputeResizePercents(m_releaseX, m_releaseY, xPercent, yPercent)) {
            InvalidateBoard();
            return nullptr;
        }
    } else {
        ComputeScalePercents(m_releaseX, m_releaseY, xPercent, yPercent);
    }
    // The scale is asked for when a shape goes into an existing piece or something is resized; a
    // shape dropped on free board takes the band's size without a question.
    if (m_target || m_resizing) {
        const double x0 = xPercent;
        // The dialog previews the outline as the tool took it (unscaled).
        std::unique_ptr<CContourPath> outline;
        if (!m_outlineX.empty())
            outline = CContourPath::FromWorld(m_outlineX, m_outlineY, m_outlineClosed ? 1 : 0,
                                              m_outlineCurves.data());
        // A tool without a question callback behaves as if the user had declined, and the design
        // stays unchanged.
        if (!m_askScale || !m_askScale(outline.get(), xPercent, yPercent)) {
            InvalidateBoard();
            m_element = nullptr;
            return nullptr;
        }
        if (m_proportional) {
            // Comparing with the percentage from before the question shows which field was edited.
            // Starting from 20 and 20, an x of 30 makes both 30, and so does a y of 30 with x
            // untouched; if both were edited, x wins.
            if (std::abs(xPercent - x0) > 0.001)
                yPercent = xPercent;
            else
                xPercent = yPercent;
        }
    }
    // The question may have returned a percentage for an axis that has no extent, so it is set to
    // 0 again.
    if (m_extent[1] - m_extent[0] < FlatAxis)
        xPercent = 0.0;
    if (m_extent[3] - m_extent[2] < FlatAxis)
        yPercent = 0.0;
    if (m_resizing)
        return FinishResize(xPercent, yPercent);
    CUndoManager* undo = GetUndoManager();
    // The undo step here covers a new piece only. When the shape goes into a target,
    // MergeIntoPiece opens its own step.
    if (!m_target && undo)
        undo->BeginStep(PlaceTemplateStepName, 1);
    auto copy = std::make_unique<Celement>(*m_shape, 0, nullptr, 0);
    // The copy takes every size of the design, none of them graded.
    PrepareTemplatePiece(*copy);
    if (!m_target && undo)
        undo->SavePiece(Design().PieceArray->GetCount(1), 2);
    double refX = 0.0, refY = 0.0;
    if (std::abs(xPercent) >= 0.001 || std::abs(yPercent) >= 0.001) {
        copy->ScaleXY(xPercent, yPercent, 0, 0);
        // The band's corner nearest the shape's origin goes to the press point's corner.
        const double fx = 1.0 + xPercent / 100.0, fy = 1.0 + yPercent / 100.0;
        const double wx = BoardViewState().ViewTransform.DeviceToWorldX(m_releaseX),
                     wy = BoardViewState().ViewTransform.DeviceToWorldY(m_releaseY);
        // Scaling multiplies coordinates about the origin, so the extent's centre is scaled too.
        // For x from 2 to 6 at 50 percent the centre 4 becomes 6; a press at 10 and a release at
        // 16 meet at 13, and the move by 7 puts the scaled 3 to 9 on 10 to 16.
        refX = (m_extent[0] + m_extent[1]) / 2.0 * fx;
        refY = (m_extent[2] + m_extent[3]) / 2.0 * fy;
        m_startX = (m_startX + wx) / 2.0;
        m_startY = (m_startY + wy) / 2.0;
    } else {
        // At its own size the shape is centred on the press point, as in the preview of a click.
        refX = (m_extent[0] + m_extent[1]) / 2.0;
        refY = (m_extent[2] + m_extent[3]) / 2.0;
    }
    copy->Move(m_startX - refX, m_startY - refY, 1);
    // Ownership leaves the smart pointer here, so the caller has to hand the piece to
    // AddPlacedPiece or MergeIntoPiece.
    Celement* result = copy.release();
    if (!m_target && undo)
        undo->EndStep();
    return result;
}

Celement* CTemplatePlacementTool::FinishResize(double xPercent, double yPercent)
{
    // A change too small to matter ends here, before the undo step is opened, so no empty step is
    // recorded.
    if (std::abs(xPercent) < 0.001 && std::abs(yPercent) < 0.001) {
        InvalidateBoard();
        return nullptr;
    }
    const int index = GetCurrentPieceIndex();
    CUndoManager* undo = GetUndoManager();
    if (undo) {
        undo->BeginStep(PlaceTemplateStepName, 1);
        // The piece must be saved before the scaling below, or undo would restore the scaled
        // state.
        undo->SavePiece(index, 0);
    }
    Celement* piece = m_shape;
    const double fx = 1.0 + xPercent / 100.0, fy = 1.0 + yPercent / 100.0;
    if (m_element) {
        m_element->Invalidate();
        m_element->Scale(fx, fy, 0);
        m_element->Invalidate();
    } else {
        piece->ScaleXY(xPercent, yPercent, 0, 0);
        // The cut-line piece follows, or is built again from the piece.
        Celement* linked = piece->GetLinkedPiece();
        const int reseam = AutoReseamFlags();
        // The linked piece is scaled when the flags are 0 or hold 2 without 1; in the other cases
        // it is left to ReseamPiece. The test against the piece itself prevents scaling it twice.
        if (reseam == 0 || (!(reseam & 1) && (reseam & 2)))
            if (linked && linked != piece)
                linked->ScaleXY(xPercent, yPercent, 0, 0);
        if (reseam != 0)
            ReseamPiece(piece, reseam, 0);
    }
    // Scaled about the origin: moved back so that the handle across stays where it was.
    const Cpoint_type a = ExtentHandlePoint(m_extent, CResizeFrame::OppositeHandle(m_handle));
    // The extent still holds the values from before the scaling. An anchor at x 10 with fx 1.2 has
    // gone to 12, so the move is -2.
    const double dx = a.x - a.x * fx, dy = a.y - a.y * fy;
    if (m_element)
        m_element->Move(dx, dy, -1, 0);
    else
        piece->Move(dx, dy, 1);
    piece->Recalc(-1, 1, 0);
    Design().DocumentModified = 1;
    RebuildPieceGroup(index, 0);
    if (undo)
        undo->EndStep();
    return piece;
}

void CTemplatePlacementTool::AddPlacedPiece(Celement* piece)
{
    ReplacePieceNotches(*piece, 0, 0);
    piece->SetOnBoard(1, 0);
    // A resized piece is already in the array, so adding it again would list it twice.
    if (m_resizing) {
        piece->Recalc(-1, 1, 0);
        InvalidateBoard();
        return;
    }
    piece->UpdatePreviewPath();
    piece->CopySeamPartner(piece, 0);
    // From here on the array holds the piece, and the index it returns is what makes the new piece
    // current.
    const int index = Design().PieceArray->AddPiece(piece);
    ActivatePiece(index, 1, 0, 0);
    piece->Recalc(-1, 1, 0);
    Design().DocumentModified = 1;
    NoteDesignChanged(kDesignPiecesBarChanged, 1);
    InvalidateBoard();
}

void CTemplatePlacementTool::MergeIntoPiece(Celement* piece)
{
    // The placed copy serves only as a source: it is destroyed when this method returns, as is the
    // internal contour made from it, so the caller must not use the pointer afterwards.
    std::unique_ptr<Celement> owned(piece);
    CUndoManager* undo = GetUndoManager();
    if (undo) {
        undo->BeginStep(MergeTemplateStepName, 1);
        // The target is saved before anything is added to it, and the step is closed after the
        // group is rebuilt, so one undo takes back the whole merge.
        undo->SavePiece(m_targetIndex, 0);
    }
    std::unique_ptr<Cspecial_list> contour(piece->MakeInternalContour(1));
    if (contour) {
        contour->SetLayer(piece->GetLayer());
        m_target->AddSpecial(contour.get(), 0, 0, 0, 0);
    }
    if (piece->GetFirstSpecial())
        m_target->CopySpecialsFrom(piece, 1, 0, 0, 0);  // the target keeps its own base line
    ActivatePiece(m_targetIndex, 1, 0, 0);
    Design().DocumentModified = 1;
    m_target->Recalc(-1, 1, 0);
    RebuildPieceGroup(m_targetIndex, 0);
    InvalidateBoard();
    if (undo)
        undo->EndStep();
}

void InstallTemplatePlacementTool()
{
    ToolHandlers().click[ToolModePlaceTemplate] = [](unsigned flags, int x, int y, int finish) {
        if (!finish && TemplatePlacementState().TemplatePlacementTool)
            TemplatePlacementState().TemplatePlacementTool->OnLButtonDown(x, y, flags);
    };
    // A resize drags in the select tool's mode.
    auto dragging = [] {
        // The pointer is read anew at each event because the tool may be gone by then. Once
        // OnLButtonDown has set the sub-state, the mode test tells a placement apart from other
        // uses.
        return TemplatePlacementState().TemplatePlacementTool &&
               (ToolModeState().ToolMode == ToolModePlaceTemplate ||
                TemplatePlacementState().TemplatePlacementTool->IsResizing());
    };
    BoardMouseHooks().move[TemplateDragState] = [dragging](unsigned flags, int x, int y) {
        if (dragging())
            TemplatePlacementState().TemplatePlacementTool->OnMouseMove(flags, x, y);
    };
    BoardMouseHooks().release[TemplateDragState] = [dragging](unsigned flags, int x, int y) {
        if (dragging())
            TemplatePlacementState().TemplatePlacementTool->OnLButtonUp(flags, x, y);
    };
    // The hook already installed is kept and runs first, so other tools' cancel steps still work.
    // It has to be copied before the assignment replaces it.
    auto previous = ToolHandlers().cancelStep;
    ToolHandlers().cancelStep = [previous] {
        CallHook(previous);
        if (TemplatePlacementState().TemplatePlacementTool &&
            ToolDispatchState().CancelledToolState == TemplateDragState)
            TemplatePlacementState().TemplatePlacementTool->CancelDrag();
    };
}
