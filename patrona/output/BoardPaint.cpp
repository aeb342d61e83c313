// The board's painting in its two forms: through a view transform (the double-buffered
// paint into the off-screen picture, picture drawing) and straight into a device context
// limited to an update rectangle (direct paint, printing of the board view, plot jobs,
// clipboard pictures); both compose grids, fabric fills, the pieces and the overlays.

#include "patrona/output/BoardPaint.h"

#include <algorithm>
#include <optional>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/Guides.h"
#include "patrona/canvas/PieceFrame.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/geomops/PieceExtents.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/output/BoardGrids.h"
#include "patrona/output/MaterialFill.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/output/PieceDrawing.h"
#include "patrona/output/PiecePolygon.h"
#include "patrona/output/ToolPreviews.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/CurrentMaterial.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlacementGroups.h"
#include "patrona/piece/PlotDrawTarget.h"
#include "patrona/output/DCDrawTarget.h"
#include "platform/gdi.h"

namespace {

// Tested in Design().ShowModePiece.
constexpr unsigned ShowLinkedPieces = 0x10000;

// The low two bits give modes 0 to 3: 0 has no fabric, 1 fills the background, 2 combines fabric
// with the grids and 3 runs the graded nest pass. Full drawing is a separate bit and combines with
// each of them.
int Mode() { return int(GetDisplayModeFlags() & 3); }
bool FullDrawing() { return (GetDisplayModeFlags() & FullPieceDrawingBit) != 0; }

// Filter 1 keeps the current piece, 3 those on the board, 4 the selected ones; other values let
// all pieces through. In every case a piece needs at least two points to be drawn.
bool PassesFilter(const Celement& piece, int index, int filter, bool currentOnly)
{
    if ((filter == 1 || currentOnly) && index != GetCurrentPieceIndex())
        return false;
    if (filter == 3 && !piece.IsOnBoard())
        return false;
    if (filter == 4 && !piece.IsSelected())
        return false;
    return piece.GetPointCount() > 1;
}

// The piece and, with linked pieces shown, its linked piece drawn first (last on a
// plotter when the linked piece lies on the negative seam side).
template <class F>
void ForPieceAndLinked(Celement& piece, F&& draw)
{
    Celement* linked = (Design().ShowModePiece & ShowLinkedPieces) ? piece.GetLinkedPiece() : nullptr;
    if (!linked) {
        draw(piece);
        return;
    }
    if (PathDrawState().PlottingInProgress && linked->GetSeamSide() < 0) {
        draw(piece);
        draw(*linked);
    } else {
        draw(*linked);
        draw(piece);
    }
}

// The second size set's sizes a print pass repeats for (the set's base size or enabled
// ones); one pass of -1 otherwise.
std::vector<int> SecondSetPasses(bool multi)
{
    // The base size is included even when it is disabled. With three sizes, 0 and 2 enabled and
    // base 1, the passes are 0, 1, 2. The clamp keeps the index inside the table whatever the
    // stored count says.
    const CDesignContext& d = Design();
    std::vector<int> passes;
    if (multi)
        for (int i = 0; i < std::clamp(d.SecondSetSizeCount, 0, SizeTableSlots); ++i)
            if (d.SecondSizeTable[i].IsEnabled() || i == d.SecondSetBaseIndex)
                passes.push_back(i);
    // The single -1 makes the caller run its pass once without switching any base size.
    if (passes.empty())
        passes.push_back(-1);
    return passes;
}

// Makes size i the second set's base size.
void SwitchSecondSetBase(int i)
{
    auto* board = dynamic_cast<CBoard*>(BoardViewState().BoardWindow);
    if (!board)
        return;
    // The sets are exchanged so that the base size command acts on the second one, then exchanged
    // back. Leaving out the second swap would leave the two sets in each other's place.
    board->SwapSizeSets(0, -1, nullptr);
    SetBaseSizeCommand(i, 0);
    board->SwapSizeSets(0, -1, nullptr);
}

// Runs the pass once per second-set size while printing several size sets, giving the
// second set's base size back afterwards.
template <class F>
void ForSizeSetPasses(bool multi, F&& pass)
{
    // The list is built and the old base remembered before any switch, because switching changes
    // the index both are read from. With base 1 and passes 0, 1, 2 the base goes to 0, 1 and 2,
    // and finally back to 1.
    const std::vector<int> passes = SecondSetPasses(multi);
    const int before = Design().SecondSetBaseIndex;
    bool switched = false;
    for (size_t n = 0; n < passes.size(); ++n) {
        if (passes[n] >= 0 && passes[n] != Design().SecondSetBaseIndex) {
            SwitchSecondSetBase(passes[n]);
            switched = true;
        }
        pass(n == 0);
    }
    if (switched)
        SwitchSecondSetBase(before);
}

// The label block goes with the first pass only: later passes repeat the outlines of
// other second-set sizes under the same label.
CPieceDrawFlags FlagsFor(int allSizes, int size, int cull, int firstPass)
{
    CPieceDrawFlags f;
    f.allSizes = allSizes;
    f.onlyShown = 1;
    f.size = size;
    f.cull = cull;
    f.drawLabels = firstPass;
    return f;
}

bool RectsMeet(const platform::Rect& a, const platform::Rect& b)
{
    // Rectangles that merely share an edge don't meet: one ending at 10 and one starting at 10
    // give false.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

platform::Rect PieceDeviceRect(const Celement& piece, const CDeviceMapping& view)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    piece.GetWorldBounds(x0, y0, x1, y1);
    const int l = view.WorldToDeviceX(x0), r = view.WorldToDeviceX(x1);
    const int t = view.WorldToDeviceY(y1), b = view.WorldToDeviceY(y0);
    // Sorting the sides keeps the rectangle valid whichever way the axes run. The extra pixel
    // gives a flat piece an area: a horizontal line at y = 50 becomes 49 to 51 and can still meet
    // the update rectangle.
    return {std::min(l, r) - 1, std::min(t, b) - 1, std::max(l, r) + 1, std::max(t, b) + 1};
}

platform::Point FirstPointOnBoard(const Celement& piece, const CViewTransform& view)
{
    // The piece must have a first point; both callers check that beforehand. The position serves
    // as the seed of the recorded bounds.
    const Cpoint_type p = PositionAt(*piece.GetFirstPoint(), Design().BaseSizeIndex);
    return {view.WorldToDeviceX(p.x), view.WorldToDeviceY(p.y)};
}

// A piece to be redrawn has stale bounds until the drawing sets them: the cull takes its
// outlines' extents over every size in the meantime.
void RefreshWorldBounds(Celement& piece)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    piece.GetExtents(1, x0, y0, x1, y1, 0, 0, 0, 0);
    // Inverted extents are not stored, so the piece then keeps the bounds it had.
    if (x0 <= x1 && y0 <= y1)
        piece.SetWorldBounds(x0, y0, x1, y1);
}

