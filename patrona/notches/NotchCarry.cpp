/*
 * Carries notches along when their contour is moved, turned, mirrored, scaled or rebuilt. One
 * group changes the notches of a contour point in place, mostly through EachEnd, which hands both
 * ends of each size to a small function. The other works on lists: DetachAllNotches or
 * CopyNotchesOfRange fills one with copies, MirrorNotchList can reflect it, and ReattachNotches or
 * DistributeNotches hangs new copies on a contour through HangNotchCopy and empties the list.
 * Which sizes are handled follows from the counts in Design().
 */
#include "patrona/notches/NotchCarry.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"

namespace {

int SetSize(bool secondSet) { return secondSet ? Design().SecondSetSizeCount : Design().SizeCount; }

bool SecondSetOn() { return Design().SecondSizeSetEnabled != 0; }

// f(x, y) on both ends of every notch of the point in the chosen sizes (-1: all) of a set.
template <class F>
void EachEnd(CContourPoint* point, int size, bool secondSet, F&& f)
{
    if (!point)
        return;
    const int n = SetSize(secondSet);
    for (Cnotch* notch : point->GetNotches()) {
        CNotchShape& shape = notch->Shape(secondSet);
        // A size of -1 runs over 0 to n - 1, while 3 runs over 3 alone. PointDistance is not
        // touched, so a caller that changes contour lengths must adjust it itself, as ScaleNotches
        // does.
        for (int s = size < 0 ? 0 : size; s < (size < 0 ? n : size + 1); ++s) {
            double bx = shape.BaseX.GetAt(s), by = shape.BaseY.GetAt(s);
            double ex = shape.EndX.GetAt(s), ey = shape.EndY.GetAt(s);
            f(bx, by);
            f(ex, ey);
            shape.BaseX.SetAt(s, bx);
            shape.BaseY.SetAt(s, by);
            shape.EndX.SetAt(s, ex);
            shape.EndY.SetAt(s, ey);
        }
    }
}

// Size `to` of a block takes size `from` of another (or the same) block.
void CopySize(CNotchShape& to, int t, const CNotchShape& from, int f)
{
    to.SetAt(t, from.GetAt(f));
    to.PointDistance.SetAt(t, from.PointDistance.GetAt(f));
    to.BaseX.SetAt(t, from.BaseX.GetAt(f));
    to.BaseY.SetAt(t, from.BaseY.GetAt(f));
    to.EndX.SetAt(t, from.EndX.GetAt(f));
    to.EndY.SetAt(t, from.EndY.GetAt(f));
}

// Straight length from vertex i to the next one, where the last vertex leads back to vertex 0. The
// path must not be empty, because the count is a divisor.
double Chord(const CContourPath& path, int i)
{
    const int n = path.GetCount();
    const int j = (i + 1) % n;
    return std::hypot(path.GetX(j) - path.GetX(i), path.GetY(j) - path.GetY(i));
}

}  // namespace

// ---- per point ----------------------------------------------------------------------------

void TranslateNotches(CContourPoint* point, double dx, double dy)
{
    TranslateNotchesAtSize(point, dx, dy, -1, false);
}

void TranslateNotchesAtSize(CContourPoint* point, double dx, double dy, int size, bool secondSet)
{
    EachEnd(point, size, secondSet, [&](double& x, double& y) {
        x += dx;
        y += dy;
    });
}

void MirrorNotchAxis(CContourPoint* point, bool yAxis, bool bothSets)
{
    // The flag names the coordinate that changes sign, not the mirror line: with yAxis set, (3, 4)
    // becomes (3, -4).
    auto flip = [&](double& x, double& y) { (yAxis ? y : x) = -(yAxis ? y : x); };
    EachEnd(point, -1, false, flip);
    if (bothSets)
        EachEnd(point, -1, true, flip);
}

// Throws each inner end to the opposite side of its base point, which stays: base 10 and end 7
// give 2 * 10 - 7 = 13. The distance along the contour is unaffected.
void MirrorNotch(Cnotch& notch)
{
    notch.Angle = -notch.Angle;
    for (bool second : {false, true}) {
        if (second && !SecondSetOn())
            break;
        CNotchShape& shape = notch.Shape(second);
        // Capped by the filled entries as well, so that no end is computed for a size the notch
        // does not hold.
        const int n = std::min({SetSize(second), shape.EndX.GetCount(), shape.BaseX.GetCount()});
        for (int s = 0; s < n; ++s) {
            shape.EndX.SetAt(s, 2.0 * shape.BaseX.GetAt(s) - shape.EndX.GetAt(s));
            shape.EndY.SetAt(s, 2.0 * shape.BaseY.GetAt(s) - shape.EndY.GetAt(s));
        }
    }
}

