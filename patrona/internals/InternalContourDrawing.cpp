// The internal contour on the board, on printers and on plotters: its path of one size,
// point marks, notches, the base size's labels, name and segment lengths, and the plot
// output section by section with the tool of each layer section.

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
#include "patrona/piece/PlotOutput.h"
#include "platform/gdi.h"

namespace {

// This bit and the next are tested in ShowModePiece. Either one turns on the point marks on the
// board; this one also selects the square mark for grade points and is needed for numbered labels.
constexpr uint32_t MarkGradePoints = 0x20000000;
constexpr uint32_t MarkAllPoints = 0x10000000;
// Suppresses the board's point marks and the base size's decorations. Draw still draws the path
// and the notches when it is set.
constexpr uint32_t OutlineOnly = 0x20;

bool Shown(const Cnotch& notch) { return notch.IsShown(); }

// Marks of the points that differ from the next nest size (all outside a nest).
class CNestMarkerOwner : public CPathMarkerOwner {
public:
    explicit CNestMarkerOwner(CspContour& contour) : m_contour(contour) {}
    int ShowsMarker(int size, int index, double distance) const override
    {
        // The marker drawing's distance serves as the tolerance of the comparison with the next
        // nest size.
        return m_contour.DiffersFromNestSize(size, index, distance) ? 1 : 0;
    }
    int IsGradePointAt(int index) const override
    {
        // A path can be asked about an index beyond the contour's own points; such an index counts
        // as no grade point.
        return index < m_contour.GetPointCount() ? m_contour.IsGradePoint(index) : 0;
    }

private:
    // Not owned. The marker owner is a local of Draw and lives for one DrawPathMarkers call, so
    // the contour outlives it.
    CspContour& m_contour;
};

// The marks as the path's own marker drawing makes them.
void DrawSquareMark(platform::DC& dc, int x, int y)
{
    const platform::Point square[] = {{x - 2, y + 2}, {x + 2, y + 2}, {x + 2, y - 2}, {x - 2, y - 2}};
    // PolylineTo draws from the current position, so starting on the last corner of the array
    // gives all four sides from four points. The diamond below does the same.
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
    // A hook that is not set counts as no picture output.
    return SpecialDrawHooks().ReportOrBitmapOutput && SpecialDrawHooks().ReportOrBitmapOutput();
}

void DrawQuad(platform::DC& dc, const int quad[4][2])
{
    // The first corner is repeated to close the outline.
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
    int m = 0;
    // k counts from 0 but the selection from 1, hence k + 1 in the test below. The following point
    // wraps round to point 0 after the last one.
    for (int k = 0; k < n; ++k) {
        const CContourPoint* p = c.GetPointAt(k);
        const CContourPoint* next = c.GetPointAt((k + 1) % n);
        if (p->IsGradePoint())
            ++m;
        if (p->IsGradePoint() && k + 1 == c.GetSelection() && GradeAxesShown())
            DrawGradeAxes(dc, mapping, p->GetX(), p->GetY(), p->GetGradeAngle());
        const std::string* name = named ? &p->GetName() : nullptr;
        // Points that are not grade points get an empty number but still go through DrawLabel, so
        // their name can show. A grade point, a plain point and a grade point give "1", "" and
        // "2".
        if (numbered) {
            char text[16] = "";
            if (p->IsGradePoint())
                std::snprintf(text, sizeof text, "%d", m);
            DrawLabel(*p, dc, mapping, text, name, next);
        } else if (!noLabels) {
            DrawLabel(*p, dc, mapping, "", name, next);
        }
    }
    // noLabels holds back the point labels above, not this name.
    if ((Design().ShowModeInternal & 0x1000000) && !c.GetName().empty()) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        path.GetBounds(x0, y0, x1, y1);
        DrawNameLabel(dc, mapping, (x0 + x1) / 2.0, (y0 + y1) / 2.0, c.GetName());
    }
}

}  // namespace

