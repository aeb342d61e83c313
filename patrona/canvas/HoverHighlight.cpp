// The highlight of the hover information: the object under the mouse drawn again in the
// highlight colour, and taken off by painting its area anew.
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ContourPathView.h"
#include "patrona/canvas/Hover.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/output/AttachedDrawing.h"
#include "patrona/output/DrawingHelpers.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/output/SpecialChainDrawing.h"
#include "platform/ui.h"

namespace {

// Looked up in the colour table at each drawing, so a changed entry shows with the next highlight.
constexpr int HighlightColourEntry = 2;
// Room round a point's marker: the selected marker is 9 pixels across.
constexpr int PointMarkerRoom = 8;

platform::Color TableColour(int entry) { return platform::Color(CColorTable::GetColor(entry)); }

platform::Point DeviceOf(const Cpoint_type& p)
{
    return {BoardViewState().ViewTransform.WorldToDeviceX(p.x),
            BoardViewState().ViewTransform.WorldToDeviceY(p.y)};
}

// The point marker of the piece drawing: a grade point a square about an octagon, an
// ordinary point the octagon; a selected one larger.
void DrawMarker(platform::DC& dc, platform::Point c, bool grade, bool selected, bool seam)
{
    // Halving in whole numbers keeps odd sizes centred: 9 reaches 4 pixels to each side, 5 reaches
    // 2.
    auto square = [&](int n) {
        const int h = n / 2;
        dc.Polygon({{c.x - h, c.y - h}, {c.x + h, c.y - h}, {c.x + h, c.y + h}, {c.x - h, c.y + h}});
    };
    // At size 3 the half is 1, the cut corners fall together and the shape becomes a small square;
    // only the larger size looks like an octagon.
    auto octagon = [&](int n) {
        const int h = n / 2;
        dc.Polygon({{c.x - h, c.y + 1},
                    {c.x - h, c.y - 1},
                    {c.x - 1, c.y - h},
                    {c.x + 1, c.y - h},
                    {c.x + h, c.y - 1},
                    {c.x + h, c.y + 1},
                    {c.x + 1, c.y + h},
                    {c.x - 1, c.y + h}});
    };
    // Grey fill marks a point with a seam width, black one without.
    const platform::Brush fill{platform::BS_SOLID,
                               seam ? platform::RGB(192, 192, 192) : platform::RGB(0, 0, 0)};
    platform::PenScope penScope(&dc);
    penScope.SelectBrush(fill);
    // The filled square must come first, or it would cover the octagon. Selection enlarges only
    // the square of a grade point; the octagon inside stays at 3.
    if (grade) {
        square(selected ? 9 : 5);
        octagon(3);
    } else {
        octagon(selected ? 9 : 3);
    }
}

std::vector<platform::Point> NotchOutline(const Cnotch& notch)
{
    int quad[4][2];
    Cpoint_type corners[4];
    ComputeNotchScreenQuad(BoardViewState().ViewTransform, notch, quad, Design().BaseSizeIndex, corners);
    std::vector<platform::Point> out;
    // Five points for four corners: a polyline does not close itself, so i % 4 repeats the first
    // corner at the end.
    for (int i = 0; i <= 4; ++i)
        out.push_back({quad[i % 4][0], quad[i % 4][1]});
    return out;
}

void DrawButtonMark(const CspButton& button)
{
    // Draws through the shared view transform in world coordinates, so the transform must already
    // point at the target context, as DrawHoverHighlight arranges. A radius of 0 leaves only the
    // strokes.
    const CspButton::Mark mark = button.MarkAt(Design().BaseSizeIndex);
    if (mark.radius > 0.0)
        BoardViewState().ViewTransform.DrawCircle(mark.centre.x, mark.centre.y, mark.radius);
    for (const auto& [a, b] : mark.strokes) {
        BoardViewState().ViewTransform.MoveTo(a.x, a.y);
        BoardViewState().ViewTransform.LineTo(b.x, b.y);
    }
}

// What the highlight covers on the board; the whole board where the object does not say.
platform::Rect HighlightArea(CContourPoint* point, Cnotch* notch, CAttachedObject* attached,
                             Cspecial_list* internal, int pointNumber, CspContour* contour)
{
    // The cases are tried in the same order as in DrawHoverHighlight. Keep the two in step: if
    // another object were chosen here, the wrong area would be repainted and the highlight would
    // stay on the board.
    const int base = Design().BaseSizeIndex;
    platform::Rect board =
        BoardViewState().BoardWindow ? BoardViewState().BoardWindow->GetClientRect() : platform::Rect{};
    if (attached)
        return board;
    if (notch) {
        int quad[4][2];
        Cpoint_type corners[4];
        ComputeNotchScreenQuad(BoardViewState().ViewTransform, *notch, quad, base, corners);
        int l = 0, t = 0, r = 0, b = 0;
        GetNotchScreenRect(quad, l, t, r, b);
        // Two pixels of room take in the outline, which runs along the edge of the quad.
        return {l - 2, t - 2, r + 2, b + 2};
    }
    const CContourPoint* marked = point;
    // A point of an internal contour comes as contour and index, not as a point pointer.
    if (!marked && contour && pointNumber >= 0)
        marked = contour->GetPointAt(pointNumber);
    if (marked) {
        const platform::Point c = DeviceOf(BasePosition(*marked));
        // The right and bottom edges of a rectangle are not part of it, hence the + 1: a centre at
        // 100 gives 92 to 109, which covers pixels 92 to 108.
        return {c.x - PointMarkerRoom, c.y - PointMarkerRoom, c.x + PointMarkerRoom + 1,
                c.y + PointMarkerRoom + 1};
    }
    // Reached only when no single point was named, so a whole internal contour is covered here but
    // one of its points is not.
    if (internal) {
        platform::Rect r;
        internal->GetScreenRect(BoardViewState().ViewTransform, r, base);
        return {r.left - 3, r.top - 3, r.right + 3, r.bottom + 3};
    }
    return board;
}

}  // namespace

