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
#include "patrona/piece/EqualSegments.h"

// Works out the direction of a contour and changes its points in place for mirroring, snapping,
// extending, scaling and reversing. The operations share a pattern: stale paths are dropped,
// points are moved or reordered, and UpdateContourNotches ends the work. Reordering keeps the
// point objects, so ids and grading travel with them, but equal-segment members hold indices and
// must be corrected in the same operation. Open contours and those under three points count as
// clockwise.
bool CspContour::IsClockwise() const
{
    const int n = GetPointCount();
    if (n < 3 || !IsClosed())
        return true;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const CContourPoint* a = GetPointAt(i);
        const CContourPoint* b = GetPointAt((i + 1) % n);
        // Sums twice the enclosed area with its sign. With y upwards, the square (0,0), (0,1),
        // (1,1), (1,0) gives 0 + 2 + 0 + 0 = 2, which is clockwise.
        sum += (b->GetX() - a->GetX()) * (b->GetY() + a->GetY());
    }
    // A contour with no area gives 0 and counts as clockwise, so it is not turned.
    return sum >= 0.0;
}

// An index out of range gives false, so callers need not check neighbours first.
bool CspContour::IsCurvePointChecked(int i) const
{
    return i >= 0 && i < GetPointCount() && GetPointAt(i)->IsCurvePoint();
}

// Points are paired by index, so unequal counts leave the target untouched.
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
                // An angle of 30 becomes 150, and -200 becomes 380 and then 20. The loop lowers
                // values from 360 up; negative results stay, so 270 gives -90.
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
    // With n = 4 the order becomes 0, 3, 2, 1.
    for (int i = 0; i < n; ++i)
        points.push_back(contour.GetPointAt(i == 0 ? 0 : n - i));
    // Takes the points out without destroying them; the same objects are added back below.
    contour.RemoveAt(0, n);
    for (CContourPoint* p : points)
        contour.Add(p);
    // Needs the new order in place, since a notch that lay after a point now has that stretch
    // before it.
    contour.RehangNotchesAfterReverse();
    contour.InvalidatePaths();
    // Members store start and end indices, which the reordering has made stale; n is needed to
    // count them from the other side.
    if (ContourHasEqualSegments(GetId()))
        SwapEqualSegmentEndsOnContour(GetId(), n);
    UpdateContourNotches();
}

// Moves the selected point along the line from its neighbour, either by a length or to where that
// line meets the piece. The piece is needed for snapping alone. Notch parameters are stored before
// any point moves and placed again from them afterwards, so the two calls must stay on either side
// of the loop.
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
    // The selection counts from 1, so 0 means none.
    const int p = (selected - 1) % n;
    // The neighbour is the next point, except at the last point of an open contour, where it is
    // the one before. Both ends of an open contour thus move outwards when extended.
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
        // Points this close give no usable direction and would make the division by d meaningless,
        // so the size is left as it is.
        if (d < 0.001)
            continue;
        double x = 0.0, y = 0.0;
        if (extend) {
            // With a at 10, b at 0 and length 5 this gives 10 + 10 * 5 / 10 = 15. A negative
            // length pulls the point back towards b.
            x = a.x + (a.x - b.x) * length / d;
            y = a.y + (a.y - b.y) * length / d;
        } else {
            const double refX = a.x, refY = a.y;
            // When the line from b through a finds no intersection, the point keeps its place in
            // this size and the other sizes go on.
            if (!piece->FindLineIntersection(b.x, b.y, a.x, a.y, x, y, s, nullptr, nullptr, 1, 0, &refX,
                                             &refY, -1))
                continue;
        }
        SetPointXYAtSize(p, s, x, y, false, false);
    }
    // Done once after all sizes are set, as it works on the point's finished places.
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

// Scales about the first point, which stays in place; the loops start at 1 for that reason. With
// baseOnly just the point's own x and y change, otherwise the values of each size, in the second
// size set too when it is enabled.
void CspContour::ScaleBy(double sx, double sy, int baseOnly)
{
    const int n = GetPointCount();
    if (n < 2)
        return;
    contour.InvalidatePaths();
    const CContourPoint* p0 = GetPointAt(0);
    if (baseOnly) {
        const double x0 = p0->GetX(), y0 = p0->GetY();
        for (int i = 1; i < n; ++i) {
            CContourPoint* p = GetPointAt(i);
            p->SetX(x0 + (p->GetX() - x0) * sx);
            p->SetY(y0 + (p->GetY() - y0) * sy);
        }
    } else {
        const CDesignContext& design = Design();
        for (bool second : {false, true}) {
            if (second && !design.SecondSizeSetEnabled)
                continue;
            CGradedValueArray ox, oy;
            p0->GetArray(ox, true, true);
            p0->GetArray(oy, false, true);
            // The second set's values replace those just read, so each pass scales about the first
            // point's place in its own set.
            if (second) {
                p0->GetArraySecondSet(ox, true, true);
                p0->GetArraySecondSet(oy, false, true);
            }
            const int sizes = second ? design.SecondSetSizeCount : GetSizeCount();
            for (int i = 1; i < n; ++i) {
                CContourPoint* p = GetPointAt(i);
                CGradedValueArray xs, ys;
                second ? p->GetArraySecondSet(xs, true, true) : p->GetArray(xs, true, true);
                second ? p->GetArraySecondSet(ys, false, true) : p->GetArray(ys, false, true);
                for (int s = 0; s < sizes; ++s) {
                    // With the first point at 10, a point at 14 and sx = 1.5, the new value is 10
                    // + 4 * 1.5 = 16.
                    xs[s] = ox[s] + (xs[s] - ox[s]) * sx;
                    ys[s] = oy[s] + (ys[s] - oy[s]) * sy;
                }
                if (second) {
                    p->SetArraySecondSet(xs, true, true, true);
                    p->SetArraySecondSet(ys, false, true, true);
                } else {
                    p->SetArray(xs, true, true, true);
                    p->SetArray(ys, false, true, true);
                }
            }
        }
    }
    contour.InvalidatePaths();
    UpdateContourNotches();
}

