// Recalculation and redraw of a piece: the needs-redraw mark, the all-size bounds, the
// board area to repaint and the pieces bar's preview path.

#include <algorithm>
#include <cstdio>
#include <string>

#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"

namespace {

// World y grows upward and device y downward, so the top edge r[1] comes from the maximum b[3] and
// the bottom edge from b[1]. One extra pixel on each side leaves slack for rounding.
void DeviceRectOf(const CDeviceMapping& view, const double b[4], int r[4])
{
    r[0] = view.WorldToDeviceX(b[0]) - 1;
    r[1] = view.WorldToDeviceY(b[3]) - 1;
    r[2] = view.WorldToDeviceX(b[2]) + 1;
    r[3] = view.WorldToDeviceY(b[1]) + 1;
}

// Grows a in place. There is no empty value: a rectangle of zeros would stretch the result to the
// device origin.
void Unite(int a[4], const int b[4])
{
    a[0] = std::min(a[0], b[0]);
    a[1] = std::min(a[1], b[1]);
    a[2] = std::max(a[2], b[2]);
    a[3] = std::max(a[3], b[3]);
}

// All-size bounds widened by what is drawn round the contour; from outlines built anew
// unless the caller knows the cached ones are current.
void RecomputeBounds(Celement& piece, double b[4], bool keepPaths)
{
    if (!keepPaths)
        piece.InvalidatePaths();
    piece.GetExtents(1, b[0], b[1], b[2], b[3], 1, 0, 0, 1);
    CallHook(ModelHooks().WidenBoundsByInternals, piece, 1, b);
}

}  // namespace

// Force overrides the drag check, but not the board check.
bool Celement::RecalcRecomputesBounds(int force) const
{
    if (!IsOnBoard())
        return false;
    // During a drag the dragging tool paints the piece itself.
    return force || !CallHook(ModelHooks().BoardDragging, false);
}

// With recompute 0 the stored bounds are used as they stand, 2 measures the cached outlines, and
// other non-zero values rebuild them first.
void Celement::Recalc(int, int recompute, int force)
{
    // Marked before the early return, so a piece that is off the board or being dragged still
    // counts as needing a redraw.
    SetDirty(1);
    if (!RecalcRecomputesBounds(force))
        return;
    // A closed board only suppresses the notice at the end; bounds and deviceRect are still
    // updated.
    const bool boardOpen = GetBoardWindow() != nullptr;
    const CDeviceMapping& board = BoardMapping();
    double b[4];
    if (recompute) {
        RecomputeBounds(*this, b, recompute == 2);
        SetBounds(b[0], b[1], b[2], b[3]);
        // The piece's cell of the pieces bar draws its outline: it is drawn again too.
        if (const CPieceArray* pieces = Design().PieceArray.get())
            if (const int index = pieces->IndexOf(this); index >= 0)
                NoteDesignChanged(kDesignPiecesBarCellChanged, index);
    }
    // Without recompute, b holds no values until this call.
    GetWorldBounds(b[0], b[1], b[2], b[3]);
    int area[4];
    DeviceRectOf(board, b, area);
    // Copied before the linked piece and the labels are united into area, so deviceRect covers
    // this piece alone.
    std::copy(area, area + 4, deviceRect);
    if (Celement* linked = GetLinkedPiece(); linked && linked != this) {
        double lb[4];
        if (recompute) {
            RecomputeBounds(*linked, lb, recompute == 2);
            linked->SetWorldBounds(lb[0], lb[1], lb[2], lb[3]);
        }
        linked->GetWorldBounds(lb[0], lb[1], lb[2], lb[3]);
        int lr[4];
        DeviceRectOf(board, lb, lr);
        Unite(area, lr);
    }
    UnionLabelRects(board, area);
    // An area spanning 100 to 200 is repainted from 90 to 210, or from 40 to 260 while grade
    // angles are shown.
    const int margin = CallHook(ModelHooks().GradeAnglesShown, false) ? 60 : 10;
    if (boardOpen)
        NoteBoardAreaChanged({area[0] - margin, area[1] - margin, area[2] + margin, area[3] + margin});
}

void Celement::UnionLabelRects(const CDeviceMapping& view, int rect[4])
{
    if (!CallHook(ModelHooks().PointLabelsShown, false))
        return;
    const CDesignContext& design = Design();
    const bool numbers = (design.ShowModePiece & 0x400000u) && (design.ShowModePiece & 0x1000000u);
    const bool names = design.ShowModeInternal & 0x100000u;
    int number = 0;
    for (int i = 0; i < GetPointCount(); ++i) {
        const CContourPoint* p = GetPointAt(i);
        std::string label;
        if (numbers && p->IsGradePoint()) {
            // Counts grade points only, in contour order, so other points between them leave no
            // gaps in the numbering.
            ++number;
            char text[16];
            std::snprintf(text, sizeof text, "%d", number);
            label = text;
            if (names && !p->GetName().empty())
                label += " " + p->GetName();
        } else if ((design.ShowModePiece & 0x800000u) && names && !p->GetName().empty()) {
            label = p->GetName();
        }
        if (label.empty())
            continue;
        // Labels sit above and right of their point: 8 pixels a character, 16 high.
        const int x = view.WorldToDeviceX(p->GetX()), y = view.WorldToDeviceY(p->GetY());
        // The label "12" at device point (100, 50) gives {104, 30, 120, 46}.
        const int lr[4] = {x + 4, y - 20, x + 4 + 8 * static_cast<int>(label.size()), y - 4};
        Unite(rect, lr);
    }
}

void Celement::UpdatePreviewPath(Celement* source)
{
    Celement* from = source ? source : this;
    SetPreviewPath(nullptr);
    CContourPath* path = nullptr;
    if (from->GetPointCount() > 0) {
        if (CContourPath* base = from->GetSizePath(Design().BaseSizeIndex))
            path = ClonePreviewPath(*base);
    }
    // A source with no points or no base-size path gets a path of zero points instead of null. The
    // one-element array merely supplies a valid pointer.
    if (!path) {
        const double zero[1] = {0.0};
        path = CContourPath::FromWorld(zero, zero, 0).release();
    }
    SetPreviewPath(path);
}

void Celement::ShowSelectionTracker(const CDeviceMapping& view, bool screen)
{
    if (screen)
        UpdateFrameRect(view);
}

// Works from stored bounds and measures nothing, so changed outlines show here only after the
// bounds are recomputed.
void Celement::UpdateFrameRect(const CDeviceMapping& view)
{
    double b[4];
    GetWorldBounds(b[0], b[1], b[2], b[3]);
    int r[4];
    DeviceRectOf(view, b, r);
    // A seam piece is framed together with its link owner whatever the show mode; other pieces
    // include their linked piece only when the mode bit is set.
    Celement* other =
        IsSeamPiece() ? GetLinkOwner() : ((Design().ShowModePiece & 0x10000u) ? GetLinkedPiece() : nullptr);
    if (other && other != this) {
        double ob[4];
        other->GetWorldBounds(ob[0], ob[1], ob[2], ob[3]);
        int orr[4];
        DeviceRectOf(view, ob, orr);
        Unite(r, orr);
    }
    // With the pixel already added by DeviceRectOf, bounds at device x 100 to 200 give a frame
    // from 95 to 205.
    frameRect[0] = r[0] - 4;
    frameRect[1] = r[1] - 4;
    frameRect[2] = r[2] + 4;
    frameRect[3] = r[3] + 4;
}
