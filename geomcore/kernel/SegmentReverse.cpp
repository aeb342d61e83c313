// Reversal, side test and contour area through the GeomSegment interface.
#include "geomcore/kernel/SegmentReverse.h"

#include <cmath>
#include <utility>

#include "geomcore/kernel/TempSegments.h"

// The caller owns the new segment and s is unchanged. A sharing result points at s's own points:
// they must outlive it, and moving one moves both segments.
GeomSegment* ReversedSegment(GeomSegment* s, int share)
{
    if (!s)
        ThrowAlgoException(AlgoInvalidInput);
    switch (s->kind) {
    case GeomKindLine:
        if (share)
            return new GeomLine(s->end, s->start);
        return new TempLine(*s->end, *s->start);
    case GeomKindArc: {
        // Travelling the same arc the other way flips the sign of its bulge: 0.5 becomes -0.5.
        const double b = -s->GetBulge();
        if (share)
            return new GeomArc(s->end, s->start, b);
        return new TempArc(*s->end, *s->start, b);
    }
    default: ThrowAlgoException(AlgoDegenerate);
    }
}

void ReverseSegment(GeomSegment* s)
{
    if (!s)
        ThrowAlgoException(AlgoInvalidInput);
    switch (s->kind) {
    case GeomKindLine: {
        auto* line = SegmentAs<GeomLine>(*s);
        if (!line)
            ThrowAlgoException(AlgoNoMemory);
        // Both pointers are saved first, because attaching the new start replaces the old one. The
        // points themselves keep their coordinates, so other segments sharing them are not
        // disturbed.
        InterfacePoint* oldStart = line->start;
        InterfacePoint* oldEnd = line->end;
        line->AttachStartPoint(oldEnd);
        line->AttachEndPoint(oldStart);
        return;
    }
    case GeomKindArc: {
        auto* arc = SegmentAs<GeomArc>(*s);
        if (!arc)
            ThrowAlgoException(AlgoNoMemory);
        const double b = -arc->GetBulge();  // may throw; nothing moved yet
        InterfacePoint* oldStart = arc->start;
        InterfacePoint* oldEnd = arc->end;
        arc->AttachStartPoint(oldEnd);
        arc->AttachEndPoint(oldStart);
        // Set after both attach calls, so that the new bulge and direction are what remains. A
        // positive bulge means clockwise, matching the negative sweep AddContourAreaTerm derives
        // from it.
        arc->bulge = b;
        arc->clockwise = b > 0.0 ? 1 : 0;
        arc->flags |= GeomArc::bulgeValid | GeomArc::clockwiseValid;
        // The cached angles describe the old direction, so they must no longer count as valid.
        arc->flags &=
            static_cast<unsigned char>(~(GeomArc::centreValid | GeomArc::anglesValid | GeomArc::radiusValid));
        return;
    }
    case GeomKindBezier3: {
        auto* curve = SegmentAs<GeomBezier3>(*s);
        if (!curve)
            ThrowAlgoException(AlgoNoMemory);
        // Swapping ends and controls together traces the same curve as B(1 - t); swapping only the
        // ends would change its shape.
        std::swap(curve->start, curve->end);
        std::swap(curve->control1, curve->control2);
        curve->flags &= static_cast<unsigned char>(~GeomBezier3::lengthValid);
        return;
    }
    default: ThrowAlgoException(AlgoDegenerate);
    }
}

// Finds the foot point on the extended segment, then compares the direction to p with the tangent
// there.
int PointSideOfSegment(const InterfacePoint* p, GeomSegment* s)
{
    if (!p || !s)
        ThrowAlgoException(AlgoInvalidInput);
    SegmentProjection proj;
    proj.extend = 1;
    const double d = s->PointDistance(*p, GeomZeroLength, &proj);
    // Must come before UnitVector, since a point on the segment gives no direction to normalise.
    if (d < GeomZeroLength)
        return 0;
    const InterfacePoint u = UnitVector(*p - proj.nearest);
    const InterfacePoint t = s->TangentAtPoint(proj.nearest);
    // For travel along +x and a point above, u is (0, 1) and t is (1, 0); the cross product is -1
    // and the answer 1, left.
    return (u.x * t.y - u.y * t.x > 0.0) ? -1 : 1;
}

void AddContourAreaTerm(double& sum, GeomSegment* s, const InterfacePoint& R)
{
    if (!s)
        ThrowAlgoException(AlgoInvalidInput);
    const InterfacePoint S = *s->start;
    const InterfacePoint E = *s->end;
    switch (s->kind) {
    // Twice the signed area of the triangle R, S, E. With R at the origin, S (1, 0) and E (1, 1),
    // this adds 1.
    case GeomKindLine: sum += Cross(S - R, E - S); break;
    case GeomKindArc: {
        auto* arc = SegmentAs<GeomArc>(*s);
        if (!arc)
            ThrowAlgoException(AlgoNoMemory);
        // An arc is its chord's triangle plus the cap between chord and arc; a zero bulge has no
        // cap.
        sum += Cross(S - R, E - S);
        if (arc->GetBulge() != 0.0) {
            // The sweep as the angles would give it from a known bulge, without
            // working out the start angle they also hold.
            const double theta = arc->Has(GeomArc::bulgeValid) && !arc->Has(GeomArc::anglesValid)
                                     ? -4.0 * std::atan(arc->bulge)
                                     : arc->GetSweep();
            const double r = arc->GetRadius();
            // Twice the cap's area, signed by theta, so a clockwise arc subtracts. A
            // counter-clockwise half circle of radius 1 adds pi, which halves to pi/2.
            sum += (theta - std::sin(theta)) * r * r;
        }
        break;
    }
    case GeomKindBezier3: {
        auto* curve = SegmentAs<GeomBezier3>(*s);
        if (!curve)
            ThrowAlgoException(AlgoNoMemory);
        sum += curve->SweptArea(R);
        break;
    }
    default: ThrowAlgoException(AlgoDegenerate);
    }
}

// The empty test comes first, so an empty chain may pass a null reference.
double ContourArea(const std::deque<GeomSegment*>& chain, const InterfacePoint* reference)
{
    if (chain.empty())
        return 0.0;
    if (!reference)
        ThrowAlgoException(AlgoInvalidInput);
    const InterfacePoint R = *reference;
    double sum = 0.0;
    for (GeomSegment* s : chain)
        AddContourAreaTerm(sum, s, R);
    // Each term was doubled. A counter-clockwise unit square about its own corner sums to 0 + 1 +
    // 1 + 0, giving area 1.
    return 0.5 * sum;
}
