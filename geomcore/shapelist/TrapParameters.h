#pragma once
// What the colour traps, the shadow cut pass and the path side offset share: the
// trap settings with their frame square, the colour groups, the boolean runs that
// retry with other sweep tolerances, and the conversion of shape records into
// interface shapes. CopySegmentToStore is PathSideOffset.h's.

#include <deque>
#include <set>

#include "geomcore/boolean/BooleanRecords.h"
#include "geomcore/kernel/ContourLoading.h"
#include "geomcore/kernel/InterfaceRecords.h"
#include "geomcore/shapelist/PathSideOffset.h"

enum enumTrapType : int { TrapTypeFollow = 0, TrapTypeAngled = 1, TrapTypeBisector = 2, TrapTypePlain = 3 };
enum enumTrapBorder : int { TrapBorderJoined = 0, TrapBorderPerNeighbour = 1, TrapBorderGrouped = 2 };
enum enumTrapCorner : int { TrapCornerLimited = 0, TrapCornerFree = 1 };

// Colour groups: sets of tag values (ordered by their unsigned value); a tag's
// group is the first set that holds it.
using TrapGroup = std::set<void*>;
using TrapGroups = std::deque<TrapGroup*>;

// The index of the first set of groups that holds the tag, -1 for none (or no
// groups).
int FindTrapGroup(void* tag, const TrapGroups* groups);

struct TrapParameters {
    // A ratio other than 0 is the corner ratio; 0 takes it from corner (3.0 for
    // TrapCornerLimited, -1.0, no limit, for any other value).
    TrapParameters(enumTrapType type, enumTrapBorder border, enumTrapCorner corner, const TrapGroups* groups,
                   double trapWidth, double keepAwayDistance, double ratio);
    ~TrapParameters();
    TrapParameters(const TrapParameters&) = delete;
    TrapParameters& operator=(const TrapParameters&) = delete;

    double trapWidth = 0.0;
    double keepAwayDistance = 0.0;
    double cornerRatio = 3.0;
    enumTrapType type = TrapTypeFollow;
    enumTrapBorder border = TrapBorderJoined;
    enumTrapCorner corner = TrapCornerLimited;
    const TrapGroups* groups = nullptr;
    // The square from -1e11 to 1e11, clockwise from (1e11, 1e11); it owns its
    // lines, the corners are owned here.
    GeomContour frame;
    InterfacePoint* frameCorners[4] = {nullptr, nullptr, nullptr, nullptr};
};

// The union (Weld_Or) or the intersection of all input records (Weld_And, the
// coverage their number) with the sweep tolerance 1e-4, then 1e-5, 5e-5 and
// 2e-4 after a failure; the result records appended to out. They point at the
// tag record given (which must outlive them; null for none). False when every
// tolerance failed: nothing appended.
bool RetryWeldOr(std::deque<GeomShapeRecord*>& in, std::deque<GeomShapeRecord*>& out, PointDeque* points,
                 GeomSegmentStore* store, const ShapeTagRecord* tag);
bool RetryWeldAnd(std::deque<GeomShapeRecord*>& in, std::deque<GeomShapeRecord*>& out, PointDeque* points,
                  GeomSegmentStore* store, const ShapeTagRecord* tag);
// The same runs with the result as new caller-owned shapes; the union takes stores
// of its own for every attempt.
bool RetryWeldOrShapes(std::deque<GeomShapeRecord*>& in, std::deque<InterfaceShape*>& out, void* tag);
bool RetryWeldAndShapes(std::deque<GeomShapeRecord*>& in, int coverage, std::deque<InterfaceShape*>& out,
                        PointDeque* points, GeomSegmentStore* store, void* tag);

// New interface records of internal ones: a contour (outer -1, closed 0) and a shape
// (its first contour outer, the others holes, every one closed; tag the record's,
// simple 1). Append one shape per record.
InterfaceContour* ContourToInterface(const GeomContour& contour);
InterfaceShape* ShapeRecordToInterface(const GeomShapeRecord& record);
void AppendShapeRecords(const std::deque<GeomShapeRecord*>& records, std::deque<InterfaceShape*>& out);
