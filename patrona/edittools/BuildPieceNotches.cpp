/*
 * Decides which contour point a notch hangs on, and at what distance, when outlines are cut,
 * extended or walked backwards. The choice is made on the base-size distance, while the new
 * distance is worked out for each size separately. The carry functions add copies and leave the
 * source point's notches alone; the drop, reverse and normalize functions change or delete the
 * notches of the contour they are given. NormalizeScratchNotches accepts distances that are
 * negative or longer than a segment and brings them back into range.
 */
#include "patrona/edittools/BuildPieceNotches.h"

#include <cmath>
#include <functional>
#include <vector>

#include "patrona/edittools/AddPointTool.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchCarry.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"

namespace {

double Tol() { return Design().Tolerance; }

double& BaseOf(Cnotch& notch) { return notch.Shape(false).PointDistance.ElementAt(Design().BaseSizeIndex); }

// A snapshot of the notch pointers, so that callers can remove, re-hang or add notches while they
// loop over the list.
std::vector<Cnotch*> NotchesOf(const CContourPoint& point)
{
    std::vector<Cnotch*> list;
    for (int k = 0; k < point.GetNotches().GetSize(); ++k)
        list.push_back(point.GetNotches().GetAt(k));
    return list;
}

// Takes the notch off the point's list without deleting it. The caller still holds it and either
// hangs it on another point or deletes it.
void Remove(CContourPoint& point, Cnotch* notch)
{
    CNotchArray& notches = point.GetNotches();
    for (int k = 0; k < notches.GetSize(); ++k)
        if (notches.GetAt(k) == notch) {
            notches.RemoveAt(k);
            return;
        }
}

// A copy of each notch that passes the test, its distances rewritten per size.
void CarryCopies(CContourPoint& target, const CContourPoint& source, const std::function<bool(double)>& take,
                 const std::function<double(double distance, int size, bool second)>& rewrite)
{
    for (Cnotch* notch : NotchesOf(source)) {
        if (!take(BaseOf(*notch)))
            continue;
        // The source keeps its own notch; only the copy's distances are rewritten.
        auto* copy = new Cnotch(*notch);
        ForEachNotchDistance(*copy, [&](double& d, int s, bool second) { d = rewrite(d, s, second); });
        target.GetNotches().Add(copy);
    }
}

}  // namespace

void CopyNotchesAtPoint(CContourPoint& target, const CContourPoint& source)
{
    CarryCopies(
        target, source, [](double d) { return std::fabs(d) < Tol(); }, [](double d, int, bool) { return d; });
}

// With the new point 4 along from the source, a notch at 10 becomes one at 6, and a notch at 3 is
// not copied. The test uses the base-size gap, but each size subtracts its own.
void CarryNotchesForward(CContourPoint& newPoint, const CContourPoint& source)
{
    const double gap = BaseDistance(newPoint, source);
    CarryCopies(
        newPoint, source, [gap](double d) { return d > gap; },
        [&](double d, int s, bool second) { return d - DistanceAtSize(newPoint, source, s, second); });
}

void DropNotchesBeyond(CContourPoint& point, const CContourPoint* next)
{
    // Without a next point the reach is 0, so only notches within the tolerance of the point, or
    // at a negative distance, survive.
    const double reach = next ? BaseDistance(point, *next) : 0.0;
    for (Cnotch* notch : NotchesOf(point))
        if (BaseOf(*notch) > reach + Tol()) {
            Remove(point, notch);
            delete notch;
        }
}

// With the points 10 apart, a notch 3 from other is 7 from point once the direction is turned
// round. A notch at other itself is taken too and lands at the full gap.
void CarryNotchesReversed(CContourPoint& point, const CContourPoint& other)
{
    const double gap = BaseDistance(point, other);
    CarryCopies(
        point, other, [gap](double d) { return d < gap; },
        [&](double d, int s, bool second) { return DistanceAtSize(point, other, s, second) - d; });
}

// With limit 4 and point 10 along from source, a notch at 7 passes the limit and becomes 10 - 7 =
// 3. The limit only selects; the new distance is measured from point. A notch past point comes out
// negative.
void CarryNotchesReversedBeyond(CContourPoint& point, const CContourPoint& source, const CContourPoint& limit)
{
    const double gap = BaseDistance(limit, source);
    CarryCopies(
        point, source, [gap](double d) { return d > gap; },
        [&](double d, int s, bool second) { return DistanceAtSize(point, source, s, second) - d; });
}