// Turns an open contour end for end; closed ones are left alone. Notches go to grade points before
// the turn because ReattachNotchesAfterOpenReverse, run after it, hands them from one grade point
// to another.
void CspContour::ReverseOpen()
{
    const int n = GetPointCount();
    if (IsClosed() || n < 2)
        return;
    contour.MoveNotchesToGradePoints(0, 0, -1, -1, -1, 0);
    ReverseDirection();
    for (CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next)
        for (CEqualSegment* m = set->Members; m; m = m->Next) {
            if (m->ContourId != GetId())
                continue;
            m->Mirrored = !m->Mirrored;
            m->Reversed = !m->Reversed;
            // Both old indices are read before either is overwritten. With n = 6, a member from 1
            // to 3 becomes 2 to 4, so the start stays below the end.
            const int first = m->StartIndex, last = m->EndIndex;
            m->StartIndex = n - 1 - last;
            m->EndIndex = n - 1 - first;
            // The ids are read from the new order, so this must follow ReverseDirection. Indices
            // outside the contour leave the ids as they were.
            if (m->StartIndex >= 0 && m->StartIndex < n && m->EndIndex >= 0 && m->EndIndex < n) {
                m->StartPointId = GetPointAt(m->StartIndex)->GetId();
                m->EndPointId = GetPointAt(m->EndIndex)->GetId();
            }
        }
    contour.InvalidatePaths();
    ReattachNotchesAfterOpenReverse(&contour);
    UpdateContourNotches();
    SelectPoint(1);
}

// Expects the points already in reversed order with the notches still on their old points and
// distances. It moves each notch lying off its point to the other end of its stretch and measures
// it from there.
void ReattachNotchesAfterOpenReverse(Ccont* contour)
{
    const int n = contour ? contour->GetPointCount() : 0;
    if (n == 0)
        return;
    const int base = Design().BaseSizeIndex;
    // A notch within 1/30 of its point at the base size counts as lying on it: it stays on that
    // point and just has its angle turned.
    auto after = [&](const Cnotch* notch) {
        return std::fabs(notch->FirstSetShape.PointDistance.GetAt(base)) > 1.0 / 30.0;
    };
    // Notches lying after their point now lie before it: they go to the grade point before.
    auto takeAfter = [&](CContourPoint* from, std::vector<Cnotch*>& into) {
        CNotchArray& list = from->GetNotches();
        for (int k = list.GetSize() - 1; k >= 0; --k)
            if (after(list.GetAt(k))) {
                // The list is walked from its end so removals do not disturb it, and inserting at
                // the front restores the original order.
                into.insert(into.begin(), list.GetAt(k));
                list.RemoveAt(k);
            }
    };
    std::vector<Cnotch*> spare;
    // Taken out before the loop, so that they are not turned along with the first point; the last
    // point receives them.
    takeAfter(contour->GetPointAt(0), spare);
    for (int i = 0; i < n; ++i) {
        CContourPoint* p = contour->GetPointAt(i);
        CContourPoint* g = contour->NextGradePoint(p);
        // Without another grade point ahead, the stretch ends at the next point instead.
        if (!g || g == p)
            g = contour->GetNextPoint(p);
        std::vector<Cnotch*> moving;
        if (i == n - 1)
            moving.swap(spare);
        else if (g && g != contour->GetPointAt(0))
            takeAfter(g, moving);
        for (Cnotch* notch : moving)
            p->GetNotches().Add(notch);
        for (Cnotch* notch : p->GetNotches()) {
            // The direction of travel is reversed, so the angle turns by half a circle: 270
            // becomes 450 and then 90.
            notch->Angle += 180.0;
            while (notch->Angle >= 360.0)
                notch->Angle -= 360.0;
            if (!after(notch))
                continue;
            for (bool second : {false, true}) {
                CNotchShape& shape = notch->Shape(second);
                for (int s = 0; s < shape.PointDistance.GetCount(); ++s) {
                    const double length = GetPolylineLength(contour, p, g, s, second ? 1 : 0);
                    // The distance is now counted from the other end of the stretch: on a length
                    // of 10, a notch at 3 moves to 7. Each size and each set uses its own length.
                    shape.PointDistance.SetAt(s, length - shape.PointDistance.GetAt(s));
                    const int mode = shape.GetAt(s);
                    // Exchanges modes 2 and 3, as 5 - 2 = 3 and 5 - 3 = 2; other modes stay.
                    if (mode == 2 || mode == 3)
                        shape.SetAt(s, 5 - mode);
                }
            }
        }
    }
    for (Cnotch* notch : spare)
        delete notch;
    contour->InvalidatePaths();
}
