#pragma once
// Temporary segments own private copies of their points and free them when
// destroyed; they answer every operation of their geometric class unchanged.
// Also the factories between InterfaceSegment records and segment objects.

#include <deque>

#include "geomcore/kernel/GeomArc.h"
#include "geomcore/kernel/GeomBezier3.h"
#include "geomcore/kernel/GeomLine.h"

class TempSegment : public virtual GeomSegment {
public:
    // Copies the two points into new point objects owned by this segment.
    TempSegment(const InterfacePoint& startPoint, const InterfacePoint& endPoint, int segmentKind);
    TempSegment(const TempSegment&) = delete;
    TempSegment& operator=(const TempSegment&) = delete;
    ~TempSegment() override;
};

class TempLine : public GeomLine, public TempSegment {
public:
    TempLine(const InterfacePoint& startPoint, const InterfacePoint& endPoint);
    ~TempLine() override;
};

class TempArc : public GeomArc, public TempSegment {
public:
    TempArc(const InterfacePoint& startPoint, const InterfacePoint& endPoint, double bulgeValue);
    TempArc(const InterfacePoint& startPoint, const InterfacePoint& endPoint,
            const InterfacePoint& centrePoint, int turnsClockwise);
    TempArc(const InterfacePoint& startPoint, const InterfacePoint& endPoint, double radiusValue,
            int turnsClockwise);
    TempArc(const InterfacePoint& startPoint, const InterfacePoint& endPoint,
            const InterfacePoint& centrePoint);
    ~TempArc() override;
};

// Owns copies of all four points.
class TempBezier3 : public GeomBezier3, public TempSegment {
public:
    TempBezier3(const InterfacePoint& startPoint, const InterfacePoint& firstControl,
                const InterfacePoint& secondControl, const InterfacePoint& endPoint);
    ~TempBezier3() override;
};

// Record kind 0 -> TempLine, 1 -> TempArc (bulge 0: TempLine over the chord),
// 3 -> TempBezier3; 2 or anything else: AlgoException 6. The record is only read.
GeomSegment* CreateTempSegment(const InterfaceSegment& record);

// The same as plain segments whose points are appended to *points (start, end, then
// for a cubic control1, control2). Null deque or a bad kind: AlgoException 6 (the two
// end points already appended stay in the deque).
GeomSegment* CreateStoredSegment(const InterfaceSegment& record, PointDeque* points);

// A new record of the segment's kind that the caller owns; kind code outside 1..3: 6;
// a kind-3 object that is not a GeomBezier3: 2.
InterfaceSegment* CreateInterfaceSegment(GeomSegment* segment);
// The same record written over *record, which may be storage that holds no value
// yet (a contour's block); left as it was when the segment is refused.
void FillInterfaceSegment(GeomSegment* segment, InterfaceSegment* record);

// Appends one new record per segment; empty input or non-empty output: AlgoException 6.
int CreateInterfaceSegments(std::deque<GeomSegment*>& segments, std::deque<InterfaceSegment*>& records);

// Segment-object kind code of a record kind (0 -> 1, 1 -> 2, 3 -> 3); 0 for kind 2 and unknown kinds.
int GeomKindOfRecord(int recordKind);

// Deletes every segment of the range through its virtual destructor (any pointers
// serve: each object goes with plain delete); the points they refer to and the list
// itself stay the caller's. Always true.
template <class Iterator>
bool DeleteSegmentRange(Iterator first, Iterator last)
{
    for (; first != last; ++first)
        delete *first;
    return true;
}
