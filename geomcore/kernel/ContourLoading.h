#pragma once
// Loading InterfaceSegment paths into segment objects that share their points: one
// PointDeque holds every point and consecutive segments point at the same point
// object where they meet.
//
// The tolerance drives three behaviours: > 0 merges collapsed records into their
// neighbours; >= 0 cuts arcs into x-monotone pieces and rejects cubic Beziers;
// < 0 keeps arcs whole and accepts cubic Beziers.

#include <deque>

#include "geomcore/kernel/GeomSegment.h"

class GeomSegmentStore;
struct ShapeTagRecord;

// One loaded path. Deletes its segments when it owns them (no segment store given).
class GeomContour {
public:
    std::deque<GeomSegment*> segments;
    int ownsSegments = 1;
    GeomBoundBox box;        // empty until CalculateBox
    unsigned char flag = 0;  // 1 once the box is computed; the shape operations also use it
    // 1 when the loading made every segment a line of its segment store, each exactly
    // a GeomLine (so of the class its kind names): a user of the segments where they
    // lie need not check their classes. Code that puts other segments in clears it.
    unsigned char storeLines = 0;

    explicit GeomContour(int owns = 1) : ownsSegments(owns) {}
    GeomContour(const GeomContour&) = delete;
    GeomContour& operator=(const GeomContour&) = delete;
    ~GeomContour();

    // Unites the exact boxes of the segments (from the front) into box; sets flag 1.
    void CalculateBox();
};

// The internal shape of the shape operations: its contours, outer first.
class GeomShapeRecord {
public:
    std::deque<GeomContour*> contours;
    int orientation = 1;                        // +1 as loaded, -1 reversed
    const ShapeTagRecord* tagRecord = nullptr;  // the tag its results carry (not owned)

    GeomShapeRecord() = default;
    GeomShapeRecord(const GeomShapeRecord&) = delete;
    GeomShapeRecord& operator=(const GeomShapeRecord&) = delete;
    ~GeomShapeRecord();  // deletes the contours
};

// Whether the record from s to e (its own ends replaced) is too small to keep.
bool IsDegenerateSegment(const InterfacePoint& s, const InterfacePoint& e, const InterfaceSegment& record,
                         double tol);

// Loads one path into output (which must be empty) in path order (atBack >= 1) or
// reversed segment by segment at the front (atBack < 1). With a store the segments
// are adopted by it. On an exception the output and the deque keep what was added.
void BuildGeomContour(const std::deque<InterfaceSegment*>& path, short closed,
                      std::deque<GeomSegment*>& output, PointDeque* points, GeomSegmentStore* store,
                      double tol, short atBack);

// One GeomContour per closed contour of the shape, appended to an empty record;
// contours whose every record collapsed are dropped.
void LoadShapeContours(const InterfaceShape* shape, GeomShapeRecord* record, PointDeque* points,
                       GeomSegmentStore* store, double tol, short atBack);
inline void LoadShapeContours(const InterfaceShape& shape, GeomShapeRecord* record, PointDeque* points,
                              GeomSegmentStore* store, double tol, short atBack)
{
    LoadShapeContours(&shape, record, points, store, tol, atBack);
}
// LoadShapeContours for a shape that may hold Bezier records: false, as soon as the
// first is read and before anything is made of it, with the record holding the
// contours before its own and the deque and store what was added for the records
// before it. Everything else, errors included, goes as LoadShapeContours goes up to
// that record, so a caller that then loads a copy with the curves as chords gets
// what it would have got loading that copy alone. recordsPresent: the caller has
// checked that no segment record of the shape's contours is null, so the loading
// does not read every record pointer once more to check it.
bool LoadShapeContoursWithoutCurves(const InterfaceShape* shape, GeomShapeRecord* record, PointDeque* points,
                                    GeomSegmentStore* store, double tol, short atBack,
                                    bool recordsPresent = false);
