// The internal contour on the board: selection of points and ranges, stepping, picking,
// the sector test, extents and device rectangles, the drag outline, the selected
// positions, deleting the selection and the selection marks.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "patrona/grading/PointLabels.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"

// ---- selection --------------------------------------------------------------------------

void CspContour::SetSelection(int n, bool extend)
{
    // Selection is a code: 0 is nothing, 1 and up a single 1-based point, -1 the range
    // m_rangeStart to m_rangeEnd, and -2 the contour as a whole.
    const int s = GetSelection();
    // Extending falls back to a plain replacement when there is no anchor to extend from, when
    // either side is the whole contour, or when the range would shrink to its own start: with 3 to
    // 5 selected, extending to 3 leaves just point 3.
    if (s == 0 || !extend || n == s || n == -2 || s == -2 || (s == -1 && n == m_rangeStart)) {
        Selection = n;
        // A range set directly runs between the marked points the caller left.
        const CContourPoint* a = contour.GetMarkedPointA();
        const CContourPoint* b = contour.GetMarkedPointB();
        // The marked points must be read here, before the end of this method overwrites them.
        // Their indexes are 0-based, hence the + 1. Without a second marked point both ends become
        // the first one, and equal ends mean the whole contour elsewhere in this class.
        if (n == -1 && a && a->GetIndex() >= 0) {
            m_rangeStart = a->GetIndex() + 1;
            m_rangeEnd = (b && b->GetIndex() >= 0 ? b : a)->GetIndex() + 1;
        }
    } else {
        // Extending a range keeps its start and moves only the end, so 3 to 5 extended to 8
        // becomes 3 to 8.
        const int anchor = s == -1 ? m_rangeStart : s;
        m_rangeStart = anchor;
        m_rangeEnd = n;
        Selection = -1;
        // An open contour has no way round from its last point to its first, so its range is put
        // in ascending order. A closed contour keeps the order given: on 10 points, 8 to 2 means
        // 8, 9, 10, 1, 2.
        if (!contour.IsClosed() && m_rangeStart > m_rangeEnd)
            std::swap(m_rangeStart, m_rangeEnd);
    }
    if (Selection == 0)
        DropSelectedNotch();
    const int count = GetPointCount();
    // Numbers outside 1 to count give null, which clears the mark instead of indexing past the
    // points.
    auto pointOf = [&](int number) {
        return number >= 1 && number <= count ? contour.GetPointAt(number - 1) : nullptr;
    };
    if (Selection >= 1) {
        contour.SetMarkedPointA(pointOf(Selection));
        contour.SetMarkedPointB(pointOf(Selection));
    } else if (Selection == -1) {
        contour.SetMarkedPointA(pointOf(m_rangeStart));
        contour.SetMarkedPointB(pointOf(m_rangeEnd));
    } else {
        contour.SetMarkedPointA(nullptr);
        contour.SetMarkedPointB(nullptr);
    }
}

void CspContour::Select(int on, const Cpoint_type* point)
{
    if (!on)
        DropSelectedNotch();
    Cspecial_list::Select(on, point);
}

void CspContour::DropSelectedNotch()
{
    // Picking one of the contour's points later selects that point, not the notch.
    if (SelectedNotch)
        SelectedNotch->Selected = 0;
    SelectedNotch = nullptr;
}

void CspContour::SelectPoint(int n)
{
    // Invalidate runs while the old selection is still in place, so it has to stay ahead of the
    // assignment.
    Invalidate();
    Selection = n;
    // For a number that names no point the marked points keep their former values; only Selection
    // changes.
    if (n >= 1 && n <= GetPointCount()) {
        contour.SetMarkedPointA(contour.GetPointAt(n - 1));
        contour.SetMarkedPointB(contour.GetPointAt(n - 1));
    }
}

