/*
 * Keeps the board's guide lines and runs the mouse drag that creates, moves, copies and deletes
 * them. A press fills dragGuide in OnButtonDown and calls StartDrag; the handlers set by
 * InstallBoardGuides pass moves to OnDragMove, which only inverts a line on the screen, and the
 * release to OnButtonUp, which stores, adds or removes the guide or shifts the whole board. A
 * guide's index must equal its position in the stored vector, because storing and removing go by
 * that index alone. Points are held in world coordinates and pass through the view transform for
 * hit tests, drawing and repainting.
 */
#include "patrona/canvas/Guides.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "misc/DoubleRect.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/Rulers.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/canvas/Zoom.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/output/PieceDrawing.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PathPieces.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlacementGroups.h"
#include "platform/HookSlots.h"
#include "platform/gdi.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

namespace {

// StartDrag sets this as the tool sub-state and InstallBoardGuides registers its handlers under
// it, so both must use the same number.
constexpr int DragGuideStep = 42;
// Side of the square at the rulers' corner where a press drags the origin instead of a new guide.
constexpr int RulerCornerPixels = 15;
constexpr int ClipMarginPixels = 20;
constexpr int GuideColourIndex = 11;

// A reference to the design's own vector, not a copy. Adding or erasing a guide can invalidate
// references and iterators taken from it earlier.
std::vector<CBoardGuide>& Stored() { return DesignRecords().Guides; }

// Without a board window the view transform's device rectangle stands in, moved so that its top
// left is at 0, 0 as a client rectangle's would be.
platform::Rect ClientRect()
{
    if (BoardViewState().BoardWindow)
        return BoardViewState().BoardWindow->GetClientRect();
    int l = 0, t = 0, r = 0, b = 0;
    BoardViewState().ViewTransform.GetDeviceRect(l, t, r, b);
    return {0, 0, r - l, b - t};
}

void InvalidateBoardRect(const platform::Rect& r)
{
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->InvalidateRect(&r, false);
}

// Must run after an erase, since the guides behind the gap have moved down one place while their
// index still names the old one.
void RenumberGuides()
{
    std::vector<CBoardGuide>& guides = Stored();
    for (size_t i = 0; i < guides.size(); ++i)
        guides[i].index = static_cast<int>(i);
}

// The candidates a dropped guide may snap to on one piece, in their fixed order; the
// visitor returns true to stop.
template <class Visit>
bool VisitPieceCandidates(Celement& piece, Visit&& visit)
{
    const CDesignContext& d = Design();
    // The base size comes first and is visited even when it is not enabled; the others follow in
    // table order if enabled. With base size 2, four sizes and size 1 disabled, the order is 2, 0,
    // 3. As the visitor may stop at the first hit, this order decides which of several near
    // candidates wins.
    std::vector<int> sizes{d.BaseSizeIndex};
    for (int s = 0; s < d.SizeCount; ++s)
        if (s != d.BaseSizeIndex && d.SizeTable[s].enabled)
            sizes.push_back(s);
    // Offers the point itself, then the base of each of its notches at the same size. True means
    // the visitor has stopped, and the callers must return at once.
    const auto pointAndNotches = [&](const CContourPoint& p, int s) {
        Cpoint_type q;
        p.GetXYAtSize(s, &q.x, &q.y);
        if (visit(q))
            return true;
        for (const Cnotch* n : p.GetNotches())
            if (visit(Cpoint_type(n->FirstSetShape.BaseX.GetAt(s), n->FirstSetShape.BaseY.GetAt(s))))
                return true;
        return false;
    };
    for (int s : sizes) {
        for (int i = 0; i < piece.GetPointCount(); ++i) {
            const CContourPoint* p = piece.GetPointAt(i);
            if (pointAndNotches(*p, s))
                return true;
            // Of the objects attached to a point only darts give a candidate, at their dart point.
            for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
                if (const auto* dart = dynamic_cast<const Cmatper*>(o)) {
                    Cpoint_type q;
                    dart->DartPoint().GetXYAtSize(s, &q.x, &q.y);
                    if (visit(q))
                        return true;
                }
        }
        for (Cspecial_list* e = piece.GetFirstSpecial(); e; e = e->GetNextSpecial()) {
            if (dynamic_cast<CspContour*>(e)) {
                const Ccont* c = ContourOfSpecial(*e);
                // An internal contour object may have no contour, in which case it offers nothing.
                for (int i = 0; c && i < c->GetPointCount(); ++i)
                    if (pointAndNotches(*c->GetPointAt(i), s))
                        return true;
            } else if (dynamic_cast<CspButton*>(e)) {
                Cpoint_type q;
                e->GetPointPosition(q, d.BaseSizeIndex, 1);
                if (visit(q))
                    return true;
            }
        }
    }
    return false;
}

}  // namespace