void DrawHoverHighlight(CContourPoint* point, Cnotch* notch, CAttachedObject* attached,
                        Cspecial_list* internal, Celement* piece, int pointNumber, CspContour* contour,
                        platform::DC* dc, int erase)
{
    // Without a piece nothing is drawn or erased, whatever else is passed.
    if (!piece)
        return;
    if (erase) {
        // Painting the area anew gives back exactly what the board shows there.
        if (BoardViewState().BoardWindow) {
            // Worked out from where the object lies now, so erase has to be called with the same
            // target that was drawn, before its position or the view changes.
            const platform::Rect area = HighlightArea(point, notch, attached, internal, pointNumber, contour);
            // This only marks the area; the highlight disappears with the next paint. False leaves
            // the background uncleared, which avoids a flash.
            BoardViewState().BoardWindow->InvalidateRect(&area, false);
        }
        return;
    }
    // Owns a context fetched here until the function returns; dc only points into it.
    std::unique_ptr<platform::DC> own;
    if (!dc) {
        if (!BoardViewState().BoardWindow)
            return;
        own = BoardViewState().BoardWindow->GetDC();
        dc = own.get();
        if (!dc)
            return;
    }
    // The view transform is shared by the whole board and may be in the middle of a paint, so its
    // context and screen flag are saved and put back at the end. The early returns lie above this
    // point; one added below would leave the transform on a context that may be gone.
    platform::DC* const oldDC = BoardViewState().ViewTransform.GetDC();
    const int oldScreen = BoardViewState().ViewTransform.IsScreen();
    BoardViewState().ViewTransform.SetDC(dc, 1);
    const int oldMode = dc->SetBkMode(platform::TRANSPARENT);
    {
        // The inner block ends the pen scope while dc still exists and before the other settings
        // are restored. The null brush leaves shapes unfilled unless a drawing step selects its
        // own, as DrawMarker does.
        platform::PenScope pen(dc, {platform::PS_SOLID, 1, TableColour(HighlightColourEntry)},
                               {platform::BS_NULL, TableColour(HighlightColourEntry)});
        // The pen colour replaces what is there instead of being combined with it, so drawing a
        // second time does not remove the highlight; that is why erase repaints.
        pen.SetROP2(platform::R2_COPYPEN);
        const int base = Design().BaseSizeIndex;
        // An attached object is drawn relative to the point that holds it, so both are needed.
        if (attached && point) {
            DrawAttachedOutput(*attached, *dc, *point, piece, base, 1);
        } else if (notch) {
            // Before the point case, because a hovered notch comes with its holding point.
            dc->Polyline(NotchOutline(*notch));
        } else if (point) {
            DrawMarker(*dc, DeviceOf(BasePosition(*point)), point->IsGradePoint(), point->IsSelected(),
                       point->GetSeamWidth() != 0.0);
        } else if (contour && pointNumber >= 0) {
            if (const CContourPoint* p = contour->GetPointAt(pointNumber))
                DrawMarker(*dc, DeviceOf(BasePosition(*p)), p->IsGradePoint(),
                           contour->IsPointSelected(pointNumber + 1), false);
        } else if (auto* button = dynamic_cast<CspButton*>(internal)) {
            DrawButtonMark(*button);
        } else if (auto* c = dynamic_cast<CspContour*>(internal)) {
            // A contour without a path for the base size is left undrawn.
            if (CContourPath* path = c->Contour().GetSizePath(base))
                DrawPathWhole(*path, BoardViewState().ViewTransform);
        } else if (internal) {
            // Buttons and contours were taken out above, so this handles the remaining kinds of
            // internal element.
            DrawSpecialKind(*internal, piece, BoardViewState().ViewTransform, base, 0, 1);
        }
    }
    dc->SetBkMode(oldMode);
    // Done before own releases its context, so the transform is not left holding a dead one.
    BoardViewState().ViewTransform.SetDC(oldDC, oldScreen);
}