void RotateNotches(CContourPoint* point, double angle, double cx, double cy)
{
    RotateNotchesAtSize(point, angle, cx, cy, -1, false);
}

void RotateNotchesAtSize(CContourPoint* point, double angle, double cx, double cy, int size, bool secondSet)
{
    const double c = std::cos(angle), s = std::sin(angle);
    EachEnd(point, size, secondSet, [&](double& x, double& y) {
        const double rx = x - cx, ry = y - cy;
        x = cx + rx * c - ry * s;
        y = cy + rx * s + ry * c;
    });
}

void ScaleNotches(CContourPoint* point, double factor, Ccont*)
{
    if (!point)
        return;
    auto scale = [&](bool secondSet) {
        EachEnd(point, -1, secondSet, [&](double& x, double& y) {
            x *= factor;
            y *= factor;
        });
        for (Cnotch* notch : point->GetNotches()) {
            CNotchShape& shape = notch->Shape(secondSet);
            for (int s = 0; s < SetSize(secondSet); ++s)
                shape.PointDistance.SetAt(s, shape.PointDistance.GetAt(s) * factor);
        }
    };
    scale(false);
    if (SecondSetOn())
        scale(true);
}

void ScaleNotchesXY(CContourPoint* point, double fx, double fy, Ccont* contour)
{
    if (!point)
        return;
    // Equal factors keep directions, so both ends can simply be multiplied. Unequal ones change
    // the slope of the contour, and a scaled end would no longer stand at the notch's angle; the
    // notches are placed anew instead.
    if (std::fabs(fx - fy) < Design().Tolerance) {
        ScaleNotches(point, fx, contour);
        return;
    }
    for (Cnotch* notch : point->GetNotches())
        for (int s = 0; s < Design().SizeCount; ++s)
            notch->FirstSetShape.PointDistance.SetAt(s, notch->FirstSetShape.PointDistance.GetAt(s) * fx);
    // The notches stand again at their new distances along the contour.
    if (contour)
        UpdateContourNotches(*contour, 0);
}

// The source is size 0, not the base size, so size 0 must hold the wanted geometry beforehand. The
// second set is filled from the first set's size 0 too.
void FlattenNotchSizes(CContourPoint* point)
{
    if (!point)
        return;
    for (Cnotch* notch : point->GetNotches()) {
        for (int s = 1; s < Design().SizeCount; ++s)
            CopySize(notch->FirstSetShape, s, notch->FirstSetShape, 0);
        if (SecondSetOn())
            for (int s = 0; s < Design().SecondSetSizeCount; ++s)
                CopySize(notch->SecondSetShape, s, notch->FirstSetShape, 0);
    }
}

void ExtendNotchSizesFromBase(CContourPoint* point)
{
    if (!point)
        return;
    const int base = Design().BaseSizeIndex;
    // The point's own offset counts tell which sizes it already has. With 5 entries in a design of
    // 8 sizes, sizes 5, 6 and 7 take the base size's notch, and 0 to 4 stay.
    const int own = point->DX().GetCount();
    const int ownSecond = point->GetSecondSetData().DX().GetCount();
    for (Cnotch* notch : point->GetNotches()) {
        for (int s = own; s < Design().SizeCount; ++s)
            if (s != base)
                CopySize(notch->FirstSetShape, s, notch->FirstSetShape, base);
        if (SecondSetOn())
            for (int s = ownSecond; s < Design().SecondSetSizeCount; ++s)
                CopySize(notch->SecondSetShape, s, notch->FirstSetShape, base);
    }
}

// ---- lists --------------------------------------------------------------------------------

int DetachAllNotches(Ccont* contour, CNotchArray* list, bool append)
{
    if (!contour || !list)
        return 0;
    if (!append)
        list->DeleteAll();
    for (int i = 0; i < contour->GetPointCount(); ++i) {
        CNotchArray& notches = contour->GetPointAt(i)->GetNotches();
        // The list receives copies because the point's own array is emptied right after; pointers
        // to the old notches must not be used from then on.
        for (Cnotch* notch : notches)
            list->Add(new Cnotch(*notch));
        notches.DeleteAll();
    }
    // This is the number of points visited, not of notches moved.
    return contour->GetPointCount();
}