// One shared table for the whole program. EditGuide may be empty, so callers test it before the
// call.
CGuideHooks& GuideHooks()
{
    static CGuideHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CGuideHooks, GuideHooks, EditGuide);

double GuideSnapDistance() { return PixelsAlongX(SnapPixels()); }

platform::Point GuideDevicePoint(const CBoardGuide& guide)
{
    return {BoardViewState().ViewTransform.WorldToDeviceX(guide.point.x),
            BoardViewState().ViewTransform.WorldToDeviceY(guide.point.y)};
}

// Replaces both coordinates of the point; kind, angle and index stay as they are.
void SetGuideDevicePoint(CBoardGuide& guide, int x, int y)
{
    guide.point = BoardViewState().ViewTransform.DeviceToWorld(x, y);
}

int GuideSnapPoint(const CBoardGuide& guide, const Cpoint_type& src, Cpoint_type& dst, int onto)
{
    return guide.SnapPointWithin(src, dst, onto, GuideSnapDistance());
}

// The clipping is done in world coordinates, so the client corners are converted first. Taking min
// and max of each pair keeps the rectangle upright whichever way an axis runs. p1 and p2 are
// meaningful only when the result is not 0.
int ClipGuideToView(const CBoardGuide& guide, Cpoint_type& p1, Cpoint_type& p2)
{
    const platform::Rect c = ClientRect();
    const double x0 = BoardViewState().ViewTransform.DeviceToWorldX(c.left),
                 x1 = BoardViewState().ViewTransform.DeviceToWorldX(c.right);
    const double y0 = BoardViewState().ViewTransform.DeviceToWorldY(c.bottom),
                 y1 = BoardViewState().ViewTransform.DeviceToWorldY(c.top);
    CDoubleRect view(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    view.InflateRect(PixelsAlongX(ClipMarginPixels));
    return view.IntersectLineRect(guide.point, guide.angle, p1, p2);
}

// The straight kinds need just one coordinate compared. With bounds from y 10 to 30, a horizontal
// guide at 30.4 counts and one at 30.5 does not, because the comparison is strict. An origin guide
// counts when either of its two lines passes.
int GuideCrossesPieceBounds(const CBoardGuide& guide, const Celement& piece)
{
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    piece.GetWorldBounds(xmin, ymin, xmax, ymax);
    constexpr double margin = 0.5;
    const bool h = guide.point.y > ymin - margin && guide.point.y < ymax + margin;
    const bool v = guide.point.x > xmin - margin && guide.point.x < xmax + margin;
    switch (guide.kind) {
    case GuideHorizontal: return h;
    case GuideVertical: return v;
    case GuideOrigin: return h || v;
    default: break;
    }
    // An angled line needs the real intersection test; its two end points are not used here.
    Cpoint_type a, b;
    return CDoubleRect(xmin, ymin, xmax, ymax).IntersectLineRect(guide.point, guide.angle, a, b);
}

CPathPieceNode* CreateGuidePathPiece(const CBoardGuide& guide)
{
    Cpoint_type a, b;
    if (!ClipGuideToView(guide, a, b))
        return nullptr;
    return PushPathPiece(nullptr, new CPathPiece(0, a.x, a.y, b.x, b.y, 0.0));
}

// An origin guide takes both of the first two branches and so draws a full cross. Straight lines
// span the client area directly and need no clipping.
void DrawGuide(const CBoardGuide& guide, platform::DC& dc, const platform::Point* at)
{
    const platform::Point p = at ? *at : GuideDevicePoint(guide);
    const platform::Rect c = ClientRect();
    if (guide.kind == GuideHorizontal || guide.kind == GuideOrigin)
        dc.Line({0, p.y}, {c.Width(), p.y});
    if (guide.kind == GuideVertical || guide.kind == GuideOrigin)
        dc.Line({p.x, 0}, {p.x, c.Height()});
    if (guide.kind != GuideAngled)
        return;
    // The angled line is clipped through a moved copy, so it can be drawn at another place during
    // a drag while the guide itself stays unchanged.
    CBoardGuide moved = guide;
    SetGuideDevicePoint(moved, p.x, p.y);
    Cpoint_type a, b;
    if (ClipGuideToView(moved, a, b))
        dc.Line({BoardViewState().ViewTransform.WorldToDeviceX(a.x),
                 BoardViewState().ViewTransform.WorldToDeviceY(a.y)},
                {BoardViewState().ViewTransform.WorldToDeviceX(b.x),
                 BoardViewState().ViewTransform.WorldToDeviceY(b.y)});
}

// Uses the guide's present point, so a change of place needs one call before it and one after. For
// a horizontal line at y 100 the band is 98 to 103 with the end excluded, which covers two pixel
// rows on each side of the line.
void InvalidateGuide(const CBoardGuide& guide)
{
    const platform::Point p = GuideDevicePoint(guide);
    const platform::Rect c = ClientRect();
    if (guide.kind == GuideHorizontal || guide.kind == GuideOrigin)
        InvalidateBoardRect({0, p.y - 2, c.Width(), p.y + 3});
    if (guide.kind == GuideVertical || guide.kind == GuideOrigin)
        InvalidateBoardRect({p.x - 2, 0, p.x + 3, c.Height()});
    if (guide.kind != GuideAngled)
        return;
    Cpoint_type a, b;
    if (!ClipGuideToView(guide, a, b))
        return;
    // The band round the line, as the rectangle that holds it.
    const platform::Point d1{BoardViewState().ViewTransform.WorldToDeviceX(a.x),
                             BoardViewState().ViewTransform.WorldToDeviceY(a.y)};
    const platform::Point d2{BoardViewState().ViewTransform.WorldToDeviceX(b.x),
                             BoardViewState().ViewTransform.WorldToDeviceY(b.y)};
    InvalidateBoardRect({std::min(d1.x, d2.x) - 1, std::min(d1.y, d2.y) - 1, std::max(d1.x, d2.x) + 2,
                         std::max(d1.y, d2.y) + 2});
}

int CBoardGuideArray::GetCount() const { return static_cast<int>(Stored().size()); }
// The index is not checked: it must lie from 0 to GetCount() - 1.
const CBoardGuide& CBoardGuideArray::GetAt(int i) const { return Stored()[static_cast<size_t>(i)]; }
const std::vector<CBoardGuide>& CBoardGuideArray::GetAll() const { return Stored(); }

// Guides are tried in stored order and the first within reach wins, even if a later one is nearer.
// On a miss outGuide and outPoint are left untouched; either may be null.
int CBoardGuideArray::HitTest(int x, int y, CBoardGuide* outGuide, Cpoint_type* outPoint, int skipIndex) const
{
    if (!visible)
        return 0;
    const Cpoint_type w = BoardViewState().ViewTransform.DeviceToWorld(x, y);
    const std::vector<CBoardGuide>& guides = Stored();
    for (size_t i = 0; i < guides.size(); ++i) {
        if (static_cast<int>(i) == skipIndex)
            continue;
        // Starts at the board point, so a coordinate the snap leaves alone keeps the cursor's
        // value.
        Cpoint_type q = w;
        if (GuideSnapPoint(guides[i], w, q, 1)) {
            if (outGuide)
                *outGuide = guides[i];
            if (outPoint)
                *outPoint = q;
            return 1;
        }
    }
    return 0;
}

// Crossings go first because they fix both coordinates at once. The first pair within reach ends
// the search, so the result depends on the stored order and not on which crossing is nearest.
int CBoardGuideArray::SnapPoint(const Cpoint_type& p, Cpoint_type& out) const
{
    const std::vector<CBoardGuide>& guides = Stored();
    const double d = GuideSnapDistance();
    for (size_t i = 0; i < guides.size(); ++i)
        for (size_t j = i + 1; j < guides.size(); ++j) {
            // j starts behind i, so each pair is tried once: three guides give 0-1, 0-2 and 1-2.
            Cpoint_type x;
            if (guides[i].Intersect(guides[j], x) && std::hypot(x.x - p.x, x.y - p.y) < d) {
                out = x;
                return 1;
            }
        }
    out = p;
    int snapped = 0;
    // Each guide measures from p and not from the partly snapped out, so one guide can set x and
    // another y. The |= keeps the loop running after the first success.
    for (const CBoardGuide& g : guides)
        snapped |= GuideSnapPoint(g, p, out, 1);
    return snapped;
}

int CBoardGuideArray::EdgeKindAt(int x, int y) const
{
    const platform::Rect c = ClientRect();
    // With 5 snap pixels the margin is 10, so in a client area 800 wide x below 10 or from 790 on
    // is an edge.
    const int m = 2 * SnapPixels();
    // There is no outer limit: a position outside the client area, which captured mouse moves can
    // give, counts as the edge too. In a corner left and right win over top and bottom.
    const bool leftRight = x < c.left + m || x >= c.right - m;
    const bool topBottom = y < c.top + m || y >= c.bottom - m;
    return leftRight ? GuideVertical : topBottom ? GuideHorizontal : 0;
}

// dragGuide and movingStored must be set before this call. firstMove at 1 records that no drag
// line is on the screen yet, and the capture keeps the moves and the release coming when the
// cursor leaves the window.
void CBoardGuideArray::StartDrag()
{
    ToolModeState().ToolMode = ToolModeDragGuide;
    ToolModeState().ToolSubState = DragGuideStep;
    firstMove = 1;
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->SetCapture();
}

// Decides between four starts: a new guide from a ruler or a board edge, the origin from the ruler
// corner, a stored guide under the cursor, or no drag at all. Stored guides are tested before the
// edge, so one lying close to the edge can still be picked up.
void CBoardGuideArray::OnButtonDown(unsigned flags, int x, int y, const CGuideRuler* ruler)
{
    movingStored = 0;
    const auto newGuide = [&](int kind, int dx, int dy) {
        // Clearing the flag before the toggle makes it end at 1 in every case, so a new guide
        // brings hidden ones back. The toggle also repaints at once, before any inverted drag line
        // is drawn.
        visible = 0;
        ToggleVisible();
        lastDragPoint = {x, y};
        dragGuide = CBoardGuide();
        dragGuide.SetKind(kind);
        SetGuideDevicePoint(dragGuide, dx, dy);
        // -1 marks a guide that is not stored yet; AddGuide gives it a real index at the release.
        dragGuide.index = -1;
        StartDrag();
    };
    if (ruler) {
        // Only a press with both coordinates below 15 is in the corner: (14, 10) drags the origin,
        // (15, 10) makes a new guide.
        if (x >= RulerCornerPixels || y >= RulerCornerPixels) {
            if (ruler->IsHorizontalRuler())
                newGuide(GuideHorizontal, x, 0);
            else
                newGuide(GuideVertical, 0, y);
        } else {
            dragGuide = CBoardGuide();
            dragGuide.kind = GuideOrigin;
            StartDrag();
        }
        return;
    }
    if (HitTest(x, y, &dragGuide, nullptr, -1)) {
        // Ctrl leaves the guide where it is and drags a copy appended at the end.
        if (flags & platform::MK_CONTROL)
            AddGuide(dragGuide);
        // After a Ctrl copy AddGuide has already put the new position into dragGuide.index, so the
        // release writes to the copy and not to the guide that was hit.
        movingStored = 1;
        StartDrag();
        return;
    }
    if (const int edge = EdgeKindAt(x, y)) {
        newGuide(edge, x, y);
        return;
    }
    // Nothing was hit, so the tool returns to selecting and the capture is given up.
    ToolModeState().ToolMode = ToolModeSelect;
    ToolModeState().ToolSubState = 0;
    platform::Window::ReleaseCapture();
}

// Inverts the screen under the line, so drawing the same line at the same place a second time
// restores the pixels. Each call must therefore be paired with a second one at the same point
// before the board is repainted there.
void CBoardGuideArray::DrawDragLine(const platform::Point& at) const
{
    if (!BoardViewState().BoardWindow)
        return;
    std::unique_ptr<platform::DC> dc = BoardViewState().BoardWindow->GetDC();
    if (!dc)
        return;
    dc->SetROP2(platform::R2_NOT);
    dc->SelectPen({platform::PS_DASH, 1, CColorTable::GetColor(GuideColourIndex)});
    dc->SelectBrush({platform::BS_NULL});
    // A transparent background leaves the gaps between the dashes as they are.
    dc->SetBkMode(platform::TRANSPARENT);
    DrawGuide(dragGuide, *dc, &at);
}

// The old line is inverted back before lastDragPoint changes, since that point is the only record
// of where it is. For moves to (10, 10) and then (12, 10) the lines drawn are at 10, at 10 again
// to remove it, and at 12.
void CBoardGuideArray::OnDragMove(unsigned, int x, int y)
{
    if (!firstMove)
        DrawDragLine(lastDragPoint);
    DrawDragLine({x, y});
    lastDragPoint = {x, y};
    firstMove = 0;
}

// Ends the drag and applies it. The last drag line is removed first, while the pixels under it are
// still those it inverted.
void CBoardGuideArray::OnButtonUp(unsigned, int x, int y)
{
    ToolModeState().ToolMode = ToolModeSelect;
    ToolModeState().ToolSubState = 0;
    platform::Window::ReleaseCapture();
    if (!firstMove)
        DrawDragLine(lastDragPoint);
    firstMove = 1;
    if (const int edge = EdgeKindAt(x, y)) {
        // Back at the edge it came from: the guide goes (a new one is never added).
        if (edge == dragGuide.kind || dragGuide.kind == GuideAngled) {
            // dragGuide.point has not followed the mouse, so this repaints the place the guide had
            // before the drag.
            InvalidateGuide(dragGuide);
            if (movingStored)
                RemoveGuide(dragGuide);
        }
    } else {
        Cpoint_type p;
        bool resolved = false;
        CBoardGuide other;
        Cpoint_type q;
        // Dropping on a parallel guide of the same kind asks for a distance from that guide. A
        // moved guide skips its own stored entry, which would otherwise match when it is dropped
        // near where it started.
        if (HitTest(x, y, &other, &q, movingStored ? dragGuide.index : -1) &&
            other.index != dragGuide.index && other.kind == dragGuide.kind &&
            std::fabs(other.angle - dragGuide.angle) <= 0.00001) {
            double offset = 0.0;
            if (GuideHooks().EditGuide && GuideHooks().EditGuide(dragGuide, offset)) {
                CBoardGuide moved = dragGuide;
                // Works on a copy: dragGuide must keep its old point for the repaint below.
                moved.Offset(q, offset);
                p = moved.point;
                resolved = true;
            }
        }
        // The result can be ignored because p is set to the plain drop point before any snapping
        // is tried. This path also serves a cancelled dialog.
        if (!resolved)
            SnapToPieces(x, y, p);
        // Repaints the old place; the second call, after the point has changed, repaints the new
        // one.
        InvalidateGuide(dragGuide);
        // Dragging the origin stores no guide. The drop point becomes the new zero of the
        // coordinates.
        if (dragGuide.kind == GuideOrigin) {
            ShiftAll(p);
        } else {
            dragGuide.point = p;
            if (movingStored)
                StoreGuide(dragGuide);
            else
                AddGuide(dragGuide);
            InvalidateGuide(dragGuide);
        }
    }
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->UpdateWindow();
}

// Returns 1 for a hit even when the dialog is cancelled.
int CBoardGuideArray::EditAt(unsigned, int x, int y)
{
    movingStored = 0;
    Cpoint_type q;
    if (!visible || !HitTest(x, y, &dragGuide, &q, -1))
        return 0;
    movingStored = 1;
    // The dialog edits dragGuide directly, so this copy serves both to repaint the old line and to
    // undo the edits on Cancel.
    savedCopy = dragGuide;
    double offset = 0.0;
    if (GuideHooks().EditGuide && GuideHooks().EditGuide(dragGuide, offset)) {
        InvalidateGuide(savedCopy);
        // Measured from the guide's own line at the clicked place, not from the click.
        dragGuide.Offset(q, offset);
        StoreGuide(dragGuide);
        InvalidateGuide(dragGuide);
    } else {
        dragGuide = savedCopy;
    }
    return 1;
}

// Showing and hiding need the same repaint: the flag is flipped first, and DrawAll reads it when
// the bands are painted.
void CBoardGuideArray::ToggleVisible()
{
    visible = !visible;
    for (const CBoardGuide& g : Stored())
        InvalidateGuide(g);
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->UpdateWindow();
}

void CBoardGuideArray::DrawAll(platform::DC& dc) const
{
    if (!visible)
        return;
    platform::PenScope penScope(&dc,
                                platform::Pen{platform::PS_DASH, 1, CColorTable::GetColor(GuideColourIndex)});
    for (const CBoardGuide& g : Stored())
        DrawGuide(g, dc);
}

// The index is taken before the push, when the count is the position to come. It is written to the
// caller's guide as well as to the stored copy.
void CBoardGuideArray::AddGuide(CBoardGuide& guide)
{
    guide.index = GetCount();
    Stored().push_back(guide);
}

// Goes by index alone and ignores one out of range, such as the -1 of a guide never stored.
// Removing 1 out of 0, 1, 2 moves the old 2 to position 1 and renumbers it.
void CBoardGuideArray::RemoveGuide(const CBoardGuide& guide)
{
    if (guide.index < 0 || guide.index >= GetCount())
        return;
    Stored().erase(Stored().begin() + guide.index);
    RenumberGuides();
}

// An index out of range changes nothing and is not reported.
void CBoardGuideArray::StoreGuide(const CBoardGuide& guide)
{
    if (guide.index >= 0 && guide.index < GetCount())
        Stored()[static_cast<size_t>(guide.index)] = guide;
}

int IsGuideThroughRangeEnabled()
{
    const Celement* piece = GetCurrentPiece();
    return piece && piece->GetMarkedPointA() && piece->GetMarkedPointB();
}

int CBoardGuideArray::AddThroughRange()
{
    if (!IsGuideThroughRangeEnabled())
        return 0;
    const Celement* piece = GetCurrentPiece();
    const CContourPoint* a = piece->GetMarkedPointA();
    const CContourPoint* b = piece->GetMarkedPointB();
    const double dx = b->GetX() - a->GetX(), dy = b->GetY() - a->GetY();
    double angle = std::atan2(dy, dx);
    // atan2 gives -pi to pi, and this brings negative angles into the range below 2 pi: dx 1 and
    // dy -1 give -pi/4, which becomes 7 pi/4.
    while (angle < 0.0)
        angle += 2.0 * std::numbers::pi;
    int kind = GuideAngled;
    // A direction within the tolerance of an axis becomes a straight guide. If both differences
    // are that small, vertical wins because it is tested last.
    if (std::fabs(dy) < Design().Tolerance)
        kind = GuideHorizontal;
    if (std::fabs(dx) < Design().Tolerance)
        kind = GuideVertical;
    CBoardGuide g(GuideAngled, angle, a->GetX(), a->GetY());
    g.SetKind(kind);
    AddGuide(g);
    InvalidateGuide(g);
    return 1;
}

// Guides and pieces move by the same amount, because ShiftAllPieces leaves the guides alone. With
// p at (10, 5) a guide through (12, 5) goes to (2, 0). The guides need no repaint of their own, as
// the whole board is invalidated there.
void CBoardGuideArray::ShiftAll(const Cpoint_type& p)
{
    for (CBoardGuide& g : Stored())
        g.point -= p;
    ShiftAllPieces(-p.x, -p.y);
}

void CBoardGuideArray::RemoveAll() { Stored().clear(); }

// Works in two passes: first for a candidate near the drop point, then for one near the guide's
// line. work keeps the raw drop point throughout, so both passes measure from the same place.
int CBoardGuideArray::SnapToPieces(int x, int y, Cpoint_type& out) const
{
    out = BoardViewState().ViewTransform.DeviceToWorld(x, y);
    CBoardGuide work = dragGuide;
    work.point = out;
    const double d = GuideSnapDistance();
    CPieceArray* pieces = Design().PieceArray.get();
    if (!pieces)
        return 0;
    // The current piece leads, so its candidates win over those of other pieces. With
    // CurrentPieceOnly set it is the only one in the list.
    std::vector<Celement*> order;
    if (Celement* current = GetCurrentPiece())
        order.push_back(current);
    for (int i = 0; !ToolDispatchState().CurrentPieceOnly && i < pieces->GetSize(); ++i)
        if (Celement* e = pieces->GetAt(i); e && e != GetCurrentPiece())
            order.push_back(e);
    for (Celement* e : order) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        e->GetWorldBounds(x0, y0, x1, y1);
        // A quick rejection: a piece whose bounds, grown by the snap distance, do not hold the
        // point is not walked.
        if (!e->IsOnBoard() || out.x <= x0 - d || out.x >= x1 + d || out.y <= y0 - d || out.y >= y1 + d)
            continue;
        const bool hit = VisitPieceCandidates(*e, [&](const Cpoint_type& q) {
            if (std::hypot(work.point.x - q.x, work.point.y - q.y) >= d)
                return false;
            // The first candidate closer than d is taken, not the nearest.
            out = q;
            return true;
        });
        if (hit)
            return 1;
    }
    for (Celement* e : order) {
        if (!e->IsOnBoard() || !GuideCrossesPieceBounds(work, *e))
            continue;
        if (VisitPieceCandidates(*e,
                                 [&](const Cpoint_type& q) { return GuideSnapPoint(work, q, out, 0) != 0; }))
            return 1;
    }
    return 0;
}

