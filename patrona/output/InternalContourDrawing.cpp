/*
 * Draws the internal contours of a piece, on a view or on a printer or plotter, at one size. Both
 * routes first turn away hidden contours and sizes that equal the next nest size, then draw the
 * path, and add grade axes, labels and segment lengths at the base size only. The view route works
 * through hooks and draws the notches itself, whereas the output route draws through a target and,
 * while plotting, may split the contour into layer sections with a tool for each. The design's
 * show modes decide which parts appear, and selection numbers count points from 1 while loops
 * count from 0.
 */
#include "patrona/output/InternalContourDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "patrona/grading/PointLabels.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SegmentLabel.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PlotDrawTarget.h"
#include "patrona/output/DCDrawTarget.h"
#include "patrona/piece/PlotOutput.h"
#include "patrona/output/PointLabelDrawing.h"
#include "patrona/output/SegmentLabelDrawing.h"
#include "patrona/output/SpecialChainDrawing.h"
#include "platform/gdi.h"

namespace {

// Bits of the design's ShowModePiece. OutlineOnly overrides the two mark bits and also keeps back
// the base size's labels.
constexpr uint32_t MarkGradePoints = 0x20000000;
constexpr uint32_t MarkAllPoints = 0x10000000;
constexpr uint32_t OutlineOnly = 0x20;

bool Shown(const Cnotch& notch) { return notch.IsShown(); }

// Marks of the points that differ from the next nest size (all outside a nest).
class CNestMarkerOwner : public CPathMarkerOwner {
public:
    // Only a reference to the contour is kept, so the owner must not outlive it; it is built on
    // the stack for a single marker call.
    explicit CNestMarkerOwner(CspContour& contour) : m_contour(contour) {}
    int ShowsMarker(int size, int index, double distance) const override
    {
        return m_contour.DiffersFromNestSize(size, index, distance) ? 1 : 0;
    }
    int IsGradePointAt(int index) const override
    {
        // An index at or past the point count is answered as no grade point instead of being
        // passed on to the contour.
        return index < m_contour.GetPointCount() ? m_contour.IsGradePoint(index) : 0;
    }

private:
    CspContour& m_contour;
};

// The marks as the path's own marker drawing makes them.
void DrawSquareMark(platform::DC& dc, int x, int y)
{
    const platform::Point square[] = {{x - 2, y + 2}, {x + 2, y + 2}, {x + 2, y - 2}, {x - 2, y - 2}};
    // PolylineTo starts from the current position, so the pen is first moved to the corner that
    // ends the list, which closes the square.
    dc.MoveTo({x - 2, y - 2});
    dc.PolylineTo(square);
}

void DrawDiamondMark(platform::DC& dc, int x, int y)
{
    const platform::Point diamond[] = {{x, y + 2}, {x + 2, y}, {x, y - 2}, {x - 2, y}};
    dc.MoveTo({x - 2, y});
    dc.PolylineTo(diamond);
}

bool DrawingPicture()
{
    return SpecialDrawHooks().ReportOrBitmapOutput && SpecialDrawHooks().ReportOrBitmapOutput();
}

void DrawQuad(platform::DC& dc, const int quad[4][2])
{
    // The first corner is repeated at the end because a polyline does not close itself.
    dc.Polyline({{quad[0][0], quad[0][1]},
                 {quad[1][0], quad[1][1]},
                 {quad[2][0], quad[2][1]},
                 {quad[3][0], quad[3][1]},
                 {quad[0][0], quad[0][1]}});
}

// The base size's decorations: grade axes of the selected grade point, point labels
// (numbered: the running number of grade points), the contour's name at the middle of its
// bounds.
void DrawBaseDecorations(CspContour& c, platform::DC& dc, const CDeviceMapping& mapping, CContourPath& path,
                         bool numbered, bool noLabels)
{
    const bool named = (Design().ShowModeInternal & 0x200000) != 0;
    const int n = c.GetPointCount();
    // Counts grade points only: for a grade point, a plain point and another grade point the texts
    // are "1", empty and "2".
    int m = 0;
    for (int k = 0; k < n; ++k) {
        const CContourPoint* p = c.GetPointAt(k);
        // The index wraps, so the last point gets the first one as its neighbour.
        const CContourPoint* next = c.GetPointAt((k + 1) % n);
        if (p->IsGradePoint())
            ++m;
        if (p->IsGradePoint() && k + 1 == c.GetSelection() && GradeAxesShown())
            DrawGradeAxes(dc, mapping, p->GetX(), p->GetY(), p->GetGradeAngle());
        const std::string* name = named ? &p->GetName() : nullptr;
        if (numbered) {
            char text[16] = "";
            if (p->IsGradePoint())
                std::snprintf(text, sizeof text, "%d", m);
            // In numbered mode a plain point still goes through the label call with an empty text,
            // so that its name can show.
            DrawLabel(*p, dc, mapping, text, name, next);
        } else if (!noLabels) {
            DrawLabel(*p, dc, mapping, "", name, next);
        }
    }
    // The contour's name has its own show bit and does not depend on noLabels.
    if ((Design().ShowModeInternal & 0x1000000) && !c.GetName().empty()) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        path.GetBounds(x0, y0, x1, y1);
        DrawNameLabel(dc, mapping, (x0 + x1) / 2.0, (y0 + y1) / 2.0, c.GetName());
    }
}

}  // namespace

