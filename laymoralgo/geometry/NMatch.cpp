/*
 * Tells whether two corners get in each other's way, built up from tests on single directed
 * segments. NMatchCorner::Conflicts is the top of the chain: it looks first for proper crossings,
 * then treats corners with arms on a common line, and last looks for arms running through the
 * other's apex. The later steps compare JointAngle values in degrees, so they depend on in ending
 * and out starting at the apex.
 */
#include "laymoralgo/geometry/NMatch.h"

#include "laymoralgo/geometry/NTolerance.h"
#include "laymoralgo/geometry/NWork.h"

#include <cmath>

namespace {

bool SamePoint(const NVec2& a, const NVec2& b) { return TolEqual(a.x, b.x) && TolEqual(a.y, b.y); }

}  // namespace

NMatchSeg NMatchSeg::Reversed() const
{
    NMatchSeg r(end, start);
    r.state = state;
    return r;
}

bool NMatchSeg::IsHorizontal() const { return TolEqual(start.y, end.y); }
bool NMatchSeg::IsVertical() const { return TolEqual(start.x, end.x); }
bool NMatchSeg::HasEndpoint(const NVec2& p) const { return SamePoint(p, start) || SamePoint(p, end); }

bool NMatchSeg::IsParallel(NMatchSeg& other)
{
    state = other.state = 4;
    return Direction().Cross(other.Direction()) == 0;
}

// Compares the endless lines, not the stretches: two segments far apart on one line are collinear.
bool NMatchSeg::IsCollinear(const NMatchSeg& other) const
{
    const NVec2 d1 = Direction(), d2 = other.Direction(), d3 = Minus(start, other.start);
    return d1.Cross(d2) == 0 && d1.Cross(d3) == 0;
}

bool NMatchSeg::Contains(const NVec2& p) const
{
    if (SamePoint(start, end))
        return false;
    const NVec2 d = Direction();
    // The slack is a share of the length: on an upright segment 1000 long, a point just under 1
    // unit past an end still counts.
    auto inRange = [](double t) { return -0.001 < t && t < 1.001; };
    if (TolEqual(d.x, 0)) {
        return TolEqual(p.x, start.x) && inRange((p.y - start.y) / d.y);
    }
    if (TolEqual(d.y, 0)) {
        return TolEqual(p.y, start.y) && inRange((p.x - start.x) / d.x);
    }
    return TolEqual((p.x - start.x) / d.x, (p.y - start.y) / d.y);
}

bool NMatchSeg::Crosses(NMatchSeg& other)
{
    const bool parallel = IsParallel(other);
    // Set after IsParallel, which has just written 4 into both.
    state = other.state = 3;
    if (parallel)
        return false;
    // Solves start + t*d1 = other.start + u*d2. For (0,0)-(10,0) against (5,-5)-(5,5), c is 100
    // and t and u are both 50/100 = 0.5, a crossing in the middle of each. c cannot be 0 here,
    // since parallel segments have returned.
    const NVec2 d1 = Direction(), d2 = other.Direction(), d3 = Minus(start, other.start);
    const double c = d1.Cross(d2);
    const double t = d2.Cross(d3) / c, u = d1.Cross(d3) / c;
    return 0.001 < t && t < 0.999 && 0.001 < u && u < 0.999;
}

// Takes the joint to be s1.end and never reads s2.start, so s2 matters only by where it ends.
double JointAngle(const NMatchSeg& s1, const NMatchSeg& s2)
{
    const NVec2 a = s1.Direction(), b = Minus(s2.end, s1.end);
    const double pi = 4 * std::atan(1.0);
    return CornerAngle(std::atan2(a.y, a.x), std::atan2(b.y, b.x)) * 180 / pi;
}

NMatchCorner NMatchCorner::ComputeAngle()
{
    angle = JointAngle(in, out);
    return *this;
}

bool NMatchCorner::IsJoined() const { return SamePoint(in.end, out.start); }

NVec2 NMatchCorner::Apex() const { return IsJoined() ? in.end : NVec2(-999, -999); }

// The corner must be joined, or the angles are taken from the (-999,-999) marker. Points on an arm
// are refused first; any other is inside when its angles to the two arms add up to the whole
// corner.
bool NMatchCorner::InSector(const NVec2& p) const
{
    if (in.Contains(p) || out.Contains(p) || in.HasEndpoint(p) || out.HasEndpoint(p))
        return false;
    const NVec2 apex = Apex();
    const double a1 = JointAngle(in, NMatchSeg(apex, p));
    const double a2 = JointAngle(NMatchSeg(p, apex), out);
    return TolEqual(a1 + a2, JointAngle(in, out));
}

bool NMatchCorner::SegmentThroughApex(const NMatchSeg& s) const
{
    const NVec2 apex = Apex();
    for (const NVec2& e : {s.start, s.end})
        if (SamePoint(e, in.start) || SamePoint(e, out.end) || SamePoint(e, apex))
            return false;
    if (!s.Contains(in.end) || !s.Contains(out.start))
        return false;
    // out is reversed so that it too ends at the apex, where JointAngle measures.
    const double a1 = JointAngle(in, s), a2 = JointAngle(out.Reversed(), s), a = JointAngle(in, out);
    return TolEqual(360 - a, a2 - a1) || TolEqual(360 - a, a1 + a2 - 180) || TolEqual(360 - a, 360 + a2 - a1);
}

bool NMatchCorner::Conflicts(const NMatchCorner& B) const
{
    // Crosses writes the state of both segments, so it works on copies.
    NMatchCorner A = *this, b = B;
    NMatchSeg* as[2] = {&A.in, &A.out};
    NMatchSeg* bs[2] = {&b.in, &b.out};
    for (NMatchSeg* x : as)
        for (NMatchSeg* y : bs)
            if (x->Crosses(*y))
                return true;
    bool anyCollinear = false;
    for (NMatchSeg* x : as)
        for (NMatchSeg* y : bs)
            anyCollinear = anyCollinear || x->IsCollinear(*y);
    if (anyCollinear) {
        // Both arms on the other's lines, in either pairing, is no conflict.
        if ((A.in.IsCollinear(b.in) && A.out.IsCollinear(b.out)) ||
            (A.out.IsCollinear(b.in) && A.in.IsCollinear(b.out)))
            return false;
        const bool aHolds = (A.InSector(b.in.start) && A.InSectorReversed(b.out.end)) ||
                            (A.InSector(b.out.end) && A.InSectorReversed(b.in.start));
        const bool bHolds = (b.InSector(A.in.start) && b.InSectorReversed(A.out.end)) ||
                            (b.InSector(A.out.end) && b.InSectorReversed(A.in.start));
        return aHolds && bHolds;
    }
    if (SamePoint(A.in.end, b.in.end) && SamePoint(A.out.start, b.out.end)) {
        const double t1 = JointAngle(b.in, A.in.Reversed()), t2 = JointAngle(b.in, A.out);
        const double t3 = JointAngle(b.out.Reversed(), A.in.Reversed()),
                     t4 = JointAngle(b.out.Reversed(), A.out);
        if (TolEqual((360 - t1) + t2 + t3 + (360 - t4), 360))
            return true;
    }
    return A.SegmentThroughApex(b.in) || A.SegmentThroughApex(b.out) || b.SegmentThroughApex(A.in) ||
           b.SegmentThroughApex(A.out);
}
