#pragma once
// The exported boolean shape functions. Each loads the caller's shapes into shape
// records (a shape whose `simple` flag is 0 is first combined alone under the
// even-odd rule), runs one operation over them with the sweep tolerance 1e-4,
// retried with 1e-5, 5e-5 and 2e-4 when a sweep fails, and appends the result as
// new shapes to `out` (after what it already holds). The caller owns the new
// shapes and frees them with AlgoShapeDelete or AlgoShapesDelete; each result
// contour holds its segments in one block (see InterfaceContour), so a segment
// is copied to be kept or moved elsewhere, never deleted on its own.
//
// Cubic and quadratic Beziers of the input are replaced by chords within a
// quarter of the loading tolerance before loading; lines and arcs stay exact.
//
// Every function returns a result code: ShapeDone (0) when it ran to the end, an
// empty result included; otherwise the AlgoException code that stopped it (2
// allocation or capacity, 4 degenerate geometry after every tolerance, 6 invalid
// input such as an open contour, 7 a progress callback that asked to give up).

#include <deque>

#include "geomcore/boolean/PureBoolean.h"
#include "geomcore/kernel/InterfaceRecords.h"

struct ProgressRange {
    double start = 0.0;
    double end = 100.0;
};
using ProgressCallback = bool (*)(double);

enum ShapeResult : int { ShapeDone = 0 };

// ShapeOr and ShapeAnd run on the walk ShapeFunctionPath names (PureBoolean.h).
int ShapeOr(std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out, double tolerance,
            ProgressCallback progress, ProgressRange range);
// count -1 stands for the number of input shapes.
int ShapeAnd(std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out, double tolerance, int count,
             bool computeBox, ProgressCallback progress, ProgressRange range);
// The even-odd overlay: every region covered by an odd number of shapes, tagged
// with the earliest shape covering it.
int ShapeCombine(std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out, double tolerance,
                 ProgressCallback progress, ProgressRange range);
// The combination, then the regions covered an even number of times (at least two).
int ShapeSeparate(std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out, double tolerance,
                  ProgressCallback progress, ProgressRange range);
// The parts of b outside a, with b's tag.
int ShapePunch(InterfaceShape& a, InterfaceShape& b, std::deque<InterfaceShape*>& out, double tolerance,
               bool computeBox, ProgressCallback progress, ProgressRange range);
// The parts of b outside a (b's tag), then the parts of b inside a (a's tag).
int ShapeStamp(InterfaceShape& a, InterfaceShape& b, std::deque<InterfaceShape*>& out, double tolerance,
               bool computeBox, ProgressCallback progress, ProgressRange range);
// A stack of shapes, first on top, knocked out into pieces that do not overlap:
// each shape keeps what no earlier shape covers, with its own tag.
int ZeroTrapWeld(std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out, double tolerance);
class ZeroTrapDriver;
// The walk of a welded driver as new shapes (one per record, tag the record's, its
// first loop the outer contour) appended to out.
void AppendWalkedShapes(ZeroTrapDriver& driver, std::deque<InterfaceShape*>& out);

// Loads one shape as records appended to records (combined alone first when its
// `simple` flag is 0), each carrying tag; Beziers become chords.
void LoadShapeRecords(const InterfaceShape& shape, std::deque<GeomShapeRecord*>& records, PointDeque* points,
                      GeomSegmentStore* store, double tolerance, const ShapeTagRecord* tag);

// Release result shapes with their contours and segments.
void AlgoShapeDelete(InterfaceShape* shape);
void AlgoShapesDelete(std::deque<InterfaceShape*>& shapes, int unused = 0);

// The segments appended to the contour as result records, in one block it holds.
void WriteResultContour(InterfaceContour& contour, const std::deque<GeomSegment*>& segments);

// The result of a finished operation as new caller-owned shapes.
void CollectResultShapes(Pure_Boolean* operation, std::deque<InterfaceShape*>& out, bool computeBox);
// The result as new shape records whose contours point at the result's segments
// (which live in the segment store, required); direction other than 1 reverses
// every contour in place.
void CollectShapeRecords(Pure_Boolean* operation, std::deque<GeomShapeRecord*>* records,
                         GeomSegmentStore* store, int direction);
// CollectShapeRecords for the holes of an offset contour: the result's very first
// loop is passed over, and the other loops go into the list's last record (its
// orientation set by direction); into new records only when the list is empty.
void CollectIntoLastRecord(Pure_Boolean* operation, std::deque<GeomShapeRecord*>* records,
                           GeomSegmentStore* store, int direction);