// ---- the plot tool of a layer section -----------------------------------------------------

void SelectPlotToolForLayer(int tool, int layer, bool cutKind)
{
    const CSpecialDrawHooks& hooks = SpecialDrawHooks();
    auto byNumber = [&](int number) {
        if (hooks.SelectToolByNumber)
            hooks.SelectToolByNumber(number);
    };
    auto object = [&](int t) {
        if (hooks.SelectToolObject)
            hooks.SelectToolObject(t);
    };
    // A negative layer takes tool number 299. A positive layer prefers the plot session's own
    // tool, and layer 0 uses the given tool, or number 290 or 250 when there is none.
    if (layer < 0) {
        byNumber(299);
    } else if (layer > 0) {
        const int own = CurrentPlotSession() ? CurrentPlotSession()->GetToolByLayer(layer) : 0;
        // For layer 3 and given tool 5, a session tool 12 is selected directly; with no session
        // tool the hook gets both 3 and 5. Without that hook, or with no given tool, the selection
        // falls to the object call.
        if (own <= 0 && tool && hooks.SelectTool)
            hooks.SelectTool(layer, tool);  // a tool named after the layer alone, else the given one
        else
            object(own ? own : tool);
    } else if (tool) {
        object(tool);
    } else {
        byNumber(cutKind ? 290 : 250);
    }
}

// ---- board drawing ----------------------------------------------------------------------

