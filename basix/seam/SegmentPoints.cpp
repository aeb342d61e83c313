/*
 * Puts a point on a contour segment or takes one off, and keeps the implements' point counts in
 * step. Both entry points use the same walk over the contour's implements, which lengthens or
 * shortens each run holding the point. The walk runs while the point is on the contour, so
 * insertion does it after appending and deletion before removing; skipImps leaves it out.
 */
#include "basix/seam/SegmentPoints.h"

#include <cmath>

#include "basix/base/Contour.h"
#include "basix/base/Implements.h"
#include "basix/base/PlaneGeometry.h"

namespace {

// Lengthens (by +1) or shortens (by -1) every implement run of the contour that p falls in.
void StepImplementRuns(CBaseCont* cont, CBasePoint* p, int by)
{
    for (int i = 0; i < cont->GetSize(); ++i) {
        CBasePoint* owner = (*cont)[i];
        for (CBaseImpList* e = owner->get_imp(); e; e = e->get_next_imp()) {
            if (!e->is_point_in_imp(p, owner, cont, 0, nullptr))
                continue;
            if (by > 0)
                e->increase_point_number(by);
            else
                e->decrease_point_number(-by);
        }
    }
}

}  // namespace

CBasePoint* add_point_to_segment(CBaseCont* cont, CBasePoint* after, double x, double y, int curve, int grade,
                                 int skipImps, int reuseNear, int keepReused)
{
    if (!cont)
        return nullptr;
    if (!after)
        after = cont->find_segment(x, y, nullptr, nullptr, 1);
    if (!after)
        return nullptr;
    if (reuseNear) {
        CBasePoint* next = cont->get_next_point(after);
        const double d1 = std::hypot(x - after->get_x(), y - after->get_y());
        // Without a next point d2 becomes d1 + 1, so a d1 outside the tolerance puts d2 outside as
        // well and neither branch below is taken.
        const double d2 = next ? std::hypot(x - next->get_x(), y - next->get_y()) : d1 + 1;
        CBasePoint* near = nullptr;
        if (d1 <= d2 && d1 < kBaseTolerance)
            near = after;
        else if (d2 < kBaseTolerance)
            near = next;
        if (near) {
            if (keepReused)
                return near;
            const bool changed =
                (near->get_grade() != 0) != (grade != 0) || (near->get_splined() != 0) != (curve != 0);
            near->set_grade(grade);
            near->set_splined(curve);
            if (changed)
                cont->SetChanged();
            return near;
        }
    }
    CBasePoint made(*after, 1, 1);
    made.set_grade(grade);
    made.set_splined(curve);
    made.set_xy(x, y);
    CBasePoint* p = cont->append_point(&made, after, 1, 1);
    if (!p)
        return nullptr;
    if (!skipImps)
        StepImplementRuns(cont, p, 1);
    cont->SetChanged();
    return p;
}

void del_point_from_segment(CBaseCont* cont, CBasePoint* point, int skipImps)
{
    if (!cont || !point)
        return;
    const int at = point->get_idx();
    // The point is destroyed below, so it must be the one this contour holds at that index;
    // otherwise the call ends with nothing changed.
    if (at < 0 || at >= cont->GetSize() || (*cont)[at] != point)
        return;
    if (!skipImps)
        StepImplementRuns(cont, point, -1);
    cont->SetChanged();
    cont->RemoveAt(at, 1);
    // Freed only after the contour has dropped its entry.
    delete point;
}
