#pragma once
// Small helpers the fitting code shares: the quadratic-to-cubic rewrite of a record,
// twice the signed area a segment sweeps about a point, and the allocation of the
// result records handed to callers.
#include <deque>
#include "geomcore/kernel/SegmentStore.h"

// A quadratic record (kind 2, control point in control1) becomes the equivalent cubic
// in place, with the factors 0.6666666667 and 0.3333333333; other kinds stay.
void RaiseQuadraticRecord(InterfaceSegment& record);
// The stored segment of a record of kind 0, 1 or 3 from start to end (an arc of bulge 0
// is its chord); a cubic's control points are appended to points.
GeomSegment* StoreRecordSegment(GeomSegmentStore& store, PointDeque& points, const InterfaceSegment& record,
                                InterfacePoint* start, InterfacePoint* end);
// Twice the signed area enclosed by the segment and the rays from o to its ends,
// positive counter-clockwise; a kind or class that does not fit: AlgoException 4.
double DoubleAreaSeenFrom(GeomSegment& segment, const InterfacePoint& o);

// A new caller-owned copy of a result record (std::bad_alloc when none can be had).
InterfaceSegment* NewResultRecord(const InterfaceSegment& record);
// Replaces how NewResultRecord allocates (nullptr restores plain new), so that tests
// can make an allocation fail.
using ResultRecordAllocator = InterfaceSegment* (*)(const InterfaceSegment&);
void SetResultRecordAllocator(ResultRecordAllocator allocator);

// Appends heap copies of records to out, all or none: when one cannot be made the
// copies made so far are deleted and std::bad_alloc leaves, out as it was.
void AppendResultRecords(const std::deque<InterfaceSegment>& records, std::deque<InterfaceSegment*>& out);
// Deletes the records and empties the list.
void DeleteResultRecords(std::deque<InterfaceSegment*>& records);