bool ShowsSelectionFrame(const Celement& piece)
{
    return &piece == GetCurrentPiece() && !PathDrawState().PlottingInProgress &&
           !PieceDrawingState().PictureDrawingActive && !piece.IsSeamPiece();
}

}  // namespace

bool NoFabricPicture()
{
    // All three conditions must hold. Up to one entry in Materials still counts as having no
    // fabric.
    return GetMaterialImageHandle() == -1 && CurrentMaterialImage() == -1 &&
           Design().Materials.GetSize() <= 1;
}

CBoundsRecordingDC::CBoundsRecordingDC(platform::DC* dc) : CDCDrawTarget(dc, BoardViewState().ViewTransform)
{}

void CBoundsRecordingDC::LineToWorld(double x, double y, int)
{
    // Goes through the device version below, so that lines given in world coordinates extend the
    // recorded bounds too.
    LineTo(BoardViewState().ViewTransform.WorldToDeviceX(x),
           BoardViewState().ViewTransform.WorldToDeviceY(y));
}

void CBoundsRecordingDC::LineTo(int x, int y)
{
    // The bounds accumulate over everything drawn. Whoever wants the extent of one piece must call
    // ResetOutputBounds before drawing it.
    ExtendOutputBounds(x, y);
    CDCDrawTarget::LineTo(x, y);
}