void ReverseNotchesToPrevious(CContourPoint& point, Ccont& contour)
{
    const int n = contour.GetPointCount();
    const int i = point.GetIndex();
    if (n < 2 || i < 0 || i >= n)
        return;
    // The added n keeps the index from going negative for point 0, whose previous point is the
    // last one.
    CContourPoint& previous = *contour.GetPointAt((i + n - 1) % n);
    const double h = BaseDistance(point, previous);
    for (Cnotch* notch : NotchesOf(point)) {
        const double d = BaseOf(*notch);
        if (std::fabs(d) < Tol())
            continue;
        // The notch leaves this point before its fate is decided. On a segment of 10, one at 3
        // moves to the previous point at 7, and one at 12 is deleted.
        Remove(point, notch);
        if (d <= h - Tol()) {
            ForEachNotchDistance(*notch, [&](double& v, int s, bool second) {
                v = DistanceAtSize(point, previous, s, second) - v;
            });
            previous.GetNotches().Add(notch);
        } else {
            delete notch;
        }
    }
}

void NormalizeScratchNotches(Ccont& contour)
{
    const int n = contour.GetPointCount();
    if (n < 1)
        return;
    const CDesignContext& design = Design();
    auto segment = [&](int i, int s, bool second) {
        return DistanceAtSize(*contour.GetPointAt(i), *contour.GetPointAt((i + 1) % n), s, second);
    };
    std::vector<double> perimeter[2];
    for (int set = 0; set < 2; ++set) {
        const bool second = set == 1;
        if (second && !design.SecondSizeSetEnabled)
            break;
        const int sizes = second ? design.SecondSetSizeCount : design.SizeCount;
        perimeter[set].assign(size_t(sizes), 0.0);
        for (int s = 0; s < sizes; ++s)
            for (int i = 0; i < n; ++i)
                perimeter[set][size_t(s)] += segment(i, s, second);
        // An outline of no length at the base size has no place to hang a notch, so nothing is
        // touched.
        if (!second && perimeter[0][size_t(design.BaseSizeIndex)] < design.Tolerance)
            return;
    }
    for (int i = 0; i < n; ++i) {
        CContourPoint& point = *contour.GetPointAt(i);
        const double length = segment(i, design.BaseSizeIndex, false);
        std::vector<Cnotch*> notches = NotchesOf(point);
        for (auto it = notches.rbegin(); it != notches.rend(); ++it) {
            Cnotch* notch = *it;
            ForEachNotchDistance(*notch, [&](double& d, int s, bool second) {
                const double p = perimeter[second ? 1 : 0][size_t(s)];
                // A size whose perimeter is practically zero gets distance 0. Without this exit
                // the wrapping loops below could add or subtract nothing for ever.
                if (p < design.Tolerance) {
                    d = 0.0;
                    return;
                }
                // With a perimeter of 100, -5 becomes 95 and 230 becomes 30. A distance of exactly
                // 100 is left as it is.
                while (d < 0.0)
                    d += p;
                while (d > p)
                    d -= p;
            });
            if (BaseOf(*notch) < length)
                continue;
            // Walk on from the next point until the remaining distance fits on a segment;
            // the wrap above keeps the walk within one round.
            int at = i;
            for (int step = 0; step < n; ++step) {
                // On segments of 10, 20 and 30, a notch at 25 from the first point loses 10 and
                // hangs on the second at 15. The base size decides where the walk stops, but each
                // size subtracts its own segment lengths.
                ForEachNotchDistance(*notch,
                                     [&](double& d, int s, bool second) { d -= segment(at, s, second); });
                at = (at + 1) % n;
                if (segment(at, design.BaseSizeIndex, false) > BaseOf(*notch))
                    break;
            }
            if (at != i) {
                Remove(point, notch);
                contour.GetPointAt(at)->GetNotches().Add(notch);
            }
        }
    }
}

void MoveNotchesToGradePoints(Ccont& contour)
{
    const int n = contour.GetPointCount();
    int start = -1;
    for (int k = 0; k < n && start < 0; ++k)
        if (contour.GetPointAt(k)->IsGradePoint())
            start = k;
    // Without a grade point there is nowhere to move the notches, and the search for the next
    // grade point below would never end.
    if (start < 0)
        return;
    int g = start;
    do {
        // h is the next grade point, and the points between g and h give their notches to g. With
        // grade points 0 and 3 among five points, 1 and 2 give to 0, and 4 gives to 3. A single
        // grade point finds itself as h and collects from the whole rest of the contour.
        int h = (g + 1) % n;
        while (!contour.GetPointAt(h)->IsGradePoint())
            h = (h + 1) % n;
        CContourPoint& grade = *contour.GetPointAt(g);
        for (int s = (g + 1) % n; s != h; s = (s + 1) % n) {
            CContourPoint& between = *contour.GetPointAt(s);
            std::vector<Cnotch*> notches = NotchesOf(between);
            for (auto it = notches.rbegin(); it != notches.rend(); ++it)
                MoveNotchToPoint(contour, grade, between, **it, 0);
        }
        g = h;
    } while (g != start);
}
