// Turning, snapping and orientation of internal contours: the clockwise test, the repair
// after a mirror (notch angles, and closed contours turned round from the same first
// point), snapping or extending the selected end point, and point-id copies.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "patrona/geomops/EqualSegmentUpkeep.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/Element.h"

bool CspContour::IsClockwise() const
{
    const int n = GetPointCount();
    if (n < 3 || !IsClosed())
        return true;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const CContourPoint* a = GetPointAt(i);
        const CContourPoint* b = GetPointAt((i + 1) % n);
        sum += (b->GetX() - a->GetX()) * (b->GetY() + a->GetY());
    }
    return sum >= 0.0;
}

bool CspContour::IsCurvePointChecked(int i) const
{
    return i >= 0 && i < GetPointCount() && GetPointAt(i)->IsCurvePoint();
}

void CspContour::CopyPointIds(const CspContour* from, CspContour* to)
{
    if (!from || !to || from->GetPointCount() != to->GetPointCount())
        return;
    for (int i = 0; i < from->GetPointCount(); ++i)
        to->GetPointAt(i)->SetId(from->GetPointAt(i)->GetId());
}

void CspContour::AdjustAfterMirror()
{
    const bool closed = IsClosed() != 0;
    for (int i = 0; i < GetPointCount(); ++i)
        for (Cnotch* notch : GetPointAt(i)->GetNotches()) {
            if (closed) {
                notch->Angle = -notch->Angle;
            } else {
                notch->Angle = 180.0 - notch->Angle;
                while (notch->Angle >= 360.0)
                    notch->Angle -= 360.0;
            }
        }
    contour.InvalidatePaths();
    const int n = GetPointCount();
    if (!closed || n < 3) {
        UpdateContourNotches();
        return;
    }
    // The same first point, the others in the opposite order: the point objects move
    // (with their grading, flags, ids, names and notches), the first one stays.
    std::vector<CContourPoint*> points;
    for (int i = 0; i < n; ++i)
        points.push_back(contour.GetPointAt(i == 0 ? 0 : n - i));
    contour.RemoveAt(0, n);
    for (CContourPoint* p : points)
        contour.Add(p);
    contour.RehangNotchesAfterReverse();
    contour.InvalidatePaths();
    if (ContourHasEqualSegments(GetId()))
        SwapEqualSegmentEndsOnContour(GetId(), n);
    UpdateContourNotches();
}

void CspContour::SnapOrExtend(Celement* piece, bool allSizes, int size, bool extend, double length)
{
    const int n = GetPointCount();
    const int selected = GetSelection();
    if (n < 2 || selected < 1 || (!extend && !piece))
        return;
    StoreNotchParameters(contour, nullptr, nullptr, false);
    const int sizeCount = Design().SizeCount;
    if (GetSizeCount() < sizeCount && (!extend || !allSizes))
        AddSizes(sizeCount - GetSizeCount());
    const int p = (selected - 1) % n;
    const int q = !IsClosed() && p == n - 1 ? p - 1 : (p + 1) % n;
    std::vector<int> sizes;
    if (allSizes)
        for (int s = 0; s < GetSizeCount(); ++s)
            sizes.push_back(s);
    else
        sizes.push_back(size < 0 ? Design().BaseSizeIndex : size);
    for (int s : sizes) {
        const Cpoint_type a = GetPointAtSize(p, s), b = GetPointAtSize(q, s);
        const double d = std::hypot(a.x - b.x, a.y - b.y);
        if (d < 0.001)
            continue;
        double x = 0.0, y = 0.0;
        if (extend) {
            x = a.x + (a.x - b.x) * length / d;
            y = a.y + (a.y - b.y) * length / d;
        } else {
            const double refX = a.x, refY = a.y;
            if (!piece->FindLineIntersection(b.x, b.y, a.x, a.y, x, y, s, nullptr, nullptr, 1, 0, &refX, &refY, -1))
                continue;
        }
        SetPointXYAtSize(p, s, x, y, false, false);
    }
    GradeAroundPoint(p, false, false);
    PlaceNotchesPerSize(contour, nullptr, nullptr, false);
    UpdateContourNotches();
}

void CspContour::SnapToContour(Celement* piece, int allSizes, int size)
{
    SnapOrExtend(piece, allSizes != 0, size, false, 0.0);
}

void CspContour::ExtendBy(double length, int allSizes, int size)
{
    SnapOrExtend(nullptr, allSizes != 0, size, true, length);
}