// Draws two arrows from (x, y), 30 pixels long along the angle (in radians) and 60 pixels long at
// a right angle to it, and returns the rectangle round them. With a null dc it measures without
// drawing. At (100,100) with angle 0 the tips are (130,100) and (100,40), and the rectangle runs
// from (97,40) to (130,103).
platform::Rect DrawGradeCrossAtDevice(platform::DC* dc, int x, int y, double angle)
{
    constexpr double HeadAngle = 0.3141592653589793;  // 18 degrees either side of the arm
    constexpr double HeadLength = 10.0;
    // Starts as the centre point alone, so the centre is part of the result too.
    platform::Rect r{x, y, x, y};
    auto include = [&r](platform::Point p) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    };
    // Device y grows downwards.
    auto along = [](platform::Point from, double a, double length) {
        return platform::Point{from.x + static_cast<int>(std::lround(length * std::cos(a))),
                               from.y - static_cast<int>(std::lround(length * std::sin(a)))};
    };
    for (const auto& [a, length] : {std::pair{angle, 30.0}, std::pair{angle + M_PI / 2.0, 60.0}}) {
        const platform::Point tip = along({x, y}, a, length);
        const platform::Point h1 = along(tip, a + M_PI + HeadAngle, HeadLength);
        const platform::Point h2 = along(tip, a + M_PI - HeadAngle, HeadLength);
        for (platform::Point p : {tip, h1, h2})
            include(p);
        // Comes after the points are included, so the rectangle is the same with and without a dc.
        if (!dc)
            continue;
        dc->Line({x, y}, tip);
        dc->Line(tip, h1);
        dc->Line(h1, h2);
        dc->Line(h2, tip);
    }
    return r;
}

void DrawGradeAxes(platform::DC& dc, const CDeviceMapping& view, double x, double y, double angle)
{
    DrawGradeCrossAtDevice(&dc, view.WorldToDeviceX(x), view.WorldToDeviceY(y), angle);
}

bool GradeAxesShown() { return SpecialDrawHooks().GradeAxesShown && SpecialDrawHooks().GradeAxesShown(); }

// ---- nests of sizes ---------------------------------------------------------------------

bool CspContour::DiffersFromNestSize(int size, int index, double tolerance)
{
    // Outside a nest there is nothing to compare with, so each point counts as different and keeps
    // its mark. A missing path or an index past the end of either path is treated the same way
    // below.
    if (NestNextSize() < 0)
        return true;
    CContourPath* a = contour.GetSizePath(ClampSize(size));
    CContourPath* b = contour.GetSizePath(ClampSize(NestNextSize()));
    if (!a || !b || index >= a->GetCount() || index >= b->GetCount())
        return true;
    // x and y are compared separately: a shift of (0.8, 0.8) is within a tolerance of 1, although
    // the points are 1.13 apart. SameAsNextNestSize goes by the straight distance instead.
    return std::fabs(a->GetX(index) - b->GetX(index)) > tolerance ||
           std::fabs(a->GetY(index) - b->GetY(index)) > tolerance;
}

// Draw and DrawOutput leave out a size for which this is true, so sizes of a nest that lie on each
// other are not drawn over one another. Outside a nest it is false and nothing is left out.
bool CspContour::SameAsNextNestSize(int size)
{
    if (NestNextSize() < 0)
        return false;
    const int s = ClampSize(size), next = ClampSize(NestNextSize());
    const double tolerance = Design().Tolerance;
    for (int i = 0; i < GetPointCount(); ++i) {
        const Cpoint_type p = GetPointAtSize(i, s), q = GetPointAtSize(i, next);
        if (std::hypot(p.x - q.x, p.y - q.y) > tolerance)
            return false;
        // A notch can move along the contour while the points stay put, so a shown notch whose
        // distance differs by more than the tolerance also keeps the size drawn.
        for (const Cnotch* notch : GetPointAt(i)->GetNotches())
            if (Shown(*notch) && std::fabs(notch->FirstSetShape.PointDistance.GetAt(s) -
                                           notch->FirstSetShape.PointDistance.GetAt(next)) > tolerance)
                return false;
    }
    return true;
}

// ---- the plot tool of a layer section -----------------------------------------------------

void SelectPlotToolForLayer(int tool, int layer, bool cutKind)
{
    // The sign of the layer decides first. A negative layer takes a fixed tool number; a positive
    // one takes the plot session's tool for that layer and falls back to the passed tool when
    // there is no session or the session gives 0. Layer 0 uses the passed tool, or a default
    // number chosen by cutKind when that is 0. With layer 3, no session and tool 7, tool 7 is
    // selected.
    const CSpecialDrawHooks& hooks = SpecialDrawHooks();
    auto byNumber = [&](int number) {
        if (hooks.SelectToolByNumber)
            hooks.SelectToolByNumber(number);
    };
    auto object = [&](int t) {
        if (hooks.SelectToolObject)
            hooks.SelectToolObject(t);
    };
    if (layer < 0) {
        byNumber(299);
    } else if (layer > 0) {
        const int own = CurrentPlotSession() ? CurrentPlotSession()->GetToolByLayer(layer) : 0;
        object(own ? own : tool);
    } else if (tool) {
        object(tool);
    } else {
        byNumber(cutKind ? 290 : 250);
    }
}

// ---- board drawing ----------------------------------------------------------------------