void CopyNotchesOfRange(CNotchArray* list, Ccont* contour, CContourPoint* from, CContourPoint* to)
{
    if (!list || !contour || contour->GetPointCount() == 0)
        return;
    // Selected serves as a mark here, not as a selection: ReattachNotches allows marked notches
    // ten times the distance. It is set when either end of the range is a curve point.
    const bool marked = from && to && (from->IsCurvePoint() || to->IsCurvePoint());
    CContourPoint* start = from ? from : contour->GetFirstPoint();
    // The stop point is left out: from 2 to 5 copies points 2, 3 and 4. Without from, or with from
    // equal to to, the walk covers the whole contour, since stop is tested after the first step.
    // Without to it ends at the first point.
    CContourPoint* stop = from ? (to ? to : contour->GetFirstPoint()) : start;
    CContourPoint* p = start;
    for (int guard = 0; guard < contour->GetPointCount(); ++guard) {
        for (const Cnotch* notch : p->GetNotches()) {
            auto* copy = new Cnotch(*notch);
            copy->Selected = marked ? 1 : 0;
            list->Add(copy);
        }
        p = contour->GetNextPoint(p);
        if (!p || p == stop)
            break;
    }
}

int MirrorNotchList(CNotchArray* list, const double* x1, const double* y1, const double* x2, const double* y2)
{
    if (!list)
        return 0;
    const int n = Design().SizeCount;
    for (Cnotch* notch : *list) {
        notch->Angle = -notch->Angle;
        CNotchShape& shape = notch->FirstSetShape;
        for (int s = 0; s < n; ++s) {
            const double dx = x2[s] - x1[s], dy = y2[s] - y1[s];
            const double len2 = dx * dx + dy * dy;
            auto reflect = [&](CGradedValueArray& xs, CGradedValueArray& ys) {
                const double px = xs.GetAt(s) - x1[s], py = ys.GetAt(s) - y1[s];
                if (len2 <= 0.0)
                    return;
                // t is the foot of the point on the axis as a share of its length. For the axis
                // (0, 0) to (2, 0) and the point (3, 4), t = 6 / 4 = 1.5 and the image is (3, -4).
                const double t = (px * dx + py * dy) / len2;
                xs.SetAt(s, x1[s] + 2.0 * t * dx - px);
                ys.SetAt(s, y1[s] + 2.0 * t * dy - py);
            };
            reflect(shape.BaseX, shape.BaseY);
            reflect(shape.EndX, shape.EndY);
            const int mode = shape.GetAt(s);
            // Modes 2 and 3 change places, as 5 - 2 = 3 and 5 - 3 = 2.
            if (mode == 2 || mode == 3)
                shape.SetAt(s, 5 - mode);
        }
    }
    return list->GetSize();
}

Cnotch* HangNotchCopy(Ccont* contour, CContourPoint* point, const Cnotch* notch, bool resetDigits,
                      bool forward, CContourPathArray* paths)
{
    if (!contour || !point || !notch)
        return nullptr;
    const CDesignContext& design = Design();
    const int base = design.BaseSizeIndex;
    const double tolerance = design.Tolerance;
    const CNotchShape& source = notch->FirstSetShape;
    // A notch that lies on the point yet has a distance was reached from an earlier point, so the
    // search starts one point back. With a distance of zero it stays with this point.
    if (std::fabs(source.PointDistance.GetAt(base)) > tolerance &&
        std::hypot(source.BaseX.GetAt(base) - point->GetX(), source.BaseY.GetAt(base) - point->GetY()) <
            tolerance)
        point = contour->GetPrevPoint(point);
    // Walks back to the grade point the notch will hang on. If the contour runs out or comes round
    // without one, the starting point is used.
    CContourPoint* start = point;
    while (!point->IsGradePoint()) {
        point = contour->GetPrevPoint(point);
        if (!point || point == start) {
            point = start;
            break;
        }
    }
    Cnotch* copy = CopyNotchToPoint(point, notch, false);
    if (!copy)
        return nullptr;
    // Clears the units and thousands digits and keeps the rest: 21345 gives 340 + 20000 = 20340.
    if (resetDigits)
        copy->ModeCode = copy->ModeCode % 1000 / 10 * 10 + copy->ModeCode / 10000 * 10000;
    const int n = contour->GetPointCount();
    const int from = point->GetIndex();
    CNotchShape& shape = copy->FirstSetShape;
    for (int s = 0; s < design.SizeCount; ++s) {
        CContourPath* path = paths ? paths->GetAtClamped(s) : contour->GetSizePath(s);
        // Vertex indices of the path are used as contour point indices below, so the counts must
        // agree. A size without such a path keeps its copied geometry.
        if (!path || path->GetCount() != n)
            continue;
        const double bx = shape.BaseX.GetAt(s), by = shape.BaseY.GetAt(s);
        int segment = 0;
        path->NearestPoint(bx, by, &segment);
        segment = CContourPath::Wrap(segment, n);
        // Grade points met walking each way to the segment.
        int ahead = 0, behind = 0;
        for (int i = (from + 1) % n; i != segment && i != from; i = (i + 1) % n)
            ahead += contour->GetPointAt(i)->IsGradePoint() ? 1 : 0;
        for (int i = (from - 1 + n) % n; i != segment && i != from; i = (i - 1 + n) % n)
            behind += contour->GetPointAt(i)->IsGradePoint() ? 1 : 0;
        double sum = 0.0;
        // The walk goes forward when forced, or when that way passes no more grade points than the
        // way back. A segment starting at the point itself gives equal counts, hence forward with
        // a sum of 0.
        if (forward || behind >= ahead) {
            for (int i = from; i != segment; i = (i + 1) % n)
                sum += Chord(*path, i);
        } else {
            // Going back from point 5 to segment 3 subtracts chords 4 and 3. With 10 each and a
            // foot 4 into the segment, the distance is -20 + 4 = -16.
            for (int i = from; i != segment; i = (i - 1 + n) % n)
                sum -= Chord(*path, (i - 1 + n) % n);
        }
        Cpoint_type q;
        path->ProjectOnSegment(segment, bx, by, &q);
        const double along = std::hypot(q.x - path->GetX(segment), q.y - path->GetY(segment));
        shape.PointDistance.SetAt(s, sum + along);
        // The end takes the same shift that brings the base onto the contour, so depth and slant
        // are kept.
        shape.EndX.SetAt(s, shape.EndX.GetAt(s) + q.x - bx);
        shape.EndY.SetAt(s, shape.EndY.GetAt(s) + q.y - by);
        shape.BaseX.SetAt(s, q.x);
        shape.BaseY.SetAt(s, q.y);
    }
    return copy;
}

