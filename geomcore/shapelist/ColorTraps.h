#pragma once
// Colour traps for a stack of filled shapes (first on top). Each shape's tag is
// its colour; groups are sets of tags. The visible part of every shape (what no
// earlier shape covers) comes out; with a positive trap width, wherever the
// visible part of a shape borders that of a shape in a lower group (no group
// being lowest), a band of that width spreads the first one's colour over the
// neighbour. Per group, the union of its visible parts and bands comes out as
// new shapes, all with the tag of the group's first visible part; the parts in
// no group are united last, under the first of their tags.

#include <deque>

#include "geomcore/boolean/ShapeFunctions.h"
#include "geomcore/shapelist/TrapPass.h"

// New shapes are appended to out (nothing there is removed); true whenever it
// returns. With a trap width of zero or less out receives the visible parts
// themselves, one shape each with its shape's tag. Failures leave as
// AlgoException (6 when two visible parts in no group touch with a positive trap
// width); what was appended before stays. The progress callback is not called.
bool BuildColorTraps(std::deque<InterfaceShape*>& shapes, const TrapGroups& groups,
                     std::deque<InterfaceShape*>& out, double trapWidth, double keepAwayDistance,
                     enumTrapType type, enumTrapBorder border, enumTrapCorner corner, double tolerance,
                     ProgressCallback progress, ProgressRange range);

// The working data of one call.
class ColorTrapBuilder {
public:
    ColorTrapBuilder(const TrapGroups& groups, double trapWidth, double keepAwayDistance, enumTrapType type,
                     enumTrapBorder border, enumTrapCorner corner, double tolerance);
    ~ColorTrapBuilder();
    ColorTrapBuilder(const ColorTrapBuilder&) = delete;
    ColorTrapBuilder& operator=(const ColorTrapBuilder&) = delete;

    bool Build(std::deque<InterfaceShape*>& shapes, std::deque<InterfaceShape*>& out);
    void TrapOneBoundary(TrapBoundary& boundary);
    void EmitGroups(std::deque<InterfaceShape*>& out);

    double tolerance;
    TrapParameters parameters;
    std::deque<TrapBoundary> boundaries;
    std::deque<GeomShapeRecord*> faces;  // owned until handed to the buckets
    // One per group, then one for the faces in no group; each owns its records.
    std::deque<std::deque<GeomShapeRecord*>*> buckets;
    std::deque<TrapFaceInfo> faceInfos;
    // Declared last: they go first (nothing that goes later reads them).
    GeomSegmentStore segments;
    PointDeque points;

private:
    std::deque<GeomShapeRecord*>& BucketOf(const GeomShapeRecord& face);
    void FreeBuckets();
};