void CBoundsRecordingDC::MoveToWorld(double x, double y)
{
    MoveTo(BoardViewState().ViewTransform.WorldToDeviceX(x),
           BoardViewState().ViewTransform.WorldToDeviceY(y));
}

void CBoundsRecordingDC::MoveTo(int x, int y)
{
    ExtendOutputBounds(x, y);
    CDCDrawTarget::MoveTo(x, y);
}

int CBoundsRecordingDC::ShowProgress() { return BoardViewState().ViewTransform.ProgressBlit(); }

int CBoard::PaintTo(CViewTransform& transform, int allSizes, int size, int extra, int filter)
{
    (void)extra;
    if (!m_drawingEnabled)
        return 0;
    platform::DC* dc = transform.GetDC();
    if (!dc)
        return 0;
    const int mode = Mode();
    // The fabric modes need a picture. Without one the board is put back to mode 0 and this call
    // ends before any grid or piece is drawn.
    if (mode != 0 && NoFabricPicture()) {
        SetDisplayModeWith(transform, 0);
        return 1;
    }
    int result = 1;
    // Grids and guides come before the fills and the pieces, so that these cover them.
    if (mode == 0 || mode == 2) {
        if (IsDrawingGridActive())
            DrawGridDotsTo(transform);
        if (IsSnapGridActive())
            DrawSkewedGridTo(transform);
        BoardGuides().DrawAll(*dc);
    }
    // Mode 2 fills here by each piece's own material, whereas PaintOnDC sends the same mode
    // through the background pass.
    if (mode == 2) {
        FillPiecesWithOwnMaterialTo(transform);
    } else if (mode == 1 || mode == 3) {
        CMaterialFill fill(transform);
        if (fill.IsReady()) {
            if (mode == 3)
                fill.GradedNestPassTo(transform);
            else
                fill.BackgroundPassTo(transform);
            fill.CopyBackTo(*dc);
        }
    }
    // With full drawing the result tells whether any piece was drawn. The simple polygons of mode
    // 0 leave it at 1 even on an empty board, and modes 1 to 3 without the bit draw no pieces
    // beyond the fill.
    if (FullDrawing()) {
        result = DrawPiecesTo(transform, allSizes, size, extra, filter, 0);
    } else if (mode == 0) {
        CPieceArray* array = Design().PieceArray.get();
        for (int i = 0; array && i < array->GetSize(); ++i) {
            Celement* p = array->GetAt(i);
            CPiecePolygon polygon;
            if (p && p->IsOnBoard() && polygon.BuildTo(transform, i))
                polygon.Draw(*dc, 0, *p);
        }
    }
    if (!PieceDrawingState().PictureDrawingActive)
        DrawPointMarkersWorld(transform, 0);
    return result;
}

int CBoard::PaintOnDC(platform::DC& dc, const platform::Rect& update, int allSizes, int size, int extra,
                      int filter)
{
    if (!m_drawingEnabled)
        return 0;
    const int mode = Mode();
    if (mode != 0 && NoFabricPicture()) {
        SetDisplayMode(0);
        return 1;
    }
    int result = 1;
    if (mode == 0 || mode == 2) {
        if (IsDrawingGridActive())
            DrawGridDotsOnDC(update, dc);
        if (IsSnapGridActive())
            DrawSkewedGridOnDC(update, dc);
    }
    // The fill is limited to the update rectangle here, and its result is copied back before the
    // pieces so that their lines stay on top.
    if (mode != 0) {
        CMaterialFill fill(dc, update);
        if (fill.IsReady()) {
            if (mode == 3)
                fill.GradedNestPass();
            else
                fill.BackgroundPass();
            fill.CopyBackTo(dc);
        }
    }
    if (FullDrawing()) {
        result = DrawPiecesOnDC(dc, &update, allSizes, size, extra, filter, 0);
    } else if (mode == 0) {
        CPieceArray* array = Design().PieceArray.get();
        for (int i = 0; array && i < array->GetSize(); ++i) {
            Celement* p = array->GetAt(i);
            CPiecePolygon polygon;
            if (p && p->IsOnBoard() && polygon.Build(i))
                polygon.Draw(dc, 0, *p);
        }
    }
    DrawPointMarkersDC(update, dc, 0);
    return result;
}

