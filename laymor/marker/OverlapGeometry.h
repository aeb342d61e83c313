// The geometry the overlap test of placed items stands on: points against outlines with
// their holes, the protruding notches of a placed piece as segments, the board regions of
// outlines less their holes, and whether two placed outlines cross.
#pragma once

#include <array>

#include <functional>
#include <memory>
#include <vector>

#include "laymor/marker/MarkerRecords.h"
#include "laymor/placement/OutlineGeometry.h"
#include "platform/region.h"

namespace laymor {

// The cut notches of a placed record (outline placed, internals still in piece
// coordinates) that stand out of its outline, as segments (point pairs) in `points`,
// each notch's length times `scale`: T and I notches and notches without width one
// segment, V and L notches two, the others three (a box open at the base). The number of
// points; collection stops once more than 994 are stored (room for 1000 is enough).
inline constexpr int kNotchSegmentRoom = 1000;
int CollectNotchSegments(InterfacePoint* points, const PieceRecord* placed,
                         const PlacementTransform* placement, double scale);

// Marker coordinates to whole pixels (y may run either way).
struct PixelMapping {
    std::function<int(double x)> toX;
    std::function<int(double y)> toY;
    // Above 0: outlines are thinned to this world tolerance before they are mapped (the
    // coarser regions of a fit while nesting runs).
    double thinning = 0.0;
    bool Usable() const { return toX && toY; }
};

// The points an outline keeps thinned to the tolerance t: the first, then, walking on from
// the last kept point (the anchor), for each point r at least 3t from the anchor, the
// nearest point before r back to the anchor that lies t or more off the line from the
// anchor to point r + 1. Points within 3t of the first point at the end are left out.
std::vector<int> ThinnedOutlinePoints(const PieceRecord* record, double t);
// The board's pixels under its present transform (unusable when not installed).
PixelMapping BoardPixels();

// Regions (in the board's pixels unless a mapping is given) of an outline, of the holes of
// a piece placed like an item (-1: as stored), and of the outline less those holes. Null
// when the record has fewer than 3 points or there are no pixels to map to.
std::unique_ptr<platform::Region> CreatePieceRegion(const PieceRecord* record, double dx, double dy);
std::unique_ptr<platform::Region> CreateHolesRegion(const PieceRecord* piece, int itemIndex);
std::unique_ptr<platform::Region> CreatePieceMinusHolesRegion(const PieceRecord* record, int itemIndex);
// `keep`, when given, says which placed holes are free space (the others stay material).
using HoleFilter = std::function<bool(const PieceRecord& placedHole)>;
std::unique_ptr<platform::Region> CreatePieceMinusHolesRegion(const PieceRecord* record, int itemIndex,
                                                              const PixelMapping& pixels,
                                                              const HoleFilter& keep = {});
// A stored (unplaced) record's outline less its holes as stored.
std::unique_ptr<platform::Region> CreateStoredPieceRegion(const PieceRecord* record,
                                                          const PixelMapping& pixels);
// What CreateStoredPieceRegion makes, to be asked for its box within strips: for a record
// without holes the outline's polygon rows (answering as its region would, without the
// region being made), else the region. Empty where that region would be null or empty.
struct StoredPieceOutline {
    std::unique_ptr<platform::Region> region;
    std::unique_ptr<platform::PolygonRows> rows;
    bool IsEmpty() const;
    platform::Rect BoxWithin(const platform::Rect& clip, platform::RegionKind* kind = nullptr) const;
    void BoxesWithin(const platform::Rect* clips, int n, platform::Rect* boxes,
                     platform::RegionKind* kinds) const;
};
StoredPieceOutline CreateStoredPieceOutline(const PieceRecord* record, const PixelMapping& pixels);

// 1 when two placed outlines cross. Edges are compared with a tolerance from the curve
// flattening setting; outlines that run along each other on a common line are decided by
// their board regions shrunk by a pixel, unless edgeOnly is set (then such runs never
// count). A piece wholly inside the other gives 0: containment is the caller's test.
int PieceOutlinesCross(const PieceRecord* a, const PieceRecord* b, int edgeOnly);

// Two edges found crossing: a's edge from point `edgeA` and b's edge from point `edgeB`,
// with b's edges on either side of it (kNearEdges each way, as far as b has them) and b's
// box.
struct OutlineCrossing {
    static constexpr int kNearEdges = 8;
    int edgeA = -1, edgeB = -1;
    int edges = 0;  // b's edges kept
    std::array<InterfacePoint, 2 * kNearEdges + 1> from{}, to{};
    double bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
};
// PieceOutlinesCross, telling (when it answers 1 for two crossing edges) which they are.
int PieceOutlinesCrossAt(const PieceRecord* a, const PieceRecord* b, int edgeOnly, OutlineCrossing* crossing);
// Whether one of a's edges near `edgeA`, with a as it lies now, crosses one of b's edges
// kept (b as it lay) as PieceOutlinesCross counts a crossing: then PieceOutlinesCross
// answers 1 for a and b.
bool OutlineCrossingHolds(const PieceRecord* a, const OutlineCrossing& crossing);

}  // namespace laymor
