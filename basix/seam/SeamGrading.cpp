/*
 * Fills in the places of the other sizes from the points flagged as graded. regrade_seam_points
 * walks from one graded point to the next and lets GradeSize fit the points between them, size by
 * size in both sets. take_grading_from first gives each graded point the values of the nearest
 * graded point of a reference contour and then runs the same walk.
 */
#include "basix/seam/SeamGrading.h"

#include <cmath>

#include "basix/base/Contour.h"
#include "basix/base/PlaneGeometry.h"

namespace {

CBasePoint* FirstGrade(const CBaseCont* cont)
{
    for (int i = 0; i < cont->GetSize(); ++i)
        if ((*cont)[i]->get_grade())
            return (*cont)[i];
    return nullptr;
}

CBasePointPositionData& SetOf(CBasePoint* p, int bPar) { return bPar ? p->GetParData() : p->GetMainData(); }

// Size s of one set of the points between g1 and g2 (all but g1 when they are one point).
void GradeSize(CBaseCont* cont, CBasePoint* g1, CBasePoint* g2, int s, int bPar)
{
    const double G1x = g1->get_x(), G1y = g1->get_y();
    const double d1x = SetOf(g1, bPar).GetDeltaX(s), d1y = SetOf(g1, bPar).GetDeltaY(s);
    auto place = [&](CBasePoint* p, double px, double py) {
        const CBasePointPositionData& own = SetOf(p, bPar);
        // The base size is never written. The fit reads its places as input, so the sizes can be
        // handled in any order.
        if (s == own.BaseSize || s < 0 || s >= own.SizesNum)
            return;
        p->Set_x(s, px, bPar);
        p->Set_y(s, py, bPar);
    };
    // With a single graded point the whole contour simply shifts by that point's delta.
    if (g1 == g2) {
        for (CBasePoint* p = cont->get_next_point(g1); p && p != g1; p = cont->get_next_point(p))
            place(p, p->get_x() + d1x, p->get_y() + d1y);
        return;
    }
    const double G2x = g2->get_x(), G2y = g2->get_y();
    const double d2x = SetOf(g2, bPar).GetDeltaX(s), d2y = SetOf(g2, bPar).GetDeltaY(s);
    const double L0 = std::hypot(G2x - G1x, G2y - G1y);
    const bool baseChord = cmp_tol(L0, 0.0) != 0;
    const double A0 = baseChord ? std::atan2(G2y - G1y, G2x - G1x) : 0.0;
    const double C1x = G1x + d1x, C1y = G1y + d1y, C2x = G2x + d2x, C2y = G2y + d2y;
    const double Ls = std::hypot(C2x - C1x, C2y - C1y), As = std::atan2(C2y - C1y, C2x - C1x);
    const bool similar = baseChord && cmp_tol(Ls, 0.0) != 0;
    for (CBasePoint* p = cont->get_next_point(g1); p && p != g2 && p != g1; p = cont->get_next_point(p)) {
        const double Px = p->get_x(), Py = p->get_y();
        if (!similar) {
            // If either chord has no length, no scale or angle can be formed, so points move by
            // the average of both deltas.
            place(p, Px + (d1x + d2x) / 2, Py + (d1y + d2y) / 2);
            continue;
        }
        // The piece is scaled and turned with its chord. For G1 = (0, 0), G2 = (10, 0) and a delta
        // of (2, 0) at G2, the chord grows from 10 to 12, and a point at (5, 1) goes to (6, 1.2).
        const double r = std::hypot(Px - G1x, Py - G1y) * Ls / L0;
        const double theta = std::atan2(Py - G1y, Px - G1x) + As - A0;
        place(p, C1x + r * std::cos(theta), C1y + r * std::sin(theta));
    }
}

}  // namespace

void grade_between_points(CBaseCont* cont, CBasePoint* g1, CBasePoint* g2)
{
    if (!cont || !g1 || !g2)
        return;
    for (int bPar = 0; bPar < 2; ++bPar) {
        const CBasePointPositionData& set = SetOf(g1, bPar);
        for (int s = 0; s < set.SizesNum; ++s)
            if (s != set.BaseSize)
                GradeSize(cont, g1, g2, s, bPar);
    }
}

void rotate_cont_to_point(CBaseCont* cont, CBasePoint* p)
{
    if (cont)
        cont->shift_begin(p);
}

void regrade_seam_points(CBaseCont* cont)
{
    if (!cont)
        return;
    cont->SetChanged();
    if (cont->GetSize() == 0)
        return;
    CBasePoint* grade = FirstGrade(cont);
    if (!grade) {
        grade = (*cont)[0];
        grade->set_grade(1);
    }
    // The walk below ends on returning to its first point, and it moves between graded points
    // only. An ungraded start would never be reached again.
    if (!(*cont)[0]->get_grade())
        rotate_cont_to_point(cont, grade);
    CBasePoint* first = (*cont)[0];
    CBasePoint* g1 = first;
    do {
        CBasePoint* g2 = cont->get_next_grade(g1);
        if (!g2)
            g2 = g1;
        // Neighbouring graded points have nothing between them. A lone graded point must still go
        // through, as it moves all the others.
        if (cont->get_next_point(g1) != g2 || g1 == g2)
            grade_between_points(cont, g1, g2);
        g1 = g2;
    } while (g1 != first);
    cont->SetChanged();
}

void copy_point_grading(CBasePoint* dst, CBasePoint* src)
{
    if (!dst || !src)
        return;
    for (int bPar = 0; bPar < 2; ++bPar) {
        CBasePointPositionData& from = SetOf(src, bPar);
        CBasePointPositionData& to = SetOf(dst, bPar);
        // Sizes are matched by index, so with 5 sizes on one side and 7 on the other only the
        // first 5 are copied.
        for (int i = 0; i < from.SizesNum && i < to.SizesNum; ++i) {
            to.SetDX(i, from.GetDX(i));
            to.SetDY(i, from.GetDY(i));
        }
    }
}

void take_grading_from(CBaseCont* seam, CBaseCont* reference)
{
    // Requiring a graded point in the reference means the search below finds a match for each
    // graded seam point.
    if (!seam || !reference || seam->GetSize() == 0 || reference->GetSize() == 0 || !FirstGrade(reference))
        return;
    if (!FirstGrade(seam))
        (*seam)[0]->set_grade(1);
    seam->SetChanged();
    for (int i = 0; i < seam->GetSize(); ++i) {
        CBasePoint* g = (*seam)[i];
        if (!g->get_grade())
            continue;
        CBasePoint* best = nullptr;
        double bestDist = 0;
        for (int j = 0; j < reference->GetSize(); ++j) {
            CBasePoint* r = (*reference)[j];
            if (!r->get_grade())
                continue;
            const double d = std::hypot(r->get_x() - g->get_x(), r->get_y() - g->get_y());
            // Distances are measured between base places; on a tie the earlier reference point
            // stays.
            if (!best || d < bestDist) {
                best = r;
                bestDist = d;
            }
        }
        copy_point_grading(g, best);
    }
    regrade_seam_points(seam);
}