CBoardGuideArray& BoardGuides()
{
    static CBoardGuideArray guides;
    return guides;
}

// Pieces and world window get the same shift: with dx -10 a piece at 40 goes to 30 while a window
// from 0 to 100 becomes -10 to 90, so it stays 40 from the left. Grid snapping may then move a
// piece a little further.
void ShiftAllPieces(double dx, double dy)
{
    CPieceArray* pieces = Design().PieceArray.get();
    const bool snap = IsSnapGridActive();
    for (int i = 0; pieces && i < pieces->GetSize(); ++i)
        if (Celement* e = pieces->GetAt(i); e && e->IsOnBoard()) {
            e->Move(dx, dy, 1);
            if (snap)
                SnapPieceToGrid(i);
        }
    ComputeLargestPieceSize(0);
    BoardState().DocumentExtents[0] += dx;
    BoardState().DocumentExtents[2] += dx;
    BoardState().DocumentExtents[1] += dy;
    BoardState().DocumentExtents[3] += dy;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    BoardViewState().ViewTransform.GetRequestedWindow(x0, y0, x1, y1);
    // The current zoom entry is computed from the old BoardWorldWindow, so this must come before
    // that window is refreshed below. With an index outside the history no entry is touched.
    if (ZoomState().ZoomHistoryIndex >= 0 && ZoomState().ZoomHistoryIndex < ZoomHistorySize) {
        const double shifted[4] = {
            BoardViewState().BoardWorldWindow[0] + dx, BoardViewState().BoardWorldWindow[1] + dy,
            BoardViewState().BoardWorldWindow[2] + dx, BoardViewState().BoardWorldWindow[3] + dy};
        std::copy(shifted, shifted + 4, ZoomState().ZoomHistory[ZoomState().ZoomHistoryIndex]);
    }
    BoardViewState().ViewTransform.SetWorldWindow(x0 + dx, y0 + dy, x1 + dx, y1 + dy, 1);
    // Read back from the transform instead of adding the shift, so BoardWorldWindow agrees with
    // what the transform reports.
    BoardViewState().ViewTransform.GetWorldWindow(
        BoardViewState().BoardWorldWindow[0], BoardViewState().BoardWorldWindow[1],
        BoardViewState().BoardWorldWindow[2], BoardViewState().BoardWorldWindow[3]);
    Design().DocumentModified = 1;
    InvalidateRulers();
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->Invalidate(false);
}

void ToggleGuides() { BoardGuides().ToggleVisible(); }

// Both mouse handlers also check the tool mode and do nothing when no guide is being dragged.
// GuidesRead repaints the bands of the guides then stored.
void InstallBoardGuides()
{
    BoardMouseHooks().move[DragGuideStep] = [](unsigned flags, int x, int y) {
        if (ToolModeState().ToolMode == ToolModeDragGuide)
            BoardGuides().OnDragMove(flags, x, y);
    };
    BoardMouseHooks().release[DragGuideStep] = [](unsigned flags, int x, int y) {
        if (ToolModeState().ToolMode == ToolModeDragGuide)
            BoardGuides().OnButtonUp(flags, x, y);
    };
    DesignStateHooks().GuidesRead = [] {
        for (const CBoardGuide& g : BoardGuides().GetAll())
            InvalidateGuide(g);
    };
}

// Resets the drag state, the visibility and the dialog hook. The stored guides stay, since they
// are part of the design records.
void ResetBoardGuides()
{
    BoardGuides() = CBoardGuideArray();
    GuideHooks() = CGuideHooks();
}
VELMORA_STATE_RESET(Tools, ResetBoardGuides);
