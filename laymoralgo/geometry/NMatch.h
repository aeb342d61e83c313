#pragma once
// Directed segments and corners of the matching overlap test: a piece corner at a trial
// position against a corner of the free region. Cross products are the engine's whole
// numbers (NVec2::Cross), so products below 1 in size count as parallel.

#include "laymoralgo/geometry/NValues.h"

struct NMatchSeg {
    int state = 0;  // 3 tested for crossing, 4 found parallel; never read back
    NVec2 start{0, 0};
    NVec2 end{1, 0};

    NMatchSeg() = default;
    NMatchSeg(const NVec2& s, const NVec2& e) : start(s), end(e) {}

    NVec2 Direction() const { return {end.x - start.x, end.y - start.y}; }
    NMatchSeg Reversed() const;
    bool IsHorizontal() const;
    bool IsVertical() const;
    bool HasEndpoint(const NVec2& p) const;
    bool IsParallel(NMatchSeg& other);
    bool IsCollinear(const NMatchSeg& other) const;
    bool Contains(const NVec2& p) const;
    // A proper crossing inside both segments (not at or near an end).
    bool Crosses(NMatchSeg& other);
};

// The corner angle in degrees at the end of s1 towards the end of s2.
double JointAngle(const NMatchSeg& s1, const NMatchSeg& s2);

struct NMatchCorner {
    int state = 0;
    double angle = 0.0;
    NMatchSeg in;   // ends at the apex
    NMatchSeg out;  // starts at the apex

    NMatchCorner() = default;
    NMatchCorner(const NMatchSeg& i, const NMatchSeg& o) : in(i), out(o) {}

    NMatchCorner ComputeAngle();
    bool IsJoined() const;
    NVec2 Apex() const;
    NMatchCorner Reversed() const { return NMatchCorner(out.Reversed(), in.Reversed()); }
    bool InSector(const NVec2& p) const;
    bool InSectorReversed(const NVec2& p) const { return Reversed().InSector(p); }
    bool SegmentThroughApex(const NMatchSeg& s) const;
    // This corner (of the piece) against other (of the free region).
    bool Conflicts(const NMatchCorner& other) const;
};