bool CspContour::IsPointSelected(int n) const
{
    // Selecting the contour as a whole (-2) does not count as selecting its points, so the answer
    // is then false for every n.
    const int s = GetSelection();
    if (s == 0 || s == -2)
        return false;
    if (s >= 1)
        return n == s;
    // Equal ends stand for the full contour, not for one point; CollectPositions and
    // SelectionMarkPoints count such a range the same way.
    if (m_rangeStart == m_rangeEnd)
        return true;
    if (!contour.IsClosed() || m_rangeStart < m_rangeEnd)
        return m_rangeStart <= n && n <= m_rangeEnd;
    // The range passes the closing point here, so n belongs to it if it lies in either tail: for 8
    // to 2, n = 9 and n = 1 are in and n = 5 is out.
    return n <= m_rangeEnd || n >= m_rangeStart;
}

namespace {
// The 0-based index one step on from selection s (1-based), wrapped once into 0 .. c - 1.
int SteppedIndex(int s, int c, bool forward)
{
    // The 1-based s is already the 0-based index of the following point, and s - 2 is that of the
    // preceding one. With c = 5, forward from 5 gives 5 and wraps to 0; back from 1 gives -1 and
    // wraps to 4.
    int i = forward ? s : s - 2;
    if (i < 0)
        i += c;
    else if (i >= c)
        i -= c;
    return i;
}
}  // namespace

void CspContour::SelectNextPoint(bool forward)
{
    contour.InvalidatePaths();
    const int c = GetPointCount();
    if (c == 0)
        return;
    SelectPoint(SteppedIndex(GetSelection(), c, forward) + 1);
}

void CspContour::SelectNextGradePoint(bool forward, bool gradeOnly)
{
    contour.InvalidatePaths();
    const int c = GetPointCount();
    if (c == 0)
        return;
    // Without a single selected point the step counts from point 1, so the first candidate forward
    // is point 2.
    if (GetSelection() < 1)
        Selection = 1;
    // The plain neighbour is the fallback: if no grade point turns up in the search, k still holds
    // it and the selection moves by one.
    const int i = SteppedIndex(GetSelection(), c, forward);
    int k = i;
    if (gradeOnly && !contour.GetPointAt(i)->IsGradePoint()) {
        for (int step = 1; step < c; ++step) {
            // The remainder is taken twice because i - step can be negative: with c = 5, i = 0 and
            // step 1 backwards, -1 % 5 is -1, and adding 5 gives 4. Steps 1 to c - 1 visit each
            // other point once, including the one the search started from.
            const int j = ((forward ? i + step : i - step) % c + c) % c;
            if (contour.GetPointAt(j)->IsGradePoint()) {
                k = j;
                break;
            }
        }
    }
    SelectPoint(k + 1);
}

Cpoint_type CspContour::GetAnchor(Cpoint_type& out, int size, int) const
{
    const int s = GetSelection();
    // A range is anchored at its start; no selection and the whole contour both use point 1.
    const int number = s >= 1 ? s : (s == -1 ? m_rangeStart : 1);
    return GetPointPosition(out, size, number);
}

CspContour* FindSelectedContourSpecial()
{
    const CDesignContext& design = Design();
    const int current = design.CurrentPieceIndex;
    if (!design.PieceArray || current < 0 || current >= design.PieceArray->GetSize())
        return nullptr;
    Celement* piece = design.PieceArray->GetAt(current);
    if (!piece)
        return nullptr;
    // The first contour in list order with any nonzero selection wins, so ranges and whole
    // contours count too.
    for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (auto* c = dynamic_cast<CspContour*>(s); c && c->GetSelection() != 0)
            return c;
    return nullptr;
}

// ---- picking and tests ------------------------------------------------------------------