void ReattachNotches(Ccont* contour, CNotchArray* list, double maxDistance, bool resetDigits, bool forward,
                     bool open)
{
    if (!contour || !list)
        return;
    // A negative limit stands for the design's tolerance.
    if (maxDistance < 0.0)
        maxDistance = Design().Tolerance;
    const int n = contour->GetPointCount();
    const int base = Design().BaseSizeIndex;
    std::vector<double> xs, ys;
    for (int i = 0; i < n; ++i) {
        xs.push_back(contour->GetPointAt(i)->GetXAtSize(base));
        ys.push_back(contour->GetPointAt(i)->GetYAtSize(base));
    }
    std::unique_ptr<CContourPath> path = n > 0 ? CContourPath::FromWorld(xs, ys, open ? 0 : 1) : nullptr;
    for (Cnotch* notch : *list) {
        if (!path || path->GetCount() == 0)
            break;
        int segment = 0;
        const double d = path->NearestPoint(notch->FirstSetShape.BaseX.GetAt(base),
                                            notch->FirstSetShape.BaseY.GetAt(base), &segment);
        const double threshold = notch->Selected ? maxDistance * 10.0 : maxDistance;
        // Notches too far from the contour get no copy and vanish with the list at the end. The
        // negated comparison also refuses a distance that is not a number.
        if (!(d < threshold))
            continue;
        notch->Selected = 0;
        HangNotchCopy(contour, contour->GetPointAt(CContourPath::Wrap(segment, n)), notch, resetDigits,
                      forward, nullptr);
    }
    list->DeleteAll();
}

void DistributeNotches(Celement* a, Celement* b, CNotchArray* list)
{
    if (!a || !b || !list || list->GetSize() == 0)
        return;
    for (Cnotch* notch : *list) {
        const int base = Design().BaseSizeIndex;
        const double x = notch->FirstSetShape.BaseX.GetAt(base), y = notch->FirstSetShape.BaseY.GetAt(base);
        double da = 1e30, db = 1e30;
        CContourPoint* pa = a->NearestContourPoint(x, y, da, nullptr, 0);
        CContourPoint* pb = b->NearestContourPoint(x, y, db, nullptr, 0);
        // The nearer piece gets the notch and a tie goes to a. There is no distance limit, unlike
        // in ReattachNotches; a notch is dropped when neither piece offers a point.
        if (pb && (!pa || da > db))
            HangNotchCopy(b, pb, notch, false, false, nullptr);
        else if (pa)
            HangNotchCopy(a, pa, notch, false, false, nullptr);
    }
    list->DeleteAll();
}

void ForEachNotchDistance(Cnotch& notch,
                          const std::function<void(double& distance, int size, bool second)>& fn)
{
    const CDesignContext& design = Design();
    for (int set = 0; set < 2; ++set) {
        const bool second = set == 1;
        if (second && !design.SecondSizeSetEnabled)
            break;
        const int sizes = second ? design.SecondSetSizeCount : design.SizeCount;
        CGradedValueArray& distance = notch.Shape(second).PointDistance;
        // fn gets a reference into the array and can change the distance in place, so it must not
        // resize that array. Sizes past the filled entries are skipped.
        for (int s = 0; s < sizes && s < distance.GetSize(); ++s)
            fn(distance.ElementAt(s), s, second);
    }
}
