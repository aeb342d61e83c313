/*
 * Compares the two legs of a dart size by size and makes them equal, either by moving the tip or
 * by sliding the leg ends along their legs. Both entry points look up the end point on the contour
 * and measure through LegsAt, so they judge the same lengths. Moving the tip leaves the outline
 * alone; moving a leg end changes it, so the paths, the points in between and the notches are then
 * brought up to date.
 */
#include "patrona/notches/DartLegs.h"

#include <cmath>
#include <vector>

#include "patrona/grading/GradeBetween.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

struct CLegs {
    Cpoint_type s, d, e;
    double start = 0.0;
    double end = 0.0;
};

CLegs LegsAt(const Cmatper& dart, const CContourPoint& start, const CContourPoint& end, int size)
{
    CLegs legs;
    legs.s = PositionAt(start, size);
    legs.e = PositionAt(end, size);
    dart.GetPosition(legs.d.x, legs.d.y, size, 0);
    legs.start = std::hypot(legs.s.x - legs.d.x, legs.s.y - legs.d.y);
    legs.end = std::hypot(legs.e.x - legs.d.x, legs.e.y - legs.d.y);
    return legs;
}

// Scales from the tip: factor 1 gives p itself, less shortens the leg and more carries it past p,
// with its direction kept.
Cpoint_type AlongLeg(const Cpoint_type& d, const Cpoint_type& p, double factor)
{
    return {d.x + (p.x - d.x) * factor, d.y + (p.y - d.y) * factor};
}

}  // namespace

int CheckDartLegs(const Cmatper& dart, const Ccont& contour, const CContourPoint& start, int* startLonger)
{
    const CContourPoint* end = dart.FindEndPoint(contour, start);
    if (!end)
        return 1;
    const double tol = Design().Tolerance;
    for (int s = 0; s < Design().SizeCount; ++s) {
        const CLegs legs = LegsAt(dart, start, *end, s);
        if (std::fabs(legs.start - legs.end) > tol) {
            // Written only on a difference, so a caller must not read startLonger after a result
            // of 1.
            if (startLonger)
                *startLonger = legs.start > legs.end ? 1 : 0;
            return 0;
        }
    }
    return 1;
}

int Cmatper::EqualizeLegs(Ccont& contour, CContourPoint& start, int mode)
{
    CContourPoint* end = FindEndPoint(contour, start);
    if (!end || mode < DartLegsBisector || mode > DartLegsMean)
        return 0;
    const CDesignContext& design = Design();
    const double tol = design.Tolerance;
    if (mode == DartLegsBisector) {
        SyncSizeCount();
        for (int s = 0; s < design.SizeCount; ++s) {
            const CLegs legs = LegsAt(*this, start, *end, s);
            // A mouth narrower than the tolerance gives no usable direction for the bisector, so
            // the tip stays where it is in this size.
            if (std::hypot(legs.e.x - legs.s.x, legs.e.y - legs.s.y) < tol)
                continue;
            const double mx = (legs.s.x + legs.e.x) / 2.0, my = (legs.s.y + legs.e.y) / 2.0;
            double x = legs.d.x, y = legs.d.y;
            // The second point is the mouth turned by a right angle at its middle. With s (0,0), e
            // (4,0) and the tip at (3,5), the line runs through (2,0) and (2,-4); the tip lands on
            // (2,5) and both legs measure about 5.39.
            ProjectPointOnLineThrough(mx, my, mx + (legs.e.y - legs.s.y), my - (legs.e.x - legs.s.x), &x, &y);
            SetXAtSize(s, x);
            SetYAtSize(s, y);
        }
        return 1;
    }
    start.SetGradePoint(1);
    end->SetGradePoint(1);
    // The base size goes first, so three sizes with base 1 run 1, 0, 2. The legs are read inside
    // the loop, after the writes for earlier sizes.
    std::vector<int> sizes{design.BaseSizeIndex};
    for (int s = 0; s < design.SizeCount; ++s)
        if (s != design.BaseSizeIndex)
            sizes.push_back(s);
    for (int s : sizes) {
        const CLegs legs = LegsAt(*this, start, *end, s);
        Cpoint_type newStart = legs.s, newEnd = legs.e;
        if (mode == DartLegsStartToEnd && legs.start > tol)
            newStart = AlongLeg(legs.d, legs.s, legs.end / legs.start);
        if (mode == DartLegsEndToStart && legs.end > tol)
            newEnd = AlongLeg(legs.d, legs.e, legs.start / legs.end);
        // Legs of 10 and 8 have the mean 9: the start leg is scaled by 0.9 and the end leg by
        // 1.125. A leg within the tolerance is not scaled, which also avoids dividing by zero.
        if (mode == DartLegsMean) {
            const double mean = (legs.start + legs.end) / 2.0;
            if (legs.end > tol)
                newEnd = AlongLeg(legs.d, legs.e, mean / legs.end);
            if (legs.start > tol)
                newStart = AlongLeg(legs.d, legs.s, mean / legs.start);
        }
        if (mode != DartLegsEndToStart)
            start.SetXYAtSize(s, newStart.x, newStart.y);
        if (mode != DartLegsStartToEnd)
            end->SetXYAtSize(s, newEnd.x, newEnd.y);
    }
    contour.InvalidatePaths();
    // A contour that is not a piece gets only the path invalidation above.
    if (auto* piece = dynamic_cast<Celement*>(&contour)) {
        GradeIntermediatePoints(*piece, 1);
        ReplacePieceNotches(*piece, 1, 0);
    }
    return 1;
}