Cpoint_type CspContour::HitTestPoint(Cpoint_type& out, int size, const Cpoint_type& point, int& pointNumber)
{
    // A result of 0 tells the caller that no size had a usable path; out then keeps the value it
    // came in with.
    pointNumber = 0;
    const int last = std::max(0, GetSizeCount() - 1);
    const int base = Design().BaseSizeIndex;
    std::vector<int> sizes;
    // A negative size searches all sizes. The base size goes first, and since only a strictly
    // smaller distance replaces the best, it wins ties where sizes coincide.
    if (size < 0) {
        sizes.push_back(std::min(base, last));
        for (int s = 0; s <= last; ++s)
            if (s != sizes.front())
                sizes.push_back(s);
    } else {
        sizes.push_back(std::min(size, last));
    }
    double best = 1.0e9;
    for (int s : sizes) {
        CContourPath* path = contour.GetSizePath(s);
        if (!path || path->GetCount() == 0)
            continue;
        int index = 0;
        // There is no pick tolerance: the nearest vertex is returned however far off it is within
        // the starting limit, so the caller has to judge the distance.
        const Cpoint_type p = path->NearestVertex(point.x, point.y, &index);
        const double d = std::hypot(p.x - point.x, p.y - point.y);
        if (d < best) {
            best = d;
            out = p;
            pointNumber = index + 1;
            PickResults().PickedSize = s;
        }
    }
    return out;
}

double CspContour::DistanceTo(double x, double y, int size) const
{
    CContourPath* path = const_cast<Ccont&>(contour).GetSizePath(ClampSize(size));
    // DBL_MAX keeps a contour without a path from ever looking nearest.
    if (!path || path->GetCount() == 0)
        return DBL_MAX;
    double nx = x, ny = y;
    path->NearestPoint(x, y, nullptr, &nx, &ny);
    return std::hypot(nx - x, ny - y);
}

int CspContour::IsInSector(const Cpoint_type& centre, const Cpoint_type& start, const Cpoint_type& end,
                           int size) const
{
    const int s = ClampSize(size);
    const double a0 = DirectionAngleDegrees(centre.x, centre.y, start.x, start.y);
    auto fromStart = [&](const Cpoint_type& p) {
        // Angles are measured from the start direction and brought into 0 to 360, so a sector
        // across the zero direction works. With start at 350 and end at 20 the limit is 30; a
        // point at 10 gives -340, then 20, and is inside, while one at 40 gives 50 and is outside.
        const double a = std::fmod(DirectionAngleDegrees(centre.x, centre.y, p.x, p.y) - a0, 360.0);
        return a < 0.0 ? a + 360.0 : a;
    };
    const double limit = fromStart(end);
    for (int i = 0; i < GetPointCount(); ++i)
        if (!(limit > fromStart(GetPointAtSize(i, s))))
            return 0;
    return 1;
}

// ---- extents and rectangles ------------------------------------------------------------

void CspContour::GetExtents(int size, double& x0, double& y0, double& x1, double& y1)
{
    x0 = y0 = x1 = y1 = 0.0;
    // A size past the last is clamped to the last one; without a path the extents stay all zero.
    const int s = std::min(std::max(size, 0), std::max(0, GetSizeCount() - 1));
    if (CContourPath* path = contour.GetSizePath(s); path && path->GetCount() > 0)
        path->GetBounds(x0, y0, x1, y1);
}

Cpoint_type CspContour::GetExtentsCentre(int size)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    GetExtents(size, x0, y0, x1, y1);
    return {(x0 + x1) / 2.0, (y0 + y1) / 2.0};
}