void CspContour::Draw(Celement* piece, CViewTransform& view, int size, int pathFlags, int noLabels)
{
    // Path and markers go through hooks, then notches are drawn straight on the device context,
    // and the base size's decorations come last, on top of both.
    const CDesignContext& design = Design();
    if (!(design.ShowModeInternal & 0x40) || GetPointCount() < 2 || !IsVisible())
        return;
    const int s = ClampSize(size);
    CContourPath* path = contour.GetSizePath(s);
    if (!path)
        return;
    CDrawSurface surface;
    GetViewSurface(view, surface);
    // A surface without a mapping of its own falls back to the board's.
    const CDeviceMapping& mapping = surface.view ? *surface.view : BoardMapping();
    const CSpecialHooks& hooks = SpecialHooks();
    const bool inView = CallHook(hooks.PathInView, false, *path, view);
    if (!inView) {
        // A contour off the view still draws when a notch of it lies in the view.
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        mapping.GetWorldWindow(x0, y0, x1, y1);
        // A margin of 20 device pixels turned into world units: at a scale of 2 it is 10 units.
        // The lower bound on the scale prevents a division by zero.
        const double mx = 20.0 / std::max(mapping.GetXScale(), 1e-9),
                     my = 20.0 / std::max(mapping.GetYScale(), 1e-9);
        bool touches = false;
        for (int i = 0; i < GetPointCount() && !touches; ++i)
            for (const Cnotch* notch : GetPointAt(i)->GetNotches()) {
                const double bx = notch->FirstSetShape.BaseX.GetAt(s),
                             by = notch->FirstSetShape.BaseY.GetAt(s);
                // The window's corners can come in either order, since world and device y may run
                // opposite ways, so the smaller and larger value are sorted out here. The notch's
                // base point alone is tested, not its whole shape.
                if (bx >= std::min(x0, x1) - mx && bx <= std::max(x0, x1) + mx &&
                    by >= std::min(y0, y1) - my && by <= std::max(y0, y1) + my)
                    touches = true;
            }
        if (!touches)
            return;
    }
    if (SameAsNextNestSize(s))
        return;
    path->SetOutputMode(1);
    // Nothing drawn ends the drawing, unless only the notches brought the contour in.
    if (!CallHook(hooks.DrawPath, false, *path, view, pathFlags) && inView)
        return;
    platform::DC* dc = surface.dc;
    const uint32_t piece_ = design.ShowModePiece;
    if ((piece_ & (MarkGradePoints | MarkAllPoints)) && !(piece_ & OutlineOnly)) {
        CNestMarkerOwner owner(*this);
        CallHook(hooks.DrawPathMarkers, *path, view, s, &owner);
    }
    // The hooks above need no device context from this method, but everything below draws on it
    // directly.
    if (!dc)
        return;
    const int base = design.BaseSizeIndex;
    for (int k = 0; k < GetPointCount(); ++k)
        for (Cnotch* notch : GetPointAt(k)->GetNotches()) {
            if (!Shown(*notch))
                continue;
            int quad[4][2];
            Cpoint_type corners[4];
            ComputeNotchScreenQuad(mapping, *notch, quad, s, corners);
            // Sizes other than the base size show their notches without the highlight.
            const bool highlight = k + 1 == GetSelection() && s == base;
            {
                // The inner block ends the pen scope before the dotted frame is drawn, so the wide
                // pen serves this quad alone.
                platform::PenScope penScope(dc);
                if (highlight)
                    penScope.SelectPen(platform::Pen{platform::PS_SOLID, 2, dc->GetTextColor()});
                DrawQuad(*dc, quad);
            }
            if (!DrawingPicture() && notch == SelectedNotch && s == base && GetSelection() >= 1) {
                // Overwrites quad with the frame's corners, so it has to follow DrawQuad.
                NotchFrameQuad(*notch, quad);
                platform::Rect r;
                GetNotchScreenRect(quad, r.left, r.top, r.right, r.bottom);
                DrawDottedFrame(*dc, r);
            }
        }
    if (s != base || (piece_ & OutlineOnly))
        return;
    // Numbers need both mode bits and a screen surface, and give way to noLabels.
    const bool numbered = (piece_ & 0x8000000) && (piece_ & MarkGradePoints) && surface.screen && !noLabels;
    DrawBaseDecorations(*this, *dc, mapping, *path, numbered, noLabels != 0);
    if (piece_ & ShowContourSegmentLengths) {
        CSegmentLabel labels(this, piece);
        labels.Draw(view);
    }
}

