#pragma once
// One offset sweep over one contour or over every contour of one shape record,
// run with the sweep tolerance 1e-4 and, when the sweep fails, again with 1e-5,
// 5e-5 and 2e-4. Both return 0 when the result was collected, or the
// AlgoException code of the failure that left the contour or record without one
// (a chain that cannot be built, 4 for a cubic Bezier, or the last failing sweep).
// A distance below the attempt's tolerance is AlgoException 6, thrown.

#include <deque>

#include "geomcore/kernel/ContourLoading.h"
#include "geomcore/kernel/InterfaceRecords.h"

class GeomSegmentStore;

// The outer contour's offset as new records appended to result; a hole's
// (firstContour false: offset inside a frame square) as further contours of the
// last record of result, or as new records when result is empty.
int OffsetContour(const std::deque<GeomSegment*>& contour, std::deque<GeomShapeRecord*>& result,
                  double distance, double cornerRatio, PointDeque* points, GeomSegmentStore* store,
                  bool firstContour);

// Every contour of the record in one sweep (the first positive, its holes not);
// the result as new shapes appended to out.
int OffsetShapeRecord(const GeomShapeRecord& record, std::deque<InterfaceShape*>& out, double distance,
                      double cornerRatio, PointDeque* points, GeomSegmentStore* store);

// The sweep tolerances of the retry ladder, in order.
inline constexpr double kOffsetAttemptTolerances[4] = {1e-4, 1e-5, 5e-5, 2e-4};