int CBoard::DrawPiecesTo(CViewTransform& transform, int allSizes, int size, int extra, int filter,
                         int extraInt)
{
    (void)extra;
    (void)extraInt;
    CPieceArray* array = Design().PieceArray.get();
    platform::DC* dc = transform.GetDC();
    if (!array || !dc)
        return 0;
    int l = 0, t = 0, r = 0, b = 0;
    transform.GetDeviceRect(l, t, r, b);
    // The device rectangle may come with its sides in either order, while RectsMeet needs left
    // below right and top below bottom.
    platform::Rect update{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
    if (transform.IsScreen())
        update = {update.left - 20, update.top - 20, update.right + 20, update.bottom + 20};
    // Passes over the second size set happen only on paper; on the screen each piece is drawn in
    // one pass.
    const bool multi = Design().SecondSizeSetEnabled &&
                       (PathDrawState().PrintingInProgress || PieceDrawingState().ReportPrintingActive);
    const bool currentOnly = PathDrawState().PrintingInProgress && m_printCurrentOnly;
    int drawn = 0;
    ForSizeSetPasses(multi, [&](bool firstPass) {
        for (int j = 0; j < array->GetSize(); ++j) {
            Celement* piece = array->GetAt(j);
            if (!piece || !PassesFilter(*piece, j, filter, currentOnly) || !piece->IsOnBoard())
                continue;
            ForPieceAndLinked(*piece, [&](Celement& p) {
                if (!p.GetFirstPoint())
                    return;
                // A dirty piece is drawn without testing it against the update rectangle, because
                // the drawing is what measures its new bounds. The order matters: provisional
                // bounds for the cull, reset to the first point, draw, take over the measured
                // bounds, clear the flag.
                if (p.IsDirty()) {
                    RefreshWorldBounds(p);
                    const platform::Point first = FirstPointOnBoard(p, transform);
                    transform.ResetDeviceBounds(first.x, first.y);
                    // Labels are always on here. The flag is cleared after this drawing, so later
                    // size passes reach the other branch, where only the first pass draws labels.
                    DrawPieceOnView(transform, p,
                                    FlagsFor(allSizes, size,
                                             !PieceDrawingState().PictureDrawingActive &&
                                                 !PathDrawState().PrintingInProgress,
                                             1));
                    // Bounds measured while drawing a picture belong to that picture and must not
                    // replace the piece's bounds on the board.
                    if (!PieceDrawingState().PictureDrawingActive) {
                        transform.UpdateBoundsFromDrawing(p);
                        UpdateBoundingBox(p);
                    }
                    p.SetDirty(0);
                } else {
                    // Leaves only the lambda, so the next piece of the pair or the array still
                    // gets its turn.
                    if (!RectsMeet(PieceDeviceRect(p, transform), update))
                        return;
                    DrawPieceOnView(transform, p,
                                    FlagsFor(allSizes, size, !PathDrawState().PrintingInProgress, firstPass));
                }
                ++drawn;
                // The frame of a piece beyond the view would only cost device calls.
                if (ShowsSelectionFrame(p) && transform.IsScreen() &&
                    RectsMeet(PieceDeviceRect(p, transform), update))
                    DrawPieceSelectionFrame(p, 0, dc);
            });
        }
    });
    DrawToolPreviewsTo(transform);
    return drawn > 0;
}

int CBoard::DrawPiecesOnDC(platform::DC& dc, const platform::Rect* update, int allSizes, int size, int extra,
                           int filter, int extraInt)
{
    (void)extra;
    (void)extraInt;
    CPieceArray* array = Design().PieceArray.get();
    if (!array)
        return 0;
    // Unlike the view version, plotting repeats the passes as well.
    const bool multi = Design().SecondSizeSetEnabled &&
                       (PathDrawState().PrintingInProgress || PieceDrawingState().ReportPrintingActive ||
                        PathDrawState().PlottingInProgress);
    const bool currentOnly = PathDrawState().PrintingInProgress && m_printCurrentOnly;
    int drawn = 0;
    ForSizeSetPasses(multi, [&](bool firstPass) {
        for (int j = 0; j < array->GetSize(); ++j) {
            Celement* piece = array->GetAt(j);
            if (!piece || !PassesFilter(*piece, j, filter, currentOnly))
                continue;
            // Without an update rectangle only the current piece is drawn, whether or not it is on
            // the board; with one, only pieces on the board are.
            if (update ? !piece->IsOnBoard() : j != GetCurrentPieceIndex())
                continue;
            ForPieceAndLinked(*piece, [&](Celement& p) {
                if (!p.GetFirstPoint())
                    return;
                // A plot neither measures nor clears the flag, so a dirty piece stays dirty for
                // the next paint.
                if (p.IsDirty() && !PathDrawState().PlottingInProgress) {
                    RefreshWorldBounds(p);
                    const platform::Point first = FirstPointOnBoard(p, BoardViewState().ViewTransform);
                    // Starts the recording at the piece's own first point; otherwise the extent of
                    // what was drawn before would be merged into this piece's bounds.
                    ResetOutputBounds(first.x, first.y);
                    CBoundsRecordingDC target(&dc);
                    // Removes the clip so that the whole piece is redrawn, including the parts
                    // outside the update rectangle.
                    dc.SelectClipRect(nullptr);
                    DrawPieceOnDevice(target, p,
                                      FlagsFor(allSizes, size,
                                               !PieceDrawingState().PictureDrawingActive &&
                                                   !PathDrawState().PlottingInProgress &&
                                                   !PathDrawState().PrintingInProgress,
                                               1));
                    if (!PieceDrawingState().PictureDrawingActive) {
                        ApplyOutputBoundsToPiece(p);
                        UpdateBoundingBox(p);
                    }
                    p.SetDirty(0);
                    ++drawn;
                    if (ShowsSelectionFrame(p))
                        DrawPieceSelectionFrame(p, 0, &dc);
                    return;
                }
                const platform::Rect rect = PieceDeviceRect(p, BoardViewState().ViewTransform);
                // With no update rectangle the piece is clipped to its own rectangle. That one is
                // never empty, so the test below then passes.
                const platform::Rect clip = update ? *update : rect;
                CBoundsRecordingDC target(&dc);
                if (PathDrawState().PlottingInProgress) {
                    // Every line of the piece goes to the plot job, wherever the board's window
                    // stands: the frames of a plot span every piece on the board. A frame
                    // leaves out only the pieces that cannot reach its page.
                    if (m_plotFrameReach && !m_plotFrameReach(p))
                        return;
                    CPlotDrawTarget plot(&dc, BoardViewState().ViewTransform);
                    // Culling is off, since a plot also needs the lines that lie outside the
                    // board's window.
                    DrawPieceOnDevice(plot, p, FlagsFor(allSizes, size, 0, firstPass));
                    ++drawn;
                    return;
                }
                if (!RectsMeet(rect, clip))
                    return;
                // Intersecting can only narrow the clip. Without saving and restoring it, each
                // piece would be cut to the rectangles of those before it.
                dc.SaveDC();
                dc.IntersectClipRect(clip);
                DrawPieceOnDevice(target, p,
                                  FlagsFor(allSizes, size, !PathDrawState().PrintingInProgress, firstPass));
                if (ShowsSelectionFrame(p))
                    DrawPieceSelectionFrame(p, 0, &dc);
                dc.RestoreDC();
                ++drawn;
            });
        }
    });
    // Markers and tool previews belong to painting the board and are left out when the current
    // piece is drawn alone.
    if (update) {
        DrawPointMarkersDC(*update, dc, 0);
        DrawToolPreviewOnDC(dc);
    }
    return drawn > 0;
}
