#pragma once
// Straight segments between two points, the orientation test with tolerance, and the
// proper-crossing test on which the engine's intersection logic rests.

#include "laymoralgo/geometry/NValues.h"

// Segment base: two end points, no extent of its own.
class NSegBase {
public:
    NPos start;
    NPos end;

    NSegBase() = default;
    NSegBase(double x1, double y1, double x2, double y2) : start(x1, y1), end(x2, y2) {}
    NSegBase(const NPos& p, const NPos& q) : start(p), end(q) {}
    NSegBase(const NSegBase&) = default;
    NSegBase& operator=(const NSegBase&) = default;
    virtual ~NSegBase() = default;

    double Dist(const NPos& p, NPos& nearest) const;
    // The base has no extent: nearest = p, distance 0.
    virtual double Dist2(const NPos& p, NPos& nearest) const;
    virtual NPos Midpoint() const;

    void GetStart(NPos& out) const { out = start; }
    void GetEnd(NPos& out) const { out = end; }
};

// The straight segment from start to end.
class NSegment final : public NSegBase {
public:
    NSegment() = default;
    NSegment(double x1, double y1, double x2, double y2) : NSegBase(x1, y1, x2, y2) {}
    NSegment(const NPos& p, const NPos& q) : NSegBase(p, q) {}
    // From start in the direction angle (radians) over length.
    NSegment(const NPos& s, double angle, double length);

    bool operator==(const NSegment& o) const { return start.IsSame(o.start) && end.IsSame(o.end); }
    bool operator!=(const NSegment& o) const { return !(*this == o); }

    double Dist2(const NPos& p, NPos& nearest) const override;
    NPos Midpoint() const override { return NSegBase::Midpoint(); }
    // Parameter of the foot of p (clamped to [0, 1] when asked); out = point at it.
    double Project(const NPos& p, bool clamp, NPos& out) const;
    double Angle() const;
    double Dist2To(const NPos& p) const;
    void Reverse();
    void OrientLeftToRight();
    // The carrier line's y at x (start.y when the segment is within 0.001 of vertical).
    double YAtX(double x) const;
    double XAtY(double y) const;
    double Length() const;
    void NearestPoint(NPos& out, const NPos& p) const { Dist2(p, out); }
};

// +1 counter-clockwise, -1 clockwise (or p2 behind p0), 0 p2 between p0 and p1.
int Ccw(const NPos& p0, const NPos& p1, const NPos& p2);
// Proper crossings only: shared ends, T-junctions and collinear overlaps do not count.
bool SegmentsCross(const NSegment& s1, const NSegment& s2);
int CrossingPoint(const NSegment& s1, const NSegment& s2, NPos& out);