void DrawInternalContour(Cspecial_list& special, Celement* piece, CViewTransform& view, int size,
                         int pathFlags, int noLabels)
{
    // The cast is unchecked, so the caller must pass an element that really is an internal
    // contour.
    CspContour& c = static_cast<CspContour&>(special);
    const CDesignContext& design = Design();
    if (!(design.ShowModeInternal & 0x40) || c.GetPointCount() < 2 || !c.IsVisible())
        return;
    const int s = c.ClampSize(size);
    CContourPath* path = c.Contour().GetSizePath(s);
    if (!path)
        return;
    CDrawSurface surface;
    GetViewSurface(view, surface);
    // The view may yield no mapping of its own; the board's mapping then stands in, so the notch
    // test below can still be made.
    const CDeviceMapping& mapping = surface.view ? *surface.view : BoardMapping();
    const CSpecialHooks& hooks = SpecialHooks();
    const bool inView = CallHook(hooks.PathInView, false, *path, view);
    if (!inView) {
        // A contour off the view still draws when a notch of it lies in the view.
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        mapping.GetWorldWindow(x0, y0, x1, y1);
        // The margin is 20 device pixels turned into world units, for example 2 units at a scale
        // of 10. The lower bound on the scale prevents a division by zero.
        const double mx = 20.0 / std::max(mapping.GetXScale(), 1e-9),
                     my = 20.0 / std::max(mapping.GetYScale(), 1e-9);
        bool touches = false;
        for (int i = 0; i < c.GetPointCount() && !touches; ++i)
            for (const Cnotch* notch : c.GetPointAt(i)->GetNotches()) {
                const double bx = notch->FirstSetShape.BaseX.GetAt(s),
                             by = notch->FirstSetShape.BaseY.GetAt(s);
                // The window's corners may come in either order on each axis, hence the minimum
                // and maximum.
                if (bx >= std::min(x0, x1) - mx && bx <= std::max(x0, x1) + mx &&
                    by >= std::min(y0, y1) - my && by <= std::max(y0, y1) + my)
                    touches = true;
            }
        if (!touches)
            return;
    }
    // Within a nest, a size that coincides with the next one is skipped, so the same line is not
    // drawn twice.
    if (c.SameAsNextNestSize(s))
        return;
    path->SetOutputMode(1);
    // Nothing drawn ends the drawing, unless only the notches brought the contour in.
    if (!CallHook(hooks.DrawPath, false, *path, view, pathFlags) && inView)
        return;
    platform::DC* dc = surface.dc;
    const uint32_t piece_ = design.ShowModePiece;
    if ((piece_ & (MarkGradePoints | MarkAllPoints)) && !(piece_ & OutlineOnly)) {
        CNestMarkerOwner owner(c);
        CallHook(hooks.DrawPathMarkers, *path, view, s, &owner);
    }
    // The path and its markers go through hooks that take the view; everything from here on draws
    // straight to a device context and needs one.
    if (!dc)
        return;
    const int base = design.BaseSizeIndex;
    for (int k = 0; k < c.GetPointCount(); ++k)
        for (Cnotch* notch : c.GetPointAt(k)->GetNotches()) {
            if (!Shown(*notch))
                continue;
            int quad[4][2];
            Cpoint_type corners[4];
            ComputeNotchScreenQuad(mapping, *notch, quad, s, corners);
            const bool highlight = k + 1 == c.GetSelection() && s == base;
            {
                // The block ends the pen scope before the dotted frame is drawn, so the wide
                // highlight pen applies to the notch shape alone.
                platform::PenScope penScope(dc);
                if (highlight)
                    penScope.SelectPen(platform::Pen{platform::PS_SOLID, 2, dc->GetTextColor()});
                DrawQuad(*dc, quad);
            }
            if (!DrawingPicture() && notch == c.SelectedNotch && s == base && c.GetSelection() >= 1) {
                // The frame's corners overwrite quad, so this has to follow the drawing of the
                // notch itself.
                NotchFrameQuad(*notch, quad);
                platform::Rect r;
                GetNotchScreenRect(quad, r.left, r.top, r.right, r.bottom);
                DrawDottedFrame(*dc, r);
            }
        }
    if (s != base || (piece_ & OutlineOnly))
        return;
    // Running numbers need their own bit, the grade point bit, a screen surface and labels that
    // are not suppressed.
    const bool numbered = (piece_ & 0x8000000) && (piece_ & MarkGradePoints) && surface.screen && !noLabels;
    DrawBaseDecorations(c, *dc, mapping, *path, numbered, noLabels != 0);
    if (piece_ & ShowContourSegmentLengths) {
        CSegmentLabel labels(&c, piece);
        DrawSegmentLabels(labels, view);
    }
}

void DrawContourPointMark(CspContour& c, CViewTransform& view, int i, int size)
{
    // Here i counts from 0. A point outside the contour, or a mode without point marks, draws
    // nothing.
    const uint32_t mode = Design().ShowModePiece;
    if (!(mode & (MarkGradePoints | MarkAllPoints)) || (mode & OutlineOnly) || i < 0 ||
        i >= c.GetPointCount())
        return;
    CDrawSurface surface;
    if (!GetViewSurface(view, surface) || !surface.dc)
        return;
    platform::DC& dc = *surface.dc;
    const int s = c.ClampSize(size);
    const bool atBase = s == Design().BaseSizeIndex;
    const Cpoint_type p = c.GetPointAtSize(i, s);
    const bool grade = c.IsGradePoint(i) != 0;
    if (atBase && grade && i + 1 == c.GetSelection() && GradeAxesShown())
        DrawGradeAxes(dc, *surface.view, p.x, p.y, c.GetPointAt(i)->GetGradeAngle());
    const int x = surface.view->WorldToDeviceX(p.x), y = surface.view->WorldToDeviceY(p.y);
    // The square needs both a grade point and the grade point bit; a grade point shown only
    // through MarkAllPoints gets the diamond, like a plain point.
    if (grade && (mode & MarkGradePoints))
        DrawSquareMark(dc, x, y);
    else
        DrawDiamondMark(dc, x, y);
    // A selection of -1 means that several points may be selected, so each point is asked for by
    // its number counted from 1.
    const bool inRange = c.GetSelection() == -1 && c.IsPointSelected(i + 1);
    if ((atBase && i + 1 == c.GetSelection()) || inRange)
        DrawSelectionCrossAt(dc, *surface.view, p);
}