// Draws the mark of the one point i, counted from 0, together with its grade axes and selection
// cross. An index out of range draws nothing.
void CspContour::DrawPointMark(CViewTransform& view, int i, int size)
{
    const uint32_t mode = Design().ShowModePiece;
    if (!(mode & (MarkGradePoints | MarkAllPoints)) || (mode & OutlineOnly) || i < 0 || i >= GetPointCount())
        return;
    CDrawSurface surface;
    if (!GetViewSurface(view, surface) || !surface.dc)
        return;
    platform::DC& dc = *surface.dc;
    const int s = ClampSize(size);
    const bool atBase = s == Design().BaseSizeIndex;
    const Cpoint_type p = GetPointAtSize(i, s);
    const bool grade = IsGradePoint(i) != 0;
    if (atBase && grade && i + 1 == GetSelection() && GradeAxesShown())
        DrawGradeAxes(dc, *surface.view, p.x, p.y, GetPointAt(i)->GetGradeAngle());
    const int x = surface.view->WorldToDeviceX(p.x), y = surface.view->WorldToDeviceY(p.y);
    // A grade point gets the square while MarkGradePoints is set; with MarkAllPoints alone it gets
    // the diamond.
    if (grade && (mode & MarkGradePoints))
        DrawSquareMark(dc, x, y);
    else
        DrawDiamondMark(dc, x, y);
    // A selection of -1 leaves the choice to IsPointSelected, and the cross then appears at
    // whatever size is drawn. A single selected point shows its cross at the base size only.
    const bool inRange = GetSelection() == -1 && IsPointSelected(i + 1);
    if ((atBase && i + 1 == GetSelection()) || inRange)
        DrawSelectionCrossAt(dc, *surface.view, p);
}

// ---- printers and plotters ----------------------------------------------------------------

void CspContour::DrawOutput(Celement* piece, platform::DC& dc, int size, int pathFlags, int noLabels)
{
    // Unlike Draw, this accepts a contour of a single point and makes no view test.
    const CDesignContext& design = Design();
    if (!(design.ShowModeInternal & 0x40) || GetPointCount() < 1 || !IsVisible())
        return;
    const int s = ClampSize(size);
    if (SameAsNextNestSize(s))
        return;
    CContourPath* path = contour.GetSizePath(s);
    if (!path)
        return;
    const CDeviceMapping& mapping = BoardMapping();
    const bool plotting = PathDrawState().PlottingInProgress != 0;
    const std::unique_ptr<CDrawTarget> target = MakeOutputTarget(&dc, mapping);
    path->SetOutputMode(1);
    const int n = GetPointCount();
    // ResolveLayerSections runs only for a plot, and before the section list is read below. A
    // nonzero result plots the contour in one go.
    if (!plotting || contour.ResolveLayerSections() != 0) {
        // A closed contour is plotted from 0 to 0, all the way round; an open one ends at its last
        // point.
        if (plotting)
            path->PlotWithNotches(nullptr, 1, 0, contour.IsClosed() ? 0 : n - 1, target.get());
        else
            path->DrawWhole(target.get(), pathFlags);
    } else {
        // Read before the loop, because the loop selects other tools. It is the fallback for
        // sections without a tool of their own.
        const int tool = SpecialDrawHooks().CurrentTool ? SpecialDrawHooks().CurrentTool() : 0;
        // A copy is turned round, so path keeps its direction for the forward sections.
        CContourPath reversed(*path);
        reversed.Reverse();
        for (const CLayerSection* section = contour.GetLayerSections(); section; section = section->next) {
            SelectPlotToolForLayer(tool, section->layer, IsType6() != 0);
            // A negative start means a run on the reversed path, counted back from n. With n = 6,
            // start -2 and span 3, first is 4 and last is (4 + 3) % 6 = 1. A span of 0 or less
            // makes last equal to first, the same form as the closed contour above.
            const bool backward = section->start < 0;
            const int first = backward ? n + section->start : section->start;
            const int last = section->span > 0 ? (first + section->span) % n : first;
            (backward ? reversed : *path).PlotWithNotches(nullptr, 1, first, last, target.get());
        }
    }
    if (!plotting) {
        std::vector<uint8_t> nonGrade;
        GetNonGradeFlags(nonGrade);
        path->DrawAllMarkers(target.get(), nonGrade.data());
    }
    // Labels, name and segment lengths are for the base size on printers; a plot ends here.
    if (s != design.BaseSizeIndex || plotting || (design.ShowModePiece & OutlineOnly))
        return;
    const uint32_t mode = design.ShowModePiece;
    const bool numbered = (mode & 0x8000000) && (mode & MarkGradePoints) && !noLabels;
    DrawBaseDecorations(*this, dc, mapping, *path, numbered, noLabels != 0);
    if (mode & ShowContourSegmentLengths) {
        CSegmentLabel labels(this, piece);
        labels.DrawOutput(dc, mapping, nullptr);
    }
}