platform::Rect CspContour::ContourRect(CViewTransform* view, int size, bool screen)
{
    const int s = ClampSize(size);
    CDrawSurface surface;
    // Without a view, or if it yields no surface, the board mapping and a default text measure
    // stand in.
    const bool answered = view && GetViewSurface(*view, surface);
    const CDeviceMapping& mapping = answered ? *surface.view : BoardMapping();
    const CTextMeasure measure = answered ? surface.measure : CTextMeasure{};
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    CContourPath* path = contour.GetSizePath(s);
    if (path && path->GetCount() > 0)
        path->GetBounds(x0, y0, x1, y1);
    auto take = [&](double x, double y) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    };
    // Notches can reach beyond the path, so the screen rectangle is widened by the base and end of
    // each shown one before it is converted to device units.
    if (screen)
        for (int i = 0; i < GetPointCount(); ++i)
            for (const Cnotch* notch : contour.GetPointAt(i)->GetNotches()) {
                if (!notch->IsShown())
                    continue;
                const CNotchShape& shape = notch->FirstSetShape;
                take(shape.BaseX.GetAt(s), shape.BaseY.GetAt(s));
                take(shape.EndX.GetAt(s), shape.EndY.GetAt(s));
            }
    platform::Rect r{mapping.WorldToDeviceX(x0), mapping.WorldToDeviceY(y1), mapping.WorldToDeviceX(x1),
                     mapping.WorldToDeviceY(y0)};
    // A mapping may flip either axis, so the corners are put in order before the rectangle is
    // inflated.
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    // The margin is 0.1 world units in device units plus 1, so it grows with the zoom: at 20
    // device units per world unit it is 2 + 1 = 3. Taking a difference cancels the mapping's
    // offset.
    const int gx = std::abs(mapping.WorldToDeviceX(0.1) - mapping.WorldToDeviceX(0.0)) + 1;
    const int gy = std::abs(mapping.WorldToDeviceY(0.1) - mapping.WorldToDeviceY(0.0)) + 1;
    r.Inflate(gx, gy);

    const CDesignContext& design = Design();
    const bool onScreen = !screen || (answered && surface.screen);
    // Labels add to the rectangle only for the base size, and a screen rectangle takes them in
    // only if the view's surface really is a screen.
    if (s != design.BaseSizeIndex || (design.ShowModePiece & 0x20) || !onScreen)
        return r;
    auto unite = [&](const platform::Rect& add) {
        // Only a rectangle empty in both directions is skipped; uniting it would drag the result
        // towards its meaningless corner.
        if (add.right <= add.left && add.bottom <= add.top)
            return;
        r.left = std::min(r.left, add.left);
        r.top = std::min(r.top, add.top);
        r.right = std::max(r.right, add.right);
        r.bottom = std::max(r.bottom, add.bottom);
    };
    const bool numbered = (design.ShowModePiece & 0x8000000) && (design.ShowModePiece & 0x20000000);
    const bool named = (design.ShowModeInternal & 0x200000) != 0;
    const int n = GetPointCount();
    int m = 0;
    for (int k = 0; k < n; ++k) {
        const CContourPoint* p = contour.GetPointAt(k);
        const CContourPoint* next = contour.GetPointAt((k + 1) % n);
        const std::string* name = named ? &p->GetName() : nullptr;
        // Labels number the grade points alone, not the contour's points: if points 1 and 3 are
        // grade points and 2 is not, they get 1 and 2.
        if (p->IsGradePoint())
            ++m;
        if (numbered && p->IsGradePoint()) {
            char text[16];
            std::snprintf(text, sizeof text, "%d", m);
            unite(GetLabelRect(*p, measure, mapping, text, name, next));
        } else if (!screen || (design.ShowModePiece & 0x10000000)) {
            unite(GetLabelRect(*p, measure, mapping, "", name, next));
        }
    }
    if ((design.ShowModeInternal & 0x1000000) && !GetName().empty() && path && path->GetCount() > 0) {
        // The bounds are read afresh because x0 to y1 may have been widened by notches, which
        // would shift the name off the path's centre.
        double bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
        path->GetBounds(bx0, by0, bx1, by1);
        unite(GetNameLabelRect(measure, mapping, (bx0 + bx1) / 2.0, (by0 + by1) / 2.0, GetName()));
    }
    return r;
}

void CspContour::GetScreenRect(CViewTransform& view, platform::Rect& rect, int size)
{
    rect = ContourRect(&view, size, true);
}

// With no view this uses the board mapping, leaves notches out and takes labels in without the
// screen test.
void CspContour::GetCanvasRect(platform::Rect& rect, int size) { rect = ContourRect(nullptr, size, false); }