// ---- printers and plotters ----------------------------------------------------------------

void DrawInternalContourOutput(Cspecial_list& special, Celement* piece, platform::DC& dc, int size,
                               int pathFlags, int noLabels)
{
    CspContour& c = static_cast<CspContour&>(special);
    Ccont& contour = c.Contour();
    const CDesignContext& design = Design();
    if (!(design.ShowModeInternal & 0x40) || c.GetPointCount() < 1 || !c.IsVisible())
        return;
    const int s = c.ClampSize(size);
    if (c.SameAsNextNestSize(s))
        return;
    CContourPath* path = contour.GetSizePath(s);
    if (!path)
        return;
    const CDeviceMapping& mapping = BoardMapping();
    const bool plotting = PathDrawState().PlottingInProgress != 0;
    const std::unique_ptr<CDrawTarget> target = MakeOutputTarget(&dc, mapping);
    path->SetOutputMode(1);
    const int n = c.GetPointCount();
    // The layer sections are resolved only while plotting, and a nonzero result means the contour
    // goes out whole. In that case a closed contour runs from point 0 back to 0, an open one from
    // 0 to n - 1.
    if (!plotting || contour.ResolveLayerSections() != 0) {
        if (plotting)
            path->PlotWithNotches(nullptr, 1, 0, contour.IsClosed() ? 0 : n - 1, target.get());
        else
            path->DrawWhole(target.get(), pathFlags);
    } else {
        // The current tool is read once before the loop, because each section selects a tool of
        // its own and a later reading could return that one instead.
        const int tool = SpecialDrawHooks().CurrentTool ? SpecialDrawHooks().CurrentTool() : 0;
        // Sections with a negative start are plotted along a reversed copy, which leaves the
        // contour's own path in its direction for the others.
        CContourPath reversed(*path);
        reversed.Reverse();
        for (const CLayerSection* section = contour.GetLayerSections(); section; section = section->next) {
            SelectPlotToolForLayer(tool, section->layer, c.IsType6() != 0);
            const bool backward = section->start < 0;
            // With 10 points, start 2 and span 3 plot from 2 to 5. Start -3 and span 4 begin at 7
            // on the reversed path and wrap round to 1. A span of zero or less, or one of all 10
            // points, gives equal ends.
            const int first = backward ? n + section->start : section->start;
            const int last = section->span > 0 ? (first + section->span) % n : first;
            (backward ? reversed : *path).PlotWithNotches(nullptr, 1, first, last, target.get());
        }
    }
    // Point markers go to printers only; the flags vector has to live until the marker call
    // returns.
    if (!plotting) {
        std::vector<uint8_t> nonGrade;
        c.GetNonGradeFlags(nonGrade);
        path->DrawAllMarkers(target.get(), nonGrade.data());
    }
    // The decorations are left out while plotting, so a plot job holds the contour but no labels
    // or grade axes from here.
    if (s != design.BaseSizeIndex || plotting || (design.ShowModePiece & OutlineOnly))
        return;
    const uint32_t mode = design.ShowModePiece;
    const bool numbered = (mode & 0x8000000) && (mode & MarkGradePoints) && !noLabels;
    DrawBaseDecorations(c, dc, mapping, *path, numbered, noLabels != 0);
    if (mode & ShowContourSegmentLengths) {
        CSegmentLabel labels(&c, piece);
        DrawSegmentLabelsOutput(labels, dc, mapping, nullptr);
    }
}
