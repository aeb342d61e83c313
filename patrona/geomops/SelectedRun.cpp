// The selected points of a contour as one unbroken run round the ring: the test and the
// two ways of naming where the run starts.

#include <algorithm>

#include "patrona/geomops/SelectedRun.h"

#include "patrona/piece/Contour.h"

namespace {

bool Eligible(const CContourPoint* p, int gradeOnly) { return p && (!gradeOnly || p->IsGradePoint()); }

// The first and last points, moved onto grade points when only those count.
bool RunEnds(const Ccont& c, int gradeOnly, CContourPoint*& first, CContourPoint*& last)
{
    first = c.GetFirstPoint();
    last = c.GetLastPoint();
    if (gradeOnly && first && !first->IsGradePoint())
        first = c.NextGradePoint(first);
    if (gradeOnly && last && !last->IsGradePoint())
        last = c.PrevGradePoint(last);
    return first && last;
}

// The earliest index of the selected stretch that ends the ring (walking back from the
// last index), or -1 when the last eligible point is not selected.
int TailRunStart(const Ccont& c, int gradeOnly)
{
    int start = -1;
    for (int i = c.GetPointCount() - 1; i >= 0; --i) {
        const CContourPoint* p = c.GetPointAt(i);
        if (!Eligible(p, gradeOnly))
            continue;
        if (!p->IsSelected())
            break;
        start = i;
    }
    return start;
}

CContourPoint* FirstSelected(const Ccont& c, int gradeOnly)
{
    for (int i = 0; i < c.GetPointCount(); ++i) {
        CContourPoint* p = c.GetPointAt(i);
        if (Eligible(p, gradeOnly) && p->IsSelected())
            return p;
    }
    return nullptr;
}

}  // namespace

int IsSelectionOneRun(const Ccont& c, int gradeOnly)
{
    CContourPoint *first = nullptr, *last = nullptr;
    if (!RunEnds(c, gradeOnly, first, last))
        return 0;
    const int n = c.GetPointCount();
    // A run over the closing point is walked from its start at the end of the ring.
    int a = 0;
    if (first->IsSelected() && last->IsSelected())
        a = std::max(0, TailRunStart(c, gradeOnly));
    int found = 0;
    int gap = 0;
    for (int step = 0; step < n; ++step) {
        const CContourPoint* p = c.GetPointAt((a + step) % n);
        if (!Eligible(p, gradeOnly))
            continue;
        if (p->IsSelected()) {
            if (gap)
                return 0;
            found = 1;
        } else if (found) {
            gap = 1;
        }
    }
    return found;
}

CContourPoint* GetSelectedRunStart(const Ccont& c, int gradeOnly)
{
    if (!IsSelectionOneRun(c, gradeOnly))
        return nullptr;
    CContourPoint *first = nullptr, *last = nullptr;
    if (!RunEnds(c, gradeOnly, first, last))
        return nullptr;
    if (first->IsSelected() && last->IsSelected()) {
        const int start = TailRunStart(c, gradeOnly);
        return start >= 0 ? c.GetPointAt(start) : nullptr;
    }
    return FirstSelected(c, gradeOnly);
}

CContourPoint* GetSelectedRunGradeStart(const Ccont& c, int gradeOnly)
{
    CContourPoint *first = nullptr, *last = nullptr;
    if (!RunEnds(c, gradeOnly, first, last))
        return nullptr;
    if (first->IsSelected() && last->IsSelected() && IsSelectionOneRun(c, gradeOnly)) {
        for (int i = c.GetPointCount() - 1; i >= 0; --i) {
            const CContourPoint* p = c.GetPointAt(i);
            if (!Eligible(p, gradeOnly) || p->IsSelected())
                continue;
            CContourPoint* next = c.NextGradePoint(p);
            return next && next->IsGradePoint() ? next : nullptr;
        }
    }
    return FirstSelected(c, gradeOnly);
}