CContourPath* CspContour::CreateOutline(int size)
{
    const CContourPath* path = contour.GetSizePath(ClampSize(size));
    // The outline is a separate copy that the caller takes over; null means this size has no path.
    return path ? new CContourPath(*path, GetBoardWindow()) : nullptr;
}

// ---- the selected positions and their deletion ------------------------------------------

int CspContour::CollectPositions(std::vector<CPointPosition*>& positions, int selectedOnly)
{
    const int n = GetPointCount();
    if (n == 0)
        return 0;
    SetSizeCount(GetPointAt(0)->GetSizeCount());
    // The list is appended to, so the return value counts only what this call added.
    const size_t before = positions.size();
    const int s = GetSelection();
    if (!selectedOnly || s == -2) {
        for (int i = 0; i < n; ++i)
            positions.push_back(GetPointAt(i));
    } else if (s >= 1) {
        positions.push_back(GetPointAt((s - 1) % n));
    } else if (s == -1 && m_rangeStart >= 1 && m_rangeEnd >= 1) {
        const int first = (m_rangeStart - 1) % n, last = (m_rangeEnd - 1) % n;
        // The count includes both ends and works across the closing point: with n = 10 and range 8
        // to 2, first is 7 and last is 1, so (1 - 7 + 10) % 10 + 1 = 5.
        const int count = first == last ? n : (last - first + n) % n + 1;
        for (int j = 0; j < count; ++j)
            positions.push_back(GetPointAt((first + j) % n));
    }
    return static_cast<int>(positions.size() - before);
}

void CspContour::DeleteSelection()
{
    const int s = GetSelection();
    const int n = GetPointCount();
    // A whole contour, in either form, is not deleted point by point here.
    if (s == 0 || s == -2 || (s == -1 && m_rangeStart == m_rangeEnd))
        return;
    // A selected notch takes precedence over its point: only the notch goes, and the pointer is
    // cleared so that nothing refers to it afterwards.
    if (s >= 1 && SelectedNotch && s <= n) {
        DeleteNotch(SelectedNotch, contour.GetPointAt(s - 1));
        SelectedNotch = nullptr;
        return;
    }
    if (s >= 1) {
        DeletePoint(s - 1, false);
    } else {
        // The ends are copied and checked against the count before the first deletion, since the
        // loops rely on indexes from the untouched contour.
        const int start = m_rangeStart - 1, end = m_rangeEnd - 1;
        if (start < 0 || end < 0 || start >= n || end >= n)
            return;
        if (end < start) {
            // Deleting from the highest index down keeps the lower ones valid. For a range across
            // the closing point the upper tail goes first: with 10 points and 8 to 2, indexes 9,
            // 8, 7 and then 1, 0.
            for (int k = n - 1; k >= start; --k)
                DeletePoint(k, false);
            for (int k = end; k >= 0; --k)
                DeletePoint(k, false);
        } else {
            for (int k = end; k >= start; --k)
                DeletePoint(k, false);
        }
    }
    // The notches are brought up to date once, after the last point has gone.
    UpdateContourNotches();
}

// ---- selection marks --------------------------------------------------------------------

std::vector<Cpoint_type> CspContour::SelectionMarkPoints(int size) const
{
    // Only a single point or a range gets marks; for the whole contour (-2) the list comes back
    // empty.
    const int s = GetSelection();
    const int n = GetPointCount();
    std::vector<Cpoint_type> points;
    if (n == 0)
        return points;
    Cpoint_type p;
    if (s >= 1) {
        points.push_back(GetPointPosition(p, size, s));
    } else if (s == -1) {
        // Adding n before the remainder keeps the index from going negative when a range number is
        // 0. The points then follow in contour order from the range start.
        const int first = (m_rangeStart - 1 + n) % n, last = (m_rangeEnd - 1 + n) % n;
        const int count = first == last ? n : (last - first + n) % n + 1;
        for (int j = 0; j < count; ++j)
            points.push_back(GetPointPosition(p, size, (first + j) % n + 1));
    }
    return points;
}
